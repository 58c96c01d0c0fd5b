// TrustTotals: the numbered records of the totals table, the trust account's running
// figures and its next-number counters, reached by record number. Changes happen only under
// the posting's lock of the whole table, inside its transaction (TrustPostingRun); readers
// that only show figures read without a lock.
#pragma once

#include "platform/mfc/cstring.h"

struct DATA4;

namespace trust {

enum TotalsRecord : int {
    kTrustBalance = 1,         // the sum of every ledger's CLOSINGBAL
    kBroughtForward = 2,       // record 1 at the last end of month
    kMonthCheques = 3,         // cheques and payments since the last end of month
    kMonthReceipts = 4,        // receipts since the last end of month
    kUnpresentedCheques = 5,
    kUnpresentedReceipts = 6,
    kBankBalance = 7,          // as the bank statement shows it
    kChequeLogTotal = 8,       // since the last end of day
    kReceiptLogTotal = 9,
    kJournalLogTotal = 10,
    kEndOfDayFigure = 11,      // read by end of day, never written
    kNextCheque = 12,
    kNextReceipt = 13,
    kNextJournal = 14,
    kLastEndOfDayBank = 15,    // record 7 at the last end of day
    kNextDeposit = 16,
    kInterestBearing = 17,     // the interest-bearing accounts together
    kNextManualCheque = 18,    // 0: no handwritten cheques
    kLastEndOfMonth = 21,      // DATE only
    kNextEft = 22,
    kLastIbaReceipt = 23,      // NAME "IBA_Rec": the last number used
};

class TrustTotals {
public:
    explicit TrustTotals(DATA4* totals) : m_totals(totals) {}

    // Positions on the record (GoRecordChecked: a failure shows the engine message) and
    // reads its AMOUNT. Returns 0 or the engine's code; `amount` is 0 after a failure.
    int Read(int record, double& amount);
    // Reads the record's DATE ("YYYYMMDD", "" when blank); 0 or the engine's code.
    int ReadDate(int record, CString& dbfDate);

    // AMOUNT += signedAmount. With a date, DATE = `dbfDate` and TIME = `time` as well;
    // without one, DATE and TIME stay. 0 or the engine's code.
    int Move(int record, double signedAmount);
    int Move(int record, double signedAmount, const CString& dbfDate, const CString& time);
    // AMOUNT = value, DATE and TIME untouched.
    int Set(int record, double value);

    // Draws the next number of a counter record under the posting's lock: reads AMOUNT again;
    // when it differs from `shown` (another workstation took that one) shows `assignedFormat`
    // ("Receipt %d assigned.") with the number read. Writes number + 1 with DATE and TIME.
    // `number` gets the number to use; 0 or the engine's code.
    int Draw(int record, long shown, const char* assignedFormat, const CString& dbfDate, const CString& time,
             long& number);

private:
    int Write(double amount, const CString* dbfDate, const CString* time);
    DATA4* m_totals;
};

}  // namespace trust
