// The interest-bearing accounts' dialogs: the account editor "Create IBA" (CIBA_Create),
// the "IBA Lookup" of every account (CIBALookup), the opening of an account with its
// initial deposit "Enter Interest Bearing Account" (CTrustIntBearEnter), and the IBA trial
// balance (PrintIbaTrialBalance). None of them consults the trust lock.
#pragma once

#include "controls/button_images.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "trust/iba_accounts.h"

// "Create IBA": creates an account with no money in it for the accepted ledger, or, after
// "Lookup Exisiting IBA", edits the bank, behalf-of and address details of that account.
class CIBA_Create : public CDialog {
public:
    enum { IDD = 92 };
    explicit CIBA_Create(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CMyEditRefNumLookup m_referenceBox;
    CFPSDateTimeCtrl m_dateBox;
    CMyEditBoxPC m_bankBox;
    CMyEditBoxPC m_branchBox;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

    CString m_acceptedReference;  // the text last confirmed as an existing ledger
    long m_editedRecord = -1;     // -1: creating

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    afx_msg void OnLookup();
    DECLARE_MESSAGE_MAP()

private:
    // The reference step: true when the box holds an existing ledger (now accepted).
    bool ReferenceStep();
    CString Item(int id) const;
    CSettlementDoc& m_doc;
};

// A row of the IBA lookup: reference, bank, branch, account number and behalf-of of one
// newIntBear row, which it keeps the record number of.
class CIBALookupRecord : public CXTPReportRecord {
public:
    explicit CIBALookupRecord(const trust::IbaAccount& account);
    long m_record;
};

// "IBA Lookup": every live account; OK gives the focused row's record number.
class CIBALookup : public CDialog {
public:
    enum { IDD = 93 };
    explicit CIBALookup(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CXTPReportControl m_grid;
    long m_result = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSettlementDoc& m_doc;
};

// "Enter Interest Bearing Account": OK writes an account with its initial deposit (or, after
// the question, overrides the ledger's first account) and clears the form for the next one;
// only Cancel closes it.
class CTrustIntBearEnter : public CDialog {
public:
    enum { IDD = 203 };
    explicit CTrustIntBearEnter(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CFPSDateTimeCtrl m_dateBox;
    COXNumEdit m_amountBox;
    CMyEditBoxPC m_bankBox;
    CMyEditBoxPC m_branchBox;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
    CString m_acceptedReference;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnReferenceKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    void ReferenceStep();
    void ClearForm();
    CString Item(int id) const;
    CString SupervisoryBoardLedger();
    CSettlementDoc& m_doc;
};

// The IBA trial balance: the grid report of IbaTrialBalanceRows to
// "<scratch>\PrintTrialBalance-Detailed.pdf" (an old file of that name deleted first),
// opened in the document viewer as a protected document.
void PrintIbaTrialBalance(CSettlementDoc& doc);
