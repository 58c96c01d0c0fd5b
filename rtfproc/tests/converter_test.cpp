// The RTF side: the header and end of the document file, format codes, ~NAME~ references,
// paragraphs, the legacy table and the console operations of the converter.
#include "rtfproc/quillon2rtf.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace rtfproc {
namespace {

using testing::kFixedHeader;
using testing::Para;


// Drives the converter and its file writer as a template run would and compares the exact bytes
// they leave. The fixture turns one block into a real file in its temporary folder, checks the
// fixed start and end, and returns what lies between for the paragraph tests. Other tests use the
// writer alone for header order, failed opens and a full disk, or send questions and shown values
// through string streams instead of a console. A document has to be closed before its file is read
// back, because the end of the text is written by the close.
class ConverterTest : public ::testing::Test {
protected:
    // The paragraphs that one block gives, as stored in the file.
    std::string Convert(const std::string& block,
                        const std::map<std::string, std::string>& vars = {}) {
        const std::string path = dir.file("out.rtf");
        {
            Quillon2RTF converter;
            for (const auto& [k, v] : vars) converter.variables[k] = v;
            converter.Open(path);
            converter.OnText(block);
            // Close appends the document end and flushes the stream's buffer; a read before this
            // point could see a file without its last bytes.
            EXPECT_TRUE(converter.Close());
        }
        std::string file = testing::ReadFile(path);
        // None of the four header pieces is set, so the fixed header is expected at offset 0. A
        // default text in one of them would break this check.
        EXPECT_EQ(file.substr(0, kFixedHeader.size()), kFixedHeader);
        // The end "\par }" is 6 characters long, which is the 6 taken off here and again in the
        // returned text.
        EXPECT_EQ(file.substr(file.size() - 6), "\\par }");
        return file.substr(kFixedHeader.size(), file.size() - kFixedHeader.size() - 6);
    }
    testing::TempDir dir;
};


// Codes are matched by exact spelling and case: [LINE] ends a paragraph while [line] stays as
// text. Font sizes are doubled, so [F12] gives \fs24, and the forms F0, F012 and F100 are left as
// written. Text after the last [LINE] still becomes a paragraph of its own, as "a[b" shows.
TEST_F(ConverterTest, BlocksBecomeParagraphs) {
    struct Case {
        const char* block;
        std::string rtf;
    } cases[] = {
        {"[B]word[b][LINE]", Para("\\b1 word\\b0 ")},
        {"[I]i[i][U]u[u][TAB][HIND][CENTRE][BULLET][LINE]",
         Para("\\i i\\i0 \\ul u\\ul0 \\tab \\li420 \\qc {\\pn\\pnlvlblt\\pnhang\\pnf1{\\pntxtb\\'b7}}")},
        {"[F12]x[F99]y[F1][LINE]", Para("\\fs24 x\\fs198 y\\fs2 ")},
        {"[F100][F0][F012][line][Bold][][LINE]", Para("[F100][F0][F012][line][Bold][]")},
        {"[LINE]", Para("")},
        {"[LINE][LINE]", Para("") + Para("")},
        {"a[PAGE]b[LINE]", Para("a\\page\r\n\r\nb")},
        {"one[LINE]two[LINE]", Para("one") + Para("two")},
        {"~NAME~[LINE]", Para("NAME")},
        {"~~[LINE]", Para("")},
        {"a ~ b[LINE]", Para("a ~ b")},
        {"x~[LINE]y.[LINE]", Para("x~") + Para("y.")},
        {"~A.~[LINE]", Para("~A.~[LINE]")},
        {"~A~.~A~,~A~[LINE]", Para("v.v,v")},
        {"[B]~VALUE~[LINE]", Para("\\b1 [B] ~PVOL~")},
        // No stop character after the name: the reference and the [LINE] stay as text.
        {"Dear ~NAME[LINE]", Para("Dear ~NAME[LINE]")},
        // A stray bracket makes the unknown code "x[LINE"; the next [LINE] ends the paragraph.
        {"[x[LINE]y[LINE]", Para("[x[LINE]y")},
        {"a[b", Para("a[b")},
    };
    // Each row sees the same three variables. VALUE itself holds a code and a reference, which
    // proves that inserted values are not searched again: "[B] ~PVOL~" comes out literally and
    // "no" does not appear. NAME is left undefined, so its reference gives the bare name.
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.block, {{"A", "v"}, {"VALUE", "[B] ~PVOL~"}, {"PVOL", "no"}}), c.rtf)
            << c.block;
    }
}

