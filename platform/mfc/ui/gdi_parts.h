// What the GDI files share: the registries of live objects and DCs, the stock objects, and
// the conversions of pens, brushes and rectangles to Qt's. Private to those files.
#pragma once

#include "platform/mfc/ui/gdi_internal.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace mfc::ui {

// Guards the registries below: a print run draws on a thread of its own while the
// user-interface thread paints, and both make and delete objects and DCs.
std::recursive_mutex& gdiMutex();
std::unordered_set<HGDIOBJ>& liveObjects();
std::unordered_set<HDC>& liveDCs();
// The temporary class-library objects FromHandle made for handles.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& wrappers();

template <class T>
T* track(T* obj) {
    std::lock_guard<std::recursive_mutex> lock(gdiMutex());
    liveObjects().insert(obj);
    return obj;
}

HPEN newPen(UINT style, int width, COLORREF c);
HBRUSH newBrush(UINT style, COLORREF c, ULONG_PTR hatch = 0);
HFONT newFont(const LOGFONT& lf);

struct StockObjects {
    HGDIOBJ objects[20] = {};
    HBRUSH sysBrushes[31] = {};
    HBITMAP defaultBitmap = nullptr;
    std::unordered_set<HGDIOBJ> all;
    StockObjects();
};
StockObjects& stock();
bool isStock(HGDIOBJ h);

// Objects deleted while selected: the DCs fall back to the stock ones, so that a DC never
// draws with a freed object.
void unselectEverywhere(HGDIOBJ h);

QPen toQPen(HPEN p);
QBrush toQBrush(HBRUSH b);
QRect toQRect(const RECT& r);
RECT normalized(const RECT& r);
QString toQ(LPCTSTR s, int n);
QPainter::CompositionMode compositionFor(int rop2);

}  // namespace mfc::ui

// Opens a CDC member: returns ret when the object holds no live DC, else names it d.
#define DC_OR(ret)                    \
    if (!isLiveDC(m_hDC)) return ret; \
    HDC d = m_hDC;
