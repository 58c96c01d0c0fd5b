// The table handle (DATA4) and field handle (FIELD4) behind the API, and the handle-level
// operations the API functions are built from. Internal to the engine's table half.
#pragma once

#include "platform/xbase/connection.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/number_plan.h"
#include "platform/xbase/table_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct FIELD4 {
    DATA4* data = nullptr;
    int index = 0;
    const xbase::FieldDesc* desc = nullptr;  // in the table's layout, which lives as long as the table
    std::string str;          // f4str's copy
    bool memoLoaded = false;
    bool memoChanged = false;
    std::string memo;         // memo content while loaded
    xbase::NumberPlan number;  // N and F fields
    // A walk that reads this field record after record gets the values of the rest of the
    // read-ahead at once. They serve a record only while the handle's view is the very bytes
    // they were read from: the same fill of the buffer (which nobody writes while it is
    // held), at the same place.
    std::vector<double> column;
    const char* columnBase = nullptr;  // the first decoded record's bytes
    long columnFirst = 0;              // its record number
    size_t columnCount = 0;
    uint64_t columnFill = 0;
    long lastRead = 0;  // the record and fill of the last planned read, to tell a walk
    uint64_t lastFill = 0;
};

struct DATA4 {
    xbase::Connection* conn = nullptr;
    CODE4* c4 = nullptr;
    std::shared_ptr<xbase::TableFile> table;
    std::string alias;
    std::string record;       // record buffer, deletion byte first
    std::string before;       // a write's image of the record as it stood, kept for its room
    // While a walk serves the current record in place: its bytes in the table's read-ahead,
    // kept alive by viewHold (a refill reads into a fresh buffer while this one is held).
    const char* view = nullptr;
    std::shared_ptr<const std::vector<char>> viewHold;
    uint64_t viewFill = 0;  // which fill of the read-ahead `view` was served from
    long recNo = 0;
    bool eof = true;
    bool bof = true;
    bool changed = false;
    bool appending = false;
    bool hasMemoFields = false;
    std::vector<std::unique_ptr<FIELD4>> fields;
    // The memo fields among them: a move forgets their contents without visiting every
    // field (the props and conds tables have 77 and 99).
    std::vector<FIELD4*> memoFields;
    xbase::TagOrder* selected = nullptr;
    std::vector<xbase::IndexHandle*> indexHandles;
    std::string fileNameOut;  // d4fileName's text
};

namespace xbase {

inline const FieldDesc& descOf(const FIELD4* f) { return *f->desc; }
// The current record's bytes, for reading.
inline const char* recordBytes(const DATA4* d) { return d->view ? d->view : d->record.data(); }
// The handle's own record buffer, with a record served in place copied into it first. Every
// change goes through here, and so does every pointer handed out that a caller may write
// through.
inline char* ownRecord(DATA4* d) {
    if (d->view) {
        std::memcpy(d->record.data(), d->view, d->record.size());
        d->view = nullptr;
    }
    return d->record.data();
}
// The own buffer becomes the record again (before it is read into or replaced).
inline void dropView(DATA4* d) { d->view = nullptr; }
void clearMemos(DATA4* d);
// The memo state of other fields is never read.
inline void resetMemos(DATA4* d) {
    if (d->hasMemoFields) clearMemos(d);
}
int loadMemo(FIELD4* f);
void blankRecord(DATA4* d);

// A walk forwards through unchanged records served in place moves along the buffer: true
// when it did (the caller's d4skip(1) is done), false when skipData must run. The buffer is
// the one the handle holds, so the view stays within the fill it came from.
inline bool skipInPlace(DATA4* d) {
    if (!d->view || d->changed || d->appending || d->selected || d->eof || d->recNo >= d->table->cachedCount())
        return false;
    const char* next = d->table->viewNext(d->recNo + 1, d->viewHold.get());
    if (!next) return false;
    d->view = next;
    ++d->recNo;
    d->bof = false;
    resetMemos(d);
    return true;
}

// Handle operations; API functions take the connection's lock and check pending errors.
int flushData(DATA4* d);
int goData(DATA4* d, long recNo, bool sequential = false);
int topData(DATA4* d);
int bottomData(DATA4* d);
int skipData(DATA4* d, long n);
int eofData(DATA4* d);
int appendStartData(DATA4* d, int useMemoEntries);
int appendData(DATA4* d);
int lockData(DATA4* d, LockKind kind, long recNo);
int unlockData(DATA4* d);
int packData(DATA4* d);
int zapData(DATA4* d, long startRec, long endRec);
int memoCompressData(DATA4* d);
int closeData(DATA4* d);
DATA4* openData(CODE4* c4, const std::string& path);
// Re-reads the current record after others changed the file underneath (rollback).
void reloadData(DATA4* d);

}  // namespace xbase
