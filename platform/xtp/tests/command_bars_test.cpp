// Command bars in a frame: a ribbon whose controls follow the frame's update handlers (a
// command nobody handles is greyed), clicks and shortcuts that carry out only enabled
// commands, captions from command strings, the status bar's panes, and the layout kept
// under a profile name.
#include "platform/xtp/frame_wnd.h"

#include "platform/xtp/customize.h"
#include "platform/xtp/docking.h"
#include "platform/xtp/images.h"
#include "platform/xtp/looks.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/ribbon_bar.h"
#include "platform/xtp/status_bar.h"
#include "platform/xtp/tests/ui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <set>
#include <vector>

namespace {

// kOrphan and kQuick have no string below, and kOrphan has no handler either. The last two are
// resource ids for the shortcut table and the menu that SetUp registers.
enum : UINT {
    kTabHome = 9200, kGroupFiles = 9201,
    kRun = 9210, kOrphan = 9211, kLock = 9212, kQuick = 9213, kFees = 9214, kLedgers = 9215,
    kAccelerators = 9220, kMenu = 9221,
};

// The part before the line break is the description and the part after it the caption. A string
// without a break, such as kLedgers, is a caption alone. "&&" stands for a literal ampersand, a
// single "&" for an access key.
const mfc::StringTableRegistrar kStrings{
    {kTabHome, "Settlement Properties Details\n&Home"},
    {kGroupFiles, "Manage Files"},
    {kRun, "Run the report\n&Run"},
    {kLock, "Lock the Trust\nLock Trust"},
    {kFees, "Fees && Duties\n&Fees && Duties"},
    {kLedgers, "Trust && Ledgers"},
};

// A frame with one command for each case: kRun is enabled by a flag, kLock shows a check mark,
// kQuick has a handler but no update rule, and kOrphan has neither. The public flags and counters
// let a test steer the update handlers and see which commands arrived.
class TestFrame : public CXTPFrameWnd {
public:
    bool allowed = false;
    bool locked = false;
    int runs = 0, locks = 0, quick = 0;
    CXTPRibbonBar* ribbon = nullptr;
    CXTPStatusBar status;

protected:
    // Returning -1 from any step makes the window's creation fail, which SetUp then reports
    // through its assertion on Create. The base class goes first, as the bars need a finished
    // frame to attach to.
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        if (CXTPFrameWnd::OnCreate(cs) == -1) return -1;
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!status.Create(this) || !status.SetIndicators(indicators, 4)) return -1;
        if (!InitCommandBars()) return -1;
        ribbon = static_cast<CXTPRibbonBar*>(GetCommandBars()->Add("The Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
        if (!ribbon) return -1;
        CXTPRibbonGroup* group = ribbon->AddTab(kTabHome)->AddGroup(kGroupFiles);
        group->Add(xtpControlButton, kRun)->SetStyle(xtpButtonIconAndCaptionBelow);
        group->Add(xtpControlButton, kOrphan)->SetStyle(xtpButtonIconAndCaption);
        group->Add(xtpControlCheckBox, kLock);
        // kQuick sits only in the quick access list, so the layout and customize tests start from
        // a list of exactly one command.
        ribbon->GetQuickAccessControls()->Add(xtpControlButton, kQuick);
        GetCommandBars()->GetShortcutManager()->SetAccelerators(kAccelerators);
        return 0;
    }
    afx_msg void OnRun() { ++runs; }
    afx_msg void OnUpdateRun(CCmdUI* ui) { ui->Enable(allowed); }
    // The handler changes only the flag; the check mark follows when OnUpdateLock is next asked.
    afx_msg void OnLock() { ++locks; locked = !locked; }
    afx_msg void OnUpdateLock(CCmdUI* ui) { ui->SetCheck(locked); }
    afx_msg void OnQuick() { ++quick; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CXTPFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kRun, OnRun)
    ON_UPDATE_COMMAND_UI(kRun, OnUpdateRun)
    ON_COMMAND(kLock, OnLock)
    ON_UPDATE_COMMAND_UI(kLock, OnUpdateLock)
    ON_COMMAND(kQuick, OnQuick)
END_MESSAGE_MAP()

class CommandBarsTest : public xtp::testing::WindowTest {
protected:
    // The shortcut table and the menu are registered before the frame exists, because the frame's
    // OnCreate already names the table. The idle run at the end asks the update handlers once, so
    // a test starts with kRun greyed (allowed is false) and kLock unchecked.
    void SetUp() override {
        WindowTest::SetUp();
        mfc::ui::registerAccelerators(kAccelerators, {{FVIRTKEY | FCONTROL, 'R', static_cast<WORD>(kRun)}});
        mfc::ui::registerMenu(kMenu, {{"&File", 0, MF_POPUP, {{"&Run it", kRun, 0, {}}, {"", 0, MF_SEPARATOR, {}},
                                                            {"&Lock", kLock, 0, {}}}}});
        app.SetRegistryKey("Test Office");
        frame = new TestFrame;  // frames delete themselves with their window
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500)));
        ASSERT_NE(frame->ribbon, nullptr);
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        ui.RunIdle();
    }
    void TearDown() override {
        // Destroying the window also deletes the frame object, so the application's main window
        // pointer is cleared straight after, before the base class tears down the rest.
        if (frame && ::IsWindow(hwnd())) frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        WindowTest::TearDown();
    }
    HWND hwnd() const { return frame->GetSafeHwnd(); }
    // The same xtpControlError argument finds both the buttons and the check box, so here it does
    // not narrow the search to one control type.
    CXTPControl* control(UINT id) { return frame->GetCommandBars()->FindControl(xtpControlError, id, FALSE, TRUE); }
    // Passes the key straight to the frame's PreTranslateMessage with Ctrl held down just for that
    // call. The result tells whether the frame took the key, not whether a command ran: a greyed
    // command's shortcut is taken as well.
    BOOL ctrlKey(WPARAM key) {
        ui.SetKeyDown(VK_CONTROL, true);
        MSG msg{hwnd(), WM_KEYDOWN, key, 0, 0, {0, 0}};
        const BOOL r = frame->PreTranslateMessage(&msg);
        ui.SetKeyDown(VK_CONTROL, false);
        return r;
    }

    CWinApp app{"XtpTest"};
    TestFrame* frame = nullptr;
};

