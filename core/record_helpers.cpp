// CSV export, field lookup and the users-row helpers: see record_helpers.h.
#include "core/record_helpers.h"

#include "core/db_connection.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/xbase/xbase.h"

#include <cstdio>
#include <string>
#include <memory>

namespace {

// One value as the CSV file holds it, with its comma.
CString CsvValue(CString value) {
    // The two-character line end goes first; replacing the bare line feed before it would leave a
    // stray carriage return in the value.
    value.Replace("\r\n", " - ");
    value.Replace("\n", " - ");
    value = CsvTextValue(value);
    value.Replace("\"", "\"\"");
    return "\"" + value + "\",";
}

// An optional sign, digits with thousands commas, an optional fraction: what the program
// writes for an amount.
bool PlainNumber(const std::string& s) {
    // An empty string gives false: s[0] is then the terminating zero and no digit is found.
    // "-1,250.00" passes, "-5+2" fails at its second sign, and a comma counts only after a digit
    // and before the point.
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == ',' && digits && !point) continue;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

CString Upper(const char* text) {
    CString out = text ? text : "";
    out.MakeUpper();
    return out;
}

}  // namespace

CString CsvTextValue(const CString& value) {
    const std::string s = value.str();
    // A rule of dashes (a report's total line) calls nothing and stays as the report has it.
    const bool rule = s.find_first_not_of('-') == std::string::npos;
    // A spreadsheet may take a cell that starts with one of these characters as a formula; the
    // leading apostrophe makes it text. =A1 becomes '=A1, while -12.50 and a plain word stay as
    // they are.
    if (s.empty() || std::string("=+-@\t\r").find(s[0]) == std::string::npos || PlainNumber(s) || rule) return value;
    return "'" + value;
}

// Returns 0 when the file is written, 1 for an empty path and 2 when it cannot be opened or
// written. modeCreate empties an existing file at once, so its old content is gone even if the
// write fails later.
int ExportGridToCsv(const CString& path, const CsvGridSource& grid) {
    if (path.IsEmpty()) return 1;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 2;
    CString out;
    for (int c = 0; c < grid.ColumnCount(); ++c) out += CsvValue(grid.ColumnCaption(c));
    out += "\r\n";
    for (int r = 0; r < grid.RecordCount(); ++r) {
        for (int i = 0; i < grid.ItemCount(r); ++i) out += CsvValue(grid.ItemText(r, i));
        out += "\r\n";
    }
    try {
        file.Write(out.GetString(), UINT(out.GetLength()));
        // Closed inside the try, because Close can throw as well as Write.
        file.Close();
    } catch (CException* e) {
        // A file that could not be written whole is as good as none.
        e->Delete();
        return 2;
    }
    return 0;
}

void AppendCsvPair(CString& firstLine, CString& secondLine, const CString& firstValue, const CString& secondValue) {
    // Quotes inside a value are doubled, so that a reader keeps the value whole.
    auto append = [](CString& line, const CString& text) {
        // Guarded after the trim, which would take away a leading tab that defused it.
        CString value = CsvTextValue(TrimBoth(text));
        if (value.Find('"') >= 0) value.Replace("\"", "\"\"");
        line += '"';
        line += value;
        line += "\",";
    };
    // Each call adds one column to both lines, which keeps the two rows aligned. No line end is
    // added here.
    append(firstLine, firstValue);
    append(secondLine, secondValue);
}

// Positions count from 1, which leaves 0 free to mean a missing field or a null table.
int FieldIndexByName(DATA4* table, const char* name) {
    if (!table) return 0;
    const CString wanted = Upper(name);
    for (short j = 1; j <= d4numFields(table); ++j)
        if (Upper(f4name(d4fieldJ(table, j))) == wanted) return j;
    return 0;
}

int TableHasField(DATA4* table, const char* name) { return FieldIndexByName(table, name) > 0 ? 1 : 0; }

void SetUserJobNumber(CSettlementDoc& doc, const CString& refNum) {
    DATA4* users = nullptr;
    if (OpenTable(doc, &users, kUsersTable, 0) != 1) return;
    // The row has to be current and locked before the field is assigned. All three branches go on
    // to the d4close below.
    if (GoRecordChecked(users, doc.m_logonUserRecord) != 0) {
        ShowMessageBox("Unable to lock user file", MB_OK);
    } else if (d4lock(users, doc.m_logonUserRecord) != 0) {
        ShowMessageBox("Unable to read user file", MB_OK);
    } else {
        AssignFieldText(d4field(users, "USERJOBNO"), refNum);
        UnlockAfterWrite(users);
    }
    d4close(users);
}

void SetUserJobNumber(const CString& refNum) {
    if (CSettlementDoc* doc = GetSettlementDoc()) SetUserJobNumber(*doc, refNum);
}

// True means that a user remains logged on and the caller is refused. False also covers a users
// table that did not open.
bool CheckNoUsersLoggedOn(CSettlementDoc& doc) {
    ConnectDatabaseServer(doc);
    DATA4* users = nullptr;
    if (OpenTable(doc, &users, kUsersTable, 0) != 1) return false;
    const CString me = doc.GetUserName(true);
    bool refused = false;
    for (int r = d4top(users); r == 0 && !d4eof(users) && !refused; r = d4skip(users, 1)) {
        FIELD4* logged = d4field(users, "USERLOG");
        if (!logged || !f4true(logged)) continue;
        FIELD4* inactive = d4field(users, "INACTIVE");
        FIELD4* nameField = d4field(users, "USERNAME");
        CString name = nameField ? CString(f4str(nameField)) : CString();
        name.TrimRight();
        // The continue still runs the d4skip in the loop header, so the scan moves on to the next
        // row.
        if ((inactive && f4true(inactive)) || name == me || name.IsEmpty() || name == "**********") continue;
        CString question;
        question.Format("User %s is shown as still logged on.\nIf they have really logged off then then press OK so I can continue.",
                        name);
        if (ShowMessageBox(question, MB_YESNO) != IDYES) {
            refused = true;
            break;
        }
        CODE4* c4 = d4code(users);
        int attempts = c4->lockAttempts;
        // Two attempts keep a row that is locked elsewhere from stalling the scan. The setting
        // belongs to the shared engine, so the old count is put back straight after the lock call.
        c4->lockAttempts = 2;
        int rc = d4lock(users, d4recNo(users));
        c4->lockAttempts = attempts;
        if (rc != 0) {
            // The flag cannot be cleared without the lock, so a failed lock counts as a refusal
            // too.
            refused = true;
            break;
        }
        f4assignChar(logged, 'F');
        UnlockAfterWrite(users);
    }
    if (refused) ShowMessageBox("Cannot continue while this user still logged on", MB_OK);
    d4close(users);
    return refused;
}
