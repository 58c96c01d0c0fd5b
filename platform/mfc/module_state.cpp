// The current module of each thread and the module registrations go to.
#include "platform/mfc/module_state.h"

namespace {

thread_local AFX_MODULE_STATE* t_current = nullptr;      // nullptr: the program's
thread_local AFX_MODULE_STATE* t_registering = nullptr;  // nullptr: the program's

}  // namespace

AFX_MODULE_STATE::~AFX_MODULE_STATE() {
    // A state dying while current (a library unloaded inside its own call) must not be
    // looked up afterwards.
    if (t_current == this) t_current = nullptr;
    if (t_registering == this) t_registering = nullptr;
}

void AFX_MODULE_STATE::RegisterResources(void (*registerAll)()) {
    if (!registerAll) return;
    std::call_once(m_registered, [this, registerAll] {
        AFX_MODULE_STATE* previous = t_registering;
        t_registering = this;
        struct Restore {
            AFX_MODULE_STATE* previous;
            ~Restore() { t_registering = previous; }
        } restore{previous};
        registerAll();
    });
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
    // Never destroyed: the destructors of other statics may still load strings at exit.
    static AFX_MODULE_STATE* program = new AFX_MODULE_STATE;
    return program;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_current ? t_current : AfxGetAppModuleState(); }

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pState) : m_previous(t_current) {
    t_current = (pState == AfxGetAppModuleState()) ? nullptr : pState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = m_previous; }

namespace mfc {

AFX_MODULE_STATE* registrationModule() {
    AFX_MODULE_STATE* m = t_registering;
    if (m == AfxGetAppModuleState()) m = nullptr;
    return m ? m : AfxGetAppModuleState();
}

ModuleSearch::ModuleSearch() {
    if (t_current) m_modules[m_count++] = t_current;
    m_modules[m_count++] = AfxGetAppModuleState();
}

}  // namespace mfc
