// The transaction log page and its printer: see transaction_log.h.
#include "trust/reports/ui/transaction_log.h"

#include "controls/grid_report/print_grid_report.h"
#include "controls/x_progress_wnd.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trust::reports {

// Lists the transactions of a date range with credit, debit and net totals, and stores the list as
// a PDF, with a CSV file on request. OnInitDialog proposes the previous month; the Print button
// leads to PrintTransactionLog, which validates both date boxes, copies them into the page's
// members and calls FillTransactionLog. That method reads its dates, filters and sort order from
// those members, so they must be set before it runs. It queries the transaction table and takes
// the party names from the ledger table.
const char kInvalidDate[] = "Invalid date";
const char kInvalidDateRange[] = "Invalid Date Range!";

namespace {

using mfc::ui::DialogBuilder;

// AddReportColumns is given zero-based positions, {7, 8} for Credit and Debit, while SetCell
// counts from one, so the same two columns are 8 and 9 there.
const std::vector<std::pair<const char*, int>> kColumns{
    {" #", 30},     {"Date", 45},    {"Ref #", 40},  {"Conveyancer", 50}, {"Number", 45},
    {"Name", 180},  {"Details", 120}, {"Credit", 50}, {"Debit", 50},       {"Seller - Buyer", 190}};

const char* const kSortItems[] = {"Date/Time", "Cheque/Receipt #", "Conveyancer"};
// Runs parallel to kSortItems: the index chosen in the combo box picks the sort key here, so both
// arrays must keep the same order and length.
const char* const kSortKeys[] = {"TRANSDATE", "NUMBER", "TRANSNAME"};

const char kProgressTitle[] = "Retrieving Transaction Details";
const char kProgressText[] = "Please wait as information is processed...";

// Moves the bar once per hundredth of its range: the picture is the same as a step per
// record, without a repaint for each of them.
class ProgressSteps {
public:
    // The interval is a whole number of at least 1, which keeps the modulo in Step valid for an
    // empty table: 2500 records give 25, 80 records give 1.
    ProgressSteps(CXProgressWnd& wnd, long range) : m_wnd(wnd), m_every(range > 100 ? range / 100 : 1) {}
    void Step() {
        if (++m_done % m_every == 0) m_wnd.SetPos(int(m_done));
    }

private:
    CXProgressWnd& m_wnd;
    long m_every;
    long m_done = 0;
};

}  // namespace

// Gives the first and last day of the month before `now`. In January the month becomes 0 and turns
// into December of the year before: 15/1/2024 gives 01/12/2023 to 31/12/2023. A date in March 2024
// gives 01/2/2024 to 29/2/2024, the month unpadded.
void PreviousMonthRange(const CTime& now, CString& start, CString& end) {
    int month = now.GetMonth() - 1;
    int year = now.GetYear();
    if (month == 0) {
        month = 12;
        --year;
    }
    start.Format("01/%d/%d", month, year);
    end.Format("%d/%d/%d", mfc::daysInMonth(year, month), month, year);
}

void RegisterTransactionLogResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        DialogBuilder d(kDialogTransactionLog, "Transaction Log", 0, 0, 243, 177);
        d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
        d.LText("&Start Date", IDC_STATIC, 7, 7, 40, 8);
        d.EditText(kIdcTransactionStart, 52, 7, 57, 14, ES_AUTOHSCROLL | WS_TABSTOP);
        d.LText("&End Date", IDC_STATIC, 136, 7, 31, 8);
        d.EditText(kIdcTransactionEnd, 175, 7, 57, 14, ES_AUTOHSCROLL | WS_TABSTOP);
        d.AutoCheckBox("&Display Cheques", kIdcDisplayCheques, 7, 30, 104, 10, WS_TABSTOP);
        d.AutoCheckBox("Display &Receipts", kIdcDisplayReceipts, 7, 45, 104, 10, WS_TABSTOP);
        d.AutoCheckBox("Display &Journals", kIdcDisplayJournals, 7, 59, 104, 10, WS_TABSTOP);
        d.LText("Sort &By", IDC_STATIC, 7, 81, 24, 8);
        // The style leaves out CBS_SORT, so the items keep the order in which they are added and
        // their index stays valid for kSortKeys. The height of 82 includes the dropped list.
        d.ComboBox(kIdcTransactionSortBy, 52, 78, 97, 82, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        d.AutoCheckBox("Save CSV File", kIdcTransactionSaveCsv, 7, 102, 61, 10, WS_TABSTOP);
        d.PushButton("Print", kIdcPrintTransactionLog, 148, 156, 50, 14, WS_TABSTOP);
        d.Register();
    });
    RegisterResources();
}

}  // namespace trust::reports

using namespace trust;
using namespace trust::reports;

