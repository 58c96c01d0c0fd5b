// The settlement book's Print on the test office (14 May 2025, 10:30:00): the summary of the
// grid as shown with its note rows, the detail of a range ordered by day and start time in
// blocks of ten rows, the range dialog, a finish before the start, the PDFs' names, the
// viewer shown them protected, and what pdftotext reads of them.
#include "agenda/ui/settlement_book_print.h"
#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_resources.h"
#include "agenda/tests/settlement_book_office.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

namespace {

using agendatest::SettlementBookOffice;
using mfc::testing::Dialog;
namespace id = agenda::book;

// Every row of a report as its cells' texts joined by "|".
std::vector<CString> Rows(GridReport& report) {
    std::vector<CString> rows;
    CXTPReportRecords* records = report.ReportRecords();
    for (int r = 0; r < records->GetCount(); ++r) {
        CString row;
        for (int i = 0; i < records->GetAt(r)->GetItemCount(); ++i) {
            // The bar goes before each cell but the first, so seven cells give six bars and empty
            // cells still show. "|||Keys|||" is therefore a note in the fourth cell.
            if (i) row += "|";
            row += records->GetAt(r)->GetItem(i)->GetCaption(nullptr);
        }
        rows.push_back(row);
    }
    return rows;
}

class SettlementBookPrinting : public SettlementBookOffice {
protected:
    void SetUp() override {
        SettlementBookOffice::SetUp();
        // Only 2025/0012 has a file, so it is the one booking printed with an address.
        ASSERT_TRUE(o.AddFile("2025/0012", {{"PROPADD", "1 Hay Street, PERTH"}}));
        // This booking fills every printed field and both note lines, which makes it the sample
        // for a full block in the detail.
        Book({{"REFNUM", "2025/0012"}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "09:30"},
              {"ETIMESETT", "10:30"}, {"VENDOR", "ANN"}, {"PURCHASER", "BOB"}, {"PLACE", "Bank West"},
              {"CONVEY", "MARY"}, {"LINE1", "Keys"}, {"LINE2", "Call"}});
        // Book returns the record number that Cancel needs. The 08:00 start is the earliest of the
        // day, so the cancelled booking leads the detail.
        Cancel(Book({{"REFNUM", "2025/0013"}, {"MODE", "P"}, {"DATESETT", "20250514"}, {"STIMESETT", "08:00"},
                     {"ETIMESETT", "08:30"}}));
        Book({{"REFNUM", "2025/0014"}, {"MODE", "L"}, {"DATESETT", "20250515"}, {"STIMESETT", "09:30"},
              {"ETIMESETT", "10:00"}});
        Book({{"REFNUM", "2025/0015"}, {"MODE", "C"}, {"DATESETT", "20250514"}, {"STIMESETT", "14:00"},
              {"ETIMESETT", "15:00"}});
        // 16 May lies one day past the ranges printed below, so this booking must never turn up in
        // them.
        Book({{"REFNUM", "2025/0016"}, {"MODE", "S"}, {"DATESETT", "20250516"}, {"STIMESETT", "07:00"}});
    }
    // The viewer is given a path on the office's T: drive; the PDF reader needs the real path
    // behind it.
    std::string Native(const CString& path) { return o.office.Native(path); }
};

