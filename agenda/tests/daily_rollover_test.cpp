// The daily roll-over on a test office on Wednesday 14/05/2025: deleting the rows a file no
// longer calls for (cancelled, booked in the past, each mode's test), tidying the others
// (notes, completed bookings, status dates, tags, weekends, overdue rows), writing only what
// changed, a file without its records, the progress window and a table held elsewhere.
#include "agenda/daily_rollover.h"
#include "agenda/tests/agenda_office.h"
#include "core/maintenance.h"
#include "core/table_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using agendatest::Row;

// Runs the daily pass over a test office and checks which agenda rows it deletes, changes or
// leaves alone. File and Task write the files and their rows, Pass runs ProcessDailyAgenda and
// returns its counts, and the rows are read back by record number or as a string of modes.
// Settings and rows must be in place before a pass; several tests run a second one to see what a
// changed setting or an already tidied agenda does. Today is 14/05/2025, and Task's usual date,
// Wednesday 21/05, is neither overdue nor on a weekend, so the date rules leave it alone.
class RollOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // Both day counts must be other than 0, or the termite and title-search rows would go
        // whatever their file says. RateDaMo at F leaves overdue rows on their old date.
        ASSERT_TRUE(o.Setting("RateVFDy", "10"));
        ASSERT_TRUE(o.Setting("RateTCDy", "7"));
        ASSERT_TRUE(o.Setting("RateDaMo", "F"));
    }
    // A file acted for on both sides unless its agents are given; conds values as "C:FIELD".
    void File(const CString& ref, filetest::Values values = {}) {
        // An agent the caller leaves out becomes TEST, the office's own firm. A test that needs
        // the firm on one side only names another agent for the other side.
        for (const char* agent : {"P_SETTCOMP", "V_SETTCOMP"}) {
            bool given = false;
            for (const auto& [name, text] : values) given = given || CString(name) == agent;
            if (!given) values.push_back({agent, "TEST"});
        }
        ASSERT_TRUE(o.AddFile(ref, values));
    }
    // Returns the record number, by which a test can find the row again after the pass. The extra
    // values follow the defaults.
    long Task(const CString& ref, const CString& mode, const CString& date = "20250521", const CString& note = "note",
              filetest::Values more = {}) {
        filetest::Values values{{"REFNUM", ref}, {"MODE", mode}, {"DATE", date}, {"MODENOTE", note}};
        values.insert(values.end(), more.begin(), more.end());
        return o.AddRow(values);
    }
    // One character for each live row in record order, so "69CEIJ" tells both which rows are left
    // and how many.
    std::string Modes(const CString& ref) {
        std::string modes;
        for (const Row& r : o.Rows(ref)) modes += r.entry.mode.str();
        return modes;
    }
    agenda::RollOverCounts Pass() {
        agenda::RollOverCounts counts;
        // 1 means the pass ran. The test with a locked record expects 0 and so calls
        // ProcessDailyAgenda itself.
        EXPECT_EQ(agenda::ProcessDailyAgenda(*o.doc, &counts), 1);
        return counts;
    }

    agendatest::AgendaOffice o;
};

const char kAllModes[] = "0123456789ABCDEFGHIJ";

TEST_F(RollOver, CancelledFileLosesItsOpenRowsAndKeepsTheCompleted) {
    File("2025/0001", {{"C:DATECANC", "20250501"}});
    for (const char* mode : {"2", "9", "C"}) Task("2025/0001", mode);
    const long done = Task("2025/0001", "4", "20250521", "note", {{"STATUS", "C"}, {"TAGNAME", "MARY"}});
    const agenda::RollOverCounts counts = Pass();
    EXPECT_EQ(Modes("2025/0001"), "4");
    EXPECT_EQ(o.Entry(done).tagName, "MARY") << "a completed row is never read";
    // Four rows stand in the file, but the completed one is not visited. Deleted rows are not
    // counted as written.
    EXPECT_EQ(counts.visited, 3);
    EXPECT_EQ(counts.deleted, 3);
    EXPECT_EQ(counts.written, 0);
}

