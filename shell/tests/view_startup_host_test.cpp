// The main view's start-up host hands the start-up the calls that later folders install
// through the seams: the template update download of the version sync and the server's
// quiet template protection at the start of day.
#include "shell/view_startup_host.h"

#include "core/settings.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/settlement_view.h"
#include "shell/startup/version_sync.h"
#include "shell/startup/logon.h"
#include "shell/startup/ui/release_notes.h"
#include "platform/win/process.h"
#include "shell/template_protection_seam.h"
#include "shell/template_updates_seam.h"

#include <gtest/gtest.h>

namespace {

// RecordDownload is installed as a plain function and can capture nothing, so its list is a static
// reached through this function. It outlives each test, which is why SetUp empties it.
std::vector<int>& Downloads() {
    static std::vector<int> builds;
    return builds;
}

// The view as the document template makes it.
class TestView : public CSettlementView {
public:
    TestView() = default;
};

bool RecordDownload(CSettlementDoc&, int build) {
    Downloads().push_back(build);
    return true;
}

// Members are destroyed in reverse order, so doc, the session made by office, goes before office
// itself. Keep doc declared after it.
class ViewStartUpHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Downloads().clear();
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"LICENSENUM", 'N', 6}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"LICENSENUM", "70"}}));
        doc = office.NewSession();
        // The start-of-day test relies on this address for the server's case and later replaces it
        // to become a workstation.
        doc->m_serverAddress = "LOCALHOST";
    }
    // The installed functions belong to the process, not to the fixture. Left in place, they would
    // spoil the next test's check of what happens with nothing installed.
    void TearDown() override {
        shell::SetTemplateUpdateDownload(nullptr);
        shell::SetTemplateProtection(nullptr);
    }

    mfc::testing::UiDriver ui;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(ViewStartUpHostTest, TheVersionSyncDownloadsTheTemplatesOfTheServersBuild) {
    WriteSettingInt("Settings", "LatestVer", 79);
    WriteSettingInt("Settings", "FullInstall", 1);
    TestView view;
    shell::ViewStartUpHost host(view, *doc);

    // Nothing installed: nothing runs.
    EXPECT_TRUE(shell::SyncProgramVersion(host, 79, 70, 0));
    EXPECT_TRUE(Downloads().empty());

    // Written again so that the second sync starts from the same value as the first, whatever the
    // first run did to it.
    WriteSettingInt("Settings", "FullInstall", 1);
    shell::SetTemplateUpdateDownload(&RecordDownload);
    EXPECT_TRUE(shell::SyncProgramVersion(host, 79, 70, 0));
    // Of the two builds passed, 79 and 70, the download must receive 79, and exactly once.
    EXPECT_EQ(Downloads(), (std::vector<int>{79}));
}

// The lambda that counts has no captures and reaches the counter through this function. SetUp does
// not reset it, so the test sets it to 0 itself.
int& Protections() {
    static int count = 0;
    return count;
}

TEST_F(ViewStartUpHostTest, TheServersStartOfDayProtectsTheTemplates) {
    // Same table as in SetUp with a SERVERSBS column besides; the appended row gives that column
    // no value.
    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"LICENSENUM", 'N', 6}, {"SERVERSBS", 'C', 1}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"LICENSENUM", "70"}}));
    TestView view;
    shell::ViewStartUpHost host(view, *doc);
    Protections() = 0;
    EXPECT_TRUE(shell::StartOfDayCheck(*doc, 1, host.MakeLogOnServices()));
    EXPECT_EQ(Protections(), 0) << "nothing installed";

    shell::SetTemplateProtection([](CSettlementDoc&) { ++Protections(); });
    // The services are made afresh for each check because MakeLogOnServices asks for the
    // protection at that moment; a set made before the install could lack it.
    EXPECT_TRUE(shell::StartOfDayCheck(*doc, 1, host.MakeLogOnServices()));
    EXPECT_EQ(Protections(), 1);
    doc->m_serverAddress = "10.0.0.5";
    // The result is ignored, since only the count matters here: it must stay at the 1 left by the
    // server's run.
    shell::StartOfDayCheck(*doc, 1, host.MakeLogOnServices());
    EXPECT_EQ(Protections(), 1) << "a workstation's start of day does not protect";
}

TEST_F(ViewStartUpHostTest, TheStepsAfterLogOnCanOfferTheReleaseNotes) {
    TestView view;
    shell::ViewStartUpHost host(view, *doc);
    // Only the presence of the function is checked; calling it would open the real page before the
    // recorder below is in place.
    EXPECT_TRUE(host.MakeDayServices().showReleaseNotes) << "else the notes are never offered after an upgrade";

    std::vector<win::LaunchRequest> launched;
    // While the recorder lives it receives the launch requests, and returning true reports each as
    // started. An empty page must produce none, the next call exactly one.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    shell::OpenReleaseNotes("");
    EXPECT_TRUE(launched.empty());
    shell::OpenReleaseNotes("https://updates.invalid/notes.html");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].argv.back().find("https://updates.invalid/notes.html"), std::string::npos);
}

}  // namespace
