// The IBA postings' dialogs through the test driver: receipts with their numbers and the
// Controlled Money Receipt read back from its PDF, payments with the overdraw refused also
// when another process paid meanwhile, and cancellations with the pink rows and a second
// reversal refused. After each case the accounts agree with their rows and record 17.
#include "controls/grid_report/grid_report_services.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "trust/iba_accounts.h"
#include "trust/iba_postings.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/iba_posting_resources.h"
#include "trust/ui/iba_postings.h"
#include "trust/ui/install.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace trust;
using namespace trust::ui;
using namespace trust::ui::iba_posting;
using mfc::testing::Dialog;

// The list line made from what AddAccount writes: bank WBC, branch Perth and the number 555001. It
// is compared with the selected line, looked for in the printed receipt and handed to
// PrintIbaReceipt.
const char kLine[] = "Bank: WBC, Branch: Perth, AccNum: 555001";

std::vector<std::string> g_viewerCalls;
// Takes the place of the PDF viewer: nothing is shown, the path is noted, and " protected" is
// added when the flag is set. A test that opens the PDF has to cut that ending off again.
void RecordViewer(CSettlementDoc&, CString path, bool p) { g_viewerCalls.push_back(path.str() + (p ? " protected" : "")); }

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_IBA_SCREENSHOTS, name); }

