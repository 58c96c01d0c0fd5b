// The quote's seller page: see quote_details_sheet.h.
#include "quotes/ui/quote_details_sheet.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "parties/referrer_records.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "quotes/quote_print.h"
#include "quotes/quote_record.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"

using namespace quotes;

// ---- CQuoteDetails2 -----------------------------------------------------------------------------

namespace {

// The boxes whose leaving runs the estimate: the amounts, codes, discount and total, and the
// read-only price and totals.
bool RunsSellerEstimate(int id) {
    // Columns 0 and 1, amount and code, count; column 2, the GST, does not. In the first row 2802
    // and 2804 give true, while 2803 matches nothing below either and gives false.
    for (const auto& line : kSellerLineIds)
        if (id == line[0] || id == line[1]) return true;
    // kIdcSettGst is left out on purpose of the rule that this box runs nothing. The address is
    // not listed because it has its own handler, which runs the estimate itself.
    for (int runs : {kIdcSalePrice, kIdcSaleGst, kIdcSellerDiscount, kIdcScaledFee, kIdcScaleWithGst, kIdcSettFee,
                     kIdcTotalSettFee, kIdcAgentsFee, kIdcAdvertise, kIdcRego, kIdcOther, kIdcOtherGst, kIdcPetties,
                     kIdcPettGst, kIdcPrice, kIdcCosts, kIdcProceeds, kIdcTotalDb, kIdcTotalCr})
        if (id == runs) return true;
    return false;
}

}  // namespace

// The order of the map matters: the first matching entry wins, and the address box, 1028, also
// lies in the range 1000 to 2999. Behind the range entry it would reach OnBoxLeft and its text
// would not be tidied. The tick range runs from kIdcBusiness, 2464, to kIdcVacant, 2466, with
// kIdcStrata, 2465, between them, so renumbering a tick box can break it.
IMPLEMENT_DYNAMIC(CQuoteDetails2, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CQuoteDetails2, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcSellerAddress, OnAddressLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1000, 2999, OnBoxLeft)
    ON_CONTROL_RANGE(BN_CLICKED, kIdcBusiness, kIdcVacant, OnTick)
END_MESSAGE_MAP()

CQuoteDetails2::CQuoteDetails2(CSettlementDoc& doc, QuoteSheetValues& sheet)
    : CNewPropertyPage((RegisterQuoteSheetResources(), IDD)), m_scale(SessionScaleLookup(doc)), m_doc(doc),
      m_sheet(sheet) {
    // A space is the blank code and differs from '\0', which OnInitDialog takes as no code to
    // show.
    m_state.codes.fill(' ');
}

BOOL CQuoteDetails2::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // Needs the controls that the base call has just created, and comes before OnSetActive first
    // takes its snapshot of the boxes.
    StartBoxes();
    // The code boxes start with the state's codes: the blank code is one space.
    for (int i = 0; i < kSellerLines; ++i)
        if (auto* code = static_cast<CEdit*>(GetDlgItem(kSellerLineIds[i][1]))) {
            // The state keeps one character for each line, so a longer code could not be held.
            code->SetLimitText(1);
            if (m_state.codes[size_t(i)]) code->SetWindowText(CString(m_state.codes[size_t(i)]));
        }
    // These two boxes are hidden but still in use: the estimate reads them and writes them back.
    // They therefore need a number in them, and only an empty one is given 0.00.
    for (int hidden : {kIdcEnquiryFee, kIdcEnquiryGst})
        if (CWnd* box = GetDlgItem(hidden)) {
            box->ShowWindow(SW_HIDE);
            box->EnableWindow(FALSE);
            if (box->GetWindowTextLength() == 0) box->SetWindowText("0.00");
        }
    return TRUE;
}

double CQuoteDetails2::Amount(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return ParseAmount(text);
}

