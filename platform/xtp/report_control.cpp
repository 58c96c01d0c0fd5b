// The report grid control: the model's operations, the window's messages (mouse, keys,
// scrolling, painting), in-place editing and notifications to the parent.
#include "platform/xtp/report_control.h"

#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/xtp/report_view.h"

#include <QCursor>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Asks the grid to end editing once the edit box's own handler has returned.
const UINT kEndEditMessage = WM_APP + 0x3F00;

// The edit box over a cell: Enter keeps the text, Escape drops it, leaving the box keeps it.
class InplaceEdit : public CEdit {
public:
    explicit InplaceEdit(CXTPReportControl* grid) : m_grid(grid) {}
    // Set when the end of the edit has been asked for or EndEdit has taken the box over; from then
    // on further keys and focus changes ask for nothing more.
    bool m_ending = false;

protected:
    // Both keys are consumed here and end in finish(), differing only in the flag; the other keys
    // go to the edit box as usual.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
            finish(nChar == VK_RETURN);
            return;
        }
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
        if (nChar == '\r' || nChar == 27) return;  // no beep for the keys handled above
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    // The base handler runs first, then the loss of focus counts as a request to keep the text.
    // After Enter or Escape this request is ignored, because m_ending is already set.
    afx_msg void OnKillFocus(CWnd* pNewWnd) {
        CEdit::OnKillFocus(pNewWnd);
        finish(true);
    }
    // Inside a dialog Enter and Escape would normally go to the default and cancel buttons.
    // Claiming all keys brings them to OnKeyDown instead.
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS; }
    DECLARE_MESSAGE_MAP()

private:
    // The first request wins: Escape followed by the loss of focus posts a single message with 0,
    // so the text stays dropped. The message is posted, not sent, because EndEdit deletes this
    // object and the handler that called finish() is still running on it.
    void finish(bool apply) {
        if (m_ending) return;
        m_ending = true;
        m_grid->PostMessage(kEndEditMessage, apply ? 1 : 0, 0);
    }
    // Not owned. The grid owns this box through m_edit and destroys it before it goes itself.
    CXTPReportControl* m_grid;
};

BEGIN_MESSAGE_MAP(InplaceEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

bool keyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// QRect's right and bottom are the last pixels inside, CRect's are one past them. A QRect at 0,0
// of size 100 by 20 has right 99 and bottom 19 and becomes CRect(0, 0, 100, 20); without the + 1
// each rectangle would lose a column and a row of pixels.
CRect toCRect(const QRect& r) { return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

}  // namespace

IMPLEMENT_DYNCREATE(CXTPReportControl, CWnd)

BEGIN_MESSAGE_MAP(CXTPReportControl, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_MESSAGE(kEndEditMessage, OnInplaceEditEnd)
END_MESSAGE_MAP()

void CXTPReportHeader::SetAutoColumnSizing(BOOL bAutoColumnSizing) {
    m_bAutoColumnSizing = bAutoColumnSizing;
    // The switch affects the shown widths, so the layout has to be worked out again. Without a
    // view this does nothing and the flag is simply kept.
    m_pControl->AdjustLayout();
}

// The model and the header exist from the start, which lets a grid be filled before or without a
// window. The view is made later by attachView, so m_view can be null in every method that uses
// it.
CXTPReportControl::CXTPReportControl()
    : m_model(std::make_unique<xtp::ReportModel>()),
      m_header(std::make_unique<CXTPReportHeader>(this)),
      m_strNoItems(_T("There are no items to show.")) {
    m_model->setControl(this);
    // An edit of a record that goes is dropped, not written into freed memory.
    m_model->onRecordGoing = [this](CXTPReportRecord* r) {
        // A null record matches whatever record is being edited. EndEdit(FALSE) neither calls
        // OnEditChanged nor notifies the parent, so the departing item is left alone.
        if (m_edit && m_editArgs.pItem && (!r || m_editArgs.pItem->GetRecord() == r)) EndEdit(FALSE);
    };
    xtp::registerReportWindowClass();
}

// The order matters: the edit box is a child of this window and goes first, then the window, and
// the view last, since it works on this control and may be needed by messages that arrive while
// the window is being destroyed.
CXTPReportControl::~CXTPReportControl() {
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->DestroyWindow();
    m_edit.reset();
    if (GetSafeHwnd()) DestroyWindow();
    m_view.reset();
}

BOOL CXTPReportControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                               CCreateContext* pContext) {
    xtp::registerReportWindowClass();
    return CWnd::Create(XTPREPORTCTRL_CLASSNAME, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

// Makes the view once; a later call keeps it and lays it out afresh. It is reached from OnCreate,
// PreSubclassWindow and OnPaint, and whichever comes first creates the view.
void CXTPReportControl::attachView() {
    if (!m_view) m_view = std::make_unique<xtp::ReportView>(this);
    m_view->invalidateLayout();
    m_view->update();
}

int CXTPReportControl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    attachView();
    return 0;
}

// A control that already exists, such as one from a dialog template, had its WM_CREATE before this
// object was attached, so OnCreate does not run for it and the view is made here.
void CXTPReportControl::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    attachView();
}

// An open edit is thrown away here without going through EndEdit: its text is not written and the
// parent hears nothing. The model stays, so the records can still be read after the window has
// gone.
void CXTPReportControl::OnDestroy() {
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->DestroyWindow();
    m_edit.reset();
    CWnd::OnDestroy();
}

// ---- Content ----------------------------------------------------------------------------

CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* pColumn) {
    CXTPReportColumn* c = m_model->columns()->Add(pColumn);
    AdjustLayout();
    return c;
}

