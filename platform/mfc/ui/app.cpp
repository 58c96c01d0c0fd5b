// The application and thread objects, the modal loop, idle-time updates and AfxWinMain.
// Worker threads run their procedure on a std::thread; waiting for one counts time through
// the program's clock.
#include "platform/mfc/ui/app.h"

#include "platform/mfc/module_state.h"
#include "platform/mfc/ui/frame.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#include <QApplication>
#include <QEventLoop>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {
// Set by the CWinApp constructor and cleared by the destructor of the same object. It is null
// before the program's application object is built, so users of AfxGetApp during static start-up
// must allow for that.
CWinApp* g_app = nullptr;
}

namespace mfc::ui {

// Shared by the CWinThread and the running thread, so it outlives whichever goes first. The mutex
// guards done and exitCode, and cv is signalled once done is set.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool started = false;
    DWORD exitCode = STILL_ACTIVE;
    std::thread thread;
};

namespace {
// Holds an entry only while that window's event loop is running, which lets endModalLoopFor find
// the loop from the window alone.
std::map<CWnd*, QEventLoop*>& modalLoops() {
    static std::map<CWnd*, QEventLoop*> m;
    return m;
}
}  // namespace

// Runs the window modally and returns its m_nModalResult. A hook can stand in for the user; in
// manual mode, without a Qt application or once quitting has begun, no loop runs and the result is
// returned as it stands. On each of these paths pushModal is matched by popModal and the modal
// flags are cleared.
int runModalLoop(CWnd* wnd, DWORD flags) {
    const HWND hwnd = wnd->m_hWnd;
    wnd->m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    pushModal(hwnd);
    // The loop often runs inside the click or key that opened the window.
    const NestedInputScope nested;
    if (UiHooks* h = hooks(); h && h->runModal(wnd, flags)) {
        // The test's script ran in place of the user.
    } else if (!manualMode() && QCoreApplication::instance() && !quitRequested()) {
        if ((flags & MLF_SHOWONIDLE) && ::IsWindow(hwnd) && !::IsWindowVisible(hwnd))
            ::ShowWindow(hwnd, SW_SHOWNORMAL);
        // Showing the window runs its handlers, which may already have ended the modal state;
        // entering the loop then would leave nobody to end it.
        if (wnd->ContinueModal()) {
            QEventLoop loop;
            // Registered before exec so that endModalLoopFor can make it return. The while
            // conditions are then tested again, so an exit that left the window still modal merely
            // starts exec once more.
            modalLoops()[wnd] = &loop;
            while (wnd->ContinueModal() && ::IsWindow(hwnd) && !quitRequested()) loop.exec(QEventLoop::DialogExec);
            modalLoops().erase(wnd);
            // Quitting the program while the window is still modal counts as -1, not as whatever
            // result was stored before.
            if (quitRequested() && wnd->ContinueModal()) wnd->m_nModalResult = -1;
        }
    }
    popModal(hwnd);
    wnd->m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return wnd->m_nModalResult;
}

// Only makes the loop's exec return; runModalLoop goes on if ContinueModal still holds, so the
// modal state must be ended as well. Without a running loop for the window this does nothing.
void endModalLoopFor(CWnd* wnd) {
    auto it = modalLoops().find(wnd);
    if (it != modalLoops().end()) it->second->exit(0);
}

}  // namespace mfc::ui

using namespace mfc::ui;

// ---- CWinThread -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() : m_state(std::make_shared<ThreadState>()) {}

CWinThread::CWinThread(AFX_THREADPROC pfn, LPVOID param) : CWinThread() {
    m_pfnThreadProc = pfn;
    m_pThreadParams = param;
}

// Destroying a std::thread that is still joinable terminates the program, hence the detach.
CWinThread::~CWinThread() {
    // A thread still running is left to finish on its own.
    if (m_state && m_state->thread.joinable()) {
        if (m_state->thread.get_id() == std::this_thread::get_id()) m_state->thread.detach();
        else m_state->thread.detach();
    }
}

