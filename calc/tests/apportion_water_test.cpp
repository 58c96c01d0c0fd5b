// Water consumption on the state: the billing year and the reading clamped into it (29 February,
// a daylight-saving summer), usage, the charge by days, and by an annual estimate and by volume
// on a water scale of the data folder (GST added, a consumption above the top band), the
// balance, full mode's defaults and the held-in-trust total. Figures are worked by hand.
#include "calc/apportion.h"
#include "calc/calc_state.h"
#include "core/date_text.h"
#include "core/rate_scale.h"
#include "core/schema.h"
#include "core/tests/support/office_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int64_t D(const char* shown) {
    const int64_t t = TextDateToTime(shown);
    EXPECT_NE(t, 0) << shown;
    return t;
}

class WaterConsumption : public ::testing::Test {
protected:
    void SetUp() override {
        office.home.env().Set("TZ", "Australia/Perth");
        doc = office.NewSession();
        BlankCalcState(s);
    }
    void TearDown() override { BlankCalcState(s); }

    // Billing year from 1/07/2012; special reading 1/03/2013 to 31/05/2013 (91 days) of
    // `used` kL from meter reading `first`; adjusted 10/06/2013, 101 days after the reading's
    // start.
    void Reading(char method, double first, double used) {
        s.WAEXCALC = method;
        s.WAEXMODE = 'M';
        s.WAEXDAT4 = D("01/07/2012");
        s.WAEXDAT1 = D("01/03/2013");
        s.WAEXDAT2 = D("31/05/2013");
        s.WAExcon1 = first;
        s.WAExcon2 = first + used;
        s.AdjustDate = D("10/06/2013");
    }

