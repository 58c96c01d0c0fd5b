// The device context: its state, drawing, and the DCs of windows.
#include "platform/mfc/ui/gdi_internal.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_parts.h"
#include "platform/mfc/ui/printer_output.h"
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

namespace mfc::ui {

// Makes, registers and frees the HDC__ handles behind device contexts, keeps their drawing state,
// and draws through QPainter. The set of live handles is shared and guarded by gdiMutex(), and CDC
// methods test a handle against it before using its state. A drawing call asks begin() for a
// painter set up with the DC's clip, transform and mode, then draws with the selected pen or
// brush. A printer DC has a painter just between StartPage and EndPage, inside StartDoc and
// EndDoc. The window DC classes attach a handle in the constructor and detach it before handing it
// back in the destructor.
HDC createWidgetDC(HWND hwnd, QPainter* painter, const QRect& bounds) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kWidget;
    dc->hwnd = hwnd;
    dc->painter = painter;
    dc->bounds = bounds;
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveDCs().insert(dc);
    return dc;
}

// No painter is set here: begin() makes a scratch image on the first drawing call, so output lands
// there and not in the window.
HDC createMeasureDC(HWND hwnd, const QRect& bounds) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kMeasure;
    dc->hwnd = hwnd;
    dc->bounds = bounds;
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveDCs().insert(dc);
    return dc;
}

HDC createPainterDC(QPainter* painter, int dpi, const RECT& bounds, bool printing) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kPainter;
    dc->painter = painter;
    dc->dpi = dpi;
    dc->printing = printing;
    // RECT's right and bottom are exclusive, so left 10 and right 110 give a width of 100.
    dc->bounds = QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveDCs().insert(dc);
    return dc;
}

// Takes over the device; a null one gives a null handle. The painter stays null, so begin()
// refuses to draw until StartPage sets it.
HDC createPrinterDC(std::unique_ptr<PrinterDevice> device) {
    if (!device) return nullptr;
    auto* dc = new HDC__;
    dc->kind = HDC__::kPainter;
    dc->printing = true;
    // At least 1, because a dpi of 0 would make the MM_LOMETRIC scale zero and leave DPtoLP with a
    // transform it cannot invert.
    dc->dpi = std::max(1, device->dpi());
    const RECT area = device->printableArea();
    // Moved to (0, 0), since the painter's origin is already the corner of the printable area.
    dc->bounds = QRect(0, 0, area.right - area.left, area.bottom - area.top);
    dc->device = std::move(device);
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveDCs().insert(dc);
    return dc;
}

std::string printerOutputFile(HDC hdc) {
    // Held over both the lookup and the read, so deleteDC on another thread cannot remove the
    // handle in between.
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    if (!liveDCs().count(hdc) || !hdc->device) return {};
    // A device of another class has no output file to report and gives an empty string.
    const auto* output = dynamic_cast<const PrinterOutput*>(hdc->device.get());
    return output ? output->outputFile() : std::string();
}

void deleteDC(HDC hdc) {
    {
        // isLiveDC locks the same mutex again, which works because it is recursive.
        std::lock_guard<std::recursive_mutex> lock(gdiMutex());
        if (!isLiveDC(hdc)) return;
        liveDCs().erase(hdc);
    }
    // Freed after it has left the set and the lock is released; a repeated call for the same
    // handle stops at the check above.
    delete hdc;
}

// Compares the pointer's value without following it, so a handle already freed may be passed in.
bool isLiveDC(HDC hdc) {
    if (!hdc) return false;
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    return liveDCs().count(hdc) != 0;
}

}  // namespace mfc::ui

using namespace mfc::ui;

// ---- HDC__ ------------------------------------------------------------------------------

HDC__::HDC__() {
    // A new DC starts with stock objects selected, so SelectObject has a previous object to return
    // from the first call on.
    pen = (HPEN)stock().objects[BLACK_PEN];
    brush = (HBRUSH)stock().objects[WHITE_BRUSH];
    font = defaultGuiFont();
    // Stands for "no bitmap selected": begin() will not draw on it in a memory DC.
    bitmap = stock().defaultBitmap;
}

HDC__::~HDC__() {
    // End painting while the image being painted on still exists.
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    // The bitmap may have been deleted before the DC, so it is checked before it is written to.
    // Clearing the mark lets another memory DC select it.
    if (bitmap && bitmap != stock().defaultBitmap && isLiveGdiObject(bitmap)) bitmap->selectedIn = nullptr;
}

QFont HDC__::qfont() const {
    HFONT f = asFont(font);
    // Falls back to the default GUI font when asFont does not accept the selected one.
    return f ? f->qfont : asFont(defaultGuiFont())->qfont;
}

void HDC__::releaseBitmap() {
    // The painter is open on the old bitmap's image and must end before the DC lets go of it.
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    // A null painter makes the next begin() open one on whatever bitmap is selected by then.
    painter = nullptr;
    if (bitmap && bitmap != stock().defaultBitmap) bitmap->selectedIn = nullptr;
    bitmap = stock().defaultBitmap;
    bounds = QRect(0, 0, 1, 1);
}

