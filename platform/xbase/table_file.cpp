// An open table file: header, records, memo entries, locks and the transaction flag.
#include "platform/xbase/table_file.h"

#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/connection.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/kept_buffers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace xbase {

namespace {
// A walk's read-ahead starts small, as most walks in an office read a few records, and
// doubles while the walk goes on straight from where the last fill ended: a system call
// costs about as much as the copy of 64 KB.
constexpr size_t kReadAheadFirst = 64 * 1024;
constexpr size_t kReadAheadMost = 512 * 1024;
// Chunks of a held table: small, as reads out of order touch one record of each; at most
// a 64th of the machine's memory in all, and never less than an index file keeps cached
// (64 MB). A table larger than its chunks reads the rest a record at a time at every walk.
constexpr size_t kChunkBytes = 4096;
constexpr size_t kLeastChunkLimit = size_t(64) << 20;
constexpr size_t kMostChunkLimit = size_t(1) << 30;
std::atomic<size_t> g_chunkLimit{0};
size_t defaultChunkLimit() {
    static const size_t limit = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageBytes = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageBytes <= 0) return kLeastChunkLimit;
        return std::clamp(size_t(pages) / 64 * size_t(pageBytes), kLeastChunkLimit, kMostChunkLimit);
    }();
    return limit;
}
size_t chunkLimit() {
    const size_t l = g_chunkLimit.load(std::memory_order_relaxed);
    return l ? l : defaultChunkLimit();
}
// Buffered appends beyond this go down early (without the count, which waits for the end).
constexpr size_t kTailBytes = 256 * 1024;
// Reads out of order that go on in record order read runs of records: a run starts at a few
// records and doubles while reads go on from where it ended; a system call costs about as
// much as the copy of 64 KB.
constexpr size_t kRunFirst = 16 * 1024;
constexpr size_t kRunMost = 256 * 1024;
constexpr long kRunLeast = 4;  // records of a first run, however large they are
// A table of records up to this size is read whole as a run once this many reads out of
// order were made alone: one read of 1.4 MB costs what 35 reads of a record do.
constexpr size_t kWholeMost = 2 * 1024 * 1024;
constexpr long kWholeAfter = 32;

// A read copies the file one page of the system's cache at a time, and a write of the same
// bytes by another process can land between two pages: a record that crosses a page can
// come back half old, half new. Such a record is read again until a read that no write of
// this engine was under way around (the counts) shows it, or, where the counts do not
// answer, until two reads agree; a record within one page, or under this connection's
// lock, cannot be torn that way. Two reads alike are not enough where the counts answer: a
// writer that stands still half-way leaves the same mix for both.
constexpr uint64_t kPageBytes = 4096;
constexpr int kSettleTries = 1000;  // a record rewritten this often in a row is refused
// A write under way this long is a dead writer's (killed inside it, its count never ends):
// two reads alike then do, as where nothing is counted.
constexpr auto kLongestWrite = std::chrono::milliseconds(100);

bool crossesPage(uint64_t offset, size_t len) { return len > 0 && offset / kPageBytes != (offset + len - 1) / kPageBytes; }

int settle(const File& f, WatchedFile& watch, uint64_t offset, char* image, size_t len) {
    thread_local std::string again;
    again.resize(len);
    const auto start = std::chrono::steady_clock::now();
    for (int tries = 0, alikes = 0; alikes < kSettleTries; ++tries) {
        const WatchStamp before = watch.stamp(f);
        if (f.read(offset, again.data(), len) != 0) return e4read;
        if (before.counted && watch.unwrittenSince(before)) {
            std::memcpy(image, again.data(), len);
            return 0;
        }
        const bool alike = std::memcmp(again.data(), image, len) == 0;
        std::memcpy(image, again.data(), len);
        bool counted = watch.counts() && !watch.stuckAt(before);
        if (counted && !before.counted && std::chrono::steady_clock::now() - start > kLongestWrite) {
            watch.markStuck(before);
            counted = false;
        }
        if (!counted && alike) return 0;
        if (!counted || before.counted) ++alikes;
        // A writer under way gets the processor before the next look.
        if (tries >= 16) std::this_thread::yield();
    }
    return e4read;
}
}

// Settles every record of `buf` (whole records from `first` on, `count` of them) that
// crosses a page, unless this connection's lock keeps other writers off it. Past a few such
// records one second read of the whole range costs less than a small read for each: only
// the records where the two reads differ are read on until two agree.
int TableFile::settleRecords(long first, char* buf, long count) {
    const size_t len = size_t(m_layout.recordLen);
    const uint64_t start = m_layout.recordOffset(first);
    const uint64_t end = start + uint64_t(count) * len;
    thread_local std::vector<long> crossing;
    crossing.clear();
    for (uint64_t page = (start / kPageBytes + 1) * kPageBytes; page < end; page += kPageBytes) {
        const long i = long((page - start) / len);
        if (start + uint64_t(i) * len == page || m_locks.holdsRecord(first + i)) continue;  // begins on the page
        if (crossing.empty() || crossing.back() != i) crossing.push_back(i);
    }
    const char* again = nullptr;
    thread_local std::string second;
    if (crossing.size() > 2) {
        const WatchStamp before = m_watch.stamp(m_dbf);
        second.resize(size_t(end - start));
        if (m_dbf.read(start, second.data(), second.size()) != 0) return e4read;
        if (before.counted && m_watch.unwrittenSince(before)) {
            for (long i : crossing) std::memcpy(buf + size_t(i) * len, second.data() + size_t(i) * len, len);
            return 0;
        }
        if (!m_watch.counts()) again = second.data();
    }
    for (long i : crossing) {
        char* rec = buf + size_t(i) * len;
        if (again && std::memcmp(again + size_t(i) * len, rec, len) == 0) continue;
        if (int rc = settle(m_dbf, m_watch, start + uint64_t(i) * len, rec, len); rc != 0) return rc;
    }
    return 0;
}

TableFile::TableFile(Connection& conn) : m_conn(conn) {}

TableFile::~TableFile() {
    if (writeBehind() != 0) abandonBehind();
    m_conn.unregisterTable(this);
    m_memo.close();
    m_dbf.close();  // gives back every lock of this table
    KeptBuffers<std::string>::give(std::move(m_tail));
}

