// The quote details sheet and its client page: see quote_details_sheet.h.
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

namespace {

using namespace quotes;

constexpr int kCompanyCodeRow = 1;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageEdit = 18;
constexpr UINT kImageOk = 28;
constexpr UINT kImagePrint = 29;
constexpr UINT kImagePdfs = 31;

// The captions of the sheet's buttons in the string table.
constexpr UINT kStringGenQuote = 16501;
constexpr UINT kStringPrint = 16502;
constexpr UINT kStringEdit = 16503;
constexpr UINT kStringPdfs = 16504;
constexpr UINT kStringCancel = 16505;
constexpr UINT kStringOk = 16506;

void ClearEngineError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// The name of a company or referrer as the page shows it: given names first, tidied.
CString ShownName(DATA4* t) { return ProperCaseName(SwapLastFirst(FieldTextTrimmed(t, "NAME")), false); }

}  // namespace

// ---- CQuoteDetails1 -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQuoteDetails1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CQuoteDetails1, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcName, OnNameLeft)
    ON_BN_CLICKED(kIdcIsCompany, OnCompanyClicked)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcGreeting, kIdcGreeting, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcSendName, kIdcSendName, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcAdd1, kIdcAdd3, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcQuoteNumber, kIdcQuoteNumber, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcQuoteDate, kIdcQuoteDate, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelHome, kIdcTelHome, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelFax, kIdcTelFax, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelBusi, kIdcTelBusi, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcEmail, kIdcEmail, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelMobi, kIdcTelMobi, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcComments, kIdcComments, OnRefreshLeft)
    ON_CONTROL_RANGE(CBN_KILLFOCUS, kIdcMode, kIdcMode, OnRefreshLeft)
    ON_CBN_KILLFOCUS(kIdcFileOwner, OnFileOwnerLeft)
    ON_CBN_KILLFOCUS(kIdcQuotedBy, OnQuotedByLeft)
    ON_EN_SETFOCUS(kIdcAgentCode, OnAgentFocus)
    ON_EN_SETFOCUS(kIdcReferrerCode, OnReferrerFocus)
    ON_EN_KILLFOCUS(kIdcAgentCode, OnAgentLeft)
    ON_EN_KILLFOCUS(kIdcReferrerCode, OnReferrerLeft)
    ON_MESSAGE(WM_LOOKUP_REP_PICKED, OnLookupPicked)
END_MESSAGE_MAP()

CQuoteDetails1::CQuoteDetails1(CSettlementDoc& doc, QuoteSheetValues& sheet)
    : CNewPropertyPage((RegisterQuoteSheetResources(), IDD)), m_doc(doc), m_sheet(sheet) {}

void CQuoteDetails1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcQuoteStatus, m_statusList);
    DDX_Control(pDX, kIdcQuotedBy, m_quotedByList);
    DDX_Control(pDX, kIdcFileOwner, m_fileOwnerList);
    DDX_Control(pDX, kIdcClientKind, m_clientKindList);
    DDX_Control(pDX, kIdcMode, m_modeList);
    DDX_Control(pDX, kIdcAdd2, m_add2Box);
    DDX_Control(pDX, kIdcAdd3, m_add3Box);
    DDX_Control(pDX, kIdcAgentCode, m_agentBox);
    DDX_Control(pDX, kIdcReferrerCode, m_referrerBox);
    DDX_Text(pDX, kIdcQuoteNumber, m_quoteNumber);
    DDX_CBIndex(pDX, kIdcQuoteStatus, m_status);
    DDX_Check(pDX, kIdcIsCompany, m_company);
    DDX_Text(pDX, kIdcName, m_name);
    DDX_CBIndex(pDX, kIdcClientKind, m_clientKind);
    DDX_CBIndex(pDX, kIdcMode, m_mode);
    DDX_Text(pDX, kIdcGreeting, m_greeting);
    DDX_Text(pDX, kIdcSendName, m_sendName);
    DDX_Text(pDX, kIdcAdd1, m_add1);
    DDX_Text(pDX, kIdcAdd2, m_add2);
    DDX_Text(pDX, kIdcAdd3, m_add3);
    DDX_Text(pDX, kIdcTelHome, m_telHome);
    DDX_Text(pDX, kIdcTelFax, m_telFax);
    DDX_Text(pDX, kIdcTelBusi, m_telBusi);
    DDX_Text(pDX, kIdcEmail, m_email);
    DDX_Text(pDX, kIdcTelMobi, m_telMobi);
    DDX_Text(pDX, kIdcAgentCode, m_agentCode);
    DDX_Text(pDX, kIdcAgentName, m_agentName);
    DDX_Text(pDX, kIdcAgentTel, m_agentTel);
    DDX_Text(pDX, kIdcReferrerCode, m_referrerCode);
    DDX_Text(pDX, kIdcReferrerName, m_referrerName);
    DDX_Text(pDX, kIdcReferrerTel, m_referrerTel);
    DDX_Text(pDX, kIdcComments, m_comments);
    DDV_MaxChars(pDX, m_comments, 256);
}

