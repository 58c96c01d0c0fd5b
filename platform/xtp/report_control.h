// CXTPReportControl: the report grid. It owns a window-less model (records, columns, rows,
// selection, look settings; report_model.h) and, once it has a window, shows it: a header
// that sorts by a click, rows with the cells' colours and alignment, grid lines, check
// boxes, selection by mouse and keyboard, in-place editing where allowed, and drops of
// files. Every filling and reading operation works without a window, so reports made only
// for PDF or CSV use the same class.
//
// The window class is "XTPReport"; a dialog template control of that class becomes a grid
// when DDX_Control or SubclassDlgItem attaches a CXTPReportControl to it. Notifications go
// to the parent as WM_NOTIFY: NM_CLICK, NM_DBLCLK, NM_RCLICK and NM_RETURN with an
// XTP_NM_REPORTRECORDITEM, and the XTP_NM_REPORT_... codes below.
#pragma once

#include "platform/mfc/ui/wnd.h"
#include "platform/xtp/ole_data.h"
#include "platform/xtp/report_model.h"

#include <memory>

#define XTP_NM_REPORT_CHECKED (NM_FIRST - 51)
#define XTP_NM_REPORT_COLUMNORDERCHANGED (NM_FIRST - 52)
#define XTP_NM_REPORT_SORTORDERCHANGED (NM_FIRST - 53)
#define XTP_NM_REPORT_VALUECHANGED (NM_FIRST - 54)
#define XTP_NM_REPORT_SELCHANGED (NM_FIRST - 55)
#define XTP_NM_REPORT_FOCUS_CHANGED (NM_FIRST - 56)
#define XTP_NM_REPORT_HEADER_RCLICK (NM_FIRST - 57)
#define XTP_NM_REPORT_BEGINEDIT (NM_FIRST - 58)
// Sent by grids that store dropped items, once per stored item (the report grid itself
// only calls OnDragOver and OnDrop).
#define XTP_NM_REPORT_INPLACEBUTTONDOWN (NM_FIRST - 59)
#define XTP_NM_REPORT_DROP (NM_FIRST - 75)

// The grid's window class.
#define XTPREPORTCTRL_CLASSNAME _T("XTPReport")

struct XTP_NM_REPORTRECORDITEM {
    NMHDR hdr;
    CXTPReportRow* pRow;
    CXTPReportRecordItem* pItem;
    CXTPReportColumn* pColumn;
    int nHyperlink;
    POINT pt;
};

struct XTP_NM_REPORTDROP {
    NMHDR hdr;
    DROPEFFECT dropEffect;
    POINT pt;
    COleDataObject* pDataObject;
};

class CXTPReportHeader;
class CEdit;

namespace xtp {
class ReportView;
}

