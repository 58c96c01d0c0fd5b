// Test support of the trust tests: see trust_office.h.
#include "trust/tests/support/trust_office.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/prepared_office.h"
#include "platform/win/clock.h"
#include "platform/win/message_box.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/new_office.h"
#include "trust/posting_run.h"
#include "trust/trust_status.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <strings.h>

namespace trusttest {

using namespace trust;

const char kTestLockMessage[] = "Test receipt: the tables are locked";
const char kTestErrorMessage[] = "Test receipt: not posted";

namespace {

// The start-up exports folders into the process environment; put them back afterwards.
class EnvironmentKeeper {
public:
    // The values are copied into strings, because a pointer from getenv may go stale once the
    // variable is set again. An unset variable is kept as nullopt, apart from one set to empty
    // text.
    EnvironmentKeeper() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // A variable that was unset is removed again, not left behind as an empty one.
    ~EnvironmentKeeper() {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {"TEMP", "TMP", "APPDATA", "PROGRAMDATA", "USERPROFILE",
                                             "USERNAME", "COMPUTERNAME", "TMPDIR"};
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Reads the records into maps from upper-case field name to trimmed text. Deleted records are
// kept, so in record order the element at n - 1 is record n, which Total() and the counters in
// ConsistencyProblems() rely on.
std::vector<TrustOffice::Row> ReadRows(DATA4* t) {
    std::vector<TrustOffice::Row> rows;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        TrustOffice::Row row;
        for (short j = 1; j <= d4numFields(t); ++j) {
            FIELD4* f = d4fieldJ(t, j);
            CString text = f4str(f);
            text.TrimRight();
            text.TrimLeft();
            std::string name = f4name(f);
            for (char& c : name) c = char(toupper(static_cast<unsigned char>(c)));
            row[name] = text.str();
        }
        // A field name cannot hold an asterisk, so this key cannot clash with a column of the
        // table.
        row["*DELETED"] = d4deleted(t) ? "1" : "0";
        rows.push_back(row);
    }
    return rows;
}

// A column the table lacks reads as 0, and so does text that is not a number.
double Num(const TrustOffice::Row& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? 0.0 : std::atof(it->second.c_str());
}

// A column the table lacks reads as empty text, so one check can run over tables with different
// fields.
std::string Str(const TrustOffice::Row& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

bool Live(const TrustOffice::Row& row) { return Str(row, "*DELETED") != "1"; }

// Opens a catalogue table on the builder's connection with every index of the catalogue
// for it, so that appends keep the index files current.
DATA4* OpenWithIndexes(coretest::OfficeFixture& office, int table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) return nullptr;
    // The catalogue's tableFile has one leading character more than the name in TableCatalog,
    // hence the + 1. d4index finds an index that was already opened along with the table, so it is
    // not opened a second time.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0 && !d4index(t, office.dataDir + row.indexFile))
            i4open(t, office.dataDir + row.indexFile);
    return t;
}

}  // namespace

TrustOffice::TrustOffice() {
    // Lives until the constructor ends, so the variables are put back after the office is
    // prepared, also when preparing it failed.
    EnvironmentKeeper keep;
    // Built once a process, copied for each later office into its own folder.
    EXPECT_TRUE(coretest::PrepareOffice(office, "trust", [this] {
        std::unique_ptr<CSettlementDoc> doc = NewSession();
        return shell::BuildNewOffice(*doc) && shell::IndexNewOffice(*doc);
    }));
}

TrustOffice::~TrustOffice() = default;

// Also runs inside the constructor, for the build of the first office, so it may use nothing but
// the office fixture.
std::unique_ptr<CSettlementDoc> TrustOffice::NewSession() {
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    doc->m_serverAddress = "LOCALHOST";
    doc->SetUserName("TESTER2");
    return doc;
}

// Appends one record through the builder's connection. Values come as text, and numeric fields are
// converted from it; fields that are not named stay blank. An unknown table or field name fails
// the test at once.
void TrustOffice::AddRow(int table, const std::vector<std::pair<const char*, CString>>& values, bool deleted) {
    DATA4* t = OpenWithIndexes(office, table);
    ASSERT_NE(t, nullptr) << TableCatalog[table];
    ASSERT_EQ(d4appendStart(t, 0), 0);
    // Clears the record buffer, so that fields missing from values do not carry over earlier
    // contents.
    d4blank(t);
    for (const auto& [name, value] : values) {
        FIELD4* f = d4field(t, name);
        ASSERT_NE(f, nullptr) << name;
        if (f4type(f) == 'N') f4assignDouble(f, std::atof(value));
        else f4assign(f, value);
    }
    // The mark is set in the buffer before the append, so the record reaches the table already
    // deleted.
    if (deleted) d4delete(t);
    EXPECT_EQ(d4append(t), 0);
    d4close(t);
    // The engine keeps its error code on the connection and later calls would stop at it, so a
    // failed append must not spoil the builder for the next one.
    error4set(office.Builder(), 0);
}

// Adds a ledger without movements: opening and closing balance are equal and TRANSTOT is 0, which
// is what ConsistencyProblems() expects of a ledger with no transactions.
void TrustOffice::AddLedger(const CString& reference, double openingBalance, const CString& openDate,
                            const CString& lastDate) {
    CString opening;
    opening.Format("%.2f", openingBalance);
    AddRow(kLedgersTable, {{"REFNUM", ReferenceKey(reference)}, {"OPENINGBAL", opening}, {"CLOSINGBAL", opening},
                           {"TRANSTOT", "0"}, {"OPENDATE", openDate}, {"LASTDATE", lastDate}});
    // The office's totals have to include the new ledger. With a total of 250.00 and an opening
    // balance of 100.50, each of the three becomes 350.50.
    for (int record : {kTrustBalance, kBroughtForward, kBankBalance})
        SetTotal(record, RoundAmount(Total(record) + openingBalance, 2));
}

// The record is addressed by its number in the table, so it must exist already; nothing is
// appended here.
void TrustOffice::SetTotal(int record, double amount) {
    DATA4* t = OpenWithIndexes(office, kTotalsTable);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d4go(t, record), 0);
    f4assignDouble(d4field(t, "AMOUNT"), amount);
    EXPECT_EQ(d4flush(t), 0);
    d4close(t);
}

// Records count from 1. Number 0, a number past the end and a table that cannot be opened all give
// -1.
double TrustOffice::Total(int record) {
    std::vector<Row> rows = Rows(kTotalsTable);
    return record >= 1 && size_t(record) <= rows.size() ? Num(rows[record - 1], "AMOUNT") : -1;
}

CString TrustOffice::TotalDate(int record) {
    std::vector<Row> rows = Rows(kTotalsTable);
    // The lower bound matters as much as the upper: record 0 would pass the size test and then
    // index before the first row.
    return record >= 1 && size_t(record) <= rows.size() ? CString(Str(rows[record - 1], "DATE").c_str()) : CString();
}

// Opens the table afresh on each call, so it shows what other sessions have written by then. An
// empty result means either no records or a table that would not open.
std::vector<TrustOffice::Row> TrustOffice::Rows(int table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) {
        // Without the reset, the failed open would make the builder's later calls fail too.
        error4set(office.Builder(), 0);
        return {};
    }
    std::vector<Row> rows = ReadRows(t);
    d4close(t);
    return rows;
}

