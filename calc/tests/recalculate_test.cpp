// The recalculation driver on the test office's residential file: the opening and what it
// leaves open, the change tests of the dates and of the fees (exact texts and amounts), the
// financial year, what a call with nothing changed writes, the land-tax flag recomputing once,
// a level-2 run worked out by hand twice, and the proceeds written into the contract record.
#include "calc/recalculate.h"

#include "calc/calc_state.h"
#include "calc/tests/support/recalc_office.h"
#include "core/date_text.h"
#include "core/settlement_doc.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

using calctest::kConds;
using calctest::kProps;
using calctest::kRates;

class Recalculation : public ::testing::Test {
protected:
    Recalculation() : s(CalcState()) { BlankCalcState(s); }
    ~Recalculation() override { BlankCalcState(s); }
    void SetUp() override { ASSERT_TRUE(office.Ready()); }

    calc::RecalculationNotes Run(int level, DATA4* conds = nullptr) {
        return calc::RecalculateSettlement(*office.doc, level, nullptr, conds, nullptr, 0);
    }
    static void ExpectNotes(const calc::RecalculationNotes& n, int apportionments, int fees, int balances) {
        EXPECT_TRUE(n.opened);
        EXPECT_EQ(n.apportionments, apportionments);
        EXPECT_EQ(n.fees, fees);
        EXPECT_EQ(n.balances, balances);
    }
    double Stored(int table, const char* field) { return std::atof(office.Field(table, "N1", field)); }
    CODE4* Engine() { return office.doc->m_engine; }

    calctest::RecalcOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s;
};

TEST_F(Recalculation, WithoutAllThreeRecordsNothingChangesAndItsOwnTablesClose) {
    // A file without its rates record.
    ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N1"}, {"V_SETTCOMP", "ABC"}}));
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N1"}, {"PROCEEDM", "C"}, {"DATEADJU", "20140331"}}));
    s.RATEVBAL = 7.00;
    DATA4* conds = office.OpenConds("N1");
    ASSERT_NE(conds, nullptr);
    const calc::RecalculationNotes notes = Run(2, conds);
    EXPECT_FALSE(notes.opened);
    EXPECT_EQ(notes.balances, 0);
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 7.00) << "the state is not loaded";
    EXPECT_TRUE(s.V_SettComp.IsEmpty());
    EXPECT_EQ(code4data(Engine(), "PROPS"), nullptr);
    EXPECT_EQ(code4data(Engine(), "RATES"), nullptr);
    EXPECT_EQ(code4data(Engine(), "CONDS"), conds) << "the caller's table stays open";
    EXPECT_EQ(office.Field(kConds, "N1", "PROCFUNDS").Trim(), "");
    d4close(conds);
    EXPECT_TRUE(boxes.Texts().empty());

    // With all three the driver closes what it opened.
    ASSERT_TRUE(office.AddRecord(kRates, {{"REFNUM", "N1"}}));
    EXPECT_TRUE(Run(0).opened);
    for (const char* alias : {"PROPS", "CONDS", "RATES"}) EXPECT_EQ(code4data(Engine(), alias), nullptr) << alias;
}

