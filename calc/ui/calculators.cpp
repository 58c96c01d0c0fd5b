// The Calculators sheet and its converter pages: see calculators.h.
#include "calc/ui/calculators.h"

#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/fees_estimate.h"
#include "calc/ui/adjust_fees.h"
#include "controls/button_images.h"
#include "file/contract_record.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_phrase_support.h"
#include "core/settlement_doc.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "controls/resources.h"

#include <cstdlib>
#include <mutex>

namespace calc {

namespace {

using mfc::ui::DialogBuilder;

constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
constexpr DWORD kNumber = ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP;

void RegisterConverter(UINT id, LPCTSTR caption, const int (&boxes)[9], const LPCTSTR (&labels)[9]) {
    DialogBuilder b(id, caption, 0, 0, 300, 200);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    for (int i = 0; i < 9; ++i) {
        const int y = 10 + 18 * i;
        b.LText(labels[i], IDC_STATIC, 40, y + 2, 60, 8).EditText(boxes[i], 110, y, 90, 12, kNumber);
    }
    b.PushButton("Convert", kIdcConvert, 210, 10 + 18 * 4, 56, 14);
    b.Register();
}

void RegisterDate() {
    DialogBuilder(kDialogCalcDate, "Date Calculator", 0, 0, 300, 200)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .AutoCheckBox("Include Start Date", kIdcIncludeStart, 40, 14, 100, 10, WS_TABSTOP)
        .LText("Start Date", IDC_STATIC, 40, 36, 60, 8)
        .EditText(kIdcStartDate, 110, 34, 70, 12, WS_TABSTOP)
        .LText("Stop Date", IDC_STATIC, 40, 54, 60, 8)
        .EditText(kIdcStopDate, 110, 52, 70, 12, WS_TABSTOP)
        .LText("==============================", IDC_STATIC, 40, 70, 160, 8)
        .LText("Difference", IDC_STATIC, 40, 86, 60, 8)
        .EditText(kIdcDifference, 110, 84, 70, 12, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("days", IDC_STATIC, 184, 86, 24, 8)
        .PushButton("Calculate", kIdcCalculate, 210, 84, 56, 14)
        .LText("NB: Include Start Day for Seller's Share", IDC_STATIC, 40, 110, 200, 8)
        .Register();
}

void RegisterPenalty() {
    constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
    DialogBuilder(kDialogCalcPenalty, "Penalty Calculator", 0, 0, 300, 200)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .LText("Due && Actual Sett. Dates", IDC_STATIC, 10, 16, 84, 8)
        .EditText(kIdcDueDate, 96, 14, 56, 12, WS_TABSTOP)
        .CText("to", IDC_STATIC, 154, 16, 12, 8)
        .EditText(kIdcActualDate, 168, 14, 56, 12, WS_TABSTOP)
        .CText("=", IDC_STATIC, 226, 16, 10, 8)
        .EditText(kIdcDaysLate, 238, 14, 28, 12, kShown | ES_RIGHT)
        .LText("days", IDC_STATIC, 268, 16, 20, 8)
        .LText("Average Days Per Annum", IDC_STATIC, 10, 32, 84, 16)
        .EditText(kIdcYearStart, 96, 34, 56, 12, kShown)
        .CText("to", IDC_STATIC, 154, 36, 12, 8)
        .EditText(kIdcYearEnd, 168, 34, 56, 12, kShown)
        .CText("=", IDC_STATIC, 226, 36, 10, 8)
        .EditText(kIdcYearDays, 238, 34, 28, 12, kShown | ES_RIGHT)
        .LText("days", IDC_STATIC, 268, 36, 20, 8)
        .LText("Penalty Interest Rate", IDC_STATIC, 10, 60, 84, 8)
        .EditText(kIdcPenaltyRate, 96, 58, 56, 12, kNumber)
        .LText("% Per Annum", IDC_STATIC, 156, 60, 60, 8)
        .LText("Balance Outstanding", IDC_STATIC, 10, 78, 84, 8)
        .EditText(kIdcBalance, 96, 76, 84, 12, kNumber)
        .LText("Daily Penalty Charged", IDC_STATIC, 10, 96, 84, 8)
        .EditText(kIdcDailyPenalty, 96, 94, 84, 12, kShown | ES_RIGHT)
        .LText("Total Penalty Charged", IDC_STATIC, 10, 114, 84, 8)
        .EditText(kIdcTotalPenalty, 96, 112, 84, 12, kShown | ES_RIGHT)
        .PushButton("Calculate", kIdcCalculate, 96, 136, 56, 14)
        .PushButton("Print", kIdcPrint, 160, 136, 56, 14)
        .Register();
}

// The three-box rows of the fees page: amount "+" GST "=" total.
struct FeesRow {
    const char* label;
    int amount, gst, total;
};

void RegisterFees() {
    constexpr DWORD kShown = ES_READONLY | ES_RIGHT | ES_AUTOHSCROLL;
    constexpr DWORD kTick = WS_TABSTOP;
    constexpr int kLabel = 10, kA = 100, kPlus = 164, kB = 174, kEquals = 232, kC = 242, kW = 56;
    DialogBuilder b(kDialogFeesCalc, "Fees Calculator", 0, 0, 310, 272);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    auto row = [&](const FeesRow& r, int y, DWORD amountStyle, DWORD gstStyle) {
        b.LText(r.label, IDC_STATIC, kLabel, y + 2, 88, 8)
            .EditText(r.amount, kA, y, 62, 12, amountStyle)
            .CText("+", IDC_STATIC, kPlus, y + 2, 8, 8)
            .EditText(r.gst, kB, y, kW, 12, gstStyle)
            .CText("=", IDC_STATIC, kEquals, y + 2, 8, 8)
            .EditText(r.total, kC, y, 62, 12, kShown);
    };
    row({"Sale Price && GST", kIdcSalePrice, kIdcSaleGst, kIdcSaleTotal}, 8, kNumber, kNumber);
    b.AutoCheckBox("Buyer to Occupy", kIdcBuyerOccupies, kLabel, 26, 88, 10, kTick)
        .AutoCheckBox("First Home Buyer", kIdcFirstHomeBuyer, kA, 26, 90, 10, kTick)
        .LText("Prop Usage", IDC_STATIC, kLabel, 42, 88, 8)
        .ComboBox(kIdcUsage, kA, 40, 204, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("Contract Date", IDC_STATIC, kLabel, 58, 88, 8)
        .EditText(kIdcContractDate, kA, 56, 62, 12, WS_TABSTOP)
        .AutoCheckBox("Purchasing Strata Title", kIdcStrataTitle, kLabel, 74, 100, 10, kTick)
        .AutoCheckBox("Purchasing +26Para", kIdcPara26, kB, 74, 90, 10, kTick)
        .AutoCheckBox("Purchasing Vacant Lot", kIdcVacantLot, kB, 58, 100, 10, kTick)
        .Not(WS_VISIBLE)
        .AutoCheckBox("Use Old Settlement Fees", kIdcOldSettlementFees, kB, 58, 100, 10, kTick)
        .Not(WS_VISIBLE)
        .AutoCheckBox("Use Old Stamp Duty Fees", kIdcOldDutyFees, kB, 58, 100, 10, kTick)
        .Not(WS_VISIBLE)
        .LText("Discount on Sett Fees", IDC_STATIC, kLabel, 92, 88, 8)
        .EditText(kIdcDiscount, kA, 90, 62, 12, kNumber)
        .LText("%", IDC_STATIC, kPlus + 2, 92, 10, 8)
        .CText("Add GST", IDC_STATIC, kB, 108, kW, 8)
        .CText("Inc Total", IDC_STATIC, kC, 108, 62, 8);
    row({"Agents Commission", kIdcCommission, kIdcCommissionGst, kIdcCommissionTotal}, 118, kShown, kNumber);
    row({"Seller's Settle Fee", kIdcSellerFee, kIdcSellerFeeGst, kIdcSellerFeeTotal}, 133, kShown, kShown);
    row({"Buyers Settle Fee", kIdcBuyerFee, kIdcBuyerFeeGst, kIdcBuyerFeeTotal}, 148, kShown, kShown);
    b.LText("Transfer Fee", IDC_STATIC, kLabel, 165, 88, 8)
        .EditText(kIdcTransferFee, kA, 163, 62, 12, kShown)
        .LText("FID Tax (estimate)", IDC_STATIC, kB, 165, 64, 8)
        .Not(WS_VISIBLE)
        .EditText(kIdcFidTax, kC, 163, 62, 12, kShown)
        .Not(WS_VISIBLE)
        .LText("Stamp Duty", IDC_STATIC, kLabel, 180, 88, 8)
        .EditText(kIdcDuty, kA, 178, 62, 12, kShown)
        .LText("", kIdcDutyCategory, kB, 180, 130, 8);
    row({"Seller Disbursement", kIdcSellerDisb, kIdcSellerDisbGst, kIdcSellerDisbTotal}, 195, kShown, kShown);
    row({"Buyer Disbursement", kIdcBuyerDisb, kIdcBuyerDisbGst, kIdcBuyerDisbTotal}, 210, kShown, kShown);
    row({"Total for Seller", kIdcSellerTotal, kIdcSellerTotalGst, kIdcSellerTotalSum}, 225, kShown, kShown);
    row({"Total for Purchaser", kIdcBuyerTotal, kIdcBuyerTotalGst, kIdcBuyerTotalSum}, 240, kShown, kShown);
    b.PushButton("Calculate", kIdcCalculate, kB, 256, kW, 14).PushButton("Print", kIdcPrint, kC, 256, kW, 14);
    b.Register();
}

}  // namespace

void RegisterCalculatorResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterConverter(kDialogCalcArea, "Area Calculator", kAreaBoxes,
                          {"Feet", "Yards", "Miles", "Squares", "Acres", "Roods", "Perches", "Hectares", "Metres"});
        RegisterDate();
        RegisterPenalty();
        RegisterConverter(kDialogCalcLength, "Length Calculator", kLengthBoxes,
                          {"Inches", "Feet", "Yards", "Miles", "Chains", "Rods", "Links", "Kilometres", "Metres"});
        RegisterFees();
    });
}

void RunCalculatorsCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] {
        auto steps = std::make_unique<shell::DialogSteps<CCalcSheet>>(&ctx.Session());
        steps->dialog.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        return steps;
    });
}

}  // namespace calc

namespace {

CString Fixed(double v) {
    CString text;
    text.Format("%f", v);
    return text;
}

// At most 8 digits before the point, thousands in threes.
void FormatBoxes(COXNumEdit (&boxes)[9], int decimals) {
    for (COXNumEdit& box : boxes) {
        box.SetDecimalDigitCount(8);
        box.SetGroupLength(3);
        if (decimals >= 0) box.SetFractionalDigitCount(decimals);
    }
}

}  // namespace

// ---- area -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCalcArea, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CCalcArea, CNewPropertyPage)
    ON_EN_KILLFOCUS(1605, OnKillFocusFeet)
    ON_EN_KILLFOCUS(2958, OnKillFocusYards)
    ON_EN_KILLFOCUS(1920, OnKillFocusMiles)
    ON_EN_KILLFOCUS(2535, OnKillFocusSquares)
    ON_EN_KILLFOCUS(1009, OnKillFocusAcresGroup)
    ON_EN_KILLFOCUS(2420, OnKillFocusAcresGroup)
    ON_EN_KILLFOCUS(2261, OnKillFocusAcresGroup)
    ON_EN_KILLFOCUS(1683, OnKillFocusHectares)
    ON_EN_KILLFOCUS(1918, OnKillFocusMetres)