// Touches only the list of records and asks for no layout; the rows follow with the next Populate.
CXTPReportRecord* CXTPReportControl::AddRecord(CXTPReportRecord* pRecord) {
    return m_model->records()->Add(pRecord);
}

void CXTPReportControl::AddRecordEx(CXTPReportRecord* pRecord) {
    m_model->addRecordEx(pRecord);
    AdjustLayout();
}

// With bAdjustLayout FALSE a caller can remove many records and lay out once at the end. A record
// that was not removed causes no layout in either case.
BOOL CXTPReportControl::RemoveRecordEx(CXTPReportRecord* pRecord, BOOL bAdjustLayout) {
    const BOOL removed = m_model->removeRecordEx(pRecord);
    if (removed && bAdjustLayout) AdjustLayout();
    return removed;
}

BOOL CXTPReportControl::RemoveRowEx(CXTPReportRow* pRow, BOOL bAdjustLayout) {
    return pRow ? RemoveRecordEx(pRow->GetRecord(), bAdjustLayout) : FALSE;
}

void CXTPReportControl::ResetContent(BOOL bUpdateControl) {
    m_model->resetContent();
    if (bUpdateControl) AdjustLayout();
}

// The open edit is finished before the rows are rebuilt, because m_editArgs points at a current
// row and XTP_NM_REPORT_VALUECHANGED hands that row to the parent.
void CXTPReportControl::Populate() {
    if (m_edit) EndEdit(TRUE);
    m_model->populate();
    AdjustLayout();
}

void CXTPReportControl::ExpandAll(BOOL) {
    for (int i = 0; i < GetRecords()->GetCount(); ++i) GetRecords()->GetAt(i)->SetExpanded(TRUE);
    RedrawControl();
}

void CXTPReportControl::CollapseAll() {
    for (int i = 0; i < GetRecords()->GetCount(); ++i) GetRecords()->GetAt(i)->SetExpanded(FALSE);
    RedrawControl();
}

void CXTPReportControl::SetMultipleSelection(BOOL bMultipleSelection) {
    m_model->setMultipleSelection(bMultipleSelection != FALSE);
    RedrawControl();
}

// Without Ctrl the old selection is cleared first, so a null row leaves nothing selected and
// nothing focused. With Ctrl the selection is untouched and only the focus moves. No
// XTP_NM_REPORT_SELCHANGED is sent for a change made this way.
void CXTPReportControl::SetFocusedRow(CXTPReportRow* pRow, BOOL bControlKey) {
    if (!bControlKey) {
        m_model->clearSelection();
        if (pRow && pRow->GetRecord()) m_model->setSelected(pRow->GetRecord(), true);
    }
    m_model->setFocusedRow(pRow);
    if (pRow) EnsureVisible(pRow);
    RedrawControl();
}

void CXTPReportControl::EnsureVisible(CXTPReportRow* pRow) {
    if (m_view && pRow) m_view->scrollToRow(pRow->GetIndex());
}

void CXTPReportControl::SetGridStyle(BOOL bVertical, XTPReportGridStyle gridStyle) {
    GetPaintManager()->SetGridStyle(bVertical, gridStyle);
    RedrawControl();
}

XTPReportGridStyle CXTPReportControl::GetGridStyle(BOOL bVertical) const {
    return GetPaintManager()->GetGridStyle(bVertical);
}

void CXTPReportControl::ShowHeader(BOOL bShow) {
    m_bHeaderVisible = bShow;
    AdjustLayout();
}

void CXTPReportControl::RedrawControl() {
    // FALSE asks for no background erase, in line with OnEraseBkgnd, which reports the erase as
    // done without drawing; the whole picture comes from OnPaint.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CXTPReportControl::AdjustLayout() {
    // Laid out again when next painted or measured, so filling row by row stays cheap.
    if (!m_view) return;
    m_view->invalidateLayout();
    RedrawControl();
}

// ---- Geometry ---------------------------------------------------------------------------

