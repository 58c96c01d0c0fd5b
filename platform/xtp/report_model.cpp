// The window-less report grid: rows from records, sorting and selection.
#include "platform/xtp/report_model.h"

#include <algorithm>

// Builds row objects over the records, orders them by the sort columns and tracks selection and
// focus. populate rebuilds the rows from scratch, while addRecordEx and recordGoing insert or
// erase a single row and renumber those behind it. Rows store no selection of their own: they ask
// the model, which reads a flag on the record. Changes to rows, selection or focus raise a stamp,
// and the list of selected rows is a cache refilled when its stamp differs. After the sort columns
// change, populate must run before addRecordEx, whose binary search needs rows in the current
// order.
IMPLEMENT_DYNAMIC(CXTPReportRow, CObject)

BOOL CXTPReportRow::IsSelected() const { return m_pRecord && m_model->isSelected(m_pRecord); }

void CXTPReportRow::SetSelected(BOOL bSelected) {
    if (!m_pRecord) return;
    // The model's setSelected adds without looking at the mode, so with single selection the old
    // choice has to be cleared here first.
    if (bSelected && !m_model->multipleSelection()) m_model->clearSelection();
    m_model->setSelected(m_pRecord, bSelected != FALSE);
}

// Without the record test, a row with no record would count as focused whenever nothing is, since
// both pointers would be null.
BOOL CXTPReportRow::IsFocused() const { return m_pRecord && m_model->focusedRecord() == m_pRecord; }

CXTPReportControl* CXTPReportRow::GetControl() const { return m_model->control(); }

CXTPReportRow* CXTPReportRows::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_rows[static_cast<size_t>(nIndex)].get();
}

// Walks the rows from the front, so the cost grows with their number. A hidden record has no row
// and gives nullptr.
CXTPReportRow* CXTPReportRows::Find(const CXTPReportRecord* pRecord) const {
    if (!pRecord) return nullptr;
    for (const auto& r : m_rows) {
        if (r->GetRecord() == pRecord) return r.get();
    }
    return nullptr;
}

const std::vector<CXTPReportRow*>& CXTPReportSelectedRows::rows() const {
    // The cache stamp starts at ~0u and the model's at 0, so the first call fills the cache. Row
    // changes move the stamp as well, so pointers to erased rows are dropped before they are
    // handed out again.
    if (m_cacheStamp != m_model->stamp()) {
        m_cache.clear();
        CXTPReportRows* all = m_model->rows();
        for (int i = 0; i < all->GetCount(); ++i) {
            CXTPReportRow* r = all->GetAt(i);
            if (r->IsSelected()) m_cache.push_back(r);
        }
        m_cacheStamp = m_model->stamp();
    }
    return m_cache;
}

int CXTPReportSelectedRows::GetCount() const { return static_cast<int>(rows().size()); }

CXTPReportRow* CXTPReportSelectedRows::GetAt(int nIndex) const {
    const auto& r = rows();
    if (nIndex < 0 || nIndex >= static_cast<int>(r.size())) return nullptr;
    return r[static_cast<size_t>(nIndex)];
}

BOOL CXTPReportSelectedRows::Contains(const CXTPReportRow* pRow) const {
    return pRow && pRow->IsSelected();
}

void CXTPReportSelectedRows::Add(CXTPReportRow* pRow) {
    if (pRow) pRow->SetSelected(TRUE);
}

void CXTPReportSelectedRows::Remove(CXTPReportRow* pRow) {
    if (pRow) pRow->SetSelected(FALSE);
}

// The clearing comes first and without a condition: a null row leaves nothing selected.
void CXTPReportSelectedRows::Select(CXTPReportRow* pRow) {
    m_model->clearSelection();
    if (pRow && pRow->GetRecord()) m_model->setSelected(pRow->GetRecord(), true);
}

void CXTPReportSelectedRows::Clear() { m_model->clearSelection(); }

// Positions are 1-based indexes into the selected rows, so that 0 ends the walk.
POSITION CXTPReportSelectedRows::GetFirstSelectedRowPosition() const {
    return GetCount() > 0 ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) : nullptr;
}

// With three rows selected, pos runs 1, 2, 3; the call with 3 returns the third row and sets pos
// to null. As pos is an index and not a row, deselecting a row during the walk shifts the later
// ones and one gets skipped.
CXTPReportRow* CXTPReportSelectedRows::GetNextSelectedRow(POSITION& pos) const {
    const auto i = reinterpret_cast<uintptr_t>(pos);
    CXTPReportRow* row = i == 0 ? nullptr : GetAt(static_cast<int>(i - 1));
    pos = (row && static_cast<int>(i) < GetCount()) ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return row;
}

void CXTPReportPaintManager::SetGridStyle(BOOL bVertical, XTPReportGridStyle gridStyle) {
    (bVertical ? m_verticalGrid : m_horizontalGrid) = gridStyle;
}

