// The strata levies adjustment: see adjust_strata_levies.h.
#include "calc/ui/adjust_strata_levies.h"

#include "calc/apportion.h"
#include "controls/resources.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace calc {

namespace {

using namespace strata_levies;
using S = SettlementCalcState;

constexpr int kCompanyTable = 0;
constexpr int kCompanyCodeIndex = 1;

// A payer that is neither 'V' nor 'P' charges the fee to neither side, so a blank one leaves it
// out of the fee lines below until AfterCopy makes it 'P'.
bool VCharged(const S& l) { return l.STRAENQVP == 'V'; }
bool PCharged(const S& l) { return l.STRAENQVP == 'P'; }
// Two fee pairs exist side by side. This one can be met from money held in trust, so the rows
// treat it differently when a side's trust flag is set; the NewFee pair is charged whatever is
// held.
double Fee(const S& l) { return l.STRAENQFEE + l.STRAENQGST; }
double NewFee(const S& l) { return l.StrataEnqFee + l.StrataEnqGst; }

// Each row pairs a statement total with the amount this adjustment puts into it. An optional third
// entry decides whether the row applies, from the current state and a second copy of it.
const ContributionRow kRows[] = {
    {&S::HELDVTRU, [](const S& l, const S&) { return l.stravtru; }},
    {&S::HELDPTRU, [](const S& l, const S&) { return l.straptru; }},
    {&S::HELDVTOT,
     [](const S& l, const S&) {
         // What is left of the seller's held money once the balance and the seller's fee are paid.
         // With 500 held, a balance of 300 and a fee of 50 + 5, the row gives 500 - 355 = 145.
         // With the flag off nothing is deducted.
         return l.stravtru - (l.STRAVTRUST ? l.stravtot + (VCharged(l) ? Fee(l) : 0.0) : 0.0);
     }},
    {&S::HELDPTOT,
     [](const S& l, const S&) {
         return l.straptru - (l.STRAPTRUST ? l.straptot + (PCharged(l) ? Fee(l) : 0.0) : 0.0);
     }},
    {&S::RATEVBAL,
     [](const S& l, const S&) {
         // With money held, the whole held sum leaves here and the remainder comes back through
         // HELDVTOT. In the same example that is -500 here and 145 there, which nets to the -355
         // this row gives when nothing is held. The new fee is outside that choice and comes off
         // in both cases.
         return -(l.STRAVTRUST ? l.stravtru : l.stravtot + (VCharged(l) ? Fee(l) : 0.0)) -
                (VCharged(l) ? NewFee(l) : 0.0);
     }},
    {&S::RATEPBAL,
     [](const S& l, const S&) {
         // The buyer's mirror of RATEVBAL. It must stay in step with HELDPTOT, or the held sum and
         // its remainder no longer net out.
         return -(l.STRAPTRUST ? l.straptru : l.straptot + (PCharged(l) ? Fee(l) : 0.0)) -
                (PCharged(l) ? NewFee(l) : 0.0);
     }},
    {&S::RATEABAL,
     [](const S& l, const S&) {
         // The && binds before the ?:, so the row is zero just when seller money is held and there
         // is no current levy; otherwise it is the total plus the fee charged to the buyer.
         return -(l.STRAVTRUST && l.stracur == 0 ? 0.0 : l.straatot + (PCharged(l) ? Fee(l) : 0.0));
     }},
    {&S::RATERBAL, [](const S& l, const S&) { return l.STRAPTRUST ? l.straptru : l.straptot; },
     [](const S& now, const S& o) { return o.STAMPASK != 0 && now.COSTSDISB != 0; }},
    {&S::DISBVBAL,
     [](const S& l, const S&) {
         // The held-type fee is left out when the seller's trust money covers it, while the F
         // totals further down take both fees regardless. With a new fee of 40 and a held-type fee
         // of 50, money held gives 40 here and 90 in DISBVBALF.
         return (VCharged(l) ? l.StrataEnqFee : 0.0) + (VCharged(l) && !l.STRAVTRUST ? l.STRAENQFEE : 0.0);
     }},
    {&S::DISBVGST,
     [](const S& l, const S&) {
         // GST follows the same conditions as the fee in DISBVBAL; change one and the other must
         // change too, or a fee is carried without its tax.
         return (VCharged(l) ? l.StrataEnqGst : 0.0) + (VCharged(l) && !l.STRAVTRUST ? l.STRAENQGST : 0.0);
     }},
    {&S::DISBVBALF, [](const S& l, const S&) { return VCharged(l) ? l.StrataEnqFee + l.STRAENQFEE : 0.0; }},
    {&S::DISBVGSTF, [](const S& l, const S&) { return VCharged(l) ? l.StrataEnqGst + l.STRAENQGST : 0.0; }},
    {&S::DISBPBAL,
     [](const S& l, const S&) {
         // Same rule as for the seller, tested against the buyer's own charge and trust flags.
         return (PCharged(l) ? l.StrataEnqFee : 0.0) + (PCharged(l) && !l.STRAPTRUST ? l.STRAENQFEE : 0.0);
     }},
    {&S::DISBPGST,
     [](const S& l, const S&) {
         return (PCharged(l) ? l.StrataEnqGst : 0.0) + (PCharged(l) && !l.STRAPTRUST ? l.STRAENQGST : 0.0);
     }},
    {&S::DISBPBALF, [](const S& l, const S&) { return PCharged(l) ? l.StrataEnqFee + l.STRAENQFEE : 0.0; }},
    {&S::DISBPGSTF, [](const S& l, const S&) { return PCharged(l) ? l.StrataEnqGst + l.STRAENQGST : 0.0; }},
};

// The money boxes with two decimals always; 1106, 2082 and 1087 go by the mode.
constexpr int kAmountIds[15] = {kEnquiryFee,  kEnquiryGst,   kCurrent,      kArrearsOrLot,     kPenaltyOrTotal,
                                kAmountDue,   kArrearsShown, kPenaltyShown, kSellerHeldAmount, kBuyerHeldAmount,
                                kSellerShare, kBuyerShare,   kPaid,         kSellerBalance,    kBuyerBalance};

// The number is padded to three places, so 7 gives two blanks before the digit and the figures
// line up in the right-aligned boxes.
CString DaysText(int days) {
    CString text;
    text.Format("%3d days", days);
    return text;
}

// Rounds for display: an entitlement stored as 2.6 shows as 3, and the next ReadBoxes takes the
// value from the box.
CString WholeText(double value) {
    CString text;
    text.Format("%.0f", value);
    return text;
}

// The pair the file's flag selects.
double& SelectedFee(S& s) { return s.STRATACNEW ? s.StrataEnqFee : s.STRAENQFEE; }
// Must test the same flag as SelectedFee, or a fee and its GST end up in different pairs.
double& SelectedGst(S& s) { return s.STRATACNEW ? s.StrataEnqGst : s.STRAENQGST; }

// A fee without GST; an inclusive code gives way to the library's own.
double SplitFee(double fee, char& code, double& gst, char libraryCode) {
    // An unset code is passed on as a blank, since the state may hold either a zero character or a
    // space.
    const double without = SplitGst(fee, code ? code : ' ', gst);
    // A changed amount means GST was taken out, so the code has to change with it. Say 110 became
    // 100 with 10 GST: if the inclusive code stayed, the next recalculation would take GST out of
    // the 100 again.
    if (without != fee) code = libraryCode;
    return without;
}

using mfc::ui::DialogBuilder;
constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
// Read-only is the starting state for both held amounts as well; Protect opens them for the side
// acted for.
constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kCode = ES_UPPERCASE | ES_AUTOHSCROLL;
// Dialog units. The seller's column runs from 150 to 222 and the buyer's from 228 to 300, so
// widening kBox by more than 6 makes them overlap.
constexpr int kSeller = 150, kBuyer = 228, kBox = 72, kRow = 12;

// The 8-unit text sits 2 units down to centre on a 12-unit box, and ends at 146, short of the
// seller's column. A label whose text or visibility changes at run time needs its own id in place
// of IDC_STATIC.
void Line(DialogBuilder& b, LPCTSTR label, int y, int id = IDC_STATIC) { b.LText(label, id, 10, y + 2, 136, 8); }

// Controls are tabbed through in the order they are added here, so moving a call changes the
// keyboard order as well as the layout.
void RegisterTemplate() {
    DialogBuilder b(kDialogStrataLevies, "Strata Levies", 0, 0, 316, 368);
    b.Style(kDialog).Font("MS Shell Dlg", 8);
    b.AutoCheckBox("Adjust Strata Insurance instead of Strata Levies", kInsurance, 10, 8, 220, 10);
    Line(b, "Strata Company", 22);
    b.EditText(kCompany, kSeller, 22, kBox, kRow, kCode);
    b.LText("", kCompanyName, kSeller, 38, 150, 8)
        .LText("", kCompanyAddress1, kSeller, 48, 150, 8)
        .LText("", kCompanyAddress2, kSeller, 58, 150, 8)
        .LText("", kCompanyPhone, kSeller, 68, 150, 8);
    Line(b, "Charge Enquiry Fee to Seller or Buyer", 82);
    // The height of 60 includes the dropped list, not just the closed box.
    b.ComboBox(kChargeTo, kSeller, 82, kBox, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    Line(b, "Enquiry Fee", 98, kEnquiryLabel);
    // Fee, code and GST share a row: the code takes 16 units of the buyer's column and the GST box
    // starts at 20 and is 20 narrower, so both columns still end at 300.
    b.EditText(kEnquiryFee, kSeller, 98, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kBuyer, 98, 16, kRow, kCode)
        .EditText(kEnquiryGst, kBuyer + 20, 98, kBox - 20, kRow, kShown);
    Line(b, "Levy Dates (Start && Finish)", 114, kDatesLabel);
    b.EditText(kStart, kSeller, 114, kBox, kRow, ES_AUTOHSCROLL)
        .EditText(kFinish, kBuyer, 114, kBox, kRow, ES_AUTOHSCROLL);
    Line(b, "Current Levy", 130, kCurrentLabel);
    b.EditText(kCurrent, kSeller, 130, kBox, kRow, kAmount);
    Line(b, "Arrears && Penalty", 146, kArrearsLabel);
    // This box and the penalty box serve two purposes: arrears and penalty for levies, lot and
    // total unit entitlement for insurance. It is 44 wide to leave room for the "Total" label,
    // which shows in insurance mode.
    b.EditText(kArrearsOrLot, kSeller, 146, 44, kRow, kAmount);
    b.RText("Total", kTotalLabel, kSeller + 46, 148, 26, 8);
    b.EditText(kPenaltyOrTotal, kBuyer, 146, kBox, kRow, kAmount);
    Line(b, "Amount Due", 162, kAmountDueLabel);
    b.EditText(kAmountDue, kSeller, 162, kBox, kRow, kAmount);
    // One tick box for two flags, STRACredit for levies and STRAInsInc for insurance;
    // ShowModeLabels swaps its caption.
    b.AutoCheckBox("Credit Buyer Seller's Share", kCreditOrExclude, 10, 180, 136, 10)
        .AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kSeller, 180, 150, 10);
    b.CText("Seller", IDC_STATIC, kSeller, 196, kBox, 8).CText("Buyer", IDC_STATIC, kBuyer, 196, kBox, 8);
    Line(b, "Money Held in Trust", 208);
    // Both ticks start outside the tab order, and Protect puts back the ones the user may set.
    b.AutoCheckBox("", kSellerHeld, kSeller + 32, 209, 10, 10).Not(WS_TABSTOP);
    b.AutoCheckBox("", kBuyerHeld, kBuyer + 32, 209, 10, 10).Not(WS_TABSTOP);
    Line(b, "Amount Held in Trust", 224);
    b.EditText(kSellerHeldAmount, kSeller, 224, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerHeldAmount, kBuyer, 224, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.LText("Adjusted as at", kAdjustedAsAt, 10, 242, 136, 8);
    b.EditText(kSellerDays, kSeller, 240, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerDays, kBuyer, 240, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Current Levies", 256, kShareLabel);
    b.EditText(kSellerShare, kSeller, 256, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerShare, kBuyer, 256, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Arears", 272);
    b.EditText(kArrearsShown, kSeller, 272, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Penalty Interest", 288);
    b.EditText(kPenaltyShown, kSeller, 288, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Less Already Paid", 304);
    b.EditText(kPaid, kSeller, 304, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Balance Due", 320);
    b.EditText(kSellerBalance, kSeller, 320, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerBalance, kBuyer, 320, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, 10, 344, 60, 16)
        .DefPushButton("OK", IDOK, 176, 344, 60, 16)
        .PushButton("Cancel", IDCANCEL, 242, 344, 60, 16);
    b.Register();
}

}  // namespace

const std::span<const ContributionRow> kStrataLeviesContributions(kRows);

int SaveStrataLevies(CSettlementDoc& doc) { return SaveAdjustment(doc, kStrataLeviesContributions); }

void RunStrataLeviesCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcStrataLevies>(ctx, &SaveStrataLevies);
}

// The dialog's constructor calls this in a comma expression before the base class receives the
// template number, so the template is registered by the time the dialog needs it. The static flag
// makes later constructions skip the work.
void RegisterStrataLeviesResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterTemplate();
    });
}

}  // namespace calc

using namespace calc::strata_levies;

IMPLEMENT_DYNAMIC(CPropertiesCalcStrataLevies, CAdjustmentDialog)

BEGIN_MESSAGE_MAP(CPropertiesCalcStrataLevies, CAdjustmentDialog)
    ON_EN_KILLFOCUS(kEnquiryFee, Cycle)
    ON_EN_KILLFOCUS(kEnquiryCode, Cycle)
    ON_EN_KILLFOCUS(kStart, Cycle)
    ON_EN_KILLFOCUS(kCurrent, Cycle)
    ON_EN_KILLFOCUS(kAmountDue, Cycle)
    ON_EN_KILLFOCUS(kSellerHeldAmount, Cycle)
    ON_EN_KILLFOCUS(kBuyerHeldAmount, Cycle)
    ON_CBN_KILLFOCUS(kChargeTo, Cycle)
    ON_EN_KILLFOCUS(kArrearsOrLot, OnLotEntitlement)
    ON_EN_KILLFOCUS(kPenaltyOrTotal, OnTotalEntitlement)
    ON_EN_KILLFOCUS(kFinish, OnFinishDate)
    ON_EN_SETFOCUS(kCompany, OnCompanyFocus)
    ON_EN_KILLFOCUS(kCompany, OnCompanyLeft)
    ON_BN_CLICKED(kInsurance, OnMode)
    ON_BN_CLICKED(kCreditOrExclude, Cycle)
    ON_BN_CLICKED(kAgentToPay, Cycle)
    ON_BN_CLICKED(kSellerHeld, Cycle)
    ON_BN_CLICKED(kBuyerHeld, Cycle)
    ON_BN_CLICKED(kReset, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcStrataLevies::CPropertiesCalcStrataLevies(CSettlementDoc& doc, CWnd* pParent)
    : CAdjustmentDialog((calc::RegisterStrataLeviesResources(), calc::kDialogStrataLevies), doc,
                        "Edit Strata Levies - (%s) acting for %s", kReset, true, pParent) {}

CPropertiesCalcStrataLevies::~CPropertiesCalcStrataLevies() = default;

void CPropertiesCalcStrataLevies::DoDataExchange(CDataExchange* pDX) {
    CAdjustmentDialog::DoDataExchange(pDX);
    // The count must match kAmountIds and the size of m_amounts. Later code finds a box by its
    // control id, so the order of the ids is free.
    for (int i = 0; i < 15; ++i) DDX_Control(pDX, calc::kAmountIds[i], m_amounts[i]);
    DDX_Control(pDX, kEnquiryCode, m_enquiryCodeBox);
    DDX_Control(pDX, kCompany, m_companyBox);
    DDX_CBIndex(pDX, kChargeTo, m_chargeTo);
}

// The list order is a contract: index 0 is Buyer and 1 is Seller in both ReadBoxes and ShowValues.
void CPropertiesCalcStrataLevies::InitialTexts() {
    m_startBox.AttachToDlgItem(this, kStart);
    m_finishBox.AttachToDlgItem(this, kFinish);
    // STRAENQC holds a single character, so the box accepts no more.
    m_enquiryCodeBox.SetLimitText(1);
    auto* list = static_cast<CComboBox*>(GetDlgItem(kChargeTo));
    list->AddString("Buyer");
    list->AddString("Seller");
    list->SetCurSel(0);
    for (int id : calc::kAmountIds) SetDlgItemText(id, "0.00");
}

void CPropertiesCalcStrataLevies::AfterCopy() {
    // The defaults come after the opening copy: a blank payer that becomes "P" here is a change
    // the save must carry, so the enquiry fee reaches the buyer's totals on the first OK.
    SettlementCalcState& s = CalcState();
    if (s.STRAENQVP == ' ' || s.STRAENQVP == 0) s.STRAENQVP = 'P';
    // One unit of one is also what Defaults sets and what Recalculate restores in levy mode, so
    // insurance mode opens with entitlements that pass the check in Entitlement.
    if (s.stralotent == 0) s.stralotent = 1;
    if (s.stratotent == 0) s.stratotent = 1;
    // With no current levy and no money held on either side, the agent-to-pay tick starts from the
    // general RATECRED setting; otherwise the saved choice stands.
    if (s.stracur == 0 && !s.STRAVTRUST && !s.STRAPTRUST) s.STRAPAP = s.RATECRED;
    m_companyBox.classLetters = "YR";
    CString code = CalcState().STRATACOMP;
    code.TrimRight();
    SetDlgItemText(kCompany, code);
    ShowModeLabels();
    SetDlgItemText(kEnquiryLabel, CalcState().STRATACNEW ? "Enquiry Fee" : "Enquiry Fee (Held In Trust)");
    // The opening lookup fills in the name and address but offers no fee, so the saved enquiry fee
    // is not replaced by the one on the company's record.
    ShowCompany(code, "Ph:%s Fax:%s", false);
}

// "B" counts as acting for both sides. For a side not acted for, the tick is disabled and the
// amount stays read-only, yet ReadBoxes still reads both, so saved values survive a cycle.
void CPropertiesCalcStrataLevies::Protect() {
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
            GetDlgItem(side.tick)->EnableWindow(FALSE);
        }
    }
}

