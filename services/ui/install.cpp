// The outside services' installation: see install.h.
#include "services/ui/install.h"

#include "parties/party_services.h"
#include "services/ui/aus_post_box.h"
#include "services/ui/aus_post_button.h"
#include "services/ui/aus_post_form.h"
#include "services/ui/client_id_verify.h"
#include "services/ui/bill_searches_box.h"
#include "services/client_export.h"
#include "services/ui/resources.h"
#include "services/search_charge_import.h"
#include "services/ui/search_list_box.h"
#include "services/ui/title_insurance_command.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

namespace services {

// Connects the outside services to the rest of the program: it registers their dialog templates,
// then a handler for each of their commands, then their functions in the parties' service table.
// No dialog opens here; the lambdas run later, when a command arrives or the party code asks for a
// service. The party functions get their data as arguments, except the form maker, which looks up
// the current document at the moment it is called.
void InstallServices() {
    RegisterResources();
    shell::RegisterCommandHandler(ID_TITLE_INSURANCE, [](shell::CommandContext& ctx) { OnTitleInsurance(ctx); });
    shell::RegisterCommandHandler(ID_VIEW_SEARCHES, [](shell::CommandContext& ctx) {
        {
            // The inner block destroys the dialog, which holds the session's document, before the
            // connection is given back.
            CSearchListBox box(ctx.Session());
            box.DoModal();
        }
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_ADD_VOI, [](shell::CommandContext& ctx) { OnAddVoiDetails(ctx); });
    shell::RegisterCommandHandler(ID_BILL_SEARCHES, [](shell::CommandContext& ctx) {
        {
            CBillSearches box(ctx.Session());
            box.DoModal();
        }
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_EXPORT_FILE_DATA, [](shell::CommandContext& ctx) { OnExportFileData(ctx); });
    shell::RegisterCommandHandler(ID_IMPORT_EXTRACTS, [](shell::CommandContext& ctx) { OnImportExtracts(ctx); });
    // Starts from the table already in place and sets four entries, so the other entries survive
    // when it is put back.
    parties::PartyServices party = parties::GetPartyServices();
    party.identifyClient = IdentifyClient;
    party.confirmAustPostAddress = [](CWnd* owner, parties::AustPostAddress& address) {
        CAustPostBox box(owner);
        box.m_address = address.address;
        box.m_suburb = address.suburb;
        box.m_state = address.state;
        box.m_postcode = address.postcode;
        // Leaving before the copy back keeps the caller's address as it was when the user cancels.
        if (box.DoModal() != IDOK) return false;
        address.address = box.m_address;
        address.suburb = box.m_suburb;
        address.state = box.m_state;
        address.postcode = box.m_postcode;
        return true;
    };
    party.createAustPostForm = [](const parties::AustPostClient& client, const parties::AustPostAddress& address) {
        if (CSettlementDoc* doc = GetSettlementDoc()) CreateAusPostIdForm(*doc, client, address);
    };
    party.austPostButton = [](COtherCompanyViewEdit& editor) { OnAustPostButton(editor); };
    parties::SetPartyServices(party);
}

}  // namespace services
