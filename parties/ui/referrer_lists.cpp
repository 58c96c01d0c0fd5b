// The referrer and sales-rep lists: see referrer_lists.h.
#include "parties/ui/referrer_lists.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/ui/referrer_edit.h"
#include "parties/referrer_records.h"
#include "parties/ui/resources.h"
#include "parties/third_party_record.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"

namespace {

// The index row OpenTables gives for the company table, so that RowValues can seek a company by
// the COMPCODE of a rep.
constexpr int kCompanyCodeRow = 1;
// Pairs of a caption and a pattern, each part ended by a bar; the doubled bar at the end closes
// the list, as CFileDialog requires.
constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";

// A button whose control has no window yet is passed over, so this has an effect only after
// DDX_Control has attached it.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// CodeBase keeps a negative errorCode in its engine, and later calls fail at once while it stands.
// Each path that gives up on a table therefore resets it, or the next list or editor to use the
// engine would fail too.
void ClearError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// Opens the table with its index into `slot`; null and false when either does not open.
bool OpenInto(CSettlementDoc& doc, DATA4*& slot, int table, int row) {
    // The slot is null on every failing way out, so CloseTables can tell an open table from one
    // that never opened.
    slot = nullptr;
    if (OpenTable(doc, &slot, table, 0) != 1) {
        slot = nullptr;
        ClearError(doc);
        return false;
    }
    INDEX4* index = nullptr;
    if (OpenIndex(doc, slot, &index, row) != 1) {
        // A table without its index is of no use to the lists, so it is closed again here; the
        // caller has nothing to release after false.
        d4close(slot);
        slot = nullptr;
        ClearError(doc);
        return false;
    }
    return true;
}

CString Upper(CString text) {
    text.MakeUpper();
    return text;
}

// Quotes are doubled after CsvTextValue has run and before the outer pair is added, otherwise the
// outer pair would be doubled as well. If CsvTextValue leaves the text 5" pipe as it is, the
// result is "5"" pipe".
CString CsvValue(CString value) {
    value = CsvTextValue(value);
    value.Replace("\"", "\"\"");
    return "\"" + value + "\"";
}

// False when the user cancels, and `path` is then left as it was. The dialog itself asks before an
// existing file is chosen.
bool AskCsvPath(CWnd* owner, CString& path) {
    CFileDialog dialog(FALSE, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, owner);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

}  // namespace

IMPLEMENT_SERIAL(COtherReferedByViewRecord, CXTPReportRecord, 1)
IMPLEMENT_SERIAL(COtherRepsViewRecord, CXTPReportRecord, 1)

void COtherReferedByViewRecord::CreateItems() {
    for (int i = 0; i < 5; ++i) AddItem(new CXTPReportRecordItemText(""));
}

void COtherRepsViewRecord::CreateItems() {
    // One item more than a referrer has: the sixth holds LEDGERNUM, which RowValues supplies even
    // when the fee-ledger column is not shown.
    for (int i = 0; i < 6; ++i) AddItem(new CXTPReportRecordItemText(""));
}

// ---- CReferrerRepList --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReferrerRepList, CDialog)
    ON_BN_CLICKED(parties::kIdcListFind, OnFind)
    ON_BN_CLICKED(parties::kIdcListReset, OnReset)
    ON_BN_CLICKED(parties::kIdcLookupDelete, OnDeleteRecall)
    ON_BN_CLICKED(parties::kIdcListPrint, OnPrint)
    ON_BN_CLICKED(parties::kIdcLookupAdd, OnAddCommand)
    ON_BN_CLICKED(parties::kIdcListDisplay, OnDisplayCommand)
    ON_BN_CLICKED(parties::kIdcListSaveCsv, OnSaveCsvCommand)
    ON_NOTIFY(NM_DBLCLK, parties::kIdcReferrerGrid, OnGridDoubleClick)
    ON_NOTIFY(NM_DBLCLK, parties::kIdcRepGrid, OnGridDoubleClick)
    ON_NOTIFY(XTP_NM_REPORT_SORTORDERCHANGED, parties::kIdcReferrerGrid, OnSortChanged)
    ON_NOTIFY(XTP_NM_REPORT_SORTORDERCHANGED, parties::kIdcRepGrid, OnSortChanged)
END_MESSAGE_MAP()

CReferrerRepList::CReferrerRepList(const Kind& kind, CWnd* pParent)
    : CDialog((parties::RegisterResources(), kind.dialog), pParent), searchMode(kind.startMode), m_kind(kind) {}

// Gives an empty string for a null record, a missing item or an item that is not a text item, so
// callers can read a cell without testing first.
CString CReferrerRepList::Text(CXTPReportRecord* record, int column) {
    auto* item = record ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(column)) : nullptr;
    return item ? item->GetValue() : CString();
}

