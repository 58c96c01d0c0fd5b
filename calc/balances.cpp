// The statement balances: see balances.h.
#include "calc/balances.h"

#include "calc/calc_state.h"
#include "core/money.h"
#include "core/settlement_doc.h"

namespace {

// Works out what the seller, the buyer and the agent owe or are owed in nine numbered steps over
// the one shared calculation state. The outgoings that follow a common rule are first copied into
// an array of groups, which several steps loop over. Order matters: step 4 reads the buyer's
// balance of step 2, step 7 adds to the sums begun in steps 5 and 6 before they are stored, and
// step 8 fills the contract's funds from finished balances. Finance and sale funds that step 8 is
// to fill are left out of step 2, so a second run does not feed on its own result.
constexpr int kExtraRates = 9;  // EXTR and EXT1 to EXT8
constexpr int kLines = 18;      // extra-charge and held-in-trust lines
constexpr int kMortgages = 4;

bool Blank(char c) { return c == ' ' || c == '\0'; }

// Negative zero compares equal to 0, so the test replaces it with +0: an amount that rounds to
// -0.0 comes back as 0.0.
double Cents(double amount) {
    const double r = RoundAmount(amount, 2);
    return r == 0 ? 0.0 : r;
}

// One outgoing group as the balances see it: the seller's and buyer's held-in-trust flags,
// amounts held and balances, the adjustment total and whether the notice has a current charge.
struct Group {
    // CommonGroups fills these members by position, so their order must match its lists; two
    // amounts swapped here would still compile.
    int vTrust, pTrust;
    double vHeld, pHeld;
    double vTot, pTot;
    double aTot;
    bool hasCharge;

    // The amount held replaces the balance, it is not added to it: with 500 held and a balance of
    // 320 the result is 500 when the flag is set, else 320.
    double SellerHeldOrDue() const { return vTrust ? vHeld : vTot; }
    double BuyerHeldOrDue() const { return pTrust ? pHeld : pTot; }
};

// WAWA, BUSS, SHIR, LTAX and the nine extra rates; strata and water consumption have rules of
// their own and are handled beside them.
int CommonGroups(const SettlementCalcState& s, Group* out) {
    // The caller's array must have room for kCommonGroups entries, as nothing here checks the
    // bound; a group added here needs that constant raised too.
    int n = 0;
    out[n++] = {s.WAWAVTRUST, s.WAWAPTRUST, s.WAWAVTru, s.WAWAPTru,
                s.WAWAVTOT,   s.WAWAPTOT,   s.WAWAATOT, !AmountsEqual(s.WAWACur, 0)};
    out[n++] = {s.BUSSVTRUST, s.BUSSPTRUST, s.BUSSVTru, s.BUSSPTru,
                s.BUSSVTOT,   s.BUSSPTOT,   s.BUSSATOT, !AmountsEqual(s.BUSSCur, 0)};
    out[n++] = {s.SHIRVTRUST, s.SHIRPTRUST, s.SHIRvtru, s.SHIRPtru,
                s.SHIRvtot,   s.SHIRPTOT,   s.SHIRATOT, !AmountsEqual(s.SHIRCUR, 0)};
    // This group takes its current charge from TAXABLEVAL, where the others use their own current
    // amount.
    out[n++] = {s.LTAXVTRUST, s.LTAXPTRUST, s.ltaxvtru, s.ltaxptru,
                s.ltaxvtot,   s.ltaxptot,   s.ltaxatot, !AmountsEqual(s.TAXABLEVAL, 0)};
    for (int e = 0; e < kExtraRates; ++e)
        out[n++] = {s.EXTRVTRUST[e], s.EXTRPTRUST[e], s.EXTRVTRU[e], s.extrptru[e],
                    s.extrvtot[e],   s.extrptot[e],   s.EXTRATOT[e], !AmountsEqual(s.EXTRCUR[e], 0)};
    return n;
}

constexpr int kCommonGroups = 4 + kExtraRates;

// The strata enquiry fee of a side: the stored one (stE) and the new-form one (stN).
double StrataStored(const SettlementCalcState& s, char side) {
    // The fee belongs to one side at a time, so asking for the other side gives 0 and callers can
    // add the result without a test.
    return s.STRAENQVP == side ? s.STRAENQFEE + s.STRAENQGST : 0;
}
double StrataNew(const SettlementCalcState& s, char side) {
    return s.STRAENQVP == side ? s.StrataEnqFee + s.StrataEnqGst : 0;
}

// Rule 3: the side a line belongs to in the statement disbursements ('V', 'P' or ' ').
char LineSide(char mode, char actingFor) {
    if (mode == 'V' || mode == 'P') return mode;
    // When the acting code is neither 'V' nor 'P', a 'B' line gets no side here, though HeldSide
    // gives the same line to the buyer.
    if (mode == 'B' && (actingFor == 'V' || actingFor == 'P')) return actingFor;
    return ' ';
}
// Rule 3: the side a line's money held in trust counts for ('V', 'P' or ' ').
char HeldSide(char mode, char actingFor) {
    if (mode == 'V' || mode == 'P') return mode;
    if (mode == 'B') return actingFor == 'V' ? 'V' : 'P';
    return ' ';
}

// One side's statement disbursements, estimate-based and itemised.
struct Disbursements {
    double bal = 0, gst = 0, balF = 0, gstF = 0;
};

}  // namespace

