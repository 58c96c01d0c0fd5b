// What this folder gives the session: see install.h.
#include "settings/ui/install.h"

#include "controls/small_dialogs.h"
#include "controls/wiz_browse_directory.h"
#include "core/db_connection.h"
#include "core/company_database.h"
#include "core/session_lifecycle.h"
#include "settings/ui/commands.h"
#include "settings/enum_printers.h"
#include "settings/ui/office_settings_command.h"
#include "settings/ui/rates_commands.h"
#include "settings/ui/select_settlement_database.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

#include <memory>

namespace settings {

// Hands the session and the shell the dialogs and command handlers of the settings folder as
// callbacks. Nothing is opened here: each factory, chooser or handler runs only when its receiver
// calls it, so the call must come before the first use of those services.
void InstallServices() {
    SetInstalledPrintersFactory([] { return std::make_unique<CEnumPrinters>(); });
    SetCompanyDatabaseChooser(&RunCompanyDatabaseDialog);
    SetNetworkDriveChooser([] { return CWizBrowseDirectory().GetDirectory(); });
    // The address is both input and output. It fills the box first and is replaced only on OK;
    // after Cancel the caller gets false and finds its text as it was.
    SetServerNamePrompt([](const CString& prompt, CString& address) {
        CTextEntryName dlg;
        dlg.m_caption = prompt;
        dlg.m_entry = address;
        if (dlg.DoModal() != IDOK) return false;
        address = dlg.m_entry;
        return true;
    });
    shell::RegisterCommandHandler(ID_PRINTER_DEFAULTS, &OnPrinterDefaults);
    shell::RegisterCommandHandler(ID_FTP_DETAILS, &OnFtpDetails);
    shell::RegisterCommandHandler(ID_EDIT_USER, &OnEditUser);
    shell::RegisterCommandHandler(ID_RATES_AND_FEES, &EditRatesLibrary);
    shell::RegisterCommandHandler(ID_WATER_CONSUMPTION_RATES, &EditWaterScales);
    shell::RegisterCommandHandler(ID_FEE_CHART, &OnFeeChart);
    shell::RegisterCommandHandler(ID_MISCELLANEOUS_RATES, &EditOfficeSettings);
}

}  // namespace settings
