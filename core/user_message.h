// The way the helpers of this folder put a message in front of the user. The window layer
// installs a handler that shows a message box; until one is installed (and in tests that
// want to see the text) the message goes to the debugger output.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

using UserMessageHandler = std::function<void(const CString& text)>;

// Installs `handler`; an empty handler restores the default. Returns the previous one.
UserMessageHandler SetUserMessageHandler(UserMessageHandler handler);
void ShowUserMessage(const CString& text);
