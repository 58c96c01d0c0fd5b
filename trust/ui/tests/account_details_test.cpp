// "Set Account Details" and "Cheque Clearance Days" through the test driver: the record in
// its boxes, OK's writes of the record, the bank balance and the clearance types, Cancel
// after the editor, the editor's rules, and the command refused by a held table.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/account_details.h"
#include "trust/ui/clearance_days.h"
#include "trust/ui/clearance_type_dialog.h"
#include "trust/ui/install.h"
#include "trust/ui/receipt_resources.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace trust;
using namespace trust::ui::account;
using mfc::testing::Dialog;
namespace grid = trust::ui::clearance;

// The one-entry dialog as a user fills it: each run takes the next answer (false: Cancel).
struct EntryAnswers {
    std::deque<std::pair<ClearanceTypeEntry, bool>> answers;
    // Each entry as the dialog received it, stored before an answer replaces it, so a test can
    // check what was preset.
    std::vector<ClearanceTypeEntry> shown;
};

// Gives each test an office with a known account record, bank balance and balance stamp, and
// replaces the clearance entry dialog with scripted answers. Tests queue their answers in typed
// and then drive the real dialogs.
class AccountDetails : public trustuitest::TrustDialogTest {
protected:
    // The installed function captures this fixture, so it must be taken out before the fixture is
    // gone.
    ~AccountDetails() override { SetClearanceTypeDialog(nullptr); }
    void SetUp() override {
        trust.SetTotal(kBankBalance, 500);
        SetRecord7Stamp();
        DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTrustaccTable]);
        ASSERT_NE(t, nullptr);
        d4top(t);
        f4assign(d4field(t, "BANKNAME"), "Western Bank");
        f4assign(d4field(t, "BANKNUMBER"), "987654");
        f4assignDouble(d4field(t, "BANKASBP"), 7.5);
        // These two flags show up as the ticked cheque log and receipt log boxes in the first
        // test.
        f4assignDouble(d4field(t, "FLAGS1"), 2 + 16);
        f4assign(d4field(t, "AUTOCREATE"), "T");
        d4flush(t);
        d4close(t);
        // The session is created once the tables have been written, flushed and closed.
        doc = trust.NewSession();
        SetClearanceTypeDialog([this](CWnd*, ClearanceTypeEntry& entry) {
            typed.shown.push_back(entry);
            // An empty queue acts as Cancel, so an unplanned opening of the entry dialog changes
            // nothing but still counts in shown.
            if (typed.answers.empty()) return false;
            auto [answer, ok] = typed.answers.front();
            typed.answers.pop_front();
            if (ok) entry = answer;
            return ok;
        });
    }
    // Puts a fixed date and time on the bank balance record, so a test can tell whether saving a
    // new balance touches them.
    void SetRecord7Stamp() {
        DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTotalsTable]);
        ASSERT_NE(t, nullptr);
        d4go(t, kBankBalance);
        f4assign(d4field(t, "DATE"), "20240601");
        f4assign(d4field(t, "TIME"), "08:00:00");
        d4flush(t);
        d4close(t);
    }
    // Runs the details dialog as the command does: loaded first, shown only then.
    bool Run(const std::function<void(Dialog&, CTrustSetAccountDetails&)>& script) {
        CTrustSetAccountDetails dlg(*doc);
        // A failed load returns false before any dialog runs, which is why the tests assert the
        // result of Run.
        if (!dlg.LoadTrustAccountDetails()) return false;
        RunDialog(dlg, script);
        return true;
    }
    // The editor opened from "Modify Days", with its script.
    void OnEditor(const std::function<void(Dialog&, CChequeClearanceDays&)>& script) {
        // Only registers the script; it runs later, when a click on Modify Days opens the editor.
        // If the script leaves the editor open, OK is pressed for it, since a modal editor would
        // otherwise hold up the test.
        ui.OnDialog<CChequeClearanceDays>([script](Dialog& d, CChequeClearanceDays& self) {
            script(d, self);
            if (d.IsOpen()) d.Ok();
        });
    }
    // A double click on a row, as the grid reports it.
    static void EditRow(CChequeClearanceDays& editor, int row) {
        // The notification can live on the stack because SendMessage returns after the editor has
        // handled it.
        XTP_NM_REPORTRECORDITEM nm{};
        nm.hdr.hwndFrom = editor.m_grid.GetSafeHwnd();
        nm.hdr.code = NM_DBLCLK;
        nm.hdr.idFrom = grid::kGrid;
        nm.pRow = editor.m_grid.GetRows()->GetAt(row);
        editor.SendMessage(WM_NOTIFY, grid::kGrid, reinterpret_cast<LPARAM>(&nm));
    }
    static CString Cell(CChequeClearanceDays& editor, int row, int column) {
        auto* item = dynamic_cast<CXTPReportRecordItemText*>(editor.m_grid.GetRows()->GetAt(row)->GetRecord()->GetItem(column));
        // A cell that is not a text item gives "?", so a wrong column fails the comparison and
        // does not crash the test.
        return item ? item->GetValue() : CString("?");
    }
    EntryAnswers typed;
};

