// The template reader's line machine: include expansion, the block state (at-start,
// line-broken, dropped) that decides where [LINE] codes go, and the command lines.
// A block is judged and handed on only when it is flushed, so its condition sees every
// command among the block's own lines.
#include "rtfproc/quillon_reader.h"

#include "rtfproc/expression_text.h"
#include "platform/win/paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rtfproc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The keywords in the order that decides a line holding more than one.
enum class Command { kAskMoney, kAsk, kIf, kCalc, kShow, kSet };
struct Keyword {
    const char* text;
    Command command;
};
// A keyword is found anywhere in a line, not just at its start. The blank after ".ASK" keeps it
// from matching ".ASKMONEY"; ".SET" has no such blank, so a quote may follow it directly.
constexpr Keyword kKeywords[] = {
    {".ASKMONEY ", Command::kAskMoney}, {".ASK ", Command::kAsk},   {".IF ", Command::kIf},
    {".CALC ", Command::kCalc},         {".SHOW ", Command::kShow}, {".SET", Command::kSet},
};

// The argument of .IF and .CALC: from the first character after the keyword that is not
// a blank, provided it is not the line's last character (a one-character argument counts
// as none).
bool CommandArgument(const std::string& line, size_t after, std::string& argument) {
    // For ".IF A=1" the argument is "A=1". Blanks at its end are kept here and trimmed by
    // Tokenize.
    size_t i = after;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || i == line.size() - 1) return false;
    argument = line.substr(i);
    return true;
}

void ReportLineError(const std::string& path, int lineNumber, const char* message) {
    ReportError("[ERROR] " + path + "(" + std::to_string(lineNumber) + "): " + message);
}

}  // namespace

// The two truth values are variables that hold themselves, so a comparison's result left on the
// stack survives the lookup in ResolveOperand.
QuillonReader::QuillonReader() {
    variables[kTrueValue] = kTrueValue;
    variables[kFalseValue] = kFalseValue;
    functions["$L"] = &QuillonReader::LengthFunction;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    const std::string native = win::toNativePath(path);
    std::error_code ec;
    // A directory is refused before opening, because on some systems the open itself succeeds. The
    // error_code overload keeps the check from throwing.
    if (native.empty() || std::filesystem::is_directory(native, ec)) return false;
    std::ifstream in(native, std::ios::in | std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    content.clear();
    // The size only reserves memory; the content is whatever is actually read, so a failed size
    // query does no harm.
    if (size > 0) content.reserve(static_cast<size_t>(size));
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The group still has its braces, so "{HEAD}" is read from a file named "{HEAD}.TXT". Folders are
// tried in order and the first readable file wins.
bool QuillonReader::LoadInclude(const std::string& group, std::string& content) {
    for (const std::string& folder : includeFolders) {
        if (ReadWholeFile(folder + "/" + group + ".TXT", content)) return true;
    }
    return false;
}

// Makes a single pass: inserted text is not searched for further groups, so includes do not nest
// and a file that names itself cannot loop. A group whose file cannot be read disappears from the
// text, while an opening brace without a closing one is kept with all that follows.
std::string QuillonReader::ExpandIncludes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            out.append(text, open, std::string::npos);
            break;
        }
        std::string content;
        if (LoadInclude(text.substr(open, close - open + 1), content)) out += content;
        pos = close + 1;
    }
    return out;
}

std::string QuillonReader::ReadLine() {
    std::string line;
    line.reserve(256);
    while (position < buffer.size()) {
        char c = buffer[position++];
        if (c == '\n') break;
        // Dropping the carriage return makes CRLF and LF files read alike. Run relies on this,
        // since it tells a truly empty line from one holding only blanks.
        if (c == '\r' || c == '\0') continue;
        line += c;
    }
    return line;
}

// Changes made during a run should go through here, because the listener keeps its own copy for
// ~NAME~. RunDocument sets the first values before it attaches the listener and fills the
// converter's map itself.
void QuillonReader::SetVariable(const std::string& name, const std::string& value) {
    variables[name] = value;
    if (listener) listener->OnVariableSet(name, value);
}

// Strips the tildes at both ends, so "~NAME~" and "NAME" find the same variable. An unknown name
// gives an empty text, just like a variable set to nothing.
std::string QuillonReader::GetVariable(const std::string& name) const {
    size_t b = name.find_first_not_of('~');
    if (b == std::string::npos) b = name.size();
    size_t e = name.find_last_not_of('~');
    e = (e == std::string::npos) ? b : e + 1;
    auto it = variables.find(name.substr(b, e - b));
    return it == variables.end() ? std::string() : it->second;
}

