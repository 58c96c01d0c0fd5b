// The incremental update: see pdf_update.h.
#include "platform/pdf/pdf_update.h"

#include "platform/pdf/qpdf_util.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace pdf::detail {
namespace {

// Something the update cannot carry exactly: the caller writes the whole file.
struct Unsupported : std::runtime_error {
    Unsupported() : std::runtime_error("no incremental update") {}
};

const char* const kInherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

std::string refText(int obj, int gen) { return std::to_string(obj) + " " + std::to_string(gen) + " R"; }

// How an indirect reference is written: the file's own objects keep their numbers, an added
// file's are numbered anew as they are reached.
using RefWriter = std::function<std::string(QPDFObjectHandle&)>;

// The generation goes along with the number, since an object of the file may have a reused number,
// as in "12 1 R".
std::string sameRef(QPDFObjectHandle& h) {
    const QPDFObjGen og = h.getObjGen();
    return refText(og.getObj(), og.getGen());
}

// The offset of the file's last cross-reference section, npos when none is named.
size_t lastStartXref(const std::string& bytes) {
    // A keyword further back than the last 2048 bytes counts as none. The search runs from the
    // end, so a file that already carries updates gives its newest section.
    const size_t from = bytes.size() > 2048 ? bytes.size() - 2048 : 0;
    const size_t at = bytes.rfind("startxref", std::string::npos);
    if (at == std::string::npos || at < from) return std::string::npos;
    size_t i = at + 9;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    size_t value = 0;
    auto r = std::from_chars(bytes.data() + i, bytes.data() + bytes.size(), value);
    // Missing digits and a number too large for size_t both come back as an error. An offset at or
    // past the end of the file cannot lead to a section, so it is refused as well.
    if (r.ec != std::errc() || value >= bytes.size()) return std::string::npos;
    return value;
}

// Collects the bytes that follow the file. Page() and Object() frame what they write with Begin()
// and End() themselves; code that writes an object piece by piece has to call both. Close() comes
// last, because it lists what Begin() has recorded and takes the final value of next for /Size.
class Update {
public:
    Update(size_t fileSize, int firstNumber, const std::string& key)
        : next(firstNumber), m_fileSize(fileSize), m_key(key) {}

    std::string out;
    // The next free object number. incrementalUpdate() draws numbers from it directly, and a
    // number drawn here has to be written as an object before Close().
    int next;

    void Begin(int obj, int gen) {
        // Recorded before the header is appended, so the offset is that of the object number
        // itself: with a file of 1000 bytes and 20 bytes already in out, it is 1020.
        m_xref[obj] = {gen, m_fileSize + out.size()};
        out += std::to_string(obj);
        out += ' ';
        out += std::to_string(gen);
        out += " obj\n";
    }
    void End() { out += "\nendobj\n"; }

    // A string of an object: encrypted with the file key when there is one.
    std::string Str(const std::string& bytes) const {
        if (m_key.empty() || m_plainStrings) return hexOf(bytes);
        const std::string sealed = encryptAesV3(m_key, bytes);
        // An empty result is taken as a failed encryption. Giving up here keeps a plain or empty
        // string out of a protected file.
        if (sealed.empty()) throw Unsupported();
        return hexOf(sealed);
    }

    void Value(std::string& o, QPDFObjectHandle h, const RefWriter& ref) const {
        // Stopping at a reference keeps the recursion inside one object, so two objects that point
        // at each other do not loop.
        if (h.isIndirect()) o += ref(h);
        else Content(o, h, ref);
    }

    // What the object holds, written out even when it is an indirect one.
    void Content(std::string& o, QPDFObjectHandle h, const RefWriter& ref) const {
        switch (h.getTypeCode()) {
        case ::ot_null:
        case ::ot_boolean:
        case ::ot_integer:
        case ::ot_real:
        case ::ot_name: o += h.unparse(); break;
        case ::ot_string: o += Str(h.getStringValue()); break;
        case ::ot_array:
            o += '[';
            for (QPDFObjectHandle item : h.aitems()) {
                Value(o, item, ref);
                o += ' ';
            }
            o += ']';
            break;
        case ::ot_dictionary:
            o += "<<";
            Entries(o, h, ref, {});
            o += ">>";
            break;
        // Streams are handled by Object() before Content() is reached, so one that arrives here,
        // like any other type not listed, ends the whole update.
        default: throw Unsupported();
        }
    }

