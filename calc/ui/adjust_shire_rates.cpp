// The shire rates adjustment: see adjust_shire_rates.h.
#include "calc/ui/adjust_shire_rates.h"

#include "calc/apportion.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"

#include <algorithm>

namespace calc {

namespace {

using namespace shire_rates;
using S = SettlementCalcState;

// Runs the shire rates dialog and carries its result into the statement totals. ReadBoxes moves
// texts, ticks and the interim date into the shared calc state, Recalculate applies the rules
// between them and calls CalcShireRates, and ShowValues writes the outcome back. The interim date
// takes its own route through OnInterimDate, which checks the range before it recalculates. An
// interim date and a percentage increase exclude each other, and the date wins.
double Enq(const S& l) { return l.SHIRENQFEE + l.SHIRENQGST; }
// Enters only the buyer's totals and RATERBAL, and depends on the SHIRREQYN of the state being
// valued, whereas the enquiry fee follows the flags in o.
double Req(const S& l) { return l.SHIRREQFEE + l.SHIRREQGST; }

// A ticked side counts the amount held instead of its balance: with SHIRVTRUST on, SHIRvtru 900
// and SHIRvtot 650, HELDVTRU takes 900, HELDVTOT the remaining 250 and RATEVBAL -900. With the
// tick off RATEVBAL takes -650.
const ContributionRow kRows[] = {
    {&S::HELDVTRU, [](const S& l, const S&) { return l.SHIRvtru; }},
    {&S::HELDPTRU, [](const S& l, const S&) { return l.SHIRPtru; }},
    {&S::HELDVTOT, [](const S& l, const S&) { return l.SHIRvtru - (l.SHIRVTRUST ? l.SHIRvtot : 0.0); }},
    {&S::HELDPTOT, [](const S& l, const S&) { return l.SHIRPtru - (l.SHIRPTRUST ? l.SHIRPTOT : 0.0); }},
    {&S::RATEVBAL,
     [](const S& l, const S& o) { return -(l.SHIRVTRUST ? l.SHIRvtru : l.SHIRvtot) - (o.VEnqFee ? Enq(l) : 0.0); }},
    {&S::RATEPBAL,
     [](const S& l, const S& o) {
         // The same three terms as RATERBAL with the sign reversed, so a change to one belongs in
         // both. Nothing held, a balance of 400, an enquiry fee of 55 and a charged requisition of
         // 22 give -477 here and 477 there.
         return -(l.SHIRPTRUST ? l.SHIRPtru : l.SHIRPTOT) - (o.PEnqFee ? Enq(l) : 0.0) - (l.SHIRREQYN ? Req(l) : 0.0);
     }},
    {&S::RATEABAL, [](const S& l, const S&) { return -(l.SHIRVTRUST && l.SHIRCUR == 0 ? 0.0 : l.SHIRATOT); }},
    // Each side with its own "Charge" tick, as RATEPBAL takes it.
    {&S::RATERBAL,
     [](const S& l, const S& o) {
         return (l.SHIRPTRUST ? l.SHIRPtru : l.SHIRPTOT) + (o.PEnqFee ? Enq(l) : 0.0) + (l.SHIRREQYN ? Req(l) : 0.0);
     },
     [](const S& now, const S& o) { return o.STAMPASK != 0 && now.COSTSDISB != 0; }},
    {&S::DISBVBAL, [](const S& l, const S& o) { return o.VEnqFee ? l.SHIRENQFEE : 0.0; }},
    {&S::DISBVBALF, [](const S& l, const S& o) { return o.VEnqFee ? l.SHIRENQFEE : 0.0; }},
    {&S::DISBVGST, [](const S& l, const S& o) { return o.VEnqFee ? l.SHIRENQGST : 0.0; }},
    {&S::DISBVGSTF, [](const S& l, const S& o) { return o.VEnqFee ? l.SHIRENQGST : 0.0; }},
    {&S::DISBPBAL,
     [](const S& l, const S& o) { return (o.PEnqFee ? l.SHIRENQFEE : 0.0) + (l.SHIRREQYN ? l.SHIRREQFEE : 0.0); }},
    {&S::DISBPBALF,
     [](const S& l, const S& o) { return (o.PEnqFee ? l.SHIRENQFEE : 0.0) + (l.SHIRREQYN ? l.SHIRREQFEE : 0.0); }},
    {&S::DISBPGST,
     [](const S& l, const S& o) { return (o.PEnqFee ? l.SHIRENQGST : 0.0) + (l.SHIRREQYN ? l.SHIRREQGST : 0.0); }},
    {&S::DISBPGSTF,
     [](const S& l, const S& o) { return (o.PEnqFee ? l.SHIRENQGST : 0.0) + (l.SHIRREQYN ? l.SHIRREQGST : 0.0); }},
};

// Matched by position with the values in ShowValues and with m_amounts in DoDataExchange. Arrears
// and penalty each have two boxes, one to type in and one in the sum below.
constexpr int kAmountIds[21] = {kEnquiryFee,   kEnquiryGst,    kRequisitionFee,   kRequisitionGst, kInterimAmount,
                                kGeneral,      kRubbish,       kArrears,          kArrearsShown,   kPenalty,
                                kPenaltyShown, kAmountDue,     kSellerHeldAmount, kBuyerHeldAmount, kSellerPrevious,
                                kBuyerPrevious, kSellerCurrent, kBuyerCurrent,    kPaid,           kSellerBalance,
                                kBuyerBalance};

CString DaysText(int days) {
    CString text;
    text.Format("%3d days", days);
    return text;
}

// A fee without GST; an inclusive code gives way to the library's own.
void SplitFee(double& fee, char& code, double& gst, char libraryCode) {
    double part = 0;
    const double without = SplitGst(fee, code ? code : ' ', part);
    // A fee of 22.00 with an inclusive code at 10% becomes 20.00 and 2.00. The code has to change
    // with it, or the next pass would split the 20.00 once more.
    if (without != fee) code = libraryCode;
    fee = without;
    gst = part;
}

}  // namespace

const std::span<const ContributionRow> kShireRatesContributions(kRows);

int SaveShireRates(CSettlementDoc& doc) { return SaveAdjustment(doc, kShireRatesContributions); }

void RunShireRatesCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcShireRates>(ctx, &SaveShireRates);
}

}  // namespace calc

