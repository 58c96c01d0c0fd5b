// The statement and cheque-split templates dialog through the window driver: the five names
// shown, a chosen template kept by its file name only and cut to the field, OK without a
// change writing the same names, Cancel writing nothing, a held setup table, and the command.
#include "calc/ui/statement_templates.h"

#include "calc/tests/support/calc_office.h"
#include "calc/ui/install.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using mfc::testing::Dialog;

// The tests open the templates dialog through its command, let a script press its buttons, and
// then read the setup table to see which names were stored. Run() registers the script first,
// because the dialog lives and ends inside the command. Tests that press a chooser button also
// register a file dialog handler, which answers in place of the user. Stored() opens the table
// anew each time, so it sees what was written and not what the dialog holds.
class StatementTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        std::vector<coretest::TestField> fields;
        // The columns come from the dialog's own list of fields, so the table always has the ones
        // it reads and writes. The width of 100 is what a long name is cut to.
        for (const char* name : CStatementChqSplits::kFields) fields.push_back({name, 'C', 100});
        ASSERT_TRUE(office.office.MakeCatalogTable(kSetupTable, fields));
        ASSERT_TRUE(office.office.AppendRow(SetupPath(), {{"SELL_STAT", "(STATV1) Old.dot"},
                                                          {"BUY_STAT", "(STATP1) Statement To Purchaser.dot"},
                                                          {"AGENTSTAT", "Agent.dot"},
                                                          {"LENDSPLIT", "Lender.dot"},
                                                          {"AGENTSPLIT", ""}}));
    }
    CString SetupPath() const { return office.office.dataDir + "\\" + TableCatalog[kSetupTable]; }
    std::string Stored(const char* field) {
        DATA4* t = d4open(office.office.Builder(), SetupPath());
        if (!t) return "?";
        // The template names are kept in the table's first record, the only one SetUp adds.
        d4top(t);
        CString text = f4str(d4field(t, field));
        d4close(t);
        text.TrimRight();
        return text.GetString();
    }
    void Run(const std::function<void(Dialog&)>& script) {
        ui.OnDialog<CStatementChqSplits>([&](Dialog& d, CStatementChqSplits&) {
            script(d);
            // A dialog the script leaves open is cancelled, so the command can return.
            if (d.IsOpen()) d.Cancel();
        });
        shell::testing::RecordingContext ctx(ID_STATEMENT_CHEQUE_SPLITS, office.doc.get());
        calc::RunStatementChqSplitsCommand(ctx);
        // The context ends with this function, so its log is copied for the checks that follow.
        log = ctx.log;
    }

    calctest::CalcOffice office;
    coretest::MessageBoxRecorder boxes;
    mfc::testing::UiDriver ui;
    std::vector<std::string> log;
};

TEST_F(StatementTemplates, ShowsTheNamesAndStoresAChosenTemplateByItsFileName) {
    // 116 letters and the four characters of .dot make 120, which is 20 more than the field holds.
    // The stored name is therefore 100 letters with no extension.
    const std::string longName = std::string(116, 'L') + ".dot";
    int chooser = 0;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.defaultExt, "dot");
        EXPECT_EQ(r.fileName, "*.dot");
        EXPECT_EQ(r.filter, "Word Templates Files (*.dot)|*.dot|All Files (*.*)|*.*||");
        // The mask picks out the two flags that matter here, so other flags in the request do not
        // affect the check.
        EXPECT_EQ(r.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), DWORD(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
        ++chooser;
        if (chooser == 1) r.result = {"C:\\x\\(STATV1) Statement To Vendor.dot"};
        if (chooser == 2) r.result = {CString("C:\\deep\\folder\\") + longName.c_str()};
        // The first two calls choose a file and the third returns false, as Cancel in the chooser
        // would.
        return chooser <= 2;
    });
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Statement and Cheque Splits");
        EXPECT_EQ(d.Text(2463), "(STATV1) Old.dot");
        EXPECT_EQ(d.Text(1211), "(STATP1) Statement To Purchaser.dot");
        EXPECT_EQ(d.Text(1049), "");
        // The handler returns a full path, but only the part after the last backslash reaches the
        // box.
        d.Click(2462);
        EXPECT_EQ(d.Text(2463), "(STATV1) Statement To Vendor.dot");
        d.Click(1050);
        // A chooser left with Cancel keeps the box.
        d.Click(1790);
        EXPECT_EQ(d.Text(1789), "Lender.dot");
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
        d.wnd()->SaveScreenshot((win::testing::BuildPath(NORVA_CALC_SCREENSHOTS) + "/statement_templates.png").c_str());
        d.Ok();
    });
    EXPECT_EQ(chooser, 3);
    EXPECT_EQ(Stored("SELL_STAT"), "(STATV1) Statement To Vendor.dot");
    EXPECT_EQ(Stored("AGENTSPLIT"), longName.substr(0, 100));
    EXPECT_EQ(Stored("LENDSPLIT"), "Lender.dot");
    EXPECT_EQ(log.back(), "release");
}

TEST_F(StatementTemplates, OkUnchangedWritesTheSameNamesAndCancelWritesNothing) {
    // OK with nothing chosen has to leave the names as they were, spaces and brackets included.
    Run([](Dialog& d) { d.Ok(); });
    EXPECT_EQ(Stored("SELL_STAT"), "(STATV1) Old.dot");
    EXPECT_EQ(Stored("AGENTSTAT"), "Agent.dot");
    ui.OnFileDialog([](mfc::ui::FileDialogRequest& r) {
        r.result = {"C:\\x\\New.dot"};
        return true;
    });
    Run([](Dialog& d) {
        // A template is chosen before the Cancel, so the old name in the table shows that a choice
        // stays in the dialog until OK.
        d.Click(2462);
        d.Cancel();
    });
    EXPECT_EQ(Stored("SELL_STAT"), "(STATV1) Old.dot");
}

TEST_F(StatementTemplates, AHeldSetupTableSaysNotSavedAndKeepsTheDialogOpen) {
    ui.OnFileDialog([](mfc::ui::FileDialogRequest& r) {
        r.result = {"C:\\x\\New.dot"};
        return true;
    });
    DATA4* other = d4open(office.office.Builder(), SetupPath());
    ASSERT_NE(other, nullptr);
    // The whole table is locked from a second opening of it, so the dialog's first OK cannot
    // write.
    ASSERT_EQ(d4lockAll(other), 0);
    Run([&](Dialog& d) {
        d.Click(2462);
        d.Ok();
        // The failed save keeps the dialog open with its choice. After the lock is lifted, OK
        // succeeds without choosing again, and New.dot is stored.
        EXPECT_TRUE(d.IsOpen());
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_NE(boxes.Texts().back().Find("Statement and Cheque Splits"), -1);
        d4unlock(other);
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    d4close(other);
    EXPECT_EQ(Stored("SELL_STAT"), "New.dot");
}

}  // namespace
