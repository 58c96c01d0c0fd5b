// The non-window half of the class library in one include: CString, CObject and run-time
// classes, exceptions, diagnostics macros, collections, and (as they are added) time and
// files. The window half adds afxwin.h and friends on top of this.
#pragma once

#include "platform/win/win_types.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/diagnostics.h"
#include "platform/mfc/collections.h"
