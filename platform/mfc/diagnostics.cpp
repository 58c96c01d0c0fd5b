// Debug-build diagnostics: assertion failures and trace output go to standard error.
#include "platform/mfc/diagnostics.h"

#include <cstdio>
#include <cstdlib>

namespace mfc {

void assertFailed(const char* file, int line, const char* expr) {
    std::fprintf(stderr, "ASSERT failed: %s (%s:%d)\n", expr, file, line);
    std::fflush(stderr);
    std::abort();
}

void traceText(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

}  // namespace mfc
