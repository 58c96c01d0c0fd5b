// The "Restore Files" dialog: the backup archives of a folder by date, time and kind, and
// the chosen one restored over the database or (in e-mail mode, "Email Files") mailed, with
// the mailing of a fresh backup of the current data.
#pragma once

#include "archive/backup.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

// The question before a restore overwrites the database.
extern const char kRestoreQuestion[];

class CRestoreFiles : public CDialog {
public:
    enum { IDD = 170 };
    explicit CRestoreFiles(CSettlementDoc& doc, CWnd* pParent = nullptr);

    bool m_emailMode = false;
    CString m_currentDirectory;  // edit 1363
    CString m_emailAddress;      // edit 1504
    CString m_selectedText;
    archive::CSortStringArray m_paths;

    // Refills the list and the paths from the current directory.
    void FillBackupList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnEmailCurrentData();
    afx_msg void OnListDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    void Restore(const CString& path);
    CSettlementDoc& m_doc;
    CListBox m_list;
    CXTPButton m_btnOk, m_btnCancel;
};
