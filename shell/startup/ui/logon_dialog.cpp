// The log-on dialog: see logon_dialog.h.
#include "shell/startup/ui/logon_dialog.h"

#include "platform/mfc/ui/resources.h"

namespace {

// Asks for user name, password and server in a modal dialog and carries the entries between the
// log-on loop and the controls. DialogLogOnPrompt::Show copies a LogOnEntry into a new
// CUserPassword, runs it, and copies the editable values back only after OK. The template is
// registered once, inside the constructor's base initialiser, so it exists before CDialog refers
// to it. The name box is subclassed through the data exchange, which lets CLogOnNameEdit handle
// its focus and mouse messages.
void RegisterLogOnDialog() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(IDD_USER_PASSWORD, "Logon to Norva Plus", 0, 0, 220, 150)
            .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
            .Font("MS Shell Dlg", 8)
            .CText("", IDC_LOGON_FULLNAME, 7, 7, 206, 10)
            .CText("", IDC_LOGON_GREETING, 7, 19, 206, 10)
            .LText("User Name", IDC_STATIC, 14, 38, 60, 8)
            .EditText(IDC_LOGON_USERNAME, 80, 36, 126, 12, ES_AUTOHSCROLL)
            .LText("Password", IDC_STATIC, 14, 56, 60, 8)
            .EditText(IDC_LOGON_PASSWORD, 80, 54, 126, 12, ES_AUTOHSCROLL | ES_PASSWORD)
            .LText("Server Address", IDC_STATIC, 14, 74, 60, 8)
            .EditText(IDC_LOGON_SERVER, 80, 72, 126, 12, ES_AUTOHSCROLL)
            .AutoCheckBox("Reindex Files", IDC_LOGON_REINDEX, 80, 90, 70, 10)
            .AutoCheckBox("Console", IDC_LOGON_CONSOLE, 154, 90, 52, 10)
            .DefPushButton("OK", IDOK, 98, 124, 54, 16)
            .PushButton("Cancel", IDCANCEL, 158, 124, 54, 16)
            .Register();
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CLogOnNameEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CLogOnNameEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    // From 0 to -1 selects the whole text, so the next key typed replaces it.
    SetSel(0, -1);
    // Remembers that focus has just arrived, so that the button-up of the same click can select
    // the name again; with focus from the Tab key it stays set until the first click or the loss
    // of focus.
    m_firstClick = true;
}

void CLogOnNameEdit::OnKillFocus(CWnd* pNewWnd) {
    m_firstClick = false;
    CEdit::OnKillFocus(pNewWnd);
}

void CLogOnNameEdit::OnLButtonUp(UINT nFlags, CPoint point) {
    CEdit::OnLButtonUp(nFlags, point);
    // The click that gave the focus placed the caret; the name is selected again.
    if (m_firstClick && GetSafeHwnd() && ::GetFocus() == m_hWnd) SetSel(0, -1);
    // Cleared after the first button-up, so a second click in the focused box can place the caret
    // normally.
    m_firstClick = false;
}

CUserPassword::CUserPassword(CWnd* pParent) : CDialog((RegisterLogOnDialog(), IDD_USER_PASSWORD), pParent) {}

void CUserPassword::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOGON_USERNAME, m_userName);
    DDX_Text(pDX, IDC_LOGON_PASSWORD, m_password);
    DDX_Text(pDX, IDC_LOGON_GREETING, m_greeting);
    DDX_Text(pDX, IDC_LOGON_FULLNAME, m_fullName);
    DDX_Text(pDX, IDC_LOGON_SERVER, m_serverAddress);
    DDX_Check(pDX, IDC_LOGON_REINDEX, m_reindex);
    DDX_Check(pDX, IDC_LOGON_CONSOLE, m_console);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_LOGON_USERNAME, m_userNameBox);
}

BOOL CUserPassword::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // The comparison is exact and case-sensitive: "LOCALHOST" shows the two boxes, "localhost" or
    // "server01" hides them.
    const int show = m_serverAddress == "LOCALHOST" ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_LOGON_REINDEX, IDC_LOGON_CONSOLE})
        if (CWnd* box = GetDlgItem(id)) box->ShowWindow(show);
    if (m_userName.IsEmpty()) {
        GotoDlgCtrl(GetDlgItem(IDC_LOGON_USERNAME));
        // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it
        // to the first tab stop.
        return FALSE;
    }
    GotoDlgCtrl(GetDlgItem(IDC_LOGON_PASSWORD));
    return FALSE;
}

namespace shell {

int DialogLogOnPrompt::Show(LogOnEntry& entry) {
    CUserPassword dlg(m_parent);
    dlg.m_userName = entry.userName;
    dlg.m_password = entry.password;
    dlg.m_greeting = entry.greeting;
    dlg.m_fullName = entry.fullName;
    dlg.m_serverAddress = entry.serverAddress;
    dlg.m_reindex = entry.reindex;
    dlg.m_console = entry.console;
    int result = static_cast<int>(dlg.DoModal());
    // Anything but OK leaves the caller's entry untouched, including text typed before Cancel.
    if (result != IDOK) return result;
    // Greeting and full name are not copied back, because the dialog only displays them.
    entry.userName = dlg.m_userName;
    entry.password = dlg.m_password;
    entry.serverAddress = dlg.m_serverAddress;
    entry.reindex = dlg.m_reindex;
    entry.console = dlg.m_console;
    return result;
}

}  // namespace shell
