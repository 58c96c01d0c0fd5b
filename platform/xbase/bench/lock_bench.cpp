// Locks under contention: 8 processes x 500 postings. Three runs: one record lock (d4lock)
// with the default wait (WAIT4EVER); lock lists taken with code4lock, with the default wait,
// a record of the ledger (d4lockAdd) and the append lock of the log (d4lockAddAppend); and
// lists with the trust's own settings (2 attempts, each table whole with d4lockAddAll, a
// transaction per posting). Prints the longest wait, the 99th percentile, the longest run of
// commits by one process while others still post, the turns (commits by another process
// than the one before), the refusals, where the holds longer than the trust's budget spent
// their time, and how each refusal gave up. A benchmark, not a test: nothing is asserted.
#include "platform/xbase/lock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProcs = 8;
constexpr int kPosts = 500;

const FIELD4INFO kLedger[] = {{"REFNUM", 'C', 9, 0, 0}, {"CLOSINGBAL", 'N', 14, 2, 0}, {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kLog[] = {{"REFNUM", 'C', 9, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"BALANCE", 'N', 14, 2, 0},
                           {nullptr, 0, 0, 0, 0}};

// The steps of one posting between code4lock and code4unlock.
constexpr int kSteps = 5;
const char* const kStepNames[kSteps] = {"start", "record", "append", "commit", "unlock"};

// How the postings lock: one record with d4lock, or a lock list (default wait or the trust's).
enum class Mode { kRecord, kList, kTrust };

struct Result {
    long longestMs = 0;
    double p99Ms = 0;
    size_t longestRun = 0;
    size_t turns = 0;
    long refused = 0;
    long lost = 0;
    double seconds = 0;
    long longestHoldMs = 0;
    long holdsOverBudget = 0;
    long refusedBehindLongHold = 0;  // refusals during which one holder held longer than the budget
    // Where the holds over the budget spent their time, in the steps of a posting.
    long longHoldStepMicros[kSteps] = {};
    long longestStepMicros[kSteps] = {};
};

constexpr long kTrustBudgetMicros = 100000;  // 2 attempts, lockDelay 10: 100 ms

long micros(Clock::time_point t) {
    return long(std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count());
}

bool makeTables(const std::string& dir) {
    CODE4 cb{};
    code4init(&cb);
    cb.errOff = 1;
    cb.safety = 0;
    DATA4* l = d4create(&cb, (dir + "/ledgers.dbf").c_str(), kLedger, nullptr);
    DATA4* t = d4create(&cb, (dir + "/transact.dbf").c_str(), kLog, nullptr);
    bool ok = l && t && d4appendStart(l, 0) == 0;
    if (ok) {
        d4blank(l);
        f4assign(d4field(l, "REFNUM"), "TRUST");
        ok = d4append(l) == 0;
    }
    code4initUndo(&cb);
    return ok;
}

// One process's postings; writes its waits (microseconds) and refusals to `out`, and one
// letter per commit to the shared order log.
int post(const std::string& dir, int who, Mode mode, int startFd) {
    const bool trustSettings = mode == Mode::kTrust;
    CODE4 cb{};
    code4init(&cb);
    cb.errOff = 1;
    if (trustSettings) {
        cb.lockAttempts = 2;
        cb.lockDelay = 10;
    } else {
        cb.lockAttempts = WAIT4EVER;
    }
    code4unlockAutoSet(&cb, 0);
    DATA4* ledgers = d4open(&cb, (dir + "/ledgers.dbf").c_str());
    DATA4* transact = d4open(&cb, (dir + "/transact.dbf").c_str());
    int order = ::open((dir + "/order.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (!ledgers || !transact || order < 0) return 1;
    char go;
    if (::read(startFd, &go, 1) < 0) return 2;  // all start together: the pipe closes
    std::vector<long> waits;
    std::vector<std::pair<long, long>> holds, refusals;  // from, to (the clock is system-wide)
    std::vector<xbase::RefusalNote> notes;                // how each refusal gave up
    std::vector<std::array<long, kSteps>> steps;          // each hold's steps, microseconds
    long refused = 0;
    for (int i = 0; i < kPosts;) {
        code4lockClear(&cb);
        if (trustSettings) {
            d4lockAddAll(ledgers);
            d4lockAddAll(transact);
        } else {
            d4lockAdd(ledgers, 1);
            d4lockAddAppend(transact);
        }
        auto t0 = Clock::now();
        int rc = mode == Mode::kRecord ? d4lock(ledgers, 1) : code4lock(&cb);
        const auto t1 = Clock::now();
        waits.push_back(long(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()));
        if (rc != 0) {
            refusals.emplace_back(micros(t0), micros(t1));
            notes.push_back(xbase::lastRefusal());
            ++refused;  // the user would see the lock message and post again
            cb.errorCode = 0;
            continue;
        }
        std::array<long, kSteps> step{};
        auto lap = Clock::now();
        auto endStep = [&](int n) {
            const auto now = Clock::now();
            step[size_t(n)] = long(std::chrono::duration_cast<std::chrono::microseconds>(now - lap).count());
            lap = now;
        };
        if (trustSettings && code4tranStart(&cb) != 0) return 3;
        endStep(0);
        if (d4go(ledgers, 1) != 0) return 4;
        double balance = f4double(d4field(ledgers, "CLOSINGBAL")) + 1;
        f4assignDouble(d4field(ledgers, "CLOSINGBAL"), balance);
        if (d4flush(ledgers) != 0) return 5;
        endStep(1);
        if (mode == Mode::kRecord) {
            char letter = char('a' + who);
            if (::write(order, &letter, 1) != 1) return 9;
            if (d4unlock(ledgers) != 0) return 10;
            endStep(4);
            holds.emplace_back(micros(t1), micros(Clock::now()));
            steps.push_back(step);
            ++i;
            continue;
        }
        if (d4appendStart(transact, 0) != 0) return 6;
        d4blank(transact);
        f4assign(d4field(transact, "REFNUM"), "TRUST");
        f4assignDouble(d4field(transact, "AMOUNT"), 1);
        f4assignDouble(d4field(transact, "BALANCE"), balance);
        if (d4append(transact) != 0) return 7;
        endStep(2);
        if (trustSettings && code4tranCommit(&cb) != 0) return 8;
        endStep(3);
        char letter = char('a' + who);
        if (::write(order, &letter, 1) != 1) return 9;
        if (code4unlock(&cb) != 0) return 10;
        endStep(4);
        holds.emplace_back(micros(t1), micros(Clock::now()));
        steps.push_back(step);
        ++i;
    }
    std::ofstream out(dir + "/waits" + std::to_string(who));
    out << refused << "\n";
    for (long w : waits) out << w << "\n";
    std::ofstream spans(dir + "/spans" + std::to_string(who));
    for (size_t h = 0; h < holds.size(); ++h) {
        spans << "H " << holds[h].first << " " << holds[h].second;
        for (long us : steps[h]) spans << " " << us;
        spans << "\n";
    }
    for (size_t k = 0; k < refusals.size(); ++k) {
        const xbase::RefusalNote& n = notes[k];
        spans << "R " << refusals[k].first << " " << refusals[k].second << " " << int(n.how) << " " << n.waitedMillis
              << " " << n.headMillis << " " << n.idleMillis << " " << int(n.sawWork) << " " << n.listTable << "\n";
    }
    code4initUndo(&cb);
    return 0;
}

Result run(Mode mode) {
    Result r;
    std::string tmpl = (fs::temp_directory_path() / "xbase_lock_bench_XXXXXX").string();
    if (!::mkdtemp(tmpl.data()) || !makeTables(tmpl)) {
        std::perror("lock bench folder");
        std::exit(1);
    }
    const std::string dir = tmpl;
    int start[2];
    if (::pipe(start) != 0) std::exit(1);
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            ::_exit(post(dir, p, mode, start[0]));
        }
        kids.push_back(pid);
    }
    ::close(start[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every process open and waiting
    auto t0 = Clock::now();
    ::close(start[1]);
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "a posting process failed: %d\n", status);
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<long> waits;
    for (int p = 0; p < kProcs; ++p) {
        std::ifstream in(dir + "/waits" + std::to_string(p));
        long refused = 0, w;
        in >> refused;
        r.refused += refused;
        while (in >> w) waits.push_back(w);
    }
    std::vector<std::pair<long, long>> holds, refusals;
    std::vector<std::array<long, 6>> notes;  // how, waited, as head, idle, saw work, list table
    for (int p = 0; p < kProcs; ++p) {
        std::ifstream in(dir + "/spans" + std::to_string(p));
        char kind;
        long from, to;
        while (in >> kind >> from >> to) {
            if (kind == 'R') {
                refusals.emplace_back(from, to);
                std::array<long, 6> n{};
                for (long& v : n) in >> v;
                notes.push_back(n);
                continue;
            }
            holds.emplace_back(from, to);
            std::array<long, kSteps> step{};
            for (long& us : step) in >> us;
            if (to - from <= kTrustBudgetMicros) continue;
            for (int n = 0; n < kSteps; ++n) {
                r.longHoldStepMicros[n] += step[size_t(n)];
                r.longestStepMicros[n] = std::max(r.longestStepMicros[n], step[size_t(n)]);
            }
        }
    }
    for (auto [from, to] : holds) {
        r.longestHoldMs = std::max(r.longestHoldMs, (to - from) / 1000);
        if (to - from > kTrustBudgetMicros) ++r.holdsOverBudget;
    }
    // A refusal is the budget's when some holder kept the tables longer than one budget
    // while the refused process waited; any other would be a fault of the queue.
    for (auto [rf, rt] : refusals)
        for (auto [hf, ht] : holds)
            if (ht - hf > kTrustBudgetMicros && hf < rt && ht > rf) {
                ++r.refusedBehindLongHold;
                break;
            }
    // Each refusal: how it gave up, the holds its wait overlapped (how many, the longest) and
    // the longest time in it with no hold (hand-overs between holders, a list holding its
    // earlier tables while it waits for a later one).
    static const char* const kHow[] = {"?", "in line", "as head", "at cap", "retry"};
    for (size_t k = 0; k < refusals.size(); ++k) {
        const auto [rf, rt] = refusals[k];
        const auto& n = notes[k];
        std::vector<std::pair<long, long>> in;
        for (size_t h = 0; h < holds.size(); ++h)
            if (holds[h].first < rt && holds[h].second > rf) in.push_back(holds[h]);
        std::sort(in.begin(), in.end());
        long gap = 0, at = rf, longest = 0;
        for (auto [hf, ht] : in) {
            gap = std::max(gap, hf - at);
            at = std::max(at, ht);
            longest = std::max(longest, ht - hf);
        }
        gap = std::max(gap, rt - at);
        std::printf("  refused: %s after %ld ms (as head %ld, idle %ld, saw work %ld, list table %ld); %zu holds in it, "
                    "longest %ld ms, longest time without a hold %.1f ms\n",
                    kHow[std::clamp<long>(n[0], 0, 4)], n[1], n[2], n[3], n[4], n[5], in.size(), longest / 1000,
                    double(gap) / 1000.0);
    }
    std::sort(waits.begin(), waits.end());
    if (!waits.empty()) {
        r.longestMs = waits.back() / 1000;
        r.p99Ms = double(waits[std::min(waits.size() - 1, size_t(double(waits.size()) * 0.99))]) / 1000.0;
    }
    std::ifstream log(dir + "/order.log");
    std::string order((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Runs count while another process still has postings to make: up to the last commit
    // of the second process to finish.
    std::vector<size_t> last(kProcs, 0);
    for (size_t i = 0; i < order.size(); ++i) last[size_t(order[i] - 'a')] = i;
    std::sort(last.begin(), last.end());
    const size_t until = kProcs > 1 ? last[kProcs - 2] : order.size();
    for (size_t i = 0, run = 0; i < order.size(); ++i) {
        run = i > 0 && order[i] == order[i - 1] ? run + 1 : 1;
        if (i <= until) r.longestRun = std::max(r.longestRun, run);
        if (run == 1) ++r.turns;
    }
    {
        CODE4 cb{};
        code4init(&cb);
        cb.errOff = 1;
        DATA4* l = d4open(&cb, (dir + "/ledgers.dbf").c_str());
        if (l && d4go(l, 1) == 0) r.lost = long(kProcs) * kPosts - long(f4double(d4field(l, "CLOSINGBAL")));
        code4initUndo(&cb);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace

int main() {
    double load[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("locks: %d processes x %d postings, %u cores, load %.2f before the run\n", kProcs, kPosts,
                std::thread::hardware_concurrency(), load[0]);
    for (Mode mode : {Mode::kRecord, Mode::kList, Mode::kTrust}) {
        Result r = run(mode);
        static const char* const kNames[] = {"WAIT4EVER (one record, d4lock):", "WAIT4EVER (list: record + append lock):",
                                             "trust settings (2 attempts, tables whole, tx):"};
        std::printf("%-44s longest wait %5ld ms, 99th percentile %7.2f ms, longest run %3zu, turns %zu, refused %ld, "
                    "lost %ld, %.2f s\n",
                    kNames[int(mode)], r.longestMs, r.p99Ms, r.longestRun, r.turns, r.refused, r.lost, r.seconds);
        std::printf("%-44s longest hold %5ld ms, holds over 100 ms %ld, refusals behind such a hold %ld of %ld\n", "",
                    r.longestHoldMs, r.holdsOverBudget, r.refusedBehindLongHold, r.refused);
        if (r.holdsOverBudget > 0) {
            std::printf("%-44s the holds over 100 ms, by step (all / longest, ms):", "");
            for (int n = 0; n < kSteps; ++n)
                std::printf(" %s %.1f / %.1f", kStepNames[n], double(r.longHoldStepMicros[n]) / 1000.0,
                            double(r.longestStepMicros[n]) / 1000.0);
            std::printf("\n");
        }
    }
    return 0;
}
