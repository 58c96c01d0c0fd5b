// Relations and queries through the API: the query expressions the program builds, with
// sort and count, walking to the end, quoted outside text, master/slave relations with
// aliased fields, the index shortcut giving the same answers as a full scan, and errors.
#include "xbase_engine.h"

#include "platform/xbase/expr.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace xbase_test;

namespace {

const FIELD4INFO kParty[] = {{"REFNUM", 'C', 9, 0, 0},   {"NAME", 'C', 20, 0, 0}, {"ORDERNUM", 'N', 3, 0, 0},
                             {"DATE", 'D', 8, 0, 0},     {"FLAG", 'L', 1, 0, 0},  {"AMOUNT", 'N', 10, 2, 0},
                             {nullptr, 0, 0, 0, 0}};

class Relate : public ::testing::Test {
protected:
    void SetUp() override {
        m_e.cb.safety = 0;
        d = d4create(&m_e.cb, m_dir.file("party.dbf").c_str(), kParty, nullptr);
        ASSERT_NE(d, nullptr);
        struct Row {
            const char* ref;
            const char* name;
            int order;
            const char* date;
            const char* flag;
            double amount;
            bool deleted;
        } rows[] = {
            {"2020/001", "Smith", 2, "20200105", "T", 10, false},   {"2020/001", "O'Brien \"Jr\"", 1, "20200301", "F", 5, false},
            {"2020/002", "Jones", 1, "20191231", "T", 0, false},    {"2020/001", "Gone", 3, "20200105", "T", 1, true},
            {"2020/0011", "Longer", 1, "", "F", -2, false},         {"2021/003", "Brown", 5, "20210110", "T", 99.99, false},
        };
        for (const Row& r : rows) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4assign(d4field(d, "REFNUM"), r.ref);
            f4assign(d4field(d, "NAME"), r.name);
            f4assignInt(d4field(d, "ORDERNUM"), r.order);
            f4assign(d4field(d, "DATE"), r.date);
            f4assign(d4field(d, "FLAG"), r.flag);
            f4assignDouble(d4field(d, "AMOUNT"), r.amount);
            ASSERT_EQ(d4append(d), 0);
            if (r.deleted) {
                ASSERT_EQ(d4delete(d), 0);
            }
        }
        ASSERT_EQ(d4flush(d), 0);
    }
    void TearDown() override { d4close(d); }

    // Record numbers of the query's matches, walked with top and skip(1) to the end; the
    // count taken before the walk must be the walk's.
    std::vector<long> run(const std::string& query, const char* sort = nullptr, long* count = nullptr) {
        std::vector<long> out;
        RELATE4* r = relate4init(d);
        EXPECT_NE(r, nullptr);
        EXPECT_EQ(relate4readBuffer(r, 10), 0);
        EXPECT_EQ(relate4querySet(r, query.c_str()), 0) << query;
        if (sort) {
            EXPECT_EQ(relate4sortSet(r, sort), 0);
        }
        const long counted = relate4count(r);
        if (count) *count = counted;
        int rc = relate4top(r);
        while (rc == 0) {
            out.push_back(d4recNo(d));
            rc = relate4skip(r, 1);
        }
        EXPECT_EQ(rc, r4eof) << query;
        EXPECT_EQ(counted, long(out.size())) << query;
        EXPECT_EQ(relate4free(r, 0), 0);
        return out;
    }

    // 4,000 more records: scattered names, amounts from -10 to 39, every eleventh deleted.
    void addParties() {
        ASSERT_EQ(d4lockAll(d), 0);
        for (int i = 0; i < 4000; ++i) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), ("Party " + std::to_string(i * 7919 % 10007)).c_str());
            f4assignDouble(d4field(d, "AMOUNT"), i % 50 - 10);
            f4assign(d4field(d, "FLAG"), i % 3 ? "T" : "F");
            ASSERT_EQ(d4append(d), 0);
            if (i % 11 == 0) {
                ASSERT_EQ(d4delete(d), 0);
            }
        }
        ASSERT_EQ(d4unlock(d), 0);
    }

    TempDir m_dir;
    Engine m_e;
    win::FakeClock m_clock{1'700'000'000'000'000};
    win::ScopedClock m_scoped{m_clock};
    DATA4* d = nullptr;
};

