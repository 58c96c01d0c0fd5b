// CEnumPrinters: the workstation's installed printers with the port of each, built once
// when the program starts and never rebuilt while it runs. The printer set-up and the
// margins editor list it; the session reaches it as the application's InstalledPrinters
// (the default printer's bin, the cheque and receipt printer chosen by name).
// The device-mode and device-names blocks it builds belong to the caller's variables.
#pragma once

#include "core/global_memory.h"
#include "core/printer_roles.h"
#include "platform/mfc/cstring.h"

#include <vector>

struct DEVMODEA;

class CEnumPrinters : public InstalledPrinters {
public:
    // Local printers first, then network printers, then connections; each printer once,
    // at its first position. A printer that cannot be opened or read is left out.
    CEnumPrinters();

    int GetCount() const override { return count; }
    // "" at or past the end; "Error" for a position the list cannot reach (negative).
    CString GetPrinterName(int n) const override;
    CString GetPortName(int n) const;
    // The first bin's name and, in binNumber, its number; "Error" with binNumber untouched
    // when the printer is not listed, has no port, or its driver gives no bin information.
    CString GetBinName(const CString& printer, int& binNumber) override;
    // Builds the pair for the printer at position n into the caller's variables (the old
    // pair is released): landscape unless orientation is 1 or 2, the bin chosen by name.
    // FALSE when the printer cannot be opened or its driver gives no device mode; the
    // caller's pair then stays.
    BOOL SetNewPrinter(HGLOBAL& devMode, HGLOBAL& devNames, const CString& bin, int orientation,
                       int n) override;
    CString GetDefaultPrinterName() const override;

    // Appends the printers of one enumeration (PRINTER_ENUM_... flags) not yet listed.
    void AddPrinters(DWORD flags, LPSTR name);

    int count = 0;

private:
    std::vector<CString> m_printerNames;
    std::vector<CString> m_portNames;  // parallel to the names
};

// The driver's bin names (24-character fields) and numbers of a device, each list at most
// 1024 long; either pointer may be null. False when the driver gives none (-1).
bool QueryPrinterBins(const char* device, const char* port, const DEVMODEA* devMode, std::vector<CString>* names,
                      std::vector<WORD>* numbers);

// A device mode with the driver's defaults in landscape and the named bin, and a
// device-names block of driver, device and port, stored in the caller's variables after
// their previous blocks are released. FALSE leaves the variables as they were.
BOOL BuildPrinterHandles(const CString& driver, HGLOBAL& devMode, HGLOBAL& devNames, const CString& device,
                         const CString& port, const CString& bin);
// 1 portrait, 2 landscape (TRUE); any other value changes nothing (FALSE).
BOOL SetDevModeOrientation(int orientation, HGLOBAL& devMode);
// Makes the first bin named exactly `bin` the paper source; an unknown name keeps the
// driver's. FALSE without a device mode, or when the driver's bin query fails (shown as
// "failed with error %d: %s"). An empty device changes nothing and gives TRUE.
BOOL SetDevModeBin(HGLOBAL& devMode, const CString& bin, const CString& device);
