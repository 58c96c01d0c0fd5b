// The land tax adjustment: see adjust_land_tax.h.
#include "calc/ui/adjust_land_tax.h"

#include "calc/apportion.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"

namespace calc {

namespace {

using namespace land_tax;
using S = SettlementCalcState;

// Runs the land tax dialog and carries its result into the statement totals. Box texts pass
// through ReadBoxes into the shared calc state, Recalculate derives the fee split, the tax, the
// held amounts and the part already paid, and ShowValues writes the state back to the boxes.
// AfterCopy has to note the scale inputs before the first Recalculate, or a stored tax that was
// typed in could be replaced by the scale's. For the save, the rows of kRows turn a state into its
// shares of the totals.
double Fee(const S& l) { return l.LTAXENQFEE + l.LTAXENQGST; }

// The amount comes from state l, while o supplies the fee flags. A ticked side puts the amount
// held in place of its balance: with LTAXVTRUST on, ltaxvtru 500 and ltaxvtot 320, HELDVTRU takes
// 500, HELDVTOT the 180 left over and RATEVBAL -500; with the tick off RATEVBAL takes -320. If
// VEnqFee is on, an enquiry fee of 30 plus 3 GST lowers RATEVBAL by a further 33 and goes to
// DISBVBAL and DISBVGST as 30 and 3.
const ContributionRow kRows[] = {
    {&S::HELDVTRU, [](const S& l, const S&) { return l.ltaxvtru; }},
    {&S::HELDPTRU, [](const S& l, const S&) { return l.ltaxptru; }},
    {&S::HELDVTOT, [](const S& l, const S&) { return l.ltaxvtru - (l.LTAXVTRUST ? l.ltaxvtot : 0.0); }},
    {&S::HELDPTOT, [](const S& l, const S&) { return l.ltaxptru - (l.LTAXPTRUST ? l.ltaxptot : 0.0); }},
    {&S::RATEVBAL,
     [](const S& l, const S& o) { return -(l.LTAXVTRUST ? l.ltaxvtru : l.ltaxvtot) - (o.VEnqFee ? Fee(l) : 0.0); }},
    {&S::RATEPBAL,
     [](const S& l, const S& o) { return -(l.LTAXPTRUST ? l.ltaxptru : l.ltaxptot) - (o.PEnqFee ? Fee(l) : 0.0); }},
    {&S::RATEABAL, [](const S& l, const S&) { return -(l.LTAXVTRUST && l.TAXABLEVAL == 0 ? 0.0 : l.ltaxatot); }},
    {&S::RATERBAL,
     [](const S& l, const S& o) { return (l.LTAXPTRUST ? l.ltaxptru : l.ltaxptot) + (o.PEnqFee ? Fee(l) : 0.0); },
     [](const S& now, const S& o) { return o.STAMPASK != 0 && now.COSTSDISB != 0; }},
    {&S::DISBVBAL, [](const S& l, const S& o) { return o.VEnqFee ? l.LTAXENQFEE : 0.0; }},
    {&S::DISBVBALF, [](const S& l, const S& o) { return o.VEnqFee ? l.LTAXENQFEE : 0.0; }},
    {&S::DISBVGST, [](const S& l, const S& o) { return o.VEnqFee ? l.LTAXENQGST : 0.0; }},
    {&S::DISBVGSTF, [](const S& l, const S& o) { return o.VEnqFee ? l.LTAXENQGST : 0.0; }},
    {&S::DISBPBAL, [](const S& l, const S& o) { return o.PEnqFee ? l.LTAXENQFEE : 0.0; }},
    {&S::DISBPBALF, [](const S& l, const S& o) { return o.PEnqFee ? l.LTAXENQFEE : 0.0; }},
    {&S::DISBPGST, [](const S& l, const S& o) { return o.PEnqFee ? l.LTAXENQGST : 0.0; }},
    {&S::DISBPGSTF, [](const S& l, const S& o) { return o.PEnqFee ? l.LTAXENQGST : 0.0; }},
};

// The numeric boxes, each with its value (the current tax is two values).
constexpr int kAmountIds[19] = {kTaxableValue, kAreaBefore,    kAreaAfter,     kLandTax,       kMrit,
                                kCurrentTax,   kEnquiryFee,    kEnquiryGst,    kArrears,       kArrearsShown,
                                kAmountDue,    kSellerHeldAmount, kBuyerHeldAmount, kDifference, kPaid,
                                kSellerBalance, kBuyerBalance, 0,              0};
// Stops the loops before the two trailing zeros of kAmountIds. ShowValues pairs values with ids by
// position, so a new box needs the same index in both arrays.
constexpr int kAmountCount = 17;

const char kNotApplicable[] = "Not Applic.";

CString DaysText(int days) {
    CString text;
    text.Format("%3d days", days);
    return text;
}

}  // namespace

const std::span<const ContributionRow> kLandTaxContributions(kRows);

int SaveLandTax(CSettlementDoc& doc) { return SaveAdjustment(doc, kLandTaxContributions); }

void RunLandTaxCommand(shell::CommandContext& ctx) { RunAdjustmentCommand<CPropertiesCalcLandTax>(ctx, &SaveLandTax); }

}  // namespace calc