// Runs the IBA dialogs over two ledgers with no money of their own; the tests add the accounts
// they need. The viewer is replaced for as long as the fixture lives, so the printed receipts can
// be counted and read. AddAccount writes figures that agree from the start, which lets Agrees
// judge what the dialogs did to them.
class IbaPostingDialogs : public trustuitest::TrustDialogTest {
protected:
    // The services are global, so the former ones go back here; otherwise later tests would print
    // into RecordViewer.
    ~IbaPostingDialogs() override { SetGridReportServices(m_services); }
    void SetUp() override {
        // Two ledgers, so that a test can move between one with an account and one without.
        for (const char* ref : {"2024/001A", "2024/002A"})
            trust.AddRow(kLedgersTable, {{"REFNUM", ref}, {"PROPADD", "12 Smith Street, PERTH"}, {"VENDOR", "Ann Seller"},
                                         {"PURCHASER", "Bob Buyer"}, {"OPENINGBAL", "0"}, {"CLOSINGBAL", "0"}});
        // The total holds the last number used, so the first receipt of a test is 16 + 1 = 17.
        trust.SetTotal(kLastIbaReceipt, 16);
        LogOn();
        doc->m_ownUserRecord = doc->m_logonUserRecord;
        doc->SetCurrentFile("2024/001A");
        // The list is global and keeps what an earlier test printed; the counts below start from
        // zero.
        g_viewerCalls.clear();
        // The call returns the services it replaces; they are kept for the destructor.
        m_services = SetGridReportServices({nullptr, &RecordViewer});
    }
    // Adds an account with its share of record 17 and, when transNum is above 0, its opening
    // deposit. That deposit is always transaction 1, so the tests pass 1 with it, as in 250 and 1.
    // With 0 there is no deposit row, so the amount must be 0 as well or Agrees fails at once.
    void AddAccount(const CString& ref, const CString& number, double amount, long transNum) {
        CString a, n;
        a.Format("%.2f", amount);
        n.Format("%ld", transNum);
        trust.AddRow(kNewIntBearTable, {{"REFNUM", ReferenceKey(ref)}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                        {"BANKACCOUN", number}, {"AMOUNT", a}, {"TRANSNUM", n},
                                        {"BEHALF_OF", "Ann Seller"}});
        // Added to the total instead of replacing it, so that several accounts still sum to record
        // 17.
        trust.SetTotal(kInterestBearing, trust.Total(kInterestBearing) + amount);
        if (transNum > 0)
            trust.AddRow(kIbatransTable, {{"REFNUM", ReferenceKey(ref)}, {"TRANSNUM", "1"}, {"NUMBER", number},
                                          {"TRANSDATE", "20240601"}, {"NAME", "Initial Deposit"},
                                          {"DETAILS", "Initial Deposit"}, {"AMOUNT", a}, {"BALANCE", a}});
    }
    // Finds the account by its number alone and returns a copy as the table stands now, so call it
    // again after a posting. An unknown number gives an empty row.
    trusttest::TrustOffice::Row Account(const CString& number = "555001") {
        for (auto& row : trust.Rows(kNewIntBearTable))
            if (row["BANKACCOUN"] == number.str()) return row;
        return {};
    }
    // The rows in table order: after AddAccount with a transaction number, the opening deposit is
    // at 0 and the first posting at 1.
    std::vector<trusttest::TrustOffice::Row> Moves() { return trust.Rows(kIbatransTable); }
    // Each account's AMOUNT is the sum of its rows; record 17 the sum of the accounts.
    bool Agrees() {
        // Sums are compared in whole cents, because doubles such as 250 + 100 + 12.34 need not add
        // up exactly; rounded, both sides are 36234. Rows are matched by account number only, so
        // the accounts of one test need different numbers.
        double total = 0;
        const auto moves = Moves();
        for (auto account : trust.Rows(kNewIntBearTable)) {
            double sum = 0;
            for (auto m : moves)
                if (m["NUMBER"] == account["BANKACCOUN"]) sum += std::atof(m["AMOUNT"].c_str());
            if (std::llround(sum * 100) != std::llround(std::atof(account["AMOUNT"].c_str()) * 100)) return false;
            total += sum;
        }
        // Record 17 alone is not enough: the consistency check over the trust tables must find
        // nothing either.
        return std::llround(total * 100) == std::llround(trust.Total(kInterestBearing) * 100) &&
               trusttest::ConsistencyProblems(*doc).empty();
    }
    // The reference typed and the box left, as the user does.
    void EnterReference(Dialog& d, const char* reference) {
        // Moving the focus to the name box is what leaves the reference box. The messages posted
        // by that are run before returning, so the caller reads the fields as they are afterwards.
        d.Type(kReference, reference).Focus(kName);
        ui.RunPostedMessages();
    }
    // Gives the firm the details that the printed receipt is searched for. They come from three
    // places: the first record of table 10, the document's firm fields and a company row under the
    // same code DEMO.
    void SetSettings() {
        DATA4* t = nullptr;
        // OpenTable reports success with 1, the d4 calls with 0.
        ASSERT_EQ(OpenTable(*doc, &t, 10, 0), 1);
        ASSERT_EQ(d4top(t), 0);
        // The receipt prints the two parts as one name, "Demo Settlements Pty Ltd".
        SetFieldText(t, "RATELEGAL1", "Demo Settlements");
        SetFieldText(t, "RATELEGAL2", "Pty Ltd");
        SetFieldText(t, "RATEABN", "12 345 678 901");
        // The result of the flush is checked, so a failed write shows here and not as a missing
        // line in the PDF.
        EXPECT_EQ(d4flush(t), 0);
        d4close(t);
        doc->SetFirmCode("DEMO");
        doc->SetFirmAddress1("1 Hay Street");
        doc->SetFirmAddress2("PERTH WA 6000");
        doc->SetFirmPhone("08 9300 0000");
        // The receipt's "Level 2" comes from this row; the other address lines come from the
        // document.
        trust.AddRow(kCompanyTable, {{"CODE", "DEMO"}, {"NAME", "Demo"}, {"O_ADD1", "Level 2"}});
    }

    // The services found by SetUp, held until the destructor puts them back.
    GridReportServices m_services;
};

