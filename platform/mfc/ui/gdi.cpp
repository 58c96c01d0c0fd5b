// GDI objects and the device context on QPainter. Pixel rules follow Windows: filled areas
// exclude their right and bottom edge, outlines are drawn inside that area, lines leave out
// their last point, and text is placed by its cell's top-left corner unless the text
// alignment says otherwise.
#include "platform/mfc/ui/gdi_internal.h"

#include "platform/mfc/cstring_qt.h"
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
namespace {

std::unordered_set<HGDIOBJ>& liveObjects() {
    static std::unordered_set<HGDIOBJ> s;
    return s;
}
std::unordered_set<HDC>& liveDCs() {
    static std::unordered_set<HDC> s;
    return s;
}
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& wrappers() {
    static std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> w;
    return w;
}

template <class T>
T* track(T* obj) {
    liveObjects().insert(obj);
    return obj;
}

HPEN newPen(UINT style, int width, COLORREF c) {
    auto* p = new HPEN__;
    p->log.lopnStyle = style;
    p->log.lopnWidth = POINT{width, 0};
    p->log.lopnColor = c;
    return track(p);
}
HBRUSH newBrush(UINT style, COLORREF c, ULONG_PTR hatch = 0) {
    auto* b = new HBRUSH__;
    b->log.lbStyle = style;
    b->log.lbColor = c;
    b->log.lbHatch = hatch;
    return track(b);
}
HFONT newFont(const LOGFONT& lf) {
    auto* f = new HFONT__;
    f->log = lf;
    f->qfont = fontFromLogFont(lf);
    return track(f);
}

struct StockObjects {
    HGDIOBJ objects[20] = {};
    HBRUSH sysBrushes[31] = {};
    HBITMAP defaultBitmap = nullptr;
    std::unordered_set<HGDIOBJ> all;
    StockObjects() {
        objects[WHITE_BRUSH] = newBrush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = newBrush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = newBrush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = newBrush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = newBrush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = newBrush(BS_NULL, 0);
        objects[WHITE_PEN] = newPen(PS_SOLID, 0, RGB(255, 255, 255));
        objects[BLACK_PEN] = newPen(PS_SOLID, 0, RGB(0, 0, 0));
        objects[NULL_PEN] = newPen(PS_NULL, 0, 0);
        LOGFONT gui = defaultGuiLogFont();
        HFONT guiFont = newFont(gui);
        LOGFONT fixed = gui;
        fixed.lfHeight = -13;
        std::strcpy(fixed.lfFaceName, "Courier New");
        fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        HFONT fixedFont = newFont(fixed);
        objects[OEM_FIXED_FONT] = fixedFont;
        objects[ANSI_FIXED_FONT] = fixedFont;
        objects[SYSTEM_FIXED_FONT] = fixedFont;
        objects[ANSI_VAR_FONT] = guiFont;
        objects[SYSTEM_FONT] = guiFont;
        objects[DEVICE_DEFAULT_FONT] = guiFont;
        objects[DEFAULT_GUI_FONT] = guiFont;
        objects[DEFAULT_PALETTE] = track(new HPALETTE__);
        objects[DC_BRUSH] = newBrush(BS_SOLID, RGB(255, 255, 255));
        objects[DC_PEN] = newPen(PS_SOLID, 0, RGB(0, 0, 0));
        for (int i = 0; i < 31; ++i) sysBrushes[i] = newBrush(BS_SOLID, GetSysColor(i));
        auto* bmp = new HBITMAP__;
        bmp->image = QImage(1, 1, QImage::Format_RGB32);
        bmp->image.fill(Qt::black);
        defaultBitmap = track(bmp);
        for (HGDIOBJ o : objects)
            if (o) all.insert(o);
        for (HGDIOBJ o : sysBrushes) all.insert(o);
        all.insert(defaultBitmap);
    }
};

StockObjects& stock() {
    static StockObjects s;
    return s;
}

bool isStock(HGDIOBJ h) { return stock().all.count(h) != 0; }

}  // namespace

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString substituteFace(const char* face) {
    static const std::map<std::string, const char*> kMap = {
        {"", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"segoe ui", "Liberation Sans"},
        {"verdana", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"calibri", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"consolas", "Liberation Mono"},
        {"lucida console", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
    };
    std::string key = face ? face : "";
    for (char& ch : key) ch = toLowerAscii(ch);
    auto it = kMap.find(key);
    if (it != kMap.end()) return QString::fromLatin1(it->second);
    return ToQString(CString(face));
}

QFont fontFromLogFont(const LOGFONT& lf) {
    QFont f(substituteFace(lf.lfFaceName));
    f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                              : QFont::PreferDefault);
    int px;
    if (lf.lfHeight < 0) {
        px = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A positive height is the cell height: the em is that much smaller.
        QFont probe(f);
        probe.setPixelSize(100);
        QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        px = std::max(1, (int)std::lround(lf.lfHeight * 100.0 / (cell > 0 ? cell : 100.0)));
    } else {
        px = 11;
    }
    f.setPixelSize(std::max(1, px));
    int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 900);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfWidth > 0) {
        QFontMetricsF fm(f);
        const double natural = fm.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp((int)std::lround(lf.lfWidth * 100.0 / natural), 1, 4000));
    }
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) f.setFixedPitch(true);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

LOGFONT defaultGuiLogFont() {
    LOGFONT lf{};
    lf.lfHeight = -11;  // 8 points at 96 dpi
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    return lf;
}

HFONT defaultGuiFont() { return (HFONT)stock().objects[DEFAULT_GUI_FONT]; }

bool isLiveGdiObject(HGDIOBJ h) { return h && liveObjects().count(h) != 0; }
HPEN asPen(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HPEN>(h) : nullptr; }
HBRUSH asBrush(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HBRUSH>(h) : nullptr; }
HFONT asFont(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HFONT>(h) : nullptr; }
HBITMAP asBitmap(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HBITMAP>(h) : nullptr; }
HRGN asRgn(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HRGN>(h) : nullptr; }

const QImage* bitmapImage(HBITMAP h) {
    HBITMAP b = asBitmap(h);
    return b ? &b->image : nullptr;
}

HBITMAP createBitmapFromImage(const QImage& image) {
    auto* b = new HBITMAP__;
    b->image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : image.convertToFormat(QImage::Format_RGB32);
    return track(b);
}

