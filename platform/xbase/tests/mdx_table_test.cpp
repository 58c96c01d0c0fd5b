// Index files on tables through the API: creating and opening index files, the selected
// tag's seeks (padded, partial and empty keys, dates as text, numbers), walking in tag
// order, the production index option, and every open index kept equal to a sorted model
// of the table under random appends, key changes, deletions and packs.
#include "xbase_engine.h"

#include "platform/xbase/change_watch.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/mdx.h"
#include "platform/xbase/tag.h"
#include "peer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace xbase_test;

namespace {

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0},  {"AMOUNT", 'N', 12, 2, 0},
                              {"DATE", 'D', 8, 0, 0},    {"CONVEY", 'C', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};

class MdxTable : public ::testing::Test {
protected:
    std::string path(const char* name) { return m_dir.file(name); }
    DATA4* create() {
        m_e.cb.safety = 0;
        return d4create(&m_e.cb, path("t.dbf").c_str(), kFields, nullptr);
    }
    int add(DATA4* d, const char* ref, double amount, const char* date, const char* convey = "") {
        if (d4appendStart(d, 0) != 0) return -1;
        d4blank(d);
        f4assign(d4field(d, "REFNUM"), ref);
        f4assignDouble(d4field(d, "AMOUNT"), amount);
        f4assign(d4field(d, "DATE"), date);
        f4assign(d4field(d, "CONVEY"), convey);
        return d4append(d);
    }
    // One index file per tag, as the data folder keeps them.
    INDEX4* makeIndex(DATA4* d, const char* file, const char* tag, const char* expr, const char* filter = nullptr,
                      int unique = 0, unsigned desc = 0) {
        TAG4INFO tags[] = {{tag, expr, filter, unique, desc}, {nullptr, nullptr, nullptr, 0, 0}};
        return i4create(d, path(file).c_str(), tags);
    }
    // 400 records keyed K1000 on, in record order, under REF_TAG: this user's alone, so that
    // their writes are counted, and open in `other` too.
    DATA4* countedTable(const char* name, Peer& other) {
        static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        m_e.cb.safety = 0;
        const std::string dbf = path((std::string(name) + ".dbf").c_str());
        DATA4* d = d4create(&m_e.cb, dbf.c_str(), kFields, tags);
        if (!d || d4lockAll(d) != 0) return d;
        for (int v = 0; v < 400; ++v)
            if (add(d, ("K" + std::to_string(1000 + v)).c_str(), v, "") != 0) return d;
        if (d4unlock(d) != 0 || ::chmod(dbf.c_str(), 0644) != 0 ||
            ::chmod(path((std::string(name) + ".mdx").c_str()).c_str(), 0644) != 0 || other.run("open " + dbf) != 0)
            return nullptr;
        return d;
    }
    // The fewest reads of `count` after `prepare`, over up to three passes, or -1 where reads
    // cannot be counted. A write of another file that shares a slot of the write counts reads
    // like a change, and the reads then rightly come afresh: one pass may meet such a
    // neighbour (a pass that always read would read every record in each).
    template <class Prepare, class Count>
    long fewestReads(Prepare&& prepare, Count&& count, long enough) {
        long fewest = -1;
        for (int pass = 0; pass < 3 && (pass == 0 || fewest > enough); ++pass) {
            prepare();
            const long before = readCalls();
            count();
            if (before < 0) return -1;
            const long reads = readCalls() - before;
            fewest = fewest < 0 ? reads : std::min(fewest, reads);
        }
        return fewest;
    }
    // Seeks every seventh key of a countedTable and checks the record each lands on.
    void seekEverySeventh(DATA4* d) {
        for (int v = 0; v < 400; v += 7) {
            ASSERT_EQ(d4seek(d, ("K" + std::to_string(1000 + v)).c_str()), r4success);
            EXPECT_EQ(f4double(d4field(d, "AMOUNT")), v);
        }
    }
    // `count` records of one 9-character key, appended out of key order, and a built tag
    // REF_TAG on it (its leaves side by side); `inKeyOrder` gets the records in key order.
    DATA4* keyTable(const std::string& name, int count, std::vector<long>& inKeyOrder) {
        static const FIELD4INFO keyOnly[] = {{"REFNUM", 'C', 9, 0, 0}, {nullptr, 0, 0, 0, 0}};
        m_e.cb.safety = 0;
        DATA4* d = d4create(&m_e.cb, path((name + ".dbf").c_str()).c_str(), keyOnly, nullptr);
        if (!d || d4lockAll(d) != 0) return nullptr;
        for (int v = 0; v < count; ++v) {
            if (d4appendStart(d, 0) != 0) return nullptr;
            f4assign(d4field(d, "REFNUM"), ("K" + std::to_string(100000 + v * 7919 % count)).c_str());
            if (d4append(d) != 0) return nullptr;
        }
        if (d4unlock(d) != 0 || !makeIndex(d, (name + ".mdx").c_str(), "REF_TAG", "REFNUM")) return nullptr;
        inKeyOrder.assign(size_t(count), 0);  // record v + 1 has the key K(100000 + v * 7919 % count)
        for (int v = 0; v < count; ++v) inKeyOrder[size_t(v * 7919 % count)] = v + 1;
        return d;
    }
    // keyTable's table of 20,000 records, closed and opened afresh on REF_TAG, with a seek
    // that has read the tag's header, root and first leaf.
    DATA4* reopenedKeyTable(const std::string& name, std::vector<long>& inKeyOrder) {
        DATA4* d = keyTable(name, 20000, inKeyOrder);
        if (!d || d4close(d) != 0) return nullptr;
        DATA4* t = d4open(&m_e.cb, path((name + ".dbf").c_str()).c_str());
        if (!t) return nullptr;
        d4tagSelect(t, d4tag(t, "REF_TAG"));
        return d4seek(t, "K100000") == 0 ? t : nullptr;
    }
    // On keyTable's table of `count` records: record 5's key goes first and an appended
    // record last, in `inKeyOrder` too.
    void moveFifthFirstAndAppend(DATA4* d, int count, std::vector<long>& inKeyOrder) {
        ASSERT_EQ(d4go(d, 5), 0);
        f4assign(d4field(d, "REFNUM"), "K000000");
        ASSERT_EQ(d4flush(d), 0);
        ASSERT_EQ(d4appendStart(d, 0), 0);
        f4assign(d4field(d, "REFNUM"), "K999999");
        ASSERT_EQ(d4append(d), 0);
        inKeyOrder.erase(std::find(inKeyOrder.begin(), inKeyOrder.end(), 5));
        inKeyOrder.insert(inKeyOrder.begin(), 5);
        inKeyOrder.push_back(count + 1);
    }
    std::vector<long> walk(DATA4* d, int dir = 1) {
        std::vector<long> r;
        for (int rc = dir > 0 ? d4top(d) : d4bottom(d); rc == 0 && !d4eof(d) && !(dir < 0 && d4bof(d));
             rc = d4skip(d, dir))
            r.push_back(d4recNo(d));
        return r;
    }
    TempDir m_dir;
    Engine m_e;
    win::FakeClock m_clock{1'700'000'000'000'000};
    win::ScopedClock m_scoped{m_clock};
};

TEST_F(MdxTable, SeeksInTheSelectedTag) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    struct Row {
        const char* ref;
        double amount;
        const char* date;
    } rows[] = {{"2020/002", 10, "20200105"}, {"2019/001", -5.5, "20191231"}, {"2020/001", 0, ""},
                {"2020/002", 99.99, "20200301"}, {"", 7, "20200105"}, {"2021/010", 1234.5, "20210110"}};
    for (const Row& r : rows) ASSERT_EQ(add(d, r.ref, r.amount, r.date), 0);
    ASSERT_NE(makeIndex(d, "ref.mdx", "REF_TAG", "REFNUM"), nullptr);
    ASSERT_NE(makeIndex(d, "amt.mdx", "AMT_TAG", "AMOUNT"), nullptr);
    ASSERT_NE(makeIndex(d, "date.mdx", "DATE_TAG", "DATE"), nullptr);
    ASSERT_EQ(d4close(d), 0);

    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    INDEX4* ref = i4open(d, path("ref.mdx").c_str());
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(i4open(d, path("amt.mdx").c_str()), nullptr);
    ASSERT_NE(i4open(d, path("DATE.MDX").c_str()), nullptr);  // names without regard to case
    EXPECT_EQ(d4tagSelected(d), d4tag(d, "DATE_TAG"));  // the index opened last is the order
    EXPECT_STREQ(t4alias(d4tagDefault(d)), "DATE_TAG");
    EXPECT_EQ(d4index(d, "REF"), ref);
    EXPECT_EQ(d4tag(d, "NOSUCH"), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, e4tagName);
    m_e.cb.errorCode = 0;

    d4tagSelect(d, d4tag(d, "REF_TAG"));
    struct Seek {
        const char* key;
        int rc;
        long rec;
    } seeks[] = {
        {"2020/002 ", r4success, 1}, {"2020/002", r4success, 1}, {"2020", r4success, 3},
        {"2020/003", r4after, 6},    {"", r4success, 5},         {"3000", r4eof, 0},
        {"2019/001", r4success, 2},
    };
    for (const Seek& s : seeks) {
        EXPECT_EQ(d4seek(d, s.key), s.rc) << s.key;
        if (s.rc == r4eof) {
            EXPECT_TRUE(d4eof(d));
        } else {
            EXPECT_EQ(d4recNo(d), s.rec) << s.key;
        }
    }
    // seekNext walks the records of one key, then reports the end of them.
    ASSERT_EQ(d4seek(d, "2020/002"), r4success);
    EXPECT_EQ(d4recNo(d), 1);
    EXPECT_EQ(d4seekNext(d, "2020/002"), r4success);
    EXPECT_EQ(d4recNo(d), 4);
    EXPECT_EQ(d4seekNext(d, "2020/002"), r4after);
    EXPECT_EQ(d4recNo(d), 6);
    // With an empty key it visits every record in key order.
    std::vector<long> all;
    for (int rc = d4seek(d, ""); rc == r4success; rc = d4seekNext(d, "")) all.push_back(d4recNo(d));
    EXPECT_EQ(all, (std::vector<long>{5, 2, 3, 1, 4, 6}));
    EXPECT_TRUE(d4eof(d));
    EXPECT_EQ(walk(d), all);
    std::reverse(all.begin(), all.end());
    EXPECT_EQ(walk(d, -1), all);

    d4tagSelect(d, d4tag(d, "AMT_TAG"));
    EXPECT_EQ(d4seekDouble(d, 99.99), r4success);
    EXPECT_EQ(d4recNo(d), 4);
    EXPECT_EQ(d4seekDouble(d, -100), r4after);
    EXPECT_EQ(d4recNo(d), 2);
    EXPECT_EQ(d4seek(d, "1234.50"), r4success);
    EXPECT_EQ(d4recNo(d), 6);
    EXPECT_EQ(d4seekDouble(d, 5000), r4eof);
    EXPECT_EQ(walk(d), (std::vector<long>{2, 3, 5, 1, 4, 6}));

    d4tagSelect(d, d4tag(d, "date_tag"));
    EXPECT_EQ(d4seek(d, "20200105"), r4success);
    EXPECT_EQ(d4recNo(d), 1);
    EXPECT_EQ(d4seekNext(d, "20200105"), r4success);
    EXPECT_EQ(d4recNo(d), 5);
    EXPECT_EQ(d4seek(d, "20200106"), r4after);
    EXPECT_EQ(d4recNo(d), 4);
    EXPECT_EQ(walk(d), (std::vector<long>{3, 2, 1, 5, 4, 6}));  // the blank date first
    EXPECT_EQ(d4seekDouble(d, double(xbase::julianFromDbf("20210110"))), r4success);
    EXPECT_EQ(d4recNo(d), 6);
    // The empty key walks a date or number tag whole too.
    for (const char* tag : {"DATE_TAG", "AMT_TAG"}) {
        d4tagSelect(d, d4tag(d, tag));
        std::vector<long> seen;
        for (int rc = d4seek(d, ""); rc == r4success; rc = d4seekNext(d, "")) seen.push_back(d4recNo(d));
        EXPECT_EQ(seen, walk(d)) << tag;
        EXPECT_EQ(seen.size(), 6u) << tag;
    }
    d4tagSelect(d, d4tag(d, "DATE_TAG"));

