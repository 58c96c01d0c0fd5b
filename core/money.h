// Shared arithmetic of amounts: rounding, GST by tax-code letter, reading typed amounts,
// money text with thousands separators, a tolerant equality test, and the word tables that
// cheques and receipts spell amounts from. Amounts are doubles throughout.
#pragma once

#include "platform/mfc/cstring.h"

struct TaxCodeRow {
    char code;
    bool gstExempt;
    bool inclusive;
    double rate;  // percent
};

// Searched in order; fixed in the program, never stored in the database.
extern const TaxCodeRow TaxCodeTable[8];

extern const char* const NumberWords[20];  // "Zero" .. "Nineteen"
extern const char* const TensWords[10];    // "", "Ten", "Twenty" .. "Ninety"

// Half away from zero, computed on the double value: 1.005 is slightly below 1.005 in
// binary and so rounds to 1.00.
double RoundAmount(double amount, int places);
// The same to 2 places in single precision; the result carries single-precision error.
double RoundFloat2(double amount);

// Writes the GST part of `amount` to `gst`. An inclusive code returns the GST-exclusive
// amount; every other code returns the amount unchanged. An unknown code other than a
// blank is reported to the user and treated as GST-exempt.
double SplitGst(double amount, char taxCode, double& gst);

// The amount of a money text as it is typed or shown: blanks around it, at most one sign
// ("-" or "+") and one "$" before the digits (blanks may follow either), digits with ","
// between them, a blank only before a group of three ("1 000"), then "." and digits. An empty
// or blank text reads 0. False for any other text, such as "(12.50)", "12.50-", "1e3",
// "12 50" or "--5": none of them is read as some other number.
bool TryParseAmount(const CString& text, double& amount);
// The same for an amount another program wrote: each "," starts a group of exactly three
// digits after a first group of one to three, and no blank stands between digits, so that
// "12,50" is refused rather than read as 1250.
bool TryParseWrittenAmount(const CString& text, double& amount);
// TryParseAmount's number, 0 for a text it refuses.
double ParseAmount(const CString& text);
// Two decimals with a comma before every group of three integer digits; "-0.00" shows as
// "0.00". Meant for amounts of up to 12 integer digits; larger ones still come out whole.
CString FormatMoney(double amount);
// |a - b| < 0.0001
bool AmountsEqual(double a, double b);
