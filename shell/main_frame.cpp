// The main frame: creation of the status bar, ribbon, theme and panes, the command routing
// through the command table, the private messages and the layout kept between runs.
#include "shell/main_frame.h"
#include "shell/summary_seam.h"

#include "platform/xtp/customize.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/file_choice.h"
#include "shell/frame_commands.h"
#include "shell/ribbon_layout.h"
#include "shell/session_context.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"

#include <vector>

namespace {

// Builds the program's main window and routes its commands to the session. OnCreate sets the theme
// and status bar, has BuildRibbon lay out the ribbon from the layout tables, then loads the saved
// command-bar profile over it; OnCreateClient makes the nested splitters and their views. OnCmdMsg
// looks a command up in the command table and, when it has a handler and there is a session,
// either sets its enabled and checked state by its rule or runs it through RunTableCommand, which
// wraps frame and session in a FrameCommandContext. The private messages join at RunTableCommand
// and skip the rule.
constexpr char kFrameClassName[] = "XTPMainFrame";
constexpr char kProgramKey[] = "Software\\Ferrowin\\Norva +Plus for Windows";
// Lies below kProgramKey, so it can exist only where that key does; OnCreate opens the one before
// deleting the other.
constexpr char kWorkspaceKey[] = "Software\\Ferrowin\\Norva +Plus for Windows\\Workspace";

// The context of a command run from the frame: core for the session's services, the
// frame and the main view for the windows.
class FrameCommandContext : public shell::SessionCommandContext {
public:
    // The frame is kept by reference, so a context must not outlive it; RunTableCommand makes one
    // on the stack for a single command.
    FrameCommandContext(CMainFrame& frame, CSettlementDoc& doc, unsigned id)
        : SessionCommandContext(doc, id, frame.GetSafeHwnd()), m_frame(frame) {}

    // Only marks the windows for painting: without RDW_UPDATENOW the drawing waits for their next
    // WM_PAINT.
    void RedrawFrame() override { m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); }
    bool ChooseOpenFile(const shell::OpenFileRequest& request, CString& path) override {
        return ChooseFileToOpen(&m_frame, request, path);
    }
    // SendMessage returns after the view has handled the message, so the handler can count on its
    // effect. With no view, or one whose window is gone, nothing is sent.
    void SendMainView(unsigned message) override {
        if (CSettlementView* view = GetMainView(); view && view->m_hWnd) view->SendMessage(message);
    }
    void RunCustomizeSheet() override { m_frame.ShowCustomizeSheet(); }

private:
    CMainFrame& m_frame;
};

// Large and Popup share the caption-below look. BuildRibbon adds check boxes without asking for a
// style, so their case only completes the switch.
XTPButtonStyle StyleOf(shell::ControlKind kind) {
    switch (kind) {
    case shell::ControlKind::Small: return xtpButtonIconAndCaption;
    case shell::ControlKind::Large:
    case shell::ControlKind::Popup: return xtpButtonIconAndCaptionBelow;
    case shell::ControlKind::CheckBox: break;
    }
    return xtpButtonAutomatic;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CXTPFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP_SETTLEMENT_BOOK, OnSettlementBook)
    ON_MESSAGE(WM_APP_DIARY, OnDiary)
    ON_MESSAGE(WM_APP_DAILY_AGENDA, OnDailyAgenda)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
    // Keeps its trailing backslash because the skin and theme file names are appended directly.
    m_stylesFolder = shell::ProgramFolderOf(shell::ProgramModuleFileName()) + "\\Styles\\";
    // The skin cannot change this program's look; a skin that does not load is no error.
    XTPSkinManager()->SetApplyOptions(7);
    (void)XTPSkinManager()->LoadSkin(m_stylesFolder + "Office2010.cjstyles", "NormalSilver.ini");
}

CMainFrame::~CMainFrame() = default;

