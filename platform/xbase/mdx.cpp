// The .mdx B-tree (layout in mdx.h). Design notes:
//  - Blocks are cached per open file; the cache is trusted only while the file's change
//    counter (header offset 48) is the one last seen, and is checked under the file lock
//    at the start of every call (in a key-order step, only once a change notice came for
//    the file since the last check; change_watch.h). Writers bump it once per call.
//  - Readers hold a shared lock and writers an exclusive one on one byte far past the end
//    of the file, for the length of one call, so two processes never see a half-split tree.
//  - A split keeps the right half in the old block, so the parent's entry for it keeps its
//    bound and only the new left block needs an entry. Emptied blocks are unlinked and left
//    unused until the next rebuild (the free list stays 0, as other writers expect).
#include "platform/xbase/mdx.h"

#include "platform/win/clock.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/journal.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace xbase {

namespace {

constexpr int kHdrCounter = 48;
constexpr int kHdrCaseRules = 52;  // language driver whose upper case built the keys (0: ASCII)
constexpr int kHdrPages = 32;
constexpr int kTagTable = 544;
constexpr int kTagSlot = 32;
constexpr int kHeaderPages = 4;  // file header and tag table: two blocks
constexpr int kTagFilterFlag = 245;
constexpr int kTagFilter = 762;
constexpr uint64_t kLockOffset = 0x7FFFFFF0ull;
constexpr int kHdrInUse = 56;
constexpr int kInUseSlots = 32;
constexpr uint64_t kSlotLock = kLockOffset - 0x100;  // + slot
constexpr int kLockTries = 20000;  // 1 ms apart: a call of another process ends long before
constexpr size_t kMaxCachedBlocks = 65536;  // 64 MiB per open file

inline int roundUp4(int v) { return (v + 3) & ~3; }


struct Bcd {
    bool zero = true;
    bool neg = false;
    int exp = 0;         // value = 0.d1d2... * 10^exp
    int64_t mant = 0;    // 15 significant digits, rounded
};

Bcd decodeBcd(const char* k) {
    Bcd r;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(k);
    int count = (p[1] >> 2) & 0x1F;
    int nd = std::min(count, 20);
    auto digit = [p](int i) {
        int d = (i & 1) ? (p[2 + i / 2] & 0x0F) : (p[2 + i / 2] >> 4);
        return d > 9 ? 9 : d;
    };
    int first = 0;
    while (first < nd && digit(first) == 0) ++first;
    if (first == nd) return r;
    r.zero = false;
    r.neg = (p[1] & 0x80) != 0;
    r.exp = int(p[0]) - 0x34 - first;
    int64_t m = 0;
    int taken = 0;
    for (int i = first; i < nd && taken < 15; ++i, ++taken) m = m * 10 + digit(i);
    for (; taken < 15; ++taken) m *= 10;
    int nextIdx = first + 15;
    if (nextIdx < nd && digit(nextIdx) >= 5) {
        ++m;
        if (m == 1000000000000000LL) {
            m = 100000000000000LL;
            ++r.exp;
        }
    }
    r.mant = m;
    return r;
}

int compareDecoded(const Bcd& x, const Bcd& y) {
    auto sgn = [](const Bcd& v) { return v.zero ? 0 : (v.neg ? -1 : 1); };
    int sx = sgn(x), sy = sgn(y);
    if (sx != sy) return sx < sy ? -1 : 1;
    if (sx == 0) return 0;
    int mag;
    if (x.exp != y.exp) mag = x.exp < y.exp ? -1 : 1;
    else mag = x.mant < y.mant ? -1 : (x.mant > y.mant ? 1 : 0);
    return sx > 0 ? mag : -mag;
}

// A numeric key's place in compareDecoded's order read straight off its bytes: sign, exponent
// and the 15 leading digits as packed nibbles, which order as the digits do. Keys this engine
// writes fit; one with a digit above 9, over 16 digits or over 15 significant ones (which
// decodeBcd rounds) is left to the full decode.
struct BcdOrder {
    int sign = 0;  // -1, 0 (zero), 1
    int exp = 0;
    uint64_t digits = 0;
};

inline bool quickBcd(const char* k, BcdOrder& out) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(k);
    int nd = (p[1] >> 2) & 0x1F;
    if (nd > 16) return false;
    uint64_t v;
    std::memcpy(&v, p + 2, 8);
    v = __builtin_bswap64(v);  // digit 0 in the top nibble
    v = nd == 0 ? 0 : v & (~uint64_t(0) << (4 * (16 - nd)));
    if (((v >> 3) & ((v >> 2) | (v >> 1)) & 0x1111111111111111ULL) != 0) return false;
    if (v == 0) {
        out = {};
        return true;
    }
    int first = __builtin_clzll(v) / 4;
    if (nd - first > 15) return false;
    out.sign = (p[1] & 0x80) ? -1 : 1;
    out.exp = int(p[0]) - 0x34 - first;
    out.digits = v << (4 * first);
    return true;
}

// Sixteen packed decimal digits (the first in the top nibble) as their number.
inline uint64_t packedDigitsValue(uint64_t v) {
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10 + (v & 0x0F0F0F0F0F0F0F0FULL);
    v = ((v >> 8) & 0x00FF00FF00FF00FFULL) * 100 + (v & 0x00FF00FF00FF00FFULL);
    v = ((v >> 16) & 0x0000FFFF0000FFFFULL) * 10000 + (v & 0x0000FFFF0000FFFFULL);
    return (v >> 32) * 100000000ULL + (v & 0xFFFFFFFFULL);
}

BcdOrder bcdOrderOf(const Bcd& b) {
    BcdOrder o;
    if (b.zero) return o;
    o.sign = b.neg ? -1 : 1;
    o.exp = b.exp;
    int64_t m = b.mant;
    for (int i = 1; i <= 15; ++i, m /= 10) o.digits |= uint64_t(m % 10) << (4 * i);
    return o;
}

inline int compareOrder(const BcdOrder& x, const BcdOrder& y) {
    if (x.sign != y.sign) return x.sign < y.sign ? -1 : 1;
    if (x.sign == 0) return 0;
    int mag;
    if (x.exp != y.exp) mag = x.exp < y.exp ? -1 : 1;
    else mag = x.digits < y.digits ? -1 : (x.digits > y.digits ? 1 : 0);
    return x.sign > 0 ? mag : -mag;
}

int compareBcd(const char* a, const char* b) {
    if (std::memcmp(a, b, kMdxNumericKeyLen) == 0) return 0;
    return compareDecoded(decodeBcd(a), decodeBcd(b));
}

// The sorted order as positions in the entries: the entries themselves stay where they
// are, as a sorted copy of a large tag faults in as much fresh memory again.
template <class Item>
using ScratchVector = std::vector<Item, ScratchAlloc<Item>>;

template <class Item>
std::vector<uint32_t> orderOf(const ScratchVector<Item>& items) {
    std::vector<uint32_t> order(items.size());
    for (size_t k = 0; k < items.size(); ++k) order[k] = items[k].at;
    return order;
}

// An entry to sort by a value of W 64-bit words (the first the most significant) in the
// tag's order, the record number breaking ties.
template <int W>
struct KeyedItem {
    uint64_t key[W];
    uint32_t recNo;
    uint32_t at;
};

// Sorts by (key, record) and gives the order (see orderOf). Entries added in record order
// (a rebuild from the table) go through a radix sort, which is stable, so within a key
// they keep that order: a comparison sort of a million entries spent most of its time
// waiting for memory, and grew faster than n log n. Others sort by comparison.
template <int W>
std::vector<uint32_t> orderByKey(ScratchVector<KeyedItem<W>>& items) {
    bool inRecordOrder = true;
    for (size_t i = 1; inRecordOrder && i < items.size(); ++i) inRecordOrder = items[i - 1].recNo < items[i].recNo;
    if (!inRecordOrder) {
        std::sort(items.begin(), items.end(), [](const KeyedItem<W>& x, const KeyedItem<W>& y) {
            for (int w = 0; w < W; ++w)
                if (x.key[w] != y.key[w]) return x.key[w] < y.key[w];
            return x.recNo < y.recNo;
        });
        return orderOf(items);
    }
    ScratchVector<KeyedItem<W>> out(items.get_allocator());
    for (int w = W - 1; w >= 0; --w) {
        uint64_t differ = 0;  // the bits in which some key differs from the first
        for (const KeyedItem<W>& it : items) differ |= it.key[w] ^ items[0].key[w];
        for (int shift = 0; shift < 64; shift += 8) {
            if (((differ >> shift) & 0xFF) == 0) continue;
            if (out.empty()) out.resize(items.size());
            size_t start[257] = {};
            for (const KeyedItem<W>& it : items) ++start[((it.key[w] >> shift) & 0xFF) + 1];
            for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
            for (const KeyedItem<W>& it : items) out[start[(it.key[w] >> shift) & 0xFF]++] = it;
            items.swap(out);
        }
    }
    return orderOf(items);
}

// N entries in compareBcd's order, each key decoded once rather than at every comparison,
// as one number: the sign, then the exponent and the 15-digit mantissa, the magnitude
// turned round below zero.
std::vector<uint32_t> sortNumeric(const MdxKeys& es, int keyLen, bool descending, BuildScratch* scratch) {
    ScratchVector<KeyedItem<1>> items(es.size(), ScratchAlloc<KeyedItem<1>>(scratch));
    constexpr uint64_t kZero = uint64_t(1) << 62;
    for (size_t i = 0; i < es.size(); ++i) {
        // A key this engine writes is read off its nibbles (the 15 digits as a number, the
        // 16th nibble zero); anything else is decoded in full. Both give decodeBcd's value.
        Bcd b;
        BcdOrder o;
        if (quickBcd(es.key(i, keyLen), o)) {
            b.zero = o.sign == 0;
            b.neg = o.sign < 0;
            b.exp = o.exp;
            b.mant = int64_t(packedDigitsValue(o.digits) / 10);
        } else {
            b = decodeBcd(es.key(i, keyLen));
        }
        uint64_t key = kZero;
        if (!b.zero) {
            // The exponent lies within -71 .. 204 and the mantissa below 10^15 < 2^50.
            const uint64_t mag = (uint64_t(b.exp + 1024) << 50) | uint64_t(b.mant);
            key = b.neg ? kZero - 1 - mag : kZero + mag;
        }
        items[i] = {{descending ? ~key : key}, es.recNos[i], uint32_t(i)};
    }
    return orderByKey(items);
}

double dateValue(const char* k) {
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, k, 8);  // a byte at a time was most of a date compare
    } else {
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | uint8_t(k[i]);
    }
    return std::bit_cast<double>(bits);
}

// D entries in compareKeys' order, each day number read once (sorting positions that read
// both keys at every comparison took a fifth of a three-tag build), as its double's bits
// turned so that they order as the doubles do.
std::vector<uint32_t> sortDate(const MdxKeys& es, int keyLen, bool descending, BuildScratch* scratch) {
    ScratchVector<KeyedItem<1>> items(es.size(), ScratchAlloc<KeyedItem<1>>(scratch));
    for (size_t i = 0; i < es.size(); ++i) {
        double day = dateValue(es.key(i, keyLen));
        if (day == 0) day = 0;  // -0 equals 0
        const uint64_t bits = std::bit_cast<uint64_t>(day);
        const uint64_t key = bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
        items[i] = {{descending ? ~key : key}, es.recNos[i], uint32_t(i)};
    }
    return orderByKey(items);
}

