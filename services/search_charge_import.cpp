// The search-charge import: see search_charge_import.h.
#include "services/search_charge_import.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "shell/command_context.h"

#include <iterator>
#include <string>

namespace services {

namespace {

constexpr int kRatesIndex = 15;
constexpr int kPropsIndex = 11;

struct ReportColumn {
    const char* caption;
    int width;
};
// The order here fixes the report's cell numbers, which count from 1: Address is cell 6, the four
// amounts are cells 7 to 10 and Reason is cell 11. A column added or moved means changing the two
// cell constants below as well.
constexpr ReportColumn kColumns[] = {
    {"Ref. #", 80},   {"Date", 80}, {"Conveyancer", 80}, {"Buyer", 100},     {"Seller", 100}, {"Address", 200},
    {"Amount", 70},   {"GST", 70},  {"CSV Amount", 70},  {"CSV GST", 70},    {"Reason", 180},
};
constexpr int kAddressCell = 6;
constexpr int kFirstAmountCell = 7;
constexpr int kRight = 1;

// Seeks the live record of the key, and when there is none the reference left-aligned.
bool SeekFile(DATA4* table, const CString& key) {
    // For reference 1234 the key is "     1234" and the second try is "1234     ". A reference of
    // nine characters reads the same both ways, so it is not sought twice.
    if (SeekLive(table, key)) return true;
    CString left;
    left.Format("%-9s", TrimBoth(key).GetString());
    return left != key && SeekLive(table, left);
}

}  // namespace

// Lists at most 15 texts to keep the message box readable: with 18 unread, 15 are shown, followed
// by "... and 3 more".
CString UnreadLinesText(const CString& path, const std::vector<CString>& unread) {
    constexpr size_t kShown = 15;
    CString text;
    text.Format("Some lines of %s were not read:", win::displayPath(path.str()).c_str());
    for (size_t i = 0; i < unread.size() && i < kShown; ++i) text += "\n" + unread[i];
    if (unread.size() > kShown) {
        CString more;
        more.Format("\n... and %d more", int(unread.size() - kShown));
        text += more;
    }
    return text;
}

// Empty when both pairs are equal. Recorded 20.00 and 2.00 against 20.00 and 1.50 gives "GST does
// not match".
CString MismatchReason(double recordedAmount, double recordedGst, double amount, double gst) {
    const bool amountEqual = AmountsEqual(recordedAmount, amount);
    if (AmountsEqual(recordedGst, gst)) return amountEqual ? "" : "Amount does not match";
    return amountEqual ? "GST does not match" : "Amount & GST does not match";
}

// Must run before AddMismatchRows, which fills cells by the column numbers set up here.
void SetUpMismatchReport(GridReport& report) {
    report.Title = "Company Search Mismatch Report";
    report.ColumnCount = int(std::size(kColumns));
    for (const ReportColumn& c : kColumns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(WORD(c.width));
    }
    report.AddColumns();
    // Cells count from 1 but GetAt counts from 0, so cell 7 is the column at index 6. The amounts
    // are right-aligned, headers included.
    for (int cell = kFirstAmountCell; cell < kFirstAmountCell + 4; ++cell)
        if (CXTPReportColumn* column = report.ReportColumns()->GetAt(cell - 1)) {
            column->SetAlignment(xtpColumnTextRight);
            column->SetHeaderAlignment(xtpColumnTextRight);
        }
}

// Gives the number of charges found in the rates table, without the rule and total rows. It is 0
// both when no charge is found and when a table does not open.
int AddMismatchRows(CSettlementDoc& doc, const std::vector<CImportExtracts>& charges, GridReport& report) {
    TableHandle rates, props;
    if (!OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex) || !OpenIndexedTable(doc, props, kPropsTable, kPropsIndex))
        return 0;
    int rows = 0;
    double totals[4] = {0, 0, 0, 0};
    for (const CImportExtracts& charge : charges) {
        DATA4* r = rates.get();
        if (!SeekFile(r, charge.key)) continue;
        // The extract's reader adds up all lines of one reference, so the two recorded parts are
        // added as well before they are compared.
        const double recorded = FieldDouble(r, "PCOMPS") + FieldDouble(r, "VCOMPS");
        const double recordedGst = FieldDouble(r, "PCOMPSGST") + FieldDouble(r, "VCOMPSGST");
        report.AddRow();
        ++rows;
        report.SetCell(1, charge.key);
        report.SetCell(2, charge.date);
        DATA4* p = props.get();
        // Without a props record the row keeps just its key and date, and its amounts stay out of
        // the totals, which therefore match the amounts shown.
        if (!SeekFile(p, charge.key)) continue;
        // The four texts fill cells 3 to 6, ending just before the first amount cell.
        int cell = 3;
        for (const char* field : {"CONVEY", "PURCHASER", "VENDOR", "PROPADD"}) report.SetCell(cell++, FieldTextTrimmed(p, field));
        const double values[4] = {recorded, recordedGst, charge.amount, charge.gst};
        for (int i = 0; i < 4; ++i) {
            report.SetCell(kFirstAmountCell + i, FormatMoney(values[i]), kRight);
            totals[i] += values[i];
        }
        report.SetCell(kFirstAmountCell + 4, MismatchReason(recorded, recordedGst, charge.amount, charge.gst));
    }
    if (rows > 0) {
        report.AddRow();
        for (int i = 0; i < 4; ++i) report.SetCell(kFirstAmountCell + i, "------------", kRight);
        report.AddRow();
        // "Total" goes in the address cell, directly left of the first sum.
        report.SetCell(kAddressCell, "Total", kRight);
        for (int i = 0; i < 4; ++i) report.SetCell(kFirstAmountCell + i, FormatMoney(totals[i]), kRight);
    }
    return rows;
}

void OnImportExtracts(shell::CommandContext& ctx) {
    shell::OpenFileRequest request;
    request.defaultExt = "csv";
    request.fileName = "*.csv";
    request.filter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
    CString path;
    if (!ctx.ChooseOpenFile(request, path)) return;
    std::vector<CImportExtracts> charges;
    std::vector<CString> unread;
    if (!ReadSearchChargeExtract(path, charges, &unread)) {
        ctx.Tell("Unable to open file", shell::MessageIcon::Exclamation);
        return;
    }
    // Told before the empty check, so that when no line could be read the user learns why before
    // "Nothing to Process!" appears.
    if (!unread.empty()) ctx.Tell(UnreadLinesText(path, unread), shell::MessageIcon::Exclamation);
    if (charges.empty()) {
        ctx.Tell("Nothing to Process!", shell::MessageIcon::Information);
        return;
    }
    CPrintGridReport report;
    SetUpMismatchReport(report);
    const int rows = AddMismatchRows(ctx.Session(), charges, report);
    charges.clear();
    if (rows == 0) {
        ctx.Tell("There is nothing to print !!!", shell::MessageIcon::Information);
        return;
    }
    report.FileTo({CString(), CString(), false, InstalledViewer(ctx.Session())});
    report.DoModal();
}

}  // namespace services
