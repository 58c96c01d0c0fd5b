// The disbursements and the authorities' fees: see fees.h.
#include "calc/calc_state.h"
#include "calc/fees.h"
#include "calc/fees_support.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <initializer_list>

namespace {

constexpr int kLocalAuthorityTable = 103;
constexpr int kLocalAuthorityCodeIndex = 50;
constexpr int kExtraRates = 9;  // EXTR and EXT1 to EXT8

// One disbursement item and the rate-library default it is filled from.
struct Item {
    // The references point straight into the calculation state, so an Item can be passed by value
    // and a write through the copy still reaches the state. The defaults are plain copies, taken
    // when the Item is built.
    double& amount;
    double& gst;
    char& code;
    double defaultAmount;
    char defaultCode;
};

// One side's estimate and its held money.
struct Side {
    // Every reference here aliases a field of the calculation state, so code may write either the
    // Side or the field and the other sees it at once. The step that assigns the duty depends on
    // this: it zeroes VFIDTAX or PFIDTAX directly and Totals then reads the zero through fidTax.
    Item items[7];
    int& enqFee;
    int defaultEnq;
    double& badTaxF;
    double defaultBad;
    double& fidAmount;
    double& fidTaxF;
    double& fidTax;
    double& badTax;
    double& estimate;
    double& estimateGst;
    double& disburse;
    double& disburseGst;
    double& disburseF;
    double& disburseGstF;
    double& heldTrust;
    double& heldBalance;