void HDC__::selectBitmap(HBITMAP b) {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    painter = nullptr;
    // The old mark is cleared before the new one is set; the other way round, selecting the same
    // bitmap again would leave it unmarked.
    if (bitmap && bitmap != stock().defaultBitmap) bitmap->selectedIn = nullptr;
    bitmap = b;
    // The default bitmap is shared between DCs, so it is not marked as belonging to one.
    if (b != stock().defaultBitmap) b->selectedIn = this;
    bounds = QRect(0, 0, b->image.width(), b->image.height());
}

// Opens a painter on first use and keeps it; the clip, transform and mode are applied again on
// each call, so a state change needs no painter of its own. Callers must handle nullptr.
QPainter* HDC__::begin() {
    if (!painter) {
        QPaintDevice* device = nullptr;
        if (kind == kMemory) {
            if (!bitmap || bitmap == stock().defaultBitmap) return nullptr;
            device = &bitmap->image;
        } else if (kind == kMeasure) {
            // The scratch image is made when something is first drawn, so a DC used for measuring
            // alone costs no pixels. Its sides are at least 1, as an empty QImage cannot be
            // painted on.
            if (scratch.isNull()) {
                scratch = QImage(std::max(1, bounds.width()), std::max(1, bounds.height()),
                                 QImage::Format_RGB32);
                scratch.fill(Qt::white);
            }
            device = &scratch;
        } else {
            // The other kinds get their painter from outside, and without one, as between two
            // printed pages, there is nothing to draw on.
            return nullptr;
        }
        if (!ownPainter) ownPainter = std::make_unique<QPainter>();
        // On failure painter stays null, so the next call tries again.
        if (!ownPainter->begin(device)) return nullptr;
        painter = ownPainter.get();
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The clip region is in device pixels and Qt reads it through the current transform, so it is
    // set under the identity transform and the DC's own transform follows.
    painter->resetTransform();
    if (hasClip) painter->setClipRegion(clip);
    else painter->setClipping(false);
    painter->setTransform(toDevice());
    painter->setCompositionMode(compositionFor(rop2));
    return painter;
}

// Device pixels per logical unit. At 96 dpi a MM_LOMETRIC unit is 96 / 254, about 0.378 pixels.
double HDC__::unitScale() const {
    // MM_LOMETRIC: 0.1 mm, 254 units to the inch.
    return mapMode == MM_LOMETRIC ? dpi / 254.0 : 1.0;
}

QTransform HDC__::toDevice() const {
    if (!yUp()) return QTransform::fromTranslate(offset().x(), offset().y());
    const double s = unitScale();
    // Scales and turns the y axis upwards. With a scale of 1, a window origin of (0, 0) and a
    // viewport origin of (0, 100), logical y = 30 lands on device y = 70.
    return QTransform(s, 0, 0, -s, viewportOrg.x - windowOrg.x * s, viewportOrg.y + windowOrg.y * s);
}

// ---- CDC --------------------------------------------------------------------------------

// ---- printer documents ----

int CDC::StartDoc(LPDOCINFO info) {
    // Needs a printer DC with no job open; otherwise the call fails and changes nothing.
    DC_OR(SP_ERROR)
    if (!d->device || d->docStarted) return SP_ERROR;
    // startDoc takes a std::string, which must not be built from a null pointer, so a missing name
    // becomes an empty title.
    const char* name = info && info->lpszDocName ? info->lpszDocName : "";
    if (!d->device->startDoc(name)) return SP_ERROR;
    d->docStarted = true;
    d->pageOpen = false;
    d->pagesStarted = 0;
    // Resolution and page size are read again once the document has begun, replacing the values
    // taken when the DC was created.
    d->dpi = std::max(1, d->device->dpi());
    const RECT area = d->device->printableArea();
    d->bounds = QRect(0, 0, area.right - area.left, area.bottom - area.top);
    // One counter for the whole process. It is raised after a successful start, so the first job
    // is 1 and a result of 0 cannot occur.
    static int jobNumber = 0;
    return ++jobNumber;
}

int CDC::StartDoc(LPCTSTR name) {
    DOCINFO info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = name;
    return StartDoc(&info);
}

// Fails outside a document or while a page is open. pagesStarted is 0 for the first page, which
// skips newPage(); the second page finds 1 and asks for it.
int CDC::StartPage() {
    DC_OR(SP_ERROR)
    if (!d->docStarted || d->pageOpen) return SP_ERROR;
    // The device's first page begins with its document.
    if (d->pagesStarted > 0 && !d->device->newPage()) return SP_ERROR;
    d->painter = d->device->painter();
    // Without a painter the page does not count as open, and EndPage will refuse it.
    if (!d->painter) return SP_ERROR;
    ++d->pagesStarted;
    d->pageOpen = true;
    return 1;
}

int CDC::EndPage() {
    DC_OR(SP_ERROR)
    if (!d->docStarted || !d->pageOpen) return SP_ERROR;
    d->pageOpen = false;
    // With no painter, begin() fails and drawing between pages does nothing. The device hears of
    // the page break at the next StartPage, so no blank page follows the last one.
    d->painter = nullptr;
    return 1;
}

int CDC::EndDoc() {
    DC_OR(SP_ERROR)
    if (!d->docStarted) return SP_ERROR;
    // The state is cleared before the device is asked, so the job counts as closed even when
    // endDoc fails. A page still open is closed with it.
    d->docStarted = d->pageOpen = false;
    d->painter = nullptr;
    return d->device->endDoc() ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    DC_OR(SP_ERROR)
    if (!d->docStarted) return SP_ERROR;
    d->docStarted = d->pageOpen = false;
    // The device's painter is valid up to abortDoc, so the pointer is dropped first.
    d->painter = nullptr;
    return d->device->abortDoc() ? 1 : SP_ERROR;
}

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() = default;

CDC::~CDC() {
    // Frees the handle just when this object created it. Attached handles and the wrapper from
    // FromHandle leave m_owned false, so their handle outlives them.
    if (m_owned && !m_temporary) DeleteDC();
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (!isLiveDC(hDC)) return nullptr;
    // One wrapper per handle, made on first request and owned by the handle: later calls return
    // the same pointer, which becomes invalid when the handle is deleted.
    if (!hDC->wrapper) {
        hDC->wrapper = std::make_unique<CDC>();
        hDC->wrapper->m_hDC = hDC;
        hDC->wrapper->m_hAttribDC = hDC;
        hDC->wrapper->m_temporary = true;
    }
    return hDC->wrapper.get();
}

BOOL CDC::Attach(HDC hDC) {
    if (!isLiveDC(hDC)) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    // Attaching does not take ownership; whoever supplied the handle still has to free it.
    m_owned = false;
    return TRUE;
}

// After this the caller is responsible for the handle, and the destructor has nothing left to
// free.
HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::DeleteDC() {
    // Works for attached handles too, not just owned ones. The members are cleared first, so a
    // second call returns FALSE here.
    if (!m_hDC) return FALSE;
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    if (!isLiveDC(h)) return FALSE;
    // The temporary wrapper of the handle goes with it; it may be this object.
    std::unique_ptr<CDC> w = std::move(h->wrapper);
    deleteDC(h);
    // When this object is the wrapper, unique_ptr must not delete it while its own method is still
    // running.
    if (w.get() == this) (void)w.release();
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    m_hDC = m_hAttribDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    // Carries the resolution over, so a memory DC made for a printer page reports and scales with
    // the printer's dpi.
    if (pDC && isLiveDC(pDC->m_hDC)) m_hDC->dpi = pDC->m_hDC->dpi;
    m_owned = true;
    return TRUE;
}

CWnd* CDC::GetWindow() const { return isLiveDC(m_hDC) ? CWnd::FromHandle(m_hDC->hwnd) : nullptr; }
BOOL CDC::IsPrinting() const { return isLiveDC(m_hDC) && m_hDC->printing; }

int CDC::SaveDC() {
    if (!isLiveDC(m_hDC)) return 0;
    HDC d = m_hDC;
    // The values are listed in the order of the members of HDC__::Saved; a member added there must
    // be matched here and in RestoreDC.
    d->saved.push_back({d->pen, d->brush, d->font, d->bitmap, d->textColor, d->bkColor, d->bkMode,
                        d->textAlign, d->rop2, d->mapMode, d->windowOrg, d->viewportOrg,
                        d->current, d->hasClip, d->clip});
    // The result is the depth of the stack: 1 after the first save.
    return (int)d->saved.size();
}

BOOL CDC::RestoreDC(int n) {
    if (!isLiveDC(m_hDC)) return FALSE;
    HDC d = m_hDC;
    const int count = (int)d->saved.size();
    // Negative numbers count back from the newest state: with 3 saved, -1 becomes 3 and -2 becomes
    // 2.
    if (n < 0) n = count + 1 + n;
    if (n < 1 || n > count) return FALSE;
    HDC__::Saved s = d->saved[(size_t)n - 1];
    // Drops the restored state and those saved after it: restoring 1 of 3 leaves none. The state
    // was copied out above because this destroys it.
    d->saved.resize((size_t)n - 1);
    d->pen = s.pen;
    d->brush = s.brush;
    d->font = s.font;
    // Reselecting ends the open painter, so it happens just when the bitmap differs.
    if (s.bitmap != d->bitmap && d->kind == HDC__::kMemory) {
        if (s.bitmap == stock().defaultBitmap) d->releaseBitmap();
        else d->selectBitmap(s.bitmap);
    }
    d->textColor = s.textColor;
    d->bkColor = s.bkColor;
    d->bkMode = s.bkMode;
    d->textAlign = s.textAlign;
    d->rop2 = s.rop2;
    d->mapMode = s.mapMode;
    d->windowOrg = s.windowOrg;
    d->viewportOrg = s.viewportOrg;
    d->current = s.current;
    d->hasClip = s.hasClip;
    d->clip = s.clip;
    return TRUE;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
    if (!isLiveDC(m_hDC) || !isLiveGdiObject(h)) return nullptr;
    HDC d = m_hDC;
    // The handle's real type decides which slot it fills. The old object is returned so the caller
    // can put it back later.
    if (HPEN p = dynamic_cast<HPEN>(h)) { HGDIOBJ old = d->pen; d->pen = p; return old; }
    if (HBRUSH b = dynamic_cast<HBRUSH>(h)) { HGDIOBJ old = d->brush; d->brush = b; return old; }
    if (HFONT f = dynamic_cast<HFONT>(h)) { HGDIOBJ old = d->font; d->font = f; return old; }
    if (HBITMAP bm = dynamic_cast<HBITMAP>(h)) {
        // Other kinds of DC draw on a surface that is not a selectable bitmap.
        if (d->kind != HDC__::kMemory) return nullptr;
        // A bitmap can be selected into one memory DC at a time.
        if (bm->selectedIn && bm->selectedIn != d) return nullptr;
        // Read before the selection, which overwrites d->bitmap.
        HGDIOBJ old = d->bitmap;
        if (bm == stock().defaultBitmap) d->releaseBitmap();
        else d->selectBitmap(bm);
        return old;
    }
    if (HRGN r = dynamic_cast<HRGN>(h)) {
        d->hasClip = true;
        d->clip = r->region;
        // For a region the result is a region code in the form of a handle, not an object that can
        // be used.
        return (HGDIOBJ)(ULONG_PTR)(r->region.isEmpty() ? NULLREGION : SIMPLEREGION);
    }
    return nullptr;
}

CPen* CDC::SelectObject(CPen* p) { return p ? CPen::FromHandle((HPEN)SelectObject(p->m_hObject)) : nullptr; }
CBrush* CDC::SelectObject(CBrush* p) { return p ? CBrush::FromHandle((HBRUSH)SelectObject(p->m_hObject)) : nullptr; }
CFont* CDC::SelectObject(CFont* p) { return p ? CFont::FromHandle((HFONT)SelectObject(p->m_hObject)) : nullptr; }
// nullptr also when the bitmap was refused, for example because another memory DC holds it.
CBitmap* CDC::SelectObject(CBitmap* p) { return p ? CBitmap::FromHandle((HBITMAP)SelectObject(p->m_hObject)) : nullptr; }
int CDC::SelectObject(CRgn* p) { return SelectClipRgn(p); }
CGdiObject* CDC::SelectObject(CGdiObject* p) { return p ? CGdiObject::FromHandle(SelectObject(p->m_hObject)) : nullptr; }

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ h = ::GetStockObject(nIndex);
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

CPen* CDC::GetCurrentPen() const { return isLiveDC(m_hDC) ? CPen::FromHandle(m_hDC->pen) : nullptr; }
CBrush* CDC::GetCurrentBrush() const { return isLiveDC(m_hDC) ? CBrush::FromHandle(m_hDC->brush) : nullptr; }
CFont* CDC::GetCurrentFont() const { return isLiveDC(m_hDC) ? CFont::FromHandle(m_hDC->font) : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const { return isLiveDC(m_hDC) ? CBitmap::FromHandle(m_hDC->bitmap) : nullptr; }

// After the swap c holds the old colour, which is what the caller expects back; the setters below
// work the same way.
COLORREF CDC::SetTextColor(COLORREF c) { DC_OR(CLR_INVALID) std::swap(d->textColor, c); return c; }
COLORREF CDC::GetTextColor() const { DC_OR(CLR_INVALID) return d->textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { DC_OR(CLR_INVALID) std::swap(d->bkColor, c); return c; }
COLORREF CDC::GetBkColor() const { DC_OR(CLR_INVALID) return d->bkColor; }
// An unknown mode is refused with 0 and leaves the state as it was.
int CDC::SetBkMode(int m) { DC_OR(0) if (m != OPAQUE && m != TRANSPARENT) return 0; std::swap(d->bkMode, m); return m; }
int CDC::GetBkMode() const { DC_OR(0) return d->bkMode; }
UINT CDC::SetTextAlign(UINT f) { DC_OR(0) std::swap(d->textAlign, f); return f; }
UINT CDC::GetTextAlign() const { DC_OR(0) return d->textAlign; }
int CDC::SetROP2(int m) { DC_OR(0) std::swap(d->rop2, m); return m; }
int CDC::GetROP2() const { DC_OR(0) return d->rop2; }
// Just stored here: toDevice() reads the mode, so it takes effect at the next begin() or
// coordinate conversion.
int CDC::SetMapMode(int m) { DC_OR(0) std::swap(d->mapMode, m); return m; }
int CDC::GetMapMode() const { DC_OR(0) return d->mapMode; }
int CDC::SetStretchBltMode(int m) { DC_OR(0) std::swap(d->stretchMode, m); return m; }

CPoint CDC::SetWindowOrg(int x, int y) { DC_OR(CPoint()) CPoint old(d->windowOrg); d->windowOrg = POINT{x, y}; return old; }
CPoint CDC::GetWindowOrg() const { DC_OR(CPoint()) return CPoint(d->windowOrg); }
CPoint CDC::OffsetWindowOrg(int w, int h) { DC_OR(CPoint()) CPoint old(d->windowOrg); d->windowOrg.x += w; d->windowOrg.y += h; return old; }
CPoint CDC::SetViewportOrg(int x, int y) { DC_OR(CPoint()) CPoint old(d->viewportOrg); d->viewportOrg = POINT{x, y}; return old; }
CPoint CDC::GetViewportOrg() const { DC_OR(CPoint()) return CPoint(d->viewportOrg); }
CPoint CDC::OffsetViewportOrg(int w, int h) { DC_OR(CPoint()) CPoint old(d->viewportOrg); d->viewportOrg.x += w; d->viewportOrg.y += h; return old; }

// Applies the inverse of toDevice() in place and rounds to the nearest whole unit. With an offset
// of (5, 0), device x = 15 becomes logical x = 10.
void CDC::DPtoLP(LPPOINT p, int n) const {
    DC_OR()
    const QTransform back = d->toDevice().inverted();
    for (int i = 0; i < n; ++i) {
        const QPointF q = back.map(QPointF(p[i].x, p[i].y));
        p[i].x = (LONG)std::lround(q.x());
        p[i].y = (LONG)std::lround(q.y());
    }
}
// A RECT is four LONGs in the order left, top, right, bottom, so it can be read as two points.
// With the y axis turned upwards, top can come out greater than bottom.
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }
// The forward direction: under MM_LOMETRIC at 96 dpi and with zero origins, x = 254 becomes 96.
void CDC::LPtoDP(LPPOINT p, int n) const {
    DC_OR()
    const QTransform to = d->toDevice();
    for (int i = 0; i < n; ++i) {
        const QPointF q = to.map(QPointF(p[i].x, p[i].y));
        p[i].x = (LONG)std::lround(q.x());
        p[i].y = (LONG)std::lround(q.y());
    }
}
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }

int CDC::GetClipBox(LPRECT lp) const {
    DC_OR(RGN_ERROR)
    QRegion area(d->bounds);
    // Bounds and clip are both in device pixels; the offset is taken off afterwards to give
    // logical coordinates.
    if (d->hasClip) area = area.intersected(d->clip);
    QRect b = area.boundingRect();
    if (area.isEmpty()) b = QRect();
    const QPoint o = d->offset();
    // lp may be null when the caller wants just the kind of region. QRect's right() is the last
    // column inside, so 1 is added: a 10-pixel area from 0 gives a right edge of 10.
    if (lp) {
        *lp = area.isEmpty() ? RECT{0, 0, 0, 0}
                             : RECT{b.left() - o.x(), b.top() - o.y(), b.right() + 1 - o.x(), b.bottom() + 1 - o.y()};
    }
    return area.isEmpty() ? NULLREGION : (area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

namespace {
int regionKind(const QRegion& r) {
    return r.isEmpty() ? NULLREGION : (r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}
}  // namespace

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    DC_OR(RGN_ERROR)
    const QPoint o = d->offset();
    QRect r = toQRect(normalized(RECT{x1, y1, x2, y2})).translated(o);
    // Without a clip the whole surface is the starting region. Repeated calls can therefore just
    // shrink the clip, until SelectClipRgn or RestoreDC replaces it.
    QRegion base = d->hasClip ? d->clip : QRegion(d->bounds);
    d->clip = base.intersected(r);
    d->hasClip = true;
    return regionKind(d->clip);
}
int CDC::IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    DC_OR(RGN_ERROR)
    const QPoint o = d->offset();
    QRect r = toQRect(normalized(RECT{x1, y1, x2, y2})).translated(o);
    // Subtracting needs a bounded region to start from, so an unclipped DC begins with its full
    // bounds.
    QRegion base = d->hasClip ? d->clip : QRegion(d->bounds);
    d->clip = base.subtracted(r);
    d->hasClip = true;
    return regionKind(d->clip);
}
int CDC::ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::SelectClipRgn(CRgn* pRgn) {
    DC_OR(RGN_ERROR)
    if (!pRgn) { d->hasClip = false; d->clip = QRegion(); return SIMPLEREGION; }
    HRGN r = asRgn(pRgn->m_hObject);
    if (!r) return RGN_ERROR;
    d->hasClip = true;
    // The region is taken as device pixels, with no offset added, unlike the rectangle calls
    // above. It is copied, so the CRgn may be changed or deleted afterwards.
    d->clip = r->region;
    return regionKind(d->clip);
}
BOOL CDC::PtVisible(int x, int y) const {
    DC_OR(FALSE)
    QPoint p = QPoint(x, y) + d->offset();
    if (!d->bounds.contains(p)) return FALSE;
    return !d->hasClip || d->clip.contains(p);
}
BOOL CDC::RectVisible(LPCRECT lp) const {
    DC_OR(FALSE)
    QRect r = toQRect(normalized(*lp)).translated(d->offset());
    // An overlap of one pixel is enough. lp is read without a check and must not be null.
    QRegion area(d->bounds);
    if (d->hasClip) area = area.intersected(d->clip);
    return area.intersects(r);
}

CPoint CDC::MoveTo(int x, int y) {
    DC_OR(CPoint())
    CPoint old(d->current);
    d->current = POINT{x, y};
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    const POINT from = d->current;
    // The position moves even when nothing can be drawn, so a chain of LineTo calls keeps its
    // shape.
    d->current = POINT{x, y};
    if (!p || d->rop2 == R2_NOP) return p != nullptr;
    QPen pen = toQPen(d->pen);
    // These two drawing modes ignore the pen's colour, so it is replaced before drawing.
    if (d->rop2 == R2_BLACK) pen.setColor(Qt::black);
    if (d->rop2 == R2_WHITE) pen.setColor(Qt::white);
    p->setPen(pen);
    // Besides drawing nothing, this keeps steps above 0 for the divisions below.
    if (from.x == x && from.y == y) return TRUE;
    if (pen.style() == Qt::NoPen) return TRUE;
    // The last point is not drawn: stop one pixel short along the major axis.
    const int dx = x - from.x, dy = y - from.y;
    // From (0, 0) to (10, 5) there are 10 steps, so the line ends at 9/10 of the way: (9, 4.5),
    // rounded to (9, 5).
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const QPoint start(from.x, from.y);
    const QPoint end((int)std::lround(from.x + dx * double(steps - 1) / steps),
                     (int)std::lround(from.y + dy * double(steps - 1) / steps));
    if (pen.width() <= 1) {
        // A square cap covers the end pixel, and that pixel is already the one before the target.
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        // A line of one step shrinks to its starting pixel.
        if (end == start) p->drawPoint(start);
        else p->drawLine(start, end);
    } else {
        // A wide pen is drawn all the way to the target point, without the shortening.
        p->drawLine(start, QPoint(x, y));
    }
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const { DC_OR(CPoint()) return CPoint(d->current); }

namespace {
// Outline with the pen, interior with the brush, within [x1, x2) x [y1, y2). Qt's
// rectangle of width w-1 puts a 1-pixel outline on the first and the last column, and
// without a pen fills one pixel less each way, as GDI does.
template <class DrawFn>
BOOL shape(HDC d, int x1, int y1, int x2, int y2, DrawFn draw) {
    QPainter* p = d->begin();
    if (!p) return FALSE;
    // Corners may come in either order. An empty rectangle draws nothing but counts as success.
    const RECT r = normalized(RECT{x1, y1, x2, y2});
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1) return TRUE;
    const QPen pen = toQPen(d->pen);
    const QBrush brush = toQBrush(d->brush);
    // A patterned brush leaves gaps; in OPAQUE mode they show the background colour, in
    // TRANSPARENT mode what was there before.
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush && d->bkMode == OPAQUE)
        p->fillRect(toQRect(r), toQColor(d->bkColor));
    p->setPen(pen);
    p->setBrush(brush);
    // For x from 0 to 10, w is 10 and Qt gets a width of 9, which puts the outline on columns 0
    // and 9.
    draw(p, QRect(r.left, r.top, w - 1, h - 1));
    return TRUE;
}
}  // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    DC_OR(FALSE)
    return shape(d, x1, y1, x2, y2, [&](QPainter* p, const QRect& r) {
        p->drawRect(r);
    });
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    DC_OR(FALSE)
    return shape(d, x1, y1, x2, y2, [&](QPainter* p, const QRect& r) {
        // x3 and y3 are the full width and height of the corner ellipse while Qt wants radii, so
        // 10 becomes 5.
        p->drawRoundedRect(r, x3 / 2.0, y3 / 2.0);
    });
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    DC_OR(FALSE)
    return shape(d, x1, y1, x2, y2, [&](QPainter* p, const QRect& r) { p->drawEllipse(r); });
}

