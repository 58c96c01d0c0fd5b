// Shared pieces of the sheet's window tests: the test office with the window driver,
// message boxes of the data access shown through the driver, the recalculation recorded,
// and a sheet run with a script.
#pragma once

#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "file/calc_services.h"
#include "file/tests/support/file_office.h"
#include "file/ui/property_sheet.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace filetest {

inline std::vector<int>& RecalcLevels() {
    static std::vector<int> levels;
    return levels;
}

class SheetTest : public ::testing::Test {
protected:
    SheetTest() {
        InstallWindowRoutes();
        RecalcLevels().clear();
        SettlementCalcServices services;
        services.RecalculateSettlement = [](CSettlementDoc&, int level, DATA4*, DATA4*, DATA4*, int) {
            RecalcLevels().push_back(level);
        };
        m_previous = SetSettlementCalcServices(services);
    }
    ~SheetTest() override {
        SetSettlementCalcServices(m_previous);
        RemoveWindowRoutes();
    }
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.AddFile("2014/0458", {{"VENDOR", "Old Seller"}, {"PURCHASER", "Old Buyer"},
                                             {"PROPADD", "1 Old Road, PERTH"}, {"CONVEY", "JOHN"}}));
    }

    using Script = std::function<void(mfc::testing::Dialog& sheet, mfc::testing::Dialog& details,
                                      CAddNewPropSheet& self)>;
    // Runs a new-file sheet (or, with `edit`, the current file's) with the script, cancelling
    // it when the script left it open; the sheet's result.
    int Run(const Script& script, bool edit = false) {
        ui.OnDialog<CAddNewPropSheet>([&](mfc::testing::Dialog& d, CAddNewPropSheet& self) {
            ui.RunPostedMessages();
            mfc::testing::Dialog details(&self.m_details, d.driver());
            script(d, details, self);
            if (d.IsOpen()) d.Cancel();
        });
        if (edit) return EditPropertyDetails(*o.doc);
        CAddNewPropSheet sheet;
        sheet.SetNewFile(true);
        return int(sheet.DoModal());
    }
    // The page of the sheet, shown.
    static mfc::testing::Dialog Page(mfc::testing::Dialog& sheet, CAddNewPropSheet& self, int index) {
        EXPECT_TRUE(self.SetActivePage(index));
        return mfc::testing::Dialog(self.GetPage(index), sheet.driver());
    }

    mfc::testing::UiDriver ui;
    FileOffice o;

private:
    SettlementCalcServices m_previous;
};

}  // namespace filetest
