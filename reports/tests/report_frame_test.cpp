// The shared frame of the report pages without windows: the month presets and the date
// check, the conveyancer/team filter, the development and "Report Only" choices, the title
// pieces of companies and referrers, whole-number shares, the acting mark and the user's
// extract table, replaced by every run and refused while another log-on holds it.
#include "core/settings.h"
#include "platform/xbase/xbase.h"
#include "reports/report_frame.h"
#include "reports/tests/reports_office.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;

// googletest builds a new fixture object for each test, so every test starts with its own o and
// adds the users, companies or developments it needs itself.
class ReportFrame : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works on an office
    // that did not come up.
    void SetUp() override { ASSERT_TRUE(o.ready); }
    reportstest::ReportsOffice o;
};

TEST_F(ReportFrame, PresetsTheCurrentMonthAndStepsToAMonthsLastDay) {
    CString start, end;
    // Both texts come back through the arguments. The dates expected below hold only while the
    // office's current date lies in May 2025.
    CurrentMonthTexts(start, end);
    EXPECT_EQ(start, "01/05/2025");
    EXPECT_EQ(end, "31/05/2025");
    const struct {
        int y, m, d;
        const char* last;
    } cases[] = {{2024, 2, 10, "29/02/2024"}, {2025, 2, 28, "28/02/2025"}, {2025, 12, 1, "31/12/2025"},
                 {2025, 4, 30, "30/04/2025"}};
    // The input time is 13:00 and the result must read 00:00, so the time of day is dropped. The
    // cases cover a leap February, a day that is already the last, and December, which must stay
    // in its own year.
    for (const auto& c : cases)
        EXPECT_EQ(CTime(LastDayOfMonth(CTime(c.y, c.m, c.d, 13, 0, 0).GetTime())).Format("%d/%m/%Y %H:%M"),
                  CString(c.last) + " 00:00");
}

TEST_F(ReportFrame, RefusesAnEndBeforeTheStartOrABlankEndAfterAStart) {
    const int64_t may1 = CTime(2025, 5, 1, 0, 0, 0).GetTime(), may31 = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    EXPECT_TRUE(DatesInOrder(may1, may31));
    EXPECT_TRUE(DatesInOrder(may1, may1));
    // Zero stands for a blank date. Two blanks pass, and so does an end without a start, but a
    // start needs an end on the same day or later.
    EXPECT_TRUE(DatesInOrder(0, 0));
    EXPECT_TRUE(DatesInOrder(0, may31));
    EXPECT_FALSE(DatesInOrder(may31, may1));
    EXPECT_FALSE(DatesInOrder(may1, 0));
}

TEST_F(ReportFrame, TeamsCountTheirActiveListedMembersAndCompareTheTeamExactly) {
    ASSERT_TRUE(o.AddUser("JONES", "Ann Jones", "", false, "SALES"));
    ASSERT_TRUE(o.AddUser("OLD", "Old Hand", "", true, "SALES"));
    ASSERT_TRUE(o.AddUser("TEMP*", "Temp", "", false, "SALES"));
    ASSERT_TRUE(o.AddUser("KIM", "Kim Lee", "", false, "sales"));
    // OLD, added with the flag true, and TEMP*, with its asterisk, are not offered. A team appears
    // once, after its first listed member; the spelling "sales" adds no second entry.
    EXPECT_EQ(ConveyancerTeamFilter::ListEntries(*o.doc),
              (std::vector<CString>{"", "MARY", "JOHN", "JONES", "Team - SALES", "KIM"}));

    ConveyancerTeamFilter filter;
    filter.Select(*o.doc, "Team - SALES");
    EXPECT_EQ(filter.Names(), (std::vector<CString>{"JONES"}));
    // Trailing blanks and the digit after the name are ignored, so "JONES3" counts as JONES. This
    // is no plain prefix match: "JONESY" is refused further down.
    EXPECT_TRUE(filter.Passes("JONES3    "));
    EXPECT_FALSE(filter.Passes("OLD"));
    EXPECT_FALSE(filter.Passes("TEMP*"));
    EXPECT_EQ(filter.TitlePiece(), " for Conveyancer/Team: Team - SALES");

    // Selecting again replaces the earlier names. Team case matters here: "sales" finds KIM alone,
    // and JONES no longer passes.
    filter.Select(*o.doc, "Team - sales");
    EXPECT_EQ(filter.Names(), (std::vector<CString>{"KIM"}));
    EXPECT_FALSE(filter.Passes("JONES3"));

    // A single conveyancer, unlike a team, is compared without regard to case.
    filter.Select(*o.doc, "jones");
    EXPECT_TRUE(filter.Passes("JONES3"));
    EXPECT_TRUE(filter.Passes("jones"));
    EXPECT_FALSE(filter.Passes("JONESY"));

    // An empty choice switches the filter off: everyone passes and the title gains nothing.
    filter.Select(*o.doc, "");
    EXPECT_FALSE(filter.Active());
    EXPECT_TRUE(filter.Passes("ANYONE"));
    EXPECT_EQ(filter.TitlePiece(), "");
}

