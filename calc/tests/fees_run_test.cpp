// The three computations in the order of a recalculation, on a file loaded from its tables and
// the office settings record, and their figures saved into the rates record and read back.
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/duty.h"
#include "calc/fees.h"
#include "calc/tests/support/fees_office.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using calctest::kConds;
using calctest::kRates;
using calctest::kSettmisc;
using feestest::FeesOffice;

// One pass over a single file, N1: the loader fills the shared state, the three computations add
// their results to it, and the save and reload must bring the same figures back.
TEST(FeesRun, AFileFromItsTablesToItsRatesRecord) {
    FeesOffice office;
    coretest::MessageBoxRecorder boxes;
    ASSERT_TRUE(office.Ready());
    SettlementCalcState& s = CalcState();
    // CalcState() hands out shared state, so leftovers would count: an agent's fee already
    // present, for one, is kept rather than computed.
    BlankCalcState(s);
    // Amount 0, because these two tables serve here for their scale codes. A table that cannot be
    // opened raises a message box, which would fail the empty-box checks below.
    for (const char* name : {"settvse3", "settpse3"}) ASSERT_TRUE(office.FixedScale(name, 0, 'I'));
    // The file is opened on 10/01/2014 with usage "S", which selects the SettVSe5 and SettPSe5
    // scales.
    ASSERT_TRUE(office.FixedScale("SettVSe5", 1650, 'I'));
    ASSERT_TRUE(office.FixedScale("SettPSe5", 1980, 'I'));
    ASSERT_TRUE(office.PercentScale("SettAFe2", 2.5));
    ASSERT_TRUE(office.FixedScale("SettTra4", 176.70));
    ASSERT_TRUE(office.FixedScale("SettSta5", 17765.03));
    ASSERT_TRUE(office.FixedScale("SettStmpConcession", 15000.00));
    ASSERT_TRUE(office.FixedScale("SettStmpResiConcession", 16000.00));
    ASSERT_TRUE(office.AddAuthority({{"CODE", "PER"}, {"NUMBER", "55.00"}, {"TAXCODE", "G"}}));
    // The GST date lies before the file's adjustment date, so GST is charged and the 10 % discount
    // applies to the amount without it.
    ASSERT_TRUE(office.AddRecord(kSettmisc, {{"RATEGSTD", "20000701"},
                                             {"RateGSTC", "G"},
                                             {"RateDisc", "10"},
                                             {"RateFID", "0.06"},
                                             {"RateFIDVP", "B"},
                                             {"RateDisbF", "T"},
                                             {"RateVPett", "80.00"},
                                             {"RateVPettC", "G"},
                                             {"RateNom", "27.00"},
                                             {"RateWAWA", "30.00"},
                                             {"RateWAWAC", "G"}}));
    // "ABC" on both sides makes the office act for seller and buyer; a side with another code gets
    // no fee. V_REALCOMP must be filled for the agent's fee to be charged.
    ASSERT_TRUE(office.AddFile(
        "N1",
        {{"V_SETTCOMP", "ABC"}, {"P_SETTCOMP", "ABC"}, {"V_REALCOMP", "REA"}, {"OPENDATE", "20140110"}, {"MODE", "N"}},
        {{"SALEEXCL", "500000"},
         {"SALEPRICE", "500000"},
         {"FULL_DEPOS", "50000"},
         {"PROPUSAGE", "S"},
         {"PURCHOCCUP", "T"},
         {"LOCALAUTH", "PER"},
         {"WATERAUTH", "WC"}},
        {{"ADJUSTDATE", "20140301"}, {"NOMINFLAG", "T"}}));
    ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
    // The records above hold neither date, so both are put straight into the loaded state.
    s.DATECONT = DbfDateToTime("20140101");
    s.DATESETT = DbfDateToTime("20140301");

    DATA4* conds = office.OpenConds("N1");
    ASSERT_NE(conds, nullptr);
    EXPECT_EQ(CalcSettlementFees(*office.doc, conds), 1);
    EXPECT_EQ(CalcTransferFee(*office.doc, 0, conds), 1);
    EXPECT_EQ(CalcAuthorityFees(*office.doc), 1);
    d4close(conds);

    // 1,650.00 inclusive is 1,500.00 less 10 %: 1,350.00 and 135.00.
    EXPECT_DOUBLE_EQ(s.VSETTFEE, 1350.00);
    EXPECT_DOUBLE_EQ(s.VSETTGST, 135.00);
    // 1,980.00 inclusive is 1,800.00 without GST, less 10 %.
    EXPECT_DOUBLE_EQ(s.PSETTFEE, 1620.00);
    // 2.5 % of 500,000.00.
    EXPECT_DOUBLE_EQ(s.AGENTSFEE, 12500.00);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 176.70);
    // The owner-occupier concession beats the residential one; the nominee fee is added.
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 15027.00);
    // The duty without concession stays available beside the reduced one; the scale's 17,765.03
    // ends as whole dollars.
    EXPECT_DOUBLE_EQ(s.STAMPNORM, 17765.00);
    EXPECT_EQ(s.STAMPFORMS, kDutyOccupier);
    // The figures agree with 0.06 % of the 450,000.00 left after the deposit, 270.00, shared
    // equally by both sides.
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 135.00);
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 135.00);
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 80.00);
    EXPECT_DOUBLE_EQ(s.SHIRENQFEE, 55.00);
    // Code "G" puts 10 % on top of the authority's 55.00.
    EXPECT_DOUBLE_EQ(s.SHIRENQGST, 5.50);
    EXPECT_DOUBLE_EQ(s.WAWAENQFEE, 30.00);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});

    // Saved with the fees and read back by the loader.
    TableHandle rates;
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenTable(*office.doc, rates.Slot(), kRates, 0), 1);
    ASSERT_EQ(OpenIndex(*office.doc, rates.get(), &index, 15), 1);
    // The key is padded with blanks to nine characters. The save writes to the current record, so
    // the seek must land on N1 first.
    ASSERT_EQ(d4seek(rates.get(), "N1       "), r4success);
    ASSERT_TRUE(SaveCalcState(rates.get(), 1, 1, 1));
    // Closed before the fields are read back, so that the checks see what reached the table.
    rates.Close();
    EXPECT_DOUBLE_EQ(std::atof(office.Field(kRates, "N1", "VSETTFEE")), 1350.00);
    EXPECT_DOUBLE_EQ(std::atof(office.Field(kRates, "N1", "STAMPDUTY")), 15027.00);
    EXPECT_EQ(std::atoi(office.Field(kRates, "N1", "STAMPFORMS")), 1);
    EXPECT_DOUBLE_EQ(std::atof(office.Field(kRates, "N1", "PFIDTAX")), 135.00);
    // A copy by value: s refers to the shared state, which is blanked next so that matching
    // figures can only come from the record.
    const SettlementCalcState computed = s;
    BlankCalcState(s);
    ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
    EXPECT_DOUBLE_EQ(s.PSETTGST, computed.PSETTGST);
    EXPECT_DOUBLE_EQ(s.SHIRENQGST, computed.SHIRENQGST);
    EXPECT_EQ(s.PSETTC, computed.PSETTC);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
    BlankCalcState(s);
}

}  // namespace
