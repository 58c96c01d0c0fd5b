// The water rates adjustment: see adjust_water_rates.h.
#include "calc/ui/adjust_water_rates.h"

#include "calc/apportion.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace calc {

namespace {

using namespace water_rates;
using S = SettlementCalcState;

// The values of one group, named by the ending the metropolitan and regional fields share.
struct Group {
    // Each member is a reference into the calculation state, so a Group owns nothing and must not
    // outlive that state. Writing through it changes the session's own field, even when the Group
    // itself is declared const.
    double &ENQFEE, &ENQGST, &PERC, &CURI, &CUR, &CBA, &INT, &ACC, &TOT, &CHA, &ACR1, &ACR2, &VTRU, &PTRU, &VCURI,
        &PCURI, &VCUR, &PCUR, &ARR, &PEN, &PAI, &VTOT, &PTOT, &ATOT;
    char& ENQC;
    int &FLAGI, &CREDIT, &PAP, &VTRUST, &PTRUST;
    int64_t &DATI, &DAT1, &DAT2;
    int &VDAYI, &PDAYI, &VDAY, &PDAY;
};

// Binds the references by position, so both lists must keep exactly the member order: the 24
// doubles, the code, five flags, three dates, then four day counts. Two doubles swapped here would
// still compile and would silently exchange, for example, the seller's and buyer's amounts.
Group Of(S& s, bool regional) {
    if (regional)
        return {s.BUSSENQFEE, s.BUSSENQGST, s.BUSSPerc,  s.BUSSCURI,   s.BUSSCur,    s.BUSSCBA,   s.BUSSint,
                s.BUSSAcc,    s.BUSSTOT,    s.BUSSCHA,   s.BUSSAcr1,   s.BUSSAcr2,   s.BUSSVTru,  s.BUSSPTru,
                s.BUSSVCURI,  s.BUSSPCURI,  s.BUSSVCUR,  s.BUSSPCUR,   s.BUSSArr,    s.BUSSPEN,   s.BUSSPai,
                s.BUSSVTOT,   s.BUSSPTOT,   s.BUSSATOT,  s.BUSSENQC,   s.BUSSFLAGI,  s.BUSSCREDIT, s.BUSSPAP,
                s.BUSSVTRUST, s.BUSSPTRUST, s.BUSSDATI,  s.BUSSDAT1,   s.BUSSDAT2,   s.BUSSvdayi, s.BUSSpdayi,
                s.BUSSvday,   s.BUSSpday};
    return {s.WAWAENQFEE, s.WAWAENQGST, s.WAWAPerc,  s.WAWACURI,   s.WAWACur,    s.WAWACBA,   s.WAWAint,
            s.WAWAAcc,    s.WAWATOT,    s.WAWACHA,   s.WAWAAcr1,   s.WAWAAcr2,   s.WAWAVTru,  s.WAWAPTru,
            s.WAWAVCURI,  s.WAWAPCURI,  s.WAWAVCUR,  s.WAWAPCUR,   s.WAWAArr,    s.WAWAPEN,   s.WAWAPai,
            s.WAWAVTOT,   s.WAWAPTOT,   s.WAWAATOT,  s.WAWAENQC,   s.WAWAFLAGI,  s.WAWACREDIT, s.WAWAPAP,
            s.WAWAVTRUST, s.WAWAPTRUST, s.WAWADATI,  s.WAWADAT1,   s.WAWADAT2,   s.WAWAvdayi, s.WAWApdayi,
            s.WAWAvday,   s.WAWApday};
}
// The contributions read the group only.
Group Of(const S& s, bool regional) { return Of(const_cast<S&>(s), regional); }

template <bool R>
double Enq(const S& l) {
    // The template parameter picks the group at compile time, which lets the table's lambdas stay
    // captureless and fit a constexpr table.
    const Group g = Of(l, R);
    return g.ENQFEE + g.ENQGST;
}

template <bool R>
constexpr ContributionRow kRowsOf[] = {
    {&S::HELDVTRU, [](const S& l, const S&) { return Of(l, R).VTRU; }},
    {&S::HELDPTRU, [](const S& l, const S&) { return Of(l, R).PTRU; }},
    {&S::HELDVTOT, [](const S& l, const S&) { const Group g = Of(l, R); return g.VTRU - (g.VTRUST ? g.VTOT : 0.0); }},
    {&S::HELDPTOT, [](const S& l, const S&) { const Group g = Of(l, R); return g.PTRU - (g.PTRUST ? g.PTOT : 0.0); }},
    {&S::RATEVBAL,
     [](const S& l, const S& o) {
         const Group g = Of(l, R);
         // The seller's line enters with a minus sign: the held amount when money is held,
         // otherwise the adjusted balance, and the enquiry fee with its GST on top when VEnqFee is
         // set. With VTOT 300, nothing held and a fee of 50 + 5, the row gives -355. The fee
         // option comes from the second argument, not from the line's own state.
         return -(g.VTRUST ? g.VTRU : g.VTOT) - (o.VEnqFee ? Enq<R>(l) : 0.0);
     }},
    {&S::RATEPBAL,
     [](const S& l, const S& o) {
         const Group g = Of(l, R);
         // The buyer's counterpart of RATEVBAL, with its own trust flag and its own fee option, so
         // the enquiry fee can be charged to either side, both or neither.
         return -(g.PTRUST ? g.PTRU : g.PTOT) - (o.PEnqFee ? Enq<R>(l) : 0.0);
     }},
    {&S::RATEABAL, [](const S& l, const S&) { const Group g = Of(l, R); return -(g.VTRUST && g.CUR == 0 ? 0.0 : g.ATOT); }},
    {&S::RATERBAL,
     [](const S& l, const S& o) {
         const Group g = Of(l, R);
         // The same sum as RATEPBAL with the sign turned: a buyer balance of 200 with a 55 enquiry
         // cost gives -255 there and 255 here. A change to one formula needs the same change in
         // the other.
         return (g.PTRUST ? g.PTRU : g.PTOT) + (o.PEnqFee ? Enq<R>(l) : 0.0);
     },
     [](const S& now, const S& o) { return o.STAMPASK != 0 && now.COSTSDISB != 0; }},
    {&S::DISBVBAL, [](const S& l, const S& o) { return o.VEnqFee ? Of(l, R).ENQFEE : 0.0; }},
    {&S::DISBVBALF, [](const S& l, const S& o) { return o.VEnqFee ? Of(l, R).ENQFEE : 0.0; }},
    {&S::DISBVGST, [](const S& l, const S& o) { return o.VEnqFee ? Of(l, R).ENQGST : 0.0; }},
    {&S::DISBVGSTF, [](const S& l, const S& o) { return o.VEnqFee ? Of(l, R).ENQGST : 0.0; }},
    {&S::DISBPBAL, [](const S& l, const S& o) { return o.PEnqFee ? Of(l, R).ENQFEE : 0.0; }},
    {&S::DISBPBALF, [](const S& l, const S& o) { return o.PEnqFee ? Of(l, R).ENQFEE : 0.0; }},
    {&S::DISBPGST, [](const S& l, const S& o) { return o.PEnqFee ? Of(l, R).ENQGST : 0.0; }},
    {&S::DISBPGSTF, [](const S& l, const S& o) { return o.PEnqFee ? Of(l, R).ENQGST : 0.0; }},
};

// The regional water board's table: the regional group's rows but RATERBAL.
constexpr ContributionRow kBoardRows[] = {kRowsOf<true>[0],  kRowsOf<true>[1],  kRowsOf<true>[2],  kRowsOf<true>[3],
                                          kRowsOf<true>[4],  kRowsOf<true>[5],  kRowsOf<true>[6],  kRowsOf<true>[8],
                                          kRowsOf<true>[9],  kRowsOf<true>[10], kRowsOf<true>[11], kRowsOf<true>[12],
                                          kRowsOf<true>[13], kRowsOf<true>[14], kRowsOf<true>[15]};

// The order is shared with m_amounts and with the values array in ShowValues, which are walked by
// the same index. A new box has to be put at the same place in both lists and the count of 23
// raised wherever it appears. kConsumption and kConsumptionShown are two boxes for one value.
constexpr int kAmountIds[23] = {kEnquiryFee,    kEnquiryGst,   kInterimAmount,    kService,          kConsumption,
                                kConsumptionShown, kInterest,  kPenalty,          kTotal,            kAmountDue,
                                kRate1,         kRate2,        kSellerHeldAmount, kBuyerHeldAmount,  kSellerPrevious,
                                kBuyerPrevious, kSellerCurrent, kBuyerCurrent,    kArrears,          kPenaltyShown,
                                kPaid,          kSellerBalance, kBuyerBalance};
// The index matters: ReadBoxes takes box 0 as the interim date, 1 as issued, 2 as change over, and
// 3 and 4 as the start and end dates, which it reads in metropolitan mode only.
constexpr int kDateIds[5] = {kInterimDate, kIssued, kChangeOver, kStartDate, kEndDate};

// Pads the number to three places, so 45 gives " 45 days" and 120 gives "120 days".
CString DaysText(int days) {
    CString text;
    text.Format("%3d days", days);
    return text;
}

// Builds the dialog in code instead of a resource script. Its controls carry the ids from the
// header, so every id used by the message map, ReadBoxes and ShowValues must be created here.
void RegisterTemplate() {
    using mfc::ui::DialogBuilder;
    constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
    // Read-only style for calculated figures. The two held amounts start with it as well, and
    // Protect opens the one that may be typed.
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    constexpr DWORD kDate = ES_AUTOHSCROLL;
    // Dialog units: the seller column covers 150 to 222 and the buyer column 228 to 300, inside a
    // width of 350.
    constexpr int kSeller = 150, kBuyer = 228, kBox = 72, kRow = 12;
    DialogBuilder b(kDialogWaterRates, "Water Rates", 0, 0, 350, 474);
    b.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    // Labels sit two units below the top of their row, which brings the text level with the text
    // inside the edit box.
    auto line = [&](LPCTSTR label, int y) { b.LText(label, IDC_STATIC, 10, y + 2, 136, 8); };
    line("Enquiry Fee", 8);
    // The fee row shares the buyer column between the code box, 16 wide, and the GST box, which
    // starts 20 further on and is 52 wide, so it still ends at 300.
    b.EditText(kEnquiryFee, kSeller, 8, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kBuyer, 8, 16, kRow, ES_UPPERCASE | ES_AUTOHSCROLL)
        .EditText(kEnquiryGst, kBuyer + 20, 8, kBox - 20, kRow, kShown);
    line("Rate Increase", 24);
    b.EditText(kIncrease, kSeller, 24, 30, kRow, ES_RIGHT).LText("%", IDC_STATIC, kSeller + 34, 26, 10, 8);
    line("Interim Yearly, Date", 40);
    b.EditText(kInterimDate, kSeller, 40, kBox - 16, kRow, kDate)
        .AutoCheckBox("", kInterimYearly, kSeller + kBox - 12, 41, 10, 10)
        .LText("Amount", IDC_STATIC, kBuyer - 2, 42, 30, 8)
        .EditText(kInterimAmount, kBuyer + 28, 40, kBox - 28, kRow, kAmount);
    const struct {
        LPCTSTR label;
        int id;
    } rows[] = {{"Service Charges", kService}, {"Consumption", kConsumption}, {"Interest O/D", kInterest},
                {"Penalty Interest", kPenalty}, {"Total Charges", kTotal},     {"Amount Due", kAmountDue}};
    // Six rows of 16 from 56 end at 152, where the Date Issued row is placed by a fixed number.
    // Adding a row means moving everything below it.
    int y = 56;
    for (const auto& r : rows) {
        line(r.label, y);
        b.EditText(r.id, kSeller, y, kBox, kRow, kAmount);
        y += 16;
    }
    line("Date Issued", 152);
    b.EditText(kIssued, kSeller, 152, kBox, kRow, kDate);
    line("Change Over Date", 168);
    b.EditText(kChangeOver, kSeller, 168, kBox, kRow, kDate);
    // The start and end labels have ids of their own, unlike the IDC_STATIC ones, because
    // BeforeCopy has to find and hide them in regional mode.
    b.LText("Start Date", kStartLabel, 10, 186, 136, 8);
    b.EditText(kStartDate, kSeller, 184, kBox, kRow, kDate);
    b.LText("End Date", kEndLabel, 10, 202, 136, 8);
    b.EditText(kEndDate, kSeller, 200, kBox, kRow, kDate);
    line("Accruing Penalty Rates", 216);
    b.EditText(kRate1, kSeller, 216, kBox, kRow, kAmount).EditText(kRate2, kBuyer, 216, kBox, kRow, kAmount);
    b.AutoCheckBox("Credit Buyer Seller's Share", kCredit, 10, 234, 136, 10)
        .AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kSeller, 234, 150, 10);
    b.CText("Seller", IDC_STATIC, kSeller, 250, kBox, 8).CText("Buyer", IDC_STATIC, kBuyer, 250, kBox, 8);
    line("Money Held in Trust", 262);
    // The ticks are left out of the tab order here; Protect puts back the one for a side that is
    // acted for.
    b.AutoCheckBox("", kSellerHeld, kSeller + 32, 263, 10, 10).Not(WS_TABSTOP);
    b.AutoCheckBox("", kBuyerHeld, kBuyer + 32, 263, 10, 10).Not(WS_TABSTOP);
    line("Amount Held in Trust", 278);
    b.EditText(kSellerHeldAmount, kSeller, 278, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerHeldAmount, kBuyer, 278, kBox, kRow, kShown).Not(WS_TABSTOP);
    // This text is only a placeholder: ShowValues writes the label again with the adjustment date
    // added, which is why it needs an id.
    b.LText("Adjusted as at", kAdjustedAsAt1, 10, 296, 136, 8);
    b.EditText(kSellerInterimDays, kSeller, 294, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerInterimDays, kBuyer, 294, kBox, kRow, kShown).Not(WS_TABSTOP);
    line("Divided Previous Rates", 310);
    b.EditText(kSellerPrevious, kSeller, 310, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerPrevious, kBuyer, 310, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.LText("Adjusted as at", kAdjustedAsAt2, 10, 328, 136, 8);
    b.EditText(kSellerDays, kSeller, 326, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerDays, kBuyer, 326, kBox, kRow, kShown).Not(WS_TABSTOP);
    line("Divided Current Rates", 342);
    b.EditText(kSellerCurrent, kSeller, 342, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerCurrent, kBuyer, 342, kBox, kRow, kShown).Not(WS_TABSTOP);
    const struct {
        LPCTSTR label;
        int id;
    } shown[] = {{"Add Previous Consumption", kConsumptionShown}, {"Add Arears", kArrears},
                 {"Add Penalty Interest", kPenaltyShown},          {"Less Already Paid", kPaid}};
    // Four rows from 358 end at 422, the fixed position of Balance Due.
    y = 358;
    for (const auto& r : shown) {
        line(r.label, y);
        b.EditText(r.id, kSeller, y, kBox, kRow, kShown).Not(WS_TABSTOP);
        y += 16;
    }
    line("Balance Due", 422);
    b.EditText(kSellerBalance, kSeller, 422, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerBalance, kBuyer, 422, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, 10, 450, 60, 16)
        .DefPushButton("OK", IDOK, 210, 450, 60, 16)
        .PushButton("Cancel", IDCANCEL, 276, 450, 60, 16);
    b.Register();
}

// Runs inside the constructor's initialiser list, through the comma operator, so the template is
// registered before the base class receives its id. The static flag is shared by every dialog of
// this type, so later constructions can reuse the registration.
void RegisterWaterRatesResources() {
    RegisterAdjustmentResources();
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterTemplate(); });
}

