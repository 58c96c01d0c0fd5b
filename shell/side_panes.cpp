// The side panes and the lockable splitter.
#include "shell/side_panes.h"

#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/summary_seam.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"

namespace {

// The index to open on the property table before LookupRecentFile may seek in it by reference
// number.
constexpr int kPropsRefIndex = 11;

CSettlementDoc* SessionOf(CView* view) {
    CSessionDocument* doc = SessionDocumentOf(view->GetDocument());
    return doc ? &doc->Session() : nullptr;
}

}  // namespace

// ---- CUsefulSplitterWnd ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CUsefulSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CUsefulSplitterWnd, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CUsefulSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base class would start dragging a bar on this click, so a locked splitter drops it.
    if (m_bLocked) return;
    CSplitterWnd::OnLButtonDown(nFlags, point);
}

void CUsefulSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bLocked) {
        // Goes past CSplitterWnd to its base, so the splitter's own tracking and hit testing don't
        // run while locked.
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CSplitterWnd::OnMouseMove(nFlags, point);
}

BOOL CUsefulSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Locked, the splitter claims its own area without choosing a cursor, and the mouse
    // moves no longer choose the sizing one: the pointer keeps its shape over the bars.
    if (m_bLocked) return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- CLeftTopView ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CLeftTopView, CFormView)

BEGIN_MESSAGE_MAP(CLeftTopView, CFormView)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLeftTopView::CLeftTopView() : CFormView(IDD_LEFT_TOP_VIEW) {}
CLeftTopView::~CLeftTopView() = default;

void CLeftTopView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENT_FILE_STATUS, m_status);
    DDX_Control(pDX, IDC_CURRENT_FILE_CAPTION, m_caption);
}

void CLeftTopView::OnInitialUpdate() {
    // The base call runs the data exchange that attaches m_status and m_caption to their controls.
    // The background calls below need those windows, so they must come after it.
    CFormView::OnInitialUpdate();
    m_status.SetBackground(RGB(255, 255, 255), 0, FALSE);
    m_caption.SetBackground(RGB(255, 255, 255), 0, FALSE);
}

void CLeftTopView::OnDraw(CDC* pDC) {
    // OnEraseBkgnd leaves the background alone, so it is filled here, and just for the part being
    // repainted.
    CRect area;
    pDC->GetClipBox(&area);
    pDC->FillSolidRect(&area, pDC->GetBkColor());
}

// TRUE tells Windows the background is done, which avoids the flicker of erasing first and
// painting afterwards.
BOOL CLeftTopView::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CLeftTopView::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    CSettlementDoc* doc = SessionOf(this);
    // Idle messages come often, so the flag is tested before any window is touched. Without a
    // session nothing is cleared.
    if (!doc || !doc->m_statusTextChanged) return 0;
    const CString text = doc->m_statusText;
    CString shown;
    if (m_status.m_hWnd) m_status.GetWindowText(shown);
    if (text != shown && m_status.m_hWnd) {
        const CString forLabel = shell::StatusTextForLabel(text);
        m_status.SetText(forLabel);
    }
    // Cleared even when the label needed no new text; otherwise each idle pass would come back
    // here and take the focus again.
    doc->m_statusTextChanged = 0;
    // Every handled status change moves the focus to the main view, whichever window had it
    // before.
    if (CSettlementView* main = GetMainView(); main && main->m_hWnd) main->SetFocus();
    return 0;
}

// ---- CTreeSetup -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeSetup, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTreeSetup, CTreeCtrl)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblclk)
END_MESSAGE_MAP()

BOOL CTreeSetup::PreCreateWindow(CREATESTRUCT& cs) {
    // Added before the window exists, so the tree gets these styles although
    // CLeftBottomView::OnCreate passes only WS_CHILD and WS_VISIBLE.
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP;
    return CTreeCtrl::PreCreateWindow(cs);
}

