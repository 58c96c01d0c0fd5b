// The dBASE engine's call interface: the connection (CODE4), tables (DATA4), fields (FIELD4),
// index files and tags (INDEX4, TAG4), relations (RELATE4) and expressions (EXPR4).
// Application code includes only this header. Every call on one connection is serialised by
// the engine, so a connection may be shared by two threads. Results are the r4... codes
// (0 = success) or negative e4... errors; a pending negative errorCode makes the calls that
// write, lock or start and commit transactions fail with that code until the caller clears
// it (errorCode = 0 or error4set). File formats: docs/dbase_files.md; locks and
// transactions: docs/locking.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xbase {
class Connection;
}

struct DATA4;
struct FIELD4;
struct INDEX4;
struct TAG4;
struct RELATE4;
struct EXPR4;

// ---- result codes -------------------------------------------------------------------------
enum : int {
    r4success = 0,
    r4found = 1,      // not returned by d4seek, which gives r4success on an exact match
    r4after = 2,      // seek: no such key, positioned on the entry after it
    r4eof = 3,        // past the last record (relate4skip's "at the end")
    r4bof = 4,        // before the first record
    r4entry = 5,      // record number out of range (d4go)
    r4descending = 10,
    r4unique = 20,
    r4uniqueContinue = 25,
    r4locked = 50,    // a lock was refused after the allowed attempts
    r4noCreate = 60,  // the file exists and `safety` is on
    r4noOpen = 70,    // a failed open while errOpen is off
    r4noTag = 80,
    r4terminate = 90,
    r4timeout = 225,  // the time-out of code4timeoutSet elapsed
};

enum : int {
    e4close = -10,
    e4create = -20,
    e4length = -30,
    e4lock = -50,
    e4open = -60,
    e4read = -70,
    e4remove = -80,
    e4rename = -90,
    e4unlock = -110,
    e4write = -120,
    e4data = -200,       // not a valid table file
    e4fieldName = -210,
    e4fieldType = -220,
    e4recordLen = -230,
    e4append = -240,
    e4entry = -300,      // record number out of range where a record is required
    e4index = -310,
    e4tagName = -330,
    e4unique = -340,
    e4expr = -400,
    e4memo = -500,       // damaged memo file or block
    e4overflow = -600,   // a number does not fit its field
    e4connect = -700,
    e4memory = -920,
    e4parm = -930,
    e4parmNull = -935,
    e4struct = -950,     // a field list the format cannot hold
    e4trans = -1200,     // transaction state error (start inside one, commit outside one)
    e4rollback = -1210,
    e4recover = -1220,   // a crashed transaction's journal could not be rolled back
    e4codeBase = -1,
};

// Open modes (CODE4::accessMode).
enum : int { OPEN4DENY_NONE = 0, OPEN4DENY_WRITE = 1, OPEN4DENY_RW = 2 };
enum : int { OPT4EXCLUSIVE = -1, OPT4OFF = 0, OPT4ALL = 1 };
// lockAttempts value: keep trying until the time-out; with no time-out, for at most 10 s.
enum : int { WAIT4EVER = -1 };
// code4tranStatus results.
enum : int { r4tranActive = 1, r4tranInactive = 0 };

// Version constant for code4initLow; any value is accepted.
enum : long { XB4VERSION = 1 };

// The connection. Callers own the object (often a member) and set the options directly.
struct CODE4 {
    // Error reporting.
    int errorCode;         // last error (negative) or positive open result; the caller clears it
    int errOff;            // 1: the engine writes no error text of its own (else: stderr)
    int errOpen;           // 1: a failed d4open is an error (e4open); 0: errorCode r4noOpen
    int errCreate;         // 1: a failed d4create is an error; 0: r4noCreate
    int errDefaultUnique;  // r4unique / r4uniqueContinue / e4unique for new unique tags
    int errExpr, errFieldName, errGo, errRelate, errSkip, errTagName;

    // Locking.
    int lockAttempts;      // tries per lock (>= 1), or WAIT4EVER
    int lockDelay;         // hundredths of a second between tries
    int lockEnforce;       // 1: writing a record needs the caller's own lock first