    d4tagSelect(d, nullptr);  // record order again
    EXPECT_EQ(walk(d), (std::vector<long>{1, 2, 3, 4, 5, 6}));
    EXPECT_LT(d4seek(d, "x"), 0);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(i4close(ref), 0);
    EXPECT_EQ(d4tag(d, "REF_TAG"), nullptr);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(d4close(d), 0);
}

// Seeks in any order land where a descent from the root lands, on tags of many leaves with
// keys missing and equal keys over leaf ends, ascending and descending; a key another
// process adds between two seeks in rising order is found by the second.
TEST_F(MdxTable, SeeksInAnyOrderLandAsADescentDoes) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    std::vector<std::pair<std::string, long>> entries;  // (key, record) in ascending tag order
    char ref[16];
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 400; ++i) {
            if (i % 7 == 3) continue;  // never there
            std::snprintf(ref, sizeof ref, "F%04d", i);
            ASSERT_EQ(add(d, ref, i, "20200101"), 0);
            entries.push_back({(std::string(ref) + "    ").substr(0, 9), d4recNo(d)});
        }
    std::sort(entries.begin(), entries.end());
    ASSERT_NE(makeIndex(d, "up.mdx", "UP", "REFNUM"), nullptr);
    ASSERT_NE(makeIndex(d, "down.mdx", "DOWN", "REFNUM", nullptr, 0, r4descending), nullptr);
    // What a seek of `key` finds: the first entry at or after it in the tag's order.
    auto expected = [&](const std::string& key, bool descending) -> std::pair<int, long> {
        if (!descending) {
            auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, 0L),
                                       [](const auto& a, const auto& b) { return a.first.compare(0, b.first.size(), b.first) < 0; });
            if (it == entries.end()) return {r4eof, 0};
            return {it->first.compare(0, key.size(), key) == 0 ? r4success : r4after, it->second};
        }
        // Descending: keys from the largest, equal keys still by record.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->first.compare(0, key.size(), key) > 0) continue;
            auto first = it;  // the run of this key begins at its lowest record
            while (std::next(first) != entries.rend() && std::next(first)->first == it->first) ++first;
            return {it->first.compare(0, key.size(), key) == 0 ? r4success : r4after, first->second};
        }
        return {r4eof, 0};
    };
    std::vector<std::string> probes;
    for (int i = 0; i <= 410; ++i) {
        std::snprintf(ref, sizeof ref, "F%04d", i);
        probes.push_back(ref);
    }
    probes.push_back("F01");  // a prefix of many
    std::vector<std::string> falling(probes.rbegin(), probes.rend()), shuffled = probes;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const char* tag : {"UP", "DOWN"}) {
        d4tagSelect(d, d4tag(d, tag));
        const bool descending = std::string(tag) == "DOWN";
        for (const auto* order : {&probes, &falling, &shuffled, &probes})
            for (const std::string& key : *order) {
                const auto [rc, rec] = expected(key, descending);
                ASSERT_EQ(d4seek(d, key.c_str()), rc) << tag << " " << key;
                if (rc != r4eof) ASSERT_EQ(d4recNo(d), rec) << tag << " " << key;
            }
    }
    // F0003 was never there: another process adds it between two seeks of rising keys.
    d4tagSelect(d, d4tag(d, "UP"));
    ASSERT_EQ(d4seek(d, "F0002"), r4success);
    ASSERT_EQ(d4seek(d, "F0003"), r4after);
    ASSERT_EQ(d4seek(d, "F0002"), r4success);
    ASSERT_EQ(runChild([&] {
                  Engine other;
                  DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
                  if (!o || !i4open(o, path("up.mdx").c_str()) || !i4open(o, path("down.mdx").c_str())) return 1;
                  if (d4appendStart(o, 0) != 0) return 2;
                  d4blank(o);
                  f4assign(d4field(o, "REFNUM"), "F0003");
                  return d4append(o) == 0 && d4close(o) == 0 ? 0 : 3;
              }),
              0);
    ASSERT_EQ(d4seek(d, "F0003"), r4success);
    EXPECT_EQ(d4recNo(d), long(entries.size()) + 1);
    EXPECT_EQ(fieldText(d, "REFNUM"), "F0003    ");
    ASSERT_EQ(d4close(d), 0);
}

