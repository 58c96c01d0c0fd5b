// The settlement totals by price range: both bounds of a range included, cancelled files
// never, current files chosen by their booked and listed under their proposed date, archived
// files by their settlement date, an empty range's rows, the checks of the dates and ranges,
// and the run's PDFs: one range shown alone with its bookmark, several joined in order with
// one outline entry each.
#include "reports/settlement_prices_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace reports;
using reportstest::Cells;
using reportstest::Column;
using reportstest::ReadCells;

// Runs the price range report at two levels: filling one range into a model report to read its
// cells, and printing whole runs to PDF with a recorder standing in for the viewer. Each test
// starts from the same three current and two archived files, and the files that must stay out
// carry prices that would show in a total. The ranges and dates live in one shared values object
// that a test edits as it goes, so later expectations depend on the edits before them.
class SettlementPrices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // The printed PDFs are protected with this key, so the qpdf and pdftotext calls in the
        // last test have to pass the same text as their password.
        o.doc->SetEncryptKey("s3cret");
        values.endText = "14/05/2025";
        // The booked date, 1 March, and the proposed date, 15 February, differ on purpose: the
        // expected row shows 15/02/2025. The price sits exactly on a bound the first test gives to
        // two ranges.
        ASSERT_TRUE(o.File("2025/0001", {{"VENDOR", "ANN"}, {"PURCHASER", "BOB"}, {"PROPADD", "1 Hay St"},
                                         {"C:DATEASET", "20250301"}, {"C:DATESETT", "20250215"},
                                         {"C:SALEPRICE", "300000"}}));
        // Booked and priced inside the second range, so only its cancellation keeps it out.
        // Counted, it would raise that total from 750,000.50 to 1,200,001.00.
        ASSERT_TRUE(o.File("2025/0002", {{"C:DATEASET", "20250302"}, {"C:SALEPRICE", "450000.50"},
                                         {"C:DATECANC", "20250303"}}));
        // Has a proposed date but no booked one. Its 200,000 lies inside the first range, whose
        // expected count is still 1.
        ASSERT_TRUE(o.File("2025/0003", {{"C:DATESETT", "20250302"}, {"C:SALEPRICE", "200000"}}));
        ASSERT_NE(o.Add(reportstest::kArchiveIndex, {{"REFNUM", "2019/0007"}, {"DATESETT", "20190110"},
                                                     {"SALEPRICE", "450000.50"}, {"VENDOR", "OLD SELLER"},
                                                     {"PURCHASER", "OLD BUYER"}, {"PROPADD", "9 Old Rd"}}),
                  0);
        // The archived counterpart of the cancelled case: 400,000 is within the second range, and
        // the cancellation alone excludes it.
        ASSERT_NE(o.Add(reportstest::kArchiveIndex, {{"REFNUM", "2019/0008"}, {"DATESETT", "20190111"},
                                                     {"DATECANC", "20190112"}, {"SALEPRICE", "400000"}}),
                  0);
    }
    // Takes the range number counted from one, so Range(1) reads ranges[0]. The title member holds
    // the heading of the latest call only. The fill is checked with EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    Cells Range(int n) {
        gridtest::ModelReport report;
        EXPECT_TRUE(FillPriceRangeReport(*o.doc, values, n, report));
        title = report.Title;
        return ReadCells(report);
    }
    reportstest::ReportsOffice o;
    SettlementPricesValues values;
    CString title;
};

TEST_F(SettlementPrices, RangesIncludeBothBoundsAndListByTheSettlementDate) {
    values.ranges[0] = {0, 300000};
    // 300,000 closes the first range and opens this one, so 2025/0001 must turn up in both.
    values.ranges[1] = {300000, 500000};
    Cells rows = Range(1);
    EXPECT_EQ(title, "Totals Report from 01/01/1980 to 14/05/2025, Price Range $0.00 to $300,000.00");
    // One file row, then three summary rows: count, total and average.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "2025/0001", "15/02/2025", "1 Hay St", "BOB", "ANN",
                                                 ">$300,000.00"}));
    EXPECT_EQ(rows[1][3], "Total Number of properties: 1");
    EXPECT_EQ(rows[2][3], "Total Sale Amount: $300,000.00");
    EXPECT_EQ(rows[3][3], "Average Sale Amount: $300,000.00");
    rows = Range(2);
    // Column counts columns from one while rows[i][j] counts from zero, so column 2 here is
    // rows[i][1]. The three blanks are the summary rows.
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"2019/0007", "2025/0001", "", "", ""}));
    EXPECT_EQ(rows[0][2], "10/01/2019");
    EXPECT_EQ(rows[1][0], "2");
    // 450,000.50 + 300,000.00 = 750,000.50, and half of that is the average of 375,000.25.
    EXPECT_EQ(rows[3][3], "Total Sale Amount: $750,000.50");
    EXPECT_EQ(rows[4][3], "Average Sale Amount: $375,000.25");

    // Moves the start past the archived settlement of 2019, so the current file becomes the first
    // row of the same range.
    values.startText = "01/01/2020";
    values.ranges[2] = {1, 2};
    EXPECT_EQ(Column(Range(2), 2)[0], "2025/0001");
    rows = Range(3);
    // With no files there are two rows instead of three: the average is left out, as there is no
    // count to divide by.
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"Total Number of properties: 0", "Total Sale Amount: $0.00"}));
}

