// The line builders of a fresh balance sheet: the receipt and cheque lines made from what the
// calculation stored in the file's rates record and from the file's contract and property
// records, in the order BuildBalanceSheetLines runs them. Each builder seeks the current
// file's reference key (GetCurrentRefNumKey) itself in the tables it is given, each open on
// the session with its index selected (props 11, conds 10, rates 15 by REFNUM; company 1 and
// localauthority 50 by CODE); a null table counts as a record not found. Lines go only through
// AddChequeLine and AddReceiptLine (balance_sheet.h), the counter raised first. A line is made
// only when its amount, rounded to cents (RoundAmount), passes its test (not zero, above zero,
// below zero); it carries the unrounded amount. The acting-for code is the session's
// GetActingCode ("B" both, "P" buyer, "V" seller, anything else nobody). No builder writes a
// table or shows a message of its own.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct BalanceSheetModel;
struct DATA4;

// Acting for the buyer or both, with the rates record: the duty to "Office Of State Revenue"
// ("Duty", kind 14) and the duty received from the buyer ("Duty", STAMPAMNT) when conds
// COSTSDISB is set or STAMPASK is not, and with COSTSDISB the buyer's costs ("Cost & Dis",
// RATERBAL above zero) or their refund ("Refund", kind 0, RATERBAL below zero) between them;
// then `carried` becomes TRANSFGST and the transfer fee goes to "Landgate" ("Transfer",
// kind 10). The buyer's name is GetBuyerSummary. Every line is a trust line. Acting for the
// seller or nobody, or without the rates record: no line, `carried` unchanged.
void BuildDutyLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* conds, DATA4* rates);

// The firm's settlement fees, disbursements and enquiry fees, and the GST to "Australian
// Taxation Office", by the settmisc options RateBalaG, RateBalaF, SPLITDISB, SEPGSTONFE and
// SEPPETTIES (settmisc opened with OpenTable and closed again; one that does not open gives
// every option false and the settlement-fee GST 0). The firm name is NAME of the company
// record of the padded firm code (blank without one); a firm whose CLASS begins with "%" first
// takes its share fees ÷ (NUMBER × 100), rounded to cents, on "Our Fees" to the firm name,
// " - " and `fromComp` (no share when NUMBER is not above 0). Sets the four strata-enquiry
// values and runs BuildExtraChargeLines last. Without the rates record: no line at all.
void BuildFeeLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* company);

// The 18 extra charges and 12 held-in-trust lines of the rates record, as cheques ("For: "
// and the first details line; "Misc. Amnt" kind 21, "Held. Amnt" kind 0) or receipts, every
// one a trust line. An extra charge's group tag "//WR", "//WC", "//SR", "//LT", "//SL", "//ER",
// "//SD" or "//BR" is cut from its text; other texts stay whole. With `gstApart` a seller's or
// buyer's charge leaves its GST out of its cheque. Returns the GST of the extra-charge cheques
// of the seller's or buyer's statement (added or apart alike); 0 without the rates record.
double BuildExtraChargeLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, bool gstApart);

// The authorities and bodies of the adjustments, each a trust cheque of kind 0 under the payer
// rule (acting for both always; the buyer when the group's PAP flag is set; the seller when it
// is not): "Busselton Water Board", "Water Corporation", the local authority ("Local
// Authority" when conds LOCALAUTH is blank or names no live record, blank without conds), land
// tax to "Office Of State Revenue", "Owners of" the plan word and number (with the strata
// enquiry fee left for the levies), EXTRNAME without trailing blanks, and "Still Held in
// Trust". Without the rates record: no line.
void BuildRatesLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* localAuthority);

// Acting for the seller or both: the deposit (conds FULL_DEPOS, 0 without conds) less the
// agent's fee, its GST and the advertising (when the rates record is found) settles with the
// seller's agent (the live company record of props V_REALCOMP, else a blank payee): a receipt
// "Dep - Com " of what is left, or a cheque "Bal of Com" (kind 0) of what is owed; both trust.
void BuildCommissionLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* company,
                          DATA4* props);

// Acting for the seller or both, with conds: mortgages 1 to 4, each the bank cheque "B/C  "
// and the mortgagee ("Discharge", not trust) and the discharge fee with its GST to MORTnNAMED
// ("Dis. Fee", trust); for mortgage 1 with PROCEEDM "C" or "P" the bank cheque carries
// RATEVBAL (0 without the rates record) as "Collected" or "Delivered" instead. All kind 0.
void BuildMortgageLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds);

// Acting for the seller or both, with conds: encumbrances 1 to 4 as mortgages ("Withdrawal",
// the fee to ENCUMnNAMD).
void BuildEncumbranceLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* conds);

// With all of props, rates and conds: the seller's proceeds (to another purchase "Transfer to
// Purchase" or "Transfer to " PROCREFNUM, and to the seller), the funds of a buyer the firm does
// not act for, the buyer's loan, first home owner grant, funds from another sale ("From Sale ")
// and own funds or refund, and the funds of a seller the firm does not act for. Kinds 15
// ("Proceeds") and 0.
void BuildProceedsLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* props);

// Evens the trust lines out: d = the trust cheques less the trust receipts (the amount texts
// read by ParseAmount). Above zero, the first non-trust receipt whose rounded amount is above
// the rounded d gives d up (its text "%.2f" of the rest) to a new trust receipt "Split" from
// the same payer; below zero, the first non-trust cheque above −d likewise to a new trust
// cheque "Split" (kind 0) to the same payee. Only when a line remains free for the "Split"
// line; otherwise, or when no line qualifies, nothing changes.
void BalanceTrustLines(CSettlementDoc& doc, BalanceSheetModel& sheet);

// The tables of a build, each positioned by the builders themselves.
struct BalanceSheetTables {
    DATA4* props = nullptr;
    DATA4* conds = nullptr;
    DATA4* rates = nullptr;
    DATA4* company = nullptr;
    DATA4* localAuthority = nullptr;
};

// The whole build on the sheet as it stands: duty, fees (with the extra charges), rates,
// commission, mortgages, encumbrances, proceeds, then the trust balancing. When lines were
// left out it says LeftOutLinesText once (OK only). Returns that text, "" when every line
// found a place.
CString BuildBalanceSheetLines(CSettlementDoc& doc, BalanceSheetModel& sheet, const BalanceSheetTables& tables);
