// Small shared operations on records and exports: a report grid written as CSV, two
// parallel CSV lines built value by value, fields looked up by name, the current file
// recorded in the user's own users row, and the check that no other user is still logged
// on before maintenance work.
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

// What the CSV export reads of a report grid: its columns and all its records (not only
// those on screen), each record's items in order.
class CsvGridSource {
public:
    virtual ~CsvGridSource() = default;
    virtual int ColumnCount() const = 0;
    virtual CString ColumnCaption(int column) const = 0;
    virtual int RecordCount() const = 0;
    virtual int ItemCount(int record) const = 0;
    // A numeric item's formatted caption (what the grid shows); any other item's text.
    virtual CString ItemText(int record, int item) const = 0;
};

// A value as every CSV writer puts it in a file a spreadsheet opens: one that begins with
// = + - @, a tab or a CR gets a leading "'", so that it is read as text and never as a
// formula. A plain number ("-1,234.50") and a rule of dashes are no formula and stay as
// they are.
CString CsvTextValue(const CString& value);

// Writes the grid as CSV with CR/LF line ends: the captions, then one line per record, each
// value quoted and followed by a comma; line breaks in a value become " - ", quotes in it
// are doubled, then CsvTextValue. 0 written, 1 empty path, 2 the file cannot be created.
// Replaces a file.
int ExportGridToCsv(const CString& path, const CsvGridSource& grid);

// Appends each value, trimmed, guarded by CsvTextValue and with its quotes doubled, as
// "\"value\"," to its line.
void AppendCsvPair(CString& firstLine, CString& secondLine, const CString& firstValue, const CString& secondValue);

// 1 when the table is open and has a field of that name (compared in capitals), else 0.
int TableHasField(DATA4* table, const char* name);
// The 1-based position of the first field of that name (compared in capitals); 0 if none.
int FieldIndexByName(DATA4* table, const char* name);

// Writes `refNum` into USERJOBNO of the logged-on user's own users row.
void SetUserJobNumber(CSettlementDoc& doc, const CString& refNum);
void SetUserJobNumber(const CString& refNum);

// Asks about every other user still marked as logged on; false when the work may go on,
// true when it must not ("Cannot continue while this user still logged on" shown).
bool CheckNoUsersLoggedOn(CSettlementDoc& doc);
