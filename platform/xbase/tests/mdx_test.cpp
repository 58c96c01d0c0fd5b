// .mdx B-tree: keys of each type, inserts with splits, removals, seeks, walks both ways,
// bottom-up rebuild, and random changes checked against a sorted model of the same data.
#include "platform/xbase/mdx.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace xbase {
namespace {

namespace fs = std::filesystem;

using win::testing::TempDir;

// Builds the base spec that numTag and dateTag then adjust. The expression is the tag's own name,
// so a test that needs another expression or a filter sets it on the returned spec.
MdxTagSpec charTag(const std::string& name, int len, bool unique = false, bool desc = false) {
    MdxTagSpec s;
    s.name = name;
    s.expression = name;
    s.type = KeyType::Char;
    s.keyLen = len;
    s.unique = unique;
    s.descending = desc;
    return s;
}

MdxTagSpec numTag(const std::string& name, bool desc = false) {
    MdxTagSpec s = charTag(name, kMdxNumericKeyLen, false, desc);
    s.type = KeyType::Numeric;
    return s;
}

MdxTagSpec dateTag(const std::string& name, bool desc = false) {
    MdxTagSpec s = charTag(name, 8, false, desc);
    s.type = KeyType::Date;
    return s;
}

// Returns record numbers in tag order. The check is EXPECT because gtest's ASSERT macros return
// without a value and cannot be used in a function that returns one.
std::vector<uint32_t> recNos(MdxTag& t) {
    std::vector<MdxEntry> es;
    EXPECT_EQ(t.entries(es), 0);
    std::vector<uint32_t> r;
    for (auto& e : es) r.push_back(e.recNo);
    return r;
}

// The text form may have leading blanks, trailing zeros or no digits. Empty text and a negative
// zero both share the key of "0", so they cannot be told apart once stored.
TEST(MdxKeys, NumericKeysHaveTheDecimalForm) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"0", "340100000000000000000000"},          {"  -1.50", "358915000000000000000000"},
        {"1.5", "350915000000000000000000"},        {"3.00", "350930000000000000000000"},
        {"100", "370910000000000000000000"},        {"-100", "378910000000000000000000"},
        {"0.05", "330950000000000000000000"},       {"-0.001", "328910000000000000000000"},
        {"0.000123", "311112300000000000000000"},   {"1001", "381110010000000000000000"},
        {"-99999.5", "399999999500000000000000"},   {"", "340100000000000000000000"},
        {"  -0.00", "340100000000000000000000"},    {"7", "350970000000000000000000"},
    };
    for (const Case& c : cases) {
        std::string k = mdxNumericKey(c.text);
        // Twelve key bytes take two hex digits each, plus the final NUL: 25.
        char hex[25];
        // Each call writes two digits and a NUL that the next call overwrites. The uint8_t cast
        // matters where char is signed: byte 0x89 would otherwise widen to ffffff89 and be cut to
        // "ff".
        for (int i = 0; i < 12; ++i) std::snprintf(hex + 2 * i, 3, "%02x", uint8_t(k[size_t(i)]));
        EXPECT_STREQ(hex, c.hex) << c.text;
    }
    // The double overload has to give the key of the short decimal text, though a value like 99.99
    // has no exact binary form.
    EXPECT_EQ(mdxNumericKey(-1.5), mdxNumericKey("-1.5"));
    EXPECT_EQ(mdxNumericKey(99.99), mdxNumericKey("99.99"));
    EXPECT_DOUBLE_EQ(mdxNumericValue(mdxNumericKey("-12345.678")), -12345.678);
}

