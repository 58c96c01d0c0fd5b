#include "calc/calculators.h"

#include "core/money.h"

#include <cmath>

namespace {

constexpr double kPerchesPerMile = 102400.0;
constexpr double kMetresPerMile = 2589990.0;
constexpr double kHectaresPerMile = 258.999;

double A(const AreaValues& v, AreaUnit u) { return v[static_cast<size_t>(u)]; }
double& A(AreaValues& v, AreaUnit u) { return v[static_cast<size_t>(u)]; }
double& L(LengthValues& v, LengthUnit u) { return v[static_cast<size_t>(u)]; }

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

AreaValues ConvertArea(AreaUnit from, const AreaValues& in) {
    const double v = A(in, from);
    double p = 0;  // perches
    double m = 0;  // square miles
    switch (from) {
    case AreaUnit::Feet: p = v / 9 / 30.25; m = p / kPerchesPerMile; break;
    case AreaUnit::Yards: p = v / 30.25; m = p / kPerchesPerMile; break;
    case AreaUnit::Squares: p = v * 100 / 9 / 30.25; m = p / kPerchesPerMile; break;
    case AreaUnit::Acres:
    case AreaUnit::Roods:
    case AreaUnit::Perches: {
        const double acres = A(in, AreaUnit::Acres), roods = A(in, AreaUnit::Roods);
        const double perches = A(in, AreaUnit::Perches);
        p = acres * 160 + roods * 40 + perches;
        m = (acres + roods * 0.25 + perches / 160) / 640;
        break;
    }
    case AreaUnit::Miles: m = v; p = m * 640 * 160; break;
    case AreaUnit::Hectares: m = v / kHectaresPerMile; p = m * 640 * 160; break;
    case AreaUnit::Metres: m = v / kMetresPerMile; p = m * 640 * 160; break;
    }
    AreaValues out{};
    A(out, AreaUnit::Yards) = p * 30.25;
    A(out, AreaUnit::Feet) = A(out, AreaUnit::Yards) * 9;
    A(out, AreaUnit::Squares) = A(out, AreaUnit::Feet) / 100;
    A(out, AreaUnit::Miles) = m;
    A(out, AreaUnit::Metres) = m * kMetresPerMile;
    A(out, AreaUnit::Hectares) = A(out, AreaUnit::Metres) / 10000;
    if (from == AreaUnit::Acres || from == AreaUnit::Roods || from == AreaUnit::Perches) {
        for (AreaUnit u : {AreaUnit::Acres, AreaUnit::Roods, AreaUnit::Perches}) A(out, u) = A(in, u);
    } else {
        const double acres = std::trunc(p / 160);
        const double left = p - acres * 160;
        const double roods = std::trunc(left / 40);
        A(out, AreaUnit::Acres) = acres;
        A(out, AreaUnit::Roods) = roods;
        A(out, AreaUnit::Perches) = left - roods * 40;
    }
    return out;
}

LengthValues ConvertLength(LengthUnit from, double v) {
    double i = 0;  // inches
    double m = 0;  // metres
    switch (from) {
    case LengthUnit::Inches: i = v; m = v * 0.0254; break;
    case LengthUnit::Feet: i = v * 12; m = v / 3 * 0.9144; break;
    case LengthUnit::Yards: i = v * 36; m = i * 0.0254; break;
    case LengthUnit::Miles: i = v * 63360; m = i * 0.0254; break;
    case LengthUnit::Chains: m = v * 20.1168; i = m / 0.0254; break;
    case LengthUnit::Rods: i = v * 5.5 * 3 * 12; m = i * 0.0254; break;
    case LengthUnit::Links: i = v * 7.92; m = i * 0.0254; break;
    case LengthUnit::Kilometres: m = v * 1000; i = m / 0.0254; break;
    case LengthUnit::Metres: m = v; i = v / 0.0254; break;
    }
    LengthValues out{};
    L(out, LengthUnit::Inches) = i;
    L(out, LengthUnit::Feet) = i / 12;
    L(out, LengthUnit::Yards) = i / 36;
    L(out, LengthUnit::Rods) = L(out, LengthUnit::Yards) / 5.5;
    L(out, LengthUnit::Links) = i / 7.92;
    L(out, LengthUnit::Miles) = L(out, LengthUnit::Yards) / 1760;
    L(out, LengthUnit::Chains) = m / 20.1168;
    L(out, LengthUnit::Metres) = m;
    L(out, LengthUnit::Kilometres) = m / 1000;
    L(out, from) = v;
    return out;
}

int WholeDaysOfSpan(double seconds) {
    const double days = seconds / 86400.0;
    const double half = 0.5 / 86400.0;
    return static_cast<int>(std::trunc(days + (days < 0 ? -half : half)));
}

int FinancialYearStart(int year, int month) { return month >= 7 ? year : year - 1; }

int FinancialYearDays(int startYear) { return IsLeap(startYear + 1) ? 366 : 365; }

PenaltyResult CalculatePenalty(double spanSeconds, double balance, double ratePercent) {
    PenaltyResult r{};
    r.daysLate = WholeDaysOfSpan(spanSeconds);
    r.daily = RoundAmount(balance * (ratePercent / 100) / 365, 2);
    r.total = r.daysLate * r.daily;
    return r;
}
