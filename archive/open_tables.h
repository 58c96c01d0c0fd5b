// What the archive's table work shares: the tables of one command, closed together (last
// opened first, which releases their locks), and the user name its notes carry.
#pragma once

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace archive {

class OpenTables {
public:
    explicit OpenTables(CSettlementDoc& doc) : m_doc(doc) {}
    ~OpenTables() { CloseAll(); }
    OpenTables(const OpenTables&) = delete;
    OpenTables& operator=(const OpenTables&) = delete;

    // Table `number` of the catalogue with its indexes, the last one selected; null when one
    // did not open (its opener has told the user). A table that opened is held either way.
    DATA4* Open(int number, std::initializer_list<int> indexes) {
        DATA4* table = nullptr;
        if (OpenTable(m_doc, &table, number, 0) != 1) return nullptr;
        m_tables.emplace_back(number, table);
        for (int index : indexes)
            if (!Index(table, index)) return nullptr;
        return table;
    }
    // One more index of an open table, selected.
    bool Index(DATA4* table, int number) {
        INDEX4* opened = nullptr;
        return OpenIndex(m_doc, table, &opened, number) == 1;
    }
    DATA4* Table(int number) const {
        for (const auto& [n, t] : m_tables)
            if (n == number) return t;
        return nullptr;
    }
    const std::vector<std::pair<int, DATA4*>>& All() const { return m_tables; }
    void Add(int number, DATA4* table) { m_tables.emplace_back(number, table); }
    void CloseAll() {
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) d4close(it->second);
        m_tables.clear();
    }

private:
    CSettlementDoc& m_doc;
    std::vector<std::pair<int, DATA4*>> m_tables;
};

// The logged-on user's name without its trailing digit, as the archive's notes carry it.
inline CString UserWithoutDigit(CSettlementDoc& doc) {
    CString user = doc.GetUserName(true);
    if (!user.IsEmpty() && user[user.GetLength() - 1] >= '0' && user[user.GetLength() - 1] <= '9')
        user = user.Left(user.GetLength() - 1);
    return user;
}

}  // namespace archive
