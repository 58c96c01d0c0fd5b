// "Transaction Log" in "Trust Reports" through the test driver, saved as a PNG: the default
// range of the previous month (the last day included, January's in the year before), the
// typed-date checks, and Print read back from its CSV file: credits, debits and the signed
// net total, the kinds shown by the ticks, the chosen order with the running count, and the
// stored copy shown. The printer on a page never shown: title, columns, the range and the
// records never listed.
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/reports/ui/transaction_log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;

// The rows of a CSV file as the grid writes it (each value quoted and followed by a comma),
// the captions' line left out.
Cells ReadCsv(const std::string& text) {
    // Reads one character at a time, with the quote state deciding what a comma or line end means.
    // A comma outside quotes closes a value and a line end closes a row, so "a","b", followed by a
    // line end gives the row a, b. A carriage return outside quotes is passed over, and a last
    // line without a line end is dropped.
    Cells rows;
    std::vector<std::string> row;
    std::string value;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a value stands for one quote, so "5"" pipe" reads as 5" pipe.
            // The extra step skips the second quote, which would otherwise end the value.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                value += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(value);
            value.clear();
        } else if (c == '\n') {
            // No value is pushed here, because the comma after the last one has already done so.
            rows.push_back(row);
            row.clear();
        }
    }
    // Erasing from an empty vector is undefined, so an empty text gives no rows at all.
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

// Fixture for two ways of testing: through the sheet, with Print read back from its CSV file, and
// through a page object without a window, whose report is filled directly. The one ledger it adds
// gives reference 2026/0001 its "Ann Seller - Bob Buyer" text.
class TransactionLog : public reportstest::ReportOffice {
protected:
    TransactionLog() {
        InstallWindowRoutes();
        AddLedger("2026/0001", "Ann Seller", "Bob Buyer");
    }
    ~TransactionLog() override { RemoveWindowRoutes(); }

    // The sign of the amount chooses the column: a positive one is listed as a credit, a negative
    // one as a debit without its minus. The name is stored with a trailing space, which the listed
    // row no longer has.
    void AddTransaction(const char* number, const char* date, double amount, const char* conveyancer = "KATE",
                        const char* reference = "2026/0001", bool deleted = false) {
        trust.AddRow(kTransactTable, {{"NUMBER", number}, {"TRANSDATE", date}, {"AMOUNT", Num(amount)},
                                      {"REFNUM", reference}, {"TRANSNAME", conveyancer}, {"NAME", "Payee "},
                                      {"DETAILS", "Settlement"}},
                     deleted);
    }
    // The sheet on the transaction log; `script` works on the page.
    void RunPage(const std::function<void(Dialog& page)>& script, const char* png = nullptr) {
        CTrustReportSheet sheet(*doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
            // Selected through the sheet's member, so this fixture does not depend on the order of
            // the pages.
            s.SetActivePage(&s.m_transactionLog);
            Dialog page(s.GetActivePage(), ui);
            // The picture is taken before the script runs and so shows the page as it opens.
            if (png) EXPECT_TRUE(s.SaveScreenshot(Screenshot(png).c_str()));
            script(page);
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    // Print with "Save CSV File" ticked after `set` worked on the page: the rows written.
    Cells Print(const std::function<void(Dialog& page)>& set = nullptr) {
        // Filled by the file dialog's handler while Print is being clicked, and read after the
        // sheet has closed.
        std::string csv;
        ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
            const CString path = doc->GetScratchFolder() + "\\log.csv";
            request.result = {path};
            csv = Native(path);
            return true;
        });
        ui.ExpectMessageBox("Saved Report to CSV File");
        RunPage([&](Dialog& page) {
            // The caller's changes come before the tick and the click, so they apply to this
            // Print. Without a callback the page prints with its defaults.
            if (set) set(page);
            page.Check(kIdcTransactionSaveCsv).Click(kIdcPrintTransactionLog);
            // The progress window gave the sheet back.
            CWnd* top = page.wnd();
            while (top->GetParent()) top = top->GetParent();
            // The climb ends at the topmost parent, since it is the sheet's own window that must
            // accept input again, not just the page.
            EXPECT_TRUE(top->IsWindowEnabled());
        });
        const std::string text = ServiceRecorder::Read(win::fromNativePath(csv).c_str());
        // Every call writes to the same log.csv. Removing it keeps a later Print in the same test
        // from reading the rows of an earlier one.
        std::filesystem::remove(csv);
        return ReadCsv(text);
    }
    // Leaves out the three closing rows: the blank one, the credit and debit totals, and the net
    // total. Five rows thus give the cells of rows 0 and 1. Adding totalRows to r, instead of
    // subtracting it from the unsigned size, keeps a short list from wrapping round to a huge
    // limit.
    static std::vector<std::string> Column(const Cells& rows, size_t column, size_t totalRows = 3) {
        std::vector<std::string> cells;
        for (size_t r = 0; r + totalRows < rows.size(); ++r) cells.push_back(rows[r][column]);
        return cells;
    }

