// Handle-level table operations: the record buffer and its write-back, positioning in record
// or tag order, appends, locks of a handle, pack, zap and memo compression.
#include "platform/xbase/data4.h"

#include "platform/win/clock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace xbase {

namespace {

constexpr size_t kChunkBytes = 256 * 1024;

int fail(DATA4* d, int rc, const char* what) {
    if (rc < 0) d->conn->error(rc, std::string(what) + " (" + d->table->path() + ")");
    return rc;
}

RecordView viewOf(DATA4* d, const char* image, long recNo) {
    return RecordView(&d->table->layout(), image, recNo, d->table.get());
}

// Memo fields whose content changed get a new entry; empty content leaves the field blank.
int writeMemos(DATA4* d) {
    const Layout& layout = d->table->layout();
    for (auto& f : d->fields) {
        if (!f->memoChanged) continue;
        const FieldDesc& fd = layout.fields[size_t(f->index)];
        char* field = ownRecord(d) + fd.offset;
        uint32_t block = 0;
        if (!f->memo.empty()) {
            int rc = d->table->appendMemo(f->memo, block);
            if (rc != 0) return rc;
        }
        MemoFile::setField(field, block);
        f->memoChanged = false;
    }
    return 0;
}

// Marks every index of the table in use for one change's writes (see IndexFile). A change
// that fails part-way (`failed`) leaves the marks for the next open, which rebuilds.
struct WriteScope {
    TableFile& t;
    size_t begun = 0;
    int rc = 0;
    bool failed = false;
    explicit WriteScope(TableFile& table, bool mark = true) : t(table) {
        if (!mark) return;
        for (IndexFile* i : t.indexes) {
            if ((rc = i->beginWrite(true)) != 0) break;
            ++begun;
        }
    }
    ~WriteScope() {
        for (size_t n = 0; n < begun && n < t.indexes.size(); ++n) t.indexes[n]->endWrite(!failed);
    }
};

// A power cut may tear a write at any 512-byte sector of the disk: a change that would go
// straight to the file over a sector boundary runs in a transaction of its own, so that it
// lands whole or not at all. Only where nothing else of the connection is waiting (a hold's
// kept writes, another handle's change), which that transaction would take along; otherwise
// the table file journals that record alone, and the in-use mark covers its keys.
bool tearsInPlace(DATA4* d) {
    Connection& c = *d->conn;
    if (c.inTransaction()) return false;
    const uint64_t at = d->table->layout().recordOffset(d->recNo);
    const uint64_t len = uint64_t(d->table->layout().recordLen);
    if (at / 512 == (at + len - 1) / 512) return false;
    for (TableFile* t : c.tables())
        if (t->hasBehind() || t->indexHeld() || t->locks().holdsFile()) return false;
    for (DATA4* h : c.handles)
        if (h != d && h->changed) return false;
    return true;
}

int writeCurrent(DATA4* d) {
    TableFile& t = *d->table;
    ownRecord(d);
    // The record as it stands, to put back when the change cannot be written whole.
    std::string& before = d->before;
    const bool known = t.readRecord(d->recNo, before) == 0;
    bool indexed = known && !t.indexes.empty();
    if (indexed) {
        // A change a tag cannot take is refused before anything is written.
        RecordView old = viewOf(d, before.data(), d->recNo);
        RecordView now = viewOf(d, d->record.data(), d->recNo);
        for (IndexFile* i : t.indexes)
            if (int r = i->check(&old, now); r != 0) {
                // Refused once: moving on or closing does not offer the same change again.
                d->changed = false;
                return fail(d, r, "a tag refuses the change");
            }
        // A change no tag sees leaves the tags agreeing with the record, whether it lands
        // or not: it needs no in-use mark, nor the sync round that puts one down first.
        indexed = false;
        for (IndexFile* i : t.indexes)
            if (i->keysChange(old, now)) indexed = true;
    }
    int rc = writeMemos(d);
    WriteScope scope(t, indexed || !known);
    if (rc == 0) rc = scope.rc;
    if (rc == 0) rc = t.writeRecord(d->recNo, d->record.data(), known ? before.data() : nullptr);
    if (rc != 0) {
        // A write torn part-way is put back (memo entries written for it stay unused), and
        // the handle shows the record as it stands: the failed change does not land later.
        if (known && rc != scope.rc) (void)t.writeRecord(d->recNo, before.data());
        scope.failed = true;
        reloadData(d);
        return fail(d, rc, "writing a record");
    }
    d->changed = false;
    if (indexed) {
        RecordView old = viewOf(d, before.data(), d->recNo);
        RecordView now = viewOf(d, d->record.data(), d->recNo);
        for (IndexFile* i : t.indexes) {
            int r = i->onChange(old, now);
            if (r != 0 && rc == 0) rc = r;
        }
        if (rc != 0) {
            // The keys did not all go down: the record is put back, and the marks stay so
            // that the next open rebuilds the tags.
            scope.failed = true;
            if (rc < 0) {
                (void)t.writeRecord(d->recNo, before.data());
                reloadData(d);
            }
            return fail(d, rc, "writing the keys of a record");
        }
    }
    return rc;
}

bool onRecord(const DATA4* d) { return d->recNo >= 1 && !d->eof && !d->appending; }

}  // namespace