using namespace calc::shire_rates;

// Leaving the date box runs OnInterimDate instead of Cycle, so a date outside the year is refused
// before anything is calculated from it.
IMPLEMENT_DYNAMIC(CPropertiesCalcShireRates, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertiesCalcShireRates, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kEnquiryGst, Cycle)
    ON_EN_KILLFOCUS(kRequisitionCode, Cycle)
    ON_EN_KILLFOCUS(kRequisitionFee, Cycle)
    ON_EN_KILLFOCUS(kRequisitionGst, Cycle)
    ON_EN_KILLFOCUS(kIncrease, Cycle)
    ON_EN_KILLFOCUS(kInterimAmount, Cycle)
    ON_EN_KILLFOCUS(kGeneral, Cycle)
    ON_EN_KILLFOCUS(kRubbish, Cycle)
    ON_EN_KILLFOCUS(kArrears, Cycle)
    ON_EN_KILLFOCUS(kPenalty, Cycle)
    ON_EN_KILLFOCUS(kAmountDue, Cycle)
    ON_EN_KILLFOCUS(kSellerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kBuyerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kInterimDate, OnInterimDate)
    ON_BN_CLICKED(kCredit, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kSellerHeld, Cycle)
    ON_BN_CLICKED(kBuyerHeld, Cycle)
    ON_BN_CLICKED(kCharge, Cycle)
    ON_BN_CLICKED(kInterimYearly, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcShireRates::CPropertiesCalcShireRates(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterAdjustmentResources(), calc::kDialogShireRates), doc,
                        "Edit Shire Rates - (%s) acting for %s", kReset, true, pParent) {}

CPropertiesCalcShireRates::~CPropertiesCalcShireRates() = default;

void CPropertiesCalcShireRates::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    for (int i = 0; i < 21; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_enquiryCodeBox);
    DDX_Control(pDX, kRequisitionCode, m_requisitionCodeBox);
    // Text that is no whole number makes this exchange fail, and ReadBoxes then gives up on the
    // UpdateData result.
    DDX_Text(pDX, kIncrease, m_increase);
}

void CPropertiesCalcShireRates::InitialTexts() {
    m_dateBox.AttachToDlgItem(this, kInterimDate);
    // Gives each numeric box a readable zero before the state's values are shown.
    for (int id : calc::kAmountIds) SetDlgItemText(id, "0.00");
}

void CPropertiesCalcShireRates::BeforeCopy() {
    SettlementCalcState& s = CalcState();
    // With no current rates and nothing held, the agent tick starts from RATECRED; otherwise the
    // stored choice stays.
    if (s.SHIRCUR == 0 && !s.SHIRVTRUST && !s.SHIRPTRUST) s.SHIRPAP = s.RATECRED;
}

void CPropertiesCalcShireRates::Protect() {
    const CString acting = Session().GetActingCode();
    // Hiding the tick does not clear it: ShowValues still sets it and ReadBoxes still reads it
    // when acting for both.
    GetDlgItem(kAgentToPay)->ShowWindow(acting == "B" ? SW_HIDE : SW_SHOW);
    const struct {
        bool actedFor;
        int amount, tick;
    } sides[] = {{acting == "V" || acting == "B", kSellerHeldAmount, kSellerHeld},
                 {acting == "P" || acting == "B", kBuyerHeldAmount, kBuyerHeld}};
    for (const auto& side : sides) {
        if (side.actedFor) {
            calc::MakeEditable(*this, side.amount);
            calc::SetTabStop(*this, side.tick);
            GetDlgItem(side.tick)->EnableWindow(TRUE);
        } else {
            GetDlgItem(side.tick)->EnableWindow(FALSE);
        }
    }
}

