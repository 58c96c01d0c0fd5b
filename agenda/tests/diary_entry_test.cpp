// The diary without windows: the line layout, Add/Edit/Delete as rewrites of a day's row on a
// diary table, a lock held elsewhere, the print rows with their headings and the wrap rule.
#include "agenda/diary_entry.h"

#include "core/date_text.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/testing/fault_injection.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/diary_carry_forward.h"

#include <gtest/gtest.h>

namespace {

using agenda::DiaryLine;
using agenda::DiaryWrite;
using List = std::vector<CString>;

// Stands in for text measurement: with the 700 pixels used below, 70 characters fit and 71 do not.
int TenPixels(const CString& s) { return 10 * s.GetLength(); }

// Gives each test an empty diary table with its date index and a session for user 4. The helpers
// reopen the table for each look, so they see what was really stored.
class Diary : public ::testing::Test {
protected:
    void SetUp() override {
        office.clock.setLocal(2026, 12, 14, 10, 30, 0);
        ASSERT_TRUE(office.MakeCatalogTable(kDiaryTable, {{"User", 'N', 5}, {"Date", 'D', 8}, {"Notes", 'M', 10}}));
        DATA4* t = d4open(office.Builder(), File());
        TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.dataDir + "\\diary.mdx", tags), nullptr);
        d4close(t);
        doc = office.NewSession();
        doc->SetUserName("SMITH");
        doc->SetFirmName("DEMO FIRM");
        doc->m_baseUserRecord = 4;
        // Taken after the clock is set. It carries the time 10:30, while a row stores just the
        // date.
        now = win::nowSeconds();
    }
    CString File() const { return office.dataDir + "\\diary.dbf"; }
    // Writes a row directly, without the diary's own code, so a test can set up blank rows and
    // other users' pages.
    void Page(int user, int64_t day, const CString& notes) {
        ASSERT_TRUE(office.AppendRow(File(), {{"User", CString(std::to_string(user).c_str())},
                                              {"Date", TimeToDbfDate(day)}, {"Notes", notes}}));
    }
    // Every row as "user date notes", record order.
    List Rows() {
        List rows;
        DATA4* t = d4open(office.Builder(), File());
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            CString row;
            // The date is copied into a CString because f4str hands out a buffer the library uses
            // again, and the cast is needed to pass it through Format's variable arguments.
            row.Format("%d %s %s", (int)f4long(d4field(t, "USER")), (LPCTSTR)CString(f4str(d4field(t, "DATE"))),
                       f4memoStr(d4field(t, "NOTES")));
            rows.push_back(row);
        }
        d4close(t);
        return rows;
    }
    std::vector<DiaryLine> Day(int64_t day) {
        std::vector<DiaryLine> lines;
        EXPECT_TRUE(agenda::LoadDiaryDay(*doc, day, lines));
        return lines;
    }
    List Texts(int64_t day) {
        List texts;
        for (const DiaryLine& l : Day(day)) texts.push_back(l.text);
        return texts;
    }
    // Does what Delete does: loads the day afresh, flips the marker of one line and rewrites the
    // record that line came from. The index must be within the day's lines.
    DiaryWrite Toggle(size_t index) {
        std::vector<DiaryLine> lines = Day(now);
        return agenda::RewriteDiaryRow(*doc, now, lines[index].record,
                                       agenda::RowLinesWith(lines, index, agenda::ToggledDiaryLine(lines[index].text)));
    }

    coretest::OfficeFixture office;
    std::unique_ptr<CSettlementDoc> doc;
    int64_t now = 0;
};

