// PdfFile over qpdf.
#include "platform/pdf/pdf_file.h"

#include "platform/pdf/pdf_update.h"
#include "platform/pdf/qpdf_util.h"
#include "platform/win/codepage.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <unistd.h>

namespace pdf {

using detail::Load;

// Edits an existing PDF through qpdf while putting off the real change for as long as possible.
// ReadDocument, followed by CheckPassword if needed, loads the document and keeps its original
// bytes; AppendPages and AddOutline then only queue their work. WriteDocument first tries to write
// those bytes with the queued additions after them, and otherwise lets ApplyPending put the queue
// into the document and rewrites it whole. Operations that need the finished document apply the
// queue early and set m_changed, which rules out the short way for that document.
PdfFile::PdfFile() = default;
PdfFile::~PdfFile() = default;

// Drops the previous document and its queues before loading, so after a failed read nothing is
// open. NeedsPassword leaves m_path set, which CheckPassword needs for its second attempt.
ReadResult PdfFile::ReadDocument(const char* path) {
    m_pdf.reset();
    m_bytes.reset();
    m_password.clear();
    m_pendingPages.clear();
    m_pendingOutlines.clear();
    m_pendingPageCount = 0;
    m_changed = false;
    m_path = path ? win::cp1252ToUtf8(path) : std::string();
    switch (detail::loadFile(m_path, "", m_pdf, &m_bytes, false)) {
    case Load::Ok: return ReadResult::Ok;
    case Load::NeedsPassword: return ReadResult::NeedsPassword;
    default: return ReadResult::Failed;
    }
}

bool PdfFile::CheckPassword(const char* password) {
    // An empty password is refused because ReadDocument has already tried it, and an open document
    // is left alone.
    if (m_path.empty() || !password || !*password || m_pdf) return false;
    const std::string utf8 = win::cp1252ToUtf8(password);
    if (detail::loadFile(m_path, utf8, m_pdf, &m_bytes, false) != Load::Ok) return false;
    // Kept because WriteUpdate compares it with the passwords asked for.
    m_password = utf8;
    return true;
}

bool PdfFile::Open(const char* path, const char* password) {
    ReadResult r = ReadDocument(path);
    if (r == ReadResult::NeedsPassword) return CheckPassword(password);
    return r == ReadResult::Ok;
}

bool PdfFile::WasEncrypted() const { return m_pdf && m_pdf->isEncrypted(); }

QPDF* PdfFile::qpdf() const {
    if (!ApplyPending()) return nullptr;
    // The caller may change the document through this pointer unseen, so it counts as changed from
    // here on and the next write is a full one.
    m_changed = m_pdf != nullptr;
    return m_pdf.get();
}

std::vector<QPDFObjectHandle> PdfFile::FilePages() const {
    // The shortcut is used only while the document is as it was read; when it gives no list,
    // qpdf's own page list is used. The caller must have checked m_pdf.
    if (!m_changed)
        if (auto flat = detail::flatPages(*m_pdf)) return *flat;
    std::vector<QPDFObjectHandle> pages;
    for (auto& page : QPDFPageDocumentHelper(*m_pdf).getAllPages()) pages.push_back(page.getObjectHandle());
    return pages;
}

int PdfFile::GetPagesCount() const {
    if (!m_pdf) return -1;
    try {
        // Waiting pages are counted without being added: a file of 5 pages with 3 queued reports
        // 8.
        return static_cast<int>(FilePages().size()) + m_pendingPageCount;
    } catch (std::exception&) {
        return -1;
    }
}

std::vector<OutlineEntry> PdfFile::GetOutlines() const {
    std::vector<OutlineEntry> out;
    // Queued entries must be in the document to be listed, so asking for the outline while
    // something waits gives up the update at the next write.
    if (!m_pdf || !ApplyPending()) return out;
    try {
        auto pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        QPDFOutlineDocumentHelper outlines(*m_pdf);
        for (auto& item : outlines.getTopLevelOutlines()) {
            OutlineEntry e;
            e.title = win::utf8ToCp1252(item.getTitle());
            QPDFObjectHandle page = item.getDestPage();
            // Pages are matched by object number. An entry with no destination page, or one
            // outside this document, matches none and keeps -1.
            for (size_t i = 0; i < pages.size(); ++i)
                if (page.isIndirect() && pages[i].getObjectHandle().getObjGen() == page.getObjGen())
                    e.pageIndex = static_cast<int>(i);
            out.push_back(std::move(e));
        }
    } catch (std::exception&) {
    }
    return out;
}

std::optional<std::string> PdfFile::GetRootOutlineTitle() const {
    auto all = GetOutlines();
    if (all.empty()) return std::nullopt;
    return all.front().title;
}

bool PdfFile::AppendPages(const PdfFile& source) {
    // The source's own queue is applied first, so the pages it is waiting for are appended too.
    if (!m_pdf || !source.m_pdf || !source.ApplyPending()) return false;
    try {
        if (source.m_pdf == m_pdf) {
            // The same file twice: qpdf needs a copy of each page, not the page itself.
            if (!ApplyPending()) return false;
            QPDFPageDocumentHelper dest(*m_pdf);
            for (auto& page : QPDFPageDocumentHelper(*source.m_pdf).getAllPages())
                dest.addPage(page.shallowCopyPage(), false);
            m_changed = true;
            return true;
        }
        // Counted before anything is queued, so an exception here leaves the queue and its count
        // as they were.
        const int pages = static_cast<int>(QPDFPageDocumentHelper(*source.m_pdf).getAllPages().size());
        m_pendingPages.push_back(source.m_pdf);
        m_pendingPageCount += pages;
        // qpdf may read a copied page's streams from the source as late as the write, so the
        // source is held on to, together with the sources it depends on itself.
        m_sources.push_back(source.m_pdf);
        for (auto& s : source.m_sources) m_sources.push_back(s);
        return true;
    } catch (std::exception&) {
        return false;
    }
}

bool PdfFile::AddOutline(const char* title, int pageIndex) {
    if (!m_pdf || pageIndex < 0 || pageIndex >= GetPagesCount()) return false;
    try {
        // The page's top, wherever it is now: in the file, or in a file waiting to be appended.
        const std::vector<QPDFObjectHandle> pages = FilePages();
        size_t index = static_cast<size_t>(pageIndex);
        double top = 0;
        if (index < pages.size()) {
            top = QPDFPageObjectHelper(pages[index]).getMediaBox().getArrayAsRectangle().ury;
        } else {
            // From here the index counts through the queued files. With 5 pages in the file and
            // queued files of 2 and 4 pages, page index 8 becomes 3, then 1: the second page of
            // the second file.
            index -= pages.size();
            for (const auto& source : m_pendingPages) {
                auto added = QPDFPageDocumentHelper(*source).getAllPages();
                if (index < added.size()) {
                    top = added[index].getMediaBox().getArrayAsRectangle().ury;
                    break;
                }
                index -= added.size();
            }
        }
        m_pendingOutlines.push_back({win::cp1252ToUtf8(title ? title : ""), pageIndex, top});
        return true;
    } catch (std::exception&) {
        return false;
    }
}

bool PdfFile::ApplyPending() const {
    if (!m_pdf) return false;
    if (m_pendingPages.empty() && m_pendingOutlines.empty()) return true;
    // Set before the attempt, because even a failed one may have altered the document and the
    // original bytes no longer describe it.
    m_changed = true;
    try {
        QPDFPageDocumentHelper dest(*m_pdf);
        // Pages go in before the outline, whose page indexes already count them.
        for (const auto& source : m_pendingPages)
            for (auto& page : QPDFPageDocumentHelper(*source).getAllPages()) dest.addPage(page, false);
        std::vector<detail::NewOutlineItem> items;
        for (const PendingOutline& o : m_pendingOutlines) {
            detail::NewOutlineItem item;
            item.titleUtf8 = o.titleUtf8;
            item.pageIndex = o.pageIndex;
            item.top = o.top;
            items.push_back(std::move(item));
        }
        // Emptied on success and on failure alike, so a later call cannot add the same pages
        // twice.
        m_pendingPages.clear();
        m_pendingOutlines.clear();
        m_pendingPageCount = 0;
        detail::appendOutlines(*m_pdf, items);
        return true;
    } catch (std::exception&) {
        m_pendingPages.clear();
        m_pendingOutlines.clear();
        m_pendingPageCount = 0;
        return false;
    }
}

bool PdfFile::PlaceContents(const PdfFile& source, int sourcePage, int firstPage, int lastPage) {
    if (!m_pdf || !source.m_pdf || !ApplyPending() || !source.ApplyPending()) return false;
    m_changed = true;
    try {
        auto src = QPDFPageDocumentHelper(*source.m_pdf).getAllPages();
        auto dest = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        if (sourcePage < 0 || sourcePage >= static_cast<int>(src.size()) || dest.empty()) return false;
        // The range is clamped: -1..99 on a document of 10 pages covers 0..9. A range wholly
        // outside leaves first above last, draws nothing and returns false.
        int first = std::max(0, firstPage);
        int last = std::min(static_cast<int>(dest.size()) - 1, lastPage);
        for (int i = first; i <= last; ++i) detail::overlayPage(*m_pdf, dest[i], src[sourcePage]);
        if (source.m_pdf != m_pdf) m_sources.push_back(source.m_pdf);
        return first <= last;
    } catch (std::exception&) {
        return false;
    }
}

void PdfFile::RemoveNamedDests() {
    if (!m_pdf || !ApplyPending()) return;
    m_changed = true;
    QPDFObjectHandle root = m_pdf->getRoot();
    // Named destinations live in two places: a dictionary in the catalog in old files, and a tree
    // under /Names in newer ones.
    root.removeKey("/Dests");
    QPDFObjectHandle names = root.getKey("/Names");
    if (names.isDictionary()) names.removeKey("/Dests");
}

void PdfFile::EnableSecurity(const char* userPassword, const char* ownerPassword, int permissions) {
    m_security = Security::Enable;
    m_user = win::cp1252ToUtf8(userPassword ? userPassword : "");
    m_owner = win::cp1252ToUtf8(ownerPassword ? ownerPassword : "");
    if (m_owner.empty()) m_owner = m_user;
    m_permissions = permissions;
}

void PdfFile::DisableSecurity() { m_security = Security::Disable; }

std::optional<bool> PdfFile::WriteUpdate(const std::string& path) const {
    // nullopt sends WriteDocument on to the full rewrite, while false means the update was tried
    // and the disk refused it. The queues are left as they are, so a second write starts again
    // from the bytes as read and adds the same things once.
    if (!m_bytes || m_changed || (m_pendingPages.empty() && m_pendingOutlines.empty())) return std::nullopt;
    std::string key;
    if (m_pdf->isEncrypted()) {
        int r = 0, p = 0, v = 0;
        QPDF::encryption_method_e streams, strings, files;
        m_pdf->isEncrypted(r, p, v, streams, strings, files);
        // The update is sealed with the file's own key, so the protection must be what the
        // write asks for: revision 6 under the passwords it was opened with.
        if (m_security == Security::Disable || v != 5 || r != 6 || streams != QPDF::e_aesv3 ||
            strings != QPDF::e_aesv3)
            return std::nullopt;
        if (m_security == Security::Enable) {
            // Brings the request into the form the file stores: the eight permission bits are kept
            // and the reserved ones set. kPermitAll, 0x0F3C, becomes 0xFFFFFFFC, which is -4.
            const auto wanted = static_cast<int32_t>((static_cast<uint32_t>(m_permissions) & 0x0F3Cu) | 0xFFFFF0C0u);
            if (p != wanted || m_user != m_password || m_owner != m_password || !m_pdf->userPasswordMatched() ||
                !m_pdf->ownerPasswordMatched())
                return std::nullopt;
        }
        key = m_pdf->getEncryptionKey();
        if (key.size() != 32) return std::nullopt;
    } else if (m_security == Security::Enable) {
        return std::nullopt;
    }
    // A file qpdf had to mend is written anew, with offsets of its own.
    if (m_pdf->anyWarnings()) return std::nullopt;
    detail::UpdateRequest request;
    request.appended = m_pendingPages;
    for (const PendingOutline& o : m_pendingOutlines) {
        detail::OutlinePart item;
        item.titleUtf8 = o.titleUtf8;
        item.pageIndex = o.pageIndex;
        item.top = o.top;
        request.outlines.push_back(std::move(item));
    }
    const std::optional<std::string> update = detail::incrementalUpdate(*m_pdf, *m_bytes, key, request);
    // Asked again because building the update reads further objects, and those may turn out to
    // need mending.
    if (!update || m_pdf->anyWarnings()) return std::nullopt;
    const std::string part = path + ".part" + std::to_string(::getpid());
    FILE* f = std::fopen(part.c_str(), "wb");
    bool ok = f && std::fwrite(m_bytes->data(), 1, m_bytes->size(), f) == m_bytes->size() &&
              std::fwrite(update->data(), 1, update->size(), f) == update->size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write and the target is not replaced.
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(part.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(part.c_str());
    return ok;
}

bool PdfFile::WriteDocument(const char* path) {
    if (!m_pdf || !path || !*path) return false;
    const std::string target = win::cp1252ToUtf8(path);
    if (const std::optional<bool> written = WriteUpdate(target)) return *written;
    if (!ApplyPending()) return false;
    return detail::writeAtomically(*m_pdf, target, [&](QPDFWriter& w) {
        // With Keep neither branch runs, and qpdf's default of preserving the file's encryption
        // applies.
        if (m_security == Security::Disable) {
            w.setPreserveEncryption(false);
        } else if (m_security == Security::Enable) {
            int p = m_permissions;
            // The high quality bit counts only together with the print bit; print alone allows low
            // resolution printing.
            qpdf_r3_print_e print = !(p & kPermitPrint)            ? qpdf_r3p_none
                                    : (p & kPermitHighQualityPrint) ? qpdf_r3p_full
                                                                    : qpdf_r3p_low;
            w.setR6EncryptionParameters(m_user.c_str(), m_owner.c_str(),
                                        p & kPermitAccessibility, p & kPermitCopy,
                                        p & kPermitAssemble, p & kPermitAnnotate,
                                        p & kPermitFillForms, p & kPermitModify, print, true);
        }
    });
}

}  // namespace pdf
