// The ledger maintenance dialogs: the ledger editor "Edit Ledger" (CTrustEditLedger, dialog
// 200: "Add New Ledger" and "Edit Current"), the end of a ledger (CTrustClearLedger, dialog
// 198: "Clear Ledger" and "Delete Current") and the register inquiry
// "Cheque/Receipt Details" (CTrustChequeReceiptDetails, dialog 267). The writes and the
// tests are window-less (trust/ledger_maintenance.h, trust/register_inquiry.h). None of them
// consults the trust lock.
#pragma once

#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "trust/ledger_maintenance.h"

struct MENMHDR;

// Adds a ledger (m_addMode set before DoModal) or edits the current file's ledger. Stays
// open after each accepted ledger, cleared; only Cancel closes it.
class CTrustEditLedger : public CDialog {
public:
    enum { IDD = 200 };
    explicit CTrustEditLedger(CSettlementDoc& doc, CWnd* pParent = nullptr);

    bool m_addMode = false;
    CMyEditRefNumLookup m_reference;
    CXTPButton m_btnOk, m_btnCancel;

    // "Clear": the names, address and reference emptied, the balance "0.00", not a system
    // ledger.
    void ClearForm();
    // The reference check; false when it stopped at a refusal.
    bool CheckReference();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnClear();
    afx_msg void OnLeaveName(UINT id);
    afx_msg void OnValidateReference(NMHDR* notify, LRESULT* result);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CString Item(int id) const;
    CSettlementDoc& m_doc;
};

// Clears (m_clearMode, the default) or deletes the current file's ledger. A refused
// opening shows its message and the dialog closes at once.
class CTrustClearLedger : public CDialog {
public:
    enum { IDD = 198 };
    explicit CTrustClearLedger(CSettlementDoc& doc, CWnd* pParent = nullptr);

    bool m_clearMode = true;
    bool m_refused = false;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSettlementDoc& m_doc;
};

// Looks a cheque, an EFT or a receipt up by number in ucheque or ureceipt, deleted rows
// included, and shows the row read last. OK closes it.
class CTrustChequeReceiptDetails : public CDialog {
public:
    enum { IDD = 267 };
    explicit CTrustChequeReceiptDetails(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CComboBox m_type;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDisplay();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