// The grid is the one control whose id comes from the kind, since each of the two dialogs has its
// own; the buttons share their ids across both.
void CReferrerRepList::DoDataExchange(CDataExchange* pDX) {
    using namespace parties;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_kind.grid, m_grid);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, kIdcLookupDelete, m_btnDelete);
    DDX_Control(pDX, kIdcListFind, m_btnFind);
    DDX_Control(pDX, kIdcListReset, m_btnReset);
    DDX_Control(pDX, kIdcListSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kIdcLookupAdd, m_btnAdd);
    DDX_Control(pDX, kIdcListPrint, m_btnPrint);
    DDX_Control(pDX, kIdcListDisplay, m_btnDisplay);
}

BOOL CReferrerRepList::OnInitDialog() {
    using namespace parties;
    // The base call runs DoDataExchange, which attaches the grid and the buttons; nothing below
    // may touch them before it.
    CDialog::OnInitDialog();
    // Column i shows item i of a record, so GridColumns must keep the order of RowValues. The
    // shared code also counts on column 4 being Active.
    const std::vector<Column> columns = GridColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        m_grid.AddColumn(new CXTPReportColumn(int(i), columns[i].caption, columns[i].width));
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    m_grid.SetMultipleSelection(TRUE);
    // Must come before FillList, which reads this box to decide whether inactive entries are left
    // out.
    CheckDlgButton(kIdcListActiveOnly, BST_CHECKED);

    // A list that grows stands at the top left of the screen.
    if (GrowListDialog(*this, &m_grid,
                       {&m_btnClose, &m_btnReset, &m_btnSaveCsv, &m_btnDelete, &m_btnAdd, &m_btnPrint, &m_btnDisplay}) > 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    FillList();
    SetImage(m_btnClose, kImageCancel);
    SetImage(m_btnDelete, kImageDelete);
    SetImage(m_btnFind, kImageFind);
    SetImage(m_btnReset, kImageReset);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    SetImage(m_btnAdd, kImageAdd);
    SetImage(m_btnPrint, kImagePrint);
    SetImage(m_btnDisplay, kImageDisplay);
    // Bit 0x2 of the user's MISC_FLAG withholds the delete and recall button: a value of 3
    // disables it, a value of 4 does not. The other buttons are not affected.
    if (CSettlementDoc* doc = GetSettlementDoc(); doc && (doc->UserRights.MISC_FLAG & 0x2))
        m_btnDelete.EnableWindow(FALSE);
    return TRUE;
}

// Expects values already in upper case and in column order. An empty search passes every row. The
// code column must begin with the search text, the other columns may hold it anywhere: AB finds
// the code AB12 but not XAB1, yet it finds the name CRAB. A mode outside 0 to 3 matches nothing
// here; the referrer list handles its all-fields mode in its own override.
bool CReferrerRepList::Matches(const std::vector<CString>& upper) const {
    if (searchText.IsEmpty()) return true;
    if (searchMode < 0 || searchMode > 3) return false;
    const CString& value = upper[size_t(searchMode)];
    if (searchMode == m_kind.codeColumn) return value.Left(searchText.GetLength()) == searchText;
    return value.Find(searchText) >= 0;
}

// Rebuilds the grid from the table, which is open only while this runs. Each change made through
// the list ends here, so the rows come from the file and not from edited grid items. When a table
// does not open, the grid stays empty.
void CReferrerRepList::FillList() {
    m_grid.ResetContent();
    if (OpenTables()) {
        DATA4* t = Table();
        const bool activeOnly = IsDlgButtonChecked(parties::kIdcListActiveOnly) == BST_CHECKED;
        // On an empty table d4top returns a non-zero code and the loop is never entered; at the
        // end d4skip does the same and ends it.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            if (activeOnly && FieldTrue(t, "INACTIVE")) continue;
            const std::vector<CString> values = RowValues(t);
            std::vector<CString> upper;
            // The grid gets the values as stored, while the search works on upper-case copies,
            // which makes it ignore case.
            for (const CString& v : values) upper.push_back(Upper(v));
            if (!Matches(upper)) continue;
            CXTPReportRecord* record = m_grid.AddRecord(NewRecord());
            // Any items the new record came with are dropped first; otherwise the values would be
            // added behind them and no longer line up with the columns.
            record->RemoveAllItems();
            for (const CString& v : values) record->AddItem(new CXTPReportRecordItemText(v));
            // The table's record number travels with the row in its code item. FocusedRecord,
            // OnDeleteRecall and the rep list's OnDisplay rely on it to get back to the record.
            // CodeBase counts records from 1, so 0 can mean that there is none.
            record->GetItem(m_kind.codeColumn)->SetItemData(DWORD_PTR(d4recNo(t)));
        }
    }
    // Runs after a failed OpenTables too, because the rep list may have opened its first table
    // before the second one failed.
    CloseTables();
    m_grid.Populate();
    // Names and companies (column 2 in both lists) wrap within their cells instead of being cut
    // off.
    for (int column : {m_kind.nameColumn, 2})
        if (CXTPReportColumn* c = m_grid.GetColumns()->Find(column))
            c->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    if (m_grid.GetRows()->GetCount() > 0) m_grid.EnsureVisible(m_grid.GetRows()->GetAt(0));
    m_grid.RedrawControl();
}

