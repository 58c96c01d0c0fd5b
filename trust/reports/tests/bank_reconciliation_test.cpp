// The bank reconciliation on a page that is never shown: the two sides and their balances,
// the adjustment lines alone or sharing rows, the cent as the only tolerance, the title
// from the last month end and the sign-off block.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/bank_reconciliation.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;

// Totals sets the stored figures, Fill builds the report from them on a page without a window, and
// AfterCurrentBalances cuts out the part that changes with the differences.
class BankReconciliation : public reportstest::ReportOffice {
protected:
    BankReconciliation() { InstallWindowRoutes(); }
    ~BankReconciliation() override { RemoveWindowRoutes(); }
    // Brought forward 1,000 + receipts 500 - cheques 200 = 1,300 on the ledger side; the
    // statement 1,250 + unpresented receipts 100 - unpresented cheques 50 = 1,300 on the bank's.
    void Totals(double trustBalance, double statement = 1250) {
        trust.SetTotal(kTrustBalance, trustBalance);
        // Stamped with a date and time rather than just set, because the title takes the start of
        // its period from this total.
        StampTotal(kBroughtForward, "20250228", "17:05:00", 1000);
        trust.SetTotal(kMonthReceipts, 500);
        trust.SetTotal(kMonthCheques, 200);
        trust.SetTotal(kBankBalance, statement);
        trust.SetTotal(kUnpresentedReceipts, 100);
        trust.SetTotal(kUnpresentedCheques, 50);
        trust.SetTotal(kInterestBearing, 20);
    }
    void Fill() {
        CTrustPrintBankReconciliation page(*doc);
        // Starts from an empty report, which lets a test see that a failed fill added nothing.
        report = std::make_unique<CPrintGridReport>();
        page.FillReconciliation(*report);
        rows = reportstest::ReadCells(*report);
    }
    // "c1|c2|c4|c5" of each row from the adjustments on, up to the first empty row.
    std::vector<std::string> AfterCurrentBalances() {
        std::vector<std::string> out;
        // Rows 0 to 4 are the same in every case: brought forward, two rows of movements, the
        // dashes and the current balances.
        for (size_t r = 5; r < rows.size(); ++r) {
            const auto& row = rows[r];
            // The third column is only a narrow gap between the two sides, so it is neither tested
            // nor copied.
            if (row[0].empty() && row[1].empty() && row[3].empty() && row[4].empty()) break;
            out.push_back(row[0] + "|" + row[1] + "|" + row[3] + "|" + row[4]);
        }
        return out;
    }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
    Cells rows;
};

// The closing totals for a trust balance of 1,300: with the interest bearing 20 they make 1,320.
// Tests with another balance spell out their own.
const std::vector<std::string> kTrustTotals{"Balance of Trust Account Ledgers|>1,300.00||",
                                            "Balance of Interest Bearing Accounts|>20.00||", "|>---------------||",
                                            "Total Balance of Trust Account|>1,320.00||"};

// The first list is taken by value, so appending to it leaves shared lists such as kTrustTotals
// unchanged.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST_F(BankReconciliation, BalancedSidesGoStraightToTheTrustTotals) {
    Totals(1300);
    // The clock supplies the end of the period in the title and both dates of the sign-off, so it
    // has to be set before Fill.
    trust.office.clock.setLocal(2025, 3, 15, 10, 20, 30);
    Fill();
    EXPECT_EQ(report->Title,
              "Demo Settlements - Trust Account Bank Reconciliation from 28/02/2025 17:05:00 to 15/03/2025 10:20:30");
    ASSERT_EQ(report->ReportColumns()->GetCount(), 5);
    EXPECT_EQ(report->ReportColumns()->GetAt(2)->GetWidth(), 20);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Brought Forward Balance", ">1,000.00", "", "Bank Statment Balance",
                                                 ">1,250.00"}));
    EXPECT_EQ(rows[3][1], ">---------------");
    EXPECT_EQ(rows[4], (std::vector<std::string>{"Current Ledger Balance", ">1,300.00", "", "Current Bank Balance",
                                                 ">1,300.00"}));
    EXPECT_EQ(AfterCurrentBalances(), kTrustTotals);
    const auto& dated = rows.back();
    EXPECT_EQ(dated[0], "Dated: 15/03/2025");
    EXPECT_EQ(dated[3], "Dated: 15/03/2025");
    // Counted from the end, because the number of rows above the sign-off depends on the
    // adjustments.
    EXPECT_EQ(rows[rows.size() - 2][0], std::string(32, '-'));
    EXPECT_EQ(rows[rows.size() - 7][3], "Prepared by Operator:  Name:");
    EXPECT_EQ(rows[rows.size() - 7][0], "Sighted and checked by Licensee.");
}

