// The account logs page and its three printers: see account_logs.h.
#include "trust/reports/ui/account_logs.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/clearance.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>

namespace trust::reports {

// Shown by OnPrint when "Filter by Date" is chosen and either date is blank.
const char kDateRangeMissing[] = "Please make sure a valid date is entered\nFor both Start and Stop times!";
const char kAccountLogsSetFailed[] =
    "Failed to save the Print Account Report.\nPlease generate it again and contact Ferrowin if the problem persists";

namespace {

struct Column {
    const char* caption;
    int width;
};

// Holds what differs between the three logs, so that FillLog can treat them alike. The title
// formats must match the arguments FillLog passes: three texts when dated, four when undated, and
// for receipts a long after those four.
struct LogSpec {
    int table, index, controlRecord, titleRecord;
    const char* datedTitle;
    const char* undatedTitle;
    const char* nothingToPrint;
    std::vector<Column> columns;
    // Counts from 1, as SetCell does; FillLog subtracts 1 where it needs the column's zero-based
    // index.
    int amountColumn;
};

// The specs are function statics, built on first use and kept until the program ends, so the
// returned reference stays valid. Any kind other than cheque or receipt gets the journal spec.
const LogSpec& Spec(LogKind kind) {
    static const LogSpec kCheque{kLchequeTable, kLchequeNumIndex, kChequeLogTotal, kChequeLogTotal,
                                 "%s - Trust Account Cheque Log from %s to %s",
                                 "%s - Trust Account Cheque Log from %s %s to %s",
                                 "Cheque Log - Nothing to print!",
                                 {{"Chq. #", 50}, {"Payee Name", 150}, {"Date", 45}, {"Amount $", 60},
                                  {"Ref. #", 50}, {"Details", 150}, {"Seller - Buyer", 180}},
                                 4};
    // The one log whose title record differs from its control record: the title takes date, time
    // and deposit number from kNextDeposit, where the AMOUNT field holds the number. An amount of
    // 7 prints as "Deposit #: 000007".
    static const LogSpec kReceipt{kLreceiptTable, kLreceiptNumIndex, kReceiptLogTotal, kNextDeposit,
                                  "%s - Trust Account Receipt Log from %s to %s",
                                  "%s - Trust Account Receipt Log from %s %s to %s (Deposit #: %06ld)",
                                  "Receipt Log - Nothing to print!",
                                  {{"Rec. #", 40}, {"Received Name", 170}, {"Seller - Buyer/Address", 200},
                                   {"Date", 50}, {"Amount $", 60}, {"Ref. #", 45}, {"Class", 60}, {"Details", 180}},
                                  5};
    static const LogSpec kJournal{kLjournalTable, kLjournalNumIndex, kJournalLogTotal, kJournalLogTotal,
                                  "%s - Trust Account Journal Log from %s to %s",
                                  "%s - Trust Account Journal Log from %s %s to %s",
                                  "Journal Log - Nothing to print!",
                                  {{"Jou. #", 70}, {"Deb. #", 70}, {"Cre. #", 70}, {"Date", 70},
                                   {"Amount $", 80}, {"Details", 240}},
                                  5};
    switch (kind) {
        case LogKind::Cheque: return kCheque;
        case LogKind::Receipt: return kReceipt;
        default: return kJournal;
    }
}

// Numbers are read as doubles, so they are rounded and not cut off: 41.9999 becomes 42, where a
// plain cast would give 41.
long WholeNumber(DATA4* table, const char* field) { return long(std::llround(FieldDouble(table, field))); }

CString NumberText(long number) {
    CString text;
    text.Format("%ld", number);
    return text;
}

// The class of a receipt: the clearance name of its unpresented entry's type, else the
// payment mode of the log entry.
CString ReceiptClass(DATA4* log, DATA4* ureceipt, const ClearanceList& classes) {
    // The seek works on the selected index, so ureceipt must have been opened on its number index,
    // as FillLog does. A missing or already presented entry falls through to the payment mode
    // below.
    if (ureceipt && d4seekDouble(ureceipt, FieldDouble(log, "NUMBER")) == r4success &&
        !FieldTrue(ureceipt, "PRESENTED")) {
        const int type = FieldInt(ureceipt, "TYPE");
        for (const auto& c : classes)
            if (c->type == type) return CString(c->name).TrimRight();
        // An unpresented entry whose type is not in the list gives an empty class; the payment
        // mode is not tried in that case.
        return CString();
    }
    const CString mode = CString(FieldTextTrimmed(log, "MODEFLAG")).Trim();
    if (mode == "N") return "CHEQUE";
    if (mode == "Y") return "CASH";
    if (mode == "T") return "EFT";
    return CString();
}

}  // namespace

}  // namespace trust::reports

