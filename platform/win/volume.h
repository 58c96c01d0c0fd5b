// The file system that holds a program path, however the path is written: a drive letter, a
// UNC share, a rooted or a relative path. Callers that ask how much room a folder has, or
// whether a folder is a file system's root, ask here rather than reading a drive letter off
// the path's first characters: a mapped drive's folder may hold other mounts, and a Linux
// path has no drive at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace win {

// The native folder that stands for the path's file system: the path itself when it is an
// existing folder, else its nearest existing parent ("" is the current folder). "" when the
// drive or share is not mapped.
std::string volumeFolder(const std::string& programPath);

// Free bytes of the file system that holds the path (every free block, not only those the
// caller may use); -1 when it cannot be measured.
int64_t volumeFreeBytes(const std::string& programPath);

// True when the native folder is the root of its file system ("/" or a mount point).
bool isFileSystemRoot(const std::string& nativeFolder);

// Test seam: measures the free bytes of a native folder (statvfs unless one is installed);
// an empty probe restores statvfs. Returns the previous probe.
using FreeSpaceProbe = std::function<int64_t(const std::string& nativeFolder)>;
FreeSpaceProbe setFreeSpaceProbe(FreeSpaceProbe probe);
// The measurement without any probe.
int64_t statvfsFreeBytes(const std::string& nativeFolder);

}  // namespace win
