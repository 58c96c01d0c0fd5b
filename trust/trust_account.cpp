// The trust account record and the account details' hold on it: see trust_account.h.
#include "trust/trust_account.h"

#include "core/db_connection.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>

namespace trust {

// Moves the trust account record between its table and TrustAccountDetails, either as a plain read
// or under a lock held for editing. Two tables of field names and member pointers serve both
// directions, so loading and saving cover the same fields. TrustAccountSession must Load before it
// can Save: Load opens and locks three tables and reads them, Save writes them in one transaction,
// and Close undoes whatever Load achieved.
const char kAccountDetailsLockedMessage[] = "Unable to modify Account Details as files are locked.\n\rTry again.";

namespace {

struct TextField {
    const char* name;
    CString TrustAccountDetails::*member;
};
// A field added here is both loaded and saved; one left out is neither.
const TextField kTextFields[] = {
    {"BANKNAME", &TrustAccountDetails::bankName},          {"BANKCODE", &TrustAccountDetails::bankCode},
    {"BANKBRANCH", &TrustAccountDetails::bankBranch},      {"BANKTELN", &TrustAccountDetails::bankPhone},
    {"BANKFAXN", &TrustAccountDetails::bankFax},           {"BANKACCOUN", &TrustAccountDetails::bankAccount},
    {"BANKNUMBER", &TrustAccountDetails::bankNumber},      {"BANKABN", &TrustAccountDetails::bankAbn},
    {"BANKACN", &TrustAccountDetails::bankAcn},            {"BANKCNOTE", &TrustAccountDetails::chequeNote},
    {"BANKRNOTE", &TrustAccountDetails::receiptNote},      {"CFREETEXT", &TrustAccountDetails::chequeFreeText},
    {"RFREETEXT", &TrustAccountDetails::receiptFreeText},  {"BANKLINE1", &TrustAccountDetails::chequeListLine1},
    {"BANKLINE2", &TrustAccountDetails::chequeListLine2},  {"BANKTIME", &TrustAccountDetails::pickupTime},
    {"BANKATTN", &TrustAccountDetails::attention},         {"BANKSASB", &TrustAccountDetails::boardLedger},
    {"SETTFEEACT", &TrustAccountDetails::feesHoldingLedger},
};

struct FlagField {
    const char* name;
    bool TrustAccountDetails::*member;
};
const FlagField kFlagFields[] = {
    {"BANKCOVER", &TrustAccountDetails::allowNegativeCheques},
    {"BANKOVER", &TrustAccountDetails::allowNegativeAtEndOfDay},
    {"AUTOAMTPR", &TrustAccountDetails::negativeLedgerReport},
    {"EOMSUMMARY", &TrustAccountDetails::summaryTrialBalance},
    {"BANKMLOG", &TrustAccountDetails::monthlyLogs},
    {"BANKSETUP", &TrustAccountDetails::setupCompleted},
    {"BANKARCH", &TrustAccountDetails::noLedgersOnArchive},
    {"PNOTEPAD", &TrustAccountDetails::noNotePadOnArchive},
    {"INCTAXINV", &TrustAccountDetails::disbursementsOnStatement},
    {"REGOONSTAT", &TrustAccountDetails::transferFeeOnStatement},
    {"GROUP_DISB", &TrustAccountDetails::groupDisbursements},
    {"ONLINESTAM", &TrustAccountDetails::onlineStamping},
    {"AUTOCREATE", &TrustAccountDetails::autoCreateLedgers},
};

// The five bits add up to 31, so a stored FLAGS1 of 37 is read as 5; the mask is applied on saving
// as well.
constexpr int kAllReportFlags = kFlagBankStatement | kFlagChequeLog | kFlagDepositSlips | kFlagJournalLog |
                                kFlagReceiptLog;

// Only fills the fields of the current row; the caller positions the table first and sees to the
// write.
void FillRecord(DATA4* trustacc, const TrustAccountDetails& d) {
    for (const TextField& f : kTextFields) SetFieldText(trustacc, f.name, d.*f.member);
    for (const FlagField& f : kFlagFields) SetFieldTrue(trustacc, f.name, d.*f.member);
    // Kept to one decimal: 12.34 is stored as 12.3.
    SetFieldDouble(trustacc, "BANKASBP", RoundAmount(d.boardPercent, 1));
    SetFieldDouble(trustacc, "FLAGS1", double(d.reportFlags & kAllReportFlags));
}

}  // namespace

void LoadTrustAccount(DATA4* trustacc, TrustAccountDetails& details) {
    details = {};
    // A null or empty table leaves the defaults set above.
    if (!trustacc || d4top(trustacc) != r4success || d4eof(trustacc)) return;
    for (const TextField& f : kTextFields) details.*f.member = FieldTextTrimmed(trustacc, f.name);
    for (const FlagField& f : kFlagFields) details.*f.member = FieldTrue(trustacc, f.name);
    details.boardPercent = FieldDouble(trustacc, "BANKASBP");
    details.reportFlags = int(std::llround(FieldDouble(trustacc, "FLAGS1"))) & kAllReportFlags;
}

// An empty table still gives true, with default details; only a failed opening gives false.
bool ReadTrustAccount(CSettlementDoc& doc, TrustAccountDetails& details) {
    details = {};
    DATA4* trustacc = nullptr;
    if (OpenTable(doc, &trustacc, kTrustaccTable, 0) != 1) return false;
    LoadTrustAccount(trustacc, details);
    d4close(trustacc);
    return true;
}

TrustAccountSession::~TrustAccountSession() { Close(); }

// Serves the destructor, the start of Load and its failures. It can run repeatedly, since closed
// tables become null and m_prepared is cleared once the settings are due for restoring.
void TrustAccountSession::Close() {
    if (m_prepared) ConnectDatabaseServer(m_doc);
    for (DATA4** table : {&m_cleardays, &m_trustacc, &m_totals}) {
        if (*table) d4close(*table);
        *table = nullptr;
    }
    m_locked = false;
    if (!m_prepared) return;
    m_prepared = false;
    CODE4* c4 = m_doc.m_engine;
    c4->lockAttempts = m_savedAttempts;
    code4lockClear(c4);
    code4unlockAutoSet(c4, m_savedAutoUnlock);
}

bool TrustAccountSession::Load(double& bankBalance, TrustAccountDetails& details, ClearanceList& types) {
    bankBalance = 0;
    details = {};
    types.clear();
    // A second Load must first restore the engine, or it would save its own 2 attempts and
    // disabled unlocking as the settings to go back to.
    Close();
    ConnectDatabaseServer(m_doc);
    // Opening stops at the first failure, and Close then closes just the tables that did open.
    if (OpenTable(m_doc, &m_totals, kTotalsTable, 0) != 1 || OpenTable(m_doc, &m_trustacc, kTrustaccTable, 0) != 1 ||
        OpenTable(m_doc, &m_cleardays, kCleardaysTable, 0) != 1) {
        Close();
        return false;
    }
    CODE4* c4 = m_doc.m_engine;
    code4lockClear(c4);
    m_savedAttempts = c4->lockAttempts;
    m_savedAutoUnlock = code4unlockAuto(c4);
    // From here on Close has settings to restore, even when the lock below is refused.
    m_prepared = true;
    c4->lockAttempts = 2;
    code4unlockAutoSet(c4, 0);
    // The three locks are queued and then taken as one group, so the session never goes on with
    // only some of them.
    for (DATA4* table : {m_totals, m_trustacc, m_cleardays}) d4lockAddAll(table);
    if (code4lock(c4) != r4success) {
        // Closing comes before the message, so nothing stays open or changed in the engine while
        // the box waits for an answer.
        Close();
        ShowMessageBox(kAccountDetailsLockedMessage, MB_OK);
        return false;
    }
    m_locked = true;
    TrustTotals(m_totals).Read(kBankBalance, bankBalance);
    LoadTrustAccount(m_trustacc, details);
    types = LoadClearanceList(m_cleardays);
    return true;
}

bool TrustAccountSession::Save(double bankBalance, const TrustAccountDetails& details, const ClearanceList& types) {
    if (!m_locked) return false;
    CODE4* c4 = m_doc.m_engine;
    if (int rc = code4tranStart(c4)) {
        ShowEngineError(rc, "tranStart");
        // Clears the engine's error code, which would otherwise make later engine calls fail.
        error4set(c4, 0);
        return false;
    }
    bool failed = false;
    // Runs one write, where a nonzero result means failure. After the first failure the remaining
    // steps are skipped, leaving only the rollback.
    auto step = [&](const char* name, auto write) {
        if (failed) return;
        if (beforeWrite) beforeWrite(name);
        if (write() != 0) failed = true;
    };
    step("trustacc", [&] {
        // d4top also puts the table on the first record, the one FillRecord then overwrites.
        if (d4top(m_trustacc) != r4success || d4eof(m_trustacc))
            return AppendRow(m_trustacc, [&] { FillRecord(m_trustacc, details); });
        FillRecord(m_trustacc, details);
        const int rc = d4flush(m_trustacc);
        return rc < 0 ? ShowEngineError(rc, "write") : 0;
    });
    step("balance", [&] { return TrustTotals(m_totals).Set(kBankBalance, RoundAmount(bankBalance, 2)); });
    step("zap", [&] {
        // The end of the range lies far beyond the rows expected, so the whole table is emptied
        // before the list is written anew.
        const int rc = d4zap(m_cleardays, 1, 1000000000L);
        return rc < 0 ? ShowEngineError(rc, "zap") : 0;
    });
    for (const auto& entry : types) {
        step("appendStart", [&] {
            return AppendRow(m_cleardays, [&] {
                SetFieldText(m_cleardays, "CLEARNAME", entry->name);
                SetFieldDouble(m_cleardays, "NUMDAYS", double(entry->days));
                SetFieldDouble(m_cleardays, "TYPE", double(entry->type));
                SetFieldTrue(m_cleardays, "BANK", entry->bank != 0);
                // Called once the new row's fields are filled, unlike "appendStart", which comes
                // before AppendRow.
                if (beforeWrite) beforeWrite("append");
            });
        });
    }
    // Exactly one of the two ends the transaction; a rollback that fails also shows the message
    // below.
    const int rc = failed ? code4tranRollback(c4) : code4tranCommit(c4);
    if (failed || rc != 0) error4set(c4, 0);
    if (rc != 0) ShowMessageBox(kCommitErrorMessage, MB_OK);
    if (failed || rc != 0) return false;
    // Set only after the commit, so the document does not run ahead of the table.
    m_doc.m_bankSetup = details.setupCompleted ? 1 : 0;
    return true;
}

}  // namespace trust