using namespace trust;
using namespace trust::reports;

IMPLEMENT_DYNAMIC(CTrustPrintAccountLogs, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintAccountLogs, CNewPropertyPage)
    ON_BN_CLICKED(kIdcAllOnFile, OnAllOnFile)
    ON_BN_CLICKED(kIdcFilterByDate, OnFilterByDate)
    ON_BN_CLICKED(kIdcPrintLogs, OnPrint)
    ON_COMMAND(IDCANCEL, OnEscape)
END_MESSAGE_MAP()

CTrustPrintAccountLogs::CTrustPrintAccountLogs(CSettlementDoc& doc)
    : CNewPropertyPage((trust::reports::RegisterResources(), IDD)), m_doc(doc) {}

CTrustPrintAccountLogs::~CTrustPrintAccountLogs() = default;

// Returns FillLog's result: 0 when the report was filled and passed on to the PDF, 1 when there
// was nothing to print, in which case no PDF is made. A quiet other than 0 suppresses the message
// for an empty log.
int CTrustPrintAccountLogs::PrintChequeLog(const ReportFiling& filing, int quiet) {
    CPrintGridReport report;
    report.FileTo(filing);
    const int result = FillLog(LogKind::Cheque, report, quiet);
    if (result == 0) report.PrintToPdf(false);
    return result;
}

// Works like the cheque log, with the same results; the receipt kind also needs the unpresented
// receipts and the clearance list, which FillLog opens for it.
int CTrustPrintAccountLogs::PrintReceiptLog(const ReportFiling& filing, int quiet) {
    CPrintGridReport report;
    report.FileTo(filing);
    const int result = FillLog(LogKind::Receipt, report, quiet);
    if (result == 0) report.PrintToPdf(false);
    return result;
}

// Works like the cheque log, but needs no ledger table, since a journal entry shows its two
// references and no seller or buyer.
int CTrustPrintAccountLogs::PrintJournalLog(const ReportFiling& filing, int quiet) {
    CPrintGridReport report;
    report.FileTo(filing);
    const int result = FillLog(LogKind::Journal, report, quiet);
    if (result == 0) report.PrintToPdf(false);
    return result;
}

