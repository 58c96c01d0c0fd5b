// The interest-bearing accounts without windows: the account line, the padded queries that
// keep account "123" from finding "1234", the editor's write, the opening with its initial
// deposit and its override (all or nothing, also when killed at each write), the trial
// balance's rows, and the start-up's conversion from intbear feeding them.
#include "core/record_fields.h"
#include "core/schema.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/migrations.h"
#include "shell/startup/new_office.h"
#include "shell/startup/tests/startup_support.h"
#include "trust/iba_accounts.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

using namespace trust;

// These tests drive the account functions against a temporary trust office and read the tables
// back as text. Each test gets two ledgers and one session from the fixture. Rows come either
// straight from the builder methods, which must then be given figures that agree, or from the
// functions under test. A test compares the rows of newIntBear and ibatrans, the total in record
// 17 and the recorded message boxes, and often ends by asking for consistency problems. The kill
// test runs the opening in a child process, so that the parent can examine the files left behind.
class IbaAccounts : public ::testing::Test {
protected:
    void SetUp() override {
        trust.AddLedger("2024/001A");
        trust.AddLedger("2024/002A");
        doc = trust.NewSession();
    }
    // An account row through the builder; record 17 follows its amount.
    void AddAccount(const CString& ref, const CString& number, double amount = 0, long transNum = 0,
                    bool deleted = false) {
        // The builder takes field values as text, so the amount is formatted with the two decimals
        // that the tests read back: 300 is stored as "300.00".
        CString a, n;
        a.Format("%.2f", amount);
        n.Format("%ld", transNum);
        trust.AddRow(kNewIntBearTable, {{"REFNUM", ReferenceKey(ref)}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                        {"BANKACCOUN", number}, {"AMOUNT", a}, {"TRANSNUM", n},
                                        {"BEHALF_OF", "Ann Seller"}},
                     deleted);
        // Record 17 covers live accounts, so a deleted row leaves it alone. Adding 300 and then
        // 100 raises it from 0 to 400, which keeps the consistency check satisfied.
        if (!deleted) trust.SetTotal(kInterestBearing, trust.Total(kInterestBearing) + amount);
    }
    // Writes one ibatrans row with exactly the balance it is given and touches neither the account
    // nor record 17. The caller must pass rows whose amounts and balances fit the account added
    // beside them.
    void AddMove(const CString& ref, const CString& number, long transNum, double amount, double balance,
                 const CString& recNum = "", const CString& behalfOf = "") {
        CString t, a, b;
        t.Format("%ld", transNum);
        a.Format("%.2f", amount);
        b.Format("%.2f", balance);
        std::vector<std::pair<const char*, CString>> values = {
            {"REFNUM", ReferenceKey(ref)}, {"TRANSNUM", t},          {"TRANSDATE", "20240614"}, {"TRANSNAME", "MARY"},
            {"NUMBER", number},            {"NAME", "Payer " + t},   {"DETAILS", "Cheque"},     {"AMOUNT", a},
            {"BALANCE", b},                {"BEHALF_OF", behalfOf}};
        // Without a receipt number the field is left out of the row, as for entries that are not
        // receipts.
        if (!recNum.IsEmpty()) values.push_back({"REC_NUM", recNum});
        trust.AddRow(kIbatransTable, values);
    }
    // The amount is the whole opening deposit, also for an override. After an opening of 5000,
    // Opening(6000, true) asks for a deposit of 6000, and the posting works out the 1000 of
    // difference itself.
    IbaOpening Opening(double amount, bool override = false) {
        IbaOpening o;
        o.reference = "2024/001A";
        o.dbfDate = "20240301";
        o.bank = "CBA";
        o.branch = "Subiaco";
        o.number = "555001";
        o.user = "TESTER";
        o.amount = amount;
        o.overrideFirst = override;
        return o;
    }
    std::vector<std::string> Problems() { return trusttest::ConsistencyProblems(*doc); }

