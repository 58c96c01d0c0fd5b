// "Auto Journal Balance Sheet", "Auto Payments" and their pick lists through the test driver:
// the captions of the payments mode, the green settled rows, the tick order, the message
// for a pick list of an unticked row, a pick list's mask whatever the sort, and OK posting
// the ticked files and refilling the list.
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/auto_journal.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using mfc::testing::Dialog;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_ADJUST_CANCEL_SCREENSHOTS, name); }

class AutoJournalDialogs : public trustuitest::TrustDialogTest {
protected:
    void SetUp() override {
        trust.office.clock.setLocal(2024, 6, 20, 10, 0, 0);
        trust.SetTotal(kNextJournal, 40);
        trust.AddLedger("2024/0009", 0);
        for (const char* ref : {"2024/0001", "2024/0002", "2024/0003"}) {
            trust.AddLedger(ref, 100);
            trust.AddRow(kCondsTable, {{"REFNUM", ref}, {"DATEASET", CString(ref) == "2024/0002" ? "20240610" : ""}});
            trust.AddRow(kPropsTable, {{"REFNUM", ref}, {"PROPADD", "12 Smith Street, PERTH"}});
            trust.AddRow(kBalanceTable, {{"REFNUM", ref}, {"BALAUTO", "T"}, {"BALCHEQ", "T"},
                                         {"CHEQTA1", "T"}, {"CHEQ1", "10"}, {"CHEQREF1", "2024/0009"}, {"CHEQFOR1", "Fees"},
                                         {"CHEQTA2", "T"}, {"CHEQ2", "30"}, {"CHEQREF2", "2024/0009"}, {"CHEQFOR2", "Rates"},
                                         {"CHEQTA3", "T"}, {"CHEQ3", "5"}, {"CHEQTYP3", "T"}, {"CHEQTO3", "Water Corp"}});
        }
        doc = trust.NewSession();
    }
    CXTPReportRow* Row(CAutoJournal& dlg, int i) { return dlg.m_grid.GetRows()->GetAt(i); }
    // Column 2 holds the tick box; toggling it through the grid lets the dialog keep its tick
    // order.
    void Tick(CAutoJournal& dlg, int i) { dlg.m_grid.ToggleCheck(Row(dlg, i), dlg.m_grid.GetColumns()->GetAt(2)); }
    // The mode is set between construction and running, because the captions and the rows listed
    // depend on it: 1 is journals, 0 is payments.
    void Run(int mode, const std::function<void(Dialog&, CAutoJournal&)>& script) {
        CAutoJournal dlg(*doc);
        dlg.m_mode = mode;
        RunDialog(dlg, script);
    }
};

TEST_F(AutoJournalDialogs, TheTickOrderThePickListAndTheRun) {
    ui.ExpectMessageBox("You must select the Tick Box before modifying this Payment!");
    ui.ExpectMessageBox("Are you sure you want to make Auto Journal", IDYES);
    ui.ExpectMessageBox("5 Journal(s) Created Automatically");
    ui.OnDialog<CAutoJournalPickList>([&](Dialog& d, CAutoJournalPickList& list) {
        EXPECT_EQ(d.Caption(), "Auto Payment Journal List");
        ASSERT_EQ(list.m_grid.GetRecords()->GetCount(), 2);
        // Line 1 unticked: only line 2 is posted for this file.
        list.m_grid.GetRecords()->GetAt(0)->GetItem(4)->SetChecked(FALSE);
        d.wnd()->SaveScreenshot(Screenshot("auto_journal_list.png").c_str());
        d.Ok();
    });
    Run(1, [&](Dialog& d, CAutoJournal& dlg) {
        EXPECT_EQ(d.Caption(), "Auto Journal Balance Sheet");
        EXPECT_EQ(d.Text(IDOK), "Journal");
        ASSERT_EQ(dlg.m_grid.GetRows()->GetCount(), 3);
        EXPECT_EQ(Row(dlg, 1)->GetRecord()->GetItem(0)->GetBackgroundColor(), RGB(0, 255, 0));
        EXPECT_EQ(Row(dlg, 0)->GetRecord()->GetItem(1)->GetCaption(nullptr), "12 Smith Street, PERTH");
        dlg.OpenPickList(0);  // not ticked yet: the message
        // The order follows the ticking and not the rows. Ticking 2, 0, 1 gives {2, 0, 1};
        // unticking 2 leaves {0, 1}, and ticking it again puts it at the end, {0, 1, 2}.
        for (int i : {2, 0, 1}) Tick(dlg, i);
        Tick(dlg, 2);
        Tick(dlg, 2);
        EXPECT_EQ(dlg.m_tickOrder, (std::vector<unsigned>{0, 1, 2}));
        d.wnd()->SaveScreenshot(Screenshot("auto_journal.png").c_str());
        dlg.OpenPickList(0);
        EXPECT_EQ(Row(dlg, 0)->GetRecord()->GetItem(0)->GetItemData(), 2u);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        // The first file's line 1 is still to be journalled.
        ASSERT_EQ(dlg.m_grid.GetRows()->GetCount(), 1);
        // The refilled list has other rows, so the old tick order must not survive into it.
        EXPECT_TRUE(dlg.m_tickOrder.empty());
    });
    // 30 from the first file and 10 + 30 from each of the other two make 110.
    EXPECT_EQ(trust.Ledger("2024/0009")["CLOSINGBAL"], "110.00");
}

TEST_F(AutoJournalDialogs, ThePaymentsModeReadsItsCaptions) {
    Run(0, [&](Dialog& d, CAutoJournal& dlg) {
        EXPECT_EQ(d.Caption(), "Auto Payments");
        EXPECT_EQ(d.Text(IDOK), "Payments");
        ASSERT_EQ(dlg.m_grid.GetRows()->GetCount(), 3);
        EXPECT_EQ(Row(dlg, 0)->GetRecord()->GetItem(0)->GetItemData(), 4u);
    });
    CAutoPaymentsSelect select(*doc);
    select.m_reference = "2024/0001";
    select.m_mask = 4;
    ui.OnDialog<CAutoPaymentsSelect>([&](Dialog& d, CAutoPaymentsSelect& list) {
        EXPECT_EQ(d.Caption(), "Auto Payment Cheque List");
        ASSERT_EQ(list.m_grid.GetRecords()->GetCount(), 1);
        EXPECT_TRUE(list.m_grid.GetRecords()->GetAt(0)->GetItem(4)->IsChecked());
        d.wnd()->SaveScreenshot(Screenshot("auto_payments_select.png").c_str());
        d.Ok();
    });
    ASSERT_EQ(select.DoModal(), IDOK);
    // The list had a single record, yet OK gives back 4 and not 1: the bit follows the balance
    // line and not the record's place in the list.
    EXPECT_EQ(select.m_mask, 4u);
}

}  // namespace
