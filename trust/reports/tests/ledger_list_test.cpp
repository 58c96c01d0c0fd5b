// The ledger list: its three orders (a name order rebuilding its own index first, so a
// ledger added since the last print still takes its place), deleted ledgers, the balance
// column, an empty table, a rebuild that fails; and the main window's command through the
// test driver, saved as a PNG: the order dialog from "Reference Number", the list stored
// and shown only after OK, the connection given back either way.
#include "controls/grid_report/print_grid_report.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/reports/ui/install.h"
#include "trust/reports/ui/ledger_list.h"
#include "trust/reports/tests/reports_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace trust;
using namespace trust::reports;
using mfc::testing::Dialog;
using reportstest::Cells;
using reportstest::Screenshot;
using reportstest::ServiceRecorder;

// Tests add ledgers and then either fill a list directly, through Fill and Listed, or run the
// window's command, through RunCommand. `services` records what is passed to the viewer, so a test
// can tell a stored and shown list from one that was only filled.
class LedgerList : public reportstest::ReportOffice {
protected:
    LedgerList() { InstallWindowRoutes(); }
    ~LedgerList() override { RemoveWindowRoutes(); }

    // Adds a row to the ledger table only. The name indexes are not touched, which is what the
    // rebuilding tests depend on.
    void Add(const char* reference, const char* seller, const char* buyer, const char* balance = "0",
             bool deleted = false, const char* property = "") {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"VENDOR", seller}, {"PURCHASER", buyer},
                                     {"PROPADD", property}, {"CLOSINGBAL", balance}},
                     deleted);
    }
    // Makes a new report on each call, so rows of an earlier order cannot remain. It fills the
    // list without storing or showing it.
    Cells Fill(int order) {
        report = std::make_unique<CPrintGridReport>();
        FillLedgerList(*doc, *report, order);
        return reportstest::ReadCells(*report);
    }
    // Columns 1 and 2 of each row: the number (right-aligned, ">") and the reference.
    std::vector<std::string> Listed(int order) {
        std::vector<std::string> out;
        for (const auto& row : Fill(order)) out.push_back(row[0] + " " + row[1]);
        return out;
    }
    // The index files lie in the office's database folder, where the tests look for them, remove
    // them or block them.
    std::string IndexFile(const char* file) { return Native(doc->GetDataBaseDir() + file); }
    // Runs command 32992; `script` works on the order dialog.
    std::vector<std::string> RunCommand(const std::function<void(Dialog&, CTrustPrintLedgerList&)>& script) {
        InstallReportServices();
        // The script is registered before the command runs, because the dialog opens and closes
        // inside RunCommand.
        ui.OnDialog<CTrustPrintLedgerList>(script);
        shell::testing::RecordingContext ctx(ID_PRINT_LEDGER_LIST, doc.get());
        shell::RuleInputs in;
        // The rights are set wide so that the user's permissions do not keep the command from
        // running.
        in.rights.TRUST_FLAG = 0xFFFF;
        // The command counts as run even if its dialog is cancelled; the returned log shows what
        // it did with the connection.
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        return ctx.log;
    }

    mfc::testing::UiDriver ui;
    ServiceRecorder services;
    std::unique_ptr<CPrintGridReport> report;
};

TEST_F(LedgerList, EachOrderListsByItsKeyNumberedFromOne) {
    // The ledgers are added out of order for the three keys, so a list in record order would fail
    // in each case. Sellers sort as Adams, Jones, Smith, which gives references 3, 1, 2.
    Add("2026/0002", "Smith", "Young");
    Add("2026/0003", "Adams", "Zeta");
    Add("2026/0001", "Jones", "Brown");
    struct Case {
        int order;
        std::vector<std::string> listed;
    };
    for (const Case& c : {Case{kLedgerOrderReference, {">1 2026/0001", ">2 2026/0002", ">3 2026/0003"}},
                          Case{kLedgerOrderSeller, {">1 2026/0003", ">2 2026/0001", ">3 2026/0002"}},
                          Case{kLedgerOrderBuyer, {">1 2026/0001", ">2 2026/0002", ">3 2026/0003"}}}) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(Listed(c.order), c.listed);
    }
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Ledger List as at 15/03/2026 10:30:00");
    // The loop has printed both name orders, and each leaves its own index file behind.
    EXPECT_TRUE(std::filesystem::exists(IndexFile(kSellerIndexFile)));
    EXPECT_TRUE(std::filesystem::exists(IndexFile(kBuyerIndexFile)));
}

// Postings leave the name indexes alone: the next print rebuilds the one it reads.
TEST_F(LedgerList, ANameOrderRebuildsItsIndexBeforeEachPrint) {
    Add("2026/0001", "Smith", "Young");
    Add("2026/0002", "Adams", "Zeta");
    ASSERT_EQ(Listed(kLedgerOrderSeller), (std::vector<std::string>{">1 2026/0002", ">2 2026/0001"}));
    // This ledger is added after the seller index was made. Reading the old index would miss it;
    // after the rebuild Jones stands between Adams and Smith.
    Add("2026/0003", "Jones", "Able");
    EXPECT_EQ(Listed(kLedgerOrderSeller), (std::vector<std::string>{">1 2026/0002", ">2 2026/0003", ">3 2026/0001"}));
    // The buyer order has its own index and sorts the new ledger first, as Able.
    EXPECT_EQ(Listed(kLedgerOrderBuyer), (std::vector<std::string>{">1 2026/0003", ">2 2026/0001", ">3 2026/0002"}));
}

