// Rate scales: the charge of every mode on the offices' own example scales and at the band
// edges, and the session's computation on a temporary office: loading by name and by
// position, the one-scale cache, the water regions, the GST split and failed loads.
#include "core/money.h"
#include "core/rate_scale.h"
#include "core/schema.h"
#include "core/tests/support/office_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bands = std::vector<std::pair<double, double>>;

RateScale Scale(char mode, double u, double t, const Bands& bands, int n = -1) {
    RateScale s;
    s.ClearBands();
    s.mode = mode;
    s.roundStep = u;
    s.rateAbove = t;
    s.bandCount = n < 0 ? int(bands.size()) : n;
    for (size_t k = 0; k < bands.size(); ++k) {
        s.limits[k + 1] = bands[k].first;
        s.values[k + 1] = bands[k].second;
    }
    return s;
}

// The duty example: four cumulative bands, steps of 100, 5.15 % above.
const Bands kDuty = {{120000, 1.9}, {150000, 2.85}, {360000, 3.8}, {725000, 4.75}};
// First-home concession: nothing to 430,000, then 19.19 per 100, nothing above 530,000.
const Bands kConcession = {{430000, 0}, {530000, 19.19}, {530000, 19.19}, {530000, 19.19}};
// A buyer's fee of slots: 963 to 150,000; then bases and percentages by bracket.
const Bands kFee = {{150000, 963},    {25001, 963},    {500000, 0.22},  {150001, 1733},
                    {1000000, 0.165}, {500001, 2558}, {1000001, 0.11}, {1000001, 2558}};
// Fixed fees by bracket: 10 to 100, 20 to 200, 40 above.
const Bands kFixed = {{100, 10}, {0, 20}, {200, 0}, {0, 40}};

struct Case {
    const char* what;
    char mode;
    double u, t;
    const Bands* bands;
    double amount;
    double charge;
};

class ScaleCharges : public ::testing::TestWithParam<Case> {};

TEST_P(ScaleCharges, ChargeRoundedToCents) {
    const Case& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(Scale(c.mode, c.u, c.t, *c.bands), c.amount), 2), c.charge)
        << c.what << " mode " << c.mode << " amount " << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ScaleCharges,
    ::testing::Values(
        Case{"cumulative", 'C', 100, 5.15, &kDuty, 500000, 17765.00},
        Case{"ceiling", '%', 100, 5.15, &kDuty, 500000, 17765.00},
        Case{"cumulative above top", 'C', 100, 5.15, &kDuty, 1000000, 42615.00},
        Case{"fourth band rounded up to 17,338", '%', 100, 5.15, &kDuty, 1000000, 42615.50},
        Case{"nothing in the first band", '?', 100, 0, &kConcession, 430000, 0.00},
        Case{"excess of 1 rounded up to 100", '?', 100, 0, &kConcession, 430001, 19.19},
        Case{"concession", '?', 100, 0, &kConcession, 500000, 13433.00},
        Case{"top of the scale", '?', 100, 0, &kConcession, 530000, 19190.00},
        Case{"beyond the scale", '?', 100, 0, &kConcession, 530001, -1.00},
        Case{"first slot", '@', 0.01, 0.11, &kFee, 150000, 963.00},
        Case{"second bracket", '@', 0.01, 0.11, &kFee, 300000, 1293.00},
        Case{"third bracket", '@', 0.01, 0.11, &kFee, 750000, 2145.50},
        Case{"top of the third", '@', 0.01, 0.11, &kFee, 1000000, 2558.00},
        Case{"above the last bracket", '@', 0.01, 0.11, &kFee, 2000001, 3658.00},
        Case{"band value", '$', 100, 5.15, &kDuty, 100000, 1.90},
        Case{"band value", '$', 100, 5.15, &kDuty, 500000, 4.75},
        Case{"band value", 'D', 100, 5.15, &kDuty, 100000, 1.90},
        Case{"band value", 'D', 100, 5.15, &kDuty, 500000, 4.75},
        Case{"one rate on the whole", '*', 100, 5.15, &kDuty, 200000, 7600.00}));

