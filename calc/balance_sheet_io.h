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

// ---- Reset ------------------------------------------------------------------------------------
extern const char* const kResetQuestion;
extern const char* const kResetPostedQuestion;
extern const char* const kResetDone;
extern const char* const kResetNotDone;

enum class BalanceResetResult {
    Declined,  // an answer was not Yes: nothing changed, the window stays open
    NotReset,  // said why (denied, not opened, no record, in use): nothing written, the window stays open
    Reset,     // "has been Reset" said: the window closes as Cancel does
};

// Asks kResetQuestion; without the file's lock (`fileLocked` false) shows ShowUpdateDenied's
// denial and writes nothing. On a finalised record whose automatic payments or journals ran
// (CheqAJou, CheqAPay, or a CheqRef beginning "JO ", "CH " or "EF ") asks kResetPostedQuestion
// too. Then blanks, under the record lock, only the balance-sheet fields: the lines, the four
// totals, CheqFin, CheqAJou, CheqAPay, BALCHEQ, BALAUTO and BALDATE; the settlement
// instructions of the same record stay. A record never finalised is left as it is.
BalanceResetResult ResetBalanceSheet(CSettlementDoc& doc, bool fileLocked);

// ---- totals -----------------------------------------------------------------------------------
// The sums of the sheet's amount texts (ParseAmount): every line and the lines with their T
// mark, and the number of lines whose amount is not zero.
struct BalanceSums {
    double receipts = 0;
    double trustReceipts = 0;
    double cheques = 0;
    double trustCheques = 0;
    int receiptLines = 0;
    int chequeLines = 0;
};
BalanceSums SumBalanceSheet(const BalanceSheetModel& sheet);

// A page's two warnings: its own side less the other ("%.2f"), "" when hidden. The B/S figure
// shows when the difference is not zero to the cent; the T/A figure only when the other side's
// trust total is the larger (so always negative).
struct BalanceWarnings {
    CString sheet;
    CString trust;
};
BalanceWarnings WarningsOf(double own, double other, double ownTrust, double otherTrust);

// Whether a finalised sheet offers the Chq box of a line: its T mark set and its Journal text
// beginning neither "CH", "JO" nor "EF" (a line already paid or journalled).
bool OffersChequeMark(bool finalised, const BalanceChequeLine& line);
