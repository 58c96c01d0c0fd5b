// Rounding, GST, amount parsing and money text: see money.h.
#include "core/money.h"

#include "core/user_message.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

const TaxCodeRow TaxCodeTable[8] = {
    {'F', true, false, 0.0},  {'G', false, false, 10.0}, {'I', false, true, 10.0},
    {'Z', false, false, 0.0}, {'1', true, false, 0.0},   {'2', false, false, 10.0},
    {'3', false, true, 10.0}, {'4', false, false, 0.0},
};

const char* const NumberWords[20] = {
    "Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};

const char* const TensWords[10] = {"",      "Ten",   "Twenty",  "Thirty", "Forty",
                                   "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

double RoundAmount(double amount, int places) {
    // One extra decimal, +-5 on it, then truncate: the order matters for values such as
    // 1.005 whose binary form lies just below the half.
    double a = amount * std::pow(10.0, places + 1);
    // The 5 must carry the amount's own sign because trunc cuts toward zero: -2.346 becomes -2346,
    // -2351, -235.1, -235 and so -2.35, where adding 5 would end at -2.34.
    if (a >= 0)
        a += 5;
    else
        a -= 5;
    a /= 10;
    a = std::trunc(a);
    return a / std::pow(10.0, places);
}

// A float holds whole numbers exactly only up to 16,777,216, so the cent count reached before the
// last division loses odd cents above 167,772.16.
double RoundFloat2(double amount) {
    float f = static_cast<float>(amount);
    float a = 1000.0f * f;
    if (f >= 0)
        a += 5.0f;
    else
        a -= 5.0f;
    a /= 10.0f;
    a = std::trunc(a);
    a /= 100.0f;
    return static_cast<double>(a);
}

double SplitGst(double amount, char taxCode, double& gst) {
    gst = 0;
    const TaxCodeRow* row = nullptr;
    for (const TaxCodeRow& r : TaxCodeTable) {
        if (r.code == taxCode) {
            row = &r;
            break;
        }
    }
    if (!row) {
        if (taxCode != ' ') {
            CString msg;
            // The cast through unsigned char keeps the hex at two digits; a negative char would
            // otherwise print with leading ffffff.
            msg.Format("TaxCode %c (%02x) not valid. Please contract Ferrowin", taxCode,
                       static_cast<unsigned>(static_cast<unsigned char>(taxCode)));
            ShowUserMessage(msg);
        }
        return amount;
    }
    if (row->gstExempt) return amount;
    if (row->inclusive) {
        // The tax is rounded first and the net taken as the remainder, so the two add up again:
        // 50.00 at 10 percent gives 50 * 10 / 110 = 4.545, hence 4.55 and 45.45.
        gst = RoundAmount(amount * row->rate / (row->rate + 100.0), 2);
        return RoundAmount(amount - gst, 2);
    }
    gst = RoundAmount(amount * row->rate / 100.0, 2);
    return amount;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t DigitRun(const std::string& s, size_t at) {
    size_t end = at;
    while (end < s.size() && IsDigit(s[end])) ++end;
    return end - at;
}

// `written`: commas only, in groups of three.
bool ScanAmount(const std::string& s, bool written, double& amount) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && IsBlank(s[i])) ++i;
    bool sign = false, dollar = false, negative = false;
    for (;;) {
        if (i < n && (s[i] == '-' || s[i] == '+') && !sign) {
            sign = true;
            negative = s[i] == '-';
        } else if (i < n && s[i] == '$' && !dollar) {
            dollar = true;
        } else {
            break;
        }
        ++i;
        while (i < n && IsBlank(s[i])) ++i;
    }
    std::string kept = negative ? "-" : "";
    size_t run = DigitRun(s, i), digits = run;
    const size_t firstRun = run;
    kept.append(s, i, run);
    i += run;
    // Typed text may have comma groups of any length, so "12,50" becomes 1250, while written text
    // refuses it, and also "1234,567" for its long first group. A blank before anything but three
    // digits ends the loop, and the leftover characters then fail the end-of-text test.
    while (run > 0 && i + 1 < n && (s[i] == ',' || s[i] == ' ') && IsDigit(s[i + 1])) {
        const size_t next = DigitRun(s, i + 1);
        if (s[i] == ' ' && (written || next != 3)) break;
        if (written && (next != 3 || firstRun > 3)) return false;
        kept.append(s, i + 1, next);
        digits += next;
        i += 1 + next;
        run = next;
    }
    if (i < n && s[i] == '.') {
        const size_t decimals = DigitRun(s, i + 1);
        kept.append(s, i, 1 + decimals);
        digits += decimals;
        i += 1 + decimals;
    }
    while (i < n && IsBlank(s[i])) ++i;
    if (i != n) return false;
    // Without digits only a truly blank text counts as 0; a lone "-", "$" or "." is refused.
    if (digits == 0) {
        if (sign || dollar || kept.find('.') != std::string::npos) return false;
        amount = 0;  // blank or empty
        return true;
    }
    const double value = std::strtod(kept.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    amount = value;
    return true;
}

}  // namespace

bool TryParseAmount(const CString& text, double& amount) { return ScanAmount(text.str(), false, amount); }

bool TryParseWrittenAmount(const CString& text, double& amount) { return ScanAmount(text.str(), true, amount); }

double ParseAmount(const CString& text) {
    double amount = 0;
    return TryParseAmount(text, amount) ? amount : 0;
}

CString FormatMoney(double amount) {
    // The largest double prints 309 integer digits, so sign, point, decimals and terminator still
    // fit.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    std::string text = buf;
    if (text == "-0.00") text = "0.00";

    // Walk from the right; a comma goes before every third integer digit, never before
    // the sign.
    size_t point = text.find('.');
    if (point == std::string::npos) point = text.size();
    std::string out = text.substr(point);
    int digits = 0;
    // For 1234567.89 the output starts as ".89" and takes 7, 6 and 5; the comma goes in only when
    // a fourth digit turns up, which is why "-123.00" gets none.
    for (size_t i = point; i-- > 0;) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits > 0 && digits % 3 == 0) out.insert(out.begin(), ',');
            ++digits;
        }
        out.insert(out.begin(), c);
    }
    return CString(out);
}

bool AmountsEqual(double a, double b) { return std::fabs(a - b) < 0.0001; }
