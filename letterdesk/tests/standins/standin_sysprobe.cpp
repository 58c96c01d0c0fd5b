// A stand-in machine information library for the disk space check: it answers what the test
// set through StandInSetAnswer. The test keeps its own load of it, so the answer outlives the
// check's load and free.
#include "sysprobe/sysprobe.h"

namespace {
LONGLONG g_answer = 0;
CString g_asked;
}  // namespace

extern "C" __attribute__((visibility("default"))) void StandInSetAnswer(LONGLONG bytes) { g_answer = bytes; }
extern "C" __attribute__((visibility("default"))) const char* StandInAsked() { return g_asked; }

extern "C" __attribute__((visibility("default"))) LONGLONG GetDiskSpaceRemaining(CString path) {
    g_asked = path;
    return g_answer;
}
