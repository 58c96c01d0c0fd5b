// The user's shared table of write counts, and the process's change-notice queue: one
// inotify instance, each watched file's generation counted up by the notices drained for it.
#include "platform/xbase/change_watch.h"
#include "platform/xbase/path_watch.h"

#include "platform/xbase/file.h"
#include "platform/win/clock.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <mutex>
#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace xbase {

namespace {

// File systems whose every write passes through this machine's kernel (a share served from
// here included: its server writes through the kernel too).
bool localFileSystem(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// 8192 pairs: files that share one only see each other's writes as changes.
constexpr size_t kCountSlots = size_t(1) << 13;
constexpr size_t kCountBytes = kCountSlots * sizeof(WriteCount);

}  // namespace

std::string writeCountTableName() {
    std::string name = "/norva-xbase-writes-" + std::to_string(::geteuid());
    // A test program keeps a table of its own, shared with the processes it starts: the
    // files the rest of the test run writes then never share a slot with its own.
    if (const char* own = std::getenv("NORVA_XBASE_WRITE_COUNTS");
        own && *own && std::strlen(own) <= 32 && std::strspn(own, "abcdefghijklmnopqrstuvwxyz0123456789") == std::strlen(own))
        name += "-" + std::string(own);
    return name;
}

namespace {

WriteCount* countTable() {
    static WriteCount* const table = []() -> WriteCount* {
        const std::string name = writeCountTableName();
        int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return nullptr;
        struct stat st {};
        // Only the user's own table: anybody who may cut it could crash its mappers.
        bool ok = fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        // Grown by whoever comes first; never shrunk.
        if (ok && size_t(st.st_size) < kCountBytes) ok = ::ftruncate(fd, off_t(kCountBytes)) == 0;
        void* p = ok ? ::mmap(nullptr, kCountBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        ::close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<WriteCount*>(p);
    }();
    return table;
}

// Whether every write of the file comes from this user's processes: the user's own file
// with no write right for anybody else (an ACL granting one shows in the group bits).
bool onlyMineWrites(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Notices are looked at once a millisecond when the counts answer (other programs' writes).
constexpr uint64_t kNoticeMillis = 1;
std::atomic<uint64_t> g_lastDrain{0};
std::atomic<bool> g_drainedOnce{false};

// On the system clock most looks come within a millisecond of the last drain, and reading
// the steady clock was a tenth of a step of a short range. The processor's time-stamp
// counter tells "under a millisecond" at half the cost: it counts at one rate on every
// core (invariant, and the kernel's own clock source, so synchronised), and a drain's count
// is taken before it reads the queue. Its rate is measured against the steady clock across
// the drains of the first 10 ms, and a millisecond taken 1/64 short of it; until then, and
// on other clocks (the tests'), the clock alone decides, as does any answer "due".
std::atomic<uint64_t> g_lastDrainTsc{0};
std::atomic<uint64_t> g_tscPerMilli{0};  // 0: not measured (yet), or no usable counter

#if defined(__x86_64__)
uint64_t tscNow() { return __rdtsc(); }
#else
uint64_t tscNow() { return 0; }
#endif

bool tscUsable() {
    static const bool usable = [] {
#if !defined(__x86_64__)
        return false;
#else
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(0x80000007, &a, &b, &c, &d) || !(d & (1u << 8))) return false;
        char source[32] = {};
        const int fd = ::open("/sys/devices/system/clocksource/clocksource0/current_clocksource",
                              O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const ssize_t n = ::read(fd, source, sizeof source - 1);
        ::close(fd);
        return n >= 3 && std::string(source, size_t(n)) == "tsc\n";
#endif
    }();
    return usable;
}

bool onSystemClock() { return &win::clock() == &win::systemClock(); }

// On the system clock, after a drain: measures the counter's rate once. The clock is read
// before the first count and after the last, so a pause between the two reads (a busy
// machine) can only make the span by the clock longer and the rate lower: the counter's
// millisecond then falls short of the clock's, never past it.
void measureTsc() {
    static bool started = false;
    static uint64_t firstTsc = 0;
    static int64_t firstNanos = 0;
    static std::mutex mu;
    if (g_tscPerMilli.load(std::memory_order_relaxed) != 0 || !tscUsable()) return;
    auto nanosNow = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::lock_guard<std::mutex> lock(mu);
    if (!started) {
        started = true;
        firstNanos = nanosNow();
        firstTsc = tscNow();
        return;
    }
    const uint64_t tsc = tscNow();
    const int64_t spanNanos = nanosNow() - firstNanos;
    if (spanNanos < 10'000'000 || tsc <= firstTsc) return;
    const long double perMilli = (long double)(tsc - firstTsc) * 1e6L / (long double)spanNanos;
    const uint64_t shortened = uint64_t(perMilli - perMilli / 64);
    // Below 100 MHz it is no counter of this kind: leave the clock to decide.
    if (shortened >= 100'000) g_tscPerMilli.store(shortened, std::memory_order_relaxed);
}

bool noticesDue() {
    if (const uint64_t perMilli = g_tscPerMilli.load(std::memory_order_relaxed);
        perMilli != 0 && g_drainedOnce.load(std::memory_order_relaxed) && onSystemClock() &&
        tscNow() - g_lastDrainTsc.load(std::memory_order_relaxed) < perMilli)
        return false;
    const uint64_t now = win::clock().tickMillis();
    const uint64_t last = g_lastDrain.load(std::memory_order_relaxed);
    return !g_drainedOnce.load(std::memory_order_relaxed) || now < last || now - last >= kNoticeMillis;
}

class Queue {
public:
    static Queue& get() {
        static Queue* q = new Queue;  // never destroyed: handles may be released at exit
        return *q;
    }

    int add(int fd) {
        if (!m_enabled.load(std::memory_order_relaxed) || !localFileSystem(fd)) return -1;
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_off) return -1;
        if (m_fd < 0) {
            m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (m_fd < 0) {
                m_off = true;
                return -1;
            }
        }
        // The open file itself, whatever its name is now.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // Writes, and changes of the rights, which decide whether the counts may answer.
        int wd = inotify_add_watch(m_fd, self.c_str(), IN_MODIFY | IN_ATTRIB);
        if (wd < 0) return -1;
        Watch& w = m_watches[wd];
        if (w.refs++ == 0) w.generation.store(++m_next);
        return wd;
    }

    void remove(int wd) {
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_off) return;
        auto it = m_watches.find(wd);
        if (it == m_watches.end() || --it->second.refs > 0) return;
        m_watches.erase(it);
        (void)inotify_rm_watch(m_fd, wd);
    }

    void drain() {
        std::lock_guard<std::mutex> lock(m_mu);
        const uint64_t tsc = tscNow();
        drainLocked();
        g_lastDrain.store(win::clock().tickMillis(), std::memory_order_relaxed);
        g_lastDrainTsc.store(tsc, std::memory_order_relaxed);
        g_drainedOnce.store(true, std::memory_order_relaxed);
        if (onSystemClock()) measureTsc();
    }

    // Where the watch's generation is kept: stable while the caller holds the watch.
    const std::atomic<uint64_t>* generationOf(int wd) {
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_off) return nullptr;
        auto it = m_watches.find(wd);
        return it == m_watches.end() ? nullptr : &it->second.generation;
    }
    // 0 once the watches are gone (disabled, or a forked child, which dropped them).
    uint64_t generation(const std::atomic<uint64_t>* at) const {
        if (!at || !m_enabled.load(std::memory_order_relaxed) || m_off.load(std::memory_order_acquire)) return 0;
        return at->load(std::memory_order_acquire);
    }

    void setEnabled(bool on) { m_enabled.store(on); }

private:
    Queue() {
        pthread_atfork([] { get().m_mu.lock(); }, [] { get().m_mu.unlock(); },
                       [] {
                           // The queue belongs to the parent: what the child drained the
                           // parent would miss. The child watches nothing.
                           Queue& q = get();
                           q.m_off = true;
                           if (q.m_fd >= 0) ::close(q.m_fd);
                           q.m_fd = -1;
                           q.m_watches.clear();
                           q.m_mu.unlock();
                       });
    }

    void drainLocked() {
        if (m_fd < 0 || m_off) return;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0 && errno != EAGAIN) bumpAll();  // nothing can be trusted
                return;
            }
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->mask & IN_Q_OVERFLOW) {
                    bumpAll();
                } else if (auto it = m_watches.find(e->wd); it != m_watches.end()) {
                    it->second.generation.store(++m_next, std::memory_order_release);
                }
                at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
    }
    void bumpAll() {
        for (auto& [wd, w] : m_watches) w.generation.store(++m_next, std::memory_order_release);
    }