TEST_F(MdxTable, ExpressionsFiltersAndUniqueTags) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    const char* refs[] = {"b1", "A2", "a3", "b1", "C4"};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(add(d, refs[i], i, "", i % 2 ? "JANE" : "BOB"), 0);
    ASSERT_NE(makeIndex(d, "up.mdx", "UP_TAG", "UPPER(REFNUM)"), nullptr);
    ASSERT_NE(makeIndex(d, "f.mdx", "F_TAG", "CONVEY + REFNUM", "CONVEY = 'BOB'"), nullptr);
    ASSERT_NE(makeIndex(d, "u.mdx", "U_TAG", "REFNUM", nullptr, r4unique), nullptr);
    ASSERT_NE(makeIndex(d, "dsc.mdx", "D_TAG", "AMOUNT", nullptr, 0, r4descending), nullptr);
    EXPECT_EQ(makeIndex(d, "bad.mdx", "BAD", "NOSUCH + 1"), nullptr);
    EXPECT_LT(m_e.cb.errorCode, 0);
    m_e.cb.errorCode = 0;

    d4tagSelect(d, d4tag(d, "UP_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{2, 3, 1, 4, 5}));
    EXPECT_EQ(d4seek(d, "A3"), r4success);
    EXPECT_EQ(d4recNo(d), 3);
    d4tagSelect(d, d4tag(d, "F_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{5, 3, 1}));  // BOB's only, in byte order
    d4tagSelect(d, d4tag(d, "U_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{2, 5, 3, 1}));  // the second "b1" is left out
    d4tagSelect(d, d4tag(d, "D_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{5, 4, 3, 2, 1}));
    EXPECT_EQ(d4seekDouble(d, 2.5), r4after);
    EXPECT_EQ(d4recNo(d), 3);

    // A key change moves the record; a record leaving the filter leaves the tag.
    ASSERT_EQ(d4go(d, 1), 0);
    f4assign(d4field(d, "CONVEY"), "JANE");
    f4assign(d4field(d, "REFNUM"), "Z9");
    ASSERT_EQ(d4flush(d), 0);
    d4tagSelect(d, d4tag(d, "F_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{5, 3}));
    d4tagSelect(d, d4tag(d, "UP_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{2, 3, 4, 5, 1}));
    EXPECT_EQ(d4close(d), 0);
}

// A change passes over the tags that read none of the bytes it changed: every tag still
// follows a change of any field its key or filter reads, the deletion flag included, and
// a key that cannot be evaluated still refuses a change of a field it does not read.
TEST_F(MdxTable, EveryTagFollowsAChangeOfWhatItsKeyOrFilterReads) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(add(d, ("r" + std::to_string(i)).c_str(), i + 1, i % 2 ? "20200101" : "", i % 3 ? "BOB" : "JANE"), 0);
    TAG4INFO tags[] = {{"UP_TAG", "UPPER(REFNUM)", "AMOUNT > 2", 0, 0},
                       {"LIVE_TAG", "CONVEY", ".NOT. DELETED()", 0, 0},
                       {"DC_TAG", "DTOS(DATE) + CONVEY", nullptr, 0, 0},
                       {"AMT_TAG", "AMOUNT", "CONVEY = 'BOB'", 0, r4descending},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, path("x.mdx").c_str(), tags), nullptr);
    auto entries = [&](const char* tag) {
        d4tagSelect(d, d4tag(d, tag));
        std::vector<long> r = walk(d);
        d4tagSelect(d, nullptr);
        return r;
    };
    struct Change {
        long rec;
        const char* field;  // null: delete, "": recall
        const char* value;
        const char* tag;  // a tag the change moves the record in
    } changes[] = {{3, "AMOUNT", "1", "UP_TAG"},     {2, "AMOUNT", "9", "UP_TAG"},
                   {4, "REFNUM", "A0", "UP_TAG"},    {5, "CONVEY", "ANN", "LIVE_TAG"},
                   {1, "DATE", "20300101", "DC_TAG"}, {6, "CONVEY", "JANE", "AMT_TAG"},
                   {2, nullptr, nullptr, "LIVE_TAG"}, {2, "", nullptr, "LIVE_TAG"}};
    for (bool held : {false, true}) {
        if (held) ASSERT_EQ(d4lockAll(d), 0);
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(held ? "held, " : "") + (c.field ? c.field : "deletion") + " of " +
                         std::to_string(c.rec));
            const std::vector<long> was = entries(c.tag);
            ASSERT_EQ(d4go(d, c.rec), 0);
            if (!c.field) ASSERT_EQ(d4delete(d), 0);
            else if (!*c.field) ASSERT_EQ(d4recall(d), 0);
            else if (std::string(c.field) == "AMOUNT") f4assignDouble(d4field(d, c.field), std::atof(c.value) + held);
            else f4assign(d4field(d, c.field), (c.value + std::string(held ? "H" : "")).c_str());
            ASSERT_EQ(d4flush(d), 0);
            if (!held) EXPECT_NE(entries(c.tag), was);
            std::vector<std::vector<long>> now, rebuilt;
            for (const TAG4INFO& t : tags)
                if (t.name) now.push_back(entries(t.name));
            EXPECT_EQ(d4check(d), 0);
            ASSERT_EQ(d4reindex(d), 0);
            for (const TAG4INFO& t : tags)
                if (t.name) rebuilt.push_back(entries(t.name));
            EXPECT_EQ(now, rebuilt);
        }
        // Changes none of the tags reads leave every tag as it was.
        const std::vector<long> up = entries("UP_TAG"), live = entries("LIVE_TAG");
        ASSERT_EQ(d4go(d, 6), 0);
        f4assign(d4field(d, "REFNUM"), "r5");
        ASSERT_EQ(d4flush(d), 0);
        EXPECT_EQ(entries("UP_TAG"), up);
        EXPECT_EQ(entries("LIVE_TAG"), live);
        EXPECT_EQ(d4check(d), 0);
        if (held) ASSERT_EQ(d4unlock(d), 0);
    }
    ASSERT_EQ(d4close(d), 0);

    // A key of 10 / AMOUNT, made while every amount had one, and a record given none while
    // the index was not open: a change of its name is still refused.
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(makeIndex(d, "div.mdx", "DIV_TAG", "10 / AMOUNT"), nullptr);
    ASSERT_EQ(d4close(d), 0);
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    f4assignDouble(d4field(d, "AMOUNT"), 0);
    ASSERT_EQ(d4flush(d), 0);
    ASSERT_NE(i4open(d, path("div.mdx").c_str()), nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    f4assign(d4field(d, "CONVEY"), "ZED");
    EXPECT_EQ(d4flush(d), e4expr);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_NE(fieldText(d, "CONVEY"), "ZED       ");
    ASSERT_EQ(d4close(d), 0);
}

// A change a unique tag refuses is reported once: moving on and closing do not try it again.
// A reindex runs under the table lock, so it waits for (or is refused by) another's lock.
TEST_F(MdxTable, ARefusedChangeIsReportedOnceAndReindexTakesTheTableLock) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (const char* r : {"A1", "A2", "A3"}) ASSERT_EQ(add(d, r, 1, ""), 0);
    INDEX4* u = makeIndex(d, "u.mdx", "U_TAG", "REFNUM", nullptr, e4unique);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(d4go(d, 2), 0);
    f4assign(d4field(d, "REFNUM"), "A1");
    EXPECT_EQ(d4flush(d), e4unique);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(d4go(d, 3), 0);
    ASSERT_EQ(d4go(d, 2), 0);
    EXPECT_EQ(fieldText(d, "REFNUM"), "A2       ");
    f4assign(d4field(d, "REFNUM"), "A3");
    EXPECT_EQ(d4flush(d), e4unique);
    m_e.cb.errorCode = 0;

    Engine other;
    DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(d4lock(o, 1), 0);
    EXPECT_EQ(d4reindex(d), r4locked);
    EXPECT_EQ(i4reindex(u), r4locked);
    ASSERT_EQ(d4unlock(o), 0);
    EXPECT_EQ(d4reindex(d), 0);
    EXPECT_EQ(i4reindex(u), 0);
    EXPECT_EQ(d4check(d), 0);
    EXPECT_EQ(d4lock(o, 1), 0);  // the reindex gave the table lock back
    d4close(o);
    EXPECT_EQ(d4close(d), 0);  // the refused change is not offered again
}

// dBASE's rule for unique tags: the first holder of a key keeps it, a later record with the
// key has no entry, and a holder that changes its key takes its entry along (the key may
// then have no entry at all). Changing a left-out duplicate is no fault, and d4check accepts
// such a tag but still finds an entry whose record lost its key.
TEST_F(MdxTable, UniqueTagsLeaveDuplicatesOutAsDbaseDoes) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    const char* refs[] = {"A", "A", "B", "A", "B", "C"};
    for (const char* r : refs) ASSERT_EQ(add(d, r, 1, ""), 0);
    ASSERT_NE(makeIndex(d, "ref.mdx", "REF_TAG", "REFNUM"), nullptr);
    ASSERT_NE(makeIndex(d, "u.mdx", "U_TAG", "REFNUM", nullptr, r4uniqueContinue), nullptr);
    auto change = [&](long rec, const char* ref) {
        ASSERT_EQ(d4go(d, rec), 0);
        f4assign(d4field(d, "REFNUM"), ref);
        ASSERT_EQ(d4flush(d), 0) << rec;
    };
    change(2, "D");  // a duplicate gets a key of its own
    change(1, "E");  // the holder of A moves on: A has no entry now, record 4 still has A
    change(4, "B");  // keyless A to B, which record 3 holds
    change(5, "F");  // a duplicate of B
    EXPECT_EQ(d4check(d), 0);
    ASSERT_EQ(d4close(d), 0);

    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(i4open(d, path("ref.mdx").c_str()), nullptr);
    ASSERT_NE(i4open(d, path("u.mdx").c_str()), nullptr);
    d4tagSelect(d, d4tag(d, "U_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{3, 6, 2, 1, 5}));
    EXPECT_EQ(walk(d, -1), (std::vector<long>{5, 1, 2, 6, 3}));
    ASSERT_EQ(d4go(d, 4), 0);  // B without an entry: the walk goes on from its key
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(d4recNo(d), 6);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{3, 4, 6, 2, 1, 5}));
    EXPECT_EQ(d4check(d), 0);
    ASSERT_EQ(d4close(d), 0);

    // Record 3's key changed behind the index: its unique entry is stale.
    {
        DATA4* raw = d4open(&m_e.cb, path("t.dbf").c_str());
        ASSERT_NE(raw, nullptr);
        ASSERT_EQ(d4go(raw, 3), 0);
        f4assign(d4field(raw, "REFNUM"), "Q");
        ASSERT_EQ(d4flush(raw), 0);
        ASSERT_EQ(d4close(raw), 0);
    }
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(i4open(d, path("u.mdx").c_str()), nullptr);
    EXPECT_EQ(d4check(d), e4index);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4reindex(d), 0);
    EXPECT_EQ(d4check(d), 0);
    ASSERT_EQ(d4close(d), 0);
}

// Random key changes on a unique tag against a model of the rule above, across reopens.
TEST_F(MdxTable, UniqueTagsFollowRandomChanges) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(makeIndex(d, "u.mdx", "U_TAG", "REFNUM", nullptr, r4uniqueContinue), nullptr);
    std::mt19937 rng(7);
    auto randRef = [&] { return "K" + std::to_string(rng() % 40); };
    std::vector<std::string> keys;
    std::map<std::string, long> holder;
    for (int i = 0; i < 120; ++i) {
        keys.push_back(randRef());
        ASSERT_EQ(add(d, keys.back().c_str(), 1, ""), 0);
        holder.emplace(keys.back(), long(keys.size()));
    }
    for (int round = 0; round < 4; ++round) {
        for (int op = 0; op < 400; ++op) {
            const long rec = long(rng() % keys.size()) + 1;
            const std::string now = randRef(), was = keys[size_t(rec - 1)];
            ASSERT_EQ(d4go(d, rec), 0);
            f4assign(d4field(d, "REFNUM"), now.c_str());
            ASSERT_EQ(d4flush(d), 0) << round << "/" << op;
            keys[size_t(rec - 1)] = now;
            if (now == was) continue;
            if (auto it = holder.find(was); it != holder.end() && it->second == rec) holder.erase(it);
            holder.emplace(now, rec);
        }
        ASSERT_EQ(d4close(d), 0);
        d = d4open(&m_e.cb, path("t.dbf").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_NE(i4open(d, path("u.mdx").c_str()), nullptr);
        std::map<std::string, long> padded;  // the tag orders blank-padded keys
        for (const auto& [k, r] : holder) {
            std::string p = k;
            p.resize(9, ' ');
            padded.emplace(p, r);
        }
        std::vector<long> want;
        for (const auto& [k, r] : padded) want.push_back(r);
        EXPECT_EQ(walk(d), want) << round;
        EXPECT_EQ(d4check(d), 0) << round;
    }
    ASSERT_EQ(d4close(d), 0);
}

// Tags built from a table sort C keys byte by byte, equal keys in record order, up and down,
// whether keys are short, share their first sixteen bytes or differ only after them.
TEST_F(MdxTable, BuiltCharacterTagsSortAsTheirKeys) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    std::mt19937 rng(5);
    const char* conveys[] = {"SMITH", "SMITHSON", "", "Z"};
    std::vector<std::pair<std::string, std::string>> rows;  // (CONVEY, REFNUM) as stored
    for (int i = 0; i < 300; ++i) {
        std::string c = conveys[rng() % 4], r = "R" + std::to_string(rng() % 40);
        ASSERT_EQ(add(d, r.c_str(), 1, "", c.c_str()), 0);
        c.resize(10, ' ');
        r.resize(9, ' ');
        rows.push_back({c, r});
    }
    TAG4INFO tags[] = {{"LONG", "CONVEY + REFNUM", nullptr, 0, 0},
                       {"LONGDN", "CONVEY + REFNUM", nullptr, 0, r4descending},
                       {"SHORT", "LEFT(REFNUM, 2)", nullptr, 0, 0},
                       {"SHORTDN", "LEFT(REFNUM, 2)", nullptr, 0, r4descending},
                       {"MIDDN", "SUBSTR(CONVEY + REFNUM, 5, 12)", nullptr, 0, r4descending},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, path("k.mdx").c_str(), tags), nullptr);
    auto expected = [&](auto key, bool down) {
        std::vector<long> recs(rows.size());
        for (size_t i = 0; i < recs.size(); ++i) recs[i] = long(i + 1);
        std::stable_sort(recs.begin(), recs.end(), [&](long x, long y) {
            return down ? key(rows[size_t(y - 1)]) < key(rows[size_t(x - 1)]) : key(rows[size_t(x - 1)]) < key(rows[size_t(y - 1)]);
        });
        return recs;
    };
    auto longKey = [](const std::pair<std::string, std::string>& r) { return r.first + r.second; };
    auto shortKey = [](const std::pair<std::string, std::string>& r) { return r.second.substr(0, 2); };
    d4tagSelect(d, d4tag(d, "LONG"));
    EXPECT_EQ(walk(d), expected(longKey, false));
    d4tagSelect(d, d4tag(d, "LONGDN"));
    EXPECT_EQ(walk(d), expected(longKey, true));
    d4tagSelect(d, d4tag(d, "SHORT"));
    EXPECT_EQ(walk(d), expected(shortKey, false));
    d4tagSelect(d, d4tag(d, "SHORTDN"));
    EXPECT_EQ(walk(d), expected(shortKey, true));
    d4tagSelect(d, d4tag(d, "MIDDN"));
    EXPECT_EQ(walk(d), expected([&](const std::pair<std::string, std::string>& r) { return longKey(r).substr(4, 12); }, true));
    EXPECT_EQ(d4check(d), 0);
    EXPECT_EQ(d4close(d), 0);
}

// A rebuild keeps each tag header on its page: one that another writer put past the trees
// stays there, and the pages between the new trees and it hold nothing of the old ones.
TEST_F(MdxTable, ARebuildClearsThePagesBetweenItsTreesAndAHeaderFurtherOn) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(add(d, ("R" + std::to_string(i)).c_str(), i, "20200101", "X"), 0);
    TAG4INFO tags[] = {{"REF", "REFNUM", nullptr, 0, 0},
                       {"AMT", "AMOUNT", nullptr, 0, 0},
                       {"DAY", "DATE", nullptr, 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, path("s.mdx").c_str(), tags), nullptr);
    ASSERT_EQ(d4close(d), 0);
    // The third tag's header moves to a page past the end of the file.
    std::string bytes = readAll(path("s.mdx"));
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
    };
    const uint32_t pages = uint32_t(bytes.size() / 512), far = (pages + 40) & ~1u;
    const std::string header = bytes.substr(size_t(u32(544 + 2 * 32)) * 512, 1024);
    bytes.resize(size_t(far) * 512, '\0');
    bytes += header;
    put32(544 + 2 * 32, far);
    put32(32, far + 2);
    {
        FILE* f = std::fopen(path("s.mdx").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(i4open(d, path("s.mdx").c_str()), nullptr);
    ASSERT_EQ(d4zap(d, 11, 3000), 0);
    ASSERT_EQ(d4reindex(d), 0);
    bytes = readAll(path("s.mdx"));
    ASSERT_EQ(bytes.size(), size_t(far + 2) * 512);
    EXPECT_EQ(bytes.compare(size_t(far) * 512 + 24, 10, header, 24, 10), 0);  // its expression, where it was
    int used = 0;
    for (size_t at = 0; at < bytes.size(); at += 1024)
        used += bytes.compare(at, 1024, std::string(1024, '\0')) != 0;
    EXPECT_LE(used, 2 + 3 + 3);  // the file header, and a header and a leaf a tag
    d4tagSelect(d, d4tag(d, "DAY"));
    EXPECT_EQ(walk(d).size(), 10u);
    EXPECT_EQ(d4check(d), 0);
    EXPECT_EQ(d4close(d), 0);
}

// A build of N and D tags orders the entries by value, equal values in record order, either
// way round: signs, zero, exponents far apart, blank dates.
TEST_F(MdxTable, BuiltNumberAndDateTagsSortAsTheirValues) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    std::mt19937 rng(11);
    const double amounts[] = {0, -0.01, 0.01, 1, -1, 12.5, -12.5, 99999999.99, -99999999.99, 1000, 0.1, -1000.01};
    std::vector<std::pair<double, long>> rows;  // (AMOUNT, day) as stored
    for (int i = 0; i < 400; ++i) {
        const double a = rng() % 3 ? amounts[rng() % 12] : double(long(rng() % 200001) - 100000) / 100;
        const long day = rng() % 6 == 0 ? 0 : 1721426 + long(rng() % 800000);  // from 1 Jan 1 on
        ASSERT_EQ(add(d, "R", a, day ? xbase::dbfFromJulian(day).c_str() : ""), 0);
        rows.push_back({a, day});
    }
    TAG4INFO tags[] = {{"AMT", "AMOUNT", nullptr, 0, 0},
                       {"AMTDN", "AMOUNT", nullptr, 0, r4descending},
                       {"BIG", "AMOUNT * 1000000000", nullptr, 0, 0},
                       {"DAY", "DATE", nullptr, 0, 0},
                       {"DAYDN", "DATE", nullptr, 0, r4descending},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, path("k.mdx").c_str(), tags), nullptr);
    auto expected = [&](auto value, bool down) {
        std::vector<long> recs(rows.size());
        for (size_t i = 0; i < recs.size(); ++i) recs[i] = long(i + 1);
        std::stable_sort(recs.begin(), recs.end(), [&](long x, long y) {
            auto a = value(rows[size_t(x - 1)]), b = value(rows[size_t(y - 1)]);
            return down ? b < a : a < b;
        });
        return recs;
    };
    auto amount = [](const std::pair<double, long>& r) { return std::llround(r.first * 100); };
    auto day = [](const std::pair<double, long>& r) { return r.second; };
    for (const char* tag : {"AMT", "AMTDN", "BIG", "DAY", "DAYDN"}) {
        SCOPED_TRACE(tag);
        const std::string t = tag;
        d4tagSelect(d, d4tag(d, tag));
        const bool down = t.size() > 3 && t.substr(t.size() - 2) == "DN";
        EXPECT_EQ(walk(d), t[0] == 'D' ? expected(day, down) : expected(amount, down));
    }
    EXPECT_EQ(d4check(d), 0);
    EXPECT_EQ(d4close(d), 0);
}

// A tag over UPPER() built the ASCII way (before keys followed the code page) is rebuilt
// when its file is opened, so its order is its key's.
TEST_F(MdxTable, AsciiUpperTagsAreRebuiltAtOpen) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    const char* refs[] = {"\xe9" "a", "\xc9" "b", "zed"};
    for (const char* r : refs) ASSERT_EQ(add(d, r, 1, ""), 0);
    ASSERT_EQ(d4close(d), 0);
    auto setLanguage = [&](uint8_t lang) {
        std::string bytes = readAll(path("t.dbf"));
        bytes[xbase::hdr::kLanguage] = char(lang);
        writeAll(path("t.dbf"), bytes);
    };
    setLanguage(0);
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(makeIndex(d, "up.mdx", "UP_TAG", "UPPER(REFNUM)"), nullptr);
    d4tagSelect(d, d4tag(d, "UP_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{3, 2, 1}));  // "ZED", "\xc9B", "\xe9A"
    ASSERT_EQ(d4close(d), 0);
    EXPECT_EQ(readAll(path("up.mdx"))[52], 0);

    setLanguage(xbase::kLanguageAnsi);
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(i4open(d, path("up.mdx").c_str()), nullptr);
    EXPECT_EQ(walk(d), (std::vector<long>{3, 1, 2}));  // "ZED", "\xc9A", "\xc9B"
    EXPECT_EQ(d4seek(d, "\xc9" "A"), r4success);
    EXPECT_EQ(d4recNo(d), 1);
    ASSERT_EQ(d4close(d), 0);
    EXPECT_EQ(uint8_t(readAll(path("up.mdx"))[52]), xbase::kLanguageAnsi);
}

TEST_F(MdxTable, ProductionIndexOpensOnlyWhenAsked) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(add(d, "B", 1, ""), 0);
    ASSERT_EQ(add(d, "A", 2, ""), 0);
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, nullptr, tags), nullptr);  // the production index, t.mdx
    ASSERT_EQ(d4close(d), 0);

    m_e.cb.autoOpen = 0;
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4tag(d, "REF_TAG"), nullptr);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4close(d), 0);

    m_e.cb.autoOpen = 1;
    d = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d, nullptr);
    TAG4* t = d4tag(d, "REF_TAG");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d4tagSelected(d), nullptr);  // opened, not selected
    ASSERT_EQ(add(d, "0", 3, ""), 0);       // kept current by the table
    d4tagSelect(d, t);
    EXPECT_EQ(walk(d), (std::vector<long>{3, 2, 1}));
    // Replacing the open production index rebuilds it under the same name.
    TAG4INFO desc[] = {{"REF_TAG", "REFNUM", nullptr, 0, r4descending}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, nullptr, desc), nullptr);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(walk(d), (std::vector<long>{1, 2, 3}));
    ASSERT_EQ(d4close(d), 0);
}

