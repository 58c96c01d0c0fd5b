// The About dialog through the window driver: the three texts from the program's version
// and the office's database version, and the check for a new version.
#include "shell/startup/ui/about_dialog.h"

#include "core/tests/support/office_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

namespace {

using mfc::testing::Dialog;

TEST(AboutDialog, ShowsVersionBuildAndDatabase) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    ASSERT_TRUE(startuptest::MakeSetup(office, {{"PaperLeng", "79"}}));
    auto doc = office.NewSession();
    mfc::testing::UiDriver ui;
    ui.OnDialog<CAboutDlg>([](Dialog& d, CAboutDlg& self) {
        EXPECT_EQ(d.Caption(), "About Norva Plus");
        CString date = d.Text(IDC_ABOUT_BUILD_DATE);
        EXPECT_EQ(date.Left(9), CString("Built on "));
        EXPECT_EQ(date.Right(8), CString(" (DB 79)"));
        EXPECT_EQ(d.Text(IDC_ABOUT_BUILD_NUMBER).Left(13), CString("Build Number "));
        EXPECT_EQ(d.Text(IDC_ABOUT_VERSION).Left(21), CString("Norva Plus\nVersion : "));
        EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
        EXPECT_EQ(self.m_btnCheck.GetBitmapID(), 20u);
        EXPECT_EQ(self.m_btnReleaseNotes.GetBitmapID(), 18u);
        d.Ok();
    });
    CAboutDlg::Show();
}

}  // namespace
