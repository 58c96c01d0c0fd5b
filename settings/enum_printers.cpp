// The list of installed printers and the printer handles it builds: see enum_printers.h.
#include "settings/enum_printers.h"

#include "core/settings.h"
#include "core/user_message.h"
#include "platform/print/winspool.h"
#include "platform/win/win_error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBinNameBytes = 24;
constexpr int kMostBins = 1024;
const char kTraceSource[] = "EnumPrinters";

// Releases a block, first undoing any locks still held on it.
void Release(HGLOBAL& block) {
    // A null block is a no-op, so a caller's variable that was never filled can be passed. The
    // reference is cleared at the end, so it cannot be freed twice.
    if (!block) return;
    while (GlobalFlags(block) != GMEM_INVALID_HANDLE && (GlobalFlags(block) & GMEM_LOCKCOUNT)) GlobalUnlock(block);
    GlobalFree(block);
    block = nullptr;
}

}  // namespace

// Asks the driver twice per list, first for the count and then for the data. Names are appended to
// the caller's vector while numbers replace its contents. A device with no bins gives empty lists
// and true; a negative answer gives false.
bool QueryPrinterBins(const char* device, const char* port, const DEVMODEA* devMode, std::vector<CString>* names,
                      std::vector<WORD>* numbers) {
    if (names) {
        int n = DeviceCapabilitiesA(device, port, DC_BINNAMES, nullptr, devMode);
        if (n < 0) return false;
        // Sized to what the driver reports, so a driver with very many bins cannot write past it.
        std::vector<char> buffer((size_t(n) + 1) * kBinNameBytes, 0);
        // The spare slot in the buffer keeps the pointer non-null even for zero bins; a null
        // pointer would only ask for the count again.
        n = DeviceCapabilitiesA(device, port, DC_BINNAMES, buffer.data(), devMode);
        if (n < 0) return false;
        for (int i = 0; i < n && i < kMostBins; ++i) {
            const char* slot = buffer.data() + size_t(i) * kBinNameBytes;
            // A name that fills its whole slot has no terminating null, so the length is bounded;
            // otherwise the text would run on into the next slot.
            names->emplace_back(slot, static_cast<int>(strnlen(slot, kBinNameBytes)));
        }
    }
    if (numbers) {
        int n = DeviceCapabilitiesA(device, port, DC_BINS, nullptr, devMode);
        if (n < 0) return false;
        std::vector<WORD> buffer(size_t(n) + 1, 0);
        // DeviceCapabilitiesA has one output parameter for every capability, typed as text; for
        // DC_BINS it writes WORDs, hence the cast.
        n = DeviceCapabilitiesA(device, port, DC_BINS, reinterpret_cast<LPSTR>(buffer.data()), devMode);
        if (n < 0) return false;
        numbers->assign(buffer.begin(), buffer.begin() + std::min(n, kMostBins));
    }
    return true;
}

// The three enumerations overlap, and AddPrinters drops repeats, so their order here fixes each
// printer's position in the list.
CEnumPrinters::CEnumPrinters() {
    count = 0;
    m_printerNames.clear();
    AddPrinters(PRINTER_ENUM_LOCAL, nullptr);
    AddPrinters(PRINTER_ENUM_NETWORK | PRINTER_ENUM_LOCAL, nullptr);
    AddPrinters(PRINTER_ENUM_CONNECTIONS, nullptr);
}