// The session is reached through the main view. The position comes from item data, so it is
// checked against the size of the recent list before it is used as an index.
void CTreeSetup::OpenRecentFile(int position) {
    CSettlementView* main = GetMainView();
    CSettlementDoc* doc = main ? main->GetSession() : nullptr;
    if (!doc || position < 0 || position >= CSettlementDoc::kRecentFiles) return;
    doc->SetCurrentFile(doc->m_recentFiles[position]);
    shell::RefreshSessionSummary(*doc);
}

void CTreeSetup::OnDblclk(NMHDR*, LRESULT* pResult) {
    // Without a selected item there is no position to read: nothing happens.
    if (HTREEITEM item = GetSelectedItem()) OpenRecentFile(static_cast<int>(GetItemData(item)));
    *pResult = 0;
}

// ---- CLeftBottomView ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CLeftBottomView, CView)

BEGIN_MESSAGE_MAP(CLeftBottomView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CLeftBottomView::CLeftBottomView() = default;
CLeftBottomView::~CLeftBottomView() = default;

void CLeftBottomView::OnDraw(CDC*) {}

int CLeftBottomView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    // The tree starts with an empty rectangle and gets its real size in OnSize. Returning -1 makes
    // the creation of the pane itself fail.
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_RECENT_FILES_TREE)) return -1;
    m_images.Create(IDB_RECENT_FILES, 16, 1, RGB(0, 255, 0));
    return 0;
}

void CLeftBottomView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the tree, so its handle is tested first.
    if (m_tree.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_tree.MoveWindow(&client, TRUE);
    }
}

LRESULT CLeftBottomView::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    CSettlementDoc* doc = SessionOf(this);
    if (doc && doc->m_recentFilesChanged) {
        // Cleared before the rebuild, so a change flagged while the tree is being filled is kept
        // for the next idle pass. A rebuild that can't open its table isn't repeated until a
        // writer sets the flag again.
        doc->m_recentFilesChanged = 0;
        RebuildRecentFiles();
    }
    return 0;
}

// Works in two steps: all items are read from the property table and the table is closed, then the
// tree is filled. If there is no session, or the table or its index can't be opened, the tree
// stays empty.
void CLeftBottomView::RebuildRecentFiles() {
    m_tree.DeleteAllItems();
    m_tree.SetIndent(5);
    m_tree.DeleteAllItems();
    // The old handle died with the deleted items and must not reach EnsureVisible.
    m_lastFileItem = nullptr;
    CSettlementDoc* doc = SessionOf(this);
    if (!doc) return;

    DATA4* props = nullptr;
    if (OpenTable(*doc, &props, kPropsTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(*doc, props, &index, kPropsRefIndex) != 1) {
        // props is a plain pointer, so this early return has to close the table itself.
        d4close(props);
        return;
    }
    // The lookup uses props only during this call, and the items hold their own strings, so the
    // table can be closed straight after.
    const std::vector<shell::RecentFileItem> items = shell::BuildRecentFileItems(
        doc->m_recentFiles, CSettlementDoc::kRecentFiles,
        [props](const CString& ref, shell::RecentFileRecord& record) { return shell::LookupRecentFile(props, ref, record); });
    d4close(props);

    for (const shell::RecentFileItem& item : items) {
        HTREEITEM top = m_tree.InsertItem(item.title, TVI_ROOT, TVI_LAST);
        m_tree.SetItemData(top, static_cast<DWORD_PTR>(item.position));
        m_tree.SetItemImage(top, 1, 1);
        if (item.position == 0) m_lastFileItem = top;
        HTREEITEM address = m_tree.InsertItem(item.address, top, TVI_LAST);
        // The children carry the position too, so a double-click on the address or conveyancer
        // line opens the same file as one on the title.
        m_tree.SetItemData(address, static_cast<DWORD_PTR>(item.position));
        HTREEITEM convey = m_tree.InsertItem(item.conveyancer, top, TVI_LAST);
        m_tree.SetItemData(convey, static_cast<DWORD_PTR>(item.position));
    }
    // Brings the file at position 0 into view. When that entry was empty or unknown there is no
    // such item, and the tree isn't scrolled.
    if (m_lastFileItem) m_tree.EnsureVisible(m_lastFileItem);
}
