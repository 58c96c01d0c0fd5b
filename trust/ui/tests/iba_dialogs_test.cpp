// The interest-bearing accounts' dialogs through the test driver: the account editor in its
// create and edit modes with the lookup, the opening of an account with its initial deposit,
// and the trial balance read back from its PDF. After each case the status check finds the
// IBA total in agreement with the accounts.
#include "controls/grid_report/grid_report_services.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "trust/iba_accounts.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/iba_dialogs.h"
#include "trust/ui/iba_resources.h"
#include "trust/ui/install.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace trust;
using namespace trust::ui;
using mfc::testing::Dialog;

// The line breaks are part of the text that the expected message is compared with.
const char kSameNumber[] =
    "An Interest Bearing Account with the same Bank Account\nnumber already exists in the database!\n\nPlease check "
    "account details and re-enter";
const char kAddAnother[] = "An IBA already exists for this Ledger!\nDo you wish to add the new IBA?";
// The viewer starts the trial balance asks for.
std::vector<std::string> g_viewerCalls;
// A plain function whose address goes into GridReportServices, so it can keep its calls only in
// the file-level vector. The flag is folded into the text, which lets one search check the path
// and the protection together.
void RecordViewer(CSettlementDoc&, CString path, bool p) { g_viewerCalls.push_back(path.str() + (p ? " protected" : "")); }

const char kOverride[] = "Funds already in an Interest Bearing Account.\nAre you sure that you wish to override this information.";

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_IBA_SCREENSHOTS, name); }

// Supplies an office with two ledgers and a logged-on user, and the helpers that run the IBA
// editor and fill its boxes. The cases drive the dialogs as a user would, then read the tables and
// the interest-bearing total to see what was really written. Problems() compares the stored
// accounts with that total, so rows added directly by a case need SetTotal to match.
class IbaDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        for (const char* ref : {"2024/001A", "2024/002A"})
            trust.AddRow(kLedgersTable, {{"REFNUM", ref}, {"PROPADD", "12 Smith Street, PERTH"}, {"VENDOR", "Ann Seller"},
                                         {"PURCHASER", "Bob Buyer"}, {"OPENINGBAL", "0"}, {"CLOSINGBAL", "0"}});
        LogOn();
        // Follows LogOn so that it takes the user record the logon left behind.
        doc->m_ownUserRecord = doc->m_logonUserRecord;
    }
    // BANKSASB of the trust account's record.
    void SetSupervisoryBoardLedger(const CString& reference) {
        // Works on its own handle to the table, and flushes and closes it so that the dialog, run
        // later, finds the new reference. An ASSERT that fails here leaves only this helper, not
        // the test that called it.
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kTrustaccTable, 0), 1);
        // CodeBase counts records from 1, so this is the first one.
        ASSERT_EQ(d4go(t, 1), 0);
        SetFieldText(t, "BANKSASB", reference);
        EXPECT_EQ(d4flush(t), 0);
        d4close(t);
    }
    // What the status check and the consistency check say; empty when all agree.
    std::vector<std::string> Problems() { return trusttest::ConsistencyProblems(*doc); }
    // Runs the editor with `script`, which ends it or leaves it to be cancelled.
    void RunEditor(const std::function<void(Dialog&, CIBA_Create&)>& script) { RunDialog<CIBA_Create>(script); }
    // The reference typed and the box left, as the user does.
    void EnterReference(Dialog& d, const char* reference) {
        // Leaving the box is what sets off the ledger check. The posted messages are then run so
        // that anything the dialog put off until after the focus change has happened before the
        // caller looks.
        d.Type(iba_create::kReference, reference).Focus(iba_create::kBehalfOf);
        ui.RunPostedMessages();
    }
    static void EnterBank(Dialog& d, const char* bank, const char* branch, const char* number) {
        d.SetText(iba_create::kBank, bank).SetText(iba_create::kBranch, branch).SetText(iba_create::kAccountNumber, number);
    }

};

