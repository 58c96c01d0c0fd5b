// The Fees & Duties sheet: see adjust_fees_sheet.h.
#include "calc/ui/adjust_fees_sheet.h"

#include "calc/duty.h"
#include "calc/ui/sheet_buttons.h"
#include "controls/resources.h"
#include "core/date_text.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

using namespace calc::fees;
using S = SettlementCalcState;

namespace calc {

namespace {

using mfc::ui::DialogBuilder;
// The property sheet takes a tab's text from the caption of the page's template. DS_CONTROL lets
// the keyboard move through the page's boxes as part of the sheet.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_CONTROL;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
// Read-only boxes show worked-out figures. Page 1 opens some of them again through MakeEditable
// when it knows the file and the user's rights.
constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
// Codes are turned into capitals as they are typed, and the recalculation compares them letter by
// letter.
constexpr DWORD kCode = ES_UPPERCASE | ES_AUTOHSCROLL;
constexpr DWORD kShownCode = ES_UPPERCASE | ES_AUTOHSCROLL | ES_READONLY;
// Columns: label, seller's amount and code, buyer's amount (or GST) and code.
constexpr int kLabel = 8, kCol1 = 160, kCode1 = 222, kCol2 = 244, kCode2 = 306;
constexpr int kBox = 58, kCodeBox = 16, kRow = 12;

// A text 8 units high set 2 lower stands in the middle of a box 12 high on the same row.
void Label(DialogBuilder& b, LPCTSTR text, int y, int id = IDC_STATIC) { b.LText(text, id, kLabel, y + 2, 148, 8); }

// Lays out page 1 with the settlement fee boxes of both sides read-only; OnInitDialog opens those
// that the user may change. The ids used here are the ones that ReadBoxes and ShowValues work
// through, so a box left out would break both.
void RegisterPage1() {
    DialogBuilder b(kDialogFees1, "Fees && Duties", 0, 0, 360, 302);
    b.Style(kPageStyle).Font("MS Shell Dlg", 8);
    b.CText("Seller", IDC_STATIC, kCol1, 6, kBox, 8).CText("Buyer", IDC_STATIC, kCol2, 6, kBox, 8);
    Label(b, "Settlement Fees EX-GST  (scale)", 18);
    b.EditText(kVScale, kCol1, 18, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kPScale, kCol2, 18, kBox, kRow, kShown).Not(WS_TABSTOP);
    Label(b, "Settlement Fees", 34);
    b.EditText(kVFee, kCol1, 34, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kVCode, kCode1, 34, kCodeBox, kRow, kShownCode).Not(WS_TABSTOP);
    b.EditText(kPFee, kCol2, 34, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kPCode, kCode2, 34, kCodeBox, kRow, kShownCode).Not(WS_TABSTOP);
    Label(b, "GST on Settlement Fees", 50);
    b.EditText(kVGst, kCol1, 50, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kPGst, kCol2, 50, kBox, kRow, kShown).Not(WS_TABSTOP);
    Label(b, "Settlement Fees INCLUDING GST", 66);
    b.EditText(kVIncluding, kCol1, 66, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kPIncluding, kCol2, 66, kBox, kRow, kShown).Not(WS_TABSTOP);
    Label(b, "Hide Settlement Fee Disc", 82);
    b.AutoCheckBox("Seller", kVHideDiscount, kCol1, 82, 40, 10).AutoCheckBox("Buyer", kPHideDiscount, kCol2, 82, 40, 10);
    // Hidden until ShowDiscounts has a text for them.
    b.LText("", kVDiscount, kCol1 + 42, 83, 40, 8).Not(WS_VISIBLE);
    b.LText("", kPDiscount, kCol2 + 42, 83, 40, 8).Not(WS_VISIBLE);

    b.LText("Agent's Commission   (Scale)", IDC_STATIC, kLabel, 100, 148, 8).Not(WS_VISIBLE);
    // The hidden scale box lies in the same place as the commission box but still carries
    // AGENTSFEEB: ShowValues fills it, ReadBoxes reads it back and Reset charges it as the
    // commission.
    b.EditText(kAgentScale, kCol1, 98, kBox, kRow, kShown).Not(WS_VISIBLE | WS_TABSTOP);
    Label(b, "Agent's Commission", 98);
    b.EditText(kAgentFee, kCol1, 98, kBox, kRow, kAmount)
        .EditText(kAgentCode, kCode1, 98, kCodeBox, kRow, kCode)
        .LText("inc. Disbursements", IDC_STATIC, kCol2, 100, 110, 8);
    Label(b, "GST on Agent's Commission", 114);
    b.EditText(kAgentGst, kCol1, 114, kBox, kRow, kAmount).LText("hidden on statement", IDC_STATIC, kCol2, 116, 110, 8);
    Label(b, "Agent's Commssion including GST", 130);
    b.EditText(kAgentIncluding, kCol1, 130, kBox, kRow, kShown)
        .Not(WS_TABSTOP)
        .LText("inc. Disb. && Taxes", IDC_STATIC, kCol2, 132, 110, 8);
    b.AutoCheckBox("Hide Agent's Comm. Disc", kHideAgentDiscount, kCol1, 146, 120, 10);
    Label(b, "Advertising Cost", 162);
    b.EditText(kAdvertising, kCol1, 162, kBox, kRow, kShown).Not(WS_TABSTOP);
    Label(b, "Transfer Fee", 178);
    // The transfer code starts read-only and is opened by OnInitDialog when REGOINCGST is set.
    b.EditText(kTransfer, kCol1, 178, kBox, kRow, kAmount)
        .EditText(kTransferCode, kCode1, 178, kCodeBox, kRow, kShownCode)
        .Not(WS_TABSTOP)
        .EditText(kTransferGst, kCol2, 178, kBox, kRow, kShown)
        .Not(WS_TABSTOP);
    Label(b, "Stamp Duty (Buyer Eligible)", 194);
    b.EditText(kDuty, kCol1, 194, kBox, kRow, kAmount).LText("", kDutyCategory, kCol2, 196, 112, 8);
    b.AutoCheckBox("First Home Buyer", kFirstHomeBuyer, kLabel, 210, 80, 10)
        .AutoCheckBox("Buyer To Occupy", kBuyerToOccupy, 96, 210, 80, 10)
        .AutoCheckBox("Ask for Stamp Duty  (Prior to Settlement)", kAskForDuty, kLabel, 224, 150, 10)
        .AutoCheckBox("Nominee Charge", kNominee, kCol1, 224, 80, kRow - 2)
        .EditText(kNomineeFee, kCol2, 223, kBox, kRow, kShown)
        .Not(WS_TABSTOP);
    // Has an id of its own because OnInitDialog rewrites the text for files that ask for costs and
    // disbursements.
    Label(b, "Stamp Duty already Received", 238, kReceivedLabel);
    b.EditText(kReceived, kCol1, 238, kBox, kRow, kAmount)
        .AutoCheckBox("Transfer Stamped && Paid", kStampedAndPaid, kCol2, 239, 110, 10);
    Label(b, "DLI Enquiry Processing Fee", 254);
    b.EditText(kDliFee, kCol1, 254, kBox, kRow, kAmount)
        .EditText(kDliCode, kCode1, 254, kCodeBox, kRow, kCode)
        .EditText(kDliGst, kCol2, 254, kBox, kRow, kShown)
        .Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, kLabel, 278, 60, 16);
    b.Register();
}

// A disbursement row: label, amount, code, GST.
void Row(DialogBuilder& b, LPCTSTR label, int labelId, int amount, int code, int gst, int y) {
    // The label gets an id so that a firm's layout can rename or hide the row. The GST box is
    // read-only, as the recalculation fills it from the amount and code.
    Label(b, label, y, labelId);
    b.EditText(amount, kCol1, y, kBox, kRow, kAmount)
        .EditText(code, kCode1, y, kCodeBox, kRow, kCode)
        .EditText(gst, kCol2, y, kBox, kRow, kShown)
        .Not(WS_TABSTOP);
}

// Both sides use the same control ids, each in its own dialog, which is what lets
// CFeesDisbursementsPage serve both. The buyer's template adds the clause 42 rows, and the class
// must touch those for side P alone.
void RegisterDisbursementsPage(UINT id, const char* caption, bool buyer) {
    DialogBuilder b(id, caption, 0, 0, 360, 356);
    b.Style(kPageStyle).Font("MS Shell Dlg", 8);
    b.AutoCheckBox("Charge Enquiry Fees", kChargeEnquiryFees, kLabel, 6, 120, 10);
    b.GroupBox("Estimated", IDC_STATIC, 4, 20, 352, 64);
    Label(b, "Petties && Searches Summary", 32);
    b.EditText(kEstimate, kCol1, 32, kBox, kRow, kAmount).EditText(kEstimateGst, kCol2, 32, kBox, kRow, kAmount);
    b.LText("F.I.D. Tax", IDC_STATIC, kLabel, 50, 60, 8).Not(WS_VISIBLE);
    // The two hidden tax estimates still count: they are read and shown like the other boxes and
    // form part of the estimated total.
    b.EditText(kFidEstimate, kCol1, 48, kBox, kRow, kAmount).Not(WS_VISIBLE);
    b.LText("B.A.D. Tax", IDC_STATIC, 80, 50, 60, 8).Not(WS_VISIBLE);
    b.EditText(kBadEstimate, kCol2, 48, kBox, kRow, kAmount).Not(WS_VISIBLE);
    Label(b, "Disbursements Total (Estimate)", 66);
    b.EditText(kEstimateTotal, kCol1, 66, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kEstimateTotalGst, kCol2, 66, kBox, kRow, kShown).Not(WS_TABSTOP);

    b.GroupBox("Actual", IDC_STATIC, 4, 88, 352, 204);
    b.CText("Amount", IDC_STATIC, kCol1, 98, kBox, 8)
        .CText("Code", IDC_STATIC, kCode1 - 4, 98, 24, 8)
        .CText("GST", IDC_STATIC, kCol2, 98, kBox, 8);
    Row(b, "Title && Document Searches", IDC_STATIC, kSearches, kSearchesCode, kSearchesGst, 110);
    Row(b, "Bank Cheque Fees", kBankLabel, kBank, kBankCode, kBankGst, 126);
    Row(b, "Postage && Couriers", kPostageLabel, kPostage, kPostageCode, kPostageGst, 142);
    Row(b, "Courier", kCourierLabel, kCourier, kCourierCode, kCourierGst, 158);
    Row(b, "Telephone && Facsimile", kPhoneLabel, kPhone, kPhoneCode, kPhoneGst, 174);
    Row(b, "Company Search", kCompanyLabel, kCompany, kCompanyCode, kCompanyGst, 190);
    Row(b, "Misc. Expenses && Photocopying", kMiscLabel, kMisc, kMiscCode, kMiscGst, 206);
    Label(b, "Amount moved through Trust A/C", 222, kTrustLabel);
    b.EditText(kTrustAmount, kCol1, 222, kBox, kRow, kAmount);
    // The tax rows: kept for the firms whose layout shows them, hidden in every layout here.
    b.LText("F.I.D. Tax", kFidLabel, kLabel, 240, 148, 8).Not(WS_VISIBLE);
    b.EditText(kFidActual, kCol1, 238, kBox, kRow, kAmount).Not(WS_VISIBLE);
    b.LText("B.A.D. Tax", kBadLabel, kLabel, 256, 148, 8).Not(WS_VISIBLE);
    b.EditText(kBadActual, kCol1, 254, kBox, kRow, kAmount).Not(WS_VISIBLE);
    Label(b, "Disbursements Total (Actual)", 272);
    b.EditText(kActualTotal, kCol1, 272, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kActualTotalGst, kCol2, 272, kBox, kRow, kShown).Not(WS_TABSTOP);
    if (buyer) {
        b.AutoCheckBox("Charge WAPC Clause 42 Certicate", kClause42, kLabel, 297, 148, 10);
        b.EditText(kClause42Amount, kCol1, 296, kBox, kRow, kAmount)
            .EditText(kClause42Code, kCode1, 296, kCodeBox, kRow, kCode)
            .EditText(kClause42Gst, kCol2, 296, kBox, kRow, kShown)
            .Not(WS_TABSTOP);
        b.EditText(kDliClause42Amount, kCol1, 312, kBox, kRow, kAmount)
            .EditText(kDliClause42Code, kCode1, 312, kCodeBox, kRow, kCode)
            .EditText(kDliClause42Gst, kCol2, 312, kBox, kRow, kShown)
            .Not(WS_TABSTOP);
        // Never shown: the strata enquiry fee is charged on the strata levies.
        b.AutoCheckBox("Charge Strata Enq Fee", kStrataFirst, kLabel, 329, 148, 10, WS_DISABLED).Not(WS_VISIBLE);
        b.EditText(kStrataFirst + 1, kCol1, 328, kBox, kRow, kAmount | WS_DISABLED).Not(WS_VISIBLE);
        b.EditText(kStrataFirst + 2, kCode1, 328, kCodeBox, kRow, kCode | WS_DISABLED).Not(WS_VISIBLE);
        b.EditText(kStrataLast, kCol2, 328, kBox, kRow, kShown | WS_DISABLED).Not(WS_VISIBLE);
    }
    b.PushButton("Reset", kReset, kLabel, 334, 60, 16);
    b.Register();
}

// A code field may hold a blank or a zero character; both count as having no code.
bool Blank(char code) { return code == ' ' || code == '\0'; }
// The acting code is V for the seller, P for the buyer and B for both, so B answers yes here and
// in ForBuyer.
bool ForSeller(const CString& acting) { return acting == "V" || acting == "B"; }
bool ForBuyer(const CString& acting) { return acting == "P" || acting == "B"; }

// Step 2 of page 1's opening: the rate library's default codes where the file has none.
void DefaultCodes(S& s, const CString& acting) {
    // The courier and company search codes are filled one by one, whichever side the file acts
    // for, and a code the file already has is kept.
    const struct {
        char S::*code;
        char S::*library;
    } courier[] = {{&S::PCOURC, &S::RATEPCOUC},
                   {&S::VCOURC, &S::RATEVCOUC},
                   {&S::PCOMPSC, &S::RATECOMPC},
                   {&S::VCOMPSC, &S::RATECOMPC}};
    for (const auto& c : courier)
        if (Blank(s.*c.code)) s.*c.code = s.*c.library;
    // A stored fee of 0 counts as not set and takes the library's fee.
    if (s.NOMINFEE == 0) s.NOMINFEE = s.RATENOM;
    if (Blank(s.VPETTC) && Blank(s.VPOSTC) && Blank(s.VPHONC) && Blank(s.VPHOTC) && Blank(s.VBANKCHC) &&
        Blank(s.VCOURC) && ForSeller(acting)) {
        s.VPETTC = s.RATEVPETTC;
        s.VPOSTC = s.RATEVPOSTC;
        s.VPHONC = s.RATEVPHONC;
        s.VPHOTC = s.RATEVPHOTC;
        s.VBANKCHC = s.RATEVBCFEC;
        s.VCOURC = s.RATEVCOUC;
        s.VCOMPSC = s.RATECOMPC;
    }
    if (Blank(s.PPETTC) && Blank(s.PPOSTC) && Blank(s.PPHONC) && Blank(s.PPHOTC) && Blank(s.PBANKCHC) &&
        Blank(s.PCOURC) && ForBuyer(acting)) {
        s.PPETTC = s.RATEPPETTC;
        s.PPOSTC = s.RATEPPOSTC;
        s.PPHONC = s.RATEPPHONC;
        s.PPHOTC = s.RATEPPHOTC;
        s.PBANKCHC = s.RATEPBCFEC;
        s.PCOURC = s.RATEPCOUC;
        s.PCOMPSC = s.RATECOMPC;
    }
    CString trimmed = acting;
    trimmed.TrimRight();
    // Filled when neither settlement fee has a code, and then for the side acted for: with V the
    // seller's takes RATEGSTC and the buyer's stays blank, with B both take it.
    if (Blank(s.VSETTC) && Blank(s.PSETTC) && !trimmed.IsEmpty()) {
        if (ForSeller(acting)) s.VSETTC = s.RATEGSTC;
        if (ForBuyer(acting)) s.PSETTC = s.RATEGSTC;
    }
}

// STAMPDUTY holds this charge between edits. The steps that read or reset the duty take it off,
// and ShowValues puts it back with the tick and fee of that moment.
double NomineeCharge(const S& s) { return s.NOMINFLAG ? s.NOMINFEE : 0; }

void SetAmount(CWnd& page, int id, double amount) { page.SetDlgItemText(id, AmountText(amount)); }
void SetTick(CWnd& page, int id, int set) { page.CheckDlgButton(id, set ? BST_CHECKED : BST_UNCHECKED); }
// A box in the third, undetermined state would count as not ticked.
int Tick(CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }
// Ids that the page does not have are passed over.
void Show(CWnd& page, std::initializer_list<int> ids, bool shown) {
    for (int id : ids)
        if (CWnd* item = page.GetDlgItem(id)) item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// The members one disbursement page shows, by side.
struct SideFields {
    int S::*enquiry;
    double S::*estimate, S::*estimateGst, S::*fidEstimate, S::*badEstimate, S::*estimateTotal, S::*estimateTotalGst;
    double S::*trust, S::*fidActual, S::*badActual, S::*actualTotal, S::*actualTotalGst;
    // Entry k belongs to the boxes in kLineBoxes[k]. The order is not that of kLines, where
    // company search comes before telephone, so the two indexes can't be exchanged.
    struct Line {
        double S::*amount;
        char S::*code;
        double S::*gst;
    } lines[7];  // searches, bank cheques, postage, courier, telephone, company search, misc
};
// The initializers are matched by position, and neighbours have the same type. A swapped pair
// would compile and put figures into the wrong field.
constexpr SideFields kSeller = {
    &S::VEnqFee,  &S::VESTIMATE, &S::VESTIMGST, &S::VFIDTAX,    &S::VBADTAX,    &S::VDISBURSE,
    &S::VDISBGST, &S::VFIDAMNT,  &S::VFIDTAXF,  &S::VBADTAXF,   &S::VDISBURSEF, &S::VDISBGSTF,
    {{&S::VPETTIES, &S::VPETTC, &S::VPETTGST},
     {&S::VBANKCHFEE, &S::VBANKCHC, &S::VBANKCHGST},
     {&S::VPOSTAGE, &S::VPOSTC, &S::VPOSTGST},
     {&S::VCOUR, &S::VCOURC, &S::VCOURGST},
     {&S::VPHONE, &S::VPHONC, &S::VPHONGST},
     {&S::VCOMPS, &S::VCOMPSC, &S::VCOMPSGST},
     {&S::VPHOTO, &S::VPHOTC, &S::VPHOTGST}}};
constexpr SideFields kBuyer = {
    &S::PEnqFee,  &S::PESTIMATE, &S::PESTIMGST, &S::PFIDTAX,    &S::PBADTAX,    &S::PDISBURSE,
    &S::PDISBGST, &S::PFIDAMNT,  &S::PFIDTAXF,  &S::PBADTAXF,   &S::PDISBURSEF, &S::PDISBGSTF,
    {{&S::PPETTIES, &S::PPETTC, &S::PPETTGST},
     {&S::PBANKCHFEE, &S::PBANKCHC, &S::PBANKCHGST},
     {&S::PPOSTAGE, &S::PPOSTC, &S::PPOSTGST},
     {&S::PCOUR, &S::PCOURC, &S::PCOURGST},
     {&S::PPHONE, &S::PPHONC, &S::PPHONGST},
     {&S::PCOMPS, &S::PCOMPSC, &S::PCOMPSGST},
     {&S::PPHOTO, &S::PPHOTC, &S::PPHOTGST}}};
// Must keep the order of SideFields::lines, as ReadBoxes and ShowValues walk the two arrays with
// one index.
constexpr struct {
    int amount, code, gst;
} kLineBoxes[7] = {{kSearches, kSearchesCode, kSearchesGst}, {kBank, kBankCode, kBankGst},
                   {kPostage, kPostageCode, kPostageGst},    {kCourier, kCourierCode, kCourierGst},
                   {kPhone, kPhoneCode, kPhoneGst},          {kCompany, kCompanyCode, kCompanyGst},
                   {kMisc, kMiscCode, kMiscGst}};

// Any letter other than V gives the buyer's fields.
const SideFields& Fields(char side) { return side == 'V' ? kSeller : kBuyer; }

}  // namespace

// The page constructors call this before they hand a template id to their base class, so that the
// template exists when the page is built. The once flag makes later calls do nothing.
void RegisterFeesTemplates() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPage1();
        RegisterDisbursementsPage(kDialogFees2, "Seller", false);
        RegisterDisbursementsPage(kDialogFees3, "Buyer", true);
    });
}

