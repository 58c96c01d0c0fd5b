// The company database dialog through the headless driver: the buttons it shows for a list
// of companies, the one selected when it opens, and what OK and Cancel hand back.
#include "settings/ui/select_settlement_database.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

std::vector<CString> Companies(int count) {
    std::vector<CString> names;
    for (int n = 1; n <= count; ++n) {
        CString name;
        name.Format("Company %d", n);
        names.push_back(name);
    }
    return names;
}

TEST(CompanyDatabaseDialog, OffersTheFirstFiveCompaniesAndHandsBackTheChoice) {
    struct Case {
        int companies;
        int choose;  // -1: Cancel
        bool ok;
        int selected;
    };
    for (const Case& c : {Case{1, 0, true, 0}, Case{6, 4, true, 4}, Case{3, 1, true, 1}, Case{3, -1, false, -7}}) {
        mfc::testing::UiDriver ui;
        const std::vector<CString> names = Companies(c.companies);
        int opened = 0;
        ui.OnDialog<CSelectSettlementDatabase>([&](mfc::testing::Dialog& d, CSelectSettlementDatabase& dialog) {
            ++opened;
            EXPECT_EQ(d.Caption(), "Select Norva Plus Database");
            EXPECT_EQ(d.Text(CSelectSettlementDatabase::IDC_PROMPT), "Please select the sSettlements Database to connect to");
            for (int n = 0; n < CSelectSettlementDatabase::kButtons; ++n) {
                const int id = CSelectSettlementDatabase::IDC_COMPANY_FIRST + n;
                EXPECT_EQ(d.Visible(id), n < c.companies) << c.companies << " companies, button " << n;
                if (n < c.companies) {
                    EXPECT_EQ(d.Text(id), names[size_t(n)]);
                }
            }
            EXPECT_TRUE(d.Checked(CSelectSettlementDatabase::IDC_COMPANY_FIRST)) << "the first is chosen at first";
            EXPECT_EQ(dialog.m_btnOk.GetBitmapID(), 28u);
            EXPECT_EQ(dialog.m_btnCancel.GetBitmapID(), 13u);
            if (c.choose < 0) {
                d.Cancel();
            } else {
                d.Check(CSelectSettlementDatabase::IDC_COMPANY_FIRST + c.choose).Ok();
            }
        });
        int selected = -7;
        EXPECT_EQ(RunCompanyDatabaseDialog(names, selected), c.ok) << c.companies;
        EXPECT_EQ(selected, c.selected) << c.companies;
        EXPECT_EQ(opened, 1);
    }
}

}  // namespace
