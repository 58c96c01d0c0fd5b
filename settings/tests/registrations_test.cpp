// What linking this folder gives the session: the printer list as the application's
// printers, the company database dialog as its company choice and the folder chooser as
// its question for the shared network drive.
#include "core/company_database.h"
#include "core/session_lifecycle.h"
#include "settings/enum_printers.h"
#include "settings/select_settlement_database.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(Registrations, TheApplicationsPrintersAreThePrinterList) {
    InstalledPrintersFactory registered = SetInstalledPrintersFactory(nullptr);
    ASSERT_TRUE(registered);
    std::unique_ptr<InstalledPrinters> built = registered();
    EXPECT_NE(dynamic_cast<CEnumPrinters*>(built.get()), nullptr);
    SetInstalledPrintersFactory(registered);
}

TEST(Registrations, TheCompanyChoiceIsTheDialog) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CSelectSettlementDatabase>([](mfc::testing::Dialog& d, CSelectSettlementDatabase&) {
        d.Check(CSelectSettlementDatabase::IDC_COMPANY_FIRST + 1).Ok();
    });
    CompanyDatabaseChooser installed = SetCompanyDatabaseChooser(nullptr);
    ASSERT_TRUE(installed);
    int selected = 0;
    EXPECT_TRUE(installed({"North", "South"}, selected));
    EXPECT_EQ(selected, 1);
    SetCompanyDatabaseChooser(installed);
}

TEST(Registrations, TheNetworkDriveIsAskedWithTheFolderChooser) {
    mfc::testing::UiDriver ui;
    bool accept = true;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        EXPECT_TRUE(request.folders);
        if (accept) request.result.push_back("S:\\Office");
        return accept;
    });
    NetworkDriveChooser installed = SetNetworkDriveChooser(nullptr);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed(), "S:\\Office");
    accept = false;
    EXPECT_EQ(installed(), "");
    SetNetworkDriveChooser(installed);
}

}  // namespace
