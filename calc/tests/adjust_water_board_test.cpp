// The regional water board's dialog and command 32879 on the adjustment office: the daily
// charge from the yearly rate, the days of the reading or of the settlement period, the
// override, the balance and the agent's amount, the stored daily charge's unit, and which
// dialog the command opens.
#include "calc/ui/adjust_water_board.h"

#include "adjust_test_support.h"
#include "calc/ui/adjust_water_rates.h"
#include "core/date_text.h"
#include "core/settlement_doc.h"
#include "shell/handler_pattern.h"

namespace {

using namespace adjusttest;
using namespace calc::water_board;
using Board = CPropertyWaterConsumptionBWB;

// Drives the water board's dialog as a user would: boxes are typed into and left, the shown texts
// are checked, and after OK the stored rates record is read back. AddBoardFile must come before
// RunBoard, because it sets up the document and the records the command opens on. The calculation
// state `s` is shared with the open dialog, so a script can check totals there before they are
// saved. The last test answers the command's question instead and expects the regional water rates
// dialog.
class WaterBoardTest : public AdjustTest {
protected:
    // A board file settled on 30/04/2023.
    bool AddBoardFile(const calctest::Values& rates = {}) {
        office.doc->m_waterCalc = 2;
        // Adjustment and possession fall on the same day, here and in the other record below, so
        // these tests cannot tell which of the two ends the settlement period.
        calctest::Values r = {{"ADJUSTDATE", "20230430"}, {"POSSESDATE", "20230430"}};
        r.insert(r.end(), rates.begin(), rates.end());
        return office.AddAdjustFile({}, {{"WATERCALC", "2"}, {"DATEADJU", "20230430"}, {"DATEPOSS", "20230430"}}, r);
    }
    std::vector<std::string> RunBoard(const std::function<void(Dialog&, Board&)>& script) {
        return Run<Board>(&calc::RunRegionalWaterRatesCommand, script);
    }
    // A yearly rate of 365 makes the charge exactly one dollar a day, so each amount that follows
    // equals its number of days. Each box is left after typing, before the next is filled.
    static void EnterReading(Dialog& d) {
        Enter(d, kWaterRate, "365");
        Enter(d, kReadingStart, "01/01/2023");
        Enter(d, kReadingEnd, "31/03/2023");
    }
};

TEST_F(WaterBoardTest, TheReadingDaysAreChargedAtTheYearlyRateADay) {
    ASSERT_TRUE(AddBoardFile());
    const std::vector<std::string> log = RunBoard([&](Dialog& d, Board&) {
        EXPECT_EQ(d.Caption(), "Edit Water Rates Busselton Water Board - (2024/0012) acting for Seller");
        EXPECT_EQ(d.Text(kWaterRate), "$173.49") << "no rate stored";
        EnterReading(d);
        EXPECT_EQ(d.Text(kWaterRate), "$365.00");
        // The first day is not counted: 1/01 to 31/03 is 30 + 28 + 31 = 89 days, where an
        // inclusive count would give 90.
        EXPECT_EQ(d.Text(kReadingDays), " 89");
        EXPECT_EQ(d.Text(kDailyCharge), "100.0000");
        EXPECT_EQ(d.Text(kCalculation), "89.00");
        EXPECT_EQ(d.Text(kDaysCharged), " 89");
        Enter(d, kArrears, "10");
        EXPECT_EQ(d.Text(kSellersCharge), "99.00");
        d.Check(kUseSettlementDates);
        // 1/01 to 30/04/2023 counted the same way: 89 + 30 = 119 days.
        EXPECT_EQ(d.Text(kSettlementDays), "119");
        EXPECT_EQ(d.Text(kDaysCharged), "119");
        EXPECT_EQ(d.Text(kCalculation), "119.00");
        // The charge is now 119.00 + 10.00 arrears = 129.00. Paying 200.00 would leave -71.00,
        // which is shown as zero; paying 29.00 leaves 100.00.
        Enter(d, kPaid, "200");
        EXPECT_EQ(d.Text(kBalance), "0.00") << "no credit";
        Enter(d, kPaid, "29");
        EXPECT_EQ(d.Text(kBalance), "100.00");
        EXPECT_TRUE(d.Checked(kAgentToPay)) << "RATECRED";
        EXPECT_DOUBLE_EQ(s.BUSSATOT, -100.0);
        // The click removes the tick, and the agent's total drops from -100.00 to nothing while
        // the balance stays due.
        d.Click(kAgentToPay);
        EXPECT_DOUBLE_EQ(s.BUSSATOT, 0.0);
        d.Check(kOverride);
        Enter(d, kCalculation, "50");
        // Changing the arrears works the charge out again, which would bring back 119.00 if the
        // override did not hold the typed 50.00.
        Enter(d, kArrears, "0");
        EXPECT_EQ(d.Text(kCalculation), "50.00") << "the typed calculation kept";
        EXPECT_EQ(d.Text(kSellersCharge), "50.00");
        d.wnd()->SaveScreenshot(ScreenshotPath("water_board.png").c_str());
        d.Ok();
    });
    EXPECT_EQ(std::count(log.begin(), log.end(), "summary"), 0) << "the summary is not rebuilt";
    // 50.00 typed, no arrears, less the 29.00 paid: 21.00, taken from the seller's balance.
    EXPECT_DOUBLE_EQ(Stored("BUSSVTOT"), 21.0);
    EXPECT_DOUBLE_EQ(Stored("RATEVBAL"), -21.0);
    EXPECT_DOUBLE_EQ(Stored("BUSSCBA"), 1.0) << "dollars a day";

    // An OK without changes must replace the earlier share, not add to it: a second -21.00 would
    // make RATEVBAL -42.00.
    const std::string rates = RatesRecord();
    RunBoard([&](Dialog& d, Board&) { d.Ok(); });
    RunBoard([&](Dialog& d, Board&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates);
}

TEST_F(WaterBoardTest, ADailyChargeStoredInCentsOpensRightAndIsSavedInDollars) {
    // 365.00 a year is 1.00 a day, so the stored 100.00 can only be cents; read as dollars it
    // would show as 10000.0000.
    ASSERT_TRUE(AddBoardFile({{"BUSSARATE", "365.00"}, {"BUSSCBA", "100.00"}}));
    RunBoard([&](Dialog& d, Board&) {
        EXPECT_EQ(d.Text(kDailyCharge), "100.0000");
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("BUSSCBA"), 1.0);
}

// Another authority asks first; No opens nothing and saves nothing. Yes opens the regional
// water rates.
TEST_F(WaterBoardTest, AnotherAuthorityIsAskedFirst) {
    ASSERT_TRUE(office.AddAdjustFile());
    office.doc->m_waterCalc = 0;
    office.doc->SetWaterAuthority("XYZ");
    const std::string rates = RatesRecord();
    for (bool yes : {false, true}) {
        // A new context for each answer, so that the count of questions starts from zero and the
        // answer is in place before the command runs.
        shell::testing::RecordingContext ctx(0, office.doc.get());
        ctx.answers = {yes};
        bool opened = false;
        Run<CPropertiesCalcWaterRates>(ctx, &calc::RunRegionalWaterRatesCommand,
                                       [&](Dialog& d, CPropertiesCalcWaterRates& w) {
                                           opened = true;
                                           EXPECT_TRUE(w.m_regional);
                                           EXPECT_EQ(d.Caption(), "Edit Aqwest Rates - (2024/0012) acting for Seller");
                                       });
        EXPECT_EQ(ctx.questions.size(), 1u);
        EXPECT_EQ(opened, yes);
    }
    // Holds for Yes too, because the script leaves the dialog open and Run then cancels it.
    EXPECT_EQ(RatesRecord(), rates);
}

}  // namespace