int TableFile::open(Connection& conn, const std::string& path, bool readOnly, int accessMode,
                    std::shared_ptr<TableFile>& out, std::string* why) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    // Nothing of a folder is read before a crashed transaction in it is rolled back.
    int rc = conn.ensureRecovered(dir);
    if (rc != 0) {
        if (why) *why = "a crashed transaction could not be rolled back";
        return rc;
    }
    std::shared_ptr<TableFile> t(new TableFile(conn));
    rc = t->m_dbf.open(&conn.io, path, readOnly, true);
    if (rc != 0) {
        if (why) *why = "cannot open the file";
        return rc;
    }
    struct stat st {};
    if (fstat(t->m_dbf.fd(), &st) != 0) return e4open;
    if (auto existing = conn.findTable(uint64_t(st.st_dev), uint64_t(st.st_ino))) {
        out = existing;
        return 0;
    }
    bool exclusive = accessMode != OPEN4DENY_NONE;
    rc = t->m_dbf.lock(lockrange::kOpen, 1, exclusive);
    if (rc != 0) {
        if (why) *why = "the table is open elsewhere in a mode that refuses this open";
        return rc == r4locked ? int(r4locked) : int(e4open);
    }
    t->m_exclusive = exclusive;
    t->m_path = path;
    t->m_dir = dir;
    t->m_base = fs::path(path).stem().string();

    uint8_t head[hdr::kSize];
    size_t got = 0;
    if (t->m_dbf.readSome(0, head, sizeof head, got) != 0 || got < sizeof head) {
        if (why) *why = "file shorter than a header";
        return e4data;
    }
    size_t headerLen = getU16(head + hdr::kHeaderLen);
    if (headerLen < size_t(hdr::kSize) + 1) {
        if (why) *why = "bad header length";
        return e4data;
    }
    std::vector<uint8_t> bytes(headerLen);
    if (t->m_dbf.readSome(0, bytes.data(), headerLen, got) != 0 || got < headerLen) {
        if (why) *why = "file shorter than its header";
        return e4data;
    }
    rc = parseLayout(bytes.data(), bytes.size(), t->m_layout, why);
    if (rc != 0) return rc;
    t->m_runGap = std::max<long>(kRunLeast, long(kRunFirst / size_t(std::max<int>(1, t->m_layout.recordLen))));
    conn.registerTable(t.get(), uint64_t(st.st_dev), uint64_t(st.st_ino));
    rc = t->refreshHeader();
    if (rc != 0) {
        if (why) *why = "cannot read the header";
        return rc;
    }
    // Writers put a record down before they count it, so a count beyond the file's end is
    // damage; appending after phantom records would grow the file without bound.
    {
        int64_t size = t->m_dbf.size();
        uint64_t room = size > t->m_layout.headerLen
                            ? (uint64_t(size) - uint64_t(t->m_layout.headerLen)) / uint64_t(t->m_layout.recordLen)
                            : 0;
        if (size < 0 || uint64_t(t->m_count) > room) {
            if (why) *why = "the header counts more records than the file holds";
            return e4data;
        }
    }
    if (t->m_layout.hasMemo()) {
        std::string memoPath = win::toNativePath((fs::path(dir) / (t->m_base + ".dbt")).string());
        bool dbase3 = t->m_layout.version == kVersionDb3Memo;
        rc = t->m_memo.open(&conn.io, memoPath, t->readOnly(), dbase3, t->m_base);
        if (rc != 0) {
            if (why) *why = rc == e4memo ? "the memo file is damaged or belongs to another table"
                                         : "cannot open the memo file";
            return rc == e4memo ? e4memo : e4open;
        }
    }
    out = std::move(t);
    return 0;
}

long TableFile::recordCount() {
    (void)refreshHeader();
    return m_count;
}

int TableFile::refreshHeader() {
    uint8_t head[hdr::kSize];
    if (m_dbf.read(0, head, sizeof head) != 0) return e4read;
    HeaderInfo info = parseHeaderInfo(head);
    bool ours = m_conn.inTransaction() && m_conn.journal()->touches(m_dbf);
    if (info.transFlag && !ours) {
        // Another process was writing this table inside a transaction. If it died, its
        // journal is rolled back now, before anything here reads the records.
        int rc = m_conn.ensureRecovered(m_dir, true);
        if (rc != 0) return rc;
        if (m_dbf.read(0, head, sizeof head) != 0) return e4read;
        info = parseHeaderInfo(head);
        if (info.transFlag && !readOnly() && !Journal::liveJournalIn(m_dir)) {
            uint8_t zero = 0;
            (void)m_dbf.writeUnjournaled(hdr::kTransFlag, &zero, 1);
        }
    }
    // Buffered appends stand: this connection holds the append lock, so the count on
    // disk is still the one it wrote.
    if (m_count == m_hdrCount) {
        if (long(info.recCount) != m_count) dropReadAhead();
        m_count = long(info.recCount);
    }
    m_hdrCount = long(info.recCount);
    return 0;
}

bool TableFile::deferWrites() const {
    if (m_conn.inTransaction()) return true;
    if (!m_locks.holdsFile()) return false;
    int mode = m_conn.c4->optimizeWrite;
    return mode == OPT4ALL || (mode == OPT4EXCLUSIVE && m_exclusive);
}

// Appends under the whole-table lock wait as a transaction's do (unless write optimising
// is off): nobody else can append meanwhile, and the count written after the records
// never claims one that is not there.
bool TableFile::deferAppends() const {
    return deferWrites() || (m_locks.holdsFile() && m_conn.c4->optimizeWrite != OPT4OFF);
}

const char* TableFile::buffered(long recNo) const {
    const size_t len = size_t(m_layout.recordLen);
    if (!m_tail.empty() && recNo >= tailFirst()) return m_tail.data() + size_t(recNo - tailFirst()) * len;
    if (!m_changes.empty()) return m_changes.find(recNo);
    return nullptr;
}

// Whether chunks may serve a read out of order now: the table is trusted, or a FreshLook
// runs and no write has reached the file since the first of them was read.
bool TableFile::serveChunks() {
    if (trusted()) return true;
    if (!inFreshLook()) {
        if (keepsRecords() && !m_chunkStamp) dropChunks();  // kept from a hold that has ended
        return false;
    }
    if (!m_watch.unchangedSince(m_chunkStamp)) {
        dropChunks();
        m_chunkStamp = m_watch.stamp(m_dbf);
    }
    return bool(m_chunkStamp);
}

int TableFile::readRecord(long recNo, char* image) {
    if (recNo < 1 || recNo > m_count) return e4entry;
    if (const char* b = buffered(recNo)) {
        std::memcpy(image, b, size_t(m_layout.recordLen));
        return 0;
    }
    const bool looks = !trusted() && inFreshLook();
    if (looks && m_runCount > 0 && recNo >= m_runFirst && recNo < m_runFirst + m_runCount) {
        if (!m_watch.unchangedSince(m_runStamp)) {
            dropRun();  // written since: read afresh
        } else {
            m_aloneBefore = m_aloneLast;
            m_aloneLast = recNo;
            std::memcpy(image, m_runAt + size_t(recNo - m_runFirst) * size_t(m_layout.recordLen), size_t(m_layout.recordLen));
            return 0;
        }
    }
    // Chunks of a FreshLook stay outside it: the next look serves them only while its stamp
    // holds, so a seek between the ranges of a walk does not make every range read them again.
    if (serveChunks()) {
        int rc = 0;
        if (const char* c = chunkRecord(recNo, rc)) {
            std::memcpy(image, c, size_t(m_layout.recordLen));
            return 0;
        }
        if (rc != 0) return rc;
    }
    if (!trusted()) {
        int rc = 0;
        const char* r = looks ? runRecord(recNo, rc) : nullptr;
        if (rc != 0) return rc;
        m_aloneBefore = m_aloneLast;
        m_aloneLast = recNo;
        if (r) {
            std::memcpy(image, r, size_t(m_layout.recordLen));
            return 0;
        }
        ++m_scattered;
    }
    const uint64_t at = m_layout.recordOffset(recNo);
    const size_t len = size_t(m_layout.recordLen);
    const bool exposed = crossesPage(at, len) && !m_locks.holdsRecord(recNo);
    // No write under way from before the read to after it: the read is whole, read once.
    const WatchStamp before = exposed ? m_watch.stamp(m_dbf) : WatchStamp();
    if (m_dbf.read(at, image, len) != 0) return e4read;
    if (!exposed || m_watch.unwrittenSince(before)) return 0;
    return settle(m_dbf, m_watch, at, image, len);
}

bool TableFile::wholeDue() const {
    return m_scattered >= kWholeAfter && size_t(lastOnDisk()) * size_t(m_layout.recordLen) <= kWholeMost;
}

char* TableFile::runRoom(size_t bytes, bool whole) {
    if (whole) {
        if (!m_wholeRoom) {
            m_wholeRoom = std::make_unique<SlabRoom>(kWholeMost);
            m_whole = m_wholeRoom->take();
        }
        return m_whole;
    }
    if (m_runRoom < bytes) {
        m_run.reset(new char[bytes]);
        m_runRoom = bytes;
    }
    return m_run.get();
}

