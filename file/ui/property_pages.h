// The three pages of the "Property Details" sheet and the additional-contact dialog. Each
// page is its member struct (file/property_details.h) with windows: its data exchange moves
// the members to and from the controls, and its handlers check or complete entries as the
// user leaves a box. No page writes a table; the sheet's OK does (property_sheet.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/property_bases.h"
#include "file/property_details.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/xtp/combo_box.h"
#include "platform/xtp/ox_edit.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"

class CAddNewPropSheet;
class CAddNewPropReps;

// Page 40, "Add New Property Details" ("Edit Property Details" when editing).
class CAddNewPropertyDetails : public CNewPropertyPage, public PropertyDetailsMembers {
    DECLARE_DYNAMIC(CAddNewPropertyDetails)
public:
    enum { IDD = 40 };
    CAddNewPropertyDetails();
    ~CAddNewPropertyDetails() override;

    CAddNewPropSheet* m_pSheet = nullptr;

    COXMaskedEdit m_ReferenceBox;
    CComboBox m_ConveyancerList;
    CXTPComboBox m_UnitTypeList, m_StreetTypeList, m_SuburbList;
    CComboBox m_FileLocationList, m_DevelopmentList, m_ModeList, m_SettlementTypeList;
    CMyEditBoxComp m_SellerBox, m_BuyerBox;
    CMyEditBoxPC m_TitleHeldByBox;
    CFPSDateTimeCtrl m_OpenedDateBox;
    CXTPButton m_BuildAddressButton;

    // The focus after a refusal of the sheet's OK.
    void FocusBox(PropertyBox box);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnReferenceSetFocus();
    afx_msg void OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNameSetFocus(UINT id);
    afx_msg void OnSellerKillFocus();
    afx_msg void OnBuyerKillFocus();
    afx_msg void OnAddressSetFocus();
    afx_msg void OnAddressKillFocus();
    afx_msg void OnTitleHeldByKillFocus();
    afx_msg void OnLocationNameKillFocus();
    afx_msg void OnVolumeFolioKillFocus();
    afx_msg void OnConveyancerChange();
    afx_msg void OnSuburbKillFocus();
    afx_msg void OnBuildAddress();
    afx_msg void OnConvertAddress();
    afx_msg void OnSellerFocus() { OnNameSetFocus(2915); }
    afx_msg void OnBuyerFocus() { OnNameSetFocus(2249); }
    DECLARE_MESSAGE_MAP()

private:
    bool YearRepLayout() const;
    bool TeamLayout() const;
    CAddNewPropReps* RepsPage() const;
    void FillConveyancers();
    void SelectConveyancer();
    void NameBoxLeft(int id);
    void ShowTeamLabels();
    void SetAddressPartsEnabled(bool enabled);
    bool CheckYearRepReference(const CString& entry);
    void Show(int id, bool shown);
    CString m_UserTeam;
};

// Page 169, "Reps and Referred".
class CAddNewPropReps : public CNewPropertyPage, public PropertyRepsMembers {
    DECLARE_DYNAMIC(CAddNewPropReps)
public:
    enum { IDD = 169 };
    CAddNewPropReps();
    ~CAddNewPropReps() override;

    CAddNewPropSheet* m_pSheet = nullptr;
    CMyEditBoxRep m_RepCodeBox, m_Referrer1Box, m_Referrer2Box;
    CMyEditBoxComp m_CompanyBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRepLookup();
    afx_msg void OnRepNameKillFocus();
    afx_msg void OnCompanyLookup();
    afx_msg void OnReferrer1Lookup();
    afx_msg void OnReferrer2Lookup();
    afx_msg LRESULT OnRepPicked(WPARAM, LPARAM);
    afx_msg LRESULT OnCompanyPicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ReferrerLookup(int which);
    bool CompanyEditable() const;
};

// One row of the contacts grid: name, e-mail and mobile; the first item's data is the
// position of the contact's first entry in m_Contacts.
class CPropertiesAdditionalRecord : public CXTPReportRecord {
public:
    CPropertiesAdditionalRecord(const CString& name, const CString& email, const CString& mobile, int position);
};

// Dialog 41, "Additional": one contact.
class CAdditionalAddresses : public CDialog {
public:
    enum { IDD = 41 };
    explicit CAdditionalAddresses(CWnd* pParent = nullptr);
    CString m_Recipient;
    CString m_Mobile;
    CString m_Email;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Page 42, "Landlord/Additional".
class CAddNewPropBusiness : public CNewPropertyPage, public PropertyBusinessMembers {
    DECLARE_DYNAMIC(CAddNewPropBusiness)
public:
    enum { IDD = 42 };
    CAddNewPropBusiness();
    ~CAddNewPropBusiness() override;

    CAddNewPropSheet* m_pSheet = nullptr;
    CMyEditBoxComp m_ManagerBox;
    CXTPReportControl m_ContactGrid;
    CXTPButton m_btnAdd, m_btnEdit, m_btnDelete;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnManagerKillFocus();
    afx_msg LRESULT OnManagerPicked(WPARAM, LPARAM);
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnGridDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void ManagerLookup();
    void RefillGrid();
    int FocusedPosition() const;
};
