// The balance sheet window through command 32857 and the window driver: the pages' totals,
// warnings and counters and when the other side is refreshed, the Chq rule, Finalise with its
// save (a record another user holds, no file lock), Reset's questions, and the print's PDF
// read back with pdftotext.
#include "calc/ui/balance_sheet_window.h"

#include "calc/tests/balance_sheet_office.h"
#include "calc/ui/balance_sheet_print.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/file_helpers.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/notepad_mail.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "calc/ui/install.h"
#include "file/calc_services.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using calctest::kBalance;
using calctest::Values;
using mfc::testing::Dialog;
using namespace calc;

// Receipts 1,000.00 through the trust account; cheques 600.00 through it and 400.00 not.
const Values kBalanced = {{"REFNUM", "N1"},     {"ReceTotal", "1000"},  {"CheqTotal", "1000"},
                          {"RECETATOT", "1000"}, {"CHEQTATOT", "600"},  {"ReceFrom1", "Buyer"},
                          {"ReceFor1", "Deposit"}, {"Rece1", "1000"},     {"ReceTA1", "T"},
                          {"CHEQTO1", "Seller"},   {"CheqFor1", "Proceeds"}, {"Cheq1", "600"},
                          {"CheqTA1", "T"},        {"CHEQTO2", "Agent"},  {"CheqFor2", "Commission"},
                          {"Cheq2", "400"},        {"PARTY1", "Settlement agent"}};

// Takes base by value, so kBalanced itself never changes. A name already present gets the new
// value in place, others go to the end: {"Cheq2", "300"} turns the 400 into 300, while {"CheqFin",
// "T"} is appended. Names must be spelled as in base to be replaced.
Values With(Values base, const Values& more) {
    for (const auto& entry : more) {
        const auto& name = entry.first;
        const auto& value = entry.second;
        auto it = std::find_if(base.begin(), base.end(), [&](const auto& v) { return v.first == name; });
        if (it != base.end()) it->second = value;
        else base.push_back({name, value});
    }
    return base;
}

void Screenshot(Dialog& d, const char* name) {
    std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
    d.wnd()->SaveScreenshot((win::testing::BuildPath(NORVA_CALC_SCREENSHOTS) + "/" + name).c_str());
}

// Each test adds its own balance record for file N1, sets `locked` and queues message box answers
// as needed, then drives the sheet through Run and reads the table back with Stored and Number.
class BalanceSheetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddFile("N1", {{"PropAdd", "1 Hay Street PERTH"}, {"Vendor", "JONES, Al"},
                                          {"Purchaser", "SMITH, Jo"}, {"Convey", "KB"}}));
    }
    // Runs the command; `script` sees the sheet on every run.
    void Run(const std::function<void(Dialog&, CPropertiesBalanceSheet&)>& script) {
        // The handler is registered before the command starts, because the command shows the sheet
        // itself. A sheet the script leaves open is cancelled, so a script that presses nothing
        // ends without saving, and the open state must be checked inside the script.
        ui.OnDialog<CPropertiesBalanceSheet>([&](Dialog& d, CPropertiesBalanceSheet& s) {
            script(d, s);
            if (d.IsOpen()) d.Cancel();
        });
        // Read at the time of the call, so a test without the file lock has to clear `locked`
        // before Run.
        ctx.lockResult = locked;
        RunBalanceSheetCommand(ctx);
    }
    // Reads the table and not the window, so it shows what was really saved.
    std::string Stored(const char* field) { return TrimBoth(office.Field(kBalance, "N1", field)).GetString(); }
    // Comparing as numbers ignores how the field pads its decimals. A blank field also gives 0, so
    // a zero here does not tell a cleared field from a stored 0.
    double Number(const char* field) { return atof(Stored(field).c_str()); }
    // The pages share control ids, such as kIdcBalancePayee on the receipts page and on both
    // cheque pages, so a control is found through its own page and not through the sheet.
    static Dialog Page(Dialog& d, CBalanceSheetPage& page) { return Dialog(&page, d.driver()); }

    BalanceOffice office;
    coretest::MessageBoxRecorder boxes;
    mfc::testing::UiDriver ui;
    shell::testing::RecordingContext ctx{ID_BALANCE_SHEET, office.doc.get()};
    bool locked = true;
};

