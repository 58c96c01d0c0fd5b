// Number texts, .CALC expressions and .IF conditions: results, assignments and the
// diagnostics each writes to the standard error stream.
#include "rtfproc/expression_text.h"
#include "rtfproc/quillon_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace rtfproc {
namespace {

// Pins down how texts become numbers and back, and how the reader evaluates calculations and
// conditions built on them. The table tests for expressions give each row a fresh reader, put the
// row's variables straight into its map, capture the standard error stream around one call, and
// compare the result and the exact diagnostics. Calculations are also checked through a recording
// listener, since an assignment must both change the map and be announced.
TEST(ExpressionText, FormatNumber) {
    struct Case {
        double number;
        const char* text;
    } cases[] = {
        {2.5, "2.50"},        {1.0 / 3.0, "0.33"},   {-4, "-4.00"},
        {0, "0.00"},          {2.0 / 3.0, "0.67"},   {1234567.891, "1234567.89"},
        {-0.125, "-0.12"},    {1e20, "100000000000000000000.00"},
        {HUGE_VAL, "inf"},    {-HUGE_VAL, "-inf"},   {std::nan(""), "nan"},
    };
    // -0.125 is exact in binary and so a true tie between two hundredths; it goes to the even
    // digit and gives -0.12, not -0.13.
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.number), c.text) << c.number;
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(1205), "1205");
}

// Reading stops at the first character that cannot continue the number, so "1,234.50" gives 1. An
// exponent counts only when digits follow it: "1e" is 1, but "2E-2kg" is 0.02. Text without a
// leading number gives 0, not an error.
TEST(ExpressionText, ToNumberReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double number;
    } cases[] = {
        {"", 0},          {"abc", 0},         {"12 Smith St", 12}, {"  -3.5x", -3.5},
        {"+2", 2},        {"1e3", 1000},      {"1e", 1},           {"2E-2kg", 0.02},
        {".5", 0.5},      {"5.", 5},          {"-", 0},            {".", 0},
        {"\t 7", 7},      {"1,234.50", 1},    {"1e999", HUGE_VAL}, {"1e-999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNumber(c.text), c.number) << c.text;
}

// "Whole" refers to the text, not to the value: "12.50" passes because the number fills the entire
// text. The text must start with a digit, so signs, blanks and a leading point are refused,
// although ToNumber reads them.
TEST(ExpressionText, WholeNumbers) {
    for (const char* yes : {"12", "12.50", "0", "1e5", "7."}) EXPECT_TRUE(IsWholeNumber(yes)) << yes;
    for (const char* no : {"", "12 Smith St", " 12", "12 ", "-3", "12a", ".5", "1,000"})
        EXPECT_FALSE(IsWholeNumber(no)) << no;
}

// Runs `expression` over `seed` and returns the variables that changed or appeared.
struct CalcCase {
    const char* expression;
    std::map<std::string, std::string> seed;
    // Holds what the call must assign and nothing else; an empty map means the expression is
    // rejected without storing anything.
    std::map<std::string, std::string> assigned;
    // The complete error output, line feeds included; "" demands silence.
    const char* errors;
};

// A lone operand is copied as text, so "X = 5" stores "5", while a result of arithmetic gets two
// decimals, as "X = 5 + 0" stores "5.00". Equal priorities run from the left: 10 - 4 - 3 is 6 - 3,
// giving 3.00. A stray ")" is reported and the value so far, 2, is still assigned; a missing ")"
// is accepted silently.
TEST(Calculate, AssignmentsAndErrors) {
    const CalcCase cases[] = {
        {"TOTAL = PRICE + FEES", {{"PRICE", "100"}, {"FEES", "15.5"}}, {{"TOTAL", "115.50"}}, ""},
        {"X = 5", {}, {{"X", "5"}}, ""},
        {"X = 5 + 0", {}, {{"X", "5.00"}}, ""},
        {"X = A", {{"A", " 12 Smith St "}}, {{"X", " 12 Smith St "}}, ""},
        {"X = ~A~", {{"A", "v"}}, {{"X", "v"}}, ""},
        {"X = UNKNOWN", {}, {{"X", ""}}, ""},
        {"X = 0 - 5", {}, {{"X", "-5.00"}}, ""},
        {"X = 0 - 5 + 8", {}, {{"X", "3.00"}}, ""},
        {"X = A * 2", {{"A", "-1.5"}}, {{"X", "-3.00"}}, ""},
        {"X = 10 - 4 - 3", {}, {{"X", "3.00"}}, ""},
        {"X = 2 + 3 * 4", {}, {{"X", "14.00"}}, ""},
        {"X = (2 + 3) * 4", {}, {{"X", "20.00"}}, ""},
        {"X = 7 / 2", {}, {{"X", "3.50"}}, ""},
        {"X = 5 / 0", {}, {{"X", "inf"}}, ""},
        {"X = A + B", {{"A", "abc"}, {"B", "2x"}}, {{"X", "2.00"}}, ""},
        {"~X~ = 5", {}, {{"~X~", "5"}}, ""},
        {"- 5", {}, {}, "Unexpected end of line\n"},
        {"1X = 5", {}, {}, "Invalid variable name '1X' in expression: 1X = 5\n"},
        {"X = 2 ) + 1", {}, {{"X", "2"}}, "Unexpected )\n"},
        {"X = (2 + 1", {}, {{"X", "3.00"}}, ""},
    };
    for (const CalcCase& c : cases) {
        QuillonReader reader;
        testing::RecordingListener listener;
        // Writing to the map directly bypasses SetVariable, so the seeds leave no "set:" events
        // that could be mistaken for assignments.
        for (const auto& [k, v] : c.seed) reader.variables[k] = v;
        reader.listener = &listener;
        // A copy, not a reference: it has to keep the state from before the call for the
        // comparison below.
        const auto before = reader.variables;
        ::testing::internal::CaptureStderr();
        reader.Calculate(c.expression);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors) << c.expression;

        std::map<std::string, std::string> changed;
        for (const auto& [k, v] : reader.variables) {
            auto it = before.find(k);
            if (it == before.end() || it->second != v) changed[k] = v;
        }
        // Assigning a value the variable already holds leaves no difference between the two maps,
        // so such a name is added by hand; the event check below is what proves the assignment
        // ran.
        for (const auto& [k, v] : c.assigned) {
            if (before.count(k) && before.at(k) == v) changed[k] = v;  // an unchanged copy
        }
        EXPECT_EQ(changed, c.assigned) << c.expression;
        // Every assignment reaches the listener, with the stored value.
        for (const auto& [k, v] : c.assigned) {
            EXPECT_NE(std::find(listener.events.begin(), listener.events.end(),
                                "set:" + k + "=" + v),
                      listener.events.end())
                << c.expression;
        }
    }
}

