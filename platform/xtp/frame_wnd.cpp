// The frame window with command bars.
#include "platform/xtp/frame_wnd.h"

#include "platform/xtp/tab_client_wnd.h"

// Ties the life of a frame's command bars to its window, once for a single-document frame and once
// for a multiple-document one. InitCommandBars creates the bars after the window exists, the load
// and save calls and the key handling then work through them, and OnDestroy releases them. Without
// bars, loading and saving do nothing and messages go straight to the MFC base class.
IMPLEMENT_DYNCREATE(CXTPFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CXTPFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPFrameWnd::CXTPFrameWnd() = default;

CXTPFrameWnd::~CXTPFrameWnd() = default;

BOOL CXTPFrameWnd::InitCommandBars() {
    if (!GetSafeHwnd()) return FALSE;
    // A second call keeps the existing bars, so pointers from GetCommandBars stay valid, and still
    // returns TRUE.
    if (!m_pCommandBars) m_pCommandBars = std::make_unique<CXTPCommandBars>(this);
    return TRUE;
}

void CXTPFrameWnd::LoadCommandBars(LPCTSTR lpszProfileName, BOOL) {
    if (m_pCommandBars) m_pCommandBars->LoadBarState(lpszProfileName);
}

void CXTPFrameWnd::SaveCommandBars(LPCTSTR lpszProfileName) {
    if (m_pCommandBars) m_pCommandBars->SaveBarState(lpszProfileName);
}

BOOL CXTPFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // TRUE ends the message here, so a key taken as a shortcut never reaches the base class.
    if (m_pCommandBars && pMsg && m_pCommandBars->GetShortcutManager()->TranslateAccelerator(pMsg)) return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CXTPFrameWnd::OnDestroy() {
    // The bars' windows go with the frame's; the objects with it.
    m_pCommandBars.reset();
    CFrameWnd::OnDestroy();
}

// ---- the multiple-document frame -------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CXTPMDIFrameWnd, CMDIFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPMDIFrameWnd::CXTPMDIFrameWnd() = default;

CXTPMDIFrameWnd::~CXTPMDIFrameWnd() = default;

BOOL CXTPMDIFrameWnd::InitCommandBars() {
    if (!GetSafeHwnd()) return FALSE;
    if (!m_pCommandBars) m_pCommandBars = std::make_unique<CXTPCommandBars>(this);
    return TRUE;
}

void CXTPMDIFrameWnd::LoadCommandBars(LPCTSTR lpszProfileName, BOOL) {
    if (m_pCommandBars) m_pCommandBars->LoadBarState(lpszProfileName);
}

void CXTPMDIFrameWnd::SaveCommandBars(LPCTSTR lpszProfileName) {
    if (m_pCommandBars) m_pCommandBars->SaveBarState(lpszProfileName);
}

BOOL CXTPMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (m_pCommandBars && pMsg && m_pCommandBars->GetShortcutManager()->TranslateAccelerator(pMsg)) return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CXTPMDIFrameWnd::OnMDIChildrenChanged() {
    // The pointer is not owned and stays null until a tab client attaches itself.
    if (m_pTabClient) m_pTabClient->Refresh();
}

void CXTPMDIFrameWnd::OnDestroy() {
    m_pCommandBars.reset();
    CMDIFrameWnd::OnDestroy();
}
