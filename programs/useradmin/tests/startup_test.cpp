// The program's start: the folders from the main program's "Settings" key, the company
// choice from the office's list, the main form's two buttons and its menus, and the bars
// docked at other edges by a drag.
#include "core/company_database.h"
#include "platform/win/paths.h"
#include "platform/win/secrets.h"
#include "programs/useradmin/password.h"
#include "programs/useradmin/setup_dialog.h"
#include "programs/useradmin/user_list.h"
#include "programs/useradmin/tests/useradmin_fixture.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/customize.h"
#include "platform/xtp/docking.h"
#include "settings/ui/select_settlement_database.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <Qt>

#include <cstdlib>

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::AdminFixture;

// Runs the whole program start against an office made on a test drive. The helpers write tables
// and register dialog answers, so a test calls them first and Start() last: the password and
// company dialogs come up while the program starts and are answered from what was registered.
class ProgramStart : public AdminFixture {
protected:
    // An office at `folder` whose administrator password is "Admin-99".
    void MakeOffice(const CString& folder) {
        // The folder is made through its native path, while the table calls below take the
        // program's own spelling of the same folder.
        std::filesystem::create_directories(office.Native(folder));
        // An ASSERT in a helper leaves the helper alone; the test that called it runs on with the
        // failure recorded.
        ASSERT_TRUE(office.MakeTable(folder + "\\users.dbf", {{"USERNAME", 'C', 10}, {"USEREMAIL", 'C', 100}}));
        // The administrator password is kept as a hash in the USEREMAIL field of the "**********"
        // record. EnterPassword types the plain text, so the two literals have to stay the same.
        ASSERT_TRUE(office.AppendRow(folder + "\\users.dbf",
                                     {{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}}));
    }
    // Answers one showing of the password dialog. A test that starts the program twice calls this
    // before each start.
    void EnterPassword() {
        ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) {
            d.Type(CPasswordDlg::IDC_PASSWORD, "Admin-99").Ok();
        });
    }
    // Row n gets the name and both folders from its number: n = 3 gives "Company 3", "T:\co3\data"
    // and "T:\co3". Only the list is written here; a company that is to be opened needs its folder
    // and users table from MakeOffice as well.
    void MakeCompanyList(int count) {
        ASSERT_TRUE(office.MakeTable(kCompanyListTable, {{"COMPNAME", 'C', 40}, {"DATADIR", 'C', 60}, {"NETDIR", 'C', 60}}));
        for (int n = 1; n <= count; ++n) {
            CString name, data, net;
            name.Format("Company %d", n);
            data.Format("T:\\co%d\\data", n);
            net.Format("T:\\co%d", n);
            ASSERT_TRUE(office.AppendRow(kCompanyListTable, {{"COMPNAME", name}, {"DATADIR", data}, {"NETDIR", net}}));
        }
    }
};

// No WriteSettings call comes first, so the start has no folders to read and falls back on "\data"
// and "LOCALHOST". There is no users table there either, and the program ends itself.
TEST_F(ProgramStart, WithoutTheSettingsKeyBothMessagesShowAndTheDataFolderIsBackslashData) {
    ui.ExpectMessageBox(kNoRegistryForData);
    ui.ExpectMessageBox(kNoRegistryForServer);
    // Only the text before the error code is compared, so the test does not depend on which number
    // the failed connection gives.
    ui.ExpectMessageBoxContaining("CodeBase Server cannot be located - Error Code ");
    // One leading backslash: the path names no server, and is shown as the native path (the
    // folder's spelling on this machine, where a folder of that name stands at the root).
    ui.ExpectMessageBox(("The users table " + win::displayPath("\\data\\users.dbf") +
                         " cannot be opened.\nThe administration program will close.").c_str());
    // The one start in these tests that is passed false, and the one that is meant to end with the
    // program closing.
    Start(false);
    // The document is read before the posted messages run, because the program closes in the
    // course of those; the ASSERT keeps the lines below from following a null pointer.
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->m_dataFolder, "\\data");
    EXPECT_EQ(Document()->m_serverAddress, "LOCALHOST");
    ui.RunPostedMessages();
    EXPECT_TRUE(Closed());
}

