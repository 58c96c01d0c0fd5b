// The settlement book through the window driver on the test office (Wednesday 14 May 2025,
// 10:30:00): the lines of a day with their texts, data and colours, the relabelling by the
// focused line, the grid's look, the arrow limits and the chosen day, the reference-team
// variant, Save CSV, the height rule, Print on an empty day and the command.
#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_resources.h"
#include "agenda/tests/settlement_book_office.h"
#include "controls/date_entry.h"
#include "controls/grid_report/list_dialogs.h"
#include "platform/mfc/ui/file_dialog.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <fstream>
#include <sstream>

namespace {

using agendatest::SettlementBookOffice;
using mfc::testing::Dialog;
namespace id = agenda::book;

// Rows are counted as shown, after sorting, not as read. The result is null when there is no such
// row or its record is of another class; the pointer is borrowed from the grid.
CSettlementBookRecord* Line(CSettlementBookView& book, int row) {
    CXTPReportRow* r = book.m_grid.GetRows()->GetAt(row);
    return r ? dynamic_cast<CSettlementBookRecord*>(r->GetRecord()) : nullptr;
}

// Gathers one item from each shown row, top to bottom. Every row must hold a settlement book
// record, since the result of Line is used unchecked.
std::vector<CString> Column(CSettlementBookView& book, int item) {
    std::vector<CString> texts;
    for (int i = 0; i < book.m_grid.GetRows()->GetCount(); ++i) texts.push_back(Line(book, i)->ItemText(item));
    return texts;
}

class SettlementBook : public SettlementBookOffice {
protected:
    // A day of five bookings: settled, both confirmed, one confirmed, cancelled, lodging.
    void FiveBookings() {
        // Only this file exists, with the user's firm on both sides. The first booking therefore
        // gets an address and acting-for number 3, while the others get neither.
        ASSERT_TRUE(o.AddFile("2025/0012", {{"PROPADD", "1 Hay Street, PERTH"}, {"V_SETTCOMP", "TEST"},
                                            {"P_SETTCOMP", "TEST"}}));
        // The times carry seconds here, which the grid must drop: 09:00:00 to 10:00:00 is shown as
        // 09:00-10:00.
        settled = Book({{"REFNUM", "2025/0012"}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "09:00:00"},
                        {"ETIMESETT", "10:00:00"}, {"VENDOR", "ANN"}, {"PURCHASER", "BOB"}, {"PLACE", "Bank West"},
                        {"CONVEY", "MARY"}, {"COMPLETED", "Y"}, {"LINE1", "Keys"}, {"BUYERCONF", "F"}});
        // COMPLETED is "N" here and blank in the next booking; both must count as not settled, so
        // that the confirmations choose the colour.
        both = Book({{"REFNUM", "2025/0013"}, {"MODE", "P"}, {"DATESETT", "20250514"}, {"STIMESETT", "11:00"},
                     {"ETIMESETT", "12:00"}, {"VENDOR", "SMITH"}, {"PURCHASER", "JONES"}, {"BUYERCONF", "T"},
                     {"SELLCONF", "T"}, {"COMPLETED", "N"}});
        one = Book({{"REFNUM", "2025/0014"}, {"MODE", "C"}, {"DATESETT", "20250514"}, {"STIMESETT", "12:00"},
                    {"ETIMESETT", "13:00"}, {"SELLCONF", "T"}});
        // This booking is entered fourth but starts first, which sets its running number apart
        // from its place in the sorted grid.
        cancelled = Book({{"REFNUM", "2025/0015"}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "08:00"},
                          {"ETIMESETT", "08:30"}, {"LINE2", "Call first"}});
        lodging = Book({{"REFNUM", "2025/0016"}, {"MODE", "L"}, {"DATESETT", "20250514"}, {"STIMESETT", "14:00"},
                        {"ETIMESETT", "15:00"}});
        // The next day's booking must stay out of the list, so five lines are expected and not
        // six.
        Book({{"REFNUM", "2025/0017"}, {"MODE", "S"}, {"DATESETT", "20250515"}, {"STIMESETT", "09:30"}});
        ASSERT_TRUE(Cancel(cancelled));
    }
    // Record numbers, 0 until FiveBookings has run; the tests use them to tell which booking a
    // line stands for.
    long settled = 0, both = 0, one = 0, cancelled = 0, lodging = 0;
};