TEST_F(ReportFrame, DevelopmentsMatchAnywhereAndReportOnlyFollowsBusinessSettlements) {
    ASSERT_TRUE(o.Development("PALM RIDGE ESTATE  "));
    ASSERT_TRUE(o.Development("Harbour View"));
    EXPECT_EQ(DevelopmentNames(*o.doc), (std::vector<CString>{"PALM RIDGE ESTATE", "Harbour View"}));
    // The wanted text comes first, the file's development second. Blanks around the wanted text
    // and case are ignored. An empty wanted text passes even a file without a development.
    EXPECT_TRUE(DevelopmentPasses("RIDGE", "PALM RIDGE ESTATE"));
    EXPECT_TRUE(DevelopmentPasses(" ridge ", "Palm Ridge Estate"));
    EXPECT_FALSE(DevelopmentPasses("RIDGE", ""));
    EXPECT_TRUE(DevelopmentPasses("", ""));

    o.doc->UserRights.UserConfiguration = 0;
    EXPECT_EQ(ReportOnlyItems(*o.doc), (std::vector<CString>{"Only Property"}));
    // Bit 0x4 adds the two business choices. The numbers passed below are positions in this list:
    // 0 property, 1 business, 2 both.
    o.doc->UserRights.UserConfiguration = 0x4;
    EXPECT_EQ(ReportOnlyItems(*o.doc),
              (std::vector<CString>{"Only Property", "Only Business", "Both Property and Business"}));
    EXPECT_EQ(ReportOnlyTitlePiece(0), " for Property only ");
    // A blank usage counts as property; only "B" of the values tried here counts as business.
    EXPECT_TRUE(ReportOnlyPasses(0, " "));
    EXPECT_FALSE(ReportOnlyPasses(0, "B"));
    EXPECT_TRUE(ReportOnlyPasses(1, "B"));
    EXPECT_FALSE(ReportOnlyPasses(1, "R"));
    EXPECT_TRUE(ReportOnlyPasses(2, "B"));
}

TEST_F(ReportFrame, TitlePiecesNameTheCompaniesAndReferrersFound) {
    ASSERT_TRUE(o.Company("ACME", "Acme Agents  "));
    ASSERT_TRUE(o.Referrer("AR001", "Acme Realty"));
    ASSERT_TRUE(o.Referrer("BH002", "Best Homes"));
    // The typed code is trimmed and upper-cased before it is looked up, and the stored name loses
    // its trailing blanks. An unknown code gives an empty piece.
    EXPECT_EQ(CompanyTitlePiece(*o.doc, "acme "), " for Acme Agents (ACME)");
    EXPECT_EQ(CompanyTitlePiece(*o.doc, "NONE"), "");
    EXPECT_EQ(WrapReferrerTitle(*o.doc, "T", "AR001", "BH002"), "T for Acme Realty (AR001) and Best Homes (BH002)");
    // With just one referrer found, "refer1" or "refer2" tells which of the two it was. A code
    // that is not found is treated like a blank one.
    EXPECT_EQ(WrapReferrerTitle(*o.doc, "T", "AR001", "ZZ999"), "T for refer1 Acme Realty (AR001)");
    EXPECT_EQ(WrapReferrerTitle(*o.doc, "T", "", "BH002"), "T for refer2 Best Homes (BH002)");
    EXPECT_EQ(WrapReferrerTitle(*o.doc, "T", "ZZ998", ""), "T");
    FrameValues values;
    values.startText = "01/05/2025";
    EXPECT_EQ(RangeTitlePiece(values), " from 01/05/2025");
    // Only the number is set, endText stays empty: the end of the range is written from the date
    // value, while the start above came from its text.
    values.end = CTime(2025, 5, 31, 0, 0, 0).GetTime();
    EXPECT_EQ(RangeTitlePiece(values), " from 01/05/2025 to 31/05/2025");
}

TEST_F(ReportFrame, SharesRoundUpInWholeNumbersAndTheMarkNamesTheFirmsSides) {
    const struct {
        int count, total, share;
    } shares[] = {{7, 100, 7}, {1, 3, 34}, {2, 3, 67}, {0, 3, 0}, {3, 3, 100}, {0, 0, 0}, {1, 7, 15}};
    // 1 of 3 is 33.3 and gives 34, but 7 of 100 must stay 7. In floating point 0.07 * 100 comes
    // out slightly above 7, and rounding that up would give 8. A total of zero gives 0.
    for (const auto& s : shares) EXPECT_EQ(SharePercentUp(s.count, s.total), s.share) << s.count << "/" << s.total;
    EXPECT_EQ(ToCents(0.1 + 0.2), 30);
    // -0.125 is exactly -12.5 cents, so this pins halves being rounded away from zero.
    EXPECT_EQ(ToCents(-0.125), -13);
    EXPECT_EQ(FormatCents(123456789), "1,234,567.89");

    // The firm's own code comes first, then the side marked P, then the side marked V; padding is
    // ignored. A blank own code matches nothing, even when both sides are blank too.
    EXPECT_EQ(ActingMark("TEST", "TEST  ", "TEST"), 'B');
    EXPECT_EQ(ActingMark("TEST", "OTHER", "TEST"), 'V');
    EXPECT_EQ(ActingMark("TEST", "TEST", ""), 'P');
    EXPECT_EQ(ActingMark("TEST", "", ""), 0);
    EXPECT_EQ(ActingMark("", "", ""), 0);
}

