// The test office of this folder: see party_office.h.
#include "parties/tests/support/party_office.h"

#include "core/schema.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cstring>
#include <strings.h>

namespace partiestest {

namespace {

using coretest::TestField;

const std::vector<TestField>& ThirdPartyFields() {
    static const std::vector<TestField> fields = {
        {"CODE", 'C', 6},       {"NAME", 'C', 100},      {"CLASS", 'C', 1},      {"ABN", 'C', 20},
        {"ACN", 'C', 20},       {"GREETING", 'C', 60},   {"SENDNAME", 'C', 100}, {"ADD1", 'C', 100},
        {"ADD2", 'C', 100},     {"ADD3", 'C', 100},      {"O_ADD1", 'C', 100},   {"O_ADD2", 'C', 100},
        {"O_ADD3", 'C', 100},   {"TELCODE", 'C', 4},     {"TEL", 'C', 20},       {"FAXCODE", 'C', 4},
        {"FAX", 'C', 20},       {"EMAIL", 'C', 50},      {"TELMOBI", 'C', 12},   {"TELBUSI", 'C', 15},
        {"TELFAX", 'C', 15},    {"TELPAGE", 'C', 24},    {"NUMBER", 'N', 12, 2}, {"TAXCODE", 'C', 1},
        {"FEES_REQ", 'N', 12, 2}, {"FEES_REQC", 'C', 1}, {"FEES_REQYN", 'L', 1}, {"NOMAILFLAG", 'L', 1},
        {"CLIENTFLAG", 'L', 1}, {"INDIVIFLAG", 'L', 1},  {"NOTES", 'M', 10},     {"LASTUSER", 'C', 10},
        {"LASTDATE", 'D', 8},   {"COMPTYPE", 'N', 1},    {"ALPHACODE", 'C', 20}, {"LINE1", 'C', 50},
        {"LINE2", 'C', 50},     {"TITLE", 'C', 16},      {"DOBDate", 'D', 8},    {"UCATEGORY", 'C', 20},
        {"UNITNUM", 'C', 20},   {"STREETNUM", 'C', 10},  {"STREETNAME", 'C', 50}, {"STREETTYPE", 'C', 20},
        {"SUBURB", 'C', 40},    {"STATE", 'C', 10},      {"COUNTRY", 'C', 20},   {"PCODE", 'C', 4},
    };
    return fields;
}

const std::vector<TestField>& PartyRowFields() {
    static const std::vector<TestField> fields = {
        {"REFNUM", 'C', 9},     {"CLIENTCODE", 'C', 6},  {"FLAG", 'L', 1},       {"NAME", 'C', 100},
        {"GREETING", 'C', 60},  {"SENDNAME", 'C', 100},  {"B_ADD1", 'C', 100},   {"B_ADD2", 'C', 100},
        {"B_ADD3", 'C', 100},   {"B_TELHOME", 'C', 20},  {"TELFAX", 'C', 15},    {"TELBUSI", 'C', 15},
        {"TELMOBI", 'C', 12},   {"EMAIL", 'C', 50},      {"ABN", 'C', 20},       {"COMPFLAG", 'L', 1},
        {"COMPACN", 'C', 20},   {"COMPTYPE", 'N', 1},
    };
    return fields;
}

std::vector<TestField> FieldsOf(int table) {
    std::vector<TestField> fields;
    switch (table) {
    case kCompanyTable:
    case kLocalAuthorityTable:
    case kClientsTable: fields = ThirdPartyFields(); break;
    case kPurchTable:
    case kVendorTable: fields = PartyRowFields(); break;
    case kCondsTable: fields = {{"REFNUM", 'C', 9}, {"DATEASET", 'D', 8}, {"DATECANC", 'D', 8}}; break;
    case 35:
        fields = {{"NAMECODE", 'C', 8}, {"NAME", 'C', 67}, {"COMPCODE", 'C', 6}, {"INACTIVE", 'L', 1}};
        break;
    case 36: fields = {{"NAMECODE", 'C', 5}, {"NAME", 'C', 40}, {"INACTIVE", 'L', 1}}; break;
    }
    if (table == kClientsTable) fields.push_back({"CIVDATE", 'D', 8});
    return fields;
}

constexpr int kTables[] = {kCompanyTable, kLocalAuthorityTable, kClientsTable, kCondsTable,
                           kPurchTable,   kVendorTable,         35,            36};

bool IsRowOf(const IndexCatalogEntry& row, int table) { return strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0; }

// Opens a table on the builder's connection with every index file of its rows.
DATA4* OpenWithAll(coretest::OfficeFixture& office, int table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) return nullptr;
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (IsRowOf(row, table) && !d4index(t, office.dataDir + row.indexFile)) i4open(t, office.dataDir + row.indexFile);
    error4set(office.Builder(), 0);
    return t;
}

}  // namespace

PartyOffice::PartyOffice() {
    doc = office.NewSession();
    doc->SetUserName("MARY3");
    for (int table : kTables)
        if (!office.MakeCatalogTable(table, FieldsOf(table))) return;
    for (const IndexCatalogEntry& row : IndexCatalog) {
        bool ours = false;
        for (int table : kTables) ours = ours || IsRowOf(row, table);
        if (!ours) continue;
        DATA4* t = d4open(office.Builder(), office.dataDir + row.tableFile);
        if (!t) return;
        TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        INDEX4* i = i4create(t, office.dataDir + row.indexFile, tags);
        d4close(t);
        if (!i) return;
    }
    error4set(office.Builder(), 0);
    ready = true;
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
    for (long r = 1; r <= Count(table); ++r)
        if (Read(table, r, field) == text) found.push_back(r);
    return found;
}

}  // namespace partiestest
