// The water rates dialog in both its modes on the adjustment office: paid and arrears from the
// notice, the rate increase, the accruing penalty, the date checks, the period's own start in
// the metropolitan mode, the held amounts' credit rule, and the save of the totals.
#include "calc/ui/adjust_water_rates.h"

#include "adjust_test_support.h"
#include "core/date_text.h"

namespace {

using namespace adjusttest;
using namespace calc::water_rates;
using Rates = CPropertiesCalcWaterRates;

class WaterRatesTest : public AdjustTest {
protected:
    // The metropolitan command, or the regional mode through the common sequence.
    std::vector<std::string> RunRates(bool regional, const std::function<void(Dialog&, Rates&)>& script) {
        if (!regional) return Run<Rates>(&calc::RunWaterRatesCommand, script);
        return Run<Rates>(
            [](shell::CommandContext& ctx) {
                calc::RunAdjustmentCommand<Rates>(ctx, &calc::SaveRegionalWaterRates, {}, [](Rates& w) {
                    w.m_regional = true;
                    return true;
                });
            },
            script);
    }
    static void EnterNotice(Dialog& d, const char* due) {
        Enter(d, kService, "300");
        Enter(d, kConsumption, "120");
        Enter(d, kInterest, "10");
        Enter(d, kPenalty, "20");
        Enter(d, kTotal, "500");
        Enter(d, kAmountDue, due);
    }
};

TEST_F(WaterRatesTest, PaidAndArrearsFollowFromTheNoticeInBothModes) {
    ASSERT_TRUE(office.AddAdjustFile());
    const struct {
        const char *due, *paid, *arrears;
    } cases[] = {{"500", "0.00", "50.00"}, {"200", "300.00", "50.00"}, {"600", "0.00", "150.00"}};
    for (bool regional : {false, true}) {
        RunRates(regional, [&](Dialog& d, Rates&) {
            EXPECT_EQ(d.Caption(), regional ? "Edit Aqwest Rates - (2024/0012) acting for Seller"
                                            : "Edit Water Rates - (2024/0012) acting for Seller");
            for (const auto& c : cases) {
                SCOPED_TRACE(c.due);
                EnterNotice(d, c.due);
                EXPECT_EQ(d.Text(kPaid), c.paid);
                EXPECT_EQ(d.Text(kArrears), c.arrears);
                EXPECT_EQ(d.Text(kConsumptionShown), "120.00");
            }
            // An increase: the year's new charges count as not yet paid.
            Enter(d, kIncrease, "5");
            EXPECT_EQ(d.Text(kPaid), "0.00");
            EXPECT_EQ(d.Text(kArrears), "600.00");
            EXPECT_TRUE(d.Checked(kCredit));
        });
    }
}

// Issued 1/03/2013, change-over 1/04/2013, adjusted 15/04/2013: the days end two days after the
// adjustment date, 31 at 0.50 and 16 at 1.00.
TEST_F(WaterRatesTest, ThePenaltyAccruesAtTheFirstRateThenTheSecond) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"DATEADJU", "20130415"}}, {{"ADJUSTDATE", "20130415"}}));
    RunRates(false, [&](Dialog& d, Rates&) {
        // A rate without its date is cleared: the dates first.
        Enter(d, kIssued, "01/03/2013");
        Enter(d, kChangeOver, "01/04/2013");
        Enter(d, kRate1, "0.50");
        Enter(d, kRate2, "1.00");
        Enter(d, kPenalty, "4");
        EXPECT_DOUBLE_EQ(s.WAWAAcc1, 15.50);
        EXPECT_DOUBLE_EQ(s.WAWAAcc2, 16.00);
        EXPECT_EQ(d.Text(kPenaltyShown), "35.50");
    });
}

