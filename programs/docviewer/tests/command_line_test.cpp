// The viewer's command line: keys lower-cased and cut at the first ":", values as given,
// the later of two, network paths given back their second backslash, the C number rule.
#include "programs/docviewer/command_line.h"

#include <gtest/gtest.h>

namespace {

using docviewer::ReadCommandLine;

TEST(DocViewerCommandLine, OpenTakesItsValueAsGiven) {
    struct Case { const char* arg; const char* path; };
    const Case cases[] = {
        {"-OPEN:C:\\Docs\\A.pdf", "C:\\Docs\\A.pdf"},
        {"-open:C:\\x:y.pdf", "C:\\x:y.pdf"},
        {"-open:\\server\\share\\a.pdf", "\\\\server\\share\\a.pdf"},
        {"-open:\\\\server\\share\\a.pdf", "\\\\server\\share\\a.pdf"},
        {"-open:\\a", "\\a"},
        {"-open:\\ab", "\\\\ab"},
        {"-open:", ""},
        {"-Open:C:\\Mixed Case\\Letter.PDF", "C:\\Mixed Case\\Letter.PDF"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadCommandLine({c.arg}).documentPath, c.path) << c.arg;
}

TEST(DocViewerCommandLine, AccessLevelFollowsTheLeadingDigits) {
    struct Case { const char* value; int level; bool print, save, email; };
    const Case cases[] = {
        {"6", 6, true, true, false}, {"abc", 0, false, false, false}, {"7x", 7, true, true, true},
        {"1", 1, false, false, true}, {"", 0, false, false, false}, {" 4", 4, false, true, false},
    };
    for (const Case& c : cases) {
        const int level = ReadCommandLine({CString("-accesslevel:") + c.value}).accessLevel;
        EXPECT_EQ(level, c.level) << c.value;
        EXPECT_EQ((level & docviewer::kAccessPrint) != 0, c.print) << c.value;
        EXPECT_EQ((level & docviewer::kAccessSave) != 0, c.save) << c.value;
        EXPECT_EQ((level & docviewer::kAccessEmail) != 0, c.email) << c.value;
    }
}

TEST(DocViewerCommandLine, EveryKeyStoredUnknownOnesIgnoredTheLaterWins) {
    const auto v = ReadCommandLine({"-open:C:\\a.pdf", "-passfd:3", "-docpath:S:\\Documents", "-accesslevel:2",
                                    "-file:2014\\1234_567A", "-norvahandle:0x1A2B", "-pass:secret", "noColon",
                                    "-unknown:x", "-ACCESSLEVEL:5", "-open:C:\\b.pdf", "--screenshot", "C:\\shot.png"});
    EXPECT_EQ(v.documentPath, "C:\\b.pdf");
    EXPECT_EQ(v.passwordDescriptor, 3);
    EXPECT_EQ(v.documentsFolder, "S:\\Documents");
    EXPECT_EQ(v.accessLevel, 5);
    EXPECT_EQ(v.fileName, "2014\\1234_567A");
    EXPECT_EQ(v.norvaHandle, "0x1A2B");
    EXPECT_EQ(v.screenshot, "C:\\shot.png");

    const auto none = ReadCommandLine({});
    EXPECT_TRUE(none.documentPath.IsEmpty());
    EXPECT_EQ(none.accessLevel, 0);
    EXPECT_EQ(none.passwordDescriptor, -1);
    EXPECT_EQ(ReadCommandLine({"-passfd:"}).passwordDescriptor, -1);
}

TEST(DocViewerCommandLine, TheBinIsTheTextAfterTheLastComma) {
    EXPECT_EQ(docviewer::AfterLastComma("Tray 2,15"), "15");
    EXPECT_EQ(docviewer::AfterLastComma("A,B,7"), "7");
    EXPECT_EQ(docviewer::AfterLastComma("15"), "15");
    EXPECT_EQ(docviewer::AfterLastComma(""), "");
    EXPECT_EQ(docviewer::LeadingNumber("15"), 15);
    EXPECT_EQ(docviewer::LeadingNumber("Tray"), 0);
}

}  // namespace
