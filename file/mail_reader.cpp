// E-mail headers of saved .msg and .eml files: see mail_reader.h.
#include "file/mail_reader.h"

#include "platform/win/files.h"
#include "platform/win/win_error.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace {

// Takes the sender, recipient, subject and date out of a saved message. A .msg file first goes
// through CompoundCheck, which follows the sector chains and directory itself; only when that
// finds no problem does libgsf open the file, and the wanted streams directly under its root are
// turned into one-line texts. An .eml file is read in blocks and split into lines until all four
// headers are found or the file ends. The .msg path returns 0 or a Windows error code with a
// reason, while the .eml path reports nothing and leaves what it did not find unchanged. The limit
// below applies to one .msg stream.
constexpr size_t kMaxStreamBytes = 32768;

// ---- the compound file's structure -----------------------------------------------------------

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// The header is 512 bytes in both versions, though in version 4 it occupies a whole 4096-byte
// sector.
constexpr uint32_t kHeaderBytes = 512;
constexpr uint32_t kEntryBytes = 128;
constexpr uint32_t kMiniSectorBytes = 64;
// A stream shorter than this is kept in 64-byte pieces inside the root's own stream; from 4096
// bytes on it has sectors of its own.
constexpr uint32_t kMiniStreamCutoff = 4096;
// The header has room for the numbers of this many allocation table sectors; ReadFat takes further
// ones from a linked list of sectors.
constexpr int kHeaderFatSectors = 109;

// Numbers in the file are little-endian. Putting them together byte by byte works at any alignment
// and on any host byte order.
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Checks the structure of one compound file. The order in Run matters: the allocation table is
// needed to follow any chain, the directory gives the root entry, and the root gives the store
// that small streams are checked against. Each chain marks its sectors in m_owner, so a loop or a
// shared sector shows up at its second visit and the work stays bounded by the file's size. An
// object is good for one Run, since the marks and m_miniFat are not reset.
class CompoundCheck {
public:
    explicit CompoundCheck(const std::string& path) : m_in(path, std::ios::binary) {}

    // Returns "" for a sound file, otherwise a phrase that starts with "it", "its" or "a" and can
    // be built into a message.
    std::string Run() {
        if (!m_in) return "it cannot be opened";
        m_in.seekg(0, std::ios::end);
        // tellg gives -1 on failure; that becomes size 0, and the header read then fails.
        m_fileSize = uint64_t(std::max<std::streamoff>(0, m_in.tellg()));
        unsigned char header[kHeaderBytes];
        if (!ReadAt(0, header, sizeof header)) return "it is cut short inside its header";
        const uint16_t major = U16(header + 0x1A), shift = U16(header + 0x1E);
        // 0xFFFE is the byte order mark. Version 3 goes with 512-byte sectors (shift 9) and
        // version 4 with 4096-byte ones (shift 12); shift 6 gives the 64-byte small sectors.
        // Everything after this relies on these sizes.
        if (U16(header + 0x1C) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) ||
            U16(header + 0x20) != 6 || U32(header + 0x38) != kMiniStreamCutoff)
            return "its header is not one a mail program writes";
        m_version4 = major == 4;
        m_sectorBytes = 1u << shift;
        // Table entries are four bytes each: 128 to a 512-byte sector, 1024 to a 4096-byte one.
        m_perSector = m_sectorBytes / 4;
        // Sector n starts after the header's sector; a last sector cut short still counts.
        m_sectors = m_fileSize <= m_sectorBytes ? 0 : uint32_t(std::min<uint64_t>(
                                                           (m_fileSize - m_sectorBytes + m_sectorBytes - 1) / m_sectorBytes,
                                                           0xFFFFFFF0u));
        // With 512-byte sectors a file of 1600 bytes has (1600 - 512 + 511) / 512 = 3 sectors,
        // numbered 0 to 2, the last holding only 64 bytes. The cap in the count keeps the special
        // markers at the top of the 32-bit range from passing as sector numbers.
        m_owner.assign(m_sectors, 0);

