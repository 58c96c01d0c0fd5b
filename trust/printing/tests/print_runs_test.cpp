// The print runs on a trust office with file printers: what is printed (read back with
// pdftotext), what is marked, the printer failures and the locks held elsewhere, the firm
// variants, and a receipt posted on the user-interface connection during a run's marking.
#include "trust/printing/ui/print_runs.h"
#include "core/record_fields.h"
#include "trust/printing/ui/print_layout.h"

#include "core/printer_roles.h"
#include "core/settings.h"
#include "core/starting_tables.h"
#include "core/table_access.h"
#include "platform/print/print_system.h"
#include "platform/print/testing/cups_scheduler.h"
#include "platform/win/clock.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "settings/enum_printers.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

// A string of blanks ends up empty: the first erase finds no other character and removes
// everything, and in the second npos + 1 wraps to 0, which is valid on an empty string.
std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

using trusttest::TrustOffice;

// Returns what the command wrote to its standard output. If the pipe cannot be opened the result
// is empty, so a test that looks for text fails instead of crashing.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}
// First and last page are the same, so the text of one page comes back; pages count from 1. The
// final "-" sends it to standard output. pdftotext ends a page with a form feed, which is why the
// blank-page checks also skip \f.
std::string PageText(const std::string& file, int page) {
    return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + file + "' -");
}
bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Splits the clock in two: the time of day comes from the clock it wraps, while ticks and sleeps
// are the system's. Dates stay those of the wrapped clock, but a wait for a lock takes real time,
// which a test with two threads needs.
class WaitingClock final : public win::Clock {
public:
    explicit WaitingClock(win::Clock& wall) : m_wall(wall) {}
    int64_t nowMicros() override { return m_wall.nowMicros(); }
    uint64_t tickMillis() override { return win::systemClock().tickMillis(); }
    void sleepMillis(uint32_t ms) override { win::systemClock().sleepMillis(ms); }

private:
    // Held by reference, so the wrapped clock has to outlive this one.
    win::Clock& m_wall;
};

// A trust office with printers that write files. A test places layout fields with Position, adds
// waiting items, starts a run, and then checks three things: the jobs the printer system kept, the
// flags in the tables and the trace lines.
class PrintRuns : public ::testing::Test {
protected:
    PrintRuns()
        : app((print::ensureGuiApplication(), 0)),
          system(dir.path().toStdString(),
                 {print::PrinterInfo{"Cheques", "ipp://x/cheques", print::NumberBins({{"manual", "Manual"}}), {}},
                  print::PrinterInfo{"Cheques 2", "ipp://x/cheques2", print::NumberBins({{"manual", "Manual"}}), {}},
                  print::PrinterInfo{"Receipts", "ipp://x/receipts", print::NumberBins({{"auto", "Automatic"}}), {}},
                  // No port: a printer that writes files.
                  print::PrinterInfo{"To File", "", {}, {}}},
                 "Cheques"),
          scope(system),
          printers(std::make_unique<CEnumPrinters>()) {
        // The earlier list is kept so that the destructor can put it back; the printers member
        // goes away with the fixture.
        previousPrinters = SetApplicationPrinters(&printers);
        win::setDebugOutputSink([this](const std::string& line) {
            // Runs are also started from other threads, so trace lines can arrive while the test's
            // own thread is reading them. Traced takes the same lock.
            std::lock_guard<std::mutex> lock(traceMutex);
            trace.push_back(line);
        });
        WriteSettingInt("Settings", "DebugLevel", 5);
        // Makes the new debug level count at once. Some tests find the reason for a failed run
        // through its trace lines.
        ResetDebugLevel();
        doc = office.NewSession();
        doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
        doc->SetPrinterBin(PrinterTable::kCheque, "Manual");
        doc->SetPrinterName(PrinterTable::kCheque2, "Cheques 2");
        doc->SetPrinterName(PrinterTable::kReceipt, "Receipts");
    }
    ~PrintRuns() override {
        // The session goes first, while the printers and the sink it may use are still in place.
        // The sink captures this and so must be taken out before the members are destroyed.
        doc.reset();
        win::setDebugOutputSink(nullptr);
        SetApplicationPrinters(previousPrinters);
    }