TEST(MdxKeys, OrderFollowsTheValues) {
    TempDir dir;
    MdxFile f;
    // No keys are inserted here; the file exists only to supply one tag of each type for its
    // compareKeys.
    ASSERT_EQ(f.create(nullptr, dir.file("k.mdx"), "k", {numTag("N"), dateTag("D"), charTag("C", 4)}, false, 0x57), 0);
    // The tag was created as "N", so this also relies on lookup by name ignoring case.
    MdxTag& n = *f.tag("n");
    const char* nums[] = {"-1000", "-99.5", "-0.5", "-0.05", "0", "0.000123", "0.05", "1", "1.5", "99.99", "100", "1e15"};
    // Walks adjacent pairs, so the list must stay in ascending order. Each pair is compared both
    // ways, which catches a comparison that is right in one direction only.
    for (size_t i = 0; i + 1 < std::size(nums); ++i) {
        std::string a = mdxNumericKey(nums[i]), b = mdxNumericKey(nums[i + 1]);
        EXPECT_LT(n.compareKeys(a.data(), b.data()), 0) << nums[i] << " < " << nums[i + 1];
        EXPECT_GT(n.compareKeys(b.data(), a.data()), 0);
    }
    // Keys that differ only beyond fifteen significant digits are equal (binary noise).
    std::string noisy = mdxNumericKey("99.9899999999999948840923");
    std::string exact = mdxNumericKey("99.99");
    EXPECT_EQ(n.compareKeys(noisy.data(), exact.data()), 0);
    MdxTag& d = *f.tag("D");
    // A blank date has day number 0 and sorts before every real date. The two real dates straddle
    // a year's end, where year, month and day all change.
    std::string blank = mdxDateKey(0), d1 = mdxDateKey(julianFromDbf("19991231")), d2 = mdxDateKey(julianFromDbf("20000101"));
    EXPECT_LT(d.compareKeys(blank.data(), d1.data()), 0);
    EXPECT_LT(d.compareKeys(d1.data(), d2.data()), 0);
    MdxTag& c = *f.tag("C");
    // Keys are padded to the tag's length of 4, so the shorter text wins by its blank, which is
    // below 'C'.
    EXPECT_LT(c.compareKeys("AB  ", "ABC "), 0);
    EXPECT_LT(c.compareKeys("Z   ", "a   "), 0);  // byte order
    // Bytes compare as unsigned. As a signed char, 0xE9 would be negative and sort before 'z'.
    EXPECT_LT(c.compareKeys("z   ", "\xE9   "), 0);
}

// A model of one tag: a sorted multiset of (key, recNo) in tag order.
struct Model {
    // Borrowed, and must outlive the model. Its compareKeys supplies the order, so the model tests
    // that the tree agrees with compareKeys, not that compareKeys is right.
    MdxTag* tag;
    // Tests append here in any order; the rows are in tag order only after sort().
    std::vector<MdxEntry> rows;
    void sort() {
        std::stable_sort(rows.begin(), rows.end(), [&](const MdxEntry& a, const MdxEntry& b) {
            int c = tag->compareKeys(a.key.data(), b.key.data());
            // Among equal keys the lower record number comes first, in descending tags too.
            return c != 0 ? c < 0 : a.recNo < b.recNo;
        });
    }
};

// Sorts the model in place, and callers rely on that afterwards: they look up first matches or
// renumber the rows in tag order. A failed ASSERT ends only this helper, not the calling test.
void expectSame(MdxTag& t, Model& m, const char* when) {
    m.sort();
    std::vector<MdxEntry> got;
    ASSERT_EQ(t.entries(got), 0);
    // Equal sizes are settled first, so the loop can index the model's rows safely.
    ASSERT_EQ(got.size(), m.rows.size()) << when;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].recNo, m.rows[i].recNo) << when << " at " << i;
        // Keys are compared byte for byte, which is stricter than compareKeys: two forms of one
        // number may rank as equal, yet each record must get back the bytes it was stored with.
        ASSERT_EQ(got[i].key, m.rows[i].key) << when << " at " << i;
    }
    std::string why;
    ASSERT_EQ(t.check(&why), 0) << when << ": " << why;
    // Backwards walk gives the same entries in reverse.
    MdxCursor c;
    int rc = t.last(c);
    // Counts down from the last entry without letting the unsigned index wrap. For an empty tag
    // the body never runs, and last() itself must then report something other than success.
    for (size_t i = got.size(); i-- > 0;) {
        ASSERT_EQ(rc, r4success) << when;
        ASSERT_EQ(c.entry.recNo, got[i].recNo) << when << " back at " << i;
        // The step starts from an entry, key and record number together, and the same cursor
        // receives the result.
        rc = t.prev(c.entry, c);
    }
    EXPECT_NE(rc, r4success);
}

