// "Present Cheques/Receipts", "UnPresent Cheques" and "Unpresented Lists" through the test
// driver on a fixed clock: a cheque looked up and presented, a wrong amount beeping, a
// deposit shown whole, the print check closing the dialog, a reversal behind the access
// code, an opening item entered and the form emptied, and the commands' questions.
#include "core/record_fields.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "shell/session_context.h"
#include "trust/cheque_posting.h"
#include "trust/ledger_display.h"
#include "trust/posting_run.h"
#include "trust/presentation.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/install.h"
#include "trust/ui/presentation_dialogs.h"
#include "trust/ui/presentation_resources.h"
#include "trust/ui/receive_receipts.h"
#include "trust/ui/resources.h"
#include "trust/ui/trust_dialogs.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui;
using mfc::testing::Dialog;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_PRESENT_SCREENSHOTS, name); }

class PresentationDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        // The fixed clock supplies both the dialog's default date, 20/03/2024, and the batch stamp
        // 202403200930 checked in the rows.
        trust.office.clock.setLocal(2024, 3, 20, 9, 30, 0);
        AddSmithStreetLedger("5000");
        // Ledger and totals start from the same 5000, so the consistency checks at the end of the
        // tests report what the dialogs did.
        SetBalances(5000);
        // Pay and Receive draw on these counters: cheques are numbered 1234, 1235 and so on, EFT
        // payments from 50 and receipts from 300.
        trust.SetTotal(kNextCheque, 1234);
        trust.SetTotal(kNextEft, 50);
        trust.SetTotal(kNextReceipt, 300);
        LogOn();
    }
    // Posts a payment straight through PostCheque, without a dialog, and leaves it unprinted and
    // unpresented. The local recorder keeps any posting messages out of the test's own list. A
    // failed ASSERT returns from this helper but does not stop the calling test.
    void Pay(double amount, PaymentKind kind = PaymentKind::Printed) {
        coretest::MessageBoxRecorder quiet;
        ChequeEntry e;
        e.reference = "2024/0001";
        // The number is read from the counter that matches the kind, so repeated calls give
        // consecutive numbers without the test passing them in.
        e.numberText = TransactionName(kind == PaymentKind::Eft ? "EF" : "CH",
                                       ReadNextNumber(*doc, kind == PaymentKind::Eft ? kNextEft : kNextCheque));
        e.date = "14/03/2024";
        e.drawer = "TESTER";
        e.payee = "Carol Payee";
        e.details = "Settlement";
        e.amount = amount;
        e.kind = kind;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    }
    void Receive(double amount) {
        coretest::MessageBoxRecorder quiet;
        trusttest::TestReceipt r;
        r.reference = "2024/0001";
        r.amount = amount;
        ASSERT_EQ(trusttest::PostTestReceipt(*doc, r), trusttest::PostResult::Posted);
    }
    // Marks each row of the cheque and receipt logs as printed. Tests that present items call this
    // after posting, because a row still waiting to print makes the dialog close itself.
    void PrintAll() {
        for (int table : {kLchequeTable, kLreceiptTable}) {
            DATA4* t = nullptr;
            ASSERT_EQ(OpenTable(*doc, &t, table, 0), 1);
            ASSERT_EQ(d4lockAll(t), 0);
            // The table is locked before its rows are written. On an empty table d4top returns a
            // non-zero code, so the loop body does not run.
            for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) SetFieldTrue(t, "PRINTFLAG", true);
            d4close(t);
        }
    }
    // Puts every unpresented receipt on the given deposit, with no filter, so call it after all
    // the receipts that belong together are posted.
    void SetDeposit(long deposit) {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kUreceiptTable, 0), 1);
        ASSERT_EQ(d4lockAll(t), 0);
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1))
            SetFieldDouble(t, "DEPOSITNUM", double(deposit));
        d4close(t);
    }
    // Runs a script against a modal dialog of type T. The script is registered before DoModal
    // because that call blocks, and a dialog the script leaves open is cancelled so that DoModal
    // can return.
    template <class T>
    void Run(const std::function<void(Dialog&, T&)>& script) {
        T dlg(*doc);
        ui.OnDialog<T>([&](Dialog& d, T& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
};

TEST_F(PresentationDialogs, AChequeIsLookedUpPresentedAndTheFormEmptied) {
    // These become cheques 1234 and 1235.
    Pay(500);
    Pay(20);
    PrintAll();
    coretest::MessageBoxRecorder boxes;
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        using namespace present;
        EXPECT_EQ(d.Caption(), "Present Cheques/Receipts");
        EXPECT_EQ(d.ItemCount(kMode), 4);
        EXPECT_EQ(d.Text(kNumberLabel), "Cheque Number");
        EXPECT_EQ(d.Text(kBalance), "5,000.00");
        EXPECT_EQ(d.Text(kDateReceived), "20/03/2024");
        EXPECT_TRUE(d.Visible(kEft));
        EXPECT_FALSE(d.Visible(kSelectEft));
        EXPECT_FALSE(d.Enabled(kAmount));
        // Moving the focus off the number field triggers the lookup, which fills the form and
        // enables the amount.
        d.Type(kNumber, "1234").Focus(kAmount);
        EXPECT_EQ(d.Text(kActualAmount), "500.00");
        EXPECT_EQ(d.Text(kName), "Carol Payee");
        EXPECT_EQ(d.Text(kReference), "2024/0001");
        EXPECT_EQ(d.Text(kDate), "14/03/2024");
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
        // The balance previews the result, 5,000 less 500, although nothing has been presented
        // yet.
        EXPECT_EQ(d.Text(kBalance), "4,500.00");
        EXPECT_TRUE(d.Enabled(kAmount));
        d.wnd()->SaveScreenshot(Screenshot("present.png").c_str());

        // One cent out is enough to refuse: the dialog beeps without a message box and the row
        // stays unpresented.
        d.Type(kAmount, "500.01").SetText(kDateReceived, "15/03/2024").Ok();
        EXPECT_EQ(d.driver().Beeps(), 1);
        EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESENTED"], "F");

        d.Type(kAmount, "500").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kActualAmount), "0.00");
        EXPECT_EQ(d.Text(kName), "");
        // The form is empty but the balance stays at 4,500.00, because the cheque now really
        // counts as presented.
        EXPECT_EQ(d.Text(kBalance), "4,500.00");
        EXPECT_EQ(d.Text(kDateReceived), "15/03/2024") << "the statement date stays";

        // The second cheque goes through the same open dialog, so it shares the first one's batch.
        d.Type(kNumber, "1235").Focus(kAmount).Type(kAmount, "20").Ok();
    });
    auto rows = trust.Rows(kUchequeTable);
    EXPECT_EQ(rows[0]["PRESENTED"], "T");
    // PRESNTDATE is the statement date typed in the dialog, while ADD3 is the clock's time as
    // year, month, day, hour and minute. ADD2 numbers the items within the batch, so both rows
    // share a stamp but differ as 0001 and 0002.
    EXPECT_EQ(rows[0]["PRESNTDATE"], "20240315");
    EXPECT_EQ(rows[0]["ADD2"], "0001");
    EXPECT_EQ(rows[0]["ADD3"], "202403200930");
    EXPECT_EQ(rows[1]["ADD2"], "0002");
    EXPECT_EQ(rows[1]["ADD3"], "202403200930");
    // 5000 less 500 and 20 leaves 4480 at the bank, and the unpresented cheques fall from 520 to
    // 0.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 4480);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kPresentImportantMessage});
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentationDialogs, ADepositShowsItsReceiptsTogetherAndAnEftNumberFindsNoCheque) {
    Receive(100);
    Receive(250);
    // Receipts 300 and 301 both go on deposit 12, for a total of 350.
    SetDeposit(12);
    Pay(75, PaymentKind::Eft);
    PrintAll();
    coretest::MessageBoxRecorder boxes;
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        using namespace present;
        // Number 50 exists, but as an EFT; with the EFT box unchecked the search covers cheques
        // alone.
        d.Type(kNumber, "50").Focus(kAmount);
        EXPECT_EQ(d.driver().Beeps(), 1) << "EF 50 is not a cheque";
        EXPECT_EQ(d.Text(kActualAmount), "0.00");

        d.Select(kMode, 1);
        EXPECT_FALSE(d.Visible(kEft));
        EXPECT_EQ(d.Text(kNumberLabel), "Receipt Number");
        // A single receipt that belongs to a deposit is still found, and the extra line names the
        // deposit with its number padded to six digits.
        d.Type(kNumber, "300").Focus(kAmount);
        EXPECT_TRUE(d.Visible(kDepositLine));
        EXPECT_EQ(d.Text(kDepositLine), "** Receipt on Deposit 000012 **");
        EXPECT_EQ(d.Text(kNameLabel), "Received From");

        d.Select(kMode, 2);
        EXPECT_EQ(d.Text(kAmountLabel), "Deposit Amount");
        // In deposit mode the number is the deposit's: 100 and 250 are shown as one amount of
        // 350.00, and the balance preview adds it to 5,000.
        d.Type(kNumber, "12").Focus(kAmount);
        EXPECT_EQ(d.Text(kName), "Deposit containing 2 receipts");
        EXPECT_EQ(d.Text(kActualAmount), "350.00");
        EXPECT_EQ(d.Text(kBalance), "5,350.00");
        d.Type(kAmount, "350").Ok();
    });
    // The EFT of 75 was not presented, so the bank gains the 350 and loses nothing.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 5350);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 0);
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentationDialogs, AnEftPaymentIsPresentedThroughItsPickList) {
    Pay(75, PaymentKind::Eft);
    PrintAll();
    coretest::MessageBoxRecorder boxes;
    // The pick list opens from inside the presentation dialog, so its script must be registered
    // before that dialog runs.
    ui.OnDialog<CElectFundTrans>([&](Dialog& d, CElectFundTrans& self) {
        EXPECT_EQ(self.ShowPresented, 0);
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1);
        // The focused row is the one OK hands back; it is the list's single entry, EFT 50.
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Ok();
    });
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        using namespace present;
        // OK on an empty form gives a message box, unlike a wrong amount, which just beeps.
        d.Ok();
        EXPECT_EQ(boxes.Texts().back(), kInvalidNumberMessage);
        d.Check(kEft);
        // With EFT checked the number cannot be typed and has to come from the pick list.
        EXPECT_FALSE(d.Enabled(kNumber));
        EXPECT_TRUE(d.Visible(kSelectEft));
        d.Click(kSelectEft);
        EXPECT_EQ(d.Text(kNumber), "50");
        EXPECT_EQ(d.Text(kActualAmount), "75.00");
        d.Type(kAmount, "75").Ok();
    });
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESENTED"], "T");
    // 5000 less the EFT of 75.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 4925);
}

