// The quote's buyer page: see quote_details_sheet.h.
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

// ---- CQuoteDetails3 -----------------------------------------------------------------------------

namespace quotes {
const char kBusinessNotEnabledMessage[] = "Selecting Business Settlement is invalid as it has not been enabled.";
}  // namespace quotes

namespace {

// One bit of the user's configuration flags, tested with a mask: a value of 5 has it and a value
// of 3 does not.
constexpr WORD kBusinessSettlementsEnabled = 0x4;
constexpr int kBuyerTicks[] = {kIdcBuyerVacant, kIdcBuyerStrata, kIdcOccupier, kIdcFirstHomeBuyer, kIdcAbove26,
                               kIdcNominee};

// Tells whether leaving a box should estimate again. Each line's ids are its amount, code and GST
// boxes, in that order.
bool RunsBuyerEstimate(int id) {
    for (int i = 0; i < kBuyerLines; ++i) {
        const auto& line = kBuyerLineIds[i];
        if (id == line[0] || id == line[1]) return true;
        // Leaving a GST box counts for these two lines only. On the other lines it runs nothing.
        if (id == line[2]) return i == kBusselton || i == kAqwest;
    }
    // The scaled fee, costs and balance boxes run nothing: a read-only box left would estimate
    // again from rounded figures and move the discount.
    for (int runs : {kIdcPurchPrice, kIdcPurchGst, kIdcBuyerDiscount, kIdcBuyerSettFee, kIdcBuyerSettGst,
                     kIdcBuyerTotalSettFee, kIdcStampDuty, kIdcTransfer, kIdcOther, kIdcOtherGst, kIdcBuyerPetties,
                     kIdcBuyerPettGst, kIdcBuyerPrice})
        if (id == runs) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQuoteDetails3, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CQuoteDetails3, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcBuyerAddress, OnAddressLeft)
    ON_CBN_KILLFOCUS(kIdcUsage, OnUsageLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1000, 2999, OnBoxLeft)
    ON_CONTROL_RANGE(BN_CLICKED, 1000, 2999, OnTick)
END_MESSAGE_MAP()

CQuoteDetails3::CQuoteDetails3(CSettlementDoc& doc, QuoteSheetValues& sheet)
    : CNewPropertyPage((RegisterQuoteSheetResources(), IDD)), m_scale(SessionScaleLookup(doc)),
      m_duty(SessionDutyCalculation(doc)), m_doc(doc), m_sheet(sheet) {
    // The codes start as blanks and not zeros, since zero stands for a code box the user has
    // emptied. The page keeps references to the document and the sheet's values, so both must
    // outlive it.
    m_state.codes.fill(' ');
}

BOOL CQuoteDetails3::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    StartBoxes();
    if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) {
        for (const char* text : kUsageTexts) usage->AddString(text);
        // The state holds the usage as a position in this list, so the order of kUsageTexts fixes
        // what each stored number means.
        usage->SetCurSel(m_state.usage);
    }
    // Hidden but not removed: the estimate still reads and clears this tick.
    if (CWnd* vacant = GetDlgItem(kIdcBuyerVacant)) vacant->ShowWindow(SW_HIDE);
    for (int i = 0; i < kBuyerLines; ++i)
        if (auto* code = static_cast<CEdit*>(GetDlgItem(kBuyerLineIds[i][1]))) {
            // Only the first character of a code is ever read back, so the box takes no more than
            // one.
            code->SetLimitText(1);
            if (m_state.codes[size_t(i)]) code->SetWindowText(CString(m_state.codes[size_t(i)]));
        }
    return TRUE;
}

// Figures are read from the text on screen, so they carry the rounding shown there and not the
// full precision of an earlier result.
double CQuoteDetails3::Amount(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return ParseAmount(text);
}

void CQuoteDetails3::ShowDutyLabel() {
    CString label;
    // When no label is found for the category and date, the text already showing stays.
    if (DutyCategoryLabel(int(m_state.dutyCategory), m_sheet.QuoteDateText, label)) SetDlgItemText(kIdcDutyLabel, label);
}

