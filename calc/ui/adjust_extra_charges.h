// The extra charges (command 32873): up to 18 further statement lines of the file, each an
// amount with its GST code, two details lines, the statement it goes to, a held-in-trust tick
// and an optional adjustment group carried as a prefix of the first details line.
//
// This part is the sheet's working core, window-less: the group prefixes, the opening's steps
// on the state, the recalculation over all 18 lines, the for-whom check and SaveExtraCharges.
// Rules:
//   1. A group is known only by one of the eleven four-character prefixes; any other "//" text
//      stays part of the details. The opening cuts the prefix off, the save puts it back in
//      front of the trimmed text.
//   2. An amount is split into net and GST only when it or its code changed since the last
//      split, so an inclusive amount is reduced once; the code stays as entered.
//   3. The opening takes the held lines out of HELDVTRU and HELDPTRU (never below 0) and the
//      save adds the current held lines back, so a held total short of its lines ends equal
//      to them.
//   4. Only lines with a tax code count as disbursements; no total is rounded.
#pragma once

#include "calc/ui/adjust_frame.h"

namespace calc {

namespace extra_charges {

constexpr int kLineCount = 18;
constexpr int kGroupCount = 12;  // group 0 is none

// The drop-down text and the prefix of group g (0 to 11); "" for group 0 and out of range.
const char* GroupText(int group);
const char* GroupPrefix(int group);
// The group of a stored first details line (rule 1), 0 when it has none.
int GroupOf(const CString& storedText);

// The line character of line n (1 to 18): '1' to '9', 'A' to 'I'.
char LineChar(int line);
// The details line `which` (1 or 2) of line n in `state`: MISCLINE + c + which.
CString& Details(SettlementCalcState& state, int line, int which);

// What the sheet keeps beside the state while it is open; it outlives the window so that the
// save step reads it.
struct Working {
    int group[kLineCount + 1]{};
    SplitCopy split[kLineCount + 1];
    double sellerHeld = 0, buyerHeld = 0;  // the held lines' totals as last recalculated
    double openingBuyerHeld = 0;           // the buyer's held total at opening
};
// The process's one working set (one adjustment runs at a time).
Working& ExtraChargesWorking();

// Whether a tax code or for-whom code is blank (a space or NUL).
inline bool Blank(char code) { return code == ' ' || code == 0; }

// The opening on a loaded state: the split copies, the groups taken out of the details, the
// totals from the lines, the held lines taken out of HELDVTRU and HELDPTRU.
void OpenExtraCharges(SettlementCalcState& state, Working& work, const CString& actingCode);
// The recalculation over all 18 lines: clearing, held lines without code, the split, the six
// totals and the two held totals by for-whom and acting code.
void RecalculateExtraCharges(SettlementCalcState& state, Working& work, const CString& actingCode);
// Just the totals of the lines as they are (the recalculation's last step).
void TotalExtraCharges(SettlementCalcState& state, Working& work, const CString& actingCode);
// Reset: every line empty, group 0, then the recalculation.
void ResetExtraCharges(SettlementCalcState& state, Working& work, const CString& actingCode);

// Whether the for-whom code passes for the acting code (a blank always passes).
bool ForWhomPasses(const CString& actingCode, char code);
// The message of a refused code for the acting code.
CString ForWhomMessage(const CString& actingCode);

// The save's changes to the state (totals moved from the opening copy, groups put back).
void ApplyExtraChargesSave(SettlementCalcState& state, const SettlementCalcState& opening, const Working& work,
                           const CString& actingCode);

}  // namespace extra_charges

// The save step of the command: when the opening copy is the current file's and its rates
// record is found, ApplyExtraChargesSave and SaveCalcState with all parts. Returns 1.
int SaveExtraCharges(CSettlementDoc& doc);

}  // namespace calc