TEST_F(CommandBarsTest, ControlsFollowTheUpdateHandlers) {
    ASSERT_NE(control(kRun), nullptr);
    EXPECT_FALSE(control(kRun)->GetEnabled());
    EXPECT_FALSE(control(kOrphan)->GetEnabled());  // nobody handles it
    EXPECT_TRUE(control(kQuick)->GetEnabled());     // a handler and no update rule
    frame->allowed = true;
    frame->locked = true;
    // Changing the flags does not touch the controls; they pick up the new state when idle
    // processing asks the update handlers.
    ui.RunIdle();
    EXPECT_TRUE(control(kRun)->GetEnabled());
    EXPECT_TRUE(control(kLock)->GetChecked());
    EXPECT_FALSE(control(kOrphan)->GetEnabled());
}

TEST_F(CommandBarsTest, OnlyEnabledCommandsRunFromClicksAndShortcuts) {
    EXPECT_FALSE(control(kRun)->Execute());
    EXPECT_TRUE(ctrlKey('R'));  // the shortcut is taken, and refused
    ui.RunPostedMessages();
    EXPECT_EQ(frame->runs, 0);

    frame->allowed = true;
    ui.RunIdle();
    EXPECT_TRUE(ctrlKey('R'));
    // Checked before posted messages are run, so the shortcut must have carried out its command by
    // the time PreTranslateMessage returns. The click below is given a run of the message queue
    // first.
    EXPECT_EQ(frame->runs, 1);
    EXPECT_TRUE(control(kRun)->Execute());
    ui.RunPostedMessages();
    EXPECT_EQ(frame->runs, 2);
    EXPECT_FALSE(ctrlKey('Q'));  // not a shortcut: left to the frame

    // The enabling is asked again at the moment of use, not only at idle time.
    frame->allowed = false;
    EXPECT_TRUE(ctrlKey('R'));
    EXPECT_FALSE(control(kRun)->Execute());
    ui.RunPostedMessages();
    EXPECT_EQ(frame->runs, 2);

    // With TRUE the command has run when Execute returns: the counter is checked with no posted
    // messages run in between. The check mark still waits for the idle pass.
    EXPECT_TRUE(control(kLock)->Execute(TRUE));
    EXPECT_EQ(frame->locks, 1);
    ui.RunIdle();
    EXPECT_TRUE(control(kLock)->GetChecked());
}

