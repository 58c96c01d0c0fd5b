// The table calls (d4*): open and close, position, records, appends, locks and maintenance.
// Each takes the connection's lock; the work is done by the handle operations of table.cpp.
#include "platform/xbase/data4.h"

#include "platform/win/clock.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

using namespace xbase;

namespace {
// Run before any lock is taken, because the mutex is reached through d->conn and a null handle has
// none to offer. Callers turn a true result into a neutral value or an error code.
bool bad(DATA4* d) { return !d || !d->conn; }
}  // namespace

DATA4* d4open(CODE4* c4, const char* name) {
    if (!connectionOf(c4) || !name) return nullptr;
    ApiLock lock(c4);
    return openData(c4, nativePath(name, "dbf"));
}

DATA4* d4openClone(DATA4* d) {
    if (bad(d)) return nullptr;
    ApiLock lock(d);
    // The table's stored path is passed on as it stands, so it skips the nativePath step that
    // d4open applies to a caller's name.
    return openData(d->c4, d->table->path());
}

int d4close(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return closeData(d);
}

const char* d4alias(DATA4* d) { return bad(d) ? "" : d->alias.c_str(); }

const char* d4fileName(DATA4* d) {
    if (bad(d)) return "";
    ApiLock lock(d);
    // The path is copied into the handle so that the returned pointer outlives the lock. The next
    // d4fileName call on the same handle overwrites that text.
    d->fileNameOut = d->table->path();
    return d->fileNameOut.c_str();
}

int d4readOnly(DATA4* d) { return !bad(d) && d->table->readOnly() ? 1 : 0; }

CODE4* d4code(DATA4* d) { return bad(d) ? nullptr : d->c4; }

int d4top(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return topData(d);
}

int d4bottom(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return bottomData(d);
}

namespace {
// The handle's connection is its CODE4's (ApiLock's), taken here without the calls.
struct HandleLock {
    // Kept by reference so the destructor can unlock without going back through the handle.
    ApiMutex& m;
    explicit HandleLock(DATA4* d) : m(d->conn->mutex) { m.lock(); }
    ~HandleLock() { m.unlock(); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
};

// Kept out of line so that the lock object costs d4skip nothing on its quick path. Null handles
// arrive here too, hence the check.
[[gnu::noinline]] int skipLocked(DATA4* d, long n) {
    if (bad(d)) return e4parmNull;
    HandleLock lock(d);
    return skipData(d, n);
}
}  // namespace

// A walk calls this once a record: its common step, the next record of the buffer it reads,
// runs inside a biased visit of the connection's mutex, without a frame or a call.
int d4skip(DATA4* d, long n) {
    // Only a single step forward qualifies. Handles with memo fields are left out because moving
    // them also has to clear loaded memo contents.
    if (n == 1 && d && d->conn && !d->hasMemoFields) {
        ApiMutex& m = d->conn->mutex;
        if (m.visitBiased()) {
            const bool moved = skipInPlace(d);
            m.leaveVisit();
            // A refused step has left the position and view as they were, so skipLocked can start
            // over from the same record. The visit ends before that, since skipLocked takes the
            // mutex itself.
            if (moved) return 0;
        }
    }
    return skipLocked(d, n);
}

int d4go(DATA4* d, long recNo) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return goData(d, recNo);
}

int d4goEof(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    // Pending changes are flushed before the handle leaves its record; if that fails, the error is
    // returned and the move to the end is not made.
    int rc = flushData(d);
    if (rc != 0) return rc;
    (void)d->table->refreshHeader();
    return eofData(d);
}

// An unusable handle reports both ends at once, so a loop that runs until d4eof stops instead of
// spinning.
int d4eof(DATA4* d) { return bad(d) ? 1 : (d->eof ? 1 : 0); }
int d4bof(DATA4* d) { return bad(d) ? 1 : (d->bof ? 1 : 0); }

