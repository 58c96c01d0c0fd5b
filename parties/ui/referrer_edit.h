// The editors of a referrer and of a sales rep.
//
// COtherReferedByViewEdit (dialog 231, "View Refered By") reads and writes its record
// itself: it opens referedbylist when it opens (ending with Cancel, writing nothing, when
// the table does not open or the code given for Display is not found), saves on OK, and
// keeps the table open for the notepad (Notes) until the dialog object goes. A new
// referrer is added under a lock of the whole table taken before its code is tested.
//
// COtherRepsViewEdit (dialog 232, "Sales Reps Details") only shows and collects a rep's
// values: the rep list reads the record into it and writes it back (referrer_lists.h). It
// shows the rep's company, and in the fee-ledger variant OK requires the fee ledger to exist.
#pragma once

#include "core/record_fields.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class COtherReferedByViewEdit : public CDialog {
public:
    enum { IDD = 231 };
    explicit COtherReferedByViewEdit(CWnd* pParent = nullptr);
    ~COtherReferedByViewEdit() override;

    bool newReferrer = false;  // Add: a new referrer; Display: clear, with `code` set
    CString code;
    CString name, company, convey, post[3], physical[3], comment, phone, mobile, contact, fax, email, salutation;

    // Writes the boxes into the table (a new record, or the one found at opening); false,
    // with its message where there is one, when nothing was written.
    bool SaveReferrer();

    CComboBox m_convey;
    CMyEditBoxPC m_post2, m_post3, m_phys2, m_phys3;
    CXTPButton m_btnOk, m_btnCancel, m_btnNotes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNotes();
    DECLARE_MESSAGE_MAP()

private:
    TableHandle m_table;
    long m_record = 0;
};

class COtherRepsViewEdit : public CDialog {
public:
    enum { IDD = 232 };
    explicit COtherRepsViewEdit(CWnd* pParent = nullptr);

    bool newRep = false;
    // The fee-ledger variant (set from the firm code at construction).
    bool feeLedger = false;
    CString code, name, line1, line2, afterHours, mobile, pager, companyCode, email, ledger;
    CString companyName, companyPhone, companyFax;  // shown, not stored

    CMyEditBoxComp m_companyCode;
    CMyEditRefNumLookup m_ledger;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCompanyCodeFocusLost();
    DECLARE_MESSAGE_MAP()
};