TEST_F(MdxTable, ProductionIndexNamedInOtherCaseIsStillTheProductionIndex) {
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("newIntBear.dbf").c_str(), kFields, nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(makeIndex(d, "newintbear.mdx", "REF_TAG", "REFNUM"), nullptr);
    ASSERT_EQ(d4close(d), 0);

    d = d4open(&m_e.cb, path("newIntBear.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(add(d, "K1", 1, ""), 0);  // the index opened with the table is kept current
    ASSERT_NE(d4tag(d, "REF_TAG"), nullptr);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(d4seek(d, "K1"), r4success);
    ASSERT_EQ(d4close(d), 0);
}

TEST_F(MdxTable, RollbackTakesIndexPagesBack) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(add(d, "M", 1, ""), 0);
    ASSERT_NE(makeIndex(d, "r.mdx", "REF_TAG", "REFNUM"), nullptr);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(add(d, std::to_string(i).c_str(), i, ""), 0);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(walk(d), std::vector<long>{1});
    EXPECT_EQ(d4seek(d, "5"), r4after);
    ASSERT_EQ(add(d, "A", 2, ""), 0);
    EXPECT_EQ(walk(d), (std::vector<long>{2, 1}));
    ASSERT_EQ(d4close(d), 0);
}

// Under the table lock the index keeps its changes back: another connection (its own
// open of the files, as another process has) reads the index as it was, and sees every
// change once the lock goes; a rollback under the lock takes the kept changes back.
// Without write-behind (the default on a shared open) a change under the table lock that
// crosses a sector waits for the unlock, and the changes after it with it: this connection
// reads them at once, through any handle; an unlocked reader elsewhere finds the records and
// keys as they were, never one without the other, until the unlock.
TEST_F(MdxTable, ChangesThatWaitForTheUnlockReadAsWrittenHereAndAsTheyWereElsewhere) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 1; i <= 12; ++i) ASSERT_EQ(add(d, ("K" + std::to_string(i)).c_str(), i, ""), 0);
    ASSERT_NE(makeIndex(d, "h.mdx", "REF_TAG", "REFNUM"), nullptr);
    DATA4* second = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(second, nullptr);
    Engine other;
    DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    ASSERT_NE(i4open(o, path("h.mdx").c_str()), nullptr);
    d4tagSelect(o, d4tag(o, "REF_TAG"));
    auto ref = [](DATA4* h) {
        std::string v = fieldText(h, "REFNUM");
        return v.substr(0, v.find(' '));
    };

    // Records of 40 bytes after a header of 161: the ninth is the first across a sector.
    ASSERT_EQ(d4lockAll(d), 0);
    for (long r = 9; r <= 12; ++r) {
        ASSERT_EQ(d4go(d, r), 0);
        f4assign(d4field(d, "REFNUM"), ("N" + std::to_string(r)).c_str());
    }
    ASSERT_EQ(d4go(d, 1), 0);
    for (long r = 9; r <= 12; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(d4go(second, r), 0);
        EXPECT_EQ(ref(second), "N" + std::to_string(r));
        EXPECT_EQ(d4seek(o, ("K" + std::to_string(r)).c_str()), r4success);
        EXPECT_EQ(d4recNo(o), r);
        EXPECT_EQ(ref(o), "K" + std::to_string(r));
    }
    ASSERT_EQ(d4unlock(d), 0);
    for (long r = 9; r <= 12; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(d4seek(o, ("N" + std::to_string(r)).c_str()), r4success);
        EXPECT_EQ(d4recNo(o), r);
        EXPECT_NE(d4seek(o, ("K" + std::to_string(r)).c_str()), r4success);
    }
    EXPECT_EQ(d4check(o), 0);
}

TEST_F(MdxTable, ChangesUnderTheTableLockReachOthersAtUnlock) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(add(d, "M", 1, ""), 0);
    ASSERT_NE(makeIndex(d, "h.mdx", "REF_TAG", "REFNUM"), nullptr);
    Engine other;
    DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    ASSERT_NE(i4open(o, path("h.mdx").c_str()), nullptr);

    ASSERT_EQ(d4lockAll(d), 0);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(add(d, ("K" + std::to_string(i)).c_str(), i, ""), 0);
    ASSERT_EQ(d4go(d, 1), 0);
    f4assign(d4field(d, "REFNUM"), "A");
    ASSERT_EQ(d4go(d, 2), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(d4seek(d, "K299"), r4success);
    // The other side still reads the old index, whose one entry names record 1, now "A" on
    // disk: a stale entry of a writer at work, passed over, never answered with.
    EXPECT_EQ(d4seek(o, "M"), r4eof);
    EXPECT_EQ(d4seek(o, "K1"), r4eof);
    ASSERT_EQ(d4unlock(d), 0);
    EXPECT_EQ(d4seek(o, "K299"), r4success);
    EXPECT_EQ(d4recNo(o), 301);
    EXPECT_EQ(d4seek(o, "A"), r4success);
    EXPECT_EQ(d4recNo(o), 1);
    EXPECT_EQ(walk(o).size(), 301u);

    ASSERT_EQ(d4lockAll(d), 0);
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(add(d, ("R" + std::to_string(i)).c_str(), i, ""), 0);
    ASSERT_EQ(code4tranRollback(&m_e.cb), 0);
    EXPECT_EQ(d4seek(d, "R1"), r4eof);
    ASSERT_EQ(add(d, "B", 1, ""), 0);
    ASSERT_EQ(d4flush(d), 0);  // a flush writes what the lock kept back
    EXPECT_EQ(d4seek(o, "B"), r4success);
    EXPECT_EQ(d4recNo(o), 302);
    ASSERT_EQ(d4unlock(d), 0);
    EXPECT_EQ(d4seek(d, "R1"), r4eof);
    EXPECT_EQ(walk(d).size(), 302u);
    EXPECT_EQ(walk(o).size(), 302u);
    d4close(o);
    ASSERT_EQ(d4close(d), 0);
    xbase::MdxFile f;
    ASSERT_EQ(f.open(nullptr, path("h.mdx"), true), 0);
    std::string why;
    EXPECT_EQ(f.tags()[0]->check(&why), 0) << why;
}

// A station waiting for the table takes it the moment the holder lets it go (here, another
// connection at that very point): the keys the hold kept back must be in the index by then,
// or it reads the index without them and, holding it, keeps the first from writing them.
DATA4* g_rival = nullptr;
int g_rivalLock = -1, g_rivalNew = -1, g_rivalChanged = -1;
void rivalTakesTheTable(const char* step) {
    if (!g_rival || std::strcmp(step, "lock.released") != 0) return;
    DATA4* o = std::exchange(g_rival, nullptr);
    if ((g_rivalLock = d4lockAll(o)) != 0) return;
    g_rivalNew = d4seek(o, "NEW");
    g_rivalChanged = d4seek(o, "A");
    (void)d4unlock(o);
}

TEST_F(MdxTable, TheKeysKeptUnderTheTableLockAreDownWhenTheLockGoes) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(add(d, "M", 1, ""), 0);
    ASSERT_NE(makeIndex(d, "h.mdx", "REF_TAG", "REFNUM"), nullptr);
    Engine other;
    other.cb.lockAttempts = 1;
    DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    ASSERT_NE(i4open(o, path("h.mdx").c_str()), nullptr);
    d4tagSelect(o, d4tag(o, "REF_TAG"));

    // Two handles of this connection hold the table: the first one's unlock keeps the hold,
    // the second one's ends it. Then the connection's unlock of every table.
    DATA4* d2 = d4open(&m_e.cb, path("t.dbf").c_str());
    ASSERT_NE(d2, nullptr);
    for (bool byConnection : {false, true}) {
        SCOPED_TRACE(byConnection ? "code4unlock" : "d4unlock of the last holder");
        ASSERT_EQ(d4lockAll(d), 0);
        ASSERT_EQ(d4lockAll(d2), 0);
        ASSERT_EQ(add(d, "NEW", 2, ""), 0);
        ASSERT_EQ(d4go(d, 1), 0);
        f4assign(d4field(d, "REFNUM"), "A");  // written by the unlock
        g_rival = o;
        g_rivalLock = g_rivalNew = g_rivalChanged = -1;
        xbase::setCrashHook(rivalTakesTheTable);
        int rc = 0;
        if (byConnection) {
            rc = code4unlock(&m_e.cb);
        } else {
            EXPECT_EQ(d4unlock(d), 0);
            EXPECT_EQ(g_rivalLock, -1) << "the table went while another handle held it";
            rc = d4unlock(d2);
        }
        xbase::setCrashHook(nullptr);
        g_rival = nullptr;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(g_rivalLock, 0);
        EXPECT_EQ(g_rivalNew, r4success) << "the appended record's key was not down at the release";
        EXPECT_EQ(g_rivalChanged, r4success) << "the changed record's key was not down at the release";
        EXPECT_EQ(long(walk(o).size()), d4recCount(d));
        // The next round's keys are new again.
        ASSERT_EQ(d4lockAll(d), 0);
        for (long r = 1; r <= d4recCount(d); ++r) {
            ASSERT_EQ(d4go(d, r), 0);
            f4assign(d4field(d, "REFNUM"), ("OLD" + std::to_string(r)).c_str());
        }
        ASSERT_EQ(d4unlock(d), 0);
    }
    d4close(d2);
    d4close(o);
    ASSERT_EQ(d4close(d), 0);
    xbase::MdxFile f;
    ASSERT_EQ(f.open(nullptr, path("h.mdx"), true), 0);
    std::string why;
    EXPECT_EQ(f.tags()[0]->check(&why), 0) << why;
}