// An empty date is 0 and is accepted, since these dates are optional. Both ends of the year are
// included, so a date equal to YearDat1 or YearDat2 passes.
bool InYear(const S& s, int64_t date) { return date == 0 || (date >= s.YearDat1 && date <= s.YearDat2); }

CString YearMessage(const char* what, const S& s) {
    CString text;
    text.Format("%s must after %s and before %s", what, TimeToText(s.YearDat1).GetString(),
                TimeToText(s.YearDat2).GetString());
    return text;
}

}  // namespace

// The spans only point at the constexpr tables above, which last for the whole program. The extern
// declarations in the header give these constants external linkage; without them a const at
// namespace scope would stay private to this unit.
const std::span<const ContributionRow> kWaterRatesContributions(kRowsOf<false>);
const std::span<const ContributionRow> kRegionalWaterRatesContributions(kRowsOf<true>);
const std::span<const ContributionRow> kRegionalWaterConsumptionContributions(kBoardRows);

// The table must match the group that the dialog edited, so the flag passed here has to equal its
// m_regional.
int SaveWaterRates(CSettlementDoc& doc, bool regional) {
    return SaveAdjustment(doc, regional ? kRegionalWaterRatesContributions : kWaterRatesContributions);
}
// This wrapper and the regional one fix the flag, giving the plain one-argument function that a
// command can pass by pointer.
int SaveMetropolitanWaterRates(CSettlementDoc& doc) { return SaveWaterRates(doc, false); }
int SaveRegionalWaterRates(CSettlementDoc& doc) { return SaveWaterRates(doc, true); }

