// The common dialogs: files to open or save, and the folder chooser, on top of afxwin.h.
// Property sheets are the toolkit's (platform/xtp).
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/print_dialog.h"
