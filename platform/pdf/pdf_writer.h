// The PDF file writer of the library object: pages whose content streams are already made
// (and compressed), the fonts embedded once each as subsets with their widths and the text
// map that lets readers extract the text, the outline, and the standard protection (AES-256)
// applied while writing. Also the small worker pool that makes page streams on the
// machine's cores. Internal to platform/pdf.
//
// Invariants:
//  1. Objects are written in one pass, in page order; the cross-reference table is exact.
//  2. With protection every string and stream except the protection dictionary and the file
//     identifier is encrypted, each with its own random initial vector.
//  3. A page's content is the concatenation of its streams in the order they were made.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <sys/types.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pdf::detail {

class FontFace;

// zlib stream of the bytes.
std::string deflateBytes(const std::string& bytes, int level);
// The cores the calling thread may run on (its affinity), at least one.
unsigned usableCores();

// A string or stream of the standard security handler's revision 6 (AES-256 in CBC mode, the
// file key itself): a random initial vector followed by the padded cipher text. Empty when
// the cipher fails.
std::string encryptAesV3(const std::string& fileKey, const std::string& data);

// A PDF hexadecimal string of the bytes ("<...>").
std::string hexOf(const std::string& bytes);
// A PDF number: at most three decimals, no trailing zeros, "0" for anything near zero.
std::string numberText(double v);

// A fixed pool of threads (one fewer than the usable cores) running queued jobs; Wait returns when
// every job queued so far has run. With one core it runs jobs at once on the caller's thread.
class WorkPool {
public:
    WorkPool();
    ~WorkPool();
    void Run(std::function<void()> job);
    void Wait();
    int Threads() const { return static_cast<int>(m_threads.size()); }

private:
    void Work();
    bool Forked() const;
    pid_t m_owner;  // the process whose threads these are
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake, m_idle;
    std::vector<std::function<void()>> m_jobs;
    size_t m_busy = 0;
    bool m_stop = false;
};

// A glyph a page job drew, for the font's subset and text map.
struct GlyphUse {
    uint16_t font, glyph;
    char16_t unicode;
};

// A compressed content stream, filled by a worker, with the glyphs it drew when a page job
// made it (the document's fonts know the others already).
struct ContentChunk {
    std::string deflated;
    std::vector<GlyphUse> glyphs;
};

struct PagePart {
    double width = 0, height = 0;
    std::vector<std::shared_ptr<ContentChunk>> contents;
};

struct FontPart {
    const FontFace* face = nullptr;
    std::vector<uint8_t> used;       // per glyph: drawn in the document
    std::vector<char16_t> unicodes;  // per glyph: the character it was drawn for
};

struct OutlinePart {
    int parent = 0;  // 0 top level, else the 1-based index of an earlier entry
    std::string titleUtf8;
    int pageIndex = 0;  // 0-based
    double top = 0;     // PDF user space, measured up from the page bottom
    double red = 0, green = 0, blue = 0;
};

struct Protection {
    std::string userUtf8, ownerUtf8;
    int permissions = 0;
};

struct DocumentParts {
    std::vector<PagePart> pages;
    std::vector<FontPart> fonts;  // resource names /F1, /F2, ... in this order
    std::vector<OutlinePart> outlines;
    std::optional<Protection> protection;
    std::string creator;
};

// The whole file; empty when a font cannot be subset or the protection cannot be made.
std::string WriteDocument(const DocumentParts& parts, WorkPool& pool);

}  // namespace pdf::detail
