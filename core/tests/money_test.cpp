// Rounding, GST splitting, amount parsing and money text of the shared money helpers.
#include "core/money.h"
#include "core/user_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects what the helpers show to the user.
class MessageRecorder {
public:
    // The handler keeps a pointer to this object, so the recorder must stay where it is for as
    // long as it is installed.
    MessageRecorder() {
        m_previous = SetUserMessageHandler([this](const CString& t) { shown.push_back(t); });
    }
    // Puts the earlier handler back, so later tests do not call into a destroyed recorder.
    ~MessageRecorder() { SetUserMessageHandler(m_previous); }
    std::vector<CString> shown;

private:
    UserMessageHandler m_previous;
};

// Halves are judged on the value the double really holds. 0.125 is exact in binary and rounds up
// to 0.13, while a decimal half such as 1.005 may be stored slightly lower and round down.
TEST(Money, RoundAmountHalfAwayFromZeroOnTheDoubleValue) {
    struct Case { double x; int places; double expected; };
    const Case cases[] = {
        {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {2.5, 0, 3.0}, {-2.5, 0, -3.0},
        {1.005, 2, 1.00},  // 1.005 * 1000 lies just below 1005
        {0.0, 2, 0.0},     {12.344, 2, 12.34}, {-12.345, 2, -12.35}, {1234.5678, 3, 1234.568},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundAmount(c.x, c.places), c.expected) << c.x << " to " << c.places;
    }
}

TEST(Money, RoundFloat2WorksInSinglePrecision) {
    EXPECT_DOUBLE_EQ(RoundFloat2(0.125), static_cast<double>(0.13f));
    EXPECT_DOUBLE_EQ(RoundFloat2(-0.125), static_cast<double>(-0.13f));
    // The result is a float widened, not the nearest double.
    EXPECT_NE(RoundFloat2(0.13), 0.13);
    // Floats near 1234 lie about 0.00012 apart, so the result can only be compared within a
    // tolerance.
    EXPECT_NEAR(RoundFloat2(1234.565), 1234.57, 0.001);
}

TEST(Money, SplitGstByTaxCode) {
    struct Case { double amount; char code; double net; double gst; };
    const Case cases[] = {
        {110, 'I', 100, 10}, {100, 'G', 100, 10}, {100, 'F', 100, 0}, {100, 'Z', 100, 0},
        {100, ' ', 100, 0},  {55, '3', 50, 5},    {33.33, 'I', 30.30, 3.03}, {100, '4', 100, 0},
        {-110, 'I', -100, -10},
    };
    MessageRecorder messages;
    for (const Case& c : cases) {
        // Starting from -1 makes a code that never sets the GST fail, even where zero is expected.
        double gst = -1;
        EXPECT_DOUBLE_EQ(SplitGst(c.amount, c.code, gst), c.net) << c.code << " " << c.amount;
        EXPECT_DOUBLE_EQ(gst, c.gst) << c.code << " " << c.amount;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(Money, SplitGstReportsAnUnknownCodeAndTreatsItAsExempt) {
    MessageRecorder messages;
    double gst = -1;
    EXPECT_DOUBLE_EQ(SplitGst(100, 'X', gst), 100);
    EXPECT_DOUBLE_EQ(gst, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "TaxCode X (58) not valid. Please contract Ferrowin");

    // This character is negative where char is signed. The message must still show its code as two
    // hex digits, e9, without sign extension.
    SplitGst(100, static_cast<char>(0xE9), gst);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], CString("TaxCode \xE9 (e9) not valid. Please contract Ferrowin"));
}

