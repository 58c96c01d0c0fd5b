// A quote's rate block without windows: what the estimates read of the rate library
// (QuoteRates), the defaults a new quote's disbursement lines start with, and the lines
// themselves as the pages show them, filled when a quote is opened or added.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"
#include "quotes/buyer_estimate.h"

#include <vector>

namespace quotes {

constexpr int kSettVse5Table = 114;
constexpr int kSettPse5Table = 113;

// One default line: the amount and its tax code.
struct RateLine {
    double amount = 0;
    char code = ' ';
};

// The new-quote defaults of the office settings.
struct QuoteRateDefaults {
    double RATEDISC = 0, RATENOM = 0;
    bool RATEVENQ = false, RATEPENQ = false;
    RateLine enquiry;  // RATEDOLAE, RATEDOLAC
    // The seller's title, bank cheque, postage, telephone, copying and courier lines.
    RateLine sellerTitle, sellerBankCheque, sellerPostage, sellerPhone, sellerPhoto, sellerCourier;
    // The buyer's the same, then clause 42, shire, water, land tax, Busselton and Aqwest.
    RateLine buyerTitle, buyerBankCheque, buyerPostage, buyerPhone, buyerPhoto, buyerCourier;
    RateLine clause42, shire, water, landTax, busselton, aqwest;
    char RATECOMPC = ' ';
};

// The scale letters of SettVse5 and SettPse5, the rate library loaded into the calculation
// state, then settmisc's amounts, flags and letters (RATEGSTC "G" when empty) and the quote
// template code (RateLQuo trimmed). A table that does not open leaves its entries as they
// were, after its opener's message.
void FillQuoteRates(CSettlementDoc& doc, QuoteRates& rates, QuoteRateDefaults& defaults, CString& templateCode);

// A line as a new quote's page shows it.
struct NewQuoteLine {
    int line;  // SellerLine or BuyerLine; -1 for "Other Fees"
    CString amount, gst, code;  // "%.2f", "%.2f", the code box ("" for "Other Fees")
};
struct NewQuotePage {
    std::vector<NewQuoteLine> lines;  // in the order the page fills them
    CString enquiryFee = "0.00", enquiryGst = "0.00";  // the seller's hidden boxes
    CString petties, pettGst;  // the running totals
};
// The seller's and the buyer's starting lines, each split by its code; a code with GST
// included shows RATEGSTC.
NewQuotePage NewQuoteSellerLines(const QuoteRates& rates, const QuoteRateDefaults& defaults);
NewQuotePage NewQuoteBuyerLines(const QuoteRates& rates, const QuoteRateDefaults& defaults);

}  // namespace quotes
