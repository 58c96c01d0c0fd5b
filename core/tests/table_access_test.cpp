// Opening tables and indexes by catalogue number on a temporary office: every catalogue
// entry, the retry and message rules of failed opens, the failure flag, the index path,
// tag selection, the checked record operations and the field writers.
#include "core/db_connection.h"
#include "core/maintenance.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <strings.h>

namespace {

using coretest::TestField;

// The catalogue number of an index row's table file.
int TableOfIndexRow(const IndexCatalogEntry& row) {
    // The index row's name starts with a backslash that the catalogue's lacks, hence the + 1. Case
    // is ignored because the two lists differ in it: "\trustadb\newintbear.dbf" has to find entry
    // 108, "trustadb\newIntBear.dbf". The result is -1 when no entry matches.
    for (int n = 0; n < kTableCatalogSize; ++n)
        if (IsCatalogTable(n) && strcasecmp(row.tableFile + 1, TableCatalog[n]) == 0) return n;
    return -1;
}

// Callers use catalogue entries by position, so this pins both order and form: the reserved number
// stays an empty slot that IsCatalogTable refuses, and the numbers just outside the range are
// refused too.
TEST(Catalogues, HoldTheirEntriesInPlace) {
    std::set<std::string> names;
    for (int n = 0; n < kTableCatalogSize; ++n) {
        CString name = TableCatalog[n];
        if (n == kReservedTableNumber) {
            EXPECT_TRUE(name.IsEmpty());
            EXPECT_FALSE(IsCatalogTable(n));
            continue;
        }
        EXPECT_EQ(name.Right(4), ".dbf") << n;
        // Names are compared in lower case because two entries that differ only in case would be
        // one file on Windows.
        CString lower = name;
        lower.MakeLower();
        EXPECT_TRUE(names.insert(lower.str()).second) << "duplicate " << name.str();
    }
    EXPECT_FALSE(IsCatalogTable(-1));
    EXPECT_FALSE(IsCatalogTable(kTableCatalogSize));
    struct Spot { int number; const char* name; };
    // Spot checks spread over the list: an entry put in or taken out in the middle shifts the
    // later ones and fails here.
    for (const Spot& s : {Spot{0, "company.dbf"}, Spot{25, "users.dbf"}, Spot{34, "vededove\\rates.dbf"},
                          Spot{108, "trustadb\\newIntBear.dbf"}, Spot{118, "settstafh5.dbf"}})
        EXPECT_STREQ(TableCatalog[s.number], s.name);

    for (int i = 0; i < kIndexCatalogSize; ++i) {
        const IndexCatalogEntry& row = IndexCatalog[i];
        EXPECT_GE(TableOfIndexRow(row), 0) << "index " << i << " names no catalogue table";
        for (const char* text : {row.tableFile, row.keyExpression, row.tagName, row.indexFile})
            EXPECT_LE(std::strlen(text), 79u);
        EXPECT_EQ(row.indexFile[0], '\\');
    }
    EXPECT_STREQ(IndexCatalog[32].tableFile, "\\trustadb\\newintbear.dbf");
    EXPECT_STREQ(IndexCatalog[47].indexFile, "\\archive\\aintbear.mdx");
    EXPECT_STREQ(IndexCatalog[54].indexFile, "\\civindex.mdx");
}

// Binary mode keeps the bytes as they are on disk, which matters because the caller changes them
// and writes them back. A file that cannot be opened gives an empty string.
std::string ReadTableFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own office, recorders and session. The session is declared last, so it is
// destroyed first, while the office and the recorders it may still use exist. It starts
// unconnected; a test that needs the engine before its first OpenTable calls ConnectDatabaseServer
// itself.
class TableAccess : public ::testing::Test {
protected:
    void SetUp() override { doc = office.NewSession(); }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(TableAccess, EveryCatalogueTableAndIndexOpens) {
    ASSERT_TRUE(office.MakeWholeOffice());
    // Two records in one table show that an open lands on the first.
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "ZOE"}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "ADAM"}}));

    for (int n = 0; n < kTableCatalogSize; ++n) {
        if (!IsCatalogTable(n)) continue;
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, n, 0), 1) << TableCatalog[n];
        ASSERT_NE(t, nullptr);
        d4close(t);
    }
    for (int i = 0; i < kIndexCatalogSize; ++i) {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, TableOfIndexRow(IndexCatalog[i]), 0), 1);
        INDEX4* index = nullptr;
        EXPECT_EQ(OpenIndex(*doc, t, &index, i), 1) << IndexCatalog[i].indexFile;
        EXPECT_NE(index, nullptr);
        // OpenIndex must also select the tag named in the catalogue row, since a seek uses the
        // selected tag. Having the index file open is not enough.
        TAG4* selected = d4tagSelected(t);
        ASSERT_NE(selected, nullptr) << i;
        EXPECT_STRCASEEQ(t4alias(selected), IndexCatalog[i].tagName);
        d4close(t);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(doc->m_connectionFailed, 0);

    // Whatever order the table is in afterwards, an open starts on the first record.
    DATA4* users = nullptr;
    ASSERT_EQ(OpenTable(*doc, &users, kUsersTable, 0), 1);
    EXPECT_EQ(d4recNo(users), 1);
    INDEX4* byName = nullptr;
    ASSERT_EQ(OpenIndex(*doc, users, &byName, kUsersIndex), 1);
    EXPECT_EQ(d4seek(users, "ADAM      "), r4success);
    EXPECT_EQ(d4recNo(users), 2);
    d4close(users);
}

