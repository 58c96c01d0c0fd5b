// The CommandContext of the running program, as far as it needs no window of its own:
// the session's file lock, title, refreshes and connection go to core/, tables open by
// catalogue number, questions and messages go through core's message-box seam, a close is
// posted through core's close seam, and the desktop opens files through ShellExecute. The
// main frame derives from it for what needs its windows.
#pragma once

#include "platform/win/win_types.h"
#include "shell/command_context.h"

namespace shell {

class SessionCommandContext : public CommandContext {
public:
    SessionCommandContext(CSettlementDoc& doc, unsigned commandId, HWND owner = nullptr)
        : m_doc(doc), m_commandId(commandId), m_owner(owner) {}

    CSettlementDoc& Session() override { return m_doc; }
    unsigned CommandId() const override { return m_commandId; }

    bool LockCurrentUser() override;
    bool ShowUpdateDenied(bool allowed) override;
    void ClearExclusiveFlag() override;
    void UpdateMainTitle() override;
    // Both rebuild the main view's summary through the refresher the view installs.
    void RefreshFileSummary() override;
    void RefreshActiveView() override;
    void ReleaseConnection() override;
    DATA4* OpenTable(int tableNumber) override;
    bool AskYesNo(const CString& text, MessageIcon icon) override;
    void Tell(const CString& text, MessageIcon icon) override;
    void PostCloseMainWindow() override;
    void ShellOpen(const CString& target, bool maximised) override;

protected:
    CSettlementDoc& m_doc;
    unsigned m_commandId;
    HWND m_owner;
};

}  // namespace shell
