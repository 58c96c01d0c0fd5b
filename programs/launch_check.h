// The launcher: a small dialog program that starts NorvaPlus from the launcher's own folder
// and ends. It passes nothing to the program and does not wait for it.
#pragma once

#include "platform/mfc/ui/afxwin.h"

// The program the launcher starts, beside the launcher itself.
constexpr const char* kMainProgramName = "NorvaPlus";

// The launcher's folder: its module path up to, not including, the last backslash.
CString LauncherFolder(const CString& modulePath);
// "%s\<program>" with every run of backslashes reduced to one, except the pair that begins
// a network path.
CString MainProgramPath(const CString& folder);

enum class LaunchResult { Started, Missing, StartFailed };
// Starts the program at `programPath` (a program path, not a command line: blanks in
// folder names cannot select another program), with no arguments, the launcher's
// environment and current folder, and no inherited handles. A folder of that name counts
// as missing.
LaunchResult LaunchMainProgram(const CString& programPath);

namespace programs {
// The launcher's dialog templates, strings and icon; its windows register them on first use.
void RegisterResources();
}  // namespace programs

class CLaunchCheckDlg : public CDialog {
public:
    enum { IDD = 102 };
    explicit CLaunchCheckDlg(CWnd* pParent = nullptr);

    // The launcher's module path; tests set it to place the launcher in another folder.
    CString m_modulePath;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg LRESULT StartMainProgram(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon = nullptr;
};

class CLaunchCheckApp : public CWinApp {
public:
    CLaunchCheckApp();
    BOOL InitInstance() override;
};
