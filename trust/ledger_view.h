// What the ledger view shows, read without locks: the header figures of one ledger, its
// interest-bearing accounts as tabs, and one fill of the grid (the ledger's transactions
// with the opening-balance row, or one account's transactions), coloured by what is still
// unpresented or uncleared; and the paging of system ledgers a hundred transactions at a
// time.
//
// Design note.
//   1. A trust row's kind comes from NUMBER: "CH" a cheque (an electronic payment when its
//      last six characters are "000000"), "RE" a receipt, "EF" an electronic payment;
//      journals and anything else are never coloured.
//   2. Pink: an unpresented cheque or receipt by number; an electronic payment whose
//      DETAILS equals ADD1 of one of the ledger's unpresented electronic (or unnumbered)
//      items and whose amount, taken positive, equals that item's in cents. Cyan: a receipt
//      not unpresented whose number is among the ledger's uncleared receipts.
//   3. Rows sort on the "#" text: TRANSNUM is shown right-justified to six places, so text
//      order is number order, and the opening-balance row (empty "#") sorts first.
//   4. Every outside text (the reference, the dates, an account number) enters a query as a
//      quoted literal. The interest-bearing tabs list every transaction of the account,
//      whatever its date.
#pragma once

#include "core/settlement_doc.h"
#include "trust/clearance.h"

#include <cstdint>
#include <vector>

class ProgressSink;

namespace trust {

constexpr uint32_t kRowWhite = 0xFFFFFF;         // RGB(255,255,255)
constexpr uint32_t kRowUnpresented = 0xC0C0FF;   // RGB(255,192,192) as a COLORREF
constexpr uint32_t kRowUncleared = 0xFFFFC0;     // RGB(192,255,255) as a COLORREF
constexpr int kLedgerViewColumns = 9;
constexpr int kLedgerPageSize = 100;

struct LedgerViewRow {
    CString cells[kLedgerViewColumns];  // "#", "Trans #", "Name", "Date", "Convey", "Details/Type", "Debit $", "Credit $", "Balance $"
    uint32_t colour = kRowWhite;
};

// The page of a system ledger: transaction numbers start..end of total.
struct LedgerPage {
    bool shown = false;  // system ledgers only
    int start = 0, end = -1, total = -1;
    bool first = false, previous = false, next = false, last = false;  // buttons enabled
    CString label;       // "%d->%d of %d"
};

struct LedgerViewFill {
    bool found = false;  // false: "Unable to find ledger", figures zeroed, no rows
    CString propertyAddress, secondAddressLine, vendor, purchaser, conveyancer;
    bool systemLedger = false;
    CString lastUpdated;  // dd/mm/yyyy
    CString closingBalance = "0.00";
    CString ibaAmount = "0.00";
    CString unclearedFunds = "0.00";
    CString fromDate, toDate;  // as given, or defaulted to OPENDATE and LASTDATE
    LedgerPage page;
    std::vector<LedgerViewRow> rows;  // sorted on "#"
};

extern const char kUnableToFindLedgerMessage[];  // "Unable to find ledger"

// The "IBA Acc #%s" tab texts of the reference's live accounts, in record order.
std::vector<CString> LedgerViewTabs(CSettlementDoc& doc, const CString& reference);

// One fill. `ibaTab` empty: the trust tab; else a tab text "IBA Acc #<number>". pageEnd and
// pageTotal are the dialog's members (-1 until the first fill of a system ledger). The
// clearance list must carry its cut-offs. Nothing is shown here.
LedgerViewFill FillLedgerView(CSettlementDoc& doc, const CString& reference, const CString& ibaTab,
                              const CString& fromDate, const CString& toDate, int& pageEnd, int& pageTotal,
                              const ClearanceList& types, ProgressSink* progress = nullptr);

// The page buttons: true when the page moved (the caller fills again).
bool FirstLedgerPage(int& pageEnd, int pageTotal);
bool PreviousLedgerPage(int& pageEnd, int pageTotal);
bool NextLedgerPage(int& pageEnd, int pageTotal);
bool LastLedgerPage(int& pageEnd, int pageTotal);

}  // namespace trust