// Gives the shared adjustment command this sheet's type and save step.
void RunFeesAndDutiesCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcFeesSheet>(ctx, &SaveFeesAndDuties);
}

}  // namespace calc

// ---- page 1 ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcFees1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesCalcFees1, CNewPropertyPage)
    ON_EN_KILLFOCUS(2489, Cycle)
    ON_EN_KILLFOCUS(2490, Cycle)
    ON_EN_KILLFOCUS(1053, Cycle)
    ON_EN_KILLFOCUS(1678, Cycle)
    ON_EN_KILLFOCUS(1677, Cycle)
    ON_EN_KILLFOCUS(2837, Cycle)
    ON_EN_KILLFOCUS(2538, Cycle)
    ON_EN_KILLFOCUS(2539, Cycle)
    ON_EN_KILLFOCUS(1482, Cycle)
    ON_EN_KILLFOCUS(1484, Cycle)
    ON_EN_KILLFOCUS(2494, GuardedCycle)
    ON_EN_KILLFOCUS(2491, GuardedCycle)
    ON_EN_KILLFOCUS(2833, GuardedCycle)
    ON_EN_KILLFOCUS(2834, GuardedCycle)
    ON_EN_KILLFOCUS(1045, GuardedCycle)
    ON_EN_KILLFOCUS(1052, GuardedCycle)
    ON_BN_CLICKED(1684, Cycle)
    ON_BN_CLICKED(1686, Cycle)
    ON_BN_CLICKED(1685, Cycle)
    ON_BN_CLICKED(1109, Cycle)
    ON_BN_CLICKED(1994, Cycle)
    ON_BN_CLICKED(2839, Cycle)
    ON_EN_SETFOCUS(2496, OnSellerIncludingFocus)
    ON_EN_SETFOCUS(2495, OnBuyerIncludingFocus)
    ON_EN_KILLFOCUS(2496, OnSellerIncludingLeft)
    ON_EN_KILLFOCUS(2495, OnBuyerIncludingLeft)
    ON_BN_CLICKED(1634, OnFirstHomeBuyer)
    ON_BN_CLICKED(1208, OnBuyerToOccupy)
    ON_BN_CLICKED(2302, OnResetButton)