// Two users' rows trade names behind the index: a seek that lands on the wrong row names
// the table and offers the re-index; declined, nothing is found; accepted, the seek is right.
TEST_F(TableAccess, ADamagedIndexIsReportedAndReindexedOnRequest) {
    ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}}));
    const CString path = office.dataDir + "\\users.dbf";
    for (const char* name : {"ANNE", "BOB", "CARL"}) ASSERT_TRUE(office.AppendRow(path, {{"USERNAME", name}}));
    // The index is built while the rows are still right, so it leads ANNE to record 1 and BOB to
    // record 2.
    ASSERT_EQ(ReindexCatalogRow(kUsersIndex, *doc), 0);
    std::string bytes = ReadTableFileBytes(office.Native(path));
    const size_t anne = bytes.find("ANNE      "), bob = bytes.find("BOB       ");
    ASSERT_TRUE(anne != std::string::npos && bob != std::string::npos);
    // Both names fill ten characters, so swapping them moves nothing else in the file. Record 1
    // now holds BOB and record 2 ANNE, while the index still sends ANNE to record 1.
    bytes.replace(anne, 10, "BOB       ").replace(bob, 10, "ANNE      ");
    // The unnamed stream is flushed and closed at the end of this statement, before the session
    // opens the table.
    std::ofstream(office.Native(path), std::ios::binary | std::ios::trunc) << bytes;

    TableHandle users;
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenTable(*doc, users.Slot(), kUsersTable, 0), 1);
    ASSERT_EQ(OpenIndex(*doc, users.get(), &index, kUsersIndex), 1);
    // Only this first question has a queued answer. The next one finds the queue empty and gets
    // the recorder's IDYES, which is what accepts the re-index further down.
    boxes.Answer(IDNO);
    EXPECT_FALSE(SeekLive(users.get(), "ANNE      "));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, IndexDamageText(users.get()));
    EXPECT_NE(boxes.boxes[0].text.Find("USERS table"), -1);
    EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(error4code(doc->m_engine), 0) << "the report clears the engine's error";

    boxes.Clear();
    EXPECT_TRUE(SeekLive(users.get(), "ANNE      "));
    EXPECT_EQ(d4recNo(users.get()), 2);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{IndexDamageText(users.get()), "Re-indexing Completed"}));
    boxes.Clear();
    // The other swapped name is found without a message, so the one re-index put right the whole
    // index and not just the key that was sought.
    EXPECT_TRUE(SeekLive(users.get(), "BOB       "));
    EXPECT_EQ(d4recNo(users.get()), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TableAccess, MissingTableTriesThreeTimes) {
    // The quiet argument changes only whether a message is shown: both passes expect the same
    // failure, the same waits and the same engine settings afterwards.
    for (int quiet : {1, 0}) {
        boxes.Clear();
        uint64_t slept = office.clock.sleptMillis();
        // Starting from a pointer that is not null shows that the failed open itself writes the
        // null.
        DATA4* t = reinterpret_cast<DATA4*>(0x1);
        int rc = OpenTable(*doc, &t, kSetupTable, quiet);
        EXPECT_LT(rc, 0);
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(office.clock.sleptMillis() - slept, 1500u) << "three tries, 500 ms after each";
        if (quiet) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            CString expected;
            expected.Format("Cannot open %s/setup.dbf: Res %d\nPlease return to main screen and then try again.",
                            office.Native("T:\\data").c_str(), int(e4open));
            EXPECT_EQ(boxes.boxes[0].text, expected);
        }
        EXPECT_EQ(closes.count, 0);
        // The retries must leave the session's engine with error messages on and no time limit
        // (-1), or later calls would behave differently after one failed open.
        EXPECT_EQ(doc->m_engine->errOff, 0);
        EXPECT_EQ(code4timeout(doc->m_engine), -1);
        // A flag left set would make the second pass return -1 at once, without tries or a
        // message.
        doc->m_connectionFailed = 0;
    }
}