const char* TableFile::runRecord(long recNo, int& rc) {
    rc = 0;
    const size_t len = size_t(m_layout.recordLen);
    if (recNo > lastOnDisk()) return nullptr;
    const bool whole = wholeDue();
    if (!whole && !onward(recNo)) return nullptr;
    long first = recNo, n;
    if (whole) {
        first = 1;
        n = lastOnDisk();
    } else {
        // Going on from the end of the run before (or from within it): a longer run.
        const bool goesOn = m_runCount > 0 && recNo >= m_runFirst && recNo <= m_runFirst + m_runCount + m_runGap;
        m_runBytes = goesOn ? std::min(m_runBytes * 2, kRunMost) : kRunFirst;
        n = std::max<long>(kRunLeast, long(m_runBytes / len));
        n = std::min(n, lastOnDisk() - recNo + 1);
    }
    m_runCount = 0;
    m_scattered = 0;
    m_runStamp = m_watch.stamp(m_dbf);
    if (!m_runStamp) return nullptr;
    char* run = runRoom(std::max(size_t(n) * len, std::min(kRunMost + len, size_t(n) * len * 4)), whole);
    size_t got = 0;
    if (m_dbf.readSome(m_layout.recordOffset(first), run, size_t(n) * len, got) != 0) {
        rc = e4read;
        return nullptr;
    }
    const long count = long(got / len);
    if (recNo >= first + count) return nullptr;
    // A write under way around the read may have torn a record that crosses a page: those
    // are read until they settle, as a fill of the read-ahead's are.
    if (!m_watch.unwrittenSince(m_runStamp))
        if ((rc = settleRecords(first, run, count)) != 0) return nullptr;
    m_runAt = run;
    m_runFirst = first;
    m_runCount = count;
    return run + size_t(recNo - first) * len;
}

void setChunkLimit(size_t bytes) { g_chunkLimit.store(bytes); }

TableFile::Chunk& TableFile::chunkFor(long key, size_t adding) {
    // Full: one chunk makes room, and its buffer takes the new one. Dropping them all made a
    // walk over a table larger than the limit read most chunks again and again.
    std::unique_ptr<Chunk> reuse;
    if (m_chunkBytes + adding > chunkLimit() && !m_liveChunks.empty()) {
        const long victim = m_liveChunks[m_evictNext++ % m_liveChunks.size()];
        if (size_t(victim) / 64 >= m_gaveWay.size()) m_gaveWay.resize(size_t(victim) / 64 + 1, 0);
        m_gaveWay[size_t(victim) / 64] |= uint64_t(1) << (size_t(victim) % 64);
        reuse = takeChunk(victim);  // its room stays
        reuse->size = 0;
        reuse->count = 0;
        reuse->unsettled.clear();
    }
    if (size_t(key) >= m_chunkAt.size()) m_chunkAt.resize(size_t(key) + 1);
    std::unique_ptr<Chunk>& slot = m_chunkAt[size_t(key)];
    if (!slot) {
        if (!reuse && !m_spareChunks.empty()) {
            reuse = std::move(m_spareChunks.back());
            m_spareChunks.pop_back();
        }
        slot = reuse ? std::move(reuse) : std::make_unique<Chunk>();
        slot->live = m_liveChunks.size();
        m_liveChunks.push_back(key);
    }
    return *slot;
}

void TableFile::fillChunk(Chunk& c, long first, long count) {
    const size_t len = size_t(m_layout.recordLen);
    m_chunkBytes -= c.size;
    c.size = size_t(count) * len;
    m_chunkBytes += c.size;
    c.count = count;
    c.unsettled.clear();
    const uint64_t start = m_layout.recordOffset(first), end = start + uint64_t(c.count) * len;
    for (uint64_t page = (start / kPageBytes + 1) * kPageBytes; page < end; page += kPageBytes) {
        const long i = long((page - start) / len);
        if (start + uint64_t(i) * len == page) continue;  // begins on the page
        if (c.unsettled.empty() || c.unsettled.back() != i) c.unsettled.push_back(i);
    }
    viewChunk((first - 1) / m_perChunk);
}

void TableFile::viewChunk(long key) {
    if (size_t(key) >= m_chunkView.size()) m_chunkView.resize(std::max(size_t(key) + 1, m_chunkAt.size()));
    ChunkView& v = m_chunkView[size_t(key)];
    const Chunk* c = chunkAt(key);
    v = ChunkView{};
    if (!c) return;
    v.data = c->bytes;
    v.count = c->count;
    if (!c->unsettled.empty()) {
        v.settleLo = c->unsettled.front();
        v.settleHi = c->unsettled.back();
    }
}

const char* TableFile::chunkRecord(long recNo, int& rc) {
    rc = 0;
    const size_t len = size_t(m_layout.recordLen);
    if (m_perChunk == 0) m_perChunk = std::max<long>(1, long(kChunkBytes / len));
    const long key = (recNo - 1) / m_perChunk;
    const long first = key * m_perChunk + 1;
    if (size_t(key) < m_chunkView.size()) {
        const ChunkView& v = m_chunkView[size_t(key)];
        const long at = recNo - first;
        if (v.data && at < v.count && (at < v.settleLo || at > v.settleHi)) {
            (void)touch(key);  // a walk that comes back is counted as one served from the chunk
            return v.data + size_t(at) * len;
        }
    }
    Chunk* have = chunkAt(key);
    if (have && recNo < first + have->count) {
        (void)touch(key);
        return serveChunk(*have, first, recNo, rc);
    }
    if (const int32_t a = findAlone(key, recNo); a >= 0) return aloneAt(a);
    // Records not yet written wait in the tail and are never read from the file.
    const long last = std::min(first + m_perChunk - 1, lastOnDisk());
    if (recNo > last) return nullptr;
    // The first touch of a chunk reads the record alone (the caller's read), and so does the
    // second while few chunks touched twice came back a third time: a reader that takes one
    // record here and there (a short range in key order, a 1 % date range) then pays neither
    // the chunk's copy nor fresh memory for it. A walk that comes back to its chunks (a walk
    // over the whole table, many short ranges) reads each chunk at its second touch.
    const unsigned touches = touch(key);
    if (readsAlone(touches, m_twice, m_thrice)) return nullptr;
    const size_t want = size_t(last - first + 1) * len;
    // A chunk that gave way once is read no more while the chunks are full: its records are
    // read alone. Read again, it pushed out another, whose records then missed in turn: a
    // walk in key order over a table a little larger than the limit read a chunk a step.
    if (m_chunkBytes + want > chunkLimit() && size_t(key) / 64 < m_gaveWay.size() &&
        (m_gaveWay[size_t(key) / 64] & (uint64_t(1) << (size_t(key) % 64))))
        return nullptr;
    Chunk& c = chunkFor(key, want);
    if (!c.bytes) {
        if (!m_room) m_room = std::make_unique<SlabRoom>(size_t(m_perChunk) * len);
        c.room = m_room.get();
        c.bytes = m_room->take();
    }
    size_t got = 0;
    if (m_dbf.readSome(m_layout.recordOffset(first), c.data(), want, got) != 0) {
        takeChunk(key);
        rc = e4read;
        return nullptr;
    }
    fillChunk(c, first, long(got / len));
    return recNo < first + c.count ? serveChunk(c, first, recNo, rc) : nullptr;
}