    // The entries of a dictionary but those skipped; a null entry is the same as none.
    void Entries(std::string& o, QPDFObjectHandle dict, const RefWriter& ref, const std::set<std::string>& skip) const {
        for (auto item : dict.ditems()) {
            // isNull() looks through references, so an entry pointing to a missing object is
            // dropped and takes no number. Array items are not dropped in this way, as that would
            // shift the ones after them.
            if (skip.count(item.first) || item.second.isNull()) continue;
            // The key comes decoded; unparse() puts the escapes back, so a name with a space in it
            // is written with #20.
            o += QPDFObjectHandle::newName(item.first).unparse();
            o += ' ';
            Value(o, item.second, ref);
            o += ' ';
        }
    }

    void Object(int obj, int gen, QPDFObjectHandle h, const RefWriter& ref) {
        Begin(obj, gen);
        if (h.isStream()) {
            QPDFObjectHandle dict = h.getDict();
            QPDFObjectHandle filter = dict.getKey("/Filter");
            auto crypt = [](QPDFObjectHandle f) { return f.isName() && f.getName() == "/Crypt"; };
            // With this filter a stream names its own encryption, which sealing it with the file
            // key would contradict.
            if (crypt(filter)) throw Unsupported();
            if (filter.isArray())
                for (QPDFObjectHandle f : filter.aitems())
                    if (crypt(f)) throw Unsupported();
            // The data stays as its filters left it, still compressed for example, so /Filter and
            // its parameters can be carried over as they are.
            const std::shared_ptr<Buffer> raw = h.getRawStreamData();
            std::string data(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
            if (!m_key.empty()) {
                data = encryptAesV3(m_key, data);
                if (data.empty()) throw Unsupported();
            }
            out += "<<";
            // /Length is written anew from the final data: encryption changes the size, and the
            // old value may be a reference, which would bring along one more object.
            Entries(out, dict, ref, {"/Length"});
            out += "/Length ";
            out += std::to_string(data.size());
            out += ">>\nstream\n";
            out += data;
            out += "\nendstream";
        } else {
            Content(out, h, ref);
        }
        End();
    }

    // An added page: its own entries, what it inherited in its file, and the new parent.
    void Page(int obj, QPDFObjectHandle page, const std::string& parent, const RefWriter& ref) {
        Begin(obj, 0);
        out += "<<";
        Entries(out, page, ref, {"/Parent"});
        for (const char* key : kInherited) {
            // The page's own value wins; after it the nearest ancestor that has one, so /Rotate on
            // the parent hides /Rotate on the grandparent.
            if (page.hasKey(key) && !page.getKey(key).isNull()) continue;
            QPDFObjectHandle node = page.getKey("/Parent");
            // The depth limit ends the climb when a damaged file has a /Parent chain that runs in
            // a circle.
            for (int depth = 0; node.isDictionary() && depth < 64; ++depth, node = node.getKey("/Parent")) {
                QPDFObjectHandle value = node.getKey(key);
                if (value.isNull()) continue;
                out += key;
                out += ' ';
                // Pages that inherit the same indirect /Resources get the same new number from
                // ref, so the object is copied once.
                Value(out, value, ref);
                out += ' ';
                break;
            }
        }
        out += "/Parent ";
        out += parent;
        out += ">>";
        End();
    }

    // The cross-reference section of everything written, its trailer and the end of file.
    void Close(bool asStream, size_t previous, QPDFObjectHandle trailer) {
        std::string keys;
        m_plainStrings = true;  // the trailer's strings (the file identifier) are never encrypted
        for (const char* key : {"/Root", "/Info", "/Encrypt", "/ID"}) {
            QPDFObjectHandle value = trailer.getKey(key);
            if (value.isNull()) continue;
            keys += ' ';
            keys += key;
            keys += ' ';
            RefWriter same = sameRef;
            // An indirect /Root or /Info becomes a reference here, while a direct /ID or /Encrypt
            // is written out in full, with its strings left plain.
            Value(keys, value, same);
        }
        m_plainStrings = false;
        keys += " /Prev " + std::to_string(previous);

        std::vector<std::pair<int, int>> runs;  // first number, count
        auto runsOf = [&] {
            runs.clear();
            for (const auto& entry : m_xref) {
                // The map is sorted by number, so neighbours join into one run: objects 3, 40, 41
                // and 42 give {3, 1} and {40, 3}.
                if (!runs.empty() && runs.back().first + runs.back().second == entry.first) ++runs.back().second;
                else runs.push_back({entry.first, 1});
            }
        };
        if (!asStream) {
            const size_t at = m_fileSize + out.size();
            runsOf();
            out += "xref\n";
            char line[32];
            auto it = m_xref.begin();
            for (const auto& run : runs) {
                out += std::to_string(run.first) + " " + std::to_string(run.second) + "\n";
                for (int k = 0; k < run.second; ++k, ++it) {
                    // A table entry has to be exactly 20 bytes, because readers find entries by
                    // multiplying. Offset 1020 gives "0000001020 00000 n " and the newline.
                    std::snprintf(line, sizeof line, "%010zu %05d n \n", it->second.second, it->second.first);
                    out += line;
                }
            }
            out += "trailer\n<< /Size " + std::to_string(next) + keys + " >>\nstartxref\n" + std::to_string(at) +
                   "\n%%EOF\n";
            return;
        }
        // The section is an object itself and lists itself. Its number is taken before /Size is
        // written: with next at 43 it becomes object 43 and /Size is 44.
        const int self = next++;
        const size_t at = m_fileSize + out.size();
        m_xref[self] = {0, at};
        runsOf();
        // The section is the last object, so its offset is the largest, and testing it alone
        // settles the width for the whole table.
        const int width = at > 0xFFFFFFFFu ? 8 : 4;
        std::string rows;
        for (const auto& entry : m_xref) {
            rows += '\x01';
            // The high byte goes first: offset 1020 at width 4 becomes 00 00 03 FC. With the type
            // byte and two bytes of generation a row has 7 bytes.
            for (int b = width - 1; b >= 0; --b) rows += static_cast<char>((entry.second.second >> (8 * b)) & 0xFF);
            rows += static_cast<char>((entry.second.first >> 8) & 0xFF);
            rows += static_cast<char>(entry.second.first & 0xFF);
        }
        std::string index;
        for (const auto& run : runs) index += std::to_string(run.first) + " " + std::to_string(run.second) + " ";
        out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(next) + " /W [1 " +
               std::to_string(width) + " 2] /Index [" + index + "]" + keys + " /Length " +
               std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" +
               std::to_string(at) + "\n%%EOF\n";
    }

private:
    size_t m_fileSize;
    std::string m_key;
    bool m_plainStrings = false;
    std::map<int, std::pair<int, size_t>> m_xref;  // number -> generation, offset
};

}  // namespace

std::optional<std::string> incrementalUpdate(QPDF& file, const std::string& fileBytes, const std::string& fileKey,
                                             const UpdateRequest& request) {
    try {
        const size_t previous = lastStartXref(fileBytes);
        if (previous == std::string::npos) return std::nullopt;
        // The word "xref" at the offset means a table; whatever else stands there is treated as a
        // cross-reference stream.
        size_t k = previous;
        while (k < fileBytes.size() && std::isspace(static_cast<unsigned char>(fileBytes[k]))) ++k;
        const bool asStream = fileBytes.compare(k, 4, "xref") != 0;

        QPDFObjectHandle trailer = file.getTrailer();
        QPDFObjectHandle size = trailer.getKey("/Size");
        QPDFObjectHandle root = file.getRoot();
        QPDFObjectHandle pages = root.getKey("/Pages");
        // The catalog and the page tree root must be indirect because a new version is written
        // under the old number. The range of /Size also makes its conversion to int exact.
        if (!size.isInteger() || size.getIntValue() < 1 || size.getIntValue() > 8'000'000 || !root.isIndirect() ||
            !pages.isIndirect() || !pages.isDictionary() || !pages.getKey("/Kids").isArray())
            return std::nullopt;
        // Added pages go straight under the root: it must give them nothing to inherit.
        for (const char* key : kInherited)
            if (!pages.getKey(key).isNull()) return std::nullopt;
        // Counted as PdfFile counts them: a flat tree by its kids.
        std::vector<QPDFObjectHandle> existing;
        if (auto flat = flatPages(file)) existing = std::move(*flat);
        else
            for (auto& p : QPDFPageDocumentHelper(file).getAllPages()) existing.push_back(p.getObjectHandle());

        Update u(fileBytes.size(), static_cast<int>(size.getIntValue()), fileKey);
        // The line break goes into out before the first Begin(), so the recorded offsets count it.
        if (!fileBytes.empty() && fileBytes.back() != '\n' && fileBytes.back() != '\r') u.out += '\n';
        const std::string pagesRef = sameRef(pages);
        std::vector<int> addedPages;  // object numbers, in page order

        for (const auto& source : request.appended) {
            if (!source || source.get() == &file) return std::nullopt;
            // Object numbers mean something only within one file, so the map starts empty for each
            // source. A source listed twice is copied twice.
            std::map<QPDFObjGen, int> numbers;
            std::vector<QPDFObjectHandle> queue;
            std::vector<QPDFObjectHandle> sourcePages;
            for (auto& p : QPDFPageDocumentHelper(*source).getAllPages()) {
                QPDFObjectHandle h = p.getObjectHandle();
                // The pages get their numbers before any of them is written, so a link from the
                // first page to the third finds its target and queues nothing. A page listed twice
                // in its tree fails here.
                if (!numbers.emplace(h.getObjGen(), u.next).second) return std::nullopt;
                addedPages.push_back(u.next++);
                sourcePages.push_back(h);
            }
            RefWriter ref = [&](QPDFObjectHandle& h) {
                auto found = numbers.find(h.getObjGen());
                if (found == numbers.end()) {
                    // The first reference to an object gives it a number and queues it; later ones
                    // reuse the number. It is always written with generation 0.
                    found = numbers.emplace(h.getObjGen(), u.next++).first;
                    queue.push_back(h);
                }
                return refText(found->second, 0);
            };
            for (QPDFObjectHandle& page : sourcePages) u.Page(numbers[page.getObjGen()], page, pagesRef, ref);
            while (!queue.empty()) {
                // Taken off the queue before Object() runs, since writing it may queue more. The
                // order does not matter, as the section is sorted by number.
                QPDFObjectHandle h = queue.back();
                queue.pop_back();
                if (h.isDictionary()) {
                    // A page tree node or catalog of the added file would bring its whole file.
                    QPDFObjectHandle type = h.getKey("/Type");
                    // The source's own pages already have numbers and are not queued, so a /Page
                    // found here lies outside its page tree.
                    if (type.isName() && (type.getName() == "/Pages" || type.getName() == "/Catalog" ||
                                          type.getName() == "/Page"))
                        return std::nullopt;
                }
                u.Object(numbers[h.getObjGen()], 0, h, ref);
            }
        }

        const RefWriter same = sameRef;
        const QPDFObjGen pagesId = pages.getObjGen();
        // A later version under the same number replaces the earlier one for readers. Nodes below
        // the root keep their counts, so they need no new version.
        u.Begin(pagesId.getObj(), pagesId.getGen());
        u.out += "<<";
        u.Entries(u.out, pages, same, {"/Kids", "/Count"});
        u.out += "/Kids [";
        for (QPDFObjectHandle kid : pages.getKey("/Kids").aitems()) {
            u.Value(u.out, kid, same);
            u.out += ' ';
        }
        for (int n : addedPages) u.out += refText(n, 0) + " ";
        // /Count is the number of pages, not of kids, which differ when the file's tree has inner
        // nodes.
        u.out += "] /Count " + std::to_string(existing.size() + addedPages.size()) + ">>";
        u.End();

        if (!request.outlines.empty()) {
            QPDFObjectHandle outlines = root.getKey("/Outlines");
            const bool hadRoot = outlines.isDictionary();
            if (hadRoot && !outlines.isIndirect()) return std::nullopt;
            QPDFObjectHandle last = hadRoot ? outlines.getKey("/Last") : QPDFObjectHandle::newNull();
            const bool linked = last.isDictionary();
            if (linked && !last.isIndirect()) return std::nullopt;
            long long count = 0;
            if (hadRoot && outlines.getKey("/Count").isInteger()) count = outlines.getKey("/Count").getIntValue();
            const QPDFObjGen rootId = hadRoot ? outlines.getObjGen() : QPDFObjGen(u.next++, 0);
            const std::string rootRef = refText(rootId.getObj(), rootId.getGen());
            std::vector<int> items;
            // Numbers for the new entries are drawn up front, because /Next names an entry that is
            // not written yet.
            for (size_t i = 0; i < request.outlines.size(); ++i) items.push_back(u.next++);
            auto pageRef = [&](int index) -> std::string {
                if (index < 0) return {};
                // The file's pages come first: with 10 of them, index 12 is addedPages[2]. An
                // index past the last page gives no text, and the entry is written without /Dest.
                if (static_cast<size_t>(index) < existing.size()) return sameRef(existing[index]);
                const size_t added = static_cast<size_t>(index) - existing.size();
                return added < addedPages.size() ? refText(addedPages[added], 0) : std::string();
            };
            for (size_t i = 0; i < items.size(); ++i) {
                const OutlinePart& it = request.outlines[i];
                if (it.parent != 0) return std::nullopt;
                u.Begin(items[i], 0);
                u.out += "<< /Title " + u.Str(QPDFObjectHandle::newUnicodeString(it.titleUtf8).getStringValue());
                u.out += " /Parent " + rootRef;
                if (i > 0) u.out += " /Prev " + refText(items[i - 1], 0);
                else if (linked) u.out += " /Prev " + sameRef(last);
                if (i + 1 < items.size()) u.out += " /Next " + refText(items[i + 1], 0);
                const std::string dest = pageRef(it.pageIndex);
                if (!dest.empty()) u.out += " /Dest [" + dest + " /XYZ null " + numberText(it.top) + " null]";
                u.out += " /C [" + numberText(it.red) + " " + numberText(it.green) + " " + numberText(it.blue) + "] >>";
                u.End();
            }
            if (linked) {
                const QPDFObjGen lastId = last.getObjGen();
                // The file's last entry gets a new version so that its /Next leads to the first
                // added one.
                u.Begin(lastId.getObj(), lastId.getGen());
                u.out += "<<";
                u.Entries(u.out, last, same, {"/Next"});
                u.out += "/Next " + refText(items.front(), 0) + ">>";
                u.End();
            }
            u.Begin(rootId.getObj(), rootId.getGen());
            u.out += "<<";
            // When the file already has a last entry, /First is carried over with the rest;
            // otherwise the new entries form the whole chain and /First is written below.
            if (hadRoot) u.Entries(u.out, outlines, same, {"/Last", "/Count", linked ? "" : "/First"});
            else u.out += "/Type /Outlines ";
            if (!linked) u.out += "/First " + refText(items.front(), 0) + " ";
            // The sign is dropped before adding: a count of -3 with two new entries gives 5.
            u.out += "/Last " + refText(items.back(), 0) + " /Count " +
                     std::to_string((count < 0 ? -count : count) + static_cast<long long>(items.size())) + ">>";
            u.End();
            if (!hadRoot) {
                const QPDFObjGen catalogId = root.getObjGen();
                u.Begin(catalogId.getObj(), catalogId.getGen());
                u.out += "<<";
                u.Entries(u.out, root, same, {"/Outlines"});
                u.out += "/Outlines " + rootRef + ">>";
                u.End();
            }
        }

        u.Close(asStream, previous, trailer);
        // out is a member and would be copied without the move.
        return std::move(u.out);
    } catch (std::exception&) {
        // Unsupported and the errors qpdf throws both end here, and the half-built text goes away
        // with u.
        return std::nullopt;
    }
}

}  // namespace pdf::detail