// The ledgers differ by 1300.004 - 1300 = 0.004, which is under half a cent, so no adjustment rows
// may appear.
TEST_F(BankReconciliation, LessThanHalfACentIsBalanced) {
    Totals(1300.004);
    Fill();
    EXPECT_EQ(AfterCurrentBalances().size(), kTrustTotals.size());
}

// The ledger side meets the trust balance of 1,300. The bank side is 1,240 + 100 - 50 = 1,290 and
// needs 10, so its two rows leave the ledger columns empty. The not-balanced line comes after the
// totals.
TEST_F(BankReconciliation, OnlyTheBankSideDifferingStandsBesideEmptyLedgerColumns) {
    Totals(1300, 1240);
    Fill();
    EXPECT_EQ(AfterCurrentBalances(),
              Joined(Joined({"||Adjustment to Bank Balance|>10.00", "||Adjusted Bank Balance|>1,300.00"}, kTrustTotals),
                     {"||" + std::string(kNotBalanced) + "|"}));
}

// Both sides are brought to the trust balance of 1,310: the ledgers from 1,300 by 10 and the bank
// from 1,290 by 20. Each adjustment shares a row with its counterpart, and the total becomes 1,310
// + 20 = 1,330.
TEST_F(BankReconciliation, BothSidesDifferingShareTheirRows) {
    Totals(1310, 1240);
    Fill();
    const std::vector<std::string> totals{"Balance of Trust Account Ledgers|>1,310.00||",
                                          "Balance of Interest Bearing Accounts|>20.00||", "|>---------------||",
                                          "Total Balance of Trust Account|>1,330.00||"};
    EXPECT_EQ(AfterCurrentBalances(),
              Joined({"Adjustment to Ledgers|>10.00|Adjustment to Bank Balance|>20.00",
                      "Adjusted Ledgers Balance|>1,310.00|Adjusted Bank Balance|>1,310.00"},
                     Joined(totals, {"||" + std::string(kNotBalanced) + "|"})));
}

}  // namespace

namespace {

TEST_F(BankReconciliation, NegativeAmountsKeepTheirSign) {
    Totals(1300 - 2000, 1250 - 2000);
    // Must follow Totals, which has just stored 1,000 here. The ledgers are then -1,000 + 500 -
    // 200 = -700 and the bank -750 + 100 - 50 = -700, so the sides balance and the trust totals
    // come straight after.
    trust.SetTotal(kBroughtForward, 1000 - 2000);
    Fill();
    EXPECT_EQ(rows[0][1], ">-1,000.00");
    EXPECT_EQ(rows[0][4], ">-750.00");
    EXPECT_EQ(rows[4][1], ">-700.00");
    EXPECT_EQ(AfterCurrentBalances()[0], "Balance of Trust Account Ledgers|>-700.00||");
}

// Without the totals table the fill has to stop before it sets a title or adds a column, so the
// report stays as it was created.
TEST_F(BankReconciliation, UnopenedTotalsLeaveTheReportUnfilled) {
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kTotalsTable]));
    ui.ExpectMessageBoxContaining("");
    Fill();
    EXPECT_EQ(report->Title, "");
    EXPECT_EQ(report->ReportColumns()->GetCount(), 0);
    EXPECT_TRUE(rows.empty());
}

}  // namespace