// Stored text is trimmed before it is compared, so pass the reference without outer blanks. The
// first match in record order wins, deleted or not, and no match gives an empty row.
TrustOffice::Row TrustOffice::Ledger(const CString& reference) {
    for (const Row& row : Rows(kLedgersTable))
        if (Str(row, "REFNUM") == reference.str()) return row;
    return {};
}

// Takes the whole contents of the folder's files, tables and indexes alike, as one state that
// RestoreTrustFiles() can write back. Journals are left out, since they belong to a change under
// way.
std::map<std::string, std::string> TrustOffice::TrustFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(office.Native(office.dataDir + "\\trustadb"))) {
        if (!entry.is_regular_file() || entry.path().extension() == ".xbj") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

void TrustOffice::RestoreTrustFiles(const std::map<std::string, std::string>& files) {
    const std::string folder = office.Native(office.dataDir + "\\trustadb");
    // A journal left by a killed session would be recovered at the next open and would then work
    // on the restored bytes, so it goes first.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xbj") std::filesystem::remove(entry.path());
    // Files in the map are overwritten whole. A file created since the snapshot is not in the map
    // and stays.
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
}

std::map<std::string, std::string> TrustOffice::BalanceFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(office.Native(office.dataDir + "\\vededove"))) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests the start of the name and nothing further on.
        if (!entry.is_regular_file() || name.rfind("balance", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void TrustOffice::RestoreBalanceFiles(const std::map<std::string, std::string>& files) {
    const std::string folder = office.Native(office.dataDir + "\\vededove");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xbj") std::filesystem::remove(entry.path());
    // Each stream is a temporary that closes at the end of its statement, so the bytes are handed
    // over before the next file is written.
    for (const auto& [name, bytes] : files) std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// Posts a receipt in one posting run, in the order open, lock, begin, steps, finish. The counter,
// the receipt log, the ledger with its transaction, the unpresented receipt and the totals are
// written within that run. The early returns leave numberUsed untouched.
PostResult PostTestReceipt(CSettlementDoc& doc, const TestReceipt& r, long* numberUsed) {
    long shown = r.shownNumber;
    // A negative shownNumber asks for the number the counter holds now. A test passes its own
    // value to post with a number that another session may have taken meanwhile.
    if (shown < 0) {
        DATA4* totals = nullptr;
        if (OpenTable(doc, &totals, kTotalsTable, 0) != 1) return PostResult::NotOpened;
        double next = 0;
        TrustTotals(totals).Read(kNextReceipt, next);
        // The counter is stored as a floating value; rounding keeps 41.9999999 from becoming 41.
        shown = long(std::llround(next));
        d4close(totals);
    }
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}},
                   {kLreceiptTable, {kLreceiptNumIndex}},
                   {kLedgersTable, {kLedgersRefIndex}},
                   {kTransactTable, {kTransactRefIndex, kTransactNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}}}))
        return PostResult::NotOpened;
    if (!run.Lock(kTestLockMessage)) return PostResult::LockRefused;
    if (!run.Begin()) {
        // A run that could not begin is still finished, so both failure paths end in the same
        // call.
        run.Finish(kTestErrorMessage);
        return PostResult::Failed;
    }
    TrustTotals totals(run.Table(kTotalsTable));
    DATA4* lreceipt = run.Table(kLreceiptTable);
    DATA4* ureceipt = run.Table(kUreceiptTable);
    const CString date = TextDateToDbf(r.date);
    const CString time = TimeNowText();
    const CString user = doc.GetUserName(false);
    const double amount = RoundAmount(r.amount, 2);
    long number = 0;
    LedgerResult ledger;
    // Each step only while nothing failed, so that one failure shows one engine message.
    auto step = [&](auto write) {
        if (!run.Failed()) run.Check(write());
    };
    // Must come first: it fills in number, which the rows and the transaction name below are built
    // from.
    step([&] { return totals.Draw(kNextReceipt, shown, "Receipt %d assigned.", date, time, number); });
    step([&] {
        return AppendRow(lreceipt, [&] {
            SetFieldDouble(lreceipt, "NUMBER", double(number));
            SetFieldText(lreceipt, "REFNUM", ReferenceKey(r.reference));
            SetFieldText(lreceipt, "TRANSDATE", date);
            SetFieldText(lreceipt, "NAME", "Test Payer");
            SetFieldText(lreceipt, "DETAILS", "Test receipt");
            SetFieldDouble(lreceipt, "AMOUNT", amount);
            SetFieldText(lreceipt, "DRAWER", "Test Payer");
            SetFieldText(lreceipt, "MODEFLAG", "Y");
            // Counts the row as newly issued, so ConsistencyProblems() checks its number for
            // duplicates and against the receipt counter.
            SetFieldTrue(lreceipt, "FIRSTFLAG", true);
            SetFieldTrue(lreceipt, "PRINTFLAG", false);
            SetFieldTrue(lreceipt, "RESETFLAG", false);
        });
    });
    // Fills ledger.transNum, which the unpresented receipt stores as its link to the movement, so
    // this step has to precede that append.
    step([&] {
        return PostLedgerMovement(run.Table(kLedgersTable), run.Table(kTransactTable),
                                  {r.reference, amount, date, time, user, TransactionName("RE", number),
                                   "Test Payer", "Test receipt"},
                                  &ledger);
    });
    // Puts the engine in error after the counter, the receipt and the ledger have been written, so
    // a test can see what a posting that breaks halfway leaves behind.
    if (r.failUreceiptAppend) error4set(doc.m_engine, e4append);
    step([&] {
        return AppendRow(ureceipt, [&] {
            SetFieldDouble(ureceipt, "NUMBER", double(number));
            SetFieldText(ureceipt, "REFNUM", ReferenceKey(r.reference));
            SetFieldDouble(ureceipt, "TRANSNUM", double(ledger.transNum));
            SetFieldText(ureceipt, "TRANSDATE", date);
            SetFieldText(ureceipt, "NAME", "Test Payer");
            SetFieldDouble(ureceipt, "AMOUNT", amount);
            SetFieldText(ureceipt, "CONVEY", "UNKNOWN");
            SetFieldText(ureceipt, "DRAWER", user);
            SetFieldText(ureceipt, "TYPE", "0");
            SetFieldTrue(ureceipt, "PRESENTED", false);
        });
    });
    step([&] { return totals.Move(kUnpresentedReceipts, amount, date, time); });
    step([&] { return totals.Move(kTrustBalance, amount, date, time); });
    step([&] { return totals.Move(kReceiptLogTotal, amount); });
    step([&] { return totals.Move(kMonthReceipts, amount); });
    const bool posted = run.Finish(kTestErrorMessage);
    // Set after a failed run as well; it is 0 when no number was drawn.
    if (numberUsed) *numberUsed = number;
    return posted ? PostResult::Posted : PostResult::Failed;
}

