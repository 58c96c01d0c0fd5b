// The engine's one way to touch a file on disk: positioned reads and writes, size, truncate,
// sync and open-file-description byte-range locks. Every write and truncate is offered to the
// connection's active transaction journal first, so tables, memo files and index files all
// roll back together. Nothing above this layer calls pwrite or ftruncate itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace xbase {

class Journal;
struct WriteCount;

// Connection-wide state shared by every File of one connection: the journal of the open
// transaction, or null outside one. The connection owns it; Files only point at it.
struct IoContext {
    IoContext() = default;
    explicit IoContext(Journal* j) : journal(j) {}

    Journal* journal = nullptr;
    // Told as a write that syncs (a journaled write, a truncate, a sync) begins (true) and
    // ends (false), perhaps from several threads at once: the connection shows those who
    // wait for its tables that its hold is at work (docs/locking.md, section 4).
    std::function<void(bool)> working;
};

// Marks the connection at work for its scope.
class WorkScope {
public:
    explicit WorkScope(IoContext* io) : m_io(io && io->working ? io : nullptr) {
        if (m_io) m_io->working(true);
    }
    ~WorkScope() {
        if (m_io) m_io->working(false);
    }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    IoContext* m_io;
};

class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens an existing file (native path). Returns 0 or e4open.
    [[nodiscard]] int open(IoContext* io, const std::string& nativePath, bool readOnly);
    // Creates a file; `replace` truncates an existing one, otherwise an existing file gives
    // r4noCreate. Creation is not journaled: a new file is removed by the caller on failure.
    [[nodiscard]] int create(IoContext* io, const std::string& nativePath, bool replace);
    void close();  // releases every lock this File holds

    bool isOpen() const { return m_fd >= 0; }
    bool readOnly() const { return m_readOnly; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    IoContext* io() const { return m_io; }
    // The file's counts of this engine's writes in the user's shared table, or null
    // (change_watch.h): every write and truncate here is counted in them.
    WriteCount* writeCount() const { return m_count; }

    // Reads exactly `len` bytes: 0, or e4read (also when the file ends first).
    [[nodiscard]] int read(uint64_t offset, void* buf, size_t len) const;
    // Reads up to `len` bytes; `got` receives how many. 0 or e4read.
    [[nodiscard]] int readSome(uint64_t offset, void* buf, size_t len, size_t& got) const;
    // Writes all bytes after the journal has recorded what they replace. 0, e4write, e4trans.
    [[nodiscard]] int write(uint64_t offset, const void* buf, size_t len);
    // Bypasses the journal: only for the header bytes that commit and recovery manage
    // themselves (the incomplete-transaction flag). 0 or e4write.
    [[nodiscard]] int writeUnjournaled(uint64_t offset, const void* buf, size_t len);
    // Changes the size (journal records the original size first). 0 or e4write.
    [[nodiscard]] int truncate(uint64_t size);
    [[nodiscard]] int sync();
    // Current size from the file system (other processes' appends included), or -1.
    int64_t size() const;

    // Non-blocking byte-range locks on this open file description. They conflict with every
    // other open of the file, in this process or another, and are released by unlock or
    // close. Returns 0, r4locked when another holder conflicts, or e4lock.
    [[nodiscard]] int lock(uint64_t offset, uint64_t len, bool exclusive);
    // The same exclusive lock, waiting in the kernel until it is free or `timeoutMillis`
    // (real time) have passed and `more`, asked then (from another thread), gives no more
    // time: it returns the milliseconds to wait on, 0 to give up. The wait keeps its place
    // in the kernel's line throughout; it is interrupted only to give up. 0, r4locked at
    // the time-out, or e4lock.
    [[nodiscard]] int lockWait(uint64_t offset, uint64_t len, uint64_t timeoutMillis,
                               const std::function<uint64_t()>& more = {});
    // The journal's record of this file in the running transaction, kept here so that a
    // write need not look the file up again (set and read by Journal only).
    struct JournalSlot {
        uint64_t generation = 0;
        void* entry = nullptr;
    } journalSlot;
    [[nodiscard]] int unlock(uint64_t offset, uint64_t len);
    // 1 when the range could be locked exclusively now (no other holder), 0 if not.
    int lockable(uint64_t offset, uint64_t len) const;
    // The first byte of the range that another open holds locked, or -1.
    int64_t firstHeld(uint64_t offset, uint64_t len) const;

private:
    int m_fd = -1;
    bool m_readOnly = false;
    std::string m_path;
    IoContext* m_io = nullptr;
    WriteCount* m_count = nullptr;
};

// Write hook for the crash tests: when set, called with the name of each step that the
// journal and commit code pass ("journal.write", "data.write", "commit.synced",
// "commit.unlinked", "rollback.half", "index.write" after each run of index blocks written
// in a transaction, "journal.created" before a new journal is locked, "journal.staged" once
// it is locked and whole but not yet named, "recovery.opened"
// when recovery has opened a journal it has not locked yet) and after every write
// ("write"); a test's child process kills itself in it, or a test runs a rival step there.
using CrashHook = void (*)(const char* step);
void setCrashHook(CrashHook hook);
void crashPoint(const char* step);

}  // namespace xbase
