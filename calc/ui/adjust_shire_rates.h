// The shire rates adjustment (command 32874): the council's enquiry and orders-and-requisitions
// fees, the year's general rate and rubbish charge, an interim rate or a rate increase,
// arrears, penalty, the amount due and the money held, apportioned by CalcShireRates in its
// dialog form, and SaveShireRates, which folds the group's lines into the statement totals
// (kShireRatesContributions) and writes the state back.
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. An interim date and a rate increase never apply together: a date clears the increase,
//      no date clears the interim amount, its shares and days and the yearly tick.
//   2. The interim date must lie in the rating year (YEARDAT1 to YEARDAT2, both inclusive);
//      otherwise "Interim Date must after %s and before %s", the focus back on the box and no
//      recalculation.
//   3. The rate increase is an unsigned whole number; other text gets the class library's
//      message and the change is not taken in.
//   4. In the save, VENQFEE and PENQFEE come from the opening copy on both sides, SHIRREQYN
//      from each side's own lines; RATERBAL moves only when the opening STAMPASK and the
//      current COSTSDISB are set.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogShireRates = 148;

namespace shire_rates {
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1574;
constexpr int kEnquiryGst = 1575;
constexpr int kIncrease = 1577;
constexpr int kRequisitionFee = 2041;
constexpr int kRequisitionCode = 2042;
constexpr int kRequisitionGst = 2039;
constexpr int kCharge = 2037;
constexpr int kInterimDate = 1710;
constexpr int kInterimYearly = 1709;
constexpr int kInterimAmount = 1708;
constexpr int kGeneral = 1653;
constexpr int kRubbish = 2424;
constexpr int kArrears = 1107;
constexpr int kArrearsShown = 1019;
constexpr int kPenalty = 2083;
constexpr int kPenaltyShown = 1025;
constexpr int kAmountDue = 1087;
constexpr int kCredit = 1354;
constexpr int kAgentToPay = 2173;
constexpr int kSellerHeld = 1935;
constexpr int kSellerHeldAmount = 1091;
constexpr int kBuyerHeld = 1934;
constexpr int kBuyerHeldAmount = 1090;
constexpr int kSellerInterimDays = 2841;
constexpr int kBuyerInterimDays = 2840;
constexpr int kSellerPrevious = 2127;
constexpr int kBuyerPrevious = 2126;
constexpr int kSellerDays = 2124;
constexpr int kBuyerDays = 2123;
constexpr int kSellerCurrent = 1470;
constexpr int kBuyerCurrent = 1469;
constexpr int kPaid = 1796;
constexpr int kSellerBalance = 1136;
constexpr int kBuyerBalance = 1135;
constexpr int kAdjustedAsAt1 = 2788;
constexpr int kAdjustedAsAt2 = 2789;
constexpr int kReset = 1215;
}  // namespace shire_rates

extern const std::span<const ContributionRow> kShireRatesContributions;

int SaveShireRates(CSettlementDoc& doc);
void RunShireRatesCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcShireRates : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertiesCalcShireRates)
public:
    explicit CPropertiesCalcShireRates(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertiesCalcShireRates() override;

    // The rate increase as the box exchanges it.
    UINT m_increase = 0;
    CFPSDateTimeCtrl m_dateBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitialTexts() override;
    void BeforeCopy() override;
    void Protect() override;
    bool ReadBoxes() override;
    void Recalculate() override;
    void ShowValues() override;
    void Defaults() override;
    afx_msg void OnInterimDate();
    DECLARE_MESSAGE_MAP()

private:
    COXNumEdit m_amounts[21];
    CMyEditTaxCodeLookup m_enquiryCodeBox, m_requisitionCodeBox;
};
