// The office of the recalculation and balances tests: the fee tests' office with every scale,
// the office settings record and the local authority a recalculation of a plain residential
// file reads, and one such file, worked out by hand below.
//
// The file: the office acts for both sides ("ABC"), agent "REA", opened 10/01/2014, usage "S",
// the buyer occupies; price 500,000.00 without GST, deposit 50,000.00, finance 400,000.00
// (not funds), a first mortgage of 200,000.00; contract 1/01/2014, adjustment, possession and
// settlement 31/03/2014 (274 days of the year 1/07/2013 to 30/06/2014 for the seller, 91 for
// the buyer); shire rates 1,825.00 paid by the seller; local authority "PER" (enquiry 55.00
// GST-exclusive). Its rates record either holds the copies of the last calculation, so that
// nothing is stale (`recorded`), or is a new file's (only the shire notice).
//
// What a level-2 recalculation of the new file gives:
//   seller's fee 1,650.00 inclusive less 10 %: 1,350.00 + 135.00 GST; buyer's 1,980.00: 1,620.00
//   + 162.00; the agent 2.5 %: 12,500.00 + 1,250.00; transfer fee 176.70; duty: the
//   owner-occupier concession 15,000.00 (asked before settlement, no online stamping);
//   petties 80.00 + 8.00 for the seller, financial institutions duty 0.06 % of 450,000.00
//   shared 135.00 each, so disbursements 215.00 + 8.00 and 135.00; water enquiry 30.00 + 3.00,
//   shire enquiry 55.00 + 5.50, counted for the buyer; shire rates 1,370.00 seller, 455.00
//   buyer, the seller's balance -455.00.
#pragma once

#include "calc/tests/support/fees_office.h"

namespace calctest {

constexpr double kRecalcSellerBalance = 284997.00;  // -(-500,000 + 200,000 + 15,458 - 455)
constexpr double kRecalcBuyerBalance = -67642.20;   // -(50,000 + 17,093.70 + 455 + 93.50)
constexpr double kRecalcDuePrior = 15000.00;        // the duty
constexpr double kRecalcAgentBalance = -450455.00;  // -(450,000 + 455)

class RecalcOffice : public feestest::FeesOffice {
public:
    RecalcOffice();
    bool Ready() const { return FeesOffice::Ready() && m_ready; }

    // The file of the header under `refNum`, with further values for each record (later
    // values of the same field win).
    bool AddRecalcFile(const CString& refNum, bool recorded, const Values& props = {}, const Values& conds = {},
                       const Values& rates = {});
    // Makes the props table again with V_SETTCOMP `width` characters wide (its records gone).
    bool NarrowSellerCompany(unsigned width);

private:
    bool m_ready = false;
};

}  // namespace calctest
