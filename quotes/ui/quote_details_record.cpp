// The quote pages' boxes and the sheet's record, opening a quote and adding one: see
// quote_details_sheet.h.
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

// ---- opening and adding: the pages' boxes and the sheet's record --------------------------------

namespace {

using V = QuoteRecordValues;
// Pairs a control with the record's text it shows. The member pointer names a place in any record,
// so one table serves both filling the page and reading it back.
struct BoxField {
    int id;
    CString V::*member;
};
// The same pairing for a tick box and a bool of the record.
struct TickField {
    int id;
    bool V::*member;
};
// Describes one page's controls as data, so the seller and buyer pages share the functions below.
// FillPage carries the record to the boxes, CollectPage carries the boxes back, and StartText and
// StartTick answer for a single control while the page has no window. A new box, line or tick is
// added to the tables and then takes part in all of these.
struct PageMap {
    const BoxField* boxes;
    size_t boxCount;
    // lines and lineIds run in parallel: entry i of both is the same quote line, and lineCount is
    // the length of both. The three ids of a line are its amount, its tax code and its GST, in
    // that order.
    QuoteLine V::* const* lines;
    const int (*lineIds)[3];
    int lineCount;
    const TickField* ticks;
    size_t tickCount;
    // These three results are not part of the record. They are filled from QuotePageStart and
    // CollectPage doesn't read them back.
    int totalId, scaledId, scaledGstId;
};

// Entries are found by id, so their order is free. Each box listed here is also written to the
// record on OK, the calculated totals included.
const BoxField kSellerBoxes[] = {
    {kIdcSellerAddress, &V::vPropAdd}, {kIdcSalePrice, &V::saleExcl},   {kIdcSaleGst, &V::saleGst},
    {kIdcSellerDiscount, &V::vDiscount}, {kIdcSettFee, &V::vSettFee},   {kIdcSettGst, &V::vSettGst},
    {kIdcAgentsFee, &V::agentsFee},    {kIdcAdvertise, &V::advertise},  {kIdcRego, &V::rego},
    {kIdcOther, &V::vOther},           {kIdcOtherGst, &V::vOtherGst},   {kIdcPetties, &V::vPetties},
    {kIdcPettGst, &V::vPettGst},       {kIdcPrice, &V::salePrice},      {kIdcCosts, &V::vTotal},
    {kIdcProceeds, &V::vBalance},      {kIdcTotalDb, &V::vTotalDb},     {kIdcTotalCr, &V::vTotalCr}};
QuoteLine V::* const kSellerLineMembers[kSellerLines] = {&V::vTitle,   &V::vBankCheque,     &V::vPostage, &V::vCourier,
                                                         &V::vCompanySearch, &V::vPhone, &V::vPhoto};
const TickField kSellerTickFields[] = {{kIdcVacant, &V::vVacant}, {kIdcStrata, &V::vStrata},
                                       {kIdcBusiness, &V::vBusiness}};
const PageMap kSellerMap = {kSellerBoxes,      std::size(kSellerBoxes),      kSellerLineMembers, kSellerLineIds,
                            kSellerLines,      kSellerTickFields,            std::size(kSellerTickFields),
                            kIdcTotalSettFee, kIdcScaledFee,                 kIdcScaleWithGst};

// kIdcOther and kIdcOtherGst also appear in the seller's table. That works because a control is
// looked up inside its own page, where the id leads to that page's member.
const BoxField kBuyerBoxes[] = {
    {kIdcBuyerAddress, &V::pPropAdd},  {kIdcPurchPrice, &V::purcExcl},  {kIdcPurchGst, &V::purcGst},
    {kIdcBuyerDiscount, &V::pDiscount}, {kIdcBuyerSettFee, &V::pSettFee}, {kIdcBuyerSettGst, &V::pSettGst},
    {kIdcStampDuty, &V::stampDuty},    {kIdcTransfer, &V::transfer},    {kIdcOther, &V::pOther},
    {kIdcOtherGst, &V::pOtherGst},     {kIdcBuyerPetties, &V::pPetties}, {kIdcBuyerPettGst, &V::pPettGst},
    {kIdcBuyerPrice, &V::purcPrice},   {kIdcBuyerCosts, &V::pTotal},    {kIdcBalance, &V::pBalance},
    {kIdcBuyerTotalDb, &V::pTotalDb},  {kIdcBuyerTotalCr, &V::pTotalCr}};
// The first seven lines stand in the seller's order and the enquiries follow from position 7,
// clause42Enquiry. As with the seller's lines, ids, codes and new-quote line numbers count by this
// order.
QuoteLine V::* const kBuyerLineMembers[kBuyerLines] = {
    &V::pTitle,          &V::pBankCheque,  &V::pPostage,       &V::pCourier,        &V::pCompanySearch,
    &V::pPhone,          &V::pPhoto,       &V::clause42Enquiry, &V::shireEnquiry,   &V::waterEnquiry,
    &V::landTaxEnquiry,  &V::strataEnquiry, &V::busseltonEnquiry, &V::aqwestEnquiry};
// The buyer's vacant tick is not listed because it travels outside the record: StartBoxes sets it
// from vacantTick.
const TickField kBuyerTickFields[] = {{kIdcAbove26, &V::above26},
                                      {kIdcBuyerStrata, &V::pStrata},
                                      {kIdcOccupier, &V::buyerOccupies},
                                      {kIdcFirstHomeBuyer, &V::firstHomeBuyer},
                                      {kIdcNominee, &V::nominee}};
const PageMap kBuyerMap = {kBuyerBoxes,          std::size(kBuyerBoxes),     kBuyerLineMembers, kBuyerLineIds,
                           kBuyerLines,          kBuyerTickFields,           std::size(kBuyerTickFields),
                           kIdcBuyerTotalSettFee, kIdcBuyerScaledFee,        kIdcBuyerScaleWithGst};

// Gives the text a control would start with, by looking for its id among the three totals, then
// the boxes, then the lines. The id in kSellerLineIds[1][2], for instance, leads to vBankCheque's
// gst. An id in none of them gives an empty string.
CString StartText(const PageMap& m, const V& v, const QuotePageStart& start, int id) {
    if (id == m.totalId) return start.totalSettFee;
    if (id == m.scaledId) return start.scaledFee;
    if (id == m.scaledGstId) return start.scaledWithGst;
    for (size_t i = 0; i < m.boxCount; ++i)
        if (m.boxes[i].id == id) return v.*m.boxes[i].member;
    for (int i = 0; i < m.lineCount; ++i) {
        const QuoteLine& line = v.*m.lines[i];
        if (m.lineIds[i][0] == id) return line.amount;
        if (m.lineIds[i][1] == id) return line.code;
        if (m.lineIds[i][2] == id) return line.gst;
    }
    return CString();
}

// An id that is not in the table counts as not ticked.
bool StartTick(const PageMap& m, const V& v, int id) {
    for (size_t i = 0; i < m.tickCount; ++i)
        if (m.ticks[i].id == id) return v.*m.ticks[i].member;
    return false;
}

// The code boxes are set by the page from its state's codes.
void FillPage(CWnd& page, const PageMap& m, const V& v, const QuotePageStart& start) {
    for (size_t i = 0; i < m.boxCount; ++i) page.SetDlgItemText(m.boxes[i].id, v.*m.boxes[i].member);
    for (int i = 0; i < m.lineCount; ++i) {
        page.SetDlgItemText(m.lineIds[i][0], (v.*m.lines[i]).amount);
        page.SetDlgItemText(m.lineIds[i][2], (v.*m.lines[i]).gst);
    }
    for (size_t i = 0; i < m.tickCount; ++i)
        page.CheckDlgButton(m.ticks[i].id, v.*m.ticks[i].member ? BST_CHECKED : BST_UNCHECKED);
    // Goes through StartText so that which total belongs to which id is decided in one place.
    for (int id : {m.totalId, m.scaledId, m.scaledGstId}) page.SetDlgItemText(id, StartText(m, v, start, id));
}

// The way back from FillPage, with two differences: it does read the tax code boxes, and it leaves
// out the three totals. It reads the controls themselves, so the page's window must exist.
void CollectPage(CWnd& page, const PageMap& m, V& v) {
    for (size_t i = 0; i < m.boxCount; ++i) page.GetDlgItemText(m.boxes[i].id, v.*m.boxes[i].member);
    for (int i = 0; i < m.lineCount; ++i) {
        QuoteLine& line = v.*m.lines[i];
        page.GetDlgItemText(m.lineIds[i][0], line.amount);
        page.GetDlgItemText(m.lineIds[i][1], line.code);
        page.GetDlgItemText(m.lineIds[i][2], line.gst);
    }
    for (size_t i = 0; i < m.tickCount; ++i) v.*m.ticks[i].member = page.IsDlgButtonChecked(m.ticks[i].id) == BST_CHECKED;
}

// The page states keep one character for each code. An empty text becomes a blank, and of a longer
// one the first character counts.
char CodeOf(const CString& code) { return code.IsEmpty() ? ' ' : code[0]; }

// Every amount of the page, shown or typed: not the address and not the tax codes. As numeric
// edits a first click into a zero selects it, so that what is typed replaces it.
void AttachMoneyBoxes(CWnd& page, const PageMap& m, std::vector<std::unique_ptr<COXNumEdit>>& boxes,
                      std::initializer_list<int> more = {}) {
    // Lets go of the numeric edits from an earlier call before new ones are attached.
    boxes.clear();
    // A control the page lacks is passed over, and one that can't be subclassed stays a plain
    // edit. The objects are held by pointer because a subclassed window keeps sending its messages
    // to the same object, which must neither move when the vector grows nor go away before the
    // window does.
    auto attach = [&](int id) {
        if (!page.GetDlgItem(id)) return;
        auto box = std::make_unique<COXNumEdit>();
        if (box->SubclassDlgItem(id, &page)) boxes.push_back(std::move(box));
    };
    for (size_t i = 0; i < m.boxCount; ++i)
        if (m.boxes[i].id != kIdcSellerAddress) attach(m.boxes[i].id);
    for (int i = 0; i < m.lineCount; ++i) {
        attach(m.lineIds[i][0]);
        attach(m.lineIds[i][2]);
    }
    for (int id : {m.totalId, m.scaledId, m.scaledGstId}) attach(id);
    for (int id : more) attach(id);
}

}  // namespace

