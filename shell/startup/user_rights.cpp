// The user's rights and the master password: see user_rights.h.
#include "shell/startup/user_rights.h"

#include "core/record_fields.h"
#include "core/settings.h"
#include "platform/win/registry.h"
#include "platform/win/secrets.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <cstring>

namespace shell {

namespace {

const char kInstallationKey[] = "SOFTWARE\\Norva Plus\\Installation";

CString StoredMasterHash() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    char buffer[512] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, "MasterPassword", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}

WORD Word(DATA4* users, const char* name) { return static_cast<WORD>(FieldInt(users, name) & 0xFFFF); }

}  // namespace

WORD ConfigurationWord(int officeValue, WORD setupFlag, bool server, bool masterPassword) {
    WORD rights = (server || masterPassword) ? kConfigurationRightsBits : WORD(setupFlag & kConfigurationRightsBits);
    return static_cast<WORD>(officeValue) | rights;
}

void LoadUserRights(CSettlementDoc& doc, DATA4* users, bool masterPassword) {
    UserRightsWords& r = doc.UserRights;
    if (masterPassword) {
        r.REP_FLAG = r.TRUST_FLAG = r.NORVA_FLAG = r.SETUP_FLAG = r.TREP_FLAG = 0xFFFF;
        r.MISC_FLAG = 0xFFFE;
    } else {
        r.REP_FLAG = Word(users, "REP_FLAG");
        r.TRUST_FLAG = Word(users, "TRUST_FLAG");
        r.SETUP_FLAG = Word(users, "SETUP_FLAG");
        r.NORVA_FLAG = Word(users, "NORVA_FLAG");
        r.MISC_FLAG = Word(users, "MISC_FLAG");
        r.TREP_FLAG = Word(users, "TREP_FLAG");
    }
    WriteSettingString("Settings", "CloseDocumentsAfterPrinting", (r.MISC_FLAG & 0x0004) ? "Y" : "N");
    WriteSettingString("Settings", "CloseDocumentsBeforePrinting", (r.MISC_FLAG & 0x0008) ? "Y" : "N");
    WriteSettingString("Settings", "DisplayFees", (r.MISC_FLAG & 0x0010) ? "Y" : "N");
    WORD configuration = ConfigurationWord(ReadSettingInt("Settings", "UserConfiguration", 0), r.SETUP_FLAG,
                                           doc.GetServerAddress() == "LOCALHOST", masterPassword);
    WriteSettingInt("Settings", "UserConfiguration", configuration);
    r.UserConfiguration = configuration;
}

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
    upper.MakeUpper();
    return win::verifyPassword(hash.GetString(), upper.GetString());
}

bool HasMasterPassword() { return !StoredMasterHash().IsEmpty(); }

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

}  // namespace shell
