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
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

namespace file {

namespace {

// The command's context, remembering whether the file was taken: the sheet must know it
// before its OK runs, while the handler shape only tells it after the sheet closed.
class TakenFileContext final : public shell::CommandContext {
public:
    explicit TakenFileContext(shell::CommandContext& inner) : m_inner(inner) {}
    bool taken = true;

    CSettlementDoc& Session() override { return m_inner.Session(); }
    unsigned CommandId() const override { return m_inner.CommandId(); }
    bool LockCurrentUser() override { return taken = m_inner.LockCurrentUser(); }
    bool ShowUpdateDenied(bool allowed) override { return m_inner.ShowUpdateDenied(allowed); }
    void ClearExclusiveFlag() override { m_inner.ClearExclusiveFlag(); }
    void UpdateMainTitle() override { m_inner.UpdateMainTitle(); }
    void RefreshFileSummary() override { m_inner.RefreshFileSummary(); }
    void RefreshActiveView() override { m_inner.RefreshActiveView(); }
    void RedrawFrame() override { m_inner.RedrawFrame(); }
    void ReleaseConnection() override { m_inner.ReleaseConnection(); }
    DATA4* OpenTable(int tableNumber) override { return m_inner.OpenTable(tableNumber); }
    bool AskYesNo(const CString& text, shell::MessageIcon icon) override { return m_inner.AskYesNo(text, icon); }
    void Tell(const CString& text, shell::MessageIcon icon) override { m_inner.Tell(text, icon); }
    bool ChooseOpenFile(const shell::OpenFileRequest& request, CString& path) override {
        return m_inner.ChooseOpenFile(request, path);
    }
    void PostCloseMainWindow() override { m_inner.PostCloseMainWindow(); }
    void SendMainView(unsigned message) override { m_inner.SendMainView(message); }
    void ShellOpen(const CString& target, bool maximised) override { m_inner.ShellOpen(target, maximised); }
    void RunCustomizeSheet() override { m_inner.RunCustomizeSheet(); }

private:
    shell::CommandContext& m_inner;
};

class PropertyDetailsSteps final : public shell::ModalSteps {
public:
    explicit PropertyDetailsSteps(TakenFileContext& ctx) : m_ctx(ctx) {}
    bool Load() override {
        m_sheet.SetNewFile(false);
        m_sheet.m_bUpdateDenied = !m_ctx.taken;
        return LoadPropertyDetails(m_ctx.Session(), m_sheet.Members()) == 0;
    }
    // The sheet's OK has written what it may; nothing is left for Save.
    bool RunModal() override { return m_sheet.DoModal() == IDOK; }

private:
    TakenFileContext& m_ctx;
    CAddNewPropSheet m_sheet;
};

}  // namespace

void RunPropertyDetailsCommand(shell::CommandContext& ctx) {
    TakenFileContext taken(ctx);
    shell::EditOptions options;
    options.after = shell::AfterEdit::SummaryAfterSave;
    shell::RunEditPattern(taken, [&] { return std::make_unique<PropertyDetailsSteps>(taken); }, options);
}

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