TEST_F(LedgerList, ADeletedLedgerTakesNoNumberAndBalancesAreRightAligned) {
    Add("2026/0001", "Adams", "Brown", "-1250.5", false, "1 Hay St");
    // The deleted ledger lies between the two others, so a number spent on it would show as a gap:
    // the last row must be 2, not 3.
    Add("2026/0002", "Baker", "Clark", "99", true);
    Add("2026/0003", "Cole", "Dunn", "2500");
    // The reference order and a name order read through different indexes, and both have to pass
    // over the deleted ledger.
    for (int order : {kLedgerOrderReference, kLedgerOrderSeller}) {
        SCOPED_TRACE(order);
        const Cells rows = Fill(order);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{">1", "2026/0001", "Adams", "Brown", "1 Hay St", ">-1,250.50"}));
        EXPECT_EQ(rows[1], (std::vector<std::string>{">2", "2026/0003", "Cole", "Dunn", "", ">2,500.00"}));
    }
}

TEST_F(LedgerList, AnEmptyTableIsStoredWithTheTitleAndCaptionsOnly) {
    // Printing stores the list and hands it to the viewer even though no ledger exists; an empty
    // list is not treated as nothing to print.
    PrintLedgerList(*doc, kLedgerOrderSeller);
    ASSERT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("-TrustAccountLedgerList_20260315103000.pdf"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Native(doc->GetScratchFolder() + "\\TrustAccountLedgerList_20260315103000.pdf")));

    EXPECT_TRUE(Fill(kLedgerOrderSeller).empty());
    // Captions and widths are not among the cells ReadCells returns, so they are read from the
    // grid source.
    ReportGridSource source(report->ReportColumns(), report->ReportRecords());
    ASSERT_EQ(source.ColumnCount(), 6);
    std::vector<std::string> captions;
    std::vector<int> widths;
    for (int c = 0; c < 6; ++c) {
        captions.push_back(source.ColumnCaption(c).str());
        widths.push_back(source.ColumnWidth(c));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"# ", "Ref. #", "Sellers Name", "Buyers Name", "Property Addr.",
                                                  "Balance."}));
    EXPECT_EQ(widths, (std::vector<int>{30, 50, 150, 150, 200, 80}));
}

// A name index that cannot be made: the rebuild's message, then the open's, and the list
// goes on with the title and captions only.
TEST_F(LedgerList, AFailedRebuildSaysSoAndTheListGoesOn) {
    Add("2026/0001", "Adams", "Brown");
    // A directory with the index's name stands in its place, so the file can be neither created
    // nor opened. Both steps report it, in this order, and Fill returns without rows.
    std::filesystem::create_directories(IndexFile(kSellerIndexFile));
    ui.ExpectMessageBoxContaining("Unable to reindex", IDOK);
    ui.ExpectMessageBoxContaining("ledgersVedor.mdx", IDOK);
    EXPECT_TRUE(Fill(kLedgerOrderSeller).empty());
    EXPECT_EQ(report->Title, "Demo Settlements - Trust Account Ledger List as at 15/03/2026 10:30:00");
    // The directory is empty, so remove() takes it away. The next print then builds the index and
    // lists the ledger, which shows that the failure leaves nothing behind that blocks a later
    // one.
    std::filesystem::remove(IndexFile(kSellerIndexFile));
    EXPECT_EQ(Listed(kLedgerOrderSeller), (std::vector<std::string>{">1 2026/0001"}));
}

TEST_F(LedgerList, TheCommandPrintsInTheChosenOrderAfterOk) {
    Add("2026/0001", "Smith", "Young");
    Add("2026/0002", "Adams", "Zeta");
    // Any seller index is removed first, so the file found at the end must have been built by this
    // command.
    std::filesystem::remove(IndexFile(kSellerIndexFile));
    const auto log = RunCommand([&](Dialog& d, CTrustPrintLedgerList& dialog) {
        EXPECT_EQ(d.Caption(), "Print Ledger List");
        // The dialog opens with the reference order chosen; the script changes it to the seller
        // order before OK.
        EXPECT_TRUE(d.Checked(kIdcOrderReference));
        EXPECT_FALSE(d.Checked(kIdcOrderSeller));
        EXPECT_EQ(d.Text(kIdcOrderBuyer), "Buyer Name");
        EXPECT_TRUE(dialog.SaveScreenshot(Screenshot("trust_reports_ledger_list.png").c_str()));
        d.Check(kIdcOrderSeller).Ok();
    });
    // The connection is given back exactly once, and nothing else is logged.
    EXPECT_EQ(log, (std::vector<std::string>{"release"}));
    ASSERT_EQ(services.viewer.size(), 1u);
    EXPECT_NE(services.viewer[0].find("-TrustAccountLedgerList_"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(IndexFile(kSellerIndexFile)));
}

TEST_F(LedgerList, CancelPrintsNothingAndGivesTheConnectionBack) {
    Add("2026/0001", "Smith", "Young");
    // The order is changed before Cancel, so a command that ignored the cancel would rebuild the
    // seller index. Its absence below shows that no list was begun.
    const auto log = RunCommand([](Dialog& d, CTrustPrintLedgerList&) { d.Check(kIdcOrderSeller).Cancel(); });
    EXPECT_EQ(log, (std::vector<std::string>{"release"}));
    EXPECT_TRUE(services.viewer.empty());
    EXPECT_FALSE(std::filesystem::exists(IndexFile(kSellerIndexFile)));
    // The scratch folder has to exist here, as the iterator throws on a missing directory.
    for (const auto& entry : std::filesystem::directory_iterator(Native(doc->GetScratchFolder())))
        EXPECT_EQ(entry.path().filename().string().find("TrustAccountLedgerList"), std::string::npos);
}

}  // namespace
