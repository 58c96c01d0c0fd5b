// Image lists: images of one size kept in order, drawn by index.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

// Keeps lists of equally sized images as QImage vectors behind raw handles. Create allocates a
// list and enters its handle in liveImageLists; DeleteImageList takes it out and frees it, and
// lookups by handle go through imageList, which checks that registry. Bitmaps are cut into tiles
// cx wide, with masked pixels made transparent on the way in, and are later drawn or turned into
// icons by index. tempImageLists owns the CImageList objects that FromHandle makes.
struct HIMAGELIST__ {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images;
    COLORREF bk = CLR_NONE;
};

namespace mfc::ui {

namespace {

QImage maskOut(QImage img, COLORREF mask) {
    // Gives every pixel an alpha value and a 32-bit layout, which the access through QRgb pointers
    // below needs.
    img = img.convertToFormat(QImage::Format_ARGB32);
    if (mask == CLR_NONE || mask == CLR_DEFAULT) return img;
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt
    // from its parts before comparing.
    const QRgb m = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Alpha is left out of the comparison; a matching pixel becomes 0, which is fully
        // transparent.
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (m & 0xFFFFFF)) line[x] = 0;
    }
    return img;
}

std::map<HIMAGELIST, std::unique_ptr<CImageList>>& tempImageLists() {
    static std::map<HIMAGELIST, std::unique_ptr<CImageList>> m;
    return m;
}

std::unordered_set<HIMAGELIST>& liveImageLists() {
    static std::unordered_set<HIMAGELIST> s;
    return s;
}

// The handle is looked up by value and not dereferenced, so one whose list was deleted yields null
// instead of a read from freed memory.
HIMAGELIST__* imageList(HIMAGELIST h) { return h && liveImageLists().count(h) ? h : nullptr; }

}  // namespace

QIcon iconOf(HIMAGELIST h, int index) {
    const QImage img = imageListImage(h, index);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

// An unknown handle or an index out of range gives a null image, which callers test with isNull().
QImage imageListImage(HIMAGELIST h, int index) {
    HIMAGELIST__* il = imageList(h);
    if (!il || index < 0 || index >= (int)il->images.size()) return QImage();
    return il->images[(size_t)index];
}

}  // namespace mfc::ui

using namespace mfc::ui;

// ---- CImageList ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() = default;
// Frees the list even if it came in through Attach; call Detach first to keep it.
CImageList::~CImageList() { DeleteImageList(); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h) {
    if (!imageList(h)) return nullptr;
    auto& m = tempImageLists();
    auto it = m.find(h);
    // Repeated calls for one handle return the same object. The map owns it, so callers must not
    // delete it, and it goes away when another CImageList deletes the list.
    if (it != m.end()) return it->second.get();
    auto t = std::make_unique<CImageList>();
    t->m_hImageList = h;
    CImageList* raw = t.get();
    m.emplace(h, std::move(t));
    return raw;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
    // The old list goes before the size is checked, so a call with a bad size still leaves the
    // object empty.
    DeleteImageList();
    if (cx <= 0 || cy <= 0) return FALSE;
    auto* il = new HIMAGELIST__;
    il->cx = cx;
    il->cy = cy;
    il->flags = nFlags;
    // Unregistered handles count as dead, so without this step drawing, Attach and FromHandle
    // would refuse the new list.
    liveImageLists().insert(il);
    m_hImageList = il;
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    const QImage strip = loadBitmapImage(nBitmapID);
    // Failing here, before the other Create runs, leaves an existing list untouched.
    if (strip.isNull() || cx <= 0) return FALSE;
    if (!Create(cx, strip.height(), ILC_COLOR32 | ILC_MASK, 0, nGrow)) return FALSE;
    const QImage masked = maskOut(strip, crMask);
    // Only whole tiles are taken: a strip 70 wide with cx 16 gives four images, at 0, 16, 32 and
    // 48, and the last 6 columns are dropped.
    for (int x = 0; x + cx <= masked.width(); x += cx) m_hImageList->images.push_back(masked.copy(x, 0, cx, masked.height()));
    return TRUE;
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
    // Only a numeric identifier packed into the pointer is accepted; a resource given by name
    // fails.
    if (!IS_INTRESOURCE(lpszBitmapID)) return FALSE;
    return Create((UINT)(UINT_PTR)lpszBitmapID, cx, nGrow, crMask);
}

BOOL CImageList::DeleteImageList() {
    HIMAGELIST h = m_hImageList;
    if (!h) return FALSE;
    m_hImageList = nullptr;
    auto& m = tempImageLists();
    // When this object is itself the temporary one, its entry stays, because erasing it would
    // destroy the object in the middle of its own method.
    if (auto it = m.find(h); it != m.end() && it->second.get() != this) {
        // Cleared first because erase runs the temporary object's destructor, which calls
        // DeleteImageList; with a null handle that returns at once.
        it->second->m_hImageList = nullptr;
        m.erase(it);
    }
    // erase reports whether the handle was still registered, so a list shared by two objects is
    // freed once.
    if (liveImageLists().erase(h)) delete h;
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST h) {
    // An object that already holds a list refuses another, which would leave the first without an
    // owner.
    if (m_hImageList || !imageList(h)) return FALSE;
    m_hImageList = h;
    return TRUE;
}

// The list stays alive and registered; whoever receives the handle has to delete it or attach it
// again.
HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

int CImageList::GetImageCount() const { return m_hImageList ? (int)m_hImageList->images.size() : 0; }

