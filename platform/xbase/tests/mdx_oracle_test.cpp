// The .mdx files against an independent implementation (Free Pascal's TDbf, driven by the
// mdx_oracle program): it walks and seeks in files this engine wrote, keeps them current
// when it appends, and this engine reads and seeks in files it wrote. Keys of type C and N
// with duplicates, blanks and deleted records; TDbf also walks the date tags this engine
// writes (it builds none itself, and its own date keys count days from 1899-12-30 rather
// than Julian days, so the appends it makes are checked on the C and N tags only).
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/mdx.h"
#include "platform/xbase/xbase.h"
#include "xbase_engine.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef MDX_ORACLE
#error "MDX_ORACLE must name the oracle program"
#endif

namespace xbase {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> runOracle(const std::vector<std::string>& args) {
    std::string cmd = win::testing::BuildPath(MDX_ORACLE);
    for (const std::string& a : args) {
        cmd += " '";
        for (char c : a) cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += "'";
    }
    cmd += " 2>&1";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        std::string l(buf);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
    }
    int rc = pclose(p);
    if (rc != 0) lines.push_back("exit " + std::to_string(rc));
    return lines;
}

struct Row {
    std::string name;  // C 10
    std::string amt;   // N 12.2 as text
    std::string date;  // CCYYMMDD or empty
    bool deleted = false;
};

// Deterministic rows: repeated names, blank names, negative and zero amounts, blank dates.
std::vector<Row> makeRows(int n, int seed) {
    std::vector<Row> rows;
    uint32_t x = uint32_t(seed);
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 8) & 0xFFFFFF; };
    for (int i = 0; i < n; ++i) {
        Row r;
        uint32_t v = next();
        if (v % 11 != 0) {
            static const char* first[] = {"Smith", "smith", "Jones", "O'Brien", "Zed", "adams", "Brown", "1st"};
            r.name = std::string(first[v % 8]) + std::to_string((v >> 4) % uint32_t(n / 3 + 1));
            r.name.resize(std::min<size_t>(r.name.size(), 10));
        }
        // TDbf turns amounts into keys through binary floating point and orders zero
        // among the magnitudes below 0.1; the shared amounts avoid both of its quirks.
        long quarters = long(next() % 80001) - 40000;
        if (v % 7 == 0) quarters = 0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", double(quarters) / 4.0);
        r.amt = buf;
        if (v % 13 != 0) r.date = dbfFromJulian(2440000 + long(next() % 30000));
        r.deleted = v % 9 == 0;
        rows.push_back(r);
    }
    return rows;
}

void writeData(const std::string& path, const std::vector<Row>& rows, bool withHeader) {
    std::ofstream out(path, std::ios::binary);
    if (withHeader) out << "NAME:C:10 AMT:N:12:2 DT:D\n";
    for (const Row& r : rows) out << (r.deleted ? "*\t" : "") << r.name << '\t' << r.amt << '\t' << r.date << '\n';
}

// Marks a table as having a production index (header byte 28).
void setProductionFlag(const std::string& dbf) {
    FILE* f = fopen(dbf.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 28, SEEK_SET);
    fputc(1, f);
    fclose(f);
}

std::vector<MdxTagSpec> ourTags() {
    MdxTagSpec name{"NAME_TAG", "NAME", "", KeyType::Char, 10, false, false};
    MdxTagSpec amt{"AMT_TAG", "AMT", "", KeyType::Numeric, kMdxNumericKeyLen, false, false};
    MdxTagSpec nameDesc{"NAMED_TAG", "NAME", "", KeyType::Char, 10, false, true};
    MdxTagSpec date{"DT_TAG", "DT", "", KeyType::Date, 8, false, false};
    return {name, amt, nameDesc, date};
}

std::string keyOf(const MdxTag& t, const Row& r) {
    switch (t.keyType()) {
    case KeyType::Char: return mdxCharKey(r.name, t.keyLen());
    case KeyType::Numeric: return mdxNumericKey(r.amt);
    default: return mdxDateKey(julianFromDbf(r.date));
    }
}

std::vector<std::string> ourWalk(MdxTag& t) {
    std::vector<MdxEntry> es;
    EXPECT_EQ(t.entries(es), 0);
    std::vector<std::string> out;
    for (auto& e : es) out.push_back("F " + std::to_string(e.recNo));
    for (auto it = es.rbegin(); it != es.rend(); ++it) out.push_back("B " + std::to_string(it->recNo));
    return out;
}

class MdxOracle : public ::testing::TestWithParam<int> {
protected:
    std::string file(const std::string& n) const { return m_dir.file(n); }
    win::testing::TempDir m_dir{"mdx-oracle"};
};

