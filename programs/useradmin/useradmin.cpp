// The administration program's application, document, frame and form: see useradmin.h.
#include "programs/useradmin/useradmin.h"

#include "core/company_database.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xtp/customize.h"
#include "platform/xtp/docking.h"
#include "programs/useradmin/password.h"
#include "programs/useradmin/setup_dialog.h"
#include "settings/ui/select_settlement_database.h"

#include <QImage>

#include <vector>

namespace useradmin {

// Runs the administration program's window around one document that stands for the office
// database. Creating the document reads the registry, connects to the CodeBase server and lets the
// user pick a company where a list exists; the data folder must be settled in that order before
// tables are opened. The frame then builds its bars, and the form asks for the password on its
// first update and closes the frame if that fails. The form's two buttons hand the document's data
// to the user list and the setup screen.
const char* const kNoRegistryForData = "Unable to open Registry.\nDatabase Directory defaulting to \\database\\data";
const char* const kNoRegistryForServer = "Unable to open Registry.\nServer address defaulting to LOCALHOST";
const char* const kServerNotFound =
    "CodeBase Server cannot be located - Error Code %d.\nPlease Check that you have started it.";

namespace {

// Holds while the company list is being opened; ChooseCompany takes the limit off again once the
// list is open.
constexpr long kListOpenTimeoutSeconds = 15;
constexpr char kCommandBarsProfile[] = "CommandBars";

// Reads one text value and tells through found whether it was there. A value too long for the
// buffer makes the query fail, so it counts as not found and is not cut short.
CString RegistryText(HKEY key, const char* name, bool& found) {
    char buffer[261] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    found = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS;
    if (!found) return CString();
    // The registry does not promise a closing zero. size is the number of bytes read, so a value
    // of 2 characters stored with its zero gives 3 and the zero goes to buffer[3]; the limit keeps
    // the index inside the buffer, at 260 at most.
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return CString(buffer);
}

}  // namespace

// ---- document ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CUserAdminDoc, CDocument)

CUserAdminDoc::CUserAdminDoc() {
    // The engine comes first because the later steps work on it. ReadRegistry supplies the folder
    // and address that Connect uses, and the company list is read through the connection, so it is
    // tried only when there is one.
    code4init(&m_engine);
    ReadRegistry();
    Connect();
    if (m_connected) ChooseCompany();
}

CUserAdminDoc::~CUserAdminDoc() {
    // impl is empty when the engine was not set up, and then there is nothing to undo. Otherwise
    // code4initUndo closes what is still open and ends the connection.
    if (m_engine.impl) code4initUndo(&m_engine);
}

// Reads the drive and the server address in two separate openings of the key, each with its own
// message. When the key does not open, the members keep the values they had.
void CUserAdminDoc::ReadRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        AfxMessageBox(kNoRegistryForData);
    } else {
        bool found = false;
        m_networkDrive = RegistryText(key, "NetworkDrive", found);
        RegCloseKey(key);
    }
    // Built after either outcome above: a drive of "F:\office" gives the folder "F:\office\data".
    // ChooseCompany may replace both later.
    m_dataFolder = m_networkDrive + "\\data";
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        AfxMessageBox(kNoRegistryForServer);
        return;
    }
    bool found = false;
    CString address = RegistryText(key, "ServerAddress", found);
    RegCloseKey(key);
    // A missing value leaves the address as it was instead of emptying it.
    if (found) m_serverAddress = address;
}

// Connects to the server and sets m_connected as its last step, so the early returns leave that
// flag untouched and the constructor does not go on to the company list.
void CUserAdminDoc::Connect() {
    if (!m_engine.impl) return;
    // The general rule of this engine is to wait until a lock is free. The user list lowers the
    // count for its commands through LockAttempts, which puts this value back afterwards.
    m_engine.lockAttempts = WAIT4EVER;
    code4dataFolderSet(&m_engine, m_dataFolder);
    // Turns off the engine's own error messages for the attempt, so that a failure shows just the
    // one message below.
    m_engine.errOff = 1;
    const int rc = code4connect(&m_engine, m_serverAddress, "23165", "PUBLIC", "", nullptr);
    m_engine.errOff = 0;
    if (rc < 0) {
        // Clears the failed connection's error, which would otherwise make later engine calls
        // return at once.
        error4set(&m_engine, 0);
        CString text;
        text.Format(kServerNotFound, rc);
        AfxMessageBox(text);
        return;
    }
    m_connected = true;
}

