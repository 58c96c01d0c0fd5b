// The apportionment routines: see apportion.h. One set of steps serves every group of the
// family; a group hands them its members through a view of references, with its own period,
// penalty, normalising and balance terms.
#include "calc/apportion.h"

#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Dates here are counts of seconds, with 0 for no date. One kDay is added to a span when both its
// end days count.
constexpr int64_t kDay = 86400;

double r2(double x) { return RoundAmount(x, 2); }
double r4(double x) { return RoundAmount(x, 4); }

// Rule 2 of apportion.h: the offset is added before the division.
int Days(int64_t span) { return static_cast<int>(span / kDay); }

// Rule 3: a zero divisor gives 0.
double Per(double amount, double divisor) { return divisor == 0 ? 0.0 : amount / divisor; }

double Positive(double x) { return x > 0 ? x : 0.0; }

bool Blank(char c) { return c == ' ' || c == '\0'; }

// A negative count moves to the other side: the seller's first, then the buyer's.
void Normalise(int& vdays, int& pdays) {
    // The sum of the two counts never changes, so Split still divides by the same total: -5 and
    // 370 become 0 and 365.
    if (vdays < 0) {
        pdays += vdays;
        vdays = 0;
    }
    // This sees pdays after the first move. When the sum itself is negative, the seller ends with
    // all of it: -3 and -4 become 0 and -7, then -7 and 0.
    if (pdays < 0) {
        vdays += pdays;
        pdays = 0;
    }
}

// The accruing penalty of a water notice: P1 from the date issued D1 at R1 a day, P2 from the
// change-over date D2 at R2; a stretch to the adjustment date counts it and one day more.
struct Penalty {
    int64_t D1, D2;
    // These refer to the calculation state, so a rate that does not apply is cleared there too,
    // not just ignored for this sum.
    double &R1, &R2, &P1, &P2;
    double ACC, INT;
    double& PEN;
};

void AccruePenalty(int64_t A, Penalty p) {
    // With A ten days after d this counts 12 days, so a rate of 1.50 gives 18.00. A date more than
    // two days after A gives a negative amount, which the callers cut to 0 with Positive.
    auto pen = [A](int64_t d, double rate) { return r2(Days(A - d + 2 * kDay) * rate); };
    if (p.D1 && !p.D2) {
        p.P1 = Positive(pen(p.D1, p.R1));
        p.R2 = 0;
        p.P2 = 0;
    } else if (p.D1 && p.D2 && p.D2 >= A + 2 * kDay) {
        // The change-over is so late that its own stretch would count no days, so the whole time
        // is charged at R1. R2 keeps its value for a later adjustment date.
        p.P1 = Positive(pen(p.D1, p.R1));
        p.P2 = 0;
    } else if (p.D1 && p.D2) {
        // The first stretch gets no added days because the second one carries them. With D2 30
        // days after D1 and A ten days after D2, 30 days are charged at R1 and 12 at R2.
        p.P1 = r2(Days(p.D2 - p.D1) * p.R1);
        p.P2 = Positive(pen(p.D2, p.R2));
    } else if (p.D2) {
        p.R1 = 0;
        p.P1 = 0;
        p.P2 = Positive(pen(p.D2, p.R2));
    } else {
        p.R1 = p.R2 = p.P1 = p.P2 = 0;
    }
    // PEN is written in every case, so with neither date set it is still ACC plus INT.
    p.PEN = r2(p.ACC + p.INT + p.P1 + p.P2);
}

// One group's members for the shares, balances and held totals. Terms a group lacks are null
// and left out of its sums (not added as 0, so each sum keeps its written order exactly).
struct Group {
    // The references and pointers write straight into the calculation state. The plain values are
    // copies taken when the group is built, so anything they depend on must be computed before
    // that.
    int &vdays, &pdays;
    double &VC, &PCUR;
    double &VTOT, &PTOT, &ATOT;
    int64_t S = 0, E = 0;  // the period
    int64_t DI = 0;        // interim notice date, 0 for none
    int FI = 0;
    double CI = 0, C = 0, PC = 0;
    bool normalise = false;
    // Shares follows these four pointers without a test once DI is set, so a group that can have
    // an interim notice must supply them all.
    int *vdaysI = nullptr, *pdaysI = nullptr;
    double *VCI = nullptr, *PCI = nullptr;
    const double* CBA = nullptr;
    double PEN = 0, ARR = 0, PAI = 0;
    int CREDIT = 0, PAP = 0;
    double VTRU = 0, PTRU = 0;
};

