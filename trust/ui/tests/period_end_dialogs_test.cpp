// The period-end commands and dialogs through the test driver, with recording report fakes:
// the readiness refusals, the report prompt, the reports made from the timer with their
// summary, Yes resetting what was reported, and a declined prompt resetting nothing.
#include "core/table_access.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/period_reports.h"
#include "trust/report_services.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/ledger_resources.h"
#include "trust/ui/period_end_dialogs.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace trust;
using mfc::testing::Dialog;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_LEDGER_SCREENSHOTS, name); }

// Fixture for the tests below: one printed cheque, one printed receipt and its undeposited copy,
// with report and viewer fakes in place of the real services.
class PeriodEndDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        // The value is copied because a later setenv may invalidate getenv's pointer. An unset
        // variable is saved as an empty string, since a std::string must not be built from null.
        previousAppData = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
        setenv("APPDATA", trust.Native(trust.office.dataDir + "\\appdata").c_str(), 1);
        // PRINTFLAG T on both log rows gets the commands past the print check; the refusal test
        // adds a row with F to trip it.
        trust.AddRow(kLchequeTable, {{"NUMBER", "41"}, {"PRINTFLAG", "T"}, {"RESETFLAG", "F"}});
        trust.AddRow(kLreceiptTable, {{"NUMBER", "1000"}, {"MODEFLAG", "Y"}, {"AMOUNT", "1500"}, {"PRINTFLAG", "T"}});
        trust.AddRow(kUreceiptTable, {{"NUMBER", "1000"}, {"REFNUM", "2024/1"}, {"AMOUNT", "1500"}, {"PRESENTED", "F"}, {"DEPOSITNUM", "0"}});
        // The receipt has DEPOSITNUM 0, so a confirmed end of day should give it 7 and move the
        // counter to 8.
        trust.SetTotal(kNextDeposit, 7);
        doc = trust.NewSession();
        doc->m_networkDatabaseDrive = trust.office.dataDir;
        // Stands in for a printed report by writing its title to the requested path, so a real
        // file exists for the merge to read. The temporary stream closes at the end of the
        // statement, before 0 is returned.
        auto fake = [this](const ReportFiling& f) {
            std::ofstream(trust.Native(f.pdfPath)) << f.outlineTitle.str();
            return 0;
        };
        TrustReportServices reports;
        // The services run after SetUp has returned, so each lambda holds its own copy of the
        // local fake; a reference would dangle.
        reports.printChequeLog = [fake](CSettlementDoc&, const ReportFiling& f, const CString&, const CString&, int) {
            return fake(f);
        };
        reports.printReceiptLog = [fake](CSettlementDoc&, const ReportFiling& f, const CString&, const CString&, int) {
            return fake(f);
        };
        reports.printBankDepositSlip = [fake](CSettlementDoc&, const ReportFiling& f, int, bool) { return fake(f); };
        reports.printDetailedTrialBalance = [fake](CSettlementDoc&, const ReportFiling& f, bool, bool) {
            return fake(f);
        };
        // The result is built in a .tmp file and then renamed, so output may be the same path as
        // base or added without being truncated while it is still being read.
        reports.mergePdfFiles = [this](CSettlementDoc&, const CString& base, const CString& added,
                                       const CString& output, bool) {
            std::filesystem::copy_file(trust.Native(base), trust.Native(output) + ".tmp",
                                       std::filesystem::copy_options::overwrite_existing);
            std::ofstream(trust.Native(output) + ".tmp", std::ios::app) << std::ifstream(trust.Native(added)).rdbuf();
            std::filesystem::rename(trust.Native(output) + ".tmp", trust.Native(output));
            return false;
        };
        // The setters hand back what was installed before; TearDown needs it so that no lambda
        // holding this fixture's pointer outlives the test.
        previous = SetTrustReportServices(reports);
        TrustPdfServices pdf;
        pdf.startDocumentViewer = [this](CSettlementDoc&, const CString& path, bool) { viewed.push_back(path); };
        previousPdf = SetTrustPdfServices(pdf);
    }
    void TearDown() override {
        SetTrustReportServices(previous);
        SetTrustPdfServices(previousPdf);
        setenv("APPDATA", previousAppData.c_str(), 1);
    }
    TrustReportServices previous;
    TrustPdfServices previousPdf;
    std::vector<CString> viewed;
    std::string previousAppData;
};

