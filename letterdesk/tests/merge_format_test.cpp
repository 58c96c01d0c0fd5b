// The value formatters, the company question test, paths, long dates and the variant lists.
#include "letterdesk/merge_format.h"
#include "letterdesk/letter_dates.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_variants.h"

#include <gtest/gtest.h>

using namespace letterdesk;

namespace {

// One row of a formatter table: the input, the STYLE_ bits joined with | (0 for none) and the
// exact text expected. Both formatter tests use it, so the two routes can be compared on like
// input.
struct FormatCase {
    const char* value;
    int flags;
    const char* expected;
};

// On this route STYLE_DEAR takes the greeting away: everything up to "dear" in any case goes, with
// the spaces after it, so "To my dear   John" gives "John". Leading commas, backslashes and double
// quotes are changed even with no flag set. STYLE_SINGLE_SPACE brings runs of three or four spaces
// down to two, not one, and STYLE_UPPER leaves "smith" as it is.
TEST(FormatWordValue, AppliesTheWordRules) {
    const FormatCase cases[] = {
        {"Dear Mr Smith", STYLE_DEAR, "Mr Smith"},
        {"dear Mr Smith", STYLE_DEAR, "Mr Smith"},
        {"Mr Smith", STYLE_DEAR, "Mr Smith"},
        {"To my dear   John", STYLE_DEAR, "John"},
        {"Dear Mr Smith", 0, "Dear Mr Smith"},
        {"", STYLE_DEAR, ""},
        {", Smith", 0, "Smith"},
        {",   Smith", 0, "Smith"},
        {"S:\\Letters", 0, "S:\\\\Letters"},
        {"\\\\srv\\a", 0, "\\\\\\\\srv\\\\a"},
        {"say \"hi\"", 0, "say 'hi'"},
        {"a    b", STYLE_SINGLE_SPACE, "a  b"},
        {"a   b", STYLE_SINGLE_SPACE, "a  b"},
        {"smith", STYLE_UPPER, "smith"},
        {"Dear  \"Bob\"", STYLE_DEAR | STYLE_SINGLE_SPACE, "'Bob'"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatWordValue(c.value, c.flags), c.expected) << c.value;
}

// Here STYLE_DEAR adds the greeting instead, unless the value already begins with it in any case
// or is empty. With STYLE_UPPER the added word is raised too: "DEAR MR SMITH". Quotes, backslashes
// and a leading comma stay, and so does the byte E9 when the plain letters around it are raised.
TEST(FormatTextValue, AppliesTheTextRules) {
    const FormatCase cases[] = {
        {"Mr Smith", STYLE_DEAR, "Dear Mr Smith"},
        {"Dear Sir", STYLE_DEAR, "Dear Sir"},
        {"DEAR SIR", STYLE_DEAR, "DEAR SIR"},
        {"", STYLE_DEAR, ""},
        {"ab   cd", STYLE_UPPER | STYLE_SINGLE_SPACE, "AB  CD"},
        {"Mr Smith", STYLE_DEAR | STYLE_UPPER, "DEAR MR SMITH"},
        {"say \"hi\" \\ ", 0, "say \"hi\" \\ "},
        {", Smith", 0, ", Smith"},
        {"caf\xE9", STYLE_UPPER, "CAF\xE9"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatTextValue(c.value, c.flags), c.expected) << c.value;
}

TEST(AskCompanyInUse, OnlyOnceAnAskCompanyRecordIsMarked) {
    MergeCatalogue catalogue({}, {});
    catalogue.BeginMerge();
    EXPECT_FALSE(AskCompanyInUse(catalogue));
    EXPECT_TRUE(catalogue.MarkUsed("DolaName"));
    EXPECT_FALSE(AskCompanyInUse(catalogue));
    EXPECT_TRUE(catalogue.MarkUsed("ASKCOMPANY_FROMCOMP"));
    EXPECT_TRUE(AskCompanyInUse(catalogue));
    // A new merge clears the marks of the last one; otherwise the company question would be asked
    // again for a letter that has no such field.
    catalogue.BeginMerge();
    EXPECT_FALSE(AskCompanyInUse(catalogue));
    EXPECT_TRUE(catalogue.MarkUsed("AskCompanyName"));
    EXPECT_TRUE(AskCompanyInUse(catalogue));
}

// Each pair of backslashes becomes one in a single pass, then a path that began with a backslash
// gets one back. Four in a row therefore end as two, and three also as two (one from the pair, one
// left over). A lone leading backslash comes out doubled.
TEST(NormalisePath, OnePassWithTheLeadingBackslashPutBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\\\srv\\share\\a", "\\\\srv\\share\\a"},
        {"S:\\\\a\\b", "S:\\a\\b"},
        {"S:\\a\\\\\\\\b", "S:\\a\\\\b"},
        {"S:\\a\\\\\\b", "S:\\a\\\\b"},
        {"\\a", "\\\\a"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(NormalisePath(path), expected) << path;
}

TEST(MergeTablePath, JoinsTheDataFolderAndTheFile) {
    EXPECT_EQ(MergeTablePath("D:\\Data", "\\vededove\\rates.dbf"), "D:\\Data\\vededove\\rates.dbf");
    EXPECT_EQ(MergeTablePath("\\\\server\\share\\Data", "\\vededove\\rates.dbf"),
              "\\\\server\\share\\Data\\vededove\\rates.dbf");
}

// With true the day gets its ordinal ending, and 11 takes "th", not "st". With false the two
// stored digits stay, so the first is "01". Trailing blanks are allowed.
TEST(LongDateText, OrdinalAndStoredDays) {
    EXPECT_EQ(LongDateText("20140601", true), "1st June 2014");
    EXPECT_EQ(LongDateText("20140601", false), "01 June 2014");
    EXPECT_EQ(LongDateText("20141231", true), "31st December 2014");
    EXPECT_EQ(LongDateText("20140222", true), "22nd February 2014");
    EXPECT_EQ(LongDateText("20140303", true), "3rd March 2014");
    EXPECT_EQ(LongDateText("20140311", true), "11th March 2014");
    EXPECT_EQ(LongDateText("20140601  ", false), "01 June 2014");
    // Blank, too short, not all digits, or a month or day out of range: each gives an empty text
    // in both forms.
    for (const char* bad : {"", "        ", "20141301", "20140001", "20140100", "20140132", "2014061", "2014AB01"}) {
        EXPECT_EQ(LongDateText(bad, true), "") << bad;
        EXPECT_EQ(LongDateText(bad, false), "") << bad;
    }
    // Unlike LongDateText, this one drops the leading zero when no ordinal is asked for: "05"
    // becomes "5".
    EXPECT_EQ(FormatLongDate("20140305", false), "5 March 2014");
    EXPECT_EQ(FormatLongDate("20140621", true), "21st June 2014");
    EXPECT_EQ(FormatLongDate("", false), "");
}

// Whole codes are compared, so "AB" is not found in "ABC". An empty code does not match the empty
// entry between two commas, and a null list counts as an empty one.
TEST(LetterVariants, FirmCodesAreTrimmedInAnyCaseAndEitherSeparator) {
    EXPECT_TRUE(FirmCodeInList("abc", "XYZ, ABC"));
    EXPECT_TRUE(FirmCodeInList("  ABC ", "XYZ;abc"));
    EXPECT_TRUE(FirmCodeInList("XYZ", " xyz ;ABC"));
    EXPECT_FALSE(FirmCodeInList("AB", "XYZ,ABC"));
    EXPECT_FALSE(FirmCodeInList("", "XYZ,,ABC"));
    EXPECT_FALSE(FirmCodeInList("ABC", ""));
    EXPECT_FALSE(FirmCodeInList("ABC", nullptr));
}

TEST(LetterVariants, EmptyUnlessBuiltSoAndReplaceableByTests) {
    EXPECT_FALSE(OrdinalDateVariant("TEST"));
    LetterVariantFirms firms;
    firms.OrdinalDate = "TEST";
    firms.CorporationsAct = "ACME;TEST";
    SetVariantFirmsForTesting(&firms);
    EXPECT_TRUE(OrdinalDateVariant("test"));
    EXPECT_FALSE(ReferenceSlashVariant("TEST"));
    EXPECT_TRUE(CorporationsActVariant("TEST"));
    EXPECT_FALSE(ShortExecutionVariant("TEST"));
    // Null puts the built lists back. Without this call TEST would stay a variant firm for later
    // tests in the same process.
    SetVariantFirmsForTesting(nullptr);
    EXPECT_FALSE(OrdinalDateVariant("TEST"));
}

}  // namespace
