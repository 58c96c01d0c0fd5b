// The shared password functions: see logon_password.h.
#include "core/logon_password.h"

#include "platform/win/registry.h"
#include "platform/win/secrets.h"
#include "platform/win/win_error.h"

namespace {

const char kInstallationKey[] = "SOFTWARE\\Norva Plus\\Installation";

// A missing key or value, a type other than REG_SZ and a value too long for the buffer all give an
// empty text, which LogOnPasswordMatches refuses.
CString StoredMasterHash() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    char buffer[512] = {};
    // One byte is held back from the zeroed buffer, so a value stored without its closing NUL
    // still ends.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, "MasterPassword", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}

}  // namespace

CString HashLogOnPassword(const CString& password) {
    CString upper = password;
    upper.MakeUpper();
    auto hash = win::hashPassword(upper.GetString());
    return hash ? CString(hash->c_str()) : CString();
}

bool LogOnPasswordMatches(const CString& storedHash, const CString& typed) {
    CString hash = storedHash;
    hash.Trim();
    if (hash.IsEmpty()) return false;
    CString upper = typed;
    // HashLogOnPassword hashes capitals, so the typed text must be raised the same way or no
    // password with small letters would match.
    upper.MakeUpper();
    return win::verifyPassword(hash.GetString(), upper.GetString());
}

bool IsLogOnPasswordHash(const CString& stored) {
    CString text = stored;
    text.TrimRight();
    return text.Find("$argon2id$") == 0;
}

bool HasMasterPassword() { return !StoredMasterHash().IsEmpty(); }

// The hash is made before the key is opened: when hashing fails, the stored value stays untouched.
bool StoreMasterPassword(const CString& password) {
    if (password.IsEmpty()) return false;
    CString hash = HashLogOnPassword(password);
    if (hash.IsEmpty()) return false;
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, kInstallationKey, &key) != ERROR_SUCCESS) return false;
    LSTATUS status = RegSetValueExA(key, "MasterPassword", 0, REG_SZ, reinterpret_cast<const BYTE*>(hash.GetString()),
                                    DWORD(hash.GetLength() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool MasterPasswordMatches(const CString& typed) { return LogOnPasswordMatches(StoredMasterHash(), typed); }

CString ScramblePassword(const CString& text) {
    std::string bytes = text.str();
    for (char& c : bytes) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    // The length is passed because a byte of 255 becomes 0, which would otherwise end the text
    // early. As an example of the sum, 65 becomes 190 and 190 becomes 65 again.
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}
