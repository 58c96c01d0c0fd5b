// Small record helpers shared by the shell's steps: a field's text trimmed on the right,
// its integer value, and writes by field name that quietly skip a field the table lacks
// (older databases miss fields until the upgrade has added them).
#pragma once

#include "platform/mfc/cstring.h"

struct DATA4;
struct FIELD4;

namespace shell {

// The field of that name (case ignored), or null without an engine error: a field an
// older table lacks is not a fault here.
FIELD4* FindField(DATA4* table, const char* name);

CString FieldText(DATA4* table, const char* name);  // "" when there is no such field
int FieldInt(DATA4* table, const char* name);       // 0 when there is no such field
double FieldDouble(DATA4* table, const char* name);
bool FieldTrue(DATA4* table, const char* name);
bool SetFieldText(DATA4* table, const char* name, const CString& text);
bool SetFieldDouble(DATA4* table, const char* name, double value);
bool SetFieldInt(DATA4* table, const char* name, int value);

// Closes the table on every path out of a scope.
class TableHandle {
public:
    TableHandle() = default;
    explicit TableHandle(DATA4* table) : m_table(table) {}
    ~TableHandle() { Close(); }
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;
    DATA4** Slot() { Close(); return &m_table; }
    DATA4* get() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }
    void Close();

private:
    DATA4* m_table = nullptr;
};

}  // namespace shell
