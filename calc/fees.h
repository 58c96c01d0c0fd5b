// The office's fees and the disbursements of a settlement file: the seller's and buyer's
// settlement fees and the agent's commission from the rate scales (CalcSettlementFees), and
// the disbursement estimates, the financial institutions duty and the authorities' enquiry and
// requisition fees (CalcAuthorityFees). Both work on the process's calculation state
// (CalcState()) in place, after the loaders have filled it; amounts are rounded to cents with
// RoundAmount and split into their GST part with SplitGst by their tax-code letter.
#pragma once

class CSettlementDoc;
struct DATA4;
struct SettlementCalcState;

// A file is in the pre-GST era when its adjustment date is set and lies before the day GST
// began (RateGSTD): its fees and disbursements carry no tax code.
bool IsPreGstEra(const SettlementCalcState& state);
// Whether the office acts for the seller (V_SettComp) or the buyer (P_SettComp): the company
// code equals the firm code padded to six characters exactly, case and trailing blanks
// included.
bool ActsForSeller(const CSettlementDoc& doc, const SettlementCalcState& state);
bool ActsForBuyer(const CSettlementDoc& doc, const SettlementCalcState& state);

// The settlement fees of both sides and the agent's commission. `conds` is the file's contract
// record (the table positioned on it); the sale figures, the deposit and the above-26th-parallel
// flag are read from it again (a null table reads nothing). Steps:
//  1. the scale tax codes VScaleCode and PScaleCode from the first record's RATECODE of
//     SettVse2B/SettPse2B (tables 115/116) for a business file, else settvset/settpset (66/65)
//     in the pre-GST era and settvse3/settpse3 (68/67) after it; a table that does not open
//     shows the opener's message and leaves its code;
//  2. a fee that no longer follows the standard discount RATEDISC (its stored fee against its
//     stored scale fee, to whole percent) was changed by hand and keeps its amount;
//  3. the scale fees by usage and OpenDate (mode "S" and "Y" add the extra seller's and buyer's
//     fees of the rate library), none for a sale price of 0;
//  4. each side's fee and GST when the office acts for it (else 0 and a space; not acting for
//     the buyer clears STAMPASK and STAMPAMNT too), the GST pro-rated by the file's days after
//     GST began when RATEGSTAF asks for it; the agent's fee only while AGENTSFEE is 0.
// Returns 1.
int CalcSettlementFees(CSettlementDoc& doc, DATA4* conds);

// The disbursements and authority fees. Opens localauthority (table 103) with its code index
// (50) and closes them again; when either does not open (the opener's message shown) nothing
// at all changes. Otherwise, in order: the previous estimates taken out of the money held in
// trust; each acted-for side's estimate filled from the rate library while it is 0 (a side the
// office does not act for cleared, with its held-in-trust flags and amounts of every
// outgoing); the financial institutions duty shared by RATEFIDVP when acting for both; the
// estimated and itemised totals; the new estimates put into the held money; the land office
// fee (only while 0), the water, regional water board and land tax enquiry fees (always); the
// local authority's enquiry fee and, while the session's RequisitionFeeSwitch is 1, its
// requisition fee; the strata enquiry payer by ActingForCode. Returns 1.
int CalcAuthorityFees(CSettlementDoc& doc);
