// The trust account's tables as the trust code reaches them: their catalogue numbers and
// index numbers, the 9-character reference key, the ledger seek and the transaction names
// (fields by name are core/record_fields.h's). Every trust table lives in the data folder's
// trustadb folder (AutoJOpt in the data folder itself).
#pragma once

#include "core/table_catalog.h"
#include "platform/mfc/cstring.h"

#include <initializer_list>

class CSettlementDoc;
class TableHandle;
struct DATA4;

namespace trust {

// ledgers (43), transact (48) and newIntBear (108) are the catalogue's own names.
using ::kLedgersTable;
using ::kNewIntBearTable;
using ::kTransactTable;

enum TrustTable : int {
    kLchequeTable = 42,
    kLjournalTable = 44,
    kLreceiptTable = 45,
    kTotalsTable = 47,
    kTrusprntTable = 49,
    kTrustaccTable = 50,
    kUchequeTable = 52,
    kUreceiptTable = 53,
    kAutoJOptTable = 78,
    kIbatransTable = 88,
    kCleardaysTable = 89,
};

enum TrustIndex : int {
    kLedgersRefIndex = 24,
    kUchequeRefIndex = 25,
    kUchequeNumIndex = 26,
    kUreceiptRefIndex = 27,
    kUreceiptNumIndex = 28,
    kLchequeNumIndex = 29,
    kLreceiptNumIndex = 30,
    kLjournalNumIndex = 31,
    kNewIntBearRefIndex = 32,
    kTransactRefIndex = 33,
    kTransactNumIndex = 34,
    kIbatransRefIndex = 45,
    kIbatransNumIndex = 46,
};

// A typed reference as the REFNUM key: the text followed by ten blanks, cut to 9.
CString ReferenceKey(const CString& typed);

// Seeks the reference on ledgers (index 24 selected); true when the seek finds the key and
// the row is not deleted, the table then standing on it. An empty reference is refused.
bool SeekLedger(DATA4* ledgers, const CString& typedReference);

// "RE %06d", "CH %06d", "EF %06d" or "JO %06d".
CString TransactionName(const char* prefix, long number);

// The current time of the program's clock as "%H:%M:%S", and today as "YYYYMMDD".
CString TimeNowText();
CString TodayDbf();

}  // namespace trust
