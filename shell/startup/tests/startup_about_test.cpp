// The About texts, the database version they show, and the office statistics gathered for
// the gateway: active users with their workstations, the yearly counts, the firm class that
// drops the counts, and the missing gateway library.
#include "core/user_message.h"
#include "shell/startup/about_info.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the About texts as plain string functions, then the byte substitution over its whole
// range, then the statistics against a small office with known rows. The Statistics fixture writes
// the setup, users, file, conditions and company tables that the gathering reads, with rows on
// both sides of each rule. The firm code on the session selects the company record, so a test can
// change the firm's class by changing that code. Sending is tested only up to the loading of the
// gateway library.
TEST(AboutTexts, VersionBuildAndDatabase) {
    EXPECT_EQ(shell::AboutBuildNumberText("412"), CString("Build Number 412"));
    // The first three parts are joined with points and the fourth, the build number, is left out.
    EXPECT_EQ(shell::AboutVersionText("3,1,4,412"), CString("Norva Plus\nVersion : 3.1.4"));
    EXPECT_EQ(shell::AboutBuildDateText("Dec 15 2026 07:00:00", 79), CString("Built on Dec 15 2026 07:00:00 (DB 79)"));
}

TEST(OfficeStatisticsScramble, OneFixedSubstitutionOfTheBytes) {
    std::vector<int> seen(256, 0);
    for (int b = 0; b < 256; ++b) {
        unsigned char s = shell::ScrambleStatisticsByte(static_cast<unsigned char>(b));
        ++seen[s];
        // Control bytes stay as they are, printable characters stay printable and high bytes stay
        // high, so a tab or line end in a text survives.
        if (b < 0x20 || b == 0x7F) EXPECT_EQ(s, b);
        else if (b < 0x7F) EXPECT_TRUE(s >= 0x20 && s < 0x7F) << b;
        else EXPECT_GE(s, 0x80) << b;
    }
    // With 256 inputs and 256 counts of exactly 1, no two bytes share a result, so the
    // substitution can be undone.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);  // every byte has one partner
    EXPECT_EQ(shell::ScrambleStatisticsText("SMITH"), "}](Cb");
    // The result does not depend on position: 1 gives f at both ends, and 0 and the point give A
    // and V throughout.
    EXPECT_EQ(shell::ScrambleStatisticsText("10.0.0.1"), "fAVAVAVf");
    EXPECT_EQ(shell::ScrambleStatisticsText(CString("\xF6\t")), "\xAB\t");
    EXPECT_EQ(shell::ScrambleStatisticsText(""), "");
}

class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        doc = office.NewSession();
        doc->m_firmCode = "ABC";
        // PaperLeng is the field the database version is read from.
        ASSERT_TRUE(startuptest::MakeSetup(office, {{"PaperLeng", "79"}}));
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}, {"INACTIVE", 'L', 1}, {"USERIP", 'C', 20},
                                                          {"USERPROGID", 'C', 8}, {"USERDAON", 'C', 8}}));
        const CString users = office.dataDir + "\\users.dbf";
        // SMITH is complete, OLD is inactive, the third row has no name, and JONES has an
        // unreadable date and no address. Only SMITH and JONES belong in the report.
        ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "SMITH"}, {"USERIP", "10.0.0.1"}, {"USERPROGID", "CONSOLE"},
                                             {"USERDAON", "20240613"}}));
        ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "OLD"}, {"INACTIVE", "T"}}));
        ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", ""}}));
        ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "JONES"}, {"USERDAON", "bad"}}));
        ASSERT_TRUE(office.MakeCatalogTable(kPropsTable, {{"REFNUM", 'C', 9}, {"OPENDATE", 'D', 8}}));
        ASSERT_TRUE(office.MakeCatalogTable(kCondsTable, {{"REFNUM", 'C', 9}, {"DATEASET", 'D', 8}}));
        // The office clock stands at 14/06/2024: the year back starts on 15/06/2023.
        for (const char* date : {"20240101", "20230616", "20230601", "20240614"})
            ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf", {{"OPENDATE", date}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\conds.dbf", {{"DATEASET", "20240201"}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\conds.dbf", {{"DATEASET", "20220201"}}));
        ASSERT_TRUE(office.MakeCatalogTable(kCompanyTable, {{"CODE", 'C', 6}, {"CLASS", 'C', 2}}));
        // The classes are stored in lower case, so the test for class L must accept both cases.
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\company.dbf", {{"CODE", "ABC"}, {"CLASS", "s"}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\company.dbf", {{"CODE", "LIC"}, {"CLASS", "l"}}));
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\company.dbf");
        // The company table gets an index on CODE; the entry of null pointers ends the tag list.
        TAG4INFO tags[] = {{"CODE_TAG", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        i4create(t, office.dataDir + "\\company.mdx", tags);
        d4close(t);
    }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(Statistics, ReportHoldsActiveUsersAndTheYearsCounts) {
    EXPECT_EQ(shell::ReadDatabaseVersion(*doc), 79);
    shell::OfficeStatistics report = shell::GatherOfficeStatistics(*doc, true, 412);
    EXPECT_EQ(report.companyCode, CString("ABC"));
    EXPECT_EQ(report.currentVersion, 412);
    EXPECT_EQ(report.userNames, (std::vector<CString>{"SMITH", "JONES"}));
    // The lists run in parallel, so JONES keeps an empty entry; leaving it out would shift later
    // users onto the wrong address.
    EXPECT_EQ(report.ipAddresses, (std::vector<CString>{"10.0.0.1", ""}));
    EXPECT_EQ(report.programIds, (std::vector<CString>{"CONSOLE", ""}));
    ASSERT_EQ(report.logOnDates.size(), 2u);
    EXPECT_NE(report.logOnDates[0], 0);
    // A date that cannot be read becomes 0 and the user stays in the report.
    EXPECT_EQ(report.logOnDates[1], 0);
    EXPECT_EQ(report.newFiles, 3);
    EXPECT_EQ(report.settlements, 1);

    // A count that was not asked for is -1, which keeps it apart from a year with no files.
    EXPECT_EQ(shell::GatherOfficeStatistics(*doc, false, 412).newFiles, -1);
    doc->m_firmCode = "LIC";  // a firm of class L never sends the counts
    shell::OfficeStatistics licensee = shell::GatherOfficeStatistics(*doc, true, 412);
    EXPECT_EQ(licensee.newFiles, -1);
    EXPECT_EQ(licensee.settlements, -1);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Statistics, MissingGatewayLibraryIsReported) {
    // The caller gets 0, and the single message names the library that was asked for.
    EXPECT_EQ(shell::SendOfficeStatistics(*doc, true, 412, "nosuchgateway.dll"), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Unable To Load nosuchgateway.dll"});
}

}  // namespace
