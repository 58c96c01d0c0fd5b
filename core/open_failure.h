// The shared message of a failed table or index open (internal to the open code).
#pragma once

#include "platform/mfc/cstring.h"

// -1 "<path> is not a valid <what>: Res <code>", -2 "Cannot open ...", -3 the time-out text.
CString OpenFailureText(int result, const char* what, const CString& path, int code);
// The line that follows the text unless the open is quiet.
extern const char* const kOpenFailureClosingLine;