TEST_F(RollOver, BookedInThePastKeepsOnlyTheAfterSettlementRows) {
    // SubFinance and SpecDate would keep modes 2 and 8 by their own tests, so these two rows can
    // only go because settlement was two days ago.
    File("2025/0001", {{"C:DATEASET", "20250512"}, {"C:SubFinance", "T"}, {"C:SpecDate", "20250601"}});
    File("2025/0002", {{"C:DATEASET", "20250514"}, {"C:SubFinance", "T"}});
    for (const char* m = kAllModes; *m; ++m) Task("2025/0001", CString(*m));
    for (const char* mode : {"2", "9"}) Task("2025/0002", mode);
    Pass();
    EXPECT_EQ(Modes("2025/0001"), "69CEIJ");
    EXPECT_EQ(Modes("2025/0002"), "29") << "booked today is not yet past";
}

TEST_F(RollOver, EachModesOwnTest) {
    struct Case {
        const char* ref;
        // Mode 5 stays only if the firm acts for the side WhiteAnt names: V with the seller's
        // agent TEST stays (F07), P with the buyer's agent OTHER goes (F08). Mode 6 needs the firm
        // on the buyer's side: F09 stays, F10 goes.
        filetest::Values file;
        const char* mode;
        // The condition number of a mode 8 row. A blank counts as 1, so SpecDate keeps the blank
        // and the 1, while 3 looks to SPECDATE3: F16 goes and F17 stays.
        const char* spec;
        bool kept;
    } cases[] = {
        {"F01", {{"C:SubFinance", "F"}}, "2", "", false},
        {"F02", {{"C:SubFinance", "T"}}, "2", "", true},
        {"F03", {{"C:SubSale", "F"}}, "3", "", false},
        {"F04", {{"C:SubSale", "T"}}, "3", "", true},
        {"F05", {{"C:WhiteAnt", " "}}, "5", "", false},
        {"F06", {{"C:WhiteAnt", "V"}}, "5", "", true},
        {"F07", {{"C:WhiteAnt", "V"}, {"P_SETTCOMP", "OTHER"}}, "5", "", true},
        {"F08", {{"C:WhiteAnt", "P"}, {"P_SETTCOMP", "OTHER"}}, "5", "", false},
        {"F09", {{"V_SETTCOMP", "OTHER"}}, "6", "", true},
        {"F10", {{"P_SETTCOMP", "OTHER"}}, "6", "", false},
        {"F11", {{"P_SETTCOMP", "OTHER"}, {"V_SETTCOMP", "OTHER"}}, "6", "", false},
        {"F12", {{"C:DEPDUEPAID", "T"}}, "A", "", false},
        {"F13", {{"C:DEPDUEPAID", "F"}}, "A", "", true},
        {"F14", {{"C:SpecDate", "20250601"}}, "8", "", true},
        {"F15", {{"C:SpecDate", "20250601"}}, "8", "1", true},
        {"F16", {{"C:SpecDate", "20250601"}}, "8", "3", false},
        {"F17", {{"C:SPECDATE3", "20250601"}}, "8", "3", true},
        {"F18", {}, "8", "", false},
        {"F19", {}, "9", "", true},
    };
    for (const Case& c : cases) {
        // Each case has a file of its own with one row, so a single pass serves them all and the
        // row count is 1 or 0.
        File(c.ref, c.file);
        Task(c.ref, c.mode, "20250521", "note", {{"SPECNUMBER", c.spec}});
    }
    Pass();
    for (const Case& c : cases) EXPECT_EQ(o.Rows(c.ref).size(), c.kept ? 1u : 0u) << c.ref << " mode " << c.mode;

    // Without the day settings the termite and title-search rows go too.
    ASSERT_TRUE(o.Setting("RateVFDy", "0"));
    // F06 and F09 came through the first pass, so their loss in the second is due to the two
    // settings alone.
    ASSERT_TRUE(o.Setting("RateTCDy", "0"));
    Pass();
    EXPECT_EQ(o.Rows("F06").size(), 0u);
    EXPECT_EQ(o.Rows("F09").size(), 0u);
}