// Keys of every form a numeric tag may hold, other writers' too (digits above 9, leading
// zero digits, odd and over-long digit counts, more than 15 significant digits, a negative
// zero), inserted in a scattered order with repeats: the tree and every seek follow
// compareKeys, both ways round.
TEST(MdxKeys, NumericKeysOfEveryFormLandWhereCompareKeysPutsThem) {
    // Turns hex pairs into key bytes. Bytes not given stay zero, so "3405" is 0x34, 0x05 and then
    // zeros, while text longer than a key is cut at kMdxNumericKeyLen.
    auto raw = [](const char* hex) {
        std::string k(kMdxNumericKeyLen, '\0');
        for (size_t i = 0; i < k.size() && hex[2 * i]; ++i) k[i] = char(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
        return k;
    };
    std::vector<std::string> keys;
    for (const char* t : {"0", "-0.00", "1", "-1", "1.5", "-1.5", "0.25", "99.99", "100", "-100", "1e15", "-1e15",
                          "0.000123", "123456789012345", "1234567890123456", "1234567890123449", "-1234567890123456",
                          "12345678901234567890", "99999999999999999999", "0.1", "1e-40"})
        keys.push_back(mdxNumericKey(t));
    for (const char* h : {"350915", "3509AB", "3509F0", "360901", "3611000015", "3681000015", "3405", "35FD1234",
                          "358100", "3451123456789012345678901234", "3541123456789012345678", "354112345678901234550000",
                          "3541999999999999999950", "3441123456789012345600", "7f0910", "000990"})
        keys.push_back(raw(h));
    for (bool desc : {false, true}) {
        TempDir dir;
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("n.mdx"), "n", {numTag("N", desc)}, false, 0x57), 0);
        MdxTag& t = *f.tags()[0];
        Model m{&t, {}};
        // A fixed seed makes the shuffles, and so a failure, repeatable.
        std::mt19937 rng(7);
        uint32_t rec = 1;
        // Forty rounds give each key at least forty entries, in long runs of equal keys scattered
        // over the insert order.
        for (int round = 0; round < 40; ++round) {
            std::vector<std::string> order = keys;
            std::shuffle(order.begin(), order.end(), rng);
            for (const std::string& k : order) {
                ASSERT_EQ(t.insert(k, rec), r4success);
                // The record number advances only here, after the insert used it, so tree and
                // model hold the same pair.
                m.rows.push_back({k, rec++});
            }
        }
        expectSame(t, m, desc ? "descending" : "ascending");
        for (const std::string& k : keys) {
            MdxCursor c;
            bool found = false;
            ASSERT_EQ(t.seek(k, c, found), r4success);
            ASSERT_TRUE(found);
            // expectSame has left the rows sorted, so this finds the lowest record among all keys
            // that compare equal, even when their bytes differ. The seek must land on exactly that
            // entry, not merely somewhere in the run.
            auto first = std::find_if(m.rows.begin(), m.rows.end(), [&](const MdxEntry& e) { return t.compareKeys(e.key.data(), k.data()) == 0; });
            EXPECT_EQ(c.entry.recNo, first->recNo);
        }
    }
}

struct RandomCase {
    const char* name;
    MdxTagSpec spec;
    int keys;      // distinct key values
    // How many random steps to run. Inserts outnumber removals by about 0.4 per step, so 6000
    // steps leave roughly 2400 entries.
    int ops;
};

class MdxRandom : public ::testing::TestWithParam<RandomCase> {};

