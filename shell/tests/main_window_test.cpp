// The main window under the test driver: the frame's ribbon, status bar and panes as
// built, the command routing through the table (greyed without a handler or right, the
// trust-lock box), the private messages, the start-up tick, the wallpaper choice, the
// current-file pane, the recent-files pane over a property table, and the command-bar
// layout kept under "CommandBars3" from one start to the next.
#include "controls/grid_report/list_dialogs.h"
#include "controls/small_dialogs.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/install.h"
#include "shell/main_frame.h"
#include "shell/ribbon_layout.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"
#include "shell/side_panes.h"
#include "shell/startup/ui/about_dialog.h"
#include "shell/startup/ui/logon_dialog.h"

#include "core/settings.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace {

using mfc::testing::Dialog;

// The application name and the registry key name make up the path under HKEY_CURRENT_USER that the
// last two tests open by hand, so a change here has to be made there as well.
class ShellTestApp : public CWinApp {
public:
    ShellTestApp() : CWinApp("Norva +Plus for Windows") { SetRegistryKey("Ferrowin"); }
};

// A handler is a plain function with no room for test state, so the ids it sees go into this one
// list, shared by all tests in the process.
std::vector<unsigned>& Ran() {
    static std::vector<unsigned> ran;
    return ran;
}
// Serves for all recorded commands, because the id is read from the context and not fixed in the
// handler.
void Record(shell::CommandContext& ctx) { Ran().push_back(ctx.CommandId()); }

// Registers recording handlers for the test's commands and takes them out again.
class RecordingHandlers {
public:
    // Empties the shared list first, so that commands recorded by an earlier test are not counted.
    explicit RecordingHandlers(std::vector<unsigned> ids) : m_ids(std::move(ids)) {
        Ran().clear();
        for (unsigned id : m_ids) shell::RegisterCommandHandler(id, Record);
    }
    // Sets each id to null and does not bring back an earlier handler, so use this class for
    // commands that have none registered.
    ~RecordingHandlers() {
        for (unsigned id : m_ids) shell::RegisterCommandHandler(id, nullptr);
    }

private:
    std::vector<unsigned> m_ids;
};

// Each test gets an application with its main window open, sessions made by the office fixture,
// and a start-up that is only counted. Idle work, timers and posted messages run when the test
// asks the driver for them.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::RegisterResources();
        // Both hooks have to be set before Open(), which creates the document and the view.
        CSessionDocument::SetSessionMaker([this] { return office.NewSession(); });
        CSettlementView::SetStartUpRunner([](CSettlementView&) { ++StartUps(); });
        StartUps() = 0;
        app = std::make_unique<ShellTestApp>();
        // The template belongs to the application once added, as usual in MFC, so nothing here
        // deletes it.
        app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument),
                                                   RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CSettlementView)));
        Open();
    }
    void TearDown() override {
        // Close() sets frame to null, so a test that has closed the window and not opened it again
        // is not closed twice.
        if (frame && app->m_pMainWnd) frame->SendMessage(WM_CLOSE);
        // Messages posted during the close are handled while the application still exists.
        ui.RunPostedMessages();
        app.reset();
        // Both hooks are static and outlast the test. The session maker captures this fixture, so
        // it must not stay behind when the fixture goes.
        CSettlementView::SetStartUpRunner(nullptr);
        CSessionDocument::SetSessionMaker(nullptr);
    }

    // SetUp calls this for the first start, and tests call it again after Close() to play the next
    // start with the same application object. A failed ASSERT leaves only this function, not the
    // test that called it.
    void Open() {
        app->OnFileNew();
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        ui.SetMainWindow(frame);
        // A fixed size keeps pane measures and drag points the same on every run.
        frame->MoveWindow(0, 0, 1200, 800);
        frame->ShowWindow(SW_SHOW);
        doc = frame->Session();
        ASSERT_NE(doc, nullptr);
    }
    // Closing destroys the window, so both pointers are cleared. A test must call Open() before it
    // uses them again.
    void Close() {
        frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        frame = nullptr;
        doc = nullptr;
    }

    // Searches tab by tab and returns the first control with this id, so one that stands in
    // several groups is found only at its first place. When there is none, the test is marked as
    // failed and null comes back, which callers that use the result directly do not check.
    CXTPControl* Control(unsigned id) {
        for (int t = 0; t < frame->GetRibbonBar()->GetTabCount(); ++t) {
            CXTPRibbonTab* tab = frame->GetRibbonBar()->GetTab(t);
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g) {
                CXTPRibbonGroup* group = tab->GetGroups()->GetAt(g);
                for (int c = 0; c < group->GetCount(); ++c)
                    if (group->GetAt(c)->GetID() == static_cast<int>(id)) return group->GetAt(c);
            }
        }
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }

    // A static counter, because the start-up runner is a static hook that captures nothing. SetUp
    // puts it back to zero after installing the runner.
    static int& StartUps() {
        static int n = 0;
        return n;
    }

    // Declared first and therefore destroyed last: the sessions of the window and the application
    // come from it.
    coretest::OfficeFixture office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<ShellTestApp> app;
    CMainFrame* frame = nullptr;
    CSettlementDoc* doc = nullptr;
};

