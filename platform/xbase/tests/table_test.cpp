// Tables through the API: create, append, read back, positioning results, the record buffer's
// write-back, field assignment rules, memos, pack, zap, memo compression, restructuring and
// the open and create errors.
#include "peer.h"
#include "xbase_engine.h"
#include "platform/xbase/change_watch.h"
#include "platform/xbase/file.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/path_watch.h"
#include "platform/xbase/table_file.h"

#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

using namespace xbase_test;

namespace {

class TableTest : public ::testing::Test {
protected:
    std::string path(const char* name = "t.dbf") { return m_dir.file(name); }
    DATA4* create(const char* name = "t.dbf", const FIELD4INFO* fields = allTypesFields()) {
        return d4create(&m_e.cb, path(name).c_str(), fields, nullptr);
    }
    // Thirty records of 200 bytes, some of which cross a 4 KB page; the file's identity in st.
    void MakeRecordsAcrossPages(struct stat& st) {
        const FIELD4INFO fields[] = {{"TEXT", 'C', 200, 0, 0}, {nullptr, 0, 0, 0, 0}};
        DATA4* d = create("t.dbf", fields);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            f4assign(d4field(d, "TEXT"), std::string(200, 'A').c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
        ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
        ASSERT_EQ(::stat(path().c_str(), &st), 0);
    }
    TempDir m_dir;
    Engine m_e;
    win::FakeClock m_clock{1'700'000'000'000'000};
    win::ScopedClock m_scoped{m_clock};
};

// A walk in record order serves its records in place: the view to read is that record, a
// change through the handle's buffer shows in the view, and the next move shows the next.
TEST_F(TableTest, TheRecordViewIsTheRecordAsTheHandleHasIt) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(appendRow(d, ("row" + std::to_string(i)).c_str(), i), 0);
    ASSERT_EQ(d4close(d), 0);
    d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    FIELD4* name = d4field(d, "NAME");
    const size_t at = size_t(f4ptr(name) - d4record(d)), width = f4len(name);
    ASSERT_EQ(d4top(d), 0);
    ASSERT_EQ(d4skip(d, 1), 0);  // from the read-ahead
    EXPECT_EQ(std::string(d4recordView(d) + at, width), fieldText(d, "NAME"));
    EXPECT_EQ(fieldText(d, "NAME"), "row1      ");
    f4assign(name, "changed");
    EXPECT_EQ(std::string(d4recordView(d) + at, width), "changed   ");
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(std::string(d4recordView(d) + at, width), "row2      ");
    ASSERT_EQ(d4go(d, 2), 0);
    EXPECT_EQ(std::string(d4recordView(d) + at, width), "changed   ");
    EXPECT_EQ(d4recordView(nullptr), nullptr);
    ASSERT_EQ(d4close(d), 0);
}

TEST_F(TableTest, AppendedRecordsReadBackAfterReopen) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(appendRow(d, "alpha", 12.5, "first note"), 0);
    ASSERT_EQ(appendRow(d, "beta", -3, ""), 0);
    f4assign(d4field(d, "when"), "20240229");
    f4assign(d4field(d, "Flag"), "T");
    f4assignDouble(d4field(d, "RATE"), 1.0625);
    ASSERT_EQ(d4close(d), 0);  // close writes the changed record
    EXPECT_EQ(headerCount(path()), 2);

    d = d4open(&m_e.cb, path("T").c_str());  // extension added, case ignored
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 2);
    EXPECT_EQ(d4numFields(d), 6);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "alpha     ");
    EXPECT_EQ(fieldText(d, "AMOUNT"), "       12.50");
    EXPECT_DOUBLE_EQ(f4double(d4field(d, "amount")), 12.5);
    EXPECT_EQ(memoText(d, "NOTES"), "first note");
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(fieldText(d, "AMOUNT"), "       -3.00");
    EXPECT_EQ(fieldText(d, "WHEN"), "20240229");
    EXPECT_EQ(f4true(d4field(d, "FLAG")), 1);
    EXPECT_EQ(fieldText(d, "RATE"), "   1.063");  // half away from zero
    EXPECT_EQ(memoText(d, "NOTES"), "");
    EXPECT_EQ(d4close(d), 0);
}

TEST_F(TableTest, PositioningResults) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    // Empty table: top and bottom are at the end, with bof and eof both set.
    EXPECT_EQ(d4top(d), r4eof);
    EXPECT_TRUE(d4eof(d) && d4bof(d));
    EXPECT_EQ(d4bottom(d), r4eof);
    EXPECT_EQ(d4skip(d, 1), r4eof);
    for (const char* n : {"a", "b", "c"}) ASSERT_EQ(appendRow(d, n, 1), 0);

    struct Step {
        const char* op;
        long arg;
        int rc;
        long recNo;
        bool eof, bof;
    } steps[] = {
        {"top", 0, 0, 1, false, false},      {"skip", 1, 0, 2, false, false},
        {"skip", 0, 0, 2, false, false},     {"skip", 2, r4eof, 4, true, false},
        {"skip", -1, 0, 3, false, false},    {"skip", -5, r4bof, 1, false, true},
        {"skip", 1, 0, 2, false, false},     {"bottom", 0, 0, 3, false, false},
        {"go", 2, 0, 2, false, false},       {"go", 9, r4entry, 2, false, false},
        {"goEof", 0, r4eof, 4, true, false}, {"skip", -1, 0, 3, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.arg));
        int rc = 0;
        std::string op = s.op;
        if (op == "top") rc = d4top(d);
        if (op == "bottom") rc = d4bottom(d);
        if (op == "skip") rc = d4skip(d, s.arg);
        if (op == "go") rc = d4go(d, s.arg);
        if (op == "goEof") rc = d4goEof(d);
        EXPECT_EQ(rc, s.rc);
        EXPECT_EQ(d4recNo(d), s.recNo);
        EXPECT_EQ(d4eof(d) != 0, s.eof);
        EXPECT_EQ(d4bof(d) != 0, s.bof);
    }
    d4close(d);
}

// A changed record reaches the file when the pointer moves, on unlock, on flush and on close.
TEST_F(TableTest, ChangedRecordIsWrittenWhenThePointerMoves) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (const char* n : {"a", "b"}) ASSERT_EQ(appendRow(d, n, 1), 0);
    Engine other;
    DATA4* o = d4open(&other.cb, path().c_str());
    ASSERT_NE(o, nullptr);
    auto seen = [&](long rec) {
        d4go(o, rec);
        return fieldText(o, "NAME");
    };
    struct Case {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"skip", [&] { d4skip(d, 1); }},
        {"top", [&] { d4top(d); }},
        {"unlock", [&] { d4unlock(d); }},
        {"flush", [&] { d4flush(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(d4go(d, 1), 0);
        f4assign(d4field(d, "NAME"), c.how);
        EXPECT_EQ(d4changed(d, -1), 1);
        EXPECT_NE(seen(1).rfind(c.how, 0), 0u);
        c.act();
        EXPECT_EQ(seen(1).rfind(c.how, 0), 0u);
        EXPECT_EQ(d4changed(d, -1), 0);
    }
    d4close(o);
    d4close(d);
}

// A walk reads its records where the read-ahead holds them. Each handle's record stays as it
// was read while another handle of the table walks on past several refills, the buffer
// growing to its largest on the way, and a change, also one made through a pointer the API
// handed out, is written when the pointer moves.
// A refill while a handle still reads the buffer in place goes to another; once the handle
// lets go, the refill after reads into its buffer again instead of fresh memory (a query after
// a walk paid three times its own scan in the growth and page faults of a new buffer).
TEST_F(TableTest, AReadAheadComesBackToTheBufferAHandleLetGo) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("again.dbf", fields);
    ASSERT_NE(d, nullptr);
    constexpr long kRecords = 20000;  // 23 bytes each: several fills of 64 KB
    ASSERT_EQ(d4lockAll(d), 0);
    for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(d, "n", double(r)), 0);
    ASSERT_EQ(d4unlock(d), 0);
    xbase::TableFile& t = xbase::tableOf(d);
    const size_t len = size_t(d4recWidth(d));
    using Hold = std::shared_ptr<const std::vector<char>>;
    Hold first, second, third, fourth;
    int rc = 0;
    // Each view is a record of another fill; the handles' records stay as they were read.
    const char* a = t.viewSequential(1, first, rc);
    ASSERT_NE(a, nullptr);
    const std::string aWas(a, len);
    const char* b = t.viewSequential(kRecords - 10, second, rc);
    ASSERT_NE(b, nullptr);
    const char* c = t.viewSequential(kRecords / 2, third, rc);  // both held: a third buffer
    ASSERT_NE(c, nullptr);
    const std::string cWas(c, len);
    EXPECT_NE(first->data(), second->data());
    EXPECT_NE(third->data(), first->data());
    EXPECT_NE(third->data(), second->data());
    const char* secondBuffer = second->data();
    second.reset();
    const char* e = t.viewSequential(kRecords / 4, fourth, rc);  // the third held, the second not
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(fourth->data(), secondBuffer) << "the buffer let go";
    EXPECT_EQ(std::string(a, len), aWas);
    EXPECT_EQ(std::string(c, len), cWas);
    EXPECT_EQ(d4close(d), 0);
}

