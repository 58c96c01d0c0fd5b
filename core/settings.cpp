// Per-user registry settings and the debug trace: see settings.h.
#include "core/settings.h"

#include "platform/win/clock.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// Reaches the registry for one value at a time under HKEY_CURRENT_USER, opening the section's key
// and closing it again within the call, so no handle is kept. Reads pass through QueryValue and
// then check the stored type; writes pass through SetValue, which returns the platform's code. The
// debug level comes by the same read path but is kept in globals behind one mutex, and the trace
// writer asks for it to choose its line format.
constexpr DWORD kReadBuffer = 260;  // a text that does not fit reads as absent
constexpr int kLongestText = 255;   // what a 256-byte write buffer holds
constexpr uint64_t kDebugLevelLifeMs = 30000;
constexpr int kTraceMessageBytes = 2048;

// The kept debug level and when to read it again (kept for the whole program).
std::mutex g_debugMutex;
int g_debugLevel = 0;
uint64_t g_debugNextRead = 0;
bool g_debugRead = false;

// The value as stored, or false when the key or value is missing.
bool QueryValue(const CString& section, const CString& name, DWORD& type, BYTE* data, DWORD& size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Going in, size is the room in data; coming out, the bytes stored. A value too big gives
    // ERROR_MORE_DATA, so the caller falls back to its default.
    LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

int SetValue(const CString& section, const CString& name, DWORD type, const BYTE* data, DWORD size) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return static_cast<int>(status);
    status = RegSetValueExA(key, name, 0, type, data, size);
    RegCloseKey(key);
    return static_cast<int>(status);
}

}  // namespace

CString SettingsKey(const CString& section) {
    CString key;
    key.Format("Software\\Ferrowin\\Norva +Plus for Windows\\%s", section);
    return key;
}

CString ReadSettingString(const CString& section, const CString& name, const CString& defaultValue) {
    BYTE buffer[kReadBuffer];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (!QueryValue(section, name, type, buffer, size)) return defaultValue;
    // REG_EXPAND_SZ comes back with its %NAME% parts unexpanded, as the query does not replace
    // them.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultValue;
    // The stored text may or may not carry its terminating zero.
    DWORD length = 0;
    while (length < size && buffer[length] != 0) ++length;
    return CString(reinterpret_cast<const char*>(buffer), static_cast<int>(length));
}

int ReadSettingInt(const CString& section, const CString& name, int defaultValue) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    if (!QueryValue(section, name, type, reinterpret_cast<BYTE*>(&value), size)) return defaultValue;
    // The text "123" with its zero also fills four bytes, so only the type test keeps its
    // characters from being read as a number.
    if (type != REG_DWORD || size != sizeof value) return defaultValue;
    return static_cast<int>(value);
}

int WriteSettingString(const CString& section, const CString& name, const CString& text) {
    // 255 characters and the zero make 256 bytes, which fits kReadBuffer, so a text written here
    // can be read back whole.
    if (text.GetLength() > kLongestText) return ERROR_INSUFFICIENT_BUFFER;
    return SetValue(section, name, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                    static_cast<DWORD>(text.GetLength() + 1));
}

int WriteSettingInt(const CString& section, const CString& name, int value) {
    DWORD data = static_cast<DWORD>(value);
    return SetValue(section, name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

int DeleteSetting(const CString& section, const CString& name) {
    HKEY key = nullptr;
    // Opened, not created, so deleting from an absent section leaves no empty key behind.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
    return 1;
}

int GetDebugLevel() {
    // The mutex is not recursive and stays held during the registry read, so nothing called below
    // may trace or ask for the level.
    std::lock_guard<std::mutex> lock(g_debugMutex);
    uint64_t now = GetTickCount64();
    // A level read at tick 100000 serves until 129999; a call at 130000 reads again.
    if (g_debugRead && now < g_debugNextRead) return g_debugLevel;
    g_debugLevel = ReadSettingInt("Settings", "DebugLevel", 0);
    g_debugNextRead = now + kDebugLevelLifeMs;
    g_debugRead = true;
    return g_debugLevel;
}

void ResetDebugLevel() {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    g_debugRead = false;
    g_debugNextRead = 0;
    g_debugLevel = 0;
}

void WriteDebugTraceLine(int line, const char* sourceFile, const CString& messageIn) {
    CString message = messageIn.Left(kTraceMessageBytes - 1);
    const char* source = sourceFile ? sourceFile : "";
    CString out;
    if (GetDebugLevel() & 0x8000) {
        SYSTEMTIME st{};
        GetLocalTime(&st);
        CString time;
        time.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
        out.Format("%s %d %s - %s", time, line, source, message);
    } else {
        out.Format("%d %s - %s", line, source, message);
    }
    OutputDebugString(out);
}