CRect CXTPReportControl::GetHeaderRect() const {
    if (!m_view || !m_bHeaderVisible) return CRect();
    // AdjustLayout merely marks the layout as out of date, so each geometry method calls update()
    // before it reads positions. Without it a rectangle could describe the layout before the last
    // change.
    m_view->update();
    const QRect vp = m_view->viewport();
    return toCRect(QRect(vp.left(), vp.top(), vp.width(), m_view->headerHeight()));
}

CRect CXTPReportControl::GetRowRect(const CXTPReportRow* pRow) const {
    if (!m_view || !pRow) return CRect();
    m_view->update();
    const QRect area = m_view->rowsArea();
    return toCRect(QRect(area.left(), m_view->rowTop(pRow->GetIndex()), area.width(), m_view->rowHeight(pRow->GetIndex())));
}

// Finds the column among the view's spans and combines its left edge and width with the row's top
// and height. A column that has no span gives an empty rectangle, which EditItem takes as a reason
// not to open.
CRect CXTPReportControl::GetCellRect(const CXTPReportRow* pRow, const CXTPReportColumn* pColumn) const {
    if (!m_view || !pRow || !pColumn) return CRect();
    m_view->update();
    const auto& spans = m_view->spans();
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].column == pColumn) {
            return toCRect(QRect(m_view->spanLeft(static_cast<int>(i)), m_view->rowTop(pRow->GetIndex()), spans[i].width,
                                 m_view->rowHeight(pRow->GetIndex())));
        }
    }
    return CRect();
}

// A row can come back with a null column when the point is level with a row but outside every
// column, so callers must check the column before asking for an item. The output is cleared first
// and is therefore defined on each way out.
CXTPReportRow* CXTPReportControl::HitTest(CPoint pt, CXTPReportColumn** ppColumn) const {
    if (ppColumn) *ppColumn = nullptr;
    if (!m_view) return nullptr;
    m_view->update();
    const int row = m_view->rowAt(pt.y);
    if (row < 0) return nullptr;
    if (ppColumn) {
        const int span = m_view->spanAt(pt.x);
        *ppColumn = span >= 0 ? m_view->spans()[static_cast<size_t>(span)].column : nullptr;
    }
    return GetRows()->GetAt(row);
}

CXTPReportColumn* CXTPReportControl::HitTestHeader(CPoint pt) const {
    if (!m_view || !m_bHeaderVisible) return nullptr;
    m_view->update();
    const QRect vp = m_view->viewport();
    // The band includes its top pixel and excludes the one after its last, so with a top of 0 and
    // a height of 20 it covers y from 0 to 19.
    if (pt.y < vp.top() || pt.y >= vp.top() + m_view->headerHeight()) return nullptr;
    const int span = m_view->spanAt(pt.x);
    return span >= 0 ? m_view->spans()[static_cast<size_t>(span)].column : nullptr;
}

int CXTPReportControl::GetTopRowIndex() const { return m_view ? m_view->firstVisibleRow() : 0; }

void CXTPReportControl::SetTopRow(int nIndex) {
    if (!m_view) return;
    m_view->update();
    const int top = m_view->rowTop(nIndex);
    if (top < 0) return;
    // rowTop is measured in the window at the current scroll position, so the distance to the top
    // of the rows area is added to that position. With a scroll of 100, a row at 60 and an area
    // starting at 20, the new scroll is 140 and the row moves up by 40.
    m_view->setScrollY(m_view->scrollY() + top - m_view->rowsArea().top());
}

// ---- Notifications ----------------------------------------------------------------------

LRESULT CXTPReportControl::SendNotifyMessage(UINT nMessage, NMHDR* pNMHDR) const {
    if (!GetSafeHwnd()) return 0;
    NMHDR plain{};
    // Callers without extra data pass null and the local header is used. It lives long enough
    // because SendMessage returns only after the parent has handled it. A header passed in has its
    // three fields overwritten.
    NMHDR* hdr = pNMHDR ? pNMHDR : &plain;
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    hdr->code = nMessage;
    // The parent comes first; the owner is used only when there is no parent, and with neither the
    // result is 0.
    CWnd* owner = GetParent();
    if (!owner) owner = GetOwner();
    if (!owner) return 0;
    return owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
}

LRESULT CXTPReportControl::SendMessageToParent(CXTPReportRow* pRow, CXTPReportRecordItem* pItem,
                                               CXTPReportColumn* pColumn, UINT nMessage, CPoint* pPoint,
                                               int nHyperlink) const {
    XTP_NM_REPORTRECORDITEM nm{};
    nm.pRow = pRow;
    nm.pItem = pItem;
    nm.pColumn = pColumn;
    nm.nHyperlink = nHyperlink;
    if (pPoint) nm.pt = *pPoint;
    // The NMHDR is the first member of the structure, so its address is also that of the whole
    // structure, and the receiver can cast the pointer back to reach the row, item and column.
    // Without a point, pt stays 0,0.
    return SendNotifyMessage(nMessage, &nm.hdr);
}

