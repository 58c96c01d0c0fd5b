// The window-less report object: see grid_report.h.
#include "controls/grid_report/grid_report.h"

#include "controls/grid_report/documents_store.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/record_helpers.h"
#include "core/settlement_doc.h"
#include "platform/pdf/pdf_library.h"
#include "platform/win/files.h"
#include "platform/xtp/report_control.h"

// Keeps a report's rows as compact cell texts, turns them into grid records on demand and feeds
// either form to the PDF and CSV writers. AddRow and SetCell fill m_rows; ReportRecords moves
// those rows to a store in m_recordRows and adds records that point into it, and ItemInPlace makes
// a record's items later still. ReportGridSource reads the records first and then the rows left in
// m_rows, which keeps the order of adding. Stores must therefore live as long as the records that
// read them.
IMPLEMENT_SERIAL(CPrintGridReportRecord, CXTPReportRecord, 1)

CPrintGridReportRecord::CPrintGridReportRecord(int columnCount) {
    ReserveItems(columnCount);
    for (int i = 0; i < columnCount; ++i) AddItem(new CXTPReportRecordItemText());
}

namespace {

// An item as its stored cell reads.
void fillItem(CXTPReportRecordItemText& item, const GridRowStore::Cell& cell) {
    item.SetValue(CString(cell.text));
    // A default colour, like an alignment of -1 below, leaves the item's own setting alone.
    if (cell.background != XTP_REPORT_COLOR_DEFAULT) item.SetBackgroundColor(cell.background);
    if (cell.alignment != -1) item.SetAlignment(cell.alignment);
}

}  // namespace

CPrintGridReportRecord::CPrintGridReportRecord(const GridRowStore* store, int row) : m_store(store), m_row(row) {
    const int cells = store->CellCount(row);
    UseItemsMadeLater(cells);
    // If the base took the count, m_store stays set and readers go to the stored row. Otherwise
    // the items are made here and m_store is cleared, so that StoredCell sends readers to the
    // items.
    if (GetItemCount() == cells) return;
    // More cells than a record keeps in place: made now.
    m_store = nullptr;
    ReserveItems(cells);
    for (int c = 0; c < cells; ++c) {
        auto* item = new CXTPReportRecordItemText();
        fillItem(*item, store->Get(row, c));
        AddItem(item);
    }
}

void CPrintGridReportRecord::CreateItems() {
    for (int i = 0; i < 4; ++i) AddItem(new CXTPReportRecordItemText());
}

// The first request for any item makes the whole row's items, because m_made also serves as the
// mark that they exist.
CXTPReportRecordItem* CPrintGridReportRecord::ItemInPlace(int nIndex) const {
    if (!m_made) {
        const int cells = m_store ? m_store->CellCount(m_row) : 0;
        // One array owned by m_made holds the items, so none may be deleted singly. It has at
        // least one element, which leaves index 0 valid for a row without cells.
        m_made.reset(new CXTPReportRecordItemText[size_t(std::max(cells, 1))]);
        for (int c = 0; c < cells; ++c) {
            fillItem(m_made[size_t(c)], m_store->Get(m_row, c));
            AdoptItem(&m_made[size_t(c)]);
        }
        // From here StoredCell returns false, so changes made to the items are what the outputs
        // read.
        m_store = nullptr;
    }
    return &m_made[size_t(nIndex)];
}

bool CPrintGridReportRecord::StoredCell(int cell, GridRowStore::Cell& out, bool& inRow) const {
    if (!m_store) return false;
    inRow = cell >= 0 && cell < GetItemCount();  // none once they were all removed
    if (inRow) out = m_store->Get(m_row, cell);
    return true;
}

namespace {

// A text item's value; any other item's caption (what the grid shows).
CString itemText(CXTPReportRecordItem* item, CXTPReportColumns* columns) {
    if (auto* text = dynamic_cast<CXTPReportRecordItemText*>(item)) return text->GetValue();
    return item->GetCaption(columns->Find(item->GetIndex()));
}

int pdfAlignment(int flags) {
    // This test comes before the mask because -1 has every bit set and would yield the whole mask
    // instead of no alignment.
    if (flags < 0) return pdf::kAlignLeft;
    switch (flags & xtpColumnTextMask) {
        case xtpColumnTextRight: return pdf::kAlignRight;
        case xtpColumnTextCenter: return pdf::kAlignCentre;
        default: return pdf::kAlignLeft;
    }
}

}  // namespace

// Only pointers are kept, so the lists and the row store must outlive the source, and later
// changes to them show through it.
ReportGridSource::ReportGridSource(CXTPReportColumns* columns, CXTPReportRecords* records, const GridRowStore* rows)
    : m_columns(columns), m_records(records), m_rows(rows) {}

