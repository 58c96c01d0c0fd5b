// Turning a chosen template or saved document into a letter for the current file.
#pragma once

#include "platform/mfc/cstring.h"

class CLetterdeskSheet;

namespace letterdesk {

// For the page of that index (0 Templates, 1 to 3 the others), the file name without folder
// and the number of copies. Its callers use no result.
void GenerateLetter(CLetterdeskSheet& sheet, int page, const CString& documentName, int copies);

}  // namespace letterdesk
