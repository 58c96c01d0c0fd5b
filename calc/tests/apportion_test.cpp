// The apportionment of the periodic outgoings and land tax on the state: the days and shares of
// one period through every group (leap years, daylight-saving summers, adjustment dates outside
// the period, a period ending on the adjustment date, a period of no days), the accruing
// penalty, interim notices, balances, credit and the agent's payment, the held-in-trust totals
// in full and partial mode, the regional board's reading form, strata levies and insurance,
// the extra rates' own rules and land tax. Every figure is worked by hand in the comments.
#include "calc/apportion.h"
#include "calc/calc_state.h"
#include "core/date_text.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// dd/mm/yyyy as the local midnight of the zone in force.
int64_t D(const char* shown) {
    const int64_t t = TextDateToTime(shown);
    EXPECT_NE(t, 0) << shown;
    return t;
}

class Apportion : public ::testing::Test {
protected:
    void SetUp() override {
        zone.Set("TZ", "Australia/Perth");
        BlankCalcState(s);
    }
    void TearDown() override { BlankCalcState(s); }

    // The financial year 2012/13 around an adjustment date.
    void Year(const char* adjust) {
        s.YearDat1 = D("01/07/2012");
        s.YearDat2 = D("30/06/2013");
        s.AdjustDate = D(adjust);
    }

    win::testing::ScopedEnv zone;
    SettlementCalcState& s = CalcState();
};

// ---- one period through every group --------------------------------------------------------

struct Result {
    int v, p;
    double vc, pc;
};

// A group's way of taking one charge over one period: it sets the period (its own dates or the
// financial year), the adjustment date and the charge, runs, and gives back its days and
// shares. `normalises`: negative day counts move to the other side; `buyerFirst`: the buyer's
// share is the quotient and the seller's the rest (land tax).
struct PeriodGroup {
    const char* name;
    bool normalises;
    bool buyerFirst;
    Result (*run)(SettlementCalcState& s, int64_t start, int64_t end, int64_t adjust, double charge);
};

const PeriodGroup kPeriodGroups[] = {
    {"water rates, own period", true, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.WAWADAT3 = a, s.WAWADAT4 = b, s.AdjustDate = adj, s.WAWACur = c;
         EXPECT_EQ(CalcWaterRates(), 1);
         return Result{s.WAWAvday, s.WAWApday, s.WAWAVCUR, s.WAWAPCUR};
     }},
    {"water rates, financial year", true, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.YearDat1 = a, s.YearDat2 = b, s.AdjustDate = adj, s.WAWACur = c;
         EXPECT_EQ(CalcWaterRates(), 1);
         return Result{s.WAWAvday, s.WAWApday, s.WAWAVCUR, s.WAWAPCUR};
     }},
    {"strata levies", true, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.STRADAT1 = a, s.STRADAT2 = b, s.AdjustDate = adj, s.stracur = c;
         EXPECT_EQ(CalcStrataLevies(0), 1);
         return Result{s.STRAvday, s.STRApday, s.stravcur, s.strapcur};
     }},
    {"extra rate 0", true, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.EXTRDAT1[0] = a, s.EXTRDAT2[0] = b, s.AdjustDate = adj, s.EXTRCUR[0] = c;
         EXPECT_EQ(CalcExtraRates(0, 0), 1);
         return Result{s.extrvday[0], s.extrpday[0], s.extrvcur[0], s.extrpcur[0]};
     }},
    {"extra rate 5, partial", true, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.EXTRDAT1[5] = a, s.EXTRDAT2[5] = b, s.AdjustDate = adj, s.EXTRCUR[5] = c;
         EXPECT_EQ(CalcExtraRates(1, 5), 1);
         return Result{s.extrvday[5], s.extrpday[5], s.extrvcur[5], s.extrpcur[5]};
     }},
    {"shire rates", false, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.YearDat1 = a, s.YearDat2 = b, s.AdjustDate = adj, s.SHIRCUR = c;
         EXPECT_EQ(CalcShireRates(0), 1);
         return Result{s.SHIRvday, s.SHIRPday, s.SHIRVCUR, s.SHIRPCur};
     }},
    {"regional board, notice", false, false,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.WATERCALC = 1, s.WATERAUTH = "BWB";
         s.YearDat1 = a, s.YearDat2 = b, s.AdjustDate = adj, s.BUSSCur = c;
         EXPECT_EQ(CalcRegionalWaterRates(), 1);
         return Result{s.BUSSvday, s.BUSSpday, s.BUSSVCUR, s.BUSSPCUR};
     }},
    {"land tax, partial", false, true,
     [](SettlementCalcState& s, int64_t a, int64_t b, int64_t adj, double c) {
         s.YearDat1 = a, s.YearDat2 = b, s.AdjustDate = adj, s.ltaxcur = c;
         EXPECT_EQ(CalcLandTax(1), 1);
         return Result{s.ltaxvday, s.ltaxpday, s.ltaxvcur, s.ltaxpcur};
     }},
};

