// Message boxes: the Windows button sets and results, the test driver's hook, and the Qt
// message box shown otherwise.
#include "platform/mfc/ui/msgbox_qt.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/codepage.h"
#include "platform/win/process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace mfc::ui {

namespace {
// Each button of a box carries the result it gives.
constexpr char kResultProperty[] = "messageBoxResult";
// A title bar's window-menu icon, its three buttons and their gaps.
constexpr int kTitleBarDecorations = 160;

struct ButtonSet {
    std::vector<std::pair<const char*, int>> buttons;
};

ButtonSet buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{{"OK", IDOK}, {"Cancel", IDCANCEL}}};
        case MB_ABORTRETRYIGNORE: return {{{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}}};
        case MB_YESNOCANCEL: return {{{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}}};
        case MB_YESNO: return {{{"&Yes", IDYES}, {"&No", IDNO}}};
        case MB_RETRYCANCEL: return {{{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}}};
        case MB_CANCELTRYCONTINUE: return {{{"Cancel", IDCANCEL}, {"&Try Again", IDTRYAGAIN}, {"&Continue", IDCONTINUE}}};
        default: return {{{"OK", IDOK}}};
    }
}
}  // namespace

std::vector<CString> messageBoxButtons(UINT type) {
    std::vector<CString> out;
    for (const auto& b : buttonsOf(type).buttons) out.emplace_back(b.first);
    return out;
}

int messageBoxDefaultResult(UINT type) {
    const auto set = buttonsOf(type);
    const size_t index = (type & MB_DEFMASK) >> 8;
    return set.buttons[index < set.buttons.size() ? index : 0].second;
}

int messageBoxEscapeResult(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO:
        case MB_ABORTRETRYIGNORE: return 0;
        default: return IDCANCEL;
    }
}

std::unique_ptr<QMessageBox> makeMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    ensureApplication();
    auto box = std::make_unique<QMessageBox>(widgetOf(owner) ? widgetOf(owner)->window() : nullptr);
    box->setWindowTitle(ToQString(caption));
    box->setText(ToQString(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
        default: box->setIcon(QMessageBox::NoIcon); break;
    }
    // The box is made wide enough for its caption beside a title bar's icon and buttons,
    // which the box's own sizing leaves no room for.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        grid->addItem(new QSpacerItem(title.horizontalAdvance(box->windowTitle()) + kTitleBarDecorations, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int def = messageBoxDefaultResult(type);
    const int esc = messageBoxEscapeResult(type);
    for (const auto& b : buttonsOf(type).buttons) {
        QPushButton* pb = box->addButton(ToQString(CString(b.first)), QMessageBox::AcceptRole);
        pb->setProperty(kResultProperty, b.second);
        if (b.second == def) box->setDefaultButton(pb);
        if (b.second == esc) box->setEscapeButton(pb);
    }
    return box;
}

int messageBoxResult(const QMessageBox& box, UINT type) {
    if (QAbstractButton* clicked = box.clickedButton()) {
        const QVariant result = clicked->property(kResultProperty);
        if (result.isValid()) return result.toInt();
    }
    const int esc = messageBoxEscapeResult(type);
    return esc ? esc : messageBoxDefaultResult(type);
}

int showMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    if (UiHooks* h = hooks()) {
        MessageBoxRequest req;
        req.owner = owner;
        req.text = text;
        req.caption = caption;
        req.type = type;
        return h->messageBox(req);
    }
    std::unique_ptr<QMessageBox> box = makeMessageBox(owner, text, caption, type);
    // The owner's focus is lost while the box is up, as it is on Windows.
    const HWND focus = GetFocus();
    box->exec();
    if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
    return messageBoxResult(*box, type);
}

int appMessageBox(LPCTSTR prompt, UINT type) {
    // As the class library does: a box without an icon gets the usual one of its kind.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
            case MB_YESNO:
            case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
            default: break;
        }
    }
    HWND owner = ::GetActiveWindow();
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
    }
    return showMessageBox(owner, prompt ? prompt : "", AfxGetAppName(), type);
}

namespace {
// The shell's word on a document no program opened reaches the user as a box, as on the
// desktop. Off the window thread, or in a program without windows, it stays on stderr.
const bool g_shellReports = [] {
    win::setShellFailureReporter([](HWND owner, const std::string& message) {
        QCoreApplication* app = QCoreApplication::instance();
        const bool windowThread = app ? QThread::currentThread() == app->thread() : hooks() != nullptr;
        if (!windowThread) {
            std::fprintf(stderr, "%s\n", win::cp1252ToUtf8(message).c_str());
            return;
        }
        if (!owner) owner = ::GetActiveWindow();
        if (!owner)
            if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
        showMessageBox(owner, message.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    });
    return true;
}();
}  // namespace

}  // namespace mfc::ui

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    return mfc::ui::appMessageBox(lpszText, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
