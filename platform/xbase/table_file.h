// One open table (.dbf with its .dbt) shared by every handle of one connection: the layout,
// the cached record count, record and memo I/O, locks, and the header flag of transactions.
// All record bytes reach the disk through here; the handle logic (record buffer, position,
// API rules) is in table.cpp.
//
// Design note: writes that fail (a full disk, a failing device) outside a transaction.
//   Invariants:
//   1. A call that reports a failure leaves every counted record and memo as it was: an
//      append whose record or count did not go down is taken back (its bytes past the count
//      are never counted), one whose keys did not is counted out again (takeBackAppend); a
//      change whose record or keys did not go down is put back from its before-image.
//   2. Nothing of a failed call lands later: the unlock or close that cannot write what a
//      hold kept back drops it (abandonBehind) and says so, and the handle's buffer shows
//      the record as it stands.
//   3. An index whose keys did not all go down keeps its in-use mark and lets its slot go,
//      so the next open, by any connection, takes it for a dead writer's and rebuilds the
//      tags from the table (tag.cpp recoverDeadWriters): the tags agree with the records at
//      the next open at the latest.
//   4. What rewrites a table in place (pack, zap, memo compression, restructure) runs in a
//      transaction, so it is all or nothing (journal.h); a reindex that fails keeps the tag
//      headers readable and the mark set (3); a create that fails removes the files it made.
//   5. Every failure is the connection's error, with the OS error behind it (error4osCode).
//   Rests on: a write within one 512-byte sector (the count, a mark, a flag) lands whole or
//   not at all, and a full disk refuses only writes that need new room.
//   Limit: a device that takes no write after one that failed takes no undo either; when
//   the failure falls on the keys after the count went down, the append stands whole (its
//   keys rebuilt at the next open), though the call reported the failure; of changes kept
//   back under a hold and written apart, those written before the failure stand.
#pragma once

#include "platform/xbase/change_watch.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/file.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/memo.h"
#include "platform/xbase/slab_room.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace xbase {

class Connection;

// Tests: the bytes of records a table may keep in chunks (0: the default, a 64th of the
// memory, 64 MB to 1 GB).
void setChunkLimit(size_t bytes);

// Changed records kept back, their images side by side and found by number. A map of
// strings cost two allocations a change and a walk down a tree at every read. The images lie
// in pages of a room of their own: one growing buffer copied itself at each doubling, into
// fresh memory, and 10^6 changes under a hold went half to page faults.
class ChangedRecords {
public:
    ChangedRecords() = default;
    ChangedRecords(ChangedRecords&&) noexcept = default;
    ChangedRecords& operator=(ChangedRecords&&) noexcept = default;
    bool empty() const { return m_at.empty(); }
    // The pages go back to the room, which keeps the first few for the next changes once
    // none of its pages is taken.
    void clear();
    // Takes its pages from the room of `other` (the same table's), which its pages go back
    // to: the changes of the next hold then fill the memory that the last hold's used.
    void shareRoom(const ChangedRecords& other) {
        if (m_room || !other.m_room) return;
        m_room = other.m_room;
        m_len = other.m_len;
        m_perPage = other.m_perPage;
    }
    const char* find(long recNo) const {
        auto it = m_at.find(recNo);
        return it == m_at.end() ? nullptr : entry(it->second);
    }
    // `before`: the record as the file holds it, kept from its first change so that a
    // write-behind that fails part-way can put back what went down (null: not known).
    void put(long recNo, const char* image, size_t len, const char* before);
    const char* before(long recNo) const {
        auto it = m_at.find(recNo);
        if (it == m_at.end() || m_beforeOf[it->second] == kUnknown) return nullptr;
        const size_t b = m_beforeOf[it->second];
        return m_beforePages[b / m_perPage] + b % m_perPage * m_len;
    }
    // The record numbers in ascending order (kept until a record is added).
    const std::vector<long>& numbers() const;
    // The image of numbers()[k], found without a lookup.
    const char* sortedImage(size_t k) const { return entry(m_sortedAt[k]); }
    // The first changed record after recNo, 0 when none: where a run read from the file ends.
    long firstAfter(long recNo) const;
    // The images of recs[from], recs[from] + 1, ... (up to `most`) that lie side by side in
    // one page, as changes made in record order do: their bytes, and in `n` how many
    // (`recs`: numbers()).
    const char* span(const std::vector<long>& recs, size_t from, size_t most, size_t& n) const;

private:
    // The images and the before-images in pages of their own: a change made in a
    // transaction (whose journal puts the tables back) keeps no before-image, and its
    // store takes and touches half the memory.
    static constexpr uint32_t kUnknown = UINT32_MAX;
    char* entry(size_t i) const { return m_pages[i / m_perPage] + i % m_perPage * m_len; }
    std::unordered_map<long, size_t> m_at;  // the entry of each record
    std::vector<long> m_recs;               // the record of each entry
    std::shared_ptr<SlabRoom> m_room;
    std::vector<char*> m_pages;
    std::vector<char*> m_beforePages;
    size_t m_perPage = 0;
    std::vector<uint32_t> m_beforeOf;  // an entry each: its before-image, kUnknown when not known
    size_t m_befores = 0;
    size_t m_len = 0;
    mutable std::vector<long> m_sorted;
    mutable std::vector<uint32_t> m_sortedAt;  // the entry of each of m_sorted
    mutable std::vector<uint32_t> m_slots;     // scratch of numbers(): an entry a record, by number
    mutable bool m_sortedValid = false;
};

