// "Letter List" (CLetterList, dialog 98): the office's catalogue of correspondence letters in
// table 79 (NAME, TYPE the letter's number, DAYS), which the agenda's correspondence tasks
// refer to by number. "&Add", "&Edit" (also a double click on a row) and "&Delete" each
// change one record under the whole-table lock and rebuild the list; a letter that an agenda
// task of mode "E" refers to is not deleted. The numbers are kept unique among the listed
// letters by the number check (documents/letter_numbers.h).
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

class CSettlementDoc;

namespace documents {
constexpr unsigned kDialogLetterList = 98;
constexpr int kIdcLetterList = 1799;
constexpr int kIdcLetterAdd = 1020;
constexpr int kIdcLetterEdit = 1496;
constexpr int kIdcLetterDelete = 1410;
constexpr int kLettersTable = 79;
constexpr unsigned kLetterMaintenanceCommand = 32818;

extern const char kDeleteLetterQuestion[];
extern const char kLetterInUseMessage[];
extern const char kLetterListLockedMessage[];

void RegisterLetterListResources();
// The handler of "Letter Maintainence".
void InstallLetterListCommand();
}  // namespace documents

// One row: the name (its item data is the record number), the days and the number.
class CLetterListRecord : public CXTPReportRecord {
public:
    CLetterListRecord(const CString& name, long recordNumber, int days, int number);
};

class CLetterList : public CDialog {
public:
    enum { IDD = 98 };
    explicit CLetterList(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void FillList();
    void OnAdd();
    void OnEdit();
    void OnDelete();

    CXTPReportControl m_list;
    CXTPButton m_btnAdd, m_btnEdit, m_btnDelete, m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnEditFocusedRow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The focused row's record number, days and number; false when no row is focused.
    bool FocusedEntry(CXTPReportRow*& row, long& recordNumber, int& days, int& number) const;
    // The number check over the listed rows; false when the user declined the next number.
    bool ConfirmNumber(int& number, const CXTPReportRow* editedRow);
    bool InAgenda(int number);

    CSettlementDoc& m_doc;
};
