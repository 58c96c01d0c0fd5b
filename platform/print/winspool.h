// The spooler calls printer code is written against (printer enumeration, printer info,
// driver capabilities, device modes, the default printer), answered from the print system
// in use (print_system.h). Buffers follow the Win32 two-call protocol: ask for the size, then
// pass a buffer of at least that size.
#pragma once

#include "platform/print/print_system.h"
#include "platform/win/message_box.h"
#include "platform/win/win_types.h"

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_NETWORK 0x00000040

#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_BINS 6
#define DC_BINNAMES 12
#define DC_PAPERNAMES 16

#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_A4 9
#define DMBIN_AUTO 7

#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_OUT_BUFFER DM_COPY

#define CCHDEVICENAME 32

struct DEVMODEA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
};
typedef DEVMODEA DEVMODE;
typedef DEVMODEA* LPDEVMODEA;
typedef DEVMODEA* LPDEVMODE;

struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

struct PRINTER_INFO_1A {
    DWORD Flags;
    LPSTR pDescription;
    LPSTR pName;
    LPSTR pComment;
};
typedef PRINTER_INFO_1A PRINTER_INFO_1;

struct PRINTER_INFO_2A {
    LPSTR pServerName;
    LPSTR pPrinterName;
    LPSTR pShareName;
    LPSTR pPortName;
    LPSTR pDriverName;
    LPSTR pComment;
    LPSTR pLocation;
    LPDEVMODEA pDevMode;
    LPSTR pSepFile;
    LPSTR pPrintProcessor;
    LPSTR pDatatype;
    LPSTR pParameters;
    LPVOID pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
typedef PRINTER_INFO_2A PRINTER_INFO_2;

// Levels 1 and 2. Every printer of the print system is local; network and connection
// enumerations find none of their own.
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE printerEnum, DWORD cbBuf,
                   LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, LPVOID defaults);
// Level 2 only.
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL ClosePrinter(HANDLE printer);
// Returns the number of entries (the output may be null to ask for it), -1 for an unknown
// printer. DC_BINNAMES: 24-byte names; DC_PAPERNAMES: 64-byte names; DC_BINS, DC_PAPERS:
// WORDs; DC_PAPERSIZE: pairs of LONG (width, height in 0.1 mm), the layout of POINT.
int DeviceCapabilitiesA(LPCSTR device, LPCSTR port, WORD capability, LPSTR output,
                        const DEVMODEA* devMode);
// mode 0: the size of a DEVMODE; DM_OUT_BUFFER fills `out` with the printer's defaults,
// merged with `in` when DM_IN_BUFFER is given. IDOK, or -1 for an unknown printer.
LONG DocumentPropertiesA(LPVOID hWnd, HANDLE printer, LPSTR deviceName, LPDEVMODEA out,
                         LPDEVMODEA in, DWORD mode);
// FALSE with *size set to the length needed (terminator included) when the buffer is short.
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size);

#define EnumPrinters EnumPrintersA
#define OpenPrinter OpenPrinterA
#define GetPrinter GetPrinterA
#define DeviceCapabilities DeviceCapabilitiesA
#define DocumentProperties DocumentPropertiesA
#define GetDefaultPrinter GetDefaultPrinterA

namespace print {
// The job a device mode describes (printer, bin, orientation, copies).
JobSettings JobSettingsFromDevMode(const DEVMODEA& devMode, const std::string& title);
}  // namespace print
