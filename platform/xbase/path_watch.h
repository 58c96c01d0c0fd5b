// Whether a file was written since the last look, for callers outside the engine: see
// PathWatch. The notices are the engine's own (change_watch.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace xbase {

// For a caller outside the engine that shows what a file holds (the main window's summary
// of the current file's tables): whether the file was written since the last look, by this
// program or any other. The kernel's notices tell where the file can be watched (rule 3);
// its identity, size and time of change are looked at as well, which alone decide on a
// share and catch a file replaced or removed. The first look answers true.
class PathWatch {
public:
    explicit PathWatch(std::string nativePath) : m_path(std::move(nativePath)) {}
    ~PathWatch() { unwatch(); }
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    bool changed();
    const std::string& path() const { return m_path; }

private:
    struct Identity {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t seconds = 0, nanos = 0;
        bool operator==(const Identity&) const = default;
    };
    void unwatch();
    std::string m_path;
    bool m_looked = false;
    Identity m_identity;
    int m_wd = -1;
    const std::atomic<uint64_t>* m_gen = nullptr;
    uint64_t m_seen = 0;  // the notice generation at the last look
};

}  // namespace xbase
