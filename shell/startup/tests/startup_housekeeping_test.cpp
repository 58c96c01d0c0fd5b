// Start-up housekeeping on a test office: scratch files not created today go (read-only
// ones too), the settings text, the header PDFs by firm code, the letter library message
// and the machine information library that is not there.
#include "core/settings.h"
#include "platform/mfc/file_find.h"
#include "platform/win/files.h"
#include "shell/startup/housekeeping.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Every test calls one housekeeping function directly and reads the outcome from the scratch
// folder, the settings, the session or the recorded message boxes. The scratch files come from
// Touch and are looked up through Exists, both by a name relative to office.scratchDir. Age is
// judged by office.clock, so the deletion test moves that clock and leaves the file times alone.
class Housekeeping : public ::testing::Test {
protected:
    void SetUp() override { doc = office.NewSession(); }
    void Touch(const char* name) { std::ofstream(office.Native(office.scratchDir + "\\" + name)) << "x"; }
    bool Exists(const char* name) { return std::filesystem::exists(office.Native(office.scratchDir + "\\" + name)); }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // Declared last, so the session is destroyed before the office that made it.
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(Housekeeping, ScratchFilesNotCreatedTodayAreDeleted) {
    Touch("report.pdf");
    Touch("locked.txt");
    SetFileAttributesA(office.scratchDir + "\\locked.txt", FILE_ATTRIBUTE_READONLY);
    std::filesystem::create_directories(office.Native(office.scratchDir + "\\files"));
    std::ofstream(office.Native(office.scratchDir + "\\files\\postcode.dbf")) << "x";

    // "Today" is the day the files were made: they stay.
    FILETIME created{};
    // The office clock runs on its own date while the file system stamps the real one, so the
    // clock is set from the file.
    ASSERT_TRUE(win::getFileTimes(office.scratchDir + "\\report.pdf", &created, nullptr, nullptr));
    office.clock.set(win::unixMicrosFromFileTime(created));
    startuptest::RecordingHost host(*doc);
    shell::DeleteScratchFiles(host);
    EXPECT_TRUE(Exists("report.pdf"));
    EXPECT_TRUE(Exists("locked.txt"));

    // The next day every file goes, read-only or not; sub-folders are not entered.
    office.clock.advanceMillis(24LL * 3600 * 1000);
    // 24 * 3600 * 1000 is 86,400,000 ms, one whole day past the creation time.
    shell::DeleteScratchFiles(host);
    EXPECT_FALSE(Exists("report.pdf"));
    EXPECT_FALSE(Exists("locked.txt"));
    // The postcode refresh of the migrations reads its source from this sub-folder, so the sweep
    // must leave it.
    EXPECT_TRUE(Exists("files\\postcode.dbf"));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Housekeeping, SettingsTextWritesOnlyNamedPairs) {
    // The text splits at "@" into four parts. "=Arial" has no name and "FONTNAME" has no "=", so
    // neither is written and the reads below return their default "-".
    shell::ApplySettingsText("FONTSIZE=12@=Arial@FONTNAME@FONTDRAFTNAME=Courier New");
    EXPECT_EQ(ReadSettingString("Settings", "FONTSIZE", "-"), CString("12"));
    EXPECT_EQ(ReadSettingString("Settings", "FONTDRAFTNAME", "-"), CString("Courier New"));
    EXPECT_EQ(ReadSettingString("Settings", "FONTNAME", "-"), CString("-"));
    EXPECT_EQ(ReadSettingString("Settings", "", "-"), CString("-"));
}

TEST_F(Housekeeping, HeaderPdfsAreFoundByFirmCode) {
    doc->m_firmCode = "ABC";
    // No statement header exists for ABC, so the search must empty this old value and not take the
    // XYZ file.
    doc->SetStatementHeaderPdf("stale");
    for (const char* name : {"ABC-letterheader.pdf", "ABC-FaxHeader.PDF", "XYZ-StatementHeader.pdf", "ABC-other.pdf"})
        Touch(name);
    shell::FindHeaderPdfs(*doc);
    CString letter = doc->GetLetterHeaderPdf(), fax = doc->GetFaxHeaderPdf();
    letter.MakeUpper();
    fax.MakeUpper();
    // 21 characters are the backslash and the whole file name; the folder before it varies.
    EXPECT_EQ(letter.Right(21), CString("\\ABC-LETTERHEADER.PDF"));
    EXPECT_EQ(fax.Right(18), CString("\\ABC-FAXHEADER.PDF"));
    EXPECT_EQ(doc->GetStatementHeaderPdf(), CString(""));
}

TEST_F(Housekeeping, LetterLibraryMessageNamesTheFolder) {
    // With no DocumentLocation set, the folder is built from the network drive.
    doc->m_networkDrive = "T:\\net";
    shell::CheckLetterLibraryFolder(*doc);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Left(70), CString("The Letter Library in T:\\net\\letters\\templates does not appear to be o"));

    // A setting that names an existing folder passes, whatever its case and blanks.
    std::filesystem::create_directories(office.Native("T:\\docs\\templates"));
    // The value holds outer blanks and a doubled backslash, and must still match
    // T:\docs\templates.
    WriteSettingString("Settings", "DocumentLocation", "  T:\\\\docs\\templates ");
    boxes.Clear();
    shell::CheckLetterLibraryFolder(*doc);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(Housekeeping, MissingMachineLibraryIsReportedAndLeavesTheSession) {
    // Set beforehand, so a failed load that wiped the address would show.
    doc->SetIpAddress("10.0.0.9");
    shell::ReadMachineInformation(*doc, "nosuchprobe.dll");
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString("Unable To Load nosuchprobe.dll"));
    EXPECT_EQ(doc->GetIpAddress(), CString("10.0.0.9"));
}

}  // namespace