// Looks the company up by code and fills the four text lines. If the table or index can't be
// opened, it returns and leaves the boxes as they were. phoneFormat must contain exactly two %s,
// for telephone and fax.
void CPropertiesCalcStrataLevies::ShowCompany(const CString& code, const char* phoneFormat, bool offerFee) {
    TableHandle table;
    if (OpenTable(Session(), table.Slot(), calc::kCompanyTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(Session(), table.get(), &index, calc::kCompanyCodeIndex) != 1) return;
    CString key;
    // The key is padded with blanks to six characters, so "AB12" is sought as "AB12" plus two
    // blanks.
    key.Format("%-6s", code.GetString());
    // An empty code would be sought as six blanks, so it counts as not found. A deleted record can
    // still be in the index, hence the extra test after a successful seek.
    const bool found = !code.IsEmpty() && d4seek(table.get(), key) == r4success && !d4deleted(table.get());
    const int lines[] = {kCompanyName, kCompanyAddress1, kCompanyAddress2, kCompanyPhone};
    if (!found) {
        for (int id : lines) SetDlgItemText(id, "");
        return;
    }
    SetDlgItemText(kCompanyName, FieldTextTrimmed(table.get(), "NAME"));
    SetDlgItemText(kCompanyAddress1, FieldTextTrimmed(table.get(), "ADD1"));
    SetDlgItemText(kCompanyAddress2, FieldTextTrimmed(table.get(), "ADD2"));
    CString phone;
    phone.Format(phoneFormat, FieldTextTrimmed(table.get(), "TEL").GetString(),
                 FieldTextTrimmed(table.get(), "FAX").GetString());
    SetDlgItemText(kCompanyPhone, phone);
    // Past this point the user's fee would be overwritten, so the caller must ask for it;
    // OnCompanyLeft does so only for a changed code.
    if (!offerFee) return;
    const double number = FieldDouble(table.get(), "NUMBER");
    const CString taxCode = FieldTextTrimmed(table.get(), "TAXCODE");
    char letter = taxCode.IsEmpty() ? ' ' : taxCode[0];
    double gst = 0;
    // The record's fee is split before display, because SplitFee may also replace the letter and
    // the code box must show the letter that fits the amount without GST. These values go to the
    // boxes, and the state takes them up at the next ReadBoxes.
    const double without = calc::SplitFee(number, letter, gst, CalcState().RATEGSTC);
    SetDlgItemText(kEnquiryCode, calc::CodeText(letter));
    CString text;
    text.Format("%0.2f", without);
    SetDlgItemText(kEnquiryFee, text);
    text.Format("%0.2f", gst);
    SetDlgItemText(kEnquiryGst, text);
}

// Copies the boxes into the state without checking ranges; that is left to Recalculate and the
// focus handlers. False means the exchange failed, and callers then stop before recalculating.
bool CPropertiesCalcStrataLevies::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    if (!UpdateData(TRUE)) return false;
    s.STRAENQVP = m_chargeTo == 1 ? 'V' : 'P';
    // Has to be read before the shared boxes below, whose meaning depends on it.
    s.STRAInsure = IsDlgButtonChecked(kInsurance) == BST_CHECKED;
    s.STRAENQC = calc::ReadCode(*this, kEnquiryCode);
    calc::SelectedFee(s) = calc::ReadAmount(*this, kEnquiryFee);
    calc::SelectedGst(s) = calc::ReadAmount(*this, kEnquiryGst);
    s.STRADAT1 = int64_t(m_startBox.GetDateBoxValue());
    s.STRADAT2 = int64_t(m_finishBox.GetDateBoxValue());
    s.STRAPAP = IsDlgButtonChecked(kAgentToPay) == BST_CHECKED;
    s.STRAVTRUST = IsDlgButtonChecked(kSellerHeld) == BST_CHECKED;
    s.STRAPTRUST = IsDlgButtonChecked(kBuyerHeld) == BST_CHECKED;
    // The entries hold references, so the loop assigns straight into the state. Calculated boxes
    // are read back along with the typed ones.
    const struct {
        int id;
        double& value;
    } amounts[] = {{kSellerHeldAmount, s.stravtru},
                   {kBuyerHeldAmount, s.straptru},
                   {kSellerShare, s.stravcur},
                   {kBuyerShare, s.strapcur},
                   {kPaid, s.strapai},
                   {kSellerBalance, s.stravtot},
                   {kBuyerBalance, s.straptot},
                   {kCurrent, s.stracur}};
    for (const auto& a : amounts) a.value = calc::ReadAmount(*this, a.id);
    CString company;
    GetDlgItemText(kCompany, company);
    s.STRATACOMP = company;
    const bool ticked = IsDlgButtonChecked(kCreditOrExclude) == BST_CHECKED;
    // Each mode writes its own fields only, so arrears are never stored as an entitlement or the
    // reverse.
    if (s.STRAInsure) {
        s.STRAInsInc = ticked;
        s.stralotent = calc::ReadAmount(*this, kArrearsOrLot);
        s.stratotent = calc::ReadAmount(*this, kPenaltyOrTotal);
    } else {
        s.STRACredit = ticked;
        s.straarr = calc::ReadAmount(*this, kArrearsOrLot);
        s.stracha = calc::ReadAmount(*this, kAmountDue);
        s.strapen = calc::ReadAmount(*this, kPenaltyOrTotal);
    }
    return true;
}

