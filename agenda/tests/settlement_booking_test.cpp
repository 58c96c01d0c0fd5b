// The booking effects on the test office (Wednesday 14 May 2025, user SMITH2, a title search
// 14 days, rates follow-up 7 days and archive 30 days after settlement): the notepad texts,
// conds and the rebuilt settlement tasks, the acting-for and reference-team rules, the
// payout flag's steps, the recall's and the cancellation's differences, and refused locks.
#include "agenda/settlement_booking.h"

#include "agenda/settlement_book_entry.h"
#include "agenda/tests/agenda_office.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/xbase/file.h"
#include "platform/xbase/index_hooks.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <set>

namespace {

using agenda::UnchangedRecords;
using agendatest::Row;

// The reference has no trailing M, so the tests that use it stay clear of the reference-team rule
// tried further down with 2025/023M and 2025/012M.
const CString kFile = "2025/0012";

// Another workstation's connection that tries the agenda's table lock once at every write of
// the engine and each time a table lock is given back, and notes the file's live task modes
// whenever it gets the lock.
struct AgendaProbe {
    // Opened through the builder's connection, not the booking's, so its locks compete with the
    // booking's own. The test that opens it must also close it.
    DATA4* agenda = nullptr;
    CString key;
    int refused = 0;
    // One set of modes per lock obtained, in order of time. A multiset keeps a mode that is there
    // twice visible, which a plain set would hide.
    std::vector<std::multiset<CString>> seen;
    // Runs while the lock is still held by the other side, so a test can change conditions in the
    // middle of the booking's agenda work.
    std::function<void()> onRefused;
    // Set while the probe works. Its own lock and unlock can reach the hook again, and without
    // this flag the probe would call itself without end.
    bool inside = false;
};
// The hook is a plain function with no context argument, so the probe reaches it through this
// pointer. Set it before installing the hook and clear it only after removing the hook, because
// ProbeAgenda dereferences it unchecked.
AgendaProbe* g_probe = nullptr;

// Walks the table from the top and compares trimmed text, so blank padding in REFNUM does not
// matter. Rows marked deleted are passed over. The walk moves the handle's current record, which
// is harmless on the probe's own handle.
std::multiset<CString> LiveModes(DATA4* t, const CString& key) {
    std::multiset<CString> modes;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (!d4deleted(t) && FieldTextTrimmed(t, "REFNUM") == key) modes.insert(FieldTextTrimmed(t, "MODE"));
    return modes;
}

// Tries the lock once and records either the modes it sees or a refusal, then puts the connection
// back as it found it.
void ProbeAgenda(const char*) {
    AgendaProbe& p = *g_probe;
    if (p.inside) return;
    p.inside = true;
    CODE4* c4 = d4code(p.agenda);
    // The number of attempts belongs to the whole connection, so it is saved here and restored
    // below. With more than one attempt the probe would wait for a lock whose holder is suspended
    // in this very call and cannot release it.
    const int attempts = c4->lockAttempts;
    c4->lockAttempts = 1;
    if (d4lockAll(p.agenda) == 0) {
        p.seen.push_back(LiveModes(p.agenda, p.key));
        // The lock must go back at once, or the booking's next lock on the agenda would be refused
        // by the probe itself.
        d4unlock(p.agenda);
    } else {
        ++p.refused;
        if (p.onRefused) p.onRefused();
    }
    c4->lockAttempts = attempts;
    // Clears the code a refused lock may leave on the connection, so that the next call on it does
    // not start in an error state.
    error4set(c4, 0);
    p.inside = false;
}

class Booking : public ::testing::Test {
protected:
    // The user name ends in a digit, yet the tests expect SMITH in the task's tag and in the
    // notepad entries: the trailing 2 is not carried over. The settings must be in place before a
    // booking is applied, since the due days come from them.
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        o.doc->SetUserName("SMITH2");
        ASSERT_TRUE(o.Setting("RateVFDy", "14"));
        ASSERT_TRUE(o.Setting("AGENDA2", "7"));
        ASSERT_TRUE(o.Setting("AGENDA3", "30"));
    }

