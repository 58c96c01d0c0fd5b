// A new office built from an empty data folder: the starting tables, the start-up's own
// upgrade to version 79 with its one setup record, every index file, and a summary that
// reads the new tables without a message.
#include "core/office_settings.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "shell/startup/about_info.h"
#include "shell/startup/file_summary.h"
#include "shell/startup/new_office.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

namespace {

TEST(NewOffice, EmptyFolderBecomesAWorkingOfficeAtTheCurrentVersion) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));
    ASSERT_TRUE(shell::IndexNewOffice(*doc));
    EXPECT_EQ(shell::ReadDatabaseVersion(*doc), 79);
    EXPECT_EQ(startuptest::RecordCount(office, "setup.dbf"), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});

    // Built once: a second run finds every table there.
    ASSERT_TRUE(shell::CreateStartingTables(*doc));
    EXPECT_EQ(startuptest::RecordCount(office, "setup.dbf"), 1);

    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf",
                                 {{"REFNUM", "N1"}, {"PROPADD", "3 Hay St"}, {"P_SETTCOMP", "X"}}));
    ASSERT_TRUE(shell::IndexNewOffice(*doc));
    doc->m_firmCode = "X";
    doc->m_currentRefNum = "N1";
    shell::RefreshFileSummary(*doc);
    EXPECT_EQ(doc->GetPropertyAddress(), CString("Prop : 3 Hay St "));
    EXPECT_EQ(doc->GetActingForSummary(), CString("Acting for Buyer"));
    EXPECT_EQ(doc->GetConditionsSummary(), CString("No Conditions in Database"));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// What a new user finds in the rates library: the settings record, every scale and the
// water scales each with one record; the fee scales and the concession already charge.
TEST(NewOffice, RatesTablesStartWithTheirOneRecord) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));

    for (int table : {10, 26, 8, 9, 11, 12, 13, 14, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 83, 84, 94,
                      95, 96, 97, 98, 99, 100, 101, 102, 105, 106, 113, 114, 115, 116, 118})
        EXPECT_EQ(startuptest::RecordCount(office, TableCatalog[table]), 1) << TableCatalog[table];

    OfficeSettingsRecord settings;
    ASSERT_TRUE(settings.Read(*doc));
    EXPECT_DOUBLE_EQ(settings.Number("RateVSFe2"), 62.50);
    EXPECT_DOUBLE_EQ(settings.Number("RatePSFee"), 110.00);
    EXPECT_EQ(settings.Text("RATEGSTD"), "20000701");
    EXPECT_FALSE(settings.Flag("SPLITDISB"));

    double gst = 0, charge = 0;
    char code = 0;
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("settstafh5", &gst, &code, &charge, 500000), 13433.00);
    EXPECT_EQ(code, 'F');
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("SettPse5", &gst, &code, &charge, 300000), 1175.45);
    EXPECT_DOUBLE_EQ(charge, 1293.00);
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("SettVse2B", &gst, &code, &charge, 150000), 875.45);
    // The other scales charge nothing until the office enters its rates; a duty scale of
    // zeros has nothing above its top band, which it reports as -1.
    struct Blank {
        const char* scale;
        double charge;
    };
    for (const Blank& b : {Blank{"settsta5", -1}, Blank{"SettLtax", 0}, Blank{"settafe2", 0}, Blank{"setttra4", 0},
                           Blank{"WATERRATESM", 0}, Blank{"WATERRATESX", 0}}) {
        EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount(b.scale, &gst, &code, &charge, 500000), b.charge) << b.scale;
        EXPECT_EQ(code, ' ') << b.scale;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

}  // namespace
