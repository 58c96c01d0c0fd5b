// The seller fee estimate: the scale chosen by the quote date and the ticks, the strata fee,
// a zero price, a typed fee or total, the coded disbursements, and the session's own scale
// lookup over scale tables that charge amounts no other scale gives.
#include "quotes/seller_estimate.h"
#include "quotes/tests/support/quote_office.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace quotes;

// Records the scales asked for; each charges its own amount.
struct ScaleRecorder {
    // Calls stay in order, and a repeated lookup adds a second entry, so a test can check how
    // often a scale was asked for as well as which one.
    std::vector<std::pair<CString, double>> asked;
    // The amounts all differ, so the fee alone tells which scale was used. A test may change an
    // entry before it estimates.
    std::map<CString, double> charges = {
        {"SettVSe3", 700}, {"SettVSe4", 800}, {"SettVSe5", 1000}, {"settVse2B", 1500}};
    ScaleLookup lookup() {
        // The lambda holds a pointer to this recorder, so the recorder must outlive every lookup
        // it hands out.
        return [this](const CString& table, double amount) {
            asked.push_back({table, amount});
            // The count test comes first because operator[] would add a missing table with a
            // charge of 0. An unknown table gives -1 instead.
            return charges.count(table) ? charges[table] : -1.0;
        };
    }
    std::vector<CString> tables() const {
        std::vector<CString> out;
        for (const auto& a : asked) out.push_back(a.first);
        return out;
    }
};

class SellerEstimate : public ::testing::Test {
protected:
    // A state with only a price. The codes are filled with blanks because a zero code stands for
    // an emptied box, which is a different case from a blank one.
    SellerPageState Priced(double price) {
        SellerPageState s;
        s.salePrice = price;
        s.codes.fill(' ');
        return s;
    }
    QuoteRates rates;
    ScaleRecorder scales;
};

TEST_F(SellerEstimate, TheQuoteDateChoosesTheScale) {
    struct Case {
        const char* date;
        const char* table;
    };
    // The first four dates sit on either side of the two changeovers: 20 and 21 May 2008, then 30
    // September and 1 October 2013. An empty or unreadable date falls to the newest scale, and
    // dates written as YYYYMMDD choose as the slashed ones do.
    for (const Case& c : {Case{"20/05/2008", "SettVSe3"}, Case{"21/05/2008", "SettVSe4"}, Case{"30/09/2013", "SettVSe4"},
                          Case{"01/10/2013", "SettVSe5"}, Case{"", "SettVSe5"}, Case{"31/02/20x3", "SettVSe5"},
                          Case{"20080520", "SettVSe3"}, Case{"20131001", "SettVSe5"}}) {
        // The recorder is shared by all the cases, so it is emptied for each. The comparison below
        // then also proves that one estimate makes exactly one lookup.
        scales.asked.clear();
        SellerPageState s = Priced(500000);
        EstimateSellerCosts(s, rates, c.date, scales.lookup());
        EXPECT_EQ(scales.tables(), std::vector<CString>{c.table}) << c.date;
        EXPECT_DOUBLE_EQ(s.scaledFee, scales.charges[c.table]) << c.date;
    }
    // Selling Business whatever the date, and both other ticks cleared.
    scales.asked.clear();
    SellerPageState s = Priced(500000);
    // All three ticks go in together to show that business wins. On this date an ordinary sale
    // would ask for SettVSe3 and be charged 700.
    s.business = s.vacant = s.strata = true;
    const SellerShownTexts t = EstimateSellerCosts(s, rates, "20/05/2008", scales.lookup());
    EXPECT_EQ(scales.tables(), std::vector<CString>{"settVse2B"});
    EXPECT_FALSE(t.vacant);
    EXPECT_FALSE(t.strata);
    EXPECT_TRUE(t.business);
    // The scale gives 1500, GST at 10% adds 150, and both totals come to 1650. With no discount
    // the fee charged equals the scaled fee.
    EXPECT_EQ(t.scaledFee, "1500.00");
    EXPECT_EQ(t.settFee, "1500.00");
    EXPECT_EQ(t.settGst, "150.00");
    EXPECT_EQ(t.totalSettFee, "1650.00");
    EXPECT_EQ(t.scaleWithGst, "1650.00");
}

