// "Receive Receipts" (CTrustReceiveReceipts, dialog 216, command "Receive Receipts"): money
// into a trust ledger, cash, a cheque to be banked or an electronic transfer. It opens on
// the current file's ledger, stays open after each receipt (cleared, with the ledger's new
// balance and the next receipt number) and closes with Cancel. The posting itself is
// window-less (trust/receipt_posting.h); the dialog refuses to open while the trust is
// locked.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "trust/clearance.h"
#include "trust/ledger_display.h"
#include "trust/receipt_posting.h"

struct MENMHDR;

class CTrustReceiveReceipts : public CDialog {
public:
    enum { IDD = 216 };
    explicit CTrustReceiveReceipts(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // Empties the form and shows the current file's ledger again.
    void ResetForm();
    // The chosen type's days and, for a banked type, the cheque boxes and today's date fixed.
    void ApplyReceiptType();
    // Balance = the ledger's balance + Amount.
    void RecomputeBalance();
    // The ledger of the typed reference, shown and made the current file; false (a warning
    // beep, the focus back in the box) when there is none.
    bool ShowLedger();
    // The entry as the boxes hold it.
    trust::ReceiptEntry Entry() const;

    CMyEditRefNumLookup m_reference;
    CFPSDateTimeCtrl m_date;
    CMyEditBoxPC m_receivedFrom, m_details, m_bankCode, m_bankBranch, m_drawerName;
    COXNumEdit m_amount, m_balance;
    CComboBox m_receiptType;
    CXTPButton m_btnOk, m_btnCancel;
    trust::ClearanceList m_types;
    double m_closingBalance = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnReceiptTypeChosen();
    afx_msg void OnLeaveAmount();
    afx_msg void OnLeaveReceivedFrom();
    afx_msg void OnLeaveDrawer();
    afx_msg void OnLeaveProperCased(UINT id);
    afx_msg void OnValidateReference(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void EmptyBoxes();
    void FillLedger(const trust::LedgerDisplay& ledger, const CString& reference);
    void SetToday(bool readOnly);
    const CClearanceArray* ChosenType() const;
    CSettlementDoc& m_doc;
};