// Lets the user pick one of the companies in the list table and takes over that company's folders.
// With no list, a cancelled dialog or an unreadable record, the folders from the registry stay in
// force.
void CUserAdminDoc::ChooseCompany() {
    CODE4* c4 = &m_engine;
    c4->errOff = 1;
    code4timeoutSet(c4, kListOpenTimeoutSeconds);
    DATA4* list = d4open(c4, kCompanyListTable);
    int code = c4->errorCode;
    // With errOpen set, a code that is not negative does not count as a failure here; whether the
    // table really opened is then decided by the list pointer.
    if (c4->errOpen && code >= 0) code = 0;
    if (code != 0 || !list) {
        // Most offices have no list; the time-out then stays as it is.
        if (list) d4close(list);
        error4set(c4, 0);
        c4->errOff = 0;
        return;
    }
    // The list is open, so the short limit has done its work and later calls may again take as
    // long as they need.
    code4timeoutSet(c4, -1);
    std::vector<CString> names;
    // Collects the names in the order of the walk. No tag is selected, so this is record order,
    // and the choice further down depends on it.
    for (int rc = d4top(list); rc == 0 && !d4eof(list); rc = d4skip(list, 1))
        names.push_back(FieldTextTrimmed(list, "COMPNAME"));
    error4set(c4, 0);
    c4->errOff = 0;
    // The main program's company dialog, with this program's own texts.
    CSelectSettlementDatabase choice;
    choice.m_companies = names;
    choice.m_caption = "Select Settlement Database";
    choice.m_prompt = "Please select the Settlements Database to connect to";
    // Cancel is turned into -1, the same as no selection, so one test below covers both.
    const int selected = choice.DoModal() == IDOK ? choice.m_selected : -1;
    if (selected >= 0) {
        // The dialog counts from 0 and the table from 1: the third name gives selected = 2 and so
        // record 3. Leaving out or sorting names above would break this link.
        if (GoRecordChecked(list, selected + 1) == 0) {
            m_dataFolder = FieldTextTrimmed(list, "DATADIR");
            m_networkDrive = FieldTextTrimmed(list, "NETDIR");
            // The company's own folder before any of its tables opens.
            code4dataFolderSet(c4, m_dataFolder);
        }
        // Closed only after both folders have been copied out of the record.
        d4close(list);
    } else {
        d4close(list);
        error4set(c4, 0);
    }
}

// ---- the "Standard" toolbar ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CStandardBar, CXTPToolBar)

BEGIN_MESSAGE_MAP(CStandardBar, CXTPToolBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
// The bar's height is the button size plus a margin of 2 on both sides, 24 + 4 = 28. ControlRects
// and OnPaint share these sizes, so the painted buttons and the places that react to the mouse
// agree.
constexpr int kBarHeight = 28, kButtonSize = 24, kGroupGap = 8, kCaptionWidth = 76, kGripper = 8;
}  // namespace

bool CStandardBar::IsVertical() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }

// The bar takes the full length of its parent's client area and a fixed thickness, across the
// window or down its side. Without a parent the length is 0.
CSize CStandardBar::CalcFixedLayout(BOOL, BOOL) {
    CRect client(0, 0, 0, 0);
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    return IsVertical() ? CSize(kBarHeight, client.Height()) : CSize(client.Width(), kBarHeight);
}

// Along the bar after its gripper; standing at a side, a caption button is a square like the
// others, marked "...".
std::vector<CRect> CStandardBar::ControlRects() const {
    // One rectangle per control, in control order, so HitTest and OnPaint can use the same index
    // for both. In a horizontal bar the first button spans 8 to 32 and the seventh ends at 176;
    // Customize opens a group, so it starts at 184 and with its caption ends at 260.
    std::vector<CRect> rects;
    const bool vertical = IsVertical();
    int along = kGripper;
    CXTPControls* controls = GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* c = controls->GetAt(i);
        if (c->GetBeginGroup()) along += kGroupGap;
        const int length = c->GetStyle() == xtpButtonCaption && !vertical ? kCaptionWidth : kButtonSize;
        rects.push_back(vertical ? CRect(2, along, 2 + kButtonSize, along + length)
                                 : CRect(along, 2, along + length, 2 + kButtonSize));
        along += length;
    }
    return rects;
}

