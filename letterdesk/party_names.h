// One side's parties for a merge: the names file the templates' macro reads ("Vendor.txt" or
// "Purchaser.txt" in the scratch folder), the sorted keys the clause writers read, the count
// and type of the side, and the party table left on the party the letter is addressed to.
#pragma once

#include "letterdesk/letter_text.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

// `party` is vendor or purch, open with REF_TAG selected; side 0 the sellers, 1 the buyers.
// `partyCount` is the number of live party records of the file, `partyType` "S", "P" or "C".
// `selectedRecord` is -1 when the flag or a single record names the addressed party, the
// record chosen otherwise, and unchanged without parties. False when the names file cannot
// be made (after its message) or the user cancels the choice.
bool WritePartyNamesFile(DATA4* party, const CString& fileReference, int side, int& selectedRecord,
                         CString& partyType, CSortStringArray& keys, int& partyCount);

}  // namespace letterdesk
