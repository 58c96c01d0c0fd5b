// The rollback journal (design note in journal.h): recording before-images, commit, rollback
// by the owner, and recovery of journals left by processes that died.
#include "platform/xbase/journal.h"


#include "platform/xbase/file.h"
#include "platform/xbase/kept_buffers.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <cctype>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace xbase {

using KeptStrings = KeptBuffers<std::string>;

namespace {
// Room for `more` bytes at the end of s: a large buffer from the kept room, not one grown by
// doubling into fresh memory.
void roomFor(std::string& s, size_t more) {
    const size_t n = s.size() + more;
    if (n > s.capacity() && n >= KeptStrings::kLeast) KeptStrings::ensureRoom(s, n, true);
}
}  // namespace

struct Journal::Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        for (auto& [at, bytes] : pages) KeptStrings::give(std::move(bytes));
    }
    uint32_t index = 0;
    std::string absPath;
    uint64_t dev = 0, ino = 0;
    std::map<uint64_t, std::string> pages;  // start -> staged bytes: disjoint, each at most 1 MB but for one long write
    uint64_t diskLimit = UINT64_MAX;       // the file's bytes from here on were cut off
    uint64_t floorSize = 0;                // the size the last truncate set
    std::map<uint64_t, uint64_t> early;    // start -> end of the early ranges (invariant 5)
    // Set once the table goes ahead of the commit (invariants 6 and 7): its bytes from here
    // on go straight down; the master has its size and the images up to that size already.
    uint64_t grownFrom = UINT64_MAX;
    uint64_t recordedSize = UINT64_MAX;    // the size in the master's record of the file, once written
    // Ranges the master accounts for: each byte is imaged there already, or (in a commit's
    // pages) goes down as the file holds it.
    std::map<uint64_t, uint64_t> imaged;
    uint64_t stagedSinceLook = 0;          // bytes staged since growth was last looked at
    // What the commit writes, found as it images the pages: the runs that change the file.
    struct Run {
        uint64_t at;
        const char* bytes;  // in a page, which stays as it is until the writes
        size_t len;
    };
    std::vector<Run> runs;
};

namespace {

constexpr char kPrefix[] = "xbase_";
constexpr char kSuffix[] = ".xbj";
constexpr char kStagingSuffix[] = ".new";  // a journal being made: "xbase_<id>.xbj.new"
constexpr char kMagic[] = "XBJ1";
constexpr uint8_t kRecHeader = 'H', kRecFile = 'F', kRecImage = 'I';
constexpr size_t kMaxImageChunk = 1 << 20;
// A page is told apart from the file's bytes this much at a time, through one buffer that
// stays in the processor's cache: a buffer of the whole megabyte was fresh memory at most
// commits, zeroed and faulted in, and as dear as the rest of the comparison.
constexpr size_t kCompareChunk = 64 * 1024;
// A page's changed bytes closer than this make one image: a record of its own costs 21 bytes.
constexpr size_t kImageGap = 24;
// A page's changed runs closer than this go down in one write (the bytes between are the
// file's own): an unchanged stretch this long may hold a whole page of the cache, which is
// then neither dirtied nor synced.
constexpr size_t kWriteGap = 4096;
// The master's records are written once this many wait, and always before any sync.
constexpr size_t kPendingMost = 1 << 20;
// A table's growth past its size is held in the pages up to this much; then it goes ahead of
// the commit (invariant 6), so a long run of appends neither waits in memory nor goes down
// in one piece at the commit.
constexpr uint64_t kGrowthHeld = 1 << 20;

// The tables of the standard CRC-32 (reflected polynomial 0xEDB88320), eight bytes a step.
struct CrcTables {
    uint32_t t[8][256];
    CrcTables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 255];
    }
};
const CrcTables& crcTables() {
    static const CrcTables tables;
    return tables;
}

// Below this, a record's CRC is made here: a commit that changes a field of every record
// makes one short image a record, and zlib's set-up was most of each (a third of the
// commit's comparison of 10^4 records).
constexpr size_t kShortCrc = 256;

// The standard CRC-32 (zlib's: the same table and inversions as the journals have always
// carried); zlib's reads a word at a time, where a byte-wise loop was a twentieth of a commit.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    if (n < kShortCrc) {
        const auto& t = crcTables().t;
        crc = ~crc;
        for (; n >= 8; p += 8, n -= 8) {
            const uint32_t a = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
            crc = t[7][a & 255] ^ t[6][(a >> 8) & 255] ^ t[5][(a >> 16) & 255] ^ t[4][a >> 24] ^ t[3][p[4]] ^
                  t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        }
        for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 255] ^ (crc >> 8);
        return ~crc;
    }
    while (n > 0) {
        const uInt step = uInt(std::min<size_t>(n, size_t(1) << 30));
        crc = uint32_t(::crc32(uLong(crc), p, step));
        p += step;
        n -= step;
    }
    return crc;
}

void putLE(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char(uint8_t(v >> (8 * i))));
}
uint64_t getLE(const char* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
    return v;
}

std::string encodeRecord(uint8_t type, const std::string& payload) {
    std::string rec;
    rec.push_back(char(type));
    putLE(rec, payload.size(), 4);
    rec += payload;
    uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(rec.data()), rec.size());
    putLE(rec, crc, 4);
    return rec;
}

struct Record {
    uint8_t type;
    std::string payload;
};