    // Region 1 ("M"): 100 kL bands to 600 kL at 100, 150, 200, 250, 300 and 350 c/kL, 500 c/kL
    // above, whole kL, no GST. Region 2 ("P"): 100 c/kL throughout and above, GST on top.
    bool MakeWaterScale() {
        if (!office.MakeSchemaTable(office.dataDir + "\\waterrates.dbf", WaterRatesTableFields())) return false;
        std::vector<CString> names;
        names.reserve(64);
        std::vector<std::pair<const char*, CString>> values;
        auto set = [&](const char* format, int region, int k, const CString& value) {
            CString name;
            name.Format(format, region, k);
            names.push_back(name);
            values.push_back({names.back(), value});
        };
        for (int k = 1; k <= 6; ++k) {
            CString level, rate;
            level.Format("%d", 100 * k);
            rate.Format("%d", 50 + 50 * k);
            set("WAT%dLEV%d", 1, k, level);
            set("WAT%dRATE%d", 1, k, rate);
            set("WAT%dLEV%d", 2, k, level);
            set("WAT%dRATE%d", 2, k, "100");
        }
        set("WAT%dRATEAT", 1, 0, "500");
        set("WAT%dROUND", 1, 0, "1");
        set("WAT%dTAX", 1, 0, " ");
        set("WAT%dRATEAT", 2, 0, "100");
        set("WAT%dROUND", 2, 0, "1");
        set("WAT%dTAX", 2, 0, "G");
        return office.AppendRow(office.dataDir + "\\waterrates.dbf", values);
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    SettlementCalcState& s = CalcState();
};

TEST_F(WaterConsumption, ByDays) {
    struct Case {
        const char* name;
        const char *start, *end, *adjust;  // the reading and the adjustment date
        const char* yearStart;
        double first, second, charge, perDay, paid;
        int day1, day2, day3;
        double usage, daily, current, balance;
    };
    const Case cases[] = {
        // 91 kL over 91 days; 91.00 for the reading and 1.00 a day for the 10 days after it.
        {"after the reading", "01/03/2013", "31/05/2013", "10/06/2013", "01/07/2012", 0, 91, 91, 1, 0, 91, 101, 365, 91,
         1, 101.00, 101.00},
        // Adjusted before the reading: no days, the reading's charge less its 91 days.
        {"adjusted before the reading", "01/03/2013", "31/05/2013", "15/02/2013", "01/07/2012", 0, 91, 91, 1, 0, 91, 0,
         365, 91, 1, 0.00, 0.00},
        // The reading ends past the year's end 1/07/2013: 1/03 to 1/07 is 122 days.
        {"reading past the billing year", "01/03/2013", "15/07/2013", "10/07/2013", "01/07/2012", 0, 122, 122, 1, 0,
         122, 131, 365, 122, 1, 131.00, 131.00},
        // The reading starts before the year: from 1/07/2012, 30 days; adjusted 400 days on,
        // held at the year's 365.
        {"reading before the year, adjusted after it", "01/06/2012", "31/07/2012", "05/08/2013", "01/07/2012", 0, 60,
         60, 2, 0, 30, 365, 365, 60, 2, 730.00, 730.00},
        // A second reading below the first: no usage.
        {"lower second reading", "01/03/2013", "31/05/2013", "10/06/2013", "01/07/2012", 500, 400, 91, 1, 0, 91, 101,
         365, 0, 0, 101.00, 101.00},
        // Paid more than the charge: the balance is 0, not below.
        {"paid more than the charge", "01/03/2013", "31/05/2013", "10/06/2013", "01/07/2012", 0, 91, 91, 1, 150.5, 91,
         101, 365, 91, 1, 101.00, 0.00},
        {"paid part", "01/03/2013", "31/05/2013", "10/06/2013", "01/07/2012", 0, 91, 91, 1, 50.5, 91, 101, 365, 91, 1,
         101.00, 50.50},
        // A billing year from 29/02/2012 ends 1/03/2013: 366 days.
        {"billing year from 29 February", "01/03/2012", "31/05/2012", "10/06/2012", "29/02/2012", 0, 91, 91, 1, 0, 91,
         101, 366, 91, 1, 101.00, 101.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        s.WAEXCALC = 'D';
        s.WAEXDAT1 = D(c.start), s.WAEXDAT2 = D(c.end), s.WAEXDAT4 = D(c.yearStart);
        s.AdjustDate = D(c.adjust);
        s.WAExcon1 = c.first, s.WAExcon2 = c.second;
        s.WAEXCha = c.charge, s.WAEXint = c.perDay, s.WAEXPai = c.paid;
        EXPECT_EQ(CalcWaterConsumption(*doc, 0), 1);
        EXPECT_EQ(s.WAExday1, c.day1);
        EXPECT_EQ(s.WAExday2, c.day2);
        EXPECT_EQ(s.WAExday3, c.day3);
        EXPECT_DOUBLE_EQ(s.WAEXYCON, c.usage);
        EXPECT_DOUBLE_EQ(s.WAEXDCON, c.daily);
        EXPECT_DOUBLE_EQ(s.WAEXCUR, c.current);
        EXPECT_DOUBLE_EQ(s.WAEXTot, c.balance);
        EXPECT_DOUBLE_EQ(s.WAEXatot, 0);
    }
    EXPECT_EQ(TimeToText(s.WAEXDAT3), "01/03/2013");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WaterConsumption, TheReadingIsClampedIntoTheBillingYear) {
    BlankCalcState(s);
    s.WAEXCALC = 'D';
    s.WAEXDAT4 = D("01/07/2012");
    s.WAEXDAT1 = D("01/06/2012");
    s.WAEXDAT2 = D("15/07/2013");
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(TimeToText(s.WAEXDAT1), "01/07/2012");
    EXPECT_EQ(TimeToText(s.WAEXDAT2), "01/07/2013");
    EXPECT_EQ(TimeToText(s.WAEXDAT3), "01/07/2013");
    EXPECT_EQ(s.WAExday1, 365);

    // A reading wholly after the year ends on its last day: no days.
    s.WAEXDAT1 = D("01/08/2013");
    s.WAEXDAT2 = D("01/09/2013");
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(s.WAExday1, 0);
    EXPECT_DOUBLE_EQ(s.WAEXDCON, 0) << "no reading days, no daily usage";
}

TEST_F(WaterConsumption, TheBillingYearIsWholeDaysInADaylightSavingZone) {
    // Sydney: a year from 1/01/2012 (summer) ends 1/01/2013 (summer); the reading from
    // 1/10/2012 (winter) to 15/01/2013 is pulled back to it: 31 + 30 + 31 = 92 days.
    office.home.env().Set("TZ", "Australia/Sydney");
    s.WAEXCALC = 'D';
    s.WAEXDAT4 = D("01/01/2012");
    s.WAEXDAT1 = D("01/10/2012");
    s.WAEXDAT2 = D("15/01/2013");
    s.AdjustDate = D("31/12/2012");
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(TimeToText(s.WAEXDAT3), "01/01/2013");
    EXPECT_EQ(s.WAExday3, 366);
    EXPECT_EQ(s.WAExday1, 92);
    EXPECT_EQ(s.WAExday2, 91);
}

TEST_F(WaterConsumption, TheBoardChargesByTheReadingsDays) {
    struct Case {
        int waterCalc;
        const char* authority;
        double perDay;
    };
    // 182.00 over the 91 reading days is 2.00 a day; entered 1.00 otherwise.
    const Case cases[] = {{2, "", 2.0}, {0, "BWB  ", 2.0}, {0, "WC", 1.0}, {1, "BWB", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.waterCalc) + c.authority);
        BlankCalcState(s);
        Reading('D', 0, 91);
        s.WATERCALC = c.waterCalc;
        s.WATERAUTH = c.authority;
        s.WAEXCha = 182, s.WAEXint = 1;
        CalcWaterConsumption(*doc, 1);
        EXPECT_DOUBLE_EQ(s.WAEXint, c.perDay);
        EXPECT_DOUBLE_EQ(s.WAEXCUR, 182 + 10 * c.perDay);
    }
}

TEST_F(WaterConsumption, AnnualEstimateAndVolumeOnTheWaterScale) {
    ASSERT_TRUE(MakeWaterScale());
    struct Case {
        const char* name;
        char method, region;
        double first, used;
        double cons, rate, current, perDay, charge;
    };
    const Case cases[] = {
        // 1 kL a day, 365 kL a year: 100 + 150 + 200 + 65 x 2.50 = 612.50, 167.808.. c/kL;
        // the seller's 101 days of 365: 169.486..
        {"estimate", 'A', 'M', 1000, 91, 365, 167.8082, 169.49, 0, 612.50},
        // 3 kL a day, 1,095 kL: the six bands 1,350.00 and 495 kL above at 5.00.
        {"estimate above the top band", 'A', 'M', 1000, 273, 1095, 349.3151, 1058.42, 0, 3825.00},
        // 365 kL at 1.00 and 10 % GST: 401.50, 110 c/kL; 401.50 / 365 x 101.
        {"estimate with GST", 'A', 'P', 1000, 91, 365, 110.0, 111.10, 0, 401.50},
        // No usage: nothing to price.
        {"estimate of nothing", 'A', 'M', 1000, 0, 0, 0, 0, 0, 0},
        // 101 kL after the first reading of 150: 251 kL costs 100 + 150 + 51 x 2 = 352.00, the
        // 150 already billed 175.00; 177 / 101 = 175.247.. c/kL.
        {"volume", 'V', 'M', 150, 91, 101, 175.2475, 177.00, 175.00, 352.00},
        // From 550 kL: 1,000 + 50 x 3.50 = 1,175.00 billed; 651 kL costs the six bands'
        // 1,350.00 and 51 kL above at 5.00: 1,605.00; 430 / 101 = 425.742.. c/kL.
        {"volume above the top band", 'V', 'M', 550, 91, 101, 425.7426, 430.00, 1175.00, 1605.00},
        {"volume with GST", 'V', 'P', 150, 91, 101, 110.0, 111.10, 165.00, 276.10},
        // Nothing read and nothing used.
        {"volume of nothing", 'V', 'M', 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        Reading(c.method, c.first, c.used);
        s.WAEXMODE = c.region;
        s.WAEXint = 9, s.WAEXCha = 9, s.WAEXRat = 9;  // all worked out again
        CalcWaterConsumption(*doc, 0);
        EXPECT_EQ(s.WAExday2, 101);
        EXPECT_EQ(s.WAExday3, 365);
        EXPECT_DOUBLE_EQ(s.WAEXCons, c.cons);
        EXPECT_DOUBLE_EQ(s.WAEXRat, c.rate);
        EXPECT_DOUBLE_EQ(s.WAEXCUR, c.current);
        EXPECT_DOUBLE_EQ(s.WAEXint, c.perDay);
        EXPECT_DOUBLE_EQ(s.WAEXCha, c.charge);
        EXPECT_DOUBLE_EQ(s.WAEXTot, c.current);
        EXPECT_DOUBLE_EQ(s.WAEXDCON, c.used / 91);
    }
    EXPECT_TRUE(boxes.boxes.empty());

    // Adjusted before the reading by volume: no estimate; the meter's reading priced twice.
    BlankCalcState(s);
    Reading('V', 150, 91);
    s.AdjustDate = D("01/02/2013");
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(s.WAExday2, 0);
    EXPECT_DOUBLE_EQ(s.WAEXCons, 0);
    EXPECT_DOUBLE_EQ(s.WAEXint, 175);
    EXPECT_DOUBLE_EQ(s.WAEXCha, 175);
    EXPECT_DOUBLE_EQ(s.WAEXRat, 0);
    EXPECT_DOUBLE_EQ(s.WAEXCUR, 0);

    // A daily usage of 4 places: 100 kL over 91 days is 1.0989.. kL; an estimate of 401.10 kL.
    BlankCalcState(s);
    Reading('A', 0, 100);
    CalcWaterConsumption(*doc, 0);
    EXPECT_DOUBLE_EQ(s.WAEXDCON, 1.0989);
    EXPECT_DOUBLE_EQ(s.WAEXCons, 401.10);
    // 401.10 kL in whole-kL steps: 1.10 kL into the fifth band is two steps at 3.00,
    // 100 + 150 + 200 + 250 + 6 = 706.00; 706 / 401.10 = 176.0159.. c/kL.
    EXPECT_DOUBLE_EQ(s.WAEXCha, 706.00);
    EXPECT_DOUBLE_EQ(s.WAEXRat, 176.0160);
}

TEST_F(WaterConsumption, DefaultsAndTheHeldTotalInFullModeOnly) {
    // Full mode: region "M", method "D" and the year from the reading's start.
    BlankCalcState(s);
    s.WAEXMODE = ' ', s.WAEXCALC = ' ';
    s.WAEXDAT1 = D("01/03/2013"), s.WAEXDAT2 = D("31/05/2013");
    s.AdjustDate = D("10/06/2013");
    s.WAEXCha = 91, s.WAEXint = 1, s.WAEXCUR = 7;
    s.WAEXTru = 1, s.WAEXTot = 60, s.HELDVTOT = 1000, s.WAEXPap = 1;
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(s.WAEXMODE, 'M');
    EXPECT_EQ(s.WAEXCALC, 'D');
    EXPECT_EQ(TimeToText(s.WAEXDAT4), "01/03/2013");
    EXPECT_EQ(TimeToText(s.WAEXDAT3), "01/03/2014");
    EXPECT_DOUBLE_EQ(s.WAEXCUR, 101);
    EXPECT_DOUBLE_EQ(s.WAEXatot, -101);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 1041) << "the change 60 to 101";
    CalcWaterConsumption(*doc, 0);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 1041) << "unchanged";

