// Ledger maintenance without windows: the proposed and checked references, adding and
// editing a ledger, and clearing and deleting one with its tests made again under the lock.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/ledger_maintenance.h"
#include "trust/report_services.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Base fixture for the tests of adding, editing and checking ledgers. Rows go straight into the
// tables through the office and are read back the same way, while the code under test works
// through the session. Members are destroyed in reverse order, so the session goes before the
// message recorder and the office it was opened on. Keep that order when adding members.
class LedgerMaintenance : public ::testing::Test {
protected:
    void SetUp() override { doc = trust.NewSession(); }
    // Adds a ledger with no money and no transactions. With deleted set, the reference is present
    // only as a row marked deleted, which the reference check must tell apart from a free one.
    void Ledger(const CString& reference, bool deleted = false) {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"CLOSINGBAL", "0"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "0"}},
                     deleted);
    }
    // Builds a form with the seller, buyer and address filled in, so each test changes only the
    // field it is about. The balance is zero, so a save that should leave the trust total alone
    // has nothing to add.
    LedgerForm Form(const CString& reference) {
        LedgerForm f;
        f.reference = reference;
        f.seller = "Ann Seller";
        f.buyer = "Bob Buyer";
        f.propertyAddress = "12 Smith Street, PERTH";
        f.lastUpdate = "14/06/2024";
        f.balance = "0.00";
        return f;
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(LedgerMaintenance, TheProposalTakesTheHighestLiveNumberOfTheYear) {
    // The proposal is one more than the highest number among live references of the current year:
    // 3 and 7 give 0008, and 2023/0099 does not count. A deleted 0005 is passed over, so 0004
    // gives 0005 again. A bare 2024 without a slash counts as the number 2024 and gives 2025,
    // while 2025/0009 belongs to another year.
    struct Case {
        std::vector<std::pair<const char*, bool>> ledgers;  // reference, deleted
        const char* proposal;
    } cases[] = {
        {{}, "2024/0001"},
        {{{"2024/0003", false}, {"2024/0007", false}, {"2023/0099", false}}, "2024/0008"},
        {{{"2024/0004", false}, {"2024/0005", true}}, "2024/0005"},
        {{{"2025/0009", false}, {"2024", false}}, "2024/2025"},
    };
    for (const Case& c : cases) {
        // Each case needs its own office, because ledgers left from an earlier case would raise
        // the next proposal.
        trusttest::TrustOffice office;
        for (const auto& [reference, deleted] : c.ledgers)
            office.AddRow(kLedgersTable, {{"REFNUM", reference}}, deleted);
        std::unique_ptr<CSettlementDoc> session = office.NewSession();
        EXPECT_EQ(ProposeLedgerReference(*session), c.proposal) << c.ledgers.size();
    }
}

TEST_F(LedgerMaintenance, TheReferenceCheckTellsTakenDeletedAndBadlyFormedReferences) {
    Ledger("2024/0004");
    Ledger("2024/0005", true);
    // An untouched mask of underscores is blank, while one underscore left among digits is a
    // format error. A short reference is accepted and right-justified to the nine characters of
    // the key: 24/6 has four, so five spaces go in front.
    struct Case {
        const char* typed;
        ReferenceCheck expected;
        const char* justified;
    } cases[] = {
        {"____/____", ReferenceCheck::Blank, "____/____"},
        {"2024/00_1", ReferenceCheck::BadFormat, "2024/00_1"},
        {"2024/0004", ReferenceCheck::Exists, "2024/0004"},
        {"2024/0005", ReferenceCheck::ExistsDeleted, "2024/0005"},
        {"2024/0006", ReferenceCheck::Free, "2024/0006"},
        {"24/6", ReferenceCheck::Free, "     24/6"},
    };
    for (const Case& c : cases) {
        CString justified;
        EXPECT_EQ(CheckLedgerReference(*doc, c.typed, justified), c.expected) << c.typed;
        // The output is checked for the refused references too: blank and badly formed text must
        // come back as it was typed.
        EXPECT_EQ(justified, c.justified) << c.typed;
    }
}

TEST_F(LedgerMaintenance, AnOpeningBalanceRaisesTheTrustBalanceInTheSameWrite) {
    // The trust total starts at 1000 and the new ledger opens with 250, so 1250 shows that the
    // opening balance was added to the total and did not replace it. The ledger itself takes 250
    // as both opening and closing balance, with a transaction count of zero, because the opening
    // balance is not a transaction.
    trust.SetTotal(kTrustBalance, 1000);
    LedgerForm form = Form("2024/0008");
    form.balance = "250.00";
    form.systemLedger = true;
    EXPECT_EQ(SaveLedger(*doc, form, true, "").outcome, LedgerSave::Saved);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kLedgerAcceptedMessage});
    auto ledger = trust.Ledger("2024/0008");
    EXPECT_EQ(ledger["CLOSINGBAL"], "250.00");
    EXPECT_EQ(ledger["OPENINGBAL"], "250.00");
    EXPECT_EQ(ledger["TRANSTOT"], "0");
    EXPECT_EQ(ledger["OPENDATE"], "20240614");
    EXPECT_EQ(ledger["LASTDATE"], "20240614");
    EXPECT_EQ(ledger["SYSTEMFLAG"], "T");
    EXPECT_EQ(ledger["VENDOR"], "Ann Seller");
    EXPECT_EQ(trust.Total(kTrustBalance), 1250);
    EXPECT_EQ(trust.TotalDate(kTrustBalance), "20240614");
}

