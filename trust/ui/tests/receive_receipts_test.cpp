// "Receive Receipts" through the test driver: the form on the current file's ledger, the
// receipt types, the leave-box rules, the checks and their texts, the posting with the next
// number shown, the reference box, and the trust lock.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "trust/posting_run.h"
#include "trust/receipt_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/install.h"
#include "trust/ui/receipt_resources.h"
#include "trust/ui/receive_receipts.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <Qt>

namespace {

using namespace trust;
using namespace trust::ui::receipts;
using mfc::testing::Dialog;

// Each test drives the modal receipt form through a script and then reads the office's tables, so
// checks inside the script are about the form and checks after Run are about what was stored.
// SetUp writes the ledgers, balances and next number before LogOn opens the session, and Run needs
// that session to build the dialog on. The expected message boxes are named before the form runs.
// The amounts in the tests start from a ledger balance of 250 and a next receipt number of 1000.
class ReceiveReceipts : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        AddSmithStreetLedger("250", "Bob & Cath Buyer");
        // The second ledger is where the reference box test moves to. Its SYSTEMFLAG of T is what
        // makes the system ledger mark visible there, and its balance of zero keeps the ledgers'
        // sum at 250.
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0002"}, {"PROPADD", "1 Hay Street, PERTH"},
                                     {"VENDOR", "Dan Vendor"}, {"PURCHASER", "Eve Purchaser"}, {"SYSTEMFLAG", "T"},
                                     {"CLOSINGBAL", "0"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "0"}});
        // CONVEY is expected again in the unpresented receipt's row, and BUSSNAME shows on the
        // form only when the user configuration asks for it.
        trust.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}, {"BUSSNAME", "Smith Street Cafe"}});
        // The trust totals must agree with the ledgers' closing balances, 250 + 0, or the
        // consistency check after the first posting would find a difference that the posting did
        // not make.
        SetBalances(250);
        trust.SetTotal(kNextReceipt, 1000);
        LogOn("2024/0001");
    }
    // The script starts after the dialog's posted messages have run, and a dialog it leaves open
    // is cancelled, so a test need not close the form itself.
    void Run(const std::function<void(Dialog&, CTrustReceiveReceipts&)>& script) {
        RunDialog<CTrustReceiveReceipts>(script);
    }
};

TEST_F(ReceiveReceipts, ACashReceiptIsPostedAndTheFormShowsTheNextNumber) {
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        EXPECT_EQ(d.Caption(), "Receive Receipts");
        EXPECT_EQ(d.Text(kReference), "2024/0001");
        EXPECT_FALSE(d.Visible(kSystemLedger));
        EXPECT_EQ(d.Text(kReceiver), "TESTER");
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(kFromAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(kBusinessName), "") << "only with the configuration's business names";
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(kBuyer), "Bob & Cath Buyer");
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001000");
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        EXPECT_EQ(d.ItemCount(kReceiptType), 3);
        // The form opens on entry 1 with three days to clear. The cheque test counts on this
        // default, as it posts without choosing a type.
        EXPECT_EQ(d.CurSel(kReceiptType), 1);
        EXPECT_EQ(d.Text(kClearDays), "Number of Days to Clear :3");

        // Entry 0 is cash: the clearance drops from 3 days to 0, and the rows below carry TYPE 0
        // and MODEFLAG Y.
        d.Select(kReceiptType, 0);
        EXPECT_EQ(d.Text(kClearDays), "Number of Days to Clear :0");
        d.Type(kReceivedFrom, "john o'brien").Type(kDetails, "deposit on contract").Type(kAmount, "1500");
        // Moving the focus makes the amount box, the last one typed in, run its leave rule. Only
        // then does the balance show 250 + 1500 = 1,750.00, before anything is posted.
        d.Focus(kFromAddress);
        EXPECT_EQ(d.Text(kReceivedFrom), "John O'Brien");
        EXPECT_EQ(d.Text(kDetails), "Deposit On Contract");
        EXPECT_EQ(d.Text(kBalance), "1,750.00");
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "open for the next receipt";
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001001");
        // The balance is the same figure as before OK, but now it is the ledger's own stored
        // balance with no amount entered on top. A form that added the amount twice would show
        // 3,250.00.
        EXPECT_EQ(d.Text(kBalance), "1,750.00");
        EXPECT_EQ(d.Text(kReceivedFrom), "");
        // The type returns to the default, so the next receipt does not inherit cash from the last
        // one.
        EXPECT_EQ(d.CurSel(kReceiptType), 1);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    auto lreceipt = trust.Rows(kLreceiptTable);
    ASSERT_EQ(lreceipt.size(), 1u);
    // The receipt row keeps the bare number, 1000, while the transaction row further down keeps
    // the form's text with its prefix and six digits, RE 001000.
    EXPECT_EQ(lreceipt[0]["NUMBER"], "1000");
    EXPECT_EQ(lreceipt[0]["NAME"], "John O'Brien");
    EXPECT_EQ(lreceipt[0]["MODEFLAG"], "Y");
    EXPECT_EQ(lreceipt[0]["FIRSTFLAG"], "T");
    EXPECT_EQ(lreceipt[0]["PRINTFLAG"], "F");
    EXPECT_EQ(lreceipt[0]["RESETFLAG"], "F");
    EXPECT_EQ(lreceipt[0]["ADDRESS"], "12 Smith Street, PERTH");
    auto ureceipt = trust.Rows(kUreceiptTable);
    ASSERT_EQ(ureceipt.size(), 1u);
    EXPECT_EQ(ureceipt[0]["TYPE"], "0");
    EXPECT_EQ(ureceipt[0]["CONVEY"], "MARY");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 1u);
    EXPECT_EQ(transact[0]["NUMBER"], "RE 001000");
    EXPECT_EQ(transact[0]["BALANCE"], "1750.00");
    EXPECT_EQ(transact[0]["DETAILS"], "Deposit On Contract");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "1750.00");
    EXPECT_EQ(trust.Total(kNextReceipt), 1001);
    // Beyond the rows checked one by one, the whole set of tables must still agree after the
    // posting.
    EXPECT_TRUE(trusttest::ConsistencyProblems(*doc).empty());
}

