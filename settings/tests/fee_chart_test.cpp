// The fee chart on test scales: the header and rows of each chart kind, duties to 5 cents and
// "N/A", the ranges that give no row, the progress window, the first-home scale by its
// commence date, and the dialog's check boxes and file choice.
#include "settings/fee_chart.h"
#include "settings/ui/rates_commands.h"
#include "settings/ui/report_fee_chart.h"

#include "core/date_text.h"
#include "core/money.h"
#include "platform/mfc/ui/file_dialog.h"
#include "shell/command_ids.h"
#include "shell/startup/new_office.h"

#include "settings_window_test.h"

#include <fstream>
#include <sstream>

namespace {

using mfc::testing::Dialog;
using D = CReportFeeChart;

// Sets up an office whose fee and duty scales are small enough to work out by hand, and runs the
// chart directly into a list of lines. The scales are made in the constructor, and a test may
// replace one before it asks for a chart. The dialog tests further down build on the same office.
class FeeChart : public settings_test::WindowTest {
protected:
    FeeChart() {
        EXPECT_TRUE(shell::CreateStartingTables(*doc));
        // Fixed fees up to ten million, a duty scale with cents to lower to 5, a concession
        // scale that ends at 320,000.
        EXPECT_TRUE(office.MakeScaleTable("SettVse5", {'$', 'G', 0, 0, -1, {{10000000, 1000}}}));
        // This scale carries code 'I' where the seller's carries 'G'. An 'I' amount already
        // includes GST and is shown as 2,000.00, while the seller's 1,000 has 10% added and is
        // shown as 1,100.00.
        EXPECT_TRUE(office.MakeScaleTable("SettPse5", {'$', 'I', 0, 0, -1, {{10000000, 2000}}}));
        EXPECT_TRUE(office.MakeScaleTable("setttra4", {'D', ' ', 0, 0, -1, {{10000000, 150}}}));
        // The three steps are picked for the lowering to 5 cents: 1,234.57 becomes 1,234.55,
        // 1,234.60 must stay, and 999.99 becomes 999.95.
        EXPECT_TRUE(office.MakeScaleTable("settsta5", {'$', ' ', 0, 0, -1,
                                                       {{300000, 1234.57}, {350000, 1234.60}, {400000, 999.99}}}));
        // One per cent of the price: 300,000 gives 3,000.00, and 350,000 lies past the end of the
        // scale and gives "N/A".
        EXPECT_TRUE(office.MakeScaleTable("SettStmpConcession", {'%', ' ', 0.01, 0, -1, {{320000, 1}}}));
    }
    // The scales are read afresh on each call, so a table changed by the test counts from the next
    // chart on.
    std::vector<std::string> Chart(const FeeChartRequest& request) {
        std::vector<std::string> lines;
        WriteFeeChart(*doc, request, ReadFeeChartScales(*doc, request.business),
                      [&](const CString& line) { lines.push_back(line.str()); });
        return lines;
    }
    static FeeChartRequest One(double start, double end, double interval, bool strata = false) {
        FeeChartRequest r;
        // Only the fourth range is filled. The three empty ones before it show that an unset range
        // is passed over and does not end the chart.
        r.ranges[3] = {start, end, interval};
        r.strata = strata;
        return r;
    }
    // Returns only lines that end in CR LF. A last line without its line end is dropped, so the
    // caller's line count would reveal it.
    std::vector<std::string> FileLines(const CString& path) {
        std::ifstream in(office.Native(path), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> lines;
        std::string text = all.str(), line;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(FeeChart, StrataChartHasElevenColumnsAndARowForEveryPriceUpToTheEnd) {
    // The recorder has to exist before the chart runs in order to catch its progress window.
    coretest::ProgressRecorder progress;
    const auto lines = Chart(One(300000, 400000, 50000, true));
    // Two header lines and one row each for 300,000, 350,000 and 400,000; the end price is
    // included.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "11");
    EXPECT_EQ(lines[1], "\"Sale Price\",\"Seller Fee\",\"Buyer Fee\",\"Strata Seller Fee\",\"Strata Buyer Fee\","
                        "\"T'fer Fee\",\"Conc Res & SB/PP\",\"General Rate\",\"Conc Residential\","
                        "\"S/duty F.H.O. Est\",\"S/Duty F.H.O. V Land\"");
    // Fees with their GST; strata fees add 62.50 with GST by the seller's code and 125.00
    // inclusive by the buyer's; the established-home scale charges nothing below 430,000.
    EXPECT_EQ(lines[2], "\"300,000\",\"1,100.00\",\"2,000.00\",\"1,168.75\",\"2,125.00\",\"150.00\",\"3,000.00\","
                        "\"1,234.55\",\"N/A\",\"0.00\",\"N/A\"");
    EXPECT_EQ(lines[3].substr(0, 11), "\"350,000\",\"");
    // At 350,000 the concession scale has ended, so both of its columns say "N/A" while the
    // general duty between them is still charged.
    EXPECT_NE(lines[3].find("\"150.00\",\"N/A\",\"1,234.60\",\"N/A\""), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("\"999.95\""), std::string::npos) << lines[4];
    ASSERT_EQ(progress.log.windows.size(), 1u);
    const auto& w = progress.log.windows[0];
    EXPECT_EQ(w.title, "Calculating Fee Chart..");
    // The upper bound is (400,000 - 300,000) / 50,000 = 2, but the window steps three times
    // because both end prices are calculated.
    EXPECT_EQ(w.upper, 2);
    EXPECT_EQ(w.steps, 3);
    ASSERT_EQ(w.texts.size(), 3u);
    // The price being calculated stands in brackets, so the last text names the end price.
    EXPECT_EQ(w.texts[2], "Calculating from 300,000 to 400,000 in steps of 50,000 (400,000)");
}

TEST_F(FeeChart, OrdinaryAndBusinessChartsHaveNineAndFiveColumns) {
    // A range whose start equals its end is valid and gives a single row.
    auto lines = Chart(One(300000, 300000, 1));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "9");
    // The same amounts as in the strata chart at this price, without the two strata fee columns.
    EXPECT_EQ(lines[2], "\"300,000\",\"1,100.00\",\"2,000.00\",\"150.00\",\"3,000.00\",\"1,234.55\",\"N/A\",\"0.00\",\"N/A\"");
    // Strata is asked for on purpose: the business chart must still have only its five columns.
    FeeChartRequest business = One(300000, 300000, 1, true);
    business.business = true;
    // Half of the 300,000 lies over the 150,000 threshold: 963 + 330 = 1,293.00 for the seller and
    // 1,444.50 + 495 = 1,939.50 for the buyer. The fixture's own fee scales, 1,000 and 2,000, play
    // no part here.
    lines = Chart(business);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[1], "\"Sale Price\",\"Seller Fee\",\"Buyer Fee\",\"Registration Fee\",\"Stamp Duty\"");
    // The business fee scales of a new office: 963 + 0.22% and 1,444.50 + 0.33% of the part over
    // 150,000, both inclusive of GST.
    EXPECT_EQ(lines[2], "\"300,000\",\"1,293.00\",\"1,939.50\",\"150.00\",\"1,234.55\"");
}

// A price beyond a fee scale or the general duty scale is no price to quote: "N/A", and the
// user hears once for the whole chart which scale falls short.
TEST_F(FeeChart, APriceBeyondAFeeOrTheGeneralScaleIsNotApplicableAndReportedOnce) {
    // Both scales now end at 450,000, a price they still cover: 1% is 4,500, with GST 4,950.00,
    // and the 4% duty is 18,000.00.
    ASSERT_TRUE(office.MakeScaleTable("SettVse5", {'%', 'G', 100, 0, -1, {{450000, 1}}, 9, "Vendor's Fees"}));
    ASSERT_TRUE(office.MakeScaleTable("settsta5", {'%', ' ', 100, 0, -1, {{450000, 4}}, 9, "Stamp Duty - General"}));
    // The amount named is the first price past the scale. The next one, 550,000, falls short as
    // well but must not bring a second message.
    ui.ExpectMessageBox("The Vendor's Fees scale does not cover $500,000.00. Complete the scale in the Rates Library "
                        "or enter the amount.");
    ui.ExpectMessageBox("The Stamp Duty - General scale does not cover $500,000.00. Complete the scale in the Rates "
                        "Library or enter the amount.");
    const auto lines = Chart(One(400000, 550000, 50000));
    ASSERT_EQ(lines.size(), 6u);
    // The established-home duty fits 19.19% of the part over 430,000: 20,000 gives 3,838.00 here,
    // and 70,000 gives 13,433.00 in the next row. The concession columns say "N/A" without any
    // message, unlike the fee and general scales.
    EXPECT_EQ(lines[3], "\"450,000\",\"4,950.00\",\"2,000.00\",\"150.00\",\"N/A\",\"18,000.00\",\"N/A\",\"3,838.00\",\"N/A\"");
    EXPECT_EQ(lines[4], "\"500,000\",\"N/A\",\"2,000.00\",\"150.00\",\"N/A\",\"N/A\",\"N/A\",\"13,433.00\",\"N/A\"");
    std::vector<CString> texts;
    for (const auto& box : ui.MessageBoxes()) texts.push_back(box.text);
    // Comparing the whole list also proves that there was no further message and that the seller's
    // fee was reported first.
    EXPECT_EQ(texts, (std::vector<CString>{
                         "The Vendor's Fees scale does not cover $500,000.00. Complete the scale in the Rates Library "
                         "or enter the amount.",
                         "The Stamp Duty - General scale does not cover $500,000.00. Complete the scale in the Rates "
                         "Library or enter the amount."}));
}

TEST_F(FeeChart, RangesThatGiveNoRows) {
    struct Case {
        double start, end, interval;
    };
    // In turn: no start, an end below the start, a negative interval, no end and no interval. Each
    // chart still has its two header lines.
    for (const Case& c : {Case{0, 400000, 50000}, Case{400000, 300000, 50000}, Case{300000, 400000, -50000},
                          Case{300000, 0, 50000}, Case{300000, 400000, 0}}) {
        EXPECT_EQ(Chart(One(c.start, c.end, c.interval)).size(), 2u) << c.start << " " << c.end << " " << c.interval;
    }
}

TEST_F(FeeChart, DutiesAreLoweredToFiveCentsFromTheirRoundedCents) {
    struct Case {
        double duty, shown;
    };
    // 2.05 has no exact binary form, so cutting the product with 100 instead of rounding it could
    // give 204 cents and show 2.00. In the same way 1,234.599999 has to count as 123,460 cents,
    // not 123,459.
    for (const Case& c : {Case{1234.57, 1234.55}, Case{1234.60, 1234.60}, Case{1234.64, 1234.60}, Case{0.04, 0},
                          Case{2.05, 2.05}, Case{1234.599999, 1234.60}})
        EXPECT_DOUBLE_EQ(DutyToFiveCents(c.duty), c.shown) << c.duty;
    // Every multiple of 5 cents below 3,000.00 stays as it is.
    int lowered = 0;
    // Compares 60,000 amounts for exact equality, so the function must return the very same double
    // and not just a close one.
    for (int cents = 0; cents < 300000; cents += 5)
        if (DutyToFiveCents(cents / 100.0) != cents / 100.0) ++lowered;
    EXPECT_EQ(lowered, 0);
}

TEST_F(FeeChart, TheEstablishedHomeScaleFollowsItsCommenceDate) {
    // Writes the commence date straight into the first record and closes the table again, so that
    // the next ReadFeeChartScales finds the new value.
    auto startDate = [&](const char* date) {
        DATA4* d = d4open(office.Builder(), office.dataDir + "\\settstafh5.dbf");
        ASSERT_NE(d, nullptr);
        d4top(d);
        f4assign(d4field(d, "STARTDATE"), date);
        d4close(d);
    };
    startDate("20240615");  // tomorrow
    // A scale that starts tomorrow is not yet in force, so the one before it is used. From its
    // start day on the new scale applies, and a blank date counts as already started.
    EXPECT_EQ(ReadFeeChartScales(*doc, false).firstHomeEstablished, "SettStaFH4");
    startDate("20240614");
    EXPECT_EQ(ReadFeeChartScales(*doc, false).firstHomeEstablished, "SettStaFH5");
    startDate("");
    EXPECT_EQ(ReadFeeChartScales(*doc, false).firstHomeEstablished, "SettStaFH5");
    const FeeChartScales business = ReadFeeChartScales(*doc, true);
    // The fixture gave SettVse5 the code 'G', so 'I' shows that a business chart takes its code
    // from another table.
    EXPECT_EQ(business.sellerCode, 'I');
    EXPECT_DOUBLE_EQ(business.buyerStrataFee, 125);
}

class FeeChartDialog : public FeeChart {
protected:
    // Opens the dialog through its menu command. The rights and the script have to be in place
    // before OnFeeChart, since the script runs while the dialog is open. A dialog the script
    // leaves open is cancelled.
    void Run(const std::function<void(Dialog&, D&)>& script, bool business) {
        // This bit is the office option that makes the business chart check box available.
        doc->UserRights.UserConfiguration = business ? 0x0004 : 0;
        ui.OnDialog<D>([&](Dialog& d, D& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        settings_test::CountingContext ctx(*doc, ID_FEE_CHART);
        settings::OnFeeChart(ctx);
    }
};

TEST_F(FeeChartDialog, TheCheckBoxesExcludeEachOtherAndBusinessNeedsItsOption) {
    Run([&](Dialog& d, D&) {
        EXPECT_EQ(d.Caption(), "Fee Chart");
        for (int r = 0; r < D::kRows; ++r) EXPECT_EQ(ParseAmount(d.Text(D::IDC_FIRST_START + r)), 0) << r;
        EXPECT_TRUE(d.Visible(D::IDC_INCLUDE_STRATA));
        EXPECT_TRUE(d.Visible(D::IDC_BUSINESS_CHART));
        // Ticking either box hides the other, and clearing it brings the other back, so the two
        // cannot both be chosen.
        d.Check(D::IDC_INCLUDE_STRATA);
        EXPECT_FALSE(d.Visible(D::IDC_BUSINESS_CHART));
        d.Check(D::IDC_INCLUDE_STRATA, false);
        EXPECT_TRUE(d.Visible(D::IDC_BUSINESS_CHART));
        d.Check(D::IDC_BUSINESS_CHART);
        EXPECT_FALSE(d.Visible(D::IDC_INCLUDE_STRATA));
        EXPECT_FALSE(d.Checked(D::IDC_INCLUDE_STRATA));
        d.Check(D::IDC_BUSINESS_CHART, false);
        EXPECT_TRUE(d.Visible(D::IDC_INCLUDE_STRATA));
        d.wnd()->SaveScreenshot(ScreenshotPath("fee_chart.png").c_str());
    }, true);
    Run([&](Dialog& d, D&) {
        EXPECT_FALSE(d.Visible(D::IDC_BUSINESS_CHART));
        // Clearing the strata box normally shows the business box again; without the office option
        // it has to stay hidden.
        d.Check(D::IDC_INCLUDE_STRATA).Check(D::IDC_INCLUDE_STRATA, false);
        EXPECT_FALSE(d.Visible(D::IDC_BUSINESS_CHART));
    }, false);
}

TEST_F(FeeChartDialog, SaveWritesTheChosenFileWithCrLfLinesAndACancelledChoiceWritesNothing) {
    const CString path = "T:\\chart.csv";
    mfc::ui::FileDialogRequest asked;
    // Stands in for the user's choice of file: it keeps a copy of the request for the checks
    // below, and returning true accepts the path.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        asked = r;
        r.result = {path};
        return true;
    });
    Run([&](Dialog& d, D&) {
        // The third row is used and the first two stay empty, so the dialog has to pass on a range
        // from any row.
        d.Type(D::IDC_FIRST_START + 2, "300000").Type(D::IDC_FIRST_END + 2, "400000");
        d.Type(D::IDC_FIRST_INTERVAL + 2, "50000").Check(D::IDC_INCLUDE_STRATA).Ok();
        EXPECT_FALSE(d.IsOpen());
    }, false);
    // The request must be for saving, with a prompt before an existing file is overwritten.
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExt, "csv");
    EXPECT_EQ(asked.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    const auto lines = FileLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "11");
    EXPECT_EQ(lines[4].substr(0, 9), "\"400,000\"");

    // The file of the first run has to go, or its presence would hide whether the cancelled run
    // wrote one.
    std::filesystem::remove(office.Native(path));
    ui.OnFileDialog([](mfc::ui::FileDialogRequest&) { return false; });
    Run([&](Dialog& d, D&) {
        d.Type(D::IDC_FIRST_START, "300000").Type(D::IDC_FIRST_END, "400000").Type(D::IDC_FIRST_INTERVAL, "50000");
        d.Ok();
        // OK closes the dialog even though no file was chosen; only the writing is left out.
        EXPECT_FALSE(d.IsOpen());
    }, false);
    EXPECT_FALSE(std::filesystem::exists(office.Native(path)));
}

}  // namespace
