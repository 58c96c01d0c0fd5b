// The land tax adjustment (command 32872): the year's land tax and metropolitan region
// improvement tax of the file, from the taxable value on the scale "SettLtax" or as typed,
// apportioned by CalcLandTax in its dialog form, and SaveLandTax, which folds the group's
// lines into the statement totals (kLandTaxContributions) and writes the state back.
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. The tax is derived from the scale only when the taxable value or an area differs from
//      the inputs of the last derivation (taken at opening), so a typed tax survives other
//      edits. No area before (0) leaves both amounts unscaled, the engine's rule for the
//      improvement tax.
//   2. LTAXCUR is land tax plus improvement tax exactly (0 while the owner occupies at
//      30 June); the recalculation's 5-cent rounding is not applied here.
//   3. The flags VENQFEE and PENQFEE come from the opening copy on both sides of the save;
//      RATERBAL moves only when the opening STAMPASK and the current COSTSDISB are set.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogLandTax = 146;

namespace land_tax {
constexpr int kTaxableValue = 2775;
constexpr int kAreaBefore = 2774;
constexpr int kAreaAfter = 2773;
constexpr int kLandTax = 1734;
constexpr int kMrit = 1981;
constexpr int kCurrentTaxLabel = 2783;
constexpr int kCurrentTax = 1368;
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1576;
constexpr int kEnquiryGst = 1574;
constexpr int kArrears = 1107;
constexpr int kArrearsShown = 2867;
constexpr int kAmountDue = 1087;
constexpr int kCredit = 1354;
constexpr int kAgentToPay = 2173;
constexpr int kSellerHeld = 2890;
constexpr int kSellerHeldAmount = 2873;
constexpr int kBuyerHeld = 2204;
constexpr int kBuyerHeldAmount = 2174;
constexpr int kSellerDays = 2870;
constexpr int kBuyerDays = 2170;
constexpr int kSellerShare = 2885;
constexpr int kBuyerShare = 2195;
constexpr int kDifference = 2868;
constexpr int kPaid = 2889;
constexpr int kSellerBalance = 2875;
constexpr int kBuyerBalance = 2177;
constexpr int kHandOverCheque = 1681;
constexpr int kAdjustedAsAt = 2782;
constexpr int kReset = 32782;
}  // namespace land_tax

// What the land tax adds to each statement total (the save step's table).
extern const std::span<const ContributionRow> kLandTaxContributions;

// The save step of the command: see adjust_frame.h (SaveAdjustment). Returns 1.
int SaveLandTax(CSettlementDoc& doc);
// The command: the common sequence with CPropertiesCalcLandTax and SaveLandTax.
void RunLandTaxCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcLandTax : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertiesCalcLandTax)
public:
    explicit CPropertiesCalcLandTax(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertiesCalcLandTax() override;

    // The inputs of the last derivation from the scale.
    double m_scaledValue = 0, m_scaledBefore = 0, m_scaledAfter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void AfterCopy() override;
    void Protect() override;
    bool ReadBoxes() override;
    void Recalculate() override;
    void ShowValues() override;
    void Defaults() override;
    DECLARE_MESSAGE_MAP()

private:
    COXNumEdit m_amounts[19];
    CMyEditTaxCodeLookup m_codeBox;
};
