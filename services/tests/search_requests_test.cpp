// A title search request without its windows on a test office: a new request's values and
// defaults, the writes of Add, Edit and the view, and what a refused lock leaves.
#include "services/search_requests.h"

#include "core/date_text.h"
#include "core/text_helpers.h"
#include "services/search_list.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

namespace {

using namespace services;
using servicestest::ServicesOffice;

// Googletest builds this fixture anew for each test, so a test starts on its own office with the
// user CLERK. The tests write through the search functions and then read the table back by field,
// so an expectation is about what was stored and not about the struct in memory.
class SearchRequests : public ::testing::Test {
protected:
    SearchRequests() { o.doc->SetUserName("CLERK"); }
    CString Field(long record, const char* name) { return o.Read(kSearchTable, record, name); }
    // The record an index file finds for the key, 0 when none.
    long FoundBy(const char* indexFile, const char* tag, const CString& key) {
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        if (!t) return 0;
        i4open(t, o.office.dataDir + indexFile);
        d4tagSelect(t, d4tag(t, tag));
        // The key is sought through one tag of one index file, so a hit shows that this index was
        // updated along with the table. Any result other than r4success, a nearby key included,
        // counts as not found. The record number is taken before d4close ends the use of the
        // handle.
        const long found = d4seek(t, key) == r4success ? d4recNo(t) : 0;
        d4close(t);
        return found;
    }
    ServicesOffice o;
};

TEST_F(SearchRequests, ANewRequestOfTheCurrentFileIsAppendedWithItsDefaults) {
    SearchFileDefaults file;
    SearchRequest r = NewSearchRequest(*o.doc, file);
    // The user name is padded to 11 characters and the file number to 9, 20 in all: "CLERK" with
    // six blanks, then "2025/01" with two.
    EXPECT_EQ(r.orderedBy, "CLERK      2025/01  ");
    EXPECT_EQ(r.code, "DEMO");
    EXPECT_EQ(r.address, "12 Hill Road, Subiaco");
    EXPECT_EQ(r.number, "1234/567");
    // Put together from the current file's props record: LOTNO 12 and NUMBER 3456.
    EXPECT_EQ(r.line1, "on Lot 12 Strata Plan 3456");
    // Type 1 is the one stored as MODE "S" below; a stored "L" reads back as type 0 in the edit
    // test.
    r.type = 1;
    long record = 0;
    ASSERT_EQ(AppendSearch(*o.doc, r, &record), SearchWrite::Written);
    EXPECT_EQ(Field(record, "ORDERED_BY"), "CLERK      2025/01");
    EXPECT_EQ(Field(record, "CODE"), "DEMO");
    EXPECT_EQ(Field(record, "MODE"), "S");
    // Date and time of the request come from the office clock, which stands at 14 May 2025,
    // 10:30:00.
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250514");
    EXPECT_EQ(Field(record, "TIME_REQ"), "10:30:00");
    for (const char* empty : {"DATE_ORD", "DATE_REC", "DATE_BIL", "DATE_REORD"}) EXPECT_EQ(Field(record, empty), "") << empty;
    EXPECT_EQ(FoundBy("\\searchcomp.mdx", "CODE_TAG", "DEMO"), record);
    EXPECT_EQ(FoundBy("\\searchnum.mdx", "NUM_TAG", "1234/567"), record);
}

TEST_F(SearchRequests, WithoutACurrentFileOnlyTheUserOrders) {
    o.doc->m_currentRefNum = "";
    SearchFileDefaults file;
    const SearchRequest r = NewSearchRequest(*o.doc, file);
    // The name keeps its padding to 11 characters without a file number; the trimmed comparison
    // below shows that nothing but blanks follows it.
    EXPECT_EQ(r.orderedBy.Left(11), "CLERK      ");
    EXPECT_EQ(TrimTrailing(r.orderedBy), "CLERK");
    EXPECT_EQ(r.address, "");
    EXPECT_EQ(r.owner, "");
    EXPECT_EQ(r.number, "");
}

TEST(SearchTypeChanges, GiveTheFilesDefaults) {
    // Lot, plan and volume/folio, in that order: the first two end up in line1 for type 0, the
    // third in its number.
    const SearchFileDefaults file{"12", "3456", "1234/567"};
    SearchTypeDefaults d = DefaultsForType(0, file);
    EXPECT_EQ(d.label, "Volumer/Folio #");
    EXPECT_EQ(d.number, "1234/567");
    EXPECT_EQ(d.line1, "on Lot 12 Strata Plan 3456");
    EXPECT_TRUE(d.informationShown);
    // Without a lot the whole line stays empty, although the plan is known.
    EXPECT_EQ(DefaultsForType(0, SearchFileDefaults{"", "3456", "1234/567"}).line1, "");
    // Type 1 takes the plan as its number instead, and with an empty lot still starts the line
    // with "Lot " for the user to complete.
    d = DefaultsForType(1, SearchFileDefaults{"", "3456", ""});
    EXPECT_EQ(d.label, "Strata Plan #");
    EXPECT_EQ(d.number, "3456");
    EXPECT_EQ(d.line1, "Lot ");
    EXPECT_FALSE(d.informationShown);
    // Type 9 takes nothing over from the file, though all three values are given.
    d = DefaultsForType(9, file);
    EXPECT_EQ(d.label, "Warrant #");
    EXPECT_EQ(d.number, "");
    EXPECT_EQ(d.line1, "");
    d = DefaultsForType(11, file);
    EXPECT_EQ(d.label, "Check Vol/Fol");
    EXPECT_EQ(d.number, "1234/567");
}

TEST_F(SearchRequests, EditKeepsTheTypeAndALongerStoredNote) {
    const long record = o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}, {"LINE1", CString('n', 60)},
                                             {"DATE_REQ", "20250401"}, {"TIME_REQ", "09:00:00"}});
    SearchRequest r;
    ASSERT_TRUE(ReadSearch(*o.doc, record, r));
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.line1.GetLength(), 60);
    // Changed on purpose: the edit has to store the owner and still leave MODE at "L".
    r.type = 3;
    r.owner = "SMITH";
    ASSERT_EQ(WriteSearchEdit(*o.doc, record, r), SearchWrite::Written);
    EXPECT_EQ(Field(record, "MODE"), "L");
    EXPECT_EQ(Field(record, "OWNER"), "SMITH");
    EXPECT_EQ(Field(record, "LINE1"), CString('n', 60));
}

