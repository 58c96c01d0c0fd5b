// Documents, views, frames, the single-document template and the static splitter.
// Ownership follows the class library: a frame and its views delete themselves when their
// windows go (PostNcDestroy); a document deletes itself when its last view goes, unless
// m_bAutoDelete is off; the template forgets documents as they go.
#include "platform/mfc/ui/frame.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/window_core.h"

#include <QImage>

#include <algorithm>

using namespace mfc::ui;

namespace {

// Views and documents hand out positions as 1-based indexes.
POSITION toPos(size_t i) { return reinterpret_cast<POSITION>(i + 1); }
// Index 0 is position 1, which leaves null free to mean the end. A null position wraps to the
// largest size_t and so fails a range check.
size_t fromPos(POSITION p) { return reinterpret_cast<size_t>(p) - 1; }

// Looks only at windows that have a permanent object. A handle without one, or with one of another
// class, gives null.
CFrameWnd* frameOf(HWND h) {
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h));
}

}  // namespace

// ---- CWnd's frame lookups -------------------------------------------------------------------

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (CFrameWnd* f = frameOf(h)) return f;
    return nullptr;
}

// Unlike GetParentFrame this counts the window itself when it is a frame, then climbs until a
// frame has no frame above it.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd) return nullptr;
    CFrameWnd* frame = frameOf(m_hWnd);
    if (!frame) frame = GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up) break;
        frame = up;
    }
    return frame;
}

// ---- CDocument ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

// The views may outlive the document. Clearing their pointers keeps ~CView from calling RemoveView
// on a destroyed object, and the template is told so that it does not keep a dead pointer.
CDocument::~CDocument() {
    for (CView* v : m_views) v->m_pDocument = nullptr;
    m_views.clear();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    // The title is shown by the frames, so each view's frame is refreshed; a frame holding two of
    // the views is refreshed twice.
    for (CView* v : m_views)
        if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    // Either kind of slash ends the folder part: "C:\d\a.txt" gives the title "a.txt". With no
    // slash both searches return -1 and the whole string is used.
    const int slash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
    SetTitle(m_strPathName.Mid(slash + 1));
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

// A null view or one already in the list is ignored, so OnChangedViewList runs only for a real
// change.
void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Removing the last view may delete the document through OnChangedViewList. The view is unlinked
// before that call, and a caller must not use the document afterwards unless m_bAutoDelete is off.
void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end()) return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // The last view gone takes an auto-deleting document with it.
    if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? nullptr : toPos(0); }