void CReferrerRepList::OnFind() {
    GetDlgItemText(parties::kIdcListSearch, searchText);
    // Matches compares with upper-case values, so a search text left in lower case would find
    // nothing.
    searchText.MakeUpper();
    FillList();
}

void CReferrerRepList::OnReset() {
    searchText.Empty();
    searchMode = m_kind.nameColumn;
    FillList();
}

// Sorting by a column also makes it the one searched. Only columns 0 to 3 have a label and can be
// searched; sorting by Active or Fee Ledger falls back to the name. The rows are not filtered
// again until the next FillList.
void CReferrerRepList::OnSortChanged(NMHDR*, LRESULT* result) {
    const CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    const int column = order->GetCount() > 0 ? order->GetAt(0)->GetItemIndex() : -1;
    if (column >= 0 && column < 4) {
        searchMode = column;
        SetDlgItemText(parties::kIdcListSearchLabel, m_kind.labels[column]);
    } else {
        searchMode = m_kind.nameColumn;
    }
    if (result) *result = 0;
}

void CReferrerRepList::OnGridDoubleClick(NMHDR*, LRESULT* result) {
    OnDisplay();
    if (result) *result = 0;
}

// Null when no row has the focus, when the row has no record behind it (a group row), or when no
// record number is stored with it. Callers may therefore use the number without a further test.
CXTPReportRecord* CReferrerRepList::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    CXTPReportRecord* record = row ? row->GetRecord() : nullptr;
    if (!record || !record->GetItem(m_kind.codeColumn) || record->GetItem(m_kind.codeColumn)->GetItemData() == 0)
        return nullptr;
    return record;
}

