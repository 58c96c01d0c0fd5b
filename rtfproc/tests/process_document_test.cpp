// The export as its callers use it: librtfproc.so loaded by file name, ProcessDocument
// resolved by name. A full letter is checked byte for byte against a golden document and,
// where LibreOffice is installed, read back as text; the run's rules and failures are
// checked on small templates.
#include "rtfproc/process_document.h"
#include "platform/win/paths.h"
#include "test_support.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace rtfproc {
namespace {

using testing::kFixedHeader;
using testing::Para;

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Closes the paragraph and the outermost group that the prolog piece opens. Body cuts these bytes
// off, and a run whose template is missing still ends with them.
const std::string kEnd = "\\par }";


// The four pieces the letters library hands over for a letter in 12 point Times New Roman.
struct Pieces {
    std::string prolog, info, bodyDefaults, pageSetup;
};
// The pieces are not balanced on their own. The info piece leaves its \info group open, and the
// fixed header closes it after \vern. The fixed header in turn opens \pgdsctbl, which the
// "Standard;}}" of the page piece closes. The prolog's first brace stays open until kEnd. A brace
// added to one piece therefore needs its partner in another.
Pieces LetterPieces() {
    const std::string font = "Times New Roman";
    Pieces p;
    p.prolog = "{\\rtf1\\ansi\\deff1\n"
               "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 " + font +
               ";}{\\f1\\fnil\\fprq0\\fcharset0 " + font + ";}{\\f2\\fnil\\fprq0\\fcharset0 " +
               font + ";}{\\f3\\fmodern\\fprq1\\fcharset0 " + font + ";}}\n"
               "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
               "\\red128\\green128\\blue128;}\n"
               "{\\stylesheet{\\s1\\snext1 Standard;}\n"
               "{\\s2\\sa120\\sbasedon1\\snext2 Text body;}\n"
               "{\\s3\\sa120\\sbasedon2\\snext3 List;}\n"
               "{\\s4\\sb120\\sa120\\fs20\\i\\sbasedon1\\snext4 Caption;}\n"
               "{\\s5\\sbasedon1\\snext5 Index;}\n"
               "}\n";
    p.info = "{\\info{\\title letter}{\\company 20261215120000-HS1234-2026-L-LETTER}"
             "{\\category LETTER,MERGE,FONTSIZE=0,LEFTMARGIN=0,RIGHTMARGIN=0,TOPMARGIN=0,"
             "BOTTOMMARGIN=0}";
    // RTF counts \fs in half points, so \fs24 is the 12 point of the letter.
    p.bodyDefaults = "{\\fonttbl{\\f0\\fcharset0 " + font + ";}}\n\\pard\\plain \\fs24\\qj \\s1\n";
    p.pageSetup =
        "{\\pgdsc0\\pgdscuse195\\pgwsxn11905\\pghsxn16837\\marglsxn1701\\margrsxn1701"
        "\\margtsxn1985\\margbsxn1701\\pgdscnxt0 Standard;}}\n"
        "\\paperh16837\\paperw11905\\margl1701\\margr1701\\margt1985\\margb1701\\sectd\\sbknone"
        "\\pgwsxn11905\\pghsxn16837\\marglsxn1701\\margrsxn1701\\margtsxn1985\\margbsxn1701"
        "\\ftnbj\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n";
    return p;
}

// The values carry what the run has to treat specially: braces and a backslash to be escaped for
// RTF, plain amounts to be added up, and a break mark (\xE6) between two parties. PVOL is left
// out, so the letter shows its built-in placeholder.
const Pairs kLetterPairs = {
    {"SALUTATION", "Mr & Mrs Smith"},
    {"PADDRESS", "Unit 3 {rear} 12\\14 Smith St"},
    {"PRICE", "450000.00"},
    {"FEES", "1234.50"},
    {"PFOLIO", "123"},
    {"APNAME", "JOHN SMITH\xE6MARY SMITH"},
};

class ProcessDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is taken from the folder of the test binary itself, so neither the current
        // folder nor the loader's search path decides which copy is tested.
        const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
        s_library = dlopen((folder / "librtfproc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_library, nullptr) << dlerror();
        // dlsym returns an untyped pointer, so nothing checks the signature here.
        // ProcessDocumentFunction must agree with the export in every parameter, or the call
        // itself goes wrong.
        s_process = reinterpret_cast<ProcessDocumentFunction>(dlsym(s_library, "ProcessDocument"));
        auto setOpener = reinterpret_cast<RtfprocSetShellOpenerFunction>(
            dlsym(s_library, "RtfprocSetShellOpener"));
        ASSERT_NE(s_process, nullptr);
        ASSERT_NE(setOpener, nullptr);
        // From here on a finished document only has its path recorded and no viewer is started.
        // The hook is a plain function pointer, which is why RecordOpen and the list it fills are
        // static.
        setOpener(&RecordOpen);
    }
    static void TearDownTestSuite() {
        // The guard covers a set-up that stopped at a failed dlopen.
        if (s_library) dlclose(s_library);
        s_library = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(s_process, nullptr);
        // The list is shared by the whole suite, so paths left by an earlier test would spoil the
        // counts of this one.
        s_opened.clear();
        m_oldDir = fs::current_path();
        fs::current_path(dir.path());  // include files are looked for in the current folder
    }
    // The current folder belongs to the whole process. It is put back here, before the fixture's
    // members, and with them `dir`, are destroyed.
    void TearDown() override { fs::current_path(m_oldDir); }

    static void RecordOpen(const char* path) { s_opened.emplace_back(path); }

    // Splits the pairs into the two parallel arrays the export takes. Order and duplicates are
    // passed on as they are, so which of two equal names wins is decided by the library. With no
    // pairs the count is 0 and the array pointers may be null.
    bool Process(const std::string& templatePath, const std::string& outputPath,
                 const Pairs& pairs, int flags = 0, const Pieces& pieces = Pieces()) {
        std::vector<std::string> names, values;
        for (const auto& [n, v] : pairs) {
            names.push_back(n);
            values.push_back(v);
        }
        return s_process(templatePath, outputPath, names.data(), values.data(),
                         static_cast<int>(pairs.size()), flags, pieces.prolog, pieces.info,
                         pieces.bodyDefaults, pieces.pageSetup);
    }
    // The paragraphs of a run with empty header pieces.
    std::string Body(const std::string& templ, const Pairs& pairs) {
        const std::string out = dir.file("body.rtf");
        EXPECT_TRUE(Process(dir.write("body.txt", templ), out, pairs));
        const std::string file = testing::ReadFile(out);
        // Both ends are checked before they are cut off, so a case that compares only paragraphs
        // still notices a changed header or a missing end.
        EXPECT_EQ(file.substr(0, kFixedHeader.size()), kFixedHeader);
        EXPECT_EQ(file.substr(file.size() - kEnd.size()), kEnd);
        return file.substr(kFixedHeader.size(), file.size() - kFixedHeader.size() - kEnd.size());
    }

    testing::TempDir dir;
    fs::path m_oldDir;
    static void* s_library;
    static ProcessDocumentFunction s_process;
    static std::vector<std::string> s_opened;
};
void* ProcessDocumentTest::s_library = nullptr;
ProcessDocumentFunction ProcessDocumentTest::s_process = nullptr;
std::vector<std::string> ProcessDocumentTest::s_opened;

TEST_F(ProcessDocumentTest, LetterMatchesTheGoldenDocument) {
    fs::copy_file(win::testing::SourcePath(RTFPROC_TEST_DATA "/letter.txt"), dir.file("letter.txt"));
    // The include file lies beside the template, in the folder SetUp made current, which is where
    // the run looks for it.
    fs::copy_file(win::testing::SourcePath(RTFPROC_TEST_DATA "/{TOP}.TXT"), dir.file("{TOP}.TXT"));
    // The caller hands over program paths.
    const std::string templatePath = win::fromNativePath(dir.file("letter.txt"));
    const std::string outputPath = win::fromNativePath(dir.file("letter.rtf"));
    ASSERT_TRUE(Process(templatePath, outputPath, kLetterPairs, 3, LetterPieces()));
    // The opener must receive the path exactly as the caller gave it, in program form and not as a
    // native path.
    EXPECT_EQ(s_opened, std::vector<std::string>{outputPath});

    const std::string actual = testing::ReadFile(dir.file("letter.rtf"));
    const std::string golden = testing::ReadFile(win::testing::SourcePath(RTFPROC_TEST_DATA "/letter.rtf"));
    // Compared by hand rather than with EXPECT_EQ, so that a mismatch leaves a file to diff
    // instead of two whole documents in the log.
    if (actual != golden) {
        // The leading :: matters: inside this namespace plain `testing` is rtfproc::testing, whose
        // TempDir is a class, whereas here gtest's function of that name is wanted.
        const std::string kept = ::testing::TempDir() + "letter.actual.rtf";
        std::ofstream(kept, std::ios::binary) << actual;
        ADD_FAILURE() << "the document differs from the golden one; it is kept in " << kept;
    }
}

// Reads the stored golden document, not a fresh one. Together with the byte comparison above it
// shows that what the library writes is readable RTF.
TEST_F(ProcessDocumentTest, GoldenDocumentReadsBackInLibreOffice) {
    const char* path = std::getenv("PATH");
    bool found = false;
    // Walks PATH one entry at a time. For "/usr/bin:/bin" the first round takes "/usr/bin" and
    // leaves "/bin"; the second finds no colon, takes "/bin" and leaves nothing, which ends the
    // loop. An unset PATH counts as empty and the test is skipped.
    for (std::string rest = path ? path : ""; !found && !rest.empty();) {
        size_t colon = rest.find(':');
        std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        found = access((folder + "/soffice").c_str(), X_OK) == 0;
    }
    if (!found) GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    fs::copy_file(win::testing::SourcePath(RTFPROC_TEST_DATA "/letter.rtf"), dir.file("letter.rtf"));
    // The profile folder of its own keeps this run apart from the user's LibreOffice settings and
    // from an instance already running. The converter names its result after the input, hence
    // letter.txt below.
    const std::string command =
        "soffice -env:UserInstallation=file://" + dir.file("profile") +
        " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + dir.path() + " " +
        dir.file("letter.rtf") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = testing::ReadFile(dir.file("letter.txt"));
    // The converter may put a UTF-8 byte order mark first; left in place it would become part of
    // the first line and break the comparison.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last line feed is still a line.
    if (!line.empty()) lines.push_back(line);
    // Blank lines are left out, so the check covers wording and order but not the spacing between
    // paragraphs.
    std::vector<std::string> nonEmpty;
    for (const std::string& l : lines)
        if (!l.empty()) nonEmpty.push_back(l);
    // The total is PRICE plus FEES: 450000.00 + 1234.50 = 451234.50. The break mark in APNAME
    // splits the parties over two lines, and the braces and backslash of the address come back
    // unescaped.
    EXPECT_EQ(nonEmpty, (std::vector<std::string>{
                            "Harbour Settlements",
                            "Dear Mr & Mrs Smith,",
                            "Re: Unit 3 {rear} 12\\14 Smith St",
                            "The fees are $1234.50 and the total is $451234.50.",
                            "\tVolume ##### - pvol- ##### Folio 123",
                            "Parties: JOHN SMITH",
                            "MARY SMITH",
                            "Caf\xC3\xA9 au lait",
                            "Yours faithfully",
                        }));
}

TEST_F(ProcessDocumentTest, VariablesSeededFromPairsAndLegacyTable) {
    // In APNAME and AVNAME a bare \xE6 or \xC6 ends the paragraph, and \x1B before a character
    // makes it literal. So "A\x1B\x1B\xE6" gives A, one \x1B and then a break, as the second \x1B
    // is used up by the first. In other values all of these stay as they are. Literals such as
    // "A\xE6" "B" are split because B is a hex digit and would be read into the escape.
    struct Case {
        const char* name;
        const char* templ;
        Pairs pairs;
        std::string body;
    } cases[] = {
        {"no pairs: legacy placeholder", "~PVOL~\n", {}, Para("##### - pvol- #####")},
        {"caller's empty value beats the placeholder", "~PVOL~\n", {{"PVOL", ""}}, Para("")},
        {"the later of two pairs wins", "~X~\n", {{"X", "1"}, {"X", "2"}}, Para("2")},
        {"break marks of a parties text become paragraph breaks", "~AVNAME~\n", {{"AVNAME", "A\xE6" "B\xC6" "C"}},
         Para("A\\par\r\n\r\n\\pard \\qj B\\par\r\n\r\n\\pard \\qj C")},
        {"both sides' parties texts", "~APNAME~\n", {{"APNAME", "A\xE6" "B"}},
         Para("A\\par\r\n\r\n\\pard \\qj B")},
        {"a name's own letters in a parties text are letters beside its break",
         "~APNAME~\n", {{"APNAME", "C\x1B\xE6sar \x1B\xC6r\xF8\xE6\x1B\xC6sir Pty Ltd"}},
         Para("C\xE6sar \xC6r\xF8\\par\r\n\r\n\\pard \\qj \xC6sir Pty Ltd")},
        {"an escaped escape, an escaped brace and a lone escape at the end", "~AVNAME~\n",
         {{"AVNAME", "A\x1B\x1B\xE6" "B\x1B{\x1B"}}, Para("A\x1B\\par\r\n\r\n\\pard \\qj B\\{\x1B")},
        {"ligatures and escapes in any other value are kept", "~V~ ~PNAME~\n",
         {{"V", "C\xE6sar \xC6r\xF8"}, {"PNAME", "\x1B\xC6"}}, Para("C\xE6sar \xC6r\xF8 \x1B\xC6")},
        {"break mark inside a name stays", "~X\xE6Y~\n", {{"X\xE6Y", "v"}}, Para("v")},
        {"RTF characters in a value are escaped", "~V~\n", {{"V", "{\\b x}\\"}},
         Para("\\{\\\\b x\\}\\\\")},
        {"conditions see the caller's values", ".IF X = \"1\"\nyes\n", {{"X", "1"}}, Para("yes")},
        {"conditions see the placeholders", ".IF PVOL [ \"pvol\"\nshown\n", {}, Para("shown")},
        {"commands update the document's variables", ".SET \"new\" X\n~X~\n", {{"X", "old"}},
         Para("new")},
    };
    // Every case writes the same two files anew, so a case depends on nothing but its own template
    // and pairs.
    for (const Case& c : cases) EXPECT_EQ(Body(c.templ, c.pairs), c.body) << c.name;
}

TEST_F(ProcessDocumentTest, FlagsChangeNothing) {
    const std::string templ = dir.write("t.txt", "[B]x[b]\n\ny\n");
    // The letter test passes 3 as well, so this equality extends its golden comparison to a run
    // with flags 0.
    ASSERT_TRUE(Process(templ, dir.file("a.rtf"), {}, 0, LetterPieces()));
    ASSERT_TRUE(Process(templ, dir.file("b.rtf"), {}, 3, LetterPieces()));
    EXPECT_EQ(testing::ReadFile(dir.file("a.rtf")), testing::ReadFile(dir.file("b.rtf")));
}

TEST_F(ProcessDocumentTest, SecondRunReplacesTheDocument) {
    const std::string out = dir.file("same.rtf");
    ASSERT_TRUE(Process(dir.write("1.txt", "first document with a long text\n"), out, {}));
    ASSERT_TRUE(Process(dir.write("2.txt", "second\n"), out, {}));
    // The second text is shorter than the first; a file opened without being emptied would still
    // show the tail of the first document.
    EXPECT_EQ(testing::ReadFile(out), kFixedHeader + Para("second") + kEnd);
    // Each successful run hands its document to the opener, even when the path is the same.
    EXPECT_EQ(s_opened.size(), 2u);
}

// Covers the three points at which a run can fail: creating the document, reading the template and
// writing the bytes out. For the last, /dev/full can be opened like a file but refuses the data
// with a "no space" error.
TEST_F(ProcessDocumentTest, FailuresReturnFalseAndOpenNothing) {
    const std::string templ = dir.write("t.txt", "text\n");

    EXPECT_FALSE(Process(templ, dir.file("missing/x.rtf"), {}));
    // The run must not create missing parent folders.
    EXPECT_FALSE(fs::exists(dir.file("missing")));

    // The document is created before the template is read: it keeps header and end.
    EXPECT_FALSE(Process(dir.file("absent.txt"), dir.file("empty.rtf"), {}));
    EXPECT_EQ(testing::ReadFile(dir.file("empty.rtf")), kFixedHeader + kEnd);

    // A document that could not be written whole is not reported as written.
    EXPECT_FALSE(Process(templ, "/dev/full", {}, 0, Pieces{std::string(1 << 16, 'x'), "", "", ""}));

    EXPECT_TRUE(s_opened.empty());
}

}  // namespace
}  // namespace rtfproc
