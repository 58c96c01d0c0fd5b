// GDI objects and the device context on QPainter. Pixel rules follow Windows: filled areas
// exclude their right and bottom edge, outlines are drawn inside that area, lines leave out
// their last point, and text is placed by its cell's top-left corner unless the text
// alignment says otherwise.
// This file holds the objects; the DC, its text and its bitmaps have files of their own.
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

namespace mfc::ui {

// Guards the shared tables below. It is recursive because DeleteObject and FromHandle hold it
// while they call isLiveGdiObject, which locks it again; a plain mutex would deadlock there.
std::recursive_mutex& gdiMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
// The handles that currently exist. A handle is a pointer, so looking it up here is how a stale
// one is recognised without reading its memory. The table is a local static, so it exists even
// when a global object creates a pen before main.
std::unordered_set<HGDIOBJ>& liveObjects() {
    static std::unordered_set<HGDIOBJ> s;
    return s;
}
// The device contexts that currently exist. unselectEverywhere walks this set to find the ones
// that still use an object about to be deleted.
std::unordered_set<HDC>& liveDCs() {
    static std::unordered_set<HDC> s;
    return s;
}
// Owns the temporary wrappers handed out by CGdiObject::FromHandle, at most one for each handle.
// DeleteObject drops the entry together with the handle.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& wrappers() {
    static std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> w;
    return w;
}

// Builds the handle and registers it through track, as the other factories here do. Without
// registration isLiveGdiObject would reject it, and asPen, GetObject and DeleteObject would treat
// it as dead.
HPEN newPen(UINT style, int width, COLORREF c) {
    auto* p = new HPEN__;
    p->log.lopnStyle = style;
    p->log.lopnWidth = POINT{width, 0};
    p->log.lopnColor = c;
    return track(p);
}
HBRUSH newBrush(UINT style, COLORREF c, ULONG_PTR hatch) {
    auto* b = new HBRUSH__;
    b->log.lbStyle = style;
    b->log.lbColor = c;
    b->log.lbHatch = hatch;
    return track(b);
}
// Keeps both forms of the font: the LOGFONT exactly as given, which GetObject copies back, and the
// QFont derived from it once here. Changing one later does not update the other.
HFONT newFont(const LOGFONT& lf) {
    auto* f = new HFONT__;
    f->log = lf;
    f->qfont = fontFromLogFont(lf);
    return track(f);
}

// Fills the tables behind GetStockObject and GetSysColorBrush, then collects every handle in one
// set for isStock. Nothing called from here may call stock(), because re-entering the
// initialisation of a local static is undefined behaviour.
StockObjects::StockObjects() {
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
    // The fixed font starts as a copy of the GUI font, so weight and character set stay the same
    // and only height, face and pitch differ.
    LOGFONT fixed = gui;
    fixed.lfHeight = -13;
    std::strcpy(fixed.lfFaceName, "Courier New");
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    HFONT fixedFont = newFont(fixed);
    // Several indices share one handle, so comparing handles cannot tell SYSTEM_FONT from
    // DEFAULT_GUI_FONT.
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
    // A black image of one pixel, which stands in where a saved DC state loses its bitmap.
    // CreateCompatibleDC gives a new memory DC bounds of the same size.
    auto* bmp = new HBITMAP__;
    bmp->image = QImage(1, 1, QImage::Format_RGB32);
    bmp->image.fill(Qt::black);
    defaultBitmap = track(bmp);
    // Anything left out of this set would really be destroyed by DeleteObject while the tables
    // still pointed at it. A new stock object therefore has to be stored before these loops run.
    for (HGDIOBJ o : objects)
        if (o) all.insert(o);
    for (HGDIOBJ o : sysBrushes) all.insert(o);
    all.insert(defaultBitmap);
}

// Built on first use and kept until the program ends, so stock handles can be shared without
// counting their users.
StockObjects& stock() {
    static StockObjects s;
    return s;
}

bool isStock(HGDIOBJ h) { return stock().all.count(h) != 0; }


QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Picks a font family for a Windows face name, ignoring ASCII case. "Tahoma" becomes "tahoma" and
// gives "Liberation Sans"; a name without an entry goes to Qt unchanged.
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
    // A null face turns into the empty key, which has an entry, so the fallback at the end is
    // reached only with a real string. Keys in the table must be lower case or they will not
    // match.
    std::string key = face ? face : "";
    for (char& ch : key) ch = toLowerAscii(ch);
    auto it = kMap.find(key);
    if (it != kMap.end()) return QString::fromLatin1(it->second);
    return ToQString(CString(face));
}

// Translates a LOGFONT into a QFont sized in pixels. The order matters: size, weight and slant are
// set before the average width is measured, because the stretch is computed from that measurement.
QFont fontFromLogFont(const LOGFONT& lf) {
    QFont f(substituteFace(lf.lfFaceName));
    f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                              : QFont::PreferDefault);
    int px;
    // A negative height is the em height itself, so -11 gives 11 pixels.
    if (lf.lfHeight < 0) {
        px = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A positive height is the cell height: the em is that much smaller.
        QFont probe(f);
        // Measuring at 100 pixels gives the ratio of cell to em with little rounding. If the cell
        // measures 115 there, a requested height of 23 gives 23 * 100 / 115 = 20 pixels.
        probe.setPixelSize(100);
        QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        px = std::max(1, (int)std::lround(lf.lfHeight * 100.0 / (cell > 0 ? cell : 100.0)));
    } else {
        // Zero asks for the default height, which matches the 11 pixels of defaultGuiLogFont.
        px = 11;
    }
    f.setPixelSize(std::max(1, px));
    // Weight 0 means "don't care" and becomes normal. Other values are held to 100 through 900
    // before the cast to Qt's weight type.
    int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 900);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // A positive width asks for an average character width, reached by stretching. With a natural
    // average of 5 pixels and a request for 6, the stretch is 120 percent. Zero or less keeps the
    // natural proportions.
    if (lf.lfWidth > 0) {
        QFontMetricsF fm(f);
        const double natural = fm.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp((int)std::lround(lf.lfWidth * 100.0 / natural), 1, 4000));
    }
    // The pitch sits in the low two bits and the family in the bits above, so the mask is needed
    // before comparing.
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) f.setFixedPitch(true);
    // GDI does not kern text by default, so kerning is turned off to keep advances independent of
    // neighbouring letters.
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

// Tests only whether the pointer is in the table and never follows it, so null and deleted handles
// can be passed in.
bool isLiveGdiObject(HGDIOBJ h) {
    if (!h) return false;
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    return liveObjects().count(h) != 0;
}
// The live test must come first: dynamic_cast reads the object's type information, which is gone
// once the handle is deleted. A live handle of another kind also gives null, so callers have a
// single failure to check. The four functions below work the same way.
HPEN asPen(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HPEN>(h) : nullptr; }
HBRUSH asBrush(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HBRUSH>(h) : nullptr; }
HFONT asFont(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HFONT>(h) : nullptr; }
HBITMAP asBitmap(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HBITMAP>(h) : nullptr; }
HRGN asRgn(HGDIOBJ h) { return isLiveGdiObject(h) ? dynamic_cast<HRGN>(h) : nullptr; }

// The result points into the bitmap object itself. It stays valid only until that bitmap is
// deleted, and it shows later drawing done on that image.
const QImage* bitmapImage(HBITMAP h) {
    HBITMAP b = asBitmap(h);
    return b ? &b->image : nullptr;
}

// Brings any image into one of two 32-bit formats: premultiplied when it has an alpha channel,
// plain RGB otherwise. GetObject relies on four bytes per pixel when it reports the row size.
HBITMAP createBitmapFromImage(const QImage& image) {
    auto* b = new HBITMAP__;
    b->image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : image.convertToFormat(QImage::Format_RGB32);
    return track(b);
}