namespace {

// The office's wall time with real waits. The engine bounds its waits for other processes
// in time; a clock that stands still would make them a burst of tries that a process busy
// syncing its commit outlasts.
class WaitingClock final : public win::Clock {
public:
    explicit WaitingClock(win::Clock& wall) : m_wall(wall) {}
    // The date and time still come from the clock that was in force, so a test's fixed date holds
    // while ticks and sleeps are real.
    int64_t nowMicros() override { return m_wall.nowMicros(); }
    uint64_t tickMillis() override { return win::systemClock().tickMillis(); }
    void sleepMillis(uint32_t ms) override { win::systemClock().sleepMillis(ms); }

private:
    // Not owned; the wrapped clock must outlive this one.
    win::Clock& m_wall;
};

}  // namespace

// Writes the value into the rows whose NUMBER matches, or into every row when number is 0. Each
// row is flushed before the next one is read.
void SetOnRows(CSettlementDoc& doc, int tableNumber, long number, const char* field, const CString& value) {
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(doc, &t, tableNumber, 0), 1);
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (number && long(FieldDouble(t, "NUMBER")) != number) continue;
        SetFieldText(t, field, value);
        d4flush(t);
    }
    d4close(t);
}

// Forks count children, holds them at a gate until all exist, and returns their exit codes in the
// order of their index. Memory is copied by the fork, so a child's result comes back through its
// exit code alone, of which 8 bits survive. The result is empty when the pipe could not be made.
std::vector<int> RunInProcesses(int count, const std::function<int(int)>& body) {
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // A child that kept its own writing end open would wait for ever, as read reports the
            // end of the pipe only once all writing ends are closed.
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            close(gate[0]);
            // Takes the clock in force before the next line replaces it; asked for later, it would
            // be itself.
            WaitingClock clock(win::clock());
            win::ScopedClock waiting(clock);
            // Leaves without running exit handlers or flushing the output buffers inherited from
            // the test program, which the parent still has to do.
            _exit(body(i));
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // every child starts now
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gives 128 plus its number, so SIGKILL, which is 9, gives 137.
        codes.push_back(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }
    return codes;
}

