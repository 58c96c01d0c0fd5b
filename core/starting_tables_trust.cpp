// The trust account's tables in a new office: the ledgers, the unpresented cheques (52) and
// the unpresented receipts (53).
#include "core/starting_tables.h"
#include "core/table_catalog.h"

namespace {
constexpr unsigned kMoney = 12;
}

const StartingTables& TrustStartingTables() {
    static const StartingTables tables = {
        {kLedgersTable,
         {{"REFNUM", 'C', 9}, {"CLOSINGBAL", 'N', kMoney, 2}, {"TRANSTOT", 'N', kMoney, 2}, {"OPENDATE", 'D', 8},
          {"LASTDATE", 'D', 8}, {"PROPADD", 'C', 69}}},
        {52, {{"REFNUM", 'C', 9}, {"NUMBER", 'C', 10}, {"PRESENTED", 'L', 1}}},
        {53, {{"REFNUM", 'C', 9}, {"NUMBER", 'C', 10}, {"PRESENTED", 'L', 1}}},
    };
    return tables;
}