// Switches entries between active and inactive by their INACTIVE field; no record is removed. The
// prompt for a single entry depends on the state its row shows, and several entries share one
// general question.
void CReferrerRepList::OnDeleteRecall() {
    CXTPReportRecord* focused = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!focused || !doc) return;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    CString question;
    if (selected->GetCount() > 1) {
        question = m_kind.severalPrompt;
    } else {
        question = Text(focused, 4) == "Yes" ? m_kind.activePrompt : m_kind.inactivePrompt;
        question += Text(focused, m_kind.nameColumn);
    }
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!OpenTables()) {
        CloseTables();
        return;
    }
    DATA4* t = Table();
    // The whole table is locked once for all the selected rows, so either every row can be tried
    // or none is changed.
    if (d4lockAll(t) != 0) {
        ClearError(*doc);
        CloseTables();
        AfxMessageBox(m_kind.lockRefused);
        // Whoever holds the table is changing it: the rows shown are no longer what it holds.
        FillList();
        return;
    }
    // These pointers belong to the grid and die when FillList resets it, so the refill has to wait
    // until the loop is done.
    std::vector<CXTPReportRecord*> records;
    if (selected->GetCount() == 0) records.push_back(focused);
    for (int i = 0; i < selected->GetCount(); ++i) records.push_back(selected->GetAt(i)->GetRecord());
    for (CXTPReportRecord* record : records) {
        const long number = long(record->GetItem(m_kind.codeColumn)->GetItemData());
        if (GoRecordChecked(t, number) != 0) {
            ClearError(*doc);
            // A record that cannot be reached is passed over and the rest are still changed; the
            // error is cleared first so that it does not stop them.
            continue;
        }
        // Each row is flipped by its own state: with one row showing Yes and one showing No
        // selected, the first becomes inactive and the second active.
        SetFieldTrue(t, "INACTIVE", Text(record, 4) == "Yes");
    }
    UnlockAfterWrite(t);
    CloseTables();
    FillList();
}