// Two receipts in one opening of the dialog: 250.00 + 100.00 = 350.00 under number 17, then +
// 12.34 = 362.34 under number 18. The first also has its PDF read back; the second shows that the
// form was really reset.
TEST_F(IbaPostingDialogs, AReceiptIsPostedNumberedAndPrinted) {
    SetSettings();
    AddAccount("2024/001A", "555001", 250, 1);
    RunDialog<CIBA_ReceiptsIncome>([&](Dialog& d, CIBA_ReceiptsIncome& self) {
        EXPECT_EQ(d.Caption(), "Receipts/Income");
        // The number is shown before anything is posted; the stored total is still 16 here.
        EXPECT_EQ(d.Text(kReceiptNumber), "17");
        EXPECT_EQ(d.Text(kReference), "2024/001A");
        EnterReference(d, "2024/001A");
        EXPECT_EQ(self.m_acceptedReference, "2024/001A");
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(kBuyer), "Bob Buyer");
        ASSERT_EQ(d.ItemCount(kAccount), 1);
        EXPECT_EQ(self.SelectedLine(), kLine);
        EXPECT_EQ(d.Text(kName), "Ann Seller");
        EXPECT_EQ(d.Text(kBehalfOf), "Ann Seller");
        EXPECT_EQ(d.Text(kReceiver), "TESTER");
        // Today by the test's fixed clock, which also gives the PDF its time stamp 20240614093000.
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        EXPECT_EQ(d.Text(kBalance), "250.00");
        ASSERT_EQ(d.ItemCount(kReceiptType), 4);
        // The name is changed from the account's Ann Seller, to tell the typed name from the
        // BEHALF_OF that stays. Leaving the amount box works out the new balance, 250.00 + 100.00,
        // with nothing posted yet.
        d.SetText(kName, "Bob Buyer").Type(kAmount, "100").Focus(kName);
        EXPECT_EQ(d.Text(kBalance), "350.00");
        d.wnd()->SaveScreenshot(Screenshot("iba_receipts.png").c_str());
        // Posts, prints and resets the form, but does not close the dialog.
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        // Must hold before the first call is indexed.
        ASSERT_EQ(g_viewerCalls.size(), 1u);
        const std::string viewed = g_viewerCalls[0];
        EXPECT_NE(viewed.find("TrustAccountStatement2_20240614093000.pdf protected"), std::string::npos) << viewed;
        // Cuts off the ending that RecordViewer added and turns the path into one that pdftotext
        // can open.
        const std::string pdf = win::toNativePath(viewed.substr(0, viewed.size() - std::strlen(" protected")));
        const std::string text = pdftest::run("pdftotext -layout '" + pdf + "' -");
        for (const char* expected : {"Controlled Money Receipt", "Demo Settlements Pty Ltd", "ABN: 12 345 678 901",
                                     "1 Hay Street", "Level 2", "Phone: 08 9300 0000", "Entered: 14/06/2024",
                                     "Entered By", "IBA Details", kLine,
                                     "Portion of purchase price to be deposited in an interest",
                                     "bearing account pending completion of settlement", "Bob Buyer", "100.00", "Rec #"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        // Reset for the next receipt with the next number.
        EXPECT_EQ(d.Text(kReceiptNumber), "18");
        // The amount is emptied while the balance now stands at the posted 350.00. The name is
        // back to the account's own, not the Bob Buyer typed for the last receipt.
        EXPECT_EQ(d.Text(kAmount), "0.00");
        EXPECT_EQ(d.Text(kBalance), "350.00");
        EXPECT_EQ(d.Text(kName), "Ann Seller");
        EXPECT_EQ(d.CurSel(kReceiptType), 0);
        EXPECT_TRUE(d.Focused(kName));
        // Entry 3 of the types is stored as "Interest Income", entry 0 as "Cheque". The amount box
        // is not left before OK, so OK itself has to read what stands in it.
        d.Select(kReceiptType, 3).SetText(kAmount, "12.34").Ok();
        EXPECT_EQ(d.Text(kReceiptNumber), "19");
    });
    // A receipt that goes through says nothing; the new number is the sign that it was posted.
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(Account()["AMOUNT"], "362.34");
    // The opening deposit was transaction 1, so the two receipts took 2 and 3.
    EXPECT_EQ(Account()["TRANSNUM"], "3");
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[1]["AMOUNT"], "100.00");
    EXPECT_EQ(moves[1]["BALANCE"], "350.00");
    // The number the form showed when OK was pressed, not the 18 it showed afterwards.
    EXPECT_EQ(moves[1]["REC_NUM"], "17");
    EXPECT_EQ(moves[1]["NAME"], "Bob Buyer");
    EXPECT_EQ(moves[1]["BEHALF_OF"], "Ann Seller");
    EXPECT_EQ(moves[1]["DETAILS"], "Cheque");
    EXPECT_EQ(moves[1]["TRANSNAME"], "TESTER");
    EXPECT_EQ(moves[2]["DETAILS"], "Interest Income");
    EXPECT_EQ(moves[2]["REC_NUM"], "18");
    // The last number used, one below the 19 that the form offered next.
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 18);
    EXPECT_DOUBLE_EQ(trust.Total(kInterestBearing), 362.34);
    EXPECT_TRUE(Agrees());

    // The second receipt was printed too.
    EXPECT_EQ(g_viewerCalls.size(), 2u);
}

