// The Qt box behind a message box, for the window layer and its test driver: built the way a
// real run shows it, and the result of the button that closed it.
#pragma once

#include "platform/mfc/ui/msgbox.h"

#include <memory>

class QMessageBox;

namespace mfc::ui {
// Not shown yet: the caller runs it.
std::unique_ptr<QMessageBox> makeMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);
// Escape's result, else the default's, when no button closed it.
int messageBoxResult(const QMessageBox& box, UINT type);
}  // namespace mfc::ui
