// The columns of the report grid: caption, width, which item of each record they show,
// the alignment of cells and header, sorting and editing switches; and the column list
// with its sort order. Plain objects, usable without a grid window.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/xtp/report_record.h"

#include <memory>
#include <vector>

class CXTPReportColumns;

class CXTPReportColumn : public CObject {
    DECLARE_DYNAMIC(CXTPReportColumn)
public:
    CXTPReportColumn(int nItemIndex, LPCTSTR strName, int nWidth, BOOL bAutoSize = TRUE,
                     int nIconID = XTP_REPORT_NOICON, BOOL bSortable = TRUE, BOOL bVisible = TRUE);
    ~CXTPReportColumn() override = default;

    CString GetCaption() const { return m_strName; }
    void SetCaption(LPCTSTR strName) { m_strName = strName; }
    // The position in each record of the item this column shows.
    int GetItemIndex() const { return m_nItemIndex; }
    // Position in the column list, or -1.
    int GetIndex() const;
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int nWidth);
    int GetMinWidth() const { return m_nMinWidth; }
    void SetMinWidth(int nMinWidth);
    BOOL IsAutoSize() const { return m_bAutoSize; }
    void SetAutoSize(BOOL bAutoSize) { m_bAutoSize = bAutoSize; }
    int GetIconID() const { return m_nIconID; }
    BOOL IsSortable() const { return m_bSortable; }
    void SetSortable(BOOL bSortable) { m_bSortable = bSortable; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible = TRUE) { m_bVisible = bVisible; }
    BOOL IsResizable() const { return m_bResizable; }
    void EnableResize(BOOL bResizable) { m_bResizable = bResizable; }

    // Cells' alignment (xtpColumnText... flags, word break included).
    void SetAlignment(int nAlignment) { m_nAlignment = nAlignment; }
    int GetAlignment() const { return m_nAlignment; }
    void SetHeaderAlignment(int nAlignment) { m_nHeaderAlignment = nAlignment; }
    int GetHeaderAlignment() const { return m_nHeaderAlignment; }

    // Editing in place needs the grid's permission too (AllowEdit).
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }

    // The column's direction while it is in the sort order.
    BOOL IsSortedIncreasing() const { return m_bSortIncreasing; }
    void SetSortIncreasing(BOOL bIncreasing) { m_bSortIncreasing = bIncreasing; }
    BOOL IsSorted() const;

    CXTPReportColumns* GetColumns() const { return m_pColumns; }

private:
    friend class CXTPReportColumns;
    CString m_strName;
    int m_nItemIndex;
    int m_nWidth;
    int m_nMinWidth = 10;
    BOOL m_bAutoSize;
    int m_nIconID;
    BOOL m_bSortable;
    BOOL m_bVisible;
    BOOL m_bResizable = TRUE;
    int m_nAlignment = xtpColumnTextLeft;
    int m_nHeaderAlignment = xtpColumnTextLeft;
    BOOL m_bEditable = TRUE;
    BOOL m_bSortIncreasing = TRUE;
    CXTPReportColumns* m_pColumns = nullptr;
};

// Columns by which the rows are sorted, the first deciding first.
class CXTPReportColumnOrder : public CObject {
public:
    explicit CXTPReportColumnOrder(CXTPReportColumns* pColumns) : m_pColumns(pColumns) {}

    // Appends (or moves to the end) a column of the same list.
    int Add(CXTPReportColumn* pColumn, BOOL bSortIncreasing);
    int Add(CXTPReportColumn* pColumn);
    void Clear() { m_columns.clear(); }
    int GetCount() const { return static_cast<int>(m_columns.size()); }
    CXTPReportColumn* GetAt(int nIndex) const;
    int IndexOf(const CXTPReportColumn* pColumn) const;
    void RemoveAt(int nIndex);
    void Remove(CXTPReportColumn* pColumn);

private:
    CXTPReportColumns* m_pColumns;
    std::vector<CXTPReportColumn*> m_columns;
};

class CXTPReportColumns : public CObject {
    DECLARE_DYNAMIC(CXTPReportColumns)
public:
    CXTPReportColumns();
    ~CXTPReportColumns() override;

    // Takes ownership; returns the column.
    CXTPReportColumn* Add(CXTPReportColumn* pColumn);
    // Deletes the column (and takes it out of the sort order).
    void Remove(CXTPReportColumn* pColumn);
    void Clear();
    int GetCount() const { return static_cast<int>(m_columns.size()); }
    // nullptr when out of range.
    CXTPReportColumn* GetAt(int nIndex) const;
    int IndexOf(const CXTPReportColumn* pColumn) const;
    // The first column showing that item, or nullptr.
    CXTPReportColumn* Find(int nItemIndex) const;
    // The first column of that caption (without regard to case), or nullptr.
    CXTPReportColumn* Find(LPCTSTR lpszCaption) const;
    int GetVisibleColumnsCount() const;
    CXTPReportColumn* GetVisibleAt(int nIndex) const;

    CXTPReportColumnOrder* GetSortOrder() { return &m_sortOrder; }
    const CXTPReportColumnOrder* GetSortOrder() const { return &m_sortOrder; }

private:
    std::vector<std::unique_ptr<CXTPReportColumn>> m_columns;
    CXTPReportColumnOrder m_sortOrder;
};
