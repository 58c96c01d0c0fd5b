// CPoint, CSize and CRect: the class library's value types over POINT, SIZE and RECT, and
// the rectangle helpers of the Windows API. A rectangle excludes its right and bottom
// edges; a "normal" rectangle has left <= right and top <= bottom.
#pragma once

#include "platform/mfc/ui/window_types.h"

#include <algorithm>

// Gives the plain POINT, SIZE and RECT structures constructors, operators and rectangle arithmetic
// without adding data to them. That unchanged layout is what lets CRect hand out its corners as
// CPoint references and the free API functions work on a RECT through CRect's methods. Rectangles
// are stored as given, and methods do not normalise them unless NormalizeRect is called. Set
// operations build their result apart from their sources, so a rectangle may be both source and
// target.
class CSize;
class CRect;

// Must stay free of data members and virtual functions: CRect::TopLeft and BottomRight view two
// neighbouring RECT fields as one of these.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int ix, int iy) : POINT{ix, iy} {}
    CPoint(POINT p) : POINT(p) {}
    CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // The low word is x, the high word y, both signed (as message parameters carry them).
    explicit CPoint(DWORD dw) : POINT{(short)LOWORD(dw), (short)HIWORD(dw)} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void SetPoint(int ix, int iy) { x = ix; y = iy; }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
    CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(POINT p) const { return CPoint(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    inline CPoint operator+(SIZE s) const;
    inline CPoint operator-(SIZE s) const;
    // The body follows CRect further down, since a CRect cannot be returned by value while the
    // class is incomplete.
    inline CRect operator+(const RECT* r) const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    CSize(POINT p) : SIZE{p.x, p.y} {}
    // Low word to cx, high word to cy, both signed: a word of 0xFFFF becomes -1.
    explicit CSize(DWORD dw) : SIZE{(short)LOWORD(dw), (short)HIWORD(dw)} {}

    void SetSize(int x, int y) { cx = x; cy = y; }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
    CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

inline CPoint CPoint::operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
inline CPoint CPoint::operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }

// Neither the constructors nor the setters order the edges, so Width and Height can be negative
// until NormalizeRect is called.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Reads through the pointer at once, so it must not be null.
    CRect(LPCRECT r) : RECT(*r) {}
    // Point (10, 20) with size (30, 40) gives right 40 and bottom 60, the first column and row
    // outside.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    // No + 1, because right is excluded: left 10 and right 15 cover the five columns 10 to 14.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Views left and top as x and y, so writing to the returned point moves that corner of the
    // rectangle. It depends on the two fields being adjacent and of the same type as POINT's.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division cuts towards zero: edges 0 and 5 give 2, -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Hands out the object itself, not a copy, so an API function given a CRect writes straight
    // into it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no area (width or height not positive). Null: all four values zero.
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    // A null rectangle is empty, but not the reverse: (5, 5, 5, 5) is empty and not null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // For edges 0 and 10, 0 is inside and 10 is not. A rectangle with reversed edges contains no
    // point.
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    BOOL EqualRect(LPCRECT r) const {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }

    // Each side moves, so the width grows by twice x: (10, 10, 20, 20) inflated by 2 and 3 becomes
    // (8, 7, 22, 23).
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The fields of r are read as four margins, one for each side, not as a position.
    void InflateRect(LPCRECT r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Deflating by more than half the width leaves left beyond right; the edges are not swapped
    // back.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(LPCRECT r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // right is set first because Width() still needs the old left: moving 10..30 to 50 gives right
    // 70, then left 50. MoveToY relies on the same order.
    void MoveToX(int x) { right = Width() + x; left = x; }
    void MoveToY(int y) { bottom = Height() + y; top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    // The intersection; an empty result becomes the null rectangle, as the API's does.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) {
        // The larger of the near edges and the smaller of the far ones: (0, 0, 10, 10) with (5, 5,
        // 20, 20) gives (5, 5, 10, 10). The local r matters because operator&= passes this object
        // as a source.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        // Rectangles that merely touch share no pixel and count as not intersecting.
        if (r.IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        *this = r;
        return TRUE;
    }
    // The bounding rectangle; empty rectangles do not count.
    BOOL UnionRect(LPCRECT a, LPCRECT b) {
        // Copies, since operator|= passes this object as a and SetRect would otherwise overwrite
        // it.
        const CRect ra(a), rb(b);
        // With both empty the result is the null rectangle and FALSE; with one empty it is the
        // other, unchanged.
        if (ra.IsRectEmpty()) { *this = rb.IsRectEmpty() ? CRect() : rb; return !IsRectEmpty(); }
        if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
        return TRUE;
    }
    BOOL SubtractRect(LPCRECT a, LPCRECT b);

    CRect& operator=(const RECT& r) { CopyRect(&r); return *this; }
    bool operator==(const RECT& r) const { return EqualRect(&r) != 0; }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};

inline BOOL CRect::SubtractRect(LPCRECT a, LPCRECT b) {
    // Only a cut that leaves a rectangle changes the source, as the API's does.
    CRect r(a), s;
    // Without an overlap nothing is cut, and the result is a itself.
    if (!s.IntersectRect(a, b)) { *this = r; return !IsRectEmpty(); }
    // The overlap spans the full width, so a strip comes off the top or the bottom: (0, 0, 10, 10)
    // less (0, 0, 10, 4) leaves (0, 4, 10, 10). If a is covered completely, top meets bottom and
    // the result is empty.
    if (s.left <= r.left && s.right >= r.right) {
        if (s.top <= r.top) r.top = std::min<LONG>(s.bottom, r.bottom);
        else if (s.bottom >= r.bottom) r.bottom = std::max<LONG>(s.top, r.top);
    } else if (s.top <= r.top && s.bottom >= r.bottom) {
        // The same for a full-height overlap: taking (6, 0, 20, 10) from (0, 0, 10, 10) leaves
        // right at 6. A corner, a notch or a hole matches neither branch and leaves a whole.
        if (s.left <= r.left) r.left = std::min<LONG>(s.right, r.right);
        else if (s.right >= r.right) r.right = std::max<LONG>(s.left, r.left);
    }
    *this = r;
    return !IsRectEmpty();
}

inline CRect CPoint::operator+(const RECT* r) const {
    CRect c(r);
    c.OffsetRect(x, y);
    return c;
}

// The rectangle functions of the API.
inline BOOL SetRect(LPRECT r, int l, int t, int rr, int b) { *r = RECT{l, t, rr, b}; return TRUE; }
inline BOOL SetRectEmpty(LPRECT r) { *r = RECT{0, 0, 0, 0}; return TRUE; }
inline BOOL CopyRect(LPRECT d, LPCRECT s) { *d = *s; return TRUE; }
inline BOOL IsRectEmpty(LPCRECT r) { return r->left >= r->right || r->top >= r->bottom; }
inline BOOL PtInRect(LPCRECT r, POINT p) { return CRect(r).PtInRect(p); }
// The cast works because CRect adds nothing to RECT's layout; a data member or virtual function
// there would break this and InflateRect.
inline BOOL OffsetRect(LPRECT r, int x, int y) { static_cast<CRect*>(r)->OffsetRect(x, y); return TRUE; }
inline BOOL InflateRect(LPRECT r, int x, int y) { static_cast<CRect*>(r)->InflateRect(x, y); return TRUE; }
inline BOOL EqualRect(LPCRECT a, LPCRECT b) { return CRect(a).EqualRect(b); }
// The result is finished in r before d is written, so d may point to the same rectangle as a or b.
inline BOOL IntersectRect(LPRECT d, LPCRECT a, LPCRECT b) { CRect r; BOOL ok = r.IntersectRect(a, b); *d = r; return ok; }
inline BOOL UnionRect(LPRECT d, LPCRECT a, LPCRECT b) { CRect r; BOOL ok = r.UnionRect(a, b); *d = r; return ok; }
inline BOOL SubtractRect(LPRECT d, LPCRECT a, LPCRECT b) { CRect r; BOOL ok = r.SubtractRect(a, b); *d = r; return ok; }

// a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product of two 32-bit values always fits in 64 bits, so only the quotient can be out of
    // range.
    long long p = (long long)a * b;
    bool neg = (p < 0) != (c < 0);
    // The magnitudes are taken in unsigned arithmetic, where negating cannot overflow.
    unsigned long long ap = p < 0 ? -(unsigned long long)p : (unsigned long long)p;
    unsigned long long ac = c < 0 ? -(unsigned long long)(long long)c : (unsigned long long)c;
    // Adding half the divisor to the magnitudes rounds halves away from zero: 5 * 1 / 2 gives (5 +
    // 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    unsigned long long q = (ap + ac / 2) / ac;
    // A quotient beyond the int range also yields -1, so that value can mean zero divisor,
    // overflow or a true result of -1.
    if (q > 0x7FFFFFFFull) return -1;
    return neg ? -(int)q : (int)q;
}
