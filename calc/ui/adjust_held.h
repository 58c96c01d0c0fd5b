// The held-in-trust payment lines (command 32871): what is held in trust for each side, what is
// spent from it by the adjustments, the disbursements and up to six payment lines, and the
// balance still held.
//
// This part is the sheet's working core, window-less: the opening's recomputation of the held
// totals, the recalculation of lines 1 to 6, Reset and SaveHeldInTrustLines. Rules:
//   1. Every opening recomputes HELDVTRU and HELDPTRU and the spent totals from the state, so
//      opening and saving repairs wrong stored held totals.
//   2. A mode of B counts on the acting side, nowhere when acting for both; modes are not
//      validated, a letter other than V, P and B counts nowhere.
//   3. An inclusive amount becomes its net amount and the code the library's default GST code.
//   4. Only lines with a tax code move the disbursements, and only DISBVBALF, DISBVGSTF,
//      DISBPBALF and DISBPGSTF. Lines 7 to 12 are never counted or changed.
#pragma once

#include "calc/ui/adjust_frame.h"

namespace calc {

namespace held_trust {

constexpr int kLineCount = 6;

// The details text `which` (1, or 2 for lines 1 and 2) of line n: HELDLINE + n + which.
CString& HeldDetails(SettlementCalcState& state, int line, int which);

// The spent totals while the sheet is open.
struct Working {
    double baseSellerSpent = 0, baseBuyerSpent = 0;  // adjustments and disbursements, fixed at opening
    double baseSellerGst = 0, baseBuyerGst = 0;
    double sellerSpent = 0, buyerSpent = 0;  // base plus lines
};
Working& HeldTrustWorking();

// The opening's recomputation on a loaded state (held totals, base spent, then the totals).
void OpenHeldTrust(SettlementCalcState& state, Working& work, const CString& actingCode);
// The totals from the base and lines 1 to 6 as they are.
void TotalHeldTrust(SettlementCalcState& state, Working& work, const CString& actingCode);
// The line rules, then the totals.
void RecalculateHeldTrust(SettlementCalcState& state, Working& work, const CString& actingCode);
void ResetHeldTrust(SettlementCalcState& state, Working& work, const CString& actingCode);
// The save's disbursement moves, from the opening copy.
void ApplyHeldTrustSave(SettlementCalcState& state, const SettlementCalcState& opening, const CString& actingCode);

}  // namespace held_trust

// The save step of the command: see ApplyHeldTrustSave; writes through SaveAdjustment. Returns 1.
int SaveHeldInTrustLines(CSettlementDoc& doc);

}  // namespace calc
