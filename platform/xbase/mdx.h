// dBASE IV multiple-index files (.mdx): the file header, the tag table, tag headers and
// each tag's B-tree of (key, record number) entries. This layer knows keys only as bytes;
// the tag layer (tag.h) computes them from records. Every byte goes through xbase::File, so
// a transaction's journal rolls index pages back with the table.
//
// File layout (little-endian; a "page" is 512 bytes, a block is two pages):
//   page 0  header   0 version 2 | 1..3 created YY MM DD | 4..19 table base name
//                   20..21 pages per block (2) | 22..23 block size (1024) | 24 production
//                   25 tag table slots (48) | 26 slot size (32) | 28..29 tags in use
//                   31 language driver | 32..35 pages in file | 36..39 free list (unused: 0)
//                   40..43 0 | 44..46 updated YY MM DD | 48..51 this engine's change count
//                   52 language driver whose upper case made the keys (0: ASCII only)
//                   56..87 in-use marks: byte 56 + i is 1 while the writer holding slot i
//                   (a lock on kSlotLock + i) has a change not wholly in the file, or
//                   is inside a run of changes (a transaction, a table hold)
//                   529 1 | 544.. tag table, one 32-byte slot per tag (47 usable):
//                   0..3 tag header page | 4..14 name | 15 0x10 | 16..18 name tree
//                   threads (left 0) | 19 0x02 | 20 key type
//   pages 2..3      rest of the tag table
//   tag header block 0..3 root page | 4..7 pages the tag holds | 8 key format (0x08
//                   descending, 0x10 character key, 0x40 unique) | 9 key type C N D
//                   12..13 key length | 14..15 keys per block | 18..19 entry length
//                   20..21 2 | 23 unique 1 | 24.. key expression | 245 filter present
//                   246 1 | 762.. filter expression
//   tree block      0..3 entry count n | 4..7 0 | 8.. entries of (4-byte record or child
//                   page, key padded to the entry length). A leaf's entry n has pointer 0;
//                   a branch has n keys and n + 1 children, each key the largest key
//                   of the child before it; n + 1 is at most the keys per block.
// Keys: C the text blank-padded to the key length, compared byte by byte; N the 12-byte
// decimal form (exponent byte 0x34 + integer digits, then digit count << 2 | 1 with 0x80 for
// negative, then packed digits); D the Julian day as an 8-byte double, 0 for a blank date.
// Equal keys are kept in record-number order.
#pragma once

#include "platform/xbase/change_watch.h"
#include "platform/xbase/file.h"
#include "platform/xbase/slab_room.h"
#include "platform/xbase/xbase.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace xbase {

enum class KeyType : char { Char = 'C', Numeric = 'N', Date = 'D' };

constexpr int kMdxBlockSize = 1024;
constexpr int kMdxPageSize = 512;
constexpr int kMdxMaxTags = 47;
constexpr int kMdxNumericKeyLen = 12;
constexpr int kMdxMaxExprLen = 220;

struct MdxTagSpec {
    std::string name;  // upper-cased when written, at most 10 characters
    std::string expression;
    std::string filter;  // empty: none
    KeyType type = KeyType::Char;
    int keyLen = 0;  // C: the key expression's width; N 12; D 8
    bool unique = false;
    bool descending = false;
};

struct MdxEntry {
    std::string key;  // exactly keyLen bytes
    uint32_t recNo = 0;
};

class MdxTag;

// Room for a build's arrays that live only while it runs: one 2 MB slab of the process's
// spare slabs (slab_room.h), handed out front to back, and back to the spares at the end;
// what does not fit comes from the heap. Fresh heap memory for the keys and the sort of a
// build at 10^4 cost a page fault every 4 KB, a fifth of the build.
class BuildScratch {
public:
    static constexpr size_t kBytes = size_t(2) << 20;
    BuildScratch() = default;
    ~BuildScratch() {
        if (m_base) m_room.give(m_base);
    }
    BuildScratch(const BuildScratch&) = delete;
    BuildScratch& operator=(const BuildScratch&) = delete;
    // `bytes` aligned to `align`, or null when they do not fit.
    void* take(size_t bytes, size_t align);
    bool holds(const void* p) const {
        return m_base && static_cast<const char*>(p) >= m_base && static_cast<const char*>(p) < m_base + kBytes;
    }
    // What was taken after mark() is free again (nothing of it in use any more).
    size_t mark() const { return m_used; }
    void release(size_t mark) { m_used = mark; }

private:
    SlabRoom m_room{kBytes};
    char* m_base = nullptr;
    size_t m_used = 0;
    bool m_failed = false;  // no slab to be had: the heap for all
};

