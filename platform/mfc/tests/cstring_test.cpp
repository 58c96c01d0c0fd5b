// CString: formatting, searching, trimming and editing on edge inputs (empty text, not
// found, positions outside the text, Windows-1252 bytes above 0x7F), the string table and
// the conversions at the UTF-8 / UTF-16 / Qt boundary.
#include "platform/mfc/afx.h"
#include "platform/mfc/cstring_qt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// Checks the string class mostly through tables: a row pairs a result, or an operation to run,
// with the expected bytes, and a loop reports a mismatch under the row's name. Formatted rows come
// from two small wrappers, one passing typed arguments through a template, the other C variable
// arguments. Bytes above 0x7F are written as hex escapes, and a literal is split after one
// wherever the next character would be read as another hex digit. The editing tests further down
// often reuse one string, so their steps depend on order.
template <class... Args>
CString fmt(LPCTSTR f, const Args&... args) {
    CString s;
    s.Format(f, args...);
    return s;
}

// Arguments arrive here without their types, so FormatV has to take the size of each from the
// format text; what is passed must match it, as the LONG cast for %ld does.
CString fmtV(LPCTSTR f, ...) {
    va_list ap;
    va_start(ap, f);
    CString s;
    s.FormatV(f, ap);
    va_end(ap);
    return s;
}

// The result is held by value and computed while the table is built, so it outlives the
// temporaries it came from.
struct Case {
    const char* name;
    CString got;
    const char* want;
};

// CString converts to a C string for the comparison, which therefore ends at the first NUL.
void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want) << c.name;
}

TEST(CStringFormat, ConversionsAsTheWindowsRunTimeDoesThem) {
    const CString name("Smith");
    const LONG negative = -5;
    // Too large for a signed 32-bit value: printed as signed it would come out as -294967296.
    const DWORD big = 4000000000u;
    const char* none = nullptr;
    // Some results need working out. %hd keeps the low 16 bits, and 70000 - 65536 = 4464. 2.25 and
    // 2.5 are exact ties and round to the even digit, giving 2.2 and 2. %6.2s first cuts "xyz" to
    // "xy", then pads to six. A conversion without an argument prints nothing, and an unknown one
    // is copied as it stands.
    checkAll({
        {"ints and widths", fmt("%d|%5d|%-5d|%05d", -7, 42, 42, 42), "-7|   42|42   |00042"},
        {"CString passed directly", fmt("[%s]", name), "[Smith]"},
        {"CString through a cast", fmt("[%s]", (LPCTSTR)name), "[Smith]"},
        {"std::string", fmt("%s", std::string("abc")), "abc"},
        {"null text", fmt("%s", none), "(null)"},
        {"width and precision on text", fmt("%-6s|%.3s|%6.2s", "ab", "abcdef", "xyz"), "ab    |abc|    xy"},
        {"star width", fmt("%*d|%-*d|", 5, 42, 4, 1), "   42|1   |"},
        {"I64", fmt("%I64d %I64u", 9000000000LL, 18000000000ULL), "9000000000 18000000000"},
        {"x of a negative int is 32 bits", fmt("%x %X", -1, 255), "ffffffff FF"},
        {"I64X of -1", fmt("%I64X", -1LL), "FFFFFFFFFFFFFFFF"},
        {"ld and lu on 32-bit types", fmt("%ld %lu", negative, big), "-5 4000000000"},
        {"d of a 64-bit value keeps it", fmt("%d", 5000000000LL), "5000000000"},
        {"hd truncates", fmt("%hd", 70000), "4464"},
        {"fixed point", fmt("%.2f|%05.1f|%.0f", 3.14159, 2.25, 2.5), "3.14|002.2|2"},
        {"integer to %f converts", fmt("%.2f", 3), "3.00"},
        {"percent and unknown", fmt("100%% %y"), "100% %y"},
        {"high-half bytes", fmt("\xB0%s%c\xFF", "\xE9", '\xA3'), "\xB0\xE9\xA3\xFF"},
        {"missing arguments", fmt("%d-%s-", 1), "1--"},
        {"n is never written", fmt("a%nb", (int*)nullptr), "ab"},
        {"enum", fmt("%d", std::byte{7}), "7"},
        {"bool", fmt("%d", true), "1"},
        {"pointer", fmt("%p", nullptr), "0000000000000000"},
        {"FormatV", fmtV("%I64d %s %ld|%5s", 1LL << 40, "x", (LONG)-3, "ab"), "1099511627776 x -3|   ab"},
    });
}

