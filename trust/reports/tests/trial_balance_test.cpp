// The summary trial balance on a small office: the acting texts, a ledger listed for its
// interest-bearing money alone, a balance that rounds to nothing left out with the
// cross-referencing row, a deleted ledger counted but not listed, the end-of-year title,
// the stored and shown output; and the page's detailed box showing its two options.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/reports/install.h"
#include "trust/reports/report_sheet.h"
#include "trust/reports/resources.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/reports/trial_balance.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using Row = std::vector<std::string>;

class TrialBalance : public reportstest::ReportOffice {
protected:
    TrialBalance() {
        InstallWindowRoutes();
        doc->SetFirmCode("SET");
    }
    ~TrialBalance() override { RemoveWindowRoutes(); }

    void Ledger(const char* reference, double closing, const char* vendor = "Vendor", bool deleted = false) {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"VENDOR", vendor}, {"PURCHASER", "Buyer  "},
                                     {"PROPADD", "1 Hay St"}, {"CLOSINGBAL", Num(closing)}, {"LASTDATE", "20260312"}},
                     deleted);
    }
    void Props(const char* reference, const char* seller, const char* buyer) {
        trust.AddRow(kPropsTable, {{"REFNUM", reference}, {"V_SETTCOMP", seller}, {"P_SETTCOMP", buyer}});
    }
    void Interest(const char* reference, const char* number, double amount, bool deleted = false) {
        trust.AddRow(kNewIntBearTable, {{"REFNUM", reference}, {"BANKACCOUN", number}, {"AMOUNT", Num(amount)}}, deleted);
    }
    Cells Fill(bool endOfYear = false) {
        CTrustPrintTrialBalance page(*doc);
        report = std::make_unique<CPrintGridReport>();
        page.FillSummary(*report, endOfYear, nullptr);
        return reportstest::ReadCells(*report);
    }

    mfc::testing::UiDriver ui;
    std::unique_ptr<CPrintGridReport> report;
};

TEST_F(TrialBalance, ListsLedgersWithMoneyAndWhoTheFirmActsFor) {
    Ledger("2026/0001", 100, "Both");
    Props("2026/0001", "SET", "SET");
    Ledger("2026/0002", 200, "Seller");
    Props("2026/0002", "SET", "OTH");
    Ledger("2026/0003", 300, "Buyer");
    Props("2026/0003", "OTH", "SET");
    Ledger("2026/0004", 400, "Nobody");
    Props("2026/0004", "OTH", "OTH");
    Ledger("2026/0005", 500, "NoProps");
    trust.SetTotal(kTrustBalance, 1500);
    const Cells rows = Fill();
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Summary Trial Balance as at 15/03/2026 10:30:00");
    ASSERT_EQ(rows.size(), 5u + 7u);
    EXPECT_EQ(rows[0], (Row{"01 2026/0001", "Both", "Buyer", "1 Hay St", "Both", "", ">100.00", "12/03/2026"}));
    EXPECT_EQ(rows[1][4], "Seller");
    EXPECT_EQ(rows[2][4], "Buyer");
    EXPECT_EQ(rows[3][4], "Nobody");
    EXPECT_EQ(rows[4][0], "05 2026/0005");
    EXPECT_EQ(rows[4][4], "");
    EXPECT_EQ(rows[5], Row(8, ""));
    EXPECT_EQ(rows[6][1], "Trial Balance Summary");
    EXPECT_EQ(rows[7], (Row{"", "Active Ledgers in Trust Account", ">5 of a total", "5 Ledgers", "", "", "", ""}));
    EXPECT_EQ(rows[8], (Row{"", "Trial Balance of Trust Ledgers", ">1,500.00", ">1,500.00", "", "", "", ""}));
    EXPECT_EQ(rows[9], (Row{"", "Balance of Interest Bearing A/C", ">0.00", ">0.00", "", "", "", ""}));
    EXPECT_EQ(rows[10][2], ">---------------");
    EXPECT_EQ(rows[11], (Row{"", "Total Balance of Trust Account", ">1,500.00", ">1,500.00", "", "", "", ""}));
}

TEST_F(TrialBalance, InterestMoneyListsAZeroLedgerAndRoundedCentsDoNot) {
    Ledger("2026/0001", 0);
    Interest("2026/0001", "123", 300);
    Interest("2026/0001", "1234", 200);
    Interest("2026/0001", "999", 50, true);  // deleted: neither summed nor counted
    Ledger("2026/0002", 0.004);
    Ledger("2026/0003", 75, "Gone", true);
    Ledger("2026/0004", 0.004);
    trust.SetTotal(kTrustBalance, 0.008);
    trust.SetTotal(kInterestBearing, 500);
    const Cells rows = Fill();
    ASSERT_EQ(rows.size(), 1u + 8u);
    EXPECT_EQ(rows[0], (Row{"01 2026/0001", "Vendor", "Buyer", "1 Hay St", "", ">500.00", "", "12/03/2026"}));
    EXPECT_EQ(rows[3][2], ">1 of a total");  // the grid keeps no trailing blank
    EXPECT_EQ(rows[3][3], "4 Ledgers with 2 Interest Bearing Accounts");
    EXPECT_EQ(rows[4][2], ">0.00");
    EXPECT_EQ(rows[5][2], ">500.00");
    EXPECT_EQ(rows[5][3], ">500.00");
    // The two unlisted 0.004 are left out of the ledgers' sum: 500.00 against 500.01.
    EXPECT_EQ(rows[7][2], ">500.00");
    EXPECT_EQ(rows[7][3], ">500.01");
    EXPECT_EQ(rows[8][1], "** Cross Referencing Error **");
}

