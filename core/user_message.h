// The ways the code of this folder reaches the user and the main window: plain messages,
// message boxes with caption, icon and buttons, and the request that the main window close.
// The window layer installs handlers (a message box, a posted WM_CLOSE); tests install
// recorders. Without a handler a message goes to the debugger output and a question is
// answered with its refusing button, so nothing is ever done on an answer nobody gave.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/message_box.h"
#include "platform/win/win_types.h"

#include <functional>
#include <vector>

// The close message the main window is asked with, as the window layer defines it
// (an identical definition, so either header may come first).
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif

using UserMessageHandler = std::function<void(const CString& text)>;

// Installs `handler`; an empty handler restores the default. Returns the previous one.
UserMessageHandler SetUserMessageHandler(UserMessageHandler handler);
void ShowUserMessage(const CString& text);

// A message box: `caption` empty means the program's own caption; `type` holds the MB_
// button and icon bits. Returns the button pressed (IDOK, IDYES, ...).
using MessageBoxHandler = std::function<int(const CString& text, const CString& caption, UINT type)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(const CString& text, UINT type = MB_OK, const CString& caption = CString());

// The message of records other users hold locked, so that they were not saved: "The
// following could not be saved as they are in use by another user:" and the names given,
// one a line.
CString InUseMessage(const CString& names);
CString InUseMessage(const std::vector<CString>& names);
// Shows that message (OK button) when `names` is not empty.
void ShowInUseMessage(const std::vector<CString>& names);

// Asks the main window to close (WM_CLOSE), so the program ends through its normal
// shut-down. The handler returns false when there is no main window to post to yet; then,
// as without a handler, the request is kept, and the shell takes it with
// TakeMainWindowCloseRequest once its window exists.
using MainWindowCloseHandler = std::function<bool()>;
MainWindowCloseHandler SetMainWindowCloseHandler(MainWindowCloseHandler handler);
void PostMainWindowClose();
// True once when a close was requested while no handler was installed.
bool TakeMainWindowCloseRequest();
