// Windows path to native path: settings for drive and share roots, then a component-wise
// walk that matches each existing name by a case-insensitive directory scan.
#include "platform/win/paths.h"

#include "platform/win/codepage.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace win {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// A blank text gives "". The casts are needed because isspace is undefined for negative values,
// and Windows-1252 letters above 0x7F are negative where char is signed.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The size test keeps the root itself: "/srv/office//" becomes "/srv/office", but "///" becomes
// "/". fromNativePath relies on this when it looks for a '/' right after the folder.
std::string stripTrailingSlashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// An empty HOME counts as unset; the password database is asked next, and "/" is the last resort,
// so the result is not empty unless that database holds an empty folder.
std::string homeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// "\\Server\Share" and "//server/share" give the same key.
std::string uncKey(std::string_view server, std::string_view share) {
    // Both callers pass components already split at separators, so neither part can contain the
    // backslash put between them, and two different roots cannot run together into one key.
    std::string key;
    for (char c : server) key += static_cast<char>(cp1252Lower(static_cast<unsigned char>(c)));
    key += '\\';
    for (char c : share) key += static_cast<char>(cp1252Lower(static_cast<unsigned char>(c)));
    return key;
}

// Empty components are not produced: "\\a\\b\" gives "a" and "b", and a text of separators alone
// gives an empty list.
std::vector<std::string> splitComponents(std::string_view s) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSep(s[i])) ++i;
        size_t b = i;
        while (i < s.size() && !isSep(s[i])) ++i;
        if (i > b) parts.emplace_back(s.substr(b, i - b));
    }
    return parts;
}

// Exactly two components are required, so "\\server\share\dir" is refused and `key` is left
// untouched.
bool parseUncRoot(std::string_view s, std::string& key) {
    auto parts = splitComponents(s);
    if (parts.size() != 2) return false;
    key = uncKey(parts[0], parts[1]);
    return true;
}

// The mutex guards all the other fields. Drives are keyed by upper-case letter and shares by
// uncKey; the folders are stored without a trailing slash, except for "/".
struct Settings {
    std::mutex mutex;
    bool loaded = false;
    std::string loadedFor;  // the environment the settings were read under
    std::map<char, std::string> drives;
    std::map<std::string, std::string> shares;
};

Settings& settings() {
    static Settings s;
    return s;
}

// What decides the settings: the home and the settings file's name.
std::string settingsEnvironment() {
    // The newline after each value keeps the boundaries visible, so text moving from one variable
    // to the next still changes the key. Unset and empty look alike, which fits the readers of
    // these variables: they treat both the same way.
    std::string key;
    for (const char* n : {"HOME", "XDG_CONFIG_HOME", "NORVA_PATH_SETTINGS"}) {
        const char* v = std::getenv(n);
        key += v ? v : "";
        key += '\n';
    }
    return key;
}

// The caller must hold s.mutex. The defaults go in first and the file's lines then overwrite them,
// a later line winning over an earlier one; if the file cannot be opened the loop does not run and
// the defaults stand.
void loadLocked(Settings& s) {
    s.loadedFor = settingsEnvironment();
    s.drives.clear();
    s.shares.clear();
    s.drives['C'] = stripTrailingSlashes(homeFolder());
    s.drives['Z'] = "/";
    std::ifstream in(pathSettingsFile());
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first '=' divides the line, so a folder name may contain another one. "s: =
        // /srv/office/" gives "s:" and "/srv/office", stored under 'S'.
        std::string lhs = trim(std::string_view(line).substr(0, eq));
        std::string rhs = stripTrailingSlashes(trim(std::string_view(line).substr(eq + 1)));
        // A line without a folder is skipped, so the file can redirect C: or Z: but not remove
        // them; setDriveFolder with an empty folder can.
        if (rhs.empty()) continue;
        std::string key;
        if (lhs.size() == 2 && lhs[1] == ':' && std::isalpha(static_cast<unsigned char>(lhs[0])))
            s.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(lhs[0])))] = rhs;
        else if (lhs.size() > 2 && isSep(lhs[0]) && isSep(lhs[1]) && parseUncRoot(lhs, key))
            s.shares[key] = rhs;
    }
    s.loaded = true;
}

