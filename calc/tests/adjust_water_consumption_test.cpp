// The water consumption dialog through its command on the adjustment office: the reading period
// and the extra days to settlement or possession, the daily cost of a board file, the balance,
// the held amount, the acting side, the reading-end check, Reset and the save of the totals.
#include "calc/ui/adjust_water_consumption.h"

#include "adjust_test_support.h"
#include "core/date_text.h"

namespace {

using namespace adjusttest;
using namespace calc::water_consumption;
using Water = CPropertiesCalcWaterConsumption;

class WaterConsumptionTest : public AdjustTest {
protected:
    void RunWater(const std::function<void(Dialog&, Water&)>& script) {
        Run<Water>(&calc::RunWaterConsumptionCommand, script);
    }
    // The file settled (and possessed) on `settled`, a stored date.
    bool AddFile(const char* settled, const char* possessed = nullptr) {
        return office.AddAdjustFile() && SetDates(settled, possessed);
    }
    bool SetDates(const char* settled, const char* possessed = nullptr) {
        const char* poss = possessed ? possessed : settled;
        using calctest::kAdjustFile;
        return office.SetField(calctest::kConds, kAdjustFile, "DATEADJU", settled) &&
               office.SetField(calctest::kConds, kAdjustFile, "DATEPOSS", poss) &&
               office.SetField(kRates, kAdjustFile, "ADJUSTDATE", settled) &&
               office.SetField(kRates, kAdjustFile, "POSSESDATE", poss);
    }
    // The reading 1/01/2023 to 31/03/2023 with its charge and daily cost.
    static void EnterReading(Dialog& d, const char* charge = "180", const char* daily = "2") {
        Enter(d, kReadingStart, "01/01/2023");
        Enter(d, kReadingEnd, "31/03/2023");
        Enter(d, kCharge, charge);
        Enter(d, kDailyCost, daily);
    }
};

// 89 days of reading (the end day not counted), 119 to settlement, 30 extra at 2.00 a day.
// "Buyer's Agent to Pay" is the library's default on a new record: the agent's amount is the
// balance negated. Saved: RATEVBAL -200.00, RATEABAL +200.00.
TEST_F(WaterConsumptionTest, TheExtraDaysToSettlementAreChargedAtTheDailyCost) {
    ASSERT_TRUE(AddFile("20230430"));
    RunWater([&](Dialog& d, Water&) {
        EXPECT_EQ(d.Caption(), "Edit Water Consumption - (2024/0012) acting for Seller");
        EXPECT_TRUE(d.Checked(kAgentToPay)) << "RATECRED";
        EnterReading(d);
        EXPECT_EQ(d.Text(kReadingDays), " 89");
        EXPECT_EQ(d.Text(kSettlementDays), "119");
        EXPECT_EQ(d.Text(kExtraDays), " 30");
        EXPECT_EQ(d.Text(kExtraDaysCost), " 30");
        EXPECT_EQ(d.Text(kPeriodStart), "01/01/2023");
        EXPECT_EQ(d.Text(kPeriodEnd), "30/04/2023");
        EXPECT_EQ(d.Text(kExtraStart), "31/03/2023");
        EXPECT_EQ(d.Text(kDailyCost), "2.0000");
        EXPECT_EQ(d.Text(kSellersCharge), "240.00");
        Enter(d, kUsage, "89");
        EXPECT_EQ(d.Text(kDailyUsage), "1.0000");
        Enter(d, kPaid, "300");
        EXPECT_EQ(d.Text(kBalance), "0.00") << "no credit";
        Enter(d, kPaid, "40");
        EXPECT_EQ(d.Text(kBalance), "200.00");
        d.wnd()->SaveScreenshot(ScreenshotPath("water_consumption.png").c_str());
        d.Ok();
    });
    for (const auto& [field, value] : {std::pair{"WAEXCUR", 240.0}, {"WAEXTOT", 200.0}, {"WAEXATOT", -200.0},
                                       {"RATEVBAL", -200.0}, {"RATEABAL", 200.0}, {"HELDVTOT", 0.0}})
        EXPECT_DOUBLE_EQ(Stored(field), value) << field;
    EXPECT_EQ(StoredText("WAEXCALC"), "D");
    EXPECT_EQ(StoredText("WAEXMODE"), "M");

    // Saved again without a change, every total stays.
    const std::string rates = RatesRecord();
    RunWater([&](Dialog& d, Water&) { d.Ok(); });
    RunWater([&](Dialog& d, Water&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(WaterConsumptionTest, TheSettlementPeriodEndsAtSettlementOrPossession) {
    const struct {
        const char *settled, *possessed;
        bool usePossession;
        const char *days, *extra, *charge;
    } cases[] = {
        {"20230228", nullptr, false, " 58", "-31", "118.00"},      // inside the reading period: lower
        {"20221215", nullptr, false, "  0", "-89", "2.00"},        // before the reading start
        {"20230430", "20230415", true, "104", " 15", "210.00"},    // the possession date
        {"20230430", "20230415", false, "119", " 30", "240.00"},   // left off: the adjustment date
    };
    ASSERT_TRUE(office.AddAdjustFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settled);
        ASSERT_TRUE(SetDates(c.settled, c.possessed));
        RunWater([&](Dialog& d, Water&) {
            if (c.usePossession) d.Check(kUsePossession);
            EnterReading(d);
            EXPECT_EQ(d.Text(kSettlementDays), c.days);
            EXPECT_EQ(d.Text(kExtraDays), c.extra);
            EXPECT_EQ(d.Text(kSellersCharge), c.charge);
        });
    }
}

// A board file: the daily cost follows from the charge and the reading days, 178.00 / 89.
TEST_F(WaterConsumptionTest, ABoardFileDerivesTheDailyCost) {
    const struct {
        const char *calc, *authority, *caption;
        bool byReading;
    } cases[] = {
        {"2", "", "Edit Busselton Water Board Water Consumption - (2024/0012) acting for Seller", true},
        {"0", "BWB", "Edit Busselton Water Board Water Consumption - (2024/0012) acting for Seller", true},
        {"3", "", "Edit Aqwest Water Consumption - (2024/0012) acting for Seller", false},
        {"0", "AQB", "Edit Aqwest Water Consumption - (2024/0012) acting for Seller", false},
        {"1", "BWB", "Edit Water Consumption - (2024/0012) acting for Seller", false},
    };
    ASSERT_TRUE(AddFile("20230430"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(office.SetField(calctest::kConds, calctest::kAdjustFile, "WATERCALC", c.calc));
        ASSERT_TRUE(office.SetField(calctest::kConds, calctest::kAdjustFile, "WATERAUTH", c.authority));
        RunWater([&](Dialog& d, Water&) {
            EXPECT_EQ(d.Caption(), c.caption);
            EnterReading(d, "178", "1");
            EXPECT_EQ(d.Text(kDailyCost), c.byReading ? "2.0000" : "1.0000");
            EXPECT_EQ(d.Text(kSellersCharge), c.byReading ? "238.00" : "208.00");
        });
    }
}

TEST_F(WaterConsumptionTest, TheHeldAmountCountsOnlyWhileTicked) {
    ASSERT_TRUE(AddFile("20230430"));
    RunWater([&](Dialog& d, Water&) {
        EnterReading(d);
        d.Check(kHeld);
        Enter(d, kHeldAmount, "250");
        EXPECT_EQ(d.Text(kHeldAmount), "250.00");
        d.Check(kHeld, false);
        EXPECT_EQ(d.Text(kHeldAmount), "0.00");
        d.Check(kHeld);
        Enter(d, kHeldAmount, "250");
        d.Ok();
    });
    // Held: the seller's balance comes out of the trust money, the rest stays held.
    EXPECT_DOUBLE_EQ(Stored("HELDVTRU"), 250.0);
    EXPECT_DOUBLE_EQ(Stored("HELDVTOT"), 10.0);
    EXPECT_DOUBLE_EQ(Stored("RATEVBAL"), -250.0);
    EXPECT_DOUBLE_EQ(Stored("RATEABAL"), 240.0);
}

TEST_F(WaterConsumptionTest, ActingForBothTheAgentsTickShowsClearAndIsNotRead) {
    office.doc->SetActingCode("B");
    ASSERT_TRUE(AddFile("20230430"));
    RunWater([&](Dialog& d, Water&) {
        EXPECT_FALSE(d.Checked(kAgentToPay));
        EnterReading(d);
        d.Click(kAgentToPay);
        EXPECT_FALSE(d.Checked(kAgentToPay));
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("WAEXATOT"), 0.0);
    EXPECT_DOUBLE_EQ(Stored("RATEABAL"), 0.0);
}

TEST_F(WaterConsumptionTest, AReadingEndBeforeItsStartIsEmptiedAndNotCalculated) {
    ASSERT_TRUE(AddFile("20230430"));
    ui.ExpectMessageBox("End Date must be after Start Date", IDOK);
    RunWater([&](Dialog& d, Water&) {
        Enter(d, kCharge, "180");
        Enter(d, kReadingStart, "01/03/2023");
        d.Type(kReadingEnd, "01/02/2023").Focus(kCharge);
        EXPECT_EQ(d.Text(kReadingEnd), "");
        EXPECT_TRUE(d.Focused(kReadingEnd));
        EXPECT_EQ(d.Text(kReadingDays), "  0") << "no recalculation";
        EXPECT_EQ(s.WAExday1, 0);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(WaterConsumptionTest, ResetClearsTheReadingAndThePaymentAndRecalculates) {
    ASSERT_TRUE(AddFile("20230430"));
    RunWater([&](Dialog& d, Water&) {
        EnterReading(d);
        Enter(d, kPaid, "40");
        d.Check(kHeld);
        d.Click(kReset);
        EXPECT_EQ(d.Text(kReadingStart), "");
        EXPECT_EQ(d.Text(kReadingEnd), "");
        EXPECT_EQ(d.Text(kPaid), "0.00");
        EXPECT_FALSE(d.Checked(kHeld));
        EXPECT_EQ(d.Text(kReadingDays), "  0");
        EXPECT_EQ(d.Text(kSellersCharge), "180.00") << "the charge alone";
        Enter(d, kCharge, "100");
        EXPECT_EQ(d.Text(kReadingStart), "") << "the cleared values stay cleared";
    });
}

}  // namespace
