// The buyer fee and transfer duty estimate of a quote without windows, as the seller's
// (seller_estimate.h): a function over the buyer page's state and the sheet's rates and
// quote date, returning the new state and the texts to show. The scale lookup and the duty
// calculation are function objects of the estimate; the duty's is called with the
// calculation state's NONS147 at 1 and PFLAGS at 2, as the estimate sets them.
#pragma once

#include "quotes/seller_estimate.h"

#include <array>
#include <cstdint>
#include <functional>

namespace quotes {

// The fourteen coded lines in the estimate's order.
enum BuyerLine {
    kBuyerTitle, kBuyerBankCheque, kBuyerPostage, kBuyerCourier, kBuyerCompanySearch, kBuyerPhone, kBuyerPhoto,
    kClause42, kShireEnquiry, kWaterEnquiry, kLandTaxEnquiry, kStrataEnquiry, kBusselton, kAqwest, kBuyerLines
};

// "SVCPEIODB": the usage letter of each Prop Usage position; ' ' for none.
char UsageLetter(int position);

struct BuyerPageState {
    double purchPrice = 0, purchGst = 0, settFee = 0, settGst = 0, transfer = 0, stampDuty = 0;
    double other = 0, otherGst = 0, discount = 0, totalSettFee = 0;
    std::array<double, kBuyerLines> amounts{};
    std::array<char, kBuyerLines> codes{};
    bool vacant = false, strata = false, occupier = false, firstHomeBuyer = false, above26 = false, nominee = false;
    int usage = -1;
    // The last-estimated values.
    double lastPurchPrice = 0, lastPurchGst = 0, lastDiscount = 0, lastSettFee = 0, lastTotalSettFee = 0;
    bool lastVacant = false, lastStrata = false, lastOccupier = false, lastFirstHomeBuyer = false, lastNominee = false;
    int lastUsage = -1;
    double scaledFee = 0, dutyCategory = 0, nomineeFee = 0;
    bool feeWithGst = false;
    // Worked out.
    std::array<double, kBuyerLines> gsts{};
    double priceWithGst = 0, petties = 0, pettGst = 0, costs = 0, balance = 0;
};

struct BuyerShownTexts {
    CString petties, pettGst, purchPrice, settFee, settGst, balance, totalDb, totalCr, price, costs, totalSettFee;
    CString scaledFee, discount, stampDuty, transfer, purchGst, scaleWithGst, other, otherGst;
    std::array<CString, kBuyerLines> amounts, gsts, codes;
    bool strata = false, occupier = false, firstHomeBuyer = false, above26 = false, nominee = false;
    bool labelChanged = false;
    CString dutyLabel;  // when labelChanged
};

// CalcTransferDuty's arguments and outputs.
using DutyCalculation = std::function<void(int64_t date, char usage, double* general, double* occupier,
                                           double* firstHome, double* duty, int* kind, double* concession, int para26,
                                           int occupies, double priceExGst, double gst, double plant, double goodwill,
                                           int firstHomeBuyer)>;
DutyCalculation SessionDutyCalculation(CSettlementDoc& doc);

// The duty category's label by the quote date (before 01/07/2008 or no date: the old texts);
// false for a category outside 0 to 3, which leaves the label as it is.
bool DutyCategoryLabel(int category, const CString& quoteDate, CString& label);

BuyerShownTexts EstimateBuyerCosts(BuyerPageState& state, const QuoteRates& rates, const CString& quoteDate,
                                   const ScaleLookup& scale, const DutyCalculation& duty);

}  // namespace quotes
