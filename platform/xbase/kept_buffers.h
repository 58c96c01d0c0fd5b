// Large buffers kept across commits and unlocks for the next one in the process. A commit's
// pages, its images and the file's bytes it compares with, and a table's run of appends, were
// fresh memory every time (the allocator gives such blocks back to the system at once): on
// this hardware a page fault costs about as much as writing the page, and at 10^4 changes
// the faults and the zero-fill of that memory were half of an unlock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace xbase {

// Buf is std::string or std::vector<char>. Shared by every connection and thread.
template <class Buf>
class KeptBuffers {
public:
    // Smaller buffers are left to the allocator, which keeps them itself.
    static constexpr size_t kLeast = 64 * 1024;
    // At most this much stays kept: an idle process holds no more than this beyond its data.
    static constexpr size_t kMost = 6 * 1024 * 1024;
    // A buffer made for the room is at least this large, so that one kept buffer serves any
    // of the usual needs (a commit's page, a chunk of a file's bytes, a table's appends);
    // only what is written into it is ever touched.
    static constexpr size_t kRoom = 1024 * 1024;

    // The kept buffer of the least capacity at or above `least`, else the largest kept one
    // (which the caller grows), else a new one; empty.
    static Buf take(size_t least) {
        State& s = state();
        std::lock_guard<std::mutex> g(s.mu);
        constexpr size_t kNone = SIZE_MAX;
        size_t best = kNone;
        for (size_t i = 0; i < s.kept.size(); ++i) {
            const size_t c = s.kept[i].capacity();
            if (best == kNone) {
                best = i;
                continue;
            }
            const size_t b = s.kept[best].capacity();
            if (c >= least ? (b < least || c < b) : (b < least && c > b)) best = i;
        }
        if (best == kNone) return Buf();
        Buf out = std::move(s.kept[best]);
        s.kept[best] = std::move(s.kept.back());
        s.kept.pop_back();
        s.bytes -= out.capacity();
        out.clear();
        return out;
    }
    // Keeps `b` for the next take when it is large and there is room.
    static void give(Buf&& b) {
        const size_t c = b.capacity();
        if (c < kLeast) return;
        State& s = state();
        std::lock_guard<std::mutex> g(s.mu);
        if (s.bytes + c > kMost) return;
        s.bytes += c;
        s.kept.push_back(std::move(b));
    }
    // `b` with room for at least `n` bytes, a kept buffer where one will do (else a new one
    // of kRoom, or twice b's, if more); its contents stay with `keep`, else it is empty.
    static void ensureRoom(Buf& b, size_t n, bool keep) {
        if (!keep) b.clear();
        if (b.capacity() >= n) return;
        Buf room = take(n);
        if (room.capacity() < n) room.reserve(std::max({n, kRoom, 2 * b.capacity()}));
        if (keep) room.assign(b.begin(), b.end());
        std::swap(b, room);
        give(std::move(room));
    }

private:
    struct State {
        std::mutex mu;
        std::vector<Buf> kept;
        size_t bytes = 0;
    };
    static State& state() {
        static State* s = new State;  // never destroyed: a table closed at exit may still give
        return *s;
    }
};

}  // namespace xbase
