// The trust dialogs of the account's set-up and checks: the access code in front of the
// protected changes (CTrustChangePassword), the next transaction numbers
// (CTrustSetTransactionNumbers) and the status check (CTrustStatus).
#pragma once

#include "controls/button_images.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "trust/transaction_numbers.h"
#include "trust/trust_status.h"

#include <memory>

// "Cheque Password": shows a key and ends with OK only when the access code of that key
// under the office's key is typed. The caller draws the key (DrawTrustAccessKey) afresh
// before each opening and decides what OK and Cancel mean.
class CTrustChangePassword : public CDialog {
public:
    enum { IDD = 197 };
    explicit CTrustChangePassword(CWnd* pParent = nullptr);

    UINT m_password = 0;  // the typed code, as read at OK
    UINT m_key = 0;
    int m_textMode = 0;   // 1: the texts speak of adjusting the amount
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Runs the access-code dialog with a fresh key; true when it ended with OK.
bool RunTrustAccessCode(int textMode);

// "Set Transaction Numbers": the totals are locked while the dialog is open.
class CTrustSetTransactionNumbers : public CDialog {
public:
    enum { IDD = 219 };
    explicit CTrustSetTransactionNumbers(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CTrustSetTransactionNumbers() override;

    int m_cheque = 0, m_receipt = 0, m_journal = 0, m_deposit = 0, m_manualCheque = 0, m_eft = 0;
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CSettlementDoc& m_doc;
    std::unique_ptr<trust::TransactionNumbersSession> m_session;
};

// "Show Trust Account Status": all the work happens while it opens; Close is its button.
class CTrustStatus : public CDialog {
public:
    enum { IDD = 221 };
    explicit CTrustStatus(CSettlementDoc& doc, CWnd* pParent = nullptr);

    trust::TrustStatusFigures m_figures;

protected:
    BOOL OnInitDialog() override;

private:
    CSettlementDoc& m_doc;
};
