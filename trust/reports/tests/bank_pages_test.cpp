// The bank report pages in "Trust Reports" through the test driver, each saved as a PNG:
// the deposit slip stored and shown, the bank statement with nothing to print, the negative
// ledgers' own prompt and file, the reconciliation with its CSV file first; and the
// installed entries as end of day and end of month call them, each rendering into the
// caller's file.
#include "core/file_helpers.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/report_services.h"
#include "trust/reports/ui/bank_resources.h"
#include "trust/reports/ui/install.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;

using PagePick = std::function<CXTPPropertyPage*(CTrustReportSheet&)>;

// Each page test goes through RunPage and then looks at what reached the recorder; the last test
// calls the print entries directly, without the sheet.
class BankPages : public reportstest::ReportOffice {
protected:
    // The program makes the work folder at start-up.
    BankPages() {
        InstallWindowRoutes();
        CreateFolderPath(ReportWorkFolder() + "\\x.pdf");
    }
    ~BankPages() override { RemoveWindowRoutes(); }
    // Runs the sheet on the picked page, saved as `png`; `script` works on it.
    void RunPage(const PagePick& pick, const char* png, const std::function<void(Dialog& page)>& script) {
        CTrustReportSheet sheet(*doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
            s.SetActivePage(pick(s));
            Dialog shown(s.GetActivePage(), ui);
            EXPECT_TRUE(s.SaveScreenshot(Screenshot(png).c_str()));
            script(shown);
            // A script that prints may already have closed the sheet. If not, cancelling lets
            // DoModal return.
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
    }
    // One receipt of 500 that agrees wherever it is recorded: number 1000 stands in both the log
    // and the unpresented receipts, and the log total is 500 as well. A change to the amount has
    // to be made in all three places.
    void AddChequeReceipt() {
        trust.AddRow(kLreceiptTable, {{"NUMBER", "1000"}, {"MODEFLAG", "N"}, {"AMOUNT", "500"}, {"DRAWER", "smith j"},
                                      {"RESETFLAG", "F"}, {"REFNUM", "2026/0001"}});
        trust.AddRow(kUreceiptTable, {{"NUMBER", "1000"}, {"AMOUNT", "500"}, {"PRESENTED", "F"}});
        trust.SetTotal(kNextDeposit, 7);
        trust.SetTotal(kReceiptLogTotal, 500);
    }
    // Looks for a part of the name, as the stored file has more text before the dash. One match
    // among the shown files is enough.
    bool Viewed(const char* name) {
        for (const std::string& shown : services.viewer)
            if (shown.find(name) != std::string::npos) return true;
        return false;
    }
    mfc::testing::UiDriver ui;
    // Keeps the names of the files handed to the viewer, so a test can tell whether a report was
    // shown.
    ServiceRecorder services;
};

TEST_F(BankPages, TheDepositSlipIsStoredAndShown) {
    AddChequeReceipt();
    RunPage([](CTrustReportSheet& s) { return &s.m_depositSlip; }, "trust_reports_bank_deposit_slip.png",
            [&](Dialog& page) {
                EXPECT_EQ(page.Caption(), "Bank Deposit Slip");
                EXPECT_FALSE(page.Checked(kIdcBankSaveCsv));
                page.Click(kIdcBankPrint);
            });
    EXPECT_TRUE(Viewed("-TrustBankDepositSlip.pdf"));
}

// The log is left empty here. The page must answer with its message and hand nothing to the
// viewer.
TEST_F(BankPages, TheBankStatementWithNothingPresentedSaysSo) {
    RunPage([](CTrustReportSheet& s) { return &s.m_bankStatement; }, "trust_reports_bank_statement.png",
            [&](Dialog& page) {
                EXPECT_EQ(page.Text(kIdcStatementPrompt), "About to Print Bank Statement. Continue?");
                // Announced before the click, which does not return until the box has been
                // answered.
                ui.ExpectMessageBox(kStatementNothingToPrint, IDOK);
                page.Click(kIdcBankPrint);
            });
    EXPECT_TRUE(services.viewer.empty());
}

// This page uses the same prompt and button ids as the bank statement, so only the prompt text and
// the file name tell the two apart.
TEST_F(BankPages, TheNegativeLedgersPageHasItsOwnPromptAndFile) {
    RunPage([](CTrustReportSheet& s) { return &s.m_negativeLedgers; }, "trust_reports_negative_ledgers.png",
            [&](Dialog& page) {
                EXPECT_EQ(page.Text(kIdcStatementPrompt), "About to Negative Ledgers. Continue?");
                page.Click(kIdcBankPrint);
            });
    EXPECT_TRUE(Viewed("-TrustNegativeLedgers.pdf"));
}

TEST_F(BankPages, TheReconciliationWritesItsCsvFileFirst) {
    std::string csv;
    // Answers the file dialog with a path in the scratch folder and keeps that path, in native
    // form, for the check after the sheet has closed.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        const CString path = doc->GetScratchFolder() + "\\recon.csv";
        request.result = {path};
        csv = Native(path);
        return true;
    });
    // The box must be expected before the sheet runs, because it appears while the print click is
    // being handled.
    ui.ExpectMessageBox("Saved Report to CSV File");
    RunPage([](CTrustReportSheet& s) { return &s.m_bankReconciliation; }, "trust_reports_bank_reconciliation.png",
            [&](Dialog& page) {
                EXPECT_EQ(page.Caption(), "Bank Reconciliaion");
                page.Check(kIdcBankSaveCsv);
                page.Click(kIdcBankPrint);
            });
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_TRUE(Viewed("-TrustBankReconcilliation.pdf"));
}