TEST_F(TableAccess, FailureFlagRefusesEveryOpenAtOnce) {
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}}));
    doc->m_connectionFailed = 1;
    // A refused open leaves the caller's pointer as it was, unlike a failed try, which sets it to
    // null. Callers must therefore test the result and not the pointer.
    DATA4* sentinel = reinterpret_cast<DATA4*>(0x1234);
    DATA4* t = sentinel;
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), -1);
    EXPECT_EQ(t, sentinel);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(office.clock.sleptMillis(), 0u);
    EXPECT_EQ(doc->m_disconnected, 1) << "no reconnect was attempted";

    // ReleaseConnection clears the flag, and the same open then succeeds. The table was there all
    // along, so the flag alone caused the refusal.
    ReleaseConnection(*doc);
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    d4close(t);
}

TEST_F(TableAccess, NumbersOutsideTheCatalogueOpenNothing) {
    // The numbers just below and just above the range and the reserved slot in between all give
    // -2. No message appears although quiet is 0, and the pointer is set to null.
    for (int number : {-1, kReservedTableNumber, kTableCatalogSize}) {
        DATA4* t = reinterpret_cast<DATA4*>(0x1);
        EXPECT_EQ(OpenTable(*doc, &t, number, 0), -2) << number;
        EXPECT_EQ(t, nullptr);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// Another station holding a table exclusively makes the open wait for the engine's
// time-out. The engine reports that as r4timeout only while errOpen is off.
TEST_F(TableAccess, TimeOutEndsAfterOneTryAndClosesTheMainWindow) {
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}}));
    CODE4 other{};
    code4init(&other);
    other.errOff = 1;
    // Denying both reading and writing to others is what makes the session's own open of setup.dbf
    // fail while this connection holds it.
    other.accessMode = OPEN4DENY_RW;
    code4dataFolderSet(&other, office.dataDir);
    ASSERT_EQ(code4connect(&other, "LOCALHOST", "23165", "PUBLIC", "", nullptr), 0);
    DATA4* held = d4open(&other, office.dataDir + "\\setup.dbf");
    ASSERT_NE(held, nullptr);

    ConnectDatabaseServer(*doc);
    doc->m_engine->errOpen = 0;
    uint64_t slept = office.clock.sleptMillis();
    DATA4* t = nullptr;
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), -3);
    EXPECT_EQ(t, nullptr);
    // The bound is 21,000 ms on the fake clock, two waits of 10.5 seconds, so a second full try
    // would break it.
    EXPECT_LT(office.clock.sleptMillis() - slept, 2 * 10'500u) << "one try only";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    CString expected;
    expected.Format("Timed out opening %s/setup.dbf: Res %d. Please contact Ferrowin and advise them. "
                    "Program will attempt to logout\nPlease return to main screen and then try again.",
                    office.Native("T:\\data").c_str(), int(r4timeout));
    EXPECT_EQ(boxes.boxes[0].text, expected);
    boxes.Clear();
    // A time-out is treated as a lost connection: it asks to close the main window and sets the
    // flag. A missing table does not ask for the close.
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(doc->m_connectionFailed, 1);
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), -1) << "the flag makes the next open fail at once";

    // With errOpen on the same refusal counts as no error: no table, three tries, -1.
    ReleaseConnection(*doc);
    doc->m_engine->errOpen = 1;
    closes.count = 0;
    EXPECT_EQ(OpenTable(*doc, &t, kSetupTable, 0), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, (office.Native("T:\\data") + "/setup.dbf is not a valid DBF File: Res 0\n"
                                                               "Please return to main screen and then try again.").c_str());
    EXPECT_EQ(closes.count, 0);
    // The other connection is ended only here because its hold on the table is needed for both
    // halves of the test.
    code4initUndo(&other);
}

