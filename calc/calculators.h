// The arithmetic of the Calculators sheet without its windows: the area and length converters,
// the whole days of a span, the financial year that holds a date and the penalty interest.
// The pages only read their boxes, call these and write "%f" of the results back.
//
// Invariants:
//  1. A conversion depends only on the unit left and its value (for the acres group, the
//     three boxes of that group); the factors and the order of operations are those of the
//     office's tables, so rounding matches the figures users already know.
//  2. The unit left gets its own value back (the acres group keeps all three as typed).
//  3. Whole days round half a second toward the span's sign, then drop the fraction.
//  4. The penalty divides by 365 in every year; the daily figure is rounded to cents, the
//     total is not rounded further.
#pragma once

#include <array>
#include <cstdint>

// Boxes of the area page, top to bottom.
enum class AreaUnit { Feet, Yards, Miles, Squares, Acres, Roods, Perches, Hectares, Metres };
using AreaValues = std::array<double, 9>;  // indexed by AreaUnit

// `in` holds every box's current number; only the unit left (and the acres group) is read.
AreaValues ConvertArea(AreaUnit from, const AreaValues& in);

// Boxes of the length page, top to bottom.
enum class LengthUnit { Inches, Feet, Yards, Miles, Chains, Rods, Links, Kilometres, Metres };
using LengthValues = std::array<double, 9>;  // indexed by LengthUnit

LengthValues ConvertLength(LengthUnit from, double value);

// The whole days of a span given in seconds (possibly with a fraction of a day).
int WholeDaysOfSpan(double seconds);

// The first year of the financial year (1 July to 30 June) holding month `month` (1..12) of
// `year`, and the days of that financial year (365, or 366 when it holds 29 February).
int FinancialYearStart(int year, int month);
int FinancialYearDays(int startYear);

struct PenaltyResult {
    int daysLate;
    double daily;
    double total;
};
// Span in seconds from the due to the actual settlement date.
PenaltyResult CalculatePenalty(double spanSeconds, double balance, double ratePercent);