// The form by keyboard and mouse, with real input: Tab walks the boxes a user fills in, in
// their order; a click into the amount box that shows 0.00 selects it, so 150 typed is
// 150.00 in the box and in the receipt (never 1,500.00); Enter posts; Escape closes.
TEST_F(ReceiveReceipts, ByKeyboardTabOrderAndAClickIntoTheZeroAmountTakesWhatIsTyped) {
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        // The walk starts in the reference box and its last stop is that box again, so the
        // thirteen stops form a closed ring. Leaving the box unchanged must raise no message,
        // which the empty list of message boxes confirms at the end.
        d.Focus(kReference);
        // The cheque boxes are among the stops while the default type 1 is selected; cash is
        // chosen after the walk.
        const int order[] = {kDate, kReceivedFrom, kFromAddress, kDetails, kAmount, kReceiptType, kChequeNumber,
                             kBankCode, kBankBranch, kDrawerName, IDOK, IDCANCEL, kReference};
        for (int next : order) {
            d.PressKey(Qt::Key_Tab);
            EXPECT_EQ(d.FocusedId(), next);
        }
        d.Select(kReceiptType, 0);
        d.MouseClick(kReceivedFrom).PressKeys("john o'brien");
        // Two Tabs lead from the payer past the address to the details, as in the order above. The
        // first of them also leaves the payer box, which capitalises the name.
        d.PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab).PressKeys("deposit on contract");
        EXPECT_EQ(d.Text(kAmount), "0.00");
        d.MouseClick(kAmount).PressKeys("150");
        EXPECT_EQ(d.Text(kAmount), "150");
        d.PressKey(Qt::Key_Return);
        EXPECT_TRUE(d.IsOpen()) << "open for the next receipt";
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001001");
        // 250 + 150 = 400.00; had the typed digits joined the old 0.00, this figure would be wrong
        // as well.
        EXPECT_EQ(d.Text(kBalance), "400.00");
        d.PressKey(Qt::Key_Escape);
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    auto lreceipt = trust.Rows(kLreceiptTable);
    ASSERT_EQ(lreceipt.size(), 1u);
    EXPECT_EQ(lreceipt[0]["AMOUNT"], "150.00");
    EXPECT_EQ(lreceipt[0]["NAME"], "John O'Brien");
    auto transact = trust.Rows(kTransactTable);
    ASSERT_EQ(transact.size(), 1u);
    EXPECT_EQ(transact[0]["DETAILS"], "Deposit On Contract");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "400.00");
}

