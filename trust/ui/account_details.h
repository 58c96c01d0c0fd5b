// "Set Account Details" (CTrustSetAccountDetails, dialog 218, command "Account Details"):
// the trust account record, the bank balance (totals record 7) and the clearance types.
// LoadTrustAccountDetails locks totals, trustacc and cleardays whole before the dialog is
// shown (no posting can run meanwhile) and says whether to show it; the tables stay locked
// until the dialog ends. OK writes the three in one transaction and closes; a failed write
// keeps the dialog open with the entries. Cancel writes nothing, whatever "Modify Days"
// changed in the list.
#pragma once

#include "controls/edit_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "trust/trust_account.h"

#include <memory>

class CTrustSetAccountDetails : public CDialog {
public:
    enum { IDD = 218 };
    explicit CTrustSetAccountDetails(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CTrustSetAccountDetails() override;

    // Locks and reads the three tables; false (the message shown) when the dialog must not
    // be shown.
    bool LoadTrustAccountDetails();
    trust::TrustAccountSession* Session() const { return m_session.get(); }

    trust::TrustAccountDetails m_details;
    double m_bankBalance = 0;
    trust::ClearanceList m_types;  // what "Modify Days" edits

    CMyEditBoxPC m_bankName, m_bankCode, m_bankBranch;
    COXNumEdit m_accountBalance, m_boardPercent;
    CXTPButton m_btnModifyDays, m_btnOk, m_btnCancel;

    void OnModifyDays();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnProperCaseBox(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void ShowDetails();
    void ReadDetails();
    CSettlementDoc& m_doc;
    std::unique_ptr<trust::TrustAccountSession> m_session;
};
