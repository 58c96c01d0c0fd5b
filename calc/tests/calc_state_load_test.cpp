// Loading the state: whom the office acts for, the conversions of each kind, the held lines the
// record does not store, the strata enquiry fee's move (and back by the save), the load
// sequence's failures (the state unchanged), fields an older table lacks, the rate library and
// the online-stamping flag.
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/tests/support/calc_office.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"

#include <gtest/gtest.h>

namespace {

using calctest::CalcOffice;
using calctest::kConds;
using calctest::kProps;
using calctest::kRates;
using calctest::kSettmisc;
using calctest::kTrustacc;

// Fixture for the loader tests. CalcState() hands out one shared object that outlives a test, so
// it is blanked before and after each one; otherwise a figure left by one test could pass for a
// loaded value in the next.
class CalcLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        BlankCalcState(CalcState());
    }
    void TearDown() override { BlankCalcState(CalcState()); }

    CalcOffice office;
    coretest::MessageBoxRecorder boxes;
    // A reference, so what the loaders write into the shared state is seen here without fetching
    // it again.
    SettlementCalcState& s = CalcState();
};

TEST_F(CalcLoad, ActingForComparesThePaddedFirmCodeExactly) {
    struct Case {
        const char* seller;
        const char* buyer;
        char acting;
    };
    // The firm code that matches here is "ABC". "abc" does not match, so that pair gives 'V' and
    // not 'B'; "ABCD" and "AB" show that neither a longer nor a shorter code passes.
    const Case cases[] = {
        {"ABC", "ABC", 'B'}, {"ABC", "abc", 'V'}, {"XYZ", "ABC", 'P'}, {"", "", ' '}, {"ABCD", "AB", ' '}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own key, "F0" to "F4", so the load finds that case's record and not
        // an earlier one.
        const CString key = CString("F") + char('0' + n++);
        ASSERT_TRUE(office.AddFile(key, {{"V_SETTCOMP", c.seller}, {"P_SETTCOMP", c.buyer}}));
        office.doc->m_currentRefNum = key;
        ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc)) << key;
        EXPECT_EQ(s.ActingForCode, c.acting) << c.seller << "/" << c.buyer;
        // "ABC" comes back with three blanks behind it and an empty code as six blanks, so this
        // member has to be compared with padded text.
        EXPECT_EQ(s.V_SettComp.GetLength(), 6) << "trailing blanks kept";
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(CalcLoad, EachKindFromItsField) {
    // The three lists fill the props, conds and rates records in that order.
    ASSERT_TRUE(office.AddFile("N1", {{"OPENDATE", "19700101"}, {"STRATACNEW", "F"}, {"PFLAGS", "12"}},
                               {{"DATEADJU", "20240315"},
                                {"DATEPOSS", ""},
                                {"MORT2DISC", "I"},
                                {"MORT1", "250000.5"},
                                {"PURCHOCCUP", "y"},
                                {"LOCALAUTH", "PER"},
                                {"PROCEEDM", ""}},
                               {{"WAWACUR", "123.45"},
                                {"SHIRVDAY", "17"},
                                {"WAWAFLAGI", "T"},
                                {"EXTRNAME", "Water Corp"},
                                {"EXT5PEN", "3.5"},
                                {"YEARPERIOD", "2023/2024"},
                                {"STRATACOMP", "SC1"},
                                {"NOMINFEE", "27.00"},
                                {"METROFLAG", "T"},
                                {"STRAENQFEE", "55.00"},
                                {"HELDCODE3", "G"},
                                {"MISCHELD18", "T"},
                                {"MISC18", "9.99"}}));
    // Leftovers in slots the record has no fields for. Without them the loop over 13 to 18 below
    // would pass even if the load never cleared those slots.
    s.HELD[14] = 7;
    s.HELDCODE[15] = 'X';
    ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
    EXPECT_EQ(s.OpenDate, 0) << "1970 is before the dates the conversion accepts";
    EXPECT_EQ(s.PFLAGS, 12);
    EXPECT_EQ(s.DateAdju, DbfDateToTime("20240315"));
    EXPECT_EQ(s.DATEPOSS, 0);
    EXPECT_EQ(s.MORTDISC[1], 32.0) << "a blank code";
    // The one-letter code is held as a number, its character code: 'I' is 73 and the blank above
    // is 32.
    EXPECT_EQ(s.MORTDISC[2], 73.0);
    EXPECT_EQ(s.MORT1, 250000.5);
    // One stored field fills both the plain member and element 1 of the array.
    EXPECT_EQ(s.MORT[1], 250000.5);
    // The single PURCHOCCUP of conds sets two members, and a lower-case y counts as set.
    EXPECT_EQ(s.LtaxPurchOccup, 1);
    EXPECT_EQ(s.PURCHOCCUP, 1);
    EXPECT_EQ(s.LOCALAUTH, "PER   ");
    EXPECT_EQ(s.PROCEEDM, ' ');
    EXPECT_EQ(s.WAWACur, 123.45);
    EXPECT_EQ(s.SHIRvday, 17);
    EXPECT_EQ(s.WAWAFLAGI, 1);
    // The field name without a number goes to element 0; a numbered one such as EXT5PEN goes to
    // the element of that number.
    EXPECT_EQ(s.EXTRNAME[0], "Water Corp");
    EXPECT_EQ(s.extrpen[5], 3.5);
    EXPECT_EQ(s.YearPeriod, "2023/2024");
    EXPECT_EQ(s.STRATACOMP, "SC1   ");
    EXPECT_EQ(s.NOMINFEE, 27.0);
    EXPECT_EQ(s.MetroFlag, 1);
    EXPECT_EQ(s.METROFLAG, 0) << "the contract part's flag is another member";
    EXPECT_EQ(s.STRAENQFEE, 55.0) << "STRATACNEW is not set";
    EXPECT_EQ(s.StrataEnqFee, 0.0);
    EXPECT_EQ(s.HELDCODE[3], 'G');
    EXPECT_EQ(s.HELDCODE[4], ' ');
    EXPECT_EQ(s.MISCHELD[18], 1);
    EXPECT_EQ(s.MISC[18], 9.99);
    for (int n = 13; n <= 18; ++n) {
        EXPECT_EQ(s.HELD[n], 0.0) << n;
        EXPECT_EQ(s.HELDCODE[n], ' ') << n;
        EXPECT_EQ(s.HELDMODE[n], ' ') << n;
    }
    EXPECT_EQ(s.m_loadedRefNum, "N1       ");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(CalcLoad, NewFormStrataEnquiryFeeMovesAside) {
    ASSERT_TRUE(office.AddFile("N1", {{"STRATACNEW", "T"}}, {}, {{"STRAENQFEE", "55.00"}, {"STRAENQGST", "5.00"}}));
    ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
    EXPECT_EQ(s.StrataEnqFee, 55.0);
    EXPECT_EQ(s.StrataEnqGst, 5.0);
    EXPECT_EQ(s.STRAENQFEE, 0.0);
    EXPECT_EQ(s.STRAENQGST, 0.0);

    // Saving puts the fee back where the record keeps it.
    ASSERT_TRUE(office.SetField(kRates, "N1", "STRAENQFEE", "0"));
    // The stored fee has just been set to 0, so the 55.00 read at the end can only come from the
    // save.
    TableHandle rates;
    INDEX4* index = nullptr;
    ASSERT_EQ(OpenTable(*office.doc, rates.Slot(), kRates, 0), 1);
    ASSERT_EQ(OpenIndex(*office.doc, rates.get(), &index, 15), 1);
    ASSERT_EQ(d4seek(rates.get(), "N1       "), r4success);
    // The save writes to the record the table stands on, hence the open, the index and the seek
    // before it. Part 1 alone is enough, as it is the part that writes the enquiry fee.
    EXPECT_TRUE(SaveCalcState(rates.get(), 1, 0, 0));
    rates.Close();
    EXPECT_EQ(office.Field(kRates, "N1", "STRAENQFEE"), "       55.00");
    EXPECT_EQ(office.Field(kRates, "N1", "STRAENQGST"), "        5.00");
}

// A missing record, table or index ends the sequence before any loader: the previous file's
// values stay, also the key they came from.
TEST_F(CalcLoad, SequenceThatDoesNotFindAllThreeRecordsLoadsNothing) {
    ASSERT_TRUE(office.AddFile("N1", {}, {}, {{"WAWACUR", "10.00"}}));
    ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
    // N2 gets a props and a conds record but none in rates, so only the last of the three is not
    // found.
    ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N2"}}));
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N2"}, {"MORT1", "5"}}));
    office.doc->m_currentRefNum = "N2";
    EXPECT_FALSE(LoadCalcStateForCurrentFile(*office.doc));
    EXPECT_EQ(s.WAWACur, 10.0);
    // N1 stores no MORT1 and the conds record of N2 holds 5. Still 0 here means that conds was not
    // loaded although its record exists: all three must be found before the first value is taken.
    EXPECT_EQ(s.MORT1, 0.0);
    EXPECT_EQ(s.m_loadedRefNum, "N1       ");
    office.doc->m_currentRefNum = "N";
    EXPECT_FALSE(LoadCalcStateForCurrentFile(*office.doc)) << "a seek matches the whole key";
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});

    ASSERT_TRUE(office.office.MakeCatalogTable(kRates, {{"REFNUM", 'C', 9}}));  // no index file left
    office.doc->m_currentRefNum = "N1";
    EXPECT_FALSE(LoadCalcStateForCurrentFile(*office.doc));
    EXPECT_EQ(s.WAWACur, 10.0);
}