BOOL CQuoteDetails1::OnInitDialog() {
    m_add2Box.listMode = 0;
    m_add3Box.listMode = 0;
    m_agentBox.classLetters = "R";
    m_referrerBox.repList = 1;
    CNewPropertyPage::OnInitDialog();
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, kIdcQuoteDate);
    m_dateBox.SetWindowText(m_quoteDate);
    for (const char* status : kStatusTexts) m_statusList.AddString(status);
    for (CComboBox* list : {&m_clientKindList, &m_modeList})
        for (const char* side : {"Seller", "Buyer", "Both"}) list->AddString(side);
    m_statusList.SetCurSel(m_status);
    m_clientKindList.SetCurSel(m_clientKind);
    m_modeList.SetCurSel(m_mode);
    FillUserLists();
    SetDlgItemText(kIdcNameLabel, m_company ? "Company Name" : "SURNAME, Given");
    return TRUE;
}

void CQuoteDetails1::FillUserLists() {
    TableHandle users;
    if (OpenTable(m_doc, users.Slot(), kUsersTable, 0) == 1) {
        DATA4* t = users.get();
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            const CString name = FieldTextTrimmed(t, "USERNAME");
            if (d4deleted(t) || FieldTrue(t, "INACTIVE") || name.IsEmpty()) continue;
            const char last = name[name.GetLength() - 1];
            if (last == '*' || (last >= '1' && last <= '9')) continue;
            m_fileOwnerList.AddString(name);
            m_quotedByList.AddString(name);
        }
    }
    ClearEngineError(m_doc);
    // A loaded name no longer offered is its user's, made inactive since.
    for (auto [list, name] : {std::pair{&m_fileOwnerList, &m_fileOwner}, std::pair{&m_quotedByList, &m_quotedBy}}) {
        if (name->IsEmpty()) continue;
        if (list->FindStringExact(-1, *name) < 0) {
            *name += kInactiveMarker;
            list->AddString(*name);
        }
        list->SetCurSel(list->FindStringExact(-1, *name));
    }
}

void CQuoteDetails1::BuildMergeData() {
    QuoteClientMergeInput in;
    in.quoteNumber = m_quoteNumber;
    in.quoteDate = m_quoteDate;
    in.fileOwner = m_fileOwner;
    in.quotedBy = m_quotedBy;
    in.name = m_name;
    in.sendName = m_sendName;
    in.greeting = m_greeting;
    in.add1 = m_add1;
    in.add2 = m_add2;
    in.add3 = m_add3;
    in.telHome = m_telHome;
    in.telBusi = m_telBusi;
    in.telFax = m_telFax;
    in.telMobi = m_telMobi;
    in.email = m_email;
    in.repsCode = m_agentCode;
    in.reffCode = m_referrerCode;
    in.company = m_company != 0;
    in.mode = m_mode;
    in.clientKind = m_clientKind;
    m_merge = BuildClientMergeData(m_doc, in, CTime::GetCurrentTime().GetTime());
}

void CQuoteDetails1::RefreshMergeData() {
    if (GetSafeHwnd()) {
        UpdateData(TRUE);
        m_dateBox.GetWindowText(m_quoteDate);
        m_company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED ? 1 : 0;
    }
    BuildMergeData();
    m_sheet.clientMerge = m_merge;
}

BOOL CQuoteDetails1::OnSetActive() {
    LookupAgent();
    LookupReferrer();
    return CNewPropertyPage::OnSetActive();
}

bool CQuoteDetails1::CheckQuoteDate() {
    CString typed;
    m_dateBox.GetWindowText(typed);
    int ok = 0;
    const CString date = m_dateBox.ParseTypedDate(typed, &ok);
    if (ok && !date.IsEmpty()) {
        m_quoteDate = date;
        m_dateBox.SetWindowText(date);
        m_sheet.clientMerge = m_merge;
        m_sheet.QuoteDateText = m_quoteDate;
        return true;
    }
    m_dateBox.SetWindowText(CTime::GetCurrentTime().Format("%d/%m/%Y"));
    ShowMessageBox("Invalid date");
    m_dateBox.SetFocus();
    return false;
}

BOOL CQuoteDetails1::OnKillActive() {
    if (!CheckQuoteDate()) return FALSE;
    return CNewPropertyPage::OnKillActive();
}

void CQuoteDetails1::OnNameLeft() {
    CString name;
    GetDlgItemText(kIdcName, name);
    name.Trim();
    if (name.IsEmpty()) {
        SetDlgItemText(kIdcName, name);
        GotoDlgCtrl(GetDlgItem(kIdcName));
        return;
    }
    const bool company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    SetDlgItemText(kIdcName, company ? ProperCaseName(name, false) : ProperCaseNameOpt(name, false, ","));
    RefreshMergeData();
}

void CQuoteDetails1::OnCompanyClicked() {
    const bool company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    SetDlgItemText(kIdcNameLabel, company ? "Company Name" : "SURNAME, Given");
    m_company = company ? 1 : 0;
    RefreshMergeData();
}

void CQuoteDetails1::OnProperCaseLeft(UINT id) {
    CString text;
    GetDlgItemText(int(id), text);
    const CString tidied = ProperCaseName(text, false);
    if (tidied != text) SetDlgItemText(int(id), tidied);
    RefreshMergeData();
}

void CQuoteDetails1::OnRefreshLeft(UINT) { RefreshMergeData(); }

