// CSettlementDateEdit: the booking editor (dialog 178, "Settlement Details"): the file, the
// conveyancer, the kind of booking, the names, day and times, place, two note lines and
// the two confirmations of one booking. The book's Add and Edit fill the values before it
// runs and write them after IDOK; the dialog itself only reads props and conds (to fill
// its boxes from a file and to warn about a file still conditional) and writes nothing.
//
//   CSettlementDateEdit edit;
//   edit.m_reference = key; edit.m_date = "14/05/2025"; ...
//   if (edit.DoModal() == IDOK) write(edit.m_reference, edit.m_modeIndex, ...);
#pragma once

#include "controls/date_time_ctrl.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/ox_edit.h"

// The reference box of the editor: letters typed are taken in capitals; with the editing
// flag it is read-only, and then F1 opens no chooser either.
class CSettlementReferenceBox : public CMyEditRefNumLookup {
    DECLARE_DYNAMIC(CSettlementReferenceBox)
public:
    CSettlementReferenceBox() = default;
    // The reference typed: "" while no input position is filled, else the text as shown
    // (in capitals).
    CString Reference() const;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CSettlementDateEdit : public CDialog {
public:
    enum { IDD = 178 };
    explicit CSettlementDateEdit(CWnd* pParent = nullptr);

    // The values; all texts empty, the mode 0 ("Settlement", 1 "Payout", 2 "Collect"), the
    // confirmations and the editing flag 0 until the caller sets them.
    CString m_reference;
    CString m_conveyancer;
    int m_modeIndex = 0;
    CString m_seller;
    CString m_buyer;
    CString m_date;  // dd/mm/yyyy
    CString m_start;
    CString m_end;
    CString m_location;
    CString m_note1;
    CString m_note2;
    BOOL m_buyerConfirmed = FALSE;
    BOOL m_sellerConfirmed = FALSE;
    BOOL m_editing = FALSE;  // Edit: the reference cannot be changed

    // A change of the reference box (its change notification or a file picked with F1):
    // the held values follow the file and are put back into every box.
    void OnReferenceChanged();

    CSettlementReferenceBox m_referenceBox;
    CComboBox m_modeBox;
    CFPSDateTimeCtrl m_dateBox;
    COXMaskedEdit m_startBox;
    COXMaskedEdit m_endBox;
    CMyEditBoxPC m_locationBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnReferenceEdited();
    afx_msg LRESULT OnReferencePicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocusConveyancer();
    afx_msg void OnKillFocusSeller();
    afx_msg void OnKillFocusBuyer();
    void OnKillFocusName(int id);
    DECLARE_MESSAGE_MAP()

private:
    bool m_puttingBack = false;
};