// Leaves the mode at its default, false, which agrees with the metropolitan save step passed
// beside it.
void RunWaterRatesCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcWaterRates>(ctx, &SaveMetropolitanWaterRates, WaterRatesOptions());
}

}  // namespace calc

using namespace calc::water_rates;

// In the map below, the interim, start, end and change over dates have handlers of their own
// because they can be refused. The other boxes and ticks, the issue date included, go straight to
// Cycle, and Reset has its own entry.
IMPLEMENT_DYNAMIC(CPropertiesCalcWaterRates, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertiesCalcWaterRates, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kInterimAmount, Cycle)
    ON_EN_KILLFOCUS(kService, Cycle)
    ON_EN_KILLFOCUS(kConsumption, Cycle)
    ON_EN_KILLFOCUS(kInterest, Cycle)
    ON_EN_KILLFOCUS(kPenalty, Cycle)
    ON_EN_KILLFOCUS(kTotal, Cycle)
    ON_EN_KILLFOCUS(kAmountDue, Cycle)
    ON_EN_KILLFOCUS(kIssued, Cycle)
    ON_EN_KILLFOCUS(kRate1, Cycle)
    ON_EN_KILLFOCUS(kRate2, Cycle)
    ON_EN_KILLFOCUS(kSellerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kIncrease, Cycle)
    ON_EN_KILLFOCUS(kBuyerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kInterimDate, OnInterimDate)
    ON_EN_KILLFOCUS(kStartDate, OnStartDate)
    ON_EN_KILLFOCUS(kEndDate, OnEndDate)
    ON_EN_KILLFOCUS(kChangeOver, OnChangeOverDate)
    ON_BN_CLICKED(kSellerHeld, Cycle)
    ON_BN_CLICKED(kCredit, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kBuyerHeld, Cycle)
    ON_BN_CLICKED(kInterimYearly, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcWaterRates::CPropertiesCalcWaterRates(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterWaterRatesResources(), calc::kDialogWaterRates), doc,
                        "Edit Water Rates - (%s) acting for %s", kReset, true, pParent) {}