TEST_F(BalanceSheetWindow, PagesShowTheirSideAgainstTheOtherAndRefreshItOnActivation) {
    ASSERT_TRUE(office.AddRecord(kBalance, kBalanced));
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        EXPECT_EQ(d.Caption(), "Balance Sheet");
        EXPECT_EQ(d.Text(IDOK), "Finalise");
        EXPECT_EQ(d.Text(kIdcBalancePrint), "Print");
        EXPECT_EQ(d.Text(kIdcBalanceReset), "Reset");
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
        EXPECT_FALSE(d.Exists(ID_APPLY_NOW));
        EXPECT_EQ(s.m_cheques2.GetCaption(), "Cheques 16-30");
        ASSERT_NE(dynamic_cast<CXTPPropertyPageListNavigator*>(s.GetNavigator()), nullptr);

        Dialog receipts = Page(d, s.m_receipts);
        EXPECT_EQ(TrimBoth(receipts.Text(kIdcBalancePayee)), "Buyer");  // as stored, blanks and all
        EXPECT_TRUE(receipts.Checked(kIdcBalanceTrust));
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalReceipts), "1000.00");
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalCheques), "1000.00");
        EXPECT_EQ(receipts.Text(kIdcBalanceTrustReceipts), "1000.00");
        EXPECT_EQ(receipts.Text(kIdcBalanceTrustCheques), "600.00");
        // The counter shows filled lines against the side's capacity: one receipt out of 10 here,
        // two cheques out of 30 below.
        EXPECT_EQ(receipts.Text(kIdcBalanceCounter), "1 of 10");
        // Balanced overall, and the trust cheques are below the trust receipts.
        for (int id : {kIdcBalanceSheetLabel, kIdcBalanceSheetFigure, kIdcBalanceTrustLabel, kIdcBalanceTrustFigure})
            EXPECT_FALSE(receipts.Visible(id)) << id;
        Screenshot(d, "balance_sheet_receipts.png");

        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        Dialog cheques = Page(d, s.m_cheques1);
        EXPECT_EQ(cheques.Text(kIdcBalanceCounter), "2 of 30");
        EXPECT_FALSE(cheques.Visible(kIdcBalanceSheetFigure));
        EXPECT_TRUE(cheques.Visible(kIdcBalanceTrustLabel));
        // The figure is the page's own side less the other: trust cheques of 600 less trust
        // receipts of 1,000 give -400. The receipts page sees the same gap as a surplus and shows
        // no trust warning.
        EXPECT_EQ(cheques.Text(kIdcBalanceTrustFigure), "-400.00");
        Screenshot(d, "balance_sheet_cheques.png");

        // The own side follows the Amount box leaving; the receipts page waits for its turn.
        cheques.Type(kIdcBalanceAmount, "700").Focus(kIdcBalancePayee);
        // Cheque 1 goes from 600 to 700, so the total is 700 + 400 = 1,100. That is 100 above the
        // receipts, and the trust cheques are now 700 - 1,000 = -300.
        EXPECT_EQ(cheques.Text(kIdcBalanceTotalCheques), "1100.00");
        EXPECT_TRUE(cheques.Visible(kIdcBalanceSheetLabel));
        EXPECT_EQ(cheques.Text(kIdcBalanceSheetFigure), "100.00");
        EXPECT_EQ(cheques.Text(kIdcBalanceTrustFigure), "-300.00");
        // The receipts page still holds the old cheque total until it is activated; the next lines
        // select it and read the new one.
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalCheques), "1000.00");
        ASSERT_TRUE(s.GetNavigator()->SelectPage(0));
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalCheques), "1100.00");
        // The same difference with its sign turned, seen from the receipts: 1,000 - 1,100. The
        // overall warning shows for a gap in either direction.
        EXPECT_EQ(receipts.Text(kIdcBalanceSheetFigure), "-100.00");
        // Trust receipts of 1,000 less trust cheques of 700 leave a surplus of 300, and the trust
        // warning appears only for a shortfall.
        EXPECT_FALSE(receipts.Visible(kIdcBalanceTrustFigure));

        // A T click recomputes at once.
        receipts.Check(kIdcBalanceTrust, false);
        EXPECT_EQ(receipts.Text(kIdcBalanceTrustReceipts), "0.00");
        // With its only trust receipt unticked this side has 0, and 0 - 700 gives the shortfall.
        EXPECT_EQ(receipts.Text(kIdcBalanceTrustFigure), "-700.00");

        ASSERT_TRUE(s.GetNavigator()->SelectPage(2));
        Dialog second = Page(d, s.m_cheques2);
        EXPECT_EQ(TrimBoth(second.Text(kIdcBalancePayee)), "");
        // The second cheque page counts the lines of both cheque pages, so it shows 2 although its
        // own lines are blank.
        EXPECT_EQ(second.Text(kIdcBalanceCounter), "2 of 30");
        EXPECT_EQ(second.Text(kIdcBalanceTotalReceipts), "1000.00");
        // The unticked receipt reaches this page as it is activated, before anything has been
        // saved.
        EXPECT_EQ(second.Text(kIdcBalanceTrustReceipts), "0.00");
    });
    // Cancel stores nothing; the summary follows every run.
    EXPECT_NE(Stored("CheqFin"), "T");
    EXPECT_EQ(Number("CheqTotal"), 1000);
    // Guards the index two places from the end of the log. The order matters too: the summary is
    // refreshed before the file is released.
    ASSERT_GE(ctx.log.size(), 3u);
    EXPECT_EQ(ctx.log[ctx.log.size() - 2], "summary");
    EXPECT_EQ(ctx.log.back(), "release");
}

