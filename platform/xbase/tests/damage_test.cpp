// Damaged and hostile files: each is refused with the engine's error, never read outside a
// buffer; a stale index entry stops a walk with e4index and d4check finds it.
#include "xbase_engine.h"

#include "platform/xbase/change_watch.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/mdx.h"
#include "platform/xbase/memo.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <filesystem>

using namespace xbase_test;
namespace fs = std::filesystem;

namespace {

const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0},
                              {"AMOUNT", 'N', 20, 2, 0},
                              {"DATE", 'D', 8, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};

class Damage : public ::testing::Test {
protected:
    std::string path(const std::string& name) { return m_dir.file(name); }
    // A table of `rows` records (REFNUM "R<n>", dates a day apart, a memo each) with
    // REFNUM and DATE tags in its production index.
    void make(const std::string& name, int rows) {
        m_e.cb.safety = 0;
        static const TAG4INFO tags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0},
                                        {"DATE", "DATE", nullptr, 0, 0},
                                        {nullptr, nullptr, nullptr, 0, 0}};
        DATA4* d = d4create(&m_e.cb, path(name + ".dbf").c_str(), kFields, tags);
        ASSERT_NE(d, nullptr);
        for (int i = 1; i <= rows; ++i) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4assign(d4field(d, "REFNUM"), ("R" + std::to_string(i)).c_str());
            f4assignDouble(d4field(d, "AMOUNT"), i * 10.5);
            f4assign(d4field(d, "DATE"), ("202401" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
            f4memoAssign(d4field(d, "NOTES"), (name + " memo " + std::to_string(i)).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }
    void patch(const std::string& file, size_t at, const std::string& bytes) {
        std::string all = readAll(path(file));
        ASSERT_LE(at + bytes.size(), all.size());
        all.replace(at, bytes.size(), bytes);
        writeAll(path(file), all);
    }
    // Opens with errors recorded, returning the handle or null and the error code.
    DATA4* open(const std::string& name, int& code) {
        m_e.cb.errorCode = 0;
        DATA4* d = d4open(&m_e.cb, path(name + ".dbf").c_str());
        code = m_e.cb.errorCode;
        return d;
    }
    TempDir m_dir;
    Engine m_e;
};

TEST_F(Damage, ATagHeaderWhoseSizesOverflowIsRefused) {
    make("t", 5);
    std::string mdx = readAll(path("t.mdx"));
    uint32_t page = xbase::getU32(reinterpret_cast<const uint8_t*>(mdx.data()) + 544);
    patch("t.mdx", size_t(page) * 512 + 14, "\xFF\xFF");  // keys per block
    patch("t.mdx", size_t(page) * 512 + 18, "\xFF\xFF");  // entry length
    int code = 0;
    EXPECT_EQ(open("t", code), nullptr);
    EXPECT_EQ(code, e4index);
}

TEST_F(Damage, ImpossibleDecimalsAreRefusedAtOpen) {
    make("t", 1);
    const size_t amountDesc = 32 + 32 * 1;
    for (char dec : {char(255), char(20)}) {
        patch("t.dbf", amountDesc + 17, std::string(1, dec));
        int code = 0;
        EXPECT_EQ(open("t", code), nullptr) << int(uint8_t(dec));
        EXPECT_EQ(code, e4data);
    }
    patch("t.dbf", amountDesc + 17, std::string(1, char(19)));  // N20.19 is a possible field
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    f4assignDouble(d4field(d, "AMOUNT"), 1e300);  // does not fit: no read past a buffer
    d4close(d);
}

TEST_F(Damage, NumbersBeyondALongSaturate) {
    make("t", 1);
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* bytes;
        long want;
        int wantInt;
    } cases[] = {
        {" 9999999999999999999", LONG_MAX, INT_MAX},
        {"-9999999999999999999", LONG_MIN, INT_MIN},
        {"          3000000000", 3000000000L, INT_MAX},
        {"              -12.75", -12, -12},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(d4go(d, 1), 0);
        std::memcpy(f4ptr(d4field(d, "AMOUNT")), c.bytes, 20);
        EXPECT_EQ(f4long(d4field(d, "AMOUNT")), c.want) << c.bytes;
        EXPECT_EQ(f4int(d4field(d, "AMOUNT")), c.wantInt) << c.bytes;
    }
    d4close(d);
}

TEST_F(Damage, ASeekBeyondAnyDateIsAnError) {
    make("t", 3);
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "DATE"));
    for (double v : {-1e308, 1e308, 1e300 * 1e300}) {
        m_e.cb.errorCode = 0;
        EXPECT_EQ(d4seekDouble(d, v), e4parm) << v;
        m_e.cb.errorCode = 0;
    }
    EXPECT_EQ(d4seekDouble(d, 2460312.0), 0);  // 2024-01-02
    EXPECT_EQ(fieldText(d, "REFNUM"), "R2       ");
    d4close(d);
}