TEST_F(WaterRatesTest, TheDatesAreChecked) {
    ASSERT_TRUE(office.AddAdjustFile());
    const struct {
        int id;
        const char *date, *message;
    } cases[] = {
        {kChangeOver, "01/03/2013", "Change Over Date must be after 01/03/2013"},
        {kInterimDate, "30/06/2012", "Interim Date must after 01/07/2012 and before 30/06/2013"},
        {kStartDate, "01/07/2013", "Start Date must after 01/07/2012 and before 30/06/2013"},
        {kEndDate, "30/06/2012", "End Date must after 01/07/2012 and before 30/06/2013"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui.ExpectMessageBox(c.message, IDOK);
        RunRates(false, [&](Dialog& d, Rates&) {
            Enter(d, kIssued, "01/03/2013");
            d.Type(c.id, c.date).Focus(kService);
            EXPECT_TRUE(d.Focused(c.id)) << "the focus back on the date";
        });
    }
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
}

// Adjusted 31/12/2012: the seller's days are 184 over the rating year, 92 from a start of 1/10.
TEST_F(WaterRatesTest, OnlyTheMetropolitanModeHasItsOwnPeriod) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunRates(false, [&](Dialog& d, Rates&) {
        Enter(d, kService, "365");
        EXPECT_EQ(d.Text(kSellerDays), "184 days");
        Enter(d, kStartDate, "01/10/2012");
        EXPECT_EQ(d.Text(kSellerDays), " 92 days");
        d.wnd()->SaveScreenshot(ScreenshotPath("water_rates.png").c_str());
    });
    RunRates(true, [&](Dialog& d, Rates&) {
        for (int id : {kStartDate, kEndDate, kStartLabel, kEndLabel}) {
            EXPECT_FALSE(d.Visible(id)) << id;
            EXPECT_FALSE(d.Enabled(id)) << id;
        }
        Enter(d, kService, "365");
        EXPECT_EQ(d.Text(kSellerDays), "184 days");
        EXPECT_EQ(d.Text(kBuyerDays), "181 days");
    });
}

TEST_F(WaterRatesTest, ATypedBuyersHeldAmountClearsTheCreditInBothModes) {
    office.doc->SetActingCode("B");
    ASSERT_TRUE(office.AddAdjustFile());
    for (bool regional : {false, true}) {
        RunRates(regional, [&](Dialog& d, Rates&) {
            EXPECT_FALSE(d.Visible(kAgentToPay)) << "acting for both";
            d.Check(kBuyerHeld);
            EXPECT_TRUE(d.Checked(kCredit));
            Enter(d, kBuyerHeldAmount, "100");
            EXPECT_FALSE(d.Checked(kCredit));
            EXPECT_EQ(d.Text(kBuyerHeldAmount), "100.00");
        });
    }
}

// The engine moves HELDVTOT while the dialog is open; saved twice without a change, every
// total stays where the first save put it, in either group.
TEST_F(WaterRatesTest, SavingAgainLeavesEveryTotal) {
    office.doc->SetActingCode("B");
    ASSERT_TRUE(office.AddAdjustFile());
    for (bool regional : {false, true}) {
        SCOPED_TRACE(regional);
        const std::vector<std::string> log = RunRates(regional, [&](Dialog& d, Rates&) {
            Enter(d, kService, "365");
            Enter(d, kTotal, "365");
            Enter(d, kAmountDue, "365");
            d.Check(kSellerHeld);
            Enter(d, kSellerHeldAmount, "300");
            Enter(d, kEnquiryFee, "20");
            d.Ok();
        });
        if (!regional) EXPECT_EQ(std::count(log.begin(), log.end(), "release"), 0) << "the connection kept open";
        const std::string rates = RatesRecord();
        for (int i = 0; i < 2; ++i) RunRates(regional, [&](Dialog& d, Rates&) { d.Ok(); });
        EXPECT_EQ(RatesRecord(), rates);
    }
    EXPECT_DOUBLE_EQ(Stored("HELDVTRU"), 600.0);
    EXPECT_DOUBLE_EQ(Stored("WAWAVTOT"), 184.0);
    EXPECT_DOUBLE_EQ(Stored("BUSSVTOT"), 184.0);
    EXPECT_DOUBLE_EQ(Stored("HELDVTOT"), 2 * (300.0 - 184.0));
}

}  // namespace
