// The trust account record and the account details' session: loading under the three
// tables' lock, OK's writes of the record, the bank balance and the clearance types, and
// a failure at any write of that save leaving all three tables as they were.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace trust;

// Exercises the account details' session from Load to Save against three tables: totals, trustacc
// and cleardays. Load takes the locks and fills the caller's values, Save writes them back as one
// change, and the session's end releases the locks. The tests compare the stored table files byte
// for byte to show that a cancelled or failed save changes nothing.
class TrustAccount : public ::testing::Test {
protected:
    void SetUp() override {
        doc = trust.NewSession();
        trust.SetTotal(kBankBalance, 500);
    }
    // The stored files of the three tables.
    std::map<std::string, std::string> ThreeTables() {
        std::map<std::string, std::string> files;
        // Only the .dbf files are compared; the other files of the trust folder are left out.
        for (const auto& [name, bytes] : trust.TrustFiles())
            if (name == "totals.dbf" || name == "trustacc.dbf" || name == "cleardays.dbf") files[name] = bytes;
        return files;
    }
    TrustAccountDetails Filled() {
        TrustAccountDetails d;
        d.bankName = "Western Bank";
        d.bankCode = "WBC";
        d.bankBranch = "Perth";
        d.bankNumber = "123456789";
        d.receiptNote = "Thank you";
        d.boardPercent = 12.5;
        d.boardLedger = "ASB";
        d.allowNegativeCheques = true;
        d.setupCompleted = true;
        // The five flags together make 31, the value expected in FLAGS1 below.
        d.reportFlags = kFlagBankStatement | kFlagChequeLog | kFlagDepositSlips | kFlagJournalLog | kFlagReceiptLog;
        return d;
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(TrustAccount, LoadLocksTheThreeTablesAndSaveWritesThemAll) {
    double balance = 0;
    TrustAccountDetails details;
    ClearanceList types;
    {
        TrustAccountSession session(*doc);
        ASSERT_TRUE(session.Load(balance, details, types));
        EXPECT_EQ(balance, 500);
        EXPECT_EQ(details.bankName, "");
        ASSERT_EQ(types.size(), 3u);
        // Load sets the engine to two lock attempts while the session lives; the next test checks
        // that the old value returns.
        EXPECT_EQ(doc->m_engine->lockAttempts, 2);

        // Another station is refused every one of the three while the session holds them.
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        // Each table is tried on its own, since a lock missing on one would be hidden by a refusal
        // on another.
        for (int table : {kTotalsTable, kTrustaccTable, kCleardaysTable}) {
            DATA4* t = nullptr;
            ASSERT_EQ(OpenTable(*other, &t, table, 0), 1);
            // One attempt makes the refusal come back without a retry.
            other->m_engine->lockAttempts = 1;
            EXPECT_EQ(d4lockAll(t), r4locked) << table;
            d4close(t);
        }

        details = Filled();
        // The new type goes behind the three starting ones, so it is stored as the fourth row with
        // TYPE 3, its position counted from zero.
        ASSERT_TRUE(AddClearanceType(types, "Bank Cheque", 1, true));
        EXPECT_TRUE(session.Save(1234.5, details, types));
        EXPECT_TRUE(boxes.Texts().empty());
    }
    EXPECT_EQ(doc->m_bankSetup, 1);
    // Read after the block has ended, when the session has given up its locks.
    EXPECT_EQ(trust.Total(kBankBalance), 1234.5);
    EXPECT_EQ(trust.TotalDate(kBankBalance), "") << "DATE and TIME stay";
    auto trustacc = trust.Rows(kTrustaccTable);
    ASSERT_EQ(trustacc.size(), 1u);
    EXPECT_EQ(trustacc[0]["BANKNAME"], "Western Bank");
    EXPECT_EQ(trustacc[0]["BANKASBP"], "12.5");
    EXPECT_EQ(trustacc[0]["FLAGS1"], "31");
    EXPECT_EQ(trustacc[0]["BANKCOVER"], "T");
    EXPECT_EQ(trustacc[0]["BANKOVER"], "F");
    auto cleardays = trust.Rows(kCleardaysTable);
    ASSERT_EQ(cleardays.size(), 4u);
    EXPECT_EQ(cleardays[3]["CLEARNAME"], "Bank Cheque");
    EXPECT_EQ(cleardays[3]["TYPE"], "3");
    EXPECT_EQ(cleardays[3]["BANK"], "T");
    // Rows returns deleted rows too, so four rows with none marked deleted show that the old ones
    // were removed from the table and not just flagged.
    for (const auto& row : cleardays) EXPECT_EQ(row.at("*DELETED"), "0");

    // Reads the record back through the program's own reader, without a session or its locks.
    TrustAccountDetails read;
    ASSERT_TRUE(ReadTrustAccount(*doc, read));
    EXPECT_EQ(read.bankNumber, "123456789");
    EXPECT_TRUE(read.allowNegativeCheques);
    EXPECT_EQ(read.reportFlags, 31);
    EXPECT_DOUBLE_EQ(read.boardPercent, 12.5);
}

TEST_F(TrustAccount, ASessionEndingWithoutSaveWritesNothingAndRestoresTheEngine) {
    const auto before = ThreeTables();
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 1), 1);
    d4close(setup);
    // 7 differs from the 2 that Load sets, so a value left behind by the session would show.
    doc->m_engine->lockAttempts = 7;
    {
        TrustAccountSession session(*doc);
        double balance = 0;
        TrustAccountDetails details;
        ClearanceList types;
        ASSERT_TRUE(session.Load(balance, details, types));
        // Only the caller's copy is emptied; without Save the cleardays table must keep its rows.
        types.clear();  // what a cancelled editor might leave
    }
    EXPECT_EQ(ThreeTables(), before);
    EXPECT_EQ(doc->m_engine->lockAttempts, 7);
    EXPECT_EQ(code4unlockAuto(doc->m_engine), 1);
}

