// The "Seller's - Buyer's" sheet of the Seller Buyer Details command (32858): the sellers page
// and the buyers page (dialog 156, one class), each listing its side's parties above the
// shown party's details. A page views, edits (Edit/Cancel, then Save on the Add button),
// adds (a client from the client list on the side the office acts for, a party typed in on
// the other), deletes and exports its parties, and offers the main party after each add and
// delete; the records are written at once (file/party_records.h). The sheet's OK stores only
// the two company-mix letters (props VENDC and PURCHC).
//
// A refused write (another user's hold, a lock) is said and the page stays in edit mode.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "file/party_records.h"
#include "parties/ui/lookup_boxes.h"
#include "parties/party_services.h"
#include "platform/xtp/combo_box.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

namespace shell {
class CommandContext;
}

namespace file::sellers {

constexpr UINT kDialogParties = 156;

constexpr int kList = 2936;
constexpr int kEdit = 1463;
constexpr int kAddSearch = 1020;
constexpr int kDelete = 1408;
constexpr int kSaveCsv = 2437;
constexpr int kUp = 1980, kDown = 1978;
constexpr int kIsCompany = 1713;
constexpr int kTypeLabel = 1329, kCompanyType = 2845;
constexpr int kAcnLabel = 1309, kAcn = 1008;
constexpr int kAbnLabel = 2569, kAbn = 1001;
constexpr int kNameLabel = 1323, kName = 1332;
constexpr int kCapacityCheck = 1224, kCapacity = 1223;
constexpr int kEditClient = 1496;
constexpr int kGreeting = 1399;
constexpr int kMain = 1901;
constexpr int kOrder = 2040;
constexpr int kPostalName = 2120;
constexpr int kTelBusiness = 1201, kFax = 1601, kMobile = 1927, kPager = 2056, kEmail = 1503;
constexpr int kUsePrior = 2965, kUseProperty = 2966;
constexpr int kNotes1 = 1998, kNotes2 = 1999;
constexpr int kTitleLabel = 2236, kTitleType = 2229;
constexpr int kHidden1 = 2380, kHidden2 = 2381;

// The controls of one address period.
struct AddressIds {
    int poBox, updateFormat;
    int lines[3];
    int unitTypeLabel, unitType, unitNumberLabel, unitNumber, streetNumberLabel, streetNumber, streetLabel,
        streetName, streetType;
    int suburbLabel, suburb, stateLabel, state, countryLabel, country, postcodeLabel, postcode;
    int telHome;
};
constexpr AddressIds kPrior = {2103, 2851, {1038, 1039, 1040}, 2701, 1226, 2647, 2848, 2649, 2722, 2688, 2719, 2725,
                               2690, 2740, 2682, 2559, 2604, 1346, 2659, 1988, 1687};
constexpr AddressIds kAfter = {2104, 2852, {1035, 1036, 1037}, 2702, 1227, 2648, 2849, 2650, 2723, 2689, 2720, 2726,
                               2691, 2741, 2683, 2560, 2605, 1347, 2660, 1989, 1688};

// The list's background of the main party's row, and of read-only boxes.
constexpr COLORREF kMainRowColour = RGB(0, 255, 255);
constexpr COLORREF kReadOnlyColour = RGB(245, 233, 233);

extern const char kEditModeClick[];
extern const char kEditModeLeave[];

void RegisterResources();

}  // namespace file::sellers

// One row of a page's list: the order number, then name, client code, identity date,
// telephone (its item data the record number) and FLAG (item data 1 for the main party).
class CPropertiesViewPurchasers1Record : public CXTPReportRecord {
public:
    CPropertiesViewPurchasers1Record() = default;
    explicit CPropertiesViewPurchasers1Record(const file::PartyRow& row);
    // A number item 0 and five empty text items.
    void CreateItems() override;
    long RecordNumber() const;
};

// A drop-down box that paints itself read-only (RGB(245,233,233)) or white and is enabled
// only while not read-only.
class CMyCombo : public CXTPComboBox {
public:
    explicit CMyCombo(bool readOnly = true);
    ~CMyCombo() override;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    bool m_readOnly;
    CBrush m_readOnlyBrush, m_whiteBrush;
};