TEST_F(TableTest, AWalkReadsInPlaceAndEveryHandleKeepsItsRecord) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* a = create("walk.dbf", fields);
    ASSERT_NE(a, nullptr);
    constexpr long kRecords = 90000;  // 23 bytes each: past the growth and two full buffers
    ASSERT_EQ(d4lockAll(a), 0);
    for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(a, ("n" + std::to_string(r)).c_str(), double(r) / 4), 0);
    ASSERT_EQ(d4unlock(a), 0);
    DATA4* b = d4open(&m_e.cb, path("walk.dbf").c_str());
    ASSERT_NE(b, nullptr);
    FIELD4* name = d4field(a, "NAME");
    FIELD4* amount = d4field(a, "AMOUNT");

    ASSERT_EQ(d4top(a), 0);
    for (long r = 1; r < 10; ++r) ASSERT_EQ(d4skip(a, 1), 0);
    for (int walk = 0; walk < 2; ++walk) {  // the second from the top, with the grown buffer
        long seen = 0;
        for (int rc = d4top(b); rc == 0; rc = d4skip(b, 1)) {
            ++seen;
            ASSERT_DOUBLE_EQ(f4double(d4field(b, "AMOUNT")), double(seen) / 4);
        }
        EXPECT_EQ(seen, kRecords);
    }
    EXPECT_EQ(std::string(f4str(name)), "n10       ");
    EXPECT_DOUBLE_EQ(f4double(amount), 2.5);

    // Changes on the way: by assignment, and through d4record and f4ptr with d4changed.
    ASSERT_EQ(d4skip(a, 1), 0);  // 11
    f4assign(name, "assigned");
    ASSERT_EQ(d4skip(a, 1), 0);  // 12
    std::memcpy(d4record(a) + (f4ptr(name) - d4record(a)), "byrecord  ", 10);
    d4changed(a, 1);
    ASSERT_EQ(d4skip(a, 1), 0);  // 13
    std::memcpy(f4ptr(name), "byptr     ", 10);
    d4changed(a, 1);
    for (long r = 13; r < 5000; ++r) ASSERT_EQ(d4skip(a, 1), 0);
    EXPECT_EQ(std::string(f4str(name)), "n5000     ");
    d4delete(a);
    ASSERT_EQ(d4skip(a, 1), 0);

    Engine other;
    DATA4* o = d4open(&other.cb, path("walk.dbf").c_str());
    ASSERT_NE(o, nullptr);
    const std::pair<long, const char*> expect[] = {{10, "n10       "}, {11, "assigned  "}, {12, "byrecord  "},
                                                   {13, "byptr     "}, {14, "n14       "}};
    for (auto [rec, text] : expect) {
        ASSERT_EQ(d4go(o, rec), 0);
        EXPECT_EQ(fieldText(o, "NAME"), text) << rec;
        ASSERT_EQ(d4go(b, rec), 0);
        EXPECT_EQ(fieldText(b, "NAME"), text) << rec;
    }
    ASSERT_EQ(d4go(o, 5000), 0);
    EXPECT_EQ(d4deleted(o), 1);
    d4close(o);
    d4close(b);
    d4close(a);
}

// A walk reads a field of the records read ahead all at once. Whatever changes on the way
// reads as it now stands: a record written at once by another handle, with a record lock or
// under the table lock, a change waiting in a transaction, another process's change read
// again after a move back. Texts
// the fast read cannot take go to the general parse, and a '-' ending the field before a
// number that fills its own never signs it.
TEST_F(TableTest, AWalkReadsEveryNumberAsItNowStands) {
    static const FIELD4INFO fields[] = {{"CODE", 'C', 3, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"QTY", 'N', 1, 0, 0},
                                        {nullptr, 0, 0, 0, 0}};
    DATA4* a = create("cols.dbf", fields);
    ASSERT_NE(a, nullptr);
    constexpr long kRecords = 20000;  // 17 bytes each: several fills of the read-ahead
    std::vector<double> amount(kRecords + 1);
    const std::pair<const char*, double> odd[] = {{"            ", 0},     {"       -0.00", -0.0}, {"   12.5     ", 12.5},
                                                  {"    1.5e3   ", 1500},  {"   -  12.00 ", 0},    {"12345678.123", 12345678.123},
                                                  {"999999999.99", 999999999.99}};
    ASSERT_EQ(d4lockAll(a), 0);
    for (long r = 1; r <= kRecords; ++r) {
        ASSERT_EQ(d4appendStart(a, 0), 0);
        d4blank(a);
        f4assign(d4field(a, "CODE"), "ab-");
        f4assignLong(d4field(a, "QTY"), r % 10);
        amount[size_t(r)] = double(r) / 4;
        if (r % 97 == 0) {
            const auto& [text, value] = odd[size_t(r / 97) % std::size(odd)];
            std::memcpy(f4ptr(d4field(a, "AMOUNT")), text, 12);
            amount[size_t(r)] = value;
        } else {
            f4assignDouble(d4field(a, "AMOUNT"), amount[size_t(r)]);
        }
        ASSERT_EQ(d4append(a), 0);
    }
    ASSERT_EQ(d4unlock(a), 0);
    // a stands on the record before the walk comes near, so that only the change itself can
    // tell the walk's read-ahead that a record moved on.
    auto assign = [&](double v) {
        f4assignDouble(d4field(a, "AMOUNT"), v);
        amount[size_t(d4recNo(a))] = v;
        ASSERT_EQ(d4flush(a), 0);
    };

    DATA4* b = d4open(&m_e.cb, path("cols.dbf").c_str());
    ASSERT_NE(b, nullptr);
    FIELD4* bAmount = d4field(b, "AMOUNT");
    FIELD4* bQty = d4field(b, "QTY");
    long wrong = 0, seen = 0;
    auto walkTo = [&](long last) {
        while (d4recNo(b) < last) {
            ASSERT_EQ(d4skip(b, 1), 0);
            const long r = d4recNo(b);
            const double v = f4double(bAmount);
            wrong += std::memcmp(&v, &amount[size_t(r)], sizeof v) != 0;
            wrong += f4double(bQty) != double(r % 10);
            ++seen;
        }
    };
    ASSERT_EQ(d4top(b), 0);
    walkTo(1000);
    ASSERT_EQ(d4go(a, 1500), 0);
    assign(-1);  // written at once
    walkTo(3000);
    ASSERT_EQ(d4lockAll(a), 0);  // under the table lock, which keeps the read-ahead
    ASSERT_EQ(d4go(a, 3500), 0);
    walkTo(3100);
    assign(-2);
    ASSERT_EQ(d4go(a, 3600), 0);
    assign(-3);
    walkTo(4000);
    ASSERT_EQ(d4unlock(a), 0);
    // In a transaction the change waits in memory, and this connection reads it. The record
    // is locked beforehand, so writing it takes no new lock.
    ASSERT_EQ(code4tranStart(&m_e.cb), 0);
    ASSERT_EQ(d4go(a, 6500), 0);
    ASSERT_EQ(d4lock(a, 6500), 0);
    walkTo(6000);
    assign(-4);
    walkTo(7000);
    ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
    ASSERT_EQ(d4go(b, 7999), 0);  // a fill that starts at 8000
    walkTo(9000);
    ASSERT_EQ(runChild([&] {
                  Engine other;
                  DATA4* o = d4open(&other.cb, path("cols.dbf").c_str());
                  if (!o || d4go(o, 8500) != 0) return 1;
                  f4assignDouble(d4field(o, "AMOUNT"), -5);
                  return d4close(o) == 0 ? 0 : 2;
              }),
              0);
    amount[8500] = -5;
    // Back to where that fill began: read afresh into the same buffer, each record where it
    // stood before.
    ASSERT_EQ(d4go(b, 7999), 0);
    walkTo(kRecords);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(seen, 6999 + 1001 + (kRecords - 7999));
    d4close(b);
    d4close(a);
}

