// Text operations shared by the template reader and its two small languages (the .CALC
// expressions and the .IF conditions). Every value of those languages is a text; numbers
// are read from texts and written back with two decimals, independent of the C locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtfproc {

// The truth values that comparisons and logical operators push.
inline constexpr const char* kTrueValue = "@!TRUE@!";
inline constexpr const char* kFalseValue = "@!FALSE@!";

// The text without its leading and trailing blanks and tabs.
std::string TrimBlanks(std::string_view text);

// The leading decimal number of the text (leading white space skipped; optional sign,
// digits, decimal point, exponent); the rest is ignored. 0 when no number can be read.
double ToNumber(std::string_view text);

// True when the whole text, not merely its start, is one decimal number that begins
// with a digit ("12", "12.50"; not "12 Smith St", not " 12").
bool IsWholeNumber(std::string_view text);

// Fixed point with exactly two decimals, rounded to nearest: 2.5 -> "2.50", -4 -> "-4.00".
// An infinite or undefined quotient is written "inf", "-inf" or "nan".
std::string FormatNumber(double number);

// The integer in decimal, no padding.
std::string FormatInteger(long long number);

// Takes the top text off the stack. An empty stack writes "Unexpected end of line" to
// the error stream and gives the empty text.
std::string PopValue(std::vector<std::string>& stack);

// Writes one diagnostic line to the standard error stream.
void ReportError(const std::string& message);

inline bool StartsWithDigit(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace rtfproc
