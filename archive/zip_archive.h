// The zip layer of the backup and the restore, on minizip: a writer that packs files and
// folder entries into a new archive, and a reader that lists, tests and extracts entries
// by index. Paths are program paths (Windows form); entry names are the program's
// Windows-1252 bytes, every "\" stored as "/". Nothing here shows a message.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// One entry as the archive holds it.
struct ZipEntry {
    CString name;           // as stored ("/" separators)
    uint64_t size = 0;      // uncompressed
    uint64_t packed = 0;
    uint32_t crc = 0;
    bool folder = false;    // the name ends in "/"
    int method = 0;         // 0 stored, 8 deflated
    // Its attributes name a symlink, a device or anything else that is neither a file nor
    // a folder (the Unix mode a zip made on Unix carries).
    bool special = false;
};

// A new archive. Entries are added in call order; Close writes the central directory.
// The destructor closes an archive still open.
class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (replacing) the archive at `path`. False when it cannot be created.
    [[nodiscard]] bool Create(const CString& path);
    // A file entry deflated from `sourcePath` in chunks (zip64 when the file reaches 4 GB).
    // False when the source cannot be read or the entry cannot be written; the archive then
    // holds no part of that entry's data that a reader would take as complete.
    [[nodiscard]] bool AddFile(const CString& entryName, const CString& sourcePath);
    // A folder entry, stored, its name given a final "/".
    [[nodiscard]] bool AddFolder(const CString& entryName);
    // False when the archive could not be completed.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return m_zip != nullptr; }
    // What was added, in order, with the CRC and size of what was read.
    const std::vector<ZipEntry>& Added() const { return m_added; }

    // Entry names as stored: "\" becomes "/".
    static CString StoredName(const CString& name);

private:
    void* m_zip = nullptr;
    std::vector<ZipEntry> m_added;
};

// An existing archive, read by entry index.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the file is missing or not a readable archive, or an entry's name does not
    // fit kMaxNameLength or holds a zero byte; `reason` (when given) then says which.
    [[nodiscard]] bool Open(const CString& path, CString* reason = nullptr);
    static constexpr unsigned kMaxNameLength = 1023;
    void Close();
    int Count() const { return int(m_entries.size()); }
    CString Name(int index) const;
    const ZipEntry& Entry(int index) const { return m_entries.at(size_t(index)); }
    const std::vector<ZipEntry>& Entries() const { return m_entries; }

    // Extracts entry `index` to `targetPath` (program form): a folder entry creates that
    // folder, a file entry writes the file (synced) and checks its CRC. False on any
    // failure, a CRC mismatch included; a failed file is removed.
    [[nodiscard]] bool Extract(int index, const CString& targetPath);
    // The same to a native path.
    [[nodiscard]] bool ExtractNative(int index, const std::string& nativePath);
    // Reads every entry to nothing with its CRC checked. False when one fails; `failed`
    // (when given) receives the name of the first that did.
    [[nodiscard]] bool Test(CString* failed = nullptr);

private:
    bool ReadEntry(int index, const std::string& nativeTarget);
    void* m_unz = nullptr;
    std::vector<ZipEntry> m_entries;
    std::vector<uint64_t> m_positions[2];
};

// The check every archive passes before it counts: it opens, every entry reads back with
// its CRC right, and its entries are exactly `expected` (names, order, sizes and CRCs).
// False with `reason` set otherwise.
bool VerifyArchive(const CString& path, const std::vector<ZipEntry>& expected, CString* reason = nullptr);

// CRC-32 and length of a file on disk; false when it cannot be read.
bool FileCrcNative(const std::string& nativePath, uint32_t& crc, uint64_t& size);

}  // namespace archive
