#include "platform/xbase/number_plan.h"

#include <cstring>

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

}  // namespace xbase
