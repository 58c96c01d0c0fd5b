// The Calculators sheet through the window driver: its pages in order, the converters' start
// texts and formats, converting on leaving a box (never on "Convert" itself), the acres group
// kept as typed, tabbing through the boxes, the date and penalty calculators and the fees
// calculator on an office with scales of its own.
#include "calc/ui/calculators.h"

#include "calc/calc_state.h"
#include "calc/fees_estimate.h"
#include "calc/tests/support/calc_office.h"
#include "calc/tests/support/fees_office.h"
#include "calc/ui/install.h"
#include "file/calc_services.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/settlement_doc.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "platform/win/clock.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using mfc::testing::Dialog;

// Kept at file level because the viewer service is a plain function pointer, which cannot carry a
// fixture with it. Each test that uses it clears it first.
std::vector<std::string> g_viewerCalls;
// Takes the place of the PDF viewer and notes the path, with " protected" added when the flag is
// set, so one string comparison checks both.
void RecordViewer(CSettlementDoc&, CString path, bool p) { g_viewerCalls.push_back(path.str() + (p ? " protected" : "")); }

class Calculators : public ::testing::Test {
protected:
    // Runs the sheet; the script sees the sheet. Whatever it left open is cancelled.
    void Run(const std::function<void(Dialog&, CCalcSheet&)>& script) {
        // The script is registered before DoModal is called, because DoModal does not return until
        // the sheet has closed.
        ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
            // Opening posts messages, among them the focus change that makes the first conversion.
            // They are run here so that each script starts from a settled sheet.
            ui.RunPostedMessages();
            script(d, sheet);
            // A script may close the sheet itself. If it did not, the sheet is cancelled here, or
            // DoModal would go on waiting.
            if (d.IsOpen()) d.Cancel();
        });
        CCalcSheet sheet;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.DoModal();
    }
    static std::string ScreenshotPath(const char* name) {
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
        return (std::filesystem::path(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS)) / name).string();
    }
    // Fixes the time at 20 May 2024, 10:30, for each test. The dates the pages open with and the
    // financial year on the penalty page follow from it. A test that needs another day sets the
    // clock before its sheet opens.
    Calculators() { clock.setLocal(2024, 5, 20, 10, 30); }
    // Declared before the ScopedClock that is built on it, since members are built in this order
    // and destroyed in reverse. Swapping the two would leave the scope referring to a clock that
    // does not exist yet.
    win::FakeClock clock;
    win::ScopedClock scoped{clock};
    mfc::testing::UiDriver ui;
};

// A mouse press: the button takes the focus, then clicks.
void Press(Dialog& p, int id) { p.Focus(id).Click(id); }

// Turns a unit into the control id of its box, using the enum value as the index. The id table
// therefore has to stay in the order of the enum, here and for the lengths below.
int Area(AreaUnit u) { return calc::kAreaBoxes[static_cast<int>(u)]; }
int Length(LengthUnit u) { return calc::kLengthBoxes[static_cast<int>(u)]; }

TEST_F(Calculators, TheSheetAndItsConverterPages) {
    // The pages start at "0.0000"; the first focus change on opening converts them to zeros.
    for (const CString& t : CCalcArea().m_text) EXPECT_EQ(t, "0.0000");
    for (const CString& t : CCalcLength().m_text) EXPECT_EQ(t, "0.0000");
    Run([&](Dialog& d, CCalcSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Calculators");
        // Stops the test on a wrong count, since the lines below fetch pages by index up to 4.
        ASSERT_EQ(sheet.GetPageCount(), 5);
        EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "Area Calculator");
        EXPECT_EQ(sheet.GetPage(1)->GetCaption(), "Date Calculator");
        EXPECT_EQ(sheet.GetPage(2)->GetCaption(), "Length Calculator");
        EXPECT_EQ(sheet.GetPage(3)->GetCaption(), "Penalty Calculator");
        EXPECT_EQ(sheet.GetPage(4)->GetCaption(), "Fees Calculator");
        // The cast gives null for any other sort of navigator, so this checks the kind of list
        // before its style is read.
        auto* list = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetListStyle(), xtpListBoxOffice2007);
        // This is how a box shows its number: up to eight digits before the point, in groups of
        // three, and four after it. The page's own m_text holds six decimals, which is why other
        // tests compare longer strings.
        EXPECT_EQ(sheet.m_area.m_box[0].GetFractionalDigitCount(), 4);
        EXPECT_EQ(sheet.m_area.m_box[0].GetDecimalDigitCount(), 8);
        EXPECT_EQ(sheet.m_area.m_box[0].GetGroupLength(), 3);
    });
}

