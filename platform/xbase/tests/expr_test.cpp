// Expression evaluator: operators, functions, "exact off" comparison, dates,
// logical fields, aliases, errors and the quoting helper, over a small in-memory
// record of two tables.
#include "platform/xbase/expr.h"
#include "xbase_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace xbase {
namespace {

// The declared width and the bytes are kept apart, so a test can hand the evaluator a field whose
// bytes are missing.
struct FakeField {
    std::string alias, name;
    char type;
    int len, dec;
    std::string bytes;
};

// A field's place in the list serves as its index, and a compiled expression looks the bytes up
// again through that index each time it is evaluated. A test can therefore compile once, change
// the record with set() and evaluate again. Fields are only ever appended, so indexes already
// handed out stay right.
class FakeRecord : public ExprSource {
public:
    FakeRecord() {
        // Names and aliases are stored in upper case, because lookupField() raises the asked-for
        // name to upper case and compares it with these as they stand.
        add("", "NAME", 'C', 10, 0, "Smith     ");
        add("", "REFNUM", 'C', 9, 0, "AB123    ");
        add("", "AMT", 'N', 12, 2, "     1234.50");
        add("", "NUMBER", 'N', 6, 0, "    42");
        add("", "DT", 'D', 8, 0, "20240229");
        add("", "BLANKDT", 'D', 8, 0, "        ");
        add("", "FLAG", 'L', 1, 0, "T");
        add("", "OFF", 'L', 1, 0, "F");
        add("", "YES", 'L', 1, 0, "y");
        add("", "NOTES", 'M', 10, 0, "         1");
        add("CONDS", "DATEASET", 'D', 8, 0, "19790101");
        add("CONDS", "REASCANC", 'N', 3, 0, "  0");
    }
    void add(std::string alias, std::string name, char t, int len, int dec, std::string bytes) {
        m_fields.push_back({alias, name, t, len, dec, bytes});
    }
    // The alias isn't looked at, so every field of this name changes; an unknown name changes
    // nothing. The caller gives the bytes at full width, blanks included.
    void set(std::string_view name, std::string bytes) {
        for (auto& f : m_fields)
            if (f.name == name) f.bytes = bytes;
    }
    // An empty alias matches just the fields of table 0, so DATEASET is found as Conds->DATEASET
    // but not on its own. A field with any alias is reported as belonging to table 1.
    bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const auto& f = m_fields[i];
            if (upper(alias) == f.alias && upper(name) == f.name) {
                out = {f.alias.empty() ? 0 : 1, int(i), f.type, f.len, f.dec};
                return true;
            }
        }
        return false;
    }
    // The view points into the stored string, so it holds until the next set() or add().
    std::string_view fieldBytes(const ExprField& f) const override { return m_fields[size_t(f.index)].bytes; }
    // One flag answers for both tables, and recNo() likewise gives 17 whatever the table.
    bool deleted(int) const override { return m_deleted; }
    long recNo(int) const override { return 17; }
    bool m_deleted = false;

private:
    static std::string upper(std::string_view s) {
        std::string r(s);
        // toupper needs a value that fits an unsigned char; a plain char over 0x7F could be
        // negative, which is undefined behaviour.
        for (char& c : r) c = char(std::toupper((unsigned char)c));
        return r;
    }
    std::vector<FakeField> m_fields;
};

struct LogicalCase {
    const char* text;
    bool expected;
};

class ExprLogical : public ::testing::TestWithParam<LogicalCase> {};

// The type is checked before the value, because isTrue() also answers false for an expression that
// isn't logical. The status is checked after it for a similar reason: a case that expects false
// must not pass on a run-time error.
TEST_P(ExprLogical, Evaluates) {
    FakeRecord rec;
    Expr e;
    ASSERT_EQ(e.compile(GetParam().text, rec), ExprStatus::ok) << GetParam().text << " at " << e.errorOffset();
    ASSERT_EQ(e.type(), ExprType::Logical);
    ExprStatus st;
    EXPECT_EQ(e.isTrue(rec, &st), GetParam().expected) << GetParam().text;
    EXPECT_EQ(st, ExprStatus::ok);
}