namespace xtp {

ReportModel::ReportModel() : m_selected(this) {
    // The listener is how the records' own RemoveAt and RemoveAll reach the rows, so removing a
    // record directly from records() keeps the rows in step too.
    m_records.setRemoveListener([this](CXTPReportRecord* r) { recordGoing(r); });
}

void ReportModel::recordGoing(CXTPReportRecord* record) {
    // Called before anything is taken apart, so the callback can still read the record and find
    // its row.
    if (onRecordGoing) onRecordGoing(record);
    // Rows never point at deleted records, even before the next Populate.
    auto& rows = m_rows.m_rows;
    if (!record) {
        rows.clear();
        m_focused = m_anchor = nullptr;
    } else {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->GetRecord() == record) {
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
                // Rows behind the gap move up by one: after erasing row 1 of four, the old rows 2
                // and 3 become 1 and 2.
                renumberRows(static_cast<int>(i));
                break;
            }
        }
        if (m_focused == record) m_focused = nullptr;
        if (m_anchor == record) m_anchor = nullptr;
    }
    touchRows();
}
// Members are destroyed in reverse order of declaration, so the rows go before the records they
// point at. Destroying the record list does not call the remove listener.
ReportModel::~ReportModel() = default;

// The first sort column in which the records differ decides; later ones only break ties. With no
// sort columns the result is 0 for any pair.
int ReportModel::compareRecords(CXTPReportRecord* a, CXTPReportRecord* b) {
    const CXTPReportColumnOrder* order = m_columns.GetSortOrder();
    for (int i = 0; i < order->GetCount(); ++i) {
        CXTPReportColumn* column = order->GetAt(i);
        CXTPReportRecordItem* ia = a->GetItem(column->GetItemIndex());
        CXTPReportRecordItem* ib = b->GetItem(column->GetItemIndex());
        int c = 0;
        if (ia && ib) {
            c = ia->Compare(column, ib);
        } else if (ia || ib) {
            c = ia ? 1 : -1;  // a missing item sorts first
        }
        // The direction also turns the rule for missing items: when a lacks the item and b has it,
        // c is -1, which puts a first in an increasing column and last in a decreasing one.
        if (c != 0) return column->IsSortedIncreasing() ? c : -c;
    }
    return 0;
}

void ReportModel::populate() {
    std::vector<CXTPReportRecord*> visible;
    visible.reserve(static_cast<size_t>(m_records.GetCount()));
    bool focusAlive = false, anchorAlive = false;
    for (int i = 0; i < m_records.GetCount(); ++i) {
        CXTPReportRecord* r = m_records.GetAt(i);
        // Checked before visibility, so focus and anchor survive on a hidden record. Only pointers
        // are compared; m_focused and m_anchor are not dereferenced.
        focusAlive = focusAlive || r == m_focused;
        anchorAlive = anchorAlive || r == m_anchor;
        if (r->IsVisible()) visible.push_back(r);
    }
    if (!focusAlive) m_focused = nullptr;
    if (!anchorAlive) m_anchor = nullptr;
    if (m_columns.GetSortOrder()->GetCount() > 0) {
        const auto before = [this](CXTPReportRecord* a, CXTPReportRecord* b) { return compareRecords(a, b) < 0; };
        // Lists are mostly filled in their sort order already; a stable sort leaves such rows as
        // they are, so one pass that finds them in order spares it.
        if (!std::is_sorted(visible.begin(), visible.end(), before))
            std::stable_sort(visible.begin(), visible.end(), before);
    }
    m_rows.m_rows.clear();
    m_rows.m_rows.reserve(visible.size());
    for (size_t i = 0; i < visible.size(); ++i) {
        // The space was reserved above, so emplace_back does not reallocate between creating the
        // row and giving it to its unique_ptr.
        m_rows.m_rows.emplace_back(new CXTPReportRow(this, visible[i], static_cast<int>(i)));
    }
    touchRows();
}

// m_nIndex must equal the position in the vector, because clickRow uses it to find the ends of a
// range.
void ReportModel::renumberRows(int from) {
    for (int i = from; i < m_rows.GetCount(); ++i) m_rows.m_rows[static_cast<size_t>(i)]->m_nIndex = i;
}

// The record belongs to the grid from Add on. A hidden one is kept without a row, so nullptr here
// does not mean that the record was refused.
CXTPReportRow* ReportModel::addRecordEx(CXTPReportRecord* record) {
    if (!record) return nullptr;
    m_records.Add(record);
    touchRows();
    if (!record->IsVisible()) return nullptr;
    auto& rows = m_rows.m_rows;
    // After every row that does not sort behind it: equal records keep the order of adding.
    auto at = rows.end();
    if (m_columns.GetSortOrder()->GetCount() > 0) {
        // Finds the first row that sorts behind the record: adding a 4 to 2, 4, 4, 7 gives index
        // 3, just before the 7.
        at = std::upper_bound(rows.begin(), rows.end(), record,
                              [this](CXTPReportRecord* r, const std::unique_ptr<CXTPReportRow>& row) {
                                  return compareRecords(r, row->GetRecord()) < 0;
                              });
    }
    // Taken before the insertion, which invalidates the iterator.
    const int index = static_cast<int>(at - rows.begin());
    auto* row = new CXTPReportRow(this, record, index);
    rows.insert(at, std::unique_ptr<CXTPReportRow>(row));
    renumberRows(index);
    return row;
}

