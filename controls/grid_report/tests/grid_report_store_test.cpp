// Filing report copies in the documents tree: the year folders and names, replacing a copy
// of the same name, and the message when the copy cannot be made.
#include "controls/grid_report/documents_store.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "core/user_message.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using gridtest::readFile;

// Binary mode stops the runtime from altering line ends. The temporary stream closes at the end of
// the statement, so the bytes are on disk before the next line reads them, and an existing file is
// truncated.
void writeFile(const std::string& native, const std::string& bytes) {
    std::ofstream(native, std::ios::binary) << bytes;
}

TEST(DocumentsStore, CopiesAreNamedByYearFolderTimeAndReportName) {
    CSettlementDoc doc;
    doc.m_networkDatabaseDrive = "S:\\";
    doc.m_databaseFolder = "Data";
    const CTime when(2024, 7, 1, 9, 30, 5);
    struct Case {
        bool trust;
        const char* report;
        const char* target;
    };
    // The stamp in front comes from the time passed in (09:30:05), while the report's own 093004
    // stays as part of its name. The rows also cover a doubled separator before the file name and
    // a path with no folder at all.
    const Case cases[] = {
        {false, "C:\\Tmp\\FeesReport_20240701093004.pdf",
         "S:\\Data\\Documents\\Settlement\\Reports\\2024\\20240701093005-FeesReport_20240701093004.pdf"},
        {true, "C:\\Tmp\\\\Ledger.pdf", "S:\\Data\\Documents\\Trust\\Reports\\2024\\20240701093005-Ledger.pdf"},
        {false, "Bare.pdf", "S:\\Data\\Documents\\Settlement\\Reports\\2024\\20240701093005-Bare.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentsStoreTarget(doc, c.trust, when, c.report), c.target) << c.report;
    // The drive ends in a separator and the folder is expected with a second one after it, whereas
    // the full targets above have one.
    EXPECT_EQ(DocumentsStoreFolder(doc, true, CTime(2025, 1, 2, 0, 0, 0)), "S:\\\\Data\\Documents\\Trust\\Reports\\2025");
}

class FiledCopy : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_networkDatabaseDrive = folder.program();
        doc.m_databaseFolder = "Data";
        writeFile(folder.native("Fees.pdf"), "first");
        // The handler captures the fixture, so it must be swapped back before the fixture dies. It
        // answers IDOK at once and keeps the text for the tests to read.
        m_previous = SetMessageBoxHandler([this](const CString& text, const CString&, UINT) {
            shown.push_back(text.str());
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHandler(m_previous); }

    gridtest::Folder folder;
    CSettlementDoc doc;
    std::vector<std::string> shown;
    const CTime when{2024, 7, 1, 9, 30, 5};

private:
    MessageBoxHandler m_previous;
};

TEST_F(FiledCopy, MakesTheYearFolderAndReplacesACopyOfTheSameName) {
    const CString target = FileReportCopy(doc, false, when, folder.program("Fees.pdf"));
    EXPECT_EQ(target, folder.program("Data\\Documents\\Settlement\\Reports\\2024\\20240701093005-Fees.pdf"));
    const std::string native = folder.native("Data/Documents/Settlement/Reports/2024/20240701093005-Fees.pdf");
    EXPECT_EQ(readFile(native), "first");

    // The source changes but the time does not, so the second filing arrives at the same target
    // name and has to overwrite the first copy.
    writeFile(folder.native("Fees.pdf"), "second");
    EXPECT_EQ(FileReportCopy(doc, false, when, folder.program("Fees.pdf")), target);
    EXPECT_EQ(readFile(native), "second");
    EXPECT_TRUE(shown.empty());
}

TEST_F(FiledCopy, FailureTellsTheUserWithTheSystemErrorAndGivesNoTarget) {
    // A plain file named Data blocks the folders that would be made beneath it, which forces the
    // failure.
    writeFile(folder.native("Data"), "a file where the folder should be");
    EXPECT_EQ(FileReportCopy(doc, true, when, folder.program("Fees.pdf")), "");
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(shown[0].rfind("Failed to save the Generated Report (", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(").\nPlease generate it again and contact Ferrowin if the problem persists"),
              std::string::npos);
    // The error number and its text, not the placeholders.
    EXPECT_EQ(shown[0].find("%"), std::string::npos);
}

}  // namespace
