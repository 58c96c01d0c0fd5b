// dBASE expressions for index keys, tag filters and relation queries.
// Text is compiled once against a field resolver into a small typed tree and then
// evaluated per record through the same interface; errors come back as ExprStatus,
// never as an exception or a crash. Outside text enters an expression only through
// quoteLiteral().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

enum class ExprType : char { Char = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

enum class ExprStatus {
    ok = 0,
    syntax,          // malformed text, unterminated literal, trailing garbage
    unknownField,    // a name that is no field of the table (or alias)
    unknownFunction, // a function name the evaluator does not know
    argCount,        // wrong number of arguments for a function
    typeMismatch,    // operands or arguments of the wrong type
    tooComplex,      // nesting beyond the evaluator's limit
    tooLong,         // a width or result length beyond the evaluator's limit
    divideByZero,    // runtime: numeric division by zero
    noRecord,        // runtime: the record source could not supply a field
};

// What the resolver tells the compiler about one field.
struct ExprField {
    int table = 0;  // which table of the record source (0: the expression's own)
    int index = 0;  // the field's position in that table, as the source numbers it
    char type = 'C';  // dBASE field type: C N F D L (M is not usable in expressions)
    int len = 0;
    int dec = 0;
};

// The record-access interface: name lookup at compile time, raw field bytes at
// evaluation time. Field bytes are the record's own bytes (blank-padded text).
class ExprSource {
public:
    virtual ~ExprSource() = default;
    // alias is empty for a plain field name; names are matched without regard to case.
    virtual bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const = 0;
    virtual std::string_view fieldBytes(const ExprField& f) const = 0;
    virtual bool deleted(int table) const = 0;
    virtual long recNo(int table) const = 0;
    // The text is Windows-1252 (the table declares it): UPPER() then upper-cases its
    // accented letters too; otherwise ASCII letters only.
    virtual bool windows1252() const { return false; }
};

// Upper case of Windows-1252 text: a-z, the accented lower-case letters 0xE0-0xFE (not
// 0xF7, the division sign) and the letters 0x9A, 0x9C, 0x9E, 0xFF.
void upperWindows1252(std::string& text);

// An evaluated value. Dates are Julian day numbers, 0 for a blank date.
struct ExprValue {
    ExprType type = ExprType::Logical;
    bool b = false;
    double n = 0;
    long date = 0;
    std::string s;
};

struct ExprNode;

// A logical expression decided on the bytes of one record of one table alone, with no value
// made: what Expr::recordTest builds from an expression of .AND., .OR., .NOT., logical
// literals and fields, DELETED(), and comparisons and `$` whose sides are character literals
// and fields or numbers (literals, N and F fields, negated). Its answer for a record is
// Expr::isTrue's for a source that holds that record (a query over every record asks it of
// each: the tree's values and the source's calls were most of that query's time).
class RecordTest {
public:
    RecordTest();
    ~RecordTest();
    RecordTest(RecordTest&&) noexcept;
    RecordTest& operator=(RecordTest&&) noexcept;

    bool empty() const { return m_nodes.empty(); }
    // `record`: the record's bytes, deletion byte first, with every field the test names.
    bool operator()(const char* record) const;
    // Of `count` records `stride` bytes apart from `first`: the places (0 for the first) of
    // those that pass, in order, into `out` (room for count). Returns how many passed.
    size_t select(const char* first, size_t stride, size_t count, uint32_t* out) const;

    struct Node;

private:
    friend class Expr;
    std::vector<Node> m_nodes;  // the root first
};

class Expr {
public:
    Expr();
    ~Expr();
    Expr(Expr&&) noexcept;
    Expr& operator=(Expr&&) noexcept;

    // Compiles text against src's fields. On failure the Expr stays empty and
    // errorOffset() tells where in the text the fault was found.
    [[nodiscard]] ExprStatus compile(std::string_view text, const ExprSource& src);

    bool empty() const { return m_root == nullptr; }
    ExprType type() const;
    // Width of the result, declared at compile time: a character value always has exactly
    // this many characters (blank-padded), 8 for dates, the field or STR() width for numbers.
    int length() const;
    // The field when the whole expression is one field reference, else nullptr.
    const ExprField* singleField() const;
    const std::string& text() const { return m_text; }
    // The "field = 'text'" terms (character field of table 0 on the left, a literal on the
    // right) that the whole expression requires: those joined to it by .AND. at the top.
    struct EqualTerm {
        ExprField field;
        std::string literal;
    };
    std::vector<EqualTerm> requiredEqualities() const;
    // A term one of which every record the expression accepts meets: the field (of table 0,
    // character) begins with the literal's first characters, in either case when caseless.
    // From "field = 'text'" or "'text' = field", caseless through UPPER(field).
    struct KeyTerm {
        ExprField field;
        std::string literal;
        bool caseless = false;
    };
    // One such term from each branch of the .OR.s the expression requires (through .AND.);
    // empty when a branch has none.
    std::vector<KeyTerm> keyTermAlternatives() const;
    size_t errorOffset() const { return m_errorOffset; }
    // The expression as a RecordTest of table `table`'s records, whose fields lie at
    // `offsets` (by field index) in a record: false, and `out` empty, when the expression
    // has a part the test does not decide (another table's field, a function but DELETED(),
    // arithmetic, a date).
    bool recordTest(int table, const std::vector<int>& offsets, RecordTest& out) const;

    // A character result comes back blank-padded to length().
    [[nodiscard]] ExprStatus evaluate(const ExprSource& src, ExprValue& out) const;
    // For queries and filters: a logical expression's result; false on any error
    // (status tells which).
    bool isTrue(const ExprSource& src, ExprStatus* status = nullptr) const;

private:
    std::unique_ptr<ExprNode> m_root;
    std::string m_text;
    size_t m_errorOffset = 0;
};

// Turns any outside text into one expression literal that evaluates to exactly
// that text, whatever quotes it holds ("a", 'a"b', or a concatenation).
std::string quoteLiteral(std::string_view text);

// A number right-aligned in width characters: in full when it fits, else with as many
// decimals as fit, asterisks when its whole part does not.
std::string numberText(double v, int width);

// Calendar helpers shared with the index keys.
long julianFromYmd(int y, int m, int d);  // 0 when the date is invalid
void ymdFromJulian(long jd, int& y, int& m, int& d);
long julianFromDbf(std::string_view ccyymmdd);  // 0 for blank or invalid
std::string dbfFromJulian(long jd);  // "CCYYMMDD", eight blanks for 0 or a day off the calendar

}  // namespace xbase