    // The position of the `ordinal`th row of `mode` in trusprnt.
    void Position(const char* mode, int ordinal, int row, int col, int len = -1, int textSize = 0,
                  const char* text = "") {
        // Changes the row in the table itself, since the runs read their layout from there and not
        // from a vector as the layout tests do.
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, trust::kTrusprntTable, 0), 1);
        int n = 0;
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // n goes up just for rows of the mode, as the first test ends the condition early for
            // others. The ordinal therefore counts within the mode from 1, in table order.
            if (FieldTextTrimmed(t, "MODE") != mode || ++n != ordinal) continue;
            SetFieldDouble(t, "ROW", row);
            SetFieldDouble(t, "COL", col);
            SetFieldDouble(t, "LEN", len);
            SetFieldDouble(t, "TEXTSIZE", textSize);
            SetFieldText(t, "TEXT", text);
            EXPECT_EQ(d4flush(t), 0);
            break;
        }
        // When the mode has too few rows the loop ends with n below the ordinal, and the test
        // fails here instead of going on with a field that was not placed.
        EXPECT_EQ(n, ordinal);
        d4close(t);
    }
    // Places enough fields to identify a cheque on paper. The same ordinals serve modes "C" and
    // "H", whose rows carry the same names in the same order.
    void ChequeLayout(const char* mode = "C") {
        Position(mode, 2, 20, 10, 80);  // Payee
        Position(mode, 4, 30, 10);      // Words
        Position(mode, 5, 40, 10);      // Amount
        Position(mode, 17, 50, 10);     // Convey
    }
    void WaitingCheque(long number, const char* payee, double amount, const char* refNum = "2024/1",
                       const char* cflag = "", bool eft = false) {
        CString n;
        n.Format("%ld", number);
        CString a;
        a.Format("%.2f", amount);
        // A waiting cheque needs two rows under one number: the log row, whose PRINTFLAG "F" puts
        // it in the queue, and the unpresented row below, which supplies the amount left to pay.
        // With EFTCHQ "T" the second row does not count towards that amount.
        office.AddRow(trust::kLchequeTable, {{"NUMBER", n},
                                             {"REFNUM", trust::ReferenceKey(refNum)},
                                             {"NAME", payee},
                                             {"AMOUNT", a},
                                             {"PRINTFLAG", "F"},
                                             {"CFLAG", cflag}});
        office.AddRow(trust::kUchequeTable, {{"NUMBER", n},
                                             {"REFNUM", trust::ReferenceKey(refNum)},
                                             {"NAME", payee},
                                             {"AMOUNT", a},
                                             {"EFTCHQ", eft ? "T" : "F"}});
    }
    // The runs look the file up by its reference. A cheque whose reference has no such row prints
    // "*** UNKNOWN ***".
    void File(const char* refNum, const char* convey) {
        office.AddRow(kPropsTable, {{"REFNUM", trust::ReferenceKey(refNum)}, {"CONVEY", convey}});
    }
    // Joins flag and date so that one comparison checks both: "F" alone is an item still waiting
    // with no date, and "T" followed by today's date is one that was marked today.
    std::vector<std::string> Flags(int table) {
        std::vector<std::string> flags;
        for (auto& row : office.Rows(table)) flags.push_back(row["PRINTFLAG"] + row["TRANSDATE"]);
        return flags;
    }
    bool Traced(const std::string& text) {
        std::lock_guard<std::mutex> lock(traceMutex);
        for (const std::string& line : trace)
            if (Has(line, text)) return true;
        return false;
    }
    std::string Today() { return std::string(trust::TodayDbf()); }

    TrustOffice office;
    QTemporaryDir dir;
    // Exists for its place in the order. Members are built as they are declared, so its
    // initialiser sets up the GUI application before the printer system, and the printer list is
    // made after scope has put that system in use.
    int app;
    print::FilePrinterSystem system;
    print::ScopedPrinterSystem scope;
    ApplicationPrinters printers;
    ApplicationPrinters* previousPrinters = nullptr;
    std::mutex traceMutex;
    std::vector<std::string> trace;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST(PrintPositionTable, ANewOfficeHasTheSixtyTwoRowsInLayoutOrderNonePlaced) {
    TrustOffice office;
    const auto rows = office.Rows(trust::kTrusprntTable);
    ASSERT_EQ(rows.size(), 62u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows 0 to 16 are the cheque layout, 17 to 44 the receipt layout and 45 to 61 the second
        // cheque layout: 17 + 28 + 17 = 62. The runs address fields by this order, so a row added
        // in the middle would move the ones after it.
        const char* mode = i < 17 ? "C" : i < 45 ? "R" : "H";
        const char* name = i < 17   ? trust::ChequePrintFields[i]
                           : i < 45 ? trust::ReceiptPrintFields[i - 17]
                                    : trust::ChequePrintFields[i - 45];
        // A copy, because the map's [] is not available on a const row.
        auto row = rows[i];
        EXPECT_EQ(row["MODE"], mode) << i;
        EXPECT_EQ(row["NAME"], name) << i;
        EXPECT_EQ(row["ROW"], "-1");
        EXPECT_EQ(row["COL"], "-1");
        EXPECT_EQ(row["LEN"], "-1");
        EXPECT_EQ(row["TEXTSIZE"], "0");
    }
}

// The server learns the team from the request line alone. The last pair counts, so "(A) (BC)"
// gives BC, and a carriage return after it does no harm. Missing, empty or reversed parentheses
// give an empty code and not an error.
TEST(TeamCode, IsTheTextBetweenTheLastParentheses) {
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques (H)")), "H");
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques (H)\r")), "H");
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques (A) (BC)")), "BC");
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques")), "");
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques )x(")), "");
    EXPECT_EQ(std::string(trust::TeamCodeOf("Print Cheques ()")), "");
}