namespace {
// The thread's function holds its own reference to the state, so the mutex and condition variable
// stay valid even after the CWinThread has deleted itself at the end.
void startThread(CWinThread* t, std::shared_ptr<ThreadState> st) {
    st->started = true;
    st->thread = std::thread([t, st] {
        DWORD code;
        bool autoDelete;
        if (t->m_pfnThreadProc) {
            code = t->m_pfnThreadProc(t->m_pThreadParams);
        } else {
            // Without a procedure the object's virtual methods are the thread's body. If
            // InitInstance returns FALSE, Run is skipped and ExitInstance supplies the exit code.
            code = t->InitInstance() ? (DWORD)t->Run() : (DWORD)t->ExitInstance();
        }
        {
            std::lock_guard<std::mutex> lock(st->mutex);
            st->done = true;
            st->exitCode = code;
            // Copied before the lock is released: once done is visible, an owner that switched
            // auto-delete off may delete the object, so it must not be touched again in that case.
            autoDelete = t->m_bAutoDelete != FALSE;
        }
        st->cv.notify_all();
        if (autoDelete) t->Delete();
    });
}
}  // namespace

// Returns FALSE if the thread was already started. The stack size and security arguments are
// ignored, and m_hThread is just the address of the shared state, not a system handle.
BOOL CWinThread::CreateThread(DWORD flags, UINT, void*) {
    if (m_state->started) return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(m_state.get());
    static std::atomic<DWORD> nextId{1000};
    m_nThreadID = nextId++;
    // Suspended here means that no std::thread exists yet; ResumeThread makes it.
    if (flags & CREATE_SUSPENDED) return TRUE;
    startThread(this, m_state);
    return TRUE;
}

// Returns 1, the earlier suspend count, when it starts the thread, and 0 when there is nothing to
// start. A running thread can't be suspended again, as SuspendThread does nothing.
DWORD CWinThread::ResumeThread() {
    if (m_hThread && !m_state->started) {
        startThread(this, m_state);
        return 1;
    }
    return 0;
}

// The priority is only remembered for GetThreadPriority; the running thread is not affected.
BOOL CWinThread::SetThreadPriority(int nPriority) {
    m_nPriority = nPriority;
    return TRUE;
}

DWORD CWinThread::WaitForExit(DWORD ms) {
    // A local reference keeps the state alive if the thread object deletes itself while this call
    // is waiting.
    std::shared_ptr<ThreadState> st = m_state;
    std::unique_lock<std::mutex> lock(st->mutex);
    if (!st->started) return WAIT_FAILED;
    if (ms == INFINITE) {
        // An unlimited wait doesn't consult the clock at all; it ends only when the thread reports
        // done.
        st->cv.wait(lock, [&] { return st->done; });
        return WAIT_OBJECT_0;
    }
    win::Clock& clock = win::clock();
    const bool realClock = &clock == &win::systemClock();
    const uint64_t deadline = clock.tickMillis() + ms;
    while (!st->done) {
        const uint64_t now = clock.tickMillis();
        if (now >= deadline) return WAIT_TIMEOUT;
        // Waiting in short steps lets the deadline be checked against the program's clock. With ms
        // = 120 the system clock gives steps of about 50, 50 and 20 ms, cut short when the thread
        // signals; another clock is advanced 10 ms at a time.
        const uint64_t step = std::min<uint64_t>(deadline - now, realClock ? 50 : 10);
        if (realClock) {
            st->cv.wait_for(lock, std::chrono::milliseconds(step));
        } else {
            // The lock is released during the sleep because the worker needs the mutex to set
            // done.
            lock.unlock();
            clock.sleepMillis((uint32_t)step);
            lock.lock();
        }
    }
    return WAIT_OBJECT_0;
}

BOOL CWinThread::IsFinished() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->done;
}

DWORD CWinThread::ExitCode() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->exitCode;
}

// A plain CWinThread without a procedure therefore ends at once, with ExitInstance's code; a
// derived class must return TRUE here to get to Run.
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }
int CWinThread::Run() { return ExitInstance(); }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return FALSE;
    CWnd* main = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg)) return TRUE;
    // A modeless window outside the main window's tree still lets the main window see
    // its keys (accelerators).
    if (main && main->m_hWnd && pMsg->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, pMsg->hwnd) &&
        !innermostModal() && (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) &&
        !isTopLevelDialog(::GetAncestor(pMsg->hwnd, GA_ROOT)))
        return main->PreTranslateMessage(pMsg);
    return FALSE;
}

// Refreshes command states in the main window and, if it is a different one, the active window.
// Each handle is tested again after the first message, since a handler may have destroyed the
// window. The work is done for counts of 0 or less, and only a negative count returns TRUE.
BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            if (main->m_hWnd) main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        CWnd* active = CWnd::GetActiveWindow();
        if (active && active != main && active->m_hWnd && active->IsWindowVisible()) {
            active->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            if (active->m_hWnd) active->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    return lCount < 0;
}

