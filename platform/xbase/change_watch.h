// Whether anybody wrote to a file since a copy of its bytes was taken, without a system call
// per question. Two sources, both for the table and index files on local file systems:
// - the engine's write counts: every write and truncate this engine makes, in any process
//   of the user, is counted in the user's table of counters in shared memory, one pair
//   (writes begun, writes ended) for each file identity; reading them is one load;
// - the kernel's change notices (inotify, IN_MODIFY and IN_ATTRIB), gathered in one queue
//   per process, which see the writes of every program; reading them is a system call, so
//   a call that must see the files as they stand at its start (a FreshLook) drains them
//   only when the counts cannot answer or the last drain is a millisecond old.
//
// Rules (docs/locking.md, "A walk's look without a system call"):
// 1. A stamp is taken before the copy's bytes are read: the file's notice generation and
//    its count of begun writes, marked counted only when every write begun had ended (no
//    write in flight) and nobody but this user can write the file (it is this user's, with
//    no write right for group or others; looked at again after each notice, and a change
//    of the rights raises one). A write begins its count before its bytes reach the file and
//    ends it after; a write's notice is queued before it returns.
// 2. Within a FreshLook a counted stamp holds while the count of begun writes is still the
//    stamp's: every write of this engine that began after the stamp moved it, and every one
//    that began before it had reached the file before the copy was read. The notices are
//    drained too, at the look's first question, when the last drain is 1 ms old or more
//    (other programs' writes) or the stamp is not counted (a write in flight, a file others
//    may write, or no shared counts in this process): then they alone decide, as at every
//    look before.
//    Outside a FreshLook nothing is answered as unchanged (the callers read the file).
// 3. Files on other file systems (network shares, FUSE, overlays) are never watched nor
//    trusted: their writers may sit on other machines. Nor are writes through a shared
//    memory mapping seen; no writer of dBASE files writes that way.
// 4. A lost notice never passes for no change: a queue overflow or a failed read moves
//    every generation on, and a forked child drops the watches (the queue is its
//    parent's) and answers "changed". A writer killed between its begin and its end leaves
//    the file's count in flight for good: its stamps are never counted again, and the
//    notices decide at every look. Two files that share a counter pair only ever see each
//    other's writes as changes of their own. The table is the user's alone (mode 0600):
//    another user's process could cut it under the mapping.
#pragma once

#include <atomic>
#include <string>
#include <cstdint>

namespace xbase {

class File;

// One file identity's write counts in the shared table.
struct WriteCount {
    std::atomic<uint64_t> begun{0};
    std::atomic<uint64_t> ended{0};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

// The counts of the file with this identity in this user's table; null when the table
// cannot be had in this process (its writes are then seen by others through the notices).
WriteCount* writeCountOf(uint64_t device, uint64_t inode);

// Counts one write or truncate of a file for its scope.
class CountedWrite {
public:
    explicit CountedWrite(WriteCount* c) : m_c(c) {
        if (m_c) m_c->begun.fetch_add(1, std::memory_order_seq_cst);
    }
    ~CountedWrite() {
        if (m_c) m_c->ended.fetch_add(1, std::memory_order_seq_cst);
    }
    CountedWrite(const CountedWrite&) = delete;
    CountedWrite& operator=(const CountedWrite&) = delete;

private:
    WriteCount* m_c;
};

// What a copy of a file was read against (rule 1). False: no stamp (never good).
struct WatchStamp {
    uint64_t notices = 0;  // the file's notice generation, 0 when it is not watched
    uint64_t writes = 0;   // the file's count of begun writes
    bool counted = false;  // no write was in flight: `writes` alone may answer
    explicit operator bool() const { return notices != 0; }
};

// One holder's watch on one open file (the same file opened twice shares the kernel's
// watch). Added at the first stamp, given back at release or destruction.
class WatchedFile {
public:
    WatchedFile() = default;
    ~WatchedFile() { release(); }
    WatchedFile(const WatchedFile&) = delete;
    WatchedFile& operator=(const WatchedFile&) = delete;

    // A stamp for a copy read after this call, watching the file first; false when the file
    // cannot be watched (no stamp is ever good then).
    WatchStamp stamp(const File& file);
    // Within a FreshLook: no write reached the file since `stamp` was taken.
    bool unchangedSince(const WatchStamp& stamp) const;
    // No write has been under way since `stamp`, a counted one, was taken: none of this
    // engine's began since (the count) and none of another program's has ended (the
    // notices, read now). A copy read in between is no mix of two writers' bytes.
    bool unwrittenSince(const WatchStamp& stamp) const;
    // Whether this engine's writes of the file are counted (as of the last stamp): a read
    // is then whole only when no write was under way around it.
    bool counts() const { return m_count && m_onlyMine; }
    // A write that never ended (its process killed inside it) leaves its count under way for
    // good: once a wait has outlasted any live writer, that count is taken for such a one.
    bool stuckAt(const WatchStamp& s) const { return m_stuckAt != 0 && s.writes == m_stuckAt; }
    void markStuck(const WatchStamp& s) { m_stuckAt = s.writes; }
    void release();

private:
    int m_wd = -1;      // the kernel's watch
    bool m_tried = false;
    WriteCount* m_count = nullptr;
    const std::atomic<uint64_t>* m_gen = nullptr;  // the watch's notice generation
    uint64_t m_stuckAt = 0;   // a begun count taken for a dead writer's, 0: none
    bool m_onlyMine = false;  // nobody else may write the file, as of generation m_rightsAt
    uint64_t m_rightsAt = 0;
};

// The calls that move in key order look at the disk once, at their start.
class FreshLook {
public:
    FreshLook();
    ~FreshLook();
    FreshLook(const FreshLook&) = delete;
    FreshLook& operator=(const FreshLook&) = delete;
};
bool inFreshLook();

// The name of the user's table of write counts in shared memory; NORVA_XBASE_WRITE_COUNTS
// (lower-case letters and digits, at most 32) gives a test program one of its own.
std::string writeCountTableName();

// Tests: with false every question is answered "changed" and nothing new is watched, as on a
// file system without notices.
void setChangeWatchEnabled(bool on);

}  // namespace xbase
