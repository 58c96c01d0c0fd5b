// The Search List's print without its windows on a test office: the headers, the rows with
// the ordered-by side, the marking of unordered searches, and Delete under its lock.
#include "services/search_print.h"

#include "core/progress.h"
#include "platform/mfc/ole_datetime.h"
#include "services/search_list.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace services;
using servicestest::ServicesOffice;

// Follows a print from its header through its rows to the changes it makes in the search table.
// The fixture adds three searches, two unordered and one ordered, and Print runs BuildSearchPrint
// over them with the report and marking chosen. A marking print changes the records it reports, so
// the order of prints within a test matters. Several tests act as a second user through another
// table handle or through the progress window, to check what a print or a delete does when the
// table is shared.
TEST(SearchPrintHeaders, FollowTheOptions) {
    const COleDateTime now(2025, 5, 14, 10, 30, 5);
    // The braces give the ordered report first and marking second.
    EXPECT_EQ(SearchPrintHeader({true, false}, now, "Demo", "A1", "B2"), "Ordered Searches as at 14/05/2025 10:30:05\n");
    EXPECT_EQ(SearchPrintHeader({false, false}, now, "Demo", "A1", "B2"),
              "Unordered Searches as at 14/05/2025 10:30:05\n");
    // Marking alone does not bring up the request letter. With an empty account number the header
    // stays a single line, and with "123456" the next case gets the full letter with the box
    // number.
    EXPECT_EQ(SearchPrintHeader({false, true}, now, "Demo", "", "B2"),
              "Searches to be Ordered as at 14/05/2025 10:30:05\n");
    EXPECT_EQ(SearchPrintHeader({false, true}, now, "Demo Settlements", "123456", "99"),
              "Demo Settlements - Search Request List.\n\n"
              "Date\t: 14/05/2025\n\n"
              "Please deliver searches to L.T.O. Box Number : 99\n\n"
              "Account Number\t: 123456\n\n"
              "    If Cancelled Certificate of Title, please supply a copy of new C/T.\n"
              "    If Subject to Dealing, please isssue Subject to Dealing Search\n");
}

class SearchPrint : public ::testing::Test {
protected:
    SearchPrint() {
        // Both sides of the file start with the company DEMO, which is what gives the "[B]" in the
        // first print. The ordered report test changes the two sides one after the other.
        o.Write(kPropsTable, 1, "V_SETTCOMP", "DEMO");
        o.Write(kPropsTable, 1, "P_SETTCOMP", "DEMO");
        // This search fills every optional part of a print: urgent, both note lines, an ordering
        // user with a file number, and a reorder date that marking has to clear.
        land = o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}, {"NUMBER", "/"}, {"URGENT", "T"},
                                    {"ORDERED_BY", "CLERK      2025/01  "}, {"ADDRESS", "12 Hill Road"},
                                    {"OWNER", "SMITH"}, {"LINE1", "on Lot 12"}, {"LINE2", "urgent please"},
                                    {"DATE_REORD", "20250601"}});
        other = o.Add(kSearchTable, {{"CODE", "ACME"}, {"MODE", "T"}, {"NUMBER", "K123456"}});
        // The file number 2099/99 belongs to no file in the test office, so the side cannot be
        // worked out for this search.
        ordered = o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "S"}, {"NUMBER", "3456"}, {"DATE_ORD", "20250501"},
                                       {"ORDERED_BY", "JOHN       2099/99  "}});
    }
    std::vector<SearchPrintRow> Print(bool orderedReport, bool mark) {
        std::vector<SearchPrintRow> rows;
        // BuildSearchPrint must succeed even when it finds no rows; an empty result is not a
        // failure.
        EXPECT_TRUE(BuildSearchPrint(*o.doc, {orderedReport, mark}, rows));
        return rows;
    }
    ServicesOffice o;
    long land = 0, other = 0, ordered = 0;
};