TEST_F(Apportion, OnePeriodThroughEveryGroup) {
    struct Case {
        const char* name;
        const char* tz;
        const char *start, *end, *adjust;
        double charge;
        Result normalised;  // groups that move negative days to the other side
        Result raw;         // groups that keep them
    };
    const Case cases[] = {
        // 1/07 to 31/12 is 184 days, A itself the seller's; 181 after; 730 / 365 = 2.00 a day.
        {"a year of 365 days", "Australia/Perth", "01/07/2012", "30/06/2013", "31/12/2012", 730,
         {184, 181, 368.00, 362.00}, {184, 181, 368.00, 362.00}},
        // Perth kept daylight saving from 3/12/2006 to 25/03/2007; dates stay whole days apart.
        {"Perth's summer of 2006/07", "Australia/Perth", "01/07/2006", "30/06/2007", "31/12/2006", 730,
         {184, 181, 368.00, 362.00}, {184, 181, 368.00, 362.00}},
        {"Sydney's summer of 2006/07", "Australia/Sydney", "01/07/2006", "30/06/2007", "31/12/2006", 730,
         {184, 181, 368.00, 362.00}, {184, 181, 368.00, 362.00}},
        {"Sydney, a year of 365 days", "Australia/Sydney", "01/07/2012", "30/06/2013", "31/12/2012", 730,
         {184, 181, 368.00, 362.00}, {184, 181, 368.00, 362.00}},
        // 215 days of July to January and 29 of February; 122 from March to June; of 366:
        // 1000 / 366 x 244 = 666.666..
        {"a leap year at 29 February", "Australia/Perth", "01/07/2011", "30/06/2012", "29/02/2012", 1000,
         {244, 122, 666.67, 333.33}, {244, 122, 666.67, 333.33}},
        // -15 + 1 = -14 days before the start and 379 to the end: normalised 0 and 365; kept,
        // 2.00 x -14 = -28.00 and 730 + 28 = 758.00.
        {"adjusted before the period", "Australia/Perth", "01/07/2012", "30/06/2013", "16/06/2012", 730,
         {0, 365, 0.00, 730.00}, {-14, 379, -28.00, 758.00}},
        {"adjusted on the period's last day", "Australia/Perth", "01/07/2012", "30/06/2013", "30/06/2013", 730,
         {365, 0, 730.00, 0.00}, {365, 0, 730.00, 0.00}},
        {"adjusted on the period's first day", "Australia/Perth", "01/07/2012", "30/06/2013", "01/07/2012", 730,
         {1, 364, 2.00, 728.00}, {1, 364, 2.00, 728.00}},
        // 370 and -5: normalised 365 and 0; kept, 2.00 x 370 = 740.00 and -10.00.
        {"adjusted after the period", "Australia/Perth", "01/07/2012", "30/06/2013", "05/07/2013", 730,
         {365, 0, 730.00, 0.00}, {370, -5, 740.00, -10.00}},
        // Ends the day before it starts: 0 + 0 days. The share by the quotient is 0, the other
        // share the whole charge.
        {"a period of no days", "Australia/Perth", "02/07/2012", "01/07/2012", "01/07/2012", 730,
         {0, 0, 0.00, 730.00}, {0, 0, 0.00, 730.00}},
    };
    for (const Case& c : cases) {
        zone.Set("TZ", c.tz);
        for (const PeriodGroup& g : kPeriodGroups) {
            BlankCalcState(s);
            const Result r = g.run(s, D(c.start), D(c.end), D(c.adjust), c.charge);
            Result want = g.normalises ? c.normalised : c.raw;
            if (g.buyerFirst && want.v + want.p == 0) std::swap(want.vc, want.pc);
            SCOPED_TRACE(std::string(c.name) + " / " + g.name);
            EXPECT_EQ(r.v, want.v);
            EXPECT_EQ(r.p, want.p);
            EXPECT_DOUBLE_EQ(r.vc, want.vc);
            EXPECT_DOUBLE_EQ(r.pc, want.pc);
            EXPECT_TRUE(std::isfinite(r.vc) && std::isfinite(r.pc));
        }
    }
}

TEST_F(Apportion, RateIncreaseRaisesTheChargeBeforeItIsShared) {
    // 730 x 1.1 = 803.00: 803 / 365 x 184 = 404.80, the rest 398.20.
    Year("31/12/2012");
    s.WAWACur = s.SHIRCUR = s.BUSSCur = s.EXTRCUR[2] = 730;
    s.WAWAPerc = s.SHIRPerc = s.BUSSPerc = s.extrperc[2] = 10;
    s.EXTRDAT1[2] = s.YearDat1;
    s.EXTRDAT2[2] = s.YearDat2;
    s.WATERCALC = 1;
    CalcWaterRates();
    CalcShireRates(0);
    CalcRegionalWaterRates();
    CalcExtraRates(0, 2);
    const std::pair<double, double> shares[] = {
        {s.WAWAVCUR, s.WAWAPCUR}, {s.SHIRVCUR, s.SHIRPCur}, {s.BUSSVCUR, s.BUSSPCUR}, {s.extrvcur[2], s.extrpcur[2]}};
    for (auto [vc, pc] : shares) {
        EXPECT_DOUBLE_EQ(vc, 404.80);
        EXPECT_DOUBLE_EQ(pc, 398.20);
    }
    EXPECT_DOUBLE_EQ(s.extrvcur[0], 0) << "other extra rates untouched";
}

// ---- the accruing penalty of the two water notices ------------------------------------------