void CQuoteDetails1::OnFileOwnerLeft() {
    m_fileOwnerList.GetWindowText(m_sheet.FileOwnerChoice);
    BuildMergeData();
}

void CQuoteDetails1::OnQuotedByLeft() {
    m_quotedByList.GetWindowText(m_sheet.QuotedByName);
    BuildMergeData();
}

void CQuoteDetails1::OnAgentFocus() { m_lookupFocus = 1; }
void CQuoteDetails1::OnReferrerFocus() { m_lookupFocus = 2; }
void CQuoteDetails1::OnAgentLeft() { LookupAgent(); }
void CQuoteDetails1::OnReferrerLeft() { LookupReferrer(); }

LRESULT CQuoteDetails1::OnLookupPicked(WPARAM, LPARAM) {
    if (m_lookupFocus == 1) LookupAgent();
    else LookupReferrer();
    return 0;
}

void CQuoteDetails1::LookupAgent() {
    m_lookupFocus = 0;
    CString code;
    GetDlgItemText(kIdcAgentCode, code);
    if (code.IsEmpty()) return;
    TableHandle companies;
    if (!OpenIndexedTable(m_doc, companies, kCompanyTable, kCompanyCodeRow)) return;
    // The code padded to CODE's width finds what an eight-character key found.
    CString key = code;
    if (FIELD4* f = FindField(companies.get(), "CODE"))
        while (key.GetLength() < int(f4len(f))) key += ' ';
    if (d4seek(companies.get(), key) == 0) {
        SetDlgItemText(kIdcAgentTel, FieldTextTrimmed(companies.get(), "TEL"));
        SetDlgItemText(kIdcAgentName, ShownName(companies.get()));
    }
    ClearEngineError(m_doc);
}

void CQuoteDetails1::LookupReferrer() {
    m_lookupFocus = 0;
    CString code;
    GetDlgItemText(kIdcReferrerCode, code);
    if (code.IsEmpty()) return;
    TableHandle referrers;
    if (!OpenIndexedTable(m_doc, referrers, kReferrerTable, kReferrerIndexRow)) return;
    if (parties::SeekReferrer(referrers.get(), code)) {
        SetDlgItemText(kIdcReferrerTel, FieldTextTrimmed(referrers.get(), "TELHOME"));
        SetDlgItemText(kIdcReferrerName, ShownName(referrers.get()));
    }
    ClearEngineError(m_doc);
}

// ---- CQuoteDetails2 -----------------------------------------------------------------------------

namespace {

// The boxes whose leaving runs the estimate: the amounts, codes, discount and total, and the
// read-only price and totals.
bool RunsSellerEstimate(int id) {
    for (const auto& line : kSellerLineIds)
        if (id == line[0] || id == line[1]) return true;
    for (int runs : {kIdcSalePrice, kIdcSaleGst, kIdcSellerDiscount, kIdcScaledFee, kIdcScaleWithGst, kIdcSettFee,
                     kIdcTotalSettFee, kIdcAgentsFee, kIdcAdvertise, kIdcRego, kIdcOther, kIdcOtherGst, kIdcPetties,
                     kIdcPettGst, kIdcPrice, kIdcCosts, kIdcProceeds, kIdcTotalDb, kIdcTotalCr})
        if (id == runs) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQuoteDetails2, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CQuoteDetails2, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcSellerAddress, OnAddressLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1000, 2999, OnBoxLeft)
    ON_CONTROL_RANGE(BN_CLICKED, kIdcBusiness, kIdcVacant, OnTick)
END_MESSAGE_MAP()

CQuoteDetails2::CQuoteDetails2(CSettlementDoc& doc, QuoteSheetValues& sheet)
    : CNewPropertyPage((RegisterQuoteSheetResources(), IDD)), m_scale(SessionScaleLookup(doc)), m_doc(doc),
      m_sheet(sheet) {
    m_state.codes.fill(' ');
}

BOOL CQuoteDetails2::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    StartBoxes();
    // The code boxes start with the state's codes: the blank code is one space.
    for (int i = 0; i < kSellerLines; ++i)
        if (auto* code = static_cast<CEdit*>(GetDlgItem(kSellerLineIds[i][1]))) {
            code->SetLimitText(1);
            if (m_state.codes[size_t(i)]) code->SetWindowText(CString(m_state.codes[size_t(i)]));
        }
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

BOOL CQuoteDetails2::OnKillActive() {
    m_sheet.sellerMerge = m_merge;
    return CNewPropertyPage::OnKillActive();
}

void CQuoteDetails2::OnBoxLeft(UINT id) {
    if (RunsSellerEstimate(int(id))) EstimateSellerCosts();
}

void CQuoteDetails2::OnTick(UINT) { EstimateSellerCosts(); }

void CQuoteDetails2::OnAddressLeft() {
    CString address;
    GetDlgItemText(kIdcSellerAddress, address);
    const CString tidied = ProperCaseName(address, false);
    if (tidied != address) SetDlgItemText(kIdcSellerAddress, tidied);
    EstimateSellerCosts();
}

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
        s.codes[size_t(i)] = code.IsEmpty() ? '\0' : code[0];
    }
    const SellerShownTexts t = quotes::EstimateSellerCosts(s, m_sheet.rates, m_sheet.QuoteDateText, m_scale);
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
    BuildMergeData();
    m_sheet.sellerMerge = m_merge;
}

