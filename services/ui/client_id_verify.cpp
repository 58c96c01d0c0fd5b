// The client identification verification dialog: see client_id_verify.h.
#include "services/ui/client_id_verify.h"

#include "controls/grid_report/report_for_dialog_drop.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "documents/document_viewer.h"
#include "documents/pdf_tools.h"
#include "documents/scan_document.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "platform/win/win_error.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"
#include "services/ui/resources.h"
#include "shell/command_context.h"

#include <chrono>
#include <thread>

using namespace services;

namespace services {

// Keeps a client's identity documents: the dialog lists them, takes typed, scanned and dropped
// entries, and opens stored files. The entries live in m_entries, and each grid row carries its
// entry's position there, so the grid is rebuilt after a change. Edits stay in memory, marked by
// m_changed, until SaveDocuments first moves dropped files into the documents folder and then
// writes the entries. Meanwhile a worker thread with its own connection reads the clients and
// posts names and codes to the window, sharing addresses and pending texts under m_lock. That
// thread uses the dialog object, so it must be stopped before the object goes.
const char kCivChangeClientQuestion[] = "You have made changes for this client!\nSave information before changing client?";
const char kCivExitQuestion[] = "You have made changes for this client!\nSave information before exiting?";
const char kCivNoClientMessage[] = "Please enter the client before saving information!";
const char kCivUploadMessage[] = "The feature to upload ID Documents to the secure server is coming soon!";
const char kCivInvalidDateMessage[] = "Invalid Date Entry. Please check the date.";
const char kCivSaveRefusedMessage[] =
    "The identity documents could not be saved as the identity document table is in use by another user. "
    "Your entries are kept: please try again.";
// MoveDroppedFiles fills in the entry's number, which for a dropped file is its file name.
const char kCivMoveFailedMessage[] =
    "The dropped file %s could not be moved into the identity documents folder and has not been recorded.";
const char kCivScanNotStoredMessage[] = "The scanned document could not be stored in the identity documents folder.";

}  // namespace services