TEST_F(Apportion, AccruingPenaltyByIssueAndChangeOverDates) {
    struct Case {
        const char* name;
        const char* issued;  // "" for none
        const char* changeOver;
        double P1, P2, R1, R2;  // the accrued amounts and the daily rates after the run
    };
    // Adjusted 3/03/2013 at 1.00 and then 2.00 a day; 0.50 penalty and 0.25 interest on the notice.
    const Case cases[] = {
        // 3/03 - 1/03 = 2 days, and two more: 4.00.
        {"issue date only", "01/03/2013", "", 4.00, 0.00, 1.00, 0.00},
        // Change-over 4/03 < 3/03 + 2 days: 3 days at 1.00, then 3 - 4 + 2 = 1 day at 2.00.
        {"change-over the next day", "01/03/2013", "04/03/2013", 3.00, 2.00, 1.00, 2.00},
        // 5/03 is two days on: the first rate to the end, the second kept for later.
        {"change-over two days on", "01/03/2013", "05/03/2013", 4.00, 0.00, 1.00, 2.00},
        // 3 - 2 + 2 = 3 days at 2.00; the first rate cleared.
        {"change-over date only", "", "02/03/2013", 0.00, 6.00, 0.00, 2.00},
        {"neither date", "", "", 0.00, 0.00, 0.00, 0.00},
        // Issued 6/03: 3 - 6 + 2 = -1 day gives no penalty.
        {"issued after the adjustment", "06/03/2013", "", 0.00, 0.00, 1.00, 0.00},
    };
    for (int board = 0; board < 2; ++board) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (board ? " / regional board" : " / water rates"));
            BlankCalcState(s);
            Year("03/03/2013");
            const int64_t issued = *c.issued ? D(c.issued) : 0;
            const int64_t changeOver = *c.changeOver ? D(c.changeOver) : 0;
            if (board) {
                s.WATERCALC = 1;
                s.BUSSDAT1 = issued, s.BUSSDAT2 = changeOver, s.BUSSAcr1 = 1, s.BUSSAcr2 = 2;
                s.BUSSAcc = 0.50, s.BUSSint = 0.25;
                CalcRegionalWaterRates();
                EXPECT_DOUBLE_EQ(s.BUSSAcc1, c.P1);
                EXPECT_DOUBLE_EQ(s.BUSSAcc2, c.P2);
                EXPECT_DOUBLE_EQ(s.BUSSAcr1, c.R1);
                EXPECT_DOUBLE_EQ(s.BUSSAcr2, c.R2);
                EXPECT_DOUBLE_EQ(s.BUSSPEN, 0.75 + c.P1 + c.P2);
                EXPECT_DOUBLE_EQ(s.BUSSVTOT, 0.75 + c.P1 + c.P2) << "the penalty is the seller's";
            } else {
                s.WAWADAT1 = issued, s.WAWADAT2 = changeOver, s.WAWAAcr1 = 1, s.WAWAAcr2 = 2;
                s.WAWAAcc = 0.50, s.WAWAint = 0.25;
                CalcWaterRates();
                EXPECT_DOUBLE_EQ(s.WAWAAcc1, c.P1);
                EXPECT_DOUBLE_EQ(s.WAWAAcc2, c.P2);
                EXPECT_DOUBLE_EQ(s.WAWAAcr1, c.R1);
                EXPECT_DOUBLE_EQ(s.WAWAAcr2, c.R2);
                EXPECT_DOUBLE_EQ(s.WAWAPEN, 0.75 + c.P1 + c.P2);
                EXPECT_DOUBLE_EQ(s.WAWAVTOT, 0.75 + c.P1 + c.P2);
            }
        }
    }
}

TEST_F(Apportion, ShireAndStrataTakeThePenaltyAsEntered) {
    Year("03/03/2013");
    s.SHIRPen = 7.25;
    s.strapen = 3.10;
    s.stracha = 100;  // nothing paid
    s.STRADAT1 = s.YearDat1, s.STRADAT2 = s.YearDat2;
    s.extrpen[1] = 1.15;
    s.EXTRDAT1[1] = s.YearDat1, s.EXTRDAT2[1] = s.YearDat2;
    CalcShireRates(0);
    CalcStrataLevies(0);
    CalcExtraRates(0, 1);
    EXPECT_DOUBLE_EQ(s.SHIRPen, 7.25);
    EXPECT_DOUBLE_EQ(s.SHIRvtot, 7.25);
    EXPECT_DOUBLE_EQ(s.strapen, 3.10);
    EXPECT_DOUBLE_EQ(s.stravtot, 3.10);
    EXPECT_DOUBLE_EQ(s.extrvtot[1], 1.15);
}

// ---- interim notices ------------------------------------------------------------------------

TEST_F(Apportion, InterimNoticeSharesAndTheChargeAfterIt) {
    struct Case {
        const char* name;
        const char* adjust;
        int flag;  // the interim amount covers the whole period
        int vI, pI;
        double vci, pci;
        int v, p;
        double vc, pc, ptot;
    };
    // Interim notice of 1/10/2012 for 300.00, current charge 1,200.00, year 2012/13; a rate
    // increase of 10 % is entered and must not apply.
    const Case cases[] = {
        // Interim 1/07 to 15/09 = 77 days, 16 more to 1/10: 300 / 93 x 77 = 248.387..; the
        // current charge from 1/10 to 30/06 (273 days) is all the buyer's.
        {"adjusted before the notice", "15/09/2012", 0, 77, 16, 248.39, 51.61, 0, 273, 0.00, 1200.00, 1251.61},
        // The interim over the year: 77 and 288 days, 300 / 365 x 77 = 63.287..
        {"interim over the whole year", "15/09/2012", 1, 77, 288, 63.29, 236.71, 0, 273, 0.00, 1200.00, 1436.71},
        // Adjusted after it: the interim (93 days to 1/10) is the seller's; the current charge
        // 1/10 to 15/10 = 15 days of 273: 1200 / 273 x 15 = 65.934..
        {"adjusted after the notice", "15/10/2012", 0, 93, 0, 300.00, 0.00, 15, 258, 65.93, 1134.07, 1134.07},
        {"adjusted on the notice's date", "01/10/2012", 0, 93, 0, 300.00, 0.00, 1, 272, 4.40, 1195.60, 1195.60},
    };
    for (const Case& c : cases) {
        for (int group = 0; group < 3; ++group) {
            const char* names[] = {"shire", "water rates", "extra rate 7"};
            SCOPED_TRACE(std::string(c.name) + " / " + names[group]);
            BlankCalcState(s);
            Year(c.adjust);
            const int64_t notice = D("01/10/2012");
            if (group == 0) {
                s.SHIRDATI = notice, s.SHIRFLAGI = c.flag, s.SHIRCURI = 300, s.SHIRCUR = 1200, s.SHIRPerc = 10;
                CalcShireRates(0);
                EXPECT_EQ(s.SHIRvdayi, c.vI);
                EXPECT_EQ(s.SHIRpdayi, c.pI);
                EXPECT_DOUBLE_EQ(s.SHIRVCURI, c.vci);
                EXPECT_DOUBLE_EQ(s.SHIRPCURI, c.pci);
                EXPECT_EQ(s.SHIRvday, c.v);
                EXPECT_EQ(s.SHIRPday, c.p);
                EXPECT_DOUBLE_EQ(s.SHIRVCUR, c.vc);
                EXPECT_DOUBLE_EQ(s.SHIRPCur, c.pc);
                EXPECT_DOUBLE_EQ(s.SHIRvtot, c.vci + c.vc);
                EXPECT_DOUBLE_EQ(s.SHIRPTOT, c.ptot);
            } else if (group == 1) {
                s.WAWADATI = notice, s.WAWAFLAGI = c.flag, s.WAWACURI = 300, s.WAWACur = 1200, s.WAWAPerc = 10;
                CalcWaterRates();
                EXPECT_EQ(s.WAWAvdayi, c.vI);
                EXPECT_EQ(s.WAWApdayi, c.pI);
                EXPECT_DOUBLE_EQ(s.WAWAVCURI, c.vci);
                EXPECT_DOUBLE_EQ(s.WAWAPCURI, c.pci);
                EXPECT_EQ(s.WAWAvday, c.v);
                EXPECT_EQ(s.WAWApday, c.p);
                EXPECT_DOUBLE_EQ(s.WAWAVCUR, c.vc);
                EXPECT_DOUBLE_EQ(s.WAWAPCUR, c.pc);
                EXPECT_DOUBLE_EQ(s.WAWAPTOT, c.ptot);
            } else {
                s.EXTRDAT1[7] = s.YearDat1, s.EXTRDAT2[7] = s.YearDat2;
                s.EXTRDATI[7] = notice, s.EXTRFLAGI[7] = c.flag, s.extrcuri[7] = 300, s.EXTRCUR[7] = 1200;
                s.extrperc[7] = 10;
                CalcExtraRates(0, 7);
                EXPECT_EQ(s.extrvdayi[7], c.vI);
                EXPECT_EQ(s.extrpdayi[7], c.pI);
                EXPECT_DOUBLE_EQ(s.extrvcuri[7], c.vci);
                EXPECT_DOUBLE_EQ(s.extrpcuri[7], c.pci);
                EXPECT_EQ(s.extrvday[7], c.v);
                EXPECT_EQ(s.extrpday[7], c.p);
                EXPECT_DOUBLE_EQ(s.extrvcur[7], c.vc);
                EXPECT_DOUBLE_EQ(s.extrpcur[7], c.pc);
                EXPECT_DOUBLE_EQ(s.extrptot[7], c.ptot);
            }
        }
    }
}

