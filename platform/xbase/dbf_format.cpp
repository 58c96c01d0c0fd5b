// Parsing and encoding of .dbf headers and field descriptors (layout in dbf_format.h).
#include "platform/xbase/dbf_format.h"

#include "platform/xbase/xbase.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace xbase {

namespace {
std::string upperTrim(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool knownType(char t) {
    return t == 'C' || t == 'N' || t == 'F' || t == 'D' || t == 'L' || t == 'M' || t == 'X' ||
           t == 'B' || t == 'G';
}
}  // namespace

bool Layout::hasMemo() const {
    for (const FieldDesc& f : fields)
        if (f.isMemo()) return true;
    return false;
}

int Layout::fieldIndex(std::string_view name) const {
    std::string key = upperTrim(name);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == key) return int(i);
    return -1;
}

HeaderInfo parseHeaderInfo(const uint8_t* h) {
    HeaderInfo info;
    info.recCount = getU32(h + hdr::kRecCount);
    info.transFlag = h[hdr::kTransFlag] != 0;
    return info;
}

int parseLayout(const uint8_t* bytes, size_t size, Layout& out, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return e4data;
    };
    if (size < size_t(hdr::kSize) + 1) return fail("file shorter than a header");
    Layout layout;
    layout.version = bytes[hdr::kVersion];
    layout.headerLen = getU16(bytes + hdr::kHeaderLen);
    layout.recordLen = getU16(bytes + hdr::kRecordLen);
    layout.mdxFlag = bytes[hdr::kMdxFlag] != 0;
    layout.language = bytes[hdr::kLanguage];
    if (layout.headerLen < hdr::kSize + 1 || size_t(layout.headerLen) > size)
        return fail("bad header length");
    if (layout.recordLen < 1) return fail("bad record length");
    int offset = 1;
    for (int pos = hdr::kSize; pos + fld::kSize <= layout.headerLen; pos += fld::kSize) {
        const uint8_t* d = bytes + pos;
        if (d[0] == kFieldTerminator) break;
        FieldDesc f;
        size_t n = 0;
        while (n < 11 && d[fld::kName + n] != 0) ++n;
        f.name = upperTrim(std::string_view(reinterpret_cast<const char*>(d), n));
        f.type = char(std::toupper(d[fld::kType]));
        f.len = d[fld::kLen];
        f.dec = d[fld::kDec];
        // Character fields wider than 255 keep the high byte of the width in the decimals
        // byte, as the xBase tools that allow such fields write them.
        if (f.type == 'C') {
            f.len += 256 * f.dec;
            f.dec = 0;
        }
        f.mdxTag = d[fld::kMdxTag] != 0;
        if (!knownType(f.type)) return fail("unknown field type");
        if (f.len == 0) return fail("field of width 0");
        // A number's decimals must leave room in the field; no writer stores more.
        if ((f.type == 'N' || f.type == 'F') && f.dec >= f.len)
            return fail("decimals do not fit the field");
        f.offset = offset;
        offset += f.len;
        layout.fields.push_back(std::move(f));
    }
    if (layout.fields.empty()) return fail("no fields");
    if (offset != layout.recordLen) return fail("record length differs from the fields");
    out = std::move(layout);
    return 0;
}

// The text of `v` with `dec` decimals, rounded half away from zero; empty when not finite.
// The value is first written with six decimals more (to_chars gives printf's digits), and
// those decide the rounding.
namespace {
constexpr uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                               100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
                               10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                               100000000000000000ULL};

