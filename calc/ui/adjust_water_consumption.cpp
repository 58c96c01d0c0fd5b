// The water consumption adjustment: see adjust_water_consumption.h.
#include "calc/ui/adjust_water_consumption.h"

#include "calc/apportion.h"
#include "controls/resources.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace calc {

namespace {

using namespace water_consumption;
using S = SettlementCalcState;

// How the group enters the statement totals. With 500 held in trust and a balance of 320, HELDVTRU
// takes 500, HELDVTOT the 180 left over and RATEVBAL -500. With nothing held, the first two take 0
// and RATEVBAL -320. A balance above the held amount makes HELDVTOT negative: 200 held against 320
// gives -120. The agent's amount goes to RATEABAL with its sign reversed, except that money held
// without a reading start gives 0.
const ContributionRow kRows[] = {
    {&S::HELDVTRU, [](const S& l, const S&) { return l.WAEXTru; }},
    {&S::HELDVTOT, [](const S& l, const S&) { return l.WAEXTru - (l.WAEXTRUST ? l.WAEXTot : 0.0); }},
    {&S::RATEVBAL, [](const S& l, const S&) { return -(l.WAEXTRUST ? l.WAEXTru : l.WAEXTot); }},
    {&S::RATEABAL, [](const S& l, const S&) { return -(l.WAEXTRUST && l.WAEXDAT1 == 0 ? 0.0 : l.WAEXatot); }},
};

// ShowValues fills a values array in this same order, and m_amounts is bound by the same index, so
// the three change together. Daily usage and daily cost are not in the list because they are shown
// with four decimals.
constexpr int kAmountIds[6] = {kHeldAmount, kUsage, kCharge, kSellersCharge, kPaid, kBalance};
// The first two are the reading dates, which ReadBoxes takes by index 0 and 1. The other four are
// filled by ShowValues from those dates and the settlement date, and are not read back.
constexpr int kDateIds[6] = {kReadingStart, kReadingEnd, kPeriodStart, kPeriodEnd, kExtraStart, kExtraEnd};

// Four decimals keep small daily figures usable where two would lose too much. ReadBoxes reads
// these texts back, so the state continues with the rounded figure: 1.23456 is shown and then held
// as 1.2346.
CString FourPlaces(double value) {
    CString text;
    text.Format("%.4f", value);
    return text;
}

// Pads to three characters. The number may be negative, as the extra days are when the reading
// ends after settlement: -5 is shown with one leading space.
CString DaysText(int days) {
    CString text;
    text.Format("%3d", days);
    return text;
}

// The regional board's name the caption starts with, by the file's water calculation.
CString BoardName(const S& s) {
    // Works on a copy with the trailing blanks removed, so that a code padded to a fixed width
    // still matches.
    CString authority = s.WATERAUTH;
    authority.TrimRight();
    // A WATERCALC of 2 or 3 decides by itself, and the authority code counts only when WATERCALC
    // is 0. With WATERCALC 3 and authority "BWB" the second test therefore wins. The names end in
    // a space because AfterCopy joins them straight to "Water Consumption"; the empty result
    // leaves the caption without a double space.
    if (s.WATERCALC == 2 || (s.WATERCALC == 0 && authority == "BWB")) return "Busselton Water Board ";
    if (s.WATERCALC == 3 || (s.WATERCALC == 0 && authority == "AQB")) return "Aqwest ";
    return "";
}

// Lays out three period rows with the same column offsets, then the usage and money rows in the
// order of the calculation, from the reading's usage down to the balance due. Read-only boxes are
// taken out of the tab order with Not(WS_TABSTOP).
void RegisterTemplate() {
    using mfc::ui::DialogBuilder;
    constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    constexpr int kCol = 150, kCol2 = 240, kBox = 72, kRow = 12;
    DialogBuilder b(kDialogWaterConsumption, "Water Consumption", 0, 0, 340, 262);
    b.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    auto line = [&](LPCTSTR label, int y) { b.LText(label, IDC_STATIC, 10, y + 2, 136, 8); };
    line("Money Held in Trust", 8);
    b.AutoCheckBox("", kHeld, kCol + 32, 9, 10, 10);
    line("Amount Held in Trust", 24);
    b.EditText(kHeldAmount, kCol, 24, kBox, kRow, kAmount);
    b.AutoCheckBox("Use Possession Date", kUsePossession, 10, 42, 100, 10)
        .LText("Leave off to use Adjustment Date", IDC_STATIC, kCol, 43, 170, 8);
    line("Special Reading Period", 58);
    b.EditText(kReadingStart, kCol - 40, 58, 56, kRow, ES_AUTOHSCROLL)
        .LText("to", IDC_STATIC, kCol + 20, 60, 10, 8)
        .EditText(kReadingEnd, kCol + 32, 58, 56, kRow, ES_AUTOHSCROLL)
        .LText("=", IDC_STATIC, kCol + 92, 60, 8, 8)
        .EditText(kReadingDays, kCol + 102, 58, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol + 130, 60, 20, 8);
    line("Settlement Period", 74);
    b.EditText(kPeriodStart, kCol - 40, 74, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("to", IDC_STATIC, kCol + 20, 76, 10, 8)
        .EditText(kPeriodEnd, kCol + 32, 74, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("=", IDC_STATIC, kCol + 92, 76, 8, 8)
        .EditText(kSettlementDays, kCol + 102, 74, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol + 130, 76, 20, 8);
    line("Extra Days From Reading", 90);
    // This row is wholly read-only: it starts where the special reading ends and runs to the
    // settlement or possession date, so it follows from the two rows above.
    b.EditText(kExtraStart, kCol - 40, 90, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("to", IDC_STATIC, kCol + 20, 92, 10, 8)
        .EditText(kExtraEnd, kCol + 32, 90, 56, kRow, ES_READONLY).Not(WS_TABSTOP)
        .LText("=", IDC_STATIC, kCol + 92, 92, 8, 8)
        .EditText(kExtraDays, kCol + 102, 90, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol + 130, 92, 20, 8);
    line("Special Reading Usage (kL)", 110);
    b.EditText(kUsage, kCol, 110, kBox, kRow, kAmount);
    line("Average Daily Usage", 126);
    b.EditText(kDailyUsage, kCol, 126, kBox, kRow, kShown).Not(WS_TABSTOP);
    line("Water Consumption Charge", 142);
    b.EditText(kCharge, kCol, 142, kBox, kRow, kAmount);
    line("Add Daily Usage Cost", 158);
    // The row reads as a product, daily cost times days. The cost box ends at 222, the "x" stands
    // at 232 and the days box covers 240 to 264; that box repeats the extra days and takes no
    // typing.
    b.EditText(kDailyCost, kCol, 158, kBox, kRow, kAmount)
        .LText("x", IDC_STATIC, kCol2 - 8, 160, 6, 8)
        .EditText(kExtraDaysCost, kCol2, 158, 24, kRow, kShown).Not(WS_TABSTOP)
        .LText("days", IDC_STATIC, kCol2 + 28, 160, 20, 8);
    line("Seller's Charge", 174);
    b.EditText(kSellersCharge, kCol, 174, kBox, kRow, kShown).Not(WS_TABSTOP);
    line("Less Amount Paid", 190);
    b.EditText(kPaid, kCol, 190, kBox, kRow, kAmount);
    line("Balance Due", 206);
    b.EditText(kBalance, kCol, 206, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kCol, 222, 120, 10);
    b.PushButton("Reset", kReset, 10, 240, 60, 16)
        .DefPushButton("OK", IDOK, 200, 240, 60, 16)
        .PushButton("Cancel", IDCANCEL, 266, 240, 60, 16);
    b.Register();
}

// Runs while the constructor's arguments for the base class are evaluated, so the template exists
// by the time CAdjustmentDialog receives its id. The static flag keeps the template from being
// registered again for each new dialog.
void RegisterWaterConsumptionResources() {
    RegisterAdjustmentResources();
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterTemplate(); });
}

}  // namespace

// The span only views kRows, which lives as long as the program, and takes its length from the
// array, so a row added there is picked up by the save without another change.
const std::span<const ContributionRow> kWaterConsumptionContributions(kRows);

int SaveWaterConsumption(CSettlementDoc& doc) { return SaveAdjustment(doc, kWaterConsumptionContributions); }

void RunWaterConsumptionCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcWaterConsumption>(ctx, &SaveWaterConsumption);
}

}  // namespace calc

