// Title search requests without their windows: the types, the states and the Search List's
// filter, applied to a test office's searches in every state.
#include "services/search_list.h"

#include "services/tests/services_office.h"

#include <gtest/gtest.h>

namespace {

using namespace services;
using servicestest::ServicesOffice;

// Checks the search type table, the state taken from the two dates, and the filter text first as
// plain strings and then by running it. The fixture fills the search table with one search for
// each case and keeps the record numbers. Its Select helper builds a filter with SearchListFilter
// and hands it to SelectSearches, so the later expectations compare record numbers rather than
// wording. The string tests need no table, while the selection tests rely on the constructor
// having added the records and deleted one.
TEST(SearchTypes, PositionsLabelsAndStates) {
    EXPECT_EQ(SearchTypePosition("L"), 0);
    // The lookup ignores case: a small "w" finds the type at position 9.
    EXPECT_EQ(SearchTypePosition("w"), 9);
    EXPECT_STREQ(kSearchTypes[9].item, "Warrent");
    EXPECT_STREQ(kSearchTypes[9].label, "Warrant #");
    EXPECT_EQ(SearchTypePosition("H"), 11);
    EXPECT_STREQ(kSearchTypes[11].text, "Check Vol/Fol");
    // An unknown letter and an empty one both give -1, so a caller has to test the result before
    // using it as an index into kSearchTypes.
    EXPECT_EQ(SearchTypePosition("Z"), -1);
    EXPECT_EQ(SearchTypePosition(""), -1);
    EXPECT_EQ(SearchStateOf("", ""), SearchState::Requested);
    // A date of eight blanks, as an empty date field holds it, counts as no date, so this search
    // is ordered but not yet received.
    EXPECT_EQ(SearchStateOf("20250501", "        "), SearchState::Ordered);
    EXPECT_EQ(SearchStateOf("20250501", "20250503"), SearchState::Received);
}

TEST(SearchFilters, AreBuiltWordForWord) {
    // A state is tested by comparing dates with 1 January 1990: a blank date falls on the <= side,
    // a real one on the >= side. The last argument set to true leaves out the .NOT. DELETED()
    // part.
    EXPECT_EQ(SearchListFilter(SearchColumn::Mode, "L", SearchStates::Unordered, false),
              "\"L\" $ UPPER(MODE) .AND. DATE_ORD <= STOD(\"19900101\") .AND. .NOT. DELETED()");
    // With a single column an empty text still gives a condition, and the empty string is found in
    // every owner. With SearchColumn::All the text part is dropped, which can leave the whole
    // filter empty.
    EXPECT_EQ(SearchListFilter(SearchColumn::OwnerName, "", SearchStates::All, false),
              "\"\" $ UPPER(OWNER) .AND. .NOT. DELETED()");
    EXPECT_EQ(SearchListFilter(SearchColumn::All, "", SearchStates::All, true), "");
    EXPECT_EQ(SearchListFilter(SearchColumn::All, "", SearchStates::All, false), ".NOT. DELETED()");
    EXPECT_EQ(SearchListFilter(SearchColumn::All, "AB", SearchStates::Received, true),
              "\"AB\" $ UPPER(CODE) .OR. \"AB\" $ UPPER(ADDRESS) .OR. \"AB\" $ UPPER(OWNER) .OR. \"AB\" $ UPPER(MODE) "
              ".OR. \"AB\" $ UPPER(NUMBER) .AND. DATE_REC >= STOD(\"19900101\")");
    // Ordered needs both dates: an order date that is set and a received date that is still blank.
    EXPECT_EQ(SearchListFilter(SearchColumn::Number, "12", SearchStates::Ordered, false),
              "\"12\" $ UPPER(NUMBER) .AND. DATE_ORD >= STOD(\"19900101\") .AND. DATE_REC <= STOD(\"19900101\") .AND. "
              ".NOT. DELETED()");
}

class SearchOffice : public ::testing::Test {
protected:
    SearchOffice() {
        unorderedLand = Search("L", "SMITH", "", "");
        unorderedStrata = Search("S", "JONES", "", "");
        ordered = Search("L", "BROWN", "20250501", "");
        received = Search("L", "OLD \"MILL", "20250501", "20250503");
        cancelled = Search("L", "GREEN", "", "");
        // Cancelled means deleted in the table. d4delete only marks the record, so its number
        // stays valid and the record can still be selected when deleted ones are asked for.
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4go(t, cancelled);
        d4delete(t);
        d4close(t);
    }
    long Search(const char* mode, const char* owner, const char* ordered, const char* received) {
        return o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", mode}, {"OWNER", owner}, {"NUMBER", "1234/567"},
                                    {"DATE_ORD", ordered}, {"DATE_REC", received}, {"DATE_REQ", "20250430"}});
    }
    std::vector<long> Select(SearchColumn column, const CString& text, SearchStates states, bool deleted) {
        std::vector<long> records;
        // An EXPECT is used because the helper returns a value, and gtest's ASSERT macros work
        // only in functions returning void.
        EXPECT_TRUE(SelectSearches(*o.doc, SearchListFilter(column, text, states, deleted), records));
        return records;
    }
    ServicesOffice o;
    long unorderedLand = 0, unorderedStrata = 0, ordered = 0, received = 0, cancelled = 0;
};

TEST_F(SearchOffice, TheFiltersSelectByStateTextAndCancellation) {
    // The cancelled search is also an "L" without an order date, so only the deleted test keeps it
    // out. The strata search falls out by its mode, and the ordered and received ones by their
    // order date.
    EXPECT_EQ(Select(SearchColumn::Mode, "L", SearchStates::Unordered, false), (std::vector<long>{unorderedLand}));
    // The received search has an order date too, so it is the test on DATE_REC that keeps it out
    // of this result.
    EXPECT_EQ(Select(SearchColumn::All, "", SearchStates::Ordered, false), (std::vector<long>{ordered}));
    EXPECT_EQ(Select(SearchColumn::All, "", SearchStates::Received, false), (std::vector<long>{received}));
    EXPECT_EQ(Select(SearchColumn::OwnerName, "", SearchStates::All, false),
              (std::vector<long>{unorderedLand, unorderedStrata, ordered, received}));
    EXPECT_EQ(Select(SearchColumn::All, "", SearchStates::All, true),
              (std::vector<long>{unorderedLand, unorderedStrata, ordered, received, cancelled}));
    // The owner's name holds a double quote, the character the filter puts around its text. It has
    // to pass through the expression without ending the string early, both across the columns and
    // in one.
    EXPECT_EQ(Select(SearchColumn::All, "OLD \"MILL", SearchStates::All, false), (std::vector<long>{received}));
    EXPECT_EQ(Select(SearchColumn::OwnerName, "OLD \"MILL", SearchStates::All, false), (std::vector<long>{received}));
}

TEST_F(SearchOffice, ANewOfficesSearchTableHasTheRequestsFields) {
    DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
    // Stops here on a failed open, since the lines below use the table pointer.
    ASSERT_NE(t, nullptr);
    for (const char* name : {"LINE2", "DATE_ORD", "DATE_REC", "DATE_REORD", "DATE_BIL", "TIME_ORD", "TIME_REC",
                             "ORDERED_BY", "DATE_REQ", "TIME_REQ", "NUMBER", "LINE1", "CODE"})
        EXPECT_NE(d4field(t, name), nullptr) << name;
    EXPECT_EQ(int(f4len(d4field(t, "LINE2"))), 100);
    // Eight characters hold a time such as 10:30:00 in full.
    EXPECT_EQ(int(f4len(d4field(t, "TIME_ORD"))), 8);
    d4close(t);
}

}  // namespace