TEST_F(Calculators, AreaConvertsOnLeavingABox) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        // Each page is a window of its own inside the sheet, so it gets its own driver; d stays
        // the driver of the sheet.
        Dialog p(&sheet.m_area, ui);
        CCalcArea& a = sheet.m_area;
        EXPECT_EQ(a.m_convert.GetBitmapID(), 28u);
        p.Type(Area(AreaUnit::Hectares), "1");
        // Six decimals rather than the start text "0.0000", because the focus change on opening
        // has already rewritten the boxes.
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "0.000000");  // typing alone converts nothing
        // The press takes the focus from the hectares box, and it is leaving that box that
        // converts. Sending a click without moving the focus first would leave the old figures.
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "10000.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "2.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "1.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Perches)], "35.368322");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Feet)], "107639.025633");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_area.png").c_str());

        // Perches has to be typed over as well. It still holds 35.368322 from the hectare, and as
        // the three boxes are read together it would be added to the 2 acres and 2 roods.
        p.Type(Area(AreaUnit::Acres), "2").Type(Area(AreaUnit::Roods), "2").Type(Area(AreaUnit::Perches), "0");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Miles)], "0.003906");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "2.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "2.000000");

        // The mile replaces what was typed in the acres group. Those boxes are kept as typed only
        // when one of them is the box left; after any other box they are worked out again.
        p.Type(Area(AreaUnit::Miles), "1");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "640.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "0.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "2589990.000000");
    });
}

TEST_F(Calculators, LengthConvertsFromTheBoxLeftAndConvertItselfDoesNothing) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        // MFC creates a page's window when the page is first shown, so the page must be made
        // active before its controls can be driven.
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog p(&sheet.m_length, ui);
        CCalcLength& l = sheet.m_length;
        EXPECT_EQ(l.m_convert.GetBitmapID(), 28u);
        p.Type(Length(LengthUnit::Chains), "1");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Yards)], "22.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Links)], "100.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Metres)], "20.116800");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_length.png").c_str());
        // A second press: the focus is on the button already, so nothing converts.
        l.m_text[static_cast<int>(LengthUnit::Yards)] = "marker";
        // The marker is text that a conversion would overwrite, so finding it unchanged shows that
        // the click did no work.
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Yards)], "marker");

        // Moving to another box converts just as pressing the button does, since both take the
        // focus from the miles box.
        p.Type(Length(LengthUnit::Miles), "1").Focus(Length(LengthUnit::Chains));
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Inches)], "63360.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Metres)], "1609.344000");
        // Leaving the chains box unchanged converts from it: 1 mile is 80 chains.
        p.Focus(Length(LengthUnit::Rods));
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Chains)], "80.000000");
        // 80 chains at 4 rods each. The box that has just received the focus is filled like the
        // others.
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Rods)], "320.000000");
    });
}

TEST_F(Calculators, DateDifferenceAndTheStopDateFollowingIt) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog p(&sheet.m_date, ui);
        EXPECT_EQ(sheet.m_date.m_calculate.GetBitmapID(), 28u);
        // Both dates open on the clock's day, and the difference stays blank until something is
        // calculated.
        EXPECT_EQ(p.Text(calc::kIdcStartDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcStopDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcDifference), "");
        EXPECT_FALSE(p.Checked(calc::kIdcIncludeStart));

        // The difference is stop less start, and including the start date adds one whichever way
        // the dates run: 30 becomes 31 and -1 becomes 0. The last row crosses 29 February 2024,
        // hence 366 days.
        const struct { const char* stop; bool include; const char* days; } cases[] = {
            {"31/01/2024", false, "30"}, {"31/01/2024", true, "31"},
            {"31/12/2023", false, "-1"}, {"31/12/2023", true, "0"},
            {"01/01/2024", false, "0"},  {"01/01/2025", false, "366"},
        };
        for (const auto& c : cases) {
            p.SetText(calc::kIdcStartDate, "01/01/2024").SetText(calc::kIdcStopDate, c.stop);
            p.Check(calc::kIdcIncludeStart, c.include).Click(calc::kIdcCalculate);
            EXPECT_EQ(p.Text(calc::kIdcDifference), c.days) << c.stop << " " << c.include;
            // What Calculate writes leaves the stop date alone.
            EXPECT_EQ(p.Text(calc::kIdcStopDate), c.stop);
        }
        // Clears the tick so that the next steps count without the start date.
        p.Check(calc::kIdcIncludeStart, false);

        // Typing a difference works the other way and moves the stop date: ten days after 1
        // February is the 11th, and -1 steps back over the month's end to 31 January.
        p.SetText(calc::kIdcStartDate, "01/02/2024").Type(calc::kIdcDifference, "10");
        EXPECT_EQ(p.Text(calc::kIdcStopDate), "11/02/2024");
        p.Type(calc::kIdcDifference, "-1");
        EXPECT_EQ(p.Text(calc::kIdcStopDate), "31/01/2024");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_date.png").c_str());
        // Leaving the start date box recalculates.
        p.Focus(calc::kIdcStartDate).Focus(calc::kIdcIncludeStart);
        EXPECT_EQ(p.Text(calc::kIdcDifference), "-1");
        // A box without a date gives no difference.
        p.SetText(calc::kIdcStopDate, "").Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcDifference), "");
    });
}

