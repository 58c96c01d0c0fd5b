// The quote report without windows: the conveyancers offered, the selection (dates, status,
// a conveyancer matched exactly), the referrer cell, the totals and the counters.
#include "quotes/quote_report.h"
#include "quotes/tests/support/quote_office.h"

#include "controls/grid_report/grid_report.h"
#include "core/table_catalog.h"
#include "platform/xtp/report_model.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace quotes;
using quotestest::QuoteOffice;
using quotestest::QuoteSpec;

// Rows fills a new report model and copies its texts out, because the model ends with the call;
// the title and the counters stay in the fixture for the tests to check. Listed builds on Rows and
// keeps the quote numbers alone.
class QuoteReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(q.ready); }
    // The report's rows, each as its seven cell texts.
    std::vector<std::vector<CString>> Rows(const QuoteReportSelection& s, int* count = nullptr) {
        quotestest::ReportModel report;
        // The result is the number of quotes listed, 0 when none match and -1 when a table does
        // not open.
        const int n = FillQuoteReport(*q.doc, report, s, &counters);
        if (count) *count = n;
        std::vector<std::vector<CString>> rows;
        CXTPReportRecords* records = report.ReportRecords();
        for (int r = 0; r < records->GetCount(); ++r) {
            std::vector<CString> cells;
            for (int c = 0; c < 7; ++c) {
                auto* item = dynamic_cast<CXTPReportRecordItemText*>(records->GetAt(r)->GetItem(c));
                // A cell that is not a text item is copied as an empty text, so the test reports a
                // difference and does not crash.
                cells.push_back(item ? item->GetValue() : CString());
            }
            rows.push_back(cells);
        }
        title = report.Title;
        return rows;
    }
    // The quote numbers the selection lists.
    std::set<CString> Listed(const QuoteReportSelection& s) {
        int count = 0;
        std::vector<std::vector<CString>> rows = Rows(s, &count);
        std::set<CString> numbers;
        // The rows after the first count hold the totals and the conveyancers, so they must not be
        // read as quotes.
        for (int i = 0; i < count; ++i) numbers.insert(rows[size_t(i)][0]);
        return numbers;
    }
    QuoteReportSelection All() {
        // The status is left at its default, which lets quotes of any status through.
        QuoteReportSelection s;
        s.start = "01/01/2000";
        s.end = "16/03/2026";
        return s;
    }
    QuoteOffice q;
    std::vector<CQuoteReportsList> counters;
    CString title;
};

TEST_F(QuoteReport, OffersActiveUsersSortedWithTheEmptyEntryFirst) {
    for (const char* name : {"MARY", "ADMIN", "TEMP*", "MARY3", "JB", "OLD", "X0", ""}) q.AddUser(name, false);
    q.AddUser("GONE", true);
    // TEMP* and MARY3 are left out but X0 stays, and so does OLD, which is added as active. GONE
    // is inactive. "All" is sorted in among the names and is not put at the top.
    EXPECT_EQ(QuoteConveyancers(*q.doc), (std::vector<CString>{"", "ADMIN", "All", "JB", "MARY", "OLD", "X0"}));
}

TEST_F(QuoteReport, SelectsByDatesStatusAndConveyancer) {
    q.AddQuote({"1", "20260310", "A", "SMITH", "MARY", "", "", 0});
    q.AddQuote({"2", "20260311", "B", "SMITHERS", "MARY", "", "", 4});
    q.AddQuote({"3", "20260312", "C", "A\"B", "MARY", "", "", 7});
    const long gone = q.AddQuote({"4", "20260311", "D", "SMITH"});
    // One day before the start of the range, so it must not appear in any selection here.
    q.AddQuote({"5", "19991231", "E", "SMITH"});
    q.MarkDeleted(kQuotesTable, gone);
    using S = std::set<CString>;
    QuoteReportSelection s = All();
    EXPECT_EQ(Listed(s), (S{"1", "2", "3"}));
    s.conveyancer = "All";
    EXPECT_EQ(Listed(s), (S{"1", "2", "3"}));
    s.conveyancer = "SMITH";
    // SMITHERS begins with SMITH, so a match on the start of the name would list quote 2 as well.
    EXPECT_EQ(Listed(s), (S{"1"}));
    s.conveyancer = "A\"B";
    EXPECT_EQ(Listed(s), (S{"3"}));
    s.conveyancer = "";
    s.status = 4;
    EXPECT_EQ(Listed(s), (S{"2"}));
    // Zero is Pending, a status of its own, so it cannot be used to mean any status.
    s.status = 0;
    EXPECT_EQ(Listed(s), (S{"1"}));
    s.status = kAnyStatus;
    // Both ends belong to the range: a start and end on the same day still find that day's quote.
    s.start = s.end = "11/03/2026";
    EXPECT_EQ(Listed(s), (S{"2"}));
    // A text that tries to close the literal selects nothing and breaks nothing.
    s = All();
    s.conveyancer = "X\" .OR. .T. .OR. \"";
    EXPECT_EQ(Listed(s), S{});
    // DTOS turns a date into year, month, day, so comparing the texts orders them as dates.
    // Without a conveyancer or a status no condition is added for them.
    EXPECT_EQ(QuoteReportQuery(All(), 10),
              "DTOS(QUOTEDATE) >= \"20000101\" .AND. DTOS(QUOTEDATE) <= \"20260316\"  .AND. .NOT. DELETED()");
}

