// "Present from CSV" and "Unpresented Receipts List" through the test driver: a statement
// file's lines matched, an EFT payment and a deposit's receipt assigned by hand, presented
// once; the picker's remaining amount and its OK; the command's file choice.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "controls/date_entry.h"
#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/bank_statement_lines.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/bank_file_dialogs.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/install.h"
#include "trust/ui/presentation_resources.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <fstream>

namespace {

using namespace trust;
using namespace trust::ui;
using mfc::testing::Dialog;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_PRESENT_SCREENSHOTS, name); }

class BankFileDialogs : public trustuitest::TrustDialogTest {
protected:
    // The totals agree with the rows: cheques of 200 and 100 make 300 unpresented, and the receipt
    // makes 300. Presenting everything must bring both totals to zero and leave the bank balance
    // where it started.
    void SetUp() override {
        trust.office.clock.setLocal(2024, 3, 20, 9, 30, 0);
        trust.AddRow(kUchequeTable, {{"NUMBER", "500"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "200"}, {"PRESENTED", "F"},
                                     {"TRANSDATE", "20240310"}, {"NAME", "Western Water"}});
        trust.AddRow(kUchequeTable, {{"NUMBER", "50"}, {"REFNUM", "2024/0002"}, {"AMOUNT", "100"}, {"EFTCHQ", "T"},
                                     {"PRESENTED", "F"}, {"TRANSDATE", "20240311"}, {"NAME", "City Rates"}});
        trust.AddRow(kUreceiptTable, {{"NUMBER", "1001"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "300"},
                                      {"DEPOSITNUM", "7"}, {"PRESENTED", "F"}, {"TRANSDATE", "20240312"}});
        trust.SetTotal(kBankBalance, 0);
        trust.SetTotal(kUnpresentedCheques, 300);
        trust.SetTotal(kUnpresentedReceipts, 300);
        doc = trust.NewSession();
        trusttest::SetBankCode(*doc, "WBC");
    }
    // Writes the statement to the native place of the T: path, in binary so the line ends reach
    // the reader exactly as given. The stream is a temporary and closes at the end of its
    // statement, so the file is complete before a dialog opens it. The name is fixed, and a second
    // call replaces the first file.
    CString File(const std::string& text) {
        const CString path = "T:\\scratch\\statement.csv";
        std::ofstream(trust.Native(path), std::ios::binary) << text;
        return path;
    }
    // Sends the double-click notification by way of the grid's parent, so the dialog's own handler
    // runs. The row has to have a record with an item in column 0.
    static void DoubleClickRow(CXTPReportControl& grid, int row) {
        CXTPReportRow* r = grid.GetRows()->GetAt(row);
        grid.SendMessageToParent(r, r->GetRecord()->GetItem(0), grid.GetColumns()->GetAt(0), NM_DBLCLK);
    }
    static CString Cell(CXTPReportControl& grid, int row, int column) {
        return static_cast<CXTPReportRecordItemText*>(grid.GetRows()->GetAt(row)->GetRecord()->GetItem(column))->GetValue();
    }
};

