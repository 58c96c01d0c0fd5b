// The Settlement Instructions window through command 32862 and the window driver: the three
// pages and their totals, OK saving, Booking sending WM_APP+7 to the main window and saving
// nothing, a balance record held elsewhere, a file held by another user, a missing record.
#include "calc/ui/settlement_instructions_window.h"

#include "calc/tests/balance_sheet_office.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/text_helpers.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "calc/ui/install.h"
#include "file/calc_services.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using calctest::kBalance;
using mfc::testing::Dialog;
using namespace calc;

// The tests start the settlement instructions command with a recording context and work its sheet
// from a script. Run() hands the script to the window driver before starting the command, because
// the sheet opens and closes inside that call. Afterwards the balance table shows what was saved,
// and the context's log shows which steps the command took. The locked flag has to be set before
// Run(), which passes it on as the result of locking the file.
void Screenshot(Dialog& d, const char* name) {
    std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
    d.wnd()->SaveScreenshot((win::testing::BuildPath(NORVA_CALC_SCREENSHOTS) + "/" + name).c_str());
}

// The main window: it records the messages it is sent.
class MainWindow : public CWnd {
public:
    std::vector<UINT> messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Only application messages are kept, so those from creating and destroying the window do
        // not upset an exact comparison. Every message still goes on to CWnd.
        if (message >= WM_APP) messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class InstructionsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.MakeAgenda());
        ASSERT_TRUE(office.AddFile("N1", {{"VENDOR", "JONES, Al"}, {"PURCHASER", "SMITH, Jo"}, {"VOLFOLNUM", "1234/567"}},
                                   {{"DATEASET", "20240315"}, {"STIMEASET", "10:00"}, {"ETIMEASET", "10:30"},
                                    {"PLACEASET", "Landgate"}}));
    }
    // The filled PARTY1 and DATEASET keep the automatic lines from running. RECTOTAL is 999
    // although the amounts add up to 150, so a total taken from the record would show.
    void Balance(const calctest::Values& more) {
        calctest::Values b = {{"REFNUM", "N1"},     {"PARTY1", "Seller Agents"}, {"DATEASET", "20240315"},
                              {"RECNAME1", "Bank"}, {"RECAMOUNT1", "100"},       {"RECCHEQ1", "T"},
                              {"RECAMOUNT2", "50"}, {"RECTOTAL", "999"}};
        b.insert(b.end(), more.begin(), more.end());
        ASSERT_TRUE(office.AddRecord(kBalance, b));
    }
    void Run(const std::function<void(Dialog&, CPropertiesSettlementSheet&)>& script) {
        ui.OnDialog<CPropertiesSettlementSheet>([&](Dialog& d, CPropertiesSettlementSheet& s) {
            // The count goes up before the script runs, so a script can ask whether this is the
            // first sheet or one opened again.
            ++runs;
            script(d, s);
            // A script may return with the sheet still open; cancelling it here lets the command
            // come to its end.
            if (d.IsOpen()) d.Cancel();
        });
        ctx.lockResult = locked;
        RunSettlementInstructionsCommand(ctx);
    }
    std::string Stored(const char* field) { return TrimBoth(office.Field(kBalance, "N1", field)).GetString(); }
    double Number(const char* field) { return atof(Stored(field).c_str()); }
    bool Logged(const char* event) { return std::find(ctx.log.begin(), ctx.log.end(), event) != ctx.log.end(); }

    BalanceOffice office;
    coretest::MessageBoxRecorder boxes;
    mfc::testing::UiDriver ui;
    // Members are built in the order they are declared, and the context takes the document from
    // office, so it has to stand after it.
    shell::testing::RecordingContext ctx{ID_SETTLEMENT_INSTRUCTIONS, office.doc.get()};
    bool locked = true;
    int runs = 0;
};