// Returns null for the gripper, the group gaps and the empty rest of the bar. The frame uses that
// answer to decide where a drag may start.
CXTPControl* CStandardBar::HitTest(CPoint point) const {
    const std::vector<CRect> rects = ControlRects();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].PtInRect(point)) return GetControls()->GetAt(static_cast<int>(i));
    return nullptr;
}

void CStandardBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool vertical = IsVertical();
    dc.GradientFillRect(&client, RGB(246, 248, 251), RGB(226, 231, 238), !vertical);
    // The line that faces the view.
    const DWORD edge = xtp::barEdge(this);
    if (edge == CBRS_ALIGN_TOP) dc.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, RGB(185, 193, 204));
    if (edge == CBRS_ALIGN_BOTTOM) dc.FillSolidRect(client.left, client.top, client.Width(), 1, RGB(185, 193, 204));
    if (edge == CBRS_ALIGN_LEFT) dc.FillSolidRect(client.right - 1, client.top, 1, client.Height(), RGB(185, 193, 204));
    if (edge == CBRS_ALIGN_RIGHT) dc.FillSolidRect(client.left, client.top, 1, client.Height(), RGB(185, 193, 204));
    // The gripper the bar is moved by: a row of dots across its start.
    for (int k = 0; k < 5; ++k) {
        // The five dots start at 7, 10, 13, 16 and 19 and are 2 wide, so they cover 7 to 21 and
        // leave 7 free on both sides of the 28.
        const int across = 7 + k * 3;
        if (vertical) dc.FillSolidRect(across, 3, 2, 2, RGB(140, 150, 165));
        else dc.FillSolidRect(3, across, 2, 2, RGB(140, 150, 165));
    }
    CXTPImageManager* images = GetCommandBars() ? GetCommandBars()->GetImageManager() : nullptr;
    const std::vector<CRect> rects = ControlRects();
    dc.SetBkMode(TRANSPARENT);
    if (CFont* font = GetParent() ? GetParent()->GetFont() : nullptr) dc.SelectObject(font);
    for (size_t i = 0; i < rects.size(); ++i) {
        CXTPControl* c = GetControls()->GetAt(static_cast<int>(i));
        const CRect& r = rects[i];
        // The separator is drawn in the middle of the gap that ControlRects left before the group:
        // for a button at 184 it stands at 180.
        if (c->GetBeginGroup()) {
            if (vertical) dc.FillSolidRect(r.left + 2, r.top - kGroupGap / 2, r.Width() - 4, 1, RGB(170, 178, 190));
            else dc.FillSolidRect(r.left - kGroupGap / 2, r.top + 2, 1, r.Height() - 4, RGB(170, 178, 190));
        }
        if (c->GetStyle() == xtpButtonCaption) {
            CRect text = r;
            dc.SetTextColor(c->GetEnabled() ? RGB(30, 40, 55) : RGB(150, 155, 165));
            dc.DrawText(vertical ? CString("...") : xtp::stripAccelerator(c->GetCaption()), &text,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            // A caption button has no picture, so the icon part below is passed over.
            continue;
        }
        QImage image = images ? images->GetImage(static_cast<UINT>(c->GetIconId()), 16) : QImage();
        // A control without a picture stays blank but keeps its place and still reacts to a click.
        if (image.isNull()) continue;
        if (!c->GetEnabled()) image = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        if (HBITMAP bitmap = mfc::ui::createBitmapFromImage(image)) {
            // The offset of 4 centres the 16-pixel picture in the 24-pixel button. The bitmap is
            // made anew for each painting and must be deleted afterwards, or the program would
            // lose a GDI handle per icon each time.
            dc.DrawState(CPoint(r.left + 4, r.top + 4), CSize(16, 16), bitmap, 0);
            ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
        }
    }
}

// Runs the command when the button is released over an enabled control; a release elsewhere on the
// bar does nothing.
void CStandardBar::OnLButtonUp(UINT, CPoint point) {
    if (CXTPControl* c = HitTest(point); c && c->GetEnabled()) c->Execute();
}

// ---- frame ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CUserAdminFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CUserAdminFrame, CXTPFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnCustomize)
    ON_COMMAND(ID_VIEW_STATUS_BAR_TOGGLE, OnViewStatusBar)
    ON_COMMAND(ID_VIEW_STANDARD_BAR, OnViewStandardBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR_TOGGLE, OnUpdateViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD_BAR, OnUpdateViewStandardBar)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateNoFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateNoFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateNoFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateNoFile)
END_MESSAGE_MAP()

