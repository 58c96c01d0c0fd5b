// A library loaded by name for the length of one command: the letters library, the messaging
// libraries and the others the program binds only while it uses them. Nothing here shows a
// window; the caller tells the user when the load fails.
//
// Invariants:
//   1. The library is loaded by the constructor and freed by Free() or the destructor,
//      whichever comes first, on every path out of the command.
//   2. Exports are found by name only; a missing one is null, never an error of its own.
//   3. Nothing switches the program's resources: a library with resources of its own makes
//      them current inside each export (AFX_MANAGE_STATE) and puts the program's back.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

namespace documents {

// "Unable To Load %s", filled with the name the library was asked for by.
extern const char kUnableToLoadFormat[];

class LibraryBinding {
public:
    // Loads `name` ("letterdesk.dll", or a path for a library beside another folder).
    explicit LibraryBinding(const CString& name);
    ~LibraryBinding();
    LibraryBinding(const LibraryBinding&) = delete;
    LibraryBinding& operator=(const LibraryBinding&) = delete;

    bool Loaded() const { return m_module != nullptr; }
    const CString& Name() const { return m_name; }
    // The export of that name as a function pointer, or null (not exported, or not loaded).
    template <class Function>
    Function Resolve(const char* exportName) const {
        return reinterpret_cast<Function>(ResolveAddress(exportName));
    }
    void* ResolveAddress(const char* exportName) const;
    // Frees the library now; exports resolved before must not be called afterwards.
    void Free();
    // The text of the load failure, with the name as asked for.
    CString LoadFailureText() const;

private:
    CString m_name;
    HMODULE m_module = nullptr;
};

}  // namespace documents
