// Test support every trust posting's tests reuse: a trust office (a new office built the
// way NorvaSetup builds one, indexed, with ledgers added on request), the test posting (a
// receipt through the posting frame), a runner that forks posting processes before any
// table is opened, and the consistency check of the trust tables.
#pragma once

#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trusttest {

class TrustOffice {
public:
    // A new office (BuildNewOffice and IndexNewOffice), every table closed again.
    TrustOffice();
    ~TrustOffice();

    // A session on the office with a logged-on user "TESTER2" (shown as "TESTER").
    std::unique_ptr<CSettlementDoc> NewSession();

    // A ledger through the builder's connection. Its opening balance counts into the trust
    // balance (record 1), the brought-forward balance (2) and the bank balance (7), so the
    // office stays balanced.
    void AddLedger(const CString& reference, double openingBalance = 0, const CString& openDate = "",
                   const CString& lastDate = "");
    // Totals record AMOUNT through the builder, and its value.
    void SetTotal(int record, double amount);
    double Total(int record);
    CString TotalDate(int record);

    // Every live or deleted row of a catalogue table: field name (capitals) -> trimmed text.
    using Row = std::map<std::string, std::string>;
    std::vector<Row> Rows(int table);
    Row Ledger(const CString& reference);
    // Appends a row to a catalogue table through the builder; `deleted` marks it deleted.
    void AddRow(int table, const std::vector<std::pair<const char*, CString>>& values, bool deleted = false);

    // The bytes of every file of the trust folder (journals left out), by name.
    std::map<std::string, std::string> TrustFiles();
    void RestoreTrustFiles(const std::map<std::string, std::string>& files);
    // The same for the balance sheet's files (vededove\balance.*), which postings that name
    // their transactions on the balance sheet write beside the trust folder.
    std::map<std::string, std::string> BalanceFiles();
    void RestoreBalanceFiles(const std::map<std::string, std::string>& files);

    std::string Native(const CString& programPath) { return office.Native(programPath); }
    coretest::OfficeFixture office;
};

// Sets a logical field of the trust account's record (made when the office has none).
void SetTrustAccountFlag(TrustOffice& office, const char* field, bool on);

// The converted transactions of the earlier system: trustadb\quillonTrust.dbf with its .mdx
// (tag on REF), made anew with the rows. False when it could not be made.
struct QuillonTestRow {
    const char* ref;
    const char* date;  // "YYYYMMDD"
    double amount;
    const char* number = "";
    const char* name = "";
    const char* details = "";
    bool deleted = false;
};
bool MakeQuillonTable(TrustOffice& office, const std::vector<QuillonTestRow>& rows);

// The test posting: a receipt into one ledger, as a receipt posting writes it (lreceipt,
// ureceipt and transact rows, the ledger, totals records 13, 6 and 1 stamped, 9 and 4 by
// amount), through TrustPostingRun with two lock attempts.
struct TestReceipt {
    CString reference = "2024/1";
    double amount = 100;
    CString date = "14/06/2024";
    long shownNumber = -1;  // -1: read the counter without a lock first, as a dialog shows it
    bool failUreceiptAppend = false;
};
enum class PostResult { Posted, NotOpened, LockRefused, Failed };
extern const char kTestLockMessage[];
extern const char kTestErrorMessage[];
PostResult PostTestReceipt(CSettlementDoc& doc, const TestReceipt& receipt, long* numberUsed = nullptr);

// Sets a field to `value` on every row (live or deleted) of a catalogue table whose NUMBER
// is `number`, or on every row when `number` is 0, through the session: marking items
// printed or presented as the print run or the bank would.
void SetOnRows(CSettlementDoc& doc, int table, long number, const char* field, const CString& value);

// Forks `count` processes, lets them start together and runs `body(i)` in each; returns
// their exit codes (128 + the signal for a killed one). No table may be open in the caller.
// The children keep the office's date and time but wait for real, as the engine's waits
// for each other are bounded in time.
std::vector<int> RunInProcesses(int count, const std::function<int(int child)>& body);

// Runs `change` (true when it went through) in a child process killed at each of its data
// writes in turn and once while syncing its commit. After each kill and the journal's
// recovery the trust tables must be as before or as after the whole change, with the
// consistency problems of that state (those found before, or none). Ends with the tables as
// after the change.
void KillAtEachWrite(TrustOffice& trust, const std::function<bool(CSettlementDoc&)>& change);

// The bank code of the trust account record (trustacc's first record, made when missing).
void SetBankCode(CSettlementDoc& doc, const CString& code);
// Setup's TRUSTLOCK as the administrator's "Lock Trust" sets it, and as it stands ("T", "F"
// or empty; "?" when setup does not open).
void SetTrustLock(CSettlementDoc& doc, bool locked);
CString TrustLockField(CSettlementDoc& doc);

// A trust table opened on the office's builder connection with every index the catalogue
// gives it, so appends keep them all; the caller closes it.
DATA4* OpenIndexedForFill(TrustOffice& trust, int table);

// `rows` transact rows spread over 1,000 ledgers' references ("2023/0000" on), AMOUNT and
// BALANCE 10, appended through the table's indexes.
void FillTransact(TrustOffice& trust, long rows);

// Runs `post` in a child process once to count its data writes, then again killed at each
// of those writes in turn and once during its commit. After each kill the journal is
// recovered, the consistency check must pass and the tables of the trust folder and of the
// balance sheet must be as they were before or as the whole posting left them. `post` gets
// a new session (messages recorded, questions answered Yes) and returns true when it posted.
void ExpectAllOrNothingAtEveryWrite(TrustOffice& trust, const std::function<bool(CSettlementDoc&)>& post,
                                    int leastWrites = 3);

// What disagrees in the trust tables: the status check's messages; per ledger CLOSINGBAL
// against OPENINGBAL plus its live transact AMOUNTs, TRANSNUM 1 to TRANSTOT once each and
// BALANCE a running sum; receipt and cheque numbers used once and below their counters;
// every index of a trust table holding exactly its table's records, in key order.
std::vector<std::string> ConsistencyProblems(CSettlementDoc& doc);

}  // namespace trusttest