TEST_F(CalcLoad, FieldsAnOlderTableLacksGiveBlankValuesQuietly) {
    // Only the key and one amount exist in this table; every other rates field the loader asks for
    // is missing.
    ASSERT_TRUE(office.office.MakeCatalogTable(kRates, {{"REFNUM", 'C', 9}, {"WAWACUR", 'N', 10, 2}}));
    DATA4* rates = d4open(office.office.Builder(), office.Path(kRates));
    ASSERT_NE(rates, nullptr);
    ASSERT_EQ(d4appendStart(rates, 0), 0);
    f4assign(d4field(rates, "REFNUM"), "N1");
    f4assign(d4field(rates, "WAWACUR"), "4.50");
    ASSERT_EQ(d4append(rates), 0);
    // Values that are not blank, so the checks below tell a member that was blanked from one that
    // was skipped.
    s.SHIRCUR = 8;
    s.STRAENQVP = 'V';
    s.EXTRNAME[2] = "old";
    s.MORTDISC[3] = 1;
    LoadCalcStateFromRates(rates);
    d4close(rates);
    EXPECT_EQ(s.WAWACur, 4.5);
    EXPECT_EQ(s.SHIRCUR, 0.0);
    EXPECT_EQ(s.STRAENQVP, ' ');
    EXPECT_EQ(s.EXTRNAME[2], "");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
    // Asking for a missing field must not leave an error code in the engine, because CodeBase
    // calls refuse to work while one is set.
    EXPECT_EQ(office.doc->m_engine ? office.doc->m_engine->errorCode : 0, 0);
}