TEST_F(BalanceSheetWindow, AnEmptySheetShowsZeroTotalsAndNoWarnings) {
    // A record with nothing but its reference: the amounts are blank, and the pages must show them
    // as 0.00 instead of empty text.
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}}));
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        Dialog receipts = Page(d, s.m_receipts);
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalReceipts), "0.00");
        EXPECT_EQ(receipts.Text(kIdcBalanceTotalCheques), "0.00");
        EXPECT_EQ(receipts.Text(kIdcBalanceCounter), "0 of 10");
        EXPECT_FALSE(receipts.Visible(kIdcBalanceSheetFigure));
        EXPECT_FALSE(receipts.Visible(kIdcBalanceTrustFigure));
        // Nothing to print: nothing is stored either.
        d.Click(kIdcBalancePrint);
        // Must stop the script here if no box came up, since back() on an empty list is undefined.
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.Texts().back(), "Balance Sheet not used yet");
    });
    EXPECT_NE(Stored("CheqFin"), "T");
}

TEST_F(BalanceSheetWindow, ChqIsOfferedOnAFinalisedSheetForTrustLinesNotYetPaid) {
    // Line 1 waits; 2 drawn; 3 paid electronically; 4 journalled; 5 not through the trust account.
    ASSERT_TRUE(office.AddRecord(
        kBalance, With(kBalanced, {{"CheqFin", "T"}, {"CheqRef2", "CH 000010"}, {"CheqTA2", "T"},
                                   {"CHEQTO3", "Bank"}, {"Cheq3", "1"}, {"CheqTA3", "T"}, {"CheqRef3", "EF 000011"},
                                   {"CHEQTO4", "Ledger"}, {"Cheq4", "1"}, {"CheqTA4", "T"},
                                   {"CheqRef4", "JO 000012"}, {"CHEQTO5", "Other"}, {"Cheq5", "1"}})));
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        Dialog cheques = Page(d, s.m_cheques1);
        EXPECT_TRUE(cheques.Enabled(kIdcBalanceChq));
        // Control ids run consecutively down the page, so line n is the first line's id plus n -
        // 1. Payee and Amount stay open to editing even where the payment marks are closed.
        for (int line : {2, 3, 4, 5}) {
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceChq + line - 1)) << line;
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceBank + line - 1)) << line;
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceJournal + line - 1)) << line;
            EXPECT_TRUE(cheques.Enabled(kIdcBalancePayee + line - 1)) << line;
            EXPECT_TRUE(cheques.Enabled(kIdcBalanceAmount + line - 1)) << line;
        }
        EXPECT_EQ(cheques.Text(kIdcBalanceJournal + 3), "JO 000012");
        // An unticked Chq leaves the Journal to type, a ticked one the Bank mark.
        EXPECT_TRUE(cheques.Enabled(kIdcBalanceJournal));
        EXPECT_FALSE(cheques.Enabled(kIdcBalanceBank));
        // Bank and Journal exclude each other: ticking Chq opens the one and closes the other.
        cheques.Check(kIdcBalanceChq);
        EXPECT_TRUE(cheques.Enabled(kIdcBalanceBank));
        EXPECT_FALSE(cheques.Enabled(kIdcBalanceJournal));
        // Unticking T does not take the offer back while the window is open.
        cheques.Check(kIdcBalanceTrust, false);
        // Leaving the page and coming back runs its activation refresh, the moment at which the
        // offer could be worked out again from the unticked T.
        ASSERT_TRUE(s.GetNavigator()->SelectPage(0));
        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        EXPECT_TRUE(cheques.Enabled(kIdcBalanceChq));
        EXPECT_TRUE(cheques.Checked(kIdcBalanceChq));
    });
}