// The refusals come one after another in a single dialog, so each one must also leave the form fit
// for the next try. The last try, at exactly 10,000,000.00, succeeds without a message.
TEST_F(IbaPostingDialogs, ReceiptsRefuseWhatTheyMustAndTakeTheLimit) {
    // No money and no transaction yet, so any movement found at the end was posted by the dialog.
    AddAccount("2024/001A", "555001", 0, 0);
    // The boxes are listed in the order in which the script brings them up.
    ui.ExpectMessageBox("IBA Account has not been selected", IDOK);
    ui.ExpectMessageBox("Must receive amounts more than $0.00", IDOK);
    ui.ExpectMessageBox("Must receive amounts less than $10,000,000.00", IDOK);
    ui.ExpectMessageBox(kFutureDateQuestion, IDNO);
    RunDialog<CIBA_ReceiptsIncome>([&](Dialog& d, CIBA_ReceiptsIncome& self) {
        // A ledger without an account lists none.
        EnterReference(d, "2024/002A");
        EXPECT_EQ(d.ItemCount(kAccount), 0);
        EXPECT_EQ(d.Text(kAmount), "0.00");
        // The amount would do, but there is no account to pay it into, which gives the first
        // message.
        d.SetText(kAmount, "10").Ok();
        EnterReference(d, "2024/001A");
        EXPECT_EQ(d.ItemCount(kAccount), 1);
        d.SetText(kAmount, "0").Ok();
        // One cent over the limit; the amount is set back to 0.00.
        d.SetText(kAmount, "10000000.01").Ok();
        EXPECT_EQ(d.Text(kAmount), "0.00");
        // One day after today brings the question; the answer No posts nothing and puts today
        // back.
        d.SetText(kAmount, "50").SetText(kDate, "15/06/2024").Ok();
        EXPECT_EQ(d.Text(kDate), "14/06/2024");
        // Not a ledger: the box keeps the focus and the account stays.
        EnterReference(d, "2099/999Z");
        // The accepted reference is kept apart from the text in the box, so a failed lookup does
        // not lose the ledger in use.
        EXPECT_TRUE(d.Focused(kReference));
        EXPECT_EQ(self.m_acceptedReference, "2024/001A");
        d.Type(kReference, "2024/001A").Focus(kName);
        // The date was put back to today, so the question about a future date does not come again.
        d.SetText(kAmount, "10000000").Ok();
    });
    // Four refusals, and nothing more from the receipt that was taken.
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
    // The limit itself is taken, into the account of TRANSNUM 0 as its transaction 1.
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["AMOUNT"], "10000000.00");
    EXPECT_EQ(moves[0]["TRANSNUM"], "1");
    EXPECT_EQ(Account()["TRANSNUM"], "1");
    EXPECT_TRUE(Agrees());
}

// Receipts and payments both refuse the ledger named in BANKSASB of the trust account record.
TEST_F(IbaPostingDialogs, TheSupervisoryBoardLedgerTakesNoIbaMoney) {
    // The ledger gets an account with money in it, so the refusal cannot be put down to a missing
    // account or an overdraw.
    AddAccount("2024/002A", "9", 100, 1);
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kTrustaccTable, 0), 1);
    // The mark goes into record 1 and is flushed and closed before a dialog opens, so that the
    // dialogs find it in the table.
    ASSERT_EQ(d4go(t, 1), 0);
    SetFieldText(t, "BANKSASB", "2024/002A");
    EXPECT_EQ(d4flush(t), 0);
    d4close(t);
    const char kBoard[] =
        "Interest Bearing Account\n\nThis ledger is recorded as the\nSupervisory Board Deposit Ref.\nNumber, so cannot "
        "be used\nwith Interest Bearing Account.\n";
    // Expected twice, once for each dialog.
    ui.ExpectMessageBox(kBoard, IDOK);
    ui.ExpectMessageBox(kBoard, IDOK);
    RunDialog<CIBA_ReceiptsIncome>([&](Dialog& d, CIBA_ReceiptsIncome&) {
        EnterReference(d, "2024/002A");
        d.SetText(kAmount, "10").Ok();
        // The refusal also empties the form.
        EXPECT_EQ(d.Text(kAmount), "0.00");
    });
    RunDialog<CIBA_ChequesExpenses>([&](Dialog& d, CIBA_ChequesExpenses&) {
        EnterReference(d, "2024/002A");
        d.SetText(kAmount, "10").SetText(kDetails, "Fees").Ok();
        EXPECT_EQ(d.Text(kDetails), "");
    });
    // What is left is the opening deposit, so neither dialog wrote a row.
    EXPECT_EQ(Moves().size(), 1u);
}

