// The reference layouts and their masks: see reference_settings.h.
#include "core/reference_settings.h"

#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"

#include <vector>

namespace {

using L = ReferenceLayout;
using O = ReferenceOpening;

// The prompt for boxes whose unfilled positions show as a space instead of an underscore, such as
// the entry boxes of PlainNumber and NineDigitCounter.
constexpr char kBlank = ' ';

// One layout. A null rename or subdivision mask is the entry mask. A refusal of length n
// refuses an entry whose last n characters are `refused`.
struct LayoutRow {
    // RowOf finds a row by this value and not by its position, so rows may be reordered freely
    // except the first, which also serves as the fallback.
    L layout;
    const char* name;
    // May hold a %s that BuildMask must fill in, so it is a format and not yet a mask.
    // LayoutReferenceSettings builds it before any box sees it.
    const char* entry;
    char entryPrompt;
    O opening;
    const char* placeholder;
    // Must equal the length of `refused`, because Refusal compares exactly this many trailing
    // characters with it. 0 turns the check off.
    int refusedLength;
    const char* refused;
    // Copied to the settings without passing through BuildMask, so a format specifier here would
    // reach the box as plain characters. The same holds for `notepad`.
    const char* lookup;
    char lookupPrompt;
    const char* notepad;
    char notepadPrompt;
    // Goes through BuildMask like the entry mask, and so does `subdivision`. Neither has a prompt
    // column because both boxes use an underscore, even where the entry box shows spaces.
    const char* rename;
    const char* subdivision;
};

// Differs from kNotepad in its last position alone, A instead of #. In the string itself a single
// backslash precedes the slash, which makes the slash a fixed character of the mask.
constexpr const char* kLookup = "####\\/###A";
constexpr const char* kNotepad = "####\\/####";

// The proposals of PaddedSevenTyped and LettersNumberSuffix do not fit their masks: their
// boxes start empty.
const LayoutRow kLayouts[kReferenceLayoutCount] = {
    {L::YearSlashNumber, "YearSlashNumber", "####\\/####", '_', O::Proposal, "", 0, "", kLookup, '_', kNotepad, '_', nullptr, nullptr},
    {L::YearSlashNumberRunning, "YearSlashNumberRunning", "####\\/####", '_', O::Proposal, "", 0, "", kLookup, '_', kNotepad, '_', nullptr, nullptr},
    {L::NumberSlashYear, "NumberSlashYear", "####\\/####", '_', O::Proposal, "", 0, "", kLookup, '_', kNotepad, '_', nullptr, nullptr},
    {L::NumberSlashSeries, "NumberSlashSeries", "####\\/####", '_', O::Proposal, "", 0, "", kLookup, '_', kNotepad, '_', nullptr, nullptr},
    {L::PaddedFour, "PaddedFour", "     ####", '_', O::Proposal, "", 0, "", "     ####", '_', "     ####", '_', nullptr, nullptr},
    {L::PaddedFourTyped, "PaddedFourTyped", "     ####", '_', O::Placeholder, "     0000", 4, "0000", "     ####", '_', "     ####", '_', nullptr, nullptr},
    {L::YearMonthNumber, "YearMonthNumber", "  #######", '_', O::Proposal, "", 0, "", "  #######", '_', "  #######", '_', nullptr, nullptr},
    {L::PaddedSevenTyped, "PaddedSevenTyped", "  #######", '_', O::Empty, "", 0, "", kLookup, '_', "  #######", '_', nullptr, nullptr},
    {L::YearRepNumber, "YearRepNumber", "  %s>####", '_', O::Empty, "", 0, "", "  AAAAAAA", '_', "  ##A####", '_', nullptr, nullptr},
    {L::YearRepNumberTeam, "YearRepNumberTeam", "%s%s####%s", '_', O::Empty, "", 0, "", "AAAAAAAAA", kBlank, "AAAAAAAAA", '_', nullptr, nullptr},
    {L::YearNumberByFile, "YearNumberByFile", "   ######", '_', O::Proposal, "", 0, "", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::YearNumberByCounter, "YearNumberByCounter", "   ######", '_', O::Proposal, "", 0, "", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::SixDigitCounter, "SixDigitCounter", "   ######", '_', O::Proposal, "", 0, "", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::SixDigitFromOne, "SixDigitFromOne", "   ######", '_', O::Proposal, "", 0, "", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::YearNumberSuffixS, "YearNumberSuffixS", "########>", '_', O::Proposal, "", 0, "", "########A", '_', "########A", '_', "%04d####S", "%04d####S"},
    {L::PaddedFive, "PaddedFive", "    #####", '_', O::Proposal, "", 0, "", "    #####", '_', "    #####", '_', nullptr, nullptr},
    {L::PlainNumber, "PlainNumber", "#########", kBlank, O::Proposal, "", 0, "", "AAAAAAAAA", kBlank, "####", '_', "####\\/####", "####"},
    {L::NineDigitCounter, "NineDigitCounter", "#########", kBlank, O::Proposal, "", 0, "", "#########", kBlank, "#########", kBlank, nullptr, nullptr},
    {L::ConvertedNine, "ConvertedNine", "#########", kBlank, O::Proposal, "", 0, "", "#########", kBlank, "#########", kBlank, nullptr, nullptr},
    {L::SixDigitTyped, "SixDigitTyped", "   ######", '_', O::Placeholder, "   000000", 6, "000000", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::SixDigitTypedYearFallback, "SixDigitTypedYearFallback", "   ######", '_', O::Placeholder, "   000000", 6, "000000", "   ######", '_', "   ######", '_', nullptr, "####\\/####"},
    {L::EightDigitTyped, "EightDigitTyped", " ########", '_', O::Placeholder, " 00000000", 8, "00000000", " ########", '_', " ########", '_', nullptr, nullptr},
    {L::LettersColonNumber, "LettersColonNumber", " >>:#####", '_', O::Placeholder, " XX:00000", 8, "XX:00000", " >>:#####", '_', " >>:#####", '_', nullptr, nullptr},
    {L::ThreeLettersFourDigits, "ThreeLettersFourDigits", "  >>>####", '_', O::Placeholder, "  XXX0000", 7, "XXX0000", "  >>>####", '_', "  >>>####", '_', nullptr, nullptr},
    {L::ThreeLettersThreeDigits, "ThreeLettersThreeDigits", "   >>>###", '_', O::Placeholder, "   XXX000", 6, "XXX000", "   >>>###", '_', "   >>>###", '_', nullptr, nullptr},
    {L::LettersNumberSuffix, "LettersNumberSuffix", ">>>######", kBlank, O::Empty, "", 0, "", ">>>######", '_', ">>>######", '_', nullptr, nullptr},
    {L::FinancialYearEnding, "FinancialYearEnding", "   ######", '_', O::Proposal, "", 0, "", "   ######", '_', "   ######", '_', nullptr, nullptr},
    {L::FinancialYearStarting, "FinancialYearStarting", "   ######", '_', O::Proposal, "", 0, "", "   AA&AAA", '_', "   ##&###", '_', nullptr, nullptr},
};

// Returns a reference into the constant table, so callers may keep it or the strings it points to.
// A value that has no row gets the first one, YearSlashNumber, so there is no null case to handle.
const LayoutRow& RowOf(L layout) {
    for (const LayoutRow& row : kLayouts)
        if (row.layout == layout) return row;
    return kLayouts[0];
}

// Text placed into a mask stands for itself: a character the mask would read as an input
// position is escaped.
CString Fixed(const CString& text) {
    // A team code "A1" comes out as "\A1", so the mask shows the letter A there and does not open
    // a position for typing.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // The backslash is in the list as well, since one left bare would turn the character after
        // it into a fixed one and vanish itself.
        if (c == '#' || c == 'A' || c == '>' || c == '&' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Padded to two digits so that the mask keeps its width: 2014 gives "14" and 2005 gives "05".
CString TwoDigitYear(int year) {
    CString yy;
    yy.Format("%02d", year % 100);
    return yy;
}

// The masks that are formats: the year's two digits and the user's team become fixed.
CString BuildMask(L layout, const char* format, int year, const CString& team) {
    // For 2014, YearRepNumber turns "  %s>####" into "  14>####", and YearRepNumberTeam with team
    // M turns "%s%s####%s" into "14>>####M". The ">>" is handed over as an argument to stay two
    // input positions, while the team goes through Fixed. The year needs no escaping because
    // digits are not mask characters.
    CString mask;
    // The search for %s keeps a mask without a specifier out of Format; such a mask falls through
    // to the later branches and is normally copied unchanged.
    if (layout == L::YearRepNumber && CString(format).Find("%s") >= 0) mask.Format(format, TwoDigitYear(year).GetString());
    else if (layout == L::YearRepNumberTeam && CString(format).Find("%s") >= 0)
        mask.Format(format, TwoDigitYear(year).GetString(), ">>", Fixed(team).GetString());
    else if (CString(format).Find("%04d") >= 0) mask.Format(format, year - 2000);
    else mask = format;
    // The %04d branch takes the years since 2000: 2014 makes "0014####S" from "%04d####S", which
    // fits numbers such as "00140001S".
    return mask;
}

}  // namespace

// The result points to a string literal in the table, so it stays valid for the life of the
// program and is not the caller's to free.
const char* ReferenceLayoutName(ReferenceLayout layout) { return RowOf(layout).name; }

// Ignores case and surrounding blanks. `layout` is written only on a match, so after false the
// caller's variable still holds whatever it held before.
bool ReferenceLayoutFromName(const CString& name, ReferenceLayout& layout) {
    const CString wanted = TrimBoth(name);
    for (const LayoutRow& row : kLayouts)
        if (wanted.CompareNoCase(row.name) == 0) return layout = row.layout, true;
    return false;
}

// LettersNumberSuffix is judged by whether its last three characters hold anything, every other
// layout by the refused ending in its row. Both tests look at the end of the entry, so leading
// padding does not matter.
CString ReferenceSettings::Refusal(const CString& entered) const {
    if (layout == L::LettersNumberSuffix) {
        // An entry shorter than three characters is judged whole, so an empty one is refused too.
        // "ABC123   " is refused because its last three are blank, and "ABC1237  " passes.
        const CString last = entered.GetLength() >= 3 ? entered.Right(3) : entered;
        return TrimBoth(last).IsEmpty() ? CString("Invalid reference number format") : CString();
    }
    const LayoutRow& row = RowOf(layout);
    // With PaddedFourTyped, "     0000" is refused because its last four characters are "0000",
    // while "     0012" passes. An entry shorter than the refused ending passes this test.
    if (row.refusedLength > 0 && entered.GetLength() >= row.refusedLength && entered.Right(row.refusedLength) == row.refused)
        return "Invalid reference number";
    return "";
}

// A layout not listed here counts as numbered from the files, so a new layout that draws on the
// setup counter has to be added to the switch.
bool ReferenceSettings::UsesCounter() const {
    switch (layout) {
    case L::NumberSlashSeries:
    case L::YearNumberByCounter:
    case L::SixDigitCounter:
    case L::YearNumberSuffixS:
    case L::NineDigitCounter:
    case L::ConvertedNine: return true;
    default: return false;
    }
}

// Both layouts open with an empty box in kLayouts, which fits a number that does not exist until
// the file is written. An empty box alone does not imply this: PaddedSevenTyped and
// LettersNumberSuffix open empty as well.
bool ReferenceSettings::AllocatesOnSave() const {
    return layout == L::YearRepNumber || layout == L::YearRepNumberTeam;
}

// Fills the masks, prompts and opening from the layout's row. The conversion type and the three
// option flags keep their defaults here; ReferenceSettingsFor sets them afterwards.
ReferenceSettings LayoutReferenceSettings(ReferenceLayout layout, int year, const CString& team) {
    const LayoutRow& row = RowOf(layout);
    ReferenceSettings s;
    s.layout = layout;
    // Has to come before rename and subdivision, which copy this finished mask when their own
    // column is null.
    s.entry = {BuildMask(layout, row.entry, year, team), row.entryPrompt};
    s.rename = {row.rename ? BuildMask(layout, row.rename, year, team) : s.entry.mask, '_'};
    s.subdivision = {row.subdivision ? BuildMask(layout, row.subdivision, year, team) : s.entry.mask, '_'};
    s.lookup = {row.lookup, row.lookupPrompt};
    s.notepad = {row.notepad, row.notepadPrompt};
    s.opening = row.opening;
    s.placeholder = row.placeholder;
    return s;
}

// Settles the settings in layers, each overriding the one before: the layout implied by the
// conversion type, then the layout the firm's entry names, then single masks from that entry.
ReferenceSettings ReferenceSettingsFor(const CString& firmCode, int conversionType, int year, const CString& team) {
    // The firm's own entry: "Layout" then ",which=MASK" pairs.
    const CString entry = ReferenceFirmEntry(firmCode);
    std::vector<CString> parts;
    // The <= makes an empty entry yield one empty part, so `parts` has a front element in every
    // case. "PaddedFive,rename=####" gives "PaddedFive" and "rename=####"; a trailing comma gives
    // a last empty part, which the loop over the masks skips.
    for (int start = 0; start <= entry.GetLength();) {
        int end = entry.Find(',', start);
        if (end < 0) end = entry.GetLength();
        parts.push_back(entry.Mid(start, end - start));
        start = end + 1;
    }
    // The layout for a firm without a usable entry of its own. Conversion types other than 1 and 2
    // get the default YearSlashNumber.
    ReferenceLayout layout = conversionType == 1   ? L::ConvertedNine
                             : conversionType == 2 ? L::SixDigitTyped
                                                   : L::YearSlashNumber;
    // Left without a value on purpose of the next test: it is read only after
    // ReferenceLayoutFromName has returned true and set it.
    ReferenceLayout named;
    // A name that matches no layout leaves the conversion type's layout in force, and the masks
    // that follow it in the entry still apply.
    if (!entry.IsEmpty() && ReferenceLayoutFromName(parts.front(), named)) layout = named;
    ReferenceSettings s = LayoutReferenceSettings(layout, year, team);
    for (size_t i = 1; i < parts.size(); ++i) {
        const CString& part = parts[i];
        // Splits at the first equals sign, so a mask may contain further ones, though not a comma.
        // Parts with no equals sign, or with nothing before it, are skipped.
        const int equals = part.Find('=');
        if (equals <= 0) continue;
        const CString which = TrimBoth(part.Left(equals));
        // The mask is taken untrimmed because leading spaces belong to it: "rename=     ####"
        // keeps its five spaces. It does not go through BuildMask, so it has to be a finished mask
        // without a year or team specifier.
        const ReferenceMask mask{part.Mid(equals + 1), '_'};
        // Keys match in any case, an unknown key is ignored, and the last of several equal keys
        // wins. The entry box has no key here, so its mask follows from the layout.
        if (which.CompareNoCase("rename") == 0) s.rename = mask;
        else if (which.CompareNoCase("subdivision") == 0) s.subdivision = mask;
        else if (which.CompareNoCase("lookup") == 0) s.lookup = mask;
        else if (which.CompareNoCase("notepad") == 0) s.notepad = mask;
    }
    // Set after LayoutReferenceSettings, whose result carries the default 0.
    s.conversionType = conversionType;
    const InstallationOptions options = InstallationOptionsFor(firmCode);
    s.ClientAccessFields = options.ClientAccessFields;
    s.AltRefWhenCreating = options.AltRefWhenCreating;
    s.AltRefWhenEditing = options.AltRefWhenEditing;
    return s;
}

ReferenceSettings ReferenceSettingsFor(const CSettlementDoc& doc) {
    SYSTEMTIME now{};
    // Local time, so the year in the masks changes at the workstation's own midnight. wYear has
    // four digits, as BuildMask needs for both its remainder by 100 and its subtraction of 2000.
    GetLocalTime(&now);
    return ReferenceSettingsFor(doc.GetFirmCode(false), doc.m_conversionType, now.wYear, doc.GetUserTeam());
}
