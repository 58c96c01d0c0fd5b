// The converter: listens to the template reader and turns each text block into RTF
// paragraphs, replacing [CODE] format codes by RTF control words and ~NAME~ references by
// variable values. It owns the document file through its RTFWriter part.
#pragma once

#include "rtfproc/quillon_reader.h"
#include "rtfproc/rtf_writer.h"

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace rtfproc {

// Ends the current paragraph and starts a new justified one; stands in a value where the
// caller marked a break between the parts of a multi-part value.
inline constexpr std::string_view kParagraphBreak = "\\par\n\n\\pard \\qj ";

class Quillon2RTF : public RTFWriter, public QuillonReader::Listener {
public:
    // Fills the format codes and the legacy table; the writer part has no file yet.
    Quillon2RTF();
    ~Quillon2RTF() override;

    void OnText(const std::string& block) override;
    // Prompts on the console and reads one line; a one-character answer is upper-cased.
    // Without an interactive standard input the answer stays empty and nothing is read,
    // so a program started without a terminal never waits here.
    void OnAsk(const std::string& question, std::string& answer) override;
    void OnAskMoney(const std::string& question, std::string& answer) override;
    // Writes the text and the variable's value (or ": Not Found") to the console.
    void OnShow(const std::string& text, const std::string& name) override;
    void OnVariableSet(const std::string& name, const std::string& value) override;

    bool FindFormatCode(const std::string& code, std::string& text) const;
    bool FindVariable(const std::string& name, std::string& value) const;
    // "\pard \qj ", the text, "\par\n\n".
    void WriteParagraph(const std::string& text);
    // The text without its leading and trailing characters of `set`.
    static std::string TrimChars(const std::string& text, std::string_view set);

    // Replaces the console of OnAsk, OnAskMoney and OnShow (null: the process's own).
    // A stream given here is read whether or not it is a terminal.
    void SetConsole(std::istream* input, std::ostream* output);

    std::map<std::string, std::string> formatCodes;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> legacyVariables;

private:
    void Ask(const std::string& question, std::string& answer);

    std::istream* m_input = nullptr;
    std::ostream* m_output = nullptr;
};

// The legacy table: every name with its placeholder.
void FillLegacyVariables(std::map<std::string, std::string>& table);
size_t LegacyVariableCount();
// "##### - <name in lower case>- #####", with the five historic exceptions.
std::string LegacyPlaceholder(const std::string& name);

}  // namespace rtfproc
