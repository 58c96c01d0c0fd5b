// The dBASE expression compiler and evaluator: a recursive-descent parser that
// checks types while it builds the tree, so that evaluation per record only
// reads fields and computes. Numbers are read and written with the C++ charconv
// routines, never through the process locale.
#include "platform/xbase/expr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace xbase {

namespace {

// Counted in parser calls, not in brackets: each parse method hands depth + 1 to the next, and one
// bracket runs through eight of them before parseOr is entered again. So 24 nested parentheses
// still parse, and the 25th reaches parseNot at depth 202 and gives tooComplex.
constexpr int kMaxDepth = 200;
// Longest character result an expression may have: the widest character field.
constexpr int kMaxLength = 32767;
// STR()'s widest result.
constexpr int kMaxStrWidth = 255;

// A double as a long, saturated: casting a value beyond the range is undefined.
long clampLong(double v) {
    // Only a NaN differs from itself. It must be caught first, as it would pass both range tests
    // below and reach the cast.
    if (!(v == v)) return 0;
    // The limits are those of 32 bits even where long is wider, so a count read from a record
    // gives the same result on each platform.
    if (v >= 2147483647.0) return 2147483647L;
    if (v <= -2147483648.0) return -2147483648L;
    return long(v);
}

// The order matters. eval tests for the range eq..contains, and TestBuilder::add stores the
// distance from eq as the comparison code 0..5 that compared() decodes. A new operator must not be
// put inside that run.
enum class Op {
    lit, field, neg, notOp, andOp, orOp, add, sub, mul, div,
    eq, ne, lt, le, gt, ge, contains, call
};

enum class Fn { deleted, recno, stod, dtos, upper, trim, ltrim, substr, left, right, str, val };

// The argument limits are checked by parseCall before it looks at any argument, so the type checks
// there may index kids up to minArgs without a test of their own.
struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs, maxArgs;
};

// TRIM and RTRIM are two names for one Fn. parseCall looks names up with iequals, so the spelling
// in the expression may be in either case.
constexpr FnInfo kFunctions[] = {
    {"DELETED", Fn::deleted, 0, 0}, {"RECNO", Fn::recno, 0, 0},   {"STOD", Fn::stod, 1, 1},
    {"DTOS", Fn::dtos, 1, 1},       {"UPPER", Fn::upper, 1, 1},   {"TRIM", Fn::trim, 1, 1},
    {"RTRIM", Fn::trim, 1, 1},      {"LTRIM", Fn::ltrim, 1, 1},   {"SUBSTR", Fn::substr, 2, 3},
    {"LEFT", Fn::left, 2, 2},       {"RIGHT", Fn::right, 2, 2},   {"STR", Fn::str, 1, 3},
    {"VAL", Fn::val, 1, 1},
};

// Folds ASCII letters by hand, so the result does not depend on the process locale and bytes above
// 127 match only themselves.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Drops NUL bytes as well as blanks from the end. The result is a view into the caller's bytes and
// lives no longer than they do.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Reads the longest number at the start of the text and ignores what follows: " +12AB" gives 12. A
// blank field or one filled with asterisks has no number and gives 0. from_chars takes neither
// leading blanks nor a plus sign, so both are removed first.
double parseNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    s.remove_prefix(i);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Also taken for a number outside the range of a double, which therefore reads as 0 and not as
    // infinity.
    if (r.ec != std::errc()) return 0;
    return v;
}

// The calendar's first and last days (0001-01-01, 9999-12-31): only these have a CCYYMMDD.
constexpr long kFirstDay = 1721426;
constexpr long kLastDay = 5373484;

// A date moved by a number of days; a result off the calendar is a blank date, as an
// invalid date is, so that no date ever needs more than eight characters.
long addDays(long date, double days) {
    // Day 0 stands for the blank date; moving it leaves it blank instead of counting days from
    // zero.
    if (date == 0 || !std::isfinite(days)) return 0;
    // A fraction of a day is rounded half away from zero, so 2.5 moves the date by 3. The sum
    // stays a double until the range test has passed, because a huge count would not fit a long.
    double r = double(date) + std::round(days);
    return r >= double(kFirstDay) && r <= double(kLastDay) ? long(r) : 0;
}

// Right-aligned fixed-point text of width len, asterisks when it does not fit.
std::string formatFixed(double v, int len, int dec) {
    if (len <= 0) return {};
    if (dec < 0) dec = 0;
    // The largest double has 309 integer digits. STR() asks for 255 characters at most, so a text
    // that overflows this buffer would not have fitted its width either, and asterisks are the
    // right answer.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, dec);
    if (r.ec != std::errc()) return std::string(size_t(len), '*');
    std::string t(buf, r.ptr);
    // A small negative value can round to nothing but zeros: -0.001 with two decimals is written
    // "-0.00" and becomes "0.00". The sign goes before the width is tested, so it cannot push a
    // zero out of a narrow field.
    if (t == "-0" || (t.size() > 1 && t[0] == '-' && t.find_first_not_of("0.", 1) == std::string::npos))
        t.erase(0, 1);  // no negative zero
    if (int(t.size()) > len) return std::string(size_t(len), '*');
    return std::string(size_t(len) - t.size(), ' ') + t;
}

}  // namespace

// One node of the compiled tree. Which members count depends on op: value for a literal, field for
// a field reference, fn for a call. The node owns its kids, which stand in source order; the
// parser has already checked their types, so eval reads the matching member of a value without
// asking.
struct ExprNode {
    Op op = Op::lit;
    ExprType type = ExprType::Logical;
    // The width declared at compile time. For character nodes it is the upper limit that
    // evaluation keeps to; evalCall cuts SUBSTR, LEFT, RIGHT and STR to it.
    int len = 0;
    Fn fn = Fn::deleted;
    ExprValue value;   // literal
    ExprField field;   // field reference
    std::vector<std::unique_ptr<ExprNode>> kids;
};

// ---------------------------------------------------------------- calendar