// Returns the view at the position and moves on, leaving null after the last one. Positions are
// indexes, so removing a view during the walk shifts those behind it.
CView* CDocument::GetNextView(POSITION& rPosition) const {
    const size_t i = fromPos(rPosition);
    if (!rPosition || i >= m_views.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = i + 1 < m_views.size() ? toPos(i + 1) : nullptr;
    return m_views[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // The loop runs over a copy so that OnUpdate may change the view list. The copy holds plain
    // pointers, so a handler must not delete a view that is still to be visited.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}

// The contents go first, so a modified flag raised while they are emptied is cleared as well.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Documents here keep their data in tables, not in a serialised file.
BOOL CDocument::OnOpenDocument(LPCTSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// SaveModified passes this result on as leave to continue, so an override that fails to save must
// return FALSE.
BOOL CDocument::OnSaveDocument(LPCTSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Destroying the frames removes the views; the document must outlive that.
    const BOOL autoDelete = m_bAutoDelete;
    // Each destroyed view calls RemoveView. With the flag still on, the last one would enter this
    // method again and delete the document while the loop below is running.
    m_bAutoDelete = FALSE;
    // The frames are gathered before any is destroyed, because destruction changes m_views. Each
    // is listed once, since several panes of a splitter can share a frame.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_views)
        if (CFrameWnd* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    for (CFrameWnd* f : frames)
        if (f->m_hWnd) f->DestroyWindow();
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // This must stay the last statement, because no member may be touched after it.
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

// TRUE means the caller may go on: nothing was modified, the user chose No, or saving succeeded.
// Cancel and a failed save return FALSE. Choosing No leaves the modified flag set.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty()) name = "Untitled";
    CString prompt;
    prompt.Format("Save changes to %s?", name.GetString());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, 0)) {
        case IDCANCEL: return FALSE;
        case IDYES: return OnSaveDocument(m_strPathName);
        default: return TRUE;
    }
}

// The question is asked for any frame that closes, even if other frames still show the document.
BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

// The document's own handlers come first, then those of its template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

// ---- CView --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

// If this was the last view of an auto-deleting document, the document is gone after this call.
CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnDraw(CDC*) {}
// The first fill is an ordinary update with no sender and no hint, so an OnUpdate override must
// accept null for both.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    // The outgoing view is notified too, with bActivate FALSE, so only the view being activated
    // takes the focus.
    if (bActivate && pActivateView == this && m_hWnd) SetFocus();
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    cs.style |= WS_CLIPSIBLINGS;
    // A view's border is the sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

// A view must therefore be created with new, and a pointer to it is dead once its window has been
// destroyed.
void CView::PostNcDestroy() { delete this; }

// An unhandled command passes from the view to its document and from there to the document's
// template.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The creation parameter is read as a CCreateContext, so it must be that or null. Joining the
// document here means the view has its data source before WM_INITIALUPDATE arrives. Returning -1
// makes the creation fail.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* ctx = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // The frame must drop its pointer before the view deletes itself. No notification is sent,
    // since the view is already being destroyed.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CView::HandleInitialUpdate(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnSetFocus(CWnd* pOldWnd) {
    // The frame learns which view is active from the focus. It is told without notification,
    // because OnActivateView would set the focus once more.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() != this) f->SetActiveView(this, FALSE);
    CWnd::OnSetFocus(pOldWnd);
}

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_INITIALUPDATE, HandleInitialUpdate)
END_MESSAGE_MAP()

// ---- CFormView ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}

// A name made with MAKEINTRESOURCE carries the number in the pointer value itself, and Create
// finds the template by that number.
CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDTemplate = (UINT)(ULONG_PTR)lpszTemplateName;
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
    const DialogTemplate* t = findDialogTemplate(m_nIDTemplate);
    if (!t || !pParentWnd || m_hWnd) return FALSE;
    // The template becomes a child dialog: no frame or caption of its own.
    DialogTemplate child = *t;
    // The changes are made to a copy, because the registered template is shared by everyone who
    // looks it up.
    child.caption.Empty();
    // Visibility, border and clipping come from dwStyle and not from the template, so the caller
    // decides whether the form starts visible.
    child.style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                                WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) |
                  WS_CHILD | DS_CONTROL | (dwStyle & (WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // The border turns into a sunken edge, just as CView::PreCreateWindow does for other views.
    if (dwStyle & WS_BORDER) {
        child.style &= ~WS_BORDER;
        child.exStyle |= WS_EX_CLIENTEDGE;
    }
    child.x = child.y = 0;
    // The context travels as the initialisation parameter. On failure the view has deleted itself
    // by the time FALSE is returned, either during window destruction or through the call below
    // when no window was ever made.
    if (!createDialogIndirect(child, pParentWnd->m_hWnd, this, reinterpret_cast<LPARAM>(pContext))) {
        // A window that was made and failed has already run PostNcDestroy.
        if (lastCreateFailedEarly()) PostNcDestroy();
        return FALSE;
    }
    // The frame and the splitter find their panes by control id, so the form needs the id it was
    // asked to have.
    SetDlgCtrlID((int)nID);
    const CRect r(rect);
    // An empty rectangle keeps the size from the template. CFrameWnd::CreateView passes one and
    // leaves the sizing to the frame's layout.
    if (!r.IsRectEmpty()) MoveWindow(r.left, r.top, r.Width(), r.Height(), FALSE);
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    // The controls are filled from the members before the base class calls OnUpdate, so an
    // override finds them filled.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go to the dialog manager, which gives the form Tab and arrow keys as
    // in a dialog.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

// ---- CControlBar --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect r;
    // By default a bar asks for the size it already has.
    GetWindowRect(&r);
    return CSize(r.Width(), r.Height());
}

// Each visible bar cuts its strip from the shared rectangle and leaves the rest to the next one,
// so the order of the bars decides the layout. With 800 by 600 free, a top bar 30 high takes rows
// 0 to 29 and the next bar starts at 30.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout || !IsWindowVisible()) return 0;
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    // A bar with no alignment bits is laid out as a top bar, which matches the last branch below.
    const bool horz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || align == 0;
    const CSize size = CalcFixedLayout(layout->bStretch, horz);
    CRect r(layout->rect);
    // This is a reference into the caller's structure, so writing to it is what passes the
    // remaining space on; r is this bar's own copy.
    CRect& left = *reinterpret_cast<CRect*>(&layout->rect);
    if (align & CBRS_ALIGN_BOTTOM) {
        // A bar larger than the space left is limited to that space, so the remaining rectangle
        // never turns inside out.
        r.top = std::max(r.top, r.bottom - size.cy);
        left.bottom = r.top;
    } else if (align & CBRS_ALIGN_LEFT) {
        r.right = std::min(r.right, r.left + size.cx);
        left.left = r.right;
    } else if (align & CBRS_ALIGN_RIGHT) {
        r.left = std::max(r.left, r.right - size.cx);
        left.right = r.left;
    } else {
        r.bottom = std::min(r.bottom, r.top + size.cy);
        left.top = r.bottom;
    }
    if (horz) layout->sizeTotal.cy += r.Height();
    else layout->sizeTotal.cx += r.Width();
    // Without a deferred-move handle the pass only measures, and no window is moved.
    if (layout->hDWP) MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // Hidden bars are skipped, and so is a bar that stands outside any frame, since the update
    // needs a frame to ask.
    if (IsWindowVisible())
        if (CFrameWnd* f = GetParentFrame()) OnUpdateCmdUI(f, (BOOL)wParam);
    return 0;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

// ---- CFrameWnd ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CFrameWndEx, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU menu = nullptr;
    if (lpszMenuName) menu = ::LoadMenu(nullptr, lpszMenuName);
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault sets only left and top to CW_USEDEFAULT, so the differences computed above are
    // not a real size and are replaced.
    if (rect.left == CW_USEDEFAULT) cx = cy = CW_USEDEFAULT;
    m_pCreateContext = pContext;
    const BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                             pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext);
    m_pCreateContext = nullptr;
    if (!ok && menu) ::DestroyMenu(menu);
    return ok;
}