namespace {

constexpr int kClientsTable = 104;
constexpr UINT_PTR kStartTimer = 1;
constexpr COLORREF kAlternateRows = RGB(255, 255, 234);
constexpr int kSecuredPermissions = pdf::kPermitPrint | pdf::kPermitHighQualityPrint;  // 2052

// The PDF layer opens native paths in the program's single-byte encoding.
std::string Native(const CString& path) { return win::utf8ToCp1252(win::toNativePath(path.str())); }

CString Stamp() { return CTime::GetCurrentTime().Format(kDocumentStampFormat); }

// "%s\%s\Documents\CIV\%s" of the network drive, the company folder and the name.
CString CivPath(const CSettlementDoc& doc, const CString& name) {
    return CollapseBackslashes(IdentityDocumentsFolder(DocumentsOnNetworkDrive(doc)) + "\\" + name);
}

// A path that does not exist yields the invalid value, which has the directory bit set as well, so
// it is ruled out first.
bool IsFolder(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// The worker's own engine connection to the session's data folder: an engine connection is
// never used by two threads at once.
class WorkerConnection {
public:
    // The engine structure starts zeroed. If its initialisation fails, the object stays
    // unconnected, and ReadClients then ends without reading.
    explicit WorkerConnection(CSettlementDoc& doc) : m_engine(new CODE4{}) {
        if (InitEngine(m_engine.get()) != 0) return;
        CODE4* c4 = m_engine.get();
        code4dataFolderSet(c4, doc.m_dataBaseDir);
        // Keeps the engine from showing its own error messages, which would appear from the worker
        // thread.
        c4->errOff = 1;
        m_connected = code4connect(c4, doc.m_serverAddress, "23165", "PUBLIC", "", nullptr) == 0;
        code4timeoutSet(c4, -1);
    }
    ~WorkerConnection() {
        // An engine that never initialised has nothing to close or undo.
        if (EngineInitialised(m_engine.get())) {
            code4close(m_engine.get());
            code4initUndo(m_engine.get());
        }
    }
    WorkerConnection(const WorkerConnection&) = delete;
    WorkerConnection& operator=(const WorkerConnection&) = delete;
    bool Connected() const { return m_connected; }
    CODE4* Engine() { return m_engine.get(); }

private:
    std::unique_ptr<CODE4> m_engine;
    bool m_connected = false;
};

// The client's name and code each have two controls in the same place: a read-only text box, and a
// hidden list that OnInitDialog shows instead when the user is to choose the client. The fields in
// the information group start disabled and wait for SetEditing.
void RegisterDialog() {
    constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;
    mfc::ui::DialogBuilder d(kClientIdVerifyDialog, "Client Identification Verification (CIV)", 0, 0, 420, 318);
    d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    d.LText("Client Name", IDC_STATIC, 7, 9, 48, 8)
        .EditText(kIdcCivName, 58, 7, 190, 12, kShown)
        .ComboBox(kIdcCivNames, 58, 7, 190, 160, kDropList | CBS_SORT)
        .Not(WS_VISIBLE)
        .LText("Client Code", IDC_STATIC, 256, 9, 40, 8)
        .EditText(kIdcCivCode, 298, 7, 60, 12, kShown)
        .ComboBox(kIdcCivCodes, 298, 7, 60, 160, kDropList | CBS_SORT)
        .Not(WS_VISIBLE)
        .PushButton("", kIdcCivRefresh, 364, 5, 18, 16, WS_TABSTOP)
        .Not(WS_VISIBLE)
        .LText("Refresh", kIdcCivRefreshLabel, 384, 9, 30, 8)
        .Not(WS_VISIBLE)
        .LText("Address", IDC_STATIC, 7, 26, 48, 8)
        .EditText(kIdcCivAddress, 58, 24, 356, 12, kShown)
        .Control("", kIdcCivGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 42, 326, 140)
        .PushButton("Add Entry", kIdcCivAddEntry, 339, 42, 75, 18, WS_TABSTOP)
        .PushButton("Edit Entry", kIdcCivEditEntry, 339, 64, 75, 18, WS_TABSTOP)
        .PushButton("Scan Docs", kIdcCivScanDocs, 339, 86, 75, 18, WS_TABSTOP)
        .PushButton("Upload Docs", kIdcCivUploadDocs, 339, 108, 75, 18, WS_TABSTOP)
        .GroupBox("Information", IDC_STATIC, 7, 188, 407, 98)
        .LText("Document Type", IDC_STATIC, 15, 203, 64, 8)
        .ComboBox(kIdcCivDocumentType, 82, 201, 130, 200, kDropList | WS_DISABLED)
        .LText("Document Number", IDC_STATIC, 15, 220, 64, 8)
        .EditText(kIdcCivDocumentNumber, 82, 218, 130, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED)
        .LText("Date of ID", IDC_STATIC, 15, 237, 64, 8)
        .EditText(kIdcCivDateOfId, 82, 235, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED)
        .LText("ID Location", IDC_STATIC, 220, 203, 46, 8)
        .ComboBox(kIdcCivLocation, 268, 201, 138, 100, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_DISABLED)
        .LText("Performed By", IDC_STATIC, 220, 220, 46, 8)
        .EditText(kIdcCivPerformedBy, 268, 218, 138, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED)
        .PushButton("Save Entry", kIdcCivSaveEntry, 250, 260, 75, 18, WS_TABSTOP | WS_DISABLED)
        .PushButton("Cancel", kIdcCivCancelEntry, 331, 260, 75, 18, WS_TABSTOP | WS_DISABLED)
        .DefPushButton("OK", IDOK, 282, 294, 64, 18, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 350, 294, 64, 18, WS_TABSTOP)
        .Register();
}

}  // namespace

// ---- the grid's records --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CClientCIVRecordCheck, CXTPReportRecordItem)
IMPLEMENT_SERIAL(CClientCIVRecord, CXTPReportRecord, 1)

CClientCIVRecordCheck::CClientCIVRecordCheck(bool marked) {
    // The box exists only on a marked row; an unmarked one shows an empty cell and not an unticked
    // box.
    HasCheckbox(marked ? TRUE : FALSE);
    SetChecked(marked ? TRUE : FALSE);
    SetEditable(FALSE);
    SetAlignment(xtpColumnTextCenter);
}

// The qualified call says that this class's own version runs, since a constructor does not reach
// an override in a derived class.
CClientCIVRecord::CClientCIVRecord() { CClientCIVRecord::CreateItems(); }

// The cells carry hidden data beside their text: the first the entry's position in m_entries, the
// second its type, the third its use flag. FocusedEntry and the double-click depend on the first.
CClientCIVRecord::CClientCIVRecord(const CCIVObject& entry, int position, int64_t now) {
    AddItem(new CXTPReportRecordItemText(IdDocumentTypeName(entry.m_type)))->SetItemData(DWORD_PTR(position));
    // A dropped file that has not been saved yet shows its full path; once it is moved, the path
    // is cleared and the row shows the number.
    const CString number = entry.m_storedPath.IsEmpty() ? entry.m_number : entry.m_storedPath;
    AddItem(new CXTPReportRecordItemText(number))->SetItemData(DWORD_PTR(entry.m_type));
    // An entry time of 0 gives an empty cell instead of a date in 1970.
    const CString entered = entry.m_entered > 0 ? CTime(entry.m_entered).Format("%d/%m/%Y") : CString();
    AddItem(new CXTPReportRecordItemText(entered))->SetItemData(entry.m_use ? 1 : 0);
    AddItem(new CClientCIVRecordCheck(ShowsUseMark(entry, now)));
    // The fourth cell is not in the loop because CClientCIVRecordCheck makes itself read-only.
    for (int i = 0; i < 3; ++i) GetItem(i)->SetEditable(FALSE);
}

void CClientCIVRecord::CreateItems() {
    for (int i = 0; i < 3; ++i) AddItem(new CXTPReportRecordItemText(""));
    AddItem(new CClientCIVRecordCheck);
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CClientIdVerify, CDialog)
    ON_BN_CLICKED(kIdcCivAddEntry, OnAddEntry)
    ON_BN_CLICKED(kIdcCivEditEntry, OnEditEntry)
    ON_BN_CLICKED(kIdcCivSaveEntry, OnSaveEntry)
    ON_BN_CLICKED(kIdcCivCancelEntry, OnCancelEntry)
    ON_BN_CLICKED(kIdcCivScanDocs, OnScanDocs)
    ON_BN_CLICKED(kIdcCivUploadDocs, OnUploadDocs)
    ON_BN_CLICKED(kIdcCivRefresh, OnRefresh)
    ON_CBN_SELCHANGE(kIdcCivNames, OnNameChange)
    ON_CBN_SELCHANGE(kIdcCivCodes, OnCodeChange)
    ON_CBN_KILLFOCUS(kIdcCivNames, OnListKillFocus)
    ON_CBN_KILLFOCUS(kIdcCivCodes, OnListKillFocus)
    ON_NOTIFY(NM_DBLCLK, kIdcCivGrid, OnGridDoubleClick)
    ON_NOTIFY(XTP_NM_REPORT_SELCHANGED, kIdcCivGrid, OnGridSelChanged)
    ON_NOTIFY(XTP_NM_REPORT_DROP, kIdcCivGrid, OnGridDrop)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(kWmCivClientName, OnClientName)
    ON_MESSAGE(kWmCivClientCode, OnClientCode)
END_MESSAGE_MAP()

CClientIdVerify::CClientIdVerify(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterClientIdVerify(), IDD), pParent), m_doc(doc) {}

