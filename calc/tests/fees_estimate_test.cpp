// The fees calculator's estimate without its page: the rate library as loaded into the state,
// the scales of the test office, and the branches the page's own tests leave aside.
#include "calc/fees_estimate.h"

#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/tests/support/fees_office.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

namespace {

using feestest::FeesOffice;

class FeesEstimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        BlankCalcState(s);
        for (const char* name : {"SettVSe5", "SettPSe5"}) ASSERT_TRUE(office.FixedScale(name, 1100, 'I'));
        for (const char* name : {"SettVSe4", "SettPSe4"}) ASSERT_TRUE(office.FixedScale(name, 550, 'I'));
        ASSERT_TRUE(office.PercentScale("SettAFe2", 2));
        ASSERT_TRUE(office.FixedScale("SettTra4", 100));
        ASSERT_TRUE(office.FixedScale("SettSta5", 9000.03));
    }
    void TearDown() override { BlankCalcState(s); }
    FeesEstimate Estimate(const FeesEstimateInput& in) {
        LoadRateLibrary(*office.doc);
        return EstimateFees(*office.doc, in);
    }

    FeesOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s = CalcState();
};

TEST(FeesUsageLetter, ByIndexOrVacantLot) {
    const char* letters = "SVCPEIODB";
    for (int i = 0; i <= kFeesUsageBusiness; ++i) {
        EXPECT_EQ(FeesUsageLetter(i, false), letters[i]);
        EXPECT_EQ(FeesUsageLetter(i, true), 'V');
    }
    EXPECT_EQ(FeesUsageLetter(-1, false), 'S');
    EXPECT_EQ(FeesUsageLetter(9, false), 'S');
}

// The buyer's enquiry fees under RATEPENQ, the older strata surcharges with the old-fees tick,
// and the duty on the price with its GST.
TEST_F(FeesEstimateTest, BuyerEnquiriesOldSurchargesAndDutyOnThePriceWithGst) {
    ASSERT_TRUE(office.AddRecord(calctest::kSettmisc, {{"RatePEnq", "T"},
                                                       {"RateWAWA", "30.00"},
                                                       {"RateWAWAC", "G"},
                                                       {"RateDolaE", "22.00"},
                                                       {"RateDolaC", "I"},
                                                       {"RateSEnq", "15.00"},
                                                       {"RatePBAD", "2.50"},
                                                       {"RateVSFee", "11.00"},
                                                       {"RatePSFee", "22.00"},
                                                       {"RateVSFe2", "99.00"},
                                                       {"RatePSFe2", "99.00"}}));
    FeesEstimateInput in;
    in.price = 400000;
    in.gst = 40000;
    in.strataTitle = true;
    in.oldSettlementFees = true;
    const FeesEstimate r = Estimate(in);
    EXPECT_DOUBLE_EQ(r.priceWithGst, 440000);
    EXPECT_DOUBLE_EQ(r.sellerFee.total, 561.00);
    EXPECT_DOUBLE_EQ(r.buyerFee.total, 572.00);
    EXPECT_DOUBLE_EQ(r.buyerFee.gst, 52.00);
    // The commission on the price without GST, the transfer fee on the price with it.
    EXPECT_DOUBLE_EQ(r.commission.amount, 8000.00);
    EXPECT_DOUBLE_EQ(r.transferFee, 100.00);
    EXPECT_DOUBLE_EQ(r.duty, 9000.00);
    EXPECT_EQ(r.dutyCategory, 0);
    // Water 30 + 3, land information 20 + 2, shire 15, bad 2.50; the seller has none.
    EXPECT_DOUBLE_EQ(r.buyerDisbursements.amount, 67.50);
    EXPECT_DOUBLE_EQ(r.buyerDisbursements.gst, 5.00);
    EXPECT_DOUBLE_EQ(r.sellerDisbursements.total, 0);
    EXPECT_DOUBLE_EQ(r.buyerTotal.amount, 100.00 + 520.00 + 9000.00 + 67.50);
    EXPECT_DOUBLE_EQ(r.buyerTotal.gst, 57.00);
    EXPECT_DOUBLE_EQ(r.buyerTotal.total, r.buyerTotal.amount + r.buyerTotal.gst);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Scales that end below the price add nothing to the estimate: the buyer's fee, the transfer
// fee and the duty are 0, each scale named once.
TEST_F(FeesEstimateTest, ScalesThatEndBelowThePriceAddNothing) {
    ASSERT_TRUE(office.CappedScale("SettPSe5", 300000, 1));
    ASSERT_TRUE(office.CappedScale("SettTra4", 300000, 0.1));
    ASSERT_TRUE(office.CappedScale("SettSta5", 300000, 4));
    FeesEstimateInput in;
    in.price = 400000;
    const FeesEstimate r = Estimate(in);
    EXPECT_DOUBLE_EQ(r.buyerFee.total, 0);
    EXPECT_DOUBLE_EQ(r.transferFee, 0);
    EXPECT_DOUBLE_EQ(r.duty, 0);
    EXPECT_DOUBLE_EQ(r.sellerFee.total, 1100.00);
    EXPECT_DOUBLE_EQ(r.buyerTotal.amount, r.buyerDisbursements.amount);
    ASSERT_EQ(boxes.Texts().size(), 3u);
    for (const CString& text : boxes.Texts())
        EXPECT_EQ(text, "The Test Scale scale does not cover $400,000.00. Complete the scale in the Rates Library or "
                        "enter the amount.");
}

// A fee scale table that does not open keeps the code the state had, after the opener's message.
TEST_F(FeesEstimateTest, AMissingScaleTableKeepsItsCode) {
    ASSERT_TRUE(office.AddRecord(calctest::kSettmisc, {{"RateGSTC", "I"}}));
    ASSERT_TRUE(office.RemoveTable(office.office.dataDir + "\\" + TableCatalog[113]));
    s.PScaleCode = 'Z';
    FeesEstimateInput in;
    in.price = 100000;
    Estimate(in);
    EXPECT_EQ(s.VScaleCode, 'I');
    EXPECT_EQ(s.PScaleCode, 'Z');
    EXPECT_FALSE(boxes.Texts().empty());
}

// Without a discount a fee keeps the GST its scale gave it: an exclusive scale's 1,000.00 shows
// 100.00 GST, not the difference between its gross and itself.
TEST_F(FeesEstimateTest, WithoutADiscountAnExclusiveFeeKeepsItsScaleGst) {
    ASSERT_TRUE(office.FixedScale("SettVSe5", 1000, 'G'));
    FeesEstimateInput in;
    in.price = 500000;
    const FeesEstimate r = Estimate(in);
    EXPECT_DOUBLE_EQ(r.sellerFee.amount, 1000.00);
    EXPECT_DOUBLE_EQ(r.sellerFee.gst, 100.00);
    EXPECT_DOUBLE_EQ(r.sellerFee.total, 1100.00);
    // The inclusive buyer's scale is split as before.
    EXPECT_DOUBLE_EQ(r.buyerFee.amount, 1000.00);
    EXPECT_DOUBLE_EQ(r.buyerFee.gst, 100.00);
}

}  // namespace