// Changes kept back under a hold go down as the store holds them: most in record order
// (side by side, across the store's pages), some out of order, gaps between; in a
// transaction and outside one.
TEST_F(TableTest, ChangesKeptInAnyOrderGoDownEachToItsRecord) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    constexpr long kRecords = 7000;  // 23-byte records: the changes fill three of the store's pages
    for (bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "under a table lock");
        const std::string name = transaction ? "tran.dbf" : "held.dbf";
        DATA4* d = create(name.c_str(), fields);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(d, "n", double(r)), 0);
        ASSERT_EQ(d4unlock(d), 0);

        std::vector<long> order;
        for (long r = 3100; r >= 3090; --r) order.push_back(r);  // out of order, first
        for (long r = 1; r <= kRecords; ++r)
            if ((r < 3090 || r > 3100) && (r < 5000 || r > 5003) && r % 1000 != 0) order.push_back(r);
        std::shuffle(order.end() - 40, order.end(), std::mt19937(3));  // the last few scattered
        if (transaction) ASSERT_EQ(code4tranStart(&m_e.cb), 0);
        ASSERT_EQ(d4lockAll(d), 0);
        FIELD4* amount = d4field(d, "AMOUNT");
        for (long r : order) {
            ASSERT_EQ(d4go(d, r), 0);
            f4assignDouble(amount, -double(r));
        }
        ASSERT_EQ(d4go(d, 1), 0);
        if (transaction) ASSERT_EQ(code4tranCommit(&m_e.cb), 0);
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(d4close(d), 0);

        Engine other;
        DATA4* o = d4open(&other.cb, path(name.c_str()).c_str());
        ASSERT_NE(o, nullptr);
        const std::set<long> changed(order.begin(), order.end());
        long wrong = 0;
        for (long r = 1; r <= kRecords; ++r) {
            const double want = changed.count(r) ? -double(r) : double(r);
            if (d4go(o, r) != 0 || f4double(d4field(o, "AMOUNT")) != want) {
                if (++wrong < 5) ADD_FAILURE() << "record " << r << " reads " << f4double(d4field(o, "AMOUNT"));
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(d4recCount(o), kRecords);
        d4close(o);
    }
}

// A transaction's appends go to its journal a tail at a time, each tail taken whole as a
// page: they read back inside it (the first record of a tail lies where the tail before it
// wrote its end mark), a rollback leaves none of them, and a commit keeps them all.
TEST_F(TableTest, AppendsInATransactionReadBackAndCommitOrRollBackWhole) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    constexpr long kRecords = 30000;  // 23-byte records: two tails taken whole and the rest
    DATA4* d = create("tails.dbf", fields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(appendRow(d, "first", 1), 0);
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        ASSERT_EQ(code4tranStart(&m_e.cb), 0);
        for (long r = 2; r <= kRecords; ++r) ASSERT_EQ(appendRow(d, "n", double(r)), 0);
        for (long r : {2L, 11398L, 11399L, 22796L, 22797L, 22798L, kRecords}) {
            ASSERT_EQ(d4go(d, r), 0) << r;
            EXPECT_EQ(f4double(d4field(d, "AMOUNT")), double(r)) << r;
            EXPECT_EQ(d4deleted(d), 0) << r;
        }
        EXPECT_EQ(d4recCount(d), kRecords);
        ASSERT_EQ(commit ? code4tranCommit(&m_e.cb) : code4tranRollback(&m_e.cb), 0);
        EXPECT_EQ(d4recCount(d), commit ? kRecords : 1);
    }
    ASSERT_EQ(d4close(d), 0);
    Engine other;
    DATA4* o = d4open(&other.cb, path("tails.dbf").c_str());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(d4recCount(o), kRecords);
    long wrong = 0;
    for (long r = 2; r <= kRecords; ++r)
        if (d4go(o, r) != 0 || f4double(d4field(o, "AMOUNT")) != double(r)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d4check(o), 0);
    d4close(o);
}

