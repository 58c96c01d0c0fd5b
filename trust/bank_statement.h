// Presenting from a bank statement file, without windows: the file read line by line through
// the statement reader ("bankfeed.dll"), the debit lines matched to unpresented cheques, the
// duplicates found, the totals text, and the presentation of the ticked lines.
//
// Invariants:
//  1. Nothing is written before PresentStatementLines; reading and matching take no lock.
//  2. PresentStatementLines marks, under one lock of totals, ucheque and ureceipt and in one
//     transaction, only rows still unpresented and not deleted, and moves records 5, 6 and 7
//     by the AMOUNTs of the rows it marked: an item presented elsewhere since the file was
//     read is skipped and never presented twice.
//  3. Records 5, 6 and 7 are written (stamped) even when no line is ticked.
#pragma once

#include "core/settlement_doc.h"
#include "trust/bank_statement_lines.h"
#include "trust/presentation.h"

#include <vector>

namespace trust {

extern const char kNoBankCodeMessage[];        // "Bank Code has not been set in the Trust Bank Details!..."
extern const char kUnableToLoadFormat[];       // "Unable To Load %s"
extern const char kBankFileUnopenedFormat[];   // "Unable to open the bank file %s"
extern const char kPresentFromBankQuestion[];  // "OK To Proceed To Present From Bank Statement"
extern const char kBankFeedModule[];           // "bankfeed.dll"

// Reads the file through the reader for the trust account's bank code; each problem shows
// its message (and a count of lines left out, when any). Lines dated after today or before
// the first transaction of transact are named and can be neither ticked nor presented. A
// fourth column that cannot be told from a running balance is asked about first (Yes/No); No
// reads nothing (OtherLayout).
BankStatement ReadBankStatement(CSettlementDoc& doc, const CString& path, const char* module = kBankFeedModule);
// Before a bank file is chosen: false after kNoBankCodeMessage when the trust account has no
// bank code, so that nobody picks a file that cannot be read (false also when trustacc does
// not open, after its opener's message).
bool CheckBankCodeSet(CSettlementDoc& doc);

// Matches the debit lines to ucheque by number and amount (lines of presented cheques are
// removed) and marks the duplicates; the lines of a statement that read.
void MatchStatementLines(CSettlementDoc& doc, std::vector<StatementLine>& lines);
// Marks the lines that share a number and an amount with a later line: those are purple,
// unticked and fixed, and the last of them purple only (MatchStatementLines does this last).
void MarkDuplicateLines(std::vector<StatementLine>& lines);
// The duplicate and mismatch lists, in the order they are shown (none, one or two).
std::vector<CString> MatchingMessages(const std::vector<StatementLine>& lines);
// "There are %d Duplicate Cheques" and/or "... %d Mismatched Cheques"; "" when neither.
CString MatchingCountText(const std::vector<StatementLine>& lines);
// "+ Credits $%.2f - Debits $%.2f = $%.2f" over the ticked lines.
CString StatementTotalsText(const std::vector<StatementLine>& lines, double openingBalance);

enum class StatementOutcome { Presented, NotOpened, LockRefused, Failed, CommitError };
struct StatementResult {
    StatementOutcome outcome = StatementOutcome::NotOpened;
    std::vector<size_t> processed;  // the lines to take out of the grid
    int marked = 0;
};
StatementResult PresentStatementLines(CSettlementDoc& doc, const std::vector<StatementLine>& lines,
                                      PresentationBatch& batch);

}  // namespace trust
