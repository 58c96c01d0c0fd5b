// Fields of the current record read and written by name, and the table handle that closes
// its table on every path out of a scope.
//
// A field the table lacks is reported once, the same way by every helper here: the lookup
// is silent towards the engine (its error code stays as it was, so the connection goes on
// working; older databases lack fields until the upgrade has added them), readers return
// the empty value ("", 0, 0.0, false) and writers return false, and the first time a name
// is missing from a table of that alias in this process one line "record fields: no field
// NAME in ALIAS" goes to the standard error (a library loaded by name keeps its own list, so
// it may say so once more). A null table or name counts as a missing field and is not
// reported. A library of its own on the engine alone, so that the letters library links it.
#pragma once

#include "platform/mfc/cstring.h"

struct DATA4;
struct FIELD4;

// The field of that name (case ignored); null when the table has none (reported as above;
// TableHasField of record_helpers.h asks without a report).
FIELD4* FindField(DATA4* table, const char* name);

// The text as stored: a character field padded to its width, a memo field's whole text.
// "" for a missing field.
CString FieldText(DATA4* table, const char* name);
// FieldText without the trailing blanks. "" for a missing field.
CString FieldTextTrimmed(DATA4* table, const char* name);
// The numeric value (a fraction is cut off by FieldInt); 0 for a missing field.
int FieldInt(DATA4* table, const char* name);
double FieldDouble(DATA4* table, const char* name);
// True for a logical field holding 'T', 't', 'Y' or 'y'; false otherwise and when missing.
bool FieldTrue(DATA4* table, const char* name);

// Each writes the value into the field and returns true; false (nothing written) when the
// table has no such field. A text longer than a fixed-width field keeps its leading
// characters; memo fields take any length.
bool SetFieldText(DATA4* table, const char* name, const CString& text);
bool SetFieldInt(DATA4* table, const char* name, int value);
bool SetFieldDouble(DATA4* table, const char* name, double value);
// Writes 'T' or 'F'.
bool SetFieldTrue(DATA4* table, const char* name, bool value);

// Owns one open table and closes it (d4close) when it goes, is closed or is given a new
// table through Slot().
class TableHandle {
public:
    TableHandle() = default;
    explicit TableHandle(DATA4* table) : m_table(table) {}
    ~TableHandle() { Close(); }
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    // Closes the table held, then returns the empty slot for an open call to fill.
    DATA4** Slot() {
        Close();
        return &m_table;
    }
    DATA4* get() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }
    // Closes the table held, if any; the handle is empty afterwards.
    void Close();

private:
    DATA4* m_table = nullptr;
};
