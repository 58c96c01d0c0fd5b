// The regional water board's rates (command 32879 for a board file): the board's yearly water
// rate / 365 a day, charged for the reading period's days or those to settlement, plus arrears,
// less what the seller paid; CalcRegionalWaterRates on the regional group (BUSS fields).
// SaveRegionalWaterConsumption folds it into the totals (the regional rows but RATERBAL).
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. BUSSCBA is held and stored in dollars a day, as the engine writes it; the box shows it
//      in cents and is read back as cents. At opening it is the rate / 365, so a record an
//      older program stored in cents shows right.
//   2. A water rate of 0 at opening becomes 173.49.
//   3. "Override Water Calc" keeps a typed water rate calculation.
//   4. Acting for both, "Buyer's Agent to Pay" keeps what the screen shows and is not read.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogWaterBoard = 151;

namespace water_board {
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1576;
constexpr int kEnquiryGst = 1574;
constexpr int kWaterRate = 2513;
constexpr int kHeld = 1933;
constexpr int kHeldAmount = 1089;
constexpr int kUsePossession = 2855;
constexpr int kReadingStart = 2531;
constexpr int kReadingEnd = 2530;
constexpr int kReadingDays = 2529;
constexpr int kSettlementDays = 2507;
constexpr int kPeriodStart = 2509;
constexpr int kPeriodEnd = 2508;
constexpr int kUseSettlementDates = 2856;
constexpr int kDailyCharge = 1120;
constexpr int kCalculation = 2945;
constexpr int kDaysCharged = 1022;
constexpr int kOverride = 2051;
constexpr int kArrears = 1018;
constexpr int kSellersCharge = 2937;
constexpr int kPaid = 1795;
constexpr int kBalance = 1134;
constexpr int kAgentToPay = 2173;
constexpr int kReset = 32782;
}  // namespace water_board

// The save step: see adjust_frame.h (SaveAdjustment). Returns 1.
int SaveRegionalWaterConsumption(CSettlementDoc& doc);
// Command 32879: the board's dialog or the water rates in regional mode, as the file's water
// calculation and authority choose, through shell::RunRegionalWaterRates.
void RunRegionalWaterRatesCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertyWaterConsumptionBWB : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertyWaterConsumptionBWB)
public:
    explicit CPropertyWaterConsumptionBWB(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertyWaterConsumptionBWB() override;

    CFPSDateTimeCtrl m_dateBoxes[4];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitialTexts() override;
    void AfterCopy() override;
    bool ReadBoxes() override;
    void Recalculate() override;
    void ShowValues() override;
    void Defaults() override;
    afx_msg void OnReadingEnd();
    DECLARE_MESSAGE_MAP()

private:
    COXNumEdit m_amounts[8];
    CMyEditTaxCodeLookup m_codeBox;
};
