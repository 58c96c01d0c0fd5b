// Database maintenance on the server machine: rebuilding every index of the data folder,
// and the purge that deletes old diary, search, title, settlement-book and agenda records,
// packs the main tables and then reindexes. Every run stamps the users table's status
// record ("**********"), whose date also decides when the reindex command turns into the
// monthly purge. On a workstation both commands refuse to run.
#pragma once

#include "core/settlement_doc.h"
#include "core/table_catalog.h"

#include <cstdint>

// The reindex list: the index catalogue's rows, then rows that name a table only (the
// reindex proves that such a table opens).
constexpr int kReindexTableOnlyRows = 56;
constexpr int kReindexListSize = kIndexCatalogSize + kReindexTableOnlyRows;
const IndexCatalogEntry& ReindexListRow(int row);

// Menu commands.
constexpr int kPurgeDatabasesCommand = 32934;
constexpr int kReindexDatabaseCommand = 32935;
void OnReindexDatabase(CSettlementDoc& doc);
void OnPurgeDatabases(CSettlementDoc& doc);

// Rebuilds one index file (replacing it), or with an empty key only checks that the table
// opens. 0 done; else the engine's code, after its message.
int ReindexTable(CSettlementDoc& doc, const CString& tablePath, const char* keyExpression, const char* tagName,
                 const char* indexFile);
int ReindexCatalogRow(int row, CSettlementDoc& doc);
// Every row of the reindex list with a progress window.
void ReindexAllTables(CSettlementDoc& doc);

// Gives each table of ProductionTags the tags listed for it in its production index, built
// over the table's records, on a handle that holds the table alone (a table another program
// has open, or that does not exist, is left for a later start). `rebuild` builds them even
// where they are present. The number of tables that could not be given their tags.
int EnsureProductionTags(CSettlementDoc& doc, bool rebuild = false);

// Stamps the status record, reindexes everything, says so.
void RunReindex(CSettlementDoc& doc);
// Deletes old records, packs, and ends with RunReindex unless a pack failed. True when
// nothing failed.
bool RunPurge(CSettlementDoc& doc);

// Ages of the purge, in seconds.
constexpr int64_t kThirtyDays = 2'592'000;
constexpr int64_t kNinetyDays = 7'776'000;
// The reindex command purges instead when the last run is this old.
constexpr int64_t kEndOfMonthAge = 3'024'000;