TEST_F(ReceiveReceipts, AChequeStoresItsDetailsAndFixesTodaysDate) {
    Run([&](Dialog& d, CTrustReceiveReceipts& self) {
        // Both signs of a fixed date are checked, the read-only style and the hidden drop button,
        // because the form has to switch the two together when the type changes.
        EXPECT_TRUE(self.m_date.GetStyle() & ES_READONLY) << "a banked type takes today";
        EXPECT_FALSE(self.m_date.GetDropButton()->IsWindowVisible());
        // A single p stands for the ledger's purchaser. It is expanded when the box is left, and
        // the full name is copied to the drawer box too.
        d.Type(kReceivedFrom, "p").Focus(kDetails);
        EXPECT_EQ(d.Text(kReceivedFrom), "Bob & Cath Buyer");
        EXPECT_EQ(d.Text(kDrawerName), "Bob & Cath Buyer");
        // A single v stands for the vendor. Changing the drawer after the payer makes the two
        // differ, so the row checks below can tell NAME from DRAWER.
        d.Type(kDrawerName, "v").Focus(kDetails);
        EXPECT_EQ(d.Text(kDrawerName), "Ann Seller");
        // The cheque number is text: 004512 must reach the table with its leading zeros. The bank
        // code is stored in capitals, the branch with a capital on each word.
        d.Type(kChequeNumber, "004512").Type(kBankCode, "cba").Type(kBankBranch, "west perth").Type(kAmount, "80");
        d.Focus(kDetails);
        EXPECT_EQ(d.Text(kBankBranch), "West Perth");
        d.Ok();
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001001");

        // A type that is not banked empties the cheque boxes and frees the date.
        d.Type(kChequeNumber, "1");
        // Posting put the form back on type 1, whose cheque boxes accept typing, so there is a 1
        // in the number box for this choice to clear.
        d.Select(kReceiptType, 2);
        EXPECT_EQ(d.Text(kChequeNumber), "");
        EXPECT_FALSE(self.m_date.GetStyle() & ES_READONLY);
        EXPECT_TRUE(self.GetDlgItem(kChequeNumber)->GetStyle() & ES_READONLY);
        EXPECT_TRUE(self.m_date.GetDropButton()->IsWindowVisible());
    });
    auto lreceipt = trust.Rows(kLreceiptTable);
    ASSERT_EQ(lreceipt.size(), 1u);
    EXPECT_EQ(lreceipt[0]["MODEFLAG"], "N");
    EXPECT_EQ(lreceipt[0]["CHEQNUM"], "004512");
    EXPECT_EQ(lreceipt[0]["BANKCODE"], "CBA");
    EXPECT_EQ(lreceipt[0]["BANKBRANCH"], "West Perth");
    EXPECT_EQ(lreceipt[0]["NAME"], "Bob & Cath Buyer");
    EXPECT_EQ(lreceipt[0]["DRAWER"], "Ann Seller") << "the deposit slip's drawer";
    // No type was selected in this test, so the 1 is the index of the entry the form opened with.
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["TYPE"], "1");
}

TEST_F(ReceiveReceipts, AmountsOutsideTheLimitsResetTheForm) {
    // The messages are listed in the order the script causes them: too large first, then too
    // small.
    ui.ExpectMessageBox(kReceiptTooLargeMessage, IDOK);
    ui.ExpectMessageBox(kReceiptTooSmallMessage, IDOK);
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        // The upper limit is inclusive. 10000000.01 is one cent over and is refused, while
        // 10000000.00 is posted further down.
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "10000000.01").Ok();
        EXPECT_EQ(d.Text(kReceivedFrom), "") << "reset";
        EXPECT_EQ(d.Text(kAmount), "0.00");
        // The refusal before this cleared the form, so the payer has to be typed again for each
        // attempt; without it the empty payer would be refused instead of the amount.
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "0").Ok();
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "10000000.00").Ok();
        // OK was pressed three times but the number moved by one, so a refused amount uses up no
        // receipt number.
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001001");
    });
    ASSERT_EQ(trust.Rows(kLreceiptTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kLreceiptTable)[0]["AMOUNT"], "10000000.00");
}