namespace {
// The parent sets these before the fork and each child works on its own copy, so a child's
// countdown or count does not change the parent's values.
int g_killWritesLeft = 0;
const char* g_killStep = "";
int g_writesCounted = 0;
void KillAtStep(const char* step) {
    // Only the awaited step counts down: with 3 left, the third such step kills. SIGKILL cannot be
    // caught, so no destructor or closing code gets to tidy the files.
    if (std::strcmp(step, g_killStep) == 0 && --g_killWritesLeft == 0) raise(SIGKILL);
}
void CountWrites(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesCounted;
}

std::map<std::string, std::string> TablesOf(std::map<std::string, std::string> files) {
    // The length is tested first, because for a name under four characters the subtraction would
    // wrap round and substr would throw. Indexes are dropped here and checked against their
    // records by ConsistencyProblems() instead.
    std::erase_if(files, [](const auto& f) { return f.first.size() < 4 || f.first.substr(f.first.size() - 4) != ".dbf"; });
    return files;
}

// How the two kill-at-each-write checks differ.
struct KillRun {
    int yesAnswers;           // questions the child answers Yes
    bool hookSessionToo;      // the session's opening writes are counted and killed too
    bool withBalanceFiles;    // the balance sheet tables must be all or nothing as well
    // The fewest writes the counted run must report, so that a change which hardly writes, or a
    // hook that is not called, fails the test instead of passing with few kills.
    int leastWrites;
    bool problemsBeforeKept;  // a state as before may keep the problems found before
    bool endAsAfter;          // the tables are left as after the change
};

// Runs the change once to the end to count its writes and record the state after it. Then it
// starts again from the state before, once for each write, and kills the child there. Five writes
// make six kills, the last at commit.synced. After each kill the tables must equal one of the two
// states.
void RunKilledAtEachWrite(TrustOffice& trust, const std::function<bool(CSettlementDoc&)>& change, const KillRun& how) {
    auto run = [&](xbase::CrashHook hook) {
        return RunInProcesses(1, [&](int) {
            coretest::MessageBoxRecorder boxes;
            for (int i = 0; i < how.yesAnswers; ++i) boxes.Answer(IDYES);
            // Setting the hook before the session opens brings the opening writes into the count,
            // so the kill runs must set it at the same point for their numbers to agree.
            if (how.hookSessionToo) xbase::setCrashHook(hook);
            std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
            xbase::setCrashHook(hook);
            const bool done = change(*doc);
            xbase::setCrashHook(nullptr);
            // The count travels as an exit code, where 256 would read as 0, so it is capped at
            // 200. A change that reports failure gives 250, and the check for under 200 rejects
            // both.
            return done ? std::min(g_writesCounted, 200) : 250;
        })[0];
    };
    const auto before = trust.TrustFiles();
    const auto balanceBefore = how.withBalanceFiles ? trust.BalanceFiles() : std::map<std::string, std::string>{};
    std::vector<std::string> problemsBefore;
    // When this is not asked for, problemsBefore stays empty and a state as before has to be free
    // of problems.
    if (how.problemsBeforeKept) {
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        problemsBefore = ConsistencyProblems(*doc);
    }
    g_writesCounted = 0;
    const int writes = run(&CountWrites);
    ASSERT_GE(writes, how.leastWrites);
    ASSERT_LT(writes, 200);
    const auto after = trust.TrustFiles();
    const auto balanceAfter = how.withBalanceFiles ? TablesOf(trust.BalanceFiles()) : std::map<std::string, std::string>{};
    std::vector<std::pair<const char*, int>> kills;
    for (int k = 1; k <= writes; ++k) kills.emplace_back("data.write", k);
    kills.emplace_back("commit.synced", 1);
    for (const auto& [step, at] : kills) {
        SCOPED_TRACE(std::string(step) + " " + std::to_string(at));
        // Each kill starts from the same bytes; otherwise write k would be counted from whatever
        // the previous kill left.
        trust.RestoreTrustFiles(before);
        if (how.withBalanceFiles) trust.RestoreBalanceFiles(balanceBefore);
        g_killStep = step;
        g_killWritesLeft = at;
        // Any other code means the child got through without reaching the step, so nothing would
        // have been tested.
        ASSERT_EQ(run(&KillAtStep), 128 + SIGKILL);
        std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
        {
            DATA4* t = nullptr;
            ASSERT_EQ(OpenTable(*doc, &t, kTotalsTable, 0), 1);  // recovers the journal
            d4close(t);
        }
        const std::vector<std::string> problems = ConsistencyProblems(*doc);
        const auto now = TablesOf(trust.TrustFiles());
        const auto balance = how.withBalanceFiles ? TablesOf(trust.BalanceFiles()) : std::map<std::string, std::string>{};
        // Both folders must be on the same side: trust tables as before with balance tables as
        // after match neither state. Without balance files both maps are empty and compare equal.
        const bool asBefore = now == TablesOf(before) && balance == TablesOf(balanceBefore);
        EXPECT_TRUE(asBefore || (now == TablesOf(after) && balance == balanceAfter))
            << "neither as before nor the whole change";
        // A change that went through in full must leave no problem at all, even where some existed
        // before.
        EXPECT_EQ(problems, asBefore ? problemsBefore : std::vector<std::string>{});
    }
    // The last kill may have left either state, so the finished one is written back for the caller
    // to go on from.
    if (how.endAsAfter) trust.RestoreTrustFiles(after);
}
}  // namespace