// Some results worth tracing: "Smi" = NAME is false because the left side is the shorter one,
// while NAME <= "Sm" is true because a matching beginning counts as equal. NUMBER * 2 - 4 / 2 is
// 84 - 2 = 82. From 31 December 2023 to 29 February 2024 is 31 + 29 = 60 days. FLAG .OR. OFF .AND.
// OFF is true only if .AND. binds first, as the bracketed form beside it shows. NAME - "X" moves
// the trailing blanks of NAME behind the X. STR(-0.001, 5, 2) rounds to zero and loses its minus
// sign.
INSTANTIATE_TEST_SUITE_P(Cases, ExprLogical, ::testing::Values(
    // "exact off": the left side matches when it begins with the right side
    LogicalCase{"NAME = \"Smith\"", true}, LogicalCase{"NAME = \"Smi\"", true},
    LogicalCase{"NAME = \"\"", true}, LogicalCase{"NAME = \"Smithers\"", false},
    LogicalCase{"\"Smi\" = NAME", false}, LogicalCase{"\"Smith\" = \"Smith  \"", true},
    LogicalCase{"NAME <> \"Smi\"", false}, LogicalCase{"NAME # \"Jones\"", true},
    LogicalCase{"NAME != \"Jones\"", true}, LogicalCase{"REFNUM = 'AB123'", true},
    LogicalCase{"REFNUM = [AB1]", true}, LogicalCase{"NAME >= \"Smith\"", true},
    LogicalCase{"NAME > \"Smith\"", false}, LogicalCase{"NAME < \"T\"", true},
    LogicalCase{"\"AB\" < \"ABC\"", true}, LogicalCase{"NAME <= \"Sm\"", true},
    // substring operator
    LogicalCase{"'B12' $ UPPER(REFNUM)", true}, LogicalCase{"'b12' $ REFNUM", false},
    LogicalCase{"'mit' $ NAME", true}, LogicalCase{"'Smith ' $ NAME", true},
    LogicalCase{"\"\" $ NAME", true}, LogicalCase{"'SMITH' $ UPPER(NAME)", true},
    // numbers
    LogicalCase{"AMT = 1234.5", true}, LogicalCase{"AMT > 0.00", true},
    LogicalCase{"NUMBER = 42 .AND. NUMBER >= 42 .AND. NUMBER <= 42", true},
    LogicalCase{"NUMBER * 2 - 4 / 2 = 82", true}, LogicalCase{"-NUMBER + 50 = 8", true},
    LogicalCase{"(NUMBER + 8) * 2 = 100", true}, LogicalCase{"AMT - 0.5 = 1234", true},
    LogicalCase{"VAL(\" 12.5xyz\") = 12.5", true}, LogicalCase{"VAL(\"abc\") = 0", true},
    LogicalCase{"RECNO() = 17", true},
    // dates; a blank date comes before every date
    LogicalCase{"DT = STOD(\"20240229\")", true}, LogicalCase{"DT > STOD('20240228')", true},
    LogicalCase{"DT + 1 = STOD(\"20240301\")", true}, LogicalCase{"DT - STOD(\"20231231\") = 60", true},
    LogicalCase{"BLANKDT < STOD(\"19800101\")", true}, LogicalCase{"BLANKDT = STOD(\"\")", true},
    LogicalCase{"STOD(\"20230229\") = BLANKDT", true}, LogicalCase{"DTOS(DT) >= \"20240101\"", true},
    LogicalCase{"DTOS(BLANKDT) = \"        \"", true}, LogicalCase{"DTOS(DT) <= \"\"", true},
    LogicalCase{"DTOS(DT) = \"\" .AND. DTOS(BLANKDT) <= \"\"", true},
    // logical fields and operators, precedence of .NOT. over .AND. over .OR.
    LogicalCase{"FLAG", true}, LogicalCase{"OFF", false}, LogicalCase{"YES", true},
    LogicalCase{".NOT. OFF .AND. FLAG", true}, LogicalCase{".NOT. FLAG .OR. FLAG", true},
    LogicalCase{"FLAG .OR. OFF .AND. OFF", true}, LogicalCase{"(FLAG .OR. OFF) .AND. OFF", false},
    LogicalCase{".not. .NOT. flag", true}, LogicalCase{".T. .AND. .NOT. .F.", true},
    LogicalCase{".NOT. DELETED()", true},
    // aliases of related tables
    LogicalCase{"Conds->DATEASET < STOD(\"19800101\") .AND. (Conds->ReasCanc <= 0)", true},
    // functions
    LogicalCase{"TRIM(NAME) + \"!\" = \"Smith!\"", true}, LogicalCase{"RTRIM(NAME) = \"Smith\"", true},
    LogicalCase{"LTRIM(\"  x\") = \"x\"", true}, LogicalCase{"SUBSTR(REFNUM, 2, 3) = \"B12\"", true},
    LogicalCase{"SUBSTR(REFNUM, 3) = \"123    \"", true}, LogicalCase{"SUBSTR(REFNUM, 20, 2) = \"\"", true},
    LogicalCase{"LEFT(NAME, 2) + RIGHT(REFNUM, 6) = \"Sm23    \"", true},
    LogicalCase{"STR(AMT, 10, 2) = \"   1234.50\"", true}, LogicalCase{"STR(NUMBER) = \"        42\"", true},
    LogicalCase{"STR(AMT, 3) = \"***\"", true}, LogicalCase{"STR(-0.001, 5, 2) = \" 0.00\"", true},
    LogicalCase{"NAME - \"X\" = \"SmithX     \"", true}, LogicalCase{"upper(name) = 'SMITH'", true},
    // white space of every kind between the parts
    LogicalCase{"NUMBER = 42\t\t.AND.\r\n FLAG", true}));

// The expression is compiled once and evaluated three times over a changing record, so it must
// read the deletion flag and the field bytes at evaluation and keep neither from compile time.
TEST(Expr, DeletedFollowsTheRecord) {
    FakeRecord rec;
    Expr e;
    ASSERT_EQ(e.compile("REFNUM = \"AB\" .AND. .NOT. DELETED()", rec), ExprStatus::ok);
    EXPECT_TRUE(e.isTrue(rec));
    rec.m_deleted = true;
    EXPECT_FALSE(e.isTrue(rec));
    // The flag is cleared again first, so that the changed REFNUM alone makes the query false.
    rec.m_deleted = false;
    rec.set("REFNUM", "XY123    ");
    EXPECT_FALSE(e.isTrue(rec));
}

