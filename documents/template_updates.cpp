// The template update download: see template_updates.h.
#include "documents/template_updates.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/template_updates_seam.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#ifndef NORVA_TEMPLATE_UPDATE_SITE
#define NORVA_TEMPLATE_UPDATE_SITE ""
#endif

namespace {

CString MachineSetting(const char* name) {
    HKEY key = nullptr;
    CString value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
        std::string data(size, '\0');
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
            value = data.c_str();
    }
    RegCloseKey(key);
    return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An unsigned hexadecimal number with leading blanks and an optional "0x"; 0 when anything
// but hexadecimal digits follows it or it does not fit 32 bits.
uint32_t ReadChecksum(const std::string& field) {
    size_t at = 0;
    while (at < field.size() && std::isspace(static_cast<unsigned char>(field[at]))) ++at;
    if (at + 1 < field.size() && field[at] == '0' && (field[at + 1] == 'x' || field[at + 1] == 'X')) at += 2;
    uint64_t value = 0;
    for (; at < field.size(); ++at) {
        const int digit = std::isxdigit(static_cast<unsigned char>(field[at]))
                              ? (std::isdigit(static_cast<unsigned char>(field[at])) ? field[at] - '0'
                                                                                     : std::tolower(field[at]) - 'a' + 10)
                              : -1;
        if (digit < 0) return 0;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > std::numeric_limits<uint32_t>::max()) return 0;
    }
    return static_cast<uint32_t>(value);
}

