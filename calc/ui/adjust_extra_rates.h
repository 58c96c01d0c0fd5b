// The extra rates adjustment (command 32787): nine further periodic charges (groups 0 to 8 of
// the state, EXTR and EXT1 to EXT8), each on its own page of the "Extra Rates" sheet with its
// payee, period, interim charge or rate increase, arrears, penalty, amount due and money held,
// apportioned by CalcExtraRates in its dialog form. LoadExtraRatesSheet loads the state and
// takes the opening copy before the sheet shows; SaveExtraRates folds all nine groups into the
// statement totals (kExtraRatesContributions) and writes the state back.
//
// The pages' rules:
//   1. Each page works on its own group only; a page never shown leaves its group as loaded,
//      so its contributions cancel out in the save.
//   2. An interim date and a rate increase never apply together: a date clears the increase,
//      no date clears the interim amount, its shares and days and the yearly tick. A period
//      without both ends has no interim date.
//   3. The interim date must lie in the group's own period (both ends inclusive), the finish
//      may not come before the start, and a payee needs a description: each refused with its
//      message and the focus back on the box.
//   4. In the save, VENQFEE and PENQFEE come from the opening copy on both sides; RATERBAL moves
//      only when the opening STAMPASK and the current COSTSDISB are set. No total is rounded.
#pragma once

#include "calc/ui/adjust_frame.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

#include <array>

namespace calc {

constexpr UINT kDialogExtraRates = 140;
constexpr int kExtraRateGroups = 9;

namespace extra_rates {
constexpr int kPayableTo = 2073;
constexpr int kDescription = 1416;
constexpr int kStart = 2545;
constexpr int kFinish = 1559;
constexpr int kEnquiryFee = 1573;
constexpr int kEnquiryCode = 1576;
constexpr int kEnquiryGst = 1574;
constexpr int kIncrease = 2287;
constexpr int kInterimDate = 1710;
constexpr int kInterimYearly = 1707;
constexpr int kInterimAmount = 1708;
constexpr int kCurrent = 1366;
constexpr int kArrears = 1107;
constexpr int kArrearsShown = 2866;
constexpr int kPenalty = 2086;
constexpr int kPenaltyShown = 2869;
constexpr int kAmountDue = 1087;
constexpr int kCredit = 1353;
constexpr int kAgentToPay = 2173;
constexpr int kSellerHeld = 2890;
constexpr int kSellerHeldAmount = 2873;
constexpr int kBuyerHeld = 2204;
constexpr int kBuyerHeldAmount = 2174;
constexpr int kSellerInterimDays = 2870;
constexpr int kBuyerInterimDays = 2170;
constexpr int kSellerPrevious = 2886;
constexpr int kBuyerPrevious = 2196;
constexpr int kSellerDays = 2872;
constexpr int kBuyerDays = 2172;
constexpr int kSellerCurrent = 2884;
constexpr int kBuyerCurrent = 2194;
constexpr int kPaid = 2889;
constexpr int kSellerBalance = 2875;
constexpr int kBuyerBalance = 2177;
constexpr int kAdjustedAsAt1 = 2790;
constexpr int kAdjustedAsAt2 = 2791;
constexpr int kCaption = 2792;
constexpr int kReset = 242;
}  // namespace extra_rates

extern const std::span<const ContributionRow> kExtraRatesContributions;

int SaveExtraRates(CSettlementDoc& doc);
void RunExtraRatesCommand(shell::CommandContext& ctx);
// The template (140); once, on first use.
void RegisterExtraRatesResources();

}  // namespace calc

class CPropertiesCalcExtraRates : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesCalcExtraRates)
public:
    CPropertiesCalcExtraRates();
    ~CPropertiesCalcExtraRates() override;

    // The group this page edits (LoadExtraRatesSheet numbers the pages).
    int m_group = 0;
    // Set by Cancel: the change handlers then do nothing.
    bool m_closing = false;
    CSettlementDoc* m_doc = nullptr;
    // The navigator's caption.
    CString m_title;
    CFPSDateTimeCtrl m_startBox, m_finishBox, m_interimBox;

    bool ReadBoxes();
    void Recalculate();
    void ShowValues();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void Cycle();
    // Not OnReset: the page's OnReset is the sheet's cancel notification.
    afx_msg void OnResetButton();
    afx_msg void OnDescription();
    afx_msg void OnFinishDate();
    afx_msg void OnInterimDate();
    DECLARE_MESSAGE_MAP()

private:
    COXNumEdit m_amounts[18];
    CMyEditTaxCodeLookup m_enquiryCodeBox;
    CMyEditBoxPC m_payeeBox;
};

class CExtraRatesSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CExtraRatesSheet)
public:
    explicit CExtraRatesSheet(CSettlementDoc& doc);
    ~CExtraRatesSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    std::array<CPropertiesCalcExtraRates, calc::kExtraRateGroups> m_pages;

private:
    CSettlementDoc& m_doc;
};

namespace calc {
// Numbers the pages, loads the current file and takes the opening copy; gives true (the sheet
// opens also when the file could not be loaded, its pages then as the state was).
bool LoadExtraRatesSheet(CExtraRatesSheet& sheet);
// Names the pages by the installation's firm: "Extra Rates 1" to "Extra Rates 9", or the
// commercial-lease captions on pages 4 to 9.
void NameExtraRatesPages(CExtraRatesSheet& sheet, const CString& firmCode);
}  // namespace calc