// Dialogs opened from the main window appear centred over it, wherever the window stands.
TEST_F(MainWindowTest, DialogsOpenCentredOverTheMainWindow) {
    // Away from the corner and at another size, so that a dialog placed by some other rule is
    // unlikely to pass. The centre is at 60 + 700 / 2 = 410 across and 40 + 520 / 2 = 300 down.
    frame->MoveWindow(60, 40, 700, 520);
    CRect main;
    frame->GetWindowRect(&main);
    // The position checks stand inside callbacks, which would pass silently if a dialog never
    // opened. The count at the end rules that out.
    int shown = 0;
    auto centred = [&](Dialog& d) {
        ++shown;
        CRect r;
        d.wnd()->GetWindowRect(&r);
        // One pixel of difference is allowed because halving an odd width or height rounds.
        EXPECT_LE(std::abs(r.CenterPoint().x - main.CenterPoint().x), 1) << d.Caption().GetString() << " at " << r;
        EXPECT_LE(std::abs(r.CenterPoint().y - main.CenterPoint().y), 1) << d.Caption().GetString() << " at " << r;
    };
    // The callbacks have to be in place before DoModal, which returns only when the dialog ends.
    // Each callback therefore also closes its dialog.
    ui.OnDialog<CUserPassword>([&](Dialog& d, CUserPassword&) {
        centred(d);
        d.Cancel();
    });
    ui.OnDialog<CAboutDlg>([&](Dialog& d, CAboutDlg&) {
        centred(d);
        d.Ok();
    });
    ui.OnDialog<CTextBox>([&](Dialog& d, CTextBox&) {
        centred(d);
        d.Cancel();
    });
    CUserPassword logOn(frame);
    logOn.DoModal();
    CAboutDlg about(frame);
    about.DoModal();
    CTextBox text(frame);
    text.DoModal();
    EXPECT_EQ(shown, 3);
}

