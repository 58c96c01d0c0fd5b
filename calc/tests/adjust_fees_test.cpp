// The Fees & Duties sheet's recalculation and save step on the adjustment office: the money
// each save moves, checked against figures worked out by hand, and the buyer's two ticks.
#include "calc/ui/adjust_fees.h"

#include "adjust_test_support.h"
#include "calc/calc_state_io.h"
#include "core/date_text.h"
#include "platform/xbase/xbase.h"

#include <cmath>

namespace {

using namespace adjusttest;
using calctest::kAdjustFile;
using calctest::kConds;
using calctest::kProps;

class FeesTest : public AdjustTest {
protected:
    // Loads the file and takes the opening copy and the split copies, as page 1 does.
    bool Open(const calctest::Values& props = {}, const calctest::Values& conds = {},
              const calctest::Values& rates = {}) {
        if (!office.AddAdjustFile(props, conds, rates)) return false;
        if (!LoadCalcStateForCurrentFile(*office.doc)) return false;
        calc::TakeOpeningCopy(*office.doc);
        copies = calc::TakeFeesSplitCopies(s);
        calc::SetFeesPurchaseBalance(0);
        return true;
    }
    void Save() {
        calc::RecalculateFees(s, copies);
        calc::SaveFeesAndDuties(*office.doc);
    }
    static bool Near(double a, double b) { return std::fabs(a - b) < 0.005; }

    calc::FeesSplitCopies copies;
};

TEST(FeesPage, DutyCategoryTextsChangeOnTheFirstOfJuly2008) {
    const int64_t before = TextDateToTime("30/06/2008"), after = TextDateToTime("01/07/2008");
    EXPECT_STREQ(calc::DutyCategoryText(1, before), "Concessional only");
    EXPECT_STREQ(calc::DutyCategoryText(3, before), "FHB Rebate only");
    EXPECT_STREQ(calc::DutyCategoryText(1, after), "Concessional (S147)");
    EXPECT_STREQ(calc::DutyCategoryText(1, 0), "Concessional (S147)");
    EXPECT_STREQ(calc::DutyCategoryText(0, 0), "General Rate");
    EXPECT_EQ(calc::DutyCategoryText(4, after), nullptr);
    EXPECT_EQ(calc::DutyCategoryText(-1, after), nullptr);
}

TEST(FeesPage, DiscountLabels) {
    EXPECT_EQ(calc::DiscountLabel('V', 900, 1000, 0), "V 10%");
    EXPECT_EQ(calc::DiscountLabel('P', 750, 1000, 0), "P 25%");
    EXPECT_EQ(calc::DiscountLabel('V', 900, 1000, 1), "");
    EXPECT_EQ(calc::DiscountLabel('V', 1000, 1000, 0), "");
    EXPECT_EQ(calc::DiscountLabel('P', 500, 0, 0), "");
}

TEST(FeesPage, BalanceOfPurchaseMoney) {
    SettlementCalcState s{};
    s.SalePrice = 500000;
    s.FULL_DEPOS = 50000;
    s.FINANCE = 400000;
    s.SALEFUNDS = 30000;
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 20000);
    s.SALEFUNDPF = 'F';
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 50000);
    s.FINFUNDS = 1;
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 450000);
}

TEST_F(FeesTest, OkWithNothingChangedMovesNoBalance) {
    ASSERT_TRUE(Open({}, {},
                     {{"RATEVBAL", "-1234.50"}, {"RATEPBAL", "-987.65"}, {"HELDVTRU", "300"}, {"HELDVTOT", "40"},
                      {"DISBVBAL", "210"}, {"DISBPBALF", "77.70"}, {"VSETTFEE", "800"}, {"VSETTC", "G"},
                      {"VSETTGST", "80"}, {"VESTIMATE", "150"}, {"VDISBURSE", "150"}, {"VPOSTAGE", "20"},
                      {"VDISBURSEF", "20"}}));
    s.RATEGSTC = 'X';  // rates changed since: an unchanged line keeps its GST
    Save();
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -1234.50));
    EXPECT_TRUE(Near(Stored("RATEPBAL"), -987.65));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 210));
    EXPECT_TRUE(Near(Stored("DISBPBALF"), 77.70));
    EXPECT_TRUE(Near(Stored("VSETTGST"), 80));
    EXPECT_EQ(StoredText("VSETTC"), "G");
    // The estimate (150) and the actual (20) differ, so the held figures are taken off and put
    // back: net nothing.
    EXPECT_TRUE(Near(Stored("HELDVTRU"), 300));
    EXPECT_TRUE(Near(Stored("HELDVTOT"), 40));
}

