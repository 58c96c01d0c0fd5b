// Opening and adding a quote without windows: a stored record read into the values the
// details sheet shows, a new quote's starting values, and the two stores at OK (a displayed
// quote under its record lock, a new one under the whole table's lock with its number taken
// again there).
//
// Rules every routine here keeps:
//  1. A refused lock writes nothing and leaves the table unlocked; the caller decides whether
//     to try again.
//  2. A failed append start writes nothing: the record the table stood on stays as it was.
//  3. Only a record that was completely written gives an entry for the list.
#pragma once

#include "core/table_access.h"
#include "platform/mfc/cstring.h"
#include "quotes/quote_record.h"

#include <functional>

struct DATA4;

namespace quotes {

// A stored quote as the sheet shows it. Amounts are the boxes' texts.
struct LoadedQuote {
    QuoteRecordValues values;
    CString quoteDateText;                  // QUOTEDATE as stored
    CString vTotalSettFee, pTotalSettFee;   // "%.2f" of fee + GST
    CString vScaledFee, vScaledWithGst;     // "%.2f", and times 1.1
    CString pScaledFee, pScaledWithGst;
    int usage = 0;                          // -1 when the letter gives no position
    bool pVacant = false;                   // the buyer page's hidden tick
    bool roundUp = false;                   // ROUNDUP, for the calculation state
};
// The table's current record; the nominee fee is the rate library's, not the record's.
LoadedQuote LoadQuoteRecord(DATA4* table, double rateNominee);

// A new quote's values: the number, today ("dd/mm/yyyy"), the user's name, GST flag "T",
// status 0, both discounts "%.2f" of the rate discount, fee with GST on, the nominee fee.
QuoteRecordValues NewQuoteValues(long number, const CString& today, const CString& user, double rateDiscount,
                                 double rateNominee);

enum class StoreResult { Stored, LockRefused, Failed };

// Writes the values into the record under its own lock, flushed, then unlocked.
StoreResult StoreDisplayedQuote(DATA4* table, long record, QuoteRecordValues& values);

// The steps of an append, replaceable in tests; by default the checked engine calls.
struct AppendSteps {
    std::function<int(DATA4*)> start = [](DATA4* t) { return AppendStartChecked(t, 0); };
    std::function<int(DATA4*)> finish = [](DATA4* t) { return AppendRecordChecked(t); };
};
// Locks the whole table, takes the number again (into `values.quoteNumber`), appends a
// blank record written from the values, unlocks. `entry` is the appended quote's entry
// when Stored.
StoreResult StoreNewQuote(DATA4* table, QuoteRecordValues& values, CQuoteData& entry,
                          const AppendSteps& steps = AppendSteps());

}  // namespace quotes