void QuillonReader::RunCommand(const std::string& line, const std::string& path,
                               int lineNumber, std::string& condition) {
    for (const Keyword& kw : kKeywords) {
        size_t k = line.find(kw.text);
        if (k == std::string::npos) continue;
        size_t after = k + std::char_traits<char>::length(kw.text);
        std::string argument;
        switch (kw.command) {
        case Command::kIf:
            if (CommandArgument(line, after, argument)) condition = argument;
            return;
        case Command::kCalc:
            if (CommandArgument(line, after, argument)) Calculate(argument);
            return;
        default:
            break;
        }
        // The quoted-text commands: keyword, "text", NAME.
        size_t q1 = line.find('"', k);
        // There must be something after the opening quote, and below also after the closing one,
        // where the name is expected.
        if (q1 == std::string::npos || q1 == line.size() - 1) {
            ReportLineError(path, lineNumber, "Invalid expression");
            return;
        }
        size_t q2 = line.find('"', q1 + 1);
        if (q2 == std::string::npos || q2 == line.size() - 1) {
            ReportLineError(path, lineNumber, "No variable name");
            return;
        }
        // For .SET "Smith" OWNER the text is "Smith" and the name "OWNER". The name ends at the
        // next blank and the rest of the line is ignored.
        std::string text = line.substr(q1 + 1, q2 - q1 - 1);
        size_t n = q2 + 1;
        while (n < line.size() && IsBlank(line[n])) ++n;
        if (n >= line.size()) {
            ReportLineError(path, lineNumber, "Invalid variable name");
            return;
        }
        size_t end = n;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        std::string name = line.substr(n, end - n);
        switch (kw.command) {
        case Command::kAsk:
        case Command::kAskMoney:
            if (listener) {
                std::string answer;
                if (kw.command == Command::kAsk)
                    listener->OnAsk(text, answer);
                else
                    listener->OnAskMoney(text, answer);
            }
            break;
        case Command::kShow:
            if (listener) listener->OnShow(text, name);
            SetVariable(name, std::string());
            break;
        case Command::kSet:
            SetVariable(name, text);
            break;
        default:
            break;
        }
        return;
    }
}

// Throws when the template cannot be read; ProcessDocument turns that into false. Conditions and
// commands change the reader's variables as the lines go by, so the order of the lines matters.
void QuillonReader::Run(const std::string& path) {
    std::string content;
    if (!ReadWholeFile(path, content))
        throw std::runtime_error("Could not open file '" + path + "'");
    std::string expanded = ExpandIncludes(content);
    buffer.assign(expanded.begin(), expanded.end());
    position = 0;

    std::string block;
    block.reserve(512);
    std::string condition;
    // Counts the lines after includes are expanded, which is what error messages show.
    int lineNumber = 1;
    bool lineBroken = false;
    bool dropped = false;
    bool atStart = true;

    while (position < buffer.size()) {
        std::string line = ReadLine();
        // Windows-1252 curly quotes become straight ones, since conditions and quoted command
        // texts recognise only those. The unsigned copy is needed because these bytes are negative
        // where char is signed.
        for (char& c : line) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u == 0x91 || u == 0x92) c = '\'';
            else if (u == 0x93 || u == 0x94) c = '"';
        }
        const std::string trimmed = TrimBlanks(line);

        // An empty line or a line with ".IF" ends the block. This has to happen before the command
        // runs, or the new condition would be applied to the block above it. A line of blanks
        // alone does not end a block.
        if ((line.empty() || line.find(".IF") != std::string::npos) && !block.empty()) {
            block = TrimBlanks(block);
            if (condition.empty() || EvaluateCondition(condition)) {
                if (listener) listener->OnText(block);
            } else {
                // Tells the empty-line case below to add no [LINE], so a dropped block does not
                // leave its own gap as well as the one before it.
                dropped = true;
            }
            block.clear();
            // A condition holds for one block only.
            condition.clear();
        }

        bool isCommand = false;
        for (const Keyword& kw : kKeywords) {
            if (line.find(kw.text) != std::string::npos) {
                isCommand = true;
                break;
            }
        }
        if (isCommand) {
            RunCommand(line, path, lineNumber, condition);
        } else if (atStart && trimmed.empty()) {
            // Blank lines before the first text are skipped.
        } else {
            atStart = false;
            if (trimmed.empty() && !line.empty()) {
                // A run of blank-only lines adds a single [LINE].
                if (!lineBroken) block += "[LINE]";
                lineBroken = true;
            } else if (line.empty()) {
                if (dropped) {
                    lineBroken = false;
                } else {
                    // The block before was just flushed, so this opens the next one: "Dear", an
                    // empty line and "Yours" give the blocks "Dear[LINE]" and "[LINE]Yours[LINE]",
                    // with an empty paragraph between the texts.
                    block += "[LINE]";
                    lineBroken = true;
                }
                dropped = false;
            } else {
                // Each template line becomes a paragraph of its own; lines are not joined.
                block += line;
                block += "[LINE]";
                lineBroken = false;
            }
        }
        ++lineNumber;
    }

    // The last block has no line after it to flush it, so it is judged here under the condition
    // still in force.
    if (!block.empty() && (condition.empty() || EvaluateCondition(condition))) {
        if (listener) listener->OnText(block);
    }
}

}  // namespace rtfproc
