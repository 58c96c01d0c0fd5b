// Amount helpers the estimates and the quote document share.
#pragma once

#include "core/money.h"
#include "platform/mfc/cstring.h"

namespace quotes {

// Two decimals, no thousands separators: how quote values are stored and merged.
inline CString Fixed2(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

inline double Round2(double value) { return RoundAmount(value, 2); }

// The discount a typed fee or total leaves over the scaled fee; none without a scaled fee.
inline double DerivedDiscount(double settFee, double scaledFee) {
    if (AmountsEqual(scaledFee, 0)) return 0;
    return RoundFloat2((1 - settFee / scaledFee) * 100);
}

}  // namespace quotes