CPropertiesCalcWaterRates::~CPropertiesCalcWaterRates() = default;

// Only attaches the control objects to their windows. The amounts are not exchanged here:
// ReadBoxes fetches them by id after UpdateData, and ShowValues writes them back.
void CPropertiesCalcWaterRates::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    for (int i = 0; i < 23; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_codeBox);
}

void CPropertiesCalcWaterRates::InitialTexts() {
    // The date boxes are attached by hand, outside DoDataExchange, and must be in place before
    // ReadBoxes asks them for values.
    for (int i = 0; i < 5; ++i) m_dateBoxes[i].AttachToDlgItem(this, calc::kDateIds[i]);
    for (int id : calc::kAmountIds) SetDlgItemText(id, "0.00");
}

// Does the set-up that depends on m_regional. The mode is set only after construction, so the
// constructor can pass nothing but the metropolitan caption and the right one is put in here.
void CPropertiesCalcWaterRates::BeforeCopy() {
    SettlementCalcState& s = CalcState();
    SetWindowText(calc::AdjustmentCaption(
        m_regional ? "Edit Aqwest Rates - (%s) acting for %s" : "Edit Water Rates - (%s) acting for %s", Session()));
    const calc::Group g = calc::Of(s, m_regional);
    // A group with no service charge and nothing held counts as not yet filled in, and takes the
    // agent-to-pay choice from RATECRED. Once either is present, the stored choice is kept.
    if (g.CUR == 0 && !g.VTRUST && !g.PTRUST) g.PAP = s.RATECRED;
    if (m_regional) {
        // The regional group has no start and end dates, so these controls are hidden and
        // disabled. ReadBoxes and ShowValues skip the same two dates, which leaves the
        // metropolitan fields untouched.
        for (int id : {kStartDate, kEndDate, kStartLabel, kEndLabel}) {
            GetDlgItem(id)->ShowWindow(SW_HIDE);
            GetDlgItem(id)->EnableWindow(FALSE);
        }
    }
}

