// The agenda's table in a new office: the six fields of the table as installed (the
// version-79 list adds the other six); the settlement book's as installed.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

namespace {
constexpr int kLettersTable = 79;
}  // namespace

const StartingTables& AgendaStartingTables() {
    static const StartingTables tables = {
        {kAgendaTable,
         {{"REFNUM", 'C', 9}, {"DATE", 'D', 8}, {"MODE", 'C', 1}, {"STATUS", 'C', 1}, {"STATUSDATE", 'D', 8},
          {"TAGNAME", 'C', 10}}},
        // The settlement book as installed; the version-79 list adds COMPLETED, COMMENT and the
        // two confirmations.
        {kSettbookTable,
         {{"REFNUM", 'C', 9}, {"PROGID", 'C', 8}, {"MODE", 'C', 1}, {"CONVEY", 'C', 10}, {"VENDOR", 'C', 69},
          {"PURCHASER", 'C', 69}, {"PLACE", 'C', 40}, {"DATESETT", 'D', 8}, {"STIMESETT", 'C', 5},
          {"ETIMESETT", 'C', 5}, {"LINE1", 'C', 60}, {"LINE2", 'C', 60}}},
        // The correspondence letters the agenda's tasks follow up.
        {kLettersTable, {{"NAME", 'C', 50}, {"TYPE", 'N', 4}, {"DAYS", 'N', 4}}},
    };
    return tables;
}
