// The settlement fees and the agent's commission: see fees.h.
#include "calc/fees.h"

#include "calc/calc_state.h"
#include "calc/fees_support.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <cmath>

namespace {

constexpr int kSellerScaleTable = 68;      // settvse3
constexpr int kBuyerScaleTable = 67;       // settpse3
constexpr int kSellerPreGstTable = 66;     // settvset
constexpr int kBuyerPreGstTable = 65;      // settpset
constexpr int kSellerBusinessTable = 115;  // SettVse2B
constexpr int kBuyerBusinessTable = 116;   // SettPse2B

struct Scale {
    double fee = 0;       // the GST-exclusive part for an inclusive code
    double schedule = 0;  // the charge as the schedule states it
};

Scale ApplyScale(CSettlementDoc& doc, const char* name, double amount) {
    Scale s;
    double gst = 0;
    char code = ' ';
    s.fee = ChargeOnScale(doc, name, &gst, &code, &s.schedule, amount);
    return s;
}

// r0 of the fee's discount against its scale fee in percent; 0 without a scale fee.
double StoredDiscount(double fee, double scaleFee) {
    if (scaleFee == 0) return 0;
    return RoundAmount((1 - fee / scaleFee) * 100, 0);
}

// Whole days from `from` to `to`, both counted: local midnights a daylight-saving hour apart
// still make whole days.
double DaysInclusive(int64_t from, int64_t to) { return std::llround(double(to - from) / 86400.0) + 1.0; }

struct SideFee {
    double& scaleFee;
    double& schedule;
    double& fee;
    double& gst;
    char& code;
};

// Step 5 for one side the office acts for; `discount` is that side's hand-changed discount.
void SettleSide(const SettlementCalcState& state, SideFee side, double discount, bool preGst) {
    double fee = 0, gst = 0;
    if (discount == 0) {
        side.code = preGst ? ' ' : state.RATEGSTC;
        fee = SplitGst(RoundAmount((1 - state.RATEDISC / 100) * side.scaleFee, 2), calcfees::Code(side.code), gst);
        // The GST is the rest of the schedule's inclusive amount, so fee and GST add up to it; an
        // exclusive schedule amount holds no GST to take the rest of.
        if (state.RATEDISC == 0 && !AmountsEqual(side.schedule, side.scaleFee))
            gst = RoundAmount(side.schedule - fee, 2);
    } else {
        fee = SplitGst(side.fee, calcfees::Code(side.code), gst);
        if (!AmountsEqual(fee, side.fee)) side.code = state.RATEGSTC;
    }
    side.fee = fee;
    const bool proRate =
        state.OpenDate != 0 && state.OpenDate < state.RateGSTD && state.AdjustDate >= state.RateGSTD && state.RATEGSTAF;
    if (proRate) {
        const double afterGst = DaysInclusive(state.RateGSTD, state.AdjustDate);
        const double life = DaysInclusive(state.OpenDate, state.AdjustDate);
        gst = RoundAmount(gst * afterGst / life, 2);
    }
    side.gst = gst;
}

void ClearSide(SideFee side) {
    side.scaleFee = 0;
    side.schedule = 0;
    side.fee = 0;
    side.gst = 0;
    side.code = ' ';
}

}  // namespace

