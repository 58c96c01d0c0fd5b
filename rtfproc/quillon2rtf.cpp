// The block walk that turns template text into paragraphs: [LINE] ends a paragraph, the
// other format codes become control words, ~NAME~ becomes the variable's value. Inserted
// values and control words are not examined again.
#include "rtfproc/quillon2rtf.h"

#include "platform/win/codepage.h"

#include <iostream>
#include <unistd.h>

namespace rtfproc {

namespace {

// Characters that end a ~NAME~ reference; only a tilde ends it as a reference.
constexpr std::string_view kStopChars = "~ \t\r\n.,-=";

struct FormatCode {
    const char* code;
    const char* rtf;
};
// Codes are matched by exact case, so "B" turns bold on and "b" turns it off. The blank that
// closes most control words is RTF's delimiter and is not printed; without it the letters of the
// following text would run into the control word.
constexpr FormatCode kFixedCodes[] = {
    {"B", "\\b1 "},
    {"b", "\\b0 "},
    {"I", "\\i "},
    {"i", "\\i0 "},
    {"U", "\\ul "},
    {"u", "\\ul0 "},
    {"TAB", "\\tab "},
    {"HIND", "\\li420 "},
    {"CENTRE", "\\qc "},
    {"LINE", "\\par\n\n"},
    {"PAGE", "\\page\n\n"},
    {"BULLET", "{\\pn\\pnlvlblt\\pnhang\\pnf1{\\pntxtb\\'b7}}"},
};

}  // namespace

Quillon2RTF::Quillon2RTF() {
    for (const FormatCode& c : kFixedCodes) formatCodes[c.code] = c.rtf;
    // This fills only the legacy table, which FindVariable does not search; RunDocument copies
    // over the names the caller left unset.
    FillLegacyVariables(legacyVariables);
    // RTF counts font sizes in half-points, so "F12" becomes "\fs24 ". F1 to F99 exist; "F0" or
    // "F100" is an unknown code and stays in the text.
    for (int size = 1; size <= 99; ++size)
        formatCodes["F" + std::to_string(size)] = "\\fs" + std::to_string(size * 2) + " ";
}

Quillon2RTF::~Quillon2RTF() = default;

bool Quillon2RTF::FindFormatCode(const std::string& code, std::string& text) const {
    auto it = formatCodes.find(code);
    if (it == formatCodes.end()) return false;
    text = it->second;
    return true;
}

bool Quillon2RTF::FindVariable(const std::string& name, std::string& value) const {
    auto it = variables.find(name);
    if (it == variables.end()) return false;
    value = it->second;
    return true;
}

// For "~~NAME~" and the set "~" the result is "NAME". Text made up only of characters from the
// set, or empty text, gives an empty string.
std::string Quillon2RTF::TrimChars(const std::string& text, std::string_view set) {
    size_t b = text.find_first_not_of(set);
    if (b == std::string::npos) return std::string();
    size_t e = text.find_last_not_of(set);
    return text.substr(b, e - b + 1);
}

// "\pard" clears the paragraph settings left by the one before, so an indent or centring lasts for
// one paragraph. "\qj" stands before the text so that a [CENTRE] inside it comes later and wins.
// Character settings such as bold are not reset here.
void Quillon2RTF::WriteParagraph(const std::string& text) {
    Write("\\pard \\qj ");
    Write(text);
    Write("\\par\n\n");
}

void Quillon2RTF::OnText(const std::string& block) {
    std::string pending;
    pending.reserve(block.size() * 2);
    const size_t n = block.size();
    size_t p = 0;
    while (p < n) {
        const char c = block[p];
        // A tilde that is the block's last character cannot open a reference and is copied as
        // text.
        if (c == '~' && p != n - 1) {
            size_t q = block.find_first_of(kStopChars, p + 1);
            if (q == std::string::npos) {
                pending.append(block, p, std::string::npos);
                break;
            }
            if (block[q] == '~') {
                std::string value;
                // An unknown name is written without its tildes: "~FOO~" becomes "FOO".
                if (FindVariable(block.substr(p + 1, q - p - 1), value))
                    pending += value;
                else
                    pending += TrimChars(block.substr(p, q - p + 1), "~");
                p = q + 1;
            } else {
                // Another stop character came first, so this is a plain tilde. Only the tilde is
                // consumed, and the characters after it are still scanned for codes and
                // references.
                pending += '~';
                ++p;
            }
        } else if (c == '[') {
            size_t q = block.find(']', p);
            if (q == std::string::npos) {
                pending.append(block, p, std::string::npos);
                break;
            }
            std::string code = block.substr(p + 1, q - p - 1);
            std::string rtf;
            if (FindFormatCode(code, rtf)) {
                // LINE has to be in formatCodes to get this far, but its table text is not used
                // here, because WriteParagraph adds the "\par" itself.
                if (code == "LINE") {
                    WriteParagraph(pending);
                    pending.clear();
                } else {
                    pending += rtf;
                }
            } else {
                // An unknown code keeps its brackets and appears in the document as typed.
                pending.append(block, p, q - p + 1);
            }
            p = q + 1;
        } else {
            pending += c;
            ++p;
        }
    }
    // Text after the block's last [LINE] (only after an unterminated reference or code)
    // still goes into the letter, as it stands, rather than vanishing unseen.
    if (!pending.empty()) WriteParagraph(pending);
}

// The streams are borrowed, not owned, and must outlive every later prompt or show.
void Quillon2RTF::SetConsole(std::istream* input, std::ostream* output) {
    m_input = input;
    m_output = output;
}

void Quillon2RTF::Ask(const std::string& question, std::string& answer) {
    std::ostream& out = m_output ? *m_output : std::cout;
    out << question << "> ";
    out.flush();
    std::istream* in = m_input;
    if (!in && isatty(STDIN_FILENO)) in = &std::cin;
    // End of input or a read error counts as an empty answer.
    if (!in || !std::getline(*in, answer)) answer.clear();
}

void Quillon2RTF::OnAsk(const std::string& question, std::string& answer) {
    Ask(question, answer);
    if (answer.size() == 1)
        answer[0] = static_cast<char>(win::cp1252Upper(static_cast<unsigned char>(answer[0])));
}

void Quillon2RTF::OnAskMoney(const std::string& question, std::string& answer) {
    Ask(question, answer);
}

void Quillon2RTF::OnShow(const std::string& text, const std::string& name) {
    std::ostream& out = m_output ? *m_output : std::cout;
    std::string value;
    if (FindVariable(name, value))
        out << text << value << '\n';
    else
        out << text << ": Not Found" << '\n';
    out.flush();
}

// Keeps this map in step with the reader's, so a .SET or .CALC result is there when the next
// block's ~NAME~ is replaced. OnText inserts the value unchanged.
void Quillon2RTF::OnVariableSet(const std::string& name, const std::string& value) {
    variables[name] = value;
}

}  // namespace rtfproc