IMPLEMENT_DYNAMIC(CTransactionLog, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTransactionLog, CNewPropertyPage)
    ON_BN_CLICKED(kIdcPrintTransactionLog, OnPrint)
END_MESSAGE_MAP()

CTransactionLog::CTransactionLog(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterTransactionLogResources(), IDD)), m_doc(doc) {}

CTransactionLog::~CTransactionLog() = default;

// Returns false only when a table does not open; by then the report already has its title and
// columns. A range without transactions still returns true and gives zero totals.
bool CTransactionLog::FillTransactionLog(CPrintGridReport& report) {
    const int64_t start = TextDateToTime(m_strStartDate);
    const int64_t end = TextDateToTime(m_strEndDate);
    const CTime now = CTime::GetCurrentTime();
    report.Title.Format("Transaction Log Report as at %s %s from %s to %s", (LPCTSTR)now.Format("%d/%m/%Y"),
                        (LPCTSTR)now.Format("%H:%M:%S"), (LPCTSTR)m_strStartDate, (LPCTSTR)m_strEndDate);
    AddReportColumns(report, kColumns, {7, 8});

    TableHandle transact, ledgers;
    if (!OpenIndexedTable(m_doc, transact, kTransactTable, -1) ||
        !OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex))
        return false;
    DATA4* t = transact.get();

    // Created after the tables have opened, so the early return above never leaves a progress
    // window behind.
    CXProgressWnd progress(this, kProgressTitle);
    // The range is the whole table, but Step runs only for records the query returns, so the bar
    // can finish well short of its end.
    const long records = d4recCount(t);
    progress.SetRange(0, int(records));
    progress.SetText("%s", kProgressText);
    progress.GoModal();
    ProgressSteps steps(progress, records);

    // The first two characters of the number decide which check box applies; "CH" and "EF" share
    // the cheque box. A number with another prefix is left out whatever is checked.
    const auto listed = [this](const CString& number) {
        const CString prefix = number.Left(2);
        if (prefix == "CH" || prefix == "EF") return m_bDisplayCheques != 0;
        if (prefix == "RE") return m_bDisplayReceipts != 0;
        if (prefix == "JO") return m_bDisplayJournals != 0;
        return false;
    };

    double credits = 0, debits = 0, net = 0;
    int count = 0;
    std::unordered_map<std::string, CString> parties;
    CString query;
    // STOD takes dates as year, month and day without separators, such as "20240301", hence the
    // conversion from the page's day-first text.
    query.Format("TRANSDATE >= STOD(\"%s\") .AND. TRANSDATE <= STOD(\"%s\")", (LPCTSTR)TimeToDbfDate(start),
                 (LPCTSTR)TimeToDbfDate(end));
    // The fields are found once, not by name for every row of the month.
    FIELD4* const dateField = FindField(t, "TRANSDATE");
    FIELD4* const numberField = FindField(t, "NUMBER");
    FIELD4* const referenceField = FindField(t, "REFNUM");
    FIELD4* const userField = FindField(t, "TRANSNAME");
    FIELD4* const nameField = FindField(t, "NAME");
    FIELD4* const detailsField = FindField(t, "DETAILS");
    FIELD4* const amountField = FindField(t, "AMOUNT");
    // f4str returns a buffer that the engine reuses, so the value is copied at once. Trimming
    // removes the padding of fixed-width fields, which the prefix test and the lookup key do not
    // need, and a field that was not found reads as empty text.
    const auto text = [](FIELD4* field) {
        if (!field) return CString();
        CString value(f4str(field));
        value.TrimRight();
        return value;
    };
    if (RELATE4* relation = relate4init(t)) {
        relate4querySet(relation, query);
        // A combo box without a selection gives -1; that and other values out of range fall back
        // to sorting by TRANSDATE.
        relate4sortSet(relation, kSortKeys[m_nSortBy >= 0 && m_nSortBy <= 2 ? m_nSortBy : 0]);
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
            steps.Step();
            const CString transDate = text(dateField);
            if (transDate.IsEmpty()) continue;
            const int64_t when = DbfDateToTimeChecked(transDate);
            // Both end dates are included, as in the query.
            if (when < start || when > end) continue;
            const CString number = text(numberField);
            if (!listed(number)) continue;

            report.AddRow();
            char counter[16];
            // Counts only rows that passed the filters, so the numbering has no gaps. It pads to
            // three digits and then grows: 7 prints as "007" and 1000 as "1000".
            std::snprintf(counter, sizeof counter, "%03d", ++count);
            const CString reference = text(referenceField);
            report.SetCell(1, counter);
            report.SetCell(2, DbfDateToText(transDate));
            report.SetCell(3, reference);
            report.SetCell(4, text(userField));
            report.SetCell(5, number);
            report.SetCell(6, text(nameField));
            report.SetCell(7, text(detailsField));
            const double amount = amountField ? f4double(amountField) : 0.0;
            // The sign picks the column, and zero counts as a credit. An amount of -250 prints as
            // 250 under Debit, raises debits by 250 and lowers net by 250.
            if (amount >= 0) {
                report.SetCell(8, FormatMoney(amount), 1);
                credits += amount;
            } else {
                report.SetCell(9, FormatMoney(-amount), 1);
                debits -= amount;
            }
            net += amount;
            // Thousands of a month's transactions share a ledger: each is looked up once.
            auto [party, added] = parties.try_emplace(reference.str());
            // try_emplace adds an empty entry first, and only a new one is filled. A reference
            // with no parties is remembered too, so it is not looked up again.
            if (added) party->second = SellerBuyer(ledgers.get(), reference);
            report.SetCell(10, party->second);
        }
        // The 0 leaves the table files open; they still belong to the handles above.
        relate4free(relation, 0);
    }
    // A query the engine refused lists nothing; the next command must not inherit it.
    error4set(m_doc.m_engine, 0);
    progress.DestroyWindow();

    // Two rows are added so that one stays blank between the list and the totals.
    report.AddRow();
    report.AddRow();
    report.SetCell(7, "Total Credit/Debit");
    report.SetCell(9, FormatMoney(debits), 1);
    report.SetCell(8, FormatMoney(credits), 1);
    report.AddRow();
    CString total;
    // Net equals credits less debits: 500 in credits and 120 in debits give 380.
    total.Format("Total $%s", (LPCTSTR)FormatMoney(net));
    report.SetCell(7, total);
    return true;
}