// At the commonest laptop screens no ribbon caption is cut: every captioned button and
// label is at least as wide as its text needs and lies inside the window, and every tab
// shows. Each tab is saved as a picture for the documentation.
TEST_F(MainWindowTest, NoRibbonCaptionIsCutOnLaptopScreens) {
    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    const QString folder = QString::fromStdString(win::testing::BuildPath(NORVA_RIBBON_SCREENSHOTS));
    QDir().mkpath(folder);
    // Qt's layouts settle in its own posted events.
    auto settle = [&] {
        // Work in one queue can post new work to the other, so the two are emptied in turn, three
        // times over.
        for (int i = 0; i < 3; ++i) {
            ui.RunPostedMessages();
            QCoreApplication::sendPostedEvents();
        }
    };
    for (const QSize screen : {QSize(1280, 720), QSize(1366, 768)}) {
        frame->MoveWindow(0, 0, screen.width(), screen.height());
        settle();
        for (int t = 0; t < ribbon->GetTabCount(); ++t) {
            // Only the selected tab shows its controls, so each tab is selected and laid out
            // before anything is measured.
            ribbon->SetCurSel(t);
            settle();
            QWidget* bar = mfc::ui::widgetOf(ribbon->GetSafeHwnd());
            ASSERT_NE(bar, nullptr);
            const std::string where = std::to_string(screen.width()) + " px, tab " + std::to_string(t);
            for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
                // isVisibleTo asks about visibility within the bar, which leaves out hidden
                // controls whatever the state of the window around it. A button without text has
                // no caption to cut.
                if (!b->isVisibleTo(bar) || b->text().isEmpty()) continue;
                // sizeHint is the width Qt wants for the whole content, so a narrower button would
                // cut its caption.
                EXPECT_GE(b->width(), b->sizeHint().width()) << where << ": " << b->text().toStdString();
                // The right edge is converted to the bar's coordinates first. A button starting at
                // 1200 and 90 wide ends at 1290, which is too far for a bar of 1280.
                EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width()) << where << ": " << b->text().toStdString();
            }
            // Labels are not buttons in Qt, so the first loop does not find them; the same two
            // limits apply.
            for (QLabel* l : bar->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(bar) || l->text().isEmpty()) continue;
                EXPECT_GE(l->width(), l->sizeHint().width()) << where << ": " << l->text().toStdString();
                EXPECT_LE(l->mapTo(bar, QPoint(l->width(), 0)).x(), bar->width()) << where << ": " << l->text().toStdString();
            }
            for (QTabBar* tabs : bar->findChildren<QTabBar*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    // A hidden tab takes no room on screen, so its rectangle says nothing about a
                    // cut caption.
                    if (!tabs->isTabVisible(i)) continue;
                    const QRect r = tabs->tabRect(i);
                    EXPECT_LE(tabs->mapTo(bar, r.topRight()).x(), bar->width()) << where << ": tab " << i;
                    EXPECT_GE(r.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << where << ": tab " << i;
                }
            }
            QWidget* window = mfc::ui::widgetOf(frame->GetSafeHwnd());
            ASSERT_NE(window, nullptr);
            // Turns the caption into a file name: "&Home" loses the shortcut mark and becomes
            // "home", which gives ribbon-home-1280x720.png at the first size.
            QString name = mfc::ui::toQ(ribbon->GetTab(t)->GetCaption()).remove('&').replace(' ', '-').toLower();
            const QString file = folder + QStringLiteral("/ribbon-%1-%2x%3.png").arg(name).arg(screen.width()).arg(screen.height());
            // The picture shows the whole window, not just the ribbon. save answers false when the
            // file cannot be written, so a missing picture fails the test.
            EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
        }
    }
    ribbon->SetCurSel(0);
}