// Blocks until Qt has events to process. FALSE means that quitting has begun or that there is no
// loop to pump.
BOOL CWinThread::PumpMessage() {
    if (!QCoreApplication::instance() || manualMode()) return FALSE;
    const NestedInputScope nested;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !quitRequested();
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }
// With m_bAutoDelete set the object must have been made with new. It is gone after this call, so
// the caller may not use it again.
void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}
BOOL CWinThread::ProcessMessageFilter(int, LPMSG) { return FALSE; }

CWinThread* AfxBeginThread(AFX_THREADPROC pfn, LPVOID param, int nPriority, UINT nStackSize, DWORD flags, void* sa) {
    auto* t = new CWinThread(pfn, param);
    // The thread is first created suspended whatever the caller asked, so that the priority is
    // recorded before the procedure can run. As auto-delete is on by default, the returned pointer
    // may be dead once the thread runs; to wait on it, ask for CREATE_SUSPENDED, clear
    // m_bAutoDelete and then resume.
    if (!t->CreateThread(flags | CREATE_SUSPENDED, nStackSize, sa)) {
        delete t;
        return nullptr;
    }
    t->SetThreadPriority(nPriority);
    if (!(flags & CREATE_SUSPENDED)) t->ResumeThread();
    return t;
}

void AfxEndThread(UINT, BOOL) {
    // Threads end by returning from their procedure here.
}

// ---- CCommandLineInfo ------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL) {
    // Flags arrive without their leading character, and unknown ones are ignored.
    if (bFlag) {
        CString p(pszParam);
        if (p.CompareNoCase("p") == 0) m_nShellCommand = FilePrint;
        else if (p.CompareNoCase("pt") == 0) m_nShellCommand = FilePrintTo;
        else if (p.CompareNoCase("Embedding") == 0) m_bRunEmbedded = TRUE;
        else if (p.CompareNoCase("Automation") == 0) m_bRunAutomated = TRUE;
        return;
    }
    // The first plain argument is the file name. It turns FileNew into FileOpen but leaves a print
    // command alone, so "/p a.txt" still prints. After "/pt" the next three arguments are printer,
    // driver and port.
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
        else if (m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
        else if (m_strPortName.IsEmpty()) m_strPortName = pszParam;
    }
}

// ---- CWinApp ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // An application object of a library loaded by name (made while it loads, or during one
    // of its calls) is that library's own: AfxGetApp() stays the program's.
    if (!win::loadingLibraryByName() && AfxGetModuleState() == AfxGetAppModuleState()) g_app = this;
    // The application object is normally a static one, so Delete must not free it.
    m_bAutoDelete = FALSE;
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName;
    }
}

CWinApp::~CWinApp() {
    // The templates are destroyed while g_app is still set, so code in their destructors can still
    // reach the application. The raw pointers in m_templates are dead from here on.
    for (auto& t : m_ownedTemplates) t.reset();
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return quitCode(); }

// Without a main window the event loop is not entered, and the call goes straight to ExitInstance,
// whose default is the quit code.
int CWinApp::Run() {
    if (QCoreApplication::instance() && !manualMode() && !quitRequested() && m_pMainWnd) QApplication::exec();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) { return appMessageBox(lpszPrompt, nType); }

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

// The public pointers refer to the buffers of the member strings, so the strings must be changed
// together with them. The application name is captured now; a later change of m_pszAppName doesn't
// move the settings.
void CWinApp::SetRegistryKey(LPCTSTR key) {
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey;
    m_profileName = AfxGetAppName();
    m_pszProfileName = m_profileName;
}

void CWinApp::SetRegistryKey(UINT nID) {
    CString s;
    s.LoadString(nID);
    SetRegistryKey(s);
}

void CWinApp::LoadStdProfileSettings(UINT) {}

// With the key "Samples" and the name "Demo" this gives Software\Samples\Demo; sections are added
// below it by the callers.
CString CWinApp::GetRegistryBasePath() const {
    CString path("Software\\");
    path += m_registryKey;
    path += "\\";
    path += m_profileName.IsEmpty() ? CString(AfxGetAppName()) : m_profileName;
    return path;
}