// Opens the tables, writes title and columns, lists the live entries in range and closes with the
// totals. Returns 1 before touching the report if a table fails to open or the log has no records,
// else 0. The date range comes from the page's members, not from parameters.
int CTrustPrintAccountLogs::FillLog(LogKind kind, CPrintGridReport& report, int quiet) {
    const LogSpec& spec = Spec(kind);
    // The start date alone decides: when it is empty the whole log is listed and the end date is
    // ignored. OnPrint relies on this to switch the filter off.
    const bool dated = !m_strStartDate.IsEmpty();
    const int64_t start = dated ? TextDateToTime(m_strStartDate) : 0;
    const int64_t end = dated ? TextDateToTime(m_strEndDate) : 0;

    // A table that does not open leaves nothing to print: its opener has said why.
    TableHandle log, ledgers, ureceipt, totals;
    if (!OpenIndexedTable(m_doc, log, spec.table, spec.index)) return 1;
    // The ledgers supply the seller and buyer texts. For journals the handle stays empty, and the
    // journal case below does not use it.
    if (kind != LogKind::Journal && !OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex)) return 1;
    if (kind == LogKind::Receipt && !OpenIndexedTable(m_doc, ureceipt, kUreceiptTable, kUreceiptNumIndex)) return 1;
    // The record count includes deleted records, so a log holding nothing else gets past this test
    // and prints with totals of zero.
    if (d4recCount(log.get()) <= 0) {
        if (quiet == 0) ShowMessageBox(spec.nothingToPrint, MB_OK);
        return 1;
    }
    ClearanceList classes;
    if (kind == LogKind::Receipt) ReadClearanceList(m_doc, classes);
    if (!OpenIndexedTable(m_doc, totals, kTotalsTable, -1)) return 1;

    CString title;
    // Puts the table on the record whose DATE, TIME and, for receipts, AMOUNT the undated title
    // reads. TrustTotals uses the same table further down, so the title is finished first.
    GoRecordChecked(totals.get(), spec.titleRecord);
    if (dated) {
        // The casts are needed because Format takes variable arguments: %s expects a character
        // pointer, not a CString object.
        title.Format(spec.datedTitle, (LPCTSTR)m_doc.GetFirmName(), (LPCTSTR)m_strStartDate, (LPCTSTR)m_strEndDate);
    } else if (kind == LogKind::Receipt) {
        title.Format(spec.undatedTitle, (LPCTSTR)m_doc.GetFirmName(),
                     (LPCTSTR)DbfDateToText(FieldTextTrimmed(totals.get(), "DATE")),
                     (LPCTSTR)FieldTextTrimmed(totals.get(), "TIME"), (LPCTSTR)NowStampText(),
                     WholeNumber(totals.get(), "AMOUNT"));
    } else {
        title.Format(spec.undatedTitle, (LPCTSTR)m_doc.GetFirmName(),
                     (LPCTSTR)DbfDateToText(FieldTextTrimmed(totals.get(), "DATE")),
                     (LPCTSTR)FieldTextTrimmed(totals.get(), "TIME"), (LPCTSTR)NowStampText());
    }
    report.Title = title;
    report.ColumnCount = int(spec.columns.size());
    for (const Column& c : spec.columns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(WORD(c.width));
    }
    // Names and widths must be filled in before this call, and the alignment comes after it,
    // because the column objects exist only from here on.
    report.AddColumns();
    // For cheques, amount column 4 becomes index 3, the "Amount $" column.
    if (CXTPReportColumn* amount = report.ReportColumns()->GetAt(spec.amountColumn - 1)) {
        amount->SetAlignment(xtpColumnTextRight);
        amount->SetHeaderAlignment(xtpColumnTextRight);
    }
    double control = 0;
    TrustTotals(totals.get()).Read(spec.controlRecord, control);

    DATA4* t = log.get();
    // Two sums with different jobs: logSum takes in each live entry and is checked against the
    // stored total, listed only those in the date range. With 100 inside the range and 50 outside,
    // the list total is 100 but the check uses 150.
    double logSum = 0, listed = 0;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        // Deleted entries are skipped before the sums, so they count in neither.
        if (d4deleted(t)) continue;
        const double amount = FieldDouble(t, "AMOUNT");
        // Must stay ahead of the date test; after it, a filtered list would be compared with the
        // total of the whole log and report a difference.
        logSum += amount;
        const CString transDate = FieldTextTrimmed(t, "TRANSDATE");
        if (dated) {
            const int64_t when = DbfDateToTime(transDate);
            // Both ends belong to the range: an entry dated on the start or the end day is listed.
            if (when < start || when > end) continue;
        }
        listed += amount;
        report.AddRow();
        const long number = WholeNumber(t, "NUMBER");
        switch (kind) {
            case LogKind::Cheque:
                report.SetCell(1, ChequeNumberText(number, FieldTrue(t, "EFTCHQ")));
                report.SetCell(2, FieldTextTrimmed(t, "NAME"));
                report.SetCell(3, DbfDateToText(transDate));
                report.SetCell(4, FormatMoney(amount), 1);
                report.SetCell(5, FieldTextTrimmed(t, "REFNUM"));
                report.SetCell(6, FieldTextTrimmed(t, "DETAILS"));
                report.SetCell(7, SellerBuyer(ledgers.get(), FieldTextTrimmed(t, "REFNUM")));
                break;
            case LogKind::Receipt:
                report.SetCell(1, NumberText(number));
                report.SetCell(2, FieldTextTrimmed(t, "NAME"));
                report.SetCell(3, FieldTextTrimmed(t, "ADDRESS"));
                report.SetCell(4, DbfDateToText(transDate));
                report.SetCell(5, FormatMoney(amount), 1);
                report.SetCell(6, FieldTextTrimmed(t, "REFNUM"));
                report.SetCell(7, ReceiptClass(t, ureceipt.get(), classes));
                report.SetCell(8, FieldTextTrimmed(t, "DETAILS"));
                // A receipt takes a second grid row, with seller and buyer below the address in
                // the third column. The cells set after AddRow go into the new row, so the first
                // row must be complete by now.
                report.AddRow();
                report.SetCell(3, SellerBuyer(ledgers.get(), FieldTextTrimmed(t, "REFNUM")));
                break;
            case LogKind::Journal:
                report.SetCell(1, NumberText(number));
                report.SetCell(2, FieldTextTrimmed(t, "REFNUM_DB"));
                report.SetCell(3, FieldTextTrimmed(t, "REFNUM_CR"));
                report.SetCell(4, DbfDateToText(transDate));
                report.SetCell(5, FormatMoney(amount), 1);
                report.SetCell(6, FieldTextTrimmed(t, "DETAILS"));
                break;
        }
    }

    report.AddRow();
    report.SetCell(spec.amountColumn, "---------------", 1);
    report.AddRow();
    // The label stays in the third column for all three logs, while the amount moves with the
    // spec.
    report.SetCell(3, "Total $");
    report.SetCell(spec.amountColumn, FormatMoney(listed), 1);
    report.AddRow();
    report.SetCell(3, " Log Total");
    report.SetCell(spec.amountColumn, FormatMoney(control), 1);
    // Compares the sum of the whole log, not the listed one, so a date range by itself does not
    // raise the cross-reference error.
    CrossReferenceCheck(report, logSum, control, 2, false, 0);
    return 0;
}