HDC createWidgetDC(HWND hwnd, QPainter* painter, const QRect& bounds) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kWidget;
    dc->hwnd = hwnd;
    dc->painter = painter;
    dc->bounds = bounds;
    liveDCs().insert(dc);
    return dc;
}

HDC createMeasureDC(HWND hwnd, const QRect& bounds) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kMeasure;
    dc->hwnd = hwnd;
    dc->bounds = bounds;
    liveDCs().insert(dc);
    return dc;
}

HDC createPainterDC(QPainter* painter, int dpi, const RECT& bounds, bool printing) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kPainter;
    dc->painter = painter;
    dc->dpi = dpi;
    dc->printing = printing;
    dc->bounds = QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    liveDCs().insert(dc);
    return dc;
}

void deleteDC(HDC hdc) {
    if (!isLiveDC(hdc)) return;
    liveDCs().erase(hdc);
    delete hdc;
}

bool isLiveDC(HDC hdc) { return hdc && liveDCs().count(hdc) != 0; }

namespace {

// Objects deleted while selected: the DCs fall back to the stock ones, so that a DC never
// draws with a freed object.
void unselectEverywhere(HGDIOBJ h) {
    for (HDC dc : liveDCs()) {
        if (dc->pen == h) dc->pen = (HPEN)stock().objects[BLACK_PEN];
        if (dc->brush == h) dc->brush = (HBRUSH)stock().objects[WHITE_BRUSH];
        if (dc->font == h) dc->font = defaultGuiFont();
        if (dc->bitmap == h) dc->releaseBitmap();
        for (auto& s : dc->saved) {
            if (s.pen == h) s.pen = (HPEN)stock().objects[BLACK_PEN];
            if (s.brush == h) s.brush = (HBRUSH)stock().objects[WHITE_BRUSH];
            if (s.font == h) s.font = defaultGuiFont();
            if (s.bitmap == h) s.bitmap = stock().defaultBitmap;
        }
    }
}

QPen toQPen(HPEN p) {
    if (!p || (p->log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return QPen(Qt::NoPen);
    const int w = p->log.lopnWidth.x;
    QPen pen(toQColor(p->log.lopnColor));
    pen.setWidth(w <= 1 ? 0 : w);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (p->log.lopnStyle & PS_STYLE_MASK) {
        case PS_DASH: pen.setStyle(Qt::DashLine); break;
        case PS_DOT: pen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

QBrush toQBrush(HBRUSH b) {
    if (!b || b->log.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
    QBrush brush(toQColor(b->log.lbColor));
    if (b->log.lbStyle == BS_HATCHED) {
        switch (b->log.lbHatch) {
            case HS_HORIZONTAL: brush.setStyle(Qt::HorPattern); break;
            case HS_VERTICAL: brush.setStyle(Qt::VerPattern); break;
            case HS_FDIAGONAL: brush.setStyle(Qt::FDiagPattern); break;
            case HS_BDIAGONAL: brush.setStyle(Qt::BDiagPattern); break;
            case HS_CROSS: brush.setStyle(Qt::CrossPattern); break;
            default: brush.setStyle(Qt::DiagCrossPattern); break;
        }
    }
    return brush;
}

QRect toQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT normalized(const RECT& r) {
    CRect n(r);
    n.NormalizeRect();
    return n;
}

QString toQ(LPCTSTR s, int n) {
    if (!s) return QString();
    if (n < 0) n = (int)std::strlen(s);
    return ToQString(CString(s, n));
}

QPainter::CompositionMode compositionFor(int rop2) {
    switch (rop2) {
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace
}  // namespace mfc::ui

using namespace mfc::ui;

// ---- HDC__ ------------------------------------------------------------------------------

HDC__::HDC__() {
    pen = (HPEN)stock().objects[BLACK_PEN];
    brush = (HBRUSH)stock().objects[WHITE_BRUSH];
    font = defaultGuiFont();
    bitmap = stock().defaultBitmap;
}

HDC__::~HDC__() {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    if (bitmap && bitmap != stock().defaultBitmap && isLiveGdiObject(bitmap)) bitmap->selectedIn = nullptr;
}

QFont HDC__::qfont() const {
    HFONT f = asFont(font);
    return f ? f->qfont : asFont(defaultGuiFont())->qfont;
}

void HDC__::releaseBitmap() {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    painter = nullptr;
    if (bitmap && bitmap != stock().defaultBitmap) bitmap->selectedIn = nullptr;
    bitmap = stock().defaultBitmap;
    bounds = QRect(0, 0, 1, 1);
}

void HDC__::selectBitmap(HBITMAP b) {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    painter = nullptr;
    if (bitmap && bitmap != stock().defaultBitmap) bitmap->selectedIn = nullptr;
    bitmap = b;
    if (b != stock().defaultBitmap) b->selectedIn = this;
    bounds = QRect(0, 0, b->image.width(), b->image.height());
}

QPainter* HDC__::begin() {
    if (!painter) {
        QPaintDevice* device = nullptr;
        if (kind == kMemory) {
            if (!bitmap || bitmap == stock().defaultBitmap) return nullptr;
            device = &bitmap->image;
        } else if (kind == kMeasure) {
            if (scratch.isNull()) {
                scratch = QImage(std::max(1, bounds.width()), std::max(1, bounds.height()),
                                 QImage::Format_RGB32);
                scratch.fill(Qt::white);
            }
            device = &scratch;
        } else {
            return nullptr;
        }
        if (!ownPainter) ownPainter = std::make_unique<QPainter>();
        if (!ownPainter->begin(device)) return nullptr;
        painter = ownPainter.get();
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->resetTransform();
    if (hasClip) painter->setClipRegion(clip);
    else painter->setClipping(false);
    painter->setTransform(QTransform::fromTranslate(offset().x(), offset().y()));
    painter->setCompositionMode(compositionFor(rop2));
    return painter;
}

// ---- CGdiObject and kinds ---------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
    if (!m_temporary) DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ h) {
    if (!isLiveGdiObject(h)) return nullptr;
    auto& w = wrappers();
    auto it = w.find(h);
    if (it != w.end()) return it->second.get();
    std::unique_ptr<CGdiObject> obj;
    if (dynamic_cast<HPEN>(h)) obj = std::make_unique<CPen>();
    else if (dynamic_cast<HBRUSH>(h)) obj = std::make_unique<CBrush>();
    else if (dynamic_cast<HFONT>(h)) obj = std::make_unique<CFont>();
    else if (dynamic_cast<HBITMAP>(h)) obj = std::make_unique<CBitmap>();
    else if (dynamic_cast<HRGN>(h)) obj = std::make_unique<CRgn>();
    else obj = std::make_unique<CGdiObject>();
    obj->m_hObject = h;
    obj->m_temporary = true;
    CGdiObject* raw = obj.get();
    w.emplace(h, std::move(obj));
    return raw;
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(newPen((UINT)nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePenIndirect(LOGPEN* lp) {
    return lp && CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}
int CPen::GetLogPen(LOGPEN* p) const { return GetObject(sizeof(LOGPEN), p); }

BOOL CBrush::CreateSolidBrush(COLORREF c) { return Attach(newBrush(BS_SOLID, c)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF c) { return Attach(newBrush(BS_HATCHED, c, (ULONG_PTR)nIndex)); }
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(newBrush(BS_SOLID, GetSysColor(nIndex))); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    return lb && Attach(newBrush(lb->lbStyle, lb->lbColor, lb->lbHatch));
}
int CBrush::GetLogBrush(LOGBRUSH* p) const { return GetObject(sizeof(LOGBRUSH), p); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return lf && Attach(newFont(*lf)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename) std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    LOGFONT lf = *lpLogFont;
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // lfHeight holds tenths of a point.
    lf.lfHeight = -std::abs(MulDiv(dpi, lf.lfHeight, 720));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* p) const { return GetObject(sizeof(LOGFONT), p); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    QImage img = loadBitmapImage(nIDResource);
    if (img.isNull()) return FALSE;
    return Attach(createBitmapFromImage(img));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    if (IS_INTRESOURCE(lpszResourceName)) return LoadBitmap((UINT)(ULONG_PTR)lpszResourceName);
    return FALSE;
}

BOOL CBitmap::LoadOEMBitmap(UINT) { return FALSE; }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    auto* b = new HBITMAP__;
    b->image = QImage(std::max(1, nWidth), std::max(1, nHeight), QImage::Format_RGB32);
    b->image.fill(Qt::black);
    (void)pDC;
    return Attach(track(b));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    if (nWidth <= 0 || nHeight <= 0 || nPlanes != 1) return FALSE;
    auto* b = new HBITMAP__;
    b->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    b->image.fill(Qt::black);
    if (lpBits) {
        const auto* bits = static_cast<const BYTE*>(lpBits);
        // Rows of CreateBitmap are aligned to 16 bits.
        const int rowBytes = ((nWidth * (int)nBitcount + 15) / 16) * 2;
        for (int y = 0; y < nHeight; ++y) {
            const BYTE* row = bits + y * rowBytes;
            for (int x = 0; x < nWidth; ++x) {
                QRgb c = qRgb(0, 0, 0);
                if (nBitcount == 1) c = (row[x / 8] & (0x80 >> (x % 8))) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                else if (nBitcount == 24) c = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                else if (nBitcount == 32) c = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                b->image.setPixel(x, y, c);
            }
        }
    }
    return Attach(track(b));
}

int CBitmap::GetBitmap(BITMAP* p) const { return GetObject(sizeof(BITMAP), p); }

CSize CBitmap::GetBitmapDimension() const {
    HBITMAP b = asBitmap(m_hObject);
    return b ? CSize(b->image.width(), b->image.height()) : CSize();
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto* r = new HRGN__;
    r->region = QRegion(toQRect(normalized(RECT{x1, y1, x2, y2})));
    return Attach(track(r));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lp) { return lp && CreateRectRgn(lp->left, lp->top, lp->right, lp->bottom); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    auto* r = new HRGN__;
    r->region = QRegion(toQRect(normalized(RECT{x1, y1, x2, y2})), QRegion::Ellipse);
    return Attach(track(r));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int, int) {
    return CreateRectRgn(x1, y1, x2, y2);
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    HRGN self = asRgn(m_hObject);
    HRGN ra = a ? asRgn(a->m_hObject) : nullptr;
    HRGN rb = b ? asRgn(b->m_hObject) : nullptr;
    if (!self || !ra) return RGN_ERROR;
    QRegion r;
    switch (mode) {
        case RGN_COPY: r = ra->region; break;
        case RGN_AND: if (!rb) return RGN_ERROR; r = ra->region.intersected(rb->region); break;
        case RGN_OR: if (!rb) return RGN_ERROR; r = ra->region.united(rb->region); break;
        case RGN_XOR: if (!rb) return RGN_ERROR; r = ra->region.xored(rb->region); break;
        case RGN_DIFF: if (!rb) return RGN_ERROR; r = ra->region.subtracted(rb->region); break;
        default: return RGN_ERROR;
    }
    self->region = r;
    return r.isEmpty() ? NULLREGION : (r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    HRGN r = asRgn(m_hObject);
    return r && r->region.contains(QPoint(x, y));
}
int CRgn::GetRgnBox(LPRECT lp) const {
    HRGN r = asRgn(m_hObject);
    if (!r || !lp) return RGN_ERROR;
    QRect b = r->region.boundingRect();
    *lp = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return r->region.isEmpty() ? NULLREGION : SIMPLEREGION;
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    HRGN r = asRgn(m_hObject);
    if (r) r->region = QRegion(toQRect(normalized(RECT{x1, y1, x2, y2})));
}

// ---- API functions on objects -----------------------------------------------------------

COLORREF GetSysColor(int nIndex) {
    // The colours of the standard Windows 10 scheme.
    static const COLORREF kColors[31] = {
        RGB(200, 200, 200),  // COLOR_SCROLLBAR
        RGB(0, 0, 0),        // COLOR_BACKGROUND
        RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
        RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
        RGB(240, 240, 240),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(100, 100, 100),  // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
        RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
        RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
        RGB(171, 171, 171),  // COLOR_APPWORKSPACE
        RGB(0, 120, 215),    // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(240, 240, 240),  // COLOR_BTNFACE
        RGB(160, 160, 160),  // COLOR_BTNSHADOW
        RGB(109, 109, 109),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
        RGB(105, 105, 105),  // COLOR_3DDKSHADOW
        RGB(227, 227, 227),  // COLOR_3DLIGHT
        RGB(0, 0, 0),        // COLOR_INFOTEXT
        RGB(255, 255, 225),  // COLOR_INFOBK
        RGB(0, 0, 0),        // 25 (unused)
        RGB(0, 102, 204),    // COLOR_HOTLIGHT
        RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
        RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
        RGB(0, 120, 215),    // COLOR_MENUHILIGHT
        RGB(240, 240, 240),  // COLOR_MENUBAR
    };
    if (nIndex < 0 || nIndex >= 31) return 0;
    return kColors[nIndex];
}

HBRUSH GetSysColorBrush(int nIndex) {
    if (nIndex < 0 || nIndex >= 31) return nullptr;
    return stock().sysBrushes[nIndex];
}

HGDIOBJ GetStockObject(int nIndex) {
    if (nIndex < 0 || nIndex >= 20) return nullptr;
    return stock().objects[nIndex];
}

BOOL DeleteObject(HGDIOBJ h) {
    if (!isLiveGdiObject(h)) return FALSE;
    if (isStock(h)) return TRUE;
    unselectEverywhere(h);
    liveObjects().erase(h);
    wrappers().erase(h);
    delete h;
    return TRUE;
}

int GetObject(HGDIOBJ h, int cb, LPVOID out) {
    if (!isLiveGdiObject(h)) return 0;
    if (HPEN p = dynamic_cast<HPEN>(h)) {
        if (!out) return sizeof(LOGPEN);
        if (cb < (int)sizeof(LOGPEN)) return 0;
        *static_cast<LOGPEN*>(out) = p->log;
        return sizeof(LOGPEN);
    }
    if (HBRUSH b = dynamic_cast<HBRUSH>(h)) {
        if (!out) return sizeof(LOGBRUSH);
        if (cb < (int)sizeof(LOGBRUSH)) return 0;
        *static_cast<LOGBRUSH*>(out) = b->log;
        return sizeof(LOGBRUSH);
    }
    if (HFONT f = dynamic_cast<HFONT>(h)) {
        if (!out) return sizeof(LOGFONT);
        const int n = std::min<int>(cb, sizeof(LOGFONT));
        std::memcpy(out, &f->log, (size_t)n);
        return n;
    }
    if (HBITMAP bm = dynamic_cast<HBITMAP>(h)) {
        if (!out) return sizeof(BITMAP);
        if (cb < (int)sizeof(BITMAP)) return 0;
        BITMAP info{};
        info.bmWidth = bm->image.width();
        info.bmHeight = bm->image.height();
        info.bmWidthBytes = bm->image.width() * 4;
        info.bmPlanes = 1;
        info.bmBitsPixel = 32;
        *static_cast<BITMAP*>(out) = info;
        return sizeof(BITMAP);
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF c) { return newBrush(BS_SOLID, c); }
HPEN CreatePen(int style, int w, COLORREF c) { return newPen((UINT)style, w, c); }
HFONT CreateFontIndirect(const LOGFONT* lf) { return lf ? newFont(*lf) : nullptr; }

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
    CBitmap b;
    b.CreateCompatibleBitmap(nullptr, cx, cy);
    return (HBITMAP)b.Detach();
}

HDC CreateCompatibleDC(HDC) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kMemory;
    dc->bounds = QRect(0, 0, 1, 1);
    liveDCs().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    if (!isLiveDC(hdc)) return FALSE;
    deleteDC(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SelectObject(h) : nullptr;
}
int GetDeviceCaps(HDC hdc, int index) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->GetDeviceCaps(index) : (index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0);
}
COLORREF SetTextColor(HDC hdc, COLORREF c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetTextColor(c) : CLR_INVALID; }
COLORREF SetBkColor(HDC hdc, COLORREF c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetBkColor(c) : CLR_INVALID; }
int SetBkMode(HDC hdc, int m) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetBkMode(m) : 0; }
int FillRect(HDC hdc, const RECT* r, HBRUSH b) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !r) return 0;
    dc->FillRect(r, CBrush::FromHandle(b));
    return 1;
}
int DrawText(HDC hdc, LPCTSTR s, int n, LPRECT r, UINT f) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->DrawText(s, n, r, f) : 0;
}
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->BitBlt(x, y, cx, cy, CDC::FromHandle(src), x1, y1, rop) : FALSE;
}
BOOL DPtoLP(HDC hdc, LPPOINT p, int c) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc) return FALSE;
    dc->DPtoLP(p, c);
    return TRUE;
}

HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    QImage img;
    if (IS_INTRESOURCE(name)) {
        const UINT id = (UINT)(ULONG_PTR)name;
        img = type == IMAGE_ICON ? loadIconImage(id) : loadBitmapImage(id);
    } else if (fuLoad & LR_LOADFROMFILE) {
        const std::string path = win::toNativePath(std::string(name));
        if (path.empty() || !img.load(QString::fromStdString(path))) return nullptr;
    } else {
        return nullptr;
    }
    if (img.isNull()) return nullptr;
    if (cx > 0 && cy > 0 && (img.width() != cx || img.height() != cy))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (type == IMAGE_BITMAP) return createBitmapFromImage(img);
    if (type == IMAGE_ICON) return mfc::ui::createIconFromImage(img);
    return nullptr;
}

HBITMAP LoadBitmap(HINSTANCE, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    QImage img = loadBitmapImage((UINT)(ULONG_PTR)name);
    return img.isNull() ? nullptr : createBitmapFromImage(img);
}

// ---- CDC --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() = default;

CDC::~CDC() {
    if (m_owned && !m_temporary) DeleteDC();
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (!isLiveDC(hDC)) return nullptr;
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
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    if (!isLiveDC(h)) return FALSE;
    // The temporary wrapper of the handle goes with it; it may be this object.
    std::unique_ptr<CDC> w = std::move(h->wrapper);
    deleteDC(h);
    if (w.get() == this) (void)w.release();
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    m_hDC = m_hAttribDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    if (pDC && isLiveDC(pDC->m_hDC)) m_hDC->dpi = pDC->m_hDC->dpi;
    m_owned = true;
    return TRUE;
}

CWnd* CDC::GetWindow() const { return isLiveDC(m_hDC) ? CWnd::FromHandle(m_hDC->hwnd) : nullptr; }
BOOL CDC::IsPrinting() const { return isLiveDC(m_hDC) && m_hDC->printing; }

int CDC::SaveDC() {
    if (!isLiveDC(m_hDC)) return 0;
    HDC d = m_hDC;
    d->saved.push_back({d->pen, d->brush, d->font, d->bitmap, d->textColor, d->bkColor, d->bkMode,
                        d->textAlign, d->rop2, d->mapMode, d->windowOrg, d->viewportOrg,
                        d->current, d->hasClip, d->clip});
    return (int)d->saved.size();
}

BOOL CDC::RestoreDC(int n) {
    if (!isLiveDC(m_hDC)) return FALSE;
    HDC d = m_hDC;
    const int count = (int)d->saved.size();
    if (n < 0) n = count + 1 + n;
    if (n < 1 || n > count) return FALSE;
    HDC__::Saved s = d->saved[(size_t)n - 1];
    d->saved.resize((size_t)n - 1);
    d->pen = s.pen;
    d->brush = s.brush;
    d->font = s.font;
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
    if (HPEN p = dynamic_cast<HPEN>(h)) { HGDIOBJ old = d->pen; d->pen = p; return old; }
    if (HBRUSH b = dynamic_cast<HBRUSH>(h)) { HGDIOBJ old = d->brush; d->brush = b; return old; }
    if (HFONT f = dynamic_cast<HFONT>(h)) { HGDIOBJ old = d->font; d->font = f; return old; }
    if (HBITMAP bm = dynamic_cast<HBITMAP>(h)) {
        if (d->kind != HDC__::kMemory) return nullptr;
        // A bitmap can be selected into one memory DC at a time.
        if (bm->selectedIn && bm->selectedIn != d) return nullptr;
        HGDIOBJ old = d->bitmap;
        if (bm == stock().defaultBitmap) d->releaseBitmap();
        else d->selectBitmap(bm);
        return old;
    }
    if (HRGN r = dynamic_cast<HRGN>(h)) {
        d->hasClip = true;
        d->clip = r->region;
        return (HGDIOBJ)(ULONG_PTR)(r->region.isEmpty() ? NULLREGION : SIMPLEREGION);
    }
    return nullptr;
}

CPen* CDC::SelectObject(CPen* p) { return p ? CPen::FromHandle((HPEN)SelectObject(p->m_hObject)) : nullptr; }
CBrush* CDC::SelectObject(CBrush* p) { return p ? CBrush::FromHandle((HBRUSH)SelectObject(p->m_hObject)) : nullptr; }
CFont* CDC::SelectObject(CFont* p) { return p ? CFont::FromHandle((HFONT)SelectObject(p->m_hObject)) : nullptr; }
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

#define DC_OR(ret) \
    if (!isLiveDC(m_hDC)) return ret; \
    HDC d = m_hDC;

COLORREF CDC::SetTextColor(COLORREF c) { DC_OR(CLR_INVALID) std::swap(d->textColor, c); return c; }
COLORREF CDC::GetTextColor() const { DC_OR(CLR_INVALID) return d->textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { DC_OR(CLR_INVALID) std::swap(d->bkColor, c); return c; }
COLORREF CDC::GetBkColor() const { DC_OR(CLR_INVALID) return d->bkColor; }
int CDC::SetBkMode(int m) { DC_OR(0) if (m != OPAQUE && m != TRANSPARENT) return 0; std::swap(d->bkMode, m); return m; }
int CDC::GetBkMode() const { DC_OR(0) return d->bkMode; }
UINT CDC::SetTextAlign(UINT f) { DC_OR(0) std::swap(d->textAlign, f); return f; }
UINT CDC::GetTextAlign() const { DC_OR(0) return d->textAlign; }
int CDC::SetROP2(int m) { DC_OR(0) std::swap(d->rop2, m); return m; }
int CDC::GetROP2() const { DC_OR(0) return d->rop2; }
int CDC::SetMapMode(int m) { DC_OR(0) std::swap(d->mapMode, m); return m; }
int CDC::GetMapMode() const { DC_OR(0) return d->mapMode; }
int CDC::SetStretchBltMode(int m) { DC_OR(0) std::swap(d->stretchMode, m); return m; }

CPoint CDC::SetWindowOrg(int x, int y) { DC_OR(CPoint()) CPoint old(d->windowOrg); d->windowOrg = POINT{x, y}; return old; }
CPoint CDC::GetWindowOrg() const { DC_OR(CPoint()) return CPoint(d->windowOrg); }
CPoint CDC::OffsetWindowOrg(int w, int h) { DC_OR(CPoint()) CPoint old(d->windowOrg); d->windowOrg.x += w; d->windowOrg.y += h; return old; }
CPoint CDC::SetViewportOrg(int x, int y) { DC_OR(CPoint()) CPoint old(d->viewportOrg); d->viewportOrg = POINT{x, y}; return old; }
CPoint CDC::GetViewportOrg() const { DC_OR(CPoint()) return CPoint(d->viewportOrg); }
CPoint CDC::OffsetViewportOrg(int w, int h) { DC_OR(CPoint()) CPoint old(d->viewportOrg); d->viewportOrg.x += w; d->viewportOrg.y += h; return old; }

void CDC::DPtoLP(LPPOINT p, int n) const {
    DC_OR()
    const QPoint o = d->offset();
    for (int i = 0; i < n; ++i) { p[i].x -= o.x(); p[i].y -= o.y(); }
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::LPtoDP(LPPOINT p, int n) const {
    DC_OR()
    const QPoint o = d->offset();
    for (int i = 0; i < n; ++i) { p[i].x += o.x(); p[i].y += o.y(); }
}
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }

int CDC::GetClipBox(LPRECT lp) const {
    DC_OR(RGN_ERROR)
    QRegion area(d->bounds);
    if (d->hasClip) area = area.intersected(d->clip);
    QRect b = area.boundingRect();
    if (area.isEmpty()) b = QRect();
    const QPoint o = d->offset();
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
    d->current = POINT{x, y};
    if (!p || d->rop2 == R2_NOP) return p != nullptr;
    QPen pen = toQPen(d->pen);
    if (d->rop2 == R2_BLACK) pen.setColor(Qt::black);
    if (d->rop2 == R2_WHITE) pen.setColor(Qt::white);
    p->setPen(pen);
    if (from.x == x && from.y == y) return TRUE;
    if (pen.style() == Qt::NoPen) return TRUE;
    // The last point is not drawn: stop one pixel short along the major axis.
    const int dx = x - from.x, dy = y - from.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const QPoint start(from.x, from.y);
    const QPoint end((int)std::lround(from.x + dx * double(steps - 1) / steps),
                     (int)std::lround(from.y + dy * double(steps - 1) / steps));
    if (pen.width() <= 1) {
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        if (end == start) p->drawPoint(start);
        else p->drawLine(start, end);
    } else {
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
    const RECT r = normalized(RECT{x1, y1, x2, y2});
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1) return TRUE;
    const QPen pen = toQPen(d->pen);
    const QBrush brush = toQBrush(d->brush);
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush && d->bkMode == OPAQUE)
        p->fillRect(toQRect(r), toQColor(d->bkColor));
    p->setPen(pen);
    p->setBrush(brush);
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
    p->drawPolygon(poly, Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n) {
    DC_OR(FALSE)
    if (n < 2) return FALSE;
    const POINT saved = d->current;
    MoveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) LineTo(pts[i].x, pts[i].y);
    d->current = saved;
    return TRUE;
}

namespace {
double angleOf(const QRectF& r, int x, int y) {
    const QPointF c = r.center();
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
    if (span <= 0) span += 360;
    p->setPen(toQPen(d->pen));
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
    return c;
}

COLORREF CDC::GetPixel(int x, int y) const {
    DC_OR(CLR_INVALID)
    const QPoint pt = QPoint(x, y) + d->offset();
    const QImage* img = nullptr;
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
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(toQRect(r), Qt::white);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    HRGN r = pRgn ? asRgn(pRgn->m_hObject) : nullptr;
    if (!p || !r || !pBrush) return FALSE;
    for (const QRect& rc : r->region) p->fillRect(rc, toQBrush(asBrush(pBrush->m_hObject)));
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT lp, COLORREF clr) {
    // As in the class library: the background colour is set and stays set.
    SetBkColor(clr);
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
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

BOOL CDC::DrawEdge(LPRECT lp, UINT nEdge, UINT nFlags) {
    if (!lp) return FALSE;
    CRect r(lp);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_3DHIGHLIGHT),
                   sh = GetSysColor(COLOR_3DSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF saved = GetBkColor();
    auto frame = [&](COLORREF tlc, COLORREF brc) {
        if (nFlags & BF_FLAT) tlc = brc = sh;
        if (nFlags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tlc);
        if (nFlags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tlc);
        if (nFlags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brc);
        if (nFlags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), brc);
        r.DeflateRect(1, 1);
    };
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
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int x = r.left; x < r.right; x += 2) {
        p->fillRect(QRect(x, r.top, 1, 1), Qt::white);
        p->fillRect(QRect(x, r.bottom - 1, 1, 1), Qt::white);
    }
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
    CRect box(r.left, r.top + (r.Height() - 13) / 2, r.left + 13, r.top + (r.Height() - 13) / 2 + 13);
    FillSolidRect(&box, GetSysColor((nState & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
    Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (nState & DFCS_CHECKED) {
        CRect mark(box);
        mark.DeflateRect(3, 3);
        FillSolidRect(&mark, GetSysColor(COLOR_WINDOWTEXT));
    }
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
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
    QLinearGradient g(q.topLeft(), bVertical ? q.bottomLeft() : q.topRight());
    g.setColorAt(0, toQColor(left));
    g.setColorAt(1, toQColor(right));
    p->fillRect(q, g);
    return TRUE;
}

// ---- Text ---------------------------------------------------------------------------------

namespace {

struct TextLine {
    QString text;
    int underline = -1;  // index of the character to underline (prefix)
};

// Removes the & prefixes: "&&" is one ampersand, "&x" underlines x.
QString stripPrefix(const QString& s, UINT fmt, int* underline) {
    if (fmt & DT_NOPREFIX) return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            if (s[i] != QLatin1Char('&') && underline && *underline < 0 && !(fmt & DT_HIDEPREFIX))
                *underline = (int)out.size();
        } else if (s[i] == QLatin1Char('&')) {
            continue;  // a lone trailing ampersand is not shown
        }
        out += s[i];
    }
    return out;
}

int tabWidth(const QFontMetrics& fm, UINT fmt) {
    int chars = 8;
    if (fmt & DT_TABSTOP) chars = (int)((fmt >> 8) & 0xFF);
    if (chars <= 0) chars = 8;
    return chars * fm.averageCharWidth();
}

int lineWidth(const QFontMetrics& fm, const QString& s, UINT fmt) {
    if (!(fmt & DT_EXPANDTABS) || !s.contains(QLatin1Char('\t'))) return fm.horizontalAdvance(s);
    const int tw = tabWidth(fm, fmt);
    int x = 0;
    const auto parts = s.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        x += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size()) x = tw > 0 ? (x / tw + 1) * tw : x;
    }
    return x;
}

QString elide(const QFontMetrics& fm, const QString& s, int width, UINT fmt) {
    if (fm.horizontalAdvance(s) <= width) return s;
    if (fmt & DT_PATH_ELLIPSIS) {
        const int slash = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
        if (slash > 0) {
            const QString tail = s.mid(slash);
            QString head = s.left(slash);
            while (!head.isEmpty() && fm.horizontalAdvance(head + QStringLiteral("...") + tail) > width)
                head.chop(1);
            return head + QStringLiteral("...") + tail;
        }
    }
    QString t = s;
    while (!t.isEmpty() && fm.horizontalAdvance(t + QStringLiteral("...")) > width) t.chop(1);
    return t + QStringLiteral("...");
}

std::vector<TextLine> layoutText(const QFontMetrics& fm, const QString& text, int width, UINT fmt) {
    std::vector<QString> raw;
    if (fmt & DT_SINGLELINE) {
        QString s = text;
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        raw.push_back(s);
    } else {
        QString s = text;
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& part : s.split(QLatin1Char('\n'))) raw.push_back(part);
    }
    std::vector<TextLine> lines;
    for (const QString& r : raw) {
        int ul = -1;
        QString line = stripPrefix(r, fmt, &ul);
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || lineWidth(fm, line, fmt) <= width) {
            lines.push_back({line, ul});
            continue;
        }
        // Break between words; a word wider than the line stays whole unless the format
        // asks for edit-control breaking.
        int start = 0;
        while (start < line.size()) {
            int end = start, lastBreak = -1;
            while (end < line.size()) {
                if (line[end] == QLatin1Char(' ')) lastBreak = end;
                if (lineWidth(fm, line.mid(start, end - start + 1), fmt) > width) break;
                ++end;
            }
            if (end >= line.size()) {
                lines.push_back({line.mid(start), (ul >= start) ? ul - start : -1});
                break;
            }
            int cut;
            if (lastBreak >= start && lastBreak < end + 1) {
                cut = lastBreak;
            } else if (fmt & DT_EDITCONTROL) {
                cut = std::max(start + 1, end);
            } else {
                cut = line.indexOf(QLatin1Char(' '), end);
                if (cut < 0) cut = (int)line.size();
            }
            TextLine tl{line.mid(start, cut - start), (ul >= start && ul < cut) ? ul - start : -1};
            while (tl.text.endsWith(QLatin1Char(' '))) tl.text.chop(1);
            lines.push_back(tl);
            start = cut;
            while (start < line.size() && line[start] == QLatin1Char(' ')) ++start;
        }
    }
    return lines;
}