    // Members are destroyed in reverse order, so the session declared last goes before the office
    // whose files it uses. Keep the office above it.
    trusttest::TrustOffice trust;
    // Texts add up over a test, so a test that expects one particular message after earlier steps
    // must clear the recorder first.
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST(IbaAccountLine, ShowsAndGivesBackTheNumber) {
    // The padding of the stored fields is trimmed from all three parts before they are joined.
    EXPECT_EQ(IbaAccountLine("WBC  ", "Perth ", "1234 "), "Bank: WBC, Branch: Perth, AccNum: 1234");
    EXPECT_EQ(IbaAccountNumberOf("Bank: WBC, Branch: Perth, AccNum: 1234"), "1234");
    // The number is whatever follows the first marker, so a bank name that itself holds "AccNum: "
    // wins over the real one.
    EXPECT_EQ(IbaAccountNumberOf("Bank: AccNum: X, Branch: B, AccNum: 9"), "X, Branch: B, AccNum: 9") << "the first";
    EXPECT_EQ(IbaAccountNumberOf("no marker"), "");
    // The stored number fills the 15 characters of its field. A typed number of 16 digits is cut
    // to the same 15 before comparing and so counts as in use, while one of 14 digits is a
    // different number.
    IbaAccount stored;
    stored.number = "123456789012345";
    EXPECT_TRUE(IbaNumberInUse({stored}, "1234567890123456 ")) << "as it is stored";
    EXPECT_FALSE(IbaNumberInUse({stored}, "12345678901234"));
    // The reference is padded to 9 characters and the number to 15, so the comparison covers the
    // whole field. "123" followed by 12 spaces cannot match "1234".
    EXPECT_EQ(IbaAccountQuery("2024/1", "123"),
              "REFNUM = \"2024/1   \" .AND. BANKACCOUN = \"123            \" .AND. .NOT. DELETED()");
    // A number holding a double quote is put between single quotes, since the quote would
    // otherwise end the string inside the expression.
    EXPECT_EQ(IbaTransactionQuery("2024/1", "1\"23"),
              "REFNUM = \"2024/1   \" .AND. NUMBER = '1\"23           ' .AND. .NOT. DELETED()");
}

TEST_F(IbaAccounts, NumbersThatBeginAlikeKeepTheirOwnAccountsAndRows) {
    AddAccount("2024/001A", "1234", 300, 1);
    AddAccount("2024/001A", "123", 100, 1);
    // The deleted "12" is a prefix of both live numbers, so a lookup by prefix or one that ignores
    // the deletion mark would find something where nothing is expected.
    AddAccount("2024/001A", "12", 0, 0, true);
    AddMove("2024/001A", "1234", 1, 300, 300);
    AddMove("2024/001A", "123", 1, 100, 100);
    {
        // The braces end the run, and with it its hold on the tables, before the same tables are
        // opened again below.
        IbaPostingRun run(*doc);
        ASSERT_TRUE(run.Start(kIbaFilesLockedMessage));
        ASSERT_TRUE(run.FindAccount("2024/001A", "123"));
        EXPECT_EQ(FieldTextTrimmed(run.Accounts(), "BANKACCOUN"), "123");
        // A lookup that finds nothing marks the whole run as failed, and Finish then returns
        // false. A caller therefore cannot commit after a missing account, even if it overlooks
        // the result of FindAccount.
        EXPECT_FALSE(run.FindAccount("2024/001A", "12")) << "deleted";
        EXPECT_TRUE(run.Failed());
        EXPECT_FALSE(run.Finish(""));
    }
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kIbatransTable, 0), 1);
    for (const char* number : {"123", "1234"}) {
        auto rows = IbaTransactionsOf(t, "2024/001A", number);
        ASSERT_EQ(rows.size(), 1u) << number;
        EXPECT_EQ(rows[0].number, number);
    }
    // An empty number gives no rows rather than every row of the ledger.
    EXPECT_TRUE(IbaTransactionsOf(t, "2024/001A", "").empty());
    d4close(t);

    std::vector<CString> firstColumn;
    // Joins the first cell with the balance cell, so one string identifies a movement: transaction
    // 1 with balance 300 becomes "01|300.00". Label rows have no balance and end in the bar.
    for (const IbaReportRow& row : IbaTrialBalanceRows(*doc)) firstColumn.push_back(row.cells[0] + "|" + row.cells[8]);
    // Two accounts of one ledger, each with its one row and balance.
    EXPECT_EQ(std::count(firstColumn.begin(), firstColumn.end(), CString("01|300.00")), 1);
    EXPECT_EQ(std::count(firstColumn.begin(), firstColumn.end(), CString("01|100.00")), 1);
    // Each live account starts with its own reference label, so two of them show that the deleted
    // account is not reported.
    EXPECT_EQ(std::count(firstColumn.begin(), firstColumn.end(), CString("Reference #|")), 2);
}