    mfc::testing::UiDriver ui;
    ServiceRecorder services;
};

TEST_F(TransactionLog, OpensOnTheWholePreviousMonth) {
    RunPage(
        [&](Dialog& page) {
            EXPECT_EQ(page.Caption(), "Transaction Log");
            // The clock stands at 15/03/2026, so the range is February. The default texts write
            // the month without a leading zero.
            EXPECT_EQ(page.Text(kIdcTransactionStart), "01/2/2026");
            EXPECT_EQ(page.Text(kIdcTransactionEnd), "28/2/2026");
            for (int box : {kIdcDisplayCheques, kIdcDisplayReceipts, kIdcDisplayJournals}) EXPECT_TRUE(page.Checked(box));
            EXPECT_FALSE(page.Checked(kIdcTransactionSaveCsv));
            EXPECT_EQ(page.ItemCount(kIdcTransactionSortBy), 3);
            EXPECT_EQ(page.CurSel(kIdcTransactionSortBy), 0);
            EXPECT_EQ(page.Text(kIdcTransactionSortBy), "Date/Time");
            // The texts are in the boxes before the boxes take over their edits: they stay.
            ui.RunPostedMessages();
            EXPECT_EQ(page.Text(kIdcTransactionStart), "01/2/2026");
            EXPECT_EQ(page.Text(kIdcTransactionEnd), "28/2/2026");
        },
        "trust_reports_transaction_log.png");

    // January: December of the year before, its 31st listed and the new year's first day not.
    trust.office.clock.setLocal(2026, 1, 10, 9, 0, 0);
    // Two dates lie on the edges of December and two lie one day outside them. They are added out
    // of date order, so the result shows the sorting too.
    AddTransaction("RE 000001", "20251231", 10);
    AddTransaction("RE 000002", "20260101", 20);
    AddTransaction("RE 000003", "20251201", 30);
    AddTransaction("RE 000004", "20251130", 40);
    const Cells rows = Print([](Dialog& page) {
        EXPECT_EQ(page.Text(kIdcTransactionStart), "01/12/2025");
        EXPECT_EQ(page.Text(kIdcTransactionEnd), "31/12/2025");
    });
    // The 1st comes before the 31st, both edges included; 30 November and 1 January are left out.
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"RE 000003", "RE 000001"}));

    // The month lengths are checked on the function itself: a leap February with 29 days, a month
    // of 31, a month of 30, and October for a month number of two digits.
    struct Case {
        int year, month;
        const char *start, *end;
    } cases[] = {{2024, 3, "01/2/2024", "29/2/2024"},
                 {2026, 8, "01/7/2026", "31/7/2026"},
                 {2026, 5, "01/4/2026", "30/4/2026"},
                 {2026, 11, "01/10/2026", "31/10/2026"}};
    for (const Case& c : cases) {
        CString start, end;
        PreviousMonthRange(CTime(c.year, c.month, 15, 0, 0, 0), start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(TransactionLog, DebitsAndCreditsApartAndTheNetTotalKeepsItsSign) {
    // Each case in a month of its own.
    struct Case {
        // The amounts are signed and the texts are what the report must show. In the first case
        // -250 and 1000 give a debit of 250.00, a credit of 1,000.00 and a net of 750.00; the
        // second case swaps the signs and nets -750.00.
        double journal, receipt;
        const char *month, *start, *end;
        const char *credit, *debit, *total;
    } cases[] = {{-250, 1000, "202602", "01/02/2026", "28/02/2026", "1,000.00", "250.00", "Total $750.00"},
                 {250, -1000, "202601", "01/01/2026", "31/01/2026", "250.00", "1,000.00", "Total $-750.00"}};
    for (const Case& c : cases) {
        // The last digit of the month makes the journal number, so "202602" gives JO 000002 dated
        // 20260210.
        AddTransaction((CString("JO 00000") + c.month[5]).GetString(), (CString(c.month) + "10").GetString(), c.journal);
        // No ledger has the reference 2026/0099, so this row must show the text for an unknown
        // ledger.
        AddTransaction("RE 000002", (CString(c.month) + "11").GetString(), c.receipt, "KATE", "2026/0099");
    }
    // A loop of its own, so the rows of both months are in the table before the first Print and
    // the range has to keep the other month out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The recorder adds up its calls, and the check below compares the whole list with a
        // single path.
        services.viewer.clear();
        const Cells rows = Print([&](Dialog& page) {
            page.SetText(kIdcTransactionStart, c.start).SetText(kIdcTransactionEnd, c.end);
        });
        // Two transactions and three closing rows. The test stops on another count, since the rows
        // are indexed below.
        ASSERT_EQ(rows.size(), 5u);
        const bool journalDebit = c.journal < 0;
        // Column 7 is the credit and column 8 the debit. One of them is filled and the other stays
        // empty, not zero.
        EXPECT_EQ(rows[0], (std::vector<std::string>{"001", CString(DbfDateToText(CString(c.month) + "10")).str(),
                                                     "2026/0001", "KATE", (CString("JO 00000") + c.month[5]).str(),
                                                     "Payee", "Settlement", journalDebit ? "" : "250.00",
                                                     journalDebit ? "250.00" : "", "Ann Seller - Bob Buyer"}));
        EXPECT_EQ(rows[1][0], "002");
        // The receipt has the opposite sign to the journal and so falls in the other column.
        EXPECT_EQ(rows[1][journalDebit ? 7 : 8], "1,000.00");
        EXPECT_EQ(rows[1][9], kUnknownLedger);
        EXPECT_EQ(rows[2], std::vector<std::string>(10, ""));
        EXPECT_EQ(rows[3][6], "Total Credit/Debit");
        EXPECT_EQ(rows[3][7], c.credit);
        EXPECT_EQ(rows[3][8], c.debit);
        EXPECT_EQ(rows[4][6], c.total);
        // The file name carries the time stamp twice, in front of the title and after it.
        EXPECT_EQ(services.viewer,
                  (std::vector<std::string>{"T:\\office\\Documents\\Trust\\Reports\\2026\\20260315103000-"
                                            "TransactionLog_20260315103000.pdf protected"}));
    }
}

TEST_F(TransactionLog, TheTicksChooseTheKindsAndOtherPrefixesNeverShow) {
    // All six share a date and an amount, so nothing but the prefix can decide whether a row is
    // listed.
    for (const char* number : {"CH 000001", "EF 000002", "RE 000003", "JO 000004", "XX 000005", "AB 000006"})
        AddTransaction(number, "20260212", 5);
    // The cheques tick covers two prefixes, CH and EF. XX and AB are missing even from the case
    // with every tick set.
    struct Case {
        bool cheques, receipts, journals;
        std::vector<std::string> listed;
    } cases[] = {{true, true, true, {"CH 000001", "EF 000002", "RE 000003", "JO 000004"}},
                 {false, true, false, {"RE 000003"}},
                 {true, false, false, {"CH 000001", "EF 000002"}},
                 {false, false, true, {"JO 000004"}},
                 {false, false, false, {}}};
    for (const Case& c : cases) {
        const Cells rows = Print([&](Dialog& page) {
            page.Check(kIdcDisplayCheques, c.cheques)
                .Check(kIdcDisplayReceipts, c.receipts)
                .Check(kIdcDisplayJournals, c.journals);
        });
        EXPECT_EQ(Column(rows, 4), c.listed);
        ASSERT_FALSE(rows.empty());
        CString total;
        // The total follows the listed rows: four rows of 5 give $20.00 although the table holds
        // 30.00, and no ticks give $0.00.
        total.Format("Total $%.2f", 5.0 * double(c.listed.size()));
        EXPECT_EQ(rows.back()[6], total.str());
    }
}

TEST_F(TransactionLog, TheChosenOrderKeepsTheCountRunningDownThePage) {
    // Added in neither date, number nor name order, so a list left in the order of entry would
    // fail each case.
    AddTransaction("RE 000003", "20260203", 1, "MIA");
    AddTransaction("CH 000001", "20260201", 1, "TOM");
    AddTransaction("JO 000002", "20260202", 1, "ANDREW");
    AddTransaction("EF 000004", "20260201", 1, "KATE");
    // The sort values are positions in the list box: 0 by date, 1 by number, 2 by conveyancer. For
    // these four rows the date and number orders agree, which is why a fifth row follows later.
    struct Case {
        int sort;
        std::vector<std::string> numbers;
    } cases[] = {{0, {"CH 000001", "EF 000004", "JO 000002", "RE 000003"}},
                 {1, {"CH 000001", "EF 000004", "JO 000002", "RE 000003"}},
                 {2, {"JO 000002", "EF 000004", "RE 000003", "CH 000001"}}};
    for (const Case& c : cases) {
        const Cells rows = Print([&](Dialog& page) { page.Select(kIdcTransactionSortBy, c.sort); });
        EXPECT_EQ(Column(rows, 4), c.numbers);
        // The count is given after sorting; a count tied to the order of entry would come out
        // mixed.
        EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"001", "002", "003", "004"}));
    }
    // Numbers out of date order: the number order is not the date order.
    AddTransaction("CH 000000", "20260227", 1, "ZOE");
    // Dated 27 February, the new row would be last by date, but its number puts it first.
    Cells rows = Print([&](Dialog& page) { page.Select(kIdcTransactionSortBy, 1); });
    EXPECT_EQ(Column(rows, 4).front(), "CH 000000");
    rows = Print([&](Dialog& page) { page.Select(kIdcTransactionSortBy, 2); });
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"ANDREW", "KATE", "MIA", "TOM", "ZOE"}));
    // The fifth row continues the count.
    EXPECT_EQ(Column(rows, 0).back(), "005");
}