int CalcSettlementFees(CSettlementDoc& doc, DATA4* conds) {
    SettlementCalcState& s = CalcState();
    const bool preGst = IsPreGstEra(s);
    const bool business = s.PROPUSAGE == 'B';

    // 1. The scale tax codes.
    if (business) {
        calcfees::ReadScaleCode(doc, kSellerBusinessTable, s.VScaleCode);
        calcfees::ReadScaleCode(doc, kBuyerBusinessTable, s.PScaleCode);
    } else if (preGst) {
        calcfees::ReadScaleCode(doc, kSellerPreGstTable, s.VScaleCode);
        calcfees::ReadScaleCode(doc, kBuyerPreGstTable, s.PScaleCode);
    } else {
        calcfees::ReadScaleCode(doc, kSellerScaleTable, s.VScaleCode);
        calcfees::ReadScaleCode(doc, kBuyerScaleTable, s.PScaleCode);
    }

    // 2. The sale figures as the contract holds them now.
    if (conds) {
        s.SaleExcl = calcfees::QuietDouble(conds, "SALEEXCL");
        s.SaleGST = calcfees::QuietDouble(conds, "SALEGST");
        s.SalePrice = calcfees::QuietDouble(conds, "SALEPRICE");
        s.FULL_DEPOS = calcfees::QuietDouble(conds, "FULL_DEPOS");
        s.PARA26FLAG = calcfees::QuietTrue(conds, "PARA26FLAG") ? 1 : 0;
    }

    // 3. Which fees were changed by hand (a discount other than 0).
    const bool noSale = AmountsEqual(s.SaleGST + s.SaleExcl, 0);
    double dV = 0, dP = 0, dA = 0;
    if (noSale) {
        s.VSETTFEEB = s.PSETTFEEB = s.AGENTSFEEB = 0;
        s.VSETTSCH = s.PSETTSCH = 0;
    } else {
        dV = StoredDiscount(s.VSETTFEE, s.VSETTFEEB);
        if (dV == s.RATEDISC) dV = 0;
        if (s.PSETTFEEB == 0) {
            dP = 0;
            s.STAMPASK = s.ONLINESTAM == 0 ? 1 : 0;
        } else {
            dP = StoredDiscount(s.PSETTFEE, s.PSETTFEEB);
            if (dP == s.RATEDISC) dP = 0;
        }
        dA = StoredDiscount(s.AGENTSFEE, s.AGENTSFEEB);
    }

    // 4. The scale fees of the two settlements.
    auto addExtras = [&](double sellerExtra, double buyerExtra) {
        double gst = 0;
        s.VSETTFEEB += SplitGst(sellerExtra, calcfees::Code(s.VScaleCode), gst);
        s.VSETTSCH += sellerExtra;
        s.PSETTFEEB += SplitGst(buyerExtra, calcfees::Code(s.PScaleCode), gst);
        s.PSETTSCH += buyerExtra;
    };
    const bool extraFees = s.MODE == 'S' || s.MODE == 'Y';
    if (preGst) {
        Scale v = ApplyScale(doc, "SettVSet", s.SaleExcl);
        Scale p = ApplyScale(doc, "SettPSet", s.SaleExcl);
        s.VSETTFEEB = v.fee;
        s.VSETTSCH = v.schedule;
        s.PSETTFEEB = p.fee;
        s.PSETTSCH = p.schedule;
        if (extraFees) addExtras(35.00, 55.00);
    } else if (!noSale) {
        const double amount = s.FEEWITHGST ? s.SaleGST + s.SaleExcl : s.SaleExcl;
        const int64_t oct2013 = calcfees::Day("20131001");
        const char* seller = nullptr;
        const char* buyer = nullptr;
        if (business) {
            const bool second = s.OpenDate >= oct2013;
            seller = second ? "settVse2B" : "settVse1B";
            buyer = second ? "settPse2B" : "settPse1B";
        } else if (s.OpenDate < calcfees::Day("20080520")) {
            seller = "SettVse3";
            buyer = "SettPse3";
        } else if (s.OpenDate < oct2013) {
            seller = "SettVSe4";
            buyer = "SettPSe4";
        } else {
            seller = "SettVSe5";
            buyer = "SettPSe5";
        }
        Scale v = ApplyScale(doc, seller, amount);
        Scale p = ApplyScale(doc, buyer, amount);
        s.VSETTFEEB = v.fee;
        s.VSETTSCH = v.schedule;
        s.PSETTFEEB = p.fee;
        s.PSETTSCH = p.schedule;
        if (extraFees) {
            if (s.OpenDate < oct2013) addExtras(s.RATEVSFEE, s.RATEPSFEE);
            else addExtras(s.RATEVSFE2, s.RATEPSFE2);
        }
    }

    // 5. and 6. Each side's fee.
    SideFee seller{s.VSETTFEEB, s.VSETTSCH, s.VSETTFEE, s.VSETTGST, s.VSETTC};
    SideFee buyer{s.PSETTFEEB, s.PSETTSCH, s.PSETTFEE, s.PSETTGST, s.PSETTC};
    if (ActsForSeller(doc, s)) SettleSide(s, seller, dV, preGst);
    else ClearSide(seller);
    if (ActsForBuyer(doc, s)) {
        SettleSide(s, buyer, dP, preGst);
    } else {
        ClearSide(buyer);
        s.STAMPASK = 0;
        s.STAMPAMNT = 0;
    }

    // 7. The agent's commission.
    s.AGENTSFEEB = ApplyScale(doc, preGst ? "SettAFee" : "SettAFe2", s.SaleExcl).fee;
    CString agent = s.V_RealComp;
    agent.TrimRight();
    if (agent.IsEmpty()) {
        s.AGENTSFEEB = s.AGENTSFEE = s.AGENTSGST = s.ADVERTISE = 0;
        s.AGENTSFEEC = ' ';
    } else {
        double fee = 0, gst = 0;
        if (dA == 0) {
            s.AGENTSFEEC = preGst ? ' ' : s.RATEGSTC;
            fee = SplitGst(s.AGENTSFEEB, calcfees::Code(s.AGENTSFEEC), gst);
        } else {
            fee = SplitGst(s.AGENTSFEE, calcfees::Code(s.AGENTSFEEC), gst);
            if (!AmountsEqual(fee, s.AGENTSFEE)) s.AGENTSFEEC = s.RATEGSTC;
        }
        if (s.AGENTSFEE == 0) {
            s.AGENTSFEE = fee;
            s.AGENTSGST = gst;
        }
    }
    return 1;
}