using namespace calc::land_tax;

IMPLEMENT_DYNAMIC(CPropertiesCalcLandTax, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertiesCalcLandTax, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kTaxableValue, Cycle)
    ON_EN_KILLFOCUS(kAreaBefore, Cycle)
    ON_EN_KILLFOCUS(kAreaAfter, Cycle)
    ON_EN_KILLFOCUS(kLandTax, Cycle)
    ON_EN_KILLFOCUS(kMrit, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kArrears, Cycle)
    ON_EN_KILLFOCUS(kAmountDue, Cycle)
    ON_EN_KILLFOCUS(kSellerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kBuyerHeldAmount, Cycle)
    ON_BN_CLICKED(kCredit, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kSellerHeld, Cycle)
    ON_BN_CLICKED(kBuyerHeld, Cycle)
    ON_BN_CLICKED(kHandOverCheque, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcLandTax::CPropertiesCalcLandTax(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterAdjustmentResources(), calc::kDialogLandTax), doc,
                        "Edit Land Tax - (%s) acting for %s", kReset, false, pParent) {}

CPropertiesCalcLandTax::~CPropertiesCalcLandTax() = default;

void CPropertiesCalcLandTax::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    for (int i = 0; i < calc::kAmountCount; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_codeBox);
}

void CPropertiesCalcLandTax::AfterCopy() {
    SettlementCalcState& s = CalcState();
    if (RoundAmount(s.ltaxcha, 2) == 0 && RoundAmount(s.TAXABLEVAL, 2) == 0 && !s.LTAXVTRUST && !s.LTAXPTRUST)
        s.ltaxpap = 0;
    // Marks the stored tax as already derived from these inputs, so Recalculate leaves it alone
    // until one of the three changes.
    m_scaledValue = s.TAXABLEVAL;
    m_scaledBefore = s.b_taxarea;
    m_scaledAfter = s.a_taxarea;
}

void CPropertiesCalcLandTax::Protect() {
    const SettlementCalcState& s = CalcState();
    if (s.AdjustDate >= TextDateToTime("01/07/1991")) {
        GetDlgItem(kCurrentTaxLabel)->ShowWindow(SW_SHOW);
        GetDlgItem(kCurrentTax)->ShowWindow(SW_SHOW);
    }
    // The template creates this box read-only. With METROFLAG set it stays so, in line with
    // Recalculate, which then derives an improvement tax of 0.
    if (!s.METROFLAG) calc::MakeEditable(*this, kMrit);
    const CString acting = Session().GetActingCode();
    const struct {
        bool actedFor;
        int amount, tick;
    } sides[] = {{acting == "V" || acting == "B", kSellerHeldAmount, kSellerHeld},
                 {acting == "P" || acting == "B", kBuyerHeldAmount, kBuyerHeld}};
    for (const auto& side : sides) {
        if (side.actedFor) {
            calc::MakeEditable(*this, side.amount);
            calc::SetTabStop(*this, side.tick);
        } else {
            // The amount box needs no call here, being read-only from the template. A disabled
            // tick keeps its check state, so ReadBoxes can still read the flag back.
            GetDlgItem(side.tick)->EnableWindow(FALSE);
        }
    }
}

