// The staged swap and its recovery: see staged_restore.h.
#include "core/staged_restore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kPlanName[] = "norva_restore.plan";
constexpr char kStageName[] = "norva_restore.stage";
constexpr char kHeader[] = "NORVA-RESTORE-PLAN ";
constexpr off_t kStateOffset = sizeof kHeader - 1;

RestoreCrashHook g_crashHook = nullptr;
std::mutex g_activeMutex;
std::set<std::string>& Active() {
    static std::set<std::string> folders;
    return folders;
}

void CrashPoint(const char* step) {
    if (g_crashHook) g_crashHook(step);
}

std::string Join(const std::string& a, const std::string& rel) { return a + "/" + rel; }

// One spelling of a folder, so that this process knows its own restores.
std::string Folder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool SyncFd(int fd) { return ::fsync(fd) == 0; }

bool SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = SyncFd(fd);
    ::close(fd);
    return ok;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool LockPlan(int fd, bool wait) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// The folders of `rel` under `root`, made when missing.
bool MakeParents(const std::string& root, const std::string& rel) {
    std::error_code ec;
    fs::create_directories(fs::path(Join(root, rel)).parent_path(), ec);
    return !ec;
}

using PlanEntry = RestorePlanEntry;

// A name the plan may hold: relative, below the data folder, without control bytes.
bool SafeRel(const std::string& rel) {
    if (rel.empty() || rel[0] == '/') return false;
    for (unsigned char c : rel)
        if (c < 0x20 || c == 0x7F) return false;
    for (const fs::path& part : fs::path(rel))
        if (part == "." || part == "..") return false;
    return true;
}

// One entry a line: its kind, the byte length of its name, the name itself. The length
// keeps a name whole whatever bytes it holds.
std::string EntryLine(const PlanEntry& e) {
    return std::string(1, e.kind) + " " + std::to_string(e.rel.size()) + " " + e.rel + "\n";
}

// False when the header does not read. `whole` is false when an entry does not read: a torn
// last line while staging, or a plan this program did not write.
bool ReadPlan(int fd, char& state, std::vector<PlanEntry>& entries, bool& whole) {
    std::string text;
    char buffer[8192];
    ssize_t n;
    whole = true;
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    if (n < 0 || text.size() < size_t(kStateOffset) + 2 || text.compare(0, size_t(kStateOffset), kHeader) != 0)
        return false;
    state = text[size_t(kStateOffset)];
    size_t pos = text.find('\n');
    if (pos == std::string::npos) return false;
    ++pos;
    while (pos < text.size()) {
        const char kind = text[pos];
        size_t digits = pos + 2, end = digits;
        while (end < text.size() && end - digits < 6 && text[end] >= '0' && text[end] <= '9') ++end;
        if (pos + 1 >= text.size() || text[pos + 1] != ' ' || end == digits || end >= text.size() || text[end] != ' ') {
            whole = false;
            break;
        }
        const size_t length = std::stoul(text.substr(digits, end - digits));
        const size_t name = end + 1;
        if (name + length >= text.size() || text[name + length] != '\n') {
            whole = false;
            break;
        }
        PlanEntry e{kind, text.substr(name, length)};
        if (!SafeRel(e.rel) || std::string("RAXD").find(kind) == std::string::npos) {
            whole = false;
            break;
        }
        entries.push_back(std::move(e));
        pos = name + length + 1;
    }
    return true;
}

bool WriteState(int fd, char state) {
    return ::pwrite(fd, &state, 1, kStateOffset) == 1 && SyncFd(fd);
}

// Undoes the moves of a plan in state M; idempotent, so a recovery cut short runs again.
bool RollBack(const std::string& data, const std::string& stage, const std::vector<PlanEntry>& entries) {
    bool ok = true;
    std::set<std::string> dirs{data};
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::string live = Join(data, it->rel);
        const std::string old = Join(Join(stage, "old"), it->rel);
        const std::string staged = Join(Join(stage, "new"), it->rel);
        dirs.insert(fs::path(live).parent_path().string());
        switch (it->kind) {
        case 'R':
        case 'X':
            if (Exists(old) && ::rename(old.c_str(), live.c_str()) != 0) ok = false;
            break;
        case 'A':
            if (!Exists(staged) && Exists(live) && ::unlink(live.c_str()) != 0) ok = false;
            break;
        case 'D':
            ::rmdir(live.c_str());
            break;
        default:
            break;
        }
    }
    for (const std::string& d : dirs)
        if (Exists(d)) SyncDir(d);
    return ok;
}

