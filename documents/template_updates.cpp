// The template update download: see template_updates.h.
#include "documents/template_updates.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"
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
#include <memory>
#include <string>
#include <vector>

#ifndef NORVA_TEMPLATE_UPDATE_SITE
// A build may define its own value; the registry setting read in TemplateUpdateSite comes before
// either.
#define NORVA_TEMPLATE_UPDATE_SITE ""
#endif

namespace {

// A missing key, a value that is not a plain string and a failed read all give an empty string,
// which callers take as not set.
CString MachineSetting(const char* name) {
    HKEY key = nullptr;
    CString value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only asks for the type and the size in bytes; the
    // second fetches the data into a buffer of that size.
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
        // One stray character voids the whole field, a trailing blank included: "1A2B" is read,
        // "1A2B " gives 0.
        if (digit < 0) return 0;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Checking after each digit keeps the value below 2^36, so the 64-bit sum cannot overflow.
        // "FFFFFFFF" passes, "100000000" gives 0.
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
        // Stopping just past the 32-bit range keeps a long run of digits from overflowing 64 bits.
        // The extra 1 lets "-2147483648" through whole, while "99999999999" ends up held to
        // 2147483647.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Both arguments are always passed; a format with a single "%s" simply leaves `b` unused.
CString Collapsed(const char* format, const CString& a, const CString& b = CString()) {
    CString path;
    path.Format(format, a.GetString(), b.GetString());
    return CollapseBackslashes(path);
}

bool IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    // A folder of the same name does not count as a file.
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
    // Program paths are written with backslashes and have to be translated before the standard
    // stream can open them.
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
        // A last line without a line feed still counts. A carriage return stays at the end of each
        // line; ParseTemplateUpdateLine strips it.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void CopyLogin(const CString& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // Text too long for the buffer is cut to size - 1 characters, which keeps room for the
    // terminator.
    const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
}

}  // namespace

