// The "Contract Details" sheet: eight pages in a list navigator over one
// ContractDetailsRecord that the sheet holds, with the state its pages share. The contract
// page ("Edit Contract Details") and the usage and authorities page ("Additional") are here;
// the finance, mortgage, encumbrance and special-condition pages are in
// contract_finance_pages.h. A page never shown leaves its fields as loaded.
//
// Page 1 keeps its derived prices up to date while the user types and refuses to be left
// while amounts or dates disagree; page 6 shows the authorities of the localauthority table
// (103, index row 50, codes "%-6s") and refuses to be left while a code is unknown. After
// the sheet's Cancel both pages ignore the focus losses of its closing.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "file/ui/contract_finance_pages.h"
#include "file/contract_record.h"
#include "parties/ui/lookup_boxes.h"

#include <array>

class CSettlementDoc;
class CSalesDetailsSheet;

namespace contract {

constexpr UINT kDialogContractPage = 77;
constexpr UINT kDialogAdditionalPage = 81;

// Page 1 (dialog 77).
constexpr int kIdcEasNumber = 1493;
constexpr int kIdcContractDate = 1336;
constexpr int kIdcPossessionDate = 2105;
constexpr int kIdcPossessionLabel = 2658;
constexpr int kIdcSettlementDate = 2511;
constexpr int kIdcWeekday = 2504;
constexpr int kIdcAdjustmentDate = 1043;
constexpr int kIdcAdjustmentLabel = 2576;
constexpr int kIdcActualSettlement = 1017;
constexpr int kIdcCancelReason = 1217;
constexpr int kIdcCancelDate = 1218;
constexpr int kIdcSalePrice = 2429;
constexpr int kIdcSaleTaxCode = 2430;
constexpr int kIdcSaleGst = 2428;
constexpr int kIdcGoodwill = 1670;
constexpr int kIdcGoodwillLabel = 1669;
constexpr int kIdcStock = 2708;
constexpr int kIdcStockLabel = 2707;
constexpr int kIdcPlant = 2102;
constexpr int kIdcPlantLabel = 2101;
constexpr int kIdcChattels = 2427;
constexpr int kIdcNoGstInPrice = 1697;
constexpr int kIdcFeesPrice = 2431;
constexpr int kIdcStampDutyPrice = 2432;
constexpr int kIdcStatementsPrice = 2433;
constexpr int kIdcInitialDeposit = 1703;
constexpr int kIdcFullDeposit = 1651;
constexpr int kIdcDepositDueDate = 1413;
constexpr int kIdcDepositPaid = 1415;
constexpr int kIdcAskRetention = 2417;
constexpr int kIdcLandTaxBySeller = 1734;
constexpr int kIdcOutsideMetro = 1919;
constexpr int kIdcAbove26th = 2058;

// Page 6 (dialog 81).
constexpr int kIdcUsage = 2163;
constexpr int kIdcAskTaxInvoice = 1110;
constexpr int kIdcOwner30June = 2052;
constexpr int kIdcOwnerOccupies = 2054;
constexpr int kIdcBuyerOccupies = 2231;
constexpr int kIdcTermite = 2780;
constexpr int kIdcLocalAuthority = 1320;
constexpr int kIdcAuthorityName = 1113;
constexpr int kIdcAuthorityAddress1 = 1029;
constexpr int kIdcAuthorityAddress2 = 1030;
constexpr int kIdcAuthorityAddress3 = 1031;
constexpr int kIdcAuthorityPhone = 2091;
constexpr int kIdcAuthorityFax = 1598;
constexpr int kIdcWaterAuthority = 1321;
constexpr int kIdcWaterName = 2949;

// The configuration bit that enables business settlements.
constexpr WORD kBusinessSettlementsEnabled = 0x4;
// PFLAGS bit that turns on the business checks of the contract page.
constexpr int kBusinessCheckFlag = 2;

void RegisterResources();

// Whether the installation's firm shows "Docs Sent" and "Docs Receieved" for the possession
// and adjustment dates of its "M" files (the firm codes are a build setting).
bool FirmSelectsDocsDateLabels(const CString& firmCode);

}  // namespace contract