TEST_F(TableTest, FieldAssignment) {
    static const FIELD4INFO fields[] = {{"C", 'C', 5, 0, 0}, {"N", 'N', 8, 2, 0}, {"I", 'N', 4, 0, 0},
                                        {"L", 'L', 1, 0, 0}, {"D", 'D', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("f.dbf", fields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendBlank(d), 0);
    struct Case {
        const char* field;
        std::function<void(FIELD4*)> assign;
        const char* stored;
        bool overflow;
    } cases[] = {
        {"C", [](FIELD4* f) { f4assign(f, "ab"); }, "ab   ", false},
        {"C", [](FIELD4* f) { f4assign(f, "abcdefg"); }, "abcde", false},
        {"C", [](FIELD4* f) { f4assignN(f, "xyz", 2); }, "xy   ", false},
        {"C", [](FIELD4* f) { f4assignLong(f, 42); }, "42   ", false},
        {"N", [](FIELD4* f) { f4assignDouble(f, 2.675); }, "    2.68", false},
        {"N", [](FIELD4* f) { f4assignDouble(f, -0.004); }, "    0.00", false},
        {"N", [](FIELD4* f) { f4assignDouble(f, -1234.5); }, "-1234.50", false},
        {"N", [](FIELD4* f) { f4assign(f, "1234.500000"); }, " 1234.50", false},
        {"N", [](FIELD4* f) { f4assign(f, "  7 "); }, "    7.00", false},
        {"N", [](FIELD4* f) { f4assign(f, ""); }, "        ", false},
        {"N", [](FIELD4* f) { f4assignLong(f, 99999); }, "99999.00", false},
        {"N", [](FIELD4* f) { f4assignDouble(f, 123456.78); }, "********", true},
        {"N", [](FIELD4* f) { f4assign(f, "12345678901.000000"); }, "********", true},
        {"I", [](FIELD4* f) { f4assignInt(f, -999); }, "-999", false},
        {"I", [](FIELD4* f) { f4assignInt(f, 10000); }, "****", true},
        {"L", [](FIELD4* f) { f4assignChar(f, 'T'); }, "T", false},
        {"D", [](FIELD4* f) { f4assign(f, "20250101"); }, "20250101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " -> " + c.stored);
        m_e.cb.errorCode = 0;
        FIELD4* f = d4field(d, c.field);
        c.assign(f);
        EXPECT_EQ(std::string(f4ptr(f), f4len(f)), c.stored);
        EXPECT_EQ(m_e.cb.errorCode, c.overflow ? int(e4overflow) : 0);
        if (c.overflow) {
            // The overflow stops the write that follows until the caller clears it.
            EXPECT_EQ(d4flush(d), e4overflow);
            EXPECT_EQ(d4append(d), e4overflow);
            EXPECT_EQ(d4recCount(d), 1);
        }
    }
    m_e.cb.errorCode = 0;
    d4changed(d, 0);
    d4close(d);
}

// f4double reads what any width of field holds as strtod reads it.
TEST_F(TableTest, NumbersReadBackAsStrtodReadsThem) {
    static const FIELD4INFO fields[] = {{"W", 'N', 20, 4, 0}, {"A", 'N', 12, 2, 0}, {"S", 'N', 3, 0, 0},
                                        {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("num.dbf", fields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendBlank(d), 0);
    std::mt19937_64 rng(11);
    for (int i = 0; i < 3000; ++i) {
        double v = double(int64_t(rng() % 2000000000000) - 1000000000000) / double(1 + rng() % 10000);
        for (const char* name : {"W", "A", "S"}) {
            FIELD4* f = d4field(d, name);
            f4assignDouble(f, std::fmod(v, std::pow(10.0, f4len(f) - 4)));
            std::string text(f4ptr(f), f4len(f));
            EXPECT_EQ(f4double(f), std::strtod(text.c_str(), nullptr)) << text;
        }
    }
    m_e.cb.errorCode = 0;
    d4close(d);
}

// A held table whose chunks would outgrow their limit gives one chunk up at a time: reads
// out of order, and this connection's own changes among them, still see every record as it
// stands, however often chunks come and go.
TEST_F(TableTest, ChunksThatOutgrowTheirLimitGiveWayOneAtATime) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("full.dbf", fields);
    ASSERT_NE(d, nullptr);
    constexpr long kRecords = 3000;  // about 17 chunks of records, 3 of which fit
    ASSERT_EQ(d4lockAll(d), 0);
    for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(d, "n", double(r)), 0);
    ASSERT_EQ(d4unlock(d), 0);
    struct Limit {
        Limit() { xbase::setChunkLimit(3 * 4096); }
        ~Limit() { xbase::setChunkLimit(0); }
    } limit;
    std::vector<long> order;
    for (long r = 1; r <= kRecords; ++r) order.push_back(r);
    ASSERT_EQ(d4lockAll(d), 0);
    FIELD4* amount = d4field(d, "AMOUNT");
    for (unsigned pass = 0; pass < 3; ++pass) {
        std::shuffle(order.begin(), order.end(), std::mt19937(pass));
        long wrong = 0;
        for (long r : order) {
            ASSERT_EQ(d4go(d, r), 0);
            const double want = pass > 0 && r % 7 == 0 ? -double(r) : double(r);
            wrong += f4double(amount) != want;
            if (pass == 0 && r % 7 == 0) f4assignDouble(amount, -double(r));
        }
        EXPECT_EQ(wrong, 0) << "pass " << pass;
    }
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(d4close(d), 0);
}

// While nobody else can write the table (held whole, or opened with a deny mode), records
// read out of order come from memory; once the hold ends, and when it starts again, they
// are read afresh, so another process's changes are seen.
TEST_F(TableTest, AHeldTableReadsOutOfOrderFromMemoryAndAfreshOnceLetGo) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("held.dbf", fields);
    ASSERT_NE(d, nullptr);
    constexpr long kRecords = 3000;  // about 17 chunks of records
    ASSERT_EQ(d4lockAll(d), 0);
    for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(d, "n", double(r)), 0);
    ASSERT_EQ(d4unlock(d), 0);
    if (readCalls() < 0) GTEST_SKIP() << "no /proc/self/io to count reads with";
    std::vector<long> order;
    for (long r = 1; r <= kRecords; ++r) order.push_back(r);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    FIELD4* amount = d4field(d, "AMOUNT");
    auto readEvery = [&](DATA4* h) {
        long wrong = 0;
        for (long r : order) wrong += d4go(h, r) != 0 || f4double(d4field(h, "AMOUNT")) != double(r);
        return wrong;
    };
    auto changeElsewhere = [&](long recNo, double value) {
        return runChild([&] {
            Engine other;
            DATA4* o = d4open(&other.cb, path("held.dbf").c_str());
            if (!o || d4go(o, recNo) != 0) return 1;
            f4assignDouble(d4field(o, "AMOUNT"), value);
            return d4close(o) == 0 ? 0 : 2;
        });
    };

    long before = readCalls();
    EXPECT_EQ(readEvery(d), 0);
    EXPECT_GE(readCalls() - before, kRecords) << "not held: every move reads the file";

    ASSERT_EQ(d4lockAll(d), 0);
    before = readCalls();
    EXPECT_EQ(readEvery(d), 0);
    EXPECT_LE(readCalls() - before, 40) << "held: at most two reads a chunk (the first miss reads the record alone)";
    before = readCalls();
    EXPECT_EQ(readEvery(d), 0);
    EXPECT_EQ(readCalls() - before, 0) << "held: no read once the chunks are in";

    // This connection's own change is read back from memory and reaches the file.
    ASSERT_EQ(d4go(d, 7), 0);
    f4assignDouble(amount, -7);
    ASSERT_EQ(d4go(d, 8), 0);
    ASSERT_EQ(d4go(d, 7), 0);
    EXPECT_EQ(f4double(amount), -7);
    f4assignDouble(amount, 7);
    ASSERT_EQ(d4unlock(d), 0);

    // Another process's change while the hold is gone is seen when the next hold starts,
    // and without a hold at once.
    ASSERT_EQ(changeElsewhere(11, -11), 0);
    ASSERT_EQ(d4lockAll(d), 0);
    ASSERT_EQ(d4go(d, 11), 0);
    EXPECT_EQ(f4double(amount), -11);
    f4assignDouble(amount, 11);
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(changeElsewhere(9, -9), 0);
    ASSERT_EQ(d4go(d, 9), 0);
    EXPECT_EQ(f4double(amount), -9);
    ASSERT_EQ(changeElsewhere(9, 9), 0);
    ASSERT_EQ(d4lockAll(d), 0);
    EXPECT_EQ(readEvery(d), 0);

    // Records that move under a pack are read where they now stand.
    ASSERT_EQ(d4go(d, 1), 0);
    ASSERT_EQ(d4delete(d), 0);
    ASSERT_EQ(d4pack(d), 0);
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_EQ(f4double(amount), 2);
    ASSERT_EQ(d4go(d, kRecords - 1), 0);
    EXPECT_EQ(f4double(amount), double(kRecords));
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(d4close(d), 0);

    // Opened with a deny mode: no other writer, so the same holds without a lock.
    {
        Engine held;
        DATA4* w = d4create(&held.cb, path("deny.dbf").c_str(), fields, nullptr);
        ASSERT_NE(w, nullptr);
        for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(appendRow(w, "n", double(r)), 0);
        ASSERT_EQ(d4close(w), 0);
    }
    m_e.cb.accessMode = OPEN4DENY_RW;
    DATA4* x = d4open(&m_e.cb, path("deny.dbf").c_str());
    m_e.cb.accessMode = OPEN4DENY_NONE;
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(readEvery(x), 0);
    before = readCalls();
    EXPECT_EQ(readEvery(x), 0);
    EXPECT_EQ(readCalls() - before, 0);
    ASSERT_EQ(d4go(x, 5), 0);
    f4assignDouble(d4field(x, "AMOUNT"), -5);
    ASSERT_EQ(d4go(x, 6), 0);
    ASSERT_EQ(d4go(x, 5), 0);
    EXPECT_EQ(f4double(d4field(x, "AMOUNT")), -5);
    ASSERT_EQ(d4close(x), 0);
}

// Number text as other writers leave it, short fields at the record's start included: the
// value is always strtod's of the trimmed text (0 when none), whichever way it is read.
TEST_F(TableTest, NumberTextOfEveryShapeReadsAsStrtod) {
    static const FIELD4INFO fields[] = {{"S", 'N', 3, 0, 0},  {"T", 'N', 5, 2, 0},  {"A", 'N', 12, 2, 0},
                                        {"I", 'N', 10, 0, 0}, {"W", 'N', 20, 8, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("shapes.dbf", fields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendBlank(d), 0);
    const char* const shapes[] = {"1",         "-1",         "12.5",       "  -0.50",   "    .50",   "-.5",
                                  "7.",        "0.00",       "-0.00",      "12345.67",  "1234567.89", "12345678.90",
                                  "99999999.99", "  - 5.00", "1e3",        "   12.5  ", "**********", "",
                                  "  12.345",  "+5.00",      "5.0",        "1 2.00",    "9999999.99", "-9999999.99",
                                  "12345678",  "1234567",    "-1234567",   "0.12345678", "1.1234567", "x.00"};
    for (const char* name : {"S", "T", "A", "I", "W"}) {
        FIELD4* f = d4field(d, name);
        const size_t len = f4len(f);
        for (const char* shape : shapes) {
            std::string text(shape);
            if (text.size() > len) continue;
            text.insert(0, len - text.size(), ' ');
            std::memcpy(f4ptr(f), text.data(), len);
            const size_t first = text.find_first_not_of(' ');
            const std::string trimmed = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
            char* end = nullptr;
            double want = std::strtod(trimmed.c_str(), &end);
            if (end == trimmed.c_str()) want = 0;
            const double got = f4double(f);
            EXPECT_EQ(got, want) << name << " [" << text << "]";
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << name << " [" << text << "]";
        }
    }
    d4changed(d, 0);
    d4close(d);
}

// Amounts as text keep every digit, past what a double holds.
TEST_F(TableTest, DecimalTextIsStoredDigitForDigit) {
    static const FIELD4INFO fields[] = {{"I", 'N', 20, 0, 0}, {"A", 'N', 20, 2, 0}, {"F", 'F', 6, 2, 0},
                                        {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("dec.dbf", fields);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendBlank(d), 0);
    struct Case {
        const char* field;
        const char* text;
        const char* stored;
        bool overflow;
    } cases[] = {
        {"I", "1234567890123456789", " 1234567890123456789", false},
        {"I", "-999999999999999999", " -999999999999999999", false},
        {"A", "99999999999999.99", "   99999999999999.99", false},
        {"A", "12345678901234567.895", "12345678901234567.90", false},
        {"A", "-0.005", "               -0.01", false},
        {"A", "-0.004", "                0.00", false},
        {"A", "+.5", "                0.50", false},
        {"I", "99999999999999999999.5", "********************", true},
        {"F", "999.995", "******", true},
        {"F", "-99.99", "-99.99", false},
        {"I", "1e3", "                1000", false},  // not plain decimal: through a double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.text);
        m_e.cb.errorCode = 0;
        FIELD4* f = d4field(d, c.field);
        f4assign(f, c.text);
        EXPECT_EQ(std::string(f4ptr(f), f4len(f)), c.stored);
        EXPECT_EQ(m_e.cb.errorCode, c.overflow ? int(e4overflow) : 0);
        if (!c.overflow) EXPECT_EQ(f4double(f), std::strtod(c.stored, nullptr));
    }
    m_e.cb.errorCode = 0;
    f4assign(d4field(d, "I"), "1234567890123456789");
    ASSERT_EQ(d4flush(d), 0);
    d4close(d);
    d = d4open(&m_e.cb, m_dir.file("dec.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_EQ(fieldText(d, "I"), " 1234567890123456789");
    d4close(d);
}

TEST_F(TableTest, FieldNamesWithoutRegardToCaseAndUnknownNames) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4field(d, "amount"), d4field(d, "AMOUNT"));
    EXPECT_EQ(d4field(d, "Amount "), d4field(d, "AMOUNT"));
    EXPECT_STREQ(f4name(d4fieldJ(d, 2)), "AMOUNT");
    EXPECT_EQ(f4type(d4fieldJ(d, 6)), 'M');
    EXPECT_EQ(f4memoLen(d4fieldJ(d, 2)), 12u);  // a non-memo field's width
    EXPECT_EQ(d4field(d, "NOSUCH"), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, e4fieldName);
    m_e.cb.errorCode = 0;
    m_e.cb.errFieldName = 0;
    EXPECT_EQ(d4field(d, "NOSUCH"), nullptr);
    EXPECT_EQ(m_e.cb.errorCode, 0);
    FIELD4INFO* info = d4fieldInfo(d);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info[1].name, "AMOUNT");
    EXPECT_EQ(info[1].len, 12u);
    EXPECT_EQ(info[1].dec, 2u);
    EXPECT_EQ(info[6].name, nullptr);
    u4free(info);
    d4close(d);
}

// Binary memos of every byte value and of several blocks, a replaced memo, copied entries.
TEST_F(TableTest, MemosAreEightBitCleanAndCopiedOnAppendWhenAsked) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary.push_back(char(i * 7 % 256));
    binary += std::string("\x1A\x1A\0end", 6);
    ASSERT_EQ(appendRow(d, "bin", 0, binary), 0);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(memoText(d, "NOTES"), binary);
    f4memoAssign(d4field(d, "NOTES"), "short now");
    ASSERT_EQ(d4flush(d), 0);
    ASSERT_EQ(d4appendStart(d, 1), 0);  // copies the memo content as a new entry
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4top(d), 0);
    ASSERT_EQ(d4appendStart(d, 0), 0);  // leaves memo fields empty
    ASSERT_EQ(d4append(d), 0);
    d4close(d);

    d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    const char* want[] = {"short now", "short now", ""};
    for (long r = 1; r <= 3; ++r) {
        ASSERT_EQ(d4go(d, r), 0);
        EXPECT_EQ(memoText(d, "NOTES"), want[r - 1]) << r;
    }
    // Records 1 and 2 use distinct entries: changing one leaves the other.
    d4go(d, 2);
    f4memoAssign(d4field(d, "NOTES"), "two");
    d4go(d, 1);
    EXPECT_EQ(memoText(d, "NOTES"), "short now");
    d4close(d);
}

TEST_F(TableTest, AFieldOfTypeXIsReadAsAMemo) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(appendRow(d, "x", 1, "binary \x01\x02 content"), 0);
    d4close(d);
    std::string bytes = readAll(path());
    const size_t typeAt = xbase::hdr::kSize + 5 * xbase::fld::kSize + xbase::fld::kType;  // NOTES
    ASSERT_EQ(bytes[typeAt], 'M');
    bytes[typeAt] = 'X';
    writeAll(path(), bytes);
    d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(f4type(d4field(d, "NOTES")), 'X');
    EXPECT_EQ(memoText(d, "NOTES"), "binary \x01\x02 content");
    d4close(d);
}

