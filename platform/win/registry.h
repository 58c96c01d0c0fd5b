// The Win32 registry calls over file-backed stores. HKEY_CURRENT_USER is one file per user
// in the configuration folder, HKEY_LOCAL_MACHINE one beside the machine-wide program data,
// and HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes, as on Windows.
// Key and value names compare without regard to case; values and subkeys enumerate in the
// order they were created. Every change is a locked read-modify-write of the whole file,
// written to a temporary file and renamed into place, so processes sharing a store never
// lose each other's changes and a reader never sees half a file.
#pragma once

#include "platform/win/win_types.h"

#include <string>

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Access rights are accepted and not checked: the store file's permissions decide.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define KEY_WOW64_32KEY 0x0200
#define KEY_WOW64_64KEY 0x0100

// Results are ERROR_SUCCESS or a Win32 error code: ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_MORE_DATA for a short buffer (the size needed is stored), ERROR_NO_MORE_ITEMS
// past the end of an enumeration, ERROR_KEY_DELETED for a handle whose key another handle or
// process deleted, ERROR_INVALID_HANDLE for a closed or unknown handle, ERROR_CANTWRITE when
// the store cannot be written.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegFlushKey(HKEY key);
// Data is returned exactly as it was set: a text set with its terminating zero comes back
// with it, one set without comes back without.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise), as Windows does.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes the subkey with everything below it; a null or empty subKey deletes the values and
// subkeys of `key` itself and keeps the key.
LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey);
// Deletes the subkey and everything below it.
DWORD SHDeleteKeyA(HKEY key, LPCSTR subKey);
// nameSize: in, the buffer's size in characters with room for the zero; out, the length.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPSTR keyClass, LPDWORD classSize, LPFILETIME lastWriteTime);
LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved,
                         LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                         LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                         LPFILETIME lastWriteTime);

inline LSTATUS RegOpenKeyEx(HKEY k, LPCSTR s, DWORD o, REGSAM m, PHKEY r) { return RegOpenKeyExA(k, s, o, m, r); }
inline LSTATUS RegOpenKey(HKEY k, LPCSTR s, PHKEY r) { return RegOpenKeyA(k, s, r); }
inline LSTATUS RegCreateKeyEx(HKEY k, LPCSTR s, DWORD r0, LPSTR c, DWORD o, REGSAM m,
                              LPSECURITY_ATTRIBUTES sa, PHKEY r, LPDWORD d) {
    return RegCreateKeyExA(k, s, r0, c, o, m, sa, r, d);
}
inline LSTATUS RegCreateKey(HKEY k, LPCSTR s, PHKEY r) { return RegCreateKeyA(k, s, r); }
inline LSTATUS RegQueryValueEx(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD s) {
    return RegQueryValueExA(k, n, r, t, d, s);
}
inline LSTATUS RegSetValueEx(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
    return RegSetValueExA(k, n, r, t, d, s);
}
inline LSTATUS RegDeleteValue(HKEY k, LPCSTR n) { return RegDeleteValueA(k, n); }
inline LSTATUS RegDeleteKey(HKEY k, LPCSTR s) { return RegDeleteKeyA(k, s); }
inline LSTATUS RegDeleteTree(HKEY k, LPCSTR s) { return RegDeleteTreeA(k, s); }
inline DWORD SHDeleteKey(HKEY k, LPCSTR s) { return SHDeleteKeyA(k, s); }
inline LSTATUS RegEnumValue(HKEY k, DWORD i, LPSTR n, LPDWORD ns, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD ds) {
    return RegEnumValueA(k, i, n, ns, r, t, d, ds);
}
inline LSTATUS RegEnumKeyEx(HKEY k, DWORD i, LPSTR n, LPDWORD ns, LPDWORD r, LPSTR c, LPDWORD cs, LPFILETIME t) {
    return RegEnumKeyExA(k, i, n, ns, r, c, cs, t);
}
inline LSTATUS RegQueryInfoKey(HKEY k, LPSTR c, LPDWORD cs, LPDWORD r, LPDWORD sk, LPDWORD msk, LPDWORD mc,
                               LPDWORD v, LPDWORD mvn, LPDWORD mv, LPDWORD sd, LPFILETIME t) {
    return RegQueryInfoKeyA(k, c, cs, r, sk, msk, mc, v, mvn, mv, sd, t);
}

namespace win {

// The store files: $NORVA_USER_REGISTRY, else "$XDG_CONFIG_HOME/NorvaPlus/registry";
// $NORVA_MACHINE_REGISTRY, else "$XDG_DATA_HOME/NorvaPlus/machine-registry" (the folder
// PROGRAMDATA names). Read from the environment at each call.
std::string userRegistryFile();
std::string machineRegistryFile();

}  // namespace win
