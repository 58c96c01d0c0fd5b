// qpdf helpers: password-aware loading, page overlay, outline building, atomic writes.
#include "platform/pdf/qpdf_util.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pdf::detail {

// Loads PDFs through qpdf, changes them in memory and writes them out. Both loaders pass a shared
// byte buffer to loadShared, which has classify parse it and turn exceptions into a Load value.
// The page and outline functions alter the live object tree, and the changes reach the disk only
// through writeAtomically. flatPages gives a page list only when /Kids holds indirect references
// and is as long as /Count says, for example five references and a /Count of 5; classify then
// skips the full page walk.
std::optional<std::vector<QPDFObjectHandle>> flatPages(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = root.getKey("/Kids"), count = root.getKey("/Count");
    if (!root.isDictionary() || !kids.isArray() || !count.isInteger() || count.getIntValue() != kids.getArrayNItems())
        return std::nullopt;
    std::vector<QPDFObjectHandle> pages = kids.getArrayAsVector();
    for (const QPDFObjectHandle& kid : pages)
        if (!kid.isIndirect()) return std::nullopt;
    return pages;
}

namespace {

// Runs `process` on a fresh QPDF and maps the outcome to a Load value. `out` is assigned only
// after parsing and the page check succeed, so a failed load leaves the caller's earlier document
// in place.
Load classify(const std::function<void(QPDF&)>& process, const std::string& password,
              std::shared_ptr<QPDF>& out, bool walkPages) {
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        process(*pdf);
        // Touch the page tree now, so a damaged file fails here and not at write time; a flat
        // tree is only counted, since reading each page of a long report is most of a join.
        if (walkPages || !flatPages(*pdf)) QPDFPageDocumentHelper(*pdf).getAllPages();
    } catch (QPDFExc& e) {
        // qpdf reports a missing and a wrong password with the same code, so the text tried tells
        // them apart: empty gives NeedsPassword, "abc" gives BadPassword.
        if (e.getErrorCode() == qpdf_e_password)
            return password.empty() ? Load::NeedsPassword : Load::BadPassword;
        return Load::Failed;
    } catch (std::exception&) {
        return Load::Failed;
    }
    out = std::move(pdf);
    return Load::Ok;
}

}  // namespace

namespace {

// qpdf reads lazily from the buffer: the document keeps the bytes alive.
Load loadShared(const std::shared_ptr<const std::string>& keep, const char* description, const std::string& password,
                std::shared_ptr<QPDF>& out, bool walkPages) {
    Load r = classify(
        [&](QPDF& q) { q.processMemoryFile(description, keep->data(), keep->size(), password.c_str()); },
        password, out, walkPages);
    if (r == Load::Ok) {
        std::shared_ptr<QPDF> pdf = out;
        // The deleter holds both the QPDF and its bytes. Resetting `pdf` inside it destroys the
        // document while `keep` is still captured, so the QPDF does not outlive the memory it
        // reads from.
        out = std::shared_ptr<QPDF>(pdf.get(), [pdf, keep](QPDF*) mutable {
            pdf.reset();
        });
    }
    return r;
}

}  // namespace

Load loadFile(const std::string& path, const std::string& password, std::shared_ptr<QPDF>& out,
              std::shared_ptr<const std::string>* bytes, bool walkPages) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Load::Failed;
    // Read whole, so that parsing seeks in memory and not through the file system.
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // `ec` is tested before the size is used: on error file_size returns the largest value, which
    // must not reach the allocation below.
    if (ec || !in) return Load::Failed;
    auto keep = std::make_shared<std::string>(static_cast<size_t>(size), '\0');
    if (!in.read(keep->data(), static_cast<std::streamsize>(keep->size()))) return Load::Failed;
    Load r = loadShared(keep, path.c_str(), password, out, walkPages);
    if (r == Load::Ok && bytes) *bytes = keep;
    return r;
}

Load loadMemory(const std::string& bytes, const std::string& password, std::shared_ptr<QPDF>& out) {
    // Copies the caller's bytes, so they may change or go away once this returns.
    return loadShared(std::make_shared<const std::string>(bytes), "memory", password, out, true);
}