TEST_F(AccountDetails, TheRecordIsShownAndOkWritesTheRecordTheBalanceAndTheTypes) {
    ASSERT_TRUE(Run([&](Dialog& d, CTrustSetAccountDetails&) {
        EXPECT_EQ(d.Caption(), "Set Account Details");
        EXPECT_EQ(d.Text(kBankName), "Western Bank");
        EXPECT_EQ(d.Text(kAccountNumber), "987654");
        EXPECT_EQ(d.Text(kBoardPercent), "7.5");
        EXPECT_EQ(d.Text(kAccountBalance), "500.00");
        // The empty time box still shows the colon of its mask, and that colon is what the record
        // holds after saving.
        EXPECT_EQ(d.Text(kPickupTime), "  :  ");
        EXPECT_TRUE(d.Checked(kPrintChequeLog));
        EXPECT_TRUE(d.Checked(kPrintReceiptLog));
        EXPECT_FALSE(d.Checked(kPrintBankStatement));
        EXPECT_FALSE(d.Visible(kAutoCreateLedgers)) << "not a converted office";
        for (int id : {kPrintBankStatement, kPrintDepositSlips, kPrintJournalLog, kSetupCompleted, kAllowChequeOverride})
            d.Check(id);
        d.Type(kBankBranch, "west perth").Type(kAttention, "the manager").Type(kBankCode, "wbc");
        d.Type(kAccountNumber, "1234567890123456789");
        EXPECT_EQ(d.Text(kBankBranch), "West Perth");
        EXPECT_EQ(d.Text(kAttention), "The Manager");
        EXPECT_EQ(d.Text(kAccountNumber), "123456789012345") << "15 characters";
        // Typed with a thousands separator, to show that the total is stored as the plain number
        // 1234.5.
        d.SetText(kAccountBalance, "1,234.50").SetText(kBoardPercent, "12.5");
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    }));
    EXPECT_TRUE(ui.MessageBoxes().empty());
    auto trustacc = trust.Rows(kTrustaccTable);
    ASSERT_EQ(trustacc.size(), 1u);
    // The record began with 2 + 16. The three print boxes ticked above add 1, 4 and 8, which makes
    // 31; the other two ticks go to BANKSETUP and BANKCOVER.
    EXPECT_EQ(trustacc[0]["FLAGS1"], "31");
    EXPECT_EQ(trustacc[0]["BANKBRANCH"], "West Perth");
    EXPECT_EQ(trustacc[0]["BANKCODE"], "wbc");
    EXPECT_EQ(trustacc[0]["BANKNUMBER"], "123456789012345");
    EXPECT_EQ(trustacc[0]["BANKASBP"], "12.5");
    EXPECT_EQ(trustacc[0]["BANKSETUP"], "T");
    EXPECT_EQ(trustacc[0]["BANKCOVER"], "T");
    EXPECT_EQ(trustacc[0]["AUTOCREATE"], "T") << "kept while hidden";
    EXPECT_EQ(trustacc[0]["BANKTIME"], ":");
    EXPECT_EQ(doc->m_bankSetup, 1);
    EXPECT_EQ(trust.Total(kBankBalance), 1234.5);
    // The balance has changed, but its record keeps the date and time set in SetUp.
    EXPECT_EQ(trust.TotalDate(kBankBalance), "20240601");
    EXPECT_EQ(trust.Rows(kTotalsTable)[kBankBalance - 1]["TIME"], "08:00:00");
    // Saving without opening the editor leaves the three clearance types as three rows, with no
    // duplicates.
    EXPECT_EQ(trust.Rows(kCleardaysTable).size(), 3u);
}

