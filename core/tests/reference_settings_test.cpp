// The reference layouts' masks, openings and refusals, and the layout an installation gets.
#include "core/reference_settings.h"

#include <gtest/gtest.h>

namespace {

using L = ReferenceLayout;

// The second argument selects the layout: 0 gives YearSlashNumber, 1 ConvertedNine and 2
// SixDigitTyped. The other masks are read straight from LayoutReferenceSettings, which takes the
// layout itself.
TEST(ReferenceSettingsTable, MasksOpeningsAndRefusals) {
    ReferenceSettings s = ReferenceSettingsFor("", 0, 2014, "M");
    EXPECT_EQ(s.layout, L::YearSlashNumber);
    // Each doubled backslash is one character in the mask, which therefore reads ####\/#### and
    // holds the slash as a fixed character.
    EXPECT_EQ(s.entry.mask, CString("####\\/####"));
    EXPECT_EQ(s.lookup.mask, CString("####\\/###A"));
    EXPECT_EQ(s.notepad.mask, CString("####\\/####"));
    EXPECT_EQ(s.rename.mask, s.entry.mask);
    EXPECT_EQ(s.opening, ReferenceOpening::Proposal);
    EXPECT_FALSE(s.ClientAccessFields || s.AltRefWhenCreating || s.AltRefWhenEditing);
    EXPECT_EQ(ReferenceSettingsFor("", 1, 2014, "").layout, L::ConvertedNine);
    EXPECT_EQ(ReferenceSettingsFor("", 2, 2014, "").layout, L::SixDigitTyped);

    EXPECT_EQ(LayoutReferenceSettings(L::YearRepNumber, 2014, "").entry.mask, CString("  14>####"));
    EXPECT_EQ(LayoutReferenceSettings(L::YearRepNumberTeam, 2014, "M").entry.mask, CString("14>>####M"));
    // A is also a mask symbol, as the lookup mask above shows, so team A needs a backslash before
    // it while team M goes in bare.
    EXPECT_EQ(LayoutReferenceSettings(L::YearRepNumberTeam, 2014, "A").entry.mask, CString("14>>####\\A"))
        << "a team code stays a fixed character";
    EXPECT_EQ(LayoutReferenceSettings(L::YearNumberSuffixS, 2014, "").rename.mask, CString("0014####S"));
    const ReferenceSettings plain = LayoutReferenceSettings(L::PlainNumber, 2014, "");
    EXPECT_EQ(plain.entry.prompt, ' ');
    EXPECT_EQ(plain.subdivision.mask, CString("####"));
    EXPECT_EQ(plain.rename.mask, CString("####\\/####"));

    // Entries are padded to nine characters, and an empty refusal means the entry is accepted. A
    // number of zero is refused in the typed layouts listed here, yet 2014/0000 passes under
    // YearSlashNumber.
    const struct {
        L layout;
        const char* entered;
        const char* refusal;
    } refusals[] = {
        {L::SixDigitTyped, "   000000", "Invalid reference number"},
        {L::SixDigitTyped, "   000001", ""},
        {L::PaddedFourTyped, "     0000", "Invalid reference number"},
        {L::EightDigitTyped, " 00000000", "Invalid reference number"},
        {L::LettersColonNumber, " XX:00000", "Invalid reference number"},
        {L::LettersColonNumber, " AB:00000", ""},
        {L::ThreeLettersFourDigits, "  XXX0000", "Invalid reference number"},
        {L::ThreeLettersThreeDigits, "   XXX000", "Invalid reference number"},
        {L::LettersNumberSuffix, "ABC123   ", "Invalid reference number format"},
        {L::LettersNumberSuffix, "ABC1237  ", ""},
        {L::YearSlashNumber, "2014/0000", ""},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(LayoutReferenceSettings(r.layout, 2014, "").Refusal(r.entered), CString(r.refusal))
            << ReferenceLayoutName(r.layout) << " '" << r.entered << "'";

    // The lookup's result is asserted because back already holds a valid layout: for
    // YearSlashNumber the comparison alone would pass even if the name were not found.
    for (int i = 0; i < kReferenceLayoutCount; ++i) {
        L back = L::YearSlashNumber;
        ASSERT_TRUE(ReferenceLayoutFromName(ReferenceLayoutName(static_cast<L>(i)), back));
        EXPECT_EQ(back, static_cast<L>(i));
    }
}

}  // namespace