bool CPropertiesCalcShireRates::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    // Has to be taken before the loop below overwrites SHIRPtru, as the credit rule at the end
    // needs to see the change from zero. Going from 0 to 500 clears the credit; going from 500 to
    // 600 leaves it as ticked.
    const double heldBefore = s.SHIRPtru;
    // Fills m_increase through DoDataExchange. It stands before the first assignment, so a failed
    // exchange leaves the state unchanged.
    if (!UpdateData(TRUE)) return false;
    const struct {
        int id;
        double& value;
    } amounts[] = {{kEnquiryFee, s.SHIRENQFEE},      {kEnquiryGst, s.SHIRENQGST},       {kRequisitionFee, s.SHIRREQFEE},
                   {kRequisitionGst, s.SHIRREQGST},  {kInterimAmount, s.SHIRCURI},      {kGeneral, s.SHIRGEN},
                   {kRubbish, s.SHIRRUB},            {kArrears, s.SHIRarr},             {kPenalty, s.SHIRPen},
                   {kAmountDue, s.SHIRCHA},          {kSellerHeldAmount, s.SHIRvtru},   {kBuyerHeldAmount, s.SHIRPtru},
                   {kSellerPrevious, s.SHIRVCURI},   {kBuyerPrevious, s.SHIRPCURI},     {kSellerCurrent, s.SHIRVCUR},
                   {kBuyerCurrent, s.SHIRPCur},      {kPaid, s.SHIRPai},                {kSellerBalance, s.SHIRvtot},
                   {kBuyerBalance, s.SHIRPTOT}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    s.SHIRPerc = m_increase;
    s.SHIRENQC = calc::ReadCode(*this, kEnquiryCode);
    s.SHIRREQC = calc::ReadCode(*this, kRequisitionCode);
    s.SHIRDATI = int64_t(m_dateBox.GetDateBoxValue());
    s.SHIRREQYN = IsDlgButtonChecked(kCharge) == BST_CHECKED;
    s.SHIRFLAGI = IsDlgButtonChecked(kInterimYearly) == BST_CHECKED;
    s.SHIRCREDIT = IsDlgButtonChecked(kCredit) == BST_CHECKED;
    s.SHIRPAP = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    s.SHIRVTRUST = IsDlgButtonChecked(kSellerHeld) == BST_CHECKED;
    s.SHIRPTRUST = IsDlgButtonChecked(kBuyerHeld) == BST_CHECKED;
    // A held amount typed in: the buyer pays his own share out of it.
    if (heldBefore == 0 && s.SHIRPtru != 0) s.SHIRCREDIT = 0;
    return true;
}

void CPropertiesCalcShireRates::Recalculate() {
    SettlementCalcState& s = CalcState();
    calc::SplitFee(s.SHIRENQFEE, s.SHIRENQC, s.SHIRENQGST, s.RATEGSTC);
    calc::SplitFee(s.SHIRREQFEE, s.SHIRREQC, s.SHIRREQGST, s.RATEGSTC);

    // With an interim date the percentage is dropped. Without one, the interim amount, shares,
    // days and yearly tick are cleared, so nothing from an earlier date stays in the sums below.
    if (s.SHIRDATI) {
        s.SHIRPerc = 0;
    } else {
        s.SHIRVCURI = 0;
        s.SHIRPCURI = 0;
        s.SHIRvdayi = 0;
        s.SHIRpdayi = 0;
        s.SHIRCURI = 0;
        s.SHIRFLAGI = 0;
    }
    if (!s.SHIRVTRUST) s.SHIRvtru = 0;
    if (!s.SHIRPTRUST) s.SHIRPtru = 0;
    // A buyer's tick without an amount leaves no held money to pay from, so the credit is switched
    // on.
    if (s.SHIRPTRUST && s.SHIRPtru == 0) s.SHIRCREDIT = 1;
    // Comes after the other credit rules and overrides them: an increase turns the credit on even
    // if ReadBoxes has just cleared it for a newly typed held amount.
    if (s.SHIRPerc != 0) s.SHIRCREDIT = 1;

    // The amount due is capped at the sum of its parts. Rubbish 200, general 1000, arrears 50 and
    // penalty 10 allow 1260, so 2000 typed becomes 1260. A typed 700 stays, and without an
    // increase 1260 - 700 = 560 counts as paid.
    s.SHIRCHA = RoundAmount(std::min(s.SHIRCHA, s.SHIRRUB + s.SHIRGEN + s.SHIRarr + s.SHIRPen + s.SHIRCURI), 2);
    // Arrears, penalty and the interim amount are left out here, because the sum below adds them
    // separately.
    s.SHIRCUR = RoundAmount(s.SHIRRUB + s.SHIRGEN, 2);
    // With an increase the year's new rates count as not yet paid.
    const double due = s.SHIRPerc != 0 ? s.SHIRPen + s.SHIRarr : s.SHIRCUR + s.SHIRCURI + s.SHIRarr + s.SHIRPen;
    s.SHIRPai = RoundAmount(due - s.SHIRCHA, 2);
    CalcShireRates(1);
}

