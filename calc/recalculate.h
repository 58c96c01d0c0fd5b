// The recalculation driver: brings the current file's statement up to date after something
// that feeds it changed (a new file, the agents, the contract details). It loads the state
// from the file's records, finds which groups of figures are stale by comparing the inputs the
// rates record kept at the last calculation with the current ones, runs what is due in a fixed
// order and writes the state back. It asks nothing itself; the transfer duty may ask its one
// question, and the table opener and the saves show their own messages.
//
//  1. Opening: each null handle of props (31, index row 11), conds (29, 10) and rates (34, 15),
//     in that order, is opened (messages on), indexed and sought for GetCurrentRefNumKey. Any
//     failure closes what the driver opened and ends the call with nothing changed, the state
//     included. A handle given is taken as positioned on the file's record and stays open.
//  2. The four loaders, then LoadOnlineStampingFlag.
//  3. The dates are stale when AdjustDate differs from DateAdju, PossesDate from DATEPOSS,
//     PurchOccup from LtaxPurchOccup, MetroFlag from METROFLAG, or the rates record's
//     LTAXADJUST flag from the contract's. Then AdjustDate and PossesDate take the contract's
//     dates; with an adjustment date the financial year around it (YearDat1 1 July, YearDat2
//     30 June, local midnight; YearPeriod "%04d/%04d") is set and the apportionments run in
//     full mode: water rates, regional water, water consumption, shire rates, land tax,
//     strata, extra rates 0 to 8.
//  4. The fees are stale when the rates record's V_SETTCOMP text differs from V_SettComp or,
//     only when that pair is equal, its P_SETTCOMP from P_SettComp (both estimates then
//     cleared), its V_REALCOMP from V_RealComp, its PURCHFHB flag from PURCHFHB, its
//     PURCHOCCUP and PARA26FLAG flags from the conds record's, or the conds record's SALEPRICE,
//     SALEEXCL or SALEGST from SalePrice, SaleExcl or SaleGST (both estimates then cleared).
//     Texts compare exactly, case and trailing blanks counting; amounts exactly. DATECONT and
//     DATESETT are read from the conds record on the way.
//  5. Stale fees or level 2: settlement and agent fees, transfer fee and duty, disbursements
//     and authority fees, then water consumption once more.
//  6. Anything recalculated (stale dates count, with or without an adjustment date) or level
//     1 or more: the statement balances.
//  7. SaveCalcState with the three notes, then SaveSettlementFunds with the balances note:
//     on every call that got past the opening, also when nothing was recalculated.
//  8. The tables the driver opened are closed (rates, conds, props); given ones stay open.
#pragma once

class CSettlementDoc;
struct DATA4;

namespace calc {

// What a call recalculated; the callers of the seam ignore it.
struct RecalculationNotes {
    bool opened = false;     // the opening found the file's three records
    int apportionments = 0;  // part 1 of the save: the apportionments ran
    int fees = 0;            // part 2: fees, duty and disbursements ran
    int balances = 0;        // part 3: the statement balances ran (and the funds were written)
};

// Level 0 recalculates only what is stale, 1 also the balances, 2 (or more) also the fees,
// duty and authority fees; a negative level counts as 0. keepTransferCode goes to the
// transfer fee (the callers pass 0).
RecalculationNotes RecalculateSettlement(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates,
                                         int keepTransferCode);

}  // namespace calc