TEST_F(Apportion, WithoutAnInterimNoticeItsSharesStayAsTheyWere) {
    Year("31/12/2012");
    s.SHIRCUR = 730;
    s.SHIRVCURI = 11, s.SHIRPCURI = 22, s.SHIRvdayi = 3, s.SHIRpdayi = 4;
    CalcShireRates(0);
    EXPECT_DOUBLE_EQ(s.SHIRVCURI, 11);
    EXPECT_EQ(s.SHIRpdayi, 4);
    EXPECT_DOUBLE_EQ(s.SHIRvtot, 379.00) << "11 + 368";
    EXPECT_DOUBLE_EQ(s.SHIRPTOT, 384.00) << "22 + 362";
}

// ---- balances, credit, the agent's payment and money held in trust ---------------------------

// A group set up with 730.00 over 2012/13 adjusted 31/12/2012 (seller 368.00, buyer 362.00),
// `paid` taken off the seller's side.
struct BalanceGroup {
    const char* name;
    bool always;  // moves the held totals in every call
    void (*setUp)(SettlementCalcState& s, double paid);
    int (*run)(int partial);
    double& (*vtot)(SettlementCalcState& s);
    double& (*ptot)(SettlementCalcState& s);
    double& (*atot)(SettlementCalcState& s);
    double& (*vtru)(SettlementCalcState& s);
    double& (*ptru)(SettlementCalcState& s);
    int& (*credit)(SettlementCalcState& s);
    int& (*pap)(SettlementCalcState& s);
};

const BalanceGroup kBalanceGroups[] = {
    {"water rates", true,
     [](SettlementCalcState& s, double paid) { s.WAWACur = 730, s.WAWAPai = paid; },
     [](int) { return CalcWaterRates(); },
     [](SettlementCalcState& s) -> double& { return s.WAWAVTOT; },
     [](SettlementCalcState& s) -> double& { return s.WAWAPTOT; },
     [](SettlementCalcState& s) -> double& { return s.WAWAATOT; },
     [](SettlementCalcState& s) -> double& { return s.WAWAVTru; },
     [](SettlementCalcState& s) -> double& { return s.WAWAPTru; },
     [](SettlementCalcState& s) -> int& { return s.WAWACREDIT; },
     [](SettlementCalcState& s) -> int& { return s.WAWAPAP; }},
    {"regional board, notice", true,
     [](SettlementCalcState& s, double paid) { s.WATERCALC = 1, s.BUSSCur = 730, s.BUSSPai = paid; },
     [](int) { return CalcRegionalWaterRates(); },
     [](SettlementCalcState& s) -> double& { return s.BUSSVTOT; },
     [](SettlementCalcState& s) -> double& { return s.BUSSPTOT; },
     [](SettlementCalcState& s) -> double& { return s.BUSSATOT; },
     [](SettlementCalcState& s) -> double& { return s.BUSSVTru; },
     [](SettlementCalcState& s) -> double& { return s.BUSSPTru; },
     [](SettlementCalcState& s) -> int& { return s.BUSSCREDIT; },
     [](SettlementCalcState& s) -> int& { return s.BUSSPAP; }},
    {"shire rates", false,
     [](SettlementCalcState& s, double paid) { s.SHIRCUR = 730, s.SHIRPai = paid; },
     [](int partial) { return CalcShireRates(partial); },
     [](SettlementCalcState& s) -> double& { return s.SHIRvtot; },
     [](SettlementCalcState& s) -> double& { return s.SHIRPTOT; },
     [](SettlementCalcState& s) -> double& { return s.SHIRATOT; },
     [](SettlementCalcState& s) -> double& { return s.SHIRvtru; },
     [](SettlementCalcState& s) -> double& { return s.SHIRPtru; },
     [](SettlementCalcState& s) -> int& { return s.SHIRCREDIT; },
     [](SettlementCalcState& s) -> int& { return s.SHIRPAP; }},
    // Levies: the amount paid is what the amount due leaves of the charge and arrears.
    {"strata levies", false,
     [](SettlementCalcState& s, double paid) {
         s.STRADAT1 = s.YearDat1, s.STRADAT2 = s.YearDat2, s.stracur = 730, s.stracha = 730 - paid;
         s.straarr = paid < 0 ? -paid : 0;
     },
     [](int partial) { return CalcStrataLevies(partial); },
     [](SettlementCalcState& s) -> double& { return s.stravtot; },
     [](SettlementCalcState& s) -> double& { return s.straptot; },
     [](SettlementCalcState& s) -> double& { return s.straatot; },
     [](SettlementCalcState& s) -> double& { return s.stravtru; },
     [](SettlementCalcState& s) -> double& { return s.straptru; },
     [](SettlementCalcState& s) -> int& { return s.STRACredit; },
     [](SettlementCalcState& s) -> int& { return s.STRAPAP; }},
    {"extra rate 4", false,
     [](SettlementCalcState& s, double paid) {
         s.EXTRDAT1[4] = s.YearDat1, s.EXTRDAT2[4] = s.YearDat2, s.EXTRCUR[4] = 730, s.extrpai[4] = paid;
     },
     [](int partial) { return CalcExtraRates(partial, 4); },
     [](SettlementCalcState& s) -> double& { return s.extrvtot[4]; },
     [](SettlementCalcState& s) -> double& { return s.extrptot[4]; },
     [](SettlementCalcState& s) -> double& { return s.EXTRATOT[4]; },
     [](SettlementCalcState& s) -> double& { return s.EXTRVTRU[4]; },
     [](SettlementCalcState& s) -> double& { return s.extrptru[4]; },
     [](SettlementCalcState& s) -> int& { return s.EXTRCREDIT[4]; },
     [](SettlementCalcState& s) -> int& { return s.EXTRPAP[4]; }},
    // The metropolitan flag unchanged: the year's tax and the amount paid as they stand in full
    // mode; in partial mode the amount paid is the tax less the amount due.
    {"land tax", false,
     [](SettlementCalcState& s, double paid) { s.ltaxcur = 730, s.ltaxpai = paid, s.ltaxcha = 730 - paid; },
     [](int partial) { return CalcLandTax(partial); },
     [](SettlementCalcState& s) -> double& { return s.ltaxvtot; },
     [](SettlementCalcState& s) -> double& { return s.ltaxptot; },
     [](SettlementCalcState& s) -> double& { return s.ltaxatot; },
     [](SettlementCalcState& s) -> double& { return s.ltaxvtru; },
     [](SettlementCalcState& s) -> double& { return s.ltaxptru; },
     [](SettlementCalcState& s) -> int& { return s.ltaxcredit; },
     [](SettlementCalcState& s) -> int& { return s.ltaxpap; }},
};