// The settings name the network drive, not the data folder: "T:\office" becomes "T:\office\data",
// while m_networkDrive keeps the value as written. No company list is made, so no company dialog
// is answered here.
TEST_F(ProgramStart, TheNetworkDriveGivesTheDataFolderAndTheServerAddressIsRead) {
    WriteSettings("T:\\office", "OFFICESRV");
    // The users table has to stand in the derived folder, with "\data" added, or the start would
    // not find it.
    MakeOffice("T:\\office\\data");
    EnterPassword();
    Start();
    // Checked with ASSERT because the lines below read the document of a program that has to be
    // still running.
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\office\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:\\office");
    EXPECT_EQ(Document()->m_serverAddress, "OFFICESRV");
}

// Seven rows against five choices. The settings give "T:", but the folders that count in the end
// are those of the row picked in the dialog.
TEST_F(ProgramStart, ACompanyListOfSevenOffersFiveAndTheChosenOnesFoldersAreTaken) {
    WriteSettings("T:");
    MakeCompanyList(7);
    // Company 3 alone gets an office, so a start that stays open shows that the users table was
    // looked for in the chosen company's folder and not in the first one's.
    MakeOffice("T:\\co3\\data");
    ui.OnDialog<CSelectSettlementDatabase>([](Dialog& d, CSelectSettlementDatabase&) {
        EXPECT_EQ(d.Caption(), "Select Settlement Database");
        EXPECT_EQ(d.Text(CSelectSettlementDatabase::IDC_PROMPT), "Please select the Settlements Database to connect to");
        // The choices have consecutive control numbers in the order of the list: i = 0 is "Company
        // 1" and i = 4 is "Company 5".
        for (int i = 0; i < 5; ++i) {
            CString name;
            name.Format("Company %d", i + 1);
            EXPECT_TRUE(d.Visible(CSelectSettlementDatabase::IDC_COMPANY_FIRST + i));
            EXPECT_EQ(d.Text(CSelectSettlementDatabase::IDC_COMPANY_FIRST + i), name);
        }
        // The first company is already checked when the dialog opens, so the test picks another
        // one; a choice that was ignored would then show up as co1.
        EXPECT_TRUE(d.Checked(CSelectSettlementDatabase::IDC_COMPANY_FIRST));
        // Offset 2 from the first choice is the third row, hence "T:\co3\data" and "T:\co3" below.
        d.Check(CSelectSettlementDatabase::IDC_COMPANY_FIRST + 2).Ok();
    });
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\co3\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:\\co3");
}

// Cancel does not end the program: it goes on with the folders worked out from the settings, "T:"
// and "T:\data", as if there were no list.
TEST_F(ProgramStart, CancellingTheCompanyChoiceKeepsTheRegistrysFolders) {
    WriteSettings("T:");
    MakeCompanyList(2);
    // The users table is made with the fixture's own calls and not with MakeOffice, since neither
    // company's folder is to be used.
    MakeUsers();
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    ui.OnDialog<CSelectSettlementDatabase>([](Dialog& d, CSelectSettlementDatabase&) { d.Cancel(); });
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:");
}

// Nothing else places the program's windows: the frame stands in the middle of the screen,
// and the user list the button opens stands over it.
TEST_F(ProgramStart, TheFrameAndTheUserListStandInTheMiddleOfTheScreen) {
    WriteSettings("T:");
    MakeUsers();
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    // The available geometry leaves out what the desktop keeps for itself, such as a task bar, so
    // the middle meant here is that of the remaining area.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CRect placed;
    frame->GetWindowRect(&placed);
    // One pixel either way is allowed because the two centres are counted differently. QRect's
    // right edge is left + width - 1, so a width of 800 from 0 has its centre at 399, while a
    // CRect of the same extent gives 400.
    EXPECT_LE(std::abs(placed.CenterPoint().x - screen.center().x()), 1) << placed;
    EXPECT_LE(std::abs(placed.CenterPoint().y - screen.center().y()), 1) << placed;
    // Set inside the handler: without it the test would pass even if the click opened no dialog
    // and none of the checks in the handler ran.
    bool listed = false;
    ui.OnDialog<CUserSetupBox>([&](Dialog& d, CUserSetupBox& box) {
        listed = true;
        CRect r;
        box.GetWindowRect(&r);
        // The size is cut to the screen's before the comparison, as the list may be larger than a
        // small test screen. A list wider than the screen then passes only if it starts exactly at
        // the screen's left edge, and likewise for the height and the top.
        EXPECT_TRUE(screen.contains(QRect(r.left, r.top, std::min<int>(r.Width(), screen.width()),
                                          std::min<int>(r.Height(), screen.height())))) << r;
        // Being centred over the frame is asked only in a direction where the list is smaller than
        // the screen; otherwise it has to start at the screen's edge and its centre can lie
        // elsewhere.
        if (r.Width() < screen.width()) EXPECT_LE(std::abs(r.CenterPoint().x - placed.CenterPoint().x), 1) << r;
        if (r.Height() < screen.height()) EXPECT_LE(std::abs(r.CenterPoint().y - placed.CenterPoint().y), 1) << r;
        d.Cancel();
    });
    // The click goes to the button in the form view, and the posted messages are run afterwards so
    // that the dialog has been shown and answered before the flag is read.
    mfc::testing::mouseClick(frame->GetActiveView()->GetDlgItem(IDC_EDIT_USERS)->GetSafeHwnd());
    ui.RunPostedMessages();
    EXPECT_TRUE(listed);
}