END_MESSAGE_MAP()

CCalcArea::CCalcArea() : CNewPropertyPage((calc::RegisterCalculatorResources(), calc::kDialogCalcArea)) {
    for (CString& t : m_text) t = "0.0000";
}
CCalcArea::~CCalcArea() = default;

void CCalcArea::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, calc::kIdcConvert, m_convert);
    for (int i = 0; i < 9; ++i) {
        DDX_Control(pDX, calc::kAreaBoxes[i], m_box[i]);
        DDX_Text(pDX, calc::kAreaBoxes[i], m_text[i]);
    }
}

BOOL CCalcArea::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    FormatBoxes(m_box, 4);
    UpdateData(FALSE);
    SetButtonImage(&m_convert, controls::kBitmapOk);
    return result;
}

void CCalcArea::ConvertFrom(AreaUnit from) {
    UpdateData(TRUE);
    AreaValues in{};
    for (int i = 0; i < 9; ++i) in[i] = m_box[i].GetValue();
    const AreaValues out = ConvertArea(from, in);
    for (int i = 0; i < 9; ++i) m_text[i] = Fixed(out[i]);
    UpdateData(FALSE);
}

// ---- date -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCalcDateDifference, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CCalcDateDifference, CNewPropertyPage)
    ON_BN_CLICKED(1215, OnCalculate)
    ON_EN_KILLFOCUS(2545, OnCalculate)
    ON_EN_KILLFOCUS(2711, OnCalculate)
    ON_EN_UPDATE(1443, OnDifferenceUpdate)
