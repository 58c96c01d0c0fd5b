// The engine's one way to touch a file on disk: positioned reads and writes, size, truncate,
// sync and open-file-description byte-range locks. While the connection has a transaction
// open, every write and truncate goes into the transaction's pages instead (journal.h) and
// reads and the size see them, so tables, memo files and index files commit and roll back
// together. Nothing above this layer calls pwrite, ftruncate or fsync itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xbase {

class Journal;
struct WriteCount;

// Connection-wide state shared by every File of one connection: the journal of the open
// transaction, or null outside one. The connection owns it; Files only point at it.
struct IoContext {
    IoContext() = default;
    explicit IoContext(Journal* j) : journal(j) {}

    Journal* journal = nullptr;
    // Told as a write that syncs (a sync, the commit's writes) begins (true) and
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

    // Opens an existing file (native path). Returns 0 or e4open. With `readOnlyIfRefused`, a
    // file the system refuses to open for writing (EROFS, EACCES: a read-only mount or
    // share, no write right) is opened for reading instead, and readOnly() then tells.
    [[nodiscard]] int open(IoContext* io, const std::string& nativePath, bool readOnly, bool readOnlyIfRefused = false);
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

    // Reads exactly `len` bytes: 0, or e4read (also when the file ends first). In a
    // transaction, what it wrote reads back from its pages.
    [[nodiscard]] int read(uint64_t offset, void* buf, size_t len) const;
    // Reads up to `len` bytes; `got` receives how many. 0 or e4read.
    [[nodiscard]] int readSome(uint64_t offset, void* buf, size_t len, size_t& got) const;
    // The same from the disk alone, past any transaction's pages.
    [[nodiscard]] int readDisk(uint64_t offset, void* buf, size_t len, size_t& got) const;
    // Writes all bytes; in a transaction into its pages, until the commit. 0, e4write, e4trans.
    [[nodiscard]] int write(uint64_t offset, const void* buf, size_t len);
    // Straight to the disk, also in a transaction: only for the bytes that other writers
    // must see at once (the in-use marks of an index) and the header flag that commit and
    // recovery manage themselves. The transaction's pages keep the same bytes. 0 or e4write.
    [[nodiscard]] int writeUnjournaled(uint64_t offset, const void* buf, size_t len);
    // The same without telling the transaction: for the journal's own writes of its pages.
    [[nodiscard]] int writeDisk(uint64_t offset, const void* buf, size_t len);
    // Starts writing [offset, offset + len) back to the disk, without waiting: a later sync
    // then has less left to wait for.
    void startWriteBack(uint64_t offset, uint64_t len);
    // Changes the size (in a transaction in its pages). 0, e4write or e4trans.
    [[nodiscard]] int truncate(uint64_t size);
    [[nodiscard]] int sync();
    // Syncs only when this File wrote or cut the file since its last sync.
    [[nodiscard]] int syncIfWritten() { return m_unsynced ? sync() : 0; }
    // Current size (other processes' appends included, a transaction's pages too), or -1.
    int64_t size() const;
    // The size on disk alone, or -1.
    int64_t diskSize() const;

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
    // read or write need not look the file up again (set and read by Journal only): for
    // `generation`, its entry, or none while the journal still has `known` entries.
    struct JournalSlot {
        uint64_t generation = 0;
        void* entry = nullptr;
        size_t known = 0;
    };
    mutable JournalSlot journalSlot;
    [[nodiscard]] int unlock(uint64_t offset, uint64_t len);
    // 1 when the range could be locked exclusively now (no other holder), 0 if not.
    int lockable(uint64_t offset, uint64_t len) const;
    // The first byte of the range that another open holds locked, or -1.
    int64_t firstHeld(uint64_t offset, uint64_t len) const;

private:
    int m_fd = -1;
    bool m_readOnly = false;
    bool m_unsynced = false;
    std::string m_path;
    IoContext* m_io = nullptr;
    WriteCount* m_count = nullptr;
};