TEST_F(CommandBarsTest, CaptionsAndTooltipsComeFromCommandStrings) {
    CXTPControl* run = control(kRun);
    // "Run the report\n&Run" is split at the line break: the first part becomes the description,
    // the second the caption. The tooltip is the caption without its access key mark, and "Ctrl+R"
    // is derived from the accelerator entry registered in SetUp.
    EXPECT_EQ(run->GetCaption(), "&Run");
    EXPECT_EQ(run->GetDescription(), "Run the report");
    EXPECT_EQ(run->GetTooltip(), "Run");
    EXPECT_EQ(run->GetShortcutText(), "Ctrl+R");
    EXPECT_EQ(frame->ribbon->GetTab(0)->GetCaption(), "&Home");
    EXPECT_EQ(frame->ribbon->GetTab(0)->GetDescription(), "Settlement Properties Details");
    EXPECT_EQ(frame->ribbon->GetTab(0)->GetGroups()->GetAt(0)->GetCaption(), "Manage Files");
    CXTPToolTipContext* tips = frame->GetCommandBars()->GetToolTipContext();
    tips->ShowTitleAndDescription(TRUE);
    tips->SetMaxTipWidth(180);
    // The title is the tooltip text with the shortcut in brackets, set in bold; the maximum width
    // reaches the HTML as an attribute.
    const CString tip = tips->FormatTip(run);
    EXPECT_GE(tip.Find("<b>Run (Ctrl+R)</b>"), 0) << tip;
    EXPECT_GE(tip.Find("Run the report"), 0);
    EXPECT_GE(tip.Find("width=\"180\""), 0);
}

// The pointer on a ribbon button: the status bar and the tooltip show "&&" of a command
// string as one "&", as only a caption drawing access keys would otherwise.
TEST_F(CommandBarsTest, StatusBarAndTooltipShowOneAmpersand) {
    // The group is added to a frame already on screen, so posted messages and an idle pass must
    // run before its buttons can be looked up. Neither command has a handler, so prompts and tips
    // are tested here on greyed buttons.
    CXTPRibbonGroup* group = frame->ribbon->GetTab(0)->AddGroup("Fees");
    group->Add(xtpControlButton, kFees)->SetStyle(xtpButtonIconAndCaption);
    group->Add(xtpControlButton, kLedgers)->SetStyle(xtpButtonIconAndCaption);
    frame->GetCommandBars()->GetToolTipContext()->ShowTitleAndDescription(TRUE);
    ui.RunPostedMessages();
    ui.RunIdle();
    QWidget* bar = mfc::ui::widgetOf(frame->ribbon->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    // Searches by Qt's raw button text, in which the ampersand is still doubled, and skips buttons
    // that are not showing. Returns nullptr when there is no match.
    auto button = [&](const char* shown) -> QAbstractButton* {
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(bar) && b->text() == shown) return b;
        return nullptr;
    };
    struct Case { const char* shown; const char* prompt; const char* tip; };
    // A null prompt skips the status bar check, since a string without a description has no prompt
    // to expect. The tip texts are compared with line breaks taken out, which is why title and
    // description run together.
    const Case cases[] = {
        {"Fees && Duties", "Fees & Duties", "Fees & DutiesFees & Duties"},  // the title, then the description
        {"Trust && Ledgers", nullptr, "Trust & Ledgers"},                   // no description: the title alone
    };
    for (const Case& c : cases) {
        QAbstractButton* b = button(c.shown);  // Qt's caption, which draws "&&" as "&"
        ASSERT_NE(b, nullptr) << c.shown;
        const QPoint centre = b->mapTo(b->window(), b->rect().center());
        QWindow* window = b->window()->windowHandle();
        // The pointer first rests near the window's bottom left corner, so that the next move
        // enters the button. In the second case it would otherwise come from the button tested
        // before.
        QTest::mouseMove(window, QPoint(1, b->window()->height() - 2));  // from outside the button
        QTest::mouseMove(window, centre);
        ASSERT_TRUE(b->underMouse());
        if (c.prompt) EXPECT_EQ(frame->status.GetPaneText(0), c.prompt);
        QTextDocument tip;
        // The tip is HTML, so it is turned into plain text first; the comparison then sees the
        // single "&" that a user reads, not its escaped form.
        tip.setHtml(b->toolTip());
        EXPECT_EQ(tip.toPlainText().remove(QChar('\n')).toStdString(), c.tip) << b->toolTip().toStdString();
    }
}

