// The shire rates dialog through its command on the adjustment office: the amount due and
// already paid, the rate increase worked out by hand, the interim date's range, the held
// amounts and the acting side, the default of "Buyer's Agent to Pay", the save of the totals
// and the orders-and-requisitions fee asked before settlement.
#include "calc/ui/adjust_shire_rates.h"

#include "adjust_test_support.h"
#include "core/date_text.h"

namespace {

using namespace adjusttest;
using namespace calc::shire_rates;
using Shire = CPropertiesCalcShireRates;

class ShireRatesTest : public AdjustTest {
protected:
    void RunShire(const std::function<void(Dialog&, Shire&)>& script) {
        Run<Shire>(&calc::RunShireRatesCommand, script);
    }
};

TEST_F(ShireRatesTest, TheAmountDueNeverExceedsTheYearsRatesAndTheRestCountsAsPaid) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunShire([&](Dialog& d, Shire&) {
        EXPECT_EQ(d.Caption(), "Edit Shire Rates - (2024/0012) acting for Seller");
        Enter(d, kGeneral, "900");
        Enter(d, kRubbish, "100");
        Enter(d, kAmountDue, "2000");
        EXPECT_EQ(d.Text(kAmountDue), "1,000.00");
        EXPECT_EQ(d.Text(kPaid), "0.00");
        Enter(d, kAmountDue, "400");
        EXPECT_EQ(d.Text(kPaid), "600.00");
        Enter(d, kEnquiryFee, "55");
        EnterCode(d, kEnquiryCode, "I");
        EXPECT_EQ(d.Text(kEnquiryFee), "50.00");
        EXPECT_EQ(d.Text(kEnquiryGst), "5.00");
        EXPECT_EQ(d.Text(kEnquiryCode), "G");
    });
}

// An increase of 5 % on 1,000.00 over 1/07/2012 to 30/06/2013, adjusted 31/12/2012: 1,050.00
// shared 184 days (1/07 to 31/12 inclusive) to the seller, 1,050 / 365 x 184 = 529.315 ->
// 529.32, and 181 to the buyer, 520.68. The increase credits the buyer with the seller's share:
// his balance -529.32; the seller's 529.32 (nothing paid of the new rates). "Buyer's Agent to
// Pay" is the library's default (no rates and nothing held at opening), so the agent's total
// is -529.32. Saved: RATEVBAL -529.32, RATEPBAL and RATEABAL 529.32.
TEST_F(ShireRatesTest, ARateIncreaseIsSharedByDaysAndCreditsTheBuyer) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunShire([&](Dialog& d, Shire&) {
        EXPECT_TRUE(d.Checked(kAgentToPay)) << "RATECRED";
        Enter(d, kGeneral, "1000");
        Enter(d, kIncrease, "5");
        EXPECT_TRUE(d.Checked(kCredit));
        EXPECT_EQ(d.Text(kSellerDays), "184 days");
        EXPECT_EQ(d.Text(kBuyerDays), "181 days");
        EXPECT_EQ(d.Text(kSellerCurrent), "529.32");
        EXPECT_EQ(d.Text(kBuyerCurrent), "520.68");
        EXPECT_EQ(d.Text(kSellerBalance), "529.32");
        EXPECT_EQ(d.Text(kBuyerBalance), "-529.32");
        EXPECT_EQ(d.Text(kAdjustedAsAt1), "Adjusted as at 31/12/2012");
        d.wnd()->SaveScreenshot(ScreenshotPath("shire_rates.png").c_str());
        d.Ok();
    });
    for (const auto& [field, value] : {std::pair{"SHIRVTOT", 529.32}, {"SHIRPTOT", -529.32}, {"SHIRATOT", -529.32},
                                       {"RATEVBAL", -529.32}, {"RATEPBAL", 529.32}, {"RATEABAL", 529.32},
                                       {"SHIRPERC", 5.0}})
        EXPECT_DOUBLE_EQ(Stored(field), value) << field;

    // Saved again without a change, every total stays.
    const std::string rates = RatesRecord();
    RunShire([&](Dialog& d, Shire&) { d.Ok(); });
    RunShire([&](Dialog& d, Shire&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ShireRatesTest, TheInterimDateMustLieInTheRatingYear) {
    ASSERT_TRUE(office.AddAdjustFile());
    ui.ExpectMessageBox("Interim Date must after 01/07/2012 and before 30/06/2013", IDOK);
    RunShire([&](Dialog& d, Shire&) {
        Enter(d, kIncrease, "5", kGeneral);
        d.Type(kInterimDate, "30/06/2012").Focus(kGeneral);
        EXPECT_TRUE(d.Focused(kInterimDate)) << "the focus back on the date";
        EXPECT_EQ(s.SHIRDATI, TextDateToTime("30/06/2012")) << "kept until corrected";
        for (const char* date : {"01/07/2012", "30/06/2013"}) {
            d.Type(kInterimDate, date).Focus(kGeneral);
            EXPECT_EQ(d.Text(kIncrease), "0") << date << ": a date clears the increase";
        }
        EXPECT_EQ(s.SHIRDATI, TextDateToTime("30/06/2013"));
        // No date: no interim amount either.
        Enter(d, kInterimAmount, "300");
        d.Focus(kInterimDate).SetText(kInterimDate, "").Focus(kGeneral);
        EXPECT_EQ(d.Text(kInterimAmount), "0.00");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(ShireRatesTest, ARateIncreaseThatIsNotAWholeNumberIsRefused) {
    ASSERT_TRUE(office.AddAdjustFile());
    ui.ExpectMessageBox("Please enter a positive integer.", IDOK);
    RunShire([&](Dialog& d, Shire&) {
        d.Focus(kIncrease).SetText(kIncrease, "x").Focus(kGeneral);
        EXPECT_DOUBLE_EQ(s.SHIRPerc, 0);
        EXPECT_FALSE(d.Checked(kCredit));
    });
}

TEST_F(ShireRatesTest, ATypedBuyersHeldAmountClearsTheCredit) {
    office.doc->SetActingCode("B");
    ASSERT_TRUE(office.AddAdjustFile());
    RunShire([&](Dialog& d, Shire&) {
        EXPECT_FALSE(d.Visible(kAgentToPay)) << "acting for both";
        d.Check(kBuyerHeld);
        EXPECT_TRUE(d.Checked(kCredit));
        Enter(d, kBuyerHeldAmount, "100");
        EXPECT_FALSE(d.Checked(kCredit));
        EXPECT_EQ(d.Text(kBuyerHeldAmount), "100.00");
    });
}

TEST_F(ShireRatesTest, ActingForTheBuyerTheSellersTickIsDisabled) {
    office.doc->SetActingCode("P");
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"SHIRCUR", "10.00"}, {"SHIRPAP", "F"}}));
    RunShire([&](Dialog& d, Shire&) {
        EXPECT_FALSE(d.Enabled(kSellerHeld));
        EXPECT_TRUE(GetWindowLong(d.Item(kSellerHeldAmount), GWL_STYLE) & ES_READONLY);
        EXPECT_TRUE(d.Enabled(kBuyerHeld));
        EXPECT_FALSE(d.Checked(kAgentToPay)) << "current rates: the stored flag";
    });
}