// A run of changes that move keys (a transaction, a table hold) marks its index in use once,
// from its first change until the run ends, not around every change; a run that moves none
// marks it not at all.
int g_markWrites = 0;
int countMarkWrites(xbase::FileOp op, const std::string& path, uint64_t offset, size_t len, uint64_t, size_t&) {
    if (op == xbase::FileOp::write && path.size() > 4 && path.substr(path.size() - 4) == ".mdx" && len == 1 &&
        offset >= 56 && offset < 88)
        ++g_markWrites;
    return 0;
}

TEST_F(MdxTable, ARunOfChangesMarksTheIndexOnce) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(add(d, ("K" + std::to_string(i)).c_str(), i, ""), 0);
    ASSERT_NE(makeIndex(d, "m.mdx", "REF_TAG", "REFNUM"), nullptr);
    auto marks = [&] { return readAll(path("m.mdx")).substr(56, 32); };
    const std::string clear(32, '\0');
    for (bool movesKeys : {true, false})
        for (bool transaction : {true, false}) {
            SCOPED_TRACE(std::string(transaction ? "in a transaction" : "under the table lock") +
                         (movesKeys ? ", keys moved" : ", no key moved"));
            ASSERT_EQ(d4lockAll(d), 0);
            if (transaction) {
                ASSERT_EQ(code4tranStart(&m_e.cb), 0);
            }
            g_markWrites = 0;
            xbase::setFaultHook(countMarkWrites);
            for (long r = 1; r <= 100; ++r) {
                ASSERT_EQ(d4go(d, r), 0);
                f4assign(d4field(d, "CONVEY"), transaction ? "T" : "H");
                if (movesKeys)
                    f4assign(d4field(d, "REFNUM"), ("K" + std::to_string(r) + (transaction ? "T" : "H")).c_str());
                if (r % 10 == 0) d4delete(d);
                ASSERT_EQ(d4flush(d), 0);
                if (r == 50) {
                    if (movesKeys)
                        EXPECT_NE(marks(), clear) << "a change under way is unmarked";
                    else
                        EXPECT_EQ(marks(), clear) << "changes that move no key are marked";
                }
            }
            if (transaction) {
                ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
            }
            ASSERT_EQ(d4unlock(d), 0);
            xbase::setFaultHook(nullptr);
            EXPECT_EQ(g_markWrites, movesKeys ? 2 : 0);
            EXPECT_EQ(marks(), clear);
        }
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    EXPECT_EQ(walk(d).size(), 100u);
    ASSERT_EQ(d4close(d), 0);
}

// A transaction's index blocks, kept back and written at its commit, are all or nothing
// across a kill at any of those writes: after recovery the tag holds exactly the records.
TEST_F(MdxTable, ACrashedTransactionLeavesTheIndexWholeAfterRecovery) {
    const char* steps[] = {"journal.flagged", "journal.write", "data.write", "index.write#2", "commit.synced", "commit.unlinked"};
    for (const char* stepName : steps) {
        SCOPED_TRACE(stepName);
        TempDir dir;
        std::string dbf = dir.file("c.dbf");
        {
            Engine e;
            TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            DATA4* d = d4create(&e.cb, dbf.c_str(), kFields, tags);
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < 40; ++i) ASSERT_EQ(add(d, ("B" + std::to_string(i)).c_str(), i, ""), 0);
            ASSERT_EQ(d4close(d), 0);
        }
        static std::string step;
        static int seen;
        step = stepName;
        seen = 0;
        int rc = runChild([&] {
            Engine e;
            xbase::setCrashHook([](const char* s) {
                std::string want = step.substr(0, step.find('#'));
                int nth = step.find('#') == std::string::npos ? 1 : std::stoi(step.substr(step.find('#') + 1));
                if (want == s && ++seen == nth) raise(SIGKILL);
            });
            DATA4* d = d4open(&e.cb, dbf.c_str());
            if (!d || d4lockAll(d) != 0 || code4tranStart(&e.cb) != 0) return 10;
            for (int i = 0; i < 400; ++i)
                if (add(d, ("A" + std::to_string(i)).c_str(), i, "") != 0) return 11;
            if (d4go(d, 1) != 0) return 12;
            f4assign(d4field(d, "REFNUM"), "Z");
            if (d4flush(d) != 0) return 13;
            return 40 + code4tranCommit(&e.cb);
        });
        ASSERT_EQ(rc, 128 + SIGKILL);
        Engine next;
        code4dataFolderSet(&next.cb, dir.path().c_str());
        ASSERT_EQ(code4connect(&next.cb, "LOCALHOST", "1", "PUBLIC", "", nullptr), 0);
        DATA4* d = d4open(&next.cb, dbf.c_str());
        ASSERT_NE(d, nullptr);
        long expect = std::string(stepName) == "commit.unlinked" ? 440 : 40;
        EXPECT_EQ(d4recCount(d), expect);
        d4tagSelect(d, d4tag(d, "REF_TAG"));
        std::vector<std::string> keys;
        for (int r = d4top(d); r == 0 && !d4eof(d); r = d4skip(d, 1)) keys.push_back(f4str(d4field(d, "REFNUM")));
        EXPECT_EQ(long(keys.size()), expect);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        for (long r = 1; r <= expect; ++r) {
            ASSERT_EQ(d4go(d, r), 0);
            std::string k = f4str(d4field(d, "REFNUM"));
            EXPECT_EQ(d4seek(d, k.c_str()), r4success) << k;
        }
        d4close(d);
    }
}

// Random appends, key changes, deletions and packs on a table with three index files
// open; after each round every tag walks exactly as a sorted model of the records.
TEST_F(MdxTable, IndexesFollowRandomChanges) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(makeIndex(d, "ref.mdx", "REF_TAG", "REFNUM"), nullptr);
    ASSERT_NE(makeIndex(d, "amt.mdx", "AMT_TAG", "AMOUNT"), nullptr);
    ASSERT_NE(makeIndex(d, "date.mdx", "DATE_TAG", "DATE"), nullptr);
    struct Rec {
        std::string ref;
        long cents;
        std::string date;
        bool deleted = false;
    };
    std::vector<Rec> model;
    std::mt19937 rng(99);
    auto randRef = [&] { return rng() % 10 == 0 ? std::string() : "R" + std::to_string(rng() % 300); };
    auto randDate = [&] { return rng() % 8 == 0 ? std::string() : xbase::dbfFromJulian(2450000 + long(rng() % 400)); };
    auto check = [&](const char* tag, auto less) {
        std::vector<long> want(model.size());
        for (size_t i = 0; i < want.size(); ++i) want[i] = long(i + 1);
        std::stable_sort(want.begin(), want.end(), [&](long a, long b) { return less(model[size_t(a - 1)], model[size_t(b - 1)]); });
        d4tagSelect(d, d4tag(d, tag));
        EXPECT_EQ(walk(d), want) << tag;
    };
    for (int round = 0; round < 6; ++round) {
        for (int op = 0; op < 300; ++op) {
            int what = int(rng() % 10);
            if (what < 5 || model.empty()) {
                Rec r{randRef(), long(rng() % 20001) - 10000, randDate()};
                ASSERT_EQ(add(d, r.ref.c_str(), double(r.cents) / 100, r.date.c_str()), 0);
                model.push_back(r);
            } else {
                long rec = long(rng() % model.size()) + 1;
                ASSERT_EQ(d4go(d, rec), 0);
                Rec& r = model[size_t(rec - 1)];
                if (what < 8) {
                    r.ref = randRef();
                    r.cents = long(rng() % 20001) - 10000;
                    f4assign(d4field(d, "REFNUM"), r.ref.c_str());
                    f4assignDouble(d4field(d, "AMOUNT"), double(r.cents) / 100);
                    if (what == 7) {
                        r.date = randDate();
                        f4assign(d4field(d, "DATE"), r.date.c_str());
                    }
                } else {
                    ASSERT_EQ(d4delete(d), 0);
                    r.deleted = true;
                }
            }
        }
        if (round % 2 == 1) {
            ASSERT_EQ(d4pack(d), 0);
            model.erase(std::remove_if(model.begin(), model.end(), [](const Rec& r) { return r.deleted; }), model.end());
        }
        ASSERT_EQ(d4flush(d), 0);
        check("REF_TAG", [](const Rec& a, const Rec& b) {
            std::string x = a.ref, y = b.ref;
            x.resize(9, ' ');
            y.resize(9, ' ');
            return x < y;
        });
        check("AMT_TAG", [](const Rec& a, const Rec& b) { return a.cents < b.cents; });
        check("DATE_TAG", [](const Rec& a, const Rec& b) { return a.date < b.date; });
    }
    // A rebuild from scratch gives the same order.
    ASSERT_EQ(d4reindex(d), 0);
    check("REF_TAG", [](const Rec& a, const Rec& b) {
        std::string x = a.ref, y = b.ref;
        x.resize(9, ' ');
        y.resize(9, ' ');
        return x < y;
    });
    ASSERT_EQ(d4close(d), 0);
}

// A walk in key order that holds nothing sees at each step what another process wrote
// before it: a record's new bytes, a key moved ahead of it or out of its way, a record
// appended between two keys. With the kernel's change notices (local files) an unchanged
// table costs one read call a step; without them (a share) the index counter and the
// record are read at each step.
class UnlockedWalk : public MdxTable, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { xbase::setChangeWatchEnabled(GetParam()); }
    void TearDown() override { xbase::setChangeWatchEnabled(true); }
};

