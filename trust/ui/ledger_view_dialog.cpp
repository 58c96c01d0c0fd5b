// The ledger view and the converted transactions list: see ledger_view_dialog.h.
#include "trust/ui/ledger_view_dialog.h"

#include "controls/button_images.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/current_file.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/ox_edit.h"
#include "trust/report_services.h"
#include "trust/trust_tables.h"
#include "trust/ui/ledger_resources.h"

using namespace trust::ui::view;

namespace {

// Runs two list dialogs, the ledger view and the Quillon list, whose grids are both set up by
// AddTextColumns. The ledger view opens empty and starts a short timer; its first tick calls Fill,
// which reads the reference, tab and dates from the controls, has trust::FillLedgerView collect
// the rows and shows the answer. A new reference, a tab change, the filter and the page buttons
// all end in Fill again, after adjusting the controls or the page members it reads. A successful
// Fill also makes the viewed ledger the document's current file. The Quillon list searches on
// "Find" and prints from the records in its grid.
void AddTextColumns(CXTPReportControl& grid, const std::initializer_list<std::pair<const char*, int>>& columns,
                    std::initializer_list<int> rightAligned, std::initializer_list<int> wrapped = {}) {
    // The index is both the column's place and the record item it shows, so items must be added to
    // a record in column order.
    int index = 0;
    for (const auto& [caption, width] : columns) {
        // The final FALSE turns automatic sizing off, so the column keeps the given width. The
        // grid owns the column once it is added.
        auto* column = new CXTPReportColumn(index, caption, width, FALSE);
        for (int right : rightAligned)
            if (right == index) column->SetAlignment(xtpColumnTextRight);
        // This runs after the right alignment and replaces it, so a column named in both lists
        // ends up left-aligned and wrapped.
        for (int wrap : wrapped)
            if (wrap == index) column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
        grid.AddColumn(column);
        ++index;
    }
    // TRUE sets the vertical lines and FALSE the horizontal ones.
    grid.SetGridStyle(TRUE, xtpReportGridSolid);
    grid.SetGridStyle(FALSE, xtpReportGridSolid);
    grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
}

}  // namespace

// ---- CViewCurrentLedgerRecord -----------------------------------------------------------

CViewCurrentLedgerRecord::CViewCurrentLedgerRecord() {
    for (int i = 0; i < trust::kLedgerViewColumns; ++i) AddItem(new CXTPReportRecordItemText(""));
}

// Taking the texts as a reference to an array of fixed size makes the compiler refuse a row with
// another number of cells.
CViewCurrentLedgerRecord::CViewCurrentLedgerRecord(const CString (&texts)[trust::kLedgerViewColumns], COLORREF colour) {
    for (int i = 0; i < trust::kLedgerViewColumns; ++i) {
        auto* item = new CXTPReportRecordItemText(texts[i]);
        // White means no special colour. Setting it on the item would paint over the grid's
        // alternating row shade, so such cells are left alone.
        if (colour != RGB(255, 255, 255)) item->SetBackgroundColor(colour);
        AddItem(item);
    }
}

