// File: positioned I/O and open-file-description locks on Linux; a transaction's writes and
// truncates go into its pages (journal.h) until the commit.
#include "platform/xbase/file.h"

#include "platform/xbase/change_watch.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <system_error>
#include <thread>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace xbase {

namespace {
// Reads, writes, cuts, syncs and locks one open file through its descriptor. While the context has
// a journal, write() and truncate() are staged there and readSome() and size() ask it first;
// otherwise they go to the disk, where writes and cuts are counted and reported to the recorder.
// Syncs of several files are spread over helper threads that are started on demand and kept.
// Process-wide hooks can observe steps or inject faults, and the system's cause of a failure is
// kept per thread beside the returned code.
std::atomic<CrashHook> g_crashHook{nullptr};
std::atomic<SyncHook> g_syncHook{nullptr};
std::atomic<FaultHook> g_faultHook{nullptr};
std::atomic<DiskRecorder*> g_recorder{nullptr};
thread_local int t_osError = 0;

// The injected fault of the call, or 0.
int injected(FileOp op, const std::string& path, uint64_t offset, size_t len, int fd, size_t& keep) {
    // For a write, how many bytes still reach the disk before the fault; 0 unless the hook sets
    // it.
    keep = 0;
    FaultHook hook = g_faultHook.load();
    if (!hook) return 0;
    struct stat st {};
    uint64_t size = fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    return hook(op, path, offset, len, size, keep);
}
std::atomic<ReadHook> g_readHook{nullptr};
std::atomic<OpenHook> g_openHook{nullptr};

int syncFd(int fd, const std::string& path, bool data) {
    size_t keep = 0;
    if (int e = injected(FileOp::sync, path, 0, 0, fd, keep); e != 0) {
        noteOsError(e);
        return e4write;
    }
    SyncHook hook = g_syncHook.load();
    if (hook) hook(path, false);
    // fdatasync may skip metadata that reading the data back does not need, such as times; a
    // directory gets the full fsync.
    int rc = data ? ::fdatasync(fd) : ::fsync(fd);
    if (rc != 0) noteOsError(errno);
    else if (DiskRecorder* r = g_recorder.load()) r->synced(fd);
    if (hook) hook(path, true);
    return rc == 0 ? 0 : e4write;
}

int lockOp(int fd, short type, uint64_t offset, uint64_t len, int cmd = F_OFD_SETLK) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    // The open-file-description lock commands refuse a nonzero l_pid with EINVAL.
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, cmd, &fl) == 0) return 0;
        if (errno == EINTR) continue;
        // A conflicting holder may be reported by either code; it is an answer for the caller to
        // act on, unlike the e4lock below.
        if (errno == EAGAIN || errno == EACCES) return r4locked;
        return e4lock;
    }
}
}  // namespace

void setCrashHook(CrashHook hook) { g_crashHook.store(hook); }
void setSyncHook(SyncHook hook) { g_syncHook.store(hook); }
void setFaultHook(FaultHook hook) { g_faultHook.store(hook); }
void setDiskRecorder(DiskRecorder* recorder) { g_recorder.store(recorder); }

int lastOsError() { return t_osError; }
int takeOsError() { return std::exchange(t_osError, 0); }
void noteOsError(int error) {
    // Zero is ignored, so a later success does not wipe out an earlier cause; runSideBySide()
    // relies on this when it passes on its list of causes.
    if (error != 0) t_osError = error;
}
void setReadHook(ReadHook hook) { g_readHook.store(hook); }
void setOpenHook(OpenHook hook) { g_openHook.store(hook); }

// Syncing a file does not by itself make its name durable; on Linux that takes a sync of the
// directory that holds the entry.
int syncDirectory(const std::string& nativePath) {
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        noteOsError(errno);
        return e4write;
    }
    int rc = syncFd(fd, nativePath, false);
    ::close(fd);
    return rc;
}