// decimalText for the common case, in integers: v * 10^(dec + 6) rounded half to even from
// the double's exact value (what to_chars gives), then half away from zero at dec. False when
// the value or the decimals are too large for it (or the value too small to scale exactly).
bool quickDecimalText(double v, int dec, std::string& out) {
    if (dec > 11 || !(std::fabs(v) < 1e17 / kPow10[dec])) return false;
    // |v| = mant * 2^-shift, exactly.
    const uint64_t bits = std::bit_cast<uint64_t>(v) & ~(uint64_t(1) << 63);
    const int biased = int(bits >> 52);
    const uint64_t mant = (bits & ((uint64_t(1) << 52) - 1)) | (biased ? uint64_t(1) << 52 : 0);
    const int shift = biased ? 1075 - biased : 1074;
    if (mant != 0 && shift > 100) return false;
    using U = unsigned __int128;
    U scaled = U(mant) * kPow10[dec + 6];
    U q;
    if (mant == 0) q = 0;
    else if (shift <= 0) q = scaled << -shift;
    else {
        q = scaled >> shift;
        U rest = scaled - (q << shift), half = U(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1))) ++q;
    }
    // Below 10^18 with the first dropped decimal, so 64 bits from here on.
    const uint64_t tenths = (q >> 64) == 0 ? uint64_t(q) / 100000 : uint64_t(q / 100000);
    uint64_t kept = tenths / 10 + (tenths % 10 >= 5 ? 1 : 0);
    char buf[40];
    char* end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < dec; ++i, kept /= 10) *--p = char('0' + kept % 10);
    if (dec > 0) *--p = '.';
    do {
        *--p = char('0' + kept % 10);
        kept /= 10;
    } while (kept);
    out.clear();
    if (v < 0 && std::any_of(p, end, [](char c) { return c > '0'; })) out += '-';
    out.append(p, end);
    return true;
}
}  // namespace

std::string decimalText(double v, int dec) {
    if (!std::isfinite(v)) return std::string();
    if (dec < 0) dec = 0;
    if (dec > 255) dec = 255;  // more than a field's width can hold
    if (std::string quick; quickDecimalText(v, dec, quick)) return quick;
    bool neg = v < 0;
    char buf[600];  // the sign, 309 integer digits, the point and dec + 6 decimals
    char* digits = buf + 1;  // room for a carry into a new leading digit
    auto r = std::to_chars(digits, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, dec + 6);
    if (r.ec != std::errc()) return std::string();
    char* dot = std::find(digits, r.ptr, '.');
    // Integer digits and the kept decimals in one run: the point moves to the end.
    char* end = dot;
    if (dec > 0) {
        std::memmove(dot, dot + 1, size_t(dec));
        end = dot + dec;
    }
    if (end[1] >= '5') {  // the first decimal after the kept ones, still in place
        char* i = end - 1;
        for (; i >= digits && *i == '9'; --i) *i = '0';
        if (i < digits) *--digits = '1';
        else ++*i;
    }
    size_t total = size_t(end - digits);
    size_t intLen = total - size_t(dec);
    bool zero = std::all_of(digits, end, [](char c) { return c == '0'; });
    std::string out;
    out.reserve(total + 2);
    if (neg && !zero) out += '-';
    out.append(digits, intLen);
    if (dec > 0) {
        out += '.';
        out.append(digits + intLen, size_t(dec));
    }
    return out;
}

int formatDecimalText(std::string_view t, int len, int dec, char* out) {
    bool neg = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        neg = t.front() == '-';
        t.remove_prefix(1);
    }
    size_t dot = t.find('.');
    std::string_view ip = t.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    if (ip.empty() && fp.empty()) return 0;
    for (std::string_view part : {ip, fp})
        for (char c : part)
            if (c < '0' || c > '9') return 0;
    // Integer and kept decimal digits as one digit string, then one carry for the rounding.
    std::string digits(ip);
    digits.append(fp.substr(0, std::min(fp.size(), size_t(dec))));
    digits.append(size_t(dec) - std::min(fp.size(), size_t(dec)), '0');
    if (fp.size() > size_t(dec) && fp[size_t(dec)] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[size_t(i)];
    }
    size_t intLen = digits.size() - size_t(dec);
    size_t lead = 0;
    while (lead + 1 < intLen && digits[lead] == '0') ++lead;
    std::string text;
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (neg && !zero) text = "-";
    text.append(digits, lead, intLen - lead);
    if (intLen == 0) text += '0';
    if (dec > 0) {
        text += '.';
        text.append(digits, intLen, std::string::npos);
    }
    if (text.size() > size_t(len)) {
        std::memset(out, '*', size_t(len));
        return -1;
    }
    std::memset(out, ' ', size_t(len));
    std::memcpy(out + len - int(text.size()), text.data(), text.size());
    return 1;
}

