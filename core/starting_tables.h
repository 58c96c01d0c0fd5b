// The starting tables of a new office: the fields the program reads of each table beyond what
// the version-79 lists (schema_lists.cpp) add, so that a table made from nothing has what
// its readers need, and the one record a table of settings or scales starts with. Each
// subsystem gives its own tables' fields in a file of its own
// (starting_tables_<subsystem>.cpp); a later subsystem adds its file and its line in
// starting_tables.cpp.
#pragma once

#include <map>
#include <utility>
#include <vector>

struct StartingField {
    const char* name;
    char type;
    unsigned width;
    unsigned decimals = 0;
};

using StartingTables = std::map<int, std::vector<StartingField>>;  // by table number

// One field of a table's first record, as text (numbers in decimals).
struct StartingValue {
    const char* field;
    const char* text;
};
// The tables that start with one record, by table number: the values it holds; fields not
// named stay blank. A table not listed starts empty.
using StartingRecords = std::map<int, std::vector<StartingValue>>;

// Every subsystem's tables together; a table that no subsystem lists has none.
const StartingTables& AllStartingTables();
const std::vector<StartingField>* StartingFieldsOf(int table);
const StartingRecords& AllStartingRecords();
const std::vector<StartingValue>* StartingRecordOf(int table);

// The tables that start with several records (the trust account's totals, clearance days and
// journal options): each record's values, in record order, appended after any first record.
using StartingRecordLists = std::map<int, std::vector<std::vector<StartingValue>>>;
const std::vector<std::vector<StartingValue>>* StartingRecordsOf(int table);

// One subsystem's tables each.
const StartingTables& OfficeStartingTables();  // diary, users
const StartingTables& FileStartingTables();    // the file's properties, conditions, rates, balance
const StartingTables& TrustStartingTables();   // ledgers, logs, totals, account, clearance, IBA
const StartingRecords& TrustStartingRecords();  // trustacc
const StartingRecordLists& TrustStartingRecordLists();  // totals 1-22, cleardays, AutoJOpt
// Companies, authorities, clients, referrers, reps; the party fields of buyers and sellers.
const StartingTables& PartiesStartingTables();
const StartingTables& RatesStartingTables();   // settmisc, every rate scale, waterrates
const StartingRecords& RatesStartingRecords();
const StartingTables& AgendaStartingTables();  // the agenda, the settlement book
const StartingTables& ArchiveStartingTables();  // the archive index (prarchiv)
const StartingTables& ServicesStartingTables();  // clientciv, the search requests' own fields
const StartingTables& QuotesStartingTables();   // the quotes' fields beyond the version list
// The archive twins: (live table, its archive twin) by table number. A twin starts with
// exactly its live table's fields.
const std::vector<std::pair<int, int>>& ArchiveTwinTables();
