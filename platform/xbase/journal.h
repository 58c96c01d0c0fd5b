// The rollback journal of a transaction: before-images of every byte range a transaction
// overwrites and the original size of every file it writes, kept in files beside the data,
// so that code4tranRollback, or the next process after a crash, puts every file back.
//
// Design note.
//   States of a connection: idle -> active (code4tranStart) -> idle (commit or rollback).
//   The journal files exist only while a transaction has written something:
//     master  <dir of the first file written>/xbase_<id>.xbj  the before-images of all files
//     child   <every other dir written>/xbase_<id>.xbj        names the master (relative)
//   Invariants:
//   1. No data byte is overwritten before its before-image and its file's original size are
//      in the master journal and the journal has been synced (beforeWrite / beforeTruncate).
//   2. The owner holds an exclusive lock on byte 0 of the master and of each child for the
//      whole transaction; a journal whose lock can be taken and which still has its name
//      belongs to a dead process. A journal is made as "<name>.new", locked and its header
//      synced, and only then renamed; the owner removes the name before it lets the lock go
//      (commit, rollback), so a recovery that opened it just before can tell it is finished.
//      A "<name>.new" whose lock can be taken while it still has its name is a dead writer's
//      and recovery removes it; a writer that loses its scratch file that way in the instant
//      before its lock makes it again.
//   3. Commit: every written file is synced (all at once, every sync ended before the next
//      step), then the master is unlinked (the commit point: afterwards the changes stand),
//      then the children are unlinked.
//   4. Rollback (by the owner or by recovery): images are written back, files truncated to
//      their original sizes and synced, then the master is unlinked, then the children.
//      A child whose master is gone is left over from a commit and is simply removed.
//   5. The table code sets header byte 14 of each table while a transaction has written to
//      it (the before-image keeps 0, so a rollback clears it); commit clears it after the
//      commit point unless another journal lies in the table's folder (another process's
//      transaction, live or dead, which then clears or recovers it). A process that finds the flag set, or opens a folder for the first
//      time, runs recoverDirectory before it reads the table.
//   Journal records: type byte, payload length (u32), payload, CRC-32 of the three. A torn
//   record at the tail is ignored: its data write cannot have happened (invariant 1).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xbase {

class File;

class Journal {
public:
    Journal();
    ~Journal();  // an unfinished journal is rolled back
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Called by File before bytes [offset, offset + len) are overwritten / the size changes.
    // sync false: the images are synced by the next call that syncs (a batch of writes
    // images everything first, then syncs once before the first data write).
    [[nodiscard]] int beforeWrite(File& file, uint64_t offset, size_t len, bool sync = true);
    [[nodiscard]] int beforeTruncate(File& file, uint64_t newSize);

    // True once anything was written under this journal.
    bool touched() const { return !m_files.empty(); }
    // 1 when `file` (same inode) has been written under this journal.
    bool touches(const File& file) const;
    // Native paths of the files written so far.
    std::vector<std::string> paths() const;

    // Commit steps 3 above; 0 or e4write (nothing is undone then: the caller rolls back).
    [[nodiscard]] int syncAll();
    [[nodiscard]] int commit();
    // Rollback step 4; 0 or e4rollback.
    [[nodiscard]] int rollback();

    // Rolls back every journal in `dir` whose owner is gone. Returns 0, or e4recover when
    // one could not be rolled back (it stays for the next attempt).
    static int recoverDirectory(const std::string& dir);
    // 1 when `dir` holds a journal that a live transaction owns.
    static int liveJournalIn(const std::string& dir);
    // 1 when `dir` holds any journal, live or left by a crash.
    static int anyJournalIn(const std::string& dir);

    struct Entry;

private:
    int ensureMaster(const std::string& dir);
    int registerFile(File& file, Entry*& out);
    int appendRecord(uint8_t type, const std::string& payload);
    int syncJournal();
    void finish();

    std::string m_id;
    std::string m_masterDir;
    std::unique_ptr<File> m_master;
    uint64_t m_masterSize = 0;
    bool m_dirty = false;
    std::map<std::string, std::unique_ptr<File>> m_children;  // dir -> child journal
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<Entry>> m_files;  // (dev, ino)
    std::vector<Entry*> m_order;
    uint64_t m_generation;  // names this transaction in File::journalSlot
};

}  // namespace xbase