void drawTextRun(QPainter* p, HDC d, const QFontMetrics& fm, int x, int top, const QString& s,
                 UINT fmt, int underline) {
    const int w = lineWidth(fm, s, fmt);
    if (d->bkMode == OPAQUE && !s.isEmpty()) p->fillRect(QRect(x, top, w, fm.height()), toQColor(d->bkColor));
    p->setPen(toQColor(d->textColor));
    const int baseline = top + fm.ascent();
    if ((fmt & DT_EXPANDTABS) && s.contains(QLatin1Char('\t'))) {
        const int tw = tabWidth(fm, fmt);
        int cx = 0;
        const auto parts = s.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            p->drawText(QPoint(x + cx, baseline), parts[i]);
            cx += fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size()) cx = tw > 0 ? (cx / tw + 1) * tw : cx;
        }
    } else {
        p->drawText(QPoint(x, baseline), s);
    }
    if (underline >= 0 && underline < s.size()) {
        const int ux = x + fm.horizontalAdvance(s.left(underline));
        const int uw = fm.horizontalAdvance(s.mid(underline, 1));
        p->fillRect(QRect(ux, baseline + 1, uw, 1), toQColor(d->textColor));
    }
}

}  // namespace

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT fmt) {
    DC_OR(0)
    if (!lpRect) return 0;
    const QString text = toQ(lpszString, nCount);
    const QFont font = d->qfont();
    const QFontMetrics fm(font);
    const int lineHeight = fm.height() + ((fmt & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int width = lpRect->right - lpRect->left;
    std::vector<TextLine> lines = layoutText(fm, text, width, fmt);
    const int total = lineHeight * (int)lines.size();

    if (fmt & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, lineWidth(fm, l.text, fmt));
        if (text.isEmpty()) widest = 0;
        lpRect->right = lpRect->left + widest;
        lpRect->bottom = lpRect->top + (text.isEmpty() && (fmt & DT_SINGLELINE) ? lineHeight : total);
        return lpRect->bottom - lpRect->top;
    }

    QPainter* p = d->begin();
    if (!p) return total;
    p->save();
    p->setFont(font);
    if (!(fmt & DT_NOCLIP)) p->setClipRect(toQRect(normalized(*lpRect)), Qt::IntersectClip);
    int y = lpRect->top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER) y = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
        else if (fmt & DT_BOTTOM) y = lpRect->bottom - lineHeight;
    }
    const int firstTop = y;
    for (auto& l : lines) {
        QString s = l.text;
        if (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) s = elide(fm, s, width, fmt);
        const int w = lineWidth(fm, s, fmt);
        int x = lpRect->left;
        if (fmt & DT_CENTER) x = lpRect->left + (width - w) / 2;
        else if (fmt & DT_RIGHT) x = lpRect->right - w;
        drawTextRun(p, d, fm, x, y, s, fmt, l.underline);
        y += lineHeight;
    }
    p->restore();
    return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? (firstTop - lpRect->top + lineHeight) : total;
}

