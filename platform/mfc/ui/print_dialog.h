// The print dialog as the program uses it: never shown, it holds a printer as the pair of
// device-mode and device-names blocks (m_pd.hDevMode/hDevNames), takes the defaults and
// creates a printer DC from the pair. What the blocks mean is known only to the layer that
// knows the print system, which installs the two functions below.
#pragma once

#include "platform/mfc/ui/gdi.h"
#include "platform/win/handle_types.h"

#include <functional>
#include <memory>

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000

struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};
typedef PRINTDLGA PRINTDLG;

namespace mfc::ui {
// A printer device for the pair, or null when the pair names no installed printer.
using PrinterDeviceFactory = std::function<std::unique_ptr<PrinterDevice>(HGLOBAL devMode, HGLOBAL devNames)>;
// Makes new blocks for the default printer; false when there is none.
using DefaultPrinterPair = std::function<bool(HGLOBAL& devMode, HGLOBAL& devNames)>;
void setPrinterDevices(PrinterDeviceFactory factory, DefaultPrinterPair defaults);
}  // namespace mfc::ui

class CPrintDialog : public CObject {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override = default;

    // With a pair already held (a printer handed over), TRUE and the pair stays; otherwise
    // the default printer's new blocks, which the caller frees (FALSE when there is none).
    // With PD_RETURNDC in the flags a printer DC is made too (m_pd.hDC).
    BOOL GetDefaults();
    // A printer DC for the pair, also kept in m_pd.hDC; null when the pair names no
    // installed printer or no devices are installed. The caller deletes it (DeleteDC).
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    PRINTDLG m_pd{};
};