TEST_F(RollOver, WeekendsAndOverdueRows) {
    File("2025/0001");
    // 17/05 is a Saturday and moves two days, 18/05 a Sunday and moves one, both to Monday 19/05.
    // Friday 09/05 is overdue but not on a weekend.
    const long saturday = Task("2025/0001", "9", "20250517"), sunday = Task("2025/0001", "9", "20250518"),
               friday = Task("2025/0001", "9", "20250509"), monday = Task("2025/0001", "9", "20250519");
    agenda::RollOverCounts counts = Pass();
    EXPECT_EQ(o.Entry(saturday).date, "20250519");
    EXPECT_EQ(o.Entry(sunday).date, "20250519");
    EXPECT_EQ(o.Entry(friday).date, "20250509") << "kept without RateDaMo";
    EXPECT_EQ(o.Entry(monday).date, "20250519");
    EXPECT_EQ(counts.written, 2) << "an unchanged row is not written";

    ASSERT_TRUE(o.Setting("RateDaMo", "T"));
    const long lastSaturday = Task("2025/0001", "9", "20250510");
    counts = Pass();
    EXPECT_EQ(o.Entry(friday).date, "20250514");
    EXPECT_EQ(o.Entry(lastSaturday).date, "20250514") << "moved to Monday 12/05, then to today";
    // The Friday row and the new Saturday row. The rows moved in the first pass already stand on
    // Monday 19/05 and are not written again.
    EXPECT_EQ(counts.written, 2);
}

TEST_F(RollOver, TidiesNotesStatusesAndTags) {
    File("2025/0001", {{"VolFolNum", "2101/345"}, {"C:WhiteAnt", "V"}});
    // An open mode 1 row is completed by the pass whether its status is blank or L; the second
    // booking also has a status date to lose.
    const long booking = Task("2025/0001", "1");
    const long calledBooking = Task("2025/0001", "1", "20250521", "note", {{"STATUS", "L"}, {"STATUSDATE", "20250512"}});
    // An L row keeps its status date and loses only its tag, while the open row after it loses
    // both.
    const long called = Task("2025/0001", "9", "20250521", "note", {{"STATUS", "L"}, {"STATUSDATE", "20250512"}, {"TAGNAME", "JOHN"}});
    const long open = Task("2025/0001", "9", "20250521", "note", {{"STATUSDATE", "20250512"}, {"TAGNAME", "JOHN"}});
    const long search = Task("2025/0001", "6", "20250520", "");
    const long termite = Task("2025/0001", "5", "20250520", "");
    // Z is not in the mode table, so there is no text for its blank note, and the note stays
    // blank.
    const long unknown = Task("2025/0001", "Z", "20250520", "");
    const long condition = Task("2025/0001", "9", "20250520", "");
    Pass();
    EXPECT_EQ(o.Entry(booking).status, "C");
    EXPECT_EQ(o.Entry(calledBooking).status, "C");
    EXPECT_EQ(o.Entry(calledBooking).statusDate, "") << "completed, it keeps no status date";
    EXPECT_EQ(o.Entry(called).status, "L");
    EXPECT_EQ(o.Entry(called).statusDate, "20250512");
    EXPECT_EQ(o.Entry(called).tagName, "");
    EXPECT_EQ(o.Entry(open).statusDate, "");
    EXPECT_EQ(o.Entry(open).tagName, "");
    EXPECT_EQ(o.Entry(search).modeNote, "After Sett. search C/T: 2101/345, due on 20/05/2025");
    EXPECT_EQ(o.Entry(termite).modeNote, "Termite Certificate due from V on 20/05/2025");
    EXPECT_EQ(o.Entry(unknown).modeNote, "");
    EXPECT_EQ(o.Entry(condition).modeNote, "Miscellaneous entry");
    const agenda::RollOverCounts again = Pass();
    EXPECT_EQ(again.written, 1) << "only the mode outside the table counts as changed again";
}

