// The library's copy of the settings helpers. See letter_settings.h.
#include "letterdesk/letter_settings.h"

#include "platform/win/registry.h"
#include "platform/win/win_error.h"

namespace letterdesk {

namespace {
// Reads and writes short texts in the registry under the current user. Both functions get their
// key from SettingsKey, open it for the one call and close it again, so no handle is kept between
// calls. The two limits fit together: a text of 255 characters and its terminating zero take 256
// bytes, within the 260 that reading allows.
constexpr DWORD kReadBuffer = 260;
constexpr int kLongestText = 255;
}  // namespace

CString SettingsKey(const CString& section) {
    CString key;
    key.Format("Software\\Ferrowin\\Norva +Plus for Windows\\%s", section.GetString());
    return key;
}

CString ReadSettingString(const CString& section, const CString& name, const CString& defaultValue) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    BYTE buffer[kReadBuffer];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
    RegCloseKey(key);
    // A value larger than the buffer ends here too, since the query then fails with
    // ERROR_MORE_DATA. An expandable text is returned with its %NAME% parts as stored.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return defaultValue;
    // The stored text may or may not carry its terminating zero.
    DWORD length = 0;
    while (length < size && buffer[length] != 0) ++length;
    return CString(reinterpret_cast<const char*>(buffer), static_cast<int>(length));
}

int WriteSettingString(const CString& section, const CString& name, const CString& text) {
    if (text.GetLength() > kLongestText) return ERROR_INSUFFICIENT_BUFFER;
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return static_cast<int>(status);
    // The size counts the terminating zero, as the registry expects for REG_SZ.
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                            static_cast<DWORD>(text.GetLength() + 1));
    RegCloseKey(key);
    return static_cast<int>(status);
}

}  // namespace letterdesk
