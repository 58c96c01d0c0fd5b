// The yearly report: the opening financial year, the ending date and the months of a starting
// date, a cancellation that never counts as a settlement, the residential lowest, highest and
// average, acting for both (counted twice when asked, only for the firm's own code on both
// sides), an archived twin of a current file counted once, and the company code's case.
#include "reports/yearly_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::ReadCells;

// Pins down the yearly report's date arithmetic, then fills the report from current and archived
// files and compares its cells. The fixture's year starts on 15 March 2024, so each report month
// runs from a fifteenth to a fourteenth. Rows 0 to 11 are the months, row 12 a divider, row 13 the
// totals and row 14 the acting-for-both total. Files added in a test stay for its later runs,
// which change only the filter or counting values.
TEST(YearlyReportDates, OpenOnTheLastFinancialYearAndEndADayBeforeTheNextYear) {
    CString start, end;
    YearlyDefaultRange(CTime(2025, 3, 15, 9, 0, 0), start, end);
    EXPECT_EQ(start + " " + end, "01/07/2023 30/06/2024");
    YearlyDefaultRange(CTime(2025, 8, 15, 9, 0, 0), start, end);
    EXPECT_EQ(start + " " + end, "01/07/2024 30/06/2025");
    YearlyDefaultRange(CTime(2025, 6, 30, 9, 0, 0), start, end);
    EXPECT_EQ(start, "01/07/2023");
    YearlyDefaultRange(CTime(2025, 7, 1, 9, 0, 0), start, end);
    EXPECT_EQ(start, "01/07/2024");
    EXPECT_EQ(YearlyEndingDate("15/03/2024"), "14/03/2025");
    EXPECT_EQ(YearlyEndingDate("01/07/2024"), "30/06/2025");
    EXPECT_EQ(YearlyEndingDate("01/03/2024"), "29/02/2025");
    EXPECT_EQ(YearlyEndingDate("rubbish"), "00/00/0001");
    EXPECT_EQ(CTime(YearlyDateValue("29/02/2025")).Format("%d/%m/%Y"), "28/02/2025");
    EXPECT_EQ(YearlyDateValue("32/01/2025"), 0);
    const int64_t jan31 = CTime(2025, 1, 31, 0, 0, 0).GetTime();
    EXPECT_EQ(CTime(YearlyMonthStart(jan31, 2)).Format("%d/%m/%Y"), "28/02/2025");
    EXPECT_EQ(CTime(YearlyMonthStart(jan31, 3)).Format("%d/%m/%Y"), "31/03/2025");
    EXPECT_EQ(CTime(YearlyMonthStart(jan31, 13)).Format("%d/%m/%Y"), "31/01/2026");
}

class YearlyReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        values.startText = "15/03/2024";
        values.endText = "14/03/2025";
    }
    // Expects Listed whatever the filters leave: a run that matches no file still gives the month
    // and total rows, with zero counts. The title member is replaced on each call.
    Cells Run() {
        gridtest::ModelReport report;
        EXPECT_EQ(FillYearlyReport(*o.doc, values, report), RunOutcome::Listed);
        title = report.Title;
        return ReadCells(report);
    }
    // An archived file takes two records tied by REFNUM, as its usage is kept in a table of its
    // own. The second is added only if the first succeeded. The parameter named values hides the
    // fixture's member of that name.
    bool Archived(const CString& ref, const filetest::Values& values, const CString& usage = "") {
        filetest::Values row{{"REFNUM", ref}};
        row.insert(row.end(), values.begin(), values.end());
        return o.Add(reportstest::kArchiveIndex, row) != 0 &&
               o.Add(reportstest::kArchivedConds, {{"REFNUM", ref}, {"PROPUSAGE", usage}}) != 0;
    }
    reportstest::ReportsOffice o;
    YearlyValues values;
    CString title;
};