// Lets the page's calculations ask for a box whether or not the page has been opened: from the
// control if there is a window, otherwise from the record and the start values. With neither, the
// text is empty.
CString CQuoteDetails2::BoxText(int id) const {
    CString value;
    if (GetSafeHwnd()) GetDlgItemText(id, value);
    else if (m_record && m_start) {
        // The enquiry fee and its GST have no member in kSellerMap, so before the window exists
        // they come from the new quote's lines.
        if (id == kIdcEnquiryFee) return m_start->lines.enquiryFee;
        if (id == kIdcEnquiryGst) return m_start->lines.enquiryGst;
        value = StartText(kSellerMap, *m_record, *m_start, id);
    }
    return value;
}

// Answers for a tick as BoxText does for a text; without a window or a record it is false.
bool CQuoteDetails2::Ticked(int id) const {
    if (GetSafeHwnd()) return IsDlgButtonChecked(id) == BST_CHECKED;
    return m_record && StartTick(kSellerMap, *m_record, id);
}

// Runs for a page that has been opened; the record of one never shown keeps the values it was
// given at the start. What the boxes don't hold is added from the page's state, and LoadQuote puts
// these same fields back there.
void CQuoteDetails2::OnOK() {
    if (m_record) {
        CollectPage(*this, kSellerMap, *m_record);
        m_record->vSettFeeB = m_state.scaledFee;
        m_record->vFidTax = m_fidTax;
        m_record->feeWithGst = m_state.feeWithGst;
    }
    CNewPropertyPage::OnOK();
}