TEST_F(CommandBarsTest, StatusBarShowsMessagesAndKeyIndicators) {
    CXTPStatusBar& status = frame->status;
    ASSERT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetPaneText(1), "CAP");
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);
    frame->SetMessageText("Working");
    EXPECT_EQ(status.GetPaneText(0), "Working");
    // Only Caps Lock is reported as on, so pane 1 loses its disabled style while pane 2, Num Lock,
    // keeps it. The frame has no handler for either id, so the panes follow the keys themselves.
    ui.toggled.insert(VK_CAPITAL);
    ui.RunIdle();
    EXPECT_FALSE(status.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_TRUE(status.GetPaneStyle(2) & SBPS_DISABLED);
    // The bars share the frame: the ribbon on top, the status bar at the bottom.
    CRect ribbon, bar, client;
    frame->ribbon->GetWindowRect(&ribbon);
    status.GetWindowRect(&bar);
    frame->GetClientRect(&client);
    // GetWindowRect answers in screen coordinates and GetClientRect in client ones, so the client
    // area is converted before the edges are compared.
    frame->ClientToScreen(&client);
    EXPECT_EQ(ribbon.top, client.top);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_GT(ribbon.Height(), 60);
}

TEST_F(CommandBarsTest, LayoutIsSavedAndLoadedUnderAProfile) {
    frame->LoadCommandBars("CommandBars3");  // never saved: nothing changes
    EXPECT_EQ(frame->ribbon->GetQuickAccessControls()->GetCount(), 1);

    frame->ribbon->GetQuickAccessControls()->Add(xtpControlButton, kRun);
    frame->ribbon->ShowQuickAccessBelowRibbon(TRUE);
    frame->SaveCommandBars("CommandBars3");

    // Both changes are undone in memory after saving, so the two commands and the position checked
    // below can only come from the profile.
    frame->ribbon->GetQuickAccessControls()->RemoveAll();
    frame->ribbon->ShowQuickAccessBelowRibbon(FALSE);
    frame->LoadCommandBars("CommandBars3");
    CXTPControls* qa = frame->ribbon->GetQuickAccessControls();
    ASSERT_EQ(qa->GetCount(), 2);
    EXPECT_EQ(qa->GetAt(0)->GetID(), static_cast<int>(kQuick));
    EXPECT_EQ(qa->GetAt(1)->GetID(), static_cast<int>(kRun));
    EXPECT_TRUE(frame->ribbon->IsQuickAccessBelowRibbon());
}