void CQuoteDetails2::BuildMergeData() {
    auto text = [this](int id) { return BoxText(id); };
    QuoteSellerMergeInput in;
    in.propertyAddress = text(kIdcSellerAddress);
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
    CString* lines[kSellerLines][2] = {{&in.title, &in.titleGst},       {&in.bankCheque, &in.bankChequeGst},
                                       {&in.postage, &in.postageGst},   {&in.courier, &in.courierGst},
                                       {&in.companySearch, &in.companySearchGst}, {&in.phone, &in.phoneGst},
                                       {&in.photo, &in.photoGst}};
    for (int i = 0; i < kSellerLines; ++i) {
        *lines[i][0] = text(kSellerLineIds[i][0]);
        *lines[i][1] = text(kSellerLineIds[i][2]);
    }
    in.scaledFee = m_state.scaledFee;
    in.fidTax = m_fidTax;
    in.business = Ticked(kIdcBusiness);
    in.strata = Ticked(kIdcStrata);
    in.vacant = Ticked(kIdcVacant);
    m_merge = BuildSellerMergeData(in);
}

// ---- CQuoteDetails3 -----------------------------------------------------------------------------

namespace quotes {
const char kBusinessNotEnabledMessage[] = "Selecting Business Settlement is invalid as it has not been enabled.";
}  // namespace quotes

namespace {

constexpr WORD kBusinessSettlementsEnabled = 0x4;
constexpr int kBuyerTicks[] = {kIdcBuyerVacant, kIdcBuyerStrata, kIdcOccupier, kIdcFirstHomeBuyer, kIdcAbove26,
                               kIdcNominee};

bool RunsBuyerEstimate(int id) {
    for (int i = 0; i < kBuyerLines; ++i) {
        const auto& line = kBuyerLineIds[i];
        if (id == line[0] || id == line[1]) return true;
        if (id == line[2]) return i == kBusselton || i == kAqwest;
    }
    for (int runs : {kIdcPurchPrice, kIdcPurchGst, kIdcBuyerDiscount, kIdcBuyerScaledFee, kIdcBuyerScaleWithGst,
                     kIdcBuyerSettFee, kIdcBuyerSettGst, kIdcBuyerTotalSettFee, kIdcStampDuty, kIdcTransfer, kIdcOther,
                     kIdcOtherGst, kIdcBuyerPetties, kIdcBuyerPettGst, kIdcBuyerPrice, kIdcBuyerCosts, kIdcBalance,
                     kIdcBuyerTotalDb, kIdcBuyerTotalCr})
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
    m_state.codes.fill(' ');
}

BOOL CQuoteDetails3::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    StartBoxes();
    if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) {
        for (const char* text : kUsageTexts) usage->AddString(text);
        usage->SetCurSel(m_state.usage);
    }
    if (CWnd* vacant = GetDlgItem(kIdcBuyerVacant)) vacant->ShowWindow(SW_HIDE);
    for (int i = 0; i < kBuyerLines; ++i)
        if (auto* code = static_cast<CEdit*>(GetDlgItem(kBuyerLineIds[i][1]))) {
            code->SetLimitText(1);
            if (m_state.codes[size_t(i)]) code->SetWindowText(CString(m_state.codes[size_t(i)]));
        }
    return TRUE;
}

double CQuoteDetails3::Amount(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return ParseAmount(text);
}

void CQuoteDetails3::ShowDutyLabel() {
    CString label;
    if (DutyCategoryLabel(int(m_state.dutyCategory), m_sheet.QuoteDateText, label)) SetDlgItemText(kIdcDutyLabel, label);
}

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
    m_sheet.buyerMerge = m_merge;
    return CNewPropertyPage::OnKillActive();
}

void CQuoteDetails3::OnBoxLeft(UINT id) {
    if (!m_refusingUsage && RunsBuyerEstimate(int(id))) EstimateBuyerCosts();
}

void CQuoteDetails3::OnTick(UINT id) {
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
    if (tidied != address) SetDlgItemText(kIdcBuyerAddress, tidied);
}

void CQuoteDetails3::OnUsageLeft() { CheckUsage(); }