TEST_F(IbaAccounts, TheEditorCreatesAnEmptyAccountAndEditsOnlyItsDetails) {
    IbaAccountDetails d{"WESTPAC", "Perth", "777", "Ann Seller", "5", "12", "Smith", "Street", "PERTH", "WA", "6000"};
    // Record -1 asks for a new account. A positive record number, as in the second call, edits
    // that record.
    ASSERT_EQ(WriteIbaAccount(*doc, -1, "2024/001A", "20240301", d), IbaWriteResult::Written);
    auto rows = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["REFNUM"], "2024/001A");
    EXPECT_EQ(rows[0]["BANKCODE"], "WESTP") << "cut to its five characters";
    // The editor moves no money: amount and transaction number start at zero, no ibatrans row is
    // written and record 17 stays as it was.
    EXPECT_EQ(rows[0]["AMOUNT"], "0.00");
    EXPECT_EQ(rows[0]["TRANSNUM"], "0");
    EXPECT_EQ(rows[0]["OPENDATE"], "20240301");
    // The change stamp comes from the session's clock and user, not from the opening date passed
    // in, which is 20240301 here.
    EXPECT_EQ(rows[0]["TRANSDATE"], "20240614");
    EXPECT_EQ(rows[0]["TRANSTIME"], "09:30:00");
    EXPECT_EQ(rows[0]["TRANSNAME"], "TESTER");
    EXPECT_EQ(rows[0]["STRETNAME"], "Smith");
    EXPECT_TRUE(trust.Rows(kIbatransTable).empty());
    EXPECT_EQ(trust.Total(kInterestBearing), 0);

    IbaAccountDetails changed{"CBA", "Subiaco", "888", "Bob", "", "1", "Hay", "St", "SUBIACO", "WA", "6008"};
    // The reference and opening date are deliberately wrong for this edit. An existing account
    // keeps the ones it was created with, so its ibatrans rows still belong to it.
    ASSERT_EQ(WriteIbaAccount(*doc, 1, "IGNORED", "20990101", changed), IbaWriteResult::Written);
    rows = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["REFNUM"], "2024/001A");
    EXPECT_EQ(rows[0]["OPENDATE"], "20240301");
    EXPECT_EQ(rows[0]["BANKACCOUN"], "888");
    // An emptied detail overwrites the old "5", so an edit writes blank values too.
    EXPECT_EQ(rows[0]["UNIT_NUM"], "");
    EXPECT_EQ(rows[0]["POSTCODE"], "6008");
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(IbaAccounts, TheEditorsLockRefusedWritesNothing) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kNewIntBearTable, 0), 1);
    // d4lockAll returns 0 on success. The lock belongs to another session, so the editor's own
    // attempt is refused.
    ASSERT_EQ(d4lockAll(held), 0);
    IbaAccountDetails d;
    d.bank = "WBC", d.branch = "Perth", d.number = "1";
    EXPECT_EQ(WriteIbaAccount(*doc, -1, "2024/001A", "20240301", d), IbaWriteResult::LockRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaCreateLockMessage});
    // Closing the table releases the lock before the rows are read back.
    d4close(held);
    EXPECT_TRUE(trust.Rows(kNewIntBearTable).empty());
}

