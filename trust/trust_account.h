// The trust account record (trustacc, one record: the first is the one used): the bank's
// details, the texts printed on cheques, receipts and bank-cheque lists, and the options of
// the postings, period ends and statements. ReadTrustAccount gives any operation the
// record without a lock (a posting reads BankCOver, the main frame BankSetup);
// TrustAccountSession is the account details dialog's hold on it: totals, trustacc and
// cleardays locked whole from loading until the session ends, and OK's writes of the
// record, the bank balance (totals record 7) and the clearance types in one transaction.
#pragma once

#include "core/settlement_doc.h"
#include "trust/clearance.h"

#include <functional>

struct DATA4;

namespace trust {

// Every field the account details show. AUTOLAST, DAYSCLEAR, SPLITDISB, AUTOJOURN and
// BALCHEQUE have no box and are never written here.
struct TrustAccountDetails {
    CString bankName;       // BankName
    CString bankCode;       // BankCode
    CString bankBranch;     // BankBranch
    CString bankPhone;      // BankTeln
    CString bankFax;        // BankFaxn
    CString bankAccount;    // BANKACCOUN, the account's name ("Credit To")
    CString bankNumber;     // BankNumber
    CString bankAbn;        // BankAbn: the box labelled "Company ACN", printed as the A.B.N.
    CString bankAcn;        // BankAcn: the box labelled "ABN"
    CString chequeNote;     // BankCNote
    CString receiptNote;    // BankRNote
    CString chequeFreeText;   // CFreeText
    CString receiptFreeText;  // RFreeText
    CString chequeListLine1;  // BankLine1
    CString chequeListLine2;  // BankLine2
    CString pickupTime;     // BankTime
    CString attention;      // BankAttn
    double boardPercent = 0;  // BankASBP, one decimal
    CString boardLedger;    // BanksASB: the supervisory-board deposit's ledger
    bool allowNegativeCheques = false;   // BankCOver
    bool allowNegativeAtEndOfDay = false;  // BankOver
    bool negativeLedgerReport = false;   // AUTOAMTPR
    bool summaryTrialBalance = false;    // EOMSUMMARY
    bool monthlyLogs = false;            // BankMLog
    int reportFlags = 0;                 // FLAGS1: kFlag... bits
    bool setupCompleted = false;         // BankSetup
    bool noLedgersOnArchive = false;     // BankArch
    bool noNotePadOnArchive = false;     // PNotePad
    bool disbursementsOnStatement = false;  // INCTAXINV
    bool transferFeeOnStatement = false;    // REGOONSTAT
    bool groupDisbursements = false;        // GROUP_DISB
    bool onlineStamping = false;            // ONLINESTAM
    CString feesHoldingLedger;   // SETTFEEACT
    bool autoCreateLedgers = false;         // AUTOCREATE
};

// FLAGS1's report checks.
enum TrustReportFlag : int {
    kFlagBankStatement = 1,
    kFlagChequeLog = 2,
    kFlagDepositSlips = 4,
    kFlagJournalLog = 8,
    kFlagReceiptLog = 16,
};

// The first record of an open trustacc into `details` (all empty for an empty table).
void LoadTrustAccount(DATA4* trustacc, TrustAccountDetails& details);
// Opens trustacc (50) without a lock, reads its first record, closes. False when it did
// not open (the opener has told the user); `details` is then all empty.
bool ReadTrustAccount(CSettlementDoc& doc, TrustAccountDetails& details);

extern const char kAccountDetailsLockedMessage[];  // "Unable to modify Account Details as ..."

class TrustAccountSession {
public:
    explicit TrustAccountSession(CSettlementDoc& doc) : m_doc(doc) {}
    // Closes the three tables (which releases their locks) and restores the engine's lock
    // attempts and automatic unlocking.
    ~TrustAccountSession();
    TrustAccountSession(const TrustAccountSession&) = delete;
    TrustAccountSession& operator=(const TrustAccountSession&) = delete;

    // Opens totals, trustacc and cleardays, locks the three whole (2 attempts, automatic
    // unlocking off) and reads the bank balance (record 7; a failed go has shown its
    // message and reads 0), the record and the clearance types. False when a table did
    // not open or the lock was refused (the lock message shown): the dialog is not shown.
    bool Load(double& bankBalance, TrustAccountDetails& details, ClearanceList& types);
    bool Loaded() const { return m_locked; }

    // Writes the record (appended when the table has none), record 7's AMOUNT (DATE and
    // TIME stay) and the clearance types (cleardays emptied, then one row per entry in list
    // order) in one transaction. Any failure shows the engine's message and rolls all
    // three back; a commit error shows kCommitErrorMessage. On success the session's
    // set-up flag takes BankSetup. True when written; false also when not loaded.
    bool Save(double bankBalance, const TrustAccountDetails& details, const ClearanceList& types);

    // For the tests: called before each write of Save ("trustacc", "balance", "zap", and
    // "appendStart" and "append" per type); an engine error set there fails that write.
    std::function<void(const char* write)> beforeWrite;

private:
    void Close();
    CSettlementDoc& m_doc;
    DATA4* m_totals = nullptr;
    DATA4* m_trustacc = nullptr;
    DATA4* m_cleardays = nullptr;
    bool m_prepared = false;
    bool m_locked = false;
    int m_savedAttempts = 0;
    int m_savedAutoUnlock = 1;
};

}  // namespace trust