// An allocator from a BuildScratch, or the heap without one.
template <class T>
struct ScratchAlloc {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    BuildScratch* scratch = nullptr;
    ScratchAlloc() = default;
    explicit ScratchAlloc(BuildScratch* s) : scratch(s) {}
    template <class U>
    ScratchAlloc(const ScratchAlloc<U>& o) : scratch(o.scratch) {}
    T* allocate(size_t n) {
        if (scratch)
            if (void* p = scratch->take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (scratch && scratch->holds(p)) return;
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const ScratchAlloc<U>& o) const { return scratch == o.scratch; }
};

// A tag's entries for a rebuild, side by side: a large build holds no string a key.
struct MdxKeys {
    MdxKeys() = default;
    explicit MdxKeys(BuildScratch* s) : keys(ScratchAlloc<char>(s)), recNos(ScratchAlloc<uint32_t>(s)) {}
    std::vector<char, ScratchAlloc<char>> keys;  // keyLen bytes each
    std::vector<uint32_t, ScratchAlloc<uint32_t>> recNos;
    size_t size() const { return recNos.size(); }
    const char* key(size_t i, int keyLen) const { return keys.data() + i * size_t(keyLen); }
    // The key cut or padded to the tag's key length, as the tag pads its keys.
    void add(std::string_view key, uint32_t recNo, const MdxTag& tag);
};

// Key bytes from values.
std::string mdxCharKey(std::string_view text, int keyLen);
// N key from decimal text ("  -12.50"; blank or malformed text gives 0).
std::string mdxNumericKey(std::string_view decimalText);
std::string mdxNumericKey(double v);
std::string mdxDateKey(long julian);
// The same keys written in place: kMdxNumericKeyLen and 8 bytes.
void mdxNumericKeyInto(std::string_view decimalText, char* key);
void mdxDateKeyInto(long julian, char* key);
// Value of an N key (for tests and diagnostics).
double mdxNumericValue(std::string_view key);

class MdxFile;

// A position in a tag: the entry's key and record, or past the end.
struct MdxCursor {
    bool valid = false;
    MdxEntry entry;
};

class MdxTag {
public:
    const MdxTagSpec& spec() const { return m_spec; }
    const std::string& name() const { return m_spec.name; }
    int keyLen() const { return m_spec.keyLen; }
    KeyType keyType() const { return m_spec.type; }

    // Compares two keys in tag order (descending tags reversed). prefixLen > 0 compares
    // only that many leading bytes (C keys).
    int compareKeys(const char* a, const char* b, int prefixLen = 0) const;

    // r4success, r4unique when a unique tag already holds the key (nothing added), or < 0.
    [[nodiscard]] int insert(const std::string& key, uint32_t recNo);
    // r4success, r4entry when no such entry exists, or < 0.
    [[nodiscard]] int remove(const std::string& key, uint32_t recNo);
    // The entry (key, from) names record `to` instead, in place: for a pack, whose moves keep
    // the order of records with equal keys. r4entry when there is no such entry.
    [[nodiscard]] int renumber(const std::string& key, uint32_t from, uint32_t to);
    // Whether the tag holds (key, recNo), or with recNo 0 any entry of the key. 0 or < 0.
    [[nodiscard]] int holds(const std::string& key, uint32_t recNo, bool& present);

