// Whether anybody wrote to a file since a copy of its bytes was taken, without a system call
// per question: the kernel's change notices (inotify, IN_MODIFY) for the table and index
// files on local file systems, gathered in one queue per process and drained once in each
// call that must see the files as they stand at its start (a FreshLook).
//
// Rules:
// 1. A stamp is the file's notice generation read before the copy's bytes are read. Every
//    write that ends after the stamp was read has queued its notice before it returned,
//    and the next drain moves the generation on.
// 2. Within a FreshLook the queue is drained at the first question, never before the look
//    began; so a copy answered as unchanged misses no write that ended before the look.
//    Outside a FreshLook nothing is answered as unchanged (the callers read the file).
// 3. Files on other file systems (network shares, FUSE, overlays) are never watched: their
//    writers may sit on other machines, whose writes raise no notice here. Nor are writes
//    through a shared memory mapping seen; no writer of dBASE files writes that way.
// 4. A lost notice never passes for no change: a queue overflow or a failed read moves
//    every generation on, and a forked child drops the watches (the queue is its
//    parent's) and answers "changed".
#pragma once

#include <cstdint>

namespace xbase {

class File;

// One holder's watch on one open file (the same file opened twice shares the kernel's
// watch). Added at the first stamp, given back at release or destruction.
class WatchedFile {
public:
    WatchedFile() = default;
    ~WatchedFile() { release(); }
    WatchedFile(const WatchedFile&) = delete;
    WatchedFile& operator=(const WatchedFile&) = delete;

    // The file's notice generation, watching it first: a stamp for a copy read after this
    // call. 0 when the file cannot be watched (no stamp is ever good then).
    uint64_t stamp(const File& file);
    // Within a FreshLook: no write reached the file since `stamp` was taken.
    bool unchangedSince(uint64_t stamp) const;
    void release();

private:
    int m_wd = -1;      // the kernel's watch
    bool m_tried = false;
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

// Tests: with false every question is answered "changed" and nothing new is watched, as on a
// file system without notices.
void setChangeWatchEnabled(bool on);

}  // namespace xbase
