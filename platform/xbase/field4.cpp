// The field calls (f4*): reading a field of the record buffer as text or number, assigning
// text, numbers and memo content. Numbers go into N and F fields as dBASE writes them:
// right-aligned with the field's decimals, rounded half away from zero; a value that does
// not fit fills the field with asterisks and records e4overflow on the connection, so the
// write that follows fails instead of storing a wrong amount.
#include "platform/xbase/data4.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>

using namespace xbase;

namespace {

// For a change, or a pointer a caller may write through: the handle's own buffer.
char* fieldBytes(FIELD4* f) { return ownRecord(f->data) + descOf(f).offset; }
// For reading: wherever the record is, the read-ahead included.
const char* fieldView(const FIELD4* f) { return recordBytes(f->data) + descOf(f).offset; }

bool isNumeric(const FieldDesc& d) { return d.type == 'N' || d.type == 'F'; }

void touch(FIELD4* f) { f->data->changed = true; }

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

void putNumber(FIELD4* f, double v) {
    const FieldDesc& d = descOf(f);
    char* p = fieldBytes(f);
    touch(f);
    if (!formatNumeric(v, d.len, d.dec, p))
        f->data->conn->error(e4overflow, "the value " + std::to_string(v) + " does not fit field " + d.name);
}

void putText(FIELD4* f, const char* text, size_t len) {
    const FieldDesc& d = descOf(f);
    if (d.isMemo()) {
        f->memo.assign(text, len);
        f->memoLoaded = true;
        f->memoChanged = true;
        touch(f);
        return;
    }
    if (isNumeric(d)) {
        std::string t = trimmed(std::string_view(text, len));
        // Decimal text keeps every digit: amounts wider than a double's 15-17 digits stay exact.
        int exact = t.empty() ? 0 : formatDecimalText(t, d.len, d.dec, fieldBytes(f));
        if (exact != 0) {
            touch(f);
            if (exact < 0) f->data->conn->error(e4overflow, "the value " + t + " does not fit field " + d.name);
            return;
        }
        char* end = nullptr;
        double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
        if (!t.empty() && end && *end == '\0') {
            putNumber(f, v);
            return;
        }
        if (t.empty()) {
            std::memset(fieldBytes(f), ' ', size_t(d.len));
            touch(f);
            return;
        }
        // Not a number: stored as given, like any other text.
    }
    char* p = fieldBytes(f);
    size_t n = std::min(len, size_t(d.len));
    std::memcpy(p, text, n);
    std::memset(p + n, ' ', size_t(d.len) - n);
    touch(f);
}

void putInteger(FIELD4* f, long v) {
    if (isNumeric(descOf(f))) {
        putNumber(f, double(v));
        return;
    }
    std::string t = std::to_string(v);
    putText(f, t.data(), t.size());
}

}  // namespace

char* f4str(FIELD4* f) {
    if (!f) return nullptr;
    ApiLock lock(f->data);
    const FieldDesc& d = descOf(f);
    if (d.isMemo()) {
        (void)loadMemo(f);
        f->str = f->memo;
    } else {
        f->str.assign(fieldView(f), size_t(d.len));
    }
    return f->str.data();
}

char* f4ptr(FIELD4* f) {
    if (!f) return nullptr;
    ApiLock lock(f->data);
    return fieldBytes(f);
}
char f4char(FIELD4* f) { return f ? fieldView(f)[0] : '\0'; }

