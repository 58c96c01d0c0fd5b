// CString: the program's byte string. Text is Windows-1252 bytes throughout the program;
// conversion to UTF-8 / UTF-16 happens only at the edges (Qt, terminal, UTF-8 file formats).
// A std::string sits inside, so copies and moves are cheap and the text is always
// NUL-terminated for the implicit conversion to LPCTSTR.
#pragma once

#include "platform/win/win_types.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class CString;

namespace mfc {

// One argument of Format, with its C type kept, so that the formatter applies each
// conversion to the value as the caller meant it (see CString::Format).
struct FormatArg {
    enum Kind { kSigned, kUnsigned, kDouble, kString, kPointer };
    Kind kind;
    int bytes = 0;  // size of the original integer type
    union {
        long long i;
        unsigned long long u;
        double d;
        const void* p;
    };
    const char* s = nullptr;
    size_t len = 0;  // for kString: bytes of s to use (SIZE_MAX: up to the NUL)
};

template <class T>
FormatArg makeFormatArg(const T& v);

// printf with the conversions of the Windows C run-time (%I64d, %I32d, %ld as 32 bits)
// over typed arguments. %n is ignored. A missing argument formats as 0 / empty text.
std::string formatArgs(const char* fmt, const FormatArg* args, size_t count);
std::string formatVa(const char* fmt, va_list ap);

// The string table, filled by each folder's RegisterResources (and by the layers' own
// tables) and read by CString::LoadString. A library with resources of its own keeps its
// strings in its module (module_state.h): they are found first during its calls only.
struct StringTableEntry {
    UINT id;
    const char* text;
};
void registerString(UINT id, const char* text);
void registerStringTable(const StringTableEntry* entries, size_t count);
// The registered text of `id`, or nullptr. The pointer stays valid as long as the module
// that registered it (for the program's strings: the program's life).
const char* findResourceString(UINT id);

// For the layers' shared libraries and for demo and test programs, whose objects are always
// linked: at namespace scope, `static const mfc::StringTableRegistrar kStrings({{IDS_X, "Text"}, ...});`
// An application folder registers its strings from its RegisterResources instead.
struct StringTableRegistrar {
    StringTableRegistrar(std::initializer_list<StringTableEntry> entries);
};

// Case mapping of the C run-time's default locale: only A-Z / a-z change, so keys the
// program upper-cases match what it stored before.
inline char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// The white space Trim removes: blank, tab, LF, VT, FF, CR.
inline bool isSpaceAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace mfc

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null pointer gives an empty text; a small integer cast to a pointer (a resource id,
    // as MAKEINTRESOURCE makes) loads that string.
    CString(LPCTSTR psz);
    CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}
    CString(LPCTSTR pch, int nLength);
    CString(TCHAR ch, int nRepeat = 1);
    CString(const std::string& s) : m_s(s) {}
    CString(std::string&& s) noexcept : m_s(std::move(s)) {}
    explicit CString(std::string_view s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(TCHAR ch);
    CString& operator=(const std::string& s) { m_s = s; return *this; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch) { m_s += ch; return *this; }
    CString& operator+=(const std::string& s) { m_s += s; return *this; }

    // Valid until the text is next changed. Never null.
    operator LPCTSTR() const { return m_s.c_str(); }
    LPCTSTR GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // Out-of-range positions give 0 (and SetAt does nothing) instead of touching memory.
    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);