// ---- CViewCurrentLedger -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CViewCurrentLedger, CDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_NOTIFY(TCN_SELCHANGE, kTabs, OnTabChanged)
    ON_BN_CLICKED(kFilter, OnFilter)
    ON_BN_CLICKED(kClear, OnClear)
    ON_BN_CLICKED(kFirstPage, OnFirstPage)
    ON_BN_CLICKED(kPreviousPage, OnPreviousPage)
    ON_BN_CLICKED(kNextPage, OnNextPage)
    ON_BN_CLICKED(kLastPage, OnLastPage)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_NOTIFY(OXMEN_VALIDATE, kReference, OnValidateReference)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CViewCurrentLedger::CViewCurrentLedger(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {
    // The brushes are members because OnCtlColor hands their handles to Windows, which uses them
    // after the handler has returned. Their colours must match the background colours set there.
    m_cyan.CreateSolidBrush(RGB(192, 255, 255));
    m_pink.CreateSolidBrush(RGB(255, 192, 192));
}

void CViewCurrentLedger::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The base OnInitDialog runs this exchange, which attaches the members to their windows;
    // before that the grid, tabs and boxes cannot be used. The date boxes are attached separately
    // in OnInitDialog.
    DDX_Control(pDX, kReference, m_referenceBox);
    DDX_Control(pDX, kClosingBalance, m_closingBox);
    DDX_Control(pDX, kUnclearedFunds, m_unclearedBox);
    DDX_Control(pDX, kTabs, m_tabs);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kPrint, m_btnPrint);
    DDX_Control(pDX, kSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CViewCurrentLedger::OnInitDialog() {
    // Set ahead of the base call, so the mode is already in place when the box is attached to its
    // window.
    m_referenceBox.ledgerMode = true;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, nullptr);
    // Columns 6 to 8 are the amounts and align right; 2 and 5, name and details, can run long and
    // wrap.
    AddTextColumns(m_grid,
                   {{"#", 40}, {"Trans #", 65}, {"Name", 215}, {"Date", 65}, {"Convey", 55}, {"Details/Type", 127},
                    {"Debit $", 60}, {"Credit $", 60}, {"Balance $", 75}},
                   {6, 7, 8}, {2, 5});
    m_closingBox.SetFractionalDigitCount(2);
    m_unclearedBox.SetFractionalDigitCount(2);
    // The member and the box start out equal, so leaving the box untouched does not count as a
    // change in ReferenceChanged.
    m_reference = m_doc.GetCurrentRefNumKey();
    m_referenceBox.SetWindowText(m_reference);
    for (CFPSDateTimeCtrl* box : {&m_fromBox, &m_toBox}) {
        box->SetDropButton(TRUE);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
    }
    m_fromBox.AttachToDlgItem(this, kFromDate);
    m_toBox.AttachToDlgItem(this, kToDate);
    SetDlgItemText(kClosingBalance, "0.00");
    SetDlgItemText(kIbaAmount, "0.00");
    SetDlgItemText(kUnclearedFunds, "0.00");
    m_tabs.InsertItem(0, "Trust Acc");
    // Selecting a tab from code sends no TCN_SELCHANGE, so this does not start a Fill.
    m_tabs.SetCurSel(0);
    // The list must be read before the cut-offs are worked out on it, and both must be done before
    // the first Fill passes m_types on.
    trust::ReadClearanceList(m_doc, m_types);
    trust::ComputeCutOffs(m_types);
    AddIbaTabs();
    // The controls listed are those of the bottom row, under the grid.
    GrowListDialog(*this, &m_grid,
                   {&m_btnCancel, &m_btnPrint, &m_btnSaveCsv, GetDlgItem(kUnclearedPicture), GetDlgItem(kUnclearedLabel),
                    GetDlgItem(kUnpresentedPicture), GetDlgItem(kUnpresentedLabel), GetDlgItem(kFirstPage),
                    GetDlgItem(kPreviousPage), GetDlgItem(kNextPage), GetDlgItem(kLastPage), GetDlgItem(kPageLabel)});
    // Filling from a timer lets the dialog appear first, with the progress display following,
    // instead of holding up its opening while the entries are read.
    SetTimer(kTimerFill, 100, nullptr);
    CenterWindow();
    return TRUE;
}

void CViewCurrentLedger::AddIbaTabs() {
    // Starts behind the tabs already there: with "Trust Acc" at 0, the first added tab gets
    // position 1.
    int at = m_tabs.GetItemCount();
    for (const CString& tab : trust::LedgerViewTabs(m_doc, m_reference)) m_tabs.InsertItem(at++, tab);
}

void CViewCurrentLedger::OnTimer(UINT_PTR id) {
    if (id != kTimerFill) {
        CDialog::OnTimer(id);
        return;
    }
    // A Windows timer repeats until it is killed. It goes before Fill because Fill can show a
    // message box, whose message loop would deliver further ticks and start a second Fill inside
    // the first.
    KillTimer(kTimerFill);
    Fill();
}