TEST_F(BalanceSheetWindow, BeforeTheFirstFinaliseNoPaymentMarkIsOffered) {
    ASSERT_TRUE(office.AddRecord(kBalance, kBalanced));
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        Dialog cheques = Page(d, s.m_cheques1);
        for (int i = 0; i < kChequePageLines; ++i) {
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceChq + i)) << i;
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceBank + i)) << i;
            EXPECT_FALSE(cheques.Enabled(kIdcBalanceJournal + i)) << i;
        }
    });
}

TEST_F(BalanceSheetWindow, FinaliseStoresTheSheetWithItsFlagsAndKeepsAPostedReference) {
    ASSERT_TRUE(office.AddRecord(kBalance, With(kBalanced, {{"CHEQTO22", "Water"}, {"Cheq22", "5"},
                                                            {"CheqTA22", "T"}, {"CheqTyp22", "T"}})));
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        Dialog receipts = Page(d, s.m_receipts);
        // The amount is typed with a thousands comma and must be stored as 1234.5, not cut off at
        // the comma.
        receipts.Type(kIdcBalancePayee + 1, "Lender").Type(kIdcBalanceAmount + 1, "1,234.50").Check(kIdcBalanceTrust + 1);
        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        // A trust run journals line 1 while the window is open.
        ASSERT_TRUE(office.SetField(kBalance, "N1", "CheqRef1", "JO 000123"));
        // The window read the record while CheqRef1 was still blank. Writing that blank back would
        // wipe out the reference just posted, which the check on CheqRef1 below rules out.
        d.Ok();
    });
    EXPECT_EQ(Stored("CheqFin"), "T");
    EXPECT_EQ(Stored("ReceFrom2"), "Lender");
    EXPECT_EQ(Number("Rece2"), 1234.5);
    EXPECT_EQ(Stored("ReceTA2"), "T");
    // Both receipts go through the trust account, so the two receipt totals agree: 1,000 +
    // 1,234.50.
    EXPECT_EQ(Number("ReceTotal"), 2234.5);
    EXPECT_EQ(Number("RECETATOT"), 2234.5);
    // All three cheques count here, 600 + 400 + 5 = 1,005. The trust total leaves out the agent's
    // 400 and gives 605.
    EXPECT_EQ(Number("CheqTotal"), 1005);
    EXPECT_EQ(Number("CHEQTATOT"), 605);
    EXPECT_EQ(Stored("CheqRef1"), "JO 000123");
    EXPECT_EQ(Stored("BALCHEQ"), "T");  // line 22 waits for its cheque
    EXPECT_EQ(Stored("BALAUTO"), "F");
    // PARTY1 is on the same record but not part of the sheet, so the save must leave it alone.
    EXPECT_EQ(Stored("PARTY1"), "Settlement agent");
}

