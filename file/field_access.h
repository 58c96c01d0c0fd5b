// Fields of the current record by name for this folder's record code: a field the table
// lacks reads as empty and is not written.
#pragma once

#include "platform/mfc/cstring.h"

struct DATA4;

namespace file {

CString FieldText(DATA4* table, const char* name);         // as stored, memo text whole
CString FieldTextTrimmed(DATA4* table, const char* name);  // without trailing blanks
bool FieldTrue(DATA4* table, const char* name);
bool SetFieldText(DATA4* table, const char* name, const CString& text);
bool SetFieldInt(DATA4* table, const char* name, int value);
bool SetFieldTrue(DATA4* table, const char* name, bool value);

}  // namespace file