TEST_F(MainWindowTest, RibbonStatusBarAndPanesAreBuiltAsLaidOut) {
    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    // The layout table is the expected value, so controls added there are compared without a
    // change here. The literal counts further down must be changed by hand.
    const auto tabs = shell::RibbonTabs();
    // The counts are checked with ASSERT at each level because the loops below use the layout's
    // indexes on the built ribbon.
    ASSERT_EQ(ribbon->GetTabCount(), static_cast<int>(tabs.size()));
    for (size_t t = 0; t < tabs.size(); ++t) {
        CXTPRibbonTab* tab = ribbon->GetTab(static_cast<int>(t));
        EXPECT_EQ(tab->GetID(), static_cast<int>(tabs[t].id));
        ASSERT_EQ(tab->GetGroups()->GetCount(), static_cast<int>(tabs[t].groups.size()));
        for (size_t g = 0; g < tabs[t].groups.size(); ++g) {
            CXTPRibbonGroup* group = tab->GetGroups()->GetAt(static_cast<int>(g));
            const shell::RibbonGroup& layout = tabs[t].groups[g];
            EXPECT_EQ(group->GetID(), static_cast<int>(layout.id));
            ASSERT_EQ(group->GetCount(), static_cast<int>(layout.controls.size()));
            for (size_t c = 0; c < layout.controls.size(); ++c) {
                CXTPControl* control = group->GetAt(static_cast<int>(c));
                EXPECT_EQ(control->GetID(), static_cast<int>(layout.controls[c].id));
                // Large and small buttons are told apart by their style, pop-ups and check boxes
                // by their type. A new kind needs its own case here, or only its id is compared.
                switch (layout.controls[c].kind) {
                case shell::ControlKind::Large: EXPECT_EQ(control->GetStyle(), xtpButtonIconAndCaptionBelow); break;
                case shell::ControlKind::Small: EXPECT_EQ(control->GetStyle(), xtpButtonIconAndCaption); break;
                case shell::ControlKind::Popup: EXPECT_EQ(control->GetType(), xtpControlButtonPopup); break;
                case shell::ControlKind::CheckBox: EXPECT_EQ(control->GetType(), xtpControlCheckBox); break;
                }
            }
        }
    }
    EXPECT_EQ(ribbon->GetTab(0)->GetCaption(), "&Home");
    EXPECT_EQ(ribbon->GetQuickAccessControls()->GetCount(), 6);
    EXPECT_EQ(ribbon->GetSystemButton()->GetCaption(), "&Close");
    // The lookup lists' pop-up drops down its menu.
    auto* lookups = dynamic_cast<CXTPControlPopup*>(Control(ID_LOOKUP_LISTS));
    ASSERT_NE(lookups, nullptr);
    ASSERT_NE(lookups->GetCommandBar(), nullptr);
    EXPECT_EQ(lookups->GetCommandBar()->GetControls()->GetCount(), 14);

    CXTPStatusBar& status = frame->GetStatusBar();
    ASSERT_EQ(status.GetCount(), 4);
    // The key indicators begin at pane 1. Pane 0 is included in the count, but its id is not
    // checked.
    EXPECT_EQ(status.GetItemID(1), UINT(ID_INDICATOR_CAPS));
    EXPECT_EQ(status.GetItemID(2), UINT(ID_INDICATOR_NUM));
    EXPECT_EQ(status.GetItemID(3), UINT(ID_INDICATOR_SCRL));

    // The left column 300 wide, the current-file pane 340 high, both bars locked.
    CRect left, top;
    // The inner splitter is itself the left column of the outer one, so its width is the column's
    // width. Its own upper pane holds the current file and its lower one the recent files.
    frame->InnerSplitter().GetWindowRect(&left);
    frame->InnerSplitter().GetPane(0, 0)->GetWindowRect(&top);
    EXPECT_EQ(left.Width(), CMainFrame::kLeftColumnWidth);
    EXPECT_EQ(top.Height(), CMainFrame::kCurrentFilePaneHeight);
    EXPECT_TRUE(frame->OuterSplitter().IsLocked());
    EXPECT_TRUE(frame->InnerSplitter().IsLocked());
    EXPECT_NE(dynamic_cast<CSettlementView*>(frame->OuterSplitter().GetPane(0, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CLeftBottomView*>(frame->InnerSplitter().GetPane(1, 0)), nullptr);
}

TEST_F(MainWindowTest, LockedSplitterBarsDoNotMove) {
    CUsefulSplitterWnd& outer = frame->OuterSplitter();
    CRect before;
    frame->InnerSplitter().GetWindowRect(&before);
    // Press on the bar right of the left column and drag it.
    const LPARAM onBar = MAKELPARAM(CMainFrame::kLeftColumnWidth + 2, 100);
    // With a column 300 wide the press lands at x = 302 and the drag ends at 420. A bar that was
    // not locked would widen the column by about 118.
    outer.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onBar);
    outer.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(CMainFrame::kLeftColumnWidth + 120, 100));
    outer.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(CMainFrame::kLeftColumnWidth + 120, 100));
    CRect after;
    frame->InnerSplitter().GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width());
}

