// The connection calls (code4*, error4*): initialisation and options, the embedded connect,
// the log, automatic unlocking, the lock queue and transactions.
#include "platform/xbase/data4.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/journal_probe.h"

#include "platform/win/clock.h"
#include "platform/win/paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using xbase::ApiLock;
using xbase::Connection;
using xbase::connectionOf;

namespace {

void setDefaults(CODE4* c4) {
    xbase::Connection* keep = c4->impl;
    std::memset(c4, 0, sizeof *c4);
    c4->impl = keep;
    c4->errOpen = 1;
    c4->errCreate = 1;
    c4->errDefaultUnique = r4uniqueContinue;
    c4->errExpr = c4->errFieldName = c4->errGo = c4->errRelate = c4->errSkip = c4->errTagName = 1;
    c4->lockAttempts = WAIT4EVER;
    c4->lockDelay = 10;
    c4->accessMode = OPEN4DENY_NONE;
    c4->autoOpen = 1;
    c4->safety = 1;
    c4->optimize = -1;
    c4->optimizeWrite = OPT4EXCLUSIVE;
    c4->memSizeBuffer = 32768;
    c4->memSizeBlock = 1024;
    c4->memSizeMemo = 512;
    c4->memSizeSortBuffer = 4096;
    c4->memSizeSortPool = 0xF000;
    c4->memStartBlock = c4->memStartData = c4->memStartIndex = c4->memStartTag = 10;
    c4->memExpandData = 5;
}

bool isFolder(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


// A table's place in the one order lock lists take tables in: its file identity, inode
// first (the same on every machine that shares the folder). False when the file cannot say.
bool lockOrderOf(xbase::TableFile& table, std::pair<uint64_t, uint64_t>& identity) {
    struct stat st {};
    if (fstat(table.dbf().fd(), &st) != 0) return false;
    identity = {uint64_t(st.st_ino), uint64_t(st.st_dev)};
    return true;
}

}  // namespace

int code4initLow(CODE4* c4, const char*, long, long structSize) {
    if (!c4) return e4parmNull;
    if (structSize != 0 && structSize != long(sizeof(CODE4))) return e4struct;
    c4->impl = nullptr;
    setDefaults(c4);
    c4->impl = new Connection(c4);
    return 0;
}

int code4init(CODE4* c4) { return code4initLow(c4, nullptr, XB4VERSION, long(sizeof(CODE4))); }

int code4initUndo(CODE4* c4) {
    if (!c4 || !c4->impl) return e4parm;
    Connection* conn = c4->impl;
    int rc;
    {
        ApiLock lock(c4);
        // A table whose held-back writes cannot go down is closed all the same; the caller
        // hears of it.
        rc = conn->closeAll();
        conn->logClose();
    }
    delete conn;
    c4->impl = nullptr;
    return rc;
}

int code4dataFolderSet(CODE4* c4, const char* folder) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->dataFolder = (folder && *folder) ? win::toNativePath(folder) : std::string();
    return 0;
}

int code4connect(CODE4* c4, const char* serverId, const char*, const char*, const char*, const char*) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->serverId = serverId ? serverId : "";
    if (!conn->dataFolder.empty()) {
        if (!isFolder(conn->dataFolder))
            return conn->error(e4connect, "the data folder " + conn->dataFolder + " cannot be reached");
        // Crashed transactions anywhere in the data folder are rolled back before any read.
        std::error_code ec;
        int rc = conn->ensureRecovered(conn->dataFolder, true);
        for (fs::recursive_directory_iterator it(conn->dataFolder, ec), end; rc == 0 && !ec && it != end;
             it.increment(ec)) {
            if (it.depth() > 2) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory(ec)) rc = conn->ensureRecovered(it->path().string(), true);
        }
        if (rc != 0) return rc;
    }
    conn->connected = true;
    return 0;
}

int code4close(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    int rc = conn->closeAll();
    conn->connected = false;
    return rc;
}

int code4closeAll(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    return conn->closeAll();
}

int code4ping(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    if (!conn->connected) return e4connect;
    if (!conn->dataFolder.empty() && !isFolder(conn->dataFolder)) return e4connect;
    return 0;
}

int code4connected(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn && conn->connected ? 1 : 0;
}

int code4timeoutSet(CODE4* c4, long seconds) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->timeoutSeconds = seconds < 0 ? -1 : seconds;
    return 0;
}

long code4timeout(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn ? conn->timeoutSeconds : -1;
}

const char* code4serverId(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn ? conn->serverId.c_str() : "";
}

int code4logOpen(CODE4* c4, const char* fileName, const char* userId) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    return conn->logOpen(fileName ? win::toNativePath(fileName) : std::string(), userId ? userId : "", false);
}

int code4logCreate(CODE4* c4, const char* fileName, const char* userId) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    return conn->logOpen(fileName ? win::toNativePath(fileName) : std::string(), userId ? userId : "", true);
}

int code4logClose(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->logClose();
    return 0;
}

int code4unlockAutoSet(CODE4* c4, int on) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->unlockAuto = on;
    return 0;
}