TEST_F(TableTest, DeletePackAndZap) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 1; i <= 9; ++i) ASSERT_EQ(appendRow(d, std::to_string(i).c_str(), i, "m" + std::to_string(i)), 0);
    for (long r : {2L, 5L, 6L, 9L}) {
        d4go(d, r);
        d4delete(d);
    }
    d4go(d, 3);
    d4delete(d);
    d4recall(d);
    EXPECT_EQ(d4deleted(d), 0);
    d4go(d, 2);
    EXPECT_EQ(d4deleted(d), 1);
    ASSERT_EQ(d4pack(d), 0);
    EXPECT_EQ(d4recCount(d), 5);
    std::string names;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) names += fieldText(d, "NAME").substr(0, 1) + memoText(d, "NOTES");
    EXPECT_EQ(names, "1m13m34m47m78m8");
    ASSERT_EQ(d4zap(d, 2, 3), 0);
    EXPECT_EQ(d4recCount(d), 3);
    names.clear();
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) names += fieldText(d, "NAME").substr(0, 1);
    EXPECT_EQ(names, "178");
    ASSERT_EQ(d4zap(d, 1, 1000000000L), 0);
    EXPECT_EQ(d4recCount(d), 0);
    EXPECT_EQ(d4top(d), r4eof);
    d4close(d);
    std::string bytes = readAll(path());
    EXPECT_EQ(bytes.size(), size_t(32 + 6 * 32 + 1 + 1));  // header, terminator, EOF marker
}

TEST_F(TableTest, MemoCompressKeepsEveryMemoAndShrinksTheFile) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(appendRow(d, "x", i, std::string(1500 + i, char('a' + i))), 0);
    for (int pass = 0; pass < 3; ++pass)
        for (long r = 1; r <= 6; ++r) {
            d4go(d, r);
            f4memoAssign(d4field(d, "NOTES"), (std::string(2000, char('A' + r)) + std::to_string(pass)).c_str());
        }
    d4go(d, 4);
    f4memoAssign(d4field(d, "NOTES"), "");
    d4flush(d);
    // A second handle with an unwritten change on a record whose memo moves.
    DATA4* other = d4openClone(d);
    ASSERT_NE(other, nullptr);
    d4go(other, 6);
    f4assign(d4field(other, "NAME"), "clone");
    size_t before = readAll(path("t.dbt")).size();
    ASSERT_EQ(d4memoCompress(d), 0);
    size_t after = readAll(path("t.dbt")).size();
    EXPECT_LT(after, before / 3);
    f4assign(d4field(other, "NAME"), "clone2");
    ASSERT_EQ(d4flush(other), 0);
    for (long r = 1; r <= 6; ++r) {
        d4go(d, r);
        EXPECT_EQ(memoText(d, "NOTES"), r == 4 ? std::string() : std::string(2000, char('A' + r)) + "2") << r;
    }
    EXPECT_EQ(fieldText(d, "NAME"), "clone2    ");
    d4close(other);
    d4close(d);
}