using namespace calc::water_consumption;

// The map below sends each box and tick to the frame's Cycle, apart from the reading end and
// Reset. The read-only boxes are listed too, since they can still take the focus by mouse.
IMPLEMENT_DYNAMIC(CPropertiesCalcWaterConsumption, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertiesCalcWaterConsumption, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kSellersCharge, Cycle)
    ON_EN_KILLFOCUS(kCharge, Cycle)
    ON_EN_KILLFOCUS(kUsage, Cycle)
    ON_EN_KILLFOCUS(kReadingStart, Cycle)
    ON_EN_KILLFOCUS(kReadingDays, Cycle)
    ON_EN_KILLFOCUS(kPeriodStart, Cycle)
    ON_EN_KILLFOCUS(kPeriodEnd, Cycle)
    ON_EN_KILLFOCUS(kSettlementDays, Cycle)
    ON_EN_KILLFOCUS(kPaid, Cycle)
    ON_EN_KILLFOCUS(kExtraStart, Cycle)
    ON_EN_KILLFOCUS(kExtraEnd, Cycle)
    ON_EN_KILLFOCUS(kExtraDays, Cycle)
    ON_EN_KILLFOCUS(kBalance, Cycle)
    ON_EN_KILLFOCUS(kDailyUsage, Cycle)
    ON_EN_KILLFOCUS(kHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kDailyCost, Cycle)
    ON_EN_KILLFOCUS(kExtraDaysCost, Cycle)
    ON_EN_KILLFOCUS(kReadingEnd, OnReadingEnd)
    ON_BN_CLICKED(kUsePossession, Cycle)
    ON_BN_CLICKED(kHeld, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcWaterConsumption::CPropertiesCalcWaterConsumption(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterWaterConsumptionResources(), calc::kDialogWaterConsumption), doc,
                        "Edit Water Consumption - (%s) acting for %s", kReset, true, pParent) {}