void ExpectAllOrNothingAtEveryWrite(TrustOffice& trust, const std::function<bool(CSettlementDoc&)>& post,
                                    int leastWrites) {
    // Answers up to 20 questions with Yes, starts counting after the session is open, and includes
    // the balance tables.
    RunKilledAtEachWrite(trust, post, {20, false, true, leastWrites, false, false});
}

void KillAtEachWrite(TrustOffice& trust, const std::function<bool(CSettlementDoc&)>& change) {
    // Answers no questions and counts the session's opening writes too. Problems that were there
    // before are allowed to remain, and the tables end as after the change.
    RunKilledAtEachWrite(trust, change, {0, true, false, 2, true, true});
}

// Works on the first record of the setup table and leaves everything as it was when the table
// cannot be opened.
void SetTrustLock(CSettlementDoc& doc, bool locked) {
    DATA4* setup = nullptr;
    if (OpenTable(doc, &setup, kSetupTable, 0) != 1) return;
    d4top(setup);
    d4lockAll(setup);
    SetFieldText(setup, "TRUSTLOCK", locked ? "T" : "F");
    d4close(setup);
}

CString TrustLockField(CSettlementDoc& doc) {
    DATA4* setup = nullptr;
    // The question mark tells a table that did not open from a field that is blank or F.
    if (OpenTable(doc, &setup, kSetupTable, 0) != 1) return "?";
    d4top(setup);
    const CString value = FieldTextTrimmed(setup, "TRUSTLOCK");
    d4close(setup);
    return value;
}

