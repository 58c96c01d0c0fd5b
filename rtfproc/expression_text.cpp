// Number reading and writing for the template languages, done by hand so that neither
// the C locale nor a stream's quirks change what a template computes.
#include "rtfproc/expression_text.h"

#include <charconv>
#include <cmath>
#include <iostream>

namespace rtfproc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `text` (after `start`), 0 when there is none.
// Accepts sign, digits, a decimal point with digits on either side, and an exponent
// only when digits follow it, as formatted stream input of a double does.
size_t ScanNumber(std::string_view text, size_t start) {
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i - start;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

double ToNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    size_t len = ScanNumber(text, i);
    if (len == 0) return 0.0;
    std::string_view num = text.substr(i, len);
    bool negative = false;
    if (num[0] == '+' || num[0] == '-') {
        negative = num[0] == '-';
        num.remove_prefix(1);
    }
    double value = 0.0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Stream input gives zero on underflow and the largest magnitude on overflow.
        size_t e = num.find_first_of("eE");
        bool tiny = e != std::string_view::npos
                        ? (e + 1 < num.size() && num[e + 1] == '-')
                        : num.find_first_not_of("0.") == std::string_view::npos ||
                              num.find_first_not_of('0') == num.find('.');
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

bool IsWholeNumber(std::string_view text) {
    return StartsWithDigit(text) && ScanNumber(text, 0) == text.size();
}

std::string FormatNumber(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

std::string FormatInteger(long long number) { return std::to_string(number); }

std::string PopValue(std::vector<std::string>& stack) {
    if (stack.empty()) {
        ReportError("Unexpected end of line");
        return std::string();
    }
    std::string top = std::move(stack.back());
    stack.pop_back();
    return top;
}

void ReportError(const std::string& message) {
    std::cerr << message << '\n';
    std::cerr.flush();
}

}  // namespace rtfproc