TEST_F(BankFileDialogs, AStatementIsMatchedAssignedAndPresentedOnce) {
    coretest::MessageBoxRecorder boxes;
    // Opened by the double-click on the second statement line. The line's -100.00 arrives as a
    // positive amount to match, and one unpresented payment fits it.
    ui.OnDialog<CElectFundTrans>([&](Dialog& d, CElectFundTrans& self) {
        EXPECT_EQ(self.MatchAmountSet, 1);
        EXPECT_DOUBLE_EQ(self.MatchAmount, 100);
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1);
        // The picker takes the focused row as the choice, so the focus is set before OK.
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Ok();
    });
    // Opened by the double-click on the deposit line. OK is off while an amount remains; ticking
    // the receipt of 300 brings the remainder from 300 to 0.
    ui.OnDialog<CTrustUnpresentedDepositList>([&](Dialog& d, CTrustUnpresentedDepositList& self) {
        EXPECT_DOUBLE_EQ(self.RequiredTotal, 300);
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1);
        EXPECT_EQ(d.Text(depositlist::kRemaining), "Deposit Amount Remaining = $300.00");
        EXPECT_FALSE(d.Enabled(IDOK));
        self.m_grid.ToggleCheck(self.m_grid.GetRows()->GetAt(0), self.m_grid.GetColumns()->GetAt(6));
        EXPECT_EQ(d.Text(depositlist::kRemaining), "Deposit Amount Remaining = $0.00");
        d.wnd()->SaveScreenshot(Screenshot("deposit_list.png").c_str());
        d.Ok();
    });
    CTrustPresentFromCSV dlg(*doc);
    // The first line carries a cheque number, padded with zeros, and is matched to cheque 500
    // without help. The EFT and deposit lines name no number and wait to be assigned by hand.
    dlg.m_path = File("14/03/2024,-200.00,CHEQUE 000500\r\n14/03/2024,-100.00,EFT\r\n15/03/2024,300.00,DEPOSIT\r\n");
    ui.OnDialog<CTrustPresentFromCSV>([&](Dialog& d, CTrustPresentFromCSV& self) {
        using namespace bankfile;
        EXPECT_EQ(d.Caption(), "Present from CSV");
        EXPECT_EQ(d.Text(kOpeningBalance), "Opening Balance: $0.00");
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 3);
        CXTPReportRecord* first = self.m_grid.GetRecords()->GetAt(0);
        EXPECT_EQ(first->GetItem(0)->GetBackgroundColor(), RGB(0, 255, 0));
        EXPECT_TRUE(first->GetItem(5)->IsChecked());
        // Just the matched cheque counts so far: 0 less 200 is -200. With the other two lines
        // assigned it becomes 300 less 200 + 100, which is zero.
        EXPECT_EQ(d.Text(kTotals), "+ Credits $0.00 - Debits $200.00 = $-200.00");
        DoubleClickRow(self.m_grid, 1);
        // The EFT payment is held by its record number, 2, as the second row added in SetUp, and
        // the line's cheque number stays empty.
        EXPECT_EQ(self.m_lines[1].eftRecord, 2);
        EXPECT_EQ(self.m_lines[1].number, "");
        DoubleClickRow(self.m_grid, 2);
        EXPECT_EQ(self.m_lines[2].number, "1001");
        EXPECT_EQ(d.Text(kTotals), "+ Credits $300.00 - Debits $300.00 = $0.00");
        d.wnd()->SaveScreenshot(Screenshot("present_from_csv.png").c_str());
        // The answer is queued before OK, because the question is asked inside d.Ok().
        boxes.Answer(IDYES);
        d.Ok();
        // Once presented, the lines are gone and OK is off, so the same statement cannot be
        // presented again from this dialog. It stays open and has to be closed with Cancel.
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 0);
        d.Cancel();
    });
    dlg.DoModal();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kPresentFromBankQuestion});
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 0);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 0);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 0);
    // The presented dates are those of the statement lines, 14 and 15 March, and not the clock's
    // 20 March.
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESNTDATE"], "20240314");
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["PRESNTDATE"], "20240315");
}

TEST_F(BankFileDialogs, AMismatchIsRedAndListedAndAnUnreadableFileCannotBePresented) {
    coretest::MessageBoxRecorder boxes;
    CTrustPresentFromCSV dlg(*doc);
    // The number matches cheque 500 but the amount does not, 250 against the stored 200, which
    // makes the row red.
    dlg.m_path = File("14/03/2024,-250.00,CHEQUE 000500\n");
    ui.OnDialog<CTrustPresentFromCSV>([&](Dialog& d, CTrustPresentFromCSV& self) {
        EXPECT_EQ(self.m_grid.GetRecords()->GetAt(0)->GetItem(0)->GetBackgroundColor(), RGB(255, 0, 0));
        EXPECT_TRUE(d.Visible(bankfile::kCounts));
        EXPECT_EQ(d.Text(bankfile::kCounts), "There are 1 Mismatched Cheques");
        d.Cancel();
    });
    dlg.DoModal();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // Left(61) is exactly the length of the heading, so the list of cheques that follows it is not
    // compared.
    EXPECT_EQ(boxes.Texts()[0].Left(61), "The following Cheques do not match the Banks Presented Value:");
    // Cleared so that the comparison at the end sees the second dialog's message alone.
    boxes.Clear();
    CTrustPresentFromCSV none(*doc);
    // A heading and an empty line hold no statement line, so the dialog says so and keeps OK off.
    none.m_path = File("Date,Amount\n\n");
    ui.OnDialog<CTrustPresentFromCSV>([&](Dialog& d, CTrustPresentFromCSV&) {
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Cancel();
    });
    none.DoModal();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNoStatementLinesMessage});
}