// Sends only when the selection really changed. The parent's handler runs before this returns and
// may rebuild the rows, so a caller that goes on using its row must compare rowsStamp() from
// before and after.
void CXTPReportControl::notifySelection(bool changed, CXTPReportRow* row, CXTPReportColumn* column, CPoint pt) {
    if (changed) SendNotifyMessage(XTP_NM_REPORT_SELCHANGED, nullptr);
    (void)row;
    (void)column;
    (void)pt;
}

// ---- Editing ------------------------------------------------------------------------------

BOOL CXTPReportControl::EditItem(XTP_REPORTRECORDITEM_ARGS* pItemArgs) {
    if (!pItemArgs || !pItemArgs->pRow || !pItemArgs->pColumn || !GetSafeHwnd()) return FALSE;
    CXTPReportRecord* record = pItemArgs->pRow->GetRecord();
    // An item given by the caller wins; otherwise the row's record is asked for the item of that
    // column.
    CXTPReportRecordItem* item = pItemArgs->pItem ? pItemArgs->pItem : (record ? record->GetItem(pItemArgs->pColumn) : nullptr);
    // Editing needs the consent of the grid, the column, the item and the record; one refusal is
    // enough to return FALSE.
    if (!item || !m_bAllowEdit || !pItemArgs->pColumn->IsEditable() || !item->IsEditable() || !record->IsEditable())
        return FALSE;
    if (m_edit) EndEdit(TRUE);
    // Scrolling comes before the cell is measured, since it moves the cell and the box would
    // otherwise open at the old place.
    EnsureVisible(pItemArgs->pRow);
    CRect cell = GetCellRect(pItemArgs->pRow, pItemArgs->pColumn);
    if (cell.IsRectEmpty()) return FALSE;
    cell.bottom = std::min<LONG>(cell.bottom, cell.top + std::max(m_view ? m_view->rowHeight(pItemArgs->pRow->GetIndex()) : 0, 18));
    m_editArgs = *pItemArgs;
    m_editArgs.pControl = this;
    m_editArgs.pItem = item;
    // XTP_NM_REPORT_BEGINEDIT lets the parent act before the box exists. If its handler rebuilds
    // the rows the stamp differs, the row and item can no longer be relied on, and no box is
    // opened.
    const unsigned rows = m_model->rowsStamp();
    SendMessageToParent(m_editArgs.pRow, item, m_editArgs.pColumn, XTP_NM_REPORT_BEGINEDIT);
    if (m_model->rowsStamp() != rows) return FALSE;
    // An item's own alignment counts when it is 0 or more; a negative one means the column's is
    // used. The mask keeps just the text part. Left needs no style flag because it is the edit
    // control's default.
    const int align = (item->GetAlignment() >= 0 ? item->GetAlignment() : pItemArgs->pColumn->GetAlignment()) & xtpColumnTextMask;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    if (align == xtpColumnTextRight) style |= ES_RIGHT;
    if (align == xtpColumnTextCenter) style |= ES_CENTER;
    // Held locally until the window exists, so a failed Create deletes the object and leaves
    // m_edit null and the grid out of edit mode.
    auto edit = std::make_unique<InplaceEdit>(this);
    if (!edit->Create(style, cell, this, 0)) return FALSE;
    edit->SetFont(GetFont(), FALSE);
    edit->SetWindowText(item->GetCaption(pItemArgs->pColumn));
    // Selects the whole text, so typing at once replaces it.
    edit->SetSel(0, -1);
    // Stored before the focus moves, so that code run by the focus change already finds the grid
    // in edit mode.
    m_edit = std::move(edit);
    m_edit->SetFocus();
    return TRUE;
}

