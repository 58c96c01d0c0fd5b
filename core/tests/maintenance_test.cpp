// Reindex and purge on a temporary office: every index file rebuilt and opened through the
// catalogue, the purge's date rules on both sides of their limits, the pack list, the
// status record and the monthly purge it triggers, and the server-only rule.
#include "core/maintenance.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

namespace {

using coretest::TestField;

// Each test gets its own office on disk, with recorders standing by for the message boxes and
// progress windows the maintenance code shows. The session is declared last, so it is destroyed
// before the recorders and the office it works on.
class Maintenance : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's clock reads Friday 14/06/2024 09:30:00 local time.
        ASSERT_TRUE(office.MakeWholeOffice({
            {kUsersTable, {{"UserDaOn", 'D', 8}, {"UserTiOn", 'C', 8}, {"UserConsNo", 'N', 5}}},
            {kDiaryTable, {{"NOTES", 'M', 10}}},
            {kSearchTable, {{"Date_Bil", 'C', 8}, {"Date_Req", 'D', 8}}},
            {kTitlesTable, {{"Date_Sen", 'D', 8}}},
        }));
        doc = office.NewSession();
    }

    // Catalogue names carry no leading backslash, so it is added here. The file names in the index
    // catalogue bring their own, which is why the tests below join those to the data directory
    // directly.
    CString Path(int number) { return office.dataDir + "\\" + TableCatalog[number]; }
    // The fatal assertion leaves only this helper: after a failed append the calling test still
    // runs on, already marked as failed.
    void Add(int number, std::vector<std::pair<const char*, CString>> values) {
        ASSERT_TRUE(office.AppendRow(Path(number), values));
    }
    // The ten asterisks in USERNAME mark the status record, and StatusField searches for the same
    // text. An empty lastRun leaves the date of the last run blank.
    void AddStatusRecord(const char* lastRun) { Add(kUsersTable, {{"USERNAME", "**********"}, {"UserDaOn", lastRun}}); }
    // The EXTRA texts of the records left, in record order.
    std::vector<CString> Left(int number) {
        std::vector<CString> out;
        DATA4* d = d4open(office.Builder(), Path(number));
        // An empty table ends the loop at once, because d4top then returns a non-zero code, and
        // the result is an empty list.
        for (int r = d4top(d); r == 0 && !d4eof(d); r = d4skip(d, 1)) {
            CString text = f4str(d4field(d, "EXTRA"));
            // Character fields come back padded with blanks to their full width; trimming lets the
            // tests compare with plain texts.
            text.TrimRight();
            out.push_back(text);
        }
        d4close(d);
        return out;
    }
    // Returns the field untrimmed, so expected values must include the padding. Without a status
    // record the text stays empty; with several, the last one would win.
    CString StatusField(const char* field) {
        DATA4* d = d4open(office.Builder(), Path(kUsersTable));
        CString text;
        for (int r = d4top(d); r == 0 && !d4eof(d); r = d4skip(d, 1))
            if (CString(f4str(d4field(d, "USERNAME"))) == "**********") text = f4str(d4field(d, field));
        d4close(d);
        return text;
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
    std::unique_ptr<CSettlementDoc> doc;
};

// The reindex list is the index catalogue followed by rows that name a table but no key. The two
// parts meet at kIndexCatalogSize, so both sides of that border and the last row are pinned here.
TEST_F(Maintenance, ReindexListIsTheCatalogueAndTheTablesThatOnlyOpen) {
    std::set<std::string> tableOnly;
    for (int row = kIndexCatalogSize; row < kReindexListSize; ++row) {
        const IndexCatalogEntry& e = ReindexListRow(row);
        ASSERT_NE(e.tableFile, nullptr) << row;
        EXPECT_STREQ(e.keyExpression, "") << e.tableFile;
        // The insert reports false for a name already in the set, so a table listed twice among
        // these rows fails.
        EXPECT_TRUE(tableOnly.insert(e.tableFile).second) << e.tableFile;
    }
    // Comparing addresses shows that the list hands out the catalogue's own row and not a copy of
    // it.
    EXPECT_EQ(&ReindexListRow(0), &IndexCatalog[0]);
    EXPECT_STREQ(ReindexListRow(kIndexCatalogSize).tableFile, "\\trustadb\\trustacc.dbf");
    EXPECT_STREQ(ReindexListRow(kReindexListSize - 1).tableFile, "\\settstafh5.dbf");
}

