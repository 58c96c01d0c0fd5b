// The Fees & Duties sheet's shared arithmetic, window-less: the recalculation run after every
// change on any of its pages, and the save step run after OK with the file lock held.
// Invariants:
//   1. A line's GST is worked out again only when its amount or code differs from its split
//      copy; an unchanged line keeps its GST even when the rates have changed since.
//   2. The save step moves the balances by the sheet's lines at save less those in the
//      opening copy (adjust_frame.h), so OK with nothing changed moves nothing.
//   3. The buyer's first-home-buyer and occupation ticks go back to props and conds only when
//      SaveCalcState took the state as this file's, and only under a granted record lock.
#pragma once

#include "calc/calc_state.h"
#include "calc/ui/adjust_frame.h"

class CSettlementDoc;

namespace calc {

constexpr int kFeesLineCount = 21;

struct FeesSplitCopies {
    SplitCopy line[kFeesLineCount];
    double vFidAmount = -1;  // the amount through trust when the seller's tax was worked out
    double pFidAmount = -1;
};

// The copies as page 1 takes them at opening: every line as it stands, the two F.I.D. copies -1.
FeesSplitCopies TakeFeesSplitCopies(const SettlementCalcState& s);

// The 21 lines in order with their GST, the two F.I.D. taxes and the six disbursement totals.
void RecalculateFees(SettlementCalcState& s, FeesSplitCopies& copies);

// The balance of purchase money as page 1 works it out at opening: the price less the deposit,
// the finance (unless the buyer's own funds) and the sale funds (unless marked "F").
double PurchaseMoneyBalance(const SettlementCalcState& s);
// The text of the buyer's duty category (0 to 3) for the contract date (0: none); contracts
// before 01/07/2008 use the older names. Null for any other category: the text stays as it was.
const char* DutyCategoryText(int category, int64_t contractDate);
// The same by the set of names: the older ones, or those of contracts from 01/07/2008.
const char* DutyCategoryName(int category, bool olderNames);
// "V %d%%" / "P %d%%" of a settlement fee's discount off its scale, or "" when the label is
// hidden: a discount of 0, the hide tick set, or a scale fee of 0.
CString DiscountLabel(char side, double fee, double scaleFee, int hidden);

// The balance of purchase money page 1 worked out at opening; the save step reads it.
void SetFeesPurchaseBalance(double balance);

// The save step of the sheet; returns 1 (also when it wrote nothing).
int SaveFeesAndDuties(CSettlementDoc& doc);

}  // namespace calc