void clearMemos(DATA4* d) {
    for (FIELD4* f : d->memoFields) {
        f->memoLoaded = false;
        f->memoChanged = false;
        f->memo.clear();
    }
}

int loadMemo(FIELD4* f) {
    if (f->memoLoaded) return 0;
    const FieldDesc& fd = descOf(f);
    DATA4* d = f->data;
    int rc = d->table->readMemo(std::string_view(recordBytes(d) + fd.offset, size_t(fd.len)), f->memo);
    if (rc != 0) {
        f->memo.clear();
        return fail(d, rc, "reading a memo");
    }
    f->memoLoaded = true;
    return 0;
}

void blankRecord(DATA4* d) {
    dropView(d);
    d->record.assign(size_t(d->table->layout().recordLen), ' ');
    for (auto& f : d->fields) {
        f->memoLoaded = true;
        f->memoChanged = false;
        f->memo.clear();
    }
}

int flushData(DATA4* d) {
    if (!d->changed || d->appending || d->recNo < 1 || d->eof) return 0;
    if (d->c4->errorCode < 0) return d->c4->errorCode;
    TableFile& t = *d->table;
    if (t.readOnly()) return fail(d, e4write, "the table is open read-only");
    bool autoLock = false;
    if (!t.locks().holdsRecord(d->recNo)) {
        if (d->c4->lockEnforce) return fail(d, e4lock, "writing a record that is not locked");
        int rc = d->conn->retry([&] { return t.tryLock(d, LockKind::Record, d->recNo); }, t.lockQueue());
        if (rc != 0) return fail(d, rc, "locking a record to write it");
        autoLock = true;
    }
    std::optional<Connection::Internal> whole;
    if (tearsInPlace(d)) whole.emplace(*d->conn, true);
    int rc = writeCurrent(d);
    if (whole) rc = whole->finish(rc);
    if (autoLock) t.unlock(d, LockKind::Record, d->recNo);
    return rc;
}

int eofData(DATA4* d) {
    d->appending = false;
    d->recNo = d->table->cachedCount() + 1;
    d->eof = true;
    d->changed = false;
    blankRecord(d);
    // A walk that ran out serves nothing in place: the read-ahead it held is the table's to
    // refill, and need not be set beside a fresh one for the next reader's fill.
    d->viewHold.reset();
    return r4eof;
}

int goData(DATA4* d, long recNo, bool sequential) {
    int rc = d->changed ? flushData(d) : 0;
    if (rc != 0) return rc;
    d->appending = false;
    TableFile& t = *d->table;
    if (recNo < 1 || recNo > t.cachedCount()) (void)t.refreshHeader();
    if (recNo < 1 || recNo > t.cachedCount()) return r4entry;
    // Only an unbroken walk forwards reads ahead; any other move reads the disk afresh,
    // unless nobody else can write the table.
    if (!sequential) t.endWalk();
    dropView(d);
    if (sequential) {
        // In place from the read-ahead when it holds the record; a record this connection
        // has changed and not yet written is copied from where it waits.
        const char* at = t.viewSequential(recNo, d->viewHold, rc);
        if (at) {
            d->view = at;
            d->viewFill = t.readAheadFill();
        } else if (rc == 0) rc = t.readSequential(recNo, d->record.data());
    } else {
        rc = t.readRecord(recNo, d->record.data());
    }
    if (rc != 0) return fail(d, rc, "reading a record");
    d->recNo = recNo;
    d->eof = false;
    d->bof = false;
    d->changed = false;
    resetMemos(d);
    return 0;
}

