// The template reader: how lines become blocks and [LINE] codes, when a block's condition
// is judged, the command lines and their syntax errors, includes and line ends.
#include "rtfproc/quillon_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace rtfproc {
namespace {

using Events = std::vector<std::string>;

// One template with the variables set beforehand, the exact listener calls in order, and the exact
// text expected on stderr. An empty `errors` therefore demands that nothing is reported.
struct ReaderCase {
    const char* name;
    std::string templ;
    std::map<std::string, std::string> vars;
    Events events;
    std::string errors;  // "@" stands for the template's path
};

std::string WithPath(std::string text, const std::string& path) {
    // The search goes on behind the inserted path. An "@" inside the path itself is thus not
    // replaced again, which would never end.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + path.size()))
        text.replace(at, 1, path);
    return text;
}

class ReaderTest : public ::testing::Test {
protected:
    // Each call builds a new reader, so variables and a pending condition cannot leak from one
    // case into the next. The listener is held by plain pointer and has to live until Run returns.
    Events Run(const std::string& templ, const std::map<std::string, std::string>& vars,
               std::string* errors = nullptr) {
        const std::string path = dir.write("template.txt", templ);
        QuillonReader reader;
        // Lets {NAME} groups find files that a test has put beside the template.
        reader.includeFolders.push_back(dir.path());
        for (const auto& [k, v] : vars) reader.variables[k] = v;
        testing::RecordingListener listener;
        reader.listener = &listener;
        ::testing::internal::CaptureStderr();
        reader.Run(path);
        std::string err = ::testing::internal::GetCapturedStderr();
        // A caller that passes no string drops whatever was reported.
        if (errors) *errors = err;
        return listener.events;
    }
    testing::TempDir dir;
};

TEST_F(ReaderTest, LinesBlocksAndCommands) {
    // A line adds its text and [LINE]. An empty line flushes the block and begins the next one
    // with [LINE], so "A\n\nB\n" gives "A[LINE]" and then "[LINE]B[LINE]". If the condition drops
    // a block, its empty line goes too and B comes without the leading [LINE]. In the keyword
    // order case .IF is recognised before .SET, so nothing is set and T is dropped. The NUL case
    // passes its length, 6, because a plain literal would end at the NUL.
    const ReaderCase cases[] = {
        {"empty line ends a block", "A\n\nB\n", {}, {"text:A[LINE]", "text:[LINE]B[LINE]"}, ""},
        {"leading blank lines skipped", "\n \t\n\nA\n", {}, {"text:A[LINE]"}, ""},
        {"only commands", ".SET \"x\" V\n\n  \n", {}, {"set:V=x"}, ""},
        {"blank-only lines add one [LINE]", "A\n  \n\t\n", {}, {"text:A[LINE][LINE]"}, ""},
        {"two empty lines", "A\n\n\nB\n", {},
         {"text:A[LINE]", "text:[LINE]", "text:[LINE]B[LINE]"}, ""},
        {"text kept untrimmed inside, block trimmed at flush", "  A  \n\n", {},
         {"text:A  [LINE]", "text:[LINE]"}, ""},
        {"last block not trimmed", "  A\n", {}, {"text:  A[LINE]"}, ""},
        {"false condition drops the block and its empty line", ".IF X = \"1\"\nA\n\nB\n", {},
         {"text:B[LINE]"}, ""},
        {"the next empty line adds [LINE] again", ".IF X = \"1\"\nA\n\n\nB\n", {},
         {"text:[LINE]B[LINE]"}, ""},
        {"true condition keeps the block", ".IF X = \"1\"\nA\n\nB\n", {{"X", "1"}},
         {"text:A[LINE]", "text:[LINE]B[LINE]"}, ""},
        {"condition after an empty line still governs the text",
         "Hello\n\n.IF X = \"1\"\n\nA\n", {},
         {"text:Hello[LINE]", "text:[LINE]"}, ""},
        {"same, condition true", "Hello\n\n.IF X = \"1\"\n\nA\n", {{"X", "1"}},
         {"text:Hello[LINE]", "text:[LINE]", "text:[LINE]A[LINE]"}, ""},
        {"second .IF replaces the first", ".IF X = \"1\"\n.IF Y = \"1\"\nA\n",
         {{"X", "1"}, {"Y", "0"}}, {}, ""},
        {"second .IF replaces the first (kept)", ".IF X = \"1\"\n.IF Y = \"1\"\nA\n",
         {{"X", "0"}, {"Y", "1"}}, {"text:A[LINE]"}, ""},
        {".SET in the block decides its condition", ".IF V = \"Yes\"\nA\n.SET \"Yes\" V\n", {},
         {"set:V=Yes", "text:A[LINE]"}, ""},
        {".IF inside a word flushes, then is text", "A\nB.IFX\n", {},
         {"text:A[LINE]", "text:B.IFX[LINE]"}, ""},
        {"one-character condition is ignored", ".IF x\nA\n", {}, {"text:A[LINE]"}, ""},
        {".CALC assigns", ".CALC T = A + 1\n~T~\n", {{"A", "2"}}, {"set:T=3.00", "text:~T~[LINE]"},
         ""},
        {".SET inside a word is a command", "RESET.SETTINGS\nA\n", {}, {"text:A[LINE]"},
         "[ERROR] @(1): Invalid expression\n"},
        {".SET with more words after the name", ".SET \"Yes\" NAME and more\n", {},
         {"set:NAME=Yes"}, ""},
        {".SET with an empty text", ".SET \"\" E\n", {}, {"set:E="}, ""},
        {".SET keeps blanks inside the quotes", ".SET \" a b \" V\n", {}, {"set:V= a b "}, ""},
        {".SET errors", "x\n.SET noquote\n.SET \"abc\"\n.SET \"abc\"   \n.SET \"x\n", {},
         {"text:x[LINE]"},
         "[ERROR] @(2): Invalid expression\n[ERROR] @(3): No variable name\n"
         "[ERROR] @(4): Invalid variable name\n[ERROR] @(5): No variable name\n"},
        {".SET with a quote as the last character", ".SET \"\n", {}, {},
         "[ERROR] @(1): Invalid expression\n"},
        {".SHOW shows, then empties", ".SHOW \"Total: \" T\n", {{"T", "5"}},
         {"show:Total: |T", "set:T="}, ""},
        {".ASK and .ASKMONEY store nothing", ".ASK \"Proceed?\" P\n.ASKMONEY \"Price\" M\n", {},
         {"ask:Proceed?", "askmoney:Price"}, ""},
        {".ASK syntax error", ".ASK Proceed P\n", {}, {}, "[ERROR] @(1): Invalid expression\n"},
        {"keyword order decides", "X .SET \"1\" A .IF A = \"1\"\nT\n", {}, {}, ""},
        {"curly quotes become straight", "\x93Hi\x94 \x91x\x92\n.SET \x93v\x94 N\n", {},
         {"set:N=v", "text:\"Hi\" 'x'[LINE]"}, ""},
        {"CR LF and a last line without LF", "A\r\nB", {}, {"text:A[LINE]B[LINE]"}, ""},
        {"NUL and stray CR dropped", std::string("A\0B\rC\n", 6), {}, {"text:ABC[LINE]"}, ""},
        {"brace without its end", "A {B\nC\n", {}, {"text:A {B[LINE]C[LINE]"}, ""},
        {"closing brace alone stays", "x}y\n", {}, {"text:x}y[LINE]"}, ""},
        {"group without a file vanishes", "A{NOFILE}B\n", {}, {"text:AB[LINE]"}, ""},
        {"a vanished group shifts line numbers", "{A\nB}\n.SET bad\n", {}, {},
         "[ERROR] @(2): Invalid expression\n"},
    };
    for (const ReaderCase& c : cases) {
        std::string errors;
        EXPECT_EQ(Run(c.templ, c.vars, &errors), c.events) << c.name;
        EXPECT_EQ(errors, WithPath(c.errors, dir.file("template.txt"))) << c.name;
    }
}

TEST_F(ReaderTest, IncludesAreInlinedWithoutBeingSearchedAgain) {
    // The included text is itself read for commands, so its .SET runs. The set event comes first
    // because the text around it is still one unflushed block.
    dir.write("{SIGN}.TXT", "Regards\n.SET \"v\" S\n{INNER}");
    // This file exists so that a second search would find it; {INNER} has to stay in the text as
    // written.
    dir.write("{INNER}.TXT", "never");
    // Differs in case from the {LOWER} of the template, so on a case-sensitive file system it is
    // found only if the lookup ignores case.
    dir.write("{lower}.txt", "found");
    EXPECT_EQ(Run("Dear\n{SIGN}\n{LOWER}\n", {}),
              (Events{"set:S=v", "text:Dear[LINE]Regards[LINE]{INNER}[LINE]found[LINE]"}));
}

TEST_F(ReaderTest, MissingTemplateThrowsBeforeAnythingReachesTheListener) {
    QuillonReader reader;
    testing::RecordingListener listener;
    reader.listener = &listener;
    const std::string path = dir.file("absent.txt");
    try {
        reader.Run(path);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The whole message is compared, path included, so a change of its wording shows up here.
        EXPECT_EQ(std::string(e.what()), "Could not open file '" + path + "'");
    }
    EXPECT_TRUE(listener.events.empty());
}

// No listener is set, so the reader has to check the pointer before each event and still store
// what .SET and .CALC produce.
TEST_F(ReaderTest, WithoutListenerVariablesAreStillStored) {
    QuillonReader reader;
    reader.Run(dir.write("t.txt", "A\n.SET \"1\" X\n.CALC Y = X + 1\n"));
    EXPECT_EQ(reader.GetVariable("X"), "1");
    // Tildes around a name are accepted and ignored. The value is 1 + 1 as .CALC stores it, with
    // two decimals.
    EXPECT_EQ(reader.GetVariable("~Y~"), "2.00");
    EXPECT_EQ(reader.GetVariable("@!TRUE@!"), "@!TRUE@!");
}

}  // namespace
}  // namespace rtfproc
