// The report grid without its window: records and columns turned into sorted rows, the
// selection and the focused row, and the grid's look settings. The grid control owns one
// and shows it; reports that only produce PDF or CSV fill the same object with no window.
//
// Rows are rebuilt by Populate (and kept in order by AddRecordEx); row pointers stay valid
// until the next Populate. Selection and focus belong to the records, so they survive a
// re-sort or a repopulation.
#pragma once

#include "platform/xtp/report_column.h"
#include "platform/xtp/report_record.h"

#include <functional>
#include <memory>
#include <vector>

namespace xtp {
class ReportModel;
}

class CXTPReportRow : public CObject {
    DECLARE_DYNAMIC(CXTPReportRow)
public:
    CXTPReportRecord* GetRecord() const { return m_pRecord; }
    // Position among the grid's rows.
    int GetIndex() const { return m_nIndex; }
    BOOL IsSelected() const;
    // Selects (adding to the selection) or clears this row.
    void SetSelected(BOOL bSelected);
    BOOL IsFocused() const;
    BOOL IsGroupRow() const { return FALSE; }
    BOOL HasChildren() const { return FALSE; }
    BOOL IsExpanded() const { return m_pRecord ? m_pRecord->IsExpanded() : TRUE; }
    void SetExpanded(BOOL bExpanded) { if (m_pRecord) m_pRecord->SetExpanded(bExpanded); }
    CXTPReportControl* GetControl() const;

private:
    friend class xtp::ReportModel;
    CXTPReportRow(xtp::ReportModel* model, CXTPReportRecord* record, int index)
        : m_model(model), m_pRecord(record), m_nIndex(index) {}
    xtp::ReportModel* m_model;
    CXTPReportRecord* m_pRecord;
    int m_nIndex;
};

class CXTPReportRows : public CObject {
public:
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    // nullptr when out of range.
    CXTPReportRow* GetAt(int nIndex) const;
    // The row showing the record, or nullptr.
    CXTPReportRow* Find(const CXTPReportRecord* pRecord) const;

private:
    friend class xtp::ReportModel;
    std::vector<std::unique_ptr<CXTPReportRow>> m_rows;
};

// The selected rows, in row order.
class CXTPReportSelectedRows : public CObject {
public:
    explicit CXTPReportSelectedRows(xtp::ReportModel* model) : m_model(model) {}

    int GetCount() const;
    CXTPReportRow* GetAt(int nIndex) const;
    BOOL Contains(const CXTPReportRow* pRow) const;
    // Adds a row; with single selection it replaces the selection.
    void Add(CXTPReportRow* pRow);
    void Remove(CXTPReportRow* pRow);
    // Makes the row the only selected one.
    void Select(CXTPReportRow* pRow);
    void Clear();
    POSITION GetFirstSelectedRowPosition() const;
    CXTPReportRow* GetNextSelectedRow(POSITION& pos) const;

private:
    const std::vector<CXTPReportRow*>& rows() const;
    xtp::ReportModel* m_model;
    mutable std::vector<CXTPReportRow*> m_cache;
    mutable unsigned m_cacheStamp = ~0u;
};

enum XTPReportGridStyle {
    xtpReportGridNoLines = 0,
    xtpReportGridSmallDots = 1,
    xtpReportGridLargeDots = 2,
    xtpReportGridDashes = 3,
    xtpReportGridSolid = 4,
};

// The grid's colours and drawing switches. XTP_REPORT_COLOR_DEFAULT means the system's
// colour for that element.
class CXTPReportPaintManager : public CObject {
public:
    COLORREF m_clrControlBack = XTP_REPORT_COLOR_DEFAULT;     // window
    COLORREF m_clrWindowText = XTP_REPORT_COLOR_DEFAULT;      // window text
    COLORREF m_clrHighlight = XTP_REPORT_COLOR_DEFAULT;       // selected rows
    COLORREF m_clrHighlightText = XTP_REPORT_COLOR_DEFAULT;
    COLORREF m_clrGridLine = XTP_REPORT_COLOR_DEFAULT;
    COLORREF m_clrHeaderControl = XTP_REPORT_COLOR_DEFAULT;   // header background
    COLORREF m_clrCaptionText = XTP_REPORT_COLOR_DEFAULT;     // header text
    // Every second row in its own shade.
    BOOL m_bUseAlternativeBackground = FALSE;
    COLORREF m_clrAlternativeBackground = RGB(255, 255, 234);
    // The column the rows are sorted by in its own shade.
    BOOL m_bShadeSortColumn = FALSE;
    COLORREF m_clrShadeSortColumn = RGB(255, 255, 234);
    // FALSE (at first) lets rows grow to show the text of word-break cells in full.
    BOOL m_bFixedRowHeight = FALSE;
    void SetFixedRowHeight(BOOL bFixed) { m_bFixedRowHeight = bFixed; }
    BOOL m_bHideSelection = FALSE;