END_MESSAGE_MAP()

CCalcDateDifference::CCalcDateDifference()
    : CNewPropertyPage((calc::RegisterCalculatorResources(), calc::kDialogCalcDate)) {}
CCalcDateDifference::~CCalcDateDifference() = default;

void CCalcDateDifference::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, calc::kIdcCalculate, m_calculate);
    DDX_Check(pDX, calc::kIdcIncludeStart, m_includeStart);
    DDX_Text(pDX, calc::kIdcStartDate, m_startText);
    DDX_Text(pDX, calc::kIdcStopDate, m_stopText);
    DDX_Text(pDX, calc::kIdcDifference, m_difference);
}

BOOL CCalcDateDifference::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    const COleDateTime now = datephrase::Now();
    const COleDateTime today = datephrase::MakeDate(now.GetYear(), now.GetMonth(), now.GetDay());
    for (CFPSDateTimeCtrl* box : {&m_start, &m_stop}) box->SetFormat("%d/%m/%Y");
    m_start.AttachToDlgItem(this, calc::kIdcStartDate);
    m_stop.AttachToDlgItem(this, calc::kIdcStopDate);
    m_start.SetDate(today);
    m_stop.SetDate(today);
    UpdateData(TRUE);
    SetButtonImage(&m_calculate, controls::kBitmapOk);
    return result;
}

void CCalcDateDifference::OnCalculate() {
    UpdateData(TRUE);
    const DWORD start = m_start.GetDateBoxValue(), stop = m_stop.GetDateBoxValue();
    // A box without a date gives no difference rather than one counted from 1970.
    if (start == 0 || stop == 0) {
        m_difference.Empty();
    } else {
        const double span = double(int64_t(stop) - int64_t(start));
        m_difference.Format("%d", WholeDaysOfSpan(span) + (m_includeStart ? 1 : 0));
    }
    m_writing = true;
    UpdateData(FALSE);
    m_writing = false;
}

void CCalcDateDifference::OnDifferenceUpdate() {
    if (m_writing) return;
    CString text;
    GetDlgItemText(calc::kIdcDifference, text);
    const long days = std::strtol(text, nullptr, 10);
    const int64_t t = int64_t(m_start.GetDateBoxValue()) + int64_t(days) * 86400;
    const COleDateTime at(static_cast<__time64_t>(t));
    m_stop.SetDate(datephrase::MakeDate(at.GetYear(), at.GetMonth(), at.GetDay()));
}

// ---- penalty ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCalcPenalty, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CCalcPenalty, CNewPropertyPage)
    ON_BN_CLICKED(1215, OnCalculate)
    ON_BN_CLICKED(2142, OnPrint)
END_MESSAGE_MAP()

CCalcPenalty::CCalcPenalty(CSettlementDoc* doc)
    : CNewPropertyPage((calc::RegisterCalculatorResources(), calc::kDialogCalcPenalty)), m_doc(doc) {}
CCalcPenalty::~CCalcPenalty() = default;

void CCalcPenalty::DoDataExchange(CDataExchange* pDX) {
    using namespace calc;
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCalculate, m_calculate);
    DDX_Control(pDX, kIdcPrint, m_print);
    DDX_Control(pDX, kIdcPenaltyRate, m_rateBox);
    DDX_Control(pDX, kIdcBalance, m_balanceBox);
    DDX_Control(pDX, kIdcDailyPenalty, m_dailyBox);
    DDX_Control(pDX, kIdcTotalPenalty, m_totalBox);
    DDX_Text(pDX, kIdcDueDate, m_dueText);
    DDX_Text(pDX, kIdcActualDate, m_actualText);
    DDX_Text(pDX, kIdcDaysLate, m_daysLate);
    DDX_Text(pDX, kIdcYearStart, m_yearStart);
    DDX_Text(pDX, kIdcYearEnd, m_yearEnd);
    DDX_Text(pDX, kIdcYearDays, m_yearDays);
    DDX_Text(pDX, kIdcPenaltyRate, m_rate);
    DDX_Text(pDX, kIdcBalance, m_balance);
    DDX_Text(pDX, kIdcDailyPenalty, m_daily);
    DDX_Text(pDX, kIdcTotalPenalty, m_total);
}