namespace {
// Draws s with its reference point at (x, y) by the DC's alignment; returns its width.
int outputText(HDC d, int x, int y, const QString& s, const int* dx, bool opaqueCell) {
    QPainter* p = d->begin();
    const QFont font = d->qfont();
    const QFontMetrics fm(font);
    int w = 0;
    if (dx) for (int i = 0; i < s.size(); ++i) w += dx[i];
    else w = fm.horizontalAdvance(s);
    if (d->textAlign & TA_UPDATECP) { x = d->current.x; y = d->current.y; }
    if (!p) return w;
    HFONT hf = asFont(d->font);
    const double angle = hf ? hf->log.lfEscapement / 10.0 : 0.0;
    p->save();
    p->setFont(font);
    p->translate(x, y);
    if (angle != 0.0) p->rotate(-angle);
    int left = 0, top = 0;
    const UINT h = d->textAlign & (TA_CENTER | TA_RIGHT);
    if (h == TA_CENTER) left = -w / 2;
    else if (h == TA_RIGHT) left = -w;
    const UINT v = d->textAlign & TA_BASELINE;
    if (v == TA_BASELINE) top = -fm.ascent();
    else if (v == TA_BOTTOM) top = -fm.height();
    if (opaqueCell && d->bkMode == OPAQUE) p->fillRect(QRect(left, top, w, fm.height()), toQColor(d->bkColor));
    p->setPen(toQColor(d->textColor));
    if (dx) {
        int cx = left;
        for (int i = 0; i < s.size(); ++i) {
            p->drawText(QPoint(cx, top + fm.ascent()), QString(s[i]));
            cx += dx[i];
        }
    } else {
        p->drawText(QPoint(left, top + fm.ascent()), s);
    }
    p->restore();
    if (d->textAlign & TA_UPDATECP) d->current.x += w;
    return w;
}
}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) {
    DC_OR(FALSE)
    outputText(d, x, y, toQ(s, n), nullptr, true);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT lpRect, LPCTSTR s, UINT n, LPINT dx) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
    if ((opts & ETO_OPAQUE) && lpRect) {
        RECT r = normalized(*lpRect);
        if (r.right > r.left && r.bottom > r.top) p->fillRect(toQRect(r), toQColor(d->bkColor));
    }
    if (!s || n == 0) return TRUE;
    const QString text = toQ(s, (int)n);
    p->save();
    if ((opts & ETO_CLIPPED) && lpRect) p->setClipRect(toQRect(normalized(*lpRect)), Qt::IntersectClip);
    outputText(d, x, y, text, dx, !(opts & ETO_OPAQUE));
    p->restore();
    return TRUE;
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR s, int n, int nTabs, LPINT tabs, int origin) {
    DC_OR(CSize())
    const QString text = toQ(s, n);
    const QFontMetrics fm(d->qfont());
    const int defTab = 8 * fm.averageCharWidth();
    int cx = x;
    int tabIndex = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        cx += outputText(d, cx, y, parts[i], nullptr, true);
        if (i + 1 < parts.size()) {
            int next;
            if (nTabs <= 0 || !tabs) next = origin + ((cx - origin) / defTab + 1) * defTab;
            else if (nTabs == 1) next = origin + ((cx - origin) / std::max(1, tabs[0]) + 1) * std::max(1, tabs[0]);
            else {
                while (tabIndex < nTabs && origin + tabs[tabIndex] <= cx) ++tabIndex;
                next = tabIndex < nTabs ? origin + tabs[tabIndex] : cx + fm.horizontalAdvance(QLatin1Char(' '));
            }
            cx = next;
        }
    }
    return CSize(cx - x, fm.height());
}

CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
    DC_OR(CSize())
    const QFontMetrics fm(d->qfont());
    return CSize(fm.horizontalAdvance(toQ(s, n)), fm.height());
}

CSize CDC::GetTabbedTextExtent(LPCTSTR s, int n, int nTabs, LPINT tabs) const {
    DC_OR(CSize())
    const QFontMetrics fm(d->qfont());
    const QString text = toQ(s, n);
    const int defTab = 8 * fm.averageCharWidth();
    int cx = 0, tabIndex = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        cx += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size()) {
            if (nTabs <= 0 || !tabs) cx = (cx / defTab + 1) * defTab;
            else if (nTabs == 1) cx = (cx / std::max(1, tabs[0]) + 1) * std::max(1, tabs[0]);
            else {
                while (tabIndex < nTabs && tabs[tabIndex] <= cx) ++tabIndex;
                cx = tabIndex < nTabs ? tabs[tabIndex] : cx + fm.horizontalAdvance(QLatin1Char(' '));
            }
        }
    }
    return CSize(cx, fm.height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    DC_OR(FALSE)
    if (!tm) return FALSE;
    const QFont f = d->qfont();
    const QFontMetrics fm(f);
    HFONT hf = asFont(d->font);
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = hf && hf->log.lfWeight ? hf->log.lfWeight : FW_NORMAL;
    tm->tmItalic = f.italic();
    tm->tmUnderlined = f.underline();
    tm->tmStruckOut = f.strikeOut();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = (BYTE)((f.fixedPitch() ? 0 : 1) | 0x06 | FF_SWISS);
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = d->dpi;
    return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR out) const {
    DC_OR(0)
    HFONT hf = asFont(d->font);
    const char* face = hf ? hf->log.lfFaceName : "MS Shell Dlg";
    if (!out || nCount <= 0) return (int)std::strlen(face) + 1;
    std::strncpy(out, face, (size_t)nCount - 1);
    out[nCount - 1] = 0;
    return (int)std::strlen(out);
}