// The lock is handed to the caller, who must keep it for as long as the returned reference is
// used. A reload triggered here also drops mappings made through setDriveFolder and setUncFolder.
Settings& loadedSettings(std::unique_lock<std::mutex>& lock) {
    Settings& s = settings();
    lock = std::unique_lock<std::mutex>(s.mutex);
    // A changed home (a test's temporary one) brings the settings of that home.
    if (!s.loaded || s.loadedFor != settingsEnvironment()) loadLocked(s);
    return s;
}

// lstat also succeeds on a link whose target is gone, so such a name counts as present and is kept
// as it is.
bool existsNoFollow(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Finds the entry of `dir` equal to `name` (program encoding) apart from case. Among several
// such entries the smallest in byte order wins, so the choice does not depend on the
// directory's own order.
bool findNoCase(const std::string& dir, const std::string& name, std::string& found) {
    // An empty `dir` is the start of a relative path, so the current directory is scanned. A
    // folder that cannot be opened gives false, and the walk then treats the name as missing.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (!equalsNoCase(utf8ToCp1252(entry), name)) continue;
        // With "README" and "Readme" both present, "readme" finds "README", because 'E' sorts
        // before 'e'. The entry's own UTF-8 bytes are returned, not the converted form used for
        // comparing.
        if (!any || entry < found) found = entry;
        any = true;
    }
    closedir(d);
    return any;
}

// An empty base must not gain a slash, or a relative path would turn into an absolute one.
std::string join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

}  // namespace

// loadLocked calls this with the settings mutex held, so nothing here may go through
// loadedSettings, which would lock it a second time.
std::string pathSettingsFile() {
    if (const char* f = std::getenv("NORVA_PATH_SETTINGS"); f && *f) return f;
    std::string config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) config = x;
    else config = homeFolder() + "/.config";
    return config + "/NorvaPlus/paths.conf";
}

void reloadPathSettings() {
    Settings& s = settings();
    // Locking directly, not through loadedSettings, avoids reading the file twice when the
    // settings are stale.
    std::lock_guard<std::mutex> lock(s.mutex);
    loadLocked(s);
}

void setDriveFolder(char drive, const std::string& nativeFolder) {
    std::unique_lock<std::mutex> lock;
    // The settings are loaded before the change; otherwise the first later use would load them and
    // wipe out the mapping set here.
    Settings& s = loadedSettings(lock);
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    if (nativeFolder.empty()) s.drives.erase(d);
    else s.drives[d] = stripTrailingSlashes(nativeFolder);
}

void setUncFolder(std::string_view uncRoot, const std::string& nativeFolder) {
    std::string key;
    if (!parseUncRoot(uncRoot, key)) return;
    std::unique_lock<std::mutex> lock;
    Settings& s = loadedSettings(lock);
    if (nativeFolder.empty()) s.shares.erase(key);
    else s.shares[key] = stripTrailingSlashes(nativeFolder);
}

std::string driveFolder(char drive) {
    std::unique_lock<std::mutex> lock;
    Settings& s = loadedSettings(lock);
    auto it = s.drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
    return it == s.drives.end() ? std::string() : it->second;
}

std::string toNativePath(const std::string& windowsPath) { return toNativePath(windowsPath.c_str()); }