TEST_F(Apportion, CreditAndAgentToPay) {
    struct Case {
        const char* name;
        double paid;
        int credit, pap;
        double vtot, ptot, atot;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, 368.00, 362.00, 362.00},
        // A share of 368.00 and a balance of 100.00: the credit is at most the balance.
        {"credit above the balance", 268, 1, 0, 100.00, -100.00, -100.00},
        {"credit of the share", 0, 1, 0, 368.00, -368.00, -368.00},
        {"credit below a balance with arrears", -50, 1, 0, 418.00, -368.00, -368.00},
        {"buyer's agent to pay", 268, 0, 1, 100.00, 362.00, -100.00},
        {"both", 268, 1, 1, 100.00, -100.00, -100.00},
    };
    for (const BalanceGroup& g : kBalanceGroups) {
        for (const Case& c : cases) {
            for (int partial = 0; partial < 2; ++partial) {
                SCOPED_TRACE(std::string(g.name) + " / " + c.name + (partial ? " / partial" : ""));
                BlankCalcState(s);
                Year("31/12/2012");
                g.setUp(s, c.paid);
                g.credit(s) = c.credit;
                g.pap(s) = c.pap;
                EXPECT_EQ(g.run(partial), 1);
                EXPECT_DOUBLE_EQ(g.vtot(s), c.vtot);
                EXPECT_DOUBLE_EQ(g.ptot(s), c.ptot);
                EXPECT_DOUBLE_EQ(g.atot(s), c.atot);
            }
        }
    }
}

TEST_F(Apportion, HeldInTrustTotalsMoveByTheChangeOfABalance) {
    for (const BalanceGroup& g : kBalanceGroups) {
        SCOPED_TRACE(g.name);
        BlankCalcState(s);
        Year("31/12/2012");
        g.setUp(s, 118);  // the seller's balance 250.00, the buyer's 362.00
        s.HELDVTOT = 1000;
        s.HELDPTOT = 2000;
        // Balances of the last run, before the seller's amount in trust was turned on.
        g.vtot(s) = 200;
        g.ptot(s) = 300;
        g.run(0);
        EXPECT_DOUBLE_EQ(s.HELDVTOT, 1000) << "nothing held yet";
        EXPECT_DOUBLE_EQ(s.HELDPTOT, 2000);

        g.vtot(s) = 200;
        g.vtru(s) = 250;
        if (!g.always) {
            g.run(1);
            EXPECT_DOUBLE_EQ(g.vtot(s), 250);
            EXPECT_DOUBLE_EQ(s.HELDVTOT, 1000) << "the dialogs keep the totals themselves";
            g.vtot(s) = 200;
        }
        g.run(0);
        EXPECT_DOUBLE_EQ(s.HELDVTOT, 1050) << "the change of the balance, not the balance";
        g.run(0);
        EXPECT_DOUBLE_EQ(s.HELDVTOT, 1050) << "an unchanged balance adds nothing";

        g.ptot(s) = 300;
        g.ptru(s) = 362;
        g.run(0);
        EXPECT_DOUBLE_EQ(s.HELDPTOT, 2062);
        EXPECT_DOUBLE_EQ(s.HELDVTOT, 1050);
    }
}

// ---- the regional water board by reading ----------------------------------------------------