// Gets the names at level 1, then opens each printer for level 2, which adds the port.
// m_printerNames, m_portNames and count grow together, so one position serves all three.
void CEnumPrinters::AddPrinters(DWORD flags, LPSTR name) {
    DWORD needed = 0, returned = 0;
    // This call is expected to fail; it is made for `needed`. Zero means there is nothing to list.
    EnumPrintersA(flags, name, 1, nullptr, 0, &needed, &returned);
    if (needed == 0) return;
    std::vector<BYTE> entries(needed + 4, 0);
    if (!EnumPrintersA(flags, name, 1, entries.data(), needed, &needed, &returned) || returned == 0) return;
    // The pName pointers point into `entries`, so that buffer has to live until the loop is done.
    const auto* info = reinterpret_cast<const PRINTER_INFO_1A*>(entries.data());
    for (DWORD e = 0; e < returned; ++e) {
        LPSTR entryName = info[e].pName;
        if (!entryName) continue;
        // A network enumeration also lists whole domains; printers carry "!!" in their names.
        if ((flags & PRINTER_ENUM_NETWORK) && !std::strstr(entryName, "!!")) continue;
        HANDLE printer = nullptr;
        if (!OpenPrinterA(entryName, &printer, nullptr)) continue;
        DWORD size = 0;
        // Sizing call again. If it fails, size stays 0 and the printer is skipped below, though
        // its handle is still closed.
        GetPrinterA(printer, 2, nullptr, 0, &size);
        std::vector<BYTE> details;
        try {
            details.assign(size + 4, 0);
        } catch (const std::bad_alloc&) {
            // The handle is a raw one, so it is closed by hand before leaving. Printers found so
            // far stay in the list.
            ClosePrinter(printer);
            return;
        }
        if (size > 0 && GetPrinterA(printer, 2, details.data(), size, &size)) {
            const auto* p2 = reinterpret_cast<const PRINTER_INFO_2A*>(details.data());
            CString printerName = p2->pPrinterName ? p2->pPrinterName : "";
            bool listed = false;
            // Compares the name reported at level 2, not the enumerated one, and case matters.
            for (const CString& known : m_printerNames) listed = listed || known == printerName;
            if (!listed) {
                m_printerNames.push_back(printerName);
                m_portNames.emplace_back(p2->pPortName ? p2->pPortName : "");
                ++count;
            }
        }
        ClosePrinter(printer);
    }
}

CString CEnumPrinters::GetPrinterName(int n) const {
    if (n >= count) return CString();
    if (n < 0 || size_t(n) >= m_printerNames.size()) return "Error";
    return m_printerNames[size_t(n)];
}

CString CEnumPrinters::GetPortName(int n) const {
    if (n >= count) return CString();
    if (n < 0 || size_t(n) >= m_portNames.size()) return "Error";
    return m_portNames[size_t(n)];
}

// Finds the port by the printer's exact name, then asks for names and numbers separately.
// binNumber is written only after both queries have succeeded.
CString CEnumPrinters::GetBinName(const CString& printer, int& binNumber) {
    CString port;
    for (size_t i = 0; i < m_printerNames.size(); ++i)
        if (m_printerNames[i] == printer) {
            port = m_portNames[i];
            break;
        }
    if (port.IsEmpty()) return "Error";
    std::vector<CString> names;
    if (!QueryPrinterBins(printer, port, nullptr, &names, nullptr)) {
        DebugTrace(5, __LINE__, kTraceSource, "Unable to get Device Capabilites of Bin Names\n");
        return "Error";
    }
    std::vector<WORD> numbers;
    if (!QueryPrinterBins(printer, port, nullptr, nullptr, &numbers)) {
        DebugTrace(5, __LINE__, kTraceSource, "Unable to get Device Capabilites\n");
        return "Error";
    }
    // A printer without bins reads as the empty first entry of a cleared list.
    binNumber = numbers.empty() ? 0 : numbers.front();
    return names.empty() ? CString() : names.front();
}

// The new device mode is already landscape when SetDevModeOrientation runs, and that function
// refuses values other than 1 and 2. So 1 turns it to portrait, while 0 leaves it landscape.
BOOL CEnumPrinters::SetNewPrinter(HGLOBAL& devMode, HGLOBAL& devNames, const CString& bin, int orientation, int n) {
    CString device = GetPrinterName(n);
    CString port = GetPortName(n);
    if (!BuildPrinterHandles("winspool", devMode, devNames, device, port, bin)) return FALSE;
    SetDevModeOrientation(orientation, devMode);
    SetDevModeBin(devMode, bin, device);
    return TRUE;
}

CString CEnumPrinters::GetDefaultPrinterName() const {
    DWORD size = 0;
    // The first call only reports the length needed; a size still at zero means there is no
    // default printer to name.
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return CString();
    std::vector<char> buffer(size + 1, 0);
    if (!GetDefaultPrinterA(buffer.data(), &size)) return CString();
    return CString(buffer.data());
}

