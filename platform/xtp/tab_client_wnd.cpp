// The tab bar over a multiple-document frame's document windows.
#include "platform/xtp/tab_client_wnd.h"

#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/command_bars.h"
#include "platform/xtp/frame_wnd.h"

#include <QTabBar>
#include <QVariant>

namespace {

// The handle travels through the tab's data as an integer that Refresh stores there. A tab without
// data gives 0, a null handle.
HWND handleOf(const QVariant& data) { return reinterpret_cast<HWND>(data.value<quintptr>()); }

// A file name's "&" is text, not an access key.
QString tabText(const CString& title) { return QString::fromStdString(title.str()).replace("&", "&&"); }

}  // namespace

IMPLEMENT_DYNAMIC(CXTPTabClientWnd, CControlBar)

BEGIN_MESSAGE_MAP(CXTPTabClientWnd, CControlBar)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CXTPTabClientWnd::CXTPTabClientWnd() = default;

CXTPTabClientWnd::~CXTPTabClientWnd() {
    // The frame keeps a plain pointer to this bar, so it must be cleared before the bar goes.
    // OnDestroy sets m_frame to null, which leaves nothing to do here once it has run.
    if (m_frame) m_frame->SetTabClient(nullptr);
}

BOOL CXTPTabClientWnd::Attach(CXTPMDIFrameWnd* pParentFrame, BOOL) {
    if (!pParentFrame || !pParentFrame->GetSafeHwnd() || m_hWnd) return FALSE;
    m_dwStyle = CBRS_TOP;
    if (!CWnd::Create("AfxWnd", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentFrame,
                      AFX_IDW_CONTROLBAR_FIRST + 0x40))
        return FALSE;
    QWidget* host = mfc::ui::widgetOf(m_hWnd);
    if (!host) return FALSE;
    m_tabs = new QTabBar(host);
    m_tabs->setObjectName("DocumentTabBar");
    m_tabs->setTabsClosable(true);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setElideMode(Qt::ElideMiddle);
    m_tabs->setUsesScrollButtons(true);
    // It covers the whole bar, so the palette's window colour is the bar's.
    m_tabs->setAutoFillBackground(true);
    m_tabs->show();
    // While a dialog or message box of the frame is open, the tabs take no clicks: its
    // document stays shown and open under it.
    QObject::connect(m_tabs, &QTabBar::currentChanged, m_tabs, [this](int index) {
        // Adding, removing or selecting tabs in Refresh raises this signal too. Without the flag,
        // bringing the tabs into step would itself activate document windows.
        if (m_refreshing || !m_frame) return;
        CMDIChildWnd* child = GetItemFrame(index);
        // QTabBar has already moved its selection by now, so a refused click ends in Refresh,
        // which selects the active window's tab again.
        if (child && !mfc::ui::blockedByModal(m_hWnd)) m_frame->MDIActivate(child);
        else Refresh();
    });
    // Posted: the window and its tab go after the click that asked for it has ended.
    QObject::connect(m_tabs, &QTabBar::tabCloseRequested, m_tabs, [this](int index) {
        if (mfc::ui::blockedByModal(m_hWnd)) return;
        if (CMDIChildWnd* child = GetItemFrame(index)) child->PostMessage(WM_CLOSE);
    });
    // The signal handler and Refresh do nothing while m_frame is null, so it is set before the
    // first Refresh. The layout comes last, because the bar's height is taken from the tab bar's
    // size hint.
    m_frame = pParentFrame;
    m_frame->SetTabClient(this);
    Refresh();
    m_frame->RecalcLayout();
    return TRUE;
}

int CXTPTabClientWnd::GetItemCount() const { return m_tabs ? m_tabs->count() : 0; }

CMDIChildWnd* CXTPTabClientWnd::GetItemFrame(int nIndex) const {
    if (!m_tabs || nIndex < 0 || nIndex >= m_tabs->count()) return nullptr;
    // The handle is looked up afresh on each call, so a window that has gone gives nullptr instead
    // of a stale pointer.
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(handleOf(m_tabs->tabData(nIndex))));
}

void CXTPTabClientWnd::Refresh() {
    if (!m_tabs || !m_frame || m_refreshing) return;
    m_refreshing = true;
    // Tabs and windows are matched by position: tab i stands for children[i]. With five tabs and
    // three windows, the last two tabs go and the other three are rewritten in place.
    const std::vector<CMDIChildWnd*>& children = m_frame->MDIChildren();
    while (m_tabs->count() > static_cast<int>(children.size())) m_tabs->removeTab(m_tabs->count() - 1);
    CMDIChildWnd* active = m_frame->MDIGetActive();
    for (size_t i = 0; i < children.size(); ++i) {
        CMDIChildWnd* child = children[i];
        const int index = static_cast<int>(i);
        const QString title = tabText(child->GetDocumentTitle());
        CDocument* doc = child->GetActiveDocument();
        const QString tip = doc ? QString::fromStdString(doc->GetPathName().str()) : QString();
        if (index >= m_tabs->count()) m_tabs->addTab(title);
        else if (m_tabs->tabText(index) != title) m_tabs->setTabText(index, title);
        // Set on each pass even if the title is unchanged, because after a window closes the same
        // position can stand for another one.
        m_tabs->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(child->GetSafeHwnd())));
        m_tabs->setTabToolTip(index, tip);
        if (child == active) m_tabs->setCurrentIndex(index);
    }
    m_refreshing = false;
}

CSize CXTPTabClientWnd::CalcFixedLayout(BOOL, BOOL) {
    // The width is simply larger than a frame needs; the height is what counts, and it is 0 until
    // Attach has made the tabs.
    return CSize(32767, m_tabs ? m_tabs->sizeHint().height() : 0);
}

// The update pass doubles as the polling for new titles, paths and active windows, so tabs catch
// up without a notice from the document.
void CXTPTabClientWnd::OnUpdateCmdUI(CFrameWnd*, BOOL) { Refresh(); }

LRESULT CXTPTabClientWnd::OnSizeParent(WPARAM, LPARAM lParam) { return xtp::placeBar(this, lParam); }

void CXTPTabClientWnd::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    if (m_tabs) m_tabs->setGeometry(0, 0, cx, cy);
}

void CXTPTabClientWnd::OnDestroy() {
    // The frame lets go of the bar first, then both pointers are cleared, so a late Refresh
    // returns at once and GetItemCount gives 0.
    if (m_frame) m_frame->SetTabClient(nullptr);
    m_frame = nullptr;
    m_tabs = nullptr;  // goes with the bar's widget
    CControlBar::OnDestroy();
}
