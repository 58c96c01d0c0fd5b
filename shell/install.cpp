// The ways core reaches the user and the main window, on the window layer and the controls.
#include "shell/install.h"

#include "controls/x_progress_wnd.h"
#include "core/progress.h"
#include "core/user_message.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/window_core.h"

#include <QCoreApplication>

#include <memory>

namespace {

// The progress window that remembers its Cancel (the window itself only hides).
class CancelProgressWnd : public CXProgressWnd {
public:
    bool cancelled = false;

protected:
    afx_msg void OnCancelPressed() {
        cancelled = true;
        OnCancel();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CancelProgressWnd, CXProgressWnd)
    ON_BN_CLICKED(10, OnCancelPressed)
END_MESSAGE_MAP()

// core's progress windows on the controls' progress window, owned by the main window.
class ProgressWindow : public ProgressSink {
public:
    explicit ProgressWindow(const CString& title) {
        m_window.Create(title, AfxGetMainWnd());
        m_window.GoModal();
    }
    void SetText(const CString& text) override { m_window.SetText("%s", text); }
    void SetRange(int lower, int upper) override {
        m_window.SetRange(lower, upper);
        m_pos = lower;
    }
    void SetStep(int step) override { m_step = step; }
    void SetPos(int pos) override {
        m_window.SetPos(pos);
        m_pos = pos;
    }
    void StepIt() override { SetPos(m_pos + m_step); }
    void Hide() override { m_window.Hide(); }
    bool Cancelled() override {
        if (mfc::ui::manualMode()) mfc::ui::runPostedMessages();
        else if (QCoreApplication::instance()) QCoreApplication::processEvents();
        return m_window.cancelled;
    }

private:
    CancelProgressWnd m_window;
    int m_step = 1;
    int m_pos = 0;
};

}  // namespace

namespace shell {

void InstallServices() {
    // A box with a caption of its own (the engine's error box among them) has no owner, so it
    // keeps that caption before the main window exists as well as after.
    SetMessageBoxHandler([](const CString& text, const CString& caption, UINT type) -> int {
        if (!caption.IsEmpty()) return ::MessageBox(nullptr, text, caption, type);
        return AfxMessageBox(text, type);
    });
    SetUserMessageHandler([](const CString& text) { AfxMessageBox(text, MB_OK); });
    SetMainWindowCloseHandler([] {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd) return false;
        main->PostMessage(WM_CLOSE);
        return true;
    });
    SetProgressFactory([](const CString& title) -> std::unique_ptr<ProgressSink> {
        return std::make_unique<ProgressWindow>(title);
    });
}

void RemoveServices() {
    SetMessageBoxHandler(nullptr);
    SetUserMessageHandler(nullptr);
    SetMainWindowCloseHandler(nullptr);
    SetProgressFactory(nullptr);
}

}  // namespace shell