void SetBankCode(CSettlementDoc& doc, const CString& code) {
    DATA4* t = nullptr;
    if (OpenTable(doc, &t, kTrustaccTable, 0) != 1) return;
    d4lockAll(t);
    // The record count includes deleted records, so a new one is appended only to a table that
    // holds none at all.
    if (d4recCount(t) == 0) {
        d4appendStart(t, 0);
        d4blank(t);
        SetFieldText(t, "BANKCODE", code);
        d4append(t);
    } else {
        d4top(t);
        SetFieldText(t, "BANKCODE", code);
    }
    d4close(t);
}

DATA4* OpenIndexedForFill(TrustOffice& trust, int table) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[table]);
    // The indexes are opened before filling, so that each append adds its keys as well.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0) i4open(t, trust.office.dataDir + row.indexFile);
    return t;
}

void FillTransact(TrustOffice& trust, long rows) {
    DATA4* t = OpenIndexedForFill(trust, kTransactTable);
    // One lock covers the whole fill, sparing a lock for each append. Failure aborts the program,
    // as a short table would falsify whatever is measured or tested on it.
    if (d4lockAll(t) != 0) std::abort();
    for (long i = 0; i < rows; ++i) {
        d4appendStart(t, 0);
        d4blank(t);
        CString reference;
        // Spreads the rows over 1000 references: row 2005 goes to 2023/0005 as TRANSNUM 3 with CH
        // number 2006. BALANCE stays 10 and is no running sum, so these rows are for volume, not
        // for the ledger checks.
        reference.Format("2023/%04ld", i % 1000);
        f4assign(d4field(t, "REFNUM"), ReferenceKey(reference));
        f4assignDouble(d4field(t, "AMOUNT"), 10);
        f4assignDouble(d4field(t, "BALANCE"), 10);
        f4assignDouble(d4field(t, "TRANSNUM"), double(i / 1000 + 1));
        f4assign(d4field(t, "NUMBER"), TransactionName("CH", i + 1));
        d4append(t);
    }
    if (d4unlock(t) != 0) std::abort();
    d4close(t);
}