TEST_F(AccountDetails, TheEditorAddsRenamesOnlyTheSecondTypeAndOkWritesThemInOrder) {
    // The answers are used up in this order by the clicks in the script: Add, a double click on
    // row 1, Edit twice on row 0, then Add. Moving a click means moving its answer.
    typed.answers.push_back({{"Bank Cheque", 2, true}, true});     // added: identifier 3
    typed.answers.push_back({{"Cheques", 4, true}, true});         // position 1 renamed
    typed.answers.push_back({{"Money", 1, false}, true});          // position 0 renamed: refused
    typed.answers.push_back({{"Cash", 1, false}, true});           // position 0, days only
    typed.answers.push_back({{"Draft", 5, true}, true});           // added: identifier 4
    ui.ExpectMessageBox(kNoRenameMessage, IDOK);
    OnEditor([&](Dialog& d, CChequeClearanceDays& self) {
        EXPECT_EQ(d.Caption(), "Cheque Clearance Days");
        CXTPReportColumns* columns = self.m_grid.GetColumns();
        ASSERT_EQ(columns->GetCount(), 4);
        const std::pair<const char*, int> expected[] = {{"Clearance Type", 299}, {"# Days", 45}, {"ID", 30}, {"Banking", 45}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(columns->GetAt(i)->GetCaption(), expected[i].first);
            EXPECT_EQ(columns->GetAt(i)->GetWidth(), expected[i].second);
        }
        EXPECT_EQ(Cell(self, 1, 3), "x");
        EXPECT_EQ(Cell(self, 0, 3), "");
        // The office starts with three types, identifiers 0 to 2, so the added one becomes row 3
        // with identifier 3.
        d.Click(grid::kAdd);
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 4);
        EXPECT_EQ(Cell(self, 3, 0), "Bank Cheque");
        EXPECT_EQ(Cell(self, 3, 2), "3");
        EditRow(self, 1);
        EXPECT_EQ(Cell(self, 1, 0), "Cheques");
        EXPECT_EQ(Cell(self, 1, 1), "4");
        // The Edit button works on the focused row, so the focus is put on row 0 first; the second
        // Edit below relies on it staying there.
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Click(grid::kEdit);
        EXPECT_EQ(Cell(self, 0, 0), "Cash");
        // The refused answer carried 1 day as well as the new name. The days still read 0, so the
        // whole answer was dropped and not just the name.
        EXPECT_EQ(Cell(self, 0, 1), "0");
        d.Click(grid::kEdit);
        EXPECT_EQ(Cell(self, 0, 1), "1");
        d.Click(grid::kAdd);
        EXPECT_EQ(Cell(self, 4, 2), "4");
    });
    ASSERT_TRUE(Run([&](Dialog& d, CTrustSetAccountDetails&) {
        d.Click(kModifyDays);
        // The editor has opened and closed within the click, and its OK leaves the details dialog
        // open. The types are saved by the OK that follows.
        EXPECT_TRUE(d.IsOpen());
        d.Ok();
    }));
    // Two additions and three edits, the refused one included. Index 1 is the double click on row
    // 1, which must arrive with that row's values of Cheque, 3 days and banked.
    ASSERT_EQ(typed.shown.size(), 5u);
    EXPECT_EQ(typed.shown[1].name, "Cheque") << "the focused entry is preset";
    EXPECT_EQ(typed.shown[1].days, 3u);
    EXPECT_TRUE(typed.shown[1].bank);
    auto rows = trust.Rows(kCleardaysTable);
    ASSERT_EQ(rows.size(), 5u);
    const char* names[] = {"Cash", "Cheques", "Electronic Transfer", "Bank Cheque", "Draft"};
    const char* days[] = {"1", "4", "0", "2", "5"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i]["CLEARNAME"], names[i]);
        EXPECT_EQ(rows[i]["NUMDAYS"], days[i]);
        EXPECT_EQ(rows[i]["TYPE"], std::to_string(i)) << "identifiers follow the positions";
        EXPECT_EQ(rows[i]["*DELETED"], "0");
    }
}

