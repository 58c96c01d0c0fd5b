// CString's operations, the printf-style formatter with the Windows run-time's conversions,
// the program string table, and the Unicode conversions through win/codepage.h.
#include "platform/mfc/cstring.h"

#include "platform/mfc/module_state.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <clocale>
#include <deque>
#include <locale.h>
#include <map>
#include <mutex>
#include <ostream>

namespace mfc {
namespace {

// --- string table ------------------------------------------------------------------------

struct StringTable {
    // Guards both containers of one table. Registration and lookup hold it only for the table they
    // are working on.
    std::mutex mutex;
    std::deque<std::string> texts;  // deque: pointers to elements stay valid as it grows
    // Values point at the characters of elements in texts. Registering an id again redirects the
    // entry to the newer text, while the older one stays in the deque, so pointers handed out
    // earlier remain valid.
    std::map<UINT, const char*> byId;
};

// Each module keeps its own table (module_state.h).
const char kStringTableKey = 0;
// The address of kStringTableKey identifies the part, not its value, so the key must stay a single
// object.
StringTable& stringTable(AFX_MODULE_STATE* module) { return module->Part<StringTable>(&kStringTableKey); }

// --- formatter ---------------------------------------------------------------------------

// Numbers are formatted in the C locale whatever the process locale is (Qt sets it from the
// environment), so a decimal point never turns into a comma.
class CLocaleScope {
public:
    CLocaleScope() {
        // Created once, shared by later scopes and never freed. uselocale switches only the
        // calling thread, so other threads keep their locale.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // If the C locale could not be created, m_old stays null and the destructor restores
        // nothing.
        m_old = c ? uselocale(c) : locale_t(nullptr);
    }
    ~CLocaleScope() {
        if (m_old) uselocale(m_old);
    }
    // A copy would restore the saved locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};

// One parsed conversion. In width and precision, -1 means "not given", which differs from 0:
// "%.0s" prints no characters, "%s" prints them all.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    int lengthBits = 0;  // 0: none given; 8, 16, 32, 64; -1: 'l' (32, or 64 for a 64-bit argument)
    char conv = 0;
};

// Pads the conversions that do not go through snprintf. Only the '-' flag counts here, so '0'
// still pads with spaces, and a body wider than the field is never cut. Width 5 with "ab" gives
// three spaces and then "ab".
void pad(std::string& out, std::string_view body, const Spec& spec) {
    const bool left = spec.flags.find('-') != std::string::npos;
    const size_t w = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    if (!left && body.size() < w) out.append(w - body.size(), ' ');
    out.append(body);
    if (left && body.size() < w) out.append(w - body.size(), ' ');
}

// Reads any argument kind as a 64-bit integer. A missing argument counts as 0, so a format with
// too few arguments never reads past the array. Doubles lose their fraction, and strings and
// pointers give their address.
long long argAsSigned(const FormatArg* a) {
    if (!a) return 0;
    switch (a->kind) {
    case FormatArg::kSigned: return a->i;
    case FormatArg::kUnsigned: return static_cast<long long>(a->u);
    case FormatArg::kDouble: return static_cast<long long>(a->d);
    case FormatArg::kString: return static_cast<long long>(reinterpret_cast<intptr_t>(a->s));
    case FormatArg::kPointer: return static_cast<long long>(reinterpret_cast<intptr_t>(a->p));
    }
    return 0;
}

double argAsDouble(const FormatArg* a) {
    if (!a) return 0.0;
    switch (a->kind) {
    case FormatArg::kSigned: return static_cast<double>(a->i);
    case FormatArg::kUnsigned: return static_cast<double>(a->u);
    case FormatArg::kDouble: return a->d;
    default: return 0.0;
    }
}

// Decides how many bits of an integer are printed. Without a prefix, or with 'l', the argument's
// own size decides, but never less than 32: a 2-byte argument prints as 32 bits, an 8-byte one in
// full. Any other prefix overrides the argument's size.
int bitsFor(const Spec& spec, const FormatArg* a) {
    const int natural = (a && (a->kind == FormatArg::kSigned || a->kind == FormatArg::kUnsigned))
                            ? a->bytes * 8
                            : (a && a->kind == FormatArg::kDouble ? 64 : 32);
    if (spec.lengthBits == 0 || spec.lengthBits == -1) return natural >= 64 ? 64 : 32;
    return spec.lengthBits;
}

// Rebuilds a C format from the parsed parts, with any '*' already replaced by its number. Flags
// "-", width 8, precision 3, modifier "ll" and 'd' give "%-8.3lld".
std::string cFormat(const Spec& spec, const char* lengthMod) {
    std::string f = "%" + spec.flags;
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += lengthMod;
    f += spec.conv;
    return f;
}

// The type T must match the modifier in f, because snprintf cannot check it: long long or unsigned
// long long with "ll", double with none. Most results fit the stack buffer; a longer one is
// formatted again at its exact size.
template <class T>
void appendPrintf(std::string& out, const std::string& f, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, f.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    // The extra byte takes the NUL that snprintf writes; only the n characters before it are
    // appended.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), f.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

void formatOne(std::string& out, const Spec& spec, const FormatArg* a) {
    switch (spec.conv) {
    case 'd': case 'i': {
        const int bits = bitsFor(spec, a);
        long long v = argAsSigned(a);
        // Integers are printed as 64-bit values, so they must first be cut to the chosen size and
        // sign-extended again. 65535 with "%hd" becomes -1.
        if (bits == 8) v = static_cast<signed char>(v);
        else if (bits == 16) v = static_cast<short>(v);
        else if (bits == 32) v = static_cast<int32_t>(v);
        appendPrintf(out, cFormat(spec, "ll"), v);
        break;
    }
    case 'u': case 'o': case 'x': case 'X': {
        const int bits = bitsFor(spec, a);
        // A negative int arrives sign-extended to 64 bits, and the narrowing below removes the
        // upper half: -1 with "%x" prints ffffffff, not sixteen f's.
        auto v = static_cast<unsigned long long>(argAsSigned(a));
        if (bits == 8) v = static_cast<unsigned char>(v);
        else if (bits == 16) v = static_cast<unsigned short>(v);
        else if (bits == 32) v = static_cast<uint32_t>(v);
        appendPrintf(out, cFormat(spec, "ll"), v);
        break;
    }
    case 'c': case 'C': {
        // Keeps only the low byte. A zero byte is still output, since the view passed to pad has
        // an explicit length of 1.
        const char ch = static_cast<char>(argAsSigned(a));
        Spec s = spec;
        s.precision = -1;
        pad(out, std::string_view(&ch, 1), s);
        break;
    }
    case 's': case 'S': {
        // A missing argument prints nothing, whereas a null string or an argument of another kind
        // prints "(null)".
        std::string_view text = a ? "(null)" : "";
        if (a && a->kind == FormatArg::kString && a->s) {
            // A length of SIZE_MAX marks NUL-terminated text. It is measured before the precision
            // is applied, so text without a terminator must come with its length, even under
            // "%.5s".
            text = a->len == SIZE_MAX ? std::string_view(a->s) : std::string_view(a->s, a->len);
        }
        if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) {
            text = text.substr(0, static_cast<size_t>(spec.precision));
        }
        pad(out, text, spec);
        break;
    }
    case 'p': {
        // Windows prints a pointer as fixed-width upper-case hex without "0x".
        const auto v = static_cast<unsigned long long>(argAsSigned(a));
        char buf[32];
        // Two hex digits for each byte of a pointer, so 16 on a 64-bit build. The format's own
        // width is applied afterwards by pad.
        std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(sizeof(void*) * 2), v);
        Spec s = spec;
        s.precision = -1;
        pad(out, buf, s);
        break;
    }
    // formatArgs passes only letters it has checked, so what is left here is f, F, e, E, g, G, a
    // or A.
    default:  // floating point
        appendPrintf(out, cFormat(spec, ""), argAsDouble(a));
        break;
    }
}

}  // namespace