// Brings the state into line with the dialog's rules and then calculates. The calculation comes
// last because it must see the corrected values.
void CPropertiesCalcStrataLevies::Recalculate() {
    SettlementCalcState& s = CalcState();
    double gst = 0;
    calc::SelectedFee(s) = calc::SplitFee(calc::SelectedFee(s), s.STRAENQC, gst, s.RATEGSTC);
    calc::SelectedGst(s) = gst;
    // Catches a start date moved past the finish: start 10 March with finish 1 March makes both 10
    // March. A finish typed too early is refused in OnFinishDate before it gets here.
    if (s.STRADAT1 && s.STRADAT2 && s.STRADAT2 < s.STRADAT1) s.STRADAT2 = s.STRADAT1;
    // The held totals add these amounts without looking at the flag, so a sum left behind after
    // unticking would still reach the statement.
    if (!s.STRAVTRUST) s.stravtru = 0;
    if (!s.STRAPTRUST) s.straptru = 0;
    // Ticking the buyer's money as held with no amount forces the credit on. This must precede the
    // mode block, which switches the credit off again for insurance.
    if (s.STRAPTRUST && s.straptru == 0) s.STRACredit = 1;
    if (s.STRAInsure) {
        s.stracha = s.straarr = s.strapen = 0;
        s.STRACredit = 0;
    } else {
        s.STRAInsInc = 0;
        s.stralotent = s.stratotent = 1;
    }
    CalcStrataLevies(1);
}