TEST_F(PrintRuns, ThreeWaitingChequesGiveOneJobOfThreePagesAndAreMarked) {
    ChequeLayout();
    File("2024/1", "ACME SETT");
    WaitingCheque(101, "Smith & Jones", 1234.56);
    WaitingCheque(102, "Brown", 10);
    WaitingCheque(103, "Green", 20, "2024/9");  // no such file
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques (A)"));
    ASSERT_EQ(system.jobs().size(), 1u);
    const auto& job = system.jobs()[0];
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(job.title, "Norva Plus");
    EXPECT_EQ(job.printer, "Cheques");
    EXPECT_EQ(job.binName, "Manual");
    // One page for each cheque within a single job, in table order, so page 3 belongs to cheque
    // 103, whose reference has no file.
    EXPECT_EQ(job.pages, 3);
    const std::string first = PageText(job.file, 1);
    EXPECT_TRUE(Has(first, "SMITH & JONES")) << first;
    EXPECT_TRUE(Has(first, "$1,234.56")) << first;
    EXPECT_TRUE(Has(first, "One Thousand Two Hundred Thirty Four Dollars and 56 Cents")) << first;
    EXPECT_TRUE(Has(first, "ACME SETT")) << first;
    EXPECT_TRUE(Has(PageText(job.file, 3), "*** UNKNOWN ***"));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>(3, "T" + Today()));
    EXPECT_TRUE(Traced("Cheques printed to printer queue"));
    // The mark that a job is in progress must be gone once the run is over.
    EXPECT_EQ(doc->m_printJobActive, 0);
}

TEST_F(PrintRuns, NoWaitingChequeGivesAnEmptyJobAndSuccess) {
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    // A job is started even when nothing waits. It holds one blank page and the run counts as a
    // success.
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_TRUE(system.jobs()[0].ok);
    EXPECT_EQ(PageText(system.jobs()[0].file, 1).find_first_not_of(" \n\f"), std::string::npos);
}

TEST_F(PrintRuns, WithoutAChequePrinterTheRunFailsAndTheChequesStayWaiting) {
    doc->SetPrinterName(PrinterTable::kCheque, "");
    WaitingCheque(101, "Smith", 10);
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    EXPECT_TRUE(system.jobs().empty());
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"F"});
    EXPECT_TRUE(Traced("No Printer selected\n"));
    // A failed run must not leave the name of a file behind for the user to be sent to.
    EXPECT_EQ(trust::LastRunOutputFile(), "");
}

// A run on a printer that writes files knows where its file is; one on a printer does not.
TEST_F(PrintRuns, APrinterThatWritesFilesTellsWhereTheFileIs) {
    ChequeLayout();
    WaitingCheque(101, "Smith", 10);
    doc->SetPrinterName(PrinterTable::kCheque, "To File");
    // This printer was set up without bins, so the bin chosen for "Cheques" is cleared along with
    // the change of printer.
    doc->SetPrinterBin(PrinterTable::kCheque, "");
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    ASSERT_EQ(system.jobs().size(), 1u);
    ASSERT_FALSE(system.jobs()[0].file.empty());
    EXPECT_EQ(trust::LastRunOutputFile(), system.jobs()[0].file.c_str());
    EXPECT_TRUE(Has(PageText(system.jobs()[0].file, 1), "SMITH"));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"T" + Today()});

    WaitingCheque(102, "Brown", 20);
    doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    // The name belongs to the latest run alone: a run on a real queue clears what the one before
    // had stored.
    EXPECT_EQ(trust::LastRunOutputFile(), "");
}

TEST_F(PrintRuns, APrinterNotInstalledFailsTheRunWithNothingMarked) {
    // A name is set but no installed printer has it. That is a different trace line from having no
    // name at all, with the same result for the cheques.
    doc->SetPrinterName(PrinterTable::kCheque, "Gone");
    WaitingCheque(101, "Smith", 10);
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    EXPECT_TRUE(system.jobs().empty());
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"F"});
    EXPECT_TRUE(Traced("Unable to find cheque printer entry\n"));
}

TEST_F(PrintRuns, TeamChequeBooksPrintOnlyTheRequestingTeamsBook) {
    ChequeLayout();
    WaitingCheque(101, "Book A", 10, "2024/1", "A");
    WaitingCheque(102, "Book B", 20, "2024/1", "B");
    WaitingCheque(103, "No book", 30);
    trust::ChequeRunVariants variants;
    variants.teamChequeBooks = true;
    // The request of team H takes the book whose CFLAG is "B", so the first and third cheques stay
    // at "F". The carriage return at the end of the line must not spoil the code.
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques (H)\r", variants));
    EXPECT_EQ(Flags(trust::kLchequeTable), (std::vector<std::string>{"F", "T" + Today(), "F"}));
    EXPECT_EQ(system.jobs().back().pages, 1);
    EXPECT_TRUE(Has(PageText(system.jobs().back().file, 1), "BOOK B"));
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques (A)", variants));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>(3, "T" + Today()));
    // Team A's run takes its own book and the cheque that has no book, 101 and 103, hence two
    // pages. Cheque 102 was marked by the first run and is not printed twice.
    EXPECT_EQ(system.jobs().back().pages, 2);
}

