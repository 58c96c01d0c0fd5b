// A command's context that remembers whether the current file was taken for update: a
// sheet must know it before its OK runs, while the handler pattern only tells it after the
// sheet closed. Every other call goes to the context it wraps.
#pragma once

#include "shell/command_context.h"

namespace shell {

class TakenFileContext final : public CommandContext {
public:
    // `takenBefore` is what `taken` says until the pattern has asked for the file's lock.
    TakenFileContext(CommandContext& inner, bool takenBefore) : taken(takenBefore), m_inner(inner) {}
    bool taken;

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
    bool AskYesNo(const CString& text, MessageIcon icon) override { return m_inner.AskYesNo(text, icon); }
    void Tell(const CString& text, MessageIcon icon) override { m_inner.Tell(text, icon); }
    bool ChooseOpenFile(const OpenFileRequest& request, CString& path) override {
        return m_inner.ChooseOpenFile(request, path);
    }
    void PostCloseMainWindow() override { m_inner.PostCloseMainWindow(); }
    void SendMainView(unsigned message) override { m_inner.SendMainView(message); }
    void ShellOpen(const CString& target, bool maximised) override { m_inner.ShellOpen(target, maximised); }
    void RunCustomizeSheet() override { m_inner.RunCustomizeSheet(); }

private:
    CommandContext& m_inner;
};

}  // namespace shell