TEST_P(MdxOracle, BothSidesReadWhatTheOtherWrote) {
    const int n = GetParam();
    std::vector<Row> rows = makeRows(n, n);
    writeData(file("rows.txt"), rows, true);
    ASSERT_EQ(runOracle({"make", file("t.dbf"), "87", file("rows.txt")}), std::vector<std::string>{});
    // u is TDbf's table too: a copy of the bytes it wrote, so it writes them only once.
    fs::copy_file(file("t.dbf"), file("u.dbf"));
    setProductionFlag(file("t.dbf"));

    // Ours, built bottom-up from the rows, as t's production index (TDbf opens no other
    // .mdx); the oracle walks and seeks in it.
    {
        MdxFile f;
        std::vector<MdxTagSpec> tags = ourTags();
        ASSERT_EQ(f.create(nullptr, file("t.mdx"), "t", tags, true, 0x57), 0);
        std::vector<std::vector<MdxEntry>> es(f.tags().size());
        for (size_t t = 0; t < es.size(); ++t)
            for (size_t i = 0; i < rows.size(); ++i) es[t].push_back({keyOf(*f.tags()[t], rows[i]), uint32_t(i + 1)});
        ASSERT_EQ(f.rebuild(es), 0);
        for (const char* tag : {"NAME_TAG", "AMT_TAG", "NAMED_TAG", "DT_TAG"})
            EXPECT_EQ(runOracle({"walk", file("t.dbf"), "-", tag}), ourWalk(*f.tag(tag))) << tag;
        // Seeks: the oracle and this engine stop on the same record.
        std::vector<std::string> nameKeys{"Smith", "Jones1", "A", "zzz", "O'Brien2", "1st0"};
        std::vector<std::string> amtKeys{"0", "-5000.5", "1234.25", "99999999", "-99999999", "0.75"};
        for (size_t i = 0; i < rows.size() && i < 40; i += 7) {
            nameKeys.push_back(rows[i].name.empty() ? "'" : rows[i].name);
            amtKeys.push_back(rows[i].amt);
        }
        struct SeekSet {
            const char* tag;
            std::vector<std::string>* keys;
        } sets[] = {{"NAME_TAG", &nameKeys}, {"AMT_TAG", &amtKeys}};
        for (const SeekSet& s : sets) {
            std::vector<std::string> args{"seek", file("t.dbf"), "-", s.tag};
            args.insert(args.end(), s.keys->begin(), s.keys->end());
            std::vector<std::string> theirs = runOracle(args);
            ASSERT_EQ(theirs.size(), s.keys->size()) << s.tag;
            MdxTag& t = *f.tag(s.tag);
            for (size_t k = 0; k < s.keys->size(); ++k) {
                std::string key = (*s.keys)[k];
                if (key == "'") key.clear();
                std::string probe = t.keyType() == KeyType::Numeric ? mdxNumericKey(key) : mdxCharKey(key, 10);
                MdxCursor c;
                bool found;
                int rc = t.seek(probe, c, found);
                EXPECT_EQ(rc == r4eof ? "eof" : std::to_string(c.entry.recNo), theirs[k]) << s.tag << " " << key;
            }
        }
    }

    // The oracle appends to ours: the file stays a valid tree in the right order.
    std::vector<Row> more = makeRows(std::min(n, 400), n + 1);
    writeData(file("more.txt"), more, false);
    ASSERT_EQ(runOracle({"append", file("t.dbf"), "-", file("more.txt")}), std::vector<std::string>{});
    {
        MdxFile f;
        ASSERT_EQ(f.open(nullptr, file("t.mdx"), true), 0);
        std::vector<Row> all = rows;
        all.insert(all.end(), more.begin(), more.end());
        for (const char* tag : {"NAME_TAG", "AMT_TAG"}) {
            MdxTag& t = *f.tag(tag);
            std::string why;
            EXPECT_EQ(t.check(&why), 0) << tag << ": " << why;
            std::vector<MdxEntry> got;
            ASSERT_EQ(t.entries(got), 0);
            ASSERT_EQ(got.size(), all.size()) << tag;
            for (size_t i = 1; i < got.size(); ++i)
                ASSERT_LE(t.compareKeys(got[i - 1].key.data(), got[i].key.data()), 0) << tag << " at " << i;
            for (const MdxEntry& e : got) ASSERT_EQ(t.compareKeys(e.key.data(), keyOf(t, all[e.recNo - 1]).data()), 0);
        }
    }

    // Theirs: TDbf's own production index; this engine walks and seeks in it.
    ASSERT_EQ(runOracle({"index", file("u.dbf"), "NAME_TAG", "NAME", ""}), std::vector<std::string>{});
    ASSERT_EQ(runOracle({"index", file("u.dbf"), "AMT_TAG", "AMT", "d"}), std::vector<std::string>{});
    MdxFile theirs;
    ASSERT_EQ(theirs.open(nullptr, file("u.mdx"), true), 0);
    ASSERT_EQ(theirs.tags().size(), 2u);
    EXPECT_TRUE(theirs.tag("AMT_TAG")->spec().descending);
    for (const char* tag : {"NAME_TAG", "AMT_TAG"}) {
        MdxTag& t = *theirs.tag(tag);
        EXPECT_EQ(ourWalk(t), runOracle({"walk", file("u.dbf"), "-", tag})) << tag;
        std::string why;
        EXPECT_EQ(t.check(&why), 0) << tag << ": " << why;
    }
    MdxTag& name = *theirs.tag("NAME_TAG");
    std::vector<std::string> keys{"Smith", "smith1", "Brown", "", "zz"};
    std::vector<std::string> args{"seek", file("u.dbf"), "-", "NAME_TAG"};
    for (auto& k : keys) args.push_back(k.empty() ? "'" : k);
    std::vector<std::string> expect = runOracle(args);
    ASSERT_EQ(expect.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        MdxCursor c;
        bool found;
        int rc = name.seek(keys[k], c, found);
        EXPECT_EQ(rc == r4eof ? "eof" : std::to_string(c.entry.recNo), expect[k]) << keys[k];
    }
    // An amount written by TDbf through a double is found by its decimal text.
    MdxCursor c;
    bool found = false;
    ASSERT_EQ(theirs.tag("AMT_TAG")->seek(mdxNumericKey(rows[0].amt), c, found), r4success);
    EXPECT_TRUE(found) << rows[0].amt;
}

