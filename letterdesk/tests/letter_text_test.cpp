// The letters library's text rules and the call's file names: capitalisation, surname-first
// names, the sort's exchange step, the letter log's names and entry, the folder name of a
// reference, the template folder and the naming of templates, saved documents and backups.
#include "letterdesk/letter_request.h"
#include "letterdesk/letter_text.h"
#include "platform/mfc/exceptions.h"

#include <gtest/gtest.h>

using namespace letterdesk;

namespace {

// A word starts after a blank or a hyphen but not after an apostrophe, and a leading digit uses up
// the capital, as in "2nd". The prefix rule depends on how it was typed: "MAC" and "Mc" keep a
// capital after them, while an all-small "mcdonald" gets only its first letter raised.
TEST(LetterText, ProperCase) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"MACDONALD", "MacDonald"},
        {"mcdonald", "Mcdonald"},
        {"McDonald", "McDonald"},
        {"MACK", "MacK"},
        {"o'brien-smith", "O'brien-Smith"},
        {"  ann lee  ", "Ann Lee  "},  // leading blanks go, trailing stay
        {"MC", "Mc"},
        {"ÉCOLE 2nd st", "École 2nd St"},  // only a to z change
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProperCaseText(c.typed), c.shown) << c.typed;
}

// The split is at the last comma: "Smith, John, Jr" has "Jr" moved to the front and "Smith, John"
// kept whole behind it. Blanks around both parts go. With nothing before the comma the text stays
// as written, while one letter is enough for the exchange.
TEST(LetterText, ReorderCommaName) {
    const struct {
        const char* written;
        const char* reordered;
    } cases[] = {
        {"Smith, John", "John Smith"},
        {"Smith, John, Jr", "Jr Smith, John"},
        {"  Smith  ,  John  ", "John Smith"},
        {"John Smith   ", "John Smith"},
        {", John", ", John"},
        {"S, John", "John S"},
        {"Smith,", " Smith"},  // no given names: the blank stays in front
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReorderCommaName(c.written), c.reordered) << c.written;
}

// SwapIfBefore compares an element with the next one and exchanges them when the first sorts
// earlier, returning 1 if it did and 0 if not. Large values thus move to the front.
TEST(LetterText, SwapIfBeforeSortsDescendingIgnoringCase) {
    CSortStringArray a;
    a.Add("apple");
    a.Add("Banana");
    EXPECT_EQ(a.SwapIfBefore(0), 1);
    EXPECT_EQ(a[0], "Banana");
    EXPECT_EQ(a[1], "apple");

    CSortStringArray b;
    b.Add("banana");
    b.Add("Apple");
    EXPECT_EQ(b.SwapIfBefore(0), 0);
    EXPECT_EQ(b[0], "banana");

    CSortStringArray same;
    same.Add("Pear");
    same.Add("pear");
    // Equal apart from case must give 0. If such a pair were exchanged, a loop that runs until
    // nothing swaps would never end.
    EXPECT_EQ(same.SwapIfBefore(0), 0);
    EXPECT_EQ(same[0], "Pear");

    CSortStringArray passes;
    for (const char* s : {"b", "D", "a", "C"}) passes.Add(s);
    // Repeats whole passes until one makes no exchange: b D a C becomes D b C a, then D C b a, and
    // the third pass changes nothing.
    for (bool swapped = true; swapped;) {
        swapped = false;
        // The |= always makes the call, where a short-circuiting || would skip the remaining
        // exchanges after the first. The bound stops one short because each step also needs
        // element i + 1.
        for (INT_PTR i = 0; i + 1 < passes.GetSize(); ++i) swapped |= passes.SwapIfBefore(i) != 0;
    }
    EXPECT_EQ(passes[0] + passes[1] + passes[2] + passes[3], "DCba");
}

TEST(LetterText, SwapIfBeforeOutsideTheArrayRaises) {
    CSortStringArray a;
    a.Add("only");
    // With a single element, 0 has no neighbour to compare with, -1 lies before the array and 1
    // lies past its end.
    for (INT_PTR i : {INT_PTR(0), INT_PTR(-1), INT_PTR(1)}) {
        try {
            a.SwapIfBefore(i);
            ADD_FAILURE() << "no error for " << i;
        } catch (CInvalidArgException* e) {
            // MFC exceptions are thrown as pointers, and whoever catches one has to release it.
            e->Delete();
        }
    }
}