// Takes the boxes as they stand each time the page comes to the front, as the figures the next
// estimate compares with. Money is rounded to cents to match what the boxes show, while the
// discount is kept as typed.
BOOL CQuoteDetails3::OnSetActive() {
    ShowDutyLabel();
    BuyerPageState& s = m_state;
    s.lastSettFee = RoundAmount(Amount(kIdcBuyerSettFee), 2);
    s.lastPurchPrice = RoundAmount(Amount(kIdcPurchPrice), 2);
    s.lastPurchGst = RoundAmount(Amount(kIdcPurchGst), 2);
    s.lastVacant = IsDlgButtonChecked(kIdcBuyerVacant) == BST_CHECKED;
    s.lastStrata = IsDlgButtonChecked(kIdcBuyerStrata) == BST_CHECKED;
    s.lastOccupier = IsDlgButtonChecked(kIdcOccupier) == BST_CHECKED;
    s.lastFirstHomeBuyer = IsDlgButtonChecked(kIdcFirstHomeBuyer) == BST_CHECKED;
    s.lastNominee = IsDlgButtonChecked(kIdcNominee) == BST_CHECKED;
    s.lastDiscount = Amount(kIdcBuyerDiscount);
    s.lastTotalSettFee = RoundAmount(Amount(kIdcBuyerTotalSettFee), 2);
    return CNewPropertyPage::OnSetActive();
}

BOOL CQuoteDetails3::OnKillActive() {
    // Hands over the merge data as the last estimate built it. Nothing is read from the boxes or
    // worked out again here.
    m_sheet.buyerMerge = m_merge;
    return CNewPropertyPage::OnKillActive();
}

// Called for every edit box in the id range, so RunsBuyerEstimate picks out the ones that matter.
// While a usage choice is being refused, the focus moves around the message must not start an
// estimate.
void CQuoteDetails3::OnBoxLeft(UINT id) {
    if (!m_refusingUsage && RunsBuyerEstimate(int(id))) EstimateBuyerCosts();
}

void CQuoteDetails3::OnTick(UINT id) {
    // The range covers every button on the page, and those not in the list are ignored.
    for (int tick : kBuyerTicks)
        if (int(id) == tick) {
            EstimateBuyerCosts();
            return;
        }
}

void CQuoteDetails3::OnAddressLeft() {
    CString address;
    GetDlgItemText(kIdcBuyerAddress, address);
    const CString tidied = ProperCaseName(address, false);
    // Written only when the tidying changed something. The address plays no part in the figures,
    // so no estimate follows.
    if (tidied != address) SetDlgItemText(kIdcBuyerAddress, tidied);
}

void CQuoteDetails3::OnUsageLeft() { CheckUsage(); }

void CQuoteDetails3::CheckUsage() {
    CString text;
    GetDlgItemText(kIdcUsage, text);
    // Lower case makes the comparison below independent of how the list or the user writes the
    // word.
    text.MakeLower();
    if (text == "business" && !(m_doc.UserRights.UserConfiguration & kBusinessSettlementsEnabled)) {
        // The focus that goes and comes back runs nothing while the choice is refused.
        if (m_refusingUsage) return;
        // The message takes the focus from the page and GotoDlgCtrl gives it back, and either move
        // can send a kill-focus to this page. The flag must stay set across both, or the refusal
        // could call itself again and the boxes could estimate with the refused usage.
        m_refusingUsage = true;
        ShowMessageBox(kBusinessNotEnabledMessage);
        GotoDlgCtrl(GetDlgItem(kIdcUsage));
        m_refusingUsage = false;
        return;
    }
    EstimateBuyerCosts();
}

