// The buyer's transfer (registration) fee and transfer (stamp) duty. CalcTransferFee works on
// the process's calculation state (CalcState()); CalcTransferDuty is also called on its own,
// with its own figures, by the fees dialog, the fees calculator and quotations, and reads only
// the rate library's thresholds and rates and PFLAGS from the state.
#pragma once

#include <cstdint>

class CSettlementDoc;
struct DATA4;

// The kinds of duty CalcTransferDuty records.
enum TransferDutyKind {
    kDutyGeneral = 0,
    kDutyOccupier = 1,   // the owner-occupier concession
    kDutyFirstHome = 2,  // the first home buyer's rate or rebate
    kDutyOtherRate = 3,  // a first home buyer not occupying (contracts before 1 July 2004), or the
                         // residential concession (contracts from 1 July 2008)
};

// The transfer fee from the scale of the settlement date DATESETT (SettTran before 7/07/2003,
// SettTra2 from it, SettTra3 from 1/07/2010, SettTra4 from 1/07/2011 or without a date) on the
// sale price with GST. With `keepTransferCode` 0 a scale code other than the file's TRANSFC is
// replaced by the file's, the fee split again under it. A business sale has no transfer fee
// and no nominee fee (RATENOM stays 0 until the rate library is loaded again). Then the duty
// (CalcTransferDuty with the file's figures into the STAMP... members); a nominee adds RATENOM
// to STAMPDUTY, and NOMINFEE takes RATENOM. `conds` is not read. Returns 1.
int CalcTransferFee(CSettlementDoc& doc, int keepTransferCode, DATA4* conds);

// The general duty, the owner-occupier and first home duties, the duty charged, its kind
// (TransferDutyKind) and the concession amount of the statement forms, by the contract date
// (0: none, the rules from 1 July 2008) and the property usage letter ("B" business, "V"
// vacant land, "S", "C", "P" ...). A scale's result below 0 means the amount lies beyond it: it
// does not apply. Business sales, and every duty from 1 July 2008, are rounded down to 5 cents.
// From 1 July 2008, when the residential concession is lower than an owner-occupier
// concession, the user is asked whether to apply it (Yes and No; nobody to answer is No). A
// null output is computed and dropped. An output a branch does not name keeps its value.
void CalcTransferDuty(CSettlementDoc& doc, int64_t contractDate, char usage, double* general, double* occupier,
                      double* firstHome, double* duty, int* kind, double* concession, int para26, int occupies,
                      double priceExGst, double gst, double plant, double goodwill, int firstHomeBuyer);
// The same on the application's session; nothing is computed without one.
void CalcTransferDuty(int64_t contractDate, char usage, double* general, double* occupier, double* firstHome,
                      double* duty, int* kind, double* concession, int para26, int occupies, double priceExGst,
                      double gst, double plant, double goodwill, int firstHomeBuyer);