namespace {
// Helper threads for runSideBySide, started as a call needs more than wait, then kept. A
// process forked from this one has none of them: it starts its own set (the parent's, and
// any lock a parent's thread held at the fork, are left alone).
class SideHelpers {
public:
    // Lives on the stack of runSideBySide(), and queued tasks point to it, so wait() must return
    // before it goes out of scope.
    struct Call {
        const std::function<void(size_t)>* step = nullptr;
        std::vector<int> causes;
        size_t left = 0;  // helper steps not yet ended
    };
    static SideHelpers& current() {
        static std::atomic<SideHelpers*> g_helpers{nullptr};
        SideHelpers* h = g_helpers.load(std::memory_order_acquire);
        // After a fork the stored set still carries the parent's pid, so the child's first call
        // replaces it. When two threads race to do so, the loser's exchange loads the winner's set
        // into h, its own is deleted, and the loop test accepts the winner's.
        while (!h || h->m_pid != ::getpid()) {
            auto* fresh = new SideHelpers;  // never freed: a helper may wait on it at exit
            if (g_helpers.compare_exchange_strong(h, fresh, std::memory_order_acq_rel)) return *fresh;
            delete fresh;
        }
        return *h;
    }
    // Hands steps 1 .. count - 1 of `call` to helpers; false (nothing handed) when no thread
    // could be started.
    bool hand(Call& call, size_t count) {
        std::unique_lock lock(m_mutex);
        const size_t helpers = count - 1;
        // Every queued task and each new step should find a thread of its own. With 2 idle, none
        // starting, 1 task queued and a count of 4, there are 3 steps to hand out, so 2 is raised
        // to 4 by starting two threads.
        while (m_idle + m_starting < m_queue.size() + helpers) {
            if (!startHelper()) {
                // No thread is left over beyond those the queue already needs. Nothing of this
                // call has been queued yet, so the caller can still run all its steps itself.
                if (m_idle + m_starting <= m_queue.size()) return false;
                break;  // fewer at once: the ones there take the rest in turn
            }
        }
        // Set before the mutex is released, so no helper can count down from a stale number.
        call.left = helpers;
        for (size_t i = 1; i < count; ++i) m_queue.push_back({&call, i});
        m_work.notify_all();
        return true;
    }
    // Also until every helper started has begun to serve: a thread still starting is inside
    // the allocator, and a process forked meanwhile (a test's child) would find its lock held.
    void wait(Call& call) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return call.left == 0 && m_starting == 0; });
    }

private:
    struct Task {
        Call* call;
        size_t index;
    };
    bool startHelper() {
        // The helper takes no signal meant for the program.
        sigset_t all, before;
        sigfillset(&all);
        // A new thread inherits its creator's signal mask, so everything is blocked before the
        // start and the caller's mask is put back afterwards, also when the start fails.
        pthread_sigmask(SIG_SETMASK, &all, &before);
        bool started = true;
        try {
            std::thread([this] { serve(); }).detach();
            // hand() holds the mutex here and serve() begins by taking it, so the new thread
            // cannot decrement the count before this increment.
            ++m_starting;
        } catch (const std::system_error&) {
            started = false;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return started;
    }
    void serve() {
        std::unique_lock lock(m_mutex);
        if (--m_starting == 0) m_done.notify_all();
        for (;;) {
            ++m_idle;
            m_work.wait(lock, [&] { return !m_queue.empty(); });
            --m_idle;
            // The task is copied out before the erase, since the step runs with the mutex released
            // and the queue may change meanwhile.
            const Task task = m_queue.front();
            m_queue.erase(m_queue.begin());
            lock.unlock();
            (*task.call->step)(task.index);
            // The cause is thread-local, so it must be fetched on the helper's own thread. Taking
            // it also clears it, so it cannot be charged to the next task.
            const int cause = takeOsError();
            lock.lock();
            task.call->causes[task.index] = cause;
            // The last touch of the call: once the count is 0 and the mutex is free, the waiting
            // thread may destroy it.
            if (--task.call->left == 0) m_done.notify_all();
        }
    }
    const pid_t m_pid = ::getpid();
    std::mutex m_mutex;
    std::condition_variable m_work, m_done;
    std::vector<Task> m_queue;
    size_t m_idle = 0, m_starting = 0;
};
}  // namespace