END_MESSAGE_MAP()

CPropertiesCalcFees1::CPropertiesCalcFees1() : CNewPropertyPage((calc::RegisterFeesTemplates(), calc::kDialogFees1)) {}

CPropertiesCalcFees1::~CPropertiesCalcFees1() = default;

// Binds the controls but carries no figures. The amounts and codes pass through ReadBoxes and
// ShowValues, so UpdateData alone does not bring a typed value into the state.
void CPropertiesCalcFees1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kReset, m_btnReset);
    const int codes[5] = {kVCode, kPCode, kAgentCode, kTransferCode, kDliCode};
    for (int k = 0; k < 5; ++k) DDX_Control(pDX, codes[k], m_codes[k]);
}

BOOL CPropertiesCalcFees1::OnInitDialog() {
    // Must run first: the base class call makes the exchange that binds the Reset button and the
    // code boxes used just below.
    const BOOL result = CNewPropertyPage::OnInitDialog();
    m_btnReset.SetBitmap(CSize(0, 0), calc::kBitmapReset, TRUE);
    // The state keeps each code as a single character.
    for (auto& box : m_codes) box.LimitText(1);
    // The list serves both the starting texts and the numeric boxes, so a new amount box belongs
    // in it.
    static constexpr int kAmounts[] = {kVScale,     kPScale,    kVFee,      kPFee,       kVGst,
                                       kPGst,       kVIncluding, kPIncluding, kAgentScale, kAgentFee,
                                       kAgentGst,   kAgentIncluding, kAdvertising, kTransfer, kTransferGst,
                                       kDuty,       kNomineeFee, kReceived,  kDliFee,     kDliGst};
    // What the page shows when the file cannot be loaded; put in before the boxes become numeric
    // edits, which would show it as 0.00.
    for (int id : kAmounts) SetDlgItemText(id, "0.0");
    calc::AttachAmountBoxes(*this, kAmounts, m_amountBoxes);

    CSettlementDoc& doc = m_sheet->Session();
    // A new opening: until this one loads, no save step may use an earlier copy.
    calc::ForgetOpeningCopy();
    calc::AdjustmentTables tables;
    // A file missing from the tables leaves the sheet's own caption.
    if (!tables.Open(doc) || !tables.SeekAndLoad(doc)) return result;
    m_sheet->SetWindowText(calc::AdjustmentCaption("Edit Fees & Duties - (%s) acting for %s", doc));

    S& s = CalcState();
    const CString acting = doc.GetActingCode();
    // Default codes are filled for a file without an adjustment date or with one on or after the
    // GST start; a file adjusted before it keeps its codes as stored.
    if (s.AdjustDate == 0 || s.AdjustDate >= s.RateGSTD) calc::DefaultCodes(s, acting);
    // Kept outside the state for the save step, which needs the balance as it stood when the sheet
    // opened.
    calc::SetFeesPurchaseBalance(calc::PurchaseMoneyBalance(s));
    if (s.COSTSDISB) {
        SetDlgItemText(kAskForDuty, "Ask for Cost && Disbursements");
        SetDlgItemText(kReceivedLabel, "Cost && Disbursements received");
    }
    // Must follow the default codes, so that they stand in both copy and state and do not look
    // like an edit. It must also come before the nominee charge is taken off the duty, or the save
    // step would see a difference nobody made.
    calc::TakeOpeningCopy(doc);

    // The settlement fee boxes open for the side acted for, and just when the user holds the fee
    // right. Advertising opens without that right.
    const bool feeRight = (doc.UserRights.MISC_FLAG & kFeeRight) != 0;
    if (calc::ForSeller(acting) && feeRight)
        for (int id : {kVFee, kVGst, kVCode, kVIncluding}) calc::MakeEditable(*this, id);
    calc::MakeEditable(*this, kAdvertising);
    if (calc::ForBuyer(acting) && feeRight)
        for (int id : {kPFee, kPGst, kPCode, kPIncluding}) calc::MakeEditable(*this, id);

    // ShowValues at the end adds the charge again, so the duty comes back to its stored value.
    // Without this step the first showing would count the charge twice.
    s.STAMPDUTY -= calc::NomineeCharge(calc::OpeningCopy().state);
    // Taken before any recalculation, so the lines start as unchanged and keep their stored GST
    // until they are edited.
    m_sheet->m_copies = calc::TakeFeesSplitCopies(s);

    calc::SetTick(*this, kFirstHomeBuyer, FieldTrue(tables.Rates(), "PURCHFHB"));
    calc::SetTick(*this, kBuyerToOccupy, FieldTrue(tables.Conds(), "PURCHOCCUP"));
    // Kept in the page because both the duty calculation and the duty category's name need it
    // later.
    m_contractDate = DbfDateToTime(FieldText(tables.Conds(), "DATECONT"));
    if (s.REGOINCGST) calc::MakeEditable(*this, kTransferCode);
    m_sheet->m_loaded = true;
    // Shows the stored figures without a recalculation; page 1 first recalculates when a box or
    // tick is used.
    ShowValues();
    return result;
}

