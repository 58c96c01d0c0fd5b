// The replaceable routes to the user and the main window: see user_message.h.
#include "core/user_message.h"

#include "platform/win/system.h"

#include <mutex>

namespace {

// Messages, questions and close requests are passed to whichever handler is installed, with a
// fallback for each when there is none. One mutex guards the three handlers and the pending flag.
// A question without its own handler falls back to the plain message route, and a close that could
// not be delivered waits in the flag until it is taken.
std::mutex g_mutex;
UserMessageHandler g_handler;
MessageBoxHandler g_boxHandler;
MainWindowCloseHandler g_closeHandler;
bool g_closePending = false;

// The refusing answer of each button set: what a question gets when nobody can answer.
int RefusingAnswer(UINT type) {
    // The mask drops the icon bits: MB_YESNO | MB_ICONWARNING is 0x34, which masks to 4, MB_YESNO,
    // and so gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

}  // namespace

UserMessageHandler SetUserMessageHandler(UserMessageHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    UserMessageHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

void ShowUserMessage(const CString& text) {
    UserMessageHandler handler;
    {
        // The handler is copied under the lock and called after its release. The mutex is not
        // recursive, so a handler that showed a message itself would otherwise deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler) {
        handler(text);
        return;
    }
    OutputDebugString(text);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_boxHandler);
    g_boxHandler = std::move(handler);
    return previous;
}

int ShowMessageBox(const CString& text, UINT type, const CString& caption) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_boxHandler;
    }
    if (handler) return handler(text, caption, type);
    // The caption is lost on this path; only the text is passed on.
    ShowUserMessage(text);
    return RefusingAnswer(type);
}

MainWindowCloseHandler SetMainWindowCloseHandler(MainWindowCloseHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MainWindowCloseHandler previous = std::move(g_closeHandler);
    g_closeHandler = std::move(handler);
    return previous;
}

void PostMainWindowClose() {
    MainWindowCloseHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_closeHandler;
    }
    if (handler && handler()) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // A flag, not a count: several undelivered requests are taken as one.
    g_closePending = true;
}

bool TakeMainWindowCloseRequest() {
    std::lock_guard<std::mutex> lock(g_mutex);
    bool pending = g_closePending;
    g_closePending = false;
    return pending;
}

CString InUseMessage(const CString& names) {
    return "The following could not be saved as they are in use by another user:\n" + names;
}

CString InUseMessage(const std::vector<CString>& names) {
    CString joined;
    // The line break goes before a name, not after it, so "A" and "B" give "A\nB" with no trailing
    // break.
    for (const CString& name : names) joined += (joined.IsEmpty() ? "" : "\n") + name;
    return InUseMessage(joined);
}

void ShowInUseMessage(const std::vector<CString>& names) {
    if (!names.empty()) ShowMessageBox(InUseMessage(names), MB_OK);
}
