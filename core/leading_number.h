// Reads the number at the start of a text the way the C run-time's atoi does (leading
// white space, an optional sign, then digits up to the first other character), without
// atoi's undefined behaviour on overflow: the value saturates. No number gives 0.
#pragma once

#include <climits>

inline long LeadingNumber(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value < LLONG_MAX / 100) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<long>(value);
}