void CPropertiesCalcFees1::OnCancel() {
    // Set before the base call, because closing the page can take the focus from a box.
    // GuardedCycle, IncludingLeft and OnKillActive then leave the state alone.
    m_cancelling = true;
    CNewPropertyPage::OnCancel();
}

// Brings the whole page into the state, not just the box that was left. The totals including GST
// are not read, as ShowValues forms them from fee and GST.
void CPropertiesCalcFees1::ReadBoxes() {
    S& s = CalcState();
    using calc::ReadAmount;
    using calc::ReadCode;
    s.PSETTFEEB = ReadAmount(*this, kPScale);
    s.PSETTFEE = ReadAmount(*this, kPFee);
    s.PSETTC = ReadCode(*this, kPCode);
    s.PSETTGST = ReadAmount(*this, kPGst);
    s.PSETTFLAG = calc::Tick(*this, kPHideDiscount);
    s.VSETTFEEB = ReadAmount(*this, kVScale);
    s.VSETTFEE = ReadAmount(*this, kVFee);
    s.VSETTC = ReadCode(*this, kVCode);
    s.VSETTGST = ReadAmount(*this, kVGst);
    s.VSETTFLAG = calc::Tick(*this, kVHideDiscount);
    s.AGENTSFEEB = ReadAmount(*this, kAgentScale);
    s.AGENTSFEEC = ReadCode(*this, kAgentCode);
    s.AGENTSFEE = ReadAmount(*this, kAgentFee);
    s.AGENTSGST = ReadAmount(*this, kAgentGst);
    s.AGENTSFLAG = calc::Tick(*this, kHideAgentDiscount);
    s.TRANSFER = ReadAmount(*this, kTransfer);
    s.TRANSFGST = ReadAmount(*this, kTransferGst);
    s.TRANSFC = ReadCode(*this, kTransferCode);
    s.ADVERTISE = ReadAmount(*this, kAdvertising);
    // The box shows the duty with the nominee charge as the tick stood before this read.
    s.STAMPDUTY = ReadAmount(*this, kDuty) - calc::NomineeCharge(s);
    s.STAMPASK = calc::Tick(*this, kAskForDuty);
    s.DOLAENQFEE = ReadAmount(*this, kDliFee);
    s.DOLAENQGST = ReadAmount(*this, kDliGst);
    // The nominee tick and fee must be read after the duty, which needs their earlier values.
    s.NOMINFLAG = calc::Tick(*this, kNominee);
    s.NOMINFEE = ReadAmount(*this, kNomineeFee);
    s.DOLAENQC = ReadCode(*this, kDliCode);
    s.STAMPAMNT = ReadAmount(*this, kReceived);
    s.STAMPPAID = calc::Tick(*this, kStampedAndPaid);
}

