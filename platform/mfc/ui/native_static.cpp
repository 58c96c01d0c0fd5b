// The "Static" window class: text, frames, icons and bitmaps, painted the Windows way.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// ---- Static ---------------------------------------------------------------------------------

struct StaticData : NativeData {
    // Both handles are borrowed: STM_SETICON and STM_SETIMAGE swap them and hand the old one back,
    // and nothing in this class deletes either.
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

// State lives in two places: style, text and font in the window record, images in the StaticData
// that createWidget attaches. The message handler casts rec.data without a test, so it relies on
// createWidget having run. Messages that change the look store the new value and call update(),
// which only schedules a repaint; the drawing itself happens later, on WM_PAINT.
class StaticClass : public WindowClass {
public:
    StaticClass() {
        name = "Static";
        // On Windows only a class with CS_DBLCLKS receives WM_LBUTTONDBLCLK, which the STN_DBLCLK
        // notification below depends on.
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        auto* w = new PaintedWidget(rec.hwnd, parent);
        rec.data = std::make_unique<StaticData>();
        auto* d = static_cast<StaticData*>(rec.data.get());
        // The type is a number held in the low style bits, not a set of flags, so it is masked out
        // and compared for equality.
        const DWORD type = rec.style & SS_TYPEMASK;
        // An icon or bitmap static names its image by resource number ("#123" or "123").
        if (type == SS_ICON || type == SS_BITMAP) {
            CString t = rec.text;
            t.TrimLeft('#');
            // "#123" loses its mark and gives 123. Text that does not start with digits gives 0,
            // and then no image is loaded and the control waits for STM_SETICON or STM_SETIMAGE.
            const UINT id = (UINT)std::atoi(t);
            if (id) {
                if (type == SS_ICON) d->icon = LoadIcon(nullptr, MAKEINTRESOURCE(id));
                else d->bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
            }
        }
        // Without SS_NOTIFY the mouse goes through to whatever lies beneath. This must agree with
        // the WM_NCHITTEST answer, which tests the same style bit.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !(rec.style & SS_NOTIFY));
        return w;
    }
    // The two style arguments are ignored and rec.style is read instead, so the record must
    // already hold the new style when this is called.
    void styleChanged(WindowRecord& rec, DWORD, DWORD) override {
        if (QWidget* w = rec.widget.data()) {
            w->setAttribute(Qt::WA_TransparentForMouseEvents, !(rec.style & SS_NOTIFY));
            w->update();
        }
    }
    CWnd* makeTemporary() override { return new CStatic; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<StaticData*>(rec.data.get());
        switch (msg) {
            // Claiming the background as erased leaves the filling to paint(), which picks the
            // fill by static type and skips it for a hollow brush.
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: paint(rec); return 0;
            case WM_SETTEXT: {
                LRESULT r = defaultProc(rec, msg, wParam, lParam);
                if (QWidget* w = rec.widget.data()) w->update();
                return r;
            }
            case WM_LBUTTONDOWN:
                runQtDefault(rec.hwnd, msg);
                if (rec.style & SS_NOTIFY) notifyParentCommand(rec, STN_CLICKED);
                return 0;
            case WM_LBUTTONDBLCLK:
                runQtDefault(rec.hwnd, msg);
                if (rec.style & SS_NOTIFY) notifyParentCommand(rec, STN_DBLCLK);
                return 0;
            // HTTRANSPARENT passes the hit on to the window underneath, so a plain label does not
            // swallow clicks.
            case WM_NCHITTEST: return (rec.style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
            case STM_SETICON: {
                HICON old = d->icon;
                d->icon = reinterpret_cast<HICON>(wParam);
                if (QWidget* w = rec.widget.data()) w->update();
                return reinterpret_cast<LRESULT>(old);
            }
            case STM_GETICON: return reinterpret_cast<LRESULT>(d->icon);
            case STM_SETIMAGE: {
                LRESULT old;
                // Any value other than IMAGE_ICON counts as a bitmap. The two slots are
                // independent, and the style type decides which one is drawn: an icon set on an
                // SS_BITMAP static is kept and returned by STM_GETIMAGE, but not painted.
                if (wParam == IMAGE_ICON) {
                    old = reinterpret_cast<LRESULT>(d->icon);
                    d->icon = reinterpret_cast<HICON>(lParam);
                } else {
                    old = reinterpret_cast<LRESULT>(d->bitmap);
                    d->bitmap = reinterpret_cast<HBITMAP>(lParam);
                }
                if (QWidget* w = rec.widget.data()) w->update();
                return old;
            }
            case STM_GETIMAGE:
                return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(d->icon) : reinterpret_cast<LRESULT>(d->bitmap);
            case WM_ENABLE:
                // Disabled text is drawn in grey from WS_DISABLED, so a change of state needs a
                // repaint.
                if (QWidget* w = rec.widget.data()) w->update();
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }

    // Works from the window handle and looks the record up again after steps that can run program
    // code, because such code may destroy the window in the middle of painting.
    static void paint(WindowRecord& rec) {
        const HWND h = rec.hwnd;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        CDC* dc = CDC::FromHandle(hdc);
        if (!dc) return;
        WindowRecord* r = record(h);
        if (!r) { EndPaint(h, &ps); return; }
        auto* d = static_cast<StaticData*>(r->data.get());
        CRect rc;
        GetClientRect(h, &rc);
        const DWORD type = r->style & SS_TYPEMASK;
        const bool enabled = !(r->style & WS_DISABLED);
        const DWORD st = r->style;
        switch (type) {
            case SS_BLACKRECT: dc->FillSolidRect(&rc, GetSysColor(COLOR_WINDOWFRAME)); break;
            case SS_GRAYRECT: dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNSHADOW)); break;
            case SS_WHITERECT: dc->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW)); break;
            // Draw3dRect takes one colour for the top and left edges and one for the bottom and
            // right; giving the same colour twice makes a plain one-pixel frame.
            case SS_BLACKFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)); break;
            case SS_GRAYFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)); break;
            case SS_WHITEFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)); break;
            case SS_ETCHEDHORZ:
                // The etched look is a dark line with a light one right beside it: with rc.top at
                // 0, row 0 is shadow and row 1 is highlight.
                dc->FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
                dc->FillSolidRect(rc.left, rc.top + 1, rc.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case SS_ETCHEDVERT:
                dc->FillSolidRect(rc.left, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNSHADOW));
                dc->FillSolidRect(rc.left + 1, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case SS_ETCHEDFRAME: {
                CRect o(rc);
                // Shrinking by one leaves room for the shifted highlight copy. In a 100 by 50
                // client the rectangle is 99 by 49, drawn at (0,0) and then at (1,1), where it
                // ends exactly at the client's edge.
                o.right -= 1;
                o.bottom -= 1;
                dc->Draw3dRect(&o, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
                o.OffsetRect(1, 1);
                dc->Draw3dRect(&o, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            }
            case SS_OWNERDRAW: {
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_STATIC;
                dis.CtlID = (UINT)r->id;
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = enabled ? 0 : ODS_DISABLED;
                dis.hwndItem = h;
                dis.hDC = hdc;
                dis.rcItem = rc;
                // SendMessage returns only after the parent has drawn, so passing the address of
                // the local structure works. The parent draws into the same hdc that this paint
                // opened.
                if (r->parent) SendMessage(r->parent, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
                break;
            }
            default: {
                // The colour query can run program code, hence the new lookup of the record before
                // r and d are used again.
                const CtlColors c = queryCtlColors(*r, WM_CTLCOLORSTATIC);
                if (!record(h)) return;
                // A hollow brush means no fill, so what is already behind the control stays
                // visible.
                if (!c.hollow) dc->FillRect(&rc, CBrush::FromHandle(c.brush));
                if (type == SS_ICON || type == SS_BITMAP) {
                    const QImage* img = nullptr;
                    if (type == SS_ICON && d->icon) img = iconImage(d->icon);
                    if (type == SS_BITMAP && d->bitmap) img = bitmapImage(d->bitmap);
                    if (img) {
                        QPoint at(rc.left, rc.top);
                        // Centring halves the spare space: a 32 pixel image in a 100 pixel client
                        // starts at 34. An image larger than the client gets a negative offset, -6
                        // for a client of 20, and so loses the same amount on both sides.
                        if (st & SS_CENTERIMAGE) at = QPoint(rc.left + (rc.Width() - img->width()) / 2, rc.top + (rc.Height() - img->height()) / 2);
                        if (QPainter* p = hdc->begin()) p->drawImage(at, *img);
                    }
                    // Image statics stop here even without an image, since their text may be a
                    // resource number such as "#123" that must not be drawn.
                    break;
                }
                UINT fmt = DT_EXPANDTABS;
                if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
                else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
                else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) fmt |= DT_LEFT | DT_SINGLELINE;
                else fmt |= DT_LEFT | DT_WORDBREAK;
                if (st & SS_NOPREFIX) fmt |= DT_NOPREFIX;
                // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so word breaking
                // has to go.
                if (st & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
                // SS_WORDELLIPSIS has both bits of a two-bit field set, so it serves as the mask
                // as well as one of the values. Testing a single bit would mistake the word form
                // for one of the other two.
                if ((st & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
                else if ((st & SS_WORDELLIPSIS) == SS_PATHELLIPSIS) fmt |= DT_PATH_ELLIPSIS;
                else if ((st & SS_WORDELLIPSIS) == SS_WORDELLIPSIS) fmt |= DT_WORD_ELLIPSIS;
                CFont* old = dc->SelectObject(CFont::FromHandle(r->font ? r->font : dialogFont()));
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextColor(enabled ? c.text : GetSysColor(COLOR_GRAYTEXT));
                // DrawText gets its own copy of the rectangle, because the borders below still
                // need the full client area in rc.
                CRect tr(rc);
                dc->DrawText(r->text, &tr, fmt);
                if (old) dc->SelectObject(old);
                break;
            }
        }
        // Borders go on last so that fills and images cannot cover them. The record is fetched
        // again because the owner-draw parent may have destroyed the window.
        if (WindowRecord* again = record(h)) {
            if ((again->style & SS_SUNKEN) || (again->exStyle & WS_EX_STATICEDGE))
                dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            if (again->style & WS_BORDER) dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
            if (again->exStyle & WS_EX_CLIENTEDGE) dc->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
        }
        EndPaint(h, &ps);
    }
};


}  // namespace

void registerStaticClass() {
    registerWindowClass(std::make_unique<StaticClass>());
}

}  // namespace mfc::ui