TEST_F(Relate, QueriesSortsAndCounts) {
    struct Case {
        std::string query;
        const char* sort;
        std::vector<long> expected;
    } cases[] = {
        // "exact off": the longer reference matches a shorter one
        {"REFNUM = \"2020/001\" .AND. .NOT. DELETED()", "ORDERNUM", {2, 5, 1}},
        {"REFNUM = \"2020/001\"", nullptr, {1, 2, 4, 5}},
        {"REFNUM = \"2020/001\" .AND. .NOT. FLAG .AND. .NOT. DELETED()", "ORDERNUM", {2, 5}},
        {"DATE = STOD(\"20200105\") .AND. REFNUM <> \"x\" .AND. .NOT. DELETED()", "REFNUM", {1}},
        {"DATE >= STOD(\"20200101\") .AND. .NOT. DELETED()", "DATE", {1, 2, 6}},
        {"DTOS(DATE) >= \"20200101\" .AND. DTOS(DATE) <= \"20201231\"", nullptr, {1, 2, 4}},
        {"'BRIEN' $ UPPER(NAME) .AND. .NOT. DELETED()", nullptr, {2}},
        {"(AMOUNT > 0.00 .OR. ORDERNUM = 1) .AND. .NOT. DELETED()", "AMOUNT", {5, 3, 2, 1, 6}},
        {".NOT. DELETED()", "NAME", {6, 3, 5, 2, 1}},
        {"\"2020/002\" = UPPER(REFNUM) .AND. .NOT. DELETED() .OR. \"2021/003\" = UPPER(REFNUM) .AND. .NOT. DELETED()", nullptr, {3, 6}},
        {"REFNUM = \"nothing\"", nullptr, {}},
        {"", "RECNO()", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        long count = -1;
        EXPECT_EQ(run(c.query, c.sort, &count), c.expected) << c.query;
        EXPECT_EQ(count, long(c.expected.size())) << c.query;
    }
}

TEST_F(Relate, QuotedOutsideTextStaysALiteral) {
    std::string name = "O'Brien \"Jr\"";
    EXPECT_EQ(run("NAME = " + xbase::quoteLiteral(name)), std::vector<long>{2});
    // Text that would end a hand-made literal and add a condition matches nothing.
    EXPECT_EQ(run("NAME = " + xbase::quoteLiteral("x\" .OR. .T. .OR. \"")), std::vector<long>{});
    EXPECT_EQ(run("REFNUM = " + xbase::quoteLiteral("2020/002") + " .AND. .NOT. DELETED()"), std::vector<long>{3});
}

TEST_F(Relate, AnIndexGivesTheSameAnswersAsAScan) {
    const std::string queries[] = {
        "REFNUM = \"2020/001\" .AND. .NOT. DELETED()", "REFNUM = \"2020\"", "REFNUM = \"\"",
        "REFNUM = \"2020/0011\" .AND. FLAG", "REFNUM = \"zzz\"",
    };
    std::vector<std::vector<long>> scanned;
    for (const std::string& q : queries) scanned.push_back(run(q, "ORDERNUM"));
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    for (size_t i = 0; i < std::size(queries); ++i) EXPECT_EQ(run(queries[i], "ORDERNUM"), scanned[i]) << queries[i];
    // Without a sort the selected tag gives the order.
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(run("REFNUM = \"2020\" .AND. .NOT. DELETED()"), (std::vector<long>{1, 2, 5, 3}));
    d4tagSelect(d, nullptr);
    EXPECT_EQ(run("REFNUM = \"2020\" .AND. .NOT. DELETED()"), (std::vector<long>{1, 2, 3, 5}));
}

// An .OR. of key terms on the tag's field, caseless ones among them, is answered through the
// tag; any other form (another field, a branch with no term) still reads every record.
TEST_F(Relate, AnOrOfKeyTermsGivesTheSameAnswersAsAScan) {
    for (const char* ref : {"ab/001", "AB/001", "aB/002", "b/1"}) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4assign(d4field(d, "REFNUM"), ref);
        ASSERT_EQ(d4append(d), 0);
    }
    const std::string queries[] = {
        "\"2020/001\" = UPPER(REFNUM) .AND. .NOT. DELETED() .OR. \"2021/003\" = UPPER(REFNUM) .AND. .NOT. DELETED()",
        "(\"AB/001\" = UPPER(REFNUM) .OR. \"2020/002\" = UPPER(REFNUM)) .AND. .NOT. DELETED()",
        "UPPER(REFNUM) = \"AB\" .OR. \"2020/0011\" = REFNUM",
        "REFNUM = \"2020\" .OR. REFNUM = \"2020/001\" .OR. REFNUM = \"\"",
        "\"2020/0011X\" = UPPER(REFNUM) .OR. \"B/1\" = UPPER(REFNUM)",
        "REFNUM = \"ab\" .OR. NAME = \"Jones\"",
        "REFNUM = \"2021\" .OR. FLAG",
        "\"ZZZ\" = UPPER(REFNUM) .OR. \"2020/00\" = UPPER(REFNUM)",
    };
    std::vector<std::vector<long>> scanned;
    for (const std::string& q : queries) scanned.push_back(run(q));
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    d4tagSelect(d, nullptr);
    for (size_t i = 0; i < std::size(queries); ++i) EXPECT_EQ(run(queries[i]), scanned[i]) << queries[i];
    EXPECT_EQ(scanned[1], (std::vector<long>{3, 7, 8}));
    EXPECT_EQ(scanned[2], (std::vector<long>{5, 7, 8, 9}));
    EXPECT_EQ(scanned[4], (std::vector<long>{5, 10}));
    EXPECT_TRUE(scanned[7].empty());
}

