// The properties report: see properties_report.h.
#include "reports/properties_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/maintenance.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

namespace reports {

namespace {

// Lists the whole props table in the chosen order and ends with the number of files. The order
// comes from an index and not from a sort here: the reference order uses the index selected when
// props is opened, while the seller and buyer orders rebuild the user's own index file first and
// open it over the table. The same file name and tag must be used for the rebuild and the opening.
constexpr int kPropsRefIndex = 11;

}  // namespace

CString PropertiesSortIndexFile(const CSettlementDoc& doc) {
    CString file;
    file.Format("\\vededove\\x_%s.mdx", (LPCTSTR)doc.GetUserName(false));
    return file;
}

RunOutcome FillPropertiesReport(CSettlementDoc& doc, int order, GridReport& report) {
    CString path;
    path.Format("%s\\vededove\\props.dbf", (LPCTSTR)doc.GetDataBaseDir());
    // A null tag means reference order, as does a value outside the enum; the two steps that use
    // the sort index are then skipped.
    const char* tag = order == kSellerOrder ? "VEND_TAG" : order == kBuyerOrder ? "PURC_TAG" : nullptr;
    const CString indexFile = PropertiesSortIndexFile(doc);
    // Rebuilding comes before the table is opened and read, so the order takes in names changed
    // since the last run.
    if (tag) ReindexTable(doc, path, order == kSellerOrder ? "VENDOR" : "PURCHASER", tag, indexFile);

    TableHandle props;
    if (!OpenIndexedTable(doc, props, kPropsTable, kPropsRefIndex)) return RunOutcome::Stopped;
    DATA4* t = props.get();
    INDEX4* sortIndex = nullptr;
    // The opener reports success as 1, so other results stop the report.
    if (tag && OpenIndexFile(doc, t, &sortIndex, indexFile, tag) != 1) return RunOutcome::Stopped;

    ReportProgress progress("Generating Report...");
    progress.Start(d4recCount(t), "Please wait while report is being generating.......");
    report.Title = "Property Report";
    AddReportColumns(report, {{"RefNum", 55}, {"Conveyancer", 70}, {"Seller", 200}, {"Buyer", 200},
                              {"Property Address", 200}});
    int count = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        report.AddRow();
        report.SetCell(1, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(2, ProperCaseName(FieldTextTrimmed(t, "CONVEY"), true));
        report.SetCell(3, ProperCaseName(FieldTextTrimmed(t, "VENDOR"), true));
        report.SetCell(4, ProperCaseName(FieldTextTrimmed(t, "PURCHASER"), true));
        report.SetCell(5, FieldTextTrimmed(t, "PROPADD"));
        ++count;
    }
    progress.Close();
    if (count == 0) return RunOutcome::Nothing;
    // The first row is a gap; the second carries the total.
    report.AddRow();
    report.AddRow();
    report.SetCell(3, "Total records:");
    CString total;
    total.Format("%d", count);
    report.SetCell(4, total);
    return RunOutcome::Listed;
}

}  // namespace reports