TEST_F(TrialBalance, EndOfYearDiffersOnlyInItsTitle) {
    Ledger("2026/0001", 10);
    trust.SetTotal(kTrustBalance, 10);
    const Cells summary = Fill(false);
    const Cells endOfYear = Fill(true);
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account End Year Trial Balance as at 15/03/2026 10:30:00");
    EXPECT_EQ(summary, endOfYear);
}

TEST_F(TrialBalance, AnEmptyTrustAccountGivesTheTotalsBlockAlone) {
    const Cells rows = Fill();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2][3], "0 Ledgers");
}

TEST_F(TrialBalance, StoresAndShowsTheSummaryOrRendersIntoTheCallersFile) {
    reportstest::ServiceRecorder services;
    Ledger("2026/0001", 10);
    CTrustPrintTrialBalance page(*doc);
    EXPECT_EQ(page.PrintDetailedTrialBalance(false, false, true, true, true), 1);
    ASSERT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("PrintTrialBalance-Summary_20260315103000.pdf"), std::string::npos);

    services.viewer.clear();
    const CString file = doc->GetScratchFolder() + "\\month.pdf";
    doc->SetReportPdfPath(file);
    EXPECT_EQ(page.PrintSummaryTrialBalance(true, false), 1);
    EXPECT_TRUE(std::filesystem::exists(Native(file)));
    EXPECT_TRUE(services.viewer.empty());
}

TEST_F(TrialBalance, TheDetailedBoxShowsAndHidesItsOptions) {
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Cheque  "}, {"NUMDAYS", "3"}, {"TYPE", "1"}, {"BANK", "T"}});
    trust.AddRow(kCleardaysTable, {{"CLEARNAME", "Old"}, {"NUMDAYS", "5"}, {"TYPE", "2"}}, true);
    CTrustPrintTrialBalance page(*doc);
    const auto& types = page.ClearanceTypes();
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[types.size() - 2]->name, "Cheque");
    EXPECT_EQ(types[types.size() - 2]->bank, 1);
    EXPECT_EQ(types.back()->type, 2);
    CTrustReportSheet sheet(*doc);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    ui.OnDialog<CTrustReportSheet>([&](Dialog& d, CTrustReportSheet& s) {
        s.SetActivePage(&s.m_trialBalance);
        Dialog page(s.GetActivePage(), ui);
        EXPECT_EQ(s.GetActivePage()->GetCaption(), "Trial Balance");
        EXPECT_FALSE(page.Checked(kIdcDetailed));
        EXPECT_FALSE(page.Visible(kIdcPageBreaks));
        EXPECT_FALSE(page.Visible(kIdcExcludeZero));
        page.Check(kIdcDetailed);
        EXPECT_TRUE(page.Visible(kIdcPageBreaks));
        EXPECT_TRUE(page.Visible(kIdcExcludeZero));
        std::filesystem::create_directories(NORVA_SCREENSHOT_DIR);
        EXPECT_TRUE(s.SaveScreenshot(
            (std::filesystem::path(NORVA_SCREENSHOT_DIR) / "trust_reports_trial_balance.png").string().c_str()));
        page.Check(kIdcDetailed, false);
        EXPECT_FALSE(page.Visible(kIdcExcludeZero));
        d.Cancel();
    });
    sheet.DoModal();
}

TEST_F(TrialBalance, InstalledEntriesAndTheEndOfYearCommand) {
    reportstest::ServiceRecorder services;
    InstallReportServices();
    Ledger("2026/0001", 10);
    trust.SetTotal(kTrustBalance, 10);
    // End of month: rendered into the run's file, nothing shown.
    const CString file = doc->GetScratchFolder() + "\\TrialBalance.pdf";
    doc->SetReportPdfPath(file);
    doc->SetReportOutlineTitle("Trial Balance");
    EXPECT_EQ(GetTrustReportServices().printTrialBalance(*doc, true, false, false, false, false), 1);
    EXPECT_NE(pdftest::pdfText(Native(file)).find("Summary Trial Balance"), std::string::npos);
    EXPECT_TRUE(services.viewer.empty());

    shell::testing::RecordingContext ctx(ID_END_OF_YEAR, doc.get());
    shell::RuleInputs in;
    in.rights.TREP_FLAG = in.rights.TRUST_FLAG = 0xFFFF;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
    ASSERT_EQ(services.viewer.size(), 1u);
    const std::string shown = services.viewer[0].substr(0, services.viewer[0].find(" protected"));
    EXPECT_NE(pdftest::pdfText(Native(shown.c_str())).find("End Year Trial Balance"), std::string::npos);
}

}  // namespace