    // Opening.
    int accessMode;        // OPEN4DENY_...
    int readOnly;          // 1: tables open read-only
    int autoOpen;          // 1: d4open also opens the production index (.mdx of the same name)
    int safety;            // 1: d4create does not replace an existing file
    int singleOpen;        // kept for callers; a table may always be opened more than once
    int compatibility;     // kept for callers

    // Write-behind under the whole-table lock outside a transaction (OPT4...): changed and
    // appended records reach the file at unlock, d4flush or close, and other programs see
    // them then. OPT4EXCLUSIVE (the default) buffers only tables opened exclusively,
    // OPT4ALL shared tables too, OPT4OFF none. A transaction always buffers until commit.
    int optimizeWrite;
    // Tuning options: accepted and kept; the engine sizes its buffers itself.
    int optimize, fileFlush, readLock, log;
    unsigned memSizeBuffer, memSizeBlock, memSizeMemo, memSizeSortBuffer, memSizeSortPool;
    unsigned memStartBlock, memStartData, memStartIndex, memStartTag, memExpandData;
    int collatingSequence, codePage;

    // The engine's own state: set by code4initLow, cleared by code4initUndo.
    xbase::Connection* impl;
};

// Field list of d4create / d4modifyStructure / d4fieldInfo, ended by a null name.
struct FIELD4INFO {
    const char* name;
    int type;            // 'C' 'N' 'F' 'D' 'L' 'M' (r4str... letters)
    unsigned int len;
    unsigned int dec;
    unsigned int nulls;  // ignored
};

// Tag list of d4create / i4create, ended by a null name.
struct TAG4INFO {
    const char* name;
    const char* expression;
    const char* filter;       // null or "": none
    int unique;               // 0, r4unique, r4uniqueContinue, e4unique
    unsigned int descending;  // 0 or r4descending
};

// Field type letters.
enum : int { r4str = 'C', r4num = 'N', r4float = 'F', r4date = 'D', r4log = 'L', r4memo = 'M',
             r4memoBin = 'X' };

// ---- connection -----------------------------------------------------------------------------
int code4initLow(CODE4* c4, const char* defaultProtocol, long versionId, long structSize);
int code4init(CODE4* c4);       // code4initLow with this build's values
int code4initUndo(CODE4* c4);   // closes every table, drops the connection's state
// Embedded: succeeds when the data folder (code4dataFolderSet) can be reached, e4connect
// otherwise. serverId "LOCALHOST" marks the server machine; the other arguments are kept.
int code4connect(CODE4* c4, const char* serverId, const char* processId, const char* userName,
                 const char* password, const char* protocol);
// The folder that code4connect checks and whose crashed transactions it rolls back first.
int code4dataFolderSet(CODE4* c4, const char* folder);
int code4close(CODE4* c4);      // closes every table and ends the connection
int code4closeAll(CODE4* c4);   // closes every table; the connection stays
int code4ping(CODE4* c4);       // 0 while connected
int code4connected(CODE4* c4);  // 1 while connected
int code4timeoutSet(CODE4* c4, long seconds);  // -1: no time-out
long code4timeout(CODE4* c4);
const char* code4serverId(CODE4* c4);
int code4logOpen(CODE4* c4, const char* fileName, const char* userId);    // e4open if missing
int code4logCreate(CODE4* c4, const char* fileName, const char* userId);
int code4logClose(CODE4* c4);
int code4unlockAutoSet(CODE4* c4, int on);  // 0: locks are kept until unlocked or cleared
int code4unlockAuto(CODE4* c4);
int code4unlockAutoSetDo(CODE4* c4, int on);
int code4unlock(CODE4* c4);     // releases every lock of every table of the connection
DATA4* code4data(CODE4* c4, const char* alias);  // an open table by alias, or null

// Lock list: d4lockAdd... queue, code4lock takes the whole queue or nothing.
int code4lock(CODE4* c4);
int code4lockClear(CODE4* c4);

// Transactions over every table of the connection.
int code4tranStart(CODE4* c4);
int code4tranCommit(CODE4* c4);
int code4tranRollback(CODE4* c4);
int code4tranStatus(CODE4* c4);  // r4tranActive or r4tranInactive

int error4code(CODE4* c4);
int error4set(CODE4* c4, int code);  // returns the previous code
// The operating system's error (errno) behind the pending error, or 0: ENOSPC for a full
// disk, EIO for a failing device, EROFS or EACCES for a folder that cannot be written.
int error4osCode(CODE4* c4);