// The edge of the overdraw rule: with 250.00 in the account, 250.01 is refused and 250.00 is paid,
// leaving 0.00.
TEST_F(IbaPostingDialogs, APaymentMayEmptyTheAccountButNotOverdrawIt) {
    AddAccount("2024/001A", "555001", 250, 1);
    ui.ExpectMessageBox(kIbaOverdrawnMessage, IDOK);
    RunDialog<CIBA_ChequesExpenses>([&](Dialog& d, CIBA_ChequesExpenses& self) {
        EXPECT_EQ(d.Caption(), "Cheques/Expenses");
        EnterReference(d, "2024/001A");
        EXPECT_EQ(d.Text(kName), "Ann Seller") << "Pay To from the account";
        EXPECT_EQ(d.Text(kBalance), "250.00");
        ASSERT_EQ(d.ItemCount(kPaymentType), 4);
        // One cent too much. The amount goes back to 0.00 and the balance to the account's own
        // 250.00.
        d.SetText(kAmount, "250.01").Ok();
        EXPECT_EQ(d.Text(kAmount), "0.00");
        EXPECT_EQ(d.Text(kBalance), "250.00");
        EXPECT_EQ(self.m_detailsBox.GetLimitText(), 25u);
        // Leaving the details box capitalises each word, and that form is what gets stored.
        d.Type(kDetails, "settlement funds").Focus(kName);
        EXPECT_EQ(d.Text(kDetails), "Settlement Funds");
        // Leaving the amount box shows 250.00 - 250.00 before the payment is posted.
        d.SetText(kName, "Smith Lawyers").Type(kAmount, "250").Select(kPaymentType, 3).Focus(kName);
        EXPECT_EQ(d.Text(kBalance), "0.00");
        d.wnd()->SaveScreenshot(Screenshot("iba_cheques.png").c_str());
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kDetails), "");
        // Unlike a receipt, a payment does not bring the account's name back; the next payee has
        // to be typed. The user's name stays.
        EXPECT_EQ(d.Text(kName), "");
        EXPECT_EQ(d.Text(kAmount), "0.00");
        EXPECT_EQ(d.Text(kBalance), "0.00");
        EXPECT_EQ(d.CurSel(kPaymentType), 0);
        EXPECT_EQ(d.Text(kReceiver), "TESTER");
        EXPECT_TRUE(d.Focused(kName));
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(Account()["AMOUNT"], "0.00");
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 2u);
    // A payment is stored as a negative amount, which is why the sum of the rows gives the
    // balance.
    EXPECT_EQ(moves[1]["AMOUNT"], "-250.00");
    EXPECT_EQ(moves[1]["BALANCE"], "0.00");
    EXPECT_EQ(moves[1]["NAME"], "Smith Lawyers");
    EXPECT_EQ(moves[1]["DETAILS"], "Settlement Funds");
    EXPECT_EQ(trust.Total(kInterestBearing), 0);
    EXPECT_TRUE(Agrees());
}