namespace {
int emptyTable(DATA4* d, int result) {
    eofData(d);
    d->bof = true;
    return result;
}
}  // namespace

namespace {
// The first or the last record, in the selected tag's order or in record order.
int endData(DATA4* d, bool first) {
    int rc = flushData(d);
    if (rc != 0) return rc;
    d->appending = false;
    if (d->selected) {
        FreshLook look;
        long r = 0;
        rc = first ? d->selected->top(r) : d->selected->bottom(r);
        if (rc == r4eof) return emptyTable(d, r4eof);
        if (rc < 0) return fail(d, rc, "moving to the first or last key");
        return goData(d, r);
    }
    rc = d->table->refreshHeader();
    if (rc != 0) return fail(d, rc, "reading the header");
    long count = d->table->cachedCount();
    if (count == 0) return emptyTable(d, r4eof);
    return goData(d, first ? 1 : count);
}
}  // namespace

int topData(DATA4* d) { return endData(d, true); }
int bottomData(DATA4* d) { return endData(d, false); }

int skipData(DATA4* d, long n) {
    if (n == 1 && skipInPlace(d)) return 0;
    int rc = d->changed ? flushData(d) : 0;
    if (rc != 0) return rc;
    if (d->appending) {
        d->appending = false;
        return eofData(d);
    }
    TableFile& t = *d->table;
    if (n == 0) return onRecord(d) ? 0 : (d->eof ? int(r4eof) : 0);
    if (d->selected) {
        // The index and the records as they stand at the start of the step, looked at once.
        FreshLook look;
        if (d->eof) {
            if (n > 0) return r4eof;
            long r = 0;
            rc = d->selected->bottom(r);
            if (rc == r4eof) return emptyTable(d, r4bof);
            if (rc < 0) return fail(d, rc, "moving to the last key");
            if (++n == 0) return goData(d, r);
            rc = goData(d, r);
            if (rc != 0) return rc;
        }
        if (d->recNo < 1) return topData(d);
        long r = 0;
        rc = d->selected->skip(viewOf(d, recordBytes(d), d->recNo), n, r);
        if (rc == r4success) {
            // A walk in key order reaches its records out of record order, each step waiting
            // on a miss of the processor's caches: the record some entries on is asked for now.
            if (n == 1 || n == -1)
                if (const long ahead = d->selected->recordAhead(n > 0 ? 8 : -8)) t.prefetchKept(ahead);
            return goData(d, r);
        }
        if (rc == r4eof) return eofData(d);
        if (rc == r4bof) {
            rc = goData(d, r);
            if (rc != 0) return rc;
            d->bof = true;
            return r4bof;
        }
        return fail(d, rc, "skipping in key order");
    }
    long from = d->eof ? t.cachedCount() + 1 : d->recNo;
    long target = from + n;
    if (target > t.cachedCount() || d->eof) (void)t.refreshHeader();
    long count = t.cachedCount();
    if (count == 0) return emptyTable(d, n > 0 ? r4eof : r4bof);
    if (target > count) return eofData(d);
    if (target < 1) {
        rc = goData(d, 1);
        if (rc != 0) return rc;
        d->bof = true;
        return r4bof;
    }
    return goData(d, target, n == 1);
}

int appendStartData(DATA4* d, int useMemoEntries) {
    if (d->c4->errorCode < 0) return d->c4->errorCode;
    int rc = flushData(d);
    if (rc != 0) return rc;
    bool copy = useMemoEntries && onRecord(d);
    ownRecord(d);
    for (auto& f : d->fields) {
        if (!descOf(f.get()).isMemo()) continue;
        if (copy) {
            rc = loadMemo(f.get());
            if (rc != 0) return rc;
            f->memoChanged = !f->memo.empty();
        } else {
            const FieldDesc& fd = descOf(f.get());
            std::memset(d->record.data() + fd.offset, ' ', size_t(fd.len));
            f->memo.clear();
            f->memoLoaded = true;
            f->memoChanged = false;
        }
    }
    d->appending = true;
    d->eof = false;
    d->bof = false;
    d->recNo = 0;
    d->changed = false;
    return 0;
}

