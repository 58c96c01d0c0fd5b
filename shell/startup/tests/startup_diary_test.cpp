// The diary carry-forward: the page merge over a table of cases, and the whole run over a
// diary table (pages of several users and days, a new page, today's page kept).
#include "core/date_text.h"
#include "platform/win/clock.h"
#include "shell/startup/diary_carry_forward.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

namespace {

using Pages = std::vector<std::optional<CString>>;

// No value means that today's page need not be written. Otherwise the result is the whole new
// page: today's lines first, then open lines from newer to older days. A done line is matched
// without its first character, so "Xcall bank" stops "-call bank" but not "call bank", whose
// remainder is "all bank".
TEST(DiaryPage, CarriesOpenLinesOnceAndKeepsTodaysLines) {
    struct Case {
        const char* name;
        // A missing value is a day without a page. The position in the list is the only thing that
        // tells the merge which day a page belongs to.
        Pages pages;  // [0] today, [d] d days ago
        std::optional<CString> expected;
    } cases[] = {
        {"open line carried to a new page", {std::nullopt, CString("call bank\r\n")}, CString("call bank\r\n")},
        // Marking a line done puts an X over its first character.
        {"done today stops yesterday's copy", {CString("Xcall bank\r\n"), CString("-call bank\r\n")}, std::nullopt},
        {"done in lower case too", {CString("x call bank\r\n"), CString("  call bank\r\n")}, std::nullopt},
        {"done on an older day stops the older copies",
         {std::nullopt, CString("Xring\r\n"), CString(" ring\r\n")}, std::nullopt},
        {"a done mark over another first character is another line",
         {CString("Xcall bank\r\n"), CString("call bank\r\n")}, CString("Xcall bank\r\ncall bank\r\n")},
        {"same line on three days appears once",
         {std::nullopt, CString("ring Jo\r\n"), CString("ring Jo\r\n"), CString("ring Jo\r\n")}, CString("ring Jo\r\n")},
        {"today's done lines and open lines stay, new ones added",
         {CString("Xfiled\r\nto do\r\n"), CString("to do\r\nchase\r\n")}, CString("Xfiled\r\nto do\r\nchase\r\n")},
        {"today's last line without CR/LF stays",
         {CString("first\r\nlast"), CString("older\r\n")}, CString("first\r\nlast\r\nolder\r\n")},
        {"nothing new leaves today's page alone", {CString("a\r\nb"), CString("a\r\n")}, std::nullopt},
        {"an older page's last line without CR/LF is carried",
         {std::nullopt, CString("first\r\nlast")}, CString("first\r\nlast\r\n")},
        {"empty lines are ignored", {std::nullopt, CString("\r\n\r\nitem\r\n\r\n")}, CString("item\r\n")},
        {"only done lines carry nothing", {std::nullopt, CString("Xdone\r\n")}, std::nullopt},
        {"nothing found", {std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<CString> got = shell::CarriedDiaryPage(c.pages);
        // Whether there is a page is compared first, so that the texts are read only when both
        // sides have one.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got && c.expected) EXPECT_EQ(*got, *c.expected) << c.name;
    }
}

// The five rows each cover one rule: an open and a done line from yesterday, a page nine days old
// that is out of reach, a page of today with an older one to merge in, and user 0, who gets no
// page.
TEST(DiaryCarryForward, RunsOverEveryUsersPages) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // CarryForwardDiary takes no session, so this one is made before the call and kept until the
    // test ends.
    auto doc = office.NewSession();
    ASSERT_TRUE(office.MakeCatalogTable(kDiaryTable, {{"User", 'N', 3}, {"Date", 'D', 8}, {"Notes", 'M', 10}}));
    // Read once, so that all the page dates are counted back from the same moment.
    const int64_t now = win::nowSeconds();
    auto day = [&](int ago) { return TimeToDbfDate(now - int64_t(ago) * 86400); };
    const CString file = office.dataDir + "\\diary.dbf";
    ASSERT_TRUE(office.AppendRow(file, {{"User", "1"}, {"Date", day(1)}, {"Notes", "call bank\r\nXsent\r\n"}}));
    ASSERT_TRUE(office.AppendRow(file, {{"User", "2"}, {"Date", day(9)}, {"Notes", "too old\r\n"}}));
    ASSERT_TRUE(office.AppendRow(file, {{"User", "3"}, {"Date", day(0)}, {"Notes", "Xdone today\r\nlast"}}));
    ASSERT_TRUE(office.AppendRow(file, {{"User", "3"}, {"Date", day(2)}, {"Notes", "older\r\n"}}));
    ASSERT_TRUE(office.AppendRow(file, {{"User", "0"}, {"Date", day(1)}, {"Notes", "nobody\r\n"}}));
    // The index is built once all five rows are in, so that it covers them.
    DATA4* t = d4open(office.Builder(), file);
    TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(t, office.dataDir + "\\diary.mdx", tags), nullptr);
    d4close(t);

    EXPECT_EQ(shell::CarryForwardDiary(), 1);
    EXPECT_TRUE(boxes.Texts().empty());
    // Five rows were added above. User 3 already has a page for today, which is changed in place.
    EXPECT_EQ(startuptest::RecordCount(office, "diary.dbf"), 6);  // one new page, for user 1
    EXPECT_EQ(startuptest::ReadField(office, "diary.dbf", "User", 6), CString("1"));
    EXPECT_EQ(startuptest::ReadField(office, "diary.dbf", "Date", 6), day(0));
    // The texts read back are compared without the closing CR/LF that the merged page has in the
    // cases above.
    EXPECT_EQ(startuptest::ReadField(office, "diary.dbf", "Notes", 6), CString("call bank"));
    // Record 3 is user 3's page for today. Its last line had no CR/LF and must get one before
    // "older" is added, or the two would run together.
    EXPECT_EQ(startuptest::ReadField(office, "diary.dbf", "Notes", 3), CString("Xdone today\r\nlast\r\nolder"));

    // A second run finds nothing more to add.
    EXPECT_EQ(shell::CarryForwardDiary(), 1);
    // The result is 1 again although nothing was added, so it stands for success and not for the
    // number of new pages.
    EXPECT_EQ(startuptest::RecordCount(office, "diary.dbf"), 6);
}

// No diary table is made here. The failure must give 0, unlike a run with nothing to do, and tell
// the user once.
TEST(DiaryCarryForward, MissingTableGivesZero) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    auto doc = office.NewSession();
    EXPECT_EQ(shell::CarryForwardDiary(), 0);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

}  // namespace