TEST_F(TransactionLog, ABadTypedDateShowsInvalidDateAndPutsTodayBack) {
    const char kNotValid[] = "Not a valid Date. Defaulting to Todays Date";
    // Needed by the last part of the test, which lists it; the rejected dates before that print
    // nothing.
    AddTransaction("RE 000001", "20260210", 5);
    // Each box is tried on a new sheet, so the other one still holds its valid default.
    for (int box : {kIdcTransactionStart, kIdcTransactionEnd}) {
        RunPage([&](Dialog& page) {
            // Text put into a box without the focus is read at once, and again by Print,
            // each time with the box's own message.
            page.Focus(kIdcDisplayCheques);
            ui.ExpectMessageBox(kNotValid);
            page.SetText(box, "32/13/2026");
            // Print brings up two messages, the box's own and then the page's, expected in that
            // order.
            ui.ExpectMessageBox(kNotValid);
            ui.ExpectMessageBox(kInvalidDate);
            page.Click(kIdcPrintTransactionLog);
            // The bad text has given way to the clock's day, and the focus shows which box was
            // wrong.
            EXPECT_EQ(page.Text(box), "15/03/2026");
            EXPECT_TRUE(page.Focused(box));
        });
    }
    // An emptied box is a case apart: the box itself has no message, and Print reports the range
    // instead of the date.
    RunPage([&](Dialog& page) {
        page.SetText(kIdcTransactionEnd, "");
        ui.ExpectMessageBox(kInvalidDateRange);
        page.Click(kIdcPrintTransactionLog);
    });
    // None of the three refused Prints reached the viewer or left a folder behind.
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Documents()));

    // A short form typed is completed by the box as the focus leaves it.
    const Cells rows = Print([](Dialog& page) { page.Type(kIdcTransactionStart, "10/2/26"); });
    // 10/2/26 was read as 10 February 2026. The row has that very date, so this also shows that
    // the start day is included.
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"RE 000001"}));
}

