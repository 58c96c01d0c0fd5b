// Finding files without the list's windows, on a test office of 15 August 2014: the recent
// files and every live file without them, the inactive filter, case-blind searches inside a
// field, quotes, the colours of cancelled and settled files, whom the office acts for, and
// the trust ledgers with the live system ledgers.
#include "file/file_search.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests seed an office with files, search it through SearchFiles and compare the rows,
// colours, outcomes and message boxes that come back. SetUp must have filled the office first, and
// a test adds its own extra rows before it searches, since the expected lists depend on the
// starting four. Two tests work out the expected rows a second way, by running a CodeBase relation
// over the same table, and one by plain string matching in memory. The References helper keeps the
// result's order, so comparing its output checks the sort as well as the choice of rows.
std::vector<CString> References(const FileSearchResult& result) {
    std::vector<CString> refs;
    for (const FileListRow& row : result.rows) refs.push_back(row.reference);
    return refs;
}

class FileSearch : public ::testing::Test {
protected:
    // Three active files and one inactive one are the base that the expected lists and row counts
    // build on. Changing a name, address or date here moves results in several tests, because the
    // columns were given overlapping words such as Oak and Ed White.
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // This file has both a cancellation date and a settlement date before 15 August 2014, so
        // two colour rules could apply to it. It also carries the office code on the buyer's and
        // the seller's side, which gives "Both".
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller"},
                                            {"PURCHASER", "John Smithers & Mary Smithers"},
                                            {"PROPADD", "3 Oak Road, PERTH"},
                                            {"CONVEY", "MARY"},
                                            {"P_SETTCOMP", "TEST"},
                                            {"V_SETTCOMP", "TEST"},
                                            {"C:DATECANC", "20140801"},
                                            {"C:DATEASET", "20140701"}}));
        // The settlement date is one day before the office's day, and the next file's is the day
        // itself. The pair pins the boundary: 14 August counts as settled, 15 August does not yet.
        ASSERT_TRUE(o.AddFile("2014/0458", {{"VENDOR", "Bob Brown"},
                                            {"PURCHASER", "Cy Green"},
                                            {"PROPADD", "12 \"The Oaks\" Lane"},
                                            {"CONVEY", "JOHN"},
                                            {"V_SETTCOMP", "TEST"},
                                            {"VOLFOLNUM", "1234/567"},
                                            {"C:DATEASET", "20140814"}}));
        ASSERT_TRUE(o.AddFile("2014/0459", {{"VENDOR", "Dee Black"},
                                            {"PURCHASER", "Ed White"},
                                            {"PROPADD", "9 Elm Street"},
                                            {"P_SETTCOMP", "TEST"},
                                            {"C:DATEASET", "20140815"}}));
        // The purchaser is the same as in 2014/0459, so a search for "ed wh" would return two
        // files if the inactive filter were dropped.
        ASSERT_TRUE(o.AddFile("2013/0100", {{"VENDOR", "Old Owner"}, {"PURCHASER", "Ed White"}, {"INACTIVE", "T"}}));
    }
    // The defaults describe the common case: reference field, active files, file mode. No progress
    // object is passed, so a test that watches progress has to call SearchFiles itself.
    FileSearchResult Search(const CString& text, int field = kSearchReference, bool activeOnly = true,
                            bool ledgers = false) {
        FileSearchRequest request;
        request.text = text;
        request.field = field;
        request.activeOnly = activeOnly;
        request.ledgerMode = ledgers;
        return SearchFiles(*o.doc, request);
    }

    filetest::FileOffice o;
};