void CPropertiesCalcStrataLevies::ShowModeValues() {
    const SettlementCalcState& s = CalcState();
    const bool insurance = s.STRAInsure != 0;
    CheckDlgButton(kCreditOrExclude, (insurance ? s.STRAInsInc : s.STRACredit) ? BST_CHECKED : BST_UNCHECKED);
    // The two shared boxes take whole units for insurance and cents for levies. The digit count is
    // set before the text so that the new value meets the new format.
    for (COXNumEdit& box : m_amounts) {
        const int id = box.GetDlgCtrlID();
        if (id == kArrearsOrLot || id == kPenaltyOrTotal) box.SetFractionalDigitCount(insurance ? 0 : 2);
    }
    if (insurance) {
        SetDlgItemText(kArrearsOrLot, calc::WholeText(s.stralotent));
        SetDlgItemText(kPenaltyOrTotal, calc::WholeText(s.stratotent));
    } else {
        SetDlgItemText(kArrearsOrLot, calc::AmountText(s.straarr));
        SetDlgItemText(kPenaltyOrTotal, calc::AmountText(s.strapen));
        SetDlgItemText(kAmountDue, calc::AmountText(s.stracha));
    }
    CWnd* due = GetDlgItem(kAmountDue);
    due->SendMessage(EM_SETREADONLY, insurance ? TRUE : FALSE, 0);
    const LONG style = GetWindowLong(due->GetSafeHwnd(), GWL_STYLE);
    // The amount due has no place in insurance mode; besides being hidden and read-only it leaves
    // the tab order, and gets its tab stop back for levies.
    SetWindowLong(due->GetSafeHwnd(), GWL_STYLE, insurance ? style & ~WS_TABSTOP : style | WS_TABSTOP);
    due->ShowWindow(insurance ? SW_HIDE : SW_SHOW);
}

