// Spooler calls answered from the print system: packing printer records into callers'
// buffers, capability arrays and device modes.
#include "platform/print/winspool.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds a copy of the printer's record made when it was opened, so later calls on the handle
// answer from that copy and not from the current list. The caller owns it until ClosePrinter.
struct PrinterHandle {
    print::PrinterInfo info;
};

// Lays records followed by their strings into one buffer, as the spooler does, so the
// caller frees a single block.
class Packer {
public:
    // Strings start right after the space kept for the records, so the records stay an unbroken
    // array at the front of the buffer.
    Packer(LPBYTE buf, DWORD cb, size_t recordBytes) : m_buf(buf), m_cb(cb), m_strings(recordBytes) {}
    // The offset advances even when nothing is written, so a Packer without a buffer measures the
    // space with the same arithmetic that later fills it.
    LPSTR add(const std::string& s) {
        size_t at = m_strings;
        m_strings += s.size() + 1;
        if (!m_buf || m_strings > m_cb) return nullptr;
        std::memcpy(m_buf + at, s.c_str(), s.size() + 1);
        return reinterpret_cast<LPSTR>(m_buf + at);
    }
    size_t needed() const { return m_strings; }

private:
    LPBYTE m_buf;
    DWORD m_cb;
    size_t m_strings;
};

// Works in two passes: the first only adds up sizes, the second writes. Both must add the same
// strings, or the reported size no longer matches what is written. At level 2 a printer "Reports"
// on port "file:Reports" adds 8 + 13 + 1 = 22 bytes to its record.
bool fill(DWORD level, const std::vector<print::PrinterInfo>& list, LPBYTE buf, DWORD cbBuf,
          LPDWORD pcbNeeded) {
    size_t rec = level == 1 ? sizeof(PRINTER_INFO_1A) : sizeof(PRINTER_INFO_2A);
    Packer sizing(nullptr, 0, rec * list.size());
    for (const auto& p : list) {
        if (level == 1) {
            sizing.add(p.name + "," + p.name + "," + p.port);
            sizing.add(p.name);
            sizing.add("");
        } else {
            sizing.add(p.name);
            sizing.add(p.port);
            sizing.add("");
        }
    }
    // Set before the size check, so a caller whose buffer is too small learns what to allocate.
    if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(sizing.needed());
    if (!buf || cbBuf < sizing.needed()) return false;
    // Clears the record fields that are not filled below; bytes beyond the needed size are left as
    // they were.
    std::memset(buf, 0, sizing.needed());
    Packer packer(buf, cbBuf, rec * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        if (level == 1) {
            auto* r = reinterpret_cast<PRINTER_INFO_1A*>(buf) + i;
            r->pDescription = packer.add(p.name + "," + p.name + "," + p.port);
            r->pName = packer.add(p.name);
            r->pComment = packer.add("");
        } else {
            auto* r = reinterpret_cast<PRINTER_INFO_2A*>(buf) + i;
            r->pPrinterName = packer.add(p.name);
            r->pPortName = packer.add(p.port);
            r->pDriverName = packer.add("");
        }
    }
    return true;
}

// A null name gives the same empty result as an unknown printer, so callers test for one case
// only.
std::optional<print::PrinterInfo> byName(LPCSTR device) {
    return device ? print::FindPrinter(device) : std::nullopt;
}

}  // namespace

BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE printerEnum, DWORD cbBuf,
                   LPDWORD pcbNeeded, LPDWORD pcReturned) {
    // Zeroed first, so each failing return leaves a count of 0.
    if (pcReturned) *pcReturned = 0;
    if (level != 1 && level != 2) return FALSE;
    std::vector<print::PrinterInfo> list;
    // A network flag or a non-empty server name leaves the list empty. That is a success with no
    // printers when a buffer is given, but a null buffer still returns FALSE.
    if ((flags & PRINTER_ENUM_LOCAL) && !(flags & PRINTER_ENUM_NETWORK) && !(name && *name))
        list = print::printerSystem().printers();
    if (!fill(level, list, printerEnum, cbBuf, pcbNeeded)) return FALSE;
    if (pcReturned) *pcReturned = static_cast<DWORD>(list.size());
    return TRUE;
}

BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, LPVOID) {
    if (!printer) return FALSE;
    *printer = nullptr;
    // The handle was cleared before the lookup, so it stays null when the name is not found.
    auto info = byName(printerName);
    if (!info) return FALSE;
    *printer = new PrinterHandle{*info};
    return TRUE;
}

BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) {
    if (!printer || level != 2) return FALSE;
    auto* h = static_cast<PrinterHandle*>(printer);
    // Passes the one record as a list of its own, so the size protocol is the same as in
    // EnumPrintersA.
    return fill(2, {h->info}, buffer, cbBuf, pcbNeeded) ? TRUE : FALSE;
}