void CQuoteDetails3::CheckUsage() {
    CString text;
    GetDlgItemText(kIdcUsage, text);
    text.MakeLower();
    if (text == "business" && !(m_doc.UserRights.UserConfiguration & kBusinessSettlementsEnabled)) {
        // The focus that goes and comes back runs nothing while the choice is refused.
        if (m_refusingUsage) return;
        m_refusingUsage = true;
        ShowMessageBox(kBusinessNotEnabledMessage);
        GotoDlgCtrl(GetDlgItem(kIdcUsage));
        m_refusingUsage = false;
        return;
    }
    EstimateBuyerCosts();
}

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
        s.codes[size_t(i)] = code.IsEmpty() ? '\0' : code[0];
    }
    if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) s.usage = usage->GetCurSel();
    const BuyerShownTexts t = quotes::EstimateBuyerCosts(s, m_sheet.rates, m_sheet.QuoteDateText, m_scale, m_duty);
    const std::pair<int, bool> ticks[] = {{kIdcBuyerStrata, t.strata}, {kIdcOccupier, t.occupier},
                                          {kIdcFirstHomeBuyer, t.firstHomeBuyer}, {kIdcAbove26, t.above26},
                                          {kIdcNominee, t.nominee}};
    for (const auto& [id, on] : ticks) CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    if (!s.vacant) CheckDlgButton(kIdcBuyerVacant, BST_UNCHECKED);
    const std::pair<int, const CString*> shown[] = {
        {kIdcBuyerPetties, &t.petties},     {kIdcBuyerPettGst, &t.pettGst},        {kIdcPurchPrice, &t.purchPrice},
        {kIdcBuyerSettFee, &t.settFee},     {kIdcBuyerSettGst, &t.settGst},        {kIdcBalance, &t.balance},
        {kIdcBuyerTotalDb, &t.totalDb},     {kIdcBuyerTotalCr, &t.totalCr},        {kIdcBuyerPrice, &t.price},
        {kIdcBuyerCosts, &t.costs},         {kIdcBuyerTotalSettFee, &t.totalSettFee}, {kIdcBuyerScaledFee, &t.scaledFee},
        {kIdcBuyerDiscount, &t.discount},   {kIdcStampDuty, &t.stampDuty},         {kIdcTransfer, &t.transfer},
        {kIdcPurchGst, &t.purchGst},        {kIdcBuyerScaleWithGst, &t.scaleWithGst}, {kIdcOther, &t.other},
        {kIdcOtherGst, &t.otherGst}};
    for (const auto& [id, text] : shown) SetDlgItemText(id, *text);
    for (int i = 0; i < kBuyerLines; ++i) {
        SetDlgItemText(kBuyerLineIds[i][2], t.gsts[size_t(i)]);
        SetDlgItemText(kBuyerLineIds[i][0], t.amounts[size_t(i)]);
    }
    for (int i = 0; i < kBuyerLines; ++i) SetDlgItemText(kBuyerLineIds[i][1], t.codes[size_t(i)]);
    if (t.labelChanged) SetDlgItemText(kIdcDutyLabel, t.dutyLabel);
    BuildMergeData();
    m_sheet.buyerMerge = m_merge;
}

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
    in.scaledFee = m_state.scaledFee;
    in.fidTax = m_fidTax;
    in.stampNorm = m_stampNorm;
    in.stampOccu = m_stampOccu;
    in.stampFhos = m_stampFhos;
    in.stampConc = m_stampConc;
    in.nomineeFee = m_state.nomineeFee;
    in.stampForms = int(m_state.dutyCategory);
    in.usage = m_state.usage;
    in.firstHomeBuyer = Ticked(kIdcFirstHomeBuyer);
    in.occupies = Ticked(kIdcOccupier);
    in.strata = Ticked(kIdcBuyerStrata);
    in.above26 = Ticked(kIdcAbove26);
    in.nominee = Ticked(kIdcNominee);
    m_merge = BuildBuyerMergeData(in);
}

// ---- CQuoteDetailsSheet -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQuoteDetailsSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CQuoteDetailsSheet, CNewPropertySheet)
    ON_BN_CLICKED(kIdcGenQuote, OnGenQuote)
    ON_BN_CLICKED(kIdcSheetPrint, OnPrintDetails)
    ON_BN_CLICKED(kIdcEditQuote, OnEditQuote)
    ON_BN_CLICKED(kIdcQuotePdfs, OnQuotePdfs)
    ON_COMMAND(kIdApplyNow, OnApplyNow)
END_MESSAGE_MAP()

CQuoteDetailsSheet::CQuoteDetailsSheet(CSettlementDoc& doc, CWnd* pParent)
    : CNewPropertySheet((RegisterQuoteSheetResources(), "Quote Details"), pParent),
      m_client(doc, m_values),
      m_seller(doc, m_values),
      m_buyer(doc, m_values),
      m_doc(doc) {
    m_client.m_record = &m_record;
    m_seller.m_record = &m_record;
    m_seller.m_start = &m_sellerStart;
    m_buyer.m_record = &m_record;
    m_buyer.m_start = &m_buyerStart;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_client);
    AddPage(&m_seller);
    AddPage(&m_buyer);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CQuoteDetailsSheet::~CQuoteDetailsSheet() = default;

BOOL CQuoteDetailsSheet::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    struct Button {
        int id;
        UINT caption;
        UINT image;
    };
    const Button buttons[] = {{kIdcGenQuote, kStringGenQuote, 0},  {kIdcSheetPrint, kStringPrint, kImagePrint},
                              {kIdcEditQuote, kStringEdit, kImageEdit}, {kIdcQuotePdfs, kStringPdfs, kImagePdfs},
                              {IDCANCEL, kStringCancel, kImageCancel}, {IDOK, kStringOk, kImageOk}};
    RemoveButtons();
    for (const Button& b : buttons) {
        CString caption;
        caption.LoadString(b.caption);
        CXTPButton* button = AddButton(UINT(b.id), caption);
        if (button && b.image) button->SetBitmap(CSize(0, 0), b.image, TRUE);
    }
    RecalcLayout();
    return TRUE;
}

void CQuoteDetailsSheet::OnGenQuote() { GenerateQuoteDocument(m_doc, m_values); }

