// The merge tables' openers on a new office: five attempts 500 ms apart on the fake clock
// before the message, the engine quiet while it tries, the row's tag selected, and the
// closing of only the rows that are open.
#include "letterdesk/merge_table_access.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

using namespace letterdesk;

namespace {

// The PROPS row's place in the catalogue's table list; one test below checks the alias, so a
// reordered list is noticed.
constexpr int kPropsRow = 4;

class MergeTableAccess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        // Zero lets the engine show its own error messages. The tests start from there to see that
        // an opener silences the engine while it tries and restores the option afterwards.
        engine()->errOff = 0;
    }
    CODE4* engine() { return o.office.Builder(); }
    const CString& data() { return o.office.office.dataDir; }
    // Builds a row that is not in the catalogue, for files made up by a test.
    MergeTable Row(const char* dbf, const char* index = "", const char* tag = "") {
        MergeTable row;
        row.Alias = "TEST";
        row.DbfFile = dbf;
        row.IndexFile = index;
        row.Tag = tag;
        return row;
    }
    // A program path as the message shows it.
    CString Shown(const char* path) const { return o.office.office.Native(path).c_str(); }
    letterdesktest::LetterOffice o;
    MergeCatalogue catalogue;
};

TEST_F(MergeTableAccess, AMissingTableIsTriedFiveTimesThenReported) {
    const uint64_t slept = o.office.office.clock.sleptMillis();
    // An address that is no table, never to be followed: the opener itself has to set the handle
    // to null when it fails.
    DATA4* table = reinterpret_cast<DATA4*>(1);
    o.ui.ExpectMessageBox("Cannot open " + Shown("T:\\data\\vededove\\missing.dbf"), IDOK);
    // The openers return 1 when the file is open, -1 when it exists but has the wrong content, and
    // -2 when it could not be opened.
    EXPECT_EQ(OpenMergeTable(engine(), Row("\\vededove\\missing.dbf"), table, data()), -2);
    EXPECT_EQ(table, nullptr);
    // There is a wait after the last attempt too: five times 500 ms. Waiting only between attempts
    // would give 2000.
    EXPECT_EQ(o.office.office.clock.sleptMillis() - slept, 2500u);
    EXPECT_EQ(o.Texts(), std::vector<CString>{"Cannot open " + Shown("T:\\data\\vededove\\missing.dbf")});
    EXPECT_EQ(o.ui.MessageBoxes()[0].buttonSet(), UINT(MB_OK));
    // The engine refuses further work while an error code is set, so a failed open must not leave
    // one behind.
    EXPECT_EQ(engine()->errorCode, 0);
    EXPECT_EQ(engine()->errOff, 0) << "the engine's option is put back";
}

TEST_F(MergeTableAccess, AFileThatIsNoTableOrIndex) {
    ASSERT_TRUE(o.WriteFile("T:\\data\\junk.dbf", std::string(600, 'x')));
    DATA4* table = nullptr;
    o.ui.ExpectMessageBox(Shown("T:\\data\\junk.dbf") + " is not a valid DBF File", IDOK);
    EXPECT_EQ(OpenMergeTable(engine(), Row("\\junk.dbf"), table, data()), -1);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(o.Texts(), std::vector<CString>{Shown("T:\\data\\junk.dbf") + " is not a valid DBF File"});

    // Texts gives all the boxes shown so far; clearing them lets the second half compare its one
    // message alone.
    o.ui.ClearRecords();
    ASSERT_TRUE(o.WriteFile("T:\\data\\vededove\\junk.mdx", std::string(2048, 'x')));
    const MergeTable& props = catalogue.MergeTables[kPropsRow];
    // An index is opened onto a table, so a good table is needed before the bad index can be
    // tried.
    ASSERT_EQ(OpenMergeTable(engine(), props, table, data()), 1);
    INDEX4* index = nullptr;
    MergeTable junk = props;
    junk.IndexFile = "\\vededove\\junk.mdx";
    o.ui.ExpectMessageBox(Shown("T:\\data\\vededove\\junk.mdx") + " is not a valid Index File", IDOK);
    EXPECT_EQ(OpenMergeIndex(engine(), junk, table, index, data()), -1);
    EXPECT_EQ(index, nullptr);
    EXPECT_EQ(o.Texts(), std::vector<CString>{Shown("T:\\data\\vededove\\junk.mdx") + " is not a valid Index File"});
    // This handle is a local one, outside the catalogue, so CloseMergeTables would not find it.
    d4close(table);
}

TEST_F(MergeTableAccess, OpensARowsTableAndIndexWithItsTag) {
    const MergeTable& props = catalogue.MergeTables[kPropsRow];
    ASSERT_EQ(props.Alias, "PROPS");
    // A reference to the catalogue's own slot, so the opener stores the handle where the merge
    // looks for it.
    DATA4*& table = catalogue.MergeTableHandles[kPropsRow];
    ASSERT_EQ(OpenMergeTable(engine(), props, table, data()), 1);
    ASSERT_NE(table, nullptr);
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenMergeIndex(engine(), props, table, index, data()), 1);
    EXPECT_NE(index, nullptr);
    // Opening the index is not enough: searches by file number go through the selected tag, so the
    // opener must also select the one the row names.
    EXPECT_EQ(d4tagSelected(table), d4tag(table, "REF_TAG"));
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

// A null table takes the same road as a missing file: five attempts, one message and -2.
TEST_F(MergeTableAccess, AnIndexWithoutATableCannotBeOpened) {
    const uint64_t slept = o.office.office.clock.sleptMillis();
    INDEX4* index = nullptr;
    o.ui.ExpectMessageBox("Cannot open " + Shown("T:\\data\\vededove\\props.mdx"), IDOK);
    EXPECT_EQ(OpenMergeIndex(engine(), catalogue.MergeTables[kPropsRow], nullptr, index, data()), -2);
    EXPECT_EQ(o.office.office.clock.sleptMillis() - slept, 2500u);
    EXPECT_EQ(o.Texts(), std::vector<CString>{"Cannot open " + Shown("T:\\data\\vededove\\props.mdx")});
}

TEST_F(MergeTableAccess, CloseMergeTablesClosesOnlyTheOpenRows) {
    // The first row, one in the middle and a later one, with closed rows between them, so the
    // closing has to pass over null handles.
    for (int row : {0, kPropsRow, 12})
        ASSERT_EQ(OpenMergeTable(engine(), catalogue.MergeTables[row], catalogue.MergeTableHandles[row], data()), 1);
    // The alias is copied while the table is open, since the handle may not be used after closing.
    // Looking it up in the engine then shows that the table was really closed and not merely
    // forgotten.
    const CString alias = d4alias(catalogue.MergeTableHandles[kPropsRow]);
    ASSERT_EQ(code4data(engine(), alias), catalogue.MergeTableHandles[kPropsRow]);
    catalogue.MergeTagHandles[kPropsRow] = d4tagSelected(catalogue.MergeTableHandles[kPropsRow]);
    CloseMergeTables(catalogue);
    for (DATA4* handle : catalogue.MergeTableHandles) EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(code4data(engine(), alias), nullptr);
    CloseMergeTables(catalogue);  // nothing open: nothing happens
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

}  // namespace