TEST_F(CommandBarsTest, CustomizeSheetChangesTheQuickAccessBar) {
    CXTPCustomizeSheet sheet(frame->GetCommandBars());
    CXTPCustomizeOptionsPage options(&sheet);
    sheet.AddPage(&options);
    CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
    // The menu has one top-level popup, "File", which gives one category. The three inserts that
    // follow add one each, in the order called, which makes the four expected below.
    ASSERT_TRUE(commands->AddCategories(kMenu));
    commands->InsertAllCommandsCategory();
    commands->InsertBuiltInMenus(kMenu);
    commands->InsertNewMenuCategory();
    const auto& categories = commands->GetCategories();
    ASSERT_EQ(categories.size(), 4u);
    EXPECT_EQ(categories[0].name, "File");
    EXPECT_EQ(categories[1].name, "All Commands");
    EXPECT_EQ(categories[2].name, "Built-in Menus");
    EXPECT_EQ(categories[3].name, "New Menu");
    // All commands: the menu's and the bars', each once, by caption.
    std::vector<int> ids;
    for (const auto& c : categories[1].commands) ids.push_back(c.id);
    // The order is by caption: the two commands without a string sort as "Command 9211" and
    // "Command 9213", ahead of Lock and Run. kRun and kLock are on both the menu and the ribbon
    // but are listed once, and the menu's separator is left out.
    EXPECT_EQ(ids, (std::vector<int>{kOrphan, kQuick, kLock, kRun}));  // unnamed ones as "Command n"

    ASSERT_TRUE(sheet.Create(frame));
    ASSERT_TRUE(commands->SelectCategory(0));
    EXPECT_TRUE(commands->AddToQuickAccess(0));   // Run
    EXPECT_FALSE(commands->AddToQuickAccess(0));  // already there
    ASSERT_TRUE(commands->SelectCategory(2));
    EXPECT_FALSE(commands->AddToQuickAccess(0));  // a menu is no command
    // The list was kQuick, then kRun was added at index 1. Moving index 1 by -1 swaps them, giving
    // kRun, kQuick.
    EXPECT_TRUE(commands->MoveQuickAccess(1, -1));
    EXPECT_EQ(commands->GetQuickAccess(), (std::vector<int>{kRun, kQuick}));
    ASSERT_TRUE(sheet.SetActivePage(1));
    // Here 9211 is the id of a box on the options page and has nothing to do with kOrphan, which
    // happens to share the number. Ticking it is what puts the quick access bar below the ribbon
    // once OK is pressed.
    options.CheckDlgButton(9211, BST_CHECKED);
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));

    CXTPControls* qa = frame->ribbon->GetQuickAccessControls();
    ASSERT_EQ(qa->GetCount(), 2);
    EXPECT_EQ(qa->GetAt(0)->GetID(), static_cast<int>(kRun));
    EXPECT_EQ(qa->GetAt(1)->GetID(), static_cast<int>(kQuick));
    EXPECT_TRUE(frame->ribbon->IsQuickAccessBelowRibbon());
    // The sheet and its options page are local objects, so the window is taken down while both
    // still exist.
    sheet.DestroyWindow();
}

TEST_F(CommandBarsTest, ImagesComeFromIconStripsByCommand) {
    CXTPImageManager* images = frame->GetCommandBars()->GetImageManager();
    xtp::registerIconStrip(kGroupFiles, {kRun, 0, kLock}, 32);
    // Commands and pictures are paired by position: kRun takes picture 0, the 0 entry leaves the
    // middle place unused, and kLock takes picture 2. kQuick is fourth in a strip of three, so it
    // ends up without an image and Lookup fails for it.
    const UINT commands[] = {kRun, 0, kLock, kQuick};  // more commands than pictures
    ASSERT_TRUE(images->SetIcons(kGroupFiles, commands, 4, CSize(32, 32)));
    EXPECT_FALSE(images->SetIcons(9299, commands, 4, CSize(32, 32)));  // no such bitmap
    EXPECT_TRUE(images->Lookup(kRun));
    EXPECT_TRUE(images->Lookup(kLock));
    EXPECT_FALSE(images->Lookup(kQuick));
    const QImage large = images->GetImage(kLock, 32);
    EXPECT_EQ(large.size(), QSize(32, 32));
    // QImage counts images of different formats as unequal, so the freshly drawn picture is
    // converted to the stored one's format before comparing.
    EXPECT_EQ(large, xtp::drawGlyph(xtp::glyphFor(kLock), 32).convertToFormat(large.format()));
    EXPECT_EQ(images->GetImage(kLock, 16).size(), QSize(16, 16));  // scaled from the 32-pixel one
    EXPECT_TRUE(images->GetImage(kQuick, 16).isNull());
}

