// The ledger dialogs through the test driver: adding and editing a ledger, the clear and
// delete dialog refusing and deleting, the register inquiry's types, the ledger view's
// fill, pages and CSV, and the converted transactions list. Each saves a picture.
#include "controls/grid_report/grid_report_services.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "trust/ledger_maintenance.h"
#include "trust/report_services.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/ledger_dialogs.h"
#include "trust/ui/ledger_resources.h"
#include "trust/ui/ledger_view_dialog.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace trust;
using namespace trust::ui;
using mfc::testing::Dialog;

// Global, so it is cleared before the print that is to be counted.
std::vector<std::string> g_viewed;
void RecordViewer(CSettlementDoc&, CString path, bool p) { g_viewed.push_back(path.str() + (p ? " protected" : "")); }

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_LEDGER_SCREENSHOTS, name); }

// Works on three ledgers: one with 80.50 and transactions, one empty that may be deleted, and one
// already deleted. The current file is the first, and a test that needs another changes
// m_currentRefNum before it opens the dialog.
class LedgerDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0003"}, {"PROPADD", "12 Smith Street, PERTH"},
                                     {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"}, {"CLOSINGBAL", "80.5"},
                                     {"OPENINGBAL", "10"}, {"TRANSTOT", "2"}, {"OPENDATE", "20240101"},
                                     {"LASTDATE", "20240610"}});
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0007"}, {"CLOSINGBAL", "0"}, {"TRANSTOT", "0"}});
        // The last argument adds the row as a deleted one.
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0009"}}, true);
        LogOn("2024/0003");
    }
};

// The highest live reference is 2024/0007, so 2024/0008 is proposed. The deleted 2024/0009 does
// not raise the proposal, but it cannot be typed as a new reference either.
TEST_F(LedgerDialogs, AddingProposesTheNextReferenceAndAcceptsTheLedger) {
    ui.ExpectMessageBox(kReferenceExistsDeletedMessage, IDOK);
    ui.ExpectMessageBox(kLedgerAcceptedMessage, IDOK);
    CTrustEditLedger dlg(*doc);
    // The mode decides the caption, labels and starting values, so it is set before the dialog
    // opens.
    dlg.m_addMode = true;
    RunDialog<CTrustEditLedger>(dlg, [&](Dialog& d, CTrustEditLedger&) {
        using namespace ledger;
        EXPECT_EQ(d.Caption(), "Add New Ledger");
        EXPECT_EQ(d.Text(kReference), "2024/0008");
        EXPECT_EQ(d.Text(kLastUpdateLabel), "Created On");
        EXPECT_EQ(d.Text(kBalanceLabel), "Ledger Opening Balance");
        EXPECT_EQ(d.Text(kLastUpdate), "14/06/2024");
        EXPECT_FALSE(d.Visible(kIbaAmount));
        // The proposed reference is not accepted yet; OK comes on once a usable one has been typed
        // and the box left.
        EXPECT_FALSE(d.Enabled(IDOK));
        d.wnd()->SaveScreenshot(Screenshot("edit_ledger_add.png").c_str());
        d.Type(kReference, "2024/0009").Focus(kSeller);
        // Emptied means the bare mask, not an empty string.
        EXPECT_EQ(d.Text(kReference), "____/____") << "emptied";
        d.Type(kReference, "2024/0008").Focus(kSeller);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Type(kSeller, "carol seller").Focus(kBuyer);
        // Leaving the box capitalises the name, and that is what the ledger stores.
        EXPECT_EQ(d.Text(kSeller), "Carol Seller");
        d.Type(kBuyer, "Dan Buyer").Type(kPropertyAddress, "5 Hay Street").Type(kBalance, "250.00");
        d.Ok();
        // The dialog stays open with an empty form, ready for another ledger.
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kReference), "____/____");
        EXPECT_EQ(d.Text(kBalance), "0.00");
    });
    // The opening balance typed in the form becomes the new ledger's closing balance.
    EXPECT_EQ(trust.Ledger("2024/0008")["CLOSINGBAL"], "250.00");
    EXPECT_EQ(trust.Ledger("2024/0008")["VENDOR"], "Carol Seller");
}