// A query no tag answers, with a tag selected: the matches come in the tag's order, and a
// filtered tag gives only the records it holds; a sort still orders by its own key.
TEST_F(Relate, AQueryNoTagAnswersFollowsTheSelectedTag) {
    TAG4INFO tags[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0},
                       {"DATE_TAG", "DATE", nullptr, 0, 1},
                       {"POS_TAG", "AMOUNT", "AMOUNT > 0", 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    struct Case {
        const char* tag;
        const char* query;
        const char* sort;
        std::vector<long> expected;
    } cases[] = {
        {"NAME_TAG", ".NOT. DELETED()", nullptr, {6, 3, 5, 2, 1}},
        {"NAME_TAG", "AMOUNT >= 0", nullptr, {6, 4, 3, 2, 1}},
        {"DATE_TAG", ".NOT. DELETED()", nullptr, {6, 2, 1, 3, 5}},  // descending; equal keys by record
        {"POS_TAG", "", nullptr, {4, 2, 1, 6}},
        {"POS_TAG", ".NOT. DELETED()", "NAME", {6, 2, 1}},
        {"NAME_TAG", "NAME = \"nobody\"", nullptr, {}},
    };
    for (const Case& c : cases) {
        d4tagSelect(d, d4tag(d, c.tag));
        long count = -1;
        EXPECT_EQ(run(c.query, c.sort, &count), c.expected) << c.tag << ": " << c.query;
        EXPECT_EQ(count, long(c.expected.size())) << c.tag << ": " << c.query;
    }
    d4tagSelect(d, nullptr);
}

// Matches walked in tag order come from the records the query read while nobody has
// written the table since: no read a match. A change made after relate4top, by another
// process of this engine or by another program, is what the walk shows on that match.
TEST_F(Relate, MatchesInTagOrderShowWhatWasWrittenElsewhereDuringTheWalk) {
    TAG4INFO tags[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    // Nobody but this user may write them: the engine's write counts answer for such files.
    ASSERT_EQ(::chmod(m_dir.file("party.dbf").c_str(), 0644), 0);
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    FIELD4* amount = d4field(d, "AMOUNT");
    RELATE4* r = relate4init(d);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(relate4querySet(r, ".NOT. DELETED()"), 0);
    // Brown 6, Jones 3, Longer 5, O'Brien 2, Smith 1.
    ASSERT_EQ(relate4top(r), 0);
    EXPECT_EQ(d4recNo(d), 6);
    const long before = readCalls();
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 3);
    if (before >= 0) {
        EXPECT_EQ(readCalls() - before, 0) << "a match of an unchanged table";
    }
    ASSERT_EQ(runChild([&] {
                  Engine other;
                  DATA4* o = d4open(&other.cb, m_dir.file("party.dbf").c_str());
                  if (!o || d4go(o, 5) != 0) return 1;
                  f4assignDouble(d4field(o, "AMOUNT"), 77);
                  return d4close(o) == 0 ? 0 : 2;
              }),
              0);
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 5);
    EXPECT_EQ(f4double(amount), 77);
    // Another program writes O'Brien's amount in place; its notice is read once the last
    // reading of them is a millisecond old.
    {
        const std::string file = m_dir.file("party.dbf");
        const long headerLen = long(xbase::getU16(reinterpret_cast<const uint8_t*>(readAll(file).data()) + 8));
        const off_t at = off_t(headerLen + d4recWidth(d) + long(f4ptr(amount) - d4record(d)));  // record 2
        const int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "     88.00", 10, at), 10);
        ::close(fd);
    }
    m_clock.advanceMillis(2);
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 2);
    EXPECT_EQ(f4double(amount), 88);
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 1);
    EXPECT_EQ(relate4skip(r, 1), r4eof);
    EXPECT_EQ(relate4free(r, 0), 0);
    d4tagSelect(d, nullptr);
}

