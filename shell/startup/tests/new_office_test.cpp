// A new office built from an empty data folder: the starting tables, the start-up's own
// upgrade to version 79 with its one setup record, every index file, and a summary that
// reads the new tables without a message.
#include "core/settlement_doc.h"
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

}  // namespace