void CViewCurrentLedger::Fill() {
    // OpenProgress can return null, hence the test. The owner is local, so the progress display
    // also ends on the early return.
    std::unique_ptr<ProgressSink> progress = OpenProgress("Ledger Details");
    if (progress) progress->SetText("Please wait while entries are retrieved.......");
    // The inputs are read afresh here, so a caller just changes the boxes and calls Fill.
    m_referenceBox.GetWindowText(m_reference);
    m_fromBox.GetWindowText(m_fromDate);
    m_toBox.GetWindowText(m_toDate);
    m_grid.ResetContent();
    CString tab;
    const int selected = m_tabs.GetCurSel();
    // Tab 0 is the trust account and leaves `tab` empty; another tab is identified by its caption,
    // of at most 63 characters in this buffer.
    if (selected > 0) {
        TCITEM item{};
        char text[64] = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        m_tabs.GetItem(selected, &item);
        tab = text;
    }
    const trust::LedgerViewFill fill = trust::FillLedgerView(m_doc, m_reference, tab, m_fromDate, m_toDate, m_pageEnd,
                                                             m_pageTotal, m_types, progress.get());
    // These are written before the test of `found`, so a failed lookup does not leave the previous
    // ledger's names and address on screen.
    SetDlgItemText(kConveyancer, fill.conveyancer);
    SetDlgItemText(kSecondAddress, fill.secondAddressLine);
    SetDlgItemText(kPropertyAddress, fill.propertyAddress);
    SetDlgItemText(kSeller, fill.vendor);
    SetDlgItemText(kBuyer, fill.purchaser);
    SetDlgItemText(kLastUpdated, fill.lastUpdated);
    SetDlgItemText(kIbaAmount, fill.ibaAmount);
    if (!fill.found) {
        // The progress display is closed first so that it does not stay up beside the message.
        // This path returns before MakeCurrentFile, so an unknown reference does not become the
        // current file.
        progress.reset();
        ShowMessageBox(trust::kUnableToFindLedgerMessage, MB_OK);
        m_closingBox.SetValue(0);
        m_unclearedBox.SetValue(0);
        m_grid.Populate();
        return;
    }
    // The page controls appear or vanish as a group; their enabled states matter just while they
    // are shown.
    for (int id : {kFirstPage, kPreviousPage, kNextPage, kLastPage, kPageLabel})
        GetDlgItem(id)->ShowWindow(fill.page.shown ? SW_SHOW : SW_HIDE);
    if (fill.page.shown) {
        GetDlgItem(kFirstPage)->EnableWindow(fill.page.first);
        GetDlgItem(kPreviousPage)->EnableWindow(fill.page.previous);
        GetDlgItem(kNextPage)->EnableWindow(fill.page.next);
        GetDlgItem(kLastPage)->EnableWindow(fill.page.last);
        SetDlgItemText(kPageLabel, fill.page.label);
    }
    // The dates come back from the fill, so the boxes show the range it reports, and OnPrint later
    // uses the same members.
    m_fromDate = fill.fromDate;
    m_toDate = fill.toDate;
    m_fromBox.SetWindowText(m_fromDate);
    m_toBox.SetWindowText(m_toDate);
    // The grid owns the records added to it, but they do not appear as rows until Populate.
    for (const trust::LedgerViewRow& row : fill.rows) m_grid.AddRecord(new CViewCurrentLedgerRecord(row.cells, row.colour));
    MakeCurrentFile();
    m_closingBox.SetValue(ParseAmount(fill.closingBalance));
    m_unclearedBox.SetValue(ParseAmount(fill.unclearedFunds));
    m_grid.Populate();
    // Rows exist after Populate, so this has to follow it. It scrolls to the last entry, and the
    // count test keeps an empty grid from asking for row -1.
    if (CXTPReportRows* rows = m_grid.GetRows(); rows && rows->GetCount() > 0)
        m_grid.EnsureVisible(rows->GetAt(rows->GetCount() - 1));
}

void CViewCurrentLedger::MakeCurrentFile() {
    // The document changes first, because the title and the view are then refreshed from it.
    m_doc.SetCurrentFile(m_reference);
    UpdateMainTitle(m_doc);
    RefreshActiveView(m_doc);
}

