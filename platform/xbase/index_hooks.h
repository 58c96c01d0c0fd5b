// The seam between the table half of the engine and its index half (.mdx files, tags,
// expressions, relations). The table code calls the interfaces below on every change of a
// record and delegates tag-order positioning to the selected tag; the index half reaches
// records and table state only through the services at the end of this file.
//
// Contract, in short:
//  - An IndexFile is attached to the table file it indexes (one per file per connection,
//    shared by every handle of that connection on the table; attach it once, look an open
//    one up by path with indexFiles()). The table code calls check before it writes a record
//    (and writes nothing when a check refuses), onAppend after a new record is
//    on disk, onChange after a changed record is written (old and new images), onRebuild
//    after pack and zap renumbered the records, onReload after a rollback restored bytes
//    under it (drop every cached page), and flush before a commit makes the data durable.
//    A non-zero result of a hook is returned by the table call that caused it.
//  - Every byte of an index file is written through xbase::File opened with the table's
//    IoContext (ioOf), so a transaction's journal rolls index pages back with the records.
//  - The selected tag (setSelectedTag) gives the order of d4top, d4bottom and d4skip. The
//    table code flushes the record buffer before it asks the tag to move.
//  - IndexHandle objects registered with addIndexHandle are deleted by d4close; a handle
//    that closes earlier (i4close) removes itself first, and clears the selected tag when it
//    owned it.
//  - Calls arrive with the connection's API mutex held (ApiLock); the index half's own API
//    functions take it too, as every API function does.
#pragma once

#include "platform/xbase/api_mutex.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/xbase.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class File;

struct IoContext;
class TableFile;

// Reads memo content for a record view; implemented by the table's memo file.
class MemoReader {
public:
    virtual ~MemoReader() = default;
    // `fieldBytes` is the memo field's 10 bytes in the record. Empty content for a blank field.
    virtual int readMemo(std::string_view fieldBytes, std::string& out) = 0;
};

// One record image with its layout: what key and filter expressions evaluate.
class RecordView {
public:
    RecordView() = default;
    RecordView(const Layout* layout, const char* image, long recNo, MemoReader* memo = nullptr)
        : m_layout(layout), m_image(image), m_recNo(recNo), m_memo(memo) {}

    const Layout& layout() const { return *m_layout; }
    const char* image() const { return m_image; }
    long recNo() const { return m_recNo; }
    MemoReader* memoReader() const { return m_memo; }
    bool deleted() const { return m_image[0] == '*'; }
    int fieldCount() const { return int(m_layout->fields.size()); }
    int fieldIndex(std::string_view name) const { return m_layout->fieldIndex(name); }
    const FieldDesc& field(int i) const { return m_layout->fields[size_t(i)]; }
    std::string_view bytes(int i) const {
        const FieldDesc& f = field(i);
        return std::string_view(m_image + f.offset, size_t(f.len));
    }
    // Content of memo field i (empty when none or when no memo file is open).
    int memo(int i, std::string& out) const {
        out.clear();
        return m_memo ? m_memo->readMemo(bytes(i), out) : 0;
    }

private:
    const Layout* m_layout = nullptr;
    const char* m_image = nullptr;
    long m_recNo = 0;
    MemoReader* m_memo = nullptr;
};

// Sequential access to a table's records for rebuilding an index.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual const Layout& layout() const = 0;
    virtual long recordCount() = 0;  // as on disk now
    // Reads record recNo (1-based) into `image` (layout().recordLen bytes). 0 or e4read.
    virtual int readRecord(long recNo, std::string& image) = 0;
    virtual MemoReader* memoReader() = 0;
};

// An open index file kept current by the table code.
class IndexFile {
public:
    virtual ~IndexFile() = default;
    virtual const std::string& path() const = 0;  // native path, as opened
    // Before a record is written (before null: an append): whether every tag can take the
    // change. 0; e4index when an old key is missing from its tag; for a duplicate key of a
    // unique tag e4unique or r4unique (the record is then not written) by the tag's mode.
    virtual int check(const RecordView* before, const RecordView& after) { return 0; }
    virtual int onAppend(const RecordView& added) = 0;
    virtual int onChange(const RecordView& before, const RecordView& after) = 0;
    // Whether a change moves, adds or takes out any entry (false only where none can):
    // a change that moves none needs no in-use mark, so its write pays no sync for one.
    virtual bool keysChange(const RecordView& before, const RecordView& after) { return true; }
    virtual int onRebuild(RecordSource& records) = 0;
    // A pack that moves few records may bring the file up to their new numbers instead of
    // rebuilding it: packMoves says whether this file can, and onPackMove is called for
    // every record from the first deleted one on, in record order, with its image and old
    // number (`before`) and its new number, or 0 when it is taken out. 0; anything else and
    // the pack rebuilds the file from the packed table.
    virtual bool packMoves() const { return false; }
    virtual int onPackMove(const RecordView& before, long recNo) { return e4index; }
    virtual void onReload() = 0;
    // Writes changes kept back while the table was held (d4flush, commit). 0 or an error.
    virtual int flush() = 0;
    // The connection took (true) or gave up (false) the whole table: while it holds it, an
    // index file may keep its changes back and skip its per-call locks. Giving up writes
    // what was kept back; 0 or an error (the changes are then kept for the next try).
    virtual int setHold(bool held) { return 0; }
    // After a commit or rollback. An index file written inside a transaction must stay
    // locked against other writers until then (a rollback puts its old pages back).
    virtual void onTransactionEnd() {}
    // Around every write of a change: before the record reaches the table and after the
    // last key reaches the index, so that a process killed in between leaves a mark the
    // next open finds (and rebuilds the index from the table).
    // `done` false: the change failed part-way, and the mark stays for the next open.
    // `later`: the mark's sync waits for the table's first write that shows (markToSync).
    virtual int beginWrite(bool later = false) { return 0; }
    virtual void endWrite(bool done = true) {}
    // The file whose sync makes the mark of the change under way last, when it has not yet
    // (outside a transaction), else null; told once that sync has been made.
    virtual File* markToSync() { return nullptr; }
    virtual void markSynced() {}
    // The table's files (null: none, or detached), which a change's mark covers.
    virtual void setTableFiles(File* table, File* memo) {}
    // The table could not write what it kept back under its hold: the blocks kept back go
    // too, and the mark stays, so that the next open rebuilds the tags from the table.
    virtual void abandon() {}
};