// Through the reference tag the recent list has the rows a read of every file gives: numbers
// in another case, one file twice (one of them deleted), a number of no file, the inactive
// filter both ways.
TEST_F(FileSearch, TheRecentListThroughTheTagListsWhatAReadOfEveryFileLists) {
    // The first two numbers become equal once upper-cased, while the third merely begins with the
    // same seven characters. The recent number AB/0001 must therefore bring two rows and not
    // Ab/00012.
    ASSERT_TRUE(o.AddFile("ab/0001", {{"VENDOR", "Lower"}}));
    ASSERT_TRUE(o.AddFile("AB/0001", {{"VENDOR", "Upper"}}));
    ASSERT_TRUE(o.AddFile("Ab/00012", {{"VENDOR", "Longer"}}));
    ASSERT_TRUE(o.AddFile("2014/0458", {{"VENDOR", "Again"}}));
    DATA4* t = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(t, nullptr);
    // The file added last is the record at d4recCount, here the second 2014/0458. d4delete marks
    // it and leaves it in the table, so the query's DELETED() condition has something to reject.
    ASSERT_EQ(d4go(t, d4recCount(t)), 0);
    ASSERT_EQ(d4delete(t), 0);
    // 2013/0100 is there for the inactive filter, 2014/0458 has one live and one deleted row,
    // AB/0001 matches two spellings, and 2099/0001 has no row at all and must add nothing.
    for (const char* number : {"2013/0100", "2014/0458", "AB/0001", "2099/0001"}) o.doc->SetCurrentFile(number);
    for (bool activeOnly : {true, false}) {
        SCOPED_TRACE(activeOnly);
        CString query = RecentFilesExpression(RecentFileNumbers("TEST"));
        // This can be appended because RecentFilesExpression puts its .OR. terms in parentheses.
        // Without them the .AND. would bind to the last number alone and inactive files would come
        // in through the others.
        if (activeOnly) query += " .AND. .NOT. INACTIVE";
        RELATE4* r = relate4init(t);
        ASSERT_EQ(relate4querySet(r, query), 0);
        ASSERT_EQ(relate4sortSet(r, "REFNUM"), 0);
        std::vector<CString> scanned;
        // Each step of the relation positions t on the matching record, which is why the field can
        // be read straight from t.
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1))
            scanned.push_back(TrimTrailing(CString(f4str(d4field(t, "REFNUM")))));
        // The zero keeps the data file open when the relation is freed. The second pass builds a
        // new relation on the same t, which is closed after the loop.
        relate4free(r, 0);
        EXPECT_EQ(References(Search("LAST 10", kSearchReference, activeOnly)), scanned);
        // Active files give one live 2014/0458 and two spellings of AB/0001, so 3. Without the
        // filter 2013/0100 joins them, so 4. The fixed counts also stop two equally wrong or empty
        // lists from passing as equal.
        EXPECT_EQ(scanned.size(), activeOnly ? 3u : 4u);
    }
    d4close(t);
}