void CQuoteDetailsSheet::OnPrintDetails() {
    // The texts as each page's boxes hold them; a page never shown has none.
    auto text = [](CWnd& page, int id) {
        CString value;
        if (page.GetSafeHwnd()) page.GetDlgItemText(id, value);
        return value;
    };
    auto ticked = [](CWnd& page, int id) { return page.GetSafeHwnd() && page.IsDlgButtonChecked(id) == BST_CHECKED; };
    auto selection = [](CWnd& page, int id) {
        auto* list = page.GetSafeHwnd() ? static_cast<CComboBox*>(page.GetDlgItem(id)) : nullptr;
        return list ? list->GetCurSel() : -1;
    };
    CWnd& one = m_client;
    QuotePrintClient c;
    c.number = text(one, kIdcQuoteNumber);
    c.quotedBy = text(one, kIdcQuotedBy);
    c.fileOwner = text(one, kIdcFileOwner);
    c.date = text(one, kIdcQuoteDate);
    c.name = text(one, kIdcName);
    c.greeting = text(one, kIdcGreeting);
    c.sendName = text(one, kIdcSendName);
    c.add1 = text(one, kIdcAdd1);
    c.add2 = text(one, kIdcAdd2);
    c.add3 = text(one, kIdcAdd3);
    c.telHome = text(one, kIdcTelHome);
    c.telFax = text(one, kIdcTelFax);
    c.telBusi = text(one, kIdcTelBusi);
    c.email = text(one, kIdcEmail);
    c.telMobi = text(one, kIdcTelMobi);
    c.agentName = text(one, kIdcAgentName);
    c.agentTel = text(one, kIdcAgentTel);
    c.referrerName = text(one, kIdcReferrerName);
    c.referrerTel = text(one, kIdcReferrerTel);
    c.comments = text(one, kIdcComments);
    c.status = selection(one, kIdcQuoteStatus);
    c.clientKind = selection(one, kIdcClientKind);
    c.mode = selection(one, kIdcMode);
    c.company = ticked(one, kIdcIsCompany);
    CWnd& two = m_seller;
    auto sellerLine = [&](int line) { return PrintLine{text(two, kSellerLineIds[line][0]), text(two, kSellerLineIds[line][2])}; };
    QuotePrintSeller sp;
    sp.address = text(two, kIdcSellerAddress);
    sp.salePrice = text(two, kIdcSalePrice);
    sp.saleGst = text(two, kIdcSaleGst);
    sp.discount = text(two, kIdcSellerDiscount);
    sp.scaledFee = text(two, kIdcScaledFee);
    sp.settFee = text(two, kIdcSettFee);
    sp.settGst = text(two, kIdcSettGst);
    sp.totalSettFee = text(two, kIdcTotalSettFee);
    sp.agentsFee = text(two, kIdcAgentsFee);
    sp.advertise = text(two, kIdcAdvertise);
    sp.rego = text(two, kIdcRego);
    sp.title = sellerLine(kTitle);
    sp.bankCheque = sellerLine(kBankCheque);
    sp.postage = sellerLine(kPostage);
    sp.courier = sellerLine(kCourier);
    sp.phone = sellerLine(kPhone);
    sp.companySearch = sellerLine(kCompanySearch);
    sp.photo = sellerLine(kPhoto);
    sp.other = {text(two, kIdcOther), text(two, kIdcOtherGst)};
    sp.price = text(two, kIdcPrice);
    sp.petties = text(two, kIdcPetties);
    sp.pettGst = text(two, kIdcPettGst);
    sp.costs = text(two, kIdcCosts);
    sp.proceeds = text(two, kIdcProceeds);
    sp.vacant = ticked(two, kIdcVacant);
    sp.strata = ticked(two, kIdcStrata);
    sp.business = ticked(two, kIdcBusiness);
    CWnd& three = m_buyer;
    auto buyerLine = [&](int line) { return PrintLine{text(three, kBuyerLineIds[line][0]), text(three, kBuyerLineIds[line][2])}; };
    QuotePrintBuyer bp;
    bp.address = text(three, kIdcBuyerAddress);
    bp.price = text(three, kIdcBuyerPrice);
    bp.purchGst = text(three, kIdcPurchGst);
    bp.discount = text(three, kIdcBuyerDiscount);
    bp.scaledFee = text(three, kIdcBuyerScaledFee);
    bp.settFee = text(three, kIdcBuyerSettFee);
    bp.settGst = text(three, kIdcBuyerSettGst);
    bp.totalSettFee = text(three, kIdcBuyerTotalSettFee);
    bp.stampDuty = text(three, kIdcStampDuty);
    bp.dutyLabel = text(three, kIdcDutyLabel);
    bp.transfer = text(three, kIdcTransfer);
    bp.title = buyerLine(kBuyerTitle);
    bp.bankCheque = buyerLine(kBuyerBankCheque);
    bp.postage = buyerLine(kBuyerPostage);
    bp.courier = buyerLine(kBuyerCourier);
    bp.phone = buyerLine(kBuyerPhone);
    bp.companySearch = buyerLine(kBuyerCompanySearch);
    bp.photo = buyerLine(kBuyerPhoto);
    bp.water = buyerLine(kWaterEnquiry);
    bp.shire = buyerLine(kShireEnquiry);
    bp.landTax = buyerLine(kLandTaxEnquiry);
    bp.strata = buyerLine(kStrataEnquiry);
    bp.clause42 = buyerLine(kClause42);
    bp.other = {text(three, kIdcOther), text(three, kIdcOtherGst)};
    bp.petties = text(three, kIdcBuyerPetties);
    bp.pettGst = text(three, kIdcBuyerPettGst);
    bp.costs = text(three, kIdcBuyerCosts);
    bp.balance = text(three, kIdcBalance);
    bp.above26 = ticked(three, kIdcAbove26);
    bp.strataLot = ticked(three, kIdcBuyerStrata);
    bp.occupier = ticked(three, kIdcOccupier);
    bp.firstHomeBuyer = ticked(three, kIdcFirstHomeBuyer);
    bp.nominee = ticked(three, kIdcNominee);

    CPrintGridReport report;
    FillQuoteDetailsPrint(report, c, sp, bp);
    CString path;
    path.Format("%s\\QuoteDetails_%s.pdf", static_cast<const char*>(m_doc.GetScratchFolder()),
                static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    m_doc.SetReportPdfPath(path);
    if (report.PrintToPdf(false)) GridReportStartViewer(m_doc, path, true);
}

void CQuoteDetailsSheet::OnEditQuote() { EditQuoteDocument(m_doc, m_values); }

void CQuoteDetailsSheet::OnQuotePdfs() { ShowQuotePdf(m_doc, m_values); }

void CQuoteDetailsSheet::OnApplyNow() {
    if (CXTPPropertyPage* page = GetActivePage()) page->UpdateData(TRUE);
    for (CNewPropertyPage* page : {static_cast<CNewPropertyPage*>(&m_client), static_cast<CNewPropertyPage*>(&m_seller),
                                    static_cast<CNewPropertyPage*>(&m_buyer)})
        page->SetModified(FALSE);
}

// ---- opening and adding: the pages' boxes and the sheet's record --------------------------------

namespace {

using V = QuoteRecordValues;
struct BoxField {
    int id;
    CString V::*member;
};
struct TickField {
    int id;
    bool V::*member;
};
struct PageMap {
    const BoxField* boxes;
    size_t boxCount;
    QuoteLine V::* const* lines;
    const int (*lineIds)[3];
    int lineCount;
    const TickField* ticks;
    size_t tickCount;
    int totalId, scaledId, scaledGstId;
};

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

const BoxField kBuyerBoxes[] = {
    {kIdcBuyerAddress, &V::pPropAdd},  {kIdcPurchPrice, &V::purcExcl},  {kIdcPurchGst, &V::purcGst},
    {kIdcBuyerDiscount, &V::pDiscount}, {kIdcBuyerSettFee, &V::pSettFee}, {kIdcBuyerSettGst, &V::pSettGst},
    {kIdcStampDuty, &V::stampDuty},    {kIdcTransfer, &V::transfer},    {kIdcOther, &V::pOther},
    {kIdcOtherGst, &V::pOtherGst},     {kIdcBuyerPetties, &V::pPetties}, {kIdcBuyerPettGst, &V::pPettGst},
    {kIdcBuyerPrice, &V::purcPrice},   {kIdcBuyerCosts, &V::pTotal},    {kIdcBalance, &V::pBalance},
    {kIdcBuyerTotalDb, &V::pTotalDb},  {kIdcBuyerTotalCr, &V::pTotalCr}};
QuoteLine V::* const kBuyerLineMembers[kBuyerLines] = {
    &V::pTitle,          &V::pBankCheque,  &V::pPostage,       &V::pCourier,        &V::pCompanySearch,
    &V::pPhone,          &V::pPhoto,       &V::clause42Enquiry, &V::shireEnquiry,   &V::waterEnquiry,
    &V::landTaxEnquiry,  &V::strataEnquiry, &V::busseltonEnquiry, &V::aqwestEnquiry};
const TickField kBuyerTickFields[] = {{kIdcAbove26, &V::above26},
                                      {kIdcBuyerStrata, &V::pStrata},
                                      {kIdcOccupier, &V::buyerOccupies},
                                      {kIdcFirstHomeBuyer, &V::firstHomeBuyer},
                                      {kIdcNominee, &V::nominee}};
const PageMap kBuyerMap = {kBuyerBoxes,          std::size(kBuyerBoxes),     kBuyerLineMembers, kBuyerLineIds,
                           kBuyerLines,          kBuyerTickFields,           std::size(kBuyerTickFields),
                           kIdcBuyerTotalSettFee, kIdcBuyerScaledFee,        kIdcBuyerScaleWithGst};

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
    for (int id : {m.totalId, m.scaledId, m.scaledGstId}) page.SetDlgItemText(id, StartText(m, v, start, id));
}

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

char CodeOf(const CString& code) { return code.IsEmpty() ? ' ' : code[0]; }

}  // namespace

