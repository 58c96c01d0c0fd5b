// The class library's extensions: bitmap buttons, splitters and control bars. They live
// with the windows they extend, so this include only gathers them.
#pragma once

#include "platform/mfc/ui/afxwin.h"