// Reads the state as it stands, so it can run after a change to the fees alone.
void CPropertiesCalcFees1::ShowDiscounts() {
    const S& s = CalcState();
    const CString acting = m_sheet->Session().GetActingCode();
    const struct {
        int id;
        bool side;
        char letter;
        double fee, scale;
        int hidden;
    } labels[] = {{kVDiscount, calc::ForSeller(acting), 'V', s.VSETTFEE, s.VSETTFEEB, s.VSETTFLAG},
                  {kPDiscount, calc::ForBuyer(acting), 'P', s.PSETTFEE, s.PSETTFEEB, s.PSETTFLAG}};
    for (const auto& l : labels) {
        // The side not acted for gets an empty text, which also clears and hides a label shown
        // earlier.
        const CString text = l.side ? calc::DiscountLabel(l.letter, l.fee, l.scale, l.hidden) : CString();
        SetDlgItemText(l.id, text);
        calc::Show(*this, {l.id}, !text.IsEmpty());
    }
}

// This is not a pure display step: it adds the nominee charge to STAMPDUTY. Each call needs a step
// before it that leaves the duty without the charge, such as ReadBoxes, the duty calculation or
// Reset; two calls in a row would add it twice.
void CPropertiesCalcFees1::ShowValues() {
    S& s = CalcState();
    using calc::SetAmount;
    using calc::SetTick;
    SetAmount(*this, kVScale, s.VSETTFEEB);
    SetAmount(*this, kPScale, s.PSETTFEEB);
    SetAmount(*this, kVFee, s.VSETTFEE);
    SetAmount(*this, kPFee, s.PSETTFEE);
    SetDlgItemText(kVCode, calc::CodeText(s.VSETTC));
    SetDlgItemText(kPCode, calc::CodeText(s.PSETTC));
    SetAmount(*this, kVGst, s.VSETTGST);
    SetAmount(*this, kPGst, s.PSETTGST);
    SetAmount(*this, kVIncluding, s.VSETTFEE + s.VSETTGST);
    SetAmount(*this, kPIncluding, s.PSETTFEE + s.PSETTGST);
    SetTick(*this, kVHideDiscount, s.VSETTFLAG);
    SetTick(*this, kPHideDiscount, s.PSETTFLAG);
    ShowDiscounts();
    SetAmount(*this, kAgentScale, s.AGENTSFEEB);
    SetAmount(*this, kAgentFee, s.AGENTSFEE);
    SetDlgItemText(kAgentCode, calc::CodeText(s.AGENTSFEEC));
    SetAmount(*this, kAgentGst, s.AGENTSGST);
    SetAmount(*this, kAgentIncluding, s.AGENTSFEE + s.AGENTSGST);
    SetTick(*this, kHideAgentDiscount, s.AGENTSFLAG);
    SetAmount(*this, kAdvertising, s.ADVERTISE);
    SetAmount(*this, kTransfer, s.TRANSFER);
    // A charge beyond its scale is 0 and says so.
    auto shortOf = [&](std::initializer_list<const char*> scales) {
        // One scale of the group that fell short is enough.
        for (const char* scale : scales)
            if (ScaleFellShort(m_sheet->Session(), scale)) return true;
        return false;
    };
    // The message replaces the amount just when the fee came to 0; any other fee keeps its figure
    // even if a scale fell short.
    if (AmountsEqual(s.TRANSFER, 0) && shortOf({"SettTran", "SettTra2", "SettTra3", "SettTra4"}))
        SetDlgItemText(kTransfer, kNotOnScale);
    SetDlgItemText(kTransferCode, calc::CodeText(s.TRANSFC));
    SetAmount(*this, kTransferGst, s.TRANSFGST);
    // For a category outside 0 to 3 the text already in the label stays.
    if (const char* category = calc::DutyCategoryText(s.STAMPFORMS, m_contractDate))
        SetDlgItemText(kDutyCategory, category);
    // Uses the tick and fee that ReadBoxes has just stored, which may differ from those whose
    // charge was taken off.
    s.STAMPDUTY += calc::NomineeCharge(s);
    SetAmount(*this, kDuty, s.STAMPDUTY);
    // Tested with the charge included, so a duty of 0 with a nominee charge shows the charge and
    // not the message.
    if (AmountsEqual(s.STAMPDUTY, 0) && shortOf({"SettStam", "SettSta2", "SettSta3", "SettSta4", "SettSta5"}))
        SetDlgItemText(kDuty, kNotOnScale);
    SetTick(*this, kAskForDuty, s.STAMPASK);
    SetTick(*this, kNominee, s.NOMINFLAG);
    SetAmount(*this, kNomineeFee, s.NOMINFEE);
    SetAmount(*this, kReceived, s.STAMPAMNT);
    SetTick(*this, kStampedAndPaid, s.STAMPPAID);
    SetAmount(*this, kDliFee, s.DOLAENQFEE);
    SetDlgItemText(kDliCode, calc::CodeText(s.DOLAENQC));
    SetAmount(*this, kDliGst, s.DOLAENQGST);
    UpdateWindow();
}