namespace {

// Plain decimal text of at most 15 digits as a double: the digits are exact in a double and
// one division by an exact power of ten rounds correctly, so this is strtod's value, without
// its cost. False for anything else.
bool quickDecimal(std::string_view t, double& out) {
    static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = t.data();
    const char* const e = p + t.size();
    // Numbers stand right-aligned behind blanks: eight of them at a time.
    while (e - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        uint64_t other = w ^ 0x2020202020202020ULL;
        if (other != 0) {
            if constexpr (std::endian::native == std::endian::little) p += std::countr_zero(other) / 8;
            break;
        }
        p += 8;
    }
    while (p < e && *p == ' ') ++p;
    bool neg = p < e && *p == '-';
    if (neg) ++p;
    uint64_t mant = 0;  // wraps harmlessly past 19 digits: more than 15 are refused below
    int digits = 0, decimals = 0;
    bool dot = false;
    for (; p < e; ++p) {
        unsigned d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (d < 10) {
            mant = mant * 10 + d;
            ++digits;
            decimals += dot;
        } else if (*p == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    while (p < e && *p == ' ') ++p;
    if (p != e || digits == 0 || digits > 15) return false;
    double v = double(mant);
    if (decimals > 0) v /= kPow10[decimals];
    out = neg ? -v : v;
    return true;
}

// Whatever the field holds, as strtod reads its trimmed text (0 when there is none).
[[gnu::noinline]] double generalDouble(FIELD4* f) {
    if (!f) return 0;
    const FieldDesc& d = descOf(f);
    if (double v; quickDecimal(std::string_view(fieldView(f), size_t(d.len)), v)) return v;
    std::string t = trimmed(std::string_view(fieldView(f), size_t(d.len)));
    if (t.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? 0 : v;
}

// A column is read for at least this many records; fewer are read one at a time.
constexpr size_t kColumnLeast = 16;

// The second planned read of a walk within one fill of the read-ahead reads the field of
// the rest of the fill at once. A walk that writes each record as it goes gets a new fill
// at each of them and never starts one.
[[gnu::noinline]] void startColumn(FIELD4* f) {
    const DATA4* d = f->data;
    const std::vector<char>* held = d->viewHold.get();
    const size_t len = d->record.size();
    // Slots past the fill's last record are read too, and never served: no view points there.
    if (!held || len == 0 || d->view < held->data() || d->view >= held->data() + held->size()) return;
    const size_t count = size_t(held->data() + held->size() - d->view) / len;
    if (count < kColumnLeast) return;
    f->column.resize(count);
    readPlannedColumn(f->number, d->view, len, count, f->column.data());
    f->columnBase = d->view;
    f->columnFirst = d->recNo;
    f->columnCount = count;
    f->columnFill = d->viewFill;
}

// The planned read, the start of a column and the general parse, in a frame of their own.
[[gnu::noinline]] XBASE_NUMBER_TARGET double plannedDouble(FIELD4* f) {
    const DATA4* d = f->data;
    if (double v; f->number.usable && readPlannedNumber(f->number, recordBytes(d), v)) {
        if (d->view && f->lastRead == d->recNo - 1 && f->lastFill == d->viewFill) startColumn(f);
        f->lastRead = d->recNo;
        f->lastFill = d->viewFill;
        return v;
    }
    return generalDouble(f);
}

}  // namespace

// Reports and postings read amounts once a record: a walk's values come from its column
// without a frame; anything else goes to plannedDouble.
double f4double(FIELD4* f) {
    if (!f) return 0;
    const DATA4* d = f->data;
    if (const size_t i = size_t(d->recNo - f->columnFirst); i < f->columnCount && f->columnFill == d->viewFill &&
                                                             d->view == f->columnBase + i * d->record.size()) {
        if (const double v = f->column[i]; v == v) return v;
    }
    return plannedDouble(f);
}

long f4long(FIELD4* f) {
    if (!f) return 0;
    double v = f4double(f);
    // Saturated: converting a double beyond the range of long is undefined.
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return LONG_MAX;
    if (v <= -9223372036854775808.0) return LONG_MIN;
    return long(v);
}

int f4int(FIELD4* f) {
    long v = f4long(f);
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

int f4true(FIELD4* f) {
    if (!f) return 0;
    char c = fieldView(f)[0];
    return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 1 : 0;
}

void f4assign(FIELD4* f, const char* text) {
    if (!f) return;
    ApiLock lock(f->data);
    putText(f, text ? text : "", text ? std::strlen(text) : 0);
}

void f4assignN(FIELD4* f, const char* text, unsigned len) {
    if (!f) return;
    ApiLock lock(f->data);
    putText(f, text ? text : "", text ? len : 0);
}

void f4assignChar(FIELD4* f, int c) {
    if (!f) return;
    ApiLock lock(f->data);
    char ch = char(c);
    putText(f, &ch, 1);
}

void f4assignInt(FIELD4* f, int v) {
    if (!f) return;
    ApiLock lock(f->data);
    putInteger(f, v);
}

void f4assignLong(FIELD4* f, long v) {
    if (!f) return;
    ApiLock lock(f->data);
    putInteger(f, v);
}

void f4assignDouble(FIELD4* f, double v) {
    if (!f) return;
    ApiLock lock(f->data);
    if (isNumeric(descOf(f))) {
        putNumber(f, v);
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    putText(f, buf, size_t(res.ptr - buf));
}

void f4blank(FIELD4* f) {
    if (!f) return;
    ApiLock lock(f->data);
    const FieldDesc& d = descOf(f);
    std::memset(fieldBytes(f), ' ', size_t(d.len));
    if (d.isMemo()) {
        f->memo.clear();
        f->memoLoaded = true;
        f->memoChanged = false;
    }
    touch(f);
}

char* f4memoStr(FIELD4* f) {
    if (!f) return nullptr;
    if (!descOf(f).isMemo()) return f4str(f);
    ApiLock lock(f->data);
    (void)loadMemo(f);
    return f->memo.data();
}

char* f4memoPtr(FIELD4* f) { return f4memoStr(f); }

unsigned f4memoLen(FIELD4* f) {
    if (!f) return 0;
    const FieldDesc& d = descOf(f);
    if (!d.isMemo()) return unsigned(d.len);
    ApiLock lock(f->data);
    (void)loadMemo(f);
    return unsigned(f->memo.size());
}

int f4memoAssign(FIELD4* f, const char* text) {
    if (!f) return e4parmNull;
    ApiLock lock(f->data);
    putText(f, text ? text : "", text ? std::strlen(text) : 0);
    return 0;
}

int f4memoAssignN(FIELD4* f, const char* data, unsigned len) {
    if (!f) return e4parmNull;
    ApiLock lock(f->data);
    putText(f, data ? data : "", data ? len : 0);
    return 0;
}

const char* f4name(FIELD4* f) { return f ? descOf(f).name.c_str() : ""; }
int f4type(FIELD4* f) { return f ? descOf(f).type : 0; }
unsigned f4len(FIELD4* f) { return f ? unsigned(descOf(f).len) : 0; }
int f4decimals(FIELD4* f) { return f ? descOf(f).dec : 0; }
DATA4* f4data(FIELD4* f) { return f ? f->data : nullptr; }