// Reads the valid records of a journal; stops at the end or at the first torn record.
std::vector<Record> readRecords(const File& f) {
    std::vector<Record> out;
    int64_t size = f.size();
    uint64_t pos = 0;
    while (size > 0 && pos + 9 <= uint64_t(size)) {
        char head[5];
        if (f.read(pos, head, 5) != 0) break;
        uint64_t len = getLE(head + 1, 4);
        if (pos + 9 + len > uint64_t(size)) break;
        std::string rec(size_t(5 + len + 4), '\0');
        if (f.read(pos, rec.data(), rec.size()) != 0) break;
        uint32_t want = uint32_t(getLE(rec.data() + 5 + len, 4));
        if (crc32(reinterpret_cast<const uint8_t*>(rec.data()), size_t(5 + len)) != want) break;
        out.push_back({uint8_t(head[0]), rec.substr(5, size_t(len))});
        pos += 9 + len;
    }
    return out;
}

std::string absoluteNormal(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(fs::path(p), ec);
    return (ec ? fs::path(p) : a).lexically_normal().string();
}

std::string dirOf(const std::string& absPath) { return fs::path(absPath).parent_path().string(); }


bool isJournalName(const char* name) {
    size_t n = std::strlen(name);
    size_t p = sizeof(kPrefix) - 1, s = sizeof(kSuffix) - 1;
    return n > p + s && std::strncmp(name, kPrefix, p) == 0 && std::strcmp(name + n - s, kSuffix) == 0;
}

std::vector<std::string> journalsIn(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d))
        if (isJournalName(e->d_name)) out.push_back((fs::path(dir) / e->d_name).string());
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string newId() {
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        for (int k = 0; k < 8; ++k) id.push_back(hex[(v >> (4 * k)) & 15]);
    }
    return id;
}

int writeAll(File& f, uint64_t& size, const std::string& bytes) {
    // Journal files are never journaled themselves: their File has no IoContext.
    int rc = f.write(size, bytes.data(), bytes.size());
    if (rc == 0) size += bytes.size();
    return rc;
}

// Whether the open journal `f` still has the name `path`. Its owner removes the name before
// it lets the lock go, so a journal whose lock came free but whose name is gone was
// committed or rolled back by its owner, not left by a crash.
bool stillNamed(const File& f, const std::string& path) {
    struct stat open {}, named {};
    return fstat(f.fd(), &open) == 0 && open.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool isStagingName(const char* name) {
    std::string_view n(name), pre(kPrefix), suf = std::string_view(".xbj.new");
    return n.size() > pre.size() + suf.size() && n.substr(0, pre.size()) == pre &&
           n.substr(n.size() - suf.size()) == suf;
}

// Creates a journal file with its header record, locked by its owner. It is made under a
// name recovery does not roll back and takes its journal name only once locked and whole:
// recovery would take a new file whose owner has not locked it yet for a dead one. A
// recovery that meets the scratch file in the instant before its owner locks it removes
// it as a dead writer's; the owner then finds its lock refused or its name gone and makes
// it again, so nothing is written under a journal that lacks its lock and name.
int createJournalFile(const std::string& path, const std::string& headerPayload, File& f,
                      uint64_t& size) {
    constexpr int kTries = 50;
    const std::string staging = path + kStagingSuffix;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) ::usleep(1000);
        int rc = f.create(nullptr, staging, false);
        if (rc == r4noCreate) continue;  // a recovery took it and is removing it
        if (rc != 0) return e4write;  // the folder cannot take a file: its cause is kept
        crashPoint("journal.created");
        if (f.lock(0, 1, true) != 0 || !stillNamed(f, staging)) {
            f.close();
            continue;
        }
        size = 0;
        rc = writeAll(f, size, encodeRecord(kRecHeader, headerPayload));
        if (rc == 0) crashPoint("journal.staged");
        if (rc == 0 && ::rename(staging.c_str(), path.c_str()) != 0) {
            noteOsError(errno);
            rc = e4write;
        }
        if (rc != 0) {
            ::unlink(staging.c_str());
            f.close();
            return e4write;
        }
        return 0;
    }
    return e4trans;
}

// Removes the scratch journals in `dir` whose writer is gone: one whose lock can be taken
// while it still has its name. A live writer holds the lock from just after creating it
// until it renames it.
void removeDeadScratch(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (isStagingName(e->d_name)) found.push_back((fs::path(dir) / e->d_name).string());
        ::closedir(d);
    }
    for (const std::string& path : found) {
        File f;
        if (f.open(nullptr, path, false) != 0) continue;
        if (f.lock(0, 1, true) != 0) continue;  // its writer is alive
        if (stillNamed(f, path)) ::unlink(path.c_str());
    }
}

struct ParsedHeader {
    bool valid = false;
    bool master = false;
    std::string id;
    std::string masterRel;  // child only
};

ParsedHeader parseHeader(const std::vector<Record>& recs) {
    ParsedHeader h;
    if (recs.empty() || recs[0].type != kRecHeader) return h;
    const std::string& p = recs[0].payload;
    if (p.size() < 4 + 1 + 32 || p.compare(0, 4, kMagic) != 0) return h;
    h.master = p[4] == 'M';
    h.id = p.substr(5, 32);
    if (!h.master) h.masterRel = p.substr(37);
    h.valid = p[4] == 'M' || p[4] == 'C';
    return h;
}

