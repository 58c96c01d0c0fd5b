// The settlement fees and the agent's commission: which fee still follows the standard discount,
// the GST taken as the rest of an inclusive schedule amount, the pro-rating for files opened
// before GST, the scales by usage and opening date, the extra fees of modes "S" and "Y", the
// scale codes, the agent's fee filled only while 0 and the sides the office does not act for.
#include "calc/fees.h"
#include "calc/calc_state.h"
#include "calc/tests/support/fees_office.h"
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

using calctest::kConds;
using feestest::FeesOffice;

int64_t Day(const char* stored) { return DbfDateToTime(stored); }

class Fees : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        BlankCalcState(s);
        // Every scale the computation may name, each with its own amount.
        for (const char* name : {"SettVSet", "SettPSet", "settVse1B", "settPse1B", "settVse2B", "settPse2B", "SettVse3",
                                 "SettPse3", "SettVSe4", "SettPSe4", "SettVSe5", "SettPSe5"})
            ASSERT_TRUE(office.FixedScale(name, 0));
        ASSERT_TRUE(office.PercentScale("SettAFe2", 1));
        ASSERT_TRUE(office.PercentScale("SettAFee", 2));
        s.V_SettComp = "ABC   ";
        s.P_SettComp = "ABC   ";
        s.RateGSTD = Day("20000701");
        s.AdjustDate = Day("20140301");
        s.OpenDate = Day("20140101");
        s.RATEGSTC = 'G';
        s.PROPUSAGE = 'S';
        s.MODE = 'N';
    }
    void TearDown() override { BlankCalcState(s); }

    // A contract record with the sale figures, then the fees on it.
    void Run(double saleExcl, double saleGst = 0) {
        CString excl, gst, price;
        excl.Format("%.2f", saleExcl);
        gst.Format("%.2f", saleGst);
        price.Format("%.2f", saleExcl + saleGst);
        if (!added) {
            ASSERT_TRUE(office.AddFile("N1", {}, {{"SALEEXCL", excl}, {"SALEGST", gst}, {"SALEPRICE", price}}));
            added = true;
        } else {
            ASSERT_TRUE(office.SetField(kConds, "N1", "SALEEXCL", excl));
            ASSERT_TRUE(office.SetField(kConds, "N1", "SALEGST", gst));
            ASSERT_TRUE(office.SetField(kConds, "N1", "SALEPRICE", price));
        }
        DATA4* conds = office.OpenConds("N1");
        ASSERT_NE(conds, nullptr);
        EXPECT_EQ(CalcSettlementFees(*office.doc, conds), 1);
        d4close(conds);
    }

    FeesOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s = CalcState();
    bool added = false;
};

TEST_F(Fees, AFeeOnTheStandardDiscountFollowsTheNewScaleFeeAndAHandChangedOneStays) {
    ASSERT_TRUE(office.FixedScale("SettVSe5", 2000));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 3000));
    s.RATEDISC = 10;
    // The seller's 1,000.00 is 1,111.11 less 9.99991 %: the standard 10 % once rounded.
    s.VSETTFEEB = 1111.11;
    s.VSETTFEE = 1000.00;
    s.VSETTC = 'G';
    s.PSETTFEEB = 1111.11;
    s.PSETTFEE = 800.00;
    s.PSETTC = 'G';
    Run(500000);
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 2000.00);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 1800.00);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 180.00);
    EXPECT_EQ(s.VSETTC, 'G');
    EXPECT_DOUBLE_EQ(s.PSETTFEEB, 3000.00) << "the scale fee is the new one";
    EXPECT_DOUBLE_EQ(s.PSETTFEE, 800.00) << "changed by hand (28 %): kept";
    EXPECT_DOUBLE_EQ(s.PSETTGST, 80.00);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(Fees, AHandChangedInclusiveFeeIsSplitAndTakesTheOfficeCode) {
    ASSERT_TRUE(office.FixedScale("SettVSe5", 2000));
    s.RATEDISC = 10;
    s.VSETTFEEB = 2000;
    s.VSETTFEE = 1650;
    s.VSETTC = 'I';
    Run(500000);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 1500.00);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 150.00);
    EXPECT_EQ(s.VSETTC, 'G');
}