TEST_F(TableAccess, IndexPathHasOneBackslashAfterTheFolder) {
    ASSERT_TRUE(office.MakeCatalogTable(1, {{"CODE", 'C', 6}}));
    // The folder is given with no, one and two trailing backslashes, while the index file's name
    // begins with one of its own. All three must reach the same compextr.mdx.
    for (const char* folder : {"T:\\data", "T:\\data\\", "T:\\data\\\\"}) {
        doc->m_dataBaseDir = folder;
        // The failed index open of the previous round left the flag set, and the table open below
        // would be refused without this release.
        ReleaseConnection(*doc);
        boxes.Clear();
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, 1, 0), 1) << folder;
        INDEX4* index = nullptr;
        EXPECT_EQ(OpenIndex(*doc, t, &index, 0), -2);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // Find giving 0 means that the message begins with this text. The pattern stops after the
        // R of "Res", so the engine's code is not fixed here.
        EXPECT_EQ(boxes.boxes[0].text.Find(("Cannot open " + office.Native("T:\\data") + "/compextr.mdx: R").c_str()), 0)
            << folder;
        EXPECT_EQ(doc->m_connectionFailed, 1) << "a failed index open sets the flag though the table opened";
        d4close(t);
    }
}

TEST_F(TableAccess, IndexedTableOpensOnlyWhenEveryIndexDoes) {
    ASSERT_TRUE(office.MakeCatalogTable(1, {{"CODE", 'C', 6}}));  // without its index file
    TableHandle table;
    EXPECT_TRUE(OpenIndexedTable(*doc, table, 1, {}));
    EXPECT_TRUE(table);
    EXPECT_TRUE(OpenIndexedTable(*doc, table, 1, -1)) << "a negative index stands for none";
    EXPECT_TRUE(boxes.boxes.empty());
    // The list mixes an index that is skipped with one whose file does not exist. The skipped -1
    // must not hide the failure of index 0, which fails the whole call.
    EXPECT_FALSE(OpenIndexedTable(*doc, table, 1, std::vector<int>{-1, 0}));
    EXPECT_FALSE(table) << "the table is closed again when an index does not open";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Find(("Cannot open " + office.Native("T:\\data") + "/comp").c_str()), 0);
}