// A search reads the table once in record order and sorts the matches on REFNUM: the rows,
// their order and their texts are those a relation with the same query and sort gives, for
// files entered out of order, one number twice (its two rows in record order), a deleted
// file, an inactive one, in file and in ledger mode.
TEST_F(FileSearch, ASearchListsWhatTheRelationOverTheSameQueryLists) {
    // This repeats a number from SetUp with other texts, so the two rows can be told apart and
    // their order checked. The next file, 2012/0001, is entered late but has to be listed first,
    // which record order alone would not give.
    ASSERT_TRUE(o.AddFile("2014/0458", {{"VENDOR", "Twice"}, {"PROPADD", "4 Oak Road"}}));
    ASSERT_TRUE(o.AddFile("2012/0001", {{"VENDOR", "Early Oak"}, {"CONVEY", "JOHN"}, {"P_SETTCOMP", "TEST"}}));
    ASSERT_TRUE(o.AddFile("2014/0460", {{"VENDOR", "Gone Oak"}}));
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "SYSOAK"}, {"PROPADD", "Oak"}, {"SYSTEMFLAG", "T"}}));
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "2011/0001"}, {"VENDOR", "Oak Ledger"}}));
    DATA4* props = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(props, nullptr);
    // This relies on 2014/0460 being the last record of the props table. A file added between that
    // line and this one would be deleted in its place.
    ASSERT_EQ(d4go(props, d4recCount(props)), 0);
    ASSERT_EQ(d4delete(props), 0);
    d4close(props);

    // The expected rows come from the engine itself, through a handle opened for each call and
    // closed again. If the table does not open, the list comes back empty and the check for a
    // non-empty expectation reports it.
    auto related = [&](bool ledgers, const CString& query) {
        DATA4* t = d4open(o.Builder(), o.TablePath(ledgers ? kLedgersTable : kPropsTable));
        std::vector<std::string> rows;
        if (!t) return rows;
        RELATE4* r = relate4init(t);
        EXPECT_EQ(relate4querySet(r, query), 0);
        EXPECT_EQ(relate4sortSet(r, "REFNUM"), 0);
        auto field = [&](const char* name) { return TrimTrailing(CString(f4str(d4field(t, name)))).str(); };
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
            // The separator is written even where a name is blank, so a ledger without names gives
            // "SYSOAK| - |Oak". The text has to match the search's own names column to the last
            // space.
            std::string row = field("REFNUM") + "|" + field("VENDOR") + " - " + field("PURCHASER") + "|" + field("PROPADD");
            if (!ledgers)
                row += "|" + field("CONVEY") + "|" +
                       ActingForText(field("P_SETTCOMP").c_str(), field("V_SETTCOMP").c_str(), "TEST").str() + "|" +
                       (f4true(d4field(t, "INACTIVE")) ? "inactive" : "active");
            rows.push_back(row);
        }
        relate4free(r, 0);
        d4close(t);
        return rows;
    };
    // Flattens the search's rows into the same text shape as the relation's rows, so one vector
    // comparison covers order and columns and a failure prints readable lines. Ledger rows leave
    // out conveyancer, party and the active flag on both sides.
    auto listed = [](const FileSearchResult& result, bool ledgers) {
        std::vector<std::string> rows;
        for (const FileListRow& row : result.rows) {
            std::string text = row.reference.str() + "|" + row.names.str() + "|" + row.address.str();
            if (!ledgers)
                text += "|" + row.conveyancer.str() + "|" + row.party.str() + "|" + (row.active ? "active" : "inactive");
            rows.push_back(text);
        }
        return rows;
    };
    // An empty text is contained in every field, so those cases list whatever the other conditions
    // let through. Lower and upper case are mixed on purpose, and each case is run with the
    // inactive filter on and off.
    struct Case {
        int field;
        const char* text;
        bool ledgers;
    } cases[] = {{kSearchAll, "", false},         {kSearchAll, "OAK", false},       {kSearchReference, "2014", false},
                 {kSearchBuyerSeller, "e", false}, {kSearchAddress, "oak", false},    {kSearchConveyancer, "JOHN", false},
                 {kSearchReference, "", true},     {kSearchBuyerSeller, "oak", true}, {kSearchAddress, "OAK", true}};
    for (const Case& c : cases)
        for (bool activeOnly : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.field) + (c.ledgers ? " ledgers" : "") +
                         (activeOnly ? " active" : ""));
            // The text is upper-cased first because the expression compares it with UPPER() of the
            // field, and $ itself regards case. An unconverted "oak" would match nothing.
            CString query = FileSearchExpression(c.field, EngineUpper(c.text));
            // The system ledgers come in through an .OR., which the DELETED() test of the first
            // part does not reach, so they need one of their own. In ledger mode the active flag
            // adds nothing to the query, and both passes must give the same list.
            if (c.ledgers) query += " .OR. (SYSTEMFLAG .AND. .NOT. DELETED())";
            else if (activeOnly) query += " .AND. .NOT. INACTIVE";
            const std::vector<std::string> expected = related(c.ledgers, query);
            // Two empty lists would compare as equal, so each case has to match at least one row.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(listed(Search(c.text, c.field, activeOnly, c.ledgers), c.ledgers), expected);
        }
}