int CalcStatementBalances(const CSettlementDoc& doc) {
    SettlementCalcState& s = CalcState();
    const bool apart = doc.DutyApartVariant;
    const char acting = s.ActingForCode;
    Group groups[kCommonGroups];
    // The groups are copies taken now; a later step that changed one of their state fields would
    // not be seen through them.
    const int groupCount = CommonGroups(s, groups);

    double enq = s.BUSSENQFEE + s.DOLAENQFEE + s.WAWAENQFEE + s.SHIRENQFEE + s.LTAXENQFEE;
    double enqG = s.BUSSENQGST + s.DOLAENQGST + s.WAWAENQGST + s.SHIRENQGST + s.LTAXENQGST;
    for (int e = 0; e < kExtraRates; ++e) {
        enq += s.EXTRENQFEE[e];
        enqG += s.EXTRENQGST[e];
    }
    // The buyer's sums and the seller's balance use this total with the meter fee; the seller's
    // disbursements in step 5 use enq without it.
    const double enqM = enq + s.BUSSMETFEE;
    const double enqMG = enqG + s.BUSSMETGST;

    double mortgages = 0, mortgageDis = 0, mortgageGst = 0;
    // Entries count from 1; entry 0 of these arrays is not read.
    for (int i = 1; i <= kMortgages; ++i) {
        mortgages += s.MORTDIS[i] + s.MORT[i] + s.MORTGST[i] + s.ENCUM[i] + s.ENCUMDIS[i] + s.ENCUMGST[i];
        mortgageDis += s.MORTDIS[i] + s.ENCUMDIS[i];
        mortgageGst += s.MORTGST[i] + s.ENCUMGST[i];
    }

    // 1. The seller's statement balance.
    {
        // The sum is kept as what the seller must pay and negated at the end. Price 500,000,
        // mortgages 200,000 and costs 1,000 give -300,000 + 1,000, so the balance is 299,000 due
        // to the seller.
        double base = (s.PROCFUNDPF == 'P' ? s.PROCFUNDS : 0) - s.SalePrice + mortgages;
        // For 'C' step 8 stores this very balance in MORT[1], so the figure left by an earlier run
        // is taken out of the mortgages again.
        if (s.PROCEEDM == 'C') base -= s.MORT[1];
        const double costs = s.AGENTSFEE + s.ADVERTISE + s.AGENTSGST + s.VSETTFEE + s.VSETTGST + s.VDISBURSE +
                             s.VDISBGST + s.MISCVTOT + s.MISCVGST;
        double outgoings = 0;
        for (int g = 0; g < groupCount; ++g) outgoings += groups[g].SellerHeldOrDue();
        outgoings += s.STRAVTRUST ? s.stravtru : s.stravtot;
        outgoings += s.WAEXTRUST ? s.WAEXTru : s.WAEXTot;
        outgoings += StrataStored(s, 'V');
        const double enquiries = s.VEnqFee ? enqM + enqMG : 0;
        s.RATEVBAL = Cents(-(base + costs + outgoings + enquiries + StrataNew(s, 'V')));
    }

    // 2. The buyer's amount due at settlement.
    const double fin = s.FINFUNDS ? 0 : s.FINANCE;
    // With 'F' step 8 derives the sale funds from this balance, so the old figure must not reduce
    // it; finance is treated alike under FINFUNDS.
    const double saleFunds = s.SALEFUNDPF == 'F' ? 0 : s.SALEFUNDS;
    // Kept apart from the grant taken off below, because step 4 needs the price without that
    // deduction.
    const double q = s.SalePrice - s.FULL_DEPOS - fin - saleFunds;
    const double requisition = s.SHIRREQYN ? s.SHIRREQFEE : 0;
    const double requisitionGst = s.SHIRREQYN ? s.SHIRREQGST : 0;
    const double clause42 = s.CLAUS42YN ? s.DLICL42 + s.CLAUS42 : 0;
    const double clause42Gst = s.CLAUS42YN ? s.DLICL42GST + s.CLAUS42GST : 0;
    {
        const double price = q - s.FHOGAMOUNT;
        double costs = s.PSETTFEE + s.PSETTGST + s.PDISBURSE + s.PDISBGST + s.MISCPTOT + s.MISCPGST;
        if (!apart) costs += s.STAMPDUTY - s.STAMPAMNT + s.TRANSFER + s.TRANSFGST;
        double outgoings = 0;
        for (int g = 0; g < groupCount; ++g) outgoings += groups[g].BuyerHeldOrDue();
        // The plus binds tighter than the conditional: the stored enquiry fee is added only when
        // strata is not held in trust.
        outgoings += s.STRAPTRUST ? s.straptru : s.straptot + StrataStored(s, 'P');
        const double enquiries = s.PEnqFee ? enqM + enqMG : 0;
        s.RATEPBAL = Cents(-(price + costs + outgoings + enquiries + StrataNew(s, 'P') + requisition + requisitionGst +
                             clause42 + clause42Gst + s.STOCK));
    }

    // 3. The agent's statement balance: a group held for the seller without a current charge
    // adjusts nothing.
    {
        double adjustments = 0;
        for (int g = 0; g < groupCount; ++g)
            if (!(groups[g].vTrust && !groups[g].hasCharge)) adjustments += groups[g].aTot;
        if (!(s.STRAVTRUST && AmountsEqual(s.stracur, 0))) adjustments += s.straatot;
        if (!(s.WAEXTRUST && s.WAEXDAT1 == 0)) adjustments += s.WAEXatot;
        // Not negated, unlike the two balances above: the price less deposit and the adjustments
        // are taken off the agent's own items.
        s.RATEABAL = Cents((s.MISCAGST + s.MISCATOT) - (s.SalePrice - s.FULL_DEPOS) - adjustments);
    }

    // 4. Due prior to settlement.
    if (!s.STAMPASK) {
        s.RATERBAL = 0;
    } else if (s.COSTSDISB) {
        double held = 0;
        // A 'B' line counts here only when the acting code is 'P'; this is narrower than HeldSide,
        // which gives it to the buyer for any code but 'V'.
        for (int j = 1; j <= kLines; ++j)
            if (s.MISCHELD[j] && (s.MISCMODE[j] == 'P' || (s.MISCMODE[j] == 'B' && acting == 'P'))) held += s.MISC[j];
        // Takes the price part and the extra charges not held out of what the buyer must pay. With
        // RATEPBAL -412,000, q 400,000, charges 1,100 and 300 of them held, it is 412,000 -
        // 400,800 = 11,200.
        s.RATERBAL = Cents(-s.RATEPBAL - (s.MISCPGST + s.MISCPTOT + q - held));
    } else {
        s.RATERBAL = apart ? 0 : Cents(s.STAMPDUTY - s.STAMPAMNT);
    }

    // 5. The seller's statement disbursements.
    Disbursements v;
    {
        const bool side = s.STRAENQVP == 'V';
        // A stored fee held in trust is left out of the estimate but stays in the itemised sum.
        // With a new fee of 50 and a stored one of 110, held gives 50 and 160; not held gives 160
        // for both.
        const double est = side ? s.StrataEnqFee + (s.STRAVTRUST ? 0 : s.STRAENQFEE) : 0;
        const double estG = side ? s.StrataEnqGst + (s.STRAVTRUST ? 0 : s.STRAENQGST) : 0;
        const double item = side ? s.StrataEnqFee + s.STRAENQFEE : 0;
        const double itemG = side ? s.StrataEnqGst + s.STRAENQGST : 0;
        const double e = s.VEnqFee ? enq : 0, eG = s.VEnqFee ? enqG : 0;
        v.bal = est + e + s.VDISBURSE + s.VSETTFEE + mortgageDis;
        v.gst = estG + eG + s.VDISBGST + s.VSETTGST + mortgageGst;
        v.balF = item + e + s.VSETTFEE + s.VDISBURSEF + mortgageDis;
        v.gstF = itemG + eG + s.VSETTGST + s.VDISBGSTF + mortgageGst;
    }

    // 6. The buyer's statement disbursements.
    Disbursements p;
    {
        double t = s.TRANSFER, tg = s.TRANSFGST;
        // With REGOINCGST set, the transfer fee counts only if it carries GST: 150 with no GST is
        // dropped, 150 with 15 is kept.
        if (s.REGOINCGST && !(s.TRANSFGST > 0)) t = tg = 0;
        if (apart) t = tg = 0;
        const bool side = s.STRAENQVP == 'P';
        const double est = side ? s.StrataEnqFee + (s.STRAPTRUST ? 0 : s.STRAENQFEE) : 0;
        const double estG = side ? s.StrataEnqGst + (s.STRAPTRUST ? 0 : s.STRAENQGST) : 0;
        const double item = side ? s.StrataEnqFee + s.STRAENQFEE : 0;
        const double itemG = side ? s.StrataEnqGst + s.STRAENQGST : 0;
        const double e = s.PEnqFee ? enqM : 0, eG = s.PEnqFee ? enqMG : 0;
        p.bal = est + clause42 + requisition + e + t + s.PSETTFEE + s.PDISBURSE;
        p.gst = estG + clause42Gst + requisitionGst + eG + s.PDISBGST + s.PSETTGST + tg;
        p.balF = item + clause42 + requisition + e + t + s.PSETTFEE + s.PDISBURSEF;
        p.gstF = itemG + clause42Gst + requisitionGst + eG + tg + s.PDISBGSTF + s.PSETTGST;
    }

    // 7. The extra-charge and held-in-trust lines with a tax code.
    for (int j = 1; j <= kLines; ++j) {
        const char miscSide = LineSide(s.MISCMODE[j], acting);
        // A line needs both a side and a tax code; either one blank leaves all the totals as they
        // are.
        if (miscSide != ' ' && !Blank(s.MISCCODE[j])) {
            Disbursements& d = miscSide == 'V' ? v : p;
            d.bal += s.MISC[j];
            d.balF += s.MISC[j];
            d.gst += s.MISCGST[j];
            d.gstF += s.MISCGST[j];
        }
        const char heldSide = LineSide(s.HELDMODE[j], acting);
        if (heldSide != ' ' && !Blank(s.HELDCODE[j])) {
            Disbursements& d = heldSide == 'V' ? v : p;
            // Held lines enter only the itemised totals; the estimate-based bal and gst stay
            // untouched.
            d.balF += s.HELD[j];
            d.gstF += s.HELDGST[j];
        }
    }
    s.DISBVBAL = Cents(v.bal);
    s.DISBVGST = Cents(v.gst);
    s.DISBVBALF = Cents(v.balF);
    s.DISBVGSTF = Cents(v.gstF);
    s.DISBPBAL = Cents(p.bal);
    s.DISBPGST = Cents(p.gst);
    s.DISBPBALF = Cents(p.balF);
    s.DISBPGSTF = Cents(p.gstF);

    // 8. The contract's funds.
    int changed = 0;
    switch (s.PROCEEDM) {
        case 'C':
            s.PROCFUNDS = s.RATEVBAL;
            // Both members stand for the same contract field and are set together so that they
            // cannot differ.
            s.MORT1 = s.MORT[1] = s.RATEVBAL;
            // Reports that a fund was set, even if the new figure equals the old one.
            changed = 1;
            break;
        case 'D':
        case 'E':
        case 'P':
            s.PROCFUNDS = s.RATEVBAL;
            changed = 1;
            break;
        case 'T':
            if (s.PROCFUNDPF == 'F') {
                s.PROCFUNDS = s.RATEVBAL;
                changed = 1;
            }
            break;
        default: break;
    }
    if (s.FINFUNDS) {
        // RATEPBAL was worked out without finance and is not redone. With RATEPBAL -412,000 and
        // RATERBAL 11,200 the finance becomes 400,800.
        s.FINANCE = Cents(-s.RATEPBAL - s.RATERBAL);
        changed = 1;
    }
    if (s.SALEFUNDPF == 'F') {
        s.SALEFUNDS = Cents(-s.RATEPBAL - s.RATERBAL);
        changed = 1;
    }

    // 9. The money held in trust and what is left of it.
    double heldV = s.WAWAVTru + s.BUSSVTru + s.SHIRvtru + s.ltaxvtru + s.stravtru + s.WAEXTru;
    double heldP = s.WAWAPTru + s.BUSSPTru + s.SHIRPtru + s.ltaxptru + s.straptru;
    for (int e = 0; e < kExtraRates; ++e) {
        heldV += s.EXTRVTRU[e];
        heldP += s.extrptru[e];
    }
    // When estimate and itemised sum agree, both are left out, as they would cancel. An estimate
    // of 363 against 300 plus 30 GST adds 363 to the money held, 300 to the paid and 30 to the
    // GST, leaving 33.
    const bool sellerEstimateApart = !AmountsEqual(s.VDISBURSE + s.VDISBGST, s.VDISBURSEF + s.VDISBGSTF);
    const bool buyerEstimateApart = !AmountsEqual(s.PDISBURSE + s.PDISBGST, s.PDISBURSEF + s.PDISBGSTF);
    if (sellerEstimateApart) heldV += s.VDISBURSE + s.VDISBGST;
    if (buyerEstimateApart) heldP += s.PDISBURSE + s.PDISBGST;
    for (int j = 1; j <= kLines; ++j) {
        if (!s.MISCHELD[j]) continue;
        const char side = HeldSide(s.MISCMODE[j], acting);
        if (side == 'V') heldV += s.MISC[j];
        else if (side == 'P') heldP += s.MISC[j];
    }

    double paidV = 0, paidP = 0;
    for (int g = 0; g < groupCount; ++g) {
        if (groups[g].vTrust) paidV += groups[g].vTot;
        if (groups[g].pTrust) paidP += groups[g].pTot;
    }
    if (s.STRAVTRUST) paidV += s.stravtot + StrataStored(s, 'V');
    if (s.STRAPTRUST) paidP += s.straptot + StrataStored(s, 'P');
    if (s.WAEXTRUST) paidV += s.WAEXTot;
    double gstV = 0, gstP = 0;
    if (sellerEstimateApart) {
        paidV += s.VDISBURSEF;
        gstV = s.VDISBGSTF;
    }
    if (buyerEstimateApart) {
        paidP += s.PDISBURSEF;
        gstP = s.PDISBGSTF;
    }
    // Unlike step 7, no tax code is asked for here, so a line with a blank code still counts as
    // paid.
    for (int j = 1; j <= kLines; ++j) {
        const char side = HeldSide(s.HELDMODE[j], acting);
        if (side == 'V') {
            paidV += s.HELD[j];
            gstV += s.HELDGST[j];
        } else if (side == 'P') {
            paidP += s.HELD[j];
            gstP += s.HELDGST[j];
        }
    }
    s.HELDVTRU = Cents(heldV);
    s.HELDPTRU = Cents(heldP);
    s.HELDVGST = Cents(gstV);
    s.HELDPGST = Cents(gstP);
    // Uses the unrounded sums, so rounding happens once: 1,000 held, 850 paid and 20 GST leave
    // 130. The result is negative when more was paid than held.
    s.HELDVTOT = Cents(heldV - (gstV + paidV));
    s.HELDPTOT = Cents(heldP - (gstP + paidP));
    return changed;
}