// A query over every record in record order decides each record where the read-ahead holds
// it: across many fills, with records this connection changed or appended in a transaction
// and not yet written among them, it answers as the evaluator does on a walk.
TEST_F(Relate, AScanInRecordOrderAnswersAsAWalkDoes) {
    FIELD4* name = d4field(d, "NAME");
    ASSERT_NO_FATAL_FAILURE(addParties());
    const char* queries[] = {"\"99\" $ NAME", "'9' $ NAME .AND. .NOT. DELETED()", "AMOUNT > 20 .OR. FLAG",
                             "NAME = \"Party 1\" .AND. AMOUNT <= 0", "\"\" $ NAME", "\"Party 99\" $ NAME .OR. DELETED()",
                             "TRIM(NAME) = \"Party 99\"", ".T."};
    auto walk = [&](const char* q) {
        std::vector<long> out;
        EXPR4* e = expr4parse(d, q);
        EXPECT_NE(e, nullptr) << q;
        if (!e) return out;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1))
            if (expr4true(e) > 0) out.push_back(d4recNo(d));
        expr4free(e);
        return out;
    };
    for (const char* q : queries) {
        const std::vector<long> scanned = run(q);
        EXPECT_EQ(scanned, walk(q)) << q;
        EXPECT_FALSE(scanned.empty()) << q;
    }
    // Another process's change between two gatherings is what the second one sees.
    ASSERT_EQ(runChild([&] {
                  Engine other;
                  DATA4* o = d4open(&other.cb, m_dir.file("party.dbf").c_str());
                  if (!o || d4go(o, 2000) != 0) return 1;
                  f4assign(d4field(o, "NAME"), "Elsewhere 99");
                  return d4close(o) == 0 ? 0 : 2;
              }),
              0);
    EXPECT_EQ(run("\"Elsewhere\" $ NAME"), std::vector<long>{2000});
    EXPECT_EQ(run("\"99\" $ NAME"), walk("\"99\" $ NAME"));
    // Changes and appends held back by a transaction are what the scan sees.
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    for (long r : {3L, 1500L, 2999L}) {
        ASSERT_EQ(d4go(d, r), 0);
        f4assign(name, "Changed 99");
        ASSERT_EQ(d4flush(d), 0);
    }
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assign(name, "Appended 99");
    ASSERT_EQ(d4append(d), 0);
    for (const char* q : queries) EXPECT_EQ(run(q), walk(q)) << q;
    const std::vector<long> held = run("\"Changed 99\" $ NAME .OR. \"Appended\" $ NAME");
    EXPECT_EQ(held, (std::vector<long>{3, 1500, 2999, d4recCount(d)}));
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(run("\"Changed 99\" $ NAME .OR. \"Appended\" $ NAME"), std::vector<long>{});
}