TEST_F(FileSearch, RecentFilesInAnyCaseAndEveryLiveFileWithoutThem) {
    // No recent numbers yet: every active file.
    FileSearchResult all = Search("last 10");
    // With no recent numbers the request still counts as the recent list, although what it shows
    // is every live active file. The lower-case "last 10" is accepted as the keyword and not
    // searched for as text.
    EXPECT_EQ(all.outcome, FileSearchOutcome::Listed);
    EXPECT_TRUE(all.recentList);
    EXPECT_EQ(References(all), (std::vector<CString>{"2014/0457", "2014/0458", "2014/0459"}));
    EXPECT_EQ(References(Search("LAST 10", kSearchReference, false)),
              (std::vector<CString>{"2013/0100", "2014/0457", "2014/0458", "2014/0459"}));

    o.doc->SetCurrentFile("2014/0459");
    o.doc->SetCurrentFile("2013/0100");
    o.doc->SetCurrentFile("2014/0457");
    // The numbers are kept with the latest first, while the list below is in reference order.
    // Opening 0459, 0100 and then 0457 gives 0457, 0100, 0459 here, but 0457, 0459 in the active
    // list.
    EXPECT_EQ(RecentFileNumbers("TEST"), (std::vector<CString>{"2014/0457", "2013/0100", "2014/0459"}));
    // The inactive one among them is left out while only active files are listed.
    EXPECT_EQ(References(Search("Last 10")), (std::vector<CString>{"2014/0457", "2014/0459"}));
    EXPECT_EQ(References(Search("Last 10", kSearchReference, false)),
              (std::vector<CString>{"2013/0100", "2014/0457", "2014/0459"}));
    EXPECT_TRUE(o.boxes.boxes.empty());
}

TEST_F(FileSearch, FindsTextAnywhereInTheFieldWithoutRegardToCase) {
    struct Case {
        int field;
        const char* text;
        std::vector<CString> found;
    };
    // The texts are pieces from inside a field: "ed wh" crosses a space and "34/5" sits in the
    // middle of 1234/567. "mary" occurs in both the purchaser and the conveyancer of 2014/0457,
    // yet the All search must list that file once. The last case shows that finding nothing is
    // still a Listed outcome.
    const Case cases[] = {
        {kSearchReference, "0458", {"2014/0458"}},
        {kSearchBuyerSeller, "smith", {"2014/0457"}},
        {kSearchBuyerSeller, "ed wh", {"2014/0459"}},
        {kSearchAddress, "oak", {"2014/0457", "2014/0458"}},
        {kSearchAddress, "\"the oaks\"", {"2014/0458"}},
        {kSearchConveyancer, "john", {"2014/0458"}},
        {kSearchVolumeFolio, "34/5", {"2014/0458"}},
        {kSearchAll, "mary", {"2014/0457"}},
        {kSearchAll, "2014", {"2014/0457", "2014/0458", "2014/0459"}},
        {kSearchReference, "nothing like it", {}},
    };
    for (const Case& c : cases) {
        const FileSearchResult result = Search(c.text, c.field);
        EXPECT_EQ(result.outcome, FileSearchOutcome::Listed) << c.text;
        EXPECT_FALSE(result.recentList);
        EXPECT_EQ(References(result), c.found) << c.field << " " << c.text;
    }
}