TEST_P(UnlockedWalk, SeesEachChangeMadeElsewhereBeforeTheStep) {
    const bool watched = GetParam();
    constexpr int kRecords = 400;
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("t.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    // Keys K0000, K0010, ... in shuffled record order; the model maps key to record.
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[size_t(i)] = i * 10;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    auto keyOf = [](int v) {
        char k[8];
        std::snprintf(k, sizeof k, "K%04d", v);
        return std::string(k);
    };
    std::map<std::string, long> model;
    ASSERT_EQ(d4lockAll(d), 0);
    for (int v : order) {
        ASSERT_EQ(add(d, keyOf(v).c_str(), v, ""), 0);
        model[keyOf(v)] = d4recNo(d);
    }
    ASSERT_EQ(d4unlock(d), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    auto here = [&] {
        std::string k(f4ptr(d4field(d, "REFNUM")), 5);
        return std::make_pair(k, d4recNo(d));
    };
    // The other process: one change, by its own connection, written before it seeks (a
    // child that took its parent's notices would leave the parent blind) and exits.
    auto elsewhere = [&](const std::function<int(DATA4*)>& change) {
        return runChild([&] {
            Engine other;
            DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
            if (!o) return 1;
            d4tagSelect(o, d4tag(o, "REF_TAG"));
            int rc = change(o);
            if (rc == 0 && (d4flush(o) != 0 || d4seek(o, "K") < 0)) rc = 4;
            return d4close(o) == 0 ? rc : 2;
        });
    };
    auto setKey = [&](long recNo, const std::string& key) {
        return elsewhere([&](DATA4* o) {
            if (d4go(o, recNo) != 0) return 3;
            f4assign(d4field(o, "REFNUM"), key.c_str());
            return 0;
        });
    };

    // Unchanged, twice over (the second time every record is in memory if it can be).
    for (int pass = 0; pass < 2; ++pass) {
        const long before = readCalls();
        long steps = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ++steps;
        const long calls = readCalls() - before;
        EXPECT_EQ(steps, kRecords);
        if (before < 0 || pass == 0) continue;
        if (watched) EXPECT_LE(calls, steps + 2) << "one look a step";
        else EXPECT_GE(calls, 2 * steps) << "the counter and the record at each step";
    }

    ASSERT_EQ(d4top(d), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(d4skip(d, 1), 0);
    std::string at = here().first;
    ASSERT_EQ(at, "K0050");
    // The next record's bytes change (not its key): the step shows the new amount.
    ASSERT_EQ(elsewhere([&](DATA4* o) {
                  if (d4go(o, model["K0060"]) != 0) return 3;
                  f4assignDouble(d4field(o, "AMOUNT"), 12345.5);
                  return 0;
              }),
              0);
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(here(), std::make_pair(std::string("K0060"), model["K0060"]));
    EXPECT_EQ(f4double(d4field(d, "AMOUNT")), 12345.5);
    // A record far ahead moves to just after the next key; the next record moves far behind.
    const long far = model["K3000"];
    ASSERT_EQ(setKey(far, "K0075"), 0);
    model.erase("K3000");
    model["K0075"] = far;
    const long next = model["K0070"];
    ASSERT_EQ(setKey(next, "K0001"), 0);
    model.erase("K0070");
    model["K0001"] = next;
    // A record appended between the present key and the next.
    ASSERT_EQ(elsewhere([&](DATA4* o) { return add(o, "K0065", 65, ""); }), 0);
    model["K0065"] = kRecords + 1;
    // The rest of the walk, forwards, then back to the start, against the model.
    std::vector<std::pair<std::string, long>> seen, want;
    for (int rc = d4skip(d, 1); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) seen.push_back(here());
    for (auto it = model.upper_bound("K0060"); it != model.end(); ++it) want.emplace_back(it->first, it->second);
    EXPECT_EQ(seen, want);
    // Backwards from the end, after one more change elsewhere: the first key goes.
    ASSERT_EQ(setKey(model["K0000"], "K9999"), 0);
    model["K9999"] = model["K0000"];
    model.erase("K0000");
    seen.clear();
    want.clear();
    for (int rc = d4bottom(d); rc == 0 && !d4bof(d); rc = d4skip(d, -1)) seen.push_back(here());
    for (auto it = model.rbegin(); it != model.rend(); ++it) want.emplace_back(it->first, it->second);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(d4check(d), 0);
    ASSERT_EQ(d4close(d), 0);
}

INSTANTIATE_TEST_SUITE_P(Notices, UnlockedWalk, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "watched" : "unwatched"; });

// Another process that keeps the table open changes a key while a walk that holds nothing
// stands between two steps, inside the one leaf block the walk reads, and the next steps
// serve the new order. The clock stands still, so after the walk's first look the kernel's
// notices are not read again: the engine's shared write counts alone show the change, and
// the steps before it make no system call.
TEST_F(MdxTable, AWalkServesTheOrderAnotherProcessMadeBetweenItsSteps) {
    struct Case {
        const char* name;
        const char* moved;  // the key whose record the other process changes
        const char* to;
        std::vector<std::string> rest;  // what the walk serves after K030
    };
    auto keys = [](int from, int to, std::vector<std::string> extra = {}) {
        for (int v = from; v <= to; v += 10) {
            char k[8];
            std::snprintf(k, sizeof k, "K%03d", v);
            extra.push_back(k);
        }
        std::sort(extra.begin(), extra.end());
        return extra;
    };
    std::vector<std::string> laterMovesUp = keys(40, 190, {"K035"});
    laterMovesUp.erase(std::find(laterMovesUp.begin(), laterMovesUp.end(), "K120"));
    const Case cases[] = {
        {"the next key moves ahead", "K040", "K155", keys(50, 190, {"K155"})},
        {"a later key moves up next", "K120", "K035", laterMovesUp},
        {"the next key moves behind", "K040", "K005", keys(50, 190)},
    };
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer other;  // forked before the table is open here
        DATA4* d = d4create(&m_e.cb, path("walk.dbf").c_str(), kFields, tags);
        ASSERT_NE(d, nullptr);
        std::map<std::string, long> recOf;
        for (int v : {70, 10, 190, 40, 0, 120, 30, 160, 90, 20, 180, 50, 110, 60, 150, 80, 170, 100, 140, 130}) {
            char k[8];
            std::snprintf(k, sizeof k, "K%03d", v);
            ASSERT_EQ(add(d, k, v, ""), 0);
            recOf[k] = d4recNo(d);
        }
        // Nobody but this user may write them: the counts answer for such files only.
        ASSERT_EQ(::chmod(path("walk.dbf").c_str(), 0644), 0);
        ASSERT_EQ(::chmod(path("walk.mdx").c_str(), 0644), 0);
        ASSERT_EQ(other.run("open " + path("walk.dbf")), 0);
        d4tagSelect(d, d4tag(d, "REF_TAG"));
        auto key = [&] { return std::string(f4ptr(d4field(d, "REFNUM")), 4); };
        ASSERT_EQ(d4top(d), 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(d4skip(d, 1), 0);
        ASSERT_EQ(key(), "K030");
        const long before = readCalls();
        for (int i = 0; i < 3; ++i) ASSERT_EQ(d4skip(d, 1), 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(d4skip(d, -1), 0);
        if (before >= 0) {
            EXPECT_EQ(readCalls() - before, 0) << "steps over an unchanged table";
        }
        ASSERT_EQ(key(), "K030");

        ASSERT_EQ(other.run("assign " + std::to_string(recOf[c.moved]) + " REFNUM " + c.to), 0);
        std::vector<std::string> seen;
        for (int rc = d4skip(d, 1); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) seen.push_back(key());
        EXPECT_EQ(seen, c.rest);
        EXPECT_EQ(d4close(d), 0);
    }
}

// Seeks and short ranges in key order that hold nothing: an unchanged table costs a seek
// its record's read alone (the index is looked at as a step looks), and the records a range
// read before stay in memory across the next seek; what another process writes meanwhile,
// a record's bytes or a key moved, is what the next seek and its steps serve.
TEST_F(MdxTable, SeeksAndShortRangesServeWhatAnotherProcessWrote) {
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    Peer other;  // forked before the table is open here
    DATA4* d = d4create(&m_e.cb, path("range.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    std::map<std::string, long> recOf;
    for (int v : {70, 10, 190, 40, 0, 120, 30, 160, 90, 20, 180, 50, 110, 60, 150, 80, 170, 100, 140, 130}) {
        char k[8];
        std::snprintf(k, sizeof k, "K%03d", v);
        ASSERT_EQ(add(d, k, v, ""), 0);
        recOf[k] = d4recNo(d);
    }
    ASSERT_EQ(::chmod(path("range.dbf").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(path("range.mdx").c_str(), 0644), 0);
    ASSERT_EQ(other.run("open " + path("range.dbf")), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    auto key = [&] { return std::string(f4ptr(d4field(d, "REFNUM")), 4); };
    auto range = [&](const char* from, int steps) {
        std::vector<std::pair<std::string, double>> seen;
        int rc = d4seek(d, from);
        for (int i = 0; i < steps && (rc == 0 || rc == r4after); ++i, rc = d4skip(d, 1))
            seen.emplace_back(key(), f4double(d4field(d, "AMOUNT")));
        return seen;
    };
    using Seen = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(range("K050", 3), (Seen{{"K050", 50}, {"K060", 60}, {"K070", 70}}));
    EXPECT_EQ(range("K100", 2), (Seen{{"K100", 100}, {"K110", 110}}));
    const long before = readCalls();
    EXPECT_EQ(range("K050", 3), (Seen{{"K050", 50}, {"K060", 60}, {"K070", 70}}));
    if (before >= 0) {
        EXPECT_LE(readCalls() - before, 1) << "a seek and its steps over an unchanged table";
    }

    ASSERT_EQ(other.run("assign " + std::to_string(recOf["K060"]) + " AMOUNT 12345.5"), 0);
    ASSERT_EQ(other.run("assign " + std::to_string(recOf["K070"]) + " REFNUM K005"), 0);
    EXPECT_EQ(range("K050", 3), (Seen{{"K050", 50}, {"K060", 12345.5}, {"K080", 80}}));
    EXPECT_EQ(range("K001", 2), (Seen{{"K005", 70}, {"K010", 10}}));
    EXPECT_EQ(d4close(d), 0);
}

// Records read while the table was held serve the walks after the hold, and records an
// unlocked walk read serve a hold after it, only while nothing has been written to the table
// since they were read: another process's change after the unlock or before the lock, and
// this connection's own under the hold, are each seen by the next walk in key order.
TEST_F(MdxTable, RecordsKeptAcrossAHoldServeOnlyWhileNothingIsWritten) {
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    Peer other;  // forked before the table is open here
    DATA4* d = d4create(&m_e.cb, path("kept.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4lockAll(d), 0);
    for (int v = 0; v < 600; ++v) ASSERT_EQ(add(d, ("K" + std::to_string(1000 + (v * 7919) % 600)).c_str(), v, ""), 0);
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(::chmod(path("kept.dbf").c_str(), 0644), 0);  // this user's alone: its writes are counted
    ASSERT_EQ(::chmod(path("kept.mdx").c_str(), 0644), 0);
    ASSERT_EQ(other.run("open " + path("kept.dbf")), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    FIELD4* amount = d4field(d, "AMOUNT");
    auto amounts = [&] {
        std::map<long, double> seen;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) seen[d4recNo(d)] = f4double(amount);
        return seen;
    };
    ASSERT_EQ(d4lockAll(d), 0);
    const std::map<long, double> first = amounts();
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(first.size(), 600u);
    const long before = readCalls();
    EXPECT_EQ(amounts(), first);
    if (before >= 0) {
        EXPECT_LE(readCalls() - before, 2) << "the walk after an unwritten hold reads its records from memory";
    }

    ASSERT_EQ(d4lockAll(d), 0);
    (void)amounts();
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(other.run("assign 17 AMOUNT 12345.5"), 0);
    std::map<long, double> want = first;
    want[17] = 12345.5;
    EXPECT_EQ(amounts(), want) << "another process's change after the unlock";

    ASSERT_EQ(d4lockAll(d), 0);
    (void)amounts();
    ASSERT_EQ(d4go(d, 23), 0);
    f4assignDouble(amount, -23);
    ASSERT_EQ(d4go(d, 24), 0);
    ASSERT_EQ(d4unlock(d), 0);
    want[23] = -23;
    EXPECT_EQ(amounts(), want) << "this connection's change under the hold";
    ASSERT_EQ(other.run("assign 23 AMOUNT 5.5"), 0);
    want[23] = 5.5;
    EXPECT_EQ(amounts(), want);

    // And the other way: what a walk that held nothing read goes on into a hold, unless
    // something was written since.
    const long beforeHold = readCalls();
    ASSERT_EQ(d4lockAll(d), 0);
    EXPECT_EQ(amounts(), want);
    ASSERT_EQ(d4unlock(d), 0);
    if (beforeHold >= 0) {
        EXPECT_LE(readCalls() - beforeHold, 4) << "the hold serves the records the unlocked walk read";
    }
    ASSERT_EQ(other.run("assign 31 AMOUNT 7.5"), 0);
    want[31] = 7.5;
    ASSERT_EQ(d4lockAll(d), 0);
    EXPECT_EQ(amounts(), want) << "another process's change before the hold";
    ASSERT_EQ(d4unlock(d), 0);
    EXPECT_EQ(d4close(d), 0);
}

// A seek that holds nothing takes its record from what the ranges before it read while
// nothing has been written since, and never from what was written over: another process's
// change of a record's amount, then of its key, and another connection's change here are
// each seen by the next seek.
TEST_F(MdxTable, ASeekServedFromReadRecordsSeesEveryWriteBeforeIt) {
    Peer other;  // forked before the table is open here
    DATA4* d = countedTable("seek", other);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    FIELD4* amount = d4field(d, "AMOUNT");
    FIELD4* ref = d4field(d, "REFNUM");
    auto walkAll = [&] {
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
        }
    };
    const long fewest = fewestReads(
        [&] {
            walkAll();
            walkAll();  // a chunk is read at its second miss
        },
        [&] { seekEverySeventh(d); }, 4);
    if (fewest >= 0) {
        EXPECT_LE(fewest, 4) << "the seeks take their records from memory";
    }

    ASSERT_EQ(other.run("assign 51 AMOUNT 777.25"), 0);
    ASSERT_EQ(d4seek(d, "K1050"), r4success);
    EXPECT_EQ(d4recNo(d), 51);
    EXPECT_EQ(f4double(amount), 777.25) << "another process's change of the record";

    walkAll();
    ASSERT_EQ(other.run("assign 52 REFNUM K9999"), 0);
    EXPECT_EQ(d4seek(d, "K1051"), r4after) << "the key the record no longer has";
    EXPECT_EQ(d4recNo(d), 53);
    EXPECT_EQ(std::string(f4str(ref)), "K1052    ");
    ASSERT_EQ(d4seek(d, "K9999"), r4success);
    EXPECT_EQ(d4recNo(d), 52);

    DATA4* second = d4open(&m_e.cb, path("seek.dbf").c_str());
    ASSERT_NE(second, nullptr);
    walkAll();
    ASSERT_EQ(d4go(second, 60), 0);
    f4assignDouble(d4field(second, "AMOUNT"), -60);
    ASSERT_EQ(d4flush(second), 0);
    ASSERT_EQ(d4seek(d, "K1059"), r4success);
    EXPECT_EQ(d4recNo(d), 60);
    EXPECT_EQ(f4double(amount), -60) << "another connection's change";
    EXPECT_EQ(d4close(second), 0);
    EXPECT_EQ(d4close(d), 0);
}

// Scattered seeks that hold nothing read a chunk once they come back to its records, and
// take the rest from it: three rounds of seeks read each record alone otherwise. Another
// process's change is still seen by the next seek.
TEST_F(MdxTable, SeeksThatComeBackToTheirRecordsReadThemByTheChunk) {
    Peer other;
    DATA4* d = countedTable("chunked", other);
    ASSERT_NE(d, nullptr);
    const std::string dbf = path("chunked.dbf");
    const long fewest = fewestReads(
        [&] {
            d4close(d);  // nothing kept from the pass before
            d = d4open(&m_e.cb, dbf.c_str());
            ASSERT_NE(d, nullptr);
            d4tagSelect(d, d4tag(d, "REF_TAG"));
        },
        [&] {
            for (int round = 0; round < 3; ++round) seekEverySeventh(d);
        },
        40);
    if (fewest >= 0) {
        EXPECT_LE(fewest, 40) << "174 seeks read their records by the chunk";
    }
    ASSERT_EQ(other.run("assign 51 AMOUNT 777.25"), 0);
    ASSERT_EQ(d4seek(d, "K1050"), r4success);
    EXPECT_EQ(d4recNo(d), 51);
    EXPECT_EQ(f4double(d4field(d, "AMOUNT")), 777.25) << "another process's change of a record in a chunk";
    EXPECT_EQ(d4close(d), 0);
}

// A tag on a date field takes its keys from the field's bytes; they are the keys the
// evaluator gives the same dates, blank and invalid ones among them, as records are added
// and changed.
TEST_F(MdxTable, ADateFieldsKeysAreTheEvaluatorsKeys) {
    static const TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0},
                                    {"EVAL_TAG", "STOD(DTOS(DATE))", nullptr, 0, 0},
                                    {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("dates.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    const char* dates[] = {"20240229", "", "20230231", "19991231", "2023XX01", "00000000",
                           "20240101", "99991231", "00010101", "20240229", "18991230", "        "};
    for (int i = 0; i < int(std::size(dates)); ++i) ASSERT_EQ(add(d, ("R" + std::to_string(i)).c_str(), i, dates[i]), 0);
    auto order = [&](const char* tag) {
        d4tagSelect(d, d4tag(d, tag));
        std::vector<long> recs;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) recs.push_back(d4recNo(d));
        return recs;
    };
    EXPECT_EQ(order("DATE_TAG"), order("EVAL_TAG"));
    EXPECT_EQ(order("DATE_TAG").size(), std::size(dates));
    ASSERT_EQ(d4go(d, 4), 0);
    f4assign(d4field(d, "DATE"), "20240228");
    ASSERT_EQ(d4go(d, 2), 0);
    f4assign(d4field(d, "DATE"), "20250101");
    ASSERT_EQ(d4flush(d), 0);
    EXPECT_EQ(order("DATE_TAG"), order("EVAL_TAG"));
    for (const char* probe : {"20240228", "20250101", "20240229"}) {
        d4tagSelect(d, d4tag(d, "DATE_TAG"));
        const int rc = d4seek(d, probe);
        const long at = d4recNo(d);
        d4tagSelect(d, d4tag(d, "EVAL_TAG"));
        EXPECT_EQ(d4seek(d, probe), rc) << probe;
        EXPECT_EQ(d4recNo(d), at) << probe;
    }
    EXPECT_EQ(d4close(d), 0);
}

// A walk in date order makes the key of the record it steps from out of the field's text: it
// is the key the tag holds for every date, the month ends and leap days of each kind of
// year and the invalid days among them (which key as blank), forwards and back over many
// leaves.
TEST_F(MdxTable, AWalkInDateOrderStepsFromEachDatesOwnKey) {
    static const TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("days.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    std::vector<std::string> dates;
    for (int y : {1, 4, 100, 1600, 1700, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9999})
        for (int m = 0; m <= 13; ++m)
            for (int day : {0, 1, 28, 29, 30, 31, 32}) {
                char s[16];
                std::snprintf(s, sizeof s, "%04d%02d%02d", y, m, day);
                dates.push_back(s);
            }
    for (const char* odd : {"", "        ", "2024010a", "2024 101", "/0240101", ":0240101", "0000000\x7f"}) dates.push_back(odd);
    std::shuffle(dates.begin(), dates.end(), std::mt19937(11));
    ASSERT_EQ(d4lockAll(d), 0);
    std::vector<std::pair<long, long>> model;  // (day number, record) in tag order
    for (const std::string& s : dates) {
        ASSERT_EQ(add(d, "R", 0, s.c_str()), 0);
        model.emplace_back(xbase::julianFromDbf(f4str(d4field(d, "DATE"))), d4recNo(d));
    }
    ASSERT_EQ(d4unlock(d), 0);
    std::sort(model.begin(), model.end());
    std::vector<long> want, seen;
    for (const auto& m : model) want.push_back(m.second);
    d4tagSelect(d, d4tag(d, "DATE_TAG"));
    // A step from a wrong key goes on from elsewhere, maybe round for ever: the walks stop
    // after a record too many.
    for (int rc = d4top(d); rc == 0 && seen.size() <= want.size(); rc = d4skip(d, 1)) seen.push_back(d4recNo(d));
    EXPECT_EQ(seen, want);
    seen.clear();
    for (int rc = d4bottom(d); rc == 0 && !d4bof(d) && seen.size() <= want.size(); rc = d4skip(d, -1))
        seen.push_back(d4recNo(d));
    std::reverse(want.begin(), want.end());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(d4close(d), 0);
}

// A query between a walk and the seeks after it keeps what the walk read: the seeks still
// take their records from memory, and still see another process's write made after the
// query.
TEST_F(MdxTable, RecordsReadBeforeAQueryServeTheSeeksAfterIt) {
    Peer other;
    DATA4* d = countedTable("query", other);
    ASSERT_NE(d, nullptr);
    FIELD4* amount = d4field(d, "AMOUNT");
    auto walkAndQuery = [&] {
        d4tagSelect(d, d4tag(d, "REF_TAG"));
        for (int pass = 0; pass < 2; ++pass)  // a chunk is read at its second miss
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            }
        d4tagSelect(d, nullptr);
        RELATE4* r = relate4init(d);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(relate4querySet(r, "AMOUNT > 390"), 0);
        long matches = 0;
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) ++matches;
        EXPECT_EQ(matches, 9);
        EXPECT_EQ(relate4free(r, 0), 0);
        d4tagSelect(d, d4tag(d, "REF_TAG"));
    };
    const long fewest = fewestReads(walkAndQuery, [&] { seekEverySeventh(d); }, 4);
    if (fewest >= 0) {
        EXPECT_LE(fewest, 4) << "the seeks take their records from memory";
    }
    walkAndQuery();
    ASSERT_EQ(other.run("assign 51 AMOUNT 777.25"), 0);
    ASSERT_EQ(d4seek(d, "K1050"), r4success);
    EXPECT_EQ(f4double(amount), 777.25) << "another process's change after the query";
    EXPECT_EQ(d4close(d), 0);
}

// A query in tag order reads the tag's leaves under one branch in runs of adjacent blocks,
// not a read a leaf, and gives the same matches whether or not the blocks were read before.
TEST_F(MdxTable, AQueryInTagOrderReadsTheLeavesInRuns) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4lockAll(d), 0);
    for (int v = 0; v < 6000; ++v) ASSERT_EQ(add(d, ("K" + std::to_string(100000 + v * 7919 % 6000)).c_str(), v, ""), 0);
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_NE(makeIndex(d, "t.mdx", "REF_TAG", "REFNUM"), nullptr);  // a build: its leaves side by side
    ASSERT_EQ(d4close(d), 0);
    auto query = [&](long& reads) {
        Engine fresh;
        DATA4* t = d4open(&fresh.cb, path("t.dbf").c_str());
        EXPECT_NE(t, nullptr);
        std::vector<long> out;
        if (!t) return out;
        d4tagSelect(t, d4tag(t, "REF_TAG"));
        RELATE4* r = relate4init(t);
        EXPECT_EQ(relate4querySet(r, "AMOUNT >= 3000"), 0);
        const long before = readCalls();
        int rc = relate4top(r);
        reads = before < 0 ? -1 : readCalls() - before;
        for (; rc == r4success; rc = relate4skip(r, 1)) out.push_back(long(f4double(d4field(t, "AMOUNT"))));
        EXPECT_EQ(rc, r4eof);
        EXPECT_EQ(relate4free(r, 0), 0);
        EXPECT_EQ(d4close(t), 0);
        return out;
    };
    std::vector<long> byKey(6000), want;  // amount v has the key K(100000 + v * 7919 % 6000)
    for (int v = 0; v < 6000; ++v) byKey[size_t(v * 7919 % 6000)] = v;
    std::copy_if(byKey.begin(), byKey.end(), std::back_inserter(want), [](long v) { return v >= 3000; });
    long reads = 0;
    EXPECT_EQ(query(reads), want);
    if (reads >= 0) {
        EXPECT_LT(reads, 40) << "its 96 leaves, read one at a time, made 110 reads with the table's";
    }
}

// A walk in key order reads the leaves ahead of it, more at a time as it goes on, and shows
// the tag as it stands, with a key this connection changed and one it appended under its hold.
TEST_F(MdxTable, AWalkInKeyOrderReadsTheLeavesAheadOfIt) {
    constexpr int kCount = 20000;
    std::vector<long> want;
    DATA4* d = keyTable("k", kCount, want);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4close(d), 0);

    Engine fresh;
    fresh.cb.optimizeWrite = OPT4ALL;
    DATA4* t = d4open(&fresh.cb, path("k.dbf").c_str());
    ASSERT_NE(t, nullptr);
    d4tagSelect(t, d4tag(t, "REF_TAG"));
    ASSERT_EQ(d4lockAll(t), 0);
    const long before = readCalls();
    EXPECT_EQ(walk(t), want);
    const long reads = before < 0 ? -1 : readCalls() - before;
    if (reads >= 0) {
        EXPECT_LT(reads, 250) << "a read a leaf of its 260 made 451 with the chunks' reads";
    }
    moveFifthFirstAndAppend(t, kCount, want);
    EXPECT_EQ(walk(t), want) << "under the hold";
    EXPECT_EQ(walk(t, -1), std::vector<long>(want.rbegin(), want.rend()));
    ASSERT_EQ(d4unlock(t), 0);
    EXPECT_EQ(walk(t), want) << "without a lock, after the hold's writes";
    EXPECT_EQ(d4close(t), 0);
}

// Without a lock too, once the cache is known to be the file's tree as it stood under the
// lock: and another connection's write is seen by the next walk.
TEST_F(MdxTable, AWalkWithoutALockReadsTheLeavesAheadOfItToo) {
    constexpr int kCount = 20000;
    std::vector<long> want;
    DATA4* d = keyTable("k", kCount, want);
    ASSERT_NE(d, nullptr);

    Engine fresh;
    DATA4* t = d4open(&fresh.cb, path("k.dbf").c_str());
    ASSERT_NE(t, nullptr);
    d4tagSelect(t, d4tag(t, "REF_TAG"));
    ASSERT_EQ(d4seek(t, "K100000"), 0);  // the first call reads the index under the lock
    const long before = readCalls();
    EXPECT_EQ(walk(t), want);
    const long reads = before < 0 ? -1 : readCalls() - before;
    if (reads >= 0) {
        EXPECT_LT(reads, 300) << "a read a leaf of its 260 made 503 with the chunks' reads";
    }
    // Another connection changes a key and appends; the next walk without a lock sees both.
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    moveFifthFirstAndAppend(d, kCount, want);
    EXPECT_EQ(walk(t), want);
    EXPECT_EQ(walk(t, -1), std::vector<long>(want.rbegin(), want.rend()));
    EXPECT_EQ(d4close(t), 0);
    EXPECT_EQ(d4close(d), 0);
}

// What a step asks for ahead of it, to prefetch: the record of the entry k places on in the
// leaf it stands in, and nothing past the leaf's end or after a write of the tag.
TEST_F(MdxTable, AStepKnowsTheRecordsAheadOfItInItsLeaf) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int v = 0; v < 300; ++v) ASSERT_EQ(add(d, ("K" + std::to_string(1000 + v * 7 % 300)).c_str(), v, ""), 0);
    ASSERT_NE(makeIndex(d, "t.mdx", "REF_TAG", "REFNUM"), nullptr);
    TAG4* tag = d4tag(d, "REF_TAG");
    d4tagSelect(d, tag);
    const std::vector<long> order = walk(d);
    ASSERT_EQ(order.size(), 300u);
    const long reads = readCalls();
    size_t known = 0;
    ASSERT_EQ(d4top(d), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        for (int k : {1, 3, -2}) {
            const long ahead = tag->recordAhead(k);
            if (ahead == 0) continue;
            ++known;
            ASSERT_TRUE(long(i) + k >= 0 && size_t(long(i) + k) < order.size()) << i << " " << k;
            EXPECT_EQ(ahead, order[size_t(long(i) + k)]) << i << " " << k;
        }
        if (i + 1 < order.size()) ASSERT_EQ(d4skip(d, 1), 0);
    }
    EXPECT_GT(known, order.size() * 2) << "most steps know what lies ahead in their leaf";
    if (reads >= 0) {
        EXPECT_EQ(readCalls() - reads, 0) << "the walk and its looks ahead read nothing";
    }
    ASSERT_EQ(d4top(d), 0);
    f4assign(d4field(d, "REFNUM"), "K0999");
    ASSERT_EQ(d4flush(d), 0);
    EXPECT_EQ(tag->recordAhead(1), 0) << "after a write of the tag, until the next move";
    EXPECT_EQ(d4close(d), 0);
}

// On the real clock a walk that holds nothing sees another program's write, which this
// engine does not count, once a millisecond has passed: the quicker reading of the clock
// (set up across the looks of the first few milliseconds) keeps the notices' rule.
TEST_F(MdxTable, AnotherProgramsWriteIsSeenAMillisecondLaterOnTheRealClock) {
    win::ScopedClock real{win::systemClock()};
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("real.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    for (int v = 0; v < 40; ++v) ASSERT_EQ(add(d, ("K" + std::to_string(1000 + v)).c_str(), v, ""), 0);
    ASSERT_EQ(::chmod(path("real.dbf").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(path("real.mdx").c_str(), 0644), 0);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    FIELD4* amount = d4field(d, "AMOUNT");
    auto amounts = [&] {
        std::vector<double> seen;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) seen.push_back(f4double(amount));
        return seen;
    };
    std::vector<double> want = amounts();
    ASSERT_EQ(want.size(), 40u);
    using std::chrono::steady_clock;
    for (auto until = steady_clock::now() + std::chrono::milliseconds(25); steady_clock::now() < until;)
        ASSERT_EQ(amounts(), want);
    const std::string head = readAll(path("real.dbf")).substr(0, 12);
    const size_t headerLen = size_t(uint8_t(head[8])) | size_t(uint8_t(head[9])) << 8;
    const size_t recordLen = size_t(uint8_t(head[10])) | size_t(uint8_t(head[11])) << 8;
    const int fd = ::open(path("real.dbf").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    for (int rec = 5; rec < 8; ++rec) {
        char text[16];
        std::snprintf(text, sizeof text, "%12.2f", 500.0 + rec);
        ASSERT_EQ(::pwrite(fd, text, 12, off_t(headerLen + size_t(rec - 1) * recordLen + 1 + 9)), 12);
        want[size_t(rec - 1)] = 500.0 + rec;
        const auto written = steady_clock::now();
        while (steady_clock::now() - written < std::chrono::microseconds(1500)) {
        }
        EXPECT_EQ(amounts(), want) << "record " << rec;
    }
    ::close(fd);
    EXPECT_EQ(d4close(d), 0);
}

// A seek that holds nothing reads a block it lacks without the lock while nothing has been
// written since its last look under the lock. A write of this engine that begins during that
// read (landed here by the read hook: its count begun, its bytes half in) must send the seek
// back to the lock, never answer from what it read.
namespace midread {
std::string g_mdx;
xbase::WriteCount* g_count = nullptr;
bool g_armed = false;
void writeLandsInBlockRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    if (!g_armed || path != g_mdx || offset < 2048 || got < 1024) return;
    g_armed = false;
    g_count->begun.fetch_add(1);
    std::memset(buf, 0, 512);  // the block emptied by a split half written
}
}  // namespace midread

TEST_F(MdxTable, AWriteDuringAnUnlockedBlockReadSendsTheSeekToTheLock) {
    static const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("mid.dbf").c_str(), kFields, tags);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4lockAll(d), 0);
    for (int v = 0; v < 2000; ++v) ASSERT_EQ(add(d, ("K" + std::to_string(10000 + v)).c_str(), v, ""), 0);
    ASSERT_EQ(d4close(d), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path("mid.mdx").c_str(), &st), 0);
    midread::g_count = xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    if (!midread::g_count) GTEST_SKIP() << "no shared write counts here";
    midread::g_mdx = path("mid.mdx");
    d = d4open(&m_e.cb, path("mid.dbf").c_str());
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    ASSERT_EQ(d4seek(d, "K10010"), 0);  // the root and the first leaf, under the lock
    xbase::setReadHook(midread::writeLandsInBlockRead);
    midread::g_armed = true;
    const int rc = d4seek(d, "K11500");  // a leaf not read yet
    xbase::setReadHook(nullptr);
    midread::g_count->ended.fetch_add(1);  // the rival's write is over
    EXPECT_FALSE(midread::g_armed) << "the leaf was not read";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(std::string(f4ptr(d4field(d, "REFNUM")), 6), "K11500");
    EXPECT_EQ(d4close(d), 0);
}