BOOL CCalcPenalty::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    const COleDateTime now = datephrase::Now();
    const int first = FinancialYearStart(now.GetYear(), now.GetMonth());
    m_yearStart.Format("01/07/%04d", first);
    m_yearEnd.Format("30/06/%04d", first + 1);
    m_yearDays.Format("%d", FinancialYearDays(first));
    if (m_doc) {
        TableHandle settings;
        if (OpenTable(*m_doc, settings.Slot(), 10, 0) == 1) {
            d4top(settings.get());
            m_rate = FieldText(settings.get(), "RatePena");
        }
    }
    const COleDateTime today = datephrase::MakeDate(now.GetYear(), now.GetMonth(), now.GetDay());
    for (CFPSDateTimeCtrl* box : {&m_due, &m_actual}) {
        box->SetFormat("%d/%m/%Y");
        box->SetParseKind(VAR_DATEVALUEONLY);
        box->SetDropButton(TRUE);
    }
    m_due.AttachToDlgItem(this, calc::kIdcDueDate);
    m_actual.AttachToDlgItem(this, calc::kIdcActualDate);
    m_due.SetDate(today);
    m_actual.SetDate(today);
    m_dueText = m_due.GetDate().Format("%d/%m/%Y");
    m_actualText = m_actual.GetDate().Format("%d/%m/%Y");
    UpdateData(FALSE);
    SetButtonImage(&m_calculate, controls::kBitmapOk);
    SetButtonImage(&m_print, controls::kBitmapPrint);
    return result;
}

void CCalcPenalty::OnCalculate() {
    UpdateData(TRUE);
    const COleDateTime due = m_due.GetDate(), actual = m_actual.GetDate();
    // The financial years of both dates must fall where the box's 32-bit calendar time can
    // hold them: 1 July of the due date's year from 1970 on, 30 June of the actual's up to 2105.
    auto fits = [](const COleDateTime& d) {
        if (d.GetStatus() != COleDateTime::valid) return false;
        const int first = FinancialYearStart(d.GetYear(), d.GetMonth());
        return first >= 1970 && first + 1 <= 2105;
    };
    const bool valid = fits(due) && fits(actual);
    if (!valid) {
        AfxMessageBox("Please enter valid Due and Actual Settlement dates.", MB_OK);
        return;
    }
    const double span = (double(m_actual.GetDateBoxValue()) - double(m_due.GetDateBoxValue()));
    const PenaltyResult r = CalculatePenalty(span, m_balanceBox.GetValue(), m_rateBox.GetValue());
    m_daysLate.Format("%d", r.daysLate);
    m_daily.Format("%f", r.daily);
    m_total.Format("%f", r.total);
    UpdateData(FALSE);
}