// The order matters: the boxes hold the newest values, so they must reach the state before it is
// recalculated, and the page is filled last because splitting GST may have changed an amount and
// its code.
void CPropertiesCalcFees1::Cycle() {
    ReadBoxes();
    m_sheet->Recalculate();
    ShowValues();
}

// For boxes that can lose the focus because the user cancels; the state should not change then.
void CPropertiesCalcFees1::GuardedCycle() {
    if (!m_cancelling) Cycle();
}

// Remembers the total as the user finds it, so that leaving the box can tell an edit from a mere
// visit. Slot 0 is the seller's and slot 1 the buyer's.
void CPropertiesCalcFees1::IncludingTaken(int id) {
    m_includingTaken[id == kVIncluding ? 0 : 1] = calc::ReadAmount(*this, id);
}

// Works backwards from a typed total to fee and GST, then updates just the boxes that depend on
// them.
void CPropertiesCalcFees1::IncludingLeft(int id) {
    if (m_cancelling) return;
    const bool seller = id == kVIncluding;
    const double total = calc::ReadAmount(*this, id);
    // Without this test, tabbing through the box would split the total anew and replace a GST
    // typed by hand.
    if (AmountsEqual(total, m_includingTaken[seller ? 0 : 1])) return;
    S& s = CalcState();
    double& fee = seller ? s.VSETTFEE : s.PSETTFEE;
    double& gst = seller ? s.VSETTGST : s.PSETTGST;
    fee = SplitGst(total, 'I', gst);
    // The fee's split copy takes the new fee: the next recalculation leaves it as it is.
    m_sheet->m_copies.line[seller ? 0 : 1].amount = fee;
    // Leaving the box again without a new figure then does nothing.
    m_includingTaken[seller ? 0 : 1] = total;
    calc::SetAmount(*this, seller ? kVFee : kPFee, fee);
    calc::SetAmount(*this, seller ? kVGst : kPGst, gst);
    // ShowValues can't be used here: no ReadBoxes has taken the nominee charge off, so the duty
    // would grow by it. The disbursement totals need no new pass, as they do not contain
    // settlement fees.
    ShowDiscounts();
    UpdateWindow();
}

// Runs the duty calculation with the state's sale figures and the two buyer ticks. STAMPDUTY is
// passed by pointer for the result, and ShowValues then adds the nominee charge to it.
void CPropertiesCalcFees1::TransferDuty() {
    S& s = CalcState();
    const ScaleCalculation calculation(m_sheet->Session());
    CalcTransferDuty(m_sheet->Session(), m_contractDate, s.PROPUSAGE, &s.STAMPNORM, &s.STAMPOCCU, &s.STAMPFHOS,
                     &s.STAMPDUTY, &s.STAMPFORMS, &s.STAMPCONC, s.PARA26FLAG, s.PURCHOCCUP, s.SaleExcl, s.SaleGST, 0, 0,
                     s.PURCHFHB);
    ShowValues();
}

void CPropertiesCalcFees1::OnFirstHomeBuyer() {
    UpdateData(TRUE);
    // Stored before the calculation, which takes this tick as one of its inputs.
    CalcState().PURCHFHB = calc::Tick(*this, kFirstHomeBuyer);
    TransferDuty();
}

void CPropertiesCalcFees1::OnBuyerToOccupy() {
    // Like the first-home-buyer tick, this one must be in the state before the duty is worked out.
    CalcState().PURCHOCCUP = calc::Tick(*this, kBuyerToOccupy);
    TransferDuty();
}

// MFC calls this when the user changes page or presses OK. The three boxes are read once more so
// that the next page or the save step has their last values; nothing is recalculated here, so the
// agent's GST is taken as it stands.
BOOL CPropertiesCalcFees1::OnKillActive() {
    if (!m_cancelling) {
        UpdateData(TRUE);
        S& s = CalcState();
        s.AGENTSFEE = calc::ReadAmount(*this, kAgentFee);
        s.AGENTSGST = calc::ReadAmount(*this, kAgentGst);
        s.ADVERTISE = calc::ReadAmount(*this, kAdvertising);
    }
    return CNewPropertyPage::OnKillActive();
}

void CPropertiesCalcFees1::OnResetButton() {
    // Brings in what has been typed first, so that fields which Reset does not touch keep their
    // newest values.
    ReadBoxes();
    S& s = CalcState();
    const S& o = calc::OpeningCopy().state;
    s.AGENTSFEE = s.AGENTSFEEB;
    // RATEDISC is a percentage: a discount of 10 on a scale fee of 500 gives 450.00. GST follows
    // in the recalculation, but just if the fee now differs from its split copy.
    s.VSETTFEE = RoundAmount((1 - s.RATEDISC / 100) * s.VSETTFEEB, 2);
    s.PSETTFEE = RoundAmount((1 - s.RATEDISC / 100) * s.PSETTFEEB, 2);
    s.TRANSFER = o.TRANSFER;
    s.ADVERTISE = o.ADVERTISE;
    // The opening duty contains the opening charge, so that is taken off. The nominee tick is
    // cleared below, and ShowValues then adds nothing.
    s.STAMPDUTY = o.STAMPDUTY - calc::NomineeCharge(o);
    s.STAMPPAID = 0;
    // Asking for the duty is the one tick that Reset sets; the others it touches are cleared.
    s.STAMPASK = 1;
    s.NOMINFLAG = 0;
    s.AGENTSFLAG = 0;
    s.VSETTFLAG = 0;
    s.PSETTFLAG = 0;
    s.STAMPAMNT = 0;
    // Must follow the new amounts, so that their GST and the totals are worked out before the page
    // is shown.
    m_sheet->Recalculate();
    ShowValues();
}

// ---- the disbursement pages --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFeesDisbursementsPage, CNewPropertyPage)

// The clause 42 boxes exist on the buyer's page only.
BEGIN_MESSAGE_MAP(CFeesDisbursementsPage, CNewPropertyPage)
    ON_EN_KILLFOCUS(2089, Cycle)
    ON_EN_KILLFOCUS(2090, Cycle)
    ON_EN_KILLFOCUS(1166, Cycle)
    ON_EN_KILLFOCUS(2099, Cycle)
    ON_EN_KILLFOCUS(2109, Cycle)
    ON_EN_KILLFOCUS(2778, Cycle)
    ON_EN_KILLFOCUS(2804, Cycle)
    ON_EN_KILLFOCUS(1608, Cycle)
    ON_EN_KILLFOCUS(1130, Cycle)
    ON_EN_KILLFOCUS(1164, Cycle)
    ON_EN_KILLFOCUS(2097, Cycle)
    ON_EN_KILLFOCUS(2107, Cycle)
    ON_EN_KILLFOCUS(2776, Cycle)
    ON_EN_KILLFOCUS(2802, Cycle)
    ON_EN_KILLFOCUS(1609, Cycle)
    ON_EN_KILLFOCUS(1131, Cycle)
    ON_EN_KILLFOCUS(1092, Cycle)
    ON_BN_CLICKED(1231, Cycle)
    ON_BN_CLICKED(1233, Cycle)
    ON_EN_KILLFOCUS(1324, GuardedCycle)
    ON_EN_KILLFOCUS(1325, GuardedCycle)
    ON_EN_KILLFOCUS(1348, GuardedCycle)
    ON_EN_KILLFOCUS(1350, GuardedCycle)
    ON_EN_KILLFOCUS(1285, GuardedCycle)
    ON_EN_KILLFOCUS(1286, GuardedCycle)
    ON_EN_KILLFOCUS(1279, GuardedCycle)
    ON_EN_KILLFOCUS(1280, GuardedCycle)
    ON_EN_KILLFOCUS(1281, GuardedCycle)
    ON_BN_CLICKED(2302, OnResetButton)
