// Dialog templates, the drop-down arrow and the progress animation of the common controls.
// The animation is drawn here: a sheet of paper travelling from one folder to another past
// a turning wheel in the middle (the part a 60-pixel square window shows), over 31 frames
// of 272 x 60 pixels, about 15 frames a second.
#include "controls/resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <mutex>

namespace controls {

namespace {

using mfc::ui::DialogBuilder;

void RegisterDialogs() {
    DialogBuilder(kDialogDateEntry, "Date Entry", 0, 0, 152, 60)
        .Font("MS Shell Dlg", 8)
        .LText("Enter Date", IDC_STATIC, 7, 7, 35, 8)
        .EditText(kIdcDateEntryDate, 55, 7, 58, 12, ES_AUTOHSCROLL)
        .DefPushButton("OK", IDOK, 38, 39, 50, 14)
        .PushButton("Cancel", IDCANCEL, 95, 39, 50, 14)
        .Register();
    DialogBuilder(kDialogTextBox, "Text Box", 0, 0, 338, 190)
        .Font("MS Shell Dlg", 8)
        .LText("Text", IDC_STATIC, 7, 7, 15, 8)
        .EditText(kIdcTextBoxText, 25, 7, 306, 153, ES_MULTILINE | ES_WANTRETURN)
        .DefPushButton("OK", IDOK, 213, 169, 50, 14)
        .PushButton("Cancel", IDCANCEL, 281, 169, 50, 14)
        .Register();
    DialogBuilder(kDialogTextEntryName, "Text Entry", 0, 0, 258, 61)
        .Font("MS Shell Dlg", 8)
        .LText("Entry Name", kIdcTextEntryLabel, 7, 7, 63, 8)
        .EditText(kIdcTextEntryText, 79, 7, 172, 14, ES_AUTOHSCROLL)
        .DefPushButton("OK", IDOK, 147, 40, 50, 14)
        .PushButton("Cancel", IDCANCEL, 201, 40, 50, 14)
        .Register();
    DialogBuilder(kDialogSelectPrintRange, "Set Print Range", 0, 0, 147, 71)
        .Font("MS Shell Dlg", 8)
        .LText("Start", IDC_STATIC, 7, 7, 16, 8)
        .EditText(kIdcPrintRangeStart, 90, 7, 50, 12, ES_RIGHT | ES_AUTOHSCROLL)
        .LText("End", IDC_STATIC, 7, 21, 14, 8)
        .EditText(kIdcPrintRangeEnd, 90, 21, 50, 12, ES_RIGHT | ES_AUTOHSCROLL)
        .PushButton("OK", IDOK, 34, 50, 50, 14)  // not the default button here
        .PushButton("Cancel", IDCANCEL, 90, 50, 50, 14)
        .Register();
}

QImage DropArrow() {
    QImage img(7, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x) img.setPixel(x, row, qRgb(0, 0, 0));
    return img;
}

void DrawFolder(QPainter& p, double x, double y) {
    QPainterPath path;
    path.moveTo(x, y + 8);
    path.lineTo(x + 12, y + 8);
    path.lineTo(x + 16, y + 4);
    path.lineTo(x + 30, y + 4);
    path.lineTo(x + 30, y + 8);
    path.lineTo(x + 44, y + 8);
    path.lineTo(x + 44, y + 40);
    path.lineTo(x, y + 40);
    path.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(240, 200, 90));
    p.drawPath(path);
}

mfc::ui::Animation ProgressAnimation() {
    mfc::ui::Animation a;
    a.frameMillis = 66;
    const int frames = 31;
    for (int f = 0; f < frames; ++f) {
        QImage img(272, 60, QImage::Format_ARGB32);
        img.fill(QColor(240, 240, 240));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        DrawFolder(p, 10, 10);
        DrawFolder(p, 218, 10);
        // The sheet rises out of the left folder, arcs over and drops into the right one.
        // A wheel of twelve spokes, the lit one moving round once per loop.
        for (int spoke = 0; spoke < 12; ++spoke) {
            const double angle = (spoke * 30.0 - f * 360.0 / frames) * 3.14159265358979 / 180.0;
            const int shade = ((spoke * frames / 12) - f + 2 * frames) % frames < 8 ? 40 : 190;
            p.setPen(QPen(QColor(shade, shade + 20, 220), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(136 + 10 * std::cos(angle), 30 + 10 * std::sin(angle)),
                       QPointF(136 + 22 * std::cos(angle), 30 + 22 * std::sin(angle)));
        }
        const double t = static_cast<double>(f) / (frames - 1);
        const double x = 40 + t * (200 - 40);
        const double y = 26 - 22 * 4 * t * (1 - t);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y, 18, 22));
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(x + 3, y + 5 + line * 4), QPointF(x + 15, y + 5 + line * 4));
        p.end();
        a.frames.push_back(img);
    }
    return a;
}

}  // namespace

void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterDialogs();
        mfc::ui::registerBitmap(kBitmapDropArrow, DropArrow);
        mfc::ui::registerAnimation(kAnimationProgress, ProgressAnimation);
        xtp::registerStandardBitmaps();  // 13, 18 and 28 among them
    });
}

}  // namespace controls
