// The agenda's table in a new office: the six fields of the table as installed (the
// version-79 list adds the other six).
#include "core/starting_tables.h"
#include "core/table_catalog.h"

const StartingTables& AgendaStartingTables() {
    static const StartingTables tables = {
        {kAgendaTable,
         {{"REFNUM", 'C', 9}, {"DATE", 'D', 8}, {"MODE", 'C', 1}, {"STATUS", 'C', 1}, {"STATUSDATE", 'D', 8},
          {"TAGNAME", 'C', 10}}},
    };
    return tables;
}