// The active document is asked first; if it is not a session document, the main view's session is
// used. Callers must expect nullptr when neither gives one.
CSettlementDoc* CMainFrame::Session() const {
    CSessionDocument* doc = SessionDocumentOf(const_cast<CMainFrame*>(this)->GetActiveDocument());
    if (!doc) {
        if (CSettlementView* view = GetMainView()) return view->GetSession();
        return nullptr;
    }
    return &doc->Session();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CXTPFrameWnd::PreCreateWindow(cs)) return FALSE;
    WNDCLASS wc{};
    // The class must exist before a window is created with it, and a second registration of the
    // same name would fail, so it is looked up first.
    if (!GetClassInfo(nullptr, kFrameClassName, &wc)) {
        wc.style = CS_DBLCLKS;
        // MFC puts its own window procedure in place while the window is created; messages the
        // frame leaves unhandled end up here.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
        wc.lpszClassName = kFrameClassName;
        RegisterClass(&wc);
    }
    cs.lpszClass = kFrameClassName;
    // Has to follow the base call, because MFC's frame switches the sunken client edge on there.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

// The base call already creates the client area through OnCreateClient, so the views exist before
// the status bar and ribbon do. Returning -1 at any step makes the creation of the window fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

    if (!XTPPaintManagerExists()) CXTPPaintManager::SetTheme(xtpThemeOffice2000);
    CXTPPaintManager::SetTheme(xtpThemeRibbon);

    // The leading separator is the pane MFC uses for message text. SetIndicators below is given
    // the count as a plain 4, which must change with this array.
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_BOTTOM,
                               AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return -1;

    if (!InitCommandBars()) return -1;
    CXTPCommandBars* bars = GetCommandBars();
    if (!BuildRibbon()) return -1;

    CXTPToolTipContext* tips = bars->GetToolTipContext();
    tips->SetStyle(xtpToolTipOffice2007);
    tips->ShowTitleAndDescription(TRUE, 0);
    tips->ShowImage(TRUE);
    tips->SetMargin(CRect(2, 2, 2, 2));
    tips->SetMaxTipWidth(180);
    tips->SetFont(bars->GetPaintManager()->GetIconFont());
    tips->SetDelayTime(TTDT_INITIAL, 900);

    bars->GetPaintManager()->m_bAutoResizeIcons = TRUE;
    bars->GetCommandBarsOptions()->bToolBarAccelTips = TRUE;
    bars->GetShortcutManager()->SetAccelerators(IDR_MAINFRAME);

    // Comes after BuildRibbon so that the saved layout is applied to bars that exist; OnClose
    // saves under the same profile name.
    LoadCommandBars(kCommandBarsProfile);
    ApplyRibbonTheme();

    // The class library's own workspace state never survives from one run to the next.
    HKEY key = nullptr;
    // The open only tests that the program's key exists for this user. SHDeleteKey removes the
    // subkeys too, and its result is ignored, so a missing workspace key does not stop the start.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        SHDeleteKey(HKEY_CURRENT_USER, kWorkspaceKey);
        RegCloseKey(key);
    }
    return 0;
}

