// The archive candidates and the archive run on a new office.
#include "archive/tests/archive_run_office.h"

#include <gtest/gtest.h>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace archivetest;

// One day of a run and the default date expected for it as day/month/year text. The loop sets the
// time to 9:00, so only the day varies.
struct DefaultDateCase {
    int year, month, day;
    const char* expected;
};

// The cases take in the edges of a quarter as well as its middle. On 1 April the quarter before
// ended a day earlier, so 31/03/2026 is expected. On 31 December the current quarter is not over
// yet, so the answer goes back to 30/09/2026. Any day from January to March has to step into the
// year before.
TEST(ArchiveDefaultDate, IsTheLastDayOfTheQuarterBefore) {
    for (const DefaultDateCase& c : {DefaultDateCase{2026, 2, 10, "31/12/2025"}, {2026, 4, 1, "31/03/2026"},
                                     {2026, 8, 31, "30/06/2026"}, {2026, 11, 15, "30/09/2026"},
                                     {2026, 1, 1, "31/12/2025"}, {2026, 12, 31, "30/09/2026"}})
        EXPECT_EQ(archive::DefaultArchiveDate(CTime(c.year, c.month, c.day, 9, 0, 0)), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}



// Each file differs from a plain settled one in one respect, so a wrong entry in the result points
// at a single rule. Files missing from the expected set are as much a part of the test as those in
// it: 26/0002, 26/0004, 26/0006 to 26/0009, 26/0011, 26/0012, 26/0014 and 26/0017 must stay out.
TEST_F(ArchiveOfficeTest, CollectsClosedLedgersAndDecidesTheirReasons) {
    // The arguments after the reference are, in order, the last movement, the settlement date, the
    // cancellation date, the file's status and the flag that marks it not archivable. Those left
    // out take defaults that make a settled file ready to archive.
    AddFile({"26/0001"});                                          // settled: 5
    AddFile({"26/0002"});                                          // balance 0.01
    office.AddRow(kLedgersTable, {});                              // a ledger without a file
    AddFile({"26/0003"});                                          // a deleted unpresented cheque
    AddFile({"26/0004"});                                          // a live one
    AddFile({"26/0005"});                                          // deposits of 10 and -10
    AddFile({"26/0006"});                                          // deposit 0.01
    AddFile({"26/0007", "20260105"});                              // last movement after the date
    AddFile({"26/0008", "20251001", "20260105"});                  // settled after the date
    AddFile({"26/0009", "20251001", ""});                          // no dates, not fallen through
    AddFile({"26/0010", "", "", "", "F"});                         // fallen through without a date
    AddFile({"26/0011", "20251001", "20251015", "", "", true});    // not archivable
    AddFile({"26/0012"});                                          // an open agenda task
    AddFile({"26/0013", "20251001", "20251015", "", "", true});    // held, one search done
    AddFile({"26/0014", "20251001", "20251015", "", "", true});    // held, both done
    AddFile({"26/0015"});                                          // indexed, settled: 4
    AddFile({"26/0016", "20251001", "", "20251101"});              // indexed, cancelled: 2
    AddFile({"26/0017", "20251001", "", "20260102"});              // cancelled after the date
    auto key = [](const char* r) { return trust::ReferenceKey(r); };
    // The final true adds the row as a deleted one. The same unpresented cheque keeps 26/0004 out
    // as a live row but must not count against 26/0003.
    office.AddRow(52, {{"REFNUM", key("26/0003")}, {"PRESENTED", "F"}}, true);
    office.AddRow(52, {{"REFNUM", key("26/0004")}, {"PRESENTED", "F"}});
    office.AddRow(53, {{"REFNUM", key("26/0001")}, {"PRESENTED", "T"}});
    // Deposits count by their sum and not by their presence: 10.00 and -10.00 come to nil, so
    // 26/0005 is listed, while the single 0.01 on 26/0006 keeps it out.
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0005")}, {"AMOUNT", "10.00"}});
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0005")}, {"AMOUNT", "-10.00"}});
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0006")}, {"AMOUNT", "0.01"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0012")}, {"MODE", "1"}, {"STATUS", "O"}});
    // The open task of 26/0001 is deleted, so it must not hold the file back as the live one does
    // for 26/0012.
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0001")}, {"MODE", "1"}, {"STATUS", "O"}}, true);
    // 26/0013 and 26/0014 carry the same flag as 26/0011 and differ from it only by their agenda
    // rows. A closed row of mode 6 beside an open one of mode 2 lists 26/0013; closed rows of
    // modes 6 and C leave 26/0014 out.
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0013")}, {"MODE", "6"}, {"STATUS", "C"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0013")}, {"MODE", "2"}, {"STATUS", "O"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0014")}, {"MODE", "6"}, {"STATUS", "C"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0014")}, {"MODE", "C"}, {"STATUS", "C"}});
    // A record in table 30 changes the reason of a settled file, not whether it is listed: 26/0015
    // comes out with 4 where the settled files without one have 5.
    for (const char* r : {"26/0015", "26/0016"}) office.AddRow(30, {{"REFNUM", key(r)}});
    // The ledger of 26/0002 off nil by a cent.
    SetField(kLedgersTable, "26/0002", "CLOSINGBAL", "0.01");
    // Each entry is the reference and the number of its reason. A set makes this check independent
    // of the order of the list.
    EXPECT_EQ(Listed("31/12/2025"),
              (std::set<std::string>{"26/0001:5", "26/0003:5", "26/0005:5", "26/0010:3", "26/0013:5", "26/0015:4",
                                     "26/0016:2"}));
    // No date: only the fallen-through file without a cancellation date and without a last
    // movement.
    EXPECT_EQ(Listed(""), (std::set<std::string>{"26/0010:3"}));
    std::vector<CArchiveData> list;
    // The second argument hands back the candidates themselves. The checks on the first element
    // also need 26/0001 to come first, which the set above would not show.
    Listed("31/12/2025", &list);
    EXPECT_EQ(list[0].m_names, "Seller 26/0001 - Buyer 26/0001");
    EXPECT_EQ(list[0].m_reasonText, "Settled Files to be Archived");
    EXPECT_EQ(list[0].m_address, "1 Hay St");
    EXPECT_EQ(list[0].m_convey, "JB");
}

