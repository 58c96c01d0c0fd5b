// "Adjust Cheques/Receipts" (CTrustAdjustCheque, dialog 194, command "Adjust") changes the
// amount of one unpresented cheque or receipt; "Cancel Cheques/Receipts" (CTrustCancelCheque,
// dialog 196, command "Cancel") cancels up to five printed cheques or receipts, or one EFT
// payment, and may reissue the cheques, each run passing two timed confirmations
// (CCancelChequesConfirm, dialog 62). Both stay open after each item, cleared for the next,
// and close with Cancel. The postings are window-less (trust/adjust_posting.h,
// trust/cancel_posting.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "trust/adjust_posting.h"
#include "trust/cancel_posting.h"

// The "Find Ledger" form of the file finder, which leaves the current file alone: true with
// the chosen ledger's reference.
bool FindLedgerReference(CSettlementDoc& doc, CWnd* parent, CString& reference);

class CTrustAdjustCheque : public CDialog {
public:
    enum { IDD = 194 };
    explicit CTrustAdjustCheque(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CComboBox m_mode;
    COXNumEdit m_newAmount, m_originalAmount;
    CFPSDateTimeCtrl m_dateBox;
    CXTPButton m_btnOk, m_btnCancel;
    // What the last look-up found.
    trust::AdjustItemInfo m_item;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelChangeMode();
    afx_msg void OnSetFocusNumber();
    afx_msg void OnKillFocusNumber();
    DECLARE_MESSAGE_MAP()

private:
    trust::ItemKind Kind() const;
    void EnableEntry(bool on);
    void EmptyItem();
    void ClearForNext();
    CSettlementDoc& m_doc;
};

class CCancelChequesConfirm : public CDialog {
public:
    enum { IDD = 62 };
    explicit CCancelChequesConfirm(CWnd* pParent = nullptr);

    // Set by the owner before each run.
    CString m_line1, m_line2, m_line3;
    int m_counter = 0;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()
};

class CTrustCancelCheque : public CDialog {
public:
    enum { IDD = 196 };
    explicit CTrustCancelCheque(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // Clears the looked-up item: mode, EFT box and reason stay.
    void ResetEntry();

    CComboBox m_mode;
    COXNumEdit m_amount;
    CXTPButton m_btnOk, m_btnCancel;
    CCancelChequesConfirm m_confirm;
    bool m_eft = false;
    bool m_printed = false;
    long m_pickedEft = -1;  // ucheque record of the picked EFT payment
    trust::CancelItemInfo m_item;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelChangeMode();
    afx_msg void OnElectronicFundTransfer();
    afx_msg void OnSelectEft();
    afx_msg void OnKillFocusNumber();
    DECLARE_MESSAGE_MAP()

private:
    trust::ItemKind Kind() const;
    void ShowItem();
    void Refused(bool beep);
    CSettlementDoc& m_doc;
};