TEST_F(SearchRequests, TheViewStoresOrderReceiptAndCancellationButNotTheRequestDate) {
    const long record = o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}, {"DATE_REQ", "20250401"}, {"TIME_REQ", "09:00:00"}});
    SearchRequest r;
    ASSERT_TRUE(ReadSearch(*o.doc, record, r));
    r.dateOrdered = "14/05/2025";
    r.timeOrdered = "10:30:00";
    // Another deliberate change, which the view's write must pass over: DATE_REQ stays 20250401.
    r.dateRequested = "01/01/2000";
    r.cancelled = true;
    ASSERT_EQ(WriteSearchView(*o.doc, record, r), SearchWrite::Written);
    EXPECT_EQ(Field(record, "DATE_ORD"), "20250514");
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250401");
    SearchRequest back;
    ASSERT_TRUE(ReadSearch(*o.doc, record, back));
    EXPECT_TRUE(back.cancelled);
    // The struct holds dates as text, while the state is worked out from the table's form, so
    // 14/05/2025 is first turned into 20250514.
    EXPECT_EQ(SearchStateOf(TextDateToDbf(back.dateOrdered), TextDateToDbf(back.dateReceived)), SearchState::Ordered);
    back.cancelled = false;
    back.dateReceived = "15/05/2025";
    ASSERT_EQ(WriteSearchView(*o.doc, record, back), SearchWrite::Written);
    ASSERT_TRUE(ReadSearch(*o.doc, record, r));
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.dateReceived, "15/05/2025");
}

TEST_F(SearchRequests, ARefusedLockWritesNothingAndASecondTryDoes) {
    SearchFileDefaults file;
    const SearchRequest r = NewSearchRequest(*o.doc, file);
    // A second handle on the same table holds the lock, so the writes under test meet it as they
    // would another user's.
    DATA4* other = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    EXPECT_EQ(AppendSearch(*o.doc, r), SearchWrite::Locked);
    // A refused append must not leave an empty record behind.
    EXPECT_EQ(o.Count(kSearchTable), 0);
    d4unlock(other);
    long record = 0;
    ASSERT_EQ(AppendSearch(*o.doc, r, &record), SearchWrite::Written);

    // Now one record is locked instead of the whole table, which is enough to refuse both Edit and
    // the view.
    ASSERT_EQ(d4lock(other, record), 0);
    SearchRequest changed = r;
    changed.owner = "JONES";
    EXPECT_EQ(WriteSearchEdit(*o.doc, record, changed), SearchWrite::Locked);
    EXPECT_EQ(WriteSearchView(*o.doc, record, changed), SearchWrite::Locked);
    EXPECT_EQ(Field(record, "OWNER"), "");
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(WriteSearchEdit(*o.doc, record, changed), SearchWrite::Written);
    EXPECT_EQ(Field(record, "OWNER"), "JONES");
}

}  // namespace
