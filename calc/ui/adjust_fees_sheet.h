// The Fees & Duties sheet (command 32870): page 1 with the settlement fees, commission,
// transfer fee and duty; the seller's and the buyer's disbursement pages when the file acts for
// that party. Page 1 loads the file and takes the opening and split copies; the other pages
// create their windows when first shown and work on the state page 1 loaded. Every change runs
// the sheet's one recalculation (RecalculateFees, adjust_fees.h); OK runs SaveFeesAndDuties.
// Invariants:
//   1. While page 1 is open the state's STAMPDUTY holds the duty without the nominee charge
//      only between a ReadBoxes and the ShowValues that follows; after every ShowValues it
//      holds the duty with the charge when the nominee tick is set, as the save step stores it.
//   2. A settlement fee split from its "INCLUDING GST" box renews the fee's split copy, so the
//      next recalculation does not split it again.
//   3. Values typed on a page reach the state only through its change handlers.
#pragma once

#include "calc/ui/adjust_fees.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogFees1 = 141;
constexpr UINT kDialogFees2 = 142;
constexpr UINT kDialogFees3 = 143;

namespace fees {
// Page 1, seller / buyer where a row has both.
constexpr int kVScale = 2493, kPScale = 2492;
constexpr int kVFee = 2494, kPFee = 2491;
constexpr int kVCode = 2490, kPCode = 2489;
constexpr int kVGst = 1678, kPGst = 1677;
constexpr int kVIncluding = 2496, kPIncluding = 2495;
constexpr int kVHideDiscount = 1686, kPHideDiscount = 1685;
constexpr int kVDiscount = 2515, kPDiscount = 2514;
constexpr int kAgentScale = 1054, kAgentFee = 1052, kAgentCode = 1053, kAgentGst = 1672, kAgentIncluding = 1059;
constexpr int kHideAgentDiscount = 1684;
constexpr int kAdvertising = 1045;
constexpr int kTransfer = 2837, kTransferCode = 2833, kTransferGst = 2834;
constexpr int kDutyCategory = 2540, kDuty = 2538;
constexpr int kFirstHomeBuyer = 1634, kBuyerToOccupy = 1208;
constexpr int kAskForDuty = 1109, kNominee = 1994, kNomineeFee = 1993;
constexpr int kReceivedLabel = 2339, kReceived = 2539;
constexpr int kStampedAndPaid = 2839;
constexpr int kDliFee = 1482, kDliCode = 1484, kDliGst = 1673;
constexpr int kReset = 2302;
// The fee right: bit 0x40 of the user's MISC_FLAG.
constexpr WORD kFeeRight = 0x40;

// Pages 2 and 3.
constexpr int kChargeEnquiryFees = 1231;
constexpr int kEstimate = 2089, kEstimateGst = 2090, kFidEstimate = 1609, kBadEstimate = 1131;
constexpr int kEstimateTotal = 1447, kEstimateTotalGst = 1448;
constexpr int kSearches = 2802, kSearchesCode = 2804, kSearchesGst = 2803;
constexpr int kBankLabel = 1169, kBank = 1164, kBankCode = 1166, kBankGst = 1165;
constexpr int kPostageLabel = 2110, kPostage = 2107, kPostageCode = 2109, kPostageGst = 2108;
constexpr int kCourierLabel = 1351, kCourier = 1348, kCourierCode = 1350, kCourierGst = 1349;
constexpr int kPhoneLabel = 2779, kPhone = 2776, kPhoneCode = 2778, kPhoneGst = 2777;
constexpr int kCompanyLabel = 1328, kCompany = 1324, kCompanyCode = 1325, kCompanyGst = 1299;
constexpr int kMiscLabel = 1924, kMisc = 2097, kMiscCode = 2099, kMiscGst = 2098;
constexpr int kTrustLabel = 2793, kTrustAmount = 1092;
constexpr int kFidLabel = 1611, kFidActual = 1608, kBadLabel = 1132, kBadActual = 1130;
constexpr int kActualTotal = 1446, kActualTotalGst = 1449;
// The buyer's page only.
constexpr int kClause42 = 1233;
constexpr int kClause42Amount = 1285, kClause42Code = 1286, kClause42Gst = 1283;
constexpr int kDliClause42Amount = 1279, kDliClause42Code = 1280, kDliClause42Gst = 1281;
constexpr int kStrataFirst = 1235, kStrataLast = 1238;
}  // namespace fees