ReportGridSource::ReportGridSource(const CXTPReportControl& grid)
    : m_columns(grid.GetColumns()), m_records(grid.GetRecords()), m_rows(nullptr) {}

int ReportGridSource::RowCount() const { return RecordCount(); }
int ReportGridSource::ColumnCount() const { return m_columns->GetCount(); }
int ReportGridSource::ColumnWidth(int column) const { return m_columns->GetAt(column)->GetWidth(); }
int ReportGridSource::HeaderAlignment(int column) const {
    return pdfAlignment(m_columns->GetAt(column)->GetHeaderAlignment());
}
// Looks in three places: the rows not yet records, a record's stored row, then its items. With 3
// records and 2 further rows, row 4 is row 1 of m_rows. The stored row is tried before GetItem so
// that reading a report does not make its items. On false, `cell` is left as the caller set it.
bool ReportGridSource::Cell(int row, int column, GridReportCell& cell) const {
    if (const int records = m_records->GetCount(); row >= records && m_rows) {
        if (column < 0 || column >= m_rows->CellCount(row - records)) return false;
        const GridRowStore::Cell c = m_rows->Get(row - records, column);
        cell.text.str().assign(c.text);  // into the buffer the caller keeps
        cell.alignment = pdfAlignment(c.alignment);
        cell.background = c.background;
        return true;
    }
    CXTPReportRecord* record = m_records->GetAt(row);
    if (const auto* stored = dynamic_cast<const CPrintGridReportRecord*>(record)) {
        GridRowStore::Cell c;
        bool inRow = false;
        if (stored->StoredCell(column, c, inRow)) {
            if (!inRow) return false;
            cell.text.str().assign(c.text);
            cell.alignment = pdfAlignment(c.alignment);
            cell.background = c.background;
            return true;
        }
    }
    CXTPReportRecordItem* item = record->GetItem(column);
    if (!item) return false;
    if (auto* text = dynamic_cast<CXTPReportRecordItemText*>(item)) cell.text = text->GetValue();
    else cell.text = itemText(item, m_columns);
    cell.alignment = pdfAlignment(item->GetAlignment());
    cell.background = item->GetBackgroundColor();
    return true;
}
CString ReportGridSource::ColumnCaption(int column) const { return m_columns->GetAt(column)->GetCaption(); }
int ReportGridSource::RecordCount() const { return m_records->GetCount() + (m_rows ? m_rows->Count() : 0); }
int ReportGridSource::ItemCount(int record) const {
    // An index this high is valid only with m_rows set, as RecordCount adds nothing without it;
    // callers must stay below RecordCount.
    if (const int records = m_records->GetCount(); record >= records) return m_rows->CellCount(record - records);
    return m_records->GetAt(record)->GetItemCount();
}
CString ReportGridSource::ItemText(int record, int item) const {
    if (const int records = m_records->GetCount(); record >= records)
        return CString(m_rows->Get(record - records, item).text);
    CXTPReportRecord* row = m_records->GetAt(record);
    if (const auto* stored = dynamic_cast<const CPrintGridReportRecord*>(row)) {
        GridRowStore::Cell c;
        bool inRow = false;
        if (stored->StoredCell(item, c, inRow)) return inRow ? CString(c.text) : CString();
    }
    return itemText(row->GetItem(item), m_columns);
}

