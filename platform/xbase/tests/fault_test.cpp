// Writes that fail: each write scenario is run again with a fault injected at every one of
// its writes, truncates and syncs in turn (failing once, from then on, or after writing half),
// and with a full disk at every amount of room it needs. Afterwards a fresh connection finds
// the table as it was when the scenario reported a failure and as a clean run leaves it when
// it reported success, opens it with its index, and finds d4check clean, every key of every
// record by a seek and every record by a walk of every tag.
#include "xbase_engine.h"

#include "platform/xbase/testing/fault_injection.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

using namespace xbase_test;
namespace fs = std::filesystem;

namespace failed_writes {

using xbase_faults::FaultScope;
using xbase_faults::Mode;
using xbase_faults::g_fault;

// ---- the table ------------------------------------------------------------------------

const FIELD4INFO kFields[] = {
    {"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"NOTES", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"NAME", "NAME", nullptr, 0, 0},
                          {"AMOUNT", "AMOUNT", nullptr, 0, 0},
                          {"LIVE", "UPPER(NAME)", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
// A second index file beside the production one, as the program keeps for some tables.
const TAG4INFO kNameTags[] = {{"BYNAME", "NAME", nullptr, 0, r4descending}, {nullptr, nullptr, nullptr, 0, 0}};
constexpr int kRows = 24;

std::string nameOf(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "N%04d", i);
    return b;
}

int appendNamed(DATA4* d, int i, size_t memoLen) {
    return appendRow(d, nameOf(i).c_str(), i * 1.25, std::string(memoLen, char('a' + i % 26)));
}

// The table as a fresh connection finds it: every record (its deletion mark, fields and
// memo), after d4check and a walk and a seek of every key in every tag; or why not.
std::string inspect(const std::string& path) {
    Engine e;
    e.cb.errFieldName = 0;  // the restructured table has a field more
    DATA4* d = d4open(&e.cb, path.c_str());
    if (!d) return "cannot open (" + std::to_string(e.cb.errorCode) + ")";
    const std::string namesIndex = (fs::path(path).parent_path() / "names.mdx").string();
    if (fs::path(path).stem() == "clients" && fs::exists(namesIndex) && !i4open(d, namesIndex.c_str())) return "cannot open names.mdx (" + std::to_string(e.cb.errorCode) + ")";
    std::string out = std::to_string(d4recCount(d)) + " records";
    const long count = d4recCount(d);
    if (int rc = d4check(d); rc != 0) out += " | d4check " + std::to_string(rc);
    std::vector<std::string> names;
    std::vector<double> amounts;
    std::vector<bool> live;
    for (long r = 1; r <= count; ++r) {
        if (d4go(d, r) != 0) return out + " | cannot read record " + std::to_string(r);
        out += "\n" + std::string(d4deleted(d) ? "*" : " ") + fieldText(d, "NAME") + fieldText(d, "AMOUNT");
        if (d4field(d, "NOTES")) out += " " + std::to_string(memoText(d, "NOTES").size()) + memoText(d, "NOTES").substr(0, 1);
        if (FIELD4* extra = d4field(d, "EXTRA")) out += " +" + std::string(f4str(extra));
        names.push_back(fieldText(d, "NAME"));
        amounts.push_back(f4double(d4field(d, "AMOUNT")));
        live.push_back(!d4deleted(d));
    }
    for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
        d4tagSelect(d, t);
        const std::string tag = t4alias(t);
        long walked = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ++walked;
        long want = tag == "LIVE" ? long(std::count(live.begin(), live.end(), true)) : count;
        if (walked != want) out += " | tag " + tag + " walks " + std::to_string(walked);
        for (long r = 1; r <= count; ++r) {
            if (tag == "LIVE" && !live[size_t(r - 1)]) continue;
            int rc = tag == "AMOUNT" ? d4seekDouble(d, amounts[size_t(r - 1)]) : d4seek(d, names[size_t(r - 1)].c_str());
            if (rc != 0) out += " | tag " + tag + " misses record " + std::to_string(r) + " (" + std::to_string(rc) + ")";
        }
    }
    d4tagSelect(d, nullptr);
    if (d4close(d) != 0) out += " | close failed";
    return out;
}

// ---- the scenarios ----------------------------------------------------------------------

// A scenario writes to clients.dbf in `dir` on a connection of its own and returns 0 when
// every call reported success.
using Scenario = int (*)(const std::string& dir);

constexpr int kSilent = -90001;   // returned, but not the connection's error
constexpr int kNoCause = -90002;  // the connection's error, without the OS error behind it

// clients.dbf open on a connection of its own. A scenario is one operation, or a hold of the
// table around several, and stops at its first failure; the table is closed either way, as
// the program closes it after its message.
struct Session {
    Engine e;
    DATA4* d = nullptr;
    int rc = 0;
    explicit Session(const std::string& dir, bool names = true) {
        d = d4open(&e.cb, (dir + "/clients.dbf").c_str());
        if (!d) rc = -1;
        else if (names && !i4open(d, (dir + "/names.mdx").c_str())) rc = -2;
    }
    bool ok() const { return rc == 0; }
    void note(int r) {
        // A failure must be the connection's error, with the OS error behind it.
        if (r < 0 && error4code(&e.cb) >= 0) r = kSilent;
        else if (r < 0 && error4osCode(&e.cb) == 0) r = kNoCause;
        if (r != 0 && rc == 0) rc = r;
        if (r != 0) error4set(&e.cb, 0);
    }
    int end() {
        if (d) note(d4close(d));
        return rc;
    }
};

int appends(const std::string& dir) {
    Session s(dir);
    if (s.ok()) s.note(appendNamed(s.d, 100, 700));
    return s.end();
}

int appendsUnderTheTableLock(const std::string& dir) {
    Session s(dir);
    if (!s.ok()) return s.end();
    s.note(d4lockAll(s.d));
    for (int i = 0; s.ok() && i < 5; ++i) s.note(appendRow(s.d, nameOf(200 + i).c_str(), 200 + i));
    s.note(d4unlock(s.d));
    return s.end();
}

// Changes kept back under the table lock (write-behind, or by default once one crosses a
// sector) go down at the unlock, in record order, neighbours in one write: records 9, 10 and
// 12, one name a tag reads, amounts, and one amount changed twice.
int changesUnderTheTableLock(const std::string& dir, int optimizeWrite) {
    Session s(dir);
    if (!s.ok()) return s.end();
    s.e.cb.optimizeWrite = optimizeWrite;
    s.note(d4lockAll(s.d));
    for (long r : {12L, 9L, 10L, 12L}) {
        if (!s.ok()) break;
        s.note(d4go(s.d, r));
        if (!s.ok()) break;
        f4assignDouble(d4field(s.d, "AMOUNT"), double(r) * 100 + (r == 12 ? d4recNo(s.d) : 0));
        if (r == 9) f4assign(d4field(s.d, "NAME"), nameOf(309).c_str());
    }
    if (s.ok()) s.note(d4go(s.d, 1));
    s.note(d4unlock(s.d));
    return s.end();
}

int changesKeptBackUnderTheTableLock(const std::string& dir) { return changesUnderTheTableLock(dir, OPT4ALL); }

// The same without write-behind, as a shared open has by default: record 12 crosses a sector,
// so it and the changes after it wait for the unlock.
int changesUnderTheTableLockByDefault(const std::string& dir) { return changesUnderTheTableLock(dir, OPT4EXCLUSIVE); }

int changesWithGrowingMemos(const std::string& dir) {
    Session s(dir);
    if (s.ok()) s.note(d4go(s.d, 7));
    if (!s.ok()) return s.end();
    f4assign(d4field(s.d, "NAME"), nameOf(307).c_str());
    std::string memo(1500, 'z');
    f4memoAssignN(d4field(s.d, "NOTES"), memo.data(), unsigned(memo.size()));
    s.note(d4flush(s.d));
    return s.end();
}

int pack(const std::string& dir) {
    Session s(dir);
    if (s.ok()) s.note(d4pack(s.d));
    return s.end();
}

// Only the last record deleted, before the faults: so few move that the tags follow entry by
// entry.
int deleteOnlyTheLast(const std::string& dir) {
    Session s(dir);
    for (long r : {4L, 5L, 11L}) {
        if (s.ok()) s.note(d4go(s.d, r));
        if (s.ok()) s.note(d4recall(s.d));
    }
    if (s.ok()) s.note(d4go(s.d, 23));
    if (s.ok()) s.note(d4delete(s.d));
    return s.end();
}

int reindex(const std::string& dir) {
    Session s(dir);
    if (s.d) s.note(d4reindex(s.d));
    return s.end();
}

int memoCompress(const std::string& dir) {
    Session s(dir);
    if (s.d) s.note(d4memoCompress(s.d));
    return s.end();
}

int create(const std::string& dir) {
    Engine e;
    e.cb.safety = 1;
    DATA4* d = d4create(&e.cb, (dir + "/fresh.dbf").c_str(), kFields, kTags);
    if (!d) return error4code(&e.cb) >= 0 ? kSilent : error4osCode(&e.cb) == 0 ? kNoCause : error4code(&e.cb);
    return d4close(d);
}

int restructure(const std::string& dir) {
    Session s(dir, false);
    fs::remove(dir + "/names.mdx");  // only the production index is made again
    if (!s.d) return s.end();
    static const FIELD4INFO wider[] = {{"NAME", 'C', 10, 0, 0},
                                       {"AMOUNT", 'N', 12, 2, 0},
                                       {"NOTES", 'M', 10, 0, 0},
                                       {"EXTRA", 'C', 4, 0, 0},
                                       {nullptr, 0, 0, 0, 0}};
    DATA4* fresh = d4modifyStructure(s.d, wider, kTags);
    if (!fresh) {
        s.note(s.e.cb.errorCode ? s.e.cb.errorCode : -1);
        return s.end();
    }
    s.d = fresh;
    s.note(error4code(&s.e.cb) < 0 ? error4code(&s.e.cb) : 0);
    return s.end();
}

struct Case {
    const char* name;
    Scenario run;
    const char* table;  // the table inspected afterwards
    bool changes;       // a clean run changes what inspect sees (a reindex does not)
    bool memoSize;      // the memo file's size counts too
    Scenario prepare = nullptr;  // run on the table before, without faults
    // Several writes of records apart: on a device that takes no write after one that failed
    // (so no undo either) each record stands as before or as after.
    bool recordsApart = false;
};

// Whether every line of `now` is its line of `before` or of `after`.
bool eachLineBeforeOrAfter(const std::string& now, const std::string& before, const std::string& after) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    const auto n = lines(now), b = lines(before), a = lines(after);
    if (n.size() != b.size() || n.size() != a.size()) return false;
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] != b[i] && n[i] != a[i]) return false;
    return true;
}