long julianFromYmd(int y, int m, int d) {
    // The result 0 means "no such date" to the callers, and addDays and dbfFromJulian treat it as
    // the blank date.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return 0;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 is not a leap year, 2000 is.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int dim = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > dim) return 0;
    // January and February count as months 10 and 11 of the year before (a is 1 for them, 0
    // otherwise), which puts the leap day at the end of the counted year, where it shifts no later
    // month.
    long a = (14 - m) / 12;
    long yy = y + 4800 - a;
    long mm = m + 12 * a - 3;
    // (153 * mm + 2) / 5 is the number of days before month mm counted from March: 0, 31, 61 and
    // so on. For 2000-01-01, yy is 6799 and mm is 10: 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
    // 2451545. Each division must drop its remainder, so the terms cannot be merged.
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// The inverse of julianFromYmd for days on the calendar. It does no range check; dbfFromJulian
// does that before calling.
void ymdFromJulian(long jd, int& y, int& m, int& d) {
    long a = jd + 32044;
    // Peels off centuries first (146097 days in 400 years), then years (1461 days in four), then
    // months counted from March. For 2451545, b is 67, dd is 99, e is 306 and mm is 10.
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long dd = (4 * c + 3) / 1461;
    long e = c - 1461 * dd / 4;
    long mm = (5 * e + 2) / 153;
    d = int(e - (153 * mm + 2) / 5 + 1);
    m = int(mm + 3 - 12 * (mm / 10));
    // mm / 10 is 1 just for the counted months 10 and 11, which are January and February and
    // belong to the next calendar year: 6700 + 99 - 4800 + 1 = 2000.
    y = int(100 * b + dd - 4800 + mm / 10);
}

// Takes the first eight bytes as CCYYMMDD and ignores the rest. A short, blank or partly blank
// text gives 0, and so does a day that does not exist, such as "20230229".
long julianFromDbf(std::string_view s) {
    if (s.size() < 8) return 0;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (s[size_t(i)] < '0' || s[size_t(i)] > '9') return 0;
        v[i] = s[size_t(i)] - '0';
    }
    int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    return julianFromYmd(y, v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

// The text is eight bytes long in either case: a day off the calendar, the blank date 0 among
// them, gives eight blanks. That is what lets DTOS() declare a fixed width of 8.
std::string dbfFromJulian(long jd) {
    if (jd < kFirstDay || jd > kLastDay) return std::string(8, ' ');
    int y, m, d;
    ymdFromJulian(jd, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

// ---------------------------------------------------------------- quoting

std::string quoteLiteral(std::string_view text) {
    // Each piece is closed by a delimiter it does not contain; pieces join with +.
    // A character closes only one of the three forms, so every piece is non-empty.
    static const char kOpen[] = {'"', '\'', '['};
    // Parallel to kOpen: index k opens with one and closes with the other.
    static const char kClose[] = {'"', '\'', ']'};
    // The loop below writes nothing for an empty text, and nothing is not a literal.
    if (text.empty()) return "\"\"";
    std::string out;
    // Greedy: at each position it takes the form whose closing character comes latest. The three
    // characters "'] in a row need two pieces: the bracket form holds the first two, then the
    // double quote form holds the bracket, giving ["']+"]".
    for (size_t i = 0; i < text.size();) {
        int best = 0;
        size_t bestLen = 0;
        for (int k = 0; k < 3; ++k) {
            size_t j = text.find(kClose[k], i);
            size_t len = (j == std::string_view::npos ? text.size() : j) - i;
            // Strictly greater, so a tie goes to the earlier form and text without any delimiter
            // gets double quotes.
            if (len > bestLen) {
                bestLen = len;
                best = k;
            }
        }
        // A joined text compiles to an Op::add node and not to one literal, so requiredEqualities
        // and keyTerms do not take it as a term.
        if (!out.empty()) out += '+';
        out += kOpen[best];
        out.append(text.substr(i, bestLen));
        out += kClose[best];
        i += bestLen;
    }
    return out;
}

// ---------------------------------------------------------------- parser

namespace {

// bad stands for anything the scanner cannot read. No parse method accepts it, so it ends as a
// syntax error at its own position and the scanner needs no error path.
enum class Tok {
    end, number, string, name, lparen, rparen, comma, arrow, plus, minus, star, slash,
    eq, ne, lt, le, gt, ge, dollar, andOp, orOp, notOp, trueLit, falseLit, bad
};

// A token with its byte offset in the expression, which is what error positions are made of. The
// text is a view into the parser's input, so a token must not outlive it.
struct Token {
    Tok kind = Tok::end;
    size_t pos = 0;
    std::string_view text;  // name, number, or the string's contents
};

// Recursive descent with one token of lookahead, from the loosest binding to the tightest:
// parseOr, parseAnd, parseNot, parseRel, parseAdd, parseMul, parseUnary, parsePrimary. Each method
// is entered with m_tok on its first token and on success leaves it on the first token it did not
// use. On failure m_errPos is set and the tree in out must be ignored.
class Parser {
public:
    // Loads the first token, since the parse methods expect one in m_tok.
    Parser(std::string_view text, const ExprSource& src) : m_text(text), m_src(src) { advance(); }

    ExprStatus parse(std::unique_ptr<ExprNode>& out) {
        ExprStatus st = parseOr(out, 0);
        // An expression followed by more text is an error: "1 2" stops at the 2.
        if (st == ExprStatus::ok && m_tok.kind != Tok::end) st = fail(ExprStatus::syntax);
        return st;
    }
    size_t errorPos() const { return m_errPos; }

private:
    // Blames the token the parser stands on; failAt is for errors found after moving on, such as a
    // wrong operand type.
    ExprStatus fail(ExprStatus st) {
        m_errPos = m_tok.pos;
        return st;
    }
    ExprStatus failAt(ExprStatus st, size_t pos) {
        m_errPos = pos;
        return st;
    }

    // Scans one token from m_pos into m_tok and moves m_pos behind it. It has no failure result;
    // unreadable text becomes Tok::bad.
    void advance() {
        size_t i = m_pos;
        while (i < m_text.size() && (m_text[i] == ' ' || m_text[i] == '\t' || m_text[i] == '\r' || m_text[i] == '\n'))
            ++i;
        m_tok = Token{};
        m_tok.pos = i;
        // m_pos stays at the end, so further calls keep giving Tok::end.
        if (i >= m_text.size()) {
            m_tok.kind = Tok::end;
            m_pos = i;
            return;
        }
        char c = m_text[i];
        auto one = [&](Tok k, size_t n = 1) {
            m_tok.kind = k;
            m_pos = i + n;
        };
        // There is no escape character: a literal runs to the first closing delimiter.
        // quoteLiteral relies on this when it splits a text into pieces.
        if (c == '"' || c == '\'' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = m_text.find(close, i + 1);
            // A literal without its end takes the rest of the text, so nothing inside it is read
            // as further tokens.
            if (j == std::string_view::npos) {
                m_tok.kind = Tok::bad;
                m_pos = m_text.size();
                return;
            }
            m_tok.kind = Tok::string;
            m_tok.text = m_text.substr(i + 1, j - i - 1);
            m_pos = j + 1;
            return;
        }
        // A point starts a number only when a digit follows; otherwise it falls through to the
        // .AND. and .T. forms below. Exponents are not part of a number here: "1E3" scans as the
        // number 1 and the name E3.
        if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < m_text.size() && m_text[i + 1] >= '0' && m_text[i + 1] <= '9')) {
            size_t j = i;
            while (j < m_text.size() && m_text[j] >= '0' && m_text[j] <= '9') ++j;
            if (j < m_text.size() && m_text[j] == '.' && j + 1 < m_text.size() && m_text[j + 1] >= '0' && m_text[j + 1] <= '9') {
                ++j;
                while (j < m_text.size() && m_text[j] >= '0' && m_text[j] <= '9') ++j;
            } else if (j < m_text.size() && m_text[j] == '.' && !(j + 1 < m_text.size() && std::isalpha((unsigned char)m_text[j + 1]))) {
                ++j;  // "1." is a number; "1.AND." is not
            }
            m_tok.kind = Tok::number;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return;
        }
        // The cast matters: passing a negative char to isalpha or isalnum is undefined, and bytes
        // above 127 are negative where char is signed.
        if (std::isalpha((unsigned char)c) || c == '_') {
            size_t j = i;
            while (j < m_text.size() && (std::isalnum((unsigned char)m_text[j]) || m_text[j] == '_')) ++j;
            m_tok.kind = Tok::name;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return;
        }
        // Takes the word up to the next point and compares it without regard to case. When it is
        // none of the known words only the point is used up, as Tok::bad.
        if (c == '.') {
            size_t j = m_text.find('.', i + 1);
            if (j != std::string_view::npos) {
                std::string_view w = m_text.substr(i + 1, j - i - 1);
                Tok k = Tok::bad;
                if (iequals(w, "AND")) k = Tok::andOp;
                else if (iequals(w, "OR")) k = Tok::orOp;
                else if (iequals(w, "NOT")) k = Tok::notOp;
                else if (iequals(w, "T") || iequals(w, "Y")) k = Tok::trueLit;
                else if (iequals(w, "F") || iequals(w, "N")) k = Tok::falseLit;
                if (k != Tok::bad) return one(k, j - i + 1);
            }
            return one(Tok::bad);
        }
        // A NUL at the end of the text matches none of the second characters tested below, so
        // those cases need no length check.
        char n = i + 1 < m_text.size() ? m_text[i + 1] : '\0';
        switch (c) {
        case '(': return one(Tok::lparen);
        case ')': return one(Tok::rparen);
        case ',': return one(Tok::comma);
        case '+': return one(Tok::plus);
        // The arrow wins over minus, so A->B is a field with an alias and never A minus something.
        case '-': return n == '>' ? one(Tok::arrow, 2) : one(Tok::minus);
        case '*': return one(Tok::star);
        case '/': return one(Tok::slash);
        case '$': return one(Tok::dollar);
        case '#': return one(Tok::ne);
        case '=': return one(Tok::eq);
        case '<':
            if (n == '>') return one(Tok::ne, 2);
            if (n == '=') return one(Tok::le, 2);
            return one(Tok::lt);
        case '>': return n == '=' ? one(Tok::ge, 2) : one(Tok::gt);
        // "!" counts only as the start of "!="; negation is written .NOT.
        case '!': return n == '=' ? one(Tok::ne, 2) : one(Tok::bad);
        default: return one(Tok::bad);
        }
    }

    static std::unique_ptr<ExprNode> make(Op op, ExprType t, int len) {
        auto n = std::make_unique<ExprNode>();
        n->op = op;
        n->type = t;
        n->len = len;
        return n;
    }

    // Repeated operators are joined from the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C. The
    // depth is tested only here, in parseNot and in parseUnary, which is enough because each way
    // back into the recursion (a bracket or argument, .NOT., a sign) passes one of the three.
    ExprStatus parseOr(std::unique_ptr<ExprNode>& out, int depth) {
        if (depth > kMaxDepth) return fail(ExprStatus::tooComplex);
        ExprStatus st = parseAnd(out, depth + 1);
        while (st == ExprStatus::ok && m_tok.kind == Tok::orOp) {
            // Kept before advance() replaces the token, so that a type error points at the
            // operator and not behind the right operand.
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> rhs;
            if ((st = parseAnd(rhs, depth + 1)) != ExprStatus::ok) return st;
            if (out->type != ExprType::Logical || rhs->type != ExprType::Logical) return failAt(ExprStatus::typeMismatch, pos);
            auto n = make(Op::orOp, ExprType::Logical, 1);
            n->kids.push_back(std::move(out));
            n->kids.push_back(std::move(rhs));
            out = std::move(n);
        }
        return st;
    }

    // Its operands come from parseNot and it is itself the operand of parseOr, so A .OR. B .AND. C
    // groups as A .OR. (B .AND. C).
    ExprStatus parseAnd(std::unique_ptr<ExprNode>& out, int depth) {
        ExprStatus st = parseNot(out, depth + 1);
        while (st == ExprStatus::ok && m_tok.kind == Tok::andOp) {
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> rhs;
            if ((st = parseNot(rhs, depth + 1)) != ExprStatus::ok) return st;
            if (out->type != ExprType::Logical || rhs->type != ExprType::Logical) return failAt(ExprStatus::typeMismatch, pos);
            auto n = make(Op::andOp, ExprType::Logical, 1);
            n->kids.push_back(std::move(out));
            n->kids.push_back(std::move(rhs));
            out = std::move(n);
        }
        return st;
    }

    // The operand may be a whole comparison, so .NOT. A = B negates A = B. It does not reach
    // across .AND., which is handled one level above.
    ExprStatus parseNot(std::unique_ptr<ExprNode>& out, int depth) {
        if (depth > kMaxDepth) return fail(ExprStatus::tooComplex);
        if (m_tok.kind == Tok::notOp) {
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> inner;
            ExprStatus st = parseNot(inner, depth + 1);
            if (st != ExprStatus::ok) return st;
            if (inner->type != ExprType::Logical) return failAt(ExprStatus::typeMismatch, pos);
            out = make(Op::notOp, ExprType::Logical, 1);
            out->kids.push_back(std::move(inner));
            return ExprStatus::ok;
        }
        return parseRel(out, depth + 1);
    }

    // The result is Logical, and Logical values cannot be compared, so a chain such as A = B = C
    // is refused as a type mismatch at its second operator.
    ExprStatus parseRel(std::unique_ptr<ExprNode>& out, int depth) {
        ExprStatus st = parseAdd(out, depth + 1);
        while (st == ExprStatus::ok) {
            Op op;
            switch (m_tok.kind) {
            case Tok::eq: op = Op::eq; break;
            case Tok::ne: op = Op::ne; break;
            case Tok::lt: op = Op::lt; break;
            case Tok::le: op = Op::le; break;
            case Tok::gt: op = Op::gt; break;
            case Tok::ge: op = Op::ge; break;
            case Tok::dollar: op = Op::contains; break;
            default: return st;
            }
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> rhs;
            if ((st = parseAdd(rhs, depth + 1)) != ExprStatus::ok) return st;
            // Both sides must have the same type, and "$" takes characters only. eval and
            // TestBuilder rely on this and look at the type of one side.
            bool okTypes = out->type == rhs->type &&
                           (op == Op::contains ? out->type == ExprType::Char : out->type != ExprType::Logical);
            if (!okTypes) return failAt(ExprStatus::typeMismatch, pos);
            auto n = make(op, ExprType::Logical, 1);
            n->kids.push_back(std::move(out));
            n->kids.push_back(std::move(rhs));
            out = std::move(n);
        }
        return st;
    }

    // The operand types choose the result: text joined to text, number with number, date plus or
    // minus days, days plus date, and date minus date, which gives a number. Anything else, such
    // as adding two dates or taking a date from a number, is a mismatch.
    ExprStatus parseAdd(std::unique_ptr<ExprNode>& out, int depth) {
        ExprStatus st = parseMul(out, depth + 1);
        while (st == ExprStatus::ok && (m_tok.kind == Tok::plus || m_tok.kind == Tok::minus)) {
            bool plus = m_tok.kind == Tok::plus;
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> rhs;
            if ((st = parseMul(rhs, depth + 1)) != ExprStatus::ok) return st;
            ExprType a = out->type, b = rhs->type, r;
            int len = 0;
            if (a == ExprType::Char && b == ExprType::Char) {
                r = ExprType::Char;
                // The sum holds for both operators, since "-" moves the left side's trailing
                // blanks and does not drop them.
                len = out->len + rhs->len;
                if (len > kMaxLength) return failAt(ExprStatus::tooLong, pos);
            } else if (a == ExprType::Numeric && b == ExprType::Numeric) {
                r = ExprType::Numeric;
                // For numbers this is just the wider operand. Evaluation does not cut a number to
                // it.
                len = std::max(out->len, rhs->len);
            } else if (a == ExprType::Date && b == ExprType::Numeric) {
                r = ExprType::Date;
                len = 8;
            } else if (plus && a == ExprType::Numeric && b == ExprType::Date) {
                r = ExprType::Date;
                len = 8;
            } else if (!plus && a == ExprType::Date && b == ExprType::Date) {
                r = ExprType::Numeric;
                len = 10;
            } else {
                return failAt(ExprStatus::typeMismatch, pos);
            }
            auto n = make(plus ? Op::add : Op::sub, r, len);
            n->kids.push_back(std::move(out));
            n->kids.push_back(std::move(rhs));
            out = std::move(n);
        }
        return st;
    }

    // The operands come from parseUnary, so a sign binds tighter than the product: -2 * 3 is (-2)
    // * 3, and 2 * -3 needs no brackets.
    ExprStatus parseMul(std::unique_ptr<ExprNode>& out, int depth) {
        ExprStatus st = parseUnary(out, depth + 1);
        while (st == ExprStatus::ok && (m_tok.kind == Tok::star || m_tok.kind == Tok::slash)) {
            Op op = m_tok.kind == Tok::star ? Op::mul : Op::div;
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> rhs;
            if ((st = parseUnary(rhs, depth + 1)) != ExprStatus::ok) return st;
            if (out->type != ExprType::Numeric || rhs->type != ExprType::Numeric) return failAt(ExprStatus::typeMismatch, pos);
            auto n = make(op, ExprType::Numeric, std::max(out->len, rhs->len));
            n->kids.push_back(std::move(out));
            n->kids.push_back(std::move(rhs));
            out = std::move(n);
        }
        return st;
    }

    // Signs may be repeated; each one goes a level deeper, which the depth test limits.
    ExprStatus parseUnary(std::unique_ptr<ExprNode>& out, int depth) {
        if (depth > kMaxDepth) return fail(ExprStatus::tooComplex);
        if (m_tok.kind == Tok::minus || m_tok.kind == Tok::plus) {
            bool neg = m_tok.kind == Tok::minus;
            size_t pos = m_tok.pos;
            advance();
            std::unique_ptr<ExprNode> inner;
            ExprStatus st = parseUnary(inner, depth + 1);
            if (st != ExprStatus::ok) return st;
            if (inner->type != ExprType::Numeric) return failAt(ExprStatus::typeMismatch, pos);
            // A plus sign only checks that its operand is a number and leaves no node behind.
            if (!neg) {
                out = std::move(inner);
                return ExprStatus::ok;
            }
            out = make(Op::neg, ExprType::Numeric, inner->len);
            out->kids.push_back(std::move(inner));
            return ExprStatus::ok;
        }
        return parsePrimary(out, depth + 1);
    }

    ExprStatus parsePrimary(std::unique_ptr<ExprNode>& out, int depth) {
        // A copy, because advance() overwrites m_tok while the text and position are still needed.
        Token t = m_tok;
        switch (t.kind) {
        case Tok::number: {
            advance();
            // The width is the number of characters as written, so 1.50 declares 4.
            out = make(Op::lit, ExprType::Numeric, int(t.text.size()));
            out->value.type = ExprType::Numeric;
            out->value.n = parseNumber(t.text);
            return ExprStatus::ok;
        }
        case Tok::string:
            advance();
            out = make(Op::lit, ExprType::Char, int(t.text.size()));
            out->value.type = ExprType::Char;
            out->value.s = std::string(t.text);
            return ExprStatus::ok;
        case Tok::trueLit:
        case Tok::falseLit:
            advance();
            out = make(Op::lit, ExprType::Logical, 1);
            out->value.type = ExprType::Logical;
            out->value.b = t.kind == Tok::trueLit;
            return ExprStatus::ok;
        case Tok::lparen: {
            advance();
            // Brackets only steer the parse and leave no node, so (NAME) still counts as a plain
            // field in singleField.
            ExprStatus st = parseOr(out, depth + 1);
            if (st != ExprStatus::ok) return st;
            if (m_tok.kind != Tok::rparen) return fail(ExprStatus::syntax);
            advance();
            return ExprStatus::ok;
        }
        case Tok::name: {
            advance();
            // Function names are not reserved: LEFT followed by a bracket is a call, and LEFT
            // alone is looked up as a field.
            if (m_tok.kind == Tok::lparen) return parseCall(t, out, depth);
            std::string_view alias, name = t.text;
            if (m_tok.kind == Tok::arrow) {
                advance();
                if (m_tok.kind != Tok::name) return fail(ExprStatus::syntax);
                alias = t.text;
                name = m_tok.text;
                advance();
            }
            ExprField f;
            // The alias is empty when none was written. An unknown field is reported at the start
            // of the reference, which is the alias if there is one.
            if (!m_src.lookupField(alias, name, f)) return failAt(ExprStatus::unknownField, t.pos);
            ExprType type;
            switch (f.type) {
            case 'C': type = ExprType::Char; break;
            case 'N': case 'F': type = ExprType::Numeric; break;
            case 'D': type = ExprType::Date; break;
            case 'L': type = ExprType::Logical; break;
            // Other field types, such as memos, have no value type here and cannot stand in an
            // expression.
            default: return failAt(ExprStatus::typeMismatch, t.pos);
            }
            // A date takes 8 whatever width the source reports, in line with the other date
            // results.
            out = make(Op::field, type, type == ExprType::Date ? 8 : f.len);
            out->field = f;
            return ExprStatus::ok;
        }
        default:
            return fail(ExprStatus::syntax);
        }
    }

    // Entered with m_tok on the opening bracket. It reads the arguments, then fixes the result
    // type and width for evalCall. Errors in count or type point at the function's name.
    ExprStatus parseCall(const Token& name, std::unique_ptr<ExprNode>& out, int depth) {
        const FnInfo* info = nullptr;
        for (const FnInfo& f : kFunctions)
            if (iequals(name.text, f.name)) info = &f;
        if (!info) return failAt(ExprStatus::unknownFunction, name.pos);
        advance();  // (
        // Starts as Char, so the functions below that return text set only their width.
        auto n = make(Op::call, ExprType::Char, 0);
        n->fn = info->fn;
        if (m_tok.kind != Tok::rparen) {
            for (;;) {
                std::unique_ptr<ExprNode> arg;
                // A comma must be followed by an argument: parseOr fails on the closing bracket,
                // so "LEFT(A,)" is a syntax error.
                ExprStatus st = parseOr(arg, depth + 1);
                if (st != ExprStatus::ok) return st;
                n->kids.push_back(std::move(arg));
                if (m_tok.kind == Tok::comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (m_tok.kind != Tok::rparen) return fail(ExprStatus::syntax);
        advance();
        int argc = int(n->kids.size());
        // Must stay ahead of the switch, which reads kids by number.
        if (argc < info->minArgs || argc > info->maxArgs) return failAt(ExprStatus::argCount, name.pos);
        auto argType = [&](int i) { return n->kids[size_t(i)]->type; };
        // The value of a number written in the expression, negative values taken as 0, or the
        // fallback when it is known only per record. A signed number such as -1 is an Op::neg node
        // and no literal, so it takes the fallback too.
        auto literalInt = [&](int i, int fallback) {
            const ExprNode* k = n->kids[size_t(i)].get();
            return k->op == Op::lit ? int(std::max(0L, clampLong(k->value.n))) : fallback;
        };
        bool ok = true;
        switch (info->fn) {
        case Fn::deleted: n->type = ExprType::Logical; n->len = 1; break;
        case Fn::recno: n->type = ExprType::Numeric; n->len = 10; break;
        case Fn::stod: ok = argType(0) == ExprType::Char; n->type = ExprType::Date; n->len = 8; break;
        case Fn::dtos: ok = argType(0) == ExprType::Date; n->len = 8; break;
        case Fn::upper: case Fn::trim: case Fn::ltrim:
            ok = argType(0) == ExprType::Char;
            n->len = n->kids[0]->len;
            break;
        // The widest result possible. On a field of 10, SUBSTR(F, 3, 20) can give min(20, 10 - 3 +
        // 1) = 8 characters. With a start read from the record the whole 10 must be assumed.
        case Fn::substr: {
            ok = argType(0) == ExprType::Char && argType(1) == ExprType::Numeric &&
                 (argc < 3 || argType(2) == ExprType::Numeric);
            int whole = n->kids[0]->len;
            int start = literalInt(1, 1);
            int rest = std::max(0, whole - std::max(start, 1) + 1);
            n->len = argc == 3 ? std::min(literalInt(2, rest), rest) : rest;
            break;
        }
        case Fn::left: case Fn::right:
            ok = argType(0) == ExprType::Char && argType(1) == ExprType::Numeric;
            // A count above the text's own width adds nothing, and an unknown count may ask for
            // the whole text.
            n->len = std::min(literalInt(1, n->kids[0]->len), n->kids[0]->len);
            break;
        case Fn::str:
            ok = argType(0) == ExprType::Numeric && (argc < 2 || argType(1) == ExprType::Numeric) &&
                 (argc < 3 || argType(2) == ExprType::Numeric);
            // Without a width, or with one read from the record, 10 is declared. In the second
            // case evalCall holds the actual width to that.
            n->len = argc >= 2 ? literalInt(1, 10) : 10;
            if (n->len > kMaxStrWidth) return failAt(ExprStatus::tooLong, name.pos);
            break;
        case Fn::val: ok = argType(0) == ExprType::Char; n->type = ExprType::Numeric; n->len = 10; break;
        }
        // Tested after the switch, so each case can state its types and its width in one place.
        // The node is dropped on failure.
        if (!ok) return failAt(ExprStatus::typeMismatch, name.pos);
        out = std::move(n);
        return ExprStatus::ok;
    }

    std::string_view m_text;
    // Asked only to look up fields while parsing; evaluation gets its own source.
    const ExprSource& m_src;
    // The first byte not yet scanned, always behind the token in m_tok.
    size_t m_pos = 0;
    Token m_tok;
    size_t m_errPos = 0;
};

// ---------------------------------------------------------------- evaluation

// Character comparison with "exact off": the left side is taken at the right
// side's length (blank-padded when shorter), so "ABC" = "AB" holds.
int compareExactOff(std::string_view a, std::string_view b) {
    // Only the right side's length counts, so swapping the sides can change the answer: "ABC" =
    // "AB" holds, while "AB" = "ABC" compares a blank with "C" and gives -1. An empty right side
    // equals anything. Bytes compare as unsigned, which puts accented letters after ASCII ones.
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? (unsigned char)a[i] : ' ';
        unsigned char y = (unsigned char)b[i];
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Declared ahead because evalCall evaluates its arguments through eval, and eval hands calls to
// evalCall.
ExprStatus eval(const ExprNode& n, const ExprSource& src, ExprValue& out);

}  // namespace

// Works byte by byte in place, so the length, and with it the declared width of UPPER(), does not
// change. 0xF7 is the division sign and is left out, as 32 below it stands the multiplication
// sign.
void upperWindows1252(std::string& text) {
    for (char& ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) ch = char(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9E) ch = char(c - 16);
        else if (c == 0xFF) ch = char(0x9F);
    }
}

namespace {

// Evaluates the arguments from left to right, stops at the first error, then computes the result.
// The parser has checked their number and types, so each case reads its values without tests. Text
// results stay within n.len, which the enclosing nodes counted on for their own widths.
ExprStatus evalCall(const ExprNode& n, const ExprSource& src, ExprValue& out) {
    ExprValue a, b, c;
    size_t argc = n.kids.size();
    ExprStatus st;
    if (argc > 0 && (st = eval(*n.kids[0], src, a)) != ExprStatus::ok) return st;
    if (argc > 1 && (st = eval(*n.kids[1], src, b)) != ExprStatus::ok) return st;
    if (argc > 2 && (st = eval(*n.kids[2], src, c)) != ExprStatus::ok) return st;
    // Cleared after the arguments are done, so nothing from an earlier use of out remains in the
    // members this function does not set.
    out = ExprValue{};
    out.type = n.type;
    switch (n.fn) {
    // DELETED() and RECNO() ask about table 0 whatever tables the arguments or other fields come
    // from.
    case Fn::deleted: out.b = src.deleted(0); break;
    case Fn::recno: out.n = double(src.recNo(0)); break;
    case Fn::stod: out.date = julianFromDbf(a.s); break;
    case Fn::dtos: out.s = dbfFromJulian(a.date); break;
    case Fn::upper:
        out.s = std::move(a.s);
        if (src.windows1252()) {
            upperWindows1252(out.s);
            break;
        }
        for (char& ch : out.s)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
        break;
    // The result may be shorter than the declared width. It stays so inside the expression; only
    // Expr::evaluate pads the final value.
    case Fn::trim: out.s = std::string(trimRight(a.s)); break;
    case Fn::ltrim: {
        size_t i = a.s.find_first_not_of(' ');
        out.s = i == std::string::npos ? std::string() : a.s.substr(i);
        break;
    }
    case Fn::substr: {
        long start = clampLong(b.n);
        if (start < 1) start = 1;
        // For SUBSTR("ABCDEF", 5, 4) the parser declared 6 - 5 + 1 = 2, so the length is min(4, 2)
        // and the result "EF".
        long len = std::min<long>(argc == 3 ? clampLong(c.n) : long(a.s.size()), n.len);
        // A start behind the text gives an empty result. The test is also needed because
        // std::string::substr throws for such a start.
        if (size_t(start) > a.s.size() || len <= 0) break;
        out.s = a.s.substr(size_t(start - 1), size_t(len));
        break;
    }
    case Fn::left: {
        // A negative count leaves the result empty, as does a count of 0.
        long k = std::min<long>(clampLong(b.n), n.len);
        if (k > 0) out.s = a.s.substr(0, size_t(k));
        break;
    }
    case Fn::right: {
        long k = std::min<long>(clampLong(b.n), n.len);
        // Counts from the end of the actual text, which after TRIM() can be shorter than declared.
        // Asking for more than there is gives the whole text.
        if (k > 0) out.s = size_t(k) >= a.s.size() ? a.s : a.s.substr(a.s.size() - size_t(k));
        break;
    }
    case Fn::str: {
        // The width declared at compile time holds: a width read from a record is kept
        // within it and the text right-aligned in it, so the value never outgrows expr4len.
        int len = argc >= 2 ? int(std::clamp<long>(clampLong(b.n), 0, n.len)) : 10;
        int dec = argc >= 3 ? int(std::clamp<long>(clampLong(c.n), 0, kMaxStrWidth)) : 0;
        // Keeps the request within the width. With dec equal to len the point and the leading
        // digit no longer fit, and formatFixed answers with asterisks.
        if (dec > len) dec = len;
        out.s = formatFixed(a.n, len, dec);
        // Needed when the record asks for less than was declared: a width of 4 under a declared 10
        // gives "  12" and then six more blanks in front.
        if (out.s.size() < size_t(n.len)) out.s.insert(0, size_t(n.len) - out.s.size(), ' ');
        break;
    }
    case Fn::val: out.n = parseNumber(a.s); break;
    }
    return ExprStatus::ok;
}

// A character literal, or a field whose bytes the record holds whole: its value in place,
// without a copy. False for anything else (the caller evaluates it).
bool charInPlace(const ExprNode& n, const ExprSource& src, std::string_view& out) {
    // The view points into the node or into the bytes the source handed out, so it is meant for
    // use at once.
    if (n.type != ExprType::Char) return false;
    if (n.op == Op::lit) {
        out = n.value.s;
        return true;
    }
    if (n.op != Op::field) return false;
    std::string_view raw = src.fieldBytes(n.field);
    // A record that is too short must read as blanks, which takes a copy; eval's field case makes
    // it.
    if (raw.size() < size_t(n.len)) return false;
    out = raw.substr(0, size_t(n.len));
    return true;
}

// Walks the tree for one record. Errors come back as the status, and out is meaningful only with
// ok. Types are not checked again, since the parser fixed them.
ExprStatus eval(const ExprNode& n, const ExprSource& src, ExprValue& out) {
    ExprStatus st;
    // A comparison or `$` of two such values, as a query asks of every record, compares them
    // where they stand: the copies of the field were most of a query's time.
    if (n.op >= Op::eq && n.op <= Op::contains) {
        std::string_view x, y;
        // When either side is not in place, nothing has been written yet and the general path
        // below evaluates both from the start.
        if (charInPlace(*n.kids[0], src, x) && charInPlace(*n.kids[1], src, y)) {
            bool b;
            if (n.op == Op::contains) {
                // The left side is looked for in the right one. A field on the left brings its
                // padding blanks along and they must match too.
                b = y.find(x) != std::string_view::npos;
            } else {
                const int cmp = compareExactOff(x, y);
                switch (n.op) {
                case Op::eq: b = cmp == 0; break;
                case Op::ne: b = cmp != 0; break;
                case Op::lt: b = cmp < 0; break;
                case Op::le: b = cmp <= 0; break;
                case Op::gt: b = cmp > 0; break;
                default: b = cmp >= 0; break;
                }
            }
            out.type = n.type;
            out.b = b;
            out.n = 0;
            out.date = 0;
            // The members are reset one by one instead of assigning a new value, so the string can
            // keep its buffer from record to record.
            out.s.clear();
            return ExprStatus::ok;
        }
    }
    switch (n.op) {
    case Op::lit:
        out = n.value;
        return ExprStatus::ok;
    case Op::field: {
        std::string_view raw = src.fieldBytes(n.field);
        out = ExprValue{};
        out.type = n.type;
        switch (n.type) {
        case ExprType::Char:
            // A source that hands fewer bytes (no record) reads as blanks, never as a shorter value.
            out.s.assign(raw.data(), std::min(raw.size(), size_t(n.len)));
            // Fixes the value at the declared width, so a comparison sees the same text that
            // charInPlace would give for a whole record.
            out.s.resize(size_t(n.len), ' ');
            break;
        case ExprType::Numeric: out.n = parseNumber(raw); break;
        case ExprType::Date: out.date = julianFromDbf(raw); break;
        case ExprType::Logical: {
            // Anything but T or Y in either case is false, a blank included.
            char ch = raw.empty() ? ' ' : raw[0];
            out.b = ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y';
            break;
        }
        }
        return ExprStatus::ok;
    }
    case Op::neg:
        // The operand is evaluated straight into out, whose type is already right because a
        // negated number is a number.
        if ((st = eval(*n.kids[0], src, out)) != ExprStatus::ok) return st;
        out.n = -out.n;
        return ExprStatus::ok;
    case Op::notOp:
        if ((st = eval(*n.kids[0], src, out)) != ExprStatus::ok) return st;
        out.b = !out.b;
        return ExprStatus::ok;
    case Op::andOp:
    case Op::orOp:
        if ((st = eval(*n.kids[0], src, out)) != ExprStatus::ok) return st;
        // The right side is then not evaluated, so an error in it does not show: with N equal to
        // 0, N = 0 .OR. 1 / N > 2 is true and does not divide.
        if (out.b == (n.op == Op::orOp)) return ExprStatus::ok;  // decided by the left side
        // With the left side undecided the right side's value is the result.
        return eval(*n.kids[1], src, out);
    case Op::call:
        return evalCall(n, src, out);
    default:
        break;
    }
    // Everything from here on has two operands, and both are evaluated before the operator is
    // looked at.
    ExprValue a, b;
    if ((st = eval(*n.kids[0], src, a)) != ExprStatus::ok) return st;
    if ((st = eval(*n.kids[1], src, b)) != ExprStatus::ok) return st;
    out = ExprValue{};
    out.type = n.type;
    switch (n.op) {
    case Op::add:
        // The result type picks the kind of sum. For dates the type of the left side tells which
        // operand holds the days.
        if (n.type == ExprType::Char) out.s = a.s + b.s;
        else if (n.type == ExprType::Numeric) out.n = a.n + b.n;
        else if (a.type == ExprType::Date) out.date = addDays(a.date, b.n);
        else out.date = addDays(b.date, a.n);
        return ExprStatus::ok;
    case Op::sub:
        if (n.type == ExprType::Char) {
            // dBASE's "-": the left side's trailing blanks move to the end.
            std::string_view l = trimRight(a.s);
            // "AB  " - "CD" gives "ABCD  ": the two blanks come back at the end, so the length is
            // still the sum the parser declared.
            out.s.assign(l);
            out.s += b.s;
            out.s.append(a.s.size() - l.size(), ' ');
        } else if (n.type == ExprType::Date) {
            out.date = addDays(a.date, -b.n);
        } else if (a.type == ExprType::Date) {
            out.n = double(a.date - b.date);
        } else {
            out.n = a.n - b.n;
        }
        return ExprStatus::ok;
    case Op::mul: out.n = a.n * b.n; return ExprStatus::ok;
    case Op::div:
        // Only an exact zero is refused, and the whole evaluation then ends with this status.
        if (b.n == 0) return ExprStatus::divideByZero;
        out.n = a.n / b.n;
        return ExprStatus::ok;
    case Op::contains:
        out.b = b.s.find(a.s) != std::string::npos;
        return ExprStatus::ok;
    default:
        break;
    }
    int cmp;
    // Both sides have the type of a, and a Logical never gets here, so the default case is dates.
    // A blank date is 0 and sorts before the real ones.
    switch (a.type) {
    case ExprType::Char: cmp = compareExactOff(a.s, b.s); break;
    case ExprType::Numeric: cmp = a.n < b.n ? -1 : (a.n > b.n ? 1 : 0); break;
    default: cmp = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0); break;
    }
    switch (n.op) {
    case Op::eq: out.b = cmp == 0; break;
    case Op::ne: out.b = cmp != 0; break;
    case Op::lt: out.b = cmp < 0; break;
    case Op::le: out.b = cmp <= 0; break;
    case Op::gt: out.b = cmp > 0; break;
    default: out.b = cmp >= 0; break;
    }
    return ExprStatus::ok;
}

}  // namespace

std::string numberText(double v, int width) {
    if (width <= 0) return {};
    if (!std::isfinite(v)) return std::string(size_t(width), '*');
    // -0.0 compares equal to 0, so this replaces it by the positive zero and no "-0" is written.
    if (v == 0) v = 0;  // no negative zero
    char buf[400];
    // Without a precision to_chars writes the fewest digits that read back as the same double: 0.1
    // comes out as "0.1".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec == std::errc() && r.ptr - buf <= width)
        return std::string(size_t(width - (r.ptr - buf)), ' ') + std::string(buf, r.ptr);
    // Too long in full: as many decimals as the whole part leaves room for.
    std::string whole = formatFixed(v, width, 0);
    size_t used = whole.size() - whole.find_first_not_of(' ');
    int dec = width - int(used) - 1;
    return whole[0] == '*' || dec < 1 ? whole : formatFixed(v, width, dec);
}

// ---------------------------------------------------------------- record tests

namespace {

// Whether `needle` stands anywhere in hay[0, len), as std::string_view::find tells: the first
// and the last byte of sixteen places at a time are compared, the bytes between them only
// where both match. Every load lies inside the hay (the last block overlaps the one before),
// so the bytes after it are never read.
bool holds(const char* hay, size_t len, std::string_view needle) {
    const size_t m = needle.size();
    // An empty needle is found even in an empty hay, as with find. The two tests also protect what
    // follows: needle[0] must exist, and len - m must not wrap around.
    if (m == 0) return true;
    if (m > len) return false;
#if defined(__x86_64__)
    // The number of positions where the needle could start. With len 40 and m 5 there are 36.
    const size_t places = len - m + 1;
    if (places >= 16) {
        const __m128i first = _mm_set1_epi8(needle[0]), last = _mm_set1_epi8(needle[m - 1]);
        for (size_t i = 0;; i += 16) {
            // The last block is pulled back to end at the last place. With 36 places the blocks
            // start at 0, 16 and 20, so some places are tested twice and none is missed.
            const size_t at = std::min(i, places - 16);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
            // The furthest byte read is at + m - 1 + 15, which for the last block is len - 1.
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask) {
                const size_t k = at + size_t(__builtin_ctz(mask));
                // The outer bytes are known to match, so only the m - 2 between them are compared.
                // For m of 1 or 2 there are none, and the test keeps m - 2 from wrapping.
                if (m <= 2 || std::memcmp(hay + k + 1, needle.data() + 1, m - 2) == 0) return true;
                // Clears the lowest set bit and so moves on to the next candidate.
                mask &= mask - 1;
            }
            if (at == places - 16) return false;
        }
    }
#endif
    // Taken for fewer than 16 places, and for each search on other processors.
    return std::string_view(hay, len).find(needle) != std::string_view::npos;
}

}  // namespace

// One step of a test that works on the raw record bytes without a source. The nodes lie in one
// vector with the root at index 0. kind decides which members count, as op does in ExprNode.
struct RecordTest::Node {
    enum class Kind : uint8_t { constant, deleted, logicalField, notOp, andOp, orOp, chars, contains, numbers };
    // One side of a comparison: a field's bytes in the record (offset >= 0) or a literal.
    struct Side {
        // A negative offset marks a literal, whose value is then in text or number. sideChars and
        // sideNumber decide by this alone.
        int offset = -1;
        size_t len = 0;
        std::string text;
        double number = 0;
        bool negate = false;  // a number field under an odd count of unary minus
    };
    Kind kind = Kind::constant;
    int compare = 0;  // chars, numbers: 0 =, 1 <>, 2 <, 3 <=, 4 >, 5 >=
    bool value = false;
    // Positions in the node vector, not pointers, because the vector may move while it grows.
    uint32_t kid[2] = {0, 0};
    int offset = -1;  // deleted: 0; logicalField: the field's
    size_t len = 0;
    Side side[2];
};

// Defaulted here and not in the header, since destroying or moving the nodes needs the complete
// Node type above.
RecordTest::RecordTest() = default;
RecordTest::~RecordTest() = default;
RecordTest::RecordTest(RecordTest&&) noexcept = default;
RecordTest& RecordTest::operator=(RecordTest&&) noexcept = default;

namespace {

using TestNode = RecordTest::Node;

// Turns a three-way result (-1, 0, 1) into the answer for a comparison code. The codes follow the
// order of Op from eq on.
bool compared(int compare, int cmp) {
    switch (compare) {
    case 0: return cmp == 0;
    case 1: return cmp != 0;
    case 2: return cmp < 0;
    case 3: return cmp <= 0;
    case 4: return cmp > 0;
    default: return cmp >= 0;
    }
}

// For a field this is a view into the record, so no byte is copied.
std::string_view sideChars(const TestNode::Side& s, const char* rec) {
    return s.offset < 0 ? std::string_view(s.text) : std::string_view(rec + s.offset, s.len);
}

double sideNumber(const TestNode::Side& s, const char* rec) {
    if (s.offset < 0) return s.number;
    const double v = parseNumber(std::string_view(rec + s.offset, s.len));
    // Only fields are negated here; for a literal numberSide has already put the sign into the
    // number.
    return s.negate ? -v : v;
}

// Decides node i for one record. The left kid is a recursive call, while the right kid replaces i
// and the loop goes on, so nesting on the right uses no stack. As in eval, the right side is
// skipped when the left one decides.
bool decide(const std::vector<TestNode>& nodes, uint32_t i, const char* rec) {
    for (;;) {
        const TestNode& n = nodes[i];
        switch (n.kind) {
        case TestNode::Kind::constant: return n.value;
        // The record's first byte is the deletion mark, and the fields come after it.
        case TestNode::Kind::deleted: return rec[0] == '*';
        case TestNode::Kind::logicalField: {
            const char ch = n.len == 0 ? ' ' : rec[n.offset];
            return ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y';
        }
        case TestNode::Kind::notOp: return !decide(nodes, n.kid[0], rec);
        case TestNode::Kind::andOp:
            if (!decide(nodes, n.kid[0], rec)) return false;
            i = n.kid[1];
            continue;
        case TestNode::Kind::orOp:
            if (decide(nodes, n.kid[0], rec)) return true;
            i = n.kid[1];
            continue;
        case TestNode::Kind::chars:
            // Uses the evaluator's own comparison, so both paths agree on blanks and on the length
            // rule.
            return compared(n.compare, compareExactOff(sideChars(n.side[0], rec), sideChars(n.side[1], rec)));
        case TestNode::Kind::contains: {
            const std::string_view in = sideChars(n.side[1], rec);
            return holds(in.data(), in.size(), sideChars(n.side[0], rec));
        }
        case TestNode::Kind::numbers: {
            const double a = sideNumber(n.side[0], rec), b = sideNumber(n.side[1], rec);
            return compared(n.compare, a < b ? -1 : (a > b ? 1 : 0));
        }
        }
        return false;
    }
}

// Translates an expression tree into RecordTest nodes. It accepts only what can be read from the
// record's own bytes and refuses the tree as a whole as soon as one part needs more, such as a
// function, arithmetic or another table. Types were checked by the parser.
struct TestBuilder {
    int table;
    // The place of each field in the record, indexed by ExprField::index.
    const std::vector<int>& offsets;
    std::vector<TestNode>& nodes;

    // The field's place in the record, or -1 when it is not the test's table's.
    int offsetOf(const ExprField& f) const {
        if (f.table != table || f.index < 0 || size_t(f.index) >= offsets.size() || f.len < 0) return -1;
        return offsets[size_t(f.index)];
    }

    // A side of a comparison of two characters values as the evaluator takes it in place:
    // a literal, or a character field of the table (charInPlace).
    bool charSide(const ExprNode& n, TestNode::Side& out) const {
        if (n.type != ExprType::Char) return false;
        if (n.op == Op::lit) {
            // The literal is copied, so the finished test does not depend on the Expr it was made
            // from.
            out.text = n.value.s;
            return true;
        }
        // The node's width must be the field's own, since the test reads exactly that many bytes
        // from the record.
        if (n.op != Op::field || n.len != n.field.len || (out.offset = offsetOf(n.field)) < 0) return false;
        out.len = size_t(n.len);
        return true;
    }

    bool numberSide(const ExprNode& n, TestNode::Side& out) const {
        if (n.type != ExprType::Numeric) return false;
        if (n.op == Op::neg) {
            if (!numberSide(*n.kids[0], out)) return false;
            // Both are turned around because a literal uses the number and a field uses the flag;
            // the one that does not apply is never read. Two signs cancel out.
            out.number = -out.number;
            out.negate = !out.negate;
            return true;
        }
        if (n.op == Op::lit) {
            out.number = n.value.n;
            return true;
        }
        if (n.op != Op::field || (n.field.type != 'N' && n.field.type != 'F') || (out.offset = offsetOf(n.field)) < 0)
            return false;
        out.len = size_t(n.field.len);
        return true;
    }

    // Adds n (and below it) at `at`; false when some part of it is not decided here.
    bool add(const ExprNode& n, uint32_t at) {
        // Filled as a local and stored at the end: adding the kids may reallocate the vector, and
        // a reference to nodes[at] would then dangle.
        TestNode t;
        if (n.type != ExprType::Logical) return false;
        switch (n.op) {
        case Op::lit: t.kind = TestNode::Kind::constant; t.value = n.value.b; break;
        case Op::field:
            if (n.field.type != 'L' || (t.offset = offsetOf(n.field)) < 0) return false;
            t.kind = TestNode::Kind::logicalField;
            t.len = size_t(n.field.len);
            break;
        case Op::call:
            // DELETED() asks the source about table 0 whatever the expression's table.
            if (n.fn != Fn::deleted || table != 0) return false;
            t.kind = TestNode::Kind::deleted;
            break;
        case Op::notOp:
        case Op::andOp:
        case Op::orOp: {
            t.kind = n.op == Op::notOp ? TestNode::Kind::notOp : n.op == Op::andOp ? TestNode::Kind::andOp : TestNode::Kind::orOp;
            // Each kid's slot is made before the kid is filled in, so its index is known whatever
            // it adds below itself. A .AND. .NOT. B gives 0 for the and, 1 for A, 2 for the not
            // and 3 for B.
            for (size_t k = 0; k < n.kids.size() && k < 2; ++k) {
                nodes.emplace_back();
                t.kid[k] = uint32_t(nodes.size() - 1);
                if (!add(*n.kids[k], t.kid[k])) return false;
            }
            break;
        }
        case Op::eq: case Op::ne: case Op::lt: case Op::le: case Op::gt: case Op::ge: case Op::contains: {
            const ExprNode &x = *n.kids[0], &y = *n.kids[1];
            t.compare = int(n.op) - int(Op::eq);
            // Both sides have one type, so when charSide fails on one of two texts, numberSide
            // refuses them too and a half-filled side is not used.
            if (charSide(x, t.side[0]) && charSide(y, t.side[1])) {
                t.kind = n.op == Op::contains ? TestNode::Kind::contains : TestNode::Kind::chars;
            } else if (n.op != Op::contains && numberSide(x, t.side[0]) && numberSide(y, t.side[1])) {
                t.kind = TestNode::Kind::numbers;
            } else {
                return false;
            }
            break;
        }
        default: return false;
        }
        nodes[at] = std::move(t);
        return true;
    }
};

}  // namespace

// An empty test accepts each record. Expr::recordTest leaves the test empty when it fails, so its
// result must be checked before the test is used.
bool RecordTest::operator()(const char* record) const { return m_nodes.empty() || decide(m_nodes, 0, record); }

namespace {

#if defined(__x86_64__)
// The processor is asked once and the answer kept. This must be true before selectHolding is
// called, because that function uses instructions other processors do not have.
bool wideSearch() {
    static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("bmi2");
    return wide;
}

// Whether `needle` (two bytes or more, its first and last bytes broadcast in head and tail)
// stands in hay[0, len), 64 places at a time: the loads are masked to the places, so no byte
// outside the hay is read.
[[gnu::target("avx512f,avx512bw,bmi2")]] inline bool holdsWide(const char* hay, size_t len, std::string_view needle,
                                                              __m512i head, __m512i tail) {
    // Needs a needle no longer than the hay, or the subtraction wraps around; select checks that.
    const size_t m = needle.size(), places = len - m + 1;
    for (size_t at = 0; at < places; at += 64) {
        // One bit for each place left in this block, 64 at most. With 70 places the second block
        // starts at 64 and keeps the lowest 6 bits.
        const __mmask64 valid = _bzhi_u64(~uint64_t(0), unsigned(std::min<size_t>(64, places - at)));
        // Bytes whose mask bit is 0 are not accessed, so the load may reach past the end of the
        // field or even of the buffer.
        const __m512i a = _mm512_maskz_loadu_epi8(valid, hay + at);
        const __m512i b = _mm512_maskz_loadu_epi8(valid, hay + at + m - 1);
        // The second comparison runs only where the first byte matched, so a set bit means that
        // both ends fit.
        uint64_t hit = _mm512_mask_cmpeq_epi8_mask(_mm512_mask_cmpeq_epi8_mask(valid, a, head), b, tail);
        for (; hit; hit &= hit - 1) {
            const size_t k = at + size_t(__builtin_ctzll(hit));
            if (m <= 2 || std::memcmp(hay + k + 1, needle.data() + 1, m - 2) == 0) return true;
        }
    }
    return false;
}

// `needle` $ the field at `offset` of each record.
[[gnu::target("avx512f,avx512bw,bmi2")]] size_t selectHolding(const char* first, size_t stride, size_t count,
                                                             size_t offset, size_t len, std::string_view needle,
                                                             uint32_t* out) {
    // The two patterns are the same for each record and are built once, outside the loop.
    const __m512i head = _mm512_set1_epi8(needle[0]), tail = _mm512_set1_epi8(needle[needle.size() - 1]);
    size_t n = 0;
    for (size_t r = 0; r < count; ++r)
        if (holdsWide(first + r * stride + offset, len, needle, head, tail)) out[n++] = uint32_t(r);
    return n;
}
#endif

}  // namespace

// Writes the numbers of the matching records, counted from 0 at first, in ascending order and
// returns how many there are. out needs room for count entries, since each record may match. The
// records lie stride bytes apart.
size_t RecordTest::select(const char* first, size_t stride, size_t count, uint32_t* out) const {
    size_t n = 0;
    if (m_nodes.empty()) {
        for (size_t r = 0; r < count; ++r) out[n++] = uint32_t(r);
        return n;
    }
#if defined(__x86_64__)
    // A literal of two bytes or more $ a field, the query a search box makes.
    const Node& root = m_nodes[0];
    // The length limits are what holdsWide needs: two bytes at least, and no more than the field
    // has. Other shapes, a single-byte needle among them, take the plain loop below with the same
    // result.
    if (root.kind == Node::Kind::contains && root.side[0].offset < 0 && root.side[1].offset >= 0 &&
        root.side[0].text.size() >= 2 && root.side[0].text.size() <= root.side[1].len && wideSearch())
        return selectHolding(first, stride, count, size_t(root.side[1].offset), root.side[1].len, root.side[0].text, out);
#endif
    for (size_t r = 0; r < count; ++r)
        if (decide(m_nodes, 0, first + r * stride)) out[n++] = uint32_t(r);
    return n;
}

// On false the expression cannot be decided from the record bytes alone and has to be evaluated
// the ordinary way.
bool Expr::recordTest(int table, const std::vector<int>& offsets, RecordTest& out) const {
    out.m_nodes.clear();
    if (!m_root || m_root->type != ExprType::Logical) return false;
    // The root must have index 0, where decide starts. The builder fills this slot last.
    out.m_nodes.emplace_back();
    TestBuilder b{table, offsets, out.m_nodes};
    if (!b.add(*m_root, 0)) {
        // Drops the nodes added before the part that was refused.
        out.m_nodes.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Expr

Expr::Expr() = default;
// Defined here because m_root can only be destroyed where ExprNode is complete.
Expr::~Expr() = default;
Expr::Expr(Expr&&) noexcept = default;
Expr& Expr::operator=(Expr&&) noexcept = default;

// The old tree goes first, so after a failed compile the object holds no expression, not the
// previous one. The text is copied into m_text and the parser reads the copy, which its tokens
// point into.
ExprStatus Expr::compile(std::string_view text, const ExprSource& src) {
    m_root.reset();
    m_text.assign(text);
    m_errorOffset = 0;
    Parser p(m_text, src);
    // Built in a local, so a partial tree from a failed parse never reaches m_root.
    std::unique_ptr<ExprNode> root;
    ExprStatus st = p.parse(root);
    if (st != ExprStatus::ok) {
        m_errorOffset = p.errorPos();
        return st;
    }
    m_root = std::move(root);
    return ExprStatus::ok;
}

// Without a compiled expression this says Logical and length() says 0; evaluate is what reports
// the missing tree.
ExprType Expr::type() const { return m_root ? m_root->type : ExprType::Logical; }
int Expr::length() const { return m_root ? m_root->len : 0; }

// The pointer leads into the tree and is valid until the next compile or the end of the Expr.
const ExprField* Expr::singleField() const {
    return m_root && m_root->op == Op::field ? &m_root->field : nullptr;
}

// Collects comparisons of a character field of table 0 with a literal that must hold whenever the
// whole expression does. That is certain only below .AND., so the walk goes down through nothing
// else. Terms of another form are passed over, and an empty list means none was found.
std::vector<Expr::EqualTerm> Expr::requiredEqualities() const {
    std::vector<EqualTerm> out;
    std::vector<const ExprNode*> todo;
    if (m_root) todo.push_back(m_root.get());
    while (!todo.empty()) {
        const ExprNode* n = todo.back();
        todo.pop_back();
        if (n->op == Op::andOp) {
            // The right side is pushed first so that the left one is popped first and the terms
            // come out in source order.
            todo.push_back(n->kids[1].get());
            todo.push_back(n->kids[0].get());
        } else if (n->op == Op::eq && n->kids[0]->op == Op::field && n->kids[0]->type == ExprType::Char &&
                   n->kids[0]->field.table == 0 && n->kids[1]->op == Op::lit) {
            // No check of the literal's type is needed, since the parser made both sides Char. The
            // comparison runs at the literal's length, so NAME = "AB" also holds for a NAME that
            // begins with AB.
            out.push_back({n->kids[0]->field, n->kids[1]->value.s});
        }
    }
    return out;
}

namespace {

// A character field of table 0, or UPPER() of one.
const ExprNode* keyField(const ExprNode& n, bool& caseless) {
    // caseless tells the caller that the field stood inside UPPER(). It is set even when the
    // result is null and means nothing then.
    caseless = n.op == Op::call && n.fn == Fn::upper && n.kids.size() == 1;
    const ExprNode& f = caseless ? *n.kids[0] : n;
    return f.op == Op::field && f.type == ExprType::Char && f.field.table == 0 ? &f : nullptr;
}

// Collects terms of which at least one must hold for the expression to be true. An .AND. needs
// them from one side only, while an .OR. needs them from both, because either side alone can make
// it true. On false, out may hold leftovers that the caller must remove.
bool keyTerms(const ExprNode& n, std::vector<Expr::KeyTerm>& out) {
    switch (n.op) {
    case Op::andOp: {
        const size_t before = out.size();
        if (keyTerms(*n.kids[0], out)) return true;
        // Removes what the failed left side added. In (A = "x" .OR. N > 1) .AND. B = "y" the term
        // for A is collected before N > 1 fails; only the term for B may remain.
        out.resize(before);
        return keyTerms(*n.kids[1], out);
    }
    case Op::orOp: return keyTerms(*n.kids[0], out) && keyTerms(*n.kids[1], out);
    case Op::eq:
        // Field and literal may stand in either order here, unlike in requiredEqualities.
        for (int side = 0; side < 2; ++side) {
            bool caseless = false;
            const ExprNode* f = keyField(*n.kids[size_t(side)], caseless);
            const ExprNode& lit = *n.kids[size_t(1 - side)];
            if (f && lit.op == Op::lit && lit.type == ExprType::Char) {
                out.push_back({f->field, lit.value.s, caseless});
                return true;
            }
        }
        return false;
    default: return false;
    }
}

}  // namespace

std::vector<Expr::KeyTerm> Expr::keyTermAlternatives() const {
    std::vector<KeyTerm> out;
    // A failed walk can leave some terms behind, and a partial list would miss records, so it is
    // emptied. An empty result means that no such list exists.
    if (!m_root || !keyTerms(*m_root, out)) out.clear();
    return out;
}

ExprStatus Expr::evaluate(const ExprSource& src, ExprValue& out) const {
    // Nothing compiled, or the last compile failed.
    if (!m_root) return ExprStatus::syntax;
    ExprStatus st = eval(*m_root, src, out);
    // Inside the expression TRIM() and counts read from the record shorten a text as dBASE
    // does; the whole value is blank-padded to its declared width, as a key is.
    if (st == ExprStatus::ok && out.type == ExprType::Char) out.s.resize(size_t(m_root->len), ' ');
    return st;
}

// An error counts as not true. Only status tells it apart from a plain false, so a caller who
// cares has to pass it.
bool Expr::isTrue(const ExprSource& src, ExprStatus* status) const {
    ExprValue v;
    ExprStatus st = evaluate(src, v);
    // evaluate accepts any type; a result that is not Logical becomes an error here.
    if (st == ExprStatus::ok && v.type != ExprType::Logical) st = ExprStatus::typeMismatch;
    if (status) *status = st;
    return st == ExprStatus::ok && v.b;
}

}  // namespace xbase