TEST_F(Calculators, PenaltyOfALateSettlement) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog p(&sheet.m_penalty, ui);
        EXPECT_EQ(p.Text(calc::kIdcYearStart), "01/07/2023");
        EXPECT_EQ(p.Text(calc::kIdcYearEnd), "30/06/2024");
        // 20 May 2024 falls in the year from July 2023 to June 2024, which contains 29 February.
        EXPECT_EQ(p.Text(calc::kIdcYearDays), "366");
        EXPECT_EQ(sheet.m_penalty.m_calculate.GetBitmapID(), 28u);
        EXPECT_EQ(sheet.m_penalty.m_print.GetBitmapID(), 29u);
        EXPECT_EQ(p.Text(calc::kIdcDueDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcDaysLate), "");

        // The daily amount is 100,000 × 10% ÷ 365 = 27.40, although the year box shows 366 days;
        // dividing by 366 would give 27.32. With the dates swapped, the days and the total turn
        // negative while the daily amount stays positive.
        const struct { const char* due; const char* actual; const char* rate; const char* days; const char* daily;
                       const char* total; } cases[] = {
            {"01/03/2024", "15/03/2024", "10", "14", "27.40", "383.60"},
            {"15/03/2024", "01/03/2024", "10", "-14", "27.40", "-383.60"},
            {"01/03/2024", "15/03/2024", "0", "14", "0.00", "0.00"},
        };
        for (const auto& c : cases) {
            p.SetText(calc::kIdcDueDate, c.due).SetText(calc::kIdcActualDate, c.actual);
            p.Type(calc::kIdcPenaltyRate, c.rate).Type(calc::kIdcBalance, "100000").Click(calc::kIdcCalculate);
            EXPECT_EQ(p.Text(calc::kIdcDaysLate), c.days) << c.due;
            EXPECT_EQ(p.Text(calc::kIdcDailyPenalty), c.daily) << c.due;
            EXPECT_EQ(p.Text(calc::kIdcTotalPenalty), c.total) << c.due;
        }
        // The last case had a rate of 0. The member keeps six decimals while the box shows two, so
        // both forms are checked.
        EXPECT_EQ(sheet.m_penalty.m_daily, "0.000000");
        // The balance is still 100000 from the loop. The results of this run are also the ones
        // that must survive the refused date below.
        p.SetText(calc::kIdcDueDate, "01/03/2024").SetText(calc::kIdcActualDate, "15/03/2024");
        p.Type(calc::kIdcPenaltyRate, "10").Click(calc::kIdcCalculate);
        EXPECT_EQ(sheet.m_penalty.m_daily, "27.400000");
        EXPECT_EQ(sheet.m_penalty.m_total, "383.600000");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_penalty.png").c_str());

        // A date before the calendar time's start: the message, and no box changes.
        const size_t before = ui.MessageBoxes().size();
        // The answer is arranged before the click, because the message box is modal and has to be
        // answered while Calculate is still running.
        ui.ExpectMessageBox("Please enter valid Due and Actual Settlement dates.", IDOK);
        p.SetText(calc::kIdcDueDate, "01/03/1969").Click(calc::kIdcCalculate);
        // Comparing with the count taken before shows that this one click raised exactly one
        // message.
        ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
        EXPECT_EQ(ui.MessageBoxes().back().text, "Please enter valid Due and Actual Settlement dates.");
        EXPECT_EQ(p.Text(calc::kIdcDaysLate), "14");
        EXPECT_EQ(p.Text(calc::kIdcTotalPenalty), "383.60");
    });
}

TEST_F(Calculators, PenaltyFinancialYearOfAnOrdinaryYear) {
    // The first day of a new financial year, set before the sheet opens because the page takes its
    // year from the clock then. The February in this year is that of 2026, so it has 365 days.
    clock.setLocal(2025, 7, 1, 9);
    Run([&](Dialog&, CCalcSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog p(&sheet.m_penalty, ui);
        EXPECT_EQ(p.Text(calc::kIdcYearStart), "01/07/2025");
        EXPECT_EQ(p.Text(calc::kIdcYearEnd), "30/06/2026");
        EXPECT_EQ(p.Text(calc::kIdcYearDays), "365");
    });
}

