// The quote details sheet and its buttons: see quote_details_sheet.h.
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

// Builds the property sheet on which one quote is edited and carries out the commands behind its
// buttons. The constructor points the three pages at one record and one set of values owned by the
// sheet, so what a page leaves there is seen by the commands and by the sheet's caller.
// Generating, editing and viewing the quote's document work from those values, while printing
// reads the pages' boxes as they stand. The caller loads or starts a quote before running the
// sheet and stores the record itself after OK; no handler here writes to the quotes table.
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

}  // namespace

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
    // The pages get bare pointers into the sheet. The class declares m_record and the two starts
    // ahead of the pages, so they are built before the pages and destroyed after them; keep that
    // order. The pointers are set here because a page's boxes start from the record, and BoxText
    // can be asked before the page has a window.
    m_client.m_record = &m_record;
    m_seller.m_record = &m_record;
    m_seller.m_start = &m_sellerStart;
    m_buyer.m_record = &m_record;
    m_buyer.m_start = &m_buyerStart;
    // The flag has to be in the header before the sheet's window is created, since the Apply
    // button is decided at that moment.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order of these calls is the order of the pages in the navigator.
    AddPage(&m_client);
    AddPage(&m_seller);
    AddPage(&m_buyer);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CQuoteDetailsSheet::~CQuoteDetailsSheet() = default;

// The base call comes first because the buttons can only be replaced once the sheet has its
// window.
BOOL CQuoteDetailsSheet::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    struct Button {
        int id;
        UINT caption;
        UINT image;
    };
    // The array order is the order in which the buttons are added. Image 0 means a caption without
    // a picture, as for kIdcGenQuote. IDOK and IDCANCEL keep their standard ids, so the framework
    // still closes the sheet for them and they need no entry in the message map.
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
    // Done once after the last button, so that the new row is placed as a whole.
    RecalcLayout();
    return TRUE;
}

// Works from m_values, not from the boxes, so an edit counts only once its page has copied its
// merge data to the sheet. The seller page does so at the end of an estimate and when another page
// comes to the front.
void CQuoteDetailsSheet::OnGenQuote() { GenerateQuoteDocument(m_doc, m_values); }

