// "Send Cheques" through the test driver: the printed cheque posted from the form and the
// next number shown, the counter rules of the Handwritten Cheq box, the bank-cheque prefix,
// the payee rule, and EFT mode with its caption, posting and authority sheet.
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/cheques_resources.h"
#include "trust/ui/send_cheques.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::ui::cheques;
using mfc::testing::Dialog;

// Each test posts a cheque or an EFT through the modal form and then compares the form's next
// number with the stored rows. SetUp gives the three kinds of number their own counters, with
// printed cheques at 500, handwritten ones at 0 and EFT at 50, and a test changes a counter before
// Run when it needs another case. Run takes the mode, because the same dialog serves cheques and
// EFT.
class SendCheques : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        AddSmithStreetLedger("1000");
        SetBalances(1000);
        trust.SetTotal(kNextCheque, 500);
        trust.SetTotal(kNextManualCheque, 0);
        trust.SetTotal(kNextEft, 50);
        LogOn("2024/0001");
    }
    void Run(int eftMode, const std::function<void(Dialog&, CTrustSendCheque&)>& script) {
        CTrustSendCheque dlg(*doc);
        // The mode has to be set before the dialog is shown, so the dialog is made here and handed
        // over instead of being made by the fixture.
        dlg.m_eftMode = eftMode;
        RunDialog(dlg, script);
    }
};

TEST_F(SendCheques, APrintedChequeIsPostedAndTheFormShowsTheNextNumber) {
    coretest::MessageBoxRecorder boxes;
    Run(0, [&](Dialog& d, CTrustSendCheque&) {
        EXPECT_EQ(d.Caption(), "Send Cheques");
        EXPECT_EQ(d.Text(kReference), "2024/0001");
        EXPECT_EQ(d.Text(kDrawer), "TESTER");
        EXPECT_EQ(d.Text(kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(kNumber), "CH 000500");
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        EXPECT_FALSE(d.Enabled(kHandwritten)) << "no handwritten counter";
        EXPECT_FALSE(d.Visible(kIbaFor));
        // As on the receipt form, a lone p becomes the purchaser's name when the box is left.
        d.Type(kPayTo, "p").Focus(kDetails);
        EXPECT_EQ(d.Text(kPayTo), "Bob Buyer");
        // Ticking puts the prefix in front of the payee and unticking takes exactly that prefix
        // off again, so the posted name below is the plain Bob Buyer.
        d.Check(kBankCheque);
        EXPECT_EQ(d.Text(kPayTo), "B/C To Bob Buyer");
        d.Check(kBankCheque, false);
        EXPECT_EQ(d.Text(kPayTo), "Bob Buyer");
        // Leaving the amount box previews the posting: 1000 - 200 = 800.00, both for the ledger
        // and for the trust funds, as this ledger holds all of the money.
        d.Type(kDetails, "settlement").Type(kAmount, "200").Focus(kPayTo);
        EXPECT_EQ(d.Text(kBalance), "800.00");
        EXPECT_EQ(d.Text(kFunds), "800.00");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kNumber), "CH 000501");
        EXPECT_EQ(d.Text(kAmount), "0.00");
    });
    EXPECT_TRUE(boxes.Texts().empty());
    auto lcheque = trust.Rows(kLchequeTable);
    ASSERT_EQ(lcheque.size(), 1u);
    EXPECT_EQ(lcheque[0]["NAME"], "Bob Buyer");
    EXPECT_EQ(lcheque[0]["DETAILS"], "Settlement");
    EXPECT_EQ(lcheque[0]["PRINTFLAG"], "F");
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["NUMBER"], "CH 000500");
    EXPECT_EQ(trust.Ledger("2024/0001")["CLOSINGBAL"], "800.00");
}

TEST_F(SendCheques, WithoutPrintedNumbersTheHandwrittenBoxOpensTicked) {
    // This turns the counters of SetUp round: a printed counter of 0 means no printed numbers, and
    // 80 makes handwritten ones available.
    trust.SetTotal(kNextCheque, 0);
    trust.SetTotal(kNextManualCheque, 80);
    coretest::MessageBoxRecorder boxes;
    Run(0, [&](Dialog& d, CTrustSendCheque&) {
        EXPECT_TRUE(d.Checked(kHandwritten));
        EXPECT_EQ(d.Text(kNumber), "CH 000080");
        // The click would untick the box, but without printed numbers there is nothing to change
        // to, so the form ticks it again and the number stays in the handwritten series.
        d.Click(kHandwritten);
        EXPECT_TRUE(d.Checked(kHandwritten)) << "ticked again";
        d.Type(kPayTo, "Ann").Type(kAmount, "10").Ok();
    });
    auto lcheque = trust.Rows(kLchequeTable);
    ASSERT_EQ(lcheque.size(), 1u);
    EXPECT_EQ(lcheque[0]["NUMBER"], "80");
    // The row records that the cheque came from the handwritten series, and it is the handwritten
    // counter that moves on, from 80 to 81.
    EXPECT_EQ(lcheque[0]["CHQBOOK"], "T");
    EXPECT_EQ(trust.Total(kNextManualCheque), 81);
}

TEST_F(SendCheques, EftModePostsAndShowsTheAuthoritySheet) {
    coretest::MessageBoxRecorder boxes;
    // The recorder must be in place before OK, as the authority sheet is opened during the
    // posting.
    gridtest::ServiceRecorder services;
    Run(1, [&](Dialog& d, CTrustSendCheque&) {
        EXPECT_EQ(d.Caption(), "EFT Transaction");
        EXPECT_EQ(d.Text(kNumber), "EF 000050");
        // In EFT mode the choice is fixed: the EFT box is ticked and cannot be changed, and the
        // two cheque options are off.
        EXPECT_TRUE(d.Checked(kEft));
        EXPECT_FALSE(d.Enabled(kEft));
        EXPECT_FALSE(d.Enabled(kHandwritten));
        EXPECT_FALSE(d.Enabled(kBankCheque));
        d.Type(kPayTo, "Ann Seller").Type(kAmount, "100").Ok();
        EXPECT_EQ(d.Text(kNumber), "EF 000051");
    });
    EXPECT_EQ(trust.Rows(kTransactTable)[0]["NUMBER"], "EF 000050");
    EXPECT_EQ(trust.Rows(kLchequeTable)[0]["EFTCHQ"], "T");
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back().service, "viewer in the background");
    // The recorded path is the program's own, so it is turned into a path of the machine running
    // the test before the PDF is read.
    const std::string text = pdftest::pdfText(trust.Native(CString(services.calls.back().path.c_str())));
    // The sheet must carry the number just posted, 50, although the form has already moved on to
    // 51.
    EXPECT_NE(text.find("EFT EF 000050 Authorised by:"), std::string::npos) << text;
}

}  // namespace