TEST_F(Damage, ACountBeyondTheFileIsRefusedAndNothingGrows) {
    make("t", 5);
    const auto size = fs::file_size(path("t.dbf"));
    patch("t.dbf", 4, std::string("\x40\x42\x0F\x00", 4));  // 1,000,000 records
    int code = 0;
    EXPECT_EQ(open("t", code), nullptr);
    EXPECT_EQ(code, e4data);
    EXPECT_EQ(fs::file_size(path("t.dbf")), size);
    patch("t.dbf", 4, std::string("\x05\x00\x00\x00", 4));
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 5);
    d4close(d);
}

TEST_F(Damage, AnotherTablesOrATruncatedMemoFileIsAnError) {
    make("a", 3);
    make("b", 6);
    fs::copy_file(path("a.dbt"), path("a.keep"));
    fs::copy_file(path("b.dbt"), path("a.dbt"), fs::copy_options::overwrite_existing);
    int code = 0;
    EXPECT_EQ(open("a", code), nullptr);
    EXPECT_EQ(code, e4memo);

    fs::copy_file(path("a.keep"), path("a.dbt"), fs::copy_options::overwrite_existing);
    fs::resize_file(path("a.dbt"), 512 * 2);  // the header and the first memo only
    DATA4* d = open("a", code);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_EQ(memoText(d, "NOTES"), "a memo 1");
    ASSERT_EQ(d4go(d, 3), 0);
    m_e.cb.errorCode = 0;
    (void)f4memoPtr(d4field(d, "NOTES"));
    EXPECT_EQ(m_e.cb.errorCode, e4memo);
    m_e.cb.errorCode = 0;
    d4close(d);
}

// A key changed behind the index (another program, or a crash between the table's and the
// index's writes): the walk stops with e4index at the record instead of jumping or cycling.
TEST_F(Damage, AStaleEntryStopsTheWalkAndTheCheckFindsIt) {
    make("t", 5);
    const size_t rec2 = 161 + 48 + 1;  // record 2's REFNUM: header 161, records 48 bytes
    patch("t.dbf", rec2, "Z9       ");
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REFNUM"));
    m_e.cb.errorCode = 0;
    int rc = d4top(d);
    std::vector<long> seen;
    for (int steps = 0; rc == 0 && !d4eof(d) && steps < 20; ++steps) {
        seen.push_back(d4recNo(d));
        rc = d4skip(d, 1);
    }
    EXPECT_EQ(rc, e4index);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 2);  // within one skip of landing on it
    m_e.cb.errorCode = 0;
    seen.clear();
    rc = d4bottom(d);
    for (int steps = 0; rc == 0 && !d4bof(d) && steps < 20; ++steps) {
        seen.push_back(d4recNo(d));
        rc = d4skip(d, -1);
    }
    EXPECT_EQ(rc, e4index);
    EXPECT_EQ(seen, (std::vector<long>{5, 4, 3, 2}));
    m_e.cb.errorCode = 0;
    EXPECT_EQ(d4check(d), e4index);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4reindex(d), 0);
    EXPECT_EQ(d4check(d), 0);
    seen.clear();
    for (rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) seen.push_back(d4recNo(d));
    EXPECT_EQ(seen, (std::vector<long>{1, 3, 4, 5, 2}));
    d4close(d);
}

// A record another process changed (and re-indexed) since this handle read it is no stale
// entry: the walk goes on from where the record was.
TEST_F(Damage, ARecordChangedElsewhereIsNoStaleEntry) {
    make("t", 5);
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REFNUM"));
    ASSERT_EQ(d4seek(d, "R2"), 0);
    Engine other;
    DATA4* o = d4open(&other.cb, path("t.dbf").c_str());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(d4go(o, 2), 0);
    f4assign(d4field(o, "REFNUM"), "Z9");
    ASSERT_EQ(d4flush(o), 0);
    d4close(o);
    EXPECT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(d4recNo(d), 3);
    EXPECT_EQ(d4check(d), 0);
    d4close(d);
}