// Takes a snapshot of the fees, price, GST, ticks and discount whenever the page comes to the
// front. The snapshot travels inside m_state to the next estimate. The four money amounts are
// rounded to cents, while the discount is kept as parsed.
BOOL CQuoteDetails2::OnSetActive() {
    m_state.lastSettFee = RoundAmount(Amount(kIdcSettFee), 2);
    m_state.lastTotalSettFee = RoundAmount(Amount(kIdcTotalSettFee), 2);
    m_state.lastSalePrice = RoundAmount(Amount(kIdcSalePrice), 2);
    m_state.lastSaleGst = RoundAmount(Amount(kIdcSaleGst), 2);
    m_state.lastVacant = IsDlgButtonChecked(kIdcVacant) == BST_CHECKED;
    m_state.lastStrata = IsDlgButtonChecked(kIdcStrata) == BST_CHECKED;
    m_state.lastBusiness = IsDlgButtonChecked(kIdcBusiness) == BST_CHECKED;
    m_state.lastDiscount = Amount(kIdcSellerDiscount);
    return CNewPropertyPage::OnSetActive();
}

// Hands over the merge data as last built; it does not rebuild it from the boxes. The copy is made
// even if the base call then refuses to leave the page.
BOOL CQuoteDetails2::OnKillActive() {
    m_sheet.sellerMerge = m_merge;
    return CNewPropertyPage::OnKillActive();
}

void CQuoteDetails2::OnBoxLeft(UINT id) {
    if (RunsSellerEstimate(int(id))) EstimateSellerCosts();
}

void CQuoteDetails2::OnTick(UINT) { EstimateSellerCosts(); }

// The tidied address goes into the box before the estimate runs, because the estimate ends by
// rebuilding the merge data from the boxes. Without that call a new address would not reach the
// sheet's values.
void CQuoteDetails2::OnAddressLeft() {
    CString address;
    GetDlgItemText(kIdcSellerAddress, address);
    const CString tidied = ProperCaseName(address, false);
    if (tidied != address) SetDlgItemText(kIdcSellerAddress, tidied);
    EstimateSellerCosts();
}

// Reads the boxes into m_state, lets the window-free function of the same name calculate, writes
// its texts back and passes fresh merge data to the sheet. It needs the page's window, as Amount
// reads the controls directly.
void CQuoteDetails2::EstimateSellerCosts() {
    SellerPageState& s = m_state;
    s.vacant = IsDlgButtonChecked(kIdcVacant) == BST_CHECKED;
    s.strata = IsDlgButtonChecked(kIdcStrata) == BST_CHECKED;
    s.business = IsDlgButtonChecked(kIdcBusiness) == BST_CHECKED;
    s.salePrice = Amount(kIdcSalePrice);
    s.saleGst = Amount(kIdcSaleGst);
    s.settFee = Amount(kIdcSettFee);
    s.totalSettFee = Amount(kIdcTotalSettFee);
    s.agentsFee = Amount(kIdcAgentsFee);
    // Leaving this box starts no estimate, so a GST typed there is picked up here when another box
    // or tick runs one.
    s.settGst = Amount(kIdcSettGst);
    s.advertise = Amount(kIdcAdvertise);
    s.enquiryFee = Amount(kIdcEnquiryFee);
    s.enquiryGst = Amount(kIdcEnquiryGst);
    s.rego = Amount(kIdcRego);
    s.other = Amount(kIdcOther);
    s.otherGst = Amount(kIdcOtherGst);
    s.discount = Amount(kIdcSellerDiscount);
    for (int i = 0; i < kSellerLines; ++i) {
        s.amounts[size_t(i)] = Amount(kSellerLineIds[i][0]);
        CString code;
        GetDlgItemText(kSellerLineIds[i][1], code);
        // An emptied box gives '\0', not the blank code's space.
        s.codes[size_t(i)] = code.IsEmpty() ? '\0' : code[0];
    }
    // The quotes:: prefix is needed: without it the name would find this member function instead.
    const SellerShownTexts t = quotes::EstimateSellerCosts(s, m_sheet.rates, m_sheet.QuoteDateText, m_scale);
    // Setting ticks and texts from code sends neither BN_CLICKED nor EN_KILLFOCUS, so writing the
    // results back does not start another estimate.
    CheckDlgButton(kIdcVacant, t.vacant ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kIdcStrata, t.strata ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kIdcBusiness, t.business ? BST_CHECKED : BST_UNCHECKED);
    const std::pair<int, const CString*> shown[] = {
        {kIdcSalePrice, &t.salePrice},   {kIdcSaleGst, &t.saleGst},       {kIdcSettFee, &t.settFee},
        {kIdcPetties, &t.petties},       {kIdcPettGst, &t.pettGst},       {kIdcAgentsFee, &t.agentsFee},
        {kIdcSettGst, &t.settGst},       {kIdcAdvertise, &t.advertise},   {kIdcPrice, &t.price},
        {kIdcCosts, &t.costs},           {kIdcProceeds, &t.proceeds},     {kIdcTotalDb, &t.totalDb},
        {kIdcTotalCr, &t.totalCr},       {kIdcTotalSettFee, &t.totalSettFee}, {kIdcScaledFee, &t.scaledFee},
        {kIdcSellerDiscount, &t.discount}, {kIdcScaleWithGst, &t.scaleWithGst}, {kIdcEnquiryFee, &t.enquiryFee},
        {kIdcEnquiryGst, &t.enquiryGst}, {kIdcOther, &t.other},           {kIdcOtherGst, &t.otherGst},
        {kIdcRego, &t.rego}};
    for (const auto& [id, text] : shown) SetDlgItemText(id, *text);
    for (int i = 0; i < kSellerLines; ++i) {
        SetDlgItemText(kSellerLineIds[i][2], t.gsts[size_t(i)]);
        SetDlgItemText(kSellerLineIds[i][0], t.amounts[size_t(i)]);
    }
    for (int i = 0; i < kSellerLines; ++i) SetDlgItemText(kSellerLineIds[i][1], t.codes[size_t(i)]);
    // Must follow the writing above, since the merge data is read from the boxes and not from t.
    BuildMergeData();
    m_sheet.sellerMerge = m_merge;
}

