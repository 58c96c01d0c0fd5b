// The Calculators sheet through the window driver: its pages in order, the converters' start
// texts and formats, converting on leaving a box (never on "Convert" itself), the acres group
// kept as typed, and tabbing through the boxes.
#include "calc/ui/calculators.h"

#include "calc/tests/support/calc_office.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using mfc::testing::Dialog;

std::vector<std::string> g_viewerCalls;
void RecordViewer(CSettlementDoc&, CString path, bool p) { g_viewerCalls.push_back(path.str() + (p ? " protected" : "")); }

class Calculators : public ::testing::Test {
protected:
    // Runs the sheet; the script sees the sheet. Whatever it left open is cancelled.
    void Run(const std::function<void(Dialog&, CCalcSheet&)>& script) {
        ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
            ui.RunPostedMessages();
            script(d, sheet);
            if (d.IsOpen()) d.Cancel();
        });
        CCalcSheet sheet;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.DoModal();
    }
    static std::string ScreenshotPath(const char* name) {
        std::filesystem::create_directories(NORVA_CALC_SCREENSHOTS);
        return (std::filesystem::path(NORVA_CALC_SCREENSHOTS) / name).string();
    }
    Calculators() { clock.setLocal(2024, 5, 20, 10, 30); }
    win::FakeClock clock;
    win::ScopedClock scoped{clock};
    mfc::testing::UiDriver ui;
};

// A mouse press: the button takes the focus, then clicks.
void Press(Dialog& p, int id) { p.Focus(id).Click(id); }

int Area(AreaUnit u) { return calc::kAreaBoxes[static_cast<int>(u)]; }
int Length(LengthUnit u) { return calc::kLengthBoxes[static_cast<int>(u)]; }

TEST_F(Calculators, TheSheetAndItsConverterPages) {
    // The pages start at "0.0000"; the first focus change on opening converts them to zeros.
    for (const CString& t : CCalcArea().m_text) EXPECT_EQ(t, "0.0000");
    for (const CString& t : CCalcLength().m_text) EXPECT_EQ(t, "0.0000");
    Run([&](Dialog& d, CCalcSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Calculators");
        ASSERT_GE(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "Area Calculator");
        EXPECT_EQ(sheet.GetPage(1)->GetCaption(), "Date Calculator");
        EXPECT_EQ(sheet.GetPage(2)->GetCaption(), "Length Calculator");
        auto* list = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetListStyle(), xtpListBoxOffice2007);
        EXPECT_EQ(sheet.m_area.m_box[0].GetFractionalDigitCount(), 4);
        EXPECT_EQ(sheet.m_area.m_box[0].GetDecimalDigitCount(), 8);
        EXPECT_EQ(sheet.m_area.m_box[0].GetGroupLength(), 3);
    });
}

TEST_F(Calculators, AreaConvertsOnLeavingABox) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        Dialog p(&sheet.m_area, ui);
        CCalcArea& a = sheet.m_area;
        p.Type(Area(AreaUnit::Hectares), "1");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "0.000000");  // typing alone converts nothing
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "10000.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "2.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "1.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Perches)], "35.368322");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Feet)], "107639.025633");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_area.png").c_str());

        p.Type(Area(AreaUnit::Acres), "2").Type(Area(AreaUnit::Roods), "2").Type(Area(AreaUnit::Perches), "0");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Miles)], "0.003906");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "2.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "2.000000");

        p.Type(Area(AreaUnit::Miles), "1");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Acres)], "640.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Roods)], "0.000000");
        EXPECT_EQ(a.m_text[static_cast<int>(AreaUnit::Metres)], "2589990.000000");
    });
}

TEST_F(Calculators, LengthConvertsFromTheBoxLeftAndConvertItselfDoesNothing) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog p(&sheet.m_length, ui);
        CCalcLength& l = sheet.m_length;
        p.Type(Length(LengthUnit::Chains), "1");
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Yards)], "22.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Links)], "100.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Metres)], "20.116800");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_length.png").c_str());
        // A second press: the focus is on the button already, so nothing converts.
        l.m_text[static_cast<int>(LengthUnit::Yards)] = "marker";
        Press(p, calc::kIdcConvert);
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Yards)], "marker");

        p.Type(Length(LengthUnit::Miles), "1").Focus(Length(LengthUnit::Chains));
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Inches)], "63360.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Metres)], "1609.344000");
        // Leaving the chains box unchanged converts from it: 1 mile is 80 chains.
        p.Focus(Length(LengthUnit::Rods));
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Chains)], "80.000000");
        EXPECT_EQ(l.m_text[static_cast<int>(LengthUnit::Rods)], "320.000000");
    });
}

