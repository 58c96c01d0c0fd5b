// Automatic journals and payments from balance sheets, without windows: the files whose
// balance sheets still hold trust-account journal lines (BALAUTO) or payment lines (BALCHEQ)
// with each file's default line mask, the tick order, and the run that posts the ticked
// files' lines. The run locks totals, ledgers, transact, ljournal (journals) or lcheque and
// ucheque (payments) and balance together and posts every line of every file in one
// transaction; the questions of its checks are asked while the locks are held.
//
// Invariants:
//  1. All of it or none: a missing ledger at posting or any failed write rolls back the run.
//  2. Every posted line's CheqRef holds its transaction name ("JO %06d", "CH %06d"), so it
//     is never offered again.
//  3. Totals records 1 to 20 are read once under the lock and only the changed ones written
//     back (records 2, 3 and 4 by AMOUNT only).
#pragma once

#include "core/settlement_doc.h"
#include "trust/clearance.h"

#include <vector>

struct DATA4;

namespace trust {

enum class AutoRunMode { Journals, Payments };

constexpr int kBalanceSheetLines = 30;

// One listed file.
struct AutoJournalFile {
    CString reference;  // balance REFNUM as stored
    CString address;    // props PROPADD
    unsigned mask = 0;  // bit n-1: cheque line n is posted
    bool settled = false;
    bool ticked = false;
};

// The default lines of the balance record the table stands on.
unsigned DefaultLineMask(DATA4* balance, AutoRunMode mode);
// The files of the mode, in the order of the conds reference index: the balance flag of the
// mode, not cancelled, and no settlement date (or one before 1980), one at most 60 days
// ago, or money left in the ledger; files without default lines are left out.
std::vector<AutoJournalFile> ReadAutoJournalFiles(CSettlementDoc& doc, AutoRunMode mode);
// A balance-sheet line the pick list of the mode offers (CheqTA not tested).
struct OfferedLine {
    int line = 0;  // n, 1 to 30
    CString to, details, reference;
    double amount = 0;
    bool bankCheque = false;
};
// Journals: journal lines whose CheqRef names a ledger not yet journalled ("JO "); payments:
// payment lines not yet paid ("CH ", "EF "). Empty when the file has no balance record.
std::vector<OfferedLine> ReadOfferedLines(CSettlementDoc& doc, const CString& reference, AutoRunMode mode);

// The tick order after row `position` changed its tick: removed, and appended when ticked.
void UpdateTickOrder(std::vector<unsigned>& order, unsigned position, bool ticked);

enum class AutoRunOutcome {
    NoRows,    // nothing listed: the dialog closes
    Declined,  // not Yes to the question: nothing done, no refill
    Done,      // committed; "%d Journal(s) Created Automatically" (or cheques) shown
    Unable,    // "Unable to process" shown
};
struct AutoRunResult {
    AutoRunOutcome outcome = AutoRunOutcome::Unable;
    int count = 0;
};
// The run over `rows` (display order; ticks cleared by the checks) and `tickOrder`.
AutoRunResult RunAutoJournal(CSettlementDoc& doc, AutoRunMode mode, std::vector<AutoJournalFile>& rows,
                             const std::vector<unsigned>& tickOrder, const ClearanceList& clearance);

}  // namespace trust
