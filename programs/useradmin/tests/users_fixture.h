// The users' tests' office: a users table of a version-79 office with its USER_TAG index, the
// settlement tables a renaming and a transfer walk (props, conds, agenda with its three index
// files, settbook), and helpers to fill and read them.
#pragma once

#include "programs/useradmin/tests/useradmin_fixture.h"
#include "programs/useradmin/user_list.h"

namespace useradmintest {

class UsersFixture : public AdminFixture {
protected:
    void SetUp() override;
    // The full users table (USERPASS `passWidth` wide) with the index USER_TAG.
    void MakeFullUsers(unsigned passWidth = 128);
    void MakeSettlementTables();
    void AddRecord(const char* table, const Values& values);
    CString Field(const char* table, long record, const char* field) { return Stored(table, record, field).TrimRight(); }
    // The record numbers the CONVEY_TAG of agenda finds for a name, in key order.
    std::vector<long> AgendaByConveyancer(const char* name);

    // Runs the user list with `script` (the list open, its rows filled).
    void RunList(std::function<void(mfc::testing::Dialog&, useradmin::CUserSetupBox&)> script);
    // Focuses the grid row of that record in the list.
    static void Focus(useradmin::CUserSetupBox& box, long record);
};

}  // namespace useradmintest