TEST_F(CalcLoad, RateLibraryFromTheSettingsRecordOrKeptWhenThereIsNone) {
    // A marker value: it survives only if the loader leaves the member alone.
    s.RATEGSTC = 'Q';
    LoadRateLibrary(*office.doc);
    EXPECT_EQ(s.RATEGSTC, 'Q') << "settmisc holds no record";
    ASSERT_TRUE(office.AddRecord(kSettmisc, {{"RateGSTC", "G"},
                                             {"RATEGSTD", "20000701"},
                                             {"RateLTax", "300000"},
                                             {"RateCred", "T"},
                                             {"RateNom", "12.50"}}));
    LoadRateLibrary(*office.doc);
    EXPECT_EQ(s.RATEGSTC, 'G');
    EXPECT_EQ(s.RateGSTD, DbfDateToTime("20000701"));
    EXPECT_EQ(s.rateltax, 300000.0);
    EXPECT_EQ(s.RATECRED, 1);
    EXPECT_EQ(s.RATENOM, 12.5);
    // The record exists now, so a field it leaves empty gives a blank and does not keep the old
    // value.
    EXPECT_EQ(s.RATEAQWC, ' ');

    ASSERT_EQ(std::remove(office.office.Native(office.Path(kSettmisc)).c_str()), 0);
    // 99 differs from the stored 12.50, so it shows that a table which cannot be opened leaves the
    // last rates in place.
    s.RATENOM = 99;
    LoadRateLibrary(*office.doc);
    EXPECT_EQ(s.RATENOM, 99.0);
    EXPECT_FALSE(boxes.Texts().empty()) << "the table opener says why";
}

TEST_F(CalcLoad, OnlineStampingFlagOfTheTrustAccount) {
    // Starts set, because an empty table must clear this flag, unlike the rate library, which
    // keeps its values when there is no record.
    s.ONLINESTAM = 1;
    LoadOnlineStampingFlag(*office.doc);
    EXPECT_EQ(s.ONLINESTAM, 0) << "an empty trustacc";
    ASSERT_TRUE(office.AddRecord(kTrustacc, {{"ONLINESTAM", "T"}}));
    LoadOnlineStampingFlag(*office.doc);
    EXPECT_EQ(s.ONLINESTAM, 1);
    ASSERT_TRUE(office.SetField(kTrustacc, "", "ONLINESTAM", "F"));
    LoadOnlineStampingFlag(*office.doc);
    EXPECT_EQ(s.ONLINESTAM, 0);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

}  // namespace
