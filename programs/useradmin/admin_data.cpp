// The administration program's tables: see admin_data.h.
#include "programs/useradmin/admin_data.h"

#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "platform/xbase/xbase.h"

namespace useradmin {

// Reaches an office's tables by path and reads or writes their fields with tolerance for missing
// ones. Open builds its path with PathOf, and the layout functions ask HasField before they touch
// a field.
CString AdminData::PathOf(const char* file) const {
    CString path;
    path.Format("%s\\%s", dataFolder.GetString(), file);
    return CollapseBackslashes(path);
}

DATA4* AdminData::Open(const char* file) const {
    if (!engine || !engine->impl) return nullptr;
    // The engine's messages are silenced during the open only; the caller's setting is put back
    // before the result is judged.
    const int errOff = engine->errOff;
    engine->errOff = 1;
    DATA4* table = d4open(engine, PathOf(file));
    int code = engine->errorCode;
    // With errOpen set, only a negative code counts as a failure.
    if (engine->errOpen && code >= 0) code = 0;
    engine->errOff = errOff;
    if (code != 0 || !table) {
        error4set(engine, 0);
        if (table) d4close(table);
        return nullptr;
    }
    d4top(table);
    return table;
}

bool HasField(DATA4* table, const char* name) { return TableHasField(table, name) == 1; }

CString LayoutText(DATA4* table, const char* name) {
    return HasField(table, name) ? FieldTextTrimmed(table, name) : CString();
}

void PutLayoutText(DATA4* table, const char* name, const CString& value) {
    if (HasField(table, name)) SetFieldText(table, name, value);
}

}  // namespace useradmin