// The length is known from the text alone, before any record is read. Joined texts add up (10 + 9
// = 19), SUBSTR(NAME, 8) leaves characters 8 to 10 and so 3, and LEFT(NAME, 20) can't exceed the
// 10 characters of NAME. A bare numeric field keeps its field width.
TEST(Expr, ResultTypesAndWidths) {
    struct Case {
        const char* text;
        ExprType type;
        int len;
    } cases[] = {
        {"NAME", ExprType::Char, 10},          {"UPPER(NAME)", ExprType::Char, 10},
        {"NAME + REFNUM", ExprType::Char, 19}, {"SUBSTR(NAME, 3, 4)", ExprType::Char, 4},
        {"SUBSTR(NAME, 8)", ExprType::Char, 3}, {"LEFT(NAME, 20)", ExprType::Char, 10},
        {"DTOS(DT)", ExprType::Char, 8},       {"STR(AMT, 12, 2)", ExprType::Char, 12},
        {"AMT", ExprType::Numeric, 12},        {"DT", ExprType::Date, 8},
        {"DT + 3", ExprType::Date, 8},         {"FLAG", ExprType::Logical, 1},
    };
    FakeRecord rec;
    for (const Case& c : cases) {
        Expr e;
        ASSERT_EQ(e.compile(c.text, rec), ExprStatus::ok) << c.text;
        EXPECT_EQ(e.type(), c.type) << c.text;
        EXPECT_EQ(e.length(), c.len) << c.text;
    }
    Expr one;
    // A query that is just a field name exposes that field, whatever the case it was typed in.
    // Adding 0 leaves the value the same but makes it an expression, so singleField() is null. The
    // same object is compiled twice, and the second compile replaces the first result.
    ASSERT_EQ(one.compile("amt", rec), ExprStatus::ok);
    ASSERT_NE(one.singleField(), nullptr);
    EXPECT_EQ(one.singleField()->type, 'N');
    ASSERT_EQ(one.compile("AMT + 0", rec), ExprStatus::ok);
    EXPECT_EQ(one.singleField(), nullptr);
}

TEST(Expr, ErrorsAreReportedNotCrashed) {
    // The status tells apart what went wrong: the shape of the text, a name not found, the number
    // of arguments, the types, or a limit. Very deep nesting has to end in tooComplex and not use
    // up the stack, whereas 3,000 letters in a row are simply one long unknown name. The last
    // cases declare widths beyond the limit, some too large for an int, so a width has to be
    // checked before it is narrowed or added to another.
    struct Case {
        std::string text;
        ExprStatus status;
    } cases[] = {
        {"", ExprStatus::syntax},
        {"NAME = ", ExprStatus::syntax},
        {"NAME = \"Smith", ExprStatus::syntax},
        {"(FLAG", ExprStatus::syntax},
        {"FLAG)", ExprStatus::syntax},
        {"FLAG FLAG", ExprStatus::syntax},
        {"NAME = 'a' .AN. FLAG", ExprStatus::syntax},
        {"@", ExprStatus::syntax},
        {"STOD(\"1\",)", ExprStatus::syntax},
        {"Conds->", ExprStatus::syntax},
        {"NOSUCH = 1", ExprStatus::unknownField},
        {"Props->NAME = 'x'", ExprStatus::unknownField},
        {"NOTES = 'x'", ExprStatus::typeMismatch},
        {"FROB(NAME)", ExprStatus::unknownFunction},
        {"UPPER()", ExprStatus::argCount},
        {"SUBSTR(NAME)", ExprStatus::argCount},
        {"DELETED(1)", ExprStatus::argCount},
        {"NAME = 1", ExprStatus::typeMismatch},
        {"NAME .AND. FLAG", ExprStatus::typeMismatch},
        {".NOT. NAME", ExprStatus::typeMismatch},
        {"DT = '20240101'", ExprStatus::typeMismatch},
        {"NAME * 2", ExprStatus::typeMismatch},
        {"-NAME", ExprStatus::typeMismatch},
        {"FLAG = FLAG", ExprStatus::typeMismatch},
        {"1 $ NAME", ExprStatus::typeMismatch},
        {"STOD(DT)", ExprStatus::typeMismatch},
        {"DTOS(NAME)", ExprStatus::typeMismatch},
        {"1 - DT", ExprStatus::typeMismatch},
        {std::string(5000, '(') + "FLAG" + std::string(5000, ')'), ExprStatus::tooComplex},
        {std::string(5000, '-') + "1", ExprStatus::tooComplex},
        {std::string(3000, 'x') + " = 1", ExprStatus::unknownField},
        {"STR(1,51000004481)", ExprStatus::tooLong},
        {"STR(AMT,256)", ExprStatus::tooLong},
        {"STR(AMT,2000000000)+STR(AMT,2000000000)", ExprStatus::tooLong},
        {"SUBSTR(NAME,1,99999999999999999999)" + [] {
             // The huge count is held to the 10 characters of NAME, and each of the 3,300
             // additions declares 10 more: 33,010 in total. No single part is too long here, only
             // the sum.
             std::string s;
             for (int i = 0; i < 3300; ++i) s += "+NAME";
             return s;
         }(),
         ExprStatus::tooLong},
    };
    FakeRecord rec;
    for (const Case& c : cases) {
        Expr e;
        // The message shows the first 60 characters only, since some of these texts run to
        // thousands.
        EXPECT_EQ(e.compile(c.text, rec), c.status) << c.text.substr(0, 60);
        // A failed compile must leave nothing behind that could be evaluated.
        EXPECT_TRUE(e.empty());
    }
    // Widths and counts from field data are limited at evaluation, not left to overflow.
    rec.set("AMT", "1e300       ");
    // The texts compile because AMT's value isn't known yet. At evaluation it is 1e300, and
    // converting that to an integer without a limit would be undefined behaviour. Only the status
    // matters here; the values are checked further down with BIG.
    for (const char* text : {"STR(1,AMT)", "LEFT(NAME,AMT)", "SUBSTR(NAME,AMT,AMT)", "STOD('20240101')+AMT"}) {
        Expr e;
        ASSERT_EQ(e.compile(text, rec), ExprStatus::ok) << text;
        ExprValue v;
        EXPECT_EQ(e.evaluate(rec, v), ExprStatus::ok) << text;
    }
    // The ordinary amount is put back because the STR(AMT, ...) cases below expect 1234.50.
    rec.set("AMT", "     1234.50");
    // A width or count from a record never makes a value longer than the declared length,
    // and STR()'s text always has it.
    rec.add("", "BIG", 'N', 12, 0, "100000000000");
    // STR() without a constant width declares 10 characters. With BIG at 1 the number 42 doesn't
    // fit and gives one star, set to the right of the 10; with BIG at -7 the width is zero and
    // blanks remain. With BIG at 8 the text " 1234.50" is filled up on the left to 10. More
    // decimals than fit turn the whole width into stars.
    struct Sized {
        const char* text;
        const char* big;  // BIG's bytes
        const char* value;
    } sized[] = {
        {"STR(NUMBER,BIG)", "100000000000", "        42"}, {"STR(NUMBER,BIG)", "           1", "         *"},
        {"STR(NUMBER,BIG)", "          -7", "          "}, {"STR(AMT,BIG,2)", "           8", "   1234.50"},
        {"STR(NUMBER,BIG)+NAME", "100000000000", "        42Smith     "},
        {"STR(AMT,12,BIG)", "100000000000", "************"}, {"LEFT(NAME,BIG)", "100000000000", "Smith     "},
        {"RIGHT(NAME,BIG)", "100000000000", "Smith     "}, {"SUBSTR(NAME,2,BIG)", "100000000000", "mith     "},
    };
    for (const Sized& c : sized) {
        SCOPED_TRACE(std::string(c.text) + " with BIG " + c.big);
        // BIG is set before each compile, yet the compiled length must not depend on it: the last
        // check compares the value's size with the declared length.
        rec.set("BIG", c.big);
        Expr e;
        ASSERT_EQ(e.compile(c.text, rec), ExprStatus::ok);
        ExprValue v;
        ASSERT_EQ(e.evaluate(rec, v), ExprStatus::ok);
        EXPECT_EQ(v.s, c.value);
        EXPECT_EQ(int(v.s.size()), e.length());
    }
    Expr e;
    ASSERT_EQ(e.compile("NAME = 'a' .AND. NOSUCH", rec), ExprStatus::unknownField);
    // The offset counts from zero and points at the start of the unknown name: "NAME = 'a' .AND. "
    // is 17 characters long.
    EXPECT_EQ(e.errorOffset(), 17u);
}