// The command on the office: the sheet without Apply, the office's penalty rate, the
// connection given back, and the folder's install.
TEST_F(Calculators, TheCommandReadsTheOfficeRate) {
    calctest::CalcOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddRecord(calctest::kSettmisc, {{"RatePena", "8.50"}}));
    // The checks inside the handler run only if the sheet opens. Without this flag a command that
    // opened nothing would pass them all.
    bool ran = false;
    ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
        ran = true;
        ui.RunPostedMessages();
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
        EXPECT_EQ(sheet.GetPageCount(), 5);
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog p(&sheet.m_penalty, ui);
        EXPECT_EQ(p.Text(calc::kIdcPenaltyRate), "8.50");
        // Closes the sheet so that the command can return; this test drives the sheet directly and
        // has no Run to cancel it.
        d.Ok();
    });
    shell::testing::RecordingContext ctx(ID_CALCULATORS, office.doc.get());
    calc::RunCalculatorsCommand(ctx);
    EXPECT_TRUE(ran);
    ASSERT_FALSE(ctx.log.empty());
    // The release has to be the last thing logged, which means the connection is given back after
    // the sheet has closed and not before.
    EXPECT_EQ(ctx.log.back(), "release");
    // InstallServices changes services that the whole process shares, so the earlier ones are kept
    // and put back at once, leaving later tests as they were.
    const SettlementCalcServices previous = GetSettlementCalcServices();
    calc::InstallServices();
    SetSettlementCalcServices(previous);
    const shell::CommandEntry* command = shell::FindCommand(ID_CALCULATORS);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &calc::RunCalculatorsCommand);
}

// Print writes the boxes' texts as they stand into a stamped PDF in the scratch folder and
// opens it in the viewer as a protected document.
TEST_F(Calculators, PenaltyPrintWritesTheReportAndOpensTheViewer) {
    calctest::CalcOffice office;
    ASSERT_TRUE(office.Ready());
    g_viewerCalls.clear();
    // Puts the recording function in place of the viewer. The earlier services are restored
    // further down, after the sheet has gone, because Print calls through them while it is open.
    const GridReportServices previous = SetGridReportServices({nullptr, &RecordViewer});
    // The report is written into this folder, so it has to exist before Print is clicked.
    std::filesystem::create_directories(win::toNativePath(office.doc->GetScratchFolder().str()));
    win::FakeClock& officeClock = office.office.clock;  // the office's clock stands in for ours
    // The seconds matter because the time becomes part of the file name: 10:30:15 on this day
    // gives 20240520103015.
    officeClock.setLocal(2024, 5, 20, 10, 30, 15);
    ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
        ui.RunPostedMessages();
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog p(&sheet.m_penalty, ui);
        // Before any calculation: the results print empty.
        p.Click(calc::kIdcPrint);
        ASSERT_EQ(g_viewerCalls.size(), 1u);
        p.SetText(calc::kIdcDueDate, "01/03/2024").SetText(calc::kIdcActualDate, "15/03/2024");
        p.Type(calc::kIdcPenaltyRate, "10").Type(calc::kIdcBalance, "100000").Click(calc::kIdcCalculate);
        // One second later gives the second report a name of its own. With the clock standing
        // still both would have the same path, and the first could not be read back below.
        officeClock.setLocal(2024, 5, 20, 10, 30, 16);
        p.Click(calc::kIdcPrint);
        d.Cancel();
    });
    {
        // Built with the office's document, which provides the scratch folder. The inner block
        // destroys the sheet before the services are put back.
        CCalcSheet sheet(office.doc.get());
        sheet.DoModal();
    }
    SetGridReportServices(previous);
    // Checked before the two entries are indexed.
    ASSERT_EQ(g_viewerCalls.size(), 2u);
    const CString scratch = office.doc->GetScratchFolder();
    EXPECT_EQ(g_viewerCalls[0], (scratch + "\\CalcPenalty_20240520103015.pdf protected").str());
    EXPECT_EQ(g_viewerCalls[1], (scratch + "\\CalcPenalty_20240520103016.pdf protected").str());
    // The first report was printed before a calculation, so only its labels are looked for.
    const std::string empty =
        pdftest::pdfText(win::toNativePath((scratch + "\\CalcPenalty_20240520103015.pdf").str()));
    EXPECT_NE(empty.find("Penalty Report for Reference Number"), std::string::npos) << empty;
    EXPECT_NE(empty.find("Total Penalty Charged"), std::string::npos) << empty;
    const std::string text = pdftest::pdfText(win::toNativePath((scratch + "\\CalcPenalty_20240520103016.pdf").str()));
    // The report repeats the text of the boxes: the balance comes out as "$100000", just as it was
    // typed, without separators.
    for (const char* part : {"Penalty Report for Reference Number", "Due", "01/03/2024", "15/03/2024", "14", "Average",
                             "01/07/2023", "30/06/2024", "366", "Penalty Interest Rate", "% Per Annum",
                             "Balance Outstanding", "$100000", "Daily Penalty Charged", "$27.40",
                             "Total Penalty Charged", "$383.60"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// ---- fees calculator ---------------------------------------------------------------------------

// An office whose scales each charge an amount no other gives, and a rate library with a
// discount of 10 and the inclusive GST code.
class FeesCalculator : public Calculators {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        // The fees page works through the shared calculation state, so values left by another test
        // could change these results.
        BlankCalcState(CalcState());
        // The last argument is the scale's GST code. With 'I' the amount includes the tax, so
        // 1,100 splits into 1,000 + 100; with 'G' the tax is added, so 3,000 becomes 3,300.
        ASSERT_TRUE(office.FixedScale("SettVSe5", 1100, 'I'));
        ASSERT_TRUE(office.FixedScale("SettPSe5", 1650, 'I'));
        ASSERT_TRUE(office.FixedScale("SettVSe4", 770, 'I'));
        ASSERT_TRUE(office.FixedScale("SettPSe4", 880, 'I'));
        ASSERT_TRUE(office.FixedScale("settVse2B", 3000, 'G'));
        ASSERT_TRUE(office.FixedScale("settPse2B", 2200, 'I'));
        ASSERT_TRUE(office.FixedScale("settVse1B", 4000, 'G'));
        ASSERT_TRUE(office.FixedScale("settPse1B", 4400, 'I'));
        ASSERT_TRUE(office.PercentScale("SettAFe2", 2.5));
        ASSERT_TRUE(office.FixedScale("SettTra4", 176.70));
        // The three cents are there on purpose for the checks: they show that the duty is rounded
        // down to 17,765.00.
        ASSERT_TRUE(office.FixedScale("SettSta5", 17765.03));
        ASSERT_TRUE(office.FixedScale("SettStmpConcession", 15000.00));
        ASSERT_TRUE(office.FixedScale("SettStmpResiConcession", 16000.00));
        ASSERT_TRUE(office.FixedScale("SettStaFL4", 1234.00));
        ASSERT_TRUE(office.AddRecord(calctest::kSettmisc, {{"RateDisc", "10"},
                                                           {"RateGSTC", "I"},
                                                           {"RateFID", "0.06"},
                                                           {"RateVEnq", "T"},
                                                           {"RateWAWA", "30.00"},
                                                           {"RateWAWAC", "G"},
                                                           {"RateTaxE", "20.00"},
                                                           {"RateTaxC", "F"},
                                                           {"RateVPett", "80.00"},
                                                           {"RateVPettC", "G"},
                                                           {"RateVBAD", "5.00"},
                                                           {"RatePPett", "55.00"},
                                                           {"RatePPettC", "I"},
                                                           {"RatePPost", "10.00"}}));
        std::filesystem::create_directories(win::toNativePath(office.doc->GetScratchFolder().str()));
        g_viewerCalls.clear();
        previous = SetGridReportServices({nullptr, &RecordViewer});
    }
    // Puts back what outlives the fixture: the report services and the shared state.
    void TearDown() override {
        SetGridReportServices(previous);
        BlankCalcState(CalcState());
    }
    // Runs the sheet on the office, on the fees page.
    void RunFees(const std::function<void(Dialog& sheet, Dialog& page, CFeesCalc&)>& script) {
        // Follows the same course as Run, but the sheet is given the office's document, so that
        // its scales and settings are used, and the script receives the fees page as well.
        ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
            ui.RunPostedMessages();
            ASSERT_TRUE(sheet.SetActivePage(4));
            Dialog p(&sheet.m_fees, ui);
            script(d, p, sheet.m_fees);
            if (d.IsOpen()) d.Cancel();
        });
        CCalcSheet sheet(office.doc.get());
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.DoModal();
    }
    // Types a price without GST and the GST on the commission. At the 2.5% scale a price of
    // 500,000 gives 12,500 of commission, and the 1250 typed here is ten percent of that.
    static void Sale(Dialog& p, const char* price) {
        p.Type(calc::kIdcSalePrice, price).Type(calc::kIdcSaleGst, "0").Type(calc::kIdcCommissionGst, "1250");
    }
    // The texts of an amount row: amount, GST and total.
    static std::vector<CString> Row(Dialog& p, int amount, int gst, int total) {
        // Reads three boxes at once so that a whole row is compared in a single check, and a
        // failure shows all three texts.
        return {p.Text(amount), p.Text(gst), p.Text(total)};
    }
    using Texts = std::vector<CString>;

    feestest::FeesOffice office;
    GridReportServices previous;
};

