// "Electronic Fund Transfer List" through the test driver: the columns, the rows in number
// order, the presented amount shown in matching mode, a one-cent difference refused and the
// picked payment's record and number returned.
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/eft_pick_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/ui/cheques_resources.h"
#include "trust/ui/eft_pick_list.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui::eftlist;
using mfc::testing::Dialog;

// Three payments are stored, two of them under the same number, and the list is opened to match an
// amount of 75. The script presses OK with no row, with a row one cent out and with the exact row,
// and only the last closes the dialog. The record and number are then read from the dialog object
// after DoModal returns.
TEST(EftPickListDialog, MatchingModeRefusesAnotherAmountAndReturnsThePick) {
    InstallWindowRoutes();
    trusttest::TrustOffice trust;
    // The order of adding fixes the record numbers: 1 is 12 for 75.01, 2 is 5 for 20.00 and 3 is
    // 12 for 75.00. As number 12 occurs twice, only the record number tells which payment was
    // picked.
    for (auto [number, amount] : {std::pair{"12", "75.01"}, std::pair{"5", "20.00"}, std::pair{"12", "75.00"}})
        trust.AddRow(kUchequeTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240614"},
                                     {"NAME", "Ann"}, {"ADD1", "Refund"}, {"AMOUNT", amount}, {"EFTCHQ", "T"},
                                     {"PRESENTED", "F"}});
    auto doc = trust.NewSession();
    mfc::testing::UiDriver ui;
    coretest::MessageBoxRecorder boxes;
    CElectFundTrans dlg(*doc);
    dlg.MatchAmountSet = 1;
    dlg.MatchAmount = 75;
    // Registered before DoModal, which does not return until the dialog has ended.
    ui.OnDialog<CElectFundTrans>([&](Dialog& d, CElectFundTrans& self) {
        EXPECT_EQ(d.Caption(), "Electronic Fund Transfer List");
        EXPECT_TRUE(d.Visible(kPresentedAmount));
        EXPECT_EQ(d.Text(kPresentedAmount), "Presented Amount = $75.00");
        ASSERT_EQ(self.m_grid.GetColumns()->GetCount(), 6);
        EXPECT_EQ(self.m_grid.GetColumns()->GetAt(3)->GetCaption(), "Paid To");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ((self.m_grid.GetColumns()->GetAt(i)->GetAlignment() & xtpColumnTextWordBreak) != 0,
                      i == 3 || i == 4)
                << "only Paid To and Details wrap: " << i;
        CXTPReportRows* rows = self.m_grid.GetRows();
        ASSERT_EQ(rows->GetCount(), 3);
        // Number 5 was added second but comes first; the number is kept as the item's data.
        EXPECT_EQ(rows->GetAt(0)->GetRecord()->GetItem(1)->GetItemData(), DWORD_PTR(5));
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "no row focused";
        self.m_grid.SetFocusedRow(rows->GetAt(1));  // 12 of 75.01
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        self.m_grid.SetFocusedRow(rows->GetAt(2));  // 12 of 75.00
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Exactly one message, so pressing OK with no row focused was refused silently.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kEftAmountMismatch});
    EXPECT_EQ(dlg.SelectedRecord, 3);
    EXPECT_EQ(dlg.SelectedNumber, 12);
    RemoveWindowRoutes();
}

}  // namespace