// Follows a whole run from the two questions to the report and the tables. The rows planted
// beforehand in the twin and in the index would show up as surplus rows if the run only added to
// what it found.
TEST_F(ArchiveOfficeTest, MovesTwoFilesIntoTheTwinsAndWritesTheirIndexRecords) {
    AddTwoFiles();
    const CString a = trust::ReferenceKey("26/0001"), b = trust::ReferenceKey("26/0002");
    // An earlier copy of 26/0001 in the twin, and a de-archived index record of 26/0002.
    office.AddRow(61, {{"REFNUM", a}, {"TRANSNUM", "9"}});
    // This record is marked deleted. Exactly one index row is expected for the file afterwards,
    // with the vendor taken from the file, so neither "old" nor a second row may remain.
    office.AddRow(30, {{"REFNUM", b}, {"VENDOR", "old"}}, true);
    {
        // An 8-bit memo and a developer name on 26/0001's property record.
        CODE4* c4 = office.office.Builder();
        DATA4* d = d4open(c4, office.office.dataDir + "\\vededove\\props.dbf");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4go(d, 1), 0);
        // The memo mixes a byte above 127 with control characters, so any conversion of text on
        // the way to the twin would change it.
        const char memo[] = "caf\xe9 \x01\x7f notes";
        // The length is given explicitly and leaves out the terminating zero, so 13 bytes are
        // stored as they stand.
        f4memoAssignN(d4field(d, "NOTES"), memo, sizeof memo - 1);
        // The name is set here so that the empty DEVLOPER expected in the twin proves it was
        // dropped, and not merely absent from the start.
        f4assign(d4field(d, "DEVLOPER"), "Builder Pty");
        d4flush(d);
        d4close(d);
    }
    auto doc = Session();
    // The current file is one of those about to go. Left as it was, the session would point at a
    // file no longer in the live tables.
    doc->m_currentRefNum = trust::ReferenceKey("26/0002");
    std::vector<CArchiveData> list = Candidates(*doc);
    ASSERT_EQ(list.size(), 2u);
    // Answers are queued before the run, since it asks while it is working: the first is for the
    // warning, the second for the question whether to proceed.
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    // The callback gives seven units for each character, 49 for "26/0001", so its result depends
    // on the length of a text alone and not on any font.
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {[](const CString& s) { return s.GetLength() * 7; }});
    // The whole list is compared, so an error box after the two questions would fail the test as
    // well.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{archive::kArchiveWarning, archive::kProceedQuestion}));
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.archived, 2);
    EXPECT_TRUE(list.empty());
    // The session keeps its key through the run. The same key opens the stored report below.
    EXPECT_EQ(doc->GetEncryptKey(), "office-key");
    // The archived current file is no longer current.
    EXPECT_EQ(CString(doc->GetCurrentRefNumKey()).Trim(), "");
    // The stored copy is shown as a protected document.
    ASSERT_FALSE(result.reportCopy.IsEmpty());
    // The result holds a path with a drive and backslashes, which has to be translated before the
    // file system can be asked about it.
    EXPECT_TRUE(std::filesystem::exists(win::toNativePath(std::string(result.reportCopy))));
    EXPECT_NE(result.reportCopy.Find("\\Documents\\Settlement\\Reports\\2026\\"), -1);
    EXPECT_EQ(result.reportCopy.Right(18), "-ArchiveReport.pdf");
    ASSERT_EQ(launched.size(), 1u);
    // Only the office's password opens it; a bookmark per ledger card and notepad.
    const std::string copy = win::toNativePath(std::string(result.reportCopy));
    EXPECT_EQ(archivetest::RunCommand("qpdf --requires-password '" + copy + "'"), 0);  // 0: a password is needed
    std::string outline;
    // Reading the outline with the office's key shows that the key really decrypts the copy. The
    // path is quoted for the shell.
    EXPECT_EQ(archivetest::RunCommand("qpdf --password=office-key --json --json-key=outlines '" + copy + "'", &outline), 0);
    for (const char* title : {"26/0001 Ledger Card", "26/0001 Notepad", "26/0002 Ledger Card", "26/0002 Notepad"})
        EXPECT_NE(outline.find(title), std::string::npos) << title << "\n" << outline;
    // The session ends before the tables are read, so the rows checked are those the run left in
    // the files.
    doc.reset();

    // RowsOf also returns rows marked deleted, so an empty result means the rows are gone from the
    // live tables and not just flagged.
    for (int live : {kPropsTable, kCondsTable, kLedgersTable, kTransactTable, kRatesTable}) {
        EXPECT_TRUE(RowsOf(office, live, "26/0001").empty()) << TableCatalog[live];
        EXPECT_TRUE(RowsOf(office, live, "26/0002").empty()) << TableCatalog[live];
    }
    const std::vector<Row> moved = RowsOf(office, 61, "26/0001");
    ASSERT_EQ(moved.size(), 2u);  // the earlier copy packed away
    EXPECT_EQ(moved[0].at("TRANSNUM"), "1");
    EXPECT_EQ(moved[1].at("TRANSNUM"), "2");
    const std::vector<Row> props = RowsOf(office, 56, "26/0001");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].at("DEVLOPER"), "");
    // Searching backwards from position 0 can match only at the start. The old memo must therefore
    // come first, byte for byte, with the archive note somewhere after it.
    EXPECT_EQ(props[0].at("NOTES").rfind("caf\xe9 \x01\x7f notes", 0), 0u);
    EXPECT_NE(props[0].at("NOTES").find("File Archived"), std::string::npos);
    for (const char* ref : {"26/0001", "26/0002"}) {
        const std::vector<Row> index = RowsOf(office, 30, ref);
        ASSERT_EQ(index.size(), 1u) << ref;
        EXPECT_EQ(index[0].at("DISKNUM"), "0");
        // The index takes the day of the run, 10 February 2026, and not the date up to which files
        // were collected.
        EXPECT_EQ(index[0].at("DATEARCH"), "20260210");
        EXPECT_EQ(index[0].at("SETTFEES"), "1500.00");
        EXPECT_EQ(index[0].at("SALEPRICE"), "500000.00");
        EXPECT_EQ(index[0].at("DISBGST"), "1.00");
        EXPECT_EQ(index[0].at("VENDOR"), std::string("Seller ") + ref);
    }
    EXPECT_EQ(RowsOf(office, 30, "26/0001")[0].at("DISBURSE"), "330.00");  // NOMINFEE with NOMINFLAG
    EXPECT_EQ(RowsOf(office, 30, "26/0002")[0].at("DISBURSE"), "310.00");
    EXPECT_EQ(RowsOf(office, 30, "26/0002")[0].at("DATECANC"), "20251101");
}

