// The FTP details dialog: see ftp_setup_details.h.
#include "settings/ui/ftp_setup_details.h"

#include "controls/button_images.h"
#include "core/record_fields.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "settings/ftp_details.h"

#include <cstdlib>

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CFTPSetupDetails;
        mfc::ui::DialogBuilder(D::IDD, "FTP Details Setup", 0, 0, 220, 156)
            .Font("MS Shell Dlg", 8)
            .LText("FTP Address", IDC_STATIC, 10, 12, 56, 8)
            .EditText(D::IDC_FTP_ADDRESS, 70, 10, 140, 12, ES_AUTOHSCROLL)
            .LText("User Name", IDC_STATIC, 10, 28, 56, 8)
            .EditText(D::IDC_FTP_USER, 70, 26, 140, 12, ES_AUTOHSCROLL)
            .LText("Password", IDC_STATIC, 10, 44, 56, 8)
            .EditText(D::IDC_FTP_PASSWORD, 70, 42, 140, 12, ES_AUTOHSCROLL | ES_PASSWORD)
            .LText("FTP Directory", IDC_STATIC, 10, 60, 56, 8)
            .EditText(D::IDC_FTP_DIRECTORY, 70, 58, 140, 12, ES_AUTOHSCROLL)
            .LText("Port", IDC_STATIC, 10, 76, 56, 8)
            .EditText(D::IDC_FTP_PORT, 70, 74, 40, 12, ES_AUTOHSCROLL | ES_NUMBER)
            .AutoCheckBox("&Auto Upload", D::IDC_AUTO_UPLOAD, 10, 94, 69, 10, BS_LEFTTEXT)
            .LText("Time", IDC_STATIC, 92, 95, 20, 8)
            .Control("", D::IDC_UPLOAD_TIME, "SysDateTimePick32", DTS_RIGHTALIGN | DTS_TIMEFORMAT | WS_TABSTOP, 120,
                     92, 90, 14)
            .DefPushButton("OK", IDOK, 100, 130, 52, 16)
            .PushButton("Cancel", IDCANCEL, 158, 130, 52, 16)
            .Register();
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CFTPSetupDetails, CDialog)
    ON_BN_CLICKED(IDC_AUTO_UPLOAD, OnAutoUpload)
END_MESSAGE_MAP()

CFTPSetupDetails::CFTPSetupDetails(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterTemplate(), IDD), pParent), m_time(2000, 1, 1, 1, 0, 0), m_doc(doc) {}

void CFTPSetupDetails::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FTP_ADDRESS, m_address);
    DDX_Text(pDX, IDC_FTP_USER, m_user);
    DDX_Text(pDX, IDC_FTP_PASSWORD, m_password);
    DDX_Text(pDX, IDC_FTP_DIRECTORY, m_directory);
    DDX_Text(pDX, IDC_FTP_PORT, m_port);
    DDX_Check(pDX, IDC_AUTO_UPLOAD, m_autoUpload);
    DDX_Control(pDX, IDC_UPLOAD_TIME, m_timePicker);
    DDX_DateTimeCtrl(pDX, IDC_UPLOAD_TIME, m_time);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CFTPSetupDetails::ReadSetupRecord() {
    TableHandle setup;
    if (OpenTable(m_doc, setup.Slot(), kSetupTable, 0) != 1) return;
    DATA4* t = setup.get();
    m_address = FieldTextTrimmed(t, "FTPADDRESS");
    m_user = FieldTextTrimmed(t, "FTPUSER");
    m_directory = FieldTextTrimmed(t, "FTPDIR");
    // Only the office's protected form is taken; anything else shows an empty box.
    if (!RevealStoredSecret(m_doc, FieldTextTrimmed(t, "FTPPASS"), m_password)) m_password.Empty();
    m_port.Format("%d", FieldInt(t, "FTPPORT"));
    int hour = 1, minute = 0;
    m_autoUpload = FtpTimeToClock(FieldInt(t, "FTPTIME"), hour, minute) ? 1 : 0;
    if (m_autoUpload) m_time = COleDateTime(2000, 1, 1, hour, minute, 0);
}

BOOL CFTPSetupDetails::OnInitDialog() {
    ReadSetupRecord();
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    m_timePicker.EnableWindow(m_autoUpload ? TRUE : FALSE);
    return TRUE;
}

void CFTPSetupDetails::OnAutoUpload() {
    m_timePicker.EnableWindow(IsDlgButtonChecked(IDC_AUTO_UPLOAD) == BST_CHECKED ? TRUE : FALSE);
}

void CFTPSetupDetails::OnOK() {
    if (!UpdateData(TRUE)) return;
    TableHandle setup;
    if (OpenTable(m_doc, setup.Slot(), kSetupTable, 0) != 1) {
        EndDialog(IDCANCEL);
        return;
    }
    DATA4* t = setup.get();
    if (d4lockAll(t) != 0) {
        AfxMessageBox(InUseMessage("setup"));
        EndDialog(IDCANCEL);
        return;
    }
    d4top(t);
    SetFieldText(t, "FTPADDRESS", m_address);
    SetFieldText(t, "FTPUSER", m_user);
    SetFieldText(t, "FTPDIR", m_directory);
    // A password that cannot be protected, or whose protected form does not fit, leaves the
    // stored one as it was: the field never holds it in clear or cut short.
    CString stored;
    FIELD4* pass = FindField(t, "FTPPASS");
    if (pass && ProtectStoredSecret(m_doc, m_password, stored) && unsigned(stored.GetLength()) <= f4len(pass))
        AssignFieldText(pass, stored);
    SetFieldInt(t, "FTPPORT", atoi(m_port));
    SetFieldInt(t, "FTPTIME", FtpTimeFromClock(m_autoUpload != 0, m_time.GetHour(), m_time.GetMinute()));
    d4unlock(t);
    EndDialog(IDOK);
}