// Both shares of `amount` over vdays + pdays days, the seller's rounded first.
void Split(double amount, int vdays, int pdays, double& seller, double& buyer) {
    // The buyer takes what is left, so the two shares add up to the amount: 1000.00 over 100 and
    // 265 days gives 273.97 and 726.03. With no days at all the seller gets 0 and the buyer the
    // whole amount.
    seller = r2(Per(amount, vdays + pdays) * vdays);
    buyer = r2(amount - seller);
}

void MaybeNormalise(const Group& g, int& v, int& p) {
    if (g.normalise) Normalise(v, p);
}

// The shares of the current charge and of an interim notice.
void Shares(int64_t A, Group& g) {
    if (!g.DI) {
        // The adjustment date is the seller's day. For a year from 1 July to 30 June adjusted on
        // 30 September, the seller has 92 days and the buyer 273.
        g.vdays = Days(A - g.S + kDay);
        g.pdays = Days(g.E - A);
        MaybeNormalise(g, g.vdays, g.pdays);
        // PC is a percentage increase: 5 on a charge of 800 shares out 840. The charge in the
        // state is not changed.
        const double F = (g.PC / 100 + 1) * g.C;
        Split(F, g.vdays, g.pdays, g.VC, g.PCUR);
        return;  // an earlier interim's shares stay as they are
    }
    // An interim notice: the rate increase does not apply.
    int& vI = *g.vdaysI;
    int& pI = *g.pdaysI;
    // The interim charge is shared when FI is set or when the notice date is still ahead of A.
    // With FI its days run to the period's end, otherwise only to DI.
    if (g.FI || g.DI > A) {
        vI = Days(A - g.S + kDay);
        pI = g.FI ? Days(g.E - A) : Days(g.DI - A);
        MaybeNormalise(g, vI, pI);
        Split(g.CI, vI, pI, *g.VCI, *g.PCI);
    } else {
        *g.VCI = g.CI;
        *g.PCI = 0;
        // The interim charge is wholly the seller's here, so these counts are only recorded and
        // divide nothing.
        vI = Days(g.DI - g.S + kDay);
        pI = 0;
    }
    // This test does not look at FI. When the current charge starts after the adjustment date, the
    // buyer bears all of it; otherwise it is shared over the days from DI to the period's end.
    if (g.DI > A) {
        g.VC = 0;
        g.vdays = 0;
        g.pdays = Days(g.E - g.DI + kDay);
        g.PCUR = g.C;
    } else {
        g.vdays = Days(A - g.DI + kDay);
        g.pdays = Days(g.E - A);
        MaybeNormalise(g, g.vdays, g.pdays);
        Split(g.C, g.vdays, g.pdays, g.VC, g.PCUR);
    }
}

// Balances, credit and adjustment total; then in full mode the held totals.
void Balances(SettlementCalcState& s, Group& g, bool full) {
    // The old totals must be read before they are overwritten, because the held totals move only
    // by the difference.
    const double oldV = g.VTOT;
    const double oldP = g.PTOT;
    double v = g.VCI ? *g.VCI + g.VC : g.VC;
    // CBA raises the seller's total but is left out of the credit share below.
    if (g.CBA) v += *g.CBA;
    g.VTOT = r2(v + g.PEN + g.ARR - g.PAI);
    if (g.CREDIT) {
        const double share = r2(g.VCI ? *g.VCI + g.VC : g.VC);
        // The credit to the buyer is the seller's share, but never more than the seller's total. A
        // share of 300 against a total of 200 gives -200; against 350 it gives -300.
        g.PTOT = share > g.VTOT ? -g.VTOT : -share;
    } else {
        g.PTOT = r2(g.PCI ? *g.PCI + g.PCUR : g.PCUR);
    }
    // With PAP set the adjustment is the seller's whole total with its sign turned, in place of
    // the buyer's total.
    g.ATOT = g.PAP ? -g.VTOT : g.PTOT;
    if (!full) return;
    // Adding only the change lets the routine run repeatedly without counting a total twice: a
    // held 500 with a total going from 120 to 150 becomes 530.
    if (g.VTRU != 0) s.HELDVTOT = s.HELDVTOT + g.VTOT - oldV;
    if (g.PTRU != 0) s.HELDPTOT = s.HELDPTOT + g.PTOT - oldP;
}

