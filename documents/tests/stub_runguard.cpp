// A run check library for the tests, loaded by name as "stubrunguard.dll": a process "runs"
// when its name is one of the comma-separated names of NORVA_STUB_RUNNING.
#include "runguard/runguard.h"

#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int CheckProcessRunning(CString program) {
    const char* running = std::getenv("NORVA_STUB_RUNNING");
    if (!running) return 0;
    const std::string names = std::string(",") + running + ",";
    return names.find("," + program.str() + ",") != std::string::npos ? 1 : 0;
}
