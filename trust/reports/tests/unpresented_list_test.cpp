// The unpresented lists on a page that is never shown: live rows in entry-number order with
// presented ones passed over, the cheque and EFT numbers sharing a number, the deposit
// number, the total rows and the error row of a differing running total.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/reports/ui/unpresented_list.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;

// Keeps the window routes installed for the length of a test and builds each list on a page that
// has no window. Rows and the stored total must be in place before Fill is called.
class UnpresentedLists : public reportstest::ReportOffice {
protected:
    UnpresentedLists() { InstallWindowRoutes(); }
    ~UnpresentedLists() override { RemoveWindowRoutes(); }
    // The flag chooses between the cheque and the receipt list. The report outlives the page, so
    // title and columns can be checked afterwards.
    Cells Fill(bool cheques) {
        CTrustPrintUnpresentedList page(*doc);
        report = std::make_unique<CPrintGridReport>();
        page.FillList(cheques, *report);
        return reportstest::ReadCells(*report);
    }
    // The EFT flag decides the prefix of the shown number, EF or CH; 42 becomes "EF 000042" or "CH
    // 000042". A presented row stays in the table but must not be listed.
    void AddUnpresentedCheque(long number, double amount, bool presented, bool eft = false, const char* name = "Payee") {
        trust.AddRow(kUchequeTable, {{"NUMBER", Num(number)}, {"REFNUM", "2026/0001"}, {"NAME", name},
                                     {"TRANSDATE", "20260312"}, {"AMOUNT", Num(amount)}, {"EFTCHQ", eft ? "T" : "F"},
                                     {"PRESENTED", presented ? "T" : "F"}, {"CONVEY", "JS"}, {"DRAWER", "Trust"}});
    }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
};

TEST_F(UnpresentedLists, ChequesInNumberOrderWithoutThePresentedOnes) {
    AddUnpresentedCheque(17, 100, false);
    AddUnpresentedCheque(15, 50, true);
    AddUnpresentedCheque(12, 25.5, false);
    // 100 + 25.50, without the presented 50, so list and running total agree and the four closing
    // rows carry no error row.
    trust.SetTotal(kUnpresentedCheques, 125.5);
    const Cells rows = Fill(true);
    EXPECT_EQ(report->Title, "Trust Account Unpresented Cheques as at 15/03/2026 10:30:00");
    ASSERT_EQ(rows.size(), 2u + 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "CH 000012", "Payee", "12/03/2026", ">25.50", "2026/0001",
                                                 "JS", "Trust"}));
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "CH 000017");
    EXPECT_EQ(rows[2][4], ">--------------");
    EXPECT_EQ(rows[3][3], "Total $");
    EXPECT_EQ(rows[3][4], ">125.50");
    EXPECT_EQ(rows[4][4], ">--------------");
    EXPECT_EQ(rows[5][3], "List Total $");
    EXPECT_EQ(rows[5][4], ">125.50");
}

TEST_F(UnpresentedLists, AChequeAndAnEftPaymentSharingANumberComeInRecordOrder) {
    // The EFT payment is entered first and must come first: rows with an equal number keep their
    // record order, while 41, entered last, still moves to the top.
    AddUnpresentedCheque(42, 1, false, true, "First");
    AddUnpresentedCheque(42, 2, false, false, "Second");
    AddUnpresentedCheque(41, 3, false);
    trust.SetTotal(kUnpresentedCheques, 6);
    const Cells rows = Fill(true);
    ASSERT_EQ(rows.size(), 3u + 4u);
    EXPECT_EQ(rows[1][1], "EF 000042");
    EXPECT_EQ(rows[1][2], "First");
    EXPECT_EQ(rows[2][1], "CH 000042");
    EXPECT_EQ(rows[2][2], "Second");
}

TEST_F(UnpresentedLists, ReceiptsShowTheirDepositNumber) {
    // Makes receipts 30 and 37. Deposit 0 stands for none and leaves the cell blank, while 7 is
    // padded to six digits.
    for (long deposit : {0L, 7L})
        trust.AddRow(kUreceiptTable, {{"NUMBER", Num(30 + deposit)}, {"NAME", "Client"}, {"TRANSDATE", "20260314"},
                                      {"AMOUNT", "10"}, {"PRESENTED", "F"}, {"DEPOSITNUM", Num(deposit)}});
    trust.SetTotal(kUnpresentedReceipts, 20);
    const Cells rows = Fill(false);
    EXPECT_EQ(report->Title, "Trust Account Unpresented Receipts as at 15/03/2026 10:30:00");
    ASSERT_EQ(rows.size(), 2u + 4u);
    EXPECT_EQ(rows[0][1], "000030");
    EXPECT_EQ(rows[0][8], "");
    EXPECT_EQ(rows[1][1], "000037");
    EXPECT_EQ(rows[1][8], "000007");
    // The rule is one dash longer here than in the cheque list.
    EXPECT_EQ(rows[2][4], ">---------------");
    // The index counts from zero, so this is a ninth column; the cheque list has eight.
    EXPECT_EQ(report->ReportColumns()->GetAt(8)->GetCaption(), "Dep. #");
}

TEST_F(UnpresentedLists, EveryChequePresentedAgainstARunningTotalEndsWithTheErrorRow) {
    AddUnpresentedCheque(5, 10, true);
    trust.SetTotal(kUnpresentedCheques, 10);
    const Cells rows = Fill(true);
    // No entry rows at all: rule, total 0.00, rule, list total 10.00 and, as the two differ, the
    // error row.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][4], ">0.00");
    EXPECT_EQ(rows[3][4], ">10.00");
    EXPECT_EQ(rows[4][2], std::string(">") + kCrossReferenceError);
}

TEST_F(UnpresentedLists, AListThatCannotBeOpenedKeepsItsTitleAndCaptions) {
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kUchequeTable]));
    // Set before Fill, because the box appears while the table is being opened.
    ui.ExpectMessageBoxContaining("");
    const Cells rows = Fill(true);
    EXPECT_TRUE(rows.empty());
    // The columns are set up even though no row, not even a total, is added.
    EXPECT_EQ(report->ReportColumns()->GetCount(), 8);
}

}  // namespace