// C entries in byte order (see orderOf): the first sixteen bytes of each key sit in the
// sorted item as two numbers, so most comparisons never reach the keys themselves. Keys
// of sixteen bytes or fewer are those numbers, sorted by radix.
std::vector<uint32_t> sortChar(const MdxKeys& es, int keyLen, bool descending, BuildScratch* scratch) {
    if (keyLen <= 16) {
        ScratchVector<KeyedItem<2>> items(es.size(), ScratchAlloc<KeyedItem<2>>(scratch));
        for (size_t i = 0; i < es.size(); ++i) {
            uint64_t h[2] = {0, 0};
            const auto* k = reinterpret_cast<const uint8_t*>(es.key(i, keyLen));
            for (int b = 0; b < 16; ++b) h[b / 8] = (h[b / 8] << 8) | (b < keyLen ? k[b] : 0);
            if (descending) h[0] = ~h[0], h[1] = ~h[1];
            items[i] = {{h[0], h[1]}, es.recNos[i], uint32_t(i)};
        }
        return orderByKey(items);
    }
    struct Item {
        uint64_t head[2];
        const char* key;
        uint32_t recNo;
        uint32_t at;
    };
    const size_t headLen = size_t(std::min(keyLen, 16));
    ScratchVector<Item> items(es.size(), ScratchAlloc<Item>(scratch));
    for (size_t i = 0; i < es.size(); ++i) {
        uint64_t h[2] = {0, 0};
        const auto* k = reinterpret_cast<const uint8_t*>(es.key(i, keyLen));
        for (size_t b = 0; b < 16; ++b) h[b / 8] = (h[b / 8] << 8) | (b < headLen ? k[b] : 0);
        items[i] = {{h[0], h[1]}, es.key(i, keyLen), es.recNos[i], uint32_t(i)};
    }
    const size_t restLen = size_t(keyLen) - headLen;
    std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        int c = x.head[0] != y.head[0]   ? (x.head[0] < y.head[0] ? -1 : 1)
                : x.head[1] != y.head[1] ? (x.head[1] < y.head[1] ? -1 : 1)
                                         : (restLen ? std::memcmp(x.key + headLen, y.key + headLen, restLen) : 0);
        if (descending) c = -c;
        return c != 0 ? c < 0 : x.recNo < y.recNo;
    });
    return orderOf(items);
}


void todayYmd(uint8_t* p) {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    p[0] = uint8_t(st.wYear >= 1900 ? st.wYear - 1900 : 0);
    p[1] = uint8_t(st.wMonth);
    p[2] = uint8_t(st.wDay);
}

std::string upperName(std::string_view s) {
    std::string r(s.substr(0, 10));
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

// Blocks gathered for one write (a build's window, the blocks a hold kept back), in a 2 MB
// slab of the process's spare slabs (slab_room.h), which goes back to them afterwards: a
// fresh buffer for each build or flush cost a page fault every 4 KB, a third of a three-tag
// build at 10^4 and of a hold's flush.
class RunBuffer {
public:
    static constexpr size_t kBytes = size_t(2) << 20;
    RunBuffer() : m_room(kBytes), m_base(reinterpret_cast<uint8_t*>(m_room.take())) {}
    ~RunBuffer() { m_room.give(reinterpret_cast<char*>(m_base)); }
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;
    const uint8_t* data() const { return m_base; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    bool full() const { return m_size + kMdxBlockSize > kBytes; }
    // A block more at the end, zeroed or a copy of `from`.
    uint8_t* addBlock(const uint8_t* from = nullptr) {
        uint8_t* b = m_base + m_size;
        if (from) std::memcpy(b, from, kMdxBlockSize);
        else std::memset(b, 0, kMdxBlockSize);
        m_size += kMdxBlockSize;
        return b;
    }

private:
    SlabRoom m_room;
    uint8_t* m_base;
    size_t m_size = 0;
};

}  // namespace

void* BuildScratch::take(size_t bytes, size_t align) {
    if (!m_base && !m_failed) {
        try {
            m_base = m_room.take();
        } catch (const std::bad_alloc&) {
            m_failed = true;
        }
    }
    if (!m_base) return nullptr;
    const size_t at = (m_used + align - 1) & ~(align - 1);
    if (at > kBytes || bytes > kBytes - at) return nullptr;
    m_used = at + bytes;
    return m_base + at;
}

// ---------------------------------------------------------------- keys

std::string mdxCharKey(std::string_view text, int keyLen) {
    std::string k(text.substr(0, size_t(std::max(keyLen, 0))));
    k.resize(size_t(std::max(keyLen, 0)), ' ');
    return k;
}

std::string mdxNumericKey(std::string_view t) {
    std::string key(kMdxNumericKeyLen, '\0');
    mdxNumericKeyInto(t, key.data());
    return key;
}

void mdxNumericKeyInto(std::string_view t, char* key) {
    constexpr size_t kDigits = 20;  // beyond the format's precision
    std::memset(key, 0, kMdxNumericKeyLen);
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    // The first kDigits significant digits, and how many there are up to the last that is
    // not zero (trailing zeros are dropped before the cut to kDigits, not after it).
    char digits[kDigits];
    size_t seen = 0, upToLastNonZero = 0;
    int intDigits = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (seen == 0 && c == '0') {
                if (point) --intDigits;  // leading zeros after the point lower the exponent
                continue;
            }
            if (seen < kDigits) digits[seen] = c;
            ++seen;
            if (c != '0') upToLastNonZero = seen;
            if (!point) ++intDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (any && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        int e = 0;
        auto r = std::from_chars(t.data() + i + 1 + (t.size() > i + 1 && t[i + 1] == '+' ? 1 : 0),
                                 t.data() + t.size(), e);
        if (r.ec == std::errc()) intDigits += e;
    }
    const size_t taken = std::min(upToLastNonZero, kDigits);
    if (taken == 0 || intDigits > 0x7F - 0x34 || intDigits < -0x34) {
        key[0] = char(0x34);
        key[1] = char(0x01);
        return;
    }
    int count = int(taken);
    if (count % 2) ++count;  // whole bytes of digits, as other writers store them
    key[0] = char(0x34 + intDigits);
    key[1] = char((count << 2) | 0x01 | (neg ? 0x80 : 0));
    for (size_t d = 0; d < taken; ++d) {
        uint8_t v = uint8_t(digits[d] - '0');
        uint8_t& b = reinterpret_cast<uint8_t&>(key[2 + d / 2]);
        b = uint8_t(d % 2 == 0 ? (v << 4) : (b | v));
    }
}

std::string mdxNumericKey(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    return mdxNumericKey(std::string_view(buf, size_t(r.ptr - buf)));
}

std::string mdxDateKey(long julian) {
    std::string k(8, '\0');
    mdxDateKeyInto(julian, k.data());
    return k;
}

void mdxDateKeyInto(long julian, char* key) {
    double d = julian > 0 ? double(julian) : 0.0;
    uint64_t bits = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) key[i] = char((bits >> (8 * i)) & 0xFF);
}

double mdxNumericValue(std::string_view key) {
    if (key.size() < kMdxNumericKeyLen) return 0;
    Bcd b = decodeBcd(key.data());
    if (b.zero) return 0;
    double v = double(b.mant) * std::pow(10.0, b.exp - 15);
    return b.neg ? -v : v;
}

// ---------------------------------------------------------------- locking

struct MdxLockGuard {
    MdxFile* f;
    int rc;
    MdxLockGuard(MdxFile* file, bool write, bool refresh = true) : f(file) {
        rc = write ? f->lockWrite(refresh) : f->lockRead();
    }
    ~MdxLockGuard() {
        if (rc == 0) f->unlock();
    }
};

int MdxFile::lockRead(bool optimistic) {
    if (m_lockDepth++ > 0) return 0;
    // Held (the table or a transaction's write lock): no other writer can have moved it.
    if (m_hold || m_held) return holdCall();
    // Nobody wrote since the cache was filled: the call may run on cached blocks without
    // the lock (a block it lacks is read under the lock, see readBlock).
    if (optimistic && m_cacheValid) {
        // Nobody wrote to the file since the counter last matched: nothing to read.
        if (m_watch.unchangedSince(m_confirmed)) {
            m_optimistic = true;
            return 0;
        }
        const WatchStamp stamp = m_watch.stamp(m_file);
        uint8_t b[4];
        if (m_file.read(kHdrCounter, b, 4) == 0 && getU32(b) == m_counter) {
            m_confirmed = stamp;
            m_confirmedLocked = false;
            m_optimistic = true;
            return 0;
        }
    }
    for (int i = 0;; ++i) {
        int rc = m_file.lock(kLockOffset, 1, false);
        if (rc == 0) break;
        if (rc != r4locked || i >= kLockTries) {
            --m_lockDepth;
            return rc == r4locked ? r4locked : rc;
        }
        win::clock().sleepMillis(1);
    }
    int rc = refresh();
    if (rc != 0) unlock();
    return rc;
}

int MdxFile::lockWrite(bool refreshCache) {
    if (m_file.readOnly()) return e4write;
    if (m_lockDepth++ > 0) return 0;
    if (m_hold || m_held) return holdCall();
    for (int i = 0;; ++i) {
        int rc = m_file.lock(kLockOffset, 1, true);
        if (rc == 0) break;
        if (rc != r4locked || i >= kLockTries) {
            --m_lockDepth;
            return rc;
        }
        win::clock().sleepMillis(1);
    }
    if (m_file.io() && m_file.io()->journal) m_held = true;
    int rc = refreshCache ? refresh() : 0;
    if (rc != 0) unlock();
    return rc;
}

void MdxFile::unlock() {
    if (m_lockDepth == 0 || --m_lockDepth > 0) return;
    if (m_optimistic) {
        m_optimistic = false;
        return;
    }
    if (!m_held && !m_hold) (void)m_file.unlock(kLockOffset, 1);
}

void MdxFile::endTransaction() {
    if (m_writeDepth == 0) clearMark();
    if (!m_held) return;
    m_held = false;
    if (m_hold) (void)m_file.lock(kLockOffset, 1, false);  // back to the hold's shared lock
    else if (m_lockDepth == 0) (void)m_file.unlock(kLockOffset, 1);
}

// A call while the connection holds the table: no other writer can have moved the file.
int MdxFile::holdCall() {
    int rc = m_cacheValid ? 0 : loadAll();
    if (rc != 0) --m_lockDepth;
    return rc;
}

namespace {
int lockWithTries(File& f, bool exclusive) {
    for (int i = 0;; ++i) {
        int rc = f.lock(kLockOffset, 1, exclusive);
        if (rc == 0 || rc != r4locked || i >= kLockTries) return rc;
        win::clock().sleepMillis(1);
    }
}
}  // namespace

int MdxFile::beginHold() {
    if (m_hold || !isOpen() || m_lockDepth > 0) return 0;
    if (!m_held) {
        int rc = lockWithTries(m_file, false);
        if (rc != 0) return rc;
    }
    int rc = refresh();
    if (rc != 0) {
        if (!m_held) (void)m_file.unlock(kLockOffset, 1);
        return rc;
    }
    m_hold = true;
    return 0;
}

int MdxFile::endHold() {
    if (!m_hold) return 0;
    // A failed write has dropped what was kept (abandonMark): the hold ends either way.
    int rc = flushDeferred();
    m_hold = false;
    if (rc == 0 && m_writeDepth == 0 && !inTransaction()) clearMark();
    if (!m_held && m_lockDepth == 0) (void)m_file.unlock(kLockOffset, 1);
    return rc;
}

int MdxFile::flushDeferred() {
    if (m_dirty.empty() && !m_headerDirty) {
        if (m_writeDepth == 0 && !runOfWrites()) clearMark();
        return 0;
    }
    if (!m_held) {
        int rc = lockWithTries(m_file, true);
        if (rc != 0) {
            abandonMark();
            return rc;
        }
    }
    int rc = markFirst();
    std::sort(m_dirty.begin(), m_dirty.end());
    // Neighbouring blocks go out in one write (in a transaction into its pages), up to 2 MB
    // a write: a run gathered whole (a build's or a burst of splits' new blocks, tens of MB)
    // spent more on growing its buffer than on the write. A lone block goes from the cache.
    std::optional<RunBuffer> run;
    uint32_t runStart = 0;
    const uint8_t* lone = nullptr;
    auto flushRun = [&] {
        if (rc == 0 && lone) rc = m_file.write(uint64_t(runStart) * kMdxPageSize, lone, kMdxBlockSize);
        else if (rc == 0 && run && !run->empty()) rc = m_file.write(uint64_t(runStart) * kMdxPageSize, run->data(), run->size());
        lone = nullptr;
        if (run) run->clear();
    };
    size_t runBytes = 0;
    for (uint32_t page : m_dirty) {
        if (runBytes && (page != runStart + uint32_t(runBytes / kMdxPageSize) || runBytes >= RunBuffer::kBytes)) {
            flushRun();
            runBytes = 0;
        }
        const uint8_t* b = m_cache[page].bytes.data();
        if (!runBytes) {
            runStart = page;
            lone = b;
        } else {
            if (lone) {
                if (!run) run.emplace();
                run->addBlock(lone);
                lone = nullptr;
            }
            run->addBlock(b);
        }
        runBytes += kMdxBlockSize;
    }
    flushRun();
    if (rc == 0 && m_headerDirty) rc = writeCounter();
    if (rc != 0) {
        abandonMark();
        if (!m_held) (void)m_file.lock(kLockOffset, 1, false);
        return rc;
    }
    for (uint32_t page : m_dirty) m_cache[page].dirty = false;
    m_dirty.clear();
    m_headerDirty = false;
    if (m_writeDepth == 0 && !runOfWrites()) clearMark();
    // Inside a transaction the written pages stay locked until it ends.
    if (m_file.io() && m_file.io()->journal) m_held = true;
    else (void)m_file.lock(kLockOffset, 1, false);
    return 0;
}