// Consumes arguments strictly from left to right: a '*' width first, then a '*' precision, then
// the value. Surplus arguments are ignored, and missing ones reach the helpers as null.
std::string formatArgs(const char* fmt, const FormatArg* args, size_t count) {
    std::string out;
    if (!fmt) return out;
    CLocaleScope cLocale;
    size_t next = 0;
    auto take = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            const size_t n = q ? static_cast<size_t>(q - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        // Remembered so that an unrecognised specification can be copied out as it was written.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec spec;
        while (*p && std::strchr("-+ #0", *p)) spec.flags += *p++;
        if (*p == '*') {
            ++p;
            const long long w = argAsSigned(take());
            if (w < 0) {
                // A negative '*' width means left alignment in a field of the absolute size: -8
                // acts like "%-8".
                spec.flags += '-';
                spec.width = static_cast<int>(std::min(-w, 100000LL));
            } else {
                spec.width = static_cast<int>(std::min(w, 100000LL));
            }
        } else {
            while (*p >= '0' && *p <= '9') spec.width = std::max(spec.width, 0) * 10 + (*p++ - '0');
            spec.width = std::min(spec.width, 100000);
        }
        if (*p == '.') {
            ++p;
            // A '.' without digits means precision 0, not "none".
            spec.precision = 0;
            if (*p == '*') {
                ++p;
                const long long pr = argAsSigned(take());
                // A negative '*' precision counts as not given.
                spec.precision = pr < 0 ? -1 : static_cast<int>(std::min(pr, 100000LL));
            } else {
                while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
                spec.precision = std::min(spec.precision, 100000);
            }
        }
        // Length prefixes of both run-times.
        for (bool more = true; more;) {
            if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { spec.lengthBits = 64; p += 3; }
            else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { spec.lengthBits = 32; p += 3; }
            else if (p[0] == 'I') { spec.lengthBits = 64; ++p; }
            else if (p[0] == 'h' && p[1] == 'h') { spec.lengthBits = 8; p += 2; }
            else if (p[0] == 'h') { spec.lengthBits = 16; ++p; }
            else if (p[0] == 'l' && p[1] == 'l') { spec.lengthBits = 64; p += 2; }
            else if (p[0] == 'l') { spec.lengthBits = -1; ++p; }
            else if (std::strchr("qjzt", p[0]) && p[0]) { spec.lengthBits = 64; ++p; }
            else if (p[0] == 'L' || p[0] == 'w') { ++p; }
            else more = false;
        }
        const char conv = *p;
        // strchr also finds the terminating NUL of its set, so the end of the format has to be
        // ruled out first.
        if (conv && std::strchr("diuoxXcCsSpfFeEgGaA", conv)) {
            spec.conv = conv;
            ++p;
            formatOne(out, spec, take());
        } else if (conv == 'n') {
            ++p;
            // The argument is still used up, so that later conversions stay matched to their own
            // arguments.
            take();  // never written through
        } else {
            // Not a conversion: keep the text as written.
            out.append(start, static_cast<size_t>(p - start));
        }
    }
    return out;
}