// With a tag selected, a query decided on the record's bytes tests the records in record
// order and gives its matches in the tag's order: only the records the tag holds (a filter,
// a unique tag), descending where the tag is, and with the changes this connection holds
// back in a transaction.
TEST_F(Relate, AScanInTagOrderAnswersAsAWalkInTheTagDoes) {
    FIELD4* name = d4field(d, "NAME");
    FIELD4* amount = d4field(d, "AMOUNT");
    ASSERT_NO_FATAL_FAILURE(addParties());
    TAG4INFO tags[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0},
                       {"AMT_DOWN", "AMOUNT", nullptr, 0, r4descending},
                       {"AMT_ONCE", "AMOUNT", nullptr, r4unique, 0},
                       {"POS_TAG", "NAME", "AMOUNT > 0", 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    const char* queries[] = {"\"99\" $ NAME", "'9' $ NAME .AND. .NOT. DELETED()", "AMOUNT > 20 .OR. DELETED()", ".T."};
    // Each match as its record number and the record it shows.
    auto shown = [&] { return std::to_string(d4recNo(d)) + ":" + std::string(d4record(d), size_t(d4recWidth(d))); };
    auto walk = [&](const char* q) {
        std::vector<std::string> out;
        EXPR4* e = expr4parse(d, q);
        EXPECT_NE(e, nullptr) << q;
        if (!e) return out;
        for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1))
            if (expr4true(e) > 0) out.push_back(shown());
        expr4free(e);
        return out;
    };
    auto related = [&](const char* q) {
        std::vector<std::string> out;
        RELATE4* r = relate4init(d);
        EXPECT_EQ(relate4querySet(r, q), 0) << q;
        const long counted = relate4count(r);
        int rc = relate4top(r);
        for (; rc == 0; rc = relate4skip(r, 1)) out.push_back(shown());
        EXPECT_EQ(rc, r4eof) << q;
        EXPECT_EQ(counted, long(out.size())) << q;
        EXPECT_EQ(relate4free(r, 0), 0);
        return out;
    };
    auto compare = [&](const char* when) {
        for (const char* tag : {"NAME_TAG", "AMT_DOWN", "AMT_ONCE", "POS_TAG"}) {
            d4tagSelect(d, d4tag(d, tag));
            for (const char* q : queries) {
                const std::vector<std::string> ordered = related(q);
                EXPECT_EQ(ordered, walk(q)) << when << ", " << tag << ": " << q;
                EXPECT_FALSE(ordered.empty()) << when << ", " << tag << ": " << q;
            }
        }
        d4tagSelect(d, nullptr);
    };
    compare("as built");
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    for (long r : {3L, 1500L, 2999L}) {
        ASSERT_EQ(d4go(d, r), 0);
        f4assign(name, "Changed 99");
        f4assignDouble(amount, 100 + r);  // new to the unique tag
        ASSERT_EQ(d4flush(d), 0);
    }
    compare("in a transaction");
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    compare("rolled back");
}

