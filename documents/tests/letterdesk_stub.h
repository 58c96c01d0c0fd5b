// What the stub letters libraries record of each call, read back by the tests through the
// export "LetterdeskStubCalls" while they hold the library loaded themselves.
#pragma once

#include "platform/mfc/cstring.h"

#include <string>
#include <vector>

struct CODE4;

struct LetterdeskStubCall {
    std::string exportName;
    // Inside the export the stub's own module state was current, not the program's.
    bool ownModuleCurrent = false;
    // The arguments as text, argument n at n - 1 (numbers with "%d"); empty for
    // GetVersionNum.
    std::vector<CString> args;
    CODE4* engine = nullptr;
};

using LetterdeskStubCallsFunction = std::vector<LetterdeskStubCall>* (*)();