TEST_F(TransactionLog, ATableThatDoesNotOpenRendersNothing) {
    // The fixture has created the table, so its file is taken away before the page tries to read
    // it.
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kTransactTable]));
    ui.ExpectMessageBoxContaining("");
    RunPage([&](Dialog& page) { page.Click(kIdcPrintTransactionLog); });
    // The printing ends before any output: no file is shown and the documents folder is not made.
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(Documents()));
}

// A cleared ledger's transactions are marked deleted; the audit log of their month still lists
// them, as the month-end pack must.
TEST_F(TransactionLog, DeletedTransactionsOfAClearedLedgerAreListed) {
    // The last two rows are marked deleted. With them the amounts are 100, -100 and 100; if they
    // were skipped, the first row alone would be left.
    AddTransaction("RE 000001", "20260203", 100);
    AddTransaction("CH 000002", "20260210", -100, "KATE", "2026/0001", true);
    AddTransaction("RE 000003", "20260215", 100, "KATE", "2026/0001", true);
    // No window is created here. The range is put straight into the members, which
    // FillTransactionLog then works from.
    CTransactionLog page(*doc);
    page.m_strStartDate = "01/02/2026";
    page.m_strEndDate = "28/02/2026";
    CPrintGridReport report;
    ASSERT_TRUE(page.FillTransactionLog(report));
    const Cells rows = reportstest::ReadCells(report);
    // Three transactions and the three closing rows.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][4], "RE 000001");
    EXPECT_EQ(rows[1][4], "CH 000002");
    // ReadCells puts ">" in front of right-aligned text, so these checks cover the alignment as
    // well as the amount.
    EXPECT_EQ(rows[1][8], ">100.00");
    EXPECT_EQ(rows[2][4], "RE 000003");
    // Credits are 100 + 100 and debits 100, which leaves the net of 100.00 in the last row.
    EXPECT_EQ(rows[4][7], ">200.00");
    EXPECT_EQ(rows[4][8], ">100.00");
    EXPECT_EQ(rows[5][6], "Total $100.00");
}

