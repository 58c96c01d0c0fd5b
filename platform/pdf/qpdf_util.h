// qpdf pieces shared by the PDF file tools and the library object: reading with a password,
// laying one page over another, appending outline entries, writing a file atomically.
// Internal to platform/pdf.
#pragma once

#include "platform/pdf/pdf_writer.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <functional>

class QPDFWriter;
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdf::detail {

enum class Load { Ok, NeedsPassword, BadPassword, Failed };

// Reads a file or a memory image; with an empty password an encrypted file that needs one
// gives NeedsPassword, a refused password BadPassword. A file is read whole first; `bytes`
// receives what was read.
// With `walkPages` false a page tree that flatPages counts is not walked.
Load loadFile(const std::string& path, const std::string& password, std::shared_ptr<QPDF>& out,
              std::shared_ptr<const std::string>* bytes = nullptr, bool walkPages = true);

// The pages of a flat page tree (the root's /Kids, as many as its /Count) without reading
// each page; nullopt for any other tree, which takes qpdf's walk.
std::optional<std::vector<QPDFObjectHandle>> flatPages(QPDF& pdf);
Load loadMemory(const std::string& bytes, const std::string& password, std::shared_ptr<QPDF>& out);

// Draws page `src` (of any file) over the whole of page `dest` of `destPdf`.
void overlayPage(QPDF& destPdf, QPDFPageObjectHelper dest, QPDFPageObjectHelper src);

// An outline entry as the PDF writer takes it (pdf_writer.h).
using NewOutlineItem = OutlinePart;
// Appends the items after the document's existing entries at their level.
void appendOutlines(QPDF& pdf, const std::vector<NewOutlineItem>& items);

// Runs `configure` on a writer for a temporary file beside `path`, then renames it over
// `path`, so a failed write leaves the old file. False on any error.
bool writeAtomically(QPDF& pdf, const std::string& path,
                     const std::function<void(QPDFWriter&)>& configure);

}  // namespace pdf::detail