TEST(Quillon2RTF, TablesAndPlaceholders) {
    Quillon2RTF converter;
    EXPECT_EQ(converter.formatCodes.size(), 111u);
    EXPECT_EQ(converter.legacyVariables.size(), 355u);
    EXPECT_EQ(LegacyVariableCount(), 355u);
    EXPECT_TRUE(converter.variables.empty());
    // The uneven capitals, as in "mshirdiscOUNT", belong to the expected texts; tidying them in
    // the table would change what a lookup returns.
    const std::map<std::string, std::string> placeholders = {
        {"PVOL", "##### - pvol- #####"},
        {"PNAMEA", "##### - pnamea- #####"},
        {"FHVPER", "##### - fhvper- #####"},
        {"MSHIRDISCOUNT", "##### - mshirdiscOUNT- #####"},
        {"MSHIRINTEREST", "##### - mshirinteREST- #####"},
        {"MLANDDISCOUNT", "##### - mlanddiscOUNT- #####"},
        {"MLANDINTEREST", "##### - mlandinteREST- #####"},
        {"MSTRAINTEREST", "##### - mstrainteREST- #####"},
        {"MWEXINTEREST", "##### - mwexinterest- #####"},
    };
    for (const auto& [name, placeholder] : placeholders)
        EXPECT_EQ(converter.legacyVariables.at(name), placeholder) << name;
    std::string text;
    // The trailing blank makes this a different code from "b": the lookup does not trim.
    EXPECT_FALSE(converter.FindFormatCode("b ", text));
    // PVOL has a legacy placeholder, yet this lookup does not report it, because the legacy table
    // is kept apart from the variables that were set.
    EXPECT_FALSE(converter.FindVariable("PVOL", text));
}

// The pieces depend on each other's brackets: info leaves its group open for the fixed tail to
// close, and pageSetup closes the descriptor table opened just before it. Changing the order in
// Open would unbalance the RTF groups.
TEST_F(ConverterTest, HeaderIsWrittenVerbatimWithCrLf) {
    const std::string path = dir.file("h.rtf");
    RTFWriter writer;
    writer.prolog = "{\\rtf1\\ansi\\deff1\n";
    writer.info = "{\\info{\\title T}";
    writer.pageSetup = "{\\pgdsc0 Standard;}}\n\\paperh16837\n";
    writer.bodyDefaults = "\\pard\\plain \\fs24\\qj \\s1\n";
    writer.Open(path);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(testing::ReadFile(path),
              "{\\rtf1\\ansi\\deff1\r\n{\\info{\\title T}" + kFixedHeader +
                  "{\\pgdsc0 Standard;}}\r\n\\paperh16837\r\n\\pard\\plain \\fs24\\qj \\s1\r\n\\par }");
    EXPECT_TRUE(writer.Close());  // nothing open: nothing to do
}

