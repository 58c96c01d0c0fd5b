// What a command handler of the main window works with: the session, the file lock and
// the refreshes of the handler pattern, the catalogue's tables, the user (questions and
// messages) and the main windows. The main frame provides the real one; tests provide a
// recording one, so handlers run without windows.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct DATA4;

namespace shell {

enum class MessageIcon { None, Question, Exclamation, Information, Stop };

// An open-file dialog as the commands ask for it.
struct OpenFileRequest {
    CString defaultExt;
    CString fileName;
    CString filter;  // "Name (*.x)|*.x|All Files (*.*)|*.*||"
    bool hideReadOnly = false;
};

class CommandContext {
public:
    virtual ~CommandContext() = default;

    virtual CSettlementDoc& Session() = 0;
    // The command being run (several commands share one handler).
    virtual unsigned CommandId() const = 0;

    // The current file's lock and the refreshes after an edit.
    virtual bool LockCurrentUser() = 0;
    virtual bool ShowUpdateDenied(bool allowed) = 0;
    virtual void ClearExclusiveFlag() = 0;
    virtual void UpdateMainTitle() = 0;
    virtual void RefreshFileSummary() = 0;
    virtual void RefreshActiveView() = 0;
    virtual void RedrawFrame() = 0;
    virtual void ReleaseConnection() = 0;

    // A table of the catalogue on the session's connection, or null when it cannot be
    // opened (the opener has told the user). The caller closes it with d4close.
    virtual DATA4* OpenTable(int tableNumber) = 0;

    // The user: a Yes/No question (true for Yes) and an OK box.
    virtual bool AskYesNo(const CString& text, MessageIcon icon) = 0;
    virtual void Tell(const CString& text, MessageIcon icon) = 0;
    // True with the chosen path when the user pressed OK.
    virtual bool ChooseOpenFile(const OpenFileRequest& request, CString& path) = 0;

    // The windows.
    virtual void PostCloseMainWindow() = 0;
    // Sends the main view a message and waits until it has been handled.
    virtual void SendMainView(unsigned message) = 0;
    // The desktop's "open" of a file, program or web address, owned by the main window.
    virtual void ShellOpen(const CString& target, bool maximised) = 0;
    virtual void RunCustomizeSheet() = 0;
};

}  // namespace shell
