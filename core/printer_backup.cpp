// The printer-settings backup: see printer_backup.h.
#include "core/printer_backup.h"

#include "core/file_helpers.h"
#include "core/settings.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/win/files.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char kBackslashStandIn = '\xE6';

// PrinterConfig values the program stores as numbers. The backup carries them as decimal
// text and the restore writes them back as numbers, so a restored profile does not lose
// them (a lost "ClearedFlag" would clear the restored cheque printers again).
const char* const kNumericPrinterValues[] = {"ClearedFlag"};

bool IsNumericPrinterValue(const CString& name) {
    for (const char* numeric : kNumericPrinterValues)
        if (name.CompareNoCase(numeric) == 0) return true;
    return false;
}

bool ParseDecimal(const CString& text, int& value) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    long parsed = std::strtol(text.GetString(), &end, 10);
    if (!end || *end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

using Pairs = std::vector<std::pair<CString, CString>>;

// The values of the user's PrinterConfig key in the registry's order; false when the key
// cannot be opened.
bool ReadPrinterConfig(Pairs& pairs) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey("PrinterConfig"), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD longestName = 0, longestData = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                     nullptr, nullptr);
    std::vector<char> name(longestName + 2);
    std::vector<BYTE> data(longestData + 2);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        LSTATUS status = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (status == ERROR_MORE_DATA) {
            // A value grew since the sizes were read: read this one again.
            name.resize(name.size() * 2 + 256);
            data.resize(std::max<size_t>(data.size() * 2, dataSize + 2));
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        CString valueName(name.data(), static_cast<int>(nameSize));
        CString text;
        if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, data.data(), sizeof number);
            text.Format("%d", static_cast<int>(number));
        } else {
            // The data as text: up to its end or its first zero byte.
            DWORD length = 0;
            while (length < dataSize && data[length] != 0) ++length;
            text = CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(length));
        }
        pairs.emplace_back(valueName, text);
    }
    RegCloseKey(key);
    return true;
}

}  // namespace

CString EnvironmentText(const char* name) {
    char buffer[1024];
    DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return CString();
    return CString(buffer, static_cast<int>(length));
}

CString PrinterConfigBackupPath() { return EnvironmentText("PROGRAMDATA") + "\\Settlement\\norvareg.bac"; }

void RestorePrinterConfigBackup() {
    CStdioFile file;
    if (!file.Open(PrinterConfigBackupPath(), CFile::modeRead | CFile::typeText)) return;
    try {
        CString line;
        for (bool first = true; file.ReadString(line); first = false) {
            if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Truncate(line.GetLength() - 1);
            int comma = line.Find(',');
            if (comma <= 0) continue;
            CString name = line.Left(comma);
            CString value = line.Mid(comma + 1);
            // A profile that had no server address backs up an empty one; stored, it
            // would count as set and stand in for "LOCALHOST".
            if (first && value.IsEmpty()) continue;
            value.Replace(kBackslashStandIn, '\\');
            const char* section = first ? "Settings" : "PrinterConfig";
            int number = 0;
            if (!first && IsNumericPrinterValue(name) && ParseDecimal(value, number))
                WriteSettingInt(section, name, number);
            else
                WriteSettingString(section, name, value);
        }
    } catch (CFileException* e) {
        // A backup that cannot be read further restores what was read.
        e->Delete();
    }
    file.Abort();
}

void WritePrinterConfigBackup() {
    Pairs pairs;
    pairs.emplace_back("ServerAddress", ReadSettingString("Settings", "ServerAddress", ""));
    if (!ReadPrinterConfig(pairs)) return;
    const CString path = PrinterConfigBackupPath();
    CreateFolderPath(path);
    for (size_t n = 1; n < pairs.size(); ++n) pairs[n].second.Replace('\\', kBackslashStandIn);

    // Written beside the backup and renamed over it, so a failure keeps the old one whole.
    const CString temporary = path + ".new";
    CStdioFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return;
    bool written = true;
    try {
        for (const auto& [name, value] : pairs) {
            CString line;
            line.Format("%s,%s\n", name, value);
            file.WriteString(line);
        }
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        written = false;
    }
    if (!written || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) DeleteFileA(temporary);
}
