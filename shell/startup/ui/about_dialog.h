// The About dialog CAboutDlg (template 39, "About Norva Plus"): the version, build number,
// build date and database version, with the release notes and the check for a new version
// (which sends the office statistics with the yearly counts).
#pragma once

#include "controls/button_images.h"
#include "platform/mfc/ui/afxwin.h"

enum : int {
    IDD_ABOUTBOX = 39,
    IDC_ABOUT_BUILD_DATE = 1191,
    IDC_ABOUT_BUILD_NUMBER = 2581,
    IDC_ABOUT_VERSION = 2705,
    IDC_ABOUT_CHECK = 1242,
    IDC_ABOUT_RELEASE_NOTES = 2390,
};

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);

    CString m_buildDate;    // "Built on ... (DB 79)"
    CString m_buildNumber;  // "Build Number 412"
    CString m_version;      // "Norva Plus\nVersion : 3.1.4"
    int m_currentBuild = 0;
    CXTPButton m_btnOk;
    CXTPButton m_btnCheck;
    CXTPButton m_btnReleaseNotes;

    // What the application's About command shows: the texts from the program's version and
    // the database version of the setup record.
    static void Show(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnReleaseNotes();
    afx_msg void OnCheckNewVersion();
    DECLARE_MESSAGE_MAP()
};