TEST_F(SearchPrint, UnorderedSearchesPrintTheirRowsAndAreMarkedOnce) {
    const std::vector<SearchPrintRow> rows = Print(false, true);
    // The first search gives six rows, including its two note lines and a blank row at the end.
    // The second, which has no notes, gives four.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0][0], "Volume/Folio #");
    EXPECT_EQ(rows[0][1], "/               *URGENT*");
    // ORDERED_BY holds the user, then the file number from the twelfth character on. The row takes
    // the company code and the first ten characters, so "CLERK" keeps five blanks before the tab.
    EXPECT_EQ(rows[0][2], "Ordered by : DEMO-CLERK     \t[B]");
    EXPECT_EQ(rows[1], (SearchPrintRow{"Property Addr", "12 Hill Road", ""}));
    EXPECT_EQ(rows[2], (SearchPrintRow{"Owner's Name", "SMITH", ""}));
    EXPECT_EQ(rows[3], (SearchPrintRow{"Notes", "on Lot 12", ""}));
    EXPECT_EQ(rows[4], (SearchPrintRow{"", "urgent please", ""}));
    EXPECT_EQ(rows[5], (SearchPrintRow{"", "", ""}));
    EXPECT_EQ(rows[6][0], "Transfer #");
    // A search without an ordering user leaves the third cell empty.
    EXPECT_EQ(rows[6][2], "");
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_ORD"), "20250514");
    EXPECT_EQ(o.Read(kSearchTable, land, "TIME_ORD"), "10:30:00");
    // Marking also clears the reorder date, which was 20250601 before the print.
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_REORD"), "");
    // Both searches now have an order date, so a second unordered print finds nothing.
    EXPECT_TRUE(Print(false, true).empty());
}

TEST_F(SearchPrint, TheProgressWindowStepsOncePerRecordAndCloses) {
    o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}});
    {
        // The inner block closes this handle before the print starts, so the deletion is already
        // in the table when the walk reads it.
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        // The fixture adds three records, so the one added here is number 4.
        d4go(t, 4);
        d4delete(t);
        d4close(t);
    }
    coretest::ProgressRecorder recorder;
    Print(false, false);
    // An ASSERT, because the next line takes the first window without checking that there is one.
    ASSERT_EQ(recorder.log.windows.size(), 1u);
    const coretest::ProgressLog::Window& w = recorder.log.windows[0];
    EXPECT_EQ(w.title, "Searching Ordered Searches");
    EXPECT_EQ(w.texts, (std::vector<CString>{"Please wait while Searches are processed......."}));
    EXPECT_EQ(w.lower, 0);
    EXPECT_EQ(w.upper, 4);
    // The steps count records and not rows: the ordered search at record 3 is not part of this
    // report but still moves the bar.
    EXPECT_EQ(w.steps, 4) << "a cancelled record is a step too";
    EXPECT_TRUE(w.hidden);
}

// Another user acting while the print walks the table: what it does at each step.
class OtherUserDuringThePrint : public ProgressSink {
public:
    explicit OtherUserDuringThePrint(std::function<void(int)> act) : m_act(std::move(act)) {}
    void SetText(const CString&) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    void SetPos(int) override {}
    // The step count starts at 1 and follows the records in the order of the walk, so a script can
    // tell which search has just been read.
    void StepIt() override { m_act(++m_steps); }
    void Hide() override {}

private:
    std::function<void(int)> m_act;
    int m_steps = 0;
};

TEST_F(SearchPrint, MarkingKeepsWhatAnotherUserChangedAfterTheWalkReadTheSearch) {
    // Right after the walk has read each search: another user notes the first and orders the
    // second.
    SetProgressFactory([&](const CString&) -> std::unique_ptr<ProgressSink> {
        return std::make_unique<OtherUserDuringThePrint>([&](int step) {
            // This changes a field that marking does not set. A print that wrote back its earlier
            // copy of the whole record would lose the note.
            if (step == 1) o.Write(kSearchTable, land, "LINE2", "changed by the other user");
            if (step == 2) {
                // The second search stops being unordered between its reading and its marking, so
                // the print must look at the record again before it stamps it.
                o.Write(kSearchTable, other, "DATE_ORD", "20250510");
                o.Write(kSearchTable, other, "TIME_ORD", "08:00:00");
            }
        });
    });
    const std::vector<SearchPrintRow> rows = Print(false, true);
    // The factory is global and its lambda refers to this fixture, so it is removed before the
    // fixture goes away.
    SetProgressFactory(nullptr);
    EXPECT_EQ(rows.size(), 10u) << "both were unordered when read, so both print";
    EXPECT_EQ(o.Read(kSearchTable, land, "LINE2"), "changed by the other user");
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_ORD"), "20250514");
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_REORD"), "");
    EXPECT_EQ(o.Read(kSearchTable, other, "DATE_ORD"), "20250510") << "already ordered: not marked again";
    EXPECT_EQ(o.Read(kSearchTable, other, "TIME_ORD"), "08:00:00");
}