bool ChargedByReading(const SettlementCalcState& s) {
    // 2 forces charging by reading, 0 leaves it to the authority's name, and other values rule it
    // out. The name is trimmed in a local copy, so trailing spaces do not matter and the state
    // keeps them.
    if (s.WATERCALC == 2) return true;
    if (s.WATERCALC != 0) return false;
    CString authority = s.WATERAUTH;
    authority.TrimRight();
    return authority == "BWB";
}

void RegionalByReading(SettlementCalcState& s) {
    if (s.BUSSDAT1 && s.BUSSDAT2) {
        s.BUSSday1 = Days(s.BUSSDAT2 - s.BUSSDAT1);
        // The count to the settlement side ends at possession or at adjustment, as BUSSPOSD
        // chooses. Neither count adds a day for the first date.
        const int64_t X = s.BUSSPOSD ? s.PossesDate : s.AdjustDate;
        s.BUSSday2 = Days(X - s.BUSSDAT1);
    } else {
        s.BUSSday1 = 0;
        s.BUSSday2 = 0;
    }
    // The yearly rate becomes a daily one, so 730 gives 2 a day. It is refreshed even when the
    // charge is overridden.
    s.BUSSCBA = s.BUSSARATE / 365;
    double charge;
    if (s.BUSSOVERR) {
        // An override keeps BUSSCur as entered; the other branch replaces it with days times the
        // daily rate.
        charge = s.BUSSArr + s.BUSSCur;
    } else {
        s.BUSSCur = s.BUSSCBA * (s.BUSSSETTD ? s.BUSSday2 : s.BUSSday1);
        charge = s.BUSSCur + s.BUSSArr;
    }
    const double oldV = s.BUSSVTOT;
    s.BUSSCHA = r2(charge);
    s.BUSSVTOT = Positive(r2(s.BUSSCHA - s.BUSSPai));
    s.BUSSATOT = s.BUSSPAP ? -s.BUSSVTOT : 0.0;
    if (s.BUSSVTru != 0) s.HELDVTOT = s.HELDVTOT + s.BUSSVTOT - oldV;
}

}  // namespace

int CalcWaterRates() {
    SettlementCalcState& s = CalcState();
    const int64_t A = s.AdjustDate;
    // This must come before the group is built, since the group copies WAWAPEN by value.
    AccruePenalty(
        A, {s.WAWADAT1, s.WAWADAT2, s.WAWAAcr1, s.WAWAAcr2, s.WAWAAcc1, s.WAWAAcc2, s.WAWAAcc, s.WAWAint, s.WAWAPEN});
    // The notice's own period is used where given, and each missing end falls back to the year's.
    // Designated initialisers must stay in the order Group declares its members.
    Group g{.vdays = s.WAWAvday,
            .pdays = s.WAWApday,
            .VC = s.WAWAVCUR,
            .PCUR = s.WAWAPCUR,
            .VTOT = s.WAWAVTOT,
            .PTOT = s.WAWAPTOT,
            .ATOT = s.WAWAATOT,
            .S = s.WAWADAT3 ? s.WAWADAT3 : s.YearDat1,
            .E = s.WAWADAT4 ? s.WAWADAT4 : s.YearDat2,
            .DI = s.WAWADATI,
            .FI = s.WAWAFLAGI,
            .CI = s.WAWACURI,
            .C = s.WAWACur,
            .PC = s.WAWAPerc,
            .normalise = true,
            .vdaysI = &s.WAWAvdayi,
            .pdaysI = &s.WAWApdayi,
            .VCI = &s.WAWAVCURI,
            .PCI = &s.WAWAPCURI,
            .CBA = &s.WAWACBA,
            .PEN = s.WAWAPEN,
            .ARR = s.WAWAArr,
            .PAI = s.WAWAPai,
            .CREDIT = s.WAWACREDIT,
            .PAP = s.WAWAPAP,
            .VTRU = s.WAWAVTru,
            .PTRU = s.WAWAPTru};
    // Shares fills the amounts that Balances then adds up, so the order matters.
    Shares(A, g);
    Balances(s, g, true);
    return 1;
}