TEST_F(PresentationDialogs, AnItemWaitingToPrintClosesTheDialogAfterTheOpeningMessages) {
    // PrintAll is left out on purpose, so the cheque is still waiting to print.
    Pay(500);
    coretest::MessageBoxRecorder boxes;
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        // The check runs from a posted message, so the dialog is open until the queue is pumped.
        ui.RunPostedMessages();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kPrintWaitingMessage, kPresentImportantMessage}));

    // The trust lock is looked at as well, and said after them.
    trusttest::SetTrustLock(*doc, true);
    ASSERT_EQ(trusttest::TrustLockField(*doc), "T");
    boxes.Clear();
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        ui.RunPostedMessages();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{kPrintWaitingMessage, kPresentImportantMessage, kTrustLockedMessage}));
}

// Presenting and unpresenting lock the entire trust, as their questions say: another
// workstation's receipt opened meanwhile is refused with the trust lock's message, and once
// the dialog closes receipts open again. An administrator's lock set before stays set.
TEST_F(PresentationDialogs, WhilePresentingAnotherWorkstationsReceiptIsRefusedByTheTrustLock) {
    coretest::MessageBoxRecorder boxes;
    auto other = trust.NewSession();
    other->m_currentRefNum = "2024/0001";
    // Opens a receipt dialog for the second session while the outer dialog may still be running,
    // and reports whether its posted messages closed it. The cancel keeps the nested DoModal from
    // blocking when it was accepted.
    auto receiptRefused = [&] {
        bool refused = false;
        CTrustReceiveReceipts receipts(*other);
        ui.OnDialog<CTrustReceiveReceipts>([&](Dialog& d, CTrustReceiveReceipts&) {
            ui.RunPostedMessages();
            refused = !d.IsOpen();
            if (d.IsOpen()) d.Cancel();
        });
        receipts.DoModal();
        return refused;
    };
    // Reads the stored field afresh on each call, so it shows the lock both during and after a
    // dialog.
    auto trustLock = [&] { return trusttest::TrustLockField(*doc); };
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) {
        ASSERT_TRUE(d.IsOpen());
        EXPECT_EQ(trustLock(), "T");
        EXPECT_TRUE(receiptRefused());
    });
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kPresentImportantMessage, kTrustLockedMessage}));
    EXPECT_EQ(trustLock(), "F");
    boxes.Clear();
    EXPECT_FALSE(receiptRefused()) << "the presentation's end unlocks the trust";
    EXPECT_TRUE(boxes.Texts().empty());

    Run<CTrustUnPresentCheques>([&](Dialog& d, CTrustUnPresentCheques&) {
        ASSERT_TRUE(d.IsOpen());
        EXPECT_TRUE(receiptRefused());
    });
    // The single message comes from the refused receipt; the unpresent dialog itself shows no
    // opening box.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kTrustLockedMessage});
    EXPECT_EQ(trustLock(), "F");

    // A user who may pass the administrator's lock presents under it and leaves it set.
    trusttest::SetTrustLock(*doc, true);
    // Adds one right to the user's flags and keeps the rest; it lets the dialog stay open under a
    // lock that was already set.
    doc->UserRights.TRUST_FLAG |= 0x1000;
    Run<CTrustPresent>([&](Dialog& d, CTrustPresent&) { EXPECT_TRUE(d.IsOpen()); });
    // The lock remains because this dialog did not set it; the earlier runs, which did, ended with
    // F.
    EXPECT_EQ(trustLock(), "T");
}