// The boxes' texts as they stand; the report does not calculate.
void CCalcPenalty::OnPrint() {
    if (!m_doc) return;
    UpdateData(TRUE);
    CPrintGridReport report;
    report.Title = "Penalty Report for Reference Number " + m_doc->GetCurrentRefNumKey();
    report.ColumnCount = 7;
    for (WORD width : {200, 100, 80, 100, 50, 80, 50}) {
        report.ColumnWidths.Add(width);
        report.ColumnNames.Add("");
    }
    report.Orientation = 1;
    report.AddColumns();
    const CString rows[6][7] = {
        {"Due", m_dueText, "To", m_actualText, "=", m_daysLate, "Days"},
        {"Average", m_yearStart, "To", m_yearEnd, "=", m_yearDays, "Days"},
        {"Penalty Interest Rate", m_rate, "% Per Annum"},
        {"Balance Outstanding", "$" + m_balance},
        {"Daily Penalty Charged", "$" + m_daily},
        {"Total Penalty Charged", "$" + m_total},
    };
    // Labels left, values right.
    constexpr bool kValue[7] = {false, true, false, true, false, true, false};
    for (const auto& row : rows) {
        report.AddRow();
        for (int c = 0; c < 7; ++c)
            if (!row[c].IsEmpty()) report.SetCell(c + 1, row[c], kValue[c] ? 1 : 0);
    }
    CString path;
    path.Format("%s\\CalcPenalty_%s.pdf", m_doc->GetScratchFolder().GetString(),
                datephrase::Now().Format("%Y%m%d%H%M%S").GetString());
    report.FileTo({path, CString(), false, InstalledViewer(*m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

// ---- length -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCalcLength, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CCalcLength, CNewPropertyPage)
    ON_BN_CLICKED(1337, OnConvert)
    ON_EN_KILLFOCUS(1696, OnKillFocusInches)
    ON_EN_KILLFOCUS(1605, OnKillFocusFeet)
    ON_EN_KILLFOCUS(2958, OnKillFocusYards)
    ON_EN_KILLFOCUS(1920, OnKillFocusMiles)
    ON_EN_KILLFOCUS(1229, OnKillFocusChains)
    ON_EN_KILLFOCUS(2420, OnKillFocusRods)
    ON_EN_KILLFOCUS(1863, OnKillFocusLinks)
    ON_EN_KILLFOCUS(1733, OnKillFocusKilometres)
    ON_EN_KILLFOCUS(1918, OnKillFocusMetres)
END_MESSAGE_MAP()

CCalcLength::CCalcLength() : CNewPropertyPage((calc::RegisterCalculatorResources(), calc::kDialogCalcLength)) {
    for (CString& t : m_text) t = "0.0000";
}
CCalcLength::~CCalcLength() = default;

void CCalcLength::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, calc::kIdcConvert, m_convert);
    for (int i = 0; i < 9; ++i) {
        DDX_Control(pDX, calc::kLengthBoxes[i], m_box[i]);
        DDX_Text(pDX, calc::kLengthBoxes[i], m_text[i]);
    }
}

BOOL CCalcLength::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    FormatBoxes(m_box, -1);  // the box's own 2 decimals
    UpdateData(FALSE);
    SetButtonImage(&m_convert, controls::kBitmapOk);
    return result;
}

void CCalcLength::ConvertFrom(LengthUnit from) {
    const LengthValues out = ConvertLength(from, m_box[static_cast<int>(from)].GetValue());
    for (int i = 0; i < 9; ++i) m_text[i] = Fixed(out[i]);
    UpdateData(FALSE);
}

// ---- fees -------------------------------------------------------------------------------------

namespace {

constexpr int kFeesBoxes[CFeesCalc::kBoxCount] = {
    calc::kIdcSalePrice,     calc::kIdcSaleGst,          calc::kIdcSaleTotal,        calc::kIdcDiscount,
    calc::kIdcCommission,    calc::kIdcCommissionGst,    calc::kIdcCommissionTotal,  calc::kIdcSellerFee,
    calc::kIdcSellerFeeGst,  calc::kIdcSellerFeeTotal,   calc::kIdcBuyerFee,         calc::kIdcBuyerFeeGst,
    calc::kIdcBuyerFeeTotal, calc::kIdcTransferFee,      calc::kIdcDuty,             calc::kIdcFidTax,
    calc::kIdcSellerDisb,    calc::kIdcSellerDisbGst,    calc::kIdcSellerDisbTotal,  calc::kIdcBuyerDisb,
    calc::kIdcBuyerDisbGst,  calc::kIdcBuyerDisbTotal,   calc::kIdcSellerTotal,      calc::kIdcSellerTotalGst,
    calc::kIdcSellerTotalSum, calc::kIdcBuyerTotal,      calc::kIdcBuyerTotalGst,    calc::kIdcBuyerTotalSum,
};

static_assert(kFeesUsageBusiness == kUsageBusiness, "the usage list is the file's");

int FeesBoxIndex(int id) {
    for (int i = 0; i < CFeesCalc::kBoxCount; ++i)
        if (kFeesBoxes[i] == id) return i;
    return -1;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFeesCalc, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CFeesCalc, CNewPropertyPage)
    ON_BN_CLICKED(1215, OnCalculate)
    ON_BN_CLICKED(2142, OnPrint)
    ON_BN_CLICKED(2247, OnFirstHomeBuyer)
END_MESSAGE_MAP()

CFeesCalc::CFeesCalc(CSettlementDoc* doc)
    : CNewPropertyPage((calc::RegisterCalculatorResources(), calc::kDialogFeesCalc)), m_doc(doc) {}
CFeesCalc::~CFeesCalc() = default;

CString& CFeesCalc::Text(int id) { return m_text[FeesBoxIndex(id)]; }

void CFeesCalc::DoDataExchange(CDataExchange* pDX) {
    using namespace calc;
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCalculate, m_calculate);
    DDX_Control(pDX, kIdcPrint, m_print);
    for (int i = 0; i < kBoxCount; ++i) {
        DDX_Control(pDX, kFeesBoxes[i], m_box[i]);
        DDX_Text(pDX, kFeesBoxes[i], m_text[i]);
    }
    DDX_Check(pDX, kIdcBuyerOccupies, m_buyerOccupies);
    DDX_Check(pDX, kIdcFirstHomeBuyer, m_firstHomeBuyer);
    DDX_Check(pDX, kIdcVacantLot, m_vacantLot);
    DDX_Check(pDX, kIdcStrataTitle, m_strataTitle);
    DDX_Check(pDX, kIdcPara26, m_para26);
    DDX_Check(pDX, kIdcOldSettlementFees, m_oldSettlementFees);
    DDX_Check(pDX, kIdcOldDutyFees, m_oldDutyFees);
    DDX_CBIndex(pDX, kIdcUsage, m_usage);
    DDX_Text(pDX, kIdcContractDate, m_contractText);
    DDX_Text(pDX, kIdcDutyCategory, m_categoryText);
}

BOOL CFeesCalc::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    if (CComboBox* usage = static_cast<CComboBox*>(GetDlgItem(calc::kIdcUsage)))
        for (const char* text : kPropertyUsages) usage->AddString(text);
    m_contractDate.SetFormat("%d/%m/%Y");
    m_contractDate.SetParseKind(VAR_DATEVALUEONLY);
    m_contractDate.AttachToDlgItem(this, calc::kIdcContractDate);
    if (m_doc) {
        LoadRateLibrary(*m_doc);
        SettlementCalcState& s = CalcState();
        s.REGOINCGST = 1;
        s.NONS147 = 1;
        Text(calc::kIdcDiscount) = Fixed(s.RATEDISC);
    }
    UpdateData(FALSE);
    SetButtonImage(&m_calculate, controls::kBitmapOk);
    SetButtonImage(&m_print, controls::kBitmapPrint);
    return result;
}