TEST_F(PrintRuns, TheSecondChequePrinterTakesTheHLayout) {
    // Just the "H" rows are placed. If the run took the "C" layout it would find no placed field
    // and refuse.
    ChequeLayout("H");
    WaitingCheque(101, "Second", 10);
    trust::ChequeRunVariants variants;
    variants.secondDatabasePrinter = true;
    // The variant and the company number are set together; this case expects the two to lead to
    // the second printer.
    doc->m_companyNumber = 2;
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques", variants));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(system.jobs()[0].printer, "Cheques 2");
    EXPECT_TRUE(Has(PageText(system.jobs()[0].file, 1), "SECOND"));
}

TEST_F(PrintRuns, AChequeHeldByTheSessionsConnectionStaysWaitingAndPrintsNextTime) {
    ChequeLayout();
    WaitingCheque(101, "Held", 10);
    WaitingCheque(102, "Free", 20);
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*doc, &held, trust::kLchequeTable, 0), 1);
    // The lock is taken on the session's own connection, and the run is given that same session.
    // It has to meet the lock as a stranger would, or it would print a cheque that somebody is
    // working on.
    ASSERT_EQ(d4lock(held, 1), 0);
    // A held cheque is passed over and does not fail the run. The check afterwards is that it was
    // neither printed nor marked: doing one without the other would lose a cheque or print it
    // twice.
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    d4unlock(held);
    d4close(held);
    EXPECT_EQ(Flags(trust::kLchequeTable), (std::vector<std::string>{"F", "T" + Today()}));
    EXPECT_EQ(system.jobs()[0].pages, 1);
    const std::string page = PageText(system.jobs()[0].file, 1);
    EXPECT_TRUE(Has(page, "FREE"));
    EXPECT_FALSE(Has(page, "HELD"));
    // The next run prints it, once.
    ASSERT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>(2, "T" + Today()));
    EXPECT_TRUE(Has(PageText(system.jobs()[1].file, 1), "HELD"));
}

TEST_F(PrintRuns, AChequeHeldByAnotherProcessStaysWaitingAndUnprinted) {
    ChequeLayout();
    WaitingCheque(101, "Held", 10);
    WaitingCheque(102, "Free", 20);
    // Two pipes order the two processes. The first tells this process that the record is locked,
    // the second tells the holder that the run is over.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    bool ok = false;
    std::thread runner([&] {
        char byte = 0;
        // Waits for the holder's "L". On an "X", when the lock was not obtained, the run is left
        // out and ok stays false, so the test fails instead of passing without a lock.
        if (read(locked[0], &byte, 1) == 1 && byte == 'L') ok = trust::PrintWaitingCheques(*doc, "Print Cheques");
        (void)!write(release[1], "R", 1);
    });
    // This call does not return until the holder has ended, and the holder waits for the run. The
    // run therefore needs a thread of its own, started beforehand.
    const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
        std::unique_ptr<CSettlementDoc> holder = office.NewSession();
        DATA4* table = nullptr;
        const bool held = OpenTable(*holder, &table, trust::kLchequeTable, 1) == 1 && d4lock(table, 1) == 0;
        (void)!write(locked[1], held ? "L" : "X", 1);
        char byte = 0;
        (void)!read(release[0], &byte, 1);
        // Closing the table gives up the lock, and that happens after the byte from the runner has
        // come, so the record was held for the whole run.
        if (table) d4close(table);
        return held ? 0 : 1;
    });
    runner.join();
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_TRUE(ok);
    EXPECT_EQ(Flags(trust::kLchequeTable), (std::vector<std::string>{"F", "T" + Today()}));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(system.jobs()[0].pages, 1);
    EXPECT_FALSE(Has(PageText(system.jobs()[0].file, 1), "HELD"));
}

TEST_F(PrintRuns, AChequeWithNothingLeftToPayIsMarkedUnprintedAndFailsTheRun) {
    ChequeLayout();
    WaitingCheque(101, "Electronic", 10, "2024/1", "", true);
    WaitingCheque(102, "Paper", 20);
    // Has a log row but no unpresented row, so there is no amount to find. Cheque 101 comes to the
    // same result by another way: its row is there but is electronic.
    office.AddRow(trust::kLchequeTable, {{"NUMBER", "103"}, {"NAME", "Presented"}, {"PRINTFLAG", "F"}});
    // One cheque was printed, yet the run reports failure, so that somebody looks at the two that
    // were not. They are marked all the same, otherwise each later run would meet them again.
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>(3, "T" + Today()));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(system.jobs()[0].pages, 1);
    EXPECT_TRUE(Has(PageText(system.jobs()[0].file, 1), "$20.00"));
    EXPECT_TRUE(Traced("Cheque 000101 has no unpresented amount"));
    EXPECT_TRUE(Traced("Cheque 000103 has no unpresented amount"));
}