    // First entry at or after `key` in tag order. For C tags a key shorter than the key
    // length matches by prefix. found is set when that entry's key equals (or begins with)
    // the key. Returns r4success / r4eof or < 0.
    [[nodiscard]] int seek(std::string_view key, MdxCursor& out, bool& found);
    [[nodiscard]] int first(MdxCursor& out);
    [[nodiscard]] int last(MdxCursor& out);
    // The entry after / before `from` (which need not exist any more). r4eof / r4bof at
    // the ends, the cursor then invalid. fromFound tells whether the tag holds `from` itself
    // (a prev that runs past the end leaves it false).
    [[nodiscard]] int next(const MdxEntry& from, MdxCursor& out, bool* fromFound = nullptr);
    // The record of the entry k places on from the last call's entry in its leaf, when that
    // leaf is cached and unchanged; else 0. Reads nothing.
    uint32_t recordAhead(int k) const;
    [[nodiscard]] int prev(const MdxEntry& from, MdxCursor& out, bool* fromFound = nullptr);

    // Whether the tag holds exactly (key, record).
    [[nodiscard]] int find(const MdxEntry& e, bool& found);
    // Every entry in tag order (tests, diagnostics, the oracle comparison).
    [[nodiscard]] int entries(std::vector<MdxEntry>& out);
    // The record numbers of every entry in tag order, a leaf at a time (a query's order).
    [[nodiscard]] int recordNumbers(std::vector<long>& out);
    // The same, each handed to `take` in turn instead of gathered.
    [[nodiscard]] int eachRecordNumber(void (*take)(void* ctx, long recNo), void* ctx);
    // Checks the tree: order, bounds, leaf depth. Returns 0 or e4index with `why`.
    [[nodiscard]] int check(std::string* why = nullptr);

private:
    friend class MdxFile;
    struct Level {
        uint32_t page;
        int index;
    };
    using Path = std::vector<Level>;

    MdxTag(MdxFile* file, uint32_t headerPage) : m_file(file), m_headerPage(headerPage) {
        for (Path* p : {&m_seekPath, &m_descentPath, &m_leftPath}) p->reserve(kPathRoom);
    }
    static constexpr size_t kPathRoom = 8;  // levels: 10^6 keys make a tree of 3 or 4
    int loadHeader();
    int writeHeader();
    int entryLen() const { return m_entryLen; }
    int maxKeys() const { return m_maxKeys; }

    // Probe order: key (optionally a prefix), then record number when given.
    int compareProbe(const char* entryKey, uint32_t entryRec, std::string_view key, bool useRec,
                     uint32_t rec) const;
    int descend(std::string_view key, bool useRec, uint32_t rec, Path& path);
    // descend's walk with the probe's order made (mdx.cpp); emptyProbe: every key matches.
    template <class Order>
    int descendBy(const Order& keyOrder, bool emptyProbe, bool useRec, uint32_t rec, Path& path);
    // A seek's answer found in the last call's leaf alone (hit), else descend.
    int seekInSpot(std::string_view probe, bool& hit);
    int locate(const std::string& key, uint32_t recNo, Path& path, bool& hit);
    int normalize(Path& path, bool& atEnd);
    // A seek that finds nothing rests on the blocks of its path: each must stand where its
    // parent says (leaf only at the tree's depth, keys in order and within the parent's
    // bounds for it), else the file is damaged. 0 or e4index.
    int checkPath(const Path& path);
    int stepForward(Path& path, bool& atEnd);
    // The spot's next entry in its leaf, when the leaf is cached and holds one: the spot
    // moves on to it and no block is looked up again. False: step as from any entry.
    bool stepInLeaf(MdxEntry& out);
    int stepBack(Path& path, bool& atBegin);
    int readAt(const Path& path, MdxEntry& e);
    int leftmost(uint32_t page, Path& path);
    // Reads at most `most` of the blocks after `at`'s current child under its branch, when
    // the next is not cached.
    void readSiblingsAhead(const Level& at, int most);
    // Leaves a walk has gone on to since its last descent from the root: a walk that goes on
    // reads more of the leaves ahead of it at once.
    int m_leavesWalked = 0;
    std::vector<uint32_t> m_aheadPages;  // readSiblingsAhead's, kept for its room
    // The first entry of a whole-tag walk, and the most entries the file's blocks can hold.
    int walkStart(Path& path, bool& atEnd, size_t& most);
    int lastEntryOf(uint32_t page, MdxEntry& out);
    int rightmost(uint32_t page, Path& path);
    int insertInto(Path& path, size_t level, const char* key, uint32_t ptr);
    int removeAt(Path& path, size_t level);
    int fixBound(const Path& path, size_t level, const std::string& newMax);
    // Where the last positioning call ended (the path down to a leaf entry): a walk that goes
    // on from that entry steps from it instead of descending from the root. Good while the
    // file's cache generation is the one it was taken at (no block written or re-read since).
    struct Spot {
        bool valid = false;
        uint64_t generation = 0;
        Path path;
        MdxEntry entry;
    } m_spot;
    bool atSpot(const MdxEntry& e) const;
    void setSpot(const Path& path, const MdxEntry& e);

