// What this folder gives the session when the program starts: the factory of the
// application's printer list, the company database dialog and the folder chooser for the
// shared network drive, registered during static initialisation so that the program and
// its tests get them by linking the folder.
#include "controls/wiz_browse_directory.h"
#include "core/company_database.h"
#include "core/session_lifecycle.h"
#include "settings/enum_printers.h"
#include "settings/select_settlement_database.h"

#include <memory>

namespace {

const bool g_registered = [] {
    SetInstalledPrintersFactory([] { return std::make_unique<CEnumPrinters>(); });
    SetCompanyDatabaseChooser(&RunCompanyDatabaseDialog);
    SetNetworkDriveChooser([] { return CWizBrowseDirectory().GetDirectory(); });
    return true;
}();

}  // namespace
