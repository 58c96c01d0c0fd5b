// The quote details sheet ("Quote Details") with its client page (dialog 161) and the seller
// and buyer pages (162, 163), and the sheet's document commands. What the sheet keeps for its
// pages is one plain struct (quotes::QuoteSheetValues) the pages point to; the document
// commands' work is window-free (quotes/quote_document.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "quotes/buyer_estimate.h"
#include "quotes/quote_document.h"
#include "quotes/quote_open.h"
#include "quotes/quote_rates.h"

#include <memory>
#include <vector>

namespace quotes {
constexpr UINT kQuoteClientPage = 161;
constexpr UINT kQuoteSellerPage = 162;
constexpr UINT kQuoteBuyerPage = 163;
// The client page's controls.
constexpr int kIdcQuoteNumber = 2265;
constexpr int kIdcQuoteStatus = 2266;
constexpr int kIdcQuotedBy = 2267;
constexpr int kIdcFileOwner = 1340;
constexpr int kIdcQuoteDate = 1371;
constexpr int kIdcIsCompany = 1713;
constexpr int kIdcNameLabel = 2646;
constexpr int kIdcName = 1985;
constexpr int kIdcClientKind = 2922;
constexpr int kIdcMode = 1702;
constexpr int kIdcGreeting = 1399;
constexpr int kIdcSendName = 2120;
constexpr int kIdcAdd1 = 2114;
constexpr int kIdcAdd2 = 2115;
constexpr int kIdcAdd3 = 2116;
constexpr int kIdcTelHome = 1687;
constexpr int kIdcTelFax = 1602;
constexpr int kIdcTelBusi = 1204;
constexpr int kIdcEmail = 1503;
constexpr int kIdcTelMobi = 1926;
constexpr int kIdcAgentCode = 2392;
constexpr int kIdcAgentName = 2294;
constexpr int kIdcAgentTel = 2295;
constexpr int kIdcReferrerCode = 2378;
constexpr int kIdcReferrerName = 2371;
constexpr int kIdcReferrerTel = 2372;
constexpr int kIdcComments = 1301;
// The seller page's controls.
constexpr int kIdcSellerAddress = 1028;
constexpr int kIdcSalePrice = 2429;
constexpr int kIdcSaleGst = 1676;
constexpr int kIdcVacant = 2466;
constexpr int kIdcStrata = 2465;
constexpr int kIdcBusiness = 2464;
constexpr int kIdcSellerDiscount = 1460;
constexpr int kIdcScaledFee = 2441;
constexpr int kIdcScaleWithGst = 2440;
constexpr int kIdcSettFee = 2505;
constexpr int kIdcSettGst = 1679;
constexpr int kIdcTotalSettFee = 2826;
constexpr int kIdcAgentsFee = 1061;
constexpr int kIdcAdvertise = 1044;
constexpr int kIdcRego = 2384;
constexpr int kIdcEnquiryFee = 1578;
constexpr int kIdcEnquiryGst = 1579;
constexpr int kIdcOther = 2049;
constexpr int kIdcOtherGst = 2050;
constexpr int kIdcPetties = 1452;
constexpr int kIdcPettGst = 1453;
constexpr int kIdcPrice = 2128;
constexpr int kIdcCosts = 1344;
constexpr int kIdcProceeds = 2156;
constexpr int kIdcTotalDb = 2813;
constexpr int kIdcTotalCr = 2820;
// The seven coded lines in the estimate's order (title, bank cheque, postage, courier,
// company search, telephone, copying): amount, code, GST.
constexpr int kSellerLineIds[7][3] = {{2802, 2804, 2803}, {1164, 1166, 1165}, {2107, 2109, 2108},
                                      {1348, 1350, 1349}, {1324, 1325, 1299}, {2776, 2778, 2777},
                                      {2097, 2099, 2098}};
// The buyer page's controls.
constexpr int kIdcBuyerAddress = 1028;
constexpr int kIdcPurchPrice = 2232;
constexpr int kIdcPurchGst = 1675;
constexpr int kIdcBuyerVacant = 2235;
constexpr int kIdcAbove26 = 1002;
constexpr int kIdcBuyerStrata = 2234;
constexpr int kIdcOccupier = 2251;
constexpr int kIdcFirstHomeBuyer = 2247;
constexpr int kIdcNominee = 1994;
constexpr int kIdcUsage = 2161;
constexpr int kIdcBuyerDiscount = 1460;
constexpr int kIdcBuyerScaledFee = 2439;
constexpr int kIdcBuyerScaleWithGst = 2440;
constexpr int kIdcBuyerSettFee = 2220;
constexpr int kIdcBuyerSettGst = 1674;
constexpr int kIdcBuyerTotalSettFee = 2825;
constexpr int kIdcStampDuty = 2538;
constexpr int kIdcDutyLabel = 2541;
constexpr int kIdcTransfer = 2837;
constexpr int kIdcBuyerPetties = 2187;
constexpr int kIdcBuyerPettGst = 2188;
constexpr int kIdcBuyerPrice = 2214;
constexpr int kIdcBuyerCosts = 2183;
constexpr int kIdcBalance = 2176;
constexpr int kIdcBuyerTotalDb = 2226;
constexpr int kIdcBuyerTotalCr = 2228;
// The fourteen coded lines in the estimate's order: amount, code, GST.
constexpr int kBuyerLineIds[14][3] = {{2802, 2804, 2803}, {1164, 1166, 1165}, {2107, 2109, 2108}, {1348, 1350, 1349},
                                      {1324, 1325, 1299}, {2776, 2778, 2777}, {2097, 2099, 2098}, {1278, 1284, 1282},
                                      {2516, 2518, 2517}, {2946, 2948, 2947}, {1736, 1738, 1737}, {2714, 2716, 2715},
                                      {1212, 1214, 1213}, {1099, 1101, 1100}};
extern const char kBusinessNotEnabledMessage[];
// The sheet's buttons.
constexpr int kIdcGenQuote = 1300;
constexpr int kIdcSheetPrint = 2405;
constexpr int kIdcEditQuote = 1498;
constexpr int kIdcQuotePdfs = 2081;
void RegisterQuoteSheetResources();

// How the seller or buyer page's boxes start: from a stored quote's values (the sheet's
// record), or empty with a new quote's lines.
struct QuotePageStart {
    bool loaded = false;
    CString totalSettFee, scaledFee, scaledWithGst;
    bool vacantTick = false;  // the buyer page's hidden tick
    bool newQuote = false;
    NewQuotePage lines;
};
}  // namespace quotes

