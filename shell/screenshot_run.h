// A screenshot run: the program starts as usual but nobody sits at it. The log-on dialog is
// saved over the main window as the first picture; with a scripted log-on its user name and
// password are typed in and the start-up goes on, and the main window is saved again once
// the start-up has finished. Message boxes are written to standard error and answered with
// their default button; other dialogs are cancelled.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/ui_hooks.h"

namespace shell {

class ScreenshotRun : public mfc::ui::UiHooks {
public:
    // `logOnPicture`: where the log-on dialog over the main window is saved.
    explicit ScreenshotRun(CString logOnPicture);
    ~ScreenshotRun() override;

    // The user name and password typed at the log-on; without them the log-on is cancelled.
    void SetScriptedLogOn(const CString& user, const CString& password);
    bool LogOnPictureSaved() const { return m_saved; }
    // The name of the second picture: "<name>-logged-on.png" beside the first.
    static CString LoggedOnPicture(const CString& logOnPicture);

    bool runModal(CWnd* wnd, DWORD flags) override;
    int messageBox(const mfc::ui::MessageBoxRequest& request) override;
    bool chooseFile(mfc::ui::FileDialogRequest& request) override;

private:
    bool SaveOverMainWindow(CWnd* dialog);

    CString m_picture;
    CString m_user;
    CString m_password;
    bool m_scripted = false;
    bool m_saved = false;
};

}  // namespace shell
