// The lookups' rules without windows: the company query as the engine runs it, the code a
// picked row gives, the tax-code filter, the mode letters and the reference mask.
#include "parties/lookup_rules.h"

#include <gtest/gtest.h>

namespace {

using parties::CompanyLookupQuery;

TEST(CompanyLookupQuery, ClassesDeletionAndTheSearchedText) {
    struct Case {
        const char* letters;
        const char* text;
        bool byCode;
        const char* query;
    };
    // Letters become a bracketed .OR. group, while no letters at all ask for a class that is not
    // blank. Deleted records are excluded in every case. Text is upper-cased and sought inside
    // NAME with $, unless ~ leads or byCode is set; then it is compared with CODE and the ~ is
    // dropped.
    const Case cases[] = {
        {"A", "", false, "(CLASS = \"A\") .AND. .NOT. DELETED()"},
        {"", "", false, "CLASS <> \" \" .AND. .NOT. DELETED()"},
        {"SL", "perth", false, "(CLASS = \"S\" .OR. CLASS = \"L\") .AND. .NOT. DELETED() .AND. \"PERTH\" $ UPPER(NAME)"},
        {"C", "~smi001", false, "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. UPPER(CODE) = \"SMI001\""},
        {"C", "smi001", true, "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. UPPER(CODE) = \"SMI001\""},
        // Double quotes go; a single quote stays inside a literal that keeps it.
        {"C", "o\"brien", false, "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. \"OBRIEN\" $ UPPER(NAME)"},
        // Accented letters upper-case as UPPER() makes them of the field.
        {"C", "jos\xE9 m\xFCller", false, "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. \"JOS\xC9 M\xDCLLER\" $ UPPER(NAME)"},
        {"C", "~caf\xE9", false, "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. UPPER(CODE) = \"CAF\xC9\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompanyLookupQuery(c.letters, c.text, c.byCode), c.query) << c.letters << " " << c.text;
    // Text that would close the literal and add a condition stays inside it.
    EXPECT_EQ(CompanyLookupQuery("C", "o'brien\") .OR. (.T.", false),
              "(CLASS = \"C\") .AND. .NOT. DELETED() .AND. \"O'BRIEN) .OR. (.T.\" $ UPPER(NAME)");
}

TEST(CompanyLookupSource, TableAndCaptionByLetters) {
    EXPECT_EQ(parties::CompanyLookupSourceOf("A").table, 103);
    EXPECT_EQ(parties::CompanyLookupSourceOf("A").caption, "Local Authority Lookup");
    EXPECT_EQ(parties::CompanyLookupSourceOf("W").caption, "Water Authority Lookup");
    // One authority letter alone picks table 103; both together fall back to the company table 0.
    EXPECT_EQ(parties::CompanyLookupSourceOf("AW").table, 0);
    // SC shows that a client letter wins even beside a company letter.
    for (const char* letters : {"C", "D", "F", "SC"}) {
        EXPECT_EQ(parties::CompanyLookupSourceOf(letters).table, 104) << letters;
        EXPECT_EQ(parties::CompanyLookupSourceOf(letters).caption, "Client Lookup");
    }
    EXPECT_EQ(parties::CompanyLookupSourceOf("SL").table, 0);
    EXPECT_EQ(parties::CompanyLookupSourceOf("SL").caption, "");
}

// Splitting at the last dash keeps a name with its own dash out of the code: Smith-Jones Pty gives
// SJ1, where the first dash would give text starting at Jones. With true the code gets the ~ that
// CompanyLookupQuery reads as a search by code. A row without a dash comes back unchanged.
TEST(CompanyCodeOfRow, SplitAtTheLastDash) {
    EXPECT_EQ(parties::CompanyCodeOfRow("Smith & Co\t - SMI001", true), "~SMI001");
    EXPECT_EQ(parties::CompanyCodeOfRow("Smith & Co\t - SMI001", false), "SMI001");
    EXPECT_EQ(parties::CompanyCodeOfRow("Smith-Jones Pty\t - SJ1", false), "SJ1");
    EXPECT_EQ(parties::CompanyCodeOfRow("Smith-Jones Pty\t - SJ1", true), "~SJ1");
    EXPECT_EQ(parties::CompanyCodeOfRow("no dash", false), "no dash");
}

TEST(TaxCodeFilter, LettersOfTheCodesOnly) {
    const std::vector<CString> codes = {"G   GST", "F   GST Free", "I   Input Taxed"};
    EXPECT_EQ(parties::FilterTaxCodeChar('g', codes), UINT('G'));
    EXPECT_EQ(parties::FilterTaxCodeChar('F', codes), UINT('F'));
    // There is an x in Input Taxed, yet it is refused: the descriptions do not count, just the
    // code letters that start the entries.
    EXPECT_EQ(parties::FilterTaxCodeChar('x', codes), 0u);
    EXPECT_EQ(parties::FilterTaxCodeChar('7', codes), 0u);
    EXPECT_EQ(parties::FilterTaxCodeChar('.', codes), 0u);
    // Backspace and space pass through although they are not codes; a result of 0 stands for a
    // refused key.
    EXPECT_EQ(parties::FilterTaxCodeChar('\b', codes), UINT('\b'));
    EXPECT_EQ(parties::FilterTaxCodeChar(' ', codes), UINT(' '));
    EXPECT_EQ(parties::FilterTaxCodeChar('g', {}), 0u);
}

TEST(ModeLetters, ByActingCode) {
    struct Case {
        const char* acting;
        const char* suits;
    };
    // Runs all 25 pairs of acting code and letter. Acting code B allows V and P but not B itself,
    // and an empty or unknown code allows no letter.
    for (const Case& c : {Case{"P", "PAB"}, Case{"V", "VAB"}, Case{"B", "VP"}, Case{"", ""}, Case{"X", ""}})
        for (const char* l = "PVABX"; *l; ++l) {
            const char letter = *l;
            const bool expected = CString(c.suits).Find(letter) >= 0;
            EXPECT_EQ(parties::ModeLetterSuits(c.acting, letter), expected) << c.acting << " " << letter;
        }
    const CString closing = "\r\n\r\nPress any key to continue";
    EXPECT_EQ(parties::ModeHelpText("X"), closing);
    // The number given to Left is the length of the expected text, so the two must change
    // together. The B text opens with "V-", without the blank that the V text has, and so needs 26
    // where V needs 27.
    EXPECT_EQ(parties::ModeHelpText("P").Left(26), "P - Buyer's Statement Only");
    EXPECT_EQ(parties::ModeHelpText("V").Left(27), "V - Seller's Statement Only");
    EXPECT_EQ(parties::ModeHelpText("B").Left(26), "V- Seller's Statement Only");
    for (const char* acting : {"P", "V", "B"}) EXPECT_EQ(parties::ModeHelpText(acting).Right(closing.GetLength()), closing);
}

TEST(RefNumLookupMask, ByConversionTypeAndFirm) {
    struct Case {
        const char* firm;
        int convType;
        const char* mask;
        char prompt;
    };
    // Type 2 gives the same mask for both firms tried; for types 0 and 1 FRWN has its own, matched
    // without regard to case. The doubled backslash is C++ escaping: the mask itself holds one,
    // before the slash.
    const Case cases[] = {
        {"DEMO", 0, "####\\/###A", '_'},
        {"DEMO", 2, "   ######", '_'},
        {"FRWN", 2, "   ######", '_'},
        {"FRWN", 0, "AAAAAAAAA", ' '},
        {"frwn", 1, "AAAAAAAAA", ' '},
        {"DEMO", 1, "#########", ' '},
        {"", 0, "####\\/###A", '_'},
    };
    for (const Case& c : cases) {
        const ReferenceMask mask = parties::RefNumLookupMask(c.firm, c.convType);
        EXPECT_EQ(mask.mask, c.mask) << c.firm << " " << c.convType;
        EXPECT_EQ(mask.prompt, c.prompt) << c.firm << " " << c.convType;
    }
}

TEST(OneColumnLists, FilesAndCaptions) {
    EXPECT_EQ(parties::OneColumnListPath("T:\\data", 0), "T:\\data\\systpost.dbf");
    EXPECT_EQ(parties::OneColumnListPath("T:\\data", 12), "T:\\data\\scanfile.dbf");
    // Lists run from 0 to 12. Past the end the path is empty, and for -1 OneColumnListOf gives
    // null, so a caller with an unchecked number must test the pointer first.
    EXPECT_EQ(parties::OneColumnListPath("T:\\data", 13), "");
    EXPECT_EQ(parties::OneColumnListOf(-1), nullptr);
    EXPECT_STREQ(parties::OneColumnListOf(5)->caption, "Bank Codes List");
    EXPECT_EQ(parties::OneColumnListOf(9)->table, 80);
}

}  // namespace
