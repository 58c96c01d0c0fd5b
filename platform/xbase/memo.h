// The .dbt block memo file of a table. dBASE IV files are 8-bit clean (each entry carries its
// length); dBASE III files (table version 0x83) end an entry with 0x1A 0x1A and are read and
// written that way. Entries are only ever appended; d4memoCompress reclaims the space.
//
// dBASE IV header, block 0 (little-endian):
//   0..3    next free block number (uint32): where the next entry is appended
//   4..7    block size (uint32), also kept at 20..21
//   8..15   table's base name, upper case, NUL-padded
//   16      0
//   20..21  block size in bytes (uint16), 512 for new files
// dBASE IV entry at block n (offset n * block size):
//   0..3    FF FF 08 00
//   4..7    length of the entry including these 8 bytes (uint32)
//   8..     content; the entry fills whole blocks
// dBASE III: block size 512, header 0..3 next free block, content ends with 1A 1A.
// A memo field in the record holds the entry's block number as right-aligned digits (10
// bytes); blanks (or zero) mean no memo.
#pragma once

#include "platform/xbase/file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

namespace memo {
constexpr int kNextFree = 0;
constexpr int kBlockSize32 = 4;
constexpr int kName = 8;
constexpr int kBlockSize16 = 20;
constexpr uint32_t kDefaultBlockSize = 512;
constexpr int kEntryHeader = 8;
}  // namespace memo

class MemoFile {
public:
    // Opens an existing memo file. `dbase3`: the table is a dBASE III table. A dBASE IV file
    // whose header names a table other than `tableName` (when given) gives e4memo.
    [[nodiscard]] int open(IoContext* io, const std::string& nativePath, bool readOnly, bool dbase3,
                           std::string_view tableName = {});
    // Creates an empty dBASE IV memo file for the table `baseName`.
    [[nodiscard]] static int create(const std::string& nativePath, const std::string& baseName,
                                    bool replace);
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }
    File& file() { return m_file; }
    const std::string& path() const { return m_file.path(); }
    uint32_t blockSize() const { return m_blockSize; }

    // The block number a memo field refers to, 0 for none.
    static uint32_t blockOf(std::string_view fieldBytes);
    // The same, false for a field that is no block number: anything but blanks (or zero
    // bytes) around one run of digits, or a number past 32 bits ("abc", "-5", "-0", "1 2").
    static bool parseBlock(std::string_view fieldBytes, uint32_t& block);
    static void setField(char* field10, uint32_t block);

    [[nodiscard]] int read(uint32_t block, std::string& out) const;
    // Appends an entry and returns its first block. The caller holds the memo allocation
    // lock (see lock.h) for the call.
    [[nodiscard]] int append(std::string_view content, uint32_t& block);
    // Size in bytes an entry at `block` takes up, whole blocks.
    [[nodiscard]] int entryBlocks(uint32_t block, uint32_t& blocks) const;
    [[nodiscard]] int nextFree(uint32_t& next) const;
    [[nodiscard]] int setNextFree(uint32_t next);
    // Writes an entry at `block` (compaction); returns the block after it.
    [[nodiscard]] int writeAt(uint32_t block, std::string_view content, uint32_t& after);

private:
    File m_file;
    uint32_t m_blockSize = memo::kDefaultBlockSize;
    bool m_dbase3 = false;
};

}  // namespace xbase