// Opens the trust controls only for the side acted for: "V" is the seller, "P" the buyer and "B"
// both. With "V" the seller's tick appears and his amount can be typed, while the buyer's tick is
// hidden and disabled. A hidden tick still keeps its state, because ShowValues sets it and
// ReadBoxes reads it back.
void CPropertiesCalcWaterRates::Protect() {
    const CString acting = Session().GetActingCode();
    GetDlgItem(kAgentToPay)->ShowWindow(acting == "B" ? SW_HIDE : SW_SHOW);
    const struct {
        bool actedFor;
        int amount, tick;
    } sides[] = {{acting == "V" || acting == "B", kSellerHeldAmount, kSellerHeld},
                 {acting == "P" || acting == "B", kBuyerHeldAmount, kBuyerHeld}};
    for (const auto& side : sides) {
        GetDlgItem(side.tick)->ShowWindow(side.actedFor ? SW_SHOW : SW_HIDE);
        if (side.actedFor) {
            calc::MakeEditable(*this, side.amount);
            calc::SetTabStop(*this, side.tick);
            GetDlgItem(side.tick)->EnableWindow(TRUE);
        } else {
            GetDlgItem(side.tick)->EnableWindow(FALSE);
        }
    }
}

// Moves the whole dialog into the calculation state. A false return comes before any field is
// written, and callers must then stop without recalculating.
bool CPropertiesCalcWaterRates::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    const calc::Group g = calc::Of(s, m_regional);
    // Taken as a copy before the loop below, because g.PTRU is the live field and is about to be
    // overwritten. Going from 0 to 200 clears CREDIT; a later change from 200 to 250 leaves the
    // tick as the user set it.
    const double heldBefore = g.PTRU;
    if (!UpdateData(TRUE)) return false;
    const struct {
        int id;
        double& value;
    } amounts[] = {{kEnquiryFee, g.ENQFEE}, {kEnquiryGst, g.ENQGST}, {kIncrease, g.PERC},
                   {kInterimAmount, g.CURI}, {kService, g.CUR},      {kConsumption, g.CBA},
                   {kInterest, g.INT},       {kPenalty, g.ACC},      {kTotal, g.TOT},
                   {kAmountDue, g.CHA},      {kRate1, g.ACR1},       {kRate2, g.ACR2},
                   {kSellerHeldAmount, g.VTRU}, {kBuyerHeldAmount, g.PTRU}};
    // The value members are references, so this loop stores directly into the selected group.
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    g.ENQC = calc::ReadCode(*this, kEnquiryCode);
    g.DATI = int64_t(m_dateBoxes[0].GetDateBoxValue());
    g.DAT1 = int64_t(m_dateBoxes[1].GetDateBoxValue());
    g.DAT2 = int64_t(m_dateBoxes[2].GetDateBoxValue());
    if (!m_regional) {
        s.WAWADAT3 = int64_t(m_dateBoxes[3].GetDateBoxValue());
        s.WAWADAT4 = int64_t(m_dateBoxes[4].GetDateBoxValue());
    }
    g.FLAGI = IsDlgButtonChecked(kInterimYearly) == BST_CHECKED;
    g.CREDIT = IsDlgButtonChecked(kCredit) == BST_CHECKED;
    g.PAP = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    g.VTRUST = IsDlgButtonChecked(kSellerHeld) == BST_CHECKED;
    g.PTRUST = IsDlgButtonChecked(kBuyerHeld) == BST_CHECKED;
    // A held amount typed in: the buyer pays his own share out of it.
    if (heldBefore == 0 && g.PTRU != 0) g.CREDIT = 0;
    return true;
}