TEST_F(BalanceSheetWindow, ARecordHeldElsewhereSaysSoAndRunsTheSheetAgainWithItsEntries) {
    ASSERT_TRUE(office.AddRecord(kBalance, kBalanced));
    // Opened through the builder's own connection, so the lock taken on it counts as another
    // user's for the session that saves.
    DATA4* other = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[kBalance]);
    ASSERT_NE(other, nullptr);
    d4top(other);
    ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
    int runs = 0;
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        Dialog receipts = Page(d, s.m_receipts);
        // The first run types an entry and fails to save against the lock. The command then shows
        // the sheet again, and this same script is called a second time.
        if (++runs == 1) {
            receipts.Type(kIdcBalanceDetails, "Balance of price");
            d.Ok();
            return;
        }
        EXPECT_EQ(receipts.Text(kIdcBalanceDetails), "Balance of price");
        // Released only after the check that the typed text survived, and before Ok, so that this
        // second save can succeed.
        d4unlock(other);
        d.Ok();
    });
    // Closed after Run because the script uses the pointer on both runs.
    d4close(other);
    EXPECT_EQ(runs, 2);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.Texts().front(), "The following could not be saved as they are in use by another user:\nBalance Sheet");
    EXPECT_EQ(Stored("ReceFor1"), "Balance of price");
    EXPECT_EQ(Stored("CheqFin"), "T");
}

TEST_F(BalanceSheetWindow, WithoutTheFileLockFinaliseAndResetStoreNothing) {
    ASSERT_TRUE(office.AddRecord(kBalance, With(kBalanced, {{"CheqFin", "T"}})));
    locked = false;
    // With a Yes waiting, an unanswered or declined question cannot be the reason that Reset does
    // nothing.
    boxes.Answer(IDYES);
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        Page(d, s.m_receipts).Type(kIdcBalanceDetails, "Changed");
        d.Click(kIdcBalanceReset);
        // A refused Reset leaves the sheet open, which also lets the script go on to try Finalise
        // on the same window.
        EXPECT_TRUE(d.IsOpen());
        d.Ok();
    });
    EXPECT_EQ(Stored("ReceFor1"), "Deposit");
    EXPECT_EQ(Stored("CheqFin"), "T");
    EXPECT_EQ(Number("CheqTotal"), 1000);
    // The log entry shows that the lock was asked for and refused, so the unchanged record is not
    // just a command that did nothing.
    EXPECT_NE(std::find(ctx.log.begin(), ctx.log.end(), "denied? refused"), ctx.log.end());
}