    // Estimated and Itemised read the totals that Totals stored last, not the current items, so
    // before Totals runs they still describe the previous calculation.
    double Estimated() const { return disburse + disburseGst; }
    double Itemised() const { return disburseF + disburseGstF; }
    // Only the seven items are summed here; the duty and badTaxF are added in Totals, and enqFee
    // enters none of these sums.
    double ItemsTotal() const {
        double sum = 0;
        for (const Item& item : items) sum += item.amount;
        return sum;
    }
    double ItemsGst() const {
        double sum = 0;
        for (const Item& item : items) sum += item.gst;
        return sum;
    }
};

// The initialiser is positional: the order must follow the members of Side and Item exactly. Two
// neighbouring double references that change places still compile and would send amounts to the
// wrong fields. BuyerSide has the same order, and both sides take RATECOMPS and RATECOMPC for
// their fifth item.
Side SellerSide(SettlementCalcState& s) {
    return Side{{{s.VPETTIES, s.VPETTGST, s.VPETTC, s.RATEVPETT, s.RATEVPETTC},
                 {s.VBANKCHFEE, s.VBANKCHGST, s.VBANKCHC, s.RATEVBCFEE, s.RATEVBCFEC},
                 {s.VPOSTAGE, s.VPOSTGST, s.VPOSTC, s.RATEVPOST, s.RATEVPOSTC},
                 {s.VCOUR, s.VCOURGST, s.VCOURC, s.RATEVCOU, s.RATEVCOUC},
                 {s.VCOMPS, s.VCOMPSGST, s.VCOMPSC, s.RATECOMPS, s.RATECOMPC},
                 {s.VPHONE, s.VPHONGST, s.VPHONC, s.RATEVPHON, s.RATEVPHONC},
                 {s.VPHOTO, s.VPHOTGST, s.VPHOTC, s.RATEVPHOT, s.RATEVPHOTC}},
                s.VEnqFee,
                s.RATEVENQ,
                s.VBADTAXF,
                s.RATEVBAD,
                s.VFIDAMNT,
                s.VFIDTAXF,
                s.VFIDTAX,
                s.VBADTAX,
                s.VESTIMATE,
                s.VESTIMGST,
                s.VDISBURSE,
                s.VDISBGST,
                s.VDISBURSEF,
                s.VDISBGSTF,
                s.HELDVTRU,
                s.HELDVTOT};
}

Side BuyerSide(SettlementCalcState& s) {
    return Side{{{s.PPETTIES, s.PPETTGST, s.PPETTC, s.RATEPPETT, s.RATEPPETTC},
                 {s.PBANKCHFEE, s.PBANKCHGST, s.PBANKCHC, s.RATEPBCFEE, s.RATEPBCFEC},
                 {s.PPOSTAGE, s.PPOSTGST, s.PPOSTC, s.RATEPPOST, s.RATEPPOSTC},
                 {s.PCOUR, s.PCOURGST, s.PCOURC, s.RATEPCOU, s.RATEPCOUC},
                 {s.PCOMPS, s.PCOMPSGST, s.PCOMPSC, s.RATECOMPS, s.RATECOMPC},
                 {s.PPHONE, s.PPHONGST, s.PPHONC, s.RATEPPHON, s.RATEPPHONC},
                 {s.PPHOTO, s.PPHOTGST, s.PPHOTC, s.RATEPPHOT, s.RATEPPHOTC}},
                s.PEnqFee,
                s.RATEPENQ,
                s.PBADTAXF,
                s.RATEPBAD,
                s.PFIDAMNT,
                s.PFIDTAXF,
                s.PFIDTAX,
                s.PBADTAX,
                s.PESTIMATE,
                s.PESTIMGST,
                s.PDISBURSE,
                s.PDISBGST,
                s.PDISBURSEF,
                s.PDISBGSTF,
                s.HELDPTRU,
                s.HELDPTOT};
}

void Fill(const SettlementCalcState& s, bool preGst, Item item) {
    calcfees::FillItem(item.defaultAmount, item.defaultCode, preGst, s.RATEGSTC, item.amount, item.gst, item.code);
}

// Steps 1 and 6: the estimate stands in the held money only while it differs from the items.
void TakeEstimateFromHeld(Side& side) {
    // Equal totals mean PutEstimateIntoHeld added nothing, so there is nothing to take out.
    // Otherwise this is its exact inverse and needs the same totals, so it has to run before they
    // are recalculated. With 150 estimated and 60 itemised, heldTrust drops by 150 and heldBalance
    // by 90.
    if (AmountsEqual(side.Estimated(), side.Itemised())) return;
    side.heldTrust -= side.Estimated();
    side.heldBalance = side.heldBalance - side.Estimated() + side.Itemised();
}

void PutEstimateIntoHeld(Side& side) {
    // The trust money takes the whole estimate, the balance only the part not yet itemised: 150
    // estimated and 60 itemised add 150 to heldTrust and 90 to heldBalance. Once the items reach
    // the estimate, neither changes.
    if (AmountsEqual(side.Estimated(), side.Itemised())) return;
    side.heldTrust += side.Estimated();
    side.heldBalance = side.heldBalance + side.Estimated() - side.Itemised();
}

// Fills the side's estimate while it is 0; true when it did.
bool FillEstimate(const SettlementCalcState& s, bool preGst, Side& side) {
    // An estimate of 0 is the only sign that the side has not been filled. Any other value keeps
    // the estimate and the items as they stand, including what the user entered.
    if (!AmountsEqual(side.estimate, 0)) return false;
    side.enqFee = side.defaultEnq;
    for (Item& item : side.items) Fill(s, preGst, item);
    side.badTaxF = side.defaultBad;
    side.fidAmount = s.SalePrice - s.FULL_DEPOS;
    // RATEFID is a percentage of the price less the full deposit: a price of 200000, a deposit of
    // 20000 and a rate of 0.06 give 180000 * 0.06 / 100 = 108.00.
    side.fidTaxF = RoundAmount(side.fidAmount * s.RATEFID / 100, 2);
    side.estimate = side.ItemsTotal();
    side.estimateGst = side.ItemsGst();
    side.fidTax = side.fidTaxF;
    side.badTax = side.badTaxF;
    // The estimate, fidTax and badTax must be taken before this point, because the itemised
    // figures they come from are zeroed here. The estimate then differs from the items and goes
    // into the held money; with RATEDISBF set the two agree and the held money stays as it is. The
    // tax codes of the items are kept.
    if (!s.RATEDISBF) {
        // The estimate stays; the items are left for the user to enter.
        for (Item& item : side.items) item.amount = item.gst = 0;
        side.fidAmount = side.fidTaxF = side.badTaxF = 0;
    }
    return true;
}

// Setting the estimate back to 0 also means that FillEstimate starts afresh from the defaults if
// the office acts for this side in a later calculation.
void ClearEstimate(Side& side) {
    side.estimate = side.estimateGst = 0;
    for (Item& item : side.items) {
        item.amount = item.gst = 0;
        item.code = ' ';
    }
    side.fidTax = side.fidAmount = side.fidTaxF = 0;
    side.badTax = side.badTaxF = 0;
    side.enqFee = 0;
}

// HELDVTRU is zeroed outright, so the old estimate must already have been taken out; subtracting
// it afterwards would leave a negative amount.
void ClearSellerHeld(SettlementCalcState& s) {
    for (int* flag : {&s.WAWAVTRUST, &s.BUSSVTRUST, &s.SHIRVTRUST, &s.LTAXVTRUST, &s.STRAVTRUST}) *flag = 0;
    for (double* amount : {&s.WAWAVTru, &s.BUSSVTru, &s.SHIRvtru, &s.ltaxvtru, &s.stravtru, &s.WAEXTru, &s.HELDVTRU})
        *amount = 0;
    for (int e = 0; e < kExtraRates; ++e) {
        s.EXTRVTRUST[e] = 0;
        s.EXTRVTRU[e] = 0;
    }
}

void ClearBuyerHeld(SettlementCalcState& s) {
    for (int* flag : {&s.WAWAPTRUST, &s.BUSSPTRUST, &s.SHIRPTRUST, &s.LTAXPTRUST, &s.STRAPTRUST}) *flag = 0;
    for (double* amount : {&s.WAWAPTru, &s.BUSSPTru, &s.SHIRPtru, &s.ltaxptru, &s.straptru, &s.HELDPTRU}) *amount = 0;
    for (int e = 0; e < kExtraRates; ++e) {
        s.EXTRPTRUST[e] = 0;
        s.extrptru[e] = 0;
    }
}

// Step 4, "B": the seller takes half of the duty and the buyer the rest. Only a side filled in
// this call holds the whole duty; a side filled before already holds its share.
void ShareDuty(Side& seller, Side& buyer, bool sellerFilled, bool buyerFilled) {
    double* sellerParts[] = {&seller.fidTax, &seller.fidAmount, &seller.fidTaxF};
    double* buyerParts[] = {&buyer.fidTax, &buyer.fidAmount, &buyer.fidTaxF};
    for (int i = 0; i < 3; ++i) {
        // When both sides were filled, each holds the same whole duty, so either could supply it;
        // the seller's is read. When one was filled, only that side still has the whole.
        const double whole = sellerFilled ? *sellerParts[i] : *buyerParts[i];
        const double half = RoundAmount(whole / 2, 2);
        if (sellerFilled) *sellerParts[i] = half;
        // The buyer gets the whole less the seller's rounded half instead of a second rounded
        // half, so the shares add up to the cent: 108.00 gives 54.00 each, and of 108.01 one side
        // bears the odd cent. If only the seller was filled, the buyer's earlier share is
        // untouched.
        if (buyerFilled) *buyerParts[i] = RoundAmount(*buyerParts[i] - (sellerFilled ? *sellerParts[i] : half), 2);
    }
}

// Must follow the filling, clearing and sharing of the duty, since it adds up their results. The
// duty and the bad tax bring no GST, so the GST totals come from the items alone. A cleared side
// totals 0 both ways, which makes PutEstimateIntoHeld skip it.
void Totals(Side& side) {
    side.disburse = side.fidTax + side.estimate + side.badTax;
    side.disburseGst = side.estimateGst;
    side.disburseF = side.ItemsTotal() + side.fidTaxF + side.badTaxF;
    side.disburseGstF = side.ItemsGst();
}

// Step 9: the regional water board's enquiry and meter reading fees by its defaults.
void FillBoard(SettlementCalcState& s, bool preGst, double enquiry, char enquiryCode, double meter, char meterCode) {
    Fill(s, preGst, {s.BUSSENQFEE, s.BUSSENQGST, s.BUSSENQC, enquiry, enquiryCode});
    // Vacant land ('V') gets a meter reading default of 0, while the enquiry fee is filled as
    // usual.
    Fill(s, preGst, {s.BUSSMETFEE, s.BUSSMETGST, s.BUSSMETC, s.PROPUSAGE == 'V' ? 0.0 : meter, meterCode});
}

// Step 11 on the open localauthority table with its code index.
void LocalAuthorityFees(CSettlementDoc& doc, SettlementCalcState& s, bool preGst, DATA4* table) {
    CString code = s.LOCALAUTH;
    code.TrimRight();
    bool found = false;
    if (!code.IsEmpty()) {
        CString key;
        // The code is padded with blanks to six characters, "AB" becoming "AB" and four blanks, so
        // that a short code does not match a longer one that starts with the same letters. A blank
        // code is never looked up, and a deleted record counts as not found.
        key.Format("%-6s", code.GetString());
        found = d4seek(table, key) == r4success && !d4deleted(table);
    }
    if (!found) {
        s.SHIRENQFEE = s.SHIRENQGST = s.SHIRREQFEE = s.SHIRREQGST = 0;
        s.SHIRENQC = s.SHIRREQC = ' ';
        s.SHIRREQYN = 0;
        return;
    }
    Fill(s, preGst,
         {s.SHIRENQFEE, s.SHIRENQGST, s.SHIRENQC, calcfees::QuietDouble(table, "NUMBER"),
          calcfees::QuietLetter(table, "TAXCODE")});
    if (doc.RequisitionFeeSwitch == 1) {
        s.FEES_REQ = calcfees::QuietDouble(table, "FEES_REQ");
        s.FEES_REQYN = calcfees::QuietTrue(table, "FEES_REQYN") ? 1 : 0;
        s.FEES_REQC = calcfees::QuietLetter(table, "FEES_REQC");
        // The condition groups as (FEES_REQYN and acting for 'P' or 'B') ? 1 : 0. It decides the
        // flag alone; the requisition fee below is filled whatever the flag says.
        s.SHIRREQYN = s.FEES_REQYN && (s.ActingForCode == 'P' || s.ActingForCode == 'B') ? 1 : 0;
        Fill(s, preGst, {s.SHIRREQFEE, s.SHIRREQGST, s.SHIRREQC, s.FEES_REQ, s.FEES_REQC});
    } else {
        s.SHIRREQC = ' ';
        s.SHIRREQYN = 0;
        s.SHIRREQFEE = s.SHIRREQGST = 0;
    }
}

}  // namespace