TEST_F(Apportion, RegionalBoardByReading) {
    struct Case {
        const char* name;
        int waterCalc;
        const char* authority;
        int override_, settlementDays, possession;
        double paid;
        int day1, day2;
        double current, charge, vtot;
    };
    // Reading 1/01/2013 to 1/04/2013 (90 days); adjusted 11/04/2013 (100 days from the
    // reading's start), possession 21/04/2013 (110); 365.00 a year is 1.00 a day; arrears 12.34.
    const Case cases[] = {
        {"the reading period", 2, "", 0, 0, 0, 0, 90, 100, 90.00, 102.34, 102.34},
        {"the board's code", 0, "BWB   ", 0, 0, 0, 0, 90, 100, 90.00, 102.34, 102.34},
        {"days to the adjustment date", 2, "", 0, 1, 0, 0, 90, 100, 100.00, 112.34, 112.34},
        {"days to possession", 2, "", 0, 1, 1, 0, 90, 110, 110.00, 122.34, 122.34},
        {"the charge overridden", 2, "", 1, 0, 0, 2.34, 90, 100, 40.00, 52.34, 50.00},
        {"paid more than the charge", 2, "", 0, 0, 0, 500, 90, 100, 90.00, 102.34, 0.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        Year("11/04/2013");
        s.PossesDate = D("21/04/2013");
        s.WATERCALC = c.waterCalc;
        s.WATERAUTH = c.authority;
        s.BUSSDAT1 = D("01/01/2013"), s.BUSSDAT2 = D("01/04/2013");
        s.BUSSARATE = 365, s.BUSSArr = 12.34, s.BUSSCur = 40, s.BUSSPai = c.paid;
        s.BUSSOVERR = c.override_, s.BUSSSETTD = c.settlementDays, s.BUSSPOSD = c.possession;
        s.BUSSPTOT = 7, s.BUSSPCUR = 8;
        CalcRegionalWaterRates();
        EXPECT_EQ(s.BUSSday1, c.day1);
        EXPECT_EQ(s.BUSSday2, c.day2);
        EXPECT_DOUBLE_EQ(s.BUSSCBA, 1.0);
        EXPECT_DOUBLE_EQ(s.BUSSCur, c.current);
        EXPECT_DOUBLE_EQ(s.BUSSCHA, c.charge);
        EXPECT_DOUBLE_EQ(s.BUSSVTOT, c.vtot);
        EXPECT_DOUBLE_EQ(s.BUSSATOT, 0);
        EXPECT_DOUBLE_EQ(s.BUSSPTOT, 7) << "the buyer's side untouched";
        EXPECT_DOUBLE_EQ(s.BUSSPCUR, 8);
        EXPECT_EQ(s.BUSSvday, 0) << "no notice apportioned";
    }

    // The agent pays; held money moves by the seller's change only; no dates, no days.
    BlankCalcState(s);
    Year("11/04/2013");
    s.WATERCALC = 2;
    s.BUSSARATE = 100, s.BUSSArr = 30, s.BUSSPAP = 1, s.BUSSVTru = 1, s.BUSSPTru = 1, s.BUSSVTOT = 10;
    s.BUSSDAT1 = D("01/01/2013");
    CalcRegionalWaterRates();
    EXPECT_EQ(s.BUSSday1, 0);
    EXPECT_DOUBLE_EQ(s.BUSSCBA, 100.0 / 365);
    EXPECT_DOUBLE_EQ(s.BUSSVTOT, 30);
    EXPECT_DOUBLE_EQ(s.BUSSATOT, -30);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 20);
    EXPECT_DOUBLE_EQ(s.HELDPTOT, 0);

    // Another authority with the setting 0 is charged by notice.
    BlankCalcState(s);
    Year("11/04/2013");
    s.WATERAUTH = "bwb";
    s.BUSSARATE = 365, s.BUSSCur = 730;
    CalcRegionalWaterRates();
    EXPECT_DOUBLE_EQ(s.BUSSCBA, 0);
    EXPECT_DOUBLE_EQ(s.BUSSCur, 730);
    EXPECT_EQ(s.BUSSvday, 285);
}

// ---- strata levies and insurance -------------------------------------------------------------

TEST_F(Apportion, StrataLeviesAndInsurance) {
    struct Case {
        const char* name;
        int partial, insure, includeDay;
        double lot, total, current, arrears, penalty, due;
        double chaAfter, paidAfter, vcur, pcur, vtot;
        int vdays;
    };
    // Year 2012/13 adjusted 31/12/2012 (184 days of 365).
    const Case cases[] = {
        // Due 500.00 of 730 + 20 + 5: 255.00 paid; seller 368 + 5 + 20 - 255.
        {"levies", 0, 0, 0, 7, 9, 730, 20, 5, 500, 500, 255, 368.00, 362.00, 138.00, 184},
        // Due more than everything: the amount due is everything, nothing paid.
        {"levies, due above the charge", 0, 0, 0, 0, 0, 730, 20, 5, 900, 755, 0, 368.00, 362.00, 393.00, 184},
        // The unit's 10 of 100 of 1,000.00 is 100.00, all paid with the premium:
        // 100 / 365 x 184 = 50.41 the seller's; balance 50.41 - 100.
        {"insurance", 0, 1, 0, 10, 100, 1000, 20, 5, 300, 0, 100, 50.41, 49.59, -49.59, 184},
        // The premium includes the adjustment day: 183 and 181 days, 100 / 364 x 183 = 50.274..
        {"insurance with the day included", 0, 1, 1, 10, 100, 1000, 0, 0, 0, 0, 100, 50.27, 49.73, -49.73, 183},
        // Full mode makes a zero entitlement 1: the whole premium.
        {"insurance, no entitlement", 0, 1, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 504.11, 495.89, -495.89, 184},
        // Partial mode leaves it 0: every quotient by it 0, all finite.
        {"insurance, no entitlement, partial", 1, 1, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0.00, 0.00, 0.00, 184},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        Year("31/12/2012");
        s.STRADAT1 = s.YearDat1, s.STRADAT2 = s.YearDat2;
        s.STRAInsure = c.insure, s.STRAInsInc = c.includeDay, s.STRACredit = 1;
        s.stralotent = c.lot, s.stratotent = c.total;
        s.stracur = c.current, s.straarr = c.arrears, s.strapen = c.penalty, s.stracha = c.due;
        s.STRAENQVP = ' ';
        CalcStrataLevies(c.partial);
        EXPECT_DOUBLE_EQ(s.stracha, c.chaAfter);
        EXPECT_DOUBLE_EQ(s.strapai, c.paidAfter);
        EXPECT_EQ(s.STRAvday, c.vdays);
        EXPECT_DOUBLE_EQ(s.stravcur, c.vcur);
        EXPECT_DOUBLE_EQ(s.strapcur, c.pcur);
        EXPECT_DOUBLE_EQ(s.stravtot, c.vtot);
        EXPECT_EQ(s.STRAENQVP, c.partial ? ' ' : 'P');
        if (c.insure) {
            EXPECT_EQ(s.STRACredit, 0) << "no credit on a premium";
            EXPECT_DOUBLE_EQ(s.straarr, 0);
            EXPECT_DOUBLE_EQ(s.strapen, 0);
            EXPECT_EQ(s.STRAInsInc, c.includeDay);
        } else {
            EXPECT_DOUBLE_EQ(s.stralotent, 1);
            EXPECT_DOUBLE_EQ(s.stratotent, 1);
            EXPECT_EQ(s.STRAInsInc, 0);
            EXPECT_DOUBLE_EQ(s.straptot, c.vcur > c.vtot ? -c.vtot : -c.vcur) << "credited, at most the balance";
        }
    }

    // A missing period date: no days and no shares, the balance from the rest.
    BlankCalcState(s);
    Year("31/12/2012");
    s.STRADAT1 = s.YearDat1;
    s.stracur = 730, s.stracha = 740, s.straarr = 10;
    s.STRAvday = 5, s.stravcur = 9, s.strapcur = 9;
    s.STRAENQVP = 'V';
    CalcStrataLevies(0);
    EXPECT_EQ(s.STRAvday, 0);
    EXPECT_EQ(s.STRApday, 0);
    EXPECT_DOUBLE_EQ(s.stravcur, 0);
    EXPECT_DOUBLE_EQ(s.strapcur, 0);
    EXPECT_DOUBLE_EQ(s.stravtot, 10);
    EXPECT_EQ(s.STRAENQVP, 'V');
}