    // A file the office acts for on `acting`'s sides, with its old settlement tasks.
    void File(const CString& ref, const char* acting = "B", const CString& searchFlag = "C") {
        // "TEST" stands for the office's own side. "B" puts it on both sides, "V" on the seller's
        // alone and "P" on the buyer's alone; another letter would leave "OTHER" on both.
        const CString seller = CString(acting) == "B" || CString(acting) == "V" ? "TEST" : "OTHER";
        const CString buyer = CString(acting) == "B" || CString(acting) == "P" ? "TEST" : "OTHER";
        ASSERT_TRUE(o.AddFile(ref, {{"CONVEY", "MARY"}, {"VOLFOLNUM", "2101/345"}, {"V_SETTCOMP", seller},
                                    {"P_SETTCOMP", buyer}}));
        // AddFile is expected to make one balance row along with the file. The search flag lives
        // there and decides the wording of task "7".
        const std::vector<long> balance = o.Find(kBalanceTable, "REFNUM", ref);
        ASSERT_EQ(balance.size(), 1u);
        ASSERT_TRUE(o.Write(kBalanceTable, balance[0], "SEARCHFLAG", searchFlag));
        // Seven tasks, with a date and a note no booking would produce, so a task that was kept
        // can be told from one that was rebuilt under the same mode.
        for (const char* mode : {"0", "1", "6", "7", "I", "J", "8"})
            ASSERT_NE(o.AddRow({{"REFNUM", ref}, {"MODE", mode}, {"DATE", "20250501"}, {"MODENOTE", "old"}}), 0);
    }

    // Adds the book row and nothing more; conds, balance, notepad and agenda change when the
    // returned record number is passed to Apply or OnRow.
    long Book(const CString& ref, const char* mode, const CString& day = "20250630") {
        return o.Add(kSettbookTable, {{"REFNUM", ref}, {"MODE", mode}, {"DATESETT", day}, {"STIMESETT", "10:00"},
                                      {"ETIMESETT", "11:00"}, {"PLACE", "Bank West"}, {"PROGID", "VEDEDOVE"}});
    }

    // Runs `apply` with the book open for writing and standing on `record`.
    template <typename Apply>
    UnchangedRecords OnRow(long record, Apply apply) {
        // The handle lives for this call only, so the book is closed again before the test looks
        // at the results.
        TableHandle book;
        EXPECT_TRUE(agenda::OpenSettlementBookForWriting(*o.doc, book));
        // An empty result also means "all updated" to the callers, but here the expectation above
        // has already failed the test.
        if (!book) return {};
        EXPECT_EQ(d4go(book.get(), record), 0);
        return apply(book.get());
    }
    UnchangedRecords Apply(long record, bool teams = false) {
        return OnRow(record, [&](DATA4* t) { return agenda::ApplyBooking(*o.doc, t, teams); });
    }

    // The file's live tasks by mode (each mode once).
    std::map<CString, agenda::AgendaEntry> Tasks(const CString& ref) {
        // Callers look modes up with [], which yields an empty entry for an absent mode and also
        // inserts it. Sizes and counts must therefore be checked before such lookups.
        std::map<CString, agenda::AgendaEntry> tasks;
        for (const Row& r : o.Rows(ref)) {
            // The map would silently keep the last of two tasks with the same mode, so a task that
            // was added without removing its predecessor is reported here.
            EXPECT_FALSE(tasks.count(r.entry.mode)) << "mode " << r.entry.mode.GetString() << " twice";
            tasks[r.entry.mode] = r.entry;
        }
        return tasks;
    }
    std::vector<CString> Notes(const CString& ref) {
        std::vector<CString> texts;
        const std::vector<long> props = o.Find(kPropsTable, "REFNUM", ref);
        // No props row, or more than one, gives an empty list, which then fails the comparison in
        // a test that expects notes.
        if (props.size() != 1) return texts;
        for (const MemoNoteEntry& e : ParseNotes(o.Read(kPropsTable, props[0], "Notes"))) {
            // Checked for each entry read, so a test that compares the texts also checks the
            // entry's kind and its user.
            EXPECT_EQ(e.fields[4], "B");
            EXPECT_EQ(e.fields[1], "SMITH");
            texts.push_back(e.fields[5]);
        }
        return texts;
    }
    CString Conds(const CString& ref, const char* field) {
        // at(0) throws when the file has no conds row, and the test fails there instead of reading
        // a record that does not exist.
        return o.Read(kCondsTable, o.Find(kCondsTable, "REFNUM", ref).at(0), field);
    }
    CString Balance(const CString& ref, const char* field) {
        return o.Read(kBalanceTable, o.Find(kBalanceTable, "REFNUM", ref).at(0), field);
    }