CString CQuoteDetails2::BoxText(int id) const {
    CString value;
    if (GetSafeHwnd()) GetDlgItemText(id, value);
    else if (m_record && m_start) {
        if (id == kIdcEnquiryFee) return m_start->lines.enquiryFee;
        if (id == kIdcEnquiryGst) return m_start->lines.enquiryGst;
        value = StartText(kSellerMap, *m_record, *m_start, id);
    }
    return value;
}

bool CQuoteDetails2::Ticked(int id) const {
    if (GetSafeHwnd()) return IsDlgButtonChecked(id) == BST_CHECKED;
    return m_record && StartTick(kSellerMap, *m_record, id);
}

void CQuoteDetails2::OnOK() {
    if (m_record) {
        CollectPage(*this, kSellerMap, *m_record);
        m_record->vSettFeeB = m_state.scaledFee;
        m_record->vFidTax = m_fidTax;
        m_record->feeWithGst = m_state.feeWithGst;
    }
    CNewPropertyPage::OnOK();
}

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

void CQuoteDetails3::OnOK() {
    if (m_record) {
        CollectPage(*this, kBuyerMap, *m_record);
        if (auto* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage))) m_record->usage = usage->GetCurSel();
        m_record->pSettFeeB = m_state.scaledFee;
        m_record->nomineeFee = m_state.nomineeFee;
        m_record->stampForms = m_state.dutyCategory;
        m_record->stampNorm = m_stampNorm;
        m_record->stampOccu = m_stampOccu;
        m_record->stampFhos = m_stampFhos;
        m_record->stampConc = m_stampConc;
        m_record->pFidTax = m_fidTax;
        m_record->feeWithGst = m_state.feeWithGst;
    }
    CNewPropertyPage::OnOK();
}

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
        v.status = m_status < 0 ? 0 : m_status;
        v.clientKind = m_clientKind;
        v.mode = m_mode;
        v.company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    }
    CNewPropertyPage::OnOK();
}