int CalcRegionalWaterRates() {
    SettlementCalcState& s = CalcState();
    // A charge by reading skips the penalty, the day shares and the interim notice altogether.
    if (ChargedByReading(s)) {
        RegionalByReading(s);
        return 1;
    }
    const int64_t A = s.AdjustDate;
    AccruePenalty(
        A, {s.BUSSDAT1, s.BUSSDAT2, s.BUSSAcr1, s.BUSSAcr2, s.BUSSAcc1, s.BUSSAcc2, s.BUSSAcc, s.BUSSint, s.BUSSPEN});
    // Counts are not normalised here, so shares can carry a sign. Adjusting ten days after a
    // 365-day year gives 375 and -10 days, and a charge of 365 splits into 375 and -10.
    Group g{.vdays = s.BUSSvday,
            .pdays = s.BUSSpday,
            .VC = s.BUSSVCUR,
            .PCUR = s.BUSSPCUR,
            .VTOT = s.BUSSVTOT,
            .PTOT = s.BUSSPTOT,
            .ATOT = s.BUSSATOT,
            .S = s.YearDat1,
            .E = s.YearDat2,
            .DI = s.BUSSDATI,
            .FI = s.BUSSFLAGI,
            .CI = s.BUSSCURI,
            .C = s.BUSSCur,
            .PC = s.BUSSPerc,
            .normalise = false,
            .vdaysI = &s.BUSSvdayi,
            .pdaysI = &s.BUSSpdayi,
            .VCI = &s.BUSSVCURI,
            .PCI = &s.BUSSPCURI,
            .CBA = &s.BUSSCBA,
            .PEN = s.BUSSPEN,
            .ARR = s.BUSSArr,
            .PAI = s.BUSSPai,
            .CREDIT = s.BUSSCREDIT,
            .PAP = s.BUSSPAP,
            .VTRU = s.BUSSVTru,
            .PTRU = s.BUSSPTru};
    Shares(A, g);
    Balances(s, g, true);
    return 1;
}

int CalcShireRates(int partial) {
    SettlementCalcState& s = CalcState();
    Group g{.vdays = s.SHIRvday,
            .pdays = s.SHIRPday,
            .VC = s.SHIRVCUR,
            .PCUR = s.SHIRPCur,
            .VTOT = s.SHIRvtot,
            .PTOT = s.SHIRPTOT,
            .ATOT = s.SHIRATOT,
            .S = s.YearDat1,
            .E = s.YearDat2,
            .DI = s.SHIRDATI,
            .FI = s.SHIRFLAGI,
            .CI = s.SHIRCURI,
            .C = s.SHIRCUR,
            .PC = s.SHIRPerc,
            .normalise = false,
            .vdaysI = &s.SHIRvdayi,
            .pdaysI = &s.SHIRpdayi,
            .VCI = &s.SHIRVCURI,
            .PCI = &s.SHIRPCURI,
            .PEN = s.SHIRPen,
            .ARR = s.SHIRarr,
            .PAI = s.SHIRPai,
            .CREDIT = s.SHIRCREDIT,
            .PAP = s.SHIRPAP,
            .VTRU = s.SHIRvtru,
            .PTRU = s.SHIRPtru};
    Shares(s.AdjustDate, g);
    // A partial run updates the group's own totals but leaves the held totals alone.
    Balances(s, g, !partial);
    return 1;
}

