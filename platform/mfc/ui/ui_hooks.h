// The seams through which the headless test driver takes the place of the user: modal
// loops, message boxes, beeps, file and folder choosers, and the mouse and keyboard state
// that GetAsyncKeyState and GetCursorPos report. Without hooks installed everything goes
// to Qt and the real input devices.
#pragma once

#include "platform/mfc/ui/wnd.h"

#include <vector>

namespace mfc::ui {

struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;  // buttons, icon and default button bits
};

struct FileDialogRequest {
    bool open = true;
    CString title;
    CString initialFolder;  // program path
    CString fileName;       // proposed name
    CString defaultExt;
    CString filter;         // "Text (*.txt)|*.txt||"
    DWORD flags = 0;
    bool folders = false;   // a folder chooser
    std::vector<CString> result;  // program paths chosen
};

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A modal loop is about to run on wnd. Returns true when the hook ran it (the window's
    // m_nModalResult then holds the result); false lets the real loop run.
    virtual bool runModal(CWnd* wnd, DWORD flags) = 0;
    // Returns the button pressed (IDOK, IDYES, ...).
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual void beep(UINT type) { (void)type; }
    // Fills request.result and returns true for OK; false for Cancel.
    virtual bool chooseFile(FileDialogRequest& request) = 0;
    // A popup menu is shown: return true and set `command` (0 for none) to answer it.
    virtual bool trackPopupMenu(HMENU menu, UINT& command) { (void)menu; (void)command; return false; }
    // Input state: return true and fill the value to override the real devices.
    virtual bool cursorPos(POINT& pt) { (void)pt; return false; }
    virtual bool keyState(int vk, SHORT& state) { (void)vk; (void)state; return false; }
};

void setHooks(UiHooks* hooks);
UiHooks* hooks();

}  // namespace mfc::ui
