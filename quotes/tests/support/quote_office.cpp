// The quotes' test office: see quote_office.h.
#include "quotes/tests/support/quote_office.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/table_catalog.h"
#include "core/tests/support/prepared_office.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/new_office.h"

#include <cstring>
#include <strings.h>

namespace quotestest {

namespace {

// These numbers are positions in TableCatalog, as the named table constants are, so they must
// follow any change in the catalog's order.
constexpr int kSettMiscTable = 10;
constexpr int kReferrerTable = 36;
constexpr int kTables[] = {kQuotesTable, kCompanyTable, kReferrerTable, kUsersTable, kSettMiscTable};

// The index catalog's file names start with a path separator and the table catalog's do not, so
// the first character is skipped. Case is ignored.
bool IsRowOf(const IndexCatalogEntry& row, int table) { return strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0; }

// Opens a table with all its catalogued indexes, so that an append or a change updates their keys
// too. An index that d4open has already brought in is not opened again. The caller closes the
// table.
DATA4* OpenWithAll(coretest::OfficeFixture& office, int table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) return nullptr;
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (IsRowOf(row, table) && !d4index(t, office.dataDir + row.indexFile)) i4open(t, office.dataDir + row.indexFile);
    // The library keeps its error code and refuses later calls while it is set. An index that
    // would not open must therefore not spoil the next operation.
    error4set(office.Builder(), 0);
    return t;
}

}  // namespace

QuoteOffice::QuoteOffice() {
    // The clock is set before the session is made, so whatever the session reads from it already
    // sees 16 March 2026.
    office.clock.setLocal(2026, 3, 16, 9, 30, 0);
    doc = office.NewSession();
    doc->SetUserName("MARY");
    doc->m_networkDrive = "T:\\";
    doc->m_networkDatabaseDrive = "T:";
    // Built once a process, copied for each later office into its own folder, on a session
    // connected as the build leaves it.
    ready = coretest::PrepareOffice(office, "quotes", [this] {
        // The tables must exist first, because the loop below opens each one to build its index.
        if (!shell::CreateStartingTables(*doc)) return false;
        for (const IndexCatalogEntry& row : IndexCatalog) {
            bool ours = false;
            for (int table : kTables) ours = ours || IsRowOf(row, table);
            if (!ours) continue;
            DATA4* t = d4open(office.Builder(), office.dataDir + row.tableFile);
            if (!t) return false;
            // Each catalog row becomes one index file with one tag. The null entry ends the list
            // for the library.
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            INDEX4* i = i4create(t, office.dataDir + row.indexFile, tags);
            // The table is closed before the result is tested, so a failed index does not leave it
            // open. Closing also frees the index, so from here the pointer is only compared with
            // null.
            d4close(t);
            if (!i) return false;
        }
        error4set(office.Builder(), 0);
        return true;
    });
    if (ready) ConnectDatabaseServer(*doc);
}

CString QuoteOffice::TablePath(int table) const { return office.dataDir + "\\" + TableCatalog[table]; }

// Writes all the fields or no record: one unknown field name leaves ok false and the append is not
// carried out.
long QuoteOffice::Add(int table, const Values& values) {
    DATA4* t = OpenWithAll(office, table);
    if (!t) return 0;
    long record = 0;
    if (d4appendStart(t, 0) == 0) {
        // The record buffer is blanked first, so fields that are not named do not keep bytes from
        // another record.
        d4blank(t);
        bool ok = true;
        for (const auto& [name, text] : values) {
            FIELD4* f = d4field(t, name);
            if (!f) {
                ok = false;
            } else if (f4type(f) == 'N') {
                // Numbers go through a double so that the library lays them out to the field's
                // width and decimals. Empty text gives 0.
                f4assignDouble(f, std::atof(text));
            } else {
                f4memoAssignN(f, text, unsigned(text.GetLength()));
            }
        }
        if (ok && d4append(t) == 0) record = d4recNo(t);
    }
    d4close(t);
    error4set(office.Builder(), 0);
    return record;
}

long QuoteOffice::AddQuote(const QuoteSpec& s) {
    CString status;
    status.Format("%d", s.status);
    Values values = {{"QUOTENUM", s.number},      {"QUOTEDATE", s.date},         {"NAME", s.name},
                     {"CONVEY", s.convey},        {"QUOTEBY", s.quotedBy},       {"VPROPADD", s.sellerAddress},
                     {"PPROPADD", s.buyerAddress}, {"STATUS", status},           {"REFFCODE", s.referrer}};
    // The extra fields come last and are assigned in order, so one that repeats a name above
    // overrides it.
    values.insert(values.end(), s.more.begin(), s.more.end());
    return Add(kQuotesTable, values);
}

long QuoteOffice::AddUser(const CString& name, bool inactive) {
    return Add(kUsersTable, {{"USERNAME", name}, {"INACTIVE", inactive ? "T" : "F"}});
}

void QuoteOffice::MarkDeleted(int table, long record) {
    DATA4* t = OpenWithAll(office, table);
    if (t && d4go(t, record) == 0) {
        // This only sets the deletion mark: the record keeps its number and is still counted by
        // Count. The flush writes the mark to the file for other connections.
        d4delete(t);
        d4flush(t);
    }
    if (t) d4close(t);
    error4set(office.Builder(), 0);
}

CString QuoteOffice::Read(int table, long record, const char* field) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    CString text;
    if (t && d4go(t, record) == 0)
        if (FIELD4* f = d4field(t, field)) {
            // A memo's text lies outside the record and needs its own call. The text is copied
            // into a CString before the close, since both calls return the library's own buffers.
            text = f4type(f) == 'M' ? CString(f4memoStr(f)) : CString(f4str(f));
            text.Trim();
        }
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return text;
}

bool QuoteOffice::Deleted(int table, long record) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    // False also when the table or the record cannot be reached, so it does not prove that the
    // record exists.
    const bool deleted = t && d4go(t, record) == 0 && d4deleted(t);
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return deleted;
}

long QuoteOffice::Count(int table) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    // Includes records marked as deleted. -1 tells a table that would not open from an empty one.
    const long count = t ? d4recCount(t) : -1;
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return count;
}

std::string QuoteOffice::RecordBytes(int table, long record) {
    DATA4* t = d4open(office.Builder(), TablePath(table));
    std::string bytes;
    // The width is passed explicitly, so zero bytes inside the record do not cut the copy short.
    if (t && d4go(t, record) == 0) bytes.assign(d4record(t), size_t(d4recWidth(t)));
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return bytes;
}

// The multiplication is done in 64 bits so that a large number of days cannot overflow an int.
// With the clock at 16 March 2026, one day ago is "20260315".
CString DaysAgo(int days) { return TimeToDbfDate(CTime::GetCurrentTime().GetTime() - int64_t(days) * 86400); }

}  // namespace quotestest