std::unique_ptr<TableFile::Chunk> TableFile::takeChunk(long key) {
    std::unique_ptr<Chunk> c = std::move(m_chunkAt[size_t(key)]);
    if (size_t(key) < m_chunkView.size()) m_chunkView[size_t(key)] = ChunkView{};
    m_chunkBytes -= c->size;
    const long moved = m_liveChunks.back();
    if (moved != key) {
        m_liveChunks[c->live] = moved;
        m_chunkAt[size_t(moved)]->live = c->live;
    }
    m_liveChunks.pop_back();
    return c;
}

const char* TableFile::serveChunk(Chunk& c, long first, long recNo, int& rc) {
    const size_t len = size_t(m_layout.recordLen);
    char* rec = c.data() + size_t(recNo - first) * len;
    if (c.unsettled.empty()) return rec;
    auto u = std::find(c.unsettled.begin(), c.unsettled.end(), recNo - first);
    if (u == c.unsettled.end()) return rec;
    // The chunk was read after its stamp: while no write has been under way since, it is whole.
    if (!m_locks.holdsRecord(recNo) && !m_watch.unwrittenSince(m_chunkStamp) &&
        (rc = settle(m_dbf, m_watch, m_layout.recordOffset(recNo), rec, len)) != 0) {
        takeChunk((recNo - 1) / m_perChunk);
        return nullptr;
    }
    c.unsettled.erase(u);
    viewChunk((recNo - 1) / m_perChunk);
    return rec;
}

unsigned TableFile::touch(long key) {
    const size_t word = size_t(key) / 32, shift = size_t(key) % 32 * 2;
    if (word >= m_touched.size()) m_touched.resize(word + 1, 0);
    uint64_t& w = m_touched[word];
    const unsigned before = unsigned(w >> shift) & 3;
    if (before == 3) return 3;
    w += uint64_t(1) << shift;
    if (before == 1) ++m_twice;
    if (before == 2) ++m_thrice;
    return before + 1;
}

unsigned TableFile::touchesOf(long key) const {
    const size_t word = size_t(key) / 32, shift = size_t(key) % 32 * 2;
    return word < m_touched.size() ? unsigned(m_touched[word] >> shift) & 3 : 0;
}

int32_t TableFile::findAlone(long key, long recNo) const {
    if (size_t(key) >= m_aloneHead.size()) return -1;
    for (int32_t i = m_aloneHead[size_t(key)]; i >= 0; i = m_alone[size_t(i)].next)
        if (m_alone[size_t(i)].recNo == recNo) return i;
    return -1;
}

void TableFile::clearAlone() {
    m_aloneHead.clear();
    m_alone.clear();
    m_aloneBlocks.clear();
    m_aloneBytes = 0;
}

namespace {
constexpr size_t kAloneBlockBytes = 256 * 1024;
}

char* TableFile::aloneAt(int32_t a) const {
    const size_t len = size_t(m_layout.recordLen), per = std::max<size_t>(1, kAloneBlockBytes / len);
    return m_aloneBlocks[size_t(a) / per].get() + size_t(a) % per * len;
}

bool TableFile::keepingStamp() {
    if (trusted()) return true;
    FreshLook look;
    return serveChunks();
}

bool TableFile::inMemory(long recNo) {
    if (recNo < 1 || recNo > m_count || m_perChunk == 0 || !keepsRecords() || !serveChunks()) return false;
    const long key = (recNo - 1) / m_perChunk;
    if (const Chunk* c = chunkAt(key); c && recNo - (key * m_perChunk + 1) < c->count) return true;
    return findAlone(key, recNo) >= 0;
}

bool TableFile::chunkDue(long recNo) {
    // A held table's reads count their own touches.
    if (trusted() || recNo < 1 || recNo > lastOnDisk() || buffered(recNo)) return false;
    if (m_perChunk == 0) m_perChunk = std::max<long>(1, long(kChunkBytes / size_t(m_layout.recordLen)));
    const long key = (recNo - 1) / m_perChunk;
    // Scattered seeks come back to a chunk less often than a walk's steps: its chunk is read
    // only once most chunks touched twice were touched a third time (until enough were
    // touched twice, at its fourth touch). 10^4 seeks among 17,500 chunks touched 2,000 twice
    // and 360 three times, and each of those was seldom touched again: a 4 KB read and fresh
    // memory for less than one record's read saved.
    const unsigned before = touchesOf(key);
    const size_t twice = m_twice + (before == 1), thrice = m_thrice + (before == 2);
    const size_t chunks = size_t((lastOnDisk() + m_perChunk - 1) / m_perChunk);
    const bool due = twice >= std::min<size_t>(16, (chunks + 1) / 2) ? before >= 1 && thrice * 2 >= twice : before == 3;
    if (due) return true;
    (void)touch(key);
    return false;
}

void TableFile::keepRecord(long recNo, const char* image) {
    const size_t len = size_t(m_layout.recordLen);
    if (recNo < 1 || recNo > lastOnDisk() || buffered(recNo)) return;
    if (!trusted() && !m_chunkStamp) return;
    if (m_perChunk == 0) m_perChunk = std::max<long>(1, long(kChunkBytes / len));
    const long key = (recNo - 1) / m_perChunk;
    if (inChunkView(key, recNo)) return;
    if (const Chunk* c = chunkAt(key); c && recNo - (key * m_perChunk + 1) < c->count) return;
    if (findAlone(key, recNo) >= 0) return;
    if (m_aloneBytes + len > chunkLimit() / 4) return;  // a query of most records keeps what fits
    const size_t per = std::max<size_t>(1, kAloneBlockBytes / len);
    if (m_alone.size() == m_aloneBlocks.size() * per) m_aloneBlocks.emplace_back(new char[per * len]);
    if (size_t(key) >= m_aloneHead.size()) m_aloneHead.resize(size_t(key) + 1, -1);
    m_alone.push_back({recNo, m_aloneHead[size_t(key)]});
    m_aloneHead[size_t(key)] = int32_t(m_alone.size() - 1);
    std::memcpy(aloneAt(int32_t(m_alone.size() - 1)), image, len);
    m_aloneBytes += len;
}

void TableFile::prefetchKept(long recNo) const {
    if (m_perChunk == 0 || recNo < 1) return;
    const size_t len = size_t(m_layout.recordLen);
    const long key = (recNo - 1) / m_perChunk;
    const char* at = inChunkView(key, recNo);
    if (!at)
        if (const int32_t a = m_alone.empty() ? -1 : findAlone(key, recNo); a >= 0) at = aloneAt(a);
    if (!at) return;
    __builtin_prefetch(at);
    __builtin_prefetch(at + len - 1);
}

void TableFile::updateChunk(long recNo, const char* image) {
    if (m_liveChunks.empty() && m_alone.empty()) return;
    const long key = (recNo - 1) / m_perChunk;
    const long first = key * m_perChunk + 1;
    const size_t len = size_t(m_layout.recordLen);
    // Through the view where it shows the chunk: the read before the write came that way and
    // left it in the processor's caches, where the chunk itself lies a miss or two away after
    // the write's system call (8 % of 10^6 updates under a hold).
    if (char* at = inChunkView(key, recNo)) std::memcpy(at, image, len);
    else if (Chunk* c = chunkAt(key); c && recNo < first + c->count)
        std::memcpy(c->data() + size_t(recNo - first) * len, image, len);
    if (m_alone.empty()) return;
    if (const int32_t a = findAlone(key, recNo); a >= 0) std::memcpy(aloneAt(a), image, len);
}

