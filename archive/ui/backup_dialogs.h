// The Backup command's two dialogs: "Backup Norva Plus", which takes the backup directory
// and runs the backup, and "Backup Failed", which lists what could not be packed and
// cannot be closed for its first five seconds.
#pragma once

#include "archive/backup.h"
#include "controls/label.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

class CBackupDialog : public CDialog, public archive::BackupOwner {
public:
    enum { IDD = 55 };
    explicit CBackupDialog(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_fileName;
    BOOL m_letters = FALSE;
    // The archive the run left in the Backup folder ("" when none).
    CString m_result;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDirectoryChoice();
    afx_msg void OnFileChoice();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void Choose(bool directory);
    CSettlementDoc& m_doc;
    CXTPButton m_btnOk, m_btnCancel;
};

class CBackupFailed : public CDialog {
public:
    enum { IDD = 56 };
    explicit CBackupFailed(CWnd* pParent = nullptr);

    CStringArray m_names;
    int m_seconds = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    CLabel m_failedText, m_exitText;
    CXTPButton m_btnOk;
};

namespace archive {
void RegisterArchiveResources();
}  // namespace archive