void CViewCurrentLedger::ReferenceChanged() {
    CString typed;
    m_referenceBox.GetWindowText(typed);
    // Picking a reference and then leaving the box can both lead here. The comparison stops a
    // second fill that would also wipe the dates and page position.
    if (typed == m_reference) return;
    // AddIbaTabs looks the tabs up by m_reference, so the new value must be stored before the tabs
    // are rebuilt.
    m_reference = typed;
    m_tabs.DeleteAllItems();
    m_tabs.InsertItem(0, "Trust Acc");
    m_tabs.SetCurSel(0);
    AddIbaTabs();
    m_fromBox.SetWindowText("");
    m_toBox.SetWindowText("");
    // The dates and page position belonged to the previous ledger; -1 marks the position as not
    // yet set for the new one.
    m_pageEnd = m_pageTotal = -1;
    Fill();
}

void CViewCurrentLedger::OnValidateReference(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* validate = reinterpret_cast<MENMHDR*>(notify);
    // Leaving the box for Cancel closes the dialog, so no lookup is started. The first test keeps
    // a null focus window from matching a button that has no window.
    if (validate->hwndNewFocus && validate->hwndNewFocus == m_btnCancel.GetSafeHwnd()) return;
    ReferenceChanged();
}

LRESULT CViewCurrentLedger::OnReferencePicked(WPARAM, LPARAM) {
    ReferenceChanged();
    return 0;
}

void CViewCurrentLedger::OnTabChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // TCN_SELCHANGE comes after the selection has moved, so Fill already sees the new tab.
    Fill();
}

void CViewCurrentLedger::OnFilter() { Fill(); }

void CViewCurrentLedger::OnClear() {
    m_fromBox.SetWindowText("");
    m_toBox.SetWindowText("");
    Fill();
}

void CViewCurrentLedger::OnFirstPage() {
    // The page helpers work on the page members and report whether to read again; on false the
    // grid stays as it is. The other three page handlers follow the same pattern.
    if (trust::FirstLedgerPage(m_pageEnd, m_pageTotal)) Fill();
}
void CViewCurrentLedger::OnPreviousPage() {
    if (trust::PreviousLedgerPage(m_pageEnd, m_pageTotal)) Fill();
}
void CViewCurrentLedger::OnNextPage() {
    if (trust::NextLedgerPage(m_pageEnd, m_pageTotal)) Fill();
}
void CViewCurrentLedger::OnLastPage() {
    if (trust::LastLedgerPage(m_pageEnd, m_pageTotal)) Fill();
}

void CViewCurrentLedger::OnPrint() {
    TableHandle ledgers, transact;
    // If the first table does not open, the second is not tried, and either failure ends the print
    // without a report.
    if (!OpenIndexedTable(m_doc, ledgers, trust::kLedgersTable, {trust::kLedgersRefIndex}) ||
        !OpenIndexedTable(m_doc, transact, trust::kTransactTable, {trust::kTransactRefIndex, trust::kTransactNumIndex}))
        return;
    trust::LedgerCardRequest card;
    // The card is for the document's current file, which a successful Fill has set to the ledger
    // on view.
    card.referenceKey = m_doc.GetCurrentRefNumKey();
    card.mode = trust::kLedgerCardCurrent;
    card.flag = 1;
    // The card holds plain pointers, so both table handles must live until PrintLedgerDetail
    // returns, as these locals do.
    card.ledgers = ledgers.get();
    card.transact = transact.get();
    // These are the dates of the last Fill; dates typed since then do not count until "Filter" is
    // pressed.
    card.fromDate = m_fromDate;
    card.toDate = m_toDate;
    trust::PrintLedgerDetail(m_doc, card);
}

void CViewCurrentLedger::OnSaveCsv() { SaveGridCsv(this, m_grid); }

