// The interest-bearing accounts (IBAs) without windows: newIntBear holds one row per account
// (a ledger may have several, told apart by BANKACCOUN), ibatrans one row per movement of
// an account, and totals record 17 their sum. What every IBA dialog shares lives here: the
// account line of the drop-downs, the account and transaction queries, the walks over a
// ledger's accounts, the posting frame, the account editor's write and the opening with its
// initial deposit.
//
// Invariants the writes here keep (and the IBA postings must keep):
//  1. Record 17's AMOUNT equals the sum of AMOUNT over the live newIntBear rows.
//  2. An account's ibatrans rows (same REFNUM and NUMBER) carry TRANSNUM 1, 2, ... up to the
//     account's TRANSNUM, each once, and each BALANCE is the account's AMOUNT after it.
//  3. A write that touches more than one table happens in one database transaction: after
//     a failure or a crash at any write, all of it is in the tables or none of it.
//  4. An account is found by its reference and account number compared at their full field
//     widths (REFNUM 9, BANKACCOUN 15): account "123" never finds "1234".
#pragma once

#include "core/settlement_doc.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"

#include <vector>

struct DATA4;

namespace trust {

constexpr int kIbaNumberWidth = 15;  // newIntBear BANKACCOUN, ibatrans NUMBER

// "Bank: %s, Branch: %s, AccNum: %s", each part trimmed on the right.
CString IbaAccountLine(const CString& bank, const CString& branch, const CString& number);
// The account number of an account line: the text after the first "AccNum: "; "" without one.
CString IbaAccountNumberOf(const CString& line);

// The engine queries of one account and of its transactions, the values cut and
// blank-padded to their fields' widths and quoted as literals (any text is safe in them):
// "REFNUM = <ref> .AND. BANKACCOUN = <number> .AND. .NOT. DELETED()" over newIntBear and
// "REFNUM = <ref> .AND. NUMBER = <number> .AND. .NOT. DELETED()" over ibatrans.
CString IbaAccountQuery(const CString& reference, const CString& number);
CString IbaTransactionQuery(const CString& reference, const CString& number);

// One newIntBear row, texts trimmed on the right.
struct IbaAccount {
    long record = 0;
    CString reference, bank, branch, number, behalfOf;
    CString unit, streetNumber, streetName, streetType, suburb, state, postcode;
    CString openDate;  // "YYYYMMDD" or ""
    double amount = 0;
    long transNum = 0;
    CString Line() const { return IbaAccountLine(bank, branch, number); }
};
// The row the table stands on.
IbaAccount ReadIbaAccount(DATA4* newIntBear);

// The live accounts of a ledger in index order (newIntBear open with index 32 selected):
// seek the reference key and continue while it matches. Leaves the table's position moved.
std::vector<IbaAccount> IbaAccountsOf(DATA4* newIntBear, const CString& reference);
// Every live account in index order (the walk from the empty key through the whole index).
std::vector<IbaAccount> AllIbaAccounts(DATA4* newIntBear);
// Whether one of `accounts` has that number as it would be stored (cut to the field's
// width, trimmed on the right).
bool IbaNumberInUse(const std::vector<IbaAccount>& accounts, const CString& number);

// One ibatrans row, texts trimmed on the right.
struct IbaTransaction {
    long record = 0;
    long transNum = 0;
    CString recNum;  // REC_NUM as stored, trimmed on both sides; "" when empty
    CString name, behalfOf, dbfDate, user, details, number;
    double amount = 0, balance = 0;
};
// An account's transactions through a relation over ibatrans with IbaTransactionQuery,
// sorted on TRANSNUM. Leaves the table's position moved.
std::vector<IbaTransaction> IbaTransactionsOf(DATA4* ibatrans, const CString& reference, const CString& number);

// "Unable to issue cheques as the files are locked.\n\tTry again."
extern const char kIbaFilesLockedMessage[];
// "Error when writing Cheque information.\nPlease re-enter cheque details.\n\nIf problem
// pesists, please contact Ferrowin"
extern const char kIbaWriteErrorMessage[];

// The IBA posting frame: totals (47), ibatrans (45, 46) and newIntBear (32) opened in this
// order, locked together with two attempts and automatic unlocking off, one transaction;
// roll back when anything failed, else commit; the tables closed and the engine's settings
// restored on every path out (TrustPostingRun).
//
//   IbaPostingRun run(doc);
//   if (!run.Start(kIbaFilesLockedMessage)) ...;     // nothing posted; run.LockRefused()
//   if (run.FindAccount(reference, number)) { ... run.Check(write) ... }
//   const bool posted = run.Finish(kIbaWriteErrorMessage);
class IbaPostingRun {
public:
    explicit IbaPostingRun(CSettlementDoc& doc) : m_run(doc, 2) {}