// Puts back everything a master journal recorded, then removes it and its children.
// `master` is open and locked by the caller.
int applyMaster(File& master, const std::string& masterPath) {
    std::vector<Record> recs = readRecords(master);
    ParsedHeader h = parseHeader(recs);
    std::string dir = dirOf(masterPath);
    if (!h.valid) {
        // The header never reached the disk whole: no data was written under it.
        ::unlink(masterPath.c_str());
        return 0;
    }
    struct Target {
        std::string path;
        uint64_t originalSize = 0;
        File file;
        bool opened = false;
    };
    std::map<uint32_t, Target> targets;
    size_t images = 0;
    for (const Record& r : recs)
        if (r.type == kRecImage) ++images;
    size_t applied = 0;
    for (const Record& r : recs) {
        if (r.type == kRecFile && r.payload.size() >= 12) {
            Target& t = targets[uint32_t(getLE(r.payload.data(), 4))];
            t.originalSize = getLE(r.payload.data() + 4, 8);
            t.path = (fs::path(dir) / r.payload.substr(12)).lexically_normal().string();
        } else if (r.type == kRecImage && r.payload.size() >= 12) {
            auto it = targets.find(uint32_t(getLE(r.payload.data(), 4)));
            if (it == targets.end()) return e4recover;
            Target& t = it->second;
            if (!t.opened) {
                if (t.file.open(nullptr, t.path, false) != 0) return e4recover;
                t.opened = true;
            }
            uint64_t off = getLE(r.payload.data() + 4, 8);
            if (t.file.write(off, r.payload.data() + 12, r.payload.size() - 12) != 0) return e4recover;
            if (++applied == images / 2 + 1) crashPoint("rollback.half");
        }
    }
    for (auto& [index, t] : targets) {
        if (!t.opened) {
            if (t.file.open(nullptr, t.path, false) != 0) {
                // A file that is gone had nothing to restore when it held no images.
                continue;
            }
            t.opened = true;
        }
        if (t.file.size() > int64_t(t.originalSize) && t.file.truncate(t.originalSize) != 0)
            return e4recover;
        if (t.file.sync() != 0) return e4recover;
    }
    if (::unlink(masterPath.c_str()) != 0 && errno != ENOENT) return e4recover;
    (void)syncDirectory(dir);
    std::string name = std::string(kPrefix) + h.id + kSuffix;
    for (auto& [index, t] : targets) {
        std::string childDir = dirOf(t.path);
        if (childDir != dir) ::unlink((fs::path(childDir) / name).c_str());
    }
    return 0;
}

}  // namespace

namespace {
// Parts of [from, to) not yet in `captured`, which is then extended to cover them.
std::vector<std::pair<uint64_t, uint64_t>> takeUncovered(std::map<uint64_t, uint64_t>& captured,
                                                         uint64_t from, uint64_t to) {
    std::vector<std::pair<uint64_t, uint64_t>> gaps;
    if (from >= to) return gaps;
    uint64_t pos = from;
    auto it = captured.upper_bound(from);
    if (it != captured.begin()) {
        auto prev = std::prev(it);
        if (prev->second > pos) pos = prev->second;
    }
    while (pos < to) {
        if (it == captured.end() || it->first >= to) {
            gaps.push_back({pos, to});
            break;
        }
        if (it->first > pos) gaps.push_back({pos, it->first});
        pos = std::max(pos, it->second);
        ++it;
    }
    if (gaps.empty()) return gaps;
    for (auto [a, b] : gaps) captured[a] = b;
    // Merge neighbours so the map stays small for sequential writes; only the ranges
    // around [from, to) can have become neighbours.
    auto i = captured.upper_bound(from);
    if (i != captured.begin()) --i;
    if (i != captured.begin()) --i;
    while (i != captured.end() && i->first <= to) {
        auto n = std::next(i);
        if (n != captured.end() && n->first <= i->second) {
            i->second = std::max(i->second, n->second);
            captured.erase(n);
        } else {
            i = n;
        }
    }
    return gaps;
}
}  // namespace

namespace {
std::atomic<uint64_t> g_generations{0};

// A run of writes fills a page up to this size and then starts the next one beside it: a
// page grown without end was copied whole at every doubling, into fresh memory each time.
constexpr size_t kPageMost = 1 << 20;

// A page of its own for n bytes: a large one in room kept from an earlier commit.
std::string newPage(const char* p, size_t n) {
    if (n < KeptStrings::kLeast) return std::string(p, n);
    std::string page;
    KeptStrings::ensureRoom(page, n, false);
    page.assign(p, n);
    return page;
}

// Puts [off, off + len) into `pages`, which stay disjoint (they may touch): the bytes that
// fall in a page change it in place, a gap is filled by the page just before it while that
// page has room, else by a page of its own. No page is copied into another.
void putPages(std::map<uint64_t, std::string>& pages, uint64_t off, const char* p, size_t len) {
    const uint64_t end = off + len;
    auto it = pages.upper_bound(off);
    if (it != pages.begin()) --it;
    uint64_t pos = off;
    while (pos < end) {
        // `it` is the last page starting at or before pos, or the first page after it.
        if (it != pages.end() && it->first <= pos) {
            std::string& b = it->second;
            const uint64_t bEnd = it->first + b.size();
            if (bEnd > pos) {
                const size_t n = size_t(std::min(end, bEnd) - pos);
                std::memcpy(b.data() + (pos - it->first), p + (pos - off), n);
                pos += n;
                continue;
            }
            auto next = std::next(it);
            if (next != pages.end() && next->first <= pos) {
                it = next;
                continue;
            }
            const uint64_t gapEnd = std::min(end, next == pages.end() ? UINT64_MAX : next->first);
            if (bEnd == pos && b.size() < kPageMost) {
                const size_t n = size_t(std::min<uint64_t>(gapEnd - pos, kPageMost - b.size()));
                // A page grown this far is a run: its whole room at once, not three more
                // doublings, and room kept from an earlier commit where there is some.
                if (b.size() + n > b.capacity() && b.size() >= kPageMost / 16) KeptStrings::ensureRoom(b, kPageMost, true);
                b.append(p + (pos - off), n);
                pos += n;
                continue;
            }
            const size_t n = size_t(gapEnd - pos);
            it = pages.emplace_hint(next, pos, newPage(p + (pos - off), n));
            pos += n;
            continue;
        }
        // Before every page, or in the gap before `it`.
        const uint64_t gapEnd = std::min(end, it == pages.end() ? UINT64_MAX : it->first);
        const size_t n = size_t(gapEnd - pos);
        it = pages.emplace_hint(it, pos, newPage(p + (pos - off), n));
        pos += n;
    }
}

void cutPages(std::map<uint64_t, std::string>& pages, uint64_t size) {
    auto it = pages.lower_bound(size);
    pages.erase(it, pages.end());
    if (!pages.empty()) {
        auto last = std::prev(pages.end());
        if (last->first + last->second.size() > size) last->second.resize(size_t(size - last->first));
    }
}

// Index files get their own crash step, so tests can kill a commit inside its index writes.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
bool isIndexPath(const std::string& path) { return lowerExtension(path) == ".mdx"; }
bool isTablePath(const std::string& path) { return lowerExtension(path) == ".dbf"; }

// Runs every step of one sync round at once and returns once all have ended: the disk takes
// the syncs together in about the time of one, while one after another costs a wait each,
// and the commit holds its tables' locks meanwhile. 0, or the first failure.
int runRound(const std::vector<std::function<int()>>& steps) {
    std::vector<int> results(steps.size(), 0);
    runSideBySide(steps.size(), [&](size_t i) { results[i] = steps[i](); });
    for (int rc : results)
        if (rc != 0) return rc;
    return 0;
}
}  // namespace

