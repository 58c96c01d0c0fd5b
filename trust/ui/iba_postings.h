// The IBA postings' dialogs: "Receipts/Income" (CIBA_ReceiptsIncome) with its "Controlled
// Money Receipt" (PrintIbaReceipt), "Cheques/Expenses" (CIBA_ChequesExpenses) and "IBA
// Cancel Cheques/Receipts" (CIBACancelCheques). Each stays open for the next posting; only
// Cancel closes it. None of them consults the trust lock. The postings themselves are
// trust/iba_postings.h's.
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

// What the three dialogs share: the reference box with its reference step, the account
// list of the accepted ledger's live accounts and the account step.
class CIbaPostingDialog : public CDialog {
public:
    CMyEditRefNumLookup m_referenceBox;
    CComboBox m_accountList;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

    CString m_acceptedReference;  // the text last confirmed as an existing ledger
    double m_accountBalance = 0;  // AMOUNT of the selected account as the account step read it

    // The selected account line and its account number; "" with none selected.
    CString SelectedLine() const;
    CString SelectedNumber() const;

protected:
    CIbaPostingDialog(UINT idd, CSettlementDoc& doc, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The ledger step for `text`: false (nothing changed) unless it is a live ledger; then it
    // becomes the accepted reference, its particulars are shown, the list holds its accounts
    // (OnAccountListed for each, OnNoAccounts for none), the first is selected and the
    // account step runs, and the file is made current.
    bool LedgerStep(const CString& text);
    // The reference step: when the box differs from the accepted reference, the ledger step
    // for it, then AfterReferenceChange. False when the box holds no accepted ledger.
    bool ReferenceStep();
    // The account step: OnAccountSelected with the selected line's account, or null.
    void AccountStep();
    // The dialog's boxes reset for a new ledger.
    virtual void OnLedgerAccepted() {}
    virtual void OnAccountListed(const trust::IbaAccount&) {}
    virtual void OnNoAccounts() {}
    virtual void OnAccountSelected(const trust::IbaAccount* account) = 0;
    virtual void AfterReferenceChange() {}

    // OK's first step: a reference typed and not yet accepted (OK from the box with Enter)
    // goes through the reference step; false, with the focus in the box, when refused.
    bool ReferenceAccepted();
    CString Item(int id) const;
    static CString TodayShown();

    afx_msg void OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    afx_msg void OnAccountChange();
    DECLARE_MESSAGE_MAP()

    CSettlementDoc& m_doc;
};

// "Receipts/Income": money into an account, with the next IBA receipt number, printed as a
// "Controlled Money Receipt".
class CIBA_ReceiptsIncome : public CIbaPostingDialog {
public:
    enum { IDD = 94 };
    explicit CIBA_ReceiptsIncome(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CMyEditBoxPC m_receiverBox;
    CMyEditBoxPC m_receivedFromBox;
    CFPSDateTimeCtrl m_dateBox;
    COXNumEdit m_amountBox;
    COXNumEdit m_balanceBox;
    CComboBox m_typeList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnLedgerAccepted() override;
    void OnAccountListed(const trust::IbaAccount& account) override;
    void OnNoAccounts() override;
    void OnAccountSelected(const trust::IbaAccount* account) override;
    void AfterReferenceChange() override { AmountStep(); }
    afx_msg void OnAmountKillFocus() { AmountStep(); }
    DECLARE_MESSAGE_MAP()

private:
    void AmountStep();
    void ShowNextReceiptNumber();
};

// "Cheques/Expenses": money out of an account, never more than it holds.
class CIBA_ChequesExpenses : public CIbaPostingDialog {
public:
    enum { IDD = 91 };
    explicit CIBA_ChequesExpenses(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CMyEditBoxPC m_receiverBox;
    CMyEditBoxPC m_payToBox;
    CMyEditBoxPC m_detailsBox;
    CFPSDateTimeCtrl m_dateBox;
    COXNumEdit m_amountBox;
    COXNumEdit m_balanceBox;
    CComboBox m_typeList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnLedgerAccepted() override;
    void OnAccountListed(const trust::IbaAccount& account) override;
    void OnNoAccounts() override;
    void OnAccountSelected(const trust::IbaAccount* account) override;
    void AfterReferenceChange() override { AmountStep(); }
    afx_msg void OnAmountKillFocus() { AmountStep(); }
    afx_msg void OnDetailsKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    void AmountStep();
};

// A row of the cancellation grid: one transaction of the account, which it keeps the
// number, the amount (to the cent) and the cancelled mark of.
class CIBACancelChequesRecord : public CXTPReportRecord {
public:
    explicit CIBACancelChequesRecord(const trust::IbaTransaction& transaction);
    // Marks the row cancelled and shows every item pink.
    void MarkCancelled();
    long m_transNum;
    double m_amount;
    bool m_cancelled = false;
};

// "IBA Cancel Cheques/Receipts": lists an account's transactions and reverses a chosen one.
class CIBACancelCheques : public CIbaPostingDialog {
public:
    enum { IDD = 90 };
    explicit CIBACancelCheques(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CXTPReportControl m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAccountSelected(const trust::IbaAccount* account) override;

private:
    void FillGrid();
};

// The "Controlled Money Receipt" of one posted receipt, as a portrait grid report to
// "<scratch>\TrustAccountStatement2_<now>.pdf", not printed, opened in the document viewer
// as a protected document. "Unable to find ledger" and no PDF when the reference is no live
// ledger.
struct IbaReceiptPrint {
    CString accountLine;  // as the dialog shows it
    CString reference, number, dateText, receiver, receivedFrom, type;
    long receiptNumber = 0;
    double amount = 0;
};
void PrintIbaReceipt(CSettlementDoc& doc, const IbaReceiptPrint& receipt);
