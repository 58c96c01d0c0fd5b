// The ways core reaches the user and the main window, on the window layer and the controls.
#include "shell/install.h"

#include "controls/x_progress_wnd.h"
#include "core/progress.h"
#include "core/user_message.h"
#include "platform/mfc/ui/afxwin.h"

#include <memory>

namespace {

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

private:
    CXProgressWnd m_window;
    int m_step = 1;
    int m_pos = 0;
};

}  // namespace

namespace shell {

void InstallServices() {
    SetMessageBoxHandler([](const CString& text, const CString& caption, UINT type) -> int {
        CWnd* main = AfxGetMainWnd();
        if (!caption.IsEmpty() && main && main->m_hWnd) return main->MessageBox(text, caption, type);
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
