#include "platform/xbase/number_plan.h"

#include <cstring>
#include <limits>

namespace xbase {

NumberPlan planNumber(int offset, int len, int dec, int recordLen) {
    NumberPlan p;
#ifdef XBASE_NUMBER_PLAN
    static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (len < 1 || len > 16 || dec < 0 || recordLen < 16 || offset < 0 || offset + len > recordLen) return p;
    if (dec > 0 && len - dec - 1 < 1) return p;  // no room for an integer digit
    if ((dec > 0 ? len - 1 : len) > 15) return p;
    p.base = offset + len >= 16 ? offset + len - 16 : 0;
    const int first = offset - p.base;
    p.dotAt = dec > 0 ? first + len - dec - 1 : -1;
    int from[16];
    int digits = 0;
    for (int i = first; i < first + len; ++i) {
        p.field |= 1u << i;
        if (i == p.dotAt) continue;
        from[digits++] = i;
        if (p.dotAt >= 0 && i > p.dotAt) p.fraction |= 1u << i;
        else p.integer |= 1u << i;
    }
    p.integerEnd = 1u << (p.dotAt >= 0 ? p.dotAt : first + len);
    std::memset(p.gather, 0x80, sizeof p.gather);  // 0x80: a zero byte
    for (int k = 0; k < digits; ++k) p.gather[16 - digits + k] = static_cast<unsigned char>(from[k]);
    p.scale = kPow10[dec];
    p.usable = __builtin_cpu_supports("ssse3");
#else
    (void)offset, (void)len, (void)dec, (void)recordLen;
#endif
    return p;
}

#ifdef XBASE_NUMBER_PLAN
namespace {

constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

void columnOneByOne(const NumberPlan& p, const char* first, size_t stride, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i)
        if (!readPlannedNumber(p, first + i * stride, out[i])) out[i] = kRefused;
}

// Bit masks of the sixteen bytes, four records to a 64-bit word (16 bits each).
uint64_t fourTimes(uint32_t m) {
    const uint64_t x = m & 0xffffu;
    return x | x << 16 | x << 32 | x << 48;
}
// Bit 16k stands for "some bit of record k's sixteen is set".
uint64_t anyOfSixteen(uint64_t x) {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    return x;
}

// The planned read's rule, on four records at once: below the last integer place only blanks,
// a '-' or digits, a digit or '-' always followed by a digit, the last integer place, the
// fraction's places digits and the point where it belongs. readPlannedNumber says the same
// of one record with its lowest-digit arithmetic.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,bmi2")]] void columnWide(const NumberPlan& p, const char* first,
                                                                          size_t stride, size_t count, double* out) {
    const uint32_t last = p.integerEnd >> 1;
    const uint64_t integer = fourTimes(p.integer), lastPlace = fourTimes(last),
                   inner = fourTimes(p.integer & ~last), fraction = fourTimes(p.fraction),
                   point = p.dotAt >= 0 ? fourTimes(1u << p.dotAt) : 0;
    constexpr uint64_t kLaneBits = 0x0001000100010001ULL;
    alignas(64) unsigned char fourGathers[64];
    for (int k = 0; k < 4; ++k) std::memcpy(fourGathers + 16 * k, p.gather, 16);
    const __m512i gather = _mm512_load_si512(fourGathers);
    const __m512i evens = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    const __m512d scale = _mm512_set1_pd(p.scale);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m512i value[2];
        uint32_t refused = 0, negative = 0;
        for (int half = 0; half < 2; ++half) {
            const char* r = first + (i + size_t(4 * half)) * stride + size_t(p.base);
            __m512i q = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)));
            q = _mm512_inserti32x4(q, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + stride)), 1);
            q = _mm512_inserti32x4(q, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * stride)), 2);
            q = _mm512_inserti32x4(q, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 3 * stride)), 3);
            const __m512i t = _mm512_sub_epi8(q, _mm512_set1_epi8('0'));
            const uint64_t digit = _mm512_cmple_epu8_mask(t, _mm512_set1_epi8(9));
            const uint64_t blank = _mm512_cmpeq_epi8_mask(q, _mm512_set1_epi8(' '));
            const uint64_t minus = _mm512_cmpeq_epi8_mask(q, _mm512_set1_epi8('-'));
            const uint64_t dot = _mm512_cmpeq_epi8_mask(q, _mm512_set1_epi8('.'));
            const uint64_t wrong = (integer & ~(digit | blank | minus)) | (lastPlace & ~digit) |
                                   ((digit | minus) & inner & ~(digit >> 1)) | (fraction & ~digit) | (point & ~dot);
            if (wrong != 0) refused |= uint32_t(_pext_u64(anyOfSixteen(wrong), kLaneBits)) << (4 * half);
            if (const uint64_t sign = minus & integer; sign != 0)
                negative |= uint32_t(_pext_u64(anyOfSixteen(sign), kLaneBits)) << (4 * half);
            // As readPlannedNumber: digits right-aligned, summed in pairs, fours and eights;
            // each record's two eight-digit halves then make one 64-bit integer.
            const __m512i d = _mm512_shuffle_epi8(_mm512_maskz_mov_epi8(digit, t), gather);
            const __m512i two = _mm512_maddubs_epi16(d, _mm512_set1_epi16(0x010A));
            const __m512i four = _mm512_madd_epi16(two, _mm512_set1_epi32(0x00010064));
            const __m512i eight = _mm512_madd_epi16(_mm512_packs_epi32(four, four), _mm512_set1_epi32(0x00012710));
            // (The zero-masked forms: GCC's plain ones warn of their own undefined operand.)
            value[half] = _mm512_add_epi64(_mm512_maskz_mul_epu32(0xff, eight, _mm512_set1_epi64(100000000)),
                                           _mm512_maskz_srli_epi64(0xff, eight, 32));
        }
        const __m512i whole = _mm512_permutex2var_epi64(value[0], evens, value[1]);
        __m512d v = _mm512_div_pd(_mm512_cvtepi64_pd(whole), scale);
        v = _mm512_mask_or_pd(v, __mmask8(negative), v, _mm512_set1_pd(-0.0));
        v = _mm512_mask_mov_pd(v, __mmask8(refused), _mm512_set1_pd(kRefused));
        _mm512_storeu_pd(out + i, v);
    }
    columnOneByOne(p, first + i * stride, stride, count - i, out + i);
}

bool wideColumns() {
    static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("bmi2");
    return wide;
}

}  // namespace

void readPlannedColumn(const NumberPlan& p, const char* first, size_t stride, size_t count, double* out) {
    if (wideColumns()) return columnWide(p, first, stride, count, out);
    columnOneByOne(p, first, stride, count, out);
}
#else
void readPlannedColumn(const NumberPlan&, const char*, size_t, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i) out[i] = std::numeric_limits<double>::quiet_NaN();
}
#endif

}  // namespace xbase