// A va_list carries no types, so the translated format must read exactly what the caller passed.
// "%I64d" becomes "%lld", "%ld" becomes "%d" and "%ls" becomes "%s". An argument for "%ld" must
// therefore be 32 bits wide, unlike in formatArgs, which knows each argument's size.
std::string formatVa(const char* fmt, va_list ap) {
    if (!fmt) return {};
    // Translate the Windows length prefixes; 'l' on an integer means 32 bits there.
    std::string f;
    f.reserve(std::strlen(fmt) + 8);
    for (const char* p = fmt; *p;) {
        if (*p != '%') { f += *p++; continue; }
        const size_t specStart = f.size();
        f += *p++;
        if (*p == '%') { f += *p++; continue; }
        while (*p && std::strchr("-+ #0123456789.*", *p)) f += *p++;
        // I32 and a single 'l' before an integer letter are dropped because int already has 32
        // bits. Prefixes not handled here, such as h or ll, are copied unchanged by the outer
        // loop.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { f += "ll"; p += 3; }
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { p += 3; }
        else if (p[0] == 'I') { f += 'z'; ++p; }
        else if (p[0] == 'l' && p[1] != 'l' && p[1] && std::strchr("diouxX", p[1])) { ++p; }
        else if (p[0] == 'l' && p[1] && std::strchr("sScC", p[1])) { ++p; }
        // The C library would take 'S' and 'C' as wide text; in lower case they read narrow
        // characters.
        if (*p == 'S') { f += 's'; ++p; }
        else if (*p == 'C') { f += 'c'; ++p; }
        else if (*p == 'n') {
            // Never written through: consume the pointer and print nothing.
            f.resize(specStart);
            // "%.0s" takes one pointer from the list and prints no characters. Cutting back to
            // specStart also drops a width, which would otherwise print spaces.
            f += "%.0s";
            ++p;
        }
    }
    // Covers both passes below, so the measured length matches what is written.
    CLocaleScope cLocale;
    va_list copy;
    // The measuring pass uses up its va_list, so it gets a copy and the writing pass gets ap.
    // After this function the caller may only call va_end on ap.
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, f.c_str(), copy);
    va_end(copy);
    // An encoding error and an empty result both give an empty string.
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), f.c_str(), ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Copies the text, so the caller need not keep it. Null is stored as an empty string, which lets a
// lookup still tell a known id from an unknown one.
void registerString(UINT id, const char* text) {
    StringTable& t = stringTable(registrationModule());
    std::lock_guard lock(t.mutex);
    t.texts.emplace_back(text ? text : "");
    t.byId[id] = t.texts.back().c_str();
}

void registerStringTable(const StringTableEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) registerString(entries[i].id, entries[i].text);
}

