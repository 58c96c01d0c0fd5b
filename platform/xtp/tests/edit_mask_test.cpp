// The masked edit's mask: what a whole text becomes, what typing keeps and refuses, and the
// masks the program's reference and time boxes use.
#include "platform/xtp/edit_mask.h"

#include <gtest/gtest.h>

namespace {

using xtp::EditMask;

// Types the characters one by one from the first position; returns the shown text and
// how many characters were refused.
std::pair<CString, int> typeAll(const EditMask& mask, const char* keys) {
    CString shown = mask.emptyText();
    int caret = 0, refused = 0;
    for (const char* k = keys; *k; ++k) {
        if (!mask.type(shown, caret, *k)) ++refused;
    }
    return {shown, refused};
}

TEST(EditMask, EmptyTextShowsLiteralsAndPrompts) {
    struct Case { const char* mask; char prompt; const char* empty; };
    const Case cases[] = {
        {"##:##", '_', "__:__"},
        {"####\\/###A", '_', "____/____"},
        {"   ######", '_', "   ______"},
        {"#########", ' ', "         "},
        {" >>:#####", '_', " __:_____"},
        {"0024####S", '_', "0024____S"},  // digits and letters outside the codes are literals
        {"ab\\#", '_', "ab#"},
    };
    for (const Case& c : cases) {
        EditMask m(c.mask, c.prompt);
        EXPECT_EQ(m.emptyText(), c.empty) << c.mask;
        EXPECT_TRUE(m.fits(m.emptyText())) << c.mask;
        EXPECT_TRUE(m.blank(m.emptyText())) << c.mask;
    }
}

TEST(EditMask, TypingTimeKeepsTheMask) {
    const EditMask time("##:##", '_');
    struct Case { const char* keys; const char* shown; int refused; bool complete; };
    const Case cases[] = {
        {"0930", "09:30", 0, true},
        {"09:30", "09:30", 0, true},  // the typed colon steps over the literal
        {"9:3x", "9_:3_", 1, false},  // the colon ends the hours early; "x" is no digit
        {"x", "__:__", 1, false},
        {":", "__:__", 1, false},     // a separator before any digit is refused
        {"123456", "12:34", 2, true},  // nothing after the last position
    };
    for (const Case& c : cases) {
        auto [shown, refused] = typeAll(time, c.keys);
        EXPECT_EQ(shown, c.shown) << c.keys;
        EXPECT_EQ(refused, c.refused) << c.keys;
        EXPECT_EQ(time.complete(shown), c.complete) << c.keys;
    }
    EXPECT_TRUE(time.fits("09:30"));
    EXPECT_FALSE(time.fits("9:3x"));
    EXPECT_FALSE(time.fits("09:3x"));
    EXPECT_FALSE(time.fits("09-30"));
}

TEST(EditMask, SlotKindsAcceptTheirCharacters) {
    const EditMask m("#A&>", '_');
    struct Case { int pos; char c; bool ok; char stored; };
    const Case cases[] = {
        {0, '7', true, '7'}, {0, 'a', false, 0},
        {1, 'z', true, 'z'}, {1, '5', true, '5'}, {1, '-', false, 0},
        {2, '-', true, '-'}, {2, ' ', true, ' '}, {2, '\t', false, 0},
        {3, 'q', true, 'Q'}, {3, '\xE9', true, '\xC9'}, {3, '4', false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.accepts(c.pos, c.c), c.ok) << c.pos << " " << c.c;
        if (c.ok) {
            EXPECT_EQ(m.transform(c.pos, c.c), c.stored);
        }
    }
}

TEST(EditMask, WholeTextIsPlacedThroughTheMask) {
    struct Case { const char* mask; char prompt; const char* text; const char* shown; };
    const Case cases[] = {
        {"####\\/###A", '_', "2024/123A", "2024/123A"},
        {"####\\/###A", '_', "2024123A", "2024/123A"},   // the literal is put in
        {"####\\/###A", '_', "____/____", "____/____"},  // a shown empty text stays empty
        {"   ######", '_', "   123456", "   123456"},
        {"   ######", '_', "123456", "   123456"},
        {"##:##", '_', "9:30", "9_:30"},
        {"##:##", '_', "ab:cd", "__:__"},                // unfit characters leave prompts
        {" >>:#####", '_', " wa:12345", " WA:12345"},
        {"#########", ' ', "123", "123      "},
        {"##:##", '_', "09:30:45", "09:30"},             // extra characters are dropped
    };
    for (const Case& c : cases) {
        EditMask m(c.mask, c.prompt);
        EXPECT_EQ(m.place(c.text), c.shown) << c.mask << " <- " << c.text;
    }
}

TEST(EditMask, EraseTurnsPositionsBackIntoPrompts) {
    const EditMask m("####\\/###A", '_');
    CString shown = "2024/123A";
    int caret = 5;  // just after the slash
    m.erase(shown, caret, true);
    EXPECT_EQ(shown, "202_/123A");  // backspace skips the literal
    EXPECT_EQ(caret, 3);
    m.erase(shown, caret, false);  // Delete at an empty position
    EXPECT_EQ(shown, "202_/123A");
    caret = 0;
    m.erase(shown, caret, false, 2, 7);
    EXPECT_EQ(shown, "20__/__3A");
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(m.inputData(shown), "20____3A");
}

TEST(EditMask, TypingOverASelectionClearsItFirst) {
    const EditMask m("##:##", '_');
    CString shown = "09:30";
    int caret = 0;
    ASSERT_TRUE(m.type(shown, caret, '1', 0, 5));
    EXPECT_EQ(shown, "1_:__");
    EXPECT_EQ(caret, 1);
    shown = "09:30";
    EXPECT_FALSE(m.type(shown, caret, 'x', 0, 5));
    EXPECT_EQ(shown, "09:30");  // a refused key leaves the selection alone
}

}  // namespace