TEST_F(YearlyReport, CountsTheMonthsSettlementsCancellationsAndPrices) {
    // Fees add up per file: 100.10 + 200.20 gives the 300.30 expected below, and 1,000 + 100 gives
    // 1,100.00.
    ASSERT_TRUE(o.File("2024/0001", {{"C:DATEASET", "20240320"}, {"C:SALEPRICE", "400000"}, {"C:PROPUSAGE", "S"},
                                     {"R:VSETTFEE", "100.10"}, {"R:PSETTFEE", "200.20"}, {"R:AGENTSFEE", "1000"},
                                     {"R:AGENTSGST", "100"}, {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"}}));
    ASSERT_TRUE(o.File("2024/0002", {{"C:DATEASET", "20240401"}, {"C:SALEPRICE", "600000"}, {"C:PROPUSAGE", "V"}}));
    // Booked on the last day of month 1. Its zero price counts as a settlement but not towards a
    // lowest or an average: month 1 expects 3 files, yet a lowest of 400,000 and an average of
    // 500,000.
    ASSERT_TRUE(o.File("2024/0003", {{"C:DATEASET", "20240414"}, {"C:SALEPRICE", "0"}, {"C:PROPUSAGE", "C"}}));
    // Cancelled after settling; blank codes on both sides; another firm on both sides.
    ASSERT_TRUE(o.File("2024/0004", {{"C:DATEASET", "20240901"}, {"C:DATECANC", "20240910"}, {"C:SALEPRICE", "5"}}));
    ASSERT_TRUE(o.File("2024/0005", {{"C:DATEASET", "20240915"}, {"C:SALEPRICE", "300000"}}));
    ASSERT_TRUE(o.File("2024/0006", {{"C:DATEASET", "20240916"}, {"C:SALEPRICE", "100000"}, {"P_SETTCOMP", "OTHR"},
                                     {"V_SETTCOMP", "OTHR"}}));
    // Outside the year.
    ASSERT_TRUE(o.File("2024/0007", {{"C:DATEASET", "20250315"}, {"C:SALEPRICE", "1"}}));
    // An archived file, and an archived twin of a current file.
    ASSERT_TRUE(Archived("2023/0099", {{"DATESETT", "20250301"}, {"SALEPRICE", "250000"}, {"SETTFEES", "50"},
                                       {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"}},
                         "S"));
    // Dated in month 1 under the same reference as a current file. Counted as well, it would make
    // that month 4 files and 1,999,999.00.
    ASSERT_TRUE(Archived("2024/0002", {{"DATESETT", "20240402"}, {"SALEPRICE", "999999"}}));

    const Cells rows = Run();
    EXPECT_EQ(title, "Yearly Totals Report as at 14/05/2025 10:30:00 from 15/03/2024 to 14/03/2025");
    // Twelve months, then the divider, the totals and the acting-for-both row.
    ASSERT_EQ(rows.size(), 12u + 3u);
    EXPECT_EQ(rows[0][0], "1");
    // A month is named after the calendar month it starts in, though it ends in the next.
    EXPECT_EQ(rows[0][1], ">March 24");
    EXPECT_EQ(rows[0][2], "15/03/2024 - 14/04/2024");
    // Month 1: 400,000 (both), 600,000 and 0, all residential.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 3, rows[0].end()),
              (std::vector<std::string>{">3", ">1,000,000.00", ">300.30", ">1,100.00", ">0", ">2", ">400,000.00",
                                        ">600,000.00", ">500,000.00", ">0.00", ">0.00", ">0.00"}));
    // Month 6 (15/08 - 14/09): the cancellation only; month 7: two others' files, not "both".
    EXPECT_EQ(rows[5][2], "15/08/2024 - 14/09/2024");
    // The file was booked on 1 September and cancelled on the 10th, both inside this month, so it
    // moves from the settlement count to the cancellation count.
    EXPECT_EQ(rows[5][3], ">0");
    EXPECT_EQ(rows[5][7], ">1");
    EXPECT_EQ(rows[6][3], ">2");
    EXPECT_EQ(rows[6][8], ">0");
    // Files with a blank usage fall in the second price group, columns 12 to 14: 100,000 and
    // 300,000 average 200,000.
    EXPECT_EQ(rows[6][12], ">100,000.00");
    EXPECT_EQ(rows[6][13], ">300,000.00");
    EXPECT_EQ(rows[6][14], ">200,000.00");
    // Month 12: the archived file, both, with its fees.
    EXPECT_EQ(rows[11][2], "15/02/2025 - 14/03/2025");
    EXPECT_EQ(rows[11][3], ">1");
    EXPECT_EQ(rows[11][5], ">50.00");
    // One file, counted twice because actingBothTwice is on unless a test turns it off.
    EXPECT_EQ(rows[11][8], ">2");
    EXPECT_EQ(rows[12][0], ">---");
    const std::vector<std::string>& totals = rows[13];
    EXPECT_EQ(totals[1], ">Totals");
    EXPECT_EQ(totals[2], "15/03/2024 - 14/03/2025");
    // 3 in month 1, 2 in month 7 and 1 in month 12.
    EXPECT_EQ(totals[3], ">6");
    EXPECT_EQ(totals[4], ">1,650,000.00");
    EXPECT_EQ(totals[7], ">1");
    EXPECT_EQ(totals[8], ">4");
    // In the totals row the price columns change meaning: the lowest is blank and the highest
    // gives way to the number of priced files, 3 residential here and 2 others in column 13.
    EXPECT_EQ(totals[9], "");
    EXPECT_EQ(totals[10], ">3");
    // Averaged over the files, not over the monthly averages: (400,000 + 600,000 + 250,000) / 3 =
    // 416,666.67.
    EXPECT_EQ(totals[11], ">416,666.67");
    EXPECT_EQ(totals[13], ">2");
    EXPECT_EQ(totals[14], ">200,000.00");
    EXPECT_EQ(rows[14][2], "Acting For Both Total");
    // The amount takes each file once, 400,000 + 250,000, even while the count beside it doubles
    // them to 4.
    EXPECT_EQ(rows[14][4], ">650,000.00");

    // The same two files now count once each, so 4 becomes 2.
    values.actingBothTwice = false;
    EXPECT_EQ(Run()[13][8], ">2");
}

TEST_F(YearlyReport, AnEndingDayTheMonthLacksIsItsLastDay) {
    values.startText = "01/03/2024";
    values.endText = YearlyEndingDate(values.startText);
    // The ending text names a day that 2025 does not have; the report has to read it as 28
    // February.
    ASSERT_EQ(values.endText, "29/02/2025");
    ASSERT_TRUE(o.File("2024/0001", {{"C:DATEASET", "20250228"}}));
    // Were 29/02/2025 to roll over to 1 March, this file would be counted too and the total would
    // be 2.
    ASSERT_TRUE(o.File("2024/0002", {{"C:DATEASET", "20250301"}}));
    const Cells rows = Run();
    EXPECT_EQ(rows[11][2], "01/02/2025 - 28/02/2025");
    EXPECT_EQ(rows[11][3], ">1");
    EXPECT_EQ(rows[13][3], ">1");
}

TEST_F(YearlyReport, TheCompanyCodeCountsItsCaseAndConveyancersFilterBothKinds) {
    // The conveyancer codes here and in the archived file only contain MARY, one at its start and
    // one in its middle, so the filter below must match part of a code.
    ASSERT_TRUE(o.File("2024/0001", {{"C:DATEASET", "20240320"}, {"FROMCOMP", "ACME"}, {"CONVEY", "MARY2"}}));
    ASSERT_TRUE(Archived("2023/0099", {{"DATESETT", "20240321"}, {"FROMCOMP", "ACME"}, {"CONVEY", "XMARYX"}}));
    values.company = "ACME";
    EXPECT_EQ(Run()[0][3], ">2");
    values.company = "acme";
    // Reads the totals row, so no month may have matched the lower-case code.
    EXPECT_EQ(Run()[13][3], ">0");
    // An empty company lifts that filter, leaving the conveyancer as the only one in force.
    values.company = "";
    values.conveyancer = "MARY";
    EXPECT_EQ(Run()[0][3], ">2");
    EXPECT_NE(title.Find(" for Conveyancer/Team: MARY"), -1);
    values.conveyancer = "Team - NONE";
    EXPECT_EQ(Run()[0][3], ">0");
}

}  // namespace
