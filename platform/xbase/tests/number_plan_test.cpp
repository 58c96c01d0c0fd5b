// The planned read of N fields against strtod, for every layout a plan is made for: what it
// takes must read exactly as strtod reads the text, and what every writer stores must be
// taken, or the fast read would never run.
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/number_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace xbase;

namespace {

// strtod's value of the trimmed text, 0 when there is none: the general parse's rule.
bool strtodValue(const std::string& text, double& out) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

struct Record {
    std::string bytes;
    Record(int recordLen, int offset, const std::string& field) : bytes(size_t(recordLen), '#') {
        bytes.replace(size_t(offset), field.size(), field);
    }
};

}  // namespace

TEST(NumberPlan, EveryLayoutReadsWhatWritersStoreAsStrtodAndRefusesTheRest) {
    std::mt19937_64 rng(5);
    const char alphabet[] = "0123456789     --..+x";
    long planned = 0, taken = 0;
    for (int len = 1; len <= 20; ++len) {
        for (int dec = 0; dec <= std::min(len, 9); ++dec) {
            // Fields at the record's start (the read starts at byte 0) and further on.
            for (int offset : {1, 3, 17}) {
                const int recordLen = offset + len + 2;
                const NumberPlan plan = planNumber(offset, len, dec, recordLen);
                if (!plan.usable) continue;
                ++planned;
                std::string field(size_t(len), ' ');
                for (int i = 0; i < 400; ++i) {
                    // What a writer stores, a value of every size, and bytes of any kind.
                    if (i % 2 == 0) {
                        const double v = double(int64_t(rng() % 2000000000001ULL) - 1000000000000LL) /
                                         std::pow(10.0, double(rng() % 12));
                        if (!formatNumeric(std::fmod(v, std::pow(10.0, double(len - dec - 1))), len, dec, field.data()))
                            continue;
                    } else {
                        for (char& c : field) c = alphabet[rng() % (sizeof alphabet - 1)];
                    }
                    Record r(recordLen, offset, field);
                    double fast = 0, want = 0;
                    const bool took = readPlannedNumber(plan, r.bytes.data(), fast);
                    const bool readable = strtodValue(field, want);
                    if (i % 2 == 0 && field.find_first_not_of(' ') != std::string::npos)
                        EXPECT_TRUE(took) << len << "," << dec << " [" << field << "]";
                    if (!took) continue;
                    ++taken;
                    ASSERT_TRUE(readable) << len << "," << dec << " [" << field << "]";
                    EXPECT_EQ(fast, want) << len << "," << dec << " [" << field << "]";
                    EXPECT_EQ(std::signbit(fast), std::signbit(want)) << len << "," << dec << " [" << field << "]";
                }
            }
        }
    }
    // Without SSSE3 no plan is usable and the general parse serves every read.
    if (planned > 0) EXPECT_GT(taken, planned * 100);
}

TEST(NumberPlan, NoPlanWhereSixteenBytesDoNotFitOrTheDigitsAreNotExact) {
    EXPECT_FALSE(planNumber(1, 12, 2, 14).usable);  // a record shorter than 16
    EXPECT_FALSE(planNumber(1, 17, 2, 40).usable);  // a field wider than 16
    EXPECT_FALSE(planNumber(1, 16, 0, 40).usable);  // 16 digits may not be exact
    EXPECT_FALSE(planNumber(1, 3, 2, 40).usable);   // no room for an integer digit
    EXPECT_FALSE(planNumber(30, 12, 2, 40).usable);  // past the record's end
}

// A field whose sixteen bytes start in the record before it: the bytes before the field
// never change the value, whatever they hold.
TEST(NumberPlan, BytesOutsideTheFieldAreNeverRead) {
    const NumberPlan plan = planNumber(10, 8, 2, 18);
    if (!plan.usable) GTEST_SKIP() << "no SSSE3";
    for (const char* before : {"##########", "1234567890", "---------.", "          "}) {
        std::string rec = std::string(before) + "  -12.50";
        double v = 0;
        ASSERT_TRUE(readPlannedNumber(plan, rec.data(), v)) << before;
        EXPECT_EQ(v, -12.5) << before;
    }
}
