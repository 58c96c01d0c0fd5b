// Receipt clearance: the clearance types of cleardays (a receipt type with its business days
// to clear and whether it is banked with the drawer's details), their cut-off times, a
// ledger's uncleared funds and funds available, and the refusal of a cheque or journal that
// would draw on uncleared money. Every dialog that needs the types builds its own list with
// LoadClearanceList; nothing here keeps state.
//
// Design note.
//   1. A receipt records its type as the digit of the type's list position (ureceipt.TYPE);
//      the uncleared query matches the digit of each type's identifier. The two agree only
//      while identifiers count 0, 1, 2 ... in record order: the editor appends with the
//      next identifier (0 for the first), never deletes or reorders, and cleardays is
//      rewritten whole in list order inside one transaction.
//   2. One digit holds ten types: AddClearanceType refuses an eleventh.
//   3. A type's cut-off is today 00:00 stepped back NUMDAYS weekdays; a receipt dated after
//      its type's cut-off is uncleared, presented or not; a cancelled (deleted) one counts
//      only when it had been presented.
//   4. With no types there are no uncleared funds and no query runs.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/object.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DATA4;

// One clearance type in memory (a row of cleardays).
class CClearanceArray : public CObject {
public:
    CClearanceArray() = default;
    CString name;         // CLEARNAME, trailing blanks removed
    int days = 0;         // NUMDAYS
    int type = 0;         // TYPE, the identifier
    int64_t cutOff = 0;   // 0 until computed (ComputeCutOffs)
    int bank = 0;         // BANK: banked with the drawer's bank details
};

namespace trust {

// The list a dialog owns: entries in cleardays' record order, deleted with the list.
using ClearanceList = std::vector<std::unique_ptr<CClearanceArray>>;

// One entry per row of the open cleardays table from its first row in record order
// (days and type by the engine's integer reader, bank by its truth test); cut-offs 0.
ClearanceList LoadClearanceList(DATA4* cleardays);
// Opens cleardays (89), reads it and closes it. False when it did not open (the opener
// has told the user); the list is then empty.
bool ReadClearanceList(CSettlementDoc& doc, ClearanceList& list);

// Today 00:00 (the program's clock, local time) stepped back `days` times by a day, a
// Saturday reached stepping one day further and a Sunday two. 0 days gives today 00:00.
int64_t ClearanceCutOff(int days);
void ComputeCutOffs(ClearanceList& list);

// The terms "(TYPE = "%c" .AND. TRANSDATE > STOD("%s"))" of every type ('0' + identifier,
// its cut-off as "YYYYMMDD") joined by " .OR. "; "" for an empty list.
CString UnclearedTerms(const ClearanceList& list);
// The whole ureceipt query of a ledger: "REFNUM = <key> .AND. (PRESENTED .OR. ((.NOT.
// PRESENTED) .AND. (.NOT. DELETED()))) .AND. (<terms>)"; the reference key (padded to 9)
// enters as a quoted literal. "" for an empty list.
CString UnclearedQuery(const CString& reference, const ClearanceList& list);

struct UnclearedReceipts {
    double amount = 0;          // the sum of AMOUNT, rounded to cents
    std::vector<long> numbers;  // the receipt NUMBERs summed, in the table's order
    bool queried = false;       // false: no types, or the query could not run
};
// Runs the query on an open ureceipt of the session (with index 27 selected it is answered
// through the tag); the table's position afterwards is unspecified. A query the engine
// refuses sums nothing and leaves no pending error.
UnclearedReceipts QueryUnclearedReceipts(CSettlementDoc& doc, DATA4* ureceipt, const CString& reference,
                                         const ClearanceList& list);
// Opens ureceipt with index 27 without a lock, queries, closes. A table that does not
// open gives 0 (the opener has told the user).
UnclearedReceipts ReadUnclearedReceipts(CSettlementDoc& doc, const CString& reference, const ClearanceList& list);

// CLOSINGBAL - uncleared funds - amount, in cents.
double FundsAvailable(double closingBalance, double uncleared, double amount = 0);

// The refusal of a posting that would draw on uncleared funds.
enum class UnclearedDraw { Cheque, Journal };
extern const char kUnclearedFundsMessage[];   // "There are not enough funds available as ..."
extern const char kDrawUnclearedQuestion[];   // "Continue to draw on these funds?.\n"
extern const char kJournalUnclearedQuestion[];  // "Continue to journal these funds?.\n"
constexpr WORD kDrawUnclearedRight = 0x8000;   // TRUST_FLAG
// True when the posting must stop: uncleared funds not 0 (a journal: above 0) and funds
// available after the amount below 0 (both in cents), unless the user holds the right and
// answers Yes to the message with the question added. A user without it is told the
// message alone. No box when the funds suffice.
bool UnclearedFundsRefuse(const CSettlementDoc& doc, UnclearedDraw kind, double uncleared, double availableAfter);

// The editor's rules on a dialog's list.
extern const char kTooManyTypesMessage[];  // "No more than ten clearance types can be kept"
extern const char kNoRenameMessage[];      // "The Clearance Type for this entry cannot be renamed"
constexpr int kMaxClearanceTypes = 10;
// Whether a type may be added (fewer than ten types).
bool CanAddClearanceType(const ClearanceList& list);
// Appends a type with identifier = highest + 1 (0 for the first); false (nothing added)
// when ten types are kept.
bool AddClearanceType(ClearanceList& list, const CString& name, int days, bool bank);
// Changes the entry at `position`; its identifier stays. A changed name is refused (false,
// nothing changed) unless the entry is the one at position 1.
bool EditClearanceType(ClearanceList& list, int position, const CString& name, int days, bool bank);

}  // namespace trust