CUserAdminFrame::CUserAdminFrame() = default;
CUserAdminFrame::~CUserAdminFrame() = default;

// Builds the status bar, then the command bars with the toolbar, and restores the saved layout
// last. Returning -1 at any step makes Windows give up creating the frame.
int CUserAdminFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return -1;
    if (!InitCommandBars()) return -1;
    CXTPCommandBars* bars = GetCommandBars();
    // The runtime class makes the command bars create a CStandardBar, which is what the
    // static_cast further down relies on.
    m_standardBar = DYNAMIC_DOWNCAST(CXTPToolBar, bars->Add("Standard", xtpBarTop, RUNTIME_CLASS(CStandardBar)));
    if (!m_standardBar) return -1;
    static const UINT kButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY,
                                    ID_EDIT_PASTE, ID_APP_ABOUT};
    CXTPControls* controls = m_standardBar->GetControls();
    for (UINT id : kButtons) controls->Add(xtpControlButton, static_cast<int>(id));
    // The pictures are matched to the commands by position, so kButtons must keep the order of the
    // pictures in the strip, and 7 must stay equal to its length.
    bars->GetImageManager()->SetIcons(IDR_STANDARD_BAR, kButtons, 7, CSize(16, 16));
    CXTPControl* customize = controls->Add(xtpControlButton, ID_VIEW_CUSTOMIZE);
    // BeginGroup and the caption style are what ControlRects and OnPaint look at to leave the gap
    // and to draw text instead of an icon.
    customize->SetBeginGroup(TRUE);
    customize->SetStyle(xtpButtonCaption);
    m_standardBar->SetBarID(IDR_STANDARD_BAR);
    // Both bars move to another edge by a drag; the toolbar from any part that is not a
    // button, the status bar (whose panes lie across it) to the top or the bottom.
    CStandardBar* standard = static_cast<CStandardBar*>(m_standardBar);
    // The drag test refuses points that lie on a button, so that pressing a button does not start
    // to move the bar.
    xtp::enableDocking(m_standardBar, CBRS_ALIGN_ANY, [standard](CPoint p) { return !standard->HitTest(p); });
    xtp::enableDocking(&m_wndStatusBar, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // Comes last because the saved layout can only be applied to bars that already exist.
    LoadCommandBars(kCommandBarsProfile);
    return 0;
}

void CUserAdminFrame::OnClose() {
    // The layout is saved before the base class, which goes on to destroy the window and its bars.
    // The name is the same one that OnCreate loads from.
    SaveCommandBars(kCommandBarsProfile);
    CXTPFrameWnd::OnClose();
}

void CUserAdminFrame::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

void CUserAdminFrame::ShowCustomizeSheet() {
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars) return;
    CXTPCustomizeSheet sheet(bars);
    CXTPCustomizeOptionsPage options(&sheet);
    sheet.AddPage(&options);
    // The page for commands is filled only when the sheet has one; the options page is shown
    // either way.
    if (CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage()) {
        commands->AddCategories(IDR_MAINFRAME);
        commands->InsertAllCommandsCategory("All Commands");
        commands->InsertBuiltInMenus(IDR_MAINFRAME, "Built-in Menus");
    }
    sheet.DoModal();
}

void CUserAdminFrame::OnCustomize() { ShowCustomizeSheet(); }

void CUserAdminFrame::OnViewStatusBar() {
    // Switches between shown and hidden; RecalcLayout then gives the freed space to the view or
    // takes it back.
    m_wndStatusBar.ShowWindow(m_wndStatusBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

void CUserAdminFrame::OnViewStandardBar() {
    // The pointer is set in OnCreate and stays empty if the toolbar could not be made; the menu's
    // update handler below makes the same test.
    if (!m_standardBar) return;
    m_standardBar->ShowWindow(m_standardBar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

void CUserAdminFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStatusBar.IsWindowVisible()); }

void CUserAdminFrame::OnUpdateViewStandardBar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_standardBar && m_standardBar->IsWindowVisible());
}

// The document is the office itself: there is no file to make, open or save.
void CUserAdminFrame::OnUpdateNoFile(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- form ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CUserAdminView, CFormView)

BEGIN_MESSAGE_MAP(CUserAdminView, CFormView)
    ON_BN_CLICKED(IDC_EDIT_USERS, OnEditUsers)
    ON_BN_CLICKED(IDC_EDIT_SETUP, OnEditSetup)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CUserAdminView::CUserAdminView() : CFormView((RegisterResources(), IDD_USERADMIN_FORM)) {}

