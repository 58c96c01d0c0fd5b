// "Journal Entries" through the test driver: the debit side on the current file, the credit
// side chosen by its reference, a journal posted with its one message and the form reloaded
// with the next number, and the same reference on both sides refused.
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/journal_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/cheques_resources.h"
#include "trust/ui/journal_entries.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui::journal;
using mfc::testing::Dialog;

// Journals from 2024/0001, which holds 1,000.00 and is the current file, to 2024/0002, which holds
// 10.00. Run opens the dialog with a script, and the tables are checked once it has closed.
class JournalEntries : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        AddSmithStreetLedger("1000");
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0002"}, {"PROPADD", "1 Hay Street, PERTH"},
                                     {"VENDOR", "Dan Vendor"}, {"PURCHASER", "Eve Purchaser"}, {"CLOSINGBAL", "10"},
                                     {"OPENINGBAL", "10"}, {"TRANSTOT", "0"}, {"SYSTEMFLAG", "T"}});
        // The trust balances must match the two ledgers together: 1000 + 10.
        SetBalances(1010);
        // This total holds the next number, not the last one used, so the form opens with JO
        // 000007.
        trust.SetTotal(kNextJournal, 7);
        LogOn("2024/0001");
    }
    void Run(const std::function<void(Dialog&, CTrustJournalEntry&)>& script) { RunDialog<CTrustJournalEntry>(script); }
};

TEST_F(JournalEntries, AJournalIsPostedAndTheFormReloaded) {
    // Gathers the message boxes so that their texts can be compared as a whole list, which also
    // rules out extra ones.
    coretest::MessageBoxRecorder boxes;
    Run([&](Dialog& d, CTrustJournalEntry&) {
        EXPECT_EQ(d.Caption(), "Journal Entries");
        EXPECT_EQ(d.Text(kDebitReference), "2024/0001");
        EXPECT_EQ(d.Text(kDebitSeller), "Ann Seller");
        EXPECT_EQ(d.Text(kNumber), "JO 000007");
        EXPECT_EQ(d.Text(kEntryBy), "TESTER");
        EXPECT_EQ(d.Text(kFunds), "1,000.00");
        d.Type(kCreditReference, "2024/0002").Focus(kDetails);
        EXPECT_EQ(d.Text(kCreditSeller), "Dan Vendor");
        // The second ledger was added with SYSTEMFLAG T, which brings up this label.
        EXPECT_TRUE(d.Visible(kCreditSystemLedger));
        d.Type(kDetails, "Transfer").Type(kAmount, "50").Focus(kDetails);
        // Leaving the amount box previews both sides: 1000 - 50 = 950 and 10 + 50 = 60.
        EXPECT_EQ(d.Text(kDebitBalance), "950.00");
        EXPECT_EQ(d.Text(kCreditBalance), "60.00");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kNumber), "JO 000008");
        // The debit side stays, now with its posted balance, while the credit side is emptied for
        // the next choice.
        EXPECT_EQ(d.Text(kDebitBalance), "950.00");
        EXPECT_EQ(d.Text(kCreditSeller), "");
    });
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kJournalCompletedMessage});
    EXPECT_EQ(trust.Rows(kLjournalTable).size(), 1u);
    EXPECT_EQ(trust.Ledger("2024/0002")["CLOSINGBAL"], "60.00");
}

TEST_F(JournalEntries, ACreditLedgerChosenAfterTheAmountShowsItsBalanceAfterTheJournal) {
    Run([&](Dialog& d, CTrustJournalEntry&) {
        // The amount comes first here, so choosing the ledger has to work out its balance, 10 +
        // 50, without the amount box being left again.
        d.Type(kAmount, "50").Focus(kDetails);
        d.Type(kCreditReference, "2024/0002").Focus(kDetails);
        EXPECT_EQ(d.Text(kCreditBalance), "60.00") << "as the Debit Balance beside it: the amount taken in";
        EXPECT_EQ(d.Text(kDebitBalance), "950.00");
    });
}

TEST_F(JournalEntries, TheSameReferenceOnBothSidesIsRefused) {
    coretest::MessageBoxRecorder boxes;
    Run([&](Dialog& d, CTrustJournalEntry&) {
        d.Type(kCreditReference, "2024/0001").Focus(kDetails);
        // The refusal comes at OK, and no journal row has been written by then.
        d.Type(kAmount, "5").Ok();
    });
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kSameReferenceMessage});
    EXPECT_TRUE(trust.Rows(kLjournalTable).empty());
}

}  // namespace
