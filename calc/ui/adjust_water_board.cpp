// The regional water board's rates: see adjust_water_board.h.
#include "calc/ui/adjust_water_board.h"

#include "calc/apportion.h"
#include "calc/ui/adjust_water_rates.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace calc {

namespace {

using namespace water_board;

// Index i here ties three places together: DoDataExchange binds m_amounts[i] to this id,
// InitialTexts puts "0.00" in it and ShowValues writes values[i] to it. A change of order or
// length has to be made in the values array, the member array and the loop bounds as well. The
// water rate and the daily charge are left out because each has its own format.
constexpr int kAmountIds[8] = {kEnquiryFee, kEnquiryGst, kHeldAmount, kCalculation,
                               kArrears,    kSellersCharge, kPaid,    kBalance};
// InitialTexts attaches m_dateBoxes in this order, and ReadBoxes relies on it: index 0 must stay
// the reading start and index 1 the reading end. The last two are display copies that are not read
// back.
constexpr int kDateIds[4] = {kReadingStart, kReadingEnd, kPeriodStart, kPeriodEnd};
// The rate a record without one opens with.
constexpr double kDefaultWaterRate = 173.49;

// Pads to three characters, so 7 becomes two spaces and "7"; a longer number widens the text and
// is not cut. GetDlgItemInt skips leading spaces, so ReadBoxes can take the padded reading days
// back.
CString DaysText(int days) {
    CString text;
    text.Format("%3d", days);
    return text;
}

// Rows are 16 units apart with a few wider gaps, and boxes start at kCol. A kShown box is
// read-only and most of these also lose WS_TABSTOP, so that tabbing goes through the boxes meant
// for typing. The ids must be those the message map and ReadBoxes use, since the controls are
// found by id alone.
void RegisterTemplate() {
    using mfc::ui::DialogBuilder;
    constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    constexpr int kCol = 150, kCol2 = 240, kBox = 72, kRow = 12;
    DialogBuilder b(kDialogWaterBoard, "Water Rates Busselton Water Board", 0, 0, 340, 294);
    b.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    // The label is set 2 units below its row's top so that its text lines up with the text inside
    // the 12-unit-high edit box beside it.
    auto line = [&](LPCTSTR label, int y) { b.LText(label, IDC_STATIC, 10, y + 2, 136, 8); };
    line("Enquiry Fee", 8);
    // The three boxes share one row: the fee covers 150 to 222, the code 228 to 244 and the GST
    // 248 to 300, inside the dialog's width of 340. Widening kBox moves the last two along.
    b.EditText(kEnquiryFee, kCol, 8, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kCol + kBox + 6, 8, 16, kRow, ES_UPPERCASE | ES_AUTOHSCROLL)
        .EditText(kEnquiryGst, kCol + kBox + 26, 8, kBox - 20, kRow, kShown);
    line("Water Rates", 24);
    b.EditText(kWaterRate, kCol, 24, kBox, kRow, kAmount);
    line("Money Held in Trust", 40);
    b.AutoCheckBox("", kHeld, kCol + 32, 41, 10, 10);
    line("Amount Held in Trust", 56);
    b.EditText(kHeldAmount, kCol, 56, kBox, kRow, kAmount);
    b.AutoCheckBox("Use Possession Date", kUsePossession, 10, 74, 100, 10)
        .LText("Leave off to use Adjustment Date", IDC_STATIC, kCol, 75, 170, 8);
    line("Reading Period", 90);
    // The columns run 110 to 166 for the start, 182 to 238 for the end and 252 to 276 for the
    // days. The settlement period row below repeats these offsets, so the two rows have to be
    // moved together.
    b.EditText(kReadingStart, kCol - 40, 90, 56, kRow, ES_AUTOHSCROLL)
        .LText("to", IDC_STATIC, kCol + 20, 92, 10, 8)
        .EditText(kReadingEnd, kCol + 32, 90, 56, kRow, ES_AUTOHSCROLL)
        .LText("=", IDC_STATIC, kCol + 92, 92, 8, 8)
        .EditText(kReadingDays, kCol + 102, 90, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol + 130, 92, 20, 8);
    line("Settlement Period", 106);
    b.EditText(kPeriodStart, kCol - 40, 106, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("to", IDC_STATIC, kCol + 20, 108, 10, 8)
        .EditText(kPeriodEnd, kCol + 32, 106, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("=", IDC_STATIC, kCol + 92, 108, 8, 8)
        .EditText(kSettlementDays, kCol + 102, 106, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol + 130, 108, 20, 8);
    b.AutoCheckBox("Use Settlement Dates for Calc", kUseSettlementDates, 10, 124, 140, 10);
    line("Average Daily Charge", 140);
    b.EditText(kDailyCharge, kCol, 140, kBox, kRow, kAmount).LText("cents per day", IDC_STATIC, kCol2 - 4, 142, 60, 8);
    line("Water Rate Calculation", 156);
    b.EditText(kCalculation, kCol, 156, kBox, kRow, kAmount)
        .EditText(kDaysCharged, kCol2 - 4, 156, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol2 + 24, 158, 20, 8);
    b.AutoCheckBox("Override Water Calc", kOverride, 10, 174, 140, 10);
    line("Add Arrears", 190);
    b.EditText(kArrears, kCol, 190, kBox, kRow, kAmount);
    line("Seller's Charge", 206);
    b.EditText(kSellersCharge, kCol, 206, kBox, kRow, kShown).Not(WS_TABSTOP);
    line("Less Amount Paid", 222);
    b.EditText(kPaid, kCol, 222, kBox, kRow, kAmount);
    line("Balance Due", 238);
    b.EditText(kBalance, kCol, 238, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kCol, 254, 120, 10);
    b.PushButton("Reset", kReset, 10, 272, 60, 16)
        .DefPushButton("OK", IDOK, 200, 272, 60, 16)
        .PushButton("Cancel", IDCANCEL, 266, 272, 60, 16);
    b.Register();
}

// The constructor calls this inside the base class's first argument, through the comma operator,
// because the template must be registered before CAdjustmentDialog is given its id. The static
// flag lets later dialogs skip building it again.
void RegisterWaterBoardResources() {
    RegisterAdjustmentResources();
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterTemplate(); });
}

}  // namespace

