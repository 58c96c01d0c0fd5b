// The access-code, transaction-numbers and status dialogs through the test driver.
#include "core/stored_secrets.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_totals.h"
#include "trust/ui/install.h"
#include "trust/ui/resources.h"
#include "trust/ui/trust_dialogs.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui;
using mfc::testing::Dialog;

// The driver compares whole message texts, so this has to stay equal, line breaks included, to the
// text in CTrustChangePassword::OnOK.
const char kWrongCode[] = "You have entered the incorrect password!\n\nPlease check your password and try again.";

// These tests need no ledger and no logged-on user, so SetUp only opens a session on the new
// office. A test that needs numbers or balances sets them itself before it shows a dialog.
class TrustDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override { doc = trust.NewSession(); }
};

TEST_F(TrustDialogs, TheAccessCodeOfTheKeyOpensAtTheFirstAttempt) {
    CTrustChangePassword dlg;
    // The key is a plain member that the dialog copies to its box on opening, so it must be set
    // before DoModal.
    dlg.m_key = 12345;
    const CString code = CodeOf(12345);
    ui.OnDialog<CTrustChangePassword>([&](Dialog& d, CTrustChangePassword& self) {
        EXPECT_EQ(d.Caption(), "Cheque Password");
        EXPECT_EQ(d.Text(kIdcKeyNumber), "12345");
        // The box starts with the member's initial 0. Focus is already on it, so the user can type
        // the code at once.
        EXPECT_EQ(d.Text(kIdcPassword), "0");
        EXPECT_TRUE(d.Focused(kIdcPassword));
        EXPECT_EQ(d.Text(kIdcPasswordFirstLine), "A password is required to modify the cheque number");
        EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
        EXPECT_EQ(self.m_btnCancel.GetBitmapID(), 13u);
        d.Type(kIdcPassword, code).Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(TrustDialogs, WrongEmptyAndOtherKeysCodesAreRefusedUntilTheRightOne) {
    // The code of key 1 typed under key 0; then an empty box; then key 0's own code.
    const CString otherCode = CodeOf(1);
    const CString code = CodeOf(0);
    // If the two keys shared a code, the first attempt below would be accepted and the test would
    // show nothing about foreign codes.
    ASSERT_NE(otherCode, code);
    // Two refusals are expected, one for the other key's code and one for the empty box. The empty
    // box must give this same message and not one about a number's format.
    ui.ExpectMessageBox(kWrongCode, IDOK);
    ui.ExpectMessageBox(kWrongCode, IDOK);
    CTrustChangePassword dlg;
    dlg.m_key = 0;
    dlg.m_textMode = 1;
    ui.OnDialog<CTrustChangePassword>([&](Dialog& d, CTrustChangePassword&) {
        EXPECT_EQ(d.Text(kIdcKeyNumber), "0");
        EXPECT_EQ(d.Text(kIdcPasswordFirstLine), "A password is required to Adjust the Amount");
        EXPECT_EQ(d.Text(kIdcPasswordFourthLine), "A Password to enter to Adjust the Amount.");
        d.Type(kIdcPassword, otherCode).Ok();
        EXPECT_TRUE(d.IsOpen());
        // A refusal draws no new key, so a code obtained for the number on the screen remains good
        // for the next attempt.
        EXPECT_EQ(d.Text(kIdcKeyNumber), "0") << "the same key stays";
        d.SetText(kIdcPassword, "").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Type(kIdcPassword, code).Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(TrustDialogs, LoweringTheChequeNumberRunsTheAccessCodeAndWritesOnYes) {
    // Going from 500 to 495 is the reduction by five that the second question shows as -5 Cheque.
    trust.SetTotal(kNextCheque, 500);
    CTrustSetTransactionNumbers dlg(*doc);
    ui.ExpectMessageBox("You are reducing the Cheque No. Are you Sure?", IDYES);
    ui.ExpectMessageBox("About to Cancel/Change:\n-5 Cheque\n\nAre You Sure?", IDYES);
    // This dialog opens on top of the other one, from within its OK. Its key is drawn at that
    // moment, so the code can be worked out only from the key the dialog holds.
    ui.OnDialog<CTrustChangePassword>([&](Dialog& d, CTrustChangePassword& self) {
        d.Type(kIdcPassword, CodeOf(self.m_key)).Ok();
    });
    ui.OnDialog<CTrustSetTransactionNumbers>([&](Dialog& d, CTrustSetTransactionNumbers&) {
        EXPECT_EQ(d.Caption(), "Set Transaction Numbers");
        EXPECT_EQ(d.Text(kIdcChequeNumber), "500");
        EXPECT_EQ(d.Text(kIdcReceiptNumber), "1");
        EXPECT_TRUE(d.Visible(IDOK));
        d.SetText(kIdcChequeNumber, "495").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(trust.Total(kNextCheque), 495);
    // Writing a new number leaves the record's date empty.
    EXPECT_EQ(trust.TotalDate(kNextCheque), "");
}

TEST_F(TrustDialogs, NumbersLockedElsewhereLeaveOnlyCancelAndValuesAreChecked) {
    {
        // The inner block bounds the other station's hold: when it ends, the holder is destroyed
        // and the numbers are free for the second half of the test.
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        TransactionNumbersSession holder(*other);
        TransactionNumbers shown;
        // Locked is the successful result here: this session now holds the numbers. The dialog's
        // own session is then refused, which hides its OK button and leaves its boxes at 0.
        ASSERT_EQ(holder.Open(shown), TransactionNumbersSession::Opened::Locked);
        ui.ExpectMessageBox(kNumbersLockedMessage, IDOK);
        CTrustSetTransactionNumbers dlg(*doc);
        ui.OnDialog<CTrustSetTransactionNumbers>([&](Dialog& d, CTrustSetTransactionNumbers&) {
            EXPECT_FALSE(d.Visible(IDOK));
            EXPECT_EQ(d.Text(kIdcChequeNumber), "0");
            d.Cancel();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    // The first half's message is dropped, so the second half starts with an empty record.
    ui.ClearRecords();
    ui.ExpectMessageBoxContaining("between 0 and 999999", IDOK);
    ui.ExpectMessageBox("No changes made to Transaction numbers", IDOK);
    CTrustSetTransactionNumbers dlg(*doc);
    ui.OnDialog<CTrustSetTransactionNumbers>([&](Dialog& d, CTrustSetTransactionNumbers&) {
        // 1000000 is one above the highest number allowed. The validation stops OK before anything
        // is applied, so the dialog stays open.
        d.SetText(kIdcEftNumber, "1000000").Ok();
        EXPECT_TRUE(d.IsOpen());
        // 1 is the number already stored, so there is nothing to write. The dialog says so and
        // still closes with IDOK.
        d.SetText(kIdcEftNumber, "1").Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(TrustDialogs, TheStatusShowsItsFiguresAndTellsEachDisagreementFirst) {
    // The two figures are made to disagree by 100: the ledger adds up to 1400 while the trust
    // balance record is put at 1500.
    trust.AddLedger("2024/1", 1400);
    trust.SetTotal(kTrustBalance, 1500);
    ui.ExpectMessageBox("Incorrect Current Balance\nCurrent Balance $1500.00 - Ledgers $1400.00", IDOK);
    CTrustStatus dlg(*doc);
    ui.OnDialog<CTrustStatus>([&](Dialog& d, CTrustStatus&) {
        EXPECT_EQ(d.Caption(), "Show Trust Account Status");
        // The disagreement is reported while the dialog is being set up, so the message is already
        // recorded when the script begins.
        EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "told before the dialog shows";
        EXPECT_EQ(d.Text(kIdcTotalBalance), "1500.00");
        EXPECT_EQ(d.Text(kIdcLedgerCount), "1");
        // The ledger amount comes from the stored record and shows 1500.00, while the current
        // ledger balance below shows 1400.00, so both sides of the disagreement can be read on the
        // form.
        EXPECT_EQ(d.Text(kIdcLedgerAmount), "1500.00");
        EXPECT_EQ(d.Text(kIdcBroughtForwardAmount), "1400.00");
        EXPECT_EQ(d.Text(kIdcCurrentLedgerBalance), "1400.00");
        EXPECT_EQ(d.Text(kIdcCurrentBankBalance), "1400.00");
        EXPECT_EQ(d.Text(kIdcIbaCount), "0");
        d.Cancel();
    });
    dlg.DoModal();
}

TEST_F(TrustDialogs, TheCommandsHaveTheirHandlers) {
    trust::InstallServices();
    for (unsigned id : {unsigned(ID_TRUST_STATUS), unsigned(ID_TRANSACTION_NUMBERS)}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->handler, nullptr) << id;
    }
}

}  // namespace
