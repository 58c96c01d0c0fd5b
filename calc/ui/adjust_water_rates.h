// The water rates adjustment: the water authority's rates notice for the file, its service
// charges shared by days around the adjustment date, with the interim amount, a rate increase,
// the penalty accruing at one or two daily rates and the amounts held. One dialog serves two
// groups stored apart: metropolitan (command 32878, WAWA fields, CalcWaterRates) and regional
// (BUSS fields, CalcRegionalWaterRates, without the period's own start and end dates).
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. The mode is set after construction and before the run, and holds for the run.
//   2. Paid and arrears come from the notice: paid = total + interim - due, arrears = total -
//      service - consumption - interest - penalty; a negative paid part moves into the arrears.
//      With an increase nothing counts as paid, the arrears are the amount due and the buyer is
//      credited.
//   3. The engine moves HELDVTOT and HELDPTOT in memory; the save recomputes them from the
//      opening copy, so they move by the dialog's lines only.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogWaterRates = 152;

namespace water_rates {
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1576;
constexpr int kEnquiryGst = 1574;
constexpr int kIncrease = 2287;
constexpr int kInterimYearly = 1711;
constexpr int kInterimDate = 1710;
constexpr int kInterimAmount = 1708;
constexpr int kService = 2474;
constexpr int kConsumption = 2475;
constexpr int kConsumptionShown = 2893;
constexpr int kInterest = 1706;
constexpr int kPenalty = 2084;
constexpr int kTotal = 2811;
constexpr int kAmountDue = 1087;
constexpr int kIssued = 1381;
constexpr int kChangeOver = 1232;
constexpr int kStartDate = 1388;
constexpr int kEndDate = 1377;
constexpr int kStartLabel = 2963;
constexpr int kEndLabel = 2964;
constexpr int kRate1 = 1006;
constexpr int kRate2 = 1007;
constexpr int kCredit = 1356;
constexpr int kAgentToPay = 2239;
constexpr int kSellerHeld = 2891;
constexpr int kSellerHeldAmount = 2873;
constexpr int kBuyerHeld = 2205;
constexpr int kBuyerHeldAmount = 2174;
constexpr int kSellerInterimDays = 2871;
constexpr int kBuyerInterimDays = 2171;
constexpr int kAdjustedAsAt1 = 2696;
constexpr int kSellerPrevious = 2883;
constexpr int kBuyerPrevious = 2193;
constexpr int kSellerDays = 2872;
constexpr int kBuyerDays = 2172;
constexpr int kAdjustedAsAt2 = 2697;
constexpr int kSellerCurrent = 2878;
constexpr int kBuyerCurrent = 2186;
constexpr int kArrears = 2867;
constexpr int kPenaltyShown = 2869;
constexpr int kPaid = 2889;
constexpr int kSellerBalance = 2875;
constexpr int kBuyerBalance = 2177;
constexpr int kReset = 1287;
}  // namespace water_rates

// What each group adds to the statement totals.
extern const std::span<const ContributionRow> kWaterRatesContributions;
extern const std::span<const ContributionRow> kRegionalWaterRatesContributions;
// The regional water board's dialog (adjust_water_board.h) on the same group, without RATERBAL.
extern const std::span<const ContributionRow> kRegionalWaterConsumptionContributions;

// The save step of either group: see adjust_frame.h (SaveAdjustment). Returns 1.
int SaveWaterRates(CSettlementDoc& doc, bool regional);
int SaveMetropolitanWaterRates(CSettlementDoc& doc);
int SaveRegionalWaterRates(CSettlementDoc& doc);
// Command 32878: the metropolitan mode, the connection kept open.
void RunWaterRatesCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcWaterRates : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertiesCalcWaterRates)
public:
    explicit CPropertiesCalcWaterRates(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertiesCalcWaterRates() override;

    // False: metropolitan; true: regional.
    bool m_regional = false;
    CFPSDateTimeCtrl m_dateBoxes[5];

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
    afx_msg void OnStartDate();
    afx_msg void OnEndDate();
    afx_msg void OnChangeOverDate();
    DECLARE_MESSAGE_MAP()

private:
    // ReadBoxes, then the check (its message, "" when the date is accepted): accepted,
    // Recalculate and ShowValues; refused, the message and the focus back on the box.
    void CheckDate(int id, CString (*refusal)(const SettlementCalcState&, bool regional));
    COXNumEdit m_amounts[23];
    CMyEditTaxCodeLookup m_codeBox;
};
