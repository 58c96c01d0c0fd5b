// The title-insurance command: see title_insurance_command.h.
#include "services/ui/title_insurance_command.h"

#include "core/record_fields.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/secrets.h"
#include "platform/xbase/xbase.h"
#include "services/ui/vellamy_box.h"
#include "services/ui/vellamy_register.h"
#include "shell/command_context.h"

namespace services {

namespace {

// Opens the title insurance order form with the user's log-on filled in. It first asks before an
// existing policy is replaced, then reads the log-on from the user's row. If the name or password
// is empty, it asks for both and tries to store them; a failed store brings only a message, and
// the order goes on with what was entered.
constexpr int kRatesIndex = 15;

bool FileHasPolicy(CSettlementDoc& doc) {
    TableHandle rates;
    if (!OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex)) return false;
    return SeekLive(rates.get(), doc.GetCurrentRefNumKey()) && !FieldTextTrimmed(rates.get(), "POLICY").IsEmpty();
}

// Stores the entered log-on in the user's row; false when the row or its lock was refused.
bool StoreLogon(CSettlementDoc& doc, DATA4* users, const CString& logon, const CString& password) {
    const long record = doc.m_logonUserRecord;
    CString stored;
    // The password is protected before the lock is taken, so a failure here has nothing to undo.
    if (!ProtectStoredSecret(doc, password, stored)) return false;
    if (d4lock(users, record) != 0) {
        // Clears any error the refused lock left behind, since CodeBase calls refuse to work while
        // one is set.
        error4set(d4code(users), 0);
        return false;
    }
    // Locking a record does not move to it, so the row is made current before its fields are
    // assigned.
    if (GoRecordChecked(users, record) != 0) {
        d4unlock(users);
        return false;
    }
    const bool written = AssignFieldText(d4field(users, "VL_LOGON"), logon) == 0 &&
                         AssignFieldText(d4field(users, "VL_PASS"), stored) == 0;
    d4unlock(users);
    return written;
}

}  // namespace

const char* const kExistingPolicyQuestion =
    "This property already has a Title Insurance Policy!\n\nDo you wish to overwrite this and create a new one?";
const char* const kLogonNotSavedMessage =
    "Your Vellamy logon could not be saved as your user record is in use by another user.\n\nIt will be used for "
    "this order only.";

// A value not in the protected form is returned as it stands. A protected one that cannot be
// revealed gives an empty text, which makes OnTitleInsurance ask for the log-on again.
CString StoredServicePassword(const CSettlementDoc& doc, const CString& stored) {
    if (!win::isProtectedSecret(std::string_view(stored.GetString(), size_t(stored.GetLength())))) return stored;
    CString plain;
    return RevealStoredSecret(doc, stored, plain) ? plain : CString();
}

void OnTitleInsurance(shell::CommandContext& ctx, const CString& libraryName) {
    CSettlementDoc& doc = ctx.Session();
    // Declared before the form and the table handle, so it is destroyed after them: the connection
    // is released last, on the early returns too.
    struct Release {
        shell::CommandContext& ctx;
        ~Release() { ctx.ReleaseConnection(); }
    } release{ctx};

    CVellamyBox form(doc);
    form.m_libraryName = libraryName;
    if (FileHasPolicy(doc) && !ctx.AskYesNo(kExistingPolicyQuestion, shell::MessageIcon::None)) return;

    TableHandle users;
    if (OpenIndexedTable(doc, users, kUsersTable, kUsersIndex) && GoRecordChecked(users.get(), doc.m_logonUserRecord) == 0) {
        form.m_logonName = FieldTextTrimmed(users.get(), "VL_LOGON");
        form.m_password = StoredServicePassword(doc, FieldTextTrimmed(users.get(), "VL_PASS"));
        if (form.m_logonName.IsEmpty() || form.m_password.IsEmpty()) {
            CVellamyRegister registration;
            if (registration.DoModal() != IDOK) return;
            if (!StoreLogon(doc, users.get(), registration.m_logonName, registration.m_password))
                ShowMessageBox(kLogonNotSavedMessage, MB_OK | MB_ICONEXCLAMATION);
            form.m_logonName = registration.m_logonName;
            form.m_password = registration.m_password;
        }
    }
    // The table is closed first so that it is not held open while the form is up.
    users.Close();
    form.DoModal();
}

}  // namespace services