TEST_F(IbaAccounts, AnOpeningWritesTheAccountItsDepositAndTheTotalAndAnOverrideMovesByTheDifference) {
    ASSERT_EQ(PostIbaOpening(*doc, Opening(5000)), IbaWriteResult::Written);
    auto accounts = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["AMOUNT"], "5000.00");
    EXPECT_EQ(accounts[0]["TRANSNUM"], "1");
    EXPECT_EQ(accounts[0]["OPENDATE"], "20240301");
    // An opening is stamped with midnight, unlike the editor, which writes the time of the clock.
    EXPECT_EQ(accounts[0]["TRANSTIME"], "00:00:00");
    auto moves = trust.Rows(kIbatransTable);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["NAME"], "Initial Deposit");
    EXPECT_EQ(moves[0]["DETAILS"], "Initial Deposit");
    EXPECT_EQ(moves[0]["TRANSNUM"], "1");
    EXPECT_EQ(moves[0]["BALANCE"], "5000.00");
    EXPECT_EQ(moves[0]["NUMBER"], "555001");
    // An initial deposit is not a receipt and takes no receipt number.
    EXPECT_EQ(moves[0]["REC_NUM"], "");
    EXPECT_EQ(trust.Total(kInterestBearing), 5000);
    // Record 17 is dated with the opening's own date, not with today's.
    EXPECT_EQ(trust.TotalDate(kInterestBearing), "20240301");
    EXPECT_TRUE(Problems().empty());

    // The override replaces the deposit by posting the difference: 6000 less the 5000 held gives a
    // second row of 1000.00 with balance 6000.00, and record 17 rises by the same 1000.
    ASSERT_EQ(PostIbaOpening(*doc, Opening(6000, true)), IbaWriteResult::Written);
    accounts = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["AMOUNT"], "6000.00");
    EXPECT_EQ(accounts[0]["TRANSNUM"], "2");
    moves = trust.Rows(kIbatransTable);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]["TRANSNUM"], "2");
    EXPECT_EQ(moves[1]["AMOUNT"], "1000.00");
    EXPECT_EQ(moves[1]["BALANCE"], "6000.00");
    EXPECT_EQ(trust.Total(kInterestBearing), 6000);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(Problems().empty());

    // An override of a ledger whose account has gone writes nothing.
    boxes.Clear();
    // The ledger 2024/002A exists from SetUp but has no account, so the override has nothing to
    // move. The two rows and the total of 6000 from before must remain.
    IbaOpening gone = Opening(10, true);
    gone.reference = "2024/002A";
    EXPECT_EQ(PostIbaOpening(*doc, gone), IbaWriteResult::Failed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaWriteErrorMessage});
    EXPECT_EQ(trust.Rows(kIbatransTable).size(), 2u);
    EXPECT_EQ(trust.Total(kInterestBearing), 6000);
}

TEST_F(IbaAccounts, AnOpeningRefusedItsLocksWritesNothing) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kIbatransTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    // The files are captured while the other session already holds its lock, so a difference
    // afterwards can come from the refused opening alone.
    const auto before = trust.TrustFiles();
    EXPECT_EQ(PostIbaOpening(*doc, Opening(5000)), IbaWriteResult::LockRefused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kIbaOpeningLockMessage});
    EXPECT_EQ(trust.TrustFiles(), before);
    d4close(held);
}

// Set in the parent before the child starts, which then counts down its own copy. Other steps do
// not count, and the kill comes at the chosen occurrence: with 3, the third matching step.
int g_writesLeft = 0;
const char* g_killStep = "";
void CountDown(const char* step) {
    if (std::strcmp(step, g_killStep) == 0 && --g_writesLeft == 0) raise(SIGKILL);
}
// Raised in the child, which hands it back through its exit code. The parent's own copy stays 0,
// so each new child starts counting from 0.
int g_writesSeen = 0;
void Count(const char* step) {
    if (std::strcmp(step, "data.write") == 0) ++g_writesSeen;
}

TEST_F(IbaAccounts, AnOpeningKilledAtEachWriteLeavesAllOrNothing) {
    for (bool override : {false, true}) {
        SCOPED_TRACE(override ? "override" : "new account");
        if (override) {
            // The override needs an account to move. With 250 held, an override to 5000 posts a
            // difference of 4750.
            AddAccount("2024/001A", "555001", 250, 1);
            AddMove("2024/001A", "555001", 1, 250, 250);
        }
        auto post = [&](xbase::CrashHook hook) {
            return trusttest::RunInProcesses(1, [&](int) {
                coretest::MessageBoxRecorder quiet;
                // The hook is set before the session opens and cleared before it closes, so writes
                // made while opening count as kill points too, and those of closing do not.
                xbase::setCrashHook(hook);
                std::unique_ptr<CSettlementDoc> child = trust.NewSession();
                const IbaWriteResult r = PostIbaOpening(*child, Opening(5000, override));
                xbase::setCrashHook(nullptr);
                // The result must fit in an exit code: writes are capped at 200, and 250 stands
                // for an opening not written. Under CountDown no writes are counted, so a child
                // that survives returns 0 or 250 and cannot be mistaken for the 137 of a killed
                // one.
                return r == IbaWriteResult::Written ? std::min(g_writesSeen, 200) : 250;
            })[0];
        };
        const auto before = trust.TrustFiles();
        // The first run is not killed. It tells how many writes there are to stop at and leaves
        // the finished files for comparison.
        const int writes = post(&Count);
        ASSERT_GT(writes, 2);
        ASSERT_LT(writes, 200);
        const auto after = trust.TrustFiles();
        std::vector<std::pair<const char*, int>> kills;
        for (int k = 1; k <= writes; ++k) kills.push_back({"data.write", k});
        kills.push_back({"commit.synced", 1});
        // Keeps the tables alone, as index and other files may differ after a kill. Names shorter
        // than four characters are dropped first, because the subtraction would wrap and substr
        // would throw.
        auto tablesOf = [](std::map<std::string, std::string> files) {
            std::erase_if(files, [](const auto& f) { return f.first.size() < 4 || f.first.substr(f.first.size() - 4) != ".dbf"; });
            return files;
        };
        for (const auto& [step, at] : kills) {
            SCOPED_TRACE(std::string(step) + " " + std::to_string(at));
            // The previous kill may have left either state, so each one starts again from the same
            // files.
            trust.RestoreTrustFiles(before);
            g_killStep = step;
            g_writesLeft = at;
            ASSERT_EQ(post(&CountDown), 128 + SIGKILL);
            // The tables are compared after a fresh session has opened and checked them, so what
            // counts is the state the next user meets.
            std::unique_ptr<CSettlementDoc> check = trust.NewSession();
            EXPECT_TRUE(trusttest::ConsistencyProblems(*check).empty());
            const auto now = tablesOf(trust.TrustFiles());
            EXPECT_TRUE(now == tablesOf(before) || now == tablesOf(after)) << "neither as before nor the whole opening";
        }
        trust.RestoreTrustFiles(before);
    }
}

