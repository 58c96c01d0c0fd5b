// The rules of the lookup lists, pickers and boxes that need no window: which one-column
// table a list number opens, the company picker's query, how a picked company row gives
// its code, the tax-code box's character filter, the statement-mode letters and help
// texts, and the reference box's input mask. The dialogs (lookup_dialogs.h,
// lookup_lists.h) and boxes (lookup_boxes.h) apply them.
#pragma once

#include "core/reference_settings.h"
#include "platform/mfc/cstring.h"

#include <vector>

namespace parties {

// The thirteen one-column lists (0 postcodes ... 12 scanned-document kinds). `file` is the
// table's file name in the database folder, `table` its TableCatalog number.
struct OneColumnList {
    int listType;
    const char* file;
    int table;
    const char* caption;
};
constexpr int kOneColumnListCount = 13;
// The list of that number; null outside 0 to 12.
const OneColumnList* OneColumnListOf(int listType);
// The lists the one-column picker offers: 0 to 8.
constexpr int kPickerListCount = 9;
// "<database folder>\<file>" of the list; "" for an unknown number.
CString OneColumnListPath(const CString& databaseDir, int listType);

// The company picker's table (TableCatalog number) and caption by its class letters:
// exactly "A" authorities "Local Authority Lookup", exactly "W" authorities "Water
// Authority Lookup", any of C, D, F clients "Client Lookup", else companies with an empty
// caption (the template's own stays).
struct CompanyLookupSource {
    int table;
    CString caption;
};
CompanyLookupSource CompanyLookupSourceOf(const CString& classLetters);

// The query over that table: CLASS one of the letters (no letters: CLASS not blank), not
// deleted, and with a search text (its double quotes removed, compared in capitals): a
// leading "~" CODE equal to the rest, else with `searchByCode` CODE equal to the text, else
// NAME containing it. Caller text enters only as a quoted literal.
CString CompanyLookupQuery(const CString& classLetters, const CString& searchText, bool searchByCode);

// A picked company row ("NAME\t - CODE") as the company box shows it: with `withTilde` "~"
// and the text after the row's last "-" without leading blanks, else the row's last
// (length - last "-" - 2) characters without trailing blanks. A row without "-" comes back
// unchanged.
CString CompanyCodeOfRow(const CString& row, bool withTilde);

// The tax-code box's filter: the character to pass on, or 0 to refuse it silently. A lower-case
// letter counts as its capital; a letter passes only when a tax-code text begins with
// it; other printable characters are refused; blanks and control characters pass.
UINT FilterTaxCodeChar(UINT ch, const std::vector<CString>& taxCodeTexts);

// Whether a statement-mode letter suits the file's acting-for code: "P" takes P, A, B;
// "V" takes V, A, B; "B" takes V, P; any other code nothing.
bool ModeLetterSuits(const CString& actingCode, char letter);
// The statement-mode help for an acting-for code, ending "\r\n\r\nPress any key to continue".
CString ModeHelpText(const CString& actingCode);

// The firm code of the maker's own installation.
inline constexpr const char* kMakerFirmCode = "FRWN";
// The reference box's mask: a firm listed in the build's reference settings takes its
// lookup mask; else CONVTYPE 2 "   ######" ("_"); else the maker's firm "AAAAAAAAA"
// (blank); else CONVTYPE 1 "#########" (blank); else "####\/###A" ("_").
ReferenceMask RefNumLookupMask(const CString& firmCode, int conversionType);

}  // namespace parties