void TableFile::dropChunks() {
    constexpr size_t kMostSpare = 1024;
    constexpr size_t kRoomKept = 4 * 1024 * 1024;
    for (long key : m_liveChunks) {
        if (m_spareChunks.size() >= kMostSpare) break;
        std::unique_ptr<Chunk>& c = m_chunkAt[size_t(key)];
        c->size = 0;
        c->count = 0;
        c->unsettled.clear();
        if (c->bytes) c->room->give(c->bytes);
        c->bytes = nullptr;
        m_spareChunks.push_back(std::move(c));
    }
    m_chunkAt.clear();
    if (m_room) m_room->trim(kRoomKept);
    m_chunkView.clear();
    m_liveChunks.clear();
    forgetTouches();
    m_chunkBytes = 0;
    m_chunkStamp = {};
    clearAlone();
}

int TableFile::readRecord(long recNo, std::string& image) {
    image.resize(size_t(m_layout.recordLen));
    return readRecord(recNo, image.data());
}

int TableFile::fillReadAhead(long recNo) {
    if (recNo >= m_raFirst && recNo < m_raFirst + m_raCount) return 0;
    const size_t len = size_t(m_layout.recordLen);
    const bool onward = recNo == m_raNext;
    m_raBytes = onward ? std::min(m_raBytes * 2, kReadAheadMost) : kReadAheadFirst;
    long n = std::max<long>(1, long(m_raBytes / len));
    n = std::min(n, (m_tail.empty() ? m_count : tailFirst() - 1) - recNo + 1);
    // A handle still reading the old buffer in place keeps it as it was.
    if (!m_ra || m_ra.use_count() > 1) {
        std::shared_ptr<std::vector<char>> held = std::move(m_ra);
        if (m_raSpare && m_raSpare.use_count() == 1) m_ra = std::move(m_raSpare);
        else m_ra = std::make_shared<std::vector<char>>();
        m_raSpare = std::move(held);
    }
    m_raCount = 0;
    m_raNext = 0;
    ++m_raFill;
    const size_t want = size_t(n) * len;
    if (m_ra->capacity() < want) {
        m_ra->clear();  // what it held is read over: not copied on
        m_ra->reserve(std::max(want, std::min(kReadAheadMost, size_t(std::max(lastOnDisk(), 0L)) * len)));
    }
    m_ra->resize(want);
    size_t got = 0;
    const WatchStamp before = trusted() ? WatchStamp() : m_watch.stamp(m_dbf);
    if (m_dbf.readSome(m_layout.recordOffset(recNo), m_ra->data(), m_ra->size(), got) != 0) return e4read;
    if (!before || !m_watch.unwrittenSince(before))
        if (int rc = settleRecords(recNo, m_ra->data(), long(got / len)); rc != 0) return rc;
    m_raFirst = recNo;
    m_raCount = long(got / len);
    m_raNext = m_raFirst + m_raCount;
    return m_raCount == 0 ? e4read : 0;
}

int TableFile::readSequential(long recNo, char* image) {
    if (recNo < 1 || recNo > m_count) return e4entry;
    const size_t len = size_t(m_layout.recordLen);
    if (const char* b = buffered(recNo)) {
        std::memcpy(image, b, len);
        return 0;
    }
    if (int rc = fillReadAhead(recNo); rc != 0) return rc;
    std::memcpy(image, m_ra->data() + size_t(recNo - m_raFirst) * len, len);
    return 0;
}

const char* TableFile::viewSequential(long recNo, std::shared_ptr<const std::vector<char>>& hold, int& rc) {
    rc = 0;
    if (recNo < 1 || recNo > m_count) {
        rc = e4entry;
        return nullptr;
    }
    if (buffered(recNo)) return nullptr;
    // The caller has let its view go: its hold need not keep the old buffer from a refill.
    if (hold == m_ra && (recNo < m_raFirst || recNo >= m_raFirst + m_raCount)) hold.reset();
    if ((rc = fillReadAhead(recNo)) != 0) return nullptr;
    if (hold != m_ra) hold = m_ra;
    return m_ra->data() + size_t(recNo - m_raFirst) * size_t(m_layout.recordLen);
}

const char* TableFile::viewRun(long recNo, std::shared_ptr<const std::vector<char>>& hold, int& rc, long& run) {
    run = 0;
    const char* at = viewSequential(recNo, hold, rc);
    if (!at) return nullptr;
    long end = m_raFirst + m_raCount;  // past the fill
    if (!m_tail.empty()) end = std::min(end, tailFirst());
    if (!m_changes.empty())
        if (long next = m_changes.firstAfter(recNo); next > 0) end = std::min(end, next);
    run = std::max(1L, end - recNo);
    return at;
}

int TableFile::stampDate() {
    if (m_dateStamped) return 0;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    uint8_t d[3] = {uint8_t(now.wYear - 1900), uint8_t(now.wMonth), uint8_t(now.wDay)};
    int rc = m_dbf.write(hdr::kYear, d, 3);
    if (rc == 0) m_dateStamped = true;
    return rc;
}

int TableFile::markWritten() {
    if (m_conn.inTransaction() && !m_flagSet) {
        uint8_t one = 1;
        int rc = m_dbf.write(hdr::kTransFlag, &one, 1);
        if (rc == 0) rc = m_conn.journal()->markEarly(m_dbf, hdr::kTransFlag, 1);
        if (rc != 0) return rc;
        m_flagSet = true;
    }
    return 0;
}

// The transaction flag goes down first at the commit (a transaction that dies in it leaves
// its flag and journal for the others to recover); the date goes down with the records,
// in writeBehind.
int TableFile::writeRecord(long recNo, const char* image, const char* before) {
    if (readOnly()) return e4write;
    if (int rc = markWritten(); rc != 0) return rc;
    const size_t len = size_t(m_layout.recordLen);
    const bool keep = keepsChange(recNo);
    if (!m_tail.empty() && recNo >= tailFirst()) {
        std::memcpy(m_tail.data() + size_t(recNo - tailFirst()) * len, image, len);
        if (deferAppends()) return 0;
    } else if (keep || !m_changes.empty()) {
        // The transaction's journal puts the table back; only a write-behind outside one
        // puts back from the before-images itself (putBack).
        m_changes.put(recNo, image, len, m_conn.inTransaction() ? nullptr : before);
    } else {
        int rc = stampDate();
        if (rc == 0) rc = showsNext(false);
        if (rc != 0) return rc;
        m_raCount = 0;
        dropRun();
        // Across a sector, through a journal of its own: this record alone, whatever else of
        // the connection waits.
        const uint64_t at = m_layout.recordOffset(recNo);
        rc = writeInPlace(crossesSector(recNo), [&](const Put& put) { return put(at, image, len, nullptr); });
        if (rc == 0) updateChunk(recNo, image);
        else dropChunks();
        return rc;
    }
    return keep ? 0 : writeBehind();
}

bool TableFile::keepsChange(long recNo) const {
    if (deferWrites()) return true;
    if (!m_locks.holdsFile() || m_conn.c4->optimizeWrite == OPT4OFF) return false;
    return !m_changes.empty() || crossesSector(recNo);
}

int TableFile::appendRecord(const char* image, long& recNo) {
    if (readOnly()) return e4write;
    if (m_count >= lockrange::kMaxRecord) return e4append;
    int rc = markWritten();
    if (rc != 0) return rc;
    if (m_tail.size() >= kTailBytes && (rc = writeBehind(true)) != 0) return rc;
    // Appends held back take the tail's room at once: grown by doubling, it copied itself
    // into fresh memory nine times on its way to the first write.
    if (deferAppends() && m_tail.capacity() < kTailBytes)
        KeptBuffers<std::string>::ensureRoom(m_tail, kTailBytes + size_t(m_layout.recordLen), true);
    m_tail.append(image, size_t(m_layout.recordLen));
    recNo = ++m_count;
    if (deferAppends()) return 0;
    // A record that did not go down with its count is taken back, so that it does not land
    // with the next write: the failed append leaves the table as it was.
    if ((rc = writeBehind()) != 0) abandonBehind();
    return rc;
}