// Captions only. Each must agree with the field ShowModeValues puts beside it for the same mode.
// The double ampersands display as one.
void CPropertiesCalcStrataLevies::ShowModeLabels() {
    const bool insurance = CalcState().STRAInsure != 0;
    SetDlgItemText(kCurrentLabel, insurance ? "Current Insurance Premium" : "Current Levy");
    SetDlgItemText(kArrearsLabel, insurance ? "Unit Entilement of Strata Lot" : "Arrears && Penalty");
    SetDlgItemText(kShareLabel, insurance ? "Divided Current Premium" : "Divided Current Levies");
    SetDlgItemText(kDatesLabel, insurance ? "Insured Period (Start && Finish)" : "Levy Dates (Start && Finish)");
    SetDlgItemText(kCreditOrExclude, insurance ? "Exclude End Date" : "Credit Buyer Seller's Share");
    GetDlgItem(kAmountDueLabel)->ShowWindow(insurance ? SW_HIDE : SW_SHOW);
    GetDlgItem(kTotalLabel)->ShowWindow(insurance ? SW_SHOW : SW_HIDE);
}

void CPropertiesCalcStrataLevies::ShowValues() {
    const SettlementCalcState& s = CalcState();
    CheckDlgButton(kInsurance, s.STRAInsure ? BST_CHECKED : BST_UNCHECKED);
    // Anything but 'P' displays as Seller, whereas ReadBoxes turns anything but index 1 into 'P'.
    // AfterCopy fills a blank payer first, so it does not appear as Seller.
    m_chargeTo = s.STRAENQVP == 'P' ? 0 : 1;
    static_cast<CComboBox*>(GetDlgItem(kChargeTo))->SetCurSel(m_chargeTo);
    SetDlgItemText(kEnquiryCode, calc::CodeText(s.STRAENQC));
    // A second, non-const reference to the same state, needed because SelectedFee and SelectedGst
    // return writable references.
    SettlementCalcState& m = CalcState();
    SetDlgItemText(kEnquiryFee, calc::AmountText(calc::SelectedFee(m)));
    SetDlgItemText(kEnquiryGst, calc::AmountText(calc::SelectedGst(m)));
    ShowModeLabels();
    ShowModeValues();
    SetDlgItemText(kCurrent, calc::AmountText(s.stracur));
    SetDlgItemText(kStart, TimeToText(s.STRADAT1));
    SetDlgItemText(kFinish, TimeToText(s.STRADAT2));
    const struct {
        int id;
        int on;
    } ticks[] = {{kAgentToPay, s.STRAPAP}, {kSellerHeld, s.STRAVTRUST}, {kBuyerHeld, s.STRAPTRUST}};
    for (const auto& t : ticks) CheckDlgButton(t.id, t.on ? BST_CHECKED : BST_UNCHECKED);
    const struct {
        int id;
        double value;
    } amounts[] = {{kSellerHeldAmount, s.stravtru},
                   {kBuyerHeldAmount, s.straptru},
                   {kSellerShare, s.stravcur},
                   {kBuyerShare, s.strapcur},
                   {kArrearsShown, s.straarr},
                   {kPenaltyShown, s.strapen},
                   {kPaid, s.strapai},
                   {kSellerBalance, s.stravtot},
                   {kBuyerBalance, s.straptot}};
    for (const auto& a : amounts) SetDlgItemText(a.id, calc::AmountText(a.value));
    SetDlgItemText(kAdjustedAsAt, "Adjusted as at " + TimeToText(s.AdjustDate));
    SetDlgItemText(kSellerDays, calc::DaysText(s.STRAvday));
    SetDlgItemText(kBuyerDays, calc::DaysText(s.STRApday));
    Invalidate();
}

