// "User Information", the list of the office's users, and "User Details", the editor of one
// users record. Add, Edit and Delete write the users table at once (Edit also renames the user
// in the settlement files, the agenda and the settlement book when asked); OK and Cancel of the
// list only close it. Log-on passwords are stored as the log-on's hash, the title insurer's
// password in the office-key protected form.
#pragma once

#include "core/record_fields.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "programs/useradmin/admin_data.h"
#include "programs/useradmin/rights_sheet.h"

#include <vector>

namespace useradmin {

extern const char* const kNameInUse;
extern const char* const kTeamInUse;
extern const char* const kAddInUse;
extern const char* const kEditInUse;
extern const char* const kDeleteInUse;
extern const char* const kCannotEditSystem;
extern const char* const kCannotDeleteSystem;
extern const char* const kConfirmDelete;
extern const char* const kRenameQuestion;  // "Assign all ... from %s to %s ?"
extern const char* const kPasswordOlderLayout;
extern const char* const kNewUserGreeting;

// The hidden status list: index to letter.
inline constexpr char kStatusLetters[] = "XSAGTUuHL";

// One row of the list, as the table holds it.
struct UserRow {
    long record = 0;
    CString name, fullName, email, initials, title, ip, team, phone, mobile;
    bool loggedOn = false;
};
std::vector<UserRow> ReadUserRows(const AdminData& data);

// What the details dialog edits.
struct UserDetailsValues {
    CString name, greeting, fullName, password, email, title, initials, ip, team, phone, mobile;
    CString vlLogon, vlPassword, shownVlPassword, storedVlPassword;
    int status = 0;  // index into kStatusLetters
    int type = 0;    // 0 "Conveyancer" ("C"), 1 "Outside Clerk" ("O")
    int loggedOn = 0, inactive = 0;
    RightsWords rights = kNewUserRights;
};

class CUserSetupBox;

class CUserDetails : public CDialog {
public:
    enum { IDD = 25106 };
    enum {
        IDC_NAME = 1801, IDC_GREETING, IDC_FULL_NAME, IDC_PASSWORD, IDC_STATUS_LABEL, IDC_STATUS, IDC_TYPE,
        IDC_LOGGED_ON, IDC_INACTIVE, IDC_EMAIL, IDC_TITLE, IDC_INITIALS, IDC_IP, IDC_TEAM, IDC_PHONE, IDC_MOBILE,
        IDC_VL_LOGON, IDC_VL_PASSWORD, IDC_ST_LOGON, IDC_ST_PASSWORD, IDC_MENU_OPTIONS,
    };

    // `rows`: the list's rows for the checks on OK; `editedRecord`: the record being edited, 0
    // when adding (its row is skipped by the checks).
    CUserDetails(const UserDetailsValues& values, const std::vector<UserRow>& rows, long editedRecord,
                 CWnd* parent = nullptr);
    UserDetailsValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnMenuOptions();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<UserRow> m_rows;
    long m_editedRecord;
    CString m_stLogon = "Currently Unavailable";
    CString m_stPassword;
};

class CUserSetupBoxRecord : public CXTPReportRecord {
public:
    CUserSetupBoxRecord(const UserRow& row, int number);
    const UserRow& Row() const { return m_row; }

private:
    UserRow m_row;
};

class CUserSetupBox : public CDialog {
public:
    enum { IDD = 25107 };
    enum { IDC_GRID = 1901, IDC_ADD, IDC_EDIT, IDC_DELETE, IDC_TRANSFER };

    explicit CUserSetupBox(const AdminData& data, CWnd* parent = nullptr);
    CXTPReportControl m_grid;
    // The rows the grid shows, in order.
    const std::vector<UserRow>& Rows() const { return m_rows; }
    // The commands, on the focused row.
    void AddUser();
    void EditUser();
    void DeleteUser();
    void TransferUser();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAdd() { AddUser(); }
    afx_msg void OnEdit() { EditUser(); }
    afx_msg void OnDelete() { DeleteUser(); }
    afx_msg void OnTransfer() { TransferUser(); }
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Refill();
    const UserRow* FocusedRow() const;
    // The focused row's users record opened and current; false (the system record refused
    // with its message) when there is none to work on.
    bool OpenFocusedUser(TableHandle& users, long& record, const char* systemRefusal) const;
    AdminData m_data;
    std::vector<UserRow> m_rows;
    CXTPButton m_add, m_edit, m_delete, m_transfer, m_ok, m_cancel;
};

}  // namespace useradmin