// A line break starts a new entry when a marker, "X " or two blanks, follows it. So "two" stays
// part of "  one", and a lone line break yields no entry.
TEST(DiaryNotes, SplitsAtTheMarkersOnly) {
    struct Case {
        const char* notes;
        List lines;
    } cases[] = {
        {"  ring bank\r\n", {"  ring bank"}},
        {"X ring bank\r\n  fax agent\r\n", {"X ring bank", "  fax agent"}},
        {"  one\r\ntwo\r\n  three", {"  one\r\ntwo", "  three"}},  // no marker, no new line
        {"  last without\r\n  pair", {"  last without", "  pair"}},
        {"", {}},
        {"\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(agenda::SplitDiaryNotes(c.notes), c.lines) << c.notes;
}

// Printing cuts at a bare CR as well, without looking for a marker: "a\rb" is two lines here. Text
// after the last break is kept.
TEST(DiaryNotes, PrintLinesCutAtEachCrAndKeepTheLastText) {
    EXPECT_EQ(agenda::DiaryPrintLines("X a\r\n  b\r\n"), (List{"X a", "  b"}));
    EXPECT_EQ(agenda::DiaryPrintLines("X a\r\n  b"), (List{"X a", "  b"}));
    EXPECT_EQ(agenda::DiaryPrintLines("a\rb\r\n"), (List{"a", "b"}));
}

TEST(DiaryNotes, WrapBreaksAfterTheLastBlank) {
    // Builds 80 characters, 800 pixels: the marker and its blank, fifteen groups of five, and
    // "end".
    CString words = "X ";
    for (int i = 0; i < 15; ++i) words += "abcd ";
    words += "end";
    CString first = "X";
    // "X" and thirteen words make 66 characters, or 660 pixels. A fourteenth word would need 710,
    // so the break falls at the blank before it.
    for (int i = 0; i < 13; ++i) first += " abcd";
    EXPECT_EQ(agenda::WrapDiaryLine(words, 700, TenPixels), (List{first, "abcd abcd end"}));

    const CString letters71(std::string(71, 'q').c_str()), letters9(std::string(9, 'q').c_str());
    // The blank after X is the last place to break, so X stands alone. The 80 letters have no
    // blank and are cut at 71, the character that passes 700 pixels.
    EXPECT_EQ(agenda::WrapDiaryLine("X " + letters71 + letters9, 700, TenPixels), (List{"X", letters71, letters9}));
    EXPECT_EQ(agenda::WrapDiaryLine(" " + letters71 + letters9, 700, TenPixels),
              (List{" " + CString(std::string(70, 'q').c_str()), CString(std::string(10, 'q').c_str())}))
        << "a blank only in front cannot break the piece";
    EXPECT_EQ(agenda::WrapDiaryLine("  short", 700, TenPixels), (List{"  short"}));
    EXPECT_EQ(agenda::WrapDiaryLine("", 700, TenPixels), List{});
}

// Both adds land in one row, as a day's lines share one memo. Toggling twice restores the text
// exactly, so deleting loses nothing.
TEST_F(Diary, AddDeleteAndEditRewriteTheDaysRow) {
    ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "ring bank"), DiaryWrite::Written);
    ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "fax agent"), DiaryWrite::Written);
    // Three blanks follow the date: one from Rows' format and two that are the open marker.
    EXPECT_EQ(Rows(), (List{"4 20261214   ring bank\r\n  fax agent\r\n"}));

    EXPECT_EQ(Toggle(0), DiaryWrite::Written);
    EXPECT_EQ(Rows(), (List{"4 20261214 X ring bank\r\n  fax agent\r\n"}));
    EXPECT_EQ(Toggle(0), DiaryWrite::Written);
    EXPECT_EQ(Rows(), (List{"4 20261214   ring bank\r\n  fax agent\r\n"}));

    std::vector<DiaryLine> lines = Day(now);
    // The replacement is a complete line, so the caller supplies the marker along with the text.
    EXPECT_EQ(agenda::RewriteDiaryRow(*doc, now, lines[0].record, agenda::RowLinesWith(lines, 0, "  ring bank at 3")),
              DiaryWrite::Written);
    EXPECT_EQ(Rows(), (List{"4 20261214   ring bank at 3\r\n  fax agent\r\n"}));

    doc->SetUserName("SMITH2");  // same base record: the same page
    EXPECT_EQ(Texts(now), (List{"  ring bank at 3", "  fax agent"}));
}

TEST_F(Diary, OtherUsersAndDaysStayApartAndEmptyRowsAreSkipped) {
    Page(5, now, "  not mine\r\n");
    Page(4, now, "   ");  // a blank row of the user comes first
    Page(4, now - 86400, "  yesterday\r\n");
    ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "mine"), DiaryWrite::Written);
    EXPECT_EQ(Rows().back(), CString("4 20261214   mine\r\n")) << "a blank row does not take the line";
    ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "more"), DiaryWrite::Written);
    // Three pages were set up and the first add appended a fourth; the second add joined that one.
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Texts(now), (List{"  mine", "  more"}));
    EXPECT_EQ(Texts(now - 86400), (List{"  yesterday"}));
}

