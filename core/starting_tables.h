// The starting tables of a new office: the fields the program reads of each table beyond what
// the version-79 lists (schema_lists.cpp) add, so that a table made from nothing has what
// its readers need. Each subsystem gives its own tables' fields in a file of its own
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

// One record a new table starts with: field names and their values as text (numbers in
// decimal, logical fields "T" or "F"); fields not named stay blank.
struct StartingRecord {
    std::vector<std::pair<const char*, const char*>> values;
};
using StartingRecords = std::map<int, std::vector<StartingRecord>>;  // by table number

// Every subsystem's tables together; a table that no subsystem lists has none.
const StartingTables& AllStartingTables();
const std::vector<StartingField>* StartingFieldsOf(int table);
// The records a table made from nothing starts with, in record order; null for none.
const std::vector<StartingRecord>* StartingRecordsOf(int table);

// One subsystem's tables each.
const StartingTables& OfficeStartingTables();  // company, diary, users
const StartingTables& FileStartingTables();    // the file's properties, conditions, rates, balance
const StartingTables& TrustStartingTables();   // ledgers, logs, totals, account, clearance, IBA
const StartingRecords& TrustStartingRecords();  // totals 1-22, trustacc, cleardays, AutoJOpt