void RemoveStage(const std::string& stage) {
    std::error_code ec;
    fs::remove_all(stage, ec);
}

// Removes the plan (the owner still holds its lock) and syncs the folder naming it.
void RemovePlan(const std::string& data, const std::string& plan) {
    ::unlink(plan.c_str());
    SyncDir(data);
}

}  // namespace

void SetRestoreCrashHook(RestoreCrashHook hook) { g_crashHook = hook; }

int RecoverStagedRestore(const std::string& folder) {
    if (folder.empty()) return 0;
    const std::string dataFolder = Folder(folder);
    const std::string plan = Join(dataFolder, kPlanName);
    const std::string stage = Join(dataFolder, kStageName);
    {
        std::lock_guard<std::mutex> lock(g_activeMutex);
        if (Active().count(dataFolder)) return 0;
    }
    int fd = ::open(plan.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // A stage without a plan was never begun: its plan is made first.
        return 0;
    }
    int result = 0;
    if (LockPlan(fd, true)) {
        struct stat held {}, named {};
        // Removed while we waited: its owner finished it.
        if (::fstat(fd, &held) == 0 && ::stat(plan.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            char state = 0;
            bool whole = true;
            std::vector<PlanEntry> entries;
            if (!ReadPlan(fd, state, entries, whole)) {
                // A plan torn while its header was written: nothing live was touched yet.
                state = 'S';
                entries.clear();
            }
            // Moving began only after every entry was written, so an entry that does not
            // read then cannot be undone from here: the plan stays for the next try.
            if (state == 'M' && (!whole || !RollBack(dataFolder, stage, entries))) {
                result = -1;
            } else {
                RemoveStage(stage);
                RemovePlan(dataFolder, plan);
                result = 1;
            }
        }
    } else {
        result = -1;
    }
    ::close(fd);
    return result;
}

StagedRestore::StagedRestore(std::string dataFolder)
    : m_data(Folder(std::move(dataFolder))), m_stage(Join(m_data, kStageName)), m_plan(Join(m_data, kPlanName)) {}

StagedRestore::~StagedRestore() { Discard(); }

void StagedRestore::Discard() {
    if (m_fd < 0) return;
    if (!m_swapped) {
        // Nothing live was moved (or every move was undone): the stage goes.
        RemoveStage(m_stage);
        RemovePlan(m_data, m_plan);
    }
    ::close(m_fd);
    m_fd = -1;
    std::lock_guard<std::mutex> lock(g_activeMutex);
    Active().erase(m_data);
}

bool StagedRestore::Begin(std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (m_fd >= 0) return fail("a restore is already staged");
    if (RecoverStagedRestore(m_data) < 0) return fail("an earlier restore could not be undone");
    RemoveStage(m_stage);
    m_fd = ::open(m_plan.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0) return fail("the restore plan cannot be created");
    if (!LockPlan(m_fd, false)) {
        ::close(m_fd);
        m_fd = -1;
        return fail("the restore plan cannot be locked");
    }
    {
        std::lock_guard<std::mutex> lock(g_activeMutex);
        Active().insert(m_data);
    }
    const std::string header = std::string(kHeader) + "S\n";
    std::error_code ec;
    if (::write(m_fd, header.data(), header.size()) != ssize_t(header.size()) || !SyncFd(m_fd) || !SyncDir(m_data) ||
        !fs::create_directories(Join(m_stage, "new"), ec) || !fs::create_directories(Join(m_stage, "old"), ec)) {
        Discard();
        return fail("the restore cannot be staged in the data folder");
    }
    return true;
}

std::string StagedRestore::StagePath(const std::string& rel) {
    const std::string root = Join(m_stage, "new");
    if (!MakeParents(root, rel)) return std::string();
    return Join(root, rel);
}

void StagedRestore::Replace(const std::string& rel) { m_replace.push_back(rel); }
void StagedRestore::Remove(const std::string& rel) { m_remove.push_back(rel); }

bool StagedRestore::WritePlan(std::vector<PlanEntry>& planned, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    planned.clear();
    std::set<std::string> created;
    for (const std::string& rel : m_replace) {
        const std::string parent = fs::path(rel).parent_path().string();
        if (!parent.empty() && !Exists(Join(m_data, parent)) && created.insert(parent).second)
            planned.push_back({'D', parent});
    }
    for (const std::string& rel : m_remove) planned.push_back({'X', rel});
    for (const std::string& rel : m_replace) planned.push_back({Exists(Join(m_data, rel)) ? 'R' : 'A', rel});
    std::string text;
    for (const PlanEntry& e : planned) {
        if (!SafeRel(e.rel)) return fail("the restore plan cannot be written");
        text += EntryLine(e);
    }
    for (const std::string& rel : m_replace)
        if (!MakeParents(Join(m_stage, "old"), rel)) return fail("the restore cannot be staged in the data folder");
    for (const std::string& rel : m_remove)
        if (!MakeParents(Join(m_stage, "old"), rel)) return fail("the restore cannot be staged in the data folder");
    if (::lseek(m_fd, 0, SEEK_END) < 0 || ::write(m_fd, text.data(), text.size()) != ssize_t(text.size()) ||
        !SyncFd(m_fd))
        return fail("the restore plan cannot be written");
    // The recovery acts on what it reads back, so that must be what was planned.
    char state = 0;
    bool whole = true;
    std::vector<PlanEntry> read;
    if (!ReadPlan(m_fd, state, read, whole) || !whole || state != 'S' || read.size() != planned.size())
        return fail("the restore plan cannot be written");
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].kind != planned[i].kind || read[i].rel != planned[i].rel)
            return fail("the restore plan cannot be written");
    return true;
}

