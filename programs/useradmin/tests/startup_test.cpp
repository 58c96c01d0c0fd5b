// The program's start: the folders from the main program's "Settings" key, the company
// choice from the office's list, the main form's two buttons and its menus.
#include "core/company_database.h"
#include "platform/win/secrets.h"
#include "programs/useradmin/password.h"
#include "programs/useradmin/setup_dialog.h"
#include "programs/useradmin/user_list.h"
#include "programs/useradmin/tests/useradmin_fixture.h"
#include "platform/xtp/customize.h"
#include "settings/ui/select_settlement_database.h"

#include <Qt>

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::AdminFixture;

class ProgramStart : public AdminFixture {
protected:
    // An office at `folder` whose administrator password is "Admin-99".
    void MakeOffice(const CString& folder) {
        std::filesystem::create_directories(office.Native(folder));
        ASSERT_TRUE(office.MakeTable(folder + "\\users.dbf", {{"USERNAME", 'C', 10}, {"USEREMAIL", 'C', 100}}));
        ASSERT_TRUE(office.AppendRow(folder + "\\users.dbf",
                                     {{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}}));
    }
    void EnterPassword() {
        ui.OnDialog<CPasswordDlg>([](Dialog& d, CPasswordDlg&) {
            d.Type(CPasswordDlg::IDC_PASSWORD, "Admin-99").Ok();
        });
    }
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

TEST_F(ProgramStart, WithoutTheSettingsKeyBothMessagesShowAndTheDataFolderIsBackslashData) {
    ui.ExpectMessageBox(kNoRegistryForData);
    ui.ExpectMessageBox(kNoRegistryForServer);
    ui.ExpectMessageBoxContaining("CodeBase Server cannot be located - Error Code ");
    ui.ExpectMessageBox("The users table \\\\data\\users.dbf cannot be opened.\nThe administration program will close.");
    Start(false);
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->m_dataFolder, "\\data");
    EXPECT_EQ(Document()->m_serverAddress, "LOCALHOST");
    ui.RunPostedMessages();
    EXPECT_TRUE(Closed());
}

TEST_F(ProgramStart, TheNetworkDriveGivesTheDataFolderAndTheServerAddressIsRead) {
    WriteSettings("T:\\office", "OFFICESRV");
    MakeOffice("T:\\office\\data");
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\office\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:\\office");
    EXPECT_EQ(Document()->m_serverAddress, "OFFICESRV");
}

TEST_F(ProgramStart, ACompanyListOfSevenOffersFiveAndTheChosenOnesFoldersAreTaken) {
    WriteSettings("T:");
    MakeCompanyList(7);
    MakeOffice("T:\\co3\\data");
    ui.OnDialog<CSelectSettlementDatabase>([](Dialog& d, CSelectSettlementDatabase&) {
        EXPECT_EQ(d.Caption(), "Select Settlement Database");
        EXPECT_EQ(d.Text(CSelectSettlementDatabase::IDC_PROMPT), "Please select the Settlements Database to connect to");
        for (int i = 0; i < 5; ++i) {
            CString name;
            name.Format("Company %d", i + 1);
            EXPECT_TRUE(d.Visible(CSelectSettlementDatabase::IDC_COMPANY_FIRST + i));
            EXPECT_EQ(d.Text(CSelectSettlementDatabase::IDC_COMPANY_FIRST + i), name);
        }
        EXPECT_TRUE(d.Checked(CSelectSettlementDatabase::IDC_COMPANY_FIRST));
        d.Check(CSelectSettlementDatabase::IDC_COMPANY_FIRST + 2).Ok();
    });
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\co3\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:\\co3");
}

TEST_F(ProgramStart, CancellingTheCompanyChoiceKeepsTheRegistrysFolders) {
    WriteSettings("T:");
    MakeCompanyList(2);
    MakeUsers();
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
    ui.OnDialog<CSelectSettlementDatabase>([](Dialog& d, CSelectSettlementDatabase&) { d.Cancel(); });
    EnterPassword();
    Start();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Document()->m_dataFolder, "T:\\data");
    EXPECT_EQ(Document()->m_networkDrive, "T:");
}

TEST_F(ProgramStart, TheMainFormsButtonsOpenTheirDialogsAndTheMenuGreysTheFileCommands) {
    WriteSettings("T:");
    MakeUsers();
    AddUser({{"USERNAME", "**********"}, {"USEREMAIL", *win::hashPassword("Admin-99")}});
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
    frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    bool shown = false;
    for (const auto& dialog : ui.Dialogs()) shown = shown || dialog.className == "CAboutDlg";
    EXPECT_TRUE(shown);

    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    for (UINT id : {UINT(ID_FILE_NEW), UINT(ID_FILE_OPEN), UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS)})
        EXPECT_TRUE(file->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(file->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    // The toolbar: the file buttons greyed, "Customize..." opening the toolkit's sheet.
    CStandardBar* bar = dynamic_cast<CStandardBar*>(frame->StandardBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTitle(), "Standard");
    frame->GetCommandBars()->UpdateCommandBars();
    CXTPControls* controls = bar->GetControls();
    EXPECT_FALSE(controls->GetAt(0)->GetEnabled());  // New
    EXPECT_TRUE(controls->GetAt(6)->GetEnabled());   // About
    const std::vector<CRect> rects = bar->ControlRects();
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