// Reads the whole page into the state, estimates, writes every figure back and then builds the
// merge data from the boxes. The state lasts between calls, so the estimate can tell what has
// changed since the previous one.
void CQuoteDetails3::EstimateBuyerCosts() {
    BuyerPageState& s = m_state;
    auto ticked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    s.vacant = ticked(kIdcBuyerVacant);
    s.strata = ticked(kIdcBuyerStrata);
    s.occupier = ticked(kIdcOccupier);
    s.firstHomeBuyer = ticked(kIdcFirstHomeBuyer);
    s.above26 = ticked(kIdcAbove26);
    s.nominee = ticked(kIdcNominee);
    s.purchPrice = Amount(kIdcPurchPrice);
    s.purchGst = Amount(kIdcPurchGst);
    s.settFee = Amount(kIdcBuyerSettFee);
    s.settGst = Amount(kIdcBuyerSettGst);
    s.transfer = Amount(kIdcTransfer);
    s.stampDuty = Amount(kIdcStampDuty);
    s.other = Amount(kIdcOther);
    s.otherGst = Amount(kIdcOtherGst);
    s.discount = Amount(kIdcBuyerDiscount);
    s.totalSettFee = Amount(kIdcBuyerTotalSettFee);
    for (int i = 0; i < kBuyerLines; ++i) {
        s.amounts[size_t(i)] = Amount(kBuyerLineIds[i][0]);
        CString code;
        GetDlgItemText(kBuyerLineIds[i][1], code);
        // An emptied box becomes a zero character, which is kept apart from a typed blank. Testing
        // for empty first also avoids reading a character that is not there.
        s.codes[size_t(i)] = code.IsEmpty() ? '\0' : code[0];
    }
    // With nothing selected GetCurSel returns -1, so the usage can be negative.
    if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) s.usage = usage->GetCurSel();
    // The namespace is needed because this method has the same name and would hide the function.
    // The state is passed to be updated as well as read.
    const BuyerShownTexts t = quotes::EstimateBuyerCosts(s, m_sheet.rates, m_sheet.QuoteDateText, m_scale, m_duty);
    const std::pair<int, bool> ticks[] = {{kIdcBuyerStrata, t.strata}, {kIdcOccupier, t.occupier},
                                          {kIdcFirstHomeBuyer, t.firstHomeBuyer}, {kIdcAbove26, t.above26},
                                          {kIdcNominee, t.nominee}};
    // The estimate may have changed a tick, so the boxes are set from its result. Setting a check
    // from code sends no click, so OnTick does not run again.
    for (const auto& [id, on] : ticks) CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    // The vacant tick is only ever taken away here, not set.
    if (!s.vacant) CheckDlgButton(kIdcBuyerVacant, BST_UNCHECKED);
    // The pointers refer to strings inside t, which lives until the end of this method, so no text
    // is copied.
    const std::pair<int, const CString*> shown[] = {
        {kIdcBuyerPetties, &t.petties},     {kIdcBuyerPettGst, &t.pettGst},        {kIdcPurchPrice, &t.purchPrice},
        {kIdcBuyerSettFee, &t.settFee},     {kIdcBuyerSettGst, &t.settGst},        {kIdcBalance, &t.balance},
        {kIdcBuyerTotalDb, &t.totalDb},     {kIdcBuyerTotalCr, &t.totalCr},        {kIdcBuyerPrice, &t.price},
        {kIdcBuyerCosts, &t.costs},         {kIdcBuyerTotalSettFee, &t.totalSettFee}, {kIdcBuyerScaledFee, &t.scaledFee},
        {kIdcBuyerDiscount, &t.discount},   {kIdcStampDuty, &t.stampDuty},         {kIdcTransfer, &t.transfer},
        {kIdcPurchGst, &t.purchGst},        {kIdcBuyerScaleWithGst, &t.scaleWithGst}, {kIdcOther, &t.other},
        {kIdcOtherGst, &t.otherGst}};
    // Setting the text does not send a kill-focus, so writing these boxes does not start another
    // estimate.
    for (const auto& [id, text] : shown) SetDlgItemText(id, *text);
    // Amount and code must both go back, because the next estimate reads the two together. A new
    // amount left beside an old code would be treated wrongly the next time.
    for (int i = 0; i < kBuyerLines; ++i) {
        SetDlgItemText(kBuyerLineIds[i][2], t.gsts[size_t(i)]);
        SetDlgItemText(kBuyerLineIds[i][0], t.amounts[size_t(i)]);
    }
    for (int i = 0; i < kBuyerLines; ++i) SetDlgItemText(kBuyerLineIds[i][1], t.codes[size_t(i)]);
    if (t.labelChanged) SetDlgItemText(kIdcDutyLabel, t.dutyLabel);
    // This has to follow the writes above, since it reads the boxes. Run earlier, it would merge
    // the figures from before this estimate.
    BuildMergeData();
    m_sheet.buyerMerge = m_merge;
}