// The same stale entry made while a walk that holds nothing is under way (by a program that
// writes the table and not its index): the next steps find it as a walk from the start
// does, with the kernel's change notices and without them. That program is not this
// engine, so only the notices show its write: they are read again once the last reading
// is a millisecond old.
TEST_F(Damage, AStaleEntryMadeDuringAWalkStopsIt) {
    win::FakeClock clock{1'700'000'000'000'000};
    win::ScopedClock scoped{clock};
    make("t", 5);
    const size_t rec2 = 161 + 48 + 1;
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        xbase::setChangeWatchEnabled(watched);
        int code = 0;
        DATA4* d = open("t", code);
        ASSERT_NE(d, nullptr);
        d4tagSelect(d, d4tag(d, "REFNUM"));
        m_e.cb.errorCode = 0;
        ASSERT_EQ(d4top(d), 0);
        ASSERT_EQ(d4skip(d, 1), 0);
        ASSERT_EQ(d4recNo(d), 2);
        ASSERT_EQ(d4skip(d, -1), 0);
        ASSERT_EQ(d4recNo(d), 1);
        const int fd = ::open(path("t.dbf").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "Z9       ", 9, off_t(rec2)), 9);
        ::close(fd);
        clock.advanceMillis(1);
        int rc = d4skip(d, 1);
        std::vector<long> seen;
        for (int steps = 0; rc == 0 && !d4eof(d) && steps < 20; ++steps) {
            seen.push_back(d4recNo(d));
            rc = d4skip(d, 1);
        }
        EXPECT_EQ(rc, e4index);
        EXPECT_EQ(seen, (std::vector<long>{2}));
        m_e.cb.errorCode = 0;
        d4close(d);
        writeAll(path("t.dbf"), readAll(path("t.dbf")).replace(rec2, 9, "R2       "));
    }
    xbase::setChangeWatchEnabled(true);
}

// An index entry that names another record: a seek reports the damage and stands on no
// record, whichever way the entries came to disagree with the records.
TEST_F(Damage, ASeekThatLandsOnAnotherRecordReportsTheIndex) {
    make("t", 5);
    auto refnumAt = [](long rec) { return size_t(161 + 48 * (rec - 1) + 1); };
    // Records 3 and 4 trade keys: their entries now name each other's record.
    patch("t.dbf", refnumAt(3), "R4       ");
    patch("t.dbf", refnumAt(4), "R3       ");
    int code = 0;
    DATA4* d = open("t", code);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "REFNUM"));
    struct Case {
        const char* key;
        int rc;
        long recNo;  // 0: on no record
    } cases[] = {{"R3", e4index, 0}, {"R4", e4index, 0}, {"R2", 0, 2}, {"R5", 0, 5}, {"R35", e4index, 0}};
    for (const Case& c : cases) {
        m_e.cb.errorCode = 0;
        EXPECT_EQ(d4seek(d, c.key), c.rc) << c.key;
        if (c.recNo) {
            EXPECT_EQ(d4recNo(d), c.recNo) << c.key;
        } else {
            EXPECT_TRUE(d4eof(d)) << c.key;
        }
    }
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4seek(d, "R2"), 0);
    EXPECT_EQ(d4seekNext(d, "R"), e4index) << "the next entry's record holds R4";
    EXPECT_TRUE(d4eof(d));
    m_e.cb.errorCode = 0;
    d4close(d);
}

// A tag whose root is another tag's would answer with that tag's keys and take new keys
// into it: the file is refused at open.
TEST_F(Damage, ATagRootInAnotherTagIsRefused) {
    make("t", 5);
    std::string mdx = readAll(path("t.mdx"));
    auto u32 = [&](size_t at) { return xbase::getU32(reinterpret_cast<const uint8_t*>(mdx.data()) + at); };
    const uint32_t refnumHeader = u32(544), dateHeader = u32(576);
    const uint32_t dateRoot = u32(size_t(dateHeader) * 512);
    patch("t.mdx", size_t(refnumHeader) * 512, std::string(reinterpret_cast<const char*>(&dateRoot), 4));
    int code = 0;
    EXPECT_EQ(open("t", code), nullptr);
    EXPECT_EQ(code, e4index);
}

// A memo field that points into the middle of a dBASE IV entry reads no bytes of it nor
// of the entries after it.
TEST_F(Damage, AMemoPointerIntoAnEntryIsAnError) {
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("m.dbf").c_str(), kFields, nullptr);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4memoAssign(d4field(d, "NOTES"), std::string(2000, char('a' + i)).c_str());
        ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4close(d), 0);
    const uint32_t block = xbase::MemoFile::blockOf(readAll(path("m.dbf")).substr(161 + 38, 10));
    ASSERT_GT(block, 0u);
    char field[11];
    xbase::MemoFile::setField(field, block + 1);  // the entry's second block
    patch("m.dbf", 161 + 48 + 38, std::string(field, 10));  // record 2's NOTES
    int code = 0;
    d = open("m", code);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 2), 0);
    m_e.cb.errorCode = 0;
    EXPECT_EQ(f4memoLen(d4field(d, "NOTES")), 0u);
    EXPECT_EQ(m_e.cb.errorCode, e4memo);
    m_e.cb.errorCode = 0;
    ASSERT_EQ(d4go(d, 3), 0);
    EXPECT_EQ(memoText(d, "NOTES"), std::string(2000, 'c'));
    d4close(d);
}