// Any of the three records missing (props, conds or rates, each the only one gone, or a
// deleted record before a live one of the same file), the rows are only tidied; with all
// three there, the same rows go.
TEST_F(RollOver, FileWithoutItsRecordsIsOnlyTidied) {
    struct Case {
        const char* ref;
        // At most one record is missing in each case, so each of the three tables is shown to be
        // needed by itself.
        int missing;  // the table whose record is deleted, or -1
        bool deleted;
    } cases[] = {{"2025/0001", kRatesTable, false}, {"2025/0002", kPropsTable, false},
                 {"2025/0003", kCondsTable, false}, {"2025/0004", -1, true}};
    std::vector<long> finance, search, termite;
    for (const Case& c : cases) {
        // With its records present, such a file loses mode 2, as there is no finance condition,
        // and mode 5, as the firm does not act for V. Mode 6 stays because the firm acts for the
        // buyer. Rows of modes 2 and 5 that survive therefore show that the deleting tests were
        // skipped.
        File(c.ref, {{"C:SubFinance", "F"}, {"C:WhiteAnt", "V"}, {"V_SETTCOMP", "OTHER"}});
        if (c.missing >= 0) ASSERT_TRUE(o.Delete(c.missing, o.Find(c.missing, "REFNUM", c.ref).at(0)));
        finance.push_back(Task(c.ref, "2", "20250521", "note", {{"TAGNAME", "JOHN"}}));
        search.push_back(Task(c.ref, "6", "20250521", ""));
        termite.push_back(Task(c.ref, "5", "20250521", ""));
    }
    // A deleted props record stands before the live one of the last file.
    ASSERT_TRUE(o.Delete(kPropsTable, o.Find(kPropsTable, "REFNUM", "2025/0004").at(0)));
    // The new folio marks which props record the pass read: the note checked below must say 77/88,
    // from the live record behind the deleted one.
    ASSERT_TRUE(o.AddFile("2025/0004", {{"VolFolNum", "77/88"}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "OTHER"}}));
    // A row whose file was never added. It is tidied all the same: its blank condition number
    // becomes 1 and its note is written from that.
    const long loose = Task("2025/0009", "8", "20250521", "", {});
    Pass();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].ref);
        EXPECT_EQ(o.Live(finance[i]), !cases[i].deleted);
        EXPECT_EQ(o.Live(termite[i]), !cases[i].deleted);
        if (cases[i].deleted) continue;
        EXPECT_EQ(o.Entry(finance[i]).tagName, "");
        // File was given no folio, so the short wording appears even where the props record is
        // there.
        EXPECT_EQ(o.Entry(search[i]).modeNote, "After Settlement C/T search due on 21/05/2025");
        // Without the conds record WhiteAnt is blank, which leaves two spaces in a row in the
        // text.
        EXPECT_EQ(o.Entry(termite[i]).modeNote,
                  cases[i].missing == kCondsTable ? "Termite Certificate due from  on 21/05/2025"
                                                  : "Termite Certificate due from V on 21/05/2025");
    }
    EXPECT_EQ(o.Entry(search[3]).modeNote, "After Sett. search C/T: 77/88, due on 21/05/2025");
    EXPECT_TRUE(o.Live(loose));
    EXPECT_EQ(o.Entry(loose).modeNote, "Special Conditions #1 due on 21/05/2025");
    EXPECT_EQ(o.Entry(loose).specNumber, "1");
}