int CDC::GetTextFace(CString& r) const {
    char buf[LF_FACESIZE];
    const int n = GetTextFace(LF_FACESIZE, buf);
    r = buf;
    return n;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT out) const {
    DC_OR(FALSE)
    const QFontMetrics fm(d->qfont());
    for (UINT c = first; c <= last; ++c) {
        char ch = (char)c;
        *out++ = fm.horizontalAdvance(ToQString(CString(&ch, 1)));
    }
    return TRUE;
}

// ---- Bitmaps ------------------------------------------------------------------------------

namespace {
const QImage* sourceImage(CDC* src) {
    if (!src || !isLiveDC(src->m_hDC)) return nullptr;
    HDC s = src->m_hDC;
    if (s->kind == HDC__::kMemory && s->bitmap) return &s->bitmap->image;
    if (s->kind == HDC__::kMeasure && !s->scratch.isNull()) return &s->scratch;
    return nullptr;
}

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
    if (!ok) return PatBlt(x, y, w, h, rop);
    const QImage* img = sourceImage(pSrcDC);
    if (!img) return FALSE;
    QPainter* p = d->begin();
    if (!p) return FALSE;
    const QPoint so = pSrcDC->m_hDC->offset();
    const QRect src(xs + so.x(), ys + so.y(), ws, hs);
    // Copy first when source and target are the same image.
    const QImage piece = img->copy(src);
    p->setCompositionMode(mode);
    if (w == ws && h == hs) p->drawImage(QPoint(x, y), piece);
    else p->drawImage(QRect(x, y, w, h), piece);
    p->setCompositionMode(compositionFor(d->rop2));
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, int ws, int hs, UINT clr) {
    DC_OR(FALSE)
    const QImage* img = sourceImage(pSrcDC);
    QPainter* p = d->begin();
    if (!img || !p) return FALSE;
    const QPoint so = pSrcDC->m_hDC->offset();
    QImage piece = img->copy(QRect(xs + so.x(), ys + so.y(), ws, hs)).convertToFormat(QImage::Format_ARGB32);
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
    if (size.cx > 0 && size.cy > 0) p->drawImage(QRect(pt.x, pt.y, size.cx, size.cy), *img);
    else p->drawImage(QPoint(pt.x, pt.y), *img);
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const {
    const int dpi = isLiveDC(m_hDC) ? m_hDC->dpi : 96;
    switch (nIndex) {
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case HORZRES:
        case PHYSICALWIDTH:
            if (isLiveDC(m_hDC) && (m_hDC->printing || m_hDC->kind == HDC__::kPainter)) return m_hDC->bounds.width();
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
        case PHYSICALHEIGHT:
            if (isLiveDC(m_hDC) && (m_hDC->printing || m_hDC->kind == HDC__::kPainter)) return m_hDC->bounds.height();
            return GetSystemMetrics(SM_CYSCREEN);
        default: return 0;
    }
}

// ---- Window DCs -------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    HDC h = ::BeginPaint(m_hWnd, &m_ps);
    if (h) Attach(h);
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    HDC h = ::GetDC(m_hWnd);
    if (h) Attach(h);
}

CClientDC::~CClientDC() {
    if (m_hDC) {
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
        HDC h = Detach();
        ::ReleaseDC(m_hWnd, h);
    }
}