TEST_F(PeriodEndDialogs, EndOfDayMakesTheReportsAfterItShowsAndYesResetsThem) {
    // The answers and the dialog script are queued first because RunEndOfDay blocks until its
    // modal dialog closes.
    ui.ExpectMessageBox(kEndOfDayPrompt, IDYES);
    ui.OnDialog<CTrustEndOfDay>([&](Dialog& d, CTrustEndOfDay&) {
        EXPECT_EQ(d.Caption(), "Trust End of Day");
        EXPECT_EQ(d.Text(ui::kPeriodSummary), "") << "the reports wait for the timer";
        // Moving the clock on by 500 fires the dialog's timer, and both the reports and the prompt
        // answered with IDYES happen inside this call.
        ui.AdvanceTimers(500);
        // SetUp seeds no journal row, so that log has nothing to print and needs no fake.
        EXPECT_EQ(d.Text(ui::kPeriodSummary),
                  "Daily Cheque Log - Printed\nDaily Receipt Log - Printed\nDaily Journal Log - Nothing to Print\n"
                  "Daily Deposit Slip - Printed\nBank Statement - Nothing to Print\n");
        d.wnd()->SaveScreenshot(Screenshot("end_of_day.png").c_str());
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    RunEndOfDay(*doc);
    ASSERT_EQ(viewed.size(), 1u);
    // Find returns -1 when the text is absent, so this checks that the viewed file lies under an
    // EOD folder.
    EXPECT_NE(viewed[0].Find("\\EOD\\"), -1);
    EXPECT_TRUE(trust.Rows(kLchequeTable).empty());
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    // The receipt takes the counter's old value 7, and the counter then holds 8 for the next
    // deposit.
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["DEPOSITNUM"], "7");
    EXPECT_EQ(trust.Total(kNextDeposit), 8);
    // The totals lock went with the command.
    DATA4* totals = nullptr;
    // A return of 0 from d4lockAll means the lock was obtained, which would fail if the command
    // had left another handle holding it.
    ASSERT_EQ(OpenTable(*doc, &totals, kTotalsTable, 0), 1);
    EXPECT_EQ(d4lockAll(totals), 0);
    d4close(totals);
}

TEST_F(PeriodEndDialogs, ADeclinedPromptThenYesChangesNoLogOrDeposit) {
    ui.ExpectMessageBox(kEndOfDayPrompt, IDNO);
    ui.OnDialog<CTrustEndOfDay>([&](Dialog& d, CTrustEndOfDay&) {
        ui.AdvanceTimers(500);
        // After No the summary is replaced by a notice, and OK must then close the dialog without
        // touching logs, receipts or the deposit counter.
        EXPECT_EQ(d.Text(ui::kPeriodSummary), kNoReportsPrinted);
        d.Ok();
    });
    RunEndOfDay(*doc);
    EXPECT_EQ(trust.Rows(kLchequeTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["DEPOSITNUM"], "0");
    EXPECT_EQ(trust.Total(kNextDeposit), 7);
}

TEST_F(PeriodEndDialogs, TheCommandsRefuseBeforeTheDialog) {
    trust.AddRow(kLreceiptTable, {{"NUMBER", "1001"}, {"PRINTFLAG", "F"}});
    ui.ExpectMessageBox(kWaitingToPrintMessage, IDOK);
    RunEndOfDay(*doc);
    // A second session holds the totals lock. The unprinted receipt is still there, yet the box
    // expected is the in-use one, so the lock is tried before the print check.
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTotalsTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    ui.ExpectMessageBox(kEndOfDayInUseMessage, IDOK);
    RunEndOfDay(*doc);
    // End of month asks about the backup before it tries the lock, so two boxes come here;
    // answering No further down ends the command with no other box.
    ui.ExpectMessageBox(kBackupQuestion, IDYES);
    ui.ExpectMessageBox(kEndOfMonthInUseMessage, IDOK);
    RunEndOfMonth(*doc);
    d4close(held);
    ui.ExpectMessageBox(kBackupQuestion, IDNO);
    RunEndOfMonth(*doc);
    // None of the four runs above got as far as opening a dialog.
    EXPECT_TRUE(ui.Dialogs().empty());
    // The backup question is asked as a plain Yes/No box.
    coretest::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    RunEndOfMonth(*doc);
    ASSERT_EQ(boxes.Texts(), std::vector<CString>{kBackupQuestion});
    // Comparing the whole type value means an added icon or default-button flag would fail the
    // test.
    EXPECT_EQ(boxes.boxes[0].type, UINT(MB_YESNO));
}

TEST_F(PeriodEndDialogs, EndOfMonthCarriesTheBalanceForward) {
    trust.SetTotal(kTrustBalance, 1500);
    ui.ExpectMessageBox(kBackupQuestion, IDYES);
    ui.ExpectMessageBox(kEndOfMonthPrompt, IDYES);
    ui.OnDialog<CTrustEndOfMonth>([&](Dialog& d, CTrustEndOfMonth&) {
        EXPECT_EQ(d.Caption(), "Trust End of Month");
        ui.AdvanceTimers(500);
        // The doubled ampersand is the Windows escape for a literal one in a static control, and
        // the text read back keeps both.
        EXPECT_EQ(d.Text(ui::kPeriodSummary),
                  "\nPlease ensure you have these reports\n\nSummary Trial Balance Report\n"
                  "Unpresented Cheque && Receipt List\nBank Reconcilation Report\n");
        d.wnd()->SaveScreenshot(Screenshot("end_of_month.png").c_str());
        d.Ok();
    });
    RunEndOfMonth(*doc);
    // The trust balance of 1500 becomes the opening figure of the next month.
    EXPECT_EQ(trust.Total(kBroughtForward), 1500);
    EXPECT_EQ(trust.TotalDate(kLastEndOfMonth), "20240614");
}

}  // namespace
