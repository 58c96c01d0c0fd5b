// The three log printers on a page that is never shown: the listing in entry-number order,
// the date filter against the whole log's check, titles with and without dates, the cells
// (cheque and EFT numbers, the seller and buyer or "*** UNKNOWN ***", the receipt's class),
// the total rows with the cross-reference error, and the empty and unopenable logs.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/account_logs.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::Cells;

// Each test seeds the tables, stamps the log's running total, calls Fill and then reads the cells
// back through Rows. The stamp has to come before Fill, because the closing check compares the
// log's own sum with the stamped figure while the report is being filled. Rows reads the report of
// the latest Fill, so it must not be called before one.
class AccountLogs : public reportstest::ReportOffice {
protected:
    AccountLogs() { InstallWindowRoutes(); }
    ~AccountLogs() override { RemoveWindowRoutes(); }

    // The page as end of day uses it: never shown, the range given (empty: whole log).
    int Fill(LogKind kind, const char* start = "", const char* end = "", int quiet = 1) {
        // The page lives only for this call, while the report stays in the fixture for the
        // assertions. A new report each time keeps an earlier Fill's rows out of the count. The
        // result is 0 when the log has something to print and 1 when it has not or cannot be
        // opened.
        CTrustPrintAccountLogs page(*doc);
        page.m_bDailyMode = 1;
        page.m_strStartDate = start;
        page.m_strEndDate = end;
        report = std::make_unique<CPrintGridReport>();
        return page.FillLog(kind, *report, quiet);
    }
    Cells Rows() { return reportstest::ReadCells(*report); }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
};

TEST_F(AccountLogs, ChequeLogOfTheWholeFileListsEveryEntryInNumberOrder) {
    // The seller is stored with a trailing blank, which the cell must drop: "Ann Seller - Bob
    // Buyer".
    AddLedger("2026/0001", "Ann Seller ", "Bob Buyer");
    // Entries are added out of number order and 103 carries an earlier date, so neither record
    // order nor date order would give the expected listing. Only 102 is an electronic payment and
    // shows the "EF" prefix.
    for (long n : {104L, 101L, 105L, 103L, 102L}) AddCheque(n, n == 103 ? "20260310" : "20260312", 100, "2026/0001", n == 102);
    AddCheque(106, "20260312", 50, "2026/0001", false);
    trust.AddRow(kLchequeTable, {{"NUMBER", "107"}, {"AMOUNT", "1"}, {"REFNUM", "2026/0001"}}, true);  // deleted
    // 5 x 100 + 50 = 550; the deleted entry would make it 551. The stamp's date and time also
    // become the start of the title when no range is given.
    StampTotal(kChequeLogTotal, "20260301", "09:15:00", 550);

    ASSERT_EQ(Fill(LogKind::Cheque), 0);
    EXPECT_EQ(report->Title,
              "Demo Settlements - Trust Account Cheque Log from 01/03/2026 09:15:00 to 15/03/2026 10:30:00");
    const Cells rows = Rows();
    // Six live entries, then three closing rows: the dashes, the listed total and the log total.
    ASSERT_EQ(rows.size(), 6u + 3u);
    const char* numbers[] = {"CH 000101", "EF 000102", "CH 000103", "CH 000104", "CH 000105", "CH 000106"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i][0], numbers[i]);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"CH 000101", "Payee", "12/03/2026", ">100.00", "2026/0001",
                                                 "Settlement", "Ann Seller - Bob Buyer"}));
    EXPECT_EQ(rows[6][3], ">---------------");
    EXPECT_EQ(rows[7][2], "Total $");
    EXPECT_EQ(rows[7][3], ">550.00");
    EXPECT_EQ(rows[8][2], " Log Total");
    EXPECT_EQ(rows[8][3], ">550.00");
    EXPECT_EQ(rows[8][1], "");  // the log agrees with its running total
    ASSERT_EQ(report->ColumnCount, 7);
    EXPECT_EQ(report->ReportColumns()->GetAt(6)->GetCaption(), "Seller - Buyer");
    EXPECT_EQ(report->ReportColumns()->GetAt(6)->GetWidth(), 180);
}

