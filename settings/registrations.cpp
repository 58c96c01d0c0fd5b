// What this folder gives the session when the program starts: the factory of the
// application's printer list, the company database dialog, the folder chooser for the
// shared network drive and the server-name prompt of the first connection, registered during static initialisation so that the program and
// its tests get them by linking the folder.
#include "controls/small_dialogs.h"
#include "controls/wiz_browse_directory.h"
#include "core/db_connection.h"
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
    SetServerNamePrompt([](const CString& prompt, CString& address) {
        CTextEntryName dlg;
        dlg.m_caption = prompt;
        dlg.m_entry = address;
        if (dlg.DoModal() != IDOK) return false;
        address = dlg.m_entry;
        return true;
    });
    return true;
}();

}  // namespace