// Settles the inputs in a fixed order before the engine runs: enquiry GST, interim against
// increase, held amounts, then paid and arrears. The later steps read what the earlier ones have
// cleared.
void CPropertiesCalcWaterRates::Recalculate() {
    SettlementCalcState& s = CalcState();
    const calc::Group g = calc::Of(s, m_regional);
    double gst = 0;
    const char code = g.ENQC ? g.ENQC : ' ';
    const double without = SplitGst(g.ENQFEE, code, gst);
    // The code is replaced only when the split really changed the fee; otherwise the typed code
    // stays. The GST is set afresh on each pass, so the figure read from its read-only box does
    // not survive.
    if (without != g.ENQFEE) g.ENQC = s.RATEGSTC;
    g.ENQFEE = without;
    g.ENQGST = gst;

    // An interim date and a rate increase exclude each other, and the date wins: with a date, a
    // typed 3% goes back to 0. Without one, the interim amount, its shares, its days and the
    // yearly flag are all cleared, so nothing stale reaches the sums below.
    if (g.DATI) {
        g.PERC = 0;
    } else {
        g.VCURI = g.PCURI = 0;
        g.VDAYI = g.PDAYI = 0;
        g.CURI = 0;
        g.FLAGI = 0;
    }
    if (!g.VTRUST) g.VTRU = 0;
    if (!g.PTRUST) g.PTRU = 0;
    // Money held for the buyer with no amount given turns the credit on. Typing an amount is what
    // turns it off, in ReadBoxes.
    if (g.PTRUST && g.PTRU == 0) g.CREDIT = 1;

    if (g.PERC == 0) {
        // With a total of 500, an interim of 100 and 450 due, 150 counts as paid. With service
        // 400, consumption 50, interest 10 and penalty 5, the arrears are 35.
        g.PAI = RoundAmount(g.TOT + g.CURI - g.CHA, 2);
        g.ARR = RoundAmount(g.TOT - g.CUR - g.CBA - g.INT - g.ACC, 2);
        if (g.PAI < 0) {
            // More is due than was charged, so the excess is older debt. With a total of 500, no
            // interim and 520 due, paid comes to -20; the arrears rise from 35 to 55 and paid
            // becomes 0.
            g.ARR = RoundAmount(g.ARR - g.PAI, 2);
            g.PAI = 0;
        }
    } else {
        g.PAI = 0;
        // Set after the earlier steps, so an increase turns the credit back on even when ReadBoxes
        // has just cleared it.
        g.CREDIT = 1;
        g.ARR = RoundAmount(g.CHA, 2);
    }
    if (m_regional)
        CalcRegionalWaterRates();
    else
        CalcWaterRates();
}

