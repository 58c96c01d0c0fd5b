// The water consumption adjustment (command 32877): what the seller owes for water used up to
// settlement, the charge of a special meter-reading period plus the days from its end to the
// settlement (or possession) date at a daily cost, less what he paid; CalcWaterConsumption in its
// dialog form does the figures. SaveWaterConsumption folds the seller's balance, the amount held
// and the agent's amount into the statement totals (kWaterConsumptionContributions).
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. The charging mode is always daily ('D') on the metropolitan scale ('M').
//   2. The held amount is cleared while "Money Held in Trust" is clear.
//   3. Acting for both, "Buyer's Agent to Pay" shows clear and is never read.
//   4. A reading end before its start empties the end box, says so and recalculates nothing.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"

namespace calc {

constexpr UINT kDialogWaterConsumption = 150;

namespace water_consumption {
constexpr int kHeld = 1933;
constexpr int kHeldAmount = 1089;
constexpr int kUsePossession = 2855;
constexpr int kReadingStart = 2531;
constexpr int kReadingEnd = 2530;
constexpr int kReadingDays = 2529;
constexpr int kSettlementDays = 2507;
constexpr int kUsage = 2532;
constexpr int kDailyUsage = 1120;
constexpr int kCharge = 2945;
constexpr int kDailyCost = 1023;
constexpr int kSellersCharge = 2937;
constexpr int kPaid = 1795;
constexpr int kBalance = 1134;
constexpr int kAgentToPay = 2173;
// The display rows: the settlement period and the extra days from the reading.
constexpr int kPeriodStart = 2509;
constexpr int kPeriodEnd = 2508;
constexpr int kExtraStart = 1597;
constexpr int kExtraEnd = 1596;
constexpr int kExtraDays = 1595;
constexpr int kExtraDaysCost = 1022;
constexpr int kReset = 32782;
}  // namespace water_consumption

extern const std::span<const ContributionRow> kWaterConsumptionContributions;

// The save step of the command: see adjust_frame.h (SaveAdjustment). Returns 1.
int SaveWaterConsumption(CSettlementDoc& doc);
void RunWaterConsumptionCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcWaterConsumption : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertiesCalcWaterConsumption)
public:
    explicit CPropertiesCalcWaterConsumption(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertiesCalcWaterConsumption() override;

    CFPSDateTimeCtrl m_dateBoxes[6];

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
    COXNumEdit m_amounts[6];
    CString m_caption;
};
