// The parties' keys and names lines. See party_keys.h.
#include "letterdesk/party_keys.h"

#include "letterdesk/letter_settings.h"

#include <string>

namespace letterdesk {

// Packs a party record into one sortable string and unpacks it again, and writes the same values
// as a line of the names file. The position of a value is its only label: this list, the
// PartyValue numbers and the key layout must change together. WritePartyNamesFile builds the keys,
// sorts them, then reads them back from last to first.
const char* const kPartyFieldNames[kPartyValueCount - 1] = {
    "FLAG",   "NAME",      "SENDNAME", "GREETING", "B_ADD1", "B_ADD2",  "B_ADD3",
    "A_ADD1", "A_ADD2",    "A_ADD3",   "COMPFLAG", "COMPTYPE", "COMPACN", "B_TELHOME",
    "TELBUSI", "TELFAX",   "EMAIL",    "TELMOBI",  "TELPAGE",  "A_TELHOME"};

// The first character carries the order number, 0 giving "A" and 2 giving "C", so it decides the
// sort before any value does. A flag of "Y" follows as the byte 1 and then "Y".
CString PartySortKey(int orderNumber, const PartyValues& values) {
    std::string key(1, char(65 + orderNumber));
    for (const CString& value : values) {
        const int length = value.GetLength() > 255 ? 255 : value.GetLength();
        key += char(length);
        key.append(value.GetString(), size_t(length));
    }
    return CString(key.data(), int(key.size()));
}

// Reading starts at 1, past the order character. The bytes are taken as unsigned, since a length
// of 200 would be negative in a signed char.
PartyValues PartyKeyValues(const CString& key) {
    PartyValues values;
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.GetString());
    const int size = key.GetLength();
    int at = 1;
    for (CString& value : values) {
        if (at >= size) break;
        const int length = bytes[at++];
        // A key that ends early yields the bytes it still has, and the values after them stay
        // empty.
        const int taken = length < size - at ? length : size - at;
        value = CString(key.GetString() + at, taken);
        at += taken;
    }
    return values;
}

PartyValues TrimmedPartyKeyValues(const CString& key) {
    PartyValues values = PartyKeyValues(key);
    for (CString& value : values) value.TrimRight(' ');
    return values;
}

// The loop ends with the first pass that exchanges nothing, so SwapIfBefore must not report an
// exchange for equal keys.
void SortPartyKeys(CSortStringArray& keys) {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (INT_PTR i = 0; i + 1 < keys.GetSize(); ++i)
            if (keys.SwapIfBefore(i)) exchanged = true;
    }
}

CString PartyNamesLine(const PartyValues& values) {
    CString line;
    for (int i = 0; i < kPartyValueCount - 1; ++i) {
        CString value = values[size_t(i)];
        // The record number, the last value, is left out of the line, and NAME alone keeps its
        // padding.
        if (i != kPartyName) value.TrimRight(' ');
        line += "\"" + value + "\",";
    }
    return line + "\"****endofrecord****\"";
}

// The result has no closing backslash; callers add it, as in "c:" giving "c:\Vendor.txt".
CString LetterScratchFolder() {
    CString folder = ReadSettingString("Settings", "scratch", "");
    folder.TrimRight(' ');
    return folder.IsEmpty() ? CString("c:") : folder;
}

CString PartySideName(int side) { return side == 0 ? "Vendor" : "Purchaser"; }

// A company outweighs the count: one company alone gives "C", not "S".
CString PartyTypeOf(int partyCount, bool anyCompany) {
    if (anyCompany) return "C";
    return partyCount > 1 ? "P" : "S";
}

}  // namespace letterdesk