// One start serves all the parts: the two buttons, About, the File menu and the toolbar. Each
// dialog is cancelled or closed again before the next part, and its answer is registered before
// the click or command that opens it.
TEST_F(ProgramStart, TheMainFormsButtonsOpenTheirDialogsAndTheMenuGreysTheFileCommands) {
    WriteSettings("T:");
    MakeUsers();
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    // The company name written here is read back from the setup dialog, which shows that the
    // dialog loads this record and does not merely open.
    MakeSetup({{"COMPANY", "DEMO"}});
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    bool opened = false;
    ui.OnDialog<CNorvaSetupDialog>([&](Dialog& d, CNorvaSetupDialog&) {
        opened = true;
        EXPECT_EQ(d.Text(CNorvaSetupDialog::IDC_COMPANY), "DEMO");
        d.Cancel();
    });
    mfc::testing::mouseClick(view->GetDlgItem(IDC_EDIT_SETUP)->GetSafeHwnd());
    ui.RunPostedMessages();
    EXPECT_TRUE(opened);
    bool listed = false;
    ui.OnDialog<CUserSetupBox>([&](Dialog& d, CUserSetupBox& box) {
        listed = true;
        // The system record is the only one added, and it counts as a row of the list.
        EXPECT_EQ(box.Rows().size(), 1u);
        d.Cancel();
    });
    mfc::testing::mouseClick(view->GetDlgItem(IDC_EDIT_USERS)->GetSafeHwnd());
    ui.RunPostedMessages();
    EXPECT_TRUE(listed);

    ui.OnDialog<CAboutDlg>([](Dialog& d, CAboutDlg&) {
        EXPECT_EQ(d.Caption(), "About useradmin");
        d.Ok();
    });
    // SendMessage returns when the command has been handled, and with it the modal About box, so
    // the list of shown dialogs can be searched at once.
    frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    bool shown = false;
    for (const auto& dialog : ui.Dialogs()) shown = shown || dialog.className == "CAboutDlg";
    EXPECT_TRUE(shown);

    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    // MFC works out which items are enabled when a popup is about to open, so the message has to
    // be sent before the states are read. The last argument of 0 stands for the first popup and
    // says that it is not the system menu.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    // The casts give the braced list a single element type, which the loop needs.
    for (UINT id : {UINT(ID_FILE_NEW), UINT(ID_FILE_OPEN), UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS)})
        EXPECT_TRUE(file->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(file->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    // The toolbar: the file buttons greyed, "Customize..." opening the toolkit's sheet.
    CStandardBar* bar = dynamic_cast<CStandardBar*>(frame->StandardBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTitle(), "Standard");
    // The enabled state of the buttons is brought up to date here, before it is read from the
    // controls.
    frame->GetCommandBars()->UpdateCommandBars();
    CXTPControls* controls = bar->GetControls();
    EXPECT_FALSE(controls->GetAt(0)->GetEnabled());  // New
    EXPECT_TRUE(controls->GetAt(6)->GetEnabled());   // About
    const std::vector<CRect> rects = bar->ControlRects();
    // Must hold before rects[7] is used. Positions in this bar count from 0: New is 0, About is 6
    // and "Customize..." is 7.
    ASSERT_EQ(rects.size(), 8u);
    bool customized = false;
    ui.OnDialog<CXTPCustomizeSheet>([&](Dialog& d, CXTPCustomizeSheet&) {
        customized = true;
        d.Cancel();
    });
    mfc::testing::mouseClick(bar->GetSafeHwnd(), rects[7].CenterPoint());
    ui.RunPostedMessages();
    EXPECT_TRUE(customized);
    mfc::testing::mouseClick(bar->GetSafeHwnd(), rects[0].CenterPoint());  // greyed: nothing runs
    ui.RunPostedMessages();
}

}  // namespace