// The three pages' templates (once).
void RegisterFeesTemplates();
// The command: the common sequence with CPropertiesCalcFeesSheet and SaveFeesAndDuties.
void RunFeesAndDutiesCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcFeesSheet;

class CPropertiesCalcFees1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesCalcFees1)
public:
    CPropertiesCalcFees1();
    ~CPropertiesCalcFees1() override;

    CPropertiesCalcFeesSheet* m_sheet = nullptr;
    bool m_cancelling = false;
    // The contract date (conds DATECONT) read at opening; 0 when none.
    int64_t m_contractDate = 0;

    void ReadBoxes();
    void ShowValues();
    BOOL OnKillActive() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void Cycle();
    void GuardedCycle();
    // The discount labels from the state.
    void ShowDiscounts();
    void IncludingTaken(int id);
    void IncludingLeft(int id);
    void TransferDuty();
    afx_msg void OnResetButton();
    afx_msg void OnSellerIncludingFocus() { IncludingTaken(calc::fees::kVIncluding); }
    afx_msg void OnBuyerIncludingFocus() { IncludingTaken(calc::fees::kPIncluding); }
    afx_msg void OnSellerIncludingLeft() { IncludingLeft(calc::fees::kVIncluding); }
    afx_msg void OnBuyerIncludingLeft() { IncludingLeft(calc::fees::kPIncluding); }
    afx_msg void OnFirstHomeBuyer();
    afx_msg void OnBuyerToOccupy();
    DECLARE_MESSAGE_MAP()

    CXTPButton m_btnReset;
    CMyEditTaxCodeLookup m_codes[5];
    std::vector<std::unique_ptr<calc::CAmountBox>> m_amountBoxes;
    double m_includingTaken[2] = {0, 0};  // seller, buyer
};

// The seller's (side 'V') or the buyer's ('P') disbursements.
class CFeesDisbursementsPage : public CNewPropertyPage {
    DECLARE_DYNAMIC(CFeesDisbursementsPage)
public:
    CFeesDisbursementsPage(UINT templateId, char side);
    ~CFeesDisbursementsPage() override;

    CPropertiesCalcFeesSheet* m_sheet = nullptr;
    bool m_cancelling = false;
    // The firm's layouts (FirmSelectsAdminFeeLayout, FirmSelectsShortMiscLabel); read when the
    // window is created.
    bool m_adminFeeLayout = false;
    bool m_shortMiscLabel = false;

    void ReadBoxes();
    void ShowValues();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void Cycle();
    void GuardedCycle();
    afx_msg void OnResetButton();
    DECLARE_MESSAGE_MAP()

    char m_side;
    CXTPButton m_btnReset;
    CMyEditTaxCodeLookup m_codes[9];
    std::vector<std::unique_ptr<calc::CAmountBox>> m_amountBoxes;
};

class CPropertiesCalcFees2 : public CFeesDisbursementsPage {
    DECLARE_DYNAMIC(CPropertiesCalcFees2)
public:
    CPropertiesCalcFees2();
};

class CPropertiesCalcFees3 : public CFeesDisbursementsPage {
    DECLARE_DYNAMIC(CPropertiesCalcFees3)
public:
    CPropertiesCalcFees3();
};

class CPropertiesCalcFeesSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesCalcFeesSheet)
public:
    explicit CPropertiesCalcFeesSheet(CSettlementDoc& doc, CWnd* pParentWnd = nullptr);
    ~CPropertiesCalcFeesSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    // The shared recalculation of the three pages.
    void Recalculate();

    // Whether page 1's opening loaded the file.
    bool m_loaded = false;
    calc::FeesSplitCopies m_copies;

    CPropertiesCalcFees1 m_page1;
    CPropertiesCalcFees2 m_page2;
    CPropertiesCalcFees3 m_page3;
    // Which of the disbursement pages the file's acting-for code gave the sheet.
    bool m_hasSeller = false, m_hasBuyer = false;

private:
    CSettlementDoc& m_doc;
};