// An abbreviation needs a "(" with a ")" after it; otherwise it is "UNKNOWN" and the whole file
// name serves as the name, as for ")odd". The .dot ending goes in either case, and a name in
// capitals is turned to proper case.
TEST(LetterText, LetterLogNames) {
    const struct {
        const char* path;
        const char* abbreviation;
        const char* name;
    } cases[] = {
        {"T:\\Letters\\Templates\\(ABC) Contract Letter.dot", "ABC", "Contract Letter"},
        {"(ABC) Letter.doc", "ABC", "Letter.doc"},
        {"T:\\docs\\(ABC) Letter (Final).dot", "ABC) LETTER (FINAL", ""},
        {"T:\\Templates\\SETTLEMENT NOTICE.DOT", "UNKNOWN", "Settlement Notice"},
        {"T:\\Templates\\)odd.dot", "UNKNOWN", ")odd"},
    };
    for (const auto& c : cases) {
        const LetterLogName n = LetterLogNameOf(c.path);
        EXPECT_EQ(n.Abbreviation, c.abbreviation) << c.path;
        EXPECT_EQ(n.Name, c.name) << c.path;
    }
}

// Only 1 takes the singular, and 0 is written as "No". The note puts this count on the first line
// and the letter's name on the second.
TEST(LetterText, CopiesAndNoteText) {
    EXPECT_EQ(CopiesText(0), "No Copies");
    EXPECT_EQ(CopiesText(1), "1 Copy");
    EXPECT_EQ(CopiesText(2), "2 Copies");
    EXPECT_EQ(LetterNoteText(LetterLogNameOf("(ABC) Contract Letter.dot"), 1),
              "Generated Letter : ABC, with 1 Copy.\r\nContract Letter\r\n");
}

// Lengths count the text as given: "ABC123" with its three trailing blanks is 0009, and the line
// end makes "Hi" 0004. The stamp is split after eight characters and the time is written before
// the date. The entry has no "NEWFORMAT", which belongs to the memo and not to each entry.
TEST(LetterText, LogEntryLayout) {
    EXPECT_EQ(LetterLogEntry("ABC123   ", "SMITH", "2014030509:07:03", "Hi\r\n"),
              "0009ABC123   0005SMITH000809:07:03000820140305"
              "0001W0004Hi\r\n"
              "00000000000000000000");
}

// Each character that Windows forbids in a file name becomes one underscore, so the length is kept
// apart from the outer blanks, which are removed.
TEST(LetterRequest, FileFolderName) {
    EXPECT_EQ(FileFolderNameOf("AB/12:3"), "AB_12_3");
    EXPECT_EQ(FileFolderNameOf("  a\\b*c?d\"e<f>g|h  "), "a_b_c_d_e_f_g_h");
    EXPECT_EQ(FileFolderNameOf("2025/0012"), "2025_0012");
}

// A folder that is not blank wins and loses its trailing blanks. Otherwise the standard subfolders
// are added to the second argument, without doubling a backslash that is already there, as with
// "N:\".
TEST(LetterRequest, TemplateFolder) {
    EXPECT_EQ(TemplateFolderOf("   ", "\\\\server\\office"), "\\\\server\\office\\Letters\\Templates");
    EXPECT_EQ(TemplateFolderOf("", "N:\\"), "N:\\Letters\\Templates");
    EXPECT_EQ(TemplateFolderOf("T:\\Forms  ", "N:"), "T:\\Forms");
}

// Each of these fields is trimmed at one end only: the second address line at the front, the other
// three at the back.
TEST(LetterRequest, EntryBlanks) {
    LetterRequest r;
    r.UserFullName = "  Mary Smith  ";
    r.FirmAddress1 = " 1 Hay St ";
    r.FirmAddress2 = "  PERTH  ";
    r.FirmAddress3 = " WA  ";
    TrimRequestBlanks(r);
    EXPECT_EQ(r.UserFullName, "  Mary Smith");
    EXPECT_EQ(r.FirmAddress1, " 1 Hay St");
    EXPECT_EQ(r.FirmAddress2, "PERTH  ");
    EXPECT_EQ(r.FirmAddress3, " WA");
}

// Folders are accepted with or without a closing backslash and joined with exactly one. The
// template kind decides the extension.
TEST(LetterRequest, FileNames) {
    EXPECT_EQ(TemplatePath("T:\\Templates\\", "ABC", "Contract", TemplateKind::Word), "T:\\Templates\\(ABC) Contract.dot");
    EXPECT_EQ(TemplatePath("T:\\Templates", "Q", "Quote", TemplateKind::Text), "T:\\Templates\\(Q) Quote.txt");
    EXPECT_EQ(BlankTemplatePath("T:\\Templates"), "T:\\Templates\\(BLANK) Blank Letter.dot");
    LetterRequest r;
    r.DocumentStorage = "N:\\data\\Documents\\";
    r.FileYear = "2014";
    r.FileFolderName = "AB_12_3";
    EXPECT_EQ(SavedDocumentFolder(r), "N:\\data\\Documents\\Settlement\\2014\\AB_12_3\\doc");
    // The backup's prefix goes down to the minute: 09:07:03 on 5 March 2014 gives 201403050907,
    // with the seconds dropped.
    EXPECT_EQ(BackupPath("N:\\", CTime(2014, 3, 5, 9, 7, 3), "(ABC) Letter.dot"),
              "N:\\backup\\letters\\201403050907_(ABC) Letter.dot");
}

}  // namespace
