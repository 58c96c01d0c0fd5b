// The connection's state: errors, lock retries, the table registry, crash recovery on first
// use of a folder, transactions and the log (design note in connection.h).
#include "platform/xbase/connection.h"

#include "platform/win/clock.h"
#include "platform/xbase/data4.h"
#include "platform/xbase/table_file.h"

#include <utility>
#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace xbase {

namespace {
constexpr uint64_t kWaitCapMillis = 10'000;  // WAIT4EVER without a time-out
constexpr uint32_t kQueueHeadDelayMillis = 1;  // one process polls: it can afford to be quick
constexpr uint32_t kStandBackMillis = 2;
constexpr uint64_t kMarkMoveMillis = 10;  // how often a head that sees its holder at work says so
}

Connection::Connection(CODE4* c) : c4(c) {
    io.working = [this](bool on) { markWorking(on); };
}

void Connection::markWorking(bool on) {
    std::lock_guard<std::mutex> guard(m_workMutex);
    if (on) {
        if (m_workDepth++ > 0) return;
        for (const auto& [key, t] : m_tables)
            if (!t->locks().empty() && t->dbf().lock(lockrange::kWorking, 1, false) == 0) m_working.push_back(&t->dbf());
        return;
    }
    if (m_workDepth == 0 || --m_workDepth > 0) return;
    for (File* f : m_working) (void)f->unlock(lockrange::kWorking, 1);
    m_working.clear();
}

Connection::~Connection() {
    closeAll();
    logClose();
}

Connection* connectionOf(CODE4* c4) { return c4 ? c4->impl : nullptr; }

int Connection::error(int code, const std::string& what) {
    // A call that reports an inner call's failure again keeps the inner one's cause.
    if (int os = takeOsError(); os != 0) osError = os;
    else if (c4->errorCode >= 0) osError = 0;
    c4->errorCode = code;
    if (!c4->errOff) {
        if (osError)
            std::fprintf(stderr, "xbase: error %d: %s: %s\n", code, what.c_str(), std::strerror(osError));
        else
            std::fprintf(stderr, "xbase: error %d: %s\n", code, what.c_str());
    }
    return code;
}

Connection::LockBudget Connection::lockBudget() const {
    LockBudget b;
    b.start = win::clock().tickMillis();
    b.delay = uint32_t(std::max(1, c4->lockDelay) * 10);
    const int attempts = c4->lockAttempts;
    if (attempts > 0) b.limit = uint64_t(attempts - 1) * b.delay;  // the last try's moment
    else b.limit = timeoutSeconds >= 0 ? uint64_t(timeoutSeconds) * 1000 : kWaitCapMillis;
    b.capAt = b.start + b.limit + kWaitCapMillis;
    return b;
}

int Connection::retry(const std::function<int()>& attempt, File* queue) {
    return wait(attempt, queue, lockBudget());
}

namespace {
// The head mark the queue's head holds now, or -1: a different one later means the queue
// moved on meanwhile.
int64_t headMark(const File& queue) { return queue.firstHeld(lockrange::kHeadMarks, lockrange::kHeadMarkCount); }

// A head mark other than `than` (any when it is 0). Seeded afresh in a forked child: two
// heads of one parent's making must not pick the same marks one after the other.
uint64_t randomMark(uint64_t than = 0) {
    thread_local pid_t seededIn = 0;
    thread_local std::minstd_rand rng;
    if (seededIn != ::getpid()) {
        seededIn = ::getpid();
        rng.seed(std::random_device{}() ^ uint32_t(seededIn));
    }
    const uint64_t at = than >= lockrange::kHeadMarks ? than - lockrange::kHeadMarks : lockrange::kHeadMarkCount;
    uint64_t pick = rng() % lockrange::kHeadMarkCount;
    if (pick == at) pick = (pick + 1) % lockrange::kHeadMarkCount;
    return lockrange::kHeadMarks + pick;
}

// Whether another connection holding locks of the table is syncing them now.
bool holderWorking(const File& queue) { return queue.lockable(lockrange::kWorking, 1) == 0; }

thread_local RefusalNote t_refusal;
}  // namespace