TEST_F(LedgerMaintenance, AddingChecksTheFormTheReferenceAndTheSameNames) {
    Ledger("2024/0001");
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0002"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                 {"PROPADD", "3 Hay Street"}});
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0003"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                 {"PROPADD", "4 Hay Street"}});
    // Rows also returns rows marked deleted, so an unchanged count proves that nothing was
    // appended at all, not even a row deleted again afterwards.
    const size_t before = trust.Rows(kLedgersTable).size();

    LedgerForm form = Form("2024/0009");
    // An empty required field ends the save before any question is asked. The result names the
    // field so that the caller can put the focus there, and no message box appears.
    form.buyer = "";
    LedgerSaveResult r = SaveLedger(*doc, form, true, "");
    EXPECT_EQ(r.outcome, LedgerSave::Missing);
    EXPECT_EQ(r.missing, LedgerField::Buyer);
    EXPECT_TRUE(boxes.boxes.empty()) << "focus only";

    // The form has the seller and buyer of two ledgers but another address, so the match rests on
    // the names alone. Both ledgers are listed in one question, and answering No must leave the
    // table as it was.
    boxes.Answer(IDNO);
    EXPECT_EQ(SaveLedger(*doc, Form("2024/0009"), true, "").outcome, LedgerSave::Declined);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(kDuplicateLedgersHeading) + "2024/0002 - 3 Hay Street\n" +
                                       "2024/0003 - 4 Hay Street\n" + kAddRegardlessQuestion);
    EXPECT_EQ(trust.Rows(kLedgersTable).size(), before);

    // Emptying the recorder lets the later check for no boxes speak for the next save alone.
    boxes.Clear();
    LedgerForm taken = Form("2024/0001");
    // Another buyer keeps the same-names question out of the way, so the only thing left to stop
    // this save is the reference already in use.
    taken.buyer = "Someone Else";
    EXPECT_EQ(SaveLedger(*doc, taken, true, "").outcome, LedgerSave::ReferenceTaken);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(trust.Rows(kLedgersTable).size(), before);
}

TEST_F(LedgerMaintenance, EditingNeverChangesTheReferenceDatesOrBalances) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"CLOSINGBAL", "80.5"}, {"OPENINGBAL", "10"},
                                 {"TRANSTOT", "3"}, {"OPENDATE", "20240101"}, {"LASTDATE", "20240301"},
                                 {"VENDOR", "Old"}, {"PURCHASER", "Old"}, {"PROPADD", "Old"}});
    trust.SetTotal(kTrustBalance, 80.5);
    // The form carries a different reference, balance and date on purpose. The last argument of
    // SaveLedger picks the row to edit, so 2024/0777 must neither rename the ledger nor create a
    // second one, and 999.00 must reach neither the ledger nor the trust total.
    LedgerForm form = Form("2024/0777");
    form.balance = "999.00";
    form.lastUpdate = "01/01/2000";
    EXPECT_EQ(SaveLedger(*doc, form, false, "2024/0001").outcome, LedgerSave::Saved);
    auto ledger = trust.Ledger("2024/0001");
    EXPECT_EQ(ledger["VENDOR"], "Ann Seller");
    EXPECT_EQ(ledger["PURCHASER"], "Bob Buyer");
    EXPECT_EQ(ledger["PROPADD"], "12 Smith Street, PERTH");
    EXPECT_EQ(ledger["CLOSINGBAL"], "80.50");
    EXPECT_EQ(ledger["OPENINGBAL"], "10.00");
    EXPECT_EQ(ledger["TRANSTOT"], "3");
    EXPECT_EQ(ledger["OPENDATE"], "20240101");
    EXPECT_EQ(ledger["LASTDATE"], "20240301");
    EXPECT_EQ(trust.Rows(kLedgersTable).size(), 1u);
    EXPECT_EQ(trust.Total(kTrustBalance), 80.5);
}