void overlayPage(QPDF& destPdf, QPDFPageObjectHelper dest, QPDFPageObjectHelper src) {
    QPDFObjectHandle fo = src.getFormXObjectForPage();
    // An object of another file must be copied into this one before it can be referenced here.
    if (fo.getOwningQPDF() != &destPdf) fo = destPdf.copyForeignObject(fo);
    QPDFObjectHandle page = dest.getObjectHandle();
    // With true, inherited or shared resources are first copied to this page, so keys added below
    // do not appear in the dictionary other pages use.
    QPDFObjectHandle resources = dest.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Resources", resources);
    }
    if (!resources.getKey("/XObject").isDictionary())
        resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    int suffix = 0;
    // Gives /Fx0, or the next free number when that name is taken.
    std::string name = resources.getUniqueResourceName("/Fx", suffix);
    resources.getKey("/XObject").replaceKey(name, fo);
    std::string place = dest.placeFormXObject(fo, name, dest.getTrimBox().getArrayAsRectangle());
    // Fence the old content so its graphics state cannot leak onto the overlay.
    dest.addPageContents(QPDFObjectHandle::newStream(&destPdf, "q\n"), true);
    // The leading newline keeps Q apart from the last token of the old content.
    dest.addPageContents(QPDFObjectHandle::newStream(&destPdf, "\nQ\n" + place), false);
}

void appendOutlines(QPDF& pdf, const std::vector<NewOutlineItem>& items) {
    if (items.empty()) return;
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle top = root.getKey("/Outlines");
    if (!top.isDictionary()) {
        top = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>"));
        root.replaceKey("/Outlines", top);
    }
    std::vector<QPDFObjectHandle> made;
    std::vector<int> descendants(items.size(), 0);
    // Walks backwards so that an entry's total is final before its parent receives it. With
    // parents 0, 1, 2 the third entry gives the second 1, and the second then gives the first 2. A
    // parent number above i means the entry itself or a later one and is ignored.
    for (size_t i = items.size(); i-- > 0;) {
        int p = items[i].parent;
        if (p >= 1 && static_cast<size_t>(p) <= i) descendants[p - 1] += 1 + descendants[i];
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(it.titleUtf8));
        // An index outside the document leaves the entry with a title but no target.
        if (it.pageIndex >= 0 && static_cast<size_t>(it.pageIndex) < pages.size()) {
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(pages[it.pageIndex].getObjectHandle());
            dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
            dest.appendItem(QPDFObjectHandle::newNull());
            dest.appendItem(QPDFObjectHandle::newReal(it.top, 2));
            dest.appendItem(QPDFObjectHandle::newNull());
            item.replaceKey("/Dest", dest);
        }
        QPDFObjectHandle colour = QPDFObjectHandle::newArray();
        for (double c : {it.red, it.green, it.blue}) colour.appendItem(QPDFObjectHandle::newReal(c, 3));
        item.replaceKey("/C", colour);
        // `made` holds the i earlier entries at this point, so the bound also guards the index; an
        // invalid parent puts the entry at the top level.
        QPDFObjectHandle parent =
            (it.parent >= 1 && static_cast<size_t>(it.parent) <= i) ? made[it.parent - 1] : top;
        item.replaceKey("/Parent", parent);
        QPDFObjectHandle last = parent.getKey("/Last");
        if (last.isDictionary()) {
            last.replaceKey("/Next", item);
            item.replaceKey("/Prev", last);
        } else {
            parent.replaceKey("/First", item);
        }
        parent.replaceKey("/Last", item);
        if (descendants[i] > 0) item.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
        // Every new entry is shown open: each ancestor counts it.
        for (QPDFObjectHandle a = parent;; a = a.getKey("/Parent")) {
            // For parents 0, 1, 2 on an empty outline the counts end at 3 for the top, 2 for the
            // first entry and 1 for the second. A negative count is made positive before adding.
            long long n = a.getKey("/Count").isInteger() ? a.getKey("/Count").getIntValue() : 0;
            a.replaceKey("/Count", QPDFObjectHandle::newInteger((n < 0 ? -n : n) + 1));
            if (!a.getKey("/Parent").isDictionary()) break;
        }
        made.push_back(item);
    }
}

bool writeAtomically(QPDF& pdf, const std::string& path,
                     const std::function<void(QPDFWriter&)>& configure) {
    // In the target's folder, so the rename stays on one file system; the process id keeps two
    // processes from sharing a temporary file.
    std::string tmp = path + ".part" + std::to_string(::getpid());
    try {
        QPDFWriter w(pdf, tmp.c_str());
        w.setObjectStreamMode(qpdf_o_generate);
        w.setCompressStreams(true);
        configure(w);
        w.write();
    } catch (std::exception&) {
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace pdf::detail