// Gathers every contradiction it finds as text, and an empty result means the checks below all
// held. It goes through the program's own status messages, then ledgers against transactions, then
// item numbers, then indexes.
std::vector<std::string> ConsistencyProblems(CSettlementDoc& doc) {
    std::vector<std::string> problems;
    for (const CString& message : StatusMessages(ScanTrustStatus(doc))) problems.push_back(message.str());
    auto rowsOf = [&](int table) {
        DATA4* t = nullptr;
        if (OpenTable(doc, &t, table, 0) != 1) {
            // A table that will not open is itself a problem, and its checks go on with no rows.
            problems.push_back(std::string("cannot open ") + TableCatalog[table]);
            return std::vector<TrustOffice::Row>{};
        }
        std::vector<TrustOffice::Row> rows = ReadRows(t);
        d4close(t);
        return rows;
    };
    const std::vector<TrustOffice::Row> ledgers = rowsOf(kLedgersTable);
    const std::vector<TrustOffice::Row> transact = rowsOf(kTransactTable);
    for (const TrustOffice::Row& ledger : ledgers) {
        if (!Live(ledger)) continue;
        const std::string ref = Str(ledger, "REFNUM");
        // Sorts the movements by TRANSNUM. The pointers lead into transact, which does not change
        // while they are in use.
        std::map<long, const TrustOffice::Row*> byNumber;
        double sum = 0;
        for (const TrustOffice::Row& row : transact) {
            if (!Live(row) || Str(row, "REFNUM") != ref) continue;
            sum += Num(row, "AMOUNT");
            if (!byNumber.emplace(long(Num(row, "TRANSNUM")), &row).second)
                problems.push_back(ref + ": TRANSNUM " + Str(row, "TRANSNUM") + " twice");
        }
        const double opening = Num(ledger, "OPENINGBAL");
        // An opening balance of 100.00 with movements of 50.00 and -20.00 must close at 130.00.
        if (!AmountsEqual(RoundAmount(opening + sum, 2), Num(ledger, "CLOSINGBAL")))
            problems.push_back(ref + ": CLOSINGBAL " + Str(ledger, "CLOSINGBAL") + " is not the opening balance plus its movements");
        const long total = long(Num(ledger, "TRANSTOT"));
        // The numbers are distinct, so if there are TRANSTOT of them, the first is 1 and the last
        // is TRANSTOT, none is missing. With a total of 3, the numbers 1, 2 and 4 fail on the
        // last.
        if (long(byNumber.size()) != total || (!byNumber.empty() && (byNumber.begin()->first != 1 || byNumber.rbegin()->first != total)))
            problems.push_back(ref + ": TRANSNUM is not 1 to TRANSTOT " + std::to_string(total));
        double running = opening;
        // Follows the order of TRANSNUM, not of the records: from 100.00, movements of 50.00 and
        // -20.00 must carry the balances 150.00 and 130.00.
        for (const auto& [n, row] : byNumber) {
            running = RoundAmount(running + Num(*row, "AMOUNT"), 2);
            if (!AmountsEqual(running, Num(*row, "BALANCE")))
                problems.push_back(ref + ": BALANCE of TRANSNUM " + std::to_string(n) + " is not the running sum");
        }
    }
    std::vector<TrustOffice::Row> totals = rowsOf(kTotalsTable);
    // A missing record gives 0, so every positive number checked against it is reported.
    auto counter = [&](int record) { return size_t(record) <= totals.size() ? long(Num(totals[record - 1], "AMOUNT")) : 0; };
    struct Numbered {
        int table;
        bool newOnly;  // only the rows of newly issued items (FIRSTFLAG)
        int counterRecord;
    };
    for (const Numbered& n : {Numbered{kLreceiptTable, true, kNextReceipt}, Numbered{kUreceiptTable, false, kNextReceipt},
                              Numbered{kLchequeTable, true, kNextCheque}, Numbered{kUchequeTable, false, 0}}) {
        // Cheques and EFT payments are numbered apart; a cheque typed by hand (CHQBOOK, or the
        // second book's CFLAG "B") is numbered by the user, below no counter.
        std::set<std::pair<bool, long>> seen;
        // Deleted rows are not skipped here, unlike in the ledger checks: a number that was once
        // given stays used.
        for (const TrustOffice::Row& row : rowsOf(n.table)) {
            if (n.newOnly && Str(row, "FIRSTFLAG") != "T") continue;
            const long number = long(Num(row, "NUMBER"));
            if (number == 0) continue;
            // Receipt tables without this column read as empty text, so all their numbers fall in
            // one series.
            const bool eft = Str(row, "EFTCHQ") == "T";
            if (!seen.insert({eft, number}).second)
                problems.push_back(std::string(TableCatalog[n.table]) + ": number " + std::to_string(number) + " twice");
            int counterRecord = n.counterRecord;
            if (n.table == kLchequeTable && eft) counterRecord = kNextEft;
            // Comes after the EFT choice so that it overrides it; record 0 means no counter is
            // checked.
            if (n.table == kLchequeTable && (Str(row, "CHQBOOK") == "T" || Str(row, "CFLAG") == "B")) counterRecord = 0;
            // The counter holds the next number to give: at 8, number 7 is in order and number 8
            // is reported.
            if (counterRecord && number >= counter(counterRecord))
                problems.push_back(std::string(TableCatalog[n.table]) + ": number " + std::to_string(number) +
                                   " not below its counter");
        }
    }
    // Opening each index rebuilds the tags a killed writer left marked; then every tag must
    // hold its table's records exactly.
    for (int number = 0; number < kTableCatalogSize; ++number) {
        if (!IsCatalogTable(number) || strncasecmp(TableCatalog[number], "trustadb\\", 9) != 0) continue;
        std::vector<int> rows;
        for (int row = 0; row < kIndexCatalogSize; ++row)
            if (strcasecmp(IndexCatalog[row].tableFile + 1, TableCatalog[number]) == 0) rows.push_back(row);
        // A table without a catalogued index has no keys to compare, so it is not opened.
        if (rows.empty()) continue;
        DATA4* t = nullptr;
        if (OpenTable(doc, &t, number, 0) != 1) {
            problems.push_back(std::string("cannot open ") + TableCatalog[number]);
            continue;
        }
        for (int row : rows) {
            INDEX4* index = nullptr;
            if (OpenIndex(doc, t, &index, row) != 1) problems.push_back(std::string("cannot open ") + IndexCatalog[row].indexFile);
        }
        // Checks the indexes that are open on the table, which is why all of them are opened
        // first.
        if (int rc = d4check(t); rc != 0) {
            problems.push_back(std::string("an index of ") + TableCatalog[number] + " does not match its records (" +
                               std::to_string(rc) + ")");
            // The error would otherwise carry over and make the following tables look unopenable.
            error4set(doc.m_engine, 0);
        }
        d4close(t);
    }
    return problems;
}

