// The program flags and the letter fonts, through their dialogs as the setup screen opens them.
#include "programs/useradmin/flags_fonts.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

using useradmin::CLetterFontBox;
using useradmin::CNorvaProgramFlag;
using mfc::testing::Dialog;

// Controls are addressed by offset from this first id, so shown[i] below belongs to control kFirst
// + i. Offset and bit differ: offset 2 is bit 0x04 and offset 5 is bit 0x40.
constexpr int kFirst = CNorvaProgramFlag::IDC_FIRST_FLAG;

// Loading ticks a box from its own bit alone, while OK builds a new word from the boxes, so
// opening and confirming can change the word.
TEST(ProgramFlags, ConfirmedUnchangedKeepsOnlyTheBitsWithBoxes) {
    struct Case {
        unsigned word;
        unsigned stored;
        std::array<bool, 6> shown;
    };
    // 0x48 shows why shown and stored are separate columns: the box for 0x40 opens ticked, yet
    // 0x04 is off and 0x08 has no box, so OK leaves 0x00. 0x77 is the sum of the six bits that
    // have boxes.
    const Case cases[] = {
        {0x48, 0x00, {false, false, false, false, false, true}},  // 0x40 counts only with 0x04
        {0x05, 0x05, {true, false, true, false, false, false}},
        {0x44, 0x44, {false, false, true, false, false, true}},
        {0xFFFF, 0x77, {true, true, true, true, true, true}},     // 0x08 and the high bits go
        {0x00, 0x00, {false, false, false, false, false, false}},
    };
    // The script is registered before DoModal, which does not return until the script closes the
    // dialog.
    for (const Case& c : cases) {
        mfc::testing::UiDriver ui;
        ui.OnDialog<CNorvaProgramFlag>([&](Dialog& d, CNorvaProgramFlag&) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Checked(kFirst + i), c.shown[i]) << std::hex << c.word << " box " << i;
            d.Ok();
        });
        CNorvaProgramFlag dlg(c.word);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_word, c.stored) << std::hex << c.word;
    }
}

TEST(ProgramFlags, BoxesTickedByTheUserBuildTheWordAndCancelKeepsIt) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CNorvaProgramFlag>([&](Dialog& d, CNorvaProgramFlag&) {
        EXPECT_EQ(d.Caption(), "Norva+ Flags");
        // Space on a focused check box, as the keyboard ticks it.
        d.Focus(kFirst + 2).PressKey(Qt::Key_Space);
        d.Focus(kFirst + 5).PressKey(Qt::Key_Space);
        d.Check(kFirst + 0, false);
        d.Ok();
    });
    // The word starts with box 0 ticked; the script clears that one and adds 0x04 and 0x40, which
    // gives 0x44.
    CNorvaProgramFlag dlg(0x01);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_word, 0x44u);

    ui.OnDialog<CNorvaProgramFlag>([&](Dialog& d, CNorvaProgramFlag&) { d.Check(kFirst + 1).Cancel(); });
    CNorvaProgramFlag cancelled(0x20);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_word, 0x20u);
}

// The order of these entries is also the order of the eight edit boxes, size before name in each
// pair, and the last entry too ends with "@".
constexpr char kDefaults[] =
    "FONTSIZE=12@FONTNAME=Times New Roman@FONTDRAFTSIZE=12@FONTDRAFTNAME=Times New Roman@FONTSTATSIZE=12@"
    "FONTSTATNAME=Times New Roman@FONTFAXSIZE=12@FONTFAXNAME=Times New Roman@";
constexpr int kFont = CLetterFontBox::IDC_FIRST_FONT;

// The defaults are filled in when the text is built on OK, not when the dialog opens, so the user
// sees empty boxes for entries that are missing.
TEST(LetterFonts, AnEmptyTextOpensEmptyAndIsWrittenWithTheDefaults) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CLetterFontBox>([&](Dialog& d, CLetterFontBox&) {
        EXPECT_EQ(d.Caption(), "Letter Font Information");
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.Text(kFont + i), "") << i;
        d.Ok();
    });
    CLetterFontBox dlg("");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text, kDefaults);
}

TEST(LetterFonts, MalformedTokensAreSkippedAndAllEightEntriesWritten) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CLetterFontBox>([&](Dialog& d, CLetterFontBox&) {
        EXPECT_EQ(d.Text(kFont + 1), "Arial");
        EXPECT_EQ(d.Text(kFont + 0), "10");
        for (int i = 2; i < 8; ++i) EXPECT_EQ(d.Text(kFont + i), "") << i;
        d.Type(kFont + 7, "Courier New");  // "Fax Font"
        d.Ok();
    });
    // The second token has no "=" and the third has no key, so both are dropped. The last one
    // counts without a closing "@", and the size is found although it comes after the name.
    CLetterFontBox dlg("FONTNAME=Arial@no equals here@=Courier@FONTSIZE=10");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text,
              "FONTSIZE=10@FONTNAME=Arial@FONTDRAFTSIZE=12@FONTDRAFTNAME=Times New Roman@FONTSTATSIZE=12@"
              "FONTSTATNAME=Times New Roman@FONTFAXSIZE=12@FONTFAXNAME=Courier New@");
}

TEST(LetterFonts, ExactKeysLaterEntriesWinAndCancelKeepsTheText) {
    // The lower-case key is not matched, "First" gives way to the later entry, and FONTSIZEX does
    // not pass for FONTSIZE, so the size stays empty.
    const auto values = useradmin::ParseLetterFonts("fontname=Lower@FONTNAME=First@  FONTNAME=Second @FONTSIZEX=9@");
    EXPECT_EQ(values[1], "Second ");  // left side trimmed after "@", right side kept
    EXPECT_EQ(values[0], "");
    mfc::testing::UiDriver ui;
    ui.OnDialog<CLetterFontBox>([&](Dialog& d, CLetterFontBox&) { d.Type(kFont, "14").Cancel(); });
    CLetterFontBox dlg("FONTSIZE=11@");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_text, "FONTSIZE=11@");
}

}  // namespace