// Three runs of the editor build on each other: the first creates account 1234, the second adds
// 5678 to the same ledger, and the third tries 9999 and is turned down by the answer No. The row
// count at the end therefore covers all three.
TEST_F(IbaDialogs, TheEditorCreatesEmptyAccountsAndRefusesANumberTheLedgerHas) {
    RunEditor([&](Dialog& d, CIBA_Create& self) {
        EXPECT_EQ(d.Caption(), "Create IBA");
        EXPECT_EQ(d.Text(iba_create::kOpeningDate), "14/06/2024");
        EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
        EnterReference(d, "2024/001A");
        EXPECT_EQ(self.m_acceptedReference, "2024/001A");
        EXPECT_EQ(d.Text(iba_create::kPropertyAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(iba_create::kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(iba_create::kBuyer), "Bob Buyer");
        // Accepting a reference also makes it the document's current one, a side effect outside
        // the dialog.
        EXPECT_EQ(doc->m_currentRefNum, "2024/001A");
        d.SetText(iba_create::kBehalfOf, "Ann Seller").SetText(iba_create::kStreetName, "Smith");
        EnterBank(d, "WESTPAC", "Perth", "1234");
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    auto rows = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(rows.size(), 1u);
    // The stored bank code keeps five characters, so "WESTPAC" reads back as "WESTP".
    EXPECT_EQ(rows[0]["BANKCODE"], "WESTP");
    EXPECT_EQ(rows[0]["AMOUNT"], "0.00");
    EXPECT_EQ(rows[0]["TRANSNUM"], "0");
    // Shown as 14/06/2024 in the box and stored as year, month and day without separators.
    EXPECT_EQ(rows[0]["OPENDATE"], "20240614");
    EXPECT_EQ(rows[0]["BEHALF_OF"], "Ann Seller");
    // An account made here starts at 0.00 with transaction number 0, so there is no movement to
    // record and the total must not change.
    EXPECT_TRUE(trust.Rows(kIbatransTable).empty());
    EXPECT_EQ(trust.Total(kInterestBearing), 0);

    // The first account's number is refused; another asks and Yes adds a second account.
    ui.ExpectMessageBox(kSameNumber, IDOK);
    // Expected second because the duplicate number is refused before the question is reached: 1234
    // stops the first OK, and 5678 gets through to the question on the second.
    ui.ExpectMessageBox(kAddAnother, IDYES);
    RunEditor([&](Dialog& d, CIBA_Create&) {
        EnterReference(d, "2024/001A");
        EnterBank(d, "CBA", "Subiaco", "1234");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EnterBank(d, "CBA", "Subiaco", "5678");
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    // The second account's number is refused too, and No to the question writes nothing.
    ui.ExpectMessageBox(kSameNumber, IDOK);
    // Answering No leaves the editor open, so this run ends by being cancelled.
    ui.ExpectMessageBox(kAddAnother, IDNO);
    RunEditor([&](Dialog& d, CIBA_Create&) {
        EnterReference(d, "2024/001A");
        EnterBank(d, "NAB", "Perth", "5678");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EnterBank(d, "NAB", "Perth", "9999");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
    });
    rows = trust.Rows(kNewIntBearTable);
    // Still two accounts: neither the refused 5678 at NAB nor the declined 9999 left a row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["REFNUM"], "2024/001A");
    EXPECT_EQ(rows[1]["BANKACCOUN"], "5678");
    // Two boxes from the second run and two from the third; the first run showed none.
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(IbaDialogs, TheEditorWantsTheBankDetailsAndAnExistingLedger) {
    // Belongs to the first OK, when only the bank has been filled in.
    ui.ExpectMessageBox("The Bank Account details must be entered for the IBA account", IDOK);
    RunEditor([&](Dialog& d, CIBA_Create& self) {
        d.SetText(iba_create::kBank, "WBC").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Focused(iba_create::kBank));
        // A reference that is no ledger keeps the focus; OK then writes nothing.
        EnterReference(d, "2099/999Z");
        EXPECT_TRUE(d.Focused(iba_create::kReference));
        // With no accepted reference, even the complete bank details entered next do not get OK
        // past the reference box.
        EXPECT_EQ(self.m_acceptedReference, "");
        EnterBank(d, "WBC", "Perth", "1");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Focused(iba_create::kReference));
    });
    EXPECT_TRUE(trust.Rows(kNewIntBearTable).empty());
}

// The lookup runs nested inside the editor: clicking the button opens it, and its result puts the
// editor into edit mode. The case then changes the bank details and checks that reference, date,
// amount, transaction number and name stay as they were.
TEST_F(IbaDialogs, TheLookupListsLiveAccountsAndTheEditorChangesOnlyTheirDetails) {
    // The last argument marks the row deleted. It still takes record number 1, so the live account
    // is record 2 even though it is the lookup's only row; a row position mistaken for a record
    // number would show up here.
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/002A"}, {"BANKCODE", "OLD"}, {"BANKACCOUN", "X1"}}, true);
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/001A"}, {"OPENDATE", "20230105"}, {"BANKCODE", "WBC"},
                                    {"BANKBRANCH", "Perth"}, {"BANKACCOUN", "1234"}, {"AMOUNT", "250"},
                                    {"TRANSNUM", "1"}, {"BEHALF_OF", "Ann Seller"}, {"TRANSNAME", "MARY"}});
    // Equals the AMOUNT of the one live account, so the total and the accounts agree.
    trust.SetTotal(kInterestBearing, 250);
    ui.ExpectMessageBoxContaining("Please select the item", IDOK);
    ui.OnDialog<CIBALookup>([&](Dialog& d, CIBALookup& self) {
        EXPECT_EQ(d.Caption(), "IBA Lookup");
        ASSERT_EQ(self.m_grid.GetColumns()->GetCount(), 5);
        EXPECT_EQ(self.m_grid.GetColumns()->GetAt(3)->GetCaption(), "Account #");
        EXPECT_EQ(self.m_grid.GetColumns()->GetAt(4)->GetWidth(), 200);
        EXPECT_EQ(self.m_grid.GetPaintManager()->m_clrAlternativeBackground, RGB(255, 255, 234));
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1) << "the deleted account is left out";
        CXTPReportRecord* record = self.m_grid.GetRows()->GetAt(0)->GetRecord();
        EXPECT_EQ(dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0))->GetValue(), "2024/001A");
        d.wnd()->SaveScreenshot(Screenshot("iba_lookup.png").c_str());
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "no row focused";
        // A row of another kind carries no account.
        auto* other = new CXTPReportRecord;
        // Five text items, one for each column, so the row differs from a real one only in the
        // type of its record.
        for (int i = 0; i < 5; ++i) other->AddItem(new CXTPReportRecordItemText(""));
        self.m_grid.AddRecord(other);
        // Added records become rows only when the grid is populated again.
        self.m_grid.Populate();
        // The row is found through its record, since its place after Populate is not taken for
        // granted.
        for (int i = 0; i < self.m_grid.GetRows()->GetCount(); ++i)
            if (self.m_grid.GetRows()->GetAt(i)->GetRecord() == other) self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(i));
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        for (int i = 0; i < self.m_grid.GetRows()->GetCount(); ++i)
            if (self.m_grid.GetRows()->GetAt(i)->GetRecord() != other) self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(i));
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
        // The record number in the table, which the editor then holds as m_editedRecord.
        EXPECT_EQ(self.m_result, 2);
    });
    RunEditor([&](Dialog& d, CIBA_Create& self) {
        d.Click(iba_create::kLookup);
        EXPECT_EQ(self.m_editedRecord, 2);
        EXPECT_EQ(d.Text(iba_create::kReference), "2024/001A");
        EXPECT_EQ(d.Text(iba_create::kOpeningDate), "05/01/2023");
        EXPECT_EQ(d.Text(iba_create::kBank), "WBC");
        EXPECT_EQ(d.Text(iba_create::kAccountNumber), "1234");
        EXPECT_EQ(d.Text(iba_create::kBehalfOf), "Ann Seller");
        EXPECT_EQ(d.Text(iba_create::kPropertyAddress), "") << "not refreshed by the lookup";
        // Both boxes are locked in edit mode, in keeping with REFNUM and OPENDATE coming back
        // unchanged below.
        EXPECT_TRUE(self.m_referenceBox.GetStyle() & ES_READONLY);
        EXPECT_TRUE(self.m_dateBox.GetStyle() & ES_READONLY);
        d.wnd()->SaveScreenshot(Screenshot("iba_create.png").c_str());
        d.SetText(iba_create::kBank, "CBA").SetText(iba_create::kSuburb, "SUBIACO").SetText(iba_create::kAccountNumber, "1234-9");
        // Goes into the reference box and out again, to show that leaving it in edit mode does not
        // stop the changes from being saved.
        d.Focus(iba_create::kReference).Focus(iba_create::kBehalfOf);
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    auto rows = trust.Rows(kNewIntBearTable);
    // Rows() returns the deleted record as well, so index 0 is the old account and index 1 the
    // edited one.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["BANKCODE"], "CBA");
    EXPECT_EQ(rows[1]["SUBURB"], "SUBIACO");
    EXPECT_EQ(rows[1]["BANKACCOUN"], "1234-9") << "edit mode may change the number";
    EXPECT_EQ(rows[1]["REFNUM"], "2024/001A");
    EXPECT_EQ(rows[1]["OPENDATE"], "20230105");
    EXPECT_EQ(rows[1]["AMOUNT"], "250.00");
    EXPECT_EQ(rows[1]["TRANSNUM"], "1");
    EXPECT_EQ(rows[1]["TRANSNAME"], "MARY");
    EXPECT_EQ(rows[0]["BANKCODE"], "OLD");
}

// Runs the opening dialog on the same two ledgers; as a fixture of its own it gives these cases
// their own suite name.
class IntBearEnter : public IbaDialogs {
protected:
    void Run(const std::function<void(Dialog&, CTrustIntBearEnter&)>& script) {
        RunDialog<CTrustIntBearEnter>(script);
    }
    // Fills the whole form in the order a user would. Each typed box is left before the next is
    // filled so that its check has run, and a null date keeps the one the form proposes. The
    // default account number lets repeated calls address the same account.
    static void Enter(Dialog& d, const char* reference, const char* amount, const char* number = "555001",
                      const char* date = nullptr) {
        using namespace int_bear;
        d.Type(kReference, reference).Focus(kAccountNumber);
        if (date) d.Type(kOpeningDate, date).Focus(kAccountNumber);
        d.SetText(kAccountNumber, number).SetText(kBankName, "CBA").SetText(kBranch, "Subiaco");
        d.SetText(kAmount, amount);
    }
};

// The first run opens an account with 5000 and then enters a zero amount; the second run enters
// new amounts for the account that now exists. Both write through the dialog, so the account, its
// movements and the total must move together.
TEST_F(IntBearEnter, OpensAnAccountWithItsDepositAndClearsForTheNext) {
    using namespace int_bear;
    Run([&](Dialog& d, CTrustIntBearEnter&) {
        EXPECT_EQ(d.Caption(), "Enter Interest Bearing Account");
        EXPECT_EQ(d.Text(kDrawer), "TESTER");
        // This form shows a two-digit year, unlike the four digits in the editor.
        EXPECT_EQ(d.Text(kOpeningDate), "14/06/24");
        EXPECT_FALSE(d.Visible(kSystemLedger));
        d.Type(kReference, "2024/001A").Focus(kAccountNumber);
        EXPECT_EQ(d.Text(kPropertyAddress), "12 Smith Street, PERTH");
        EXPECT_EQ(d.Text(kBuyer), "Bob Buyer");
        d.wnd()->SaveScreenshot(Screenshot("int_bear_enter.png").c_str());
        // Day comes first: "1/3/24" is rewritten as 01/03/24 on leaving the box and stored as
        // 20240301, the first of March.
        Enter(d, "2024/001A", "5000", "555001", "1/3/24");
        EXPECT_EQ(d.Text(kOpeningDate), "01/03/24");
        d.Ok();
        // A successful OK keeps the dialog open for the next account; the drawer stays while the
        // entries are cleared.
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kReference), "");
        EXPECT_EQ(d.Text(kAccountNumber), "");
        EXPECT_EQ(d.Text(kDrawer), "TESTER");
        EXPECT_TRUE(d.Focused(kReference));
        // 0.00 writes nothing and clears the form without a word.
        Enter(d, "2024/002A", "0.00");
        d.Ok();
        EXPECT_EQ(d.Text(kReference), "");
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    auto accounts = trust.Rows(kNewIntBearTable);
    // Only the first entry made an account; 2024/002A with 0.00 has none.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["REFNUM"], "2024/001A");
    EXPECT_EQ(accounts[0]["AMOUNT"], "5000.00");
    // The account carries the number of its latest movement, here the initial deposit, which is
    // also number 1.
    EXPECT_EQ(accounts[0]["TRANSNUM"], "1");
    EXPECT_EQ(accounts[0]["OPENDATE"], "20240301");
    EXPECT_EQ(accounts[0]["TRANSNAME"], "TESTER");
    auto moves = trust.Rows(kIbatransTable);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["NAME"], "Initial Deposit");
    EXPECT_EQ(moves[0]["TRANSNUM"], "1");
    EXPECT_EQ(moves[0]["BALANCE"], "5000.00");
    EXPECT_EQ(moves[0]["TRANSDATE"], "20240301");
    EXPECT_EQ(trust.Total(kInterestBearing), 5000);
    EXPECT_TRUE(Problems().empty());

    // The override asks; No writes nothing, Yes moves everything by the difference.
    ui.ExpectMessageBox(kOverride, IDNO);
    ui.ExpectMessageBox(kOverride, IDYES);
    Run([&](Dialog& d, CTrustIntBearEnter&) {
        Enter(d, "2024/001A", "7000");
        d.Ok();
        // The declined 7000 changed nothing, so the difference is taken from 5000: 6000 - 5000 =
        // 1000.
        Enter(d, "2024/001A", "6000");
        d.Ok();
    });
    accounts = trust.Rows(kNewIntBearTable);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["AMOUNT"], "6000.00");
    // The account has moved on by one, not two, which shows that the declined entry used up no
    // number.
    EXPECT_EQ(accounts[0]["TRANSNUM"], "2");
    moves = trust.Rows(kIbatransTable);
    ASSERT_EQ(moves.size(), 2u);
    // The movement holds the difference, not the new amount, so the movements still add up: 5000 +
    // 1000 = 6000.
    EXPECT_EQ(moves[1]["AMOUNT"], "1000.00");
    EXPECT_EQ(moves[1]["TRANSNUM"], "2");
    EXPECT_EQ(trust.Total(kInterestBearing), 6000);
    EXPECT_TRUE(Problems().empty());
}

