// The seller fee estimate without windows: see seller_estimate.h.
#include "quotes/seller_estimate.h"

#include "core/date_text.h"
#include "core/money.h"
#include "quotes/estimate_amounts.h"

namespace quotes {

// Recalculates a seller's fee estimate from the page's state and returns the texts to show.
// EstimateSellerCosts compares price, discount, fee and total with the values its previous call
// left in the same state, to find what was changed, and derives the others from it. It then adds
// up disbursements, costs and proceeds and stores the new values for the next comparison, so one
// state object must be kept between calls. The scale comes in as a ScaleLookup; the one made here
// holds the document by reference, so the document must outlive it.
ScaleLookup SessionScaleLookup(CSettlementDoc& doc) {
    return [&doc](const CString& table, double amount) {
        double gst = 0, charge = 0;
        char code = ' ';
        return doc.CalculateScaleAmount(table, &gst, &code, &charge, amount);
    };
}

// Eight characters are taken as the table's date form, any other length as "dd/mm/yyyy", which has
// ten.
int64_t QuoteEstimateDate(const CString& quoteDate) {
    return quoteDate.GetLength() == 8 ? DbfDateToTime(quoteDate) : TextDateToTime(quoteDate);
}

SellerShownTexts EstimateSellerCosts(SellerPageState& s, const QuoteRates& rates, const CString& quoteDate,
                                     const ScaleLookup& scale) {
    // The boxes rounded to cents; the coded lines' GST is worked out again.
    for (double* v : {&s.salePrice, &s.saleGst, &s.settFee, &s.totalSettFee, &s.agentsFee, &s.settGst, &s.advertise,
                      &s.enquiryFee, &s.enquiryGst, &s.rego, &s.other, &s.otherGst, &s.discount})
        *v = Round2(*v);
    for (double& a : s.amounts) a = Round2(a);

    // The date and the two days the scales changed.
    const int64_t date = QuoteEstimateDate(quoteDate);
    const int64_t may2008 = QuoteEstimateDate("21/05/2008");
    const int64_t october2013 = QuoteEstimateDate("01/10/2013");

    s.priceWithGst = s.salePrice + s.saleGst;
    // Cleared before the change tests, so the stored last ticks and the returned ticks agree with
    // what was used.
    if (s.business) s.vacant = s.strata = false;

    const char feeCode = rates.RATEGSTC;
    double gst = 0;
    if (AmountsEqual(s.salePrice, 0)) {
        s.settFee = s.settGst = s.totalSettFee = s.scaledFee = 0;
    } else {
        // A new scaled fee only for a changed price, GST or tick.
        if (!AmountsEqual(s.salePrice, s.lastSalePrice) || !AmountsEqual(s.saleGst, s.lastSaleGst) ||
            s.vacant != s.lastVacant || s.strata != s.lastStrata || s.business != s.lastBusiness) {
            const double base = s.feeWithGst ? s.priceWithGst : s.salePrice;
            // Business takes its own table whatever the date. Otherwise 20/05/2008 uses SettVSe3,
            // 21/05/2008 uses SettVSe4, and 01/10/2013 or a zero date uses SettVSe5.
            const char* table = s.business                                   ? "settVse2B"
                                : (date == 0 || date >= october2013)         ? "SettVSe5"
                                : date < may2008                             ? "SettVSe3"
                                                                             : "SettVSe4";
            double fee = scale(table, base);
            if (s.strata) {
                const double strataFee = (date != 0 && date < october2013) ? rates.RATEVSFEE : rates.RATEVSFE2;
                fee += SplitGst(strataFee, rates.SettVse5Code, gst);
            }
            s.scaledFee = fee;
            // The discount is a percentage: a scaled fee of 800 with a discount of 25 gives 600.
            s.settFee = s.scaledFee * (1 - s.discount / 100);
            SplitGst(s.settFee, feeCode, gst);
            s.settGst = RoundFloat2(gst);
            s.totalSettFee = s.settFee + s.settGst;
        }
        // The checks against what was last estimated.
        if (!AmountsEqual(s.discount, s.lastDiscount)) {
            s.settFee = SplitGst(RoundFloat2(s.scaledFee * (1 - s.discount / 100)), feeCode, gst);
            s.settGst = gst;
            s.totalSettFee = s.settFee + s.settGst;
        }
        // This catches a typed fee, and also a fee just altered by the steps above, since
        // lastSettFee still holds the previous call's value. The discount is then derived from the
        // fee, not the reverse.
        if (!AmountsEqual(s.settFee, s.lastSettFee)) {
            s.settFee = SplitGst(s.settFee, feeCode, gst);
            s.settGst = gst;
            s.totalSettFee = s.settFee + s.settGst;
            s.discount = DerivedDiscount(s.settFee, s.scaledFee);
        }
        if (!AmountsEqual(s.totalSettFee, s.lastTotalSettFee)) {
            // Works backwards from the total: with fee code 'G' the total already contains GST, so
            // it is split as inclusive to recover the net fee.
            s.settFee = SplitGst(s.totalSettFee, feeCode == 'G' ? 'I' : ' ', gst);
            s.settGst = gst;
            s.discount = DerivedDiscount(s.settFee, s.scaledFee);
        }
    }

    // The coded disbursements; an inclusive code becomes the settlement fee's.
    for (int i = 0; i < kSellerLines; ++i) {
        const double net = SplitGst(s.amounts[size_t(i)], s.codes[size_t(i)], gst);
        // The stored amount is now net. Keeping the old code would take GST out of it again on the
        // next call.
        if (!AmountsEqual(net, s.amounts[size_t(i)])) s.codes[size_t(i)] = feeCode;
        s.amounts[size_t(i)] = net;
        s.gsts[size_t(i)] = gst;
    }

    // Enquiry fee and other costs carry their own GST amounts, so they start the sums without a
    // split.
    s.petties = s.enquiryFee + s.other;
    s.pettGst = s.enquiryGst + s.otherGst;
    for (int i = 0; i < kSellerLines; ++i) {
        s.petties += s.amounts[size_t(i)];
        s.pettGst += s.gsts[size_t(i)];
    }
    s.costs = s.petties + s.pettGst + s.settFee + s.settGst + s.agentsFee + s.advertise + s.rego;
    s.proceeds = s.priceWithGst - s.costs;

    // Saved after all adjustments, and for a zero price too; saved earlier, the derived values
    // would look like user changes next time.
    s.lastSalePrice = s.salePrice;
    s.lastSaleGst = s.saleGst;
    s.lastSettFee = s.settFee;
    s.lastDiscount = s.discount;
    s.lastTotalSettFee = s.totalSettFee;
    s.lastVacant = s.vacant;
    s.lastStrata = s.strata;
    s.lastBusiness = s.business;

    SellerShownTexts t;
    t.salePrice = Fixed2(s.salePrice);
    t.saleGst = Fixed2(s.saleGst);
    t.settFee = Fixed2(s.settFee);
    t.petties = Fixed2(s.petties);
    t.pettGst = Fixed2(s.pettGst);
    t.agentsFee = Fixed2(s.agentsFee);
    t.settGst = Fixed2(s.settGst);
    t.advertise = Fixed2(s.advertise);
    t.price = Fixed2(s.priceWithGst);
    t.costs = Fixed2(s.costs);
    t.proceeds = Fixed2(s.proceeds);
    // Both sides show the same figure because costs plus proceeds equal the price with GST: 5,000
    // and 295,000 make 300,000.
    t.totalDb = t.totalCr = Fixed2(s.priceWithGst);
    t.totalSettFee = Fixed2(s.totalSettFee);
    t.scaledFee = Fixed2(s.scaledFee);
    t.discount = Fixed2(s.discount);
    // For display only: a scaled fee of 500 shows as 550.00 while the state keeps 500.
    t.scaleWithGst = Fixed2(s.scaledFee * 1.1);
    t.enquiryFee = Fixed2(s.enquiryFee);
    t.enquiryGst = Fixed2(s.enquiryGst);
    t.other = Fixed2(s.other);
    t.otherGst = Fixed2(s.otherGst);
    t.rego = Fixed2(s.rego);
    for (int i = 0; i < kSellerLines; ++i) {
        t.amounts[size_t(i)] = Fixed2(s.amounts[size_t(i)]);
        t.gsts[size_t(i)] = Fixed2(s.gsts[size_t(i)]);
        // A zero code gives an empty text instead of a string built from a null character.
        t.codes[size_t(i)] = s.codes[size_t(i)] ? CString(s.codes[size_t(i)]) : CString();
    }
    t.vacant = s.vacant;
    t.strata = s.strata;
    t.business = s.business;
    return t;
}

}  // namespace quotes