TEST_F(SellerEstimate, TheStrataFeeFollowsTheDateAndItsCode) {
    // Both strata rates include GST here, so the fee takes them net: 110 / 1.1 = 100 before the
    // changeover and 220 / 1.1 = 200 from it. The different rates show which one was picked.
    rates.RATEVSFEE = 110;
    rates.RATEVSFE2 = 220;
    rates.SettVse5Code = 'I';
    SellerPageState before = Priced(500000);
    before.strata = true;
    EstimateSellerCosts(before, rates, "30/09/2013", scales.lookup());
    // The strata fee is added to the scale's charge inside scaledFee, 900 in all, and does not
    // appear as a separate figure.
    EXPECT_DOUBLE_EQ(before.scaledFee, 800 + 100);
    SellerPageState from = Priced(500000);
    from.strata = true;
    EstimateSellerCosts(from, rates, "01/10/2013", scales.lookup());
    EXPECT_DOUBLE_EQ(from.scaledFee, 1000 + 200);
}

TEST_F(SellerEstimate, AZeroPriceZeroesTheFees) {
    SellerPageState s = Priced(0);
    // The old figures are deliberately not zero, so the zeros below show that the estimate clears
    // them and does not merely leave them alone.
    s.settFee = 900;
    s.totalSettFee = 990;
    s.settGst = 90;
    s.scaledFee = 1000;
    const SellerShownTexts t = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    // With no price there is nothing to scale, so the lookup must not be called at all.
    EXPECT_TRUE(scales.asked.empty());
    for (const CString& text : {t.settFee, t.settGst, t.totalSettFee, t.scaledFee}) EXPECT_EQ(text, "0.00");
}

TEST_F(SellerEstimate, ATypedFeeOrTotalGivesTheDiscountBack) {
    SellerPageState s = Priced(500000);
    // The first estimate fills the state with the figures that later ones compare against. The
    // same state is passed to each call below, because a changed figure is how the estimate knows
    // what was typed.
    EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    ASSERT_DOUBLE_EQ(s.scaledFee, 1000);
    ASSERT_DOUBLE_EQ(s.totalSettFee, 1100);
    // A typed fee.
    s.settFee = 900;
    // 900 is 100 short of the scaled 1000, so the discount becomes 10%. The GST and total follow
    // from the typed fee, and the scaled fee stays as it was.
    SellerShownTexts t = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    EXPECT_EQ(t.discount, "10.00");
    EXPECT_EQ(t.settFee, "900.00");
    EXPECT_EQ(t.settGst, "90.00");
    EXPECT_EQ(t.totalSettFee, "990.00");
    EXPECT_EQ(t.scaledFee, "1000.00");
    // A typed total.
    s.totalSettFee = 1100;
    // The total includes GST, so the fee is 1100 / 1.1 = 1000. That equals the scaled fee, so the
    // earlier 10% discount goes back to nothing.
    t = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    EXPECT_EQ(t.settFee, "1000.00");
    EXPECT_EQ(t.settGst, "100.00");
    EXPECT_EQ(t.totalSettFee, "1100.00");
    EXPECT_EQ(t.discount, "0.00");
    // A typed discount.
    s.discount = 25;
    // A quarter off 1000 leaves 750, and GST of 75 makes the total 825.
    t = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    EXPECT_EQ(t.settFee, "750.00");
    EXPECT_EQ(t.totalSettFee, "825.00");
    EXPECT_EQ(scales.asked.size(), 1u) << "no rescale without a changed price, GST or tick";
    // With no scaled fee a typed fee leaves the discount at 0.00.
    scales.charges["SettVSe5"] = 0;
    // A new state is needed so that the scale is asked again and the zero charge is picked up. The
    // discount is a share of the scaled fee, which cannot be worked out when that fee is 0.
    SellerPageState zero = Priced(400000);
    EstimateSellerCosts(zero, rates, "01/03/2026", scales.lookup());
    zero.settFee = 500;
    EXPECT_EQ(EstimateSellerCosts(zero, rates, "01/03/2026", scales.lookup()).discount, "0.00");
}