TEST_F(RollOver, ShowsItsProgress) {
    // The recorder must exist before the pass, or the window would open unseen.
    coretest::ProgressRecorder progress;
    File("2025/0001");
    Task("2025/0001", "9");
    Task("2025/0001", "9");
    Task("2025/0001", "9", "20250521", "note", {{"STATUS", "C"}});
    Pass();
    ASSERT_EQ(progress.log.windows.size(), 1u);
    const coretest::ProgressLog::Window& w = progress.log.windows[0];
    EXPECT_EQ(w.title, "Processing Daily Agenda");
    EXPECT_EQ(w.texts, std::vector<CString>{"Please wait while Daily Agenda entries are processed......."});
    // Three rows were added, but the window counts only the two open ones and takes one step for
    // each.
    EXPECT_EQ(w.upper, 2);
    EXPECT_EQ(w.steps, 2);
}

// The same files and rows in an office: files entered out of their order, rows of files
// interleaved, completed and deleted rows, a cancelled file, one without its records, a booking
// that completes in the pass and rows moved off a weekend.
void Office(agendatest::AgendaOffice& office) {
    auto file = [&](const CString& ref, filetest::Values values) {
        values.push_back({"P_SETTCOMP", "TEST"});
        values.push_back({"V_SETTCOMP", "TEST"});
        ASSERT_TRUE(office.AddFile(ref, values));
    };
    file("2025/0003", {});
    file("2025/0001", {{"C:SubFinance", "T"}});
    file("2025/0002", {{"C:DATECANC", "20250501"}});
    // 2025/0009 is not among the files added above, so its rows stand for a file without records.
    const char* refs[] = {"2025/0003", "2025/0001", "2025/0009", "2025/0002"};
    // Eight modes against four files give each file two of them: 2025/0003 has 1 and 3, 2025/0001
    // has 2 and A, 2025/0009 has 9 and 8, and 2025/0002 has 6 and Z.
    const char* modes = "12963A8Z";
    for (int i = 0; i < 24; ++i) {
        // Every fifth row falls on Saturday 17/05 and has to move to Monday 19/05.
        filetest::Values values{{"REFNUM", refs[i % 4]}, {"MODE", CString(modes[i % 8])},
                                {"DATE", i % 5 == 0 ? "20250517" : "20250521"}, {"MODENOTE", i % 3 ? "note" : ""}};
        if (i % 4 == 1) values.push_back({"STATUS", "C"});
        if (i % 6 == 2) values.push_back({"TAGNAME", "JOHN"});
        // Row i = 17 meets this test and the one for C, and is given both statuses, the L after
        // the C.
        if (i % 7 == 3) values.push_back({"STATUS", "L"}), values.push_back({"STATUSDATE", "20250512"});
        ASSERT_NE(office.AddRow(values), 0);
    }
    ASSERT_TRUE(office.Delete(kAgendaTable, 6));
}

// Puts each live row into one string, record number first, so that comparing two lists covers
// which rows are left and what they hold.
std::vector<std::string> Agenda(agendatest::AgendaOffice& office) {
    std::vector<std::string> rows;
    for (const Row& r : office.Rows()) {
        const agenda::AgendaEntry& e = r.entry;
        rows.push_back(std::to_string(r.record) + "|" + e.refNum.str() + "|" + e.date.str() + "|" + e.mode.str() + "|" +
                       e.status.str() + "|" + e.statusDate.str() + "|" + e.tagName.str() + "|" + e.modeNote.str() +
                       "|" + e.specNumber.str());
    }
    return rows;
}

bool HasOpenTag(agendatest::AgendaOffice& office) {
    DATA4* t = d4open(office.Builder(), office.TablePath(kAgendaTable));
    const bool tagged = t && FindTag(t, kAgendaOpenTag);
    if (t) d4close(t);
    // Clears an error that opening the table or looking for the tag may have left, as the
    // connection is used again by later calls.
    error4set(office.Builder(), 0);
    return tagged;
}

