// The margin value of a printer and bin in "PrinterConfig": its name, its text
// ("left,right,top,bottom,paper,WxL") read and written, and the papers a printer's driver
// offers for it. The margins editor and the printer set-up build on these.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

// "%s(%s)" of the device and the bin name.
CString MarginValueName(const CString& device, const CString& bin);

struct MarginValue {
    double left = 1.0, right = 1.0, top = 1.0, bottom = 1.0;
    CString paper;  // "" when the value names none
    CString size;   // "WxL" as stored, "" when missing
};
// An empty text keeps the defaults (1.0 each, no paper). Otherwise each of the first four
// fields is read through ParseAmount, so a missing or empty one gives 0, as does one that is no
// number ("x2").
MarginValue ParseMarginValue(const CString& value);
// "%.1f,%.1f,%.1f,%.1f,%s,%dx%d", commas taken out of the paper name, trailing blanks cut.
CString FormatMarginValue(double left, double right, double top, double bottom, const CString& paper, int width,
                          int length);

struct PrinterPaper {
    CString name;  // without commas
    int width = 0;   // 0.1 mm
    int length = 0;
};
// The driver's papers of a device in its order, at most 1024; none when it gives none.
std::vector<PrinterPaper> PrinterPapers(const CString& device, const CString& port);

// The value OK writes: the chosen paper, or, when the driver offers none, the paper and size
// the value already held ("A4,2100x2970" when it held none).
CString MarginValueAfterEdit(const MarginValue& entered, const MarginValue& stored,
                             const std::vector<PrinterPaper>& papers, int paperPosition);
