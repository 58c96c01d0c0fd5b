// The trust tables' helpers: see trust_tables.h.
#include "trust/trust_tables.h"

#include "core/date_text.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

namespace trust {

// Builds the fixed-width keys, transaction names and clock texts used with the trust tables;
// "AB12" becomes a key of "AB12" and five blanks.
CString ReferenceKey(const CString& typed) { return (typed + "          ").Left(9); }

bool SeekLedger(DATA4* ledgers, const CString& typedReference) {
    if (!ledgers || typedReference.IsEmpty()) return false;
    // Only an exact hit counts: d4seek can also stop on a later key, which is not r4success.
    return d4seek(ledgers, ReferenceKey(typedReference)) == r4success && !d4deleted(ledgers);
}

CString TransactionName(const char* prefix, long number) {
    CString name;
    name.Format("%s %06ld", prefix, number);
    return name;
}

CString TimeNowText() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString text;
    text.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return text;
}

CString TodayDbf() { return TimeToDbfDate(win::nowSeconds()); }

}  // namespace trust
