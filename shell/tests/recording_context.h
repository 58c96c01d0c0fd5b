// A CommandContext for tests: it owns a session, answers questions from a script, opens
// tables through a function the test gives, and writes every call into one log so that
// tests can check the order of a handler's steps.
#pragma once

#include "core/settlement_doc.h"
#include "shell/command_context.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::testing {

class RecordingContext : public CommandContext {
public:
    // Without `doc` the context makes a session of its own.
    explicit RecordingContext(unsigned commandId = 0, CSettlementDoc* doc = nullptr)
        : m_own(doc ? nullptr : std::make_unique<CSettlementDoc>()), session(doc ? *doc : *m_own),
          m_commandId(commandId) {}

    CSettlementDoc& Session() override { return session; }
    unsigned CommandId() const override { return m_commandId; }

    bool LockCurrentUser() override;
    bool ShowUpdateDenied(bool allowed) override;
    void ClearExclusiveFlag() override { Log("clear"); }
    void UpdateMainTitle() override { Log("title"); }
    void RefreshFileSummary() override { Log("summary"); }
    void RefreshActiveView() override { Log("active view"); }
    void RedrawFrame() override { Log("redraw"); }
    void ReleaseConnection() override { Log("release"); }
    DATA4* OpenTable(int tableNumber) override;
    bool AskYesNo(const CString& text, MessageIcon icon) override;
    void Tell(const CString& text, MessageIcon icon) override;
    bool ChooseOpenFile(const OpenFileRequest& request, CString& path) override;
    void PostCloseMainWindow() override { Log("post close"); }
    void SendMainView(unsigned message) override;
    void ShellOpen(const CString& target, bool maximised) override;
    void RunCustomizeSheet() override { Log("customize"); }

    void Log(std::string event) { log.push_back(std::move(event)); }

private:
    std::unique_ptr<CSettlementDoc> m_own;

public:
    CSettlementDoc& session;
    std::vector<std::string> log;
    bool lockResult = true;               // what LockCurrentUser answers
    std::deque<bool> answers;             // Yes/No answers in order; a question without one fails
    std::vector<CString> questions;
    std::vector<CString> messages;        // texts of Tell
    std::function<DATA4*(int)> openTable;  // null: every open fails
    std::vector<OpenFileRequest> fileRequests;
    CString chosenFile;                   // empty: the file dialog is cancelled

private:
    unsigned m_commandId;
};

}  // namespace shell::testing