class TableFile final : public RecordSource, public MemoReader {
public:
    // Opens `path` (native) or returns the connection's open instance of the same file.
    // Returns 0, e4open, e4data (why says what), r4locked (deny mode refused).
    static int open(Connection& conn, const std::string& path, bool readOnly, int accessMode,
                    std::shared_ptr<TableFile>& out, std::string* why);
    ~TableFile() override;

    Connection& conn() { return m_conn; }
    const std::string& path() const { return m_path; }
    const std::string& dir() const { return m_dir; }
    const std::string& baseName() const { return m_base; }
    const Layout& layout() const override { return m_layout; }
    File& dbf() { return m_dbf; }
    MemoFile* memoFile() { return m_memo.isOpen() ? &m_memo : nullptr; }
    LockSet& locks() { return m_locks; }
    // The file to queue on for a lock of this table, or null when this connection holds
    // one of its locks already (see lock.h).
    File* lockQueue() { return m_locks.empty() ? &m_dbf : nullptr; }
    bool readOnly() const { return m_dbf.readOnly(); }

    long cachedCount() const { return m_count; }  // buffered appends included
    long recordCount() override;  // re-read from the header, buffered appends included
    // Re-reads the record count and the transaction flag; rolls back a crashed transaction
    // of another process first. 0 or an error.
    int refreshHeader();

    int readRecord(long recNo, std::string& image) override;
    int readRecord(long recNo, char* image);
    // The same through a read-ahead buffer, for walks in record order.
    int readSequential(long recNo, char* image);
    // The same record in place: its bytes in the read-ahead, which `hold` keeps unchanged
    // (a refill while it is held reads into a fresh buffer). Null with rc 0 for a record
    // this connection has not written yet: readSequential copies it from where it waits.
    const char* viewSequential(long recNo, std::shared_ptr<const std::vector<char>>& hold, int& rc);
    // The same for a run of records: recNo's bytes in place, and in `run` how many records
    // from it stand side by side in the buffer (none of them waiting in this connection's
    // buffers), at least 1 when the record is in place.
    const char* viewRun(long recNo, std::shared_ptr<const std::vector<char>>& hold, int& rc, long& run);
    // The next record of a walk when it stands in the buffer `held` already (no change of
    // this connection waits anywhere in the table), else null: the walk's fast path.
    const char* viewNext(long recNo, const std::vector<char>* held) const {
        if (held != m_ra.get() || recNo < m_raFirst || recNo >= m_raFirst + m_raCount || !m_changes.empty())
            return nullptr;
        return m_ra->data() + size_t(recNo - m_raFirst) * size_t(m_layout.recordLen);
    }
    // Counts the fills of the read-ahead. A handle that holds a fill's buffer keeps it as it
    // was read (a refill then reads into a fresh one), so a count and a place in the buffer
    // name the same bytes for as long as the handle holds it.
    uint64_t readAheadFill() const { return m_raFill; }
    // Forgets every record kept in memory: the read-ahead and the chunks of a held table.
    void dropReadAhead() {
        m_raCount = 0;
        dropRun();
        if (keepsRecords()) dropChunks();
    }
    // A move out of record order: what was read ahead is kept only while nobody else can
    // write the table.
    void endWalk() {
        if (trusted()) return;
        m_raCount = 0;
        // Chunks kept in a FreshLook are checked against the change notices at each read.
        if (keepsRecords() && !m_chunkStamp) dropChunks();
    }
    // Nobody else can change the records: this connection holds the whole table or opened
    // it with a deny mode. Records read out of order then come from chunks kept in memory.
    bool trusted() const { return m_exclusive || m_locks.holdsFile(); }