TEST_F(FeesCalculator, OpensWithTheRateLibraryAndItsControls) {
    RunFees([&](Dialog& d, Dialog& p, CFeesCalc& page) {
        EXPECT_EQ(page.GetCaption(), "Fees Calculator");
        EXPECT_EQ(p.Text(calc::kIdcDiscount), "10.00");
        // The box shows two decimals and the page's member holds six, as on the penalty page.
        EXPECT_EQ(page.m_text[3], "10.000000");
        const SettlementCalcState& s = CalcState();
        EXPECT_EQ(s.REGOINCGST, 1);
        EXPECT_EQ(s.NONS147, 1);
        // The code is the RateGSTC that SetUp wrote into the settings record.
        EXPECT_EQ(s.RATEGSTC, 'I');
        // These controls are hidden but still work: other tests tick the first three and read the
        // estimated tax from the last, so they cannot simply be removed from the page.
        for (int id : {calc::kIdcVacantLot, calc::kIdcOldSettlementFees, calc::kIdcOldDutyFees, calc::kIdcFidTax})
            EXPECT_FALSE(p.Visible(id)) << id;
        for (int id : {calc::kIdcBuyerOccupies, calc::kIdcFirstHomeBuyer, calc::kIdcStrataTitle, calc::kIdcPara26,
                       calc::kIdcSalePrice, calc::kIdcDuty, calc::kIdcDutyCategory})
            EXPECT_TRUE(p.Visible(id)) << id;
        auto* usage = static_cast<CComboBox*>(page.GetDlgItem(calc::kIdcUsage));
        ASSERT_NE(usage, nullptr);
        // The two texts below are fetched by index, the last of them at 8, so the count has to be
        // right first.
        ASSERT_EQ(usage->GetCount(), 9);
        CString text;
        usage->GetLBText(1, text);
        // The blank at the end is part of the item's text and has to match.
        EXPECT_EQ(text, "Residential Vacant Land ");
        usage->GetLBText(8, text);
        EXPECT_EQ(text, "Business");
        EXPECT_EQ(usage->GetCurSel(), 0);
        EXPECT_EQ(p.Text(calc::kIdcContractDate), "");
        EXPECT_EQ(page.m_calculate.GetBitmapID(), 28u);
        EXPECT_EQ(page.m_print.GetBitmapID(), 29u);
        (void)d;
    });
}