void CFeesCalc::OnCalculate() {
    using namespace calc;
    if (!m_doc) return;
    UpdateData(TRUE);
    auto value = [&](int id) { return m_box[FeesBoxIndex(id)].GetValue(); };
    FeesEstimateInput in;
    in.price = value(kIdcSalePrice);
    in.gst = value(kIdcSaleGst);
    in.usage = m_usage;
    in.buyerOccupies = m_buyerOccupies != 0;
    in.vacantLot = m_vacantLot != 0;
    in.strataTitle = m_strataTitle != 0;
    in.para26 = m_para26 != 0;
    in.oldSettlementFees = m_oldSettlementFees != 0;
    in.contractDate = m_contractDate.GetDateBoxValue();
    in.discount = value(kIdcDiscount);
    in.commissionGst = value(kIdcCommissionGst);
    const FeesEstimate r = EstimateFees(*m_doc, in);

    auto put = [&](int id, double v) { Text(id) = Fixed(v); };
    auto putRow = [&](int amount, int gst, int total, const AmountWithGst& row) {
        put(amount, row.amount);
        put(gst, row.gst);
        put(total, row.total);
    };
    put(kIdcSaleTotal, r.priceWithGst);
    putRow(kIdcCommission, kIdcCommissionGst, kIdcCommissionTotal, r.commission);
    putRow(kIdcSellerFee, kIdcSellerFeeGst, kIdcSellerFeeTotal, r.sellerFee);
    putRow(kIdcBuyerFee, kIdcBuyerFeeGst, kIdcBuyerFeeTotal, r.buyerFee);
    put(kIdcTransferFee, r.transferFee);
    put(kIdcDuty, r.duty);
    if (const char* category = DutyCategoryName(r.dutyCategory, m_oldDutyFees != 0)) m_categoryText = category;
    put(kIdcFidTax, r.fidTax);
    putRow(kIdcSellerDisb, kIdcSellerDisbGst, kIdcSellerDisbTotal, r.sellerDisbursements);
    putRow(kIdcBuyerDisb, kIdcBuyerDisbGst, kIdcBuyerDisbTotal, r.buyerDisbursements);
    putRow(kIdcSellerTotal, kIdcSellerTotalGst, kIdcSellerTotalSum, r.sellerTotal);
    putRow(kIdcBuyerTotal, kIdcBuyerTotalGst, kIdcBuyerTotalSum, r.buyerTotal);
    UpdateData(FALSE);
}