// Draws one of `distinct` values and turns it into a key of the tag's type. Repeats are intended,
// since runs of equal keys are part of what is tested.
std::string randomKey(const MdxTagSpec& s, std::mt19937& rng, int distinct) {
    int v = int(rng() % uint32_t(distinct));
    switch (s.type) {
    case KeyType::Char: {
        // 7919 shares no factor with 100000, so different values below 100000 give different,
        // scattered keys: 1 gives "K7919" and 2 gives "K15838".
        std::string k = "K" + std::to_string(v * 7919 % 100000);
        // Every thirteenth value collapses into one blank key, which makes a long run: 231 of 3000
        // values end up there.
        if (v % 13 == 0) k.clear();  // blank keys
        return mdxCharKey(k, s.keyLen);
    }
    // Steps of a quarter around zero, which are exact in binary. With 2000 values the range is
    // -250 to 249.75, so both signs occur.
    case KeyType::Numeric: return mdxNumericKey(double(v - distinct / 2) * 0.25);
    // Every seventeenth value is the blank date; the others are consecutive day numbers.
    default: return mdxDateKey(v % 17 == 0 ? 0 : 2451545 + v);
    }
}

TEST_P(MdxRandom, StaysEqualToASortedModel) {
    const RandomCase& rc = GetParam();
    TempDir dir;
    MdxFile f;
    ASSERT_EQ(f.create(nullptr, dir.file("r.mdx"), "r", {rc.spec}, false, 0x57), 0);
    MdxTag& t = *f.tags()[0];
    Model m{&t, {}};
    std::mt19937 rng(12345);
    // Never reused during the random changes, so each (key, record) pair names a single entry.
    uint32_t nextRec = 1;
    for (int op = 0; op < rc.ops; ++op) {
        int what = int(rng() % 10);
        // Of ten outcomes six insert, two change a key and two remove. An empty model always
        // inserts, which also keeps the modulo by the row count below from dividing by zero.
        if (what < 6 || m.rows.empty()) {
            std::string k = randomKey(rc.spec, rng, rc.keys);
            ASSERT_EQ(t.insert(k, nextRec), r4success);
            m.rows.push_back({k, nextRec++});
        } else if (what < 8) {  // a key change: remove and insert under the same record
            size_t i = rng() % m.rows.size();
            // Removal takes both key and record number, because many records may share the key.
            ASSERT_EQ(t.remove(m.rows[i].key, m.rows[i].recNo), r4success);
            std::string k = randomKey(rc.spec, rng, rc.keys);
            ASSERT_EQ(t.insert(k, m.rows[i].recNo), r4success);
            m.rows[i].key = k;
        } else {
            size_t i = rng() % m.rows.size();
            ASSERT_EQ(t.remove(m.rows[i].key, m.rows[i].recNo), r4success);
            m.rows.erase(m.rows.begin() + long(i));
        }
        // Checks after steps 1000, 2000 and so on. This reorders the model's rows, which is
        // harmless because every step picks its index afresh.
        if (op % 1000 == 999) expectSame(t, m, "during");
    }
    expectSame(t, m, "after the changes");
    // Rebuild from the model ("pack": records renumbered densely) and compare again.
    std::vector<std::vector<MdxEntry>> es(1);
    // The rows are still in tag order from the check above, so numbering them 1, 2, 3 keeps them
    // sorted, ties included.
    for (size_t i = 0; i < m.rows.size(); ++i) m.rows[i].recNo = uint32_t(i + 1);
    // The outer vector runs parallel to the file's tags, one list of entries for each.
    es[0] = m.rows;
    ASSERT_EQ(f.rebuild(es), 0);
    expectSame(t, m, "after rebuild");
    // Reopened from disk, the file reads the same.
    MdxFile g;
    // The first handle is still open, so this reads what the rebuild has already put on disk.
    ASSERT_EQ(g.open(nullptr, dir.file("r.mdx"), true), 0);
    Model m2{g.tags()[0], m.rows};
    expectSame(*g.tags()[0], m2, "reopened");
    // Remove everything: the tree shrinks back to an empty root.
    for (auto& e : m.rows) ASSERT_EQ(t.remove(e.key, e.recNo), r4success);
    m.rows.clear();
    expectSame(t, m, "emptied");
    MdxCursor c;
    EXPECT_EQ(t.first(c), r4eof);
    EXPECT_EQ(t.last(c), r4eof);
}