TEST_F(SellerEstimate, DisbursementsTakeTheirCodesAndTheTotalsAddUp) {
    SellerPageState s = Priced(500000);
    EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    s.amounts[kTitle] = 110;
    s.codes[kTitle] = 'I';
    s.amounts[kPostage] = 20;
    s.codes[kPostage] = 'G';
    s.amounts[kCourier] = 30;  // blank code: no GST, no message
    s.amounts[kPhone] = 40;
    s.codes[kPhone] = 0;  // an emptied box: the tax-code message, no GST
    s.agentsFee = 12000;
    s.other = 5;
    s.otherGst = 0.5;
    const SellerShownTexts t = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    EXPECT_EQ(t.amounts[kTitle], "100.00");
    EXPECT_EQ(t.gsts[kTitle], "10.00");
    EXPECT_EQ(t.codes[kTitle], "G");
    EXPECT_EQ(t.gsts[kPostage], "2.00");
    EXPECT_EQ(t.codes[kPostage], "G");
    EXPECT_EQ(t.gsts[kCourier], "0.00");
    EXPECT_EQ(t.codes[kCourier], " ");
    EXPECT_EQ(t.amounts[kPhone], "40.00");
    EXPECT_EQ(t.gsts[kPhone], "0.00");
    // The net amounts are 100 + 20 + 30 + 40 and the other 5, making 195. Their GST is 10 + 2 +
    // 0.50 = 12.50.
    EXPECT_EQ(t.petties, "195.00");
    EXPECT_EQ(t.pettGst, "12.50");
    // Costs are the fee with GST 1100, the disbursements 195, their GST 12.50 and the agent's
    // 12000. Taking 13307.50 from the price of 500000 leaves the proceeds.
    EXPECT_EQ(t.costs, "13307.50");
    EXPECT_EQ(t.proceeds, "486692.50");
    EXPECT_EQ(t.price, "500000.00");
    EXPECT_EQ(t.totalDb, "500000.00");
    // The agent's fee alone recomputes costs and proceeds and asks for no scale.
    scales.asked.clear();
    s.agentsFee = 10000;
    const SellerShownTexts u = EstimateSellerCosts(s, rates, "01/03/2026", scales.lookup());
    EXPECT_TRUE(scales.asked.empty());
    // Only the 2000 taken off the agent's fee moves the costs. The title amount is not split a
    // second time, because its code is already G.
    EXPECT_EQ(u.costs, "11307.50");
    EXPECT_EQ(u.proceeds, "488692.50");
}

TEST(SellerEstimateOnTheSession, TheSessionLooksTheScaleUpByItsTable) {
    quotestest::QuoteOffice q;
    ASSERT_TRUE(q.ready);
    // Scales that charge one amount for every price.
    coretest::ScaleSpec five;
    five.mode = '$';
    // One band whose limit lies above any price used here, so the amount charged depends on the
    // table and not on the price.
    five.bands = {{999999999, 1234}};
    coretest::ScaleSpec four = five;
    four.bands = {{999999999, 4321}};
    ASSERT_TRUE(q.office.MakeScaleTable("SettVSe5", five));
    ASSERT_TRUE(q.office.MakeScaleTable("SettVSe4", four));
    SellerPageState s;
    s.salePrice = 500000;
    s.codes.fill(' ');
    QuoteRates rates;
    EXPECT_EQ(EstimateSellerCosts(s, rates, "01/03/2026", SessionScaleLookup(*q.doc)).scaledFee, "1234.00");
    // The price has to change as well as the date, since an unchanged price, GST and ticks would
    // keep the 1234 already scaled. March 2010 falls in the SettVSe4 period.
    s.salePrice = 600000;
    EXPECT_EQ(EstimateSellerCosts(s, rates, "01/03/2010", SessionScaleLookup(*q.doc)).scaledFee, "4321.00");
}

}  // namespace
