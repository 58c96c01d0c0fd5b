// The test office of this folder: see file_office.h.
#include "file/tests/support/file_office.h"

#include "core/db_connection.h"
#include "core/table_catalog.h"
#include "core/tests/support/prepared_office.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/new_office.h"

#include <strings.h>

namespace filetest {

namespace {

// Prepares an office with users for the tests and gives them small helpers to add, read, count,
// find and change records. The constructor builds or copies the tables, connects the session and
// adds the users, setting ready from the outcome. Each helper opens its table afresh, does one
// thing, closes it and clears the engine's error code, because an error left standing would make
// later CodeBase calls fail. Failures are therefore seen in the return value alone: 0, -1, false
// or an empty result.
bool IsRowOf(const IndexCatalogEntry& row, int table) { return strcasecmp(row.tableFile + 1, TableCatalog[table]) == 0; }

}  // namespace

FileOffice::FileOffice() {
    office.clock.setLocal(2014, 8, 15, 10, 20, 30);
    doc = office.NewSession();
    doc->SetUserName("MARY3");
    doc->SetFirmCode("TEST");
    doc->SetFirmEmail("office@test.example");
    // Built once a process, copied for each later office: the same files in this office's
    // own folder, on a session connected as the build leaves it.
    const bool built = coretest::PrepareOffice(office, "file", [this] {
        // Each step runs only if the one before succeeded, and the indexes come last, over the
        // rows already laid down.
        return shell::BuildNewOffice(*doc) && shell::FillPasswordKeys(*doc, 20) && shell::IndexNewOffice(*doc);
    });
    // Leaves without setting ready, which the fixtures check before they use the office.
    if (!built) return;
    ConnectDatabaseServer(*doc);
    error4set(doc->m_engine, 0);
    // The logged-on user's own row (MARY3, left out of the conveyancer list by its digit).
    doc->m_ownUserRecord = Add(kUsersTable, {{"USERNAME", "MARY3"}, {"INACTIVE", "F"}});
    doc->m_logonUserRecord = doc->m_ownUserRecord;
    // Add() returns 0 on failure, and record numbers start at 1, so a non-zero number means the
    // row exists.
    ready = doc->m_ownUserRecord != 0 && AddUser("MARY", "Mary Jones", "mary@test.example") &&
            AddUser("JOHN", "John Smith", "");
}

CString FileOffice::TablePath(int table) const { return office.dataDir + "\\" + TableCatalog[table]; }

long FileOffice::Add(int table, const Values& values) {
    DATA4* t = d4open(Builder(), TablePath(table));
    if (!t) return 0;
    // An append updates only the indexes that are open, so the table's catalogued ones are opened
    // unless d4index() finds them open already.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (IsRowOf(row, table) && !d4index(t, office.dataDir + row.indexFile)) i4open(t, office.dataDir + row.indexFile);
    long record = 0;
    if (d4appendStart(t, 0) == 0) {
        // d4appendStart() begins with the current record's contents, so fields not named in values
        // have to be blanked.
        d4blank(t);
        bool ok = true;
        for (const auto& [name, text] : values) {
            FIELD4* f = d4field(t, name);
            // f4memoAssignN() takes ordinary fields as well as memos. One unknown field name keeps
            // the whole record from being appended.
            if (f) f4memoAssignN(f, text, unsigned(text.GetLength()));
            else ok = false;
        }
        if (ok && d4append(t) == 0) record = d4recNo(t);
    }
    d4close(t);
    error4set(Builder(), 0);
    return record;
}

bool FileOffice::AddFile(const CString& reference, const Values& values) {
    Values props{{"REFNUM", reference}}, conds{{"REFNUM", reference}}, ledger{{"REFNUM", reference}};
    for (const auto& [name, text] : values) {
        const CString field(name);
        // Skipping two characters removes the prefix: L:CLOSINGBAL becomes CLOSINGBAL in the
        // ledger record.
        if (field.Left(2) == "L:") ledger.push_back({name + 2, text});
        else if (field.Left(2) == "C:") conds.push_back({name + 2, text});
        else props.push_back({name, text});
    }
    // Stops at the first record that fails; those already added stay.
    return Add(kPropsTable, props) && Add(kCondsTable, conds) && Add(kRatesTable, {{"REFNUM", reference}}) &&
           Add(kBalanceTable, {{"REFNUM", reference}}) && Add(kLedgersTable, ledger);
}

bool FileOffice::AddUser(const CString& name, const CString& fullName, const CString& email, bool inactive,
                         const CString& team) {
    return Add(kUsersTable, {{"USERNAME", name},
                             {"USERFULL", fullName},
                             {"USEREMAIL", email},
                             {"INACTIVE", inactive ? "T" : "F"},
                             {"USERTEAM", team}}) != 0;
}

CString FileOffice::Read(int table, long record, const char* field) {
    DATA4* t = d4open(Builder(), TablePath(table));
    CString text;
    if (t && d4go(t, record) == 0)
        if (FIELD4* f = d4field(t, field)) {
            const bool memo = f4type(f) == 'M';
            // Copied before the table is closed. A missing table, record or field gives the same
            // empty text as a blank field.
            text = memo ? CString(f4memoPtr(f), int(f4memoLen(f))) : CString(f4str(f));
            if (!memo) text.Trim();
        }
    if (t) d4close(t);
    error4set(Builder(), 0);
    return text;
}

long FileOffice::Count(int table) {
    DATA4* t = d4open(Builder(), TablePath(table));
    const long count = t ? d4recCount(t) : -1;
    if (t) d4close(t);
    error4set(Builder(), 0);
    return count;
}

std::vector<long> FileOffice::Find(int table, const char* field, const CString& text) {
    std::vector<long> found;
    DATA4* t = d4open(Builder(), TablePath(table));
    if (!t) return found;
    FIELD4* f = d4field(t, field);
    // Goes in record order without a tag. A field name the table lacks gives an empty list.
    for (int rc = d4top(t); f && rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        CString value(f4str(f));
        value.TrimRight();
        if (!d4deleted(t) && value == text) found.push_back(d4recNo(t));
    }
    d4close(t);
    error4set(Builder(), 0);
    return found;
}

bool FileOffice::Write(int table, long record, const char* field, const CString& text) {
    DATA4* t = d4open(Builder(), TablePath(table));
    bool ok = false;
    if (t && d4go(t, record) == 0)
        if (FIELD4* f = d4field(t, field)) {
            f4memoAssignN(f, text, unsigned(text.GetLength()));
            // Flushed here so that the result tells whether the write succeeded.
            ok = d4flush(t) == 0;
        }
    if (t) d4close(t);
    error4set(Builder(), 0);
    return ok;
}

}  // namespace filetest