TEST_F(ShireRatesTest, WithoutARatesRecordTheBoxesShowZero) {
    ASSERT_TRUE(office.AddRecord(calctest::kProps, {{"REFNUM", calctest::kAdjustFile}}));
    ASSERT_TRUE(office.AddRecord(calctest::kConds, {{"REFNUM", calctest::kAdjustFile}}));
    RunShire([&](Dialog& d, Shire&) {
        for (int id : {kEnquiryFee, kGeneral, kSellerBalance}) EXPECT_EQ(d.Text(id), "0.00") << id;
        d.Ok();
    });
    EXPECT_EQ(RatesRecord(), "");
}

// The orders and requisitions fee 33.00 "G" (3.30 GST), asked of the buyer before settlement:
// ticking "Charge" takes 36.30 from the buyer's balance into the amount due before settlement.
TEST_F(ShireRatesTest, ChargingTheRequisitionFeeMovesTheAmountAskedBeforeSettlement) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"COSTSDISB", "T"}}, {{"STAMPASK", "T"}}));
    RunShire([&](Dialog& d, Shire&) {
        Enter(d, kRequisitionFee, "33");
        EXPECT_EQ(d.Text(kRequisitionGst), "3.30");
        d.Check(kCharge);
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("RATERBAL"), 36.30);
    EXPECT_DOUBLE_EQ(Stored("RATEPBAL"), -36.30);
    EXPECT_DOUBLE_EQ(Stored("DISBPBAL"), 33.00);
    EXPECT_DOUBLE_EQ(Stored("DISBPGST"), 3.30);
}

TEST_F(ShireRatesTest, ResetClearsTheYearsFiguresAndKeepsTheFees) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunShire([&](Dialog& d, Shire&) {
        Enter(d, kEnquiryFee, "20");
        Enter(d, kGeneral, "900");
        Enter(d, kArrears, "30");
        d.Click(kReset);
        EXPECT_EQ(d.Text(kGeneral), "0.00");
        EXPECT_EQ(d.Text(kArrears), "0.00");
        EXPECT_EQ(d.Text(kEnquiryFee), "20.00");
    });
}

}  // namespace
