// The window layer behind core's message and close routes: see window_routes.h.
#include "core/window_routes.h"

#include "core/user_message.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/win_api.h"

// Fills the two handler slots with lambdas that call the window layer, until RemoveWindowRoutes
// empties them and the defaults apply again.
void InstallWindowRoutes() {
    SetMessageBoxHandler([](const CString& text, const CString& caption, UINT type) {
        if (caption.IsEmpty()) return AfxMessageBox(text, type);
        return ::MessageBox(nullptr, text, caption, type);
    });
    SetMainWindowCloseHandler([] {
        CWnd* main = AfxGetMainWnd();
        // False also when the post itself fails; PostMainWindowClose then keeps the request.
        return main && main->GetSafeHwnd() && main->PostMessage(WM_CLOSE);
    });
}

void RemoveWindowRoutes() {
    SetMessageBoxHandler(nullptr);
    SetMainWindowCloseHandler(nullptr);
}
