// The main view: wallpaper, start-up trigger, wallpaper choice and the print process.
#include "shell/settlement_view.h"

#include "controls/grid_report/list_dialogs.h"
#include "core/current_file.h"
#include "core/file_helpers.h"
#include "core/settings.h"
#include "platform/mfc/ui/window_core.h"
#include "shell/command_ids.h"
#include "shell/file_choice.h"
#include "shell/session_document.h"
#include "shell/summary_seam.h"
#include "shell/view_startup_host.h"

namespace {
// The class library's print command number the view takes and ignores.
constexpr UINT kPrintPreviewCommand = 57607;
CSettlementView* g_mainView = nullptr;
CSettlementView::StartUpRunner g_startUpRunner = nullptr;
}  // namespace

void CSettlementView::SetStartUpRunner(StartUpRunner runner) { g_startUpRunner = runner; }

CSettlementView* GetMainView() { return g_mainView; }

IMPLEMENT_DYNCREATE(CSettlementView, CView)

BEGIN_MESSAGE_MAP(CSettlementView, CView)
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP_CHOOSE_WALLPAPER, OnChooseWallpaper)
    ON_COMMAND(kPrintPreviewCommand, OnFilePrintPreview)
END_MESSAGE_MAP()

CSettlementView::CSettlementView() {
    m_wallpaper.LoadBitmap(IDB_WALLPAPER);
    if (!g_mainView) {
        g_mainView = this;
        SetActiveViewRefresher([](CSettlementDoc& doc) { shell::RefreshSessionSummary(doc); });
    }
}

CSettlementView::~CSettlementView() {
    m_printProcessServer.StopThread();
    if (g_mainView == this) {
        SetActiveViewRefresher(nullptr);
        g_mainView = nullptr;
    }
}

CSettlementDoc* CSettlementView::GetSession() const {
    CSessionDocument* doc = SessionDocumentOf(GetDocument());
    return doc ? &doc->Session() : nullptr;
}

void CSettlementView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetTimer(kStartUpTimer, kStartUpDelayMillis);
    SetTimer(kSummaryWatchTimer, shell::kSummaryWatchMillis);
}

void CSettlementView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStartUpTimer) {
        // Killed first: the start-up's dialogs run inside this tick, and no second tick
        // may start it again.
        KillTimer(kStartUpTimer);
        // The main window has been shown maximised by now: the list dialogs grow to it.
        if (CWnd* frame = AfxGetMainWnd(); frame && frame->GetSafeHwnd()) {
            CRect client;
            frame->GetClientRect(&client);
            SetMainWindowClientHeight(client.Height());
        }
        // A start-up that ended early has asked the frame to close, and a dialog after that
        // may have let the close destroy this view: nothing here touches it afterwards.
        if (g_startUpRunner) g_startUpRunner(*this);
        else (void)shell::RunStartUp(*this);
        return;
    }
    if (nIDEvent == kSummaryWatchTimer) {
        // Not before the log-on, nor while a print job has the session's connection, nor under
        // a dialog, which may hold its tables' locks (it refreshes the summary itself, and its
        // command's end reads it all again).
        CSettlementDoc* doc = GetSession();
        if (doc && doc->LoggedOnFlag && !doc->m_printJobActive && !mfc::ui::innermostModal() &&
            m_summaryWatch.Changed(*doc))
            shell::RereadSummaryAndRecentFiles(*doc);
        return;
    }
    CView::OnTimer(nIDEvent);
}

void CSettlementView::OnDraw(CDC* pDC) {
    CSettlementDoc* doc = GetSession();
    if (!doc) return;
    shell::BuildSessionStatusText(*doc);
    BITMAP bm{};
    if (m_wallpaper.GetSafeHandle()) m_wallpaper.GetBitmap(&bm);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* old = m_wallpaper.GetSafeHandle() ? memory.SelectObject(&m_wallpaper) : nullptr;
    CRect client;
    GetClientRect(&client);
    pDC->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    if (old) memory.SelectObject(old);
    memory.DeleteDC();
}

void CSettlementView::SetWallpaperFile(const CString& path) {
    m_wallpaper.DeleteObject();
    HANDLE image = LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    if (image) m_wallpaper.Attach(static_cast<HGDIOBJ>(image));
    if (m_hWnd) Invalidate(TRUE);
}

LRESULT CSettlementView::OnChooseWallpaper(WPARAM, LPARAM) {
    shell::OpenFileRequest request;
    request.defaultExt = "bmp";
    request.filter = "Bitmap Files (*.bmp)|*.bmp; |All Files (*.*)|*.*||";
    CString path;
    if (!ChooseFileToOpen(this, request, path)) return 0;
    // The setting keeps the choice even when it names no file; the start-up ignores it then.
    WriteSettingString("Settings", "BackgroundWallpaper", path);
    if (FileExists(path)) SetWallpaperFile(path);
    return 0;
}

void CSettlementView::OnFilePrintPreview() {}