TEST_F(ReceiveReceipts, ATypedDateIsReadByTheBoxAndAnImpossibleOneRefused) {
    ui.ExpectMessageBoxContaining("Not a valid Date", IDOK);
    ui.ExpectMessageBox(kInvalidReceiptDateMessage, IDOK);
    ui.ExpectMessageBox(kFutureDateQuestion, IDNO);
    Run([&](Dialog& d, CTrustReceiveReceipts& self) {
        // The date can be typed only under a type that is not banked; the default type holds it
        // read-only at today.
        d.Select(kReceiptType, 0);
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "5");
        // One OK with 31 February raises both of the first two messages, the date box's own and
        // then the form's. Today's date comes back and the focus goes to the date box.
        d.Type(kDate, "31/02/2024").Ok();
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        EXPECT_TRUE(d.Focused(kDate));
        // This is one day after the form's today, 14/06/2024, so the question about a future date
        // is asked. The answer No restores today and posts nothing.
        d.Type(kDate, "15/06/2024").Ok();
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        // The text is read day first and with a two-digit year: 5/3/24 becomes 20240305. A past
        // date is posted without a question, and payer and amount are still there from before the
        // two refusals.
        d.Type(kDate, "5/3/24").Ok();
        (void)self;
    });
    ASSERT_EQ(trust.Rows(kTransactTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["TRANSDATE"], "20240305");
    // The totals that the receipt touches are dated with the receipt's own date, not with the day
    // of posting.
    for (int record : {kNextReceipt, kUnpresentedReceipts, kTrustBalance})
        EXPECT_EQ(trust.TotalDate(record), "20240305") << record;
}

TEST_F(ReceiveReceipts, EntriesThatAreNotPostedKeepOrClearWhatTheyMust) {
    ui.ExpectMessageBox(kReceiptIbaMessage, IDOK);
    ui.ExpectMessageBox(kNoPayerMessage, IDOK);
    ui.ExpectMessageBox(kReceiptLockMessage, IDOK);
    // A second session on the same office plays another station, whose lock the form's session
    // runs into.
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        // The letters are recognised with spaces between them, so i b a is refused as well as iba
        // would be. The entry stays as typed, even the amount without its decimals.
        d.Type(kReceivedFrom, "Bob").Type(kDetails, "i b a deposit").Type(kAmount, "5").Ok();
        EXPECT_EQ(d.Text(kDetails), "I B A Deposit") << "kept";
        EXPECT_EQ(d.Text(kAmount), "5");
        // The details would still earn the IBA message, but the expected one is about the payer,
        // which shows that the empty payer is tested first.
        d.Type(kDetails, "iba deposit").SetText(kReceivedFrom, "").Ok();
        EXPECT_EQ(d.Text(kAmount), "0.00") << "an empty payer clears the amount";
        DATA4* held = nullptr;
        ASSERT_EQ(OpenTable(*other, &held, kLreceiptTable, 0), 1);
        // d4lockAll returns 0 when the lock is obtained. While the whole table is held here, the
        // posting cannot write its receipt and has to give up with the entry kept.
        ASSERT_EQ(d4lockAll(held), 0);
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "5").Ok();
        EXPECT_EQ(d.Text(kReceivedFrom), "Bob") << "kept";
        EXPECT_EQ(d.Text(kAmount), "5");
        d4close(held);
    });
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    // None of the three refusals may use up a number, not even the one that failed at the lock.
    EXPECT_EQ(trust.Total(kNextReceipt), 1000);
}

TEST_F(ReceiveReceipts, TheReferenceBoxShowsAnotherLedgerAndRefusesAnUnknownOne) {
    // Bit 0x4 turns on the business names. It is set before the dialog is made, as the name must
    // already show when the form opens.
    doc->UserRights.UserConfiguration = 0x4;
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        EXPECT_EQ(d.Text(kBusinessName), "Smith Street Cafe");
        // No ledger has this number. The posted messages must run before the focus is checked, and
        // the refusal itself is silent: the test ends with no message box recorded.
        d.Type(kReference, "2024/0009").Focus(kReceivedFrom);
        ui.RunPostedMessages();
        EXPECT_TRUE(d.Focused(kReference)) << "refused";
        EXPECT_EQ(d.Text(kSeller), "Ann Seller") << "nothing else changes";
        d.Type(kReference, "2024/0002").Focus(kReceivedFrom);
        ui.RunPostedMessages();
        EXPECT_TRUE(d.Focused(kReceivedFrom));
        EXPECT_EQ(d.Text(kSeller), "Dan Vendor");
        EXPECT_TRUE(d.Visible(kSystemLedger));
        EXPECT_EQ(d.Text(kBalance), "0.00");
        // Accepting a reference also changes the session's current file, so the choice outlives
        // the form's own boxes.
        EXPECT_EQ(doc->m_currentRefNum, "2024/0002");
        // Leaving for Cancel does not seek: the dialog closes without a word.
        d.Type(kReference, "2024/0009").Focus(IDCANCEL);
        ui.RunPostedMessages();
        d.Cancel();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ReceiveReceipts, TheTrustLockClosesTheDialog) {
    DATA4* setup = nullptr;
    // OpenTable returns 1 on success, while the lock and the flush return 0. The flag is flushed
    // and the table closed before the dialog opens, so the dialog finds it stored and not held.
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    ASSERT_EQ(d4lockAll(setup), 0);
    SetFieldText(setup, "TRUSTLOCK", "T");
    ASSERT_EQ(d4flush(setup), 0);
    d4close(setup);
    ui.ExpectMessageBox(kTrustLockedMessage, IDOK);
    // The dialog is shown without Run, whose helper cancels a form left open. Here nothing but the
    // dialog's own reaction to the trust lock may close it.
    CTrustReceiveReceipts dlg(*doc);
    ui.OnDialog<CTrustReceiveReceipts>([&](Dialog& d, CTrustReceiveReceipts&) {
        ui.RunPostedMessages();
        EXPECT_FALSE(d.IsOpen());
    });
    dlg.DoModal();
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
}

