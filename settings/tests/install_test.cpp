// What this folder's install call gives the session: the printer list as the application's
// printers, the company database dialog as its company choice, the folder chooser as its
// question for the shared network drive, the text entry box as its prompt for the database
// server's name, and the handlers of its three commands.
#include "controls/small_dialogs.h"
#include "core/company_database.h"
#include "core/db_connection.h"
#include "core/session_lifecycle.h"
#include "settings/ui/commands.h"
#include "settings/ui/office_settings_command.h"
#include "settings/ui/rates_commands.h"
#include "settings/enum_printers.h"
#include "settings/ui/install.h"
#include "settings/ui/select_settlement_database.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

#include <gtest/gtest.h>

namespace {

// Checks what settings::InstallServices registers by taking each registration out and using it as
// the application would. The setters return the previous value, so setting nullptr is how a test
// gets hold of the installed function; it calls the function and then puts it back. SetUp installs
// again before each test, so a test that stops halfway does not leave the next one without its
// services. The commands are looked up in the shell's table instead.
class Registrations : public ::testing::Test {
protected:
    void SetUp() override { settings::InstallServices(); }
};

TEST_F(Registrations, TheApplicationsPrintersAreThePrinterList) {
    InstalledPrintersFactory registered = SetInstalledPrintersFactory(nullptr);
    ASSERT_TRUE(registered);
    std::unique_ptr<InstalledPrinters> built = registered();
    // The factory's return type is the general InstalledPrinters, so the cast is what proves that
    // the object is this folder's printer list.
    EXPECT_NE(dynamic_cast<CEnumPrinters*>(built.get()), nullptr);
    SetInstalledPrintersFactory(registered);
}

TEST_F(Registrations, TheCompanyChoiceIsTheDialog) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CSelectSettlementDatabase>([](mfc::testing::Dialog& d, CSelectSettlementDatabase&) {
        // The company boxes have consecutive ids, so the first id + 1 is the second company,
        // South, at index 1. As selected starts at 0, the 1 must come from the dialog.
        d.Check(CSelectSettlementDatabase::IDC_COMPANY_FIRST + 1).Ok();
    });
    CompanyDatabaseChooser installed = SetCompanyDatabaseChooser(nullptr);
    ASSERT_TRUE(installed);
    int selected = 0;
    EXPECT_TRUE(installed({"North", "South"}, selected));
    EXPECT_EQ(selected, 1);
    SetCompanyDatabaseChooser(installed);
}

TEST_F(Registrations, TheNetworkDriveIsAskedWithTheFolderChooser) {
    mfc::testing::UiDriver ui;
    bool accept = true;
    // The handler's return value plays OK or Cancel. The same handler serves both calls below, as
    // accept is captured by reference.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        EXPECT_TRUE(request.folders);
        if (accept) request.result.push_back("S:\\Office");
        return accept;
    });
    NetworkDriveChooser installed = SetNetworkDriveChooser(nullptr);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed(), "S:\\Office");
    accept = false;
    // A cancelled chooser is reported as an empty path.
    EXPECT_EQ(installed(), "");
    SetNetworkDriveChooser(installed);
}

TEST_F(Registrations, TheServerNameIsAskedWithTheTextEntryBox) {
    mfc::testing::UiDriver ui;
    bool accept = true;
    ui.OnDialog<CTextEntryName>([&](mfc::testing::Dialog& d, CTextEntryName&) {
        EXPECT_EQ(d.Caption(), "Codebase Server:");
        EXPECT_EQ(d.Text(2791), "OLDSERVER");
        // The new name is entered before Cancel as well, so the second call proves that a
        // cancelled prompt drops typed text.
        d.SetText(2791, "OFFICE-SRV");
        if (accept)
            d.Ok();
        else
            d.Cancel();
    });
    ServerNamePrompt installed = SetServerNamePrompt(nullptr);
    ASSERT_TRUE(installed);
    CString address = "OLDSERVER";
    EXPECT_TRUE(installed("Codebase Server:", address));
    EXPECT_EQ(address, "OFFICE-SRV");
    accept = false;
    // The accepted call changed address to OFFICE-SRV, so it is set back before the cancelled call
    // is checked against it.
    address = "OLDSERVER";
    EXPECT_FALSE(installed("Codebase Server:", address));
    EXPECT_EQ(address, "OLDSERVER");
    SetServerNamePrompt(installed);
}

TEST_F(Registrations, TheFoldersCommandsHaveTheirHandlers) {
    // The braced list needs one element type, so the ids are cast to unsigned and the handlers
    // must share one signature. A new command of this folder needs a pair here to be covered.
    for (auto [id, handler] : {std::pair{unsigned(ID_PRINTER_DEFAULTS), &settings::OnPrinterDefaults},
                               std::pair{unsigned(ID_FTP_DETAILS), &settings::OnFtpDetails},
                               std::pair{unsigned(ID_EDIT_USER), &settings::OnEditUser},
                               std::pair{unsigned(ID_RATES_AND_FEES), &settings::EditRatesLibrary},
                               std::pair{unsigned(ID_WATER_CONSUMPTION_RATES), &settings::EditWaterScales},
                               std::pair{unsigned(ID_FEE_CHART), &settings::OnFeeChart},
                               std::pair{unsigned(ID_MISCELLANEOUS_RATES), &settings::EditOfficeSettings}}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        // The ASSERT ends the test before a missing entry is dereferenced; the id in the message
        // tells which command it was.
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->handler, handler) << id;
    }
}

}  // namespace