// Collects three plain structs of texts, ticks and list positions, then lets FillQuoteDetailsPrint
// lay them out, so unsaved edits are printed too. The client page is read straight from its
// controls; the other two go through BoxText and Ticked, which also answer before the page has a
// window.
void CQuoteDetailsSheet::OnPrintDetails() {
    // The texts as each page's boxes hold them.
    auto text = [](CWnd& page, int id) {
        CString value;
        if (page.GetSafeHwnd()) page.GetDlgItemText(id, value);
        return value;
    };
    auto ticked = [](CWnd& page, int id) { return page.GetSafeHwnd() && page.IsDlgButtonChecked(id) == BST_CHECKED; };
    // The result is -1 for a page without a window, for a missing list and for a list with nothing
    // selected, since CB_ERR is -1 too.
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
    // A page not yet opened prints the quote as it will start there.
    const CQuoteDetails2& two = m_seller;
    // Takes columns 0 and 2 of the row, the amount and the GST, and skips the code in column 1.
    // For the row {2107, 2109, 2108} it reads boxes 2107 and 2108.
    auto sellerLine = [&](int line) { return PrintLine{two.BoxText(kSellerLineIds[line][0]), two.BoxText(kSellerLineIds[line][2])}; };
    QuotePrintSeller sp;
    sp.address = two.BoxText(kIdcSellerAddress);
    sp.salePrice = two.BoxText(kIdcSalePrice);
    sp.saleGst = two.BoxText(kIdcSaleGst);
    sp.discount = two.BoxText(kIdcSellerDiscount);
    sp.scaledFee = two.BoxText(kIdcScaledFee);
    sp.settFee = two.BoxText(kIdcSettFee);
    sp.settGst = two.BoxText(kIdcSettGst);
    sp.totalSettFee = two.BoxText(kIdcTotalSettFee);
    sp.agentsFee = two.BoxText(kIdcAgentsFee);
    sp.advertise = two.BoxText(kIdcAdvertise);
    sp.rego = two.BoxText(kIdcRego);
    sp.title = sellerLine(kTitle);
    sp.bankCheque = sellerLine(kBankCheque);
    sp.postage = sellerLine(kPostage);
    sp.courier = sellerLine(kCourier);
    sp.phone = sellerLine(kPhone);
    sp.companySearch = sellerLine(kCompanySearch);
    sp.photo = sellerLine(kPhoto);
    sp.other = {two.BoxText(kIdcOther), two.BoxText(kIdcOtherGst)};
    sp.price = two.BoxText(kIdcPrice);
    sp.petties = two.BoxText(kIdcPetties);
    sp.pettGst = two.BoxText(kIdcPettGst);
    sp.costs = two.BoxText(kIdcCosts);
    sp.proceeds = two.BoxText(kIdcProceeds);
    sp.vacant = two.Ticked(kIdcVacant);
    sp.strata = two.Ticked(kIdcStrata);
    sp.business = two.Ticked(kIdcBusiness);
    const CQuoteDetails3& three = m_buyer;
    auto buyerLine = [&](int line) { return PrintLine{three.BoxText(kBuyerLineIds[line][0]), three.BoxText(kBuyerLineIds[line][2])}; };
    QuotePrintBuyer bp;
    // Box 1028 is the address on both the seller and the buyer page, so it is the page asked, not
    // the id, that decides whose address this is.
    bp.address = three.BoxText(kIdcBuyerAddress);
    bp.price = three.BoxText(kIdcBuyerPrice);
    bp.purchGst = three.BoxText(kIdcPurchGst);
    bp.discount = three.BoxText(kIdcBuyerDiscount);
    bp.scaledFee = three.BoxText(kIdcBuyerScaledFee);
    bp.settFee = three.BoxText(kIdcBuyerSettFee);
    bp.settGst = three.BoxText(kIdcBuyerSettGst);
    bp.totalSettFee = three.BoxText(kIdcBuyerTotalSettFee);
    bp.stampDuty = three.BoxText(kIdcStampDuty);
    bp.dutyLabel = three.BoxText(kIdcDutyLabel);
    bp.transfer = three.BoxText(kIdcTransfer);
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
    // The buyer page reuses the seller's ids 2049 and 2050 for these two boxes. They have no code
    // box and so no row in kBuyerLineIds.
    bp.other = {three.BoxText(kIdcOther), three.BoxText(kIdcOtherGst)};
    bp.petties = three.BoxText(kIdcBuyerPetties);
    bp.pettGst = three.BoxText(kIdcBuyerPettGst);
    bp.costs = three.BoxText(kIdcBuyerCosts);
    bp.balance = three.BoxText(kIdcBalance);
    bp.above26 = three.Ticked(kIdcAbove26);
    bp.strataLot = three.Ticked(kIdcBuyerStrata);
    bp.occupier = three.Ticked(kIdcOccupier);
    bp.firstHomeBuyer = three.Ticked(kIdcFirstHomeBuyer);
    bp.nominee = three.Ticked(kIdcNominee);

    CPrintGridReport report;
    FillQuoteDetailsPrint(report, c, sp, bp);
    CString path;
    // The time stamp runs to the second, so a later print gets its own file. The casts matter
    // because Format takes variable arguments and needs plain character pointers.
    path.Format("%s\\QuoteDetails_%s.pdf", static_cast<const char*>(m_doc.GetScratchFolder()),
                static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    // The target must be set before PrintToPdf, and the file is shown only if printing reports
    // success.
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    if (report.PrintToPdf(false)) report.Filing().Show(path);
}

void CQuoteDetailsSheet::OnEditQuote() { EditQuoteDocument(m_doc, m_values); }

void CQuoteDetailsSheet::OnQuotePdfs() { ShowQuotePdf(m_doc, m_values); }

// Moves the active page's controls into its members and clears the modified mark on all three
// pages. It stores nothing, and a failed exchange does not stop the marks from being cleared.
void CQuoteDetailsSheet::OnApplyNow() {
    if (CXTPPropertyPage* page = GetActivePage()) page->UpdateData(TRUE);
    for (CNewPropertyPage* page : {static_cast<CNewPropertyPage*>(&m_client), static_cast<CNewPropertyPage*>(&m_seller),
                                    static_cast<CNewPropertyPage*>(&m_buyer)})
        page->SetModified(FALSE);
}