CPropertiesCalcWaterConsumption::~CPropertiesCalcWaterConsumption() = default;

void CPropertiesCalcWaterConsumption::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
}

// The date boxes are attached to plain edit controls of the template here and not in
// DoDataExchange, so this has to run before ReadBoxes asks them for a date.
void CPropertiesCalcWaterConsumption::InitialTexts() {
    for (int i = 0; i < 6; ++i) m_dateBoxes[i].AttachToDlgItem(this, calc::kDateIds[i]);
    for (int id : calc::kAmountIds) SetDlgItemText(id, "0.00");
}

// Sets the caption and fills the gaps of a loaded record. The steps depend on their order: the
// agent tick may first be taken from RATECRED and is then cleared when acting for both.
void CPropertiesCalcWaterConsumption::AfterCopy() {
    SettlementCalcState& s = CalcState();
    // The caption names the regional board, known only once the file is loaded.
    m_caption = "Edit " + calc::BoardName(s) + "Water Consumption - (%s) acting for %s";
    SetWindowText(calc::AdjustmentCaption(m_caption.GetString(), Session()));
    // A mode of 0 or a space marks a record this adjustment has not yet filled in, and only such a
    // record takes the agent tick from RATECRED. Setting the mode to 'M' keeps a later opening
    // from overwriting the user's choice, once the record is saved.
    if (s.WAEXMODE == 0 || s.WAEXMODE == ' ') {
        s.WAEXMODE = 'M';
        s.WAEXPap = s.RATECRED;
    }
    if (s.WAEXCALC == 0 || s.WAEXCALC == ' ') s.WAEXCALC = 'D';
    // WAEXDAT4 takes the reading start only when it holds no date of its own.
    if (!s.WAEXDAT4) s.WAEXDAT4 = s.WAEXDAT1;
    // Carries a usage held in WAEXYCON over to the field the usage box shows, but only when both
    // other fields are 0: with WAEXYCON 45 and both at 0, WAExcon2 becomes 45; with WAExcon1 at 10
    // nothing is moved.
    if (s.WAExcon1 == 0 && s.WAExcon2 == 0 && s.WAEXYCON > 0) s.WAExcon2 = s.WAEXYCON;
    if (Session().GetActingCode() == "B") s.WAEXPap = 0;
}

// Copies the screen to the state, which is all that Recalculate sees. A failed UpdateData returns
// false with the state unchanged.
bool CPropertiesCalcWaterConsumption::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    if (!UpdateData(TRUE)) return false;
    s.WAEXCALC = 'D';
    s.WAEXMODE = 'M';
    s.WAEXTRUST = IsDlgButtonChecked(kHeld) == BST_CHECKED;
    s.WAEXPOSD = IsDlgButtonChecked(kUsePossession) == BST_CHECKED;
    s.WAEXDAT1 = int64_t(m_dateBoxes[0].GetDateBoxValue());
    s.WAEXDAT2 = int64_t(m_dateBoxes[1].GetDateBoxValue());
    // Both day counts are read from read-only boxes, so they return what ShowValues last wrote; an
    // empty box gives 0.
    s.WAExday1 = int(GetDlgItemInt(kReadingDays, nullptr, TRUE));
    s.WAExday2 = int(GetDlgItemInt(kSettlementDays, nullptr, TRUE));
    // The pairs are matched by id, so their order is free. Calculated boxes such as the seller's
    // charge and the balance are read along with the typed ones.
    const struct {
        int id;
        double& value;
    } amounts[] = {{kHeldAmount, s.WAEXTru},   {kUsage, s.WAExcon2}, {kDailyUsage, s.WAEXDCON},
                   {kCharge, s.WAEXCha},       {kDailyCost, s.WAEXint}, {kSellersCharge, s.WAEXCUR},
                   {kPaid, s.WAEXPai},         {kBalance, s.WAEXTot}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    if (Session().GetActingCode() != "B") s.WAEXPap = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    return true;
}

