// Field reads and writes by name for this folder's records, and the handle that closes a
// table on every path. A field the table lacks reads as empty and takes no write, so tables
// of older databases work until the upgrade has added the field.
#pragma once

#include "core/table_access.h"
#include "platform/mfc/cstring.h"
#include "platform/xbase/xbase.h"

#include <vector>

namespace parties::detail {

inline FIELD4* Field(DATA4* table, const char* name) {
    if (!table) return nullptr;
    CODE4* c4 = d4code(table);
    const int before = c4 ? c4->errorCode : 0;
    FIELD4* f = d4field(table, name);
    if (c4) c4->errorCode = before;
    return f;
}

// Character fields without trailing blanks; a memo field's whole text.
inline CString Text(DATA4* table, const char* name) {
    FIELD4* f = Field(table, name);
    if (!f) return CString();
    CString text = f4type(f) == r4memo || f4type(f) == r4memoBin ? CString(f4memoStr(f)) : CString(f4str(f));
    if (f4type(f) != r4memo && f4type(f) != r4memoBin) text.TrimRight();
    return text;
}

// A field's stored bytes, blanks kept (a key as the index holds it).
inline CString RawText(DATA4* table, const char* name) {
    FIELD4* f = Field(table, name);
    return f ? CString(f4str(f)) : CString();
}

inline int Int(DATA4* table, const char* name) {
    FIELD4* f = Field(table, name);
    return f ? f4int(f) : 0;
}

inline bool True(DATA4* table, const char* name) {
    FIELD4* f = Field(table, name);
    return f && f4true(f);
}

inline void PutText(DATA4* table, const char* name, const CString& text) {
    if (FIELD4* f = Field(table, name)) (void)AssignFieldText(f, text);
}

inline void PutInt(DATA4* table, const char* name, int value) {
    if (FIELD4* f = Field(table, name)) f4assignInt(f, value);
}

inline void PutDouble(DATA4* table, const char* name, double value) {
    if (FIELD4* f = Field(table, name)) f4assignDouble(f, value);
}

inline void PutFlag(DATA4* table, const char* name, bool value) {
    if (FIELD4* f = Field(table, name)) f4assignChar(f, value ? 'T' : 'F');
}

// Owns one open table and closes it when it goes.
class Table {
public:
    Table() = default;
    ~Table() { Close(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    DATA4** Slot() {
        Close();
        return &m_table;
    }
    DATA4* get() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }
    void Close() {
        if (m_table) d4close(m_table);
        m_table = nullptr;
    }

private:
    DATA4* m_table = nullptr;
};

// Opens the table with each index row in turn (the last one stays selected); false, and
// the table closed, when the table or one index does not open (their messages shown).
inline bool OpenWithIndexes(CSettlementDoc& doc, Table& table, int number, const std::vector<int>& rows) {
    if (OpenTable(doc, table.Slot(), number, 0) != 1) return false;
    for (int row : rows) {
        INDEX4* index = nullptr;
        if (OpenIndex(doc, table.get(), &index, row) != 1) {
            table.Close();
            return false;
        }
    }
    return true;
}

}  // namespace parties::detail