bool CPropertiesCalcLandTax::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    const struct {
        int id;
        double& value;
    } amounts[] = {{kTaxableValue, s.TAXABLEVAL},   {kAreaAfter, s.a_taxarea},          {kAreaBefore, s.b_taxarea},
                   {kLandTax, s.landtax},           {kMrit, s.mritax},                  {kEnquiryFee, s.LTAXENQFEE},
                   {kEnquiryGst, s.LTAXENQGST},     {kArrears, s.ltaxarr},              {kAmountDue, s.ltaxcha},
                   {kSellerHeldAmount, s.ltaxvtru}, {kBuyerHeldAmount, s.ltaxptru}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    s.LTAXENQC = calc::ReadCode(*this, kEnquiryCode);
    s.ltaxcredit = IsDlgButtonChecked(kCredit) == BST_CHECKED;
    s.ltaxpap = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    s.LTAXVTRUST = IsDlgButtonChecked(kSellerHeld) == BST_CHECKED;
    s.LTAXPTRUST = IsDlgButtonChecked(kBuyerHeld) == BST_CHECKED;
    s.LTAXHANDCH = IsDlgButtonChecked(kHandOverCheque) == BST_CHECKED;
    return true;
}

void CPropertiesCalcLandTax::Recalculate() {
    SettlementCalcState& s = CalcState();
    // 1. The enquiry fee without GST; an inclusive code gives way to the library's own.
    double gst = 0;
    const char code = s.LTAXENQC ? s.LTAXENQC : ' ';
    const double without = SplitGst(s.LTAXENQFEE, code, gst);
    // A changed fee means the code was GST-inclusive. At a 10% rate 33.00 becomes 30.00 and 3.00;
    // if the inclusive code stayed, the next pass would take GST out of the 30.00 again.
    if (without != s.LTAXENQFEE) s.LTAXENQC = s.RATEGSTC;
    s.LTAXENQFEE = without;
    s.LTAXENQGST = gst;

    // 2. The tax of the lot from the scale, only when its inputs changed.
    if (s.TAXABLEVAL != m_scaledValue || s.b_taxarea != m_scaledBefore || s.a_taxarea != m_scaledAfter) {
        if (s.TAXABLEVAL <= s.rateltax) {
            s.landtax = 0;
            s.mritax = 0;
        } else {
            // Only the part above the threshold is charged: value 350000, rateltax 300000 and
            // ratemrit 0.14 give 50000 * 0.14 / 100 = 70.00.
            s.mritax = s.METROFLAG ? 0.0 : RoundAmount((s.TAXABLEVAL - s.rateltax) * s.ratemrit / 100, 2);
            double scaleGst = 0, gross = 0;
            char scaleCode = ' ';
            s.landtax = ChargeOnScale(Session(), "SettLtax", &scaleGst, &scaleCode, &gross, s.TAXABLEVAL);
            // No area before: the whole lot's tax, never a division by 0.
            if (s.b_taxarea != 0) {
                // Cuts the charge on the whole value down to the lot's share of the area: 1200.00
                // with 1000 before and 250 after gives 300.00.
                s.landtax = RoundAmount(s.landtax / s.b_taxarea * s.a_taxarea, 2);
                s.mritax = RoundAmount(s.mritax / s.b_taxarea * s.a_taxarea, 2);
            }
        }
        // Noted after either branch, the tax-free one included, so a tax typed afterwards stays
        // until an input changes again.
        m_scaledValue = s.TAXABLEVAL;
        m_scaledBefore = s.b_taxarea;
        m_scaledAfter = s.a_taxarea;
    }

    // 3. Held amounts.
    if (!s.LTAXVTRUST) s.ltaxvtru = 0;
    // Clearing the amount keeps an old figure out of HELDPTRU and HELDPTOT, whose rows add
    // ltaxptru without looking at the tick.
    if (!s.LTAXPTRUST) s.ltaxptru = 0;
    // Applied on each pass, so the credit tick cannot be switched off until a held amount is
    // entered or the buyer's tick is removed.
    if (s.LTAXPTRUST && s.ltaxptru == 0) s.ltaxcredit = 1;

    // 4. and 5. The year's tax as it stands, the part already paid and the difference.
    s.ltaxcur = s.OWNER30JUO ? 0.0 : s.landtax + s.mritax;
    // Amount due less arrears is what is still owing of this year's tax. Tax 1000, due 700 and
    // arrears 100 give 1000 - 600 = 400 paid.
    s.ltaxpai = RoundAmount(s.ltaxcur - (s.ltaxcha - s.ltaxarr), 2);
    s.ltaxdif = 0;
    // More owing than the year's tax becomes a difference instead: tax 1000, due 1300 and arrears
    // 100 give -200, so ltaxdif is 200 and ltaxpai 0.
    if (s.ltaxpai < 0) {
        s.ltaxdif = RoundAmount(-s.ltaxpai, 2);
        s.ltaxpai = 0;
    }

    // 6. The apportionment.
    CalcLandTax(1);
}

