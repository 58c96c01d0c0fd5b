// The engine's state behind one CODE4: open tables and handles, the lock queue, the lock
// retry policy, the transaction and its journal, the log and the API mutex.
//
// Transaction design note (the journal's own invariants are in journal.h).
//   idle --code4tranStart--> active --code4tranCommit / code4tranRollback--> idle
//   While active:
//   - io.journal points at the Journal, so every File write of the connection is held in
//     the transaction's pages, and every read of the connection sees them.
//   - Locks that would be released (d4unlock, d4close, the engine's own temporary locks)
//     pass to kTransactionOwner instead and are released when the transaction ends.
//   - A table closed meanwhile stays open underneath (pinned) until the end, so its locks
//     and its journal entries stay valid.
//   Commit: write every changed record buffer and flush index files into the pages, then
//   the journal's commit (journal.h: images, the data, the unlink of the master journal as
//   the commit point), clear the tables' transaction flags, release the transaction's locks.
//   Rollback: drop changed buffers and the pages (and restore from the journal when a
//   commit had begun), reload every table's cached state and index caches, re-read each
//   handle's record, release the locks.
//   Pack, zap, memo compression and restructuring run inside an internal transaction when
//   the caller has none, so a crash in the middle of them is rolled back like any other.
#pragma once

#include "platform/xbase/api_mutex.h"
#include "platform/xbase/file.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/xbase.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace xbase {

class TableFile;

class Connection {
public:
    explicit Connection(CODE4* c4);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    CODE4* c4;
    ApiMutex mutex;
    IoContext io;
    std::vector<DATA4*> handles;
    bool connected = false;
    std::string serverId;
    std::string dataFolder;  // native
    long timeoutSeconds = -1;
    int unlockAuto = 1;

    struct QueuedLock {
        DATA4* data;
        LockKind kind;
        long recNo;
    };
    std::vector<QueuedLock> lockQueue;

    // Records an error (errorCode; a message on stderr unless errOff), with the OS error
    // of the failed call behind it when there was one. Returns `code`.
    int error(int code, const std::string& what);
    // The OS error (errno) behind the error recorded, or 0 (error4osCode).
    int osError = 0;
    // How long a lock call may wait, from its start: lockAttempts tries lockDelay apart
    // (one try: no wait), or with WAIT4EVER the time-out (10 s without one). `capAt` ends
    // any wait of the call, whatever the queue does: the limit and 10 s after the call began.
    struct LockBudget {
        uint64_t start = 0;  // the program clock's milliseconds
        uint64_t limit = 0;
        uint32_t delay = 100;
        uint64_t capAt = 0;
        // The same time-out again from `now` (a lock list's next table), within the cap.
        LockBudget from(uint64_t now) const {
            LockBudget next = *this;
            next.start = now;
            return next;
        }
    };
    LockBudget lockBudget() const;
    // Runs one lock attempt until it is not r4locked or the budget is spent. Returns the
    // last attempt's result. With `queue` (the table's .dbf) waiters queue on the table's
    // queue byte and take turns; the caller passes it only when it holds no lock of that
    // table (see lock.h). Without, it tries again every lockDelay.
    int retry(const std::function<int()>& attempt, File* queue = nullptr);
    int wait(const std::function<int()>& attempt, File* queue, const LockBudget& budget);

    // Open tables of this connection by file identity.
    std::shared_ptr<TableFile> findTable(uint64_t dev, uint64_t ino);
    void registerTable(TableFile* t, uint64_t dev, uint64_t ino);
    void unregisterTable(TableFile* t);
    std::vector<TableFile*> tables() const;

    // Rolls back crashed transactions in `dir` once per connection (and again when forced).
    int ensureRecovered(const std::string& dir, bool force = false);

    bool inTransaction() const { return m_journal != nullptr; }
    Journal* journal() { return m_journal.get(); }
    int tranStart();
    int tranCommit();
    int tranRollback();
    // Keeps a table open until the transaction ends.
    void pin(const std::shared_ptr<TableFile>& t);

    // An internal transaction around a maintenance call when the caller has none.
    class Internal {
    public:
        // `quiet`: its commit and rollback leave no line in the log (a plain change's own).
        explicit Internal(Connection& c, bool quiet = false);
        ~Internal();  // rolls back unless finished
        int finish(int rc);  // commits when rc == 0, else rolls back; returns rc or the error
        bool own() const { return m_own; }  // the transaction is this one's, not the caller's
    private:
        Connection& m_c;
        bool m_own = false;
        bool m_done = false;
        bool m_quiet = false;
    };

    int logOpen(const std::string& path, const std::string& user, bool create);
    void logClose();
    void logLine(const std::string& text);

    int closeAll();

private:
    void endTransaction();
    // Holds (on) or gives up the working byte of every table of which this connection holds
    // a lock; nested and from several threads (the commit's syncs run side by side).
    void markWorking(bool on);

    std::unique_ptr<Journal> m_journal;
    std::vector<std::shared_ptr<TableFile>> m_pinned;
    std::map<std::pair<uint64_t, uint64_t>, TableFile*> m_tables;
    std::set<std::string> m_recovered;
    FILE* m_log = nullptr;
    std::string m_logUser;
    std::mutex m_workMutex;
    int m_workDepth = 0;
    std::vector<File*> m_working;
};

Connection* connectionOf(CODE4* c4);

}  // namespace xbase