long d4recNo(DATA4* d) {
    if (bad(d)) return -1;
    ApiLock lock(d);
    // A record still being appended is reported as number 0, whatever recNo holds.
    if (d->appending) return 0;
    return d->recNo;
}

long d4recCount(DATA4* d) {
    if (bad(d)) return -1;
    ApiLock lock(d);
    return d->table->recordCount();
}

int d4deleted(DATA4* d) { return bad(d) ? 0 : (recordBytes(d)[0] == '*' ? 1 : 0); }

int d4delete(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    // Testing through recordBytes first means a record already marked is neither copied nor
    // flagged as changed. The write must go through ownRecord, because the viewed bytes belong to
    // the table's read-ahead.
    if (recordBytes(d)[0] != '*') {
        ownRecord(d)[0] = '*';
        d->changed = true;
    }
    return 0;
}

int d4recall(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    if (recordBytes(d)[0] != ' ') {
        ownRecord(d)[0] = ' ';
        d->changed = true;
    }
    return 0;
}

int d4changed(DATA4* d, int flag) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    int old = d->changed ? 1 : 0;
    // Marking a record changed first brings its bytes into the handle's own buffer. A negative
    // flag only queries: d4changed(d, -1) returns the old state and alters nothing, while 0 clears
    // the mark but leaves edited bytes in the buffer.
    if (flag > 0) ownRecord(d);
    if (flag >= 0) d->changed = flag != 0;
    return old;
}

int d4appendStart(DATA4* d, int useMemoEntries) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return appendStartData(d, useMemoEntries);
}

int d4blank(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    blankRecord(d);
    d->changed = true;
    return 0;
}

int d4append(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return appendData(d);
}

int d4appendBlank(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    int rc = appendStartData(d, 0);
    if (rc != 0) return rc;
    blankRecord(d);
    return appendData(d);
}

int d4flush(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    int rc = flushData(d);
    // Inside a transaction this step is left out, since the connection's writes are held in the
    // transaction's pages until commit.
    if (rc == 0 && !d->conn->inTransaction()) rc = d->table->writeBehind();
    for (IndexFile* i : d->table->indexes) {
        // Index files follow the table only while all has gone well; the first failure ends the
        // loop and becomes the result.
        if (rc != 0) break;
        int r = i->flush();
        if (r != 0 && rc == 0) rc = r;
    }
    return rc;
}

int d4refresh(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    // Clearing the mark gives up the caller's unsaved edits before the record is read again.
    d->changed = false;
    (void)d->table->refreshHeader();
    reloadData(d);
    return 0;
}

char* d4record(DATA4* d) {
    if (bad(d)) return nullptr;
    ApiLock lock(d);
    // The caller may write through this pointer, so a record served in place is copied first.
    // Nothing is marked as changed here; d4changed does that.
    return ownRecord(d);
}
const char* d4recordView(DATA4* d) {
    if (bad(d)) return nullptr;
    ApiLock lock(d);
    // May point into the read-ahead rather than the handle's buffer, so it should be fetched again
    // after a move or a change.
    return recordBytes(d);
}
unsigned d4recWidth(DATA4* d) { return bad(d) ? 0 : unsigned(d->table->layout().recordLen); }
short d4numFields(DATA4* d) { return bad(d) ? 0 : short(d->fields.size()); }

int d4fieldNumber(DATA4* d, const char* name) {
    if (bad(d) || !name) return e4parmNull;
    int i = d->table->layout().fieldIndex(name);
    // Layout indexes start at 0 and field numbers at 1, so index 0 is returned as 1, the number
    // d4fieldJ accepts.
    return i < 0 ? int(e4fieldName) : i + 1;
}

FIELD4* d4field(DATA4* d, const char* name) {
    if (bad(d) || !name) return nullptr;
    ApiLock lock(d);
    int i = d->table->layout().fieldIndex(name);
    if (i < 0) {
        // A missing name gives null either way; this setting only decides whether an error is
        // recorded too.
        if (d->c4->errFieldName)
            d->conn->error(e4fieldName, std::string("no field ") + name + " in " + d->alias);
        return nullptr;
    }
    return d->fields[size_t(i)].get();
}

