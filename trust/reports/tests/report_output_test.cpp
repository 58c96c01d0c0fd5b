// The shared report steps: the cross-reference check's rounding, the stored report (CSV
// first, then filed and shown), the report set (nothing stored for an empty set, one part
// filed as it is, the joining chain, the page's folder pattern, the viewer with protection,
// the failure text), and the installed entries rendering into the caller's path and bookmark.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "trust/reports/ui/install.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace trust;
using namespace trust::reports;
using reportstest::ServiceRecorder;

// There is no office fixture here, so the window routes are installed and removed by hand around
// the cases.
TEST(CrossReferenceCheck, ComparesTheTotalsRoundedToCents) {
    InstallWindowRoutes();
    // Rounding decides the close cases: 100.004 and 99.995 both count as 100.00 and pass, while
    // 100.01 is a cent off and fails. The sign counts too, so -5 against 5 is an error.
    const struct {
        double computed, control;
        bool error;
    } cases[] = {{100.004, 100.00, false}, {100.01, 100.00, true}, {99.995, 100.00, false}, {-5, 5, true}, {0, 0, false}};
    for (const auto& c : cases) {
        // Each case runs with the message placed on the current row and on a row of its own.
        for (bool newRow : {false, true}) {
            CPrintGridReport report;
            report.ColumnCount = 3;
            for (int i = 0; i < 3; ++i) {
                report.ColumnNames.Add("");
                report.ColumnWidths.Add(10);
            }
            // Columns are built from the names and widths added above, so those have to be in
            // place first, and a row has to exist before SetCell. Cell numbers start at 1: cell 3
            // is the last of the three.
            report.AddColumns();
            report.AddRow();
            report.SetCell(3, "total");
            EXPECT_EQ(CrossReferenceCheck(report, c.computed, c.control, 2, newRow, 0), c.error) << c.computed;
            const auto rows = reportstest::ReadCells(report);
            // A second row appears only for an error that asked for one. Totals that agree add no
            // row in either mode.
            ASSERT_EQ(rows.size(), c.error && newRow ? 2u : 1u);
            // The message goes to column 2, the number passed in the call, which is index 1 in the
            // cells read back.
            EXPECT_EQ(rows.back()[1], c.error ? kCrossReferenceError : "");
        }
    }
    RemoveWindowRoutes();
}

class ReportSets : public reportstest::ReportOffice {
protected:
    ReportSets() { InstallWindowRoutes(); }
    ~ReportSets() override { RemoveWindowRoutes(); }
    // A part whose printer writes its bookmark into the filing's file.
    ReportPart Part(const char* file, const char* title, bool joins = true) {
        // The file is written and the part logged even when it answers false, so the answer alone
        // decides whether it joins the set. The lambda holds `this` and must not outlive the
        // fixture.
        return {file, title, [this, joins](const ReportFiling& f) {
                    std::ofstream(Native(f.pdfPath), std::ios::binary) << f.outlineTitle.str();
                    order.push_back(f.outlineTitle.str());
                    return joins;
                }};
    }
    // The first pattern takes the time stamp. The second takes the drive, the office, the year and
    // the file name, giving T:\office\Documents\Trust\2026\Reports\20260315103000-Set.pdf. The
    // last text is shown when the set cannot be stored.
    static constexpr trust::reports::ReportSet kSet{"%s-Set.pdf", "%s\\%s\\Documents\\Trust\\%s\\Reports\\%s",
                                                    "Set failed"};
    std::vector<std::string> order;
    mfc::testing::UiDriver ui;
    ServiceRecorder services;
};

TEST_F(ReportSets, NothingIsStoredWhenNoPartTakesPart) {
    EXPECT_EQ(SaveReportSet(*doc, {}, kSet), "");
    EXPECT_EQ(SaveReportSet(*doc, {Part("A.pdf", "A", false), Part("B.pdf", "B", false)}, kSet), "");
    // Both printers were called, in the given order; the set is empty because each of them
    // answered false.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(services.merges.empty());
    EXPECT_TRUE(services.viewer.empty());
    // Not even the target folder is made for an empty set.
    EXPECT_FALSE(std::filesystem::exists(Documents()));
}

TEST_F(ReportSets, OnePartIsFiledAsItIsUnderTheSetName) {
    // Part A drops out, which leaves a single part. It is copied under the set's name without a
    // join, so the stored file holds B's text.
    const CString target = SaveReportSet(*doc, {Part("A.pdf", "A", false), Part("B.pdf", "B")}, kSet);
    EXPECT_EQ(target, "T:\\office\\Documents\\Trust\\2026\\Reports\\20260315103000-Set.pdf");
    EXPECT_TRUE(services.merges.empty());
    EXPECT_EQ(ServiceRecorder::Read(target), "B");
    EXPECT_EQ(services.viewer, (std::vector<std::string>{target.str() + " protected"}));
}

