// A stand-in for the outside scanner library, for the tests and the demo (the real one is
// not shipped with the program). It "scans" by copying the PDF named by the environment
// variable NORVA_SCAN_STANDIN_PDF (a program path; unset: it writes nothing) to the path it
// is given, and answers NORVA_SCAN_STANDIN_RESULT (default 0).
#include "platform/mfc/cstring.h"
#include "platform/win/files.h"

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int StartScanProcess(CString path, int) {
    const char* result = std::getenv("NORVA_SCAN_STANDIN_RESULT");
    const int answer = result && *result ? std::atoi(result) : 0;
    const char* source = std::getenv("NORVA_SCAN_STANDIN_PDF");
    if (answer == 0 && source && *source) CopyFile(source, path, FALSE);
    return answer;
}