// Page 1, "Edit Contract Details".
class CSalesDetailsPage1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetailsPage1)
public:
    CSalesDetailsPage1();
    ~CSalesDetailsPage1() override;

    // From the file's props record (the command fills them).
    int m_feeWithGst = 0;  // FEEWITHGST
    int m_propFlags = 0;   // PFLAGS
    bool m_bCancelling = false;
    bool m_bFirstActivation = true;

    // Page 6's usage choice: the business amounts and their labels on or off.
    void EnableBusinessAmounts(bool enable);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnCancel() override;

    CFPSDateTimeCtrl m_contractDate, m_possessionDate, m_settlementDate, m_adjustmentDate, m_actualSettlement,
        m_cancelDate, m_depositDueDate;
    COXNumEdit m_salePriceBox, m_gstBox, m_goodwillBox, m_stockBox, m_plantBox, m_chattelsBox, m_feesPriceBox,
        m_stampDutyPriceBox, m_statementsPriceBox, m_initialDepositBox, m_fullDepositBox;
    CMyEditTaxCodeLookup m_taxCodeBox;
    CComboBox m_reasonList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnPriceKillFocus();
    afx_msg void OnChattelsKillFocus();
    afx_msg void OnBusinessKillFocus();
    afx_msg void OnNoGstClicked();
    afx_msg void OnActualSettlementKillFocus();
    afx_msg void OnPossessionOrAdjustmentKillFocus();
    afx_msg void OnCancelDateKillFocus();
    afx_msg void OnCancelReasonKillFocus();
    afx_msg void OnSettlementDateKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    void Activated();
    void SplitPrice();  // rule of the price and GST boxes
    void SetStampDutyAndStatementsPrices();
    void SetFeesPrice();
    void DefaultAdjustmentDate();
    void ShowWeekday(const CString& date);
    bool DocsDateFile() const;
    static void Put(COXNumEdit& box, CString& member, double value);
};

// Page 6, "Additional".
class CSalesDetailsPage5 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetailsPage5)
public:
    CSalesDetailsPage5();
    ~CSalesDetailsPage5() override;

    // The authorities as shown; not stored.
    CString m_authorityName;
    std::array<CString, 3> m_authorityAddress;
    CString m_authorityPhone;
    CString m_authorityFax;
    CString m_waterName;
    bool m_bCancelling = false;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnCancel() override;

    CComboBox m_usageList, m_termiteList;
    CMyEditBoxComp m_localBox, m_waterBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnLocalAuthorityKillFocus();
    afx_msg LRESULT OnCompanyPicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWaterAuthorityKillFocus();
    afx_msg void OnOwnerKillFocus();
    afx_msg void OnUsageKillFocus();
    afx_msg void OnOccupancyClicked();
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    void RefreshLocalAuthority();
    static bool OccupancyAllowed(int usage) { return usage == 0 || usage == 3; }
};

class CSalesDetailsSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CSalesDetailsSheet)
public:
    explicit CSalesDetailsSheet(CSettlementDoc& doc, CWnd* pParentWnd = nullptr);
    ~CSalesDetailsSheet() override;

    CSettlementDoc& Session() const { return m_doc; }

    ContractDetailsRecord m_record;
    // State the pages share for one run of the command.
    int m_retentionWording = 1;      // the office's RATERETE; the retention box shows inverted
    CString m_defaultGstCode;        // first letter of the office's RATEGSTC
    double m_splitPrice = -1.0;      // the contract page's last GST split
    CString m_splitCode = "Q";
    bool m_localAuthorityInvalid = false;
    bool m_waterAuthorityInvalid = false;
    CString m_buyerNames;            // props P_REALNAME, for the special-conditions pages
    CString m_sellerNames;           // props V_REALNAME
    std::array<int, 10> m_loadedDays{};  // SUBDAYS1-10 as loaded

    // In the navigator's order.
    CSalesDetailsPage1 m_page1;
    CSalesDetailsPage2 m_page2;
    CSalesDetailsPage3 m_page3;
    CSalesDetails7 m_page4;
    CSalesDetailsPage4 m_page5;
    CSalesDetailsPage5 m_page6;
    CSaleDetailsSpecial m_page7;
    CSaleDetailsSpecial m_page8{true};  // conditions 6 to 10

    // Apply takes the active page's entries into the record and marks every page unmodified.
    void OnApplyNow() override;

private:
    CSettlementDoc& m_doc;
};