// The held amounts are not listed because both trust flags go off, and the next Recalculate then
// clears them.
void CPropertiesCalcStrataLevies::Defaults() {
    SettlementCalcState& s = CalcState();
    s.stralotent = s.stratotent = 1;
    s.STRAInsure = s.STRAInsInc = s.STRAVTRUST = s.STRAPTRUST = s.STRACredit = 0;
    s.STRAENQVP = 'P';
    s.STRAENQFEE = s.stracur = s.stracha = s.straarr = s.strapen = 0;
    s.STRADAT1 = s.STRADAT2 = 0;
}

// The shared boxes must be refilled for the new mode before Cycle runs. Otherwise arrears of
// 250.00 still in the box would be read as a lot entitlement of 250.
void CPropertiesCalcStrataLevies::OnMode() {
    UpdateData(TRUE);
    CalcState().STRAInsure = IsDlgButtonChecked(kInsurance) == BST_CHECKED;
    ShowModeValues();
    Cycle();
}

// Serves both shared boxes. For insurance an entitlement must be above zero; if not, nothing is
// recalculated and the focus returns to the box. In levy mode the same boxes hold arrears and
// penalty, where zero is normal.
void CPropertiesCalcStrataLevies::Entitlement(bool lot) {
    // Leaving the box by way of Cancel must not pull the focus back and trap the user.
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    const SettlementCalcState& s = CalcState();
    if (!s.STRAInsure || (lot ? s.stralotent : s.stratotent) > 0) {
        Recalculate();
        ShowValues();
        return;
    }
    GetDlgItem(lot ? kArrearsOrLot : kPenaltyOrTotal)->SetFocus();
}