// ---------------------------------------------------------------- in-use marks

int MdxFile::beginWrite(bool later) {
    if (!m_file.isOpen() || m_file.readOnly() || m_writeDepth++ > 0) return 0;
    if (m_slot < 0) {
        // A marked slot whose lock is free is a dead writer's: its mark waits for a rebuild.
        uint8_t marks[kInUseSlots] = {};
        (void)m_file.read(kHdrInUse, marks, sizeof marks);
        for (int i = 0; i < kInUseSlots && m_slot < 0; ++i)
            if (marks[i] != 1 && m_file.lock(kSlotLock + uint64_t(i), 1, true) == 0) m_slot = i;
        if (m_slot < 0) return 0;  // every slot taken: this writer's changes go unmarked
    }
    int rc = 0;
    if (!m_marked) {  // else blocks of an earlier change still wait in the cache
        uint8_t one = 1;
        rc = m_file.writeUnjournaled(kHdrInUse + m_slot, &one, 1);
        if (rc == 0) m_marked = true;
    }
    // A power cut keeps only what was synced: the mark must be on the disk before any byte
    // of the change is. A transaction's journal covers its own changes.
    if (rc == 0 && !later) rc = markFirst();
    if (rc != 0) m_writeDepth = 0;
    return rc;
}

int MdxFile::markFirst() {
    if (!m_marked || m_markSynced || inTransaction()) return 0;
    int rc = m_file.sync();
    if (rc == 0) m_markSynced = true;
    return rc;
}

// Blocks kept in the cache under a table hold reach the file later, in flushDeferred: the
// mark stays until they have. A run of changes (a transaction, a table hold) keeps its mark
// from the first change to the run's end: two writes of the mark around every change cost
// more than the change itself.
void MdxFile::endWrite(bool done) {
    if (m_writeDepth == 0) return;
    if (!done) m_writeFailed = true;
    if (--m_writeDepth > 0) return;
    if (std::exchange(m_writeFailed, false)) abandonMark();
    else if (m_dirty.empty() && !m_headerDirty && !runOfWrites()) clearMark();
}

void MdxFile::abandonMark() {
    invalidate();
    if (m_writeDepth > 0) {
        m_writeFailed = true;  // the change under way ends it
        return;
    }
    // Keys written already may name records the table took back: the mark goes up again.
    if (!m_marked && m_file.isOpen() && !m_file.readOnly())
        if (beginWrite() == 0) --m_writeDepth;
    if (m_slot >= 0 && m_marked) {
        (void)m_file.unlock(kSlotLock + uint64_t(m_slot), 1);
        m_slot = -1;
    }
    m_marked = false;
    m_markSynced = false;
}

void MdxFile::clearMark() {
    if (!m_marked || m_slot < 0 || !m_file.isOpen()) return;
    // The change's records, memo entries and keys reach the disk before the mark leaves it;
    // one that cannot be synced keeps the mark for the next open.
    if (m_markSynced && !inTransaction() && syncTogether({&m_file, m_companions[0], m_companions[1]}) != 0) return;
    uint8_t zero = 0;
    if (m_file.writeUnjournaled(kHdrInUse + m_slot, &zero, 1) == 0) {
        m_marked = false;
        m_markSynced = false;
    }
}

int MdxFile::takeDeadSlots(std::vector<int>& dead) {
    dead.clear();
    if (m_file.readOnly()) return 0;
    uint8_t marks[kInUseSlots];
    if (m_file.read(kHdrInUse, marks, sizeof marks) != 0) return e4index;
    for (int i = 0; i < kInUseSlots; ++i)
        if (marks[i] == 1 && i != m_slot && m_file.lock(kSlotLock + uint64_t(i), 1, true) == 0) dead.push_back(i);
    return 0;
}

void MdxFile::releaseSlots(const std::vector<int>& slots, bool clear) {
    uint8_t zero = 0;
    // The rebuilt tags reach the disk before the dead writers' marks leave it.
    if (clear && !slots.empty() && !inTransaction() && m_file.syncIfWritten() != 0) clear = false;
    for (int i : slots) {
        if (clear) (void)m_file.writeUnjournaled(kHdrInUse + i, &zero, 1);
        (void)m_file.unlock(kSlotLock + uint64_t(i), 1);
    }
}

bool MdxFile::othersWriting() {
    uint8_t marks[kInUseSlots];
    if (m_file.read(kHdrInUse, marks, sizeof marks) != 0) return false;
    for (int i = 0; i < kInUseSlots; ++i)
        if (marks[i] == 1 && i != m_slot) return true;
    return false;
}

// ---------------------------------------------------------------- file

MdxFile::~MdxFile() { close(); }

void MdxFile::close() {
    // A change whose blocks cannot be written keeps its mark: the next open rebuilds.
    if (isOpen() && flushDeferred() == 0 && m_writeDepth == 0) clearMark();
    m_hold = false;
    m_dirty.clear();
    m_headerDirty = false;
    m_held = false;
    m_slot = -1;
    m_writeDepth = 0;
    m_marked = false;
    m_markSynced = false;
    m_writeFailed = false;
    m_companions = {};
    m_file.close();
    m_watch.release();
    m_confirmed = {};
    m_cache.release();
    m_tags.clear();
    m_cacheValid = false;
    ++m_generation;
    m_lockDepth = 0;
}

void MdxFile::invalidate() {
    ++m_generation;
    m_confirmed = {};
    m_cache.clear();
    m_dirty.clear();
    m_headerDirty = false;
    m_cacheValid = false;
}

std::vector<MdxTag*> MdxFile::tags() {
    std::vector<MdxTag*> r;
    for (auto& t : m_tags) r.push_back(t.get());
    return r;
}

MdxTag* MdxFile::tag(std::string_view name) {
    std::string n = upperName(name);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    for (auto& t : m_tags)
        if (t->name() == n) return t.get();
    return nullptr;
}

int MdxFile::open(IoContext* io, const std::string& nativePath, bool readOnly) {
    close();
    int rc = m_file.open(io, nativePath, readOnly);
    if (rc != 0) return rc;
    m_cacheValid = false;
    {
        // Under the read lock, so that no writer of another process is half-way through.
        MdxLockGuard lock(this, false);
        rc = lock.rc;
    }
    if (rc != 0) close();
    return rc;
}

int MdxFile::loadAll() {
    uint8_t h[kHeaderPages * kMdxPageSize];
    if (m_file.read(0, h, sizeof h) != 0) return e4index;
    if (h[0] != 2 || getU16(h + 22) != kMdxBlockSize || getU16(h + 20) != kMdxBlockSize / kMdxPageSize)
        return e4index;
    int count = getU16(h + 28);
    if (count > kMdxMaxTags) return e4index;
    m_tableName.assign(reinterpret_cast<const char*>(h + 4), strnlen(reinterpret_cast<const char*>(h + 4), 16));
    m_production = h[24] != 0;
    m_language = h[31];
    m_caseRules = h[kHdrCaseRules];
    m_pages = getU32(h + kHdrPages);
    m_counter = getU32(h + kHdrCounter);
    m_cache.clear();
    m_cacheValid = true;
    ++m_generation;
    if (m_tags.empty()) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* slot = h + kTagTable + i * kTagSlot;
            auto t = std::unique_ptr<MdxTag>(new MdxTag(this, getU32(slot)));
            const char* nm = reinterpret_cast<const char*>(slot + 4);
            t->m_spec.name.assign(nm, strnlen(nm, 11));
            m_tags.push_back(std::move(t));
        }
    } else if (int(m_tags.size()) != count) {
        return e4index;  // another program changed the tag list under us
    } else {
        // A rebuild moves the tag headers; a rolled-back one puts them back.
        for (int i = 0; i < count; ++i) m_tags[size_t(i)]->m_headerPage = getU32(h + kTagTable + i * kTagSlot);
    }
    for (auto& t : m_tags) {
        int rc = t->loadHeader();
        if (rc != 0) return rc;
    }
    // Each tree is its tag's own: a root in another tag's tree or header would read the
    // other tag's keys and write new keys into it.
    for (auto& t : m_tags)
        for (auto& u : m_tags)
            if (t != u && (t->m_root == u->m_root || t->m_root == u->m_headerPage)) return e4index;
    return 0;
}

int MdxFile::refresh() {
    const WatchStamp stamp = m_watch.stamp(m_file);
    uint8_t b[4];
    if (m_file.read(kHdrCounter, b, 4) != 0) return e4index;
    if (m_cache.size() > kMaxCachedBlocks && m_dirty.empty()) {  // only here: no call holds a block
        m_cache.clear();
        ++m_generation;
    }
    int rc = m_cacheValid && getU32(b) == m_counter ? 0 : loadAll();
    confirmLocked(rc == 0 ? stamp : WatchStamp{});
    return rc;
}

void MdxFile::confirmLocked(const WatchStamp& stamp) {
    m_confirmed = m_dirty.empty() && !m_headerDirty ? stamp : WatchStamp{};
    m_confirmedLocked = bool(m_confirmed);
}

int MdxFile::readMissing(uint32_t page, const uint8_t*& out) {
    static_assert(kFirstTreePage == kHeaderPages);
    if (page < kHeaderPages || (m_pages && uint64_t(page) + 2 > m_pages)) return e4index;
    Block* it = m_cache.find(page);
    if (!it) {
        if (m_optimistic && m_confirmedLocked && m_confirmed.counted && m_watch.unchangedSince(m_confirmed)) {
            // The stamp was taken under the lock, so no writer was half-way then, and none of
            // this engine's has begun since: the file is the tree the cache holds, and a block
            // read now is part of it unless a write began during the read.
            Block* b = m_cache.spare();
            int rc = fillBlock(page, *b);
            if (rc == 0 && !m_watch.unchangedSince(m_confirmed)) rc = kStale;
            if (rc != 0) {
                m_cache.giveBack(b);
                return rc;
            }
            m_cache.place(page, b);
            out = b->bytes.data();
            return 0;
        }
        if (m_optimistic) {
            // From here on under the lock; blocks already used are good only if nobody
            // has written since.
            int rc = lockWithTries(m_file, false);
            if (rc != 0) return rc;
            m_optimistic = false;
            const WatchStamp stamp = m_watch.stamp(m_file);
            uint8_t c[4];
            if (m_file.read(kHdrCounter, c, 4) != 0) return e4index;
            if (getU32(c) != m_counter) return kStale;
            // As a refresh under the lock would: later calls read what they lack without
            // it. Confirmed without the lock, every seek that missed a block took it.
            confirmLocked(stamp);
        }
        it = m_cache.spare();
        if (int rc = fillBlock(page, *it); rc != 0) {
            m_cache.giveBack(it);
            return rc;
        }
        m_cache.place(page, it);
    }
    out = it->bytes.data();
    return 0;
}

void MdxFile::readAhead(std::vector<uint32_t>& pages) {
    // Without the lock, only on readBlock's terms: the cache is the tree as it stood under
    // the lock, and no write of this engine began before a run was read to after it.
    const bool loose = m_optimistic;
    if (loose && !(m_confirmedLocked && m_confirmed.counted && m_watch.unchangedSince(m_confirmed))) return;
    constexpr uint32_t kBlockPages = kMdxBlockSize / kMdxPageSize;
    constexpr size_t kMostRun = 64;  // blocks in one read
    std::erase_if(pages, [&](uint32_t p) {
        return p < kHeaderPages || (m_pages && uint64_t(p) + kBlockPages > m_pages) || m_cache.find(p);
    });
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::vector<uint8_t> buf;
    for (size_t i = 0; i < pages.size();) {
        size_t run = 1;
        while (i + run < pages.size() && run < kMostRun && pages[i + run] == pages[i] + uint32_t(run) * kBlockPages) ++run;
        if (run > 1) {  // a block alone is left to readBlock
            buf.resize(run * size_t(kMdxBlockSize));
            size_t got = 0;
            if (m_file.readSome(uint64_t(pages[i]) * kMdxPageSize, buf.data(), buf.size(), got) != 0) return;
            if (loose && !m_watch.unchangedSince(m_confirmed)) return;
            for (size_t k = 0; k < run && (k + 1) * size_t(kMdxBlockSize) <= got; ++k) {
                Block* b = m_cache.spare();
                std::memcpy(b->bytes.data(), buf.data() + k * size_t(kMdxBlockSize), size_t(kMdxBlockSize));
                b->dirty = false;
                m_cache.place(pages[i + k], b);
            }
        }
        i += run;
    }
}

