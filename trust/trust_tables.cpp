// The trust tables' helpers: see trust_tables.h.
#include "trust/trust_tables.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <strings.h>

namespace trust {

CString ReferenceKey(const CString& typed) { return (typed + "          ").Left(9); }

bool SeekLedger(DATA4* ledgers, const CString& typedReference) {
    if (!ledgers || typedReference.IsEmpty()) return false;
    return d4seek(ledgers, ReferenceKey(typedReference)) == r4success && !d4deleted(ledgers);
}

CString TransactionName(const char* prefix, long number) {
    CString name;
    name.Format("%s %06ld", prefix, number);
    return name;
}

FIELD4* Field(DATA4* table, const char* name) {
    if (!table || !name) return nullptr;
    for (short j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (field && strcasecmp(f4name(field), name) == 0) return field;
    }
    return nullptr;
}

CString Text(DATA4* table, const char* name) {
    FIELD4* field = Field(table, name);
    if (!field) return CString();
    CString text = f4type(field) == 'M' ? CString(f4memoStr(field)) : CString(f4str(field));
    text.TrimRight();
    return text;
}

double Number(DATA4* table, const char* name) {
    FIELD4* field = Field(table, name);
    return field ? f4double(field) : 0.0;
}

bool IsTrue(DATA4* table, const char* name) {
    FIELD4* field = Field(table, name);
    return field && f4true(field);
}

bool SetText(DATA4* table, const char* name, const CString& text) {
    FIELD4* field = Field(table, name);
    if (!field) return false;
    AssignFieldText(field, text);
    return true;
}

bool SetNumber(DATA4* table, const char* name, double value) {
    FIELD4* field = Field(table, name);
    if (!field) return false;
    f4assignDouble(field, value);
    return true;
}

bool SetFlag(DATA4* table, const char* name, bool on) { return SetText(table, name, on ? "T" : "F"); }

CString TimeNowText() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString text;
    text.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return text;
}

CString TodayDbf() { return TimeToDbfDate(win::nowSeconds()); }

}  // namespace trust