// A seek that took the lock for a block it lacked has seen the tree as it stands: the seeks
// after it read what they lack without the lock, as after a look under the lock. Once the
// writes of a build ended, each missed leaf took the lock and read the change counter again.
TEST_F(MdxTable, SeeksAfterABuildReadTheLeavesTheyLackWithoutTheLock) {
    constexpr int kCount = 20000, kSeeks = 300;
    std::vector<long> inKeyOrder;
    DATA4* d = keyTable("b", kCount, inKeyOrder);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REF_TAG"));
    long found = 0;
    const long before = readCalls();
    for (int i = 0; i < kSeeks; ++i) found += d4seek(d, ("K" + std::to_string(100000 + i * 6007 % kCount)).c_str()) == 0;
    const long reads = before < 0 ? -1 : readCalls() - before;
    EXPECT_EQ(found, kSeeks);
    if (reads >= 0) {
        EXPECT_LT(reads, kSeeks * 3) << "its leaf and its record (600); with the lock taken a leaf, 1174";
    }
    EXPECT_EQ(d4close(d), 0);
}

// Keys inserted under the table lock into a tag just built and opened afresh: a leaf the
// descent lacks comes with its siblings, and the tag takes every key where it belongs.
TEST_F(MdxTable, HeldInsertsIntoATreeJustOpenedReadItsLeavesInRuns) {
    constexpr int kCount = 20000, kInserts = 400;
    std::vector<long> inKeyOrder;
    DATA4* d = keyTable("h", kCount, inKeyOrder);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4close(d), 0);
    Engine fresh;
    fresh.cb.safety = 0;
    DATA4* t = d4open(&fresh.cb, path("h.dbf").c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d4lockAll(t), 0);
    const long before = readCalls();
    for (int i = 0; i < kInserts; ++i) {  // K1xxxxx plus a digit: each lands after its neighbour
        ASSERT_EQ(d4appendStart(t, 0), 0);
        f4assign(d4field(t, "REFNUM"), ("K" + std::to_string(100000 + i * 6007 % kCount) + "5").c_str());
        ASSERT_EQ(d4append(t), 0);
    }
    const long reads = before < 0 ? -1 : readCalls() - before;
    ASSERT_EQ(d4unlock(t), 0);
    if (reads >= 0) {
        EXPECT_LT(reads, 40) << "a read for each leaf it missed made 307";
    }
    // Record kCount + 1 + i follows the record whose key it extends.
    std::vector<long> want;
    std::vector<long> after(size_t(kCount) + 1, 0);
    for (int i = 0; i < kInserts; ++i) after[size_t(i * 6007 % kCount)] = kCount + 1 + i;
    for (int k = 0; k < kCount; ++k) {
        want.push_back(inKeyOrder[size_t(k)]);
        if (after[size_t(k)]) want.push_back(after[size_t(k)]);
    }
    d4tagSelect(t, d4tag(t, "REF_TAG"));
    EXPECT_EQ(walk(t), want);
    EXPECT_EQ(d4close(t), 0);
}

