// The party names file and the addressed party. See party_names.h.
#include "letterdesk/party_names.h"

#include "letterdesk/party_keys.h"
#include "letterdesk/party_pickers.h"
#include "platform/mfc/file.h"
#include "platform/win/paths.h"

#include <cstdlib>

namespace letterdesk {
namespace {

// Gathers the live party records of one side of a file, writes them to the names file in order,
// and leaves the table on the addressed party. ValueOf and SameReference read the table during the
// seek loop; after that the work runs on the sorted keys, whose last value is the record number
// that leads back to the table. The addressed party is the flagged one, else the only one, else
// the one the user picks.
CString ValueOf(DATA4* party, int index) {
    FIELD4* f = d4field(party, kPartyFieldNames[index]);
    if (!f) return CString();
    CString value;
    if (index == kPartyFlag || index == kPartyCompanyFlag)
        value = f4true(f) ? "Y" : "N";
    else if (index == kPartyCompanyType)
        value = CString(char('0' + f4int(f)), 1);
    else
        value = f4str(f);
    // PartyNamesLine puts the value between double quotes, so a quote inside it would end the
    // value early.
    value.Replace('"', '\'');
    return value;
}

// Both sides lose their trailing blanks first, because the stored field is padded to its width. A
// table without REFNUM passes.
bool SameReference(DATA4* party, const CString& fileReference) {
    FIELD4* f = d4field(party, "REFNUM");
    if (!f) return true;
    CString stored(f4str(f)), wanted(fileReference);
    stored.TrimRight(' ');
    wanted.TrimRight(' ');
    return stored == wanted;
}

void GoTo(DATA4* party, long record) {
    const int rc = d4go(party, record);
    if (rc == 0) return;
    CString text;
    text.Format("Error %d when performing %s\n\nPlease contact Ferrowin with FULL details of this error",
                d4code(party) ? error4code(d4code(party)) : rc, "go");
    // The code is cleared only after the text above has read it; left set, it would make later
    // calls on the engine fail.
    if (d4code(party)) error4set(d4code(party), 0);
    ::MessageBox(nullptr, text, "Error", MB_OK);
}

}  // namespace

// Keys are added to what `keys` already holds, and its size is taken as the number of parties, so
// the caller passes an empty array.
bool WritePartyNamesFile(DATA4* party, const CString& fileReference, int side, int& selectedRecord,
                         CString& partyType, CSortStringArray& keys, int& partyCount) {
    // Taken before the seeks move the table; the picker starts with this record.
    const long remembered = d4recNo(party);
    partyCount = 0;
    d4top(party);
    // Without parties the names file is not touched, and partyType and selectedRecord keep the
    // caller's values.
    if (d4seek(party, fileReference) != r4success) return true;

    CString path;
    path.Format("%s\\%s.txt", LetterScratchFolder().GetString(), PartySideName(side).GetString());
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        CString text;
        text.Format("Unable to create %s.\nContact Ferrowin Pty Ltd", win::displayPath(path.str()).c_str());
        AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
        return false;
    }

    // A seek also stops on a longer reference that begins with this one.
    for (int rc = r4success; rc == r4success; rc = d4seekNext(party, fileReference)) {
        if (d4deleted(party) || !SameReference(party, fileReference)) continue;
        PartyValues values;
        for (int i = 0; i < kPartyValueCount - 1; ++i) values[size_t(i)] = ValueOf(party, i);
        // The record number travels inside the key as eight hex digits, 31 as "0000001F", because
        // sorting separates the keys from their records.
        values[kPartyRecord].Format("%08X", unsigned(d4recNo(party)));
        FIELD4* order = d4field(party, "ORDERNUM");
        keys.Add(PartySortKey(order ? f4int(order) : 0, values));
    }
    SortPartyKeys(keys);

    CString choices;
    // The picker's list is a six-digit count followed by entries of equal width: the padded name
    // and eight hex digits. The padding must stay, since the picker finds the entries by dividing
    // the length.
    choices.Format("%06d", int(keys.GetSize()));
    long addressed = 0;
    long single = 0;
    bool anyCompany = false;
    for (INT_PTR i = keys.GetSize() - 1; i >= 0; --i) {
        const PartyValues values = PartyKeyValues(keys[i]);
        choices += values[kPartyName] + values[kPartyRecord];
        const long record = long(std::strtoul(values[kPartyRecord].GetString(), nullptr, 16));
        single = record;
        ++partyCount;
        // When several parties are flagged, the last one in order is addressed.
        if (values[kPartyFlag] == "Y") {
            addressed = record;
            selectedRecord = -1;
        }
        if (values[kPartyCompanyFlag] == "Y") anyCompany = true;
    }
    partyType = PartyTypeOf(partyCount, anyCompany);

    // The file is written before the user chooses, so it holds the parties even when the choice is
    // cancelled.
    for (INT_PTR i = keys.GetSize() - 1; i >= 0; --i) file.WriteString(PartyNamesLine(PartyKeyValues(keys[i])) + "\n");

    if (addressed > 0) {
        GoTo(party, addressed);
        selectedRecord = -1;
    } else if (partyCount == 1) {
        GoTo(party, single);
        selectedRecord = -1;
    } else if (partyCount > 1) {
        CViewVendorPurchaser choice;
        choice.m_list = choices;
        choice.m_party = party;
        choice.m_fileReference = fileReference;
        choice.m_record = remembered;
        // The picker also ends with IDOK when the user agrees to cancel, and marks that with
        // record -1, so both tests are needed.
        if (choice.DoModal() != IDOK || choice.m_record < 0) {
            file.Close();
            return false;
        }
        GoTo(party, choice.m_record);
        selectedRecord = int(choice.m_record);
    }
    file.Close();
    return true;
}

}  // namespace letterdesk
