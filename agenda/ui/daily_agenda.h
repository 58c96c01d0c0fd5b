// CPropertiesDailyAgenda: the daily agenda (dialog 154, "Daily Agenda - " + the conveyancer
// chosen): one day's tasks of one conveyancer or of all, with the selected task's file, the
// five status commands, Add, Edit and Delete through the task editor, Select of the task's
// file and Print to PDF. Command 32855 runs it, and the log-on's last step posts that command.
//
// Invariants:
//   1. Only the first entry of the choice, or the exact text "All", lists every conveyancer;
//      any other text goes into the query as one quoted literal.
//   2. The load's write-backs lock one record each; a refused lock is skipped without a word.
//   3. The mode of a grid row is the last character of its sort key (column 5).
#pragma once

#include "agenda/ui/file_agenda.h"
#include "agenda/task_rows.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"

#include <vector>

namespace shell {
class CommandContext;
}

namespace agenda {

constexpr UINT kDialogDailyAgenda = 154;
constexpr UINT kDailyAgendaCommand = 32855;

namespace dailyagenda {
constexpr int kChoice = 2864;
constexpr int kPrevious = 1129;
constexpr int kNext = 1644;
constexpr int kDayText = 2608;
constexpr int kLineText = 2626;
constexpr int kGrid = 1370;
constexpr int kReference = 2361;
constexpr int kConveyancer = 1340;
constexpr int kAddress = 2159;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kDetails = 2771;
constexpr int kExtra = 2772;
constexpr int kCommand = 2033;
constexpr int kExecute = 1300;
constexpr int kDelete = 1408;
constexpr int kEdit = 1496;
constexpr int kAdd = 1020;
constexpr int kSelect = 2457;
constexpr int kPrint = 2142;
constexpr int kDate = 1731;
constexpr int kShowAll = 2857;
}  // namespace dailyagenda

// The conveyancer choice: "All", the user's own name without its digit, then the users
// table's active names in table order (not empty, not ending in "*" or 1-9, not the own).
std::vector<CString> DailyAgendaConveyancers(CSettlementDoc& doc);

// The relation query of one day ("%Y%m%d") for the choice; `all` selects every conveyancer.
CString DailyAgendaQuery(const CString& day, bool all, const CString& choice);

// The rows of one day ("%Y%m%d") for the choice, in REFNUM order, with the load's write-backs;
// rows of a file without props or conds left out. False when a table or index could not be
// opened (their openers have said why; `rows` is left as it was).
bool LoadDailyAgendaRows(CSettlementDoc& doc, const CString& day, bool all, const CString& choice,
                         const LetterList& letters, std::vector<AgendaTaskRow>& rows);

void RegisterDailyAgendaResources();
// The dialog, then the summary rebuilt when Select changed the current file.
void RunDailyAgendaCommand(shell::CommandContext& ctx);
// The template and command 32855's handler.
void InstallDailyAgenda();

}  // namespace agenda

// One row of the daily agenda: as the file agenda's, with the reference in place of the date.
class CPropertiesDailyAgendaRecord : public CFileAgendaRecord {
public:
    explicit CPropertiesDailyAgendaRecord(const agenda::AgendaTaskRow& row);
};

class CPropertiesDailyAgenda : public CDialog {
public:
    enum { IDD = agenda::kDialogDailyAgenda };
    explicit CPropertiesDailyAgenda(CWnd* pParent = nullptr);

    CXTPReportControl m_grid;
    CComboBox m_choiceBox;
    CComboBox m_commandBox;
    int64_t m_day = 0;  // the shown day, the opening moment plus whole days
    agenda::LetterList m_letters;

    void LoadDay();
    void FocusCurrentFile();
    void ShowDetails(CXTPReportRow* row);
    CFileAgendaRecord* FocusedRecord() const;
    // The PDF's path; "" when props could not be opened.
    CString Print();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnChoiceChanged();
    afx_msg void OnChoiceTyped();
    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg void OnDate();
    afx_msg void OnExecute();
    afx_msg void OnDelete();
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnSelect();
    afx_msg void OnPrint();
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    bool ChoiceIsAll() const;
    void ChoiceChanged();
    CString m_choice;            // the conveyancer chosen or typed
    bool m_choiceFirst = false;  // the list's first entry was chosen
    void FocusRow(int index);
    CString User() const;
    CSettlementDoc* m_doc = nullptr;
};
