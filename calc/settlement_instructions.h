// The settlement instructions of a file without their window: the instruction fields of its
// balance record as the three pages show them, the load with its automatic lines (who
// attends, which documents and cheques change hands), the save, and the file's search task
// in the agenda that follows the Search choice.
//
// Invariants:
//  1. The instructions are fresh while the balance record's PARTY1 or DATEASET is empty; then
//     the automatic lines run at opening, from line 1 upward over what was there. They are
//     written only when the command took the file, under the balance record's lock; without
//     the file the pages show them and nothing is written; a refused lock skips them.
//  2. Received lines past the fourth and given lines past the sixth are dropped: the record
//     has no field for them.
//  3. The save writes nothing from a sheet whose load missed one of the file's four records,
//     nor after a "go" error on the kept conds or balance record; a refused balance lock
//     writes nothing and changes no agenda row.
#pragma once

#include "platform/mfc/cstring.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CSettlementDoc;
struct DATA4;

enum class InstructionKind { Text, Amount, Logical, Date };

struct InstructionField {
    const char* name;
    InstructionKind kind;
};
// Every instruction field the save writes, page by page (SEARCHFLAG, PAYOUTFLAG, the four
// totals and DATEASET apart).
const std::vector<InstructionField>& InstructionFields();

// The page values, by field name in capitals: texts without trailing blanks, amounts as stored
// (or as typed), dates as "%d/%m/%Y", logicals "T" or "F"; SEARCHFLAG and PAYOUTFLAG as their
// letter (blank for none); RECTOTAL, RECTTOTAL, GIVTOTAL and GIVBTOTAL as shown.
struct SettlementInstructions {
    CString Value(const char* field) const;
    void Set(const char* field, const CString& value);
    // The value itself, for a window's data exchange.
    CString& At(const char* field);
    bool Tick(const char* field) const;
    void SetTick(const char* field, bool on);

    std::map<std::string, CString> values;
    // Page 1, shown only: "Settlement", "Property Address", the booking and "Stamp First".
    CString settlement, propertyAddress, bookingDate, bookingTime, bookingPlace;
    bool stampFirst = false;
    // The file's four records as the load found them.
    bool loadedAll = false;
    long balanceRecord = 0, condsRecord = 0, propsRecord = 0, ratesRecord = 0;
    // The line counters the automatic lines share.
    int received = 0, given = 0;
    // The SEARCHFLAG stored when the sheet was loaded.
    CString storedSearch;
};

extern const char* const kSettlementNotBooked;  // "** Settlement Not Booked **"
extern const char* const kNoBookingTime;        // "  :   -   :  "
extern const char* const kVolumeFolioBlank;     // "    /    "

// The page values of the current file's instructions. 0 when the file has no balance, conds,
// props or rates record (no message); 1 otherwise, also when a table did not open (the pages
// then stay empty and loadedAll false). `fileHeld`: this command took the file, so fresh
// automatic lines may be written.
int LoadSettlementInstructions(CSettlementDoc& doc, SettlementInstructions& sheet, bool fileHeld);

// The automatic lines on the working values `w` (the balance record's instruction fields as
// stored, texts trimmed); `touched` collects the fields they set. `company` is the company
// table on its CODE index, null when it did not open.
void FillAttendingParties(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds, DATA4* company,
                          std::set<std::string>& touched);
void FillReceivedDocumentsAndGivenCheques(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds,
                                          DATA4* rates, DATA4* company, std::set<std::string>& touched);
void FillGivenDocumentsAndReceivedCheques(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds,
                                          DATA4* rates, DATA4* company, std::set<std::string>& touched);
void CancelPassThroughDocuments(SettlementInstructions& w, std::set<std::string>& touched);

enum class InstructionsSaveResult {
    Saved,
    InUse,     // the balance record's lock was refused: nothing written, the agenda unchanged
    NotSaved,  // the load missed a record, a table did not open or a "go" error was shown
};

// Writes every instruction field from the page values (texts as shown, amounts by
// ParseAmount, RECRTNUM as typed, dates by TextDateToDbf, the four totals from the amount
// boxes), then UpdateSearchAgendaEntry. DATEASET and the booking are not written.
InstructionsSaveResult SaveSettlementInstructions(CSettlementDoc& doc, const SettlementInstructions& sheet);

// When the Search choice differs from the SEARCHFLAG stored before the save: the file's mode
// "7" agenda rows deleted (each under its row lock; a refused one stays), then, for a booked
// file and a chosen search, one row added under the table lock: the settlement date, mode
// "7", "Check Search Required for Settlement on  %s" or "Full Search Required for Settlement
// on  %s", the file's conveyancer and STRTDATE today. `settlementDate` is conds DATEASET as
// stored.
void UpdateSearchAgendaEntry(CSettlementDoc& doc, const SettlementInstructions& sheet, const CString& settlementDate);