TEST_F(Recalculation, AFileWithoutAnAdjustmentDateApportionsNothingButBalances) {
    ASSERT_TRUE(office.AddRecalcFile("N1", true, {}, {{"DATEADJU", ""}}, {{"SHIRVTOT", "123.00"}}));
    ExpectNotes(Run(0), 0, 0, 1);
    EXPECT_EQ(s.AdjustDate, 0);
    EXPECT_DOUBLE_EQ(s.SHIRvtot, 123.00) << "no apportionment ran";
    EXPECT_EQ(office.Field(kRates, "N1", "ADJUSTDATE").Trim(), "");
    EXPECT_EQ(office.Field(kRates, "N1", "POSSESDATE"), "20140331");
    // -(-500,000 + 200,000 + 123)
    EXPECT_DOUBLE_EQ(Stored(kRates, "RATEVBAL"), 299877.00);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Recalculation, TheFinancialYearAroundTheAdjustmentDate) {
    ASSERT_TRUE(office.AddRecalcFile("N1", true));
    struct Case {
        const char* adjusted;
        const char* first;
        const char* last;
        const char* period;
        int sellerDays;
    };
    for (const Case& c : {Case{"20130630", "20120701", "20130630", "2012/2013", 365},
                          Case{"20130701", "20130701", "20140630", "2013/2014", 1},
                          Case{"20240630", "20230701", "20240630", "2023/2024", 366}}) {
        ASSERT_TRUE(office.SetField(kConds, "N1", "DATEADJU", c.adjusted));
        ExpectNotes(Run(0), 1, 0, 1);
        EXPECT_EQ(s.YearDat1, DbfDateToTime(c.first)) << c.adjusted;
        EXPECT_EQ(s.YearDat2, DbfDateToTime(c.last)) << c.adjusted;
        EXPECT_EQ(s.YearPeriod, c.period);
        EXPECT_EQ(office.Field(kRates, "N1", "YEARDAT1"), c.first);
        EXPECT_EQ(office.Field(kRates, "N1", "YEARDAT2"), c.last);
        EXPECT_EQ(office.Field(kRates, "N1", "YEARPERIOD"), c.period);
        EXPECT_EQ(office.Field(kRates, "N1", "ADJUSTDATE"), c.adjusted);
        EXPECT_EQ(s.SHIRvday, c.sellerDays) << c.adjusted;
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Recalculation, WhatMakesTheFeesStale) {
    struct Case {
        int table;
        const char* field;
        const char* value;
        bool estimatesCleared;
    };
    const Case cases[] = {
        {kConds, "SALEGST", "1.00", true},  // only the sale price's GST part
        {kConds, "SALEPRICE", "500000.01", true}, {kRates, "P_SETTCOMP", "abc", true},  // letter case counts
        {kRates, "V_REALCOMP", "REB", false},     {kRates, "PURCHFHB", "T", false},
        {kConds, "PURCHOCCUP", "F", false},       {kRates, "PARA26FLAG", "T", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const CString ref = CString("F") + char('1' + n++);
        office.doc->m_currentRefNum = ref;
        ASSERT_TRUE(office.AddRecalcFile(ref, true, {}, {}, {{"VESTIMATE", "999.00"}, {"PESTIMATE", "999.00"}}));
        ASSERT_TRUE(office.SetField(c.table, ref, c.field, c.value));
        // Buyer occupying or not is also a change of the dates (land tax).
        const int apportioned = CString(c.field) == "PURCHOCCUP" ? 1 : 0;
        ExpectNotes(Run(0), apportioned, 1, 1);
        // Cleared estimates are built again from the rate library; kept ones stay.
        EXPECT_DOUBLE_EQ(s.VESTIMATE, c.estimatesCleared ? 80.00 : 999.00) << c.field;
        EXPECT_DOUBLE_EQ(s.PESTIMATE, c.estimatesCleared ? 0.00 : 999.00) << c.field;
        EXPECT_DOUBLE_EQ(std::atof(office.Field(kRates, ref, "VESTIMATE")), s.VESTIMATE) << c.field;
        EXPECT_DOUBLE_EQ(s.SHIRvtot, apportioned ? -455.00 : 0) << c.field;
    }
    // The same file unchanged: nothing is stale.
    office.doc->m_currentRefNum = "F9";
    ASSERT_TRUE(office.AddRecalcFile("F9", true));
    ExpectNotes(Run(0), 0, 0, 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Recalculation, TheWaterConsumptionRunsAgainAfterTheAuthorityFees) {
    // Readings of 1/01 and 1/03/2014 and a charge of 100.00, never worked out; only the fees are
    // stale.
    ASSERT_TRUE(office.AddRecalcFile("N1", true, {}, {{"SALEGST", "1.00"}},
                                     {{"WAEXDAT1", "20140101"}, {"WAEXDAT2", "20140301"}, {"WAEXCHA", "100.00"}}));
    ExpectNotes(Run(0), 0, 1, 1);
    EXPECT_DOUBLE_EQ(s.WAEXCUR, 100.00);
    EXPECT_DOUBLE_EQ(s.WAEXTot, 100.00);
    // The seller owes it: -(-500,000 + 200,000 + 15,458 - 0 + 100), the shire not apportioned.
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 284442.00);
}

TEST_F(Recalculation, ATrailingBlankOfTheRecordedCompanyIsAChange) {
    // The props record holds "ABC" in a field of three, the rates record "ABC   " in its six.
    ASSERT_TRUE(office.NarrowSellerCompany(3));
    ASSERT_TRUE(office.AddRecalcFile("N1", true));
    ExpectNotes(Run(0), 0, 1, 1);
    EXPECT_EQ(office.Field(kRates, "N1", "V_SETTCOMP"), "ABC   ");
    EXPECT_EQ(s.V_SettComp, "ABC");
}

TEST_F(Recalculation, NothingChangedWritesOnlyTheAlwaysFields) {
    ASSERT_TRUE(office.AddRecalcFile("N1", true));
    ExpectNotes(Run(2), 0, 1, 1);
    // Texts that a write would give their canonical form: an amount of every part, the funds'
    // flag and an amount.
    const char* const untouched[][2] = {{"RATEVBAL", "12"}, {"VSETTFEE", "1350"}, {"SHIRVCUR", "7"}};
    for (const auto& [field, value] : untouched) ASSERT_TRUE(office.SetFieldBytes(kRates, "N1", field, value));
    ASSERT_TRUE(office.SetFieldBytes(kRates, "N1", "SALEPRICE", "500000"));
    ASSERT_TRUE(office.SetFieldBytes(kConds, "N1", "FINFUNDS", "N"));
    ASSERT_TRUE(office.SetFieldBytes(kConds, "N1", "MORT1", "200000"));
    const CString salePrice = office.Field(kRates, "N1", "SALEPRICE");
    const CString mortgage = office.Field(kConds, "N1", "MORT1");
    std::map<std::string, CString> before;
    for (const auto& [field, value] : untouched) before[field] = office.Field(kRates, "N1", field);

    ExpectNotes(Run(0), 0, 0, 0);
    for (const auto& [field, value] : untouched) EXPECT_EQ(office.Field(kRates, "N1", field), before[field]) << field;
    EXPECT_NE(office.Field(kRates, "N1", "SALEPRICE"), salePrice) << "written again";
    EXPECT_EQ(office.Field(kRates, "N1", "SALEPRICE"), "  500000.00");
    EXPECT_EQ(office.Field(kConds, "N1", "FINFUNDS"), "F");
    EXPECT_EQ(office.Field(kConds, "N1", "MORT1"), mortgage) << "no amounts without the balances";
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Recalculation, TheLandTaxFlagRecomputesOnceThenNothing) {
    ASSERT_TRUE(office.AddRecalcFile("N1", true));
    ASSERT_TRUE(office.SetField(kConds, "N1", "LTAXADJUST", "T"));
    ExpectNotes(Run(0), 1, 0, 1);
    EXPECT_EQ(office.Field(kRates, "N1", "LTAXADJUST"), "T");
    EXPECT_DOUBLE_EQ(s.SHIRVCUR, 1370.00);
    ExpectNotes(Run(0), 0, 0, 0);
    // Level 1 forces the balances only.
    ExpectNotes(Run(1), 0, 0, 1);
}

TEST_F(Recalculation, ALevelTwoRunOfANewFileGivesTheHandWorkedBalancesTwice) {
    ASSERT_TRUE(office.AddRecalcFile("N1", false));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ExpectNotes(Run(2), run == 1 ? 1 : 0, 1, 1);
        EXPECT_DOUBLE_EQ(s.VSETTFEE + s.VSETTGST, 1485.00);
        EXPECT_DOUBLE_EQ(s.PSETTFEE + s.PSETTGST, 1782.00);
        EXPECT_DOUBLE_EQ(s.AGENTSFEE + s.AGENTSGST, 13750.00);
        EXPECT_DOUBLE_EQ(s.TRANSFER, 176.70);
        EXPECT_DOUBLE_EQ(s.STAMPDUTY, 15000.00);
        EXPECT_EQ(s.STAMPASK, 1);
        EXPECT_DOUBLE_EQ(s.VDISBURSE + s.VDISBGST, 223.00);
        EXPECT_DOUBLE_EQ(s.PDISBURSE + s.PDISBGST, 135.00);
        EXPECT_DOUBLE_EQ(s.SHIRvtot, -455.00);
        EXPECT_DOUBLE_EQ(s.SHIRPTOT, 455.00);
        EXPECT_EQ(s.PEnqFee, 1);
        EXPECT_DOUBLE_EQ(s.RATEVBAL, calctest::kRecalcSellerBalance);
        EXPECT_DOUBLE_EQ(s.RATEPBAL, calctest::kRecalcBuyerBalance);
        EXPECT_DOUBLE_EQ(s.RATERBAL, calctest::kRecalcDuePrior);
        EXPECT_DOUBLE_EQ(s.RATEABAL, calctest::kRecalcAgentBalance);
        EXPECT_DOUBLE_EQ(Stored(kRates, "RATEVBAL"), calctest::kRecalcSellerBalance);
        EXPECT_DOUBLE_EQ(Stored(kRates, "RATEPBAL"), calctest::kRecalcBuyerBalance);
        EXPECT_DOUBLE_EQ(Stored(kRates, "RATERBAL"), calctest::kRecalcDuePrior);
        EXPECT_DOUBLE_EQ(Stored(kRates, "SHIRVTOT"), -455.00);
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Recalculation, ProceedsMethodCWritesTheSellersBalanceIntoTheContract) {
    ASSERT_TRUE(office.AddRecalcFile("N1", true, {}, {{"PROCEEDM", "C"}, {"MORT1", "0"}}));
    ExpectNotes(Run(1), 0, 0, 1);
    // -(-500,000): no fees were worked out in the recorded file.
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 500000.00);
    EXPECT_DOUBLE_EQ(Stored(kConds, "PROCFUNDS"), 500000.00);
    EXPECT_DOUBLE_EQ(Stored(kConds, "MORT1"), 500000.00);
    // The next run counts the proceeds in MORT1 as no debt of the seller.
    ExpectNotes(Run(1), 0, 0, 1);
    EXPECT_DOUBLE_EQ(Stored(kConds, "PROCFUNDS"), 500000.00);
}

}  // namespace
