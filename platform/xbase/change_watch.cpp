// The process's change-notice queue: one inotify instance, each watched file's generation
// counted up by the notices drained for it.
#include "platform/xbase/change_watch.h"

#include "platform/xbase/file.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>

#include <atomic>
#include <cerrno>
#include <mutex>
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
        int wd = inotify_add_watch(m_fd, self.c_str(), IN_MODIFY);
        if (wd < 0) return -1;
        Watch& w = m_watches[wd];
        if (w.refs++ == 0) w.generation = ++m_next;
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
        drainLocked();
    }

    uint64_t generation(int wd) {
        if (!m_enabled.load(std::memory_order_relaxed)) return 0;
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_off) return 0;
        auto it = m_watches.find(wd);
        return it == m_watches.end() ? 0 : it->second.generation;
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
                    it->second.generation = ++m_next;
                }
                at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
    }
    void bumpAll() {
        for (auto& [wd, w] : m_watches) w.generation = ++m_next;
    }

    struct Watch {
        int refs = 0;
        uint64_t generation = 0;
    };
    std::mutex m_mu;
    int m_fd = -1;
    bool m_off = false;  // no notices (none available, or a forked child)
    uint64_t m_next = 0;
    std::unordered_map<int, Watch> m_watches;
    std::atomic<bool> m_enabled{true};
};

thread_local int t_looks __attribute__((tls_model("initial-exec"))) = 0;
// The running look has drained the queue: only at its first question, so that a look that
// asks nothing (a walk of a held table) costs no system call.
thread_local bool t_drained __attribute__((tls_model("initial-exec"))) = false;

}  // namespace

uint64_t WatchedFile::stamp(const File& file) {
    if (!m_tried) {
        m_tried = true;
        if (file.isOpen()) m_wd = Queue::get().add(file.fd());
    }
    return m_wd >= 0 ? Queue::get().generation(m_wd) : 0;
}

bool WatchedFile::unchangedSince(uint64_t stamp) const {
    if (t_looks == 0 || stamp == 0 || m_wd < 0) return false;
    if (!t_drained) {
        Queue::get().drain();
        t_drained = true;
    }
    return Queue::get().generation(m_wd) == stamp;
}

void WatchedFile::release() {
    if (m_wd >= 0) Queue::get().remove(m_wd);
    m_wd = -1;
    m_tried = false;
}

FreshLook::FreshLook() {
    if (t_looks++ == 0) t_drained = false;
}

FreshLook::~FreshLook() { --t_looks; }

bool inFreshLook() { return t_looks > 0; }

void setChangeWatchEnabled(bool on) { Queue::get().setEnabled(on); }

}  // namespace xbase
