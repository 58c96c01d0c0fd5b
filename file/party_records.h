// The sellers and buyers of a settlement file: one record per party in vendor (39, index row
// 20) or purch (32, index row 13), tied to the file by REFNUM and ordered by ORDERNUM. These
// are the window-less record rules the Seller's - Buyer's sheet runs: listing a side with
// its company mix, writing a party with its composed address lines, adding a client,
// deleting, building the main party, and carrying a client's edited details into the
// parties of every open file.
//
// Invariants:
//   1. Listings select "REFNUM = key .AND. .NOT. DELETED()" sorted by ORDERNUM; deleted
//      records stay until the table is packed, so a record number stays valid while a page
//      holds it.
//   2. Only CreateMainParty makes a record main (FLAG "T", ORDERNUM 0, no client code, no
//      capacity); a write keeps the page's main mark.
//   3. Appends and client adds lock the whole side table, writes lock the one record,
//      deletes lock the table file; nothing is written without its lock, and every write is
//      refused while another user holds the current file.
//   4. A new client party takes 1 + the highest ORDERNUM of the side's other parties, so a
//      number given up by a delete is not given again.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

class CSettlementDoc;
struct DATA4;

namespace parties {
struct ThirdPartyRecord;
}

namespace file {

enum class PartySide { Buyers, Sellers };

int PartyTableOf(PartySide side);       // 32 or 39
int PartyIndexRowOf(PartySide side);    // 13 or 20
const char* PartySideWord(PartySide side);  // "Buyer" or "Seller"

// One listed party as the page's list shows it.
struct PartyRow {
    int order = 0;
    CString name;        // NAME, then a blank and CAPACITY when there is one
    CString clientCode;  // trimmed
    CString idDate;      // the client's CIVDATE as dd/mm/yyyy, "" when none
    CString phone;       // TELBUSI, else TELMOBI, else B_TELHOME
    bool main = false;
    long record = 0;
};

struct PartyList {
    std::vector<PartyRow> rows;
    CString companyMix;      // "", "N", "Y" or "B"
    long mainRecord = -1;
    long firstRecord = -1;
};

// The side's parties of the current file. A table or index that does not open gives the
// empty list.
PartyList ListParties(CSettlementDoc& doc, PartySide side);

// "N" no company counted, "Y" only companies, "B" both, "" nothing counted.
CString CompanyMixOf(int companies, int individuals);

// One address period as stored: three plain lines, the home telephone, the structured parts
// and the PO box mark (which the record does not keep: it is read back from line 1).
struct PartyAddress {
    CString lines[3];
    CString telHome;
    CString unitType, unitNumber, streetNumber, streetName, streetType, suburb, state, country, postcode;
    bool poBox = false;
};

// Any of street type, state, street name, suburb, country or postcode filled.
bool IsStructuredAddress(const PartyAddress& address);
// Line 1 begins with "PO BOX" or "P O BOX" (leading blanks ignored, any case).
bool IsPoBoxAddressLine(const CString& line1);

// The three stored lines of an address. `structuredShown`: the page shows the structured
// entry. Structured: line 1 the PO box line as entered (PO box mark set) or the unit and
// street ("Unit 3, 12 Smith Street "), line 2 "suburb state postcode", line 3 empty.
// Structured entry on screen with nothing filled: the lines as loaded when `loadedLines` is
// given, else all three empty. Plain entry: the lines as entered.
void ComposeAddressLines(const PartyAddress& address, bool structuredShown, CString out[3],
                         const CString* loadedLines = nullptr);

struct PartyRecord {
    CString name;
    int order = 0;
    bool main = false;
    CString greeting, postalName;
    PartyAddress prior, after;
    CString telBusiness, fax, pager, mobile, email;
    bool company = false;
    int companyType = 0;  // 0 to 3
    CString acn, abn;
    CString line1, line2;
    int titleType = 0;    // list index 0 to 3
    CString clientCode, capacity;
};

// Reads the record the table stands on (trailing blanks removed; TITLETYPE "0" or empty 0,
// "1" 1, "2" 2, anything else 3; the PO box marks from lines 1).
void ReadPartyRecord(DATA4* table, PartyRecord& party);
// The party at `record` of the side; false when it cannot be read.
bool LoadParty(CSettlementDoc& doc, PartySide side, long record, PartyRecord& party);

enum class PartyWrite {
    Written,
    NotOpen,        // a table or index did not open, or the record is not there
    HeldByOther,    // another user holds the current file
    Locked,         // the record or the table lock was refused
    Failed,         // the write failed; its message, naming the cause, was shown
};

// How the page shows each address when the party is written.
struct PartyLayout {
    bool priorStructured = false;
    bool afterStructured = false;
    // The lines as loaded, kept when a structured entry holds nothing.
    CString loadedPrior[3], loadedAfter[3];
};

// Writes the party into `record` (-2: a new record appended first under the table lock,
// whose number is put into `record`).
PartyWrite SaveParty(CSettlementDoc& doc, PartySide side, long& record, const PartyRecord& party,
                     const PartyLayout& layout);

// Failed: the write failed; its message, naming the cause, was shown.
enum class ClientAdd { Added, AlreadyEntered, NotOpen, Locked, Failed };
struct ClientAddResult {
    ClientAdd outcome = ClientAdd::NotOpen;
    long record = 0;
    int order = 0;
};
// Adds the client as a party of the side (the listed rows are checked for the code first).
// `givenNameFirst`: the file keeps individuals' names given name first. A failed flush
// shows "Error flushing contents to disk"; the client is stamped with LASTUSER and LASTDATE
// when its table lock is granted.
ClientAddResult AddClientParty(CSettlementDoc& doc, PartySide side, const CString& clientCode,
                               const PartyList& listed, bool givenNameFirst);

// Marks the party deleted under the table file's lock.
PartyWrite DeleteParty(CSettlementDoc& doc, PartySide side, long record);

// "SMITH, John" -> "John SMITH"; without a comma the name comes back unchanged.
CString GivenNameFirst(const CString& name);

// One piece of a main party's name: NAME (trimmed), " (ACN: " + A.C.N. + ")" for a company
// with one, " " + capacity when there is one.
CString MainPartyPiece(const CString& name, bool company, const CString& acn, const CString& capacity);

// The two questions of the main party's building, answered Yes (true) or No.
using AskYesNo = std::function<bool(const CString& question)>;
extern const char kCreateMainQuestion[];
extern const char kKeepMainQuestion[];
// Builds or renames the side's main party (nothing for a side with fewer than two
// parties once the main is set aside); `greetingStyle` is RateRankBL.
void CreateMainParty(CSettlementDoc& doc, PartySide side, const PartyList& listed, int greetingStyle,
                     const AskYesNo& ask);

// Copies the edited client's details into every buyer and seller that names it in a file
// neither cancelled nor settled before today (files without conds are passed over); a
// party whose record lock is refused is passed over. The number of parties written.
int SpreadClientDetails(CSettlementDoc& doc, const parties::ThirdPartyRecord& client, bool givenNameFirst);

// The file's props PFLAGS bit 4: individuals' names given name first.
constexpr int kGivenNameFirstFlag = 4;
bool FileKeepsGivenNameFirst(CSettlementDoc& doc);

}  // namespace file
