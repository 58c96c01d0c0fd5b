// The zip layer on minizip: see zip_archive.h.
#include "archive/zip_archive.h"

#include "platform/win/paths.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

// Files are read and written in pieces of 1 MiB, so memory use doesn't grow with the size of the
// file.
constexpr size_t kChunk = 1 << 20;
// The classic zip size field has 32 bits, and its all-ones value is the marker for a zip64 size. A
// file of 4,294,967,295 bytes therefore already needs zip64, while one byte less does not.
constexpr uint64_t kZip64Limit = 0xFFFFFFFFull;

std::string Native(const CString& path) { return win::toNativePath(path.str()); }

// Writes local time, because the classic zip time fields carry no time zone. The month stays
// counted from 0, as minizip expects, but the year is made whole: 124 becomes 2024.
void FillTime(zip_fileinfo& info, time_t when) {
    struct tm local {};
    localtime_r(&when, &local);
    info.tmz_date.tm_sec = unsigned(local.tm_sec);
    info.tmz_date.tm_min = unsigned(local.tm_min);
    info.tmz_date.tm_hour = unsigned(local.tm_hour);
    info.tmz_date.tm_mday = unsigned(local.tm_mday);
    info.tmz_date.tm_mon = unsigned(local.tm_mon);
    info.tmz_date.tm_year = unsigned(local.tm_year + 1900);
}

}  // namespace

// Zip names use forward slashes, so DATA\X.DBF is stored as DATA/X.DBF. Entries are recorded under
// this form too, which lets VerifyArchive compare names directly.
CString ZipWriter::StoredName(const CString& name) {
    std::string s = name.str();
    for (char& c : s)
        if (c == '\\') c = '/';
    return CString(s.c_str());
}

// Finishes an archive left open, but the result is lost here. Code that must know whether the
// archive is complete has to call Close itself.
ZipWriter::~ZipWriter() {
    if (m_zip) (void)Close();
}