// ---- tables ---------------------------------------------------------------------------------
DATA4* d4open(CODE4* c4, const char* name);  // ".dbf" is added when the name has no extension
DATA4* d4openClone(DATA4* d4);
int d4close(DATA4* d4);          // writes a changed record, releases the handle's locks
DATA4* d4create(CODE4* c4, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
// Rebuilds the table with a new field list, copying records by field name. On success the old
// handle is closed and the returned one replaces it; on failure null and the old one stays.
DATA4* d4modifyStructure(DATA4* d4, const FIELD4INFO* fields, const TAG4INFO* tags);
FIELD4INFO* d4fieldInfo(DATA4* d4);  // the table's field list; free with u4free
void u4free(void* p);
const char* d4alias(DATA4* d4);
const char* d4fileName(DATA4* d4);
// 1 when the table is open for reading only: asked for (CODE4::readOnly), or its folder or
// file refuses writes (a read-only mount or share, no write right). Every write is refused.
int d4readOnly(DATA4* d4);
CODE4* d4code(DATA4* d4);

int d4top(DATA4* d4);
int d4bottom(DATA4* d4);
int d4skip(DATA4* d4, long n);
int d4go(DATA4* d4, long recNo);
int d4goEof(DATA4* d4);
int d4eof(DATA4* d4);
int d4bof(DATA4* d4);
long d4recNo(DATA4* d4);          // 0 while appending, recCount + 1 at the end
long d4recCount(DATA4* d4);       // read from the file, so other processes' appends count

int d4deleted(DATA4* d4);
int d4delete(DATA4* d4);
int d4recall(DATA4* d4);
int d4changed(DATA4* d4, int flag);  // flag < 0: only read the changed mark

int d4appendStart(DATA4* d4, int useMemoEntries);
int d4blank(DATA4* d4);
int d4append(DATA4* d4);
int d4appendBlank(DATA4* d4);
int d4flush(DATA4* d4);
int d4refresh(DATA4* d4);

char* d4record(DATA4* d4);        // the record buffer, deletion byte first
// The current record's bytes to read, where a walk serves them in place (d4record copies
// them into the handle's buffer first, as it may be written through): good until the
// handle moves or its record changes.
const char* d4recordView(DATA4* d4);
unsigned d4recWidth(DATA4* d4);
short d4numFields(DATA4* d4);
FIELD4* d4field(DATA4* d4, const char* name);  // without regard to case; null if none
FIELD4* d4fieldJ(DATA4* d4, short j);          // 1 .. d4numFields
int d4fieldNumber(DATA4* d4, const char* name);

int d4pack(DATA4* d4);            // removes deleted records, then rebuilds open indexes; none deleted: writes nothing
int d4zap(DATA4* d4, long startRec, long endRec);
int d4memoCompress(DATA4* d4);

// Locks: 0 taken, r4locked refused after lockAttempts, negative on errors.
int d4lock(DATA4* d4, long recNo);
int d4lockAll(DATA4* d4);
int d4lockFile(DATA4* d4);
int d4lockAppend(DATA4* d4);
int d4unlock(DATA4* d4);          // writes a changed record first
int d4lockAdd(DATA4* d4, long recNo);
int d4lockAddAll(DATA4* d4);
int d4lockAddFile(DATA4* d4);
int d4lockAddAppend(DATA4* d4);
int d4lockTest(DATA4* d4, long recNo);   // 1 when this handle holds the record's lock

// Spellings of the same calls that some callers use.
int d4goLow2(DATA4* d4, long recNo);
long d4recNoLow(DATA4* d4);
long d4recCountDo2(DATA4* d4);
char* d4recordLow(DATA4* d4);
unsigned d4recWidthLow(DATA4* d4);
int d4lockInternal(DATA4* d4, long recNo);
int d4lockAllInternal(DATA4* d4);
int d4lockFileInternal(DATA4* d4);

// ---- fields ---------------------------------------------------------------------------------
char* f4str(FIELD4* f);           // NUL-terminated copy of the field's bytes
char* f4ptr(FIELD4* f);           // the field's bytes in the record buffer
char f4char(FIELD4* f);
int f4int(FIELD4* f);
long f4long(FIELD4* f);
double f4double(FIELD4* f);
int f4true(FIELD4* f);            // 'T' 't' 'Y' 'y'
void f4assign(FIELD4* f, const char* text);
void f4assignN(FIELD4* f, const char* text, unsigned len);
void f4assignChar(FIELD4* f, int c);
void f4assignInt(FIELD4* f, int v);
void f4assignLong(FIELD4* f, long v);
void f4assignDouble(FIELD4* f, double v);
void f4blank(FIELD4* f);
char* f4memoStr(FIELD4* f);       // memo text, NUL-terminated (binary content: use f4memoLen)
char* f4memoPtr(FIELD4* f);
unsigned f4memoLen(FIELD4* f);    // a non-memo field: its width
int f4memoAssign(FIELD4* f, const char* text);
int f4memoAssignN(FIELD4* f, const char* data, unsigned len);
const char* f4name(FIELD4* f);
int f4type(FIELD4* f);
unsigned f4len(FIELD4* f);
int f4decimals(FIELD4* f);
DATA4* f4data(FIELD4* f);

// ---- helpers ---------------------------------------------------------------------------------
void date4today(char* result8);   // "CCYYMMDD", no terminator, from the program's clock
long c4atol(const char* text, int len);

// ---- index files, tags, seeks (the index half of the engine) ---------------------------------
INDEX4* i4open(DATA4* d4, const char* fileName);
INDEX4* i4create(DATA4* d4, const char* fileName, const TAG4INFO* tags);  // replaces a file
int i4close(INDEX4* i4);
int i4reindex(INDEX4* i4);
TAG4* i4tag(INDEX4* i4, const char* tagName);
INDEX4* d4index(DATA4* d4, const char* fileName);
TAG4* d4tag(DATA4* d4, const char* tagName);
TAG4* d4tagDefault(DATA4* d4);
TAG4* d4tagNext(DATA4* d4, TAG4* tag);
TAG4* d4tagSelected(DATA4* d4);
void d4tagSelect(DATA4* d4, TAG4* tag);  // null: record-number order
TAG4* t4open(DATA4* d4, INDEX4* i4, const char* tagName);
const char* t4alias(TAG4* t4);
int d4seek(DATA4* d4, const char* key);
int d4seekN(DATA4* d4, const char* key, short len);
int d4seekDouble(DATA4* d4, double key);
int d4seekNext(DATA4* d4, const char* key);
int d4seekNextDouble(DATA4* d4, double key);
int d4reindex(DATA4* d4);
// Verifies every open tag of the table against its records: each record the tag includes
// exactly once, in key order, and a sound tree. 0, or e4index (the error says which tag).
int d4check(DATA4* d4);

// ---- relations and queries ------------------------------------------------------------------
RELATE4* relate4init(DATA4* master);
// A slave found through slaveTag by masterExpr evaluated over the parent's record; fields of
// a slave are named "ALIAS->FIELD" in the query. A slave with no match reads as blank.
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag);
int relate4querySet(RELATE4* r4, const char* expression);
int relate4sortSet(RELATE4* r4, const char* expression);
int relate4readBuffer(RELATE4* r4, long flag);
int relate4top(RELATE4* r4);
int relate4bottom(RELATE4* r4);
int relate4skip(RELATE4* r4, long n);
long relate4count(RELATE4* r4);
int relate4free(RELATE4* r4, int closeFiles);

// ---- expressions ----------------------------------------------------------------------------
EXPR4* expr4parse(DATA4* d4, const char* expression);
int expr4vary(EXPR4* e4, char** result);
double expr4double(EXPR4* e4);
int expr4true(EXPR4* e4);
const char* expr4str(EXPR4* e4);
int expr4len(EXPR4* e4);
int expr4type(EXPR4* e4);
void expr4free(EXPR4* e4);

// Outside text as one expression literal that evaluates to exactly that text, whatever
// quotes it holds: the one way caller text enters a query or filter.
namespace xbase {
std::string quoteLiteral(std::string_view text);
// Upper case as the engine's UPPER() makes it of Windows-1252 text (accented letters too):
// text compared with UPPER(field) is upper-cased here.
void upperWindows1252(std::string& text);
}