// Adds receipts to the cheque fixture. Several tests here run both, to show that one kind of run
// leaves the items of the other alone.
class ReceiptRuns : public PrintRuns {
protected:
    void ReceiptLayout() {
        Position("R", 2, 10, 10);   // From
        Position("R", 4, 20, 10);   // Amount
        Position("R", 5, 30, 10);   // Type
        Position("R", 25, 40, 10);  // Buyer Name
        Position("R", 26, 50, 10);  // Seller Name
        Position("R", 27, 60, 10);  // Parties
        Position("R", 28, 70, 10);  // Convey
    }
    void WaitingReceipt(long number, const char* from, double amount, const char* refNum, const char* type) {
        CString n;
        n.Format("%ld", number);
        CString a;
        a.Format("%.2f", amount);
        // As with cheques there are two rows under one number, but here the run writes to both:
        // flag and date in the log row, and the date in the unpresented one. The type is a code:
        // "1" prints as Cheque and "2" as Electronic Transfer.
        office.AddRow(trust::kLreceiptTable, {{"NUMBER", n},
                                              {"REFNUM", trust::ReferenceKey(refNum)},
                                              {"NAME", from},
                                              {"AMOUNT", a},
                                              {"PRINTFLAG", "F"}});
        office.AddRow(
            trust::kUreceiptTable,
            {{"NUMBER", n}, {"REFNUM", trust::ReferenceKey(refNum)}, {"NAME", from}, {"AMOUNT", a}, {"TYPE", type}});
    }
    // An empty date means the run has not touched the row. Together with Flags this shows whether
    // both tables were marked or neither.
    std::vector<std::string> UreceiptDates() {
        std::vector<std::string> dates;
        for (auto& row : office.Rows(trust::kUreceiptTable)) dates.push_back(row["TRANSDATE"]);
        return dates;
    }
};

TEST_F(ReceiptRuns, ReceiptsAreMarkedInOneTransactionThenPrinted) {
    ReceiptLayout();
    office.AddRow(kLedgersTable,
                  {{"REFNUM", trust::ReferenceKey("2024/1")}, {"PURCHASER", "BUYER B"}, {"VENDOR", "SELLER S"}});
    File("2024/1", "ACME");
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    // No ledger has this reference. Buyer and seller both print as unknown, but the receipt is
    // printed and marked like the other.
    WaitingReceipt(8, "Lost Ledger", 20, "2024/9", "2");
    ASSERT_TRUE(trust::PrintWaitingReceipts(*doc));
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>(2, "T" + Today()));
    EXPECT_EQ(UreceiptDates(), std::vector<std::string>(2, Today()));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(system.jobs()[0].printer, "Receipts");
    EXPECT_EQ(system.jobs()[0].pages, 2);
    const std::string first = PageText(system.jobs()[0].file, 1);
    // The parties line puts the seller first, although the ledger row above lists the purchaser
    // first.
    for (const char* text : {"JANE PAYER", "$1,500.00", "Cheque", "BUYER B", "SELLER S", "SELLER S - BUYER B", "ACME"})
        EXPECT_TRUE(Has(first, text)) << text << "\n" << first;
    const std::string second = PageText(system.jobs()[0].file, 2);
    EXPECT_TRUE(Has(second, "Electronic Transfer")) << second;
    EXPECT_TRUE(Has(second, "*** UNKNOWN *** - *** UNKNOWN ***")) << second;
    // Printed receipts are not printed again.
    ASSERT_TRUE(trust::PrintWaitingReceipts(*doc));
    // The second run finds nothing waiting and gives one blank page; printing the two again would
    // have made two pages.
    EXPECT_EQ(system.jobs()[1].pages, 1);
}

TEST_F(ReceiptRuns, ALockHeldElsewhereFailsTheRunWithNothingMarked) {
    ReceiptLayout();
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*doc, &held, trust::kLreceiptTable, 0), 1);
    ASSERT_EQ(d4lock(held, 1), 0);
    // Unlike cheques, which are locked and passed over one by one, the receipts are marked in one
    // transaction before printing. A single held record therefore stops the whole run.
    EXPECT_FALSE(trust::PrintWaitingReceipts(*doc));
    d4unlock(held);
    d4close(held);
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"F"});
    EXPECT_EQ(UreceiptDates(), std::vector<std::string>{""});
    EXPECT_TRUE(system.jobs().empty());  // receipts printed now could not be marked
}