RefusalNote lastRefusal() { return t_refusal; }
void noteRefusedListTable(int index) { t_refusal.listTable = index; }

int Connection::wait(const std::function<int()>& attempt, File* queue, const LockBudget& budget) {
    win::Clock& clock = win::clock();
    auto elapsed = [&] { return clock.tickMillis() - budget.start; };
    const uint64_t cap = budget.capAt > budget.start ? budget.capAt - budget.start : 0;
    if (queue && budget.limit > 0) {
        // Waiters take turns. Each holds the waiting byte (shared) for as long as it waits
        // and lines up on the queue byte with a lock that waits in the kernel; only the
        // queue's head keeps trying, at short intervals. Nobody tries first while anyone
        // waits, so a process that gives a lock up cannot take it straight back.
        bool othersWait = !queue->lockable(lockrange::kWaiting, 1);
        if (!othersWait) {
            int rc = attempt();
            if (rc != r4locked) return rc;
        }
        if (queue->lock(lockrange::kWaiting, 1, false) == 0) {
            // The kernel wakes every waiter when the queue byte comes free, and one that is
            // running already would win it: standing back a moment lets the others line up.
            if (othersWait) clock.sleepMillis(kStandBackMillis);
            // The caller's time-out bounds the wait for one turn, not for the whole line:
            // while the queue moves on (its head changes its mark), a waiter keeps its place.
            // It gives up when one turn outlasts its time-out, or at the overall cap.
            uint64_t deadline = std::min(budget.limit, cap);
            int64_t seen = headMark(*queue);
            int rc = r4locked;
            const uint64_t spent = elapsed();
            if (spent < deadline) {
                rc = queue->lockWait(lockrange::kQueue, 1, deadline - spent, [&]() -> uint64_t {
                    // The queue is moving when its head changed, or none is held (a hand-over
                    // between heads), or nobody holds a lock of the table (a hand-over between
                    // holders: the head has yet to run), or the holder is at work. A waiter
                    // does not leave it to the head to show this: on a loaded processor the
                    // head may not run for longer than a waiter's whole time-out.
                    const int64_t now = headMark(*queue);
                    const uint64_t at = elapsed();
                    if (at >= cap) return 0;
                    if (now == seen && now >= 0 && queue->lockable(lockrange::kBase, lockrange::kFileSpan) != 1 &&
                        !holderWorking(*queue))
                        return 0;
                    seen = now;
                    deadline = std::min(cap, at + budget.limit);
                    return deadline - at;
                });
            }
            if (rc != 0) t_refusal = {elapsed() >= cap ? RefusalNote::kAtCap : RefusalNote::kInLine, elapsed()};
            if (rc == 0) {
                // This waiter's turn: its own time-out runs from here, and again from each
                // moment it sees the holder at work (syncing what it holds): a hold that
                // works is on its way to its end, one that does not is what the time-out
                // is for. Each such moment moves the head mark, so the waiters behind see
                // the queue going on and keep their places too.
                uint64_t mark = randomMark(seen >= 0 ? uint64_t(seen) : 0);  // not the last head's
                bool marked = queue->lock(mark, 1, true) == 0;
                deadline = std::min(cap, std::max(deadline, elapsed() + budget.limit));
                const uint64_t headFrom = elapsed();
                uint64_t moved = headFrom, lastWork = headFrom;
                bool sawWork = false;
                for (;;) {
                    rc = attempt();
                    if (rc != r4locked) break;
                    const uint64_t at = elapsed();
                    if (holderWorking(*queue)) {
                        lastWork = at;
                        sawWork = true;
                        deadline = std::min(cap, std::max(deadline, at + budget.limit));
                        if (at >= moved + kMarkMoveMillis) {
                            const uint64_t next = randomMark(marked ? mark : 0);
                            if (queue->lock(next, 1, true) == 0) {
                                if (marked) (void)queue->unlock(mark, 1);
                                mark = next;
                                marked = true;
                            }
                            moved = at;
                        }
                    }
                    if (at >= deadline) {
                        t_refusal = {at >= cap ? RefusalNote::kAtCap : RefusalNote::kAsHead, at, at - headFrom,
                                     at - lastWork, sawWork};
                        break;
                    }
                    clock.sleepMillis(kQueueHeadDelayMillis);
                }
                if (marked) (void)queue->unlock(mark, 1);
                (void)queue->unlock(lockrange::kQueue, 1);
            }
            (void)queue->unlock(lockrange::kWaiting, 1);
            return rc;
        }
    }
    const uint64_t limit = std::min(budget.limit, cap);
    for (;;) {
        int rc = attempt();
        if (rc == r4locked && elapsed() >= limit) t_refusal = {RefusalNote::kRetry, elapsed()};
        if (rc != r4locked || elapsed() >= limit) return rc;
        clock.sleepMillis(uint32_t(std::min<uint64_t>(budget.delay, limit - elapsed())));
    }
}