INSTANTIATE_TEST_SUITE_P(
    Edges, ScaleCharges,
    ::testing::Values(
        // A limit belongs to its own band.
        Case{"limit of band 1", '$', 100, 5.15, &kDuty, 120000, 1.90},
        Case{"past band 1", '$', 100, 5.15, &kDuty, 120001, 2.85},
        Case{"limit of band 1", 'D', 100, 5.15, &kDuty, 120000, 1.90},
        Case{"limit of band 3", '*', 100, 5.15, &kDuty, 360000, 13680.00},
        Case{"past band 3", '*', 100, 5.15, &kDuty, 360001, 17104.75},
        Case{"limit of band 1", 'C', 100, 5.15, &kDuty, 120000, 2280.00},
        Case{"limit of band 2", '%', 100, 5.15, &kDuty, 150000, 3135.00},
        Case{"limit of the top band", 'C', 100, 5.15, &kDuty, 725000, 28452.50},
        Case{"a partial top band is not rounded up", '%', 100, 5.15, &kDuty, 725000, 28452.50},
        Case{"limit of the second bracket", '@', 0.01, 0.11, &kFee, 500000, 1733.00},
        Case{"limit of the top bracket", '@', 0.01, 0.11, &kFee, 1000001, 2558.00},
        Case{"limit of slot 1", 'F', 1, 0, &kFixed, 100, 10},
        Case{"second bracket", 'F', 1, 0, &kFixed, 101, 20},
        Case{"limit of the second bracket", 'F', 1, 0, &kFixed, 200, 20},
        Case{"above the brackets", 'F', 1, 0, &kFixed, 201, 40},
        // Above the top: a step amount per U for "D", T percent for "$".
        Case{"two steps above", 'D', 100, 5.15, &kDuty, 725101, 4.75 + 2 * 5.15},
        Case{"percent above", '$', 100, 5.15, &kDuty, 725101, 4.75 + 200 * 5.15 / 100},
        // Nothing charged: V(1) in the fixed modes, 0 in the percentage modes.
        Case{"zero", '$', 100, 5.15, &kDuty, 0, 1.90},
        Case{"zero", 'D', 100, 5.15, &kDuty, 0, 1.90},
        Case{"zero", 'F', 1, 0, &kFixed, 0, 10},
        Case{"zero", '@', 0.01, 0.11, &kFee, 0, 963},
        Case{"zero", 'C', 100, 5.15, &kDuty, 0, 0},
        Case{"zero", '%', 100, 5.15, &kDuty, 0, 0},
        Case{"zero", '?', 100, 0, &kConcession, 0, 0},
        Case{"zero", '*', 100, 5.15, &kDuty, 0, 0},
        Case{"unknown mode", 'X', 100, 5.15, &kDuty, 500000, 0},
        Case{"no mode", '\0', 100, 5.15, &kDuty, 500000, 0}));

TEST(ScaleCharge, RoundingStepAndTopBracket) {
    // A step of 100 in "C": 80,001 at 1.9 % is charged on 80,100.
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(Scale('C', 100, 5.15, kDuty), 80001), 2), 1521.90);
    // A step of 0 counts as a cent: 123.456 at 10 % is charged on 123.46, not on 124.
    RateScale tenPercent = Scale('C', 0, 0, {{1000, 10}});
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(tenPercent, 123.456), 2), 12.35);
    tenPercent.roundStep = 1;
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(tenPercent, 123.456), 2), 12.40);
    // "@" above L(7) whatever L(8) holds.
    Bands fee = kFee;
    fee[7].first = 9e9;
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(Scale('@', 0.01, 0.11, fee), 2000001), 2), 3658.00);
    // Bands past N are held but not used.
    EXPECT_DOUBLE_EQ(RoundAmount(ScaleCharge(Scale('$', 100, 0, kDuty, 2), 200000), 2), 2.85);
}

TEST(ScaleCharge, EmptyScaleChargesNothing) {
    RateScale empty;
    empty.ClearBands();
    for (char mode : {'$', 'D', '*', 'C', '%', '?', '@', 'F'}) {
        empty.mode = mode;
        EXPECT_DOUBLE_EQ(ScaleCharge(empty, 0), 0) << mode;
        EXPECT_DOUBLE_EQ(ScaleCharge(empty, 1000), mode == '%' || mode == '?' ? -1 : 0) << mode;
    }
}

TEST(ScaleNames, WaterRegionsAndCumulativeScales) {
    struct Name {
        const char* name;
        bool water;
        int region;
    };
    for (const Name& n : {Name{"WATERRATESM", true, 1}, Name{"WATERRATESP", true, 2}, Name{"WATERRATESC", true, 3},
                          Name{"WATERRATESm", true, 4}, Name{"WATERRATESX", true, 4}, Name{"WATERRATES", false, 0},
                          Name{"WATERRATESMM", false, 0}, Name{"settstam", false, 0}}) {
        int region = 0;
        EXPECT_EQ(IsWaterScaleName(n.name, &region), n.water) << n.name;
        if (n.water) {
            EXPECT_EQ(region, n.region) << n.name;
        }
    }
    EXPECT_EQ(EffectiveScaleMode("SettLtax", '%'), 'C');
    EXPECT_EQ(EffectiveScaleMode("settafe2", '$'), 'C');
    EXPECT_EQ(EffectiveScaleMode("SETTAFEE", 0), 'C');
    EXPECT_EQ(EffectiveScaleMode("SettVse5", '@'), '@');
    EXPECT_EQ(EffectiveScaleMode("SETT", '?'), '?');
}