BOOL CDC::Polygon(const POINT* pts, int n) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p || n < 2) return FALSE;
    QPolygon poly;
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    p->setPen(toQPen(d->pen));
    p->setBrush(toQBrush(d->brush));
    // Odd-even filling leaves areas that the outline encloses twice empty.
    p->drawPolygon(poly, Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n) {
    DC_OR(FALSE)
    if (n < 2) return FALSE;
    // LineTo moves the current position, but Polyline must leave it alone, so it is put back at
    // the end.
    const POINT saved = d->current;
    MoveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) LineTo(pts[i].x, pts[i].y);
    d->current = saved;
    return TRUE;
}

namespace {
double angleOf(const QRectF& r, int x, int y) {
    const QPointF c = r.center();
    // Degrees counterclockwise from three o'clock, as Qt counts them. Screen y grows downwards,
    // hence the minus: centre (50, 50) and point (50, 0) give 90.
    return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
}
}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
    QRectF r(QPointF(x1, y1), QPointF(x2 - 1, y2 - 1));
    double a1 = angleOf(r, x3, y3), a2 = angleOf(r, x4, y4);
    double span = a2 - a1;
    // The arc runs counterclockwise from the first point to the second. From 90 to 0 the
    // difference is -90, which becomes 270; equal angles give the full 360.
    if (span <= 0) span += 360;
    p->setPen(toQPen(d->pen));
    // Qt takes sixteenths of a degree, so a span of 270 is passed as 4320.
    p->drawArc(r, (int)std::lround(a1 * 16), (int)std::lround(span * 16));
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
    QRectF r(QPointF(x1, y1), QPointF(x2 - 1, y2 - 1));
    double a1 = angleOf(r, x3, y3), a2 = angleOf(r, x4, y4);
    double span = a2 - a1;
    // The same counterclockwise rule as in Arc; coinciding directions give the whole ellipse.
    if (span <= 0) span += 360;
    p->setPen(toQPen(d->pen));
    p->setBrush(toQBrush(d->brush));
    p->drawPie(r, (int)std::lround(a1 * 16), (int)std::lround(span * 16));
    return TRUE;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF c) { SetPixel(x, y, c); return TRUE; }

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    DC_OR(CLR_INVALID)
    QPainter* p = d->begin();
    if (!p) return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), toQColor(c));
    // Returns the colour asked for; it is not read back from the surface.
    return c;
}