TEST_F(ConverterTest, OpenFailures) {
    RTFWriter writer;
    // Creating a file does not create its folders, so the open fails.
    const std::string missing = dir.file("no/such/folder/x.rtf");
    try {
        writer.Open(missing);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not create file '" + missing + "'");
    }
    EXPECT_FALSE(writer.IsOpen());

    const std::string path = dir.file("x.rtf");
    // The same writer is used again on purpose: a failed open must leave it ready for another
    // path.
    writer.Open(path);
    try {
        // The check for an open document comes before the new path is touched, so the first
        // document stays open.
        writer.Open(dir.file("y.rtf"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File '" + dir.file("y.rtf") + "' is already opened");
    }
    EXPECT_TRUE(writer.IsOpen());
}

TEST(RTFWriter, FullDiskIsReportedByClose) {
    RTFWriter writer;
    // 65536 characters overflow the buffer, so a write already fails inside Open, which does not
    // throw. The failure has to be remembered until Close; a short header would fail only when the
    // file is closed.
    writer.prolog = std::string(1 << 16, 'x');  // more than the stream buffers
    writer.Open("/dev/full");
    EXPECT_FALSE(writer.Close());
}

TEST(RTFWriter, EscapesTheCharactersRtfReserves) {
    EXPECT_EQ(RtfEscape("12 Smith St {Unit 3} C:\\x \xE9"), "12 Smith St \\{Unit 3\\} C:\\\\x \xE9");
    EXPECT_EQ(RtfEscape(""), "");
}

// A single letter typed at OnAsk is raised to upper case, including the Latin-1 byte E9 to C9,
// while "yes" and money answers stay as typed. Input that ends without a line feed still counts,
// and empty input gives an empty answer.
TEST(Quillon2RTF, ConsoleQuestionsAndShow) {
    struct Case {
        bool money;
        const char* input;
        const char* answer;
    } cases[] = {
        {false, "y\n", "Y"},   {false, "yes\n", "yes"}, {false, "\xE9\n", "\xC9"},
        {true, "y\n", "y"},    {false, "", ""},          {true, "12.50", "12.50"},
    };
    for (const Case& c : cases) {
        Quillon2RTF converter;
        std::istringstream in(c.input);
        std::ostringstream out;
        converter.SetConsole(&in, &out);
        // The old content shows that the answer is overwritten even when there is nothing to read.
        std::string answer = "stale";
        if (c.money)
            converter.OnAskMoney("Price", answer);
        else
            converter.OnAsk("Proceed", answer);
        EXPECT_EQ(answer, c.answer) << c.input;
        EXPECT_EQ(out.str(), c.money ? "Price> " : "Proceed> ");
    }

    Quillon2RTF converter;
    std::istringstream in;
    std::ostringstream out;
    converter.SetConsole(&in, &out);
    // The value arrives through the same call the reader makes after storing a variable; OnShow
    // then finds it by name.
    converter.OnVariableSet("T", "5.00");
    converter.OnShow("Total: ", "T");
    converter.OnShow("Other", "MISSING");
    EXPECT_EQ(out.str(), "Total: 5.00\nOther: Not Found\n");
}

// A program started without a terminal may have a standard input that never ends (a pipe
// nobody writes to). The question must not wait for it.
TEST(Quillon2RTF, QuestionWithoutTerminalDoesNotRead) {
    // The write end stays open until the questions are done. Closing it earlier would give the
    // reader an end of file, and a converter that reads would pass unnoticed.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int savedIn = dup(STDIN_FILENO);
    ASSERT_GE(savedIn, 0);
    ASSERT_EQ(dup2(fds[0], STDIN_FILENO), STDIN_FILENO);

    Quillon2RTF converter;
    std::ostringstream out;
    // With no input stream given, the converter falls back on the process's standard input, which
    // is now the silent pipe.
    converter.SetConsole(nullptr, &out);
    std::string answer = "stale";
    converter.OnAsk("Proceed", answer);
    std::string money = "stale";
    converter.OnAskMoney("Price", money);

    // Standard input is restored before the expectations, so later tests in this process get the
    // original one back.
    dup2(savedIn, STDIN_FILENO);
    close(savedIn);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(money, "");
    EXPECT_EQ(out.str(), "Proceed> Price> ");
}

}  // namespace
}  // namespace rtfproc
