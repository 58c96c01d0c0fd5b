// A test office for this folder: the company, localauthority and clients tables, the
// referrers and reps, and the buyers, sellers and conditions of settlement files, as a new
// office lays them down, with their index files; a session on it, a message-box
// recorder, and rows added and read back on the builder's own connection (another user).
#pragma once

#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace partiestest {

constexpr int kLocalAuthorityTable = 103;
constexpr int kClientsTable = 104;

using Values = std::vector<std::pair<const char*, CString>>;

class PartyOffice {
public:
    PartyOffice();
    // True when every table and index was made.
    bool ready = false;

    // Appends a record (all the table's indexes kept up to date); its number, 0 on failure.
    long Add(int table, const Values& values);
    // A field of a record without blanks at either end (a memo as stored) ("" when it cannot be read).
    CString Read(int table, long record, const char* field);
    bool Deleted(int table, long record);
    long Count(int table);
    // The record numbers whose field holds the text (trailing blanks ignored), in order.
    std::vector<long> Find(int table, const char* field, const CString& text);

    CString TablePath(int table) const;

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

}  // namespace partiestest