// ---- through the session ----

class SessionScales : public ::testing::Test {
protected:
    void SetUp() override { doc = office.NewSession(); }

    double Charge(const char* name, double amount) {
        gst = -1;
        code = '#';
        rounded = -1;
        return doc->CalculateScaleAmount(name, &gst, &code, &rounded, amount);
    }
    bool Scale(const char* name, char mode, double u, double t, const Bands& bands, char tax = ' ') {
        coretest::ScaleSpec spec;
        spec.mode = mode;
        spec.taxCode = tax;
        spec.round = u;
        spec.rate = t;
        spec.bands = bands;
        return office.MakeScaleTable(name, spec);
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    double gst = 0, rounded = 0;
    char code = 0;
};

TEST_F(SessionScales, ChargeGstAndCodeOfTheScale) {
    ASSERT_TRUE(Scale("SettPse5", '@', 0.01, 0.11, kFee, 'I'));
    ASSERT_TRUE(Scale("SettStam", '%', 100, 5.15, kDuty, 'G'));
    ASSERT_TRUE(Scale("SettTran", 'D', 100, 5.15, kDuty));

    // Inclusive: the result is the charge less its GST.
    EXPECT_DOUBLE_EQ(Charge("SettPse5", 300000), 1175.45);
    EXPECT_DOUBLE_EQ(rounded, 1293.00);
    EXPECT_DOUBLE_EQ(gst, 117.55);
    EXPECT_EQ(code, 'I');
    // Exclusive: the charge itself, GST beside it.
    EXPECT_DOUBLE_EQ(Charge("SettStam", 1000000), 42615.50);
    EXPECT_DOUBLE_EQ(gst, 4261.55);
    EXPECT_EQ(code, 'G');
    // No code: no GST part and no message.
    EXPECT_DOUBLE_EQ(Charge("SettTran", 500000), 4.75);
    EXPECT_DOUBLE_EQ(gst, 0);
    EXPECT_EQ(code, ' ');
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SessionScales, BandsByPositionStartDateAndNineteenBands) {
    // The concession table ends in STARTDATE, which is no band.
    coretest::ScaleSpec concession;
    concession.mode = '?';
    concession.taxCode = 'F';
    concession.round = 100;
    concession.bands = kConcession;
    ASSERT_TRUE(office.MakeScaleTable("settstafh5", concession));
    EXPECT_DOUBLE_EQ(Charge("settstafh5", 500000), 13433.00);
    EXPECT_DOUBLE_EQ(Charge("settstafh5", 530001), -1.00);

    // Twenty pairs and a count of 20: only nineteen bands are held.
    coretest::ScaleSpec wide;
    wide.mode = 'C';
    wide.round = 1;
    wide.rate = 50;
    for (int k = 1; k <= 20; ++k) wide.bands.push_back({100.0 * k, 1});
    ASSERT_TRUE(office.MakeScaleTable("SettWide", wide));
    EXPECT_DOUBLE_EQ(Charge("SettWide", 2000), 19 + 50);

    // A stored step of 0 counts as a cent.
    ASSERT_TRUE(Scale("SettCent", 'C', 0, 0, {{1000, 10}}));
    EXPECT_DOUBLE_EQ(Charge("SettCent", 123.456), 12.35);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SessionScales, OneScaleIsKeptUnderItsExactName) {
    ASSERT_TRUE(Scale("settsta5", 'C', 100, 5.15, kDuty));
    EXPECT_DOUBLE_EQ(Charge("settsta5", 500000), 17765.00);
    // Changed on disk: the same name keeps what it loaded, another spelling reloads.
    ASSERT_TRUE(Scale("settsta5", 'C', 100, 5.15, {{120000, 1}, {150000, 1}, {360000, 1}, {725000, 1}}));
    EXPECT_DOUBLE_EQ(Charge("settsta5", 500000), 17765.00);
    EXPECT_DOUBLE_EQ(Charge("SETTSTA5", 500000), 5000.00);

    // Forgetting the scale makes the next call read the table again.
    ASSERT_TRUE(Scale("settsta5", '$', 100, 5.15, kDuty));
    EXPECT_DOUBLE_EQ(Charge("SETTSTA5", 500000), 5000.00);
    doc->ForgetRateScale();
    EXPECT_DOUBLE_EQ(Charge("SETTSTA5", 500000), 4.75);
}

TEST_F(SessionScales, LandTaxAndAgentFeeAreCumulativeInEveryCase) {
    // Stored as "$", which would give the band's value.
    ASSERT_TRUE(Scale("settltax", '$', 100, 5.15, kDuty));
    EXPECT_DOUBLE_EQ(Charge("SettLtax", 500000), 17765.00);
    ASSERT_TRUE(Scale("settltax", '$', 100, 0, kDuty));
    // Another spelling is another name: loaded again, still cumulative.
    EXPECT_DOUBLE_EQ(Charge("settltax", 1000000), 28452.50);
    ASSERT_TRUE(Scale("SettAfe2", '%', 100, 0, kDuty));
    EXPECT_DOUBLE_EQ(Charge("SETTAFE2", 1000000), 28452.50);  // "%" with no rate above: -1
}

TEST_F(SessionScales, WaterRegionsByLetter) {
    ASSERT_TRUE(office.MakeSchemaTable(office.dataDir + "\\waterrates.dbf", WaterRatesTableFields()));
    std::vector<std::pair<const char*, CString>> values;
    std::vector<CString> names;  // keep the field names alive
    names.reserve(100);
    auto set = [&](const char* format, int region, int k, const CString& value) {
        CString name;
        name.Format(format, region, k);
        names.push_back(name);
        values.push_back({names.back(), value});
    };
    // Region 1: six levels of 10 kL at 100 c/kL, 1000 c/kL above, GST on top.
    // Region 2: 50 c/kL throughout. Region 4: ten levels at 200 c/kL, 5000 c/kL above.
    for (int k = 1; k <= 6; ++k) {
        CString level;
        level.Format("%d", 10 * k);
        set("WAT%dLEV%d", 1, k, level);
        set("WAT%dRATE%d", 1, k, "100");
        set("WAT%dLEV%d", 2, k, level);
        set("WAT%dRATE%d", 2, k, "50");
    }
    for (int k = 1; k <= 10; ++k) {
        CString level;
        level.Format("%d", 10 * k);
        set("WAT%dLEV%d", 4, k, level);
        set("WAT%dRATE%d", 4, k, "200");
    }
    set("WAT%dRATEAT", 1, 0, "1000");
    set("WAT%dTAX", 1, 0, "G");
    set("WAT%dRATEAT", 2, 0, "50");
    set("WAT%dRATEAT", 4, 0, "5000");
    set("WAT%dROUND", 4, 0, "1");
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\waterrates.dbf", values));

    EXPECT_DOUBLE_EQ(Charge("WATERRATESM", 70), 60 + 100);  // six levels, then 10 kL at $10
    EXPECT_DOUBLE_EQ(gst, 16);
    EXPECT_EQ(code, 'G');
    EXPECT_DOUBLE_EQ(Charge("WATERRATESP", 70), 35);
    EXPECT_DOUBLE_EQ(Charge("WATERRATESm", 70), 140);  // a lower-case letter is region 4
    EXPECT_EQ(code, ' ');
    EXPECT_DOUBLE_EQ(Charge("WATERRATESX", 110), 200 + 500);
    EXPECT_DOUBLE_EQ(Charge("WATERRATESX", 109.5), 200 + 500);  // steps of 1 kL
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SessionScales, FailedLoadChargesNothingAndIsReportedOnce) {
    ASSERT_TRUE(Scale("settsta5", 'C', 100, 5.15, kDuty, 'G'));
    EXPECT_DOUBLE_EQ(Charge("settsta5", 500000), 17765.00);

    // A missing table does not compute with the bands held before.
    EXPECT_DOUBLE_EQ(Charge("SettNone", 500000), 0);
    EXPECT_DOUBLE_EQ(rounded, 0);
    EXPECT_DOUBLE_EQ(gst, 0);
    EXPECT_EQ(code, ' ');
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const CString text = boxes.boxes[0].text;
    EXPECT_EQ(text.Find(("Cannot open " + office.Native("T:\\data") + "/SettNone: Res ").c_str()), 0) << text.str();
    const CString closing = "\nPlease return to main screen and then try again.";
    EXPECT_EQ(text.Right(closing.GetLength()), closing) << text.str();

    EXPECT_DOUBLE_EQ(Charge("SettNone", 500000), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // Naming another scale replaces the empty one; naming the missing one again retries.
    EXPECT_DOUBLE_EQ(Charge("settsta5", 500000), 17765.00);
    EXPECT_DOUBLE_EQ(Charge("SettNone", 500000), 0);
    EXPECT_EQ(boxes.boxes.size(), 2u);

    // A table without a header field is no scale either.
    ASSERT_TRUE(office.MakeTable(office.dataDir + "\\SettHalf.dbf",
                                 {{"RATECODE", 'C', 1}, {"RATEMODE", 'C', 1}, {"RATEROUND", 'N', 12, 2}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\SettHalf.dbf", {{"RATEMODE", "$"}}));
    EXPECT_DOUBLE_EQ(Charge("SettHalf", 500000), 0);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text.Find(("Cannot open " + office.Native("T:\\data") + "/SettHalf: Res ").c_str()), 0);
}

}  // namespace