TEST_F(ReceiptRuns, AMissingOrUnsetPrinterFailsBeforeTheMarking) {
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    // A printer name that is not installed, then no name at all. Both have to be noticed before
    // the marking, as receipts are marked first and a later failure would leave them marked but
    // not printed.
    for (const char* printer : {"Gone", ""}) {
        SCOPED_TRACE(printer);
        doc->SetPrinterName(PrinterTable::kReceipt, printer);
        EXPECT_FALSE(trust::PrintWaitingReceipts(*doc));
        EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"F"});
        EXPECT_EQ(UreceiptDates(), std::vector<std::string>{""});
    }
    EXPECT_TRUE(system.jobs().empty());
    // On a printer that writes files the run says where the file went.
    ReceiptLayout();
    doc->SetPrinterName(PrinterTable::kReceipt, "To File");
    ASSERT_TRUE(trust::PrintWaitingReceipts(*doc));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(trust::LastRunOutputFile(), system.jobs()[0].file.c_str());
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"T" + Today()});
}

TEST_F(ReceiptRuns, AReceiptPostedOnTheSessionDuringTheMarkingCommitsAndTheTrustStaysConsistent) {
    WaitingClock waiting(win::clock());
    // The posting must really wait for its lock here, so sleeps take real time while the test's
    // date stays in force.
    win::ScopedClock realWaits(waiting);
    ReceiptLayout();
    office.AddLedger("2024/1");
    // The receipt that the run will find and mark. It is posted in the ordinary way, and not added
    // as bare rows, because the test ends with a check of the whole trust.
    ASSERT_EQ(trusttest::PostTestReceipt(*doc, {"2024/1", 100, "14/06/2024"}), trusttest::PostResult::Posted);
    // The session's posting waits a whole second between its two lock tries.
    doc->m_engine->lockDelay = 100;
    // -1 stands for "not finished". If the hook is never called, the comparison with Posted fails.
    std::atomic<int> posted{-1};
    std::thread posting;
    // Called while the run is inside its marking transaction. It starts the posting on another
    // thread and then holds the transaction open for 150 ms, so that the first lock try falls
    // within it and the second, a second later, comes after it has ended.
    trust::SetReceiptMarkingHook([&] {
        posting = std::thread([&] { posted = int(trusttest::PostTestReceipt(*doc, {"2024/1", 50, "14/06/2024"})); });
        win::systemClock().sleepMillis(150);
    });
    bool ok = false;
    std::thread run([&] { ok = trust::PrintWaitingReceipts(*doc); });
    run.join();
    // The hook captures local variables by reference, so it is removed as soon as the run is over.
    trust::SetReceiptMarkingHook(nullptr);
    // If the hook did not run there is no thread to join. If it did, the join is required:
    // destroying a std::thread that is still joinable ends the program.
    if (posting.joinable()) posting.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(posted.load(), int(trusttest::PostResult::Posted));
    // The run marked the receipt it found; the one posted during its transaction waits.
    const auto rows = office.Rows(trust::kLreceiptTable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("PRINTFLAG"), "T");
    EXPECT_EQ(rows[1].at("PRINTFLAG"), "F");
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

}  // namespace

namespace {

// A layout that places nothing would print blank forms: the run refuses and sends the user
// to Printer Positions, with nothing printed or marked.
TEST_F(ReceiptRuns, ALayoutThatPlacesNoFieldRefusesTheRun) {
    WaitingCheque(101, "Smith", 10);
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    // Tells this refusal apart from a missing printer, so that the user can be sent to the layout
    // and not to Printer Setup.
    EXPECT_TRUE(trust::LastRunPlacedNothing());
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "The cheque layout places no field")) << trust::LastRunFailure();
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "Printer Positions"));
    EXPECT_FALSE(trust::PrintWaitingReceipts(*doc));
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "The receipt layout places no field")) << trust::LastRunFailure();
    EXPECT_TRUE(system.jobs().empty());
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"F"});
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"F"});
    // The receipt layout placed, the cheques' still not: only the receipts print.
    ReceiptLayout();
    EXPECT_TRUE(trust::PrintWaitingReceipts(*doc));
    // The state belongs to the latest run: the success of the receipts clears what the refused
    // runs had set.
    EXPECT_FALSE(trust::LastRunPlacedNothing());
}

