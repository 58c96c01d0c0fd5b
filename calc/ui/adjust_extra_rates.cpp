// The extra rates adjustment: see adjust_extra_rates.h.
#include "calc/ui/adjust_extra_rates.h"

#include "calc/apportion.h"
#include "controls/resources.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "shell/handler_pattern.h"

#include <algorithm>
#include <mutex>

namespace calc {

namespace {

using namespace extra_rates;
using S = SettlementCalcState;

// One group's line of a total; the nine summed.
using GroupContribution = double (*)(const S& l, const S& o, int e);
// Wraps a per-group function into one that takes two states, the shape the rows of kRows need. F
// is a template argument, so each instance is an ordinary function whose address can go in the
// table. Here l is the state being summed, and o is the opening copy that supplies the flags.
template <GroupContribution F>
double AllGroups(const S& l, const S& o) {
    double sum = 0;
    for (int e = 0; e < kExtraRateGroups; ++e) sum += F(l, o, e);
    return sum;
}

// Recalculate stores the fee without its tax, so the full charge is the sum of the two fields.
double Fee(const S& l, int e) { return l.EXTRENQFEE[e] + l.EXTRENQGST[e]; }
double VHeld(const S& l, const S&, int e) { return l.EXTRVTRU[e]; }
double PHeld(const S& l, const S&, int e) { return l.extrptru[e]; }
// Money held less the share it has to cover. With 500 held and a share of 320 this gives 180.
// Without the tick nothing is subtracted, and Recalculate has already set the held amount to 0.
double VHeldTotal(const S& l, const S&, int e) { return l.EXTRVTRU[e] - (l.EXTRVTRUST[e] ? l.extrvtot[e] : 0.0); }
double PHeldTotal(const S& l, const S&, int e) { return l.extrptru[e] - (l.EXTRPTRUST[e] ? l.extrptot[e] : 0.0); }
// Negative because it is a charge against the seller. The tick makes the held amount stand in for
// the share: 500 held, a share of 320 and a fee of 20 plus 2 tax give -522 when VEnqFee is set,
// and -500 when it is not.
double VBalance(const S& l, const S& o, int e) {
    return -(l.EXTRVTRUST[e] ? l.EXTRVTRU[e] : l.extrvtot[e]) - (o.VEnqFee ? Fee(l, e) : 0.0);
}
double PBalance(const S& l, const S& o, int e) {
    return -(l.EXTRPTRUST[e] ? l.extrptru[e] : l.extrptot[e]) - (o.PEnqFee ? Fee(l, e) : 0.0);
}
// The agent's balance leaves out a group whose seller money is held while its current rates are 0.
// Both conditions must be true; otherwise EXTRATOT is taken with its sign turned.
double AgentBalance(const S& l, const S&, int e) {
    return -(l.EXTRVTRUST[e] && l.EXTRCUR[e] == 0 ? 0.0 : l.EXTRATOT[e]);
}
// The same sum as PBalance with the opposite sign, so a change to the held-or-share choice or to
// the fee has to be made in both.
double AskedBefore(const S& l, const S& o, int e) {
    return (l.EXTRPTRUST[e] ? l.extrptru[e] : l.extrptot[e]) + (o.PEnqFee ? Fee(l, e) : 0.0);
}
// These four split the fee and its tax into separate totals, under the same flags that add them to
// the balances above. A side that does not bear the fee contributes 0.
double VFee(const S& l, const S& o, int e) { return o.VEnqFee ? l.EXTRENQFEE[e] : 0.0; }
double VGst(const S& l, const S& o, int e) { return o.VEnqFee ? l.EXTRENQGST[e] : 0.0; }
double PFee(const S& l, const S& o, int e) { return o.PEnqFee ? l.EXTRENQFEE[e] : 0.0; }
double PGst(const S& l, const S& o, int e) { return o.PEnqFee ? l.EXTRENQGST[e] : 0.0; }

// Each row pairs a total of the state with the function that works out this adjustment's part in
// it. The disbursement functions appear twice because each of those totals has a second field,
// ending in F, that takes the same amount. RATERBAL alone has a condition as its third entry.
const ContributionRow kRows[] = {
    {&S::HELDVTRU, &AllGroups<VHeld>},
    {&S::HELDPTRU, &AllGroups<PHeld>},
    {&S::HELDVTOT, &AllGroups<VHeldTotal>},
    {&S::HELDPTOT, &AllGroups<PHeldTotal>},
    {&S::RATEVBAL, &AllGroups<VBalance>},
    {&S::RATEPBAL, &AllGroups<PBalance>},
    {&S::RATEABAL, &AllGroups<AgentBalance>},
    {&S::RATERBAL, &AllGroups<AskedBefore>,
     [](const S& now, const S& o) { return o.STAMPASK != 0 && now.COSTSDISB != 0; }},
    {&S::DISBVBAL, &AllGroups<VFee>},
    {&S::DISBVBALF, &AllGroups<VFee>},
    {&S::DISBVGST, &AllGroups<VGst>},
    {&S::DISBVGSTF, &AllGroups<VGst>},
    {&S::DISBPBAL, &AllGroups<PFee>},
    {&S::DISBPBALF, &AllGroups<PFee>},
    {&S::DISBPGST, &AllGroups<PGst>},
    {&S::DISBPGSTF, &AllGroups<PGst>},
};

// The order is a contract: entry i belongs to m_amounts[i] in DoDataExchange and to values[i] in
// ShowValues. Arrears and penalty each have two neighbouring entries, one to type in and one to
// show the figure again, so a new box must be added at the same place in both lists and the count
// of 18 raised throughout.
constexpr int kAmountIds[18] = {
    kEnquiryFee,   kEnquiryGst, kInterimAmount,    kCurrent,         kArrears,        kArrearsShown,  kPenalty,
    kPenaltyShown, kAmountDue,  kSellerHeldAmount, kBuyerHeldAmount, kSellerPrevious, kBuyerPrevious, kSellerCurrent,
    kBuyerCurrent, kPaid,       kSellerBalance,    kBuyerBalance};

// The number is padded to three places, so 45 days gets a leading space and lines up with 120
// days.
CString DaysText(int days) {
    CString text;
    text.Format("%3d days", days);
    return text;
}

using mfc::ui::DialogBuilder;
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kCode = ES_UPPERCASE | ES_AUTOHSCROLL;
// Column positions in dialog units: the seller's boxes run from 150 to 222 and the buyer's start
// at 228, leaving a gap of 6.
constexpr int kSeller = 150, kBuyer = 228, kBox = 72, kRow = 12;

// The label sits 2 units lower than its box, which centres 8 units of text on a box 12 high.
void Line(DialogBuilder& b, LPCTSTR label, int y) { b.LText(label, IDC_STATIC, 10, y + 2, 136, 8); }

void RegisterTemplate() {
    DialogBuilder b(kDialogExtraRates, "Extra Rates", 0, 0, 310, 420);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    b.LText("", kCaption, 10, 4, 290, 8);
    Line(b, "Payable To", 16);
    b.EditText(kPayableTo, kSeller, 16, 150, kRow, ES_AUTOHSCROLL);
    Line(b, "Description", 32);
    b.EditText(kDescription, kSeller, 32, 150, kRow, ES_AUTOHSCROLL);
    Line(b, "Current Dates - Start", 48);
    b.EditText(kStart, kSeller, 48, 50, kRow, ES_AUTOHSCROLL)
        .RText("Finish", IDC_STATIC, kSeller + 52, 50, 24, 8)
        .EditText(kFinish, kBuyer, 48, kBox, kRow, ES_AUTOHSCROLL);
    Line(b, "Enquiry Fee", 64);
    // The code and tax boxes share the buyer's column: 16 wide from 228, then 52 wide from 248,
    // ending at 300 like the boxes below. The tax box is read-only because Recalculate works it
    // out.
    b.EditText(kEnquiryFee, kSeller, 64, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kBuyer, 64, 16, kRow, kCode)
        .EditText(kEnquiryGst, kBuyer + 20, 64, kBox - 20, kRow, kShown);
    Line(b, "Rate Increase", 80);
    b.EditText(kIncrease, kSeller, 80, 30, kRow, ES_RIGHT).LText("%", IDC_STATIC, kSeller + 34, 82, 10, 8);
    Line(b, "Interim Yearly, Date", 96);
    b.EditText(kInterimDate, kSeller, 96, kBox - 16, kRow, ES_AUTOHSCROLL)
        .AutoCheckBox("", kInterimYearly, kSeller + kBox - 12, 97, 10, 10)
        .LText("Amount", IDC_STATIC, kBuyer - 2, 98, 30, 8)
        .EditText(kInterimAmount, kBuyer + 28, 96, kBox - 28, kRow, kAmount);
    const struct {
        LPCTSTR label;
        int id;
    } rows[] = {{"Current Rates", kCurrent}, {"Arrears", kArrears}, {"Penalty", kPenalty}, {"Amount Due", kAmountDue}};
    // The four rows fall at 112, 128, 144 and 160, so a fifth would run into the tick boxes at
    // 178.
    int y = 112;
    for (const auto& r : rows) {
        Line(b, r.label, y);
        b.EditText(r.id, kSeller, y, kBox, kRow, kAmount);
        y += 16;
    }
    b.AutoCheckBox("Credit Buyer Seller's Share", kCredit, 10, 178, 136, 10);
    // Created hidden; OnInitDialog shows it unless the acting code is B.
    b.AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kSeller, 178, 150, 10).Not(WS_VISIBLE);
    b.CText("Seller", IDC_STATIC, kSeller, 194, kBox, 8).CText("Buyer", IDC_STATIC, kBuyer, 194, kBox, 8);
    Line(b, "Money Held in Trust", 206);
    // The held ticks and amounts start outside the tab order, and the amounts read-only.
    // OnInitDialog opens them only for a side that is acted for.
    b.AutoCheckBox("", kSellerHeld, kSeller + 32, 207, 10, 10).Not(WS_TABSTOP);
    b.AutoCheckBox("", kBuyerHeld, kBuyer + 32, 207, 10, 10).Not(WS_TABSTOP);
    Line(b, "Amount Held in Trust", 222);
    b.EditText(kSellerHeldAmount, kSeller, 222, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerHeldAmount, kBuyer, 222, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.LText("Adjusted as at", kAdjustedAsAt1, 10, 240, 136, 8);
    b.EditText(kSellerInterimDays, kSeller, 238, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerInterimDays, kBuyer, 238, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Previous Rates", 254);
    b.EditText(kSellerPrevious, kSeller, 254, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerPrevious, kBuyer, 254, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.LText("Adjusted as at", kAdjustedAsAt2, 10, 272, 136, 8);
    b.EditText(kSellerDays, kSeller, 270, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerDays, kBuyer, 270, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Current Rates", 286);
    b.EditText(kSellerCurrent, kSeller, 286, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerCurrent, kBuyer, 286, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Arears", 302);
    b.EditText(kArrearsShown, kSeller, 302, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Penalty Interest", 318);
    b.EditText(kPenaltyShown, kSeller, 318, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Less Already Paid", 334);
    b.EditText(kPaid, kSeller, 334, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Balance Due", 350);
    b.EditText(kSellerBalance, kSeller, 350, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerBalance, kBuyer, 350, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, 10, 372, 60, 16);
    b.Register();
}

}  // namespace

// The span only points at kRows, which has static storage, so it stays valid for the whole run of
// the program.
const std::span<const ContributionRow> kExtraRatesContributions(kRows);

int SaveExtraRates(CSettlementDoc& doc) { return SaveAdjustment(doc, kExtraRatesContributions); }

// Must run before the sheet's window is created, since the titles are taken from m_psp at that
// point. The captions array has nine entries, matching kExtraRateGroups.
void NameExtraRatesPages(CExtraRatesSheet& sheet, const CString& firmCode) {
    const std::array<CString, 9> captions = shell::ExtraRatesPageCaptions(firmCode);
    for (int k = 0; k < kExtraRateGroups; ++k) {
        CPropertiesCalcExtraRates& page = sheet.m_pages[size_t(k)];
        page.m_title = captions[size_t(k)];
        // pszTitle points into the buffer of m_title, so the text is kept in the page itself.
        // Assigning m_title again later would leave this pointer stale.
        page.m_psp.pszTitle = page.m_title.GetString();
        page.m_psp.dwFlags |= PSP_USETITLE;
    }
}

bool LoadExtraRatesSheet(CExtraRatesSheet& sheet) {
    for (int k = 0; k < kExtraRateGroups; ++k) {
        // Pages start with group 0, so without this numbering all nine would edit the same group.
        sheet.m_pages[size_t(k)].m_group = k;
        sheet.m_pages[size_t(k)].m_doc = &sheet.Session();
    }
    // The old copy is dropped first, so a failed load cannot leave the copy of an earlier file
    // behind. The new one is taken only after both the opening and the loading succeed, and before
    // a page can change the state.
    ForgetOpeningCopy();
    AdjustmentTables tables;
    if (tables.Open(sheet.Session()) && tables.SeekAndLoad(sheet.Session())) TakeOpeningCopy(sheet.Session());
    return true;
}

void RunExtraRatesCommand(shell::CommandContext& ctx) {
    CSettlementDoc* doc = &ctx.Session();
    RunAdjustmentCommand<CExtraRatesSheet>(ctx, &SaveExtraRates, ExtraRatesOptions(), [doc](CExtraRatesSheet& sheet) {
        NameExtraRatesPages(sheet, doc->GetFirmCode(false));
        return LoadExtraRatesSheet(sheet);
    });
}

// Each page's constructor calls this inside the argument to its base class, so the template is
// registered before its number is used. The flag makes the calls of the other eight pages do
// nothing.
void RegisterExtraRatesResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterTemplate();
    });
}

}  // namespace calc

using namespace calc::extra_rates;

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExtraRatesSheet, CNewPropertySheet)

CExtraRatesSheet::CExtraRatesSheet(CSettlementDoc& doc) : CNewPropertySheet("Extra Rates"), m_doc(doc) {
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // The sheet keeps pointers to the pages, which are its own members and so live as long as it
    // does.
    for (auto& page : m_pages) {
        page.m_doc = &doc;
        AddPage(&page);
    }
}

CExtraRatesSheet::~CExtraRatesSheet() = default;

// ---- one page ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcExtraRates, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesCalcExtraRates, CNewPropertyPage)
    ON_EN_KILLFOCUS(kPayableTo, Cycle)
    ON_EN_KILLFOCUS(kStart, Cycle)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kIncrease, Cycle)
    ON_EN_KILLFOCUS(kInterimAmount, Cycle)
    ON_EN_KILLFOCUS(kCurrent, Cycle)
    ON_EN_KILLFOCUS(kArrears, Cycle)
    ON_EN_KILLFOCUS(kPenalty, Cycle)
    ON_EN_KILLFOCUS(kAmountDue, Cycle)
    ON_EN_KILLFOCUS(kSellerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kBuyerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kDescription, OnDescription)
    ON_EN_KILLFOCUS(kFinish, OnFinishDate)
    ON_EN_KILLFOCUS(kInterimDate, OnInterimDate)
    ON_BN_CLICKED(kCredit, Cycle)
    ON_BN_CLICKED(kSellerHeld, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kBuyerHeld, Cycle)
    ON_BN_CLICKED(kInterimYearly, Cycle)
    ON_BN_CLICKED(kReset, OnResetButton)
END_MESSAGE_MAP()

CPropertiesCalcExtraRates::CPropertiesCalcExtraRates()
    : CNewPropertyPage((calc::RegisterExtraRatesResources(), calc::kDialogExtraRates)) {}

CPropertiesCalcExtraRates::~CPropertiesCalcExtraRates() = default;

void CPropertiesCalcExtraRates::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    // This only ties the controls to their objects; no values move here. ReadBoxes and ShowValues
    // carry the text, so the later UpdateData calls do not change the amounts.
    for (int i = 0; i < 18; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_enquiryCodeBox);
    DDX_Control(pDX, kPayableTo, m_payeeBox);
}

BOOL CPropertiesCalcExtraRates::OnInitDialog() {
    // The base call runs the data exchange, which must come before the boxes are used through
    // their member objects below.
    CNewPropertyPage::OnInitDialog();
    m_startBox.AttachToDlgItem(this, kStart);
    m_finishBox.AttachToDlgItem(this, kFinish);
    m_interimBox.AttachToDlgItem(this, kInterimDate);
    m_payeeBox.listMode = 1;
    // EXTRENQC holds a single character.
    m_enquiryCodeBox.SetLimitText(1);
    if (!m_doc) return TRUE;
    SetDlgItemText(kCaption, calc::AdjustmentCaption("Edit Extra Rates - (%s) acting for %s", *m_doc));

    SettlementCalcState& s = CalcState();
    const int e = m_group;
    // A date of 0 means none was entered. The defaults go into the state and not just the boxes,
    // so showing a page for an unused group already gives it the year's period.
    if (s.EXTRDAT1[e] == 0) s.EXTRDAT1[e] = s.YearDat1;
    if (s.EXTRDAT2[e] == 0) s.EXTRDAT2[e] = s.YearDat2;
    // While the group has no current rates and no money held, the tick follows RATECRED each time
    // the page is initialised, replacing what was loaded.
    if (s.EXTRCUR[e] == 0 && !s.EXTRVTRUST[e] && !s.EXTRPTRUST[e]) s.EXTRPAP[e] = s.RATECRED;

    const CString acting = m_doc->GetActingCode();
    GetDlgItem(kAgentToPay)->ShowWindow(acting == "B" ? SW_HIDE : SW_SHOW);
    // V opens the seller's side, P the buyer's and B both; with another code both held ticks stay
    // disabled.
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
    // Nothing is recalculated on opening, so the shares and balances appear as they were loaded
    // until the first change.
    ShowValues();
    return TRUE;
}

void CPropertiesCalcExtraRates::OnCancel() {
    // Set before the base call because closing takes the focus from a box, and that sends its
    // kill-focus message. The handlers would otherwise write the boxes into the state or put up a
    // message during a cancel.
    m_closing = true;
    CNewPropertyPage::OnCancel();
}

// Copies the boxes straight into the shared state, so the handlers' date and description checks
// run on values already stored there. It gives false before touching the state when the data
// exchange fails, and callers must then stop.
bool CPropertiesCalcExtraRates::ReadBoxes() {
    if (!UpdateData(TRUE)) return false;
    SettlementCalcState& s = CalcState();
    const int e = m_group;
    GetDlgItemText(kPayableTo, s.EXTRNAME[e]);
    GetDlgItemText(kDescription, s.EXTRDESC[e]);
    s.EXTRDAT1[e] = int64_t(m_startBox.GetDateBoxValue());
    s.EXTRDAT2[e] = int64_t(m_finishBox.GetDateBoxValue());
    s.EXTRDATI[e] = int64_t(m_interimBox.GetDateBoxValue());
    // Each value is a reference to a field of the state, so the loop below writes the state
    // itself. The tax is read too, but Recalculate replaces it.
    const struct {
        int id;
        double& value;
    } amounts[] = {
        {kEnquiryFee, s.EXTRENQFEE[e]}, {kEnquiryGst, s.EXTRENQGST[e]},     {kInterimAmount, s.extrcuri[e]},
        {kCurrent, s.EXTRCUR[e]},       {kArrears, s.extrArr[e]},           {kPenalty, s.extrpen[e]},
        {kAmountDue, s.EXTRCHA[e]},     {kSellerHeldAmount, s.EXTRVTRU[e]}, {kBuyerHeldAmount, s.extrptru[e]}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    s.EXTRENQC[e] = calc::ReadCode(*this, kEnquiryCode);
    s.extrperc[e] = calc::ReadAmount(*this, kIncrease);
    s.EXTRFLAGI[e] = IsDlgButtonChecked(kInterimYearly) == BST_CHECKED;
    s.EXTRCREDIT[e] = IsDlgButtonChecked(kCredit) == BST_CHECKED;
    s.EXTRPAP[e] = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    s.EXTRVTRUST[e] = IsDlgButtonChecked(kSellerHeld) == BST_CHECKED;
    s.EXTRPTRUST[e] = IsDlgButtonChecked(kBuyerHeld) == BST_CHECKED;
    return true;
}

// Brings the group's fields into agreement and then has the shares worked out. It reads only the
// state, so the boxes must have been read first, and ShowValues must follow for the results to be
// seen. The steps depend on their order: the dates settle the interim amount, which goes into the
// whole charge, which limits the amount due.
void CPropertiesCalcExtraRates::Recalculate() {
    SettlementCalcState& s = CalcState();
    const int e = m_group;
    double gst = 0;
    char& code = s.EXTRENQC[e];
    // An empty code is passed as a space. A changed fee means tax was taken out of it, and the
    // code is then replaced by RATEGSTC; keeping the old code would have the next pass split the
    // already reduced fee again.
    const double without = SplitGst(s.EXTRENQFEE[e], code ? code : ' ', gst);
    if (without != s.EXTRENQFEE[e]) code = s.RATEGSTC;
    s.EXTRENQFEE[e] = without;
    s.EXTRENQGST[e] = gst;

    int64_t& start = s.EXTRDAT1[e];
    int64_t& finish = s.EXTRDAT2[e];
    // A finish before the start is moved up to the start: 10 July to 1 July becomes 10 July to 10
    // July. This also gives the clamp below the ordered bounds it requires.
    if (start && finish && start > finish) finish = start;
    if (!start || !finish) s.EXTRDATI[e] = 0;
    if (s.EXTRDATI[e] == 0) {
        s.extrvdayi[e] = s.extrpdayi[e] = 0;
        s.extrvcuri[e] = s.extrpcuri[e] = 0;
        s.EXTRFLAGI[e] = 0;
        s.extrcuri[e] = 0;
    } else {
        // Catches a period that was changed around an existing interim date: if the start moves to
        // 1 September, an interim date of 15 August becomes 1 September.
        s.EXTRDATI[e] = std::clamp(s.EXTRDATI[e], start, finish);
        s.extrperc[e] = 0;
    }
    // The save adds up held amounts without looking at the tick, so an unticked side must hold 0.
    if (!s.EXTRVTRUST[e]) s.EXTRVTRU[e] = 0;
    if (!s.EXTRPTRUST[e]) s.extrptru[e] = 0;
    // These two cases force the credit on, so unticking it has no lasting effect while the buyer's
    // tick stands with no amount or an increase is entered.
    if (s.EXTRPTRUST[e] && s.extrptru[e] == 0) s.EXTRCREDIT[e] = 1;
    if (s.extrperc[e] != 0) s.EXTRCREDIT[e] = 1;

    // The amount due may not exceed the whole charge. Arrears of 100, current rates of 900 and a
    // penalty of 20 make 1020, so 1100 entered becomes 1020, while 400 stays. For a credit with a
    // whole of -300, an entry of -400 becomes -300.
    const double whole = s.extrArr[e] + s.EXTRCUR[e] + s.extrpen[e] + s.extrcuri[e];
    // A credit (negative current rates) keeps the larger of the two.
    s.EXTRCHA[e] = RoundAmount(s.EXTRCUR[e] >= 0 ? std::min(s.EXTRCHA[e], whole) : std::max(s.EXTRCHA[e], whole), 2);
    // What is not due counts as paid: 1020 less 400 gives 620. With a rate increase the current
    // rates are left out, so arrears of 100 and a penalty of 20 with 50 due give 70 paid.
    const double due = s.extrperc[e] != 0 ? s.extrpen[e] + s.extrArr[e] : whole;
    s.extrpai[e] = RoundAmount(due - s.EXTRCHA[e], 2);
    // Called last so that it works from the corrected dates, ticks and paid amount.
    CalcExtraRates(1, e);
}

// Writes the group's state to the boxes. Setting text or ticks from code sends neither a
// kill-focus nor a click message, so this does not start another Cycle.
void CPropertiesCalcExtraRates::ShowValues() {
    const SettlementCalcState& s = CalcState();
    const int e = m_group;
    SetDlgItemText(kPayableTo, s.EXTRNAME[e]);
    SetDlgItemText(kDescription, s.EXTRDESC[e]);
    SetDlgItemText(kStart, TimeToText(s.EXTRDAT1[e]));
    SetDlgItemText(kFinish, TimeToText(s.EXTRDAT2[e]));
    SetDlgItemText(kInterimDate, TimeToText(s.EXTRDATI[e]));
    // Must follow the order of kAmountIds entry by entry, which is why extrArr and extrpen each
    // stand twice.
    const double values[18] = {s.EXTRENQFEE[e], s.EXTRENQGST[e], s.extrcuri[e],  s.EXTRCUR[e],  s.extrArr[e],
                               s.extrArr[e],    s.extrpen[e],    s.extrpen[e],   s.EXTRCHA[e],  s.EXTRVTRU[e],
                               s.extrptru[e],   s.extrvcuri[e],  s.extrpcuri[e], s.extrvcur[e], s.extrpcur[e],
                               s.extrpai[e],    s.extrvtot[e],   s.extrptot[e]};
    for (int i = 0; i < 18; ++i) SetDlgItemText(calc::kAmountIds[i], calc::AmountText(values[i]));
    SetDlgItemText(kEnquiryCode, calc::CodeText(s.EXTRENQC[e]));
    CString increase;
    // The increase is shown as a whole number, cut and not rounded, so 7.5 appears as 7.
    increase.Format("%2d", int(s.extrperc[e]));
    SetDlgItemText(kIncrease, increase);
    const CString adjusted = "Adjusted as at " + TimeToText(s.AdjustDate);
    SetDlgItemText(kAdjustedAsAt1, adjusted);
    SetDlgItemText(kAdjustedAsAt2, adjusted);
    SetDlgItemText(kSellerInterimDays, calc::DaysText(s.extrvdayi[e]));
    SetDlgItemText(kBuyerInterimDays, calc::DaysText(s.extrpdayi[e]));
    SetDlgItemText(kSellerDays, calc::DaysText(s.extrvday[e]));
    SetDlgItemText(kBuyerDays, calc::DaysText(s.extrpday[e]));
    const struct {
        int id;
        int on;
    } ticks[] = {{kInterimYearly, s.EXTRFLAGI[e]},
                 {kCredit, s.EXTRCREDIT[e]},
                 {kAgentToPay, s.EXTRPAP[e]},
                 {kSellerHeld, s.EXTRVTRUST[e]},
                 {kBuyerHeld, s.EXTRPTRUST[e]}};
    // Any value other than 0 shows as ticked; ReadBoxes stores it back as 1 or 0.
    for (const auto& t : ticks) CheckDlgButton(t.id, t.on ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
}

// The common answer to a changed box. When reading fails it stops before ShowValues, which would
// overwrite what the user typed.
void CPropertiesCalcExtraRates::Cycle() {
    if (m_closing) return;
    if (!ReadBoxes()) return;
    Recalculate();
    ShowValues();
}

void CPropertiesCalcExtraRates::OnResetButton() {
    // Read first because the reset is partial: the enquiry fee, its code, the rate increase and
    // the agent's tick keep what stands in their boxes.
    if (!ReadBoxes()) return;
    SettlementCalcState& s = CalcState();
    const int e = m_group;
    s.EXTRNAME[e] = "";
    s.EXTRDESC[e] = "";
    s.EXTRDAT1[e] = s.YearDat1;
    s.EXTRDAT2[e] = s.YearDat2;
    s.EXTRFLAGI[e] = 0;
    s.EXTRDATI[e] = 0;
    s.extrcuri[e] = 0;
    // Turning the ticks off is enough, since Recalculate then sets both held amounts to 0. In the
    // same way the cleared interim date empties the interim shares and days.
    s.EXTRVTRUST[e] = s.EXTRPTRUST[e] = 0;
    s.extrpen[e] = s.extrArr[e] = s.EXTRCHA[e] = s.EXTRCUR[e] = 0;
    s.EXTRCREDIT[e] = 0;
    Recalculate();
    ShowValues();
}

void CPropertiesCalcExtraRates::OnDescription() {
    if (m_closing) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    // The trimming is done on copies, so a description of blanks counts as empty while the stored
    // text is unchanged. With both texts empty nothing is recalculated.
    CString description = s.EXTRDESC[m_group], payee = s.EXTRNAME[m_group];
    description.Trim();
    payee.Trim();
    if (!description.IsEmpty()) {
        Recalculate();
        ShowValues();
    } else if (!payee.IsEmpty()) {
        AfxMessageBox("Must specify a Description if Payable To is not blank", MB_OK);
        GetDlgItem(kDescription)->SetFocus();
    }
}

void CPropertiesCalcExtraRates::OnFinishDate() {
    if (m_closing) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    // Checked before Recalculate, which would move the finish to the start without a word. An
    // empty finish or one equal to the start passes.
    if (s.EXTRDAT2[m_group] && s.EXTRDAT2[m_group] < s.EXTRDAT1[m_group]) {
        AfxMessageBox("End Date must be after Start Date", MB_OK);
        GetDlgItem(kFinish)->SetFocus();
        return;
    }
    Recalculate();
    ShowValues();
}

void CPropertiesCalcExtraRates::OnInterimDate() {
    if (m_closing) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    const int e = m_group;
    // Checked before Recalculate, whose clamp would otherwise replace the date silently. For a
    // period from 1 July to 30 June, 30 June is accepted and the following day refused.
    if (s.EXTRDATI[e] == 0 || (s.EXTRDATI[e] >= s.EXTRDAT1[e] && s.EXTRDATI[e] <= s.EXTRDAT2[e])) {
        Recalculate();
        ShowValues();
        return;
    }
    CString text;
    // Format takes its arguments without type checks, so the strings are passed as plain character
    // pointers; the temporaries behind them last until the call ends.
    text.Format("Interim Date must after %s and before %s", TimeToText(s.EXTRDAT1[e]).GetString(),
                TimeToText(s.EXTRDAT2[e]).GetString());
    AfxMessageBox(text, MB_OK);
    GetDlgItem(kInterimDate)->SetFocus();
}
