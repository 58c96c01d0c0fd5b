// The Backup dialogs: see backup_dialogs.h.
#include "archive/ui/backup_dialogs.h"

#include "controls/wiz_browse_directory.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx_path.h"
#include "platform/xbase/xbase.h"

namespace {
constexpr int kDirectory = 1124;
constexpr int kBrowse = 1125;
constexpr int kDirectoryRadio = 1126;
constexpr int kFileName = 1127;
constexpr int kFileRadio = 1128;
constexpr int kLetters = 1698;
constexpr int kFailedText = 2637;
constexpr int kExitText = 2640;
constexpr int kFailedList = 1864;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageOk = 28;
constexpr UINT_PTR kCountdownTimer = 1;
// A COLORREF keeps red in its lowest byte, so 255 is RGB(255, 0, 0).
constexpr COLORREF kRed = 255;
}  // namespace

BEGIN_MESSAGE_MAP(CBackupDialog, CDialog)
    ON_BN_CLICKED(kDirectoryRadio, OnDirectoryChoice)
    ON_BN_CLICKED(kFileRadio, OnFileChoice)
    ON_BN_CLICKED(kBrowse, OnBrowse)
END_MESSAGE_MAP()

CBackupDialog::CBackupDialog(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((archive::RegisterArchiveResources(), IDD), pParent), m_doc(doc) {}

// Runs in both directions: CDialog::OnInitDialog sends the members to the controls, and
// UpdateData(TRUE) in OnOK brings them back. The buttons must be attached here before OnInitDialog
// can give them pictures.
void CBackupDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Path(pDX, kDirectory, m_directory);
    DDX_Text(pDX, kFileName, m_fileName);
    DDX_Check(pDX, kLetters, m_letters);
}

// Takes the stored directory and file name from record 1 of the setup table. If the table or the
// record can't be had, both stay empty, and the dialog opens with a generated file name and the
// directory choice.
BOOL CBackupDialog::OnInitDialog() {
    CString backupDir, backupFile;
    {
        TableHandle setup;
        // The two calls signal success differently: OpenTable with 1, GoRecordChecked with 0.
        if (OpenTable(m_doc, setup.Slot(), kSetupTable, 0) == 1) {
            if (GoRecordChecked(setup.get(), 1) == 0) {
                backupDir = TrimTrailing(FieldText(setup.get(), "BACKUP_DIR"));
                backupFile = TrimTrailing(FieldText(setup.get(), "BACKUP_FIL"));
            }
        }
    }
    m_directory = backupDir;
    m_fileName = backupFile.IsEmpty() ? archive::DataArchiveName(m_doc.GetFirmCode(false), "b") : backupFile;
    // The base call copies the members into the controls and attaches the buttons, so the members
    // are set before it and the pictures after it.
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    // Tests the stored name, not m_fileName, which may by now hold the generated one.
    Choose(backupFile.IsEmpty());
    return TRUE;
}

// Sets both radio buttons and enables the matching fields, so the two can't disagree. Disabling a
// field keeps its text, so switching back and forth loses nothing typed.
void CBackupDialog::Choose(bool directory) {
    CheckDlgButton(kDirectoryRadio, directory ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kFileRadio, directory ? BST_UNCHECKED : BST_CHECKED);
    GetDlgItem(kDirectory)->EnableWindow(directory);
    GetDlgItem(kBrowse)->EnableWindow(directory);
    GetDlgItem(kFileName)->EnableWindow(!directory);
}

void CBackupDialog::OnDirectoryChoice() { Choose(true); }
void CBackupDialog::OnFileChoice() { Choose(false); }

// Changes only the text in the edit; m_directory follows when OnOK calls UpdateData. An empty
// result leaves the edit as it was, and must be caught before the last character is looked at.
void CBackupDialog::OnBrowse() {
    CWizBrowseDirectory browse;
    CString current;
    GetDlgItemText(kDirectory, current);
    browse.SetStartFolder(win::programPathFromDisplay(current.str()).c_str());
    CString folder = browse.GetDirectory();
    if (folder.IsEmpty()) return;
    if (folder[folder.GetLength() - 1] == '\\') folder = folder.Left(folder.GetLength() - 1);
    SetDlgItemText(kDirectory, win::displayPath(folder.str()).c_str());
}

// Runs the backup while the dialog is still open, with the dialog itself as the BackupOwner. It
// closes with IDOK whatever the outcome, so a caller has to look at m_result, which is empty when
// no archive was left.
void CBackupDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_fileName = TrimTrailing(m_fileName);
    m_result = archive::RunBackup(m_doc, *this, "b", true, m_letters != FALSE, m_fileName);
    // EndDialog is called directly because CDialog::OnOK would run UpdateData again and put the
    // untrimmed name back into m_fileName.
    EndDialog(IDOK);
}

// ---- Backup Failed ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBackupFailed, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CBackupFailed::CBackupFailed(CWnd* pParent) : CDialog((archive::RegisterArchiveResources(), IDD), pParent) {}

void CBackupFailed::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFailedText, m_failedText);
    DDX_Control(pDX, kExitText, m_exitText);
    DDX_Control(pDX, IDOK, m_btnOk);
}

// Copies m_names into the list once, so the names must be added before DoModal. The count is set
// again here, so each showing starts from five.
BOOL CBackupFailed::OnInitDialog() {
    CDialog::OnInitDialog();
    m_failedText.SetTextColor(kRed);
    m_exitText.SetTextColor(kRed);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnOk.EnableWindow(FALSE);
    m_seconds = 5;
    m_btnOk.SetWindowText("5 secs...");
    if (auto* list = static_cast<CListBox*>(GetDlgItem(kFailedList)))
        for (INT_PTR i = 0; i < m_names.GetSize(); ++i) list->AddString(m_names[i]);
    SetTimer(kCountdownTimer, 1000, nullptr);
    return TRUE;
}

// One tick a second: the button goes from 5 through 4, 3, 2 and 1, and the fifth tick brings
// m_seconds to 0, stops the timer and enables the button. That same 0 is what lets OnOK close the
// dialog.
void CBackupFailed::OnTimer(UINT_PTR id) {
    if (id != kCountdownTimer) return;
    --m_seconds;
    if (m_seconds > 0) {
        CString text;
        text.Format("%d secs...", m_seconds);
        m_btnOk.SetWindowText(text);
        return;
    }
    KillTimer(kCountdownTimer);
    m_btnOk.EnableWindow(TRUE);
    m_btnOk.SetWindowText("Close");
}

// Escape and the close box leave the list up: only OK closes it, once the countdown is over
// (Enter included).
void CBackupFailed::OnOK() {
    if (m_seconds > 0) return;
    CDialog::OnOK();
}

// The base version would end the dialog with IDCANCEL, so this empty override has to stay.
void CBackupFailed::OnCancel() {}