// The first module in ModuleSearch order that has the id wins, so an earlier module can override a
// later one's text. Texts are never removed from a table, so the pointer stays usable after the
// lock is released.
const char* findResourceString(UINT id) {
    for (AFX_MODULE_STATE* module : ModuleSearch()) {
        StringTable& t = stringTable(module);
        std::lock_guard lock(t.mutex);
        auto it = t.byId.find(id);
        if (it != t.byId.end()) return it->second;
    }
    return nullptr;
}

// The strings go to whichever module registrationModule() names while this constructor runs.
StringTableRegistrar::StringTableRegistrar(std::initializer_list<StringTableEntry> entries) {
    registerStringTable(entries.begin(), entries.size());
}

}  // namespace mfc

// --- CString -----------------------------------------------------------------------------

namespace {

// Windows passes a resource id as a pointer whose value is below 0x10000, such as 101 cast to
// LPCTSTR. Null is excluded because it means "no text".
bool isResourceId(LPCTSTR psz) { return psz && reinterpret_cast<uintptr_t>(psz) < 0x10000; }

// A NUL is never in a set, although strchr would match it against the set's terminator. A null set
// contains nothing.
bool inSet(char c, LPCTSTR set) { return set && c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

// Only this constructor and the matching assignment accept a resource id in place of text; other
// methods, such as += or Insert, read through the pointer. An unknown id leaves the string empty.
CString::CString(LPCTSTR psz) {
    if (isResourceId(psz)) LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
    else if (psz) m_s = psz;
}

CString::CString(LPCTSTR pch, int nLength) {
    // Takes exactly nLength bytes, including any NULs among them, so the source must be at least
    // that long.
    if (pch && nLength > 0) m_s.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(TCHAR ch, int nRepeat) {
    if (nRepeat > 0) m_s.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCTSTR psz) {
    if (isResourceId(psz)) LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
    else if (!psz) m_s.clear();
    else m_s.assign(psz);  // assign copes with psz pointing into m_s
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator+=(LPCTSTR psz) {
    if (psz) m_s.append(psz);
    return *this;
}

TCHAR CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength()) return 0;
    return m_s[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_s[static_cast<size_t>(nIndex)] = ch;
}

// Growing the buffer also changes the length, so GetLength reports the padded size until
// ReleaseBuffer is called. On "abc", GetBuffer(10) gives length 10; after writing "hello",
// ReleaseBuffer(-1) sets it to 5. The pointer is valid only until the string is next changed.
LPTSTR CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength > GetLength()) m_s.resize(static_cast<size_t>(nMinBufLength), '\0');
    return m_s.data();
}

// Unlike GetBuffer, this also shortens: the length becomes exactly nNewLength, and a negative
// value counts as 0.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
    m_s.resize(static_cast<size_t>(std::max(nNewLength, 0)), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));  // the buffer is NUL-terminated at size()
    } else if (static_cast<size_t>(nNewLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(nNewLength));
    }
}

void CString::Truncate(int nNewLength) {
    if (nNewLength >= 0 && nNewLength < GetLength()) m_s.resize(static_cast<size_t>(nNewLength));
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    // Moving a negative start to 0 does not shorten nCount: Mid(-2, 3) of "abcdef" is "abc". A
    // count past the end is cut by substr.
    if (nFirst < 0) nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength()) return CString();
    return CString(m_s.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const {
    if (nCount <= 0) return CString();
    return CString(m_s.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const {
    if (nCount <= 0) return CString();
    // Keeps the subtraction below from wrapping around when more characters are asked for than
    // exist.
    if (nCount >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(nCount)));
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
    size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], pszCharSet)) ++n;
    return CString(m_s.substr(0, n));
}

// With a null set nothing stops the scan, so the whole string is returned; SpanIncluding returns
// an empty one.
CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
    size_t n = 0;
    while (n < m_s.size() && !inSet(m_s[n], pszCharSet)) ++n;
    return CString(m_s.substr(0, n));
}

// iStart is the cursor between calls, and a run of delimiters counts as one. For "a,,b" with ",",
// starting at 0, the calls return "a" with iStart 2, then "b" with iStart 5, then an empty string
// with iStart -1. The last token does not yet set -1, so a loop must test iStart after each call,
// before using the result.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
    const int len = GetLength();
    if (iStart < 0 || iStart >= len) {
        iStart = -1;
        return CString();
    }
    if (!pszTokens || !*pszTokens) {
        // The rest is the only token; moving past the end ends a loop over the tokens.
        CString rest = Mid(iStart);
        iStart = len + 1;
        return rest;
    }
    size_t pos = static_cast<size_t>(iStart);
    while (pos < m_s.size() && inSet(m_s[pos], pszTokens)) ++pos;
    // Only delimiters were left, so this ends the loop and does not count as an empty token.
    if (pos >= m_s.size()) {
        iStart = -1;
        return CString();
    }
    size_t end = pos;
    while (end < m_s.size() && !inSet(m_s[end], pszTokens)) ++end;
    iStart = static_cast<int>(end) + 1;
    return CString(m_s.substr(pos, end - pos));
}