bool formatNumeric(double v, int len, int dec, char* out) {
    std::string text = decimalText(v, dec);
    if (text.empty() || text.size() > size_t(len)) {
        std::memset(out, '*', size_t(len));
        return false;
    }
    std::memset(out, ' ', size_t(len));
    std::memcpy(out + len - int(text.size()), text.data(), text.size());
    return true;
}

int buildLayout(const std::vector<FieldSpec>& specs, Layout& out) {
    if (specs.empty()) return e4struct;
    if (specs.size() > size_t(kMaxFields)) return e4struct;
    Layout layout;
    std::set<std::string> names;
    int offset = 1;
    for (const FieldSpec& s : specs) {
        FieldDesc f;
        f.name = upperTrim(s.name);
        if (f.name.empty() || f.name.size() > size_t(kMaxNameLen)) return e4fieldName;
        for (char c : f.name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return e4fieldName;
        if (!names.insert(f.name).second) return e4fieldName;
        f.type = char(std::toupper(static_cast<unsigned char>(s.type)));
        f.len = s.len;
        f.dec = 0;
        switch (f.type) {
        case 'C':
            if (f.len < 1 || f.len > kMaxCharLen) return e4length;
            break;
        case 'N':
        case 'F':
            if (f.len < 1 || f.len > 20) return e4length;
            f.dec = s.dec;
            if (f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2)) return e4length;
            break;
        case 'D': f.len = 8; break;
        case 'L': f.len = 1; break;
        case 'M':
        case 'X':
            f.type = 'M';
            f.len = 10;
            break;
        default: return e4fieldType;
        }
        f.offset = offset;
        offset += f.len;
        if (offset > kMaxRecordLen) return e4struct;
        layout.fields.push_back(std::move(f));
    }
    layout.recordLen = offset;
    layout.headerLen = hdr::kSize + fld::kSize * int(layout.fields.size()) + 1;
    layout.version = layout.hasMemo() ? kVersionDb4Memo : kVersionNoMemo;
    out = std::move(layout);
    return 0;
}

std::vector<uint8_t> encodeHeader(const Layout& layout, uint32_t recCount, int year, int month,
                                  int day) {
    std::vector<uint8_t> h(size_t(layout.headerLen), 0);
    h[hdr::kVersion] = layout.version;
    h[hdr::kYear] = uint8_t(year - 1900);
    h[hdr::kMonth] = uint8_t(month);
    h[hdr::kDay] = uint8_t(day);
    putU32(&h[hdr::kRecCount], recCount);
    putU16(&h[hdr::kHeaderLen], uint16_t(layout.headerLen));
    putU16(&h[hdr::kRecordLen], uint16_t(layout.recordLen));
    h[hdr::kMdxFlag] = layout.mdxFlag ? 1 : 0;
    h[hdr::kLanguage] = layout.language;
    size_t pos = hdr::kSize;
    for (const FieldDesc& f : layout.fields) {
        std::memcpy(&h[pos + fld::kName], f.name.data(), std::min<size_t>(f.name.size(), 10));
        h[pos + fld::kType] = uint8_t(f.type);
        h[pos + fld::kLen] = uint8_t(f.len & 0xff);
        h[pos + fld::kDec] = uint8_t(f.type == 'C' ? (f.len >> 8) : f.dec);
        h[pos + fld::kMdxTag] = f.mdxTag ? 1 : 0;
        pos += fld::kSize;
    }
    h[pos] = kFieldTerminator;
    return h;
}

}  // namespace xbase