TEST_F(Fees, WithoutDiscountTheGstIsTheRestOfAnInclusiveScheduleAmount) {
    struct Case {
        double schedule;
        char scaleCode;
        double fee, gst;
    };
    const Case cases[] = {
        {1100.00, 'I', 1000.00, 100.00},
        // 10 % of 1,000.05 would be 100.01; the rest of the schedule is 100.00.
        {1100.05, 'I', 1000.05, 100.00},
        // An exclusive schedule holds no GST: the fee's own GST is charged.
        {1000.00, 'G', 1000.00, 100.00},
        {1000.00, ' ', 1000.00, 100.00},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(office.FixedScale("SettVSe5", c.schedule, c.scaleCode));
        office.doc->ForgetRateScale();
        s.VSETTFEEB = s.VSETTFEE = 0;
        Run(500000);
        EXPECT_DOUBLE_EQ(s.VSETTSCH, c.schedule) << c.schedule << c.scaleCode;
        EXPECT_DOUBLE_EQ(s.VSETTFEE, c.fee) << c.schedule << c.scaleCode;
        EXPECT_DOUBLE_EQ(s.VSETTGST, c.gst) << c.schedule << c.scaleCode;
        EXPECT_EQ(s.VSETTC, 'G');
    }
}

TEST_F(Fees, GstOnAFileOpenedBeforeGstIsProRatedByItsDaysAfterIt) {
    ASSERT_TRUE(office.FixedScale("SettVse3", 1100, 'I'));
    ASSERT_TRUE(office.FixedScale("SettPse3", 1100, 'I'));
    s.OpenDate = Day("19991214");
    s.AdjustDate = Day("20001008");  // 300 days of the file's life, 100 of them after 1/07/2000
    s.RATEGSTAF = 1;
    Run(400000);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 1000.00);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 33.33);
    EXPECT_DOUBLE_EQ(s.PSETTGST, 33.33);

    s.RATEGSTAF = 0;
    Run(400000);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 100.00);
    // A file with no opening date has no days before GST to take the GST off.
    s.RATEGSTAF = 1;
    s.OpenDate = 0;
    Run(400000);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 100.00);
}

TEST_F(Fees, NoSalePriceLeavesTheScaleFeesZero) {
    // A fixed-fee scale would charge even on 0: it is not applied.
    ASSERT_TRUE(office.FixedScale("SettVSe5", 2000));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 3000));
    s.VSETTFEEB = 1000;
    s.VSETTSCH = 1100;
    s.VSETTFEE = 500;  // a hand-changed fee counts as standard when there is no price
    s.PSETTFEEB = 1000;
    s.PSETTSCH = 1100;
    Run(0);
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 0);
    EXPECT_DOUBLE_EQ(s.VSETTSCH, 0);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 0);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 0);
    EXPECT_DOUBLE_EQ(s.PSETTFEEB, 0);
    EXPECT_DOUBLE_EQ(s.PSETTFEE, 0);
}

TEST_F(Fees, ScalesByUsageAndOpeningDate) {
    const char* sellers[] = {"settVse1B", "settVse2B", "SettVse3", "SettVSe4", "SettVSe5"};
    const char* buyers[] = {"settPse1B", "settPse2B", "SettPse3", "SettPSe4", "SettPSe5"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(office.FixedScale(sellers[i], 101 + i));
        ASSERT_TRUE(office.FixedScale(buyers[i], 201 + i));
    }
    struct Case {
        char usage;
        const char* opened;
        double seller, buyer;
    };
    const Case cases[] = {
        {'B', "20130930", 101, 201}, {'B', "20131001", 102, 202}, {'S', "20080519", 103, 203},
        {'S', "20080520", 104, 204}, {'S', "20130930", 104, 204}, {'S', "20131001", 105, 205},
        {'V', "20131001", 105, 205},
    };
    for (const Case& c : cases) {
        s.PROPUSAGE = c.usage;
        s.OpenDate = Day(c.opened);
        Run(400000);
        EXPECT_DOUBLE_EQ(s.VSETTSCH, c.seller) << c.usage << " " << c.opened;
        EXPECT_DOUBLE_EQ(s.PSETTSCH, c.buyer) << c.usage << " " << c.opened;
    }
}

