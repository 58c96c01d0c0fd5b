// The bank statement and the negative ledgers on a page that is never shown: the running
// balance from the last statement, receipts before payments, the signed adjustment, the
// unmoved balance with and without presented items, and the ledgers below 0.00.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/bank_statement.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;

// Tests stamp the two totals with Balances, add items and then call Fill, which leaves the printed
// cells in `rows` for Outline and the expectations. The window routes are installed before a page
// is made and removed after the test body.
class BankStatement : public reportstest::ReportOffice {
protected:
    BankStatement() { InstallWindowRoutes(); }
    ~BankStatement() override { RemoveWindowRoutes(); }
    // The stamp dates matter as well as the amounts: 1 March 2026 comes back as the date of the
    // opening row and 14 March as the date of the closing row.
    void Balances(double opening, double bank) {
        StampTotal(kLastEndOfDayBank, "20260301", "17:00:00", opening);
        StampTotal(kBankBalance, "20260314", "17:00:00", bank);
    }
    // The item is entered on 10 March and, if presented, cleared on 12 March, so a test can tell
    // the two date columns apart.
    void AddItem(int table, long number, double amount, bool presented, bool eft = false) {
        std::vector<std::pair<const char*, CString>> fields{
            {"NUMBER", Num(number)},   {"REFNUM", "2026/0001"},
            {"TRANSDATE", "20260310"}, {"AMOUNT", Num(amount)},
            {"PRESENTED", presented ? "T" : "F"}, {"PRESNTDATE", presented ? "20260312" : ""}};
        // EFTCHQ is written to cheque rows only; `eft` has no effect on a receipt.
        if (table == kUchequeTable) fields.push_back({"EFTCHQ", eft ? "T" : "F"});
        trust.AddRow(table, fields);
    }
    // Replaces both `report` and `rows`, so Outline describes the last Fill and is empty before
    // the first one.
    bool Fill() {
        CTrustPrintBankStatement page(*doc);
        report = std::make_unique<CPrintGridReport>();
        const bool filled = page.FillStatement(*report);
        rows = reportstest::ReadCells(*report);
        return filled;
    }
    // Returns the cells and leaves the member `rows` alone; the tests below keep the result in a
    // local of the same name.
    Cells FillNegative() {
        CTrustPrintBankStatement page(*doc);
        report = std::make_unique<CPrintGridReport>();
        page.FillNegativeLedgers(*report);
        return reportstest::ReadCells(*report);
    }
    // Columns 1, 6 and 7 of each row.
    std::vector<std::string> Outline() {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row[0] + "|" + row[5] + "|" + row[6]);
        return out;
    }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
    Cells rows;
};

TEST_F(BankStatement, RunsFromTheLastStatementToTheBankBalance) {
    Balances(1000, 1300);
    AddItem(kUchequeTable, 50, 200, true);
    // The unpresented cheque of 999 must not move the balance: 1,000 + 500 - 200 = 1,300, which
    // meets the bank balance, so no adjustment row appears.
    AddItem(kUchequeTable, 51, 999, false);
    AddItem(kUreceiptTable, 1001, 500, true);
    ASSERT_TRUE(Fill());
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Bank Statement on 15/03/2026");
    EXPECT_EQ(Outline(), (std::vector<std::string>{"|>1,000.00|Open Bal.", "RE 001001|>1,500.00|",
                                                   "CH 000050|>1,300.00|", "|>1,300.00|Closing Bal."}));
    EXPECT_EQ(rows[0][2], "01/03/2026");
    // The leading ">" marks a right-aligned cell. The third cell is the transaction date and the
    // last one the date the item was presented.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"RE 001001", "2026/0001", "10/03/2026", ">500.00", "", ">1,500.00",
                                                 "", "12/03/2026"}));
    EXPECT_EQ(rows[2][4], ">200.00");
    EXPECT_EQ(rows[3][2], "14/03/2026");
}

TEST_F(BankStatement, ReceiptsComeBeforePaymentsEachInRecordOrder) {
    Balances(0, 0);
    // Payments and receipts are added alternately, with the higher number first in each table.
    // Sorting by number, or mixing the tables, would therefore give another order than the one
    // expected.
    AddItem(kUchequeTable, 9, 5, true, true);
    AddItem(kUreceiptTable, 3, 1, true);
    AddItem(kUchequeTable, 2, 5, true);
    AddItem(kUreceiptTable, 1, 9, true);
    ASSERT_TRUE(Fill());
    // Opening row, four items and closing row. The items come to 1 + 9 - 5 - 5 = 0, the same as
    // the balance's move, so no adjustment is added.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1][0], "RE 000003");
    EXPECT_EQ(rows[2][0], "RE 000001");
    EXPECT_EQ(rows[3][0], "EF 000009");
    EXPECT_EQ(rows[4][0], "CH 000002");
}