TEST_F(SearchPrint, ARecordHeldByAnotherUserPrintsButStaysUnmarked) {
    DATA4* held = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(held, nullptr);
    // d4lock returns 0 when the lock is taken; without it the rest of the test would prove
    // nothing.
    ASSERT_EQ(d4lock(held, land), 0);
    // The lock stops the marking but not the reading, so both searches still print.
    EXPECT_EQ(Print(false, true).size(), 10u);
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_ORD"), "");
    // The reorder date stays as well: a record that cannot be locked is left exactly as it was,
    // while the other search is marked as usual.
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_REORD"), "20250601");
    EXPECT_EQ(o.Read(kSearchTable, other, "DATE_ORD"), "20250514");
    d4unlock(held);
    d4close(held);
    // Only the held search is still unordered, and its six rows are the whole report.
    EXPECT_EQ(Print(false, true).size(), 6u) << "the next print marks it";
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_ORD"), "20250514");
}

TEST_F(SearchPrint, TheOrderedReportMarksNothingAndNamesTheSide) {
    // Marking is asked for here on purpose; with the ordered report it has no effect.
    std::vector<SearchPrintRow> rows = Print(true, true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "Strata Plan #");
    EXPECT_EQ(rows[0][2], "Ordered by : DEMO");  // no such file
    EXPECT_EQ(o.Read(kSearchTable, land, "DATE_ORD"), "");
    o.Write(kSearchTable, ordered, "ORDERED_BY", "JOHN       2025/01  ");
    // With the buyer's or seller's field P_SETTCOMP no longer DEMO, the search's company matches
    // V_SETTCOMP alone and the row shows "[V]".
    o.Write(kPropsTable, 1, "P_SETTCOMP", "ACME");
    EXPECT_EQ(Print(true, false)[0][2], "Ordered by : DEMO-JOHN      \t[V]");
    // The earlier change to P_SETTCOMP still stands, so now neither field holds DEMO and the row
    // shows "[P]".
    o.Write(kPropsTable, 1, "V_SETTCOMP", "ACME");
    EXPECT_EQ(Print(true, false)[0][2], "Ordered by : DEMO-JOHN      \t[P]");
}

TEST_F(SearchPrint, APrintWithoutMatchesHasNoRows) {
    // A received date takes the one ordered search out of the ordered report.
    o.Write(kSearchTable, ordered, "DATE_REC", "20250502");
    EXPECT_TRUE(Print(true, false).empty());
    const CString pdf = SearchPrintPdfPath(*o.doc, COleDateTime(2025, 5, 14, 10, 30, 0));
    // The name is built from the time passed in, as year, month, day, hour, minute and second, so
    // prints made in different seconds get different files.
    EXPECT_EQ(pdf, o.doc->GetScratchFolder() + "\\SearchList_20250514103000.pdf");
}

TEST_F(SearchPrint, DeleteMarksTheSelectedSearchesUnlessTheTableIsHeld) {
    DATA4* other_ = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(other_, nullptr);
    // The whole table is locked through a second handle, not just the records to be deleted.
    ASSERT_EQ(d4lockAll(other_), 0);
    EXPECT_EQ(DeleteSearches(*o.doc, {land, other}), SearchDelete::Locked);
    d4unlock(other_);
    d4close(other_);
    std::vector<long> live;
    ASSERT_TRUE(SelectSearches(*o.doc, SearchListFilter(SearchColumn::All, "", SearchStates::All, false), live));
    // A refused delete leaves both selected searches in place, so all three are still live.
    EXPECT_EQ(live.size(), 3u);
    EXPECT_EQ(DeleteSearches(*o.doc, {land, other}), SearchDelete::Deleted);
    ASSERT_TRUE(SelectSearches(*o.doc, SearchListFilter(SearchColumn::All, "", SearchStates::All, false), live));
    // The same vector is passed again and ends up with one record, so SelectSearches replaces what
    // it held.
    EXPECT_EQ(live, (std::vector<long>{ordered}));
}

}  // namespace