void CPropertiesCalcShireRates::ShowValues() {
    const SettlementCalcState& s = CalcState();
    const double values[21] = {s.SHIRENQFEE, s.SHIRENQGST, s.SHIRREQFEE, s.SHIRREQGST, s.SHIRCURI, s.SHIRGEN,
                               s.SHIRRUB,    s.SHIRarr,    s.SHIRarr,    s.SHIRPen,    s.SHIRPen,  s.SHIRCHA,
                               s.SHIRvtru,   s.SHIRPtru,   s.SHIRVCURI,  s.SHIRPCURI,  s.SHIRVCUR, s.SHIRPCur,
                               s.SHIRPai,    s.SHIRvtot,   s.SHIRPTOT};
    for (int i = 0; i < 21; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kEnquiryCode, calc::CodeText(s.SHIRENQC));
    SetDlgItemText(kRequisitionCode, calc::CodeText(s.SHIRREQC));
    // An unsigned box: a stored negative increase shows as none.
    const double whole = s.SHIRPerc < 0 ? 0.0 : s.SHIRPerc;
    // The negative case is removed first because converting a negative double to unsigned is
    // undefined. Fractions are cut off: a stored 7.5 shows as 7, and the next ReadBoxes stores 7.
    m_increase = UINT(whole);
    CString increase;
    increase.Format("%u", m_increase);
    SetDlgItemText(kIncrease, increase);
    SetDlgItemText(kInterimDate, TimeToText(s.SHIRDATI));
    const CString adjusted = "Adjusted as at " + TimeToText(s.AdjustDate);
    SetDlgItemText(kAdjustedAsAt1, adjusted);
    SetDlgItemText(kAdjustedAsAt2, adjusted);
    SetDlgItemText(kSellerInterimDays, calc::DaysText(s.SHIRvdayi));
    SetDlgItemText(kBuyerInterimDays, calc::DaysText(s.SHIRpdayi));
    SetDlgItemText(kSellerDays, calc::DaysText(s.SHIRvday));
    SetDlgItemText(kBuyerDays, calc::DaysText(s.SHIRPday));
    const struct {
        int id;
        int on;
    } ticks[] = {{kCharge, s.SHIRREQYN},    {kInterimYearly, s.SHIRFLAGI}, {kCredit, s.SHIRCREDIT},
                 {kAgentToPay, s.SHIRPAP}, {kSellerHeld, s.SHIRVTRUST},   {kBuyerHeld, s.SHIRPTRUST}};
    for (const auto& t : ticks) CheckDlgButton(t.id, t.on ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
}

// Leaves the two fees, their codes, the Charge tick and the increase as they are. Held amounts and
// interim shares need no reset, since the next Recalculate clears them once the ticks and the date
// are gone.
void CPropertiesCalcShireRates::Defaults() {
    SettlementCalcState& s = CalcState();
    s.SHIRarr = s.SHIRPen = s.SHIRCHA = s.SHIRRUB = s.SHIRGEN = s.SHIRCURI = 0;
    s.SHIRDATI = 0;
    s.SHIRCREDIT = s.SHIRPTRUST = s.SHIRVTRUST = s.SHIRFLAGI = 0;
}

void CPropertiesCalcShireRates::OnInterimDate() {
    // Moving to Cancel also takes the focus from the date box; without this test a bad date would
    // raise the message while the user is leaving.
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    // An empty date (0) is accepted and means no interim rates. Both ends of the year count as
    // inside.
    if (s.SHIRDATI == 0 || (s.SHIRDATI >= s.YearDat1 && s.SHIRDATI <= s.YearDat2)) {
        Recalculate();
        ShowValues();
        return;
    }
    CString text;
    // GetString passes plain character pointers, as the %s arguments of Format require; the
    // temporary strings last until the call ends.
    text.Format("Interim Date must after %s and before %s", TimeToText(s.YearDat1).GetString(),
                TimeToText(s.YearDat2).GetString());
    AfxMessageBox(text, MB_OK);
    // Returns the user to the date box to correct the entry or empty it.
    GetDlgItem(kInterimDate)->SetFocus();
}
