// Readers of cheque and receipt rows: see item_rows.h.
#include "trust/item_rows.h"

#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

namespace trust {

bool OpenItemTable(CSettlementDoc& doc, DATA4** table, int tableNumber, int index) {
    *table = nullptr;
    // The opener reports success as exactly 1, so any other result ends here with the caller's
    // pointer as the opener left it.
    if (OpenTable(doc, table, tableNumber, 0) != 1) return false;
    INDEX4* opened = nullptr;
    if (OpenIndex(doc, *table, &opened, index) != 1) {
        // Without its index the table is of no use to a look-up, so it is closed again and the
        // caller has nothing to release after false.
        d4close(*table);
        *table = nullptr;
        return false;
    }
    return true;
}

bool OpenNumbered(CSettlementDoc& doc, DATA4** table, ItemKind kind, bool log) {
    if (kind == ItemKind::Cheque)
        return log ? OpenItemTable(doc, table, kLchequeTable, kLchequeNumIndex)
                   : OpenItemTable(doc, table, kUchequeTable, kUchequeNumIndex);
    return log ? OpenItemTable(doc, table, kLreceiptTable, kLreceiptNumIndex)
               : OpenItemTable(doc, table, kUreceiptTable, kUreceiptNumIndex);
}

CString UnpresentedChequeQuery(long number) {
    CString query;
    query.Format("NUMBER = %ld .AND. .NOT. EFTCHQ", number);
    return query;
}

std::vector<long> RecordsOfQuery(CSettlementDoc& doc, DATA4* table, const CString& query) {
    std::vector<long> records;
    RELATE4* relation = relate4init(table);
    if (!relation) return records;
    // A query that does not parse leaves the list empty, just as one without matching rows does.
    if (relate4querySet(relation, query) == 0)
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) records.push_back(d4recNo(table));
    relate4free(relation, 0);
    // A negative code stays set in the engine and would make later calls refuse to work, so a
    // failed query is cleared here.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return records;
}

bool PositionOnFirst(CSettlementDoc& doc, DATA4* table, const CString& query) {
    RELATE4* relation = relate4init(table);
    if (!relation) return false;
    bool found = false;
    if (relate4querySet(relation, query) == 0) found = relate4top(relation) == r4success;
    // The record number is kept before the relation goes, because the table has to be put back on
    // that row once the relation is freed.
    const long record = found ? d4recNo(table) : 0;
    relate4free(relation, 0);
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return found && d4go(table, record) == r4success;
}

int FlushRow(DATA4* table) {
    const int rc = d4flush(table);
    return rc < 0 ? ShowEngineError(rc, "write") : 0;
}

bool SeekLiveNumber(DATA4* table, long number) {
    // The loop walks the duplicates of one key. With a deleted and then a live row of number 12,
    // the first is passed over and the second stays current.
    for (int rc = d4seekDouble(table, double(number)); rc == r4success; rc = d4seekNextDouble(table, double(number)))
        if (!d4deleted(table)) return true;
    return false;
}

}  // namespace trust