// As on the seller page, but the duty label is worked out from the duty category and the shared
// quote date, since its text is not kept in the record.
CString CQuoteDetails3::BoxText(int id) const {
    CString value;
    if (GetSafeHwnd()) GetDlgItemText(id, value);
    else if (id == kIdcDutyLabel) DutyCategoryLabel(int(m_state.dutyCategory), m_sheet.QuoteDateText, value);
    else if (m_record && m_start) value = StartText(kBuyerMap, *m_record, *m_start, id);
    return value;
}

bool CQuoteDetails3::Ticked(int id) const {
    if (GetSafeHwnd()) return IsDlgButtonChecked(id) == BST_CHECKED;
    return m_record && StartTick(kBuyerMap, *m_record, id);
}

// Beside the boxes, the record takes the chosen duty category, the stamp values and the nominee
// fee from the page, the same fields LoadQuote hands back to it.
void CQuoteDetails3::OnOK() {
    if (m_record) {
        CollectPage(*this, kBuyerMap, *m_record);
        // The usage is a list position and so has no place in the text tables. With nothing
        // selected it is stored as -1.
        if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) m_record->usage = usage->GetCurSel();
        m_record->pSettFeeB = m_state.scaledFee;
        m_record->nomineeFee = m_state.nomineeFee;
        m_record->stampForms = m_state.dutyCategory;
        m_record->stampNorm = m_stampNorm;
        m_record->stampOccu = m_stampOccu;
        m_record->stampFhos = m_stampFhos;
        m_record->stampConc = m_stampConc;
        m_record->pFidTax = m_fidTax;
        // The seller page writes this same field, so if both pages were opened the one whose OnOK
        // runs later decides it.
        m_record->feeWithGst = m_state.feeWithGst;
    }
    CNewPropertyPage::OnOK();
}