// A date box left empty, or holding a year outside 1981-2099 (the box itself puts right what
// is no date at all), is refused before anything is written, and today is shown again.
TEST_F(IbaPostingDialogs, ReceiptsAndPaymentsRefuseADateThatIsNone) {
    AddAccount("2024/001A", "555001", 250, 1);
    // Takes the dialogs' common base, so the same steps run for receipts and for payments.
    auto script = [&](Dialog& d, CIbaPostingDialog&) {
        EnterReference(d, "2024/001A");
        // Three dates in each of two dialogs give the six boxes counted below.
        for (const char* date : {"", "01/01/2150", "01/01/1970"}) {
            // Each box is announced just before the OK that raises it.
            ui.ExpectMessageBox("Invalid date", IDOK);
            d.SetText(kAmount, "10").SetText(kDate, date).Ok();
            EXPECT_EQ(d.Text(kDate), "14/06/2024") << date;
        }
    };
    RunDialog<CIBA_ReceiptsIncome>([&](Dialog& d, CIBA_ReceiptsIncome& self) { script(d, self); });
    RunDialog<CIBA_ChequesExpenses>([&](Dialog& d, CIBA_ChequesExpenses& self) { script(d, self); });
    EXPECT_EQ(ui.MessageBoxes().size(), 6u);
    EXPECT_EQ(Moves().size(), 1u) << "only the opening deposit";
    EXPECT_EQ(Account()["AMOUNT"], "250.00");
    EXPECT_TRUE(Agrees());
}

// The screen read 250.00; another process pays 100.00 from the account meanwhile; the
// screen's payment of 200.00 is refused under the lock and nothing changes.
TEST_F(IbaPostingDialogs, APaymentFromAStaleScreenIsRefusedUnderTheLock) {
    AddAccount("2024/001A", "555001", 250, 1);
    ui.ExpectMessageBox(kIbaOverdrawnMessage, IDOK);
    std::map<std::string, std::string> before;
    RunDialog<CIBA_ChequesExpenses>([&](Dialog& d, CIBA_ChequesExpenses&) {
        EnterReference(d, "2024/001A");
        EXPECT_EQ(d.Text(kBalance), "250.00");
        // Runs in a process of its own, so the files and locks are really shared between two
        // users. Nothing comes back from it except the returned code.
        const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
            // Takes any box raised in the other process; the two sessions do not share one list of
            // expected boxes.
            coretest::MessageBoxRecorder quiet;
            // A session of its own, so the payment does not go through the document that the open
            // dialog uses.
            std::unique_ptr<CSettlementDoc> other = trust.NewSession();
            IbaMovement m;
            m.reference = "2024/001A";
            m.number = "555001";
            m.dbfDate = "20240614";
            m.user = "MARY";
            m.name = "Elsewhere";
            // Given as a positive amount; the posting makes it a withdrawal.
            m.amount = 100;
            return int(PostIbaPayment(*other, m));
        });
        ASSERT_EQ(codes, std::vector<int>{int(IbaPostResult::Posted)});
        // Taken after the other payment. Any difference found later would therefore come from the
        // refused one.
        before = trust.TrustFiles();
        // 200.00 fits the 250.00 on the screen but not the 150.00 now in the table, so the refusal
        // rests on a balance read afresh.
        d.SetText(kName, "Smith Lawyers").SetText(kDetails, "Late").SetText(kAmount, "200").Ok();
        // The whole set of trust files is compared, so a half-done posting would show as well.
        EXPECT_EQ(trust.TrustFiles(), before);
        EXPECT_EQ(d.Text(kBalance), "150.00") << "the balance as it is now";
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(Account()["AMOUNT"], "150.00");
    EXPECT_EQ(Moves().size(), 2u);
    EXPECT_TRUE(Agrees());
}

