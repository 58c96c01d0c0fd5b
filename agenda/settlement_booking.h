// The booking effects: what a settlement-book row carries into its file's own records when it
// is booked, re-booked (recalled) or cancelled. Window-less; the book's commands call them.
//
//   settlement ("S"): conds DateASet/STimeASet/ETimeASet/PlaceASet and the file's settlement
//                     tasks (agenda modes 0, 1, 6, 7, I, J replaced); payout ("P") and
//                     collect ("C"): balance PayoutFlag with its day, time and place. Every
//                     booking, cancellation and recall leaves one "B" entry in the notepad.
//
// Invariants:
//   1. Each table is written under its own lock, asked once; a refused lock leaves that
//      table as it was and is named in the result as held, a table whose rows could not be
//      written (at the unlock too; the engine has said why) as not written.
//   2. The agenda is rebuilt only when conds was written (or, on a recall, already booked):
//      conds and the tasks never disagree about whether the file is booked.
//   3. Every agenda row is appended through AppendHeldAgendaEntry with the file's key, under
//      the one table lock held from the first removed task to the last new one.
//   4. Payouts and collections never touch conds or the agenda.
#pragma once

#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <vector>

struct DATA4;

namespace agenda {

// The records a booking could not update: `held` because another user held them, `unwritten`
// because their rows could not be written. Each names "Conditions", "Agenda", "Balance", in
// that order; both are empty when everything was written.
struct UnchangedRecords {
    std::vector<CString> held;
    std::vector<CString> unwritten;
    bool empty() const { return held.empty() && unwritten.empty(); }
    bool operator==(const UnchangedRecords&) const = default;
};

// "The booking was saved, but these records are in use by another user and were not
// updated:\n" and one held name a line; then the names not written under "...these records
// could not be written and were not updated:\n". Empty when nothing is named.
CString UnchangedRecordsMessage(const UnchangedRecords& unchanged);

// The booking effects of the row the settlement book stands on (its REFNUM the file, its
// DATESETT the booked day). `referenceTeams`: the installation is of the reference-team
// variant, whose references ending in "M" get no search tasks.
UnchangedRecords ApplyBooking(CSettlementDoc& doc, DATA4* settbook, bool referenceTeams);

// The recall's effects: the file is `key` (the line's reference) and the agenda's booked day
// `shownDay`; conds is written only while it holds no booked day, never DateSett; the search
// tasks are made for every reference.
UnchangedRecords ApplyRecalledBooking(CSettlementDoc& doc, DATA4* settbook, const CString& key, int64_t shownDay);

// The cancellation's effects for a booking of `mode` of the file `key`: the notepad, and for
// a settlement conds cleared and one "Settlement proposed for" task of `shownDay` in place of
// the settlement tasks; for a payout or collect the balance flag stepped back.
UnchangedRecords ApplyCancelledBooking(CSettlementDoc& doc, const CString& key, const CString& mode, int64_t shownDay);

// Settling: the after-settlement address and telephone of the file's parties the office acts
// for (`actingFor` bit 2 the buyers, bit 1 the sellers) copied to their clients. A party
// without client code lends its details to the coded parties read after it on its side; all
// three taken address lines blank leave the client's ADD1-ADD3; the street fields are copied
// only with both a suburb and a postcode. The client register and both party tables are opened
// before the booking is marked, so a settled booking always has its clients brought up to date.
class SettledClients {
public:
    explicit SettledClients(CSettlementDoc& doc);
    // False when a table or index did not open (the opener has said why); Copy then does nothing.
    bool Ok() const { return ok_; }
    // True when a client was updated.
    bool Copy(const CString& refNum, int actingFor);

private:
    TableHandle clients_, purch_, vendor_;
    bool ok_ = false;
};

// The balance flag after booking (`booked`) or cancelling a payout ("P") or collect ("C").
CString SteppedPayoutFlag(const CString& flag, char mode, bool booked);

}  // namespace agenda