    // Record images read (and settled) after keepingStamp() that a reader out of order will
    // ask for again (a query's matches, read in record order and walked in another): kept,
    // and served as chunks are while the stamp holds (or the table is trusted). False:
    // nothing can be kept.
    bool keepingStamp();
    void keepRecord(long recNo, const char* image);
    // Asks the processor for the bytes of a record kept in memory that a walk out of record
    // order will read soon: the misses of its steps then overlap. Reads nothing.
    void prefetchKept(long recNo) const;
    // Inside a FreshLook: whether a read out of order of this record now comes from memory
    // (a chunk or a kept record, while the look's stamp holds) rather than the file.
    bool inMemory(long recNo);
    // Outside a hold, for a seek's record: whether to read it inside the look, as a step of
    // a walk does, because its chunk came back often enough to be read whole there. Otherwise
    // counts the touch, and the record is read alone outside any look.
    bool chunkDue(long recNo);
    // Outside a hold, for a read out of order: whether it is to be made inside a look, as a
    // step's is, because it lies in the run of records read last or the reads alone before
    // it came in record order or near it (the seeks of a relation's files, a range in a tag
    // that follows the records). Such reads then take one read for a run of records.
    bool runDue(long recNo) const {
        if (trusted() || recNo < 1) return false;
        return (m_runCount > 0 && recNo >= m_runFirst && recNo < m_runFirst + m_runCount) || onward(recNo) || wholeDue();
    }
    // A small table read out of order alone often enough since the last run: the next run is the whole table.
    bool wholeDue() const;

    // `before`: the record as it stood before the change, where the caller knows it.
    int writeRecord(long recNo, const char* image, const char* before = nullptr);
    // Adds a new last record. The caller holds the append lock.
    int appendRecord(const char* image, long& recNo);
    // Write-behind: while this connection holds the whole table or a transaction runs,
    // changed and appended records stay in memory and every read here sees them; other
    // connections see the file as it was. writeBehind puts them down: changes, then the
    // appended records with the end mark in one write, then the header count. The table
    // code calls it before the lock goes, at d4flush, commit and close, and before any
    // index writes the blocks it kept back, so an index never gets ahead of its table
    // (the in-use mark of a change stays set until the index blocks are written). Outside
    // such a hold every write goes down at once, as before. 0 or e4write (nothing is
    // dropped here; the unlock and the close that meet the failure drop it, abandonBehind).
    // tailOnly: only the appended records (the count waits), when too many are waiting.
    int writeBehind(bool tailOnly = false);
    // What a failed writeBehind left: the records kept back are dropped, the count is the
    // file's again, and the index files drop their kept blocks and leave their marks for
    // the next open to rebuild. Appends under the hold are then not in the table, as the
    // failed unlock says; none of them lands later.
    void abandonBehind();
    // Takes back the last record appended (recNo), whose keys could not be written: from
    // the records kept back, or by counting one fewer in the header. 0 or e4write.
    int takeBackAppend(long recNo);
    bool hasBehind() const { return m_count != m_hdrCount || !m_changes.empty(); }
    // Sets the record count in the header and cuts the file after the last record.
    int setRecordCount(long count);
    int setMdxFlag(bool on);