// A block read from the file; a short last block ends in zeros.
int MdxFile::fillBlock(uint32_t page, Block& b) {
    size_t got = 0;
    if (m_file.readSome(uint64_t(page) * kMdxPageSize, b.bytes.data(), kMdxBlockSize, got) != 0 ||
        got < size_t(kMdxPageSize))
        return e4index;
    if (got < size_t(kMdxBlockSize)) std::memset(b.bytes.data() + got, 0, size_t(kMdxBlockSize) - got);
    b.dirty = false;
    return 0;
}

MdxFile::Block& MdxFile::BlockCache::operator[](uint32_t page) {
    if (Block* b = find(page)) return *b;
    Block* b = spare();
    std::memset(b->bytes.data(), 0, kMdxBlockSize);
    b->dirty = false;
    place(page, b);
    return *b;
}

MdxFile::Block* MdxFile::BlockCache::spare() {
    if (m_free.empty()) {  // its bytes not zeroed: the caller sets them
        constexpr size_t kStride = (sizeof(Block) + 15) & ~size_t(15);
        if (kBuffersApart || m_made < kSmallBlocks) {
            ++m_made;
            return new (m_room->take()) Block;
        }
        if (!m_big || m_bigUsed + kStride > kBigSlab) {
            m_big = m_bigRoom->take();
            m_bigUsed = 0;
        }
        Block* b = new (m_big + m_bigUsed) Block;
        m_bigUsed += kStride;
        ++m_made;
        return b;
    }
    Block* b = m_free.back();
    m_free.pop_back();
    return b;
}

void MdxFile::BlockCache::place(uint32_t page, Block* b) {
    if (page < kFlatPages) {
        if (page >= m_at.size()) m_at.resize(std::min<size_t>(std::max<size_t>(size_t(page) + 1, m_at.size() * 2), kFlatPages), nullptr);
        m_at[page] = b;
    } else {
        m_far[page] = b;
    }
    m_placed.push_back(page);
}

void MdxFile::BlockCache::clear() {
    for (uint32_t page : m_placed) {
        Block*& at = page < kFlatPages ? m_at[page] : m_far[page];
        at->dirty = false;
        m_free.push_back(at);
        at = nullptr;
    }
    m_placed.clear();
    m_far.clear();
}

void MdxFile::BlockCache::release() {
    std::vector<Block*>().swap(m_at);
    std::unordered_map<uint32_t, Block*>().swap(m_far);
    std::vector<uint32_t>().swap(m_placed);
    std::vector<Block*>().swap(m_free);
    m_room = std::make_unique<SlabRoom>(sizeof(Block));
    m_bigRoom = std::make_unique<SlabRoom>(kBigSlab);
    m_big = nullptr;
    m_bigUsed = 0;
    m_made = 0;
}

uint8_t* MdxFile::editBlock(uint32_t page) {
    ++m_generation;
    m_confirmed = {};
    Block& b = m_cache[page];
    if (!b.dirty) {
        b.dirty = true;
        m_dirty.push_back(page);
    }
    return b.bytes.data();
}

int MdxFile::writeBlock(uint32_t page, const uint8_t* bytes) {
    if (deferring()) {
        std::memcpy(editBlock(page), bytes, kMdxBlockSize);
        return 0;
    }
    ++m_generation;
    m_confirmed = {};  // trusted on notices again once the counter is read
    int rc = markFirst();
    if (rc == 0) rc = m_file.write(uint64_t(page) * kMdxPageSize, bytes, kMdxBlockSize);
    if (rc != 0) {
        invalidate();
        return rc;
    }
    Block& b = m_cache[page];
    b.bytes.assign(bytes, bytes + kMdxBlockSize);
    return 0;
}

int MdxFile::allocBlock(uint32_t& page) {
    page = m_pages;
    m_pages += kMdxBlockSize / kMdxPageSize;
    return 0;
}

int MdxFile::bumpCounter() {
    ++m_counter;
    m_confirmed = {};
    if (deferring()) {
        m_headerDirty = true;
        return 0;
    }
    return writeCounter();
}

// Pages in the file, the update date and the change counter: one write.
int MdxFile::writeCounter() {
    static_assert(kHdrCounter == kHdrPages + 16);
    uint8_t b[20];
    putU32(b, m_pages);
    putU32(b + 4, 0);
    putU32(b + 8, 0);
    todayYmd(b + 12);
    b[15] = 0;
    putU32(b + 16, m_counter);
    int rc = markFirst();
    if (rc == 0) rc = m_file.write(kHdrPages, b, sizeof b);
    if (rc != 0) invalidate();
    return rc;
}

int MdxFile::writeFileHeader(const std::vector<MdxTagSpec>& specs, const std::vector<uint32_t>& headerPages,
                             uint32_t totalPages) {
    std::vector<uint8_t> h(size_t(kHeaderPages) * kMdxPageSize, 0);
    // Other writers' in-use marks stay: a rebuild does not vouch for their changes.
    if (m_file.size() >= kHdrInUse + kInUseSlots) (void)m_file.read(kHdrInUse, &h[kHdrInUse], kInUseSlots);
    h[0] = 2;
    todayYmd(&h[1]);
    std::memcpy(&h[4], m_tableName.data(), std::min<size_t>(m_tableName.size(), 16));
    putU16(&h[20], kMdxBlockSize / kMdxPageSize);
    putU16(&h[22], kMdxBlockSize);
    h[24] = m_production ? 1 : 0;
    h[25] = 48;
    h[26] = kTagSlot;
    putU16(&h[28], uint16_t(specs.size()));
    h[31] = m_language;
    h[kHdrCaseRules] = m_caseRules;
    putU32(&h[kHdrPages], totalPages);
    todayYmd(&h[44]);
    putU32(&h[kHdrCounter], m_counter);
    h[529] = 1;
    for (size_t i = 0; i < specs.size(); ++i) {
        uint8_t* s = &h[size_t(kTagTable) + i * kTagSlot];
        putU32(s, headerPages[i]);
        std::string n = upperName(specs[i].name);
        std::memcpy(s + 4, n.data(), n.size());
        s[15] = 0x10;
        s[19] = 0x02;
        s[20] = uint8_t(specs[i].type);
    }
    return m_file.write(0, h.data(), h.size());
}

int MdxFile::create(IoContext* io, const std::string& nativePath, std::string_view tableName,
                    const std::vector<MdxTagSpec>& tags, bool production, uint8_t language) {
    close();
    if (tags.empty() || tags.size() > size_t(kMdxMaxTags)) return e4index;
    for (const MdxTagSpec& s : tags) {
        bool lenOk = s.type == KeyType::Char ? (s.keyLen >= 1 && s.keyLen <= 100)
                                             : s.keyLen == (s.type == KeyType::Numeric ? kMdxNumericKeyLen : 8);
        if (!lenOk || s.name.empty() || s.expression.empty() || s.expression.size() >= kMdxMaxExprLen ||
            s.filter.size() >= kMdxMaxExprLen)
            return e4index;
    }
    int rc = m_file.create(io, nativePath, true);
    if (rc != 0) return rc;
    m_tableName = std::string(tableName.substr(0, 16));
    m_production = production;
    m_language = language;
    m_caseRules = language;
    m_counter = 0;
    for (const MdxTagSpec& s : tags) {
        auto t = std::unique_ptr<MdxTag>(new MdxTag(this, 0));
        t->m_spec = s;
        t->m_spec.name = upperName(s.name);
        t->m_entryLen = roundUp4(s.keyLen + 4);
        t->m_maxKeys = (kMdxBlockSize - 12) / t->m_entryLen;
        m_tags.push_back(std::move(t));
    }
    m_cacheValid = true;
    ++m_generation;
    std::vector<MdxKeys> none(tags.size());
    rc = rebuild(none);
    if (rc != 0) close();
    return rc;
}

void MdxKeys::add(std::string_view key, uint32_t recNo, const MdxTag& tag) {
    const size_t len = size_t(std::max(tag.keyLen(), 0));
    const size_t take = std::min(key.size(), len);
    keys.insert(keys.end(), key.data(), key.data() + take);
    keys.insert(keys.end(), len - take, tag.keyType() == KeyType::Char ? ' ' : '\0');
    recNos.push_back(recNo);
}

int MdxFile::rebuild(std::vector<std::vector<MdxEntry>>& entries) {
    if (entries.size() != m_tags.size()) return e4parm;
    std::vector<MdxKeys> flat(entries.size());
    for (size_t t = 0; t < entries.size(); ++t)
        for (const MdxEntry& e : entries[t]) flat[t].add(e.key, e.recNo, *m_tags[t]);
    return rebuild(flat);
}