TEST_F(LedgerDialogs, EditingShowsTheCurrentLedgerAndKeepsItsFigures) {
    ui.ExpectMessageBox(kLedgerAcceptedMessage, IDOK);
    // With m_addMode left alone the dialog edits the current ledger.
    CTrustEditLedger dlg(*doc);
    RunDialog<CTrustEditLedger>(dlg, [&](Dialog& d, CTrustEditLedger&) {
        using namespace ledger;
        EXPECT_EQ(d.Caption(), "Edit Ledger");
        EXPECT_EQ(d.Text(kReference), "2024/0003");
        EXPECT_EQ(d.Text(kBalance), "80.50");
        EXPECT_EQ(d.Text(kLastUpdate), "10/06/2024");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.wnd()->SaveScreenshot(Screenshot("edit_ledger.png").c_str());
        // A balance is typed on purpose although editing must not change it: the buyer is stored,
        // and the 80.50 stays.
        d.Type(kBuyer, "New Buyer").Type(kBalance, "1.00").Ok();
    });
    auto ledger = trust.Ledger("2024/0003");
    EXPECT_EQ(ledger["PURCHASER"], "New Buyer");
    EXPECT_EQ(ledger["CLOSINGBAL"], "80.50");
}

TEST_F(LedgerDialogs, ARefusedEndShowsItsMessageAndClosesADeleteAsksAndDeletes) {
    ui.ExpectMessageBox(kLedgerActiveMessage, IDOK);
    CTrustClearLedger refused(*doc);
    // False chooses deleting instead of clearing.
    refused.m_clearMode = false;
    // Starts as true, so the check below also proves that the script ran. The ledger still has
    // money, and by the time the script sees the dialog the message has been answered and the
    // dialog is closed.
    bool stayedOpen = true;
    RunDialog<CTrustClearLedger>(refused, [&](Dialog& d, CTrustClearLedger&) { stayedOpen = d.IsOpen(); });
    EXPECT_FALSE(stayedOpen);

    // This ledger has no balance and no transactions, so the deletion gets as far as the question.
    doc->m_currentRefNum = "2024/0007";
    ui.ExpectMessageBox("Are you sure you want to Delete the Ledger?", IDYES);
    ui.ExpectMessageBox(kLedgerDeletedMessage, IDOK);
    CTrustClearLedger dlg(*doc);
    dlg.m_clearMode = false;
    RunDialog<CTrustClearLedger>(dlg, [&](Dialog& d, CTrustClearLedger&) {
        EXPECT_EQ(d.Caption(), "Delete Ledger");
        EXPECT_EQ(d.Text(IDOK), "Delete");
        EXPECT_EQ(d.Text(ledger::kReference), "2024/0007");
        d.wnd()->SaveScreenshot(Screenshot("clear_ledger.png").c_str());
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    // The row is still in the table and merely marked as deleted, which is why it can be read
    // here.
    EXPECT_EQ(trust.Ledger("2024/0007")["*DELETED"], "1");
}

TEST_F(LedgerDialogs, TheInquiryRelabelsItsBoxesByType) {
    trust.AddRow(kUchequeTable, {{"REFNUM", "2024/0003"}, {"NUMBER", "4512"}, {"EFTCHQ", "T"}, {"NAME", "Smith"}});
    // Added as a deleted row, which the inquiry still finds and reports with the flag Y.
    trust.AddRow(kUreceiptTable, {{"REFNUM", "2024/0003"}, {"NUMBER", "77"}, {"TYPE", "1"}, {"DEPOSITNUM", "12"}}, true);
    CTrustChequeReceiptDetails dlg(*doc);
    RunDialog<CTrustChequeReceiptDetails>(dlg, [&](Dialog& d, CTrustChequeReceiptDetails&) {
        using namespace inquiry;
        EXPECT_EQ(d.ItemCount(kType), 3);
        EXPECT_FALSE(d.Visible(kReceiptType));
        // Type 0 finds nothing to show as a name for number 4512; the same number under type 1
        // does.
        d.Type(kNumber, "4512").Click(kDisplay);
        EXPECT_EQ(d.Text(kName), "") << "only an EFT has it";
        d.Select(kType, 1).Click(kDisplay);
        EXPECT_EQ(d.Text(kName), "Smith");
        EXPECT_EQ(d.Text(kEftOrDeposit), "T");
        // For a receipt the shared box changes its meaning: its label becomes "Deposit #" and it
        // shows DEPOSITNUM instead of EFTCHQ.
        d.Select(kType, 2).Type(kNumber, "77").Click(kDisplay);
        EXPECT_EQ(d.Text(kEftOrDepositLabel), "Deposit #");
        EXPECT_TRUE(d.Visible(kReceiptType));
        EXPECT_EQ(d.Text(kDeleteFlag), "Y");
        EXPECT_EQ(d.Text(kEftOrDeposit), "12");
        d.wnd()->SaveScreenshot(Screenshot("cheque_receipt_details.png").c_str());
        // Going back must undo the relabelling and hide the receipt type again, even though no
        // cheque has the number 1.
        d.Select(kType, 0).Type(kNumber, "1").Click(kDisplay);
        EXPECT_EQ(d.Text(kEftOrDepositLabel), "EFTCHQ");
        EXPECT_FALSE(d.Visible(kReceiptType));
        d.Ok();
    });
}

TEST_F(LedgerDialogs, TheViewFillsFromItsTimerPagesAndSavesEveryRow) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0100"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", "250"}, {"OPENDATE", "20240101"},
                                 {"LASTDATE", "20240614"}, {"OPENINGBAL", "0"}, {"CLOSINGBAL", "250"}});
    // Every transaction is for 1, so the balance of transaction n is n itself, up to the closing
    // 250.
    for (int n = 1; n <= 250; ++n) {
        CString number;
        number.Format("%d", n);
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/0100"}, {"TRANSNUM", number}, {"NUMBER", "JO 000001"}, {"AMOUNT", "1"},
                                      {"BALANCE", number}, {"TRANSDATE", "20240610"}, {"NAME", "Fees"}});
    }
    doc->m_currentRefNum = "2024/0100";
    const CString csv = trust.office.dataDir + "\\ledger.csv";
    // Answers the file dialog with this path; true stands for the user's OK.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        r.result = {csv};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    CViewCurrentLedger dlg(*doc);
    RunDialog<CViewCurrentLedger>(dlg, [&](Dialog& d, CViewCurrentLedger& self) {
        using namespace view;
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 0) << "the fill waits for the timer";
        ui.AdvanceTimers(100);
        // The view opens on the last page. Transactions 150 to 250 are 101 rows, counting both
        // ends, and the opening row makes 102.
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 102);
        EXPECT_EQ(d.Text(kPageLabel), "150->250 of 250");
        EXPECT_FALSE(d.Enabled(kNextPage));
        EXPECT_EQ(d.Text(kFromDate), "01/01/2024");
        d.wnd()->SaveScreenshot(Screenshot("view_ledger.png").c_str());
        d.Click(kPreviousPage);
        EXPECT_EQ(d.Text(kPageLabel), "50->150 of 250");
        d.Click(kPreviousPage);
        // Another step of 100 back from 50 would pass the start, so the page is held at 1->100 and
        // the two buttons leading back go off.
        EXPECT_EQ(d.Text(kPageLabel), "1->100 of 250");
        EXPECT_FALSE(d.Enabled(kFirstPage));
        EXPECT_FALSE(d.Enabled(kPreviousPage));
        // Typed and left on the first page; a reload would jump to another page and change the
        // label.
        d.Type(kReference, "2024/0100").Focus(kFilter);
        EXPECT_EQ(d.Text(kPageLabel), "1->100 of 250") << "the same reference does not reload";
        d.Click(kSaveCsv);
    });
    std::ifstream in(trust.Native(csv));
    std::stringstream text;
    text << in.rdbuf();
    size_t lines = 0;
    // The comparison adds 1 for each line end and 0 for any other character.
    for (char c : text.str()) lines += c == '\n';
    // A lower bound, which leaves room for a heading line.
    EXPECT_GE(lines, 101u) << "the opening row and 100 transactions";
    EXPECT_NE(text.str().find("Opening Balance"), std::string::npos);
}

