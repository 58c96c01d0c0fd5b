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
    // A '-' as the last byte before the field is another field's: it never signs a number
    // whose digits fill its own.
    for (const char* before : {"##########", "1234567890", "---------.", "          ", "#########-"}) {
        for (auto [field, value] : {std::pair{"  -12.50", -12.5}, {"12345.50", 12345.5}, {"-2345.50", -2345.5}}) {
            const std::string rec = std::string(before) + field;
            double v = 0;
            ASSERT_TRUE(readPlannedNumber(plan, rec.data(), v)) << before << field;
            EXPECT_EQ(v, value) << before << field;
            EXPECT_EQ(std::signbit(v), value < 0) << before << field;
        }
    }
}

// A walk reads a field of many records at once: each value must be the planned read's for its
// record, bit for bit, and a NaN wherever the planned read refuses (the record then goes to
// the general parse). Counts that are not a multiple of eight, strides of every kind, fields
// at the record's start and end.
TEST(NumberPlan, AColumnReadsEveryRecordAsThePlannedReadDoes) {
    std::mt19937_64 rng(9);
    const char alphabet[] = "0123456789     --..+x";
    long compared = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int dec : {0, 1, 2, 4}) {
            for (auto [offset, tail] : {std::pair{1, 0}, {0, 3}, {3, 70}, {17, 1}}) {
                const int recordLen = std::max(16, offset + len + tail);
                const NumberPlan plan = planNumber(offset, len, dec, recordLen);
                if (!plan.usable) continue;
                const size_t count = 8 * (1 + rng() % 6) + rng() % 8;
                std::string bytes(count * size_t(recordLen), '#');
                for (char& c : bytes) c = alphabet[rng() % (sizeof alphabet - 1)];
                std::string field(size_t(len), ' ');
                for (size_t r = 0; r < count; ++r) {
                    if (rng() % 3 != 0) {
                        const double v = double(int64_t(rng() % 2000000001ULL) - 1000000000LL) / std::pow(10.0, double(rng() % 6));
                        if (!formatNumeric(std::fmod(v, std::pow(10.0, double(len - dec - 1))), len, dec, field.data()))
                            continue;
                        bytes.replace(r * size_t(recordLen) + size_t(offset), field.size(), field);
                    }
                }
                std::vector<double> column(count);
                readPlannedColumn(plan, bytes.data(), size_t(recordLen), count, column.data());
                for (size_t r = 0; r < count; ++r) {
                    double one = 0;
                    const std::string text = bytes.substr(r * size_t(recordLen) + size_t(offset), size_t(len));
                    if (readPlannedNumber(plan, bytes.data() + r * size_t(recordLen), one)) {
                        EXPECT_EQ(std::memcmp(&one, &column[r], sizeof one), 0)
                            << len << "," << dec << " [" << text << "] " << one << " " << column[r];
                    } else {
                        EXPECT_TRUE(std::isnan(column[r])) << len << "," << dec << " [" << text << "] " << column[r];
                    }
                    ++compared;
                }
            }
        }
    }
    if (planNumber(1, 12, 2, 40).usable) EXPECT_GT(compared, 5000);
}

// The text of a value is printf's digits with six decimals more, rounded half away from zero
// at the field's decimals: for every size of value, the ties of the binary value, carries
// and negatives that round to zero, at each count of decimals.
TEST(DecimalText, IsPrintfsDigitsRoundedHalfAwayFromZero) {
    auto reference = [](double v, int dec) {
        char buf[700];
        std::snprintf(buf, sizeof buf, "%.*f", dec + 6, std::fabs(v));
        std::string digits(buf);
        digits.erase(digits.find('.'), 1);
        digits.resize(digits.size() - 6 + 1);  // the kept digits and the one that rounds
        bool up = digits.back() >= '5';
        digits.pop_back();
        if (up) {
            int i = int(digits.size()) - 1;
            for (; i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
            if (i < 0) digits.insert(digits.begin(), '1');
            else ++digits[size_t(i)];
        }
        std::string out = v < 0 && digits.find_first_not_of('0') != std::string::npos ? "-" : "";
        out += digits.substr(0, digits.size() - size_t(dec));
        if (dec > 0) out += "." + digits.substr(digits.size() - size_t(dec));
        return out;
    };
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.005, 2.675, 9.995, -9.995, 0.125, 0.375, 1.0 / 512, 3.0 / 1024,
                                  999.9999995, 0.0049999, -0.004, -0.005, 123456.785, 1e-30, -1e-300, 5e-324,
                                  9007199254740991.0, 9007199254740993.0, 99999999999999984.0, 1e17, 1e16 - 0.5,
                                  4503599627370495.5, 0.1 + 0.2, 1.0 - 1e-16, 12345.678949999};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        double mag = std::pow(10.0, double(int(rng() % 36) - 18));
        double v = double(rng() >> 11) / double(1ULL << 53) * mag;
        values.push_back(rng() & 1 ? -v : v);
        values.push_back(double(int64_t(rng() % 2000000) - 1000000) / 4096);  // exact binary ties
    }
    for (double v : values)
        for (int dec = 0; dec <= 13; ++dec) ASSERT_EQ(decimalText(v, dec), reference(v, dec)) << v << " at " << dec;
}