int MdxFile::rebuild(std::vector<MdxKeys>& entries, BuildScratch* scratch) {
    if (entries.size() != m_tags.size()) return e4parm;
    MdxLockGuard lock(this, true, false);  // everything is rewritten: nothing to reload
    if (lock.rc != 0) return lock.rc;
    std::vector<MdxTagSpec> specs;
    std::vector<uint32_t> headerPages;
    uint32_t next = kHeaderPages;
    const uint32_t step = kMdxBlockSize / kMdxPageSize;
    for (size_t t = 0; t < m_tags.size(); ++t)
        if (entries[t].keys.size() != entries[t].size() * size_t(std::max(m_tags[t]->keyLen(), 0))) return e4parm;
    // Each tag's header stays on its page: a rebuild that fails part-way leaves every header
    // readable where the file header says, so the next open can rebuild the tags from them
    // (the in-use mark says it must). The trees take the other pages.
    std::vector<uint32_t> kept(m_tags.size(), 0);
    for (size_t t = 0; t < m_tags.size(); ++t) {
        const uint32_t p = m_tags[t]->m_headerPage;
        if (p >= kHeaderPages && (p - kHeaderPages) % step == 0 && std::find(kept.begin(), kept.end(), p) == kept.end())
            kept[t] = p;
    }
    auto takePage = [&] {
        while (std::find(kept.begin(), kept.end(), next) != kept.end()) next += step;
        const uint32_t p = next;
        next += step;
        return p;
    };
    uint32_t end = kHeaderPages;  // past the last page used
    // A held file has only its shared lock: the rewrite needs the file to itself.
    const bool upgrade = m_hold && !m_held;
    bool upgraded = false;
    int rc = 0;
    auto writeOut = [&](uint32_t page, const uint8_t* bytes, size_t len) {
        if (rc == 0 && upgrade && !upgraded) {
            if ((rc = lockWithTries(m_file, true)) != 0) return;
            upgraded = true;
        }
        if (rc == 0) rc = m_file.write(uint64_t(page) * kMdxPageSize, bytes, len);
    };
    // The trees' blocks go out in page order, a window of up to 2 MB at a time (the whole
    // body at once cost its zero fill and a page fault every 4 KB, 14 % of a build); the
    // tag headers, made in blocks of their own, follow them.
    RunBuffer window;
    uint32_t windowFirst = 0;
    BuildScratch ownScratch;  // one slab for the keys and the sort: a first build zeroes one fewer
    BuildScratch& sortScratch = scratch ? *scratch : ownScratch;
    auto flushWindow = [&] {
        if (!window.empty()) writeOut(windowFirst, window.data(), window.size());
        window.clear();
    };
    std::vector<std::vector<uint8_t>> headerBlocks(m_tags.size());
    for (size_t t = 0; t < m_tags.size(); ++t) {
        MdxTag& tag = *m_tags[t];
        const MdxKeys& es = entries[t];
        const int keyLen = tag.keyLen();
        // (key, record) is a total order: no need for a stable sort.
        std::vector<uint32_t> order;
        const size_t scratchMark = sortScratch.mark();
        if (tag.keyType() == KeyType::Numeric) {
            order = sortNumeric(es, keyLen, tag.spec().descending, &sortScratch);
        } else if (tag.keyType() == KeyType::Char) {
            order = sortChar(es, keyLen, tag.spec().descending, &sortScratch);
        } else {
            order = sortDate(es, keyLen, tag.spec().descending, &sortScratch);
        }
        sortScratch.release(scratchMark);  // the sort's items are gone: the next tag's take the room
        if (tag.spec().unique) {
            order.erase(std::unique(order.begin(), order.end(),
                                    [&](uint32_t a, uint32_t b) {
                                        return tag.compareKeys(es.key(a, keyLen), es.key(b, keyLen)) == 0;
                                    }),
                        order.end());
        }
        const uint32_t headerPage = kept[t] ? kept[t] : takePage();
        end = std::max(end, headerPage + step);
        uint32_t tagPages = step;
        const int E = tag.entryLen();
        const int maxKeys = tag.maxKeys();
        struct Child {
            uint32_t page;
            const char* maxKey;
        };
        std::vector<Child> level;
        auto newBlock = [&](uint32_t& page) -> uint8_t* {
            page = takePage();
            tagPages += step;
            end = std::max(end, page + step);
            // A page past the window's end (a header lies between) or a full window: out.
            if (!window.empty() && (page != windowFirst + uint32_t(window.size() / kMdxPageSize) || window.full()))
                flushWindow();
            if (window.empty()) windowFirst = page;
            return window.addBlock();
        };
        // Leaves, filled evenly.
        size_t n = order.size();
        size_t leaves = std::max<size_t>(1, (n + size_t(maxKeys) - 1) / size_t(maxKeys));
        for (size_t l = 0, at = 0; l < leaves; ++l) {
            size_t take = (n - at) / (leaves - l);
            uint32_t page;
            uint8_t* b = newBlock(page);
            putU32(b, uint32_t(take));
            for (size_t i = 0; i < take; ++i) {
                uint8_t* e = b + 8 + i * size_t(E);
                putU32(e, es.recNos[order[at + i]]);
                std::memcpy(e + 4, es.key(order[at + i], keyLen), size_t(keyLen));
            }
            level.push_back({page, take ? es.key(order[at + take - 1], keyLen) : nullptr});
            at += take;
        }
        // Branch levels until one block is left.
        static const std::string kNoKey;
        while (level.size() > 1) {
            std::vector<Child> up;
            size_t per = size_t(maxKeys);  // children: a branch's keys stay below maxKeys
            size_t groups = (level.size() + per - 1) / per;
            for (size_t g = 0, at = 0; g < groups; ++g) {
                size_t take = (level.size() - at) / (groups - g);
                uint32_t page;
                uint8_t* b = newBlock(page);
                putU32(b, uint32_t(take - 1));
                for (size_t i = 0; i < take; ++i) {
                    uint8_t* e = b + 8 + i * size_t(E);
                    putU32(e, level[at + i].page);
                    if (i + 1 < take && level[at + i].maxKey)
                        std::memcpy(e + 4, level[at + i].maxKey, size_t(keyLen));
                }
                up.push_back({page, level[at + take - 1].maxKey});
                at += take;
            }
            level.swap(up);
        }
        tag.m_headerPage = headerPage;
        tag.m_root = level[0].page;
        tag.m_tagPages = tagPages;
        specs.push_back(tag.m_spec);
        headerPages.push_back(headerPage);
    }
    // Pages past the trees up to a header kept further on are cleared, as in a new file.
    for (uint32_t p = next; p < end; p += step) {
        if (std::find(headerPages.begin(), headerPages.end(), p) != headerPages.end()) continue;
        if (!window.empty() && (p != windowFirst + uint32_t(window.size() / kMdxPageSize) || window.full()))
            flushWindow();
        if (window.empty()) windowFirst = p;
        window.addBlock();
    }
    flushWindow();
    for (size_t t = 0; t < m_tags.size(); ++t) {
        MdxTag& tag = *m_tags[t];
        headerBlocks[t].assign(kMdxBlockSize, 0);
        uint8_t* h = headerBlocks[t].data();
        putU32(h, tag.m_root);
        putU32(h + 4, tag.m_tagPages);
        const MdxTagSpec& s = tag.m_spec;
        h[8] = uint8_t((s.descending ? 0x08 : 0) | (s.type == KeyType::Char ? 0x10 : 0) | (s.unique ? 0x40 : 0));
        h[9] = uint8_t(s.type);
        putU16(h + 12, uint16_t(s.keyLen));
        putU16(h + 14, uint16_t(tag.maxKeys()));
        putU16(h + 18, uint16_t(tag.entryLen()));
        putU16(h + 20, 2);
        h[23] = s.unique ? 1 : 0;
        std::memcpy(h + 24, s.expression.data(), std::min<size_t>(s.expression.size(), kMdxMaxExprLen - 1));
        h[kTagFilterFlag] = s.filter.empty() ? 0 : 1;
        h[246] = 1;
        std::memcpy(h + kTagFilter, s.filter.data(), std::min<size_t>(s.filter.size(), kMdxMaxExprLen - 1));
    }
    ++m_counter;
    m_pages = end;
    // The blocks first, the file header last: the headers stay readable throughout.
    for (size_t t = 0; t < m_tags.size(); ++t) writeOut(m_tags[t]->m_headerPage, headerBlocks[t].data(), kMdxBlockSize);
    if (rc == 0 && upgrade && !upgraded) {
        if ((rc = lockWithTries(m_file, true)) != 0) return rc;
        upgraded = true;
    }
    if (rc == 0) rc = writeFileHeader(specs, headerPages, end);
    if (rc == 0) rc = m_file.truncate(uint64_t(end) * kMdxPageSize);
    if (upgraded) {
        if (m_file.io() && m_file.io()->journal) m_held = true;
        else (void)m_file.lock(kLockOffset, 1, false);
    }
    invalidate();
    if (rc == 0) rc = refresh();
    return rc;
}

// ---------------------------------------------------------------- tag

int MdxTag::loadHeader() {
    const uint8_t* h;
    int rc = m_file->readBlock(m_headerPage, h);
    if (rc != 0) return rc;
    m_root = getU32(h);
    m_tagPages = getU32(h + 4);
    char type = char(h[9]);
    if (type != 'C' && type != 'N' && type != 'D') return e4index;
    m_spec.type = KeyType(type);
    m_spec.keyLen = getU16(h + 12);
    m_spec.descending = (h[8] & 0x08) != 0;
    m_spec.unique = (h[8] & 0x40) != 0 || h[23] != 0;
    m_entryLen = getU16(h + 18);
    m_maxKeys = getU16(h + 14);
    const char* ex = reinterpret_cast<const char*>(h + 24);
    m_spec.expression.assign(ex, strnlen(ex, kMdxMaxExprLen));
    const char* fi = reinterpret_cast<const char*>(h + kTagFilter);
    m_spec.filter = h[kTagFilterFlag] ? std::string(fi, strnlen(fi, kMdxMaxExprLen)) : std::string();
    bool lenOk = m_spec.type == KeyType::Char ? (m_spec.keyLen >= 1 && m_spec.keyLen <= 255)
                                              : m_spec.keyLen == (m_spec.type == KeyType::Numeric ? 12 : 8);
    // In 64 bits: two 16-bit values from the file multiply past an int.
    if (!lenOk || m_entryLen < m_spec.keyLen + 4 || m_maxKeys < 2 ||
        8 + int64_t(m_maxKeys) * m_entryLen + 4 > kMdxBlockSize || m_root < kHeaderPages)
        return e4index;
    return 0;
}

int MdxTag::writeHeader() {
    const uint8_t* h;
    int rc = m_file->readBlock(m_headerPage, h);
    if (rc != 0) return rc;
    uint8_t b[kMdxBlockSize];
    std::memcpy(b, h, sizeof b);
    putU32(b, m_root);
    putU32(b + 4, m_tagPages);
    return m_file->writeBlock(m_headerPage, b);
}