// A count counts the table as it stands when asked: a change by another handle or another
// process between the count and the walk is what the walk then shows (the walk gathers
// afresh), and once a walk has begun the count is the walk's. A sort key that cannot be
// made fails the count as it fails the walk.
TEST_F(Relate, ACountFollowsTheTableUntilAWalkBegins) {
    ASSERT_NO_FATAL_FAILURE(addParties());
    TAG4INFO tags[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, m_dir.file("party.mdx").c_str(), tags), nullptr);
    for (const char* tag : {static_cast<const char*>(nullptr), "NAME_TAG"}) {
        d4tagSelect(d, tag ? d4tag(d, tag) : nullptr);
        const std::string where = tag ? tag : "record order";
        RELATE4* r = relate4init(d);
        ASSERT_EQ(relate4querySet(r, "\"Moved 99\" $ NAME .AND. .NOT. DELETED()"), 0);
        EXPECT_EQ(relate4count(r), 0) << where;
        // Another handle of this connection makes two matches and deletes one of them.
        DATA4* other = d4openClone(d);
        ASSERT_NE(other, nullptr);
        for (long rec : {8L, 3001L}) {
            ASSERT_EQ(d4go(other, rec), 0);
            f4assign(d4field(other, "NAME"), ("Moved 99 " + where).c_str());
            ASSERT_EQ(d4flush(other), 0);
        }
        EXPECT_EQ(relate4count(r), 2) << where;
        ASSERT_EQ(d4go(other, 8), 0);
        ASSERT_EQ(d4delete(other), 0);
        ASSERT_EQ(d4close(other), 0);
        // Another process makes a third.
        ASSERT_EQ(runChild([&] {
                      Engine elsewhere;
                      DATA4* o = d4open(&elsewhere.cb, m_dir.file("party.dbf").c_str());
                      if (!o || d4go(o, 41) != 0) return 1;
                      f4assign(d4field(o, "NAME"), "Moved 99 elsewhere");
                      return d4close(o) == 0 ? 0 : 2;
                  }),
                  0);
        EXPECT_EQ(relate4count(r), 2) << where;
        std::vector<long> walked;
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) walked.push_back(d4recNo(d));
        EXPECT_EQ(walked, (std::vector<long>{41, 3001})) << where;
        ASSERT_EQ(d4go(d, 3001), 0);
        ASSERT_EQ(d4delete(d), 0);
        ASSERT_EQ(d4flush(d), 0);
        EXPECT_EQ(relate4count(r), 2) << where << ": the walk's matches";
        EXPECT_EQ(relate4free(r, 0), 0);
        // the next relation counts afresh
        r = relate4init(d);
        ASSERT_EQ(relate4querySet(r, "\"Moved 99\" $ NAME .AND. .NOT. DELETED()"), 0);
        EXPECT_EQ(relate4count(r), 1) << where;
        EXPECT_EQ(relate4free(r, 0), 0);
        for (long rec : {8L, 41L, 3001L}) {
            ASSERT_EQ(d4go(d, rec), 0);
            f4assign(d4field(d, "NAME"), "Put back");
            ASSERT_EQ(d4recall(d), 0);
        }
        ASSERT_EQ(d4flush(d), 0);
    }
    d4tagSelect(d, nullptr);
    RELATE4* r = relate4init(d);
    ASSERT_EQ(relate4querySet(r, ".NOT. DELETED()"), 0);
    ASSERT_EQ(relate4sortSet(r, "10 / AMOUNT"), 0);
    EXPECT_EQ(relate4count(r), e4expr);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(relate4top(r), e4expr);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(relate4free(r, 0), 0);
}