// One run of the form goes through each refusal in turn, and the expected messages are listed in
// that same order. No attempt may leave an account behind, which the empty table at the end
// confirms.
TEST_F(IntBearEnter, RefusesTheSupervisoryBoardLedgerBadDatesAndMissingBankDetails) {
    using namespace int_bear;
    SetSupervisoryBoardLedger("2024/002A");
    // The system flag is what brings up the kSystemLedger control, hidden for an ordinary start of
    // the form.
    trust.AddRow(kLedgersTable, {{"REFNUM", "SYS1"}, {"SYSTEMFLAG", "T"}});
    // Shown twice: once when the box is left, and once when Return is pressed with the focus still
    // in it.
    for (int i = 0; i < 2; ++i)
        ui.ExpectMessageBox("This ledger is recorded as the\nSupervisory Board Deposit Ref.\nNumber, and so cannot be "
                            "used\nwith Interest Bearing Account.",
                            IDOK);
    ui.ExpectMessageBox("Invalid date", IDOK);
    ui.ExpectMessageBox("Please Enter the IBA Bank Account details", IDOK);
    Run([&](Dialog& d, CTrustIntBearEnter&) {
        d.Type(kReference, "2024/002A").Focus(kAccountNumber);
        EXPECT_EQ(d.Text(kReference), "");
        EXPECT_TRUE(d.Focused(kReference));
        // Typed and OK pressed at once, the reference still goes through its step.
        d.Type(kReference, "2024/002A");
        // The other boxes are filled, so the reference itself is what stops this entry.
        d.SetText(kAccountNumber, "1").SetText(kBankName, "CBA").SetText(kBranch, "Perth").SetText(kAmount, "10");
        d.Key(kReference, VK_RETURN);
        EXPECT_EQ(d.Text(kReference), "") << "refused again";
        d.Type(kReference, "SYS1").Focus(kAccountNumber);
        EXPECT_TRUE(d.Visible(kSystemLedger));
        d.Type(kOpeningDate, "someday").Key(kOpeningDate, VK_RETURN);
        EXPECT_TRUE(d.Focused(kOpeningDate));
        // The proposed date is looked for only after the posted messages have run, since putting
        // it back may wait for them.
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kOpeningDate), "14/06/24");
        // With the number blank, OK brings the bank details message and the entry is kept to be
        // completed.
        d.SetText(kAccountNumber, "");
        d.Ok();
        EXPECT_EQ(d.Text(kReference), "SYS1") << "the form keeps its contents";
        // Not a ledger: cleared without a word.
        d.Type(kReference, "NOSUCH").Focus(kAccountNumber);
        EXPECT_EQ(d.Text(kReference), "");
    });
    EXPECT_TRUE(trust.Rows(kNewIntBearTable).empty());
    EXPECT_TRUE(Problems().empty());
}