// One resource number supplies the title, menu, icon and accelerators. A missing menu or icon is
// passed over, and the frame is made without it.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    // The string may hold several fields separated by line breaks, and only the first is the
    // window title: "App\nDoc" gives "App".
    if (const int nl = title.Find('\n'); nl >= 0) title = title.Left(nl);
    const bool hasMenu = findMenu(nIDResource) != nullptr;
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd,
                hasMenu ? MAKEINTRESOURCE(nIDResource) : nullptr, 0, pContext))
        return FALSE;
    if (!loadIconImage(nIDResource).isNull()) {
        HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource));
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    // A table that has already been set is kept.
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    // With a context, the document template sends the initial update later, once the document is
    // loaded. Without one nobody else would, so it is sent here.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    // A frame that shows the document name shows it in front, as OnUpdateFrameTitle reads these
    // two flags.
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* ctx = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    // The panes must exist before the layout below, which gives them their size. Returning -1
    // makes the creation of the frame fail.
    if (!OnCreateClient(lpcs, ctx)) return -1;
    RecalcLayout();
    return 0;
}

// An override can build a splitter here instead. Without a view class the frame is simply left
// empty, which counts as success.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    // The view comes from its runtime class, so that class must support dynamic creation. It is
    // created with an empty rectangle and sized by RecalcLayout.
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    // A view that fails to be made has deleted itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (old == pViewNew) return;
    // The pointer changes before anyone is notified. Activating a view sets the focus, and
    // CView::OnSetFocus then finds itself already active and does not come back here.
    m_pViewActive = pViewNew;
    if (!bNotify) return;
    if (old) old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    // The control bars take their strips first, through WM_SIZEPARENT, and the first pane gets the
    // space that remains.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOWNORMAL;
    // A visible frame is shown as it is, because SW_SHOWNORMAL would restore a maximised one to
    // its normal size.
    if (nCmdShow == SW_SHOWNORMAL && IsWindowVisible()) nCmdShow = SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    // A frame with no active view yet takes the first pane, if that pane is a view. It is set
    // quietly, since activation follows below when the frame is shown.
    if (!m_pViewActive) {
        if (auto* view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE))) SetActiveView(view, FALSE);
    }
    // The document is already loaded at this point, so every view fills itself before the frame
    // becomes visible.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible && m_hWnd) {
        ActivateFrame(-1);
        // The view is called directly, because SetActiveView returns at once when the view is
        // already the active one.
        if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    }
    (void)pDoc;
    if (m_hWnd) OnUpdateFrameTitle(TRUE);
}