    // Partial mode: no defaults (another letter keeps the charge as entered), the held total
    // left to the dialog; a zero year start still follows the reading.
    BlankCalcState(s);
    s.WAEXMODE = ' ', s.WAEXCALC = ' ';
    s.WAEXDAT1 = D("01/03/2013"), s.WAEXDAT2 = D("31/05/2013");
    s.AdjustDate = D("10/06/2013");
    s.WAEXCha = 91, s.WAEXint = 1, s.WAEXCUR = 7;
    s.WAEXTru = 1, s.WAEXTot = 60, s.HELDVTOT = 1000;
    CalcWaterConsumption(*doc, 1);
    EXPECT_EQ(s.WAEXMODE, ' ');
    EXPECT_EQ(s.WAEXCALC, ' ');
    EXPECT_EQ(TimeToText(s.WAEXDAT4), "01/03/2013");
    EXPECT_DOUBLE_EQ(s.WAEXCUR, 7);
    EXPECT_DOUBLE_EQ(s.WAEXTot, 7);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 1000);

    // Without both reading dates every period member is 0, the year start too.
    BlankCalcState(s);
    s.WAEXCALC = 'D';
    s.WAEXDAT1 = D("01/03/2013");
    s.WAEXDAT4 = D("01/07/2012"), s.WAEXDAT3 = D("01/07/2013");
    s.WAExday1 = s.WAExday2 = s.WAExday3 = 5;
    s.WAEXCha = 40, s.WAEXint = 1;
    CalcWaterConsumption(*doc, 0);
    EXPECT_EQ(s.WAEXDAT4, 0);
    EXPECT_EQ(s.WAEXDAT3, 0);
    EXPECT_EQ(s.WAExday1 + s.WAExday2 + s.WAExday3, 0);
    EXPECT_DOUBLE_EQ(s.WAEXCUR, 40);
}

}  // namespace
