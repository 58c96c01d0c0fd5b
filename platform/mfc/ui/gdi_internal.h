// What stands behind the GDI handles: the Qt pen, brush, font and image of each object,
// and the state of a device context with the painter it draws through. Internal to the
// window layer (and to layers such as the toolkit controls that draw with it).
#pragma once

#include "platform/mfc/ui/gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <QTransform>

#include <memory>
#include <vector>

struct HPEN__ : HGDIOBJ__ {
    LOGPEN log{};
};
struct HBRUSH__ : HGDIOBJ__ {
    LOGBRUSH log{};
};
struct HFONT__ : HGDIOBJ__ {
    LOGFONT log{};
    QFont qfont;  // made from log once
};
struct HBITMAP__ : HGDIOBJ__ {
    QImage image;
    HDC selectedIn = nullptr;
};
struct HRGN__ : HGDIOBJ__ {
    QRegion region;
};
struct HPALETTE__ : HGDIOBJ__ {};

namespace mfc::ui {

QColor toQColor(COLORREF c);
COLORREF fromQColor(const QColor& c);
// The face that stands in for a Windows face name ("MS Shell Dlg" -> "Liberation Sans").
QString substituteFace(const char* face);
// The font of a LOGFONT on a 96-dpi screen.
QFont fontFromLogFont(const LOGFONT& lf);
// The font the layer uses when none is selected: the dialog font, 8 points.
LOGFONT defaultGuiLogFont();
HFONT defaultGuiFont();
// Kind tests of a handle; nullptr when it is of another kind.
HPEN asPen(HGDIOBJ h);
HBRUSH asBrush(HGDIOBJ h);
HFONT asFont(HGDIOBJ h);
HBITMAP asBitmap(HGDIOBJ h);
HRGN asRgn(HGDIOBJ h);
// Whether the handle names a live GDI object (stock objects included).
bool isLiveGdiObject(HGDIOBJ h);

}  // namespace mfc::ui

struct HDC__ {
    enum Kind { kMemory, kWidget, kMeasure, kPainter };
    Kind kind = kMemory;

    QPainter* painter = nullptr;          // null until there is something to draw on
    std::unique_ptr<QPainter> ownPainter;  // when the DC made its painter
    QImage scratch;                        // the target of a measuring DC
    QRect bounds;                          // device rectangle of the target
    HWND hwnd = nullptr;
    int dpi = 96;
    bool printing = false;

    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
    int stretchMode = 3;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT current{0, 0};
    bool hasClip = false;
    QRegion clip;  // device coordinates

    struct Saved {
        HPEN pen;
        HBRUSH brush;
        HFONT font;
        HBITMAP bitmap;
        COLORREF textColor, bkColor;
        int bkMode;
        UINT textAlign;
        int rop2, mapMode;
        POINT windowOrg, viewportOrg, current;
        bool hasClip;
        QRegion clip;
    };
    std::vector<Saved> saved;
    std::unique_ptr<CDC> wrapper;  // FromHandle's temporary object

    // A printer DC: the device behind it and where its document stands.
    std::unique_ptr<mfc::ui::PrinterDevice> device;
    bool docStarted = false;
    bool pageOpen = false;
    int pagesStarted = 0;

    HDC__();
    ~HDC__();

    // Offset from logical to device coordinates (MM_TEXT).
    QPoint offset() const {
        return QPoint(viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y);
    }
    // Device units per logical unit, and whether y grows upwards. MM_LOMETRIC is the one
    // metric mode mapped; every other mode is stored and draws as MM_TEXT.
    double unitScale() const;
    bool yUp() const { return mapMode == MM_LOMETRIC; }
    // Logical to device coordinates: the window origin maps to the viewport origin.
    QTransform toDevice() const;
    // The painter with transform and clip applied, or nullptr when nothing can be drawn.
    QPainter* begin();
    // Font metrics of the selected font.
    QFont qfont() const;
    void selectBitmap(HBITMAP b);
    void releaseBitmap();
};

namespace mfc::ui {
HDC createWidgetDC(HWND hwnd, QPainter* painter, const QRect& bounds);
HDC createMeasureDC(HWND hwnd, const QRect& bounds);
void deleteDC(HDC hdc);
bool isLiveDC(HDC hdc);
}  // namespace mfc::ui
