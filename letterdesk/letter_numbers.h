// Numbers in the user's regional form ("Control Panel\International"), for the text-template
// letters' money values.
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

struct LocaleNumberFormat {
    CString Decimal = ".";
    CString Thousand = ",";
    int LeadingZero = 1;
    int Grouping = 3;       // the first number of sGrouping; 0: no groups
    int NegativeOrder = 1;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// The user's values (sDecimal, sThousand, iLZero, sGrouping, iNegNumber), each missing one
// the Australian default.
LocaleNumberFormat UserNumberFormat();

// `text` ("-1234567.5": a sign, digits and a point) with the separators, grouping, leading
// zero and negative form of `format`, its decimals kept; unchanged when it is no such number.
CString FormatLocaleNumber(const CString& text, const LocaleNumberFormat& format);
CString FormatLocaleNumber(const CString& text);

}  // namespace letterdesk