// The first Yes passes the warning and the No meets the second question. The file must stay on the
// list and in the live tables, with no index record written.
TEST_F(ArchiveOfficeTest, NoToTheConfirmationChangesNothing) {
    AddFile({"26/0001"});
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    ASSERT_EQ(list.size(), 1u);
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    archive::RunArchive(*doc, list, {});
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(boxes.Texts().back(), archive::kNoReportsMessage);
    doc.reset();
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0001").size(), 1u);
    EXPECT_TRUE(RowsOf(office, 30, "26/0001").empty());
}

// A file that fails is passed over, not a reason to stop: the balanced 26/0001 is archived in the
// same run while 26/0002 stays whole in the live tables.
TEST_F(ArchiveOfficeTest, AnUnbalancedLedgerKeepsItsFileListedAndUntouched) {
    AddTwoFiles();
    // The ledger now claims three movements, while the file has two in the transaction table.
    SetField(kLedgersTable, "26/0002", "TRANSTOT", "3");  // a movement missing from its card
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_EQ(result.archived, 1);
    ASSERT_EQ(list.size(), 1u);
    // The archived file has left the list and the failed one remains, marked by m_failed. The
    // reference is trimmed before it is compared.
    EXPECT_EQ(CString(list[0].m_reference).Trim(), "26/0002");
    EXPECT_EQ(list[0].m_failed, 1);
    // Boxes 0 and 1 are the two questions, so index 2 is the first message about the outcome.
    EXPECT_EQ(boxes.Texts()[2], archive::kCouldNotArchiveMessage);
    doc.reset();
    EXPECT_TRUE(RowsOf(office, kPropsTable, "26/0001").empty());
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0002").size(), 1u);
    EXPECT_EQ(RowsOf(office, kTransactTable, "26/0002").size(), 2u);
    EXPECT_TRUE(RowsOf(office, 61, "26/0002").empty());
    EXPECT_TRUE(RowsOf(office, 30, "26/0002").empty());
}