int appendData(DATA4* d) {
    if (d->c4->errorCode < 0) return d->c4->errorCode;
    TableFile& t = *d->table;
    if (t.readOnly()) return fail(d, e4write, "the table is open read-only");
    ownRecord(d);
    if (!d->appending) {
        // A copy of the record buffer as it stands, memo contents included.
        int rc = flushData(d);
        if (rc != 0) return rc;
        for (auto& f : d->fields) {
            if (!descOf(f.get()).isMemo()) continue;
            rc = loadMemo(f.get());
            if (rc != 0) return rc;
            f->memoChanged = !f->memo.empty();
        }
    }
    bool autoLock = false;
    if (!t.locks().holdsAppend()) {
        int rc = d->conn->retry([&] { return t.tryLock(d, LockKind::Append, 0); }, t.lockQueue());
        if (rc != 0) return fail(d, rc, "locking the table to append");
        autoLock = true;
    }
    int rc = 0;
    if (!t.indexes.empty()) {
        RecordView next = viewOf(d, d->record.data(), t.cachedCount() + 1);
        for (IndexFile* i : t.indexes)
            if (rc == 0) rc = i->check(nullptr, next);
    }
    if (rc == 0) rc = writeMemos(d);
    long recNo = 0;
    WriteScope scope(t);
    if (rc == 0) rc = scope.rc;
    if (rc == 0) {
        rc = t.appendRecord(d->record.data(), recNo);
        if (rc != 0) scope.failed = true;
    }
    if (rc == 0) {
        RecordView added = viewOf(d, d->record.data(), recNo);
        for (IndexFile* i : t.indexes) {
            int r = i->onAppend(added);
            if (r != 0 && rc == 0) rc = r;
        }
        if (rc != 0) {
            // Keys that did not all go down: the record is taken back, so that the caller
            // may append it again, and the marks stay for the next open to rebuild.
            scope.failed = true;
            (void)t.takeBackAppend(recNo);
        } else {
            d->recNo = recNo;
            d->appending = false;
            d->changed = false;
            d->eof = false;
            d->bof = false;
        }
    }
    if (autoLock) t.unlock(d, LockKind::Append, 0);
    return fail(d, rc, "appending a record");
}

int lockData(DATA4* d, LockKind kind, long recNo) {
    if (d->c4->errorCode < 0) return d->c4->errorCode;
    TableFile& t = *d->table;
    if (kind == LockKind::Record && (recNo < 1 || recNo > lockrange::kMaxRecord))
        return fail(d, e4lock, "locking a record number out of range");
    if (t.locks().ownerCovers(d, kind, recNo)) return 0;
    if (d->conn->unlockAuto) {
        int rc = unlockData(d);
        if (rc != 0) return rc;
    }
    int rc = d->conn->retry([&] { return t.tryLock(d, kind, recNo); }, t.lockQueue());
    return fail(d, rc, "locking");
}

int unlockData(DATA4* d) {
    int rc = flushData(d);
    int r = d->table->unlockAll(d);
    return rc != 0 ? rc : fail(d, r, "writing the index changes kept back under the table lock");
}

