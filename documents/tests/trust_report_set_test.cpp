// The account logs page's set joined by this folder: three logs give one protected PDF with
// the three bookmarks in the page's order, filed under the year's Trust Reports folder and
// shown protected; a single log is filed as it is; the detailed trial balance's page-break
// sections joined into one PDF with a bookmark each, in reference order, "Summary" last.
#include "documents/install.h"

#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "controls/grid_report/print_grid_report.h"
#include "trust/reports/ui/account_logs.h"
#include "trust/reports/ui/resources.h"
#include "trust/reports/tests/reports_test_support.h"
#include "trust/reports/ui/trial_balance.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;

// Drives the account logs page and the detailed trial balance with the folder's services
// installed, then opens the PDFs they leave and compares their bookmarks. The constructor replaces
// the viewer with a recorder, so each test can check what would have been shown and whether it was
// marked protected. Print ticks the chosen logs in the page's dialog, and Bookmarks reopens a
// finished file with the key the constructor gave the document. The destructor puts the former
// viewer back and clears the report services and window routes.
class TrustReportSet : public reportstest::ReportOffice {
protected:
    TrustReportSet() {
        InstallWindowRoutes();
        documents::InstallServices();
        doc->SetEncryptKey("s3cret");
        // SetGridReportServices hands back the services it replaces; they are kept in viewer so
        // that the destructor can restore them.
        viewer = SetGridReportServices(GridReportServices{
            nullptr, [](CSettlementDoc&, CString path, bool p) { shown.push_back(path.str() + (p ? " protected" : "")); }});
        shown.clear();
        AddOneEntryPerLog();
    }
    ~TrustReportSet() override {
        SetGridReportServices(viewer);
        SetTrustReportServices({});
        RemoveWindowRoutes();
    }
    void Print(bool cheques, bool receipts, bool journal) {
        // The handler has to be registered before RunAccountLogsPage, because the dialog it
        // answers appears during that call.
        ui.OnDialog<CTrustPrintAccountLogs>([&](Dialog& d, CTrustPrintAccountLogs&) {
            d.Check(kIdcChequeLog, cheques).Check(kIdcReceiptLog, receipts).Check(kIdcJournalLog, journal);
            d.Click(kIdcPrintLogs);
            d.Close();
        });
        RunAccountLogsPage(*doc, "", "");
    }
    std::vector<std::string> Bookmarks(const std::string& native) {
        pdf::PdfFile file;
        std::vector<std::string> titles;
        // A file that is absent or refuses the key gives an empty list, so the comparison with the
        // expected titles fails instead of the test stopping here.
        if (!file.Open(native.c_str(), "s3cret")) return titles;
        for (const auto& entry : file.GetOutlines()) titles.push_back(entry.title);
        return titles;
    }
    // Static because the recording lambda captures nothing; the list therefore outlives each test,
    // and the constructor has to clear it.
    static inline std::vector<std::string> shown;
    GridReportServices viewer;
    mfc::testing::UiDriver ui;
};

TEST_F(TrustReportSet, ThreeLogsMakeOnePdfWithThreeBookmarksInOrder) {
    Print(true, true, true);
    const CString target = "T:\\office\\Documents\\Trust\\2026\\Reports\\20260315103000-PrintAccountLogs.pdf";
    ASSERT_TRUE(std::filesystem::exists(Native(target)));
    EXPECT_EQ(Bookmarks(Native(target)), (std::vector<std::string>{"Cheque Log", "Receipt Log", "Journal Log"}));
    EXPECT_FALSE(pdftest::qpdfCheckPasses(Native(target)));  // protected
    const std::string text = pdftest::run("pdftotext -upw s3cret '" + Native(target) + "' -");
    // Bookmarks could be in order while the pages are not, so the page text is checked for the
    // same order.
    EXPECT_LT(text.find("Cheque Log from"), text.find("Receipt Log from"));
    EXPECT_LT(text.find("Receipt Log from"), text.find("Journal Log from"));
    EXPECT_EQ(shown, (std::vector<std::string>{target.str() + " protected"}));
}

TEST_F(TrustReportSet, OneLogIsFiledAsItIs) {
    Print(false, true, false);
    const CString target = "T:\\office\\Documents\\Trust\\2026\\Reports\\20260315103000-PrintAccountLogs.pdf";
    EXPECT_EQ(Bookmarks(Native(target)), (std::vector<std::string>{"Receipt Log"}));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TrustReportSet, TrialBalanceSectionsMakeOnePdfWithABookmarkEach) {
    doc->SetFirmCode("SET");
    AddLedger("2024/001A", "Cid", "Dee");
    // Both V_SETTCOMP and P_SETTCOMP hold the firm code set above, which gives this reference the
    // bookmark "2024/001A (Both)".
    trust.AddRow(kPropsTable, {{"REFNUM", "2024/001A"}, {"V_SETTCOMP", "SET"}, {"P_SETTCOMP", "SET"}});
    CTrustPrintTrialBalance page(*doc);
    CPrintGridReport report;
    page.RunDetailed(report, nullptr, false, true, nullptr);
    const CString joined = doc->GetScratchFolder() + "\\PrintTrialBalance-Detailed.pdf";
    EXPECT_EQ(Bookmarks(Native(joined)), (std::vector<std::string>{"2024/001A (Both)", "2026/0001", "Summary"}));
    EXPECT_EQ(shown, (std::vector<std::string>{joined.str() + " protected"}));
}

}  // namespace
