// Each user's own settings, kept in the current user's registry under one key per section
// ("Settings", "PrinterConfig", "FileNumbers", ...), and the debug trace that the
// "DebugLevel" setting switches on. These helpers are the only way the program reaches
// those keys. Registry failures are silent: reads give the default, writes return the
// platform's error code.
#pragma once

#include "platform/mfc/cstring.h"

// The key of a section under the current user's hive.
CString SettingsKey(const CString& section);

// The stored text, or `defaultValue` when the key or value is missing, is not a text, or
// does not fit the 260-byte buffer.
CString ReadSettingString(const CString& section, const CString& name, const CString& defaultValue);
int ReadSettingInt(const CString& section, const CString& name, int defaultValue);
// 0 on success, else the platform's error code. The key is created when missing. A text
// of more than 255 characters is refused (ERROR_INSUFFICIENT_BUFFER) and not written, so a
// value is never stored cut short.
int WriteSettingString(const CString& section, const CString& name, const CString& text);
int WriteSettingInt(const CString& section, const CString& name, int value);
// Removes the value when the section exists. Always 1.
int DeleteSetting(const CString& section, const CString& name);

// The "DebugLevel" of "Settings" (default 0), read again at most every 30 seconds.
int GetDebugLevel();
// Forgets the kept level so that the next call reads it (a new session, a test).
void ResetDebugLevel();
// Writes one line to the debugger output when the level holds every bit of `mask`:
// "<line> <source> - <message>", preceded by the time "%H:%M:%S " with level bit 0x8000.
// The format takes printf conversions with CString::Format's argument rules (CString
// arguments may be passed as they are); the message is cut at 2,047 bytes.
// The line itself, without the mask test (the time is shown by level bit 0x8000).
void WriteDebugTraceLine(int line, const char* sourceFile, const CString& message);
template <class... Args>
void DebugTrace(int mask, int line, const char* sourceFile, const char* format, const Args&... args) {
    if ((GetDebugLevel() & mask) != mask) return;
    CString message;
    message.Format(format, args...);
    WriteDebugTraceLine(line, sourceFile, message);
}