// End of day and end of month name each file and call the installed entries quietly.
TEST_F(BankPages, TheInstalledEntriesRenderIntoTheCallersFiles) {
    // Has to come before the calls below, which go through the entries it installs.
    InstallReportServices();
    AddChequeReceipt();
    // Gives the bank reports a last end of day on 1 March and a balance of 10 stamped 14 March.
    StampTotal(kLastEndOfDayBank, "20260301", "17:00:00", 0);
    StampTotal(kBankBalance, "20260314", "17:00:00", 10);
    // Pairs a file name with the call that should create it, so one loop can check the result, the
    // file and the clean-up for them all.
    struct Call {
        const char* file;
        std::function<int(const ReportFiling&)> print;
        int result;
    };
    // The deposit slip is called with 1 and with 2, and each must produce a file. The statement
    // must produce one too, although the only receipt is not presented.
    const std::vector<Call> calls{
        {"Slip.pdf", [&](const ReportFiling& f) { return PrintBankDepositSlip(*doc, f, 1, true); }, 0},
        {"Duplicate.pdf", [&](const ReportFiling& f) { return PrintBankDepositSlip(*doc, f, 2, true); }, 0},
        {"Statement.pdf", [&](const ReportFiling& f) { return PrintBankStatement(*doc, f, true); }, 0},
        {"Negative.pdf", [&](const ReportFiling& f) { return PrintNegativeLedgerList(*doc, f, true); }, 0},
        {"Recon.pdf", [&](const ReportFiling& f) { return PrintBankReconciliation(*doc, f, true); }, 0},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.file);
        const CString path = ReportWorkFolder() + "\\" + call.file;
        EXPECT_EQ(call.print(ReportFiling(path)), call.result);
        EXPECT_TRUE(std::filesystem::exists(Native(path)));
        // Removed after each check, so that a file left from this run cannot satisfy the existence
        // check in the next.
        std::filesystem::remove(Native(path));
    }
    // The last argument asks for a quiet run: the files are written, but none may reach the
    // viewer.
    EXPECT_TRUE(services.viewer.empty());
}

}  // namespace
