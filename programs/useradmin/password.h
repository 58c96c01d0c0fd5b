// The administrator password: the "Password Entry" dialog in its two modes, the gate that
// guards everything behind the main form, and the change of the password from the setup
// screen. The password lives in USEREMAIL of the users table's system record as a salted
// one-way hash of the text as typed (win::hashPassword); a value in the older complement
// form is accepted once and then rewritten as a hash.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "programs/useradmin/admin_data.h"

namespace useradmin {

inline constexpr int kMinimumPasswordLength = 6;

extern const char* const kPasswordsDiffer;
extern const char* const kPasswordTooShort;
extern const char* const kIncorrectPassword;
extern const char* const kOlderUsersLayout;
extern const char* const kPasswordChangeInUse;
// "The users table %s cannot be opened.\nThe administration program will close."
extern const char* const kUsersTableUnavailable;

class CPasswordDlg : public CDialog {
public:
    enum { IDD = 25102 };
    enum { IDC_PASSWORD = 1201, IDC_CONFIRM = 1202, IDC_CONFIRM_LABEL = 1203, IDC_NONE_YET = 1204,
           IDC_CREATE_ONE = 1205, IDC_REQUIRED = 1206 };

    // `creating`: two boxes, the password being set; otherwise one box to enter it.
    explicit CPasswordDlg(bool creating, CWnd* parent = nullptr);
    bool m_creating;
    CString m_password;
    CString m_confirm;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Retype(const char* message);
};

// True when `typed` opens a stored USEREMAIL value: its hash, or the older complement form.
bool AdministratorPasswordMatches(const CString& stored, const CString& typed);

// The gate when the main form first shows: true lets the administrator in. Without a system
// record, or with an empty password in it, a new password is asked for and stored.
bool RunPasswordGate(const AdminData& data);

// The setup screen's "Password" button: a new password asked for and written into the system
// record at once. Nothing is stored without a system record.
void ChangeAdministratorPassword(const AdminData& data);

}  // namespace useradmin