// Covers a dialog destroyed without passing through OnDestroy. After an earlier stop this does
// nothing more.
CClientIdVerify::~CClientIdVerify() { StopWorker(); }

// A hook that ReadClients calls before each record with the stop flag, so a caller can slow or
// hold the worker. It is empty unless set, and shared by all dialogs of the process. The worker
// reads it without a lock, so set it before the dialog starts its thread.
std::function<void(const std::atomic<bool>&)>& CClientIdVerify::WorkerPace() {
    static std::function<void(const std::atomic<bool>&)> pace;
    return pace;
}

void CClientIdVerify::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCivGrid, m_grid);
    DDX_Control(pDX, kIdcCivNames, m_names);
    DDX_Control(pDX, kIdcCivCodes, m_codes);
    DDX_Control(pDX, kIdcCivDocumentType, m_types);
    DDX_Control(pDX, kIdcCivLocation, m_locations);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcCivScanDocs, m_btnScan);
    DDX_Control(pDX, kIdcCivAddEntry, m_btnAdd);
    DDX_Control(pDX, kIdcCivSaveEntry, m_btnSave);
    DDX_Control(pDX, kIdcCivUploadDocs, m_btnUpload);
    DDX_Control(pDX, kIdcCivEditEntry, m_btnEdit);
    DDX_Control(pDX, kIdcCivRefresh, m_btnRefresh);
    DDX_Control(pDX, kIdcCivCancelEntry, m_btnCancelEntry);
}

BOOL CClientIdVerify::OnInitDialog() {
    CDialog::OnInitDialog();
    // The worker posts to this plain handle, because MFC's window objects belong to the thread
    // that made them.
    m_target = GetSafeHwnd();
    m_grid.EnableDragDrop(TRUE);
    // The list is filled in type order and is not sorted, so the selected position is the document
    // type itself.
    for (int i = 0; i < kIdDocumentTypeCount; ++i) m_types.AddString(kIdDocumentTypes[i]);
    SetImage(m_btnCancel, 13);
    SetImage(m_btnCancelEntry, 13);
    SetImage(m_btnOk, 28);
    SetImage(m_btnScan, 33);
    SetImage(m_btnAdd, 3);
    SetImage(m_btnSave, 36);
    SetImage(m_btnUpload, 16);
    SetImage(m_btnEdit, 18);
    SetImage(m_btnRefresh, 36);
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, kIdcCivDateOfId);
    m_dateBox.SetParseKind(2);
    m_dateBox.SetFormat("%d/%m/%Y");
    // Ten characters are exactly a date such as 05/03/2024.
    m_dateBox.LimitText(10);
    static_cast<CEdit*>(GetDlgItem(kIdcCivDocumentNumber))->LimitText(kMaxDocumentNumber);

    SetDlgItemText(kIdcCivName, m_name);
    SetDlgItemText(kIdcCivCode, m_code);
    SetDlgItemText(kIdcCivAddress, m_address);
    // Without a chooser the client was set by the caller, and the read-only boxes filled above
    // stay visible.
    if (m_chooser) {
        GetDlgItem(kIdcCivName)->ShowWindow(SW_HIDE);
        GetDlgItem(kIdcCivCode)->ShowWindow(SW_HIDE);
        m_names.ShowWindow(SW_SHOW);
        m_codes.ShowWindow(SW_SHOW);
        m_btnRefresh.ShowWindow(SW_SHOW);
        GetDlgItem(kIdcCivRefreshLabel)->ShowWindow(SW_SHOW);
        m_names.SetFocus();
    } else {
        m_btnAdd.SetFocus();
    }

    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Document", 100}, {"ID Number", 150}, {"Date Entered", 60}, {"Use", 34}};
    // The columns follow the order in which CClientCIVRecord adds its cells.
    for (int i = 0; i < 4; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.GetPaintManager()->m_clrAlternativeBackground = kAlternateRows;
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    FillDocumentList();
    // Starts the worker shortly after the dialog has opened, by which time m_target and the lists
    // it fills are ready.
    SetTimer(kStartTimer, 100, nullptr);
    // FALSE tells the dialog manager to leave the focus where it was set above.
    return FALSE;
}

// ---- the worker ------------------------------------------------------------------------------

void CClientIdVerify::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStartTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The timer is meant to fire once; left running, it would come back every 100 milliseconds.
    KillTimer(kStartTimer);
    if (m_worker) return;
    // Both flags are set before the thread exists, so it cannot see an old stop request, nor clear
    // m_running before it is set.
    m_stop = false;
    m_running = true;
    // Created suspended, so that automatic deletion is switched off before the thread can run. A
    // thread that finished first would delete its own object and leave m_worker pointing at freed
    // memory.
    m_worker = AfxBeginThread(WorkerMain, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_worker) {
        m_running = false;
        return;
    }
    m_worker->m_bAutoDelete = FALSE;
    m_worker->ResumeThread();
}

