// The payments' windows and what they print: see cheques.h.
#include "trust/ui/cheques.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/money.h"

namespace trust {

// Lays one EFT payment out as a grid report and prints it by way of a PDF. EftAuthorityReport owns
// the report for the length of one call: it has FillEftAuthority set the heading, columns and
// rows, then sets the filing options, renders, and hands the path to the viewer. Rows are built
// from the top down, because SetCell takes no row number and writes to the row AddRow added last.
void FillEftAuthority(GridReport& report, const CString& firmName, const EftAuthority& p) {
    report.Title.Format("%s - Electronic Fund Transfer - %s", firmName.GetString(), p.pressed.GetString());
    report.HeaderText.Format("Property\t: %s\nVendor\t: %s\nBuyer\t: %s\n", p.propertyAddress.GetString(),
                             p.vendor.GetString(), p.purchaser.GetString());
    const struct {
        const char* caption;
        WORD width;
    } columns[] = {{"Ref. #", 70}, {"Payee Name", 225}, {"Details", 200}, {"Date", 70},
                   {"Amount$", 70}, {"Drawer", 70},     {"Convey", 70}};
    // Has to equal the number of entries in columns; it is not derived from the array.
    report.ColumnCount = 7;
    for (const auto& c : columns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(c.width);
    }
    report.AddColumns();
    // GetAt counts from 0 and SetCell from 1, so 4 here and 5 below are both the Amount$ column.
    report.ReportColumns()->GetAt(4)->SetHeaderAlignment(xtpColumnTextRight);
    const CString amount = FormatMoney(p.amount);
    report.AddRow();
    report.SetCell(1, p.reference);
    report.SetCell(2, p.payee);
    report.SetCell(3, p.details);
    report.SetCell(4, p.date);
    report.SetCell(5, amount, 1);
    report.SetCell(6, p.drawer);
    report.SetCell(7, p.conveyancer);
    report.AddRow();
    report.SetCell(5, "--------------", 1);
    report.AddRow();
    report.SetCell(4, "Total", 1);
    report.SetCell(5, amount, 1);
    // Two rows stay empty as a gap; the third takes the signature line.
    report.AddRow();
    report.AddRow();
    report.AddRow();
    CString authorised;
    authorised.Format("EFT %s Authorised by:  ", p.numberText.GetString());
    report.SetCell(2, authorised, 1);
    report.SetCell(3, "________________________");
}

CString EftAuthorityReport(CSettlementDoc& doc, const EftAuthority& payment) {
    CPrintGridReport report;
    FillEftAuthority(report, doc.GetFirmName(), payment);
    // Shown in the background: the payment dialog stays open for the next entry and keeps
    // the keyboard.
    report.FileTo({CString(), CString(), false, InstalledBackgroundViewer(doc)});
    // Leaves before Show, so the viewer is not started on a PDF that was not written.
    if (!report.PrintToPdf(true)) return CString();
    const CString path = report.PdfPath();
    report.Filing().Show(path);
    return path;
}

}  // namespace trust