TEST_F(FeesCalculator, CalculatesFeesDutyDisbursementsAndTotals) {
    RunFees([&](Dialog& d, Dialog& p, CFeesCalc&) {
        Sale(p, "500000");
        p.Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcSaleTotal), "500,000.00");
        // 1,100.00 less 10 % is 990.00, split by the inclusive code.
        EXPECT_EQ(Row(p, calc::kIdcSellerFee, calc::kIdcSellerFeeGst, calc::kIdcSellerFeeTotal),
                  (Texts{"900.00", "90.00", "990.00"}));
        // The buyer's fee takes the same path as the seller's: 1,650.00 less 10% is 1,485.00, of
        // which one eleventh, 135.00, is GST.
        EXPECT_EQ(Row(p, calc::kIdcBuyerFee, calc::kIdcBuyerFeeGst, calc::kIdcBuyerFeeTotal),
                  (Texts{"1,350.00", "135.00", "1,485.00"}));
        EXPECT_EQ(Row(p, calc::kIdcCommission, calc::kIdcCommissionGst, calc::kIdcCommissionTotal),
                  (Texts{"12,500.00", "1,250.00", "13,750.00"}));
        EXPECT_EQ(p.Text(calc::kIdcTransferFee), "176.70");
        EXPECT_EQ(p.Text(calc::kIdcDuty), "17,765.00");
        EXPECT_EQ(p.Text(calc::kIdcDutyCategory), "General Rate");
        // RateFID is a percentage: 0.06% of 500,000 is 300.00.
        EXPECT_EQ(p.Text(calc::kIdcFidTax), "300.00");
        // Water 30 + 3, land tax 20, petties 80 + 8, bad 5.
        EXPECT_EQ(Row(p, calc::kIdcSellerDisb, calc::kIdcSellerDisbGst, calc::kIdcSellerDisbTotal),
                  (Texts{"135.00", "11.00", "146.00"}));
        // No enquiries for the buyer: petties 50 + 5, postage 10.
        EXPECT_EQ(Row(p, calc::kIdcBuyerDisb, calc::kIdcBuyerDisbGst, calc::kIdcBuyerDisbTotal),
                  (Texts{"60.00", "5.00", "65.00"}));
        // The seller's amounts are 900 fee, 12,500 commission, 300 FID tax and 135 disbursements,
        // together 13,835. The GST is 90 + 1,250 + 11 = 1,351.
        EXPECT_EQ(Row(p, calc::kIdcSellerTotal, calc::kIdcSellerTotalGst, calc::kIdcSellerTotalSum),
                  (Texts{"13,835.00", "1,351.00", "15,186.00"}));
        // The buyer's amounts are 1,350 fee, 176.70 transfer fee, 17,765 duty, 300 FID tax and 60
        // disbursements, together 19,651.70. The FID tax therefore counts in both totals. The GST
        // is 135 + 5 = 140.
        EXPECT_EQ(Row(p, calc::kIdcBuyerTotal, calc::kIdcBuyerTotalGst, calc::kIdcBuyerTotalSum),
                  (Texts{"19,651.70", "140.00", "19,791.70"}));
        const SettlementCalcState& s = CalcState();
        EXPECT_EQ(s.PFLAGS, 2);
        // The petties in the state include the postage, 50 + 10, and only the petties part carries
        // GST.
        EXPECT_DOUBLE_EQ(s.PPETTIES, 60.00);
        EXPECT_DOUBLE_EQ(s.PPETTGST, 5.00);
        EXPECT_EQ(s.VScaleCode, 'I');
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_fees.png").c_str());

        // No discount: the scale fees as they are.
        p.Type(calc::kIdcDiscount, "0").Click(calc::kIdcCalculate);
        EXPECT_EQ(Row(p, calc::kIdcSellerFee, calc::kIdcSellerFeeGst, calc::kIdcSellerFeeTotal),
                  (Texts{"1,000.00", "100.00", "1,100.00"}));
        EXPECT_EQ(Row(p, calc::kIdcBuyerFee, calc::kIdcBuyerFeeGst, calc::kIdcBuyerFeeTotal),
                  (Texts{"1,500.00", "150.00", "1,650.00"}));

        // The old-fees tick takes the older scales.
        p.Check(calc::kIdcOldSettlementFees).Click(calc::kIdcCalculate);
        // The discount is still 0 here, so these are the full charges of SettVSe4 and SettPSe4.
        EXPECT_EQ(p.Text(calc::kIdcSellerFeeTotal), "770.00");
        EXPECT_EQ(p.Text(calc::kIdcBuyerFeeTotal), "880.00");
    });
    // Holds for the whole run: none of the three calculations may raise a message.
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(FeesCalculator, BusinessUsesTheBusinessScalesAndTheirCodes) {
    RunFees([&](Dialog&, Dialog& p, CFeesCalc&) {
        Sale(p, "500000");
        p.Type(calc::kIdcDiscount, "0").Select(calc::kIdcUsage, kFeesUsageBusiness).Click(calc::kIdcCalculate);
        // The seller's business scale adds GST to its charge, which a fee without a discount keeps.
        EXPECT_EQ(Row(p, calc::kIdcSellerFee, calc::kIdcSellerFeeGst, calc::kIdcSellerFeeTotal),
                  (Texts{"3,000.00", "300.00", "3,300.00"}));
        EXPECT_EQ(Row(p, calc::kIdcBuyerFee, calc::kIdcBuyerFeeGst, calc::kIdcBuyerFeeTotal),
                  (Texts{"2,000.00", "200.00", "2,200.00"}));
        // Each side keeps the code of its own scale, so a sale can have the seller on 'G' and the
        // buyer on 'I' at once.
        EXPECT_EQ(CalcState().VScaleCode, 'G');
        EXPECT_EQ(CalcState().PScaleCode, 'I');
        // A business sale's duty is on the price with GST, at the general scale, rounded down.
        EXPECT_EQ(p.Text(calc::kIdcDuty), "17,765.00");
        p.Check(calc::kIdcOldSettlementFees).Click(calc::kIdcCalculate);
        // Both sides reach 4,400.00 by different routes: the seller's 4,000 has GST added, and the
        // buyer's 4,400 already includes it.
        EXPECT_EQ(p.Text(calc::kIdcSellerFeeTotal), "4,400.00");
        EXPECT_EQ(p.Text(calc::kIdcBuyerFeeTotal), "4,400.00");
        // The discount on a business fee: 4,000.00 with GST added is 4,000.00 to the scale; 10 %
        // off, split by the library's inclusive code.
        p.Type(calc::kIdcDiscount, "10").Click(calc::kIdcCalculate);
        // 3,600.00 is split by taking one eleventh, 327.27, as GST, which leaves 3,272.73. Without
        // a discount the same scale gave 4,400.00, so the discount changes the GST treatment as
        // well as the amount.
        EXPECT_EQ(Row(p, calc::kIdcSellerFee, calc::kIdcSellerFeeGst, calc::kIdcSellerFeeTotal),
                  (Texts{"3,272.73", "327.27", "3,600.00"}));
    });
}