class CPropertiesViewPurchasers1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesViewPurchasers1)
public:
    CPropertiesViewPurchasers1();
    ~CPropertiesViewPurchasers1() override;

    // Set by the command before the sheet opens.
    file::PartySide m_side = file::PartySide::Buyers;
    CString m_companyMix;

    // The page's state.
    bool m_editMode = false;
    long m_editRecord = -1;  // -2 while a new party is typed in
    long m_mainRecord = -1;
    long m_firstRecord = -1;
    int m_rememberedRow = -1;
    bool m_givenNameFirst = false;
    int m_postalStyle = 0;    // RateRankAL
    int m_greetingStyle = 0;  // RateRankBL
    CString m_clientCode;
    file::PartyRecord m_party;  // the fields the controls exchange
    int m_hasCapacity = 0;
    int m_isCompany = 0;
    int m_isMain = 0;
    int m_priorPoBox = 0, m_afterPoBox = 0;
    bool m_priorStructured = false, m_afterStructured = false;
    CString m_loadedPrior[3], m_loadedAfter[3];
    CString m_orderText;
    file::PartyList m_list;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;

    void LoadPartyList();
    void ShowSelectedParty();
    void OnEdit();
    void OnAddSearch();
    void OnDelete();
    void OnSaveCsv();
    void OnIsCompany();
    void OnCapacity();
    void OnListClick(int row);
    void OnPriorPoBox();
    void OnAfterPoBox();
    // The entry aids while a party is typed.
    void OnNameKillFocus();
    void OnPostalNameKillFocus();
    void OnGreetingKillFocus();
    void OnAfterLine1KillFocus();
    void OnSuburbKillFocus(int which);  // 0 prior, 1 after
    void OnUpdatePriorAddressFormat();
    void OnUpdateAfterAddressFormat();
    void OnUsePriorAddress();
    void OnUsePropertyAddress();
    void OnEditClientDetails();
    CString m_focusText;       // the name, postal-name or greeting box's text at its focus
    CString m_lastSuburb[2];   // what each suburb box last looked up

    // Saves the page's party; false (said why, still in edit mode) when refused.
    bool SaveParty();
    void CreateMainParty();

    bool ActedFor() const;

    CXTPReportControl m_grid;
    CXTPButton m_btnEdit, m_btnAdd, m_btnDelete, m_btnSaveCsv, m_btnEditClient;
    CMyCombo m_unitType[2], m_streetType[2], m_suburb[2];
    CComboBox m_companyType, m_titleType;
    CMyEditBoxComp1 m_nameBox;
    CMyEditBoxPC1 m_priorLines[3], m_afterLines[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnEditClicked();
    afx_msg void OnAddClicked();
    afx_msg void OnDeleteClicked();
    afx_msg void OnSaveCsvClicked();
    afx_msg void OnIsCompanyClicked();
    afx_msg void OnCapacityClicked();
    afx_msg void OnPriorPoBoxClicked();
    afx_msg void OnAfterPoBoxClicked();
    afx_msg void OnGridClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnNameSetFocus();
    afx_msg void OnPostalNameSetFocus();
    afx_msg void OnGreetingSetFocus();
    afx_msg void OnNameKillFocusMsg();
    afx_msg void OnPostalNameKillFocusMsg();
    afx_msg void OnGreetingKillFocusMsg();
    afx_msg void OnAfterLine1KillFocusMsg();
    afx_msg void OnPriorSuburbKillFocus();
    afx_msg void OnAfterSuburbKillFocus();
    afx_msg void OnUpdatePriorClicked();
    afx_msg void OnUpdateAfterClicked();
    afx_msg void OnUsePriorClicked();
    afx_msg void OnUsePropertyClicked();
    afx_msg void OnEditClientClicked();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void FocusRow(int row);
    void SetEditMode(bool edit);
    void SetFieldsReadOnly();
    void ApplyEditRules();
    void ShowAddressLayout(const file::sellers::AddressIds& ids, bool structured, bool poBox);
    void SetAddressEditable(const file::sellers::AddressIds& ids, int which, bool structuredEditable,
                            bool linesEditable);
    void SetBoxReadOnly(int id, bool readOnly);
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    file::PartyLayout Layout() const;
    bool IsReadOnlyBox(int id);
    CString BoxText(int id);
    // Takes the reformatted parts into an address (shown structured and editable).
    void TakeAddressParts(int which, const parties::AddressParts& parts);
    void SetAddressParts(int which, const parties::AddressParts& parts);
    CBrush m_readOnlyBrush;
};

class CPropertiesPurchSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesPurchSheet)
public:
    explicit CPropertiesPurchSheet(CWnd* pParent = nullptr);
    ~CPropertiesPurchSheet() override;
    BOOL OnInitDialog() override;
    // Apply takes the active page's controls into its fields and clears its modified mark.
    void OnApplyNow() override;

    CPropertiesViewPurchasers1 m_sellers;
    CPropertiesViewPurchasers1 m_buyers;
};

namespace file {

constexpr unsigned kSellerBuyerCommand = 32858;

// The command: the file taken, the letters read from props, the sheet run; after OK and an
// allowed update VENDC and PURCHC written under the record's lock; the file given up, the
// title, the connection. No summary refresh.
void EditSellersBuyers(shell::CommandContext& ctx);

}  // namespace file
