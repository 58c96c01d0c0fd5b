// The letters library's exports, as the program resolves them after loading "letterdesk.dll"
// by name. The values follow LetterRequest's order; strings are the class library's CString
// by value and the engine is the caller's own connection, which the library never closes.
// The caller refuses a library whose GetVersionNum is missing or not 21, and frees it after
// each call.
#pragma once

#include "platform/mfc/afx.h"

struct CODE4;

// GetVersionNum () -> 21
typedef int (*GetVersionNumFunction)();
// OpenDLLDialogBox (mode, network drive, file reference, data folder, engine, user's full
// name, firm name, program folder, firm address lines 1 to 3, firm code, user name, file
// year, user configuration) -> the letter browser's modal result
typedef int (*OpenDLLDialogBoxFunction)(int, CString, CString, CString, CODE4*, CString, CString, CString, CString,
                                        CString, CString, CString, CString, CString, int);
// CallLetter (the same fifteen values, template name) -> false when the name is refused
typedef bool (*CallLetterFunction)(int, CString, CString, CString, CODE4*, CString, CString, CString, CString,
                                   CString, CString, CString, CString, CString, int, CString);
