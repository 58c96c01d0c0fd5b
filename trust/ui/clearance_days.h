// "Cheque Clearance Days" (CChequeClearanceDays, dialog 64): the editor of the clearance
// types that the account details dialog holds. It edits that dialog's list in place; the
// table is written only when the account details end with OK. "&Add" and "&Edit" (also a
// double click on a row) take one type through the installed one-entry dialog
// (clearance_type_dialog.h); OK and Cancel only close the editor.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"
#include "trust/clearance.h"

// One grid row: the name (its item data is the entry's position), the days, the identifier
// and "x" for a banked type.
class CChequeClearanceDaysRecord : public CXTPReportRecord {
public:
    CChequeClearanceDaysRecord(const CClearanceArray& entry, int position);
};

class CChequeClearanceDays : public CDialog {
public:
    enum { IDD = 64 };
    CChequeClearanceDays(trust::ClearanceList& list, CWnd* pParent = nullptr);

    void FillList();
    void OnAdd();
    void OnEdit();
    // Edits the entry at `position` (the focused row's).
    void EditEntry(int position);

    CXTPReportControl m_grid;
    CXTPButton m_btnAdd, m_btnEdit, m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    trust::ClearanceList& m_list;
};
