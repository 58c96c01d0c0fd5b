// File systems of program paths over the path layer and statvfs.
#include "platform/win/volume.h"

#include "platform/win/paths.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <mutex>
#include <utility>

namespace win {
namespace {

bool isFolder(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::mutex g_probeMutex;
FreeSpaceProbe& Probe() {
    static FreeSpaceProbe probe;
    return probe;
}

}  // namespace

std::string volumeFolder(const std::string& programPath) {
    std::string native = programPath.empty() ? std::string(".") : toNativePath(programPath);
    if (native.empty()) return {};
    // A folder not made yet lands on the file system of its nearest existing parent.
    while (!isFolder(native)) {
        const size_t slash = native.find_last_of('/');
        if (slash == std::string::npos) return ".";
        native = slash == 0 ? std::string("/") : native.substr(0, slash);
    }
    return native;
}

int64_t statvfsFreeBytes(const std::string& nativeFolder) {
    struct statvfs vs {};
    if (nativeFolder.empty() || ::statvfs(nativeFolder.c_str(), &vs) != 0) return -1;
    return static_cast<int64_t>(vs.f_bfree) * static_cast<int64_t>(vs.f_frsize);
}

int64_t volumeFreeBytes(const std::string& programPath) {
    const std::string folder = volumeFolder(programPath);
    if (folder.empty()) return -1;
    FreeSpaceProbe probe;
    {
        std::lock_guard<std::mutex> lock(g_probeMutex);
        probe = Probe();
    }
    return probe ? probe(folder) : statvfsFreeBytes(folder);
}

bool isFileSystemRoot(const std::string& nativeFolder) {
    struct stat self {}, parent {};
    if (nativeFolder.empty() || ::stat(nativeFolder.c_str(), &self) != 0) return false;
    if (::stat((nativeFolder + "/..").c_str(), &parent) != 0) return false;
    // The root's parent is itself; a mount point's parent lies on another device.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

FreeSpaceProbe setFreeSpaceProbe(FreeSpaceProbe probe) {
    std::lock_guard<std::mutex> lock(g_probeMutex);
    return std::exchange(Probe(), std::move(probe));
}

}  // namespace win