TEST_F(TableAccess, NullTableGivesCannotOpenAfterThreeTries) {
    // No table is opened in this test, so nothing else would connect the session before OpenIndex
    // uses its engine.
    ConnectDatabaseServer(*doc);
    uint64_t slept = office.clock.sleptMillis();
    INDEX4* index = nullptr;
    EXPECT_EQ(OpenIndex(*doc, nullptr, &index, kUsersIndex), -2);
    // A null table is not refused up front: it goes through the same three tries of 500 ms as a
    // missing file, and the engine's e4parmNull ends up in the message.
    EXPECT_EQ(office.clock.sleptMillis() - slept, 1500u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    CString expected;
    expected.Format("Cannot open %s/users.mdx: Res %d", office.Native("T:\\data").c_str(), int(e4parmNull));
    EXPECT_EQ(boxes.boxes[0].text, expected);
    EXPECT_EQ(doc->m_connectionFailed, 1);
}

TEST_F(TableAccess, CheckedOperationsPassTheEngineCodeUp) {
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"COMPANY", 'C', 6}, {"NOTES", 'M', 10}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"COMPANY", "ALPH"}}));
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    EXPECT_EQ(GoRecordChecked(t, 1), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The plain engine call on record 9 of a one-record table supplies the code to expect, so the
    // test does not depend on its number.
    int code = d4go(t, 9);
    // The engine keeps its last error, so it is cleared for GoRecordChecked to meet the failure
    // afresh and not the one left by the call above.
    error4set(doc->m_engine, 0);
    ASSERT_NE(code, 0);
    EXPECT_EQ(GoRecordChecked(t, 9), code);
    error4set(doc->m_engine, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    CString expected;
    expected.Format("Error %d when performing go\n\nPlease contact Ferrowin with FULL details of this error", code);
    EXPECT_EQ(boxes.boxes[0].text, expected);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    // ShowEngineError hands back the code it was given, which lets a checked operation show the
    // message and return in one statement.
    EXPECT_EQ(ShowEngineError(-1234, "pack"), -1234);

    boxes.Clear();
    // An append takes three steps in this order: start a blank record, fill its fields, then write
    // it. A successful step returns 0 and shows nothing.
    EXPECT_EQ(AppendStartChecked(t, 0), 0);
    EXPECT_EQ(AssignFieldText(d4field(t, "COMPANY"), "BETA"), 0);
    EXPECT_EQ(AppendRecordChecked(t), 0);
    EXPECT_EQ(PackTableChecked(t), 0);
    EXPECT_EQ(MemoCompressChecked(t), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The ALPH row and the BETA row both remain, since packing removes only records marked as
    // deleted.
    EXPECT_EQ(d4recCount(t), 2);
    d4close(t);
}

TEST_F(TableAccess, FieldTextLongerThanItsFieldIsCut) {
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"CODE", 'C', 10}, {"NOTES", 'M', 10}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"CODE", ""}}));
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kSetupTable, 0), 1);
    struct Case { const char* field; const char* text; int result; const char* stored; };
    // A result of -1 means cut, not refused: eleven letters in the ten-wide field still store the
    // first ten. An exact fit gives 0, and a short text is padded with blanks, which also wipes
    // the letters of the case before. The memo field has no such width and keeps all eleven.
    const Case cases[] = {
        {"CODE", "ABCDEFGHIJK", -1, "ABCDEFGHIJ"},
        {"CODE", "ABCDEFGHIJ", 0, "ABCDEFGHIJ"},
        {"CODE", "ABC", 0, "ABC       "},
        {"NOTES", "ABCDEFGHIJK", 0, "ABCDEFGHIJK"},
    };
    for (const Case& c : cases) {
        FIELD4* f = d4field(t, c.field);
        EXPECT_EQ(AssignFieldText(f, c.text), c.result) << c.field << " " << c.text;
        EXPECT_STREQ(f4memoStr(f), c.stored);
    }
    // The length argument limits the text before the field's width is considered: four of the
    // eleven letters are taken, they fit, and so the result is 0 and not -1.
    EXPECT_EQ(AssignFieldTextN(d4field(t, "CODE"), "ABCDEFGHIJK", 4), 0);
    EXPECT_STREQ(f4str(d4field(t, "CODE")), "ABCD      ");
    d4close(t);
}

}  // namespace