void CTrustPrintAccountLogs::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcChequeLog, m_bChequeLog);
    DDX_Check(pDX, kIdcJournalLog, m_bJournalLog);
    DDX_Check(pDX, kIdcReceiptLog, m_bReceiptLog);
    // DDX_Radio numbers the buttons of the group from its first one: 0 is all on file, 1 filter by
    // date. OnInitDialog and OnPrint depend on these values.
    DDX_Radio(pDX, kIdcAllOnFile, m_nRadio);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Control(pDX, kIdcPrintLogs, m_printButton);
}

BOOL CTrustPrintAccountLogs::OnInitDialog() {
    // A range handed over by the daily-log filter opens as "Filter by Date" with its dates.
    const bool handedOver = !m_strStartDate.IsEmpty();
    // The members are set before the base class's OnInitDialog because that call moves them into
    // the controls; later changes would not show without another UpdateData.
    if (handedOver) {
        m_nRadio = 1;
    } else {
        m_strStartDate = m_strEndDate = CTime::GetCurrentTime().Format("%d/%m/%Y");
        m_nRadio = 0;
    }
    CNewPropertyPage::OnInitDialog();
    // Daily mode changes only the three captions here; the dates and the radio choice come from
    // the range handed over.
    if (m_bDailyMode) {
        SetDlgItemText(kIdcChequeLog, "Print Daily Cheque Log");
        SetDlgItemText(kIdcJournalLog, "Print Daily Journal Log");
        SetDlgItemText(kIdcReceiptLog, "Print Daily Receipt Log");
    }
    // Same day/month/year form as the text put into the date members above, so the boxes and the
    // members exchange one format.
    for (CFPSDateTimeCtrl* box : {&m_startBox, &m_endBox}) box->SetFormat("%d/%m/%Y");
    m_startBox.AttachToDlgItem(this, kIdcStartDate);
    m_endBox.AttachToDlgItem(this, kIdcEndDate);
    SetDatesReadOnly(m_nRadio == 0);
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

void CTrustPrintAccountLogs::OnEscape() {
    // Without a sheet the page is running as a dialog of its own, as RunAccountLogsPage starts it,
    // so Escape has to end that dialog. Inside a sheet the key is passed on to the page's usual
    // handling.
    if (!GetPropertySheet()) {
        EndDialog(IDCANCEL);
        return;
    }
    OnPageEscape();
}

void CTrustPrintAccountLogs::SetDatesReadOnly(bool readOnly) {
    // The window check lets this be called while a box has no window yet; such a box is left
    // alone.
    for (CFPSDateTimeCtrl* box : {&m_startBox, &m_endBox})
        if (box->GetSafeHwnd()) box->SetReadOnly(readOnly);
}

void CTrustPrintAccountLogs::OnAllOnFile() { SetDatesReadOnly(true); }
void CTrustPrintAccountLogs::OnFilterByDate() { SetDatesReadOnly(false); }

void CTrustPrintAccountLogs::OnPrint() {
    // Brings the check boxes, the radio choice and both dates into the members, which the rest of
    // this method and FillLog read.
    UpdateData(TRUE);
    if (m_nRadio == 1) {
        // Trim changes the string it is called on, so copies are tested and the dates the user
        // typed stay as they are.
        if (CString(m_strStartDate).Trim().IsEmpty() || CString(m_strEndDate).Trim().IsEmpty()) {
            ShowMessageBox(kDateRangeMissing, MB_OK);
            return;
        }
    } else {
        // An empty start date is FillLog's sign for the undated log. Only the member changes; the
        // box on the page keeps its text, and the next UpdateData reads it back.
        m_strStartDate.Empty();
    }
    // The parts go in as cheque, receipt, journal, whichever boxes were ticked. Each callback
    // reports true only when its log was filled, and passes quiet 0 so that an empty log is
    // announced. They capture this and so must not outlive the page.
    std::vector<ReportPart> parts;
    if (m_bChequeLog)
        parts.push_back(
            {"PrintChequeLog.pdf", "Cheque Log", [this](const ReportFiling& f) { return PrintChequeLog(f, 0) == 0; }});
    if (m_bReceiptLog)
        parts.push_back({"PrintReceiptLog.pdf", "Receipt Log",
                         [this](const ReportFiling& f) { return PrintReceiptLog(f, 0) == 0; }});
    if (m_bJournalLog)
        parts.push_back({"PrintJournalLog.pdf", "Journal Log",
                         [this](const ReportFiling& f) { return PrintJournalLog(f, 0) == 0; }});
    SaveReportSet(m_doc, parts,
                  {"%s-PrintAccountLogs.pdf", "%s\\%s\\Documents\\Trust\\%s\\Reports\\%s", kAccountLogsSetFailed});
}

namespace trust::reports {

// Runs the page as a dialog of its own in daily mode. The members must be set before DoModal,
// since OnInitDialog reads them to choose the captions and the filter.
void RunAccountLogsPage(CSettlementDoc& doc, const CString& start, const CString& end) {
    CTrustPrintAccountLogs page(doc);
    page.m_bDailyMode = 1;
    page.m_strStartDate = start;
    // An end without a start is dropped; OnInitDialog then puts today's date in both boxes and
    // selects all on file.
    page.m_strEndDate = start.IsEmpty() ? CString() : end;
    page.DoModal();
}

}  // namespace trust::reports