TEST_F(AccountDetails, CancelAfterModifyDaysLeavesEverythingAsItWas) {
    // A snapshot of the trust files, compared after the run to show that nothing was written.
    const auto before = trust.TrustFiles();
    typed.answers.push_back({{"Bank Cheque", 2, true}, true});
    // The editor itself ends with OK. Its new type must still be lost, because the details dialog
    // around it is cancelled.
    OnEditor([&](Dialog& d, CChequeClearanceDays&) { d.Click(grid::kAdd).Ok(); });
    ASSERT_TRUE(Run([&](Dialog& d, CTrustSetAccountDetails&) {
        d.Type(kBankName, "Other Bank").Check(kPrintBankStatement);
        d.Click(kModifyDays);
        d.Cancel();
    }));
    EXPECT_EQ(trust.TrustFiles(), before);
    EXPECT_EQ(doc->m_bankSetup, 0);
}

TEST_F(AccountDetails, TheEditorKeepsTenTypesAtMost) {
    // Seven answers on top of the three existing types make exactly ten.
    for (int i = 3; i < 10; ++i) typed.answers.push_back({{"More", 1, false}, true});
    ui.ExpectMessageBox(kTooManyTypesMessage, IDOK);
    OnEditor([&](Dialog& d, CChequeClearanceDays& self) {
        for (int i = 3; i < 10; ++i) d.Click(grid::kAdd);
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 10);
        // The eighth Add meets the limit: it brings up the expected message and the row count
        // stays at 10.
        d.Click(grid::kAdd);
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 10);
    });
    ASSERT_TRUE(Run([&](Dialog& d, CTrustSetAccountDetails&) { d.Click(kModifyDays).Ok(); }));
    EXPECT_EQ(typed.shown.size(), 7u) << "the eleventh never reached the entry dialog";
    EXPECT_EQ(trust.Rows(kCleardaysTable).size(), 10u);
}

TEST_F(AccountDetails, AConvertedOfficeShowsAutoCreate) {
    // Set before Run, because the dialog decides from the session whether to show the box.
    doc->m_conversionType = 1;
    ASSERT_TRUE(Run([&](Dialog& d, CTrustSetAccountDetails&) {
        EXPECT_TRUE(d.Visible(kAutoCreateLedgers));
        EXPECT_TRUE(d.Checked(kAutoCreateLedgers));
        d.Check(kAutoCreateLedgers, false).Ok();
    }));
    // A visible box is written back, unlike the hidden one in the first test, where the stored "T"
    // survived.
    EXPECT_EQ(trust.Rows(kTrustaccTable)[0]["AUTOCREATE"], "F");
}

TEST_F(AccountDetails, TotalsHeldElsewhereGiveTheLockMessageAndNoDialog) {
    trust::InstallServices();
    // A second session stands in for another user and locks the totals table. The lock lasts until
    // d4close at the end, so it covers the whole run of the command.
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kTotalsTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    ui.ExpectMessageBox(kAccountDetailsLockedMessage, IDOK);
    // The command is run through its table entry with a recording context, so the refusal is
    // tested along the path the shell takes.
    shell::testing::RecordingContext ctx(ID_ACCOUNT_DETAILS, doc.get());
    const shell::CommandEntry* entry = shell::FindCommand(ID_ACCOUNT_DETAILS);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->handler, nullptr);
    entry->handler(ctx);
    EXPECT_TRUE(ui.Dialogs().empty());
    // The command did nothing with its context except release it, and no dialog was opened.
    EXPECT_EQ(ctx.log, std::vector<std::string>{"release"});
    d4close(held);
}

}  // namespace