TEST_F(MainWindowTest, CommandsFollowTheirRuleAndHandler) {
    // ID_PROPERTY_DETAILS is left out on purpose, as the command without a handler.
    RecordingHandlers handlers({ID_SETTLEMENT_BOOK, ID_CLIENT_LIST});
    // Controls are greyed and ticked in the idle pass, so each change of rights or lock needs one
    // before the controls are read.
    ui.RunIdle();
    // No rights, or no handler: greyed; a greyed command does nothing when it arrives.
    EXPECT_FALSE(Control(ID_SETTLEMENT_BOOK)->GetEnabled());
    EXPECT_FALSE(Control(ID_PROPERTY_DETAILS)->GetEnabled());
    // Sent straight to the frame, past the ribbon, so the refusal must come from the command
    // routing and not from the greyed button.
    frame->SendMessage(WM_COMMAND, ID_SETTLEMENT_BOOK);
    EXPECT_TRUE(Ran().empty());

    // Two bits, 0x80 and 0x08, are set together and both commands become available. The test does
    // not tell which bit belongs to which command.
    doc->UserRights.NORVA_FLAG = 0x0088;
    ui.RunIdle();
    EXPECT_TRUE(Control(ID_SETTLEMENT_BOOK)->GetEnabled());
    EXPECT_TRUE(Control(ID_CLIENT_LIST)->GetEnabled());
    frame->SendMessage(WM_COMMAND, ID_CLIENT_LIST);
    EXPECT_EQ(Ran(), std::vector<unsigned>{ID_CLIENT_LIST});

    // The trust-lock box shows the lock to a user who may pass it.
    doc->UserRights.TRUST_FLAG = 0x1000;
    // The right decides whether the box is enabled, this value whether it is ticked. Setting it
    // back to 0 below removes the tick while the right stays.
    doc->m_trustLockValue = 1;
    ui.RunIdle();
    EXPECT_TRUE(Control(ID_LOCK_TRUST)->GetEnabled());
    EXPECT_TRUE(Control(ID_LOCK_TRUST)->GetChecked());
    doc->m_trustLockValue = 0;
    ui.RunIdle();
    EXPECT_FALSE(Control(ID_LOCK_TRUST)->GetChecked());
}

TEST_F(MainWindowTest, PrivateMessagesRunTheirCommandsWithoutTheRule) {
    // No rights are given in this test. ID_SETTLEMENT_BOOK, greyed without rights in the test
    // above, must still run when it arrives as a private message.
    RecordingHandlers handlers({ID_SETTLEMENT_BOOK, ID_DIARY, ID_DAILY_AGENDA});
    struct Case {
        UINT message;
        unsigned command;
    };
    for (const Case& c : {Case{0x8007, ID_SETTLEMENT_BOOK}, Case{0x800B, ID_DIARY}, Case{0x800C, ID_DAILY_AGENDA}}) {
        // Starting from an empty list, the comparison below shows that exactly one command ran for
        // the message.
        Ran().clear();
        EXPECT_EQ(frame->SendMessage(c.message), 0);
        EXPECT_EQ(Ran(), std::vector<unsigned>{c.command}) << std::hex << c.message;
    }
}

TEST_F(MainWindowTest, TheFirstTickStartsUpOnce) {
    auto* view = dynamic_cast<CSettlementView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(mfc::ui::timerRunning(view->m_hWnd, CSettlementView::kStartUpTimer));
    // A known wrong value, so that a match with the real height further down can only come from
    // the tick.
    SetMainWindowClientHeight(0);
    ui.FireTimers();
    // If the first tick had left the timer running, this second round would start up again and the
    // count would be 2.
    ui.FireTimers();
    EXPECT_EQ(StartUps(), 1);
    EXPECT_FALSE(mfc::ui::timerRunning(view->m_hWnd, CSettlementView::kStartUpTimer));
    // The main window's client height, recorded for the list dialogs.
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(MainWindowClientHeight(), client.Height());
    // The height is kept outside the fixture, so it is put back to zero for later tests.
    SetMainWindowClientHeight(0);
}

