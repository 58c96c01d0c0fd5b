// Lock bookkeeping of one open table over the system's byte-range locks (see lock.h).
#include "platform/xbase/lock.h"

#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"

#include <vector>

namespace xbase {

namespace {
// Only the address of this byte matters: it gives the transaction an owner pointer that no other
// object can share.
const char kTranTag = 0;
// Erasing by iterator drops a single hold; erasing by value would drop every hold the owner has in
// the set.
void eraseOne(std::multiset<const void*>& set, const void* owner) {
    auto it = set.find(owner);
    if (it != set.end()) set.erase(it);
}
}  // namespace

const void* const kTransactionOwner = &kTranTag;

// A hold is counted only once the system lock is ours, so a refused attempt leaves the sets
// unchanged. `fresh` stays false when an earlier hold already covered the bytes.
int LockSet::acquire(const void* owner, LockKind kind, long recNo, bool& fresh) {
    fresh = false;
    switch (kind) {
    case LockKind::File:
        if (m_file_.empty()) {
            int rc = m_file.lock(lockrange::kBase, lockrange::kFileSpan, true);
            if (rc != 0) return rc;  // a refused attempt leaves the bytes we hold as they were
            fresh = true;
        }
        m_file_.insert(owner);
        return 0;
    case LockKind::Append:
        // Under the table lock this makes no system call, yet the hold is still counted, so
        // unlockGaps keeps the byte when the table lock goes.
        if (!holdsAppend()) {
            int rc = m_file.lock(lockrange::kAppend, 1, true);
            if (rc != 0) return rc;
            fresh = true;
        }
        m_append.insert(owner);
        return 0;
    case LockKind::Record:
        // Record 0 would fall on the append byte. The highest record, 0x3FFFFFFE, maps to
        // 0x7FFFFFFE, the last byte before kOpen.
        if (recNo < 1 || recNo > lockrange::kMaxRecord) return e4lock;
        if (!holdsRecord(recNo)) {
            int rc = m_file.lock(lockrange::record(recNo), 1, true);
            if (rc != 0) return rc;
            fresh = true;
        }
        m_records[recNo].insert(owner);
        return 0;
    }
    return e4lock;
}

// Walks the held bytes and unlocks what lies between them. With the append lock and record 5 held,
// it unlocks kBase+1 to kBase+4, then kBase+6 to the end of the range.
void LockSet::unlockGaps() {
    // Bytes still held inside the table range, ascending.
    std::vector<uint64_t> held;
    if (!m_append.empty()) held.push_back(lockrange::kAppend);
    // The map runs in ascending record order and the append byte lies below every record, so the
    // list needs no sort.
    for (const auto& [rec, owners] : m_records) held.push_back(lockrange::record(rec));
    uint64_t pos = lockrange::kBase;
    const uint64_t end = lockrange::kBase + lockrange::kFileSpan;
    for (uint64_t b : held) {
        if (b > pos) (void)m_file.unlock(pos, b - pos);
        pos = b + 1;
    }
    if (pos < end) (void)m_file.unlock(pos, end - pos);
}

void LockSet::release(const void* owner, LockKind kind, long recNo) {
    switch (kind) {
    case LockKind::File:
        // Without this return, an unknown release on an empty set would go on to unlock the range.
        if (m_file_.find(owner) == m_file_.end()) return;
        eraseOne(m_file_, owner);
        if (m_file_.empty()) {
            unlockGaps();
            crashPoint("lock.released");
        }
        return;
    case LockKind::Append:
        if (m_append.find(owner) == m_append.end()) return;
        eraseOne(m_append, owner);
        // While the table lock is held this byte is part of its range, and unlocking it would open
        // a hole.
        if (m_append.empty() && m_file_.empty()) (void)m_file.unlock(lockrange::kAppend, 1);
        return;
    case LockKind::Record: {
        auto it = m_records.find(recNo);
        if (it == m_records.end() || it->second.find(owner) == it->second.end()) return;
        eraseOne(it->second, owner);
        if (it->second.empty()) {
            // holdsRecord and empty() go by the map's entries, so an empty owner set left behind
            // would still read as a held record.
            m_records.erase(it);
            if (m_file_.empty()) (void)m_file.unlock(lockrange::record(recNo), 1);
        }
        return;
    }
    }
}

void LockSet::releaseAll(const void* owner) {
    // Collected first, because release erases map entries and would invalidate the loop's
    // iterator. A record held twice is listed twice.
    std::vector<long> recs;
    for (const auto& [rec, owners] : m_records)
        for (size_t n = owners.count(owner); n > 0; --n) recs.push_back(rec);
    for (long r : recs) release(owner, LockKind::Record, r);
    for (size_t n = m_append.count(owner); n > 0; --n) release(owner, LockKind::Append, 0);
    // The table lock goes last, so unlockGaps sees only the records and append holds of other
    // owners.
    for (size_t n = m_file_.count(owner); n > 0; --n) release(owner, LockKind::File, 0);
}

// Only the counts change hands; no system lock is touched, so the bytes stay locked throughout.
void LockSet::transfer(const void* from, const void* to) {
    auto move = [&](std::multiset<const void*>& set) {
        for (size_t n = set.count(from); n > 0; --n) {
            eraseOne(set, from);
            set.insert(to);
        }
    };
    move(m_file_);
    move(m_append);
    for (auto& [rec, owners] : m_records) move(owners);
}

// Counts only holds of exactly this kind: a table lock does not answer for a record here, as it
// does in ownerCovers.
bool LockSet::ownerHolds(const void* owner, LockKind kind, long recNo) const {
    switch (kind) {
    case LockKind::File: return m_file_.count(owner) != 0;
    case LockKind::Append: return m_append.count(owner) != 0;
    case LockKind::Record: {
        auto it = m_records.find(recNo);
        return it != m_records.end() && it->second.count(owner) != 0;
    }
    }
    return false;
}

bool LockSet::ownerHoldsAny(const void* owner) const {
    if (m_file_.count(owner) || m_append.count(owner)) return true;
    for (const auto& [rec, owners] : m_records)
        if (owners.count(owner)) return true;
    return false;
}

}  // namespace xbase