int CalcStrataLevies(int partial) {
    SettlementCalcState& s = CalcState();
    // Defaults are filled in only on a full run, so a partial one does not alter blank fields
    // here.
    if (!partial) {
        if (Blank(s.STRAENQVP)) s.STRAENQVP = 'P';
        if (s.stralotent == 0) s.stralotent = 1;
        if (s.stratotent == 0) s.stratotent = 1;
    }
    double due;
    if (!s.STRAInsure) {
        s.STRAInsInc = 0;
        s.stralotent = 1;
        s.stratotent = 1;
        due = s.stracha;
    } else {
        // Insurance carries no arrears, penalty or credit, and nothing is due, so the whole
        // current amount counts as paid.
        s.STRACredit = 0;
        s.stracha = s.straarr = s.strapen = 0;
        due = 0;
    }
    const double whole = s.stracur + s.straarr + s.strapen;
    s.stracha = r2(whole < due ? whole : due);
    // The paid sum is cut down to the lot's part: 1200 paid with stralotent 10 and stratotent 100
    // gives 120.
    s.strapai = r2(Per(r2(s.stracur + s.straarr + s.strapen - s.stracha), s.stratotent) * s.stralotent);

    const int64_t A = s.AdjustDate;
    if (s.STRADAT1 && s.STRADAT2) {
        s.STRAvday = Days(A - s.STRADAT1 + kDay);
        s.STRApday = Days(s.STRADAT2 - A);
        // The day comes off before Normalise so that a count pushed below 0 still moves across. It
        // shortens the total as well: 100 and 265 become 99 and 265, shared over 364.
        if (s.STRAInsure && s.STRAInsInc) s.STRAvday -= 1;
        Normalise(s.STRAvday, s.STRApday);
        const double unit = r2(Per(s.stracur, s.stratotent) * s.stralotent);
        Split(unit, s.STRAvday, s.STRApday, s.stravcur, s.strapcur);
    } else {
        s.STRAvday = s.STRApday = 0;
        s.stravcur = s.strapcur = 0;
    }
    // The shares are the strata's own; the balances as every group's, without interim terms.
    Group g{.vdays = s.STRAvday,
            .pdays = s.STRApday,
            .VC = s.stravcur,
            .PCUR = s.strapcur,
            .VTOT = s.stravtot,
            .PTOT = s.straptot,
            .ATOT = s.straatot,
            .PEN = s.strapen,
            .ARR = s.straarr,
            .PAI = s.strapai,
            .CREDIT = s.STRACredit,
            .PAP = s.STRAPAP,
            .VTRU = s.stravtru,
            .PTRU = s.straptru};
    Balances(s, g, !partial);
    return 1;
}

int CalcExtraRates(int partial, int e) {
    // The index must be 0 to 8. Outside that the state is untouched and the result is 0; a
    // completed calculation returns 1.
    if (e < 0 || e > 8) return 0;
    SettlementCalcState& s = CalcState();
    Group g{.vdays = s.extrvday[e],
            .pdays = s.extrpday[e],
            .VC = s.extrvcur[e],
            .PCUR = s.extrpcur[e],
            .VTOT = s.extrvtot[e],
            .PTOT = s.extrptot[e],
            .ATOT = s.EXTRATOT[e],
            .S = s.EXTRDAT1[e],
            .E = s.EXTRDAT2[e],
            .DI = s.EXTRDATI[e],
            .FI = s.EXTRFLAGI[e],
            .CI = s.extrcuri[e],
            .C = s.EXTRCUR[e],
            .PC = s.extrperc[e],
            .normalise = true,
            .vdaysI = &s.extrvdayi[e],
            .pdaysI = &s.extrpdayi[e],
            .VCI = &s.extrvcuri[e],
            .PCI = &s.extrpcuri[e],
            .PEN = s.extrpen[e],
            .ARR = s.extrArr[e],
            .PAI = s.extrpai[e],
            .CREDIT = s.EXTRCREDIT[e],
            .PAP = s.EXTRPAP[e],
            .VTRU = s.EXTRVTRU[e],
            .PTRU = s.extrptru[e]};
    // Without an interim notice both period dates are needed, as a missing one would be counted
    // from 0. The balances are still worked out, with no current share.
    if (!g.DI && !(g.S && g.E)) {
        g.VC = g.PCUR = 0;
        g.vdays = g.pdays = 0;
    } else {
        Shares(s.AdjustDate, g);
    }
    Balances(s, g, !partial);
    return 1;
}

