// The only way the program opens its tables and indexes: by catalogue number, on the
// session's connection, with fixed retries and fixed messages; and the checked record
// operations and field writers that every record writer uses. The caller owns an opened
// table handle until it closes it (d4close); an index handle goes with its table.
#pragma once

#include "core/settlement_doc.h"

#include <initializer_list>
#include <vector>

struct DATA4;
struct FIELD4;
struct INDEX4;
struct TAG4;
class TableHandle;

// Opens table `number` of TableCatalog and goes to its first record. Returns 1 when open;
// -1 when the file is not a valid table, or at once (slot untouched, nothing shown) while
// the session's failure flag is set; -2 when the engine reported another error; -3 when
// the server did not answer or the open timed out (a time-out also asks the main window to
// close). A failed open tries three times, 500 ms apart. `quiet` hides only the message of
// a failed open. The slot holds the handle on success, null otherwise.
int OpenTable(CSettlementDoc& doc, DATA4** out, int number, int quiet);
int OpenTable(DATA4** out, int number, int quiet);  // on the application's session

// The same on another engine connection to the session's data folder (a print run's own,
// on a thread without windows): nothing is shown and the session's flags and connection
// are left alone; `failure` (when given) receives the text the message would have shown.
// Results as above; -3 also when the connection is not initialised or does not answer.
int OpenTable(CSettlementDoc& doc, CODE4* engine, DATA4** out, int number, CString* failure);

// Opens index `number` of IndexCatalog on the open table and selects its tag. Returns 1;
// -1 when the engine returned no index without an error; -2 on another engine error or a
// null table; -3 when the server did not answer or the open timed out. Any failure shows
// its message and sets the session's failure flag; callers then close the table.
int OpenIndex(CSettlementDoc& doc, DATA4* table, INDEX4** out, int number);
int OpenIndex(DATA4* table, INDEX4** out, int number);
// The same on the table's own connection (a print run's): nothing is shown, the session's
// flags are left alone, `failure` (when given) receives the message's text.
int OpenIndex(CSettlementDoc& doc, DATA4* table, INDEX4** out, int number, CString* failure);
// The same for an index file the catalogue does not list: `indexFile` under the data
// folder ("\trustadb\x.mdx"), `tagName` selected. Results and messages as the first OpenIndex.
int OpenIndexFile(CSettlementDoc& doc, DATA4* table, INDEX4** out, const char* indexFile, const char* tagName);

// Table `number` opened into `table` (OpenTable, its message not hidden) with the indexes
// opened in order, the last one selected; a negative index stands for none. True when all
// opened; false when one did not (its opener has told the user), `table` then empty.
bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, const std::vector<int>& indexes);
bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, std::initializer_list<int> indexes);
bool OpenIndexedTable(CSettlementDoc& doc, TableHandle& table, int number, int index);

// Seeks `key` on the selected tag and steps over the deleted rows of that key: true with the
// first live row of the key current, false when the key has none. A seek that meets a
// damaged index (e4index: the entry's record carries another key) is reported with
// ReportIndexDamage and, once re-indexed, tried again.
bool SeekLive(DATA4* table, const CString& key);
// The open tag of that name, or null without setting an error (d4tag sets e4tagName).
TAG4* FindTag(DATA4* table, const char* name);

// Tells the user that the table's index is damaged, naming the table, and offers to re-index
// it (d4reindex on the handle, so the caller's handles stay open). Clears the engine's error.
// True when the index was rebuilt.
bool ReportIndexDamage(DATA4* table);
CString IndexDamageText(DATA4* table);

// The engine call, and on failure ShowEngineError with the operation's name; 0 or the code.
int AppendRecordChecked(DATA4* table);
int AppendStartChecked(DATA4* table, int useMemoEntries);
int FlushRecordChecked(DATA4* table);
int GoRecordChecked(DATA4* table, long recordNumber);
int MemoCompressChecked(DATA4* table);
int PackTableChecked(DATA4* table);

// "Error %d when performing %s ..." in a box captioned "Error"; returns `code` unchanged.
// When the session's connection knows the cause of a failed write (a full disk, a failing
// device, a read-only folder), the message names it; a write refused while the data folder
// is read-only says so instead of asking for support.
int ShowEngineError(int code, const char* operation);

// The cause of the engine's pending error in words ("The disk holding the data folder is
// full", ...), or empty when it names none.
CString EngineFailureCause(CODE4* c4);
// `text`, and the cause on a line of its own after it when the engine names one.
CString WithEngineCause(const CString& text, CODE4* c4);

// Gives up the table's locks after a write: 0 or the engine's code. Under a lock of the
// whole table the engine keeps appends and index changes back until the unlock, so the
// unlock is where they are written and where a full disk or a failing device shows; the
// table is then as it was before the lock. A failed unlock shows its message unless
// `failedBefore` says the write it ends failed and told the user already (one message a
// fault); the session's pending error is cleared.
int UnlockAfterWrite(DATA4* table, bool failedBefore = false);

// What the user is told when the data folder refuses writes (the table OpenTable opened
// last came open for reading only).
CString ReadOnlyFolderText(const CString& folder);

// Writes a text into a character or memo field. 0 when it fit (memo fields always fit);
// -1 when it is longer than a fixed-width field, which keeps the leading characters.
int AssignFieldText(FIELD4* field, const char* text);
int AssignFieldTextN(FIELD4* field, const char* text, unsigned length);