// Builds both new blocks completely before touching the caller's. Each failure on the way frees
// what was made here and returns with devMode and devNames unchanged.
BOOL BuildPrinterHandles(const CString& driver, HGLOBAL& devMode, HGLOBAL& devNames, const CString& device,
                         const CString& port, const CString& bin) {
    HANDLE printer = nullptr;
    CString deviceName = device;
    if (!OpenPrinterA(deviceName.GetBuffer(), &printer, nullptr)) return FALSE;
    // With mode 0 the driver answers with the bytes it needs, including its private data after the
    // public structure. Allocating sizeof(DEVMODEA) instead would be too small for such a driver.
    LONG size = DocumentPropertiesA(nullptr, printer, deviceName.GetBuffer(), nullptr, nullptr, 0);
    HGLOBAL newDevMode = size > 0 ? GlobalAlloc(GHND, SIZE_T(size)) : nullptr;
    if (!newDevMode) {
        ClosePrinter(printer);
        return FALSE;
    }
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(newDevMode));
    LONG filled = DocumentPropertiesA(nullptr, printer, deviceName.GetBuffer(), dm, nullptr, DM_OUT_BUFFER);
    GlobalUnlock(newDevMode);
    if (filled != IDOK) {
        GlobalFree(newDevMode);
        ClosePrinter(printer);
        return FALSE;
    }
    ClosePrinter(printer);

    const size_t driverLength = size_t(driver.GetLength());
    const size_t deviceLength = size_t(device.GetLength());
    const size_t portLength = size_t(port.GetLength());
    // The 11 extra bytes are the 8-byte DEVNAMES header and three terminating nulls. GHND zeroes
    // the block, so the nulls need no writing.
    HGLOBAL newDevNames = GlobalAlloc(GHND, driverLength + deviceLength + portLength + 11);
    if (!newDevNames) {
        GlobalFree(newDevMode);
        return FALSE;
    }
    auto* names = static_cast<BYTE*>(GlobalLock(newDevNames));
    auto* header = reinterpret_cast<DEVNAMES*>(names);
    // With driver "winspool" (8), a device of 5 and a port of 4 characters, the offsets are 8, 17
    // and 23, and the block has 28 bytes, the last being the port's null.
    header->wDriverOffset = 8;
    header->wDeviceOffset = WORD(9 + driverLength);
    header->wOutputOffset = WORD(10 + driverLength + deviceLength);
    header->wDefault = 0;
    std::memcpy(names + header->wDriverOffset, driver.GetString(), driverLength);
    std::memcpy(names + header->wDeviceOffset, device.GetString(), deviceLength);
    std::memcpy(names + header->wOutputOffset, port.GetString(), portLength);
    GlobalUnlock(newDevNames);

    // Only now, with both new blocks complete, may the old ones go.
    Release(devMode);
    Release(devNames);
    devMode = newDevMode;
    devNames = newDevNames;
    SetDevModeOrientation(DMORIENT_LANDSCAPE, devMode);
    SetDevModeBin(devMode, bin, device);
    return TRUE;
}

BOOL SetDevModeOrientation(int orientation, HGLOBAL& devMode) {
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return FALSE;
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
    if (!dm) return FALSE;
    dm->dmOrientation = short(orientation);
    // The bit in dmFields tells the driver that the member counts; without it the orientation
    // could be ignored.
    dm->dmFields |= DM_ORIENTATION;
    GlobalUnlock(devMode);
    return TRUE;
}

BOOL SetDevModeBin(HGLOBAL& devMode, const CString& bin, const CString& device) {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
    if (!dm) return FALSE;
    if (device.IsEmpty()) {
        GlobalUnlock(devMode);
        return TRUE;
    }
    std::vector<CString> names;
    if (!QueryPrinterBins(device, nullptr, dm, &names, nullptr)) {
        // Read before GlobalUnlock, which sets the last error itself and would hide the driver's
        // code.
        DWORD code = GetLastError();
        GlobalUnlock(devMode);
        CString text;
        text.Format("failed with error %d: %s", int(code), win::errorText(code));
        ShowMessageBox(text, MB_OK, "Error");
        return FALSE;
    }
    std::vector<WORD> numbers;
    // The result needs no check: after a failure `numbers` is empty, so the loop does not run and
    // the driver's paper source stays. Names and numbers pair up by position, up to the shorter
    // list.
    QueryPrinterBins(device, nullptr, dm, nullptr, &numbers);
    for (size_t i = 0; i < names.size() && i < numbers.size(); ++i)
        if (names[i] == bin) {
            dm->dmDefaultSource = short(numbers[i]);
            dm->dmFields |= DM_DEFAULTSOURCE;
            break;
        }
    GlobalUnlock(devMode);
    return TRUE;
}
