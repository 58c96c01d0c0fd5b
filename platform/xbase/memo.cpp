// Reading and appending .dbt memo entries (format in memo.h).
#include "platform/xbase/memo.h"

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/xbase.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xbase {

namespace {
// Turns memo text into block-aligned entries of a memo file, and block numbers back into text.
// open settles the block size and the entry style, and every later offset and length depends on
// those two, so it must succeed before an entry is read or written. A record's field goes through
// blockOf or parseBlock to a block number, which read follows to the content. On the way in,
// append picks the block, writeAt lays the entry down and setNextFree moves the header's pointer;
// setField formats the resulting number for the record.
constexpr uint8_t kSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr size_t kDb3Chunk = 4096;
}  // namespace

int MemoFile::open(IoContext* io, const std::string& nativePath, bool readOnly, bool dbase3,
                   std::string_view tableName) {
    int rc = m_file.open(io, nativePath, readOnly);
    if (rc != 0) return rc;
    m_dbase3 = dbase3;
    m_blockSize = memo::kDefaultBlockSize;
    if (!dbase3) {
        uint8_t h[24] = {};
        size_t got = 0;
        if (m_file.readSome(0, h, sizeof h, got) != 0 || got < sizeof h) return e4memo;
        // The 16-bit size wins; the 32-bit one counts only when that is 0, as for 65536, whose low
        // 16 bits are all zero. A size outside 32 to 65536 leaves the default of 512 in force.
        uint32_t bs = getU16(h + memo::kBlockSize16);
        if (bs == 0) bs = getU32(h + memo::kBlockSize32);
        if (bs >= 32 && bs <= 65536) m_blockSize = bs;
        // The header names the table the file was made for (8 characters); a file that
        // names another table holds that table's memos.
        const char* stored = reinterpret_cast<const char*>(h + memo::kName);
        // A name of eight characters has no NUL after it, so the length is capped at 8.
        std::string_view name(stored, strnlen(stored, 8));
        if (!name.empty() && !tableName.empty()) {
            // Cut to 8 characters because create stores no more: a table "customers" matches a
            // stored "CUSTOMER". An empty name on either side skips the check.
            std::string want(tableName.substr(0, 8));
            for (char& c : want) c = char(std::toupper(static_cast<unsigned char>(c)));
            std::string have(name);
            for (char& c : have) c = char(std::toupper(static_cast<unsigned char>(c)));
            while (!have.empty() && have.back() == ' ') have.pop_back();
            if (have != want) return e4memo;
        }
    }
    return 0;
}

int MemoFile::create(const std::string& nativePath, const std::string& baseName, bool replace) {
    File f;
    int rc = f.create(nullptr, nativePath, replace);
    if (rc != 0) return rc;
    std::vector<uint8_t> h(memo::kDefaultBlockSize, 0);
    // Block 0 is the header, so the first entry goes to block 1.
    putU32(&h[memo::kNextFree], 1);
    putU32(&h[memo::kBlockSize32], memo::kDefaultBlockSize);
    for (size_t i = 0; i < baseName.size() && i < 8; ++i)
        h[memo::kName + i] = uint8_t(std::toupper(static_cast<unsigned char>(baseName[i])));
    putU16(&h[memo::kBlockSize16], uint16_t(memo::kDefaultBlockSize));
    rc = f.write(0, h.data(), h.size());
    return rc == 0 ? 0 : e4create;
}

// The lenient reading: blanks before the digits are skipped and the first blank after them ends
// the number, so "12 34" gives 12. Any other character met before that gives 0, the same as no
// memo.
uint32_t MemoFile::blockOf(std::string_view field) {
    uint32_t v = 0;
    bool digits = false;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + uint32_t(c - '0');
            digits = true;
        } else if (c != ' ' && c != '\0') {
            return 0;
        } else if (digits) {
            break;
        }
    }
    return v;
}

// Sets block only on success; an all-blank field succeeds with 0.
bool MemoFile::parseBlock(std::string_view field, uint32_t& block) {
    uint64_t v = 0;
    size_t i = 0;
    const auto blank = [&](size_t k) { return field[k] == ' ' || field[k] == '\0'; };
    while (i < field.size() && blank(i)) ++i;
    const size_t first = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        v = v * 10 + uint64_t(field[i] - '0');
        // Checked at each digit, so v is at most UINT32_MAX before the next multiplication and
        // cannot wrap in 64 bits.
        if (v > UINT32_MAX) return false;
        ++i;
    }
    if (i == first && i < field.size()) return false;  // neither blank nor digits
    while (i < field.size() && blank(i)) ++i;
    if (i != field.size()) return false;
    block = uint32_t(v);
    return true;
}

// Fills exactly 10 bytes and no terminator, since the next field may follow directly. Block 42
// becomes eight blanks and "42"; the largest 32-bit number has just ten digits, so it fits.
void MemoFile::setField(char* field10, uint32_t block) {
    std::memset(field10, ' ', 10);
    if (block == 0) return;
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%10u", block);
    std::memcpy(field10, buf + (n - 10), 10);
}