void CXTPReportControl::EndEdit(BOOL bApply) {
    if (!m_edit) return;
    // Taking the box out of m_edit first ends edit mode at once: a nested call, from a focus
    // change or from the parent's handler, finds null and returns.
    std::unique_ptr<CEdit> edit = std::move(m_edit);
    // Destroying a focused box makes it lose the focus, which would post another end message; that
    // message could arrive late and close the next edit.
    if (auto* e = dynamic_cast<InplaceEdit*>(edit.get())) e->m_ending = true;
    CString text;
    if (edit->GetSafeHwnd()) edit->GetWindowText(text);
    // Copied and cleared before any handler runs, so an edit started from OnEditChanged or by the
    // parent can fill m_editArgs without disturbing this one.
    const XTP_REPORTRECORDITEM_ARGS args = m_editArgs;
    m_editArgs = XTP_REPORTRECORDITEM_ARGS{};
    // Asked while the box still exists. The grid takes the focus back only if the box had it; when
    // the user has already gone to another control, the focus stays there.
    const bool hadFocus = edit->GetSafeHwnd() && CWnd::GetFocus() == edit.get();
    if (edit->GetSafeHwnd()) edit->DestroyWindow();
    edit.reset();
    if (hadFocus && GetSafeHwnd()) SetFocus();
    // Unchanged text counts as no edit: opening a cell that shows 12 and pressing Enter on 12
    // neither calls OnEditChanged nor notifies the parent.
    if (bApply && args.pItem && text != args.pItem->GetCaption(args.pColumn)) {
        // The item gets its own changeable copy, so whatever it does to the arguments does not
        // alter the notification that follows.
        XTP_REPORTRECORDITEM_ARGS a = args;
        args.pItem->OnEditChanged(&a, text);
        SendMessageToParent(args.pRow, args.pItem, args.pColumn, XTP_NM_REPORT_VALUECHANGED);
    }
    AdjustLayout();
}

// Receives what InplaceEdit::finish posted: 1 keeps the text, 0 drops it. If the edit ended in the
// meantime, EndEdit finds no box and does nothing.
LRESULT CXTPReportControl::OnInplaceEditEnd(WPARAM wParam, LPARAM) {
    EndEdit(wParam != 0);
    return 0;
}

// The record and the item must be editable, but the grid's AllowEdit switch is not consulted, so
// boxes can be ticked where text editing is off. The new state is set before OnCheckChanged and
// the notification, and both therefore see it.
BOOL CXTPReportControl::ToggleCheck(CXTPReportRow* pRow, CXTPReportColumn* pColumn) {
    if (!pRow || !pColumn || !pRow->GetRecord()) return FALSE;
    CXTPReportRecordItem* item = pRow->GetRecord()->GetItem(pColumn);
    if (!item || !item->GetHasCheckbox() || !item->IsEditable() || !pRow->GetRecord()->IsEditable()) return FALSE;
    item->SetChecked(!item->IsChecked());
    XTP_REPORTRECORDITEM_ARGS args{this, pRow, pColumn, item};
    item->OnCheckChanged(&args);
    SendMessageToParent(pRow, item, pColumn, XTP_NM_REPORT_CHECKED);
    RedrawControl();
    return TRUE;
}

// ---- Drag and drop ------------------------------------------------------------------------

DROPEFFECT CXTPReportControl::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

BOOL CXTPReportControl::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

// ---- Messages -----------------------------------------------------------------------------

