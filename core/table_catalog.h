// The fixed catalogues through which all code names its tables and indexes: TableCatalog
// turns a table number into a file name under the database folder, IndexCatalog names for
// each index number the table file, key expression, tag and index file. Both lists are
// compiled in; numbers are what callers pass and what stored data never depends on.
#pragma once

constexpr int kTableCatalogSize = 119;
constexpr int kIndexCatalogSize = 56;
// Entry 3 names no table; its place keeps the numbers after it.
constexpr int kReservedTableNumber = 3;

// File names relative to the database folder, with ".dbf" (sub-folders with a backslash).
// The reserved entry is "".
extern const char* const TableCatalog[kTableCatalogSize];

// One index: the table file, key expression, tag and index file; file names start with a
// backslash and are relative to the database folder.
struct IndexCatalogEntry {
    const char* tableFile;
    const char* keyExpression;
    const char* tagName;
    const char* indexFile;
};
extern const IndexCatalogEntry IndexCatalog[kIndexCatalogSize];

// Tags of the tables' production indexes (the .mdx of the table's own name, opened with the
// table by every program, so every writer keeps them): a ledger's transactions by number, and
// the agenda's open rows by file. An office made before them gets them at the server's start
// (EnsureProductionTags, maintenance.h); a reader finds a tag missing and takes its old path.
struct ProductionTagEntry {
    const char* tableFile;
    const char* tagName;
    const char* keyExpression;
    const char* filter;  // nullptr: every record
};
constexpr int kProductionTagCount = 2;
extern const ProductionTagEntry ProductionTags[kProductionTagCount];
constexpr char kLedgerNumberTag[] = "REFTRANS";
constexpr char kAgendaOpenTag[] = "OPEN_TAG";

// True for the numbers that name a table (0 to 118 without the reserved one).
bool IsCatalogTable(int number);

// The table numbers this folder opens itself.
enum CatalogTable : int {
    kCompanyTable = 0,
    kDiaryTable = 2,
    kSearchTable = 7,
    kSetupTable = 15,
    kTitlesTable = 19,
    kUsersTable = 25,
    kAgendaTable = 27,
    kBalanceTable = 28,
    kCondsTable = 29,
    kPropsTable = 31,
    kPurchTable = 32,
    kQuotesTable = 33,
    kRatesTable = 34,
    kSettbookTable = 37,
    kVendorTable = 39,
    kLedgersTable = 43,
    kTransactTable = 48,
    kPasswordsTable = 87,
    kNewIntBearTable = 108,
};

// Index numbers this folder opens itself.
enum CatalogIndex : int {
    kUsersIndex = 4,
};