namespace {

// Takes the table lock for a maintenance call unless the connection holds it.
struct TableLock {
    DATA4* d;
    bool own = false;
    int take() {
        TableFile& t = *d->table;
        if (t.locks().holdsFile()) return t.refreshHeader();
        int rc = d->conn->retry([&] { return t.tryLock(d, LockKind::File, 0); });
        if (rc == 0) own = true;
        return rc;
    }
    ~TableLock() {
        if (own) d->table->unlock(d, LockKind::File, 0);
    }
};

int rebuildIndexes(DATA4* d) {
    int rc = 0;
    for (IndexFile* i : d->table->indexes) {
        int r = i->onRebuild(*d->table);
        if (r != 0 && rc == 0) rc = r;
    }
    return rc;
}

// Moves records [from, count] down to start at `to` (to < from).
int moveRecords(TableFile& t, long from, long count, long to) {
    const Layout& layout = t.layout();
    const size_t len = size_t(layout.recordLen);
    long per = std::max<long>(1, long(kChunkBytes / len));
    std::vector<char> buf;
    for (long r = from; r <= count; r += per) {
        long n = std::min(per, count - r + 1);
        buf.resize(size_t(n) * len);
        if (t.dbf().read(layout.recordOffset(r), buf.data(), buf.size()) != 0) return e4read;
        int rc = t.dbf().write(layout.recordOffset(to), buf.data(), buf.size());
        t.dropReadAhead();  // records moved underneath what the table keeps
        if (rc != 0) return rc;
        to += n;
    }
    return 0;
}

// Every handle of this connection on the table writes its changes first: the operation
// renumbers records and memo entries under their buffers.
int maintenanceStart(DATA4* d) {
    if (d->c4->errorCode < 0) return d->c4->errorCode;
    if (d->table->readOnly()) return fail(d, e4write, "the table is open read-only");
    for (DATA4* h : d->conn->handles) {
        if (h->table != d->table) continue;
        int rc = flushData(h);
        if (rc != 0) return rc;
    }
    return fail(d, d->table->writeBehind(), "writing buffered records");
}

// The other handles re-read what they stand on after records or memo entries moved.
void maintenanceEnd(DATA4* d) {
    for (DATA4* h : d->conn->handles)
        if (h != d && h->table == d->table) reloadData(h);
}

}  // namespace

// A pack that moves at most this share of a table's records brings the indexes up to the new
// numbers entry by entry; one that moves more rebuilds them, which costs about as much.
constexpr long kPackMovesShare = 8;
// A pack whose rewrite is longer goes ahead of its commit; a shorter one waits in the pages,
// which saves the sync round of going ahead.
constexpr uint64_t kPackRewriteHeld = 1 << 20;

int packData(DATA4* d) {
    int rc = maintenanceStart(d);
    if (rc != 0) return rc;
    TableFile& t = *d->table;
    TableLock lock{d};
    Connection::Internal tx(*d->conn);
    rc = lock.take();
    if (rc != 0) return fail(d, tx.finish(rc), "locking the table to pack it");
    const Layout& layout = t.layout();
    const size_t len = size_t(layout.recordLen);
    const long count = t.cachedCount();
    long per = std::max<long>(1, long(kChunkBytes / len));
    std::vector<char> in, out;
    long kept = 0;
    long first = 0;  // the first deleted record: the pack's work begins there
    std::optional<WriteScope> scope;
    std::vector<IndexFile*> moving, rebuilt;
    for (long r = 1; rc == 0 && r <= count; r += per) {
        long n = std::min(per, count - r + 1);
        in.resize(size_t(n) * len);
        if (t.dbf().read(layout.recordOffset(r), in.data(), in.size()) != 0) {
            rc = e4read;
            break;
        }
        if (first == 0) {
            long i = 0;
            while (i < n && in[size_t(i) * len] != '*') ++i;
            if (i == n) {
                kept += n;
                continue;
            }
            first = r + i;
            rc = t.markWritten();
            // The records from the first removed one on go down as they move, not into the
            // pages at the commit: the pages would hold the rest of the table.
            if (rc == 0 && tx.own() && layout.recordOffset(count + 1) - layout.recordOffset(first) > kPackRewriteHeld)
                rc = d->conn->journal()->writeAhead(t.dbf(), layout.recordOffset(first));
            if (rc != 0) break;
            for (IndexFile* i : t.indexes)
                ((count - first + 1) * kPackMovesShare <= count && i->packMoves() ? moving : rebuilt).push_back(i);
            if (!moving.empty()) {
                scope.emplace(t);
                if ((rc = scope->rc) != 0) break;
            }
        }
        out.clear();
        long firstOut = kept + 1;
        for (long i = 0; i < n; ++i) {
            const char* rec = in.data() + size_t(i) * len;
            const bool removed = rec[0] == '*';
            if (!removed) {
                out.insert(out.end(), rec, rec + len);
                ++kept;
            }
            if (r + i < first || moving.empty()) continue;
            RecordView before(&layout, rec, r + i, t.memoReader());
            for (auto it = moving.begin(); it != moving.end();) {
                if ((*it)->onPackMove(before, removed ? 0 : kept) == 0) {
                    ++it;
                    continue;
                }
                // It does not follow (a stale entry): the packed table makes it afresh.
                rebuilt.push_back(*it);
                it = moving.erase(it);
            }
        }
        // A chunk with nothing removed before or inside it stays where it is.
        bool moves = firstOut != r || long(out.size() / len) != n;
        if (!out.empty() && moves) rc = t.dbf().write(layout.recordOffset(firstOut), out.data(), out.size());
    }
    t.dropReadAhead();  // records moved underneath what the table keeps
    if (rc == 0 && first == 0) {
        // Nothing deleted: nothing to move, count or rebuild.
        rc = tx.finish(0);
        if (rc != 0) return fail(d, rc, "packing");
        (void)topData(d);
        return 0;
    }
    if (rc == 0) rc = t.setRecordCount(kept);
    for (IndexFile* i : rebuilt) {
        if (rc != 0) break;
        rc = i->onRebuild(t);
    }
    if (scope && rc != 0) scope->failed = true;
    scope.reset();
    rc = tx.finish(rc);
    maintenanceEnd(d);
    if (rc != 0) return fail(d, rc, "packing");
    (void)topData(d);
    return 0;
}

