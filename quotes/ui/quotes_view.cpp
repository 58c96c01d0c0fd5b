// The quotes list, the quote report's dialog and the View Quotes command: see quotes_view.h.
#include "quotes/ui/quotes_view.h"

#include "calc/calc_state.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "quotes/quote_open.h"
#include "quotes/quote_rates.h"
#include "quotes/quote_report.h"
#include "quotes/ui/quote_details_sheet.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quotes {
// Shows the stored quotes in a grid, narrowed by age and search text, and lets the user open, add,
// delete, print and export them or run a report. The quotes are read from the table once, when the
// dialog opens, into m_quotes; later changes are made to the table and to that list, and
// RefreshQuoteList rebuilds the grid from it. Each row the list fills carries its table record
// number, by which opening and deleting find the quote. Opening and adding prepare a details sheet
// with rates first, then run it, and store its record only after OK.
const char kDeleteQuestion[] = "Are you sure you want to delete the selected Quotes?";
}  // namespace quotes

namespace {

using namespace quotes;

constexpr UINT kImageAdd = 3;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageDisplay = 15;
constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageFind = 20;
constexpr UINT kImageOk = 28;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageReports = 31;
constexpr UINT kImageReset = 32;
constexpr UINT kImageDelete = 37;
// The upper limit for the number in the days box.
constexpr int kMaxDays = 3650;

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// Gives an empty text for a null record or an item of another type, so callers can pass what the
// grid returns without testing it.
CString ItemText(CXTPReportRecord* record, int column) {
    auto* item = record ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(column)) : nullptr;
    return item ? item->GetValue() : CString();
}

// Reads back the number the CQuotesViewRecord constructor put on the first item; 0 stands for no
// record or no item.
long RecordNumberOf(CXTPReportRecord* record) {
    CXTPReportRecordItem* item = record ? record->GetItem(0) : nullptr;
    return item ? long(item->GetItemData()) : 0;
}

CString Stamp() { return CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"); }

}  // namespace

// ---- CQuotesViewRecord ------------------------------------------------------------------------

IMPLEMENT_SERIAL(CQuotesViewRecord, CXTPReportRecord, 1)

CQuotesViewRecord::CQuotesViewRecord(const CString& number, const CString& date, const CString& name,
                                     const CString& property, const CString& quotedBy, const CString& fileOwner,
                                     const CString& status, long record) {
    // The order of the texts fixes the item numbers 0 to 6, which the grid's columns, the printed
    // list and the search labels all rely on.
    for (const CString* text : {&number, &date, &name, &property, &quotedBy, &fileOwner, &status})
        AddItem(new CXTPReportRecordItemText(*text));
    // Item 0 exists only after the loop above, and RecordNumberOf looks for the number on this
    // item.
    GetItem(0)->SetItemData(DWORD_PTR(record));
}

void CQuotesViewRecord::CreateItems() {
    for (int i = 0; i < 7; ++i) AddItem(new CXTPReportRecordItemText(""));
}

// ---- CQuotesView ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQuotesView, CDialog)
    ON_BN_CLICKED(kIdcFind, OnFind)
    ON_BN_CLICKED(kIdcReset, OnReset)
    ON_BN_CLICKED(kIdcReports, OnReports)
    ON_BN_CLICKED(kIdcSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kIdcDelete, OnDelete)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcAdd, OnAdd)
    ON_BN_CLICKED(kIdcDisplay, OnDisplay)
    ON_NOTIFY(XTP_NM_REPORT_SORTORDERCHANGED, kIdcGrid, OnHeaderClick)
    ON_NOTIFY(NM_DBLCLK, kIdcGrid, OnGridDoubleClick)
END_MESSAGE_MAP()

CQuotesView::CQuotesView(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterQuotesResources(), IDD), pParent), m_doc(doc) {}

void CQuotesView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcGrid, m_grid);
    DDX_Control(pDX, kIdcSearchLabel, m_searchLabel);
    DDX_Control(pDX, kIdcSearch, m_search);
    DDX_Control(pDX, kIdcDays, m_daysBox);
    DDX_Control(pDX, kIdcFind, m_btnFind);
    DDX_Control(pDX, kIdcReset, m_btnReset);
    DDX_Control(pDX, kIdcReports, m_btnReports);
    DDX_Control(pDX, kIdcSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kIdcDelete, m_btnDelete);
    DDX_Control(pDX, kIdcPrint, m_btnPrint);
    DDX_Control(pDX, kIdcAdd, m_btnAdd);
    DDX_Control(pDX, kIdcDisplay, m_btnDisplay);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