class CQuoteDetails1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CQuoteDetails1)
public:
    enum { IDD = quotes::kQuoteClientPage };
    CQuoteDetails1(CSettlementDoc& doc, quotes::QuoteSheetValues& sheet);

    // Exchanges the controls into the texts, reads the company tick, builds the merge data
    // and copies it to the sheet.
    void RefreshMergeData();
    void BuildMergeData();
    void LookupAgent();
    void LookupReferrer();

    CString m_quoteNumber, m_quoteDate, m_name, m_greeting, m_sendName, m_add1, m_add2, m_add3;
    CString m_telHome, m_telFax, m_telBusi, m_email, m_telMobi, m_comments;
    CString m_agentCode, m_agentName, m_agentTel, m_referrerCode, m_referrerName, m_referrerTel;
    int m_status = 0, m_clientKind = -1, m_mode = 0;
    int m_company = 0;
    CString m_fileOwner, m_quotedBy;  // as loaded
    quotes::MergeData m_merge;
    int m_lookupFocus = 0;  // 1 the agent's box, 2 the referrer's
    quotes::QuoteRecordValues* m_record = nullptr;  // the sheet's, filled at OK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    afx_msg void OnNameLeft();
    afx_msg void OnCompanyClicked();
    afx_msg void OnProperCaseLeft(UINT id);
    afx_msg void OnRefreshLeft(UINT id);
    afx_msg void OnFileOwnerLeft();
    afx_msg void OnQuotedByLeft();
    afx_msg void OnAgentFocus();
    afx_msg void OnReferrerFocus();
    afx_msg void OnAgentLeft();
    afx_msg void OnReferrerLeft();
    afx_msg LRESULT OnLookupPicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // "Invalid date" and today for a text that is no date; true when it is one.
    bool CheckQuoteDate();
    void FillUserLists();
    CSettlementDoc& m_doc;
    quotes::QuoteSheetValues& m_sheet;
    CFPSDateTimeCtrl m_dateBox;
    CComboBox m_statusList, m_quotedByList, m_fileOwnerList, m_clientKindList, m_modeList;
    CMyEditBoxPC m_add2Box, m_add3Box;
    CMyEditBoxComp m_agentBox;
    CMyEditBoxRep m_referrerBox;
};

