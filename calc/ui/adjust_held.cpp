// The held-in-trust payment lines' working core: see adjust_held.h.
#include "calc/ui/adjust_held.h"

#include "core/money.h"
#include "core/settlement_doc.h"

namespace calc::held_trust {

namespace {

using S = SettlementCalcState;

// Works out, without a window, how much trust money each side holds, how much is spent from it and
// what remains. OpenHeldTrust has to run first on a loaded state, because it sets the base figures
// in Working that later calls build on. After an edit, RecalculateHeldTrust applies the line rules
// and ends in TotalHeldTrust; Reset goes the same way. The save step takes the opening copy's
// lines out of the disbursement totals and puts the edited lines in.
bool Blank(char code) { return code == ' ' || code == 0; }

// Whose money pays a line of `mode`: 'V', 'P' or 0 (rule 2).
char SideOf(char mode, const CString& acting) {
    // With acting code P a mode B line gives 'P'; with acting code B it falls through to 0 and
    // enters neither side's totals.
    if (mode == 'V' || (mode == 'B' && acting == "V")) return 'V';
    if (mode == 'P' || (mode == 'B' && acting == "P")) return 'P';
    return 0;
}

}  // namespace

CString& HeldDetails(S& state, int line, int which) {
    CString name;
    name.Format("HELDLINE%d%d", line, which);
    // Every name is a member of the table; a miss is a fault of the table itself.
    return *CalcMemberValue<CString>(state, *FindCalcMember(name));
}

Working& HeldTrustWorking() {
    static Working work;
    return work;
}

void TotalHeldTrust(S& s, Working& w, const CString& acting) {
    // Starts from the base figures on each call, so a repeated call does not count a line twice.
    w.sellerSpent = w.baseSellerSpent;
    w.buyerSpent = w.baseBuyerSpent;
    s.HELDVGST = w.baseSellerGst;
    s.HELDPGST = w.baseBuyerGst;
    for (int n = 1; n <= kLineCount; ++n) {
        switch (SideOf(s.HELDMODE[n], acting)) {
        case 'V':
            w.sellerSpent += s.HELD[n];
            s.HELDVGST += s.HELDGST[n];
            break;
        case 'P':
            w.buyerSpent += s.HELD[n];
            s.HELDPGST += s.HELDGST[n];
            break;
        default: break;
        }
    }
    // With 1000 held, a base of 300 and one seller line of 100 plus 10 GST, sellerSpent is 400,
    // HELDVGST is 10 and the balance is 590. The balance may go negative.
    s.HELDVTOT = s.HELDVTRU - (w.sellerSpent + s.HELDVGST);
    s.HELDPTOT = s.HELDPTRU - (w.buyerSpent + s.HELDPGST);
}

void OpenHeldTrust(S& s, Working& w, const CString& acting) {
    // Money held.
    s.HELDVTRU = s.WAWAVTru + s.BUSSVTru + s.SHIRvtru + s.ltaxvtru + s.stravtru + s.WAEXTru;
    s.HELDPTRU = s.WAWAPTru + s.BUSSPTru + s.SHIRPtru + s.ltaxptru + s.straptru;
    for (int e = 0; e <= 8; ++e) {
        s.HELDVTRU += s.EXTRVTRU[e];
        s.HELDPTRU += s.extrptru[e];
    }
    // Disbursements enter the held and spent figures only when their gross differs from the gross
    // of the F pair. The same two flags steer both halves, so a side is counted in both or in
    // neither.
    const bool sellerDisb = !AmountsEqual(s.VDISBURSE + s.VDISBGST, s.VDISBURSEF + s.VDISBGSTF);
    const bool buyerDisb = !AmountsEqual(s.PDISBURSE + s.PDISBGST, s.PDISBURSEF + s.PDISBGSTF);
    if (sellerDisb) s.HELDVTRU += s.VDISBURSE + s.VDISBGST;
    if (buyerDisb) s.HELDPTRU += s.PDISBURSE + s.PDISBGST;
    for (int n = 1; n <= 18; ++n) {
        if (!s.MISCHELD[n]) continue;
        const char side = SideOf(s.MISCMODE[n], acting);
        if (side == 'V') s.HELDVTRU += s.MISC[n];
        if (side == 'P') s.HELDPTRU += s.MISC[n];
    }

    // What the adjustments spend of it.
    double v = (s.BUSSVTRUST ? s.BUSSVTOT : 0.0) + (s.WAWAVTRUST ? s.WAWAVTOT : 0.0) +
               (s.SHIRVTRUST ? s.SHIRvtot : 0.0) + (s.LTAXVTRUST ? s.ltaxvtot : 0.0) +
               (s.WAEXTRUST ? s.WAEXTot : 0.0);
    double p = (s.BUSSPTRUST ? s.BUSSPTOT : 0.0) + (s.WAWAPTRUST ? s.WAWAPTOT : 0.0) +
               (s.SHIRPTRUST ? s.SHIRPTOT : 0.0) + (s.LTAXPTRUST ? s.ltaxptot : 0.0);
    for (int e = 0; e <= 8; ++e) {
        if (s.EXTRVTRUST[e]) v += s.extrvtot[e];
        if (s.EXTRPTRUST[e]) p += s.extrptot[e];
    }
    if (s.STRAVTRUST) v += s.stravtot + (s.STRAENQVP == 'V' ? s.STRAENQFEE : 0.0);
    if (s.STRAPTRUST) p += s.straptot + (s.STRAENQVP == 'P' ? s.STRAENQFEE : 0.0);
    w.baseSellerSpent = v;
    w.baseBuyerSpent = p;
    w.baseSellerGst = w.baseBuyerGst = 0;
    if (sellerDisb) {
        w.baseSellerSpent += s.VDISBURSEF;
        w.baseSellerGst = s.VDISBGSTF;
    }
    if (buyerDisb) {
        w.baseBuyerSpent += s.PDISBURSEF;
        w.baseBuyerGst = s.PDISBGSTF;
    }
    TotalHeldTrust(s, w, acting);
}

void RecalculateHeldTrust(S& s, Working& w, const CString& acting) {
    for (int n = 1; n <= kLineCount; ++n) {
        CString first = HeldDetails(s, n, 1);
        first.TrimRight();
        // A line without a first details text is cleared before its GST is worked out, so an
        // amount entered alone does not survive the cycle.
        if (first.IsEmpty()) {
            s.HELDMODE[n] = ' ';
            s.HELD[n] = 0;
            if (n <= 2) HeldDetails(s, n, 2).Empty();
        }
        double gst = 0;
        const char code = Blank(s.HELDCODE[n]) ? ' ' : s.HELDCODE[n];
        const double without = SplitGst(s.HELD[n], code, gst);
        // A changed amount means GST was inside it. If SplitGst turns 110 into 100 and 10, the
        // line keeps 100, and its code is replaced too because the amount is now net.
        if (without != s.HELD[n]) {
            s.HELD[n] = without;
            s.HELDCODE[n] = s.RATEGSTC;
        }
        s.HELDGST[n] = gst;
        if (s.HELD[n] == 0) s.HELDCODE[n] = ' ';
    }
    TotalHeldTrust(s, w, acting);
}

void ResetHeldTrust(S& s, Working& w, const CString& acting) {
    for (int n = 1; n <= kLineCount; ++n) {
        HeldDetails(s, n, 1).Empty();
        if (n <= 2) HeldDetails(s, n, 2).Empty();
        s.HELD[n] = s.HELDGST[n] = 0;
        s.HELDCODE[n] = s.HELDMODE[n] = ' ';
    }
    RecalculateHeldTrust(s, w, acting);
}

void ApplyHeldTrustSave(S& s, const S& o, const CString& acting) {
    // Starting from the opening totals keeps a second save from moving them twice. An opening 500
    // with a coded line changed from 100 to 150 gives 500 - 100 + 150 = 550.
    s.DISBVBALF = o.DISBVBALF;
    s.DISBVGSTF = o.DISBVGSTF;
    s.DISBPBALF = o.DISBPBALF;
    s.DISBPGSTF = o.DISBPGSTF;
    const auto move = [&](const S& lines, int n, double sign) {
        // Tested separately for the old and the new line: one that lost its code is taken out and
        // not put back, one that gained a code is only added.
        if (Blank(lines.HELDCODE[n])) return;
        switch (SideOf(lines.HELDMODE[n], acting)) {
        case 'V':
            s.DISBVBALF += sign * lines.HELD[n];
            s.DISBVGSTF += sign * lines.HELDGST[n];
            break;
        case 'P':
            s.DISBPBALF += sign * lines.HELD[n];
            s.DISBPGSTF += sign * lines.HELDGST[n];
            break;
        default: break;
        }
    };
    for (int n = 1; n <= kLineCount; ++n) {
        move(o, n, -1);
        move(s, n, +1);
    }
}

}  // namespace calc::held_trust

namespace calc {

int SaveHeldInTrustLines(CSettlementDoc& doc) {
    const AdjustmentOpeningCopy& copy = OpeningCopy();
    // Checked here as well because ApplyHeldTrustSave changes the state before SaveAdjustment is
    // reached. No rows are passed, as the totals have already been moved.
    if (!copy.taken || copy.key != doc.GetCurrentRefNumKey()) return 1;
    held_trust::ApplyHeldTrustSave(CalcState(), copy.state, doc.GetActingCode());
    return SaveAdjustment(doc, {});
}

}  // namespace calc
