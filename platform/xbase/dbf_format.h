// The .dbf table file format: header and field descriptors parsed into a Layout, and the
// encoding of the header back to bytes. Pure format code: no file access, no API state, so
// the table code, the index half and the tests share one reading of the bytes.
//
// Header (little-endian), 32 bytes at offset 0:
//   0      version: 0x03 no memo, 0x83 dBASE III memo, 0x8B dBASE IV memo (0x04/0x7B/0xF5
//          and others are read; written are 0x03 and 0x8B)
//   1..3   date of last update: year - 1900, month, day
//   4..7   number of records (uint32)
//   8..9   header length in bytes (uint16): 32 + 32 * fields + 1 (+ optional padding)
//   10..11 record length in bytes (uint16), deletion byte included
//   12..13 reserved, 0
//   14     incomplete-transaction flag: 1 while a transaction of this engine has written to
//          the table and not yet committed or rolled back (see journal.h)
//   15     encryption flag, 0
//   16..27 reserved for multi-user use, 0
//   28     1 when a production index (.mdx of the same base name) exists
//   29     language driver id: 0x57 (Windows ANSI) on new tables, kept as found
//   30..31 reserved, 0
// Field descriptor, 32 bytes each from offset 32, ended by the byte 0x0D:
//   0..10  name, upper case, NUL-padded (10 characters at most)
//   11     type letter: C N F D L M (X, B, G read as memo-like)
//   12..15 reserved (some writers keep the field's offset here), written 0
//   16     length (C: low byte; dec byte is the high byte when a writer marks it so: not used)
//   17     decimal count (N, F)
//   18..30 reserved, 0
//   31     1 when the field has a tag in the production index
// Records follow the header: one deletion byte (' ' live, '*' deleted) and the fields' bytes
// in order. A 0x1A byte follows the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// Offsets inside the 32-byte table header.
namespace hdr {
constexpr int kVersion = 0;
constexpr int kYear = 1, kMonth = 2, kDay = 3;
constexpr int kRecCount = 4;
constexpr int kHeaderLen = 8;
constexpr int kRecordLen = 10;
constexpr int kTransFlag = 14;
constexpr int kMdxFlag = 28;
constexpr int kLanguage = 29;
constexpr int kSize = 32;
}  // namespace hdr

// Offsets inside a 32-byte field descriptor.
namespace fld {
constexpr int kName = 0;
constexpr int kType = 11;
constexpr int kLen = 16;
constexpr int kDec = 17;
constexpr int kMdxTag = 31;
constexpr int kSize = 32;
}  // namespace fld

constexpr uint8_t kFieldTerminator = 0x0D;
constexpr uint8_t kEofMarker = 0x1A;
constexpr uint8_t kVersionNoMemo = 0x03;
constexpr uint8_t kVersionDb4Memo = 0x8B;
constexpr uint8_t kVersionDb3Memo = 0x83;
constexpr uint8_t kLanguageAnsi = 0x57;  // the data is Windows-1252 text

// Format limits: the header length and the record length are 16-bit.
constexpr int kMaxFields = (65535 - hdr::kSize - 1) / fld::kSize;  // 2046
constexpr int kMaxRecordLen = 65535;
constexpr int kMaxNameLen = 10;
// Widest character field: the width's high byte lives in the decimals byte.
constexpr int kMaxCharLen = 32767;

struct FieldDesc {
    std::string name;  // upper case as stored
    char type = 'C';
    int len = 0;
    int dec = 0;
    int offset = 0;    // from the record's first byte (the deletion byte is offset 0)
    bool mdxTag = false;

    bool isMemo() const { return type == 'M' || type == 'X' || type == 'B' || type == 'G'; }
};

struct Layout {
    uint8_t version = kVersionNoMemo;
    int headerLen = 0;
    int recordLen = 0;
    bool mdxFlag = false;
    uint8_t language = kLanguageAnsi;
    std::vector<FieldDesc> fields;

    bool hasMemo() const;
    // Index of a field by name without regard to case (trailing blanks ignored), or -1.
    int fieldIndex(std::string_view name) const;
    uint64_t recordOffset(long recNo) const { return uint64_t(headerLen) + uint64_t(recNo - 1) * recordLen; }
};

struct HeaderInfo {
    uint32_t recCount = 0;
    bool transFlag = false;
};

// Parses the header and descriptors (`bytes` holds at least the header length). Returns 0 or
// e4data with `why` saying what is wrong.
int parseLayout(const uint8_t* bytes, size_t size, Layout& out, std::string* why = nullptr);
// Reads the record count and the transaction flag from the first 32 bytes.
HeaderInfo parseHeaderInfo(const uint8_t* header32);

// A field definition as callers give it (d4create, d4modifyStructure).
struct FieldSpec {
    std::string name;
    char type = 'C';
    int len = 0;
    int dec = 0;
};

// Checks and normalises a field list into a Layout: names upper case and unique, widths of
// D/L/M fixed (8, 1, 10), N/F at most 20 with decimals below the width, C 1..32767.
// Returns 0, e4fieldName, e4fieldType, e4length or e4struct (too many fields / too wide).
int buildLayout(const std::vector<FieldSpec>& specs, Layout& out);
// The header and descriptors of `layout` for `recCount` records, stamped with the date.
std::vector<uint8_t> encodeHeader(const Layout& layout, uint32_t recCount, int year, int month,
                                  int day);

// A number as dBASE stores it in an N or F field of width `len`: right-aligned, `dec`
// decimals, rounded half away from zero. A value that does not fit (or is not finite) fills
// the field with asterisks and gives false.
bool formatNumeric(double v, int len, int dec, char* out);
// `v` with `dec` decimals, rounded half away from zero ("" when not finite).
std::string decimalText(double v, int dec);
// Plain decimal text ([+-]digits[.digits], blanks trimmed by the caller) stored digit for
// digit, rounded half away from zero to `dec` decimals, with no trip through a double.
// 1: stored; 0: not plain decimal text (nothing written); -1: does not fit (asterisks).
int formatDecimalText(std::string_view text, int len, int dec, char* out);

// Little-endian helpers.
inline uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void putU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void putU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

}  // namespace xbase
