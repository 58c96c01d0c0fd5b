// PdfFile over qpdf.
#include "platform/pdf/pdf_file.h"

#include "platform/pdf/qpdf_util.h"
#include "platform/win/codepage.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>

namespace pdf {

using detail::Load;

PdfFile::PdfFile() = default;
PdfFile::~PdfFile() = default;

ReadResult PdfFile::ReadDocument(const char* path) {
    m_pdf.reset();
    m_path = path ? win::cp1252ToUtf8(path) : std::string();
    switch (detail::loadFile(m_path, "", m_pdf)) {
    case Load::Ok: return ReadResult::Ok;
    case Load::NeedsPassword: return ReadResult::NeedsPassword;
    default: return ReadResult::Failed;
    }
}

bool PdfFile::CheckPassword(const char* password) {
    if (m_path.empty() || !password || !*password) return false;
    return detail::loadFile(m_path, win::cp1252ToUtf8(password), m_pdf) == Load::Ok;
}

bool PdfFile::Open(const char* path, const char* password) {
    ReadResult r = ReadDocument(path);
    if (r == ReadResult::NeedsPassword) return CheckPassword(password);
    return r == ReadResult::Ok;
}

bool PdfFile::WasEncrypted() const { return m_pdf && m_pdf->isEncrypted(); }

int PdfFile::GetPagesCount() const {
    if (!m_pdf) return -1;
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*m_pdf).getAllPages().size());
    } catch (std::exception&) {
        return -1;
    }
}

std::vector<OutlineEntry> PdfFile::GetOutlines() const {
    std::vector<OutlineEntry> out;
    if (!m_pdf) return out;
    try {
        auto pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        QPDFOutlineDocumentHelper outlines(*m_pdf);
        for (auto& item : outlines.getTopLevelOutlines()) {
            OutlineEntry e;
            e.title = win::utf8ToCp1252(item.getTitle());
            QPDFObjectHandle page = item.getDestPage();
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
    if (!m_pdf || !source.m_pdf) return false;
    try {
        QPDFPageDocumentHelper dest(*m_pdf);
        for (auto& page : QPDFPageDocumentHelper(*source.m_pdf).getAllPages()) {
            // The same file twice: qpdf needs a copy of the page, not the page itself.
            if (source.m_pdf == m_pdf)
                dest.addPage(page.shallowCopyPage(), false);
            else
                dest.addPage(page, false);
        }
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
        auto pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        detail::NewOutlineItem item;
        item.titleUtf8 = win::cp1252ToUtf8(title ? title : "");
        item.pageIndex = pageIndex;
        item.top = pages[pageIndex].getMediaBox().getArrayAsRectangle().ury;
        detail::appendOutlines(*m_pdf, {item});
        return true;
    } catch (std::exception&) {
        return false;
    }
}

bool PdfFile::PlaceContents(const PdfFile& source, int sourcePage, int firstPage, int lastPage) {
    if (!m_pdf || !source.m_pdf) return false;
    try {
        auto src = QPDFPageDocumentHelper(*source.m_pdf).getAllPages();
        auto dest = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        if (sourcePage < 0 || sourcePage >= static_cast<int>(src.size()) || dest.empty()) return false;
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
    if (!m_pdf) return;
    QPDFObjectHandle root = m_pdf->getRoot();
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

bool PdfFile::WriteDocument(const char* path) {
    if (!m_pdf || !path || !*path) return false;
    return detail::writeAtomically(*m_pdf, win::cp1252ToUtf8(path), [&](QPDFWriter& w) {
        if (m_security == Security::Disable) {
            w.setPreserveEncryption(false);
        } else if (m_security == Security::Enable) {
            int p = m_permissions;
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