HBRUSH CViewCurrentLedger::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (pWnd && pWnd->GetDlgCtrlID() == kUnclearedPicture) {
        pDC->SetBkColor(RGB(192, 255, 255));
        // The brush stays owned by the member, so its handle can be returned on each repaint
        // without creating or freeing anything.
        return HBRUSH(m_cyan.GetSafeHandle());
    }
    if (pWnd && pWnd->GetDlgCtrlID() == kUnpresentedPicture) {
        pDC->SetBkColor(RGB(255, 192, 192));
        return HBRUSH(m_pink.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- CQuillonTrustList ------------------------------------------------------------------

CQuillonTrustListRecord::CQuillonTrustListRecord(const trust::QuillonRow& row) {
    // This order must match the columns in OnInitDialog and in OnPrint, which both go by position.
    for (const CString* text : {&row.number, &row.date, &row.name, &row.details, &row.amount, &row.balance})
        AddItem(new CXTPReportRecordItemText(*text));
}

// The ids are spelled out in full because this file imports the `view` namespace, where kPrint and
// kSaveCsv are other numbers.
BEGIN_MESSAGE_MAP(CQuillonTrustList, CDialog)
    ON_BN_CLICKED(trust::ui::quillon::kFind, OnFind)
    ON_BN_CLICKED(trust::ui::quillon::kPrint, OnPrint)
    ON_BN_CLICKED(trust::ui::quillon::kSaveCsv, OnSaveCsv)
END_MESSAGE_MAP()

CQuillonTrustList::CQuillonTrustList(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

void CQuillonTrustList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, trust::ui::quillon::kSearchOn, m_searchOn);
    DDX_Control(pDX, trust::ui::quillon::kGrid, m_grid);
}

BOOL CQuillonTrustList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_searchOn.AddString("Reference Number");
    // A drop-down list starts with nothing selected, so the entry has to be chosen explicitly.
    m_searchOn.SetCurSel(0);
    AddTextColumns(m_grid, {{"Number", 60}, {"Date", 80}, {"Name", 240}, {"Details", 125}, {"Amount", 70}, {"Balance", 75}},
                   {4, 5});
    CenterWindow();
    return TRUE;
}

void CQuillonTrustList::OnFind() {
    m_grid.ResetContent();
    CString text;
    GetDlgItemText(trust::ui::quillon::kSearchText, text);
    std::vector<trust::QuillonRow> rows;
    {
        // The inner block ends the progress display as soon as the search is over, before the grid
        // is filled. The search gets a null pointer if none was opened.
        std::unique_ptr<ProgressSink> progress = OpenProgress("Searching Quillon Information...");
        if (progress) {
            progress->SetText("Please wait while Quillon files retrieved.......");
            progress->SetRange(0, 10);
        }
        rows = trust::SearchQuillon(m_doc, text, progress.get());
    }
    for (const trust::QuillonRow& row : rows) m_grid.AddRecord(new CQuillonTrustListRecord(row));
    m_grid.Populate();
}

void CQuillonTrustList::OnPrint() {
    CString text;
    GetDlgItemText(trust::ui::quillon::kSearchText, text);
    CPrintGridReport report;
    report.Title.Format("Quillon Transaction Report for %s", text.GetString());
    report.ColumnCount = 6;
    // The report has its own widths, apart from the grid's: "Details" is 200 here and 125 on
    // screen. The order must still follow the record items.
    const std::pair<const char*, WORD> columns[] = {{"Number", 60},  {"Date", 80},   {"Name", 250},
                                                    {"Details", 200}, {"Amount", 80}, {"Balance", 85}};
    for (const auto& [caption, width] : columns) {
        report.ColumnWidths.Add(width);
        report.ColumnNames.Add(caption);
    }
    // Called once both arrays are complete, since the columns are made from them.
    report.AddColumns();
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int r = 0; records && r < records->GetCount(); ++r) {
        CXTPReportRecord* record = records->GetAt(r);
        report.AddRow();
        for (int c = 0; c < 6; ++c) {
            auto* item = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(c));
            // Report cells count from 1 and record items from 0. Items 4 and 5, the amounts, get
            // the flag 1, and an item that is not text prints as an empty cell.
            report.SetCell(c + 1, item ? item->GetValue() : CString(), c >= 4 ? 1 : 0);
        }
    }
    CString path;
    path.Format("%s\\QuillonTransactionReport.pdf", m_doc.GetScratchFolder().GetString());
    // The destination is set before printing and the file is shown afterwards. The file name is
    // fixed, so a later print uses the same path.
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}