    agendatest::AgendaOffice o;
};

// File gives conds no settlement day, so the booking fills both the booked day and DATESETT. A day
// already present is covered by the test without a balance row.
TEST_F(Booking, ASettlementBooksCondsAndRebuildsTheSettlementTasks) {
    File(kFile);
    EXPECT_TRUE(Apply(Book(kFile, "S")).empty());
    EXPECT_EQ(Conds(kFile, "DATEASET"), "20250630");
    EXPECT_EQ(Conds(kFile, "DATESETT"), "20250630") << "filled while empty";
    EXPECT_EQ(Conds(kFile, "STIMEASET"), "10:00");
    EXPECT_EQ(Conds(kFile, "ETIMEASET"), "11:00");
    EXPECT_EQ(Conds(kFile, "PLACEASET"), "Bank West");
    auto tasks = Tasks(kFile);
    // Seven old tasks less the proposed one, "0", leave six. Task "8" still carries its old note,
    // so it was not rebuilt.
    ASSERT_EQ(tasks.size(), 6u) << "0 gone, 8 kept";
    EXPECT_FALSE(tasks.count("0"));
    EXPECT_EQ(tasks["8"].modeNote, "old");
    const agenda::AgendaEntry& booked = tasks["1"];
    // The booked task is finished the moment it is made: started and completed on 14 May, although
    // its date is the settlement day.
    EXPECT_EQ(booked.status, "C");
    EXPECT_EQ(booked.tagName, "SMITH");
    EXPECT_EQ(booked.modeNote, "Settlement booked for 30/06/2025 10:00");
    EXPECT_EQ(booked.date, "20250630");
    EXPECT_EQ(booked.startDate, "20250514");
    EXPECT_EQ(booked.completed, "20250514");
    EXPECT_EQ(booked.convey, "MARY");
    // 30 June plus the 14 days of RateVFDy is 14 July.
    EXPECT_EQ(tasks["6"].date, "20250714");
    EXPECT_EQ(tasks["6"].modeNote, "After Sett. search C\\T: 2101/345, due on 14/07/2025");
    EXPECT_EQ(tasks["6"].startDate, "20250514");
    // 30 June plus the 7 days of AGENDA2 is 7 July. Like the archive task, this one has no start
    // date, unlike "1" and "6".
    EXPECT_EQ(tasks["I"].date, "20250707");
    EXPECT_EQ(tasks["I"].modeNote, "Follow up Rates & Taxes on 07/07/2025");
    EXPECT_EQ(tasks["I"].startDate, "");
    // 30 June plus the 30 days of AGENDA3 is 30 July.
    EXPECT_EQ(tasks["J"].date, "20250730");
    EXPECT_EQ(tasks["J"].modeNote, "Archive file on 30/07/2025");
    EXPECT_EQ(tasks["J"].startDate, "");
    // Due on the settlement day itself. The flag "C" chooses "Check Search"; "X" or no balance row
    // gives "Full Search".
    EXPECT_EQ(tasks["7"].date, "20250630");
    EXPECT_EQ(tasks["7"].modeNote, "Check Search Required for Settlement on 30/06/2025");
    EXPECT_EQ(Notes(kFile), std::vector<CString>{"Settlement Booked for 30/06/2025 10:00 - 11:00"});
    EXPECT_TRUE(o.IndexesSound());
}