// A memo field that holds no block number is an error as a pointer past the end is, not an
// empty memo: a blank field is the only empty one.
TEST_F(Damage, AMemoFieldThatIsNoNumberIsAnError) {
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("m.dbf").c_str(), kFields, nullptr);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4memoAssign(d4field(d, "NOTES"), "kept");
        ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4close(d), 0);
    static const char kZeros[10] = {};
    struct Case { const char* field; bool error; };
    for (const Case& c : {Case{"abc       ", true}, Case{"        -5", true}, Case{"        -0", true},
                          Case{"4294967297", true}, Case{"    1 2   ", true}, Case{"        1x", true},
                          Case{"          ", false}, Case{kZeros, false},
                          Case{"         0", false}}) {
        patch("m.dbf", 161 + 48 + 38, std::string(c.field, 10));  // record 2's NOTES
        int code = 0;
        d = open("m", code);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4go(d, 2), 0);
        m_e.cb.errorCode = 0;
        EXPECT_EQ(f4memoLen(d4field(d, "NOTES")), 0u);
        EXPECT_EQ(m_e.cb.errorCode, c.error ? e4memo : 0) << c.field;
        m_e.cb.errorCode = 0;
        ASSERT_EQ(d4go(d, 1), 0);
        EXPECT_EQ(memoText(d, "NOTES"), "kept");
        d4close(d);
    }
}

}  // namespace