// Null when the view has no document or one of another class; the callers test for it before they
// use the data.
CUserAdminDoc* CUserAdminView::Document() const { return dynamic_cast<CUserAdminDoc*>(GetDocument()); }

// Fits the frame to the form, puts the pictures on the two buttons and asks for the password. MFC
// can send the initial update more than once, so m_started keeps this to a single run.
void CUserAdminView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    if (m_started) return;
    m_started = true;

    // The frame fits the form.
    if (CFrameWnd* frame = GetParentFrame()) {
        // The form's size is given in dialog units; MapDialogRect turns it into pixels for the
        // font in use.
        CRect form(0, 0, 230, 110);
        MapDialogRect(m_hWnd, &form);
        CRect frameRect, client;
        frame->GetWindowRect(&frameRect);
        GetClientRect(&client);
        // Frame size less client size is what borders, menu and bars take up. A frame 500 wide
        // with a client of 480 and a form of 400 becomes 500 - 480 + 400 = 420 wide.
        frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() - client.Width() + form.Width(),
                            frameRect.Height() - client.Height() + form.Height(), SWP_NOMOVE | SWP_NOZORDER);
        // The window system places nothing here: the frame, and the dialogs centred over
        // it, stand in the middle of the screen.
        frame->CenterWindow();
    }
    // The picture is a member because the button does not take over the bitmap and needs it for as
    // long as it is shown. If either step fails, the button simply has no picture.
    if (m_usersButton.SubclassDlgItem(IDC_EDIT_USERS, this) && m_usersPicture.LoadBitmap(IDB_USERS_PICTURE))
        m_usersButton.SetBitmap(m_usersPicture);
    if (m_setupButton.SubclassDlgItem(IDC_EDIT_SETUP, this) && m_setupPicture.LoadBitmap(IDB_SETUP_PICTURE))
        m_setupButton.SetBitmap(m_setupPicture);

    CUserAdminDoc* doc = Document();
    // A missing document counts as a failed gate, so the form does not stay open without data
    // behind it.
    m_gatePassed = doc && RunPasswordGate(doc->Data());
    if (!m_gatePassed) {
        // Posted and not sent: the frame is still being set up at this point, and the message
        // waits until that work has returned to the message loop.
        if (CFrameWnd* main = GetParentFrame()) main->PostMessage(WM_CLOSE);
    }
}

void CUserAdminView::OnEditUsers() {
    if (CUserAdminDoc* doc = Document()) RunUserList(doc->Data(), this);
}

void CUserAdminView::OnEditSetup() {
    if (CUserAdminDoc* doc = Document()) RunSetupScreen(doc->Data(), this);
}

// The point arrives in screen coordinates, which TrackPopupMenu also expects, so it is passed on
// unchanged. The frame is the owner where there is one, so the chosen command starts its route
// there.
void CUserAdminView::OnContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_EDIT_POPUP)) return;
    // A menu resource loads as a bar, and only its first submenu can be shown as a popup. The
    // popup belongs to the loaded menu and goes with it in DestroyMenu.
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CWnd* owner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner);
    }
    menu.DestroyMenu();
}

// ---- application ---------------------------------------------------------------------------

CUserAdminApp::CUserAdminApp() : CWinApp("useradmin") {}

// Registers the resources before the template names them, then opens the one document. OnFileNew
// creates document, frame and view, so the connection, the company choice and the password gate
// have run by the time it returns.
BOOL CUserAdminApp::InitInstance() {
    RegisterResources();
    SetRegistryKey(kProfileKey);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CUserAdminDoc), RUNTIME_CLASS(CUserAdminFrame),
                                          RUNTIME_CLASS(CUserAdminView)));
    OnFileNew();
    // No main window means that the document or its frame could not be created; FALSE ends the
    // program before the message loop starts.
    if (!m_pMainWnd) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

// Finds the document through the main window, and gives null while there is no frame or it shows
// no document of this class.
CUserAdminDoc* CUserAdminApp::Document() const {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return frame ? dynamic_cast<CUserAdminDoc*>(frame->GetActiveDocument()) : nullptr;
}

// The resources are registered ahead of IDD in the comma expression, so the template is known when
// CDialog receives its number.
CAboutDlg::CAboutDlg() : CDialog((RegisterResources(), IDD)) {}

}  // namespace useradmin