TEST_F(ArchiveOfficeTest, WithoutLedgerPrintingAndNotepadsTheRunEndsWithNoReport) {
    AddTwoFiles();
    // Both flags work as switches that turn printing off: set to true, they leave out the ledger
    // cards and the notepads. The files are still archived, but no report is stored and none is
    // launched.
    trusttest::SetTrustAccountFlag(office, "BankArch", true);
    trusttest::SetTrustAccountFlag(office, "PNotePad", true);
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_EQ(result.archived, 2);
    EXPECT_EQ(boxes.Texts().back(), archive::kNoReportsMessage);
    EXPECT_TRUE(result.reportCopy.IsEmpty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(ArchiveOfficeTest, ATrustAccountTableThatDoesNotOpenMovesNothing) {
    AddTwoFiles();
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    ASSERT_EQ(list.size(), 2u);
    // The table goes only after the candidates are collected, so it is the run and not the
    // collecting that meets the failure. The assertion also catches a wrong path, since remove
    // returns false when there was nothing to delete.
    ASSERT_TRUE(std::filesystem::remove(office.Native(office.office.dataDir + "\\trustadb\\trustacc.dbf")));
    // Only the warning gets an answer; the run is not expected to reach the proceed question.
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(boxes.Texts().back(), archive::kNoReportsMessage);
    doc.reset();
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0001").size(), 1u);
    EXPECT_TRUE(RowsOf(office, 30, "26/0001").empty());
    EXPECT_TRUE(RowsOf(office, 56, "26/0001").empty());
}

TEST_F(ArchiveOfficeTest, ATableLockedElsewhereStopsTheRunBeforeAnythingMoves) {
    AddTwoFiles();
    // The snapshot is taken before the session opens and compared after it closes, so changes made
    // by opening, collecting or closing would show too.
    const auto before = DataFiles();
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    // A second process holds the conditions locked.
    int ready[2], release[2];
    // The two pipes set the order between the processes: release tells the child to go on, ready
    // brings back whether it got its lock.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        CODE4 c4{};
        code4init(&c4);
        // With the engine's own error output off, a failed open or lock simply ends as the answer
        // 'n'.
        c4.errOff = 1;
        char byte;
        (void)!read(release[0], &byte, 1);  // the backup is made
        // The lock must come after the backup, because a table locked earlier could stop the
        // backup first and the run would never reach its own locking.
        DATA4* d = d4open(&c4, office.Native(office.office.dataDir + "\\vededove\\conds.dbf").c_str());
        const char ok = d && d4lockAll(d) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        (void)!read(release[0], &byte, 1);
        // Leaves without running destructors or the test framework's exit code, which belong to
        // the parent process.
        _exit(0);
    }
    char ok = 0;
    // The hook runs once the backup archive is written and then waits for the child's answer, so
    // the run cannot go on before the lock is held.
    const archive::ArchiveWrittenHook previous = archive::SetArchiveWrittenHook([&](const std::string&) {
        (void)!write(release[1], "x", 1);
        (void)!read(ready[0], &ok, 1);
    });
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    // The hook refers to local variables of this test, so it has to be taken out before they go
    // out of scope.
    archive::SetArchiveWrittenHook(previous);
    // Without this check the run might have stopped for some other reason and the test would still
    // look right.
    EXPECT_EQ(ok, 'y');
    (void)!write(release[1], "x", 1);
    // Waiting for the child to end makes sure its lock is gone before the tables are read.
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(list.size(), 2u);
    const std::vector<CString> texts = boxes.Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[2], archive::kArchiveLockMessage);
    EXPECT_EQ(texts.back(), archive::kNoReportsMessage);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ArchiveOfficeTest, ABackupThatCannotBeWrittenStopsTheRunUnchanged) {
    AddTwoFiles();
    const auto before = DataFiles();
    auto doc = Session();
    // The Backup folder is a plain file: no archive can be made in it.
    WriteNative(office.office.Native("T:\\Backup"), "not a folder");
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(list.size(), 2u);
    // This message is the last one; the stops for a locked or missing table end with the message
    // about reports instead.
    EXPECT_EQ(boxes.Texts().back(), archive::kBackupFailedMessage);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ArchiveOfficeTest, ATwinWithoutAFieldOfItsLiveTableStopsTheRun) {
    AddTwoFiles();
    // An older office's atransact, without the transaction's amount.
    ASSERT_TRUE(office.office.MakeCatalogTable(61, {{"REFNUM", 'C', 9}, {"TRANSNUM", 'N', 4}}));
    // The table was made anew, so its index has to be built again to fit it.
    Reindex(61);
    // Taken after the twin is replaced; otherwise the test's own change would count as a
    // difference.
    const auto before = DataFiles();
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_FALSE(result.started);
    ASSERT_FALSE(boxes.Texts().empty());
    // Find returning 0 means the message starts with this text. The field's name between the two
    // parts is left unchecked, so the test does not depend on which missing field is met first.
    EXPECT_EQ(boxes.Texts().back().Find("The archive table archive\\atransact.dbf lacks the field "), 0);
    EXPECT_NE(boxes.Texts().back().Find("of trustadb\\transact.dbf.\nNothing has been archived."), -1);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

// A run killed at an engine step inside a file's move: after recovery each file is wholly
// live or wholly archived.
struct CrashCase {
    const char* name;
    // The name the engine passes to the crash hook at this point of its work.
    const char* step;
    // Which passing of the step is fatal, counted from 1 within the run.
    int occurrence;
    // Whether 26/0001 must be archived after recovery. 26/0002 must be live in every case.
    bool firstArchived;
};

class ArchiveRunCrash : public ArchiveOfficeTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(ArchiveRunCrash, LeavesEachFileWhole) {
    const CrashCase& c = GetParam();
    AddTwoFiles();
    // Static, because the crash hook is a lambda without captures. They are assigned on separate
    // lines, since an initialiser would run only for the first case and the later ones would keep
    // its values.
    static const char* step;
    static int left;
    step = c.step;
    left = c.occurrence;
    // The run happens in a child process, so the kill leaves the test itself alive to inspect the
    // files.
    const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
        coretest::MessageBoxRecorder childBoxes;
        childBoxes.Answer(IDYES);
        childBoxes.Answer(IDYES);
        auto doc = Session();
        std::vector<CArchiveData> list = Candidates(*doc);
        // The hook is set only after the candidates are collected, so earlier writes do not use up
        // the count. With "index.write" and 3, two passes bring the counter to 1 and the third
        // brings it to 0 and kills.
        xbase::setCrashHook([](const char* s) {
            if (std::strcmp(s, step) == 0 && --left == 0) raise(SIGKILL);
        });
        archive::RunArchive(*doc, list, {});
        return 0;
    });
    // A process ended by a signal is reported as 128 plus its number, here 137. If the step never
    // came up often enough, the child would return 0 and fail here.
    ASSERT_EQ(codes, std::vector<int>{128 + SIGKILL});
    {
        // The next connection rolls the unfinished move back.
        auto doc = Session();
        EXPECT_EQ(Candidates(*doc).size(), c.firstArchived ? 1u : 2u);
    }
    // Counts only rows not marked deleted, because an interrupted move may leave deleted rows
    // behind that do not matter to the user.
    auto liveRows = [&](int table, const char* ref) {
        int n = 0;
        for (const Row& r : RowsOf(office, table, ref)) n += r.at("*DELETED") == "0";
        return n;
    };
    // Live and archive tables are checked together: a file in both, in neither, or with only some
    // of its tables moved would fail.
    for (const char* ref : {"26/0001", "26/0002"}) {
        const bool archived = c.firstArchived && std::strcmp(ref, "26/0001") == 0;
        EXPECT_EQ(liveRows(kPropsTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(kTransactTable, ref), archived ? 0 : 2) << ref;
        EXPECT_EQ(liveRows(kLedgersTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(kRatesTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(61, ref), archived ? 2 : 0) << ref;
        EXPECT_EQ(liveRows(56, ref), archived ? 1 : 0) << ref;
        EXPECT_EQ(liveRows(30, ref), archived ? 1 : 0) << ref;
    }
}

// The cases close in on the moment a move becomes final. Killed at the first "commit.synced",
// 26/0001 is still rolled back; killed at the first "commit.unlinked", it stays archived. A kill
// in the second commit must undo 26/0002 alone.
INSTANTIATE_TEST_SUITE_P(Steps, ArchiveRunCrash,
                         ::testing::Values(CrashCase{"AtTheFirstFilesFirstWrite", "data.write", 1, false},
                                           CrashCase{"InTheFirstFilesIndexWrites", "index.write", 3, false},
                                           CrashCase{"WhileTheFirstCommitSyncs", "commit.synced", 1, false},
                                           CrashCase{"AfterTheFirstCommit", "commit.unlinked", 1, true},
                                           CrashCase{"WhileTheSecondCommitSyncs", "commit.synced", 2, true}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