// ---- the extra rates' own rules --------------------------------------------------------------

TEST_F(Apportion, ExtraRatesNeedBothDatesWithoutAnInterimNotice) {
    Year("31/12/2012");
    for (int e = 0; e <= 8; ++e) s.EXTRCUR[e] = 730 + e;
    s.EXTRDAT1[3] = s.YearDat1;  // no end
    s.extrvday[3] = 9, s.extrpday[3] = 9, s.extrvcur[3] = 9, s.extrpcur[3] = 9, s.extrArr[3] = 4;
    CalcExtraRates(0, 3);
    EXPECT_EQ(s.extrvday[3], 0);
    EXPECT_EQ(s.extrpday[3], 0);
    EXPECT_DOUBLE_EQ(s.extrvcur[3], 0);
    EXPECT_DOUBLE_EQ(s.extrpcur[3], 0);
    EXPECT_DOUBLE_EQ(s.extrvtot[3], 4);
    EXPECT_DOUBLE_EQ(s.extrptot[3], 0);

    // No financial-year default either: no dates at all, nothing apportioned.
    CalcExtraRates(0, 8);
    EXPECT_EQ(s.extrvday[8], 0);
    EXPECT_DOUBLE_EQ(s.extrptot[8], 0);

    // Each group its own entry only.
    s.EXTRDAT1[6] = s.YearDat1, s.EXTRDAT2[6] = s.YearDat2, s.EXTRCUR[6] = 730;
    const SettlementCalcState before = s;
    CalcExtraRates(0, 6);
    EXPECT_DOUBLE_EQ(s.extrvcur[6], 368);
    for (int e = 0; e <= 8; ++e) {
        if (e == 6) continue;
        EXPECT_DOUBLE_EQ(s.extrvcur[e], before.extrvcur[e]) << e;
        EXPECT_DOUBLE_EQ(s.extrvtot[e], before.extrvtot[e]) << e;
    }

    // A group number outside 0 to 8 changes nothing.
    const SettlementCalcState unchanged = s;
    EXPECT_EQ(CalcExtraRates(0, 9), 0);
    EXPECT_EQ(CalcExtraRates(0, -1), 0);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, unchanged.HELDVTOT);
    for (int e = 0; e <= 8; ++e) EXPECT_DOUBLE_EQ(s.extrvtot[e], unchanged.extrvtot[e]);
}

// ---- land tax --------------------------------------------------------------------------------