void CTransactionLog::PrintTransactionLog() {
    CString start, end;
    // The second box is not read when the first fails, so the user sees one message at a time.
    if (!ReadBox(m_startBox, start) || !ReadBox(m_endBox, end)) return;
    UpdateData(TRUE);
    // These assignments must follow UpdateData, which fills the same two members with the raw text
    // of the controls and would overwrite the parsed dates.
    m_strStartDate = start;
    m_strEndDate = end;
    if (m_strStartDate.IsEmpty() || m_strEndDate.IsEmpty()) {
        ShowMessageBox(kInvalidDateRange, MB_OK);
        return;
    }
    CPrintGridReport report;
    if (!FillTransactionLog(report)) return;
    CString path;
    path.Format("%s\\TransactionLog_%s.pdf", (LPCTSTR)m_doc.GetScratchFolder(), (LPCTSTR)NowFileStamp());
    StoreReport(m_doc, report, path, m_bSaveCsv != 0);
}

// The result counts only when true is returned, although `normalised` is written either way. On a
// bad date the box is reset to today and takes the focus, so the user can correct it and print
// again.
bool CTransactionLog::ReadBox(CFPSDateTimeCtrl& box, CString& normalised) {
    CString typed;
    box.GetWindowText(typed);
    int ok = 0;
    normalised = box.ParseTypedDate(typed, &ok);
    if (ok) return true;
    ShowMessageBox(kInvalidDate, MB_OK);
    box.SetWindowText(CTime::GetCurrentTime().Format("%d/%m/%Y"));
    box.SetFocus();
    return false;
}

void CTransactionLog::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kIdcTransactionStart, m_strStartDate);
    DDX_Text(pDX, kIdcTransactionEnd, m_strEndDate);
    DDX_Check(pDX, kIdcDisplayCheques, m_bDisplayCheques);
    DDX_Check(pDX, kIdcDisplayJournals, m_bDisplayJournals);
    DDX_Check(pDX, kIdcDisplayReceipts, m_bDisplayReceipts);
    DDX_CBIndex(pDX, kIdcTransactionSortBy, m_nSortBy);
    DDX_Check(pDX, kIdcTransactionSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcPrintTransactionLog, m_printButton);
}

BOOL CTransactionLog::OnInitDialog() {
    // The items must be added before the base call, whose data exchange selects one by m_nSortBy;
    // an empty list would have nothing to select. The default dates are set early for the same
    // reason.
    for (const char* item : kSortItems) SendDlgItemMessage(kIdcTransactionSortBy, CB_ADDSTRING, 0, (LPARAM)item);
    PreviousMonthRange(CTime::GetCurrentTime(), m_strStartDate, m_strEndDate);
    CNewPropertyPage::OnInitDialog();
    for (CFPSDateTimeCtrl* box : {&m_startBox, &m_endBox}) box->SetFormat("%d/%m/%Y");
    m_startBox.AttachToDlgItem(this, kIdcTransactionStart);
    m_endBox.AttachToDlgItem(this, kIdcTransactionEnd);
    // Has to come after the base call, because the exchange there attaches m_printButton to its
    // control.
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

void CTransactionLog::OnPrint() { PrintTransactionLog(); }