TEST_F(FeesCalculator, TheDutyCategoryFollowsTheKindAndTheTicks) {
    RunFees([&](Dialog&, Dialog& p, CFeesCalc& page) {
        Sale(p, "500000");
        // The occupier's tick moves the duty from the general scale to SettStmpConcession, which
        // SetUp fixed at 15,000.
        p.Check(calc::kIdcBuyerOccupies).Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcDuty), "15,000.00");
        EXPECT_EQ(p.Text(calc::kIdcDutyCategory), "Concessional (S147)");
        p.Check(calc::kIdcOldDutyFees).Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcDutyCategory), "Concessional only");
        // Ticks stay set from one calculation to the next, so both are cleared to return to the
        // general rate.
        p.Check(calc::kIdcOldDutyFees, false).Check(calc::kIdcBuyerOccupies, false).Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcDutyCategory), "General Rate");
        EXPECT_EQ(page.m_categoryText, "General Rate");
        // The first home buyer tick does not reach the duty: a first home buyer of land with a
        // building contract would pay 1,234.00.
        p.Select(calc::kIdcUsage, 2).Check(calc::kIdcFirstHomeBuyer).Click(calc::kIdcCalculate);
        EXPECT_EQ(p.Text(calc::kIdcDuty), "17,765.00");
    });
}

