// The change of reference number without its dialog, on a test office: a file with three
// tasks, two buyers and two sellers moves whole to the new number and becomes current; the
// refusals (transactions on the ledger, a number in use as a ledger or a file, an unfilled
// position, files held by another process) change nothing.
#include "file/reference_change.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets its own office holding 2014/0457 (current) and 2014/0300. The tests call
// ChangeReferenceNumber directly, then compare the record counts per table, the document's current
// number and the exact box texts recorded in o.boxes.
class ReferenceChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller"}, {"NOTES", "NEWFORMAT0004note"}}));
        ASSERT_TRUE(o.AddFile("2014/0300"));
        for (const char* mode : {"1", "2", "3"})
            ASSERT_TRUE(o.Add(kAgendaTable, {{"RefNum", "2014/0457"}, {"Mode", mode}}));
        for (int table : {kPurchTable, kPurchTable, kVendorTable, kVendorTable})
            ASSERT_TRUE(o.Add(table, {{"REFNUM", "2014/0457"}}));
        ASSERT_TRUE(o.Add(kSettbookTable, {{"REFNUM", "2014/0457"}}));
        // The order of these two calls matters: 2014/0457 ends up current with 2014/0300 behind it
        // in the recent numbers, and the rename test expects 2014/0999, 2014/0457, 2014/0300 in
        // that order.
        o.doc->SetCurrentFile("2014/0300");
        o.doc->SetCurrentFile("2014/0457");
        o.boxes.Clear();
    }
    // How many live records of each of the file's tables carry the number.
    std::vector<size_t> Counts(const CString& reference) {
        std::vector<size_t> counts;
        for (int table : {kLedgersTable, kPropsTable, kCondsTable, kBalanceTable, kRatesTable, kPurchTable,
                          kVendorTable, kSettbookTable})
            counts.push_back(o.Find(table, "REFNUM", reference).size());
        // Agenda comes last because its field is spelled RefNum; its place must match the ninth
        // entry of kWholeFile and kNone.
        counts.push_back(o.Find(kAgendaTable, "RefNum", reference).size());
        return counts;
    }

    filetest::FileOffice o;
    // In the order of Counts: one record each in ledgers, props, conds, balance and rates, then
    // two buyers, two sellers, one settbook record and three agenda tasks. A record added in SetUp
    // to one of these tables must be added here too.
    const std::vector<size_t> kWholeFile{1, 1, 1, 1, 1, 2, 2, 1, 3};
    const std::vector<size_t> kNone{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(ReferenceChangeTest, MovesEveryRecordOfTheFileAndMakesTheNewNumberCurrent) {
    ASSERT_EQ(Counts("2014/0457"), kWholeFile);
    EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::Renamed);
    EXPECT_EQ(Counts("2014/0999"), kWholeFile);
    EXPECT_EQ(Counts("2014/0457"), kNone);
    EXPECT_EQ(Counts("2014/0300")[0], 1u);
    const std::vector<long> props = o.Find(kPropsTable, "REFNUM", "2014/0999");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(o.Read(kPropsTable, props[0], "NOTES"), "NEWFORMAT0004note");
    EXPECT_EQ(o.Read(kPropsTable, props[0], "VENDOR"), "Ann Seller");
    EXPECT_EQ(o.doc->GetCurrentRefNumKey(), "2014/0999");
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{"All Done"});
    // First among the recent numbers.
    EXPECT_EQ(o.doc->m_recentFiles[0], "2014/0999");
    EXPECT_EQ(o.doc->m_recentFiles[1], "2014/0457");
    EXPECT_EQ(o.doc->m_recentFiles[2], "2014/0300");
}

