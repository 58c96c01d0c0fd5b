// The export of librtfproc.so: one call turns one text template and the caller's
// name/value pairs into one RTF document and opens it through the shell. Callers load the
// library by file name and resolve the export by name; these declarations are what they
// cast the resolved symbols to. Caller and library share one C++ run-time, so the
// standard library's strings cross the boundary; no exception does.
#pragma once

#include <string>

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
