// The users' tests' office: see users_fixture.h.
#include "programs/useradmin/tests/users_fixture.h"

#include "platform/xbase/xbase.h"
#include "programs/useradmin/tests/settlement_tables.h"

namespace useradmintest {

// Extends the administration office with the wider users table and the settlement tables, and
// drives the user list against them. SetUp replaces nothing in the base fixture: it runs it first,
// because the tables need the office folder. Tests add records, run the list with a script, then
// read results by record number or through the agenda's conveyancer index.
void UsersFixture::SetUp() {
    AdminFixture::SetUp();
    MakeFullUsers();
}

void UsersFixture::MakeFullUsers(unsigned passWidth) {
    const CString path = office.dataDir + "\\users.dbf";
    ASSERT_TRUE(office.MakeTable(path, {{"USERNAME", 'C', 10},   {"USERPASS", 'C', passWidth}, {"INACTIVE", 'L', 1},
                                        {"USERGREET", 'C', 40},  {"USERFULL", 'C', 60},  {"USERSTATUS", 'C', 10},
                                        {"USERJOBNO", 'C', 9},   {"USERLOG", 'L', 1},    {"USERIP", 'C', 20},
                                        {"USERTEAM", 'C', 10},   {"REP_FLAG", 'N', 5},   {"TRUST_FLAG", 'N', 5},
                                        {"NORVA_FLAG", 'N', 5},  {"SETUP_FLAG", 'N', 5}, {"MISC_FLAG", 'N', 5},
                                        {"TREP_FLAG", 'N', 5},   {"USEREMAIL", 'C', 100}, {"USERINIT", 'C', 3},
                                        {"USERPHONE", 'C', 50},  {"USERTITLE", 'C', 100}, {"USERMOBILE", 'C', 50},
                                        {"CLOSEDOCS", 'L', 1},   {"DISPLAYFEE", 'L', 1}, {"VL_LOGON", 'C', 32},
                                        {"VL_PASS", 'C', 160},   {"ST_LOGON", 'C', 32},  {"ST_PASS", 'C', 160},
                                        {"USERTOFLAG", 'C', 1},  {"USERDAON", 'C', 8},   {"USERTION", 'C', 8},
                                        {"USERPROGID", 'C', 8},  {"USEREXFLAG", 'L', 1}}));
    DATA4* t = d4open(office.Builder(), path);
    ASSERT_NE(t, nullptr);
    // The entry of null pointers ends the tag list; i4create reads up to it.
    TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(t, office.dataDir + "\\users.mdx", tags), nullptr);
    // Closed again so that the code under test opens the table and index itself.
    d4close(t);
    error4set(office.Builder(), 0);
}

// The namespace is spelled out because the member of the same name hides the free function here.
void UsersFixture::MakeSettlementTables() { ASSERT_TRUE(useradmintest::MakeSettlementTables(office.Builder(), office.dataDir)); }

void UsersFixture::AddRecord(const char* table, const Values& values) {
    TableAppender appender(office.Builder(), office.dataDir, table);
    ASSERT_TRUE(appender.ok()) << table;
    ASSERT_TRUE(appender.Add(values)) << table;
}

// Goes through the index rather than the records, so a record whose CONVEY changed without its key
// being updated is not found under the new name. A table that does not open gives an empty list.
std::vector<long> UsersFixture::AgendaByConveyancer(const char* name) {
    std::vector<long> found;
    CODE4* c4 = office.Builder();
    DATA4* t = d4open(c4, office.dataDir + "\\vededove\\agenda.dbf");
    if (!t) return found;
    i4open(t, office.dataDir + "\\vededove\\agendaconvey.mdx");
    d4tagSelect(t, d4tag(t, "CONVEY_TAG"));
    const CString wanted = name;
    for (int rc = d4seek(t, name); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        CString value = f4str(d4field(t, "CONVEY"));
        // Equal keys stand together, so the first other name ends the run. This also stops a seek
        // for "ANN" from collecting "ANNE".
        if (value.TrimRight() != wanted) break;
        found.push_back(d4recNo(t));
    }
    d4close(t);
    return found;
}

// The script is registered before the list opens, since RunUserList returns only after the dialog
// has closed.
void UsersFixture::RunList(std::function<void(mfc::testing::Dialog&, useradmin::CUserSetupBox&)> script) {
    ui.OnDialog<useradmin::CUserSetupBox>(std::move(script));
    useradmin::RunUserList(Data(), nullptr);
}

void UsersFixture::Focus(useradmin::CUserSetupBox& box, long record) {
    CXTPReportRows* rows = box.m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* r = dynamic_cast<useradmin::CUserSetupBoxRecord*>(rows->GetAt(i)->GetRecord());
        // Item 0 of a row carries the record number. Rows are searched by it because their place
        // in the grid need not follow record order; rows of another type are passed over.
        if (r && long(r->GetItem(0)->GetItemData()) == record) {
            box.m_grid.SetFocusedRow(rows->GetAt(i));
            return;
        }
    }
    ADD_FAILURE() << "no row of record " << record;
}

}  // namespace useradmintest