COLORREF CDC::GetPixel(int x, int y) const {
    DC_OR(CLR_INVALID)
    const QPoint pt = QPoint(x, y) + d->offset();
    const QImage* img = nullptr;
    // Reads the image behind the DC, so the point is in device pixels. Where no image can be
    // reached, as with a window's DC, the result is CLR_INVALID.
    if (d->kind == HDC__::kMemory && d->bitmap) img = &d->bitmap->image;
    else if (d->kind == HDC__::kMeasure && !d->scratch.isNull()) img = &d->scratch;
    else if (d->kind == HDC__::kPainter && d->painter && d->painter->device() &&
             d->painter->device()->devType() == QInternal::Image)
        img = static_cast<const QImage*>(d->painter->device());
    if (!img || !img->rect().contains(pt)) return CLR_INVALID;
    return fromQColor(QColor(img->pixel(pt)));
}

void CDC::FillRect(LPCRECT lp, CBrush* pBrush) {
    DC_OR()
    if (!lp || !pBrush) return;
    QPainter* p = d->begin();
    if (!p) return;
    // The rectangle is not normalized here: reversed edges draw nothing.
    if (lp->right <= lp->left || lp->bottom <= lp->top) return;
    HBRUSH b = asBrush(pBrush->m_hObject);
    if (!b || b->log.lbStyle == BS_NULL) return;
    if (b->log.lbStyle == BS_HATCHED && d->bkMode == OPAQUE)
        p->fillRect(toQRect(*lp), toQColor(d->bkColor));
    p->fillRect(toQRect(*lp), toQBrush(b));
}

