// Helpers for the PDF tests: a scratch folder, small documents made with the library, and
// the independent readers (pdftotext, qpdf) that check what was written.
#pragma once

#include "platform/pdf/pdf_library.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pdftest {

inline std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// A file's bytes, empty when it cannot be read.
inline std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Text of one page (1-based) or, with page 0, of the whole file.
inline std::string pdfText(const std::string& file, int page = 0) {
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return run("pdftotext -layout" + range + " '" + file + "' -");
}

inline bool qpdfCheckPasses(const std::string& file, const std::string& password = "") {
    int rc = -1;
    run("qpdf --password='" + password + "' --check '" + file + "'", &rc);
    return rc == 0;
}

// A document of `pages` A4 pages, each showing "<label> page <n>", with one top-level
// bookmark titled `outline` (none when empty); the text stands `y` points from the top.
inline bool makeDocument(const std::string& path, const std::string& label, int pages,
                         const std::string& outline = "", double y = 400) {
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    for (int n = 1; n <= pages; ++n) {
        if (n > 1) lib.NewPage();
        lib.DrawText(100, y, (label + " page " + std::to_string(n)).c_str());
    }
    if (!outline.empty()) lib.NewOutline(0, outline.c_str(), 1, lib.PageHeight());
    return lib.SaveToFile(path.c_str()) == 1;
}

// A PDF written by hand from its objects ("<< /Type /Catalog ... >>" for object 1, ...), with an
// exact cross-reference table: for page trees no writer of ours would make.
inline std::string handWrittenPdf(const std::vector<std::string>& objects) {
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out.flush());
}

// Set PDFTEST_KEEP to keep the files of a failing test for a look.
class Scratch {
public:
    Scratch() {
        if (std::getenv("PDFTEST_KEEP")) {
            m_dir.setAutoRemove(false);
            std::fprintf(stderr, "scratch: %s\n", m_dir.path().toLocal8Bit().constData());
        }
    }
    std::string path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace pdftest