UINT CClientIdVerify::WorkerMain(LPVOID self) {
    auto* dialog = static_cast<CClientIdVerify*>(self);
    dialog->ReadClients();
    dialog->m_running = false;
    return 0;
}

void CClientIdVerify::ReadClients() {
    // Declared before the table is opened, so the connection closes after d4close has released the
    // table.
    WorkerConnection connection(m_doc);
    if (!connection.Connected()) return;
    DATA4* clients = nullptr;
    if (OpenTable(m_doc, connection.Engine(), &clients, kClientsTable, nullptr) != 1) return;
    const auto& pace = WorkerPace();
    // The walk follows record order, and every record passed must add one address, even an empty
    // one, because ShowAddress finds record n at position n - 1. Skipping a record here would
    // shift the addresses of the clients after it.
    for (int rc = d4top(clients); rc == r4success && !d4eof(clients); rc = d4skip(clients, 1)) {
        if (pace) pace(m_stop);
        // Checked once per record, so StopWorker waits for about one record's work and not for the
        // whole table.
        if (m_stop) break;
        const long record = d4recNo(clients);
        CString address = FieldTextTrimmed(clients, "ADD1");
        const CString add2 = FieldTextTrimmed(clients, "ADD2");
        // "1 High St" and "Perth" become "1 High St, Perth"; an empty second line adds no comma.
        if (!add2.IsEmpty()) address += ", " + add2;
        {
            // Before the posts, so that a name the user picks at once has its address.
            std::lock_guard<std::mutex> lock(m_lock);
            m_addresses.push_back(address);
        }
        PostText(kWmCivClientName, record, FieldTextTrimmed(clients, "NAME"));
        PostText(kWmCivClientCode, record, FieldTextTrimmed(clients, "CODE"));
    }
    d4close(clients);
}

// The text stays owned by m_pending, and the message carries only its address. A message that
// never arrives therefore leaks nothing: the text is freed with the list.
void CClientIdVerify::PostText(UINT message, long record, const CString& text) {
    CString* copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.push_back(std::make_unique<CString>(text));
        copy = m_pending.back().get();
    }
    if (::PostMessage(m_target, message, WPARAM(record), LPARAM(copy))) return;
    // Posting can fail when the window's message queue is full. One pause gives the window time to
    // empty it; if the second attempt also fails, the text is dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::PostMessage(m_target, message, WPARAM(record), LPARAM(copy))) return;
    // The returned pointer is not kept, which frees the text that no message will collect.
    TakeText(LPARAM(copy));
}

// The address from the message is only compared, never followed. If the text is no longer pending,
// for instance after OnDestroy cleared the list, the result is null and the handlers do nothing.
std::unique_ptr<CString> CClientIdVerify::TakeText(LPARAM lParam) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (LPARAM(it->get()) == lParam) {
            std::unique_ptr<CString> text = std::move(*it);
            m_pending.erase(it);
            return text;
        }
    return nullptr;
}

LRESULT CClientIdVerify::OnClientName(WPARAM wParam, LPARAM lParam) {
    if (std::unique_ptr<CString> text = TakeText(lParam)) {
        // The list sorts itself, so the position says nothing about the client. The record number
        // stored with the item is what ties a name to its code and address.
        const int index = m_names.AddString(*text);
        if (index >= 0) m_names.SetItemData(index, DWORD_PTR(wParam));
    }
    return 0;
}

LRESULT CClientIdVerify::OnClientCode(WPARAM wParam, LPARAM lParam) {
    if (std::unique_ptr<CString> text = TakeText(lParam)) {
        // Same scheme as for the names: both lists carry the record number, and SelectByRecord
        // matches them by it.
        const int index = m_codes.AddString(*text);
        if (index >= 0) m_codes.SetItemData(index, DWORD_PTR(wParam));
    }
    return 0;
}

// May be called more than once, as OnOK, OnDestroy and the destructor do in turn; later calls find
// no worker and return.
void CClientIdVerify::StopWorker() {
    m_stop = true;
    if (!m_worker) return;
    // Waiting on the window's own thread cannot deadlock here, because the worker posts its
    // messages and does not wait for an answer. Sending them instead would block both threads.
    m_worker->WaitForExit(INFINITE);
    // Automatic deletion was switched off in OnTimer, so the thread object is released here.
    delete m_worker;
    m_worker = nullptr;
}

// Lets the worker read to its end, whereas StopWorker cuts it short; the thread object stays for
// StopWorker to delete.
void CClientIdVerify::WaitForWorker() {
    if (m_worker) m_worker->WaitForExit(INFINITE);
}

void CClientIdVerify::OnDestroy() {
    // Comes before the pending texts are cleared, as a running worker would go on adding to them.
    StopWorker();
    KillTimer(kStartTimer);
    {
        // Texts still on their way belong to no one once the window is gone.
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.clear();
    }
    CDialog::OnDestroy();
}

// ---- loading and saving ----------------------------------------------------------------------

int CClientIdVerify::LoadDocuments() {
    LoadClientDocuments(m_doc, m_code, m_entries);
    return 1;
}