TEST_F(IbaAccounts, TheTrialBalanceShowsEachAccountsParticularsAndRows) {
    doc->SetFirmCode("ABC");
    // The firm code matches V_SETTCOMP but not P_SETTCOMP, so one of the two party labels of this
    // ledger, row 16, carries the mark and row 17 stays blank.
    trust.AddRow(kPropsTable, {{"REFNUM", "2024/002A"}, {"V_SETTCOMP", "ABC"}, {"P_SETTCOMP", "XYZ"}});
    AddAccount("2024/001A", "11", 287.5, 4);
    // The movements are added in the order 4, 1, 3, 2, so the report must sort by transaction
    // number. Their amounts, 100, 200, 0 and -12.50, sum to the account's 287.50.
    AddMove("2024/001A", "11", 4, -12.5, 287.5);
    AddMove("2024/001A", "11", 1, 100, 100);
    AddMove("2024/001A", "11", 3, 0, 300, "17", "Bob Buyer");
    AddMove("2024/001A", "11", 2, 200, 300);
    AddAccount("2024/002A", "22");
    AddAccount("2024/002A", "33", 0, 0, true);
    const std::vector<IbaReportRow> rows = IbaTrialBalanceRows(*doc);
    // 2024/001A: 7 labels, empty, heading, 4 moves, empty; 2024/002A: 7, empty, heading, 1, empty.
    ASSERT_EQ(rows.size(), 14u + 11u);
    EXPECT_EQ(rows[0].cells[1], "2024/001A");
    EXPECT_EQ(rows[2].cells[1], "") << "no props row: no acting-for mark";
    EXPECT_EQ(rows[4].cells[1], "Ann Seller");
    EXPECT_EQ(rows[5].cells[1], "  ,   ") << "the address without a unit";
    EXPECT_EQ(rows[6].cells[1], " Bank: WBC Branch: Perth Account: 11");
    EXPECT_EQ(rows[8].cells[6], "Debit $");
    EXPECT_TRUE(rows[8].right[8]);
    const char* first[] = {"01", "02", "03 Rec #:17", "04"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[9 + i].cells[0], first[i]);
    EXPECT_EQ(rows[11].cells[2], "Bob Buyer");
    EXPECT_EQ(rows[9].cells[2], "Payer 1") << "the name when there is no behalf-of";
    EXPECT_EQ(rows[11].cells[7], "0.00") << "0.00 is a credit";
    EXPECT_EQ(rows[11].cells[6], "");
    // A negative amount goes to the debit column without its sign, and the credit cell stays
    // empty.
    EXPECT_EQ(rows[12].cells[6], "12.50");
    EXPECT_EQ(rows[12].cells[7], "");
    EXPECT_EQ(rows[12].cells[8], "287.50");
    EXPECT_EQ(rows[9].cells[3], "14/06/2024");
    EXPECT_EQ(rows[14].cells[1], "2024/002A");
    EXPECT_EQ(rows[16].cells[1], " (Acting For)");
    EXPECT_EQ(rows[17].cells[1], "");
    // The second account starts at row 14 and its first movement line is nine further down, at 23.
    // An account without movements gets this one line instead.
    EXPECT_EQ(rows[23].cells[1], "No Transactions");
    EXPECT_TRUE(Problems().empty());
}