void CPropertiesCalcLandTax::ShowValues() {
    const SettlementCalcState& s = CalcState();
    // Must follow the order of kAmountIds. The arrears fill two boxes, and the current tax shows
    // the full sum even when OWNER30JUO has set ltaxcur to 0.
    const double values[calc::kAmountCount] = {s.TAXABLEVAL, s.b_taxarea,  s.a_taxarea,          s.landtax,
                                               s.mritax,     s.landtax + s.mritax, s.LTAXENQFEE,  s.LTAXENQGST,
                                               s.ltaxarr,    s.ltaxarr,    s.ltaxcha,             s.ltaxvtru,
                                               s.ltaxptru,   s.ltaxdif,    s.ltaxpai,             s.ltaxvtot,
                                               s.ltaxptot};
    for (int i = 0; i < calc::kAmountCount; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kEnquiryCode, calc::CodeText(s.LTAXENQC));
    SetDlgItemText(kSellerDays, calc::DaysText(s.ltaxvday));
    SetDlgItemText(kBuyerDays, calc::DaysText(s.ltaxpday));
    SetDlgItemText(kSellerShare, s.OWNER30JUO ? CString(calc::kNotApplicable) : FormatMoney(s.ltaxvcur));
    SetDlgItemText(kBuyerShare, s.OWNER30JUO || s.LtaxPurchOccup || s.LTAXADJUST ? CString(calc::kNotApplicable)
                                                                                  : FormatMoney(s.ltaxpcur));
    CheckDlgButton(kCredit, s.ltaxcredit ? BST_CHECKED : BST_UNCHECKED);
    // Acting for both the tick keeps what the screen shows.
    if (Session().GetActingCode() != "B") CheckDlgButton(kAgentToPay, s.ltaxpap ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kSellerHeld, s.LTAXVTRUST ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kBuyerHeld, s.LTAXPTRUST ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kHandOverCheque, s.LTAXHANDCH ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kAdjustedAsAt, "Adjusted as at " + TimeToText(s.AdjustDate));
    Invalidate();
}

void CPropertiesCalcLandTax::Defaults() {
    SettlementCalcState& s = CalcState();
    s.TAXABLEVAL = 0;
    // Areas of 1 and 1 leave the tax unscaled while keeping the divisor nonzero.
    s.a_taxarea = 1;
    s.b_taxarea = 1;
    s.LTAXVTRUST = 0;
    s.LTAXPTRUST = 0;
    s.ltaxcredit = 0;
    s.ltaxcha = 0;
    s.ltaxarr = 0;
}