// UpdateData has to come first, as most fields are copied from the members it fills. The date and
// the two user names are read from their windows because the exchange leaves them out. Without a
// window the record stays as it was.
void CQuoteDetails1::OnOK() {
    if (m_record && GetSafeHwnd()) {
        UpdateData(TRUE);
        V& v = *m_record;
        v.quoteNumber = m_quoteNumber;
        m_dateBox.GetWindowText(v.quoteDate);
        m_quotedByList.GetWindowText(v.quotedBy);
        m_fileOwnerList.GetWindowText(v.fileOwner);
        v.name = m_name;
        v.greeting = m_greeting;
        v.sendName = m_sendName;
        v.add1 = m_add1;
        v.add2 = m_add2;
        v.add3 = m_add3;
        v.telHome = m_telHome;
        v.telFax = m_telFax;
        v.telBusi = m_telBusi;
        v.telMobi = m_telMobi;
        v.email = m_email;
        v.repsCode = m_agentCode;
        v.reffCode = m_referrerCode;
        v.comments = m_comments;
        // No selection is -1 and is stored as 0, the first status. The client kind and mode below
        // are stored as they are, -1 included.
        v.status = m_status < 0 ? 0 : m_status;
        v.clientKind = m_clientKind;
        v.mode = m_mode;
        v.company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    }
    CNewPropertyPage::OnOK();
}

namespace {

// Shared by opening and adding. It sets members and not boxes, so it has to run before the page's
// window is created; the page's first exchange and OnInitDialog then show them. The sheet's date
// text is left to the callers, which take it from different places.
void StartClientPage(CQuoteDetails1& page, QuoteSheetValues& sheet, const V& v) {
    page.m_quoteNumber = v.quoteNumber;
    page.m_quoteDate = v.quoteDate;
    page.m_name = v.name;
    page.m_greeting = v.greeting;
    page.m_sendName = v.sendName;
    page.m_add1 = v.add1;
    page.m_add2 = v.add2;
    page.m_add3 = v.add3;
    page.m_telHome = v.telHome;
    page.m_telFax = v.telFax;
    page.m_telBusi = v.telBusi;
    page.m_email = v.email;
    page.m_telMobi = v.telMobi;
    page.m_agentCode = v.repsCode;
    page.m_referrerCode = v.reffCode;
    page.m_comments = v.comments;
    page.m_status = v.status;
    page.m_clientKind = v.clientKind;
    page.m_mode = v.mode;
    page.m_company = v.company ? 1 : 0;
    page.m_fileOwner = v.fileOwner;
    page.m_quotedBy = v.quotedBy;
    sheet.QuoteNumberText = v.quoteNumber;
    sheet.FileOwnerChoice = v.fileOwner;
    sheet.QuotedByName = v.quotedBy;
}

}  // namespace