Journal::Journal() : m_id(newId()), m_generation(++g_generations) {}

Journal::~Journal() {
    if (m_master) (void)rollback();
    m_files.clear();  // their pages go to the kept room first
    KeptStrings::give(std::move(m_pending));
    KeptStrings::give(std::move(m_diskBytes));
    KeptStrings::give(std::move(m_imageBuffer));
}

bool Journal::touches(const File& file) const {
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return false;
    return m_files.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) != 0;
}

int Journal::registerFile(const File& file, bool create, Entry*& out) {
    File::JournalSlot& slot = file.journalSlot;
    if (slot.generation == m_generation && (slot.entry || (!create && slot.known == m_order.size()))) {
        out = static_cast<Entry*>(slot.entry);
        return 0;
    }
    out = nullptr;
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return e4trans;
    auto key = std::make_pair(uint64_t(st.st_dev), uint64_t(st.st_ino));
    auto it = m_files.find(key);
    if (it != m_files.end()) {
        out = it->second.get();
    } else if (create) {
        auto e = std::make_unique<Entry>();
        e->index = uint32_t(m_order.size());
        e->absPath = absoluteNormal(file.path());
        e->dev = key.first;
        e->ino = key.second;
        out = e.get();
        m_order.push_back(out);
        m_files[key] = std::move(e);
    }
    slot.generation = m_generation;
    slot.entry = out;
    slot.known = m_order.size();
    return 0;
}

Journal::Entry* Journal::findEntry(const File& file) {
    Entry* e = nullptr;
    (void)registerFile(file, false, e);
    return e;
}

int Journal::stageWrite(File& file, uint64_t offset, const void* buf, size_t len) {
    if (len == 0) return 0;
    Entry* e = nullptr;
    if (registerFile(file, true, e) != 0) return e4trans;
    const char* p = static_cast<const char*>(buf);
    if (e->grownFrom != UINT64_MAX && e->diskLimit == UINT64_MAX && offset + len > e->grownFrom) {
        // Past the table's size before the transaction: straight down (invariant 6).
        if (offset < e->grownFrom) {
            const size_t below = size_t(e->grownFrom - offset);
            putPages(e->pages, offset, p, below);
            offset += below;
            p += below;
            len -= below;
        }
        if (file.writeDisk(offset, p, len) != 0) return e4write;
        crashPoint("ahead.write");
        // The commit syncs it: its write to the disk can begin now.
        file.startWriteBack(offset, len);
        return 0;
    }
    putPages(e->pages, offset, p, len);
    if ((e->stagedSinceLook += len) >= kGrowthHeld) {
        e->stagedSinceLook = 0;
        if (int rc = writeGrowthAhead(*e, file); rc != 0) return rc;
    }
    return 0;
}

int Journal::stageOwned(File& file, uint64_t offset, std::string& bytes) {
    const size_t len = bytes.size();
    if (len < KeptStrings::kLeast) return stageWrite(file, offset, bytes.data(), len);
    Entry* e = nullptr;
    if (registerFile(file, true, e) != 0) return e4trans;
    // A table whose growth goes straight down, and bytes due for a look at the growth, take
    // the usual way; so do bytes that meet a page, but for the tail of the one before them
    // (the end mark a run of appends writes over), which they replace.
    if (e->grownFrom != UINT64_MAX || e->stagedSinceLook + len >= kGrowthHeld)
        return stageWrite(file, offset, bytes.data(), len);
    const uint64_t end = offset + len;
    auto it = e->pages.lower_bound(offset);
    if (it != e->pages.end() && it->first < end) return stageWrite(file, offset, bytes.data(), len);
    if (it != e->pages.begin()) {
        auto before = std::prev(it);
        const uint64_t beforeEnd = before->first + before->second.size();
        if (beforeEnd > end) return stageWrite(file, offset, bytes.data(), len);
        if (beforeEnd > offset) before->second.resize(size_t(offset - before->first));
    }
    e->pages.emplace_hint(it, offset, std::move(bytes));
    bytes.clear();
    e->stagedSinceLook += len;
    return 0;
}