TEST_F(SettlementBook, ListsTheDaysLinesSortedByTimesWithTheirDataAndColours) {
    FiveBookings();
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        EXPECT_EQ(d.Caption(), "Settlement Book");
        EXPECT_EQ(d.Text(id::kDayText), "Wednesday, 14/05/2025");
        EXPECT_FALSE(d.Visible(id::kAllTeams)) << "outside the reference-team variant";
        ASSERT_EQ(book.m_grid.GetRows()->GetCount(), 5);
        // The lines are sorted by the text of this column. "*" comes before the digits, so a
        // cancelled line goes to the top whatever its start time.
        EXPECT_EQ(Column(book, 1), (std::vector<CString>{"*Cancelled*", "09:00-10:00", "11:00-12:00", "12:00-13:00",
                                                         "14:00-15:00"}));
        // Running numbers in the order the rows were read, kept through the sort.
        std::vector<int> numbers;
        for (int i = 0; i < 5; ++i) numbers.push_back(Line(book, i)->Number());
        // The cancelled booking was read fourth and is shown first, so 4 leads and the rest follow
        // in reading order.
        EXPECT_EQ(numbers, (std::vector<int>{4, 1, 2, 3, 5}));
        EXPECT_EQ(Column(book, 6), (std::vector<CString>{"Settle", "Settle", "Payout", "Collect", "Collect"}));
        // Sellers and buyers stand on the first line, the address on the second. The dash and the
        // line break are there even when names and address are empty.
        EXPECT_EQ(Column(book, 3), (std::vector<CString>{" - \n", "ANN - BOB\n1 Hay Street, PERTH", "SMITH - JONES\n",
                                                         " - \n", " - \n"}));
        // Index 1 is the second shown row, the settled booking; index 0 further down is the
        // cancelled one with its second note.
        EXPECT_EQ(Column(book, 4)[1], "2025/0012");
        EXPECT_EQ(Column(book, 2)[1], "Bank West");
        EXPECT_EQ(Column(book, 5)[1], "MARY");
        EXPECT_EQ(Column(book, 7)[1], "Keys");
        EXPECT_EQ(Column(book, 8)[0], "Call first");

        // The expected records and colours are listed in shown order, so one index serves both
        // lists and the grid.
        const std::vector<long> records{cancelled, settled, both, one, lodging};
        // Cancelled and lodging have neither a settled mark nor a confirmation, so they keep the
        // grid's default background.
        const std::vector<COLORREF> colours{XTP_REPORT_COLOR_DEFAULT, agenda::kSettledColour, agenda::kConfirmedColour,
                                            agenda::kHalfConfirmedColour, XTP_REPORT_COLOR_DEFAULT};
        for (int i = 0; i < 5; ++i) {
            CSettlementBookRecord* line = Line(book, i);
            EXPECT_EQ(line->RecordNumber(), records[i]) << i;
            EXPECT_EQ(line->IsSettled(), i == 1) << i;
            // 3 stands for both sides. The other bookings have no file to name the settlement
            // firms, which gives 0.
            EXPECT_EQ(line->ActingFor(), i == 1 ? 3 : 0) << i;
            // The colour is set item by item, so all nine must carry it, the two note items
            // included.
            for (int item = 0; item < 9; ++item)
                EXPECT_EQ(line->GetItem(item)->GetBackgroundColor(), colours[i]) << i << " " << item;
        }

        // The focused line relabels Delete and Settled.
        d.Focus(id::kGrid).Key(id::kGrid, VK_DOWN);
        // The first Down lands on the cancelled top line, where Delete turns into Recall. The next
        // line is settled and turns Settled into UnSettled; the third turns it back.
        EXPECT_EQ(d.Text(id::kDelete), "Recall");
        EXPECT_EQ(d.Text(id::kSettled), "Settled");
        d.Key(id::kGrid, VK_DOWN);
        EXPECT_EQ(d.Text(id::kDelete), "Delete");
        EXPECT_EQ(d.Text(id::kSettled), "UnSettled");
        d.Key(id::kGrid, VK_DOWN);
        EXPECT_EQ(d.Text(id::kSettled), "Settled");

        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 5);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(SettlementBook, TheGridHasItsColumnsAndLook) {
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        // The last two columns have no heading and zero width. They carry the note lines along
        // with each record without showing them.
        const std::vector<std::pair<CString, int>> columns{{"#", 20},    {"Start-End", 70}, {"Location", 100},
                                                            {"Seller - Buyer, Address", 450}, {"Ref #", 70},
                                                            {"Convey", 70}, {"Mode", 50},     {"", 0}, {"", 0}};
        CXTPReportColumns* cols = book.m_grid.GetColumns();
        ASSERT_EQ(cols->GetCount(), 9);
        for (int i = 0; i < 9; ++i) {
            CXTPReportColumn* c = cols->GetAt(i);
            EXPECT_EQ(c->GetCaption(), columns[i].first) << i;
            EXPECT_EQ(c->GetWidth(), columns[i].second) << i;
            // The note columns take no part in the automatic sizing; otherwise they would get a
            // share of the spare width and appear.
            EXPECT_EQ(c->IsAutoSize() != 0, i < 7) << i;
            EXPECT_TRUE(c->IsSortable());
            EXPECT_TRUE(c->IsVisible());
            // GetAlignment returns combined flags, so the word-break bit is masked out. Only
            // Location and the column of names and address wrap.
            EXPECT_EQ((c->GetAlignment() & xtpColumnTextWordBreak) != 0, i == 2 || i == 3) << i;
        }
        EXPECT_EQ(book.m_grid.GetGridStyle(FALSE), xtpReportGridSolid);
        EXPECT_EQ(book.m_grid.GetGridStyle(TRUE), xtpReportGridSolid);
        CXTPReportPaintManager* paint = book.m_grid.GetPaintManager();
        EXPECT_TRUE(paint->m_bUseAlternativeBackground);
        EXPECT_EQ(paint->m_clrAlternativeBackground, RGB(255, 255, 234));
        EXPECT_TRUE(book.m_grid.GetExStyle() & WS_EX_STATICEDGE);
        EXPECT_TRUE(book.m_grid.GetStyle() & WS_TABSTOP);
        // An empty day still names the day; Print asks nothing.
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 0);
        EXPECT_EQ(d.Text(id::kDayText), "Wednesday, 14/05/2025");
        // With no lines, Print neither asks its question nor opens the viewer; both are checked
        // once the book has closed.
        d.Click(id::kPrint);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_TRUE(viewed.empty());
}