// Spreads a stored quote over the sheet: the record is copied first, and the pages' members,
// states and start values are then set from that copy. What the record has no member for, such as
// the totals, comes from q directly. It must run before the pages are opened, since they read
// these values as they start.
void CQuoteDetailsSheet::LoadQuote(const LoadedQuote& q) {
    m_record = q.values;
    const V& v = m_record;
    StartClientPage(m_client, m_values, v);
    m_values.QuoteDateText = q.quoteDateText;
    // FillPage leaves the code boxes alone, so the codes reach the page through its state.
    for (int i = 0; i < kSellerLines; ++i) m_seller.m_state.codes[size_t(i)] = CodeOf((v.*kSellerLineMembers[i]).code);
    SellerPageState& s = m_seller.m_state;
    s.scaledFee = v.vSettFeeB;
    s.feeWithGst = v.feeWithGst;
    // These take the same values FillPage ticks the boxes with, so state and page begin in
    // agreement.
    s.lastVacant = v.vVacant;
    s.lastStrata = v.vStrata;
    m_seller.m_fidTax = v.vFidTax;
    // Without this flag or newQuote, StartBoxes leaves the boxes unfilled.
    m_sellerStart.loaded = true;
    m_sellerStart.totalSettFee = q.vTotalSettFee;
    m_sellerStart.scaledFee = q.vScaledFee;
    m_sellerStart.scaledWithGst = q.vScaledWithGst;
    for (int i = 0; i < kBuyerLines; ++i) m_buyer.m_state.codes[size_t(i)] = CodeOf((v.*kBuyerLineMembers[i]).code);
    BuyerPageState& b = m_buyer.m_state;
    b.scaledFee = v.pSettFeeB;
    b.feeWithGst = v.feeWithGst;
    b.dutyCategory = v.stampForms;
    b.nomineeFee = v.nomineeFee;
    b.usage = q.usage;
    // Starts equal to the loaded usage, whereas StartNewQuote gives -1, which is no position in a
    // list.
    b.lastUsage = q.usage;
    b.lastVacant = q.pVacant;
    b.lastStrata = v.pStrata;
    m_buyer.m_fidTax = v.pFidTax;
    m_buyer.m_stampNorm = v.stampNorm;
    m_buyer.m_stampOccu = v.stampOccu;
    m_buyer.m_stampFhos = v.stampFhos;
    m_buyer.m_stampConc = v.stampConc;
    m_buyerStart.loaded = true;
    // The vacant tick is not in the record, so it is handed over twice: to the state above and
    // here for the box itself.
    m_buyerStart.vacantTick = q.pVacant;
    m_buyerStart.totalSettFee = q.pTotalSettFee;
    m_buyerStart.scaledFee = q.pScaledFee;
    m_buyerStart.scaledWithGst = q.pScaledWithGst;
}