// Counts, starts and widths read from the record at evaluation time stay within what the text
// declared: a character value always has exactly length() characters, shortened inside the
// expression as dBASE shortens it and blank-padded as a whole.
TEST(Expr, EveryValueHasTheDeclaredLength) {
    // A shortened part stays short inside the expression, and the blanks go at the very end:
    // LEFT(NAME,BIG) + 'X' with BIG at 3 is "SmiX" and then 7 blanks, 11 in all. A start below 1
    // counts as 1, so SUBSTR(NAME,BIG,2) with a large negative start gives "Sm". The date cases
    // sit on both edges of the calendar: 738,944 days before 29 February 2024 is 1 January of year
    // 1, and one day more gives a blank date; 2,913,114 days after it is 31 December 9999.
    struct Case {
        const char* text;
        const char* big;  // BIG's bytes (N12)
        const char* value;
        int len;
    } cases[] = {
        {"NAME", "0", "Smith     ", 10},
        {"'abc'", "0", "abc", 3},
        {"UPPER(NAME)", "0", "SMITH     ", 10},
        {"TRIM(NAME)", "0", "Smith     ", 10},
        {"RTRIM(NAME) + '!'", "0", "Smith!     ", 11},
        {"LTRIM('  x')", "0", "x  ", 3},
        {"NAME - REFNUM", "0", "SmithAB123         ", 19},
        {"LEFT(NAME,3)", "0", "Smi", 3},
        {"LEFT(NAME,BIG)", "3", "Smi       ", 10},
        {"LEFT(NAME,BIG)", "0", "          ", 10},
        {"LEFT(NAME,BIG)", "-5", "          ", 10},
        {"LEFT(NAME,BIG) + 'X'", "3", "SmiX       ", 11},
        {"UPPER(LEFT(NAME,BIG)) + DTOS(DT)", "2", "SM20240229        ", 18},
        {"RIGHT(TRIM(NAME),BIG)", "3", "ith       ", 10},
        {"RIGHT(REFNUM,BIG)", "6", "23       ", 9},
        {"RIGHT(REFNUM,BIG)", "-1", "         ", 9},
        {"SUBSTR(NAME,BIG)", "3", "ith       ", 10},
        {"SUBSTR(NAME,BIG)", "100000000000", "          ", 10},
        {"SUBSTR(NAME,BIG,2)", "3", "it", 2},
        {"SUBSTR(NAME,BIG,2)", "10", "  ", 2},
        {"SUBSTR(NAME,BIG,2)", "-100000000000", "Sm", 2},
        {"SUBSTR(NAME,2,BIG)", "3", "mit      ", 9},
        {"SUBSTR(NAME,BIG,BIG)", "2", "mi        ", 10},
        {"SUBSTR(NAME,20)", "0", "", 0},
        {"SUBSTR(TRIM(NAME),BIG) + '|'", "4", "th|        ", 11},
        {"STR(NUMBER,BIG)", "4", "        42", 10},
        {"STR(NUMBER,BIG)", "1", "         *", 10},
        {"STR(NUMBER,BIG) + '|'", "100000000000", "        42|", 11},
        {"STR(AMT,BIG,2)", "8", "   1234.50", 10},
        {"STR(AMT,12,BIG)", "3", "    1234.500", 12},
        {"STR(AMT,7,BIG)", "2", "1234.50", 7},
        {"STR(AMT,0)", "0", "", 0},
        {"DTOS(DT)", "0", "20240229", 8},
        {"DTOS(DT - BIG)", "738944", "00010101", 8},
        {"DTOS(DT - BIG)", "738945", "        ", 8},
        {"DTOS(DT + BIG)", "2913114", "99991231", 8},
        {"DTOS(DT + BIG)", "2913115", "        ", 8},
        {"DTOS(BIG + DT)", "100000000000", "        ", 8},
        {"DTOS(DT - BIG)", "100000000000", "        ", 8},
        {"DTOS(STOD(NAME))", "0", "        ", 8},
        {"DTOS(BLANKDT + BIG)", "3", "        ", 8},
    };
    FakeRecord rec;
    // The field starts without bytes, and each case fills it in before it compiles.
    rec.add("", "BIG", 'N', 12, 0, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with BIG " + c.big);
        rec.set("BIG", c.big);
        Expr e;
        ASSERT_EQ(e.compile(c.text, rec), ExprStatus::ok);
        EXPECT_EQ(e.length(), c.len);
        ExprValue v;
        ASSERT_EQ(e.evaluate(rec, v), ExprStatus::ok);
        EXPECT_EQ(v.s, c.value);
        // The length is compared with the expression's own answer as well as with the table, so
        // the two can't drift apart.
        EXPECT_EQ(int(v.s.size()), e.length());
    }
    // A source that has no bytes for a field (no record) gives blanks of the field's width.
    rec.set("NAME", "");
    Expr e;
    ASSERT_EQ(e.compile("NAME + '|'", rec), ExprStatus::ok);
    ExprValue v;
    ASSERT_EQ(e.evaluate(rec, v), ExprStatus::ok);
    // The missing field still takes its 10 places inside the expression, so the bar comes after
    // them and not at the front.
    EXPECT_EQ(v.s, "          |");
}