int CString::Find(TCHAR ch, int nStart) const {
    if (nStart < 0 || nStart >= GetLength() || ch == '\0') return -1;
    const size_t at = m_s.find(ch, static_cast<size_t>(nStart));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
    // A start equal to the length is allowed here, unlike in the character search, so an empty
    // pszSub is found at the very end.
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    const size_t at = m_s.find(pszSub, static_cast<size_t>(nStart));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
    if (ch == '\0') return -1;
    const size_t at = m_s.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
    for (size_t i = 0; i < m_s.size(); ++i) {
        if (inSet(m_s[i], pszCharSet)) return static_cast<int>(i);
    }
    return -1;
}

int CString::Replace(TCHAR chOld, TCHAR chNew) {
    int n = 0;
    for (char& c : m_s) {
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    }
    return n;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    // An empty pattern would match at every position without advancing pos, and the loop below
    // would never end.
    if (!pszOld || !*pszOld) return 0;
    const std::string from(pszOld);
    const std::string to(pszNew ? pszNew : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    // The search resumes behind the match in the old text, so inserted text is never searched
    // again. Replacing "aa" with "a" in "aaa" gives "aa" and a count of 1.
    for (size_t at; (at = m_s.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        out.append(m_s, pos, at - pos);
        out += to;
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(TCHAR ch) {
    const size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int nIndex, TCHAR ch) {
    // An index out of range is moved to the nearest end: a negative one inserts at the front, one
    // that is too large appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_s.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    // The text is copied before m_s changes, so psz may point into this string.
    if (psz) m_s.insert(static_cast<size_t>(nIndex), std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    if (nIndex < 0) nIndex = 0;
    // erase cuts a count that runs past the end, so Delete(2, 100) on "abcdef" leaves "ab".
    if (nCount > 0 && nIndex < GetLength()) m_s.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

// Trimming the right end first leaves fewer characters to shift when the front is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < m_s.size() && mfc::isSpaceAscii(m_s[n])) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(TCHAR chTarget) {
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == chTarget) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets) {
    size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], pszTargets)) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && mfc::isSpaceAscii(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(TCHAR chTarget) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == chTarget) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets) {
    size_t n = m_s.size();
    while (n > 0 && inSet(m_s[n - 1], pszTargets)) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::MakeUpper() {
    for (char& c : m_s) c = mfc::toUpperAscii(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_s) c = mfc::toLowerAscii(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Compare(LPCTSTR psz) const {
    // Null compares like an empty string, and the comparison ends at the first NUL even if m_s
    // goes on after it.
    const int r = std::strcmp(m_s.c_str(), psz ? psz : "");  // strcmp compares unsigned bytes
    // strcmp promises only the sign of its result; this reduces it to -1, 0 or 1.
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(LPCTSTR psz) const {
    const auto* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    // Both terminators take part in the comparison, so a shorter string sorts first: "ab" against
    // "abc" compares 0 with 'c' and returns -1.
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(mfc::toLowerAscii(static_cast<char>(*a)));
        const auto cb = static_cast<unsigned char>(mfc::toLowerAscii(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// The result is built completely before m_s is replaced, so the format and its string arguments
// may point into this string. A null format leaves it empty.
void CString::FormatV(LPCTSTR pszFormat, va_list args) { m_s = mfc::formatVa(pszFormat, args); }

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) { m_s += mfc::formatVa(pszFormat, args); }

// An unknown id clears the old content as well as returning FALSE.
BOOL CString::LoadString(UINT nID) {
    const char* text = mfc::findResourceString(nID);
    if (!text) {
        m_s.clear();
        return FALSE;
    }
    m_s = text;
    return TRUE;
}

// The stored bytes are code page 1252, one per character, so lengths and indexes differ from those
// of UTF-8 text: "é" is two bytes in UTF-8 but one here.
CString CString::FromUtf8(std::string_view utf8) { return CString(win::utf8ToCp1252(utf8)); }
std::string CString::ToUtf8() const { return win::cp1252ToUtf8(m_s); }
CString CString::FromUtf16(std::u16string_view text) { return CString(win::utf16ToCp1252(text)); }
std::u16string CString::ToUtf16() const { return win::cp1252ToUtf16(m_s); }

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.str(); }
