// The steps after a successful log-on: the firm's details and tax codes, the once-a-day
// roll-over of the agenda and the diary under the setup table's lock, the office's letter
// fonts and document switches, the backup reminder, the header PDFs kept in the setup
// record, the trust account switch, the monthly system ledgers, the documents folder, and
// the last hand-overs to the main frame and the print process.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mail/mail.h"

#include <functional>

struct DATA4;

namespace shell {

// What the steps call out to; an empty function does nothing (a roll-over step reports
// success, the print process reports a start).
struct DayServices {
    std::function<bool()> processDailyAgenda;
    std::function<void()> refreshSummary;
    std::function<void()> showReleaseNotes;
    std::function<void()> openAgendaAndDiary;  // WM_APP+12, then WM_APP+11
    std::function<bool()> startPrintServer;
    // Why the print process did not start, shown after the message ("" or empty: nothing).
    std::function<CString()> printServerStartFailure;
};

// The six-character system ledger reference "yymmnn".
CString SystemLedgerReference(int year, int month, int ledger);
// An automatic journal option as stored from now on: without "_", "/" and blanks, and a full
// ledger reference (6 characters) cut to its ledger number.
CString AutoJournalValue(const CString& stored);

// The office's outgoing mail server from the setup record (SEC1DRAFT server, SEC2BIN port,
// SEC2DRAFT user, SEC3DRAFT password in protected form) for the mail layer. The sender is
// the user name when it is an address, else the firm's e-mail address. A leftover printer
// name counts as empty.
mail::OutgoingServer OfficeMailServer(const CSettlementDoc& doc, DATA4* setup);

// Runs the steps; false when the program is closing.
bool PrepareWorkingDay(CSettlementDoc& doc, const DayServices& services);

}  // namespace shell