void CPropertiesCalcWaterConsumption::Recalculate() {
    SettlementCalcState& s = CalcState();
    // Has to come before the calculation, and the save depends on it too: two rows of kRows add
    // WAEXTru without looking at the tick, so an amount left there would reach the statement
    // totals as money held.
    if (!s.WAEXTRUST) s.WAEXTru = 0;
    CalcWaterConsumption(Session(), 1);
}

void CPropertiesCalcWaterConsumption::ShowValues() {
    const SettlementCalcState& s = CalcState();
    const double values[6] = {s.WAEXTru, s.WAExcon2, s.WAEXCha, s.WAEXCUR, s.WAEXPai, s.WAEXTot};
    for (int i = 0; i < 6; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kDailyUsage, calc::FourPlaces(s.WAEXDCON));
    SetDlgItemText(kDailyCost, calc::FourPlaces(s.WAEXint));
    // One date serves two rows: it ends both the settlement period and the extra days, so they
    // cannot disagree.
    const int64_t settlement = s.WAEXPOSD ? s.PossesDate : s.AdjustDate;
    const struct {
        int id;
        int64_t date;
    } dates[] = {{kReadingStart, s.WAEXDAT1}, {kReadingEnd, s.WAEXDAT2}, {kPeriodStart, s.WAEXDAT1},
                 {kPeriodEnd, settlement},    {kExtraStart, s.WAEXDAT2}, {kExtraEnd, settlement}};
    for (const auto& d : dates) SetDlgItemText(d.id, TimeToText(d.date));
    SetDlgItemText(kReadingDays, calc::DaysText(s.WAExday1));
    SetDlgItemText(kSettlementDays, calc::DaysText(s.WAExday2));
    // Both periods begin at the reading start, so their difference is the days from the reading to
    // settlement: 120 to settlement less 90 read gives 30. If the reading ran 130 days, the result
    // is -10 and is shown as such.
    SetDlgItemText(kExtraDays, calc::DaysText(s.WAExday2 - s.WAExday1));
    SetDlgItemText(kExtraDaysCost, calc::DaysText(s.WAExday2 - s.WAExday1));
    CheckDlgButton(kHeld, s.WAEXTRUST ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kUsePossession, s.WAEXPOSD ? BST_CHECKED : BST_UNCHECKED);
    // Masks the tick for display only; the state's WAEXPap is not changed here.
    const bool agentPays = Session().GetActingCode() != "B" && s.WAEXPap;
    CheckDlgButton(kAgentToPay, agentPays ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
}

// Clears the dates, the amount paid and the held tick; the held amount follows at the next
// Recalculate. WAEXYCON is cleared as well because AfterCopy would otherwise bring an old usage
// back at a later opening when both usage fields are 0.
void CPropertiesCalcWaterConsumption::Defaults() {
    SettlementCalcState& s = CalcState();
    s.WAEXDAT1 = s.WAEXDAT2 = 0;
    s.WAEXPai = 0;
    s.WAEXYCON = 0;
    s.WAEXTRUST = 0;
}

// Stands in for the frame's Cycle on this one box, checking the dates between the read and the
// calculation. The test for cancelling comes first, so that leaving the box for Cancel raises no
// message.
void CPropertiesCalcWaterConsumption::OnReadingEnd() {
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    // Only a filled-in end date earlier than the start is refused: a start of 1 March with an end
    // of 28 February fails, while the same day or an empty end goes on to the calculation.
    if (s.WAEXDAT2 && s.WAEXDAT2 < s.WAEXDAT1) {
        SetDlgItemText(kReadingEnd, "");
        AfxMessageBox("End Date must be after Start Date", MB_OK);
        GetDlgItem(kReadingEnd)->SetFocus();
        return;
    }
    Recalculate();
    ShowValues();
}
