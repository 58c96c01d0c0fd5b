// The cheque and receipt inquiry without windows: one look-up of the unpresented-item
// registers by number, deleted rows included, read without locks.
#pragma once

#include "core/settlement_doc.h"

namespace trust {

enum class RegisterKind { Cheque = 0, Eft = 1, Receipt = 2 };

// The whole number formed by the text's leading digits (0 without any).
long LeadingNumber(const CString& text);

// One register row as the inquiry shows it: texts as stored, trimmed on the right (numbers
// on both sides); the
// dates as dd/mm/yyyy.
struct RegisterRecord {
    CString reference, transNum, transDate, name, amount, presented, presentedDate;
    CString add1, add2, add3;
    CString eftOrDeposit;  // EFTCHQ for cheques and EFTs, DEPOSITNUM for receipts
    CString conveyancer, drawer;
    CString deleted;       // "Y" or "N"
    CString type;          // receipts: TYPE
};

// ucheque (index 26) with "NUMBER = n .AND. .NOT. EFTCHQ" or "... .AND. EFTCHQ", or
// ureceipt (index 28) with "NUMBER = n". When several rows match, the last one read. False
// when none matched or the table did not open.
bool FindRegisterRecord(CSettlementDoc& doc, RegisterKind kind, const CString& numberText, RegisterRecord& found);

}  // namespace trust