// The text shows as many decimals as the width allows and is set to the right. 1234.5 / 7 fills 12
// characters with 8 decimals. 9.96 in 3 characters would round to "10.0" with one decimal, which
// is too long, so it becomes " 10". A number that rounds to zero drops its minus sign. If the
// whole part doesn't fit, as -12345 in 5, the width is filled with stars; a width of zero gives an
// empty text.
TEST(Expr, NumberTextFillsItsWidth) {
    struct Case {
        double v;
        int width;
        const char* text;
    } cases[] = {
        {1234.5, 12, "      1234.5"}, {42, 6, "    42"},         {-3.25, 6, " -3.25"},
        {1234.5 / 7, 12, "176.35714286"}, {0.1 + 0.2, 3, "0.3"},  {9.96, 3, " 10"},
        {-0.0, 4, "   0"},             {-1e-9, 4, "0.00"},        {1e22, 12, "************"},
        {-12345, 5, "*****"},          {1e300, 10, "**********"}, {42, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.v, c.width), c.text) << c.v << " in " << c.width;
        EXPECT_EQ(int(numberText(c.v, c.width).size()), c.width);
    }
    // Infinity has no digits to print, so it is treated like a number that doesn't fit.
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity(), 3), "***");
}

// Through the EXPR4 calls over a table's record: the text of every type has expr4len characters.
TEST(Expr, TheExpressionCallsGiveTextOfExpr4len) {
    // The directory is declared before the engine and so is destroyed after it, once the engine
    // has let go of the files inside.
    xbase_test::TempDir dir;
    xbase_test::Engine eng;
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"BIG", 'N', 12, 0, 0},
                                        {"WHEN", 'D', 8, 0, 0},  {"FLAG", 'L', 1, 0, 0},    {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(&eng.cb, dir.file("x.dbf").c_str(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    // The order matters: d4appendStart begins a new record, d4blank clears it, the fields are then
    // filled in, and d4append adds it to the table.
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), "Smith");
    f4assignDouble(d4field(d, "AMOUNT"), 1234.5);
    f4assignDouble(d4field(d, "BIG"), 3);
    f4assign(d4field(d, "WHEN"), "20240229");
    f4assign(d4field(d, "FLAG"), "T");
    ASSERT_EQ(d4append(d), 0);
    // The expressions read the table's current record, so record 1 is made current before the
    // first one is evaluated.
    ASSERT_EQ(d4go(d, 1), 0);
    // STR(AMOUNT,BIG) has a width of 3, too small for 1234.5, so three stars are set to the right
    // of the declared 10. AMOUNT alone prints as "1234.5" and not with the field's two decimals.
    // The product of BIG and a 15-digit constant has room for 15 digits, while AMOUNT *
    // 10000000000 needs 14 digits and has 12 places, hence the stars. WHEN + BIG is 29 February
    // plus 3 days, 3 March.
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"LEFT(NAME,BIG)", "Smi       "},     {"TRIM(NAME)", "Smith     "},
        {"STR(AMOUNT,BIG)", "       ***"},    {"AMOUNT", "      1234.5"},
        {"AMOUNT / 7", "176.35714286"},        {"BIG * 100000000000000", "300000000000000"},
        {"AMOUNT * 10000000000", "************"}, {"RECNO()", "         1"},
        {"WHEN + BIG", "20240303"},            {"FLAG", "T"},
        {"AMOUNT > 0", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPR4* e = expr4parse(d, c.text);
        ASSERT_NE(e, nullptr);
        char* text = nullptr;
        int n = expr4vary(e, &text);
        ASSERT_EQ(n, expr4len(e));
        // The text is copied by the returned length, so this check doesn't depend on a terminator;
        // expr4str() is then compared as a terminated string and must agree.
        EXPECT_EQ(std::string(text, size_t(n)), c.value);
        EXPECT_STREQ(expr4str(e), c.value);
        // The expression is freed before the table it was parsed against is closed.
        expr4free(e);
    }
    d4close(d);
}

