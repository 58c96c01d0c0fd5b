// The trust tables of a new office: each opens by number with its indexes and reads back
// through an independent dBASE reader; the starting records; the reference key and seek.
#include "core/record_fields.h"
#include "core/starting_tables.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

using namespace trust;

// The tables a new office must have, gone through twice: once with the program's own open and
// index calls, and once with a separate reader where the build provides one. The tests then check
// the starting records and the key that ledgers are found by. A trust table missing from this list
// is not checked by either pass.
const int kTrustTables[] = {kLchequeTable,  kLedgersTable,  kLjournalTable,  kLreceiptTable, kTotalsTable,
                            kTransactTable, kTrustaccTable, kUchequeTable,   kUreceiptTable, kAutoJOptTable,
                            kIbatransTable, kCleardaysTable, kNewIntBearTable};

TEST(TrustTables, ANewOfficeHasEveryTrustTableWithItsIndexesAndStartingRecords) {
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    for (int number : kTrustTables) {
        SCOPED_TRACE(TableCatalog[number]);
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, number, 0), 1);
        for (int row = 0; row < kIndexCatalogSize; ++row) {
            // The index catalogue's file name carries one extra leading character, so it is
            // skipped before the names are compared without regard to case.
            if (strcasecmp(IndexCatalog[row].tableFile + 1, TableCatalog[number]) != 0) continue;
            INDEX4* index = nullptr;
            EXPECT_EQ(OpenIndex(*doc, t, &index, row), 1) << row;
        }
        // Every field the trust code names is there, as the starting tables give it.
        for (const StartingField& f : *StartingFieldsOf(number)) {
            FIELD4* field = FindField(t, f.name);
            ASSERT_NE(field, nullptr) << f.name;
            EXPECT_EQ(f4type(field), f.type) << f.name;
        }
        d4close(t);
    }
    EXPECT_TRUE(boxes.Texts().empty());

    auto totals = trust.Rows(kTotalsTable);
    ASSERT_EQ(totals.size(), 23u);
    EXPECT_EQ(totals[22]["NAME"], "IBA_Rec");
    EXPECT_EQ(totals[22]["AMOUNT"], "0.00");
    for (int record = 1; record <= 22; ++record) {
        // These records hold the next number to give out and so start at 1, while the amounts
        // start at 0. Record numbers count from 1 and the rows from 0, hence record - 1; record 23
        // was checked above.
        const bool counter = record == 12 || record == 13 || record == 14 || record == 16 || record == 22;
        EXPECT_EQ(totals[record - 1]["AMOUNT"], counter ? "1.00" : "0.00") << record;
        EXPECT_FALSE(totals[record - 1]["NAME"].empty()) << record;
    }
    EXPECT_EQ(trust.Rows(kTrustaccTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kAutoJOptTable).size(), 40u);
    auto clearance = trust.Rows(kCleardaysTable);
    ASSERT_EQ(clearance.size(), 3u);
    const char* names[] = {"Cash", "Cheque", "Electronic Transfer"};
    const char* days[] = {"0", "3", "0"};
    const char* banked[] = {"F", "T", "F"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clearance[i]["CLEARNAME"], names[i]);
        EXPECT_EQ(clearance[i]["NUMDAYS"], days[i]);
        // TYPE is the row's position counted from zero, the numbering a later added type
        // continues.
        EXPECT_EQ(clearance[i]["TYPE"], std::to_string(i));
        EXPECT_EQ(clearance[i]["BANK"], banked[i]);
    }

#ifdef DBF_ORACLE
    for (int number : kTrustTables) {
        // The reader's error output is joined to its normal output, and the path is quoted for the
        // shell.
        const std::string cmd = win::testing::BuildPath(DBF_ORACLE) + " dump '" +
                                trust.Native(trust.office.dataDir + "\\" + TableCatalog[number]) + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        int fields = 0, records = 0;
        char line[1024];
        while (fgets(line, sizeof line, p)) {
            // The dump is counted by how its lines begin: one FIELD line for a field and one REC
            // line for a record.
            fields += std::strncmp(line, "FIELD ", 6) == 0;
            records += std::strncmp(line, "REC ", 4) == 0;
        }
        // pclose gives the reader's exit status, so a file it cannot read fails even if some lines
        // were printed.
        EXPECT_EQ(pclose(p), 0) << TableCatalog[number];
        // The table may have more fields than the starting list, but not fewer; the record count
        // must match exactly, deleted rows included.
        EXPECT_GE(fields, int(StartingFieldsOf(number)->size())) << TableCatalog[number];
        EXPECT_EQ(records, int(trust.Rows(number).size())) << TableCatalog[number];
    }
#endif
}

TEST(TrustTables, TheReferenceKeyIsPaddedToNineAndFindsItsLedger) {
    // Six characters get three blanks, and a reference longer than nine is cut, so two references
    // alike in their first nine characters share a key.
    EXPECT_EQ(ReferenceKey("2024/1"), "2024/1   ");
    EXPECT_EQ(ReferenceKey(""), "         ");
    EXPECT_EQ(ReferenceKey("1234567890AB"), "123456789");
    // The number is filled with zeros to six digits after the two letters and a blank.
    EXPECT_EQ(TransactionName("RE", 42), "RE 000042");

    trusttest::TrustOffice trust;
    trust.AddLedger("2024/1");
    trust.AddLedger("GONE", 0);
    // The row is in the table but marked deleted, for the last seek below.
    trust.AddRow(kLedgersTable, {{"REFNUM", "DEL"}}, true);
    std::unique_ptr<CSettlementDoc> doc = trust.NewSession();
    DATA4* ledgers = nullptr;
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenTable(*doc, &ledgers, kLedgersTable, 0), 1);
    // SeekLedger is given only the table, so the reference index has to be open on it beforehand.
    ASSERT_EQ(OpenIndex(*doc, ledgers, &index, kLedgersRefIndex), 1);
    EXPECT_TRUE(SeekLedger(ledgers, "2024/1"));
    EXPECT_EQ(FieldTextTrimmed(ledgers, "REFNUM"), "2024/1");
    // The key is padded to its full length, so the beginning of a reference does not match the
    // ledger 2024/1.
    EXPECT_FALSE(SeekLedger(ledgers, "2024/"));
    // An empty reference becomes nine blanks, which no ledger here has.
    EXPECT_FALSE(SeekLedger(ledgers, ""));
    EXPECT_FALSE(SeekLedger(ledgers, "DEL")) << "a deleted ledger is not taken";
    d4close(ledgers);
}

}  // namespace