void CPropertiesCalcWaterRates::ShowValues() {
    SettlementCalcState& s = CalcState();
    const calc::Group g = calc::Of(s, m_regional);
    // Same order as kAmountIds, with CBA given twice for its two boxes. ATOT has no box and is not
    // shown.
    const double values[23] = {g.ENQFEE, g.ENQGST, g.CURI,  g.CUR,   g.CBA,  g.CBA,  g.INT,  g.ACC,
                               g.TOT,    g.CHA,    g.ACR1,  g.ACR2,  g.VTRU, g.PTRU, g.VCURI, g.PCURI,
                               g.VCUR,   g.PCUR,   g.ARR,   g.PEN,   g.PAI,  g.VTOT, g.PTOT};
    // The boxes the user types in are rewritten too, so they show what Recalculate kept, such as a
    // fee with its GST taken out or an amount that was cleared.
    for (int i = 0; i < 23; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kIncrease, calc::AmountText(g.PERC));
    SetDlgItemText(kEnquiryCode, calc::CodeText(g.ENQC));
    SetDlgItemText(kInterimDate, TimeToText(g.DATI));
    SetDlgItemText(kIssued, TimeToText(g.DAT1));
    SetDlgItemText(kChangeOver, TimeToText(g.DAT2));
    if (!m_regional) {
        SetDlgItemText(kStartDate, TimeToText(s.WAWADAT3));
        SetDlgItemText(kEndDate, TimeToText(s.WAWADAT4));
    }
    const CString adjusted = "Adjusted as at " + TimeToText(s.AdjustDate);
    SetDlgItemText(kAdjustedAsAt1, adjusted);
    SetDlgItemText(kAdjustedAsAt2, adjusted);
    SetDlgItemText(kSellerInterimDays, calc::DaysText(g.VDAYI));
    SetDlgItemText(kBuyerInterimDays, calc::DaysText(g.PDAYI));
    SetDlgItemText(kSellerDays, calc::DaysText(g.VDAY));
    SetDlgItemText(kBuyerDays, calc::DaysText(g.PDAY));
    const struct {
        int id;
        int on;
    } ticks[] = {{kInterimYearly, g.FLAGI}, {kCredit, g.CREDIT}, {kAgentToPay, g.PAP},
                 {kSellerHeld, g.VTRUST},   {kBuyerHeld, g.PTRUST}};
    for (const auto& t : ticks) CheckDlgButton(t.id, t.on ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
}

// Clears the notice figures, dates and ticks. The held amounts need no line here, because
// Recalculate sets them to 0 once their ticks are off.
void CPropertiesCalcWaterRates::Defaults() {
    const calc::Group g = calc::Of(CalcState(), m_regional);
    g.ACC = g.CBA = g.CHA = g.INT = g.TOT = g.CURI = 0;
    g.DATI = g.DAT1 = g.DAT2 = 0;
    g.CREDIT = g.PTRUST = g.VTRUST = g.FLAGI = 0;
}

void CPropertiesCalcWaterRates::CheckDate(int id, CString (*refusal)(const SettlementCalcState&, bool regional)) {
    // Clicking Cancel also takes the focus from the box. Without this test a bad date would bring
    // up its message and pull the focus back while the user is trying to leave.
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    // The check looks at the state and not at the box, so ReadBoxes has to store the date first.
    const CString message = refusal(CalcState(), m_regional);
    if (message.IsEmpty()) {
        Recalculate();
        ShowValues();
        return;
    }
    AfxMessageBox(message, MB_OK);
    GetDlgItem(id)->SetFocus();
}

void CPropertiesCalcWaterRates::OnInterimDate() {
    // The check is a captureless lambda, as CheckDate takes a plain function pointer; whatever it
    // needs arrives as the state and the mode.
    CheckDate(kInterimDate, [](const SettlementCalcState& s, bool regional) {
        return calc::InYear(s, calc::Of(s, regional).DATI) ? CString() : calc::YearMessage("Interim Date", s);
    });
}

void CPropertiesCalcWaterRates::OnStartDate() {
    // The mode is ignored because the start date exists only for the metropolitan group.
    CheckDate(kStartDate, [](const SettlementCalcState& s, bool) {
        return calc::InYear(s, s.WAWADAT3) ? CString() : calc::YearMessage("Start Date", s);
    });
}

void CPropertiesCalcWaterRates::OnEndDate() {
    CheckDate(kEndDate, [](const SettlementCalcState& s, bool) {
        return calc::InYear(s, s.WAWADAT4) ? CString() : calc::YearMessage("End Date", s);
    });
}

void CPropertiesCalcWaterRates::OnChangeOverDate() {
    CheckDate(kChangeOver, [](const SettlementCalcState& s, bool regional) {
        const calc::Group g = calc::Of(s, regional);
        // No date is accepted, and otherwise it must be later than the issue date: the same day is
        // refused, the next day passes. The rating year plays no part in this check.
        if (g.DAT2 == 0 || g.DAT2 > g.DAT1) return CString();
        CString text;
        text.Format("Change Over Date must be after %s", TimeToText(g.DAT1).GetString());
        return text;
    });
}