// Replaces a dying object with its default in every live DC. The caller must hold gdiMutex, as
// DeleteObject does, because the set of DCs is walked here.
void unselectEverywhere(HGDIOBJ h) {
    for (HDC dc : liveDCs()) {
        if (dc->pen == h) dc->pen = (HPEN)stock().objects[BLACK_PEN];
        if (dc->brush == h) dc->brush = (HBRUSH)stock().objects[WHITE_BRUSH];
        if (dc->font == h) dc->font = defaultGuiFont();
        if (dc->bitmap == h) dc->releaseBitmap();
        // Saved states hold handles too. If they were skipped, restoring one later would bring
        // back a pointer to a deleted object.
        for (auto& s : dc->saved) {
            if (s.pen == h) s.pen = (HPEN)stock().objects[BLACK_PEN];
            if (s.brush == h) s.brush = (HBRUSH)stock().objects[WHITE_BRUSH];
            if (s.font == h) s.font = defaultGuiFont();
            if (s.bitmap == h) s.bitmap = stock().defaultBitmap;
        }
    }
}

// A null handle and PS_NULL both draw nothing, so callers need no separate check.
QPen toQPen(HPEN p) {
    if (!p || (p->log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return QPen(Qt::NoPen);
    const int w = p->log.lopnWidth.x;
    QPen pen(toQColor(p->log.lopnColor));
    // In Qt, width 0 is a cosmetic pen: one pixel wide whatever the transform. Widths 0 and 1 both
    // take that path, while a width of 3 scales with the painter.
    pen.setWidth(w <= 1 ? 0 : w);
    // Flat caps end a line at its end points. Qt's default square cap would extend it by half the
    // pen width.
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

// The colour brush starts out solid, and only BS_HATCHED changes its pattern. A null handle or
// BS_NULL leaves areas unfilled.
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

// RECT excludes its right and bottom edge, while a QRect built from two points includes both. {0,
// 0, 10, 5} becomes the corners (0, 0) and (9, 4), so width 10 and height 5 are kept. The input
// should be normalized first, since swapped edges would give a negative size.
QRect toQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT normalized(const RECT& r) {
    CRect n(r);
    n.NormalizeRect();
    return n;
}

// A negative length means the string ends at its terminator; otherwise exactly n characters are
// passed on. Null gives a null QString.
QString toQ(LPCTSTR s, int n) {
    if (!s) return QString();
    if (n < 0) n = (int)std::strlen(s);
    return ToQString(CString(s, n));
}

// XOR and NOT need real raster operations on the pixels: drawing the same XOR shape twice restores
// the background, and NOT ignores the pen's colour. Other modes paint normally.
QPainter::CompositionMode compositionFor(int rop2) {
    switch (rop2) {
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace mfc::ui

using namespace mfc::ui;

// ---- CGdiObject and kinds ---------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
    // A temporary wrapper only borrows its handle. Without this test, erasing it from wrappers()
    // would try to delete the handle a second time.
    if (!m_temporary) DeleteObject();
}

// Returns the wrapper for a live handle, creating it on first request. The map owns the result, so
// callers must not delete it, and it goes away when the handle is deleted. Later calls for the
// same handle return the same pointer.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ h) {
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    if (!isLiveGdiObject(h)) return nullptr;
    auto& w = wrappers();
    auto it = w.find(h);
    if (it != w.end()) return it->second.get();
    std::unique_ptr<CGdiObject> obj;
    // The wrapper's class follows the real type of the handle object, so a caller may cast the
    // result to CPen or CFont. Kinds with no branch, such as the default palette, get a plain
    // CGdiObject.
    if (dynamic_cast<HPEN>(h)) obj = std::make_unique<CPen>();
    else if (dynamic_cast<HBRUSH>(h)) obj = std::make_unique<CBrush>();
    else if (dynamic_cast<HFONT>(h)) obj = std::make_unique<CFont>();
    else if (dynamic_cast<HBITMAP>(h)) obj = std::make_unique<CBitmap>();
    else if (dynamic_cast<HRGN>(h)) obj = std::make_unique<CRgn>();
    else obj = std::make_unique<CGdiObject>();
    obj->m_hObject = h;
    // Must be set before the wrapper can be destroyed, otherwise its destructor would treat the
    // handle as its own.
    obj->m_temporary = true;
    CGdiObject* raw = obj.get();
    w.emplace(h, std::move(obj));
    return raw;
}

// Takes ownership of h and deletes the object held so far. A null handle changes nothing, so a
// failed creation leaves the previous object in place.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

// Gives up ownership without deleting; from here on the caller is responsible for the handle.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first leaves no dangling handle behind. It also matters for temporary wrappers:
    // the global DeleteObject erases them from wrappers(), which destroys this very object, so no
    // member may be used after that call.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

// An index out of range gives a null handle, which Attach turns into FALSE. Owning a stock handle
// does no harm, because the global DeleteObject leaves stock objects alone.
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
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so a longer name
    // is cut and still ends in a terminator.
    if (lpszFacename) std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Passed on in tenths of a point; CreatePointFontIndirect turns it into pixels.
    lf.lfHeight = nPointSize;
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

// Works on a copy, so the caller's structure keeps its height in tenths of a point. Without a DC
// it assumes 96 dpi.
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
    // Checked before Attach, so a failed load keeps the current bitmap.
    if (img.isNull()) return FALSE;
    return Attach(createBitmapFromImage(img));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    // A small integer may be packed into the pointer, as MAKEINTRESOURCE does. It must be
    // recognised before anything reads the name as a string.
    if (IS_INTRESOURCE(lpszResourceName)) return LoadBitmap((UINT)(ULONG_PTR)lpszResourceName);
    return FALSE;
}

BOOL CBitmap::LoadOEMBitmap(UINT) { return FALSE; }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    auto* b = new HBITMAP__;
    // Sizes below 1 are raised to 1, since QImage is null for an empty size and could not be
    // painted on. The format does not depend on the DC, so a null pDC works.
    b->image = QImage(std::max(1, nWidth), std::max(1, nHeight), QImage::Format_RGB32);
    b->image.fill(Qt::black);
    (void)pDC;
    return Attach(track(b));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    // Refused before anything is allocated, so the bitmap held so far survives.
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
                // In monochrome data the leftmost pixel is the highest bit: x = 10 reads byte 1
                // with mask 0x20, and a set bit is white. The 24 and 32 bit forms store blue,
                // green, red, hence the reversed indices.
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

// The corners may come in any order. As with RECT, right and bottom are excluded: (10, 10, 0, 0)
// contains the point (9, 9) but not (10, 10).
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
// Stores the combination of a and b in this region, which must already have been created. Only
// RGN_COPY works without b. Errors return before the assignment, so they leave the region
// unchanged.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    HRGN self = asRgn(m_hObject);
    HRGN ra = a ? asRgn(a->m_hObject) : nullptr;
    HRGN rb = b ? asRgn(b->m_hObject) : nullptr;
    if (!self || !ra) return RGN_ERROR;
    // The result is built in a local, and self is written once at the end, so this region may also
    // be one of the operands.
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
    // Emptiness is tested first; after that a single rectangle is simple and anything else is
    // complex.
    return r.isEmpty() ? NULLREGION : (r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    HRGN r = asRgn(m_hObject);
    return r && r->region.contains(QPoint(x, y));
}
int CRgn::GetRgnBox(LPRECT lp) const {
    HRGN r = asRgn(m_hObject);
    if (!r || !lp) return RGN_ERROR;
    // QRect's right() and bottom() are inclusive, so 1 is added to get back to RECT's excluded
    // edges. An empty region has right() = -1 and therefore gives {0, 0, 0, 0}.
    QRect b = r->region.boundingRect();
    *lp = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return r->region.isEmpty() ? NULLREGION : SIMPLEREGION;
}
// Replaces the shape inside the existing handle, so others holding that handle see the change.
// Without a live region it does nothing.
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
    // An index outside the table gives 0, which is also a valid black. GetSysColorBrush returns
    // null for the same index, so it can be used to tell the two apart.
    if (nIndex < 0 || nIndex >= 31) return 0;
    return kColors[nIndex];
}

// The brush is shared and belongs to the stock table. Callers may pass it to DeleteObject, which
// reports success and keeps it.
HBRUSH GetSysColorBrush(int nIndex) {
    if (nIndex < 0 || nIndex >= 31) return nullptr;
    return stock().sysBrushes[nIndex];
}

HGDIOBJ GetStockObject(int nIndex) {
    if (nIndex < 0 || nIndex >= 20) return nullptr;
    return stock().objects[nIndex];
}

// Destroys an object after removing each reference this layer keeps. The lock is held throughout,
// so no other caller of FromHandle can create a new wrapper halfway through.
BOOL DeleteObject(HGDIOBJ h) {
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    if (!isLiveGdiObject(h)) return FALSE;
    // Windows programs commonly delete stock handles, so this counts as success although nothing
    // is freed.
    if (isStock(h)) return TRUE;
    // The DCs are cleaned up while the object still exists. Deleting first would leave them a
    // moment with a dangling handle.
    unselectEverywhere(h);
    liveObjects().erase(h);
    wrappers().erase(h);
    delete h;
    return TRUE;
}

// Copies the description of an object and returns its size in bytes. A null buffer asks only for
// the size needed, and 0 means failure.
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
        // Fonts accept a shorter buffer and fill only its first part, unlike the other kinds,
        // which want the whole structure.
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
        // Describes the stored 32-bit image, not the depth the bitmap was created from: a
        // monochrome bitmap 10 pixels wide reports 40 bytes per row and 32 bits per pixel.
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

// Borrows the class method for the work. Detach hands the handle to the caller; without it, the
// destructor of b would delete the new bitmap on return.
HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
    CBitmap b;
    b.CreateCompatibleBitmap(nullptr, cx, cy);
    return (HBITMAP)b.Detach();
}