// Follows a receipt of 1234.56 and a payment of 300.00 through their reversals. Each cancellation
// adds a row and deletes none, so the list grows from 2 to 4 while the account returns to 0.00.
TEST_F(IbaPostingDialogs, ACancellationReversesAnEntryOnceAndShowsBothPink) {
    AddAccount("2024/001A", "555001", 0, 0);
    // The amount is positive for both kinds; the function called decides the sign.
    auto movement = [](double amount) {
        IbaMovement m;
        m.reference = "2024/001A";
        m.number = "555001";
        m.dbfDate = "20240614";
        m.user = "MARY";
        m.name = "Ann Seller";
        m.details = "Cheque";
        m.amount = amount;
        return m;
    };
    {
        // Lives for the two postings made without a dialog, and ends before the dialog's own boxes
        // are expected.
        coretest::MessageBoxRecorder quiet;
        ASSERT_EQ(PostIbaReceipt(*doc, movement(1234.56)), IbaPostResult::Posted);
        ASSERT_EQ(PostIbaPayment(*doc, movement(300)), IbaPostResult::Posted);
    }
    // Looks the record up by row each time. The list changes with every cancellation, so a pointer
    // kept from before one should not be used after it.
    auto recordAt = [](CIBACancelCheques& self, int i) {
        return dynamic_cast<CIBACancelChequesRecord*>(self.m_grid.GetRows()->GetAt(i)->GetRecord());
    };
    auto text = [](CXTPReportRecord* r, int item) {
        return dynamic_cast<CXTPReportRecordItemText*>(r->GetItem(item))->GetValue();
    };
    // One box for the missing reason, three questions answered No, Yes and Yes, and two refusals
    // that come without a question.
    ui.ExpectMessageBox("Please insert a reason for the IBA to be cancelled", IDOK);
    ui.ExpectMessageBox("Are you sure you want to Cancel this IBA transaction!", IDNO);
    ui.ExpectMessageBox("Are you sure you want to Cancel this IBA transaction!", IDYES);
    ui.ExpectMessageBox("Are you sure you want to Cancel this IBA transaction!", IDYES);
    ui.ExpectMessageBox(kIbaAlreadyCancelledMessage, IDOK);
    ui.ExpectMessageBox(kIbaAlreadyCancelledMessage, IDOK);
    RunDialog<CIBACancelCheques>([&](Dialog& d, CIBACancelCheques& self) {
        EXPECT_EQ(d.Caption(), "IBA Cancel Cheques/Receipts");
        EXPECT_EQ(self.m_acceptedReference, "2024/001A");
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        ASSERT_EQ(self.m_grid.GetColumns()->GetCount(), 8);
        EXPECT_EQ(self.m_grid.GetColumns()->GetAt(7)->GetCaption(), "Balance $");
        EXPECT_EQ(self.m_grid.GetColumns()->GetAt(1)->GetWidth(), 210);
        EXPECT_EQ(self.m_grid.GetPaintManager()->m_clrAlternativeBackground, RGB(255, 255, 234));
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 2);
        CIBACancelChequesRecord* receipt = recordAt(self, 0);
        EXPECT_EQ(text(receipt, 0), "1");
        EXPECT_EQ(text(receipt, 2), "14/06/2024");
        EXPECT_EQ(text(receipt, 3), "MARY");
        // Money out is in item 5 and money in is in item 6; the one that does not apply is empty.
        EXPECT_EQ(text(receipt, 5), "");
        EXPECT_EQ(text(receipt, 6), "1234.56");
        EXPECT_EQ(text(recordAt(self, 1), 5), "300.00");
        // The running balance: 1234.56 - 300.00.
        EXPECT_EQ(text(recordAt(self, 1), 7), "934.56");
        d.Ok();  // no row focused: nothing
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Ok();  // no reason
        EXPECT_TRUE(d.Focused(kReason));
        // The answer No leaves the list and the typed reason as they were, so the next OK needs no
        // new input.
        d.SetText(kReason, "Wrong account").Ok();  // No
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 2);
        d.Ok();  // Yes
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 3);
        // The reversed entry and its reversal are both marked, while the payment between them is
        // not.
        EXPECT_TRUE(recordAt(self, 0)->m_cancelled);
        EXPECT_EQ(recordAt(self, 0)->GetItem(4)->GetBackgroundColor(), RGB(255, 192, 192));
        EXPECT_TRUE(recordAt(self, 2)->m_cancelled);
        EXPECT_FALSE(recordAt(self, 1)->m_cancelled);
        EXPECT_EQ(text(recordAt(self, 2), 1), "CANCELLED Transaction 1");
        // The reversal of a receipt is money out. It takes the balance from 934.56 to -300.00, so
        // a cancellation is not held to the overdraw rule for payments.
        EXPECT_EQ(text(recordAt(self, 2), 5), "1234.56");
        EXPECT_EQ(d.Text(kReason), "Wrong account") << "the reason stays";
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(1));
        d.Ok();  // Yes: the payment
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 4);
        EXPECT_TRUE(recordAt(self, 1)->m_cancelled);
        // The reversal of a payment is money in, and brings -300.00 back to 0.00.
        EXPECT_EQ(text(recordAt(self, 3), 6), "300.00");
        d.wnd()->SaveScreenshot(Screenshot("iba_cancel.png").c_str());
        // Row 0 is an entry already reversed and row 3 is a reversal itself. Neither can be
        // cancelled, and the user is not even asked.
        for (int row : {0, 3}) {
            self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(row));
            d.Ok();
        }
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 6u);
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[2]["AMOUNT"], "-1234.56");
    EXPECT_EQ(moves[2]["NAME"], "CANCELLED Transaction 1");
    EXPECT_EQ(moves[2]["DETAILS"], "Wrong account");
    EXPECT_EQ(moves[2]["TRANSNAME"], "TESTER");
    EXPECT_EQ(moves[3]["AMOUNT"], "300.00");
    EXPECT_EQ(moves[3]["BALANCE"], "0.00");
    // SetUp left 16 and the receipt took 17. Cancelling it does not free the number for use again.
    EXPECT_EQ(trust.Total(kLastIbaReceipt), 17) << "the receipt keeps its number";
    EXPECT_EQ(trust.Total(kInterestBearing), 0);
    EXPECT_TRUE(Agrees());
}

