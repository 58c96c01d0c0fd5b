// The printers behind the print dialog: a device-mode and device-names pair (the
// application's printer selection, core/printer_roles.h) becomes a print job on the print
// system in use, with the pair's device name, bin (dmDefaultSource) and orientation; the
// default printer gives a new pair. Installed once by the program (and by tests).
#pragma once

#include "core/global_memory.h"

#include <string>

// Installs the devices into the window layer's print dialog. Calling it again changes
// nothing.
void InstallPrinterDevices();

// What a pair asks of a job: printer name, bin number (0 when the pair sets none) and
// orientation (1 portrait, 2 landscape, 0 the printer's own). False for blocks that are not
// a pair.
struct PrinterPairSettings {
    std::string printer;
    int bin = 0;
    int orientation = 0;
};
bool ReadPrinterPair(HGLOBAL devMode, HGLOBAL devNames, PrinterPairSettings& out);
