// The version-79 database schema and the table upgrade that applies it. Each of the 44
// steps names a table and the fields it must at least have; EnsureTableFields appends the
// missing ones, redefines in place the listed ones whose definition differs, keeps every
// other field, and creates a missing table with exactly the listed fields.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>

class ProgressSink;

// One field of a list; a record whose type is 0 ends the list. `matched` is the upgrade's
// working flag: lists are built with 0 and only EnsureTableFields writes it.
struct SchemaField {
    char name[11];
    char type;  // 'C' 'N' 'D' 'L' 'M'
    int32_t width;
    int32_t decimals;
    int32_t matched;
};
static_assert(sizeof(SchemaField) == 24, "one field description is 24 bytes");

struct SchemaStep {
    int table;                  // TableCatalog number
    const SchemaField* fields;  // the list, shared by a live table and its archive twin
    int fieldCount;
    const char* shownName;      // in the progress texts
    const char* folder;         // "", "vededove", "trustadb", "archive" (for readers only)
};

constexpr int kSchemaSteps = 44;
extern const SchemaStep DatabaseSchema[kSchemaSteps];

// Brings table `number` to `fields`: 1 when it was restructured or created, 0 when it
// already had every listed field as listed, -1 when it could not be checked, restructured
// or created (the table exists but does not open or lock, the restructure or the create
// failed). A table that exists is never created over. A field is never made narrower
// than it is stored; a listed memo field never changes a stored field of that name.
int EnsureTableFields(CSettlementDoc& doc, int number, SchemaField* fields, const char* shownName,
                      const char* folder, ProgressSink* progress);

// The 44 steps in order. Stops at the first step that fails.
struct SchemaUpgrade {
    int changeCount = 1;  // UpgradeChangeCount: 1 plus the number of tables changed
    int failedStep = 0;   // 1-based step that failed; 0 when all were applied
    bool Succeeded() const { return failedStep == 0; }
};
SchemaUpgrade ApplyDatabaseSchema(CSettlementDoc& doc, ProgressSink* progress);