    struct Watch {
        int refs = 0;
        std::atomic<uint64_t> generation{0};
    };
    std::mutex m_mu;
    int m_fd = -1;
    std::atomic<bool> m_off{false};  // no notices (none available, or a forked child)
    uint64_t m_next = 0;
    std::unordered_map<int, Watch> m_watches;
    std::atomic<bool> m_enabled{true};
};

thread_local int t_looks __attribute__((tls_model("initial-exec"))) = 0;
// The running look has drained the queue: at most once, at the first question that needs
// it, so that a look that asks nothing (a walk of a held table) costs no system call.
thread_local bool t_drained __attribute__((tls_model("initial-exec"))) = false;
// The running look has asked whether the notices are due (once a look: a clock read).
thread_local bool t_dueAsked __attribute__((tls_model("initial-exec"))) = false;

}  // namespace

WriteCount* writeCountOf(uint64_t device, uint64_t inode) {
    WriteCount* table = countTable();
    if (!table) return nullptr;
    uint64_t h = (inode * 0x9E3779B97F4A7C15ULL) ^ (device * 0xC2B2AE3D27D4EB4FULL);
    h ^= h >> 29;
    return table + (h & (kCountSlots - 1));
}

WatchStamp WatchedFile::stamp(const File& file) {
    if (!m_tried) {
        m_tried = true;
        if (file.isOpen()) {
            m_wd = Queue::get().add(file.fd());
            m_gen = m_wd >= 0 ? Queue::get().generationOf(m_wd) : nullptr;
            if (!m_gen) m_wd = -1;
            m_count = m_wd >= 0 ? file.writeCount() : nullptr;
        }
    }
    WatchStamp s;
    if (m_wd < 0) return s;
    // A look reads the notices before its first stamp: one queued before the stamp and read
    // after it would pass for a write since.
    if (t_looks > 0 && !t_drained) {
        Queue::get().drain();
        t_drained = true;
    }
    s.notices = Queue::get().generation(m_gen);
    // The rights are looked at again after any notice (a change of them raises one).
    if (m_count && s.notices != m_rightsAt) {
        m_onlyMine = onlyMineWrites(file.fd());
        m_rightsAt = s.notices;
    }
    if (m_count && m_onlyMine) {
        // Ended first: a write that began before `writes` was read then had ended too.
        const uint64_t ended = m_count->ended.load(std::memory_order_seq_cst);
        s.writes = m_count->begun.load(std::memory_order_seq_cst);
        s.counted = s.writes == ended;
    }
    return s;
}