        if (std::string p = ReadFat(header); !p.empty()) return p;
        std::vector<uint32_t> directory;
        // Chain stops without an error at its limit, so it is allowed one sector more than
        // permitted. A directory that is too long then shows as a larger size in the test that
        // follows.
        const uint32_t maxDirectorySectors = (kMsgMaxEntries * kEntryBytes + m_sectorBytes - 1) / m_sectorBytes;
        if (std::string p = Chain(m_fat, m_owner, m_sectors, U32(header + 0x30), maxDirectorySectors + 1, directory);
            !p.empty())
            return "its directory " + p;
        if (directory.size() > maxDirectorySectors)
            return "its directory holds more than " + std::to_string(kMsgMaxEntries) + " entries";
        m_entries.assign(size_t(directory.size()) * m_sectorBytes, 0);
        for (size_t i = 0; i < directory.size(); ++i)
            if (!ReadSector(directory[i], m_entries.data() + i * m_sectorBytes)) return "its directory is cut short";
        m_entryCount = uint32_t(m_entries.size() / kEntryBytes);
        // The byte at 0x42 is the entry's type, and 5 is the root storage, which has to be entry
        // 0. The count is tested first because Entry does not check its index.
        if (m_entryCount == 0 || Entry(0)[0x42] != 5) return "its directory has no root";
        if (std::string p = ReadMiniFat(header); !p.empty()) return p;
        return WalkDirectory();
    }