TEST_F(Maintenance, ReindexRebuildsEveryIndexFile) {
    AddStatusRecord("20240601");
    // The two companies go in against alphabetical order, so the seek for Alpha further down has
    // to find the second record and not simply the first.
    Add(kCompanyTable, {{"CODE", "ZZZ"}, {"NAME", "Beta"}, {"CLASS", "B"}});
    Add(kCompanyTable, {{"CODE", "AAA"}, {"NAME", "Alpha"}, {"CLASS", "A"}});
    // Every index file but the one the status record is found through: the production
    // indexes among them keep their tables from opening until they are rebuilt.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (std::strcmp(row.indexFile, "\\users.mdx") != 0)
            std::filesystem::remove(office.Native(office.dataDir + row.indexFile));

    RunReindex(*doc);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Re-indexing Completed"});
    for (int i = 0; i < kIndexCatalogSize; ++i) {
        const IndexCatalogEntry& row = IndexCatalog[i];
        DATA4* t = nullptr;
        int number = -1;
        // Finds the catalogue number that OpenTable needs from the row's file name, skipping the
        // leading backslash and ignoring case. A table missing from the catalogue leaves -1.
        for (int n = 0; n < kTableCatalogSize; ++n)
            if (IsCatalogTable(n) && CString(row.tableFile + 1).CompareNoCase(TableCatalog[n]) == 0) number = n;
        ASSERT_EQ(OpenTable(*doc, &t, number, 0), 1) << row.tableFile;
        INDEX4* index = nullptr;
        EXPECT_EQ(OpenIndex(*doc, t, &index, i), 1) << row.indexFile;
        if (i == 3) {
            EXPECT_EQ(d4seek(t, "Alpha"), r4success) << "the name index holds the records added before";
            EXPECT_STREQ(f4str(d4field(t, "CODE")), "AAA       ");
        }
        d4close(t);
    }
    // Still the single completion box: opening every table and index through the catalogue has
    // reported nothing.
    EXPECT_EQ(boxes.boxes.size(), 1u);

    ASSERT_EQ(progress.log.windows.size(), 1u);
    const auto& w = progress.log.windows[0];
    EXPECT_EQ(w.title, "Reindexing Files...");
    EXPECT_EQ(w.upper, kReindexListSize);
    // The window advances once for each list row, the table-only rows included, so the steps add
    // up to the upper limit.
    EXPECT_EQ(w.steps, kReindexListSize);
    EXPECT_EQ(w.texts.at(0), "Please wait while files are reindexed.......");
    EXPECT_EQ(w.texts.at(1), ("Reindexing " + office.Native(office.dataDir + "\\compextr.dbf")).c_str());
    // The run stamps the status record with the fixture's clock, replacing the 1 June date it
    // started with. The zero in UserConsNo is right-aligned in the field's five characters.
    EXPECT_EQ(StatusField("UserDaOn"), "20240614");
    EXPECT_EQ(StatusField("UserTiOn"), "09:30:00");
    EXPECT_EQ(StatusField("UserConsNo"), "    0");
}

// A missing table gets a message with its path and error code, and the run still ends with the
// completion box. A missing index file gets no message, since the run creates it again.
TEST_F(Maintenance, ReindexReportsATableThatDoesNotOpenAndGoesOn) {
    AddStatusRecord("20240601");
    std::filesystem::remove(office.Native(Path(26)));  // waterrates, a table-only row
    std::filesystem::remove(office.Native(office.dataDir + "\\postcodesubs.mdx"));
    RunReindex(*doc);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    CString expected;
    // The path is passed as a plain C string and the error code as an int because Format takes
    // variable arguments, which are not converted to fit the format text.
    expected.Format("Unable to reindex %s due to Following Error: %d", office.Native(Path(26)).c_str(), int(e4open));
    EXPECT_EQ(boxes.Texts()[0], expected);
    EXPECT_EQ(boxes.Texts()[1], "Re-indexing Completed");
    EXPECT_TRUE(std::filesystem::exists(office.Native(office.dataDir + "\\postcodesubs.mdx")))
        << "the rows after it were still rebuilt";
}

