// The letters library's own reading and writing of the per-user settings the program hands
// over ("Settings", "PrinterConfig"). The program's helpers live in its static core, which a
// library loaded by name does not carry, so the library keeps a copy of the same rules: the
// same key, a 260-byte read buffer (a longer text reads as missing), texts over 255
// characters refused unwritten, value names matched without regard to case.
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

CString SettingsKey(const CString& section);
// The stored text, or `defaultValue` when the key or value is missing, is no text or does
// not fit the buffer.
CString ReadSettingString(const CString& section, const CString& name, const CString& defaultValue);
// 0 on success, else the platform's error code; the key is made when missing.
int WriteSettingString(const CString& section, const CString& name, const CString& text);

}  // namespace letterdesk