TEST_F(Fees, FeesFollowTheIncludingGstPriceWhenAsked) {
    ASSERT_TRUE(office.PercentScale("SettVSe5", 1));
    Run(400000, 40000);
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 4000.00);
    s.FEEWITHGST = 1;
    Run(400000, 40000);
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 4400.00);
}

TEST_F(Fees, ModesSAndYAddTheExtraFees) {
    // Before GST: 35.00 and 55.00 under the pre-GST scale codes.
    ASSERT_TRUE(office.FixedScale("SettVSet", 400));
    ASSERT_TRUE(office.FixedScale("SettPSet", 600));
    s.AdjustDate = Day("20000301");
    s.OpenDate = Day("20000101");
    s.MODE = 'S';
    Run(300000);
    EXPECT_DOUBLE_EQ(s.VSETTSCH, 435.00);
    EXPECT_DOUBLE_EQ(s.PSETTSCH, 655.00);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 435.00);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 0);
    EXPECT_EQ(s.VSETTC, ' ') << "no tax code before GST";

    // After GST: the library's extra fees by the opening date, split under the scale codes of
    // settvse3 and settpse3.
    ASSERT_TRUE(office.FixedScale("settvse3", 0, 'I'));
    ASSERT_TRUE(office.FixedScale("settpse3", 0, 'G'));
    ASSERT_TRUE(office.FixedScale("SettVSe4", 1000));
    ASSERT_TRUE(office.FixedScale("SettPSe4", 2000));
    ASSERT_TRUE(office.FixedScale("SettVSe5", 3000));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 4000));
    s.RATEVSFEE = 110;
    s.RATEPSFEE = 120;
    s.RATEVSFE2 = 220;
    s.RATEPSFE2 = 230;
    s.AdjustDate = Day("20140301");
    s.MODE = 'Y';
    s.OpenDate = Day("20130930");
    Run(300000);
    EXPECT_EQ(s.VScaleCode, 'I');
    EXPECT_EQ(s.PScaleCode, 'G');
    EXPECT_DOUBLE_EQ(s.VSETTSCH, 1110.00);
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 1100.00) << "the inclusive extra's part without GST";
    EXPECT_DOUBLE_EQ(s.PSETTSCH, 2120.00);
    EXPECT_DOUBLE_EQ(s.PSETTFEEB, 2120.00);
    s.OpenDate = Day("20131001");
    Run(300000);
    EXPECT_DOUBLE_EQ(s.VSETTSCH, 3220.00);
    EXPECT_DOUBLE_EQ(s.PSETTSCH, 4230.00);
}