TEST_F(SettlementBookPrinting, TheSummaryIsTheGridAsShownWithItsNoteRows) {
    // The answer is set up before the book runs, because RunBook does not return until the dialog
    // has closed. Yes prints the summary, No asks for a range.
    ui.ExpectMessageBox("Print Summary Report", IDYES);
    std::vector<CString> rows;
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        gridtest::ModelReport report;
        // The report is filled from the open book's own grid and day, so the model is checked on
        // the same lines that the Print click below puts into the PDF.
        agenda::FillSettlementBookSummary(report, book.m_grid, book.m_shownDay);
        EXPECT_EQ(report.Title, "Settlement Book Summary as at 14/05/2025 10:30:00 for 14/05/2025");
        EXPECT_EQ(report.Orientation, 2);
        ASSERT_EQ(report.ReportColumns()->GetCount(), 7);
        // The widths are the report's own: they add up to 760, against 830 for the columns on
        // screen. The grid's two note columns are left out, since notes become rows under their
        // booking.
        const std::vector<std::pair<CString, int>> columns{{"#", 20},     {"Start-End", 70}, {"Location", 100},
                                                            {"Seller - Buyer, Address", 400}, {"Ref #", 60},
                                                            {"Convey", 70}, {"Mode", 40}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(report.ReportColumns()->GetAt(i)->GetCaption(), columns[i].first);
            EXPECT_EQ(report.ReportColumns()->GetAt(i)->GetWidth(), columns[i].second);
        }
        // The rows come in the grid's sorted order but keep their reading numbers, hence 2, 1, 3.
        // "*Cancelled*" sorts first because "*" comes before the digits.
        rows = Rows(report);
        d.Click(id::kPrint);
    });
    // Cells lose their trailing blanks and line breaks.
    EXPECT_EQ(rows, (std::vector<CString>{"2|*Cancelled*|| -|2025/0013||Payout",
                                          "1|09:30-10:30|Bank West|ANN - BOB\n1 Hay Street, PERTH|2025/0012|MARY|Settle",
                                          "|||Keys|||", "|||Call|||", "3|14:00-15:00|| -|2025/0015||Collect"}));
    ASSERT_EQ(viewed.size(), 1u);
    // The name ends in the office clock's date and time: 14 May 2025, 10:30:00 gives
    // 20250514103000. The clock stands still, so the name can be checked exactly.
    EXPECT_EQ(viewed[0].path, "T:\\scratch\\SettlementBookSummary_20250514103000.pdf");
    EXPECT_TRUE(viewed[0].protectedDocument);
    const std::string text = pdftest::pdfText(Native(viewed[0].path));
    EXPECT_NE(text.find("Settlement Book Summary as at 14/05/2025 10:30:00 for 14/05/2025"), std::string::npos) << text;
    EXPECT_NE(text.find("Bank West"), std::string::npos);
}

TEST_F(SettlementBookPrinting, TheDetailListsTheRangeByStartTimeInBlocksOfTen) {
    std::vector<std::unique_ptr<CSettleBookPrint>> entries;
    ASSERT_TRUE(agenda::CollectSettlementBookDetail(*o.doc, Day(14), Day(15), {}, entries));
    std::vector<CString> headings;
    for (const auto& e : entries) headings.push_back(e->heading);
    EXPECT_EQ(headings, (std::vector<CString>{"Wednesday, 14 May 2025 *Cancelled*",
                                              "Wednesday, 14 May 2025 09:30-10:30 for Settlement",
                                              "Wednesday, 14 May 2025 14:00-15:00 for Collection",
                                              "Thursday, 15 May 2025 09:30-10:00 for Collection"}));
    // The heading of a cancelled booking hides its times, but its sort time still holds the 08:00
    // start, 8 * 3600 seconds after midnight. That keeps it first in its day.
    EXPECT_EQ(entries[0]->sortTime, Day(14) + 8 * 3600);

    gridtest::ModelReport report;
    ASSERT_TRUE(agenda::FillSettlementBookDetail(*o.doc, report, Day(14), Day(15), {}));
    EXPECT_EQ(report.Title, "Settlement Book as at 14/05/2025 10:30:00 for 14/05/2025 - 15/05/2025");
    EXPECT_EQ(report.Orientation, 1);
    EXPECT_EQ(report.ReportColumns()->GetAt(0)->GetWidth(), 120);
    EXPECT_EQ(report.ReportColumns()->GetAt(1)->GetWidth(), 400);
    EXPECT_EQ(report.ReportColumns()->GetAt(0)->GetCaption(), "");
    const std::vector<CString> rows = Rows(report);
    // Four bookings of ten rows each make 40.
    ASSERT_EQ(rows.size(), 40u);
    // The second booking fills rows 10 to 19. The second note has an empty label, and a blank row
    // closes the block to make up the ten.
    EXPECT_EQ(std::vector<CString>(rows.begin() + 10, rows.begin() + 20),
              (std::vector<CString>{"Date & Time|Wednesday, 14 May 2025 09:30-10:30 for Settlement",
                                    "Reference #|2025/0012", "Seller|ANN", "Buyer|BOB",
                                    "Address|1 Hay Street, PERTH", "Conveyancer|MARY", "Location|Bank West",
                                    "Notes|Keys", "|Call", "|"}));

    // A finish before the start: the title only.
    gridtest::ModelReport none;
    // A reversed range is not an error: the call still succeeds, and the title gives the dates in
    // the order they were passed.
    ASSERT_TRUE(agenda::FillSettlementBookDetail(*o.doc, none, Day(15), Day(14), {}));
    EXPECT_TRUE(Rows(none).empty());
    EXPECT_EQ(none.Title, "Settlement Book as at 14/05/2025 10:30:00 for 15/05/2025 - 14/05/2025");
}