// The day's entries add up to 20.25 + 30 = 50.25 and the whole log to 10 + 20.25 + 30 + 40 =
// 100.25. The two closing figures therefore differ although nothing is wrong, and the check must
// not compare the listed total.
TEST_F(AccountLogs, AFilteredLogListsTheDayWhileTheCheckAddsUpTheWholeLog) {
    AddLedger("2026/0001", "Ann", "Bob");
    AddCheque(201, "20260309", 10);
    AddCheque(202, "20260310", 20.25);
    AddCheque(203, "20260310", 30);
    AddCheque(204, "20260311", 40);
    StampTotal(kChequeLogTotal, "20260301", "09:15:00", 100.25);

    // Both ends of the range are included: the same day as start and end still lists that day's
    // two entries. The title then shows the dates without times.
    ASSERT_EQ(Fill(LogKind::Cheque, "10/03/2026", "10/03/2026"), 0);
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Cheque Log from 10/03/2026 to 10/03/2026");
    Cells rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "CH 000202");
    EXPECT_EQ(rows[1][0], "CH 000203");
    EXPECT_EQ(rows[3][3], ">50.25");  // Total $: only the listed day
    EXPECT_EQ(rows[4][3], ">100.25");
    EXPECT_EQ(rows[4][1], "");  // the whole log's 100.25 agrees with record 8

    // A range with no entry: only the total rows, and the check still sees the whole log.
    StampTotal(kChequeLogTotal, "20260301", "09:15:00", 90);
    // The result is still 0, since the log has entries even though none falls in the range. The
    // stamp of 90 now disagrees with the log's 100.25.
    ASSERT_EQ(Fill(LogKind::Cheque, "01/01/2025", "02/01/2025"), 0);
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][3], ">0.00");
    EXPECT_EQ(rows[2][1], kCrossReferenceError);
}

// 1234.56 against 1234.50 is a difference of six cents, enough for the error, which goes into
// column 1 of the last row. That row shows the stamped 1,234.50 and not the sum of the entries.
TEST_F(AccountLogs, ALogDifferingInCentsFromItsRunningTotalEndsWithTheError) {
    AddCheque(301, "20260310", 1234.56, "1999/0404");  // no such ledger
    StampTotal(kChequeLogTotal, "20260301", "09:15:00", 1234.50);
    ASSERT_EQ(Fill(LogKind::Cheque), 0);
    const Cells rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][6], kUnknownLedger);
    EXPECT_EQ(rows[3][2], " Log Total");
    EXPECT_EQ(rows[3][1], kCrossReferenceError);
    EXPECT_EQ(rows[3][3], ">1,234.50");
}

// A receipt takes two rows, the second holding seller and buyer under the address. Receipt i (from
// 0) therefore stands at rows 2i and 2i + 1, and four receipts give eight rows before the three
// closing ones.
TEST_F(AccountLogs, ReceiptLogClassesTitleAndSecondRow) {
    AddLedger("2026/0002", "Carol", "Dan");
    AddLedger("2026/0003", "Gone", "Away", true);
    // The new office's own types come first; type 7 is this test's.
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Three Days"}, {"NUMDAYS", "3"}, {"TYPE", "7"}});
    // A second name for type 7: the expected "Three Days" shows that the first matching record is
    // taken.
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Later Seven"}, {"NUMDAYS", "5"}, {"TYPE", "7"}});
    // The four receipts cover the ways the class is chosen: 11 is not presented and takes the name
    // for its type, 12 is presented and falls back to its mode, 13 has a mode with no text, and 14
    // shows its mode as CASH.
    struct Row {
        long number;
        const char* mode;
        const char* reference;
    } receipts[] = {{11, "N", "2026/0002"}, {12, "T", "2026/0002"}, {13, "X", "2026/0003"}, {14, "Y", "2026/0002"}};
    for (const Row& r : receipts)
        trust.AddRow(kLreceiptTable, {{"NUMBER", Num(r.number)}, {"NAME", "Drawer"}, {"ADDRESS", "1 High St"},
                                      {"REFNUM", r.reference}, {"TRANSDATE", "20260314"}, {"AMOUNT", "10"},
                                      {"DETAILS", "Deposit"}, {"MODEFLAG", r.mode}});
    trust.AddRow(kUreceiptTable, {{"NUMBER", "11"}, {"TYPE", "7"}, {"PRESENTED", "F"}, {"AMOUNT", "10"}});
    trust.AddRow(kUreceiptTable, {{"NUMBER", "12"}, {"TYPE", "7"}, {"PRESENTED", "T"}, {"AMOUNT", "10"}});
    // For receipts the title starts at this stamp, not at the one of the log total, and the figure
    // 7 becomes the deposit number padded to six digits. The log total's stamp supplies only the
    // 40 for the check.
    StampTotal(kNextDeposit, "20260314", "08:00:00", 7);
    StampTotal(kReceiptLogTotal, "20260301", "09:15:00", 40);

    ASSERT_EQ(Fill(LogKind::Receipt), 0);
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Receipt Log from 14/03/2026 08:00:00 to "
                             "15/03/2026 10:30:00 (Deposit #: 000007)");
    const Cells rows = Rows();
    ASSERT_EQ(rows.size(), 8u + 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"11", "Drawer", "1 High St", "14/03/2026", ">10.00", "2026/0002",
                                                 "Three Days", "Deposit"}));
    EXPECT_EQ(rows[1][2], "Carol - Dan");
    EXPECT_EQ(rows[2][6], "EFT");   // presented: the payment mode
    EXPECT_EQ(rows[4][6], "");      // an unknown mode
    EXPECT_EQ(rows[5][2], kUnknownLedger);  // the ledger is deleted
    EXPECT_EQ(rows[6][6], "CASH");
    EXPECT_EQ(rows[10][4], ">40.00");
    EXPECT_EQ(rows[10][1], "");
}