int CClientIdVerify::SaveDocuments() {
    // Entries written under no code would belong to no client and never load again.
    if (m_chooser && TrimBoth(m_code).IsEmpty()) m_code = SelectedCode();
    // Returns 0 when nothing was written, and callers then keep the dialog and its entries. A code
    // made of blanks counts as none.
    if (TrimBoth(m_code).IsEmpty()) {
        AfxMessageBox(kCivNoClientMessage, MB_OK);
        return 0;
    }
    // A dropped file is recorded by its name in the CIV folder, so it goes there first.
    MoveDroppedFiles();
    // When the table is refused, the files have already been moved. Their entries have no stored
    // path any more, so the next attempt does not move them again.
    if (SaveClientDocuments(m_doc, m_code, m_entries) == CivSave::Refused) {
        AfxMessageBox(kCivSaveRefusedMessage, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

void CClientIdVerify::FillDocumentList() {
    m_grid.ResetContent();
    // Read once, so that the use mark of all rows is judged at the same moment.
    const int64_t now = win::nowSeconds();
    // The position written into the row is valid only until m_entries changes, so a change to the
    // list needs a call to this method.
    for (size_t i = 0; i < m_entries.size(); ++i) m_grid.AddRecord(new CClientCIVRecord(*m_entries[i], int(i), now));
    m_grid.Populate();
    m_grid.ExpandAll(TRUE);
    m_grid.RedrawControl();
}

// ---- entry editing ---------------------------------------------------------------------------

void CClientIdVerify::SetEditing(bool editing) {
    for (int id : {kIdcCivDocumentType, kIdcCivDocumentNumber, kIdcCivSaveEntry, kIdcCivLocation, kIdcCivPerformedBy,
                   kIdcCivDateOfId, kIdcCivCancelEntry})
        GetDlgItem(id)->EnableWindow(editing ? TRUE : FALSE);
    // OK and Cancel are the reverse of the entry fields: the dialog cannot be closed while an
    // entry is half typed.
    m_btnOk.EnableWindow(editing ? FALSE : TRUE);
    m_btnCancel.EnableWindow(editing ? FALSE : TRUE);
}

// The list is not sorted, so the entry's own location, added first, is the one selected at the
// end. For a new entry, own is empty and "Australia Post - " comes first.
void CClientIdVerify::FillLocations(const CString& own) {
    m_locations.ResetContent();
    CString firm;
    firm.Format("%s - ", (LPCTSTR)m_doc.GetFirmName());
    if (!own.IsEmpty()) m_locations.AddString(own);
    m_locations.AddString("Australia Post - ");
    // An entry whose location is just the firm's prefix would otherwise list it twice.
    if (firm != own) m_locations.AddString(firm);
    m_locations.AddString("Other - ");
    m_locations.SetCurSel(0);
}

void CClientIdVerify::ShowEntry(const CCIVObject& entry) {
    m_types.SetCurSel(entry.m_type);
    SetDlgItemText(kIdcCivDocumentNumber, entry.m_number);
    SetDlgItemText(kIdcCivDateOfId, entry.m_dateOfId);
    SetDlgItemText(kIdcCivPerformedBy, entry.m_performedBy);
    // The box accepts free text, so a location that is not in its list is shown as well.
    m_locations.SetWindowText(entry.m_location);
}

// Null when no row has the focus, when the row has no record, or when its position no longer fits
// the list; callers must test for it. The optional argument receives the position, which
// OnEditEntry keeps for saving.
CCIVObject* CClientIdVerify::FocusedEntry(int* position) {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row || !row->GetRecord()) return nullptr;
    const int index = int(row->GetRecord()->GetItem(0)->GetItemData());
    if (index < 0 || index >= int(m_entries.size())) return nullptr;
    if (position) *position = index;
    return m_entries[size_t(index)].get();
}

void CClientIdVerify::OnAddEntry() {
    SetEditing(true);
    m_types.SetCurSel(0);
    SetDlgItemText(kIdcCivDocumentNumber, "");
    FillLocations("");
    // No position: OnSaveEntry then adds an entry instead of changing one.
    m_edited = -1;
    m_types.SetFocus();
}

void CClientIdVerify::OnEditEntry() {
    int position = -1;
    CCIVObject* entry = FocusedEntry(&position);
    if (!entry) return;
    m_types.SetCurSel(entry->m_type);
    SetDlgItemText(kIdcCivDocumentNumber, entry->m_number);
    SetDlgItemText(kIdcCivDateOfId, entry->m_dateOfId);
    // Called with the entry's own location, so that it is the one selected.
    FillLocations(entry->m_location);
    SetDlgItemText(kIdcCivPerformedBy, entry->m_performedBy);
    // Must come before the number box is set below, because it enables that box for every entry.
    SetEditing(true);
    // A document's number is its file name: another one would lose the document.
    GetDlgItem(kIdcCivDocumentNumber)->EnableWindow(NamesStoredDocument(*entry) ? FALSE : TRUE);
    m_edited = position;
    m_types.SetFocus();
}

void CClientIdVerify::OnSaveEntry() {
    CString number, location, performer, dateOfId;
    GetDlgItemText(kIdcCivDocumentNumber, number);
    m_locations.GetWindowText(location);
    GetDlgItemText(kIdcCivPerformedBy, performer);
    GetDlgItemText(kIdcCivDateOfId, dateOfId);
    // Without a selection the list reports -1, which is no valid type, so the first type is used.
    const int type = m_types.GetCurSel() < 0 ? 0 : m_types.GetCurSel();
    // SITED is a date: what is not one would be stored as nothing.
    if (!ValidDateOfId(dateOfId)) {
        // Returns before editing is switched off, so what the user typed stays in the fields to be
        // corrected.
        AfxMessageBox(kCivInvalidDateMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    number = ShortenedDocumentName(number);
    SetEditing(false);
    // Covers the -1 of a new entry and also a position that the list no longer has; both add an
    // entry.
    if (m_edited < 0 || m_edited >= int(m_entries.size())) {
        auto entry = std::make_unique<CCIVObject>();
        entry->m_type = type;
        entry->m_number = number;
        // Only a new entry gets the current time. A changed one keeps the time at which it was
        // first entered.
        entry->m_entered = win::nowSeconds();
        entry->m_dateOfId = TrimBoth(dateOfId);
        entry->m_location = location;
        entry->m_performedBy = performer;
        m_entries.push_back(std::move(entry));
    } else {
        CCIVObject& entry = *m_entries[size_t(m_edited)];
        entry.m_type = type;
        entry.m_number = number;
        entry.m_dateOfId = TrimBoth(dateOfId);
        entry.m_location = location;
        entry.m_performedBy = performer;
    }
    // Nothing is in the table yet; the flag makes the closing and client-changing paths save or
    // ask.
    m_changed = true;
    FillDocumentList();
}

// The fields are only switched off. The entry in m_entries was not touched while editing, so
// nothing has to be undone.
void CClientIdVerify::OnCancelEntry() { SetEditing(false); }

void CClientIdVerify::OnGridSelChanged(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Moving to another row ends an edit in progress, and what was typed is replaced by the row's
    // own values without a question.
    SetEditing(false);
    if (CCIVObject* entry = FocusedEntry()) ShowEntry(*entry);
}

void CClientIdVerify::OnUploadDocs() { AfxMessageBox(kCivUploadMessage, MB_OK); }

// ---- choosing a client -----------------------------------------------------------------------

CString CClientIdVerify::SelectedCode() {
    CString code;
    const int index = m_codes.GetCurSel();
    // With nothing selected the result is an empty code, which callers read as no client chosen.
    if (index >= 0) m_codes.GetLBText(index, code);
    return code;
}

// The two lists are sorted by different texts, so the same client stands at different positions
// and is found by its record number.
void CClientIdVerify::SelectByRecord(CComboBox& list, DWORD_PTR record) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItemData(i) == record) {
            list.SetCurSel(i);
            return;
        }
    // The partner's text may not have arrived from the worker yet; no selection is better than one
    // left over from another client.
    list.SetCurSel(-1);
}

void CClientIdVerify::ShowAddress(DWORD_PTR record) {
    CString address;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Records count from 1, so record 3 reads m_addresses[2]. The lock matters because the
        // worker may be adding to the vector, which can move its contents. A record that has not
        // been read yet shows a blank address.
        if (record >= 1 && record <= m_addresses.size()) address = m_addresses[record - 1];
    }
    SetDlgItemText(kIdcCivAddress, address);
}

bool CClientIdVerify::LeaveClient() {
    // Entries made before any client was picked belong to the one picked now (OnRefresh).
    if (m_chooser && TrimBoth(m_code).IsEmpty()) return true;
    // m_code still holds the old client here, although the lists already show the new one, so the
    // entries are saved under the right code. Answering No discards the changes, and a failed save
    // cancels the change of client.
    if (m_changed && AfxMessageBox(kCivChangeClientQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES &&
        !SaveDocuments()) {
        // The entries stay with the client they were made for.
        for (int i = 0; i < m_codes.GetCount(); ++i) {
            CString code;
            m_codes.GetLBText(i, code);
            if (code == m_code) {
                // Setting the selection from code sends no change message, so putting the lists
                // back does not call the handlers again.
                m_codes.SetCurSel(i);
                SelectByRecord(m_names, m_codes.GetItemData(i));
                ShowAddress(m_codes.GetItemData(i));
                return false;
            }
        }
        // Even when the old code is not in the list, the change is refused and the entries are
        // kept.
        return false;
    }
    m_entries.clear();
    m_changed = false;
    FillDocumentList();
    return true;
}

void CClientIdVerify::OnNameChange() {
    // Must come before anything is read for the new client: when it refuses, the lists have just
    // been set back to the old one.
    if (!LeaveClient()) return;
    const int index = m_names.GetCurSel();
    if (index < 0) return;
    const DWORD_PTR record = m_names.GetItemData(index);
    SelectByRecord(m_codes, record);
    ShowAddress(record);
    // Loading waits until the list loses the focus, so stepping through names with the arrow keys
    // does not read the tables for each of them.
    m_reloadPending = true;
}

void CClientIdVerify::OnCodeChange() {
    if (m_changed && !LeaveClient()) return;
    const int index = m_codes.GetCurSel();
    if (index < 0) return;
    const DWORD_PTR record = m_codes.GetItemData(index);
    SelectByRecord(m_names, record);
    ShowAddress(record);
    m_reloadPending = true;
}

void CClientIdVerify::OnListKillFocus() {
    if (!m_reloadPending) return;
    // Cleared before the reload, so that a further loss of focus does not load again.
    m_reloadPending = false;
    OnRefresh();
}

void CClientIdVerify::OnRefresh() {
    CivEntries unfiled;
    if (m_chooser) {
        const CString code = SelectedCode();
        if (code.IsEmpty()) return;
        // Entries made before a client was chosen are set aside during the load and added behind
        // the loaded ones. Two such entries and three stored documents give a list of five, with
        // the two at the end.
        if (TrimBoth(m_code).IsEmpty()) unfiled = std::move(m_entries);
        // From here on, saving goes to the newly chosen client, so the entries must be reloaded
        // before control returns.
        m_code = code;
    }
    LoadDocuments();
    for (auto& entry : unfiled) m_entries.push_back(std::move(entry));
    FillDocumentList();
}

// ---- documents -------------------------------------------------------------------------------

void CClientIdVerify::OnGridDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // The row under the pointer, which a double-click need not have focused.
    auto* notice = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNMHDR);
    CCIVObject* entry = nullptr;
    if (notice && notice->pRow && notice->pRow->GetRecord()) {
        const int index = int(notice->pRow->GetRecord()->GetItem(0)->GetItemData());
        if (index >= 0 && index < int(m_entries.size())) entry = m_entries[size_t(index)].get();
    } else {
        entry = FocusedEntry();
    }
    if (!entry) return;
    // An entry that merely holds a typed document number has no file to open.
    if (!NamesStoredDocument(*entry)) return;
    // A dropped file that has not been saved is still in the drop folder and is opened from there.
    const CString path = entry->m_storedPath.IsEmpty() ? CivPath(m_doc, entry->m_number) : entry->m_storedPath;
    if (path.Right(4) == ".pdf")
        StartDocumentViewer(m_doc, path, true);
    else
        ShellExecute(GetSafeHwnd(), "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CClientIdVerify::OnGridDrop(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (m_chooser) {
        const CString code = SelectedCode();
        // Takes over the chosen client even if the list still has the focus and has not been
        // reloaded.
        if (!code.IsEmpty()) m_code = code;
    }
    for (int i = 0; i < m_grid.DroppedNames.GetSize(); ++i) {
        const CString name = SafeFileName(m_grid.DroppedNames.GetAt(i));
        const CString stored = DropFolder() + "\\" + name;
        // Names that did not arrive as files, and dropped folders, are passed over without a
        // message.
        if (!FileExists(stored) || IsFolder(stored)) continue;
        // Lower-cased for the test alone, so "PDF" counts as "pdf"; the stored name keeps its
        // spelling.
        CString extension = stored.Right(3);
        extension.MakeLower();
        if (extension == "pdf") OptimisePdf(m_doc, stored);
        auto entry = std::make_unique<CCIVObject>();
        entry->m_number = name;
        entry->m_type = m_chooser ? kVerificationFormType : kScannedDocumentType;
        entry->m_entered = win::nowSeconds();
        entry->m_dateOfId = CTime::GetCurrentTime().Format("%d/%m/%Y");
        entry->m_performedBy = m_doc.GetUserName(false);
        // A stored path marks the entry as waiting: MoveDroppedFiles moves such files when the
        // entries are saved and then clears the path.
        entry->m_storedPath = stored;
        m_entries.push_back(std::move(entry));
        m_changed = true;
    }
    // Without this, the next drop would enter the same files again.
    m_grid.DroppedNames.RemoveAll();
    FillDocumentList();
}