TEST_F(ReportFrame, FeesShowOnlyWhenTheUserSettingIsY) {
    EXPECT_FALSE(DisplayFeesAllowed());
    // A return of 0 means the setting was written. Lower-case "y" must leave the fees hidden, just
    // as a missing setting does.
    ASSERT_EQ(WriteSettingString("Settings", "DisplayFees", "y"), 0);
    EXPECT_FALSE(DisplayFeesAllowed());
    ASSERT_EQ(WriteSettingString("Settings", "DisplayFees", "Y"), 0);
    EXPECT_TRUE(DisplayFeesAllowed());
}

TEST_F(ReportFrame, TheExtractIsTheUsersOwnAndMadeAnewEachRun) {
    UserExtractTable extract(*o.doc);
    EXPECT_EQ(extract.TablePath(), "T:\\data\\user_MARY.dbf");
    EXPECT_EQ(extract.IndexFile(), "\\user_MARY.mdx");
    const std::vector<ExtractField> fields{{"KEY", 'C', 10}, {"NAME", 'C', 5}};
    ASSERT_TRUE(extract.Create(fields));
    // B goes in before A so that the sort has something to do, and the name is longer than its
    // five-character field, so it is cut to "secon".
    ASSERT_TRUE(extract.Append({{"KEY", "B"}, {"NAME", "second-long"}}));
    ASSERT_TRUE(extract.Append({{"KEY", "A"}, {"NAME", "first"}}));
    ASSERT_TRUE(extract.Sort("KEY"));
    std::vector<CString> names;
    // d4top and d4skip follow the selected index order. The CString copies each value, because the
    // next f4str call may overwrite the buffer it returns.
    for (int rc = d4top(extract.get()); rc == r4success && !d4eof(extract.get()); rc = d4skip(extract.get(), 1))
        names.push_back(CString(f4str(d4field(extract.get(), "NAME"))).Trim());
    EXPECT_EQ(names, (std::vector<CString>{"first", "secon"}));

    // Creating again while the table is still open must succeed and leave no rows of the earlier
    // run.
    ASSERT_TRUE(extract.Create(fields));
    EXPECT_EQ(d4recCount(extract.get()), 0);
    // Closing gives the table up, so that the handle opened below is the one in the way.
    extract.Close();
    EXPECT_TRUE(o.boxes.Texts().empty());

    // Another log-on of the same name holds the table: the run is told so and stops.
    DATA4* held = d4open(o.Builder(), o.office.dataDir + "\\user_MARY.dbf");
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(extract.Create(fields));
    d4close(held);
    // The whole list is compared, so the refused run must show exactly one message, with the
    // table's native path.
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{("The report table " + o.office.Native(o.office.dataDir + "\\user_MARY.dbf") +
                                                      " is in use and could not be created. Nothing was printed.")
                                                         .c_str()}));
}

}  // namespace

namespace {

TEST_F(ReportFrame, ANewOfficesArchiveTablesCarryTheFieldsTheirReadersNeed) {
    const std::pair<int, std::vector<const char*>> tables[] = {
        {reportstest::kArchivedProps, {"OPENDATE", "CONVEY", "MODE", "P_SETTCOMP", "VENDOR", "DEVELOPNAM"}},
        {reportstest::kArchivedConds, {"DATECANC", "DATEASET", "DATESETT", "PROPUSAGE", "SUBFINANCE", "FINDATE"}},
        {reportstest::kArchivedRates, {"PSETTFEE", "VSETTFEE", "SALEPRICE"}},
        {reportstest::kArchivedLedgers, {"CLOSINGBAL", "LASTDATE", "VENDOR", "PURCHASER", "OPENINGBAL"}},
        {reportstest::kArchiveIndex,
         {"REFNUM", "CONVEY", "FROMCOMP", "P_SETTCOMP", "V_SETTCOMP", "DATECANC", "DATESETT", "SALEPRICE", "SETTFEES",
          "AGENTSFEE", "AGENTSGST", "PROPADD", "PURCHASER", "VENDOR"}}};
    // Only the presence of each field is checked, not its type or width. A missing field is
    // reported and the loop goes on; a table that does not open ends the test.
    for (const auto& [table, fields] : tables) {
        DATA4* t = d4open(o.Builder(), o.TablePath(table));
        ASSERT_NE(t, nullptr) << table;
        for (const char* field : fields) EXPECT_NE(d4field(t, field), nullptr) << table << " " << field;
        d4close(t);
    }
}

}  // namespace
