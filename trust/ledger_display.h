// What a posting dialog shows of a ledger before the user posts, read without locks: the
// ledger's header found by its typed reference, the next number of a totals counter, and
// the file's business name and conveyancer from props. The posting reads the balance and
// the number again under its lock.
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

namespace trust {

struct LedgerDisplay {
    bool systemLedger = false;  // SYSTEMFLAG
    CString propertyAddress;    // PROPADD
    CString vendor;             // VENDOR
    CString purchaser;          // PURCHASER
    double closingBalance = 0;  // CLOSINGBAL
};

enum class LedgerLookup { Found, NotFound, NotOpened };
// Opens ledgers with index 24, seeks the typed reference (padded to 9; an empty one is not
// found) and reads the row when it is there and not deleted.
LedgerLookup ReadLedgerDisplay(CSettlementDoc& doc, const CString& typedReference, LedgerDisplay& shown);

// A totals counter's AMOUNT as the next number (-1 when totals did not open).
long ReadNextNumber(CSettlementDoc& doc, int record);

// The props row of the reference (index 11), when it is there and not deleted: the table
// stands on it. False for an empty reference.
bool SeekFile(DATA4* props, const CString& typedReference);
// props BUSSNAME (trailing blanks removed) of the file; "" when not found or deleted.
CString ReadBusinessName(CSettlementDoc& doc, const CString& typedReference);
// props CONVEY of the file on an open props (index 11 selected), or "UNKNOWN" when the
// reference is empty, the file missing or deleted, or its CONVEY blank.
CString ConveyancerOf(DATA4* props, const CString& typedReference);

}  // namespace trust
