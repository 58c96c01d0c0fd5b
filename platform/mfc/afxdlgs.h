// The common dialogs and property sheets, on top of afxwin.h.
#pragma once

#include "platform/mfc/afxwin.h"