int SaveRegionalWaterConsumption(CSettlementDoc& doc) {
    return SaveAdjustment(doc, kRegionalWaterConsumptionContributions);
}

// Both lambdas capture ctx by reference, so they may run only while the caller's context is alive.
// Each builds its steps when called, so the branch not chosen creates no dialog. The second uses
// the general water rates dialog, sets m_regional on it and pairs it with its own save function.
void RunRegionalWaterRatesCommand(shell::CommandContext& ctx) {
    shell::RunRegionalWaterRates(
        ctx, [&] { return MakeAdjustmentSteps<CPropertyWaterConsumptionBWB>(ctx, &SaveRegionalWaterConsumption); },
        [&] {
            return MakeAdjustmentSteps<CPropertiesCalcWaterRates>(ctx, &SaveRegionalWaterRates,
                                                                  [](CPropertiesCalcWaterRates& w) {
                                                                      w.m_regional = true;
                                                                      return true;
                                                                  });
        });
}

}  // namespace calc

using namespace calc::water_board;

// In the map below, leaving a box or clicking a tick runs the frame's Cycle. The reading end has
// its own handler instead, because its date check must come between reading the boxes and
// recalculating.
IMPLEMENT_DYNAMIC(CPropertyWaterConsumptionBWB, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertyWaterConsumptionBWB, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kWaterRate, Cycle)
    ON_EN_KILLFOCUS(kArrears, Cycle)
    ON_EN_KILLFOCUS(kSellersCharge, Cycle)
    ON_EN_KILLFOCUS(kCalculation, Cycle)
    ON_EN_KILLFOCUS(kReadingStart, Cycle)
    ON_EN_KILLFOCUS(kReadingDays, Cycle)
    ON_EN_KILLFOCUS(kPeriodStart, Cycle)
    ON_EN_KILLFOCUS(kPeriodEnd, Cycle)
    ON_EN_KILLFOCUS(kSettlementDays, Cycle)
    ON_EN_KILLFOCUS(kPaid, Cycle)
    ON_EN_KILLFOCUS(kBalance, Cycle)
    ON_EN_KILLFOCUS(kDailyCharge, Cycle)
    ON_EN_KILLFOCUS(kHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kDaysCharged, Cycle)
    ON_EN_KILLFOCUS(kReadingEnd, OnReadingEnd)
    ON_BN_CLICKED(kUseSettlementDates, Cycle)
    ON_BN_CLICKED(kUsePossession, Cycle)
    ON_BN_CLICKED(kHeld, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kOverride, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertyWaterConsumptionBWB::CPropertyWaterConsumptionBWB(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterWaterBoardResources(), calc::kDialogWaterBoard), doc,
                        "Edit Water Rates Busselton Water Board - (%s) acting for %s", kReset, true, pParent) {}

