// The document run behind the export: seed the variables (the caller's pairs, then the
// legacy placeholders), write the header, let the reader run the template with the
// converter as its listener, end the document and hand it to the shell.
#include "rtfproc/process_document.h"

#include "rtfproc/quillon2rtf.h"
#include "rtfproc/quillon_reader.h"
#include "rtfproc/shell_open.h"

#include <exception>

namespace {

// A caller's value as it goes into the document: the RTF characters escaped (a name or
// address with "\", "{" or "}" must not change the document's structure). In a parties text
// each break mark becomes a paragraph break and an escaped byte is written as the letter it
// is; in every other value 0xE6 and 0xC6 are letters ("Caesar" written with its ligature).
std::string PrepareValue(const std::string& name, const std::string& value) {
    if (!rtfproc::IsPartiesTextName(name)) return rtfproc::RtfEscape(value);
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == rtfproc::kPartiesEscape && i + 1 < value.size())
            out += rtfproc::RtfEscape(std::string_view(&value[++i], 1));
        else if (rtfproc::IsPartiesBreakMark(c))
            out += rtfproc::kParagraphBreak;
        else
            out += rtfproc::RtfEscape(std::string_view(&c, 1));
    }
    return out;
}

bool RunDocument(const std::string& templatePath, const std::string& outputPath,
                 const std::string* names, const std::string* values, int pairCount,
                 const std::string& prolog, const std::string& info,
                 const std::string& bodyDefaults, const std::string& pageSetup) {
    rtfproc::Quillon2RTF converter;
    rtfproc::QuillonReader reader;
    converter.prolog = prolog;
    converter.info = info;
    converter.bodyDefaults = bodyDefaults;
    converter.pageSetup = pageSetup;

    if (names && values) {
        for (int i = 0; i < pairCount; ++i) {
            const std::string value = PrepareValue(names[i], values[i]);
            reader.SetVariable(names[i], value);
            converter.variables[names[i]] = value;
        }
    }
    std::string existing;
    for (const auto& [name, placeholder] : converter.legacyVariables) {
        if (!converter.FindVariable(name, existing)) {
            reader.SetVariable(name, placeholder);
            converter.variables[name] = placeholder;
        }
    }
    reader.includeFolders.push_back("./");
    reader.listener = &converter;

    converter.Open(outputPath);
    reader.Run(templatePath);
    if (!converter.Close()) return false;
    rtfproc::OpenWithShell(outputPath);
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool ProcessDocument(
    std::string templatePath, std::string outputPath, const std::string* names,
    const std::string* values, int pairCount, int flags, std::string prolog, std::string info,
    std::string bodyDefaults, std::string pageSetup) {
    (void)flags;
    try {
        return RunDocument(templatePath, outputPath, names, values, pairCount, prolog, info,
                           bodyDefaults, pageSetup);
    } catch (...) {
        // The reason is neither shown nor logged; the caller sees no document.
        return false;
    }
}

extern "C" __attribute__((visibility("default"))) void RtfprocSetShellOpener(
    void (*opener)(const char* path)) {
    rtfproc::SetShellOpener(opener);
}
