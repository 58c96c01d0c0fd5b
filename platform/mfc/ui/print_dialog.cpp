// The never-shown print dialog: see print_dialog.h.
#include "platform/mfc/ui/print_dialog.h"

#include <mutex>

namespace {

// The two functions that setPrinterDevices installs, shared by every CPrintDialog. The mutex
// guards both; readers copy the function they need under the lock and call it afterwards, so that
// a slow printer query does not block others and the function may itself use this state.
struct Devices {
    std::mutex mutex;
    mfc::ui::PrinterDeviceFactory factory;
    mfc::ui::DefaultPrinterPair defaults;
};
Devices& InstalledDevices() {
    // Built on first use, so it exists even when another file's static initialiser installs the
    // devices.
    static Devices devices;
    return devices;
}

}  // namespace

namespace mfc::ui {
void setPrinterDevices(PrinterDeviceFactory factory, DefaultPrinterPair defaults) {
    Devices& d = InstalledDevices();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.factory = std::move(factory);
    d.defaults = std::move(defaults);
}
}  // namespace mfc::ui

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd*) {
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
}

BOOL CPrintDialog::GetDefaults() {
    m_pd.Flags |= PD_RETURNDEFAULT;
    // One block without the other is no pair, so if either is missing both are replaced. The new
    // handles arrive in locals, which leaves m_pd's pair unchanged when there is no default
    // printer.
    if (!m_pd.hDevMode || !m_pd.hDevNames) {
        mfc::ui::DefaultPrinterPair defaults;
        {
            Devices& d = InstalledDevices();
            std::lock_guard<std::mutex> lock(d.mutex);
            defaults = d.defaults;
        }
        HGLOBAL mode = nullptr, names = nullptr;
        if (!defaults || !defaults(mode, names)) return FALSE;
        m_pd.hDevMode = mode;
        m_pd.hDevNames = names;
    }
    if ((m_pd.Flags & PD_RETURNDC) && !m_pd.hDC) return CreatePrinterDC() != nullptr;
    return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() {
    mfc::ui::PrinterDeviceFactory factory;
    {
        Devices& d = InstalledDevices();
        std::lock_guard<std::mutex> lock(d.mutex);
        factory = d.factory;
    }
    // Cleared first, so GetPrinterDC answers null after a failure.
    m_pd.hDC = nullptr;
    if (!factory || !m_pd.hDevMode || !m_pd.hDevNames) return nullptr;
    std::unique_ptr<mfc::ui::PrinterDevice> device = factory(m_pd.hDevMode, m_pd.hDevNames);
    if (!device) return nullptr;
    m_pd.hDC = mfc::ui::createPrinterDC(std::move(device));
    return m_pd.hDC;
}