namespace {

uint32_t ExtendCrc32(uint32_t start, size_t length, const void* data) {
    uLong crc = start;
    const Bytef* bytes = static_cast<const Bytef*>(data);
    while (length > 0) {
        // zlib takes its length as uInt, which can be narrower than size_t, so a large block goes
        // in pieces. Feeding each result into the next call gives the same checksum as one pass.
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

TemplateUpdateLimits g_limits;

CString SizeText(int64_t bytes) {
    CString text;
    // 5242880 shows as "5 MB", 5000000 as "5000000 bytes", so a limit is never rounded in a
    // message.
    if (bytes % (int64_t(1) << 20) == 0) text.Format("%lld MB", static_cast<long long>(bytes >> 20));
    else text.Format("%lld bytes", static_cast<long long>(bytes));
    return text;
}

}  // namespace

uint32_t ComputeCrc32(size_t length, const void* data) {
    // The call without data returns zlib's starting value. A length of 0 hands that value back
    // unchanged, and DownloadTemplateUpdates uses it as the seed of a running checksum.
    return ExtendCrc32(static_cast<uint32_t>(crc32(0L, Z_NULL, 0)), length, data);
}

// The former limits are returned so that the caller can put them back. DownloadTemplateUpdates
// copies the limits when it starts, so a change made during a run applies from the next one.
TemplateUpdateLimits SetTemplateUpdateLimits(const TemplateUpdateLimits& limits) {
    const TemplateUpdateLimits before = g_limits;
    g_limits = limits;
    return before;
}

CString TemplateAddressName(const CString& name) {
    static const char kHex[] = "0123456789ABCDEF";
    CString encoded;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The plain characters of a path segment ("pchar") go as they are.
        if ((c < 0x80 && std::isalnum(c)) || (c != 0 && std::strchr("-._~!$&'()*+,;=:@", c)))
            encoded += static_cast<char>(c);
        else {
            // The percent sign is not among the plain characters, so a name is encoded exactly
            // once: "Offer 5%.doc" becomes "Offer%205%25.doc".
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// Reads "name,checksum,stamp" or the shorter "name,stamp". When it returns false `out` is
// untouched, since nothing is stored before the name has passed its checks.
bool ParseTemplateUpdateLine(const CString& text, TemplateUpdateLine& out) {
    std::string line = text.GetString();
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    // Empty lines and lines beginning with a slash carry no template, and the caller passes over
    // them without reporting them.
    if (line.empty() || line[0] == '/') return false;
    const size_t first = line.find(',');
    if (first == std::string::npos || first == 0) return false;
    const std::string name = line.substr(0, first);
    // The name is later joined to the scratch, template and backup folders. Refusing separators,
    // colons and ".." keeps the resulting paths inside those folders; it also refuses a harmless
    // name such as "a..doc".
    if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) return false;
    const size_t second = line.find(',', first + 1);
    out.name = name.c_str();
    // With one comma the second field is the stamp: "Offer.doc,1700000000". Such a line can only
    // confirm that a template is current; the download loop refuses to fetch it.
    if (second == std::string::npos) {
        out.checksum = 0;
        out.hasChecksum = false;
        out.stamp = ReadStamp(line.substr(first + 1));
    } else {
        const std::string field = line.substr(first + 1, second - first - 1);
        out.checksum = ReadChecksum(field);
        // Only a field of blanks counts as absent. One that cannot be read stays present with the
        // value 0, and the comparison after the download decides.
        out.hasChecksum = field.find_first_not_of(" \t") != std::string::npos;
        out.stamp = ReadStamp(line.substr(second + 1));
    }
    return true;
}

CString TemplateUpdateSite() {
    CString site = MachineSetting("TemplateUpdateSite");
    if (site.IsEmpty()) site = NORVA_TEMPLATE_UPDATE_SITE;
    // Blanks go first, as one behind the last slash would hide that slash from the loop below. The
    // slashes go because the address format adds its own before "Release".
    site.Trim();
    while (!site.IsEmpty() && site[site.GetLength() - 1] == '/') site = site.Left(site.GetLength() - 1);
    return site;
}

CString TemplateUpdateCaFile() { return MachineSetting("TemplateUpdateCAFile"); }

bool DesktopProxy(const CString& site, CString& host, int& port) {
    // MakeLower changes the string it is called on, so it works on a copy and the caller's address
    // keeps its case.
    const bool secure = CString(site).MakeLower().Find("https:") == 0;
    const char* const secureNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    const char* const plainNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"};
    std::string value;
    // The variable for the site's own scheme is preferred, lower case before upper, and the other
    // scheme's is the fallback. A variable that is set but empty is passed over.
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
    // The cut is made at the last "@", so one inside the password does not leave part of it in the
    // host.
    if (at != std::string::npos) value.erase(0, at + 1);
    const size_t slash = value.find('/');
    if (slash != std::string::npos) value.resize(slash);
    if (value.empty()) return false;
    const size_t colon = value.find(':');
    // Stands when the address names no port.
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

// Fills the client's buffers from the session. It reports success even when the session holds no
// login, and the buffers then receive empty strings.
bool CMyHttp::SupplyProxyLogin(const char* /*realm*/, char* user, int userSize, char* password, int passwordSize) {
    CopyLogin(m_doc.GetProxyUser(), user, userSize);
    CString secret = m_doc.GetProxyPassword();
    CopyLogin(secret, password, passwordSize);
    secret.Empty();
    return true;
}

// Type 0 follows the desktop's proxy variables, 1 connects directly and 2 uses the server kept in
// the session. Any other type leaves the client's proxy settings as they were.
bool SetUpTemplateProxy(CSettlementDoc& doc, CUT_HTTPClient& http, const CString& site) {
    switch (doc.m_proxyType) {
    case 0: {
        CString host;
        int port = 80;
        if (!DesktopProxy(site, host, port)) {
            // No usable variable means a direct connection, not an error.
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
        // A negative port counts as not set and becomes 80.
        http.SetProxyPort(doc.m_proxyPort >= 0 ? doc.m_proxyPort : 80);
        break;
    default:
        break;
    }
    return true;
}

// Moves the old template to the backup, then the scratch copy into its place. On failure the
// scratch copy stays where it is, and the caller deletes it. The result speaks for the moves only:
// attributes or times that could not be set do not turn it to false.
bool InstallTemplateUpdate(const CString& scratchCopy, const CString& target, const CString& backup, int32_t stamp) {
    const DWORD before = GetFileAttributesA(target);
    const bool replacing = before != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
        // An earlier install leaves the template read-only, so the mark is cleared before the
        // move. The backup therefore stays writable.
        SetFileAttributesA(target, before & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (!MoveFileA(target, backup)) {
            // Nothing has moved yet, so putting the attributes back restores the former state.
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
    // When the attributes cannot be read, the base is 0; INVALID_FILE_ATTRIBUTES has every bit set
    // and must not be written back.
    SetFileAttributesA(target, (installed == INVALID_FILE_ATTRIBUTES ? 0 : installed) | FILE_ATTRIBUTE_READONLY);
    // The file takes the list's stamp as its modification time, and the next run compares against
    // exactly that to see that it is current. The cast comes before the multiplication: 1700000000
    // seconds make 1700000000000000 microseconds, far beyond 32 bits.
    const FILETIME modified = win::fileTimeFromUnixMicros(int64_t(stamp) * 1000000);
    win::setFileTimes(target, nullptr, &modified);
    return true;
}

// Fetches the list, then handles each line on its own, so one bad template does not hold up the
// rest. False means only that the proxy could not be set up; every later failure is shown to the
// user and returns true.
bool DownloadTemplateUpdates(CSettlementDoc& doc, int build) {
    const TemplateUpdateLimits limits = g_limits;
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
    // A list left by an earlier run must not be taken for this one's.
    DeleteFileA(listFile);

    if (site.IsEmpty()) {
        ShowMessageBox("Unable to check if any new Letter Templates to download!", MB_OK);
        return true;
    }
    // The window is up from the first request, so that Cancel can stop a slow list too.
    std::unique_ptr<ProgressSink> progress = OpenProgress("Downloading updated templates");
    // Without a progress window nothing can be cancelled. The same test serves the HTTP client
    // during a request and the loop between two files.
    const auto cancelled = [&] { return progress && progress->Cancelled(); };
    http.SetKeepGoing([&] { return !cancelled(); });
    win::Clock& clock = win::clock();
    const uint64_t runStart = clock.tickMillis();
    const auto runLeft = [&]() -> uint64_t {
        const uint64_t spent = clock.tickMillis() - runStart;
        // The comparison comes before the subtraction because the values are unsigned: a run 1 ms
        // over its limit would otherwise seem to have an enormous time left.
        return spent >= limits.runMillis ? 0 : limits.runMillis - spent;
    };
    // Each request within its own time and what is left of the run's.
    const auto fetch = [&](const CString& address, const CString& file, int64_t maxBytes) {
        const uint64_t left = runLeft();
        // With the run's time used up no request is started. The answer is the client's own
        // timeout code, so callers need no separate case.
        if (left == 0) return int(UTE_TIMEOUT);
        // One client serves all requests, so the header is cleared before it is added; otherwise
        // every file would add another copy.
        http.ClearSendHeaderTags();
        http.AddSendHeaderTag("Cache-Control: no-cache");
        // With 60000 ms allowed per file and 15000 ms left of the run, the request gets 15000.
        http.SetTimeLimit(static_cast<uint32_t>(std::min<uint64_t>(limits.fileMillis, left)));
        http.SetMaxBodySize(maxBytes);
        return http.GET(address, file);
    };

    const int listed = fetch(buildFolder + "Updates.txt", listFile, limits.listBytes);
    if (listed != UTE_SUCCESS) {
        // The progress window closes before the message box opens.
        progress.reset();
        CString message = "Unable to check if any new Letter Templates to download!";
        if (listed == UTE_TOO_LARGE)
            message += "\n\nThe update list is larger than " + SizeText(limits.listBytes) + ".";
        ShowMessageBox(message, MB_OK);
        return true;
    }

    std::vector<CString> downloaded, current, failed;
    CString stopped;  // why the run ended before the list did
    std::vector<std::string> lines;
    if (!ReadLines(listFile, lines)) progress.reset();
    // Every line steps the bar, skipped ones included, so the range comes from the line count and
    // not from the number of templates. The extra step keeps the bar short of its end while the
    // last file is still being fetched.
    if (progress) progress->SetRange(0, static_cast<int>(lines.size()) + 1);
    const CString releaseFolder = Collapsed("%s\\Release", drive);
    CString backupFolder;
    backupFolder.Format("%s\\Release\\Backup_%d", drive.GetString(), build);
    backupFolder = CollapseBackslashes(backupFolder);
    const auto fail = [&](const CString& name, const CString& why) { failed.push_back(name + " - " + why); };
    for (const std::string& text : lines) {
        if (progress) progress->StepIt();
        // Templates installed before the cancel stay installed, and the summary still lists them.
        if (cancelled()) {
            stopped = "\nThe update was cancelled before the end of the list.\n";
            break;
        }
        TemplateUpdateLine line;
        if (!ParseTemplateUpdateLine(text.c_str(), line)) continue;
        const CString target = Collapsed("%s\\%s", templates, line.name);
        int64_t modified = 0;
        // Stamps are whole seconds and file times microseconds, so the stamp is scaled up. An
        // equal time counts as current, which is the usual case after an earlier install, and so
        // does a template changed in the office after the stamp. A missing or unreadable file goes
        // on to the download.
        if (IsFile(target) && ModifiedMicros(target, modified) && int64_t(line.stamp) * 1000000 <= modified) {
            current.push_back(line.name);
            continue;
        }
        // Without a checksum any answer, an empty one too, would pass the check.
        if (!line.hasChecksum) {
            fail(line.name, "no checksum in the update list");
            continue;
        }
        const CString scratchCopy = Collapsed("%s\\%s", scratch, line.name);
        DeleteFileA(scratchCopy);
        if (progress) {
            CString status;
            status.Format("Downloading \n%s...", line.name.GetString());
            progress->SetText(status);
        }
        // The checksum starts afresh for each file.
        uint32_t crc = ComputeCrc32(0, nullptr);
        // The checksum grows as the body arrives, so the saved file need not be read again. The
        // observer holds a reference to this pass's `crc` and is removed right after the request,
        // before that variable goes out of scope.
        http.SetBodyObserver([&](const char* data, size_t size) { crc = ExtendCrc32(crc, size, data); });
        // Only the address takes the encoded name; the local paths use it as listed.
        const int got = fetch(buildFolder + TemplateAddressName(line.name), scratchCopy, limits.templateBytes);
        http.SetBodyObserver(nullptr);
        if (got == UTE_CANCELLED) {
            fail(line.name, "cancelled");
            stopped = "\nThe update was cancelled before the end of the list.\n";
            break;
        }
        // A timeout has two meanings. If the run's time is gone the loop ends here; if only this
        // file was too slow, it is reported below and the next one is tried.
        if (got == UTE_TIMEOUT && runLeft() == 0) {
            fail(line.name, "the update took too long");
            stopped = "\nThe update took too long and was stopped before the end of the list.\n";
            break;
        }
        if (got != UTE_SUCCESS) {
            fail(line.name, got == UTE_TOO_LARGE ? "larger than " + SizeText(limits.templateBytes)
                            : got == UTE_TIMEOUT ? CString("the download took too long")
                                                 : CString("it could not be fetched"));
            continue;
        }
        // The size is tested as well because the CRC-32 of no data is 0, which would match a
        // checksum of 0 in the list.
        if (http.GetLastBodySize() == 0 || crc != line.checksum) {
            DeleteFileA(scratchCopy);
            fail(line.name, http.GetLastBodySize() == 0 ? "the download was empty" : "the checksum does not match");
            continue;
        }
        // CreateDirectoryA makes only the last folder of a path, so the parent comes first. Both
        // are made only once a download has passed its checks.
        if (!DirectoryExists(releaseFolder)) CreateDirectoryA(releaseFolder, nullptr);
        if (!DirectoryExists(backupFolder)) CreateDirectoryA(backupFolder, nullptr);
        CString backup;
        // The time to the minute is added to the name, as in "Offer.doc_202401310930", so backups
        // from different minutes stand side by side.
        backup.Format("%s\\%s_%s", backupFolder.GetString(), line.name.GetString(),
                      CTime::GetCurrentTime().Format("%Y%m%d%H%M").GetString());
        // The office's template is not touched before this point, so a failed or wrong download
        // leaves it as it was.
        if (!InstallTemplateUpdate(scratchCopy, target, CollapseBackslashes(backup), line.stamp)) {
            DeleteFileA(scratchCopy);
            fail(line.name, "it could not be installed");
            continue;
        }
        downloaded.push_back(line.name);
    }
    progress.reset();
    DeleteFileA(listFile);

    if (downloaded.empty() && current.empty() && failed.empty() && stopped.IsEmpty()) {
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
    if (!failed.empty()) {
        text += "\nThe following Documents could not be downloaded\n\n";
        for (const CString& name : failed) text += name + "\n";
    }
    // Empty when the loop reached the end of the list.
    text += stopped;
    CString message;
    message.Format("%s\nA backup of the old documents was placed in %s\\Release\\Backup_%d", text.GetString(),
                   drive.GetString(), build);
    // Collapsing covers a drive that ends in a backslash, which would otherwise show two before
    // "Release".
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
    // The table is closed before the download starts, so it is not held open during a run that can
    // take minutes.
    d4close(setup);
    DownloadTemplateUpdates(ctx.Session(), build);
}

namespace documents {

void InstallTemplateUpdates() {
    shell::RegisterCommandHandler(ID_CHECK_FOR_UPDATES, &OnCheckForUpdates);
    // The shell gets the same download function through its own hook and can run it without this
    // command, passing the session and the build number itself.
    shell::SetTemplateUpdateDownload(&DownloadTemplateUpdates);
}

}  // namespace documents
