// The recording command context of the shell's tests.
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

namespace shell::testing {

bool RecordingContext::LockCurrentUser() {
    Log("lock");
    return lockResult;
}

// No box is shown: the caller's own verdict is logged and handed back, so a test steers the
// handler through whatever it computed as allowed.
bool RecordingContext::ShowUpdateDenied(bool allowed) {
    Log(allowed ? "denied? allowed" : "denied? refused");
    return allowed;
}

// The log entry comes before the lookup, so an open that ends in null still shows in the order of
// steps.
DATA4* RecordingContext::OpenTable(int tableNumber) {
    Log("open " + std::to_string(tableNumber));
    return openTable ? openTable(tableNumber) : nullptr;
}

bool RecordingContext::AskYesNo(const CString& text, MessageIcon) {
    questions.push_back(text);
    Log("ask");
    // The question is already recorded here, and an unscripted one counts as No so that the
    // handler can finish after the failure is noted.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.GetString();
        return false;
    }
    bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void RecordingContext::Tell(const CString& text, MessageIcon) {
    messages.push_back(text);
    Log("tell");
}

bool RecordingContext::ChooseOpenFile(const OpenFileRequest& request, CString& path) {
    fileRequests.push_back(request);
    Log("choose file");
    // On a cancelled dialog path keeps what the caller had in it.
    if (chosenFile.IsEmpty()) return false;
    path = chosenFile;
    return true;
}

void RecordingContext::SendMainView(unsigned message) { Log("view message " + std::to_string(message)); }

void RecordingContext::ShellOpen(const CString& target, bool maximised) {
    Log(std::string(maximised ? "open max " : "open ") + target.GetString());
}

}  // namespace shell::testing