// With the balance unmoved, a presented cheque alone is still printed, its adjustment signed.
TEST_F(BankStatement, AnUnmovedBalanceWithAPresentedChequeShowsTheAdjustment) {
    Balances(1000, 1000);
    AddItem(kUchequeTable, 50, 200, true);
    ASSERT_TRUE(Fill());
    EXPECT_EQ(Outline(), (std::vector<std::string>{"|>1,000.00|Open Bal.", "CH 000050|>800.00|",
                                                   "|>200.00|Adjustment", "|>1,000.00|Closing Bal."}));
}

TEST_F(BankStatement, ABalanceTheReceiptsDoNotReachHasANegativeAdjustment) {
    // The receipt takes the running balance to 1,500 while the bank holds 1,300, so the adjustment
    // is 1,300 - 1,500 = -200.
    Balances(1000, 1300);
    AddItem(kUreceiptTable, 1001, 500, true);
    ASSERT_TRUE(Fill());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][5], ">-200.00");
    EXPECT_EQ(rows[2][6], "Adjustment");
    EXPECT_EQ(rows[3][5], ">1,300.00");
}

TEST_F(BankStatement, ItemsThatCancelOutGiveNoAdjustment) {
    // Opening and closing are equal here too, but the two items net to zero. The balance rises to
    // 1,200 with the receipt, which is printed first, and the cheque brings it back to 1,000.
    Balances(1000, 1000);
    AddItem(kUchequeTable, 50, 200, true);
    AddItem(kUreceiptTable, 1001, 200, true);
    ASSERT_TRUE(Fill());
    EXPECT_EQ(Outline(), (std::vector<std::string>{"|>1,000.00|Open Bal.", "RE 001001|>1,200.00|",
                                                   "CH 000050|>1,000.00|", "|>1,000.00|Closing Bal."}));
}

TEST_F(BankStatement, NothingPresentedAndNoMoveIsNothingToPrint) {
    Balances(1000, 1000);
    AddItem(kUchequeTable, 50, 200, false);
    CTrustPrintBankStatement page(*doc);
    // The quiet call reports nothing to print through its answer of 1. The second call shows the
    // message instead and answers 0, so a caller cannot read 0 as proof that something was
    // printed.
    EXPECT_EQ(page.PrintBankStatement({}, true, false), 1);
    ui.ExpectMessageBox(kStatementNothingToPrint, IDOK);
    EXPECT_EQ(page.PrintBankStatement({}, false, false), 0);
}

TEST_F(BankStatement, NegativeLedgersAreThoseBelowACent) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "2026/0002"}, {"VENDOR", "Ann"}, {"PURCHASER", "Bob"},
                                 {"PROPADD", "1 Hay St"}, {"CLOSINGBAL", "-5.00"}});
    // Neither this ledger, less than a cent below zero, nor the deleted one at -9 is listed or
    // counted.
    trust.AddRow(kLedgersTable, {{"REFNUM", "2026/0001"}, {"CLOSINGBAL", "-0.004"}});
    trust.AddRow(kLedgersTable, {{"REFNUM", "2026/0003"}, {"CLOSINGBAL", "-9"}}, true);
    const Cells rows = FillNegative();
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Negative Account Ledger List as at 15/03/2026 10:30:00");
    // One listed ledger and three closing rows.
    ASSERT_EQ(rows.size(), 1u + 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{">1", "2026/0002", "Ann", "Bob", "1 Hay St", ">-5.00"}));
    // The rule has 45 dashes, as many as the label below it has characters.
    EXPECT_EQ(rows[2][4], ">" + std::string(45, '-'));
    EXPECT_EQ(rows[3][4], ">Total Number of Ledgers with Negative Balance");
    EXPECT_EQ(rows[3][5], ">1");
}

TEST_F(BankStatement, NoNegativeLedgersGiveOnlyTheClosingRows) {
    const Cells rows = FillNegative();
    // The same three closing rows as above, now starting at row 0, so the count is in row 2.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][5], ">0");
}

}  // namespace
