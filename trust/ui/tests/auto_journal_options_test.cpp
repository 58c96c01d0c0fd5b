// "Trust Auto Journal Options" through the test driver: the rows each page enables with
// and without office settings, the fixed labels saved as NAME, a page never shown saved as
// it was loaded, and two pages without a variant leaving records 21 to 40 alone.
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/auto_journal_options.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/ui/auto_journal_options.h"
#include "trust/ui/tests/trust_dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;
using mfc::testing::Dialog;

// Number of the table that holds the SEPGSTONFE setting, as passed to SetOnRows.
constexpr int kSettmisc = 10;

std::string Screenshot(const char* name) { return trustuitest::ScreenshotPath(NORVA_ADJUST_CANCEL_SCREENSHOTS, name); }

class AutoJournalOptionsSheet : public trustuitest::TrustDialogTest {
protected:
    // Tops the table up to 40 records, adding just those that are not there yet. The "Kind n"
    // names differ from the dialog's fixed labels, so a record's name tells whether its page was
    // written with the labels or left as loaded.
    void SetUp() override {
        doc = trust.NewSession();
        for (size_t r = trust.Rows(kAutoJOptTable).size(); r < 40; ++r) {
            CString name;
            name.Format("Kind %d", int(r + 1));
            trust.AddRow(kAutoJOptTable, {{"DISPLAY", "F"}, {"NAME", name}, {"ODDMONTH", "A1"}, {"EVENMONTH", "B1"}});
        }
    }
    // The enabled rows (1 to 10) of a page as shown.
    std::vector<int> EnabledRows(CTrustAutoJournalOptionsPage& page) {
        // The row controls belong to the page and not to the sheet, so the page gets a driver of
        // its own. Row k has control 2010 + k: row 8 is 2018.
        Dialog d(&page, ui);
        std::vector<int> rows;
        for (int k = 1; k <= kAutoJournalRows; ++k)
            if (d.Enabled(2010 + k)) rows.push_back(k);
        return rows;
    }
    // Handles the messages posted while the sheet opens before the script looks at it, and presses
    // OK afterwards unless the script closed the sheet, so the table read after Run holds what was
    // saved.
    void Run(const std::function<void(Dialog&, CTrustAutoJournalSheet&)>& script) {
        ui.OnDialog<CTrustAutoJournalSheet>([&](Dialog& d, CTrustAutoJournalSheet& sheet) {
            ui.RunPostedMessages();
            script(d, sheet);
            if (d.IsOpen()) d.Ok();
        });
        RunAutoJournalOptions(*doc);
    }
};

TEST_F(AutoJournalOptionsSheet, WithoutSettingsEachPageEnablesItsFixedRows) {
    const auto before = trust.Rows(kAutoJOptTable);
    Run([&](Dialog& d, CTrustAutoJournalSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Trust Auto Journal Options");
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.m_pages[0].GetCaption(), "Settlement 1-10");
        EXPECT_EQ(sheet.m_pages[1].GetCaption(), "Settlement 11-20");
        EXPECT_EQ(EnabledRows(sheet.m_pages[0]), (std::vector<int>{8, 9}));
        Dialog page1(&sheet.m_pages[0], ui);
        EXPECT_EQ(page1.Text(1768 + 5), "Total GST");
        d.wnd()->SaveScreenshot(Screenshot("auto_journal_options.png").c_str());
        // The second page has to be shown before its rows are read or edited, since a page that
        // was never shown keeps its loaded contents.
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(EnabledRows(sheet.m_pages[1]), (std::vector<int>{1, 3, 4, 10}));
        Dialog page2(&sheet.m_pages[1], ui);
        EXPECT_EQ(page2.Text(1768 + 10), "Misc Amt");
        page2.SetText(2010 + 1, "2024/0001");
    });
    // Records count on across the pages: row 5 of the first page is after[4], and row 1 of the
    // second page is record 11, after[10]. The reference typed into that row arrives in ODDMONTH.
    auto after = trust.Rows(kAutoJOptTable);
    EXPECT_EQ(after[4]["NAME"], "Total GST");
    EXPECT_EQ(after[7]["DISPLAY"], "T");
    EXPECT_EQ(after[0]["DISPLAY"], "F");
    EXPECT_EQ(after[10]["ODDMONTH"], "2024/0001");
    EXPECT_EQ(after[19]["NAME"], "Misc Amt");
    for (size_t r = 20; r < 40; ++r) EXPECT_EQ(after[r], before[r]) << r + 1;
}

TEST_F(AutoJournalOptionsSheet, SeparateGstIsSavedAsDisburseGstAndAnUnshownPageAsLoaded) {
    // Set before the sheet opens. Row 5 then joins rows 8 and 9, and its label changes from "Total
    // GST" to "Disburse GST".
    trusttest::SetOnRows(*doc, kSettmisc, 0, "SEPGSTONFE", "T");
    trusttest::SetOnRows(*doc, kAutoJOptTable, 0, "DISPLAY", "T");
    trusttest::SetOnRows(*doc, kAutoJOptTable, 0, "EVENMONTH", "2024/0007");
    const auto before = trust.Rows(kAutoJOptTable);
    Run([&](Dialog&, CTrustAutoJournalSheet& sheet) {
        EXPECT_EQ(EnabledRows(sheet.m_pages[0]), (std::vector<int>{5, 8, 9}));
    });
    auto after = trust.Rows(kAutoJOptTable);
    EXPECT_EQ(after[4]["NAME"], "Disburse GST");
    EXPECT_EQ(after[4]["DISPLAY"], "T");
    // The second page was never activated here, so records 11 to 20 must come back equal in every
    // field, including their "Kind n" names.
    for (size_t r = 10; r < 20; ++r) EXPECT_EQ(after[r], before[r]) << r + 1;
}

TEST(AutoJournalPageRules, TheSecondPageFollowsEverySetting) {
    // With all five settings on, the second page enables its ten rows, against rows 1, 3, 4 and 10
    // without settings.
    AutoJournalSettings all{true, true, true, true, true};
    AutoJournalPage rows{};
    ApplyAutoJournalPageRules(2, all, rows);
    for (int k = 0; k < kAutoJournalRows; ++k) EXPECT_TRUE(rows[size_t(k)].enabled) << k + 1;
    EXPECT_EQ(rows[0].name, "Sett Fees");
    EXPECT_EQ(rows[1].name, "Disburse");
    EXPECT_EQ(rows[7].name, "Sett Fee GST");
    // On page 3 row 3 goes in enabled and stays so, row 9 is switched on by the rules, and row 1
    // stays off. The rules therefore do not reset a row they have nothing to say about.
    AutoJournalPage page3{};
    page3[2].enabled = true;
    ApplyAutoJournalPageRules(3, all, page3);
    EXPECT_TRUE(page3[2].enabled);
    EXPECT_TRUE(page3[8].enabled);
    EXPECT_FALSE(page3[0].enabled);
    // Pages 3 and 4 are the two halves of a variant, so page 4 reads 11-20 and page 3 reads 1-10.
    EXPECT_EQ(AutoJournalPageCaption(4, JournalPageVariant::Mortgage), "Mortgage 11-20");
    EXPECT_EQ(AutoJournalPageCaption(3, JournalPageVariant::General), "General 1-10");
}

}  // namespace
