// The RTF document file: created with the caller's four header pieces and the fixed
// information tail, then ended with "\par }". Lines are stored the way the office's
// other programs expect them: every line feed written goes to the file as CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rtfproc {

// Text for the RTF body with the three characters RTF reserves escaped:
// "\" -> "\\", "{" -> "\{", "}" -> "\}". Every other byte passes unchanged.
std::string RtfEscape(std::string_view text);

class RTFWriter {
public:
    RTFWriter();
    // Closes an open document (its result is then lost; call Close to learn it).
    ~RTFWriter();
    RTFWriter(const RTFWriter&) = delete;
    RTFWriter& operator=(const RTFWriter&) = delete;

    // Creates (or replaces) the file at the program path and writes the header.
    // Throws std::runtime_error "File '<path>' is already opened" when a document is open,
    // "Could not create file '<path>'" when the file cannot be created; the writer is
    // then without a file.
    void Open(const std::string& path);

    // Writes "\par }" and closes the file; nothing when no file is open. False when any
    // write since Open, or the close itself, failed (a full disk): the document is then
    // incomplete.
    [[nodiscard]] bool Close();

    bool IsOpen() const { return stream != nullptr; }

    std::string prolog;
    std::string info;
    std::string bodyDefaults;
    std::string pageSetup;

protected:
    // Appends text to the open file, each line feed as CR LF.
    void Write(std::string_view text);

    std::FILE* stream = nullptr;  // owned; null when no document is open

private:
    bool m_writeFailed = false;
};

}  // namespace rtfproc
