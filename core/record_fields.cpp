// Fields by name and the owning table handle: see record_fields.h.
#include "core/record_fields.h"

#include "platform/xbase/xbase.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <utility>

namespace {

// Compares the names itself because d4field can set the engine's error code for a name it does not
// find. Field positions count from 1.
FIELD4* Search(DATA4* table, const char* name) {
    for (short j = 1; j <= d4numFields(table); ++j) {
        FIELD4* field = d4fieldJ(table, j);
        if (field && strcasecmp(f4name(field), name) == 0) return field;
    }
    return nullptr;
}

// A record loop would otherwise repeat the same line for every record.
void ReportMissing(DATA4* table, const char* name) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> reported;
    std::string upper(name);
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    const char* alias = d4alias(table);
    std::lock_guard<std::mutex> lock(mutex);
    // The set is shared by all threads, hence the lock. The second member of emplace's result is
    // true only for a pair not seen before, so one line is printed per alias and upper-case name.
    if (reported.emplace(alias ? alias : "", upper).second)
        std::fprintf(stderr, "record fields: no field %s in %s\n", upper.c_str(), alias ? alias : "");
}

}  // namespace

FIELD4* FindField(DATA4* table, const char* name) {
    if (!table || !name) return nullptr;
    FIELD4* field = Search(table, name);
    if (!field) ReportMissing(table, name);
    return field;
}

CString FieldText(DATA4* table, const char* name) {
    FIELD4* field = FindField(table, name);
    if (!field) return CString();
    int type = f4type(field);
    // The record itself holds only a reference to a memo's text, so f4str would not return the
    // text for those types.
    return (type == r4memo || type == r4memoBin) ? CString(f4memoStr(field)) : CString(f4str(field));
}

CString FieldTextTrimmed(DATA4* table, const char* name) {
    CString text = FieldText(table, name);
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
    const char* value = text;
    // Serves character and memo fields alike. The length comes from strlen, so the text ends at
    // its first zero byte. Like the other writers here, this changes the current record in memory
    // and does not flush it.
    f4memoAssignN(field, value, unsigned(std::strlen(value)));
    return true;
}

bool SetFieldInt(DATA4* table, const char* name, int value) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    f4assignInt(field, value);
    return true;
}

bool SetFieldDouble(DATA4* table, const char* name, double value) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    f4assignDouble(field, value);
    return true;
}

bool SetFieldTrue(DATA4* table, const char* name, bool value) {
    FIELD4* field = FindField(table, name);
    if (!field) return false;
    f4assignChar(field, value ? 'T' : 'F');
    return true;
}

void TableHandle::Close() {
    if (m_table) d4close(m_table);
    // Cleared so that the destructor, or a second Close, does not close the same table twice.
    m_table = nullptr;
}