// Syncs each of `files` (null ones skipped) that its File wrote since its last sync, side
// by side: the disk takes them in about the time of one. 0 or e4write.
[[nodiscard]] int syncTogether(const std::vector<File*>& files);
// Calls step(0) on this thread and step(1) .. step(count - 1) at the same time on helper
// threads that wait between calls (a thread started afresh for each cost more than a sync
// under load); returns once every step has ended. Each helper step's OS error (takeOsError)
// is noted on this thread afterwards. With no helper to be had the steps run here in turn.
void runSideBySide(size_t count, const std::function<void(size_t)>& step);

// Syncs a folder, so that the names in it last. 0 or e4write.
[[nodiscard]] int syncDirectory(const std::string& nativePath);

// Sync hook for the tests: when set, called as each sync of a file or folder begins (false)
// and once it has returned (true), from whichever thread runs it.
using SyncHook = void (*)(const std::string& nativePath, bool done);
void setSyncHook(SyncHook hook);

// Read hook for the torn-read tests: when set, called after each read from the disk with
// the bytes it got, which it may change (another writer's bytes landing during the read).
using ReadHook = void (*)(const std::string& nativePath, uint64_t offset, void* buf, size_t got);
void setReadHook(ReadHook hook);

// Open hook for the read-only folder tests: when set, asked before each open for writing
// that may fall back to reading; an errno it returns (EROFS, EACCES) fails that open as the
// system would, 0 lets it run.
using OpenHook = int (*)(const std::string& nativePath);
void setOpenHook(OpenHook hook);

// Write hook for the crash tests: when set, called with the name of each step that the
// commit and recovery pass (the commit's in journal.h: "journal.created", "journal.staged",
// "journal.flagged", "journal.write", "data.write" and "index.write" after each run written
// to a table or memo file / an index file, "commit.synced", "commit.unlinked"; a table's
// growth ahead of the commit: "growth.imaged", "growth.journaled", "growth.write" after each
// run written; a rewrite ahead (a pack): "ahead.imaged", "ahead.journaled"; "ahead.write"
// after each later write straight to a table gone ahead; and "rollback.half", "recovery.opened" when recovery has opened a journal it
// has not locked yet), after every write to a disk ("write") and after a table lock has been
// given back to the system ("lock.released"); a test's child process kills itself in it, or a
// test runs a rival step there.
using CrashHook = void (*)(const char* step);
void setCrashHook(CrashHook hook);
void crashPoint(const char* step);

// The operating system's error (errno) of the last write, truncate, sync or create that
// failed on this thread, or 0; takeOsError returns it and clears it. The connection keeps
// it with the error code, so that a message can name the cause (a full disk, a failing
// device, a read-only folder).
int lastOsError();
int takeOsError();
void noteOsError(int error);

// Disk recorder for the power-cut tests: when set, told of every write as it reached the
// file (the bytes that landed), every cut and every sync of a file or folder that returned,
// from whichever thread ran it; the descriptor tells the file by its inode.
class DiskRecorder {
public:
    virtual ~DiskRecorder() = default;
    virtual void wrote(int fd, uint64_t offset, const void* data, size_t len) = 0;
    virtual void cut(int fd, uint64_t size) = 0;
    virtual void synced(int fd) = 0;
};
void setDiskRecorder(DiskRecorder* recorder);

// Fault hook for the tests: when set, asked before each write, truncate and sync of a file
// (a write also says the file's size, so that a full disk can fail only what would grow
// it). It returns 0 to let the call run, or the errno the call fails with; for a write,
// `keep` may name how many of its bytes land first, as in a short write.
enum class FileOp { write, truncate, sync };
using FaultHook = int (*)(FileOp op, const std::string& nativePath, uint64_t offset, size_t len,
                          uint64_t fileSize, size_t& keep);
void setFaultHook(FaultHook hook);

}  // namespace xbase