TEST_F(MainWindowTest, ChosenWallpaperIsStoredAndShownOnlyWhenTheFileIsThere) {
    auto* view = dynamic_cast<CSettlementView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const std::string bmp = office.home.path("wall.bmp");
    // A real picture, 64 wide, so that the wallpaper can be recognised by its width afterwards.
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(QString::fromStdString(bmp), "BMP"));
    // A file that was there when chosen and is gone by now.
    const CString gone = win::fromNativePath(office.home.path("gone.bmp")).c_str();
    const CString file = win::fromNativePath(bmp).c_str();
    struct Case {
        bool ok;
        CString path;
        int width;  // of the wallpaper afterwards; 0: unchanged
    };
    BITMAP original{};
    view->m_wallpaper.GetBitmap(&original);
    // The order matters: the first two cases expect the original wallpaper, so the one that
    // replaces it has to come last.
    for (const Case& c : {Case{false, "", 0}, Case{true, gone, 0}, Case{true, file, 64}}) {
        // Written anew for each case, so a cancelled dialog shows as a setting that still reads
        // "before".
        WriteSettingString("Settings", "BackgroundWallpaper", "before");
        ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
            EXPECT_EQ(r.defaultExt, "bmp");
            if (c.ok) r.result = {c.path};
            return c.ok;
        });
        view->SendMessage(WM_APP_CHOOSE_WALLPAPER);
        // The setting follows every confirmed choice, even the file that is gone; only the picture
        // depends on the file being there.
        EXPECT_EQ(ReadSettingString("Settings", "BackgroundWallpaper", ""), c.ok ? c.path : CString("before"));
        BITMAP bm{};
        view->m_wallpaper.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, c.width ? c.width : original.bmWidth) << c.path.GetString();
    }
}

