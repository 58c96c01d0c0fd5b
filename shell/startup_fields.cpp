// Record helpers of the start-up: see startup_fields.h.
#include "shell/startup_fields.h"

#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>
#include <strings.h>

namespace shell {

// Reads and writes fields of a table's current record by name, with FindField as the one lookup
// behind every reader and writer. A null table or an absent name ends there, so readers return an
// empty value and writers return false without touching the record. The scan runs from 1 to
// d4numFields because the engine numbers fields from 1, and the first name that matches wins.
FIELD4* FindField(DATA4* table, const char* name) {
    if (!table || !name) return nullptr;
    for (short j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (field && strcasecmp(f4name(field), name) == 0) return field;
    }
    return nullptr;
}

CString FieldText(DATA4* table, const char* name) {
    FIELD4* field = FindField(table, name);
    if (!field) return CString();
    // Memo text lies outside the fixed-width record, so type 'M' has to be read with f4memoStr.
    CString text = (f4type(field) == 'M') ? CString(f4memoStr(field)) : CString(f4str(field));
    text.TrimRight();
    return text;
}

int FieldInt(DATA4* table, const char* name) {
    FIELD4* field = FindField(table, name);
    return field ? f4int(field) : 0;
}

double FieldDouble(DATA4* table, const char* name) {
    FIELD4* field = FindField(table, name);
    return field ? f4double(field) : 0.0;
}

bool FieldTrue(DATA4* table, const char* name) {
    FIELD4* field = FindField(table, name);
    return field && f4true(field);
}

bool SetFieldText(DATA4* table, const char* name, const CString& text) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    AssignFieldText(field, text);
    return true;
}

bool SetFieldDouble(DATA4* table, const char* name, double value) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    f4assignDouble(field, value);
    return true;
}

bool SetFieldInt(DATA4* table, const char* name, int value) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    f4assignInt(field, value);
    return true;
}

void TableHandle::Close() {
    if (m_table) d4close(m_table);
    // Clearing the pointer makes a second Close, such as the destructor's after an explicit one,
    // do nothing.
    m_table = nullptr;
}

}  // namespace shell