bool WatchedFile::unchangedSince(const WatchStamp& stamp) const {
    if (t_looks == 0 || !stamp || m_wd < 0) return false;
    bool drain = true;
    if (stamp.counted) {
        // This engine's writes at once; other programs' through the notices, read again
        // once the last reading is a millisecond old (asked once a look).
        if (m_count->begun.load(std::memory_order_seq_cst) != stamp.writes) return false;
        drain = !t_dueAsked && noticesDue();
        t_dueAsked = true;
    }
    if (drain && !t_drained) {
        Queue::get().drain();
        t_drained = true;
    }
    return Queue::get().generation(m_gen) == stamp.notices;
}

bool WatchedFile::unwrittenSince(const WatchStamp& stamp) const {
    if (!stamp || !stamp.counted || m_wd < 0) return false;
    if (m_count->begun.load(std::memory_order_seq_cst) != stamp.writes) return false;
    // A write's notice is queued before the write returns, so one that ended before this
    // drain shows; the counts answer for this engine's, in flight or not.
    Queue::get().drain();
    return Queue::get().generation(m_gen) == stamp.notices;
}

void WatchedFile::release() {
    if (m_wd >= 0) Queue::get().remove(m_wd);
    m_wd = -1;
    m_tried = false;
    m_count = nullptr;
    m_gen = nullptr;
    m_rightsAt = 0;
}

void PathWatch::unwatch() {
    if (m_wd >= 0) Queue::get().remove(m_wd);
    m_wd = -1;
    m_gen = nullptr;
}

bool PathWatch::changed() {
    Identity now;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        now.exists = true;
        now.device = uint64_t(st.st_dev);
        now.inode = uint64_t(st.st_ino);
        now.size = uint64_t(st.st_size);
        now.seconds = int64_t(st.st_mtim.tv_sec);
        now.nanos = int64_t(st.st_mtim.tv_nsec);
    }
    const bool sameFile = m_looked && now.exists == m_identity.exists && now.device == m_identity.device &&
                          now.inode == m_identity.inode;
    if (!sameFile) {
        // Another file under the name (or none): the notices of the old one tell nothing.
        unwatch();
        if (now.exists) {
            const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                m_wd = Queue::get().add(fd);
                m_gen = m_wd >= 0 ? Queue::get().generationOf(m_wd) : nullptr;
                if (!m_gen && m_wd >= 0) unwatch();
                ::close(fd);  // the watch stays on the file
            }
        }
    }
    bool noticed = false;
    if (m_gen) {
        Queue::get().drain();
        const uint64_t generation = Queue::get().generation(m_gen);
        noticed = generation == 0 || generation != m_seen;
        m_seen = generation;
    }
    const bool changed = !m_looked || !(now == m_identity) || (sameFile && noticed);
    m_looked = true;
    m_identity = now;
    return changed;
}

FreshLook::FreshLook() {
    if (t_looks++ == 0) {
        t_drained = false;
        t_dueAsked = false;
    }
}

FreshLook::~FreshLook() { --t_looks; }

bool inFreshLook() { return t_looks > 0; }

void setChangeWatchEnabled(bool on) { Queue::get().setEnabled(on); }

}  // namespace xbase