    MdxFile* m_file;
    uint32_t m_headerPage;
    uint32_t m_root = 0;
    uint32_t m_tagPages = 0;
    MdxTagSpec m_spec;
    int m_entryLen = 0;
    int m_maxKeys = 0;
    std::vector<uint8_t> m_insertBuffer;  // insertInto's block with one entry more
    Path m_insertPath;                    // insert's, kept for its room
    // A seek's paths (its descent, the one a check keeps, the leftmost), their room made with
    // the tag and kept: a seek that found no key allocated each afresh as it grew, a tenth
    // of its instructions.
    Path m_seekPath, m_descentPath, m_leftPath;
};

class MdxFile {
public:
    MdxFile() = default;
    ~MdxFile();
    MdxFile(const MdxFile&) = delete;
    MdxFile& operator=(const MdxFile&) = delete;

    // Opens an existing file; e4index when it is no .mdx this layer can read.
    [[nodiscard]] int open(IoContext* io, const std::string& nativePath, bool readOnly);
    // Creates (replacing) a file with the given tags, all empty.
    [[nodiscard]] int create(IoContext* io, const std::string& nativePath, std::string_view tableName,
                             const std::vector<MdxTagSpec>& tags, bool production, uint8_t language);
    // Empties every tag and builds each from its sorted entries, bottom-up, rewriting the
    // whole file. entries[i] belongs to tags()[i] and need not be sorted.
    // `scratch`: the room the entries came from, whose rest the sort then takes.
    [[nodiscard]] int rebuild(std::vector<MdxKeys>& entries, BuildScratch* scratch = nullptr);
    [[nodiscard]] int rebuild(std::vector<std::vector<MdxEntry>>& entries);  // padded, then as above
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    // Changes whenever a cached block may differ from what a call saw before.
    uint64_t generation() const { return m_generation; }
    const std::string& path() const { return m_file.path(); }
    std::vector<MdxTag*> tags();
    MdxTag* tag(std::string_view name);  // without regard to case
    bool production() const { return m_production; }
    // The language driver whose case rules made the keys of UPPER() tags (header byte 52,
    // 0 in files made before keys followed the table's code page); written by rebuilds.
    uint8_t caseRules() const { return m_caseRules; }
    void setCaseRules(uint8_t language) { m_caseRules = language; }

