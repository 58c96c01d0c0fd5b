// The buyer fee and transfer duty estimate without windows: see buyer_estimate.h.
#include "quotes/buyer_estimate.h"

#include "calc/calc_state.h"
#include "calc/duty.h"
#include "core/money.h"
#include "quotes/estimate_amounts.h"

#include <cmath>

namespace quotes {

// Works out a buyer's fee, duty, incidental costs and balance, and the texts that show them.
// EstimateBuyerCosts compares the page state with the values saved by its previous call,
// recalculates what changed, adds up the totals and saves the new values, so the same state must
// be passed each time. The fee scale and the duty calculation come in as callables;
// SessionDutyCalculation makes the duty one for a settlement document. Usage travels as a list
// position and becomes a letter here: 3 gives 'P', and a position outside 0 to 8 gives a blank.
char UsageLetter(int position) {
    static const char kLetters[] = "SVCPEIODB";
    return position >= 0 && position <= 8 ? kLetters[position] : ' ';
}

// The callable keeps a reference to the document, so the document must outlive it.
DutyCalculation SessionDutyCalculation(CSettlementDoc& doc) {
    return [&doc](int64_t date, char usage, double* general, double* occupier, double* firstHome, double* duty,
                  int* kind, double* concession, int para26, int occupies, double priceExGst, double gst, double plant,
                  double goodwill, int firstHomeBuyer) {
        CalcTransferDuty(doc, date, usage, general, occupier, firstHome, duty, kind, concession, para26, occupies,
                         priceExGst, gst, plant, goodwill, firstHomeBuyer);
    };
}

// A date of 0 counts as before 1 July 2008. Category 3 then reads "FHB Rebate only", and from that
// day "Residential Concession (S147E)". Outside 0 to 3 the result is false and the label stays
// untouched.
bool DutyCategoryLabel(int category, const CString& quoteDate, CString& label) {
    static const char* const kBefore[] = {"No Concessional", "Concessional only", "Concessional && FHB",
                                          "FHB Rebate only"};
    static const char* const kFrom[] = {"General Rate", "Concessional (S147)", "First Home Owner Rate",
                                        "Residential Concession (S147E)"};
    if (category < 0 || category > 3) return false;
    const int64_t date = QuoteEstimateDate(quoteDate);
    const bool before = date == 0 || date < QuoteEstimateDate("01/07/2008");
    label = before ? kBefore[category] : kFrom[category];
    return true;
}

// The steps depend on their order. A new discount recalculates the fee and total, and a new fee
// recalculates the total, so when several were edited at once the discount wins over the fee and
// the fee over the total.
BuyerShownTexts EstimateBuyerCosts(BuyerPageState& s, const QuoteRates& rates, const CString& quoteDate,
                                   const ScaleLookup& scale, const DutyCalculation& dutyCalculation) {
    for (double* v : {&s.purchPrice, &s.purchGst, &s.settFee, &s.settGst, &s.transfer, &s.stampDuty, &s.other,
                      &s.otherGst, &s.discount, &s.totalSettFee})
        *v = Round2(*v);
    for (double& a : s.amounts) a = Round2(a);
    const char usage = UsageLetter(s.usage);

    const int64_t date = QuoteEstimateDate(quoteDate);
    const int64_t may2008 = QuoteEstimateDate("21/05/2008");
    const int64_t october2013 = QuoteEstimateDate("01/10/2013");

    // A business has none of the ticks and no strata enquiry.
    if (usage == 'B') {
        s.vacant = s.strata = s.occupier = s.firstHomeBuyer = s.above26 = s.nominee = false;
        s.amounts[kStrataEnquiry] = 0;
    } else if (!s.strata) {
        // Runs on every call, so an enquiry amount typed without the strata tick is dropped even
        // when nothing is rescaled.
        s.amounts[kStrataEnquiry] = 0;
    }

    s.priceWithGst = s.purchPrice + s.purchGst;
    double gst = 0;
    // Without a price the fees and duty are zero, but the cost lines below still count towards the
    // balance.
    if (AmountsEqual(s.purchPrice, 0)) {
        s.settFee = s.settGst = s.totalSettFee = s.scaledFee = s.transfer = s.stampDuty = 0;
    } else {
        // Above 26 or Nominee alone does not rescale.
        const bool rescale = !AmountsEqual(s.purchPrice, s.lastPurchPrice) || !AmountsEqual(s.purchGst, s.lastPurchGst) ||
                             s.vacant != s.lastVacant || s.strata != s.lastStrata || s.occupier != s.lastOccupier ||
                             s.firstHomeBuyer != s.lastFirstHomeBuyer || s.usage != s.lastUsage;
        // A rescale overwrites a fee, transfer or duty entered by hand, so it waits for a change
        // in one of the inputs compared above.
        if (rescale) {
            const double base = s.feeWithGst ? s.priceWithGst : s.purchPrice;
            // Usage 'B' takes its own table whatever the date. Otherwise 21/05/2008 itself already
            // uses SettPSe4 and 01/10/2013 already uses SettPSe5, as does a date of 0.
            const char* table = usage == 'B'                                 ? "settPse2B"
                                : (date == 0 || date >= october2013)         ? "SettPSe5"
                                : date < may2008                             ? "SettPSe3"
                                                                             : "SettPSe4";
            double fee = scale(table, base);
            // Filled only when the tick changes, so an amount edited later survives a rescale
            // caused by a new price.
            if (s.strata != s.lastStrata) s.amounts[kStrataEnquiry] = s.strata ? Round2(rates.RATESTRAD) : 0;
            if (s.strata) {
                const double strataFee = (date != 0 && date < october2013) ? rates.RATEPSFEE : rates.RATEPSFE2;
                // Only the returned fee counts here; the GST is worked out again below on the
                // discounted total.
                fee += SplitGst(strataFee, rates.SettPse5Code, gst);
            }
            // The fee before discount is kept so that later discounts start from it: 800 with a
            // discount of 10 gives 720.
            s.scaledFee = fee;
            s.settFee = s.scaledFee * (1 - s.discount / 100);
            SplitGst(s.settFee, rates.RATEGSTC, gst);
            s.settGst = RoundFloat2(gst);
            s.totalSettFee = s.settFee + s.settGst;
            s.transfer = scale("SettTra4", s.priceWithGst);
            SettlementCalcState& state = CalcState();
            state.NONS147 = 1;
            state.PFLAGS = 2;
            double general = 0, occupierDuty = 0, firstHome = 0, duty = 0, concession = 0;
            int kind = 0;
            dutyCalculation(date, s.vacant ? 'V' : usage, &general, &occupierDuty, &firstHome, &duty, &kind, &concession,
                            s.above26, s.occupier, s.purchPrice, s.purchGst, s.priceWithGst, 0, s.firstHomeBuyer);
            s.stampDuty = duty;
            s.dutyCategory = kind;
            // The nominee fee is added only where there is duty to pay.
            if (!AmountsEqual(s.stampDuty, 0) && s.nominee) s.stampDuty += s.nomineeFee;
        }
        // The discount is applied to the scaled fee, not the current one, so discounts do not
        // compound: going from 10 to 5 on 800 gives 760, not 684.
        if (!AmountsEqual(s.discount, s.lastDiscount)) {
            s.settFee = SplitGst(RoundFloat2(s.scaledFee * (1 - s.discount / 100)), rates.RATEGSTC, gst);
            s.settGst = gst;
            s.totalSettFee = s.settFee + s.settGst;
        }
        // A fee that differs from the last call, typed or just recalculated, gets its GST and
        // total again, and the discount is derived back from it.
        if (!AmountsEqual(s.settFee, s.lastSettFee)) {
            s.settFee = SplitGst(s.settFee, 'G', gst);
            s.settGst = gst;
            s.totalSettFee = s.settFee + s.settGst;
            s.discount = DerivedDiscount(s.settFee, s.scaledFee);
        }
        // A typed total is split into fee and GST. This step also follows a fee change, since that
        // moves the total.
        if (!AmountsEqual(s.totalSettFee, s.lastTotalSettFee)) {
            s.settFee = SplitGst(s.totalSettFee, 'I', gst);
            s.settGst = gst;
            s.discount = DerivedDiscount(s.settFee, s.scaledFee);
        }
        // A rescale has already counted the nominee fee, so this runs only without one. With a fee
        // of 20, ticking takes a duty of 1000 to 1020 and unticking brings it back.
        if (s.nominee != s.lastNominee && !rescale && !AmountsEqual(s.stampDuty, 0))
            s.stampDuty += s.nominee ? s.nomineeFee : -s.nomineeFee;
    }

    for (int i = 0; i < kBuyerLines; ++i) {
        const double net = SplitGst(s.amounts[size_t(i)], s.codes[size_t(i)], gst);
        // When the split changed the amount, the line now holds the net figure, so its code
        // changes too and the next call does not treat it as the figure first entered.
        if (!AmountsEqual(net, s.amounts[size_t(i)])) s.codes[size_t(i)] = rates.RATEGSTC;
        s.amounts[size_t(i)] = net;
        s.gsts[size_t(i)] = gst;
    }

    // The "other" amount and its GST are added as entered, without a split.
    s.petties = s.other;
    s.pettGst = s.otherGst;
    for (int i = 0; i < kBuyerLines; ++i) {
        s.petties += s.amounts[size_t(i)];
        s.pettGst += s.gsts[size_t(i)];
    }
    s.costs = s.petties + s.pettGst + s.settFee + s.settGst + s.transfer + s.stampDuty;
    s.balance = s.priceWithGst + s.costs;

    // Saved after all the recalculation, so figures derived here do not look like the user's edits
    // on the next call.
    s.lastVacant = s.vacant;
    s.lastStrata = s.strata;
    s.lastOccupier = s.occupier;
    s.lastFirstHomeBuyer = s.firstHomeBuyer;
    s.lastNominee = s.nominee;
    s.lastUsage = s.usage;
    s.lastPurchPrice = s.purchPrice;
    s.lastPurchGst = s.purchGst;
    s.lastDiscount = s.discount;
    s.lastSettFee = s.settFee;
    s.lastTotalSettFee = s.totalSettFee;

    BuyerShownTexts t;
    t.petties = Fixed2(s.petties);
    t.pettGst = Fixed2(s.pettGst);
    t.purchPrice = Fixed2(s.purchPrice);
    t.settFee = Fixed2(s.settFee);
    t.settGst = Fixed2(s.settGst);
    t.balance = t.totalDb = t.totalCr = Fixed2(s.balance);
    t.price = Fixed2(s.priceWithGst);
    t.costs = Fixed2(s.costs);
    t.totalSettFee = Fixed2(s.totalSettFee);
    t.scaledFee = Fixed2(s.scaledFee);
    t.discount = Fixed2(s.discount);
    t.stampDuty = Fixed2(s.stampDuty);
    t.transfer = Fixed2(s.transfer);
    t.purchGst = Fixed2(s.purchGst);
    // Shows the fee before discount with a tenth added: 800 appears as 880.00.
    t.scaleWithGst = Fixed2(s.scaledFee * 1.1);
    t.other = Fixed2(s.other);
    t.otherGst = Fixed2(s.otherGst);
    for (int i = 0; i < kBuyerLines; ++i) {
        t.amounts[size_t(i)] = Fixed2(s.amounts[size_t(i)]);
        t.gsts[size_t(i)] = Fixed2(s.gsts[size_t(i)]);
        // A zero code gives an empty text.
        t.codes[size_t(i)] = s.codes[size_t(i)] ? CString(s.codes[size_t(i)]) : CString();
    }
    t.strata = s.strata;
    t.occupier = s.occupier;
    t.firstHomeBuyer = s.firstHomeBuyer;
    t.above26 = s.above26;
    t.nominee = s.nominee;
    // The category is cut to a whole number, so 2.9 counts as 2. The label is set only when
    // labelChanged is true.
    t.labelChanged = DutyCategoryLabel(int(std::trunc(s.dutyCategory)), quoteDate, t.dutyLabel);
    return t;
}

}  // namespace quotes