class CXTPReportControl : public CWnd {
    DECLARE_DYNCREATE(CXTPReportControl)
public:
    CXTPReportControl();
    ~CXTPReportControl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext = nullptr);
    using CWnd::Create;

    // ---- Content (no window needed) --------------------------------------------------
    // Both take ownership and return what they were given.
    CXTPReportColumn* AddColumn(CXTPReportColumn* pColumn);
    CXTPReportRecord* AddRecord(CXTPReportRecord* pRecord);
    // Adds the record and its row in sorted place at once (no Populate needed).
    void AddRecordEx(CXTPReportRecord* pRecord);
    // Removes (and deletes) the record, or the row's record, together with its row.
    BOOL RemoveRecordEx(CXTPReportRecord* pRecord, BOOL bAdjustLayout = TRUE);
    BOOL RemoveRowEx(CXTPReportRow* pRow, BOOL bAdjustLayout = TRUE);
    // Deletes all records and rows; the columns stay.
    void ResetContent(BOOL bUpdateControl = TRUE);
    // Rebuilds the rows from the records in the sort order and redraws.
    virtual void Populate();
    // Sorts the rows again by the current sort order (Populate does the same).
    void ReSortRows() { Populate(); }
    // Rows have no children here, so every row is expanded; kept for the callers.
    void ExpandAll(BOOL bRecursive = FALSE);
    void CollapseAll();

    CXTPReportRecords* GetRecords() const { return m_model->records(); }
    CXTPReportColumns* GetColumns() const { return m_model->columns(); }
    CXTPReportRows* GetRows() const { return m_model->rows(); }
    CXTPReportSelectedRows* GetSelectedRows() const { return m_model->selectedRows(); }
    CXTPReportPaintManager* GetPaintManager() const { return m_model->paintManager(); }
    CXTPReportHeader* GetReportHeader() const { return m_header.get(); }
    xtp::ReportModel* GetModel() const { return m_model.get(); }

    // ---- Selection and focus ------------------------------------------------------------
    void SetMultipleSelection(BOOL bMultipleSelection);
    BOOL IsMultipleSelection() const { return m_model->multipleSelection(); }
    CXTPReportRow* GetFocusedRow() const { return m_model->focusedRow(); }
    // Focuses the row; without Ctrl it also becomes the only selected row.
    void SetFocusedRow(CXTPReportRow* pRow, BOOL bControlKey = FALSE);
    // nullptr when none is focused (or the focused column was removed since).
    CXTPReportColumn* GetFocusedColumn() const {
        return GetColumns()->IndexOf(m_focusedColumn) >= 0 ? m_focusedColumn : nullptr;
    }
    void SetFocusedColumn(CXTPReportColumn* pColumn) { m_focusedColumn = pColumn; }
    // Scrolls so that the row is in view.
    void EnsureVisible(CXTPReportRow* pRow);

    // ---- Behaviour and look -------------------------------------------------------------
    // In-place editing of editable items of editable columns.
    void AllowEdit(BOOL bAllowEdit) { m_bAllowEdit = bAllowEdit; }
    BOOL IsAllowEdit() const { return m_bAllowEdit; }
    // A click on a focused cell starts editing (otherwise a double-click does).
    void EditOnClick(BOOL bEditOnClick) { m_bEditOnClick = bEditOnClick; }
    BOOL IsEditOnClick() const { return m_bEditOnClick; }
    // The keyboard moves between the cells of a row, not only between rows.
    void FocusSubItems(BOOL bFocusSubItems) { m_bFocusSubItems = bFocusSubItems; }
    BOOL IsFocusSubItems() const { return m_bFocusSubItems; }
    void SetGridStyle(BOOL bVertical, XTPReportGridStyle gridStyle);
    XTPReportGridStyle GetGridStyle(BOOL bVertical) const;
    void SetGridColor(COLORREF clr) { GetPaintManager()->SetGridColor(clr); }
    void ShowHeader(BOOL bShow = TRUE);
    BOOL IsHeaderVisible() const { return m_bHeaderVisible; }
    // The text shown when there are no rows.
    void SetNoItemsText(LPCTSTR lpszText) { m_strNoItems = lpszText; }
    // Repaints the window (nothing without one).
    void RedrawControl();
    void AdjustLayout();
    void AdjustScrollBars() { AdjustLayout(); }

    // ---- Editing --------------------------------------------------------------------------
    // Starts editing the item in place; FALSE when it is not editable or there is no window.
    BOOL EditItem(XTP_REPORTRECORDITEM_ARGS* pItemArgs);
    BOOL IsEditMode() const { return m_edit != nullptr; }
    // Ends editing: with bApply the text goes to the item (OnEditChanged) and
    // XTP_NM_REPORT_VALUECHANGED is sent.
    void EndEdit(BOOL bApply);
    CEdit* GetInplaceEdit() const { return m_edit.get(); }
    // Ticks or clears a check item as a click on its box does: OnCheckChanged and
    // XTP_NM_REPORT_CHECKED. FALSE when the item has no box or is not editable.
    BOOL ToggleCheck(CXTPReportRow* pRow, CXTPReportColumn* pColumn);

    // ---- Geometry (client coordinates; empty without a window) ---------------------------
    CRect GetHeaderRect() const;
    CRect GetRowRect(const CXTPReportRow* pRow) const;
    CRect GetCellRect(const CXTPReportRow* pRow, const CXTPReportColumn* pColumn) const;
    // The drop-down button of a cell whose item has one: the cell's right 16 pixels.
    CRect GetDropButtonRect(const CXTPReportRow* pRow, const CXTPReportColumn* pColumn) const;
    // The row (and column) under a point; nullptr when there is none.
    CXTPReportRow* HitTest(CPoint pt, CXTPReportColumn** ppColumn = nullptr) const;
    CXTPReportColumn* HitTestHeader(CPoint pt) const;
    int GetTopRowIndex() const;
    void SetTopRow(int nIndex);

    // ---- Tooltips ---------------------------------------------------------------------------
    // An item's tooltip shows once the mouse has rested on its cell for the delay (ms).
    void SetTooltipDelay(int nMilliseconds) { m_tooltipDelay = nMilliseconds; }
    int GetTooltipDelay() const { return m_tooltipDelay; }
    // The tooltip on show ("" when none).
    CString GetShownTooltip() const { return m_shownTooltip; }

    // ---- Drag and drop ------------------------------------------------------------------
    // Turns dropping on the window on or off (on by default once a subclass overrides
    // OnDrop; the base accepts nothing).
    void EnableDragDrop(BOOL bEnable) { m_bDropEnabled = bEnable; }
    BOOL IsDragDropEnabled() const { return m_bDropEnabled; }
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    // ---- Notifications ------------------------------------------------------------------
    using CWnd::SendNotifyMessage;
    // Sends WM_NOTIFY with the header filled in to the parent; returns its result.
    LRESULT SendNotifyMessage(UINT nMessage, NMHDR* pNMHDR) const;
    LRESULT SendMessageToParent(CXTPReportRow* pRow, CXTPReportRecordItem* pItem,
                                CXTPReportColumn* pColumn, UINT nMessage, CPoint* pPoint = nullptr,
                                int nHyperlink = -1) const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnInplaceEditEnd(WPARAM wParam, LPARAM lParam);
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    friend class xtp::ReportView;
    void attachView();
    void moveFocus(int delta, bool shift, bool control);
    void notifySelection(bool changed, CXTPReportRow* row, CXTPReportColumn* column, CPoint pt);

    std::unique_ptr<xtp::ReportModel> m_model;
    std::unique_ptr<CXTPReportHeader> m_header;
    std::unique_ptr<xtp::ReportView> m_view;
    std::unique_ptr<CEdit> m_edit;
    XTP_REPORTRECORDITEM_ARGS m_editArgs{};
    CXTPReportColumn* m_focusedColumn = nullptr;
    CString m_strNoItems;
    BOOL m_bAllowEdit = FALSE;
    BOOL m_bEditOnClick = FALSE;
    BOOL m_bFocusSubItems = FALSE;
    BOOL m_bHeaderVisible = TRUE;
    BOOL m_bDropEnabled = TRUE;
    int m_resizing = -1;  // column being resized by its header border, or -1
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;
    int m_tooltipDelay = 500;
    CString m_pendingTooltip, m_shownTooltip;
};

// The header's switches.
class CXTPReportHeader : public CObject {
public:
    explicit CXTPReportHeader(CXTPReportControl* pControl) : m_pControl(pControl) {}
    // Columns marked auto-size share out the width the window has (the columns' own
    // widths stay as set; only the shown widths follow the window).
    void SetAutoColumnSizing(BOOL bAutoColumnSizing);
    BOOL IsAutoColumnSizing() const { return m_bAutoColumnSizing; }
    void AllowColumnResize(BOOL bAllow) { m_bAllowColumnResize = bAllow; }
    BOOL IsAllowColumnResize() const { return m_bAllowColumnResize; }
    void AllowColumnSort(BOOL bAllow) { m_bAllowColumnSort = bAllow; }
    BOOL IsAllowColumnSort() const { return m_bAllowColumnSort; }
    CXTPReportControl* GetControl() const { return m_pControl; }

private:
    CXTPReportControl* m_pControl;
    BOOL m_bAutoColumnSizing = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    BOOL m_bAllowColumnSort = TRUE;
};