// The boxes' texts as shown; the report does not calculate.
void CFeesCalc::OnPrint() {
    using namespace calc;
    if (!m_doc) return;
    UpdateData(TRUE);
    CPrintGridReport report;
    report.Title = "Fees Calculator";
    report.ColumnCount = 6;
    for (WORD width : {100, 50, 30, 50, 30, 50}) {
        report.ColumnWidths.Add(width);
        report.ColumnNames.Add("");
    }
    report.AddColumns();
    auto yesNo = [](int tick) { return CString(tick ? "Yes" : "No"); };
    // Labels and signs left, amounts right.
    auto line = [&](const CString& label, std::initializer_list<CString> cells) {
        report.AddRow();
        report.SetCell(1, label, 0);
        int column = 2;
        for (const CString& cell : cells) {
            if (!cell.IsEmpty()) report.SetCell(column, cell, column % 2 == 0 ? 1 : 0);
            ++column;
        }
    };
    auto sum = [&](const char* label, int amount, int gst, int total) {
        line(label, {Text(amount), "+", Text(gst), "=", Text(total)});
    };
    sum("Sale Price & GST", kIdcSalePrice, kIdcSaleGst, kIdcSaleTotal);
    line("Buyer to Occupy", {yesNo(m_buyerOccupies)});
    line("Buyer FHB", {yesNo(m_firstHomeBuyer)});
    line("Buying Strata Title", {yesNo(m_strataTitle)});
    line("Buying +26Para", {yesNo(m_para26)});
    line("Discount on Sett Fees", {Text(kIdcDiscount), "%"});
    line("", {"", "", "Add GST", "", "Include Total"});
    sum("Agents Commission", kIdcCommission, kIdcCommissionGst, kIdcCommissionTotal);
    sum("Seller's Settlement Fees", kIdcSellerFee, kIdcSellerFeeGst, kIdcSellerFeeTotal);
    sum("Buyers's Settlement Fees", kIdcBuyerFee, kIdcBuyerFeeGst, kIdcBuyerFeeTotal);
    line("Transfer Fee", {Text(kIdcTransferFee)});
    line("Stamp Duty", {Text(kIdcDuty)});
    line("FID Tax (estimate)", {Text(kIdcFidTax)});
    sum("Vendor Disbursements", kIdcSellerDisb, kIdcSellerDisbGst, kIdcSellerDisbTotal);
    sum("Buyer Disbursements", kIdcBuyerDisb, kIdcBuyerDisbGst, kIdcBuyerDisbTotal);
    sum("Total Vendor", kIdcSellerTotal, kIdcSellerTotalGst, kIdcSellerTotalSum);
    sum("Total Buyer", kIdcBuyerTotal, kIdcBuyerTotalGst, kIdcBuyerTotalSum);
    CString path;
    path.Format("%s\\FeeCalc_%s.pdf", m_doc->GetScratchFolder().GetString(),
                datephrase::Now().Format("%Y%m%d%H%M%S").GetString());
    report.FileTo({path, CString(), false, InstalledViewer(*m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

// ---- sheet ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCalcSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CCalcSheet, CNewPropertySheet)
END_MESSAGE_MAP()

CCalcSheet::CCalcSheet(CSettlementDoc* doc, CWnd* pParentWnd)
    : CNewPropertySheet("Calculators", pParentWnd), m_penalty(doc), m_fees(doc) {
    AddPage(&m_area);
    AddPage(&m_date);
    AddPage(&m_length);
    AddPage(&m_penalty);
    AddPage(&m_fees);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CCalcSheet::~CCalcSheet() = default;
