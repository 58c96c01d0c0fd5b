// The screenshot run's stand-in for the user: see screenshot_run.h.
#include "shell/screenshot_run.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"
#include "shell/startup/ui/logon_dialog.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace shell {

namespace {

// Several passes, because handling one batch of events can queue more, such as a layout that leads
// to a paint. The fixed count makes it return even if events keep coming.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A dialog whose window still exists ends through EndDialog. A window of another kind, or a dialog
// already without its window, only has its modal loop ended.
void EndModal(CWnd* wnd, int result) {
    if (auto* dialog = dynamic_cast<CDialog*>(wnd); dialog && ::IsWindow(wnd->m_hWnd)) dialog->EndDialog(result);
    else wnd->EndModalLoop(result);
}

}  // namespace

ScreenshotRun::ScreenshotRun(CString logOnPicture) : m_picture(std::move(logOnPicture)) { mfc::ui::setHooks(this); }

ScreenshotRun::~ScreenshotRun() {
    // Hooks that another object installed in the meantime stay in place.
    if (mfc::ui::hooks() == this) mfc::ui::setHooks(nullptr);
}

void ScreenshotRun::SetScriptedLogOn(const CString& user, const CString& password) {
    m_user = user;
    m_password = password;
    m_scripted = true;
}

CString ScreenshotRun::LoggedOnPicture(const CString& logOnPicture) {
    CString stem = logOnPicture;
    // "shot.png" and "shot" both give "shot-logged-on.png". The length test leaves a bare ".png"
    // whole.
    if (stem.GetLength() > 4 && stem.Right(4).CompareNoCase(".png") == 0) stem = stem.Left(stem.GetLength() - 4);
    return stem + "-logged-on.png";
}

bool ScreenshotRun::SaveOverMainWindow(CWnd* dialog) {
    CWnd* main = AfxGetMainWnd();
    QWidget* mainWidget = main && main->m_hWnd ? mfc::ui::widgetOf(main->m_hWnd) : nullptr;
    QWidget* dialogWidget = mfc::ui::widgetOf(dialog->m_hWnd);
    if (!mainWidget || !dialogWidget) return false;
    QPixmap picture = mainWidget->grab();
    const QPixmap box = dialogWidget->grab();
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        const QPoint at((picture.width() - box.width()) / 2, (picture.height() - box.height()) / 2);
        painter.drawPixmap(at, box);
        painter.setPen(QColor(64, 64, 64));
        // The outline falls just outside the box: for a box 400 wide at x = 300, its vertical
        // lines are at 299 and 700.
        painter.drawRect(QRect(at, box.size()).adjusted(-1, -1, 0, 0));
    }
    return picture.save(QString::fromStdString(m_picture.str()), "PNG");
}

// Returns true on every path, as the modal window has been dealt with here and nobody is there to
// run it. The window is shown and settled first so that the grab finds it laid out.
bool ScreenshotRun::runModal(CWnd* wnd, DWORD) {
    const HWND h = wnd->m_hWnd;
    if (::IsWindow(h) && !::IsWindowVisible(h)) ::ShowWindow(h, SW_SHOWNORMAL);
    Settle();
    CString caption;
    if (::IsWindow(h)) wnd->GetWindowText(caption);
    if (dynamic_cast<CUserPassword*>(wnd)) {
        if (!m_saved) {
            m_saved = SaveOverMainWindow(wnd);
            if (!m_saved) std::fprintf(stderr, "NorvaPlus: cannot save the screenshot %s\n", m_picture.GetString());
        }
        if (m_scripted) {
            // Cleared before IDOK is sent, because SendMessage runs the handler at once and that
            // handler may bring up another modal window.
            m_scripted = false;  // typed once: a second log-on dialog is cancelled
            wnd->SetDlgItemText(IDC_LOGON_USERNAME, m_user);
            wnd->SetDlgItemText(IDC_LOGON_PASSWORD, m_password);
            m_password.Empty();
            wnd->SendMessage(WM_COMMAND, IDOK);
        }
        // Reached without a script, or when the dialog is still running after IDOK. Cancelling it
        // keeps the run from waiting for input that never comes.
        if (wnd->ContinueModal() && ::IsWindow(h)) EndModal(wnd, IDCANCEL);
        return true;
    }
    std::fprintf(stderr, "NorvaPlus: the window \"%s\" was cancelled\n", caption.GetString());
    EndModal(wnd, IDCANCEL);
    return true;
}

int ScreenshotRun::messageBox(const mfc::ui::MessageBoxRequest& request) {
    CString text = request.text;
    // Line feeds become spaces so that a message takes one line of the log.
    text.Replace("\n", " ");
    std::fprintf(stderr, "NorvaPlus: %s\n", text.GetString());
    return mfc::ui::messageBoxDefaultResult(request.type);
}

bool ScreenshotRun::chooseFile(mfc::ui::FileDialogRequest&) { return false; }

}  // namespace shell