TEST_F(LedgerDialogs, TheConvertedListFindsARowsRunningBalance) {
    // Two entries of one client, 100 and -25.5, which leave 74.50.
    ASSERT_TRUE(trusttest::MakeQuillonTable(trust, {{"Q/1", "20190301", 100, "", "Old Client"},
                                                   {"Q/1", "20190301", -25.5, "", "Old Client"}}));
    CQuillonTrustList dlg(*doc);
    RunDialog<CQuillonTrustList>(dlg, [&](Dialog& d, CQuillonTrustList& self) {
        EXPECT_EQ(d.Caption(), "Quillon Trust List");
        // Typed in small letters, yet it finds Q/1.
        d.Type(quillon::kSearchText, "q/1").Click(quillon::kFind);
        ASSERT_EQ(self.m_grid.GetRecords()->GetCount(), 3);
        auto* last = dynamic_cast<CXTPReportRecordItemText*>(self.m_grid.GetRecords()->GetAt(2)->GetItem(5));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetValue(), "74.50");
        d.wnd()->SaveScreenshot(Screenshot("quillon_trust_list.png").c_str());
        // Replaced just for this print, and put back before the ASSERT below, which could leave
        // the script early.
        const GridReportServices previous = SetGridReportServices({nullptr, &RecordViewer});
        g_viewed.clear();
        d.Click(quillon::kPrint);
        SetGridReportServices(previous);
        ASSERT_EQ(g_viewed.size(), 1u);
        // 10 is the length of " protected", the ending added by RecordViewer.
        const std::string pdf = win::toNativePath(g_viewed[0].substr(0, g_viewed[0].size() - 10));
        const std::string text = pdftest::run("pdftotext -layout '" + pdf + "' -");
        EXPECT_NE(text.find("Quillon Transaction Report for q/1"), std::string::npos) << text;
        EXPECT_NE(text.find("Final Balance"), std::string::npos);
        EXPECT_NE(text.find("74.50"), std::string::npos);
    });
}

TEST_F(LedgerDialogs, PrintHandsTheCurrentLedgersCardAndTheDatesShown) {
    std::vector<LedgerCardRequest> cards;
    // Takes the place of the real card printing: it keeps a copy of the request and reports
    // success.
    const TrustReportServices previous = SetTrustReportServices({[&](CSettlementDoc&, const LedgerCardRequest& r) {
        cards.push_back(r);
        return true;
    }});
    CViewCurrentLedger dlg(*doc);
    RunDialog<CViewCurrentLedger>(dlg, [&](Dialog& d, CViewCurrentLedger&) {
        // The view has to be filled by its timer first, so that Print finds the dates on the
        // screen.
        ui.AdvanceTimers(100);
        d.Click(view::kPrint);
    });
    SetTrustReportServices(previous);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].referenceKey, "2024/0003");
    EXPECT_EQ(cards[0].mode, kLedgerCardCurrent);
    // The dates are those of the ledger itself, OPENDATE 20240101 and LASTDATE 20240610, and not
    // today.
    EXPECT_EQ(cards[0].fromDate, "01/01/2024");
    EXPECT_EQ(cards[0].toDate, "10/06/2024");
}

}  // namespace