// Acting for the seller alone drops "6" but keeps "7", and an empty flag drops "7" but keeps "6".
// With the team rule on, a reference ending in M gets neither; with it off, the same kind of
// reference gets both.
TEST_F(Booking, TheSearchTasksFollowTheActingSideTheFlagAndTheTeam) {
    struct Case {
        const char* ref;
        const char* acting;
        const char* flag;
        bool teams;
        bool search;   // "6" made
        const char* required;  // "7"'s text, "" none
    } cases[] = {
        {"2025/0020", "V", "C", false, false, "Check Search Required for Settlement on 30/06/2025"},
        {"2025/0021", "P", "X", false, true, "Full Search Required for Settlement on 30/06/2025"},
        {"2025/0022", "B", "", false, true, ""},
        {"2025/023M", "B", "C", true, false, ""},
        {"2025/024M", "B", "C", false, true, "Check Search Required for Settlement on 30/06/2025"},
    };
    // Each case has its own reference, so the tasks of one do not show up in the next although
    // they share one office.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        File(c.ref, c.acting, c.flag);
        Apply(Book(c.ref, "S"), c.teams);
        auto tasks = Tasks(c.ref);
        EXPECT_EQ(tasks.count("6"), c.search ? 1u : 0u);
        // The count comes first so that an absent task reads as "" and matches a case that
        // requires none, without adding an entry to the map.
        EXPECT_EQ(tasks.count("7") ? tasks["7"].modeNote : CString(), c.required);
        EXPECT_TRUE(tasks.count("1") && tasks.count("I") && tasks.count("J"));
    }
}