TEST_F(Fees, ScaleCodesComeFromTheTablesOfTheUsageAndEra) {
    ASSERT_TRUE(office.FixedScale("SettVse2B", 0, 'I'));
    ASSERT_TRUE(office.FixedScale("SettPse2B", 0, 'Z'));
    s.PROPUSAGE = 'B';
    Run(300000);
    EXPECT_EQ(s.VScaleCode, 'I');
    EXPECT_EQ(s.PScaleCode, 'Z');

    // A table that does not open leaves its code (and the opener says so).
    ASSERT_TRUE(office.RemoveTable(office.office.dataDir + "\\" + TableCatalog[68]));
    s.PROPUSAGE = 'S';
    Run(300000);
    EXPECT_EQ(s.VScaleCode, 'I');
    EXPECT_EQ(s.PScaleCode, ' ') << "settpse3 has no code";
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(Fees, TheContractsFiguresAreReadAgain) {
    ASSERT_TRUE(office.AddFile("N1", {},
                               {{"SALEEXCL", "300000"},
                                {"SALEGST", "30000"},
                                {"SALEPRICE", "330000"},
                                {"FULL_DEPOS", "15000"},
                                {"PARA26FLAG", "T"}}));
    added = true;
    DATA4* conds = office.OpenConds("N1");
    ASSERT_NE(conds, nullptr);
    CalcSettlementFees(*office.doc, conds);
    d4close(conds);
    EXPECT_DOUBLE_EQ(s.SaleExcl, 300000);
    EXPECT_DOUBLE_EQ(s.SaleGST, 30000);
    EXPECT_DOUBLE_EQ(s.SalePrice, 330000);
    EXPECT_DOUBLE_EQ(s.FULL_DEPOS, 15000);
    EXPECT_EQ(s.PARA26FLAG, 1);
}

TEST_F(Fees, TheAgentsFeeIsFilledOnlyWhileZero) {
    s.V_RealComp = "REA   ";
    s.ADVERTISE = 250;
    Run(500000);
    EXPECT_DOUBLE_EQ(s.AGENTSFEEB, 5000.00);
    EXPECT_DOUBLE_EQ(s.AGENTSFEE, 5000.00);
    EXPECT_DOUBLE_EQ(s.AGENTSGST, 500.00);
    EXPECT_EQ(s.AGENTSFEEC, 'G');

    Run(600000);
    EXPECT_DOUBLE_EQ(s.AGENTSFEEB, 6000.00) << "the scale fee follows the price";
    EXPECT_DOUBLE_EQ(s.AGENTSFEE, 5000.00) << "a fee already present is never replaced";
    EXPECT_DOUBLE_EQ(s.AGENTSGST, 500.00);
    EXPECT_DOUBLE_EQ(s.ADVERTISE, 250.00);

    // Before GST the other scale, and no code.
    s.AGENTSFEE = s.AGENTSFEEB = 0;
    s.AdjustDate = Day("20000301");
    Run(500000);
    EXPECT_DOUBLE_EQ(s.AGENTSFEE, 10000.00);
    EXPECT_DOUBLE_EQ(s.AGENTSGST, 0);
    EXPECT_EQ(s.AGENTSFEEC, ' ');

    // No agent: nothing for one.
    s.V_RealComp = "      ";
    Run(500000);
    EXPECT_DOUBLE_EQ(s.AGENTSFEEB, 0);
    EXPECT_DOUBLE_EQ(s.AGENTSFEE, 0);
    EXPECT_DOUBLE_EQ(s.ADVERTISE, 0);
    EXPECT_EQ(s.AGENTSFEEC, ' ');
}

TEST_F(Fees, WithoutABuyersScaleFeeTheDutyIsCollectedUnlessStampedOnline) {
    for (int online : {0, 1}) {
        s.ONLINESTAM = online;
        s.PSETTFEEB = 0;
        s.STAMPASK = 7;
        Run(500000);
        EXPECT_EQ(s.STAMPASK, 1 - online);
    }
    // A buyer's scale fee on file leaves the flag as it was.
    s.PSETTFEEB = 100;
    s.STAMPASK = 0;
    s.ONLINESTAM = 0;
    Run(500000);
    EXPECT_EQ(s.STAMPASK, 0);
}

TEST_F(Fees, ASideTheOfficeDoesNotActForHasNoFee) {
    ASSERT_TRUE(office.FixedScale("SettVSe5", 2000));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 3000));
    s.P_SettComp = "abc   ";  // letter case counts
    s.STAMPASK = 1;
    s.STAMPAMNT = 5000;
    s.PSETTFEE = 900;
    s.PSETTC = 'G';
    Run(500000);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 2000.00);
    EXPECT_DOUBLE_EQ(s.PSETTFEEB, 0);
    EXPECT_DOUBLE_EQ(s.PSETTSCH, 0);
    EXPECT_DOUBLE_EQ(s.PSETTFEE, 0);
    EXPECT_DOUBLE_EQ(s.PSETTGST, 0);
    EXPECT_EQ(s.PSETTC, ' ');
    EXPECT_EQ(s.STAMPASK, 0);
    EXPECT_DOUBLE_EQ(s.STAMPAMNT, 0);

    s.V_SettComp = "ABC";  // without the firm code's padding
    Run(500000);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 0);
    EXPECT_EQ(s.VSETTC, ' ');
}

}  // namespace

namespace {

// A fee scale that ends below the price is no fee: 0 kept, and the user told once.
TEST_F(Fees, AFeeScaleThatEndsBelowThePriceChargesNothingAndSaysSo) {
    ASSERT_TRUE(office.CappedScale("SettVSe5", 300000, 1));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 3000));
    s.VSETTC = 'G';
    {
        const ScaleCalculation calculation(*office.doc);
        Run(500000);
    }
    EXPECT_DOUBLE_EQ(s.VSETTFEEB, 0);
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 0);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 0);
    EXPECT_DOUBLE_EQ(s.PSETTFEEB, 3000.00);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"The Test Scale scale does not cover $500,000.00. Complete the "
                                                  "scale in the Rates Library or enter the amount."});
}

}  // namespace