TEST_F(FileSearch, QuotesEnterOnlyAsLiteralsAndBothKindsAreRefused) {
    // The literal takes whichever quote the text does not contain: single quotes around A"B,
    // double quotes around O'NEIL. A text with both kinds has no delimiter left, which is why it
    // is refused.
    EXPECT_EQ(FileSearchExpression(kSearchReference, "A\"B"), "'A\"B' $ UPPER(REFNUM) .AND. .NOT. DELETED()");
    EXPECT_EQ(FileSearchExpression(kSearchAddress, "O'NEIL"), "\"O'NEIL\" $ UPPER(PROPADD) .AND. .NOT. DELETED()");
    // With no numbers the expression turns into a condition that passes any live row whose number
    // is not the six question marks. That is how an empty recent list becomes the list of all
    // files.
    EXPECT_EQ(RecentFilesExpression({}), "(\"??????\" <> UPPER(REFNUM) .AND. .NOT. DELETED())");
    EXPECT_EQ(RecentFilesExpression({"2014/0457", "A1"}),
              "(\"2014/0457\" = UPPER(REFNUM) .AND. .NOT. DELETED() .OR.\"A1\" = UPPER(REFNUM) .AND. .NOT. DELETED())");

    // A text that would close its quote and add a condition finds only what it spells.
    EXPECT_TRUE(Search("\" $ UPPER(REFNUM) .OR. .T. .OR. \"", kSearchAddress).rows.empty());

    const FileSearchResult refused = Search("it's \"x\"", kSearchAddress);
    EXPECT_EQ(refused.outcome, FileSearchOutcome::BothQuotes);
    EXPECT_TRUE(refused.rows.empty());
    // Exactly one box is expected for the whole test, so this also shows that the earlier search,
    // whose text held double quotes alone, raised no message.
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{kBothQuotesMessage});
    EXPECT_EQ(CString(kBothQuotesMessage),
              "Please make sure the search string does not contain both \" or ' characters");
}

TEST_F(FileSearch, ColoursAndWhomTheOfficeActsFor) {
    // The rows can be taken by position because the list is sorted on the reference: 0457, 0458,
    // 0459. The size check comes first, as the references below would otherwise point past the
    // end.
    const FileSearchResult result = Search("2014", kSearchReference);
    ASSERT_EQ(result.rows.size(), 3u);
    const FileListRow& cancelled = result.rows[0];
    const FileListRow& settledYesterday = result.rows[1];
    const FileListRow& settlingToday = result.rows[2];
    // Cancelled wins over a settlement date that has passed.
    EXPECT_EQ(cancelled.colour, kFileRowCancelled);
    EXPECT_EQ(settledYesterday.colour, kFileRowSettled);
    EXPECT_EQ(settlingToday.colour, kFileRowWhite);
    // The party depends on which side's field equals the office's code TEST. 0457 has it on both
    // sides, 0458 in V_SETTCOMP alone and 0459 in P_SETTCOMP alone. ActingForText takes the
    // purchaser's side first, then the vendor's.
    EXPECT_EQ(cancelled.party, "Both");
    EXPECT_EQ(settledYesterday.party, "Seller");
    EXPECT_EQ(settlingToday.party, "Buyer");
    EXPECT_EQ(ActingForText("", "", "TEST"), "None");
    EXPECT_EQ(cancelled.names, "Ann Seller - John Smithers & Mary Smithers");
    EXPECT_EQ(cancelled.address, "3 Oak Road, PERTH");
    EXPECT_EQ(cancelled.conveyancer, "MARY");
    EXPECT_TRUE(cancelled.active);
    EXPECT_FALSE(Search("2013", kSearchReference, false).rows.at(0).active);
}