// Walks tabs, groups and controls in table order. FALSE makes OnCreate fail, and with it the whole
// frame.
BOOL CMainFrame::BuildRibbon() {
    CXTPCommandBars* bars = GetCommandBars();
    CXTPImageManager* images = bars->GetImageManager();
    {
        // Pictures are matched to commands by position, so the table must keep the bitmap's order.
        // The two calls return views of the same static array, which lets their iterators form one
        // range.
        std::vector<UINT> ids(shell::ToolbarIconCommands().begin(), shell::ToolbarIconCommands().end());
        images->SetIcons(IDR_TOOLBAR_ICONS, ids.data(), static_cast<int>(ids.size()), CSize(16, 16));
    }

    CMenu menu;
    menu.LoadMenu(IDR_MAINFRAME);
    // Takes the classic menu bar off the frame; the menu loaded above serves only to fill the
    // application button.
    SetMenu(nullptr);

    m_pRibbonBar = DYNAMIC_DOWNCAST(CXTPRibbonBar, bars->Add("The Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
    if (!m_pRibbonBar) {
        menu.DestroyMenu();
        return FALSE;
    }

    if (CXTPControlPopup* app = m_pRibbonBar->AddSystemButton()) {
        if (CMenu* file = menu.GetSubMenu(0)) app->SetCommandBar(file);
        if (CXTPPopupBar* drop = app->GetCommandBar()) drop->SetIconSize(CSize(32, 32));
        app->SetCaption("&Close");
        const UINT icon[] = {IDB_APP_BUTTON};
        images->SetIcons(IDB_APP_BUTTON, icon, 1, CSize(16, 16));
        app->SetIconId(IDB_APP_BUTTON);
    }

    for (const shell::RibbonTab& tabLayout : shell::RibbonTabs()) {
        CXTPRibbonTab* tab = m_pRibbonBar->AddTab(static_cast<int>(tabLayout.id));
        if (!tab) return FALSE;
        for (const shell::RibbonGroup& groupLayout : tabLayout.groups) {
            CXTPRibbonGroup* group = tab->AddGroup(static_cast<int>(groupLayout.id));
            std::vector<UINT> strip;
            for (const shell::RibbonControl& c : groupLayout.controls) {
                const int id = static_cast<int>(c.id);
                // A check box has no picture and must stay out of the strip, or later pictures
                // would shift by one. The View Trust group has five controls but passes four ids,
                // leaving out ID_LOCK_TRUST.
                if (c.kind == shell::ControlKind::CheckBox) {
                    group->Add(xtpControlCheckBox, id);
                    continue;
                }
                if (c.kind == shell::ControlKind::Popup) {
                    // A popup's id is also the resource id of its menu. If that menu does not
                    // load, the button is still added, with nothing to open.
                    CXTPControl* control = group->Add(xtpControlButtonPopup, id);
                    control->SetStyle(StyleOf(c.kind));
                    CMenu popup;
                    if (popup.LoadMenu(c.id)) {
                        if (CMenu* items = popup.GetSubMenu(0)) static_cast<CXTPControlPopup*>(control)->SetCommandBar(items);
                        popup.DestroyMenu();
                    }
                } else {
                    group->Add(xtpControlButton, id)->SetStyle(StyleOf(c.kind));
                }
                strip.push_back(c.id);
            }
            // The group's id doubles as the resource id of its bitmap, whose pictures follow the
            // order of the strip.
            images->SetIcons(groupLayout.id, strip.data(), static_cast<int>(strip.size()),
                             CSize(groupLayout.iconSize, groupLayout.iconSize));
        }
    }

    CXTPControls* quick = m_pRibbonBar->GetQuickAccessControls();
    for (unsigned id : shell::QuickAccessCommands()) quick->Add(xtpControlButton, static_cast<int>(id))->SetFlags(9);

    m_pRibbonBar->SetCloseable(FALSE);
    m_pRibbonBar->EnableFrameTheme();
    menu.DestroyMenu();
    return TRUE;
}

void CMainFrame::ApplyRibbonTheme() {
    CXTPCommandBars* bars = GetCommandBars();
    bars->SetTheme(xtpThemeRibbon);
    // A theme library that does not load is tolerated and leaves the ribbon theme's own look. The
    // module is not freed here, because the paint manager is given its handle for the images.
    if (HMODULE theme = LoadLibrary(m_stylesFolder + "Office2010.dll"))
        bars->GetPaintManager()->SetImageHandle(theme, "OFFICE2010SILVER.INI");
    if (m_pRibbonBar) {
        if (CXTPControlPopup* app = m_pRibbonBar->GetSystemButton()) app->SetStyle(xtpButtonCaption);
    }
    bars->GetImageManager()->RefreshAll();
    bars->RedrawCommandBars();
    // The RedrawWindow call below lacks RDW_FRAME and so leaves out the title bar and borders;
    // this message repaints them.
    SendMessage(WM_NCPAINT);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    // A zero size is enough here, since the last column takes the width the left one leaves.
    if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CSettlementView), CSize(0, 0), pContext)) return FALSE;
    m_wndSplitter.SetColumnInfo(0, kLeftColumnWidth, 0);
    // The inner splitter stands where a view would; the outer one finds it as its pane only
    // through this child id.
    if (!m_wndSplitterLeft.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 0)))
        return FALSE;
    if (!m_wndSplitterLeft.CreateView(0, 0, RUNTIME_CLASS(CLeftTopView), CSize(0, kCurrentFilePaneHeight), pContext))
        return FALSE;
    if (!m_wndSplitterLeft.CreateView(1, 0, RUNTIME_CLASS(CLeftBottomView), CSize(0, 0), pContext)) return FALSE;
    m_wndSplitter.LockBar(TRUE);
    m_wndSplitterLeft.LockBar(TRUE);
    // Makes GetActiveDocument, and so Session, work from the start. FALSE leaves out the
    // activation notice to the view.
    if (CWnd* main = m_wndSplitter.GetPane(0, 1)) SetActiveView(static_cast<CView*>(main), FALSE);
    return TRUE;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) { CXTPFrameWnd::OnSize(nType, cx, cy); }