#ifdef MDX_ORACLE_LARGE
INSTANTIATE_TEST_SUITE_P(Sizes, MdxOracle, ::testing::Values(100000));
#else
INSTANTIATE_TEST_SUITE_P(Sizes, MdxOracle, ::testing::Values(1, 150, 5000));

const FIELD4INFO kOracleFields[] = {{"NAME", 'C', 10, 0, 0}, {"AMT", 'N', 12, 2, 0}, {"DT", 'D', 8, 0, 0},
                                    {nullptr, 0, 0, 0, 0}};

int appendName(DATA4* d, const char* name) {
    if (d4appendStart(d, 0) != 0) return -1;
    d4blank(d);
    f4assign(d4field(d, "NAME"), name);
    return d4append(d);
}

// A unique tag's three modes, read back from the file by TDbf.
TEST_F(MdxOracle, UniqueTagsRefuseReportOrKeepOne) {
    struct Case {
        int mode;
        int dupAppend, dupChange;  // results of appending and of changing to a held key
        long records;
        std::vector<std::string> walk;
    } cases[] = {
        {e4unique, e4unique, e4unique, 2, {"F 1", "F 2", "B 2", "B 1"}},
        {r4unique, r4unique, r4unique, 2, {"F 1", "F 2", "B 2", "B 1"}},
        // The record is written; the tag holds the key's first record only.
        {r4uniqueContinue, 0, 0, 3, {"F 1", "B 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        xbase_test::Engine e;
        std::string dbf = file("u" + std::to_string(-c.mode) + ".dbf");
        TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, c.mode, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        DATA4* d = d4create(&e.cb, dbf.c_str(), kOracleFields, tags);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(appendName(d, "A"), 0);
        ASSERT_EQ(appendName(d, "B"), 0);
        EXPECT_EQ(appendName(d, "A"), c.dupAppend);
        EXPECT_EQ(e.cb.errorCode, c.dupAppend < 0 ? c.dupAppend : 0);
        e.cb.errorCode = 0;
        EXPECT_EQ(d4recCount(d), c.records);
        ASSERT_EQ(d4go(d, 2), 0);
        f4assign(d4field(d, "NAME"), "A");
        EXPECT_EQ(d4flush(d), c.dupChange);
        e.cb.errorCode = 0;
        d4changed(d, 0);
        ASSERT_EQ(d4close(d), 0);
        EXPECT_EQ(runOracle({"walk", dbf, "-", "NAME_TAG"}), c.walk);
        d = d4open(&e.cb, dbf.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4go(d, 2), 0);
        EXPECT_EQ(xbase_test::fieldText(d, "NAME"), c.dupChange == 0 ? "A         " : "B         ");
        d4close(d);
    }
}

// A record whose key in TDbf's tag differs from the key of its bytes (another program
// wrote it without the index): changing it is refused and leaves tag and record alone.
TEST_F(MdxOracle, ChangeOfARecordWithAStaleKeyIsRefused) {
    std::vector<Row> rows(3);
    rows[0].name = "Adams";
    rows[1].name = "Brown";
    rows[2].name = "Clark";
    for (Row& r : rows) r.amt = "1.00";
    writeData(file("rows.txt"), rows, true);
    ASSERT_EQ(runOracle({"make", file("s.dbf"), "87", file("rows.txt")}), std::vector<std::string>{});
    ASSERT_EQ(runOracle({"index", file("s.dbf"), "NAME_TAG", "NAME", ""}), std::vector<std::string>{});
    std::vector<std::string> before = runOracle({"walk", file("s.dbf"), "-", "NAME_TAG"});
    ASSERT_EQ(before.size(), 6u);

    std::string bytes = xbase_test::readAll(file("s.dbf"));
    Layout layout;
    ASSERT_EQ(parseLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout), 0);
    bytes.replace(layout.recordOffset(2) + 1, 5, "Zorro");
    xbase_test::writeAll(file("s.dbf"), bytes);

    xbase_test::Engine e;
    DATA4* d = d4open(&e.cb, file("s.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 2), 0);
    f4assign(d4field(d, "NAME"), "Baker");
    EXPECT_EQ(d4flush(d), e4index);
    EXPECT_EQ(e.cb.errorCode, e4index);
    e.cb.errorCode = 0;
    d4changed(d, 0);
    d4close(d);
    EXPECT_EQ(runOracle({"walk", file("s.dbf"), "-", "NAME_TAG"}), before);
    EXPECT_EQ(xbase_test::readAll(file("s.dbf")).substr(layout.recordOffset(2) + 1, 5), "Zorro");
}

// UPPER() over Windows-1252 names: TDbf's tag and ours order and find them alike.
TEST_F(MdxOracle, UpperFollowsWindows1252) {
    const char* names[] = {"caf\xe9", "\xc9mile", "zo\xeb", "Cafe", "emile", "Zoe"};
    std::vector<Row> rows;
    for (const char* n : names) rows.push_back(Row{n, "1.00", "", false});
    writeData(file("rows.txt"), rows, true);
    ASSERT_EQ(runOracle({"make", file("w.dbf"), "87", file("rows.txt")}), std::vector<std::string>{});
    ASSERT_EQ(runOracle({"index", file("w.dbf"), "UP_TAG", "UPPER(NAME)", ""}), std::vector<std::string>{});
    std::vector<std::string> theirs = runOracle({"walk", file("w.dbf"), "-", "UP_TAG"});
    ASSERT_EQ(theirs.size(), 12u);

    auto engineWalk = [](DATA4* d) {
        std::vector<std::string> out;
        for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) out.push_back("F " + std::to_string(d4recNo(d)));
        for (int rc = d4bottom(d); rc == 0 && !d4bof(d); rc = d4skip(d, -1)) out.push_back("B " + std::to_string(d4recNo(d)));
        return out;
    };
    xbase_test::Engine e;
    DATA4* d = d4open(&e.cb, file("w.dbf").c_str());
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "UP_TAG"));
    EXPECT_EQ(engineWalk(d), theirs);
    struct Probe {
        const char* key;
        long recNo;
    } probes[] = {{"CAF\xc9", 1}, {"\xc9MILE", 2}, {"ZO\xcb", 3}, {"CAFE", 4}};
    for (const Probe& p : probes) {
        EXPECT_EQ(d4seek(d, p.key), r4success) << p.key;
        EXPECT_EQ(d4recNo(d), p.recNo) << p.key;
    }
    // Ours, built by this engine over the same records, walked by TDbf.
    TAG4INFO tags[] = {{"OUR_TAG", "UPPER(NAME)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, nullptr, tags), nullptr);
    d4tagSelect(d, d4tag(d, "OUR_TAG"));
    EXPECT_EQ(engineWalk(d), theirs);
    ASSERT_EQ(d4close(d), 0);
    EXPECT_EQ(runOracle({"walk", file("w.dbf"), "-", "OUR_TAG"}), theirs);
}

TEST(MdxOracleDates, DateTagsAreReadBack) {
    win::testing::TempDir temp("mdx-oracle");
    const std::string& dir = temp.path();
    std::vector<Row> rows = makeRows(3000, 7);
    {
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir + "/d.mdx", "d", {ourTags()[3]}, false, 0x57), 0);
        for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(f.tags()[0]->insert(keyOf(*f.tags()[0], rows[i]), uint32_t(i + 1)), 0);
    }
    MdxFile g;
    ASSERT_EQ(g.open(nullptr, dir + "/d.mdx", true), 0);
    std::vector<MdxEntry> es;
    ASSERT_EQ(g.tags()[0]->entries(es), 0);
    ASSERT_EQ(es.size(), rows.size());
    for (size_t i = 1; i < es.size(); ++i) {
        std::string a = rows[es[i - 1].recNo - 1].date, b = rows[es[i].recNo - 1].date;
        ASSERT_TRUE(a.empty() || (!b.empty() && a <= b)) << a << " " << b;
    }
}
#endif

}  // namespace
}  // namespace xbase