int zapData(DATA4* d, long startRec, long endRec) {
    int rc = maintenanceStart(d);
    if (rc != 0) return rc;
    TableFile& t = *d->table;
    TableLock lock{d};
    Connection::Internal tx(*d->conn);
    rc = lock.take();
    if (rc != 0) return fail(d, tx.finish(rc), "locking the table to zap it");
    const long count = t.cachedCount();
    long first = std::max<long>(1, startRec);
    long last = std::min(count, endRec);
    if (first <= last) {
        rc = moveRecords(t, last + 1, count, first);
        if (rc == 0) rc = t.setRecordCount(count - (last - first + 1));
        if (rc == 0) rc = rebuildIndexes(d);
    }
    rc = tx.finish(rc);
    maintenanceEnd(d);
    if (rc != 0) return fail(d, rc, "zapping");
    (void)topData(d);
    return 0;
}

int memoCompressData(DATA4* d) {
    int rc = maintenanceStart(d);
    if (rc != 0) return rc;
    TableFile& t = *d->table;
    MemoFile* memo = t.memoFile();
    if (!memo) return 0;
    TableLock lock{d};
    Connection::Internal tx(*d->conn);
    rc = lock.take();
    if (rc != 0) return fail(d, tx.finish(rc), "locking the table to compress its memo file");
    rc = t.markWritten();
    const Layout& layout = t.layout();
    std::vector<int> memoFields;
    for (size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].isMemo()) memoFields.push_back(int(i));
    // Every entry still referred to, in file order, moved down over the gaps.
    std::map<uint32_t, uint32_t> moved;
    std::string image;
    const long count = t.cachedCount();
    for (long r = 1; rc == 0 && r <= count; ++r) {
        rc = t.readRecord(r, image);
        for (int fi : memoFields) {
            const FieldDesc& fd = layout.fields[size_t(fi)];
            uint32_t b = MemoFile::blockOf(std::string_view(image.data() + fd.offset, size_t(fd.len)));
            if (b) moved[b] = 0;
        }
    }
    uint32_t next = 1;
    std::string content;
    for (auto& [block, to] : moved) {
        if (rc != 0) break;
        rc = memo->read(block, content);
        if (rc != 0) break;
        uint32_t after = 0;
        if (block == next) {
            rc = memo->entryBlocks(block, after);
            after += block;
        } else {
            rc = memo->writeAt(next, content, after);
        }
        to = next;
        next = after;
    }
    if (rc == 0) rc = memo->setNextFree(next);
    if (rc == 0) rc = memo->file().truncate(uint64_t(next) * memo->blockSize());
    for (long r = 1; rc == 0 && r <= count; ++r) {
        rc = t.readRecord(r, image);
        bool changed = false;
        for (int fi : memoFields) {
            const FieldDesc& fd = layout.fields[size_t(fi)];
            char* field = image.data() + fd.offset;
            uint32_t b = MemoFile::blockOf(std::string_view(field, size_t(fd.len)));
            if (b && moved[b] != b) {
                MemoFile::setField(field, moved[b]);
                changed = true;
            }
        }
        if (rc == 0 && changed) rc = t.writeRecord(r, image.data());
    }
    rc = tx.finish(rc);
    maintenanceEnd(d);
    if (rc != 0) return fail(d, rc, "compressing the memo file");
    if (onRecord(d)) (void)goData(d, d->recNo);
    return 0;
}

