// "Adjust Cheques/Receipts", "Cancel Cheques/Receipts" and "Confirm Cancel" through the test
// driver: the labels of each mode, a cheque looked up and adjusted with the form cleared for
// the next, the amount restored after a refusal, the finder for an item without reference,
// a range cancelled through two confirmations whose OK waits for the countdown, and the
// EFT and receipt modes' boxes.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "file/ui/change_current_file.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/adjust_cancel.h"
#include "trust/ui/adjust_cancel_resources.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui::adjust_cancel;
using mfc::testing::Dialog;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_ADJUST_CANCEL_SCREENSHOTS, name); }

class AdjustCancelDialogs : public trustuitest::TrustDialogTest {
protected:
    // The balances are set to match the one ledger of 1000, so the later checks can be worked out
    // by hand: a cheque of 500 leaves 500, and three of 100 leave 700.
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        AddSmithStreetLedger("1000");
        SetBalances(1000);
        // The first call of Pay takes number 101, which is the number typed into the dialogs.
        // Change it here and the typed numbers and the "101,102,103" of the confirmation must
        // change too.
        trust.SetTotal(kNextCheque, 101);
        LogOn("2024/0001");
    }
    // Posts through PostCheque instead of adding a row by hand, so the ledger balance moves
    // together with the cheque tables and the closing balances checked later are real results. A
    // failed ASSERT here ends this helper but not the test that called it.
    void Pay(double amount, bool printed) {
        ChequeEntry e;
        e.reference = "2024/0001";
        // The number is read from the total at the time of the call, so repeated calls give 101,
        // 102, 103 without a counter.
        e.numberText = TransactionName("CH", long(trust.Total(kNextCheque)));
        e.date = "14/06/2024";
        e.drawer = "TESTER";
        e.payee = "Western Water";
        e.details = "Water rates";
        e.amount = amount;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
        if (printed) trusttest::SetOnRows(*doc, kLchequeTable, 0, "PRINTFLAG", "T");
    }
};

TEST_F(AdjustCancelDialogs, AChequeIsLookedUpAdjustedAndTheFormCleared) {
    Pay(500, false);
    // The message names the change and not the new amount: 650 less the posted 500 is 150. It is
    // queued before the dialog runs because the box comes up inside d.Ok().
    ui.ExpectMessageBox("Cheque about to be Adjusted by $150.00\nContinue (Y/N)?", IDYES);
    RunDialog<CTrustAdjustCheque>([&](Dialog& d, CTrustAdjustCheque&) {
        EXPECT_EQ(d.Caption(), "Adjust Cheques/Receipts");
        EXPECT_EQ(d.ItemCount(kMode), 2);
        EXPECT_EQ(d.Text(kNumberLabel), "Cheque Number");
        EXPECT_EQ(d.Text(kAmountLabel), "Cheque Amount");
        EXPECT_EQ(d.Text(kNameLabel), "Pay To");
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_FALSE(d.Enabled(kAmount));
        EXPECT_FALSE(d.Visible(kDate));
        EXPECT_FALSE(d.Visible(kDateLabel));
        // Moving the focus ends the entry in the number box, so the Focus call is part of the
        // look-up and not just navigation. The focus does not stay on the reference: once the
        // cheque is found it is expected in the amount box.
        d.Type(kNumber, "101").Focus(kReference);
        EXPECT_EQ(d.Text(kName), "Western Water");
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(kBuyer), "Bob Buyer");
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(kReference), "2024/0001");
        EXPECT_EQ(d.Text(kOriginalAmount), "500.00");
        EXPECT_TRUE(d.Enabled(IDOK));
        EXPECT_TRUE(d.Focused(kAmount));
        d.Type(kAmount, "650");
        d.wnd()->SaveScreenshot(Screenshot("adjust_cheques_found.png").c_str());
        d.Ok();
        // OK does not close the dialog. It is left ready for another item, with the number empty,
        // the original amount at zero and OK off until something is found again.
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kNumber), "");
        EXPECT_EQ(d.Text(kName), "");
        EXPECT_EQ(d.Text(kOriginalAmount), "0.00");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Select(kMode, 1);
        EXPECT_EQ(d.Text(kNumberLabel), "Receipt Number");
        EXPECT_EQ(d.Text(kAmountLabel), "Receipt Amount");
        EXPECT_EQ(d.Text(kNameLabel), "Received From");
    });
    // The unpresented cheque and the ledger must agree after the adjustment: 1000 less the new 650
    // leaves 350.
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["AMOUNT"], "650.00");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "350.00");
}

