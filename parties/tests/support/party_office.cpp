// The test office of this folder: see party_office.h.
#include "parties/tests/support/party_office.h"

#include "core/db_connection.h"
#include "core/table_catalog.h"
#include "core/tests/support/prepared_office.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/new_office.h"

#include <cstring>
#include <strings.h>

namespace partiestest {

namespace {

// Lays out an office folder for the tests and reads or changes its tables through the builder's
// engine, apart from the session in doc. The constructor has PrepareOffice build the tables and
// index files, then connects doc. After that Add appends with the table's index files open, while
// Read, Deleted and Count open the table, look and close it again. Those three clear the builder's
// error code last, so a failed look does not carry into the next call.
constexpr int kTables[] = {kCompanyTable, kLocalAuthorityTable, kClientsTable, kCondsTable,
                           kPurchTable,   kVendorTable,         35,            36};

// tableFile starts with the path separator, since it is joined straight onto dataDir, so the
// comparison begins one character in.
bool IsRowOf(const IndexCatalogEntry& row, int table) { return strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0; }

// Opens a table on the builder's connection with every index file of its rows.
DATA4* OpenWithAll(coretest::OfficeFixture& office, int table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) return nullptr;
    // An append updates only the indexes that are open. d4index finds those already open on the
    // table, so the same file is not opened twice.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (IsRowOf(row, table) && !d4index(t, office.dataDir + row.indexFile)) i4open(t, office.dataDir + row.indexFile);
    error4set(office.Builder(), 0);
    return t;
}

}  // namespace

PartyOffice::PartyOffice() {
    doc = office.NewSession();
    doc->SetUserName("MARY3");
    // Built once a process, copied for each later office into its own folder, on a session
    // connected as the build leaves it.
    ready = coretest::PrepareOffice(office, "parties", [this] {
        if (!shell::CreateStartingTables(*doc)) return false;
        for (const IndexCatalogEntry& row : IndexCatalog) {
            bool ours = false;
            for (int table : kTables) ours = ours || IsRowOf(row, table);
            if (!ours) continue;
            DATA4* t = d4open(office.Builder(), office.dataDir + row.tableFile);
            if (!t) return false;
            // The entry with a null name ends the list for i4create; each catalog row gives an
            // index file with one tag.
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            INDEX4* i = i4create(t, office.dataDir + row.indexFile, tags);
            // The table is closed before the result is tested, so a failed i4create does not leave
            // it open.
            d4close(t);
            if (!i) return false;
        }
        error4set(office.Builder(), 0);
        return true;
    });
    if (ready) ConnectDatabaseServer(*doc);
}

CString PartyOffice::TablePath(int table) const { return office.dataDir + "\\" + TableCatalog[table]; }

long PartyOffice::Add(int table, const Values& values) {
    DATA4* t = OpenWithAll(office, table);
    if (!t) return 0;
    long record = 0;
    if (d4appendStart(t, 0) == 0) {
        d4blank(t);
        bool ok = true;
        for (const auto& [name, text] : values) {
            FIELD4* f = d4field(t, name);
            // f4memoAssignN serves plain and memo fields alike. An unknown field name clears ok,
            // so nothing is appended and Add returns 0.
            if (f) f4memoAssignN(f, text, unsigned(text.GetLength()));
            else ok = false;
        }
        if (ok && d4append(t) == 0) record = d4recNo(t);
    }
    d4close(t);
    error4set(office.Builder(), 0);
    return record;
}

CString PartyOffice::Read(int table, long record, const char* field) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    CString text;
    if (t && d4go(t, record) == 0)
        if (FIELD4* f = d4field(t, field)) {
            // A plain field comes back padded to its full width and is trimmed; a memo has its own
            // length and keeps its blanks.
            const bool memo = f4type(f) == 'M';
            text = memo ? CString(f4memoStr(f)) : CString(f4str(f));
            if (!memo) text.Trim();
        }
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return text;
}

bool PartyOffice::Deleted(int table, long record) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    bool deleted = t && d4go(t, record) == 0 && d4deleted(t);
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return deleted;
}

long PartyOffice::Count(int table) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    long count = t ? d4recCount(t) : -1;
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return count;
}

std::vector<long> PartyOffice::Find(int table, const char* field, const CString& text) {
    std::vector<long> found;
    // Record numbers start at 1 and deleted records are looked at too. A table that does not open
    // counts -1, so the result is empty.
    for (long r = 1; r <= Count(table); ++r)
        if (Read(table, r, field) == text) found.push_back(r);
    return found;
}

}  // namespace partiestest