TEST_F(InstructionsWindow, ThreePagesWithTheirTotalsAndOkSaves) {
    Balance({});
    Run([&](Dialog& d, CPropertiesSettlementSheet& s) {
        EXPECT_EQ(d.Caption(), "Settlement Instructions");
        EXPECT_EQ(d.Text(kIdcBooking), "Booking");
        EXPECT_EQ(d.Text(IDOK), "OK");
        EXPECT_FALSE(d.Exists(ID_APPLY_NOW));
        // The pages are windows of their own inside the sheet, so each is wrapped in a Dialog that
        // shares the sheet's driver.
        Dialog first(&s.m_page1, d.driver());
        // The names are stored in mixed case and appear on the page in capitals.
        EXPECT_EQ(first.Text(2506), "JONES, AL - SMITH, JO");
        EXPECT_EQ(first.Text(2497), "15/03/2024");
        EXPECT_EQ(first.Text(2499), "10:00 - 10:30");
        EXPECT_EQ(first.Text(2498), "Landgate");
        EXPECT_EQ(first.Text(2059), "Seller Agents");
        EXPECT_EQ(first.ItemCount(kIdcSearch), 3);
        EXPECT_EQ(first.CurSel(kIdcSearch), 0);
        // The second entry is the check search; OK stores it as C. The first entry, selected at
        // the start, matches the blank SEARCHFLAG.
        first.Select(kIdcSearch, 1);
        Screenshot(d, "settlement_instructions.png");

        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        Dialog second(&s.m_page2, d.driver());
        // The stored 999 gives way to the boxes' sum at once.
        EXPECT_EQ(second.Text(kIdcInstructionTotal), "150.00");
        EXPECT_EQ(second.Text(kIdcInstructionTickedTotal), "100.00");
        EXPECT_EQ(second.Text(2943), "1234/567");
        // The focus moves to another box before the total is read. 100 + 50 + 1234.50 gives
        // 1384.50, shown without a thousands comma. Once the third line is ticked, the other total
        // becomes 100 + 1234.50 = 1334.50.
        second.Type(kIdcInstructionAmount + 2, "1,234.50").Focus(2313);
        EXPECT_EQ(second.Text(kIdcInstructionTotal), "1384.50");
        second.Check(kIdcInstructionTick + 2);
        EXPECT_EQ(second.Text(kIdcInstructionTickedTotal), "1334.50");
        Screenshot(d, "settlement_instructions_received.png");

        ASSERT_TRUE(s.GetNavigator()->SelectPage(2));
        Dialog third(&s.m_page3, d.driver());
        // The first of these boxes stops at 50 characters and the next accepts all 60, so the
        // limit belongs to the single box and not to the page.
        third.Type(1654, CString('x', 60));
        EXPECT_EQ(third.Text(1654).GetLength(), 50);
        third.Type(1655, CString('y', 60));
        EXPECT_EQ(third.Text(1655).GetLength(), 60);
        Screenshot(d, "settlement_instructions_given.png");
        d.Ok();
    });
    EXPECT_EQ(Number("RECAMOUNT3"), 1234.5);
    EXPECT_EQ(Number("RECTOTAL"), 1384.5);
    EXPECT_EQ(Number("RECTTOTAL"), 1334.5);
    EXPECT_EQ(Stored("RECCHEQ3"), "T");
    EXPECT_EQ(Stored("SEARCHFLAG"), "C");
    EXPECT_EQ(Stored("GIVLINE1"), std::string(50, 'x'));
    // This entry appears after a save and is missing after Booking. The release is logged last,
    // when the command is finished with the file.
    EXPECT_TRUE(Logged("active view"));
    EXPECT_EQ(ctx.log.back(), "release");
}

TEST_F(InstructionsWindow, BookingOpensTheSettlementBookAndSavesNothing) {
    Balance({});
    MainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    ui.SetMainWindow(&main);
    Run([&](Dialog& d, CPropertiesSettlementSheet& s) {
        // The typed party leaves a trace if the sheet is saved by mistake: PARTY2 must still be
        // blank afterwards.
        Dialog(&s.m_page1, d.driver()).Type(2060, "Typed party");
        d.Click(kIdcBooking);
        EXPECT_FALSE(d.IsOpen());
    });
    // The driver is told to forget the window before it is destroyed, since it was given only a
    // pointer to it.
    ui.SetMainWindow(nullptr);
    // WM_APP is 0x8000, so 0x8007 is WM_APP+7, and it must arrive exactly once.
    EXPECT_EQ(main.messages, std::vector<UINT>{0x8007});
    EXPECT_EQ(Stored("PARTY2"), "");
    EXPECT_FALSE(Logged("active view"));
    main.DestroyWindow();
}