std::shared_ptr<TableFile> Connection::findTable(uint64_t dev, uint64_t ino) {
    auto it = m_tables.find({dev, ino});
    if (it == m_tables.end()) return nullptr;
    for (DATA4* d : handles)
        if (d->table.get() == it->second) return d->table;
    for (auto& p : m_pinned)
        if (p.get() == it->second) return p;
    return nullptr;
}

void Connection::registerTable(TableFile* t, uint64_t dev, uint64_t ino) { m_tables[{dev, ino}] = t; }

void Connection::unregisterTable(TableFile* t) {
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        if (it->second == t) {
            m_tables.erase(it);
            return;
        }
    }
}

std::vector<TableFile*> Connection::tables() const {
    std::vector<TableFile*> out;
    for (const auto& [key, t] : m_tables) out.push_back(t);
    return out;
}

int Connection::ensureRecovered(const std::string& dir, bool force) {
    if (!force && m_recovered.count(dir)) return 0;
    int rc = Journal::recoverDirectory(dir);
    if (rc != 0) return error(rc, "a crashed transaction in " + dir + " could not be rolled back");
    m_recovered.insert(dir);
    if (force) {
        // Whatever a dead process's rollback restored must be read afresh.
        for (TableFile* t : tables()) {
            if (t->dir() != dir) continue;
            t->dropReadAhead();
            for (IndexFile* i : t->indexes) i->onReload();
        }
    }
    return 0;
}

int Connection::tranStart() {
    if (m_journal) return error(e4trans, "a transaction is already open");
    // What a table hold kept back belongs to no transaction: a rollback must not take it.
    for (TableFile* t : tables()) {
        int rc = t->writeBehind();
        for (IndexFile* i : t->indexes)
            if (rc == 0) rc = i->flush();
        if (rc != 0) return error(rc, "writing the changes kept back under a table lock");
    }
    m_journal = std::make_unique<Journal>();
    io.journal = m_journal.get();
    return 0;
}