// A list of most files takes the colours from one read of conds, a short list from a seek a
// row: the same colour either way, also for a reference with a second conds record, and for
// files with no conds record, one whose number begins another's.
TEST_F(FileSearch, ColoursOfAManyRowListAreTheColoursItsRowsSeek) {
    // AddFile already gave 2014/0459 a conds record without a cancellation. This later one has a
    // cancellation date, and the row must stay white, so the first record decides on either path.
    // The same holds for 2014/0458, whose second record has no dates.
    ASSERT_TRUE(o.Add(kCondsTable, {{"REFNUM", "2014/0459"}, {"DATECANC", "20140802"}}));
    ASSERT_TRUE(o.Add(kCondsTable, {{"REFNUM", "2014/0458"}}));
    // 2014/045 is the start of 2014/0457, and 2014/0456 sorts just before it. A seek that accepted
    // a partial key, or took the next record after a miss, would paint these two with 0457's
    // cancelled colour.
    ASSERT_TRUE(o.Add(kPropsTable, {{"REFNUM", "2014/045"}}));
    ASSERT_TRUE(o.Add(kPropsTable, {{"REFNUM", "2014/0456"}}));
    const FileSearchResult all = Search("", kSearchAll, false);
    ASSERT_EQ(all.rows.size(), 6u);
    for (const FileListRow& row : all.rows) {
        SCOPED_TRACE(row.reference.GetString());
        // Searching for 2014/045 also returns 0456 to 0459, because the text is looked for
        // anywhere in the number. The row is therefore picked by its exact reference and not by
        // position.
        const FileSearchResult some = Search(row.reference, kSearchReference, false);
        const auto one = std::find_if(some.rows.begin(), some.rows.end(),
                                      [&](const FileListRow& r) { return r.reference == row.reference; });
        ASSERT_NE(one, some.rows.end());
        EXPECT_EQ(row.colour, one->colour);
    }
    EXPECT_EQ(References(all),
              (std::vector<CString>{"2013/0100", "2014/045", "2014/0456", "2014/0457", "2014/0458", "2014/0459"}));
    EXPECT_EQ(all.rows[1].colour, kFileRowWhite);
    EXPECT_EQ(all.rows[2].colour, kFileRowWhite);
    EXPECT_EQ(all.rows[3].colour, kFileRowCancelled);
    EXPECT_EQ(all.rows[4].colour, kFileRowSettled);
    EXPECT_EQ(all.rows[5].colour, kFileRowWhite);
}

TEST_F(FileSearch, LedgerModeListsLiveSystemLedgersAlways) {
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "SYSINT"}, {"PROPADD", "Interest"}, {"SYSTEMFLAG", "T"}}));
    // Add gives back the record number, zero meaning failure. It is kept so that exactly this
    // record can be marked deleted, whatever other ledgers the office holds.
    const long deleted = o.Add(kLedgersTable, {{"REFNUM", "SYSOLD"}, {"SYSTEMFLAG", "T"}});
    ASSERT_TRUE(deleted);
    DATA4* ledgers = d4open(o.Builder(), o.TablePath(kLedgersTable));
    ASSERT_TRUE(ledgers);
    ASSERT_EQ(d4go(ledgers, deleted), 0);
    d4delete(ledgers);
    d4close(ledgers);

    const FileSearchResult result = Search("0458", kSearchReference, true, true);
    // 2014/0458 is there because its number holds the text; SYSINT is there on its system flag
    // alone. The deleted SYSOLD has the flag too and must stay out.
    EXPECT_EQ(References(result), (std::vector<CString>{"2014/0458", "SYSINT"}));
    // A ledger row has no conveyancer or party and keeps the plain colour, even though the file of
    // the same number is coloured as settled in file mode.
    EXPECT_EQ(result.rows[0].conveyancer, "");
    EXPECT_EQ(result.rows[0].party, "");
    EXPECT_TRUE(result.rows[0].active);
    EXPECT_EQ(result.rows[0].colour, kFileRowWhite);
    // Every live ledger, the inactive file's too, and no deleted one.
    EXPECT_EQ(References(Search("last 10", kSearchReference, true, true)),
              (std::vector<CString>{"2013/0100", "2014/0457", "2014/0458", "2014/0459", "SYSINT"}));
}