// Begins with the given values and lays each page's starting lines over them, so an amount in a
// page's lines replaces the one in values. Like LoadQuote, it has to run before the pages are
// opened.
void CQuoteDetailsSheet::StartNewQuote(const V& values, const NewQuotePage& seller, const NewQuotePage& buyer) {
    m_record = values;
    V& v = m_record;
    StartClientPage(m_client, m_values, v);
    m_values.QuoteDateText = v.quoteDate;
    // Lays one page's lines into the record and its codes into that page's state. The two states'
    // code arrays differ in length and so in type, which is why there are two pointers; each call
    // passes one and leaves the other null.
    auto lay = [](const NewQuotePage& page, V& v, QuoteLine V::* const* members, int count, CString V::*other,
                  CString V::*otherGst, CString V::*petties, CString V::*pettGst, std::array<char, kBuyerLines>* codes14,
                  std::array<char, kSellerLines>* codes7) {
        for (const NewQuoteLine& l : page.lines) {
            // A negative line number marks the entry for the "other" boxes, which takes an amount
            // and GST but no code. If there are several, the last one stands.
            if (l.line < 0) {
                v.*other = l.amount;
                v.*otherGst = l.gst;
            } else if (l.line < count) {
                v.*members[l.line] = QuoteLine{l.amount, l.code, l.gst};
                if (codes14) (*codes14)[size_t(l.line)] = CodeOf(l.code);
                if (codes7) (*codes7)[size_t(l.line)] = CodeOf(l.code);
            }
        }
        v.*petties = page.petties;
        v.*pettGst = page.pettGst;
    };
    lay(seller, v, kSellerLineMembers, kSellerLines, &V::vOther, &V::vOtherGst, &V::vPetties, &V::vPettGst, nullptr,
        &m_seller.m_state.codes);
    lay(buyer, v, kBuyerLineMembers, kBuyerLines, &V::pOther, &V::pOtherGst, &V::pPetties, &V::pPettGst,
        &m_buyer.m_state.codes, nullptr);
    // One discount, parsed from the seller's text, starts both pages.
    const double discount = ParseAmount(v.vDiscount);
    m_seller.m_state.lastDiscount = discount;
    // A new quote starts with this set on both pages, while LoadQuote restores what the record
    // holds.
    m_seller.m_state.feeWithGst = true;
    m_buyer.m_state.lastDiscount = discount;
    m_buyer.m_state.feeWithGst = true;
    m_buyer.m_state.nomineeFee = v.nomineeFee;
    m_buyer.m_state.lastUsage = -1;
    m_sellerStart.newQuote = true;
    // The whole page of lines is kept as well, because the enquiry fee and GST have no place in
    // the record; BoxText and StartBoxes read them from here.
    m_sellerStart.lines = seller;
    m_buyerStart.newQuote = true;
    m_buyerStart.lines = buyer;
}

// Has each page build its merge data afresh and then copies it to the shared values. The client
// page builds from its members without reading its boxes, so call its RefreshMergeData first if
// they may have changed.
void CQuoteDetailsSheet::CopyMergeData() {
    m_client.BuildMergeData();
    m_values.clientMerge = m_client.m_merge;
    m_seller.BuildMergeData();
    m_values.sellerMerge = m_seller.m_merge;
    m_buyer.BuildMergeData();
    m_values.buyerMerge = m_buyer.m_merge;
}

// The numeric edits are attached before the filling, so the starting texts go into boxes that
// already behave as such. They are attached even when there is nothing to fill in. The enquiry
// boxes are passed separately because kSellerMap doesn't list them.
void CQuoteDetails2::StartBoxes() {
    AttachMoneyBoxes(*this, kSellerMap, m_moneyBoxes, {kIdcEnquiryFee, kIdcEnquiryGst});
    if (!m_record || !m_start || (!m_start->loaded && !m_start->newQuote)) return;
    FillPage(*this, kSellerMap, *m_record, *m_start);
    SetDlgItemText(kIdcEnquiryFee, m_start->lines.enquiryFee);
    SetDlgItemText(kIdcEnquiryGst, m_start->lines.enquiryGst);
}

// Takes the same steps in the same order as the seller page, then sets the vacant tick, which
// FillPage can't reach because kBuyerMap has no entry for it.
void CQuoteDetails3::StartBoxes() {
    AttachMoneyBoxes(*this, kBuyerMap, m_moneyBoxes);
    if (!m_record || !m_start || (!m_start->loaded && !m_start->newQuote)) return;
    FillPage(*this, kBuyerMap, *m_record, *m_start);
    CheckDlgButton(kIdcBuyerVacant, m_start->vacantTick ? BST_CHECKED : BST_UNCHECKED);
}