// Without the clearance types the dialog opens empty and stays open: the trust lock is not
// even read, so its message never shows over the open's own.
TEST_F(ReceiveReceipts, WithoutTheClearanceTypesTheDialogStaysOpenAndEmpty) {
    // Setting the lock gives the test its proof: if the flag were read after all, a second message
    // would appear and the dialog would close.
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    ASSERT_EQ(d4lockAll(setup), 0);
    SetFieldText(setup, "TRUSTLOCK", "T");
    ASSERT_EQ(d4flush(setup), 0);
    d4close(setup);
    // remove returns true only when the file was there, so a wrong path stops the test here
    // instead of letting it run with the types still present.
    ASSERT_TRUE(std::filesystem::remove(trust.Native(trust.office.dataDir + "\\trustadb\\cleardays.dbf")));
    ui.ExpectMessageBoxContaining("cleardays.dbf", IDOK);
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.ItemCount(kReceiptType), 0);
        EXPECT_EQ(d.Text(kSeller), "");
        EXPECT_EQ(d.Text(kReceiptNumber), "");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "the open's message only";
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
}

// Another station took receipt 1000 and the ledger went before OK: the new number is
// announced, the posting fails and is rolled back, and the box shows the number the next
// attempt takes, so it is not announced again.
TEST_F(ReceiveReceipts, ANumberAssignedToAPostingThatFailsStaysShown) {
    // The new number is announced before the posting is tried, so this message comes ahead of the
    // error.
    ui.ExpectMessageBox("Receipt 1004 assigned.", IDOK);
    ui.ExpectMessageBox(kReceiptErrorMessage, IDOK);
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    Run([&](Dialog& d, CTrustReceiveReceipts&) {
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001000");
        d.Type(kReceivedFrom, "Bob").Type(kAmount, "5");
        // The counter moves after the form has shown 1000, so the form can notice the change only
        // at OK.
        trust.SetTotal(kNextReceipt, 1004);
        DATA4* ledgers = nullptr;
        ASSERT_EQ(OpenTable(*other, &ledgers, kLedgersTable, 0), 1);
        // The top record is the form's own ledger, 2024/0001, since SetUp added it first. Once it
        // is deleted and the table closed again, the posting fails for want of the ledger and not
        // because of a lock.
        ASSERT_EQ(d4top(ledgers), 0);
        ASSERT_EQ(d4lockAll(ledgers), 0);
        d4delete(ledgers);
        ASSERT_EQ(d4flush(ledgers), 0);
        d4close(ledgers);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kReceiptNumber), "RE 001004");
        EXPECT_EQ(d.Text(kReceivedFrom), "Bob") << "the entry is kept";
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    // The rollback leaves the counter at 1004 instead of 1005, which is why the number in the box
    // is still the right one for the next attempt.
    EXPECT_EQ(trust.Total(kNextReceipt), 1004);
}

TEST_F(ReceiveReceipts, TheCommandsHaveTheirHandlers) {
    // The handlers are looked up after the services are installed. The entry is asserted first,
    // since a missing one would be dereferenced on the next line.
    trust::InstallServices();
    for (unsigned id : {unsigned(ID_RECEIVE_RECEIPTS), unsigned(ID_ACCOUNT_DETAILS)}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->handler, nullptr) << id;
    }
}

}  // namespace
