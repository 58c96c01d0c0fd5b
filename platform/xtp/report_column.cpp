// Columns of the report grid and their sort order.
#include "platform/xtp/report_column.h"

#include <algorithm>

// Keeps the report grid's columns and the order in which they sort the rows. The column list owns
// its columns and gives each a pointer back to itself, through which a column finds its own
// position and whether it is sorted. The sort order belongs to the list and holds plain pointers
// to the same columns, so a column has to leave it before being destroyed. Lookups are linear
// scans that report a miss as -1 or nullptr.
IMPLEMENT_DYNAMIC(CXTPReportColumn, CObject)
IMPLEMENT_DYNAMIC(CXTPReportColumns, CObject)

CXTPReportColumn::CXTPReportColumn(int nItemIndex, LPCTSTR strName, int nWidth, BOOL bAutoSize,
                                   int nIconID, BOOL bSortable, BOOL bVisible)
    : m_strName(strName ? strName : ""),
      m_nItemIndex(nItemIndex),
      m_nWidth(nWidth < 0 ? 0 : nWidth),
      m_bAutoSize(bAutoSize),
      m_nIconID(nIconID),
      m_bSortable(bSortable),
      m_bVisible(bVisible) {}

int CXTPReportColumn::GetIndex() const { return m_pColumns ? m_pColumns->IndexOf(this) : -1; }

// Only negative widths are corrected, to 0. The minimum width is not consulted here, so a width of
// 5 is kept even with the default minimum of 10.
void CXTPReportColumn::SetWidth(int nWidth) { m_nWidth = std::max(nWidth, 0); }

void CXTPReportColumn::SetMinWidth(int nMinWidth) { m_nMinWidth = std::max(nMinWidth, 0); }

BOOL CXTPReportColumn::IsSorted() const {
    return m_pColumns && m_pColumns->GetSortOrder()->IndexOf(this) >= 0;
}

int CXTPReportColumnOrder::Add(CXTPReportColumn* pColumn, BOOL bSortIncreasing) {
    if (!pColumn) return -1;
    pColumn->SetSortIncreasing(bSortIncreasing);
    return Add(pColumn);
}

int CXTPReportColumnOrder::Add(CXTPReportColumn* pColumn) {
    if (!pColumn || (m_pColumns && m_pColumns->IndexOf(pColumn) < 0)) return -1;
    // Taking the column out first keeps it in the order at most once. With A, B in the order,
    // adding A again gives B, A and returns 1.
    Remove(pColumn);
    m_columns.push_back(pColumn);
    return GetCount() - 1;
}

CXTPReportColumn* CXTPReportColumnOrder::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_columns[static_cast<size_t>(nIndex)];
}

int CXTPReportColumnOrder::IndexOf(const CXTPReportColumn* pColumn) const {
    auto it = std::find(m_columns.begin(), m_columns.end(), pColumn);
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

void CXTPReportColumnOrder::RemoveAt(int nIndex) {
    if (nIndex >= 0 && nIndex < GetCount()) m_columns.erase(m_columns.begin() + nIndex);
}

// A column not in the order gives index -1, which RemoveAt ignores.
void CXTPReportColumnOrder::Remove(CXTPReportColumn* pColumn) { RemoveAt(IndexOf(pColumn)); }

CXTPReportColumns::CXTPReportColumns() : m_sortOrder(this) {}

CXTPReportColumns::~CXTPReportColumns() = default;

CXTPReportColumn* CXTPReportColumns::Add(CXTPReportColumn* pColumn) {
    if (!pColumn) return nullptr;
    pColumn->m_pColumns = this;
    m_columns.emplace_back(pColumn);
    return pColumn;
}

void CXTPReportColumns::Remove(CXTPReportColumn* pColumn) {
    const int i = IndexOf(pColumn);
    if (i < 0) return;
    // Must precede the erase, which destroys the column and leaves the caller's pointer dangling.
    m_sortOrder.Remove(pColumn);
    m_columns.erase(m_columns.begin() + i);
}

void CXTPReportColumns::Clear() {
    m_sortOrder.Clear();
    m_columns.clear();
}

CXTPReportColumn* CXTPReportColumns::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_columns[static_cast<size_t>(nIndex)].get();
}

int CXTPReportColumns::IndexOf(const CXTPReportColumn* pColumn) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].get() == pColumn) return static_cast<int>(i);
    }
    return -1;
}

CXTPReportColumn* CXTPReportColumns::Find(int nItemIndex) const {
    for (const auto& c : m_columns) {
        if (c->GetItemIndex() == nItemIndex) return c.get();
    }
    return nullptr;
}

CXTPReportColumn* CXTPReportColumns::Find(LPCTSTR lpszCaption) const {
    for (const auto& c : m_columns) {
        if (c->GetCaption().CompareNoCase(lpszCaption) == 0) return c.get();
    }
    return nullptr;
}

int CXTPReportColumns::GetVisibleColumnsCount() const {
    return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(),
                                          [](const auto& c) { return c->IsVisible(); }));
}

CXTPReportColumn* CXTPReportColumns::GetVisibleAt(int nIndex) const {
    for (const auto& c : m_columns) {
        // The index counts down on visible columns only, as && skips the decrement for hidden
        // ones. With visible, hidden, visible and nIndex 1, the first column lowers it to 0 and
        // the third is returned.
        if (c->IsVisible() && nIndex-- == 0) return c.get();
    }
    return nullptr;
}