// With the document "a.txt" and the frame title "App" the caption is "a.txt - App", or "App -
// a.txt" without the prefix flag. With no active document or an empty title it is just "App".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    CString text = m_strTitle;
    if (bAddToTitle && doc && !doc->GetTitle().IsEmpty()) {
        if (GetStyle() & FWS_PREFIXTITLE) text = doc->GetTitle() + " - " + m_strTitle;
        else text = m_strTitle + " - " + doc->GetTitle();
    }
    SetWindowText(text);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    if (CWnd* bar = GetMessageBar()) bar->SetWindowText(lpszText ? lpszText : "");
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString s;
    s.LoadString(nID);
    SetMessageText(s);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // A string in lParam takes precedence; otherwise wParam is the number of a string resource.
    if (lParam) SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else SetMessageText((UINT)wParam);
    return 0;
}

// A child that has the id but is not a control bar gives null.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    return dynamic_cast<CControlBar*>(GetDescendantWindow((int)nID, TRUE));
}

// Commands go to the active view first, which passes them on to its document and template, then to
// the frame and last to the application. The first one that handles a command ends the search.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* v = m_pViewActive; v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // The base class sees the message first, so a key it uses up does not also trigger an
    // accelerator.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg) != 0;
    return FALSE;
}

// Frames must be created with new, and after DestroyWindow neither the caller nor a method of the
// frame may use the object.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the main window closes every document, which ends the program.
        if (!doc && !app->SaveAllModified()) return;
        // Closing the documents usually destroys and deletes this frame. The handle is kept in a
        // local so that the test afterwards reads no member of a deleted object. A frame that is
        // still there goes on to DestroyWindow.
        const HWND self = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(self)) return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // WM_DESTROY reaches the frame before its children, so the pointer is dropped while the views
    // still exist, and their own OnDestroy then finds nothing to clear.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no useful client area, and laying it out would squeeze the panes to
    // nothing.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // Focus given to the frame is handed to the active view, so that typing reaches it.
    if (m_pViewActive && m_pViewActive->m_hWnd) m_pViewActive->SetFocus();
    else CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // The panes cover the client area; erasing beneath them only flickers.
    if (m_pViewActive) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

// ---- Document templates ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// The base class only sets the back pointer; keeping track of the documents is left to the derived
// template.
void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (pDoc) pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // The pointer is cleared only if it is this template's, so a document belonging to another
    // template keeps its link.
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* o = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(o);
    if (!doc) {
        delete o;
        return nullptr;
    }
    // The call is virtual, which is how the single-document template comes to record the new
    // document.
    AddDocument(doc);
    return doc;
}

// The context lives on this stack only until LoadFrame returns. It passes through the creation
// parameters to OnCreateClient and CreateView, and CView::OnCreate uses it to join the document.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    CObject* o = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(o);
    if (!frame) {
        delete o;
        return nullptr;
    }
    // A frame that fails has deleted itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// The first refusal stops the round; documents saved before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
    for (POSITION p = GetFirstDocPosition(); p;)
        if (CDocument* d = GetNextDoc(p); d && !d->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Closing a document may delete it and take it out of the template, so the list is completed
    // before the first one is closed.
    std::vector<CDocument*> docs;
    for (POSITION p = GetFirstDocPosition(); p;)
        if (CDocument* d = GetNextDoc(p)) docs.push_back(d);
    for (CDocument* d : docs) d->OnCloseDocument();
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!title.LoadString(AFX_IDS_UNTITLED)) title = "Untitled";
    if (pDocument) pDocument->SetTitle(title);
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (CDocument* d = m_pOnlyDoc) {
        m_pOnlyDoc = nullptr;
        // Unlinking first keeps ~CDocument from calling back into a template that is being
        // destroyed.
        RemoveDocument(d);
        delete d;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    // The earlier pointer is overwritten without deleting its document. OpenDocumentFile avoids
    // losing one by creating a document only when there is none.
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? toPos(0) : nullptr; }