// Calculate stores under the name as written, tildes included, but GetVariable strips them and
// looks for X. Only direct access to the map reaches the value. No listener is attached, so
// storing must also work without one.
TEST(Calculate, TildeNameIsNeverFoundAgain) {
    QuillonReader reader;
    reader.Calculate("~X~ = 5");
    EXPECT_EQ(reader.GetVariable("X"), "");
    EXPECT_EQ(reader.GetVariable("~X~"), "");
    EXPECT_EQ(reader.variables.at("~X~"), "5");
}

struct ConditionCase {
    const char* condition;
    std::map<std::string, std::string> vars;
    bool result;
    const char* errors;
};

// In these conditions "'" negates, "," means and, "!" means or, and "[" tests whether the left
// text contains the right. Order comparisons read both sides as numbers, so "abc" and "def" are
// both 0 and neither < nor > holds. Only the outcome of an operator counts as true: a variable or
// literal spelling @!TRUE@! does not, and joining such an operand with "!" gives false even beside
// a true comparison.
TEST(EvaluateCondition, OperatorsAndErrors) {
    const ConditionCase cases[] = {
        {"~A~ = \"x\"", {{"A", "x"}}, true, ""},
        {"A = \"X\"", {{"A", "x"}}, false, ""},
        // Numbers compare as numbers only when both values are whole numbers.
        {"A = B", {{"A", "12 Smith St"}, {"B", "12 Jones Rd"}}, false, ""},
        {"A '= B", {{"A", "12 Smith St"}, {"B", "12 Jones Rd"}}, true, ""},
        {"A = B", {{"A", "12.50"}, {"B", "12.5"}}, true, ""},
        {"A = \"5.00\"", {{"A", "5"}}, true, ""},
        {"A = B", {{"A", "12"}, {"B", "12 Jones Rd"}}, false, ""},
        {"A = B", {{"A", "12"}, {"B", "x12"}}, false, ""},
        {"A '= \"x\"", {{"A", "y"}}, true, ""},
        {"A < B", {{"A", "9"}, {"B", "10"}}, true, ""},
        {"A > B", {{"A", "9"}, {"B", "10"}}, false, ""},
        {"A < B", {{"A", "abc"}, {"B", "def"}}, false, ""},
        {"A > B", {{"A", "abc"}, {"B", "def"}}, false, ""},
        {"A [ \"Smith\"", {{"A", "12 Smith St"}}, true, ""},
        {"A [ \"smith\"", {{"A", "12 Smith St"}}, false, ""},
        {"A [ \"\"", {{"A", "x"}}, true, ""},
        {"UNKNOWN = \"\"", {}, true, ""},
        {"UNKNOWN < 1", {}, true, ""},
        {"+A > 10", {{"A", "15.5"}}, true, ""},
        {"'(A = B)", {{"A", "x"}, {"B", "x"}}, false, ""},
        {"'(A = B)", {{"A", "x"}, {"B", "y"}}, true, ""},
        // "'" binds tighter than "=": it applies to A alone.
        {"'A = B", {{"A", "x"}, {"B", "x"}}, false,
         "Not boolean expression\nUnexpected end of line\n"},
        {"(A = \"x\") , (B = \"y\")", {{"A", "x"}, {"B", "y"}}, true, ""},
        {"(A = \"x\") , (B = \"y\")", {{"A", "x"}, {"B", "z"}}, false, ""},
        {"(A = \"x\") ! (B = \"y\")", {{"A", "x"}, {"B", "z"}}, true, ""},
        {"(A = \"q\") ! (B = \"y\")", {{"A", "x"}, {"B", "z"}}, false, ""},
        {"A = \"x\" , B = \"y\"", {{"A", "x"}, {"B", "y"}}, true, ""},
        {"A , (B = \"y\")", {{"A", "@!TRUE@!"}, {"B", "y"}}, false, ""},
        {"(A = \"x\") ! B", {{"A", "x"}, {"B", "y"}}, false, ""},
        {"$L(~NAME~) > 3", {{"NAME", "Smith"}}, true, ""},
        {"$L(~NAME~) > 3", {{"NAME", "Li"}}, false, ""},
        {"$L \"abc\" = 3", {}, true, ""},
        {"A = \"a,b=c\"", {{"A", "a,b=c"}}, true, ""},
        {"A = \"x", {{"A", "x"}}, false, "Unexpected end of condition\n"},
        {"A = \"", {{"A", ""}}, false, "Unexpected end of condition\n"},
        {"A = B )", {{"A", "x"}, {"B", "x"}}, true, "Unexpected )\n"},
        {"(A = \"x\"", {{"A", "x"}}, true, ""},
        {"= \"x\"", {}, false, "Unexpected end of line\n"},
        {"A", {{"A", "@!TRUE@!"}}, false, ""},
        {"\"@!TRUE@!\"", {}, false, ""},
    };
    for (const ConditionCase& c : cases) {
        QuillonReader reader;
        for (const auto& [k, v] : c.vars) reader.variables[k] = v;
        ::testing::internal::CaptureStderr();
        // The capture has to end after this call and before the next row, or diagnostics of two
        // conditions would run together.
        EXPECT_EQ(reader.EvaluateCondition(c.condition), c.result) << c.condition;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors) << c.condition;
    }
}

// The higher number is applied first, so $L "abc" = 3 measures the text before comparing. "'=" is
// a token of its own with a comparison's priority, not a "'" followed by "=". These gaps decide
// how conditions without brackets group, so changing a number changes the meaning of existing
// templates.
TEST(EvaluateCondition, PriorityOfFunctionsAndOperators) {
    QuillonReader reader;
    EXPECT_EQ(reader.OperatorPriority("$L"), 110);
    EXPECT_EQ(reader.OperatorPriority("'"), 100);
    EXPECT_EQ(reader.OperatorPriority("'="), 80);
    EXPECT_EQ(reader.OperatorPriority("!"), 60);
    EXPECT_EQ(reader.OperatorPriority("("), 0);
}

}  // namespace
}  // namespace rtfproc