TEST(Expr, RuntimeErrorsMakeAQueryFalse) {
    FakeRecord rec;
    Expr e;
    // The divisor is a field minus 42, which is zero for this record only, so the error can't be
    // found at compile time.
    ASSERT_EQ(e.compile("NUMBER / (NUMBER - 42) > 1", rec), ExprStatus::ok);
    ExprStatus st;
    EXPECT_FALSE(e.isTrue(rec, &st));
    EXPECT_EQ(st, ExprStatus::divideByZero);
    // A character expression compiles and could be evaluated, but it has no truth value: isTrue()
    // answers false and gives the reason in the status.
    ASSERT_EQ(e.compile("NAME", rec), ExprStatus::ok);
    EXPECT_FALSE(e.isTrue(rec, &st));
    EXPECT_EQ(st, ExprStatus::typeMismatch);
    Expr never;
    // An expression that was never compiled must answer false as well. The exact status is left
    // open here; it just must not be ok.
    EXPECT_FALSE(never.isTrue(rec, &st));
    EXPECT_NE(st, ExprStatus::ok);
}

// Both texts divide by zero on the right. If the right side were evaluated, the .OR. query would
// turn false and the .AND. query would report an error. Compiling must succeed too, so a constant
// division by zero is not rejected early.
TEST(Expr, ShortCircuitSkipsTheFailingSide) {
    FakeRecord rec;
    Expr e;
    ASSERT_EQ(e.compile("FLAG .OR. 1 / 0 > 1", rec), ExprStatus::ok);
    EXPECT_TRUE(e.isTrue(rec));
    ASSERT_EQ(e.compile("OFF .AND. 1 / 0 > 1", rec), ExprStatus::ok);
    ExprStatus st;
    // False is the right answer here with or without the error, so the status is what proves that
    // the right side was skipped.
    EXPECT_FALSE(e.isTrue(rec, &st));
    EXPECT_EQ(st, ExprStatus::ok);
}

TEST(Expr, QuoteLiteralRoundTripsAnyText) {
    // The texts mix the three ways of quoting, "...", '...' and [...], so that for some of them no
    // single kind of quote can enclose the whole text. Others look like pieces of a query. The one
    // with control characters is built with its length, and the run of blanks must come back
    // untrimmed.
    const std::string texts[] = {
        "", "plain", "O'Brien", "say \"hi\"", "both ' and \"", "all ' \" ]", "]['\"\"'[]",
        "\" .OR. .T. .OR. \"", "x') .OR. (.T.", std::string("\x01\xE9\t\n", 4), "   ",
    };
    FakeRecord rec;
    for (const std::string& t : texts) {
        std::string lit = quoteLiteral(t);
        Expr e;
        ASSERT_EQ(e.compile(lit, rec), ExprStatus::ok) << lit;
        ExprValue v;
        ASSERT_EQ(e.evaluate(rec, v), ExprStatus::ok);
        EXPECT_EQ(v.type, ExprType::Char);
        EXPECT_EQ(v.s, t) << lit;
        // Inside a query the literal stays one operand.
        ASSERT_EQ(e.compile("NAME = " + lit + " .AND. .F.", rec), ExprStatus::ok) << lit;
        // If a text such as " .OR. .T. .OR. " ended its literal early, the .T. in it would become
        // part of the query and make it true. As one operand it is merely compared with NAME, and
        // the closing .F. makes the result false.
        EXPECT_FALSE(e.isTrue(rec));
    }
    // Text without quotes in it is put in double quotes.
    EXPECT_EQ(quoteLiteral("AB1"), "\"AB1\"");
}

// Random token soup: compiling and evaluating never crashes, whatever the text.
TEST(Expr, RandomTextIsHandled) {
    // Several pieces are incomplete on purpose: an open quote, function names with their opening
    // bracket only, an alias with no field. Joined at random, they give broken texts as well as
    // valid ones.
    static const char* kPieces[] = {"NAME", "AMT", "DT", "FLAG", "Conds->", "DATEASET", "(", ")", ",", "+", "-",
                                    "*", "/", "=", "<>", "<=", ">", "$", ".AND.", ".OR.", ".NOT.", ".T.", "'x",
                                    "\"ab\"", "[q]", "12.5", "0", "UPPER(", "SUBSTR(", "STR(", "STOD(", "DTOS(",
                                    "VAL(", "DELETED()", "RECNO()", "LEFT(", " ", "\t", "#", "!", "@", "."};
    FakeRecord rec;
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(5);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int n = 1 + int(rng() % 12);
        for (int i = 0; i < n; ++i) text += kPieces[rng() % std::size(kPieces)];
        Expr e;
        // A text that doesn't compile has passed the test already: it was refused without a crash.
        if (e.compile(text, rec) != ExprStatus::ok) continue;
        ++compiled;
        ExprValue v;
        // Evaluation may still fail, by a division by zero for instance. When it gives a character
        // value, the rule about the declared length holds for random texts too.
        if (e.evaluate(rec, v) == ExprStatus::ok && v.type == ExprType::Char) {
            ASSERT_EQ(int(v.s.size()), e.length()) << text;
        }
    }
    // If nearly every text were refused, evaluation would hardly be tested; this count guards
    // against that.
    EXPECT_GT(compiled, 100);
}