// The layout is saved first because the base call may destroy the window and its bars.
void CMainFrame::OnClose() {
    SaveCommandBars(kCommandBarsProfile);
    CXTPFrameWnd::OnClose();
}

// A command without a table entry, handler or session goes on to MFC's usual routing through view,
// document and application.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const shell::CommandEntry* entry = shell::FindCommand(nID);
    CSettlementDoc* doc = entry && entry->handler ? Session() : nullptr;
    if (doc) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (CCmdUI* ui = static_cast<CCmdUI*>(pExtra)) {
                const shell::CommandUiState state = shell::EvaluateRule(entry->rule, shell::RuleInputs::FromSession(*doc));
                ui->Enable(state.enabled);
                if (state.check != shell::CheckState::Leave) ui->SetCheck(state.check == shell::CheckState::Set ? 1 : 0);
            }
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // With pHandlerInfo set, MFC is only asking whether a handler exists, as it does while
            // updating menus; running the command here would start it unasked.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            RunTableCommand(nID, true);
            return TRUE;
        }
    }
    return CXTPFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::RunTableCommand(UINT nID, bool checkRule) {
    // Fetched again because the private messages get here without passing OnCmdMsg's own test.
    CSettlementDoc* doc = Session();
    if (!doc) return;
    FrameCommandContext ctx(*this, *doc, nID);
    // Whatever the dialog or sheet ended with, OK or Cancel, the summary and the recent files
    // show the tables as they are now: this or another workstation may have written them.
    if (shell::RunCommand(ctx, shell::RuleInputs::FromSession(*doc), checkRule)) shell::RereadSummaryAndRecentFiles(*doc);
}

void CMainFrame::RunCommandDirect(UINT nID) { RunTableCommand(nID, false); }

LRESULT CMainFrame::OnSettlementBook(WPARAM, LPARAM) {
    RunCommandDirect(ID_SETTLEMENT_BOOK);
    return 0;
}

LRESULT CMainFrame::OnDiary(WPARAM, LPARAM) {
    RunCommandDirect(ID_DIARY);
    return 0;
}

LRESULT CMainFrame::OnDailyAgenda(WPARAM, LPARAM) {
    RunCommandDirect(ID_DAILY_AGENDA);
    return 0;
}

// MFC sends this in idle time, so the title catches up with the document without each command
// having to set it. The base call must still run to refresh the bars.
LRESULT CMainFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    if (CSessionDocument* doc = SessionDocumentOf(GetActiveDocument())) doc->SyncTitle();
    return CXTPFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

// Sheet and page live on the stack, which works because DoModal returns only once the sheet is
// closed.
void CMainFrame::ShowCustomizeSheet() {
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars) return;
    CXTPCustomizeSheet sheet(bars);
    CXTPCustomizeOptionsPage options(&sheet);
    sheet.AddPage(&options);
    CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
    commands->AddCategories(IDR_MAINFRAME);
    CString name;
    name.LoadString(IDS_ALL_COMMANDS);
    commands->InsertAllCommandsCategory(name);
    name.LoadString(IDS_BUILT_IN_MENUS);
    commands->InsertBuiltInMenus(IDR_MAINFRAME, name);
    name.LoadString(IDS_NEW_MENU);
    commands->InsertNewMenuCategory(name);
    sheet.DoModal();
}