TEST_F(TableTest, ModifyStructureCopiesRecordsByName) {
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(appendRow(d, "keep", 10, "memo one"), 0);
    ASSERT_EQ(appendRow(d, "gone", 2.5), 0);
    d4delete(d);
    d4flush(d);
    static const FIELD4INFO next[] = {{"EXTRA", 'C', 4, 0, 0},  {"notes", 'M', 10, 0, 0},
                                      {"NAME", 'C', 3, 0, 0},   {"AMOUNT", 'N', 10, 3, 0},
                                      {"FLAG", 'C', 2, 0, 0},   {nullptr, 0, 0, 0, 0}};
    DATA4* n = d4modifyStructure(d, next, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(d4numFields(n), 5);
    EXPECT_EQ(d4recCount(n), 2);
    ASSERT_EQ(d4top(n), 0);
    EXPECT_EQ(fieldText(n, "EXTRA"), "    ");
    EXPECT_EQ(fieldText(n, "NAME"), "kee");
    EXPECT_EQ(fieldText(n, "AMOUNT"), "    10.000");
    EXPECT_EQ(memoText(n, "NOTES"), "memo one");
    EXPECT_EQ(d4field(n, "RATE"), nullptr);
    m_e.cb.errorCode = 0;
    d4skip(n, 1);
    EXPECT_EQ(d4deleted(n), 1);
    EXPECT_EQ(fieldText(n, "AMOUNT"), "     2.500");
    d4close(n);
}

TEST_F(TableTest, ManyFieldsAndWideRecords) {
    std::vector<std::string> names;
    std::vector<FIELD4INFO> fields;
    for (int i = 0; i < 500; ++i) names.push_back("F" + std::to_string(i));
    for (int i = 0; i < 500; ++i)
        fields.push_back({names[size_t(i)].c_str(), i % 2 ? 'N' : 'C', unsigned(i % 2 ? 10 : 14), unsigned(i % 2 ? 2 : 0), 0});
    fields.push_back({nullptr, 0, 0, 0, 0});
    DATA4* d = create("wide.dbf", fields.data());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recWidth(d), 1u + 250 * 14 + 250 * 10);
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        for (short j = 1; j <= 500; ++j) {
            FIELD4* f = d4fieldJ(d, j);
            if (f4type(f) == 'N')
                f4assignDouble(f, r * 1000 + j + 0.25);
            else
                f4assign(f, ("r" + std::to_string(r) + "f" + std::to_string(j)).c_str());
        }
        ASSERT_EQ(d4append(d), 0);
    }
    d4close(d);
    d = d4open(&m_e.cb, path("wide.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4numFields(d), 500);
    d4go(d, 3);
    EXPECT_DOUBLE_EQ(f4double(d4field(d, "F499")), 2000 + 500 + 0.25);
    EXPECT_EQ(fieldText(d, "F498").substr(0, 7), "r2f499 ");
    d4close(d);
}

// Character fields wider than 255 (the schema has C300 and C512) keep the width's high byte
// in the descriptor's decimals byte and round-trip whole.
TEST_F(TableTest, CharacterFieldsWiderThan255) {
    const FIELD4INFO fields[] = {{"CODE", 'C', 4, 0, 0}, {"COMMENTS", 'C', 300, 0, 0},
                                 {"EMAIL", 'C', 512, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("widec.dbf", fields);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recWidth(d), 1u + 4 + 300 + 512);
    std::string longText(300, 'x');
    longText[0] = 'A';
    longText[299] = 'Z';
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assign(d4field(d, "COMMENTS"), longText.c_str());
    f4assign(d4field(d, "EMAIL"), "a@b.c");
    ASSERT_EQ(d4append(d), 0);
    d4close(d);

    std::string header = readAll(path("widec.dbf"));
    // Second descriptor (COMMENTS) at 32 + 32: width byte at +16, decimals byte at +17.
    EXPECT_EQ(uint8_t(header[64 + 16]), 300 % 256);
    EXPECT_EQ(uint8_t(header[64 + 17]), 300 / 256);
    EXPECT_EQ(uint8_t(header[96 + 16]), 0);
    EXPECT_EQ(uint8_t(header[96 + 17]), 2);

    d = d4open(&m_e.cb, path("widec.dbf").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(f4len(d4field(d, "COMMENTS")), 300u);
    EXPECT_EQ(f4decimals(d4field(d, "COMMENTS")), 0);
    EXPECT_EQ(f4len(d4field(d, "EMAIL")), 512u);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(fieldText(d, "COMMENTS"), longText);
    EXPECT_EQ(fieldText(d, "EMAIL"), "a@b.c" + std::string(507, ' '));
    d4close(d);
}

TEST_F(TableTest, OpenAndCreateErrors) {
    Engine& e = m_e;
    writeAll(path("junk.dbf"), "this is not a table at all, not even close to one.");
    struct Case {
        const char* name;
        int errOpen;
        int code;
    } cases[] = {{"missing.dbf", 1, e4open}, {"missing.dbf", 0, r4noOpen}, {"junk.dbf", 1, e4data},
                 {"junk.dbf", 0, r4noOpen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.cb.errorCode = 0;
        e.cb.errOpen = c.errOpen;
        EXPECT_EQ(d4open(&e.cb, path(c.name).c_str()), nullptr);
        EXPECT_EQ(e.cb.errorCode, c.code);
    }
    e.cb.errorCode = 0;
    e.cb.errOpen = 1;
    DATA4* d = create();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(appendRow(d, "x", 1), 0);
    d4close(d);
    EXPECT_EQ(create(), nullptr);  // safety on: an existing table stays
    EXPECT_EQ(e.cb.errorCode, e4create);
    e.cb.errorCode = 0;
    e.cb.safety = 0;
    d = create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 0);
    // A bad field list is refused.
    static const FIELD4INFO bad[] = {{"TOO_LONG_NAME", 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
    EXPECT_EQ(create("bad.dbf", bad), nullptr);
    EXPECT_EQ(e.cb.errorCode, e4fieldName);
    e.cb.errorCode = 0;
    d4close(d);
}

// The names in a folder.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Two stations create one table at the same moment, round after round, now and then naming
// it in different case: one makes it, the other is told it exists (an error, or r4noCreate
// when create errors are off), and the table made opens whole with its memo file and tags;
// nothing else is left in the folder.
TEST_F(TableTest, TwoStationsCreatingOneTableAtOnceMakeItOnce) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"NOTES", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    static const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const std::string table = path("race.dbf");
    enum { kMade = 0, kExists = 1, kCreateError = 2, kOther = 3 };
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int errCreate = round % 2;
        const bool upper = round % 4 >= 2;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t stations[2];
        for (int s = 0; s < 2; ++s) {
            stations[s] = ::fork();
            if (stations[s] == 0) {
                ::close(go[1]);
                char c;
                (void)!::read(go[0], &c, 1);  // both start as the pipe closes
                Engine e;
                e.cb.errCreate = errCreate;
                const std::string name = s == 1 && upper ? path("RACE.DBF") : table;
                DATA4* d = d4create(&e.cb, name.c_str(), fields, tags);
                int rc = !d ? e.cb.errorCode == r4noCreate ? kExists : e.cb.errorCode == e4create ? kCreateError : kOther
                            : 0;
                if (d) {
                    const std::string who = "station" + std::to_string(s);
                    if (d4appendStart(d, 0) != 0) rc = kOther;
                    f4assign(d4field(d, "NAME"), who.c_str());
                    f4memoAssign(d4field(d, "NOTES"), (who + " made it").c_str());
                    if (rc == 0 && (d4append(d) != 0 || d4close(d) != 0)) rc = kOther;
                }
                ::_exit(rc);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        int outcomes[4] = {};
        int winner = -1;
        for (int s = 0; s < 2; ++s) {
            int status = 0;
            ASSERT_EQ(::waitpid(stations[s], &status, 0), stations[s]);
            ASSERT_TRUE(WIFEXITED(status));
            ++outcomes[std::min(WEXITSTATUS(status), int(kOther))];
            if (WEXITSTATUS(status) == kMade) winner = s;
        }
        ASSERT_EQ(outcomes[kMade], 1);
        ASSERT_EQ(outcomes[errCreate ? kCreateError : kExists], 1);

        m_e.cb.errorCode = 0;
        DATA4* d = d4open(&m_e.cb, table.c_str());
        ASSERT_NE(d, nullptr) << m_e.cb.errorCode;
        EXPECT_EQ(d4check(d), 0);
        TAG4* tag = d4tag(d, "NAME");
        ASSERT_NE(tag, nullptr);
        d4tagSelect(d, tag);
        const std::string who = "station" + std::to_string(winner);
        ASSERT_EQ(d4seek(d, who.c_str()), 0);
        EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTES"))), who + " made it");
        EXPECT_EQ(m_e.cb.errorCode, 0);
        ASSERT_EQ(d4close(d), 0);
        std::set<std::string> names;
        for (std::string name : namesIn(m_dir.path())) {
            std::filesystem::remove(m_dir.file(name));
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            names.insert(name);
        }
        EXPECT_EQ(names, (std::set<std::string>{"race.dbf", "race.dbt", "race.mdx"}));
    }
}

// A create touches no other table's files, not even those of a table named like the files
// it works with.
TEST_F(TableTest, ACreateLeavesATableNamedLikeItsWorkFilesAlone) {
    static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0}, {"NOTES", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    static const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(&m_e.cb, path("ledger~.dbf").c_str(), fields, tags);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4appendStart(d, 0), 0);
    f4assign(d4field(d, "NAME"), "kept");
    f4memoAssign(d4field(d, "NOTES"), "kept note");
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4close(d), 0);
    d = d4create(&m_e.cb, path("ledger.dbf").c_str(), fields, tags);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4close(d), 0);
    d = d4open(&m_e.cb, path("ledger~.dbf").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4check(d), 0);
    ASSERT_NE(d4tag(d, "NAME"), nullptr);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_STREQ(f4memoStr(d4field(d, "NOTES")), "kept note");
    EXPECT_EQ(m_e.cb.errorCode, 0);
    ASSERT_EQ(d4close(d), 0);
}

// Appends kept back under the table lock go down whole when the table is closed with the
// lock still held, by d4close or by ending the connection: every record, then the count, and
// another connection reads them all.
TEST_F(TableTest, ClosingWithAppendsStillHeldBackWritesThemAll) {
    const std::string file = path("held.dbf");
    {
        DATA4* d = create("held.dbf");
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(appendRow(d, "row", i), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    const std::string nameOf = "n";
    long expected = 5;
    for (bool endConnection : {false, true}) {
        for (int many : {3, 12000}) {  // all in memory; several early pieces on disk besides
            SCOPED_TRACE(std::string(endConnection ? "code4initUndo" : "d4close") + ", " + std::to_string(many));
            Engine writer;
            DATA4* w = d4open(&writer.cb, file.c_str());
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(d4lockAll(w), 0);
            for (int i = 0; i < many; ++i) ASSERT_EQ(appendRow(w, (nameOf + std::to_string(expected + i + 1)).c_str(), i), 0);
            ASSERT_EQ(headerCount(file), expected);  // still held back
            if (endConnection) ASSERT_EQ(code4initUndo(&writer.cb), 0);
            else ASSERT_EQ(d4close(w), 0);
            expected += many;

            std::string bytes = readAll(file);
            ASSERT_EQ(headerCount(file), expected);
            const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
            const size_t headerLen = xbase::getU16(h + 8), recordLen = xbase::getU16(h + 10);
            EXPECT_EQ(bytes.size(), headerLen + size_t(expected) * recordLen + 1);
            EXPECT_EQ(bytes.back(), char(0x1A));

            Peer peer;  // another process counts them, and the lock is free
            ASSERT_EQ(peer.run("open " + file), 0);
            EXPECT_EQ(peer.run("count"), expected);
            EXPECT_EQ(peer.run("lockall"), 0);
            ASSERT_EQ(peer.run("unlock"), 0);
            DATA4* r = d4open(&m_e.cb, file.c_str());  // and another connection reads every one
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(d4recCount(r), expected);
            long n = 0;
            for (int rc = d4top(r); rc == 0; rc = d4skip(r, 1)) {
                ++n;
                std::string want = n <= 5 ? "row" : nameOf + std::to_string(n);
                ASSERT_EQ(fieldText(r, "NAME"), (want + "          ").substr(0, 10)) << "record " << n;
            }
            EXPECT_EQ(n, expected);
            ASSERT_EQ(d4close(r), 0);
        }
    }
}


// A close that cannot write the appends it kept back says so, by d4close and by ending the
// connection alike, and the file keeps its old count: none of the lost records is claimed.
TEST_F(TableTest, AFailedCloseOfHeldBackAppendsIsReported) {
    const std::string file = path("full.dbf");
    {
        DATA4* d = create("full.dbf");
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(appendRow(d, "row", i), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    const std::string before = readAll(file);
    for (bool endConnection : {false, true}) {
        SCOPED_TRACE(endConnection ? "code4initUndo" : "d4close");
        Engine writer;
        writer.cb.errOff = 1;
        DATA4* w = d4open(&writer.cb, file.c_str());
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(d4lockAll(w), 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(appendRow(w, "lost", i), 0);
        // The file may not grow: as on a full disk, the held-back records cannot go down.
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit cap = old;
        cap.rlim_cur = rlim_t(before.size());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
        const int rc = endConnection ? code4initUndo(&writer.cb) : d4close(w);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_LT(rc, 0);
        if (!endConnection) EXPECT_EQ(code4initUndo(&writer.cb), 0);  // nothing left to fail
        EXPECT_EQ(headerCount(file), 2);
        EXPECT_EQ(readAll(file).size(), before.size());
        DATA4* r = d4open(&m_e.cb, file.c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(d4recCount(r), 2);
        ASSERT_EQ(d4close(r), 0);
    }
}
// Another process rewrites a record that crosses a page of the file while this one reads it
// without a lock: the read sees the first page before the write and the rest after it. The
// record read is one writer's or the other's, never a mix.
namespace torn {
using ReadHookFn = void (*)(const std::string&, uint64_t, void*, size_t);
std::string g_path;
char g_rival = 0;
constexpr uint64_t kStart = 65 + 20 * 201, kEnd = kStart + 201;  // record 21 crosses 4096
void rivalWritesMidRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    if (!g_rival || path != g_path || offset > kStart || offset + got < kEnd) return;
    const std::string record = " " + std::string(200, g_rival);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), off_t(kStart)), ssize_t(record.size()));
    ::close(fd);
    std::memcpy(static_cast<char*>(buf) + (4096 - offset), record.data() + (4096 - kStart), size_t(kEnd - 4096));
    g_rival = 0;
}
}  // namespace torn

TEST_F(TableTest, ARecordAcrossAPageIsNeverReadHalfFromEachWriter) {
    const FIELD4INFO fields[] = {{"TEXT", 'C', 200, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = create("t.dbf", fields);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 100; ++i) {  // 5 records cross a page: the walk reads them twice at once
        ASSERT_EQ(d4appendStart(d, 0), 0);
        f4assign(d4field(d, "TEXT"), std::string(200, 'A').c_str());
        ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4close(d), 0);
    torn::g_path = path();
    xbase::setReadHook(torn::rivalWritesMidRead);
    d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    // One record at a time, then a walk that reads many at once.
    torn::g_rival = 'B';
    ASSERT_EQ(d4go(d, 21), 0);
    EXPECT_EQ(torn::g_rival, 0) << "the rival wrote during the read";
    EXPECT_EQ(fieldText(d, "TEXT"), std::string(200, 'B'));
    torn::g_rival = 'C';
    int rc = d4top(d);
    for (long n = 1; rc == 0 && !d4eof(d); ++n, rc = d4skip(d, 1)) {
        const std::string text = fieldText(d, "TEXT");
        EXPECT_EQ(text, std::string(200, text[0])) << "record " << n;
        if (n == 21) {
            EXPECT_EQ(text[0], 'C');
        }
    }
    EXPECT_EQ(torn::g_rival, 0);
    // A walk in key order that holds nothing takes its records from chunks read whole; the
    // one that crosses a page is settled when it is served.
    xbase::setReadHook(nullptr);
    const TAG4INFO tags[] = {{"FIRST", "LEFT(TEXT, 1)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, nullptr, tags), nullptr);
    d4tagSelect(d, d4tag(d, "FIRST"));
    xbase::setReadHook(torn::rivalWritesMidRead);
    torn::g_rival = 'D';
    std::vector<long> order;
    rc = d4top(d);
    for (long n = 1; rc == 0 && !d4eof(d); ++n, rc = d4skip(d, 1)) {
        const std::string text = fieldText(d, "TEXT");
        EXPECT_EQ(text, std::string(200, text[0])) << "record " << d4recNo(d);
        if (d4recNo(d) == 21) {
            EXPECT_EQ(text[0], 'D');
        }
        order.push_back(d4recNo(d));
    }
    EXPECT_EQ(torn::g_rival, 0) << "the rival wrote during a chunk's read";
    EXPECT_EQ(order.size(), 100u);
    xbase::setReadHook(nullptr);
    d4close(d);
}

// The same record on a file only this user may write, so this engine's writes are counted:
// a read nothing was written during is made once; a second writer's change between two
// reads is what the second shows; a write under way during a read, by another process of
// this engine or by another program, makes it read again until it is one record whole.
namespace torn {
int g_reads = 0;
xbase::WriteCount* g_ends = nullptr;
void countReads(const std::string& path, uint64_t offset, void*, size_t got) {
    if (path == g_path && offset <= kStart && offset + got >= kEnd) ++g_reads;
}
int writeThroughTheEngine(const std::string& path, char text) {
    Engine other;
    DATA4* o = d4open(&other.cb, path.c_str());
    if (!o || d4go(o, 21) != 0) return 1;
    f4assign(d4field(o, "TEXT"), std::string(200, text).c_str());
    return d4close(o) == 0 ? 0 : 2;
}
// Another process of this engine is inside its write of the record: begun, its bytes on the
// second page landed before this read copied that page, not yet ended (so no notice yet).
void engineWritesMidRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    countReads(path, offset, buf, got);
    if (!g_rival || path != g_path || offset > kStart || offset + got < kEnd) return;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    xbase::WriteCount* count = xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    ASSERT_NE(count, nullptr);
    count->begun.fetch_add(1);
    const std::string record = " " + std::string(200, g_rival);
    std::memcpy(static_cast<char*>(buf) + (4096 - offset), record.data() + (4096 - kStart), size_t(kEnd - 4096));
    g_rival = 0;
    // Its end comes after this read's look: the file itself is not written here.
    g_ends = count;
}
void programWritesMidRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    countReads(path, offset, buf, got);
    rivalWritesMidRead(path, offset, buf, got);
}
}  // namespace torn

TEST_F(TableTest, ARecordAcrossAPageIsReadOnceUnlessAWriteWasUnderWay) {
    struct stat st {};
    ASSERT_NO_FATAL_FAILURE(MakeRecordsAcrossPages(st));
    // Without the shared counts (no /dev/shm) every such read is made twice, as before.
    const bool counted = xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino)) != nullptr;
    torn::g_path = path();
    xbase::setReadHook(torn::engineWritesMidRead);
    DATA4* d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    torn::g_reads = 0;
    ASSERT_EQ(d4go(d, 21), 0);
    EXPECT_EQ(fieldText(d, "TEXT"), std::string(200, 'A'));
    if (counted) {
        EXPECT_EQ(torn::g_reads, 1) << "nothing was written during the read";
    }
    ASSERT_EQ(runChild([&] { return torn::writeThroughTheEngine(path(), 'B'); }), 0);
    ASSERT_EQ(d4go(d, 21), 0);
    EXPECT_EQ(fieldText(d, "TEXT"), std::string(200, 'B')) << "the change between the reads";
    // A write still under way is seen by the counts alone (its record, read again, is the
    // file's as it stands); one that has ended, another program's, by its notice.
    struct Rival {
        torn::ReadHookFn hook;
        char text, shows;
    } rivals[] = {{torn::engineWritesMidRead, 'C', 'B'}, {torn::programWritesMidRead, 'D', 'D'}};
    for (const Rival& r : rivals) {
        SCOPED_TRACE(r.text);
        if (r.hook == torn::engineWritesMidRead && !counted) continue;
        xbase::setReadHook(r.hook);
        torn::g_rival = r.text;
        torn::g_reads = 0;
        ASSERT_EQ(d4go(d, 21), 0);
        EXPECT_EQ(torn::g_rival, 0) << "the rival wrote during the read";
        EXPECT_EQ(fieldText(d, "TEXT"), std::string(200, r.shows));
        EXPECT_GE(torn::g_reads, 2);
        if (torn::g_ends) torn::g_ends->ended.fetch_add(1);
        torn::g_ends = nullptr;
    }
    xbase::setReadHook(nullptr);
    d4close(d);
}

// A writer of this engine that stands still half-way through its write (its second page
// landed, its first not yet) while the reader reads the record again and again: two reads
// alike are both the mix. Only a read that no write was under way around is taken.
namespace torn {
int g_stalledReads = 0;  // reads the writer stays half-way for
void writerStandsStillMidWrite(const std::string& path, uint64_t offset, void* buf, size_t got) {
    if (!g_rival || path != g_path || offset > kStart || offset + got < kEnd) return;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    xbase::WriteCount* count = xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino));
    ASSERT_NE(count, nullptr);
    const std::string record = " " + std::string(200, g_rival);
    if (g_stalledReads-- == 3) count->begun.fetch_add(1);  // the write begins
    if (g_stalledReads >= 0) {
        std::memcpy(static_cast<char*>(buf) + (4096 - offset), record.data() + (4096 - kStart), size_t(kEnd - 4096));
        return;
    }
    // It goes on and ends: the whole record in the file, this read and the next see it.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), off_t(kStart)), ssize_t(record.size()));
    ::close(fd);
    std::memcpy(static_cast<char*>(buf) + (kStart - offset), record.data(), record.size());
    count->ended.fetch_add(1);
    g_rival = 0;
}
}  // namespace torn

TEST_F(TableTest, ARecordAcrossAPageIsNotTakenFromAWriterStandingStillHalfWay) {
    struct stat st {};
    ASSERT_NO_FATAL_FAILURE(MakeRecordsAcrossPages(st));
    if (!xbase::writeCountOf(uint64_t(st.st_dev), uint64_t(st.st_ino))) GTEST_SKIP() << "no shared write counts";
    torn::g_path = path();
    DATA4* d = d4open(&m_e.cb, path().c_str());
    ASSERT_NE(d, nullptr);
    xbase::setReadHook(torn::writerStandsStillMidWrite);
    torn::g_rival = 'E';
    torn::g_stalledReads = 3;
    ASSERT_EQ(d4go(d, 21), 0);
    xbase::setReadHook(nullptr);
    EXPECT_EQ(torn::g_rival, 0) << "the reader took a record while the write was under way";
    EXPECT_EQ(fieldText(d, "TEXT"), std::string(200, 'E'));
    d4close(d);
}

}  // namespace

