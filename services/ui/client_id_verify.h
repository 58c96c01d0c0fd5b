// "Client Identification Verification (CIV)" (dialog 65): a client's identity entries in a
// grid, edited in the Information group, with documents scanned or dropped in and stored in
// the CIV folder. Fixed on one client (the client editor, the client list) or, in chooser
// mode (the main frame's command), on the client picked from the name and code lists that a
// worker thread fills from the client table while the dialog is in use.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/grid_report/report_for_dialog.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "services/civ_documents.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace shell {
class CommandContext;
}

namespace services {

inline constexpr UINT kClientIdVerifyDialog = 65;

inline constexpr int kIdcCivName = 1292;
inline constexpr int kIdcCivCode = 1290;
inline constexpr int kIdcCivNames = 2974;
inline constexpr int kIdcCivCodes = 2975;
inline constexpr int kIdcCivAddress = 1289;
inline constexpr int kIdcCivGrid = 1693;
inline constexpr int kIdcCivAddEntry = 1021;
inline constexpr int kIdcCivEditEntry = 1496;
inline constexpr int kIdcCivScanDocs = 2443;
inline constexpr int kIdcCivUploadDocs = 2854;
inline constexpr int kIdcCivDocumentType = 1479;
inline constexpr int kIdcCivDocumentNumber = 1478;
inline constexpr int kIdcCivLocation = 1694;
inline constexpr int kIdcCivPerformedBy = 2088;
inline constexpr int kIdcCivDateOfId = 1380;
inline constexpr int kIdcCivSaveEntry = 2436;
inline constexpr int kIdcCivCancelEntry = 1219;
inline constexpr int kIdcCivRefresh = 2380;
inline constexpr int kIdcCivRefreshLabel = 2976;

// Posted by the worker: wParam the client's record number, lParam a CString* whose ownership
// passes to the dialog.
inline constexpr UINT kWmCivClientName = WM_APP + 101;
inline constexpr UINT kWmCivClientCode = WM_APP + 102;

extern const char kCivChangeClientQuestion[];
extern const char kCivExitQuestion[];
extern const char kCivNoClientMessage[];
extern const char kCivUploadMessage[];
extern const char kCivInvalidDateMessage[];
extern const char kCivSaveRefusedMessage[];
extern const char kCivMoveFailedMessage[];  // "%s": the dropped name
extern const char kCivScanNotStoredMessage[];

}  // namespace services

// The Use column's cell: a check mark the user cannot change.
class CClientCIVRecordCheck : public CXTPReportRecordItem {
    DECLARE_DYNAMIC(CClientCIVRecordCheck)
public:
    explicit CClientCIVRecordCheck(bool marked = false);
};

// One entry's row: type name (item data: the entry's position), ID number (the type), date
// entered (the use flag) and the Use mark.
class CClientCIVRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CClientCIVRecord)
public:
    CClientCIVRecord();
    CClientCIVRecord(const services::CCIVObject& entry, int position, int64_t now);
    void CreateItems() override;
};

class CClientIdVerify : public CDialog {
public:
    enum { IDD = services::kClientIdVerifyDialog };
    explicit CClientIdVerify(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CClientIdVerify() override;

    // Set by the caller before DoModal.
    CString m_code, m_name, m_address;
    bool m_chooser = false;

    services::CivEntries m_entries;
    int m_edited = -1;  // the entry in the Information group; -1 for a new one
    bool m_changed = false;

    // The client's entries from the table (1).
    int LoadDocuments();
    // Writes the entries and the client's CIVDate: 1, or 0 when no client is chosen or the
    // table or its lock was refused (said; the entries are kept for another try).
    int SaveDocuments();
    void FillDocumentList();

    // Waits for the worker to read the whole client table (tests and the demo).
    void WaitForWorker();
    bool WorkerStarted() const { return m_worker != nullptr; }
    // Called by the worker before each record with the stop request it reads next.
    static std::function<void(const std::atomic<bool>& stop)>& WorkerPace();

    CReportForDialog m_grid;
    CFPSDateTimeCtrl m_dateBox;
    CComboBox m_names, m_codes, m_types, m_locations;
    CXTPButton m_btnOk, m_btnCancel, m_btnScan, m_btnAdd, m_btnSave, m_btnUpload, m_btnEdit, m_btnRefresh,
        m_btnCancelEntry;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnAddEntry();
    afx_msg void OnEditEntry();
    afx_msg void OnSaveEntry();
    afx_msg void OnCancelEntry();
    afx_msg void OnScanDocs();
    afx_msg void OnUploadDocs();
    afx_msg void OnRefresh();
    afx_msg void OnNameChange();
    afx_msg void OnCodeChange();
    afx_msg void OnListKillFocus();
    afx_msg void OnGridDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridDrop(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnClientName(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClientCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static UINT WorkerMain(LPVOID self);
    void ReadClients();
    // Posts one text; the text stays in m_pending until the dialog takes it.
    void PostText(UINT message, long record, const CString& text);
    std::unique_ptr<CString> TakeText(LPARAM lParam);
    void StopWorker();
    void SetEditing(bool editing);
    void FillLocations(const CString& own);
    void ShowEntry(const services::CCIVObject& entry);
    services::CCIVObject* FocusedEntry(int* position = nullptr);
    // The selected code in chooser mode ("" when none).
    CString SelectedCode();
    // Empties the entries for another client; false when a wanted save was refused.
    bool LeaveClient();
    void SelectByRecord(CComboBox& list, DWORD_PTR record);
    void ShowAddress(DWORD_PTR record);
    // The dropped copies moved into the CIV folder; a failed one is said and dropped.
    void MoveDroppedFiles();

    CSettlementDoc& m_doc;
    bool m_reloadPending = false;
    CWinThread* m_worker = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    HWND m_target = nullptr;  // where the worker posts
    std::mutex m_lock;        // the addresses and the texts in flight
    std::vector<CString> m_addresses;  // n: the address of client record n + 1
    std::list<std::unique_ptr<CString>> m_pending;
};

namespace services {

// The dialog's resources (dialog 65 and the buttons' pictures), registered once.
void RegisterClientIdVerify();
// The client editor's and the client list's Identification: load, run, save on OK with
// changes.
void IdentifyClient(CWnd* owner, const CString& code, const CString& name, const CString& address);
// "Add VOI Details for Client": the chooser mode, then the connection given back.
void OnAddVoiDetails(shell::CommandContext& ctx);

}  // namespace services