    MemoReader* memoReader() override { return this; }
    int readMemo(std::string_view fieldBytes, std::string& out) override;
    // Appends a memo entry under the memo allocation lock; `block` receives its block.
    int appendMemo(std::string_view content, uint32_t& block);

    // One lock attempt for `owner` (refreshes the header when newly taken).
    int tryLock(const void* owner, LockKind kind, long recNo);
    // Gives a hold back, or to the transaction while one is open. The result is that of
    // writing what the indexes kept back while the table was held (0 or an error).
    int unlock(const void* owner, LockKind kind, long recNo);
    int unlockAll(const void* owner);
    // Gives back what a refused attempt of a lock list took, past any transaction, and the
    // index files' hold with it.
    void giveBack(const void* owner, LockKind kind, long recNo);
    // Whether the index files are told that this connection holds the whole table.
    bool indexHeld() const { return m_indexHeld; }

    // Transaction bookkeeping.
    int markWritten();   // sets header byte 14 once per transaction, before the first write
    void afterCommit();
    void afterRollback();
    int endTransaction();  // releases the transaction's locks

    std::vector<IndexFile*> indexes;
    int handleCount = 0;

private:
    TableFile(Connection& conn);
    int stampDate();
    // Outside a transaction, before a write that shows (a record in place, the count): the
    // memo entries it names, the records appended before it (`records`) and the indexes'
    // in-use marks reach the disk first, in one round of syncs.
    int showsNext(bool records);
    // Tells the index files when the whole-table lock comes or goes.
    int updateIndexHold();
    // What the hold kept back goes down before its lock is let go; `holdEnds`: the index
    // blocks too (the release ends the hold). A failure of those puts the records back.
    int endHoldWrites(long counted, bool holdEnds);
    int afterIndexFailure(long counted, int rc);
    bool deferWrites() const;
    long tailFirst() const { return m_count - long(m_tail.size() / size_t(m_layout.recordLen)) + 1; }
    const char* buffered(long recNo) const;
    int writeTail();
    template <class F>
    int forEachChangeRun(size_t runBytes, F&& f);
    void dropBehind();
    void putBack(const ChangedRecords& changes);
    bool deferAppends() const;
    // Outside a transaction: whether one of the records, written in place, would cross a
    // 512-byte sector, which a power cut may tear.
    bool crossesSector(const ChangedRecords& changes) const;
    bool crossesSector(long recNo) const;
    // Whether a change of the record waits in memory: under write-behind, and under the table
    // lock (optimizeWrite not OPT4OFF) once one would cross a sector, so that the unlock puts
    // them all down through one journal. Others see the record as it was until then.
    bool keepsChange(long recNo) const;
    // Record writes in place: `writes` hands each (offset, bytes, length, own) to its
    // argument; `own`, where not null, is a buffer holding just those bytes that the journal
    // may take (it is then left empty). With `whole` they go down through a journal of their
    // own (journal.h), the table flagged meanwhile as a commit's is, so that after a power
    // cut each stands as it was or as written. 0 or the error (the journal then has put back
    // what it wrote).
    using Put = std::function<int(uint64_t offset, const char* bytes, size_t len, std::string* own)>;
    int writeInPlace(bool whole, const std::function<int(const Put&)>& writes);