// There is at most one document, so the position is set to null on every call and a loop ends
// after one step.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* d = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return d;
}

// Reuses the one document and its frame when they exist and creates whichever is missing. The
// order is document, frame, data, then the initial update of the views.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    if (doc) {
        // The current contents are about to be replaced, so the user is asked first, and a refusal
        // leaves everything as it was.
        if (!doc->SaveModified()) return nullptr;
        POSITION p = doc->GetFirstViewPosition();
        if (CView* v = doc->GetNextView(p)) frame = v->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
    }
    bool frameCreated = false;
    if (!frame) {
        // The document must survive a frame that fails half-way.
        const BOOL autoDelete = doc->m_bAutoDelete;
        // If the frame fails after its view has joined, that view's removal would otherwise delete
        // the document, which is still used below.
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            delete doc;
            return nullptr;
        }
        frameCreated = true;
    }
    BOOL ok;
    if (!lpszPathName) {
        // The title is set before OnNewDocument, so an override can still choose another one.
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(lpszPathName);
        // The path is taken over only after a successful open, and SetPathName also derives the
        // title from it.
        if (ok) doc->SetPathName(lpszPathName);
    }
    if (!ok) {
        // A reused frame stays open after a failure, and only one created by this call is removed.
        if (frameCreated) frame->DestroyWindow();  // takes the document with it
        return nullptr;
    }
    // The first frame becomes the main window, which is what CFrameWnd::OnClose compares itself
    // with.
    if (CWinThread* t = AfxGetThread(); t && frameCreated && !t->m_pMainWnd) t->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// ---- CSplitterWnd ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// Rows and columns stop at 16 because a pane's id packs them as row times 16 plus column. The
// sizes are allocated before the window is made, as an early size message already runs
// RecalcLayout.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || m_hWnd) return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign((size_t)nRows, Info{});
    m_cols.assign((size_t)nCols, Info{});
    CRect r;
    pParentWnd->GetClientRect(&r);
    return CWnd::Create("AfxWnd", nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, r, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass) return FALSE;
    if (GetPane(row, col)) return FALSE;
    // The ideal size belongs to the whole column and row, so the pane created last in each decides
    // it.
    m_cols[(size_t)col].ideal = sizeInit.cx;
    m_rows[(size_t)row].ideal = sizeInit.cy;
    auto* wnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
    if (!wnd) return FALSE;
    // The pane gets its own copy of the context, so the caller's view class is unchanged while the
    // current document is carried over.
    CCreateContext ctx;
    if (pContext) ctx = *pContext;
    ctx.m_pNewViewClass = pViewClass;
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                     (UINT)IdFromRowCol(row, col), &ctx))
        return FALSE;
    // Cells without a pane are skipped in the layout, so this is fine while the grid is only
    // partly filled.
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd) return nullptr;
    HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return h ? CWnd::FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    if (!pWnd || !m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
    // The id is unpacked again: an offset of 18 is row 1, column 2. Ids outside the grid belong to
    // other children.
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
    if (pRow) *pRow = id / 16;
    if (pCol) *pCol = id % 16;
    return TRUE;
}

// The values are only stored, and the panes move at the next RecalcLayout. The minimum is applied
// when a bar is dragged.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= m_nRows) return;
    m_rows[(size_t)row].ideal = cyIdeal;
    m_rows[(size_t)row].minSize = cyMin;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= m_nCols) return;
    m_cols[(size_t)col].ideal = cxIdeal;
    m_cols[(size_t)col].minSize = cxMin;
}

// A row outside the grid reports zero for both values. The current size is the one given by the
// last layout, not the ideal.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows) return;
    cyCur = m_rows[(size_t)row].current;
    cyMin = m_rows[(size_t)row].minSize;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols) return;
    cxCur = m_cols[(size_t)col].current;
    cxMin = m_cols[(size_t)col].minSize;
}

