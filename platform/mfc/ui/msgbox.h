// Message boxes: AfxMessageBox and MessageBox with the MB_ flags, returning IDOK, IDYES, ...
// They show a Qt message box, or go to the test driver, which records each one (caption,
// text, icon, buttons) and answers as the test said.
#pragma once

#include "platform/mfc/ui/wnd.h"

#include <vector>

// The caption is the application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string resource nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

namespace mfc::ui {
// The button texts Windows puts on a message box of that type, in order.
std::vector<CString> messageBoxButtons(UINT type);
// The result of the default button (Enter) and of Escape for a message box of that type;
// Escape gives 0 when the box cannot be cancelled.
int messageBoxDefaultResult(UINT type);
int messageBoxEscapeResult(UINT type);
}  // namespace mfc::ui
