// CMainFrame: the program's one top-level window. It carries the ribbon with the
// application button and quick-access buttons, the status bar, and a client area split
// into the main view on the right and the two side panes on the left. Every command of the
// ribbon and its menus is routed through the command table; WM_APP+7, +11 and +12 open the
// settlement book, the diary and the daily agenda. The user's command-bar layout is
// restored when the frame is created and saved when it closes.
#pragma once

#include "platform/xtp/frame_wnd.h"
#include "platform/xtp/ribbon_bar.h"
#include "platform/xtp/status_bar.h"
#include "shell/side_panes.h"

class CSettlementDoc;

class CMainFrame : public CXTPFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
protected:
    CMainFrame();

public:
    ~CMainFrame() override;

    // The profile under which the command-bar layout lives from one run to the next.
    static constexpr const char* kCommandBarsProfile = "CommandBars3";
    static constexpr int kLeftColumnWidth = 300;
    static constexpr int kCurrentFilePaneHeight = 340;

    // Runs a command's handler as a direct call would (no enabling rule): the private
    // messages use it.
    void RunCommandDirect(UINT nID);
    // The session of the frame's document, or nullptr.
    CSettlementDoc* Session() const;
    CXTPRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CXTPStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CUsefulSplitterWnd& OuterSplitter() { return m_wndSplitter; }
    CUsefulSplitterWnd& InnerSplitter() { return m_wndSplitterLeft; }
    const CString& StylesFolder() const { return m_stylesFolder; }
    void ShowCustomizeSheet();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    BOOL BuildRibbon();
    void ApplyRibbonTheme();
    void RunTableCommand(UINT nID, bool checkRule);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSettlementBook(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDiary(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDailyAgenda(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CUsefulSplitterWnd m_wndSplitter;      // one row, two columns: the left column, the main view
    CUsefulSplitterWnd m_wndSplitterLeft;  // two rows in the left column
    CString m_stylesFolder;
    CXTPStatusBar m_wndStatusBar;
    CXTPRibbonBar* m_pRibbonBar = nullptr;
};