TEST_F(Calculators, DateDifferenceAndTheStopDateFollowingIt) {
    Run([&](Dialog& d, CCalcSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog p(&sheet.m_date, ui);
        EXPECT_EQ(p.Text(calc::kIdcStartDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcStopDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcDifference), "");
        EXPECT_FALSE(p.Checked(calc::kIdcIncludeStart));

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
        p.Check(calc::kIdcIncludeStart, false);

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
        EXPECT_EQ(p.Text(calc::kIdcYearDays), "366");
        EXPECT_EQ(p.Text(calc::kIdcDueDate), "20/05/2024");
        EXPECT_EQ(p.Text(calc::kIdcDaysLate), "");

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
        EXPECT_EQ(sheet.m_penalty.m_daily, "0.000000");
        p.SetText(calc::kIdcDueDate, "01/03/2024").SetText(calc::kIdcActualDate, "15/03/2024");
        p.Type(calc::kIdcPenaltyRate, "10").Click(calc::kIdcCalculate);
        EXPECT_EQ(sheet.m_penalty.m_daily, "27.400000");
        EXPECT_EQ(sheet.m_penalty.m_total, "383.600000");
        d.wnd()->SaveScreenshot(ScreenshotPath("calculators_penalty.png").c_str());

        // A date before the calendar time's start: the message, and no box changes.
        const size_t before = ui.MessageBoxes().size();
        ui.ExpectMessageBox("Please enter valid Due and Actual Settlement dates.", IDOK);
        p.SetText(calc::kIdcDueDate, "01/03/1969").Click(calc::kIdcCalculate);
        ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
        EXPECT_EQ(ui.MessageBoxes().back().text, "Please enter valid Due and Actual Settlement dates.");
        EXPECT_EQ(p.Text(calc::kIdcDaysLate), "14");
        EXPECT_EQ(p.Text(calc::kIdcTotalPenalty), "383.60");
    });
}

TEST_F(Calculators, PenaltyFinancialYearOfAnOrdinaryYear) {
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
    bool ran = false;
    ui.OnDialog<CCalcSheet>([&](Dialog& d, CCalcSheet& sheet) {
        ran = true;
        ui.RunPostedMessages();
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
        EXPECT_EQ(sheet.GetPageCount(), 5);
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog p(&sheet.m_penalty, ui);
        EXPECT_EQ(p.Text(calc::kIdcPenaltyRate), "8.50");
        d.Ok();
    });
    shell::testing::RecordingContext ctx(ID_CALCULATORS, office.doc.get());
    calc::RunCalculatorsCommand(ctx);
    EXPECT_TRUE(ran);
    ASSERT_FALSE(ctx.log.empty());
    EXPECT_EQ(ctx.log.back(), "release");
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
    const GridReportServices previous = SetGridReportServices({nullptr, &RecordViewer});
    std::filesystem::create_directories(win::toNativePath(office.doc->GetScratchFolder().str()));
    win::FakeClock& officeClock = office.office.clock;  // the office's clock stands in for ours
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
        officeClock.setLocal(2024, 5, 20, 10, 30, 16);
        p.Click(calc::kIdcPrint);
        d.Cancel();
    });
    {
        CCalcSheet sheet(office.doc.get());
        sheet.DoModal();
    }
    SetGridReportServices(previous);
    ASSERT_EQ(g_viewerCalls.size(), 2u);
    const CString scratch = office.doc->GetScratchFolder();
    EXPECT_EQ(g_viewerCalls[0], (scratch + "\\CalcPenalty_20240520103015.pdf protected").str());
    EXPECT_EQ(g_viewerCalls[1], (scratch + "\\CalcPenalty_20240520103016.pdf protected").str());
    const std::string empty =
        pdftest::pdfText(win::toNativePath((scratch + "\\CalcPenalty_20240520103015.pdf").str()));
    EXPECT_NE(empty.find("Penalty Report for Reference Number"), std::string::npos) << empty;
    EXPECT_NE(empty.find("Total Penalty Charged"), std::string::npos) << empty;
    const std::string text = pdftest::pdfText(win::toNativePath((scratch + "\\CalcPenalty_20240520103016.pdf").str()));
    for (const char* part : {"Penalty Report for Reference Number", "Due", "01/03/2024", "15/03/2024", "14", "Average",
                             "01/07/2023", "30/06/2024", "366", "Penalty Interest Rate", "% Per Annum",
                             "Balance Outstanding", "$100000", "Daily Penalty Charged", "$27.40",
                             "Total Penalty Charged", "$383.60"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

}  // namespace