// The wide case pairs 80-byte keys with only 40 values, so few entries fit a block and runs of
// duplicates are long. Each case's name becomes part of its gtest name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, MdxRandom, ::testing::Values(
    RandomCase{"char", charTag("NAME", 10), 3000, 6000},
    RandomCase{"char_wide_dups", charTag("WIDE", 80), 40, 3000},
    RandomCase{"char_desc", charTag("DESC", 9, false, true), 500, 4000},
    RandomCase{"numeric", numTag("AMT"), 2000, 5000},
    RandomCase{"numeric_desc", numTag("AMTD", true), 2000, 3000},
    RandomCase{"date", dateTag("DT"), 800, 4000},
    RandomCase{"date_desc", dateTag("DTD", true), 800, 3000},
    RandomCase{"char_whole_words", charTag("WORDS", 16, false, true), 500, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mdx, SeekFindsExactPartialAndEmptyKeys) {
    TempDir dir;
    MdxFile f;
    ASSERT_EQ(f.create(nullptr, dir.file("s.mdx"), "s", {charTag("REF", 9)}, false, 0x57), 0);
    MdxTag& t = *f.tags()[0];
    const char* keys[] = {"2019/001", "2020/001", "2020/002", "2020/002", "2021/010", "B", "b"};
    // The record number is the list position plus one, so "2020/002" belongs to records 3 and 4.
    for (uint32_t i = 0; i < std::size(keys); ++i) ASSERT_EQ(t.insert(mdxCharKey(keys[i], 9), i + 1), 0);
    // `found` means the entry begins with the sought key, while `rc` tells only whether the cursor
    // rests on an entry. "2020/003" thus succeeds unfound on "2021/010", record 5. A key longer
    // than the tag's 9 bytes still matches on those 9.
    struct Case {
        std::string key;
        int rc;
        bool found;
        uint32_t rec;
    } cases[] = {
        {mdxCharKey("2020/002", 9), r4success, true, 3},  // first of two equal keys
        {"2020", r4success, true, 2},                     // partial: first that begins with it
        {"2020/00", r4success, true, 2},
        {"2020/003", r4success, false, 5},                // after: the next key
        {"", r4success, true, 1},                         // empty: the first key
        {"2", r4success, true, 1},
        {"A", r4success, false, 6},
        {"c", r4eof, false, 0},
        {mdxCharKey("2019/001", 9) + "extra", r4success, true, 1},
    };
    for (const Case& c : cases) {
        MdxCursor cur;
        bool found = false;
        EXPECT_EQ(t.seek(c.key, cur, found), c.rc) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
        // Past the end there is no entry to compare, so `rec` is ignored in that case.
        if (c.rc == r4success) {
            EXPECT_EQ(cur.entry.recNo, c.rec) << c.key;
        }
    }
}

TEST(Mdx, UniqueTagsKeepTheFirstRecord) {
    TempDir dir;
    MdxFile f;
    ASSERT_EQ(f.create(nullptr, dir.file("u.mdx"), "u", {charTag("CODE", 4, true)}, false, 0x57), 0);
    MdxTag& t = *f.tags()[0];
    EXPECT_EQ(t.insert(mdxCharKey("AA", 4), 1), r4success);
    // The second record with the key is turned away with r4unique and leaves the tree as it was.
    EXPECT_EQ(t.insert(mdxCharKey("AA", 4), 2), r4unique);
    EXPECT_EQ(t.insert(mdxCharKey("AB", 4), 3), r4success);
    EXPECT_EQ(recNos(t), (std::vector<uint32_t>{1, 3}));
    // Rebuild takes unsorted input and replaces the old contents. Of the two "X" entries record 2
    // stays although 5 is listed first: the lowest record number wins, not the input order. Record
    // 5 is then not in the tag, so removing it gives r4entry.
    std::vector<std::vector<MdxEntry>> es{{{mdxCharKey("X", 4), 5}, {mdxCharKey("X", 4), 2}, {mdxCharKey("A", 4), 9}}};
    ASSERT_EQ(f.rebuild(es), 0);
    EXPECT_EQ(recNos(t), (std::vector<uint32_t>{9, 2}));
    EXPECT_EQ(t.remove(mdxCharKey("X", 4), 5), r4entry);
}

