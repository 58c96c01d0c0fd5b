// The launcher's dialogs, strings and icon.
#include "programs/launch_check.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

using mfc::ui::DialogBuilder;

// The program icon: a blue tile with a white plus.
QImage makeIcon();

// The numbers here must match those used by the windows: 102 is CLaunchCheckDlg::IDD, and 100, 101
// and 128 are the constants in launch_check.cpp.
void RegisterAll() {
    DialogBuilder(102, "launchcheck", 0, 0, 212, 70)
        .Style(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU)
        .CText("Please wait while Norva+ for Windows is started........", IDC_STATIC, 7, 14, 198, 16)
        .DefPushButton("OK", IDOK, 42, 46, 50, 14)
        .PushButton("Cancel", IDCANCEL, 120, 46, 50, 14)
        .Register();
    DialogBuilder(100, "About launchcheck", 0, 0, 235, 55)
        .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Icon("", IDC_STATIC, 11, 17, 20, 20)
        .LText("launchcheck Version 1.0", IDC_STATIC, 40, 10, 119, 8)
        .LText("Starts Norva+ from its own folder", IDC_STATIC, 40, 25, 160, 8)
        .DefPushButton("OK", IDOK, 178, 7, 50, 14)
        .Register();
    mfc::registerString(101, "&About launchcheck...");
    mfc::ui::registerIcon(128, makeIcon);
}

QImage makeIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; clearing them keeps the corners outside the rounded tile
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x9a));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 30, 30, 5, 5);
    p.setBrush(Qt::white);
    // Both bars are 4 by 18 and centred on 16: 14 + 4/2 across the short side, 7 + 18/2 along the
    // long one.
    p.drawRect(14, 7, 4, 18);
    p.drawRect(7, 14, 18, 4);
    return image;
}

}  // namespace

namespace programs {

// Every dialog constructor and InitInstance may call this, since all calls share the one static
// flag.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

}  // namespace programs