void SetTrustAccountFlag(TrustOffice& office, const char* field, bool on) {
    DATA4* t = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[kTrustaccTable]);
    ASSERT_NE(t, nullptr);
    // An empty table gets its first record here; otherwise the flag is changed in the first one
    // and its other fields stay.
    if (d4top(t) != 0 || d4eof(t)) {
        d4appendStart(t, 0);
        d4blank(t);
        SetFieldTrue(t, field, on);
        d4append(t);
    } else {
        SetFieldTrue(t, field, on);
    }
    d4close(t);
}

bool MakeQuillonTable(TrustOffice& office, const std::vector<QuillonTestRow>& rows) {
    // The engine finds the end of the field list, and of the tag list below, by its entry with a
    // null name.
    FIELD4INFO fields[] = {{"REF", 'C', 10, 0, 0},  {"DATE", 'C', 8, 0, 0},     {"NUMBER", 'C', 10, 0, 0},
                           {"NAME", 'C', 40, 0, 0}, {"DETAILS", 'C', 40, 0, 0}, {"AMOUNT", 'N', 12, 2, 0},
                           {nullptr, 0, 0, 0, 0}};
    TAG4INFO tags[] = {{"REF_TAG", "REF", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* t = d4create(office.office.Builder(), office.office.dataDir + "\\trustadb\\quillonTrust", fields, tags);
    if (!t) return false;
    if (d4lockAll(t) != 0) {
        d4close(t);
        return false;
    }
    for (const QuillonTestRow& r : rows) {
        d4appendStart(t, 0);
        d4blank(t);
        f4assign(d4field(t, "REF"), r.ref);
        f4assign(d4field(t, "DATE"), r.date);
        f4assign(d4field(t, "NUMBER"), r.number);
        f4assign(d4field(t, "NAME"), r.name);
        f4assign(d4field(t, "DETAILS"), r.details);
        f4assignDouble(d4field(t, "AMOUNT"), r.amount);
        d4append(t);
        // The mark is made in the record buffer after the append, and it is written when the next
        // append starts or the table is unlocked.
        if (r.deleted) d4delete(t);
    }
    const bool unlocked = d4unlock(t) == 0;
    // d4close stands first so that the table is closed even when unlocking failed; success needs
    // both.
    return d4close(t) == 0 && unlocked;
}

}  // namespace trusttest