TEST_F(IbaAccounts, TheTrialBalanceMarksSystemLedgersAndHasNoRowsWithoutAccounts) {
    EXPECT_TRUE(IbaTrialBalanceRows(*doc).empty());
    trust.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}, {"PROPADD", "Fees"}});
    AddAccount("SYS1", "9", 0, 0);
    const auto rows = IbaTrialBalanceRows(*doc);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].cells[1], "SYS1 (System Ledger)");
    EXPECT_EQ(rows[1].cells[1], "Fees");
    EXPECT_EQ(IbaTrialBalanceTitle(*doc), " - Trust Account IBA Trial Balance as at 14/06/2024 09:30:00");
}

// The start-up converts intbear into newIntBear and the field check adds UCATEGORY; the
// converted accounts are then found, reported and overridden like any other.
TEST_F(IbaAccounts, AccountsConvertedFromIntbearServeTheIbaFunctions) {
    const CString data = trust.office.dataDir;
    // Removing the new table leaves the conversion to create it. A name that does not exist makes
    // remove return false without an error, so a misspelling here would go unnoticed.
    for (const char* name : {"newIntBear.dbf", "newintbear.mdx"})
        std::filesystem::remove(trust.office.Native(data + "\\trustadb\\" + name));
    ASSERT_TRUE(trust.office.MakeCatalogTable(41, {{"REFNUM", 'C', 9}, {"OPENDATE", 'D', 8}, {"BANKCODE", 'C', 5},
                                                   {"BANKBRANCH", 'C', 15}, {"BANKACCOUN", 'C', 15},
                                                   {"TRANSDATE", 'D', 8}, {"TRANSTIME", 'C', 8},
                                                   {"AMOUNT", 'N', 11, 2}, {"TRANSNUM", 'N', 4}}));
    ASSERT_TRUE(trust.office.AppendRow(data + "\\" + TableCatalog[41],
                                       {{"REFNUM", "2024/001A"}, {"OPENDATE", "20230105"}, {"BANKCODE", "NAB"},
                                        {"BANKBRANCH", "Perth"}, {"BANKACCOUN", "4455"}, {"AMOUNT", "750.00"},
                                        {"TRANSNUM", "0"}}));
    // The row was appended directly, without AddAccount, so record 17 has to be set to its 750 by
    // hand.
    trust.SetTotal(kInterestBearing, 750);
    {
        std::unique_ptr<CSettlementDoc> start = trust.NewSession();
        startuptest::RecordingHost host(*start);
        shell::MigrateUpgradeData(host, trust.office.clock.nowMicros() / 1000000, 79, false, true);
        for (const SchemaStep& step : DatabaseSchema)
            if (step.table == kNewIntBearTable) {
                // EnsureTableFields gets a pointer and no count, so the copy also takes the entry
                // after the last counted field.
                std::vector<SchemaField> fields(step.fields, step.fields + step.fieldCount + 1);
                EXPECT_EQ(EnsureTableFields(*start, step.table, fields.data(), step.shownName, step.folder, nullptr), 1);
            }
        EXPECT_TRUE(shell::IndexNewOffice(*start));
    }
    auto rows = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["BANKACCOUN"], "4455");
    EXPECT_EQ(rows[0]["AMOUNT"], "750.00");
    EXPECT_TRUE(rows[0].count("UCATEGORY"));
    // The converted account holds 750 with no movements behind it. Overriding to 1000 posts the
    // difference of 250.00 as transaction 1, which the report then shows as its first credit.
    ASSERT_EQ(PostIbaOpening(*doc, Opening(1000, true)), IbaWriteResult::Written);
    rows = trust.Rows(kNewIntBearTable);
    EXPECT_EQ(rows[0]["AMOUNT"], "1000.00");
    EXPECT_EQ(rows[0]["TRANSNUM"], "1");
    EXPECT_EQ(trust.Total(kInterestBearing), 1000);
    const auto report = IbaTrialBalanceRows(*doc);
    ASSERT_GT(report.size(), 9u);
    EXPECT_EQ(report[9].cells[0], "01");
    EXPECT_EQ(report[9].cells[7], "250.00");
    EXPECT_TRUE(Problems().empty());
}

}  // namespace