private:
    bool ReadAt(uint64_t offset, unsigned char* to, size_t n) {
        // An earlier read that met the end of the file leaves the stream's error bits set, and
        // every later read would fail without this.
        m_in.clear();
        m_in.seekg(std::streamoff(offset));
        m_in.read(reinterpret_cast<char*>(to), std::streamsize(n));
        return m_in.gcount() == std::streamsize(n);
    }
    // A sector the file cuts short reads as far as it goes.
    bool ReadSector(uint32_t sector, unsigned char* to) {
        std::memset(to, 0, m_sectorBytes);
        const uint64_t offset = (uint64_t(sector) + 1) * m_sectorBytes;
        if (offset >= m_fileSize) return false;
        // The result is not used, as a short read is acceptable here: the rest of the buffer is
        // already zero, and the count of bytes read decides.
        ReadAt(offset, to, m_sectorBytes);
        return m_in.gcount() > 0;
    }

    // The sectors of the chain from `start` in `table`, each below `limit` and in no other
    // chain (`owner` marks them), at most `most` of them.
    std::string Chain(const std::vector<uint32_t>& table, std::vector<uint32_t>& owner, uint32_t limit, uint32_t start,
                      uint32_t most, std::vector<uint32_t>& out) {
        // Ids start at 1, which leaves 0 to mean a sector nobody has claimed.
        const uint32_t id = ++m_chains;
        out.clear();
        for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
            // Two separate bounds: `limit` is what the file really holds, the table's size is what
            // it describes. The markers for free and reserved sectors are above both, so they end
            // up here too.
            if (s >= limit || s >= table.size()) return "runs past the end of the file";
            // Tested before the general owner test, since a sector with this chain's own id means
            // a loop and not sharing.
            if (owner[s] == id) return "loops";
            if (owner[s] != 0) return "shares its sectors with another part of the file";
            // Not a failure in itself: `out` holds `most` sectors, and the caller compares that
            // with what it needs. A chain that ends early also returns "", with fewer sectors.
            if (out.size() >= most) return std::string();  // the caller says what is too long
            owner[s] = id;
            out.push_back(s);
        }
        return std::string();
    }

    std::string ReadFat(const unsigned char* header) {
        const uint32_t fatSectors = U32(header + 0x2C);
        // There cannot be more table sectors than sectors in the file. This also limits the memory
        // m_fat takes below to about the file's size.
        if (fatSectors == 0 || fatSectors > m_sectors) return "its allocation table is damaged";
        std::vector<uint32_t> list;
        for (int i = 0; i < kHeaderFatSectors && list.size() < fatSectors; ++i) list.push_back(U32(header + 0x4C + 4 * i));
        std::vector<unsigned char> sector(m_sectorBytes);
        uint32_t next = U32(header + 0x44), left = U32(header + 0x48);
        const uint32_t id = ++m_chains;
        // Each further list sector holds m_perSector - 1 numbers and, in its last four bytes, the
        // next list sector. With 512-byte sectors and 200 table sectors, 109 come from the header
        // and the other 91 from one list sector, which has room for 127. A sector that is already
        // claimed ends the loop, so a circular list cannot go on.
        while (list.size() < fatSectors) {
            if (left == 0 || next >= m_sectors || m_owner[next] != 0 || !ReadSector(next, sector.data()))
                return "its allocation table is damaged";
            m_owner[next] = id;
            --left;
            for (uint32_t i = 0; i + 1 < m_perSector && list.size() < fatSectors; ++i)
                list.push_back(U32(sector.data() + 4 * i));
            next = U32(sector.data() + 4 * (m_perSector - 1));
        }
        m_fat.resize(size_t(fatSectors) * m_perSector);
        for (size_t i = 0; i < list.size(); ++i) {
            const uint32_t s = list[i];
            if (s >= m_sectors || m_owner[s] != 0 || !ReadSector(s, sector.data()))
                return "its allocation table runs past the end of the file";
            m_owner[s] = id;
            // Position in the list decides which sectors are described: with 128 entries to a
            // sector, list[1] fills m_fat[128] to m_fat[255].
            for (uint32_t k = 0; k < m_perSector; ++k) m_fat[i * m_perSector + k] = U32(sector.data() + 4 * k);
        }
        return std::string();
    }

    std::string ReadMiniFat(const unsigned char* header) {
        const unsigned char* root = Entry(0);
        // The root entry's own stream is the store that all small sectors are cut from, so its
        // size and start are read like those of any stream.
        const uint64_t miniBytes = StreamSize(root);
        std::vector<uint32_t> sectors;
        if (miniBytes > 0) {
            const uint64_t needed = (miniBytes + m_sectorBytes - 1) / m_sectorBytes;
            if (needed > m_sectors) return "its small streams run past the end of the file";
            if (std::string p = Chain(m_fat, m_owner, m_sectors, U32(root + 0x74), uint32_t(needed), sectors); !p.empty())
                return "its small streams' store " + p;
            if (sectors.size() < needed) return "its small streams' store runs past the end of the file";
        }
        // The smaller of what the size states and what the claimed sectors hold. 600 bytes take
        // two 512-byte sectors with room for 16 small ones, but only (600 + 63) / 64 = 10 count.
        m_miniSectors = uint32_t(std::min<uint64_t>((miniBytes + kMiniSectorBytes - 1) / kMiniSectorBytes, sectors.size() * (m_sectorBytes / kMiniSectorBytes)));
        const uint32_t first = U32(header + 0x3C), count = U32(header + 0x40);
        // A file without small streams needs no table. If one turns up all the same, WalkDirectory
        // refuses it, because m_miniFat is empty and no chain can be followed.
        if (count == 0 || first == kEndOfChain) return std::string();
        std::vector<uint32_t> chain;
        if (std::string p = Chain(m_fat, m_owner, m_sectors, first, count, chain); !p.empty())
            return "its small streams' table " + p;
        std::vector<unsigned char> sector(m_sectorBytes);
        for (uint32_t s : chain) {
            if (!ReadSector(s, sector.data())) return "its small streams' table runs past the end of the file";
            for (uint32_t k = 0; k < m_perSector; ++k) m_miniFat.push_back(U32(sector.data() + 4 * k));
        }
        return std::string();
    }

    // No bounds check here: callers compare the index with m_entryCount first.
    const unsigned char* Entry(uint32_t i) const { return m_entries.data() + size_t(i) * kEntryBytes; }
    uint64_t StreamSize(const unsigned char* e) const {
        // Version 3 files may leave the high half of the size undefined.
        return m_version4 ? uint64_t(U32(e + 0x78)) | uint64_t(U32(e + 0x7C)) << 32 : U32(e + 0x78);
    }

    // Every entry reached from the root's child, without recursion: each once, within the depth.
    std::string WalkDirectory() {
        std::vector<bool> seen(m_entryCount, false);
        // The root counts as visited, so a link back to it is reported as a loop.
        seen[0] = true;
        struct Pending {
            uint32_t entry, depth, storage;  // links from the root; the storage it is in
        };
        std::vector<Pending> pending;
        std::vector<uint32_t> children(m_entryCount, 0);
        const uint32_t rootChild = U32(Entry(0) + 0x4C);
        if (rootChild != kNoStream) pending.push_back({rootChild, 1, 0});
        // Small sectors are numbered within the root's store and not within the file, so they need
        // their own owner marks.
        std::vector<uint32_t> miniOwner(m_miniSectors, 0), chain;
        while (!pending.empty()) {
            // Copied out, not referenced, because the next line removes the element.
            const auto [i, depth, storage] = pending.back();
            pending.pop_back();
            if (i >= m_entryCount) return "its directory names an entry it does not have";
            // This also catches an entry reached by two different links, not just a true circle.
            if (seen[i]) return "its directory loops";
            seen[i] = true;
            // Sibling links add to the depth as much as nesting does, because a recursive reader
            // goes one call deeper for either. A long one-sided row of siblings is refused like
            // deeply nested storages.
            if (depth > kMsgMaxDepth) return "its directory is nested more than " + std::to_string(kMsgMaxDepth) + " deep";
            if (++children[storage] > kMsgMaxChildren)
                return "a storage in it holds more than " + std::to_string(kMsgMaxChildren) + " entries";
            const unsigned char* e = Entry(i);
            const uint8_t type = e[0x42];
            const uint16_t nameBytes = U16(e + 0x40);
            // Below the root only storages (1) and streams (2) may be linked; an unused entry or a
            // second root is damage. A name takes 64 bytes at most, its terminator included.
            if ((type != 1 && type != 2) || nameBytes > 64) return "its directory holds a damaged entry";
            // The left and right siblings belong to the same storage as this entry, so they count
            // towards the same children total.
            for (uint32_t link : {U32(e + 0x44), U32(e + 0x48)})
                if (link != kNoStream) pending.push_back({link, depth + 1, storage});
            if (type == 1) {
                // The child link opens a new level: what hangs from it is counted under this
                // entry.
                if (const uint32_t child = U32(e + 0x4C); child != kNoStream) pending.push_back({child, depth + 1, i});
                continue;
            }
            const uint64_t size = StreamSize(e);
            // An empty stream owns no sectors, so its start field is not looked at.
            if (size == 0) continue;
            const bool small = size < kMiniStreamCutoff;
            const uint64_t unit = small ? kMiniSectorBytes : m_sectorBytes;
            // Rounded up to whole units: 100 bytes need 2 small sectors, 5000 bytes need 10
            // sectors of 512.
            const uint64_t needed = (size + unit - 1) / unit;
            if (needed > (small ? m_miniSectors : m_sectors)) return "a stream runs past the end of the file";
            const std::string p = small ? Chain(m_miniFat, miniOwner, m_miniSectors, U32(e + 0x74), uint32_t(needed), chain)
                                        : Chain(m_fat, m_owner, m_sectors, U32(e + 0x74), uint32_t(needed), chain);
            if (!p.empty()) return "a stream " + p;
            // Chain accepts a chain that ends early, so the shortfall has to be tested here.
            if (chain.size() < needed) return "a stream runs past the end of its chain";
        }
        return std::string();
    }

    std::ifstream m_in;
    uint64_t m_fileSize = 0;
    bool m_version4 = false;
    uint32_t m_sectorBytes = 512, m_perSector = 128, m_sectors = 0, m_miniSectors = 0, m_entryCount = 0;
    uint32_t m_chains = 0;
    std::vector<uint32_t> m_owner;  // the chain each sector belongs to, 0 none
    // Entry n holds the number of the sector that follows sector n, or an end marker.
    std::vector<uint32_t> m_fat, m_miniFat;
    std::vector<unsigned char> m_entries;
};