TEST_F(BalanceSheetWindow, ResetAsksTwiceForAPaidSheetAndClosesOnlyOnceDone) {
    ASSERT_TRUE(office.AddRecord(kBalance, With(kBalanced, {{"CheqFin", "T"}, {"CheqRef1", "EF 000042"}})));
    // No at the second question: nothing changes and the window stays.
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    Run([&](Dialog& d, CPropertiesBalanceSheet&) {
        d.Click(kIdcBalanceReset);
        EXPECT_TRUE(d.IsOpen());
    });
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // Find returning 0 means the message begins with this text; the rest of it is left open.
    EXPECT_EQ(boxes.Texts()[1].Find("The Auto Journaling/Payments have been processed"), 0);
    EXPECT_EQ(Stored("CheqFin"), "T");

    // Empties the recorded boxes so that the count of 3 below covers the second run alone.
    boxes.Clear();
    // Two Yes answers for the questions and an OK for the closing notice.
    for (int answer : {IDYES, IDYES, IDOK}) boxes.Answer(answer);
    bool closed = false;
    Run([&](Dialog& d, CPropertiesBalanceSheet&) {
        d.Click(kIdcBalanceReset);
        // Taken inside the script because Run cancels any sheet still open, after which the two
        // outcomes would look the same.
        closed = !d.IsOpen();
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.Texts()[2], "The Balance Sheet has been Reset.\nReturning to Main Screen.");
    EXPECT_EQ(Stored("CheqFin"), "F");
    EXPECT_EQ(Number("CheqTotal"), 0);
    EXPECT_EQ(Stored("CHEQTO1"), "");
    // The settlement instructions of the same record stay.
    EXPECT_EQ(Stored("PARTY1"), "Settlement agent");
}

TEST_F(BalanceSheetWindow, AResetOrPrintRefusedByAHeldRecordKeepsTheWindowAndPrintsNothing) {
    ASSERT_TRUE(office.AddRecord(kBalance, With(kBalanced, {{"CheqFin", "T"}})));
    boxes.Answer(IDYES);
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        // Locked only once the sheet is already showing, so loading the record is not affected and
        // just the Reset and the Print meet the lock.
        DATA4* other = d4open(office.office.Builder(), office.Path(kBalance));
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(d4top(other), r4success);
        ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
        d.Click(kIdcBalanceReset);
        EXPECT_TRUE(d.IsOpen()) << "not reset, so not closed as if it were";
        Page(d, s.m_receipts).Type(kIdcBalanceDetails, "Changed");
        d.Click(kIdcBalancePrint);
        EXPECT_TRUE(d.IsOpen());
        // Freed while the script is still running, so the checks after Run read the record with no
        // lock on it.
        d4unlock(other);
        d4close(other);
    });
    const std::vector<CString> said = boxes.Texts();
    // One question from Reset, its in-use message, then the same message from Print.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1], InUseMessage("Balance Sheet"));
    EXPECT_EQ(said[2], InUseMessage("Balance Sheet")) << "Print says so and prints nothing";
    EXPECT_EQ(Stored("ReceFor1"), "Deposit");
    EXPECT_EQ(Stored("CheqFin"), "T");
    // Not even the first report is left in the scratch folder, so Print stops at the failed save
    // and not at a later step.
    EXPECT_FALSE(std::filesystem::exists(office.office.Native(office.doc->GetScratchFolder() + "\\BalanceSheet1.pdf")));
}

// ---- the print ---------------------------------------------------------------------------------

struct PrintRecorder {
    // Static because the services are plain function pointers with no object to carry state. The
    // lists outlive a test, so SetUp clears them.
    static inline std::vector<std::string> merges;
    static inline std::vector<std::string> viewers;
    // Records its arguments and then really joins the files, so that the text of the result can be
    // read. The result is true on failure, as with the command's non-zero exit status.
    static bool Merge(CSettlementDoc&, const CString& base, const CString& added, const CString& output, bool alone) {
        merges.push_back(std::string(base.GetString()) + "|" + added.GetString() + "|" + output.GetString() + "|" +
                         (alone ? "T" : "F"));
        // The print passes the same path as base and output, so the join goes to a side file
        // first. It replaces the output only if pdfunite succeeded; writing straight to the output
        // would destroy the base while it is being read.
        const std::string joined = win::toNativePath(output.str()) + ".joined";
        const std::string command = "pdfunite '" + win::toNativePath(base.str()) + "' '" +
                                    win::toNativePath(added.str()) + "' '" + joined + "' 2>/dev/null && mv '" +
                                    joined + "' '" + win::toNativePath(output.str()) + "'";
        return std::system(command.c_str()) != 0;
    }
    // Notes the path and the protected flag and starts no program.
    static void Viewer(CSettlementDoc&, CString path, bool protectedDocument) {
        viewers.push_back(std::string(path.GetString()) + (protectedDocument ? "|protected" : "|open"));
    }
};

