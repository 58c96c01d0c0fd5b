// CSettlementView: the program's one view, right of the side panes. It paints the office
// wallpaper stretched over its client area, runs the start-up procedure once on its first
// timer tick, keeps the summary and the recent files in step with their tables, lets the
// user choose another wallpaper (WM_APP+13 from the frame), and owns the cheque and
// receipt print process, whose thread it stops and joins when it goes.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "shell/print_process.h"
#include "shell/summary_seam.h"

class CSettlementView : public CView {
    DECLARE_DYNCREATE(CSettlementView)
protected:
    CSettlementView();

public:
    ~CSettlementView() override;

    // The session of the view's document, or nullptr without one.
    CSettlementDoc* GetSession() const;
    // Replaces the wallpaper by the bitmap file and repaints; a file that cannot be loaded
    // leaves no wallpaper.
    void SetWallpaperFile(const CString& path);

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

    // What the first tick runs: the start-up (tests put a stand-in here).
    using StartUpRunner = void (*)(CSettlementView& view);
    static void SetStartUpRunner(StartUpRunner runner);

    static constexpr UINT_PTR kStartUpTimer = 1;
    static constexpr UINT kStartUpDelayMillis = 100;
    // Every shell::kSummaryWatchMillis once logged on: the summary and the recent files are
    // read again when their tables were written, on this workstation or another.
    static constexpr UINT_PTR kSummaryWatchTimer = 2;
    shell::SummaryTablesWatch m_summaryWatch;

    // Declared before the wallpaper, so the server object goes after it; the thread is
    // stopped first of all, in the destructor.
    shell::PrintProcessHolder m_printProcessServer;
    CBitmap m_wallpaper;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnChooseWallpaper(WPARAM wParam, LPARAM lParam);
    afx_msg void OnFilePrintPreview();
    DECLARE_MESSAGE_MAP()
};

// The main view of the running program (the first one made), or nullptr.
CSettlementView* GetMainView();