// Without a printer the way past is explicit: the waiting items of the run's book are marked
// as the run marks them, and nothing is printed.
// Marked printed without printing: each item's log says so in a row of its number that no
// run, reprint, log total or deposit takes; the items themselves look as printed ones do.
TEST_F(ReceiptRuns, TheWaitingItemsCanBeMarkedWithoutPrinting) {
    doc->SetPrinterName(PrinterTable::kCheque, "");
    // Book B comes first on purpose: the request of team H must pick by book and not by number.
    WaitingCheque(101, "Book B", 10, "2024/1", "B");
    WaitingCheque(102, "Book A", 10, "2024/1", "A");
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques (H)"));
    EXPECT_TRUE(trust::LastRunFoundNoPrinter());
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "\"Cheques\" in Printer Setup on the print-server machine"));
    trust::ChequeRunVariants variants;
    variants.teamChequeBooks = true;
    // Returns how many cheques were marked. Cheque 102 belongs to the other book and keeps
    // waiting, as it would in a run for this team.
    EXPECT_EQ(trust::MarkWaitingChequesUnprinted(*doc, "Print Cheques (H)", variants), 1);
    // Three flags for two cheques: the last one is the log row that the marking added, which is
    // itself marked so that no run picks it up.
    EXPECT_EQ(Flags(trust::kLchequeTable), (std::vector<std::string>{"T" + Today(), "F", "T" + Today()}));
    EXPECT_EQ(trust::MarkWaitingReceiptsUnprinted(*doc), 1);
    EXPECT_EQ(Flags(trust::kLreceiptTable), (std::vector<std::string>{"T" + Today(), "T" + Today()}));
    EXPECT_EQ(UreceiptDates(), std::vector<std::string>{Today()});
    EXPECT_TRUE(system.jobs().empty());

    auto cheques = office.Rows(trust::kLchequeTable);
    ASSERT_EQ(cheques.size(), 3u);
    EXPECT_EQ(Trim(cheques[2]["NUMBER"]), "101");
    EXPECT_EQ(Trim(cheques[2]["REFNUM"]), Trim(cheques[0]["REFNUM"]));
    EXPECT_EQ(Trim(cheques[2]["DETAILS"]), trust::kMarkedWithoutPrinting);
    // The added row repeats number, reference and book, but its amount is zero, so a sum over the
    // log stays the same.
    EXPECT_EQ(std::stod(cheques[2]["AMOUNT"]), 0);
    EXPECT_EQ(cheques[2]["FIRSTFLAG"], "F");
    EXPECT_EQ(Trim(cheques[2]["CFLAG"]), "B");
    auto receipts = office.Rows(trust::kLreceiptTable);
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(Trim(receipts[1]["NUMBER"]), "7");
    EXPECT_EQ(Trim(receipts[1]["DETAILS"]), trust::kMarkedWithoutPrinting);
    EXPECT_EQ(Trim(receipts[1]["DRAWER"]), trust::kMarkedWithoutPrinting);
    EXPECT_EQ(std::stod(receipts[1]["AMOUNT"]), 0);
    EXPECT_EQ(receipts[1]["FIRSTFLAG"], "F");
    EXPECT_EQ(receipts[1]["RESETFLAG"], "F");  // as the receipt's own row: not yet in a deposit
    EXPECT_EQ(Trim(receipts[1]["MODEFLAG"]), Trim(receipts[0]["MODEFLAG"]));

    // Nothing waits, marking again adds nothing, and a printer's run prints nothing.
    EXPECT_EQ(trust::MarkWaitingReceiptsUnprinted(*doc), 0);
    EXPECT_EQ(office.Rows(trust::kLreceiptTable).size(), 2u);
    doc->SetPrinterName(PrinterTable::kReceipt, "Receipts");
    ReceiptLayout();
    EXPECT_TRUE(trust::PrintWaitingReceipts(*doc));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(PageText(system.jobs()[0].file, 1).find_first_not_of(" \n\f"), std::string::npos);  // blank
}

// The runs on a CUPS scheduler of the test's own; the printers and the wait limit come back
// afterwards.
struct OnCupsScheduler {
    print::testing::CupsScheduler cups;
    print::CupsPrinterSystem system;
    // Declared after the system it refers to and before the printer list, so the list is made with
    // the CUPS system in use. Taking members out in reverse then puts the former system back
    // before this one is destroyed.
    print::ScopedPrinterSystem scope{system};
    ApplicationPrinters printers{std::make_unique<CEnumPrinters>()};
    ApplicationPrinters* before = SetApplicationPrinters(&printers);
    const int savedLimit = print::jobWaitLimit();
    // The body of the destructor runs before the members go, so the application is back on its
    // former printer list by the time this one is destroyed.
    ~OnCupsScheduler() {
        print::setJobWaitLimit(savedLimit);
        SetApplicationPrinters(before);
    }
};