// A tab wider than its window folds groups from the right into group buttons that drop
// their commands down; no caption is squeezed below its width.
TEST_F(CommandBarsTest, ATabTooWideForItsWindowFoldsGroupsFromTheRight) {
    // With "Manage Files" from the frame's OnCreate, the tab now has four groups. The same two
    // commands are used in each new group, which is enough to give it width.
    CXTPRibbonTab* tab = frame->ribbon->GetTab(0);
    for (const char* name : {"Receipts and Cheques", "Journals", "Bank Presentation"}) {
        CXTPRibbonGroup* g = tab->AddGroup(name);
        g->Add(xtpControlButton, kRun)->SetStyle(xtpButtonIconAndCaptionBelow);
        g->Add(xtpControlButton, kLock)->SetStyle(xtpButtonIconAndCaptionBelow);
    }
    frame->allowed = true;
    ui.RunPostedMessages();
    ui.RunIdle();
    QWidget* bar = mfc::ui::widgetOf(frame->ribbon->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    // Collects the group buttons that are showing now; an empty result means that no group is
    // folded. It is asked again after each resize because folding changes which buttons are
    // visible.
    auto groupButtons = [&] {
        std::vector<QToolButton*> shown;
        for (QToolButton* b : bar->findChildren<QToolButton*>("ribbonGroupButton"))
            if (b->isVisibleTo(bar)) shown.push_back(b);
        return shown;
    };
    // Each visible captioned button must be at least as wide as its size hint, and its right edge,
    // mapped into the bar, must not pass the bar's own.
    auto noneCut = [&] {
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(bar) || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width()) << b->text().toStdString();
        }
    };
    EXPECT_TRUE(groupButtons().empty()) << "at 800 pixels every group shows whole";
    noneCut();

    frame->MoveWindow(0, 0, 460, 500);
    ui.RunPostedMessages();
    // Qt puts off layout work by posting events to itself, so these are delivered too before the
    // buttons are counted; the message run above may not cover them.
    QCoreApplication::sendPostedEvents();
    const std::vector<QToolButton*> folded = groupButtons();
    ASSERT_FALSE(folded.empty());
    // The caption of a folded group may be broken over two lines, so the line break is read as a
    // space.
    EXPECT_EQ(folded.back()->text().replace(QChar('\n'), QChar(' ')), "Bank Presentation") << "the rightmost group folds first";
    EXPECT_LT(folded.size(), 4u) << "only as many as needed";
    noneCut();

    // The folded group's menu runs its commands.
    QMenu* menu = folded.back()->menu();
    ASSERT_NE(menu, nullptr);
    // The menu is never opened on screen, so the signal is raised by hand to let it prepare its
    // commands before they are read. Action 0 is kRun, the first control added to the group, and
    // it is enabled because allowed was set above.
    emit menu->aboutToShow();
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    ui.RunPostedMessages();
    EXPECT_EQ(frame->runs, 1);

    frame->MoveWindow(0, 0, 1400, 500);
    ui.RunPostedMessages();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(groupButtons().empty()) << "a wider window unfolds them again";
}

// A small dialog for the modal runs over the frame: a box and a button that counts.
constexpr int kNameBox = 1201, kCountButton = 1202;
// The template is built in code, so the dialog needs no registered resource. Cancel has no entry
// in the message map and is left to CDialog, which ends the modal run with IDCANCEL.
class CAskDlg : public CDialog {
public:
    explicit CAskDlg(CWnd* owner)
        : CDialog(mfc::ui::DialogBuilder(9230, "Ask", 0, 0, 180, 60)
                      .EditText(kNameBox, 7, 7, 100, 12)
                      .PushButton("&Count", kCountButton, 7, 30, 50, 14)
                      .PushButton("Cancel", IDCANCEL, 120, 30, 50, 14)
                      .Get(),
                  owner) {}
    int counts = 0;

protected:
    afx_msg void OnCount() { ++counts; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAskDlg, CDialog)
    ON_BN_CLICKED(kCountButton, OnCount)
END_MESSAGE_MAP()

// While a modal dialog runs the ribbon takes no clicks, even when something has enabled
// the frame again meanwhile (a progress window owned by the main window does so when it
// closes); the dialog's own box and button still take keys and clicks.
TEST_F(CommandBarsTest, TheRibbonTakesNoClicksWhileAModalDialogRuns) {
    // The command is enabled from the start, so a click that has no effect later is due to the
    // dialog and not to a greyed button.
    frame->allowed = true;
    ui.RunIdle();
    QWidget* bar = mfc::ui::widgetOf(frame->ribbon->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    auto clickRun = [&] {
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(bar) || b->text().simplified() != QStringLiteral("Run")) continue;
            QWidget* top = b->window();
            // The click goes to the top-level window at the button's position, not to the button
            // itself, so it passes through the window's normal input handling, where a modal
            // dialog can hold it back.
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(top, b->rect().center()));
            ui.RunPostedMessages();
            return;
        }
        ADD_FAILURE() << "no Run button on the ribbon";
    };
    clickRun();
    ASSERT_EQ(frame->runs, 1) << "the ribbon takes a click when no dialog runs";

    CAskDlg ask(frame);
    // This only registers the steps; they run once DoModal below has opened the dialog. The frame
    // is enabled again first, so a disabled main window cannot be what stops the two ribbon
    // clicks, and the count must stay at 1.
    ui.OnDialog<CAskDlg>([&](mfc::testing::Dialog& d, CAskDlg& dlg) {
        ::EnableWindow(hwnd(), TRUE);
        clickRun();
        clickRun();
        EXPECT_EQ(frame->runs, 1) << "no command reached the frame";
        d.MouseClick(kNameBox).PressKeys("Perth");
        EXPECT_EQ(d.Text(kNameBox), "Perth");
        d.MouseClick(kCountButton);
        EXPECT_EQ(dlg.counts, 1);
        // Escape closes the dialog as Cancel would. Without it DoModal would not return.
        d.PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(ask.DoModal(), IDCANCEL);
    clickRun();
    EXPECT_EQ(frame->runs, 2) << "after the dialog the ribbon works again";
}

// The search view's buttons (Close 13, Edit 18, Cancel Search 37, Received 35, Order 16) each
// get a drawn picture of their own.
TEST(StandardBitmaps, SearchViewButtonsHaveDistinctPictures) {
    xtp::registerStandardBitmaps();
    std::vector<QImage> images;
    for (UINT id : {13u, 16u, 18u, 35u, 37u}) {
        // The pictures are brought to one pixel format, so that images differ in the comparison
        // below because of their content and not their storage.
        QImage image = mfc::ui::loadBitmapImage(id).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << id;
        EXPECT_EQ(image.size(), QSize(16, 16)) << id;
        // Each picture is compared with those loaded before it, so every pair is covered once: ten
        // comparisons for five ids.
        for (const QImage& other : images) EXPECT_NE(image, other) << id;
        images.push_back(image);
    }
}

}  // namespace

