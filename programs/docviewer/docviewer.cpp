// The document viewer's application, frame, document and view (see docviewer.h).
#include "programs/docviewer/docviewer.h"

#include "core/settings.h"
#include "platform/mail/mail.h"
#include "platform/mail/mapi.h"
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/pdf/pdf_viewer.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWidget>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace docviewer {

// Runs a PDF viewer from program start to printing, saving and mailing. InitInstance() reads the
// start values and either hands them to a viewer already running or opens the document here. While
// the framework creates that document, its start values and password wait in the application, and
// the document's constructor copies them. The view then opens the file in the PDF control, copies
// the control's command list, and turns menu numbers into command names to run. Print, save and
// email first check the document's access bits, and saved and mailed copies both pass through
// RemovePdfSecurity().
const char* const kNoPrintRights =
    "You have not been allocated access rights to Print pdf's.\nPlease check with your supervisor if you need your "
    "access level changed.";
const char* const kNoSaveRights =
    "You have not been allocated access rights to Save pdf's.\nPlease check with your supervisor if you need your "
    "access level changed.";
const char* const kNoEmailRights =
    "You have not been allocated access rights to email pdf's.\nPlease check with your supervisor if you need your "
    "access level changed.";

namespace {

// OnCreate() loads the bars under this name and OnClose() saves them under it, so the two must
// stay the same.
constexpr char kCommandBarsProfile[] = "CommandBars";

// The commands that run a control command by name.
struct ViewerCommand {
    UINT id;
    const char* name;
};
// Several numbers may lead to one name, as 211 and 32777 do to "ActualSize". A name must match the
// control's own spelling exactly, since ExecuteViewerCommand() compares them as they are. A new
// number also needs a range in the view's message map, or it never gets here.
const ViewerCommand kViewerCommands[] = {
    {190, "HandTool"},        {191, "SelectTool"},   {204, "SinglePage"},     {205, "Continuous"},
    {206, "Facing"},          {207, "ContinuousFacing"}, {208, "FullScreenMode"}, {209, "RotateCCW"},
    {210, "RotateCW"},        {211, "ActualSize"},   {32777, "ActualSize"},   {213, "FitPage"},
    {32779, "FitPage"},       {215, "FitWidth"},     {32788, "FitWidth"},     {32774, "ZoomInTool"},
    {32775, "ZoomIn"},        {32776, "ZoomOut"},    {32780, "Zoom800"},      {32781, "Zoom400"},
    {32782, "Zoom200"},       {32787, "Zoom150"},    {32784, "Zoom100"},      {32785, "Zoom75"},
    {32786, "Zoom25"},        {195, "AddNote"},      {197, "PencilTool"},     {199, "StampTool"},
    {201, "TextBoxTool"},     {187, "Paste"},        {188, "Cut"},            {189, "Copy"},
    {32792, "Find"},          {32794, "FindNext"},   {32795, "FindPrevious"},
};

// A native path as the PDF layers take file names (Windows-1252 text).
std::string NativeFor(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

// Gives empty text when the value is missing or longer than 260 bytes, since the query then fails.
// One byte of the buffer is held back for the terminator, because a registry text may be stored
// without one.
CString RegistryText(HKEY key, const char* name) {
    char buffer[261] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
        return CString();
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return CString(buffer);
}

}  // namespace

// An unknown number gives an empty text and not null, so callers can test the first character.
// This does happen: the message map's ranges take in numbers without an entry, such as 196.
const char* ViewerCommandName(UINT id) {
    for (const ViewerCommand& c : kViewerCommands)
        if (c.id == id) return c.name;
    return "";
}

// Writes `look` only when the number is found, so a caller must set it beforehand or check the
// result. InitInstance() also uses the result to tell whether a stored number is still a look.
BOOL LookOfCommand(UINT id, xtp::Look& look) {
    // The frame's looks in the order of their commands: the two older desktop looks and the
    // older office ones stand in as the classic, dark, warm and pale blue looks, the default
    // as the toolkit's own light look, and the four of the modern look in their colours.
    static const std::pair<UINT, xtp::Look> kLooks[] = {
        {ID_LOOK_CLASSIC, xtp::Look::Classic},         {ID_LOOK_DARK, xtp::Look::Dark},
        {ID_LOOK_WARM, xtp::Look::Warm},               {ID_LOOK_PALE_BLUE, xtp::Look::PaleBlue},
        {ID_LOOK_LIGHT, xtp::Look::Light},             {ID_LOOK_MODERN_BLUE, xtp::Look::ModernBlue},
        {ID_LOOK_MODERN_BLACK, xtp::Look::ModernBlack}, {ID_LOOK_MODERN_SILVER, xtp::Look::ModernSilver},
        {ID_LOOK_MODERN_AQUA, xtp::Look::ModernAqua},
    };
    for (const auto& [command, which] : kLooks)
        if (command == id) {
            look = which;
            return TRUE;
        }
    return FALSE;
}

// ---- application ------------------------------------------------------------------------

CDocViewerApp* TheApp() { return dynamic_cast<CDocViewerApp*>(AfxGetApp()); }

CDocViewerApp::CDocViewerApp() : CWinApp("docviewer") {}

// The passwords are overwritten with NULs before the strings give up their memory, those of starts
// still waiting included.
CDocViewerApp::~CDocViewerApp() {
    m_password.assign(m_password.size(), '\0');
    for (auto& waiting : m_waiting) waiting.second.assign(waiting.second.size(), '\0');
}

// The order of the steps matters: the password is read before the start is handed over or a
// document opens, and the hand-over is settled before there is a frame. FALSE ends the program,
// both when another viewer took the start and when the frame or the first document could not be
// made.
BOOL CDocViewerApp::InitInstance() {
    RegisterResources();
    SetRegistryKey("Ferrowin");
    // OpenViewerDocument() opens everything through this template, as number 0, and gives up when
    // there is none.
    AddDocTemplate(new CMultiDocTemplate(IDR_DOCVIEWERTYPE, RUNTIME_CLASS(CDocViewerDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CDocViewerView)));
    m_start = ReadCommandLine(m_args);
    // The look is the whole program's, worn before the first window shows.
    m_nAppLook = kDefaultLook;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GetRegistryBasePath(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, value = 0, size = sizeof value;
        xtp::Look look;
        // The stored number counts only if it is a DWORD that LookOfCommand() knows; otherwise the
        // default set above stays. The `look` in this block serves the check alone, and the one to
        // wear is worked out again below.
        if (RegQueryValueEx(key, kApplicationLookValue, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && LookOfCommand(value, look))
            m_nAppLook = value;
        RegCloseKey(key);
    }
    xtp::Look look = xtp::Look::Light;
    LookOfCommand(m_nAppLook, look);
    xtp::applyLook(look);
    // Before anything opens: the document needs it.
    if (m_start.passwordDescriptor >= 0) m_password = win::readSecret(m_start.passwordDescriptor);

    // A picture is taken of this start alone: it neither hands over nor takes others' starts.
    if (m_start.screenshot.IsEmpty()) {
        // Starts that reach this viewer later come in through this callback, which queues them
        // until they can be opened.
        m_handOver = std::make_unique<HandOverServer>(
            [this](const StartValues& start, const std::string& password) { OpenHandedDocument(start, password); });
        if (HandOverOrListen(m_args, m_password, !m_start.documentPath.IsEmpty(), *m_handOver, m_handOverTimeoutMs) ==
            HandOverResult::Taken) {
            // The running viewer has the document now, so this one wipes its password and ends
            // without having made a window.
            m_handedOver = true;
            m_password.assign(m_password.size(), '\0');
            return FALSE;
        }
    }

    auto* frame = new CMainFrame;  // deletes itself with its window
    if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    // Set before the first document opens: OpenViewerDocument() ends by serving the queue, and
    // OpenWaitingDocuments() looks for the frame here.
    m_pMainWnd = frame;
    const bool background = m_start.background;
    // The frame is still hidden at this point, so a first document that fails to open ends the
    // program without a window having been shown.
    if (!OpenViewerDocument(m_start, m_password)) return FALSE;
    // In the background the program the user types into keeps the keyboard.
    frame->ShowWindow(background ? SW_SHOWNOACTIVATE : SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    return TRUE;
}

// Wears the look at once and stores its command number, which InitInstance() reads back at the
// next start. FALSE means only that the number belongs to no look.
BOOL CDocViewerApp::SetApplicationLook(UINT nID) {
    xtp::Look look;
    if (!LookOfCommand(nID, look)) return FALSE;
    m_nAppLook = nID;
    xtp::applyLook(look);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, GetRegistryBasePath(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return TRUE;  // worn for this run, though it cannot be kept
    const DWORD value = nID;
    RegSetValueEx(key, kApplicationLookValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return TRUE;
}

// The framework creates the document object itself and has no way to pass it arguments. The start
// values are therefore left in m_opening and m_openingPassword, where the document's constructor
// picks them up, and are cleared as soon as the open returns. m_openingDepth is above zero in
// between, which holds back other starts that would overwrite them.
bool CDocViewerApp::OpenViewerDocument(const StartValues& start, const std::string& password) {
    if (GetDocTemplateCount() == 0) return false;
    ++m_openingDepth;
    m_opening = start;
    m_openingPassword = password;
    // A null name makes the framework create a new, empty document; an empty string would be taken
    // as the name of a file.
    const CDocument* doc = GetDocTemplate(0)->OpenDocumentFile(start.documentPath.IsEmpty() ? nullptr
                                                                                            : start.documentPath.GetString());
    // Overwritten first, because clear() only sets the length to zero and may leave the characters
    // in memory.
    m_openingPassword.assign(m_openingPassword.size(), '\0');
    m_openingPassword.clear();
    m_opening = StartValues();
    // Has to come before the queue is served, or OpenWaitingDocuments() would take this open as
    // still running and do nothing.
    --m_openingDepth;
    OpenWaitingDocuments();
    return doc != nullptr;
}

// The start goes through the queue even when it could be opened at once. It may arrive while
// another document is opening or before the frame exists, and then it waits for the next
// OpenViewerDocument() to finish.
void CDocViewerApp::OpenHandedDocument(const StartValues& start, const std::string& password) {
    m_waiting.emplace_back(start, password);
    OpenWaitingDocuments();
}

void CDocViewerApp::OpenWaitingDocuments() {
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    while (!m_waiting.empty() && m_openingDepth == 0 && frame && frame->GetSafeHwnd()) {
        // The start leaves the queue before it is opened, because OpenViewerDocument() ends by
        // calling this method again. Left in place, the same start would be opened over and over.
        // With two starts waiting, the inner call opens the second and the outer loop then finds
        // the queue empty.
        std::pair<StartValues, std::string> next = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        OpenViewerDocument(next.first, next.second);
        next.second.assign(next.second.size(), '\0');
        // A start in the background may bring back a minimised frame but does not activate it. The
        // other starts restore the frame and bring it to the front.
        if (next.first.background) {
            if (frame->IsIconic()) frame->ShowWindow(SW_SHOWNOACTIVATE);
            continue;
        }
        if (frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
        frame->SetForegroundWindow();
    }
}

int CDocViewerApp::ExitInstance() {
    // No more starts are taken from here on, so none can join the queue while it is wiped and
    // emptied.
    StopHandOver();
    for (auto& waiting : m_waiting) waiting.second.assign(waiting.second.size(), '\0');
    m_waiting.clear();
    return CWinApp::ExitInstance();
}

// A screenshot start never enters the message loop. It shows the window, lets events run for a
// while, saves the picture, destroys the window and returns 0 or 1 as the program's exit code.
int CDocViewerApp::Run() {
    if (m_start.screenshot.IsEmpty()) return CWinApp::Run();
    // A screen of the usual size, laid out and painted as a user would first see it. The
    // pages are drawn on the control's own threads and arrive as events, so they get a moment.
    if (m_pMainWnd) {
        m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        m_pMainWnd->MoveWindow(0, 0, 1366, 768);
    }
    // Called by hand, since the message loop that would otherwise do the idle work does not run
    // here.
    OnIdle(0);
    // Events are handled for at least 600 ms in turns of up to 50 ms; a plain sleep would leave
    // the finished pages undelivered.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const BOOL saved = m_pMainWnd && m_pMainWnd->SaveScreenshot(m_start.screenshot);
    if (!saved) std::fprintf(stderr, "docviewer: cannot save the screenshot %s\n", m_start.screenshot.GetString());
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
    return saved ? 0 : 1;
}

// ---- command list ------------------------------------------------------------------------

void CPdfCommand::RefreshCommandState(CDocViewerView* view) {
    pdf::PdfViewerControl* viewer = view ? view->Viewer() : nullptr;
    if (!viewer) return;
    CString property;
    // "#" addresses a command by its ID, while LoadCommandList() uses the bare position, as in
    // Commands[3].
    property.Format("Commands[#%s].State", ID.GetString());
    // The command is switched off and on again and its state is then read back, so State holds the
    // control's present answer and not the copy from loading. "Online" is what is written;
    // "Enabled" is what ExecuteViewerCommand() looks for in the answer.
    viewer->SetProperty(property, "Offline", 0);
    viewer->SetProperty(property, "Online", 0);
    std::string state;
    viewer->GetProperty(property, state, 0);
    State = state.c_str();
}

// ---- frame -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMainFrame, CXTPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CXTPMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    // One by one: the numbers between the looks' are other commands.
#define LOOK_COMMAND(id)                              \
    ON_COMMAND_RANGE(id, id, OnApplicationLook) \
    ON_UPDATE_COMMAND_UI_RANGE(id, id, OnUpdateApplicationLook)
    LOOK_COMMAND(ID_LOOK_CLASSIC)
    LOOK_COMMAND(ID_LOOK_DARK)
    LOOK_COMMAND(ID_LOOK_WARM)
    LOOK_COMMAND(ID_LOOK_PALE_BLUE)
    LOOK_COMMAND(ID_LOOK_LIGHT)
    LOOK_COMMAND(ID_LOOK_MODERN_BLUE)
    LOOK_COMMAND(ID_LOOK_MODERN_BLACK)
    LOOK_COMMAND(ID_LOOK_MODERN_SILVER)
    LOOK_COMMAND(ID_LOOK_MODERN_AQUA)
#undef LOOK_COMMAND
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// A return of -1 makes LoadFrame() fail, which ends InitInstance(). The command bars must exist
// before the ribbon can be added to them, and the saved layout is loaded last, when the bars it
// applies to are there.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CXTPMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return -1;
    if (!InitCommandBars()) return -1;
    CXTPPaintManager::SetTheme(xtpThemeRibbon);
    if (!BuildRibbon()) return -1;
    if (!m_MTIClientWnd.Attach(this)) return -1;
    GetCommandBars()->GetShortcutManager()->SetAccelerators(IDR_MAINFRAME);
    LoadCommandBars(kCommandBarsProfile);
    return 0;
}

// Builds the ribbon from the table of groups and from the frame's menu, whose first submenu goes
// under the system button and whose looks go on the View tab. A missing ribbon or tab gives FALSE
// and so stops the frame; a missing looks menu only leaves out the View tab.
BOOL CMainFrame::BuildRibbon() {
    CXTPCommandBars* bars = GetCommandBars();
    CXTPImageManager* images = bars->GetImageManager();
    m_pRibbonBar = DYNAMIC_DOWNCAST(CXTPRibbonBar, bars->Add("The Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
    if (!m_pRibbonBar) return FALSE;

    CMenu menu;
    menu.LoadMenu(IDR_MAINFRAME);
    // The menu is loaded only for its submenus; the frame itself shows no menu bar.
    SetMenu(nullptr);
    if (CXTPControlPopup* app = m_pRibbonBar->AddSystemButton()) {
        if (CMenu* file = menu.GetSubMenu(0)) app->SetCommandBar(file);
        app->SetCaption("&File");
        const UINT icon[] = {IDB_APP_BUTTON};
        images->SetIcons(IDB_APP_BUTTON, icon, 1, CSize(16, 16));
        app->SetIconId(IDB_APP_BUTTON);
    }
    // The ribbon stands in for the menu bar, so the View menu's looks are a drop-down of
    // their own tab.
    CMenu* looks = menu.GetSubMenu(1) ? menu.GetSubMenu(1)->GetSubMenu(0) : nullptr;

    struct Group {
        UINT strip;  // the group's icon strip
        const char* tab;
        const char* caption;
        // The order counts twice: it is the order of the buttons, and the pictures in the strip
        // are given to these commands by position. A new command needs its picture at the same
        // place in the strip.
        std::vector<UINT> ids;
    };
    const Group groups[] = {
        {300, "Home", "Options", {ID_SAVE_COPY, ID_PRINT_REPORT, ID_EMAIL}},
        {301, "Home", "Tools", {ID_HAND, ID_SELECT}},
        {302, "Home", "Page Display", {ID_SINGLE_PAGE, ID_CONTINUOUS, ID_FACING, ID_CONTINUOUS_FACING}},
        {303, "Home", "Rotate", {ID_ROTATE_LEFT, ID_ROTATE_RIGHT}},
        {304, "Home", "Zoom",
         {ID_ACTUAL_SIZE, ID_FIT_PAGE, ID_FIT_WIDTH, ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_200, ID_ZOOM_150, ID_ZOOM_100,
          ID_ZOOM_75}},
        {305, "Help", "Help", {ID_APP_ABOUT, ID_HELP_TOPICS}},
    };
    // The View tab, between Home and Help.
    auto addViewTab = [&] {
        // Each step passes null on when the one before gave nothing, so a single check before the
        // popup is used is enough.
        CXTPRibbonTab* view = looks ? m_pRibbonBar->AddTab("View") : nullptr;
        CXTPRibbonGroup* group = view ? view->AddGroup("Look") : nullptr;
        auto* popup = group ? dynamic_cast<CXTPControlPopup*>(group->Add(xtpControlPopup, IDR_LOOK_MENU)) : nullptr;
        if (!popup) return;
        popup->SetCommandBar(looks);
        popup->SetStyle(xtpButtonIconAndCaptionBelow);
        const UINT icon[] = {IDR_LOOK_MENU};
        images->SetIcons(306, icon, 1, CSize(32, 32));
    };
    CXTPRibbonTab* tab = nullptr;
    CString tabCaption;
    for (const Group& g : groups) {
        // A tab is added whenever the caption changes, so the groups of one tab must stand
        // together in the table. The change from "Home" to "Help" is also the moment at which the
        // View tab goes in between.
        if (!tab || tabCaption != g.tab) {
            if (tabCaption == "Home") addViewTab();
            tab = m_pRibbonBar->AddTab(g.tab);
            tabCaption = g.tab;
            if (!tab) return FALSE;
        }
        CXTPRibbonGroup* group = tab->AddGroup(g.caption);
        for (UINT id : g.ids) group->Add(xtpControlButton, static_cast<int>(id))->SetStyle(xtpButtonIconAndCaptionBelow);
        images->SetIcons(g.strip, g.ids.data(), static_cast<int>(g.ids.size()), CSize(32, 32));
    }
    // Comes after the last use of `looks` and `file`, since destroying a menu destroys its
    // submenus with it.
    menu.DestroyMenu();
    m_pRibbonBar->SetCloseable(FALSE);
    m_pRibbonBar->EnableFrameTheme();
    return TRUE;
}

void CMainFrame::OnClose() {
    // Set before the documents close, so that OnMDIChildrenChanged() does not post a second
    // WM_CLOSE when the last of them goes.
    m_closing = true;
    SaveCommandBars(kCommandBarsProfile);
    // The base class may destroy the window, and the frame object deletes itself with it. The
    // handle is therefore copied first, and the member is touched afterwards only if the window
    // still exists.
    const HWND self = m_hWnd;
    CXTPMDIFrameWnd::OnClose();
    if (::IsWindow(self)) m_closing = false;  // a document kept it open
}

void CMainFrame::OnDestroy() {
    // A start that came in after this could find no frame to open in. The test leaves the
    // hand-over alone when this is not the application's main window.
    if (CDocViewerApp* app = TheApp(); app && app->m_pMainWnd == this) app->StopHandOver();
    CXTPMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnMDIChildrenChanged() {
    CXTPMDIFrameWnd::OnMDIChildrenChanged();
    // A frame that has not had a document yet must stay open, so only a change from some to none
    // closes it. WM_CLOSE is posted, not sent, so that the child's own closing can finish first.
    if (!MDIChildren().empty()) m_hadDocument = true;
    else if (m_hadDocument && !m_closing) PostMessage(WM_CLOSE);
}

// Closes the active tab's document; the last one closed ends the viewer.
void CMainFrame::OnFileClose() {
    // Posted, so that the window goes only after this command has returned.
    if (CMDIChildWnd* child = MDIGetActive()) child->PostMessage(WM_CLOSE);
    else PostMessage(WM_CLOSE);
}

// ---- document window ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

void CMainFrame::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

void CMainFrame::OnApplicationLook(UINT nID) {
    if (CDocViewerApp* app = TheApp()) app->SetApplicationLook(nID);
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI) {
    const CDocViewerApp* app = TheApp();
    pCmdUI->SetRadio(app && app->ApplicationLook() == pCmdUI->m_nID);
}

// ---- document ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocViewerDoc, CDocument)

CDocViewerDoc::CDocViewerDoc() {
    // The values are there only while OpenViewerDocument() is running, so they are copied now. A
    // document made at another time gets the defaults and no password.
    if (const CDocViewerApp* app = TheApp()) {
        m_start = app->Opening();
        m_password = app->OpeningPassword();
    }
    HKEY key = nullptr;
    const CString printerConfig = CString(kNorvaKey) + "\\PrinterConfig";
    // Without this key the document still opens; both printer fields just stay empty.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, printerConfig, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        AfxMessageBox("Unable to open Norva Registry.\nPrinting use default printer");
        return;
    }
    m_reportPrinter = RegistryText(key, "ReportPrinter");
    // A stored value such as "Tray,7" leaves "7", which OnPrintReport() turns into a number.
    m_reportPrinterBin = AfterLastComma(RegistryText(key, "ReportPrinterBin"));
    RegCloseKey(key);
}

CDocViewerDoc::~CDocViewerDoc() { m_password.assign(m_password.size(), '\0'); }

// A null path is treated as an empty one, which does not open. FALSE makes the framework drop the
// document, and OpenViewerDocument() then reports the failure to its caller.
BOOL CDocViewerDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    // The framework's way: the file must open; its contents are the control's affair.
    std::ifstream file(win::toNativePath(lpszPathName ? lpszPathName : ""), std::ios::binary);
    if (!file) {
        CString message;
        message.Format("Cannot open the document %s.", win::displayPath(lpszPathName ? lpszPathName : "").c_str());
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return CDocument::OnOpenDocument(lpszPathName);
}

// ---- view --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocViewerView, CView)

BEGIN_MESSAGE_MAP(CDocViewerView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND_RANGE(187, 191, OnViewerCommand)
    ON_COMMAND_RANGE(195, 201, OnViewerCommand)
    ON_COMMAND_RANGE(204, 211, OnViewerCommand)
    ON_COMMAND_RANGE(ID_FIT_PAGE, ID_FIT_PAGE, OnViewerCommand)
    ON_COMMAND_RANGE(ID_FIT_WIDTH, ID_FIT_WIDTH, OnViewerCommand)
    ON_COMMAND_RANGE(32774, 32788, OnViewerCommand)
    ON_COMMAND_RANGE(32792, 32795, OnViewerCommand)
    ON_COMMAND(ID_PRINT_REPORT, OnPrintReport)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_SAVE_COPY, OnSaveCopy)
    ON_COMMAND(ID_EMAIL, OnEmail)
    ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnPane)
END_MESSAGE_MAP()

CDocViewerView::CDocViewerView() = default;
CDocViewerView::~CDocViewerView() = default;

CDocViewerDoc* CDocViewerView::Document() const { return dynamic_cast<CDocViewerDoc*>(GetDocument()); }

int CDocViewerView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    QWidget* host = mfc::ui::widgetOf(m_hWnd);
    if (!host) return -1;
    // Made here so that OnInitialUpdate() finds it ready; that method and the command handlers
    // test the pointer and do without the control when there is none.
    m_viewer = new pdf::PdfViewerControl(host);  // the view's widget owns it
    m_viewer->setObjectName(QString::number(kViewerControlId));
    // The handed password or none: nobody is asked for another one.
    m_viewer->SetPasswordPrompt([](int, std::string&) { return false; });
    m_viewer->setGeometry(host->rect());
    m_viewer->show();
    return 0;
}

void CDocViewerView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // The check covers a size that arrives while there is no control yet.
    if (m_viewer) m_viewer->setGeometry(0, 0, cx, cy);
}

// Opens the document's file in the control once the view has its window. The steps build on each
// other: panes need an open document, and running a command needs the command list.
void CDocViewerView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (!m_viewer) return;
    const CDocViewerDoc* doc = Document();
    const CString path = doc ? doc->Start().documentPath : CString();
    // -1 stands for no document, and what follows tests for 0 or more.
    m_document = -1;
    if (!path.IsEmpty() &&
        m_viewer->OpenDocument(NativeFor(path).c_str(), doc->Password().c_str(), m_document, 0) == -3) {
        // A damaged page tree: said, so that a window without pages is not taken for the document.
        CString message;
        message.Format("The document %s cannot be shown: %s.", win::displayPath(path.GetString()).c_str(),
                       m_viewer->OpenError().c_str());
        AfxMessageBox(message, MB_ICONEXCLAMATION);
    }
    if (m_document >= 0) {
        m_viewer->SetDocumentProperty(m_document, "View.Panes[\"Thumbnails\"].Visible", 1, 0);
        m_viewer->SetDocumentProperty(m_document, "View.Panes[\"Bookmarks\"].Visible", 1, 0);
    }
    // These commands are switched off before LoadCommandList() runs, so the State it copies for
    // them is read after the change.
    for (const char* id : {"33416", "36008", "36006", "36023", "36007"}) {
        CString property;
        property.Format("Commands[#%s].State", id);
        m_viewer->SetProperty(property, "Offline", 0);
    }
    // ExecuteViewerCommand() finds commands only in this list, so it has to be filled before the
    // two calls below.
    LoadCommandList();
    // Without a document the control has nothing to lay out, and would only say so twice.
    if (m_document >= 0) {
        ExecuteViewerCommand("SinglePage");
        ExecuteViewerCommand("FitWidth");
    }
}

// Copies the control's commands by asking for one text property at a time, such as
// Commands[3].Name. Calling it again replaces the list, so pointers into the old one must not be
// kept.
void CDocViewerView::LoadCommandList() {
    m_commands.clear();
    if (!m_viewer) return;
    std::string text;
    m_viewer->GetProperty("Commands.Count", text, 0);
    // A count that is missing or not a number becomes 0 and leaves the list empty.
    const int count = std::atoi(text.c_str());
    for (int i = 0; i < count; ++i) {
        auto field = [&](const char* name) {
            CString property;
            property.Format("Commands[%d].%s", i, name);
            std::string value;
            m_viewer->GetProperty(property, value, 0);
            return CString(value.c_str());
        };
        const CString name = field("Name");
        // A command without a name could not be looked up, so it is left out. Positions in
        // m_commands may therefore differ from those in the control.
        if (name.IsEmpty()) continue;
        auto command = std::make_unique<CPdfCommand>();
        command->Name = name;
        command->ID = field("ID");
        command->State = field("State");
        command->Title = field("Title");
        command->AdobeName = field("AdobeName");
        m_commands.push_back(std::move(command));
    }
}

// Runs the first command of that name. A name the control does not have is passed over without a
// message, while a command that is known but not enabled is reported to the user.
void CDocViewerView::ExecuteViewerCommand(const CString& name) {
    CPdfCommand* command = nullptr;
    for (const auto& c : m_commands)
        if (c->Name == name) {
            command = c.get();
            break;
        }
    if (!command || !m_viewer) return;
    // The stored state may be out of date, so any state but "Enabled" is asked for once more
    // before the user is told. A stored "Enabled" is taken as it stands.
    if (command->State != "Enabled") {
        command->RefreshCommandState(this);
        if (command->State != "Enabled") {
            MessageBox("This function is not available in current context.", "PDF SDK", MB_ICONWARNING);
            return;
        }
    }
    int result = 0;
    // The control runs a command by number, so the ID text is read as decimal: "33416" becomes
    // 33416.
    m_viewer->DoVerb("", "ExecuteCommand", static_cast<unsigned>(std::strtoul(command->ID, nullptr, 10)), result, 0);
}

void CDocViewerView::OnPane(UINT nID) {
    // The range holds just the two pane commands, so anything but ID_NEXT_PANE means backwards.
    if (m_viewer) m_viewer->MovePaneFocus(nID == ID_NEXT_PANE);
}

void CDocViewerView::OnViewerCommand(UINT nID) {
    const char* name = ViewerCommandName(nID);
    if (*name) ExecuteViewerCommand(name);
}

// Loads the file from its path into a library object of its own and prints it on the configured
// report printer. OnFilePrint() differs in that it prints the document open in the control.
void CDocViewerView::OnPrintReport() {
    CDocViewerDoc* doc = Document();
    // The access level is a sum of bits. With 6, print (2) and save (4) are allowed and email (1)
    // is not: 6 & 2 gives 2, but 6 & 1 gives 0. A view without its document counts as having no
    // rights.
    if (!doc || !(doc->Start().accessLevel & kAccessPrint)) {
        AfxMessageBox(kNoPrintRights);
        return;
    }
    const CString printer = doc->m_reportPrinter;
    const CString bin = doc->m_reportPrinterBin;
    CString trace;
    trace.Format("Report Printer : %s, Bin : %s\n", printer.GetString(), bin.GetString());
    WriteDebugTraceLine(__LINE__, __FILE__, trace);

    pdf::PdfLibrary library;
    const std::string native = NativeFor(doc->Start().documentPath);
    if (library.LoadFromFile(native.c_str(), doc->Password().c_str()) != 1) return;
    // The bin is set on a custom printer made from the configured one, and printing goes to the
    // name returned here.
    const std::string custom = library.NewCustomPrinter(printer);
    // An empty bin, as when the registry had none, becomes 0.
    library.SetupCustomPrinter(custom.c_str(), pdf::kPrinterBin, LeadingNumber(bin));
    const int options = library.PrintOptions(1, 1, doc->Start().documentPath);
    // The document stays shown: a report that reached no printer says so, as File Print does.
    if (!library.PrintDocument(custom.c_str(), 1, library.PageCount(), options)) AfxMessageBox("Did not print Document");
}

void CDocViewerView::OnFilePrint() {
    const CDocViewerDoc* doc = Document();
    if (!doc || !(doc->Start().accessLevel & kAccessPrint)) {
        AfxMessageBox(kNoPrintRights);
        return;
    }
    // A negative number means that no document is open, whether the control has none or there is
    // no control.
    const int document = m_viewer ? m_viewer->GetActiveDocument() : -1;
    if (document < 0) {
        MessageBox("There are no opened document.", "Error", MB_ICONINFORMATION);
        return;
    }
    if (m_viewer->PrintDocument(document, 0) != 0) AfxMessageBox("Did not print Document");
}

void CDocViewerView::OnSaveCopy() {
    const CDocViewerDoc* doc = Document();
    if (!doc || !(doc->Start().accessLevel & kAccessSave)) {
        AfxMessageBox(kNoSaveRights);
        return;
    }
    // FALSE makes this a dialog for saving; the flags have it ask before an existing file is
    // replaced.
    CFileDialog dialog(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    // A copy that was not written leaves nothing to unprotect, whatever lies at the path.
    const bool saved = m_viewer && m_viewer->SaveDocument(0, NativeFor(path).c_str(), 3) == 0 && RemovePdfSecurity(path);
    AfxMessageBox(saved ? "Saved PDF File" : "Problem saving PDF File");
}

// Changes the file in place: it is read, unlocked with the document's password if it asks for one,
// stripped of its security and written back under the same name. A false from any step makes the
// whole save count as failed for both callers.
bool CDocViewerView::RemovePdfSecurity(const CString& path) {
    const CDocViewerDoc* doc = Document();
    const std::string native = NativeFor(path);
    pdf::PdfFile file;
    switch (file.ReadDocument(native.c_str())) {
        case pdf::ReadResult::Ok: break;
        case pdf::ReadResult::NeedsPassword:
            // Only the password this document was started with is tried; the user is not asked for
            // one.
            if (!doc || !file.CheckPassword(doc->Password().c_str())) return false;
            break;
        default: return false;
    }
    file.DisableSecurity();
    return file.WriteDocument(native.c_str());
}

// Writes an unprotected copy under a fixed name, then hands it to the mail program through MAPI.
// Each step that fails says so and ends here, so the mail call is made only with a finished copy.
void CDocViewerView::OnEmail() {
    const CDocViewerDoc* doc = Document();
    if (!doc || !(doc->Start().accessLevel & kAccessEmail)) {
        AfxMessageBox(kNoEmailRights);
        return;
    }
    // The unprotected copy is the user's alone: its folder 0700 and the file 0600 from the
    // first byte. It stays, since the mail program reads it after the hand-over.
    char appData[MAX_PATH] = {};
    GetEnvironmentVariable("APPDATA", appData, sizeof appData);
    const CString copy = CString(appData) + "\\" + kEmailCopyName;
    const std::string native = win::toNativePath(copy.str());
    bool ready = false;
    if (!native.empty() && m_viewer) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(native).parent_path();
        std::filesystem::create_directories(folder, ec);
        // With 077 a file created as 0666 comes out as 0600. The mask belongs to the whole
        // process, so the old one is put back directly after the writing, whether that worked or
        // not.
        const mode_t previous = umask(077);
        // The control takes the native path as Windows-1252 text, while RemovePdfSecurity() takes
        // the program's form and converts it itself.
        ready = m_viewer->SaveDocument(0, win::utf8ToCp1252(native).c_str(), 3) == 0 && RemovePdfSecurity(copy);
        umask(previous);
        // The mask acts only on files being created, so the mode is also set outright; a copy
        // whose mode cannot be set is not mailed.
        if (ready) ready = chmod(native.c_str(), 0600) == 0;
    }
    if (!ready) {
        AfxMessageBox("Problem saving document ready to email");
        return;
    }

    HMODULE mapi = LoadLibrary(m_mapiLibrary);
    if (!mapi) {
        AfxMessageBox("Couldn't load Mapi32.dll");
        return;
    }
    // The function is looked up at run time, so both the library and the function can be missing.
    // From here on every way out has to free the library.
    auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(mapi, "MAPISendMail"));
    if (!sendMail) {
        AfxMessageBox("Couldn't load MAPISendMail");
        FreeLibrary(mapi);
        return;
    }
    // The MAPI structures below hold bare pointers into these texts, so the strings must stay
    // alive and unchanged until sendMail() has returned.
    CString subject = "Settlement Document", text = "", name = " ", address = "", attachment = copy,
            fileName = "SettlementDocument.pdf";
    MapiRecipDesc recipient{0, MAPI_TO, const_cast<LPSTR>(name.GetString()), const_cast<LPSTR>(address.GetString()), 0,
                            nullptr};
    // The -1 is MAPI's way of saying that the attachment has no position within the text.
    MapiFileDesc file{0, 0, static_cast<ULONG>(-1), const_cast<LPSTR>(attachment.GetString()),
                      const_cast<LPSTR>(fileName.GetString()), nullptr};
    MapiMessage message{0, const_cast<LPSTR>(subject.GetString()), const_cast<LPSTR>(text.GetString()), nullptr, nullptr,
                        nullptr, 0, nullptr, 1, &recipient, 1, &file};
    ULONG result = MAPI_E_FAILURE;
    // An exception from the mail call is turned into an ordinary failure, so that the library is
    // still freed and the user still gets a message.
    try {
        result = sendMail(0, reinterpret_cast<ULONG_PTR>(GetSafeHwnd()), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    } catch (...) {
        result = MAPI_E_FAILURE;
    }
    FreeLibrary(mapi);
    // The user leaving the mail program's window is no failure; a mail never handed over is,
    // and the mail layer says why (no mail program, one that did not start).
    if (result != SUCCESS_SUCCESS && result != MAPI_USER_ABORT) {
        // This `text` hides the message body of the same name, which is no longer needed once the
        // mail call has returned.
        CString text = "Failed to send email";
        const std::string why = mail::lastFailure();
        if (!why.empty()) text += CString("\n\n") + why.c_str();
        AfxMessageBox(text);
    }
}

// ---- About box ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

// Fills three lines from the program's version. With 3.1.4 and revision 27, the first reads
// "Version 3.1.4" and the second "Build Number 27", so the build line carries the fourth part and
// not the third.
BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const win::Version v = win::programVersion();
    CString version, build, date;
    version.Format("docviewer, Version %u.%u.%u", v.major, v.minor, v.build);
    CString revision;
    revision.Format("%u", v.revision);
    build.Format("Build Number %s", revision.GetString());
    date.Format("Built %s %s", win::buildDate(), win::buildTime());
    SetDlgItemText(1001, version);
    SetDlgItemText(1002, build);
    SetDlgItemText(1003, date);
    return TRUE;
}

}  // namespace docviewer
