// The numeric edit's number shown as text and read back, and its typing rules.
#include "platform/xtp/numeric_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace xtp {
namespace {

// Converts between a double and the text of a number box, and decides which typed characters the
// text accepts. format rounds, groups the whole digits and wraps a negative number in the prefix
// and suffix taken from negativeFormat; parse goes the other way by keeping digits and the first
// decimal separator. type works on a copy of the text and writes text and caret back only when the
// character is taken. Nothing is remembered between calls apart from the format's settings.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of the negative form around the digits.
void negativeParts(const CString& form, std::string& prefix, std::string& suffix) {
    const std::string& f = form.str();
    const size_t at = f.find("1.1");
    if (at == std::string::npos) {
        // A form without the "1.1" marker falls back to a leading minus, so a negative number
        // never loses its sign.
        prefix.assign(1, '-');
        suffix.clear();
        return;
    }
    // "(1.1)" gives "(" and ")"; "1.1-" gives an empty prefix and "-".
    prefix = f.substr(0, at);
    suffix = f.substr(at + 3);
}

struct Counts {
    int whole = 0;
    int fraction = 0;
    bool point = false;
};

// Signs and group separators are skipped: "-1,234.50" gives 4 whole digits and 2 in the fraction.
Counts countDigits(const std::string& s, char decimalSeparator) {
    Counts n;
    for (char c : s) {
        if (c == decimalSeparator) {
            n.point = true;
        } else if (isDigit(c)) {
            (n.point ? n.fraction : n.whole)++;
        }
    }
    return n;
}

}  // namespace

double roundHalfAway(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    const double scale = std::pow(10.0, decimals);
    // One extra decimal place is kept so that the half can be added as a whole 5. For 0.125 and 2
    // decimals: 125, plus 5 is 130, divided by 10 is 13, and the result is 0.13. Negative values
    // subtract 5, since trunc cuts towards zero, and give -0.13.
    double a = value * scale * 10.0;
    a += a >= 0 ? 5.0 : -5.0;
    a /= 10.0;
    a = std::trunc(a);
    return a / scale;
}

CString NumericFormat::format(double value) const {
    const int n = decimals < 0 ? 0 : decimals;
    double rounded = roundHalfAway(value, n);
    // The sign comes from the rounded value: -0.004 with 2 decimals rounds to zero and counts as
    // not negative.
    const bool negative = rounded < 0;
    if (rounded == 0) rounded = 0;  // no "-0.00"
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", n, std::fabs(rounded));
    std::string digits(buf);
    std::string whole = digits;
    std::string fraction;
    const size_t dot = digits.find('.');
    if (dot != std::string::npos) {
        whole = digits.substr(0, dot);
        fraction = digits.substr(dot + 1);
    }
    std::string grouped;
    if (groupLength > 0 && groupSeparator != 0) {
        const int len = static_cast<int>(whole.size());
        for (int i = 0; i < len; ++i) {
            // Counts from the right end: "1234567" has 7 digits, so separators go in before index
            // 1 and index 4, giving "1,234,567". The test i > 0 keeps "123" from starting with
            // one.
            if (i > 0 && (len - i) % groupLength == 0) grouped += groupSeparator;
            grouped += whole[static_cast<size_t>(i)];
        }
    } else {
        grouped = whole;
    }
    if (n > 0) {
        grouped += decimalSeparator;
        grouped += fraction;
    }
    return negative ? applyNegative(CString(grouped)) : CString(grouped);
}

CString NumericFormat::applyNegative(const CString& digits) const {
    std::string prefix, suffix;
    negativeParts(negativeFormat, prefix, suffix);
    return CString(prefix + digits.str() + suffix);
}

bool NumericFormat::negativeIn(const CString& text) const {
    // A minus counts anywhere in the text and under any negative form; a parenthesis counts only
    // if the form uses it.
    if (text.Find('-') >= 0) return true;
    std::string prefix, suffix;
    negativeParts(negativeFormat, prefix, suffix);
    return prefix.find('(') != std::string::npos && text.Find('(') >= 0;
}