int CalcWaterConsumption(CSettlementDoc& doc, int partial) {
    SettlementCalcState& s = CalcState();
    if (!partial) {
        if (Blank(s.WAEXMODE)) s.WAEXMODE = 'M';
        if (Blank(s.WAEXCALC)) s.WAEXCALC = 'D';
        if (!s.WAEXDAT4) s.WAEXDAT4 = s.WAEXDAT1;
    }

    // The billing year and the reading inside it.
    if (s.WAEXDAT1 && s.WAEXDAT2) {
        if (!s.WAEXDAT4) s.WAEXDAT4 = s.WAEXDAT1;
        // The same day a year on, from the stored form: a 29 February rolls into 1 March.
        const CString start = TimeToDbfDate(s.WAEXDAT4);
        CString next;
        // The stored form starts with a four-digit year, so "19990701" becomes "20000701".
        next.Format("%04d%s", std::atoi(start.Left(4).GetString()) + 1, start.Mid(4));
        s.WAEXDAT3 = DbfDateToTime(next);
        s.WAExday3 = Days(s.WAEXDAT3 - s.WAEXDAT4);
        auto clamp = [&](int64_t& d) {
            if (d > s.WAEXDAT3) d = s.WAEXDAT3;
            if (d < s.WAEXDAT4) d = s.WAEXDAT4;
        };
        // Both readings are moved into the billing year in the state itself, before any days are
        // counted from them.
        clamp(s.WAEXDAT1);
        clamp(s.WAEXDAT2);
        s.WAExday1 = Days(s.WAEXDAT2 - s.WAEXDAT1);
        const int64_t X = s.WAEXPOSD ? s.PossesDate : s.AdjustDate;
        int t = Days(X - s.WAEXDAT1);
        if (t < 0) t = 0;
        // The days used stay between 0 and the length of the billing year, even when X lies
        // outside it.
        s.WAExday2 = t < s.WAExday3 ? t : s.WAExday3;
    } else {
        s.WAEXDAT4 = s.WAEXDAT3 = 0;
        s.WAExday3 = s.WAExday1 = s.WAExday2 = 0;
    }

    // A second reading below the first is raised to it, so the consumption is 0 and never
    // negative.
    if (s.WAExcon2 < s.WAExcon1) s.WAExcon2 = s.WAExcon1;
    s.WAEXYCON = s.WAExcon2 - s.WAExcon1;
    s.WAEXDCON = s.WAExday1 > 0 ? s.WAEXYCON / s.WAExday1 : 0.0;

    if (ChargedByReading(s)) s.WAEXint = s.WAExday1 > 0 ? s.WAEXCha / s.WAExday1 : 0.0;

    // The scale's charge plus its GST. A letter never loaded asks for region 4, as a blank does.
    const CString scale = CString("WATERRATES") + (s.WAEXMODE ? s.WAEXMODE : ' ');
    auto price = [&](double quantity) {
        double gst = 0;
        const double result = ChargeOnScale(doc, scale, &gst, nullptr, nullptr, quantity);
        return result + gst;
    };
    switch (s.WAEXCALC) {
        // The charge is extended or cut at the daily rate: 180 for 90 days at 2 a day becomes 200
        // when 100 days are wanted.
        case 'D': s.WAEXCUR = r2((s.WAExday2 - s.WAExday1) * s.WAEXint + s.WAEXCha); break;
        case 'A':
            // The quantity is taken before the daily usage is rounded. At 0.34567 a day, 365 days
            // give 126.17; the rounded 0.3457 would give 126.18.
            s.WAEXCons = r2(s.WAExday3 * s.WAEXDCON);
            s.WAEXDCON = r4(s.WAEXDCON);
            if (s.WAEXCons > 0) {
                s.WAEXCha = price(s.WAEXCons);
                s.WAEXRat = r4(s.WAEXCha / s.WAEXCons * 100);
            } else {
                s.WAEXRat = 0;
                s.WAEXCha = 0;
            }
            // The year's price is shared by days: 730 over 365 days, with 100 used, gives 200.
            s.WAEXCUR = s.WAExday3 > 0 ? r2(s.WAEXCha / s.WAExday3 * s.WAExday2) : 0.0;
            s.WAEXint = 0;
            break;
        case 'V':
            s.WAEXCons = r2(s.WAExday2 * s.WAEXDCON);
            s.WAEXDCON = r4(s.WAEXDCON);
            if (s.WAEXCons + s.WAExcon1 > 0) {
                // In this method WAEXint holds the price of the first reading, not a daily charge.
                // The cost is the price up to the later quantity less this one, so the usage falls
                // in the scale where the meter stood.
                s.WAEXint = price(s.WAExcon1);
                s.WAEXCha = price(s.WAEXCons + s.WAExcon1);
                s.WAEXRat = s.WAEXCons > 0 ? r4((s.WAEXCha - s.WAEXint) / s.WAEXCons * 100) : 0.0;
            } else {
                s.WAEXRat = s.WAEXint = s.WAEXCha = 0;
            }
            s.WAEXCUR = s.WAEXCha - s.WAEXint;
            break;
        default: break;  // another method leaves the seller's charge as entered
    }

    const double oldTot = s.WAEXTot;
    const double owed = r2(s.WAEXCUR - s.WAEXPai);
    s.WAEXTot = owed > 0 ? owed : 0.0;
    s.WAEXatot = s.WAEXPap ? -s.WAEXTot : 0.0;
    if (!partial && s.WAEXTru != 0) s.HELDVTOT = s.HELDVTOT + s.WAEXTot - oldTot;
    return 1;
}

