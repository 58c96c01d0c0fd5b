// The installation's reference layout: how its settlement files are numbered, what the
// reference boxes take (entry, rename, subdivision, lookup and notepad masks), what a new
// file's box starts with and which entries the new-file sheet refuses. One layout holds for
// the whole installation, chosen by the firm's code from the build's settings
// (NORVA_REFERENCE_FIRMS), else by the setup's conversion type. The numbering itself is
// file/reference_numbers.h.
#pragma once

#include "core/installation.h"
#include "platform/mfc/cstring.h"

class CSettlementDoc;

enum class ReferenceLayout {
    YearSlashNumber,            // "2014/0001", restarting each year (the default)
    YearSlashNumberRunning,     // as above, never restarting
    NumberSlashYear,            // "0001/2014"
    NumberSlashSeries,          // "0001/2014" from the setup counter, the series after 9999
    PaddedFour,                 // "     0001"
    PaddedFourTyped,
    YearMonthNumber,            // "  1406001"
    PaddedSevenTyped,
    YearRepNumber,              // "  14J0001", allocated on OK
    YearRepNumberTeam,          // "14AB0001M", allocated on OK
    YearNumberByFile,           // "   140001"
    YearNumberByCounter,        // "   140001" from the setup counter
    SixDigitCounter,            // "   000001" from the setup counter
    SixDigitFromOne,
    YearNumberSuffixS,          // "00140001S" from the setup counter
    PaddedFive,                 // "    00001"
    PlainNumber,                // "0001"
    NineDigitCounter,           // "1        " from the setup counter
    ConvertedNine,              // as above, skipping date-like numbers
    SixDigitTyped,
    SixDigitTypedYearFallback,
    EightDigitTyped,
    LettersColonNumber,
    ThreeLettersFourDigits,
    ThreeLettersThreeDigits,
    LettersNumberSuffix,        // "ABC123007", normalised on OK
    FinancialYearEnding,        // "   150001" from July 2014
    FinancialYearStarting,
};
constexpr int kReferenceLayoutCount = 28;

// The name used in code and in the build setting ("YearSlashNumber"); layout for a name
// (any case), false when none has it.
const char* ReferenceLayoutName(ReferenceLayout layout);
bool ReferenceLayoutFromName(const CString& name, ReferenceLayout& layout);

// A reference box's mask and the character its unfilled positions show.
struct ReferenceMask {
    CString mask;
    char prompt = '_';
};

// What the reference box of a new file holds when the sheet opens.
enum class ReferenceOpening {
    Proposal,     // the next number (NextReferenceNumber with nothing requested)
    Placeholder,  // `placeholder`, which the user must overwrite
    Empty,
};

struct ReferenceSettings {
    ReferenceLayout layout = ReferenceLayout::YearSlashNumber;
    int conversionType = 0;  // setup CONVTYPE: 1 and 2 are data converted from other systems
    ReferenceMask entry;
    ReferenceMask rename;
    ReferenceMask subdivision;
    ReferenceMask lookup;
    ReferenceMask notepad;
    ReferenceOpening opening = ReferenceOpening::Proposal;
    CString placeholder;
    bool ClientAccessFields = false;
    bool AltRefWhenCreating = false;
    bool AltRefWhenEditing = false;

    // The message that refuses an entered reference of a new file, "" when it passes.
    CString Refusal(const CString& entered) const;
    // The number is taken from the setup's NEXTREFNUM rather than from the files.
    bool UsesCounter() const;
    // The number is allocated when the new file is written, not proposed.
    bool AllocatesOnSave() const;
};

// The settings of an installation. `year` (four digits) and `team` (the logged-on user's
// team code) fill the masks built when a box opens.
ReferenceSettings ReferenceSettingsFor(const CString& firmCode, int conversionType, int year, const CString& team);
// ...of the session's firm, conversion type and user, in the clock's current year.
ReferenceSettings ReferenceSettingsFor(const CSettlementDoc& doc);

// The settings' layout and masks for a layout without a firm's own masks.
ReferenceSettings LayoutReferenceSettings(ReferenceLayout layout, int year, const CString& team);