namespace {

// Adds a started program with a frame of known size, and drags in the coordinates of the bar being
// dragged. Frame points go through ToBar first, since Drag hands its points straight to the bar's
// own widget.
class Docking : public ProgramStart {
protected:
    // Starts with a users table holding the system record alone and leaves `bar` pointing at the
    // toolbar of the running frame.
    void StartOpen() {
        WriteSettings("T:");
        MakeUsers();
        AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
        EnterPassword();
        Start();
        ASSERT_FALSE(Closed());
        // A fixed frame size makes the drop points and the expected bar length hold on any screen;
        // the posted messages then run before anything is measured.
        frame->MoveWindow(0, 0, 800, 600);
        ui.RunPostedMessages();
        bar = dynamic_cast<CStandardBar*>(frame->StandardBar());
        ASSERT_NE(bar, nullptr);
    }
    // A drag with the left button from one point of the bar to another (its client pixels,
    // outside it as well).
    void Drag(CWnd* what, CPoint from, CPoint to) {
        QWidget* w = mfc::ui::widgetOf(what->GetSafeHwnd());
        ASSERT_NE(w, nullptr);
        // Press, halfway point, end point, release: the bar sees a movement and not a jump. All
        // four events go to the bar's widget, even when the point lies outside it, so negative
        // coordinates are normal here.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
        QTest::mouseMove(w, QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        QTest::mouseMove(w, QPoint(to.x, to.y));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
        ui.RunPostedMessages();
    }
    // Where a window of the frame stands, in the frame's client pixels.
    CRect InFrame(CWnd* what) {
        // GetWindowRect answers in screen pixels; the frame turns them into its own client pixels
        // so that bars and view can be compared.
        CRect r;
        what->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }
    // A frame point in the bar's client pixels.
    CPoint ToBar(CWnd* what, CPoint framePoint) {
        // Subtracts the bar's corner: with the bar at (0, 24) in the frame, the frame point (3,
        // 300) becomes (3, 276). The result holds only while the bar stands where it is, so it is
        // worked out anew for each drag.
        const CRect r = InFrame(what);
        return CPoint(framePoint.x - r.left, framePoint.y - r.top);
    }
    // Belongs to the frame of the current start. After a restart it has to be fetched again, as
    // the old frame is gone.
    CStandardBar* bar = nullptr;
};

// The steps build on each other: the toolbar goes left, the status bar goes to the top, the
// program is closed, and the second start has to find both edges in the profile.
TEST_F(Docking, TheToolbarAndTheStatusBarAreDraggedToOtherEdgesAndStayThereAfterARestart) {
    StartOpen();
    CXTPStatusBar* status = &frame->StatusBar();
    EXPECT_EQ(xtp::barEdge(bar), static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_EQ(xtp::barEdge(status), static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
    CRect client;
    frame->GetClientRect(&client);
    // Drop points just inside the frame: 3 pixels from the left edge at half height, and 2 pixels
    // from the top at half width.
    const CPoint leftMiddle(3, client.Height() / 2), top(client.Width() / 2, 2);

    // A press on a button begins no move.
    const std::vector<CRect> rects = bar->ControlRects();
    ASSERT_EQ(rects.size(), 8u);
    // The drop point is the same as in the next drag, which does move the bar; only the place of
    // the press differs.
    Drag(bar, rects[0].CenterPoint(), ToBar(bar, leftMiddle));
    EXPECT_EQ(xtp::barEdge(bar), static_cast<DWORD>(CBRS_ALIGN_TOP));

    // By its gripper to the left edge: it stands there upright, the view beside it.
    Drag(bar, CPoint(3, 14), ToBar(bar, leftMiddle));
    EXPECT_EQ(xtp::barEdge(bar), static_cast<DWORD>(CBRS_ALIGN_LEFT));
    EXPECT_TRUE(bar->IsVertical());
    // Measured after the drop: 28 pixels wide at the left edge, and longer than 300 as it runs
    // down a frame 600 high.
    const CRect standing = InFrame(bar);
    EXPECT_EQ(standing.left, 0);
    EXPECT_EQ(standing.Width(), 28);
    EXPECT_GT(standing.Height(), 300);
    // The view has to make room: it starts at the bar's right edge or beyond, never under it.
    EXPECT_GE(InFrame(frame->GetActiveView()).left, standing.right);
    // Its buttons still work there: About opens.
    bool about = false;
    ui.OnDialog<CAboutDlg>([&](Dialog& d, CAboutDlg&) {
        about = true;
        d.Ok();
    });
    // The rectangles are read again because those taken before belong to the lying bar. Upright,
    // the buttons share one left edge and follow each other downwards, while their order, with
    // About at 6, stays.
    const std::vector<CRect> upright = bar->ControlRects();
    EXPECT_EQ(upright[1].left, upright[0].left);
    EXPECT_GT(upright[1].top, upright[0].top);
    mfc::testing::mouseClick(bar->GetSafeHwnd(), upright[6].CenterPoint());
    ui.RunPostedMessages();
    EXPECT_TRUE(about);

    // The status bar goes to the top or the bottom only: let go at the left edge, it keeps
    // to the bottom; let go at the top, it stands above the view.
    Drag(status, CPoint(200, 8), ToBar(status, CPoint(3, client.Height() - 40)));
    EXPECT_EQ(xtp::barEdge(status), static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
    // The press point (200, 8) is in the status bar's own pixels; ToBar is asked again for the new
    // drop point.
    Drag(status, CPoint(200, 8), ToBar(status, top));
    EXPECT_EQ(xtp::barEdge(status), static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_LE(InFrame(status).top, 1);
    EXPECT_GE(InFrame(frame->GetActiveView()).top, InFrame(status).bottom);
    // Taken while both bars stand at their new edges; the picture is copied out at the end if that
    // is wanted.
    frame->SaveScreenshot(office.home.path("docked.png").c_str());

    // Closing keeps both edges in the program's profile; the next start stands them there.
    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(app->GetProfileString("CommandBars", "Standard.Dock", ""), "Left");
    EXPECT_EQ(app->GetProfileString("CommandBars", "StatusBar.Dock", ""), "Top");
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    // The second start made a new frame and a new toolbar, so the pointer is taken again before it
    // is used.
    bar = dynamic_cast<CStandardBar*>(frame->StandardBar());
    EXPECT_EQ(xtp::barEdge(bar), static_cast<DWORD>(CBRS_ALIGN_LEFT));
    EXPECT_EQ(xtp::barEdge(&frame->StatusBar()), static_cast<DWORD>(CBRS_ALIGN_TOP));
    // The picture is kept only when the variable USERADMIN_SHOTS names a folder. QFile::copy does
    // not overwrite, so a picture already there under that name stays.
    if (const char* keep = std::getenv("USERADMIN_SHOTS"))
        QFile::copy(QString::fromStdString(office.home.path("docked.png")), QString(keep) + "/useradmin-docked.png");
}

// Two kinds of unusable value: "Middle" is no edge at all, and "Left" is an edge, but one that the
// status bar does not take.
TEST_F(Docking, AStoredEdgeThatNamesNoneOrOneTheBarMayNotTakeLeavesItWhereItIsBuilt) {
    StartOpen();
    app->WriteProfileString("CommandBars", "Layout", "1");
    app->WriteProfileString("CommandBars", "Standard.Dock", "Middle");
    app->WriteProfileString("CommandBars", "StatusBar.Dock", "Left");
    // DestroyWindow sends no WM_CLOSE, so the closing that stores the bars' present edges is not
    // run over the values just written.
    frame->DestroyWindow();
    ui.RunPostedMessages();
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    // Top and bottom are the edges the bars have at a first start, so each bad value is passed
    // over by itself and the start goes on.
    EXPECT_EQ(xtp::barEdge(frame->StandardBar()), static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_EQ(xtp::barEdge(&frame->StatusBar()), static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
}

}  // namespace