    // Connects, opens, locks and begins. False when a table or index did not open (the
    // opener told the user) or the lock was refused (`lockMessage` shown): nothing posted.
    bool Start(const CString& lockMessage);
    bool LockRefused() const { return m_lockRefused; }

    DATA4* Totals() const { return m_run.Table(kTotalsTable); }
    DATA4* Transactions() const { return m_run.Table(kIbatransTable); }
    DATA4* Accounts() const { return m_run.Table(kNewIntBearTable); }

    // Positions newIntBear on the live account of the reference and number (IbaAccountQuery);
    // false, with the failed mark set, when there is none.
    bool FindAccount(const CString& reference, const CString& number);
    // Positions newIntBear on the ledger's first live account in index order; false (failed)
    // when the ledger has none.
    bool FindFirstAccount(const CString& reference);

    // ORs an operation's result into the failed mark; returns it.
    int Check(int result) { return m_run.Check(result); }
    void Fail() { m_run.Fail(); }
    bool Failed() const { return m_run.Failed(); }

    // Rolls back when failed, else commits; closes. Then shows `errorMessage` when failed
    // (empty: nothing) and the commit error when the engine's commit or rollback failed.
    // True when the posting is in the tables. A run that never started counts as failed.
    bool Finish(const CString& errorMessage);
    bool CommitError() const { return m_run.CommitError(); }

private:
    TrustPostingRun m_run;
    bool m_lockRefused = false;
};

// Writes the account's changed row at once (so a failing write fails the posting before
// the commit); 0 or the engine's code (shown).
int WriteCurrentRow(DATA4* table);

// ---- The account editor's write ----------------------------------------------------------

// The bank and address texts of an account as the editor takes them.
struct IbaAccountDetails {
    CString bank, branch, number, behalfOf;
    CString unit, streetNumber, streetName, streetType, suburb, state, postcode;
};

// "Unable to create new IBA. Please try again"
extern const char kIbaCreateLockMessage[];

enum class IbaWriteResult { Written, NotOpened, LockRefused, Failed };

// Creating (editedRecord -1): a new newIntBear row with the details, REFNUM = the key of
// `reference`, OPENDATE = `openDbfDate`, TRANSDATE today, TRANSTIME now, TRANSNAME the
// user (trailing digit dropped), AMOUNT 0, TRANSNUM 0. Editing: the bank, behalf-of and
// address fields of that record only. newIntBear alone is locked, in one transaction; no
// ibatrans row and no totals change.
IbaWriteResult WriteIbaAccount(CSettlementDoc& doc, long editedRecord, const CString& reference,
                               const CString& openDbfDate, const IbaAccountDetails& details);

// ---- Opening an account with its initial deposit -------------------------------------------

struct IbaOpening {
    CString reference;  // as typed
    CString dbfDate;    // OPENDATE, TRANSDATE and record 17's DATE
    CString bank, branch, number;
    CString user;       // TRANSNAME of both rows
    double amount = 0;
    bool overrideFirst = false;  // rewrite the ledger's first account instead of adding one
};

// "Unable to lock Int Bear File"
extern const char kIbaOpeningLockMessage[];

// In one IBA posting run. A new account: a newIntBear row with AMOUNT = the amount and
// TRANSNUM 1, an ibatrans row "Initial Deposit" (TRANSNUM 1, AMOUNT and BALANCE the amount,
// TRANSTIME "00:00:00") and record 17 up by the amount. An override of the ledger's first
// account with old balance B and last number N: the row gets the new reference, dates, bank
// fields, user and AMOUNT = the amount, TRANSNUM N + 1; the "Initial Deposit" row carries
// N + 1, AMOUNT = amount - B and BALANCE = the amount; record 17 moves by amount - B.
// A refused lock shows kIbaOpeningLockMessage, a failed write kIbaWriteErrorMessage;
// either way nothing is written.
IbaWriteResult PostIbaOpening(CSettlementDoc& doc, const IbaOpening& opening);

// ---- The trial balance's rows ---------------------------------------------------------------

constexpr int kIbaTrialBalanceColumns = 9;
struct IbaReportRow {
    CString cells[kIbaTrialBalanceColumns];
    bool right[kIbaTrialBalanceColumns] = {};
};

// "%s - Trust Account IBA Trial Balance as at %s" with the firm's name and now as
// "%d/%m/%Y %H:%M:%S".
CString IbaTrialBalanceTitle(CSettlementDoc& doc);
// Per ledger in index order, per live account of it: the seven label rows, an empty row, the
// heading row, one row per transaction (or "No Transactions") and an empty row. No rows when
// ledgers, props, newIntBear or ibatrans cannot be opened.
std::vector<IbaReportRow> IbaTrialBalanceRows(CSettlementDoc& doc);

}  // namespace trust
