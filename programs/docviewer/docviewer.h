// The document viewer program: one stored PDF shown with the rights of the user who opened
// it. The main program starts it with a command line (command_line.h) and, for a protected
// document, hands the password on a descriptor; nothing goes back. A single-document frame
// with a ribbon hosts the viewer control; Print, Save and Email take the document out, each
// guarded by the access level.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/frame_wnd.h"
#include "platform/xtp/looks.h"
#include "platform/xtp/ribbon_bar.h"
#include "platform/xtp/status_bar.h"
#include "programs/docviewer/command_line.h"

#include <memory>
#include <string>
#include <vector>

namespace pdf {
class PdfViewerControl;
}

namespace docviewer {

// Resource and command numbers.
enum : UINT {
    IDD_ABOUTBOX = 100,
    IDR_MAINFRAME = 128,
    IDB_APP_BUTTON = 310,
    kViewerControlId = 1001,
    ID_HAND = 190, ID_SELECT = 191,
    ID_SINGLE_PAGE = 204, ID_CONTINUOUS = 205, ID_FACING = 206, ID_CONTINUOUS_FACING = 207,
    ID_FULL_SCREEN = 208, ID_ROTATE_LEFT = 209, ID_ROTATE_RIGHT = 210,
    ID_ACTUAL_SIZE = 211, ID_FIT_PAGE = 213, ID_FIT_WIDTH = 215,
    ID_HELP_TOPICS = 221, ID_SAVE_COPY = 225, ID_PRINT_REPORT = 227, ID_EMAIL = 229,
    ID_ZOOM_IN = 32775, ID_ZOOM_OUT = 32776, ID_ZOOM_200 = 32782, ID_ZOOM_150 = 32787,
    ID_ZOOM_100 = 32784, ID_ZOOM_75 = 32785,
    ID_FIND = 32792, ID_FIND_NEXT = 32794, ID_FIND_PREVIOUS = 32795,
    // The View menu's application looks, every second number from 212 to 228.
    ID_LOOK_CLASSIC = 212, ID_LOOK_DARK = 214, ID_LOOK_WARM = 216, ID_LOOK_PALE_BLUE = 218, ID_LOOK_LIGHT = 220,
    ID_LOOK_MODERN_BLUE = 222, ID_LOOK_MODERN_BLACK = 224, ID_LOOK_MODERN_SILVER = 226, ID_LOOK_MODERN_AQUA = 228,
    IDR_LOOK_MENU = 129,  // the View menu's "Application Look" as the ribbon offers it
};

// The look chosen last, under the program's own key; kept as its command number.
inline constexpr char kApplicationLookValue[] = "ApplicationLook";
inline constexpr UINT kDefaultLook = ID_LOOK_LIGHT;

// The refusals and messages the commands show.
extern const char* const kNoPrintRights;
extern const char* const kNoSaveRights;
extern const char* const kNoEmailRights;

// The main program's key, whose "PrinterConfig" names the report printer and bin.
inline constexpr char kNorvaKey[] = "Software\\Ferrowin\\Norva +Plus for Windows";
// Where the unprotected copy for mailing goes, under the folder APPDATA names.
inline constexpr char kEmailCopyName[] = "Settlement\\SettlementDocument.pdf";

// The program's resources (strings, menu, keys, About box, icons); once.
void RegisterResources();

class CDocViewerView;

class CDocViewerApp : public CWinApp {
public:
    CDocViewerApp();
    ~CDocViewerApp() override;

    // Reads the command line (m_args) and the password, then opens the document.
    BOOL InitInstance() override;
    // With "--screenshot FILE": saves the main window and ends.
    int Run() override;

    const StartValues& Start() const { return m_start; }
    // The look's command number: the stored one, or kDefaultLook for none or an unknown one.
    UINT ApplicationLook() const { return m_nAppLook; }
    // Wears the look of that command and stores it; FALSE for a number that is no look.
    BOOL SetApplicationLook(UINT nID);
    // The handed password: kept in memory only, never shown, logged or written.
    const std::string& Password() const { return m_password; }

private:
    StartValues m_start;
    std::string m_password;
    UINT m_nAppLook = kDefaultLook;
};

// The running viewer (the application object).
CDocViewerApp* TheApp();

// One command the viewer control offers, as its property interface reports it.
class CPdfCommand : public CObject {
public:
    CString ID, State, Name, Title, AdobeName;
    // Offline, then Online, then reads the state back.
    void RefreshCommandState(CDocViewerView* view);
};

class CMainFrame : public CXTPFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    CXTPRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CXTPStatusBar& GetStatusBar() { return m_wndStatusBar; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnFileClose();
    afx_msg void OnAppAbout();
    afx_msg void OnApplicationLook(UINT nID);
    afx_msg void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    BOOL BuildRibbon();
    CXTPStatusBar m_wndStatusBar;
    CXTPRibbonBar* m_pRibbonBar = nullptr;
};

class CDocViewerDoc : public CDocument {
    DECLARE_DYNCREATE(CDocViewerDoc)
public:
    // Reads the report printer and bin from the main program's "PrinterConfig".
    CDocViewerDoc();
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

    CString m_reportPrinter;
    CString m_reportPrinterBin;  // the text after the last "," of "ReportPrinterBin"
};

class CDocViewerView : public CView {
    DECLARE_DYNCREATE(CDocViewerView)
public:
    CDocViewerView();
    ~CDocViewerView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

    // Runs a control command by name; one the control keeps unusable says so.
    void ExecuteViewerCommand(const CString& name);
    // Reads the control's command list again.
    void LoadCommandList();
    // Opens the file at `path` (program form) with the handed password, writes it back
    // without protection; false when it cannot be read, opened or written.
    bool RemovePdfSecurity(const CString& path);

    pdf::PdfViewerControl* Viewer() const { return m_viewer; }
    int DocumentNumber() const { return m_document; }
    const std::vector<std::unique_ptr<CPdfCommand>>& Commands() const { return m_commands; }
    // The library Email loads; a test names one that is not there.
    CString m_mapiLibrary = "MAPI32.DLL";

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnViewerCommand(UINT nID);
    afx_msg void OnPane(UINT nID);
    afx_msg void OnPrintReport();
    afx_msg void OnFilePrint();
    afx_msg void OnSaveCopy();
    afx_msg void OnEmail();
    DECLARE_MESSAGE_MAP()

private:
    CDocViewerDoc* Document() const;
    pdf::PdfViewerControl* m_viewer = nullptr;  // a child widget of the view's own
    int m_document = -1;
    std::vector<std::unique_ptr<CPdfCommand>> m_commands;
};

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
};

// The control command a ribbon or key command runs ("" for none).
const char* ViewerCommandName(UINT id);
// The look a look command stands for; FALSE for a number that is no look command.
BOOL LookOfCommand(UINT id, xtp::Look& look);

}  // namespace docviewer