// A table whose pages hold more than kGrowthHeld past its size gets the journal's record of
// that size, with the image of its flag, and then its flag and growth go down (invariant 6).
int Journal::writeGrowthAhead(Entry& e, File& file) {
    if (e.recordedSize != UINT64_MAX || !mayGoAhead(e)) return 0;
    const int64_t size = file.diskSize();
    if (size < 0) return e4write;
    const uint64_t original = uint64_t(size);
    uint64_t growth = 0;
    for (const auto& [at, bytes] : e.pages)
        if (at + bytes.size() > original) growth += at + bytes.size() - std::max(at, original);
    if (growth < kGrowthHeld) return 0;
    return goAhead(e, file, original, "growth");
}

bool Journal::mayGoAhead(const Entry& e) {
    return e.diskLimit == UINT64_MAX && e.floorSize == 0 && !e.early.empty() && isTablePath(e.absPath);
}

int Journal::writeAhead(File& file, uint64_t from) {
    Entry* e = nullptr;
    if (registerFile(file, true, e) != 0) return e4trans;
    if (!mayGoAhead(*e) || e->grownFrom <= from) return 0;
    return goAhead(*e, file, from, "ahead");
}

// The table's bytes from `from` on go straight down from now on (invariants 6 and 7): the
// master gets the file's size (once), the image of its flag and of every byte from `from`
// to that size, is synced with the table's child journal and both folders, and only then
// do the flag and the pages' bytes from `from` on go down.
int Journal::goAhead(Entry& e, File& file, uint64_t from, const std::string& step) {
    WorkScope work(file.io());
    if (int rc = makeJournals(); rc != 0) return rc;
    uint64_t original = e.recordedSize;
    if (original == UINT64_MAX) {
        const int64_t size = file.diskSize();
        if (size < 0) return e4write;
        original = uint64_t(size);
        if (int rc = recordFile(e, original); rc != 0) return rc;
        e.recordedSize = original;
    }
    for (const auto& [at, to] : e.early)
        if (int rc = imageRange(e, file, at, std::min(original, to)); rc != 0) return rc;
    if (int rc = imageRange(e, file, from, original); rc != 0) return rc;
    if (int rc = flushRecords(); rc != 0) return rc;
    crashPoint((step + ".imaged").c_str());
    std::vector<std::function<int()>> round{[this] { return m_master->sync(); },
                                            [this] { return syncDirectory(m_masterDir); }};
    const std::string dir = dirOf(e.absPath);
    if (auto c = m_children.find(dir); c != m_children.end()) {
        File* child = c->second.get();
        round.push_back([child] { return child->sync(); });
        round.push_back([dir] { return syncDirectory(dir); });
    }
    if (runRound(round) != 0) return e4write;
    crashPoint((step + ".journaled").c_str());
    for (const auto& [at, to] : e.early) {
        std::string bytes(size_t(to - at), '\0');
        size_t got = 0;
        int rc = 0;
        if (readStaged(file, at, bytes.data(), bytes.size(), got, rc) == 0 || rc != 0) return e4write;
        if (file.writeDisk(at, bytes.data(), got) != 0) return e4write;
    }
    // The pages' bytes from `from` on go down and leave the pages.
    const std::string written = step + ".write";
    for (auto it = e.pages.begin(); it != e.pages.end();) {
        const uint64_t at = it->first, end = at + it->second.size();
        if (end <= from) {
            ++it;
            continue;
        }
        const uint64_t start = std::max(at, from);
        if (file.writeDisk(start, it->second.data() + (start - at), size_t(end - start)) != 0) return e4write;
        crashPoint(written.c_str());
        if (at < from) {
            it->second.resize(size_t(from - at));
            ++it;
        } else {
            KeptStrings::give(std::move(it->second));
            it = e.pages.erase(it);
        }
    }
    e.grownFrom = from;
    return 0;
}

int Journal::stageTruncate(File& file, uint64_t newSize) {
    Entry* e = nullptr;
    if (registerFile(file, true, e) != 0) return e4trans;
    cutPages(e->pages, newSize);
    e->early.erase(e->early.lower_bound(newSize), e->early.end());
    e->diskLimit = std::min(e->diskLimit, newSize);
    e->floorSize = newSize;
    return 0;
}

int Journal::markEarly(File& file, uint64_t offset, size_t len) {
    Entry* e = nullptr;
    if (registerFile(file, true, e) != 0) return e4trans;
    uint64_t& end = e->early[offset];
    end = std::max(end, offset + len);
    return 0;
}

void Journal::noteDirectWrite(const File& file, uint64_t offset, const void* buf, size_t len) {
    Entry* e = findEntry(file);
    if (!e) return;
    const uint64_t end = offset + len;
    auto it = e->pages.upper_bound(offset);
    if (it != e->pages.begin()) --it;
    for (; it != e->pages.end() && it->first < end; ++it) {
        const uint64_t a = std::max(offset, it->first), b = std::min(end, it->first + it->second.size());
        if (a < b) std::memcpy(it->second.data() + (a - it->first), static_cast<const char*>(buf) + (a - offset), b - a);
    }
}


namespace {
uint64_t stagedSizeOf(const Journal::Entry& e, int64_t disk) {
    uint64_t size = std::min<uint64_t>(uint64_t(std::max<int64_t>(disk, 0)), e.diskLimit);
    size = std::max(size, e.floorSize);
    if (!e.pages.empty()) {
        const auto& last = *e.pages.rbegin();
        size = std::max<uint64_t>(size, last.first + last.second.size());
    }
    return size;
}
}  // namespace

