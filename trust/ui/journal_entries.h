// "Journal Entries" (CTrustJournalEntry, dialog 204, command "Journal Entry"): an amount
// moved from one trust ledger (the debit account, the current file) to another. It stays
// open after each journal (the debit side reloaded, the credit side emptied) and closes with
// Cancel. The posting is window-less (trust/journal_posting.h).
#pragma once

#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/ox_edit.h"
#include "platform/xtp/xtp_button.h"
#include "trust/clearance.h"
#include "trust/journal_posting.h"

struct MENMHDR;

class CTrustJournalEntry : public CDialog {
public:
    enum { IDD = 204 };
    explicit CTrustJournalEntry(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void LoadDebitLedger();
    // The debit file's uncleared receipts (0 when ureceipt does not open).
    double UnclearedTotal() const;
    trust::JournalEntry Entry() const;

    CMyEditRefNumLookup m_debitReference, m_creditReference;
    CMyEditBoxPC m_details;
    COXNumEdit m_amount, m_debitBalanceBox, m_creditBalanceBox;
    CXTPButton m_btnOk, m_btnCancel;
    trust::ClearanceList m_types;
    CString m_debitKey, m_creditKey;
    double m_debitBalance = 0, m_creditBalance = 0, m_uncleared = 0;
    bool m_debitHadFocus = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKillFocusAmount();
    afx_msg void OnSetFocusDebit();
    afx_msg void OnSetFocusCredit();
    afx_msg void OnDebitReferenceChanged(NMHDR* notify, LRESULT* result);
    afx_msg void OnCreditReferenceChanged(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool LeavingForCancel(NMHDR* notify) const;
    void ShowDebit(const CString& reference);
    void EmptyCredit();
    CString EmptyReference() const;
    CSettlementDoc& m_doc;
};
