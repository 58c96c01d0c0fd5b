// Record, append and table locks of one open table, as byte-range locks on agreed offsets of
// the .dbf, so that they hold across processes and machines sharing the data folder.
//
// Design note.
//   Ranges (all beyond any real file size, so they never cover data a reader needs):
//     kBase = 0x40000000            append lock (also the header's record count)
//     kBase + n                     record n
//     [kBase, kBase + kFileSpan)    whole table: conflicts with every record and append lock
//     kOpen = 0x7FFFFFFF            every open holds it shared; deny modes hold it exclusive
//     kQueue = 0x80000000           waiters queue here (a blocking lock), one at a time trying
//     kWaiting = 0x80000001         held shared by each waiter for as long as it waits
//     kHeadMarks + 0..2^20-1        the queue's head holds one, picked at random: a waiter
//                                   that sees another there knows the queue moved on
//     kWorking = 0x80000002         held shared by a connection that holds locks of the
//                                   table while it syncs (its hold is at work, not stuck)
//     kBase on the .dbt             memo allocation, held only while an entry is appended
//   Owners: locks belong to the connection's open file description, so two handles of one
//   connection never refuse each other; LockSet counts which handle took what, and a lock is
//   given back to the system only when no handle of the connection holds it any more. When
//   the table lock is released while some records stay held, only the bytes around those
//   records are unlocked, so a held record is never open to others for a moment.
//   A transaction takes over every lock that would be released while it runs (owner
//   kTransactionOwner) and gives them all back when it commits or rolls back: nobody else
//   can write what the transaction has changed until it is decided.
//   Every call here is one attempt; retries, lockAttempts, lockDelay and the time-out live in
//   Connection::wait. Fairness: a waiter that holds no lock of the table holds kWaiting
//   shared and queues on kQueue with a lock that waits in the kernel, until its own time-out
//   at the latest; the queue's head alone retries, every 1 ms, holding one of the head marks,
//   and lets the queue go once it has its lock. Whoever wants a lock while anyone holds
//   kWaiting joins the queue rather than trying first, so a releaser cannot take its lock
//   straight back. A waiter that already holds locks of the table never queues: it could
//   stand behind a process that waits for one of them. Lock lists take their tables in one
//   order (code4lock), each through its queue (docs/locking.md, section 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

namespace xbase {

class File;

namespace lockrange {
constexpr uint64_t kBase = 0x40000000;
constexpr uint64_t kAppend = kBase;
constexpr uint64_t kFileSpan = 0x3FFFFFFF;
constexpr uint64_t kOpen = 0x7FFFFFFF;
constexpr uint64_t kQueue = 0x80000000;    // waiters for this table's locks line up here
constexpr uint64_t kWaiting = 0x80000001;  // held shared by every waiter while it waits
constexpr uint64_t kHeadMarks = 0x80000100;  // the queue's head holds one of these, at random
constexpr uint64_t kHeadMarkCount = 1u << 20;  // so that two heads seldom pick the same
constexpr uint64_t kWorking = 0x80000002;  // held shared by a holder while it syncs what it holds
constexpr long kMaxRecord = long(kFileSpan) - 1;
inline uint64_t record(long recNo) { return kBase + uint64_t(recNo); }
}  // namespace lockrange

// How the last wait of this thread that ended in r4locked gave up, for the lock benchmark:
// in line behind a head that did not move, as the head behind a holder not seen at work,
// at the overall cap, or on the retry path of a caller that already holds locks of the
// table (no queue). The times are the program clock's.
struct RefusalNote {
    enum How { kNone, kInLine, kAsHead, kAtCap, kRetry } how = kNone;
    uint64_t waitedMillis = 0;  // the whole wait
    uint64_t headMillis = 0;    // of it, as the queue's head
    uint64_t idleMillis = 0;    // as head, since the holder was last seen at work (or since head)
    bool sawWork = false;       // as head, the holder was seen at work at least once
    int listTable = -1;         // code4lock: which of the list's tables, in its order
};
RefusalNote lastRefusal();
void noteRefusedListTable(int index);

enum class LockKind { Record, Append, File };

// Owner tag for locks held on behalf of the open transaction.
extern const void* const kTransactionOwner;

class LockSet {
public:
    explicit LockSet(File& file) : m_file(file) {}

    // One attempt. 0 taken (`fresh` tells whether the system lock was newly taken),
    // r4locked, or e4lock.
    int acquire(const void* owner, LockKind kind, long recNo, bool& fresh);
    // Gives up one hold of `owner`. Unknown holds are ignored.
    void release(const void* owner, LockKind kind, long recNo);
    void releaseAll(const void* owner);
    // Moves every hold of `from` to `to` (a transaction taking over a handle's locks).
    void transfer(const void* from, const void* to);

    bool holdsFile() const { return !m_file_.empty(); }
    // The table lock's holders, and those of them that are `owner`.
    std::size_t fileHolds() const { return m_file_.size(); }
    std::size_t fileHoldsOf(const void* owner) const { return m_file_.count(owner); }
    bool holdsAppend() const { return holdsFile() || !m_append.empty(); }
    bool holdsRecord(long recNo) const { return holdsFile() || m_records.count(recNo) != 0; }
    bool ownerHolds(const void* owner, LockKind kind, long recNo) const;
    // The same, with the owner's table lock counting for every record and the append lock:
    // asking under it for what it already covers takes nothing and gives nothing up.
    bool ownerCovers(const void* owner, LockKind kind, long recNo) const {
        return ownerHolds(owner, kind, recNo) || (kind != LockKind::File && m_file_.count(owner) != 0);
    }
    bool ownerHoldsAny(const void* owner) const;
    bool empty() const { return m_file_.empty() && m_append.empty() && m_records.empty(); }

private:
    void unlockGaps();  // after the table lock went: unlock all but the held bytes

    File& m_file;
    std::multiset<const void*> m_file_;
    std::multiset<const void*> m_append;
    std::map<long, std::multiset<const void*>> m_records;
};

}  // namespace xbase