// The variable only picks a table of the user's own: a value that could name anything else
// in shared memory, or a longer one, leaves the user's one table.
TEST(WriteCountTable, TakesOnlyAPlainNameFromItsVariable) {
    const std::string plain = "/norva-xbase-writes-" + std::to_string(::geteuid());
    const std::pair<const char*, std::string> cases[] = {
        {"t1234", plain + "-t1234"},
        {"", plain},
        {"../etc", plain},
        {"a/b", plain},
        {"T1", plain},
        {"a b", plain},
        {"x\n", plain},
        {"a\"b", plain},
        {"abcdefghijklmnopqrstuvwxyz0123456", plain},  // 33 characters
        {"abcdefghijklmnopqrstuvwxyz012345", plain + "-abcdefghijklmnopqrstuvwxyz012345"},
    };
    win::testing::ScopedEnv env;
    for (const auto& [value, want] : cases) {
        env.Set("NORVA_XBASE_WRITE_COUNTS", value);
        EXPECT_EQ(xbase::writeCountTableName(), want) << '"' << value << '"';
    }
    env.Unset("NORVA_XBASE_WRITE_COUNTS");
    EXPECT_EQ(xbase::writeCountTableName(), plain);
}

// A window's watch of a table file: the first look, then only a look after a write of
// another program (a shell's, one byte rewritten in place), a file put in its place, a
// removal and a return; with the notices (a local disk) and without them (as on a share).
TEST(PathWatch, SeesAnotherProgramsWritesAReplacementAndARemoval) {
    for (bool notices : {true, false}) {
        xbase::setChangeWatchEnabled(notices);
        const std::string path = ::testing::TempDir() + "path_watch_" + (notices ? "n" : "s") + ".dbf";
        const std::string quoted = "'" + path + "'";
        ASSERT_EQ(std::system(("printf abcdef > " + quoted).c_str()), 0);
        xbase::PathWatch watch(path);
        EXPECT_TRUE(watch.changed()) << notices;
        EXPECT_FALSE(watch.changed()) << notices;
        ASSERT_EQ(std::system(("printf X | dd of=" + quoted + " bs=1 seek=2 conv=notrunc status=none").c_str()), 0);
        EXPECT_TRUE(watch.changed()) << "a byte rewritten in place; notices " << notices;
        EXPECT_FALSE(watch.changed()) << notices;
        ASSERT_EQ(std::system(("printf abcdef > " + quoted + ".new && mv " + quoted + ".new " + quoted).c_str()), 0);
        EXPECT_TRUE(watch.changed()) << "another file under the name; notices " << notices;
        ASSERT_EQ(std::system(("printf Y | dd of=" + quoted + " bs=1 seek=3 conv=notrunc status=none").c_str()), 0);
        EXPECT_TRUE(watch.changed()) << "the new file is watched; notices " << notices;
        ASSERT_EQ(::unlink(path.c_str()), 0);
        EXPECT_TRUE(watch.changed()) << notices;
        EXPECT_FALSE(watch.changed()) << notices;
        ASSERT_EQ(std::system(("printf abcdef > " + quoted).c_str()), 0);
        EXPECT_TRUE(watch.changed()) << notices;
        ::unlink(path.c_str());
    }
    xbase::setChangeWatchEnabled(true);
}