CPropertyWaterConsumptionBWB::~CPropertyWaterConsumptionBWB() = default;

// UpdateData calls this on each read as well as at opening; DDX_Control subclasses a control the
// first time only, so the repeated calls do no harm to the bindings.
void CPropertyWaterConsumptionBWB::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    for (int i = 0; i < 8; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_codeBox);
}

void CPropertyWaterConsumptionBWB::InitialTexts() {
    for (int i = 0; i < 4; ++i) m_dateBoxes[i].AttachToDlgItem(this, calc::kDateIds[i]);
    for (int id : calc::kAmountIds) SetDlgItemText(id, "0.00");
}

// Prepares the loaded record before its values are shown. The order counts: the default rate is
// filled in before the daily charge is derived from it, or a record with a rate of 0 would open
// with a daily charge of 0.
void CPropertyWaterConsumptionBWB::AfterCopy() {
    SettlementCalcState& s = CalcState();
    // No reading start and no money held marks a record not yet filled in, which takes its
    // agent-to-pay tick from RATECRED. With either one present the record's own BUSSPAP is kept.
    if (s.BUSSDAT1 == 0 && !s.BUSSVTRUST) s.BUSSPAP = s.RATECRED;
    if (s.BUSSARATE == 0) s.BUSSARATE = calc::kDefaultWaterRate;
    // The first recalculation's value, whatever unit the record held.
    s.BUSSCBA = s.BUSSARATE / 365;
}

// Moves the screen into the state, and must run before Recalculate, which works on the state
// alone. If UpdateData refuses the input it returns false before a field is changed, and
// OnReadingEnd then stops.
bool CPropertyWaterConsumptionBWB::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    if (!UpdateData(TRUE)) return false;
    s.BUSSENQC = calc::ReadCode(*this, kEnquiryCode);
    // Each entry pairs an id with a reference into the state, so the order is free here, unlike in
    // kAmountIds. The read-only seller's charge and balance are read back too, so the state starts
    // the next calculation with the figures shown.
    const struct {
        int id;
        double& value;
    } amounts[] = {{kEnquiryFee, s.BUSSENQFEE}, {kEnquiryGst, s.BUSSENQGST}, {kHeldAmount, s.BUSSVTru},
                   {kCalculation, s.BUSSCur},   {kArrears, s.BUSSArr},       {kSellersCharge, s.BUSSCHA},
                   {kPaid, s.BUSSPai},          {kBalance, s.BUSSVTOT},      {kWaterRate, s.BUSSARATE}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    // Undoes the factor of 100 in ShowValues: 47.5315 in the box becomes 0.475315. Leaving out the
    // division would multiply the charge by 100 at each pass.
    s.BUSSCBA = calc::ReadAmount(*this, kDailyCharge) / 100;
    // With no success flag asked for, an empty or unreadable box gives 0. The settlement days are
    // not read at all; their box only shows BUSSday2.
    s.BUSSday1 = int(GetDlgItemInt(kReadingDays, nullptr, TRUE));
    s.BUSSVTRUST = IsDlgButtonChecked(kHeld) == BST_CHECKED;
    s.BUSSPOSD = IsDlgButtonChecked(kUsePossession) == BST_CHECKED;
    s.BUSSSETTD = IsDlgButtonChecked(kUseSettlementDates) == BST_CHECKED;
    s.BUSSOVERR = IsDlgButtonChecked(kOverride) == BST_CHECKED;
    s.BUSSDAT1 = int64_t(m_dateBoxes[0].GetDateBoxValue());
    s.BUSSDAT2 = int64_t(m_dateBoxes[1].GetDateBoxValue());
    if (Session().GetActingCode() != "B") s.BUSSPAP = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    return true;
}