int TableFile::takeBackAppend(long recNo) {
    if (recNo != m_count || recNo < 1) return e4append;
    const size_t len = size_t(m_layout.recordLen);
    dropReadAhead();
    if (!m_tail.empty() && recNo >= tailFirst()) {
        m_tail.resize(m_tail.size() - len);
        --m_count;
        return 0;
    }
    uint8_t count[4];
    putU32(count, uint32_t(recNo - 1));
    int rc = m_dbf.write(hdr::kRecCount, count, 4);
    if (rc != 0) return rc;
    m_count = m_hdrCount = recNo - 1;
    return 0;
}

void TableFile::abandonBehind() {
    m_tail.clear();
    m_changes.clear();
    m_count = m_hdrCount;
    dropReadAhead();
    for (IndexFile* i : indexes) i->abandon();
}

// The buffered appends with the end mark after them; the header still counts the records
// before them until writeBehind writes the count.
int TableFile::writeTail() {
    if (m_tail.empty()) return 0;
    const uint64_t at = m_layout.recordOffset(tailFirst());
    m_tail.push_back(char(kEofMarker));
    int rc = 0;
    // In a transaction the journal takes the tail as its page where it can: copied, it was
    // as large again in fresh memory. The next appends then take room of their own.
    if (IoContext* io = m_dbf.io(); io && io->journal && !m_dbf.readOnly())
        rc = io->journal->stageOwned(m_dbf, at, m_tail);
    else
        rc = m_dbf.write(at, m_tail.data(), m_tail.size());
    if (!m_tail.empty()) m_tail.pop_back();
    if (rc == 0) m_tail.clear();
    return rc;
}

namespace {
constexpr size_t kChangePageBytes = 64 * 1024;
constexpr size_t kChangeRoomKept = 1024 * 1024;
}  // namespace

void ChangedRecords::clear() {
    m_at.clear();
    if (m_room) {
        for (char* p : m_pages) m_room->give(p);
        for (char* p : m_beforePages) m_room->give(p);
        m_room->trim(kChangeRoomKept);
    }
    m_pages.clear();
    m_beforePages.clear();
    m_beforeOf.clear();
    m_recs.clear();
    m_befores = 0;
    m_sorted.clear();
    m_sortedAt.clear();
    m_sortedValid = false;
}

void ChangedRecords::put(long recNo, const char* image, size_t len, const char* before) {
    if (!m_room) {
        m_len = len;
        m_room = std::make_shared<SlabRoom>(std::max(kChangePageBytes, len));
        m_perPage = m_room->itemBytes() / len;
    }
    auto [it, added] = m_at.try_emplace(recNo, m_beforeOf.size());
    if (!added) {
        std::memcpy(entry(it->second), image, len);
        return;
    }
    const size_t i = m_beforeOf.size();
    const size_t b = m_befores;
    try {
        if (i / m_perPage >= m_pages.size()) m_pages.push_back(m_room->take());
        if (before && b / m_perPage >= m_beforePages.size()) m_beforePages.push_back(m_room->take());
        m_recs.push_back(recNo);
        try {
            m_beforeOf.push_back(before ? uint32_t(b) : kUnknown);
        } catch (...) {
            m_recs.pop_back();
            throw;
        }
    } catch (...) {
        m_at.erase(it);
        throw;
    }
    std::memcpy(entry(i), image, len);
    if (before) {
        std::memcpy(m_beforePages[b / m_perPage] + b % m_perPage * len, before, len);
        ++m_befores;
    }
    m_sortedValid = false;
}

// Sorted with the entry of each: through a slot a record where the numbers lie close
// together (changes under a hold most often touch a range of the table), which costs a
// tenth of a sort and leaves the writes no lookup to make.
const std::vector<long>& ChangedRecords::numbers() const {
    if (m_sortedValid) return m_sorted;
    const size_t count = m_recs.size();
    m_sorted.clear();
    m_sortedAt.clear();
    m_sorted.reserve(count);
    m_sortedAt.reserve(count);
    if (count > 0) {
        const auto [lo, hi] = std::minmax_element(m_recs.begin(), m_recs.end());
        const uint64_t span = uint64_t(*hi - *lo) + 1;
        if (span <= 4 * uint64_t(count) + 64) {
            m_slots.assign(size_t(span), kUnknown);
            for (size_t i = 0; i < count; ++i) m_slots[size_t(m_recs[i] - *lo)] = uint32_t(i);
            for (size_t k = 0; k < m_slots.size(); ++k)
                if (m_slots[k] != kUnknown) {
                    m_sorted.push_back(*lo + long(k));
                    m_sortedAt.push_back(m_slots[k]);
                }
            if (m_slots.capacity() > (size_t(1) << 20)) std::vector<uint32_t>().swap(m_slots);
        } else {
            for (size_t i = 0; i < count; ++i) m_sortedAt.push_back(uint32_t(i));
            std::sort(m_sortedAt.begin(), m_sortedAt.end(), [&](uint32_t a, uint32_t b) { return m_recs[a] < m_recs[b]; });
            for (uint32_t i : m_sortedAt) m_sorted.push_back(m_recs[i]);
        }
    }
    m_sortedValid = true;
    return m_sorted;
}

long ChangedRecords::firstAfter(long recNo) const {
    const std::vector<long>& recs = numbers();
    auto it = std::upper_bound(recs.begin(), recs.end(), recNo);
    return it == recs.end() ? 0 : *it;
}

const char* ChangedRecords::span(const std::vector<long>& recs, size_t from, size_t most, size_t& n) const {
    const size_t e = m_sortedAt[from];
    n = 1;
    while (n < most && from + n < recs.size() && recs[from + n] == recs[from] + long(n) && (e + n) % m_perPage != 0 &&
           m_sortedAt[from + n] == e + n)
        ++n;
    return entry(e);
}

namespace {
// A long run goes in pieces of at most this through one buffer: a copy of a whole table
// changed under a hold was as large again in fresh memory.
constexpr size_t kRunBytes = 256 * 1024;
// Through a journal, each piece becomes one of its pages (1 MB at most).
constexpr size_t kJournalRunBytes = 1024 * 1024;
}  // namespace

// Runs of neighbouring changed records, in record order, in pieces of at most `runBytes`:
// f(first record, bytes, length, own), `own` the gather buffer when the bytes are all of it
// (f may take it).
template <class F>
int TableFile::forEachChangeRun(size_t runBytes, F&& f) {
    const size_t len = size_t(m_layout.recordLen);
    const size_t most = std::max<size_t>(2, runBytes / len);
    constexpr size_t kSpanMost = 8;  // shorter spans are gathered with their neighbours
    const std::vector<long>& recs = m_changes.numbers();
    std::string run;
    // Changes made out of record order lie scattered in the store: their images are asked
    // for a few records ahead, and the copies meet them in the cache.
    constexpr size_t kAhead = 8;
    auto ahead = [&](size_t k) {
        if (k + kAhead < recs.size()) {
            const char* p = m_changes.sortedImage(k + kAhead);
            __builtin_prefetch(p);
            __builtin_prefetch(p + len - 1);
        }
    };
    for (size_t i = 0, j; i < recs.size(); i = j) {
        for (j = i + 1; j < recs.size() && j - i < most && recs[j] == recs[j - 1] + 1;) ++j;
        if (j == i + 1) {
            ahead(i);
            if (int rc = f(recs[i], m_changes.sortedImage(i), len, nullptr); rc != 0) return rc;
            continue;
        }
        // Images that lie side by side in the store go as they are: changes made in record
        // order were copied again, the whole of a table's changes, on their way down.
        run.clear();
        long runFirst = recs[i];
        for (size_t k = i, n; k < j; k += n) {
            ahead(k);
            const char* images = m_changes.span(recs, k, j - k, n);
            if (n < kSpanMost) {
                if (run.empty()) {
                    // The first long piece sizes it for the rest, in room kept from before.
                    KeptBuffers<std::string>::ensureRoom(run, (j - i) * len, false);
                    runFirst = recs[k];
                }
                run.append(images, n * len);
                continue;
            }
            if (!run.empty()) {
                if (int rc = f(runFirst, run.data(), run.size(), &run); rc != 0) return rc;
                run.clear();
            }
            if (int rc = f(recs[k], images, n * len, nullptr); rc != 0) return rc;
        }
        if (!run.empty())
            if (int rc = f(runFirst, run.data(), run.size(), &run); rc != 0) return rc;
    }
    KeptBuffers<std::string>::give(std::move(run));
    return 0;
}