TEST_F(TrustAccount, TotalsHeldElsewhereRefuseTheLoad) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    // The other session locks totals alone, which is enough to refuse the whole Load.
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTotalsTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    TrustAccountSession session(*doc);
    double balance = 0;
    TrustAccountDetails details;
    ClearanceList types;
    EXPECT_FALSE(session.Load(balance, details, types));
    EXPECT_FALSE(session.Loaded());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kAccountDetailsLockedMessage});
    // Save on a session that never loaded must refuse as well, since it holds no locks.
    EXPECT_FALSE(session.Save(1, details, types));
    d4close(held);
}

TEST_F(TrustAccount, AFailureAtAnyWriteOfTheSaveLeavesTheThreeTablesAsTheyWere) {
    const auto before = ThreeTables();
    // The whole folder is kept for restoring, while the comparison uses the three tables alone.
    const auto original = trust.TrustFiles();
    // The writes of one save, counted on a save that succeeds.
    std::vector<std::string> writes;
    // Runs one load and save. With failAt 0 it lets everything through and lists the names of the
    // writes; with k it puts the engine into an error just before the k-th write. The session ends
    // with the lambda, so its clean-up is done before the caller checks the files.
    auto saveOnce = [&](int failAt) {
        TrustAccountSession session(*doc);
        double balance = 0;
        TrustAccountDetails details;
        ClearanceList types;
        EXPECT_TRUE(session.Load(balance, details, types));
        AddClearanceType(types, "Bank Cheque", 1, true);
        int seen = 0;
        session.beforeWrite = [&](const char* write) {
            if (failAt == 0) writes.push_back(write);
            // Counts from 1, so a failAt of 0 never matches.
            if (++seen == failAt) error4set(doc->m_engine, e4append);
        };
        return session.Save(99, Filled(), types);
    };
    ASSERT_TRUE(saveOnce(0));
    // Eleven writes: the account record, the bank balance, the emptying of cleardays, then a start
    // and an append for each of its four rows. A write added to Save has to be added here too.
    ASSERT_EQ(writes, (std::vector<std::string>{"trustacc", "balance", "zap", "appendStart", "append", "appendStart",
                                                "append", "appendStart", "append", "appendStart", "append"}));
    // Without a visible change from the good save, the comparisons in the loop would prove
    // nothing.
    ASSERT_NE(ThreeTables(), before);
    for (size_t k = 1; k <= writes.size(); ++k) {
        SCOPED_TRACE(writes[k - 1] + " " + std::to_string(k));
        // Undoes the successful save before the first round, so each round starts from the same
        // files.
        trust.RestoreTrustFiles(original);
        boxes.Clear();
        // The successful save left this at 1; it is cleared so that a failed save setting it would
        // be noticed.
        doc->m_bankSetup = 0;
        // The loop reuses one document, so the Load inside also shows that the error of the round
        // before has not stuck to the engine.
        EXPECT_FALSE(saveOnce(int(k)));
        EXPECT_EQ(ThreeTables(), before) << "all three as before";
        EXPECT_FALSE(boxes.Texts().empty()) << "the engine's message";
        EXPECT_EQ(doc->m_bankSetup, 0);
        // A separate session loads the tables, which it could not do if the failed save had left a
        // lock behind.
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        TrustAccountSession again(*other);
        double balance = 0;
        TrustAccountDetails details;
        ClearanceList types;
        EXPECT_TRUE(again.Load(balance, details, types)) << "the locks went with the session";
        EXPECT_EQ(types.size(), 3u);
    }
}

}  // namespace