TEST_F(BankFileDialogs, ThePickersOkNeedsTheExactTotal) {
    // Two more receipts join the 1001 of SetUp. That one is passed in LeaveOut, as if another
    // statement line had already taken it, so two rows remain.
    trust.AddRow(kUreceiptTable, {{"NUMBER", "1002"}, {"AMOUNT", "1000"}, {"PRESENTED", "F"}});
    trust.AddRow(kUreceiptTable, {{"NUMBER", "1003"}, {"AMOUNT", "500"}, {"PRESENTED", "F"}});
    CTrustUnpresentedDepositList dlg(*doc);
    dlg.RequiredTotal = 1500;
    dlg.LeaveOut = {"1001"};
    ui.OnDialog<CTrustUnpresentedDepositList>([&](Dialog& d, CTrustUnpresentedDepositList& self) {
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 2) << "a receipt of another line is not listed";
        // Ticking 1002 takes 1000 from the 1500 required and leaves 500, so OK stays off. Ticking
        // 1003 takes the last 500 and enables it.
        self.m_grid.ToggleCheck(self.m_grid.GetRows()->GetAt(0), self.m_grid.GetColumns()->GetAt(6));
        EXPECT_EQ(d.Text(depositlist::kRemaining), "Deposit Amount Remaining = $500.00");
        EXPECT_FALSE(d.Enabled(IDOK));
        self.m_grid.ToggleCheck(self.m_grid.GetRows()->GetAt(1), self.m_grid.GetColumns()->GetAt(6));
        EXPECT_EQ(d.Text(depositlist::kRemaining), "Deposit Amount Remaining = $0.00");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.ChosenNumbers, (std::vector<CString>{"1002", "1003"}));
}

TEST_F(BankFileDialogs, TheCommandChoosesTheFileFirst) {
    // The services are installed before the command is looked up, and the entry's handler is
    // checked before it is called.
    trust::InstallServices();
    const shell::CommandEntry* entry = shell::FindCommand(ID_CSV_PRESENT);
    ASSERT_TRUE(entry && entry->handler);
    shell::testing::RecordingContext ctx(ID_CSV_PRESENT, doc.get());
    entry->handler(ctx);  // the file dialog cancelled
    // The file is asked for once, and a cancelled choice ends the command without opening the
    // presenting dialog.
    ASSERT_EQ(ctx.fileRequests.size(), 1u);
    EXPECT_EQ(ctx.fileRequests[0].defaultExt, "csv");
    EXPECT_EQ(ctx.fileRequests[0].filter, "Bank Statement CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_FALSE(ctx.log.empty());
}

// Without a bank code no file could be read: the user is sent to the command that sets it
// before a file is chosen.
TEST_F(BankFileDialogs, AMissingBankCodeIsSaidBeforeTheFileIsChosen) {
    trust::InstallServices();
    trusttest::SetBankCode(*doc, "");
    coretest::MessageBoxRecorder boxes;
    const shell::CommandEntry* entry = shell::FindCommand(ID_CSV_PRESENT);
    ASSERT_TRUE(entry && entry->handler);
    shell::testing::RecordingContext ctx(ID_CSV_PRESENT, doc.get());
    entry->handler(ctx);
    EXPECT_TRUE(ctx.fileRequests.empty());
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNoBankCodeMessage});
    // The message has to name the menu path, since that is how the user learns where the code is
    // set.
    EXPECT_NE(CString(kNoBankCodeMessage).Find("Administration->Account Details"), -1);
    EXPECT_FALSE(ctx.log.empty());
}

}  // namespace

// ---- presenting from a list ----------------------------------------------------------------

namespace {

class PresentListDialog : public trustuitest::TrustDialogTest {
protected:
    // The next numbers are fixed so that the first receipt becomes RE00300 and the cheque can be
    // numbered 600. The ledger's 10000 is also the opening balance the dialog shows.
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 9, 30, 0);
        trust.AddLedger("2024/0001", 10000, "20240101", "20240301");
        trust.SetTotal(kNextReceipt, 300);
        trust.SetTotal(kNextCheque, 600);
        doc = trust.NewSession();
        boxes = std::make_unique<coretest::MessageBoxRecorder>();
    }
    void Receive(double amount) {
        trusttest::TestReceipt r;
        r.reference = "2024/0001";
        r.amount = amount;
        ASSERT_EQ(trusttest::PostTestReceipt(*doc, r), trusttest::PostResult::Posted);
    }
    void Pay(double amount) {
        ChequeEntry e;
        e.reference = "2024/0001";
        // The number is fixed to match the next cheque total of SetUp, so this helper serves one
        // cheque in a test.
        e.numberText = TransactionName("CH", 600);
        e.date = "13/06/2024";
        e.drawer = "TESTER";
        e.payee = "Carol Payee";
        e.details = "Settlement";
        e.amount = amount;
        ASSERT_EQ(PostCheque(*doc, e, {}).outcome, ChequeOutcome::Posted);
    }
    // Puts the deposit number on every row of the unpresented receipts, so call it after the
    // receipts are posted and only where all of them belong to one deposit. The table is locked
    // before it is changed, and the loop ends at the end of the table or at the first failing
    // step. OpenTable reports success with 1, while d4lockAll does so with 0.
    void Deposit(long deposit) {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kUreceiptTable, 0), 1);
        ASSERT_EQ(d4lockAll(t), 0);
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1))
            SetFieldDouble(t, "DEPOSITNUM", double(deposit));
        d4close(t);
    }
    // Made after the window routes are installed, so that it takes the message boxes->
    std::unique_ptr<coretest::MessageBoxRecorder> boxes;
};

