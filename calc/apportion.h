// Apportionment of the periodic outgoings between seller and buyer by days around the
// adjustment date: water rates, the regional water board, shire rates, strata levies, the nine
// extra rates, water consumption by meter readings and land tax. Each routine works on the
// process's calculation state (CalcState(), calc_state.h) in place, reports nothing and
// returns 1.
//
// Rules every routine keeps:
//  1. Arithmetic is in doubles, in the order the formulas are written; r2 and r4 are
//     RoundAmount to 2 and 4 places.
//  2. A day count is the quotient of a difference of date values (core's local-midnight time
//     values, daylight saving never applied) plus the routine's offset, by 86,400, truncated
//     toward zero: +86,400 where the first day counts, +172,800 in the accruing penalty.
//  3. A quotient whose divisor is 0 (a period of no days, a strata entitlement total of 0, a
//     billing year of no days) counts as 0: the share it makes is 0 and the other share, its
//     complement, takes the whole amount. No stored amount becomes infinite or undefined.
//  4. Full mode (partial = 0, the recalculation's) ends by moving HELDVTOT and HELDPTOT by the
//     change of the seller's and buyer's balances, each only when that side's held amount is
//     not 0; partial mode (the adjustment dialogs', which keep those totals themselves) skips
//     that and the routine's defaulting. The two water-rates routines always move them.
//  5. A routine changes only members of its own group, the held totals and nothing else.
#pragma once

class CSettlementDoc;

// Metropolitan water rates (WAWA): the period WAWADAT3 to WAWADAT4 (the financial year
// YearDat1 to YearDat2 where 0), the accruing penalty from the date issued and the change-over
// date, the shares of the current charge with the rate increase or of an interim notice and
// the charge after it (negative day counts moved to the other side), balances, credit and the
// adjustment total.
int CalcWaterRates();

// The regional water board (BUSS). The reading form, when WATERCALC is 2 or WATERCALC is 0 and
// WATERAUTH without trailing blanks is "BWB": the seller's charge for the reading period (or
// the days to the adjustment or possession date) at BUSSARATE / 365 a day plus arrears, the
// seller's balance after payment never below 0, the buyer's members untouched. Otherwise the
// notice form: as the water rates over the financial year, day counts not normalised.
int CalcRegionalWaterRates();

// Shire rates (SHIR) over the financial year: the penalty as entered, day counts not
// normalised (an adjustment date outside the year gives a negative share).
int CalcShireRates(int partial);

// Strata levies, or with STRAInsure the strata insurance premium (STRA), over STRADAT1 to
// STRADAT2 (both needed, else no days and no shares): the amount due and already paid, the
// unit's part by lot entitlement, one seller's day less with STRAInsInc. Full mode first
// defaults a blank STRAENQVP to "P" and a zero entitlement to 1.
int CalcStrataLevies(int partial);

// Extra rate e (0 EXTR, 1 to 8 EXT1 to EXT8) over its own EXTRDAT1 to EXTRDAT2; without an
// interim date both must be set, else no days and no current shares. An e outside 0 to 8
// changes nothing and returns 0.
int CalcExtraRates(int partial, int e);

// Water consumption (WAEX) by days ("D"), by an annual estimate ("A") or by volume ("V"): the
// billing year WAEXDAT4 to the same day a year later (29 February to 1 March), the reading
// clamped into it, usage, the seller's charge and balance. Methods "A" and "V" price the
// quantities on the water scale "WATERRATES" and WAEXMODE through
// doc.CalculateScaleAmount (charge plus its GST). Full mode first defaults a blank WAEXMODE
// to "M", a blank WAEXCALC to "D" and a zero WAEXDAT4 to WAEXDAT1, and ends by moving HELDVTOT
// when WAEXTru is not 0.
int CalcWaterConsumption(CSettlementDoc& doc, int partial);

// Land tax (LTAX). Full mode, when METROFLAG differs from the MetroFlag of the last
// calculation: the improvement tax again (0 outside the metropolitan area, else by the
// rate library's threshold and rate, scaled by the areas after and before unless the area
// before is 0), the year's tax (0 with OWNER30JUO, rounded down to 5 cents for adjustment
// dates from 1/07/1991) and the amount paid; partial mode always works out the amount paid
// from ltaxcur as it stands. Then the days of the financial year (the whole year the seller's
// when the buyer occupies or land tax is not adjusted, the credit then off), the buyer's share
// first, balances and the adjustment total.
int CalcLandTax(int partial);
