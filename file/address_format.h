// Old three-line addresses read into parts, the one-line display of the parts, the suburb
// lookup of the postcode table (112, index row 55, "%-50s") and the code form of the parties
// page's quick fill; the window-less half of the "Update Address Format" dialog and of the
// party entry.
//
// Reading the old lines:
//   1. PO box: line 1 without leading blanks, in capitals, beginning "PO BOX" or "P O BOX";
//   2. postcode, state and suburb from line 3, or line 2 when line 3 is empty: the last four
//      characters read as a number above 0 are the postcode; the endings WA / W A, SA / S A,
//      NSW, N S W, VIC, TAS, QLD are tried in that order on what is left, each counting only
//      after a blank or as the whole text, each match cutting it off (a later one wins);
//      with a state the rest is the suburb and the country AUSTRALIA;
//   3. street type: with line 3 empty and line 2 not ending in a digit, the last word of line
//      2 (commas removed) when the street types hold it (any case), as line 2 spells it.
#pragma once

#include "parties/party_services.h"
#include "platform/mfc/cstring.h"

#include <vector>

class CSettlementDoc;

namespace file {

struct OldAddressReading {
    bool poBox = false;
    CString poBoxLine;   // in capitals
    CString postcode;    // "" when none was read
    CString state;       // "" when no ending matched
    CString suburb;      // only with a state
    CString country;     // "AUSTRALIA" with a state
    CString streetType;  // "" when not found
};
OldAddressReading ReadOldAddress(const CString lines[3], const std::vector<CString>& streetTypes);

// The display line of the parts ("Unit 3, 12 Smith Street NORTH PERTH WA 6006"; the country
// only when it is not "AUSTRALIA"); with the PO box mark the PO box line leads instead of
// the unit and street.
CString DisplayAddress(const parties::AddressParts& parts);

struct SuburbEntry {
    bool found = false;
    CString postcode, state;  // trimmed
};
// The suburb's entry: the first of its records in index order, unless a "WA" one follows.
SuburbEntry LookUpSuburb(CSettlementDoc& doc, const CString& suburb);

// "a007" stays (a lower-case letter and three digits of its number), anything else in
// capitals; padded to six.
CString FormatClientCode(const CString& text);

}  // namespace file