TEST_F(AdjustCancelDialogs, ARefusedAmountIsRestoredAndAnUnknownNumberCleared) {
    Pay(500, true);
    // The two messages are queued in the order the script provokes them, first the amount and then
    // the number. The typed 10000000 is exactly the limit, so the limit itself is refused. It
    // would change the cheque by 9,999,500, which is below the limit, so it is the typed amount
    // that is held against it.
    ui.ExpectMessageBox("Adjustment must be less than $10,000,000.00");
    ui.ExpectMessageBox("Invalid Cheque Number");
    RunDialog<CTrustAdjustCheque>([&](Dialog& d, CTrustAdjustCheque&) {
        d.Type(kNumber, "101").Focus(kReference);
        d.Type(kAmount, "10000000").Ok();
        // After the refusal the box shows the stored amount again and keeps the focus, and OK
        // stays on, so another amount can be typed without looking the cheque up again.
        EXPECT_EQ(d.Text(kAmount), "500.00");
        EXPECT_TRUE(d.Focused(kAmount));
        EXPECT_TRUE(d.Enabled(IDOK));
        // A valid cheque is still loaded when 999 is typed. The failed look-up must drop it, or OK
        // would act on cheque 101 while the user believes another number was entered.
        d.Type(kNumber, "999").Focus(kReference);
        EXPECT_EQ(d.Text(kNumber), "");
        EXPECT_FALSE(d.Enabled(IDOK));
    });
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["AMOUNT"], "500.00");
}

TEST_F(AdjustCancelDialogs, AnItemWithoutReferenceOpensTheLedgerFinder) {
    // The row is added directly, without REFNUM, because Pay gives every cheque the reference
    // 2024/0001.
    trust.AddRow(kUchequeTable, {{"NUMBER", "77"}, {"AMOUNT", "40.00"}, {"TRANSDATE", "20240610"}, {"NAME", "Bob"},
                                 {"EFTCHQ", "F"}, {"PRESENTED", "F"}});
    int finders = 0;
    ui.ExpectMessageBox("There is no Reference number associated with this Cheque!\nPlease select Reference Number "
                        "from the List!");
    // The finder opens inside the Focus call below, so its handler has to be in place first. It
    // plays the user's choice by setting the chosen reference and ending the dialog with OK.
    ui.OnDialog<CPropertiesChangeCurrentFile>([&](Dialog& d, CPropertiesChangeCurrentFile& finder) {
        ++finders;
        EXPECT_EQ(d.Caption(), "Find Ledger");
        EXPECT_FALSE(finder.m_bMakeCurrent);
        finder.m_chosenReference = "2024/0001";
        finder.EndDialog(IDOK);
    });
    RunDialog<CTrustAdjustCheque>([&](Dialog& d, CTrustAdjustCheque&) {
        d.Type(kNumber, "77").Focus(kReference);
        EXPECT_EQ(d.Text(kReference), "2024/0001");
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
    });
    // The checks inside the handler would pass unnoticed if the finder never opened. The count
    // proves it opened, and did so once.
    EXPECT_EQ(finders, 1);
    EXPECT_EQ(doc->m_currentRefNum, "2024/0001");
}