// Normalises the held amount and the enquiry fee, then lets CalcRegionalWaterRates work out the
// rest from the state. The held amount is zeroed first so that a figure left in the box while the
// tick is clear does not enter the calculation.
void CPropertyWaterConsumptionBWB::Recalculate() {
    SettlementCalcState& s = CalcState();
    if (!s.BUSSVTRUST) s.BUSSVTru = 0;
    double gst = 0;
    const char code = s.BUSSENQC ? s.BUSSENQC : ' ';
    // SplitGst returns the fee without GST and puts the tax in gst; an unset code is passed as a
    // space. If it returned 100 for a fee of 110 with gst 10, the fee would be stored as 100, the
    // GST as 10 and the code as RATEGSTC. The comparison must come before BUSSENQFEE is
    // overwritten, or no difference could be seen.
    const double without = SplitGst(s.BUSSENQFEE, code, gst);
    if (without != s.BUSSENQFEE) s.BUSSENQC = s.RATEGSTC;
    s.BUSSENQFEE = without;
    s.BUSSENQGST = gst;
    CalcRegionalWaterRates();
}

void CPropertyWaterConsumptionBWB::ShowValues() {
    const SettlementCalcState& s = CalcState();
    // The values must follow the order of kAmountIds, entry by entry.
    const double values[8] = {s.BUSSENQFEE, s.BUSSENQGST, s.BUSSVTru, s.BUSSCur,
                              s.BUSSArr,    s.BUSSCHA,    s.BUSSPai,  s.BUSSVTOT};
    for (int i = 0; i < 8; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kEnquiryCode, calc::CodeText(s.BUSSENQC));
    SetDlgItemText(kWaterRate, "$" + FormatMoney(s.BUSSARATE));
    CString cents;
    cents.Format("%.4f", s.BUSSCBA * 100);
    SetDlgItemText(kDailyCharge, cents);
    // The possession tick picks the date that ends the settlement period. It only affects the
    // display here; the period's start is the reading start shown a second time.
    const int64_t settlement = s.BUSSPOSD ? s.PossesDate : s.AdjustDate;
    SetDlgItemText(kReadingStart, TimeToText(s.BUSSDAT1));
    SetDlgItemText(kReadingEnd, TimeToText(s.BUSSDAT2));
    SetDlgItemText(kPeriodStart, TimeToText(s.BUSSDAT1));
    SetDlgItemText(kPeriodEnd, TimeToText(settlement));
    SetDlgItemText(kReadingDays, calc::DaysText(s.BUSSday1));
    SetDlgItemText(kSettlementDays, calc::DaysText(s.BUSSday2));
    // Shows which day count the charge uses: with 90 reading days and 120 to settlement, the box
    // says 120 when "Use Settlement Dates for Calc" is ticked and 90 when it is clear.
    SetDlgItemText(kDaysCharged, calc::DaysText(s.BUSSSETTD ? s.BUSSday2 : s.BUSSday1));
    const struct {
        int id;
        int on;
    } ticks[] = {{kHeld, s.BUSSVTRUST},
                 {kUsePossession, s.BUSSPOSD},
                 {kUseSettlementDates, s.BUSSSETTD},
                 {kOverride, s.BUSSOVERR}};
    for (const auto& t : ticks) CheckDlgButton(t.id, t.on ? BST_CHECKED : BST_UNCHECKED);
    // Acting for both the tick keeps what the screen shows.
    if (Session().GetActingCode() != "B") CheckDlgButton(kAgentToPay, s.BUSSPAP ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
}

// Clears the reading dates, the amount paid and the held tick, and leaves the rate, arrears and
// other ticks alone. The held amount needs no line here, since Recalculate zeroes it once the tick
// is clear.
void CPropertyWaterConsumptionBWB::Defaults() {
    SettlementCalcState& s = CalcState();
    s.BUSSDAT1 = s.BUSSDAT2 = 0;
    s.BUSSPai = 0;
    s.BUSSVTRUST = 0;
}

// Does the work of a normal cycle with a date check in the middle. It leaves at once while the
// dialog is being cancelled, because moving to Cancel also takes the focus from this box and would
// otherwise bring up the message.
void CPropertyWaterConsumptionBWB::OnReadingEnd() {
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    // An empty end date (0) passes, so the boxes can be filled in any order, and so does an end on
    // the same day as the start. A refused date is removed from the box and the focus put back
    // there, with the figures on screen left as they were.
    if (s.BUSSDAT2 && s.BUSSDAT2 < s.BUSSDAT1) {
        SetDlgItemText(kReadingEnd, "");
        AfxMessageBox("End Date must be after Start Date", MB_OK);
        GetDlgItem(kReadingEnd)->SetFocus();
        return;
    }
    Recalculate();
    ShowValues();
}