bool StagedRestore::Swap(std::string* reason) {
    if (m_fd < 0) {
        if (reason) *reason = "nothing is staged";
        return false;
    }
    SyncDir(Join(m_stage, "new"));
    // The swap acts on the entries it planned, never on what it reads back.
    std::vector<PlanEntry> entries;
    if (!WritePlan(entries, reason)) return false;
    CrashPoint("restore.staged");
    if (!WriteState(m_fd, 'M')) {
        if (reason) *reason = "the restore plan cannot be written";
        return false;
    }
    bool ok = true;
    bool first = true;
    std::set<std::string> dirs{m_data};
    for (const PlanEntry& e : entries)
        if (e.kind == 'D' && ::mkdir(Join(m_data, e.rel).c_str(), 0777) != 0 && errno != EEXIST) ok = false;
    for (const PlanEntry& e : entries) {
        if (!ok) break;
        if (e.kind != 'R' && e.kind != 'X') continue;
        const std::string live = Join(m_data, e.rel);
        if (::rename(live.c_str(), Join(Join(m_stage, "old"), e.rel).c_str()) != 0) {
            ok = false;
            break;
        }
        dirs.insert(fs::path(live).parent_path().string());
        if (first) CrashPoint("restore.moved");
        first = false;
    }
    for (const PlanEntry& e : entries) {
        if (!ok) break;
        if (e.kind != 'R' && e.kind != 'A') continue;
        const std::string live = Join(m_data, e.rel);
        if (::rename(Join(Join(m_stage, "new"), e.rel).c_str(), live.c_str()) != 0) {
            ok = false;
            break;
        }
        dirs.insert(fs::path(live).parent_path().string());
    }
    if (ok)
        for (const std::string& d : dirs)
            if (!SyncDir(d)) ok = false;
    if (ok) CrashPoint("restore.before_done");
    if (!ok || !WriteState(m_fd, 'D')) {
        // Put everything back while this process still holds the plan.
        if (RollBack(m_data, m_stage, entries)) {
            RemoveStage(m_stage);
            RemovePlan(m_data, m_plan);
        }
        m_swapped = true;  // what is left is for the recovery
        if (reason) *reason = "the files could not be moved into place";
        return false;
    }
    CrashPoint("restore.done");
    m_swapped = true;
    RemoveStage(m_stage);
    RemovePlan(m_data, m_plan);
    Discard();
    return true;
}