    // Drops every cached block (after a rollback restored bytes underneath).
    void invalidate();
    // A change of the table (its record and then its keys) is being written: the file is
    // marked in use under this writer's slot until the matching endWrite. Nests.
    // `later`: the mark goes down now and its sync waits for markToSync (the table syncs it
    // with its own files before the first byte of the change that shows); any block of the
    // change written before then syncs it first.
    [[nodiscard]] int beginWrite(bool later = false);
    File* markToSync() { return m_marked && !m_markSynced && !inTransaction() ? &m_file : nullptr; }
    void markSynced() {
        if (m_marked) m_markSynced = true;
    }
    // `done` false when a write of the change failed: see abandonMark.
    void endWrite(bool done = true);
    // Keys that did not all reach the file, or name records the table took back: the blocks
    // kept back are dropped, and the mark stays set (or is set again) while its slot is let
    // go, so that the next open takes it for a dead writer's and rebuilds the tags.
    void abandonMark();
    // The table's files, which the mark of a change outside a transaction covers: they are
    // synced, with this file, before the mark is cleared.
    void setCompanions(File* table, File* memo) { m_companions = {table, memo}; }
    // Before any block of a change reaches the file: its mark, if not yet synced.
    int markFirst();
    // Slots marked in use whose writers are gone (the slot lock is free): each is taken and
    // returned; the caller rebuilds the tags and then gives them back with releaseSlots
    // (clear false: the marks stay, for a later open to rebuild).
    [[nodiscard]] int takeDeadSlots(std::vector<int>& dead);
    void releaseSlots(const std::vector<int>& slots, bool clear = true);
    // Whether a live writer other than this one is between the writes of a change.
    bool othersWriting();
    // A file written inside a transaction keeps its write lock until the transaction ends,
    // so that no other writer builds on pages a rollback may take back.
    void endTransaction();
    // While the connection holds the whole table no other writer can touch the index: the
    // file keeps a shared lock, trusts its cache without re-reading the counter, and keeps
    // its changed blocks until flushDeferred (at unlock, flush and commit) writes them and
    // the header once. Readers elsewhere see the file as it was until then.
    [[nodiscard]] int beginHold();
    [[nodiscard]] int endHold();
    [[nodiscard]] int flushDeferred();

private:
    friend class MdxTag;
    struct Block {
        struct Bytes {
            uint8_t b[kMdxBlockSize];
            uint8_t* data() { return b; }
            const uint8_t* data() const { return b; }
            const uint8_t* begin() const { return b; }
            const uint8_t* end() const { return b + kMdxBlockSize; }
            void assign(const uint8_t* from, const uint8_t* to) { std::memcpy(b, from, size_t(to - from)); }
        } bytes;
        bool dirty = false;  // listed in m_dirty
    };
    // Cached blocks found by their page in a flat table, their room kept in slabs across
    // clears: a seek that holds nothing misses a leaf most times, and its hash look-up and
    // two allocations were a fifth of it.
    class BlockCache {
    public:
        Block* find(uint32_t page) const {
            if (page < m_at.size()) return m_at[page];
            if (page < kFlatPages) return nullptr;
            auto it = m_far.find(page);
            return it == m_far.end() ? nullptr : it->second;
        }
        // The page's block, made (its bytes not yet set) when missing.
        Block& operator[](uint32_t page);
        // A block to fill before it is placed (its bytes not yet set), and where it goes.
        Block* spare();
        void place(uint32_t page, Block* b);
        void giveBack(Block* b) { m_free.push_back(b); }
        size_t size() const { return m_placed.size(); }
        void clear();
        void release();  // clear, and the room goes too