// ParseAmount gives 0 for a refused text as well as for an empty one; only TryParseAmount tells
// them apart. The sign may stand before or after the dollar sign, and commas are dropped wherever
// they stand.
TEST(Money, ParseAmountReadsMoneyTextsAndRefusesWhatIsNotOne) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"$1,234.50", 1234.5}, {"", 0},          {"abc", 0},         {"-45.10", -45.1},
        {" 7 ", 7},            {"$ 1 000 000.99", 1000000.99},       {"1234.500000", 1234.5},
        {"-1,234.50", -1234.5}, {"- 1.1", -1.1}, {"-$5", -5},        {"$-5", -5},
        {"+5", 5},             {".5", 0.5},      {"1,2345.50", 12345.5},  // typed, not yet regrouped
        // Not amounts: none is read as another number.
        {"(12.00)", 0},        {"12.50-", 0},    {"1e3", 0},         {"12 50", 0},
        {"--5", 0},            {"1-2", 0},       {"1.2.3", 0},       {"12.50 CR", 0},
        {"-", 0},              {"$", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseAmount(c.text), c.expected) << c.text;
    // A value that no text below yields, so it shows that a refused text leaves the caller's
    // variable untouched.
    double v = 99;
    for (const char* refused : {"(12.50)", "12.50-", "1e3", "12 50", "--5", "nan", "inf", "0x10", "-"})
        EXPECT_FALSE(TryParseAmount(refused, v)) << refused;
    EXPECT_EQ(v, 99);
    // Blank text is accepted as zero, not refused.
    EXPECT_TRUE(TryParseAmount("  ", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TryParseAmount(CString(std::string(400, '9').c_str()), v));  // beyond a double
}

// Stricter than ParseAmount: 1,2345 is refused here, although typed input may group that way. Once
// a comma is used, the first group has at most three digits and each later one exactly three, so
// 1234,567 fails too.
TEST(Money, AWrittenAmountGroupsItsThousandsByThree) {
    struct Case { const char* text; bool read; double expected; };
    const Case cases[] = {
        {"$1,234.50", true, 1234.5}, {"1,234,567", true, 1234567}, {"-12.50", true, -12.5},
        {"", true, 0},               {"12,50", false, 0},          {"1,2345", false, 0},
        {"1234,567", false, 0},      {"1 000", false, 0},          {"(12.50)", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TryParseWrittenAmount(c.text, v), c.read) << c.text;
        if (c.read) {
            EXPECT_DOUBLE_EQ(v, c.expected) << c.text;
        }
    }
}

// Rounding comes before the sign is chosen, so -0.001 prints as 0.00 without a minus. The sign
// does not count as a digit either: -123.45 gets no comma after it.
TEST(Money, FormatMoneyGroupsThousands) {
    struct Case { double x; const char* expected; };
    const Case cases[] = {
        {0, "0.00"},          {-0.001, "0.00"},          {999, "999.00"},
        {1000, "1,000.00"},   {1234567.5, "1,234,567.50"}, {-1234.5, "-1,234.50"},
        {-123.45, "-123.45"}, {-123456.78, "-123,456.78"}, {0.005, "0.01"},
        {999999999999.99, "999,999,999,999.99"},
        {-999999999999.0, "-999,999,999,999.00"},  // one position more than 12 digits hold
        {1234567890123.0, "1,234,567,890,123.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.x), c.expected) << c.x;
}

// Differences of 0.00005 and 0.00009 count as equal, 0.0002 does not.
TEST(Money, AmountsEqualWithinATenThousandth) {
    EXPECT_TRUE(AmountsEqual(1.0, 1.00005));
    EXPECT_FALSE(AmountsEqual(1.0, 1.0002));
    EXPECT_TRUE(AmountsEqual(-2.5, -2.50009));
}

// NumberWords is indexed by the number itself, TensWords by the tens digit, so 4 gives Forty.
// Entry 0 of the tens is empty.
TEST(Money, WordTables) {
    EXPECT_STREQ(NumberWords[0], "Zero");
    EXPECT_STREQ(NumberWords[13], "Thirteen");
    EXPECT_STREQ(NumberWords[19], "Nineteen");
    EXPECT_STREQ(TensWords[0], "");
    EXPECT_STREQ(TensWords[4], "Forty");
    EXPECT_STREQ(TensWords[9], "Ninety");
}

}  // namespace