// Cancelled in another process while this screen still shows the entry live: refused under
// the lock, and the list shows the reversal.
TEST_F(IbaPostingDialogs, AnEntryCancelledElsewhereMeanwhileIsNotReversedAgain) {
    AddAccount("2024/001A", "555001", 500, 1);
    ui.ExpectMessageBox("Are you sure you want to Cancel this IBA transaction!", IDYES);
    ui.ExpectMessageBox(kIbaAlreadyCancelledMessage, IDOK);
    RunDialog<CIBACancelCheques>([&](Dialog& d, CIBACancelCheques& self) {
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1);
        // The row is picked while the entry is still live, before the other process reverses it.
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
            coretest::MessageBoxRecorder quiet;
            std::unique_ptr<CSettlementDoc> other = trust.NewSession();
            IbaMovement m;
            m.reference = "2024/001A";
            m.number = "555001";
            m.dbfDate = "20240614";
            m.user = "MARY";
            m.details = "Elsewhere";
            // The full amount of the entry, positive; the account falls from 500.00 to 0.00.
            m.amount = 500;
            m.cancelled = 1;
            return int(PostIbaCancellation(*other, m));
        });
        ASSERT_EQ(codes, std::vector<int>{int(IbaPostResult::Posted)});
        // The question still comes, because this screen knows nothing of the reversal. The refusal
        // follows after the Yes.
        d.SetText(kReason, "Twice").Ok();
        // The opening deposit and the other process's reversal; a second reversal would have made
        // three.
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 2);
    });
    EXPECT_EQ(Moves().size(), 2u);
    EXPECT_EQ(Account()["AMOUNT"], "0.00");
    EXPECT_TRUE(Agrees());
}

// Calls the printing directly, with a reference that has no ledger: one message, and no file
// reaches the viewer.
TEST_F(IbaPostingDialogs, TheReceiptOfAMissingLedgerIsNotMade) {
    ui.ExpectMessageBox("Unable to find ledger", IDOK);
    PrintIbaReceipt(*doc, {kLine, "2099/999Z", "555001", "14/06/2024", "TESTER", "Ann", "Cash", 17, 10});
    EXPECT_TRUE(g_viewerCalls.empty());
}

TEST_F(IbaPostingDialogs, TheCommandsHaveTheirHandlers) {
    // Must come before the lookup, since it is the installing that gives the commands their
    // handlers.
    trust::InstallServices();
    for (unsigned id : {unsigned(ID_IBA_RECEIVE_INCOME), unsigned(ID_IBA_CHEQUES_EXPENSES), unsigned(ID_IBA_CANCEL)}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        // Stops the test here on an unknown command, before the entry is read through a null
        // pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->handler, nullptr) << id;
    }
}

}  // namespace