const Case kCases[] = {
    {"Appends", appends, "clients.dbf", true, false},
    {"AppendsUnderTheTableLock", appendsUnderTheTableLock, "clients.dbf", true, false},
    {"ChangesWithGrowingMemos", changesWithGrowingMemos, "clients.dbf", true, false},
    {"ChangesKeptBackUnderTheTableLock", changesKeptBackUnderTheTableLock, "clients.dbf", true, false, nullptr, true},
    {"ChangesUnderTheTableLockByDefault", changesUnderTheTableLockByDefault, "clients.dbf", true, false, nullptr, true},
    {"Pack", pack, "clients.dbf", true, true},
    {"PackOfTheLast", pack, "clients.dbf", true, true, deleteOnlyTheLast},
    {"Reindex", reindex, "clients.dbf", false, false},
    {"MemoCompress", memoCompress, "clients.dbf", true, true},
    {"Create", create, "fresh.dbf", true, false},
    {"Restructure", restructure, "clients.dbf", true, false},
};

// The office's table: kRows records with memos, every third memo rewritten (so that the
// memo file has entries no record uses), three records deleted, and its index.
void makeTable(const std::string& dir) {
    Engine e;
    DATA4* d = d4create(&e.cb, (dir + "/clients.dbf").c_str(), kFields, kTags);
    ASSERT_NE(d, nullptr);
    for (int i = 1; i <= kRows; ++i) ASSERT_EQ(appendNamed(d, i, size_t(100 + 37 * i)), 0);
    for (long r = 3; r <= kRows; r += 3) {
        ASSERT_EQ(d4go(d, r), 0);
        f4memoAssign(d4field(d, "NOTES"), "short");
    }
    for (long r : {4L, 5L, 11L}) {
        ASSERT_EQ(d4go(d, r), 0);
        ASSERT_EQ(d4delete(d), 0);
    }
    ASSERT_NE(i4create(d, (dir + "/names.mdx").c_str(), kNameTags), nullptr);
    ASSERT_EQ(d4close(d), 0);
}

