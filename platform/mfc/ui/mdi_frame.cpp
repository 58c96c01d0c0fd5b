// The multiple-document frame, its document windows and the multiple-document template.
// The frame keeps its document windows in opening order; closing the active one activates
// its right-hand neighbour, else the one before it, as tabs do.
#include "platform/mfc/ui/frame.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/win_api.h"

#include <algorithm>

namespace {

// Keeps the document windows of a frame as same-sized panes of one client window, showing the
// active one and hiding the others, and lists the open documents of a template. MDIActivate is the
// hub: it sets the active window, has placeChildren size and show the windows, tells the old and
// new views, then refreshes the title. A document window joins the frame's list in LoadFrame and
// leaves it in its OnDestroy. OpenDocumentFile makes document and frame first, then fills the
// document, then shows the frame. Positions handed to callers are list indexes plus one, so index
// 0 differs from a null position.
POSITION toPos(size_t i) { return reinterpret_cast<POSITION>(i + 1); }
// Undoes toPos. A null position wraps round to the largest size_t, which is why GetNextDoc also
// tests for null.
size_t fromPos(POSITION p) { return reinterpret_cast<size_t>(p) - 1; }

}  // namespace

// The MDI client: the frame's pane area, which the document windows fill.
class MdiClientWnd : public CWnd {
public:
    explicit MdiClientWnd(CMDIFrameWnd* frame) : m_frame(frame) {}
    // Called when the frame is being destroyed, so a late size message no longer reaches it
    // through the pointer.
    void Forget() { m_frame = nullptr; }

protected:
    void PostNcDestroy() override { delete this; }
    // A size message arriving while the client is still being created does nothing more, because
    // placeChildren returns until m_hWndMDIClient is set.
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CWnd::OnSize(nType, cx, cy);
        if (m_frame) m_frame->placeChildren();
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, ::GetSysColor(COLOR_APPWORKSPACE));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()

private:
    CMDIFrameWnd* m_frame;
};

BEGIN_MESSAGE_MAP(MdiClientWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// ---- CMDIFrameWnd -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    // A second call keeps the client that exists and reports success.
    if (m_hWndMDIClient) return TRUE;
    auto* client = new MdiClientWnd(this);  // deletes itself with its window
    CRect r;
    GetClientRect(&r);
    if (!client->CreateEx(WS_EX_CLIENTEDGE, "AfxWnd", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r, this,
                          AFX_IDW_PANE_FIRST))
        return FALSE;
    m_hWndMDIClient = client->m_hWnd;
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // The active window fills the client area, so it counts as maximized whenever there is one.
    if (pbMaximized) *pbMaximized = m_active != nullptr;
    return m_active;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    // A window that isn't in the list is ignored, so a child can't be activated before addChild or
    // after removeChild.
    if (!child || std::find(m_children.begin(), m_children.end(), child) == m_children.end()) return;
    CMDIChildWnd* old = m_active;
    // Set before placeChildren, which reads m_active to decide which window to show.
    m_active = child;
    placeChildren();
    // Activating the window that is already active skips the view notifications but still redoes
    // the layout and title. On a change, the old view is told before the new one.
    if (old != child) {
        if (CView* v = old ? old->GetActiveView() : nullptr) v->OnActivateView(FALSE, child->GetActiveView(), v);
        if (CView* v = child->GetActiveView()) v->OnActivateView(TRUE, v, old ? old->GetActiveView() : nullptr);
    }
    OnUpdateFrameTitle(TRUE);
    OnMDIChildrenChanged();
}

void CMDIFrameWnd::MDINext() {
    if (m_children.size() < 2 || !m_active) return;
    auto it = std::find(m_children.begin(), m_children.end(), m_active);
    // Steps right and wraps: with windows A, B, C and C active, the increment reaches the end and
    // A is chosen.
    MDIActivate(++it == m_children.end() ? m_children.front() : *it);
}

void CMDIFrameWnd::MDIPrev() {
    if (m_children.size() < 2 || !m_active) return;
    auto it = std::find(m_children.begin(), m_children.end(), m_active);
    MDIActivate(it == m_children.begin() ? m_children.back() : *--it);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) { MDIActivate(pWnd); }

CFrameWnd* CMDIFrameWnd::GetActiveFrame() { return m_active ? static_cast<CFrameWnd*>(m_active) : this; }