BOOL CImageList::GetImageSize(int& cx, int& cy) const {
    if (!m_hImageList) return FALSE;
    cx = m_hImageList->cx;
    cy = m_hImageList->cy;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    if (!m_hImageList || !pbmImage) return -1;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img || img->isNull()) return -1;
    // A converted copy is edited, so the caller's bitmap keeps its pixels.
    QImage src = img->convertToFormat(QImage::Format_ARGB32);
    if (pbmMask) {
        // White mask pixels are transparent, black ones show the image.
        if (const QImage* mask = bitmapImage((HBITMAP)pbmMask->GetSafeHandle())) {
            // Pixels beyond the edges of a smaller mask keep their image.
            for (int y = 0; y < src.height() && y < mask->height(); ++y)
                for (int x = 0; x < src.width() && x < mask->width(); ++x)
                    if (qGray(mask->pixel(x, y)) > 127) src.setPixel(x, y, 0);
        }
    }
    const int first = GetImageCount();
    const int cx = m_hImageList->cx;
    // Tiles are always cy high: a taller bitmap is cut off, and rows missing from a shorter one
    // come out transparent.
    for (int x = 0; x + cx <= src.width(); x += cx) m_hImageList->images.push_back(src.copy(x, 0, cx, m_hImageList->cy));
    // Returns the index of the first new image, or -1 when the bitmap was narrower than one tile
    // and nothing was added.
    return GetImageCount() > first ? first : -1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!m_hImageList || !pbmImage) return -1;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img || img->isNull()) return -1;
    const QImage src = maskOut(*img, crMask);
    const int first = GetImageCount();
    const int cx = m_hImageList->cx;
    for (int x = 0; x + cx <= src.width(); x += cx) m_hImageList->images.push_back(src.copy(x, 0, cx, m_hImageList->cy));
    return GetImageCount() > first ? first : -1;
}

int CImageList::Add(HICON hIcon) {
    const QImage* img = iconImage(hIcon);
    if (!m_hImageList || !img) return -1;
    // Stretched to the list's size without keeping proportions, so that images in the list stay
    // equal in size.
    m_hImageList->images.push_back(img->scaled(m_hImageList->cx, m_hImageList->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .convertToFormat(QImage::Format_ARGB32));
    return GetImageCount() - 1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap*) {
    if (!m_hImageList || nImage < 0 || nImage >= GetImageCount() || !pbmImage) return FALSE;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img) return FALSE;
    // Only the top left tile of the bitmap is used, even if it holds several.
    m_hImageList->images[(size_t)nImage] = img->copy(0, 0, m_hImageList->cx, m_hImageList->cy).convertToFormat(QImage::Format_ARGB32);
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon) {
    // As in the Windows API, index -1 appends instead of replacing.
    if (nImage == -1) return Add(hIcon);
    const QImage* img = iconImage(hIcon);
    if (!m_hImageList || !img || nImage < 0 || nImage >= GetImageCount()) return -1;
    m_hImageList->images[(size_t)nImage] = img->scaled(m_hImageList->cx, m_hImageList->cy).convertToFormat(QImage::Format_ARGB32);
    return nImage;
}

BOOL CImageList::Remove(int nImage) {
    if (!m_hImageList) return FALSE;
    if (nImage == -1) {
        m_hImageList->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount()) return FALSE;
    // Later images move down by one, so indices held elsewhere beyond nImage now name a different
    // image.
    m_hImageList->images.erase(m_hImageList->images.begin() + nImage);
    return TRUE;
}

BOOL CImageList::SetImageCount(UINT n) {
    if (!m_hImageList) return FALSE;
    QImage blank(m_hImageList->cx, m_hImageList->cy, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // Shrinking drops images from the end; growing appends transparent ones and keeps those
    // already there.
    m_hImageList->images.resize(n, blank);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    if (!m_hImageList) return CLR_NONE;
    // After the swap cr holds the former colour, which is returned.
    std::swap(m_hImageList->bk, cr);
    return cr;
}

COLORREF CImageList::GetBkColor() const { return m_hImageList ? m_hImageList->bk : CLR_NONE; }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    const QImage img = imageListImage(m_hImageList, nImage);
    // A non-null image also proves that m_hImageList is a live list, so the accesses to it below
    // depend on this check.
    if (img.isNull() || !pDC || !pDC->m_hDC) return FALSE;
    QPainter* p = pDC->m_hDC->begin();
    if (!p) return FALSE;
    if (m_hImageList->bk != CLR_NONE && !(nStyle & ILD_TRANSPARENT))
        p->fillRect(QRect(pt.x, pt.y, img.width(), img.height()), toQColor(m_hImageList->bk));
    p->drawImage(QPoint(pt.x, pt.y), img);
    if (nStyle & (ILD_SELECTED | ILD_FOCUS)) {
        QColor c = toQColor(GetSysColor(COLOR_HIGHLIGHT));
        // The highlight colour is laid over the whole cell, transparent pixels included, at about
        // half strength for selected and a quarter for focus; selected wins when both are set.
        c.setAlpha(nStyle & ILD_SELECTED ? 128 : 64);
        p->fillRect(QRect(pt.x, pt.y, img.width(), img.height()), c);
    }
    return TRUE;
}

HICON CImageList::ExtractIcon(int nImage) {
    const QImage img = imageListImage(m_hImageList, nImage);
    // The icon is made from the stored image, so its transparent pixels carry over; a bad index
    // gives null.
    return img.isNull() ? nullptr : createIconFromImage(img);
}