std::string toNativePath(const char* windowsPath) {
    if (!windowsPath || !*windowsPath) return {};
    std::string_view p(windowsPath);
    // The long-path prefix changes nothing here.
    if (p.size() >= 4 && isSep(p[0]) && isSep(p[1]) && p[2] == '?' && isSep(p[3])) {
        p.remove_prefix(4);
        if (p.size() >= 4 && equalsNoCase(p.substr(0, 3), "UNC") && isSep(p[3])) {
            std::string unc = "\\\\" + std::string(p.substr(4));
            return toNativePath(unc.c_str());
        }
    }

    std::string root;
    bool absolute = true;
    std::string_view rest;
    // This test must precede the single-separator case below, which a UNC name would also satisfy.
    if (p.size() >= 2 && isSep(p[0]) && isSep(p[1])) {
        auto parts = splitComponents(p);
        if (parts.size() < 2) return {};
        std::string key = uncKey(parts[0], parts[1]);
        {
            std::unique_lock<std::mutex> lock;
            Settings& s = loadedSettings(lock);
            auto it = s.shares.find(key);
            if (it == s.shares.end()) return {};
            root = it->second;
        }
        // Skip past "\\server\share".
        size_t i = 0, seen = 0;
        // Each pass eats separators and then one component. For "\\srv\share\dir" it stops at
        // index 11, leaving "\dir".
        while (i < p.size() && seen < 2) {
            while (i < p.size() && isSep(p[i])) ++i;
            while (i < p.size() && !isSep(p[i])) ++i;
            ++seen;
        }
        rest = p.substr(i);
    } else if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        // driveFolder takes the settings mutex itself, so this call must be made without holding
        // it.
        root = driveFolder(p[0]);
        if (root.empty()) return {};
        // "C:dir" and "C:\dir" come out the same, both counted from the drive's folder; no current
        // directory is kept per drive.
        rest = p.substr(2);
    } else if (isSep(p[0])) {
        root = "/";
        rest = p.substr(1);
    } else {
        absolute = false;
        rest = p;
    }

    std::vector<std::string> parts;
    for (auto& c : splitComponents(rest)) {
        if (c == ".") continue;
        if (c == "..") {
            // This works on the text alone: "a\b\..\c" becomes a, c. At the top of an absolute
            // path ".." is dropped, so "C:\..\x" equals "C:\x"; a relative "..\..\x" keeps both.
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(c);
            continue;
        }
        parts.push_back(std::move(c));
    }

    std::string out = root;
    bool missing = false;
    for (const auto& c : parts) {
        std::string name = cp1252ToUtf8(c);
        // Below a missing component nothing can exist, so the remaining names are joined on
        // without further look-ups.
        if (!missing && c != "..") {
            // The exact spelling is tried first. That saves a directory scan in the common case
            // and lets it win over entries differing only in case.
            std::string candidate = join(out, name);
            if (!existsNoFollow(candidate)) {
                std::string found;
                if (findNoCase(out, c, found)) name = found;
                else missing = true;
            }
        }
        out = join(out, name);
    }
    // A relative path such as "a\.." leaves no components, and "" would be taken for a missing
    // mapping.
    if (out.empty()) out = ".";
    return out;
}

std::string displayPath(std::string_view programPath) {
    const std::string p(programPath);
    const bool drive = p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
    // A native folder with a Windows name joined on ("/home/a/backup\\x.zip") is one too.
    const bool path = drive || (!p.empty() && p[0] == '/') || p.find('\\') != std::string::npos;
    if (!path) return p;
    const std::string native = toNativePath(p);
    return native.empty() ? p : utf8ToCp1252(native);
}

std::string programPathFromDisplay(std::string_view typed) {
    const std::string t(typed);
    if (!t.empty() && t[0] == '/') return fromNativePath(cp1252ToUtf8(t));
    // Only "~" alone or followed by a slash is expanded; "~name/x" is returned as typed, and so is
    // "~/x" when HOME is unset or empty.
    if (t == "~" || t.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home && *home) return fromNativePath(std::string(home) + cp1252ToUtf8(t.substr(1)));
    }
    return t;
}

std::string fromNativePath(std::string_view nativePath) {
    // The drive whose folder is the longest leading part of the path names it.
    std::string native(nativePath);
    char bestDrive = 0;
    size_t bestLen = 0;
    if (!native.empty() && native[0] == '/') {
        std::unique_lock<std::mutex> lock;
        Settings& s = loadedSettings(lock);
        for (const auto& [drive, folder] : s.drives) {
            // Counting "/" as length 0 lets the boundary test below find the path's own leading
            // slash and leaves nothing to cut: "/etc/x" becomes "Z:\etc\x".
            size_t n = folder == "/" ? 0 : folder.size();
            // The character after the folder must be a slash or the end, so "/home/a" covers
            // "/home/a/x" but not "/home/ab".
            bool covers = native.compare(0, n, folder, 0, n) == 0 &&
                          (native.size() == n || native[n] == '/');
            // The test for no drive yet lets a root mapping of length 0 be chosen at all. On equal
            // lengths the first letter in map order stays.
            if (covers && (bestDrive == 0 || n > bestLen)) {
                bestDrive = drive;
                bestLen = n;
            }
        }
    }
    std::string out;
    if (bestDrive) {
        out = std::string(1, bestDrive) + ":";
        native.erase(0, bestLen);
        // A path equal to the drive's folder must give "C:\", not a bare "C:".
        if (native.empty()) native = "/";
    }
    out += utf8ToCp1252(native);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

}  // namespace win