// The pass through the open rows' tag deletes, writes and counts what the read of every row
// did, and keeps the tag sound as rows complete; an office without the tag reads every row
// and gets the tag at its next start.
TEST_F(RollOver, TheOpenRowsTagDoesWhatAReadOfEveryRowDid) {
    ASSERT_TRUE(o.Setting("RateDaMo", "T"));
    Office(o);
    ASSERT_TRUE(HasOpenTag(o));
    // The agenda's files as they stand, to run the passes again on the same rows.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(o.office.Native(o.TablePath(kAgendaTable))).parent_path();
    // The files are kept byte by byte, indexes included, so that both runs start from the same
    // rows with the same record numbers.
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("agenda", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            before[entry.path()] = std::string((std::istreambuf_iterator<char>(in)), {});
        }
    // If the index holding the tag were not among the saved files, the second run would not start
    // from the same state.
    ASSERT_TRUE(before.count(folder / "agenda.mdx"));
    struct Run {
        std::vector<agenda::RollOverCounts> counts;
        std::vector<std::vector<std::string>> rows;
    };
    // Two passes in a row: the second works on the rows as the first left them, so a difference
    // that appears only later is caught too.
    auto run = [&] {
        Run r;
        for (int pass = 0; pass < 2; ++pass) {
            agenda::RollOverCounts counts;
            EXPECT_EQ(agenda::ProcessDailyAgenda(*o.doc, &counts), 1);
            r.counts.push_back(counts);
            r.rows.push_back(Agenda(o));
        }
        return r;
    };
    const Run tagged = run();
    EXPECT_TRUE(o.IndexesSound()) << "the tag follows the rows the pass completes";
    EXPECT_GT(tagged.counts[0].deleted, 0);
    EXPECT_GT(tagged.counts[0].written, 0);
    // Rows deleted or completed in the first pass are no longer open, so the second has fewer to
    // visit.
    EXPECT_LT(tagged.counts[1].visited, tagged.counts[0].visited);

    // The files go back first and the index is dropped after that; the other way round, the copy
    // would bring the tag back and the second run would use it again.
    for (const auto& [path, bytes] : before) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_TRUE(o.office.DropProductionIndex(o.TablePath(kAgendaTable)));
    ASSERT_FALSE(HasOpenTag(o));
    const Run full = run();
    for (int pass = 0; pass < 2; ++pass) {
        // The counts agree although one run reads by the tag and the other reads every row,
        // because completed rows are not counted as visited in either.
        EXPECT_EQ(tagged.counts[pass].visited, full.counts[pass].visited) << pass;
        EXPECT_EQ(tagged.counts[pass].deleted, full.counts[pass].deleted) << pass;
        EXPECT_EQ(tagged.counts[pass].written, full.counts[pass].written) << pass;
        EXPECT_EQ(tagged.rows[pass], full.rows[pass]) << pass;
    }
    EXPECT_EQ(EnsureProductionTags(*o.doc), 0);
    // The index was dropped above, so this tag is newly built from the rows that the two full
    // passes left.
    EXPECT_TRUE(HasOpenTag(o));
    EXPECT_TRUE(o.IndexesSound());
}

TEST_F(RollOver, AgendaHeldElsewhereChangesNothing) {
    // The row is due for deletion with its cancelled file, and its Saturday date and its tag would
    // also be changed, so any work done by the pass would show.
    File("2025/0001", {{"C:DATECANC", "20250501"}});
    const long row = Task("2025/0001", "9", "20250517", "note", {{"TAGNAME", "JOHN"}});
    DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(other, nullptr);
    // One locked record is enough to stop the pass. The lock is taken on the builder's connection,
    // apart from the document's.
    ASSERT_EQ(d4lock(other, row), 0);
    EXPECT_EQ(agenda::ProcessDailyAgenda(*o.doc), 0);
    // The lock is released before the row is read back.
    d4close(other);
    EXPECT_TRUE(o.Live(row));
    EXPECT_EQ(o.Entry(row).tagName, "JOHN");
    EXPECT_EQ(o.Entry(row).date, "20250517");
}

}  // namespace
