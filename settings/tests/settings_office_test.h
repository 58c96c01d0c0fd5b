// A new office's tables for the settings command's tests: every starting table, the index
// files of the clients, companies and authorities, a setup record, and rows added and read
// on the builder's own connection (another user).
#pragma once

#include "core/table_access.h"
#include "core/table_catalog.h"
#include "shell/startup/new_office.h"

#include "settings_window_test.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace settings_test {

using Values = std::vector<std::pair<const char*, CString>>;
// Every field of a record by name: a number as its value (a blank one is 0), anything else
// as stored.
using Snapshot = std::map<std::string, std::string>;

class OfficeTest : public WindowTest {
protected:
    OfficeTest() {
        EXPECT_TRUE(shell::CreateStartingTables(*doc));
        doc->m_taxCodes = {"G   GST", "F   GST Free", "I   Input Taxed"};
        for (const IndexCatalogEntry& row : IndexCatalog) {
            if (!IsRowOf(row, 104) && !IsRowOf(row, 0) && !IsRowOf(row, 103)) continue;
            DATA4* t = d4open(office.Builder(), office.dataDir + row.tableFile);
            EXPECT_NE(t, nullptr);
            if (!t) continue;
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            INDEX4* i = i4create(t, office.dataDir + row.indexFile, tags);
            d4close(t);
            EXPECT_NE(i, nullptr);
        }
        EXPECT_TRUE(office.MakeCatalogTable(15, {{"AUSTPOST", 'C', 20}, {"COMPANY", 'C', 10}}));
        EXPECT_TRUE(office.AppendRow(Path(15), {{"AUSTPOST", "AP-77"}, {"COMPANY", "DEMO"}}));
    }
    static bool IsRowOf(const IndexCatalogEntry& row, int table) {
        return strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0;
    }
    CString Path(int table) { return office.dataDir + "\\" + TableCatalog[table]; }

    // Opens a table on the builder's connection with every index file of its rows.
    DATA4* OpenWithAll(int table) {
        DATA4* t = d4open(office.Builder(), Path(table));
        if (!t) return nullptr;
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (IsRowOf(row, table) && !d4index(t, office.dataDir + row.indexFile))
                i4open(t, office.dataDir + row.indexFile);
        error4set(office.Builder(), 0);
        return t;
    }
    // Appends a record, its indexes kept up to date; `deleted` marks it deleted.
    long Add(int table, const Values& values, bool deleted = false) {
        DATA4* t = OpenWithAll(table);
        EXPECT_NE(t, nullptr);
        if (!t) return 0;
        long record = 0;
        if (d4appendStart(t, 0) == 0) {
            d4blank(t);
            for (const auto& [name, text] : values) f4memoAssignN(d4field(t, name), text, unsigned(text.GetLength()));
            if (d4append(t) == 0) record = d4recNo(t);
            if (deleted) d4delete(t);
        }
        d4close(t);
        return record;
    }
    Snapshot Take(int table, long record = 1) {
        Snapshot s;
        DATA4* d = d4open(office.Builder(), Path(table));
        if (!d) return s;
        if (d4go(d, record) == 0)
            for (int i = 1; i <= d4numFields(d); ++i) {
                FIELD4* f = d4fieldJ(d, i);
                s[f4name(f)] = f4type(f) == 'N' ? std::to_string(f4double(f)) : std::string(f4str(f));
            }
        d4close(d);
        return s;
    }
    // Writes fields of the table's first record.
    void Put(int table, const Values& values) {
        DATA4* d = d4open(office.Builder(), Path(table));
        ASSERT_NE(d, nullptr);
        d4top(d);
        for (const auto& [name, text] : values) f4memoAssign(d4field(d, name), text);
        d4close(d);
    }
};

}  // namespace settings_test