TEST_F(Booking, AFileWithoutBalanceRowNeedsAFullSearchAndAShortVolumeFolioTheOtherText) {
    // Built by hand because File insists on a balance row. The one-character volume and folio is
    // too short to be quoted, so task "6" gets its other wording.
    ASSERT_TRUE(o.Add(kPropsTable, {{"REFNUM", kFile}, {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"},
                                    {"VOLFOLNUM", "9"}}));
    // The day already in conds is kept, but the tasks still count from the booked day: "6" falls
    // on 14 July, which is 30 June plus 14, not 20 June plus 14.
    ASSERT_TRUE(o.Add(kCondsTable, {{"REFNUM", kFile}, {"DATESETT", "20250620"}}));
    Apply(Book(kFile, "S"));
    auto tasks = Tasks(kFile);
    EXPECT_EQ(tasks["7"].modeNote, "Full Search Required for Settlement on 30/06/2025");
    EXPECT_EQ(tasks["6"].modeNote, "After Settlement C\\T search due on 14/07/2025");
    EXPECT_EQ(Conds(kFile, "DATESETT"), "20250620") << "a valid settlement date stays";
}

TEST_F(Booking, TheAgendaStaysLockedFromTheFirstRemovedTaskToTheLastNewOne) {
    File(kFile);
    // The two states another workstation may see. They differ by "0" alone, so a set with fewer
    // modes would be a half-rebuilt agenda.
    const std::multiset<CString> before{"0", "1", "6", "7", "8", "I", "J"}, after{"1", "6", "7", "8", "I", "J"};
    AgendaProbe probe;
    probe.agenda = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(probe.agenda, nullptr);
    probe.key = kFile;
    // The book row is added before the hook goes in, so the probe watches the booking's effects
    // and not the test's own preparation.
    const long row = Book(kFile, "S");
    g_probe = &probe;
    xbase::setCrashHook(ProbeAgenda);
    const UnchangedRecords unchanged = Apply(row);
    xbase::setCrashHook(nullptr);
    g_probe = nullptr;
    EXPECT_TRUE(unchanged.empty());
    // Without a refusal the checks below would prove little, as the probe might not have tried
    // while the lock was held.
    EXPECT_GT(probe.refused, 0) << "the other workstation tried while the tasks were being written";
    ASSERT_FALSE(probe.seen.empty());
    for (const std::multiset<CString>& modes : probe.seen)
        EXPECT_TRUE(modes == before || modes == after) << "another workstation got the agenda with "
                                                       << modes.size() << " of the file's tasks";
    // The last look comes after the agenda is given back, so it must show the finished set.
    EXPECT_EQ(probe.seen.back(), after);
    d4close(probe.agenda);
    EXPECT_TRUE(o.IndexesSound());
}

TEST_F(Booking, TasksThatCannotBeWrittenNameTheAgenda) {
    File(kFile);
    AgendaProbe probe;
    probe.agenda = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(probe.agenda, nullptr);
    probe.key = kFile;
    // Once the booking holds the agenda, the file may not grow: as on a full disk.
    struct stat st {};
    // The present size of the agenda becomes the limit: existing rows can still be overwritten or
    // marked deleted, but a row appended at the end cannot be written.
    ASSERT_EQ(::stat(xbase::nativePath(o.TablePath(kAgendaTable), ".dbf").c_str(), &st), 0);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    bool capped = false;
    // A refusal shows that the booking now holds the agenda. Capping any earlier could also stop
    // the conds write, which has to succeed here.
    probe.onRefused = [&] {
        if (capped) return;
        struct rlimit cap = old;
        // Only the soft limit is lowered, so the process may raise it again afterwards.
        cap.rlim_cur = rlim_t(st.st_size);
        capped = ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
    };
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the booking can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const long row = Book(kFile, "S");
    UnchangedRecords unchanged;
    {
        coretest::MessageBoxRecorder boxes;
        g_probe = &probe;
        xbase::setCrashHook(ProbeAgenda);
        unchanged = Apply(row);
        xbase::setCrashHook(nullptr);
        g_probe = nullptr;
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    d4close(probe.agenda);
    // Shows that the cap was really set during the booking, so the result below does not come from
    // some other cause.
    EXPECT_TRUE(capped);
    // The first list names records in use by another user, the second those that could not be
    // written. Conds had already been updated and is not named.
    EXPECT_EQ(unchanged, (UnchangedRecords{{}, {"Agenda"}}));
    EXPECT_EQ(Conds(kFile, "DATEASET"), "20250630");
}

TEST_F(Booking, WithoutPropsNothingIsCarriedIntoTheFile) {
    File(kFile);
    const long row = Book(kFile, "S");
    // Counted before the table goes, to show afterwards that no task was added or removed.
    const size_t tasks = o.Rows(kFile).size();
    ASSERT_NE(DeleteFile(o.TablePath(kPropsTable)), 0);
    coretest::MessageBoxRecorder boxes;
    // Empty although nothing was carried over: the result lists refused or failed records, and the
    // opener's message box is the only report of this failure.
    EXPECT_TRUE(Apply(row).empty());
    EXPECT_FALSE(boxes.boxes.empty()) << "the opener says why";
    EXPECT_EQ(Conds(kFile, "DATEASET"), "");
    EXPECT_EQ(o.Rows(kFile).size(), tasks);
}

// The flag holds P, C, B for both, or blank. Booking adds a letter, so C with a payout becomes B;
// cancelling takes it away, so B less the payout leaves C. Booking a payout again under B changes
// nothing.
TEST_F(Booking, ThePayoutFlagStepsAndPayoutsNeverTouchCondsOrTheAgenda) {
    struct Case {
        const char* flag;
        char mode;
        bool booked;
        const char* result;
    } cases[] = {{"", 'P', true, "P"},  {"C", 'P', true, "B"},  {"B", 'P', false, "C"}, {"P", 'P', false, " "},
                 {"P", 'C', true, "B"}, {"", 'C', true, "C"},   {"B", 'C', false, "P"}, {"C", 'C', false, " "},
                 {"B", 'P', true, "B"}};
    for (const Case& c : cases)
        EXPECT_EQ(agenda::SteppedPayoutFlag(c.flag, c.mode, c.booked), c.result) << c.flag << c.mode << c.booked;

    File(kFile);
    const size_t tasks = o.Rows(kFile).size();
    // The flag goes from empty to P, then B with the collection, C once the payout is cancelled
    // and blank at the end.
    Apply(Book(kFile, "P", "20250620"));
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "P");
    EXPECT_EQ(Balance(kFile, "PAYOUTDATE"), "20250620");
    EXPECT_EQ(Balance(kFile, "PAYOUTTIME"), "10:00");
    EXPECT_EQ(Balance(kFile, "PAYOUTPLAC"), "Bank West");
    Apply(Book(kFile, "C", "20250621"));
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "B");
    EXPECT_EQ(Balance(kFile, "COLLECDATE"), "20250621");
    // The notes expected for a cancelled payout or collection carry no day, so 0 is enough for the
    // day here.
    EXPECT_TRUE(agenda::ApplyCancelledBooking(*o.doc, kFile, "P", 0).empty());
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "C");
    EXPECT_EQ(Balance(kFile, "PAYOUTDATE"), "");
    EXPECT_EQ(Balance(kFile, "PAYOUTPLAC"), "");
    EXPECT_EQ(Balance(kFile, "COLLECDATE"), "20250621");
    agenda::ApplyCancelledBooking(*o.doc, kFile, "C", 0);
    // The step returns a single blank to overwrite the field, and the trimmed read gives it back
    // as an empty text.
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "");
    EXPECT_EQ(Conds(kFile, "DATEASET"), "");
    EXPECT_EQ(o.Rows(kFile).size(), tasks);
    EXPECT_EQ(Notes(kFile), (std::vector<CString>{"Payout Booked for 20/06/2025 10:00 - 11:00",
                                                  "Collect Booked for 21/06/2025 10:00 - 11:00", "Payout Cancelled",
                                                  "Collect Cancelled"}));
}