int Journal::stagedSize(const File& file, int64_t& size) {
    Entry* e = findEntry(file);
    if (!e) return 0;
    int64_t disk = file.diskSize();
    if (disk < 0) {
        size = -1;
        return 1;
    }
    size = int64_t(stagedSizeOf(*e, disk));
    return 1;
}

int Journal::readStaged(const File& file, uint64_t offset, void* buf, size_t len, size_t& got, int& rc) {
    Entry* e = findEntry(file);
    if (!e) return 0;
    rc = 0;
    got = 0;
    auto* p = static_cast<char*>(buf);
    const uint64_t end = offset + len;
    uint64_t pos = offset;
    int64_t logical = -1;
    while (pos < end) {
        auto it = e->pages.upper_bound(pos);
        if (it != e->pages.begin()) {
            auto prev = std::prev(it);
            const uint64_t prevEnd = prev->first + prev->second.size();
            if (prevEnd > pos) {
                const size_t n = size_t(std::min(end, prevEnd) - pos);
                std::memcpy(p + got, prev->second.data() + (pos - prev->first), n);
                pos += n;
                got += n;
                continue;
            }
        }
        const uint64_t stop = std::min(end, it == e->pages.end() ? UINT64_MAX : it->first);
        if (pos < e->diskLimit) {
            const size_t want = size_t(std::min(stop, e->diskLimit) - pos);
            size_t n = 0;
            if ((rc = file.readDisk(pos, p + got, want, n)) != 0) return 1;
            pos += n;
            got += n;
            if (n == want) continue;
        }
        // Past what the disk holds: a hole up to the staged size reads as zeros.
        if (logical < 0) {
            int64_t disk = file.diskSize();
            if (disk < 0) {
                rc = e4read;
                return 1;
            }
            logical = int64_t(stagedSizeOf(*e, disk));
        }
        if (pos >= uint64_t(logical)) break;
        const size_t z = size_t(std::min(stop, uint64_t(logical)) - pos);
        std::memset(p + got, 0, z);
        pos += z;
        got += z;
    }
    return 1;
}

int Journal::appendRecord(uint8_t type, const std::string& payload) {
    roomFor(m_pending, 9 + payload.size());
    m_pending += encodeRecord(type, payload);
    return m_pending.size() >= kPendingMost ? flushRecords() : 0;
}

// The records that wait go to the master: before every sync of it, and before any data byte
// that their images cover goes down (invariant 1).
int Journal::flushRecords() {
    if (m_pending.empty()) return 0;
    const int rc = writeAll(*m_master, m_masterSize, m_pending);
    m_pending.clear();
    return rc == 0 ? 0 : e4write;
}

// The master, once, and a child in every folder written that has none yet.
int Journal::makeJournals() {
    const std::string name = std::string(kPrefix) + m_id + kSuffix;
    if (!m_master) {
        const std::string dir = dirOf(m_order.front()->absPath);
        m_masterDir = dir;
        m_master = std::make_unique<File>();
        std::string path = (fs::path(dir) / name).string();
        if (int rc = createJournalFile(path, std::string(kMagic) + "M" + m_id, *m_master, m_masterSize); rc != 0) {
            m_master.reset();
            return rc;
        }
    }
    for (const Entry* e : m_order) {
        const std::string childDir = dirOf(e->absPath);
        if (childDir == m_masterDir || m_children.count(childDir)) continue;
        auto child = std::make_unique<File>();
        std::string rel = fs::path(m_masterDir + "/" + name).lexically_relative(childDir).string();
        std::string childPath = (fs::path(childDir) / name).string();
        uint64_t size = 0;
        if (int rc = createJournalFile(childPath, std::string(kMagic) + "C" + m_id + rel, *child, size); rc != 0)
            return rc;
        m_children[childDir] = std::move(child);
    }
    return 0;
}

// The file's record: its size before the transaction wrote it.
int Journal::recordFile(const Entry& e, uint64_t original) {
    std::string payload;
    putLE(payload, e.index, 4);
    putLE(payload, original, 8);
    payload += fs::path(e.absPath).lexically_relative(m_masterDir).string();
    return appendRecord(kRecFile, payload);
}

// The before-image of the bytes of [from, to) not imaged yet, read from the disk.
int Journal::imageRange(Entry& e, const File& disk, uint64_t from, uint64_t to) {
    const auto gaps = takeUncovered(e.imaged, from, to);
    if (!gaps.empty())
        if (int rc = flushRecords(); rc != 0) return rc;
    for (const auto& [a, b] : gaps) {
        for (uint64_t pos = a; pos < b; pos += kMaxImageChunk) {
            // The record is made in one buffer kept for the next: a pack images the rest of
            // its table, and a fresh megabyte for each chunk cost more than its copy.
            const size_t n = size_t(std::min<uint64_t>(kMaxImageChunk, b - pos));
            std::string& rec = m_imageBuffer;
            rec.clear();
            rec.push_back(char(kRecImage));
            putLE(rec, 0, 4);  // the payload's length, once read
            putLE(rec, e.index, 4);
            putLE(rec, pos, 8);
            const size_t at = rec.size();
            rec.resize(at + n + 4);
            size_t got = 0;
            if (disk.readDisk(pos, rec.data() + at, n, got) != 0) return e4trans;
            rec.resize(at + got);
            const uint64_t length = 12 + got;
            for (int i = 0; i < 4; ++i) rec[size_t(1 + i)] = char(uint8_t(length >> (8 * i)));
            putLE(rec, crc32(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()), 4);
            if (writeAll(*m_master, m_masterSize, rec) != 0) return e4write;
        }
    }
    return 0;
}

