// COtherCompanyViewEdit: the details editor of one company, client or authority (dialog
// 230, "Third Parties Details"). A pure data dialog: it never writes the record's table.
// The caller sets the mode (values.mode) and the code, fills the values with LoadRecord or
// leaves them empty for a new record, runs the dialog and, after IDOK, writes the values
// (SaveRecord on a record it has positioned and locked, or the record procedures).
//
// The dialog lays itself out for the mode, for firms and individuals and for the line and
// structured address layouts; it capitalises names as they are typed, builds an
// individual's postal name and greeting by the office's styles (settmisc), looks up
// suburbs and postcodes, and opens the identification of a client (party_services.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"
#include "parties/third_party_record.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;
struct DATA4;

class COtherCompanyViewEdit : public CDialog {
public:
    enum { IDD = 230 };
    enum : int {
        IDC_CODE_LABEL = 1001, IDC_CODE, IDC_CLASS, IDC_TYPE_LABEL, IDC_COMPANY_TYPE, IDC_TITLE,
        IDC_ACN_LABEL, IDC_ACN, IDC_ABN_LABEL, IDC_ABN, IDC_DOB,
        IDC_ENQUIRY_FEE_LABEL, IDC_ENQUIRY_FEE, IDC_ENQUIRY_TAX,
        IDC_NO_MAIL, IDC_IS_CLIENT, IDC_IS_INDIVIDUAL,
        IDC_NAME_LABEL, IDC_NAME, IDC_SURNAME, IDC_GIVEN_LABEL, IDC_GIVEN,
        IDC_RELATED_LABEL, IDC_RELATED, IDC_RELATED_NAME,
        IDC_GREETING, IDC_POSTAL_NAME,
        IDC_PO_BOX, IDC_POSTAL_LABEL1, IDC_POSTAL_LABEL2, IDC_POSTAL_LABEL3, IDC_POSTAL1, IDC_POSTAL2, IDC_POSTAL3,
        IDC_UNIT_TYPE_LABEL, IDC_UNIT_TYPE, IDC_UNIT_NUM_LABEL, IDC_UNIT_NUM, IDC_STREET_NUM_LABEL, IDC_STREET_NUM,
        IDC_STREET_LABEL, IDC_STREET_NAME, IDC_STREET_TYPE,
        IDC_SUBURB_LABEL, IDC_SUBURB, IDC_STATE_LABEL, IDC_STATE, IDC_COUNTRY_LABEL, IDC_COUNTRY,
        IDC_POSTCODE_LABEL, IDC_POSTCODE,
        IDC_ONE_LINE, IDC_UPDATE_FORMAT,
        IDC_DIFFERENT_PHYSICAL, IDC_PHYSICAL_LABEL1, IDC_PHYSICAL_LABEL2, IDC_PHYSICAL_LABEL3,
        IDC_PHYSICAL1, IDC_PHYSICAL2, IDC_PHYSICAL3,
        IDC_TEL, IDC_TEL_CODE, IDC_FAX_CODE, IDC_FAX, IDC_EMAIL, IDC_MOBILE, IDC_LAST_USER, IDC_LAST_DATE,
        IDC_BUSINESS_PHONE_LABEL, IDC_BUSINESS_PHONE, IDC_BUSINESS_FAX_LABEL, IDC_BUSINESS_FAX,
        IDC_PAGER_LABEL, IDC_PAGER, IDC_NOTES,
        IDC_ORDERS_FEE_LABEL, IDC_ORDERS_FEE, IDC_ORDERS_TAX, IDC_ORDERS_APPLIES,
        IDC_IDENTIFICATION, IDC_AUST_POST,
    };

    explicit COtherCompanyViewEdit(CWnd* pParent = nullptr);
    ~COtherCompanyViewEdit() override;

    // The record's values; values.mode is the editor's mode.
    parties::ThirdPartyRecord values;
    bool CodeEditable = false;  // a new company or authority: the code box is writable
    bool SkipIdCheck = false;   // no "Australia Post" button
    bool AusPostOnSave = false; // the list makes the Australia Post form after the save
    // The office's "Auto Fill Postal Name" (0 to 2) and "Auto Fill Greeting" (0 to 3),
    // read from settmisc when the dialog opens.
    int addresseeStyle = 0;
    int salutationStyle = 0;

    // The record functions of third_party_record.h on these values.
    bool LoadRecord(DATA4* table) { return parties::LoadRecord(table, values); }
    void SaveRecord(CSettlementDoc& doc, DATA4* table) { parties::SaveRecord(doc, table, values); }

    // OK as the button gives it: the checks, then the values taken and the dialog ended.
    void ConfirmAndClose() { OnOK(); }

    // The layouts for the ticks of "Is Individual" and "PO Box Address?".
    void OnIsIndividual();
    void OnPoBoxAddress();

    CEdit m_code, m_name, m_surname, m_given, m_greeting, m_postalName, m_unitNum, m_streetNum, m_streetName;
    CEdit m_state, m_country, m_postcode, m_notes;
    CComboBox m_class, m_companyType, m_title, m_unitType, m_streetType, m_suburb;
    CFPSDateTimeCtrl m_dob;
    COXNumEdit m_enquiryFee, m_ordersFee;
    CMyEditTaxCodeLookup m_enquiryTax, m_ordersTax;
    CMyEditBoxComp m_related;
    CMyEditBoxPC m_postal[3], m_physical[3];
    CXTPButton m_btnOk, m_btnCancel, m_btnIdentification, m_btnAustPost, m_btnOneLine, m_btnUpdateFormat;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnClassChange();
    afx_msg void OnIsIndividualClicked();
    afx_msg void OnPoBoxClicked();
    afx_msg void OnDifferentPhysical();
    afx_msg void OnOneLine();
    afx_msg void OnUpdateFormat();
    afx_msg void OnIdentification();
    afx_msg void OnAustPost();
    afx_msg void OnNameFocus();
    afx_msg void OnNameFocusLost();
    afx_msg void OnGivenFocusLost();
    afx_msg void OnGreetingFocus();
    afx_msg void OnGreetingFocusLost();
    afx_msg void OnPostalNameFocus();
    afx_msg void OnPostalNameFocusLost();
    afx_msg void OnTitleFocusLost();
    afx_msg void OnUnitNumFocusLost();
    afx_msg void OnSuburbFocusLost();
    afx_msg void OnRelatedFocusLost();
    afx_msg LRESULT OnRelatedPicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool StructuredLayout() const { return values.structuredAddress; }
    bool Individual() const;
    void Show(int id, bool shown);
    void SetLabel(int id, const char* text);
    CString BoxText(int id) const;
    void SetBoxText(int id, const CString& text);
    void ShowStructuredAddress();
    void ApplyPhysical(bool different);
    void ComposeOneLine(bool fromButton);
    void RebuildNameLines(const CString& names, const CString& title);
    void LookUpRelated();
    void FillLists();

    CString m_nameAtFocus, m_greetingAtFocus, m_postalNameAtFocus;
    bool m_ignoreNameFocusLoss = true;
    CString m_lookedUpSuburb;
};