// The printer on a page that is never shown, the range given.
TEST_F(TransactionLog, TitleColumnsAndTheRecordsNeverListed) {
    // Two rows lie a day outside February, two lie on its first and last day, and one has no date.
    // The undated row must stay out whatever the range.
    AddTransaction("CH 000001", "20260131", 1);
    AddTransaction("CH 000002", "20260201", 2);
    AddTransaction("CH 000004", "", 4);
    AddTransaction("CH 000005", "20260228", 5);
    AddTransaction("CH 000006", "20260301", 6);
    CTransactionLog page(*doc);
    page.m_strStartDate = "01/02/2026";
    page.m_strEndDate = "28/02/2026";
    CPrintGridReport report;
    ASSERT_TRUE(page.FillTransactionLog(report));
    // The title holds the clock's date and time and then the two range texts just as they were
    // given.
    EXPECT_EQ(report.Title, "Transaction Log Report as at 15/03/2026 10:30:00 from 01/02/2026 to 28/02/2026");
    // The loop below reads ten columns by index, so another count stops the test first.
    ASSERT_EQ(report.ColumnCount, 10);
    const std::vector<std::pair<std::string, int>> columns{
        {" #", 30},    {"Date", 45},     {"Ref #", 40},  {"Conveyancer", 50}, {"Number", 45},
        {"Name", 180}, {"Details", 120}, {"Credit", 50}, {"Debit", 50},       {"Seller - Buyer", 190}};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(report.ReportColumns()->GetAt(c)->GetCaption().str(), columns[c].first);
        EXPECT_EQ(report.ReportColumns()->GetAt(c)->GetWidth(), columns[c].second);
    }
    const Cells rows = reportstest::ReadCells(report);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][4], "CH 000002");
    EXPECT_EQ(rows[0][7], ">2.00");
    EXPECT_EQ(rows[1][4], "CH 000005");
    // The total is 2 + 5; the undated 4 and the amounts outside the month are not in it.
    EXPECT_EQ(rows[3][7], ">7.00");
    // A total without debits is written as 0.00, unlike the unused cell of a transaction row,
    // which is empty.
    EXPECT_EQ(rows[3][8], ">0.00");
    EXPECT_EQ(rows[4][6], "Total $7.00");

    // A start after the end lists nothing: only the total rows, all zero.
    page.m_strStartDate = "28/02/2026";
    page.m_strEndDate = "01/02/2026";
    // A report of its own, so the rows of the first filling cannot be among those counted.
    CPrintGridReport empty;
    // An empty list is not a failure: the filling still succeeds and the closing rows are still
    // added.
    ASSERT_TRUE(page.FillTransactionLog(empty));
    const Cells none = reportstest::ReadCells(empty);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[1][7], ">0.00");
    EXPECT_EQ(none[2][6], "Total $0.00");
}

}  // namespace
