// A quote's rate block without windows: see quote_rates.h.
#include "quotes/quote_rates.h"

#include "calc/calc_state_io.h"
#include "calc/fees_support.h"
#include "core/money.h"
#include "core/office_settings.h"

namespace quotes {

namespace {

// Fills a quote's rate block from the scale tables, the rate library and the office settings, then
// turns the defaults into the lines a new quote's pages show. FillQuoteRates has to run first,
// since both line builders only read the rates and defaults it leaves. Each builder passes its
// lines through Add, which splits off GST and keeps two running totals, and formats those totals
// once the last line is in.
CString Fixed2(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

RateLine Line(const OfficeSettingsRecord& r, const char* amount, const char* code) {
    // A null code name gives a blank code, the same as RateLine's own default.
    return {r.Number(amount), code ? r.Code(code) : ' '};
}

// Adds one line to the page: split by its code, the code box RATEGSTC when GST came out.
void Add(NewQuotePage& page, double& net, double& gstTotal, const QuoteRates& rates, int line, const RateLine& rate) {
    double gst = 0;
    const double part = SplitGst(rate.amount, rate.code, gst);
    NewQuoteLine shown{line, Fixed2(part), Fixed2(gst), CString()};
    // A part below the full amount means GST was included: if 110.00 splits into 100.00 and 10.00,
    // the box shows RATEGSTC. If the part equals the amount, the line's own letter stays. "Other
    // Fees", line -1, keeps an empty code.
    if (line >= 0) shown.code = AmountsEqual(part, rate.amount) ? CString(rate.code) : CString(rates.RATEGSTC);
    page.lines.push_back(shown);
    // The totals add the split numbers, not the rounded texts shown in the boxes.
    net += part;
    gstTotal += gst;
}

}  // namespace

void FillQuoteRates(CSettlementDoc& doc, QuoteRates& rates, QuoteRateDefaults& d, CString& templateCode) {
    // The scale letters and the rate library come before the settings, so they are read even when
    // the settings table does not open.
    calcfees::ReadScaleCode(doc, kSettVse5Table, rates.SettVse5Code);
    calcfees::ReadScaleCode(doc, kSettPse5Table, rates.SettPse5Code);
    LoadRateLibrary(doc);
    OfficeSettingsRecord r;
    if (!r.Read(doc)) return;
    const char fee = r.Code("RATEGSTC");
    // A blank letter becomes 'G' because Add shows this code for lines with GST included, and the
    // strata enquiry starts with it.
    rates.RATEGSTC = fee == ' ' ? 'G' : fee;
    rates.RATEVSFEE = r.Number("RATEVSFEE");
    rates.RATEVSFE2 = r.Number("RATEVSFE2");
    rates.RATEPSFEE = r.Number("RATEPSFEE");
    rates.RATEPSFE2 = r.Number("RATEPSFE2");
    rates.RATESTRAD = r.Number("RATESTRAD");
    d.RATEDISC = r.Number("RATEDISC");
    d.RATENOM = r.Number("RATENOM");
    d.RATEVENQ = r.Flag("RATEVENQ");
    d.RATEPENQ = r.Flag("RATEPENQ");
    // The code names follow no single pattern (RATEVPETT with RATEVPETTC, but RATETAXE with
    // RATETAXC), so each pair is spelled out.
    d.enquiry = Line(r, "RATEDOLAE", "RATEDOLAC");
    d.sellerTitle = Line(r, "RATEVPETT", "RATEVPETTC");
    d.sellerBankCheque = Line(r, "RATEVBCFEE", "RATEVBCFEC");
    d.sellerPostage = Line(r, "RATEVPOST", "RATEVPOSTC");
    d.sellerPhone = Line(r, "RATEVPHON", "RATEVPHONC");
    d.sellerPhoto = Line(r, "RATEVPHOT", "RATEVPHOTC");
    d.sellerCourier = Line(r, "RATEVCOU", "RATEVCOUC");
    d.buyerTitle = Line(r, "RATEPPETT", "RATEPPETTC");
    d.buyerBankCheque = Line(r, "RATEPBCFEE", "RATEPBCFEC");
    d.buyerPostage = Line(r, "RATEPPOST", "RATEPPOSTC");
    d.buyerPhone = Line(r, "RATEPPHON", "RATEPPHONC");
    d.buyerPhoto = Line(r, "RATEPPHOT", "RATEPPHOTC");
    d.buyerCourier = Line(r, "RATEPCOU", "RATEPCOUC");
    d.clause42 = Line(r, "RATECL42", "RATECL42C");
    d.shire = Line(r, "RATESENQ", "RATESENQC");
    d.water = Line(r, "RATEWAWA", "RATEWAWAC");
    d.landTax = Line(r, "RATETAXE", "RATETAXC");
    d.busselton = Line(r, "RATEWAWAS", "RATEWAWASC");
    d.aqwest = Line(r, "RATEAQW", "RATEAQWC");
    // Only a letter is read: company search has no default amount here and starts at 0 on both
    // pages.
    d.RATECOMPC = r.Code("RATECOMPC");
    templateCode = r.Text("RateLQuo");
    templateCode.TrimRight();
}

NewQuotePage NewQuoteSellerLines(const QuoteRates& rates, const QuoteRateDefaults& d) {
    NewQuotePage page;
    double net = 0, gst = 0;
    // Comes first when its flag is on, so the seller page has eight lines with it and seven
    // without.
    if (d.RATEVENQ) Add(page, net, gst, rates, -1, d.enquiry);
    // The hidden enquiry boxes start at 0.00, as for a displayed quote: the estimate adds
    // them and "Other Fees" both, so the fee would count twice.
    const std::pair<int, const RateLine*> lines[] = {
        {kTitle, &d.sellerTitle}, {kBankCheque, &d.sellerBankCheque}, {kPostage, &d.sellerPostage},
        {kPhone, &d.sellerPhone}, {kPhoto, &d.sellerPhoto},           {kCourier, &d.sellerCourier}};
    // The table holds pointers into d, and its order is the order of the page's lines.
    for (const auto& [line, rate] : lines) Add(page, net, gst, rates, line, *rate);
    Add(page, net, gst, rates, kCompanySearch, RateLine{0, d.RATECOMPC});
    page.petties = Fixed2(net);
    page.pettGst = Fixed2(gst);
    return page;
}

NewQuotePage NewQuoteBuyerLines(const QuoteRates& rates, const QuoteRateDefaults& d) {
    NewQuotePage page;
    double net = 0, gst = 0;
    // Same rule as for the seller, under the buyer's own flag: fifteen lines with it, fourteen
    // without.
    if (d.RATEPENQ) Add(page, net, gst, rates, -1, d.enquiry);
    const std::pair<int, const RateLine*> first[] = {
        {kBuyerTitle, &d.buyerTitle}, {kBuyerBankCheque, &d.buyerBankCheque}, {kBuyerPostage, &d.buyerPostage},
        {kBuyerPhone, &d.buyerPhone}, {kBuyerPhoto, &d.buyerPhoto},           {kBuyerCourier, &d.buyerCourier}};
    for (const auto& [line, rate] : first) Add(page, net, gst, rates, line, *rate);
    Add(page, net, gst, rates, kBuyerCompanySearch, RateLine{0, d.RATECOMPC});
    const std::pair<int, const RateLine*> enquiries[] = {
        {kClause42, &d.clause42}, {kShireEnquiry, &d.shire}, {kWaterEnquiry, &d.water}, {kLandTaxEnquiry, &d.landTax}};
    for (const auto& [line, rate] : enquiries) Add(page, net, gst, rates, line, *rate);
    // No strata rate is kept in the defaults, so the line starts at 0 with the general GST letter.
    Add(page, net, gst, rates, kStrataEnquiry, RateLine{0, rates.RATEGSTC});
    Add(page, net, gst, rates, kBusselton, d.busselton);
    Add(page, net, gst, rates, kAqwest, d.aqwest);
    // Formatted only after the last Add, or later lines would be missing from the totals.
    page.petties = Fixed2(net);
    page.pettGst = Fixed2(gst);
    return page;
}

}  // namespace quotes
