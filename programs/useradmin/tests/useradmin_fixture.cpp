// The administration program's test fixture: see useradmin_fixture.h.
#include "programs/useradmin/tests/useradmin_fixture.h"

#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace useradmintest {

// Builds a throwaway office on drive T:, runs the administration program inside the test process
// and reads the tables back to see what it stored. A test fills the tables and the registry first,
// then calls Start, since the program looks at them while starting. The working folder and drive
// mapping belong to the whole process, so SetUp changes them for one test and TearDown puts the
// folder back.
void AdminFixture::SetUp() {
    office.home.env().Unset("NORVA_USER_REGISTRY");
    office.home.env().Unset("NORVA_MACHINE_REGISTRY");
    win::reloadPathSettings();
    win::setDriveFolder('T', office.home.path("office"));  // the reload forgot the office's drive
    // The company list is found beside the program's working folder.
    char cwd[4096] = {};
    // If getcwd fails, previousFolder stays empty and TearDown leaves the working folder alone.
    if (getcwd(cwd, sizeof cwd)) previousFolder = cwd;
    std::filesystem::create_directories(office.home.path("program/database"));
    ASSERT_EQ(chdir(office.home.path("program").c_str()), 0);
}

void AdminFixture::TearDown() {
    // The frame pointer may dangle once its window is gone, so Closed() asks about the saved
    // handle before the pointer is used. The messages the closing posts are run while the
    // application object still exists.
    if (frame && !Closed()) frame->DestroyWindow();
    ui.RunPostedMessages();
    app.reset();
    if (!previousFolder.empty() && chdir(previousFolder.c_str()) != 0) ADD_FAILURE() << "working folder not restored";
}

void AdminFixture::MakeUsers(unsigned userEmailWidth, unsigned userPassWidth) {
    ASSERT_TRUE(office.MakeTable(office.dataDir + "\\users.dbf",
                                 {{"USERNAME", 'C', 10}, {"USERPASS", 'C', userPassWidth}, {"INACTIVE", 'L', 1},
                                  {"USERFULL", 'C', 60}, {"USERSTATUS", 'C', 10}, {"USEREMAIL", 'C', userEmailWidth},
                                  {"USERTEAM", 'C', 10}, {"REP_FLAG", 'N', 5}, {"SETUP_FLAG", 'N', 5}}));
}

void AdminFixture::MakeSetup(const Values& values, bool printServer) {
    std::vector<coretest::TestField> fields = {
        {"COMPANY", 'C', 6},      {"NEXTREFNUM", 'C', 9},  {"FTPADDRESS", 'C', 100}, {"FTPUSER", 'C', 100},
        {"FTPPASS", 'C', 160},    {"FTPDIR", 'C', 100},    {"FTPPORT", 'N', 5},      {"FTPTIME", 'N', 5},
        {"UPLOADTYPE", 'N', 2},   {"DOCPATH", 'C', 128},   {"CONVTYPE", 'N', 3},     {"PDFENABLED", 'L', 1},
        {"SAVEDOCS", 'L', 1},     {"DOLA", 'C', 10},       {"LETTERPDF", 'M', 10},   {"FAXPDF", 'M', 10},
        {"STATEPDF", 'M', 10},    {"LETTERTXT", 'C', 200}, {"WORDPATH", 'C', 128},   {"CRSPATH", 'C', 128},
        {"SEC3BIN", 'C', 10},     {"SEC1DRAFT", 'C', 100}, {"SECTION3", 'C', 10},    {"SEC2DRAFT", 'C', 100},
        {"SEC3DRAFT", 'C', 160},  {"SEC2BIN", 'C', 10},    {"BACKUP_DIR", 'C', 128}};
    // Added last, so the other columns keep the same positions with or without it.
    if (printServer) fields.push_back({"PRNTSERV", 'C', 100});
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(office.MakeTable(office.dataDir + "\\setup.dbf", fields));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", values));
}

void AdminFixture::AddUser(const Values& values) { ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", values)); }

void AdminFixture::WriteSettings(const char* networkDrive, const char* serverAddress) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, useradmin::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    // The stored length counts the terminating zero, as REG_SZ expects: "T:" is written as 3
    // bytes.
    RegSetValueEx(key, "NetworkDrive", 0, REG_SZ, reinterpret_cast<const BYTE*>(networkDrive),
                  DWORD(std::strlen(networkDrive) + 1));
    if (*serverAddress)
        RegSetValueEx(key, "ServerAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(serverAddress),
                      DWORD(std::strlen(serverAddress) + 1));
    RegCloseKey(key);
}

// Failures come back as marker texts, so a comparison in a test shows which step failed. Padding
// is kept: "ANNE" in a 10-wide field returns ten characters.
CString AdminFixture::Stored(const char* table, long record, const char* field) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + table);
    error4set(office.Builder(), 0);
    if (!t) return "<no table>";
    CString value = "<no record>";
    if (d4go(t, record) == 0) {
        FIELD4* f = d4field(t, field);
        value = f ? CString(f4ptr(f), int(f4len(f))) : CString("<no field>");
        // A memo field's own bytes only refer to the memo file, so the text is fetched from there
        // instead.
        if (f && (f4type(f) == 'M' || f4type(f) == 'X')) value = CString(f4memoPtr(f), int(f4memoLen(f)));
    }
    d4close(t);
    error4set(office.Builder(), 0);
    return value;
}

long AdminFixture::RecordCount(const char* table) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + table);
    error4set(office.Builder(), 0);
    // -1 tells a table that does not open from an empty one, which gives 0.
    if (!t) return -1;
    const long count = d4recCount(t);
    d4close(t);
    return count;
}

useradmin::CUserAdminDoc* AdminFixture::Document() const { return Closed() ? nullptr : app->Document(); }

void AdminFixture::Start(bool runPosted) {
    // The old application goes first; assigning the new one directly would construct it while the
    // old one still lived.
    app.reset();
    app = std::make_unique<useradmin::CUserAdminApp>();
    const BOOL started = app->InitInstance();
    frame = dynamic_cast<useradmin::CUserAdminFrame*>(app->m_pMainWnd);
    if (frame) {
        // The handle is taken before posted messages run, because a posted close may destroy the
        // frame.
        frameWnd = frame->GetSafeHwnd();
        ui.SetMainWindow(frame);
    }
    if (runPosted) ui.RunPostedMessages();
    (void)started;
}

}  // namespace useradmintest
