// CFileAgenda: the file agenda (dialog 155, "File Agenda - " + the file's key): every task of
// the current file, completed ones included, with the file's details; the five status
// commands, Delete, Edit and Add through the task editor, Print to PDF and Save CSV. The
// dialog holds no lock: each write locks its record, or the whole table for an append.
// Command 32864 runs it while a file is current and releases the connection afterwards.
#pragma once

#include "agenda/task_rows.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"

namespace shell {
class CommandContext;
}

namespace agenda {

constexpr UINT kDialogFileAgenda = 155;
constexpr UINT kFileAgendaCommand = 32864;
constexpr COLORREF kAgendaRed = RGB(255, 0, 0);

namespace fileagenda {
constexpr int kGrid = 1370;
constexpr int kAddress = 2159;
constexpr int kConveyancer = 1340;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kDetails = 2771;
constexpr int kExtra = 2772;
constexpr int kCommand = 2033;
constexpr int kExecute = 1300;
constexpr int kDelete = 1408;
constexpr int kEdit = 1496;
constexpr int kAdd = 1020;
constexpr int kPrint = 2142;
constexpr int kSaveCsv = 2437;
}  // namespace fileagenda

void RegisterFileAgendaResources();
void RunFileAgendaCommand(shell::CommandContext& ctx);
// The dialog's templates and command 32864's handler.
void InstallFileAgenda();

}  // namespace agenda

// One row of the file agenda: seven text items, in the column order (description, date,
// "#", status text, task text carrying the record number, sort key, extra line); every item
// red for modes 4, F and B.
class CFileAgendaRecord : public CXTPReportRecord {
public:
    explicit CFileAgendaRecord(const agenda::AgendaTaskRow& row);
    long RecordNumber() const;
    CString ItemText(int item) const;
    void SetItemText(int item, const CString& text);
};

class CPrintGridReport;
struct DATA4;
// The printed lines of one agenda row (task, file address and parties; conveyancer, task text
// and status; the extra line when there is one), the file's fields sought by `ref` in props.
void AddAgendaPrintRows(CPrintGridReport& report, DATA4* props, const CFileAgendaRecord& line, const CString& ref);

class CFileAgenda : public CDialog {
public:
    enum { IDD = agenda::kDialogFileAgenda };
    explicit CFileAgenda(CWnd* pParent = nullptr);

    CXTPReportControl m_grid;
    CComboBox m_commandBox;
    int64_t m_day = 0;  // the moment the dialog opened
    agenda::LetterList m_letters;

    void LoadRows();
    void ShowDetails();
    CFileAgendaRecord* FocusedRecord() const;
    // The PDF's path; "" when props could not be opened.
    CString Print();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnExecute();
    afx_msg void OnDelete();
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FocusRecord(long record);
    CSettlementDoc* m_doc = nullptr;
    CString m_key;
};