// With the form "(1.1)", "(1,234.50)" is reduced to "1234.50" and returned as -1234.5. Whatever
// the box's separator is, strtod is given a point.
double NumericFormat::parse(const CString& text) const {
    std::string clean;
    bool point = false;
    for (char c : text.str()) {
        if (isDigit(c)) {
            clean += c;
        } else if (c == decimalSeparator && !point) {
            point = true;
            clean += '.';
        }
    }
    if (clean.empty() || clean == ".") return 0.0;
    const double v = std::strtod(clean.c_str(), nullptr);
    return negativeIn(text) ? -v : v;
}

bool NumericFormat::type(CString& text, int& caret, char c, int selStart, int selEnd) const {
    std::string s = text.str();
    int at = caret < 0 ? 0 : (caret > static_cast<int>(s.size()) ? static_cast<int>(s.size()) : caret);
    // The selection is cut from the copy first, so all checks below see the text as it would be.
    // An invalid range is ignored.
    if (selStart >= 0 && selEnd > selStart && selEnd <= static_cast<int>(s.size())) {
        s.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
        at = selStart;
    }
    std::string prefix, suffix;
    negativeParts(negativeFormat, prefix, suffix);
    const bool parenthesised = prefix.find('(') != std::string::npos;
    if (c == '-' || (parenthesised && (c == '(' || c == ')'))) {
        // Strip whatever sign the text has, then put the other one on.
        const bool wasNegative = negativeIn(CString(s));
        std::string bare;
        int removedBefore = 0;
        for (int i = 0; i < static_cast<int>(s.size()); ++i) {
            const char ch = s[static_cast<size_t>(i)];
            if (ch == '-' || ch == '(' || ch == ')') {
                // Signs removed left of the caret pull it back, so it stays between the same
                // digits: "-12.00" with caret 3 becomes "12.00" with caret 2.
                if (i < at) ++removedBefore;
                continue;
            }
            bare += ch;
        }
        at -= removedBefore;
        if (wasNegative) {
            s = bare;
        } else {
            s = prefix + bare + suffix;
            at += static_cast<int>(prefix.size());
        }
        text = CString(s);
        caret = at;
        return true;
    }
    if (c == decimalSeparator) {
        if (decimals <= 0) return false;
        const size_t existing = s.find(decimalSeparator);
        if (existing != std::string::npos) {
            // A second point moves the caret behind the first.
            text = CString(s);
            caret = static_cast<int>(existing) + 1;
            return true;
        }
        std::string next = s;
        next.insert(static_cast<size_t>(at), 1, c);
        // A point typed into the middle can leave too many decimals: "1234" with the caret after
        // the 1 would have 3, so it is refused when 2 are allowed.
        if (countDigits(next, decimalSeparator).fraction > decimals) return false;
        text = CString(next);
        caret = at + 1;
        return true;
    }
    if (!isDigit(c)) return false;
    std::string next = s;
    // A whole part that is a lone 0 gives way to a digit typed beside it: "0.00" with 1, 5
    // and 0 typed in front becomes 150.00, never 1,500.00.
    const size_t point = s.find(decimalSeparator);
    const int wholeEnd = static_cast<int>(point == std::string::npos ? s.size() : point);
    int zeroAt = -1, wholeDigits = 0;
    for (int i = 0; i < wholeEnd; ++i) {
        if (!isDigit(s[static_cast<size_t>(i)])) continue;
        ++wholeDigits;
        if (s[static_cast<size_t>(i)] == '0') zeroAt = i;
    }
    // Applies only with the caret directly before or after the zero. If no whole digits are
    // allowed, the zero is not replaced and the limit below decides.
    if (wholeDigits == 1 && zeroAt >= 0 && integerDigits != 0 && at >= zeroAt && at <= zeroAt + 1) {
        next[static_cast<size_t>(zeroAt)] = c;
        text = CString(next);
        caret = zeroAt + 1;
        return true;
    }
    next.insert(static_cast<size_t>(at), 1, c);
    const Counts n = countDigits(next, decimalSeparator);
    if (n.fraction > decimals) return false;
    // Leading zeros do not count against the limit of whole digits.
    if (integerDigits >= 0) {
        // With a limit of 3, "0123" counts 3 and passes, while "1234" counts 4 and is refused.
        int significant = 0;
        bool started = false;
        for (char ch : next) {
            if (ch == decimalSeparator) break;
            if (!isDigit(ch)) continue;
            if (ch != '0') started = true;
            if (started) ++significant;
        }
        if (significant > integerDigits) return false;
    }
    text = CString(next);
    caret = at + 1;
    return true;
}

}  // namespace xtp
