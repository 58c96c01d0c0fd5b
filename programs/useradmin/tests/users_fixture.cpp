// The users' tests' office: see users_fixture.h.
#include "programs/useradmin/tests/users_fixture.h"

#include "platform/xbase/xbase.h"

namespace useradmintest {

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
    TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(t, office.dataDir + "\\users.mdx", tags), nullptr);
    d4close(t);
    error4set(office.Builder(), 0);
}

void UsersFixture::MakeSettlementTables() {
    CODE4* c4 = office.Builder();
    auto make = [&](const char* file, std::vector<FIELD4INFO> fields, const TAG4INFO* production) {
        fields.push_back({nullptr, 0, 0, 0, 0});
        DATA4* t = d4create(c4, office.dataDir + "\\vededove\\" + file, fields.data(), production);
        ASSERT_NE(t, nullptr) << file;
        d4close(t);
    };
    const TAG4INFO refTag[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    make("props.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}}, refTag);
    make("conds.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"DATECANC", 'C', 8, 0, 0}, {"DATEASET", 'C', 8, 0, 0}}, refTag);
    make("settbook.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}, {"DATESETT", 'C', 8, 0, 0}}, refTag);
    make("agenda.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}, {"TAGNAME", 'C', 10, 0, 0},
                        {"DATE", 'C', 8, 0, 0}},
         nullptr);
    DATA4* agenda = d4open(c4, office.dataDir + "\\vededove\\agenda.dbf");
    ASSERT_NE(agenda, nullptr);
    const struct {
        const char* file;
        TAG4INFO tag;
    } indexes[] = {{"agendadate.mdx", {"DATE_TAG", "DATE", nullptr, 0, 0}},
                   {"agendaref.mdx", {"REF_TAG", "REFNUM", nullptr, 0, 0}},
                   {"agendaconvey.mdx", {"CONVEY_TAG", "CONVEY", nullptr, 0, 0}}};
    for (const auto& index : indexes) {
        const TAG4INFO tags[] = {index.tag, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(agenda, office.dataDir + "\\vededove\\" + index.file, tags), nullptr) << index.file;
    }
    d4close(agenda);
    error4set(c4, 0);
}

void UsersFixture::AddRecord(const char* table, const Values& values) {
    CODE4* c4 = office.Builder();
    DATA4* t = d4open(c4, office.dataDir + "\\" + table);
    ASSERT_NE(t, nullptr) << table;
    if (std::string(table) == "vededove\\agenda.dbf")
        for (const char* file : {"agendadate.mdx", "agendaref.mdx", "agendaconvey.mdx"})
            ASSERT_NE(i4open(t, office.dataDir + "\\vededove\\" + file), nullptr);
    ASSERT_EQ(d4appendStart(t, 0), 0);
    d4blank(t);
    for (const auto& [name, value] : values) {
        FIELD4* f = d4field(t, name);
        ASSERT_NE(f, nullptr) << name;
        f4assign(f, value);
    }
    ASSERT_EQ(d4append(t), 0);
    d4close(t);
}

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
        if (value.TrimRight() != wanted) break;
        found.push_back(d4recNo(t));
    }
    d4close(t);
    return found;
}

void UsersFixture::RunList(std::function<void(mfc::testing::Dialog&, useradmin::CUserSetupBox&)> script) {
    ui.OnDialog<useradmin::CUserSetupBox>(std::move(script));
    useradmin::RunUserList(Data(), nullptr);
}

void UsersFixture::Focus(useradmin::CUserSetupBox& box, long record) {
    CXTPReportRows* rows = box.m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* r = dynamic_cast<useradmin::CUserSetupBoxRecord*>(rows->GetAt(i)->GetRecord());
        if (r && long(r->GetItem(0)->GetItemData()) == record) {
            box.m_grid.SetFocusedRow(rows->GetAt(i));
            return;
        }
    }
    ADD_FAILURE() << "no row of record " << record;
}

}  // namespace useradmintest