// Prints what the grid holds, so the search and the active-only box limit the report as well.
// Cells are taken by the same index as in the grid, which is why PrintColumns must keep the order
// of RowValues.
void CReferrerRepList::OnPrint() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    CPrintGridReport report;
    report.Title = m_kind.printTitle;
    const std::vector<Column> columns = PrintColumns();
    report.ColumnCount = int(columns.size());
    for (const Column& c : columns) {
        report.ColumnNames.Add(c.caption);
        report.ColumnWidths.Add(WORD(c.width));
    }
    report.AddColumns();
    CXTPReportRecords* records = m_grid.GetRecords();
    int rows = 0;
    for (int r = 0; r < records->GetCount(); ++r) {
        report.AddRow();
        // Report columns count from 1 and grid items from 0.
        for (int c = 0; c < report.ColumnCount; ++c) report.SetCell(c + 1, Text(records->GetAt(r), c));
        ++rows;
    }
    if (rows == 0) {
        AfxMessageBox("There is nothing to print !!!");
        return;
    }
    // The first added row stays blank to set off the second, which takes the closing count.
    report.AddRow();
    report.AddRow();
    CString end;
    end.Format("End Report %d entries", rows);
    report.SetCell(1, end);
    CString path;
    // The kind's name pattern must hold exactly two %s, for the folder and the time. With the time
    // down to the second, reports made in different seconds get different names. The casts are
    // needed because Format takes variable arguments.
    path.Format(m_kind.pdfName, static_cast<const char*>(doc->GetScratchFolder()),
                static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    report.FileTo({path, CString(), false, InstalledViewer(*doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

// ---- COtherReferedByView -----------------------------------------------------------------------

namespace {

// Code is column 0 and name column 1, the reverse of the rep list. The list starts in the
// all-fields mode, which only COtherReferedByView::Matches understands.
const CReferrerRepList::Kind& ReferrerKind() {
    static const CReferrerRepList::Kind kind = {
        parties::kDialogReferrerList,
        parties::kIdcReferrerGrid,
        parties::kReferrerTable,
        parties::kReferrerIndexRow,
        0,
        1,
        CReferrerRepList::kAllFields,
        {"Searc&h Code #", "Searc&h Name", "Searc&h Company", "Searc&h Convey"},
        "Are you sure you want to set the Referred By Inactive:\n",
        "Are you sure you want to recall the Referred:\n",
        "Are you sure you want to change the status of the selected Referred?\n",
        "Error Locking Referby File",
        "Referby List",
        "%s\\Refered_%s.pdf"};
    return kind;
}

// Here the name is column 0 and the code column 1, so the record number sits in item 1, where
// OnDisplay reads it. The search starts on the name.
const CReferrerRepList::Kind& RepKind() {
    static const CReferrerRepList::Kind kind = {parties::kDialogRepList,
                                                parties::kIdcRepGrid,
                                                parties::kRepTable,
                                                parties::kRepIndexRow,
                                                1,
                                                0,
                                                0,
                                                {"Searc&h Name", "Searc&h Code #", "Searc&h Company", "Searc&h Phone"},
                                                "Are you sure you want to set the Rep Inactive:\n",
                                                "Are you sure you want to set the Rep Active:\n",
                                                "Are you sure you want to change the status of the selected Reps?\n",
                                                "Error Locking Reps File",
                                                "Reps. List",
                                                "%s\\Replist_%s.pdf"};
    return kind;
}

}  // namespace

COtherReferedByView::COtherReferedByView(CWnd* pParent) : CReferrerRepList(ReferrerKind(), pParent) {}

std::vector<CReferrerRepList::Column> COtherReferedByView::GridColumns() const {
    return {{"Code", 40}, {"Name", 100}, {"Company", 100}, {"Convey", 90}, {"Active", 30}};
}

std::vector<CReferrerRepList::Column> COtherReferedByView::PrintColumns() const {
    return {{"Code", 40}, {"Name", 100}, {"Company", 100}, {"Convey", 90}, {"Active", 40}};
}

// The last value turns INACTIVE round: a set field shows as No under Active. OnDeleteRecall
// compares with the exact text Yes, so the wording must change in both places.
std::vector<CString> COtherReferedByView::RowValues(DATA4* t) {
    return {FieldTextTrimmed(t, "NAMECODE"), FieldTextTrimmed(t, "NAME"), FieldTextTrimmed(t, "COMPNAME"),
            FieldTextTrimmed(t, "CONVEY"), FieldTrue(t, "INACTIVE") ? "No" : "Yes"};
}

// Modes 0 to 3 search one column through the base class. Any other mode searches all four at once,
// still taking the code only from its beginning and the other three anywhere.
bool COtherReferedByView::Matches(const std::vector<CString>& upper) const {
    if (searchMode >= 0 && searchMode <= 3) return CReferrerRepList::Matches(upper);
    if (searchText.IsEmpty()) return true;
    return upper[1].Find(searchText) >= 0 || upper[0].Left(searchText.GetLength()) == searchText ||
           upper[2].Find(searchText) >= 0 || upper[3].Find(searchText) >= 0;
}

bool COtherReferedByView::OpenTables() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return false;
    return OpenInto(*doc, m_table, parties::kReferrerTable, parties::kReferrerIndexRow);
}

// Clearing the pointer makes a second call harmless, and FillList may call this when nothing was
// opened.
void COtherReferedByView::CloseTables() {
    if (m_table) d4close(m_table);
    m_table = nullptr;
}

// The editor writes the new record itself, so only the refill is left to do, and only after OK.
void COtherReferedByView::OnAdd() {
    COtherReferedByViewEdit editor(this);
    editor.newReferrer = true;
    if (editor.DoModal() == IDOK) FillList();
}

void COtherReferedByView::OnDisplay() {
    CXTPReportRecord* record = FocusedRecord();
    if (!record) return;
    COtherReferedByViewEdit editor(this);
    // The code is all the editor needs: it finds and reads the record itself, unlike the rep
    // editor, which is handed its values.
    editor.code = Text(record, 0);
    if (editor.DoModal() == IDOK) FillList();
}

// Exports every field of the table, for inactive entries and those the search hides too, and not
// just what the grid shows. Two columns made from the second field are added at the end of each
// line.
void COtherReferedByView::OnSaveCsv() {
    CString path;
    if (!AskCsvPath(this, path)) return;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return;
    CSettlementDoc* doc = GetSettlementDoc();
    // After a table that does not open, the opener's message is the only one.
    if (!doc || !OpenTables()) {
        CloseTables();
        file.Close();
        return;
    }
    DATA4* t = m_table;
    CString out;
    const short fields = d4numFields(t);
    // CodeBase numbers fields from 1, so the loop runs up to and including the count.
    for (short j = 1; j <= fields; ++j) out += CString(f4name(d4fieldJ(t, j))) + ",";
    out += "FirstName, Surname\r\n";
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        for (short j = 1; j <= fields; ++j) {
            FIELD4* field = d4fieldJ(t, j);
            // Memo text lies outside the record and needs f4memoStr. Either result is copied into
            // a CString at once, as f4str reuses its buffer on the next call.
            CString value = f4type(field) == 'M' ? CString(f4memoStr(field)) : CString(f4str(field));
            value.TrimRight();
            out += CsvValue(value) + ",";
        }
        CString name = f4str(d4fieldJ(t, 2));
        name.TrimRight();
        // The split is at the first blank: "Mary Ann Jones" gives "Mary" and "Ann Jones", and a
        // name without a blank goes whole into the first part. Commas are then dropped, so "Jones,
        // Mary" gives "Jones" and "Mary".
        const int blank = name.Find(' ');
        CString first = blank >= 0 ? name.Left(blank) : name;
        CString surname = blank >= 0 ? name.Mid(blank + 1) : CString();
        first.Remove(',');
        surname.Remove(',');
        out += CsvValue(first) + "," + CsvValue(surname) + "\r\n";
    }
    CloseTables();
    bool written = true;
    // CFile reports a failed write, such as a full disk, by throwing. Close is inside the block as
    // well, so the success message appears only when both have gone through.
    try {
        file.Write(out.GetString(), UINT(out.GetLength()));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        written = false;
    }
    if (written) AfxMessageBox("Saved Grid to CSV File");
}

// ---- COtherRepsView ----------------------------------------------------------------------------

COtherRepsView::COtherRepsView(CWnd* pParent) : CReferrerRepList(RepKind(), pParent) {
    // Set at construction because OnInitDialog asks GridColumns for the columns, and both editors
    // opened from here take the flag over.
    if (CSettlementDoc* doc = GetSettlementDoc()) feeLedger = parties::FirmSelectsFeeLedger(doc->GetFirmCode(false));
}

std::vector<CReferrerRepList::Column> COtherRepsView::GridColumns() const {
    std::vector<Column> columns = {{"Name", 150}, {"Code", 60}, {"Company", 150}, {"Telephone", 90}, {"Active", 30}};
    // Must stay last, since LEDGERNUM is the sixth value of RowValues; without this column that
    // value is simply not shown.
    if (feeLedger) columns.push_back({"Fee Ledger", 100});
    return columns;
}

std::vector<CReferrerRepList::Column> COtherRepsView::PrintColumns() const {
    std::vector<Column> columns = {{"Reps Name", 250}, {"Code", 70}, {"Company", 250}, {"Phone", 100}, {"Active", 35}};
    if (feeLedger) columns.push_back({"Fee Ledger", 100});
    return columns;
}

// The rep record holds only the company's code. The name is looked up in the second table and
// stays blank when the code is not found exactly or its company is marked deleted.
std::vector<CString> COtherRepsView::RowValues(DATA4* t) {
    CString company;
    if (m_companies && d4seek(m_companies, FieldText(t, "COMPCODE")) == r4success && !d4deleted(m_companies))
        company = FieldTextTrimmed(m_companies, "NAME");
    return {FieldTextTrimmed(t, "NAME"),    FieldTextTrimmed(t, "NAMECODE"),         company,
            FieldTextTrimmed(t, "TELMOBI"), FieldTrue(t, "INACTIVE") ? "No" : "Yes", FieldTextTrimmed(t, "LEDGERNUM")};
}

bool COtherRepsView::OpenTables() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return false;
    // If the company table fails, the rep table is left open for the caller's CloseTables to
    // close.
    return OpenInto(*doc, m_table, parties::kRepTable, parties::kRepIndexRow) &&
           OpenInto(*doc, m_companies, kCompanyTable, kCompanyCodeRow);
}

void COtherRepsView::CloseTables() {
    if (m_table) d4close(m_table);
    if (m_companies) d4close(m_companies);
    m_table = m_companies = nullptr;
}

// Finds the rep by record number, fills the editor, and writes its values back after OK. The
// record is not locked while the dialog is open, only for the write. NAMECODE is not among the
// fields written, so a rep's code never changes here.
void COtherRepsView::OnDisplay() {
    CXTPReportRecord* record = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!record || !doc) return;
    const long number = long(record->GetItem(1)->GetItemData());
    COtherRepsViewEdit editor(this);
    editor.feeLedger = feeLedger;
    TableHandle table;
    if (!OpenIndexedTable(*doc, table, parties::kRepTable, {parties::kRepIndexRow})) return ClearError(*doc);
    DATA4* t = table.get();
    if (GoRecordChecked(t, number) != 0) return ClearError(*doc);
    editor.code = Text(record, 1);
    editor.name = FieldTextTrimmed(t, "NAME");
    editor.afterHours = FieldTextTrimmed(t, "TELHOME");
    editor.mobile = FieldTextTrimmed(t, "TELMOBI");
    editor.pager = FieldTextTrimmed(t, "TELPAGE");
    editor.companyCode = FieldTextTrimmed(t, "COMPCODE");
    editor.line1 = FieldTextTrimmed(t, "LINE1");
    editor.line2 = FieldTextTrimmed(t, "LINE2");
    editor.email = FieldTextTrimmed(t, "EMAIL");
    editor.ledger = FieldTextTrimmed(t, "LEDGERNUM");
    if (editor.DoModal() != IDOK) return;
    // Goes to the record again before locking it, so that the field writes below land on the
    // record that was shown.
    if (d4go(t, number) != 0 || d4lock(t, number) != 0) {
        ClearError(*doc);
        AfxMessageBox("Error Locking Reps File");
        return;
    }
    // The pairs point at the editor's own members, so they pick up what the dialog left in them on
    // OK.
    const std::pair<const char*, const CString*> fields[] = {
        {"NAME", &editor.name},     {"TELHOME", &editor.afterHours},   {"TELMOBI", &editor.mobile},
        {"TELPAGE", &editor.pager}, {"COMPCODE", &editor.companyCode}, {"LINE1", &editor.line1},
        {"LINE2", &editor.line2},   {"EMAIL", &editor.email},          {"LEDGERNUM", &editor.ledger}};
    for (const auto& [field, value] : fields) SetFieldText(t, field, *value);
    UnlockAfterWrite(t);
    table.Close();
    FillList();
}

