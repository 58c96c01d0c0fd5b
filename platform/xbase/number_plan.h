// Reading N and F fields fast. Every writer puts a number into such a field the same way:
// blanks, an optional '-', the integer digits, and with decimals the point and exactly that
// many digits. For one field of one layout the places of the point and the digits are known
// when the table is opened, so a read checks sixteen bytes against masks made then, with no
// loop and no branch on the layout; anything else is left to the general parse.
//
// The rules the fast read keeps:
//  1. Its value is strtod's for the same text: at most 15 digits, exact in a double, and
//     one division by an exact power of ten, which rounds once.
//  2. It reads only bytes of the record: the sixteen end at the field's end, or start at the
//     record's first byte for a field that ends before byte 16.
//  3. It takes nothing but the layout above (a blank field, a point elsewhere, a sign after
//     a blank between digits and so on go to the general parse).
#pragma once

#include <bit>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XBASE_NUMBER_PLAN 1
// For a function that reads planned numbers inline. Such a function must do nothing else
// before it has seen a plan marked usable, which only a processor with SSSE3 gets.
#define XBASE_NUMBER_TARGET [[gnu::target("ssse3")]]
#else
#define XBASE_NUMBER_TARGET
#endif

namespace xbase {

struct NumberPlan {
    bool usable = false;  // false: the field, the record or the processor does not allow it
    int base = 0;         // the sixteen bytes read start here in the record
    int dotAt = -1;       // the point's place among them, -1 without decimals
    // Bit i stands for byte i of the sixteen.
    uint32_t field = 0;    // the field's bytes
    uint32_t fraction = 0;  // the digits after the point
    uint32_t integer = 0;   // the bytes before the point
    uint32_t integerEnd = 0;  // the bit just above the integer bytes
    alignas(16) unsigned char gather[16] = {};  // moves the digits together, right-aligned
    double scale = 1;  // 10 to the field's decimals
};

NumberPlan planNumber(int offset, int len, int dec, int recordLen);
// The field's value from the record's bytes when they hold the common layout; false for
// anything else. Only for a usable plan.
#ifdef XBASE_NUMBER_PLAN
[[gnu::target("ssse3")]] inline bool readPlannedNumber(const NumberPlan& p, const char* record, double& out) {
    const char* b = record + p.base;
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i t = _mm_sub_epi8(q, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t);
    const uint32_t digit = uint32_t(_mm_movemask_epi8(isDigit));
    const uint32_t blank = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(q, _mm_set1_epi8(' '))));
    const uint32_t minus = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(q, _mm_set1_epi8('-'))));
    // The integer digits run without a gap up to the point (or the field's end), at least
    // one of them (integerEnd is never 0); below them only blanks, and a '-' right before
    // the first digit.
    const uint32_t intDigits = digit & p.integer;
    const uint32_t lowest = intDigits & (0u - intDigits);
    const uint32_t below = p.integer & (lowest - 1);
    // Within the field: digits that fill it leave nothing below them for a '-' to stand in,
    // and the byte before the field belongs to another one.
    const uint32_t sign = minus & (lowest >> 1) & p.integer;
    if (((digit & p.fraction) != p.fraction) | (intDigits + lowest != p.integerEnd) |
        ((below & ~(blank | sign)) != 0) | (p.dotAt >= 0 && b[p.dotAt] != '.'))
        return false;
    // The digits side by side as 16 decimal places, then summed in pairs, fours and eights.
    const __m128i d = _mm_shuffle_epi8(_mm_and_si128(t, isDigit), _mm_load_si128(reinterpret_cast<const __m128i*>(p.gather)));
    const __m128i two = _mm_maddubs_epi16(d, _mm_set1_epi16(0x010A));
    const __m128i four = _mm_madd_epi16(two, _mm_set1_epi32(0x00010064));
    const __m128i eight = _mm_madd_epi16(_mm_packs_epi32(four, four), _mm_set1_epi32(0x00012710));
    const uint64_t high = uint32_t(_mm_cvtsi128_si32(eight));
    const uint64_t low = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(eight, 4)));
    // Below 10^16, so the signed conversion (one instruction) is exact.
    const double v = double(int64_t(high * 100000000ULL + low)) / p.scale;
    out = std::bit_cast<double>(std::bit_cast<uint64_t>(v) | (uint64_t(sign != 0) << 63));
    return true;
}
#else
inline bool readPlannedNumber(const NumberPlan&, const char*, double&) { return false; }
#endif

// A walk reads the same field of record after record: the values of `count` records lying
// `stride` bytes apart from `first`, each what readPlannedNumber gives, a NaN where it
// refuses (the planned read never makes a NaN). Eight records at a time where the processor
// has AVX-512. Only for a usable plan.
void readPlannedColumn(const NumberPlan& p, const char* first, size_t stride, size_t count, double* out);

}  // namespace xbase