TEST(Mdx, SeveralTagsAndTheirDefinitionsSurviveReopening) {
    TempDir dir;
    MdxTagSpec filtered = charTag("NAME_TAG", 20, false, true);
    filtered.expression = "UPPER(NAME)";
    filtered.filter = ".NOT. DELETED()";
    {
        // This handle is destroyed at the end of the block, so the definitions checked below come
        // from the disk.
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("m.mdx"), "people", {filtered, numTag("AMT"), dateTag("DT")}, true, 0x57), 0);
        ASSERT_EQ(f.tag("amt")->insert(mdxNumericKey("5"), 1), 0);
    }
    MdxFile g;
    ASSERT_EQ(g.open(nullptr, dir.file("m.mdx"), false), 0);
    ASSERT_EQ(g.tags().size(), 3u);
    EXPECT_TRUE(g.production());
    const MdxTagSpec& s = g.tag("name_tag")->spec();
    EXPECT_EQ(s.expression, "UPPER(NAME)");
    EXPECT_EQ(s.filter, ".NOT. DELETED()");
    EXPECT_TRUE(s.descending);
    EXPECT_EQ(s.keyLen, 20);
    EXPECT_EQ(g.tag("DT")->keyType(), KeyType::Date);
    EXPECT_EQ(recNos(*g.tag("AMT")), std::vector<uint32_t>{1});
    EXPECT_EQ(g.tag("nosuch"), nullptr);
}

TEST(Mdx, DamagedFilesAreRefused) {
    TempDir dir;
    {
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("d.mdx"), "d", {charTag("A", 4)}, false, 0), 0);
    }
    // Each entry is one byte to overwrite at an offset from the file's start. Every patch goes
    // onto a fresh copy of the good file, so each must be refused by itself.
    struct Patch {
        long offset;
        uint8_t value;
    } patches[] = {{0, 3}, {23, 0}, {28, 200}, {2048 + 9, 'X'}, {2048 + 14, 200}, {2048, 0}};
    for (const Patch& p : patches) {
        fs::copy_file(dir.file("d.mdx"), dir.file("x.mdx"), fs::copy_options::overwrite_existing);
        // Mode "r+b" changes the byte in place; "wb" would empty the file first.
        FILE* fp = fopen(dir.file("x.mdx").c_str(), "r+b");
        fseek(fp, p.offset, SEEK_SET);
        fputc(p.value, fp);
        fclose(fp);
        MdxFile g;
        EXPECT_EQ(g.open(nullptr, dir.file("x.mdx"), true), e4index) << p.offset;
    }
    // The last patch was at offset 2048, so cutting this copy to 100 bytes removes it, and the
    // short length is the only damage left.
    fs::resize_file(dir.file("x.mdx"), 100);
    MdxFile g;
    EXPECT_EQ(g.open(nullptr, dir.file("x.mdx"), true), e4index);
}

TEST(Mdx, AWriterInAnotherHandleIsSeen) {
    TempDir dir;
    MdxFile a, b;
    ASSERT_EQ(a.create(nullptr, dir.file("w.mdx"), "w", {charTag("A", 6)}, false, 0), 0);
    ASSERT_EQ(b.open(nullptr, dir.file("w.mdx"), false), 0);
    // Reading before the other handle writes gives this one a view of the empty tree, which it
    // must give up when it reads again.
    EXPECT_TRUE(recNos(*b.tags()[0]).empty());
    // Keys run downward from 999 to 700, so each insert lands at the front of the tree.
    for (uint32_t i = 1; i <= 300; ++i) ASSERT_EQ(a.tags()[0]->insert(mdxCharKey(std::to_string(1000 - i), 6), i), 0);
    EXPECT_EQ(recNos(*b.tags()[0]).size(), 300u);
    // The change now goes the other way: the first handle must notice a removal made through the
    // second.
    ASSERT_EQ(b.tags()[0]->remove(mdxCharKey("999", 6), 1), 0);
    EXPECT_EQ(recNos(*a.tags()[0]).size(), 299u);
}

