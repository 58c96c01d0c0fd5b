// The trust account status check: the running figures of the totals against the detail
// tables, read without locks, each table once from top to bottom; nothing is written.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

namespace trust {

// One line of the status: a totals record's AMOUNT and its DATE ("YYYYMMDD" or "").
struct StatusFigure {
    double amount = 0;
    CString dbfDate;
};

struct TrustStatusFigures {
    // Sums of the detail tables (0 for a table that did not open) and their counts.
    double unpresentedCheques = 0, unpresentedReceipts = 0;
    int unpresentedChequeCount = 0, unpresentedReceiptCount = 0;
    double chequeLog = 0, receiptLog = 0, journalLog = 0;
    double interestBearing = 0, ledgers = 0;
    int interestBearingCount = 0, ledgerCount = 0;
    // Records 1 to 10 and 17 of the totals, by record number (index 0 unused).
    StatusFigure record[18];

    double TotalBalance() const { return record[1].amount + record[17].amount; }
    double CurrentLedgerBalance() const { return record[2].amount + record[4].amount - record[3].amount; }
    double CurrentBankBalance() const { return record[7].amount + record[6].amount - record[5].amount; }
};

// The seven scans (each under a "Summary Check" progress window) and the totals records.
// A failed go on the totals shows the engine message and keeps what the record holds.
TrustStatusFigures ScanTrustStatus(CSettlementDoc& doc);

// The disagreements in the order they are told: "Incorrect IBA Balance", "Incorrect Current
// Balance\nCurrent Balance $%.2f - Ledgers $%.2f", "Incorrect Unpresented Receipts",
// "Incorrect Unpresented Cheques", "Incorrect Log Cheques", "Incorrect Log Receipts",
// "Incorrect Log Journal"; only when there is none of these, "Not Balanced" when record 1
// differs from the Current Ledger Balance or from the Current Bank Balance.
std::vector<CString> StatusMessages(const TrustStatusFigures& figures);

}  // namespace trust