void runSideBySide(size_t count, const std::function<void(size_t)>& step) {
    if (count == 0) return;
    SideHelpers::Call call;
    call.step = &step;
    call.causes.assign(count, 0);
    SideHelpers* helpers = count > 1 ? &SideHelpers::current() : nullptr;
    const bool handed = helpers && helpers->hand(call, count);
    // Step 0 runs on the calling thread, so a count of 1 needs no helper, and with helpers the
    // caller works instead of only waiting.
    step(0);
    if (handed) {
        helpers->wait(call);
        // Carries the helpers' causes over to the calling thread, where lastOsError() looks. The
        // highest-numbered step with a cause wins; entry 0 stays 0 because step 0 noted its own
        // cause directly.
        for (int e : call.causes) noteOsError(e);
    } else {
        for (size_t i = 1; i < count; ++i) step(i);
    }
}

int syncTogether(const std::vector<File*>& files) {
    std::vector<File*> due;
    for (File* f : files)
        if (f && f->isOpen()) due.push_back(f);
    // Atomic because several steps may set it at once. One failure does not stop the others: every
    // open file is still tried.
    std::atomic<bool> failed{false};
    runSideBySide(due.size(), [&](size_t i) {
        if (due[i]->syncIfWritten() != 0) failed = true;
    });
    return failed ? e4write : 0;
}

void crashPoint(const char* step) {
    if (CrashHook hook = g_crashHook.load()) hook(step);
}

File::~File() { close(); }

File::File(File&& other) noexcept
    : journalSlot(std::exchange(other.journalSlot, {})),
      m_fd(std::exchange(other.m_fd, -1)),
      m_readOnly(other.m_readOnly),
      m_unsynced(other.m_unsynced),
      m_path(std::move(other.m_path)),
      m_io(other.m_io),
      m_count(std::exchange(other.m_count, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test, assigning a file to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_readOnly = other.m_readOnly;
        m_unsynced = other.m_unsynced;
        m_path = std::move(other.m_path);
        m_io = other.m_io;
        m_count = std::exchange(other.m_count, nullptr);
        journalSlot = std::exchange(other.journalSlot, {});
    }
    return *this;
}

int File::open(IoContext* io, const std::string& nativePath, bool readOnly, bool readOnlyIfRefused) {
    close();
    int fd = -1;
    if (!readOnly) {
        OpenHook hook = readOnlyIfRefused ? g_openHook.load(std::memory_order_relaxed) : nullptr;
        const int refused = hook ? hook(nativePath) : 0;
        fd = refused ? -1 : ::open(nativePath.c_str(), O_RDWR | O_CLOEXEC);
        // Makes a refusal from the hook look like one from open(), so that the next test treats
        // both alike.
        if (refused) errno = refused;
        // Only a read-only file system or missing permission leads to a second try for reading; a
        // missing file, for one, stays e4open.
        if (fd < 0 && readOnlyIfRefused && (errno == EROFS || errno == EACCES)) readOnly = true;
        else if (fd < 0) return e4open;
    }
    if (readOnly) fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return e4open;
    struct stat st {};
    // A directory can be opened read-only without an error, so the kind of file has to be checked
    // separately.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return e4open;
    }
    m_fd = fd;
    m_readOnly = readOnly;
    m_unsynced = false;
    m_path = nativePath;
    m_io = io;
    // Looked up by device and inode rather than by path, so two names of the same file lead to the
    // same key.
    m_count = writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    return 0;
}