int MemoFile::nextFree(uint32_t& next) const {
    uint8_t b[4];
    if (m_file.read(memo::kNextFree, b, 4) != 0) return e4memo;
    next = getU32(b);
    return 0;
}

int MemoFile::setNextFree(uint32_t next) {
    uint8_t b[4];
    putU32(b, next);
    return m_file.write(memo::kNextFree, b, 4);
}

int MemoFile::read(uint32_t block, std::string& out) const {
    out.clear();
    if (block == 0) return 0;
    // Widened before multiplying, as a 32-bit product would wrap for offsets from 4 GB on.
    uint64_t off = uint64_t(block) * m_blockSize;
    int64_t size = m_file.size();
    // A block at or past the end is a reference into a shorter (or another) file.
    if (size < 0 || off >= uint64_t(size)) return e4memo;
    uint8_t head[memo::kEntryHeader];
    size_t got = 0;
    if (m_file.readSome(off, head, sizeof head, got) != 0) return e4memo;
    if (!m_dbase3) {
        // Every dBASE IV entry starts with its signature: a block without one is the middle
        // of another entry (or free space), and reading on would run into later entries.
        if (got != sizeof head || std::memcmp(head, kSignature, 4) != 0) return e4memo;
        uint32_t len = getU32(head + 4);
        // The stored length counts the 8 header bytes, so a smaller one would make the subtraction
        // below wrap. A length of exactly 8 is an empty memo.
        if (len < memo::kEntryHeader || off + len > uint64_t(size)) return e4memo;
        out.resize(len - memo::kEntryHeader);
        if (m_file.read(off + memo::kEntryHeader, out.data(), out.size()) != 0) return e4memo;
        return 0;
    }
    // dBASE III style: text up to 1A 1A (or a lone 1A at the end of the file).
    std::string chunk(kDb3Chunk, '\0');
    for (uint64_t pos = off;; pos += kDb3Chunk) {
        if (m_file.readSome(pos, chunk.data(), kDb3Chunk, got) != 0) return e4memo;
        for (size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\x1A') {
                // The first 1A ends the text, and what earlier chunks held is already in out.
                out.append(chunk.data(), i);
                return 0;
            }
        }
        out.append(chunk.data(), got);
        // A short chunk means the end of the file, so text without a terminator is returned up to
        // there.
        if (got < kDb3Chunk) return 0;
    }
}

// Gives a count of blocks, not bytes, and reads the whole entry to get it.
int MemoFile::entryBlocks(uint32_t block, uint32_t& blocks) const {
    std::string content;
    int rc = read(block, content);
    if (rc != 0) return rc;
    // The overhead must match what writeAt adds: 2 terminator bytes or the 8-byte header. With
    // 512-byte blocks, 504 bytes of dBASE IV content take one block and 505 take two.
    uint64_t bytes = m_dbase3 ? content.size() + 2 : content.size() + memo::kEntryHeader;
    blocks = uint32_t((bytes + m_blockSize - 1) / m_blockSize);
    return 0;
}

// Leaves the header's next free block alone; the caller has to store `after` there, as append
// does.
int MemoFile::writeAt(uint32_t block, std::string_view content, uint32_t& after) {
    std::string bytes;
    if (m_dbase3) {
        bytes.assign(content);
        bytes += "\x1A\x1A";
    } else {
        bytes.resize(memo::kEntryHeader);
        std::memcpy(bytes.data(), kSignature, 4);
        putU32(reinterpret_cast<uint8_t*>(bytes.data()) + 4, uint32_t(content.size() + memo::kEntryHeader));
        bytes.append(content);
    }
    uint32_t blocks = uint32_t((bytes.size() + m_blockSize - 1) / m_blockSize);
    // Padding to whole blocks makes the next entry start on a block boundary.
    bytes.resize(size_t(blocks) * m_blockSize, '\0');
    int rc = m_file.write(uint64_t(block) * m_blockSize, bytes.data(), bytes.size());
    if (rc != 0) return rc;
    after = block + blocks;
    return 0;
}

int MemoFile::append(std::string_view content, uint32_t& block) {
    uint32_t next = 0;
    int rc = nextFree(next);
    if (rc != 0) return rc;
    // Never trust a pointer into the middle of the file or below the header.
    int64_t size = m_file.size();
    // Rounded up, so a partly filled last block is not reused: 1300 bytes in 512-byte blocks give
    // 3. A stored pointer of 2 is then raised to 3, while one beyond the end is kept.
    uint32_t end = uint32_t((uint64_t(size) + m_blockSize - 1) / m_blockSize);
    if (next < 1 || next < end) next = std::max<uint32_t>(end, 1);
    uint32_t after = 0;
    rc = writeAt(next, content, after);
    if (rc != 0) return rc;
    // The pointer moves only after the entry is written, so a failed write leaves it as it was.
    // block is set last, and an error leaves the caller's value unchanged.
    rc = setNextFree(after);
    if (rc != 0) return rc;
    block = next;
    return 0;
}

}  // namespace xbase
