// A test office for this folder: a new office's data folder as the installation lays it
// down (starting tables, the upgrade, every index), a session of user MARY3 of firm TEST on
// it on 15 August 2014, and records added and read back on the builder's own connection
// (another user). AddFile writes the five records of a settlement file.
#pragma once

#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace filetest {

using Values = std::vector<std::pair<const char*, CString>>;

class FileOffice {
public:
    FileOffice();
    // True when the office was built.
    bool ready = false;

    // Appends a record with every index of the table kept; its number, 0 on failure.
    long Add(int table, const Values& values);
    // The props, conds, rates, balance and ledger records of a file (values for props;
    // ledger and conds fields may be given as "L:FIELD" and "C:FIELD").
    bool AddFile(const CString& reference, const Values& values = {});
    // A user of the conveyancer list.
    bool AddUser(const CString& name, const CString& fullName, const CString& email, bool inactive = false,
                 const CString& team = "");
    // A field without blanks at either end (a memo whole), "" when it cannot be read.
    CString Read(int table, long record, const char* field);
    long Count(int table);
    // The live records whose field holds the text (trailing blanks ignored).
    std::vector<long> Find(int table, const char* field, const CString& text);
    // Writes a field of a record.
    bool Write(int table, long record, const char* field, const CString& text);

    CString TablePath(int table) const;
    CODE4* Builder() { return office.Builder(); }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

}  // namespace filetest