// A new day's line on a failing device or a full disk, with the fault at each write in turn
// (a day of its own each time): written and shown, or Failed with nothing of it kept and one
// message that names the cause. The diary's index passes d4check afterwards.
TEST_F(Diary, ALineThatCannotBeWrittenLeavesNothingAndSaysWhy) {
    using xbase_faults::FaultScope;
    using xbase_faults::Mode;
    coretest::MessageBoxRecorder boxes;
    long calls = 0;
    {
        // A run without faults counts the calls a new row takes, which sets how far the loop below
        // has to go.
        FaultScope counting(Mode::count, 0);
        ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "counted"), DiaryWrite::Written);
        calls = xbase_faults::g_fault.calls;
    }
    // With a count of zero most of the loop would be skipped and the test would pass without
    // trying those faults.
    ASSERT_GT(calls, 0);
    int64_t day = now;
    for (Mode mode : {Mode::once, Mode::fromThenOn, Mode::half, Mode::fullDisk}) {
        // A full disk is tried once, from the first call; the other modes are tried at each
        // counted call.
        for (long at = 1; at <= (mode == Mode::fullDisk ? 1 : calls); ++at) {
            // A fresh day makes the add append a row, as in the counted run, and keeps remains of
            // an earlier failure out of this check.
            day += 86400;
            boxes.Clear();
            DiaryWrite result;
            {
                // The scope ends before the checks, so reading the day back is not disturbed by
                // the fault.
                FaultScope fault(mode, at, 0);
                result = agenda::AddDiaryLine(*doc, day, "line");
            }
            const std::string where = "mode " + std::to_string(int(mode)) + " at call " + std::to_string(at);
            if (result == DiaryWrite::Written) {
                EXPECT_TRUE(boxes.boxes.empty()) << where;
                EXPECT_EQ(Texts(day), List{"  line"}) << where;
                continue;
            }
            // Failed, or NoTable when the open had to rebuild the index a failure before left
            // marked and could not; either way its one message names the cause.
            EXPECT_TRUE(result == DiaryWrite::Failed || result == DiaryWrite::NoTable) << where;
            ASSERT_EQ(boxes.boxes.size(), 1u) << where;
            const CString& text = boxes.boxes[0].text;
            EXPECT_TRUE(text.Find("The disk holding the data folder is full") >= 0 ||
                        text.Find("The data folder could not be written (input/output error)") >= 0)
                << where << ": " << static_cast<const char*>(text);
            // A device that takes no write after the failed one takes no undo either.
            if (mode != Mode::fromThenOn) EXPECT_EQ(Texts(day), List{}) << where;
        }
    }
    DATA4* t = d4open(office.Builder(), File());
    ASSERT_NE(t, nullptr);
    // Opened explicitly so that d4check can compare its tags with the records.
    ASSERT_NE(i4open(t, office.dataDir + "\\diary.mdx"), nullptr);
    EXPECT_EQ(d4check(t), 0);
    d4close(t);
}

TEST_F(Diary, CarriedPageShowsOneRowPerLine) {
    std::optional<CString> carried = shell::CarriedDiaryPage({std::nullopt, CString("X done\r\n  ring\r\n  fax\r\n")});
    ASSERT_TRUE(carried);
    Page(4, now, *carried);
    EXPECT_EQ(Texts(now), (List{"  ring", "  fax"}));
}

TEST_F(Diary, ARecordHeldElsewhereWritesNothing) {
    ASSERT_EQ(agenda::AddDiaryLine(*doc, now, "ring bank"), DiaryWrite::Written);
    const std::vector<DiaryLine> lines = Day(now);
    // A second handle on the same table plays the other station and locks the record of today's
    // page.
    DATA4* other = d4open(office.Builder(), File());
    ASSERT_EQ(d4lock(other, lines[0].record), 0);
    // Adding to today would rewrite the locked row, so it is refused just as the toggle is.
    EXPECT_EQ(agenda::AddDiaryLine(*doc, now, "fax agent"), DiaryWrite::Refused);
    EXPECT_EQ(Toggle(0), DiaryWrite::Refused);
    EXPECT_EQ(agenda::AddDiaryLine(*doc, now + 86400, "tomorrow"), DiaryWrite::Refused) << "the table lock too";
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(Rows(), (List{"4 20261214   ring bank\r\n"}));
    // The lock is released by now, so this refusal comes from the date: the record belongs to
    // today and the call names tomorrow.
    EXPECT_EQ(agenda::RewriteDiaryRow(*doc, now + 86400, lines[0].record, {"  moved"}), DiaryWrite::Refused)
        << "a row of another day is not rewritten";
}

TEST_F(Diary, PrintRowsHaveAHeadingPerDayWithLines) {
    const int64_t day10 = now - 4 * 86400;
    Page(4, day10, "X called\r\n  ring bank\r\n");
    // A blank page on the 12th and another user's on the 13th give neither lines nor a heading.
    Page(4, now - 2 * 86400, "  ");
    Page(7, now - 86400, "  someone else\r\n");
    Page(4, now, "  fax agent\r\n  last line");
    // Both end days are included. The markers stay in the printed lines, and "  last line" is kept
    // although no line break ends it.
    EXPECT_EQ(agenda::DiaryPrintRows(*doc, day10, now, TenPixels),
              (List{"Thursday, 10 December, 2026", "X called", "  ring bank", "Monday, 14 December, 2026",
                    "  fax agent", "  last line"}));
    // The last argument is the moment printed after "as at", with its time; the range shows dates
    // alone.
    EXPECT_EQ(agenda::DiaryPrintTitle(*doc, day10, now, now),
              CString("DEMO FIRM - Diary of SMITH as at 14/12/2026 10:30 from 10/12/2026 to 14/12/2026"));
    // A range of one day, today, is valid; the next two fail for a day in the future and for a
    // start after the end.
    EXPECT_TRUE(agenda::DiaryPrintDatesValid(now, now, now));
    EXPECT_FALSE(agenda::DiaryPrintDatesValid(now + 86400, now + 86400, now));
    EXPECT_FALSE(agenda::DiaryPrintDatesValid(now, day10, now));
}

}  // namespace
