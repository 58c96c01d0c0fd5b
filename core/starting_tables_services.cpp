// The outside services' tables in a new office: the clients' identity documents (clientciv),
// whose Doc_Num holds the protected form of a document's number or file name.
#include "core/starting_tables.h"

namespace {
constexpr int kClientCivTable = 110;
}  // namespace

const StartingTables& ServicesStartingTables() {
    static const StartingTables tables = {
        {kClientCivTable,
         {{"CODE", 'C', 9}, {"DOC_TYPE", 'N', 4}, {"Doc_Num", 'C', 254}, {"Entered", 'D', 8}, {"ID_CODE", 'N', 10},
          {"CRC", 'C', 4}}},
    };
    return tables;
}
