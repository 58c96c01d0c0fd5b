// The non-window half of the class library in one include: CString, CObject and run-time
// classes, exceptions, diagnostics macros, collections, time and files.
// The window half adds afxwin.h and friends on top of this.
#pragma once

#include "platform/win/win_types.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/diagnostics.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_find.h"
#include "platform/mfc/module_state.h"