TEST_F(LedgerMaintenance, ALedgerHeldByAnotherWorkstationIsNotWritten) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kLedgersTable, 0), 1);
    // A second session locks the whole ledgers table, as another workstation would. The save must
    // then give up with one message and no row written. Closing the table releases the lock before
    // the rows are read back.
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(SaveLedger(*doc, Form("2024/0009"), true, "").outcome, LedgerSave::LockRefused);
    d4close(held);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kLedgerLockedMessage});
    EXPECT_TRUE(trust.Rows(kLedgersTable).empty());
}

// The clear and delete.
class LedgerEnding : public LedgerMaintenance {
protected:
    // The base set-up runs first because the report callback installed here opens sessions on the
    // same office. The report services are shared by the whole process, so the earlier ones are
    // kept for TearDown to put back.
    void SetUp() override {
        LedgerMaintenance::SetUp();
        previous = SetTrustReportServices({[this](CSettlementDoc&, const LedgerCardRequest& r) {
            cards.push_back(r.mode);
            // The key arrives padded to nine characters. This check ties the callback to tests
            // that end SYS1; a test that prints a card for another ledger needs its own callback.
            EXPECT_EQ(r.referenceKey, "SYS1     ");
            EXPECT_NE(r.ledgers, nullptr);
            EXPECT_NE(r.transact, nullptr);
            // Printed under the lock: another workstation cannot take ledgers meanwhile.
            std::unique_ptr<CSettlementDoc> other = trust.NewSession();
            DATA4* t = nullptr;
            if (OpenTable(*other, &t, kLedgersTable, 0) == 1) {
                // One attempt makes the probe fail at once instead of waiting and retrying for a
                // lock that cannot come free while this callback runs. A nonzero result from
                // d4lockAll means the ledgers are held, which is what the test wants to see.
                other->m_engine->lockAttempts = 1;
                lockedWhilePrinting = d4lockAll(t) != 0;
                d4close(t);
            }
            return true;
        }});
    }
    // The installed callback captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { SetTrustReportServices(previous); }
    // A system ledger "SYS1" of `rows` transactions that leave it at `closing`.
    void SystemLedger(int rows, double closing, bool system = true) {
        // The transactions are zero except the last, which carries the whole closing balance, so
        // their sum agrees with the ledger. Three decimals are kept because the tests work with
        // amounts below a cent. The extra SYS2 row shows whether an ending touches a neighbouring
        // ledger.
        CString count, balance;
        count.Format("%d", rows);
        balance.Format("%.3f", closing);
        trust.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", system ? "T" : "F"}, {"CLOSINGBAL", balance},
                                     {"OPENINGBAL", "0"}, {"TRANSTOT", count}, {"LASTDATE", "20240101"}});
        for (int n = 1; n <= rows; ++n) {
            CString number, amount;
            number.Format("%d", n);
            amount.Format("%.3f", n == rows ? closing : 0.0);
            trust.AddRow(kTransactTable, {{"REFNUM", "SYS1"}, {"TRANSNUM", number}, {"NUMBER", "JO 000001"},
                                          {"AMOUNT", amount}, {"TRANSDATE", "20240102"}});
        }
        trust.AddRow(kTransactTable, {{"REFNUM", "SYS2"}, {"TRANSNUM", "1"}, {"NUMBER", "JO 000002"}});
    }
    // Counts the rows of one reference that are not marked deleted. Deleting here only marks rows,
    // so the plain number of rows would not change.
    size_t LiveTransactions(const char* reference) {
        size_t live = 0;
        for (auto& row : trust.Rows(kTransactTable))
            if (row["REFNUM"] == reference && row["*DELETED"] == "0") ++live;
        return live;
    }
    TrustReportServices previous;
    std::vector<int> cards;
    bool lockedWhilePrinting = false;
};