TEST_F(PresentListDialog, TickedRowsGiveTheBalanceAndArePresentedWithTheirDates) {
    Receive(500);
    Pay(200);
    // Drops whatever posting may have shown, because the texts are compared as a complete list at
    // the end.
    boxes->Clear();
    // The calendar's handler chooses 14 June, which differs from the clock's 20 June, so the date
    // checked below cannot be a default taken from today. Enter closes the calendar with that
    // choice.
    ui.OnDialog<CMonthCalCtrlEx>([&](Dialog&, CMonthCalCtrlEx& cal) {
        cal.SetCurSel(COleDateTime(2024, 6, 14, 0, 0, 0));
        cal.SendMessage(WM_KEYDOWN, VK_RETURN);
    });
    CMyobPresent dlg(*doc);
    ui.OnDialog<CMyobPresent>([&](Dialog& d, CMyobPresent& self) {
        using namespace presentlist;
        EXPECT_EQ(d.Text(kOpeningBalance), "10,000.00");
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 2);
        EXPECT_EQ(self.m_items[0].number, "RE00300");
        self.ToggleRow(0);
        // The first row's date from the calendar under its cell; the next row ticked takes it.
        CXTPReportRow* row = self.m_grid.GetRows()->GetAt(0);
        // The button in the date cell is pressed through the grid's notification, and the calendar
        // above opens and closes inside this call.
        self.m_grid.SendMessageToParent(row, row->GetRecord()->GetItem(7), self.m_grid.GetColumns()->GetAt(7),
                                        XTP_NM_REPORT_INPLACEBUTTONDOWN);
        EXPECT_EQ(self.m_items[0].presentedDbf, "20240614");
        // The calendar is not opened for this row: it takes 14 June from the row dated before it.
        self.ToggleRow(1);
        EXPECT_EQ(self.m_items[1].presentedDbf, "20240614");
        EXPECT_EQ(row->GetRecord()->GetItem(7)->GetCaption(self.m_grid.GetColumns()->GetAt(7)), "14/06/2024");
        EXPECT_EQ(row->GetRecord()->GetItem(1)->GetBackgroundColor(), RGB(225, 255, 225));
        // The opening 10,000 plus the receipt of 500 less the cheque of 200.
        EXPECT_EQ(d.Text(kCalculated), "10,300.00");
        EXPECT_EQ(d.Text(kCreditTotal), "500.00");
        EXPECT_EQ(d.Text(kDebitTotal), "200.00");
        // Moving the focus ends the entry, after which the difference is worked out. It is zero,
        // so OK asks one question and not the second one about a mismatch.
        d.Type(kStatementBalance, "10300").Focus(kClear);
        EXPECT_EQ(d.Text(kDifference), "0.00");
        d.wnd()->SaveScreenshot(Screenshot("present_list.png").c_str());
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    dlg.DoModal();
    EXPECT_EQ(boxes->Texts(), std::vector<CString>{kAboutToPresentQuestion});
    // ADD2 numbers the presented items in one run across both tables: the receipt is 0001 and the
    // cheque 0002.
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["ADD2"], "0001");
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["ADD2"], "0002");
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESNTDATE"], "20240614");
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 10300);
    // Presenting touches rows and totals in several tables, so the consistency check is run last,
    // over the finished result.
    EXPECT_EQ(trusttest::ConsistencyProblems(*doc), std::vector<std::string>{});
}