BOOL CXTPReportControl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTPReportControl::OnPaint() {
    CPaintDC dc(this);
    if (!m_view) attachView();
    QPainter* p = dc.m_hDC ? dc.m_hDC->painter : nullptr;
    if (!p) return;
    const RECT& r = dc.m_ps.rcPaint;
    QRect dirty(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // An empty update rectangle is taken to mean the whole client area, so that a paint request
    // still draws something.
    if (dirty.isEmpty()) dirty = m_view->client();
    m_view->paint(*p, dirty, CWnd::GetFocus() == this);
}

void CXTPReportControl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

void CXTPReportControl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Finished before the hit test, because storing a value can change the layout and the click
    // should be matched against what is there afterwards.
    if (m_edit) EndEdit(TRUE);
    SetFocus();
    if (!m_view) return;
    m_view->update();
    const QRect vp = m_view->viewport();
    if (m_bHeaderVisible && point.y >= vp.top() && point.y < vp.top() + m_view->headerHeight()) {
        // The border is tested before the caption, so grabbing it starts a resize and does not
        // sort. If resizing is off for the header or the column, the same click goes on to
        // sorting.
        const int border = m_view->borderAt(point.x);
        if (border >= 0 && m_header->IsAllowColumnResize()) {
            CXTPReportColumn* c = m_view->spans()[static_cast<size_t>(border)].column;
            if (c->IsResizable()) {
                m_resizing = border;
                m_resizeStartX = point.x;
                // The width as shown, which can differ from the column's own set width when
                // columns size themselves; starting from the set width would make the border jump.
                m_resizeStartWidth = m_view->spans()[static_cast<size_t>(border)].width;
                // With the mouse captured, moves and the button's release still arrive when the
                // pointer leaves the window. OnLButtonUp gives the capture back.
                SetCapture();
                return;
            }
        }
        CXTPReportColumn* column = HitTestHeader(point);
        if (column && m_header->IsAllowColumnSort() && m_model->sortByHeader(column)) {
            AdjustLayout();
            SendNotifyMessage(XTP_NM_REPORT_SORTORDERCHANGED, nullptr);
        }
        return;
    }
    CXTPReportColumn* column = nullptr;
    CXTPReportRow* row = HitTest(point, &column);
    if (!row) return;
    // Read before clickRow moves the focus. With EditOnClick, the first click on a cell only
    // focuses it and a second one opens the edit.
    const bool wasFocused = row->IsFocused() && column == GetFocusedColumn();
    CXTPReportRecordItem* item = column ? row->GetRecord()->GetItem(column) : nullptr;
    // A click on the drop button selects just this row, whatever Ctrl or Shift say, and sends
    // XTP_NM_REPORT_INPLACEBUTTONDOWN in place of NM_CLICK.
    if (item && item->HasDropButton() && GetDropButtonRect(row, column).PtInRect(point)) {
        const bool focusChanged = m_model->clickRow(row, false, false);
        m_focusedColumn = column;
        RedrawControl();
        const unsigned rows = m_model->rowsStamp();
        notifySelection(focusChanged, row, column, point);
        if (m_model->rowsStamp() == rows) SendMessageToParent(row, item, column, XTP_NM_REPORT_INPLACEBUTTONDOWN, &point);
        return;
    }
    if (item && item->GetHasCheckbox()) {
        const CRect cell = GetCellRect(row, column);
        const QRect box = m_view->checkBoxRect(QRect(cell.left, cell.top, cell.Width(), cell.Height()), item, column);
        // The box takes clicks two pixels beyond each edge: one covering x from 4 to 16 reacts
        // from 2 to 18.
        if (box.adjusted(-2, -2, 2, 2).contains(point.x, point.y)) ToggleCheck(row, column);
    }
    const bool changed = m_model->clickRow(row, (nFlags & MK_CONTROL) != 0, (nFlags & MK_SHIFT) != 0);
    m_focusedColumn = column;
    EnsureVisible(row);
    RedrawControl();
    const unsigned rows = m_model->rowsStamp();
    notifySelection(changed, row, column, point);
    if (m_model->rowsStamp() != rows) return;
    SendMessageToParent(row, item, column, NM_CLICK, &point);
    if (m_model->rowsStamp() != rows) return;
    // Items with a check box are left out, since a click on them is for ticking and not for
    // editing text.
    if (wasFocused && m_bEditOnClick && item && !item->GetHasCheckbox()) {
        XTP_REPORTRECORDITEM_ARGS args{this, row, column, item};
        EditItem(&args);
    }
}

