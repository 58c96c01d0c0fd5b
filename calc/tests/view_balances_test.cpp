// The View Balances command through the window driver, on a file the recalculation driver has
// just worked out: the sheet and its pages, the adjustment period and the balances worked out
// by hand, the disbursement totals, the rates record left byte for byte, the funds written on
// every opening by the file's holder only, a missing record, Apply, and the folder's install.
#include "calc/ui/view_balances.h"

#include "calc/calc_state.h"
#include "calc/recalculate.h"
#include "calc/tests/support/recalc_office.h"
#include "calc/ui/install.h"
#include "file/calc_services.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using calctest::kConds;
using calctest::kRates;
using mfc::testing::Dialog;
using Log = std::vector<std::string>;

// Runs the View Balances command on real records and reads back what its sheet shows, stores and
// reports. A test first builds file N1 in the office fixture, then calls Run, which hands a script
// to the window driver, executes the command under a recording context and returns the log of
// calls that context received. The calculation state is a single shared object, so the fixture
// blanks it on both sides of a test. Records are compared as whole strings taken before and after
// the run, which catches a write to any field.
class ViewBalances : public ::testing::Test {
protected:
    // s refers to the shared state that CalcState() returns, not to a copy, so values left by an
    // earlier test would otherwise be visible here and to the command.
    ViewBalances() : s(CalcState()) { BlankCalcState(s); }
    // Blanking again on the way out keeps this test's balances away from whichever test uses the
    // shared state next.
    ~ViewBalances() override { BlankCalcState(s); }
    void SetUp() override { ASSERT_TRUE(office.Ready()); }

    // The file adjusted on 30/06/2024 (the seller bears the whole shire year), its proceeds
    // paid by direction ("D": the seller's balance), worked out by the driver.
    void AdjustedFile() {
        // Both dates are set to the last day of the 2023/2024 year, which is what puts all 366
        // days on the seller's side in the tests that use this file.
        ASSERT_TRUE(office.AddRecalcFile("N1", false, {},
                                         {{"DATEADJU", "20240630"}, {"DATEPOSS", "20240630"}, {"PROCEEDM", "D"}}));
        ASSERT_TRUE(calc::RecalculateSettlement(*office.doc, 2, nullptr, nullptr, nullptr, 0).opened);
    }
    // Runs the command; the script sees the sheet and its first page. Whatever the script left
    // open is cancelled.
    Log Run(const std::function<void(Dialog&, Dialog&, CPropertiesCalcBalancesSheet&)>& script, bool held = true) {
        // The script is registered before the command starts because the sheet is modal: the
        // driver calls it from inside RunViewBalancesCommand, which does not return until the
        // sheet closes.
        ui.OnDialog<CPropertiesCalcBalancesSheet>([&](Dialog& d, CPropertiesCalcBalancesSheet& sheet) {
            // Messages still waiting in the queue are handled first, so the script reads the boxes
            // after the opening has settled.
            ui.RunPostedMessages();
            Dialog page1(&sheet.m_page1, ui);
            script(d, page1, sheet);
            // A modal sheet left open would keep the command from returning, so a script that
            // presses neither OK nor Cancel ends as a cancel.
            if (d.IsOpen()) d.Cancel();
        });
        shell::testing::RecordingContext ctx(ID_VIEW_BALANCES, office.doc.get());
        // Sets the context's answer to the command's lock request; false plays the part of a file
        // held by somebody else.
        ctx.lockResult = held;
        calc::RunViewBalancesCommand(ctx);
        return ctx.log;
    }
    // A property page gets its window when it is first activated, so the switch must come before a
    // Dialog is built on m_page2. The check is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    static Dialog Page2(Dialog& d, CPropertiesCalcBalancesSheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(1));
        return Dialog(&sheet.m_page2, d.driver());
    }
    static std::string ScreenshotPath(const char* name) {
        // Creating a folder that already exists is not an error, so both screenshots can go
        // through here in any order.
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
        return (std::filesystem::path(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS)) / name).string();
    }
    // Reads the stored field of file N1 as a number, so a comparison does not depend on how the
    // text is padded; text without a leading number gives 0.
    double Stored(int table, const char* field) { return std::atof(office.Field(table, "N1", field)); }

    calctest::RecalcOffice office;
    // Collects message box texts; tests end by expecting none, so an unexpected warning fails
    // them.
    coretest::MessageBoxRecorder boxes;
    mfc::testing::UiDriver ui;
    SettlementCalcState& s;
};