int MdxTag::compareKeys(const char* a, const char* b, int prefixLen) const {
    int c;
    switch (m_spec.type) {
    case KeyType::Char:
        c = std::memcmp(a, b, size_t(prefixLen > 0 ? std::min(prefixLen, m_spec.keyLen) : m_spec.keyLen));
        break;
    case KeyType::Numeric: c = compareBcd(a, b); break;
    default: {
        double x = dateValue(a), y = dateValue(b);
        c = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    }
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return m_spec.descending ? -c : c;
}

int MdxTag::compareProbe(const char* entryKey, uint32_t entryRec, std::string_view key, bool useRec,
                         uint32_t rec) const {
    int prefix = m_spec.type == KeyType::Char && int(key.size()) < m_spec.keyLen ? int(key.size()) : 0;
    if (prefix == 0 && m_spec.type == KeyType::Char && key.empty()) return useRec ? (entryRec < rec ? -1 : (entryRec > rec)) : 0;
    int c = compareKeys(entryKey, key.data(), prefix);
    if (c != 0 || !useRec) return c;
    return entryRec < rec ? -1 : (entryRec > rec ? 1 : 0);
}

namespace {
inline uint32_t countOf(const uint8_t* b) { return getU32(b); }
// A block's entry count, or -1 when it is more than a block of this tag can hold.
inline int countWithin(const uint8_t* b, int maxKeys) {
    uint32_t n = countOf(b);
    return n > uint32_t(maxKeys) ? -1 : int(n);
}
inline uint32_t ptrAt(const uint8_t* b, int E, int i) { return getU32(b + 8 + i * E); }
inline const char* keyAt(const uint8_t* b, int E, int i) { return reinterpret_cast<const char*>(b + 8 + i * E + 4); }
}  // namespace

namespace {

// A probe's order against the keys of a descent, each read in place as compareKeys reads
// it: the probe is read once, and each kind compares without a call (the memcmp call, the
// switch and the N key's decode at each key were two thirds of an insert's descents).
// operator()(entryKey, whole): compareKeys(entryKey, probe, prefix), or without the prefix.

// C keys: whole eight-byte words in big-endian order, the rest a byte at a time.
struct CharOrder {
    uint64_t words[32];  // the probe's first len bytes, big-endian (len <= 255)
    const char* probe;
    int len;             // bytes compared: the prefix, else the key length
    int keyLen;
    bool fullProbe;
    bool descending;
    const MdxTag* tag;
    CharOrder(const MdxTag* t, std::string_view key, int prefix, bool desc)
        : probe(key.data()), len(prefix > 0 ? std::min(prefix, t->keyLen()) : t->keyLen()), keyLen(t->keyLen()),
          fullProbe(key.size() >= size_t(t->keyLen())), descending(desc), tag(t) {
        for (int w = 0; w < len / 8; ++w) {
            uint64_t v;
            std::memcpy(&v, probe + 8 * w, 8);
            words[w] = __builtin_bswap64(v);
        }
    }
    int compare(const char* k, int bytes) const {
        int i = 0;
        for (int w = 0; i + 8 <= bytes; ++w, i += 8) {
            uint64_t v;
            std::memcpy(&v, k + i, 8);
            v = __builtin_bswap64(v);
            if (v != words[w]) return v < words[w] ? -1 : 1;
        }
        for (; i < bytes; ++i) {
            const uint8_t a = uint8_t(k[i]), b = uint8_t(probe[i]);
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    }
    int operator()(const char* entryKey, bool whole) const {
        if (whole && !fullProbe) return tag->compareKeys(entryKey, probe);
        const int c = compare(entryKey, whole ? keyLen : len);
        return descending ? -c : c;
    }
};

struct NumberOrder {
    BcdOrder probe;
    const char* probeKey;
    bool descending;
    int operator()(const char* entryKey, bool) const {
        BcdOrder o;
        const int c = quickBcd(entryKey, o) ? compareOrder(o, probe) : compareBcd(entryKey, probeKey);
        return descending ? -c : c;
    }
};

struct DateOrder {
    double probeDay;
    bool descending;
    int operator()(const char* entryKey, bool) const {
        const double x = dateValue(entryKey);
        const int c = x < probeDay ? -1 : (x > probeDay ? 1 : 0);
        return descending ? -c : c;
    }
};

struct GeneralOrder {
    const MdxTag* tag;
    const char* probe;
    int prefix;
    int operator()(const char* entryKey, bool whole) const { return tag->compareKeys(entryKey, probe, whole ? 0 : prefix); }
};

}  // namespace

// Walks from the root to the leaf holding the first entry at or after the probe; the leaf's
// index may equal its count (the probe is past its last entry).
int MdxTag::descend(std::string_view key, bool useRec, uint32_t rec, Path& path) {
    path.clear();
    m_leavesWalked = 0;
    const bool charKey = m_spec.type == KeyType::Char;
    const int prefix = charKey && int(key.size()) < m_spec.keyLen ? int(key.size()) : 0;
    const bool emptyProbe = charKey && key.empty();
    const bool fullProbe = key.size() >= size_t(m_spec.keyLen);
    const bool desc = m_spec.descending;
    if (emptyProbe) return descendBy(GeneralOrder{this, key.data(), prefix}, true, useRec, rec, path);
    if (charKey) {
        if (prefix > 0 || fullProbe) return descendBy(CharOrder(this, key, prefix, desc), false, useRec, rec, path);
    } else if (m_spec.type == KeyType::Numeric) {
        if (key.size() == size_t(kMdxNumericKeyLen)) {
            NumberOrder order{{}, key.data(), desc};
            if (!quickBcd(key.data(), order.probe)) order.probe = bcdOrderOf(decodeBcd(key.data()));
            return descendBy(order, false, useRec, rec, path);
        }
    } else if (fullProbe) {
        return descendBy(DateOrder{dateValue(key.data()), desc}, false, useRec, rec, path);
    }
    return descendBy(GeneralOrder{this, key.data(), prefix}, false, useRec, rec, path);
}

template <class Order>
int MdxTag::descendBy(const Order& keyOrder, bool emptyProbe, bool useRec, uint32_t rec, Path& path) {
    uint32_t page = m_root;
    const int E = m_entryLen;
    for (int depth = 0; depth < 64; ++depth) {
        const uint8_t* b;
        int rc = m_file->readBlock(page, b);
        if (rc != 0) return rc;
        int n = countWithin(b, m_maxKeys);
        if (n < 0) return e4index;
        // The search's probes each land on another line of the block: fetched at once, their
        // misses overlap instead of following one another. The whole block, unrolled: a loop
        // to the entries' end cost more than the search.
#pragma GCC unroll 16
        for (int at = 64; at < kMdxBlockSize; at += 64) __builtin_prefetch(b + at);
        bool leaf = ptrAt(b, E, n) == 0;
        int lo = 0, hi = n;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = emptyProbe ? 0 : keyOrder(keyAt(b, E, mid), false);
            if (c == 0 && leaf && useRec) {
                uint32_t entryRec = ptrAt(b, E, mid);
                c = entryRec < rec ? -1 : (entryRec > rec ? 1 : 0);
            }
            if (c >= 0) hi = mid;
            else lo = mid + 1;
        }
        if (!leaf && useRec && lo < n && keyOrder(keyAt(b, E, lo), true) == 0) {
            // Equal keys may run over several children: take the first child whose last
            // entry is at or after (key, rec). Children up to the first with a larger
            // bound hold that key.
            int end = lo, top = n;
            while (end < top) {
                int mid = (end + top) / 2;
                if (keyOrder(keyAt(b, E, mid), true) > 0) top = mid;
                else end = mid + 1;
            }
            int l = lo, h = end;
            while (l < h) {
                int mid = (l + h) / 2;
                MdxEntry last;
                int rc = lastEntryOf(ptrAt(b, E, mid), last);
                if (rc != 0) return rc;
                if (last.recNo >= rec) h = mid;
                else l = mid + 1;
            }
            lo = l;
            // lastEntryOf read other blocks; the cache keeps `b` valid (no eviction in a call).
        }
        path.push_back({page, lo});
        if (leaf) return 0;
        page = ptrAt(b, E, lo);
        // Under a hold the connection is at bulk work (inserts, seeks) and a tree just built
        // or opened is in no cache: a child not read yet comes with its siblings, which a
        // build laid side by side, in a few reads rather than a read a block.
        if (m_file->m_hold && !m_file->m_cache.find(page)) {
            m_aheadPages.clear();
            for (int i = 0; i <= n; ++i) m_aheadPages.push_back(ptrAt(b, E, i));
            m_file->readAhead(m_aheadPages);
        }
    }
    return e4index;
}

int MdxTag::lastEntryOf(uint32_t page, MdxEntry& out) {
    Path p;
    int rc = rightmost(page, p);
    if (rc != 0) return rc;
    if (p.back().index < 0) return e4index;  // only the root may be an empty leaf
    return readAt(p, out);
}

int MdxTag::leftmost(uint32_t page, Path& path) {
    for (int depth = 0; depth < 64; ++depth) {
        const uint8_t* b;
        int rc = m_file->readBlock(page, b);
        if (rc != 0) return rc;
        int n = countWithin(b, m_maxKeys);
        if (n < 0) return e4index;
        path.push_back({page, 0});
        if (ptrAt(b, m_entryLen, n) == 0) return 0;
        page = ptrAt(b, m_entryLen, 0);
    }
    return e4index;
}

int MdxTag::rightmost(uint32_t page, Path& path) {
    for (int depth = 0; depth < 64; ++depth) {
        const uint8_t* b;
        int rc = m_file->readBlock(page, b);
        if (rc != 0) return rc;
        int n = countWithin(b, m_maxKeys);
        if (n < 0) return e4index;
        bool leaf = ptrAt(b, m_entryLen, n) == 0;
        path.push_back({page, leaf ? n - 1 : n});
        if (leaf) return 0;
        page = ptrAt(b, m_entryLen, n);
    }
    return e4index;
}

// Moves a leaf index that stands past its leaf's end on to the next leaf's first entry.
int MdxTag::normalize(Path& path, bool& atEnd) {
    atEnd = false;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        const uint8_t* b;
        int rc = m_file->readBlock(path.back().page, b);
        if (rc != 0) return rc;
        if (path.back().index < countWithin(b, m_maxKeys)) return 0;
        const bool fromLeaf = ptrAt(b, m_entryLen, countWithin(b, m_maxKeys)) == 0;
        // Up to the first branch with a child after the one we came from.
        path.pop_back();
        for (bool first = true;; first = false) {
            if (path.empty()) {
                atEnd = true;
                return 0;
            }
            const uint8_t* p;
            if ((rc = m_file->readBlock(path.back().page, p)) != 0) return rc;
            if (path.back().index < countWithin(p, m_maxKeys)) {
                // On to the next leaf: 2, 4, 8 ... 64 of them at once as the walk goes on.
                if (first && fromLeaf) {
                    m_leavesWalked = std::min(m_leavesWalked + 1, 6);
                    readSiblingsAhead(path.back(), 1 << m_leavesWalked);
                }
                break;
            }
            path.pop_back();
        }
        const uint8_t* p;
        if ((rc = m_file->readBlock(path.back().page, p)) != 0) return rc;
        int i = ++path.back().index;
        if ((rc = leftmost(ptrAt(p, m_entryLen, i), path)) != 0) return rc;
    }
    return e4index;
}

int MdxTag::stepForward(Path& path, bool& atEnd) {
    ++path.back().index;
    return normalize(path, atEnd);
}

int MdxTag::stepBack(Path& path, bool& atBegin) {
    atBegin = false;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (path.back().index > 0) {
            --path.back().index;
            return 0;
        }
        path.pop_back();
        for (;;) {
            if (path.empty()) {
                atBegin = true;
                return 0;
            }
            if (path.back().index > 0) break;
            path.pop_back();
        }
        const uint8_t* p;
        int rc = m_file->readBlock(path.back().page, p);
        if (rc != 0) return rc;
        int i = --path.back().index;
        if ((rc = rightmost(ptrAt(p, m_entryLen, i), path)) != 0) return rc;
        // rightmost leaves the leaf index at its last entry; an empty leaf has -1.
        if (path.back().index >= 0) return 0;
        path.back().index = 0;
    }
    return e4index;
}

int MdxTag::readAt(const Path& path, MdxEntry& e) {
    const uint8_t* b;
    int rc = m_file->readBlock(path.back().page, b);
    if (rc != 0) return rc;
    int i = path.back().index;
    if (i < 0 || i >= countWithin(b, m_maxKeys)) return e4index;
    e.recNo = ptrAt(b, m_entryLen, i);
    e.key.assign(keyAt(b, m_entryLen, i), size_t(m_spec.keyLen));
    return 0;
}

int MdxTag::seek(std::string_view key, MdxCursor& out, bool& found) {
    return m_file->reading([&]() -> int {
        out.valid = false;
        found = false;
        std::string probe(key.substr(0, size_t(m_spec.keyLen)));
        if (m_spec.type != KeyType::Char && int(probe.size()) != m_spec.keyLen) return e4parm;
        Path& fresh = m_seekPath;
        bool atEnd = false;
        bool inSpot = false;
        int rc = seekInSpot(probe, inSpot);
        Path& path = inSpot ? m_spot.path : fresh;
        // The descent's own path, kept before the step on past a leaf's end moves it.
        bool descended = false;
        if (rc == 0 && !inSpot) {
            rc = descend(probe, false, 0, path);
            if (rc == 0) {
                m_descentPath = path;
                descended = true;
                rc = normalize(path, atEnd);
            }
        }
        if (rc != 0) return rc;
        // A seek that finds nothing rests on the blocks of its descent, which the step on
        // past a leaf's end leaves behind: that path is checked. The descent made above is
        // the one a descent now would make (the same probe over the same cached blocks).
        auto descentHolds = [&] {
            if (!descended && descend(probe, false, 0, m_descentPath) != 0) return false;
            m_leavesWalked = 0;
            return checkPath(m_descentPath) == 0;
        };
        if (atEnd) return descentHolds() ? int(r4eof) : int(e4index);
        if ((rc = readAt(path, out.entry)) != 0) return rc;
        found = compareProbe(out.entry.key.data(), out.entry.recNo, probe, false, 0) == 0;
        if (!found && !descentHolds()) return e4index;
        out.valid = true;
        setSpot(path, out.entry);
        return r4success;
    });
}

int MdxTag::checkPath(const Path& path) {
    const int E = m_entryLen, K = m_spec.keyLen;
    if (path.empty() || path.front().page != m_root) return e4index;
    Path& left = m_leftPath;
    left.clear();
    if (leftmost(m_root, left) != 0 || left.size() != path.size()) return e4index;
    std::string lo, hi;
    for (size_t d = 0; d < path.size(); ++d) {
        const uint8_t* b;
        if (m_file->readBlock(path[d].page, b) != 0) return e4index;
        const int n = countWithin(b, m_maxKeys);
        if (n < 0) return e4index;
        const bool leaf = ptrAt(b, E, n) == 0;
        if (leaf != (d + 1 == path.size()) || (!leaf && n > m_maxKeys - 1)) return e4index;
        if (n == 0 && d > 0) return e4index;
        // Keys in order need only the first and the last held to the parent's bounds; a date
        // key that is no number compares equal to all, so the order does not carry past it.
        bool chained = true;
        if (m_spec.type == KeyType::Date) {  // each day number read once, as compareKeys orders them
            double before = n > 0 ? dateValue(keyAt(b, E, 0)) : 0;
            for (int i = 0; i < n; ++i) {
                const double at = dateValue(keyAt(b, E, i));
                if (std::isnan(at)) chained = false;
                if (i > 0 && (m_spec.descending ? before < at : before > at)) return e4index;
                before = at;
            }
        } else {
            for (int i = 1; i < n; ++i)
                if (compareKeys(keyAt(b, E, i - 1), keyAt(b, E, i)) > 0) return e4index;
        }
        for (int i = 0; i < n; ++i) {
            if (chained && i == 1) i = std::max(1, n - 1);
            const char* k = keyAt(b, E, i);
            if (!lo.empty() && compareKeys(k, lo.data()) < 0) return e4index;
            if (!hi.empty() && compareKeys(k, hi.data()) > 0) return e4index;
        }
        if (leaf) break;
        const int at = path[d].index;
        if (at < 0 || at > n) return e4index;
        if (at > 0) lo.assign(keyAt(b, E, at - 1), size_t(K));
        if (at < n) hi.assign(keyAt(b, E, at), size_t(K));
    }
    return 0;
}

// Seeks of rising keys (one a file, in file order) mostly land in the leaf the last call
// ended in: when that leaf's first entry is below the probe and its last at or above it, the
// answer is in the leaf and no entry before it can be, so only the leaf is searched (hit:
// the spot's path leads to the answer).
int MdxTag::seekInSpot(std::string_view probe, bool& hit) {
    hit = false;
    if (!m_spot.valid || m_spot.generation != m_file->generation() || m_spot.path.empty() ||
        m_spec.type != KeyType::Char || probe.empty())
        return 0;
    const uint8_t* b;
    if (int rc = m_file->readBlock(m_spot.path.back().page, b); rc != 0) return rc;
    if (m_spot.generation != m_file->generation()) return 0;
    const int E = m_entryLen;
    const int n = countWithin(b, m_maxKeys);
    if (n < 2 || ptrAt(b, E, n) != 0) return 0;
    const auto atOrAfter = [&](int i) { return compareProbe(keyAt(b, E, i), ptrAt(b, E, i), probe, false, 0) >= 0; };
    if (atOrAfter(0) || !atOrAfter(n - 1)) return 0;
    int lo = 1, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (atOrAfter(mid)) hi = mid;
        else lo = mid + 1;
    }
    // The spot is the answer's path now; it stands again once its entry is read.
    m_spot.valid = false;
    m_spot.path.back().index = lo;
    hit = true;
    return 0;
}