void CXTPReportControl::OnLButtonUp(UINT nFlags, CPoint point) {
    // The width was already applied during the moves, so ending the resize only clears the state
    // and frees the mouse.
    if (m_resizing >= 0) {
        m_resizing = -1;
        ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

namespace {
constexpr UINT_PTR kTooltipTimer = 0x7471;
}

void CXTPReportControl::OnMouseMove(UINT nFlags, CPoint point) {
    // The index is checked against the current spans because the columns may have changed since
    // the drag began.
    if (m_resizing >= 0 && m_view && m_resizing < static_cast<int>(m_view->spans().size())) {
        CXTPReportColumn* c = m_view->spans()[static_cast<size_t>(m_resizing)].column;
        // Counted from where the drag began, not from the last move, so nothing drifts after the
        // limit is hit. With a start width of 100 at x 200, the pointer at 230 gives 130, and at
        // 90 gives -10, which is raised to the minimum width.
        c->SetWidth(std::max(c->GetMinWidth(), m_resizeStartWidth + point.x - m_resizeStartX));
        AdjustLayout();
        return;
    }
    CXTPReportColumn* column = nullptr;
    CXTPReportRow* row = HitTest(point, &column);
    CXTPReportRecordItem* item = row && column ? row->GetRecord()->GetItem(column) : nullptr;
    CString tooltip = item ? item->GetTooltip() : CString();
    if (!row && m_view) {
        // A header too narrow for its caption shows the whole caption on the pointer.
        const int span = HitTestHeader(point) ? m_view->spanAt(point.x) : -1;
        if (span >= 0 && m_view->headerCaptionCut(span)) tooltip = m_view->spans()[static_cast<size_t>(span)].column->GetCaption();
        // borderAt looks at x alone, so HitTestHeader is needed to keep the resize cursor out of
        // the rows below.
        if (m_bHeaderVisible && m_header->IsAllowColumnResize() && m_view->borderAt(point.x) >= 0 && HitTestHeader(point))
            if (CWinApp* app = AfxGetApp()) ::SetCursor(app->LoadStandardCursor(IDC_SIZEWE));
    }
    // The timer restarts only when the text changes: moving about within one cell, or between
    // cells with equal tooltips, neither restarts the delay nor hides a tooltip on show.
    if (tooltip != m_pendingTooltip) {
        KillTimer(kTooltipTimer);
        m_pendingTooltip = tooltip;
        if (!m_shownTooltip.IsEmpty()) {
            QToolTip::hideText();
            m_shownTooltip.Empty();
        }
        if (!tooltip.IsEmpty()) SetTimer(kTooltipTimer, UINT(std::max(m_tooltipDelay, 0)), nullptr);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CXTPReportControl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTooltipTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and one showing per wait is wanted.
    KillTimer(kTooltipTimer);
    m_shownTooltip = m_pendingTooltip;
    if (!m_shownTooltip.IsEmpty()) QToolTip::showText(QCursor::pos(), mfc::ui::toQ(m_shownTooltip));
}

CRect CXTPReportControl::GetDropButtonRect(const CXTPReportRow* pRow, const CXTPReportColumn* pColumn) const {
    const CRect cell = GetCellRect(pRow, pColumn);
    if (cell.IsRectEmpty()) return cell;
    // The left edge is held inside the cell: a cell from 100 to 150 gives 134 to 150, while one
    // from 100 to 110 is all button.
    return CRect(std::max(cell.left, cell.right - 16), cell.top, cell.right, cell.bottom);
}

void CXTPReportControl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CXTPReportColumn* column = nullptr;
    CXTPReportRow* row = HitTest(point, &column);
    if (!row) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    CXTPReportRecordItem* item = column ? row->GetRecord()->GetItem(column) : nullptr;
    const unsigned rows = m_model->rowsStamp();
    SendMessageToParent(row, item, column, NM_DBLCLK, &point);
    // A parent that refilled the grid has deleted the row and item we hold.
    if (m_model->rowsStamp() != rows) return;
    // The parent's NM_DBLCLK handler may have opened an edit itself, so m_edit is looked at again
    // before another is started.
    if (item && !item->GetHasCheckbox() && m_bAllowEdit && !m_edit) {
        XTP_REPORTRECORDITEM_ARGS args{this, row, column, item};
        EditItem(&args);
    }
}

void CXTPReportControl::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_edit) EndEdit(TRUE);
    SetFocus();
    if (CXTPReportColumn* header = HitTestHeader(point)) {
        SendMessageToParent(nullptr, nullptr, header, XTP_NM_REPORT_HEADER_RCLICK, &point);
        return;
    }
    CXTPReportColumn* column = nullptr;
    CXTPReportRow* row = HitTest(point, &column);
    if (row) {
        bool changed = false;
        // Right-clicking a row that is already selected keeps the selection, so a menu can act on
        // several rows; an unselected row becomes the only one selected. The focus moves in both
        // cases.
        if (!row->IsSelected()) changed = m_model->clickRow(row, false, false);
        m_model->setFocusedRow(row);
        RedrawControl();
        const unsigned rows = m_model->rowsStamp();
        notifySelection(changed, row, column, point);
        if (m_model->rowsStamp() != rows) return;
        SendMessageToParent(row, row->GetRecord()->GetItem(column), column, NM_RCLICK, &point);
    }
    (void)nFlags;
}

BOOL CXTPReportControl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (!m_view) return FALSE;
    m_view->update();
    // One wheel notch is 120 and moves three rows, so a delta of -120 with rows 20 high scrolls
    // down by 60. The maximum keeps the step at one pixel or more.
    m_view->setScrollY(m_view->scrollY() - zDelta / 120 * 3 * std::max(m_view->rowHeight(0), 1));
    (void)nFlags;
    (void)pt;
    return TRUE;
}

void CXTPReportControl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!m_view) return;
    const int line = std::max(m_view->rowHeight(0), 1);
    // A page is the height of the rows area, but at least a line, so paging still moves in a very
    // low window.
    const int page = std::max(m_view->rowsArea().height(), line);
    int y = m_view->scrollY();
    switch (nSBCode) {
        case SB_LINEUP: y -= line; break;
        case SB_LINEDOWN: y += line; break;
        case SB_PAGEUP: y -= page; break;
        case SB_PAGEDOWN: y += page; break;
        case SB_TOP: y = 0; break;
        // A position far beyond the content, with setScrollY left to settle on the end. Halving
        // the maximum leaves room for adding to it without overflow.
        case SB_BOTTOM: y = INT32_MAX / 2; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: y = static_cast<int>(nPos); break;
        default: return;
    }
    m_view->setScrollY(y);
    (void)pScrollBar;
}

void CXTPReportControl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!m_view) return;
    int x = m_view->scrollX();
    switch (nSBCode) {
        case SB_LINELEFT: x -= 20; break;
        case SB_LINERIGHT: x += 20; break;
        case SB_PAGELEFT: x -= m_view->viewport().width(); break;
        case SB_PAGERIGHT: x += m_view->viewport().width(); break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = INT32_MAX / 2; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = static_cast<int>(nPos); break;
        default: return;
    }
    m_view->setScrollX(x);
    (void)pScrollBar;
}