// The seller's statement: every amount, code and tick runs the seller estimate when it is
// left; the disbursements' GST boxes and "Settlement Fees GST" run nothing.
class CQuoteDetails2 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CQuoteDetails2)
public:
    enum { IDD = quotes::kQuoteSellerPage };
    CQuoteDetails2(CSettlementDoc& doc, quotes::QuoteSheetValues& sheet);

    // Reads the boxes into the state, runs the estimate, shows the result and rebuilds the
    // merge data.
    void EstimateSellerCosts();
    void BuildMergeData();

    quotes::SellerPageState m_state;
    double m_fidTax = 0;
    quotes::MergeData m_merge;
    quotes::ScaleLookup m_scale;
    quotes::QuoteRecordValues* m_record = nullptr;  // the sheet's: the boxes start from it, OK fills it
    const quotes::QuotePageStart* m_start = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    afx_msg void OnBoxLeft(UINT id);
    afx_msg void OnTick(UINT id);
    afx_msg void OnAddressLeft();
    DECLARE_MESSAGE_MAP()

public:
    // A box's text and a tick as shown; before the page has its window, as it will start.
    CString BoxText(int id) const;
    bool Ticked(int id) const;

private:
    double Amount(int id) const;
    // Makes the money boxes numeric edits, then fills the boxes from the sheet's record.
    void StartBoxes();
    std::vector<std::unique_ptr<COXNumEdit>> m_moneyBoxes;
    CSettlementDoc& m_doc;
    quotes::QuoteSheetValues& m_sheet;
};

// The buyer's statement: amounts, codes, ticks and the usage run the buyer estimate; the
// first twelve lines' GST boxes run nothing, Busselton's and Aqwest's do.
class CQuoteDetails3 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CQuoteDetails3)
public:
    enum { IDD = quotes::kQuoteBuyerPage };
    CQuoteDetails3(CSettlementDoc& doc, quotes::QuoteSheetValues& sheet);

    void EstimateBuyerCosts();
    // "Business" without business settlements enabled: the message and the focus back.
    void CheckUsage();
    void BuildMergeData();

    quotes::BuyerPageState m_state;
    double m_fidTax = 0, m_stampNorm = 0, m_stampOccu = 0, m_stampFhos = 0, m_stampConc = 0;
    quotes::MergeData m_merge;
    quotes::ScaleLookup m_scale;
    quotes::DutyCalculation m_duty;
    quotes::QuoteRecordValues* m_record = nullptr;
    const quotes::QuotePageStart* m_start = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    afx_msg void OnBoxLeft(UINT id);
    afx_msg void OnTick(UINT id);
    afx_msg void OnAddressLeft();
    afx_msg void OnUsageLeft();
    DECLARE_MESSAGE_MAP()

public:
    // As the seller page's.
    CString BoxText(int id) const;
    bool Ticked(int id) const;

private:
    double Amount(int id) const;
    // Makes the money boxes numeric edits, then fills the boxes from the sheet's record.
    void StartBoxes();
    void ShowDutyLabel();
    std::vector<std::unique_ptr<COXNumEdit>> m_moneyBoxes;
    bool m_refusingUsage = false;
    CSettlementDoc& m_doc;
    quotes::QuoteSheetValues& m_sheet;
};

class CQuoteDetailsSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CQuoteDetailsSheet)
public:
    explicit CQuoteDetailsSheet(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CQuoteDetailsSheet() override;

    // A stored quote, or a new quote's values and lines, into the pages; before DoModal.
    void LoadQuote(const quotes::LoadedQuote& quote);
    void StartNewQuote(const quotes::QuoteRecordValues& values, const quotes::NewQuotePage& seller,
                       const quotes::NewQuotePage& buyer);
    // The pages' merge data copied into the sheet's pairs.
    void CopyMergeData();

    quotes::QuoteSheetValues m_values;
    // What OK stores: as loaded or started, then each shown page's boxes at OK.
    quotes::QuoteRecordValues m_record;
    quotes::QuotePageStart m_sellerStart, m_buyerStart;
    CQuoteDetails1 m_client;
    CQuoteDetails2 m_seller;
    CQuoteDetails3 m_buyer;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnGenQuote();
    afx_msg void OnPrintDetails();
    afx_msg void OnEditQuote();
    afx_msg void OnQuotePdfs();
    afx_msg void OnApplyNow();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
