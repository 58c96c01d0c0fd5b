// Module loading over dlopen, and the file name of the program or of a loaded module.
// A module name is mapped to a Linux shared library by one rule: take the last component,
// drop a ".dll" ending, and look for "lib<name>.so" (case ignored) in the folder the name
// gives or, for a bare name, in the program's own folder. No other folder is searched, so
// a library planted in the current folder or on LD_LIBRARY_PATH is never picked up.
#pragma once

#include "platform/win/win_types.h"

#include <string>

#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// Fails with ERROR_MOD_NOT_FOUND when there is no such file or a library it needs is
// missing, ERROR_BAD_EXE_FORMAT when the file is not a loadable library.
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
// Exports are found by name only; a missing one gives ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// NULL is the program itself.
HMODULE GetModuleHandleA(LPCSTR name);
// The module's full path in program form. A short buffer gets the path cut to size - 1
// characters and a zero, the result is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

inline HMODULE LoadLibrary(LPCSTR n) { return LoadLibraryA(n); }
inline HMODULE LoadLibraryEx(LPCSTR n, HANDLE r, DWORD f) { return LoadLibraryExA(n, r, f); }
inline HMODULE GetModuleHandle(LPCSTR n) { return GetModuleHandleA(n); }
inline DWORD GetModuleFileName(HMODULE m, LPSTR b, DWORD s) { return GetModuleFileNameA(m, b, s); }

namespace win {

// Native folder of the running program (of /proc/self/exe).
std::string programFolder();
// The native library file a module name maps to (it may not exist).
std::string libraryFileFor(const char* moduleName);
// The loader's own message for the last failed LoadLibrary of this thread.
std::string lastLoadError();
// True on this thread while LoadLibrary runs the initialisers of the library it loads
// (and of the libraries that one needs).
bool loadingLibraryByName();

}  // namespace win
