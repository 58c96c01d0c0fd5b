// The strata levies adjustment (command 32875): the strata company's levy of a period, or
// with tick 1042 the strata insurance premium shared by the lot's unit entitlement, the
// company with its enquiry fee and the side charged with it, the money held, apportioned by
// CalcStrataLevies in its dialog form, and SaveStrataLevies, which folds the group's lines
// into the statement totals (kStrataLeviesContributions) and writes the state back.
//
// The dialog's own rules beside the frame's (adjust_frame.h):
//   1. Boxes 1355, 1106 and 2082 carry another value in each mode: credit, arrears and penalty
//      for a levy; "Exclude End Date" and the two entitlements (no decimals) for insurance.
//      Insurance clears the amount due, arrears, penalty and the credit; a levy sets both
//      entitlements to 1.
//   2. The fee shown is the pair the file's STRATACNEW selects: StrataEnqFee/StrataEnqGst
//      (always charged) for a new file, STRAENQFEE/STRAENQGST (met from trust where held) for
//      an older one. Reset clears only the older pair.
//   3. A company typed in fills its four lines and offers its fee; the state takes them at
//      the next read of the boxes.
//   4. In the save, each side is charged the fee by its own STRAENQVP; RATERBAL moves only
//      when the opening STAMPASK and the current COSTSDISB are set. No total is rounded.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogStrataLevies = 149;

namespace strata_levies {
constexpr int kInsurance = 1042;
constexpr int kCompany = 2712;
constexpr int kChargeTo = 1234;
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1576;
constexpr int kEnquiryGst = 1574;
constexpr int kEnquiryLabel = 2713;
constexpr int kStart = 2545;
constexpr int kFinish = 1629;
constexpr int kCreditOrExclude = 1355;
constexpr int kCurrent = 1365;
constexpr int kArrearsOrLot = 1106;
constexpr int kPenaltyOrTotal = 2082;
constexpr int kAmountDue = 1087;
constexpr int kArrearsShown = 2867;
constexpr int kPenaltyShown = 2869;
constexpr int kAgentToPay = 2240;
constexpr int kSellerHeld = 2890;
constexpr int kSellerHeldAmount = 2873;
constexpr int kBuyerHeld = 2204;
constexpr int kBuyerHeldAmount = 2174;
constexpr int kSellerDays = 2704;
constexpr int kBuyerDays = 2664;
constexpr int kSellerShare = 2882;
constexpr int kBuyerShare = 2192;
constexpr int kPaid = 2889;
constexpr int kSellerBalance = 2875;
constexpr int kBuyerBalance = 2177;
constexpr int kAdjustedAsAt = 2782;
constexpr int kCompanyName = 2686;
constexpr int kCompanyAddress1 = 2684;
constexpr int kCompanyAddress2 = 2685;
constexpr int kCompanyPhone = 2687;
constexpr int kCurrentLabel = 1857;
constexpr int kArrearsLabel = 1862;
constexpr int kShareLabel = 2784;
constexpr int kDatesLabel = 2787;
constexpr int kAmountDueLabel = 2783;
constexpr int kTotalLabel = 2786;
constexpr int kReset = 32782;
}  // namespace strata_levies

extern const std::span<const ContributionRow> kStrataLeviesContributions;

int SaveStrataLevies(CSettlementDoc& doc);
void RunStrataLeviesCommand(shell::CommandContext& ctx);
// The template (149); once, on first use.
void RegisterStrataLeviesResources();

}  // namespace calc

class CPropertiesCalcStrataLevies : public CAdjustmentDialog {
    DECLARE_DYNAMIC(CPropertiesCalcStrataLevies)
public:
    explicit CPropertiesCalcStrataLevies(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CPropertiesCalcStrataLevies() override;

    CFPSDateTimeCtrl m_startBox, m_finishBox;
    CMyEditBoxComp m_companyBox;
    // The drop list's index: 0 "Buyer", 1 "Seller".
    int m_chargeTo = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitialTexts() override;
    void AfterCopy() override;
    void Protect() override;
    bool ReadBoxes() override;
    void Recalculate() override;
    void ShowValues() override;
    void Defaults() override;
    afx_msg void OnMode();
    afx_msg void OnLotEntitlement();
    afx_msg void OnTotalEntitlement();
    afx_msg void OnFinishDate();
    afx_msg void OnCompanyFocus();
    afx_msg void OnCompanyLeft();
    DECLARE_MESSAGE_MAP()

private:
    void ShowModeValues();
    void ShowModeLabels();
    void Entitlement(bool lot);
    // The company's four lines from its record; `offerFee` also fills the fee boxes.
    void ShowCompany(const CString& code, const char* phoneFormat, bool offerFee);

    COXNumEdit m_amounts[15];
    CMyEditTaxCodeLookup m_enquiryCodeBox;
    CString m_companyBefore;
};