int File::create(IoContext* io, const std::string& nativePath, bool replace) {
    close();
    // A replaced file is cut once it is known, so that the cut is counted as a write.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (replace ? 0 : O_EXCL);
    int fd = ::open(nativePath.c_str(), flags, 0666);
    if (fd < 0) {
        // Possible only without replace, where O_EXCL refuses an existing file; reported by its
        // own code and with no system cause noted.
        if (errno == EEXIST) return r4noCreate;
        noteOsError(errno);
        return e4create;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return e4create;
    }
    WriteCount* count = writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    if (replace && st.st_size != 0) {
        CountedWrite counted(count);
        size_t keep = 0;
        int e = injected(FileOp::truncate, nativePath, 0, 0, fd, keep);
        if (e == 0 && ::ftruncate(fd, 0) != 0) e = errno;
        if (e == 0)
            if (DiskRecorder* r = g_recorder.load()) r->cut(fd, 0);
        if (e != 0) {
            noteOsError(e);
            ::close(fd);
            return e4create;
        }
    }
    m_fd = fd;
    m_readOnly = false;
    // Marked although no data has been written yet: creating or cutting the file is itself a
    // change.
    m_unsynced = true;
    m_path = nativePath;
    m_io = io;
    m_count = count;
    return 0;
}

void File::close() {
    journalSlot = {};
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_count = nullptr;
}

int File::readSome(uint64_t offset, void* buf, size_t len, size_t& got) const {
    if (m_io && m_io->journal) {
        int rc = 0;
        // A true answer means the journal has dealt with the read, and rc is its result; otherwise
        // the bytes come from the disk.
        if (m_io->journal->readStaged(*this, offset, buf, len, got, rc)) return rc;
    }
    return readDisk(offset, buf, len, got);
}

int File::readDisk(uint64_t offset, void* buf, size_t len, size_t& got) const {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < len) {
        ssize_t n = ::pread(m_fd, p + got, len - got, off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return e4read;
        }
        // The end of the file is not an error here. Asking for 32 bytes at offset 90 of a 100-byte
        // file gives got = 10 and returns 0; read() turns that same short count into e4read.
        if (n == 0) break;
        got += size_t(n);
    }
    if (ReadHook hook = g_readHook.load(std::memory_order_relaxed)) hook(m_path, offset, buf, got);
    return 0;
}

int File::read(uint64_t offset, void* buf, size_t len) const {
    size_t got = 0;
    int rc = readSome(offset, buf, len, got);
    if (rc != 0) return rc;
    return got == len ? 0 : e4read;
}

int File::write(uint64_t offset, const void* buf, size_t len) {
    if (m_fd < 0 || m_readOnly) return e4write;
    if (m_io && m_io->journal) return m_io->journal->stageWrite(*this, offset, buf, len);
    return writeUnjournaled(offset, buf, len);
}

int File::writeUnjournaled(uint64_t offset, const void* buf, size_t len) {
    if (m_fd < 0 || m_readOnly) return e4write;
    // The journal is told before the bytes change on disk, although they are not staged in it.
    if (m_io && m_io->journal) m_io->journal->noteDirectWrite(*this, offset, buf, len);
    return writeDisk(offset, buf, len);
}

void File::startWriteBack(uint64_t offset, uint64_t len) {
    // Only starts the writing of dirty pages and does not wait for it. It promises no durability,
    // so the unsynced mark stays and the result is ignored.
    if (m_fd >= 0) (void)::sync_file_range(m_fd, off_t(offset), off_t(len), SYNC_FILE_RANGE_WRITE);
}