TEST_F(FileSearch, ASearchStepsTheProgressOverItsMatchesAndTheRecentListDoesNot) {
    // Records every count it is given instead of just the last, so a second SetCount call would
    // show up as a longer vector.
    struct Steps : FileSearchProgress {
        std::vector<long> counts;
        int steps = 0;
        void SetCount(long count) override { counts.push_back(count); }
        void Step() override { ++steps; }
    } progress;
    FileSearchRequest request;
    request.text = "2014";
    EXPECT_EQ(SearchFiles(*o.doc, request, &progress).rows.size(), 3u);
    EXPECT_EQ(progress.counts, std::vector<long>{3});
    EXPECT_EQ(progress.steps, 3);
    request.text = "last 10";
    // The same progress object is used again, so the unchanged totals of one count and three steps
    // prove that the recent list called neither method.
    SearchFiles(*o.doc, request, &progress);
    EXPECT_EQ(progress.counts.size(), 1u);
    EXPECT_EQ(progress.steps, 3);
}

TEST_F(FileSearch, ATableThatDoesNotOpenListsNothing) {
    // The flag makes the document behave as if its tables could not be opened. The keyword was
    // typed, but recentList has to stay false because no list was produced.
    o.doc->m_connectionFailed = 1;
    const FileSearchResult result = Search("last 10");
    EXPECT_EQ(result.outcome, FileSearchOutcome::NotOpened);
    EXPECT_FALSE(result.recentList);
}

