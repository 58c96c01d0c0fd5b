// The test office of this folder: the file folder's new office (firm TEST, user MARY3) on
// Wednesday 14 May 2025 in Perth, with the office settings written into settmisc, files
// added with their records, and the live agenda rows read back on the builder's connection.
#pragma once

#include "agenda/agenda_entry.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <vector>

namespace agendatest {

constexpr int kSettmiscTable = 10;

struct Row {
    long record = 0;
    agenda::AgendaEntry entry;
};

class AgendaOffice : public filetest::FileOffice {
public:
    AgendaOffice() {
        office.clock.setLocal(2025, 5, 14, 10, 0, 0);
        doc->SetFirmCode("TEST");
    }

    bool Setting(const char* field, const CString& value) { return Write(kSettmiscTable, 1, field, value); }

    long AddRow(const filetest::Values& values) { return Add(kAgendaTable, values); }

    // Every live row of the agenda in record order; of one file when a reference is given.
    std::vector<Row> Rows(const CString& refNum = CString()) {
        std::vector<Row> rows;
        DATA4* t = d4open(Builder(), TablePath(kAgendaTable));
        if (!t) return rows;
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t)) continue;
            Row r{d4recNo(t), agenda::ReadAgendaEntry(t)};
            if (refNum.IsEmpty() || r.entry.refNum == refNum) rows.push_back(r);
        }
        d4close(t);
        error4set(Builder(), 0);
        return rows;
    }

    bool Live(long record) {
        for (const Row& r : Rows())
            if (r.record == record) return true;
        return false;
    }

    agenda::AgendaEntry Entry(long record) {
        DATA4* t = d4open(Builder(), TablePath(kAgendaTable));
        agenda::AgendaEntry e;
        if (t && d4go(t, record) == 0) e = agenda::ReadAgendaEntry(t);
        if (t) d4close(t);
        error4set(Builder(), 0);
        return e;
    }

    // Every tag of the agenda's three index files agrees with its records.
    bool IndexesSound() {
        DATA4* t = d4open(Builder(), TablePath(kAgendaTable));
        bool ok = t != nullptr;
        for (const char* file : {"\\vededove\\agendadate.mdx", "\\vededove\\agendaref.mdx",
                                 "\\vededove\\agendaconvey.mdx"})
            ok = ok && i4open(t, office.dataDir + file) != nullptr;
        ok = ok && d4check(t) == 0;
        if (t) d4close(t);
        error4set(Builder(), 0);
        return ok;
    }

    // Marks a record deleted, as a removed file's record would be.
    bool Delete(int table, long record) {
        DATA4* t = d4open(Builder(), TablePath(table));
        const bool ok = t && d4go(t, record) == 0 && d4delete(t) == 0 && d4flush(t) == 0;
        if (t) d4close(t);
        error4set(Builder(), 0);
        return ok;
    }
};

}  // namespace agendatest
