// Windows-1252 <-> UTF-8 and UTF-16 conversion and case mapping, table-driven for the 0x80-0x9F range
// where the code page differs from Latin-1.
#include "platform/win/codepage.h"

#include <cstdint>

namespace win {
namespace {

// Code points of 0x80..0x9F; the unassigned bytes keep their C1 value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form needed, because the callers pass only bytes and kHigh entries,
// all below 0x10000. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ASCII and 0xA0-0xFF have the same value in both sets; the rest is looked up in kHigh, where the
// position gives the byte. 0x2122 stands at index 25 and so becomes 0x99. Returns -1 when the code
// page has no such character, which callers must test before casting to char.
int toCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is not valid.
size_t decodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t len;
    char32_t min;
    if (b < 0x80) { cp = b; return 1; }
    // The top bits of the first byte give the length of the sequence and its own bits start the
    // code point. `min` is the smallest value that needs this length and is used below to refuse
    // longer spellings.
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below within
    // the text.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, values beyond Unicode and surrogates. C0 AF would decode to 0x2F,
    // which is under the minimum of 0x80, so '/' cannot arrive in a two-byte disguise.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Only a starting size: a byte from 0x80 up takes two or three bytes in UTF-8, and the string
    // grows as needed.
    out.reserve(text.size());
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) appendUtf8(out, kHigh[b - 0x80]);
        else appendUtf8(out, b);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            out += '?';
            // Steps over one byte only, so that a good character right after a broken sequence is
            // still read: E2 41 becomes "?A".
            ++i;
            continue;
        }
        int b = toCp1252(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len;
    }
    return out;
}

std::u16string cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        // One byte always gives one UTF-16 unit, since every kHigh entry fits in 16 bits; the
        // lengths of input and output are equal.
        out += static_cast<char16_t>(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
    }
    return out;
}

std::string utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool pair =
            u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // Skipping the second half makes the pair one '?' instead of two. A lone surrogate goes to
        // toCp1252, which does not find it, and becomes '?' as well.
        if (pair) ++i;  // outside the BMP: no byte in the code page
        const int b = pair ? -1 : toCp1252(u);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

unsigned char cp1252Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // Accented small letters lie 0x20 above their capitals. 0xF7 is the division sign, not a
    // letter, and would turn into the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    // The letters outside that regular block. 0xFF has its capital down at 0x9F, and 0xDF, which
    // has no capital in the code page, falls through unchanged.
    switch (c) {
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return c;
    }
}

// The reverse of cp1252Upper, with the same pairs; 0xD7 is left out here for the reason 0xF7 is
// there.
unsigned char cp1252Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Case mapping replaces one byte by one byte, so texts of different length can never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (cp1252Lower(static_cast<unsigned char>(a[i])) != cp1252Lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace win
