// The document viewer's pages on arbitrary bytes: the document poppler reads, every page taken
// and checked as the viewer opens it, and what the viewer then asks of each page (its size,
// a thumbnail, its words, a search) and of the document (its outline).
#include "fuzz_support.h"
#include "platform/pdf/viewer_pages.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A PDF of these objects (object 1 the catalog) with an exact cross-reference table.
std::string pdfOf(const std::vector<std::string>& objects) {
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
    return out + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

void makeSeeds() {
    const std::string text = "BT /F1 12 Tf 72 700 Td (Settlement statement) Tj ET";
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const std::string content = "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
                             "/Resources << /Font << /F1 4 0 R >> >> >>";
    fuzz::writeSeed("pdf0", pdfOf({"<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
                                   "<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>", content, font, page,
                                   "<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Rotate 90 >>",
                                   "<< /Title (Statement) /Parent 6 0 R /Dest [5 0 R /Fit] >>"}));
    fuzz::writeSeed("pdf1", pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}));
    fuzz::writeSeed("pdf2", pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 3 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] >>"}));
}

void walkOutline(const QVector<Poppler::OutlineItem>& items, int depth) {
    if (depth > 32) return;
    for (const Poppler::OutlineItem& o : items) {
        (void)o.name();
        if (auto dest = o.destination()) (void)dest->pageNumber();
        walkOutline(o.children(), depth + 1);
    }
}

}  // namespace

// fontconfig keeps its caches for the life of the process: not this target's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::seedFolder()) {
        makeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Poppler::Document> doc =
        Poppler::Document::loadFromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc || doc->isLocked()) return 0;
    std::vector<std::unique_ptr<Poppler::Page>> pages;
    std::string error;
    const bool loaded = pdf::LoadViewerPages(*doc, pages, error);
    if (loaded != error.empty() || loaded != !pages.empty()) std::abort();
    if (!loaded) return 0;
    for (size_t i = 0; i < pages.size() && i < 4; ++i) {
        if (!pages[i]) std::abort();
        const QSizeF pt = pages[i]->pageSizeF();
        // The thumbnail as the viewer draws it.
        const double dpi = 72.0 * std::min(96 / pt.width(), 128 / pt.height());
        (void)pages[i]->renderToImage(dpi, dpi);
        (void)pages[i]->textList();
        (void)pages[i]->search(QStringLiteral("settlement"), Poppler::Page::IgnoreCase);
    }
    walkOutline(doc->outline(), 0);
    return 0;
}
