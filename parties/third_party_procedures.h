// Every write to the company, localauthority and clients tables: opening a mode's table,
// making a client's code, testing a code against the other two tables, saving a new record
// in a deleted record's place, updating, deleting, and carrying a client's new details into
// the parties of the client's unsettled files. Each call opens the tables it needs and closes
// them before it returns; failures are reported in message boxes and write nothing.
//
// A new record's code is made or tested only under the lock of the whole table, so two
// stations adding at once never store the same code.
#pragma once

#include "core/record_fields.h"
#include "core/table_access.h"
#include "parties/third_party_record.h"

#include <functional>

class CSettlementDoc;

namespace parties {

// Opens the mode's table with its indexes in order (CODE selected last). False, and the
// table closed, when any of them does not open.
bool OpenThirdPartyTable(CSettlementDoc& doc, const CString& mode, TableHandle& table);

// The first candidate code of a new client named `name` ("%s%03d": prefix and the next
// number after the largest its prefix has in `clients`); "" when the prefix is at 999.
CString NextClientCode(DATA4* clients, const CString& name);
// The three-character prefix a client's name gives: letters and digits in capitals, zeros
// for what is missing ("Smith & Co" SMI, "Al" AL0, "&&" 000).
CString ClientCodePrefix(const CString& name);

struct CodeCheck {
    bool checked = false;  // false: a table did not open; nothing can be said
    bool taken = false;    // the code is held in one of the other two tables
    CString tableName;     // of the table last looked in ("Company", ...)
    CString code;          // mode "C": the first free code from the one given, padded
    bool exhausted = false;  // mode "C": no free number left for the prefix
};
// Whether `code` is held in the two tables other than the mode's; for mode "C" the code is
// advanced until neither those tables nor the open `clients` table (`own`) hold it.
CodeCheck CodeUsedElsewhere(CSettlementDoc& doc, const CString& mode, const CString& code, DATA4* own);

// Shows the editor again with the values the user typed; true for OK (values updated).
using EditAgain = std::function<bool(ThirdPartyRecord& values)>;

// Writes the values into the table's deleted record, emptied first, or else into a new
// record; the caller holds the lock of the whole table. False, with the engine's error shown
// and nothing written, when the engine refuses; the record number written otherwise.
long WriteNewThirdParty(CSettlementDoc& doc, DATA4* table, ThirdPartyRecord& values);

struct SaveResult {
    bool saved = false;
    long recordNumber = 0;  // of the record written
    CString civDate;        // UpdateThirdParty in mode "C": the client's CIVDATE as stored
};

// Turns a confirmed editor into a new record: refused codes show their message and the
// editor again until it is cancelled or the record is written. In mode "C" the made code is
// stored in values.code, padded.
SaveResult SaveNewThirdParty(CSettlementDoc& doc, const CString& mode, ThirdPartyRecord& values,
                             const EditAgain& editAgain);

// Writes the confirmed editor back into record `recordNumber`, which must still hold
// values.code; in mode "C" then offers the client's unsettled files the new details.
SaveResult UpdateThirdParty(CSettlementDoc& doc, const CString& mode, long recordNumber, ThirdPartyRecord& values);

// Marks the live record of `code` deleted under a lock of the whole table (two attempts).
// A client still named by a live buyer or seller row is refused. True when a record was marked.
bool DeleteThirdParty(CSettlementDoc& doc, const CString& mode, const CString& code);

// Asks whether to copy the client's saved details into the buyer and seller rows of the
// client's unsettled files, and on Yes does; returns the number of rows updated.
int UpdateClientParties(CSettlementDoc& doc, const ThirdPartyRecord& client);

}  // namespace parties