// A journal entry takes one row and prints both references as stored; the test adds no ledger for
// either. One entry and three closing rows make four, with the amount in column 4.
TEST_F(AccountLogs, JournalLogCells) {
    trust.AddRow(kLjournalTable, {{"NUMBER", "5"}, {"REFNUM_DB", "2026/0001"}, {"REFNUM_CR", "2026/0002"},
                                  {"TRANSDATE", "20260313"}, {"AMOUNT", "75.5"}, {"DETAILS", "Transfer"}});
    StampTotal(kJournalLogTotal, "20260301", "09:15:00", 75.5);
    ASSERT_EQ(Fill(LogKind::Journal), 0);
    EXPECT_EQ(report->Title,
              "Demo Settlements - Trust Account Journal Log from 01/03/2026 09:15:00 to 15/03/2026 10:30:00");
    const Cells rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"5", "2026/0001", "2026/0002", "13/03/2026", ">75.50", "Transfer"}));
    EXPECT_EQ(rows[2][4], ">75.50");
}

TEST_F(AccountLogs, AnEmptyLogHasNothingToPrintAndTellsOnlyWhenNotQuiet) {
    const struct {
        LogKind kind;
        const char* message;
    } logs[] = {{LogKind::Cheque, "Cheque Log - Nothing to print!"},
                {LogKind::Receipt, "Receipt Log - Nothing to print!"},
                {LogKind::Journal, "Journal Log - Nothing to print!"}};
    for (const auto& log : logs) {
        // Quiet 2 shows no box and quiet 0 does, yet both return 1, so the caller learns of the
        // empty log either way.
        EXPECT_EQ(Fill(log.kind, "", "", 2), 1);
        EXPECT_TRUE(ui.MessageBoxes().empty());
        ui.ExpectMessageBox(log.message);
        EXPECT_EQ(Fill(log.kind, "", "", 0), 1);
        // Without clearing, the box just shown would fail the next log's check that none has
        // appeared.
        ui.ClearRecords();
    }
    // A deleted entry still counts as an entry.
    trust.AddRow(kLjournalTable, {{"NUMBER", "1"}, {"AMOUNT", "5"}}, true);
    EXPECT_EQ(Fill(LogKind::Journal, "", "", 0), 0);
}

// The result is the same 1 as for an empty log, and quiet 0 would let the "Nothing to print" box
// through. The test makes sure that an unreadable log is not reported as an empty one.
TEST_F(AccountLogs, ALogThatCannotBeOpenedLeavesNothingToPrint) {
    AddCheque(1, "20260310", 5);
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kLchequeTable]));
    ui.ExpectMessageBoxContaining("");
    EXPECT_EQ(Fill(LogKind::Cheque, "", "", 0), 1);
    // The assertion comes first because the loop below would pass on an empty list.
    ASSERT_FALSE(ui.MessageBoxes().empty());  // the opener's message, and only that
    for (const auto& box : ui.MessageBoxes()) EXPECT_EQ(box.text.Find("Nothing to print"), -1);
}

}  // namespace