BOOL ClosePrinter(HANDLE printer) {
    if (!printer) return FALSE;
    delete static_cast<PrinterHandle*>(printer);
    return TRUE;
}

// Returns the number of entries, or -1 for an unknown printer or capability. Without an output
// array it only counts; with one, the caller must have made it large enough, as no size is passed
// in. The port and device mode arguments are ignored.
int DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD capability, LPSTR output, const DEVMODEA*) {
    auto info = byName(device);
    if (!info) return -1;
    const auto& bins = info->bins;
    const auto& papers = info->papers;
    // A name as long as its slot fills it without a terminator, so readers must stop at the slot's
    // width.
    auto names = [&](auto const& list, size_t width) {
        if (output)
            for (size_t i = 0; i < list.size(); ++i) {
                char* slot = output + i * width;
                std::memset(slot, 0, width);
                std::memcpy(slot, list[i].name.c_str(), std::min(width, list[i].name.size()));
            }
        return static_cast<int>(list.size());
    };
    switch (capability) {
    case DC_BINNAMES: return names(bins, 24);
    case DC_PAPERNAMES: return names(papers, 64);
    case DC_BINS:
        if (output)
            for (size_t i = 0; i < bins.size(); ++i)
                reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(bins[i].number);
        return static_cast<int>(bins.size());
    case DC_PAPERS:
        if (output)
            for (size_t i = 0; i < papers.size(); ++i)
                reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(papers[i].number);
        return static_cast<int>(papers.size());
    case DC_PAPERSIZE:
        if (output)
            for (size_t i = 0; i < papers.size(); ++i) {
                // Two values for each paper, so the array needs twice the returned count.
                reinterpret_cast<LONG*>(output)[2 * i] = papers[i].widthTenthsMm;
                reinterpret_cast<LONG*>(output)[2 * i + 1] = papers[i].heightTenthsMm;
            }
        return static_cast<int>(papers.size());
    default: return -1;
    }
}

LONG DocumentPropertiesA(LPVOID, HANDLE printer, LPSTR deviceName, LPDEVMODEA out,
                         LPDEVMODEA in, DWORD mode) {
    std::optional<print::PrinterInfo> info;
    // An open handle takes precedence; the device name is looked up only without one.
    if (printer) info = static_cast<PrinterHandle*>(printer)->info;
    else info = byName(deviceName);
    if (!info) return -1;
    // Mode 0 asks only for the size of the structure to allocate.
    if (mode == 0) return sizeof(DEVMODEA);
    if (!(mode & DM_OUT_BUFFER) || !out) return IDOK;
    DEVMODEA dm{};
    // Copies at most one byte less than the field, and the structure starts zeroed, so the name
    // stays terminated.
    std::memcpy(dm.dmDeviceName, info->name.c_str(), std::min<size_t>(CCHDEVICENAME - 1, info->name.size()));
    dm.dmSize = sizeof(DEVMODEA);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 1;
    dm.dmScale = 100;
    dm.dmDefaultSource = info->bins.empty() ? DMBIN_AUTO : info->bins.front().number;
    // Only fields the caller flagged replace the defaults. The result is built in a local and
    // copied out last, so the input and output may be the same structure.
    if ((mode & DM_IN_BUFFER) && in) {
        if (in->dmFields & DM_ORIENTATION) dm.dmOrientation = in->dmOrientation;
        if (in->dmFields & DM_PAPERSIZE) dm.dmPaperSize = in->dmPaperSize;
        if (in->dmFields & DM_COPIES) dm.dmCopies = in->dmCopies;
        if (in->dmFields & DM_DEFAULTSOURCE) dm.dmDefaultSource = in->dmDefaultSource;
    }
    *out = dm;
    return IDOK;
}

BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size) {
    if (!size) return FALSE;
    std::string name = print::printerSystem().defaultPrinter();
    if (name.empty()) return FALSE;
    // The size includes the terminator and is reported back on success as well as when the buffer
    // is too short. With no default printer the caller's size is left untouched.
    DWORD need = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < need) {
        *size = need;
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), need);
    *size = need;
    return TRUE;
}

namespace print {

JobSettings JobSettingsFromDevMode(const DEVMODEA& dm, const std::string& title) {
    JobSettings s;
    // The extra zero byte terminates a name that fills the whole device name field.
    char name[CCHDEVICENAME + 1] = {};
    std::memcpy(name, dm.dmDeviceName, CCHDEVICENAME);
    s.printer = name;
    // Settings not flagged in the device mode keep the defaults of JobSettings.
    if (dm.dmFields & DM_DEFAULTSOURCE) s.bin = dm.dmDefaultSource;
    if (dm.dmFields & DM_ORIENTATION) s.orientation = dm.dmOrientation;
    // A count of zero or less becomes one copy.
    if (dm.dmFields & DM_COPIES) s.copies = std::max<int>(1, dm.dmCopies);
    s.title = title;
    return s;
}

}  // namespace print