int MdxTag::first(MdxCursor& out) {
    return m_file->reading([&]() -> int {
        out.valid = false;
        Path path;
        bool atEnd;
        m_leavesWalked = 0;
        int rc = leftmost(m_root, path);
        if (rc == 0) rc = normalize(path, atEnd);
        if (rc != 0) return rc;
        if (atEnd) return r4eof;
        if ((rc = readAt(path, out.entry)) != 0) return rc;
        out.valid = true;
        setSpot(path, out.entry);
        return r4success;
    });
}

int MdxTag::last(MdxCursor& out) {
    return m_file->reading([&]() -> int {
        out.valid = false;
        Path path;
        int rc = rightmost(m_root, path);
        if (rc != 0) return rc;
        if (path.back().index < 0) {
            path.back().index = 0;
            bool atBegin;
            if ((rc = stepBack(path, atBegin)) != 0) return rc;
            if (atBegin) return r4eof;
        }
        if ((rc = readAt(path, out.entry)) != 0) return rc;
        out.valid = true;
        setSpot(path, out.entry);
        return r4success;
    });
}

uint32_t MdxTag::recordAhead(int k) const {
    if (!m_spot.valid || m_spot.generation != m_file->generation() || m_spot.path.empty()) return 0;
    const MdxFile::Block* b = m_file->m_cache.find(m_spot.path.back().page);
    if (!b) return 0;
    const int i = m_spot.path.back().index + k;
    const uint8_t* bytes = b->bytes.data();
    const int n = countWithin(bytes, m_maxKeys);
    if (i < 0 || i >= n || ptrAt(bytes, m_entryLen, n) != 0) return 0;
    return ptrAt(bytes, m_entryLen, i);
}

bool MdxTag::atSpot(const MdxEntry& e) const {
    return m_spot.valid && m_spot.generation == m_file->generation() && m_spot.entry.recNo == e.recNo &&
           m_spot.entry.key == e.key;
}

void MdxTag::setSpot(const Path& path, const MdxEntry& e) {
    if (&path != &m_spot.path) m_spot.path = path;
    m_spot.entry = e;
    m_spot.generation = m_file->generation();
    m_spot.valid = true;
}

bool MdxTag::stepInLeaf(MdxEntry& out) {
    if (m_spot.path.empty()) return false;
    Level& at = m_spot.path.back();
    if (at.page < kHeaderPages || (m_file->m_pages && uint64_t(at.page) + 2 > m_file->m_pages)) return false;
    const MdxFile::Block* b = m_file->m_cache.find(at.page);
    if (!b || at.index + 1 >= countWithin(b->bytes.data(), m_maxKeys)) return false;
    ++at.index;
    const size_t len = size_t(m_spec.keyLen);
    const char* key = keyAt(b->bytes.data(), m_entryLen, at.index);
    // Keys of a tag are all one length: copied over the last one's bytes.
    for (std::string* to : {&out.key, &m_spot.entry.key})
        if (to->size() == len) std::memcpy(to->data(), key, len);
        else to->assign(key, len);
    out.recNo = m_spot.entry.recNo = ptrAt(b->bytes.data(), m_entryLen, at.index);
    m_spot.valid = true;
    return true;
}

int MdxTag::next(const MdxEntry& from, MdxCursor& out, bool* fromFound) {
    return m_file->reading([&]() -> int {
        out.valid = false;
        if (fromFound) *fromFound = false;
        bool atEnd;
        if (atSpot(from)) {
            // The entry the last call ended on: one step on from it.
            m_spot.valid = false;
            if (fromFound) *fromFound = true;
            if (stepInLeaf(out.entry)) {
                out.valid = true;
                return r4success;
            }
            int rc = stepForward(m_spot.path, atEnd);
            if (rc != 0) return rc;
            if (atEnd) return r4eof;
            if ((rc = readAt(m_spot.path, out.entry)) != 0) return rc;
            out.valid = true;
            setSpot(m_spot.path, out.entry);
            return r4success;
        }
        Path path;
        int rc = descend(from.key, true, from.recNo, path);
        if (rc == 0) rc = normalize(path, atEnd);
        if (rc != 0) return rc;
        if (atEnd) return r4eof;
        if ((rc = readAt(path, out.entry)) != 0) return rc;
        if (out.entry.recNo == from.recNo && compareKeys(out.entry.key.data(), from.key.data()) == 0) {
            if (fromFound) *fromFound = true;
            if ((rc = stepForward(path, atEnd)) != 0) return rc;
            if (atEnd) return r4eof;
            if ((rc = readAt(path, out.entry)) != 0) return rc;
        }
        out.valid = true;
        setSpot(path, out.entry);
        return r4success;
    });
}

int MdxTag::prev(const MdxEntry& from, MdxCursor& out, bool* fromFound) {
    return m_file->reading([&]() -> int {
        out.valid = false;
        if (fromFound) *fromFound = false;
        bool atEnd, atBegin;
        if (atSpot(from)) {
            m_spot.valid = false;
            if (fromFound) *fromFound = true;
            int rc = stepBack(m_spot.path, atBegin);
            if (rc != 0) return rc;
            if (atBegin) return r4bof;
            if ((rc = readAt(m_spot.path, out.entry)) != 0) return rc;
            out.valid = true;
            setSpot(m_spot.path, out.entry);
            return r4success;
        }
        Path path;
        int rc = descend(from.key, true, from.recNo, path);
        if (rc == 0) rc = normalize(path, atEnd);
        if (rc != 0) return rc;
        if (atEnd) {
            MdxCursor c;
            rc = last(c);
            if (rc == r4success) out = c;
            return rc == r4eof ? r4bof : rc;
        }
        if (fromFound) {
            MdxEntry at;
            if ((rc = readAt(path, at)) != 0) return rc;
            *fromFound = at.recNo == from.recNo && compareKeys(at.key.data(), from.key.data()) == 0;
        }
        if ((rc = stepBack(path, atBegin)) != 0) return rc;
        if (atBegin) return r4bof;
        if ((rc = readAt(path, out.entry)) != 0) return rc;
        out.valid = true;
        setSpot(path, out.entry);
        return r4success;
    });
}

int MdxTag::find(const MdxEntry& want, bool& found) {
    MdxLockGuard lock(m_file, false);
    if (lock.rc != 0) return lock.rc;
    found = false;
    std::string key = want.key;
    key.resize(size_t(m_spec.keyLen), m_spec.type == KeyType::Char ? ' ' : '\0');
    Path path;
    bool atEnd;
    MdxEntry e;
    int rc = descend(key, true, want.recNo, path);
    if (rc == 0) rc = normalize(path, atEnd);
    if (rc != 0) return rc;
    if (!atEnd && (rc = readAt(path, e)) != 0) return rc;
    if (!atEnd && e.recNo == want.recNo && compareKeys(e.key.data(), key.data()) == 0) {
        found = true;
        return 0;
    }
    // Equal keys out of record order (another writer's file): look through them all.
    if ((rc = descend(key, false, 0, path)) != 0 || (rc = normalize(path, atEnd)) != 0) return rc;
    for (size_t guard = 0; !atEnd && guard < (1u << 24); ++guard) {
        if ((rc = readAt(path, e)) != 0) return rc;
        if (compareKeys(e.key.data(), key.data()) != 0) break;
        if (e.recNo == want.recNo) {
            found = true;
            break;
        }
        if ((rc = stepForward(path, atEnd)) != 0) return rc;
    }
    return 0;
}

int MdxTag::walkStart(Path& path, bool& atEnd, size_t& most) {
    // More entries than the file's blocks can hold means a cycle in a damaged tree.
    // (The blocks the file really has: the header's page count is only a claim.)
    const int64_t bytes = m_file->m_file.size();
    most = size_t(std::max<int64_t>(bytes, 0) / kMdxBlockSize + 1) * size_t(m_maxKeys);
    atEnd = true;
    int rc = leftmost(m_root, path);
    if (rc == 0) rc = normalize(path, atEnd);
    return rc;
}

int MdxTag::entries(std::vector<MdxEntry>& out) {
    MdxLockGuard lock(m_file, false);
    if (lock.rc != 0) return lock.rc;
    out.clear();
    Path path;
    bool atEnd;
    size_t most;
    int rc = walkStart(path, atEnd, most);
    while (rc == 0 && !atEnd) {
        MdxEntry e;
        if ((rc = readAt(path, e)) != 0) break;
        out.push_back(std::move(e));
        if (out.size() > most) return e4index;
        rc = stepForward(path, atEnd);
    }
    return rc;
}

// A walk over many leaves read them one block at a time.
void MdxTag::readSiblingsAhead(const Level& at, int most) {
    std::vector<uint32_t>& pages = m_aheadPages;
    const uint8_t* p;
    if (m_file->readBlock(at.page, p) != 0) return;
    const int n = countWithin(p, m_maxKeys);
    if (n < 0 || at.index >= n || m_file->m_cache.find(ptrAt(p, m_entryLen, at.index + 1))) return;
    pages.clear();
    for (int i = at.index + 1; i <= n && int(pages.size()) < most; ++i) pages.push_back(ptrAt(p, m_entryLen, i));
    m_file->readAhead(pages);
}

int MdxTag::recordNumbers(std::vector<long>& out) {
    out.clear();
    return eachRecordNumber([](void* to, long recNo) { static_cast<std::vector<long>*>(to)->push_back(recNo); }, &out);
}

int MdxTag::eachRecordNumber(void (*take)(void* ctx, long recNo), void* ctx) {
    MdxLockGuard lock(m_file, false);
    if (lock.rc != 0) return lock.rc;
    size_t taken = 0;
    m_leavesWalked = 6;  // every leaf is wanted: 64 at a time from the first
    Path path;
    bool atEnd;
    size_t most;
    int rc = walkStart(path, atEnd, most);
    while (rc == 0 && !atEnd) {
        const uint8_t* b;
        if ((rc = m_file->readBlock(path.back().page, b)) != 0) break;
        const int n = countWithin(b, m_maxKeys);
        if (n < 0) return e4index;
        for (int i = path.back().index; i < n; ++i) take(ctx, long(ptrAt(b, m_entryLen, i)));
        if ((taken += size_t(std::max(0, n - path.back().index))) > most) return e4index;  // a cycle in a damaged tree
        path.back().index = n;
        rc = normalize(path, atEnd);
    }
    return rc;
}

int MdxTag::insert(const std::string& keyIn, uint32_t recNo) {
    MdxLockGuard lock(m_file, true);
    if (lock.rc != 0) return lock.rc;
    std::string padded;
    if (keyIn.size() != size_t(m_spec.keyLen)) {
        padded = keyIn;
        padded.resize(size_t(m_spec.keyLen), m_spec.type == KeyType::Char ? ' ' : '\0');
    }
    const std::string& key = padded.empty() ? keyIn : padded;
    Path& path = m_insertPath;
    int rc;
    if (m_spec.unique) {
        bool atEnd;
        if ((rc = descend(key, false, 0, path)) != 0 || (rc = normalize(path, atEnd)) != 0) return rc;
        MdxEntry e;
        if (!atEnd && (rc = readAt(path, e)) == 0 && compareKeys(e.key.data(), key.data()) == 0) return r4unique;
    }
    if ((rc = descend(key, true, recNo, path)) != 0) return rc;
    uint32_t pagesBefore = m_file->m_pages;
    uint32_t rootBefore = m_root;
    rc = insertInto(path, path.size() - 1, key.data(), recNo);
    if (rc == 0 && (m_root != rootBefore || m_file->m_pages != pagesBefore)) {
        m_tagPages += m_file->m_pages - pagesBefore;
        rc = writeHeader();
    }
    if (rc == 0) rc = m_file->bumpCounter();
    return rc;
}