// Makes a memory DC that the caller ends with DeleteDC. It is filled in before it joins liveDCs(),
// so a thread walking that set never meets a half-built entry.
HDC CreateCompatibleDC(HDC) {
    auto* dc = new HDC__;
    dc->kind = HDC__::kMemory;
    dc->bounds = QRect(0, 0, 1, 1);
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveDCs().insert(dc);
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    // Only a live DC goes on to be deleted, so a second call with the same handle returns FALSE.
    if (!isLiveDC(hdc)) return FALSE;
    deleteDC(hdc);
    return TRUE;
}

// This and the DC functions below look up the CDC and forward to its method. When there is none,
// each returns its own failure value, such as null, CLR_INVALID or 0.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SelectObject(h) : nullptr;
}
int GetDeviceCaps(HDC hdc, int index) {
    CDC* dc = CDC::FromHandle(hdc);
    // Without a DC the resolution is still 96, the same value CreatePointFontIndirect assumes, so
    // font sizes computed either way agree.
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

// Loads an image by resource number or from a file, scales it if asked and wraps it as a bitmap or
// icon. The caller owns the returned handle, and each failure gives null.
HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    QImage img;
    // The number test has to precede any use of name as text, since a packed id is not a readable
    // address.
    if (IS_INTRESOURCE(name)) {
        const UINT id = (UINT)(ULONG_PTR)name;
        img = type == IMAGE_ICON ? loadIconImage(id) : loadBitmapImage(id);
    } else if (fuLoad & LR_LOADFROMFILE) {
        // Converts the Windows style path to one the host system can open. An empty result counts
        // as a failed load.
        const std::string path = win::toNativePath(std::string(name));
        if (path.empty() || !img.load(QString::fromStdString(path))) return nullptr;
    } else {
        return nullptr;
    }
    if (img.isNull()) return nullptr;
    // Scaling needs both sizes to be positive, so a single 0 keeps the natural size. The aspect
    // ratio is not preserved: 32 x 32 asked for as 16 x 32 is squeezed.
    if (cx > 0 && cy > 0 && (img.width() != cx || img.height() != cy))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (type == IMAGE_BITMAP) return createBitmapFromImage(img);
    if (type == IMAGE_ICON) return mfc::ui::createIconFromImage(img);
    return nullptr;
}

// Accepts only resource numbers; a name given as text returns null before it is converted to an
// id.
HBITMAP LoadBitmap(HINSTANCE, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    QImage img = loadBitmapImage((UINT)(ULONG_PTR)name);
    return img.isNull() ? nullptr : createBitmapFromImage(img);
}

