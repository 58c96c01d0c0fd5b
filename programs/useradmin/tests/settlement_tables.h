// The settlement tables a renaming and a transfer walk, made for tests and the bench under a
// data folder: props, conds and settbook with their REF_TAG production indexes, agenda with its
// three index files (agendadate, agendaref, agendaconvey).
#pragma once

#include "platform/mfc/cstring.h"

#include <utility>
#include <vector>

struct CODE4;
struct DATA4;

namespace useradmintest {

bool MakeSettlementTables(CODE4* c4, const CString& dataFolder);

// Appends to one table (agenda with its three index files kept) under a whole-table lock.
class TableAppender {
public:
    TableAppender(CODE4* c4, const CString& dataFolder, const char* table);
    ~TableAppender();
    TableAppender(const TableAppender&) = delete;
    TableAppender& operator=(const TableAppender&) = delete;
    bool ok() const { return m_table != nullptr; }
    bool Add(const std::vector<std::pair<const char*, CString>>& values);

private:
    DATA4* m_table = nullptr;
};

}  // namespace useradmintest
