// Who and where the program runs: computer and user names, the environment folders the
// program reads through APPDATA and PROGRAMDATA, debug output, the program's own version
// stamped at build time, and the version stamp of any program file.
#pragma once

#include "platform/win/win_types.h"

#include <functional>
#include <string>

// Longer than the 15 of Windows so that a full Linux host name fits the usual buffers.
#define MAX_COMPUTERNAME_LENGTH 63
#define UNLEN 256
#define ERROR_ENVVAR_NOT_FOUND 203L

// The host name up to its first dot, in capitals as Windows gives computer names. size: in,
// the buffer in characters; out, the length without the zero, or the size needed with it
// (ERROR_BUFFER_OVERFLOW).
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
// The login name of the effective user. size: in, the buffer; out, the length with the zero
// (the size needed on ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// An environment variable in program form. APPDATA, PROGRAMDATA, USERPROFILE, TEMP, TMP,
// USERNAME and COMPUTERNAME have Linux defaults when the environment does not set them.
// Returns the length without the zero, the size needed with it when the buffer is short, and
// 0 with ERROR_ENVVAR_NOT_FOUND when unset.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
// Sends a line to the debug output (standard error unless a test installed a sink).
void OutputDebugStringA(LPCSTR text);

inline BOOL GetComputerName(LPSTR b, LPDWORD s) { return GetComputerNameA(b, s); }
inline BOOL GetUserName(LPSTR b, LPDWORD s) { return GetUserNameA(b, s); }
inline DWORD GetEnvironmentVariable(LPCSTR n, LPSTR b, DWORD s) { return GetEnvironmentVariableA(n, b, s); }
inline BOOL SetEnvironmentVariable(LPCSTR n, LPCSTR v) { return SetEnvironmentVariableA(n, v); }
inline void OutputDebugString(LPCSTR t) { OutputDebugStringA(t); }

// The fixed part of a version stamp, laid out as the Windows version resource's root block.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;  // major << 16 | minor
    DWORD dwFileVersionLS;  // build << 16 | revision
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// Every program and library linked with this layer carries its version stamp in an ELF
// section, which these read from the file. A file without one gives size 0.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// Only the root block "\" is present: it yields the VS_FIXEDFILEINFO.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
inline DWORD GetFileVersionInfoSize(LPCSTR p, LPDWORD h) { return GetFileVersionInfoSizeA(p, h); }
inline BOOL GetFileVersionInfo(LPCSTR p, DWORD h, DWORD s, LPVOID d) { return GetFileVersionInfoA(p, h, s, d); }
inline BOOL VerQueryValue(LPCVOID b, LPCSTR s, LPVOID* v, UINT* l) { return VerQueryValueA(b, s, v, l); }

namespace win {

struct Version {
    unsigned major, minor, build, revision;
};
// The version this build was stamped with: the project's four numbers.
Version programVersion();
// When this layer was compiled, as "Mmm dd yyyy" and "hh:mm:ss".
const char* buildDate();
const char* buildTime();

// Program form of an environment folder: "APPDATA" is $XDG_CONFIG_HOME (default ~/.config),
// "PROGRAMDATA" is $XDG_DATA_HOME (default ~/.local/share), "USERPROFILE" the home, "TEMP"
// and "TMP" the temporary folder. Empty for other names.
std::string environmentFolder(const std::string& name);
// Puts the defaults above into the process environment where they are unset, for code that
// reads them with getenv. The program calls this once at start.
void exportEnvironmentFolders();

// Installs a receiver for OutputDebugString (nullptr restores standard error).
void setDebugOutputSink(std::function<void(const std::string&)> sink);

}  // namespace win