TEST_F(MainWindowTest, CurrentFilePaneShowsAChangedStatusText) {
    auto* pane = dynamic_cast<CLeftTopView*>(frame->InnerSplitter().GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    doc->m_statusText = "SN - 00:11 LOCALHOST (CONSOLE)\r\nSeller: Smith & Jones";
    // Changing the text alone is not enough: this flag tells the pane to take it over in the next
    // idle pass, which then sets it back to 0.
    doc->m_statusTextChanged = 1;
    ui.RunIdle();
    CString shown;
    pane->GetDlgItemText(IDC_CURRENT_FILE_STATUS, shown);
    // The ampersand arrives doubled, because a static control takes a single one as a shortcut
    // mark and would not show it.
    EXPECT_EQ(shown, "SN - 00:11 LOCALHOST (CONSOLE)\r\nSeller: Smith && Jones");
    EXPECT_EQ(doc->m_statusTextChanged, 0);
}

TEST_F(MainWindowTest, RecentFilesPaneListsTheFilesFoundAndOpensTheOneDoubleClicked) {
    const CString props = office.dataDir + "\\" + TableCatalog[kPropsTable];
    ASSERT_TRUE(office.MakeTable(props, {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 60}, {"VENDOR", 'C', 60},
                                         {"PURCHASER", 'C', 60}, {"CONVEY", 'C', 20}}));
    for (int i = 1; i <= 10; ++i) {
        if (i == 3) continue;  // deleted from the table since it was recent
        CString ref, address;
        ref.Format("%d/100", i);
        address.Format("%d Hay St", i);
        ASSERT_TRUE(office.AppendRow(props, {{"REFNUM", ref}, {"PROPADD", address}, {"VENDOR", "SMITH"},
                                             {"PURCHASER", "JONES"}, {"CONVEY", "MARY"}}));
    }
    {
        DATA4* t = d4open(office.Builder(), props);
        ASSERT_NE(t, nullptr);
        // The tag's name and key come from the program's own catalog, so the test's index is built
        // on the same key as the real one.
        const IndexCatalogEntry& row = IndexCatalog[11];
        // The second, empty entry marks the end of the tag list.
        TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.dataDir + row.indexFile, tags), nullptr);
        d4close(t);
    }
    ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}, {"USERJOBNO", 'C', 9}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\" + TableCatalog[kUsersTable], {{"USERNAME", "MARY"}}));
    // Record numbers start at 1, so this is MARY's row, the only one in the table.
    doc->m_logonUserRecord = 1;
    // All ten numbers are set although the table has only nine of them, so the pane has to leave
    // out 3/100 by itself.
    for (int i = 0; i < 10; ++i) doc->m_recentFiles[i].Format("%d/100", i + 1);
    doc->m_recentFilesChanged = 1;
    ui.RunIdle();

    auto* pane = dynamic_cast<CLeftBottomView*>(frame->InnerSplitter().GetPane(1, 0));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(doc->m_recentFilesChanged, 0);
    std::vector<HTREEITEM> files;
    // Files are the top-level items and each address is a child of its file, so walking the
    // siblings counts files only.
    for (HTREEITEM item = pane->m_tree.GetRootItem(); item; item = pane->m_tree.GetNextSiblingItem(item))
        files.push_back(item);
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(pane->m_tree.GetItemText(files[0]), "1/100 (SMITH-JONES)");
    // With 3/100 left out, index 2 holds 4/100. The names in brackets come from VENDOR and
    // PURCHASER.
    EXPECT_EQ(pane->m_tree.GetItemText(files[2]), "4/100 (SMITH-JONES)");
    EXPECT_EQ(pane->m_lastFileItem, files[0]);

    // A double-click on the fourth file's address line makes the fourth number current.
    HTREEITEM address = pane->m_tree.GetChildItem(files[2]);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(pane->m_tree.GetItemText(address), "4 Hay St");
    // The notification below names no item, so the pane can only go by the selection. The address
    // line is selected, not the file, so the number has to be found from the child.
    pane->m_tree.SelectItem(address);
    // Built by hand and sent to the pane, as the tree would notify its parent of a double-click.
    NMHDR hdr{pane->m_tree.m_hWnd, IDC_RECENT_FILES_TREE, static_cast<UINT>(NM_DBLCLK)};
    pane->SendMessage(WM_NOTIFY, IDC_RECENT_FILES_TREE, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(doc->m_currentRefNum, "4/100");
    EXPECT_EQ(doc->m_recentFiles[0], "4/100");
    // The opened file has moved to the front, and the flag stays raised because no idle pass has
    // run since.
    EXPECT_EQ(doc->m_recentFilesChanged, 1);
}

TEST_F(MainWindowTest, CommandBarLayoutIsSavedAtCloseAndRestoredAtTheNextStart) {
    EXPECT_FALSE(frame->GetRibbonBar()->IsRibbonMinimized()) << "no layout saved yet: as built";
    // A new window starts with the ribbon open, so finding it minimized after the second start
    // shows that the saved layout was used.
    frame->GetRibbonBar()->SetRibbonMinimized(TRUE);
    Close();
    HKEY key = nullptr;
    // Looks for the key between the two starts, so a failed save can be told from a failed
    // restore.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\CommandBars3", 0, KEY_READ,
                           &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    Open();
    EXPECT_TRUE(frame->GetRibbonBar()->IsRibbonMinimized());
}

TEST_F(MainWindowTest, TheWorkspaceKeyIsDeletedAtEveryStart) {
    HKEY key = nullptr;
    // Creating the subkey also creates Workspace above it. A key that has subkeys is not removed
    // by a plain RegDeleteKey, so the start has to clear the whole branch.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\Workspace\\Pane", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // SetUp has already made one start, before the key existed, so a second one is needed to see
    // it deleted.
    Close();
    Open();
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\Workspace", 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

}  // namespace
