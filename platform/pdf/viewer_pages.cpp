// The viewer's pages, checked as the document opens: see viewer_pages.h.
#include "platform/pdf/viewer_pages.h"

#include <poppler-qt6.h>

#include <cmath>

namespace pdf {

bool LoadViewerPages(Poppler::Document& doc, std::vector<std::unique_ptr<Poppler::Page>>& pages,
                     std::string& error) {
    pages.clear();
    error.clear();
    const int count = doc.numPages();
    if (count <= 0) {
        error = "the document has no pages";
        return false;
    }
    auto fail = [&](int i, const char* what) {
        pages.clear();
        error = "page " + std::to_string(i + 1) + " of " + std::to_string(count) + " " + what;
        return false;
    };
    pages.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Poppler::Page> page = doc.page(i);
        if (!page) return fail(i, "cannot be read");
        // The layout and the thumbnails divide by the page's size.
        const QSizeF size = page->pageSizeF();
        if (!(std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0))
            return fail(i, "has no size");
        pages.push_back(std::move(page));
    }
    return true;
}

}  // namespace pdf
