// A library with resources of its own, loaded by name by module_state_test.cpp: it keeps
// string 900, bitmap 15 (one red pixel) and template 900 in its module, makes an
// application object while it loads, and reports what a lookup sees during its call.
#include "platform/mfc/afx.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"

#include <QColor>
#include <QImage>

#include <cstring>

namespace {

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("Probe") {}
};
CProbeApp theApp;

void registerAll() {
    mfc::registerString(900, "Library");
    mfc::ui::registerBitmap(15, [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.fill(QColor(255, 0, 0));
        return img;
    });
    mfc::ui::DialogBuilder(900, "Library dialog", 0, 0, 100, 50).Register();
}

}  // namespace

struct ModuleProbe {
    char string900[32];
    char string901[32];
    unsigned pixel15;
    int hasTemplate900;
    CWinApp* app;
    CWinApp* ownApp;
};

extern "C" __attribute__((visibility("default"))) int ProbeModule(ModuleProbe* out) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    AfxGetStaticModuleState()->RegisterResources(&registerAll);
    CString s;
    s.LoadString(900);
    std::strncpy(out->string900, s, sizeof out->string900 - 1);
    s.LoadString(901);
    std::strncpy(out->string901, s, sizeof out->string901 - 1);
    out->pixel15 = mfc::ui::loadBitmapImage(15).pixel(0, 0) & 0xFFFFFF;
    out->hasTemplate900 = mfc::ui::findDialogTemplate(900) != nullptr;
    out->app = AfxGetApp();
    out->ownApp = &theApp;
    // Registered during the call but outside the module's registration: the program's.
    mfc::registerString(902, "Registered during the call");
    return 1;
}
