// What the administration program's tests share: a fresh office (T:\data) whose users and
// setup tables have a version-79 office's layout, the main program's "Settings" key pointing
// at it, the test driver, and the program started in this process.
#pragma once

#include "core/tests/support/office_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "programs/useradmin/admin_data.h"
#include "programs/useradmin/useradmin.h"
#include "platform/win/testing/cheap_hashes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace useradmintest {

using Values = std::vector<std::pair<const char*, CString>>;

class AdminFixture : public ::testing::Test {
protected:
    win::testing::CheapPasswordHashes cheapHashes;  // first: members below may hash
    void SetUp() override;
    void TearDown() override;

    // The users table with `userEmailWidth` for USEREMAIL and `userPassWidth` for USERPASS.
    void MakeUsers(unsigned userEmailWidth = 100, unsigned userPassWidth = 128);
    // The setup table of a version-79 office (PRNTSERV only when `printServer`) with one record.
    void MakeSetup(const Values& values, bool printServer = true);
    void AddUser(const Values& values);
    // The "Settings" key: NetworkDrive (and ServerAddress when not empty).
    void WriteSettings(const char* networkDrive, const char* serverAddress = "");

    // A field of a record of a table under the data folder, as stored.
    CString Stored(const char* table, long record, const char* field);
    long RecordCount(const char* table);

    // The engine and data folder the dialogs work on (the builder's connection).
    useradmin::AdminData Data() { return useradmin::AdminData{office.Builder(), office.dataDir}; }

    // Starts the program as a user would; `runPosted` then runs what it posted (a failed
    // gate's close).
    void Start(bool runPosted = true);
    useradmin::CUserAdminDoc* Document() const;

    coretest::OfficeFixture office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<useradmin::CUserAdminApp> app;
    useradmin::CUserAdminFrame* frame = nullptr;
    HWND frameWnd = nullptr;
    // True once the frame is gone (a failed gate closes it).
    bool Closed() const { return !::IsWindow(frameWnd); }
    std::string previousFolder;
};

}  // namespace useradmintest