// The steps depend on each other: the columns, the days text and the loaded quotes must be in
// place before RefreshQuoteList at the end fills the grid.
BOOL CQuotesView::OnInitDialog() {
    CDialog::OnInitDialog();
    struct Column {
        const char* caption;
        int width;
    };
    const Column columns[] = {{"#", 50},          {"Date", 70},        {"Name", 120},  {"Property Address", 220},
                              {"Quoted By", 80},  {"Assigned To", 80}, {"Status", 80}};
    // The column number doubles as the item number in CQuotesViewRecord, so a column added or
    // moved here needs the same change there.
    for (int i = 0; i < 7; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    // OnDelete works on the whole selection, so several quotes can be deleted at once.
    m_grid.SetMultipleSelection(TRUE);
    // RefreshQuoteList reads the days back from this box, so the starting value has to be shown
    // first.
    m_daysBox.SetWindowText(m_days);

    LoadQuoteList(m_doc, m_quotes);

    // A list that grows stands at the top left of the screen.
    if (GrowListDialog(*this, &m_grid,
                       {&m_btnReset, &m_btnReports, &m_btnSaveCsv, &m_btnDelete, &m_btnPrint, &m_btnAdd,
                        &m_btnDisplay, &m_btnClose}) > 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetImage(m_btnClose, kImageCancel);
    SetImage(m_btnFind, kImageFind);
    SetImage(m_btnPrint, kImagePrint);
    SetImage(m_btnAdd, kImageAdd);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    SetImage(m_btnDelete, kImageDelete);
    SetImage(m_btnReset, kImageReset);
    SetImage(m_btnDisplay, kImageDisplay);
    SetImage(m_btnReports, kImageReports);
    RefreshQuoteList();
    return TRUE;
}

// Rebuilds the grid from m_quotes without reading the table. It drops the old rows, so callers
// must have taken what they need from the selection before calling it.
void CQuotesView::RefreshQuoteList() {
    CString text;
    if (m_daysBox.GetSafeHwnd()) m_daysBox.GetWindowText(text);
    else text = m_days;
    m_days = text;
    // Text that is no number counts as 0, as does a negative number; "30 days" gives 30 and "5000"
    // is cut to 3650. m_days keeps the text as typed.
    const int days = std::clamp(std::atoi(text), 0, kMaxDays);
    m_grid.ResetContent(FALSE);
    // The filter returns positions in m_quotes, which are good only until that list changes.
    for (size_t i : FilterQuoteList(m_quotes, CTime::GetCurrentTime().GetTime(), days, m_searchText)) {
        const CQuoteData& e = m_quotes[i];
        m_grid.AddRecord(new CQuotesViewRecord(e.number, e.date, e.name, e.property, e.quotedBy, e.fileOwner,
                                               QuoteStatusText(e.status), e.record));
    }
    // Added records become visible rows only through this call, so the row count below has to wait
    // for it.
    m_grid.Populate();
    // Lets the name and the property address wrap. The flag is added to the present alignment, so
    // repeating this at each refresh changes nothing further.
    for (int column : {2, 3})
        if (CXTPReportColumn* c = m_grid.GetColumns()->Find(column))
            c->SetAlignment(c->GetAlignment() | xtpColumnTextWordBreak);
    // Row 0 may be asked for only when the filter has left at least one row.
    if (m_grid.GetRows()->GetCount() > 0) {
        m_grid.EnsureVisible(m_grid.GetRows()->GetAt(0));
        m_grid.RedrawControl();
    }
}

void CQuotesView::OnHeaderClick(NMHDR*, LRESULT* result) {
    const CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    // Only the first sort column counts. With no sorting the value is -1, which takes the default
    // branch: the label stays and m_searchColumn becomes 0.
    const int column = order->GetCount() > 0 ? order->GetAt(0)->GetItemIndex() : -1;
    const char* label = nullptr;
    switch (column) {
        case 0: label = "Searc&h Quote #"; break;
        case 2: label = "Searc&h Name"; break;
        case 3: label = "Searc&h Sale Address"; break;
        case 4: label = "Searc&h File Owner"; break;
        default: break;
    }
    m_searchColumn = label ? column : 0;
    if (label) m_searchLabel.SetWindowText(label);
    if (result) *result = 0;
}

void CQuotesView::OnGridDoubleClick(NMHDR*, LRESULT* result) {
    OnDisplay();
    if (result) *result = 0;
}

// The search text is kept in capitals in m_searchText, so later refreshes go on using it until the
// next find or reset. The refresh also picks up a changed number of days.
void CQuotesView::OnFind() {
    m_search.GetWindowText(m_searchText);
    m_searchText.MakeUpper();
    RefreshQuoteList();
}

void CQuotesView::OnReset() {
    m_searchText.Empty();
    // 255 lies outside the grid's columns 0 to 6, so it stands for no column chosen.
    m_searchColumn = 255;
    m_searchLabel.SetWindowText("Searc&h Code");
    RefreshQuoteList();
}

// Deletes the selected quotes after a question, provided the focused row is a quote. Rows without
// a quote record are passed over.
void CQuotesView::OnDelete() {
    CXTPReportRow* focused = m_grid.GetFocusedRow();
    if (!focused || !dynamic_cast<CQuotesViewRecord*>(focused->GetRecord())) return;
    if (ShowMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The record numbers are collected first, because they live on grid rows that the refresh
    // below discards.
    std::vector<long> records;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    for (int i = 0; i < selected->GetCount(); ++i) {
        CXTPReportRecord* record = selected->GetAt(i)->GetRecord();
        if (dynamic_cast<CQuotesViewRecord*>(record)) records.push_back(RecordNumberOf(record));
    }
    std::vector<long> deleted;
    DeleteQuotes(m_doc, records, deleted);
    // Only the numbers reported back in deleted leave the list, so a quote that is not reported as
    // deleted stays on show.
    for (long record : deleted) {
        auto it = std::find_if(m_quotes.begin(), m_quotes.end(),
                               [record](const CQuoteData& e) { return e.record == record; });
        if (it != m_quotes.end()) m_quotes.erase(it);
    }
    RefreshQuoteList();
}

// Copies the grid's records into a report, adds a closing line and writes it as a PDF in the
// scratch folder.
void CQuotesView::OnPrint() {
    CPrintGridReport report;
    report.Title = "Quote List";
    struct Column {
        const char* caption;
        int width;
    };
    const Column columns[] = {{"Quote#", 40},    {"Date", 50},         {"Name", 150},  {"Address", 200},
                              {"Quoted By", 120}, {"Conveyancer", 80}, {"Status", 80}};
    report.ColumnCount = 7;
    for (const Column& c : columns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(WORD(c.width));
    }
    // Comes after the count, names and widths, which describe the columns it adds.
    report.AddColumns();
    // The records in the order they were added, whatever order the user sorted the rows in.
    CXTPReportRecords* records = m_grid.GetRecords();
    // The smaller of the two counts keeps GetAt within the records: 12 records with 10 rows print
    // the first 10 records.
    const int shown = std::min(m_grid.GetRows()->GetCount(), records->GetCount());
    int added = 0;
    for (int i = 0; i < shown; ++i) {
        report.AddRow();
        // Grid items count from 0 and report cells from 1, so item 0 goes to cell 1.
        for (int c = 0; c < 7; ++c) report.SetCell(c + 1, ItemText(records->GetAt(i), c));
        ++added;
    }
    if (added == 0) {
        ShowMessageBox(kNothingToPrintMessage, MB_OK);
        return;
    }
    // The first added row stays blank as a gap; the second takes the closing text.
    report.AddRow();
    report.AddRow();
    report.SetCell(2, "End Report");
    CString path;
    // The details sheet uses the same name pattern in the same folder, so only the second in the
    // stamp tells the files apart.
    path.Format("%s\\QuoteDetails_%s.pdf", static_cast<const char*>(m_doc.GetScratchFolder()),
                static_cast<const char*>(Stamp()));
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    if (report.PrintToPdf(false)) report.Filing().Show(path);
}

void CQuotesView::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void CQuotesView::OnReports() {
    CQuoteReports reports(m_doc, this);
    reports.DoModal();
}

namespace {

// A refused lock asks before the user's edits are dropped.
template <typename Store>
StoreResult StoreAsking(Store store) {
    // Each pass calls store again from the start, so it must be repeatable. Any result other than
    // a refused lock ends the loop at once, and a user who does not retry gets LockRefused back
    // for the caller to handle.
    for (;;) {
        const StoreResult result = store();
        if (result != StoreResult::LockRefused) return result;
        if (ShowMessageBox(InUseMessage("quotes"), MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return result;
    }
}

// Must run before a quote is loaded or started, as both take values from the defaults filled here.
void PrepareSheet(CSettlementDoc& doc, CQuoteDetailsSheet& sheet, QuoteRateDefaults& defaults) {
    FillQuoteRates(doc, sheet.m_values.rates, defaults, sheet.m_values.QuoteTemplateCode);
}

}  // namespace

// Opens the focused quote in a details sheet and, after OK, stores it under the record number it
// was read from. The same table handle serves for loading, storing and rereading, so it stays open
// while the sheet is up.
void CQuotesView::OnDisplay() {
    CXTPReportRow* focused = m_grid.GetFocusedRow();
    if (!focused || !dynamic_cast<CQuotesViewRecord*>(focused->GetRecord())) return;
    const long record = RecordNumberOf(focused->GetRecord());
    CQuoteDetailsSheet sheet(m_doc, this);
    QuoteRateDefaults defaults;
    PrepareSheet(m_doc, sheet, defaults);
    TableHandle table;
    if (OpenTable(m_doc, table.Slot(), kQuotesTable, 0) != 1) return;
    if (GoRecordChecked(table.get(), record) != 0) return;
    const LoadedQuote loaded = LoadQuoteRecord(table.get(), defaults.RATENOM);
    sheet.LoadQuote(loaded);
    // Follows LoadQuote so that the sheet's values already hold merge data when a document command
    // is used before a page has been changed.
    sheet.CopyMergeData();
    // The rounding choice travels through the shared calculation state: it is set here before the
    // sheet runs and read back after OK. Leaving out either half would lose the stored choice or
    // the user's change to it.
    CalcState().REGOINCGST = loaded.roundUp ? 1 : 0;
    if (sheet.DoModal() != IDOK) return;
    sheet.m_record.roundUp = CalcState().REGOINCGST != 0;
    const StoreResult stored = StoreAsking([&] { return StoreDisplayedQuote(table.get(), record, sheet.m_record); });
    if (stored == StoreResult::Stored) {
        // Only the list's number is put in capitals before comparing, so the match relies on the
        // sheet holding its number in capitals.
        const CString number = sheet.m_values.QuoteNumberText;
        for (CQuoteData& e : m_quotes) {
            CString upper = e.number;
            upper.MakeUpper();
            if (upper != number) continue;
            // Rebuilds the entry from the table's current record, so the list shows what was
            // stored and need not be loaded again.
            e = QuoteDataFromRecord(table.get());
            break;
        }
    }
    RefreshQuoteList();
}

// Starts a details sheet with the next number, today's date, the user's name and the default
// rates, and stores it as a new record after OK. If the index does not open, no sheet is shown.
void CQuotesView::OnAdd() {
    CQuoteDetailsSheet sheet(m_doc, this);
    QuoteRateDefaults defaults;
    PrepareSheet(m_doc, sheet, defaults);
    TableHandle table;
    if (OpenTable(m_doc, table.Slot(), kQuotesTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(m_doc, table.get(), &index, kQuotesIndexRow) != 1) {
        RefreshQuoteList();
        return;
    }
    const long proposed = NextQuoteNumber(table.get());
    const CString today = CTime::GetCurrentTime().Format("%d/%m/%Y");
    const QuoteRecordValues start =
        NewQuoteValues(proposed, today, m_doc.GetUserName(false), defaults.RATEDISC, defaults.RATENOM);
    // Both sets of lines are worked out from the rates PrepareSheet has filled in.
    sheet.StartNewQuote(start, NewQuoteSellerLines(sheet.m_values.rates, defaults),
                        NewQuoteBuyerLines(sheet.m_values.rates, defaults));
    sheet.CopyMergeData();
    // A new quote starts with rounding up switched on; the value is read back after OK, as for a
    // stored quote.
    CalcState().REGOINCGST = 1;
    if (sheet.DoModal() != IDOK) {
        RefreshQuoteList();
        return;
    }
    sheet.m_record.roundUp = CalcState().REGOINCGST != 0;
    CQuoteData entry;
    // StoreNewQuote also fills entry. It goes to the front of the list, and only when the store
    // succeeded.
    if (StoreAsking([&] { return StoreNewQuote(table.get(), sheet.m_record, entry, m_appendSteps); }) ==
        StoreResult::Stored)
        m_quotes.insert(m_quotes.begin(), entry);
    RefreshQuoteList();
}

// ---- CQuoteReports ----------------------------------------------------------------------------

CQuoteReports::CQuoteReports(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterQuotesResources(), IDD), pParent), m_doc(doc) {}

// The conveyancer is exchanged as text but the status as a position, so the order of the status
// list carries meaning.
void CQuoteReports::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcConveyancer, m_conveyancerList);
    DDX_Control(pDX, kIdcStatus, m_statusList);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_CBString(pDX, kIdcConveyancer, m_conveyancer);
    DDX_CBIndex(pDX, kIdcStatus, m_status);
    DDX_Text(pDX, kIdcStartDate, m_startDate);
    DDX_Text(pDX, kIdcEndDate, m_endDate);
}

BOOL CQuoteReports::OnInitDialog() {
    CDialog::OnInitDialog();
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    m_startBox.SetDropButton(TRUE);
    m_startBox.AttachToDlgItem(this, kIdcStartDate);
    m_endBox.SetDropButton(TRUE);
    m_endBox.AttachToDlgItem(this, kIdcEndDate);
    // These starting dates are also what OnOK puts back when the first date typed is not valid.
    m_startDate = "01/01/2000";
    m_endDate = CTime::GetCurrentTime().Format("%d/%m/%Y");
    // The texts are added in the order of kStatusTexts, so a position equals a status number and
    // "Any" gets the position just past the last one.
    for (const char* status : kStatusTexts) m_statusList.AddString(status);
    m_statusList.AddString("Any");
    for (const CString& name : QuoteConveyancers(m_doc)) m_conveyancerList.AddString(name);
    UpdateData(FALSE);
    // Comes after UpdateData, which sets this list from m_conveyancer and could otherwise undo the
    // choice.
    m_conveyancerList.SetCurSel(0);
    return TRUE;
}

// Checks both dates, collects the selection and saves the report. A bad date or a wrong order
// keeps the dialog open; finding nothing to print gives a message and still closes it.
void CQuoteReports::OnOK() {
    // Each date box checked as typed; a bad one gets back its last text and the focus.
    struct Box {
        CFPSDateTimeCtrl& box;
        CString& last;
        const char* message;
    };
    for (const Box& b : {Box{m_startBox, m_startDate, "Invalid Start date"},
                         Box{m_endBox, m_endDate, "Invalid End date"}}) {
        CString typed;
        b.box.GetWindowText(typed);
        int ok = 0;
        // Turns the typed text into a date text; a failed parse and an empty result are treated
        // alike.
        const CString date = b.box.ParseTypedDate(typed, &ok);
        if (!ok || date.IsEmpty()) {
            ShowMessageBox(b.message, MB_OK);
            b.box.SetWindowText(b.last);
            b.box.SetFocus();
            return;
        }
        b.box.SetWindowText(date);
    }
    // Runs after the loop, so the members still hold the last accepted dates while the boxes are
    // being checked, and then take the tidied ones.
    if (!UpdateData(TRUE)) return;
    // Only an earlier end date is refused; the same day in both boxes passes and gives a one-day
    // report.
    if (m_endBox.GetDateBoxValue() < m_startBox.GetDateBoxValue()) {
        ShowMessageBox("End Date must be after Start Date", MB_OK);
        m_endBox.SetFocus();
        return;
    }
    QuoteReportSelection selection;
    selection.start = m_startDate;
    selection.end = m_endDate;
    selection.status = m_status;
    selection.conveyancer = m_conveyancer;
    CPrintGridReport report;
    if (FillQuoteReport(m_doc, report, selection) > 0) {
        CString path;
        path.Format("%s\\Quote_%s.pdf", static_cast<const char*>(m_doc.GetScratchFolder()),
                    static_cast<const char*>(Stamp()));
        report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
        // This report is saved to the documents, unlike the quote list, which is printed to a PDF
        // and shown.
        report.SaveToDocuments();
    } else {
        ShowMessageBox(kNothingToPrintMessage, MB_OK);
    }
    EndDialog(IDOK);
}

// ---- the command --------------------------------------------------------------------------------

namespace quotes {

// Passes a function that builds the dialog instead of a finished dialog, so RunListPattern decides
// when it is created.
void RunViewQuotesCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<CQuotesView>>(ctx.Session()); });
}

}  // namespace quotes