CDocument* CMDIFrameWnd::GetActiveDocument() {
    return m_active ? m_active->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    // The base class lays out the client first; the document windows are then fitted to its new
    // size.
    CFrameWnd::RecalcLayout(bNotify);
    placeChildren();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active document window gets the first chance at a command, and the frame handles what it
    // leaves.
    if (m_active && m_active->m_hWnd && m_active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::placeChildren() {
    if (!m_hWndMDIClient || !::IsWindow(m_hWndMDIClient)) return;
    CRect r;
    ::GetClientRect(m_hWndMDIClient, &r);
    // The active window is sized before it shows, the others hidden after: nothing between.
    for (CMDIChildWnd* c : m_children)
        if (c->m_hWnd) c->MoveWindow(0, 0, r.Width(), r.Height(), c == m_active);
    if (m_active && m_active->m_hWnd) m_active->ShowWindow(SW_SHOW);
    for (CMDIChildWnd* c : m_children)
        if (c != m_active && c->m_hWnd) c->ShowWindow(SW_HIDE);
}

void CMDIFrameWnd::addChild(CMDIChildWnd* child) {
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
}

// An unknown child is ignored. For the active one, the index it had picks the successor: with A,
// B, C, closing B (index 1) leaves A, C and min(1, 1) picks C; closing C (index 2) leaves A, B and
// min(2, 1) picks B.
void CMDIFrameWnd::removeChild(CMDIChildWnd* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    const size_t index = static_cast<size_t>(it - m_children.begin());
    m_children.erase(it);
    if (m_destroying) return;
    if (m_active == child) {
        // Cleared before MDIActivate, which would otherwise take the closing window as the old one
        // and notify its view. MDIActivate refreshes the title itself, hence the early return.
        m_active = nullptr;
        if (!m_children.empty()) {
            MDIActivate(m_children[std::min(index, m_children.size() - 1)]);
            return;
        }
    }
    OnUpdateFrameTitle(TRUE);
    OnMDIChildrenChanged();
}

void CMDIFrameWnd::OnDestroy() {
    // The links are cut in both directions before the base class runs. Document windows destroyed
    // after this find no frame in their own OnDestroy and so don't call removeChild, and no
    // neighbour is activated during the teardown.
    m_destroying = true;
    for (CMDIChildWnd* c : m_children) c->m_pMDIFrame = nullptr;
    m_children.clear();
    m_active = nullptr;
    if (auto* client = dynamic_cast<MdiClientWnd*>(CWnd::FromHandlePermanent(m_hWndMDIClient))) client->Forget();
    m_hWndMDIClient = nullptr;
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_active && m_active->m_hWnd) m_active->SetFocus();
    else CFrameWnd::OnSetFocus(pOldWnd);
}

// ---- CMDIChildWnd -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    // The window's own caption, border and system menu are removed because it is a pane of the
    // client. WS_VISIBLE goes too, so the window stays hidden until placeChildren shows it.
    cs.style = (cs.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE)) | WS_CHILD |
               WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE;
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    if (!mdi || !mdi->m_hWndMDIClient) {
        PostNcDestroy();  // as a frame that fails to be made
        return FALSE;
    }
    m_pMDIFrame = mdi;
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    // Only the part of the resource string before the first newline is the title: "Report\nDoc"
    // gives "Report".
    if (const int nl = title.Find('\n'); nl >= 0) title = title.Left(nl);
    CRect r;
    ::GetClientRect(mdi->m_hWndMDIClient, &r);
    if (!Create(nullptr, title, dwDefaultStyle, r, CWnd::FromHandle(mdi->m_hWndMDIClient), nullptr, 0, pContext))
        return FALSE;
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    // Joins the list only once the window exists. This doesn't activate it; that takes a later
    // ActivateFrame or MDIActivate.
    mdi->addChild(this);
    // With a create context the initial update is left to the caller, as OpenDocumentFile does
    // through InitialUpdateFrame once the document is filled.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

void CMDIChildWnd::MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize() { MDIActivate(); }

void CMDIChildWnd::ActivateFrame(int) { MDIActivate(); }

CString CMDIChildWnd::GetDocumentTitle() {
    CDocument* doc = GetActiveDocument();
    return doc && !doc->GetTitle().IsEmpty() ? doc->GetTitle() : m_strTitle;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL) {
    if (!m_hWnd) return;
    SetWindowText(GetDocumentTitle());
    // The main frame's title depends on the document window's, so a change here is passed up.
    if (m_pMDIFrame && m_pMDIFrame->m_hWnd) {
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
        m_pMDIFrame->OnMDIChildrenChanged();
    }
}

void CMDIChildWnd::OnDestroy() {
    CMDIFrameWnd* mdi = m_pMDIFrame;
    // Cleared before the base class runs, so a title update during the teardown isn't passed to
    // the frame. The local copy is kept for removeChild, which comes last because it may activate
    // a neighbour.
    m_pMDIFrame = nullptr;
    CFrameWnd::OnDestroy();
    if (mdi) mdi->removeChild(this);
}

// ---- CMultiDocTemplate --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Works from a copy with the member already emptied, so a change to the list while a document
    // is deleted can't upset the loop. Documents still listed here are owned by the template.
    const std::vector<CDocument*> docs = m_docList;
    m_docList.clear();
    for (CDocument* d : docs) {
        CDocTemplate::RemoveDocument(d);
        delete d;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    // A document added twice is listed once, and null is not listed.
    if (pDoc && std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : toPos(0); }

// Returns the document at rPos and moves rPos on. With two documents, position 1 gives the first
// and becomes 2, then 2 gives the second and becomes null. Since a position is an index, removing
// a document during a walk shifts the later ones down and one may be skipped.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    const size_t i = fromPos(rPos);
    if (!rPos || i >= m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docList.size() ? toPos(i + 1) : nullptr;
    return m_docList[i];
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    // The document must survive a frame that fails half-way.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    // Restored before the document is filled, since the failure path below counts on the frame's
    // destruction to delete the document as well.
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        return nullptr;
    }
    BOOL ok;
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(lpszPathName);
        // The path is recorded after a successful load, so a failed one leaves no name behind.
        if (ok) doc->SetPathName(lpszPathName);
    }
    if (!ok) {
        frame->DestroyWindow();  // takes the document with it
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
