// Where a printer job went when its printer writes files. A printer device that can tell
// also implements PrinterOutput; a printer DC answers from its device.
#pragma once

#include "platform/win/handle_types.h"

#include <string>

namespace mfc::ui {

class PrinterOutput {
public:
    virtual ~PrinterOutput() = default;
    // The file an ended job was written to, "" when it went to a printer.
    virtual std::string outputFile() const = 0;
};

// The device's file for a printer DC whose device is a PrinterOutput, "" for any other DC.
// Read it after EndDoc and before DeleteDC.
std::string printerOutputFile(HDC hdc);

}  // namespace mfc::ui