    void SetGridStyle(BOOL bVertical, XTPReportGridStyle gridStyle);
    XTPReportGridStyle GetGridStyle(BOOL bVertical) const {
        return bVertical ? m_verticalGrid : m_horizontalGrid;
    }
    void SetGridColor(COLORREF clr) { m_clrGridLine = clr; }

private:
    XTPReportGridStyle m_verticalGrid = xtpReportGridNoLines;
    XTPReportGridStyle m_horizontalGrid = xtpReportGridSolid;
};

namespace xtp {

class ReportModel {
public:
    ReportModel();
    ~ReportModel();
    ReportModel(const ReportModel&) = delete;
    ReportModel& operator=(const ReportModel&) = delete;

    CXTPReportRecords* records() { return &m_records; }
    CXTPReportColumns* columns() { return &m_columns; }
    CXTPReportRows* rows() { return &m_rows; }
    CXTPReportSelectedRows* selectedRows() { return &m_selected; }
    CXTPReportPaintManager* paintManager() { return &m_paint; }

    // Rebuilds the rows: the visible records in the sort order (stable: ties keep the order
    // in which records were added).
    void populate();
    // Adds a record and its row at its sorted place, without rebuilding the rest.
    CXTPReportRow* addRecordEx(CXTPReportRecord* record);
    // Removes the record and its row (deleting the record). FALSE when it is not the grid's.
    BOOL removeRecordEx(CXTPReportRecord* record);
    // All records, rows and the selection; the columns stay.
    void resetContent();

    // Sorting by a header: the column becomes the only sort column, or turns its direction
    // when it already leads. Repopulates. FALSE for a column that cannot sort.
    BOOL sortByHeader(CXTPReportColumn* column);

    // Selection.
    void setMultipleSelection(bool multiple);
    bool multipleSelection() const { return m_multiple; }
    bool isSelected(const CXTPReportRecord* record) const;
    void setSelected(CXTPReportRecord* record, bool selected);
    void clearSelection();
    // A click on a row as a user makes it: plain (only this row), with Ctrl (toggle this row)
    // or Shift (the range from the anchor). Focus moves to the row. Returns true when the
    // selection changed.
    bool clickRow(CXTPReportRow* row, bool control, bool shift);
    CXTPReportRow* focusedRow() const;
    // Focus without changing the selection; nullptr clears it.
    void setFocusedRow(CXTPReportRow* row);
    CXTPReportRecord* focusedRecord() const { return m_focused; }

    // Changes counters: stamp() moves on with every change of rows or selection,
    // rowsStamp() only when rows come, go or are re-sorted.
    unsigned stamp() const { return m_stamp; }
    unsigned rowsStamp() const { return m_rowsStamp; }
    void touch() { ++m_stamp; }
    void touchRows() { ++m_rowsStamp; ++m_stamp; }

    // The grid control that shows this model, for rows' GetControl.
    void setControl(CXTPReportControl* control) { m_control = control; }
    // Told before a record (nullptr: every record) is deleted.
    std::function<void(CXTPReportRecord*)> onRecordGoing;
    CXTPReportControl* control() const { return m_control; }

    // The order of two records by the sort columns (negative: a first).
    int compareRecords(CXTPReportRecord* a, CXTPReportRecord* b);

private:
    void renumberRows(int from);
    void recordGoing(CXTPReportRecord* record);

    CXTPReportRecords m_records;
    CXTPReportColumns m_columns;
    CXTPReportRows m_rows;
    CXTPReportSelectedRows m_selected;
    CXTPReportPaintManager m_paint;
    CXTPReportRecord* m_focused = nullptr;
    CXTPReportRecord* m_anchor = nullptr;
    CXTPReportControl* m_control = nullptr;
    bool m_multiple = true;
    unsigned m_stamp = 0;
    unsigned m_rowsStamp = 0;
};

}  // namespace xtp