BOOL ReportModel::removeRecordEx(CXTPReportRecord* record) {
    if (!record || record->GetRecords() != &m_records) return FALSE;
    return m_records.Remove(record);  // the row goes with it (recordGoing)
}

void ReportModel::resetContent() {
    m_records.RemoveAll();
    m_rows.m_rows.clear();
    m_focused = m_anchor = nullptr;
    touchRows();
}

BOOL ReportModel::sortByHeader(CXTPReportColumn* column) {
    if (!column || !column->IsSortable() || m_columns.IndexOf(column) < 0) return FALSE;
    CXTPReportColumnOrder* order = m_columns.GetSortOrder();
    // Only the leading column turns direction. A column further back in the order is treated like
    // a new one, and in both cases the other sort columns drop out.
    if (order->GetCount() > 0 && order->GetAt(0) == column) {
        column->SetSortIncreasing(!column->IsSortedIncreasing());
        order->Clear();
        order->Add(column);
    } else {
        order->Clear();
        order->Add(column, TRUE);
    }
    populate();
    return TRUE;
}

void ReportModel::setMultipleSelection(bool multiple) {
    m_multiple = multiple;
    if (multiple) return;
    // Keep one: the focused row's record when it is selected, else the first selected.
    CXTPReportRecord* keep = (m_focused && m_focused->m_selected) ? m_focused : nullptr;
    // Goes through the rows and not the records, so the first selected one in display order is
    // kept; a selected hidden record is considered only if it has the focus.
    for (int i = 0; !keep && i < m_rows.GetCount(); ++i) {
        if (m_rows.GetAt(i)->GetRecord()->m_selected) keep = m_rows.GetAt(i)->GetRecord();
    }
    clearSelection();
    if (keep) setSelected(keep, true);
}

bool ReportModel::isSelected(const CXTPReportRecord* record) const { return record && record->m_selected; }

// The stamp moves only on a real change, which spares the cache of selected rows a needless
// refill.
void ReportModel::setSelected(CXTPReportRecord* record, bool selected) {
    if (!record || record->m_selected == selected) return;
    record->m_selected = selected;
    touch();
}

// Covers hidden records too, which have no row, and moves the stamp at most once for the whole
// list.
void ReportModel::clearSelection() {
    bool changed = false;
    for (int i = 0; i < m_records.GetCount(); ++i) {
        CXTPReportRecord* r = m_records.GetAt(i);
        changed = changed || r->m_selected;
        r->m_selected = false;
    }
    if (changed) touch();
}

bool ReportModel::clickRow(CXTPReportRow* row, bool control, bool shift) {
    if (!row || !row->GetRecord()) return false;
    const unsigned before = m_stamp;
    CXTPReportRecord* record = row->GetRecord();
    // Shift without an anchor falls through to the Ctrl or plain case. With single selection every
    // click is a plain one, so Ctrl does not deselect.
    if (m_multiple && shift && m_anchor) {
        CXTPReportRow* anchorRow = m_rows.Find(m_anchor);
        // An anchor whose record is hidden has no row; the range then shrinks to the clicked row.
        // With the anchor at 5 and a click on 2, rows 2 to 5 are selected. The anchor stays put,
        // so the next Shift click measures from the same row.
        const int a = anchorRow ? anchorRow->GetIndex() : row->GetIndex();
        const int lo = std::min(a, row->GetIndex()), hi = std::max(a, row->GetIndex());
        if (!control) clearSelection();
        for (int i = lo; i <= hi; ++i) setSelected(m_rows.GetAt(i)->GetRecord(), true);
    } else if (m_multiple && control) {
        setSelected(record, !record->m_selected);
        m_anchor = record;
    } else {
        clearSelection();
        setSelected(record, true);
        m_anchor = record;
    }
    // Read before the focus moves, as that raises the same stamp and would pass for a selection
    // change.
    const bool changed = m_stamp != before;
    if (m_focused != record) {
        m_focused = record;
        touch();
    }
    return changed;
}

CXTPReportRow* ReportModel::focusedRow() const { return m_rows.Find(m_focused); }

// The anchor follows, so a later Shift click starts from here. Clearing the focus leaves the
// anchor where it was.
void ReportModel::setFocusedRow(CXTPReportRow* row) {
    CXTPReportRecord* record = row ? row->GetRecord() : nullptr;
    if (record == m_focused) return;
    m_focused = record;
    if (record) m_anchor = record;
    touch();
}

}  // namespace xtp
