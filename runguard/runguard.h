// The run check library, loaded by name: whether a program is running. Strings are the
// program's 8-bit CString, by value; caller and library share one run-time.
#pragma once

#include "platform/mfc/afx.h"

extern "C" {
// Not 0 while a process of that name runs: its command name or the last component of its
// first argument, compared without regard to case, with or without ".exe" on either side.
int CheckProcessRunning(CString program);
}

typedef int (*PFN_CheckProcessRunning)(CString);