TEST_F(SettlementPrices, TheChecksStopTheRunBeforeAnythingIsPrinted) {
    // Ranges nobody has filled in pass this check; it is the print run below that answers them
    // with "Nothing to Print!".
    EXPECT_EQ(CheckSettlementPrices(values), "");
    values.ranges[0] = {0, 100000};
    values.ranges[1] = {500000, 400000};
    EXPECT_EQ(CheckSettlementPrices(values), "Price Range 2 is not valid");
    values.ranges[1] = {-0.01, 400000};
    EXPECT_EQ(CheckSettlementPrices(values), "Price Range 2 is not valid");
    // The bounds differ by less than a cent. The check accepts that, yet the range is not usable,
    // so the two functions answer different questions. PriceRangeUsable also numbers ranges from
    // one.
    values.ranges[1] = {400000, 400000.001};
    EXPECT_EQ(CheckSettlementPrices(values), "");
    EXPECT_FALSE(PriceRangeUsable(values, 2));
    EXPECT_TRUE(PriceRangeUsable(values, 1));
    // One day after the end date set in SetUp.
    values.startText = "15/05/2025";
    EXPECT_EQ(CheckSettlementPrices(values), "Invalid date range entered.");

    gridtest::ServiceRecorder services;
    EXPECT_FALSE(PrintSettlementPrices(*o.doc, values, services.viewer()));
    values.startText = "01/01/1980";
    // The dates are valid again and every range is reset, so this second refusal can come only
    // from having no range to print.
    values.ranges = {};
    EXPECT_FALSE(PrintSettlementPrices(*o.doc, values, services.viewer()));
    // One message for each refused run, in order; the recorder having no calls shows that neither
    // run got as far as a viewer.
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"Invalid date range entered.", "Nothing to Print!"}));
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(SettlementPrices, OneRangeIsShownAloneAndSeveralAreJoinedWithABookmarkEach) {
    mfc::testing::UiDriver ui;
    gridtest::ServiceRecorder services;
    // Only the third slot is filled, and the file name expected below carries its zero-based
    // index, 2.
    values.ranges[2] = {100000, 350000};
    ASSERT_TRUE(PrintSettlementPrices(*o.doc, values, services.viewer()));
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back().service, "viewer");
    EXPECT_EQ(services.calls.back().path, "T:\\scratch\\SettReport2.pdf");
    EXPECT_TRUE(services.calls.back().protectedDocument);
    const std::string alone = o.office.Native("T:\\scratch\\SettReport2.pdf");
    EXPECT_NE(pdftest::run("qpdf --password=s3cret --json --json-key=outlines '" + alone + "'")
                  .find("Range $100,000.00 to $350,000.00"),
              std::string::npos);

    values.ranges[0] = {0, 300000};
    // Slots 1 and 3 stay empty between the used ones, so the joined file has to pass over gaps and
    // still keep slot order.
    values.ranges[4] = {300000, 500000};
    ASSERT_TRUE(PrintSettlementPrices(*o.doc, values, services.viewer()));
    EXPECT_EQ(services.calls.back().path, "T:\\scratch\\PropertyTotalsReport.pdf");
    const std::string joined = o.office.Native("T:\\scratch\\PropertyTotalsReport.pdf");
    const std::string text = pdftest::run("pdftotext -opw s3cret -layout '" + joined + "' -");
    const size_t first = text.find("Price Range $0.00 to $300,000.00"),
                 second = text.find("Price Range $100,000.00 to $350,000.00"),
                 third = text.find("Price Range $300,000.00 to $500,000.00");
    // These must come before the order checks: npos is the largest size_t, so a missing third
    // range would otherwise pass as lying after the second.
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    const std::string outlines = pdftest::run("qpdf --password=s3cret --json --json-key=outlines '" + joined + "'");
    for (const char* bookmark : {"Range $0.00 to $300,000.00", "Range $100,000.00 to $350,000.00",
                                 "Range $300,000.00 to $500,000.00"})
        EXPECT_NE(outlines.find(bookmark), std::string::npos) << outlines;
}

}  // namespace
