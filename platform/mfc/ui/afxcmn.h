// The common controls (list, tree, progress, spin, tab, calendar, date picker, animation,
// rich edit) and image lists, on top of afxwin.h.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/common_controls.h"