int TableFile::writeBehind(bool tailOnly) {
    if (!hasBehind()) return 0;
    dropReadAhead();
    int rc = markWritten();
    if (rc == 0) rc = stampDate();
    if (rc != 0) return rc;
    if (tailOnly) return writeTail();
    m_written.clear();
    if (!m_changes.empty() && (rc = showsNext(false)) != 0) return rc;
    // Changes through a journal of their own that failed were put back by it.
    bool undone = false;
    if (!m_changes.empty()) {
        const bool whole = crossesSector(m_changes);
        // Through a journal, a run goes in pieces as large as its pages, each taken as a page.
        rc = writeInPlace(whole, [&](const Put& put) {
            return forEachChangeRun(whole ? kJournalRunBytes : kRunBytes,
                                    [&](long first, const char* bytes, size_t size, std::string* own) {
                                        return put(m_layout.recordOffset(first), bytes, size, own);
                                    });
        });
        undone = whole && rc != 0;
    }
    if (rc == 0) rc = writeTail();
    // A power cut may keep the count and lose the records: they are synced before it.
    if (rc == 0 && m_count > m_hdrCount) rc = showsNext(true);
    if (rc == 0 && m_count != m_hdrCount) {
        uint8_t count[4];
        putU32(count, uint32_t(m_count));
        if ((rc = m_dbf.write(hdr::kRecCount, count, 4)) == 0) m_hdrCount = m_count;
    }
    if (rc != 0) {
        // Outside a transaction (whose journal puts the table back) the changes that went
        // down are put back: the failed unlock or flush leaves the records as they were.
        if (!m_conn.inTransaction() && !undone) putBack(m_changes);
        return rc;
    }
    // Kept until the unlock's index blocks are down: if they cannot all be, the changes are
    // put back as well (afterIndexFailure).
    m_written.shareRoom(m_changes);
    std::swap(m_written, m_changes);
    m_changes.clear();
    return 0;
}

// Every changed record whose before-image is known goes back (one not yet written is the
// same bytes again).
void TableFile::putBack(const ChangedRecords& changes) {
    const size_t len = size_t(m_layout.recordLen);
    auto back = [&](const Put& put) {
        int rc = 0;
        for (long r : changes.numbers())
            if (const char* before = changes.before(r))
                if (int e = put(m_layout.recordOffset(r), before, len, nullptr); e != 0 && rc == 0) rc = e;
        return rc;
    };
    // Where the journal cannot be had, in place: the records as they were matter more.
    if (!crossesSector(changes) || writeInPlace(true, back) != 0) (void)writeInPlace(false, back);
    dropChunks();
}

bool TableFile::crossesSector(const ChangedRecords& changes) const {
    for (long r : changes.numbers())
        if (crossesSector(r)) return true;
    return false;
}

bool TableFile::crossesSector(long recNo) const {
    if (m_conn.inTransaction()) return false;
    constexpr uint64_t kSector = 512;
    const uint64_t at = m_layout.recordOffset(recNo);
    return at / kSector != (at + uint64_t(m_layout.recordLen) - 1) / kSector;
}

int TableFile::writeInPlace(bool whole, const std::function<int(const Put&)>& writes) {
    if (!whole)
        return writes([this](uint64_t at, const char* bytes, size_t len, std::string*) { return m_dbf.write(at, bytes, len); });
    Journal journal;
    // The flag has whoever meets the table beside a dead writer's journal recover first.
    const uint8_t one = 1;
    int rc = journal.stageWrite(m_dbf, hdr::kTransFlag, &one, 1);
    if (rc == 0) rc = journal.markEarly(m_dbf, hdr::kTransFlag, 1);
    if (rc == 0)
        rc = writes([&](uint64_t at, const char* bytes, size_t len, std::string* own) {
            return own ? journal.stageOwned(m_dbf, at, *own) : journal.stageWrite(m_dbf, at, bytes, len);
        });
    if (rc == 0) {
        WorkScope work(m_dbf.io());
        rc = journal.commit();
    }
    if (rc != 0) {
        (void)journal.rollback();
        return rc;
    }
    // Another's journal beside the table keeps the flag, as a commit leaves it (afterCommit).
    if (!Journal::anyJournalIn(m_dir)) {
        const uint8_t zero = 0;
        (void)m_dbf.write(hdr::kTransFlag, &zero, 1);
    }
    return 0;
}

void TableFile::dropBehind() {
    m_tail.clear();
    m_changes.clear();
    m_hdrCount = m_count;
}

int TableFile::setRecordCount(long count) {
    int rc = writeBehind();
    if (rc == 0) rc = markWritten();
    if (rc == 0) rc = stampDate();
    if (rc != 0) return rc;
    dropReadAhead();
    uint8_t b[4];
    putU32(b, uint32_t(count));
    rc = m_dbf.write(hdr::kRecCount, b, 4);
    if (rc != 0) return rc;
    uint64_t end = m_layout.recordOffset(count + 1);
    rc = m_dbf.truncate(end);
    if (rc != 0) return rc;
    uint8_t eof = kEofMarker;
    rc = m_dbf.write(end, &eof, 1);
    if (rc != 0) return rc;
    m_count = m_hdrCount = count;
    return 0;
}

int TableFile::showsNext(bool records) {
    if (m_conn.inTransaction()) return 0;
    std::vector<File*> files{m_memo.isOpen() ? &m_memo.file() : nullptr, records ? &m_dbf : nullptr};
    for (IndexFile* i : indexes) files.push_back(i->markToSync());
    int rc = syncTogether(files);
    if (rc == 0)
        for (IndexFile* i : indexes) i->markSynced();
    return rc;
}

int TableFile::setMdxFlag(bool on) {
    uint8_t v = on ? 1 : 0;
    int rc = markWritten();
    if (rc == 0) rc = m_dbf.write(hdr::kMdxFlag, &v, 1);
    if (rc == 0) m_layout.mdxFlag = on;
    return rc;
}

int TableFile::readMemo(std::string_view fieldBytes, std::string& out) {
    out.clear();
    uint32_t block = 0;
    if (!MemoFile::parseBlock(fieldBytes, block)) return e4memo;
    if (block == 0) return 0;
    if (!m_memo.isOpen()) return e4memo;
    return m_memo.read(block, out);
}

