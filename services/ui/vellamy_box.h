// The title-insurance order form "Vellamy Form" and the two small dialogs only it uses: the
// e-mail choice and the salutations. The form fills itself from the current file at
// opening and, on "Submit To Vellamy", builds the order (title_order.h), loads the insurer's
// library by name, makes the one call and records the policy. Every refusal before the call
// leaves the form open with its entries.
#pragma once

#include "controls/date_time_ctrl.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "services/title_order.h"

#include <vector>

class CVellamyEmail : public CDialog {
public:
    enum { IDD = 266 };
    explicit CVellamyEmail(CWnd* pParent = nullptr);

    // In: the text to split; out (OK): the chosen address.
    CString m_email;
    CString m_surname, m_givenNames;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CXTPButton m_btnOk, m_btnCancel;
};

class CVellamyNames : public CDialog {
public:
    enum { IDD = 86 };
    explicit CVellamyNames(CWnd* pParent = nullptr);

    struct Row {
        CString givenNames, surname, salutation;
        int borrower = -1;
    };
    Row m_rows[services::kSalutationRows];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CVellamyBox : public CDialog {
public:
    enum { IDD = 88 };
    explicit CVellamyBox(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // The ordering service's log-on, set by the command before the form runs.
    CString m_logonName, m_password;
    // The library loaded for the order (a path loads it from that folder).
    CString m_libraryName = "titlecover.dll";

    const services::OrderDetails& Details() const { return m_details; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKnownRisksYes();
    afx_msg void OnKnownRisksNo();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The steps of a submission; false leaves the form open.
    bool ConfirmKnownRisks();
    bool ChooseEmails(std::vector<services::Borrower>& borrowers);
    bool AskSalutations(std::vector<services::Borrower>& borrowers);
    void Submit(const services::OrderRequest& request);

    CSettlementDoc& m_doc;
    services::OrderDetails m_details;
    CFPSDateTimeCtrl m_date;
    CXTPButton m_btnSubmit, m_btnCancel;
    CBitmap m_picture;
    // The form's texts, read from the controls on submission.
    CString m_names, m_email, m_contact, m_representativeEmail, m_price, m_legal, m_risk;
};
