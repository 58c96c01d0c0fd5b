// The viewer's command line and its start: rights as access level, the current file's
// folder, network paths and doubled backslashes, and the password of a protected document
// through a pipe, never on the command line or in the environment (the real viewer's own
// test, programs/docviewer, reads what other users of the machine can see of it).
#include "documents/document_viewer.h"

#include "core/settlement_doc.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ViewerAccessLevel, TakesBitsSevenToThirteen) {
    // The level is bits 7 to 13 read as a number, as if the word were shifted right by seven and
    // masked with 0x7F: 0x0380 gives 7 and 0x3F80 gives 127. 0x007F holds just the bits below and
    // 0x4000 just bit 14, so both give 0; 0xFFFE still gives 127 because bits 14 and 15 are
    // dropped.
    const std::pair<WORD, int> cases[] = {{0x0000, 0}, {0x007F, 0}, {0x0080, 1}, {0x0380, 7},
                                          {0x3F80, 127}, {0xFFFE, 127}, {0x4000, 0}};
    for (auto [word, level] : cases) EXPECT_EQ(ViewerAccessLevel(word), level) << std::hex << word;
}

// The expected lines in the tests are built from these values: rights 0x0380 become
// -accesslevel:7, and year and reference become 2014\1234_567A, the slash replaced because the
// reference names a folder.
class ViewerLine : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_programFolder = "C:\\Norva";
        doc.SetEncryptKey("s3cret");
        doc.SetDocumentsFolder("S:\\Documents");
        doc.UserRights.MISC_FLAG = 0x0380;
        doc.SetFileOpenYear("2014");
        doc.m_currentRefNum = "1234/567A";
    }
    CSettlementDoc doc;
};

TEST_F(ViewerLine, CarriesEveryElementInOrder) {
    struct Case {
        const char* path;
        bool protectedDocument;
        const char* line;
    };
    // Lines are compared to the character, so the two blanks after -passfd:3 count. Only a
    // protected document gets that argument.
    const Case cases[] = {
        {"C:\\Tmp\\a.pdf", true,
         "\"C:\\Norva\\docviewer.exe\" -open:\"C:\\Tmp\\a.pdf\" -passfd:3  -docpath:S:\\Documents "
         "-accesslevel:7 -file:2014\\1234_567A"},
        {"C:\\Tmp\\a.pdf", false,
         "\"C:\\Norva\\docviewer.exe\" -open:\"C:\\Tmp\\a.pdf\" -docpath:S:\\Documents -accesslevel:7 "
         "-file:2014\\1234_567A"},
        // No file, nothing to open.
        {"", false, ""},
        // A network path keeps one leading backslash; doubled ones inside become single.
        {"\\\\srv\\docs\\\\a.pdf", false,
         "\"C:\\Norva\\docviewer.exe\" -open:\"\\srv\\docs\\a.pdf\" -docpath:S:\\Documents -accesslevel:7 "
         "-file:2014\\1234_567A"},
    };
    for (const Case& c : cases) {
        const CString line = DocumentViewerCommandLine(doc, c.path, c.protectedDocument);
        EXPECT_EQ(line, c.line) << c.path;
        EXPECT_EQ(line.Find("s3cret"), -1);
    }
}

TEST_F(ViewerLine, AProgramFolderOnAShareKeepsItsPrefix) {
    doc.m_programFolder = "\\\\srv\\prog";
    // The program path keeps both leading backslashes, which a share needs to be found, while the
    // document's path on the same line is cut to one.
    EXPECT_EQ(DocumentViewerCommandLine(doc, "\\\\srv\\docs\\a.pdf", false),
              "\"\\\\srv\\prog\\docviewer.exe\" -open:\"\\srv\\docs\\a.pdf\" -docpath:S:\\Documents "
              "-accesslevel:7 -file:2014\\1234_567A");
    // The doubled backslash inside the folder and the one at its end both go, leaving
    // \\srv\prog\docviewer.exe. The rfind from position 0 compares only the start of the line.
    doc.m_programFolder = "\\\\srv\\\\prog\\";
    const std::string line = DocumentViewerCommandLine(doc, "C:\\a.pdf", true).str();
    EXPECT_EQ(line.rfind("\"\\\\srv\\prog\\docviewer.exe\" -open:\"C:\\a.pdf\" -passfd:3  ", 0), 0u) << line;

    // And the viewer on the share starts.
    QTemporaryDir dir;
    const std::string program = dir.filePath("docviewer").toStdString();
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // Maps the share to the temporary folder, so that the UNC program path leads to the script
    // made above.
    win::setUncFolder("\\\\srv\\prog", dir.path().toStdString());
    std::vector<std::string> started;
    {
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
            started = r.argv;
            return true;
        });
        StartDocumentViewer(doc, "C:\\a.pdf", false);
    }
    win::setUncFolder("\\\\srv\\prog", "");
    ASSERT_FALSE(started.empty());
    // The program started is the native file behind the share, not the UNC name the command line
    // shows.
    EXPECT_EQ(started[0], program);
}

TEST_F(ViewerLine, NoCurrentFileLeavesTheFolderNameEmpty) {
    doc.m_currentRefNum = "";
    const CString line = DocumentViewerCommandLine(doc, "C:\\a.pdf", false);
    // Twelve characters are the blank, "-file:", the four-digit year and the backslash, so nothing
    // may follow the year.
    EXPECT_EQ(line.Right(12), " -file:2014\\");
    // Outer blanks are trimmed, and each character a Windows file name may not hold becomes one
    // underscore.
    EXPECT_EQ(ReferenceFolderName(" a:b*c?d\"e<f>g|h\\i/ "), "a_b_c_d_e_f_g_h_i_");
}

TEST_F(ViewerLine, StartsTheViewerFromTheProgramFolderWithoutWaiting) {
    QTemporaryDir dir;
    const std::string program = dir.filePath("docviewer").toStdString();
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    doc.m_programFolder = win::fromNativePath(dir.path().toStdString());

    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    StartDocumentViewer(doc, "C:\\Tmp\\a b.pdf", true);
    ASSERT_EQ(launched.size(), 1u);
    // The arguments go over as separate elements, so the path with a blank in it needs no quotes
    // here and the double blank of the text line leaves no empty element.
    EXPECT_EQ(launched[0].argv,
              (std::vector<std::string>{program, "-open:C:\\Tmp\\a b.pdf", "-passfd:3", "-docpath:S:\\Documents",
                                        "-accesslevel:7", "-file:2014\\1234_567A"}));
    // The password travels beside the arguments, in the request's own field.
    EXPECT_EQ(launched[0].secret, "s3cret");

    StartDocumentViewer(doc, "C:\\Tmp\\a b.pdf", false);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1].secret, "");

    // A viewer that is not there is not reported.
    doc.m_programFolder = "C:\\nowhere";
    StartDocumentViewer(doc, "", true);
    EXPECT_EQ(launched.size(), 2u);
}

}  // namespace