TEST_F(LedgerEnding, ClearingASystemLedgerDeletesItsRowsAndKeepsItsBalanceAsTheOpening) {
    // A balance of 0.004 shows as 0.00 and does not stop the clear, while the table of refusals
    // below has 0.005 stopping it. The two values hold the limit from both sides.
    SystemLedger(40, 0.004);
    const LedgerEndCheck check = CheckLedgerEnd(*doc, LedgerEnd::Clear, "SYS1     ");
    EXPECT_FALSE(check.refused) << check.message;
    EXPECT_EQ(check.view.closingBalance, "0.00");
    EXPECT_EQ(check.view.lastUpdate, "01/01/2024");
    EXPECT_EQ(RunLedgerEnd(*doc, LedgerEnd::Clear, "SYS1     "), LedgerEndOutcome::Done);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kLedgerClearedMessage});
    EXPECT_EQ(cards, std::vector<int>{kLedgerCardCleared});
    EXPECT_TRUE(lockedWhilePrinting);
    auto ledger = trust.Ledger("SYS1");
    EXPECT_EQ(ledger["*DELETED"], "0");
    EXPECT_EQ(ledger["TRANSTOT"], "0");
    // Only the first four characters are compared, so digits after the second decimal do not
    // decide the result.
    EXPECT_EQ(ledger["OPENINGBAL"].substr(0, 4), "0.00");
    EXPECT_EQ(ledger["LASTDATE"], "20240614");
    EXPECT_EQ(LiveTransactions("SYS1"), 0u);
    EXPECT_EQ(LiveTransactions("SYS2"), 1u) << "another ledger's rows stay";
}

TEST_F(LedgerEnding, DeletingMarksTheLedgerAndItsRowsDeletedEvenWithoutTheReports) {
    // With no report services installed there is no card to print, and the delete must still go
    // through. TearDown restores the services saved in SetUp, not this empty set.
    SetTrustReportServices({});
    trust.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"CLOSINGBAL", "0"}, {"TRANSTOT", "0"}});
    trust.AddRow(kTransactTable, {{"REFNUM", "SYS1"}, {"TRANSNUM", "1"}, {"NUMBER", "JO 000001"}});
    EXPECT_FALSE(CheckLedgerEnd(*doc, LedgerEnd::Delete, "SYS1     ").refused);
    EXPECT_EQ(RunLedgerEnd(*doc, LedgerEnd::Delete, "SYS1     "), LedgerEndOutcome::Done);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kLedgerDeletedMessage});
    EXPECT_EQ(trust.Ledger("SYS1")["*DELETED"], "1");
    EXPECT_EQ(LiveTransactions("SYS1"), 0u);
}

