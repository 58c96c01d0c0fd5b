// The parties of one side of a file as the merge reads them: the sort key of each party
// record, the names file the templates' macro reads, and the count and type of the side.
#pragma once

#include "letterdesk/letter_text.h"
#include "platform/mfc/cstring.h"

#include <array>

namespace letterdesk {

// The values of a party in the order of the names file and the key: FLAG ("Y"/"N"), NAME
// (padded), SENDNAME, GREETING, B_ADD1..3, A_ADD1..3, COMPFLAG ("Y"/"N"), COMPTYPE (one
// character), COMPACN, B_TELHOME, TELBUSI, TELFAX, EMAIL, TELMOBI, TELPAGE, A_TELHOME and the
// record number ("%08X"). Double quotes are apostrophes in the first 20.
constexpr int kPartyValueCount = 21;
using PartyValues = std::array<CString, kPartyValueCount>;
enum PartyValue {
    kPartyFlag = 0,
    kPartyName = 1,
    kPartySendName = 2,
    kPartyCompanyFlag = 10,
    kPartyCompanyType = 11,
    kPartyAcn = 12,
    kPartyRecord = 20,
};

// The field names of the first 20 values, in order.
extern const char* const kPartyFieldNames[kPartyValueCount - 1];

// "A" plus the order number, then each value as a length byte (0 for an empty value) and
// its bytes. A value over 255 bytes is cut to 255. The key holds NUL bytes: read it with its
// length.
CString PartySortKey(int orderNumber, const PartyValues& values);
// The values of a key as stored in it; missing ones are empty.
PartyValues PartyKeyValues(const CString& key);
// The values with trailing blanks removed, as the clause writers read them.
PartyValues TrimmedPartyKeyValues(const CString& key);

// Passes of SwapIfBefore until none exchanges: the keys stand in descending order, and are
// read from the last to the first.
void SortPartyKeys(CSortStringArray& keys);

// A party's line of the names file without its line end: the first 20 values quoted and
// separated by commas (NAME as stored, the others without trailing blanks), then
// ,"****endofrecord****".
CString PartyNamesLine(const PartyValues& values);

// The scratch folder of the hand-over files: Settings "scratch" without trailing blanks, "c:"
// when empty.
CString LetterScratchFolder();
// "Vendor" for side 0 (the sellers), "Purchaser" for the buyers.
CString PartySideName(int side);

// "S" for a single party, "P" for more, "C" when a company is among them.
CString PartyTypeOf(int partyCount, bool anyCompany);

}  // namespace letterdesk