// ---- the texts --------------------------------------------------------------------------------

// A header text goes into one line of a note.
CString OneLine(std::string text) {
    // Line breaks and tabs become blanks too, which keeps the text on one line. The cast matters
    // where char is signed: bytes from 0x80 up would be negative and count as control characters.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return CString(text);
}

// 16-bit text when every second byte from the second on is zero.
CString StreamText(const std::string& bytes) {
    // The bytes 48 00 69 00 count as wide and give "Hi"; 48 69 has a second byte that is not zero,
    // so both bytes are kept and also give "Hi". Fewer than two bytes are never wide.
    bool wide = bytes.size() >= 2;
    for (size_t i = 1; i < bytes.size() && wide; i += 2) wide = bytes[i] == 0;
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += wide ? 2 : 1) text += bytes[i];
    const size_t end = text.find('\0');
    return OneLine(end == std::string::npos ? text : text.substr(0, end));
}

bool ReadStream(GsfInput* stream, std::string& bytes) {
    const gsf_off_t size = gsf_input_size(stream);
    // A longer stream is cut to its first kMaxStreamBytes bytes without an error, and a negative
    // size counts as empty.
    const size_t n = size_t(std::clamp<gsf_off_t>(size, 0, gsf_off_t(kMaxStreamBytes)));
    bytes.assign(n, '\0');
    return n == 0 || gsf_input_read(stream, n, reinterpret_cast<guint8*>(bytes.data())) != nullptr;
}

