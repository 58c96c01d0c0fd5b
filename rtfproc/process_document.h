// The export of librtfproc.so: one call turns one text template and the caller's
// name/value pairs into one RTF document and opens it through the shell. Callers load the
// library by file name and resolve the export by name; these declarations are what they
// cast the resolved symbols to. Caller and library share one C++ run-time, so the
// standard library's strings cross the boundary; no exception does.
#pragma once

#include <string>
#include <string_view>

// Runs the template at `templatePath` into a new document at `outputPath` (both program
// paths). Pairs 0 to pairCount - 1 of `names` and `values` become template variables;
// `flags` is the caller's and changes nothing. The four pieces form the document's header.
// Returns true when the document was written whole and handed to the shell, false when
// the template could not be read, the document could not be created or written.
extern "C" bool ProcessDocument(std::string templatePath, std::string outputPath,
                                const std::string* names, const std::string* values,
                                int pairCount, int flags, std::string prolog, std::string info,
                                std::string bodyDefaults, std::string pageSetup);

using ProcessDocumentFunction = bool (*)(std::string, std::string, const std::string*,
                                         const std::string*, int, int, std::string, std::string,
                                         std::string, std::string);

// Replaces the shell's "open" of the finished document (null restores it). For tests that
// load the library by name and must not start a word processor.
extern "C" void RtfprocSetShellOpener(void (*opener)(const char* path));

using RtfprocSetShellOpenerFunction = void (*)(void (*)(const char*));

namespace rtfproc {

// The parties texts ("AVNAME", "APNAME"): a side's party names joined by the break mark
// 0xE6 (0xC6 once upper-cased), which the run turns into a paragraph break. A byte of a name
// that would read as a mark, or as the escape itself, stands behind the escape byte; the run
// writes it as the letter it is. A parties text without escapes reads as before.
inline constexpr char kPartiesBreakMark = '\xE6';
inline constexpr char kPartiesEscape = '\x1B';

inline bool IsPartiesTextName(std::string_view name) { return name == "AVNAME" || name == "APNAME"; }

inline bool IsPartiesBreakMark(char c) { return c == '\xE6' || c == '\xC6'; }

// A name's text as it goes into a parties text: its own 0xE6, 0xC6 and escape bytes escaped.
inline std::string PartiesTextLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsPartiesBreakMark(c) || c == kPartiesEscape) out += kPartiesEscape;
        out += c;
    }
    return out;
}

// A parties text with its escapes taken away: the marks stay, a name's letters are letters.
inline std::string PartiesTextPlain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kPartiesEscape && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace rtfproc
