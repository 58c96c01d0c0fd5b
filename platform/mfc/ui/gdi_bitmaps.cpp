// Bitmaps on a DC: copies, stretches and the raster operations.
#include "platform/mfc/ui/gdi_internal.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_parts.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

using namespace mfc::ui;

// ---- Bitmaps ------------------------------------------------------------------------------

namespace {
// Copies pixels from one device context to another, draws icons and bitmaps, and reports device
// metrics. BitBlt is StretchBlt with equal sizes; StretchBlt turns the raster code into a Qt
// composition mode, finds the source image and draws with the painter from begin(). Source
// coordinates index the image directly, so the source DC's offset is added by hand, while target
// coordinates pass through the painter's transform. A memory DC gives its bitmap as source and a
// measuring DC its scratch image once something was drawn on it; other DCs cannot be read.
const QImage* sourceImage(CDC* src) {
    if (!src || !isLiveDC(src->m_hDC)) return nullptr;
    HDC s = src->m_hDC;
    if (s->kind == HDC__::kMemory && s->bitmap) return &s->bitmap->image;
    if (s->kind == HDC__::kMeasure && !s->scratch.isNull()) return &s->scratch;
    return nullptr;
}

// When ok comes back false the returned mode is a placeholder, and the caller must not draw with
// it.
QPainter::CompositionMode modeForRop(DWORD rop, bool* ok) {
    *ok = true;
    switch (rop) {
        case SRCCOPY: return QPainter::CompositionMode_Source;
        case SRCAND: return QPainter::RasterOp_SourceAndDestination;
        case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
        case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
        case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
        default: *ok = false; return QPainter::CompositionMode_Source;
    }
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, DWORD rop) {
    return StretchBlt(x, y, w, h, pSrcDC, xs, ys, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, int ws, int hs, DWORD rop) {
    DC_OR(FALSE)
    bool ok = false;
    QPainter::CompositionMode mode = modeForRop(rop, &ok);
    // Decided before the source is looked up, so a code such as BLACKNESS works with a null
    // pSrcDC.
    if (!ok) return PatBlt(x, y, w, h, rop);
    const QImage* img = sourceImage(pSrcDC);
    if (!img) return FALSE;
    QPainter* p = d->begin();
    if (!p) return FALSE;
    const QPoint so = pSrcDC->m_hDC->offset();
    // With a source offset of (5, 0), xs = 10 reads from image column 15.
    const QRect src(xs + so.x(), ys + so.y(), ws, hs);
    // Copy first when source and target are the same image.
    const QImage piece = img->copy(src);
    p->setCompositionMode(mode);
    if (w == ws && h == hs) p->drawImage(QPoint(x, y), piece);
    else p->drawImage(QRect(x, y, w, h), piece);
    // Return to the mode that belongs to the DC's own drawing mode, which the copy replaced.
    p->setCompositionMode(compositionFor(d->rop2));
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, int ws, int hs, UINT clr) {
    DC_OR(FALSE)
    const QImage* img = sourceImage(pSrcDC);
    QPainter* p = d->begin();
    if (!img || !p) return FALSE;
    const QPoint so = pSrcDC->m_hDC->offset();
    // Works on a copy, so the source bitmap keeps its pixels. ARGB32 gives the copy an alpha
    // channel, and a pixel set to 0 is then fully transparent.
    QImage piece = img->copy(QRect(xs + so.x(), ys + so.y(), ws, hs)).convertToFormat(QImage::Format_ARGB32);
    // COLORREF holds red in its low byte and QRgb in its third, so the parts are reordered:
    // 0x0000FF becomes 0xFFFF0000. The comparison below masks the alpha byte out.
    const QRgb key = qRgb(GetRValue(clr), GetGValue(clr), GetBValue(clr));
    for (int yy = 0; yy < piece.height(); ++yy)
        for (int xx = 0; xx < piece.width(); ++xx)
            if ((piece.pixel(xx, yy) & 0xFFFFFF) == (key & 0xFFFFFF)) piece.setPixel(xx, yy, 0);
    p->drawImage(QRect(x, y, w, h), piece);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    DC_OR(FALSE)
    const QImage* img = mfc::ui::iconImage(hIcon);
    QPainter* p = d->begin();
    if (!img || !p) return FALSE;
    p->drawImage(QPoint(x, y), *img);
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT, HBRUSH) {
    DC_OR(FALSE)
    const QImage* img = bitmapImage(hBitmap);
    QPainter* p = d->begin();
    if (!img || !p) return FALSE;
    // A size with a zero or negative side draws the bitmap at its own size.
    if (size.cx > 0 && size.cy > 0) p->drawImage(QRect(pt.x, pt.y, size.cx, size.cy), *img);
    else p->drawImage(QPoint(pt.x, pt.y), *img);
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const {
    // A dead or null handle still gets an answer, with 96 dpi and the screen's size.
    const int dpi = isLiveDC(m_hDC) ? m_hDC->dpi : 96;
    switch (nIndex) {
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case HORZRES:
        case PHYSICALWIDTH:
            // A page DC reports the size of its page, since the screen's size would give a wrong
            // layout there.
            if (isLiveDC(m_hDC) && (m_hDC->printing || m_hDC->kind == HDC__::kPainter)) return m_hDC->bounds.width();
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
        case PHYSICALHEIGHT:
            if (isLiveDC(m_hDC) && (m_hDC->printing || m_hDC->kind == HDC__::kPainter)) return m_hDC->bounds.height();
            return GetSystemMetrics(SM_CYSCREEN);
        default: return 0;
    }
}