TEST_F(PresentListDialog, TickingOneReceiptOfADepositOffersTheWholeDeposit) {
    // The three amounts make the 900 that the tooltip and the question both quote.
    for (double amount : {300.0, 250.0, 350.0}) Receive(amount);
    Deposit(17);
    boxes->Clear();
    CMyobPresent dlg(*doc);
    ui.OnDialog<CMyobPresent>([&](Dialog& d, CMyobPresent& self) {
        CXTPReportRecord* first = self.m_grid.GetRecords()->GetAt(0);
        EXPECT_EQ(first->GetItem(4)->GetTooltip(), "Total Deposit $900.00");
        // One tick brings up the question about the deposit, and its answer ticks all three
        // receipts.
        self.ToggleRow(0);
        for (const UnpresentedItem& item : self.m_items) EXPECT_TRUE(item.ticked);
        // Unticking works on the one row: the first receipt stays ticked, and no second question
        // appears in the list compared at the end.
        self.ToggleRow(1);
        EXPECT_TRUE(self.m_items[0].ticked);
        EXPECT_FALSE(self.m_items[1].ticked);
        d.Click(presentlist::kClear);
        EXPECT_FALSE(self.m_items[0].ticked);
        d.Cancel();
    });
    dlg.DoModal();
    EXPECT_EQ(boxes->Texts(), std::vector<CString>{"Do you wish to select all Deposits with the Deposit Number 17?\n"
                                                  "The total amount of the deposit will be $900.00"});
}

TEST_F(PresentListDialog, PresentingNothingStampsTheTotalsAndTheDifferenceIsAsked) {
    Receive(500);
    boxes->Clear();
    // The clock moves on a day after the receipt is posted, so the total's date of 21 June can
    // come from the presenting alone.
    trust.office.clock.setLocal(2024, 6, 21, 8, 0, 0);
    const double bank = trust.Total(kBankBalance);
    CMyobPresent dlg(*doc);
    // OK without a tick or a statement balance is still carried out. The statement balance was
    // left unentered and does not agree with the calculated one, which is why a second question
    // follows the first.
    ui.OnDialog<CMyobPresent>([&](Dialog& d, CMyobPresent&) { d.Ok(); });
    dlg.DoModal();
    EXPECT_EQ(boxes->Texts(), (std::vector<CString>{kAboutToPresentQuestion, kBalanceMismatchQuestion}));
    EXPECT_EQ(trust.TotalDate(kUnpresentedReceipts), "20240621");
    // With no item ticked the bank balance must stay as it was; just the totals' dates move.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
}

// The question of a fourth column the file cannot tell apart, answered by keys on the real box:
// Enter takes its default, Yes, and the lines are read; Tab to No and Enter reads nothing.
TEST_F(BankFileDialogs, TheUntoldColumnsQuestionIsAnsweredByKeys) {
    const CString path = File("14/03/2024,-200.00,EFT,500\n");
    CString question;
    // The expected question is built from the dialog's own format with the line number, the native
    // path and the text of the fourth column, so it has to match the file written above.
    question.Format(kUntoldColumnFormat, 1, trust.Native(path).c_str(), "500");
    struct Case {
        std::vector<Qt::Key> keys;
        size_t rows;
    };
    const Case cases[] = {{{Qt::Key_Return}, 1}, {{Qt::Key_Tab, Qt::Key_Return}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        CString defaultButton;
        // Registered before the dialog runs, because the box comes up while the statement is being
        // read.
        mfc::testing::ExpectMessageBoxKeys(ui, question, [&](QWidget* box) {
            // The default button is noted before a key is pressed, since the keys close the box.
            if (auto* b = qobject_cast<QMessageBox*>(box); b && b->defaultButton())
                defaultButton = FromQString(b->defaultButton()->text());
            // The picture is taken in the Yes case alone, so the second case does not write it
            // again.
            if (c.rows) box->grab().save(QString::fromStdString(Screenshot("present_from_csv_untold_column.png")));
            for (Qt::Key k : c.keys) mfc::testing::pressKey(k);
        });
        CTrustPresentFromCSV dlg(*doc);
        dlg.m_path = path;
        // Neither case expects 99, so a dialog that never opened would fail the check below
        // instead of passing as zero rows.
        size_t rows = 99;
        ui.OnDialog<CTrustPresentFromCSV>([&](Dialog& d, CTrustPresentFromCSV& self) {
            rows = size_t(self.m_grid.GetRecords()->GetCount());
            // Answering No leaves the dialog open without lines, and there is then nothing OK
            // could present.
            if (!rows) EXPECT_FALSE(d.Enabled(IDOK));
            d.Cancel();
        });
        dlg.DoModal();
        EXPECT_EQ(defaultButton, "&Yes");
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