    private:
        static constexpr uint32_t kFlatPages = 1u << 22;  // 2 GiB of file
        std::vector<Block*> m_at;
        std::unordered_map<uint32_t, Block*> m_far;
        std::vector<uint32_t> m_placed;
        std::vector<Block*> m_free;
        std::unique_ptr<SlabRoom> m_room = std::make_unique<SlabRoom>(sizeof(Block));
        // Past the first blocks a cache grows by whole 2 MB slabs (a huge page, or one that
        // a closed file left), cut into blocks: the small slabs' fresh 4 KB pages cost a
        // fault each, a tenth of 10^4 inserts whose splits made new blocks.
        static constexpr size_t kBigSlab = size_t(2) << 20;
        static constexpr size_t kSmallBlocks = 128;
        std::unique_ptr<SlabRoom> m_bigRoom = std::make_unique<SlabRoom>(kBigSlab);
        char* m_big = nullptr;
        size_t m_bigUsed = 0;
        size_t m_made = 0;
    };
    // Reads the change counter and drops the cache when another writer moved it.
    int refresh();
    // Under the lock, the counter as the cache has it: the cache is the file's tree as of
    // `stamp`, unless this connection holds blocks or a header not yet written.
    void confirmLocked(const WatchStamp& stamp);
    // A block of the tree: from the cache when it holds it (most calls of a descent), the
    // page first held to the file's bounds.
    int readBlock(uint32_t page, const uint8_t*& out) {
        if (page >= kFirstTreePage && (!m_pages || uint64_t(page) + 2 <= m_pages))
            if (Block* b = m_cache.find(page)) {
                out = b->bytes.data();
                return 0;
            }
        return readMissing(page, out);
    }
    int readMissing(uint32_t page, const uint8_t*& out);
    static constexpr uint32_t kFirstTreePage = 4;  // past the file header and the tag table
    int fillBlock(uint32_t page, Block& b);
    // Under the lock: reads the blocks of `pages` that the cache lacks, adjacent ones in one
    // read (a failed read is left to readBlock to meet and report).
    void readAhead(std::vector<uint32_t>& pages);
    int writeBlock(uint32_t page, const uint8_t* bytes);
    // While deferring: the cached block itself, counted as written, to change in place (it
    // goes out at the hold's end as any written block).
    uint8_t* editBlock(uint32_t page);
    int allocBlock(uint32_t& page);
    int bumpCounter();
    int writeCounter();
    int holdCall();
    bool deferring() const { return m_hold || m_held; }
    bool inTransaction() const { return m_file.io() && m_file.io()->journal; }
    // A run of changes keeps its in-use mark until it ends (endHold, endTransaction).
    bool runOfWrites() const { return m_hold || inTransaction(); }
    int lockRead(bool optimistic = false);
    // Runs a read of the tree: first on the cache without the lock when the counter shows
    // no change, again under the lock if another writer moved the file meanwhile.
    static constexpr int kStale = -31000;
    template <class Body>
    int reading(Body&& body) {
        if (m_lockDepth > 0) return body();  // inside another call, which retries
        for (int attempt = 0;; ++attempt) {
            int rc = lockRead(attempt == 0);
            if (rc != 0) return rc;
            rc = body();
            unlock();
            if (rc != kStale) return rc;
            if (attempt > 0) return e4index;
        }
    }
    int lockWrite(bool refreshCache = true);
    void unlock();
    int loadAll();
    int writeFileHeader(const std::vector<MdxTagSpec>& specs, const std::vector<uint32_t>& headerPages,
                        uint32_t totalPages);

    File m_file;
    // Writes to the file (change_watch.h): while none came since m_confirmed (the stamp
    // taken before the counter last matched the cache), a FreshLook's read need not read the
    // counter.
    WatchedFile m_watch;
    WatchStamp m_confirmed;
    bool m_confirmedLocked = false;  // m_confirmed was taken under the lock (refresh)
    std::string m_tableName;
    bool m_production = false;
    uint8_t m_language = 0;
    uint8_t m_caseRules = 0;
    uint32_t m_pages = 0;
    uint32_t m_counter = 0;
    bool m_cacheValid = false;
    uint64_t m_generation = 0;
    int m_lockDepth = 0;
    bool m_held = false;   // write lock kept for the open transaction
    bool m_hold = false;   // the connection holds the table (beginHold)
    bool m_optimistic = false;  // the running read has not taken the lock (lockRead)
    std::vector<uint32_t> m_dirty;  // blocks changed in the cache only, while held (unsorted)
    bool m_headerDirty = false;
    int m_slot = -1;       // in-use slot, held from the first change until close
    int m_writeDepth = 0;
    bool m_marked = false;  // this writer's mark is set in the file
    // The mark reached the disk (a sync) before the first byte of its change: the change's
    // bytes must reach it too before the mark may go.
    bool m_markSynced = false;
    std::array<File*, 2> m_companions{};
    bool m_writeFailed = false;  // a write of the change under way failed
    void clearMark();
    BlockCache m_cache;
    std::vector<std::unique_ptr<MdxTag>> m_tags;
    friend struct MdxLockGuard;
};

}  // namespace xbase