int File::writeDisk(uint64_t offset, const void* buf, size_t len) {
    if (m_fd < 0 || m_readOnly) return e4write;
    const auto* p = static_cast<const char*>(buf);
    {
        CountedWrite counted(m_count);
        size_t keep = 0;
        const int fault = injected(FileOp::write, m_path, offset, len, m_fd, keep);
        // An injected fault can leave a partial write: with len 4096 and keep 512, the first 512
        // bytes really are written and recorded, and then the call fails.
        const size_t upTo = fault ? std::min(keep, len) : len;
        size_t done = 0;
        while (done < upTo) {
            ssize_t n = ::pwrite(m_fd, p + done, upTo - done, off_t(offset + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                noteOsError(errno);
                return e4write;
            }
            done += size_t(n);
        }
        if (done) m_unsynced = true;
        if (DiskRecorder* r = g_recorder.load(); r && done) r->wrote(m_fd, offset, p, done);
        if (fault) {
            noteOsError(fault);
            return e4write;
        }
    }
    // Placed after the inner block so that the CountedWrite scope has ended before the hook runs.
    crashPoint("write");
    return 0;
}

int File::truncate(uint64_t size) {
    if (m_fd < 0 || m_readOnly) return e4write;
    if (m_io && m_io->journal) return m_io->journal->stageTruncate(*this, size);
    CountedWrite counted(m_count);
    size_t keep = 0;
    if (int e = injected(FileOp::truncate, m_path, size, 0, m_fd, keep); e != 0) {
        noteOsError(e);
        return e4write;
    }
    // Set before the attempt, so a cut that fails still leaves the file marked for a sync.
    m_unsynced = true;
    while (::ftruncate(m_fd, off_t(size)) != 0) {
        if (errno != EINTR) {
            noteOsError(errno);
            return e4write;
        }
    }
    if (DiskRecorder* r = g_recorder.load()) r->cut(m_fd, size);
    return 0;
}

int File::sync() {
    if (m_fd < 0) return e4write;
    WorkScope work(m_io);
    // Cleared before the sync rather than after, so that a mark set while a successful sync is
    // running survives it.
    const bool was = std::exchange(m_unsynced, false);
    const int rc = syncFd(m_fd, m_path, true);
    if (rc != 0) m_unsynced = was;
    return rc;
}

int64_t File::size() const {
    if (m_io && m_io->journal) {
        int64_t staged = -1;
        if (m_io->journal->stagedSize(*this, staged)) return staged;
    }
    return diskSize();
}

int64_t File::diskSize() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

int File::lock(uint64_t offset, uint64_t len, bool exclusive) {
    if (m_fd < 0) return e4lock;
    // A read-only descriptor cannot hold a write lock; it still takes part as a reader.
    short type = (exclusive && !m_readOnly) ? F_WRLCK : F_RDLCK;
    return lockOp(m_fd, type, offset, len);
}

namespace {

// Does nothing, but has to exist: the default action of a real-time signal ends the process, and
// an ignored signal would not interrupt the wait.
void wakeWaiter(int) {}

// The signal that ends a kernel lock wait at its time-out: a real-time signal the process
// does not otherwise use, caught without SA_RESTART so that the wait returns EINTR. 0 when
// none is free (the program handles it itself): waits then poll.
int wakeSignal() {
    // Chosen once, on first use, and kept for the life of the process; later calls return the same
    // number.
    static const int sig = [] {
        for (int s = SIGRTMIN + 4; s <= SIGRTMAX; ++s) {
            struct sigaction old {};
            if (sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa {};
            sa.sa_handler = wakeWaiter;
            sigemptyset(&sa.sa_mask);
            if (sigaction(s, &sa, nullptr) == 0) return s;
        }
        return 0;
    }();
    return sig;
}

bool signalBlocked(int sig) {
    sigset_t now;
    // A blocked signal would not break the kernel wait, so lockWait() polls instead; a failed
    // query counts as blocked.
    return pthread_sigmask(SIG_BLOCK, nullptr, &now) != 0 || sigismember(&now, sig) == 1;
}

}  // namespace

// Waits for the lock in the kernel's line if it can, else by trying about every millisecond. When
// the time runs out, `more` may grant further milliseconds; 0, or no `more`, ends the wait with
// r4locked unless a last try succeeds.
int File::lockWait(uint64_t offset, uint64_t len, uint64_t timeoutMillis, const std::function<uint64_t()>& more) {
    if (m_fd < 0) return e4lock;
    const short type = m_readOnly ? F_RDLCK : F_WRLCK;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    auto poll = [&] {
        auto deadline = steady_clock::now() + milliseconds(timeoutMillis);
        for (;;) {
            // Tried before the clock is looked at, so a time-out of 0 still makes one attempt.
            int rc = lockOp(m_fd, type, offset, len);
            if (rc != r4locked) return rc;
            if (steady_clock::now() >= deadline) {
                const uint64_t extra = more ? more() : 0;
                if (extra == 0) return rc;
                // Extra time counts from now, not from the old deadline: a time-out of 500
                // followed by grants of 200 and then 0 gives up after about 700 ms.
                deadline = steady_clock::now() + milliseconds(extra);
            }
            ::usleep(1000);
        }
    };
    const int sig = wakeSignal();
    if (sig == 0 || signalBlocked(sig)) return poll();
    // A signal takes a waiter out of the kernel's line and a new wait goes to its end, behind
    // whoever asked meanwhile; so the time is watched from a thread beside the wait, and the
    // waiter is signalled only once it gives up (again every 20 ms, in case the signal came
    // just before the wait began).
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> gaveUp{false};
    const pid_t pid = ::getpid();
    // Taken here, on the waiting thread, because the signal must reach exactly this thread and not
    // whichever one the process would pick.
    const pid_t tid = pid_t(::gettid());
    std::thread watcher;
    try {
        watcher = std::thread([&] {
            std::unique_lock<std::mutex> held(m);
            uint64_t wait = timeoutMillis;
            while (!cv.wait_for(held, milliseconds(wait), [&] { return done; })) {
                // Released while `more` runs, so a waiter that gets the lock meanwhile can set
                // done without being held up; that is why done is tested again after relocking.
                held.unlock();
                wait = more ? more() : 0;
                held.lock();
                if (done) return;
                if (wait > 0) continue;
                // Set before the first signal, so that the waiter, once interrupted, finds it true
                // and does not go back to waiting.
                gaveUp = true;
                while (!done) {
                    ::tgkill(pid, tid, sig);
                    cv.wait_for(held, milliseconds(20), [&] { return done; });
                }
            }
        });
    } catch (const std::system_error&) {
        return poll();
    }
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    int rc = e4lock;
    for (;;) {
        if (fcntl(m_fd, F_OFD_SETLKW, &fl) == 0) {
            rc = 0;
            break;
        }
        // Any error but an interruption ends the wait with the initial e4lock. An interruption
        // while gaveUp is still false came from some other signal, and the wait starts again.
        if (errno != EINTR) break;
        if (gaveUp) {
            // One last look in case the lock came free just then.
            rc = lockOp(m_fd, type, offset, len);
            break;
        }
    }
    {
        std::lock_guard<std::mutex> g(m);
        // Changed under the mutex, so the watcher either sees it before it sleeps or is woken by
        // the notify; it cannot miss both.
        done = true;
    }
    cv.notify_all();
    // The watcher uses this call's locals and signals this thread, so it must have ended before
    // the return; after the join no later system call here can be interrupted by it.
    watcher.join();
    return rc;
}

int File::unlock(uint64_t offset, uint64_t len) {
    if (m_fd < 0) return e4unlock;
    return lockOp(m_fd, F_UNLCK, offset, len) == 0 ? 0 : e4unlock;
}

int64_t File::firstHeld(uint64_t offset, uint64_t len) const {
    if (m_fd < 0) return -1;
    struct flock fl {};
    // Probing for a write lock makes both readers and writers count as holders; locks taken
    // through this same open file description do not conflict and are not reported.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    if (fcntl(m_fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return -1;
    // A lock that begins before the range is reported at the start of the range: held from 50 to
    // 150 and asked from 100, the answer is 100.
    return int64_t(std::max<uint64_t>(uint64_t(fl.l_start), offset));
}

int File::lockable(uint64_t offset, uint64_t len) const {
    if (m_fd < 0) return 0;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    if (fcntl(m_fd, F_OFD_GETLK, &fl) != 0) return 0;
    // Tells only how things stood at the moment of the query, and takes nothing: another holder
    // may come in before a lock() that follows.
    return fl.l_type == F_UNLCK ? 1 : 0;
}

}  // namespace xbase