TEST_F(AdjustCancelDialogs, ARangeIsCancelledThroughTwoTimedConfirmations) {
    for (int i = 0; i < 3; ++i) Pay(100, true);
    int confirmations = 0;
    // One handler answers both confirmations, and the counter tells them apart: the wait is the
    // same for both, while the texts differ.
    ui.OnDialog<CCancelChequesConfirm>([&](Dialog& d, CCancelChequesConfirm&) {
        using namespace trust::ui::cancel_confirm;
        ++confirmations;
        EXPECT_EQ(d.Caption(), "Confirm Cancel");
        EXPECT_EQ(d.Text(kCountdown), "Time Remaining: 5 secs");
        // The countdown starts at 5 and drops by one a second. After four seconds it reads 1 and
        // OK is still off; the fifth second enables OK and empties the text.
        for (int second = 1; second <= 4; ++second) {
            ui.AdvanceTimers(1000);
            EXPECT_FALSE(d.Enabled(IDOK)) << second;
        }
        EXPECT_EQ(d.Text(kCountdown), "Time Remaining: 1 secs");
        ui.AdvanceTimers(1000);
        EXPECT_TRUE(d.Enabled(IDOK));
        EXPECT_EQ(d.Text(kCountdown), "");
        if (confirmations == 1) {
            EXPECT_EQ(d.Text(kLine2), "3 Cheque(s) about to be Cancelled. Continue?");
            EXPECT_EQ(d.Text(kLine3), "101,102,103");
            d.wnd()->SaveScreenshot(Screenshot("cancel_confirm_ready.png").c_str());
        } else {
            EXPECT_EQ(d.Text(kLine1), "ARE YOU REALLY, REALLY SURE !!!");
            EXPECT_EQ(d.Text(kLine3), "3 CHEQUE(S) ABOUT TO BE CANCELLED. CONTINUE?\n101,102,103");
        }
        d.Ok();
    });
    RunDialog<CTrustCancelCheque>([&](Dialog& d, CTrustCancelCheque&) {
        EXPECT_EQ(d.Caption(), "Cancel Cheques/Receipts");
        EXPECT_EQ(d.Text(kNumberLabel), "Cheque Number");
        EXPECT_TRUE(d.Visible(kEft));
        EXPECT_TRUE(d.Visible(kReissue));
        EXPECT_FALSE(d.Visible(kSelectEft));
        // Leaving the first number copies it into the end of the range, so a single cheque needs
        // no second entry. The details shown are those of 101, and the end is then overtyped with
        // 103.
        d.Type(kNumber, "101").Focus(kTo);
        EXPECT_EQ(d.Text(kTo), "101");
        EXPECT_EQ(d.Text(kAmount), "100.00");
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        EXPECT_EQ(d.Text(kName), "Western Water");
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
        d.Type(kTo, "103").Type(kReason, "Lost in the post");
        d.wnd()->SaveScreenshot(Screenshot("cancel_cheques_range.png").c_str());
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        // Number and amount are cleared for the next item, but the reason stays, so several
        // cancellations can share it without retyping.
        EXPECT_EQ(d.Text(kNumber), "");
        EXPECT_EQ(d.Text(kAmount), "0.00");
        EXPECT_EQ(d.Text(kReason), "Lost in the post");
    });
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    // The three cheques of 100 had brought the ledger down to 700; cancelling them gives back 300.
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "1000.00");
    EXPECT_EQ(trust.Rows(kTransactTable).back()["DETAILS"], "CANCELLED-Lost in the post");
}

TEST_F(AdjustCancelDialogs, EnterAnswersCancelAndNothingIsCancelled) {
    Pay(100, true);
    ui.OnDialog<CCancelChequesConfirm>([&](Dialog& d, CCancelChequesConfirm&) {
        // All five seconds are let pass first, so OK is available when Enter is pressed. The
        // refusal then comes from the key reaching Cancel and not from OK being disabled.
        ui.AdvanceTimers(5000);
        d.Key(IDCANCEL, VK_RETURN);
    });
    RunDialog<CTrustCancelCheque>([&](Dialog& d, CTrustCancelCheque&) {
        d.Type(kNumber, "101").Focus(kTo);
        d.Ok();
    });
    // The dialogs are listed in the order they opened: the cancel dialog at 0 and its confirmation
    // at 1. A size of two also shows that a refused first confirmation is not followed by the
    // second.
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[1].result, IDCANCEL);
    // The cheque's row is still there and not marked deleted, so nothing was cancelled.
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["*DELETED"], "0");
}

TEST_F(AdjustCancelDialogs, TheReceiptAndEftModesShowTheirBoxes) {
    ui.ExpectMessageBox("Invalid Number");
    RunDialog<CTrustCancelCheque>([&](Dialog& d, CTrustCancelCheque&) {
        // Reissue is ticked before EFT on purpose: ticking EFT must both clear it and disable it,
        // and an unticked box could not show the clearing.
        d.Check(kReissue);
        d.Check(kEft);
        EXPECT_TRUE(d.Visible(kSelectEft));
        EXPECT_FALSE(d.Enabled(kNumber));
        EXPECT_FALSE(d.Enabled(kTo));
        EXPECT_FALSE(d.Enabled(kReissue));
        EXPECT_FALSE(d.Checked(kReissue));
        d.Ok();  // no EFT payment picked
        // Leaving EFT mode gives the number box back and hides the payment button. This comes
        // before the switch to receipts, where the EFT and reissue boxes are hidden altogether.
        d.Check(kEft, false);
        EXPECT_TRUE(d.Enabled(kNumber));
        EXPECT_FALSE(d.Visible(kSelectEft));
        d.Select(kMode, 1);
        EXPECT_EQ(d.Text(kNumberLabel), "Receipt Number");
        EXPECT_EQ(d.Text(kNameLabel), "Received From");
        EXPECT_FALSE(d.Visible(kEft));
        EXPECT_FALSE(d.Visible(kReissue));
        d.Type(kNumber, "55").Focus(kTo);  // no such receipt: a beep
        EXPECT_EQ(d.Text(kNumber), "");
    });
}

}  // namespace
