// Tokens, line-break flattening, name capitalisation and the party-name lines.
#include "core/settlement_doc.h"
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the text helpers with tables of input and expected output, so the rows are the fullest
// statement of each rule. This helper drains a CToken in the order its callers must keep, asking
// HasMoreTokens before each GetNextToken. The name tests run on a fixture that holds a session,
// because the helpers consult its configuration although no call passes it.
std::vector<CString> AllTokens(const char* text, const char* sep) {
    CToken token(text, sep);
    std::vector<CString> out;
    while (token.HasMoreTokens()) out.push_back(token.GetNextToken());
    EXPECT_EQ(token.GetNextToken(), "");  // nothing after the last one
    return out;
}

TEST(CToken, CountsAndHandsOutTokens) {
    struct Case { const char* text; const char* sep; std::vector<CString> tokens; };
    // Separators at the two ends count differently: "a,b," has two tokens, while ",a" has an empty
    // first one. Blanks before a token are dropped, but those between it and the next separator
    // stay, so "  a , b  " gives "a " and "b".
    const Case cases[] = {
        {"C:\\a\\b\\x.pdf", "\\", {"C:", "a", "b", "x.pdf"}},
        {"a,b", ",", {"a", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a", ",", {"a"}},
        {"", ",", {}},
        {"  a , b  ", ",", {"a ", "b"}},
        {"one\r\ntwo\r\n three", "\r\n", {"one", "two", "three"}},
        {"abc", "", {"abc"}},  // an empty separator does not cut
    };
    for (const Case& c : cases) {
        // A second object checks m_total before any token has been taken.
        CToken counter(c.text, c.sep);
        EXPECT_EQ(counter.m_total, static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(AllTokens(c.text, c.sep), c.tokens) << c.text;
    }
}

TEST(TextHelpers, TrimAndFlatten) {
    EXPECT_EQ(TrimBoth("  a b \t\r\n"), "a b");
    // A carriage return and line feed together count as one break and become one blank, and a
    // break at the end vanishes. Two such pairs in a row give two blanks.
    EXPECT_EQ(FlattenLineBreaks("12 High St\r\nPerth\r\n"), "12 High St Perth");
    EXPECT_EQ(FlattenLineBreaks("a\r\n\r\nb"), "a  b");
    // A lone break is one blank and takes no letter with it.
    EXPECT_EQ(FlattenLineBreaks("a\nbc\rd"), "a bc d");
    EXPECT_EQ(FlattenLineBreaks("no breaks  "), "no breaks");
}

TEST(TextHelpers, SwapLastFirst) {
    // The comma decides: the part after it moves to the front, with or without a blank following
    // it. A name without a comma is left alone.
    EXPECT_EQ(SwapLastFirst("Smith, John"), "John Smith");
    EXPECT_EQ(SwapLastFirst("Smith,John Paul"), "John Paul Smith");
    EXPECT_EQ(SwapLastFirst("John Smith"), "John Smith");
}

class NameCase : public ::testing::Test {
protected:
    // A new session for each test keeps the configuration bit set in one of them from reaching the
    // others.
    CSettlementDoc doc;  // the session whose firm and configuration the helpers consult
};

TEST_F(NameCase, ProperCaseName) {
    struct Case { const char* typed; const char* expected; };
    // Capitals inside a mixed-case word are kept, so "McDonald" stays, but "mcdonald" gains only
    // its first capital. A word typed all in capitals is recased, and the Mac prefix then keeps
    // its inner capital.
    const Case cases[] = {
        {"o'brien", "O'Brien"},     {"smith-jones", "Smith-Jones"}, {"McDonald", "McDonald"},
        {"mcdonald", "Mcdonald"},   {"MacKenzie", "MacKenzie"},     {"MACKENZIE", "MacKenzie"},
        {"  JOHN SMITH", "John Smith"}, {"mary ann", "Mary Ann"},  {"", ""},
        {"ren\xE9" "e", "Ren\xE9" "e"},  // an accented letter does not start a word
    };
    for (const Case& c : cases) EXPECT_EQ(ProperCaseName(c.typed, false), c.expected) << c.typed;
}

TEST_F(NameCase, ProperCaseNameOpt) {
    struct Case { const char* typed; const char* expected; };
    // The text before the separator is a surname and goes to capitals, and the given names after
    // it get proper case. An ampersand starts the next person, so "jones" is a surname again.
    const Case cases[] = {
        {"smith, john", "SMITH, John"},
        {"smith, john & jones, mary", "SMITH, John & JONES, Mary"},
        {"smith, mary-ann", "SMITH, Mary-Ann"},
        {"smith-jones, mary", "SMITH-JONES, Mary"},
        {"  Smith,John", "SMITH,John"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProperCaseNameOpt(c.typed, false, ","), c.expected) << c.typed;
    }
}

TEST_F(NameCase, ConfigurationBitKeepsNamesAsTypedUnlessForced) {
    doc.UserRights.UserConfiguration = 0x20;
    EXPECT_EQ(ProperCaseName("o'brien", false), "o'brien");
    EXPECT_EQ(ProperCaseName("o'brien", true), "O'Brien");
    EXPECT_EQ(ProperCaseNameOpt("smith, john", false, ","), "smith, john");
    // Forcing capitalises the given names too, not only the surname.
    EXPECT_EQ(ProperCaseNameOpt("smith, john", true, ","), "SMITH, John");
}

TEST_F(NameCase, Salutation) {
    struct Case { int style; const char* names; const char* title; const char* expected; };
    // Style 2 with no title makes a couple of the first surname, and a given title replaces "Mr &
    // Mrs". Style 3 ignores names and title. Styles 1 and 4 keep one given name for each person,
    // so "John Michael" becomes "John".
    const Case cases[] = {
        {0, "Smith, John", "", ""},
        {2, "smith, John & Smith, Mary", "", "Mr & Mrs Smith"},
        {2, "Smith, John", "Dr", "Dr Smith"},
        {3, "Smith, John", "Mr", "Sir/Madam"},
        {1, "Smith, John Michael & Smith, Mary", "", "John & Mary"},
        {4, "  Smith, John & Mary Ann", "", "John & Mary"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildSalutation(c.style, c.names, c.title), c.expected) << c.style << c.names;
    }
}

TEST_F(NameCase, Addressee) {
    struct Case { int style; const char* names; const char* title; const char* expected; };
    // The style numbers differ from those of BuildSalutation: here 1 is title and surname, and 2
    // is initials. In style 2 a person without a surname shares the one before, which is written
    // after the last of them: "Jones, Mary & Anne" becomes "M & A Jones". Initials keep their
    // typed case, while the surname gains its capital.
    const Case cases[] = {
        {0, "Smith, John", "", ""},
        {1, "Smith, John", "", "Mr & Mrs Smith"},
        {1, "Smith, John", "Mrs", "Mrs Smith"},
        {2, "Smith, John Michael & Smith, Mary", "", "J M Smith & M Smith"},
        {2, "Smith, John & Mary", "", "J & M Smith"},
        {2, "Smith, John & Jones, Mary & Anne", "", "J Smith & M & A Jones"},
        {2, "John Paul", "", "J P"},
        {2, "smith, john", "", "j Smith"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildAddressee(c.style, c.names, c.title), c.expected) << c.style << c.names;
    }
}

// Entries are found by position, so these checks fail when one is put in or removed ahead of them.
// Position 0 is the empty choice in both lists.
TEST(TextHelpers, ConstantLists) {
    EXPECT_STREQ(UnitTypes[0], "");
    EXPECT_STREQ(UnitTypes[6], "Kios");
    EXPECT_STREQ(UnitTypes[19], "Warehouse");
    EXPECT_STREQ(NameTitles[0], "");
    EXPECT_STREQ(NameTitles[8], "Cr");
}

}  // namespace