int CalcLandTax(int partial) {
    SettlementCalcState& s = CalcState();
    // A partial run always works the paid amount out again; a full run does so only after the area
    // flag has changed the tax.
    bool paidAgain = partial != 0;
    if (!partial && (s.MetroFlag != 0) != (s.METROFLAG != 0)) {
        if (s.METROFLAG) {
            s.mritax = 0;  // now outside the metropolitan area
        } else {
            // Only the value above rateltax is taxed: 300000 against 180000 at 0.4 per cent gives
            // 480.
            s.mritax = s.TAXABLEVAL <= s.rateltax ? 0.0 : r2((s.TAXABLEVAL - s.rateltax) * s.ratemrit / 100);
            // No area before: the tax stays that of the whole value.
            if (s.b_taxarea != 0) s.mritax = r2(s.mritax / s.b_taxarea * s.a_taxarea);
        }
        if (s.OWNER30JUO) {
            s.ltaxcur = 0;
        } else {
            s.ltaxcur = s.landtax + s.mritax;
            if (s.AdjustDate >= DbfDateToTime("19910701")) s.ltaxcur = RoundDownToFiveCents(s.ltaxcur);
        }
        paidAgain = true;
    }
    if (paidAgain) {
        // What is not still due counts as paid: 1000 with 400 due means 600 paid. With 1100 due
        // the result is -100, which becomes an ltaxdif of 100 and nothing paid.
        s.ltaxpai = r2(s.ltaxcur + s.ltaxarr - s.ltaxcha);
        s.ltaxdif = 0;
        if (s.ltaxpai < 0) {
            s.ltaxdif = r2(-s.ltaxpai);
            s.ltaxpai = 0;
        }
    }

    const int64_t A = s.AdjustDate;
    s.ltaxvday = Days(A - s.YearDat1 + kDay);
    s.ltaxpday = Days(s.YearDat2 - A);
    if (s.LtaxPurchOccup || s.LTAXADJUST) {
        // The seller takes every day of the year, so the buyer's share is 0 and there is no credit
        // to give. The cleared credit stays in the state.
        s.ltaxvday = s.ltaxvday + s.ltaxpday;
        s.ltaxpday = 0;
        s.ltaxcredit = 0;
    }

    // Here the buyer's share is rounded first and the seller takes the rest, the reverse of Split.
    // With no days the whole tax therefore falls on the seller.
    s.ltaxpcur = r2(Per(s.ltaxcur, s.ltaxvday + s.ltaxpday) * s.ltaxpday);
    s.ltaxvcur = r2(s.ltaxcur - s.ltaxpcur);
    const double oldV = s.ltaxvtot;
    const double oldP = s.ltaxptot;
    s.ltaxvtot = r2(s.ltaxvcur + s.ltaxdif + s.ltaxarr - s.ltaxpai);
    // As in Balances, the credit is the seller's share limited to the seller's total.
    if (s.ltaxcredit) s.ltaxptot = s.ltaxvcur > s.ltaxvtot ? -s.ltaxvtot : -s.ltaxvcur;
    else s.ltaxptot = s.ltaxpcur;
    s.ltaxatot = s.ltaxpap ? -s.ltaxvtot : s.ltaxptot;
    if (!partial) {
        if (s.ltaxvtru != 0) s.HELDVTOT = s.HELDVTOT + s.ltaxvtot - oldV;
        if (s.ltaxptru != 0) s.HELDPTOT = s.HELDPTOT + s.ltaxptot - oldP;
    }
    return 1;
}
