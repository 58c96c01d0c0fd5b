// What this folder gives the program: see install.h.
#include "file/ui/install.h"

#include "file/ui/address_format_box.h"
#include "file/ui/agent_details_sheet.h"
#include "file/ui/change_current_file.h"
#include "file/ui/file_resources.h"
#include "file/ui/property_sheet.h"
#include "file/ui/sellers_buyers.h"
#include "file/ui/title_register_ui.h"
#include "file/ui/notepad_ui.h"
#include "shell/command_context.h"
#include "shell/taken_file_context.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

namespace file {

namespace {

// Fits the property sheet to the shell's edit pattern: Load fills the sheet's members from the
// file and RunModal shows them. It keeps a reference to the taken file, which must therefore
// outlive it.
class PropertyDetailsSteps final : public shell::ModalSteps {
public:
    explicit PropertyDetailsSteps(shell::TakenFileContext& ctx) : m_ctx(ctx) {}
    bool Load() override {
        m_sheet.SetNewFile(false);
        // A file held by another user still opens; the sheet is only told that it may not write.
        m_sheet.m_bUpdateDenied = !m_ctx.taken;
        // Zero means loaded; any other result makes Load return false.
        return LoadPropertyDetails(m_ctx.Session(), m_sheet.Members()) == 0;
    }
    // The sheet's OK has written what it may; nothing is left for Save.
    bool RunModal() override { return m_sheet.DoModal() == IDOK; }

private:
    shell::TakenFileContext& m_ctx;
    CAddNewPropSheet m_sheet;
};

}  // namespace

void RunPropertyDetailsCommand(shell::CommandContext& ctx) {
    shell::TakenFileContext taken(ctx, true);
    shell::EditOptions options;
    options.after = shell::AfterEdit::SummaryAfterSave;
    // The steps are built inside the call, so the lambda may capture the local by reference.
    shell::RunEditPattern(taken, [&] { return std::make_unique<PropertyDetailsSteps>(taken); }, options);
}

// Templates come first, so that they are in place before a command can open a dialog.
void InstallServices() {
    RegisterResources();
    shell::RegisterCommandHandler(kPropertyDetailsCommand, &RunPropertyDetailsCommand);
    shell::RegisterCommandHandler(kSellerBuyerCommand, &EditSellersBuyers);
    shell::RegisterCommandHandler(kAgentDetailsCommand, &RunAgentDetailsCommand);
    InstallAddressSplitter();
    InstallFileListServices();
    InstallTitleRegisterServices();
    InstallNotepadServices();
}

}  // namespace file