// Two blocks of a tree swapped on the disk: each block reads well on its own, and a seek
// that lands in the wrong one finds no key. Every seek of a key the file holds finds it or
// says the file is damaged; none answers "not found".
TEST(Mdx, ASeekThroughSwappedBlocksFindsTheKeyOrTheDamage) {
    TempDir dir;
    constexpr uint32_t kKeys = 3000;
    {
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("good.mdx"), "g", {charTag("K", 6)}, false, 0), 0);
        std::vector<std::vector<MdxEntry>> es(1);
        // Six-digit keys from 100001 to 103000, so text order, number order and record order all
        // agree.
        for (uint32_t i = 1; i <= kKeys; ++i) es[0].push_back({mdxCharKey(std::to_string(100000 + i), 6), i});
        ASSERT_EQ(f.rebuild(es), 0);
    }
    std::string good;
    {
        std::ifstream in(dir.file("good.mdx"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The swaps work in units of 1024 bytes after the first 2048, which are left alone.
    const size_t blocks = (good.size() - 2048) / 1024;
    ASSERT_GT(blocks, 8u);
    int refused = 0;
    for (size_t a = 1; a + 1 < blocks; a += 3) {
        // Picks a partner after a, from a + 1 to blocks - 1. The loop condition keeps the divisor
        // at least 1. With 40 blocks and a = 4, 28 % 35 gives b = 33.
        const size_t b = a + 1 + (a * 7) % (blocks - a - 1);
        std::string bad = good;
        std::swap_ranges(bad.begin() + long(2048 + a * 1024), bad.begin() + long(2048 + (a + 1) * 1024),
                         bad.begin() + long(2048 + b * 1024));
        {
            std::ofstream out(dir.file("bad.mdx"), std::ios::binary | std::ios::trunc);
            out << bad;
        }
        MdxFile f;
        // Refusing the file at open is a valid answer to the damage too.
        if (f.open(nullptr, dir.file("bad.mdx"), true) != 0) continue;
        MdxTag& t = *f.tags()[0];
        for (uint32_t i = 1; i <= kKeys; i += 7) {
            MdxCursor c;
            bool found = false;
            const int rc = t.seek(mdxCharKey(std::to_string(100000 + i), 6), c, found);
            if (rc < 0) {
                EXPECT_EQ(rc, e4index);
                ++refused;
                continue;
            }
            EXPECT_TRUE(rc == r4success && found) << "blocks " << a << " and " << b << ", key " << i << ": rc " << rc;
        }
    }
    // Without this the test could pass with no seek ever having met a swapped block.
    EXPECT_GT(refused, 0);
}

// Damaged blocks give error codes, never a crash or a hang: random bytes of a built file
// are overwritten and every operation is tried on the result.
TEST(Mdx, RandomDamageIsSurvived) {
    TempDir dir;
    {
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("good.mdx"), "g", {charTag("K", 6), numTag("N")}, false, 0), 0);
        std::vector<std::vector<MdxEntry>> es(2);
        for (uint32_t i = 1; i <= 3000; ++i) {
            // Gives 1000 distinct keys, three records each, in an order that rebuild has to sort.
            // The numeric tag gets 97 values from -40 to 56.
            es[0].push_back({mdxCharKey(std::to_string(i * 7 % 1000), 6), i});
            es[1].push_back({mdxNumericKey(double(i % 97) - 40), i});
        }
        ASSERT_EQ(f.rebuild(es), 0);
    }
    std::string good;
    {
        std::ifstream in(dir.file("good.mdx"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::mt19937 rng(2024);
    for (int round = 0; round < 150; ++round) {
        std::string bad = good;
        int hits = 1 + int(rng() % 40);
        // Damage falls only after the first 2048 bytes. Two hits may strike the same byte.
        for (int i = 0; i < hits; ++i) bad[2048 + rng() % (bad.size() - 2048)] = char(rng());
        {
            std::ofstream out(dir.file("bad.mdx"), std::ios::binary | std::ios::trunc);
            out << bad;
        }
        MdxFile f;
        if (f.open(nullptr, dir.file("bad.mdx"), false) != 0) continue;
        for (MdxTag* t : f.tags()) {
            // Return codes are dropped from here on, since any answer is acceptable for a damaged
            // file; what counts is that each call comes back.
            std::vector<MdxEntry> es;
            (void)t->entries(es);
            std::string why;
            (void)t->check(&why);
            MdxCursor c;
            bool found;
            std::string probe = t->keyType() == KeyType::Char ? std::string("5") : mdxNumericKey("3");
            (void)t->seek(probe, c, found);
            (void)t->last(c);
            // Stepping back needs an entry to start from, so it is tried only when last() set one.
            if (c.valid) (void)t->prev(c.entry, c);
            (void)t->insert(t->keyType() == KeyType::Char ? mdxCharKey("77", 6) : mdxNumericKey("77"), 5000);
            (void)t->remove(t->keyType() == KeyType::Char ? mdxCharKey("7", 6) : mdxNumericKey("-33"), 1);
        }
    }
}

// Two processes inserting into one file at the same time: the file lock and the change
// counter keep both processes' trees whole and every key present.
TEST(Mdx, TwoProcessesInsertIntoOneFile) {
    TempDir dir;
    {
        // The file is created and its handle destroyed before the fork, so the processes share no
        // open handle and each opens its own.
        MdxFile f;
        ASSERT_EQ(f.create(nullptr, dir.file("p.mdx"), "p", {charTag("K", 8)}, false, 0), 0);
    }
    const uint32_t perSide = 3000;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The parent writes records 1 to 3000 and the child 3001 to 6000.
    const uint32_t base = child == 0 ? perSide : 0;
    MdxFile f;
    // Errors are counted, not asserted, because this code also runs in the child, where a failed
    // assertion would return into the test runner. The loop stops at the first error, so the count
    // fits an exit status.
    int failures = f.open(nullptr, dir.file("p.mdx"), false) == 0 ? 0 : 1;
    for (uint32_t i = 0; i < perSide && !failures; ++i) {
        // 7919 and 3000 share no factor, so each side visits each of its values once, in scattered
        // order.
        uint32_t v = base + (i * 7919) % perSide;
        // 10007 is prime and above every v, so all 6000 keys differ, while the two sides' keys
        // interleave across the same blocks.
        if (f.tags()[0]->insert(mdxCharKey(std::to_string(v * 13 % 10007), 8), v + 1) != 0) ++failures;
    }
    f.close();
    // _exit runs no destructors, so the child leaves the shared directory to the parent and never
    // reaches the checks below. For the same reason the file is closed explicitly beforehand.
    if (child == 0) _exit(failures);
    int status = 0;
    // The results are read only after the child has ended, when all its inserts are done.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, 0);
    MdxFile g;
    ASSERT_EQ(g.open(nullptr, dir.file("p.mdx"), true), 0);
    std::string why;
    EXPECT_EQ(g.tags()[0]->check(&why), 0) << why;
    std::vector<uint32_t> recs = recNos(*g.tags()[0]);
    // Tag order follows the key text, so the numbers are sorted first; they must then be 1 to 6000
    // with no gap or repeat.
    std::sort(recs.begin(), recs.end());
    ASSERT_EQ(recs.size(), 2 * perSide);
    for (uint32_t i = 0; i < recs.size(); ++i) ASSERT_EQ(recs[i], i + 1);
}

}  // namespace
}  // namespace xbase
