// Opening and closing the merge's tables (the MergeTables rows) on the caller's engine: each
// open is tried five times, 500 ms apart, before the library's message.
#pragma once

#include "letterdesk/merge_field.h"

struct CODE4;
struct INDEX4;

namespace letterdesk {

constexpr int kOpenAttempts = 5;
constexpr unsigned kOpenRetryMillis = 500;

// 1 opened into `table`; -1 the file is no valid table ("%s is not a valid DBF File");
// -2 it cannot be opened ("Cannot open %s"). The engine writes no error text of its own while
// it tries (errOff), and its error code is 0 again after each failed attempt.
int OpenMergeTable(CODE4* engine, const MergeTable& row, DATA4*& table, const CString& dataFolder);
// The row's index file of the open table into `index`, with the row's tag selected: 1; -1 no
// valid index ("%s is not a valid Index File"); -2 it cannot be opened, always so without a
// table ("Cannot open %s").
int OpenMergeIndex(CODE4* engine, const MergeTable& row, DATA4* table, INDEX4*& index, const CString& dataFolder);
// Closes the table of every row whose handle is set and clears the handle. A handle is set
// only while its table is open, since whoever closes one clears it. Tag handles stay: they
// are set again with each open.
void CloseMergeTables(MergeCatalogue& catalogue = Catalogue());

}  // namespace letterdesk
