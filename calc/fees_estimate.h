// The fees calculator's estimate: what a settlement at a typed price would cost the seller and
// the buyer by the office's rate scales and rate library, with no settlement file behind it.
//
// Invariants:
//  1. It reads the rate library from the process's calculation state (LoadRateLibrary must have
//     filled it) and uses the state as scratch: PFLAGS becomes 2, VScaleCode and PScaleCode the
//     codes of the fee scale tables, PPETTIES and PPETTGST the buyer's disbursements. The next
//     adjustment dialog or recalculation loads the state afresh, so none of it reaches a file.
//  2. Nothing is written to any table; the only tables opened are the four fee scale tables
//     whose first record gives a fee's tax code (a table that does not open keeps the code).
//  3. Each "amount + GST = total" row's total is the sum of its two parts, never rounded again.
//  4. A settlement fee without a discount keeps the GST its scale gave it.
#pragma once

#include <cstdint>

class CSettlementDoc;

// Index of "Business" in the usage list; the list's letters by index are "SVCPEIODB".
constexpr int kFeesUsageBusiness = 8;

struct FeesEstimateInput {
    double price = 0;  // without GST
    double gst = 0;
    int usage = 0;  // index of the usage list, 0 to 8 (another index counts as 0)
    bool buyerOccupies = false;
    bool vacantLot = false;
    bool strataTitle = false;
    bool para26 = false;
    bool oldSettlementFees = false;
    int64_t contractDate = 0;  // 0: none
    double discount = 0;       // percent off both settlement fees
    double commissionGst = 0;  // the agent's GST as typed
};

struct AmountWithGst {
    double amount = 0;
    double gst = 0;
    double total = 0;  // amount + gst
};

struct FeesEstimate {
    double priceWithGst = 0;
    AmountWithGst commission, sellerFee, buyerFee;
    double transferFee = 0;
    double duty = 0;
    int dutyCategory = 0;  // the duty calculation's kind, 0 to 3
    double fidTax = 0;
    AmountWithGst sellerDisbursements, buyerDisbursements;
    AmountWithGst sellerTotal, buyerTotal;
};

// The duty calculation's usage letter: "V" for a vacant lot, else by the list index.
char FeesUsageLetter(int usage, bool vacantLot);

// The whole estimate. The duty calculation may ask which concession to apply (its own
// question); no first home buyer reaches it.
FeesEstimate EstimateFees(CSettlementDoc& doc, const FeesEstimateInput& in);