void GridReport::AddColumns() {
    CXTPReportColumns* columns = ReportColumns();
    for (int i = 0; i < ColumnCount; ++i) {
        const CString caption = ColumnNames.GetAt(i);
        const int width = ColumnWidths.GetAt(i);
        // The position is also the item index, which ties column i to item i of each record.
        columns->Add(new CXTPReportColumn(i, caption, width, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
    }
}

// Converts only the rows added since the last call: 5 rows, a call, 2 more rows and another call
// leave 7 records over two stores.
CXTPReportRecords* GridReport::ReportRecords() {
    CXTPReportRecords* records = GridRecords();
    if (m_rows.Count() == 0) return records;
    // The records keep the store's address, so it goes on the heap, where neither new rows in
    // m_rows nor growth of m_recordRows can move it.
    auto rows = std::make_unique<GridRowStore>(std::move(m_rows));
    // A fresh store is assigned because a moved-from one has no promised content, and RowCount
    // would count any rows left in it twice.
    m_rows = GridRowStore();
    for (int row = 0; row < rows->Count(); ++row) records->Add(new CPrintGridReportRecord(rows.get(), row));
    m_recordRows.push_back(std::move(rows));
    return records;
}

int GridReport::AddRow() {
    m_rows.Add(ColumnCount);
    return 1;
}

// Uses GridRecords, not ReportRecords, so that counting does not turn the rows into records.
int GridReport::RowCount() { return GridRecords()->GetCount() + m_rows.Count(); }

void GridReport::ClearRows() {
    m_rows.Clear();
    // The records go before m_recordRows, since those without items still point into its stores.
    GridRecords()->RemoveAll();
    m_recordRows.clear();
}

void GridReport::SetCell(int column, CString text, int alignment, COLORREF background) {
    text.TrimRight();
    const int flags = alignment == 1 ? xtpColumnTextRight : alignment == 2 ? xtpColumnTextCenter : -1;
    if (m_rows.Set(column - 1, std::move(text), flags, background)) return;
    // While m_rows has rows, the last row is there; going on could change a cell of an earlier row
    // that is already a record.
    if (m_rows.Count() > 0) return;  // a column outside the last row
    // The last row is a record already (the records were asked for since it was added).
    CXTPReportRecords* records = GridRecords();
    CXTPReportRecord* row = records->GetAt(records->GetCount() - 1);
    // Asking for the item makes the row's items from its store, so the change lands where the
    // outputs look from then on.
    CXTPReportRecordItem* item = row ? row->GetItem(column - 1) : nullptr;
    auto* cell = dynamic_cast<CXTPReportRecordItemText*>(item);
    if (!cell) return;
    cell->SetValue(std::move(text));
    // As 0 stands for no colour, black cannot be set as a background.
    if (background != 0) cell->SetBackgroundColor(background);
    if (flags != -1) cell->SetAlignment(flags);
}

int GridReport::ExportCsv(const CString& path) {
    return ExportGridToCsv(path, ReportGridSource(ReportColumns(), GridRecords(), &m_rows));
}

void GridReport::FileTo(const ReportFiling& filing) {
    m_filing = filing;
    m_pdfPath = filing.pdfPath;
}

CString GridReport::PdfPath() {
    if (m_pdfPath.IsEmpty()) {
        CSettlementDoc* doc = GetSettlementDoc();
        // The name carries the time to the second, so it is composed once and kept; otherwise
        // rendering and filing could use different files.
        m_pdfPath = EnsureReportPdfPath(CString(), doc ? doc->GetScratchFolder() : CString(), CTime::GetCurrentTime());
    }
    return m_pdfPath;
}

bool GridReport::PrintToPdf(bool print) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return false;
    ReportGridSource source(ReportColumns(), GridRecords(), &m_rows);
    // The window's answer is kept, so the caller can tell a cancelled report from a failed one.
    class Watched : public GridReportProgress {
    public:
        Watched(std::unique_ptr<GridReportProgress> inner, bool& cancelled)
            : m_inner(std::move(inner)), m_cancelled(cancelled) {}
        void SetPos(int position) override { m_inner->SetPos(position); }
        // Assigns and returns in one step, so m_cancelled holds the window's latest answer.
        bool Cancelled() override { return m_cancelled = m_inner->Cancelled(); }

    private:
        std::unique_ptr<GridReportProgress> m_inner;
        bool& m_cancelled;
    };
    // After printing, this may be true although the PDF was written: Cancel during the wait for
    // the printer sets it too, while PrintGridReportPdf still returns true. Test the result
    // together with WasCancelled.
    m_cancelled = false;
    return PrintGridReportPdf(*doc, *this, source, PdfPath(), m_filing.outlineTitle, print,
                              [this](const CString& title, int lower, int upper,
                                     const CString& message) -> std::unique_ptr<GridReportProgress> {
                                  auto window = OpenProgress(title, lower, upper, message);
                                  // No window is passed on as null, because Watched calls its
                                  // inner window without a test.
                                  if (!window) return nullptr;
                                  return std::make_unique<Watched>(std::move(window), m_cancelled);
                              });
}

void GridReport::SaveToDocuments() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    const CString path = PdfPath();
    // A PDF that cannot be written must not leave an older one to be filed in its place.
    if (GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) DeleteFile(path);
    // A report the user cancelled is not filed (one that could not be written fails the copy).
    if (!PrintToPdf(false) && WasCancelled()) return;
    // The copy is stamped with the time of filing, so one made from a scratch PDF has two stamps
    // in its name: this one, then the scratch name's own.
    const CString target = FileReportCopy(*doc, m_filing.trust, CTime::GetCurrentTime(), path);
    // An empty target needs no message here, as FileReportCopy has already told the user.
    if (!target.IsEmpty()) m_filing.Show(target);
}

std::unique_ptr<GridReportProgress> GridReport::OpenProgress(const CString&, int, int, const CString&) {
    // Without a window the rendering runs unseen and cannot be cancelled, so m_cancelled stays
    // false.
    return nullptr;
}
