// The Search List dialog: see search_list_box.h.
#include "services/ui/search_list_box.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"
#include "services/search_list.h"
#include "services/search_print.h"
#include "services/search_requests.h"
#include "services/ui/resources.h"
#include "services/ui/search_print_options.h"
#include "services/ui/search_request_box.h"
#include "services/ui/search_view_box.h"

using namespace services;

// Shows the title search requests in a grid, where the user can filter, add, edit, view, delete,
// print and export them. FillList reads the filter controls, selects the matching record numbers
// and makes a row for each, keeping the number as item data on the row's first cell. Editing,
// viewing and deleting find their request by that number, not by the cell texts. Writes go through
// the retry helpers, which ask the user whether to try again while another user holds a lock, and
// a stored change is followed by a refill.
IMPLEMENT_SERIAL(CSearchListBoxRecord, CXTPReportRecord, 1)

void CSearchListBoxRecord::CreateItems() {
    for (int i = 0; i < 5; ++i) AddItem(new CXTPReportRecordItemText(""));
}

namespace {

// A COLORREF holds blue, green and red from the high byte down, so this is pure red.
constexpr COLORREF kCancelledBackground = 0x0000FF;
constexpr int kPropsRefnumIndex = 11;

// Does nothing for a button without a window, so it has an effect only once CDialog::OnInitDialog
// has attached the members.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// Runs the write until it is not refused by another user's lock or the user gives up; true
// when the write went through. `write` answers whether the lock was refused.
template <class Write>
bool RetryWhileInUse(Write write) {
    // Only a refused lock repeats the loop. A write that fails for another reason also ends it
    // with true, which is why Stored keeps the write's own result.
    for (;;) {
        if (!write()) return true;
        if (AfxMessageBox(kSearchInUseMessage, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
    }
}

// A request's write through the retry; true when it was stored.
template <class Write>
bool Stored(Write write) {
    // The lambda saves the result of each attempt. If the user gives up, the last one is Locked,
    // so the answer is false, as it is for Failed.
    SearchWrite written = SearchWrite::Failed;
    RetryWhileInUse([&] { return (written = write()) == SearchWrite::Locked; });
    return written == SearchWrite::Written;
}

// The record, its firm and its number label into the form or the view.
template <class Box>
bool LoadSearch(CSettlementDoc& doc, long record, Box& box) {
    // The request must be read first, because its code selects the firm and its mode selects the
    // label. When reading fails, the firm and label are left as they were.
    if (!ReadSearch(doc, record, box.m_request)) return false;
    LookupSearchCompany(doc, box.m_request.code, box.m_company);
    box.m_numberLabel = SearchNumberLabel(box.m_request.mode);
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSearchListBox, CDialog)
    ON_BN_CLICKED(kIdcSearchFind, OnFind)
    ON_BN_CLICKED(kIdcSearchDelete, OnDelete)
    ON_BN_CLICKED(kIdcSearchPrint, OnPrint)
    ON_BN_CLICKED(kIdcSearchSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kIdcSearchAdd, OnAdd)
    ON_BN_CLICKED(kIdcSearchEdit, OnEdit)
    ON_BN_CLICKED(kIdcSearchView, OnView)
    ON_NOTIFY(NM_DBLCLK, kIdcSearchGrid, OnRowDblClick)
END_MESSAGE_MAP()

CSearchListBox::CSearchListBox(CSettlementDoc& doc, CWnd* pParent) : CDialog(IDD, pParent), m_doc(doc) {
    // The templates must be registered before DoModal looks for this dialog's.
    RegisterResources();
}

void CSearchListBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcSearchGrid, m_grid);
    DDX_Control(pDX, kIdcSearchFind, m_btnFind);
    DDX_Control(pDX, kIdcSearchSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kIdcSearchView, m_btnView);
    DDX_Control(pDX, kIdcSearchAdd, m_btnAdd);
    DDX_Control(pDX, kIdcSearchEdit, m_btnEdit);
    DDX_Control(pDX, kIdcSearchPrint, m_btnPrint);
    DDX_Control(pDX, kIdcSearchDelete, m_btnDelete);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CSearchListBox::OnInitDialog() {
    // Must come first: it runs DoDataExchange, which attaches the grid and buttons used below.
    CDialog::OnInitDialog();
    SetImage(m_btnCancel, 13);
    SetImage(m_btnFind, 20);
    SetImage(m_btnPrint, 29);
    SetImage(m_btnAdd, 3);
    SetImage(m_btnSaveCsv, 16);
    SetImage(m_btnEdit, 18);
    SetImage(m_btnView, 15);
    SetImage(m_btnDelete, 37);
    // A column shows the record item with the same index, so this order must match the values
    // array in FillList.
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Code", 50}, {"Property Addr", 260}, {"Owners Name", 260}, {"Mode", 40}, {"Number", 60}};
    for (int i = 0; i < 5; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_grid.GetPaintManager()->m_clrAlternativeBackground = 0xEAFFFF;
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    // Lets OnDelete work on several rows at once; editing and viewing use the focused row.
    m_grid.SetMultipleSelection(TRUE);

    auto* states = static_cast<CComboBox*>(GetDlgItem(kIdcSearchStates));
    // FillList casts the selected position to SearchStates, so these texts must stay in that
    // enumeration's order. The column list below depends on SearchColumn in the same way.
    for (const char* s : {"All Searches", "Unordered Searches", "Ordered Searches", "Received Searches"})
        states->AddString(s);
    states->SetCurSel(int(SearchStates::Unordered));
    auto* column = static_cast<CComboBox*>(GetDlgItem(kIdcSearchColumn));
    for (const char* s : {"All", "Company Code", "Address", "Owner Name", "Mode", "Number"}) column->AddString(s);
    column->SetCurSel(int(SearchColumn::All));

    GrowListDialog(*this, &m_grid,
                   {&m_btnSaveCsv, &m_btnView, &m_btnAdd, &m_btnEdit, &m_btnPrint, &m_btnDelete, &m_btnCancel});
    // Comes last because it reads the selections made above and fills the columns added above.
    FillList();
    return TRUE;
}

void CSearchListBox::FillList() {
    m_grid.ResetContent();
    CSettlementDoc* doc = &m_doc;
    const int column = static_cast<CComboBox*>(GetDlgItem(kIdcSearchColumn))->GetCurSel();
    const int states = static_cast<CComboBox*>(GetDlgItem(kIdcSearchStates))->GetCurSel();
    CString text;
    GetDlgItemText(kIdcSearchText, text);
    text.MakeUpper();
    // GetCurSel gives -1 when nothing is selected, and the first entry is used then.
    const CString filter = SearchListFilter(SearchColumn(column < 0 ? 0 : column), text,
                                            SearchStates(states < 0 ? 0 : states),
                                            IsDlgButtonChecked(kIdcSearchShowDeleted) == BST_CHECKED);
    std::vector<long> records;
    TableHandle search;
    // The table is opened only after a successful selection; if either step fails, the grid stays
    // empty.
    if (SelectSearches(*doc, filter, records) && OpenTable(*doc, search.Slot(), kSearchTable, 0) == 1) {
        DATA4* t = search.get();
        for (long number : records) {
            // A record that cannot be reached is left out, and the rest are still listed.
            if (d4go(t, number) != r4success) continue;
            CString numberText = FieldText(t, "NUMBER");
            numberText.Trim();
            // A number field holding only a slash and spaces is shown as blank.
            if (numberText == "/") numberText.Empty();
            const CString values[5] = {FieldTextTrimmed(t, "CODE"), FieldTextTrimmed(t, "ADDRESS"),
                                       FieldTextTrimmed(t, "OWNER"), FieldText(t, "MODE"), numberText};
            CXTPReportRecord* record = m_grid.AddRecord(new CSearchListBoxRecord);
            // A deleted record is only marked in the table and can still be read, so it can be
            // listed in red when the filter admits it.
            const bool cancelled = d4deleted(t) != 0;
            for (const CString& v : values) {
                auto* item = new CXTPReportRecordItemText(v);
                if (cancelled) item->SetBackgroundColor(kCancelledBackground);
                record->AddItem(item);
            }
            // Set after the loop, because item 0 does not exist before it. FocusedRecord, OnDelete
            // and ShownRecords read the number back from here.
            record->GetItem(0)->SetItemData(DWORD_PTR(number));
        }
    }
    // Clears an error left by the reads above, since CodeBase calls can refuse to work while an
    // error code is set.
    error4set(doc->m_engine, 0);
    m_grid.Populate();
    m_grid.RedrawControl();
}

std::vector<long> CSearchListBox::ShownRecords() const {
    std::vector<long> out;
    // Goes through the rows, not the records, so the numbers come in the order shown on screen.
    CXTPReportRows* rows = m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i)
        if (CXTPReportRecord* r = rows->GetAt(i)->GetRecord()) out.push_back(long(r->GetItem(0)->GetItemData()));
    return out;
}

void CSearchListBox::OnFind() { FillList(); }

void CSearchListBox::OnDelete() {
    CSettlementDoc* doc = &m_doc;
    CXTPReportRow* focused = m_grid.GetFocusedRow();
    if (!focused || !focused->GetRecord()) return;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    // Answering No still refills the list below; only a missing focused row leaves it untouched.
    if (selected->GetCount() > 0 && AfxMessageBox(kDeleteSearchesQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        std::vector<long> records;
        for (int i = 0; i < selected->GetCount(); ++i)
            if (CXTPReportRecord* r = selected->GetAt(i)->GetRecord())
                records.push_back(long(r->GetItem(0)->GetItemData()));
        // A retry passes the whole list of numbers again, not just those still to be deleted.
        RetryWhileInUse([&] { return DeleteSearches(*doc, records) == SearchDelete::Locked; });
    }
    FillList();
}

void CSearchListBox::OnPrint() {
    CSettlementDoc* doc = &m_doc;
    {
        // Only tests that the table and its index can be opened; the handle is gone before the
        // options dialog appears.
        TableHandle files;
        if (!OpenIndexedTable(*doc, files, kPropsTable, kPropsRefnumIndex)) return;
    }
    CSearchPrintOptions options(this);
    if (options.DoModal() != IDOK) return;
    OfficeSettingsRecord settings;
    settings.Read(*doc);
    // The header and the PDF's path share this one moment, so they cannot disagree.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CPrintGridReport report;
    report.Title = "";
    report.HeaderText = SearchPrintHeader(options.m_options, now, doc->GetFirmName(), settings.Text("RateLTOA"),
                                          settings.Text("RateLTOB"));
    report.ColumnCount = 3;
    for (int width : {100, 400, 200}) {
        report.ColumnNames.Add("");
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();
    std::vector<SearchPrintRow> rows;
    BuildSearchPrint(*doc, options.m_options, rows);
    for (const SearchPrintRow& row : rows) {
        report.AddRow();
        // The report counts columns from 1 and the row from 0, so row[2] goes into column 3.
        for (int c = 0; c < 3; ++c) report.SetCell(c + 1, row[size_t(c)]);
    }
    report.FileTo({SearchPrintPdfPath(*doc, now), CString(), false, InstalledViewer(*doc)});
    report.DoModal();
}

void CSearchListBox::OnSaveCsv() { SaveGridCsv(this, m_grid); }

long CSearchListBox::FocusedRecord() const {
    // Gives 0 when no record is focused. Table records are numbered from 1, so callers can treat 0
    // as none.
    CXTPReportRow* focused = m_grid.GetFocusedRow();
    CXTPReportRecord* record = focused ? focused->GetRecord() : nullptr;
    return record ? long(record->GetItem(0)->GetItemData()) : 0;
}

void CSearchListBox::OnAdd() {
    CSearchInformation form(m_doc, this);
    form.m_request = NewSearchRequest(m_doc, form.m_file);
    form.m_newRequest = true;
    if (form.DoModal() != IDOK) return;
    // The result is not checked, so the list is refilled even when the new request was not stored.
    Stored([&] { return AppendSearch(m_doc, form.m_request); });
    FillList();
}

void CSearchListBox::OnEdit() {
    const long record = FocusedRecord();
    CSearchInformation form(m_doc, this);
    // The form is filled from the table, not from the grid's texts, so it starts with the values
    // stored now.
    if (record <= 0 || !LoadSearch(m_doc, record, form)) return;
    form.m_newRequest = false;
    if (form.DoModal() == IDOK && Stored([&] { return WriteSearchEdit(m_doc, record, form.m_request); })) FillList();
}

void CSearchListBox::OnView() {
    const long record = FocusedRecord();
    CSearchView view(m_doc, this);
    if (record <= 0 || !LoadSearch(m_doc, record, view)) return;
    view.DoModal();
    // The view's own flag decides whether to write, not the button that closed it.
    if (view.m_changed && Stored([&] { return WriteSearchView(m_doc, record, view.m_request); })) FillList();
}

void CSearchListBox::OnRowDblClick(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEdit();
}