// A seek that finds no equal key checks the blocks of its descent: keys out of their order,
// or outside the bounds the branch above sets, are a damaged index. A leaf's keys in order
// are held to the bounds at their ends, but a date key that is no number is equal to every
// key, so past one the bounds are held key by key.
TEST_F(Damage, ASeekThatFindsNoKeyRefusesALeafOutsideItsBounds) {
    static const FIELD4INFO fields[] = {{"DATE", 'D', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    static const TAG4INFO tags[] = {{"DATE", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    auto dateOf = [](int rec) {  // rising with the record: the 15th of a month
        char s[16];
        std::snprintf(s, sizeof s, "%04d%02d15", 2000 + (rec - 1) / 12, (rec - 1) % 12 + 1);
        return std::string(s);
    };
    auto keyOf = [&](int rec) { return xbase::mdxDateKey(xbase::julianFromDbf(dateOf(rec))); };
    auto seekBetween = [&](int rec) { return dateOf(rec).substr(0, 6) + "20"; };  // after rec, before rec + 1
    const std::string nan = [] {
        const double v = std::nan("");
        std::string k(8, '\0');
        std::memcpy(k.data(), &v, 8);
        return k;
    }();
    struct Case {
        const char* what;
        bool nanBeside;  // the keys on both sides of the bad key made no number
        bool atFirst;    // the leaf's first key below its bound, else one in the middle
    } cases[] = {{"a first key below the bound", false, true}, {"a middle key below the bound past keys of no number", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_e.cb.safety = 0;
        DATA4* d = d4create(&m_e.cb, path("b.dbf").c_str(), fields, tags);
        ASSERT_NE(d, nullptr);
        d4lockAll(d);
        for (int i = 1; i <= 250; ++i) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            f4assign(d4field(d, "DATE"), dateOf(i).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(d4close(d), 0);
        // The leaf that holds record 150's entry, and where its entries start.
        std::string mdx = readAll(path("b.mdx"));
        std::string entry(4, '\0');
        entry[0] = char(150);
        entry += keyOf(150);
        const size_t at = mdx.find(entry);
        ASSERT_NE(at, std::string::npos);
        const size_t block = at / 1024 * 1024, first = block + 8;
        ASSERT_EQ((at - first) % 12, 0u);
        auto recAt = [&](size_t i) { return int(uint8_t(mdx[first + 12 * i]) | uint8_t(mdx[first + 12 * i + 1]) << 8); };
        const size_t n = size_t(uint8_t(mdx[block]) | uint8_t(mdx[block + 1]) << 8);
        ASSERT_GE(n, 8u);
        const int r0 = recAt(0);
        ASSERT_GT(r0, 2) << "a leaf with one before it";
        auto setKey = [&](size_t i, const std::string& k) { mdx.replace(first + 12 * i + 4, 8, k); };
        const size_t bad = c.atFirst ? 0 : n / 2;
        setKey(bad, keyOf(r0 - 2));  // below the largest key of the leaf before
        if (c.nanBeside) {
            setKey(bad - 1, nan);
            setKey(bad + 1, nan);
        }
        writeAll(path("b.mdx"), mdx);
        int code = 0;
        d = open("b", code);
        ASSERT_NE(d, nullptr);
        d4tagSelect(d, d4tag(d, "DATE"));
        m_e.cb.errorCode = 0;
        EXPECT_EQ(d4seek(d, seekBetween(recAt(n - 3)).c_str()), e4index);
        m_e.cb.errorCode = 0;
        d4close(d);
        fs::remove(path("b.dbf"));
        fs::remove(path("b.mdx"));
    }
}

// A seek that finds no equal key holds its descent to the tree's depth (the leftmost
// path's): a branch entry that leads to a leaf a level too high is a damaged index, whether
// the seek lands in that leaf or runs past its end to the tag's end.
TEST_F(Damage, ASeekThatFindsNoKeyRefusesALeafAtTheWrongDepth) {
    static const FIELD4INFO fields[] = {{"DATE", 'D', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    static const TAG4INFO tags[] = {{"DATE", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    auto dateOf = [](int day) {
        using namespace std::chrono;
        const year_month_day ymd{sys_days{year{1950} / January / 1} + days{day}};
        char s[16];
        std::snprintf(s, sizeof s, "%04d%02u%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        return std::string(s);
    };
    constexpr int kRows = 12000;  // records on even days: a tree of three levels
    m_e.cb.safety = 0;
    DATA4* d = d4create(&m_e.cb, path("w.dbf").c_str(), fields, tags);
    ASSERT_NE(d, nullptr);
    d4lockAll(d);
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        f4assign(d4field(d, "DATE"), dateOf(2 * i).c_str());
        ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(d4close(d), 0);
    const std::string whole = readAll(path("w.mdx"));
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(whole[at])) | uint32_t(uint8_t(whole[at + 1])) << 8 |
               uint32_t(uint8_t(whole[at + 2])) << 16 | uint32_t(uint8_t(whole[at + 3])) << 24;
    };
    constexpr size_t kEntry = 12;
    auto block = [](uint32_t page) { return size_t(page) * 512; };
    auto child = [&](size_t b, size_t i) { return u32(b + 8 + kEntry * i); };
    const size_t root = block(u32(block(u32(544))));  // the tag's header names its root
    const size_t n = u32(root);
    ASSERT_GE(n, 2u) << "a root over three branches";
    ASSERT_NE(child(block(child(root, 0)), u32(block(child(root, 0)))), 0u) << "branches under the root";
    auto keyDay = [&](size_t b, size_t i) {  // a block's i-th key: the day number
        double v;
        std::memcpy(&v, whole.data() + b + 8 + kEntry * i + 4, 8);
        return v;
    };
    // The root's entry is swapped for a leaf of its own branch, whose keys keep within the
    // root's bounds: only the depth tells.
    struct Case {
        const char* what;
        size_t at;     // the root's entry
        bool pastEnd;  // its branch's last leaf and a probe past every key, else its first
    } cases[] = {{"landing in the leaf", n - 1, false}, {"running past the leaf's end", n, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string mdx = whole;
        const size_t branch = block(child(root, c.at));
        const uint32_t leaf = child(branch, c.pastEnd ? u32(branch) : 0);
        for (int k = 0; k < 4; ++k) mdx[root + 8 + kEntry * c.at + size_t(k)] = char((leaf >> (8 * k)) & 0xFF);
        writeAll(path("w.mdx"), mdx);
        int code = 0;
        d = open("w", code);
        ASSERT_NE(d, nullptr);
        d4tagSelect(d, d4tag(d, "DATE"));
        // An odd day (no key): after the leaf's first key, or after the last key of all.
        const long first = long(keyDay(block(leaf), 0)) - xbase::julianFromDbf(dateOf(0));
        const std::string probe = dateOf(c.pastEnd ? 2 * (kRows - 1) + 1 : int(first + 1));
        m_e.cb.errorCode = 0;
        EXPECT_EQ(d4seek(d, probe.c_str()), e4index) << probe;
        m_e.cb.errorCode = 0;
        d4close(d);
    }
    writeAll(path("w.mdx"), whole);
    int code = 0;
    d = open("w", code);
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "DATE"));
    EXPECT_EQ(d4seek(d, dateOf(3).c_str()), r4after);
    d4close(d);
}
