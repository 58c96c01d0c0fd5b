// The rollback journal of a transaction. A transaction's writes of table records, index
// blocks and memo blocks are held in its own pages until the commit (but for a long run of a
// table's growth, invariant 6); reads through the transaction's files see them, other
// connections see the files as they were. The commit
// writes the before-image of every byte range it is about to change (a page's bytes that
// equal the file's are neither imaged nor written), and the size of every file it writes,
// to journal files beside the data, syncs them once, and only then writes the pages; code4tranRollback before the commit only drops the pages, and the next
// process after a crash in the commit puts every file back from the journal.
//
// Design note.
//   States of a connection: idle -> active (code4tranStart) -> idle (commit or rollback).
//   Journal files exist only while a commit runs, or once a table's growth went ahead
//   (invariant 6), or after a crash in either:
//     master  <dir of the first file written>/xbase_<id>.xbj  the before-images of all files
//     child   <every other dir written>/xbase_<id>.xbj        names the master (relative)
//   Growth ahead, once a table's pages hold more than 1 MB past its size: make the journals,
//   record the table's size and the image of its flag ("growth.imaged"); sync the master,
//   the table's child and their folders at once ("growth.journaled"); write the flag, then
//   the growth ("growth.write" after each run), and every later write past that size goes
//   straight to the table.
//   A rewrite ahead (a pack of a long table, from its first removed record): make the
//   journals, record the table's size, the image of its flag and of every byte from the
//   rewrite's start to that size ("ahead.imaged"); sync as for growth ("ahead.journaled");
//   write the flag and whatever the pages held from that start ("ahead.write" after each
//   run), and every later write from there goes straight to the table.
//   The commit, in sync rounds (every sync of a round runs at once, and a round begins
//   only once every sync of the one before has returned):
//     make the journals ("journal.created", "journal.staged"), image every file into the
//     master, put the early ranges down ("journal.flagged");
//     round 1: the journals and their folders ("journal.write");
//     round 2: the pages are written ("data.write" / "index.write" after each run), then
//       every written file is synced ("commit.synced");
//     round 3: the master is unlinked, the commit point; round 4: its folder
//       ("commit.unlinked"); then the children are unlinked.
//   Invariants:
//   1. No data byte reaches a file before its before-image and its file's original size are
//      in the master journal and round 1 has synced the journal and its folder; the only
//      exceptions are the early ranges (invariant 5), which recovery needs to see and which
//      mean nothing without a journal, and a table's growth past its original size
//      (invariant 6), which no reader counts and which recovery cuts off. So a kill before
//      round 2 leaves every file's counted content as it was, whatever state the journal is
//      in, and recovery puts its size back.
//   2. The owner holds an exclusive lock on byte 0 of the master and of each child from
//      before it has its name until after its name is gone; a journal whose lock can be
//      taken and which still has its name belongs to a dead process. A journal is made as
//      "<name>.new", locked and its header written, and only then renamed; the owner
//      removes the name before it lets the lock go (commit, rollback), so a recovery that
//      opened it just before can tell it is finished. A "<name>.new" whose lock can be
//      taken while it still has its name is a dead writer's and recovery removes it; a
//      writer that loses its scratch file that way in the instant before its lock makes
//      it again.
//   3. The images are of the files as they stand at the commit, under the transaction's
//      locks: nobody else writes what it wrote meanwhile. A torn or missing tail of the
//      journal after a kill or power loss before round 1 ended holds images equal to the
//      files (invariant 1), so rolling it back changes nothing.
//   4. The commit point is the master's unlink after round 2: before it, recovery restores
//      every image and cuts every file to its original size; after it, the changes stand.
//      A child whose master is gone is left over from a commit and is simply removed.
//      Rollback after a failed commit (by the owner or by recovery) writes the images
//      back, cuts the files, syncs them, then unlinks the master, then the children.
//   5. Early ranges: the table code marks header byte 14 of each table it writes (its
//      incomplete-transaction flag). The commit writes those bytes as soon as the master
//      has its name and before any other data, so a process that takes a lock of the table
//      while the commit runs, or after it died, recovers first; their before-image is 0,
//      so a rollback clears them. A flag left by a power loss without its journal finds no
//      live journal and is cleared by the next reader. Commit clears the flag after the
//      commit point unless another journal lies in the table's folder (another process's
//      transaction, live or dead, which then clears or recovers it). A process that finds
//      the flag set, or opens a folder for the first time, runs recoverDirectory before it
//      reads the table.
//   6. Growth ahead: a table's bytes at or past its original size (the record count in its
//      header does not reach them, and the end mark before them is an imaged byte that
//      stays in the pages) may go down before the commit, only once (a) the master holds
//      the table's record with that size and the image of its flag, (b) those records, the
//      child journal of the table's folder and both folders are synced, and (c) the flag
//      is on the disk. The size is read then, under the transaction's append or table lock
//      (growth in the pages means the transaction holds one, and keeps it to its end), so
//      nobody else can have grown the file past it. The record is written once: the commit
//      images the rest of the file against that same size, so a rollback, the owner's or
//      recovery's, cuts every byte of the run off. The flag makes a process that already has
//      the table open recover before it reads or writes past the count; a power loss can
//      leave bytes past the end only with the synced record that cuts them off. Only tables
//      go ahead, never after a truncate in the transaction; index and memo growth stays in
//      the pages. A transaction that never holds 1 MB of a table's growth (a posting) has
//      no journal before its commit and commits in its four rounds.
//   7. Rewrite ahead: a table's bytes from an offset F below its size may go down before
//      the commit once (a) the master holds the table's record with its size, the image of
//      its flag and the image of every byte of [F, size), (b) those records, the table's
//      child journal and both folders are synced, and (c) the flag is on the disk; it is
//      invariant 6 with F for the size, and the images make a rollback (the owner's or
//      recovery's) put [F, size) back as well as cut the growth off. Asked for only by a
//      pack in a transaction of its own whose rewrite passes 1 MB, under the table lock,
//      before its first move and never after a truncate, so the images are of the file as
//      it stood (invariant 3). Readers that hold no lock may meet moved records in
//      [F, size) before the commit; the count and the indexes stay as they were.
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

    // The transaction's writes, called by File: held in pages until the commit.
    [[nodiscard]] int stageWrite(File& file, uint64_t offset, const void* buf, size_t len);
    // The same for bytes in a buffer that the journal takes as their page (leaving `bytes`
    // empty) where they fall on no page yet, else copies: a table's gathered changes are
    // then not copied again into fresh memory.
    [[nodiscard]] int stageOwned(File& file, uint64_t offset, std::string& bytes);
    [[nodiscard]] int stageTruncate(File& file, uint64_t newSize);
    // The staged bytes of [offset, offset + len) go down at the commit as soon as the master
    // has its name, before any other data (invariant 5).
    [[nodiscard]] int markEarly(File& file, uint64_t offset, size_t len);
    // The table's bytes from `from` on go straight to the file from now on, imaged first
    // (invariant 7): for a rewrite of a long run of a table (a pack), which would otherwise
    // wait in the pages whole. Does nothing where a table may not go ahead (not flagged, cut
    // in this transaction). 0, or e4write / e4trans.
    [[nodiscard]] int writeAhead(File& file, uint64_t from);
    // A write past the pages (File::writeUnjournaled) keeps the staged copy of those bytes.
    void noteDirectWrite(const File& file, uint64_t offset, const void* buf, size_t len);
    // Reads and size of `file` as the transaction sees it: 1 when it has staged writes (the
    // answer is then in `got` / `size`), 0 when the file on disk is the answer.
    int readStaged(const File& file, uint64_t offset, void* buf, size_t len, size_t& got, int& rc);
    int stagedSize(const File& file, int64_t& size);

    // True once anything was written under this journal.
    bool touched() const { return !m_files.empty(); }
    // 1 when `file` (same inode) has been written under this journal.
    bool touches(const File& file) const;

    // The commit (design note above); 0 or e4write / e4trans, in which case the caller rolls
    // back (with whatever the journal holds by then).
    [[nodiscard]] int commit();
    // Drops the pages, and puts the files back from the journal when a commit had begun
    // (invariant 4); 0 or e4rollback.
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
    int makeJournals();
    int registerFile(const File& file, bool create, Entry*& out);
    Entry* findEntry(const File& file);
    int appendRecord(uint8_t type, const std::string& payload);
    int recordFile(const Entry& e, uint64_t original);
    int imageRange(Entry& e, const File& disk, uint64_t from, uint64_t to);
    int imageBytes(Entry& e, uint64_t at, const char* before, size_t n, bool fresh);
    int planPage(Entry& e, const File& disk, uint64_t at, const std::string& bytes, uint64_t comparable);
    int flushRecords();
    int imageEntry(Entry& e, const File& disk);
    int writeGrowthAhead(Entry& e, File& file);
    static bool mayGoAhead(const Entry& e);
    int goAhead(Entry& e, File& file, uint64_t from, const std::string& step);
    int writeEntry(Entry& e, File& disk);
    void finish();

    std::string m_id;
    std::string m_masterDir;
    std::unique_ptr<File> m_master;
    uint64_t m_masterSize = 0;
    std::map<std::string, std::unique_ptr<File>> m_children;  // dir -> child journal
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<Entry>> m_files;  // (dev, ino)
    std::vector<Entry*> m_order;
    uint64_t m_generation;  // names this transaction in File::journalSlot
    std::string m_imageBuffer;
    std::string m_pending;    // records not yet written to the master: written before any sync
    std::string m_diskBytes;  // the file's bytes under a page, to tell what the page changes
};

}  // namespace xbase
