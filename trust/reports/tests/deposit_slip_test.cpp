// The deposit slip on a page that is never shown: listed cheques and cash of held receipts,
// a cancelled receipt netted out, the log reconciliation with the electronic receipts and
// the cancellations of earlier deposits, the copies, and nothing to print.
#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/deposit_slip.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;

// The tests write log lines and held receipts separately, since the slip needs both: the log gives
// the amounts and the receipt table tells what is still held. Fill then stores the slip in
// `report` and `rows`, where Closing looks up the totals.
class DepositSlip : public reportstest::ReportOffice {
protected:
    DepositSlip() {
        InstallWindowRoutes();
        DATA4* account = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTrustaccTable]);
        // A constructor cannot use ASSERT_NE, which returns from the function with a value
        // expression, so the check is followed by an explicit return before the null table is
        // used.
        EXPECT_NE(account, nullptr);
        if (!account) return;
        // An empty table has no current record to assign to, so one is appended first; otherwise
        // the first record is overwritten. The changes reach the file when d4close flushes the
        // record.
        if (d4top(account) != r4success || d4eof(account)) d4append(account);
        for (auto [field, value] : {std::pair{"BANKNAME", "Coastal Bank  "}, std::pair{"BANKBRANCH", "Perth"},
                                    std::pair{"BANKACCOUN", "Demo Trust Account"}, std::pair{"BANKNUMBER", "123456"}})
            f4assign(d4field(account, field), value);
        d4close(account);
        // The deposit number 7 is printed as 000007 in the title and as #7 in the header.
        trust.SetTotal(kNextDeposit, 7);
        // The stored log total is a fixed 1,000. AddLine does not change it, so the expected
        // totals below start from this figure whatever lines a test adds.
        trust.SetTotal(kReceiptLogTotal, 1000);
    }
    ~DepositSlip() override { RemoveWindowRoutes(); }
    // A log line; `held` also gives it a live unpresented receipt (once per number).
    void AddLine(long number, const char* mode, double amount, bool held, const char* details = "Deposit",
                 const char* drawer = "", bool reset = false) {
        trust.AddRow(kLreceiptTable, {{"NUMBER", Num(number)}, {"REFNUM", "2026/0001"}, {"MODEFLAG", mode},
                                      {"AMOUNT", Num(amount)}, {"DETAILS", details}, {"DRAWER", drawer},
                                      {"CHEQNUM", "000123"}, {"BANKCODE", "CBA"}, {"BANKBRANCH", "Perth"},
                                      {"RESETFLAG", reset ? "T" : "F"}, {"TRANSDATE", "20260314"}});
        if (held) AddHeld(number, false);
    }
    // The receipt's own amount is 1 whatever the log line says, so an amount such as 500.00 on the
    // slip can only have come from the log.
    void AddHeld(long number, bool deleted) {
        trust.AddRow(kUreceiptTable, {{"NUMBER", Num(number)}, {"AMOUNT", "1"}, {"PRESENTED", "F"}}, deleted);
    }
    // The log of the example: a cheque, cash, an electronic receipt and a cancelled cheque.
    void AddExampleLog() {
        // The five lines sum to 500 + 200 + 300 + 150 - 150 = 1,000, the stored log total.
        AddLine(1000, "N", 500, true, "Deposit", "smith j");
        AddLine(1001, "Y", 200, true);
        AddLine(1002, "T", 300, true);
        AddLine(1003, "N", 150, false);
        AddLine(1003, "N", -150, false, "RECEIPT CANCELLED");
        // The cancelled receipt is present but deleted, so neither of its two lines is listed.
        AddHeld(1003, true);
    }
    bool Fill(int copy) {
        CTrustPrintBankDepositSlip page(*doc);
        report = std::make_unique<CPrintGridReport>();
        const bool filled = page.FillSlip(copy, *report);
        rows = reportstest::ReadCells(*report);
        return filled;
    }
    // Column 5 of the closing row labelled `label`, or "absent".
    std::string Closing(const std::string& label) {
        for (const auto& row : rows)
            if (row[3] == ">" + label) return row[4];
        return "absent";
    }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
    Cells rows;
};