// Prints the report twice to the same file, first with no accounts and then with two, and reads
// the text back each time. The printing routine takes its viewer from the installed services, so
// the recorder is put in beforehand and the former services are restored at the end.
TEST_F(IbaDialogs, TheTrialBalancePdfShowsEachAccountAndItsRows) {
    const GridReportServices previous = SetGridReportServices({nullptr, &RecordViewer});
    const std::string pdf = win::toNativePath((doc->GetScratchFolder() + "\\PrintTrialBalance-Detailed.pdf").str());
    // An ofstream creates a file but not its folders, so they must exist before the old file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(pdf).parent_path());
    { std::ofstream(pdf) << "old"; }
    // The old file holds plain text that pdftotext cannot read as a PDF, so finding the title
    // below proves that it was replaced.
    PrintIbaTrialBalance(*doc);
    ASSERT_EQ(g_viewerCalls.size(), 1u);
    EXPECT_NE(g_viewerCalls[0].find("PrintTrialBalance-Detailed.pdf protected"), std::string::npos);
    std::string text = pdftest::run("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Trust Account IBA Trial Balance as at 14/06/2024"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reference #"), std::string::npos) << "no accounts, no rows";

    // Account 123 is also the beginning of 1234, and all the movements carry 123. "No
    // Transactions" for 1234 shows that numbers are matched whole and not by their first
    // characters.
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/001A"}, {"BANKCODE", "WBC"}, {"BANKBRANCH", "Perth"},
                                    {"BANKACCOUN", "123"}, {"AMOUNT", "287.50"}, {"TRANSNUM", "4"}});
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/001A"}, {"BANKCODE", "WBC"}, {"BANKACCOUN", "1234"}});
    // The sum of the two accounts: 287.50 and nothing.
    trust.SetTotal(kInterestBearing, 287.5);
    // Each balance is the one before plus the amount: 100, then 100 + 200 = 300, then 300 + 0 =
    // 300, then 300 - 12.50 = 287.50, which is also the account's AMOUNT.
    const struct {
        const char* n;
        const char* amount;
        const char* balance;
        const char* rec;
    } moves[] = {{"1", "100", "100", ""}, {"2", "200", "300", ""}, {"3", "0", "300", "17"}, {"4", "-12.50", "287.50", ""}};
    for (const auto& m : moves) {
        std::vector<std::pair<const char*, CString>> v = {{"REFNUM", "2024/001A"}, {"TRANSNUM", m.n},
                                                          {"TRANSDATE", "20240614"}, {"NUMBER", "123"},
                                                          {"NAME", "Payer"},       {"AMOUNT", m.amount},
                                                          {"BALANCE", m.balance}};
        // Only the third movement has a receipt number; for the others the field is left out
        // altogether, so that the report has nothing to print there.
        if (*m.rec) v.push_back({"REC_NUM", m.rec});
        trust.AddRow(kIbatransTable, v);
    }
    PrintIbaTrialBalance(*doc);
    text = pdftest::run("pdftotext -layout '" + pdf + "' -");
    // The first entry joins the transaction number, padded to two digits, with the receipt number
    // of movement 3.
    for (const char* expected : {"03 Rec #:17", "Intr. Bear A/C", "Account: 1234", "No Transactions", "287.50", "12.50",
                                 "Ann Seller", "Debit $"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Neither account has BEHALF_OF filled in, so this label must not appear.
    EXPECT_EQ(text.find("(Acting For)"), std::string::npos);
    // Returns the text from the first place where start occurs to the end of that line, or an
    // empty string when it does not occur. It holds text by reference and so reads the second
    // printing.
    auto line = [&](const char* start) {
        const size_t at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // This would also pass on an empty string; the next check proves that the line for movement 4
    // is there.
    EXPECT_EQ(line("04 ").find("Rec"), std::string::npos);
    EXPECT_NE(line("04 ").find("12.50"), std::string::npos);
    EXPECT_NE(line("03 Rec").find("0.00"), std::string::npos);
    SetGridReportServices(previous);
    EXPECT_TRUE(Problems().empty());
}

// The handlers are looked up only after InstallServices has run. Each entry is asserted before its
// handler is read, as a null entry could not be followed.
TEST_F(IbaDialogs, TheCommandsHaveTheirHandlers) {
    trust::InstallServices();
    // The casts give the ids one common type, which the braced list needs to be deduced.
    for (unsigned id : {unsigned(ID_IBA_CREATE), unsigned(ID_IBA_TRIAL_BALANCE), unsigned(ID_INTEREST_BEARING_STARTUP)}) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->handler, nullptr) << id;
    }
}

}  // namespace