namespace {
void setLE(char* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = char(uint8_t(v >> (8 * i)));
}

void putImage(std::string& out, uint32_t index, uint64_t at, const char* before, size_t len) {
    roomFor(out, 21 + len);
    const size_t start = out.size();
    out.resize(start + 17 + len + 4);
    char* p = out.data() + start;
    p[0] = char(kRecImage);
    setLE(p + 1, 12 + len, 4);
    setLE(p + 5, index, 4);
    setLE(p + 9, at, 8);
    std::memcpy(p + 17, before, len);
    setLE(p + 17 + len, crc32(reinterpret_cast<const uint8_t*>(p), 17 + len), 4);
}

bool noneIn(const std::map<uint64_t, uint64_t>& ranges, uint64_t from, uint64_t to) {
    auto it = ranges.upper_bound(from);
    if (it != ranges.end() && it->first < to) return false;
    return it == ranges.begin() || std::prev(it)->second <= from;
}
}  // namespace

// The before-image of [at, at + n), whose bytes as the file holds them are `before`, where
// not imaged yet; `fresh`: none of it is.
int Journal::imageBytes(Entry& e, uint64_t at, const char* before, size_t n, bool fresh) {
    if (fresh) {
        putImage(m_pending, e.index, at, before, n);
    } else {
        for (const auto& [a, b] : takeUncovered(e.imaged, at, at + n))
            putImage(m_pending, e.index, a, before + (a - at), size_t(b - a));
    }
    return m_pending.size() >= kPendingMost ? flushRecords() : 0;
}

namespace {
// The first index in [from, to) where a and b differ, or `to`.
size_t firstDifference(const char* a, const char* b, size_t from, size_t to) {
    size_t i = from;
    // Most of a page is as the file holds it: 32 bytes a step until something differs.
    for (; i + 32 <= to; i += 32) {
        uint64_t x[4], y[4];
        std::memcpy(x, a + i, 32);
        std::memcpy(y, b + i, 32);
        if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0) break;
    }
    for (; i + 8 <= to; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return i + size_t(__builtin_ctzll(x ^ y) / 8);
    }
    for (; i < to; ++i)
        if (a[i] != b[i]) return i;
    return to;
}
}  // namespace

// The page's bytes below `comparable` are told apart from the file's: only the runs that
// change it are imaged and written (a reset that flags every record of a table changes a
// byte or two in each, and the file's own bytes need neither an image nor a write). The
// rest of the page, past what the file holds or past a cut, is written whole.
int Journal::planPage(Entry& e, const File& disk, uint64_t at, const std::string& bytes, uint64_t comparable) {
    const uint64_t end = at + bytes.size();
    const uint64_t stop = std::min(end, std::max(at, comparable));
    bool open = false;  // the last run may still grow
    auto addRun = [&](uint64_t from, uint64_t to) {
        const char* p = bytes.data() + (from - at);
        if (open && !e.runs.empty() && from - (e.runs.back().at + e.runs.back().len) < kWriteGap)
            e.runs.back().len = size_t(to - e.runs.back().at);
        else
            e.runs.push_back({from, p, size_t(to - from)});
        open = true;
    };
    for (uint64_t pos = at; pos < stop; pos += kCompareChunk) {
        const size_t n = size_t(std::min<uint64_t>(kCompareChunk, stop - pos));
        if (m_diskBytes.size() < n) {
            KeptStrings::ensureRoom(m_diskBytes, kCompareChunk, false);
            m_diskBytes.resize(n);
        }
        size_t got = 0;
        if (disk.readDisk(pos, m_diskBytes.data(), n, got) != 0) return e4trans;
        // A file shorter than its size under the lock reads as zeros there, as the cut to
        // the staged size leaves it.
        if (got < n) std::memset(m_diskBytes.data() + got, 0, n - got);
        const char* mine = bytes.data() + (pos - at);
        const char* theirs = m_diskBytes.data();
        const bool fresh = noneIn(e.imaged, pos, pos + n);
        for (size_t i = firstDifference(mine, theirs, 0, n); i < n;) {
            size_t last = i + 1;  // one past the last changed byte of this image
            size_t next = firstDifference(mine, theirs, last, n);
            while (next < n && next - last < kImageGap) {
                last = next + 1;
                next = firstDifference(mine, theirs, last, n);
            }
            if (int rc = imageBytes(e, pos + i, theirs + i, last - i, fresh); rc != 0) return rc;
            addRun(pos + i, pos + last);
            i = next;
        }
        // Every byte of the chunk is imaged now or goes down as the file holds it: nothing
        // later in the commit images it again.
        (void)takeUncovered(e.imaged, pos, pos + n);
    }
    // Growth, or bytes after a cut (imaged with the cut): all of it goes down.
    if (stop < end) addRun(stop, end);
    return 0;
}

// The file's record and the before-image of every byte the commit will change or cut off,
// read from the file as it stands (invariant 3). Growth needs no image; a table whose
// growth went ahead has its record already (invariant 6).
int Journal::imageEntry(Entry& e, const File& disk) {
    uint64_t original = e.recordedSize;
    if (original == UINT64_MAX) {
        const int64_t size = disk.size();
        if (size < 0) return e4trans;
        original = uint64_t(size);
        if (int rc = recordFile(e, original); rc != 0) return rc;
        e.recordedSize = original;
    }
    e.runs.clear();
    const uint64_t comparable = std::min(original, e.diskLimit);
    for (const auto& [at, bytes] : e.pages)
        if (int rc = planPage(e, disk, at, bytes, comparable); rc != 0) return rc;
    for (const auto& [from, to] : e.early)
        if (int rc = imageRange(e, disk, from, std::min(original, to)); rc != 0) return rc;
    if (e.diskLimit < original)
        if (int rc = imageRange(e, disk, e.diskLimit, original); rc != 0) return rc;
    return 0;
}