// A signed decimal number with leading blanks and an optional sign, read up to the first
// non-digit; no digits give 0. Held to the 32-bit range.
int32_t ReadStamp(const std::string& field) {
    size_t at = 0;
    while (at < field.size() && std::isspace(static_cast<unsigned char>(field[at]))) ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
    int64_t value = 0;
    for (; at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])); ++at) {
        value = value * 10 + (field[at] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

CString Collapsed(const char* format, const CString& a, const CString& b = CString()) {
    CString path;
    path.Format(format, a.GetString(), b.GetString());
    return CollapseBackslashes(path);
}

bool IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Seconds since 1970 of the file's last modification, in microseconds; false when unreadable.
bool ModifiedMicros(const CString& path, int64_t& micros) {
    FILETIME written{};
    if (!win::getFileTimes(path, nullptr, nullptr, &written)) return false;
    micros = win::unixMicrosFromFileTime(written);
    return true;
}

bool ReadWhole(const CString& path, std::string& bytes) {
    const std::string native = win::toNativePath(path.GetString());
    if (native.empty()) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadLines(const CString& path, std::vector<std::string>& lines) {
    std::string text;
    if (!ReadWhole(path, text)) return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void CopyLogin(const CString& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
}

}  // namespace

uint32_t ComputeCrc32(size_t length, const void* data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* bytes = static_cast<const Bytef*>(data);
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

bool ParseTemplateUpdateLine(const CString& text, TemplateUpdateLine& out) {
    std::string line = text.GetString();
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line[0] == '/') return false;
    const size_t first = line.find(',');
    if (first == std::string::npos || first == 0) return false;
    const std::string name = line.substr(0, first);
    if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) return false;
    const size_t second = line.find(',', first + 1);
    out.name = name.c_str();
    if (second == std::string::npos) {
        out.checksum = 0;
        out.stamp = ReadStamp(line.substr(first + 1));
    } else {
        out.checksum = ReadChecksum(line.substr(first + 1, second - first - 1));
        out.stamp = ReadStamp(line.substr(second + 1));
    }
    return true;
}

CString TemplateUpdateSite() {
    CString site = MachineSetting("TemplateUpdateSite");
    if (site.IsEmpty()) site = NORVA_TEMPLATE_UPDATE_SITE;
    site.Trim();
    while (!site.IsEmpty() && site[site.GetLength() - 1] == '/') site = site.Left(site.GetLength() - 1);
    return site;
}

CString TemplateUpdateCaFile() { return MachineSetting("TemplateUpdateCAFile"); }

bool DesktopProxy(const CString& site, CString& host, int& port) {
    const bool secure = CString(site).MakeLower().Find("https:") == 0;
    const char* const secureNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    const char* const plainNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"};
    std::string value;
    for (const char* name : secure ? secureNames : plainNames) {
        const char* set = std::getenv(name);
        if (set && *set) {
            value = set;
            break;
        }
    }
    while (!value.empty() && IsBlank(value.back())) value.pop_back();
    if (value.empty()) return false;
    const size_t scheme = value.find("://");
    if (scheme != std::string::npos) value.erase(0, scheme + 3);
    // A login in the address is not the host; the session's proxy login is used instead.
    const size_t at = value.rfind('@');
    if (at != std::string::npos) value.erase(0, at + 1);
    const size_t slash = value.find('/');
    if (slash != std::string::npos) value.resize(slash);
    if (value.empty()) return false;
    const size_t colon = value.find(':');
    std::string portText = "80";
    if (colon != std::string::npos) {
        portText = value.substr(colon + 1);
        value.resize(colon);
    }
    host = value.c_str();
    const int read = std::atoi(portText.c_str());
    port = read >= 0 ? read : 80;
    return true;
}

bool CMyHttp::SupplyProxyLogin(const char* /*realm*/, char* user, int userSize, char* password, int passwordSize) {
    CopyLogin(m_doc.GetProxyUser(), user, userSize);
    CString secret = m_doc.GetProxyPassword();
    CopyLogin(secret, password, passwordSize);
    secret.Empty();
    return true;
}

bool SetUpTemplateProxy(CSettlementDoc& doc, CUT_HTTPClient& http, const CString& site) {
    switch (doc.m_proxyType) {
    case 0: {
        CString host;
        int port = 80;
        if (!DesktopProxy(site, host, port)) {
            http.UseProxy(false);
            break;
        }
        http.UseProxy(true);
        http.SetProxy(host);
        http.SetProxyPort(port);
        http.SetProxyUserName(doc.GetProxyUser());
        http.SetProxyPassword(doc.GetProxyPassword());
        break;
    }
    case 1:
        http.UseProxy(false);
        break;
    case 2:
        http.UseProxy(true);
        http.SetProxy(doc.GetProxyServer());
        http.SetProxyUserName(doc.GetProxyUser());
        http.SetProxyPassword(doc.GetProxyPassword());
        http.SetProxyPort(doc.m_proxyPort >= 0 ? doc.m_proxyPort : 80);
        break;
    default:
        break;
    }
    return true;
}

bool InstallTemplateUpdate(const CString& scratchCopy, const CString& target, const CString& backup, int32_t stamp) {
    const DWORD before = GetFileAttributesA(target);
    const bool replacing = before != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
        SetFileAttributesA(target, before & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (!MoveFileA(target, backup)) {
            SetFileAttributesA(target, before);
            return false;
        }
    }
    const DWORD copy = GetFileAttributesA(scratchCopy);
    if (copy != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(scratchCopy, copy & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!MoveFileA(scratchCopy, target)) {
        // The office keeps the template it had.
        if (replacing && MoveFileA(backup, target)) SetFileAttributesA(target, before);
        return false;
    }
    const DWORD installed = GetFileAttributesA(target);
    SetFileAttributesA(target, (installed == INVALID_FILE_ATTRIBUTES ? 0 : installed) | FILE_ATTRIBUTE_READONLY);
    const FILETIME modified = win::fileTimeFromUnixMicros(int64_t(stamp) * 1000000);
    win::setFileTimes(target, nullptr, &modified);
    return true;
}

bool DownloadTemplateUpdates(CSettlementDoc& doc, int build) {
    const CString site = TemplateUpdateSite();
    CMyHttp http(doc);
    if (!SetUpTemplateProxy(doc, http, site)) return false;
    http.SetCertificateAuthorityFile(TemplateUpdateCaFile().GetString());

    CString buildFolder;
    buildFolder.Format("%s/Release/Build%d/", site.GetString(), build);
    const CString scratch = doc.GetScratchFolder();
    const CString drive = doc.GetNetworkDrive();
    const CString listFile = Collapsed("%s\\Updates.txt", scratch);
    const CString templates = Collapsed("%s\\Letters\\Templates", drive);
    DeleteFileA(listFile);

    http.ClearSendHeaderTags();
    http.AddSendHeaderTag("Cache-Control: no-cache");
    if (site.IsEmpty() || http.GET(buildFolder + "Updates.txt", listFile) != UTE_SUCCESS) {
        ShowMessageBox("Unable to check if any new Letter Templates to download!", MB_OK);
        return true;
    }

    std::vector<CString> downloaded, current;
    std::vector<std::string> lines;
    if (ReadLines(listFile, lines)) {
        std::unique_ptr<ProgressSink> progress = OpenProgress("Downloading updated templates");
        if (progress) progress->SetRange(0, static_cast<int>(lines.size()) + 1);
        CString releaseFolder = Collapsed("%s\\Release", drive);
        CString backupFolder;
        backupFolder.Format("%s\\Release\\Backup_%d", drive.GetString(), build);
        backupFolder = CollapseBackslashes(backupFolder);
        for (const std::string& text : lines) {
            if (progress) progress->StepIt();
            TemplateUpdateLine line;
            if (!ParseTemplateUpdateLine(text.c_str(), line)) continue;
            const CString target = Collapsed("%s\\%s", templates, line.name);
            int64_t modified = 0;
            if (IsFile(target) && ModifiedMicros(target, modified) && int64_t(line.stamp) * 1000000 <= modified) {
                current.push_back(line.name);
                continue;
            }
            CString address = buildFolder + line.name;
            const CString scratchCopy = Collapsed("%s\\%s", scratch, line.name);
            DeleteFileA(scratchCopy);
            http.ClearSendHeaderTags();
            http.AddSendHeaderTag("Cache-Control: no-cache");
            if (progress) {
                CString status;
                status.Format("Downloading \n%s...", line.name.GetString());
                progress->SetText(status);
            }
            address.Replace(" ", "%20");
            if (http.GET(address, scratchCopy) != UTE_SUCCESS) continue;
            std::string bytes;
            if (!ReadWhole(scratchCopy, bytes) || ComputeCrc32(bytes.size(), bytes.data()) != line.checksum) continue;
            if (!DirectoryExists(releaseFolder)) CreateDirectoryA(releaseFolder, nullptr);
            if (!DirectoryExists(backupFolder)) CreateDirectoryA(backupFolder, nullptr);
            CString backup;
            backup.Format("%s\\%s_%s", backupFolder.GetString(), line.name.GetString(),
                          CTime::GetCurrentTime().Format("%Y%m%d%H%M").GetString());
            if (!InstallTemplateUpdate(scratchCopy, target, CollapseBackslashes(backup), line.stamp)) continue;
            downloaded.push_back(line.name);
        }
    }
    DeleteFileA(listFile);

    if (downloaded.empty() && current.empty()) {
        ShowMessageBox("You have the latest documents - no documents were downloaded!", MB_OK);
        return true;
    }
    CString text;
    if (!downloaded.empty()) {
        text += "The following Documents were downloaded\n\n";
        for (const CString& name : downloaded) text += name + "\n";
    }
    if (!current.empty()) {
        text += "\nThe following Documents were not downloaded\n\n";
        for (const CString& name : current) text += name + "\n";
    }
    CString message;
    message.Format("%s\nA backup of the old documents was placed in %s\\Release\\Backup_%d", text.GetString(),
                   drive.GetString(), build);
    ShowMessageBox(CollapseBackslashes(message), MB_OK);
    return true;
}

void OnCheckForUpdates(shell::CommandContext& ctx) {
    DATA4* setup = ctx.OpenTable(kSetupTable);
    if (!setup) {
        ctx.Tell("Unable to download the latest Templates", shell::MessageIcon::None);
        return;
    }
    d4top(setup);
    const int build = FieldInt(setup, "LICENSENUM");
    d4close(setup);
    DownloadTemplateUpdates(ctx.Session(), build);
}

namespace documents {

void InstallTemplateUpdates() {
    shell::RegisterCommandHandler(ID_CHECK_FOR_UPDATES, &OnCheckForUpdates);
    shell::SetTemplateUpdateDownload(&DownloadTemplateUpdates);
}

}  // namespace documents