TEST_F(ReportSets, PartsAreJoinedInThePagesOrder) {
    const CString target =
        SaveReportSet(*doc, {Part("A.pdf", "A"), Part("B.pdf", "B"), Part("C.pdf", "C", false), Part("D.pdf", "D")},
                      kSet);
    // Joining goes two files at a time: A and B make the set file, then D is joined to that
    // result. C answered false and is skipped, and only the first join is passed 1.
    EXPECT_EQ(services.merges, (std::vector<std::string>{"A.pdf+B.pdf->20260315103000-Set.pdf 1",
                                                         "20260315103000-Set.pdf+D.pdf->20260315103000-Set.pdf 0"}));
    EXPECT_EQ(ServiceRecorder::Read(target), "D");
    EXPECT_EQ(services.viewer.size(), 1u);
}

TEST_F(ReportSets, ACopyThatFailsShowsThePagesMessageAndNothingElse) {
    SetTrustReportServices({});  // no joining: no merged file to copy
    ui.ExpectMessageBox("Set failed");
    // An empty path tells the caller that nothing was stored, and the viewer is not opened on a
    // missing file.
    EXPECT_EQ(SaveReportSet(*doc, {Part("A.pdf", "A"), Part("B.pdf", "B")}, kSet), "");
    EXPECT_TRUE(services.viewer.empty());
}

TEST_F(ReportSets, AStoredReportSavesItsCsvFirstThenFilesAndShowsThePdf) {
    CPrintGridReport report;
    report.Title = "Demo Settlements - Trust Account Test";
    report.ColumnCount = 1;
    report.ColumnNames.Add("Caption");
    report.ColumnWidths.Add(50);
    report.AddColumns();
    report.AddRow();
    report.SetCell(1, "cell");
    std::vector<std::string> steps;
    // Answers the save dialog of the CSV step with a path in the scratch folder and notes that it
    // was asked.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        steps.push_back("csv");
        request.result = {doc->GetScratchFolder() + "\\stored.csv"};
        return true;
    });
    ui.ExpectMessageBox("Saved Report to CSV File");
    const CString path = doc->GetScratchFolder() + "\\PrintTest.pdf";
    std::filesystem::create_directories(std::filesystem::path(Native(path)).parent_path());
    StoreReport(*doc, report, path, true);
    // The dialog was asked once, so one CSV was saved.
    EXPECT_EQ(steps.size(), 1u);
    // The file name gets the time stamp in front, and the year comes below Reports here, whereas
    // the set's pattern above puts it before Reports.
    EXPECT_EQ(services.viewer, (std::vector<std::string>{
                                   "T:\\office\\Documents\\Trust\\Reports\\2026\\20260315103000-PrintTest.pdf protected"}));
    EXPECT_TRUE(std::filesystem::exists(Native("T:\\office\\Documents\\Trust\\Reports\\2026\\20260315103000-PrintTest.pdf")));
}

TEST_F(ReportSets, InstalledEntriesRenderIntoTheCallersPathAndShowNothing) {
    // Puts the real printers behind the service table; the calls below go through that table as
    // another module's would.
    InstallReportServices();
    AddCheque(1, "20260310", 5);
    // The stamped total equals the one cheque of 5, so the log and its control total agree.
    StampTotal(kChequeLogTotal, "20260301", "09:00:00", 5);
    const CString path = doc->GetScratchFolder() + "\\PrintChequeLog.pdf";
    std::filesystem::create_directories(std::filesystem::path(Native(path)).parent_path());
    // For these entries 0 means the file was written and 1 that there was nothing to print.
    EXPECT_EQ(GetTrustReportServices().printChequeLog(*doc, {path, "Cheque Log"}, "", "", 1), 0);
    EXPECT_TRUE(pdftest::pdfText(Native(path)).find("CH 000001") != std::string::npos);
    pdf::PdfFile rendered;
    // A PDF that does not open ends the test here, before its outline is read.
    ASSERT_TRUE(rendered.Open(Native(path).c_str(), ""));
    // The second member of the filing becomes the title of the PDF's root bookmark.
    EXPECT_EQ(rendered.GetRootOutlineTitle().value_or(""), "Cheque Log");
    // An empty journal: nothing to print and nothing said.
    EXPECT_EQ(GetTrustReportServices().printJournalLog(*doc, {path, "Journal Log"}, "", "", 1), 1);
    // The receipt log cannot be opened: nothing to print, the opener's message standing.
    std::filesystem::remove(trust.Native(trust.office.dataDir + "\\" + TableCatalog[kLreceiptTable]));
    ui.ExpectMessageBoxContaining("");
    EXPECT_EQ(GetTrustReportServices().printReceiptLog(*doc, {path, "Receipt Log"}, "", "", 1), 1);
    EXPECT_TRUE(services.viewer.empty());

    trust.AddRow(kUchequeTable, {{"NUMBER", "9"}, {"AMOUNT", "3"}, {"PRESENTED", "F"}});
    const CString list = doc->GetScratchFolder() + "\\PrintUnpresentedCheques.pdf";
    // The answer of this entry is not checked; the cheque number found in the file shows that the
    // list was rendered.
    GetTrustReportServices().printUnpresentedLists(*doc, {list, "Unpresented Cheques"}, 1, 0, 0);
    EXPECT_TRUE(pdftest::pdfText(Native(list)).find("CH 000009") != std::string::npos);
    EXPECT_TRUE(services.viewer.empty());
}

}  // namespace