int code4unlockAutoSetDo(CODE4* c4, int on) { return code4unlockAutoSet(c4, on); }

int code4unlockAuto(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn ? conn->unlockAuto : 0;
}

int code4unlock(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    // The tables go back in the reverse of the one order lists take them in (code4lock): a
    // list given an earlier table then finds the later ones free already, instead of holding
    // the earlier one, not at work, while this process, between two of its unlocks, may not
    // run on a loaded machine (the waiters behind the list would see a stuck holder).
    std::vector<std::pair<std::pair<uint64_t, uint64_t>, DATA4*>> order;
    for (DATA4* d : conn->handles) {
        std::pair<uint64_t, uint64_t> identity{};
        (void)lockOrderOf(*d->table, identity);
        order.push_back({identity, d});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int rc = 0;
    for (const auto& [identity, d] : order) {
        int r = xbase::unlockData(d);
        if (r != 0 && rc == 0) rc = r;
    }
    return rc;
}

DATA4* code4data(CODE4* c4, const char* alias) {
    Connection* conn = connectionOf(c4);
    if (!conn || !alias) return nullptr;
    ApiLock lock(c4);
    for (DATA4* d : conn->handles)
        if (strcasecmp(d->alias.c_str(), alias) == 0) return d;
    return nullptr;
}

int code4lock(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    if (c4->errorCode < 0) return c4->errorCode;
    auto& queue = conn->lockQueue;
    for (const auto& q : queue) {
        int rc = xbase::flushData(q.data);
        if (rc != 0) return rc;
    }
    if (conn->unlockAuto) {
        for (const auto& q : queue) q.data->table->unlockAll(q.data);
    }
    // Every list takes its tables in one order (lockOrderOf), each table's locks at once through the
    // table's fair queue, holding what it took meanwhile. Lists cannot wait on each other in
    // a circle, and each table serves its waiters in turn. The turn carries on from table to
    // table: each gets the caller's time-out afresh from the moment the one before was had,
    // within the call's one overall cap, so a list that waited its turn on one table is not
    // refused on the next for the time that turn took. When a table cannot be had within its
    // time-out, everything the list took goes back.
    struct Group {
        std::pair<uint64_t, uint64_t> identity;
        xbase::TableFile* table;
        std::vector<const Connection::QueuedLock*> locks;
    };
    std::vector<Group> groups;
    for (const auto& q : queue) {
        xbase::TableFile* t = q.data->table.get();
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.table == t; });
        if (g == groups.end()) {
            std::pair<uint64_t, uint64_t> identity;
            if (!lockOrderOf(*t, identity)) return conn->error(e4lock, "locking " + t->path());
            groups.push_back({identity, t, {}});
            g = std::prev(groups.end());
        }
        g->locks.push_back(&q);
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.identity < b.identity; });
    Connection::LockBudget budget = conn->lockBudget();
    std::vector<const Connection::QueuedLock*> taken;
    auto giveBack = [&](size_t downTo) {
        while (taken.size() > downTo) {
            const Connection::QueuedLock* q = taken.back();
            q->data->table->giveBack(q->data, q->kind, q->recNo);
            taken.pop_back();
        }
    };
    int rc = 0;
    for (const Group& g : groups) {
        const size_t before = taken.size();
        rc = conn->wait(
            [&] {
                for (const Connection::QueuedLock* q : g.locks) {
                    if (g.table->locks().ownerHolds(q->data, q->kind, q->recNo)) continue;
                    int r = g.table->tryLock(q->data, q->kind, q->recNo);
                    if (r != 0) {
                        giveBack(before);  // this table's locks are taken at once or not at all
                        return r;
                    }
                    taken.push_back(q);
                }
                return 0;
            },
            g.table->lockQueue(), budget);
        if (rc != 0) {
            if (rc == r4locked) xbase::noteRefusedListTable(int(&g - groups.data()));
            giveBack(0);
            break;
        }
        budget = budget.from(win::clock().tickMillis());
    }
    if (rc == 0) queue.clear();
    return rc;
}

int code4lockClear(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    conn->lockQueue.clear();
    return 0;
}

int code4tranStart(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    if (c4->errorCode < 0) return c4->errorCode;
    return conn->tranStart();
}

int code4tranCommit(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    return conn->tranCommit();
}

int code4tranRollback(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    if (!conn) return e4parm;
    ApiLock lock(c4);
    return conn->tranRollback();
}

int code4tranStatus(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn && conn->inTransaction() ? r4tranActive : r4tranInactive;
}

int code4journalIn(const char* folder) { return folder ? xbase::Journal::anyJournalIn(folder) : 0; }

int error4code(CODE4* c4) { return c4 ? c4->errorCode : e4parmNull; }

int error4set(CODE4* c4, int code) {
    if (!c4) return e4parmNull;
    int old = c4->errorCode;
    c4->errorCode = code;
    if (code >= 0)
        if (Connection* conn = connectionOf(c4)) conn->osError = 0;
    return old;
}

int error4osCode(CODE4* c4) {
    Connection* conn = connectionOf(c4);
    return conn && c4->errorCode < 0 ? conn->osError : 0;
}
