// The main frame's left column: the current-file pane (CLeftTopView, the status text in a
// label) above the recent-files pane (CLeftBottomView, a tree of the ten latest files; a
// double-click makes one current). Both refresh at idle time from the session's flags,
// which writers only set. CUsefulSplitterWnd is the frame's splitter whose bars can be
// locked so the panes keep their sizes.
#pragma once

#include "controls/label.h"
#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"
#include "shell/side_pane_model.h"

class CSettlementDoc;

class CUsefulSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CUsefulSplitterWnd)
public:
    CUsefulSplitterWnd() = default;
    void LockBar(BOOL bLock = TRUE) { m_bLocked = bLock; }
    BOOL IsLocked() const { return m_bLocked; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    int m_bLocked = 0;
};

class CLeftTopView : public CFormView {
    DECLARE_DYNCREATE(CLeftTopView)
protected:
    CLeftTopView();

public:
    ~CLeftTopView() override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    CLabel m_caption;  // 2695 "Current File Details"
    CLabel m_status;   // 1700, the status text

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CTreeSetup : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeSetup)
public:
    CTreeSetup() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the file at this position of the session's recent list current.
    void OpenRecentFile(int position);

protected:
    afx_msg void OnDblclk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CLeftBottomView : public CView {
    DECLARE_DYNCREATE(CLeftBottomView)
protected:
    CLeftBottomView();

public:
    ~CLeftBottomView() override;
    void OnDraw(CDC* pDC) override;
    // Refills the tree from the property table.
    void RebuildRecentFiles();

    CTreeSetup m_tree;
    CImageList m_images;
    HTREEITEM m_lastFileItem = nullptr;  // the top-level item of position 0, when shown

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