    // A writable buffer of at least nMinBufLength characters (plus the NUL); ReleaseBuffer
    // ends the writing: -1 takes the length up to the first NUL.
    LPTSTR GetBuffer(int nMinBufLength = 0);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR LockBuffer() { return m_s.data(); }
    void UnlockBuffer() {}
    void Preallocate(int nLength) { if (nLength > 0) m_s.reserve(static_cast<size_t>(nLength)); }
    void FreeExtra() { m_s.shrink_to_fit(); }
    void Truncate(int nNewLength);

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;
    // The next token after iStart, skipping leading delimiters; when none is left, an empty
    // text and iStart = -1. Without delimiters, the rest of the text is the last token.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // Positions are 0-based; -1 when not found or when nStart lies outside the text.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // Return the number of replacements / removals, or the new length.
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& Trim();
    CString& Trim(TCHAR chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // <0, 0, >0 by unsigned bytes; the NoCase forms fold A-Z only. Collate is the C
    // run-time's default-locale collation, which is byte order.
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    // printf formatting. CString, std::string and std::string_view arguments may be passed
    // as they are (they are taken as their text); everything else must be a number, a
    // character, an enum or a pointer. Windows length prefixes (%I64d) are understood and
    // %d/%ld/%x take 32-bit values as on Windows, unless the argument itself is 64-bit.
    template <class... Args>
    void Format(LPCTSTR pszFormat, const Args&... args) {
        m_s = formatWith(pszFormat, args...);
    }
    // The format is the string resource nFormatID.
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args) {
        CString fmt;
        fmt.LoadString(nFormatID);
        m_s = formatWith(fmt.GetString(), args...);
    }
    template <class... Args>
    void AppendFormat(LPCTSTR pszFormat, const Args&... args) {
        m_s += formatWith(pszFormat, args...);
    }
    // For callers holding a va_list: arguments follow C varargs rules, so a CString must
    // be passed as (LPCTSTR)s or s.GetString().
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);

    BOOL LoadString(UINT nID);

    // Boundary conversions, by the program's one converter (platform/win/codepage.h).
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    static CString FromUtf16(std::u16string_view text);
    std::u16string ToUtf16() const;

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(CString&& a, const CString& b) { a += b; return std::move(a); }
    friend CString operator+(const CString& a, LPCTSTR b) { CString r(a); r += b; return r; }
    friend CString operator+(CString&& a, LPCTSTR b) { a += b; return std::move(a); }
    friend CString operator+(LPCTSTR a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, TCHAR b) { CString r(a); r += b; return r; }
    friend CString operator+(CString&& a, TCHAR b) { a += b; return std::move(a); }
    friend CString operator+(TCHAR a, const CString& b) { CString r(a); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(const CString& a, TCHAR b) { return a.m_s.size() == 1 && a.m_s[0] == b; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }
    friend bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_s < a.m_s); }
    friend bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_s < b.m_s); }
    friend bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

private:
    template <class... Args>
    static std::string formatWith(LPCTSTR fmt, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return mfc::formatArgs(fmt, nullptr, 0);
        } else {
            const mfc::FormatArg list[] = {mfc::makeFormatArg(args)...};
            return mfc::formatArgs(fmt, list, sizeof...(Args));
        }
    }

    std::string m_s;
};

std::ostream& operator<<(std::ostream& os, const CString& s);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

namespace mfc {

template <class T>
FormatArg makeFormatArg(const T& v) {
    using U = std::remove_cv_t<std::decay_t<T>>;
    FormatArg a{};
    if constexpr (std::is_same_v<U, CString>) {
        a.kind = FormatArg::kString;
        a.s = v.GetString();
        a.len = v.str().size();
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        a.kind = FormatArg::kString;
        a.s = v.data();
        a.len = v.size();
    } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*> ||
                         std::is_same_v<U, unsigned char*> ||
                         std::is_same_v<U, const unsigned char*>) {
        a.kind = FormatArg::kString;
        a.s = reinterpret_cast<const char*>(v);
        a.len = SIZE_MAX;
    } else if constexpr (std::is_enum_v<U>) {
        return makeFormatArg(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_same_v<U, bool>) {
        a.kind = FormatArg::kSigned;
        a.bytes = 4;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        a.kind = FormatArg::kSigned;
        a.bytes = sizeof(U) < 4 ? 4 : static_cast<int>(sizeof(U));
        a.i = static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<U>) {
        a.kind = FormatArg::kUnsigned;
        a.bytes = sizeof(U) < 4 ? 4 : static_cast<int>(sizeof(U));
        a.u = static_cast<unsigned long long>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
        a.kind = FormatArg::kDouble;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_null_pointer_v<U>) {
        a.kind = FormatArg::kPointer;
        a.p = nullptr;
    } else if constexpr (std::is_pointer_v<U>) {
        a.kind = FormatArg::kPointer;
        a.p = reinterpret_cast<const void*>(v);
    } else {
        static_assert(!sizeof(U), "CString::Format takes numbers, characters, pointers and texts");
    }
    return a;
}

}  // namespace mfc