// The same for the leaves a walk without a lock reads ahead in one read: a write that begins
// during it (its count begun, two blocks emptied) keeps every block of that read out.
namespace midrun {
std::string g_mdx;
xbase::WriteCount* g_count = nullptr;
bool g_armed = false, g_fired = false;
void writeLandsInRunRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    if (!g_armed || path != g_mdx || offset < 2048 || got < 4096) return;
    g_armed = false;
    g_fired = true;
    g_count->begun.fetch_add(1);
    std::memset(buf, 0, 2048);
}
}  // namespace midrun

TEST_F(MdxTable, AWriteDuringAnUnlockedWalksReadAheadKeepsItsBlocksOut) {
    std::vector<long> want;
    DATA4* t = reopenedKeyTable("run", want);
    ASSERT_NE(t, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(path("run.mdx").c_str(), &st), 0);
    midrun::g_count = xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    if (!midrun::g_count) {
        d4close(t);
        GTEST_SKIP() << "no shared write counts here";
    }
    midrun::g_mdx = path("run.mdx");
    xbase::setReadHook(midrun::writeLandsInRunRead);
    midrun::g_armed = true;
    const std::vector<long> got = walk(t);
    xbase::setReadHook(nullptr);
    midrun::g_count->ended.fetch_add(1);
    EXPECT_TRUE(midrun::g_fired) << "the walk read no leaves ahead";
    EXPECT_EQ(got, want);
    EXPECT_EQ(walk(t), want) << "after the write";
    EXPECT_EQ(d4close(t), 0);
}

// A query in a plain tag's order reads the tag's record numbers after its scan: a leaf that
// cannot be read then (its count beyond what a block holds) fails the query, with no match
// to walk, and after a reopen the query answers again.
namespace badleaf {
std::string g_mdx;
bool g_armed = false, g_fired = false;
void leafCountSpoilt(const std::string& path, uint64_t offset, void* buf, size_t got) {
    if (!g_armed || path != g_mdx || offset < 2048 || got < 1024) return;
    g_armed = false;
    g_fired = true;
    std::memset(buf, 0xff, 4);
}
}  // namespace badleaf

TEST_F(MdxTable, AQueryWhoseTagCannotBeReadAfterItsScanFails) {
    std::vector<long> inKeyOrder;
    DATA4* t = reopenedKeyTable("bad", inKeyOrder);
    ASSERT_NE(t, nullptr);
    badleaf::g_mdx = path("bad.mdx");
    auto query = [&](long& matches) {
        RELATE4* r = relate4init(t);
        EXPECT_EQ(relate4querySet(r, "\"7\" $ REFNUM"), 0);
        matches = 0;
        int rc = relate4top(r);
        for (; rc == r4success; rc = relate4skip(r, 1)) ++matches;
        EXPECT_EQ(relate4free(r, 0), 0);
        m_e.cb.errorCode = 0;
        return rc;
    };
    xbase::setReadHook(badleaf::leafCountSpoilt);
    badleaf::g_armed = true;
    long matches = -1;
    const int rc = query(matches);
    xbase::setReadHook(nullptr);
    ASSERT_TRUE(badleaf::g_fired) << "the query read no leaf";
    EXPECT_LT(rc, 0);
    EXPECT_EQ(matches, 0);
    ASSERT_EQ(d4close(t), 0);
    t = d4open(&m_e.cb, path("bad.dbf").c_str());
    ASSERT_NE(t, nullptr);
    d4tagSelect(t, d4tag(t, "REF_TAG"));
    EXPECT_EQ(query(matches), r4eof);
    long want = 0;
    for (int v = 0; v < 20000; ++v) want += std::to_string(100000 + v).find('7') != std::string::npos;
    EXPECT_EQ(matches, want);
    EXPECT_EQ(d4close(t), 0);
}

}  // namespace