int CalcAuthorityFees(CSettlementDoc& doc) {
    TableHandle authorities;
    INDEX4* byCode = nullptr;
    // Both opens come before the state is touched, so a failure leaves no half-finished
    // calculation. The return value is 1 then too, so a caller cannot tell the difference by it.
    if (OpenTable(doc, authorities.Slot(), kLocalAuthorityTable, 0) != 1) return 1;
    if (OpenIndex(doc, authorities.get(), &byCode, kLocalAuthorityCodeIndex) != 1) return 1;

    SettlementCalcState& s = CalcState();
    const bool preGst = IsPreGstEra(s);
    const bool forSeller = ActsForSeller(doc, s);
    const bool forBuyer = ActsForBuyer(doc, s);
    Side seller = SellerSide(s);
    Side buyer = BuyerSide(s);

    // 1. The previous estimates out of the held money.
    TakeEstimateFromHeld(seller);
    TakeEstimateFromHeld(buyer);

    // 2. and 3. Each side's estimate.
    bool sellerFilled = false, buyerFilled = false;
    if (forSeller) {
        sellerFilled = FillEstimate(s, preGst, seller);
    } else {
        ClearEstimate(seller);
        ClearSellerHeld(s);
    }
    if (forBuyer) {
        // Tested before FillEstimate, which sets PESTIMATE. The clause 42 amounts follow the same
        // fill-once rule but are not among the seven items, so they do not enter the estimate.
        if (AmountsEqual(s.PESTIMATE, 0)) {
            s.CLAUS42YN = s.RATECHGC42;
            Fill(s, preGst, {s.CLAUS42, s.CLAUS42GST, s.CLAUS42C, s.RATECL42, s.RATECL42C});
            Fill(s, preGst, {s.DLICL42, s.DLICL42GST, s.DLICL42C, s.RATEDLC42, s.RATEDLC42C});
        }
        buyerFilled = FillEstimate(s, preGst, buyer);
    } else {
        ClearEstimate(buyer);
        ClearBuyerHeld(s);
    }

    // 4. Acting for both: who pays the financial institutions duty.
    if (forSeller && forBuyer && (sellerFilled || buyerFilled)) {
        if (s.RATEFIDVP == 'P') {
            s.VFIDTAX = s.VFIDAMNT = s.VFIDTAXF = 0;
        } else if (s.RATEFIDVP == 'V') {
            s.PFIDTAX = s.PFIDAMNT = s.PFIDTAXF = 0;
        } else if (s.RATEFIDVP == 'B') {
            ShareDuty(seller, buyer, sellerFilled, buyerFilled);
        }
    }

    // 5. and 6. The totals, and the new estimates into the held money.
    Totals(seller);
    Totals(buyer);
    PutEstimateIntoHeld(seller);
    PutEstimateIntoHeld(buyer);

    // 7. The land office's fee, unless one is entered.
    double amount = 0, gst = 0;
    // The amount and GST go into locals first, so that a fee already entered is not overwritten by
    // the default.
    calcfees::FillItem(s.RATEDOLAE, s.RATEDOLAC, preGst, s.RATEGSTC, amount, gst, s.DOLAENQC);
    if (AmountsEqual(s.DOLAENQFEE, 0)) {
        s.DOLAENQFEE = amount;
        s.DOLAENQGST = gst;
    }

    // 8. to 10. The water authority, the regional water board and the land tax office.
    Fill(s, preGst, {s.WAWAENQFEE, s.WAWAENQGST, s.WAWAENQC, s.RATEWAWA, s.RATEWAWAC});
    CString board = s.WATERAUTH;
    board.TrimRight();
    // WATERCALC 2 or 3 picks the board directly; 0 leaves the choice to WATERAUTH, compared
    // without trailing blanks. Any other value, or 0 with another authority, clears the board's
    // fees.
    if (s.WATERCALC == 2 || (s.WATERCALC == 0 && board == "BWB")) {
        FillBoard(s, preGst, s.RATEWAWAS, s.RATEWAWASC, s.RATEWAWAM, s.RATEWAWAMC);
    } else if (s.WATERCALC == 3 || (s.WATERCALC == 0 && board == "AQB")) {
        FillBoard(s, preGst, s.RATEAQW, s.RATEAQWC, s.RATEAQWM, s.RATEAQWMC);
    } else {
        s.BUSSENQFEE = s.BUSSENQGST = s.BUSSMETFEE = s.BUSSMETGST = 0;
        s.BUSSENQC = ' ';
    }
    Fill(s, preGst, {s.LTAXENQFEE, s.LTAXENQGST, s.LTAXENQC, s.RATETAXE, s.RATETAXC});

    // 11. The local authority.
    LocalAuthorityFees(doc, s, preGst, authorities.get());

    // 12. Who pays the strata enquiry fee.
    switch (s.ActingForCode) {
        // Acting for the buyer, 'V' or a blank becomes 'P'; acting for the seller, 'P' becomes a
        // blank; acting for both, only a blank becomes 'P', so a chosen 'V' stays. Other letters
        // are kept.
        case 'P':
            if (s.STRAENQVP == 'V' || s.STRAENQVP == ' ') s.STRAENQVP = 'P';
            break;
        case 'V':
            if (s.STRAENQVP == 'P') s.STRAENQVP = ' ';
            break;
        case 'B':
            if (s.STRAENQVP == ' ') s.STRAENQVP = 'P';
            break;
        default: break;
    }
    return 1;
}