// The table names say how old each record is. A date counts as midnight, so 15/05 lies 30 days and
// 9.5 hours back and goes, while 16/05 lies 29 days and 9.5 hours back and stays. The search,
// title and settlement book tables use 90 days in the same way.
TEST_F(Maintenance, PurgeDeletesExactlyTheOldRecords) {
    AddStatusRecord("20240601");
    // 30 days before now is 15/05/2024 09:30, 90 days 16/03/2024 09:30.
    Add(kDiaryTable, {{"DATE", "20240515"}, {"EXTRA", "diary 30 days"}});
    Add(kDiaryTable, {{"DATE", "20240516"}, {"EXTRA", "diary 29 days"}});
    // A blank date counts as old in the diary only: this record goes, while the undated title,
    // settlement book and agenda records below stay.
    Add(kDiaryTable, {{"DATE", ""}, {"EXTRA", "diary no date"}});
    Add(kDiaryTable, {{"DATE", "20240614"}, {"EXTRA", "diary today"}});
    // A search goes only when it has been billed and its request is at least 90 days old. The next
    // four records each miss one of the two conditions and stay.
    Add(kSearchTable, {{"Date_Bil", "20240101"}, {"Date_Req", "20240316"}, {"EXTRA", "billed 90 days"}});
    Add(kSearchTable, {{"Date_Bil", "20240101"}, {"Date_Req", "20240317"}, {"EXTRA", "billed 89 days"}});
    // A single character in Date_Bil does not count as billed, however old the request is.
    Add(kSearchTable, {{"Date_Bil", "X"}, {"Date_Req", "20200101"}, {"EXTRA", "one character"}});
    Add(kSearchTable, {{"Date_Bil", ""}, {"Date_Req", "20200101"}, {"EXTRA", "never billed"}});
    Add(kSearchTable, {{"Date_Bil", "20240101"}, {"Date_Req", ""}, {"EXTRA", "no request"}});
    Add(kTitlesTable, {{"Date_Sen", "20240316"}, {"EXTRA", "title 90 days"}});
    Add(kTitlesTable, {{"Date_Sen", "20240317"}, {"EXTRA", "title 89 days"}});
    Add(kTitlesTable, {{"Date_Sen", ""}, {"EXTRA", "title no date"}});
    Add(kSettbookTable, {{"DATESETT", "20240316"}, {"EXTRA", "book 90 days"}});
    Add(kSettbookTable, {{"DATESETT", "20240317"}, {"EXTRA", "book 89 days"}});
    Add(kSettbookTable, {{"DATESETT", ""}, {"EXTRA", "book no date"}});
    Add(kAgendaTable, {{"DATE", "20240515"}, {"EXTRA", "agenda 30 days"}});
    Add(kAgendaTable, {{"DATE", "20240516"}, {"EXTRA", "agenda 29 days"}});
    Add(kAgendaTable, {{"DATE", ""}, {"EXTRA", "agenda no date"}});
    // The pack list removes what was deleted before.
    Add(kQuotesTable, {{"EXTRA", "quote gone"}});
    Add(kQuotesTable, {{"EXTRA", "quote kept"}});
    DATA4* q = d4open(office.Builder(), Path(kQuotesTable));
    d4top(q);
    // This only marks the first quote as deleted; the record stays in the file until the table is
    // packed.
    d4delete(q);
    d4close(q);

    EXPECT_TRUE(RunPurge(*doc));
    EXPECT_EQ(Left(kDiaryTable), (std::vector<CString>{"diary 29 days", "diary today"}));
    EXPECT_EQ(Left(kSearchTable), (std::vector<CString>{"billed 89 days", "one character", "never billed", "no request"}));
    EXPECT_EQ(Left(kTitlesTable), (std::vector<CString>{"title 89 days", "title no date"}));
    EXPECT_EQ(Left(kSettbookTable), (std::vector<CString>{"book 89 days", "book no date"}));
    EXPECT_EQ(Left(kAgendaTable), (std::vector<CString>{"agenda 29 days", "agenda no date"}));
    EXPECT_EQ(Left(kQuotesTable), std::vector<CString>{"quote kept"});
    // The purge ends with a full reindex, which accounts for the only message and for the new date
    // in the status record.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Re-indexing Completed"});
    EXPECT_EQ(StatusField("UserDaOn"), "20240614");

    std::vector<CString> titles;
    for (const auto& w : progress.log.windows) titles.push_back(w.title);
    // The order matters: the deletions come before the packing that drops the marked records, and
    // the indexes are rebuilt last, over the packed tables.
    EXPECT_EQ(titles, (std::vector<CString>{"Deleting old diary Entries", "Deleting old search Entries",
                                            "Deleting old Titles Entries", "Deleting old Settlement Book Entries",
                                            "Deleting old Daily Agenda Entries", "Packing Files",
                                            "Reindexing Files..."}));
    // The limit equals the four diary records added above.
    EXPECT_EQ(progress.log.windows[0].upper, 4);
    EXPECT_EQ(progress.log.windows[5].steps, 10);
}

