// The administration program: one single-document frame whose form has two picture buttons,
// "Edit Norva+ Users" and "Edit Norva+ Setup Database". The document, made before the window
// shows, finds the data folder (the main program's "Settings" key, or a company of the
// office's list), and holds the engine connection every dialog works on. The administrator
// password gate runs when the form first shows; a failed gate closes the program.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/frame.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/frame_wnd.h"
#include "platform/xtp/status_bar.h"
#include "programs/useradmin/admin_data.h"

#include <vector>

namespace useradmin {

enum : UINT {
    IDD_ABOUTBOX = 25100,
    IDD_USERADMIN_FORM = 25105,
    IDR_MAINFRAME = 25110,
    IDR_EDIT_POPUP = 25111,
    IDB_USERS_PICTURE = 25112,
    IDB_SETUP_PICTURE = 25113,
    IDR_STANDARD_BAR = 25114,
    IDC_EDIT_USERS = 1001,
    IDC_EDIT_SETUP = 1002,
    ID_VIEW_CUSTOMIZE = 32800,
    ID_VIEW_STANDARD_BAR = 32801,
    ID_VIEW_STATUS_BAR_TOGGLE = 0xE801,  // the class library's own number for it
};

// The main program's settings key under the current user.
inline constexpr char kSettingsKey[] = "Software\\Ferrowin\\Norva +Plus for Windows\\Settings";
// The program's own profile (window positions and the like).
inline constexpr char kProfileKey[] = "Local AppWizard-Generated Applications";

extern const char* const kNoRegistryForData;
extern const char* const kNoRegistryForServer;
extern const char* const kServerNotFound;  // with the engine's code

// The resources (menu, About box, form, pictures); once.
void RegisterResources();

class CUserAdminDoc : public CDocument {
    DECLARE_DYNCREATE(CUserAdminDoc)
public:
    // Reads the folders and the server address, connects, offers the company choice.
    CUserAdminDoc();
    ~CUserAdminDoc() override;

    AdminData Data() { return AdminData{&m_engine, m_dataFolder}; }
    bool Connected() const { return m_connected; }

    CString m_dataFolder;
    CString m_networkDrive;
    CString m_serverAddress = "LOCALHOST";

private:
    void ReadRegistry();
    void Connect();
    void ChooseCompany();
    CODE4 m_engine{};
    bool m_connected = false;
};

// The "Standard" toolbar: its buttons' pictures in a row, greyed while their command is off, and
// "Customize..." at its end; a click runs the command. A drag by its gripper (or any part that
// is not a button) docks it at another edge of the frame.
class CStandardBar : public CXTPToolBar {
    DECLARE_DYNCREATE(CStandardBar)
public:
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The control at a point of the bar (client pixels), null for none.
    CXTPControl* HitTest(CPoint point) const;
    // Each control's place on the bar, in the order of its controls.
    std::vector<CRect> ControlRects() const;
    // Standing at the left or right edge of the frame.
    bool IsVertical() const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CUserAdminFrame : public CXTPFrameWnd {
    DECLARE_DYNCREATE(CUserAdminFrame)
public:
    CUserAdminFrame();
    ~CUserAdminFrame() override;
    CXTPStatusBar& StatusBar() { return m_wndStatusBar; }
    CXTPToolBar* StandardBar() const { return m_standardBar; }
    // The "Customize..." sheet of the command bars.
    void ShowCustomizeSheet();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnAppAbout();
    afx_msg void OnCustomize();
    afx_msg void OnViewStatusBar();
    afx_msg void OnViewStandardBar();
    afx_msg void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewStandardBar(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNoFile(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CXTPStatusBar m_wndStatusBar;
    CXTPToolBar* m_standardBar = nullptr;
};

class CUserAdminView : public CFormView {
    DECLARE_DYNCREATE(CUserAdminView)
public:
    CUserAdminView();
    CUserAdminDoc* Document() const;
    void OnInitialUpdate() override;
    // The gate's outcome once the form has shown (false before).
    bool GatePassed() const { return m_gatePassed; }

protected:
    afx_msg void OnEditUsers();
    afx_msg void OnEditSetup();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CButton m_usersButton, m_setupButton;
    CBitmap m_usersPicture, m_setupPicture;
    bool m_started = false;
    bool m_gatePassed = false;
};

class CUserAdminApp : public CWinApp {
public:
    CUserAdminApp();
    BOOL InitInstance() override;
    CUserAdminDoc* Document() const;
};

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg();
};

// The user list behind "Edit Norva+ Users".
void RunUserList(const AdminData& data, CWnd* parent);

}  // namespace useradmin
