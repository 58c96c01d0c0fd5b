// The archive candidates and the archive run, without windows: messages go through
// ShowMessageBox, the progress through OpenProgress.
//
// Candidates: closed trust ledgers (nil balance, nothing unpresented, interest-bearing
// deposits adding to nil, last movement on or before the chosen date) whose file is settled
// or fallen through by that date and held by nothing, each with its reason.
//
// The run keeps these rules:
//  1. Nothing moves without a backup archive made first.
//  2. Nothing moves unless every twin holds every field of its live table at least as wide:
//     the pack would lose the contents of a field the twin lacks.
//  3. The twenty-one tables stay locked from before pass 1 to the end of the packing.
//  4. A file whose ledger card fails (a ledger that does not balance) is not moved.
//  5. Each file's move (its ten copies, its note and its index record) is one engine
//     transaction: a file is wholly live or wholly archived, also after a crash. An engine
//     error rolls the file back, marks it failed, and the run goes on with the next file.
//  6. The session's PDF password and outline title are back when the run ends.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>
#include <functional>
#include <vector>

struct DATA4;
class CTime;

namespace archive {

// Reason codes: "1" to "7" listed, "0" and "X" only while the list is built.
CString ArchiveReasonText(const CString& code);

// One listed file.
struct CArchiveData {
    CString m_reference;   // the ledger's REFNUM, nine characters
    CString m_names;       // sellers " - " buyers, each without trailing blanks
    CString m_address;
    CString m_reason;
    CString m_reasonText;
    CString m_convey;
    int m_failed = 0;
};

// The last day of the quarter before `now`'s, "%d/%m/%Y".
CString DefaultArchiveDate(const CTime& now);

// Collection and analysis for the chosen date (a time value, 0 for none). False when a table
// or index did not open (its opener has told the user): `out` is then empty.
bool CollectArchiveCandidates(CSettlementDoc& doc, int64_t chosenDate, std::vector<CArchiveData>& out);

// Moves one file's live records into the twin by the field-by-name copy: earlier twin
// records of the file deleted first, live records in TRANSNUM order (record order without
// that field), DEVLOPER left blank, memos whole. Both tables are then on the first records
// copied (`firstLive`, `firstTwin`; 0 when none). 0, or the first engine code met (shown);
// after a failed start nothing more is written.
int CopyRecordsToArchive(const CString& reference, DATA4* twin, DATA4* live, long* firstLive = nullptr,
                         long* firstTwin = nullptr);

// The same move in either direction: `from`'s records of the reference into `to`, after
// `to`'s earlier records of it are deleted; `adjust` (when given) changes each new record
// before it is appended. Both tables end on the first records moved.
int MoveFileRecords(const CString& reference, DATA4* from, DATA4* to, const std::function<void(DATA4*)>& adjust,
                    long* firstFrom = nullptr, long* firstTo = nullptr);

// The record copy itself: each field of `from` into the field of the same name of `to`'s
// current record, stored text as stored, memos whole; `skip` names a field left alone.
void CopyRecordFields(DATA4* from, DATA4* to, const char* skip);

// The twin check: "" when every field of `live` is in `twin` at least as wide, else the
// message naming the first that is not.
CString CheckTwinFields(DATA4* live, const char* liveName, DATA4* twin, const char* twinName);

struct ArchiveRunOptions {
    // Measures a notepad line (the dialog's device context).
    std::function<int(const CString&)> notepadWidth;
};

// What the run did, for its caller and tests.
struct ArchiveRunResult {
    bool started = false;   // the move was reached (locks taken)
    int archived = 0;
    int failed = 0;
    CString reportCopy;     // the stored copy of the archiving report; "" when none
};

// The Archive button: `entries` loses the files archived and keeps the failed ones.
ArchiveRunResult RunArchive(CSettlementDoc& doc, std::vector<CArchiveData>& entries, const ArchiveRunOptions& options);

// Messages the callers and tests compare.
extern const char kNothingToArchiveMessage[];
extern const char kArchiveWarning[];
extern const char kProceedQuestion[];
extern const char kArchiveLockMessage[];
extern const char kCouldNotArchiveMessage[];
extern const char kNoReportsMessage[];
extern const char kReportSaveFailedMessage[];
extern const char kBackupFailedMessage[];
extern const char kTwinLacksFieldFormat[];

}  // namespace archive