TEST_F(SettlementBook, ArrowsStopAtTheirLimitsAndDateGoesAnywhere) {
    // One booking lies on the earliest day the arrows reach and one beyond their latest, so the
    // row counts show that the grid is refilled with the day.
    Book({{"REFNUM", "2025/0020"}, {"DATESETT", "20250213"}, {"STIMESETT", "09:00"}});
    Book({{"REFNUM", "2025/0021"}, {"DATESETT", "20310101"}, {"STIMESETT", "09:00"}});
    std::vector<CString> dates{"01/01/2031", "01/01/2100", "16/05/2025"};
    // The handler answers every opening of the date dialog with the next date in the list, so
    // there must be one date for each click on Date.
    ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry&) {
        ui.RunPostedMessages();
        d.SetText(1378, dates.front());
        dates.erase(dates.begin());
        d.Ok();
    });
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        // 13 February is 90 days before 14 May, so 90 clicks reach the limit and the other ten
        // change nothing.
        for (int i = 0; i < 100; ++i) d.Click(id::kPrevious);
        EXPECT_EQ(d.Text(id::kDayText), "Thursday, 13/02/2025");
        // An arrow moves whole days and leaves the clock time alone: midnight of 13 February plus
        // 10 hours 30 minutes.
        EXPECT_EQ(book.m_shownDay, Day(13, 2) + 10 * 3600 + 30 * 60) << "the time of day is kept";
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 1);
        // The upper limit is 1095 days after 14 May 2025. Leap day 2028 falls in between, which
        // makes it 13 May and not 14 May. From 13 February 2025 that takes 1185 clicks; the rest
        // do nothing.
        for (int i = 0; i < 1300; ++i) d.Click(id::kNext);
        EXPECT_EQ(d.Text(id::kDayText), "Saturday, 13/05/2028");

        d.Click(id::kDate);
        EXPECT_EQ(d.Text(id::kDayText), "Wednesday, 01/01/2031");
        // A date that is typed in gives midnight, unlike the arrows, and may lie beyond their
        // limits.
        EXPECT_EQ(book.m_shownDay, Day(1, 1, 2031));
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 1);
        // A date the conversion refuses: no day, no lines.
        d.Click(id::kDate);
        // The refused date leaves the shown day at 0, and the book stays usable: the next click on
        // Date brings a valid day back.
        EXPECT_EQ(book.m_shownDay, 0);
        EXPECT_EQ(d.Text(id::kDayText), "");
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 0);
        d.Click(id::kDate);
        EXPECT_EQ(d.Text(id::kDayText), "Friday, 16/05/2025");
    });
}