int Connection::tranCommit() {
    if (!m_journal) return error(e4trans, "no transaction is open");
    int rc = c4->errorCode < 0 ? c4->errorCode : 0;
    // The commit is all writes and syncs: those who wait for the tables see it at work.
    std::optional<WorkScope> work(std::in_place, &io);
    for (DATA4* d : std::vector<DATA4*>(handles))
        if (rc == 0) rc = flushData(d);
    // What the tables and indexes kept back goes into the transaction's pages, which the
    // journal's commit then puts down in its four rounds.
    for (TableFile* t : tables()) {
        if (rc == 0) rc = t->writeBehind();
        for (IndexFile* i : t->indexes)
            if (rc == 0) rc = i->flush();
    }
    if (rc == 0) rc = m_journal->commit();
    if (rc != 0) {
        work.reset();
        // A transaction that cannot be committed is undone whole.
        int code = rc == r4locked ? int(e4lock) : rc;
        (void)tranRollback();
        return error(code, "the transaction could not be committed and was rolled back");
    }
    io.journal = nullptr;
    // Clearing the flags and the log line are the hold's work too: a waiter must not take a
    // holder that the processor does not run here for one that keeps the tables idle.
    for (TableFile* t : tables()) t->afterCommit();
    logLine("commit");
    work.reset();  // before any table closes
    endTransaction();
    return 0;
}

int Connection::tranRollback() {
    if (!m_journal) return error(e4trans, "no transaction is open");
    for (DATA4* d : handles) {
        d->changed = false;
        d->appending = false;
        resetMemos(d);
    }
    std::optional<WorkScope> work(std::in_place, &io);
    int rc = m_journal->rollback();
    work.reset();
    io.journal = nullptr;
    for (TableFile* t : tables()) t->afterRollback();
    for (DATA4* d : handles) reloadData(d);
    logLine(rc == 0 ? "rollback" : "rollback failed");
    endTransaction();
    return rc == 0 ? 0 : error(e4rollback, "the transaction could not be rolled back");
}

void Connection::endTransaction() {
    io.journal = nullptr;
    m_journal.reset();
    for (TableFile* t : tables()) {
        t->endTransaction();
        for (IndexFile* i : t->indexes) i->onTransactionEnd();
    }
    auto pinned = std::move(m_pinned);
    m_pinned.clear();
    pinned.clear();  // tables closed meanwhile close now, giving their locks back
}

void Connection::pin(const std::shared_ptr<TableFile>& t) {
    if (std::find(m_pinned.begin(), m_pinned.end(), t) == m_pinned.end()) m_pinned.push_back(t);
}

Connection::Internal::Internal(Connection& c, bool quiet) : m_c(c), m_quiet(quiet) {
    if (!c.inTransaction() && c.tranStart() == 0) m_own = true;
}

Connection::Internal::~Internal() {
    if (m_own && !m_done) (void)finish(e4trans);
}

int Connection::Internal::finish(int rc) {
    m_done = true;
    if (!m_own) return rc;
    std::FILE* log = m_quiet ? std::exchange(m_c.m_log, nullptr) : nullptr;
    if (rc == 0) rc = m_c.tranCommit();
    else (void)m_c.tranRollback();
    if (log) m_c.m_log = log;
    return rc;
}

int Connection::logOpen(const std::string& path, const std::string& user, bool create) {
    logClose();
    if (path.empty()) return error(e4open, "no log file name");
    struct stat st {};
    if (!create && ::stat(path.c_str(), &st) != 0) return error(e4open, "cannot open the log " + path);
    m_log = std::fopen(path.c_str(), create ? "wb" : "ab");
    if (!m_log) return error(create ? e4create : e4open, "cannot open the log " + path);
    m_logUser = user;
    logLine(create ? "log created" : "log opened");
    return 0;
}

void Connection::logClose() {
    if (m_log) std::fclose(m_log);
    m_log = nullptr;
}

void Connection::logLine(const std::string& text) {
    if (!m_log) return;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::fprintf(m_log, "%04d-%02d-%02d %02d:%02d:%02d %s %s\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                 t.wMinute, t.wSecond, m_logUser.c_str(), text.c_str());
    std::fflush(m_log);
}

int Connection::closeAll() {
    if (m_journal) (void)tranRollback();
    int rc = 0;
    for (DATA4* d : std::vector<DATA4*>(handles)) {
        int r = closeData(d);
        if (r != 0 && rc == 0) rc = r;
    }
    lockQueue.clear();
    return rc;
}

}  // namespace xbase
