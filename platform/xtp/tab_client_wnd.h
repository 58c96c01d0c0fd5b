// CXTPTabClientWnd: the tab bar over the document windows of a multiple-document frame. Each
// document window has a tab with its document's title (its path as the tip); clicking a tab
// activates that window, and a tab's close button closes it. The bar is a QTabBar named
// "DocumentTabBar", so an application-wide palette or style sheet reaches it.
#pragma once

#include "platform/mfc/ui/frame.h"

class CXTPMDIFrameWnd;
class QTabBar;

class CXTPTabClientWnd : public CControlBar {
    DECLARE_DYNAMIC(CXTPTabClientWnd)
public:
    CXTPTabClientWnd();
    ~CXTPTabClientWnd() override;

    // Makes the bar in the frame, just above its document windows; once.
    BOOL Attach(CXTPMDIFrameWnd* pParentFrame, BOOL bEnableGroups = FALSE);
    // Brings the tabs into step with the frame's document windows.
    void Refresh();

    QTabBar* GetTabBar() const { return m_tabs; }
    int GetItemCount() const;
    // The document window of a tab, or nullptr.
    CMDIChildWnd* GetItemFrame(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CXTPMDIFrameWnd* m_frame = nullptr;
    QTabBar* m_tabs = nullptr;  // a child of the bar's widget
    bool m_refreshing = false;
};