TEST_F(FeesCalculator, StrataSurchargeAndVacantLot) {
    // These fields join the settings record before the sheet opens: strata surcharges of 110 for
    // the seller and 220 for the buyer, and a second water rate with its GST code, used for the
    // vacant lot.
    ASSERT_TRUE(office.SetField(calctest::kSettmisc, "", "RateVSFe2", "110.00"));
    ASSERT_TRUE(office.SetField(calctest::kSettmisc, "", "RatePSFe2", "220.00"));
    ASSERT_TRUE(office.SetField(calctest::kSettmisc, "", "RateWAWAS", "40.00"));
    ASSERT_TRUE(office.SetField(calctest::kSettmisc, "", "RateWAWASC", "G"));
    RunFees([&](Dialog&, Dialog& p, CFeesCalc&) {
        Sale(p, "500000");
        p.Type(calc::kIdcDiscount, "0").Check(calc::kIdcStrataTitle).Click(calc::kIdcCalculate);
        // The surcharge split by the fee's inclusive code: 1,100.00 + 110.00.
        EXPECT_EQ(Row(p, calc::kIdcSellerFee, calc::kIdcSellerFeeGst, calc::kIdcSellerFeeTotal),
                  (Texts{"1,100.00", "110.00", "1,210.00"}));
        // The buyer's surcharge works alike: 1,650 + 220 = 1,870, of which one eleventh is 170.
        EXPECT_EQ(Row(p, calc::kIdcBuyerFee, calc::kIdcBuyerFeeGst, calc::kIdcBuyerFeeTotal),
                  (Texts{"1,700.00", "170.00", "1,870.00"}));
        // With the discount the surcharge is discounted with the fee.
        p.Type(calc::kIdcDiscount, "10").Click(calc::kIdcCalculate);
        // 1,100 + 110 = 1,210, and 10% off that is 1,089. A discount on the fee alone would give
        // 1,100.
        EXPECT_EQ(p.Text(calc::kIdcSellerFeeTotal), "1,089.00");
        // The vacant lot's water enquiry (40 + 4) in place of the ordinary one (30 + 3).
        p.Check(calc::kIdcVacantLot).Click(calc::kIdcCalculate);
        // Only the water line changes: 40 + 20 + 80 + 5 = 145, with GST of 4 + 8 = 12.
        EXPECT_EQ(Row(p, calc::kIdcSellerDisb, calc::kIdcSellerDisbGst, calc::kIdcSellerDisbTotal),
                  (Texts{"145.00", "12.00", "157.00"}));
    });
}

// Print repeats the page as shown into a stamped PDF in the scratch folder and opens it as a
// protected document.
TEST_F(FeesCalculator, PrintRepeatsThePage) {
    // The office's clock is the one set here, as the stamp in the file name checked below comes
    // from it.
    office.office.clock.setLocal(2024, 5, 20, 10, 30, 15);
    RunFees([&](Dialog&, Dialog& p, CFeesCalc&) {
        Sale(p, "500000");
        // Calculate comes before Print because the report repeats what the boxes show at that
        // moment. The first home buyer tick is set so that one of the four answers differs.
        p.Check(calc::kIdcFirstHomeBuyer).Click(calc::kIdcCalculate).Click(calc::kIdcPrint);
    });
    ASSERT_EQ(g_viewerCalls.size(), 1u);
    const CString scratch = office.doc->GetScratchFolder();
    const CString path = scratch + "\\FeeCalc_20240520103015.pdf";
    EXPECT_EQ(g_viewerCalls[0], (path + " protected").str());
    const std::string text = pdftest::pdfText(win::toNativePath(path.str()));
    for (const char* part :
         {"Fees Calculator", "Sale Price & GST", "500,000.00", "Buyer to Occupy", "Buyer FHB", "Buying Strata Title",
          "Buying +26Para", "Discount on Sett Fees", "10.00", "Add GST", "Include Total", "Agents Commission",
          "13,750.00", "Seller's Settlement Fees", "990.00", "Buyers's Settlement Fees", "1,485.00", "Transfer Fee",
          "176.70", "Stamp Duty", "17,765.00", "FID Tax (estimate)", "300.00", "Vendor Disbursements", "146.00",
          "Buyer Disbursements", "65.00", "Total Vendor", "15,186.00", "Total Buyer", "19,791.70"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // Each tick's line ends in its answer.
    auto lineOf = [&](const std::string& label) {
        // Returns the text from the label to the end of its line. A label on the last line works
        // too, as substr stops at the end of the text, and a label that is not found gives an
        // empty string.
        const size_t at = text.find(label);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    const struct { const char* label; const char* answer; } ticks[] = {
        {"Buyer to Occupy", "No"}, {"Buyer FHB", "Yes"}, {"Buying Strata Title", "No"}, {"Buying +26Para", "No"}};
    for (const auto& t : ticks) {
        const std::string line = lineOf(t.label);
        // Stops before the subtraction below, which is unsigned and would wrap round to a huge
        // position if the line were shorter than the answer.
        ASSERT_GE(line.size(), std::strlen(t.answer)) << t.label;
        EXPECT_EQ(line.substr(line.size() - std::strlen(t.answer)), t.answer) << line;
    }
}

}  // namespace