void CQuoteDetails2::BuildMergeData() {
    auto text = [this](int id) { return BoxText(id); };
    QuoteSellerMergeInput in;
    in.propertyAddress = text(kIdcSellerAddress);
    // Two boxes are easily mixed up here: saleExcl comes from kIdcSalePrice, and salePrice comes
    // from kIdcPrice.
    in.saleExcl = text(kIdcSalePrice);
    in.saleGst = text(kIdcSaleGst);
    in.salePrice = text(kIdcPrice);
    in.settFee = text(kIdcSettFee);
    in.settGst = text(kIdcSettGst);
    in.petties = text(kIdcPetties);
    in.pettGst = text(kIdcPettGst);
    in.total = text(kIdcCosts);
    in.discount = text(kIdcSellerDiscount);
    in.agentsFee = text(kIdcAgentsFee);
    in.balance = text(kIdcProceeds);
    in.totalDb = text(kIdcTotalDb);
    in.totalCr = text(kIdcTotalCr);
    in.scaleWithGst = text(kIdcScaleWithGst);
    in.advertise = text(kIdcAdvertise);
    in.rego = text(kIdcRego);
    in.other = text(kIdcOther);
    in.otherGst = text(kIdcOtherGst);
    // The order must match the rows of kSellerLineIds, with company search before telephone. A
    // swap would compile and put one line's amount and GST under another's name.
    CString* lines[kSellerLines][2] = {{&in.title, &in.titleGst},       {&in.bankCheque, &in.bankChequeGst},
                                       {&in.postage, &in.postageGst},   {&in.courier, &in.courierGst},
                                       {&in.companySearch, &in.companySearchGst}, {&in.phone, &in.phoneGst},
                                       {&in.photo, &in.photoGst}};
    for (int i = 0; i < kSellerLines; ++i) {
        *lines[i][0] = text(kSellerLineIds[i][0]);
        *lines[i][1] = text(kSellerLineIds[i][2]);
    }
    // This and the next value come from members, not from boxes, so they are as current as the
    // last code that set them.
    in.scaledFee = m_state.scaledFee;
    in.fidTax = m_fidTax;
    in.business = Ticked(kIdcBusiness);
    in.strata = Ticked(kIdcStrata);
    in.vacant = Ticked(kIdcVacant);
    m_merge = BuildSellerMergeData(in);
}
