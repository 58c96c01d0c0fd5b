// The one-command library binding: see library_binding.h.
#include "documents/library_binding.h"

#include "platform/win/module.h"

namespace documents {

// Keeps one module handle for the life of an object; lookups and Free test that handle, so a
// failed load needs no separate path.
const char kUnableToLoadFormat[] = "Unable To Load %s";

LibraryBinding::LibraryBinding(const CString& name) : m_name(name), m_module(LoadLibrary(name)) {}

LibraryBinding::~LibraryBinding() { Free(); }

void* LibraryBinding::ResolveAddress(const char* exportName) const {
    return m_module ? GetProcAddress(m_module, exportName) : nullptr;
}

void LibraryBinding::Free() {
    if (!m_module) return;
    FreeLibrary(m_module);
    // Lets the destructor run after an explicit Free without freeing twice, and turns later
    // lookups into null.
    m_module = nullptr;
}

CString LibraryBinding::LoadFailureText() const {
    CString text;
    text.Format(kUnableToLoadFormat, m_name.GetString());
    return text;
}

}  // namespace documents