// The staged state onto the file: the cut first, then the pages, then the size.
int Journal::writeEntry(Entry& e, File& disk) {
    const int64_t now = disk.size();
    if (now < 0) return e4write;
    const uint64_t want = stagedSizeOf(e, now);
    if (e.diskLimit < uint64_t(now) && disk.truncate(e.diskLimit) != 0) return e4write;
    const char* step = isIndexPath(e.absPath) ? "index.write" : "data.write";
    for (const Entry::Run& r : e.runs) {
        if (disk.write(r.at, r.bytes, r.len) != 0) return e4write;
        crashPoint(step);
    }
    if (disk.size() != int64_t(want) && disk.truncate(want) != 0) return e4write;
    return 0;
}

int Journal::commit() {
    if (m_order.empty()) {
        finish();
        return 0;
    }
    // The files afresh, with no journal: the transaction's own handles may be read-only
    // or closed by now. Each must still be the file that was written.
    std::vector<std::unique_ptr<File>> disks;
    for (const Entry* e : m_order) {
        auto f = std::make_unique<File>();
        struct stat st {};
        if (f->open(nullptr, e->absPath, false) != 0 || fstat(f->fd(), &st) != 0 || uint64_t(st.st_dev) != e->dev ||
            uint64_t(st.st_ino) != e->ino)
            return e4write;
        disks.push_back(std::move(f));
    }
    if (int rc = makeJournals(); rc != 0) return rc;
    for (size_t i = 0; i < m_order.size(); ++i)
        if (int rc = imageEntry(*m_order[i], *disks[i]); rc != 0) return rc;
    if (int rc = flushRecords(); rc != 0) return rc;
    for (size_t i = 0; i < m_order.size(); ++i) {
        for (const auto& [from, to] : m_order[i]->early) {
            std::string bytes(size_t(to - from), '\0');
            size_t got = 0;
            int rc = 0;
            if (readStaged(*disks[i], from, bytes.data(), bytes.size(), got, rc) == 0 || rc != 0) return e4write;
            if (disks[i]->write(from, bytes.data(), got) != 0) return e4write;
        }
    }
    crashPoint("journal.flagged");
    std::vector<std::function<int()>> round{[this] { return m_master->sync(); },
                                            [this] { return syncDirectory(m_masterDir); }};
    for (auto& [dir, child] : m_children) {
        File* c = child.get();
        const std::string d = dir;
        round.push_back([c] { return c->sync(); });
        round.push_back([d] { return syncDirectory(d); });
    }
    if (runRound(round) != 0) return e4write;
    crashPoint("journal.write");
    round.clear();
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (writeEntry(*m_order[i], *disks[i]) != 0) return e4write;
        File* f = disks[i].get();
        round.push_back([f] { return f->sync(); });
    }
    if (runRound(round) != 0) return e4write;
    crashPoint("commit.synced");
    std::string path = (fs::path(m_masterDir) / (std::string(kPrefix) + m_id + kSuffix)).string();
    if (::unlink(path.c_str()) != 0) return e4write;
    (void)syncDirectory(m_masterDir);
    crashPoint("commit.unlinked");
    finish();
    return 0;
}

void Journal::finish() {
    std::string name = std::string(kPrefix) + m_id + kSuffix;
    for (auto& [dir, child] : m_children) ::unlink((fs::path(dir) / name).c_str());
    m_children.clear();
    m_master.reset();
    m_files.clear();
    m_order.clear();
    m_masterSize = 0;
    m_pending.clear();
    m_generation = ++g_generations;  // every File's slot of this transaction goes stale
}

int Journal::rollback() {
    if (!m_master) {
        finish();
        return 0;
    }
    std::string path = (fs::path(m_masterDir) / (std::string(kPrefix) + m_id + kSuffix)).string();
    int rc = applyMaster(*m_master, path);
    if (rc != 0) return e4rollback;
    finish();
    return 0;
}

int Journal::liveJournalIn(const std::string& dir) {
    for (const std::string& path : journalsIn(dir)) {
        File f;
        if (f.open(nullptr, path, true) != 0) continue;
        if (!f.lockable(0, 1)) return 1;
    }
    return 0;
}

int Journal::anyJournalIn(const std::string& dir) { return journalsIn(dir).empty() ? 0 : 1; }

int Journal::recoverDirectory(const std::string& dir) {
    int result = 0;
    removeDeadScratch(dir);
    for (const std::string& path : journalsIn(dir)) {
        File f;
        if (f.open(nullptr, path, false) != 0) continue;
        crashPoint("recovery.opened");
        if (f.lock(0, 1, true) != 0) continue;  // its owner is alive
        if (!stillNamed(f, path)) continue;      // its owner finished it meanwhile
        std::vector<Record> recs = readRecords(f);
        ParsedHeader h = parseHeader(recs);
        if (!h.valid || h.master) {
            if (applyMaster(f, path) != 0) result = e4recover;
            continue;
        }
        std::string masterPath = (fs::path(dir) / h.masterRel).lexically_normal().string();
        File m;
        if (m.open(nullptr, masterPath, false) != 0) {
            // The master is gone: its transaction committed (or was rolled back) already.
            ::unlink(path.c_str());
            continue;
        }
        if (m.lock(0, 1, true) != 0) continue;
        if (!stillNamed(m, masterPath)) {
            ::unlink(path.c_str());
            continue;
        }
        if (applyMaster(m, masterPath) != 0) {
            result = e4recover;
            continue;
        }
        ::unlink(path.c_str());
    }
    return result;
}

}  // namespace xbase
