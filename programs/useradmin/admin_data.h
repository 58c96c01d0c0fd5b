// What every dialog of the administration program works on: the engine connection and the
// data folder of the chosen office, held by the program's one document. Tables are opened by
// path under that folder (the main program's catalogue belongs to its session).
#pragma once

#include "platform/mfc/cstring.h"

struct CODE4;
struct DATA4;

namespace useradmin {

struct AdminData {
    CODE4* engine = nullptr;
    CString dataFolder;  // program form, "S:\office\data"

    // "<data folder>\<file>" with backslash runs collapsed.
    CString PathOf(const char* file) const;
    // The table opened (its production index with it when there is one) and at its first
    // record; null when it is missing or the engine refuses it, the engine's error cleared.
    DATA4* Open(const char* file) const;
};

// Fields of an office's tables, which may be of an older layout than this program's: a field
// the table lacks reads as "" and is not written, without core's missing-field report (PRNTSERV,
// for one, is in no new office's setup table). Otherwise core's readers and writers.
bool HasField(DATA4* table, const char* name);
CString LayoutText(DATA4* table, const char* name);  // FieldTextTrimmed
void PutLayoutText(DATA4* table, const char* name, const CString& value);

// The users table's system record: USERNAME "**********" holds the administrator password.
inline constexpr char kSystemUserName[] = "**********";

}  // namespace useradmin
