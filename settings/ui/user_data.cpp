// The user's own details dialog: see user_data.h.
#include "settings/ui/user_data.h"

#include "controls/button_images.h"
#include "platform/mfc/ui/resources.h"

namespace {

// Builds the user details dialog in code and runs it. The first construction registers the
// template, opening the window copies the members into the boxes, and an accepted OK copies them
// back. OK compares the two password boxes on screen first, so a mismatch leaves the members
// untouched.
void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CUserData;
        mfc::ui::DialogBuilder b(D::IDD, "User Data", 0, 0, 250, 214);
        b.Font("MS Shell Dlg", 8);
        struct Box {
            const char* label;
            int id;
            DWORD style;
        };
        const Box boxes[] = {
            {"User Number", D::IDC_USER_NUMBER, ES_READONLY},
            {"User Status", D::IDC_USER_STATUS, ES_READONLY},
            {"User Name", D::IDC_USER_NAME, ES_READONLY},
            {"User Full Name", D::IDC_USER_FULL_NAME, 0},
            {"User Password", D::IDC_USER_PASSWORD, ES_PASSWORD},
            {"Confirm Password", D::IDC_CONFIRM_PASSWORD, ES_PASSWORD},
            {"User Title", D::IDC_USER_TITLE, 0},
            {"User email", D::IDC_USER_EMAIL, 0},
            {"User Phone", D::IDC_USER_PHONE, 0},
        };
        // Nine rows of 16 units starting at 10 leave y at 154, so the check boxes sit at 156 and
        // 170, clear of the buttons at 190. A tenth row would push the second check box into the
        // buttons.
        int y = 10;
        for (const Box& box : boxes) {
            b.LText(box.label, IDC_STATIC, 10, y + 2, 66, 8);
            b.EditText(box.id, 80, y, 160, 12, ES_AUTOHSCROLL | box.style);
            y += 16;
        }
        b.AutoCheckBox("Close Documents After Printing", D::IDC_CLOSE_AFTER_PRINTING, 80, y + 2, 160, 10);
        b.AutoCheckBox("Close Documents Before Merging", D::IDC_CLOSE_BEFORE_MERGING, 80, y + 16, 160, 10);
        b.DefPushButton("OK", IDOK, 130, 190, 52, 16).PushButton("Cancel", IDCANCEL, 188, 190, 52, 16);
        b.Register();
    });
}

}  // namespace

// The comma operator registers the template before the base class receives its id.
CUserData::CUserData(CWnd* pParent) : CDialog((RegisterTemplate(), IDD), pParent) {}

// Each DDV_MaxChars must directly follow the DDX_Text of its own box, because a failed check
// returns the focus to the control exchanged last.
void CUserData::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER_NUMBER, m_userNumber);
    DDX_Text(pDX, IDC_USER_STATUS, m_status);
    DDX_Text(pDX, IDC_USER_NAME, m_userName);
    DDX_Text(pDX, IDC_USER_FULL_NAME, m_fullName);
    DDV_MaxChars(pDX, m_fullName, kFullNameChars);
    DDX_Text(pDX, IDC_USER_PASSWORD, m_password);
    DDV_MaxChars(pDX, m_password, kPasswordChars);
    DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_confirmPassword);
    DDV_MaxChars(pDX, m_confirmPassword, kPasswordChars);
    DDX_Text(pDX, IDC_USER_TITLE, m_title);
    DDX_Text(pDX, IDC_USER_EMAIL, m_email);
    DDX_Text(pDX, IDC_USER_PHONE, m_phone);
    DDV_MaxChars(pDX, m_phone, kPhoneChars);
    DDX_Check(pDX, IDC_CLOSE_AFTER_PRINTING, m_closeAfterPrinting);
    DDX_Check(pDX, IDC_CLOSE_BEFORE_MERGING, m_closeBeforeMerging);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CUserData::OnInitDialog() {
    CDialog::OnInitDialog();
    // The buttons are attached by the DDX_Control calls that the base OnInitDialog triggers, so
    // this must come after it.
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // The boxes stop typing at the limits that OK checks again.
    for (auto [id, limit] : {std::pair{int(IDC_USER_FULL_NAME), kFullNameChars},
                             std::pair{int(IDC_USER_PASSWORD), kPasswordChars},
                             std::pair{int(IDC_CONFIRM_PASSWORD), kPasswordChars},
                             std::pair{int(IDC_USER_PHONE), kPhoneChars}})
        if (CWnd* box = GetDlgItem(id)) box->SendMessage(EM_LIMITTEXT, WPARAM(limit), 0);
    // The first box the user may change.
    GotoDlgCtrl(GetDlgItem(IDC_USER_FULL_NAME));
    // FALSE keeps the focus set above; TRUE would let Windows move it to its default control.
    return FALSE;
}

void CUserData::OnOK() {
    CString password, confirm;
    // Read straight from the windows, since the members still hold the values from before OK.
    GetDlgItemText(IDC_USER_PASSWORD, password);
    GetDlgItemText(IDC_CONFIRM_PASSWORD, confirm);
    if (password != confirm) {
        AfxMessageBox("Passwords do not match.  Please re-enter the passwords.");
        return;
    }
    // The base class runs DoDataExchange for saving and closes with IDOK only if the length checks
    // pass.
    CDialog::OnOK();
}
