// The Word Options commands of the main window: Restore Letter (33001) with its dialog
// "Amended Letters" (54), the two Print Document List commands (32999 and 32997), Reset Word
// Template (32998), and Protect (33000) and Unprotect Documents (33003). The file work is
// window-less (documents/word_options.h).
//
//   CBackedupLetters dlg(parent);
//   dlg.m_backupFolder = LetterBackupFolder(doc);
//   if (dlg.DoModal() == IDOK) RestoreLetterBackup(doc, dlg.m_backupFolder, dlg.m_selectedBackup);
#pragma once

#include "documents/word_options.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"

class CSettlementDoc;

namespace shell {
class CommandContext;
}

namespace documents {
constexpr UINT kDialogBackedupLetters = 54;
constexpr int kIdcBackupList = 1799;
void RegisterBackedupLettersResources();
// Registers the six commands' handlers; documents::InstallDialogServices calls it.
void InstallWordOptionsCommands();
}  // namespace documents

// One backup: "Letter Name", "Date Amended" and the file name in a hidden column.
class CBackedupLettersRecord : public CXTPReportRecord {
public:
    explicit CBackedupLettersRecord(const LetterBackup& backup);
    CString Text(int item) const;
};

class CBackedupLetters : public CDialog {
public:
    enum { IDD = documents::kDialogBackedupLetters };
    explicit CBackedupLetters(CWnd* pParent = nullptr);

    // One row per "*.dot" of the backup folder, in the folder's order.
    void FillList();

    CString m_backupFolder;    // set before the dialog opens
    CString m_selectedBackup;  // the confirmed row's file name after OK
    CXTPReportControl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Asks before the focused row's backup is taken; nothing without a focused row.
    void OnOK() override;
};

// The commands' steps, for the handlers and the tests.
void OnRestoreLetter(shell::CommandContext& ctx);
// The document list of the templates folder: 32999 (wordOptions false) writes a new
// time-stamped PDF each time, 32997 (true) "DocumentList.pdf"; both open it in the viewer.
void PrintTemplateDocumentList(CSettlementDoc& doc, bool wordOptions);