int TableFile::appendMemo(std::string_view content, uint32_t& block) {
    if (!m_memo.isOpen() || readOnly()) return e4memo;
    if (!m_memoLockHeld) {
        int rc = m_conn.retry([&] { return m_memo.file().lock(lockrange::kBase, 1, true); });
        if (rc != 0) return rc;
        m_memoLockHeld = true;
    }
    int rc = markWritten();
    if (rc == 0) rc = m_memo.append(content, block);
    // A transaction keeps the allocation lock: nobody may grow the file behind its back,
    // since a rollback cuts the file back to its original size.
    if (!m_conn.inTransaction()) {
        (void)m_memo.file().unlock(lockrange::kBase, 1);
        m_memoLockHeld = false;
    }
    return rc;
}

int TableFile::tryLock(const void* owner, LockKind kind, long recNo) {
    bool fresh = false;
    int rc = m_locks.acquire(owner, kind, recNo, fresh);
    if (rc != 0) return rc;
    if (fresh) {
        if (kind == LockKind::File && carryIntoHold()) {
            m_raCount = 0;
            dropRun();
        } else {
            dropReadAhead();
            // The hold starts its own count of touches, as a carried one does: seeks that came
            // before it and kept no chunk would have each of its seeks read a whole chunk.
            if (kind == LockKind::File) forgetTouches();
        }
        rc = refreshHeader();
        if (rc != 0) {
            m_locks.release(owner, kind, recNo);
            return rc;
        }
    }
    if (kind == LockKind::File) (void)updateIndexHold();
    return 0;
}

int TableFile::updateIndexHold() {
    // Records kept while the table was held go with the hold, unless nothing at all has been
    // written to the file since it began: then they are the file as it stands, and FreshLooks
    // serve them while their stamp (the hold's) holds, as chunks they read themselves.
    if (!trusted() && keepsRecords() && !keepHeldRecords()) dropChunks();
    bool want = m_locks.holdsFile();
    if (want == m_indexHeld) return 0;
    // Taken before the hold reads a chunk (the lock has dropped what was kept before), after
    // the notices queued so far are read.
    m_holdStamp = {};
    if (want && m_carried) {
        m_holdStamp = m_carried;  // what was carried in was read after it
    } else if (want) {
        FreshLook look;
        m_holdStamp = m_watch.stamp(m_dbf);
    }
    m_carried = {};
    int rc = 0;
    for (IndexFile* i : indexes)
        if (int r = i->setHold(want); r != 0 && rc == 0) rc = r;
    // A release that could not write has dropped what was kept (the marks stay): it is
    // released all the same.
    m_indexHeld = want;
    return rc;
}

// Records kept under a stamp (a FreshLook's chunks, or a hold's kept past it) go on into a
// new hold when nothing has been written since that stamp, the notices queued so far read
// first: with the lock taken, nobody else can write until the hold ends.
bool TableFile::carryIntoHold() {
    if (!keepsRecords() || !m_chunkStamp.counted) return false;
    FreshLook look;
    (void)m_watch.stamp(m_dbf);  // reads the notices
    if (!m_watch.unchangedSince(m_chunkStamp)) return false;
    m_carried = m_chunkStamp;
    m_chunkStamp = {};
    // The hold starts its own count of misses: with those of the reads before it, every miss
    // of a scattered range read a whole chunk (a 1 % date range held: 0.6 -> 0.85 of SQLite).
    forgetTouches();
    return true;
}

bool TableFile::keepHeldRecords() {
    if (m_chunkStamp) return true;  // kept under a stamp, which each FreshLook asks
    if (!m_indexHeld || !m_holdStamp.counted) return false;
    FreshLook look;
    if (!m_watch.unchangedSince(m_holdStamp)) return false;
    m_chunkStamp = m_holdStamp;
    return true;
}

int TableFile::unlock(const void* owner, LockKind kind, long recNo) {
    if (!m_locks.ownerHolds(owner, kind, recNo)) return 0;
    if (m_conn.inTransaction()) {
        bool fresh = false;
        (void)m_locks.acquire(kTransactionOwner, kind, recNo, fresh);  // already held
    }
    // What the hold kept back goes down while the lock still keeps others out; what cannot
    // is dropped, and the unlock says so.
    int rc = 0;
    const long counted = m_hdrCount;
    if (kind == LockKind::File && !m_conn.inTransaction())
        rc = endHoldWrites(counted, m_locks.fileHolds() == 1);
    m_locks.release(owner, kind, recNo);
    int r = updateIndexHold();
    if (r != 0 && rc == 0) rc = afterIndexFailure(counted, r);
    m_written.clear();
    return rc;
}

int TableFile::unlockAll(const void* owner) {
    int rc = 0;
    const long counted = m_hdrCount;
    if (m_conn.inTransaction()) {
        m_locks.transfer(owner, kTransactionOwner);
    } else {
        rc = endHoldWrites(counted, m_locks.fileHolds() == m_locks.fileHoldsOf(owner));
        m_locks.releaseAll(owner);
    }
    int r = updateIndexHold();
    if (r != 0 && rc == 0) rc = afterIndexFailure(counted, r);
    m_written.clear();
    return rc;
}

int TableFile::endHoldWrites(long counted, bool holdEnds) {
    int rc = writeBehind();
    if (rc != 0) {
        abandonBehind();
        return rc;
    }
    // The keys kept back go down while the table is still ours: a station that takes the
    // lock the moment it goes would otherwise read the index without them, and hold it
    // shared while this one waits to write them. The marks go after the lock (endHold).
    if (!holdEnds || !m_indexHeld) return 0;
    for (IndexFile* i : indexes)
        if (int r = i->flush(); r != 0 && rc == 0) rc = r;
    if (rc != 0) rc = afterIndexFailure(counted, rc);
    return rc;
}

// The records went down but the index blocks kept back did not all (their marks stay for the
// next open): the records appended under the hold are taken back, as the unlock fails, and
// every index file of the table is marked, as those written already name them.
int TableFile::afterIndexFailure(long counted, int rc) {
    if (m_conn.inTransaction() || (m_hdrCount <= counted && m_written.empty())) return rc;
    for (IndexFile* i : indexes) i->abandon();
    putBack(m_written);
    m_written.clear();
    if (m_hdrCount <= counted) return rc;
    uint8_t count[4];
    putU32(count, uint32_t(counted));
    if (m_dbf.write(hdr::kRecCount, count, 4) == 0) {
        m_count = m_hdrCount = counted;
        dropReadAhead();
    }
    return rc;
}

void TableFile::giveBack(const void* owner, LockKind kind, long recNo) {
    m_locks.release(owner, kind, recNo);
    (void)updateIndexHold();  // nothing was written under the attempt: nothing to flush
}

void TableFile::afterCommit() {
    // Another transaction's journal beside the table keeps the flag: if that process died,
    // whoever reads the table next must still be told to recover it.
    if (m_flagSet && Journal::anyJournalIn(m_dir)) {
        m_flagSet = false;
        return;
    }
    if (m_flagSet) {
        uint8_t zero = 0;
        (void)m_dbf.writeUnjournaled(hdr::kTransFlag, &zero, 1);
        m_flagSet = false;
    }
}

void TableFile::afterRollback() {
    dropBehind();
    m_flagSet = false;
    m_dateStamped = false;
    dropReadAhead();
    uint8_t head[hdr::kSize];
    if (m_dbf.read(0, head, sizeof head) == 0) {
        m_count = m_hdrCount = long(parseHeaderInfo(head).recCount);
        m_layout.mdxFlag = head[hdr::kMdxFlag] != 0;
    }
    for (IndexFile* i : indexes) i->onReload();
}

int TableFile::endTransaction() {
    m_locks.releaseAll(kTransactionOwner);
    if (m_memoLockHeld) {
        (void)m_memo.file().unlock(lockrange::kBase, 1);
        m_memoLockHeld = false;
    }
    return updateIndexHold();
}

}  // namespace xbase
