// A stand-in for the letters library, built in five forms from this one source: every export
// (LETTERDESK_STUB_VERSION 21), no GetVersionNum (LETTERDESK_STUB_NO_VERSION), another version
// (20 or 22), and no entry points (LETTERDESK_STUB_NO_ENTRIES). Each export switches to the
// stub's own module state first, as the real library does, and records what it was given.
#include "documents/tests/letterdesk_stub.h"
#include "letterdesk/letterdesk.h"
#include "platform/mfc/afx.h"

#include <initializer_list>
#include <type_traits>

namespace {

std::vector<LetterdeskStubCall>& Calls() {
    static std::vector<LetterdeskStubCall> calls;
    return calls;
}

[[maybe_unused]] CString Number(int value) {  // the variant without entry points calls none
    CString text;
    text.Format("%d", value);
    return text;
}

void Record(const char* name, std::initializer_list<CString> args, CODE4* engine) {
    LetterdeskStubCall call;
    call.exportName = name;
    call.ownModuleCurrent =
        AfxGetModuleState() == AfxGetStaticModuleState() && AfxGetModuleState() != AfxGetAppModuleState();
    call.args = args;
    call.engine = engine;
    Calls().push_back(std::move(call));
}

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT std::vector<LetterdeskStubCall>* LetterdeskStubCalls() { return &Calls(); }

#ifndef LETTERDESK_STUB_NO_VERSION
STUB_EXPORT int GetVersionNum() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    Record("GetVersionNum", {}, nullptr);
    return LETTERDESK_STUB_VERSION;
}
#endif

#ifndef LETTERDESK_STUB_NO_ENTRIES
STUB_EXPORT int OpenDLLDialogBox(int mode, CString networkDrive, CString reference, CString dataFolder, CODE4* engine,
                                 CString userFullName, CString firmName, CString programFolder, CString address1,
                                 CString address2, CString address3, CString firmCode, CString userName,
                                 CString fileYear, int configuration) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString handle;
    handle.Format("%p", static_cast<void*>(engine));
    Record("OpenDLLDialogBox",
           {Number(mode), networkDrive, reference, dataFolder, handle, userFullName, firmName, programFolder, address1,
            address2, address3, firmCode, userName, fileYear, Number(configuration)},
           engine);
    return 1;
}

STUB_EXPORT bool CallLetter(int mode, CString networkDrive, CString reference, CString dataFolder, CODE4* engine,
                            CString userFullName, CString firmName, CString programFolder, CString address1,
                            CString address2, CString address3, CString firmCode, CString userName, CString fileYear,
                            int configuration, CString templateName) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString handle;
    handle.Format("%p", static_cast<void*>(engine));
    Record("CallLetter",
           {Number(mode), networkDrive, reference, dataFolder, handle, userFullName, firmName, programFolder, address1,
            address2, address3, firmCode, userName, fileYear, Number(configuration), templateName},
           engine);
    return true;
}

// The program calls these through the export header's types.
static_assert(std::is_same_v<decltype(&OpenDLLDialogBox), OpenDLLDialogBoxFunction>);
static_assert(std::is_same_v<decltype(&CallLetter), CallLetterFunction>);
#endif
