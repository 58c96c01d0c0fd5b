// The outside services' tables in a new office: the clients' identity documents (clientciv),
// whose Doc_Num holds the protected form of a document's number or file name, and the title
// search requests' fields beyond those a new file writes.
#include "core/starting_tables.h"

namespace {
constexpr int kClientCivTable = 110;
constexpr int kSearchTable = 7;
}  // namespace

const StartingTables& ServicesStartingTables() {
    static const StartingTables tables = {
        {kClientCivTable,
         {{"CODE", 'C', 9}, {"DOC_TYPE", 'N', 4}, {"Doc_Num", 'C', 254}, {"Entered", 'D', 8}, {"ID_CODE", 'N', 10},
          {"CRC", 'C', 4}}},
        {kSearchTable,
         {{"LINE2", 'C', 100}, {"DATE_ORD", 'D', 8}, {"DATE_REC", 'D', 8}, {"DATE_REORD", 'D', 8},
          {"DATE_BIL", 'D', 8}, {"TIME_ORD", 'C', 8}, {"TIME_REC", 'C', 8}}},
    };
    return tables;
}