namespace {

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

void CQuoteDetailsSheet::LoadQuote(const LoadedQuote& q) {
    m_record = q.values;
    const V& v = m_record;
    StartClientPage(m_client, m_values, v);
    m_values.QuoteDateText = q.quoteDateText;
    for (int i = 0; i < kSellerLines; ++i) m_seller.m_state.codes[size_t(i)] = CodeOf((v.*kSellerLineMembers[i]).code);
    SellerPageState& s = m_seller.m_state;
    s.scaledFee = v.vSettFeeB;
    s.feeWithGst = v.feeWithGst;
    s.lastVacant = v.vVacant;
    s.lastStrata = v.vStrata;
    m_seller.m_fidTax = v.vFidTax;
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
    b.lastUsage = q.usage;
    b.lastVacant = q.pVacant;
    b.lastStrata = v.pStrata;
    m_buyer.m_fidTax = v.pFidTax;
    m_buyer.m_stampNorm = v.stampNorm;
    m_buyer.m_stampOccu = v.stampOccu;
    m_buyer.m_stampFhos = v.stampFhos;
    m_buyer.m_stampConc = v.stampConc;
    m_buyerStart.loaded = true;
    m_buyerStart.vacantTick = q.pVacant;
    m_buyerStart.totalSettFee = q.pTotalSettFee;
    m_buyerStart.scaledFee = q.pScaledFee;
    m_buyerStart.scaledWithGst = q.pScaledWithGst;
}

void CQuoteDetailsSheet::StartNewQuote(const V& values, const NewQuotePage& seller, const NewQuotePage& buyer) {
    m_record = values;
    V& v = m_record;
    StartClientPage(m_client, m_values, v);
    m_values.QuoteDateText = v.quoteDate;
    auto lay = [](const NewQuotePage& page, V& v, QuoteLine V::* const* members, int count, CString V::*other,
                  CString V::*otherGst, CString V::*petties, CString V::*pettGst, std::array<char, kBuyerLines>* codes14,
                  std::array<char, kSellerLines>* codes7) {
        for (const NewQuoteLine& l : page.lines) {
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
    const double discount = ParseAmount(v.vDiscount);
    m_seller.m_state.lastDiscount = discount;
    m_seller.m_state.feeWithGst = true;
    m_buyer.m_state.lastDiscount = discount;
    m_buyer.m_state.feeWithGst = true;
    m_buyer.m_state.nomineeFee = v.nomineeFee;
    m_buyer.m_state.lastUsage = -1;
    m_sellerStart.newQuote = true;
    m_sellerStart.lines = seller;
    m_buyerStart.newQuote = true;
    m_buyerStart.lines = buyer;
}

void CQuoteDetailsSheet::CopyMergeData() {
    m_client.BuildMergeData();
    m_values.clientMerge = m_client.m_merge;
    m_seller.BuildMergeData();
    m_values.sellerMerge = m_seller.m_merge;
    m_buyer.BuildMergeData();
    m_values.buyerMerge = m_buyer.m_merge;
}

void CQuoteDetails2::StartBoxes() {
    if (!m_record || !m_start || (!m_start->loaded && !m_start->newQuote)) return;
    FillPage(*this, kSellerMap, *m_record, *m_start);
    SetDlgItemText(kIdcEnquiryFee, m_start->lines.enquiryFee);
    SetDlgItemText(kIdcEnquiryGst, m_start->lines.enquiryGst);
}

void CQuoteDetails3::StartBoxes() {
    if (!m_record || !m_start || (!m_start->loaded && !m_start->newQuote)) return;
    FillPage(*this, kBuyerMap, *m_record, *m_start);
    CheckDlgButton(kIdcBuyerVacant, m_start->vacantTick ? BST_CHECKED : BST_UNCHECKED);
}