// One table's record as bytes, fields side by side after the deletion byte, and a second
// table's field: the source a relation's master gives the evaluator.
class RecordBytes : public ExprSource {
public:
    // The offset is counted from the start of the record, deletion byte included, so the first
    // field is at 1.
    struct Field {
        const char* name;
        char type;
        int len, dec, offset;
    };
    // Fields follow each other without gaps: CODE at 1, NAME at 4, LONG at 44, AMT at 144, NUM at
    // 156, FLAG at 162, DT at 163 and SHORT at 171, which makes a record of 172 bytes. The numeric
    // field of 12 bytes gets two decimals, the other fields none.
    RecordBytes() {
        int at = 1;
        for (auto [name, type, len] : {std::tuple{"CODE", 'C', 3}, {"NAME", 'C', 40}, {"LONG", 'C', 100},
                                       {"AMT", 'N', 12}, {"NUM", 'N', 6}, {"FLAG", 'L', 1}, {"DT", 'D', 8},
                                       {"SHORT", 'C', 1}}) {
            fields.push_back({name, type, len, type == 'N' && len == 12 ? 2 : 0, at});
            at += len;
        }
        record.assign(size_t(at), ' ');
    }
    // The offsets are listed in the order of the field indexes that lookupField() hands out,
    // because the record test is built from those indexes and this list together.
    std::vector<int> offsets() const {
        std::vector<int> out;
        for (const Field& f : fields) out.push_back(f.offset);
        return out;
    }
    bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override {
        if (!alias.empty()) {
            // The second table is known by one alias and has one field; any other combination is
            // an unknown field.
            if (!iequal(alias, "OTHER") || !iequal(name, "X")) return false;
            out = {1, 0, 'C', 5, 0};
            return true;
        }
        for (size_t i = 0; i < fields.size(); ++i)
            if (iequal(name, fields[i].name)) {
                out = {0, int(i), fields[i].type, fields[i].len, fields[i].dec};
                return true;
            }
        return false;
    }
    // The other table's field has fixed bytes. A field of the first table is a view into the
    // record, so it follows whatever the test writes there, provided the record isn't resized.
    std::string_view fieldBytes(const ExprField& f) const override {
        if (f.table == 1) return "ab9  ";
        const Field& d = fields[size_t(f.index)];
        return std::string_view(record.data() + d.offset, size_t(d.len));
    }
    bool deleted(int) const override { return record[0] == '*'; }
    long recNo(int) const override { return 3; }

    std::vector<Field> fields;
    std::vector<char> record;  // exactly the record: a read past it is a sanitizer's error

private:
    // Names are compared without regard to case and without making copies; different lengths
    // settle it at once.
    static bool iequal(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
        return true;
    }
};