void CDC::FrameRect(LPCRECT lp, CBrush* pBrush) {
    if (!lp || !pBrush) return;
    const CRect r(lp);
    if (r.IsRectEmpty()) return;
    // Four strips one unit thick, painted with the brush and not the pen. They lie inside the
    // rectangle, hence the - 1 at the bottom and right.
    CRect e(r.left, r.top, r.right, r.top + 1); FillRect(&e, pBrush);
    e = CRect(r.left, r.bottom - 1, r.right, r.bottom); FillRect(&e, pBrush);
    e = CRect(r.left, r.top, r.left + 1, r.bottom); FillRect(&e, pBrush);
    e = CRect(r.right - 1, r.top, r.right, r.bottom); FillRect(&e, pBrush);
}

void CDC::InvertRect(LPCRECT lp) {
    DC_OR()
    QPainter* p = d->begin();
    if (!p || !lp) return;
    RECT r = normalized(*lp);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // This mode inverts what is there and ignores the source colour, so white merely marks the
    // area. A second call restores the pixels.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(toQRect(r), Qt::white);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    HRGN r = pRgn ? asRgn(pRgn->m_hObject) : nullptr;
    if (!p || !r || !pBrush) return FALSE;
    // The region's rectangles pass through the painter's transform, so here a region is in logical
    // coordinates, unlike one used as a clip.
    for (const QRect& rc : r->region) p->fillRect(rc, toQBrush(asBrush(pBrush->m_hObject)));
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT lp, COLORREF clr) {
    // As in the class library: the background colour is set and stays set.
    SetBkColor(clr);
    // With ETO_OPAQUE and no text, the call amounts to filling lp with the background colour just
    // set.
    ExtTextOut(0, 0, ETO_OPAQUE, lp, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lp, COLORREF tl, COLORREF br) {
    Draw3dRect(lp->left, lp->top, lp->right - lp->left, lp->bottom - lp->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // A width of -1 reaches back from x + cx: with x = 0 and cx = 10 it covers column 9. The two
    // strips above stop one short, so the shared corners get br.
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

BOOL CDC::DrawEdge(LPRECT lp, UINT nEdge, UINT nFlags) {
    if (!lp) return FALSE;
    CRect r(lp);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_3DHIGHLIGHT),
                   sh = GetSysColor(COLOR_3DSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
    // FillSolidRect changes the background colour, so it is kept and put back after the last
    // strip.
    const COLORREF saved = GetBkColor();
    // Draws one ring, limited to the sides named in nFlags, then shrinks r on all four sides so
    // the next ring falls inside it.
    auto frame = [&](COLORREF tlc, COLORREF brc) {
        if (nFlags & BF_FLAT) tlc = brc = sh;
        if (nFlags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tlc);
        if (nFlags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tlc);
        if (nFlags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brc);
        if (nFlags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), brc);
        r.DeflateRect(1, 1);
    };
    // The outer ring must come before the inner. With both, a rectangle from 0 to 20 ends as 2 to
    // 18, which BF_MIDDLE fills and BF_ADJUST hands back.
    if (nEdge & BDR_RAISEDOUTER) frame(light, dk);
    else if (nEdge & BDR_SUNKENOUTER) frame(sh, hi);
    if (nEdge & BDR_RAISEDINNER) frame(hi, sh);
    else if (nEdge & BDR_SUNKENINNER) frame(dk, light);
    if (nFlags & BF_MIDDLE) FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    SetBkColor(saved);
    if (nFlags & 0x2000 /* BF_ADJUST */) *lp = r;
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT lp) {
    DC_OR()
    QPainter* p = d->begin();
    if (!p || !lp) return;
    RECT r = normalized(*lp);
    // XOR with white flips the pixels, so drawing the same rectangle again removes it.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int x = r.left; x < r.right; x += 2) {
        p->fillRect(QRect(x, r.top, 1, 1), Qt::white);
        p->fillRect(QRect(x, r.bottom - 1, 1, 1), Qt::white);
    }
    // Leaves out the top and bottom rows: the loop above has already flipped the corners, and a
    // second flip would undo them.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        p->fillRect(QRect(r.left, y, 1, 1), Qt::white);
        p->fillRect(QRect(r.right - 1, y, 1, 1), Qt::white);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

BOOL CDC::DrawFrameControl(LPRECT lp, UINT nType, UINT nState) {
    if (!lp || nType != DFC_BUTTON) return FALSE;
    CRect r(lp);
    if (nState & DFCS_BUTTONPUSH) {
        FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        DrawEdge(&r, (nState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return TRUE;
    }
    // A 13 by 13 box at the left edge, centred vertically: in a height of 21 it starts 4 below the
    // top.
    CRect box(r.left, r.top + (r.Height() - 13) / 2, r.left + 13, r.top + (r.Height() - 13) / 2 + 13);
    FillSolidRect(&box, GetSysColor((nState & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
    Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (nState & DFCS_CHECKED) {
        CRect mark(box);
        // Leaves a mark of 7 by 7 in the middle of the box.
        mark.DeflateRect(3, 3);
        FillSolidRect(&mark, GetSysColor(COLOR_WINDOWTEXT));
    }
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
    // Negative sizes extend to the left or upwards: x = 10 with w = -4 covers 6 to 10.
    RECT r = normalized(RECT{x, y, x + w, y + h});
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    const QRect q = toQRect(r);
    switch (rop) {
        case BLACKNESS: p->fillRect(q, Qt::black); break;
        case WHITENESS: p->fillRect(q, Qt::white); break;
        case DSTINVERT:
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
            p->fillRect(q, Qt::white);
            break;
        case PATINVERT:
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p->fillRect(q, toQBrush(d->brush));
            break;
        // Codes without a case of their own, PATCOPY among them, fill with the selected brush.
        default: p->fillRect(q, toQBrush(d->brush)); break;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::GradientFillRect(LPCRECT lp, COLORREF left, COLORREF right, BOOL bVertical) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p || !lp) return FALSE;
    QRect q = toQRect(normalized(*lp));
    // The gradient runs along one edge; with bVertical set, left is the colour at the top and
    // right the one at the bottom.
    QLinearGradient g(q.topLeft(), bVertical ? q.bottomLeft() : q.topRight());
    g.setColorAt(0, toQColor(left));
    g.setColorAt(1, toQColor(right));
    p->fillRect(q, g);
    return TRUE;
}

// ---- Window DCs -------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    HDC h = ::BeginPaint(m_hWnd, &m_ps);
    // Without a handle m_hDC stays null, and the destructor then skips EndPaint.
    if (h) Attach(h);
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        // Detached first, so that the base class is left with no handle when EndPaint finishes the
        // paint cycle.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd) {
    // Kept because the destructor needs the same window for ReleaseDC.
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    HDC h = ::GetDC(m_hWnd);
    if (h) Attach(h);
}

CClientDC::~CClientDC() {
    if (m_hDC) {
        // Detach returns the handle and empties this object, so ReleaseDC is the one place that
        // gives it up.
        HDC h = Detach();
        ::ReleaseDC(m_hWnd, h);
    }
}

CWindowDC::CWindowDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    HDC h = ::GetWindowDC(m_hWnd);
    if (h) Attach(h);
}

CWindowDC::~CWindowDC() {
    if (m_hDC) {
        // As in CClientDC, the handle goes back through ReleaseDC and not through DeleteDC.
        HDC h = Detach();
        ::ReleaseDC(m_hWnd, h);
    }
}

