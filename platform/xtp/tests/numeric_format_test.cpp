// The numeric edit's number and text: shown forms for negative and decimal values, what a
// set or typed text stands for, and the limits typing keeps to.
#include "platform/xtp/numeric_format.h"

#include <gtest/gtest.h>

namespace {

using xtp::NumericFormat;

NumericFormat money() { return NumericFormat{}; }

TEST(NumericFormat, ValuesAreShownRoundedGroupedAndSigned) {
    struct Case { double value; int decimals; int group; const char* negative; const char* text; };
    const Case cases[] = {
        {1234567.5, 2, 3, "-1.1", "1,234,567.50"},
        {-1234.5, 2, 3, "-1.1", "-1,234.50"},
        {-0.004, 2, 3, "-1.1", "0.00"},         // rounds to zero: no sign
        {0.125, 2, 3, "-1.1", "0.13"},          // half away from zero
        {-0.125, 2, 3, "-1.1", "-0.13"},
        {999.0, 2, 3, "-1.1", "999.00"},
        {12.6, 0, 3, "-1.1", "13"},             // no decimals: no point
        {1234.5, 2, 0, "-1.1", "1234.50"},      // no grouping
        {-1234.5, 2, 3, "(1.1)", "(1,234.50)"},
        {-7.0, 1, 3, "1.1-", "7.0-"},
    };
    for (const Case& c : cases) {
        NumericFormat f;
        f.decimals = c.decimals;
        f.groupLength = c.group;
        f.negativeFormat = c.negative;
        EXPECT_EQ(f.format(c.value), c.text) << c.value;
        EXPECT_DOUBLE_EQ(f.parse(f.format(c.value)), xtp::roundHalfAway(c.value, c.decimals)) << c.value;
    }
}

TEST(NumericFormat, TextsAreReadAsNumbers) {
    struct Case { const char* text; const char* negative; double value; };
    const Case cases[] = {
        {"1234.500000", "-1.1", 1234.5},  // what data exchange writes with "%f"
        {"1,234.50", "-1.1", 1234.5},
        {"-1,234.50", "-1.1", -1234.5},
        {"$ -12.5", "-1.1", -12.5},
        {"(12.00)", "(1.1)", -12.0},
        {"(12.00)", "-1.1", 12.0},        // parentheses are no sign for the minus form
        {"", "-1.1", 0.0},
        {"-", "-1.1", 0.0},
        {"1.2.3", "-1.1", 1.23},          // a second point is not a point
    };
    for (const Case& c : cases) {
        NumericFormat f;
        f.negativeFormat = c.negative;
        EXPECT_DOUBLE_EQ(f.parse(c.text), c.value) << c.text;
    }
    EXPECT_EQ(money().reformat("1234.500000"), "1,234.50");
    EXPECT_EQ(money().reformat("-0.001"), "0.00");
}

// Types keys into an empty box; returns the text.
CString typeAll(const NumericFormat& f, const char* keys, int* refused = nullptr) {
    CString text;
    int caret = 0, n = 0;
    for (const char* k = keys; *k; ++k) {
        if (!f.type(text, caret, *k)) ++n;
    }
    if (refused) *refused = n;
    return text;
}

TEST(NumericFormat, TypingKeepsToDecimalsDigitsAndSign) {
    struct Case { int decimals; int integerDigits; const char* keys; const char* text; int refused; double value; };
    const Case cases[] = {
        {2, -1, "-12.5", "-12.5", 0, -12.5},
        {2, -1, "12.567", "12.56", 1, 12.56},        // a third decimal is refused
        {2, -1, "1.2.3", "1.32", 0, 1.32},           // the second point moves the caret behind the first
        {0, -1, "12.5", "125", 1, 125.0},            // no point without decimals
        {2, 4, "123456", "1234", 2, 1234.0},         // whole digits limited
        {2, 4, "00012345", "1234", 1, 1234.0},       // a lone zero gives way to the digit typed
        {2, -1, "5--", "5", 0, 5.0},                 // the minus switches the sign back
        {2, -1, "1a,x", "1", 3, 1.0},
    };
    for (const Case& c : cases) {
        NumericFormat f;
        f.decimals = c.decimals;
        f.integerDigits = c.integerDigits;
        int refused = 0;
        const CString text = typeAll(f, c.keys, &refused);
        EXPECT_EQ(text, c.text) << c.keys;
        EXPECT_EQ(refused, c.refused) << c.keys;
        EXPECT_DOUBLE_EQ(f.parse(text), c.value) << c.keys;
    }
}

// A zero amount is typed over, never typed into: the digits typed beside its lone 0 take
// its place, so 150 typed at either side of the 0 of "0.00" makes 150.00, not 1,500.00.
TEST(NumericFormat, ALoneZeroGivesWayToTheDigitsTyped) {
    struct Case { const char* before; int caret; const char* keys; const char* after; };
    const Case cases[] = {
        {"0.00", 0, "150", "150.00"},
        {"0.00", 1, "150", "150.00"},
        {"-0.00", 1, "5", "-5.00"},
        {"10.00", 0, "5", "510.00"},    // a real amount is edited where the caret is
        {"0.00", 0, "0", "0.00"},
    };
    for (const Case& c : cases) {
        NumericFormat f;
        CString text = c.before;
        int caret = c.caret;
        for (const char* k = c.keys; *k; ++k) f.type(text, caret, *k);
        EXPECT_EQ(f.reformat(text), c.after) << c.before << " at " << c.caret << ": " << c.keys;
    }
}

TEST(NumericFormat, SignSwitchKeepsTheCaretOnItsDigit) {
    NumericFormat f;
    f.negativeFormat = "(1.1)";
    CString text = "1,234.50";
    int caret = 3;  // before "3"
    ASSERT_TRUE(f.type(text, caret, '-'));
    EXPECT_EQ(text, "(1,234.50)");
    EXPECT_EQ(caret, 4);
    ASSERT_TRUE(f.type(text, caret, '('));
    EXPECT_EQ(text, "1,234.50");
    EXPECT_EQ(caret, 3);
}

}  // namespace