void copyFolder(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::create_directory(to);
    for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), to / entry.path().filename());
}

// Any file of the create's: the table's own, its work files or its name's lock file.
bool leftFiles(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("fresh", 0) == 0) return true;
    return false;
}

// A folder in memory where there is one, as in the field runs: the runs make hundreds of
// syncs, which a loaded disk makes slow.
std::unique_ptr<TempDir> scratchFolder() {
    win::testing::ScopedEnv env;
    if (fs::is_directory("/dev/shm")) env.Set("TMPDIR", "/dev/shm");
    return std::make_unique<TempDir>("norva-fault");
}

class FailedWrites : public ::testing::TestWithParam<Case> {};

// The positions tried: every call when there are few, else an even spread that keeps the
// first and the last (the run stays within a few seconds).
std::vector<long> positions(long calls) {
    constexpr long kMost = 32;
    std::vector<long> at;
    for (long i = 0; i < std::min(calls, kMost); ++i)
        at.push_back(calls <= kMost ? i + 1 : 1 + i * (calls - 1) / (kMost - 1));
    return at;
}

TEST_P(FailedWrites, LeaveTheTableAsItWasOrAsACleanRunDoes) {
    const Case& c = GetParam();
    const std::unique_ptr<TempDir> scratch = scratchFolder();
    const TempDir& root = *scratch;
    const std::string master = root.file("master"), run = root.file("run");
    fs::create_directory(master);
    makeTable(master);
    if (HasFatalFailure()) return;
    if (c.prepare) ASSERT_EQ(c.prepare(master), 0);
    const std::string table = std::string("/") + c.table;
    auto state = [&] {
        if (c.run == create && !fs::exists(run + table)) return std::string("absent");
        std::string s = inspect(run + table);
        if (c.memoSize) s += "\nmemo file " + std::to_string(fs::file_size(run + "/clients.dbt")) + " bytes";
        return s;
    };

    copyFolder(master, run);
    const std::string before = state();
    ASSERT_EQ(before.find(" | "), std::string::npos) << before;
    long calls = 0;
    uint64_t grown = 0;
    {
        FaultScope counting(Mode::count, 0);
        ASSERT_EQ(c.run(run), 0);
        calls = g_fault.calls;
        grown = g_fault.grown;
    }
    const std::string after = state();
    ASSERT_EQ(after.find(" | "), std::string::npos) << after;
    if (c.changes) ASSERT_NE(after, before);
    ASSERT_GT(calls, 0);

    struct Try {
        Mode mode;
        long at;
        uint64_t room;
    };
    std::vector<Try> tries;
    for (Mode mode : {Mode::once, Mode::fromThenOn, Mode::half})
        for (long at : positions(calls)) tries.push_back({mode, at, 0});
    for (int i = 0; i <= 12; ++i) tries.push_back({Mode::fullDisk, 0, grown * uint64_t(i) / 12});
    static const char* const kModeNames[] = {"", "", "EIO once", "EIO from then on", "half written", "full disk"};
    int failures = 0;
    for (const Try& t : tries) {
        copyFolder(master, run);
        int rc;
        bool fired;
        {
            FaultScope fault(t.mode, t.at, t.room);
            rc = c.run(run);
            fired = g_fault.fired;
        }
        const std::string now = state();
        EXPECT_NE(rc, kSilent) << "a failure the connection does not know of";
        EXPECT_NE(rc, kNoCause) << "a failure without its cause";
        const std::string where = std::string(kModeNames[int(t.mode)]) + " at call " + std::to_string(t.at) +
                                  " of " + std::to_string(calls) + ", room " + std::to_string(t.room);
        if (rc == 0) {
            EXPECT_EQ(now, after) << where << " reported success";
        } else if (t.mode == Mode::fromThenOn && now == after) {
            // A device that takes no write after one that failed takes no undo either: the
            // operation then stands whole, as a clean run leaves it, though it failed.
        } else if (t.mode == Mode::fromThenOn && c.recordsApart) {
            EXPECT_TRUE(eachLineBeforeOrAfter(now, before, after)) << where << ":\n" << now;
        } else {
            EXPECT_TRUE(fired) << where << ": a failure without a fault";
            EXPECT_EQ(now, before) << where << " reported failure " << rc;
            if (c.run == create) EXPECT_FALSE(leftFiles(run)) << where;
        }
        if (::testing::Test::HasFailure() && ++failures >= 3) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FailedWrites, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The connection keeps the OS error behind a failed write, so that a message can name it.
TEST(FailedWriteCause, TheConnectionKeepsTheOsError) {
    TempDir root;
    makeTable(root.path());
    if (HasFatalFailure()) return;
    for (auto [mode, code] : {std::pair{Mode::fullDisk, ENOSPC}, std::pair{Mode::once, EIO}}) {
        Engine e;
        DATA4* d = d4open(&e.cb, root.file("clients.dbf").c_str());
        ASSERT_NE(d, nullptr);
        int rc;
        {
            FaultScope fault(mode, 1);
            rc = appendNamed(d, 500, 2000);
        }
        EXPECT_LT(rc, 0);
        EXPECT_EQ(error4osCode(&e.cb), code);
        error4set(&e.cb, 0);
        EXPECT_EQ(error4osCode(&e.cb), 0);
        // An error with no OS call behind it names none.
        EXPECT_EQ(d4go(d, 9999), r4entry);
        EXPECT_EQ(error4osCode(&e.cb), 0);
        d4close(d);
    }
    // A commit that cannot make its journal on a full disk says it could not write.
    Engine e;
    DATA4* d = d4open(&e.cb, root.file("clients.dbf").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(code4tranStart(&e.cb), 0);
    ASSERT_EQ(appendNamed(d, 501, 10), 0);
    int rc;
    {
        FaultScope fault(Mode::fullDisk, 0, 0);
        rc = code4tranCommit(&e.cb);
    }
    EXPECT_EQ(rc, e4write);
    EXPECT_EQ(error4osCode(&e.cb), ENOSPC);
    error4set(&e.cb, 0);
    d4close(d);
}

// Changes kept back under the table lock that fill many pages of their room, with runs of
// neighbours longer than one write takes, go down whole at the unlock; when one of those
// writes fails, the unlock says so and every record stands as before.
namespace wide {
const FIELD4INFO kFields[] = {{"ID", 'N', 6, 0, 0}, {"TEXT", 'C', 2000, 0, 0}, {nullptr, 0, 0, 0, 0}};
constexpr long kCount = 300;

std::string textOf(const char* what, long r) { return std::string(what) + std::to_string(r); }

// Every record but the fifth, in a scattered order; the fifth stays as it was.
int changeAll(const std::string& dir) {
    Engine e;
    e.cb.optimizeWrite = OPT4ALL;
    DATA4* d = d4open(&e.cb, (dir + "/wide.dbf").c_str());
    if (!d) return -1;
    int rc = d4lockAll(d);
    for (long i = 0; rc == 0 && i < kCount; ++i) {
        const long r = i * 7 % kCount + 1;
        if (r == 5) continue;
        if ((rc = d4go(d, r)) == 0) f4assign(d4field(d, "TEXT"), textOf("new", r).c_str());
    }
    if (rc == 0) rc = d4go(d, 1);
    const int unlocked = d4unlock(d);
    if (rc == 0) rc = unlocked;
    const int closed = d4close(d);
    return rc != 0 ? rc : closed;
}

// How many records hold their new text, or -1 when one holds neither.
long changedIn(const std::string& dir) {
    Engine e;
    DATA4* d = d4open(&e.cb, (dir + "/wide.dbf").c_str());
    if (!d || d4recCount(d) != kCount) return -1;
    long changed = 0;
    for (long r = 1; r <= kCount; ++r) {
        if (d4go(d, r) != 0) return -1;
        const std::string text = fieldText(d, "TEXT").substr(0, 10);
        const std::string was = textOf("old", r), now = textOf("new", r);
        if (text.compare(0, now.size(), now) == 0 && r != 5) ++changed;
        else if (text.compare(0, was.size(), was) != 0) return -1;
    }
    d4close(d);
    return changed;
}
}  // namespace wide

TEST(ChangesKeptBack, ManyWideChangesGoDownWholeOrNotAtAll) {
    const std::unique_ptr<TempDir> scratch = scratchFolder();
    const std::string master = scratch->file("master"), run = scratch->file("run");
    fs::create_directory(master);
    {
        Engine e;
        DATA4* d = d4create(&e.cb, (master + "/wide.dbf").c_str(), wide::kFields, nullptr);
        ASSERT_NE(d, nullptr);
        for (long r = 1; r <= wide::kCount; ++r) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            f4assignLong(d4field(d, "ID"), r);
            f4assign(d4field(d, "TEXT"), wide::textOf("old", r).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }
    copyFolder(master, run);
    long calls = 0;
    {
        FaultScope counting(Mode::count, 0);
        ASSERT_EQ(wide::changeAll(run), 0);
        calls = g_fault.calls;
    }
    ASSERT_EQ(wide::changedIn(run), wide::kCount - 1);
    // The records before the fifth make one run, and the 295 after it one of three writes.
    ASSERT_GE(calls, 5);
    for (Mode mode : {Mode::once, Mode::half})
        for (long at : positions(calls)) {
            copyFolder(master, run);
            int rc;
            {
                FaultScope fault(mode, at);
                rc = wide::changeAll(run);
            }
            const long changed = wide::changedIn(run);
            if (rc == 0) {
                EXPECT_EQ(changed, wide::kCount - 1) << "call " << at << " reported success";
            } else {
                EXPECT_EQ(changed, 0) << "call " << at << " of " << calls << " failed with " << rc;
            }
        }
}

}  // namespace failed_writes
