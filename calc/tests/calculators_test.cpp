// The Calculators sheet's arithmetic: area and length conversions from each kind of box, the
// acres group kept as typed, whole days with the half-second toward the sign, the financial
// year around 1 July and leap years, and the penalty worked by hand.
#include "calc/calculators.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What the page writes back into a box.
std::string F(double v) {
    // Six decimals is the precision of a box's text, so comparing these strings ignores
    // differences too small to be shown.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

AreaValues AreaIn(AreaUnit u, double v) {
    // The braces zero the other boxes, so the conversion sees a value in the named box alone.
    AreaValues in{};
    in[static_cast<size_t>(u)] = v;
    return in;
}

// The unit's enum value is its index. One overload for each kind of array stops a length unit from
// being used on areas, and the other way round.
double At(const AreaValues& a, AreaUnit u) { return a[static_cast<size_t>(u)]; }
double At(const LengthValues& a, LengthUnit u) { return a[static_cast<size_t>(u)]; }

TEST(AreaConvert, OneHectareFillsEveryBox) {
    const AreaValues a = ConvertArea(AreaUnit::Hectares, AreaIn(AreaUnit::Hectares, 1));
    EXPECT_EQ(F(At(a, AreaUnit::Metres)), "10000.000000");
    EXPECT_EQ(F(At(a, AreaUnit::Hectares)), "1.000000");
    // Acres and roods come out whole and perches take the rest. 2 acres are 320 perches and 1 rood
    // is 40, which with 35.368322 makes 395.368322 perches; times 30.25 that is 11959.89 square
    // yards.
    EXPECT_EQ(At(a, AreaUnit::Acres), 2);
    EXPECT_EQ(At(a, AreaUnit::Roods), 1);
    EXPECT_EQ(F(At(a, AreaUnit::Perches)), "35.368322");
    EXPECT_EQ(F(At(a, AreaUnit::Yards)), "11959.891737");
    EXPECT_EQ(F(At(a, AreaUnit::Feet)), "107639.025633");
    EXPECT_EQ(F(At(a, AreaUnit::Squares)), "1076.390256");
    EXPECT_EQ(F(At(a, AreaUnit::Miles)), "0.003861");
}

TEST(AreaConvert, AcresGroupGivesOneAreaAndStaysAsTyped) {
    AreaValues in{};
    in[static_cast<size_t>(AreaUnit::Acres)] = 2;
    in[static_cast<size_t>(AreaUnit::Roods)] = 2;
    in[static_cast<size_t>(AreaUnit::Feet)] = 999;  // another box's stale value plays no part
    // The three boxes are read together whichever of them was left. 2 acres and 2 roods are 320 +
    // 80 = 400 perches, or 2.5 acres, and 2.5 / 640 is 0.00390625 square miles.
    for (AreaUnit from : {AreaUnit::Acres, AreaUnit::Roods, AreaUnit::Perches}) {
        const AreaValues a = ConvertArea(from, in);
        EXPECT_DOUBLE_EQ(At(a, AreaUnit::Miles), 0.00390625);
        EXPECT_EQ(At(a, AreaUnit::Acres), 2);
        EXPECT_EQ(At(a, AreaUnit::Roods), 2);
        EXPECT_EQ(At(a, AreaUnit::Perches), 0);
        EXPECT_DOUBLE_EQ(At(a, AreaUnit::Yards), 400 * 30.25);
    }
    // 5 roods stay 5 roods rather than becoming an acre and a rood.
    const AreaValues five = ConvertArea(AreaUnit::Roods, AreaIn(AreaUnit::Roods, 5));
    EXPECT_EQ(At(five, AreaUnit::Roods), 5);
    EXPECT_EQ(At(five, AreaUnit::Acres), 0);
}

TEST(AreaConvert, OneMileSplitsIntoWholeAcres) {
    const AreaValues a = ConvertArea(AreaUnit::Miles, AreaIn(AreaUnit::Miles, 1));
    EXPECT_EQ(At(a, AreaUnit::Acres), 640);
    EXPECT_EQ(At(a, AreaUnit::Roods), 0);
    EXPECT_EQ(At(a, AreaUnit::Perches), 0);
    // This metric factor is the one behind the hectare figures too: 102,400 perches over 258.999
    // hectares gives 395.368322 perches each. A finer factor would change the expected texts of
    // both tests.
    EXPECT_EQ(F(At(a, AreaUnit::Metres)), "2589990.000000");
}

TEST(AreaConvert, EachSmallUnitRoundTrips) {
    // One acre typed as feet, yards or squares comes back as exactly one acre.
    const double perches = 160;
    // 160 perches are 4,840 yards, 43,560 feet or 435.6 squares. The risk is in taking whole
    // acres: a result a hair under 1 would be cut to 0 acres and 3 roods, with the rest in
    // perches.
    const struct { AreaUnit u; double v; } cases[] = {
        {AreaUnit::Feet, perches * 30.25 * 9},
        {AreaUnit::Yards, perches * 30.25},
        {AreaUnit::Squares, perches * 30.25 * 9 / 100},
    };
    for (const auto& c : cases) {
        const AreaValues a = ConvertArea(c.u, AreaIn(c.u, c.v));
        EXPECT_EQ(F(At(a, AreaUnit::Acres)), "1.000000");
        EXPECT_EQ(F(At(a, AreaUnit::Roods)), "0.000000");
        // The expected value goes through F as well, because 0.0015625 lies on a rounding edge at
        // six decimals.
        EXPECT_EQ(F(At(a, AreaUnit::Miles)), F(1.0 / 640));
    }
    const AreaValues zero = ConvertArea(AreaUnit::Metres, AreaValues{});
    for (double v : zero) EXPECT_EQ(v, 0);
}

TEST(LengthConvert, OneChain) {
    const LengthValues l = ConvertLength(LengthUnit::Chains, 1);
    EXPECT_EQ(F(At(l, LengthUnit::Yards)), "22.000000");
    EXPECT_EQ(F(At(l, LengthUnit::Feet)), "66.000000");
    EXPECT_EQ(F(At(l, LengthUnit::Inches)), "792.000000");
    EXPECT_EQ(F(At(l, LengthUnit::Links)), "100.000000");
    EXPECT_EQ(F(At(l, LengthUnit::Rods)), "4.000000");
    EXPECT_EQ(F(At(l, LengthUnit::Miles)), "0.012500");
    EXPECT_EQ(F(At(l, LengthUnit::Metres)), "20.116800");
    EXPECT_EQ(At(l, LengthUnit::Kilometres), 20.1168 / 1000);
    EXPECT_EQ(At(l, LengthUnit::Chains), 1);
}

TEST(LengthConvert, EveryUnitFromItsOwnBox) {
    // Five of the cases are the same length, one yard, entered in different units, so they must
    // agree on 36 inches and 0.9144 metres.
    const struct { LengthUnit u; double v; const char* inches; const char* metres; } cases[] = {
        {LengthUnit::Miles, 1, "63360.000000", "1609.344000"},
        {LengthUnit::Inches, 36, "36.000000", "0.914400"},
        {LengthUnit::Feet, 3, "36.000000", "0.914400"},
        {LengthUnit::Yards, 1, "36.000000", "0.914400"},
        {LengthUnit::Rods, 1, "198.000000", "5.029200"},
        {LengthUnit::Links, 100, "792.000000", "20.116800"},
        {LengthUnit::Kilometres, 0.0009144, "36.000000", "0.914400"},
        {LengthUnit::Metres, 0.9144, "36.000000", "0.914400"},
    };
    for (const auto& c : cases) {
        const LengthValues l = ConvertLength(c.u, c.v);
        EXPECT_EQ(F(At(l, LengthUnit::Inches)), c.inches) << static_cast<int>(c.u);
        EXPECT_EQ(F(At(l, LengthUnit::Metres)), c.metres) << static_cast<int>(c.u);
        EXPECT_EQ(At(l, c.u), c.v);  // the box left gets its own value back
    }
}

TEST(WholeDays, HalfASecondTowardTheSign) {
    // Half a second is added away from zero and the rest of the day is cut off. 30 days less 0.4
    // seconds becomes 30 days, but a day less one second is still short and gives 0. An hour
    // gained or lost to daylight saving is dropped the same way: 13 days and 23 hours are 13.
    const struct { double seconds; int days; } cases[] = {
        {30 * 86400.0, 30},       {-86400.0, -1},         {30 * 86400.0 - 0.4, 30},
        {-86400.0 + 0.4, -1},     {86400.0 - 1, 0},       {-86400.0 + 1, 0},
        {0, 0},                   {14 * 86400.0 + 3600, 14},  // a daylight-saving hour more
        {13 * 86400.0 + 82800, 13},
    };
    for (const auto& c : cases) EXPECT_EQ(WholeDaysOfSpan(c.seconds), c.days) << c.seconds;
}

TEST(FinancialYear, AroundFirstJulyAndLeapYears) {
    // From July on a date belongs to the year starting in its own calendar year, before that to
    // the one starting the year before.
    EXPECT_EQ(FinancialYearStart(2025, 7), 2025);
    EXPECT_EQ(FinancialYearStart(2026, 6), 2025);
    EXPECT_EQ(FinancialYearStart(2024, 1), 2023);
    EXPECT_EQ(FinancialYearStart(2023, 12), 2023);
    EXPECT_EQ(FinancialYearDays(2025), 365);
    // The February of a financial year falls in the calendar year after its start, so the year
    // from July 2023 has the leap day of 2024.
    EXPECT_EQ(FinancialYearDays(2023), 366);
    EXPECT_EQ(FinancialYearDays(2024), 365);
    EXPECT_EQ(FinancialYearDays(2099), 365);  // 2100 is no leap year
    EXPECT_EQ(FinancialYearDays(1999), 366);  // 2000 is
}

TEST(Penalty, WorkedByHand) {
    // 100,000 × 10% ÷ 365 = 27.3972… → 27.40 a day; 14 days → 383.60.
    const PenaltyResult r = CalculatePenalty(14 * 86400.0, 100000, 10);
    EXPECT_EQ(r.daysLate, 14);
    EXPECT_EQ(F(r.daily), "27.400000");
    // The daily amount is rounded to cents before it is multiplied: 27.40 × 14 = 383.60, where the
    // unrounded amount would give 383.56.
    EXPECT_EQ(F(r.total), "383.600000");
    // An actual date before the due date gives negative days and a negative total; it is not cut
    // off at zero.
    const PenaltyResult back = CalculatePenalty(-14 * 86400.0, 100000, 10);
    EXPECT_EQ(back.daysLate, -14);
    EXPECT_EQ(F(back.total), "-383.600000");
    const PenaltyResult none = CalculatePenalty(14 * 86400.0, 100000, 0);
    EXPECT_EQ(none.daily, 0);
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(CalculatePenalty(14 * 86400.0, 0, 10).total, 0);
}

}  // namespace
