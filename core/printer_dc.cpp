// The print dialog's printer devices over the print system: see printer_dc.h.
#include "core/printer_dc.h"

#include "platform/mfc/ui/print_dialog.h"
#include "platform/mfc/ui/printer_output.h"
#include "platform/print/print_system.h"
#include "platform/print/winspool.h"

#include <QPageLayout>
#include <QPrinter>

#include <cstring>
#include <mutex>

namespace {

// Connects the window layer's print dialog with the print system in both directions: a device-mode
// and device-names pair is reduced to printer, bin and orientation and becomes a job device, and
// the default printer becomes a new pair. The device holds its settings from construction, and the
// job receives them in startDoc, once the title is added. The two conversion functions reach the
// dialog through one registration, made once per process.
class PrintJobDevice : public mfc::ui::PrinterDevice, public mfc::ui::PrinterOutput {
public:
    explicit PrintJobDevice(print::JobSettings settings) : m_settings(std::move(settings)) {}

    bool startDoc(const std::string& title) override {
        m_settings.title = title;
        return m_job.Start(m_settings);
    }
    bool newPage() override { return m_job.NewPage(); }
    bool endDoc() override { return m_job.End(); }
    bool abortDoc() override { return m_job.Abort(); }
    QPainter* painter() override { return m_job.painter(); }
    int dpi() const override { return m_job.printer()->resolution(); }
    RECT printableArea() const override {
        QPrinter* printer = m_job.printer();
        const QRect r = printer->pageLayout().paintRectPixels(printer->resolution());
        // Keeps the size alone: the paint rectangle's margin offset is dropped, so the area starts
        // at 0,0.
        return RECT{0, 0, r.width(), r.height()};
    }
    std::string outputFile() const override { return m_job.OutputFile(); }

private:
    print::JobSettings m_settings;
    // Mutable so that the const queries dpi, printableArea and outputFile can reach the job as a
    // non-const object.
    mutable print::PrintJob m_job;
};

std::unique_ptr<mfc::ui::PrinterDevice> DeviceForPair(HGLOBAL devMode, HGLOBAL devNames) {
    PrinterPairSettings pair;
    if (!ReadPrinterPair(devMode, devNames, pair)) return nullptr;
    if (!print::FindPrinter(pair.printer)) return nullptr;
    print::JobSettings settings;
    settings.printer = pair.printer;
    settings.bin = pair.bin;
    settings.orientation = pair.orientation;
    return std::make_unique<PrintJobDevice>(settings);
}

// The two outputs are assigned only after both blocks are complete, so a failure leaves the
// caller's handles as they were.
bool DefaultPair(HGLOBAL& devMode, HGLOBAL& devNames) {
    const std::string name = print::printerSystem().defaultPrinter();
    if (name.empty() || !print::FindPrinter(name)) return false;
    HANDLE printer = nullptr;
    std::string device = name;
    if (!OpenPrinterA(device.data(), &printer, nullptr)) return false;
    // Without an output buffer the call returns the bytes needed, which can exceed
    // sizeof(DEVMODEA) because a driver may append private data.
    const LONG size = DocumentPropertiesA(nullptr, printer, device.data(), nullptr, nullptr, 0);
    HGLOBAL mode = size > 0 ? GlobalAlloc(GHND, SIZE_T(size)) : nullptr;
    bool ok = mode != nullptr;
    if (ok) {
        auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
        ok = DocumentPropertiesA(nullptr, printer, device.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK;
        GlobalUnlock(mode);
    }
    ClosePrinter(printer);
    const char driver[] = "winspool";
    const size_t driverLength = sizeof(driver) - 1;
    // Header, two terminated strings and an empty output name: a 5-character printer name takes 8
    // + 8 + 1 + 5 + 1 + 1 = 24 bytes, with offsets 8, 17 and 23. GHND zero-fills the block, so the
    // copies below need not write terminators.
    HGLOBAL names = ok ? GlobalAlloc(GHND, 8 + driverLength + 1 + name.size() + 1 + 1) : nullptr;
    // Also reached when the device mode could not be filled, as names is then null; the mode block
    // is released here in either case.
    if (!names) {
        if (mode) GlobalFree(mode);
        return false;
    }
    auto* bytes = static_cast<BYTE*>(GlobalLock(names));
    auto* header = reinterpret_cast<DEVNAMES*>(bytes);
    header->wDriverOffset = 8;
    header->wDeviceOffset = WORD(8 + driverLength + 1);
    header->wOutputOffset = WORD(header->wDeviceOffset + name.size() + 1);
    header->wDefault = 1;
    std::memcpy(bytes + header->wDriverOffset, driver, driverLength);
    std::memcpy(bytes + header->wDeviceOffset, name.data(), name.size());
    GlobalUnlock(names);
    devMode = mode;
    devNames = names;
    return true;
}

}  // namespace

bool ReadPrinterPair(HGLOBAL devMode, HGLOBAL devNames, PrinterPairSettings& out) {
    const SIZE_T modeSize = GlobalSize(devMode);
    const SIZE_T namesSize = GlobalSize(devNames);
    // GlobalSize gives 0 for a null handle, so an absent block is refused here, before out is
    // reset.
    if (modeSize < sizeof(DEVMODEA) || namesSize < sizeof(DEVNAMES)) return false;
    out = PrinterPairSettings{};
    auto* names = static_cast<const char*>(GlobalLock(devNames));
    const WORD deviceOffset = reinterpret_cast<const DEVNAMES*>(names)->wDeviceOffset;
    if (deviceOffset >= namesSize) {
        GlobalUnlock(devNames);
        return false;
    }
    // The length is bounded by the rest of the block, so a name without a terminator is not read
    // past its end.
    out.printer.assign(names + deviceOffset, strnlen(names + deviceOffset, namesSize - deviceOffset));
    GlobalUnlock(devNames);
    auto* dm = static_cast<const DEVMODEA*>(GlobalLock(devMode));
    // A field counts only when its dmFields bit is set; otherwise out keeps 0.
    if (dm->dmFields & DM_DEFAULTSOURCE) out.bin = dm->dmDefaultSource;
    if (dm->dmFields & DM_ORIENTATION) out.orientation = dm->dmOrientation;
    // The device-names block holds the whole name; the mode's own is cut at 31 characters.
    if (out.printer.empty())
        out.printer.assign(reinterpret_cast<const char*>(dm->dmDeviceName),
                           strnlen(reinterpret_cast<const char*>(dm->dmDeviceName), CCHDEVICENAME));
    GlobalUnlock(devMode);
    return !out.printer.empty();
}

void InstallPrinterDevices() {
    static std::once_flag once;
    std::call_once(once, [] { mfc::ui::setPrinterDevices(DeviceForPair, DefaultPair); });
}