TEST_F(FeesTest, SellersFeeRaisedWithGstMovesBalanceAndDisbursements) {
    ASSERT_TRUE(Open({}, {}, {{"RATEVBAL", "-500"}, {"DISBVBAL", "50"}, {"DISBVBALF", "60"}, {"DISBVGST", "5"},
                              {"DISBVGSTF", "6"}}));
    s.VSETTFEE += 100;
    s.VSETTC = 'G';
    Save();
    EXPECT_TRUE(Near(s.VSETTGST, 10));
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -610));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 150));
    EXPECT_TRUE(Near(Stored("DISBVBALF"), 160));
    EXPECT_TRUE(Near(Stored("DISBVGST"), 15));
    EXPECT_TRUE(Near(Stored("DISBVGSTF"), 16));
}

TEST_F(FeesTest, InclusiveCodeSplitsTheLineAndTakesTheGstCode) {
    ASSERT_TRUE(Open());
    s.DOLAENQFEE = 110;
    s.DOLAENQC = 'I';
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.DOLAENQFEE, 100));
    EXPECT_TRUE(Near(s.DOLAENQGST, 10));
    EXPECT_EQ(s.DOLAENQC, 'G');
    // Seen again unchanged: nothing more is split off.
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.DOLAENQFEE, 100));
}

TEST_F(FeesTest, ChargingEnquiryFeesToTheSellerLowersTheBalanceByAllOfThemWithGst) {
    ASSERT_TRUE(Open({}, {},
                     {{"RATEVBAL", "0"}, {"LTAXENQFEE", "20"}, {"LTAXENQGST", "2"}, {"SHIRENQFEE", "30"},
                      {"SHIRENQGST", "3"}, {"WAWAENQFEE", "40"}, {"WAWAENQGST", "4"}, {"DOLAENQFEE", "50"},
                      {"DOLAENQGST", "5"}, {"DOLAENQC", "G"}, {"EXT3ENQFEE", "10"}, {"EXT3ENQGST", "1"}}));
    s.VEnqFee = 1;
    Save();
    // 20 + 30 + 40 + 50 + 10 fees, 2 + 3 + 4 + 5 + 1 GST
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -165));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 150));
    EXPECT_TRUE(Near(Stored("DISBVGST"), 15));
}

TEST_F(FeesTest, SettlementFeeGstIsApportionedFromTheGstStart) {
    // Opened 02/04/2000, adjusted 18/10/2000: 200 days with both ends; the GST start 100 days
    // before the adjustment, both ends counted.
    ASSERT_TRUE(Open({{"OPENDATE", "20000402"}}, {}, {{"ADJUSTDATE", "20001018"}}));
    s.RateGSTD = s.AdjustDate - 99 * 86400;
    ASSERT_EQ((s.AdjustDate - s.OpenDate) / 86400 + 1, 200);
    s.RATEGSTAF = 1;
    s.VSETTFEE = 1000;
    s.VSETTC = 'G';
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.VSETTGST, 50));
    EXPECT_TRUE(Near(s.VSETTFEE, 1000));
    // Without the flag, the whole GST.
    s.RATEGSTAF = 0;
    s.VSETTFEE = 2000;
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.VSETTGST, 200));
}

TEST_F(FeesTest, BuyersFidTaxOnTheAmountThroughTrust) {
    ASSERT_TRUE(Open());
    s.RATEFID = 0.06;
    s.PFIDAMNT = 20000;
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.PFIDTAXF, 12));
    EXPECT_TRUE(Near(s.PDISBURSEF, 12));
}

TEST_F(FeesTest, AmountAskedOfTheBuyerBeforeSettlement) {
    struct Case {
        const char* name;
        bool ask, costs;
        double expected;
    };
    const Case cases[] = {{"not asked", false, false, 0},
                          {"duty less received", true, false, 15000},
                          {"with costs", true, true, 18765}};
    ASSERT_TRUE(Open({}, {}, {{"STAMPDUTY", "17000"}, {"STAMPAMNT", "2000"}, {"RATEPBAL", "-68765"}}));
    // price 500,000.00 less deposit 50,000.00 and finance 400,000.00
    calc::SetFeesPurchaseBalance(50000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.STAMPASK = c.ask;
        s.COSTSDISB = c.costs;
        Save();
        EXPECT_TRUE(Near(Stored("RATEPBAL"), -68765));
        EXPECT_TRUE(Near(Stored("RATERBAL"), c.expected)) << Stored("RATERBAL");
    }
}

TEST_F(FeesTest, BuyersTicksGoBackToPropsAndConds) {
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "T"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 0;
    Save();
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "T");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "F");
}

TEST_F(FeesTest, APropsRecordHeldElsewhereKeepsItsTickWhileCondsTakesIts) {
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "F"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 1;
    DATA4* other = d4open(office.office.Builder(), office.Path(kProps));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4top(other), r4success);
    ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
    Save();
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "F");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "T");
}

TEST_F(FeesTest, AStateOfAnotherFileWritesNoTick) {
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "F"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 1;
    s.m_loadedRefNum = "2024/0099";
    Save();
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "F");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "F");
}

}  // namespace
