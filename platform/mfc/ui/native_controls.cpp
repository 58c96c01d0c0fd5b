// The native behaviour of the standard window classes on Qt widgets: plain windows,
// "Static", "Button", "Edit", "ComboBox", "ListBox" and "ScrollBar". Each class answers its
// Windows messages, sends its parent the notifications Windows sends (BN_CLICKED, EN_CHANGE,
// CBN_SELCHANGE, ...) and asks the parent for its colours with WM_CTLCOLORxxx before it
// paints, so that dialogs colour their controls the Windows way. Each class has a file of
// its own (native_*.cpp); this one holds what they share and registers them.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace mfc::ui {

void registerDialogClass();          // dialog.cpp
void registerCommonControlClasses();  // common_controls.cpp
void registerStaticClass();    // native_static.cpp
void registerButtonClass();    // native_button.cpp
void registerEditClass();      // native_edit.cpp
void registerComboBoxClass();  // native_combo_box.cpp
void registerListBoxClass();   // native_list_box.cpp
void registerScrollBarClass();  // native_scroll_bar.cpp

// ---- Shared helpers -------------------------------------------------------------------------

QString toQ(const CString& s) { return ToQString(s); }
CString fromQ(const QString& s) { return FromQString(s); }

LRESULT copyText(const CString& text, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return 0;
    const int n = std::min<int>(text.GetLength(), (int)size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.GetString(), (size_t)n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return n;
}

CtlColors queryCtlColors(WindowRecord& rec, UINT msg) {
    CtlColors c;
    const HWND target = rec.isChild() ? rec.parent : rec.hwnd;
    HDC dc = createMeasureDC(rec.hwnd, QRect(0, 0, 1, 1));
    if (HFONT f = asFont((HGDIOBJ)rec.font)) dc->font = f;
    const HWND self = rec.hwnd;
    const LRESULT r = target ? SendMessage(target, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(self)) : 0;
    c.text = dc->textColor;
    c.bk = dc->bkColor;
    c.bkMode = dc->bkMode;
    HBRUSH b = asBrush(reinterpret_cast<HGDIOBJ>(r));
    if (!b) b = (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) ? GetSysColorBrush(COLOR_WINDOW) : GetSysColorBrush(COLOR_3DFACE);
    c.brush = b;
    c.hollow = b->log.lbStyle == BS_NULL;
    c.fill = toQColor(b->log.lbColor);
    deleteDC(dc);
    return c;
}

void applyColors(QWidget* w, const CtlColors& c, bool base) {
    if (!w) return;
    QPalette p = w->palette();
    const QColor text = toQColor(c.text);
    const QColor gray = toQColor(GetSysColor(COLOR_GRAYTEXT));
    if (!c.hollow) {
        p.setColor(QPalette::Window, c.fill);
        if (base) p.setColor(QPalette::Base, c.fill);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, text);
        p.setColor(QPalette::Inactive, role, text);
        p.setColor(QPalette::Disabled, role, gray);
    }
    if (p != w->palette()) w->setPalette(p);
    if (!base) w->setAutoFillBackground(!c.hollow);
}

QFont fontOf(const WindowRecord& rec) {
    HFONT f = asFont((HGDIOBJ)rec.font);
    return f ? f->qfont : asFont((HGDIOBJ)dialogFont())->qfont;
}

namespace {

// ---- Plain windows ----------------------------------------------------------------------------

class PlainClass : public WindowClass {
public:
    PlainClass(const char* n, HBRUSH bg, UINT st = CS_DBLCLKS) {
        name = n;
        background = bg;
        style = st;
    }
};

}  // namespace

void registerBuiltinClasses() {
    registerWindowClass(std::make_unique<PlainClass>("AfxWnd", nullptr));
    registerWindowClass(std::make_unique<PlainClass>("AfxFrameOrView", GetSysColorBrush(COLOR_WINDOW), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    registerWindowClass(std::make_unique<PlainClass>("AfxControlBar", GetSysColorBrush(COLOR_BTNFACE)));
    registerWindowClass(std::make_unique<PlainClass>("AfxMDIFrame", GetSysColorBrush(COLOR_APPWORKSPACE)));
    registerWindowClass(std::make_unique<PlainClass>("#32769", GetSysColorBrush(COLOR_DESKTOP)));
    registerStaticClass();
    registerButtonClass();
    registerEditClass();
    registerComboBoxClass();
    registerListBoxClass();
    registerScrollBarClass();
    registerDialogClass();
    registerCommonControlClasses();
}

}  // namespace mfc::ui