// A lock held elsewhere makes the purge pass over that table without failing: it still returns
// true, and the diary record from 2020 survives.
TEST_F(Maintenance, LockedTableIsSkipped) {
    AddStatusRecord("20240601");
    Add(kDiaryTable, {{"DATE", "20200101"}, {"EXTRA", "old"}});
    // Locks belong to a CODE4, so a second one plays the part of another user. errOff is set after
    // code4init, which puts the settings back to their defaults.
    CODE4 other{};
    code4init(&other);
    other.errOff = 1;
    DATA4* held = d4open(&other, Path(kDiaryTable));
    ASSERT_EQ(d4lock(held, 1), 0);
    EXPECT_TRUE(RunPurge(*doc));
    // Closes the other user's table and frees its lock before the diary is read again.
    code4initUndo(&other);
    EXPECT_EQ(Left(kDiaryTable), std::vector<CString>{"old"});
}

// The reindex command on the server: what the status record's last run decides.
TEST_F(Maintenance, ReindexCommandTurnsIntoTheMonthlyPurge) {
    struct Case {
        const char* lastRun;
        bool purges;
    };
    const CString endOfMonth = "** End of Month Routine **\nIt has been detected that an End of Month\nRoutine has not "
                               "been executed for at least one month.\nTo ensure the best performance of your "
                               "system\nan End of Month will now run automatically.";
    // The limit lies between 34 and 35 days: from 11/05 to 14/06 is 34 days and only reindexes,
    // from 10/05 is 35 days and purges. A blank last run also purges.
    for (const Case& c : {Case{"20240511", false}, Case{"20240510", true}, Case{"", true}}) {
        // The test framework has already called this once; the repeated call makes the office and
        // session again, so one case's status record does not decide the next.
        SetUp();
        AddStatusRecord(c.lastRun);
        Add(kDiaryTable, {{"DATE", "20200101"}, {"EXTRA", "old"}});
        boxes.Clear();
        doc->m_workstationMode = 1;
        OnReindexDatabase(*doc);
        std::vector<CString> texts = boxes.Texts();
        // The checks below read the first box, so the test stops here if the command said too
        // little. No answer is set for the question, and the command goes ahead.
        ASSERT_GE(texts.size(), 2u) << c.lastRun;
        EXPECT_EQ(texts[0].Left(62), "This is a MAINTENANCE Function for re-indexing the databases.\n");
        EXPECT_EQ(boxes.boxes[0].type, UINT(MB_YESNO | MB_ICONWARNING));
        if (c.purges)
            EXPECT_EQ(texts, (std::vector<CString>{texts[0], endOfMonth, "Re-indexing Completed"})) << c.lastRun;
        else
            EXPECT_EQ(texts, (std::vector<CString>{texts[0], "Re-indexing Completed"})) << c.lastRun;
        // The diary record from 2020 shows which path ran: a purge removes it, a plain reindex
        // leaves it.
        EXPECT_EQ(Left(kDiaryTable).size(), c.purges ? 0u : 1u) << c.lastRun;
        EXPECT_EQ(doc->m_disconnected, 1) << "the command gives the connection back";
    }
}

// Answering No ends the command after its question. Going ahead without a status record ends it
// with a message, and in neither case is the old diary record touched.
TEST_F(Maintenance, CommandsNeedAnAnswerAndAStatusRecord) {
    Add(kDiaryTable, {{"DATE", "20200101"}, {"EXTRA", "old"}});
    boxes.Answer(IDNO);
    OnPurgeDatabases(*doc);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Left(35), "This is a MAINTENANCE Function for\n");
    EXPECT_NE(boxes.Texts()[0].Find("AND CANNOT BE RECOVERED IF A PROBLEM OCCURS.\n\nAre you sure you want to run it ?"), -1);

    for (auto command : {&OnPurgeDatabases, &OnReindexDatabase}) {
        boxes.Clear();
        command(*doc);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_EQ(boxes.Texts()[1], "Unable to Process End of Day as no Status Record Found");
    }
    EXPECT_EQ(Left(kDiaryTable).size(), 1u);
}

// With another machine's name as server address, both commands refuse before asking anything or
// opening a progress window. The address localhost counts as the server, so the question appears
// there.
TEST_F(Maintenance, WorkstationOnlyHearsThatItIsNotTheServer) {
    AddStatusRecord("");
    doc->m_serverAddress = "OFFICE-SRV";
    for (auto command : {&OnPurgeDatabases, &OnReindexDatabase}) {
        boxes.Clear();
        command(*doc);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Option only available at Server"});
    }
    EXPECT_TRUE(progress.log.windows.empty());
    doc->m_serverAddress = "localhost";
    boxes.Clear();
    boxes.Answer(IDNO);
    OnReindexDatabase(*doc);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0], "Option only available at Server");
}

}  // namespace
