// Module state: whose resources a lookup sees. The program is one module; every shared
// library loaded by name that has resources of its own (dialog templates, strings, bitmaps,
// icons, menus, ...) is another. A library registers its resources through its own state
// and switches to that state for the length of each export:
//
//   extern "C" int ShowSomething() {
//       AFX_MANAGE_STATE(AfxGetStaticModuleState());
//       AfxGetStaticModuleState()->RegisterResources(&registerAll);   // once per load
//       ...
//   }
//
// Invariants:
//   1. Outside any AFX_MANAGE_STATE the current module is the program's; every registration
//      made outside a module's RegisterResources belongs to the program (so the layers'
//      lazy registrations, even when first reached from a library's code, stay the program's).
//   2. A lookup searches the current module first, then the program's.
//   3. AFX_MANAGE_STATE restores the previous module at the end of its scope, on every path.
//   4. A module's resources live in the module's state object and die with it: a library
//      that is really unloaded leaves nothing behind in the program's tables.
// The current module is per thread, as a call into a library runs on the caller's thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>

class AFX_MODULE_STATE {
public:
    AFX_MODULE_STATE() = default;
    ~AFX_MODULE_STATE();
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    // Runs registerAll the first time it is called for this state object; whatever it
    // registers belongs to this module. A nested module's registration inside it keeps
    // its own module.
    void RegisterResources(void (*registerAll)());

    // The window layer's own use: this module's part of a registry named by `key` (the
    // address of an object of the registry's own), made on first use.
    template <class T>
    T& Part(const void* key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<void>& slot = m_parts[key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::mutex m_mutex;
    std::map<const void*, std::shared_ptr<void>> m_parts;
    std::once_flag m_registered;
};

// The program's module: current whenever no library's state is.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The current module of this thread.
AFX_MODULE_STATE* AfxGetModuleState();

// The state of the executable or shared library whose code calls it: each one gets its own
// object, because the function and its static are hidden from the dynamic linker.
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
    static AFX_MODULE_STATE state;
    return &state;
}

// Makes pState current for this thread until the object dies, then restores the previous.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _afxModuleStateScope(p)

namespace mfc {

// The module a registration made now belongs to (invariant 1).
AFX_MODULE_STATE* registrationModule();

// The modules a lookup searches, in order (invariant 2): the current one, then the
// program's when that is another.
class ModuleSearch {
public:
    ModuleSearch();
    AFX_MODULE_STATE* const* begin() const { return m_modules; }
    AFX_MODULE_STATE* const* end() const { return m_modules + m_count; }

private:
    AFX_MODULE_STATE* m_modules[2];
    int m_count = 0;
};

}  // namespace mfc