    Connection& m_conn;
    ChangedRecords m_written;  // the changes the last writeBehind put down, with their before-images
    std::string m_path, m_dir, m_base;
    File m_dbf;
    MemoFile m_memo;
    Layout m_layout;
    LockSet m_locks{m_dbf};
    long m_count = 0;
    long m_hdrCount = 0;  // the count in the file's header
    std::string m_tail;  // appended records not yet written, up to m_count
    ChangedRecords m_changes;  // changed records before the tail, not yet written
    bool m_exclusive = false;  // opened with a deny mode
    bool m_flagSet = false;
    bool m_dateStamped = false;
    bool m_memoLockHeld = false;
    bool m_indexHeld = false;
    int fillReadAhead(long recNo);
    // Reads out of order outside a hold that go on in record order or near it: the records
    // from one of them on, read together, serve the next ones inside a look while nothing
    // was written since its stamp, as chunks do; one buffer, used again, so that a pass
    // over tens of thousands of large records keeps none of them (its chunks would have
    // taken hundreds of megabytes of fresh memory).
    const char* runRecord(long recNo, int& rc);
    bool onward(long recNo) const {
        return m_aloneBefore > 0 && m_aloneBefore < m_aloneLast && m_aloneLast < recNo &&
               recNo - m_aloneLast <= m_runGap && m_aloneLast - m_aloneBefore <= m_runGap;
    }
    void dropRun() { m_runCount = 0; }
    // Room for a run, not zeroed (the read fills it). A whole table's run takes one slab of
    // 2 MB, which the kernel may give as one huge page or a closed table left: fresh small
    // pages cost a fault each, and 350 of them cost ten times the read.
    char* runRoom(size_t bytes, bool whole);
    std::unique_ptr<char[]> m_run;
    size_t m_runRoom = 0;
    std::unique_ptr<SlabRoom> m_wholeRoom;
    char* m_whole = nullptr;
    const char* m_runAt = nullptr;  // the run's records
    long m_runFirst = 0, m_runCount = 0;
    // Reads out of order made alone since the last run: past a few dozen on a small table,
    // the next run is the whole table (a scattered walk there reads a record a call).
    long m_scattered = 0;
    size_t m_runBytes = 0;  // the last fill's size
    WatchStamp m_runStamp;
    // The last two records read alone out of order, and how far apart two may lie to count
    // as near (in records, set with the layout).
    long m_aloneLast = 0, m_aloneBefore = 0, m_runGap = 0;
    // A record of a trusted table from its chunk, read when missing; null (rc 0) when the
    // file has no such record, which the caller's own read then reports, and at the first
    // miss of a chunk, whose record the caller then reads alone.
    const char* chunkRecord(long recNo, int& rc);
    int settleRecords(long first, char* buf, long count);
    void updateChunk(long recNo, const char* image);
    void dropChunks();
    bool keepsRecords() const { return !m_liveChunks.empty() || !m_alone.empty(); }
    // The room of every chunk's bytes, one size for all (a chunk's whole); made at the first.
    std::unique_ptr<SlabRoom> m_room;
    struct Chunk {
        SlabRoom* room = nullptr;
        // Its records as read, from the chunk's first; not zeroed before a read fills it.
        char* bytes = nullptr;
        size_t size = 0;  // bytes of records read
        long count = 0;   // records read, from the chunk's first
        // Records that cross a page, settled (read until two reads agree) when first served:
        // a scattered reader takes one record of most chunks, seldom one of these.
        std::vector<long> unsettled;  // positions in the chunk
        size_t live = 0;              // its place in m_liveChunks
        char* data() { return bytes; }
        Chunk() = default;
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        ~Chunk() {
            if (bytes) room->give(bytes);
        }
    };
    const char* serveChunk(Chunk& c, long first, long recNo, int& rc);
    // The chunk of `key`, made (one other giving way when the chunks are full) when missing.
    Chunk& chunkFor(long key, size_t adding);
    // The chunk's bytes hold `count` records from its first.
    void fillChunk(Chunk& c, long first, long count);
    long lastOnDisk() const { return m_tail.empty() ? m_count : tailFirst() - 1; }
    bool serveChunks();
    // Records kept alone (a query's matches as it read them), outside any chunk: each
    // chunk's are linked from m_aloneHead, their bytes side by side. They serve as chunks
    // do, and go with them. Their reads settled them.
    struct Alone {
        long recNo;
        int32_t next;  // the chunk's next, -1: none
    };
    std::vector<int32_t> m_aloneHead;  // by chunk; -1: none
    std::vector<Alone> m_alone;
    // Their bytes, in blocks that never move: one buffer grown by doubling copied every
    // record kept so far at each step.
    std::vector<std::unique_ptr<char[]>> m_aloneBlocks;
    size_t m_aloneBytes = 0;  // kept in all
    char* aloneAt(int32_t a) const;
    int32_t findAlone(long key, long recNo) const;
    void clearAlone();
    // Chunks by (record - 1) / m_perChunk, looked up without hashing: a walk in key order
    // over a large table spent a fifth of its time in the hash table.
    std::vector<std::unique_ptr<Chunk>> m_chunkAt;
    // What a read out of order needs of each chunk, beside it in one flat table: reaching it
    // through the chunk and its list of unsettled records cost two processor cache misses a
    // record in a scattered range. data null: no chunk. Positions in [settleLo, settleHi]
    // may be unsettled.
    struct ChunkView {
        char* data = nullptr;
        long count = 0;
        long settleLo = 1, settleHi = 0;
    };
    std::vector<ChunkView> m_chunkView;
    void viewChunk(long key);
    // recNo's bytes where the view shows its chunk `key` holding them, else null.
    char* inChunkView(long key, long recNo) const {
        if (size_t(key) >= m_chunkView.size() || !m_chunkView[size_t(key)].data) return nullptr;
        const long at = recNo - (key * m_perChunk + 1);
        return at < m_chunkView[size_t(key)].count ? m_chunkView[size_t(key)].data + size_t(at) * size_t(m_layout.recordLen) : nullptr;
    }
    std::vector<long> m_liveChunks;  // the keys of those present, for a victim when full
    // Chunks a drop gave up, with their room, for the next ones: a scattered walk after each
    // drop made three allocations a chunk.
    std::vector<std::unique_ptr<Chunk>> m_spareChunks;
    size_t m_evictNext = 0;
    Chunk* chunkAt(long key) const { return size_t(key) < m_chunkAt.size() ? m_chunkAt[size_t(key)].get() : nullptr; }
    std::unique_ptr<Chunk> takeChunk(long key);
    // Touches of each chunk since the chunks were dropped, two bits a chunk (0, 1, 2, 3 or
    // more), and how many chunks were touched twice and three times.
    std::vector<uint64_t> m_touched;
    size_t m_twice = 0, m_thrice = 0;
    // Counts a touch of the chunk `key`; returns its touches, 3 for three or more.
    unsigned touch(long key);
    unsigned touchesOf(long key) const;
    void forgetTouches() {
        m_touched.clear();
        m_gaveWay.clear();
        m_twice = m_thrice = 0;
    }
    // Whether a record of a chunk with `touches` touches, this one counted, is read alone
    // (`twice`, `thrice`: m_twice and m_thrice with it).
    static bool readsAlone(unsigned touches, size_t twice, size_t thrice) {
        return touches == 1 || (touches == 2 && twice >= 16 && thrice * 4 < twice);
    }
    std::vector<uint64_t> m_gaveWay;  // a bit a chunk: given way to another since then
    // Outside a hold, chunks read in a FreshLook: the change-notice stamp taken before the
    // first of them was read (false: none, or kept from a hold).
    WatchedFile m_watch;
    WatchStamp m_chunkStamp;
    WatchStamp m_holdStamp;  // taken as the hold of the whole table began
    WatchStamp m_carried;  // the stamp of records carried into the hold being taken
    bool carryIntoHold();
    bool keepHeldRecords();
    size_t m_chunkBytes = 0;
    long m_perChunk = 0;
    std::shared_ptr<std::vector<char>> m_ra;
    // The buffer before, which a handle held at the last refill: once it lets go, the next
    // refill reads into it. A fresh buffer each time paid its growth, copies and page faults
    // at every query after a walk (three times the query's own scan of 10^4 records).
    std::shared_ptr<std::vector<char>> m_raSpare;
    long m_raFirst = 0, m_raCount = 0;
    uint64_t m_raFill = 0;
    long m_raNext = 0;      // the record after the last fill's, while a walk may go on
    size_t m_raBytes = 0;   // the last fill's size
};

}  // namespace xbase
