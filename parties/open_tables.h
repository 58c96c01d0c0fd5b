// Opening a table of this folder's records together with its indexes, the last one selected.
#pragma once

#include "core/record_fields.h"
#include "core/table_access.h"

#include <vector>

class CSettlementDoc;

namespace parties {

// Opens the table with each index row in turn (the last one stays selected); false, and
// the table closed, when the table or one index does not open (their messages shown).
inline bool OpenWithIndexes(CSettlementDoc& doc, TableHandle& table, int number, const std::vector<int>& rows) {
    if (OpenTable(doc, table.Slot(), number, 0) != 1) return false;
    for (int row : rows) {
        INDEX4* index = nullptr;
        if (OpenIndex(doc, table.get(), &index, row) != 1) {
            table.Close();
            return false;
        }
    }
    return true;
}

}  // namespace parties
