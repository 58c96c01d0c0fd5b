// Loading the balance sheet of the current file from its record (or building it afresh while the
// record is unused) and saving it back, with the two flags that tell the trust account's
// automatic payments and journals whether the file still has work for them.
//
// Invariants:
//  1. A record is used when CheqTotal or ReceTotal, rounded to cents, is not zero; a used
//     record loads as stored text (amounts and CheqRef unchanged), an unused one is rebuilt on
//     every load and the build writes nothing.
//  2. A DATEASET that is blank or does not convert to a date is no settlement date: BALDATE
//     stays blank and every journal code is blank.
//  3. The save writes under the record's own lock only; a CheqRef that a trust run posted
//     ("JO ", "CH ", "EF " or the cancelled mark) since the load is kept, not overwritten.
#pragma once

#include "calc/balance_sheet.h"

#include "platform/mfc/cstring.h"

class CSettlementDoc;

// The message shown once when journal codes are configured but the file has no settlement date.
extern const char* const kNoSettlementDateJournalText;

// Fills `sheet` (freshly constructed) for the current file: opens balance, props, conds, rates,
// company, localauthority and trustacc in that order (any failure: tables closed, sheet left
// empty), reads AUTOCREATE, fills JournalCodes() from conds DATEASET (blanks it without a conds
// record), then loads a used record or builds the lines (BuildBalanceSheetLines) with props
// FromComp, STRATACNEW, the plan word of MODE and NUMBER, and BALDATE "%Y%m%d" of the settlement
// date. No balance record: the sheet stays empty. `mortgageJournal` is set from the doc.
void LoadBalanceSheet(CSettlementDoc& doc, BalanceSheetModel& sheet);

// The plan word of props MODE: "S" "Strata Plan", "P" "Plan", "D" "Diagram", "E" "Deposited
// Plan", "Y" "Survey-Strata Plan", anything else "".
CString PlanWordOfMode(const CString& mode);

// Sets `pendingPayment` for a trust line marked Chq whose reference is blank or begins neither
// "CH " nor "EF "; sets `pendingJournal` for a trust line not marked Chq whose reference is not
// blank, does not begin "JO " and is not blank once "_" and "/" read as blanks. Only ever sets.
void FlagPendingTrustLine(bool trust, const CString& reference, bool cheque, bool& pendingPayment,
                          bool& pendingJournal);

enum class BalanceSaveResult {
    Saved,
    InUse,     // the record's lock was refused: nothing written
    NotSaved,  // the table did not open, no record, or the engine refused the write
};

// Writes every balance-sheet field of the current file's record (CheqFin "T", the lines, the
// four totals by ParseAmount, BALDATE, BALCHEQ and BALAUTO) under the record's lock. Shows no
// message of its own (the table's open messages aside).
BalanceSaveResult SaveBalanceSheet(CSettlementDoc& doc, const BalanceSheetModel& sheet);