TEST_F(PresentationDialogs, AReversalNeedsTheAccessCodeEachTime) {
    Pay(500);
    PrintAll();
    {
        coretest::MessageBoxRecorder quiet;
        // Presents the cheque directly with its own batch stamp, so there is a presented row to
        // reverse. The enclosing braces end the recorder before the dialog runs.
        PresentationBatch batch{"202403200900"};
        ASSERT_EQ(PresentByNumber(*doc, {PresentMode::Cheques, 1234, false, -1, 500, "15/03/2024"}, batch).outcome,
                  PresentOutcome::Presented);
    }
    int asked = 0;
    // One script serves both openings of the code dialog: the first is cancelled, the second
    // answered.
    ui.OnDialog<CTrustChangePassword>([&](Dialog& d, CTrustChangePassword& self) {
        EXPECT_EQ(self.m_textMode, 1);
        if (++asked == 1) d.Cancel();
        else d.Type(kIdcPassword, CodeOf(self.m_key)).Ok();
    });
    Run<CTrustUnPresentCheques>([&](Dialog& d, CTrustUnPresentCheques&) {
        using namespace present;
        EXPECT_EQ(d.Caption(), "UnPresent Cheques");
        EXPECT_EQ(d.Text(kBalance), "4,500.00");
        d.Type(kNumber, "1234").Focus(kEft);
        EXPECT_EQ(d.Text(kDateReceived), "15/03/2024");
        EXPECT_EQ(d.Text(kActualAmount), "500.00");
        // The preview adds the cheque back: 4,500 plus 500.
        EXPECT_EQ(d.Text(kBalance), "5,000.00");
        EXPECT_EQ(d.Text(kBuyer), "Bob Buyer");
        d.wnd()->SaveScreenshot(Screenshot("unpresent.png").c_str());
        d.Ok();  // the code cancelled
        EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESENTED"], "T");
        EXPECT_EQ(d.Text(kActualAmount), "500.00") << "the form stays filled";
        // The form was kept after the cancelled code, so a second OK is enough, and it asks for
        // the code again.
        d.Ok();
        EXPECT_EQ(d.Text(kActualAmount), "0.00");
        EXPECT_EQ(d.Text(kBalance), "5,000.00");
    });
    EXPECT_EQ(asked, 2);
    auto row = trust.Rows(kUchequeTable)[0];
    EXPECT_EQ(row["PRESENTED"], "F");
    // Reversing clears the batch stamp as well as the flag, and the 500 returns to the unpresented
    // cheques.
    EXPECT_EQ(row["ADD3"], "");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 5000);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 500);
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentationDialogs, AnOpeningItemIsEnteredAndTheFormEmptiedForTheNext) {
    // The bank starts 100 above the ledger's 5000. The opening cheque of 100 accounts for that
    // gap, so the books agree once it is entered.
    trust.SetTotal(kBankBalance, 5100);
    Run<CTrustUnpresentList>([&](Dialog& d, CTrustUnpresentList&) {
        using namespace opening;
        EXPECT_EQ(d.Caption(), "Unpresented Lists");
        EXPECT_EQ(d.Text(kDrawer), "TESTER");
        EXPECT_EQ(d.Text(kAmount), "0.00");
        d.Select(kMode, 1);
        EXPECT_EQ(d.Text(kNumberLabel), "Receipt Number");
        EXPECT_EQ(d.Text(kPayeeLabel), "Received from");
        // Back to cheque mode before typing, since the mode decides whether the item is stored as
        // a cheque or a receipt.
        d.Select(kMode, 0);
        EXPECT_EQ(d.Text(kDrawerLabel), "Drawer");
        // Leaving the reference field looks up the ledger and fills in the buyer and property.
        d.Type(kNumber, "77").Type(kReference, "2024/0001").Focus(kDate);
        EXPECT_EQ(d.Text(kBuyer), "Bob Buyer");
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        d.SetText(kDate, "28/02/2024").Type(kPayee, "Old Payee").Type(kAmount, "100");
        d.wnd()->SaveScreenshot(Screenshot("unpresented_lists.png").c_str());
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kNumber), "");
        EXPECT_EQ(d.Text(kBuyer), "");
        EXPECT_EQ(d.Text(kAmount), "0.00");
        // The date survives the emptying, so several items of one date can be entered in a row.
        EXPECT_EQ(d.Text(kDate), "28/02/2024");
    });
    ASSERT_EQ(trust.Rows(kUchequeTable).size(), 1u);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 100);
    // The typed 77 is stored with the CH prefix and padded to six digits.
    EXPECT_EQ(trust.Rows(kTransactTable).at(0)["NUMBER"], "CH 000077");
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

