// The pages of a document the viewer shows, each taken from poppler once and checked when the
// document opens: a page tree that names itself, a /Count that lies or a page without a size
// leaves poppler without a page to give, and the viewer refuses such a document by saying
// which page it is, instead of drawing from a page that is not there.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Poppler {
class Document;
class Page;
}  // namespace Poppler

namespace pdf {

// Every page of `doc` in `pages`; false, with `pages` empty and `error` saying what is wrong
// ("the document has no pages", "page 2 of 5 cannot be read", "page 2 of 5 has no size"),
// when the library cannot give one of them.
bool LoadViewerPages(Poppler::Document& doc, std::vector<std::unique_ptr<Poppler::Page>>& pages,
                     std::string& error);

}  // namespace pdf