void CClientIdVerify::OnScanDocs() {
    // The loader's own words say why an outside library did not load.
    const CString library = documents::ScannerLibraryPath(m_doc);
    // A trial load that is released at once, to report a missing library before the scan starts.
    // The altered search path lets the libraries it depends on be found in its own folder.
    if (HMODULE probe = LoadLibraryEx(library, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        FreeLibrary(probe);
    } else {
        // Read straight away, since later calls can overwrite the thread's last error.
        const DWORD code = GetLastError();
        CString text;
        text.Format("Unable to load %s\n Error: %d: %s", win::displayPath(library.str()).c_str(), int(code),
                    win::lastLoadError().c_str());
        MessageBox(text, "Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // The chosen client is the dialog's before the scan runs, whatever the scan's outcome.
    if (m_chooser) {
        const CString code = SelectedCode();
        if (!code.IsEmpty()) m_code = code;
    }
    const documents::ScanOutcome outcome = documents::RunScanner(m_doc);
    switch (outcome.kind) {
        case documents::ScanOutcome::Kind::NotLoaded:
            MessageBox(outcome.message, "Error", MB_OK | MB_ICONWARNING);
            return;
        case documents::ScanOutcome::Kind::Failed:
            AfxMessageBox(outcome.message, MB_OK);
            return;
        // The user gave up or nothing was exported: the method ends quietly and adds no entry.
        case documents::ScanOutcome::Kind::Abandoned:
        case documents::ScanOutcome::Kind::NoExport:
            return;
        case documents::ScanOutcome::Kind::Scanned:
            break;
    }
    CString fileName;
    fileName.Format("%s_%s-%s.%s", (LPCTSTR)m_doc.GetFirmCode(false), (LPCTSTR)m_code, (LPCTSTR)Stamp(), "pdf");
    const CString target = CivPath(m_doc, fileName);
    CreateFolderPath(target);
    // MoveFile fails when the target exists, so an older file of that name is removed first.
    if (FileExists(target)) DeleteFile(target);
    const CString image1 = documents::ScanImagePath(1);
    const CString image2 = documents::ScanImagePath(2);
    bool stored = false;
    if (FileExists(image1)) {
        const CString password = m_doc.GetEncryptKey();
        pdf::PdfFile scanned;
        pdf::ReadResult read = scanned.ReadDocument(Native(image1).c_str());
        // A scan that is already protected is opened with the same key that will secure the stored
        // copy.
        if (read == pdf::ReadResult::NeedsPassword)
            read = scanned.CheckPassword(password) ? pdf::ReadResult::Ok : pdf::ReadResult::Failed;
        if (read == pdf::ReadResult::Ok) {
            if (!password.IsEmpty()) scanned.EnableSecurity(password, password, kSecuredPermissions);
            // The secured copy goes to a second scratch file, so the scan being read is not
            // overwritten. The move is tried only after a complete write, and stored is true only
            // if both succeed.
            stored = scanned.WriteDocument(Native(image2).c_str()) && MoveFile(image2, target);
        }
    }
    // An entry without its file would stand for papers nobody can open.
    if (!stored) {
        AfxMessageBox(kCivScanNotStoredMessage, MB_OK | MB_ICONEXCLAMATION);
        FillDocumentList();
        return;
    }
    auto entry = std::make_unique<CCIVObject>();
    // The file is already in the documents folder, so the entry has no stored path and
    // MoveDroppedFiles leaves it alone.
    entry->m_number = fileName;
    entry->m_type = kVerificationFormType;
    entry->m_entered = win::nowSeconds();
    entry->m_use = true;
    m_entries.push_back(std::move(entry));
    m_changed = true;
    FillDocumentList();
}

void CClientIdVerify::MoveDroppedFiles() {
    // The loop header does not advance, because erasing already yields the next entry; the
    // branches that keep an entry step on themselves.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        CCIVObject& entry = **it;
        if (entry.m_storedPath.IsEmpty()) {
            ++it;
            continue;
        }
        CString name;
        // Code, time stamp and name: "plan.pdf" for client AB12 becomes "AB12-", the stamp,
        // "_plan.pdf". This keeps files of the same name from different clients apart.
        name.Format("%s-%s_%s", (LPCTSTR)m_code, (LPCTSTR)Stamp(), (LPCTSTR)entry.m_number);
        name = ShortenedDocumentName(name);
        const CString target = CivPath(m_doc, name);
        CreateFolderPath(target);
        // The entry changes its name only after the move has worked, so it does not point to a
        // file that is not there.
        if (MoveFile(entry.m_storedPath, target)) {
            entry.m_number = name;
            // Moved: the entry now names its file in the CIV folder.
            entry.m_storedPath.Empty();
            ++it;
            continue;
        }
        CString text;
        text.Format(kCivMoveFailedMessage, (LPCTSTR)entry.m_number);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        // The reference to the entry is invalid after this, which is why the message is built
        // before it. Positions behind the entry shift, so rows built earlier no longer match until
        // the grid is refilled.
        it = m_entries.erase(it);
    }
}

// ---- closing ---------------------------------------------------------------------------------

void CClientIdVerify::OnOK() {
    if (m_chooser) {
        const CString code = SelectedCode();
        // In chooser mode a client is required even when nothing was changed.
        if (code.IsEmpty()) {
            AfxMessageBox(kCivNoClientMessage, MB_OK);
            return;
        }
        SetDlgItemText(kIdcCivCode, code);
        m_code = code;
    }
    // Saved here, so that a refused lock keeps the dialog and its entries for another try.
    if (m_changed) {
        if (!SaveDocuments()) {
            // The failed save may have moved files or removed entries, so the rows are rebuilt
            // before the user goes on.
            FillDocumentList();
            return;
        }
        // Tells the callers, which test this flag after DoModal, that nothing is left to save.
        m_changed = false;
    }
    StopWorker();
    CDialog::OnOK();
}

void CClientIdVerify::OnCancel() {
    // The Escape key reaches this method even while the button is disabled, so the check keeps it
    // from closing the dialog during an edit.
    if (!m_btnCancel.IsWindowEnabled()) return;
    // Answering No closes the dialog and drops the changes; a failed save keeps it open.
    if (m_changed && AfxMessageBox(kCivExitQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (!SaveDocuments()) {
            FillDocumentList();
            return;
        }
        m_changed = false;
    }
    // Stopped before the window closes, so the worker does not post to a handle that is going
    // away.
    StopWorker();
    CDialog::OnCancel();
}

// ---- callers ---------------------------------------------------------------------------------

namespace services {

void RegisterClientIdVerify() {
    // Each dialog's constructor comes through here, but the template and bitmaps are registered
    // once per process.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterDialog();
        xtp::registerStandardBitmaps();
    });
}

void IdentifyClient(CWnd* owner, const CString& code, const CString& name, const CString& address) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    CClientIdVerify dialog(*doc, owner);
    // Set before DoModal, because OnInitDialog copies these values into the read-only boxes and
    // fills the grid from the loaded entries.
    dialog.m_code = code;
    dialog.m_name = name;
    dialog.m_address = address;
    dialog.LoadDocuments();
    // OnOK normally saves and clears the flag before it closes, so this call runs only if changes
    // are still marked.
    if (dialog.DoModal() == IDOK && dialog.m_changed) dialog.SaveDocuments();
}

void OnAddVoiDetails(shell::CommandContext& ctx) {
    {
        // The inner scope destroys the dialog, and with it any running worker, before the
        // connection is released below.
        CClientIdVerify dialog(ctx.Session());
        dialog.m_chooser = true;
        if (dialog.DoModal() == IDOK && dialog.m_changed) dialog.SaveDocuments();
    }
    ctx.ReleaseConnection();
}

}  // namespace services
