// What this folder gives the session when the program starts: the factory of the
// application's printer list, registered during static initialisation so that the
// program and its tests get it by linking the folder.
#include "settings/enum_printers.h"

#include <memory>

namespace {

const bool g_printerListRegistered = [] {
    SetInstalledPrintersFactory([] { return std::make_unique<CEnumPrinters>(); });
    return true;
}();

}  // namespace
