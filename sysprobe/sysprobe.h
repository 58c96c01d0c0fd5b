// The machine information library: six exports that callers resolve by name after loading
// libsysprobe.so at the moment of use. Strings are the program's 8-bit CString, by value;
// caller and library share one run-time. No export shows a message: every outcome is the
// result or its fixed failure value.
#pragma once

#include "platform/mfc/afx.h"

extern "C" {
CString GetTheMacAddress();
CString GetIPAddress();
LONGLONG GetDiskSpaceRemaining(CString path);
CString GetDiskLabel(CString path);
BOOL SetDiskLabel(CString path, CString label);
CString GetDiskSerial();
}

// Signatures for callers that resolve the exports with GetProcAddress.
typedef CString (*PFN_GetTheMacAddress)();
typedef CString (*PFN_GetIPAddress)();
typedef LONGLONG (*PFN_GetDiskSpaceRemaining)(CString);
typedef CString (*PFN_GetDiskLabel)(CString);
typedef BOOL (*PFN_SetDiskLabel)(CString, CString);
typedef CString (*PFN_GetDiskSerial)();