// Starts a new archive, replacing a file already at that path. It refuses while another archive is
// open. The list of added entries is cleared here and not in Close, so it can still be compared
// with the finished archive.
bool ZipWriter::Create(const CString& path) {
    if (m_zip) return false;
    m_added.clear();
    const std::string native = Native(path);
    if (native.empty()) return false;
    m_zip = zipOpen64(native.c_str(), APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

// Packs one regular file and, once everything has succeeded, records its name, size and CRC in
// m_added. Size and CRC come from the bytes actually read, so the record describes what went into
// the archive even if the file's length changed after it was opened.
bool ZipWriter::AddFile(const CString& entryName, const CString& sourcePath) {
    if (!m_zip) return false;
    const std::string native = Native(sourcePath);
    FILE* in = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
    if (!in) return false;
    struct stat st {};
    // Asks the open handle rather than the path, so type, time and size belong to the very file
    // being read. Folders, which fopen can open for reading on some systems, are turned away here.
    if (::fstat(::fileno(in), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(in);
        return false;
    }
    zip_fileinfo info{};
    FillTime(info, st.st_mtime);
    info.external_fa = 0x20;  // archive bit
    const CString name = StoredName(entryName);
    const int zip64 = uint64_t(st.st_size) >= kZip64Limit ? 1 : 0;
    // The fastest level: a daily backup of the whole office is waited for, and its size on
    // the disk matters less.
    if (zipOpenNewFileInZip3_64(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_SPEED, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                zip64) != ZIP_OK) {
        std::fclose(in);
        return false;
    }
    std::vector<char> buffer(kChunk);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n > 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(n));
            total += n;
            if (zipWriteInFileInZip(m_zip, buffer.data(), unsigned(n)) != ZIP_OK) {
                ok = false;
                break;
            }
        }
        // A short read means the end of the file or an error, and ferror tells which. A file of
        // exactly 1 MiB takes a second read of 0 bytes to reach this point.
        if (n < buffer.size()) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    std::fclose(in);
    // Closed even after a failed read or write, since minizip must finish one entry before it can
    // start another.
    if (zipCloseFileInZip(m_zip) != ZIP_OK) ok = false;
    if (!ok) return false;
    ZipEntry e;
    e.name = name;
    e.size = total;
    e.crc = uint32_t(crc);
    e.method = Z_DEFLATED;
    m_added.push_back(e);
    return true;
}

// A folder is an entry without data whose name ends in a slash; the slash is how ZipReader::Open
// recognises it later. DATA becomes DATA/, and the entry gets the current time.
bool ZipWriter::AddFolder(const CString& entryName) {
    if (!m_zip) return false;
    CString name = StoredName(entryName);
    if (name.IsEmpty() || name[name.GetLength() - 1] != '/') name += "/";
    zip_fileinfo info{};
    FillTime(info, time_t(std::time(nullptr)));
    info.external_fa = 0x10;  // folder
    if (zipOpenNewFileInZip64(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK) return false;
    if (zipCloseFileInZip(m_zip) != ZIP_OK) return false;
    ZipEntry e;
    e.name = name;
    e.folder = true;
    m_added.push_back(e);
    return true;
}

// Writes the zip's central directory, without which the archive can't be opened. The handle is
// given up whatever the result, so a second call returns false.
bool ZipWriter::Close() {
    if (!m_zip) return false;
    int rc = zipClose(m_zip, nullptr);
    m_zip = nullptr;
    return rc == ZIP_OK;
}

// ---------------------------------------------------------------- reader

ZipReader::~ZipReader() { Close(); }

// Entries and their positions are parallel lists and are emptied together. Calling it with nothing
// open does no harm.
void ZipReader::Close() {
    if (m_unz) unzClose(m_unz);
    m_unz = nullptr;
    m_entries.clear();
    m_positions[0].clear();
    m_positions[1].clear();
}

// Reads the whole central directory into m_entries and notes each entry's position, so that later
// reads can go straight to it. Any failure closes the reader again, leaving no entries from a
// half-read directory. The reason is filled in only when the caller asks for it.
bool ZipReader::Open(const CString& path, CString* reason) {
    Close();
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        Close();
        return false;
    };
    const std::string native = Native(path);
    if (native.empty()) return fail("The file is not a readable backup archive.");
    m_unz = unzOpen64(native.c_str());
    if (!m_unz) return fail("The file is not a readable backup archive.");
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_unz, &global) != UNZ_OK) return fail("The file is not a readable backup archive.");
    int rc = unzGoToFirstFile(m_unz);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        // The name's length first: minizip leaves a name it cuts to the buffer unterminated.
        if (unzGetCurrentFileInfo64(m_unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail("The file is not a readable backup archive.");
        if (info.size_filename > kMaxNameLength) return fail("An entry's name is longer than 1,023 bytes.");
        char name[kMaxNameLength + 1] = {};
        if (unzGetCurrentFileInfo64(m_unz, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail("The file is not a readable backup archive.");
        // The name is copied as a C string next, which would silently cut it at a zero byte and so
        // give the entry a different name.
        if (std::memchr(name, 0, info.size_filename)) return fail("An entry's name holds a zero byte.");
        unz64_file_pos pos{};
        if (unzGetFilePos64(m_unz, &pos) != UNZ_OK) return fail("The file is not a readable backup archive.");
        ZipEntry e;
        e.name = name;
        e.size = info.uncompressed_size;
        e.packed = info.compressed_size;
        e.crc = uint32_t(info.crc);
        e.method = int(info.compression_method);
        e.folder = !e.name.IsEmpty() && e.name[e.name.GetLength() - 1] == '/';
        // Made on Unix (3) or OS X (19): the high half of the attributes is the file's mode.
        const unsigned host = unsigned(info.version >> 8);
        // The mode's type bits sit above bit 16. A symbolic link has the type S_IFLNK, which is
        // neither folder nor regular file, so the entry is marked special. A type of 0 says
        // nothing and is let through.
        const unsigned type = unsigned(info.external_fa >> 16) & S_IFMT;
        e.special = (host == 3 || host == 19) && type != 0 && type != (e.folder ? S_IFDIR : S_IFREG);
        m_entries.push_back(e);
        m_positions[0].push_back(pos.pos_in_zip_directory);
        m_positions[1].push_back(pos.num_of_file);
        rc = unzGoToNextFile(m_unz);
    }
    // The walk must stop at the true end of the list and have met as many entries as the archive
    // declares; a directory damaged halfway fails one of the two tests.
    if (rc != UNZ_END_OF_LIST_OF_FILE || m_entries.size() != global.number_entry)
        return fail("The file is not a readable backup archive.");
    return true;
}

CString ZipReader::Name(int index) const {
    if (index < 0 || index >= Count()) return CString();
    return m_entries[size_t(index)].name;
}

// Reads entry `index` through its CRC check, into `nativeTarget` when not empty.
bool ZipReader::ReadEntry(int index, const std::string& nativeTarget) {
    // An empty target means the entry is only read and checked, which is how Test uses it.
    // Otherwise an existing target is emptied on opening and removed if anything fails, so a
    // caller who still needs the old file must extract to another path.
    if (!m_unz || index < 0 || index >= Count()) return false;
    unz64_file_pos pos{m_positions[0][size_t(index)], m_positions[1][size_t(index)]};
    if (unzGoToFilePos64(m_unz, &pos) != UNZ_OK) return false;
    if (unzOpenCurrentFile(m_unz) != UNZ_OK) return false;
    int fd = -1;
    if (!nativeTarget.empty()) {
        fd = ::open(nativeTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            unzCloseCurrentFile(m_unz);
            return false;
        }
    }
    std::vector<char> buffer(kChunk);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(m_unz, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        total += uint64_t(n);
        // Never more than the entry declares: the free space was weighed against that.
        if (total > m_entries[size_t(index)].size) {
            ok = false;
            break;
        }
        if (fd >= 0) {
            const char* p = buffer.data();
            size_t left = size_t(n);
            while (left > 0) {
                // write may take less than it was given: if it takes 400,000 of 1,048,576 bytes,
                // the loop goes on with the remaining 648,576. An interrupted call is simply
                // repeated.
                ssize_t w = ::write(fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    ok = false;
                    break;
                }
                p += w;
                left -= size_t(w);
            }
            if (!ok) break;
        }
    }
    // A damaged entry shows here as UNZ_CRCERROR: a failure like any other.
    if (unzCloseCurrentFile(m_unz) != UNZ_OK) ok = false;
    // minizip checks the CRC only when the entry was read to its end, so a short read has to be
    // caught by its size.
    if (total != m_entries[size_t(index)].size) ok = false;
    if (fd >= 0) {
        // The data is forced to the disk before success is reported, since a full or failing disk
        // may show itself only here or at close.
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        if (!ok) ::unlink(nativeTarget.c_str());
    }
    return ok;
}

bool ZipReader::Extract(int index, const CString& targetPath) { return ExtractNative(index, Native(targetPath)); }

// For a folder entry, an existing folder counts as success and any other file of that name as
// failure. mkdir makes one level and ReadEntry makes none, so the parent folders must exist
// beforehand.
bool ZipReader::ExtractNative(int index, const std::string& native) {
    if (index < 0 || index >= Count() || native.empty()) return false;
    if (m_entries[size_t(index)].folder) {
        struct stat st {};
        if (::stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
        return ::mkdir(native.c_str(), 0777) == 0;
    }
    return ReadEntry(index, native);
}

// Reads every entry through without writing anything and stops at the first that fails, giving its
// name. Folder entries without data are passed over, but one that declares a size is read like a
// file.
bool ZipReader::Test(CString* failed) {
    for (int i = 0; i < Count(); ++i) {
        if (m_entries[size_t(i)].folder && m_entries[size_t(i)].size == 0) continue;
        if (!ReadEntry(i, std::string())) {
            if (failed) *failed = m_entries[size_t(i)].name;
            return false;
        }
    }
    return true;
}

// Compares the archive with the expected entries in the same order: first the cheap check of
// count, names, sizes and CRCs from the directory, then a full read. The two together show that
// the packed data still unpacks to the CRC expected for each file.
bool VerifyArchive(const CString& path, const std::vector<ZipEntry>& expected, CString* reason) {
    auto fail = [&](const CString& why) {
        if (reason) *reason = why;
        return false;
    };
    ZipReader reader;
    if (!reader.Open(path)) return fail("the archive cannot be opened");
    if (reader.Count() != int(expected.size())) return fail("the archive does not hold every entry");
    for (int i = 0; i < reader.Count(); ++i) {
        const ZipEntry& got = reader.Entry(i);
        const ZipEntry& want = expected[size_t(i)];
        if (got.name != want.name || got.folder != want.folder || got.size != want.size ||
            (!want.folder && got.crc != want.crc))
            return fail("entry " + want.name + " differs from its file");
    }
    CString bad;
    if (!reader.Test(&bad)) return fail("entry " + bad + " does not read back");
    return true;
}

// Computes the CRC the same way as AddFile, so the results can be compared with an entry's. An
// empty file gives CRC 0 and size 0 and succeeds. If the file can't be opened the outputs stay
// untouched; after a read error they cover only the part read, so use them only when the result is
// true.
bool FileCrcNative(const std::string& native, uint32_t& crc, uint64_t& size) {
    FILE* in = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
    if (!in) return false;
    std::vector<char> buffer(kChunk);
    uLong c = crc32(0, nullptr, 0);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        c = crc32(c, reinterpret_cast<const Bytef*>(buffer.data()), uInt(n));
        total += n;
        if (n < buffer.size()) {
            ok = !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    crc = uint32_t(c);
    size = total;
    return ok;
}

}  // namespace archive