TEST_F(Relate, SlavesAreFoundThroughTheirTags) {
    const FIELD4INFO ledger[] = {{"REFNUM", 'C', 9, 0, 0}, {"CLOSINGBAL", 'N', 10, 2, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* l = d4create(&m_e.cb, m_dir.file("ledgers.dbf").c_str(), ledger, nullptr);
    ASSERT_NE(l, nullptr);
    const char* refs[] = {"2021/003", "2020/002"};
    const double bals[] = {0, 50};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(d4appendStart(l, 0), 0);
        d4blank(l);
        f4assign(d4field(l, "REFNUM"), refs[i]);
        f4assignDouble(d4field(l, "CLOSINGBAL"), bals[i]);
        ASSERT_EQ(d4append(l), 0);
    }
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(l, m_dir.file("ledgers.mdx").c_str(), tags), nullptr);
    RELATE4* r = relate4init(d);
    ASSERT_NE(relate4createSlave(r, l, "REFNUM", d4tag(l, "REF_TAG")), nullptr);
    ASSERT_EQ(relate4querySet(r, "(Party->DATE < STOD(\"19800101\") .OR. Ledgers->ClosingBal > 0.00) .AND. .NOT. DELETED()"), 0);
    EXPECT_EQ(relate4count(r), 2);
    ASSERT_EQ(relate4top(r), 0);
    EXPECT_EQ(d4recNo(d), 3);  // its ledger holds money
    EXPECT_EQ(d4recNo(l), 2);
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 5);  // no date; no ledger at all
    EXPECT_TRUE(d4eof(l));
    EXPECT_EQ(relate4skip(r, 1), r4eof);
    // Sorted on the slave's field (none: a blank record's zero), the matches keep their
    // slaves' records when the sort turns them round.
    ASSERT_EQ(relate4sortSet(r, "Ledgers->ClosingBal"), 0);
    ASSERT_EQ(relate4top(r), 0);
    EXPECT_EQ(d4recNo(d), 5);
    EXPECT_TRUE(d4eof(l));
    ASSERT_EQ(relate4skip(r, 1), 0);
    EXPECT_EQ(d4recNo(d), 3);
    EXPECT_EQ(d4recNo(l), 2);
    EXPECT_EQ(relate4skip(r, 1), r4eof);
    EXPECT_EQ(relate4free(r, 0), 0);
    EXPECT_EQ(d4close(l), 0);
}

TEST_F(Relate, BadExpressionsAreErrorsNotCrashes) {
    const char* bad[] = {"REFNUM = ", "NOSUCH = 1", "REFNUM", "Other->REFNUM = 'x'", "UPPER(REFNUM", "REFNUM = 1"};
    for (const char* q : bad) {
        RELATE4* r = relate4init(d);
        EXPECT_EQ(relate4querySet(r, q), e4expr) << q;
        EXPECT_EQ(m_e.cb.errorCode, e4expr);
        m_e.cb.errorCode = 0;
        EXPECT_EQ(relate4sortSet(r, "FROB(NAME)"), e4expr);
        m_e.cb.errorCode = 0;
        EXPECT_EQ(relate4free(r, 0), 0);
    }
    // A query failing at run time stops the walk with an error.
    RELATE4* r = relate4init(d);
    ASSERT_EQ(relate4querySet(r, "AMOUNT / (ORDERNUM - 1) > 0"), 0);
    EXPECT_EQ(relate4top(r), e4expr);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(relate4free(r, 0), 0);
}

TEST_F(Relate, ExpressionHandlesReadTheRecordBuffer) {
    EXPR4* e = expr4parse(d, "UPPER(NAME) + DTOS(DATE)");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(expr4type(e), 'C');
    EXPECT_EQ(expr4len(e), 28);
    ASSERT_EQ(d4go(d, 3), 0);
    EXPECT_STREQ(expr4str(e), "JONES               20191231");
    expr4free(e);
    e = expr4parse(d, "AMOUNT * 2");
    ASSERT_EQ(d4go(d, 6), 0);
    EXPECT_DOUBLE_EQ(expr4double(e), 199.98);
    expr4free(e);
    e = expr4parse(d, "FLAG .AND. ORDERNUM = 5");
    EXPECT_EQ(expr4true(e), 1);
    expr4free(e);
    EXPECT_EQ(expr4parse(d, "NAME +"), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, e4expr);
    m_e.cb.errorCode = 0;
}

}  // namespace