TEST_F(SettlementBook, TheReferenceTeamVariantFiltersByTheTeamLetter) {
    // All four share day and time, so only the team letter can tell them apart. The last reference
    // is too short to have one.
    for (const char* ref : {"2025/001M", "2025/001R", "2025/001C", "2025/01"})
        Book({{"REFNUM", ref}, {"DATESETT", "20250514"}, {"STIMESETT", "09:00"}});
    // Equal times leave the shown order open, so the references are trimmed of field padding and
    // sorted before they are compared.
    auto refs = [](CSettlementBookView& book) {
        std::vector<CString> texts = Column(book, 4);
        for (CString& t : texts) t.TrimRight();
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    // The team is stored with a trailing blank, which must affect neither the match nor the
    // caption.
    o.doc->SetUserTeam("M ");
    // The true passed at the end of this call makes RunBook open TeamBookView, the variant with
    // the team check box.
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        EXPECT_TRUE(d.Visible(id::kAllTeams));
        EXPECT_FALSE(d.Checked(id::kAllTeams));
        EXPECT_EQ(refs(book), (std::vector<CString>{"2025/001M"}));
        // Ticking the box lifts the filter and drops the team from the caption; clearing it brings
        // both back, so each change has to refill the grid.
        d.Check(id::kAllTeams);
        EXPECT_EQ(d.Caption(), "View Settlements");
        EXPECT_EQ(refs(book).size(), 4u);
        d.Check(id::kAllTeams, false);
        EXPECT_EQ(d.Caption(), "View Settlements for Team - M");
        EXPECT_EQ(refs(book).size(), 1u);
    }, true);
    o.doc->SetUserTeam("X");
    RunBook([&](Dialog&, CSettlementBookView& book) {
        // Team "X" sees the references that belong to neither M nor R: the one ending in C and the
        // one without a letter.
        EXPECT_EQ(refs(book), (std::vector<CString>{"2025/001C", "2025/01"}));
    }, true);
    // Outside the variant the team does not matter.
    RunBook([&](Dialog&, CSettlementBookView& book) { EXPECT_EQ(refs(book).size(), 4u); });
}

TEST_F(SettlementBook, SaveCsvWritesTheGrid) {
    FiveBookings();
    // The test reads the file by its native path, while the dialog has to return the same place as
    // a Windows path, hence the conversion below.
    const std::string path = o.office.home.path("book.csv");
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        EXPECT_EQ(r.defaultExt, "csv");
        r.result = {CString(win::fromNativePath(path).c_str())};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    RunBook([&](Dialog& d, CSettlementBookView&) { d.Click(id::kSaveCsv); });
    // Binary mode keeps the carriage return. getline removes just the line feed, so the "\r" at
    // the end shows that lines end in both.
    std::ifstream in(path, std::ios::binary);
    std::string first;
    std::getline(in, first);
    // Every heading is quoted and followed by a comma, the last one too. The two hidden note
    // columns are written as empty headings.
    EXPECT_EQ(first, "\"#\",\"Start-End\",\"Location\",\"Seller - Buyer, Address\",\"Ref #\",\"Convey\",\"Mode\",\"\",\"\",\r");
}

TEST_F(SettlementBook, GrowsToThreeQuartersKeepingTheTopRowAndTheButtonsBelowTheGrid) {
    // The book takes three quarters of the main window's client height, so 1000 must give 750.
    SetMainWindowClientHeight(1000);
    RunBook([&](Dialog&, CSettlementBookView& book) {
        CRect window, grid, close, next;
        book.GetWindowRect(&window);
        book.m_grid.GetWindowRect(&grid);
        book.m_btnClose.GetWindowRect(&close);
        book.m_btnNext.GetWindowRect(&next);
        EXPECT_EQ(window.Height(), 750);
        // Rectangles are in screen coordinates, growing downwards: the arrows stay above the grid
        // and Close below it, and the grid takes up the added height.
        EXPECT_LT(grid.bottom, close.top);
        EXPECT_LT(next.bottom, grid.top);
        EXPECT_GT(grid.Height(), 500);
    });
    // The height is set outside the book and outlives it, so it is put back to 0 for the tests
    // that follow.
    SetMainWindowClientHeight(0);
}

TEST_F(SettlementBook, TheCommandRunsTheBookThenRebuildsTheSummary) {
    const shell::CommandEntry* entry = shell::FindCommand(agenda::kSettlementBookCommand);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handler, &agenda::RunSettlementBookCommand);
    bool shown = false;
    // The command creates its own dialog, so RunBook cannot be used. The handler notes that the
    // book appeared and closes it, or the command would not return.
    ui.OnDialog<CSettlementBookView>([&](Dialog& d, CSettlementBookView&) {
        shown = true;
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(agenda::kSettlementBookCommand, o.doc.get());
    agenda::RunSettlementBookCommand(ctx);
    EXPECT_TRUE(shown);
    // The log must hold this one entry. The summary is rebuilt even though the book was left with
    // Cancel.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"summary"}));
}

TEST_F(SettlementBook, ABookThatDoesNotOpenLeavesTheGridEmpty) {
    ASSERT_TRUE(RemoveBook());
    ui.ExpectMessageBoxContaining("", IDOK);
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 0);
        // The day's text stays blank here, whereas an open book with an empty day still names the
        // day.
        EXPECT_EQ(d.Text(id::kDayText), "");
    });
}

}  // namespace
