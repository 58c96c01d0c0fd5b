// The unpresented lists page and its printer: see unpresented_list.h.
#include "trust/reports/ui/unpresented_list.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <vector>

namespace trust::reports {
const char kUnpresentedSetFailed[] =
    "Failed to save the Unpresented List Report.\nPlease generate it again and contact Ferrowin if the problem "
    "persists";
}

using namespace trust;
using namespace trust::reports;

namespace {

// What differs between the two lists, so that FillList can serve both. title takes the time stamp
// in its one %s. The column order must agree with the cell numbers FillList writes: cells 1 to 8
// are common, and cell 9 exists for receipts alone.
struct ListSpec {
    const char* title;
    int table, index, controlRecord;
    const char* separator;
    std::vector<std::pair<const char*, int>> columns;
};

const ListSpec kCheques{"Trust Account Unpresented Cheques as at %s", kUchequeTable, kUchequeNumIndex,
                        kUnpresentedCheques, "--------------",
                        {{"#", 40}, {"Cheq #", 70}, {"Payee Name", 245}, {"Date", 70}, {"Amount", 70},
                         {"Ref. #", 70}, {"Convey", 70}, {"Drawer", 70}}};
const ListSpec kReceipts{"Trust Account Unpresented Receipts as at %s", kUreceiptTable, kUreceiptNumIndex,
                         kUnpresentedReceipts, "---------------",
                         {{"#", 50}, {"Rec. #", 50}, {"Payee Name", 245}, {"Date", 65}, {"Amount", 70},
                          {"Ref. #", 70}, {"Convey", 50}, {"Drawer", 50}, {"Dep. #", 50}}};

// Pads to six digits, so 1234 becomes "001234". A longer number is not cut.
CString Zeroed(long number) {
    CString text;
    text.Format("%06ld", number);
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintUnpresentedList, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintUnpresentedList, CNewPropertyPage)
    ON_BN_CLICKED(kIdcPrintLists, OnPrint)
END_MESSAGE_MAP()

CTrustPrintUnpresentedList::CTrustPrintUnpresentedList(CSettlementDoc& doc)
    : CNewPropertyPage((trust::reports::RegisterResources(), IDD)), m_doc(doc) {}

CTrustPrintUnpresentedList::~CTrustPrintUnpresentedList() = default;

void CTrustPrintUnpresentedList::PrintUnpresentedLists(const ReportFiling& filing, int cheques, int receipts,
                                                       int saveCsv) {
    // With neither flag set nothing is rendered, so no file appears at the filing's path.
    if (!cheques && !receipts) return;
    CPrintGridReport report;
    report.FileTo(filing);
    FillList(cheques != 0, report);
    if (saveCsv) report.OnSaveCsv();
    report.PrintToPdf(false);
}

// Sets title and columns, opens the tables, lists the entries not yet presented, then prints their
// sum beside the stored control total. The title and columns come first so that an early return
// still leaves a report that can be rendered.
void CTrustPrintUnpresentedList::FillList(bool cheques, CPrintGridReport& report) {
    const ListSpec& spec = cheques ? kCheques : kReceipts;
    CString title;
    title.Format(spec.title, (LPCTSTR)NowStampText());
    report.Title = title;
    report.ColumnCount = int(spec.columns.size());
    for (const auto& [caption, width] : spec.columns) {
        report.ColumnNames.Add(caption);
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();
    // GetAt counts columns from zero, so 4 is "Amount", the column SetCell addresses as 5 below.
    if (CXTPReportColumn* amount = report.ReportColumns()->GetAt(4)) {
        amount->SetAlignment(xtpColumnTextRight);
        amount->SetHeaderAlignment(xtpColumnTextRight);
    }

    TableHandle list, totals;
    if (OpenTable(m_doc, list.Slot(), spec.table, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(m_doc, list.get(), &index, spec.index) != 1) return;
    if (OpenTable(m_doc, totals.Slot(), kTotalsTable, 0) != 1) return;

    // The tag keeps equal numbers in record order, so its order is the list's order.
    DATA4* t = list.get();
    // The index walk only collects record numbers. The rows are then built by going to each
    // number, which keeps the order of the walk.
    std::vector<long> records;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (!d4deleted(t)) records.push_back(d4recNo(t));

    int count = 0;
    double total = 0;
    for (long record : records) {
        // A record that cannot be reached is passed over without using up a counter number or
        // adding to the total.
        if (GoRecordChecked(t, record) != 0) continue;
        if (FieldTrue(t, "PRESENTED")) continue;
        const double amount = FieldDouble(t, "AMOUNT");
        // The field is read as a double, so it is rounded instead of truncated: a value held as
        // 1233.9999999 must become 1234, not 1233.
        const long number = long(std::llround(FieldDouble(t, "NUMBER")));
        report.AddRow();
        CString counter;
        counter.Format("%d", ++count);
        report.SetCell(1, counter);
        // Cheque numbers are formatted with the EFTCHQ flag taken into account, while receipt
        // numbers are only padded.
        report.SetCell(2, cheques ? ChequeNumberText(number, FieldTrue(t, "EFTCHQ")) : Zeroed(number));
        report.SetCell(3, FieldTextTrimmed(t, "NAME"));
        report.SetCell(4, DbfDateToText(FieldTextTrimmed(t, "TRANSDATE")));
        report.SetCell(5, FormatMoney(amount), 1);
        report.SetCell(6, FieldTextTrimmed(t, "REFNUM"));
        report.SetCell(7, FieldTextTrimmed(t, "CONVEY"));
        report.SetCell(8, FieldTextTrimmed(t, "DRAWER"));
        if (!cheques) {
            // A deposit number of 0 leaves the cell blank, so "000000" is never printed.
            const long deposit = long(std::llround(FieldDouble(t, "DEPOSITNUM")));
            if (deposit != 0) report.SetCell(9, Zeroed(deposit));
        }
        total += amount;
    }

    // The closing rows are added even for an empty list, which then shows a total of zero beside
    // the control figure.
    report.AddRow();
    report.SetCell(5, spec.separator, 1);
    report.AddRow();
    report.SetCell(4, "Total $");
    report.SetCell(5, FormatMoney(total), 1);
    report.AddRow();
    report.SetCell(5, spec.separator, 1);
    double control = 0;
    // The control figure comes from the list's own totals record, named in its ListSpec. Both
    // figures are printed before the check, so the reader can compare them whatever its result.
    TrustTotals(totals.get()).Read(spec.controlRecord, control);
    report.AddRow();
    report.SetCell(4, "List Total $");
    report.SetCell(5, FormatMoney(control), 1);
    CrossReferenceCheck(report, total, control, 3, true, 1);
}

void CTrustPrintUnpresentedList::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcUnpresentedCheques, m_bCheques);
    DDX_Check(pDX, kIdcUnpresentedReceipts, m_bReceipts);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcPrintLists, m_printButton);
}