TEST_F(DepositSlip, ListsHeldChequesThenCashAndReconcilesTheLog) {
    AddExampleLog();
    ASSERT_TRUE(Fill(1));
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Bank Deposit Slip (#: 000007) ORIGINAL");
    EXPECT_EQ(report->HeaderText, "Date\t: 15/03/2026\nBank\t: Coastal Bank\nBranch\t: Perth\nCredit To\t: Demo "
                                  "Trust Account\nAccount Number\t: 123456\nDetails for Statement\t: Deposit #7\n");
    // Two listed receipts and nine closing rows; the electronic receipt has no row of its own.
    ASSERT_EQ(rows.size(), 2u + 9u);
    // The drawer "smith j" is printed with capitals and cheque number 000123 without its leading
    // zeros.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Smith J", "123", "CBA", "Perth", ">500.00", "2026/0001", "1000"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Cash", "", "", "", ">200.00", "2026/0001", "1001"}));
    EXPECT_EQ(rows[2][4], ">---------------");
    // The two sides must meet: 1,000 less 300 electronic is 700, and the listed 500 in cheques and
    // 200 in cash make 700 as well.
    EXPECT_EQ(Closing("Log Total"), ">1,000.00");
    EXPECT_EQ(Closing("EFT Total"), ">300.00");
    EXPECT_EQ(Closing("Old Receipt Adjustments"), "absent");
    EXPECT_EQ(Closing("Log Total less EFT"), ">700.00");
    EXPECT_EQ(Closing("1 Cheque Total"), ">500.00");
    EXPECT_EQ(Closing("Cash Total"), ">200.00");
    EXPECT_EQ(rows.back()[3], ">TOTAL");
    EXPECT_EQ(rows.back()[4], ">700.00");

    // Copies are kept because the next Fill replaces both `rows` and `report`. The duplicate may
    // differ from the original in its title only.
    const Cells original = rows;
    const CString header = report->HeaderText;
    ASSERT_TRUE(Fill(2));
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Bank Deposit Slip (#: 000007) DUPLICATE");
    EXPECT_EQ(report->HeaderText, header);
    EXPECT_EQ(rows, original);
}

TEST_F(DepositSlip, AReceiptCancelledInTheSameDepositIsNotListed) {
    // Receipt 2000 is still held, so it is the cancelling line that keeps it off the slip: 150 -
    // 150 = 0. Only the cash of 40 is listed and the cheque count is 0.
    AddLine(2000, "N", 150, true);
    AddLine(2000, "N", -150, false, "RECEIPT CANCELLED");
    AddLine(2001, "Y", 40, true);
    ASSERT_TRUE(Fill(1));
    ASSERT_EQ(rows.size(), 1u + 9u);
    EXPECT_EQ(rows[0][0], "Cash");
    EXPECT_EQ(Closing("0 Cheque Total"), ">0.00");
}

TEST_F(DepositSlip, ACancellationOfAnEarlierDepositShowsOnlyAsAnOldAdjustment) {
    // Receipt 900 has a cancelling line but no line for the receipt itself, which marks it as part
    // of an earlier deposit. Taking its -80 off the log total raises it: 1,000 - (-80) = 1,080.
    AddLine(900, "N", -80, true, "RECEIPT CANCELLED");
    AddLine(1001, "Y", 200, true);
    ASSERT_TRUE(Fill(2));
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Bank Deposit Slip (#: 000007) DUPLICATE");
    // One listed row and ten closing rows, one more than usual for the old adjustments.
    ASSERT_EQ(rows.size(), 1u + 10u);
    EXPECT_EQ(Closing("Old Receipt Adjustments"), ">-80.00");
    EXPECT_EQ(Closing("Log Total less EFT"), ">1,080.00");
}

TEST_F(DepositSlip, ResetLinesComeOffTheLogTotalAndAreNotListed) {
    AddLine(1000, "N", 500, true, "Deposit", "smith j");
    // The reset line is held cash and would otherwise be listed. Its 25 comes off the stored total
    // instead: 1,000 - 25 = 975.
    AddLine(1001, "Y", 25, true, "Deposit", "", true);
    ASSERT_TRUE(Fill(1));
    ASSERT_EQ(rows.size(), 1u + 9u);
    EXPECT_EQ(Closing("Log Total"), ">975.00");
}

TEST_F(DepositSlip, ElectronicReceiptsAloneAreNothingToPrint) {
    AddLine(1002, "T", 300, true);
    CTrustPrintBankDepositSlip page(*doc);
    // As with the bank statement, the quiet call answers 1 for nothing to print, while the other
    // call shows the message and answers 0.
    EXPECT_EQ(page.PrintBankDepositSlip({}, 1, true, false), 1);
    ui.ExpectMessageBox(kDepositNothingToPrint, IDOK);
    EXPECT_EQ(page.PrintBankDepositSlip({}, 1, false, false), 0);
}

TEST_F(DepositSlip, QuietRendersIntoTheCallersFile) {
    AddExampleLog();
    const CString path = ReportWorkFolder() + "\\EodSlip.pdf";
    // The folder is made first, so the file's absence could not be blamed on a missing directory.
    CreateFolderPath(path);
    CTrustPrintBankDepositSlip page(*doc);
    // An answer of 0 from a quiet call means the slip was written.
    EXPECT_EQ(page.PrintBankDepositSlip({path}, 1, true, false), 0);
    EXPECT_TRUE(std::filesystem::exists(Native(path)));
    std::filesystem::remove(Native(path));
}

}  // namespace

namespace {

// A table that does not open leaves an empty slip, without a title, still output.
TEST_F(DepositSlip, AnUnopenedTableLeavesAnEmptySlip) {
    AddExampleLog();
    // A removed table is not put back, so the second pass runs without either of them.
    for (int table : {kUreceiptTable, kLreceiptTable}) {
        SCOPED_TRACE(table);
        std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[table]));
        ui.ExpectMessageBoxContaining("");
        EXPECT_TRUE(Fill(1));
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(report->Title, "");
    }
}

}  // namespace