TEST_F(LedgerEnding, EachOpeningTestRefusesWithItsText) {
    CString propertyCleared, propertyDeleted;
    propertyCleared.Format(kEndPropertyFileFormat, "Cleared");
    propertyDeleted.Format(kEndPropertyFileFormat, "Deleted");
    // Each case builds the smallest office that trips one test, so the expected text shows which
    // test refused. A refusal with an empty message means the user declined the question and there
    // is nothing more to tell.
    struct Case {
        const char* name;
        LedgerEnd mode;
        std::function<void(trusttest::TrustOffice&)> setUp;
        int answer;  // to the system-ledger question, 0 when none is asked
        CString message;
    } cases[] = {
        {"no transactions", LedgerEnd::Clear, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", "0"}}); }, 0, kNoNeedToClearMessage},
        {"balance left", LedgerEnd::Clear, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", "2"}, {"CLOSINGBAL", "0.005"}}); }, 0, kLedgerActiveMessage},
        {"not a system ledger", LedgerEnd::Clear, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"TRANSTOT", "2"}}); }, 0, kNotSystemLedgerMessage},
        {"delete with transactions", LedgerEnd::Delete, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"TRANSTOT", "3"}}); }, 0, kLedgerActiveMessage},
        {"missing", LedgerEnd::Delete, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}}, true); }, 0, kNoLedgerMessage},
        {"property file", LedgerEnd::Clear, [](auto& o) { o.AddRow(kPropsTable, {{"REFNUM", "SYS1"}}); }, 0, propertyCleared},
        {"property file", LedgerEnd::Delete, [](auto& o) { o.AddRow(kPropsTable, {{"REFNUM", "SYS1"}}); }, 0, propertyDeleted},
        {"autojournal", LedgerEnd::Delete, [](auto& o) {
             // The journal option holds the reference with spaces around it and in only one of its
             // two month columns, and must still match. The question is answered Yes here, so the
             // refusal comes from the journal test and not from the answer.
             o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", "0"}});
             o.AddRow(kAutoJOptTable, {{"EVENMONTH", "OTHER"}, {"ODDMONTH", " SYS1 "}}); }, IDYES, kAutojournalLedgerMessage},
        {"system question declined", LedgerEnd::Delete, [](auto& o) { o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}}); }, IDNO, ""},
        {"iba numbers", LedgerEnd::Delete, [](auto& o) {
             // An interest bearing account with a zero amount still refuses the delete, because it
             // has transactions recorded against it.
             o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}});
             o.AddRow(kNewIntBearTable, {{"REFNUM", "SYS1"}, {"TRANSNUM", "2"}, {"AMOUNT", "0"}, {"TRANSDATE", "20240301"}}); }, 0, kLedgerIbaMessage},
        {"presented receipt", LedgerEnd::Delete, [](auto& o) {
             // The receipt is already presented, yet its row in the register is enough to refuse.
             o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}});
             o.AddRow(kUreceiptTable, {{"REFNUM", "SYS1"}, {"NUMBER", "7"}, {"PRESENTED", "T"}}); }, 0, kUnpresentedItemsMessage},
        {"unpresented cheque", LedgerEnd::Delete, [](auto& o) {
             o.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}});
             o.AddRow(kUchequeTable, {{"REFNUM", "SYS1"}, {"NUMBER", "7"}}); }, 0, kUnpresentedItemsMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trusttest::TrustOffice office;
        c.setUp(office);
        // A recorder for each case makes the box count that case's own: one when the system
        // question is expected, otherwise none.
        coretest::MessageBoxRecorder asked;
        if (c.answer) asked.Answer(c.answer);
        std::unique_ptr<CSettlementDoc> session = office.NewSession();
        const LedgerEndCheck check = CheckLedgerEnd(*session, c.mode, "SYS1     ");
        EXPECT_TRUE(check.refused);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(asked.boxes.size(), c.answer ? 1u : 0u);
        if (c.answer) EXPECT_EQ(asked.boxes[0].text, kDeleteSystemQuestion);
    }
}

TEST_F(LedgerEnding, AReceiptPostedAfterTheOpeningMakesOkRefuseAndChangeNothing) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/1"}, {"CLOSINGBAL", "0"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "0"}});
    // The ledger may be deleted when the window opens. The receipt posted next, from a separate
    // process, makes that answer out of date, so RunLedgerEnd has to test again and must not rely
    // on the earlier check.
    ASSERT_FALSE(CheckLedgerEnd(*doc, LedgerEnd::Delete, "2024/1").refused);
    const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
        coretest::MessageBoxRecorder quiet;
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        // The result becomes the exit code of the process, so zero stands for a posted receipt and
        // a failed posting stops the test before the delete is tried.
        return trusttest::PostTestReceipt(*other, {}) == trusttest::PostResult::Posted ? 0 : 1;
    });
    ASSERT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(RunLedgerEnd(*doc, LedgerEnd::Delete, "2024/1"), LedgerEndOutcome::Refused);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kLedgerActiveMessage});
    EXPECT_TRUE(cards.empty()) << "refused before the card";
    EXPECT_EQ(trust.Ledger("2024/1")["*DELETED"], "0");
    EXPECT_EQ(LiveTransactions("2024/1"), 1u);
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

TEST_F(LedgerEnding, TheLedgerHeldElsewhereIsReportedAndKept) {
    // Two transactions and a zero balance would pass the tests for a clear, so only the lock can
    // stop it. The lock is on the transactions table alone, which shows that an ending needs that
    // table as well as the ledgers before it prints or changes anything.
    SystemLedger(2, 0);
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTransactTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(RunLedgerEnd(*doc, LedgerEnd::Clear, "SYS1     "), LedgerEndOutcome::LockRefused);
    d4close(held);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kEndLockedMessage});
    EXPECT_EQ(LiveTransactions("SYS1"), 2u);
    EXPECT_TRUE(cards.empty());
}

}  // namespace
