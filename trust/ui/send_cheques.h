// "Send Cheques" (CTrustSendCheque, dialog 217, commands "Issue Cheque" and "EFT Payment"):
// money out of a trust ledger as a printed, handwritten or bank cheque or an EFT payment. It
// opens on the current file's ledger, stays open after each payment (reloaded with the next
// numbers) and closes with Cancel. The posting is window-less (trust/cheque_posting.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/ox_edit.h"
#include "platform/xtp/xtp_button.h"
#include "trust/cheque_posting.h"
#include "trust/clearance.h"

struct MENMHDR;

class CTrustSendCheque : public CDialog {
public:
    enum { IDD = 217 };
    explicit CTrustSendCheque(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // 0 cheque mode, 1 EFT mode; set before DoModal.
    int m_eftMode = 0;

    // Loads the ledger of m_referenceKey; false (a beep, the focus in the reference box) when
    // it is missing.
    bool LoadLedger();
    trust::ChequeEntry Entry() const;

    CMyEditRefNumLookup m_reference;
    CFPSDateTimeCtrl m_date;
    CMyEditBoxPC m_payTo, m_details;
    COXMaskedEdit m_number;
    COXNumEdit m_amount, m_balance, m_funds;
    CXTPButton m_btnOk, m_btnCancel;
    trust::ClearanceList m_types;
    CString m_referenceKey;
    double m_closingBalance = 0;
    double m_uncleared = 0;
    bool m_allowNegative = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKillFocusAmount();
    afx_msg void OnKillFocusPayTo();
    afx_msg void OnKillFocusDetails();
    afx_msg void OnBankCheque();
    afx_msg void OnHandwritten();
    afx_msg void OnElectronicFundTransfer();
    afx_msg void OnReferenceChanged(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void SetNumber(const char* prefix, long number, bool editable);
    void SetToday();
    void DateEditable(bool editable);
    bool Checked(int id) const;
    void Check(int id, bool on);
    long Counter(int record) const;
    bool SecondBook() const;
    CSettlementDoc& m_doc;
};
