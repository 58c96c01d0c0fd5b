// Power cuts at every write and sync: each kind of plain write, and transactions, run under
// the disk recorder (testing/disk_recorder.h); every image a disk may leave at each point is
// opened by a fresh connection, which must open every table, find its tags agreeing with its
// records (after the rebuild the open makes), read every memo, and see the table either as
// it was before the write or as after it.
#include "xbase_engine.h"

#include "platform/xbase/testing/disk_recorder.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace power_cut {
namespace {

using namespace xbase_test;
using Recorder = xbase_power::DiskRecorder;
using xbase_power::Image;

// Records of 633 bytes: most of them cross a 512-byte sector.
const FIELD4INFO kFields[] = {{"REFNUM", 'C', 9, 0, 0},
                              {"AMOUNT", 'N', 12, 2, 0},
                              {"DESC", 'C', 600, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0},
                          {"AMOUNT", "AMOUNT", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
constexpr int kRows = 12;

int add(DATA4* d, const std::string& ref, double amount, const std::string& notes = "") {
    if (d4appendStart(d, 0) != 0) return -1;
    d4blank(d);
    f4assign(d4field(d, "REFNUM"), ref.c_str());
    f4assignDouble(d4field(d, "AMOUNT"), amount);
    f4assign(d4field(d, "DESC"), std::string(590, char('a' + int(amount) % 26)).c_str());
    if (!notes.empty()) f4memoAssign(d4field(d, "NOTES"), notes.c_str());
    return d4append(d);
}

// Every table of `dir` as a fresh connection reads it, or what stopped it.
std::string stateOf(const std::string& dir, const std::vector<std::string>& tables) {
    std::string s;
    for (const std::string& name : tables) {
        const std::string path = dir + "/" + name + ".dbf";
        s += name + ":";
        if (!std::filesystem::exists(path)) {
            s += "absent;";
            continue;
        }
        Engine e;
        DATA4* d = d4open(&e.cb, path.c_str());
        if (!d) return s + "!open " + std::to_string(e.cb.errorCode);
        if (int rc = d4check(d); rc != 0) return s + "!check " + std::to_string(rc);
        s += std::to_string(d4recCount(d)) + "|";
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            s += d4deleted(d) ? "*" : " ";
            for (int f = 1; f <= d4numFields(d); ++f) {
                FIELD4* fld = d4fieldJ(d, short(f));
                if (f4type(fld) == 'M') {
                    if (e.cb.errorCode != 0) return s + "!memo";
                    std::string v(f4memoPtr(fld), f4memoLen(fld));
                    if (v.size() > 16) v = v.substr(0, 1) + "#" + std::to_string(std::hash<std::string>()(v) % 100000);
                    s += "[" + v + "]";
                    if (e.cb.errorCode != 0) return s + "!memo " + std::to_string(e.cb.errorCode);
                } else {
                    // Wide fields by their first letter, length and a hash: whole or torn shows.
                    std::string v = f4str(fld);
                    if (v.size() > 16)
                        v = v.substr(0, 1) + "#" + std::to_string(std::hash<std::string>()(v) % 100000);
                    s += v;
                }
                s += ",";
            }
            s += ";";
        }
        if (e.cb.errorCode != 0) return s + "!read " + std::to_string(e.cb.errorCode);
        if (d4close(d) != 0) return s + "!close";
    }
    return s;
}

// In memory where there is room: every image's open makes its own syncs, which a loaded
// disk makes slow.
std::unique_ptr<TempDir> memoryFolder() {
    win::testing::ScopedEnv env;
    if (std::filesystem::is_directory("/dev/shm")) env.Set("TMPDIR", "/dev/shm");
    return std::make_unique<TempDir>("norva-power");
}

// Whether `s` shows every record of a one-table state as in `before` or as in `after`, and the
// count as either: writes that need not land together, but each whole.
bool eachRecordBeforeOrAfter(const std::string& before, const std::string& after, const std::string& s) {
    struct Parsed {
        std::string count;
        std::vector<std::string> records;
    };
    auto parse = [](const std::string& state, Parsed& p) {
        const size_t bar = state.find('|');
        if (state.find('!') != std::string::npos || bar == std::string::npos) return false;
        p.count = state.substr(0, bar);
        for (size_t at = bar + 1, end; at < state.size(); at = end + 1) {
            if ((end = state.find(';', at)) == std::string::npos) return false;
            p.records.push_back(state.substr(at, end - at));
        }
        return true;
    };
    Parsed b, a, got;
    if (!parse(before, b) || !parse(after, a) || !parse(s, got)) return false;
    if (got.count == b.count) {
        if (got.records.size() != b.records.size()) return false;
    } else if (got.count != a.count || got.records.size() != a.records.size()) {
        return false;
    }
    for (size_t i = 0; i < got.records.size(); ++i) {
        const bool asBefore = i < b.records.size() && got.records[i] == b.records[i];
        const bool asAfter = i < a.records.size() && got.records[i] == a.records[i];
        if (!asBefore && !asAfter) return false;
    }
    return true;
}

using Accept = std::function<bool(const std::string& before, const std::string& after, const std::string& got)>;

struct Outcome {
    size_t points = 0, images = 0, bad = 0;
    std::string firstBad;
};

class PowerCut : public ::testing::Test {
protected:
    void SetUp() override {
        m_e.cb.safety = 0;
        DATA4* d = d4create(&m_e.cb, table("ledger").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        for (int i = 1; i <= kRows; ++i) ASSERT_EQ(add(d, "R" + std::to_string(i), i, i % 3 ? "" : "note " + std::to_string(i)), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    std::string table(const std::string& name) const { return m_dir.file(name + ".dbf"); }

    // Runs `write` under the recorder and checks every image of every crash point: each must
    // read as the folder did before or as after.
    Outcome cutEverywhere(const std::function<void(CODE4*)>& write, std::vector<std::string> tables = {"ledger"},
                          const std::string& ignoreSyncs = {}, const Accept& accept = {}) {
        Outcome o;
        Recorder rec(m_dir.path());
        if (!ignoreSyncs.empty()) rec.ignoreSyncsOf(ignoreSyncs);
        {
            Engine e;
            e.cb.safety = 0;
            write(&e.cb);
        }
        rec.stop();
        const std::string scratch = m_dir.file("image");
        auto stateAt = [&](const Image& im) {
            Recorder::materialize(im, scratch);
            return stateOf(scratch, tables);
        };
        const std::vector<size_t> points = rec.points();
        const std::string before = stateAt(rec.everythingAt(0));
        const std::string after = stateAt(rec.everythingAt(points.back()));
        EXPECT_EQ(before.find('!'), std::string::npos) << before;
        EXPECT_EQ(after.find('!'), std::string::npos) << after;
        std::vector<Image> seen;
        for (size_t p : points) {
            ++o.points;
            for (Image& im : rec.imagesAt(p, unsigned(p * 7 + 1), 3)) {
                if (std::find(seen.begin(), seen.end(), im) != seen.end()) continue;
                seen.push_back(im);
                ++o.images;
                const std::string s = stateAt(im);
                if (accept ? accept(before, after, s) : s == before || s == after) continue;
                if (o.bad++ == 0) o.firstBad = "at event " + std::to_string(p) + ": " + s + "\n" + rec.describe();
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        return o;
    }
    std::unique_ptr<TempDir> m_folder = memoryFolder();
    TempDir& m_dir = *m_folder;
    Engine m_e;
};

void expectWhole(const Outcome& o, size_t minImages) {
    EXPECT_EQ(o.bad, 0u) << o.firstBad;
    EXPECT_GE(o.images, minImages);
}

TEST_F(PowerCut, AnAppendWithAMemoIsWholeOrAbsent) {
    Outcome o = cutEverywhere([&](CODE4* cb) {
        DATA4* d = d4open(cb, table("ledger").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(add(d, "NEW", 77, std::string(1500, 'm')), 0);
        ASSERT_EQ(d4close(d), 0);
    });
    expectWhole(o, 10);
}

TEST_F(PowerCut, UpdatesKeyChangesAndMemoWritesAreWholeOrAbsent) {
    struct Case {
        const char* what;
        std::function<void(DATA4*)> change;
    };
    const Case cases[] = {
        {"update", [](DATA4* d) { f4assign(d4field(d, "DESC"), std::string(580, 'U').c_str()); }},
        {"key change", [](DATA4* d) {
             f4assign(d4field(d, "REFNUM"), "Z9");
             f4assignDouble(d4field(d, "AMOUNT"), 12345);
         }},
        {"memo write", [](DATA4* d) { f4memoAssign(d4field(d, "NOTES"), std::string(900, 'n').c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = cutEverywhere([&](CODE4* cb) {
            DATA4* d = d4open(cb, table("ledger").c_str());
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d4go(d, 6), 0);
            c.change(d);
            ASSERT_EQ(d4flush(d), 0);
            ASSERT_EQ(d4close(d), 0);
        });
        expectWhole(o, 8);
    }
}

// A change that moves no key puts down no in-use mark: on a table of 50-byte records, one
// within a sector and one across, a name no tag holds must still land whole beside tags that
// agree with it, as must a key change within a sector.
TEST_F(PowerCut, ChangesNoTagSeesLandWholeWithoutAMark) {
    const FIELD4INFO fields[] = {{"REFNUM", 'C', 9, 0, 0}, {"NAME", 'C', 40, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* n = d4create(&m_e.cb, table("narrow").c_str(), fields, tags);
    ASSERT_NE(n, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_EQ(d4appendStart(n, 0), 0);
        f4assign(d4field(n, "REFNUM"), ("N" + std::to_string(i)).c_str());
        f4assign(d4field(n, "NAME"), ("Party " + std::to_string(i)).c_str());
        ASSERT_EQ(d4append(n), 0);
    }
    ASSERT_EQ(d4close(n), 0);
    struct Case {
        const char* what;
        long rec;  // record 3 lies within the first sector, record 9 across the first boundary
        const char* field;
        const char* value;
    };
    const Case cases[] = {{"name within a sector", 3, "NAME", "Changed within"},
                          {"name across a sector", 9, "NAME", "Changed across"},
                          {"key within a sector", 3, "REFNUM", "Z3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = cutEverywhere(
            [&](CODE4* cb) {
                DATA4* d = d4open(cb, table("narrow").c_str());
                ASSERT_NE(d, nullptr);
                ASSERT_EQ(d4go(d, c.rec), 0);
                f4assign(d4field(d, c.field), c.value);
                ASSERT_EQ(d4flush(d), 0);
                ASSERT_EQ(d4close(d), 0);
            },
            {"narrow"});
        expectWhole(o, 2);
    }
}

TEST_F(PowerCut, AppendsUnderTheTableLockArriveTogetherOrNotAtAll) {
    Outcome o = cutEverywhere([&](CODE4* cb) {
        cb->optimizeWrite = OPT4ALL;
        DATA4* d = d4open(cb, table("ledger").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(add(d, "L" + std::to_string(i), 100 + i, "held " + std::to_string(i)), 0);
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(d4close(d), 0);
    });
    expectWhole(o, 10);
}

// Changes kept back under the table lock go down at the unlock; each record of 632 bytes
// crosses a sector, and must show as it was or as it became, never half of each, with the
// append beside them there or not.
TEST_F(PowerCut, ChangesKeptUnderTheTableLockLandWholeAtTheUnlock) {
    Outcome o = cutEverywhere(
        [&](CODE4* cb) {
            cb->optimizeWrite = OPT4ALL;
            DATA4* d = d4open(cb, table("ledger").c_str());
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d4lockAll(d), 0);
            for (long r : {2L, 3L, 7L, 11L}) {
                ASSERT_EQ(d4go(d, r), 0);
                f4assign(d4field(d, "DESC"), std::string(585, char('A' + r)).c_str());
                if (r != 3) f4assignDouble(d4field(d, "AMOUNT"), 1000.0 + double(r));
            }
            ASSERT_EQ(add(d, "HELD", 99), 0);
            ASSERT_EQ(d4unlock(d), 0);
            ASSERT_EQ(d4close(d), 0);
        },
        {"ledger"}, {}, eachRecordBeforeOrAfter);
    expectWhole(o, 20);
}

// A hold's changes made out of record order are gathered into runs that the unlock's journal
// takes as its pages (130 rows of 633 bytes: one run of 82 KB): they land all or none.
TEST_F(PowerCut, ALongRunOfScatteredChangesLandsWholeAtTheUnlock) {
    constexpr long kMany = 130;
    {
        DATA4* d = d4open(&m_e.cb, table("ledger").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long i = kRows + 1; i <= kMany; ++i) ASSERT_EQ(add(d, "R" + std::to_string(i), double(i)), 0);
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    Outcome o = cutEverywhere([&](CODE4* cb) {
        cb->optimizeWrite = OPT4ALL;
        DATA4* d = d4open(cb, table("ledger").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long i = 0, r = 0; i < kMany; ++i) {
            r = (r + 47) % kMany;
            ASSERT_EQ(d4go(d, r + 1), 0);
            f4assign(d4field(d, "DESC"), std::string(580, char('a' + r % 26)).c_str());
        }
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(d4close(d), 0);
    });
    expectWhole(o, 10);
}

// Without write-behind (the default on a shared open, and write optimising off) a change under
// the table lock that crosses a sector must land whole as well, at once or at the unlock.
TEST_F(PowerCut, ChangesUnderTheTableLockWithoutWriteBehindLandWhole) {
    for (int mode : {int(OPT4EXCLUSIVE), int(OPT4OFF)}) {
        SCOPED_TRACE(mode);
        Outcome o = cutEverywhere(
            [&](CODE4* cb) {
                cb->optimizeWrite = mode;
                DATA4* d = d4open(cb, table("ledger").c_str());
                ASSERT_NE(d, nullptr);
                ASSERT_EQ(d4lockAll(d), 0);
                for (long r : {4L, 9L}) {
                    ASSERT_EQ(d4go(d, r), 0);
                    // Each mode's own values: the same again would write nothing new.
                    f4assign(d4field(d, "DESC"), std::string(585, char('K' + r + mode)).c_str());
                    f4assignDouble(d4field(d, "AMOUNT"), 2000.0 + double(r + 100 * mode));
                }
                ASSERT_EQ(d4unlock(d), 0);
                ASSERT_EQ(d4close(d), 0);
            },
            {"ledger"}, {}, eachRecordBeforeOrAfter);
        expectWhole(o, 10);
    }
}

// A plain change whose own transaction would take along what else of the connection waits
// goes down without one: it must still land whole.
TEST_F(PowerCut, APlainChangeBesideWaitingWritesLandsWhole) {
    DATA4* other = d4create(&m_e.cb, table("other").c_str(), kFields, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(add(other, "O1", 1), 0);
    ASSERT_EQ(d4close(other), 0);
    struct Case {
        const char* what;
        std::function<void(CODE4*, DATA4*)> beside;  // leaves something waiting
    };
    const Case cases[] = {
        {"another handle's change waits", [](CODE4*, DATA4* second) {
             ASSERT_EQ(d4go(second, 3), 0);
             f4assign(d4field(second, "DESC"), std::string(585, 'S').c_str());
         }},
        {"another table is held", [&](CODE4* cb, DATA4*) {
             DATA4* o = d4open(cb, table("other").c_str());
             ASSERT_NE(o, nullptr);
             ASSERT_EQ(d4lockAll(o), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char mark = char('P' + (&c - cases));
        Outcome o = cutEverywhere(
            [&](CODE4* cb) {
                DATA4* d = d4open(cb, table("ledger").c_str());
                ASSERT_NE(d, nullptr);
                DATA4* second = d4open(cb, table("ledger").c_str());
                ASSERT_NE(second, nullptr);
                c.beside(cb, second);
                ASSERT_EQ(d4go(d, 6), 0);
                f4assign(d4field(d, "DESC"), std::string(585, mark).c_str());
                f4assignDouble(d4field(d, "AMOUNT"), 600 + mark);
                ASSERT_EQ(d4flush(d), 0);
                ASSERT_EQ(code4closeAll(cb), 0);
            },
            {"ledger"}, {}, eachRecordBeforeOrAfter);
        expectWhole(o, 10);
    }
}

TEST_F(PowerCut, PackReindexAndCreateAreWholeOrAbsent) {
    {
        DATA4* d = d4open(&m_e.cb, table("ledger").c_str());
        ASSERT_NE(d, nullptr);
        for (long r : {2L, 5L, 9L}) {
            ASSERT_EQ(d4go(d, r), 0);
            ASSERT_EQ(d4delete(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }
    {
        SCOPED_TRACE("pack");
        expectWhole(cutEverywhere([&](CODE4* cb) {
                        DATA4* d = d4open(cb, table("ledger").c_str());
                        ASSERT_NE(d, nullptr);
                        ASSERT_EQ(d4pack(d), 0);
                        ASSERT_EQ(d4close(d), 0);
                    }),
                    8);
    }
    {
        SCOPED_TRACE("reindex");
        expectWhole(cutEverywhere([&](CODE4* cb) {
                        DATA4* d = d4open(cb, table("ledger").c_str());
                        ASSERT_NE(d, nullptr);
                        ASSERT_EQ(d4reindex(d), 0);
                        ASSERT_EQ(d4close(d), 0);
                    }),
                    4);
    }
    {
        SCOPED_TRACE("create");
        expectWhole(cutEverywhere(
                        [&](CODE4* cb) {
                            DATA4* d = d4create(cb, table("fresh").c_str(), kFields, kTags);
                            ASSERT_NE(d, nullptr);
                            ASSERT_EQ(d4close(d), 0);
                        },
                        {"ledger", "fresh"}),
                    8);
    }
}

// A create cut part-way leaves no new table or a whole one, never touches another table, and
// once d4create has returned the new table opens in every image.
TEST_F(PowerCut, ACreateTouchesNoOtherTableAndLastsOnceMade) {
    Recorder rec(m_dir.path());
    {
        Engine e;
        DATA4* d = d4create(&e.cb, table("fresh").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4close(d), 0);
    }
    rec.stop();
    const std::string scratch = m_dir.file("image");
    auto stateAt = [&](const Image& im, const char* name) {
        Recorder::materialize(im, scratch);
        return stateOf(scratch, {name});
    };
    const std::string ledger = stateAt(rec.everythingAt(0), "ledger");
    const std::string fresh = stateAt(rec.everythingAt(rec.events().size()), "fresh");
    EXPECT_EQ(fresh, "fresh:0|");
    size_t images = 0;
    for (size_t p : rec.points())
        for (const Image& im : rec.imagesAt(p, unsigned(p + 1), 2)) {
            ++images;
            ASSERT_EQ(stateAt(im, "ledger"), ledger) << "at event " << p;
            const std::string made = stateAt(im, "fresh");
            ASSERT_TRUE(made == "fresh:absent;" || made == fresh) << "at event " << p << ": " << made << "\n"
                                                                  << rec.describe();
        }
    for (const Image& im : rec.imagesAt(rec.events().size(), 9, 4)) EXPECT_EQ(stateAt(im, "fresh"), fresh);
    EXPECT_GE(images, 20u);
}

TEST_F(PowerCut, TransactionsAcrossTwoTablesAreAllOrNothing) {
    {
        DATA4* d = d4create(&m_e.cb, table("cheques").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(add(d, "C1", 1), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        Outcome o = cutEverywhere(
            [&](CODE4* cb) {
                DATA4* a = d4open(cb, table("ledger").c_str());
                DATA4* b = d4open(cb, table("cheques").c_str());
                ASSERT_TRUE(a && b);
                ASSERT_EQ(code4tranStart(cb), 0);
                ASSERT_EQ(add(a, "T1", 501, "receipt"), 0);
                ASSERT_EQ(add(b, "T2", 502), 0);
                ASSERT_EQ(d4go(a, 3), 0);
                f4assignDouble(d4field(a, "AMOUNT"), 3333);
                ASSERT_EQ(d4flush(a), 0);
                ASSERT_EQ(commit ? code4tranCommit(cb) : code4tranRollback(cb), 0);
                ASSERT_EQ(d4close(a), 0);
                ASSERT_EQ(d4close(b), 0);
            },
            {"ledger", "cheques"});
        expectWhole(o, commit ? 20 : 1);
    }
}

// The harness finds damage: with the index's syncs taken for never made, a cut leaves the
// in-use mark off the disk while the record reached it.
TEST_F(PowerCut, TheControlFindsDamageWhenTheIndexSyncsAreLeftOut) {
    Outcome o = cutEverywhere(
        [&](CODE4* cb) {
            DATA4* d = d4open(cb, table("ledger").c_str());
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(add(d, "NEW", 77), 0);
            ASSERT_EQ(d4close(d), 0);
        },
        {"ledger"}, ".mdx");
    EXPECT_GT(o.bad, 0u);
}

}  // namespace
}  // namespace power_cut