// Takes most values as the text on screen, so a printed quote agrees with the page to the cent.
// Whoever calls it passes m_merge on to the sheet.
void CQuoteDetails3::BuildMergeData() {
    auto text = [this](int id) { return BoxText(id); };
    QuoteBuyerMergeInput in;
    in.propertyAddress = text(kIdcBuyerAddress);
    in.purcExcl = text(kIdcPurchPrice);
    in.purcGst = text(kIdcPurchGst);
    in.purcPrice = text(kIdcBuyerPrice);
    in.discount = text(kIdcBuyerDiscount);
    in.settFee = text(kIdcBuyerSettFee);
    in.settGst = text(kIdcBuyerSettGst);
    in.transfer = text(kIdcTransfer);
    in.scaleWithGst = text(kIdcBuyerScaleWithGst);
    in.stampDuty = text(kIdcStampDuty);
    in.petties = text(kIdcBuyerPetties);
    in.pettGst = text(kIdcBuyerPettGst);
    in.total = text(kIdcBuyerCosts);
    in.balance = text(kIdcBalance);
    in.totalDb = text(kIdcBuyerTotalDb);
    in.totalCr = text(kIdcBuyerTotalCr);
    in.other = text(kIdcOther);
    in.otherGst = text(kIdcOtherGst);
    // Pairs each line's amount and GST fields with its row in kBuyerLineIds, so both must keep the
    // same order. A line added to kBuyerLines without a row here would leave null pointers for the
    // loop below to write through.
    CString* lines[kBuyerLines][2] = {
        {&in.title, &in.titleGst},       {&in.bankCheque, &in.bankChequeGst}, {&in.postage, &in.postageGst},
        {&in.courier, &in.courierGst},   {&in.companySearch, &in.companySearchGst}, {&in.phone, &in.phoneGst},
        {&in.photo, &in.photoGst},       {&in.clause42, &in.clause42Gst},     {&in.shire, &in.shireGst},
        {&in.water, &in.waterGst},       {&in.landTax, &in.landTaxGst},       {&in.strataFee, &in.strataFeeGst},
        {&in.busselton, &in.busseltonGst}, {&in.aqwest, &in.aqwestGst}};
    for (int i = 0; i < kBuyerLines; ++i) {
        *lines[i][0] = text(kBuyerLineIds[i][0]);
        *lines[i][1] = text(kBuyerLineIds[i][2]);
    }
    in.dutyLabel = text(kIdcDutyLabel);
    // Taken from the state as a number, so it keeps its precision where the box holds only
    // formatted text.
    in.scaledFee = m_state.scaledFee;
    in.fidTax = m_fidTax;
    in.stampNorm = m_stampNorm;
    in.stampOccu = m_stampOccu;
    in.stampFhos = m_stampFhos;
    in.stampConc = m_stampConc;
    in.nomineeFee = m_state.nomineeFee;
    // The duty category is passed as its plain number, the same conversion that ShowDutyLabel uses
    // to find its label.
    in.stampForms = int(m_state.dutyCategory);
    in.usage = m_state.usage;
    // The ticks are read after the estimate has set them, so one that it cleared is merged as
    // cleared.
    in.firstHomeBuyer = Ticked(kIdcFirstHomeBuyer);
    in.occupies = Ticked(kIdcOccupier);
    in.strata = Ticked(kIdcBuyerStrata);
    in.above26 = Ticked(kIdcAbove26);
    in.nominee = Ticked(kIdcNominee);
    m_merge = BuildBuyerMergeData(in);
}