TEST_F(Apportion, LandTaxYearsTaxWhenTheMetropolitanFlagChanges) {
    struct Case {
        const char* name;
        const char* adjust;
        int recorded, now;  // MetroFlag (last calculation), METROFLAG (contract): 1 outside
        int owner;          // OWNER30JUO
        double taxable, before, after;
        double mri, cur;
    };
    // Land tax 1,234.56; MRI threshold 300,000 at 0.14 %; an earlier 999.99 MRI and 88.88 tax.
    const Case cases[] = {
        // Moved outside: no MRI; from 1/07/1991 down to 5 cents.
        {"outside, 2013", "01/01/2013", 0, 1, 0, 400000, 800, 400, 0.00, 1234.55},
        {"outside, June 1991", "15/06/1991", 0, 1, 0, 400000, 800, 400, 0.00, 1234.56},
        {"outside, 1 July 1991", "01/07/1991", 0, 1, 0, 400000, 800, 400, 0.00, 1234.55},
        // Moved inside: (400,000 - 300,000) x 0.14 % = 140.00, for 400 of 800 sq m 70.00;
        // 1,234.56 + 70 = 1,304.56 down to 1,304.55.
        {"inside, part of the area", "01/01/2013", 1, 0, 0, 400000, 800, 400, 70.00, 1304.55},
        // No area before: the MRI unscaled.
        {"inside, no area before", "01/01/2013", 1, 0, 0, 400000, 0, 400, 140.00, 1374.55},
        {"inside, below the threshold", "01/01/2013", 1, 0, 0, 300000, 800, 800, 0.00, 1234.55},
        {"no tax for the year", "01/01/2013", 1, 0, 1, 400000, 800, 400, 70.00, 0.00},
        // Unchanged: neither the MRI nor the year's tax is worked out again.
        {"flag unchanged inside", "01/01/2013", 0, 0, 0, 500000, 800, 400, 999.99, 88.88},
        {"flag unchanged outside", "01/01/2013", 1, 1, 0, 500000, 800, 400, 999.99, 88.88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        s.AdjustDate = D(c.adjust);
        s.YearDat1 = s.AdjustDate, s.YearDat2 = s.AdjustDate;
        s.MetroFlag = c.recorded, s.METROFLAG = c.now, s.OWNER30JUO = c.owner;
        s.landtax = 1234.56, s.rateltax = 300000, s.ratemrit = 0.14;
        s.TAXABLEVAL = c.taxable, s.b_taxarea = c.before, s.a_taxarea = c.after;
        s.mritax = 999.99, s.ltaxcur = 88.88, s.ltaxpai = 5, s.ltaxdif = 6, s.ltaxcha = 1;
        CalcLandTax(0);
        EXPECT_DOUBLE_EQ(s.mritax, c.mri);
        EXPECT_DOUBLE_EQ(s.ltaxcur, c.cur);
        const bool ran = c.recorded != c.now;
        // Paid: the year's tax less the 1.00 due; below 0 it is the difference.
        const double paid = c.cur - 1;
        EXPECT_DOUBLE_EQ(s.ltaxpai, ran ? (paid > 0 ? paid : 0) : 5);
        EXPECT_DOUBLE_EQ(s.ltaxdif, ran ? (paid < 0 ? -paid : 0) : 6);
        EXPECT_DOUBLE_EQ(s.ltaxvcur, s.ltaxcur) << "a one-day year, all the seller's";
    }

    // The dialog's mode works out the amount paid from the tax as it stands, whatever the flag.
    BlankCalcState(s);
    s.MetroFlag = 0, s.METROFLAG = 1, s.landtax = 1234.56;
    s.ltaxcur = 1200, s.ltaxcha = 1500;
    CalcLandTax(1);
    EXPECT_DOUBLE_EQ(s.ltaxcur, 1200);
    EXPECT_DOUBLE_EQ(s.ltaxpai, 0);
    EXPECT_DOUBLE_EQ(s.ltaxdif, 300) << "the amount due above the year's tax";
}

TEST_F(Apportion, LandTaxShares) {
    struct Case {
        const char* name;
        int occupies, notAdjusted, credit;
        double arrears, due;
        int v, p;
        double vcur, pcur, vtot, ptot;
    };
    // 730.00 for 2012/13 adjusted 31/12/2012: the buyer's 730 / 365 x 181 = 362.00 first.
    const Case cases[] = {
        {"shared", 0, 0, 0, 0, 730, 184, 181, 368.00, 362.00, 368.00, 362.00},
        {"buyer occupies", 1, 0, 1, 0, 730, 365, 0, 730.00, 0.00, 730.00, 0.00},
        {"not adjusted", 0, 1, 1, 0, 730, 365, 0, 730.00, 0.00, 730.00, 0.00},
        // Paid 730 + 20 - 400 = 350.00: balance 368 + 20 - 350 = 38.00, the credit at most that.
        {"credit above the balance", 0, 0, 1, 20, 400, 184, 181, 368.00, 362.00, 38.00, -38.00},
        // Due 1,030.00: paid 0, difference 280.00 the seller's: 368 + 280 + 20.
        {"multi-ownership difference", 0, 0, 1, 20, 1030, 184, 181, 368.00, 362.00, 668.00, -368.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCalcState(s);
        Year("31/12/2012");
        s.LtaxPurchOccup = c.occupies, s.LTAXADJUST = c.notAdjusted, s.ltaxcredit = c.credit;
        s.ltaxcur = 730, s.ltaxarr = c.arrears, s.ltaxcha = c.due;
        CalcLandTax(1);
        EXPECT_EQ(s.ltaxvday, c.v);
        EXPECT_EQ(s.ltaxpday, c.p);
        EXPECT_DOUBLE_EQ(s.ltaxvcur, c.vcur);
        EXPECT_DOUBLE_EQ(s.ltaxpcur, c.pcur);
        EXPECT_DOUBLE_EQ(s.ltaxvtot, c.vtot);
        EXPECT_DOUBLE_EQ(s.ltaxptot, c.ptot);
        if (c.occupies || c.notAdjusted) {
            EXPECT_EQ(s.ltaxcredit, 0) << "credit off";
        }
    }
}

TEST_F(Apportion, ZeroDayYearAndNoAreaBeforeStayFinite) {
    // A financial year that ends before it starts, the MRI worked out with no area before.
    s.AdjustDate = D("01/07/2012");
    s.YearDat1 = D("02/07/2012");
    s.YearDat2 = D("01/07/2012");
    s.MetroFlag = 1, s.METROFLAG = 0;
    s.TAXABLEVAL = 400000, s.rateltax = 300000, s.ratemrit = 0.14, s.landtax = 100;
    s.b_taxarea = 0, s.a_taxarea = 0;
    s.ltaxcredit = 1, s.ltaxptru = 1;
    CalcLandTax(0);
    EXPECT_DOUBLE_EQ(s.mritax, 140);
    EXPECT_DOUBLE_EQ(s.ltaxcur, 240);
    EXPECT_EQ(s.ltaxvday + s.ltaxpday, 0);
    EXPECT_DOUBLE_EQ(s.ltaxpcur, 0);
    EXPECT_DOUBLE_EQ(s.ltaxvcur, 240);
    EXPECT_DOUBLE_EQ(s.ltaxvtot, 0) << "240 paid of 240";
    EXPECT_DOUBLE_EQ(s.ltaxptot, 0);
    for (double v : {s.ltaxpcur, s.ltaxvcur, s.ltaxvtot, s.ltaxptot, s.ltaxatot, s.HELDPTOT})
        EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
