// Margin values and printer papers: see page_margins.h.
#include "settings/page_margins.h"

#include "core/money.h"
#include "platform/print/winspool.h"

#include <algorithm>
#include <cstring>

namespace {

// DC_PAPERNAMES fills slots of 64 characters each, and a name that takes up its whole slot has no
// closing null. PrinterPapers steps through its buffer by this width.
constexpr size_t kPaperNameBytes = 64;
constexpr int kMostPapers = 1024;
// A DC_PAPERSIZE entry: width and length in 0.1 mm (the layout of POINT).
struct PaperSize {
    // Only these two LONGs may stand here, because the driver writes its sizes straight into an
    // array of this struct.
    LONG x;
    LONG y;
};

// The comma separates the fields of a margin value, so one left in a paper name would push the
// size out of its place when ParseMarginValue reads the text back.
CString WithoutCommas(CString text) {
    text.Remove(',');
    return text;
}

}  // namespace

CString MarginValueName(const CString& device, const CString& bin) {
    CString name;
    name.Format("%s(%s)", device.GetString(), bin.GetString());
    return name;
}

MarginValue ParseMarginValue(const CString& value) {
    MarginValue out;
    if (value.IsEmpty()) return out;
    std::vector<CString> fields;
    int start = 0;
    // Empty fields are kept, so each value stays at its place: "1.0,,2.0" gives left 1.0, right 0,
    // top 2.0 and bottom 0.
    for (;;) {
        int comma = value.Find(',', start);
        if (comma < 0) {
            fields.push_back(value.Mid(start));
            break;
        }
        fields.push_back(value.Mid(start, comma - start));
        start = comma + 1;
    }
    auto field = [&](size_t n) { return n < fields.size() ? fields[n] : CString(); };
    out.left = ParseAmount(field(0));
    out.right = ParseAmount(field(1));
    out.top = ParseAmount(field(2));
    out.bottom = ParseAmount(field(3));
    out.paper = field(4);
    out.size = field(5);
    return out;
}

CString FormatMarginValue(double left, double right, double top, double bottom, const CString& paper, int width,
                          int length) {
    CString value;
    value.Format("%.1f,%.1f,%.1f,%.1f,%s,%dx%d", left, right, top, bottom, WithoutCommas(paper).GetString(), width,
                 length);
    value.TrimRight();
    return value;
}

std::vector<PrinterPaper> PrinterPapers(const CString& device, const CString& port) {
    std::vector<PrinterPaper> papers;
    // With no output buffer the driver only returns its count, or -1 on failure. Both lists are
    // needed, since a paper is a name and a size together.
    int names = DeviceCapabilitiesA(device, port, DC_PAPERNAMES, nullptr, nullptr);
    int sizes = DeviceCapabilitiesA(device, port, DC_PAPERSIZE, nullptr, nullptr);
    if (names <= 0 || sizes <= 0) return papers;
    // Sized to what the driver reports, then at most 1024 taken.
    std::vector<char> nameBuffer((size_t(names) + 1) * kPaperNameBytes, 0);
    std::vector<PaperSize> sizeBuffer(size_t(sizes) + 1);
    names = DeviceCapabilitiesA(device, port, DC_PAPERNAMES, nameBuffer.data(), nullptr);
    sizes = DeviceCapabilitiesA(device, port, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizeBuffer.data()), nullptr);
    // Entry i of both lists describes the same paper, so only positions present in both are used.
    // A second call that fails gives -1 here and the loop does not run.
    const int n = std::min({names, sizes, kMostPapers});
    for (int i = 0; i < n; ++i) {
        const char* slot = nameBuffer.data() + size_t(i) * kPaperNameBytes;
        PrinterPaper paper;
        paper.name = WithoutCommas(CString(slot, static_cast<int>(strnlen(slot, kPaperNameBytes))));
        paper.width = int(sizeBuffer[size_t(i)].x);
        paper.length = int(sizeBuffer[size_t(i)].y);
        papers.push_back(paper);
    }
    return papers;
}

CString MarginValueAfterEdit(const MarginValue& entered, const MarginValue& stored,
                             const std::vector<PrinterPaper>& papers, int paperPosition) {
    if (paperPosition >= 0 && size_t(paperPosition) < papers.size()) {
        const PrinterPaper& p = papers[size_t(paperPosition)];
        return FormatMarginValue(entered.left, entered.right, entered.top, entered.bottom, p.name, p.width, p.length);
    }
    CString paper = stored.paper, size = stored.size;
    // Name and size are replaced together, so the A4 default never carries the size of another
    // paper. A stored paper without a size keeps its empty size.
    if (paper.IsEmpty()) {
        paper = "A4";
        size = "2100x2970";
    }
    CString value;
    value.Format("%.1f,%.1f,%.1f,%.1f,%s,%s", entered.left, entered.right, entered.top, entered.bottom,
                 WithoutCommas(paper).GetString(), size.GetString());
    value.TrimRight();
    return value;
}
