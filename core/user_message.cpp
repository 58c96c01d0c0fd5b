// The replaceable route of user messages: see user_message.h.
#include "core/user_message.h"

#include "platform/win/system.h"

#include <mutex>

namespace {

std::mutex g_mutex;
UserMessageHandler g_handler;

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
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler) {
        handler(text);
        return;
    }
    OutputDebugString(text);
}
