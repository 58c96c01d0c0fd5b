// Turning a chosen template or saved document into a letter for the current file.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/datetime.h"

class CLetterdeskSheet;

namespace letterdesk {

// The libraries a generation loads by name; tests give stand-ins by path.
struct GenerationLibraries {
    CString TextProcessor = "rtfproc.dll";
    CString RunCheck = "runguard.dll";
};

// For the page of that index (0 Templates, 1 to 3 the others), the file name without folder
// and the number of copies: a ".txt" template through the text route, another template
// through the Word route and the shell's "new", a saved document stamped and opened with
// "open". Each failing step ends the call after its own message. Its callers use no result.
void GenerateLetter(CLetterdeskSheet& sheet, int page, const CString& documentName, int copies);
void GenerateLetter(CLetterdeskSheet& sheet, int page, const CString& documentName, int copies,
                    const GenerationLibraries& libraries);

// The local date of a time as "%Y%m%d"; "" for the time 0.
CString DateStampText(const CTime& time);

}  // namespace letterdesk