// A record test answers as the evaluator does for every record, over random expressions of
// the forms it decides and others it leaves to the evaluator, and random records: texts
// that hold a literal anywhere (at a field's first and last bytes too), numbers in many
// forms, blank and deleted records.
TEST(Expr, ARecordTestAnswersAsTheEvaluatorDoes) {
    RecordBytes src;
    std::mt19937 rng(23);
    // It takes arrays as well as std::array and returns the element by value.
    auto pick = [&](const auto& list) { return list[rng() % std::size(list)]; };
    // Nines, blanks and the letter a in both cases are common here, so that random fields and
    // random literals often match in part. The size used below leaves out the terminating zero.
    static const char kAlphabet[] = "99a A9 x9";
    // The length is random from 0 up to and including the limit, so empty literals occur too.
    auto text = [&](size_t most) {
        std::string t(rng() % (most + 1), ' ');
        for (char& c : t) c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
        return t;
    };
    // Mostly fields and literals that a record test can decide, with TRIM(NAME) and Other->X mixed
    // in now and then to make it decline. Literals run up to 20 characters, longer than CODE and
    // SHORT, which covers a right side that can't fit in the field.
    auto charSide = [&]() -> std::string {
        switch (rng() % 7) {
        case 0: return "CODE";
        case 1: case 2: return "NAME";
        case 3: return "LONG";
        case 4: return "SHORT";
        case 5: return rng() % 4 ? std::string("\"") + text(rng() % 2 ? 3 : 20) + "\"" : "TRIM(NAME)";
        default: return rng() % 8 ? std::string("'") + text(4) + "'" : "Other->X";
        }
    };
    // Signs before fields and constants are included, even a double one; AMT * 2 and RECNO() are
    // the forms that go to the evaluator.
    static const char* kNumbers[] = {"AMT", "NUM", "-AMT", "- -NUM", "12.5", "-3", "0", "1234.5", "AMT * 2", "RECNO()"};
    // The substring operator has to stay last: the numeric comparisons leave out the last entry,
    // since $ between numbers wouldn't compile.
    static const char* kCompare[] = {" = ", " <> ", " # ", " < ", " <= ", " > ", " >= ", " $ "};
    // A std::function, because the lambda calls itself by name.
    std::function<std::string(int)> logical = [&](int depth) -> std::string {
        // The first six choices are simple conditions and the last four combine further ones. At
        // depth 0 only the first six can be drawn, which is what ends the recursion.
        const unsigned k = rng() % (depth > 0 ? 10 : 6);
        switch (k) {
        case 0: case 1: return charSide() + pick(kCompare) + charSide();
        case 2: return std::string(pick(kNumbers)) + kCompare[rng() % (std::size(kCompare) - 1)] + pick(kNumbers);
        case 3: return pick(std::array{"FLAG", "DELETED()", ".T.", ".F."});
        case 4: return rng() % 3 ? "\"99\" $ NAME" : "DT > STOD(\"19800101\")";
        case 5: return "NAME = \"" + text(6) + "\"";
        case 6: return ".NOT. " + logical(depth - 1);
        case 7: return "(" + logical(depth - 1) + ")";
        case 8: return logical(depth - 1) + " .AND. " + logical(depth - 1);
        default: return logical(depth - 1) + " .OR. " + logical(depth - 1);
        }
    };
    // Each entry is exactly 12 bytes, the width of AMT. They cover numbers not set to the right,
    // an exponent, a plus sign, a negative zero, letters and a blank field: a record test that
    // reads the digits itself must arrive at the evaluator's number for each.
    static const char* kAmounts[] = {"     1234.50", "       -3.00", "        0.00", "            ", "  12.5      ",
                                     "1e3         ", "   abc      ", "     -0.00  ", "   12.50    ", "  +12.50    "};
    static const char* kNums[] = {"    42", "    -3", "     0", "      ", "  1234", "   12 "};
    // The record is overwritten in place, field by field, and keeps its size, so the offsets and
    // views into it stay valid.
    auto randomRecord = [&] {
        for (const RecordBytes::Field& f : src.fields) {
            char* at = src.record.data() + f.offset;
            std::string v;
            switch (f.type) {
            case 'C': v = text(size_t(f.len)); break;
            case 'N': v = f.len == 12 ? pick(kAmounts) : pick(kNums); break;
            case 'L': v = std::string(1, pick(std::array{'T', 'F', 'y', 'n', ' ', '?'})); break;
            default: v = pick(std::array{"20240229", "        ", "19700101"}); break;
            }
            // Shorter texts are filled up with blanks to the field's width, so nothing of the
            // previous record remains.
            v.resize(size_t(f.len), ' ');
            std::memcpy(at, v.data(), size_t(f.len));
        }
        // About one record in four is marked as deleted.
        src.record[0] = rng() % 4 ? ' ' : '*';
        // A literal's bytes where the field begins or ends.
        if (rng() % 3 == 0) std::memcpy(src.record.data() + src.fields[1].offset + (rng() % 2 ? 0 : 38), "99", 2);
        // LONG has 100 bytes, so offset 97 places the three characters at its very end, as offset
        // 38 does for two characters in the 40 bytes of NAME. A search that stops one byte early
        // or runs one byte over would show here.
        if (rng() % 4 == 0) std::memcpy(src.record.data() + src.fields[2].offset + (rng() % 2 ? 0 : 97), "a A", 3);
    };
    int built = 0, left = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string query = logical(3);
        Expr e;
        ASSERT_EQ(e.compile(query, src), ExprStatus::ok) << query << " at " << e.errorOffset();
        RecordTest test;
        // Declining is a normal answer, but the test object must then be empty, so that nobody can
        // run half a test by mistake.
        if (!e.recordTest(0, src.offsets(), test)) {
            EXPECT_TRUE(test.empty());
            ++left;
            continue;
        }
        ++built;
        // Records side by side, as a read-ahead holds them, are selected as one by one.
        const size_t len = src.record.size();
        // Room for the 30 records, one directly after the other with no separator, which is the
        // layout select() steps through by record length.
        std::vector<char> side(len * 30);
        // The result list is as large as the number of records, since all of them may pass.
        std::vector<uint32_t> expected, selected(30);
        for (int r = 0; r < 30; ++r) {
            randomRecord();
            ExprStatus st;
            const bool passes = e.isTrue(src, &st);
            // An evaluator error would make the comparison meaningless, so these queries must
            // evaluate without one.
            ASSERT_EQ(st, ExprStatus::ok) << query;
            ASSERT_EQ(test(src.record.data()), passes) << query << " on [" << std::string(src.record.begin(), src.record.end()) << "]";
            std::memcpy(side.data() + size_t(r) * len, src.record.data(), len);
            if (passes) expected.push_back(uint32_t(r));
        }
        // select() writes the numbers of the passing records, counted from 0, and returns how many
        // there are. Cutting the list to that count lets it be compared whole, order included.
        selected.resize(test.select(side.data(), len, 30, selected.data()));
        ASSERT_EQ(selected, expected) << query;
    }
    // Both outcomes have to be frequent. Otherwise a recordTest() that declined everything, or a
    // generator that made only simple queries, would pass unnoticed.
    EXPECT_GT(built, 500);
    EXPECT_GT(left, 500);
    // What it leaves to the evaluator: functions but DELETED(), arithmetic, dates, another
    // table's fields; and DELETED() of a table other than the first.
    for (const char* other : {"TRIM(NAME) = \"x\"", "AMT * 2 > 1", "DT > STOD(\"19800101\")", "Other->X $ NAME",
                              "RECNO() = 3", "NAME + CODE = \"x\"", "FLAG .AND. UPPER(NAME) = \"A\""}) {
        Expr e;
        ASSERT_EQ(e.compile(other, src), ExprStatus::ok) << other;
        RecordTest test;
        EXPECT_FALSE(e.recordTest(0, src.offsets(), test)) << other;
    }
    Expr e;
    ASSERT_EQ(e.compile(".NOT. DELETED()", src), ExprStatus::ok);
    RecordTest test;
    EXPECT_TRUE(e.recordTest(0, src.offsets(), test));
    // The first argument names the table whose record the test will be given. DELETED() refers to
    // table 0, so for table 1 the test must decline.
    EXPECT_FALSE(e.recordTest(1, src.offsets(), test));
}

// Day numbers are Julian days, with 1 January 2000 as 2451545. The round trip covers the first and
// last day of the range and the end of February in 1900, which was not a leap year, and in 2000,
// which was.
TEST(Expr, CalendarRoundTrips) {
    EXPECT_EQ(julianFromYmd(2000, 1, 1), 2451545);
    EXPECT_EQ(julianFromDbf("17520914"), 2361222);
    for (const char* s : {"00010101", "19000228", "19000301", "20000229", "20241231", "99991231"})
        EXPECT_EQ(dbfFromJulian(julianFromDbf(s)), s);
    // Text that isn't a real date gives 0, the number of the blank date: too short, a 30 February,
    // a month 13, a letter among the digits, blanks, or 29 February 1900.
    for (const char* s : {"", "2024", "20240230", "20241301", "2024010a", "        ", "19000229"})
        EXPECT_EQ(julianFromDbf(s), 0) << s;
    EXPECT_EQ(dbfFromJulian(0), "        ");
    // One day before the range and one day after it give eight blanks, not a year that doesn't fit
    // in four digits; the largest 32-bit number does the same.
    EXPECT_EQ(dbfFromJulian(julianFromYmd(1, 1, 1) - 1), "        ");
    EXPECT_EQ(dbfFromJulian(julianFromYmd(9999, 12, 31) + 1), "        ");
    EXPECT_EQ(dbfFromJulian(2147483647L), "        ");
}

}  // namespace
}  // namespace xbase
