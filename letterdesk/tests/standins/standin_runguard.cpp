// A stand-in run check library: it answers what the test set through StandInSetAnswer and
// counts the questions. Built without CheckProcessRunning (STANDIN_WITHOUT_EXPORT) it is a
// library that loads but cannot answer.
#include "runguard/runguard.h"

namespace {
int g_answer = 0;
int g_asked = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) void StandInSetAnswer(int answer) { g_answer = answer; }
extern "C" __attribute__((visibility("default"))) int StandInAsked() { return g_asked; }

#ifndef STANDIN_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) int CheckProcessRunning(CString program) {
    ++g_asked;
    return program == "winword" ? g_answer : 0;
}
#endif