// Positioning in one tag's key order.
class TagOrder {
public:
    virtual ~TagOrder() = default;
    // r4success with recNo of the first / last entry, r4eof when the tag has none, or < 0.
    virtual int top(long& recNo) = 0;
    virtual int bottom(long& recNo) = 0;
    // Moves n (non-zero) entries on from the entry of `current` (its image as on disk).
    // r4success: recNo is the new record. r4eof: walked past the last entry. r4bof: walked
    // before the first entry, recNo is the first entry's record. Negative on errors.
    virtual int skip(const RecordView& current, long n, long& recNo) = 0;
    // The record of the entry `k` places on from where the last move ended, when its block
    // is in memory (0: not known). Reads nothing: a walk asks for it to prefetch the record.
    virtual long recordAhead(int k) const { return 0; }
};

// Something d4close must close with its table handle (an INDEX4, a TAG4 opened alone).
class IndexHandle {
public:
    virtual ~IndexHandle() = default;
};

// How the table code reaches index code it cannot name at link time.
class IndexProvider {
public:
    virtual ~IndexProvider() = default;
    // Opens the production index of a table just opened (header flag set, autoOpen on).
    virtual int openProduction(DATA4* d4) = 0;
    // Creates an index file with `tags` for d4create / d4modifyStructure; fileName null:
    // the production index. Returns 0 or a negative code.
    virtual int createIndex(DATA4* d4, const char* fileName, const TAG4INFO* tags) = 0;
    // Gives the open production index's tags the unique modes of `tags` (the file keeps only
    // whether a tag is unique), as a create hands them out.
    virtual void keepUniqueModes(DATA4* d4, const TAG4INFO* tags) {}
};
void setIndexProvider(IndexProvider* provider);
IndexProvider* indexProvider();

// ---- services of the table half ---------------------------------------------------------
// Serialises one API call on a connection (recursive: API functions may call each other).
class ApiLock {
public:
    explicit ApiLock(CODE4* c4);
    explicit ApiLock(DATA4* d4);
    ~ApiLock();
    ApiLock(const ApiLock&) = delete;
    ApiLock& operator=(const ApiLock&) = delete;

private:
    ApiMutex* m_mutex = nullptr;
};

CODE4* codeOf(DATA4* d4);
TableFile& tableOf(DATA4* d4);
const Layout& layoutOf(DATA4* d4);
IoContext* ioOf(DATA4* d4);
const std::string& tablePath(DATA4* d4);   // native path of the .dbf
std::string productionIndexPath(DATA4* d4);  // same folder and base name, ".mdx"
int setProductionFlag(DATA4* d4, bool on);   // header byte 28

int flushRecord(DATA4* d4);             // writes the buffered record when it changed
int goRecord(DATA4* d4, long recNo);    // stands on a record (no tag involved); r4entry
int goEofState(DATA4* d4);              // stands after the last record; returns r4eof
int goBofState(DATA4* d4, long recNo);  // stands on recNo with bof set; returns r4bof
RecordView currentRecord(DATA4* d4);    // the record buffer
long recordCount(DATA4* d4);

void attachIndexFile(DATA4* d4, IndexFile* index);
void detachIndexFile(DATA4* d4, IndexFile* index);
std::vector<IndexFile*> indexFiles(DATA4* d4);
RecordSource& recordSource(DATA4* d4);

void addIndexHandle(DATA4* d4, IndexHandle* handle);
void removeIndexHandle(DATA4* d4, IndexHandle* handle);
void setSelectedTag(DATA4* d4, TagOrder* tag);
TagOrder* selectedTag(DATA4* d4);

// Records an error on the connection (errorCode, text on stderr unless errOff). Returns code.
int setError(CODE4* c4, int code, const std::string& what);
// The pending negative error code, or 0.
int pendingError(CODE4* c4);
// Windows or native path -> native path, ".dbf"-style default extension added when missing.
std::string nativePath(const char* name, const char* defaultExtension);

}  // namespace xbase
