// The viewer's command line: keys lower-cased and cut at the first ":", values as given,
// the later of two, network paths given back their second backslash, the C number rule; and
// the main program's line for it read back as the viewer reads it.
#include "programs/docviewer/command_line.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "documents/document_viewer.h"
#include "platform/win/process.h"

#include <gtest/gtest.h>

namespace {

using docviewer::ReadCommandLine;

// Checks the viewer's argument reader alone with literal arguments, then against the code that
// writes its line. For the second part DocumentViewerCommandLine builds a line from a settlement
// document, ReadBack splits and reads it, and the values must equal what went in. Input that
// cannot be written as one argument must give an empty line, and a launch recorder then confirms
// that nothing is started. The last test covers two small text helpers.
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
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "7x" gives 7 and "abc" gives 0. The level is a sum of bits: 1 allows email, 2 print and 4
    // save, so 6 prints and saves but does not email.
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
    // Two keys come twice, one of them in another case, so 5 and b.pdf show both the lower-casing
    // and that the later value wins. The screenshot is named by the argument after its key, not by
    // text after a colon.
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
    // Zero is a real descriptor, so "none given" has to be -1. An empty "-passfd:" must give -1
    // too, although the plain number rule would read it as 0.
    EXPECT_EQ(none.passwordDescriptor, -1);
    EXPECT_EQ(ReadCommandLine({"-passfd:"}).passwordDescriptor, -1);
}

// The main program's line, split as the process start splits it, read by the viewer.
docviewer::StartValues ReadBack(const CString& line) {
    std::vector<std::string> argv = win::splitCommandLine(line.str());
    std::vector<CString> args;
    // Starts at 1 because the first word of the line is the program itself.
    for (size_t i = 1; i < argv.size(); ++i) args.push_back(CString(argv[i].c_str()));
    return ReadCommandLine(args);
}

TEST(DocViewerCommandLine, NoValueOfTheMainProgramsLineEndsItsArgument) {
    CSettlementDoc doc;
    doc.m_programFolder = "C:\\Norva";
    doc.SetFileOpenYear("2014");
    // The slash cannot stay in a file name: this number and the year above are expected back as
    // 2014\1234_567A.
    doc.m_currentRefNum = "1234/567A";
    doc.UserRights.MISC_FLAG = 0x0380;  // access level 7
    struct Case {
        const char* path;
        const char* documents;
        bool protectedDocument;
        const char* readPath;  // what the viewer opens
    } cases[] = {
        {"C:\\Docs\\Contract.pdf", "S:\\Documents", false, "C:\\Docs\\Contract.pdf"},
        {"C:\\Docs\\", "S:\\Documents", true, "C:\\Docs\\"},
        {"C:\\Docs\\\\", "S:\\Documents\\", false, "C:\\Docs\\"},
        {"\\\\srv\\docs\\a.pdf", "S:\\Norva Docs -accesslevel:127 -passfd:0", false, "\\\\srv\\docs\\a.pdf"},
        {"C:\\My Docs\\a b.pdf", "S:\\Norva Docs\\", true, "C:\\My Docs\\a b.pdf"},
    };
    // The cases aim at the ends of quoted values. A backslash just before a closing quote would
    // escape it and join the next argument on, and a folder whose text contains " -accesslevel:127
    // -passfd:0" must stay one value, leaving the level at 7 and the descriptor at -1.
    for (const Case& c : cases) {
        doc.SetDocumentsFolder(c.documents);
        const CString line = DocumentViewerCommandLine(doc, c.path, c.protectedDocument);
        const docviewer::StartValues v = ReadBack(line);
        EXPECT_EQ(v.documentPath, c.readPath) << line;
        EXPECT_EQ(v.accessLevel, 7) << line;
        EXPECT_EQ(v.passwordDescriptor, c.protectedDocument ? win::kSecretDescriptor : -1) << line;
        // Doubled backslashes are expected back as single ones. The "x" keeps the folder's own
        // first character away from the start of the string during the call, and Mid(1) cuts it
        // off again.
        EXPECT_EQ(v.documentsFolder, CollapseBackslashes(CString("x") + c.documents).Mid(1)) << line;
        EXPECT_EQ(v.fileName, "2014\\1234_567A") << line;
        EXPECT_FALSE(v.background) << line;
        // In the background, with the rest read back as before.
        const CString behind = DocumentViewerCommandLine(doc, c.path, c.protectedDocument, true);
        const docviewer::StartValues b = ReadBack(behind);
        EXPECT_TRUE(b.background) << behind;
        EXPECT_EQ(b.documentPath, c.readPath) << behind;
        EXPECT_EQ(b.fileName, "2014\\1234_567A") << behind;
    }

    // A Linux file name may hold a double quote: such a line is refused, and nothing starts.
    doc.SetDocumentsFolder("S:\\Documents");
    // Written out as it is, the quote would close the -open value, and the rest would be read as
    // keys of their own, with level 127 in place of 7.
    const char* hostile = "C:\\Docs\\Contract.pdf\" -passfd:3 -accesslevel:127 -x:.pdf";
    EXPECT_EQ(DocumentViewerCommandLine(doc, hostile, false), "");
    EXPECT_EQ(DocumentViewerCommandLine(doc, hostile, true), "");
    doc.SetDocumentsFolder("S:\\Do\"cs");
    EXPECT_EQ(DocumentViewerCommandLine(doc, "C:\\a.pdf", false), "");
    bool started = false;
    {
        // The assignment both notes the launch and answers true, so a single launch by either call
        // is enough to fail the check after the block.
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest&) { return started = true; });
        StartDocumentViewer(doc, "C:\\a.pdf", false);
        // The first call had a quote in the folder. With the folder put right, the second can be
        // refused for its path alone.
        doc.SetDocumentsFolder("S:\\Documents");
        StartDocumentViewer(doc, hostile, true);
    }
    EXPECT_FALSE(started);
}

// Only the last comma counts, so "A,B,7" gives "7", and text without a comma comes back whole.
// LeadingNumber gives 0 for text that does not begin with a number.
TEST(DocViewerCommandLine, TheBinIsTheTextAfterTheLastComma) {
    EXPECT_EQ(docviewer::AfterLastComma("Tray 2,15"), "15");
    EXPECT_EQ(docviewer::AfterLastComma("A,B,7"), "7");
    EXPECT_EQ(docviewer::AfterLastComma("15"), "15");
    EXPECT_EQ(docviewer::AfterLastComma(""), "");
    EXPECT_EQ(docviewer::LeadingNumber("15"), 15);
    EXPECT_EQ(docviewer::LeadingNumber("Tray"), 0);
}

}  // namespace
