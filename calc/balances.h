// The statement balances: the figures of the settlement statements worked out from the
// computed amounts of the calculation state (CalcState()), in place, as the last step of a
// recalculation and when the balances are viewed. Sign convention: a balance is what is due
// to the party; a negative one is what the party must pay.
//
// Rules it keeps:
//  1. Nothing is validated, shown or read from a table; only the state is read and written.
//  2. Each result is rounded to cents (RoundAmount), so sums carry no binary noise, and a
//     zero result is +0 (never shown as "-0.00").
//  3. A line (extra charge or held in trust) of mode "V" belongs to the seller, "P" to the
//     buyer, "B" to the side ActingForCode names alone (acting for both: neither) in the
//     statement disbursements; in the money held in trust a held line of mode "B" counts for
//     the seller when ActingForCode is "V" and otherwise for the buyer. A code or mode that is
//     a space or NUL is blank.
//  4. The duty-apart variant (the session's DutyApartVariant, set at log-on for the firms of
//     the installation's list) leaves the buyer's transfer duty and transfer fee out of the
//     amount due and the disbursements, and makes the amount due before settlement 0 where it
//     would be the duty.
#pragma once

class CSettlementDoc;

// Sets RATEVBAL, RATEPBAL, RATEABAL, RATERBAL, the eight DISB... totals, HELDVTRU, HELDPTRU,
// HELDVGST, HELDPGST, HELDVTOT and HELDPTOT, and the contract's funds the contract asks for:
// by PROCEEDM "C" PROCFUNDS and MORT1 (with MORT entry 1, the same field) take RATEVBAL, "D",
// "E" and "P" PROCFUNDS takes it, "T" only with PROCFUNDPF "F"; with FINFUNDS FINANCE, and
// with SALEFUNDPF "F" SALEFUNDS, take -RATEPBAL - RATERBAL. Returns 1 when it set one of those
// funds, else 0.
int CalcStatementBalances(const CSettlementDoc& doc);
