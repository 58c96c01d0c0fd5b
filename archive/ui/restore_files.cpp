// The "Restore Files" dialog: see restore_files.h.
#include "archive/ui/restore_files.h"

#include "archive/restore.h"
#include "archive/ui/backup_dialogs.h"
#include "controls/wiz_browse_directory.h"
#include "core/file_helpers.h"
#include "core/file_lock.h"
#include "core/record_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx_path.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"

namespace {
constexpr int kList = 1864;
constexpr int kDirectory = 1363;
constexpr int kBrowse = 1230;
constexpr int kAddressLabel = 2620;
constexpr int kAddress = 1504;
constexpr int kEmailCurrent = 1505;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageOk = 28;
// The display name of a chosen archive's recipient; the fresh backup goes to "support".
constexpr char kChosenArchiveRecipient[] = "data files";
}  // namespace

const char kRestoreQuestion[] =
    "WARNING: You have chosen to restore the existing database.\nThis will overwrite your current "
    "database!!\nAll Current Data Will Be Lost!\n\nAre you sure you wish to do this?";

BEGIN_MESSAGE_MAP(CRestoreFiles, CDialog)
    ON_BN_CLICKED(kBrowse, OnBrowse)
    ON_BN_CLICKED(kEmailCurrent, OnEmailCurrentData)
    ON_LBN_DBLCLK(kList, OnListDoubleClick)
END_MESSAGE_MAP()

CRestoreFiles::CRestoreFiles(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((archive::RegisterArchiveResources(), IDD), pParent), m_doc(doc) {}

// The list box must be attached here before FillBackupList can use it, and the directory must
// reach its edit, because FillBackupList reads the edit and not the member.
void CRestoreFiles::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Path(pDX, kDirectory, m_currentDirectory);
    DDX_Text(pDX, kAddress, m_emailAddress);
}

BOOL CRestoreFiles::OnInitDialog() {
    // Set before the base call, which copies it into the address edit.
    if (m_emailMode) m_emailAddress = archive::SupportEmailAddress();
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    if (m_emailMode) {
        SetWindowText("Email Files");
        m_btnOk.SetWindowText("Email");
    } else {
        // The address and the button for mailing current data belong to e-mail mode only, so a
        // restore hides them.
        for (int id : {kAddress, kAddressLabel, kEmailCurrent}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    FillBackupList();
    return TRUE;
}

// Rebuilds m_paths and the list together from the folder shown in the edit, and brings
// m_currentDirectory into line with it. The edit holds a display path, which is converted back
// before the folder is searched.
void CRestoreFiles::FillBackupList() {
    m_list.ResetContent();
    m_paths.RemoveAll();
    CString shown;
    GetDlgItemText(kDirectory, shown);
    m_currentDirectory = win::programPathFromDisplay(shown.str()).c_str();
    for (const archive::BackupListEntry& e : archive::ListBackups(m_currentDirectory, m_doc.GetFirmCode(false))) {
        const INT_PTR index = m_paths.Add(e.path);
        const int item = m_list.AddString(e.text);
        // Each item carries the index of its path, so a list box that sorts its strings still
        // leads to the right file. A negative item means the string was not added, and there is
        // nothing to attach the index to.
        if (item >= 0) m_list.SetItemData(item, DWORD_PTR(index));
    }
}

void CRestoreFiles::OnBrowse() {
    CWizBrowseDirectory browse;
    CString current;
    GetDlgItemText(kDirectory, current);
    browse.SetStartFolder(win::programPathFromDisplay(current.str()).c_str());
    CString folder = browse.GetDirectory();
    if (folder.IsEmpty()) return;
    if (folder[folder.GetLength() - 1] == '\\') folder = folder.Left(folder.GetLength() - 1);
    SetDlgItemText(kDirectory, win::displayPath(folder.str()).c_str());
    FillBackupList();
}

void CRestoreFiles::OnListDoubleClick() { OnOK(); }

// Acts on the selected archive: mails it in e-mail mode, otherwise hands it to Restore. Without a
// selection GetCurSel gives -1 and nothing happens. A double click comes through here too.
void CRestoreFiles::OnOK() {
    const int selected = m_list.GetCurSel();
    if (selected < 0) return;
    m_list.GetText(selected, m_selectedText);
    const INT_PTR index = INT_PTR(m_list.GetItemData(selected));
    // GetItemData reports an error as -1, which this range check also turns away.
    if (index < 0 || index >= m_paths.GetSize()) return;
    const CString path = m_paths[index];
    if (m_emailMode) {
        // The address is read straight from its edit, as UpdateData is not called here. The dialog
        // then stays open, so more archives can be mailed.
        GetDlgItemText(kAddress, m_emailAddress);
        archive::MailArchive(path, kChosenArchiveRecipient, m_emailAddress, m_doc.GetFirmCode(false));
        return;
    }
    Restore(path);
}

// Asks, warns, checks for users and only then overwrites the data. Every early return leaves the
// dialog open, so another archive can be chosen.
void CRestoreFiles::Restore(const CString& path) {
    // No is the default: the next box offers only OK, so two presses of Enter must not
    // replace the office's data.
    if (ShowMessageBox(kRestoreQuestion, MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    ShowMessageBox("Please advise all active users to log out before Proceeding", MB_OK);
    // A true result ends the attempt before the exclusive flag or any data file is touched.
    if (CheckNoUsersLoggedOn(m_doc)) return;
    ClearExclusiveFlag(m_doc);
    Sleep(1000);
    CString message;
    std::vector<CString> kept;
    if (!archive::RestoreDataFiles(m_doc, path, message, kept)) {
        ShowMessageBox(message, MB_OK | MB_ICONSTOP);
        return;
    }
    ShowMessageBox(message, MB_OK);
    // Set only after a successful restore, and before the dialog closes, so code that runs
    // afterwards can tell from the document that its data was replaced.
    m_doc.m_restoreCompleted = 1;
    EndDialog(IDOK);
}

// Makes a fresh backup and mails it at once. The name is built from the firm code, a stamp and
// "b": firm AB with stamp S gives AB-Sb.zip. A plain BackupOwner stands in for the dialog that
// CBackupDialog passes as itself.
void CRestoreFiles::OnEmailCurrentData() {
    archive::BackupOwner unshown;
    CString name;
    name.Format("%s-%s%s.zip", m_doc.GetFirmCode(false).GetString(), archive::CurrentStamp().GetString(), "b");
    const CString archivePath = archive::RunBackup(m_doc, unshown, "b", false, false, name);
    // An empty path means the run left no archive, so there is nothing to mail.
    if (archivePath.IsEmpty()) return;
    GetDlgItemText(kAddress, m_emailAddress);
    archive::MailArchive(archivePath, "support", m_emailAddress, m_doc.GetFirmCode(false));
}