TEST_F(ReferenceChangeTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        CString number;
        const char* message;
        ReferenceChange outcome;
    };
    const long ledger = o.Find(kLedgersTable, "REFNUM", "2014/0457").at(0);
    // SYSINT gets a ledger but no file record, so the first case is refused on the ledgers table
    // alone.
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "SYSINT"}}));
    const Case cases[] = {
        {"a ledger", "SYSINT", "This Reference has already been used in the system", ReferenceChange::Refused},
        {"a file", "2014/0300", "This Reference has already been used in the system", ReferenceChange::Refused},
        {"an unfilled position", "2014/0_5_", "Invalid reference number format", ReferenceChange::BadFormat},
        {"no number", "         ", "Invalid reference number format", ReferenceChange::BadFormat},
    };
    for (const Case& c : cases) {
        o.boxes.Clear();
        EXPECT_EQ(ChangeReferenceNumber(*o.doc, c.number), c.outcome) << c.name;
        EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{c.message}) << c.name;
        EXPECT_EQ(Counts("2014/0457"), kWholeFile) << c.name;
        EXPECT_EQ(o.doc->GetCurrentRefNumKey(), "2014/0457") << c.name;
    }

    // A total of 1 makes the ledger count as having transactions. It is written after the loop
    // because it would give the earlier cases a second ground for refusal; 2014/0999 is free and
    // well formed, so nothing else stands in the way here.
    ASSERT_TRUE(o.Write(kLedgersTable, ledger, "TRANSTOT", "1"));
    o.boxes.Clear();
    EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::Refused);
    EXPECT_EQ(o.boxes.Texts(),
              std::vector<CString>{"Cannot change this reference number as transactions have occured"});
    EXPECT_EQ(Counts("2014/0457"), kWholeFile);
    EXPECT_EQ(Counts("2014/0999"), kNone);
}

TEST_F(ReferenceChangeTest, FilesHeldByAnotherProcessAreNotTouched) {
    // The handle opened through o.Builder() plays the other process. A lock on record 1 alone is
    // enough to refuse the change.
    DATA4* conds = d4open(o.Builder(), o.TablePath(kCondsTable));
    ASSERT_TRUE(conds);
    ASSERT_EQ(d4lock(conds, 1), 0);
    EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::NotLocked);
    // Closing the table also gives up its lock; without this the last call of the test would be
    // refused as well.
    d4close(conds);
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{kFilesLockedMessage});
    EXPECT_EQ(CString(kFilesLockedMessage), "Unable to Lock files as some files are in use.\nDe-Archive Aborted.");
    EXPECT_EQ(Counts("2014/0457"), kWholeFile);
    EXPECT_EQ(o.doc->GetCurrentRefNumKey(), "2014/0457");

    // Nothing is held afterwards: the change goes through now.
    o.boxes.Clear();
    EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::Renamed);
}

// Every table the change writes is in its one lock list: any one of them held by another
// process refuses the whole change before anything is written.
TEST_F(ReferenceChangeTest, AnyTableOfTheLockListHeldElsewhereRefusesTheChange) {
    // kTransactTable is held here too although Counts does not cover it, so the transactions table
    // is part of what must be lockable.
    for (int table : {kAgendaTable, kBalanceTable, kCondsTable, kLedgersTable, kPropsTable, kPurchTable, kRatesTable,
                      kTransactTable, kVendorTable, kSettbookTable}) {
        SCOPED_TRACE(table);
        DATA4* held = d4open(o.Builder(), o.TablePath(table));
        ASSERT_TRUE(held);
        ASSERT_EQ(d4lockAll(held), 0);
        o.boxes.Clear();
        EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::NotLocked);
        // The lock must go before the next round, so that NotLocked there is due to that round's
        // table and not this one.
        d4close(held);
        EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{kFilesLockedMessage});
        EXPECT_EQ(Counts("2014/0457"), kWholeFile);
        EXPECT_EQ(Counts("2014/0999"), kNone);
        EXPECT_EQ(o.doc->GetCurrentRefNumKey(), "2014/0457");
    }
}

TEST_F(ReferenceChangeTest, WithoutACurrentFileNothingIsRenamed) {
    // A file whose number is nine blanks exists, so an empty current number has blank records it
    // might match. NoFile shows that the change stops before it moves them to 2014/0999.
    ASSERT_TRUE(o.AddFile("         "));
    o.doc->m_currentRefNum = "";
    EXPECT_EQ(ChangeReferenceNumber(*o.doc, "2014/0999"), ReferenceChange::NoFile);
    EXPECT_EQ(Counts("2014/0999"), kNone);
    EXPECT_TRUE(o.boxes.boxes.empty());
}

}  // namespace
