// What the balance-sheet builders share: seeks, the acting-for code, the amount tests and
// adding a line with its counter raised. For this folder's builders only.
#pragma once

#include "calc/balance_sheet.h"

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct DATA4;

namespace balance_detail {

// The first character of GetActingCode; a space when it is empty.
char ActingCode(const CSettlementDoc& doc);

// Seeks the current file's reference key exactly; false for a null table or no such record.
bool SeekFile(const CSettlementDoc& doc, DATA4* table);
// Seeks `code` padded to six characters ("%-6s") on the table's CODE index. False for a null
// table, a blank code, no such record, or (with `live`) a record marked deleted.
bool SeekCode(DATA4* table, const CString& code, bool live);

// A field's first character without trailing blanks; a space when blank or missing.
char Letter(DATA4* table, const char* name);

// The amount tests, on the amount rounded to cents.
bool NotZero(double amount);
bool AboveZero(double amount);
bool BelowZero(double amount);

// The counter raised, then the line added.
void Cheque(CSettlementDoc& doc, BalanceSheetModel& sheet, const CString& payee, const CString& details, int kind,
            double amount, bool trust);
void Receipt(BalanceSheetModel& sheet, const CString& receivedFrom, const CString& details, double amount, bool trust);

}  // namespace balance_detail
