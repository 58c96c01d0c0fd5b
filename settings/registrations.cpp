// What this folder gives the session when the program starts: the factory of the
// application's printer list and the company database dialog, registered during static
// initialisation so that the program and its tests get them by linking the folder.
#include "core/company_database.h"
#include "settings/enum_printers.h"
#include "settings/select_settlement_database.h"

#include <memory>

namespace {

const bool g_registered = [] {
    SetInstalledPrintersFactory([] { return std::make_unique<CEnumPrinters>(); });
    SetCompanyDatabaseChooser(&RunCompanyDatabaseDialog);
    return true;
}();

}  // namespace