// Returns the default if the key or entry is missing, or if the value isn't a REG_SZ.
CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR def) {
    CString result = def ? def : "";
    HKEY key = nullptr;
    const CString path = GetRegistryBasePath() + "\\" + (section ? section : "");
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return result;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The first query gave only the size. The extra zero byte ends the text even if the value
        // was stored without a terminator.
        std::string buf((size_t)size + 1, '\0');
        if (RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size) == ERROR_SUCCESS)
            result = CString(buf.c_str());
    }
    RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    HKEY key = nullptr;
    const CString path = GetRegistryBasePath() + "\\" + (section ? section : "");
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    LSTATUS st;
    // A null entry deletes the whole section and a null value deletes the one entry, so a caller
    // must pass "" to store empty text.
    if (!entry) st = RegDeleteTreeA(HKEY_CURRENT_USER, path);
    else if (!value) st = RegDeleteValueA(key, entry);
    else st = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (DWORD)std::strlen(value) + 1);
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int def) {
    HKEY key = nullptr;
    const CString path = GetRegistryBasePath() + "\\" + (section ? section : "");
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return (UINT)def;
    DWORD type = 0, value = 0, size = sizeof(value);
    // The default stands unless the value exists and is a REG_DWORD; a number stored as text is
    // not converted.
    UINT result = (UINT)def;
    if (RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
        result = value;
    RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int nValue) {
    HKEY key = nullptr;
    const CString path = GetRegistryBasePath() + "\\" + (section ? section : "");
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // A negative number is stored as its bit pattern: -1 is written as 0xFFFFFFFF, and the caller
    // of GetProfileInt has to cast the result back to int.
    const DWORD v = (DWORD)nValue;
    const LSTATUS st = RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

// Takes ownership: the second list deletes the template with the application, so the caller must
// not delete it or add it twice. The first template added is the one that OpenDocumentFile and
// OnFileNew use.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    m_templates.push_back(pTemplate);
    m_ownedTemplates.emplace_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (m_templates.empty()) return nullptr;
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (size_t i = 0; i < m_args.size(); ++i) {
        const CString& a = m_args[i];
        const bool flag = !a.IsEmpty() && (a[0] == '-' || a[0] == '/');
        // Only one leading character is removed, so "/p" becomes "p" but "--screenshot" becomes
        // "-screenshot". The last argument of ParseParam marks the final entry.
        info.ParseParam(flag ? a.Mid(1).GetString() : a.GetString(), flag, i + 1 == m_args.size());
    }
}

// Opening or creating succeeds only if a main window exists afterwards. The other commands,
// printing included, do nothing here and return TRUE.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            if (!OpenDocumentFile(info.m_strFileName)) return FALSE;
            return m_pMainWnd != nullptr;
        default:
            return TRUE;
    }
}

// Stops at the first template that refuses, so the ones after it are not asked.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::HideApplication() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadIcon(LPCTSTR name) const { return ::LoadIcon(nullptr, name); }
HICON CWinApp::LoadStandardIcon(LPCTSTR name) const { return ::LoadIcon(nullptr, name); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(nullptr, MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursor(nullptr, name); }

// Calls nest: two calls with 1 show the wait cursor once, and it goes away at the second call with
// -1. A surplus -1 is ignored, so the count never drops below zero.
void CWinApp::DoWaitCursor(int nCode) {
    if (nCode > 0) {
        if (m_waitCursor++ == 0) BeginWaitCursor();
    } else if (nCode < 0) {
        if (m_waitCursor > 0 && --m_waitCursor == 0) EndWaitCursor();
    }
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

// ---- CWinAppEx and its managers -------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

CWinAppEx::CWinAppEx(BOOL) {}
CWinAppEx::~CWinAppEx() = default;

// May be called again without losing menus already registered. Until the first call
// GetContextMenuManager returns null.
BOOL CWinAppEx::InitContextMenuManager() {
    if (!m_contextMenus) m_contextMenus = std::make_unique<CContextMenuManager>();
    return TRUE;
}

BOOL CWinAppEx::InitTooltipManager() {
    if (!m_tooltips) m_tooltips = std::make_unique<CTooltipManager>();
    return TRUE;
}

void CWinAppEx::SetRegistryBase(LPCTSTR lpszSectionName) {
    m_registryBase = lpszSectionName ? lpszSectionName : "Workspace";
}

// Names are compared without regard to case, and adding a known name replaces its menu, so each
// name is held once.
BOOL CContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId) {
    if (!lpszName) return FALSE;
    for (auto& m : m_menus)
        if (m.first.CompareNoCase(lpszName) == 0) {
            m.second = uiMenuResId;
            return TRUE;
        }
    m_menus.emplace_back(CString(lpszName), uiMenuResId);
    return TRUE;
}

UINT CContextMenuManager::GetMenuByName(LPCTSTR lpszName) const {
    for (const auto& m : m_menus)
        if (lpszName && m.first.CompareNoCase(lpszName) == 0) return m.second;
    return 0;
}

BOOL CContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage) {
    CMenu menu;
    if (!menu.LoadMenu(uiMenuResId)) return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return FALSE;
    // TPM_RETURNCMD hands the chosen command back instead of sending it, so that it can be sent or
    // posted below. Closing the menu without a choice gives 0, and the method still returns TRUE.
    const UINT cmd = (UINT)popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, x, y, pWndOwner);
    if (cmd && pWndOwner && pWndOwner->m_hWnd) {
        if (bOwnMessage) pWndOwner->SendMessage(WM_COMMAND, cmd);
        else pWndOwner->PostMessage(WM_COMMAND, cmd);
    }
    return TRUE;
}

