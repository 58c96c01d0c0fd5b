// The seller fee estimate of a quote without windows: a function over the seller page's
// state (the boxes' values as read, the ticks, the first character of each code box, the
// last-estimated values, the scaled fee and the fee-with-GST flag) and the sheet's rates and
// quote date. It returns the new state and the texts the page shows. The scale lookup is a
// function object of the estimate, so tests see which scales are asked for.
//
// The steps run in a fixed order, and the order decides the numbers: the ticks, the date,
// the price, Selling Business, a zero price, the rescale (only on a changed price, GST or
// tick), the discount, fee and total checks against the last-estimated values, the seven
// disbursements, the totals.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <array>
#include <functional>

namespace quotes {

// What the estimates read of the rate library (filled when a quote is opened or added).
struct QuoteRates {
    char RATEGSTC = 'G';     // the settlement fee's tax code
    double RATEVSFEE = 0;    // the seller's strata fee before 01/10/2013
    double RATEVSFE2 = 0;    // from that day
    char SettVse5Code = ' '; // the RATECODE letter of SettVse5, the strata fee's tax code
    double RATEPSFEE = 0;    // the buyer's strata fee before 01/10/2013
    double RATEPSFE2 = 0;    // from that day
    double RATESTRAD = 0;    // the strata enquiry fee
    char SettPse5Code = ' '; // the RATECODE letter of SettPse5
};

// The seven coded disbursements in the order the estimate takes them.
enum SellerLine { kTitle, kBankCheque, kPostage, kCourier, kCompanySearch, kPhone, kPhoto, kSellerLines };

struct SellerPageState {
    // The boxes as read.
    double salePrice = 0, saleGst = 0, settFee = 0, totalSettFee = 0, settGst = 0;
    double agentsFee = 0, advertise = 0, rego = 0, enquiryFee = 0, enquiryGst = 0, other = 0, otherGst = 0;
    double discount = 0;
    std::array<double, kSellerLines> amounts{};
    std::array<char, kSellerLines> codes{};  // first character of each code box; 0 for an empty box
    bool vacant = false, strata = false, business = false;
    // The last-estimated values.
    double lastSalePrice = 0, lastSaleGst = 0, lastSettFee = 0, lastDiscount = 0, lastTotalSettFee = 0;
    bool lastVacant = false, lastStrata = false, lastBusiness = false;
    double scaledFee = 0;
    bool feeWithGst = false;
    // Worked out.
    std::array<double, kSellerLines> gsts{};
    double priceWithGst = 0, petties = 0, pettGst = 0, costs = 0, proceeds = 0;
};

// What the page shows after an estimate, each amount as "%.2f".
struct SellerShownTexts {
    CString salePrice, saleGst, settFee, petties, pettGst, agentsFee, settGst, advertise, price, costs, proceeds;
    CString totalDb, totalCr, totalSettFee, scaledFee, discount, scaleWithGst, enquiryFee, enquiryGst, other, otherGst,
        rego;
    std::array<CString, kSellerLines> amounts, gsts, codes;
    bool vacant = false, strata = false, business = false;
};

// The scale's charge for the amount, without its GST (CSettlementDoc::CalculateScaleAmount).
using ScaleLookup = std::function<double(const CString& table, double amount)>;
ScaleLookup SessionScaleLookup(CSettlementDoc& doc);

// The quote date as the estimates read it: 8 characters as "%Y%m%d", else "%d/%m/%Y"; 0
// for none.
int64_t QuoteEstimateDate(const CString& quoteDate);

// Runs the estimate on `state` and gives the texts to show.
SellerShownTexts EstimateSellerCosts(SellerPageState& state, const QuoteRates& rates, const CString& quoteDate,
                                     const ScaleLookup& scale);

}  // namespace quotes