namespace {
// Every pane but the last gets its ideal size while room is left; the last takes the rest.
void layoutLine(std::vector<CSplitterWnd*>::size_type, int total, int bar, std::vector<int>& ideal,
                std::vector<int>& current) {
    // With a total of 400, bars of 6 and ideals of 100 and 500, the first pane gets 100 and the
    // last gets 294. If the first ideal is 500 it takes all 400, and what is left is held at 0
    // instead of going negative.
    int left = total;
    for (size_t i = 0; i < ideal.size(); ++i) {
        int size;
        if (i + 1 == ideal.size()) size = left;
        else size = std::min(std::max(ideal[i], 0), left);
        size = std::max(size, 0);
        current[i] = size;
        left -= size;
        if (i + 1 < ideal.size()) left -= bar;
        left = std::max(left, 0);
    }
}
}  // namespace

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> idealC, curC((size_t)m_nCols), idealR, curR((size_t)m_nRows);
    for (const Info& c : m_cols) idealC.push_back(c.ideal);
    for (const Info& r : m_rows) idealR.push_back(r.ideal);
    layoutLine(0, client.Width(), m_cxSplitter, idealC, curC);
    layoutLine(0, client.Height(), m_cySplitter, idealR, curR);
    // The sizes actually given are kept, because hitBar and the drag start locate the bars from
    // them.
    for (int c = 0; c < m_nCols; ++c) m_cols[(size_t)c].current = curC[(size_t)c];
    for (int r = 0; r < m_nRows; ++r) m_rows[(size_t)r].current = curR[(size_t)r];
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
        int x = 0;
        for (int c = 0; c < m_nCols; ++c) {
            if (CWnd* pane = GetPane(r, c)) pane->MoveWindow(x, y, curC[(size_t)c], curR[(size_t)r], TRUE);
            // The position advances past empty cells too, so the other panes keep their places.
            x += curC[(size_t)c] + m_cxSplitter;
        }
        y += curR[(size_t)r] + m_cySplitter;
    }
    // The bars are the splitter's own surface, so they are repainted at their new places.
    Invalidate(TRUE);
}

// A bar follows every column and row but the last. After a column of 100 with a bar of 6, x from
// 100 to 105 hits bar 0. Columns are tested first, so they win where two bars cross, and on false
// neither output is set.
bool CSplitterWnd::hitBar(CPoint pt, int& index, bool& row) const {
    int x = 0;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_cols[(size_t)c].current;
        if (pt.x >= x && pt.x < x + m_cxSplitter) {
            index = c;
            row = false;
            return true;
        }
        x += m_cxSplitter;
    }
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        y += m_rows[(size_t)r].current;
        if (pt.y >= y && pt.y < y + m_cySplitter) {
            index = r;
            row = true;
            return true;
        }
        y += m_cySplitter;
    }
    return false;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    int index;
    bool row;
    if (m_dragIndex >= 0 || !hitBar(point, index, row)) return;
    m_dragIndex = index;
    m_dragRow = row;
    // The offset is where the dragged pane begins. For the bar after column 1, with column 0 at
    // 100 and a bar of 6, it is 106, and a pointer at x 156 then means a width of 50.
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += (row ? m_rows[(size_t)i].current + m_cySplitter : m_cols[(size_t)i].current + m_cxSplitter);
    m_dragOffset = start;
    // Capturing the mouse keeps the drag going when the pointer crosses a pane or leaves the
    // window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (m_dragIndex < 0) {
        int index;
        bool row;
        if (hitBar(point, index, row)) ::SetCursor(::LoadCursor(nullptr, row ? IDC_SIZENS : IDC_SIZEWE));
        else ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    Info& info = m_dragRow ? m_rows[(size_t)m_dragIndex] : m_cols[(size_t)m_dragIndex];
    const int size = (m_dragRow ? point.y : point.x) - m_dragOffset;
    // The minimum is applied here, and layoutLine limits the size to the space available. Changing
    // the ideal makes the new size survive later layouts.
    info.ideal = std::max(size, info.minSize);
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
    if (m_dragIndex < 0) return;
    // The index returns to -1, which means no drag and lets OnMouseMove choose the cursor again.
    m_dragIndex = -1;
    ::ReleaseCapture();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Over its own area the splitter chooses the cursor on mouse moves.
    if (nHitTest == HTCLIENT && pWnd == this && m_dragIndex < 0) return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // The whole area is filled, but WS_CLIPCHILDREN from CreateStatic keeps the panes out of it,
    // so just the bars and empty cells show the colour.
    dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
}

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_PAINT()
END_MESSAGE_MAP()