TEST_F(SettlementBookPrinting, EqualStartTimesKeepTheIndexOrder) {
    // 2025/0021 is booked before 2025/0020 at the same time and must stay ahead of it, so the sort
    // by start time has to be stable and must not fall back on the reference. The 09:59 booking
    // goes in last and comes out first.
    Book({{"REFNUM", "2025/0021"}, {"DATESETT", "20250520"}, {"STIMESETT", "10:00"}});
    Book({{"REFNUM", "2025/0020"}, {"DATESETT", "20250520"}, {"STIMESETT", "10:00"}});
    Book({{"REFNUM", "2025/0022"}, {"DATESETT", "20250520"}, {"STIMESETT", "09:59"}});
    std::vector<std::unique_ptr<CSettleBookPrint>> entries;
    ASSERT_TRUE(agenda::CollectSettlementBookDetail(*o.doc, Day(20), Day(20), {}, entries));
    std::vector<CString> refs;
    // The reference carries the blanks that pad its field, so it is trimmed before comparing.
    for (const auto& e : entries) refs.push_back(CString(e->reference).Trim());
    EXPECT_EQ(refs, (std::vector<CString>{"2025/0022", "2025/0021", "2025/0020"}));
}

TEST_F(SettlementBookPrinting, NoAsksForTheRangeAndPrintsTheDetail) {
    // Print is clicked twice below and asks each time, so two answers are needed.
    ui.ExpectMessageBox("Print Summary Report", IDNO);
    ui.ExpectMessageBox("Print Summary Report", IDNO);
    int ranges = 0;
    ui.OnDialog<CSettlementBookPrint>([&](Dialog& d, CSettlementBookPrint&) {
        ui.RunPostedMessages();
        EXPECT_EQ(d.Caption(), "Settlement Book Print List");
        // Both ends of the range start at the day the book shows.
        EXPECT_EQ(d.Text(agenda::printrange::kStart), "14/05/2025");
        EXPECT_EQ(d.Text(agenda::printrange::kFinish), "14/05/2025");
        // One handler serves both openings: the first is cancelled, the second moves the finish on
        // to 15 May and prints.
        if (++ranges == 1) {
            d.Cancel();
            return;
        }
        d.SetText(agenda::printrange::kFinish, "15/05/2025");
        d.Ok();
    });
    RunBook([&](Dialog& d, CSettlementBookView&) {
        d.Click(id::kPrint);
        // This is checked between the two clicks, so a document from the cancelled round cannot
        // pass for the one from the second.
        EXPECT_TRUE(viewed.empty()) << "Cancel prints nothing";
        d.Click(id::kPrint);
    });
    EXPECT_EQ(ranges, 2);
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].path, "T:\\scratch\\SettlementBookDetail_20250514103000.pdf");
    EXPECT_TRUE(viewed[0].protectedDocument);
    const std::string text = pdftest::pdfText(Native(viewed[0].path));
    // The headings come from both days, which shows that the changed finish reached the printed
    // report.
    for (const char* heading : {"Settlement Book as at 14/05/2025 10:30:00 for 14/05/2025 - 15/05/2025",
                                "Wednesday, 14 May 2025 *Cancelled*", "Wednesday, 14 May 2025 09:30-10:30 for Settlement",
                                "Thursday, 15 May 2025 09:30-10:00 for Collection"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
}

}  // namespace