// One set of parameters serves every tooltip type, as the type and class arguments are ignored. A
// null pointer keeps the current set.
void CTooltipManager::SetTooltipParams(UINT, CRuntimeClass*, CMFCToolTipInfo* pParams) {
    if (pParams) m_params = *pParams;
}

// ---- Globals --------------------------------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }
// Returns the application object whichever thread asks, so a worker can't find its own CWinThread
// this way.
CWinThread* AfxGetThread() { return g_app; }

CWnd* AfxGetMainWnd() {
    CWinThread* t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}

// Tries the set name, then the title resource, then the executable's name. The result is never
// null; the last resort is empty text.
LPCTSTR AfxGetAppName() {
    if (g_app && g_app->m_pszAppName) return g_app->m_pszAppName;
    if (const char* title = mfc::findResourceString(0xE000 /* AFX_IDS_APP_TITLE */)) return title;
    if (g_app && g_app->m_pszExeName) return g_app->m_pszExeName;
    return "";
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AfxCheckDisplayOrScreenshot(int argc, char** argv, const char* usage) {
    bool screenshot = false;
    for (int i = 1; i < argc; ++i) screenshot = screenshot || std::strcmp(argv[i], "--screenshot") == 0;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (display) return 0;
    if (!screenshot) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Has to happen before the QApplication is made, because Qt chooses its platform plugin at
    // that point.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

int AfxWinMain(int argc, char** argv) {
    // QApplication keeps a reference to the argument count for its whole life, so the count can't
    // be a local variable of this call.
    static int s_argc = 0;
    s_argc = argc;
    createApplication(s_argc, argv);
    CWinApp* app = AfxGetApp();
    // The application object must already exist here, normally as a global built before main; this
    // function never makes one.
    if (!app) return -1;
    // The application keeps bare pointers into these strings, so they have to outlive this call.
    static CString exeName, cmdLine, appName;
    if (argc > 0 && argv[0]) {
        std::string a0 = argv[0];
        const size_t slash = a0.find_last_of("/\\");
        exeName = CString(slash == std::string::npos ? a0 : a0.substr(slash + 1));
        app->m_pszExeName = exeName;
    }
    app->m_args.clear();
    for (int i = 1; i < argc; ++i) {
        app->m_args.emplace_back(argv[i]);
        // The arguments are joined with single spaces and no quoting, so one that contains a space
        // can't be recovered from m_lpCmdLine; m_args keeps them apart.
        if (i > 1) cmdLine += " ";
        cmdLine += argv[i];
    }
    app->m_lpCmdLine = const_cast<LPTSTR>(cmdLine.GetString());
    // Settled before InitInstance runs, since SetRegistryKey called from there takes the profile
    // name from it.
    if (!app->m_pszAppName) {
        if (const char* title = mfc::findResourceString(0xE000)) appName = title;
        else appName = exeName;
        app->m_pszAppName = appName;
    }
    int rc;
    if (!app->InitApplication() || !app->InitInstance()) {
        // The class library's start-up failed: the main window (if any) goes first.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        // Run is skipped after a failed start, so ExitInstance is called directly; in the other
        // branch CWinApp::Run calls it.
        rc = app->ExitInstance();
    } else {
        rc = app->Run();
    }
    collectGarbage();
    return rc;
}
