// The application and thread objects: CWinThread (the UI thread's message loop, worker
// threads), CWinApp / CWinAppEx (start-up, document templates, profile settings, message
// boxes) and AfxWinMain, the entry the program's main() calls. The message loop is Qt's
// event loop; idle-time command updates run when it is about to wait.
#pragma once

#include "platform/mfc/ui/wnd.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CWinApp;

typedef UINT (*AFX_THREADPROC)(LPVOID);

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define CREATE_SUSPENDED 0x00000004

namespace mfc::ui {
struct ThreadState;
}

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    // Opaque; wait on it with WaitForExit (a worker thread's end).
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

    // Starts a worker thread running m_pfnThreadProc (or InitInstance/Run/ExitInstance).
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, void* lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread() { return 0; }
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority() { return m_nPriority; }
    // Waits up to ms for the worker thread to end (through the program's clock: a test
    // with a fake clock never waits). WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD WaitForExit(DWORD ms);
    BOOL IsFinished() const;
    DWORD ExitCode() const;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();
    virtual void Delete();
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);

protected:
    int m_nPriority = THREAD_PRIORITY_NORMAL;
    std::shared_ptr<mfc::ui::ThreadState> m_state;
    friend struct mfc::ui::ThreadState;
};

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, void* lpSecurityAttrs = nullptr);
void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// The command line, as ParseCommandLine splits it.
class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    std::vector<CString> m_args;  // the program's arguments after its name

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    // Every AfxMessageBox comes here; the caption is the application's name.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 1);

    // Profile settings under HKEY_CURRENT_USER\Software\<registry key>\<application>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetRegistryBasePath() const;

    // Document templates and the standard commands.
    void AddDocTemplate(CDocTemplate* pTemplate);
    int GetDocTemplateCount() const { return (int)m_templates.size(); }
    CDocTemplate* GetDocTemplate(int i) const { return m_templates[(size_t)i]; }
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    void HideApplication();
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    void DoWaitCursor(int nCode);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDocTemplate*> m_templates;
    std::vector<std::unique_ptr<CDocTemplate>> m_ownedTemplates;
    CString m_appName, m_exeName, m_registryKey, m_profileName, m_cmdLine;
    int m_waitCursor = 0;
};

// Managers of the extended application class. They keep what the program registers; the
// toolkit layer reads them back.
class CContextMenuManager {
public:
    BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);
    UINT GetMenuByName(LPCTSTR lpszName) const;
    BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE);

private:
    std::vector<std::pair<CString, UINT>> m_menus;
};

struct CMFCToolTipInfo {
    BOOL m_bBoldLabel = TRUE;
    BOOL m_bDrawDescription = TRUE;
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bRoundedCorners = FALSE;
    BOOL m_bDrawSeparator = TRUE;
    int m_nMaxDescrWidth = 200;
    COLORREF m_clrFill = (COLORREF)-1;
    COLORREF m_clrFillGradient = (COLORREF)-1;
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrBorder = (COLORREF)-1;
};

#define AFX_TOOLTIP_TYPE_ALL 0xFFFF

class CTooltipManager {
public:
    void SetTooltipParams(UINT nTypes, CRuntimeClass* pRTC = nullptr, CMFCToolTipInfo* pParams = nullptr);
    const CMFCToolTipInfo& Params() const { return m_params; }

private:
    CMFCToolTipInfo m_params;
};

class CWinAppEx : public CWinApp {
    DECLARE_DYNAMIC(CWinAppEx)
public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE);
    ~CWinAppEx() override;

    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager() { return TRUE; }
    BOOL InitMouseManager() { return TRUE; }
    BOOL InitShellManager() { return TRUE; }
    BOOL InitTooltipManager();
    CContextMenuManager* GetContextMenuManager() { return m_contextMenus.get(); }
    CTooltipManager* GetTooltipManager() { return m_tooltips.get(); }
    void EnableTaskbarInteraction(BOOL = TRUE) {}
    void SetRegistryBase(LPCTSTR lpszSectionName = nullptr);
    LPCTSTR GetRegistryBase() { return m_registryBase; }
    // The extended class's own start-up hooks, called by the class library only.
    virtual void PreLoadState() {}
    virtual void LoadCustomState() {}
    virtual void SaveCustomState() {}

    BOOL m_bSaveState = TRUE;

protected:
    std::unique_ptr<CContextMenuManager> m_contextMenus;
    std::unique_ptr<CTooltipManager> m_tooltips;
    CString m_registryBase;
};

#define theAppContextMenuManager (static_cast<CWinAppEx*>(AfxGetApp())->GetContextMenuManager())

// The program's application object; a library's own (see CWinApp's constructor) never is.
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
void AfxPostQuitMessage(int nExitCode);
// Runs the program: makes the QApplication from the arguments, then the application
// object's InitApplication, InitInstance and Run. Returns the exit code.
int AfxWinMain(int argc, char** argv);
// For the demo programs, which take "--screenshot": without a display they run offscreen
// when a screenshot is asked for; otherwise `usage` goes to stderr and the result is 2.
// 0 means go on to AfxWinMain.
int AfxCheckDisplayOrScreenshot(int argc, char** argv, const char* usage);