TEST_F(ViewBalances, TheAdjustmentPeriodAndTheBalancesOfAFileAdjustedOnTheThirtiethOfJune) {
    AdjustedFile();
    // Taken after the recalculation and before the command, so a later difference can only come
    // from the sheet.
    const std::string rates = office.Record(kRates, "N1");
    const Log log = Run([&](Dialog& d, Dialog& p, CPropertiesCalcBalancesSheet& sheet) {
        EXPECT_EQ(d.Caption(), "View Balances");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "View Statement Balances");
        EXPECT_EQ(sheet.GetPage(1)->GetCaption(), "Disbursement");
        auto* list = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetListStyle(), xtpListBoxOffice2007);

        EXPECT_EQ(p.Text(calc::kIdcAdjustmentPeriod), "2023/2024");
        EXPECT_EQ(p.Text(calc::kIdcSellerFrom), "01/07/2023");
        EXPECT_EQ(p.Text(calc::kIdcSellerTo), "30/06/2024");
        // Both end dates count: 1 July 2023 to 30 June 2024 spans 29 February, giving 366 rather
        // than 365.
        EXPECT_EQ(p.Text(calc::kIdcSellerDays), "366");
        // The buyer's period starts the day after the adjustment date, here one day past its own
        // end, and the inclusive count from 01/07/2024 to 30/06/2024 comes to 0.
        EXPECT_EQ(p.Text(calc::kIdcBuyerFrom), "01/07/2024");
        EXPECT_EQ(p.Text(calc::kIdcBuyerTo), "30/06/2024");
        EXPECT_EQ(p.Text(calc::kIdcBuyerDays), "0");
        // The seller 500,000 - 200,000 - 15,458 of costs, the shire year wholly the seller's;
        // the buyer 50,000 + 17,093.70 of duty and costs + 93.50 of enquiries, 15,000 of it,
        // the duty, before settlement.
        const CPropertiesCalcBalances1& page = sheet.m_page1;
        // The page's members hold plain figures without thousands separators, while the boxes
        // checked below show the same amounts with commas, so both forms are pinned.
        EXPECT_EQ(page.m_sellerBalance, "284542.00");
        EXPECT_EQ(page.m_buyerBalance, "-67187.20");
        EXPECT_EQ(page.m_duePrior, "15000.00");
        EXPECT_EQ(page.m_dueAtSettlement, "52187.20");
        EXPECT_EQ(page.m_agentBalance, "-450000.00");
        EXPECT_EQ(p.Text(calc::kIdcSellerBalance), "284,542.00");
        EXPECT_EQ(p.Text(calc::kIdcBuyerBalance), "-67,187.20");
        EXPECT_EQ(p.Text(calc::kIdcDuePrior), "15,000.00");
        EXPECT_EQ(p.Text(calc::kIdcDueAtSettlement), "52,187.20");
        EXPECT_EQ(p.Text(calc::kIdcAgentBalance), "-450,000.00");
        // Ties the box to the state: the amount due at settlement is the two balances negated and
        // summed, the same 52,187.20 that the page reaches as 67,187.20 less the 15,000.00 due
        // before.
        EXPECT_DOUBLE_EQ(-s.RATEPBAL - s.RATERBAL, 52187.20);
        // Looks at the window style itself, since a box that accepted typing would still show the
        // right text.
        for (int id :
             {calc::kIdcAdjustmentPeriod, calc::kIdcSellerDays, calc::kIdcSellerBalance, calc::kIdcDueAtSettlement})
            EXPECT_TRUE(GetWindowLong(p.Item(id), GWL_STYLE) & ES_READONLY) << id;
        d.wnd()->SaveScreenshot(ScreenshotPath("view_balances_1.png").c_str());

        // Seller: fee 1,350.00 + 135.00, disbursements 215.00 + 8.00. Buyer: fee 1,620.00 +
        // 162.00, disbursements 135.00, transfer fee 176.70, enquiries 85.00 + 8.50.
        Dialog p2 = Page2(d, sheet);
        // Sub-totals leave GST out: the seller's 1,350.00 + 215.00 = 1,565.00 with GST 135.00 +
        // 8.00 = 143.00, together 1,708.00. The buyer's 1,620.00 + 135.00 + 176.70 + 85.00 =
        // 2,016.70 with GST 162.00 + 8.50 = 170.50, together 2,187.20.
        const std::pair<int, const char*> shown[] = {{calc::kIdcSellerSubTotal, "1,565.00"},
                                                     {calc::kIdcSellerGst, "143.00"},
                                                     {calc::kIdcSellerIncTotal, "1,708.00"},
                                                     {calc::kIdcBuyerSubTotal, "2,016.70"},
                                                     {calc::kIdcBuyerGst, "170.50"},
                                                     {calc::kIdcBuyerIncTotal, "2,187.20"},
                                                     {calc::kIdcSellerFinalSubTotal, "1,565.00"},
                                                     {calc::kIdcSellerFinalGst, "143.00"},
                                                     {calc::kIdcSellerFinalIncTotal, "1,708.00"},
                                                     {calc::kIdcBuyerFinalSubTotal, "2,016.70"},
                                                     {calc::kIdcBuyerFinalGst, "170.50"},
                                                     {calc::kIdcBuyerFinalIncTotal, "2,187.20"}};
        for (const auto& [id, text] : shown) EXPECT_EQ(p2.Text(id), text) << id;
        EXPECT_EQ(sheet.m_page2.m_buyer[2], "2187.20");
        d.wnd()->SaveScreenshot(ScreenshotPath("view_balances_2.png").c_str());
        d.Ok();
    });
    // OK on a held file asks whether changes are denied and then redraws; "clear" follows because
    // the lock was obtained.
    EXPECT_EQ(log, (Log{"lock", "denied? allowed", "redraw", "clear", "title", "summary", "release"}));
    EXPECT_EQ(office.Record(kRates, "N1"), rates) << "the sheet never writes the rates record";
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewBalances, EveryOpeningRewritesTheFundsOfTheFilesHolderOnly) {
    AdjustedFile();
    EXPECT_DOUBLE_EQ(Stored(kConds, "PROCFUNDS"), 284542.00) << "the driver's";
    const std::string rates = office.Record(kRates, "N1");
    for (bool ok : {false, true}) {
        // A figure the calculation would not produce is planted before each opening, so finding
        // 284,542.00 again proves that this opening wrote it, not the earlier recalculation.
        ASSERT_TRUE(office.SetField(kConds, "N1", "PROCFUNDS", "1.00"));
        const Log log = Run([&](Dialog& d, Dialog&, CPropertiesCalcBalancesSheet&) {
            if (ok) d.Ok();
        });
        EXPECT_DOUBLE_EQ(Stored(kConds, "PROCFUNDS"), 284542.00) << ok;
        EXPECT_EQ(office.Record(kRates, "N1"), rates) << ok;
        // Cancel still rewrites the funds but skips the denied question and the redraw; the log
        // for OK is checked in the test above.
        if (!ok) EXPECT_EQ(log, (Log{"lock", "clear", "title", "summary", "release"}));
    }

    // Held by another user: shown, not written, and OK repaints nothing.
    ASSERT_TRUE(office.SetField(kConds, "N1", "PROCFUNDS", "1.00"));
    // Captured after 1.00 is planted, so the comparison below requires that planted value to
    // survive.
    const std::string conds = office.Record(kConds, "N1");
    const Log log = Run(
        [&](Dialog& d, Dialog& p, CPropertiesCalcBalancesSheet& sheet) {
            EXPECT_FALSE(sheet.m_writeFunds);
            EXPECT_EQ(p.Text(calc::kIdcDueAtSettlement), "52,187.20");
            d.Ok();
        },
        false);
    // With the lock refused there is no "redraw" and no "clear", yet title, summary and release
    // still follow.
    EXPECT_EQ(log, (Log{"lock", "denied? refused", "title", "summary", "release"}));
    EXPECT_EQ(office.Record(kConds, "N1"), conds);
    EXPECT_EQ(office.Record(kRates, "N1"), rates);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewBalances, AMissingRecordLeavesPageOneBlankAndWritesNothing) {
    // Props and conds of the file, no rates record.
    ASSERT_TRUE(office.AddRecord(calctest::kProps, {{"REFNUM", "N1"}, {"V_SETTCOMP", "ABC"}}));
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N1"}, {"FINFUNDS", "T"}, {"FINANCE", "1.00"}}));
    const std::string conds = office.Record(kConds, "N1");
    // Put straight into the state, because nothing will be loaded over it; the 12.00 seen on page
    // 2 shows that the failed opening did not blank the state either.
    s.DISBVBAL = 12.00;
    Run([&](Dialog& d, Dialog& p, CPropertiesCalcBalancesSheet& sheet) {
        EXPECT_FALSE(sheet.m_page1.m_loaded);
        for (int id : {calc::kIdcAdjustmentPeriod, calc::kIdcSellerFrom, calc::kIdcSellerDays, calc::kIdcBuyerDays,
                       calc::kIdcSellerBalance, calc::kIdcDueAtSettlement, calc::kIdcAgentBalance})
            EXPECT_EQ(p.Text(id), "") << id;
        // Page 2 shows the state as it was.
        EXPECT_EQ(Page2(d, sheet).Text(calc::kIdcSellerSubTotal), "12.00");
        d.Ok();
    });
    EXPECT_EQ(office.Record(kConds, "N1"), conds);
    // The props record does exist and holds ABC, so an empty member shows that one missing record
    // stops the load as a whole rather than leaving it half filled.
    EXPECT_TRUE(s.V_SettComp.IsEmpty()) << "nothing was loaded";
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewBalances, ApplyTakesTheBoxesInAndClearsTheModifiedMarks) {
    AdjustedFile();
    const std::string rates = office.Record(kRates, "N1");
    Run([&](Dialog& d, Dialog&, CPropertiesCalcBalancesSheet& sheet) {
        // Activating page 2 creates its window and makes it the active page, the one Apply takes
        // in.
        Page2(d, sheet);
        // Both members are made to differ from their boxes, so a page that is taken in shows it by
        // getting its box text back, and a page that is not keeps "changed".
        sheet.m_page1.m_yearPeriod = "changed";
        sheet.m_page2.m_seller[0] = "changed";
        sheet.m_page1.SetModified(TRUE);
        sheet.m_page2.SetModified(TRUE);
        d.Click(kIdApplyNow);
        EXPECT_FALSE(sheet.m_page1.IsModified());
        EXPECT_FALSE(sheet.m_page2.IsModified());
        EXPECT_EQ(sheet.m_page1.m_yearPeriod, "changed") << "only the active page is taken in";
        EXPECT_EQ(sheet.m_page2.m_seller[0], "1,565.00") << "the box's text";
        EXPECT_TRUE(d.IsOpen());
    });
    EXPECT_EQ(office.Record(kRates, "N1"), rates);
}

TEST_F(ViewBalances, TheFolderInstallsTheRecalculationAndTheCommand) {
    ASSERT_TRUE(office.AddRecalcFile("N1", false));
    // InstallServices replaces process-wide services, so the earlier set is kept and put back at
    // the end for the tests that follow.
    const SettlementCalcServices previous = GetSettlementCalcServices();
    calc::InstallServices();
    // This is the global function, not the calc:: one that AdjustedFile calls directly, so the
    // balance found in the rates record shows that the installed services are connected.
    RecalculateSettlement(*office.doc, 2, nullptr, nullptr, nullptr, 0);
    EXPECT_DOUBLE_EQ(Stored(kRates, "RATEVBAL"), calctest::kRecalcSellerBalance);
    const shell::CommandEntry* command = shell::FindCommand(ID_VIEW_BALANCES);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &calc::RunViewBalancesCommand);
    SetSettlementCalcServices(previous);
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
