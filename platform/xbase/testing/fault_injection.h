// The engine's fault fixture for tests: a file-layer hook (xbase::setFaultHook) that fails
// the Nth write, truncate or sync with EIO once, from then on, or after writing half of it,
// or that fails with ENOSPC whatever would take more room than a disk still has. Header only,
// for the engine's tests and the program's.
#pragma once

#include "platform/xbase/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

namespace xbase_faults {

enum class Mode { off, count, once, fromThenOn, half, fullDisk };

// One injection for the whole process (the hook is a plain function, and the commit's
// syncs run on threads of their own).
struct Injection {
    std::mutex m;
    Mode mode = Mode::off;
    long at = 0;         // the call that fails, from 1, counted over writes, truncates, syncs
    long calls = 0;
    uint64_t room = 0;   // fullDisk: bytes the disk still takes
    uint64_t grown = 0;  // count: bytes the files grew by
    bool fired = false;
};
inline Injection g_fault;

// A torn write keeps whole 512-byte sectors, as a disk does: a write inside one sector
// lands whole or not at all.
inline size_t tornAt(uint64_t offset, size_t len) {
    uint64_t mid = offset + len / 2;
    mid -= mid % 512;
    return mid > offset ? size_t(mid - offset) : 0;
}

inline int injectFault(xbase::FileOp op, const std::string&, uint64_t offset, size_t len, uint64_t size,
                       size_t& keep) {
    std::lock_guard<std::mutex> g(g_fault.m);
    Injection& f = g_fault;
    const uint64_t end = offset + len;
    const uint64_t grow = op == xbase::FileOp::write && end > size ? end - std::max(offset, size) : 0;
    switch (f.mode) {
    case Mode::off: return 0;
    case Mode::count:
        ++f.calls;
        f.grown += grow;
        return 0;
    case Mode::fullDisk:
        // Only what takes new room fails: bytes over those already there land.
        if (grow <= f.room) {
            f.room -= grow;
            return 0;
        }
        keep = size_t(std::max(offset, size) - offset + f.room);
        f.room = 0;
        f.fired = true;
        return ENOSPC;
    default: break;
    }
    ++f.calls;
    if (f.calls < f.at || (f.calls > f.at && f.mode != Mode::fromThenOn)) return 0;
    f.fired = true;
    if (f.mode == Mode::half && op == xbase::FileOp::write) keep = tornAt(offset, len);
    return EIO;
}

// The injection for its scope: `at` the failing call (once, fromThenOn, half), `room` the
// bytes a full disk still takes; count only counts the calls and the growth.
struct FaultScope {
    FaultScope(Mode mode, long at, uint64_t room = 0) {
        std::lock_guard<std::mutex> g(g_fault.m);
        g_fault.mode = mode;
        g_fault.at = at;
        g_fault.room = room;
        g_fault.calls = 0;
        g_fault.grown = 0;
        g_fault.fired = false;
        xbase::setFaultHook(injectFault);
    }
    ~FaultScope() {
        xbase::setFaultHook(nullptr);
        std::lock_guard<std::mutex> g(g_fault.m);
        g_fault.mode = Mode::off;
    }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace xbase_faults