TEST(CStringFormat, LongResultsAppendAndResourceFormats) {
    EXPECT_EQ(fmt("%300d", 1).GetLength(), 300);
    const std::string longText(5000, 'q');
    // The 5000 characters and the two brackets; a long result must not be cut to a fixed buffer
    // size.
    EXPECT_EQ(fmt("<%s>", longText).GetLength(), 5002);

    CString s("a");
    s.AppendFormat("%d%s", 2, CString("b"));
    EXPECT_STREQ(s, "a2b");

    mfc::registerString(61001, "File %s has %d parties");
    // The unsigned id selects the overload that fetches its format from the string table, so the
    // text has to be registered first.
    s.Format(61001u, CString("A12"), 3);
    EXPECT_STREQ(s, "File A12 has 3 parties");
}

TEST(CStringSearch, EdgePositionsAndHighBytes) {
    const CString s("ab\xE9" "cab");  // 6 bytes, 0xE9 at 2
    const CString empty;
    // A start equal to the length, 6, is still valid: empty text is found there, while a character
    // is not. A negative start finds nothing rather than counting as 0, and the terminating NUL is
    // not part of the searched text.
    struct {
        const char* name;
        int got, want;
    } cases[] = {
        {"char found", s.Find('b'), 1},
        {"char from start", s.Find('b', 2), 5},
        {"char start at end", s.Find('b', 6), -1},
        {"char start past end", s.Find('b', 99), -1},
        {"char negative start", s.Find('a', -1), -1},
        {"char high byte", s.Find('\xE9'), 2},
        {"char not found", s.Find('z'), -1},
        {"char NUL", s.Find('\0'), -1},
        {"char in empty", empty.Find('a'), -1},
        {"text found", s.Find("ca"), 3},
        {"text from start", s.Find("ab", 1), 4},
        {"text high byte", s.Find("\xE9" "c"), 2},
        {"text start past end", s.Find("a", 7), -1},
        {"text not found", s.Find("abc"), -1},
        {"empty text at end", s.Find("", 6), 6},
        {"text in empty", empty.Find("a"), -1},
        {"reverse", s.ReverseFind('a'), 4},
        {"reverse high byte", s.ReverseFind('\xE9'), 2},
        {"reverse missing", s.ReverseFind('z'), -1},
        {"reverse in empty", empty.ReverseFind('a'), -1},
        {"one of", s.FindOneOf("c\xE9"), 2},
        {"one of none", s.FindOneOf("xyz"), -1},
        {"one of empty set", s.FindOneOf(""), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(CStringSearch, PiecesAndSpans) {
    const CString s("Hello");
    // Out-of-range arguments are clamped. Mid(-2, 2) moves the start to 0 but keeps the full
    // count, hence "He" and not an empty string; a negative count acts as zero, and one past the
    // end stops at the end.
    checkAll({
        {"mid", s.Mid(1, 3), "ell"},
        {"mid negative first", s.Mid(-2, 2), "He"},
        {"mid past end", s.Mid(9), ""},
        {"mid long count", s.Mid(3, 100), "lo"},
        {"mid negative count", s.Mid(1, -1), ""},
        {"left", s.Left(2), "He"},
        {"left negative", s.Left(-1), ""},
        {"left long", s.Left(99), "Hello"},
        {"right", s.Right(3), "llo"},
        {"right long", s.Right(99), "Hello"},
        {"right zero", s.Right(0), ""},
        {"span including", CString("1\xB2" "3abc").SpanIncluding("0123456789\xB2"), "1\xB2" "3"},
        {"span including none", CString("abc").SpanIncluding("0123"), ""},
        {"span excluding", CString("name;rest").SpanExcluding(";,"), "name"},
        {"span excluding all", CString("abc").SpanExcluding(";"), "abc"},
    });
}

TEST(CStringSearch, TokenizeWalksTokensAndStops) {
    const CString s(" a,,b\xE9 c ");
    std::vector<std::string> got;
    int pos = 0;
    // Tokenize advances pos itself, and runs of delimiters yield no empty tokens. The loop tests
    // pos, not the text: "c" must come back with pos not yet -1, or it would be dropped, and only
    // the following call sets -1.
    for (CString t = s.Tokenize(", ", pos); pos != -1; t = s.Tokenize(", ", pos)) got.push_back(t.str());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b\xE9", "c"}));

    pos = 99;
    // A start beyond the text ends the walk at once, with an empty result.
    EXPECT_TRUE(s.Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    // Without delimiters the rest is one token and the walk ends instead of repeating it.
    pos = 2;
    EXPECT_STREQ(s.Tokenize("", pos), ",,b\xE9 c ");
    EXPECT_TRUE(s.Tokenize("", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CStringTrim, WhiteSpaceAndCharacterSets) {
    // Each operation edits a fresh string in place, and the edited string is returned as the row's
    // result.
    auto trimmed = [](const char* in, auto op) {
        CString s(in);
        op(s);
        return s;
    };
    // A set is a collection of single characters, not a sequence, so "+-" strips "-+" as well. An
    // empty set strips nothing and does not fall back to white space.
    checkAll({
        {"both ends", trimmed(" \t a b \r\n", [](CString& s) { s.Trim(); }), "a b"},
        {"only blanks", trimmed("   ", [](CString& s) { s.Trim(); }), ""},
        {"empty", trimmed("", [](CString& s) { s.Trim(); }), ""},
        {"nbsp is not white space", trimmed("\xA0x\xA0", [](CString& s) { s.Trim(); }), "\xA0x\xA0"},
        {"left only", trimmed("  x  ", [](CString& s) { s.TrimLeft(); }), "x  "},
        {"right only", trimmed("  x  ", [](CString& s) { s.TrimRight(); }), "  x"},
        {"one char", trimmed("xxaxx", [](CString& s) { s.Trim('x'); }), "a"},
        {"char left", trimmed("00120", [](CString& s) { s.TrimLeft('0'); }), "120"},
        {"high char right", trimmed("a\xE9\xE9", [](CString& s) { s.TrimRight('\xE9'); }), "a"},
        {"set", trimmed("-+a+-", [](CString& s) { s.Trim("+-"); }), "a"},
        {"set right", trimmed("a.,;", [](CString& s) { s.TrimRight(".,;"); }), "a"},
        {"set removes all", trimmed("..", [](CString& s) { s.TrimLeft("."); }), ""},
        {"empty set", trimmed(" a ", [](CString& s) { s.Trim(""); }), " a "},
    });
}

TEST(CStringEdit, ReplaceRemoveInsertDelete) {
    // The expected count depends on the method: Replace and Remove return how many matches they
    // changed, Insert and Delete the new length. Replacement text is not searched again, so "aa"
    // with "a" doubled stops at "aaaa" after two.
    struct {
        const char* name;
        const char* in;
        std::function<int(CString&)> op;
        int wantCount;
        const char* want;
    } cases[] = {
        {"replace char", "a.b.c", [](CString& s) { return s.Replace('.', '\xB7'); }, 2, "a\xB7" "b\xB7" "c"},
        {"replace text non-overlapping", "aaaa", [](CString& s) { return s.Replace("aa", "a"); }, 2, "aa"},
        {"replace growing", "aa", [](CString& s) { return s.Replace("a", "aa"); }, 2, "aaaa"},
        {"replace to nothing", "x--y", [](CString& s) { return s.Replace("-", ""); }, 2, "xy"},
        {"replace empty old", "abc", [](CString& s) { return s.Replace("", "x"); }, 0, "abc"},
        {"replace not found", "abc", [](CString& s) { return s.Replace("z", "x"); }, 0, "abc"},
        {"remove", "a b c", [](CString& s) { return s.Remove(' '); }, 2, "abc"},
        {"insert char", "ac", [](CString& s) { return s.Insert(1, 'b'); }, 3, "abc"},
        {"insert past end appends", "ab", [](CString& s) { return s.Insert(99, "cd"); }, 4, "abcd"},
        {"insert negative prepends", "b", [](CString& s) { return s.Insert(-3, "a"); }, 2, "ab"},
        {"delete", "abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, "adef"},
        {"delete past end", "abc", [](CString& s) { return s.Delete(2, 10); }, 2, "ab"},
        {"delete start past end", "abc", [](CString& s) { return s.Delete(5); }, 3, "abc"},
        {"delete negative count", "abc", [](CString& s) { return s.Delete(0, -1); }, 3, "abc"},
    };
    for (auto& c : cases) {
        CString s(c.in);
        // The operation has to run first, since the next check reads the string it edited.
        EXPECT_EQ(c.op(s), c.wantCount) << c.name;
        EXPECT_STREQ(s, c.want) << c.name;
    }
}

TEST(CStringEdit, CaseAndComparison) {
    CString s("abc\xE9xyz");
    EXPECT_STREQ(s.MakeUpper(), "ABC\xE9XYZ");  // only A-Z change, as stored keys expect
    // MakeUpper changed s itself, so this starts from the upper-case text.
    EXPECT_STREQ(s.MakeLower(), "abc\xE9xyz");
    EXPECT_STREQ(CString("ab\xE9").MakeReverse(), "\xE9" "ba");

    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    // The two bytes are the upper and lower case of one letter in Windows-1252, but only ASCII
    // letters are folded, so they stay different.
    EXPECT_NE(CString("\xC9").CompareNoCase("\xE9"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // 0xE9 is 233 and 'z' is 122; as a signed char the first would be -23 and sort below.
    EXPECT_GT(CString("\xE9").Compare("z"), 0);  // bytes compare unsigned
    EXPECT_LT(CString("").Compare("a"), 0);
    // A null argument is accepted and sorts below the text.
    EXPECT_EQ(CString("a").Compare(nullptr), 1);
    EXPECT_GT(CString("b").Collate("a"), 0);

    EXPECT_TRUE(CString("a") < CString("\xE9"));
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("x" == CString("x"));
    EXPECT_TRUE(CString("x") != "y");
    EXPECT_TRUE(CString("x") == 'x');
    // The map orders its keys by operator<, so "a" comes first although "b" was listed first.
    std::map<CString, int> m{{"b", 2}, {"a", 1}};
    EXPECT_STREQ(m.begin()->first, "a");
}

TEST(CStringEdit, ConstructionConcatenationAndAccess) {
    // The counted form takes only the first three characters. The cast on the null selects the
    // text constructor, which gives an empty string.
    const CString a("ab"), b('x', 3), c("abcdef", 3), n(static_cast<LPCTSTR>(nullptr));
    checkAll({
        {"repeat", b, "xxx"},
        {"counted", c, "abc"},
        {"null", n, ""},
        {"plus", a + b + "!" + '?', "abxxx!?"},
        {"text plus", "<" + a + '>', "<ab>"},
        {"char plus", 'q' + a, "qab"},
    });
    CString s("abc");
    EXPECT_EQ(s.GetAt(1), 'b');
    // Reading outside the text gives 0, and the write at index 9 below is ignored; neither changes
    // the length.
    EXPECT_EQ(s[5], 0);
    s.SetAt(9, 'z');
    s.SetAt(0, 'A');
    EXPECT_STREQ(s, "Abc");
    EXPECT_EQ(std::strlen(s), 3u);  // implicit LPCTSTR

    // The source lies inside the string's own buffer, so it must be copied before that buffer is
    // released or overwritten.
    s = s.GetString() + 1;  // assignment from its own text
    EXPECT_STREQ(s, "bc");

    std::strcpy(s.GetBuffer(10), "hello");
    // Writing through the pointer does not update the length; ReleaseBuffer without an argument
    // takes it from the terminator, here 5.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    s.GetBuffer(0)[1] = 'a';
    // An explicit length overrides the terminator and cuts "hallo" to "hal".
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "hal");
    // The length is set to 2 up front, so the copy needs neither a terminator nor a ReleaseBuffer.
    std::memcpy(s.GetBufferSetLength(2), "xy", 2);
    EXPECT_STREQ(s, "xy");
}

TEST(CStringResources, LoadStringAndResourceIdConstruction) {
    static const mfc::StringTableRegistrar strings({{61010, "Unable To Load %s"}, {61011, "\xA9 firm"}});
    CString s;
    EXPECT_TRUE(s.LoadString(61010));
    EXPECT_STREQ(s, "Unable To Load %s");
    // A failed load empties the string instead of leaving the earlier text in it.
    EXPECT_FALSE(s.LoadString(61999));
    EXPECT_TRUE(s.IsEmpty());
    // The id travels as the pointer value itself. It fits in 16 bits, so the constructor must take
    // it as a resource number and look it up rather than read from that address.
    EXPECT_STREQ(CString(reinterpret_cast<LPCTSTR>(uintptr_t{61011})), "\xA9 firm");
}

TEST(CStringBoundary, Utf8Utf16AndQt) {
    const CString s("\x80\xE9\x81\x9F");  // euro, e-acute, an undefined byte, Y-diaeresis
    // 0x80 becomes U+20AC in three bytes; 0xE9 and 0x9F become U+00E9 and U+0178 in two each. The
    // undefined 0x81 maps to U+0081 instead of a question mark, which lets the round trips below
    // restore every byte.
    EXPECT_EQ(s.ToUtf8(), "\xE2\x82\xAC\xC3\xA9\xC2\x81\xC5\xB8");
    EXPECT_EQ(CString::FromUtf8(s.ToUtf8()), s);
    EXPECT_EQ(CString::FromUtf16(s.ToUtf16()), s);
    // Each character without a Windows-1252 form gives one question mark, not one per byte: three
    // bytes, one invalid byte and four bytes each shrink to a single mark.
    EXPECT_STREQ(CString::FromUtf8("\xE4\xB8\xAD|\xFF|\xF0\x9F\x98\x80"), "?|?|?");
    // The surrogate pair likewise counts as one character.
    EXPECT_STREQ(CString::FromUtf16(u"\U0001F600x"), "?x");

    const QString q = ToQString(s);
    EXPECT_EQ(q, QString::fromUtf8("\xE2\x82\xAC\xC3\xA9\xC2\x81\xC5\xB8"));
    EXPECT_EQ(FromQString(q), s);
}

}  // namespace