// On a real CUPS scheduler: a job the queue holds, or one on a queue whose device cannot be
// reached, leaves every cheque and receipt waiting and says which printer and what CUPS
// says; a job that completes marks them.
TEST_F(ReceiptRuns, OnlyAJobCupsCompletedMarksTheChequesAndReceipts) {
    OnCupsScheduler on;
    NORVA_REQUIRE_CUPS(on.cups);
    print::setJobWaitLimit(60000);
    ChequeLayout();
    ReceiptLayout();
    WaitingCheque(101, "Smith", 10);
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    {
        // The first look at the job ends the wait: the outcome is CUPS's state at once.
        print::ScopedJobWaitProgress oneLook([](const std::string&, const std::string&) { return false; });
        for (const char* queue : {"Held", "Paused"}) {
            SCOPED_TRACE(queue);
            doc->SetPrinterName(PrinterTable::kCheque, queue);
            doc->SetPrinterBin(PrinterTable::kCheque, "");
            doc->SetPrinterName(PrinterTable::kReceipt, queue);
            EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
            // The printer exists and it is the job that failed. Reporting a missing printer would
            // send the user to the wrong place.
            EXPECT_FALSE(trust::LastRunFoundNoPrinter());
            EXPECT_TRUE(Has(trust::LastRunFailure().str(), std::string("The printer ") + queue))
                << trust::LastRunFailure();
            EXPECT_FALSE(trust::PrintWaitingReceipts(*doc));
            EXPECT_TRUE(Has(trust::LastRunFailure().str(), std::string("The printer ") + queue));
            EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"F"});
            EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"F"});
        }
    }
    doc->SetPrinterName(PrinterTable::kCheque, "FileQueue");
    doc->SetPrinterName(PrinterTable::kReceipt, "FileQueue");
    EXPECT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques")) << trust::LastRunFailure();
    // Copied before the receipts run, which replaces the stored name with its own.
    const CString chequeFile = trust::LastRunOutputFile();
    EXPECT_TRUE(trust::PrintWaitingReceipts(*doc)) << trust::LastRunFailure();
    // Each run's file holds what it printed: the receipts do not replace the cheques.
    EXPECT_NE(trust::LastRunOutputFile(), chequeFile);
    EXPECT_TRUE(Has(PageText(chequeFile.str(), 1), "SMITH"));
    EXPECT_TRUE(Has(PageText(trust::LastRunOutputFile().str(), 1), "JANE PAYER"));
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"T" + Today()});
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"T" + Today()});
}

// A run that gives up on its job cancels it: when the printer comes back nothing prints
// behind the office's back, the items stay waiting, and the next run prints each once. A job
// that completes as the run gives up on it marks its items printed.
TEST_F(ReceiptRuns, AJobTheRunGaveUpOnIsCancelledSoEachChequePrintsOnce) {
    OnCupsScheduler on;
    NORVA_REQUIRE_CUPS(on.cups);
    // A short limit, so that the run gives up on a queue that is not printing instead of holding
    // up the test.
    print::setJobWaitLimit(1000);
    ChequeLayout();
    ReceiptLayout();
    WaitingCheque(4, "Smith", 222.22);
    WaitingReceipt(7, "Jane Payer", 1500, "2024/1", "1");
    doc->SetPrinterName(PrinterTable::kCheque, "Paused");
    doc->SetPrinterBin(PrinterTable::kCheque, "");
    doc->SetPrinterName(PrinterTable::kReceipt, "Paused");
    EXPECT_FALSE(trust::PrintWaitingCheques(*doc, "Print Cheques"));
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "cancelled in its queue and will not print later"))
        << trust::LastRunFailure();
    EXPECT_FALSE(trust::PrintWaitingReceipts(*doc));
    EXPECT_TRUE(Has(trust::LastRunFailure().str(), "cancelled in its queue")) << trust::LastRunFailure();
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"F"});
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"F"});

    ASSERT_TRUE(print::testing::ResumeQueue("Paused"));  // the printer comes back
    // Gives a job that was wrongly left in the queue time to print. Without the wait, the zero
    // below could simply mean that it had not started yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(print::testing::CompletedJobs("Paused"), 0);
    print::setJobWaitLimit(60000);
    EXPECT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques")) << trust::LastRunFailure();
    EXPECT_TRUE(trust::PrintWaitingReceipts(*doc)) << trust::LastRunFailure();
    // One cheque job and one receipt job from the two runs just made. A leftover from the earlier
    // runs would make the count higher, and a cheque would exist on paper twice.
    EXPECT_EQ(print::testing::CompletedJobs("Paused"), 2);  // one job each, once
    EXPECT_EQ(Flags(trust::kLchequeTable), std::vector<std::string>{"T" + Today()});
    EXPECT_EQ(Flags(trust::kLreceiptTable), std::vector<std::string>{"T" + Today()});

    // Completed as the run gives up: printed, and marked so.
    WaitingCheque(5, "Jones", 10);
    // With a limit of 0 the run gives up straight away. The hook below then holds it at that point
    // until the job is through, so that completion and giving up coincide.
    print::setJobWaitLimit(0);
    print::JobGivenUpHook previous = print::setJobGivenUpHook([](const std::string& queue, int) {
        // Remembers the number of completed jobs and waits for it to change, looking every 100 ms
        // and at most 300 times, so a queue that never finishes holds the test up for about 30
        // seconds and not for good.
        const int done = print::testing::CompletedJobs(queue);
        for (int i = 0; i < 300 && print::testing::CompletedJobs(queue) == done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    EXPECT_TRUE(trust::PrintWaitingCheques(*doc, "Print Cheques")) << trust::LastRunFailure();
    // The hook applies to the whole process, so the former one is put back before the test ends.
    print::setJobGivenUpHook(previous);
    // Cheque 5 counts as printed although the run had given up on it: the final state of the job
    // decides. Left at "F", it would be printed again by the next run.
    EXPECT_EQ(Flags(trust::kLchequeTable), (std::vector<std::string>{"T" + Today(), "T" + Today()}));
}

}  // namespace
