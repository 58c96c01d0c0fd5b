// Small readers shared by the adjustment and the cancellation of cheques and receipts:
// opening a table on one index for a look-up, positioning by a query, the live rows of a
// number.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

struct DATA4;

namespace trust {

enum class ItemKind { Cheque, Receipt };

// Opens the table with the index selected; false (nothing left open) when either did not
// open (the opener told the user).
bool OpenItemTable(CSettlementDoc& doc, DATA4** table, int tableNumber, int index);

// The unpresented table of the kind (ucheque, ureceipt) or its log (lcheque, lreceipt),
// on its NUMBER index, as OpenItemTable.
bool OpenNumbered(CSettlementDoc& doc, DATA4** table, ItemKind kind, bool log);

// "NUMBER = n .AND. .NOT. EFTCHQ": a cheque of that number, live or not.
CString UnpresentedChequeQuery(long number);

// Stands the table on the first row of the query in its selected order; false when none
// (or the query does not parse).
bool PositionOnFirst(CSettlementDoc& doc, DATA4* table, const CString& query);

// The record numbers of the query's rows, in the selected order.
std::vector<long> RecordsOfQuery(CSettlementDoc& doc, DATA4* table, const CString& query);

// Writes the changed current record; 0 or the engine's code (shown).
int FlushRow(DATA4* table);

// Seeks the number on the table's NUMBER index and skips deleted rows; true when a live row
// of the number stands current.
bool SeekLiveNumber(DATA4* table, long number);

}  // namespace trust