// The delivery time (property 0x0E060040) of the properties stream, local, or "".
CString DeliveryTime(const std::string& bytes) {
    // The property number as it lies in the file, lowest byte first.
    static const unsigned char tag[] = {0x40, 0x00, 0x06, 0x0E};
    // Steps of four bytes find the tag without having to know the length of the header before the
    // entries.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        if (std::memcmp(bytes.data() + i, tag, 4) != 0) continue;
        // An entry is 16 bytes: the tag, four bytes of flags, then the eight-byte value copied
        // from offset 8.
        if (i + 16 > bytes.size()) return CString();
        ULONGLONG value = 0;
        std::memcpy(&value, bytes.data() + i + 8, 8);
        FILETIME utc{DWORD(value & 0xFFFFFFFFu), DWORD(value >> 32)}, local{};
        SYSTEMTIME when{};
        if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &when)) return CString();
        CString text;
        // The day comes before the month: five past two in the afternoon on 3 February 2024 gives
        // "14:05:00 03/02/2024".
        text.Format("%02d:%02d:%02d %02d/%02d/%04d", when.wHour, when.wMinute, when.wSecond, when.wDay, when.wMonth,
                    when.wYear);
        return text;
    }
    return CString();
}

}  // namespace

std::string CompoundFileProblem(const std::string& nativePath) { return CompoundCheck(nativePath).Run(); }