void CPropertiesCalcStrataLevies::OnLotEntitlement() { Entitlement(true); }
void CPropertiesCalcStrataLevies::OnTotalEntitlement() { Entitlement(false); }

void CPropertiesCalcStrataLevies::OnFinishDate() {
    if (Cancelling()) return;
    if (!ReadBoxes()) return;
    SettlementCalcState& s = CalcState();
    // Equal dates pass, and so does any finish while the start is unset. The test has to come
    // before Recalculate, which would raise the finish to the start without a word.
    if (s.STRADAT2 && s.STRADAT2 < s.STRADAT1) {
        // State and box are both emptied before the message appears, so no later read picks up the
        // refused date.
        s.STRADAT2 = 0;
        SetDlgItemText(kFinish, "");
        AfxMessageBox("End Date must be greater than Start Date", MB_OK);
        GetDlgItem(kFinish)->SetFocus();
        return;
    }
    Recalculate();
    ShowValues();
}

// Keeps the text as it was on entry, for OnCompanyLeft to tell an edit from a mere visit.
void CPropertiesCalcStrataLevies::OnCompanyFocus() { GetDlgItemText(kCompany, m_companyBefore); }

void CPropertiesCalcStrataLevies::OnCompanyLeft() {
    if (Cancelling()) return;
    UpdateData(TRUE);
    CString code;
    GetDlgItemText(kCompany, code);
    // Compared before trimming, since the remembered text is untrimmed too. Returning here keeps a
    // fee the user typed from being replaced just by tabbing through the box.
    if (code == m_companyBefore) return;
    code.TrimRight();
    ShowCompany(code, "Ph: %s Fax: %s", true);
}