END_MESSAGE_MAP()

CFeesDisbursementsPage::CFeesDisbursementsPage(UINT templateId, char side)
    : CNewPropertyPage((calc::RegisterFeesTemplates(), templateId)), m_side(side) {}

CFeesDisbursementsPage::~CFeesDisbursementsPage() = default;

void CFeesDisbursementsPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kReset, m_btnReset);
    for (int k = 0; k < 7; ++k) DDX_Control(pDX, calc::kLineBoxes[k].code, m_codes[k]);
    // The clause 42 codes exist on the buyer's template alone, and binding a control that a dialog
    // lacks fails. They take slots 7 and 8, after the seven shared lines.
    if (m_side == 'P') {
        DDX_Control(pDX, kClause42Code, m_codes[7]);
        DDX_Control(pDX, kDliClause42Code, m_codes[8]);
    }
}

// Page 1 is the first page, and a property page is normally created when it is first shown, so the
// state has been loaded by then. This page just prepares its boxes and shows that state.
BOOL CFeesDisbursementsPage::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    // The counts must match DoDataExchange: seven codes on either page and two more for the buyer.
    // A slot beyond them has no window behind it.
    for (int k = 0; k < (m_side == 'P' ? 9 : 7); ++k) m_codes[k].LimitText(1);
    std::vector<int> amounts = {kEstimate,  kEstimateGst, kFidEstimate, kBadEstimate, kEstimateTotal, kEstimateTotalGst,
                                kTrustAmount, kFidActual, kBadActual,   kActualTotal, kActualTotalGst};
    for (const auto& line : calc::kLineBoxes) amounts.insert(amounts.end(), {line.amount, line.gst});
    // These boxes are missing from the seller's template, so they join the list for the buyer's
    // page alone.
    if (m_side == 'P')
        amounts.insert(amounts.end(), {kClause42Amount, kClause42Gst, kDliClause42Amount, kDliClause42Gst,
                                       kStrataFirst + 1, kStrataLast});
    calc::AttachAmountBoxes(*this, amounts, m_amountBoxes);
    for (const auto& line : calc::kLineBoxes) SetDlgItemText(line.amount, "0.00");
    for (int id : {kEstimate, kEstimateGst, kFidEstimate, kBadEstimate, kTrustAmount, kFidActual, kBadActual})
        SetDlgItemText(id, "0.00");

    using calc::Show;
    // Starts with the courier and company rows hidden; the ordinary layout shows them again just
    // below, and the administration fee layout leaves them hidden.
    Show(*this, {kCourierLabel, kCourier, kCourierGst, kCourierCode}, false);
    Show(*this, {kCompanyLabel, kCompany, kCompanyGst, kCompanyCode}, false);
    m_btnReset.SetBitmap(CSize(0, 0), calc::kBitmapReset, TRUE);
    // In the ordinary layout couriers have a row of their own, so the postage label drops them.
    if (!m_adminFeeLayout) {
        Show(*this, {kCourierLabel, kCourier, kCourierGst, kCourierCode}, true);
        Show(*this, {kCompanyLabel, kCompany, kCompanyGst, kCompanyCode}, true);
        SetDlgItemText(kPostageLabel, "Postage");
    } else {
        // Two of the seven lines stay in view here, searches and bank cheques, the latter renamed.
        // The hidden boxes are still read and shown, so amounts already stored in them remain in
        // the totals.
        Show(*this, {kPostageLabel, kPostage, kPostageGst, kPostageCode}, false);
        Show(*this, {kMiscLabel, kMisc, kMiscGst, kMiscCode}, false);
        Show(*this, {kTrustLabel, kTrustAmount}, false);
        Show(*this, {kFidLabel, kBadLabel, kBadActual, kFidActual}, false);
        Show(*this, {kPhoneLabel, kPhone, kPhoneGst, kPhoneCode}, false);
        SetDlgItemText(kBankLabel, "Administration Fee");
    }
    // A separate setting from the layout above; a firm may have either, both or neither.
    if (m_shortMiscLabel) {
        SetDlgItemText(kMiscLabel, "Misc. Expenses");
        Show(*this, {kFidLabel, kBadLabel, kBadActual, kFidActual}, false);
    }
    ShowValues();
    return result;
}

void CFeesDisbursementsPage::OnCancel() {
    // Set before the base call, so that a box losing the focus as the page closes does not start a
    // cycle.
    m_cancelling = true;
    CNewPropertyPage::OnCancel();
}

// Reads the boxes of this page's side into the state through the field table. The typed values are
// net or total as their codes say; the split comes later, in Recalculate.
void CFeesDisbursementsPage::ReadBoxes() {
    UpdateData(TRUE);
    S& s = CalcState();
    const calc::SideFields& f = calc::Fields(m_side);
    using calc::ReadAmount;
    s.*f.enquiry = calc::Tick(*this, kChargeEnquiryFees);
    s.*f.estimate = ReadAmount(*this, kEstimate);
    s.*f.estimateGst = ReadAmount(*this, kEstimateGst);
    s.*f.fidEstimate = ReadAmount(*this, kFidEstimate);
    s.*f.badEstimate = ReadAmount(*this, kBadEstimate);
    s.*f.estimateTotal = ReadAmount(*this, kEstimateTotal);
    s.*f.estimateTotalGst = ReadAmount(*this, kEstimateTotalGst);
    // One index walks boxes and fields together, which is why their two tables must keep the same
    // order.
    for (int k = 0; k < 7; ++k) {
        s.*f.lines[k].amount = ReadAmount(*this, calc::kLineBoxes[k].amount);
        s.*f.lines[k].code = calc::ReadCode(*this, calc::kLineBoxes[k].code);
        s.*f.lines[k].gst = ReadAmount(*this, calc::kLineBoxes[k].gst);
    }
    s.*f.trust = ReadAmount(*this, kTrustAmount);
    s.*f.fidActual = ReadAmount(*this, kFidActual);
    s.*f.badActual = ReadAmount(*this, kBadActual);
    // The totals are read as well, but Recalculate replaces them from the lines and estimates.
    s.*f.actualTotal = ReadAmount(*this, kActualTotal);
    s.*f.actualTotalGst = ReadAmount(*this, kActualTotalGst);
    // The clause 42 fields belong to the buyer; reading them from the seller's page would
    // overwrite them from boxes it does not have.
    if (m_side == 'P') {
        s.CLAUS42YN = calc::Tick(*this, kClause42);
        s.CLAUS42 = ReadAmount(*this, kClause42Amount);
        s.CLAUS42C = calc::ReadCode(*this, kClause42Code);
        s.CLAUS42GST = ReadAmount(*this, kClause42Gst);
        s.DLICL42 = ReadAmount(*this, kDliClause42Amount);
        s.DLICL42C = calc::ReadCode(*this, kDliClause42Code);
        s.DLICL42GST = ReadAmount(*this, kDliClause42Gst);
    }
}

