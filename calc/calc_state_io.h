// Loading the calculation state from a file's tables and saving it back: the four loaders, the
// load sequence for the current file, SaveCalcState into the rates record, SaveSettlementFunds
// into the conds record, the online-stamping flag of the trust account and two small helpers.
// Every routine works on the process's state (CalcState()) and looks its fields up by name on
// each call, as the member table names them. Messages go through core's message-box route;
// nothing here opens a window of its own.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct DATA4;

// ---- loaders ----------------------------------------------------------------------------------
// The three table loaders read the record in the table's buffer only: no seek, lock, change or
// close. A field the table lacks (a table older than the schema) gives its member the blank
// value (0, no date, a space, 32.0 for a letter code, "") without a message. A null table
// loads nothing.

// The property part, then ActingForCode from the firm code padded to six characters: "B" when
// both V_SettComp and P_SettComp equal it exactly (case and trailing blanks count), "V" or "P"
// when only that one does, else a space.
void LoadCalcStateFromProps(CSettlementDoc& doc, DATA4* props);
// The contract part; field PURCHOCCUP into LtaxPurchOccup and PURCHOCCUP, MORT1 into MORT1 and
// MORT[1].
void LoadCalcStateFromConds(DATA4* conds);
// The adjustment part (NOMINFEE included), with held-in-trust slots 13 to 18 set to 0 and a
// space; then, when STRATACNEW is 1, the strata enquiry fee and GST moved into StrataEnqFee and
// StrataEnqGst (STRAENQFEE, STRAENQGST 0), else StrataEnqFee, StrataEnqGst 0. Records the
// record's REFNUM as the state's m_loadedRefNum.
void LoadCalcStateFromRates(DATA4* rates);
// Opens settmisc (table 10, messages on) and loads the rate-library part from its first record,
// then closes it. A table that does not open or holds no record leaves the part as it was.
void LoadRateLibrary(CSettlementDoc& doc);

// The load for the current file: opens props (31) with index 11, conds (29) with index 10 and
// rates (34) with index 15, messages on; seeks GetCurrentRefNumKey exactly in each; only when
// all three are found runs the four loaders in that order. Closes every table it opened.
// True when it loaded; false (the state unchanged, no message beyond the table opener's) when
// an open or a seek failed.
bool LoadCalcStateForCurrentFile(CSettlementDoc& doc);

// Sets ONLINESTAM to 0, then to the truth of field ONLINESTAM of trustacc's (table 50) first
// record when the table opens (messages on) and has one. Closes the table.
void LoadOnlineStampingFlag(CSettlementDoc& doc);

// ---- saves ------------------------------------------------------------------------------------
// Both write into the record the table is positioned on, under a record lock held only for the
// call, and only when that record's REFNUM is the one the state was loaded from; otherwise they
// show "The figures of this file were not loaded; nothing was saved." and write nothing. A value
// the engine refuses (a number too wide for its field, e4overflow) or a non-finite amount shows
// ShowEngineError and leaves the record as it was; so does a failed write of the record when
// the lock is released. No seek, flush or transaction happens inside them.

// Writes the rates record from the state: the fields marked Always, and those of each part whose
// flag is non-zero (part 1 the adjustment groups, part 2 fees, duties and disbursements, part 3
// balances and lines), in the member table's order; a field written twice keeps the later
// value. When STRATACNEW is set it first copies StrataEnqFee and StrataEnqGst into STRAENQFEE
// and STRAENQGST (also when the save then fails). A refused lock shows "Error Locking Rates
// File". True when the record was written.
bool SaveCalcState(DATA4* rates, int part1, int part2, int part3);

// Writes FINFUNDS, PROCEEDM, PROCFUNDPF, SALEFUNDPF and COSTSDISB into the conds record, and
// with `withAmounts` non-zero also MORT1, PROCFUNDS, SALEFUNDS, FINANCE and FHOGAMOUNT. A
// refused lock shows "Error Locking Conds File". True when the record was written.
bool SaveSettlementFunds(DATA4* conds, int withAmounts);

// ---- helpers ----------------------------------------------------------------------------------
// A one-character text holding `code`; "" for NUL.
CString CodeToText(char code);
// The amount in whole cents (its "%.02f" text of amount × 100, cut towards zero), less the
// remainder modulo 5 (negative amounts move towards zero too), back in dollars rounded to two
// places: 123.47 and 123.456 give 123.45, -1.07 gives -1.05. A non-finite amount, or one too
// large for whole cents, comes back unchanged.
double RoundDownToFiveCents(double amount);