void reloadData(DATA4* d) {
    d->appending = false;
    d->changed = false;
    resetMemos(d);
    dropView(d);
    if (d->recNo >= 1 && d->recNo <= d->table->cachedCount() && !d->eof) {
        if (d->table->readRecord(d->recNo, d->record.data()) == 0) return;
    }
    if (d->recNo >= 1) eofData(d);
}

DATA4* openData(CODE4* c4, const std::string& path) {
    Connection* conn = connectionOf(c4);
    std::shared_ptr<TableFile> t;
    std::string why;
    auto attempt = [&] { return TableFile::open(*conn, path, c4->readOnly != 0, c4->accessMode, t, &why); };
    int rc = 0;
    if (conn->timeoutSeconds >= 0) {
        // Another program's exclusive open is waited out for the time-out, then reported
        // as the time-out (r4timeout), whatever errOpen says.
        win::Clock& clock = win::clock();
        const uint64_t start = clock.tickMillis();
        while ((rc = attempt()) == r4locked && clock.tickMillis() - start < uint64_t(conn->timeoutSeconds) * 1000)
            clock.sleepMillis(uint32_t(std::max(1, c4->lockDelay) * 10));
        if (rc == r4locked) {
            conn->error(r4timeout, "timed out opening " + path + ": " + why);
            return nullptr;
        }
    } else {
        rc = conn->retry(attempt);
    }
    if (rc != 0) {
        if (c4->errOpen)
            conn->error(rc < 0 ? rc : int(e4open), "cannot open " + path + ": " + why);
        else
            c4->errorCode = r4noOpen;
        return nullptr;
    }
    auto* d = new DATA4;
    d->conn = conn;
    d->c4 = c4;
    d->table = t;
    d->alias = t->baseName();
    for (char& ch : d->alias) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    const Layout& layout = t->layout();
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        auto f = std::make_unique<FIELD4>();
        f->data = d;
        f->index = int(i);
        f->desc = &layout.fields[i];
        if (f->desc->type == 'N' || f->desc->type == 'F')
            f->number = planNumber(f->desc->offset, f->desc->len, f->desc->dec, layout.recordLen);
        if (f->desc->isMemo()) d->memoFields.push_back(f.get());
        d->fields.push_back(std::move(f));
    }
    d->hasMemoFields = layout.hasMemo();
    blankRecord(d);
    d->recNo = 0;
    d->eof = false;
    d->bof = false;
    t->handleCount++;
    conn->handles.push_back(d);
    if (c4->autoOpen && layout.mdxFlag) {
        if (IndexProvider* p = indexProvider()) {
            rc = p->openProduction(d);
            if (rc < 0) {
                closeData(d);
                if (c4->errOpen)
                    conn->error(rc, "cannot open the production index of " + path);
                else
                    c4->errorCode = r4noOpen;
                return nullptr;
            }
        }
    }
    return d;
}

int closeData(DATA4* d) {
    Connection* conn = d->conn;
    int rc = flushData(d);
    // Before the index files close and write what they kept back; what cannot go down is
    // dropped, and the close says so.
    if (!conn->inTransaction())
        if (int r = d->table->writeBehind(); r != 0) {
            d->table->abandonBehind();
            if (rc == 0) rc = fail(d, r, "writing buffered records");
        }
    std::vector<IndexHandle*> handles;
    handles.swap(d->indexHandles);
    for (IndexHandle* h : handles) delete h;
    d->selected = nullptr;
    d->table->unlockAll(d);
    if (conn->inTransaction()) conn->pin(d->table);
    d->table->handleCount--;
    auto& hs = conn->handles;
    hs.erase(std::remove(hs.begin(), hs.end(), d), hs.end());
    for (auto it = conn->lockQueue.begin(); it != conn->lockQueue.end();)
        it = (it->data == d) ? conn->lockQueue.erase(it) : std::next(it);
    delete d;
    return rc;
}

}  // namespace xbase