// Returns 0 or a Windows error code, and sets `problem`, which may be null, only on failure.
// Headers without a matching stream keep the value the caller passed in, and a date that is
// already filled is not read again. If the file cannot be opened or is refused, `headers` is left
// as it was.
int ReadMsgProperties(const std::string& nativePath, MailHeaders& headers, std::string* problem) {
    static std::once_flag once;
    // libgsf needs its set-up once per process, and call_once keeps that true when several threads
    // arrive together.
    std::call_once(once, [] { gsf_init(); });
    auto fail = [&](int code, const std::string& why) {
        if (problem) *problem = why;
        return code;
    };
    // libgsf walks the whole directory as it opens, recursively: only a sound one reaches it.
    if (std::string why = CompoundFileProblem(nativePath); !why.empty()) return fail(ERROR_INVALID_DATA, why);
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(nativePath.c_str(), &error);
    if (!input) {
        if (error) g_error_free(error);
        return fail(ERROR_FILE_NOT_FOUND, "it cannot be opened");
    }
    GsfInfile* root = gsf_infile_msole_new(input, &error);
    // The reader takes its own reference to the input, so ours is released here whether or not the
    // opening worked.
    g_object_unref(input);
    if (!root) {
        std::string why = "the compound file reader refuses it";
        if (error) {
            if (error->message && *error->message) why += std::string(" (") + error->message + ")";
            g_error_free(error);
        }
        return fail(ERROR_INVALID_DATA, why);
    }
    int rc = 0;
    std::string why;
    const int count = gsf_infile_num_children(root);
    // A failed read sets rc, which ends the loop only after that child has been released at the
    // bottom.
    for (int i = 0; i < count && rc == 0; ++i) {
        const char* childName = gsf_infile_name_by_index(root, i);
        const CString name = childName ? childName : "";
        GsfInput* child = gsf_infile_child_by_index(root, i);
        if (!child) continue;
        // Sub-storages are not read.
        const bool stream = !GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0;
        // libgsf presents streams of a compound file as GsfInfile objects too, with a child count
        // of -1, so the type alone does not tell them from storages.
        if (stream) {
            // The names are matched up to the property number only. The four digits after it give
            // the text type, so 8-bit and 16-bit texts are both found, and StreamText tells them
            // apart.
            const char* label = name.Find("__substg1.0_0C1A") >= 0   ? "From: "
                                : name.Find("__substg1.0_0E04") >= 0 ? "To: "
                                : name.Find("__substg1.0_0E1D") >= 0 ? "Subject: "
                                                                     : nullptr;
            const bool properties = headers.date.IsEmpty() && name == "__properties_version1.0";
            std::string bytes;
            // Streams that are not wanted are not read, so a fault in one of them does not fail
            // the message.
            if ((label || properties) && !ReadStream(child, bytes)) {
                rc = ERROR_CANTREAD;
                why = "its stream " + std::string(name.GetString()) + " cannot be read";
            } else if (label) {
                const CString text = CString(label) + StreamText(bytes);
                // The first letter of the label is enough to choose the field: F, T or S.
                if (*label == 'F') headers.from = text;
                else if (*label == 'T') headers.to = text;
                else headers.subject = text;
            } else if (properties) {
                // Stays empty when the stream has no usable delivery time, which is not an error.
                headers.date = DeliveryTime(bytes);
            }
        }
        g_object_unref(child);
    }
    g_object_unref(root);
    if (rc != 0) {
        // A failure part way through gives no headers at all, not a mixture of read and unread
        // ones.
        headers = MailHeaders{};
        return fail(rc, why);
    }
    return 0;
}

void ReadEmlHeaders(const std::string& nativePath, MailHeaders& h) {
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) return;
    // One flag per header, so the first matching line wins and later ones are ignored.
    bool to = false, from = false, subject = false, date = false;
    auto take = [&](std::string& line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const CString text = OneLine(line);
        if (!from && text.Left(5) == "From:") {
            h.from = text;
            from = true;
        } else if (!to && text.Left(3) == "To:") {
            h.to = text;
            to = true;
        } else if (!subject && text.Left(8) == "Subject:") {
            h.subject = text;
            subject = true;
        } else if (!date && text.Left(5) == "Date:") {
            // The weekday and the time zone are left out.
            h.date = text.GetLength() > 17 ? text.Mid(11, text.GetLength() - 17) : CString();
            // "Date: Mon, 05 Feb 2024 10:20:30 +0000" has 37 characters: 11 are dropped in front
            // and 6 behind, leaving "05 Feb 2024 10:20:30". A line of 17 or fewer leaves the date
            // empty but still counts as found.
            date = true;
        }
        // `line` is the caller's buffer, emptied here so that the next line starts fresh.
        line.clear();
    };
    std::string line;
    line.reserve(kEmlMaxLine + 1);
    std::vector<char> buffer(1 << 16);
    bool ended = false;  // of the file
    while (!(to && from && subject && date) && !ended) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const size_t got = size_t(in.gcount());
        // A short block means the end of the file. If the size is an exact multiple of the buffer,
        // one more read returns 0 bytes and ends the loop.
        ended = got < buffer.size();
        for (size_t i = 0; i < got && !(to && from && subject && date); ++i) {
            if (buffer[i] == '\n') take(line);
            // The rest of a longer line is passed over.
            else if (line.size() < kEmlMaxLine) line += buffer[i];
        }
    }
    // A last line with no newline after it has not been passed to `take` yet.
    if (!line.empty() && !(to && from && subject && date)) take(line);
}