int MdxTag::insertInto(Path& path, size_t level, const char* key, uint32_t ptr) {
    const int E = m_entryLen, K = m_spec.keyLen;
    const uint8_t* cur;
    int rc = m_file->readBlock(path[level].page, cur);
    if (rc != 0) return rc;
    int n = countWithin(cur, m_maxKeys);
    if (n < 0) return e4index;
    bool leaf = level == path.size() - 1;
    int i = path[level].index;
    if (m_file->deferring() && n + 1 <= (leaf ? m_maxKeys : m_maxKeys - 1) && 8 + (n + 2) * E <= kMdxBlockSize) {
        // Room in the block, and it is written at the hold's end: changed where it is cached.
        uint8_t* blk = m_file->editBlock(path[level].page);
        uint8_t* at = blk + 8 + i * E;
        std::memmove(at + E, at, size_t((n + 1 - i) * E));
        putU32(at, ptr);
        std::memcpy(at + 4, key, size_t(K));
        putU32(blk, uint32_t(n + 1));
        if (leaf) std::memset(blk + 8 + (n + 1) * E, 0, 4);
        return 0;
    }
    // Work in a buffer with room for one entry more than a block holds.
    std::vector<uint8_t>& buf = m_insertBuffer;
    buf.assign(size_t(kMdxBlockSize) + size_t(2 * E), 0);
    std::memcpy(buf.data(), cur, kMdxBlockSize);
    uint8_t* at = buf.data() + 8 + i * E;
    // n + 1 entries follow the header in both kinds (a leaf's last is the 0 terminator).
    std::memmove(at + E, at, size_t((n + 1 - i) * E));
    putU32(at, ptr);
    std::memcpy(at + 4, key, size_t(K));
    ++n;
    putU32(buf.data(), uint32_t(n));
    // A branch holds one key fewer than a leaf: other readers count its last child as
    // one of the block's entries.
    if (n <= (leaf ? m_maxKeys : m_maxKeys - 1)) {
        if (leaf) std::memset(buf.data() + 8 + n * E, 0, 4);
        return m_file->writeBlock(path[level].page, buf.data());
    }
    // Split: the first half moves to a new block; this block keeps the rest.
    int leftKeys = leaf ? n / 2 : n / 2;
    uint8_t left[kMdxBlockSize] = {};
    uint8_t right[kMdxBlockSize] = {};
    std::string bound;
    int rightKeys;
    if (leaf) {
        rightKeys = n - leftKeys;
        std::memcpy(left + 8, buf.data() + 8, size_t(leftKeys * E));
        std::memcpy(right + 8, buf.data() + 8 + leftKeys * E, size_t(rightKeys * E));
        bound.assign(keyAt(buf.data(), E, leftKeys - 1), size_t(K));
    } else {
        // n keys, n + 1 children: the left takes children 0..leftKeys, the key of child
        // leftKeys becomes its bound, the right takes the remaining children.
        rightKeys = n - leftKeys - 1;
        std::memcpy(left + 8, buf.data() + 8, size_t((leftKeys + 1) * E));
        std::memcpy(right + 8, buf.data() + 8 + (leftKeys + 1) * E, size_t((rightKeys + 1) * E));
        bound.assign(keyAt(buf.data(), E, leftKeys), size_t(K));
    }
    putU32(left, uint32_t(leftKeys));
    putU32(right, uint32_t(rightKeys));
    if (leaf) {
        std::memset(left + 8 + leftKeys * E, 0, 4);
        std::memset(right + 8 + rightKeys * E, 0, 4);
    }
    uint32_t leftPage;
    if ((rc = m_file->allocBlock(leftPage)) != 0) return rc;
    if ((rc = m_file->writeBlock(leftPage, left)) != 0) return rc;
    if ((rc = m_file->writeBlock(path[level].page, right)) != 0) return rc;
    if (level == 0) {
        uint8_t root[kMdxBlockSize] = {};
        putU32(root, 1);
        putU32(root + 8, leftPage);
        std::memcpy(root + 12, bound.data(), size_t(K));
        putU32(root + 8 + E, path[0].page);
        uint32_t rootPage;
        if ((rc = m_file->allocBlock(rootPage)) != 0) return rc;
        if ((rc = m_file->writeBlock(rootPage, root)) != 0) return rc;
        m_root = rootPage;
        return 0;
    }
    return insertInto(path, level - 1, bound.data(), leftPage);
}

int MdxTag::holds(const std::string& keyIn, uint32_t recNo, bool& present) {
    return m_file->reading([&]() -> int {
        present = false;
        std::string key = keyIn;
        key.resize(size_t(m_spec.keyLen), m_spec.type == KeyType::Char ? ' ' : '\0');
        Path path;
        return locate(key, recNo, path, present);
    });
}

// Stands `path` on (key, recNo), or on the first entry of the key when recNo is 0.
int MdxTag::locate(const std::string& key, uint32_t recNo, Path& path, bool& hit) {
    bool atEnd;
    MdxEntry e;
    hit = false;
    int rc = descend(key, recNo != 0, recNo, path);
    if (rc == 0) rc = normalize(path, atEnd);
    if (rc != 0) return rc;
    if (!atEnd && (rc = readAt(path, e)) != 0) return rc;
    hit = !atEnd && compareKeys(e.key.data(), key.data()) == 0 && (recNo == 0 || e.recNo == recNo);
    if (hit || recNo == 0) return 0;
    // Equal keys out of record order (another writer's file): look through them all.
    if ((rc = descend(key, false, 0, path)) != 0 || (rc = normalize(path, atEnd)) != 0) return rc;
    while (!atEnd) {
        if ((rc = readAt(path, e)) != 0) return rc;
        if (compareKeys(e.key.data(), key.data()) != 0) break;
        if (e.recNo == recNo) {
            hit = true;
            break;
        }
        if ((rc = stepForward(path, atEnd)) != 0) return rc;
    }
    return 0;
}

int MdxTag::remove(const std::string& keyIn, uint32_t recNo) {
    MdxLockGuard lock(m_file, true);
    if (lock.rc != 0) return lock.rc;
    std::string key = keyIn;
    key.resize(size_t(m_spec.keyLen), m_spec.type == KeyType::Char ? ' ' : '\0');
    Path path;
    bool hit = false;
    int rc = locate(key, recNo, path, hit);
    if (rc != 0) return rc;
    if (!hit) return r4entry;
    uint32_t rootBefore = m_root;
    rc = removeAt(path, path.size() - 1);
    if (rc == 0 && m_root != rootBefore) rc = writeHeader();
    if (rc == 0) rc = m_file->bumpCounter();
    return rc;
}

int MdxTag::renumber(const std::string& keyIn, uint32_t from, uint32_t to) {
    MdxLockGuard lock(m_file, true);
    if (lock.rc != 0) return lock.rc;
    std::string key = keyIn;
    key.resize(size_t(m_spec.keyLen), m_spec.type == KeyType::Char ? ' ' : '\0');
    Path path;
    bool hit = false;
    int rc = locate(key, from, path, hit);
    if (rc != 0) return rc;
    if (!hit) return r4entry;
    const uint8_t* b;
    if ((rc = m_file->readBlock(path.back().page, b)) != 0) return rc;
    uint8_t block[kMdxBlockSize];
    std::memcpy(block, b, kMdxBlockSize);
    putU32(block + 8 + path.back().index * m_entryLen, to);
    if ((rc = m_file->writeBlock(path.back().page, block)) != 0) return rc;
    return m_file->bumpCounter();
}

int MdxTag::removeAt(Path& path, size_t level) {
    const int E = m_entryLen, K = m_spec.keyLen;
    const uint8_t* cur;
    int rc = m_file->readBlock(path[level].page, cur);
    if (rc != 0) return rc;
    std::vector<uint8_t> mem(size_t(kMdxBlockSize + 2 * E), 0);
    uint8_t* buf = mem.data();
    std::memcpy(buf, cur, kMdxBlockSize);
    int n = countWithin(buf, m_maxKeys);
    bool leaf = level == path.size() - 1;
    int i = path[level].index;
    if (n < 0 || i < 0 || i > n || (leaf && i >= n)) return e4index;
    if (leaf) {
        uint8_t* at = buf + 8 + i * E;
        std::memmove(at, at + E, size_t((n - 1 - i) * E));
        --n;
        putU32(buf, uint32_t(n));
        std::memset(buf + 8 + n * E, 0, 4);
        if (n == 0 && level > 0) return removeAt(path, level - 1);
        if ((rc = m_file->writeBlock(path[level].page, buf)) != 0) return rc;
        if (n > 0 && i == n) return fixBound(path, level, std::string(keyAt(buf, E, n - 1), size_t(K)));
        return 0;
    }
    // A branch loses child i.
    if (n == 0) {
        if (level > 0) return removeAt(path, level - 1);
        uint8_t empty[kMdxBlockSize] = {};  // the whole tree is empty: the root becomes a leaf
        return m_file->writeBlock(path[level].page, empty);
    }
    std::string newMax;
    if (i < n) {
        uint8_t* at = buf + 8 + i * E;
        std::memmove(at, at + E, size_t((n - i) * E));
    } else {
        newMax.assign(keyAt(buf, E, n - 1), size_t(K));  // the new last child's bound
    }
    --n;
    putU32(buf, uint32_t(n));
    if (level == 0 && n == 0) {
        m_root = ptrAt(buf, E, 0);  // a root with one child gives way to it
        return 0;
    }
    if ((rc = m_file->writeBlock(path[level].page, buf)) != 0) return rc;
    if (!newMax.empty()) return fixBound(path, level, newMax);
    return 0;
}

// The largest key below path[level] changed: the nearest ancestor entry that bounds it
// takes the new value.
int MdxTag::fixBound(const Path& path, size_t level, const std::string& newMax) {
    const int E = m_entryLen;
    for (size_t l = level; l > 0; --l) {
        const Level& parent = path[l - 1];
        const uint8_t* p;
        int rc = m_file->readBlock(parent.page, p);
        if (rc != 0) return rc;
        if (parent.index < countWithin(p, m_maxKeys)) {
            uint8_t buf[kMdxBlockSize];
            std::memcpy(buf, p, sizeof buf);
            std::memcpy(buf + 8 + parent.index * E + 4, newMax.data(), size_t(m_spec.keyLen));
            return m_file->writeBlock(parent.page, buf);
        }
    }
    return 0;
}

int MdxTag::check(std::string* why) {
    MdxLockGuard lock(m_file, false);
    if (lock.rc != 0) return lock.rc;
    const int E = m_entryLen, K = m_spec.keyLen;
    auto bad = [&](const std::string& w) {
        if (why) *why = w;
        return e4index;
    };
    int leafDepth = -1;
    std::string prevKey;
    uint32_t prevRec = 0;
    bool havePrev = false;
    // Depth-first: (page, depth, upper bound or empty).
    struct Item {
        uint32_t page;
        int depth;
        std::string bound;
    };
    std::vector<Item> stack{{m_root, 0, {}}};
    size_t visited = 0;
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        if (++visited > (1u << 24) || it.depth > 64) return bad("cycle");
        const uint8_t* b;
        if (m_file->readBlock(it.page, b) != 0) return bad("unreadable block");
        int n = countWithin(b, m_maxKeys);
        if (n < 0) return bad("overfull block");
        bool leaf = ptrAt(b, E, n) == 0;
        if (!leaf && n > m_maxKeys - 1) return bad("overfull block");
        if (leaf) {
            if (leafDepth < 0) leafDepth = it.depth;
            if (leafDepth != it.depth) return bad("leaves at different depths");
            if (n == 0 && it.page != m_root) return bad("empty leaf");
            for (int i = 0; i < n; ++i) {
                const char* k = keyAt(b, E, i);
                uint32_t r = ptrAt(b, E, i);
                if (havePrev) {
                    int c = compareKeys(prevKey.data(), k);
                    if (c > 0 || (c == 0 && m_spec.unique)) return bad("keys out of order");
                    if (c == 0 && r < prevRec) return bad("equal keys out of record order");
                }
                if (!it.bound.empty() && compareKeys(k, it.bound.data()) > 0) return bad("key above its bound");
                prevKey.assign(k, size_t(K));
                prevRec = r;
                havePrev = true;
            }
        } else {
            for (int i = n; i >= 0; --i) {
                std::string bound = i < n ? std::string(keyAt(b, E, i), size_t(K)) : it.bound;
                stack.push_back({ptrAt(b, E, i), it.depth + 1, bound});
            }
        }
    }
    return 0;
}

}  // namespace xbase