// The program's own context, counting the connections given back.
class CountingContext final : public shell::SessionCommandContext {
public:
    using SessionCommandContext::SessionCommandContext;
    // Counts the call without running the base version; the other overrides are stubs so a handler
    // can run without a main window.
    void ReleaseConnection() override { ++released; }
    void RedrawFrame() override {}
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void SendMainView(unsigned) override {}
    void RunCustomizeSheet() override {}
    int released = 0;
};

// The questions are asked as plain Yes/No boxes (the window layer gives them its usual
// question icon); No opens nothing and gives the connection back.
TEST_F(PresentationDialogs, TheLockingCommandsAskFirst) {
    // Installed before the lookups, which require each command to have a handler.
    trust::InstallServices();
    for (auto [id, question] : {std::pair<unsigned, const char*>{ID_PRESENT, shell::kPresentQuestion},
                                std::pair<unsigned, const char*>{ID_UNPRESENT, shell::kUnPresentQuestion}}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_TRUE(entry && entry->handler) << id;
        coretest::MessageBoxRecorder boxes;
        boxes.Answer(IDNO);
        CountingContext ctx(*doc, id);
        entry->handler(ctx);
        // Exactly one box is expected, so a handler that went on after No and asked anything else
        // would fail here.
        ASSERT_EQ(boxes.Texts(), std::vector<CString>{question});
        EXPECT_EQ(boxes.boxes[0].type, UINT(MB_YESNO)) << id;
        EXPECT_TRUE(ui.Dialogs().empty()) << "No opens nothing";
        EXPECT_EQ(ctx.released, 1) << "the connection is given back";
    }
    // For this command the test checks just that a handler is present; it is not run and no
    // question is expected of it.
    const shell::CommandEntry* entry = shell::FindCommand(ID_ENTER_UNPRESENTED);
    ASSERT_TRUE(entry && entry->handler);
}

}  // namespace