// Unlike the referrer editor, this one only collects values; the test for a used code and the
// write are done here after OK.
void COtherRepsView::OnAdd() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    COtherRepsViewEdit editor(this);
    editor.newRep = true;
    editor.feeLedger = feeLedger;
    if (editor.DoModal() != IDOK) return;
    ConnectDatabaseServer(*doc);
    TableHandle table;
    if (!OpenIndexedTable(*doc, table, parties::kRepTable, {parties::kRepIndexRow})) return ClearError(*doc);
    DATA4* t = table.get();
    // The table is ours before the code is tested: no other station can add it between.
    if (d4lockAll(t) != 0) {
        ClearError(*doc);
        AfxMessageBox("Error Locking Reps File");
        return;
    }
    CString code = editor.code;
    code.TrimRight();
    // An empty code skips the test for an existing one.
    if (!code.IsEmpty() && parties::SeekRep(t, code)) {
        d4unlock(t);
        AfxMessageBox("Already exists");
        return;
    }
    if (AppendStartChecked(t, 0) != 0) {
        ClearError(*doc);
        d4unlock(t);
        return;
    }
    // After the append is started the buffer can still hold the record last read, such as one the
    // seek passed; blanking it keeps those values out of fields not set below.
    d4blank(t);
    const std::pair<const char*, const CString*> fields[] = {
        {"NAMECODE", &editor.code},   {"NAME", &editor.name},     {"TELHOME", &editor.afterHours},
        {"TELMOBI", &editor.mobile},  {"TELPAGE", &editor.pager}, {"COMPCODE", &editor.companyCode},
        {"LINE1", &editor.line1},     {"LINE2", &editor.line2},   {"EMAIL", &editor.email},
        {"LEDGERNUM", &editor.ledger}};
    for (const auto& [field, value] : fields) SetFieldText(t, field, *value);
    bool added = AppendRecordChecked(t) == 0;
    if (!added) {
        ClearError(*doc);
        // Marks the buffer as unchanged, so that the unlock below does not write out the entry
        // that failed.
        d4changed(t, 0);
    }
    // The entry is written at the unlock of the table.
    if (UnlockAfterWrite(t, !added) != 0) added = false;
    table.Close();
    if (added) FillList();
}

// Works from the grid, whereas the referrer list exports its table.
void COtherRepsView::OnSaveCsv() { SaveGridCsv(this, m_grid); }