TEST_F(InstructionsWindow, AHeldRecordSaysSoAndRunsTheSheetAgain) {
    Balance({});
    DATA4* other = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[kBalance]);
    ASSERT_NE(other, nullptr);
    d4top(other);
    ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
    Run([&](Dialog& d, CPropertiesSettlementSheet& s) {
        Dialog first(&s.m_page1, d.driver());
        // The first OK meets the lock, and the command opens the sheet again. The second run must
        // still show the typed party, which was not stored, and lifts the lock before its own OK
        // so that the save can succeed.
        if (runs == 1) {
            first.Type(2060, "Second party");
            d.Ok();
            return;
        }
        EXPECT_EQ(first.Text(2060), "Second party");
        d4unlock(other);
        d.Ok();
    });
    d4close(other);
    EXPECT_EQ(runs, 2);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.Texts().front(),
              "The following could not be saved as they are in use by another user:\nSettlement Instructions");
    EXPECT_EQ(Stored("PARTY2"), "Second party");
}

TEST_F(InstructionsWindow, AFileHeldElsewhereGetsNoAutomaticLinesAndNoSave) {
    ASSERT_TRUE(office.AddRecord(balancetest::kCompany, {{"CODE", "SELLAG"}, {"NAME", "Seller Agents Pty"}}));
    ASSERT_TRUE(office.SetField(calctest::kProps, "N1", "V_SETTCOMP", "SELLAG"));
    office.doc->SetActingCode("V");
    // A balance record with nothing but its REFNUM is fresh, so the lines are worked out. Without
    // the hold they are shown on page 1 and not written.
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}}));
    locked = false;
    Run([&](Dialog& d, CPropertiesSettlementSheet& s) {
        EXPECT_EQ(Dialog(&s.m_page1, d.driver()).Text(2059), "Seller Agents Pty");
        d.Ok();
    });
    EXPECT_EQ(Stored("PARTY1"), "");
    // OK on a file that is not held ends in the refusal entry, and the clear entry must not
    // appear.
    EXPECT_TRUE(Logged("denied? refused"));
    EXPECT_FALSE(Logged("clear"));
}

TEST_F(InstructionsWindow, AFileWithoutItsRatesRecordShowsNothing) {
    BalanceOffice bare;
    ASSERT_TRUE(bare.Ready());
    ASSERT_TRUE(bare.AddRecord(calctest::kProps, {{"REFNUM", "N1"}}));
    ASSERT_TRUE(bare.AddRecord(calctest::kConds, {{"REFNUM", "N1"}}));
    ASSERT_TRUE(bare.AddRecord(kBalance, {{"REFNUM", "N1"}}));
    // The fixture's context is tied to the fixture's office, so the bare office needs one of its
    // own.
    shell::testing::RecordingContext bareCtx(ID_SETTLEMENT_INSTRUCTIONS, bare.doc.get());
    // The sheet should not open at all. If it did, this handler would count it and close it, and
    // the test would fail instead of waiting.
    ui.OnDialog<CPropertiesSettlementSheet>([&](Dialog& d, CPropertiesSettlementSheet&) {
        ++runs;
        d.Cancel();
    });
    RunSettlementInstructionsCommand(bareCtx);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(bareCtx.log.back(), "release");
}

TEST_F(InstructionsWindow, TheCommandIsInstalledWithTheFolder) {
    // Installing replaces the services that the whole program shares, so the earlier ones are kept
    // and put back. This is done before the first assertion, so a failure cannot leave the
    // replacement behind for other tests.
    const SettlementCalcServices previous = GetSettlementCalcServices();
    calc::InstallServices();
    SetSettlementCalcServices(previous);
    const shell::CommandEntry* command = shell::FindCommand(ID_SETTLEMENT_INSTRUCTIONS);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &calc::RunSettlementInstructionsCommand);
}

}  // namespace
