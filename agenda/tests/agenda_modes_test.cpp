// The task vocabulary: list items and mode characters, the red and protected modes, the
// status column, the notes written for a blank text, and the acting side of a file.
#include "agenda/agenda_modes.h"
#include "agenda/daily_rollover.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace agenda;

// Checks the mode table and the plain functions around it by comparing their results with fixed
// strings; no office or table is opened. List item, mode character and position in kAgendaModes
// are one numbering, which the first test ties together. The text functions take dates already
// written out and insert them as they come. Wordings are compared letter by letter, odd spellings
// included, so a spelling changed in the table fails here.
TEST(AgendaModes, ItemsAndCharactersGoBothWays) {
    EXPECT_EQ(ModeOfItem(0), '0');
    EXPECT_EQ(ModeOfItem(9), '9');
    EXPECT_EQ(ModeOfItem(10), 'A');
    EXPECT_EQ(ModeOfItem(19), 'J');
    EXPECT_EQ(ModeOfItem(20), 0);
    EXPECT_EQ(ModeOfItem(-1), 0);
    for (int item = 0; item < kAgendaModeCount; ++item) {
        EXPECT_EQ(ItemOfMode(ModeOfItem(item)), item);
        EXPECT_EQ(kAgendaModes[item].code, ModeOfItem(item));
    }
    // K is one past the last mode, and 'a' shows that lower case is not folded to 'A'. '\0' is
    // also what ModeOfItem gives for an item out of range, so such a result leads back to -1 and
    // not to a mode.
    for (char other : {'K', 'a', ' ', '\0', '#'}) {
        EXPECT_EQ(ItemOfMode(other), -1) << int(other);
        EXPECT_EQ(FindAgendaMode(other), nullptr);
        EXPECT_EQ(StandardModeText(other, "14/05/2025"), "");
        EXPECT_EQ(RollOverModeText(other, "14/05/2025", "V", "", ""), "");
    }
}

TEST(AgendaModes, RedAndProtectedModesAndTheSystemsOwnSpellings) {
    std::string red, kept;
    for (const AgendaMode& m : kAgendaModes) {
        if (m.red) red += m.code;
        if (!m.deletable) kept += m.code;
    }
    // Red and protected are separate properties: B is red and yet may be deleted.
    EXPECT_EQ(red, "4BF");
    EXPECT_EQ(kept, "4F");
    EXPECT_STREQ(kCannotDeleteStampDuty, "Cannot delete Stamp Duty Entries.");
    EXPECT_STREQ(FindAgendaMode('B')->editorItem, "Becoming Unconditonal");
    EXPECT_STREQ(FindAgendaMode('B')->description, "Becoming Unconditional");
    EXPECT_STREQ(FindAgendaMode('E')->description, "Correspondance");
    EXPECT_STREQ(FindAgendaMode('F')->editorItem, "12 Month Assessment");
    EXPECT_STREQ(FindAgendaMode('6')->description, "After Sett. Title Search");
    EXPECT_STREQ(FindAgendaMode('H')->editorItem, "Follow up Deposit less Commisssion");
}

TEST(AgendaModes, StandardTexts) {
    struct Case {
        char mode;
        const char* text;
    } cases[] = {
        {'0', "Settlement proposed for 14/05/2025"},  {'3', "SubjectSale due on 14/05/2025"},
        {'8', "Special Consitions due on 14/05/2025"}, {'9', "Miscellaneous Entry"},
        {'A', "Deposit Due By 14/05/2025"},            {'B', "Becoming Unconditional 14/05/2025"},
        {'E', "Correspondance Due by 14/05/2025"},     {'J', "Archive file due on 14/05/2025"},
    };
    for (const Case& c : cases) EXPECT_EQ(StandardModeText(c.mode, "14/05/2025"), c.text) << c.mode;
    EXPECT_EQ(StandardModeText('2', "%s%n"), "Finance Approval due on %s%n") << "a date is text, not a format";
}

// These wordings are not the standard ones: mode 3 gives "Subject Sale" here and "SubjectSale"
// there, and mode A has no "By". The two functions cannot share one set of texts.
TEST(AgendaModes, RollOverTextsForABlankNote) {
    struct Case {
        char mode;
        const char* whiteAnt;
        const char* volumeFolio;
        // Mode 6 does not quote just any value: 2101/345 appears in its text, while 7 gives the
        // same text as a blank.
        const char* spec;
        const char* text;
    } cases[] = {
        {'1', "", "", "", "Settlement booked for 20/05/2025"},
        {'3', "", "", "", "Subject Sale due on 20/05/2025"},
        {'5', "V", "", "", "Termite Certificate due from V on 20/05/2025"},
        {'6', "", "2101/345", "", "After Sett. search C/T: 2101/345, due on 20/05/2025"},
        {'6', "", "7", "", "After Settlement C/T search due on 20/05/2025"},
        {'6', "", "", "", "After Settlement C/T search due on 20/05/2025"},
        {'8', "", "", "3", "Special Conditions #3 due on 20/05/2025"},
        {'9', "", "", "", "Miscellaneous entry"},
        {'A', "", "", "", "Deposit Due 20/05/2025"},
        {'H', "", "", "", "Follow up Deposit less Commisssion due on 20/05/2025"},
        {'I', "", "", "", "Follow up Rates & Taxes 20/05/2025"},
        {'J', "", "", "", "Archive file 20/05/2025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RollOverModeText(c.mode, "20/05/2025", c.whiteAnt, c.volumeFolio, c.spec), c.text) << c.mode;
}

// C, L and R must match exactly; c, X and a blank count as open, and then the tag alone picks the
// text. A tag of blanks is no tag. The date shows only for L and R without a tag.
TEST(AgendaModes, EveryCellOfTheStatusColumn) {
    struct Case {
        const char* status;
        const char* tag;
        const char* text;
    } cases[] = {
        {"C", "", "Completed"},
        {"C", "MARY", "Completed by MARY"},
        {"L", "", "Last Contacted on 12/05/2025"},
        {"L", "MARY", "Now Calling MARY"},
        {"R", "", "Requested Action 12/05/2025"},
        {"R", "MARY", "Now Requesting MARY"},
        {"", "", "** Outstanding **"},
        {"", "MARY", "In Progress - MARY"},
        {" ", "", "** Outstanding **"},
        {"c", "", "** Outstanding **"},
        {"X", "MARY", "In Progress - MARY"},
        {"C", "   ", "Completed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgendaStatusText(c.status, c.tag, "12/05/2025"), c.text) << c.status << "/" << c.tag;
}

// B means the firm is agent on both sides, V the seller's only, P the buyer's only, and blank
// neither. Trailing blanks do not count, but the codes must agree in full: TES and TESTS both miss
// TEST.
TEST(AgendaModes, ActingSideFromTheSettlementAgents) {
    struct Case {
        const char* buyer;
        const char* seller;
        const char* side;
    } cases[] = {
        {"TEST  ", "TEST", "B"}, {"OTHER", "TEST  ", "V"}, {"TEST", "OTHER", "P"},
        {"OTHER", "", ""},       {"", "", ""},             {"TES", "TESTS", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ActingSideOf(c.buyer, c.seller, "TEST"), c.side) << c.buyer << "/" << c.seller;
}

}  // namespace