void CXTPReportControl::moveFocus(int delta, bool shift, bool control) {
    CXTPReportRows* rows = GetRows();
    if (rows->GetCount() == 0) return;
    CXTPReportRow* focused = GetFocusedRow();
    // Without a focused row the keys start from just outside the list: Down and End reach in
    // from the top, Up from the bottom, Home still lands on the first row.
    const long long from = focused ? focused->GetIndex() : (delta > 0 ? -1 : rows->GetCount());
    // With 10 rows and row 7 focused, Page Down by 5 gives 12, held to 9. With no focus it starts
    // at -1 and lands on 4. The sum is 64-bit, so the huge steps of Home and End cannot overflow
    // before the clamp.
    const int index = int(std::clamp<long long>(from + delta, 0, rows->GetCount() - 1));
    CXTPReportRow* row = rows->GetAt(index);
    bool changed = false;
    if (control) {
        // Ctrl moves the focus alone; the selection stays, changed remains false and no selection
        // notice goes out.
        m_model->setFocusedRow(row);
    } else {
        changed = m_model->clickRow(row, false, shift);
    }
    EnsureVisible(row);
    RedrawControl();
    notifySelection(changed, row, GetFocusedColumn(), CPoint());
}

void CXTPReportControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const bool shift = keyDown(VK_SHIFT), control = keyDown(VK_CONTROL);
    const int page = m_view ? m_view->pageRows() : 10;
    switch (nChar) {
        case VK_UP: moveFocus(-1, shift, control); return;
        case VK_DOWN: moveFocus(1, shift, control); return;
        case VK_PRIOR: moveFocus(-page, shift, control); return;
        case VK_NEXT: moveFocus(page, shift, control); return;
        case VK_HOME: moveFocus(-INT32_MAX / 2, shift, control); return;
        case VK_END: moveFocus(INT32_MAX / 2, shift, control); return;
        case VK_LEFT:
        case VK_RIGHT:
            // Left and Right move between cells only when FocusSubItems is on and columns are
            // shown; otherwise the base class gets the key.
            if (m_bFocusSubItems && m_view && !m_view->spans().empty()) {
                const auto& spans = m_view->spans();
                int i = 0;
                for (size_t k = 0; k < spans.size(); ++k) {
                    if (spans[k].column == GetFocusedColumn()) i = static_cast<int>(k);
                }
                // Stops at the first and last shown column and does not wrap round.
                i = std::clamp(i + (nChar == VK_LEFT ? -1 : 1), 0, static_cast<int>(spans.size()) - 1);
                m_focusedColumn = spans[static_cast<size_t>(i)].column;
                RedrawControl();
                return;
            }
            break;
        case VK_SPACE: {
            CXTPReportRow* row = GetFocusedRow();
            if (!row) break;
            CXTPReportColumn* column = m_bFocusSubItems ? GetFocusedColumn() : nullptr;
            // Without a focused cell, Space goes to the first column whose item in this row has a
            // check box. If there is none, or ToggleCheck refuses, the key goes on to the base
            // class.
            for (int i = 0; !column && i < GetColumns()->GetCount(); ++i) {
                CXTPReportRecordItem* it = row->GetRecord()->GetItem(GetColumns()->GetAt(i));
                if (it && it->GetHasCheckbox()) column = GetColumns()->GetAt(i);
            }
            if (column && ToggleCheck(row, column)) return;
            break;
        }
        case VK_F2: {
            CXTPReportRow* row = GetFocusedRow();
            // With no focused column F2 edits the first visible one. EditItem makes all the
            // checks, so the key has no effect on a cell that may not be edited.
            CXTPReportColumn* column = GetFocusedColumn() ? GetFocusedColumn() : GetColumns()->GetVisibleAt(0);
            if (row && column) {
                XTP_REPORTRECORDITEM_ARGS args{this, row, column, row->GetRecord()->GetItem(column)};
                EditItem(&args);
            }
            return;
        }
        case VK_RETURN: {
            CXTPReportRow* row = GetFocusedRow();
            // The item is null by design of this call, and the row is null too when no row is
            // focused, so the parent must check both.
            SendMessageToParent(row, nullptr, GetFocusedColumn(), NM_RETURN);
            return;
        }
        default: break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CXTPReportControl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // OnKeyDown has already dealt with Space and Enter, so the characters that follow them stop
    // here.
    if (nChar == ' ' || nChar == '\r') return;
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// Claims the arrows and characters from a dialog's own navigation but not Tab, which still moves
// between controls.
UINT CXTPReportControl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CXTPReportControl::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    // OnPaint tells the view whether the grid has the focus, so gaining it, like losing it in
    // OnKillFocus, needs a repaint.
    RedrawControl();
}

void CXTPReportControl::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    RedrawControl();
}
