// CReferedByNotes: the notepad of one referrer (dialog 110, "Notepad"): the dated entries of
// the Notes memo of the referrer's record, added, edited, deleted and printed. It works on
// the referrer editor's open table, standing on the referrer's record, and neither opens
// nor closes it. Every change locks the record, writes the memo at once and refills the
// grid; the lock is kept until the editor saves (it unlocks the table) or closes it.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

struct DATA4;

// One shown entry: Date, Time, Convey, Type, Entry; the first item's item data is the
// entry's offset in the memo.
class CReferedByNotesRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CReferedByNotesRecord)
public:
    CReferedByNotesRecord() = default;
    void CreateItems() override;
    CString Text(int column) const;
};

class CReferedByNotes : public CDialog {
public:
    enum { IDD = 110 };
    CReferedByNotes(DATA4* referrers, CWnd* pParent = nullptr);

    // Reloads the grid from the memo; a row other than -1 is scrolled into view.
    void FillNotes(int row);
    int lastFillRow = -1;  // the row the last FillNotes was asked to show

    CXTPReportControl m_grid;
    CXTPButton m_btnClose, m_btnDelete, m_btnEdit, m_btnAdd, m_btnPrint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnGridDoubleClick(NMHDR* pNotifyStruct, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CString ReadMemo() const;
    void WriteMemo(const CString& memo);
    bool LockRecord();
    int FocusedIndex(int& offset) const;
    DATA4* m_table;
};