void CFeesDisbursementsPage::ShowValues() {
    // The seller's page recalculates each time it is filled. After a Cycle this second pass finds
    // the lines equal to their copies and changes nothing; at the first showing it can work out
    // the F.I.D. taxes, whose copies start at -1.
    if (m_side == 'V') m_sheet->Recalculate();
    const S& s = CalcState();
    const calc::SideFields& f = calc::Fields(m_side);
    using calc::SetAmount;
    calc::SetTick(*this, kChargeEnquiryFees, s.*f.enquiry);
    SetAmount(*this, kEstimate, s.*f.estimate);
    SetAmount(*this, kEstimateGst, s.*f.estimateGst);
    SetAmount(*this, kFidEstimate, s.*f.fidEstimate);
    SetAmount(*this, kBadEstimate, s.*f.badEstimate);
    SetAmount(*this, kEstimateTotal, s.*f.estimateTotal);
    SetAmount(*this, kEstimateTotalGst, s.*f.estimateTotalGst);
    for (int k = 0; k < 7; ++k) {
        SetAmount(*this, calc::kLineBoxes[k].amount, s.*f.lines[k].amount);
        SetDlgItemText(calc::kLineBoxes[k].code, calc::CodeText(s.*f.lines[k].code));
        SetAmount(*this, calc::kLineBoxes[k].gst, s.*f.lines[k].gst);
    }
    SetAmount(*this, kTrustAmount, s.*f.trust);
    SetAmount(*this, kFidActual, s.*f.fidActual);
    SetAmount(*this, kBadActual, s.*f.badActual);
    SetAmount(*this, kActualTotal, s.*f.actualTotal);
    SetAmount(*this, kActualTotalGst, s.*f.actualTotalGst);
    if (m_side == 'P') {
        calc::SetTick(*this, kClause42, s.CLAUS42YN);
        SetAmount(*this, kClause42Amount, s.CLAUS42);
        SetDlgItemText(kClause42Code, calc::CodeText(s.CLAUS42C));
        SetAmount(*this, kClause42Gst, s.CLAUS42GST);
        SetAmount(*this, kDliClause42Amount, s.DLICL42);
        SetDlgItemText(kDliClause42Code, calc::CodeText(s.DLICL42C));
        SetAmount(*this, kDliClause42Gst, s.DLICL42GST);
    }
    UpdateData(FALSE);
}

// As on page 1, the order is read, recalculate, show. Here it may be repeated freely, since
// showing this page adds nothing to the state.
void CFeesDisbursementsPage::Cycle() {
    ReadBoxes();
    m_sheet->Recalculate();
    ShowValues();
}

// Skips the cycle once the user has cancelled, so that no half-typed figure reaches the state.
void CFeesDisbursementsPage::GuardedCycle() {
    if (!m_cancelling) Cycle();
}

// Returns the estimates to their opening values and clears the actual amounts. The codes, the
// enquiry tick and the buyer's clause 42 fields stay as just read from the boxes.
void CFeesDisbursementsPage::OnResetButton() {
    ReadBoxes();
    S& s = CalcState();
    const S& o = calc::OpeningCopy().state;
    const calc::SideFields& f = calc::Fields(m_side);
    // Just the four typed members are put back; the two estimated totals come from them in the
    // recalculation.
    for (auto member : {f.estimate, f.estimateGst, f.fidEstimate, f.badEstimate}) s.*member = o.*member;
    // The F.I.D. tax is not cleared directly: a trust amount that changes to 0 makes the
    // recalculation work out a tax of 0.
    s.*f.trust = 0;
    // Clearing the amount is enough for the GST, since a line that differs from its split copy is
    // split again below.
    for (const auto& line : f.lines) s.*line.amount = 0;
    // No recalculation derives this tax from an amount, so it must be cleared by hand.
    s.*f.badActual = 0;
    m_sheet->Recalculate();
    ShowValues();
}

IMPLEMENT_DYNAMIC(CPropertiesCalcFees2, CFeesDisbursementsPage)
IMPLEMENT_DYNAMIC(CPropertiesCalcFees3, CFeesDisbursementsPage)

CPropertiesCalcFees2::CPropertiesCalcFees2() : CFeesDisbursementsPage(calc::kDialogFees2, 'V') {}
// The letter must agree with the template: P makes the class bind and read the clause 42 boxes,
// which the buyer's template has.
CPropertiesCalcFees3::CPropertiesCalcFees3() : CFeesDisbursementsPage(calc::kDialogFees3, 'P') {}

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcFeesSheet, CNewPropertySheet)

CPropertiesCalcFeesSheet::CPropertiesCalcFeesSheet(CSettlementDoc& doc, CWnd* pParentWnd)
    : CNewPropertySheet("Fees & Duties", pParentWnd), m_doc(doc) {
    // The pages reach the session, the split copies and the recalculation through this pointer, so
    // it must be set before any of them is shown.
    m_page1.m_sheet = this;
    m_page2.m_sheet = this;
    m_page3.m_sheet = this;
    const CString acting = doc.GetActingCode();
    AddPage(&m_page1);
    m_hasSeller = calc::ForSeller(acting);
    m_hasBuyer = calc::ForBuyer(acting);
    // A disbursement page is added just for a side acted for: V gives page 1 and Seller, B gives
    // three pages, and any code other than V, P or B leaves page 1 alone.
    if (m_hasSeller) AddPage(&m_page2);
    if (m_hasBuyer) AddPage(&m_page3);
    const CString firm = doc.GetFirmCode(false);
    // Both pages get the firm's layout, even one that was not added. It must be set before their
    // windows are made, as OnInitDialog reads it. The casts give the two page types one common
    // pointer type, which the list needs.
    for (CFeesDisbursementsPage* page : {static_cast<CFeesDisbursementsPage*>(&m_page2),
                                         static_cast<CFeesDisbursementsPage*>(&m_page3)}) {
        page->m_adminFeeLayout = FirmSelectsAdminFeeLayout(firm);
        page->m_shortMiscLabel = FirmSelectsShortMiscLabel(firm);
    }
    // Allocated with new and handed to the sheet by SetNavigator; nothing here deletes it.
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
}

CPropertiesCalcFeesSheet::~CPropertiesCalcFeesSheet() = default;

// The three pages share this one set of copies. A line split after an edit on one page therefore
// counts as unchanged when another page recalculates.
void CPropertiesCalcFeesSheet::Recalculate() { calc::RecalculateFees(CalcState(), m_copies); }