// Needs pdftotext on the machine. A missing tool or an unreadable file gives empty text, which
// then shows up as failed searches in the test. The -layout option keeps the columns of a report
// line together.
std::string PdfText(const std::string& nativePath) {
    std::string text;
    FILE* pipe = popen(("pdftotext -layout '" + nativePath + "' - 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    return text;
}

class BalanceSheetPrint : public BalanceSheetWindow {
protected:
    void SetUp() override {
        BalanceSheetWindow::SetUp();
        PrintRecorder::merges.clear();
        PrintRecorder::viewers.clear();
        // Each setter hands back the services that were installed before. They are kept for
        // TearDown, so later tests in the same process do not run with the recorder.
        previousPdf = SetNotepadPdfServices(NotepadPdfServices{nullptr, &PrintRecorder::Merge});
        previousGrid = SetGridReportServices(GridReportServices{nullptr, &PrintRecorder::Viewer});
        // Drive, folder and year make up the start of kStored, so these values and that path must
        // change together.
        office.doc->m_networkDatabaseDrive = "T:";
        office.doc->m_databaseFolder = "server";
        office.doc->SetFileOpenYear("2024");
    }
    void TearDown() override {
        SetNotepadPdfServices(previousPdf);
        SetGridReportServices(previousGrid);
    }
    // The office clock stands at 14 June 2024 09:30:00.
    const CString kStored = "T:\\server\\Documents\\Settlement\\2024\\N1\\pdf\\20240614093000-BalanceSheet.pdf";
    NotepadPdfServices previousPdf;
    GridReportServices previousGrid;
};

TEST_F(BalanceSheetPrint, StoresTheSheetAndFilesBothReportsInOnePdf) {
    // The lines do not balance: 900.00 of cheques against 1,000.00 of receipts.
    ASSERT_TRUE(office.AddRecord(kBalance, With(kBalanced, {{"Cheq2", "300"}, {"CheqRef1", "JO 000123"}})));
    Run([&](Dialog& d, CPropertiesBalanceSheet&) {
        d.Click(kIdcBalancePrint);
        EXPECT_TRUE(d.IsOpen());
    });
    // Print saves as Finalise does, setting the flag and the new total of 600 + 300, but leaves
    // the window open.
    EXPECT_EQ(Stored("CheqFin"), "T");
    EXPECT_EQ(Number("CheqTotal"), 900);
    ASSERT_EQ(PrintRecorder::merges.size(), 1u);
    EXPECT_EQ(PrintRecorder::merges[0],
              "T:\\scratch\\BalanceSheet1.pdf|T:\\scratch\\BalanceSheet2.pdf|T:\\scratch\\BalanceSheet1.pdf|F");
    // The viewer gets the filed copy and not the scratch file, and as a protected document.
    ASSERT_EQ(PrintRecorder::viewers.size(), 1u);
    EXPECT_EQ(PrintRecorder::viewers[0], std::string(kStored.GetString()) + "|protected");
    ASSERT_TRUE(FileExists(kStored));

    const std::string text = PdfText(win::toNativePath(kStored.str()));
    const size_t full = text.find("Full File Balance Sheet for N1");
    const size_t trust = text.find("Trust A/C Balance Sheet for N1");
    // These two must stop the test on failure, as the positions are used to split the text below.
    ASSERT_NE(full, std::string::npos) << text;
    ASSERT_NE(trust, std::string::npos) << text;
    EXPECT_LT(full, trust);  // the trust report is the appended part
    EXPECT_NE(text.find("as at 14/06/2024 09:30"), std::string::npos);
    EXPECT_NE(text.find("1 Hay Street PERTH"), std::string::npos);
    // Everything before the trust heading belongs to the full report, the rest to the trust
    // report, so each search below speaks for one report alone.
    const std::string first = text.substr(0, trust), second = text.substr(trust);
    EXPECT_NE(first.find("Not Appl."), std::string::npos);  // the agent's cheque, not through trust
    EXPECT_NE(first.find("Commission"), std::string::npos);
    // The agent's 400 line, here 300, is not a trust line, so it may appear in the full report
    // only.
    EXPECT_EQ(second.find("Commission"), std::string::npos);
    EXPECT_NE(second.find("JO 000123"), std::string::npos);
    EXPECT_NE(first.find("1,000.00"), std::string::npos);
    EXPECT_NE(first.find("Balance Sheet Total $"), std::string::npos);
    EXPECT_EQ(second.find("Balance Sheet Total $"), std::string::npos);
    EXPECT_NE(first.find("**** BALANCE SHEET NOT BALANCED ****"), std::string::npos);
    EXPECT_NE(first.find("**** TRUST ACCOUNT NOT BALANCED ****"), std::string::npos);
    EXPECT_EQ(second.find("**** BALANCE SHEET NOT BALANCED ****"), std::string::npos);
    EXPECT_NE(second.find("**** TRUST ACCOUNT NOT BALANCED ****"), std::string::npos);
    EXPECT_NE(second.find("__________"), std::string::npos);
    // Each part is a report of its own, numbered as one: the full sheet's two pages, then
    // the trust account sheet's one.
    EXPECT_NE(first.find("Page 2 of 2"), std::string::npos) << text;
    EXPECT_NE(second.find("Page 1 of 1"), std::string::npos) << text;
    EXPECT_EQ(second.find("of 2"), std::string::npos) << text;
}

TEST_F(BalanceSheetPrint, AFailedCopySaysSoAndStartsNoViewer) {
    ASSERT_TRUE(office.AddRecord(kBalance, kBalanced));
    // A file where the pdf folder belongs.
    const std::string folder = win::toNativePath("T:\\server\\Documents\\Settlement\\2024\\N1");
    std::filesystem::create_directories(folder);
    // A plain file of that name keeps the folder from being created, so the copy fails after the
    // reports have been built.
    std::ofstream(folder + "/pdf") << "not a folder";
    Run([&](Dialog& d, CPropertiesBalanceSheet&) { d.Click(kIdcBalancePrint); });
    EXPECT_TRUE(PrintRecorder::viewers.empty());
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.Texts().back(), calc::kBalanceSheetCopyFailed);
    // The joined report stays in the scratch folder; only its filing failed.
    EXPECT_TRUE(FileExists("T:\\scratch\\BalanceSheet1.pdf"));
}

TEST_F(BalanceSheetPrint, WithoutTheFileLockTheStoredRecordPrints) {
    ASSERT_TRUE(office.AddRecord(kBalance, kBalanced));
    // Print without the lock is not refused. It leaves CheqFin alone and builds the reports from
    // the table, so text typed in the window must not appear in them.
    locked = false;
    Run([&](Dialog& d, CPropertiesBalanceSheet& s) {
        Page(d, s.m_receipts).Type(kIdcBalancePayee, "Typed payer");
        d.Click(kIdcBalancePrint);
    });
    EXPECT_NE(Stored("CheqFin"), "T");
    ASSERT_EQ(PrintRecorder::viewers.size(), 1u);
    const std::string text = PdfText(win::toNativePath(kStored.str()));
    EXPECT_NE(text.find("Buyer"), std::string::npos);
    EXPECT_EQ(text.find("Typed payer"), std::string::npos);
}

TEST_F(BalanceSheetWindow, TheCommandIsInstalledWithTheFolder) {
    // InstallServices is process-wide setup, so the calculation services are saved first and put
    // back straight after it. The command's entry stays in the command table and can still be
    // looked up.
    const SettlementCalcServices previous = GetSettlementCalcServices();
    calc::InstallServices();
    SetSettlementCalcServices(previous);
    const shell::CommandEntry* command = shell::FindCommand(ID_BALANCE_SHEET);
    ASSERT_NE(command, nullptr);
    // The installed handler must be the same function that Run calls directly, so that the tests
    // above cover what the command really starts.
    EXPECT_EQ(command->handler, &calc::RunBalanceSheetCommand);
}

}  // namespace
