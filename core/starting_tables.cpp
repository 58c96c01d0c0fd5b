// The starting tables of every subsystem: see starting_tables.h.
#include "core/starting_tables.h"

// Built on the first call and never changed afterwards, so the pointers StartingFieldsOf hands out
// stay valid.
const StartingTables& AllStartingTables() {
    static const StartingTables all = [] {
        StartingTables tables;
        for (const StartingTables* part : {&OfficeStartingTables(), &PartiesStartingTables(), &FileStartingTables(),
                                            &TrustStartingTables(), &RatesStartingTables(),
                                            &AgendaStartingTables(), &ArchiveStartingTables(),
                                            &ServicesStartingTables(), &QuotesStartingTables()})
            for (const auto& [table, fields] : *part) {
                std::vector<StartingField>& into = tables[table];
                // Appends instead of assigning, so a table listed by two subsystems gets both
                // lists in part order; a field named in both would appear twice. Only the name
                // pointers are copied, so each name's text must outlive this map.
                into.insert(into.end(), fields.begin(), fields.end());
            }
        // An archived file's records keep every field their live table starts with.
        for (const auto& [live, twin] : ArchiveTwinTables()) {
            auto it = tables.find(live);
            // Runs after the merge so that a twin gets the fields of every subsystem: 54 becomes a
            // copy of the finished 28, replacing anything listed for 54 itself.
            if (it != tables.end()) tables[twin] = it->second;
        }
        return tables;
    }();
    return all;
}

const std::vector<StartingField>* StartingFieldsOf(int table) {
    auto it = AllStartingTables().find(table);
    return it == AllStartingTables().end() ? nullptr : &it->second;
}

const StartingRecords& AllStartingRecords() {
    static const StartingRecords all = [] {
        StartingRecords records = RatesStartingRecords();
        // insert skips a table number already present, so the rates record wins if both list one.
        records.insert(TrustStartingRecords().begin(), TrustStartingRecords().end());
        return records;
    }();
    return all;
}

const std::vector<StartingValue>* StartingRecordOf(int table) {
    auto it = AllStartingRecords().find(table);
    return it == AllStartingRecords().end() ? nullptr : &it->second;
}

// Looked up apart from StartingRecordOf, so a table may have an entry in both; null means no list.
const std::vector<std::vector<StartingValue>>* StartingRecordsOf(int table) {
    auto it = TrustStartingRecordLists().find(table);
    return it == TrustStartingRecordLists().end() ? nullptr : &it->second;
}
