// Creating, filling and ending the RTF document file; write errors are remembered so that
// a document cut short by a full disk is not reported as written.
#include "rtfproc/rtf_writer.h"

#include "platform/win/paths.h"

#include <stdexcept>

namespace rtfproc {

namespace {

// The fixed end of the information group. The comment group keeps its "%s" as the
// documents written so far carry it; nothing reads the comment.
constexpr std::string_view kInfoTail =
    "{\\creatim\\yr0\\mo0\\dy0\\hr0\\min0}{\\revtim\\yr0\\mo0\\dy0\\hr0\\min0}"
    "{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}{\\comment %s}{\\vern6800}}\\deftab709\n";
constexpr std::string_view kPageDescriptorTable = "{\\*\\pgdsctbl\n";
constexpr std::string_view kDocumentEnd = "\\par }";

}  // namespace

std::string RtfEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

RTFWriter::RTFWriter() = default;

RTFWriter::~RTFWriter() { (void)Close(); }

void RTFWriter::Open(const std::string& path) {
    if (stream) throw std::runtime_error("File '" + path + "' is already opened");
    const std::string native = win::toNativePath(path);
    std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "wb");
    if (!f) throw std::runtime_error("Could not create file '" + path + "'");
    stream = f;
    m_writeFailed = false;
    Write(prolog);
    Write(info);
    Write(kInfoTail);
    Write(kPageDescriptorTable);
    Write(pageSetup);
    Write(bodyDefaults);
}

bool RTFWriter::Close() {
    if (!stream) return true;
    Write(kDocumentEnd);
    bool ok = !m_writeFailed && std::ferror(stream) == 0;
    if (std::fclose(stream) != 0) ok = false;
    stream = nullptr;
    m_writeFailed = false;
    return ok;
}

void RTFWriter::Write(std::string_view text) {
    if (!stream) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = (lf == std::string_view::npos) ? text.size() : lf;
        if (end > start && std::fwrite(text.data() + start, 1, end - start, stream) != end - start)
            m_writeFailed = true;
        if (lf == std::string_view::npos) break;
        if (std::fwrite("\r\n", 1, 2, stream) != 2) m_writeFailed = true;
        start = lf + 1;
    }
}

}  // namespace rtfproc