TEST_F(QuoteReport, FillsTheColumnsTotalsAndCounters) {
    q.Add(36, {{"NAMECODE", "RF1"}, {"NAME", "  Perth Realty  "}});
    q.AddQuote({"10", "20260310", "SMITH, John", "MARY", "JB", "1 Hay St", "2 Hay St", 0, "RF1"});
    // The code NOPE is not in the referrer list, so the cell stays empty.
    q.AddQuote({"11", "20260311", "BROWN, Ann", "JB", "JB", "", "3 Hay St", 7, "NOPE"});
    q.AddQuote({"12", "20260312", "GREEN, Al", "MARY", "MARY", "4 Hay St", "", 1});
    int count = 0;
    const auto rows = Rows(All(), &count);
    EXPECT_EQ(title, "Quote Report");
    ASSERT_EQ(count, 3);
    using R = std::vector<CString>;
    EXPECT_EQ(rows[0], (R{"10", "10/03/2026", "SMITH, John", "1 Hay St - 2 Hay St", "MARY", "Pending", "RF1 Perth Realty"}));
    EXPECT_EQ(rows[1], (R{"11", "11/03/2026", "BROWN, Ann", "3 Hay St", "JB", "Not Sold Yet", ""}));
    // The separator stays when only the seller's address is given.
    EXPECT_EQ(rows[2], (R{"12", "12/03/2026", "GREEN, Al", "4 Hay St -", "MARY", "Accepted", ""}));
    // Six rows follow the quotes: a blank, the total, another blank, the heading and one for each
    // of the two conveyancers.
    ASSERT_EQ(rows.size(), 3u + 6u);
    EXPECT_EQ(rows[3], R(7));
    EXPECT_EQ(rows[4], (R{"", "", "Total records:", "3", "", "", ""}));
    EXPECT_EQ(rows[5], R(7));
    EXPECT_EQ(rows[6][2], "Conveyancer Name");
    EXPECT_EQ(rows[6][3], "Pending &nbsp; Accepted &nbsp; Declined &nbsp; Allocated &nbsp; Not Yet Sold");
    CString gap;
    for (int i = 0; i < 15; ++i) gap += "&nbsp;";
    // Conveyancers come in the order they are first met, not sorted. MARY has quotes 10 (Pending)
    // and 12 (Accepted); JB's quote has status 7 and counts in the fifth column.
    EXPECT_EQ(rows[7][2], "MARY");
    EXPECT_EQ(rows[7][3], "1" + gap + "1" + gap + "0" + gap + "0" + gap + "0");
    EXPECT_EQ(rows[8][2], "JB");
    EXPECT_EQ(rows[8][3], "0" + gap + "0" + gap + "0" + gap + "0" + gap + "1");
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[1].other, 1);
    ASSERT_EQ(q.progress.log.windows.size(), 1u);
    EXPECT_EQ(q.progress.log.windows[0].title, "Extracting records...");
    EXPECT_EQ(q.progress.log.windows[0].steps, 3);
}

TEST_F(QuoteReport, NoMatchAndAMissingTableGiveNoRows) {
    q.AddQuote({"1", "20200101"});
    QuoteReportSelection s = All();
    s.start = "01/01/2025";
    // A value that neither outcome gives, so the 0 below must have come from the fill.
    int count = -2;
    EXPECT_TRUE(Rows(s, &count).empty());
    EXPECT_EQ(count, 0);
    // The referrer list gone: the opener's message, then nothing.
    std::remove(q.office.Native(q.TablePath(36) + ".dbf").c_str());
    std::remove(q.office.Native(q.TablePath(36)).c_str());
    // This range takes in the 2020 quote, so the empty result comes from the missing table.
    EXPECT_TRUE(Rows(All(), &count).empty());
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(q.boxes.Texts().empty());
}

}  // namespace