TEST_F(Booking, CancellingLeavesTheProposedTaskAndRecallRestoresTheBooking) {
    File("2025/012M");
    const long row = Book("2025/012M", "S");
    Apply(row, true);
    // Local midnight of the booked day, handed over separately because the cancellation gets a
    // reference and a mode but no book row to read the day from.
    const int64_t shown = win::secondsFromLocalTime(2025, 6, 30, 0, 0, 0);
    EXPECT_TRUE(agenda::ApplyCancelledBooking(*o.doc, "2025/012M", "S", shown).empty());
    auto tasks = Tasks("2025/012M");
    // The proposed task "0" and the untouched "8"; the booked, rates and archive tasks are gone.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks["0"].modeNote, "Settlement proposed for 30/06/2025");
    EXPECT_EQ(tasks["0"].date, "20250630");
    EXPECT_EQ(tasks["0"].convey, "MARY");
    EXPECT_EQ(Conds("2025/012M", "DATEASET"), "");
    EXPECT_EQ(Conds("2025/012M", "PLACEASET"), "");

    // The book row itself was not marked deleted by the cancellation above, so the recall can
    // stand on the same record and take its times from it.
    UnchangedRecords unchanged = OnRow(row, [&](DATA4* t) {
        return agenda::ApplyRecalledBooking(*o.doc, t, "2025/012M", shown);
    });
    EXPECT_TRUE(unchanged.empty());
    tasks = Tasks("2025/012M");
    EXPECT_EQ(tasks.size(), 6u);
    EXPECT_TRUE(tasks.count("6") && tasks.count("7")) << "the recall makes the search tasks for every reference";
    EXPECT_FALSE(tasks.count("0"));
    EXPECT_EQ(Conds("2025/012M", "DATEASET"), "20250630");
    EXPECT_EQ(Conds("2025/012M", "STIMEASET"), "10:00");
    EXPECT_EQ(Notes("2025/012M"),
              (std::vector<CString>{"Settlement Booked for 30/06/2025 10:00 - 11:00", "Settlement Cancelled",
                                    "Settlement Re-booked for 30/06/2025 10:00 - 11:00"}));
}

TEST_F(Booking, ARecallLeavesABookedCondsRowAlone) {
    File(kFile);
    // Conds is already booked for another day, 1 July, before the recall of a booking for 30 June.
    ASSERT_TRUE(o.Write(kCondsTable, o.Find(kCondsTable, "REFNUM", kFile).at(0), "DATEASET", "20250701"));
    const long row = Book(kFile, "S");
    OnRow(row, [&](DATA4* t) {
        return agenda::ApplyRecalledBooking(*o.doc, t, kFile, win::secondsFromLocalTime(2025, 6, 30, 0, 0, 0));
    });
    EXPECT_EQ(Conds(kFile, "DATEASET"), "20250701");
    // The time stays empty too: the recall leaves the booked row alone as a whole instead of
    // filling its gaps. The task below nevertheless follows the book row.
    EXPECT_EQ(Conds(kFile, "STIMEASET"), "");
    EXPECT_EQ(Tasks(kFile)["1"].date, "20250630");
}

TEST_F(Booking, ConditionsHeldElsewhereLeaveTheAgendaAsItWasAndAreNamed) {
    File(kFile);
    const std::vector<Row> before = o.Rows(kFile);
    DATA4* held = d4open(o.Builder(), o.TablePath(kCondsTable));
    ASSERT_NE(held, nullptr);
    // Locks just this file's conds row, from the other connection.
    ASSERT_EQ(d4lock(held, o.Find(kCondsTable, "REFNUM", kFile).at(0)), 0);
    const UnchangedRecords unchanged = Apply(Book(kFile, "S"));
    d4close(held);
    // Nobody holds the agenda, but it is named as well, because the booking does not touch the
    // tasks once conds could not be updated.
    EXPECT_EQ(unchanged, (UnchangedRecords{{"Conditions", "Agenda"}, {}}));
    EXPECT_EQ(agenda::UnchangedRecordsMessage(unchanged),
              "The booking was saved, but these records are in use by another user and were not updated:\n"
              "Conditions\nAgenda");
    EXPECT_EQ(o.Rows(kFile).size(), before.size());
    EXPECT_EQ(Conds(kFile, "DATEASET"), "");
    EXPECT_EQ(agenda::UnchangedRecordsMessage({}), "");
}