namespace {

TEST(Looks, EveryLookHasAllItsColoursAndASheetOfItsOwn) {
    // Sets drop duplicates, so their sizes reach kLookCount only if no two looks give the same
    // sheet. A look added as a copy of another fails at the end of the test.
    std::set<QString> ribbons, tabs;
    for (int i = 0; i < xtp::kLookCount; ++i) {
        const xtp::LookColors& c = xtp::lookColors(static_cast<xtp::Look>(i));
        EXPECT_TRUE(c.grip.isValid()) << c.name;  // the last colour: none was left out
        const QString ribbon = xtp::ribbonStyleSheet(c), tab = xtp::tabBarStyleSheet(c);
        EXPECT_FALSE(ribbon.contains('@')) << c.name;
        EXPECT_FALSE(tab.contains('@')) << c.name;
        ribbons.insert(ribbon);
        tabs.insert(tab);
    }
    EXPECT_EQ(ribbons.size(), static_cast<size_t>(xtp::kLookCount));
    EXPECT_EQ(tabs.size(), static_cast<size_t>(xtp::kLookCount));
}

// The distance to each allowed edge decides. The point (3, 400) is 3 from the left, but only top
// and bottom are allowed: 400 to the top against 200 to the bottom gives the bottom. With no edge
// allowed the answer is 0.
TEST(Docking, ABarGoesToTheNearestEdgeItMayTake) {
    const CRect client(0, 0, 800, 600);
    struct Case { CPoint at; DWORD allowed, edge; };
    const Case cases[] = {
        {{400, 5}, CBRS_ALIGN_ANY, CBRS_ALIGN_TOP},
        {{400, 590}, CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM},
        {{3, 300}, CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT},
        {{790, 300}, CBRS_ALIGN_ANY, CBRS_ALIGN_RIGHT},
        {{3, 400}, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_BOTTOM},
        {{-50, 100}, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_TOP},  // let go outside the frame
        {{400, 300}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xtp::nearestEdge(client, c.at, c.allowed), c.edge) << c.at.x << "," << c.at.y;
    // Each edge must survive the trip to its name and back. Lower-case "top" is not the name
    // edgeName gives, and an unknown name yields 0, the same value as no edge.
    for (DWORD edge : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        EXPECT_EQ(xtp::edgeFromName(xtp::edgeName(edge)), edge);
    EXPECT_EQ(xtp::edgeFromName("top"), 0u);
}

}  // namespace
