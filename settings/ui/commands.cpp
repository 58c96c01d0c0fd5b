// The folder's main-window commands: see commands.h.
#include "settings/ui/commands.h"

#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "settings/ui/ftp_setup_details.h"
#include "settings/ui/setup_printer_defaults.h"
#include "settings/ui/user_data.h"
#include "settings/user_details.h"
#include "shell/command_context.h"
#include "shell/frame_commands.h"
#include "shell/handler_pattern.h"

namespace settings {

namespace {

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

void EditUserRecord(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    const long record = doc.m_logonUserRecord;
    CUserData dlg;
    dlg.m_fullName = TrimmedRight(doc.GetUserFullName());
    dlg.m_userName = TrimmedRight(doc.GetUserName(false));
    dlg.m_userNumber.Format("%03ld", record);

    TableHandle users(ctx.OpenTable(kUsersTable));
    if (!users) return;
    DATA4* t = users.get();
    // Any other record would be shown, and overwritten by OK, as the user's own.
    if (GoRecordChecked(t, record) != 0) return;
    dlg.m_status = UserStatusName(FieldText(t, "USERSTATUS"));
    dlg.m_email = FieldTextTrimmed(t, "USEREMAIL");
    dlg.m_title = FieldTextTrimmed(t, "USERTITLE");
    dlg.m_phone = FieldTextTrimmed(t, "USERPHONE");
    const uint16_t shownFlags = uint16_t(FieldInt(t, "MISC_FLAG"));
    dlg.m_closeAfterPrinting = (shownFlags & kCloseAfterPrintingBit) ? 1 : 0;
    dlg.m_closeBeforeMerging = (shownFlags & kCloseBeforeMergingBit) ? 1 : 0;

    if (dlg.DoModal() != IDOK) return;
    if (d4lock(t, record) != 0) {
        AfxMessageBox(InUseMessage("users"));
        return;
    }
    if (GoRecordChecked(t, record) != 0) {
        d4unlock(t);
        return;
    }
    doc.SetUserFullName(dlg.m_fullName);
    SetFieldText(t, "USERFULL", dlg.m_fullName);
    // Only the one-way hash the log-on checks is stored; empty boxes keep the password.
    if (!dlg.m_password.IsEmpty()) {
        const CString hash = HashLogOnPassword(dlg.m_password);
        if (!hash.IsEmpty()) SetFieldText(t, "USERPASS", hash);
    }
    SetFieldText(t, "USEREMAIL", dlg.m_email);
    SetFieldText(t, "USERTITLE", dlg.m_title);
    SetFieldText(t, "USERPHONE", dlg.m_phone);
    doc.SetUserEmail(TrimmedRight(dlg.m_email));
    // The word as it is now under the lock: an administrator's change meanwhile stays.
    SetFieldInt(t, "MISC_FLAG", MergeDocumentOptions(uint16_t(FieldInt(t, "MISC_FLAG")), dlg.m_closeAfterPrinting != 0,
                                                     dlg.m_closeBeforeMerging != 0));
    d4unlock(t);
    WriteSettingString("Settings", "ConveyancerTitle", TrimmedRight(dlg.m_title));
    WriteSettingString("Settings", "ConveyancerEmail", TrimmedRight(dlg.m_email));
    WriteSettingString("Settings", "CloseDocumentsAfterPrinting", dlg.m_closeAfterPrinting ? "Y" : "N");
    WriteSettingString("Settings", "CloseDocumentsBeforeMerging", dlg.m_closeBeforeMerging ? "Y" : "N");
}

}  // namespace

void OnPrinterDefaults(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CSetupPrinterDefaults>>(ctx.Session()); });
}

void OnFtpDetails(shell::CommandContext& ctx) {
    CFTPSetupDetails dlg(ctx.Session());
    if (dlg.DoModal() == IDOK) shell::SendResetFtpTime(ctx);
}

void OnEditUser(shell::CommandContext& ctx) {
    EditUserRecord(ctx);
    ctx.ReleaseConnection();
}

}  // namespace settings