// The searched text is upper-cased as the engine's UPPER() upper-cases the field, accented
// letters too; and no text, however hostile or long, finds more than the rows that hold it.
TEST_F(FileSearch, AccentedTextInAnyCaseAndHostileTextsFindOnlyWhatTheySpell) {
    // Each address holds something the expression language would act on if it escaped its quotes:
    // operators, brackets, function names, an arrow, a dollar sign. The index becomes the file
    // number, so entry 5, "(15) Bracket Road", is 2015/0005.
    const std::vector<CString> addresses = {
        "10 Jos\xE9 M\xFCller Street", "11 Caf\xE9 Royal Arcade", "12 Quote's Lane", "13 \"Quoted\" Way",
        "14 A.OR.B Street",           "(15) Bracket Road",        "16 UPPER(X) Avenue", "17 DELETED() Place",
        "18 Smith & Sons Mews",       "19 Arrow->Head Close",     "20 $ Dollar .T. Row"};
    for (size_t i = 0; i < addresses.size(); ++i) {
        CString ref;
        ref.Format("2015/%04d", int(i));
        ASSERT_TRUE(o.AddFile(ref, {{"PROPADD", addresses[i]}}));
    }
    struct Case {
        const char* text;
        std::vector<CString> found;
    };
    // Case is folded but accents are kept: the byte E9 matches C9, while a plain "cafe" finds
    // nothing.
    const Case accents[] = {{"jos\xE9", {"2015/0000"}},       {"JOS\xC9", {"2015/0000"}},
                            {"m\xFCller", {"2015/0000"}},     {"caf\xE9 royal", {"2015/0001"}},
                            {"CAF\xC9", {"2015/0001"}},       {"cafe", {}}};
    for (const Case& c : accents) EXPECT_EQ(References(Search(c.text, kSearchAddress)), c.found) << c.text;
    // Every live file's address, and which of them hold a text (what the engine must answer).
    std::vector<std::pair<CString, CString>> rows = {{"2014/0457", "3 Oak Road, PERTH"},
                                                    {"2014/0458", "12 \"The Oaks\" Lane"},
                                                    {"2014/0459", "9 Elm Street"}};
    for (size_t i = 0; i < addresses.size(); ++i) {
        CString ref;
        ref.Format("2015/%04d", int(i));
        rows.push_back({ref, addresses[i]});
    }
    // The expected answer is worked out without any query, by upper-casing text and address alike
    // and looking for one in the other. The inactive 2013/0100 is absent from rows because the
    // searches below list active files.
    auto holding = [&](const CString& text) {
        std::vector<CString> refs;
        const std::string needle = EngineUpper(text).str();
        for (const auto& [ref, address] : rows)
            if (EngineUpper(address).str().find(needle) != std::string::npos) refs.push_back(ref);
        std::sort(refs.begin(), refs.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
        return refs;
    };
    const std::vector<std::string> pieces = {
        "'", "\"", ".OR.", ".or. .t.", ".AND.", ".NOT.", "(", ")", "UPPER(", "upper(x)", "DELETED()", "deleted()",
        "&", "->", "arrow->head", "$", "$ dollar", ".T.", "a.or.b", "(15)", "smith & sons", "quote's", "\"quoted\"",
        "caf\xE9", "m\xFCller", "oak", "\\", ";", "%", ".F.", "[x]", "IIF(", "->REFNUM"};
    // Each wrapper tries to end the literal and add a condition that is true for more rows. Double
    // and single quotes are both tried, and the bare pair keeps the piece on its own. A piece with
    // the other kind of quote lands in the refused branch.
    const std::vector<std::pair<std::string, std::string>> wrappers = {
        {"", ""}, {"\" .OR. .T. .OR. \"", ""}, {"' .OR. .T. .OR. '", ""}, {"", "\") .OR. (\""},
        {"x\" $ UPPER(PROPADD) .OR. \"", ""}, {"", " .OR. DELETED() .OR. UPPER(REFNUM) = REFNUM"}};
    std::vector<std::string> texts;
    for (const std::string& piece : pieces)
        for (const auto& [before, after] : wrappers) texts.push_back(before + piece + after);
    texts.push_back(std::string(40000, 'x'));
    std::string quoted;
    while (quoted.size() < 40000) quoted += "\" .OR. .T. .OR. (";
    texts.push_back(quoted);
    // The leading spaces belong to the text, and no address holds them, so nothing may be found.
    // If the text were trimmed or cut at some length, the Oak addresses could appear.
    texts.push_back(std::string(39990, ' ') + "Oak");
    texts.push_back("&PROPADD");
    texts.push_back("a->PROPADD");
    int checked = 0;
    for (const std::string& text : texts) {
        const FileSearchResult result = Search(CString(text), kSearchAddress);
        // The test decides for itself whether both quotes occur, so a search that refused too much
        // or too little would fail here. Failure messages show the first 60 characters because
        // some texts are 40,000 long.
        const bool bothQuotes = text.find('"') != std::string::npos && text.find('\'') != std::string::npos;
        if (bothQuotes) {
            EXPECT_EQ(result.outcome, FileSearchOutcome::BothQuotes) << text.substr(0, 60);
            EXPECT_TRUE(result.rows.empty());
        } else {
            EXPECT_EQ(result.outcome, FileSearchOutcome::Listed) << text.substr(0, 60);
            // Both sides are sorted by bytes before the comparison, so this loop checks which rows
            // are found and not their order.
            std::vector<CString> found = References(result);
            std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
            EXPECT_EQ(found, holding(CString(text))) << text.substr(0, 60);
        }
        ++checked;
    }
    // 33 pieces with 6 wrappers make 198 texts, and the five added after them bring the total to
    // 203. The floor guards against a list that was emptied by mistake.
    EXPECT_GE(checked, 199);
    // The buyer's and seller's names, through the Buyer/Seller and All searches.
    ASSERT_TRUE(o.AddFile("2015/0100", {{"PURCHASER", "Ren\xE9" "e M\xFCller"}, {"VENDOR", "Caf\xE9 Holdings"}}));
    // The literals are split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one. Joined, they would no longer be the single byte E9
    // and a letter.
    const struct {
        int field;
        const char* text;
    } names[] = {{kSearchBuyerSeller, "ren\xE9" "e"}, {kSearchBuyerSeller, "m\xFCller"}, {kSearchBuyerSeller, "caf\xE9 hold"},
                 {kSearchAll, "ren\xE9" "e m\xFC"},  {kSearchAll, "caf\xE9 holdings"}};
    for (const auto& c : names)
        EXPECT_EQ(References(Search(c.text, c.field)), std::vector<CString>{"2015/0100"}) << c.field << " " << c.text;

}

}  // namespace
