// The buyer fee and duty estimate: the scales, a zero price, Business, the strata enquiry
// fee, Above 26 alone, the nominee fee on the duty, a typed total, the duty call's arguments
// and the duty category's label.
#include "quotes/buyer_estimate.h"

#include "calc/calc_state.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace quotes;

// Gives an amount in the state the two-decimal form of the shown texts, so 55.0 is compared as
// "55.00" and not by its last bits.
CString Fixed(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

// One recorded duty call. The last two fields are not arguments of the call: the recorder reads
// them from CalcState while the call runs.
struct DutyCall {
    int64_t date;
    char usage;
    int para26, occupies, firstHomeBuyer;
    double price, gst, plant, goodwill;
    int nons147, pflags;
};

class BuyerEstimate : public ::testing::Test {
protected:
    void SetUp() override {
        rates.RATESTRAD = 55;
        rates.RATEPSFEE = 110;
        // The default run date falls after the change of the strata fee, so 220 applies and not
        // 110. The scaled fee takes it without GST: 220 / 1.1 = 200.
        rates.RATEPSFE2 = 220;
        rates.SettPse5Code = 'I';
    }
    BuyerPageState Priced(double price, int usage = 0) {
        BuyerPageState s;
        s.purchPrice = price;
        s.usage = usage;
        s.codes.fill(' ');
        // Nominee stays unticked here, so the 20 reaches the duty only in a test that ticks it.
        s.nomineeFee = 20;
        return s;
    }
    ScaleLookup Scale() {
        return [this](const CString& table, double) {
            // Recorded before the lookup, so a table without a charge shows up in asked too; its
            // charge is then -1.
            asked.push_back(table);
            const std::map<CString, double> charges = {{"SettPSe3", 600}, {"SettPSe4", 700}, {"SettPSe5", 1000},
                                                       {"settPse2B", 1300}, {"SettTra4", 190}};
            auto it = charges.find(table);
            return it == charges.end() ? -1.0 : it->second;
        };
    }
    DutyCalculation Duty() {
        return [this](int64_t date, char usage, double*, double*, double*, double* duty, int* kind, double*, int para26,
                      int occupies, double price, double gst, double plant, double goodwill, int fhb) {
            // Only the duty and its category are given back; the other output pointers are left
            // untouched.
            calls.push_back({date, usage, para26, occupies, fhb, price, gst, plant, goodwill,
                             int(CalcState().NONS147), int(CalcState().PFLAGS)});
            *duty = usage == 'B' ? 3000 : dutyAmount;
            *kind = category;
        };
    }
    // The state passed in keeps its last-estimated values, so a second run on the same state sees
    // only what the test changed in between. The records in asked and calls grow over the runs
    // until a test clears them.
    BuyerShownTexts Run(BuyerPageState& s, const char* date = "01/03/2026") {
        return EstimateBuyerCosts(s, rates, date, Scale(), Duty());
    }
    QuoteRates rates;
    std::vector<CString> asked;
    std::vector<DutyCall> calls;
    double dutyAmount = 1000;
    int category = 0;
};

TEST_F(BuyerEstimate, AZeroPriceZeroesFeesTransferAndDuty) {
    BuyerPageState s = Priced(0);
    // Amounts left from an earlier price, so the zeros below must come from the estimate and not
    // from the defaults.
    s.settFee = 900;
    s.transfer = 190;
    s.stampDuty = 1000;
    s.scaledFee = 1000;
    const BuyerShownTexts t = Run(s);
    for (const CString& text : {t.settFee, t.settGst, t.totalSettFee, t.scaledFee, t.transfer, t.stampDuty})
        EXPECT_EQ(text, "0.00");
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(BuyerEstimate, TheScalesTransferAndDutyCall) {
    BuyerPageState s = Priced(500000);
    s.purchGst = 50000;
    s.above26 = s.occupier = s.firstHomeBuyer = true;
    const BuyerShownTexts t = Run(s, "15/03/2009");
    // The order counts: the settlement scale is asked for before the transfer scale.
    EXPECT_EQ(asked, (std::vector<CString>{"SettPSe4", "SettTra4"}));
    EXPECT_EQ(t.scaledFee, "700.00");
    EXPECT_EQ(t.settFee, "700.00");
    EXPECT_EQ(t.settGst, "70.00");
    EXPECT_EQ(t.transfer, "190.00");
    EXPECT_EQ(t.stampDuty, "1000.00");
    ASSERT_EQ(calls.size(), 1u);
    const DutyCall& c = calls[0];
    EXPECT_EQ(c.date, QuoteEstimateDate("15/03/2009"));
    EXPECT_EQ(c.usage, 'S');
    EXPECT_EQ(c.para26, 1);
    EXPECT_EQ(c.occupies, 1);
    EXPECT_EQ(c.firstHomeBuyer, 1);
    EXPECT_DOUBLE_EQ(c.price, 500000);
    EXPECT_DOUBLE_EQ(c.gst, 50000);
    // The plant argument carries the price with its GST: 500000 + 50000.
    EXPECT_DOUBLE_EQ(c.plant, 550000);
    EXPECT_DOUBLE_EQ(c.goodwill, 0);
    EXPECT_EQ(c.nons147, 1);
    EXPECT_EQ(c.pflags, 2);
    // The hidden vacant tick makes the usage "V"; no date gives 0.
    BuyerPageState v = Priced(500000);
    v.vacant = true;
    Run(v, "");
    EXPECT_EQ(calls.back().usage, 'V');
    EXPECT_EQ(calls.back().date, 0);
    // The first run left two names in asked, so index 2 is the first scale of this run.
    EXPECT_EQ(asked[2], "SettPSe5");
}

TEST_F(BuyerEstimate, BusinessClearsTheTicksAndTheStrataEnquiry) {
    BuyerPageState s = Priced(500000);
    s.strata = true;
    Run(s);
    EXPECT_EQ(Fixed(s.amounts[kStrataEnquiry]), "55.00") << "ticking Strata Lot puts RATESTRAD in";
    // 1000 from the scale plus the strata fee of 220 without its GST, 200.
    EXPECT_DOUBLE_EQ(s.scaledFee, 1000 + 200);
    s.strata = false;
    Run(s);
    EXPECT_EQ(Fixed(s.amounts[kStrataEnquiry]), "0.00");
    asked.clear();
    BuyerPageState b = Priced(500000, 8);
    b.strata = b.occupier = b.firstHomeBuyer = b.above26 = b.nominee = true;
    // Put in by hand, so the zero below shows that Business clears an amount already in the box.
    b.amounts[kStrataEnquiry] = 55;
    const BuyerShownTexts t = Run(b);
    EXPECT_FALSE(t.strata || t.occupier || t.firstHomeBuyer || t.above26 || t.nominee);
    EXPECT_EQ(t.amounts[kStrataEnquiry], "0.00");
    EXPECT_EQ(asked.front(), "settPse2B");
    EXPECT_EQ(t.stampDuty, "3000.00") << "the usage-B duty with nothing added";
}

TEST_F(BuyerEstimate, AboveTwentySixAloneAsksNothingAndNomineeMovesTheDuty) {
    BuyerPageState s = Priced(500000);
    Run(s);
    // The price, GST and fee are settled by the first run; from here a name in asked would mean
    // that a rescale took place.
    asked.clear();
    s.above26 = true;
    Run(s);
    EXPECT_TRUE(asked.empty());
    s.nominee = true;
    // 1000 + 20. Unticking below must give 1000 again without a new duty scale or a second
    // deduction.
    EXPECT_EQ(Run(s).stampDuty, "1020.00");
    s.nominee = false;
    EXPECT_EQ(Run(s).stampDuty, "1000.00");
    EXPECT_TRUE(asked.empty());
}

TEST_F(BuyerEstimate, ATypedTotalSplitsInclusiveWhateverTheFeeCode) {
    // A blank fee code, yet the typed total is still split as including GST: 1100 / 11 = 100,
    // which leaves 1000.
    rates.RATEGSTC = ' ';
    BuyerPageState s = Priced(500000);
    // This run fills the last-estimated values, so the next one finds a changed total and an
    // unchanged price.
    Run(s);
    s.totalSettFee = 1100;
    const BuyerShownTexts t = Run(s);
    EXPECT_EQ(t.settFee, "1000.00");
    EXPECT_EQ(t.settGst, "100.00");
    EXPECT_EQ(t.totalSettFee, "1100.00");
}

TEST_F(BuyerEstimate, TheDutyCategoryIsLabelledByTheQuoteDate) {
    CString label;
    ASSERT_TRUE(DutyCategoryLabel(0, "30/06/2008", label));
    EXPECT_EQ(label, "No Concessional");
    // One day later than the case above, the same category 0 changes its label.
    ASSERT_TRUE(DutyCategoryLabel(0, "01/07/2008", label));
    EXPECT_EQ(label, "General Rate");
    ASSERT_TRUE(DutyCategoryLabel(2, "15/03/2009", label));
    EXPECT_EQ(label, "First Home Owner Rate");
    ASSERT_TRUE(DutyCategoryLabel(2, "15/03/2008", label));
    // The ampersand is doubled because a Windows label takes a single one as the mark of a
    // shortcut key.
    EXPECT_EQ(label, "Concessional && FHB");
    ASSERT_TRUE(DutyCategoryLabel(3, "", label));
    EXPECT_EQ(label, "FHB Rebate only");
    // A category without a label gives false, so the caller must check the result before it uses
    // the text.
    EXPECT_FALSE(DutyCategoryLabel(4, "01/07/2008", label));
    EXPECT_EQ(UsageLetter(8), 'B');
    EXPECT_EQ(UsageLetter(-1), ' ');
}

}  // namespace
