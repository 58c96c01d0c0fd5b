// The swap of a data folder's files for staged copies (the restore of a backup), and the
// recovery that puts the folder back as it was when a swap was cut short. Window-free; paths
// here are native, relative paths name files below the data folder in their spelling on disk.
//
// Design note.
//   Files: the plan "<data>/norva_restore.plan" and the stage "<data>/norva_restore.stage/"
//   with "new/<rel>" (the staged files) and "old/<rel>" (live files moved aside).
//   The plan's first line is "NORVA-RESTORE-PLAN <state>", the state one byte at a fixed
//   offset, rewritten in place and synced: S staging, M moving, D done. Its entries follow,
//   one a line, each "<kind> <length> <rel>" with the byte length of <rel>: R a staged file
//   replacing a live one, A a staged file with no live one, X a live file removed, D a
//   folder the swap creates. The swap acts on the entries it planned; the plan read back
//   must equal them. A name holding a control byte, "." or "..", or a leading "/" is refused.
//   Invariants:
//   1. Nothing live is touched while the state is S; the entries are written and synced
//      before the state becomes M; so a plan in S means "remove the stage".
//   2. In M every live file is first renamed into old/, then the staged one renamed into its
//      place; renames are atomic, so each file is either live, moved aside, or replaced.
//   3. The state becomes D only after every rename and the folders holding them are synced;
//      from then on the restored state stands, and what is left is removing the stage.
//   4. The owner holds an exclusive lock on the plan from its creation until it has removed
//      it; a recovery waits for that lock, and one that gets it on a plan no longer named has
//      nothing to do. A plan this process is carrying out is left alone.
//   Recovery of M: every "old" file goes back over its place (undoing a replace), a file an
//   "A" entry moved in goes, created folders go when empty; then the stage and the plan.
#pragma once

#include <string>
#include <vector>

// One entry of the plan.
struct RestorePlanEntry {
    char kind;
    std::string rel;
};

class StagedRestore {
public:
    explicit StagedRestore(std::string dataFolder);
    // A stage not swapped is removed; a swap cut short by a failure has been undone.
    ~StagedRestore();
    StagedRestore(const StagedRestore&) = delete;
    StagedRestore& operator=(const StagedRestore&) = delete;

    // Recovers an older plan, then creates the stage and the locked plan (state S). False
    // with `reason` when that cannot be done.
    bool Begin(std::string* reason = nullptr);
    // Where the staged copy of `rel` is written; its folders are made. "" on failure.
    std::string StagePath(const std::string& rel);
    // The swap's lists: staged files moved into place, live files moved aside.
    void Replace(const std::string& rel);
    void Remove(const std::string& rel);
    // Writes the plan and swaps. True when the restored files stand; false when a step
    // failed, after every file was put back as it was.
    bool Swap(std::string* reason = nullptr);

    const std::string& Stage() const { return m_stage; }

private:
    bool WritePlan(std::vector<RestorePlanEntry>& planned, std::string* reason);
    void Discard();
    std::string m_data, m_stage, m_plan;
    int m_fd = -1;
    bool m_swapped = false;
    std::vector<std::string> m_replace, m_remove;
};

// Runs before anything opens a table of `dataFolder`: finishes or undoes an unfinished plan.
// 0 nothing to do, 1 a plan was recovered, -1 one could not be (it stays for the next try).
int RecoverStagedRestore(const std::string& dataFolder);

// Crash hook for tests, called at "restore.staged" (the plan written, nothing live moved),
// "restore.moved" (after the first live file was moved aside), "restore.before_done" and
// "restore.done".
using RestoreCrashHook = void (*)(const char* step);
void SetRestoreCrashHook(RestoreCrashHook hook);