FIELD4* d4fieldJ(DATA4* d, short j) {
    // With three fields, 3 yields fields[2], while 0 and 4 yield null.
    if (bad(d) || j < 1 || size_t(j) > d->fields.size()) return nullptr;
    return d->fields[size_t(j - 1)].get();
}

int d4pack(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return packData(d);
}

int d4zap(DATA4* d, long startRec, long endRec) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return zapData(d, startRec, endRec);
}

int d4memoCompress(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return memoCompressData(d);
}

int d4lock(DATA4* d, long recNo) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return lockData(d, LockKind::Record, recNo);
}

int d4lockAll(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return lockData(d, LockKind::File, 0);
}

int d4lockFile(DATA4* d) { return d4lockAll(d); }

int d4lockAppend(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return lockData(d, LockKind::Append, 0);
}

int d4unlock(DATA4* d) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    return unlockData(d);
}

namespace {
int queue(DATA4* d, LockKind kind, long recNo) {
    if (bad(d)) return e4parmNull;
    ApiLock lock(d);
    // Checked only for record locks, since the file and append kinds pass 0 as a placeholder.
    if (kind == LockKind::Record && (recNo < 1 || recNo > lockrange::kMaxRecord))
        return d->conn->error(e4lock, "queueing a lock on a record number out of range");
    // The queue belongs to the connection, so entries for several tables gather in one list, in
    // call order and with duplicates kept.
    d->conn->lockQueue.push_back({d, kind, recNo});
    return 0;
}
}  // namespace

int d4lockAdd(DATA4* d, long recNo) { return queue(d, LockKind::Record, recNo); }
int d4lockAddAll(DATA4* d) { return queue(d, LockKind::File, 0); }
int d4lockAddFile(DATA4* d) { return queue(d, LockKind::File, 0); }
int d4lockAddAppend(DATA4* d) { return queue(d, LockKind::Append, 0); }

int d4lockTest(DATA4* d, long recNo) {
    if (bad(d)) return 0;
    ApiLock lock(d);
    return d->table->locks().holdsRecord(recNo) ? 1 : 0;
}

// These forwarders rely on the functions they call for the handle check and the lock.
int d4goLow2(DATA4* d, long recNo) { return d4go(d, recNo); }
long d4recNoLow(DATA4* d) { return d4recNo(d); }
long d4recCountDo2(DATA4* d) { return d4recCount(d); }
char* d4recordLow(DATA4* d) { return d4record(d); }
unsigned d4recWidthLow(DATA4* d) { return d4recWidth(d); }
int d4lockInternal(DATA4* d, long recNo) { return d4lock(d, recNo); }
int d4lockAllInternal(DATA4* d) { return d4lockAll(d); }
int d4lockFileInternal(DATA4* d) { return d4lockFile(d); }

void date4today(char* result8) {
    if (!result8) return;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char buf[16];
    // The remainders bound each part's width, so the text is exactly eight digits: 7 March 2024
    // becomes 20240307.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.wYear % 10000, t.wMonth % 100, t.wDay % 100);
    // No terminator is written, so the caller needs room for eight characters and must end the
    // string itself.
    for (int i = 0; i < 8; ++i) result8[i] = buf[i];
}

// Reads at most len characters, so the text needs no terminator. For " -12x" with length 5 it
// skips the blank, notes the sign, builds 1 then 12, stops at x and returns -12.
long c4atol(const char* text, int len) {
    if (!text || len <= 0) return 0;
    long v = 0;
    int i = 0;
    while (i < len && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool neg = false;
    // One sign is accepted, directly before the digits; "- 5" therefore gives 0.
    if (i < len && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    return neg ? -v : v;
}
