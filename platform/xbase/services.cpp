// The table half's services for the index half (index_hooks.h): handle state, positioning,
// attached index files, errors, paths and the API mutex.
#include "platform/xbase/data4.h"

#include "platform/win/paths.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace xbase {

namespace {
// Null until setIndexProvider() runs, so a caller of indexProvider() can get null. The pointer is
// only stored here and never deleted.
IndexProvider* g_provider = nullptr;
}

// The static initialiser makes the system call once per process, on first use. The kernel refuses
// the private expedited barrier in revoke() to a process that has not registered.
bool ApiMutex::biasAvailable() {
    static const bool ok = ::syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return ok;
}

void ApiMutex::lockSlow(uintptr_t self) {
    uintptr_t bias = m_bias.load(std::memory_order_acquire);
    if (bias == 0 && biasAvailable()) {
        // Only one thread can move the bias from 0 to its own id. The loser of the race reads
        // another value below and falls through to the shared state word.
        m_bias.compare_exchange_strong(bias, self, std::memory_order_acq_rel);
        if (m_bias.load(std::memory_order_acquire) == self) {
            lock();  // now biased: the inline path
            return;
        }
    }
    uint32_t free = 0;
    // An uncontended lock goes from 0 to 1. A thread that had to wait takes the lock by writing 2,
    // not 1, since others may still be sleeping; the cost is at worst one needless wake.
    if (!m_state.compare_exchange_strong(free, 1, std::memory_order_acquire)) {
        // 2: held, with waiters that the unlock must wake.
        while (m_state.exchange(2, std::memory_order_acquire) != 0) m_state.wait(2, std::memory_order_relaxed);
    }
    // Runs with m_state already held, so two threads taking this path cannot revoke at once.
    // Ownership is recorded only after revoke() returns, when the biased thread is out.
    if (m_bias.load(std::memory_order_relaxed) != kOff) revoke();
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    m_viaBias = false;
}

void ApiMutex::revoke() {
    // kOff is final: the claim in lockSlow() needs a bias of 0, so no thread can become biased
    // again. If nobody held the bias, there is nobody to wait for.
    const uintptr_t biased = m_bias.exchange(kOff, std::memory_order_acq_rel);
    if (biased == 0 || biased == kOff) return;
    m_revoked.store(true, std::memory_order_seq_cst);
    // Registered: a bias is only ever given after biasAvailable() said so.
    (void)::syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    // Once per connection at most, so a short sleep rather than a wake-up protocol on the
    // biased thread's way out.
    while (m_inside.load(std::memory_order_acquire) != 0) {
        // 50,000 ns, so m_inside is polled about every 50 microseconds.
        timespec pause{0, 50000};
        ::nanosleep(&pause, nullptr);
    }
}

void setIndexProvider(IndexProvider* provider) { g_provider = provider; }
IndexProvider* indexProvider() { return g_provider; }

// Without a connection nothing is locked. Otherwise the mutex pointer is kept for the destructor,
// so the connection must outlive this object.
ApiLock::ApiLock(CODE4* c4) {
    if (Connection* c = connectionOf(c4)) {
        m_mutex = &c->mutex;
        m_mutex->lock();
    }
}

ApiLock::ApiLock(DATA4* d4) : ApiLock(d4 ? d4->c4 : nullptr) {}

ApiLock::~ApiLock() {
    if (m_mutex) m_mutex->unlock();
}

CODE4* codeOf(DATA4* d4) { return d4->c4; }
TableFile& tableOf(DATA4* d4) { return *d4->table; }
const Layout& layoutOf(DATA4* d4) { return d4->table->layout(); }
IoContext* ioOf(DATA4* d4) { return &d4->conn->io; }
const std::string& tablePath(DATA4* d4) { return d4->table->path(); }

std::string productionIndexPath(DATA4* d4) {
    const TableFile& t = *d4->table;
    return win::toNativePath((fs::path(t.dir()) / (t.baseName() + ".mdx")).string());
}

int setProductionFlag(DATA4* d4, bool on) { return d4->table->setMdxFlag(on); }

int flushRecord(DATA4* d4) { return flushData(d4); }
int goRecord(DATA4* d4, long recNo) { return goData(d4, recNo); }
// Flushes first, and a failed flush returns its code before eofData() is called.
int goEofState(DATA4* d4) {
    int rc = flushData(d4);
    if (rc != 0) return rc;
    return eofData(d4);
}
// Success returns r4bof, not 0, while a nonzero result of goData() is passed on with the bof flag
// untouched.
int goBofState(DATA4* d4, long recNo) {
    int rc = goData(d4, recNo);
    if (rc != 0) return rc;
    d4->bof = true;
    return r4bof;
}

RecordView currentRecord(DATA4* d4) {
    return RecordView(&d4->table->layout(), recordBytes(d4), d4->recNo, d4->table.get());
}

long recordCount(DATA4* d4) { return d4->table->recordCount(); }

// Attaching the same file twice is a no-op. A file that joins while the table's indexes are held
// takes on the hold at once, to match those already listed.
void attachIndexFile(DATA4* d4, IndexFile* index) {
    auto& v = d4->table->indexes;
    if (std::find(v.begin(), v.end(), index) != v.end()) return;
    v.push_back(index);
    MemoFile* memo = d4->table->memoFile();
    index->setTableFiles(&d4->table->dbf(), memo ? &memo->file() : nullptr);
    if (d4->table->indexHeld()) (void)index->setHold(true);
}

void detachIndexFile(DATA4* d4, IndexFile* index) {
    auto& v = d4->table->indexes;
    // The hold is released only for a file that is really in the list; one that was never attached
    // is left alone.
    if (d4->table->indexHeld() && std::find(v.begin(), v.end(), index) != v.end()) (void)index->setHold(false);
    v.erase(std::remove(v.begin(), v.end(), index), v.end());
}

// Returns a copy of the list, so a caller may attach or detach files while looping over it.
std::vector<IndexFile*> indexFiles(DATA4* d4) { return d4->table->indexes; }
RecordSource& recordSource(DATA4* d4) { return *d4->table; }

void addIndexHandle(DATA4* d4, IndexHandle* handle) { d4->indexHandles.push_back(handle); }

void removeIndexHandle(DATA4* d4, IndexHandle* handle) {
    auto& v = d4->indexHandles;
    v.erase(std::remove(v.begin(), v.end(), handle), v.end());
}

void setSelectedTag(DATA4* d4, TagOrder* tag) { d4->selected = tag; }
TagOrder* selectedTag(DATA4* d4) { return d4->selected; }

int setError(CODE4* c4, int code, const std::string& what) {
    if (Connection* c = connectionOf(c4)) return c->error(code, what);
    return code;
}

// Only negative codes count as errors: -5 comes back as -5, but 3, 0 or a null handle gives 0.
int pendingError(CODE4* c4) { return c4 && c4->errorCode < 0 ? c4->errorCode : 0; }

std::string nativePath(const char* name, const char* defaultExtension) {
    if (!name) return std::string();
    std::string s = name;
    size_t cut = s.find_last_of("\\/");
    std::string last = cut == std::string::npos ? s : s.substr(cut + 1);
    // Only the last path component is searched for a dot, so with extension "dbf" the name
    // "data.dir\cust" becomes "data.dir\cust.dbf", while "cust.old" stays as it is. The extension
    // is passed without its dot.
    if (defaultExtension && *defaultExtension && last.find('.') == std::string::npos)
        s += std::string(".") + defaultExtension;
    return win::toNativePath(s);
}

}  // namespace xbase
