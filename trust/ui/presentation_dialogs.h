// The presentation dialogs: "Present Cheques/Receipts" (CTrustPresent, dialog 205, command
// "Present"), "UnPresent Cheques" (CTrustUnPresentCheques, 223, command "UnPresent") and
// "Unpresented Lists" (CTrustUnpresentList, 222, command "Enter Unpresented"). Each stays
// open after every item, cleared for the next, and closes with Cancel. The postings are
// window-less (trust/presentation.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/ox_edit.h"
#include "platform/xtp/xtp_button.h"
#include "trust/presentation.h"

struct MENMHDR;

class CTrustPresent : public CDialog {
public:
    enum { IDD = 205 };
    explicit CTrustPresent(CSettlementDoc& doc, CWnd* pParent = nullptr);

    trust::PresentationBatch m_batch;
    long m_eftRecord = -1;          // the payment chosen with "Select EFT"
    trust::PresentLookup m_item;    // what the last look-up found
    COXNumEdit m_bankBalance, m_amount, m_actualAmount;
    CFPSDateTimeCtrl m_dateReceived;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnDestroy();
    afx_msg void OnModeChanged();
    afx_msg void OnSetFocusNumber();
    afx_msg void OnKillFocusNumber();
    afx_msg void OnElectronicFundTransfer();
    afx_msg void OnSelectEft();
    DECLARE_MESSAGE_MAP()

private:
    trust::PresentMode Mode() const;
    bool EftTicked() const;
    void Reset();
    void ClearItem();
    void ShowItem(const trust::PresentLookup& item);
    void NotFound(bool beep);
    bool m_closing = false;  // leaving and entering boxes while the windows go look nothing up
    CSettlementDoc& m_doc;
    trust::PresentationTrustLock m_trustLock{m_doc};  // held from opening to closing
};

class CTrustUnPresentCheques : public CDialog {
public:
    enum { IDD = 223 };
    explicit CTrustUnPresentCheques(CSettlementDoc& doc, CWnd* pParent = nullptr);

    long m_eftRecord = -1;
    double m_balanceAfter = 0;  // record 7 as it will be once the item found is reversed
    COXNumEdit m_bankBalance, m_actualAmount;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnDestroy();
    afx_msg void OnModeChanged();
    afx_msg void OnSetFocusNumber();
    afx_msg void OnKillFocusNumber();
    afx_msg void OnElectronicFundTransfer();
    afx_msg void OnSelectEft();
    DECLARE_MESSAGE_MAP()

private:
    bool EftTicked() const;
    void Reset();
    void ClearItem(bool withNumber);
    void ShowItem(const trust::PresentLookup& item);
    void NotFound();
    bool m_closing = false;
    CSettlementDoc& m_doc;
    trust::PresentationTrustLock m_trustLock{m_doc};  // held from opening to closing
};

class CTrustUnpresentList : public CDialog {
public:
    enum { IDD = 222 };
    explicit CTrustUnpresentList(CSettlementDoc& doc, CWnd* pParent = nullptr);

    trust::OpeningItem Item() const;

    CMyEditRefNumLookup m_reference;
    CMyEditBoxPC m_payee;
    CFPSDateTimeCtrl m_date;
    COXNumEdit m_amount;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnModeChanged();
    afx_msg void OnReferenceChanged(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool Receipt() const;
    void ShowLedger();
    void EmptyForm();
    CSettlementDoc& m_doc;
};
