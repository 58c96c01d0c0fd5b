// Fields by name: see field_access.h.
#include "file/field_access.h"

#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <strings.h>

namespace file {

namespace {
// Looks the field up without leaving an engine error behind for a missing one.
FIELD4* Find(DATA4* table, const char* name) {
    if (!table || !name) return nullptr;
    // Field numbers run from 1 to d4numFields inclusive. The match ignores case, so "refnum" finds
    // REFNUM.
    for (short j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (field && strcasecmp(f4name(field), name) == 0) return field;
    }
    return nullptr;
}
}  // namespace

CString FieldText(DATA4* table, const char* name) {
    FIELD4* field = Find(table, name);
    if (!field) return "";
    // A memo field's bytes in the record are only a reference to the memo file, so the text and
    // its length come from the memo calls. Both forms pass a length because a field in the record
    // buffer has no terminating NUL: the next field follows directly.
    if (f4type(field) == 'M') return CString(f4memoPtr(field), int(f4memoLen(field)));
    return CString(f4ptr(field), int(f4len(field)));
}

CString FieldTextTrimmed(DATA4* table, const char* name) {
    CString text = FieldText(table, name);
    text.TrimRight();
    return text;
}

bool FieldTrue(DATA4* table, const char* name) {
    FIELD4* field = Find(table, name);
    // A missing field reads as false, the same as a stored false.
    return field && f4true(field);
}

bool SetFieldText(DATA4* table, const char* name, const CString& text) {
    FIELD4* field = Find(table, name);
    if (!field) return false;
    AssignFieldText(field, text);
    return true;
}

bool SetFieldInt(DATA4* table, const char* name, int value) {
    FIELD4* field = Find(table, name);
    if (!field) return false;
    f4assignInt(field, value);
    return true;
}

// Stored as the letter that f4true reads back in FieldTrue.
bool SetFieldTrue(DATA4* table, const char* name, bool value) { return SetFieldText(table, name, value ? "T" : "F"); }

}  // namespace file