// A disk that fails the conds table's writes: the row goes down at the unlock, which fails
// with its cause; the booking names conds as not written (not as held by another user) and
// leaves the tasks as they were, so the agenda never says booked where conds does not.
std::string g_failedPath;
// Returns the error number for the engine to report, or 0 to let the operation through. Reads and
// other tables go on working.
int FailWritesOf(xbase::FileOp op, const std::string& path, uint64_t, size_t, uint64_t, size_t&) {
    return op == xbase::FileOp::write && path == g_failedPath ? EIO : 0;
}

TEST_F(Booking, ConditionsThatCannotBeWrittenAreNamedAsNotWrittenAndTheAgendaStays) {
    File(kFile);
    const std::vector<Row> before = o.Rows(kFile);
    const long row = Book(kFile, "S");
    // Set before the hook is installed, and in the native form of the path, since the hook
    // compares whole path strings.
    g_failedPath = xbase::nativePath(o.TablePath(kCondsTable), ".dbf");
    UnchangedRecords unchanged;
    {
        coretest::MessageBoxRecorder boxes;
        xbase::setFaultHook(FailWritesOf);
        unchanged = Apply(row);
        xbase::setFaultHook(nullptr);
        EXPECT_FALSE(boxes.Texts().empty()) << "the failed write names its cause";
    }
    EXPECT_EQ(unchanged, (UnchangedRecords{{}, {"Conditions", "Agenda"}}));
    EXPECT_EQ(agenda::UnchangedRecordsMessage(unchanged),
              "The booking was saved, but these records could not be written and were not updated:\n"
              "Conditions\nAgenda");
    EXPECT_EQ(Conds(kFile, "DATEASET"), "");
    EXPECT_EQ(o.Rows(kFile).size(), before.size());
    // With both lists filled, the second sentence stands on its own and does not repeat that the
    // booking was saved.
    EXPECT_EQ(agenda::UnchangedRecordsMessage({{"Balance"}, {"Agenda"}}),
              "The booking was saved, but these records are in use by another user and were not updated:\n"
              "Balance\nThese records could not be written and were not updated:\nAgenda");

    // A payout whose balance row cannot be written.
    g_failedPath = xbase::nativePath(o.TablePath(kBalanceTable), ".dbf");
    {
        coretest::MessageBoxRecorder boxes;
        xbase::setFaultHook(FailWritesOf);
        // The book row is added with the hook still in place. That works because the book is a
        // different table from the balance.
        unchanged = Apply(Book(kFile, "P"));
        xbase::setFaultHook(nullptr);
    }
    EXPECT_EQ(unchanged, (UnchangedRecords{{}, {"Balance"}}));
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "");
}

TEST_F(Booking, AnAgendaHeldElsewhereIsNamedAndTheBalanceToo) {
    File(kFile);
    DATA4* held = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(held, nullptr);
    // The whole table is locked, so neither removing the old tasks nor adding new ones is
    // possible.
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(Apply(Book(kFile, "S")), (UnchangedRecords{{"Agenda"}, {}}));
    // Conds comes before the agenda, so it is already booked when the agenda is refused. The
    // reverse order of failure leaves both untouched.
    EXPECT_EQ(Conds(kFile, "DATEASET"), "20250630");
    d4close(held);
    held = d4open(o.Builder(), o.TablePath(kBalanceTable));
    ASSERT_EQ(d4lock(held, o.Find(kBalanceTable, "REFNUM", kFile).at(0)), 0);
    EXPECT_EQ(Apply(Book(kFile, "P")), (UnchangedRecords{{"Balance"}, {}}));
    d4close(held);
    EXPECT_EQ(Balance(kFile, "PAYOUTFLAG"), "");
    // The seven old tasks survive both the refused settlement and the payout.
    EXPECT_EQ(o.Rows(kFile).size(), 7u);
}

}  // namespace