BOOL CTrustPrintUnpresentedList::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

// Builds one part per ticked list, cheques first, and hands them to SaveReportSet with the set's
// name and folder patterns. Each part carries a function that renders its list into the filing it
// is given. saveCsv is a local copy because a lambda cannot capture a member by name.
void CTrustPrintUnpresentedList::OnPrint() {
    UpdateData(TRUE);
    const int saveCsv = m_bSaveCsv;
    std::vector<ReportPart> parts;
    if (m_bCheques)
        parts.push_back({"PrintUnpresentedCheques.pdf", "Unpresented Cheques", [this, saveCsv](const ReportFiling& f) {
                             // One flag per call: with both set, PrintUnpresentedLists would
                             // render the cheques alone.
                             PrintUnpresentedLists(f, 1, 0, saveCsv);
                             return true;
                         }});
    if (m_bReceipts)
        parts.push_back(
            {"PrintUnpresentedReceipts.pdf", "Unpresented Receipts", [this, saveCsv](const ReportFiling& f) {
                 PrintUnpresentedLists(f, 0, 1, saveCsv);
                 return true;
             }});
    SaveReportSet(m_doc, parts,
                  {"%s-UnpresentedList.pdf", "%s\\%s\\Documents\\Trust\\Reports\\%s\\EOD\\%s", kUnpresentedSetFailed});
}
