// Volume roots, free space, labels and serials on Linux facilities.
#include "sysprobe/volume.h"

#include "platform/win/paths.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace sysprobe {
namespace {

bool isDir(const std::string& p) {
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Label store keys pass through here, so a folder reached by a symbolic link or another spelling
// shares one entry. If the path cannot be resolved, it comes back unchanged.
std::string canonical(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return buf;
    return p;
}

// Decodes the \xHH escapes udev writes into /dev/disk/by-* names.
std::string udevDecode(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The bound ensures that both hex digits exist before they are read. "My\x20Disk" becomes
        // "My Disk", while an incomplete escape is copied as it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            // Stops on the second digit; the loop's own increment then moves past it.
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Name of the /dev/disk/<folder> entry whose device is the one holding `root`.
std::optional<std::string> deviceAlias(const std::string& root, const char* folder) {
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) return std::nullopt;
    std::string dir = std::string("/dev/disk/") + folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat dev {};
        // stat follows the entry's link to the block device, whose own number is st_rdev. That is
        // compared with st_dev, the device on which `root` lives.
        if (::stat((dir + "/" + e->d_name).c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) &&
            dev.st_rdev == st.st_dev) {
            found = udevDecode(e->d_name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The label store: one "root<TAB>label" line per volume.
std::map<std::string, std::string> loadStore() {
    std::map<std::string, std::string> m;
    std::ifstream in(labelStoreFile());
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        // The line is split at its first tab, so a label may itself contain tabs. Lines without a
        // tab are ignored, and a repeated root keeps its last label. A store that does not exist
        // yet reads as an empty map.
        if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return m;
}

void makeStoreFolder() {
    std::string file = labelStoreFile();
    std::string dir = file.substr(0, file.rfind('/'));
    // Creates each level in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the empty
    // prefix before the leading slash. Results are ignored because existing levels fail normally;
    // a folder that is really missing shows when writeLabel opens its lock file.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0700);
    }
}

// Written whole to a temporary file and renamed, so a reader never sees half a store.
bool saveStore(const std::map<std::string, std::string>& m) {
    std::string file = labelStoreFile();
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [root, label] : m) out << root << '\t' << label << '\n';
        // Flushing before the test brings out write errors, such as a full disk, while the old
        // store is still in place. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) return false;
    }
    return ::rename(tmp.c_str(), file.c_str()) == 0;
}

}  // namespace

std::string labelStoreFile() {
    // A variable that is set but empty counts as unset, here and for XDG_CONFIG_HOME.
    if (const char* f = std::getenv("NORVA_LABEL_STORE"); f && *f) return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/NorvaPlus/volume-labels";
}

std::optional<std::string> volumeRoot(const std::string& programPath) {
    const std::string& p = programPath;
    std::string rootPart;
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        rootPart = p.substr(0, 2) + "\\";
    } else if (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/')) {
        // \\server\share: the first two components after the leading pair.
        size_t server = p.find_first_of("\\/", 2);
        // A server without a share names no volume.
        if (server == std::string::npos) return std::nullopt;
        // For "\\srv\data\letters" the separators are found at 5 and 10, which leaves
        // "\\srv\data". With nothing after the share, the search gives npos and substr keeps the
        // whole path.
        size_t share = p.find_first_of("\\/", server + 1);
        rootPart = p.substr(0, share);
    } else {
        rootPart = p;  // no drive: the folder itself stands for its volume
    }
    std::string native = win::toNativePath(rootPart);
    if (!isDir(native)) return std::nullopt;
    return canonical(native);
}

std::optional<std::string> readLabel(const std::string& root) {
    if (!isDir(root)) return std::nullopt;
    auto store = loadStore();
    // A stored entry wins even when its label is empty, so setting "" hides the label the file
    // system carries.
    if (auto it = store.find(canonical(root)); it != store.end()) return it->second;
    return deviceAlias(root, "by-label").value_or(std::string());
}

bool writeLabel(const std::string& root, const std::string& label) {
    if (!isDir(root)) return false;
    // Serialise writers of the store across processes.
    makeStoreFolder();
    // The lock has a file of its own because saving replaces the store by rename, and a lock on
    // the old file would not hold back a writer that opens the new one.
    std::string lockName = labelStoreFile() + ".lock";
    int fd = ::open(lockName.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);
    // Loading happens under the lock, so the map includes what the previous writer saved; read any
    // earlier, it could drop that writer's label on saving.
    auto store = loadStore();
    store[canonical(root)] = label;
    bool ok = saveStore(store);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
}

std::optional<uint32_t> readSerial(const std::string& root) {
    struct statvfs vs {};
    // Serves both as the test that `root` can be read and as the source of the fallback id.
    if (::statvfs(root.c_str(), &vs) != 0) return std::nullopt;
    if (auto uuid = deviceAlias(root, "by-uuid")) {
        std::string hex;
        for (char c : *uuid)
            if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
        // The first eight hex digits make the serial, so "1234-ABCD" gives 0x1234abcd. Eight
        // digits fit 32 bits exactly; a shorter identifier falls through to the file system id.
        if (hex.size() >= 8) return static_cast<uint32_t>(std::stoul(hex.substr(0, 8), nullptr, 16));
    }
    return static_cast<uint32_t>(vs.f_fsid & 0xffffffffu);
}

}  // namespace sysprobe
