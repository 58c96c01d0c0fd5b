// The native behaviour of the standard window classes on Qt widgets: plain windows,
// "Static", "Button", "Edit", "ComboBox", "ListBox" and "ScrollBar". Each class answers its
// Windows messages, sends its parent the notifications Windows sends (BN_CLICKED, EN_CHANGE,
// CBN_SELCHANGE, ...) and asks the parent for its colours with WM_CTLCOLORxxx before it
// paints, so that dialogs colour their controls the Windows way.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

namespace mfc::ui {

void registerDialogClass();          // dialog.cpp
void registerCommonControlClasses();  // common_controls.cpp

// ---- Shared helpers -------------------------------------------------------------------------

QString toQ(const CString& s) { return ToQString(s); }
CString fromQ(const QString& s) { return FromQString(s); }

LRESULT copyText(const CString& text, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return 0;
    const int n = std::min<int>(text.GetLength(), (int)size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.GetString(), (size_t)n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return n;
}

CtlColors queryCtlColors(WindowRecord& rec, UINT msg) {
    CtlColors c;
    const HWND target = rec.isChild() ? rec.parent : rec.hwnd;
    HDC dc = createMeasureDC(rec.hwnd, QRect(0, 0, 1, 1));
    if (HFONT f = asFont((HGDIOBJ)rec.font)) dc->font = f;
    const HWND self = rec.hwnd;
    const LRESULT r = target ? SendMessage(target, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(self)) : 0;
    c.text = dc->textColor;
    c.bk = dc->bkColor;
    c.bkMode = dc->bkMode;
    HBRUSH b = asBrush(reinterpret_cast<HGDIOBJ>(r));
    if (!b) b = (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) ? GetSysColorBrush(COLOR_WINDOW) : GetSysColorBrush(COLOR_3DFACE);
    c.brush = b;
    c.hollow = b->log.lbStyle == BS_NULL;
    c.fill = toQColor(b->log.lbColor);
    deleteDC(dc);
    return c;
}

void applyColors(QWidget* w, const CtlColors& c, bool base) {
    if (!w) return;
    QPalette p = w->palette();
    const QColor text = toQColor(c.text);
    const QColor gray = toQColor(GetSysColor(COLOR_GRAYTEXT));
    if (!c.hollow) {
        p.setColor(QPalette::Window, c.fill);
        if (base) p.setColor(QPalette::Base, c.fill);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, text);
        p.setColor(QPalette::Inactive, role, text);
        p.setColor(QPalette::Disabled, role, gray);
    }
    if (p != w->palette()) w->setPalette(p);
    if (!base) w->setAutoFillBackground(!c.hollow);
}

QFont fontOf(const WindowRecord& rec) {
    HFONT f = asFont((HGDIOBJ)rec.font);
    return f ? f->qfont : asFont((HGDIOBJ)dialogFont())->qfont;
}

namespace {

int compareNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b); }

// The search of LB_FINDSTRING / CB_FINDSTRING: after `start`, wrapping round.
template <class TextAt>
int findItem(int count, int start, const CString& what, bool exact, TextAt textAt) {
    if (count <= 0) return -1;
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const CString t = textAt(i);
        if (exact ? compareNoCase(t, what) == 0 : compareNoCase(t.Left(what.GetLength()), what) == 0) return i;
    }
    return -1;
}

// ---- Plain windows ----------------------------------------------------------------------------

class PlainClass : public WindowClass {
public:
    PlainClass(const char* n, HBRUSH bg, UINT st = CS_DBLCLKS) {
        name = n;
        background = bg;
        style = st;
    }
};

// ---- Static ---------------------------------------------------------------------------------

struct StaticData : NativeData {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

class StaticClass : public WindowClass {
public:
    StaticClass() {
        name = "Static";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        auto* w = new PaintedWidget(rec.hwnd, parent);
        rec.data = std::make_unique<StaticData>();
        auto* d = static_cast<StaticData*>(rec.data.get());
        const DWORD type = rec.style & SS_TYPEMASK;
        // An icon or bitmap static names its image by resource number ("#123" or "123").
        if (type == SS_ICON || type == SS_BITMAP) {
            CString t = rec.text;
            t.TrimLeft('#');
            const UINT id = (UINT)std::atoi(t);
            if (id) {
                if (type == SS_ICON) d->icon = LoadIcon(nullptr, MAKEINTRESOURCE(id));
                else d->bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
            }
        }
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !(rec.style & SS_NOTIFY));
        return w;
    }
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
                if (QWidget* w = rec.widget.data()) w->update();
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }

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
            case SS_BLACKFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)); break;
            case SS_GRAYFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)); break;
            case SS_WHITEFRAME: dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)); break;
            case SS_ETCHEDHORZ:
                dc->FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
                dc->FillSolidRect(rc.left, rc.top + 1, rc.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case SS_ETCHEDVERT:
                dc->FillSolidRect(rc.left, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNSHADOW));
                dc->FillSolidRect(rc.left + 1, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case SS_ETCHEDFRAME: {
                CRect o(rc);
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
                if (r->parent) SendMessage(r->parent, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
                break;
            }
            default: {
                const CtlColors c = queryCtlColors(*r, WM_CTLCOLORSTATIC);
                if (!record(h)) return;
                if (!c.hollow) dc->FillRect(&rc, CBrush::FromHandle(c.brush));
                if (type == SS_ICON || type == SS_BITMAP) {
                    const QImage* img = nullptr;
                    if (type == SS_ICON && d->icon) img = iconImage(d->icon);
                    if (type == SS_BITMAP && d->bitmap) img = bitmapImage(d->bitmap);
                    if (img) {
                        QPoint at(rc.left, rc.top);
                        if (st & SS_CENTERIMAGE) at = QPoint(rc.left + (rc.Width() - img->width()) / 2, rc.top + (rc.Height() - img->height()) / 2);
                        if (QPainter* p = hdc->begin()) p->drawImage(at, *img);
                    }
                    break;
                }
                UINT fmt = DT_EXPANDTABS;
                if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
                else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
                else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) fmt |= DT_LEFT | DT_SINGLELINE;
                else fmt |= DT_LEFT | DT_WORDBREAK;
                if (st & SS_NOPREFIX) fmt |= DT_NOPREFIX;
                if (st & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
                if ((st & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
                else if ((st & SS_WORDELLIPSIS) == SS_PATHELLIPSIS) fmt |= DT_PATH_ELLIPSIS;
                else if ((st & SS_WORDELLIPSIS) == SS_WORDELLIPSIS) fmt |= DT_WORD_ELLIPSIS;
                CFont* old = dc->SelectObject(CFont::FromHandle(r->font ? r->font : dialogFont()));
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextColor(enabled ? c.text : GetSysColor(COLOR_GRAYTEXT));
                CRect tr(rc);
                dc->DrawText(r->text, &tr, fmt);
                if (old) dc->SelectObject(old);
                break;
            }
        }
        if (WindowRecord* again = record(h)) {
            if ((again->style & SS_SUNKEN) || (again->exStyle & WS_EX_STATICEDGE))
                dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            if (again->style & WS_BORDER) dc->Draw3dRect(&rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
            if (again->exStyle & WS_EX_CLIENTEDGE) dc->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
        }
        EndPaint(h, &ps);
    }
};

// ---- Button ---------------------------------------------------------------------------------

struct ButtonData : NativeData {
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool tracking = false;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
};

DWORD buttonType(const WindowRecord& rec) { return rec.style & BS_TYPEMASK; }

bool isCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool isRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The automatic buttons change their own state when clicked; the others leave that to
// the program.
void autoCheck(WindowRecord& rec) {
    auto* d = static_cast<ButtonData*>(rec.data.get());
    const DWORD t = buttonType(rec);
    if (t == BS_AUTOCHECKBOX) {
        SendMessage(rec.hwnd, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (t == BS_AUTO3STATE) {
        SendMessage(rec.hwnd, BM_SETCHECK, (d->check + 1) % 3, 0);
    } else if (t == BS_AUTORADIOBUTTON) {
        // The other automatic radio buttons of the group are cleared.
        if (WindowRecord* parent = record(rec.parent)) {
            const auto& kids = parent->children;
            auto self = std::find(kids.begin(), kids.end(), rec.hwnd);
            if (self != kids.end()) {
                auto first = self;
                while (first != kids.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
                auto last = self + 1;
                while (last != kids.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP)) ++last;
                for (auto it = first; it != last; ++it) {
                    WindowRecord* k = record(*it);
                    if (!k || k == &rec || k->cls != rec.cls) continue;
                    if ((k->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessage(k->hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
        }
        SendMessage(rec.hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
}

template <class Base>
class ButtonWidget : public Hosted<Base> {
public:
    using Hosted<Base>::Hosted;

protected:
    void nextCheckState() override {
        // Clicks come through BN_CLICKED; the state is the window class's business.
        if (WindowRecord* rec = record(this->hwnd())) autoCheck(*rec);
    }
    void checkStateSet() override {}
};

class OwnerDrawButton : public PaintedWidget {
public:
    using PaintedWidget::PaintedWidget;
};

void applyButtonCheck(WindowRecord& rec) {
    auto* d = static_cast<ButtonData*>(rec.data.get());
    QWidget* w = rec.widget.data();
    if (auto* cb = qobject_cast<QCheckBox*>(w)) {
        const QSignalBlocker block(cb);
        cb->setCheckState(d->check == BST_CHECKED ? Qt::Checked : d->check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* ab = qobject_cast<QAbstractButton*>(w)) {
        const QSignalBlocker block(ab);
        if (ab->isCheckable()) ab->setChecked(d->check == BST_CHECKED);
    }
}

QIcon iconFor(const ButtonData* d) {
    if (d->bitmap) if (const QImage* img = bitmapImage(d->bitmap)) return QIcon(QPixmap::fromImage(*img));
    if (d->icon) if (const QImage* img = iconImage(d->icon)) return QIcon(QPixmap::fromImage(*img));
    return QIcon();
}

class ButtonClass : public WindowClass {
public:
    ButtonClass() {
        name = "Button";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ButtonData>();
        const DWORD t = buttonType(rec);
        const HWND h = rec.hwnd;
        QWidget* w = nullptr;
        if (t == BS_OWNERDRAW) {
            auto* od = new OwnerDrawButton(h, parent);
            od->setFocusPolicy(Qt::StrongFocus);
            return od;
        }
        if (t == BS_GROUPBOX) {
            // Drawn as Windows does (see paintGroupBox): Qt's group box puts its title
            // above the frame and fills the inside.
            auto* g = new PaintedWidget(h, parent);
            g->setAttribute(Qt::WA_OpaquePaintEvent, false);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        QAbstractButton* b;
        if ((isCheck(t) || isRadio(t)) && (rec.style & BS_PUSHLIKE)) {
            auto* pb = new ButtonWidget<QPushButton>(h, toQ(rec.text), parent);
            pb->setCheckable(true);
            b = pb;
        } else if (isCheck(t)) {
            auto* cb = new ButtonWidget<QCheckBox>(h, toQ(rec.text), parent);
            cb->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
            b = cb;
        } else if (isRadio(t)) {
            auto* rb = new ButtonWidget<QRadioButton>(h, toQ(rec.text), parent);
            rb->setAutoExclusive(false);
            b = rb;
        } else {
            auto* pb = new ButtonWidget<QPushButton>(h, toQ(rec.text), parent);
            pb->setAutoDefault(false);
            pb->setDefault(t == BS_DEFPUSHBUTTON);
            b = pb;
        }
        if (rec.style & (BS_LEFTTEXT)) b->setLayoutDirection(Qt::RightToLeft);
        b->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (WindowRecord* r = record(h)) notifyParentCommand(*r, BN_CLICKED);
        });
        w = b;
        return w;
    }
    CWnd* makeTemporary() override { return new CButton; }
    void styleChanged(WindowRecord& rec, DWORD oldStyle, DWORD) override {
        if (auto* pb = qobject_cast<QPushButton*>(rec.widget.data()))
            if (((oldStyle ^ rec.style) & BS_TYPEMASK) != 0 && !pb->isCheckable())
                pb->setDefault(buttonType(rec) == BS_DEFPUSHBUTTON);
        if (QWidget* w = rec.widget.data()) w->update();
    }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ButtonData*>(rec.data.get());
        const HWND h = rec.hwnd;
        const DWORD t = buttonType(rec);
        switch (msg) {
            case WM_SETTEXT: {
                rec.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) {
                    if (!(rec.style & BS_BITMAP) && !(rec.style & BS_ICON)) b->setText(toQ(rec.text));
                } else if (QWidget* w = rec.widget.data()) {
                    w->update();
                }
                return TRUE;
            }
            case BM_GETCHECK: return (isCheck(t) || isRadio(t)) ? d->check : 0;
            case BM_SETCHECK:
                if (!(isCheck(t) || isRadio(t))) return 0;
                d->check = (int)wParam;
                if (d->check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) d->check = BST_CHECKED;
                applyButtonCheck(rec);
                return 0;
            case BM_GETSTATE: {
                LRESULT s = d->check;
                if (d->pushed) s |= BST_PUSHED;
                if (GetFocus() == h) s |= BST_FOCUS;
                return s;
            }
            case BM_SETSTATE:
                d->pushed = wParam != 0;
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) b->setDown(d->pushed);
                else if (QWidget* w = rec.widget.data()) w->update();
                return 0;
            case BM_SETSTYLE: {
                const DWORD old = rec.style;
                rec.style = (rec.style & ~0xFFFFu) | (DWORD)(wParam & 0xFFFF);
                styleChanged(rec, old, rec.exStyle);
                return 0;
            }
            case BM_CLICK: {
                // As a mouse click on the button would.
                if (rec.style & WS_DISABLED) return 0;
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) {
                    b->click();
                } else if (t == BS_OWNERDRAW) {
                    notifyParentCommand(rec, BN_CLICKED);
                }
                return 0;
            }
            case BM_SETIMAGE: {
                LRESULT old;
                if (wParam == IMAGE_ICON) {
                    old = reinterpret_cast<LRESULT>(d->icon);
                    d->icon = reinterpret_cast<HICON>(lParam);
                } else {
                    old = reinterpret_cast<LRESULT>(d->bitmap);
                    d->bitmap = reinterpret_cast<HBITMAP>(lParam);
                }
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) {
                    const QIcon icon = iconFor(d);
                    b->setIcon(icon);
                    if (!icon.isNull()) {
                        const QList<QSize> sizes = icon.availableSizes();
                        if (!sizes.isEmpty()) b->setIconSize(sizes.front());
                    }
                    if (rec.style & (BS_BITMAP | BS_ICON)) b->setText(QString());
                }
                return old;
            }
            case BM_GETIMAGE:
                return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(d->icon) : reinterpret_cast<LRESULT>(d->bitmap);
            case WM_GETDLGCODE: {
                if (t == BS_GROUPBOX) return DLGC_STATIC;
                if (isRadio(t)) return DLGC_RADIOBUTTON | DLGC_BUTTON;
                if (t == BS_DEFPUSHBUTTON) return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
                if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
                return DLGC_BUTTON;
            }
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (rec.style & BS_NOTIFY) notifyParentCommand(rec, BN_SETFOCUS);
                if (QWidget* w = widgetOf(h)) w->update();
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) {
                    if (r->style & BS_NOTIFY) notifyParentCommand(*r, BN_KILLFOCUS);
                    if (auto* bd = static_cast<ButtonData*>(r->data.get()); bd && bd->tracking) {
                        bd->tracking = bd->pushed = false;
                    }
                }
                if (QWidget* w = widgetOf(h)) w->update();
                return 0;
            case WM_LBUTTONDBLCLK:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) {
                    if (isRadio(t) || t == BS_OWNERDRAW || (r->style & BS_NOTIFY)) notifyParentCommand(*r, BN_DOUBLECLICKED);
                }
                return 0;
            case WM_CHAR:
                if (t == BS_OWNERDRAW && wParam == ' ') {
                    notifyParentCommand(rec, BN_CLICKED);
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_PAINT:
                if (t == BS_OWNERDRAW) {
                    paintOwnerDraw(rec);
                    return 0;
                }
                if (t == BS_GROUPBOX) {
                    paintGroupBox(rec);
                    return 0;
                }
                if (!rec.paintBegun) {
                    const CtlColors c = queryCtlColors(rec, (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
                    if (WindowRecord* r = record(h)) {
                        if (t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON) applyColors(r->widget.data(), c, false);
                        else applyColors(r->widget.data(), CtlColors{c.brush, GetSysColor(COLOR_BTNTEXT), c.bk, c.bkMode, true, c.fill}, false);
                    }
                }
                runQtDefault(h, msg);
                return 0;
            case WM_ERASEBKGND: return 1;
            case WM_LBUTTONDOWN:
                if (t == BS_OWNERDRAW) {
                    SetFocus(h);
                    if (WindowRecord* r = record(h)) {
                        auto* bd = static_cast<ButtonData*>(r->data.get());
                        bd->tracking = bd->pushed = true;
                        SetCapture(h);
                        if (QWidget* w = r->widget.data()) w->update();
                    }
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_MOUSEMOVE:
                if (t == BS_OWNERDRAW && d->tracking) {
                    QWidget* w = rec.widget.data();
                    const bool inside = w && QRect(QPoint(0, 0), w->size()).contains(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
                    if (inside != d->pushed) {
                        d->pushed = inside;
                        w->update();
                    }
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_LBUTTONUP:
                if (t == BS_OWNERDRAW && d->tracking) {
                    const bool click = d->pushed;
                    d->tracking = d->pushed = false;
                    ReleaseCapture();
                    if (QWidget* w = widgetOf(h)) w->update();
                    if (click) if (WindowRecord* r = record(h)) notifyParentCommand(*r, BN_CLICKED);
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_ENABLE:
                if (QWidget* w = rec.widget.data()) w->update();
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }

    // An etched frame whose top edge runs through the middle of the title; the title sits
    // on the parent's static colour, and the inside is left to what lies beneath.
    static void paintGroupBox(WindowRecord& rec) {
        const HWND h = rec.hwnd;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        CDC* dc = CDC::FromHandle(hdc);
        if (!dc) return;
        const CtlColors c = queryCtlColors(rec, WM_CTLCOLORSTATIC);
        WindowRecord* r = record(h);
        if (!r) {
            EndPaint(h, &ps);
            return;
        }
        CRect rc;
        GetClientRect(h, &rc);
        CFont* old = dc->SelectObject(CFont::FromHandle(r->font ? r->font : dialogFont()));
        const CSize ext = dc->GetTextExtent(r->text.IsEmpty() ? CString(" ") : r->text);
        const int top = ext.cy / 2;
        CRect frame(rc.left, rc.top + top, rc.right - 1, rc.bottom - 1);
        dc->Draw3dRect(&frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        frame.OffsetRect(1, 1);
        dc->Draw3dRect(&frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (!r->text.IsEmpty()) {
            const int width = ext.cx + 4;
            int x = rc.left + 6;
            if ((r->style & BS_CENTER) == BS_CENTER) x = rc.left + (rc.Width() - width) / 2;
            else if (r->style & BS_RIGHT) x = rc.right - 6 - width;
            CRect title(x, rc.top, x + width, rc.top + ext.cy);
            if (!c.hollow) dc->FillRect(&title, CBrush::FromHandle(c.brush));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor((r->style & WS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : c.text);
            title.left += 2;
            dc->DrawText(r->text, &title, DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
        if (old) dc->SelectObject(old);
        EndPaint(h, &ps);
    }

    static void paintOwnerDraw(WindowRecord& rec) {
        const HWND h = rec.hwnd;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        WindowRecord* r = record(h);
        if (!r) return;
        auto* d = static_cast<ButtonData*>(r->data.get());
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = (UINT)r->id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (d->pushed ? ODS_SELECTED : 0) | (GetFocus() == h ? ODS_FOCUS : 0) |
                        ((r->style & WS_DISABLED) ? ODS_DISABLED : 0);
        dis.hwndItem = h;
        dis.hDC = hdc;
        GetClientRect(h, &dis.rcItem);
        if (r->parent) SendMessage(r->parent, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
        EndPaint(h, &ps);
    }
};

// ---- Edit -----------------------------------------------------------------------------------

struct EditData : NativeData {
    UINT limit = 32767;
    bool suppress = false;  // the layer itself is changing the text
    TCHAR passwordChar = '*';
    CString lastText;
};

using LineEdit = Hosted<QLineEdit>;
using TextEdit = Hosted<QPlainTextEdit>;

bool multiline(const WindowRecord& rec) { return (rec.style & ES_MULTILINE) != 0; }

// Windows keeps CR LF in multi-line text; Qt keeps LF.
QString toWidgetText(const CString& s, bool ml) {
    QString q = toQ(s);
    if (ml) {
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return q;
}

CString editText(const WindowRecord& rec) {
    QWidget* w = rec.widget.data();
    if (auto* le = qobject_cast<QLineEdit*>(w)) return fromQ(le->text());
    if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        QString q = te->toPlainText();
        q.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return fromQ(q);
    }
    return rec.text;
}

void setEditText(WindowRecord& rec, const CString& text) {
    auto* d = static_cast<EditData*>(rec.data.get());
    QWidget* w = rec.widget.data();
    d->suppress = true;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setText(toQ(text));
        le->setModified(false);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        te->setPlainText(toWidgetText(text, true));
        te->document()->setModified(false);
    }
    d->suppress = false;
    d->lastText = text;
}

// The caret and selection in Windows character positions (CR LF counts two).
void getSel(const WindowRecord& rec, int& start, int& end) {
    QWidget* w = rec.widget.data();
    start = end = 0;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (le->hasSelectedText()) {
            start = le->selectionStart();
            end = start + (int)le->selectedText().size();
        } else {
            start = end = le->cursorPosition();
        }
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        const QTextCursor c = te->textCursor();
        auto winPos = [te](int pos) {
            return pos + te->document()->findBlock(pos).blockNumber();
        };
        start = winPos(c.selectionStart());
        end = winPos(c.selectionEnd());
    }
    // Positions count Windows-1252 characters; the texts are one-to-one in length.
}

void setSel(WindowRecord& rec, int start, int end) {
    QWidget* w = rec.widget.data();
    const int len = editText(rec).GetLength();
    if (start == -1) { end = start = -1; }
    if (end < 0 || end > len) end = len;
    if (start > len) start = len;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (start < 0) {
            le->deselect();
            return;
        }
        if (start > end) std::swap(start, end);
        le->setSelection(start, end - start);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        auto qtPos = [te](int winPos) {
            // Each earlier line break counts two in Windows positions.
            int pos = winPos;
            QTextBlock b = te->document()->firstBlock();
            while (b.isValid() && b.next().isValid() && winPos > b.position() + b.length() - 1 + b.blockNumber()) b = b.next();
            pos = winPos - b.blockNumber();
            return std::max(0, std::min(pos, te->document()->characterCount() - 1));
        };
        QTextCursor c = te->textCursor();
        if (start < 0) {
            c.clearSelection();
        } else {
            c.setPosition(qtPos(start));
            c.setPosition(qtPos(end), QTextCursor::KeepAnchor);
        }
        te->setTextCursor(c);
    }
}

void notifyEditChange(WindowRecord& rec) {
    const HWND h = rec.hwnd;
    notifyParentCommand(rec, EN_UPDATE);
    if (WindowRecord* r = record(h)) notifyParentCommand(*r, EN_CHANGE);
}

class EditClass : public WindowClass {
public:
    EditClass() {
        name = "Edit";
        style = CS_DBLCLKS | CS_PARENTDC;
        cursor = LoadCursor(nullptr, IDC_IBEAM);
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<EditData>();
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        if (multiline(rec)) {
            auto* te = new TextEdit(h, parent);
            te->setPlainText(toWidgetText(rec.text, true));
            te->setLineWrapMode((rec.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            te->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            te->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            te->setReadOnly(rec.style & ES_READONLY);
            te->setTabChangesFocus(true);
            if (!(rec.style & WS_BORDER) && !(rec.exStyle & WS_EX_CLIENTEDGE)) te->setFrameShape(QFrame::NoFrame);
            QObject::connect(te, &QPlainTextEdit::textChanged, te, [h] { onTextChanged(h, true); });
            d->lastText = rec.text;
            return te;
        }
        auto* le = new LineEdit(h, parent);
        le->setText(toQ(rec.text));
        le->setFrame((rec.style & WS_BORDER) || (rec.exStyle & WS_EX_CLIENTEDGE));
        le->setReadOnly(rec.style & ES_READONLY);
        if (rec.style & ES_PASSWORD) le->setEchoMode(QLineEdit::Password);
        if (rec.style & ES_RIGHT) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (rec.style & ES_CENTER) le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        le->setContextMenuPolicy(Qt::DefaultContextMenu);
        QObject::connect(le, &QLineEdit::textChanged, le, [h] { onTextChanged(h, false); });
        d->lastText = rec.text;
        return le;
    }
    CWnd* makeTemporary() override { return new CEdit; }
    void styleChanged(WindowRecord& rec, DWORD, DWORD) override {
        QWidget* w = rec.widget.data();
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setReadOnly(rec.style & ES_READONLY);
            le->setEchoMode((rec.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            if (rec.style & ES_RIGHT) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (rec.style & ES_CENTER) le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            else le->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
            te->setReadOnly(rec.style & ES_READONLY);
        }
        if (w) w->update();
    }

    static void onTextChanged(HWND h, bool ml) {
        WindowRecord* rec = record(h);
        if (!rec || rec->creating) return;
        auto* d = static_cast<EditData*>(rec->data.get());
        if (d->suppress) return;
        CString now = editText(*rec);
        // A user's edit (paste, drop) past the limit is cut back, as the control refuses it.
        if ((UINT)now.GetLength() > d->limit && (UINT)d->lastText.GetLength() <= d->limit) {
            int s, e;
            getSel(*rec, s, e);
            now = now.Left((int)d->limit);
            setEditText(*rec, now);
            setSel(*rec, std::min(s, now.GetLength()), std::min(s, now.GetLength()));
            notifyParentCommand(*rec, EN_MAXTEXT);
            rec = record(h);
            if (!rec) return;
        }
        d->lastText = now;
        (void)ml;
        notifyEditChange(*rec);
    }

    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        QWidget* w = rec.widget.data();
        auto* le = qobject_cast<QLineEdit*>(w);
        auto* te = qobject_cast<QPlainTextEdit*>(w);
        switch (msg) {
            case WM_SETTEXT: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                rec.text = text;
                setEditText(rec, text);
                // A single-line edit reports the change as a user's edit would.
                if (!multiline(rec)) notifyEditChange(rec);
                return TRUE;
            }
            case WM_GETTEXT: return copyText(editText(rec), wParam, lParam);
            case WM_GETTEXTLENGTH: return editText(rec).GetLength();
            case WM_SETFONT: return defaultProc(rec, msg, wParam, lParam);
            case EM_LIMITTEXT:
                d->limit = wParam == 0 ? (multiline(rec) ? 0xFFFFFFFFu : 0x7FFFFFFEu) : (UINT)wParam;
                return 0;
            case EM_GETLIMITTEXT: return (LRESULT)d->limit;
            case EM_SETREADONLY: {
                const DWORD old = rec.style;
                if (wParam) rec.style |= ES_READONLY;
                else rec.style &= ~ES_READONLY;
                styleChanged(rec, old, rec.exStyle);
                return TRUE;
            }
            case EM_SETPASSWORDCHAR:
                d->passwordChar = (TCHAR)wParam;
                if (le) le->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
                if (wParam) rec.style |= ES_PASSWORD;
                else rec.style &= ~ES_PASSWORD;
                return 0;
            case EM_GETPASSWORDCHAR: return (rec.style & ES_PASSWORD) ? (LRESULT)(BYTE)d->passwordChar : 0;
            case EM_GETSEL: {
                int s, e;
                getSel(rec, s, e);
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)e;
                return MAKELRESULT((WORD)std::min(s, 0xFFFF), (WORD)std::min(e, 0xFFFF));
            }
            case EM_SETSEL: setSel(rec, (int)(LONG_PTR)wParam, (int)lParam); return 0;
            case EM_REPLACESEL: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                if (le) le->insert(toQ(text));
                else if (te) te->insertPlainText(toWidgetText(text, true));
                return 0;
            }
            case EM_GETMODIFY:
                if (le) return le->isModified();
                if (te) return te->document()->isModified();
                return 0;
            case EM_SETMODIFY:
                if (le) le->setModified(wParam != 0);
                if (te) te->document()->setModified(wParam != 0);
                return 0;
            case EM_CANUNDO:
                if (le) return le->isUndoAvailable();
                if (te) return te->document()->isUndoAvailable();
                return 0;
            case EM_UNDO:
            case WM_UNDO:
                if (le) le->undo();
                if (te) te->undo();
                return TRUE;
            case EM_EMPTYUNDOBUFFER:
                if (te) te->document()->clearUndoRedoStacks();
                return 0;
            case WM_CUT: if (le) le->cut(); if (te) te->cut(); return 0;
            case WM_COPY: if (le) le->copy(); if (te) te->copy(); return 0;
            case WM_PASTE: pasteLimited(rec); return 0;
            case WM_CLEAR: if (le) le->del(); if (te) te->textCursor().removeSelectedText(); return 0;
            case EM_GETLINECOUNT: return te ? te->document()->blockCount() : 1;
            case EM_LINEINDEX: {
                if (!te) return 0;
                int line = (int)(LONG_PTR)wParam;
                if (line < 0) line = te->textCursor().blockNumber();
                QTextBlock b = te->document()->findBlockByNumber(line);
                return b.isValid() ? b.position() + line : -1;
            }
            case EM_LINELENGTH: {
                if (le) return le->text().size();
                if (!te) return 0;
                QTextBlock b = te->document()->findBlock(std::max(0, (int)(LONG_PTR)wParam));
                return b.isValid() ? b.length() - 1 : 0;
            }
            case EM_LINEFROMCHAR: {
                if (!te) return 0;
                int pos = (int)(LONG_PTR)wParam;
                if (pos < 0) pos = te->textCursor().position();
                return te->document()->findBlock(pos).blockNumber();
            }
            case EM_GETLINE: {
                QString line;
                if (le) line = le->text();
                else if (te) line = te->document()->findBlockByNumber((int)wParam).text();
                auto* buf = reinterpret_cast<char*>(lParam);
                if (!buf) return 0;
                const WORD max = *reinterpret_cast<WORD*>(buf);
                const CString s = fromQ(line);
                const int n = std::min<int>(s.GetLength(), max);
                std::memcpy(buf, s.GetString(), (size_t)n);
                return n;
            }
            case EM_GETFIRSTVISIBLELINE:
                return te ? te->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
            case EM_LINESCROLL:
                if (te) te->verticalScrollBar()->setValue(te->verticalScrollBar()->value() + (int)lParam);
                return TRUE;
            case EM_SCROLLCARET:
                if (te) te->ensureCursorVisible();
                return TRUE;
            case EM_SETMARGINS:
                if (le) le->setTextMargins(LOWORD(lParam), 0, HIWORD(lParam), 0);
                return 0;
            case EM_SETTABSTOPS: return TRUE;
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                const MSG* m = reinterpret_cast<const MSG*>(lParam);
                if (multiline(rec)) {
                    code |= DLGC_WANTALLKEYS;
                    // Enter presses the default button unless the edit wants returns;
                    // Tab and Escape always belong to the dialog.
                    if (m && m->message == WM_KEYDOWN &&
                        ((m->wParam == VK_RETURN && !(rec.style & ES_WANTRETURN)) || m->wParam == VK_TAB || m->wParam == VK_ESCAPE))
                        code &= ~DLGC_WANTALLKEYS;
                }
                return code;
            }
            case WM_CHAR: return onChar(rec, (UINT)wParam, lParam);
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, EN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) {
                    if (auto* l = qobject_cast<QLineEdit*>(r->widget.data())) l->deselect();
                    notifyParentCommand(*r, EN_KILLFOCUS);
                }
                return 0;
            case WM_PAINT:
                if (!rec.paintBegun) {
                    const bool grey = (rec.style & (ES_READONLY | WS_DISABLED)) != 0;
                    const CtlColors c = queryCtlColors(rec, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }

    static void pasteLimited(WindowRecord& rec) {
        auto* d = static_cast<EditData*>(rec.data.get());
        if (rec.style & ES_READONLY) return;
        CString clip = fromQ(QApplication::clipboard()->text());
        int s, e;
        getSel(rec, s, e);
        const int room = (int)d->limit - (editText(rec).GetLength() - (e - s));
        if (room <= 0) {
            MessageBeep(MB_OK);
            notifyParentCommand(rec, EN_MAXTEXT);
            return;
        }
        if (clip.GetLength() > room) clip = clip.Left(room);
        if (!multiline(rec)) {
            const int nl = clip.FindOneOf("\r\n");
            if (nl >= 0) clip = clip.Left(nl);
        }
        SendMessage(rec.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(clip.GetString()));
    }

    static LRESULT onChar(WindowRecord& rec, UINT ch, LPARAM lParam) {
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        QWidget* w = rec.widget.data();
        if (ch == 0x16) {  // Ctrl+V
            pasteLimited(rec);
            return 0;
        }
        if (ch < 0x20 && ch != '\r' && ch != '\t') {
            runQtDefault(h, WM_CHAR);
            return 0;
        }
        if (ch == '\t') {
            if (multiline(rec)) insertText(rec, "\t");
            return 0;
        }
        if (ch == '\r') {
            if (multiline(rec) && !(rec.style & ES_READONLY)) {
                if (editText(rec).GetLength() + 2 > (int)d->limit) {
                    MessageBeep(MB_OK);
                    notifyParentCommand(rec, EN_MAXTEXT);
                    return 0;
                }
                insertText(rec, "\r\n");
            }
            return 0;
        }
        if (rec.style & ES_READONLY) {
            MessageBeep(MB_OK);
            return 0;
        }
        char c = (char)ch;
        if ((rec.style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
            MessageBeep(MB_OK);
            return 0;
        }
        if (rec.style & ES_UPPERCASE) c = toUpperAscii(c);
        if (rec.style & ES_LOWERCASE) c = toLowerAscii(c);
        int s, e;
        getSel(rec, s, e);
        if (editText(rec).GetLength() - (e - s) + 1 > (int)d->limit) {
            MessageBeep(MB_OK);
            notifyParentCommand(rec, EN_MAXTEXT);
            return 0;
        }
        (void)w;
        (void)lParam;
        insertText(rec, CString(c));
        return 0;
    }

    static void insertText(WindowRecord& rec, const CString& text) {
        QWidget* w = rec.widget.data();
        if (auto* le = qobject_cast<QLineEdit*>(w)) le->insert(toQ(text));
        else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) te->insertPlainText(toWidgetText(text, true));
    }
};

// ---- Item lists (combo and list boxes) -----------------------------------------------------

constexpr int kItemDataRole = Qt::UserRole + 1;

// Where a sorted list puts a new item: after the items that compare below or equal.
int sortedPosition(int count, const CString& text, const std::function<CString(int)>& textAt) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareNoCase(textAt(mid), text) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

struct ComboData : NativeData {
    int curSel = -1;
    bool guard = false;
    UINT limit = 0;
    int itemHeight = 0;
};

class ComboWidget : public Hosted<QComboBox> {
public:
    using Hosted<QComboBox>::Hosted;
    bool dropped = false;
    void showPopup() override {
        if (WindowRecord* r = record(hwnd())) notifyParentCommand(*r, CBN_DROPDOWN);
        dropped = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (!dropped) return;
        dropped = false;
        if (WindowRecord* r = record(hwnd())) notifyParentCommand(*r, CBN_CLOSEUP);
    }
};

CString comboItemText(QComboBox* cb, int i) { return fromQ(cb->itemText(i)); }

void comboSelect(WindowRecord& rec, int index, bool user) {
    auto* d = static_cast<ComboData*>(rec.data.get());
    auto* cb = qobject_cast<QComboBox*>(rec.widget.data());
    if (!cb) return;
    d->guard = true;
    if (index < 0 || index >= cb->count()) {
        d->curSel = -1;
        cb->setCurrentIndex(-1);
        if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->clear();
    } else {
        d->curSel = index;
        cb->setCurrentIndex(index);
        if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->setText(cb->itemText(index));
    }
    d->guard = false;
    if (user) {
        const HWND h = rec.hwnd;
        notifyParentCommand(rec, CBN_SELCHANGE);
        if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_SELENDOK);
    }
}

class ComboClass : public WindowClass {
public:
    ComboClass() {
        name = "ComboBox";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ComboData>();
        const HWND h = rec.hwnd;
        auto* cb = new ComboWidget(h, parent);
        const DWORD type = rec.style & 0x3;
        cb->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setDuplicatesEnabled(true);
        cb->setMaxVisibleItems(30);
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [h](int index) {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<ComboData*>(r->data.get());
            if (d->guard) return;
            d->curSel = index;
            notifyParentCommand(*r, CBN_SELCHANGE);
            if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_SELENDOK);
        });
        if (cb->isEditable() && cb->lineEdit()) {
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [h](const QString&) {
                WindowRecord* r = record(h);
                if (!r) return;
                auto* d = static_cast<ComboData*>(r->data.get());
                if (d->guard) return;
                if (d->limit) {
                    auto* c = qobject_cast<QComboBox*>(r->widget.data());
                    if (c && (UINT)c->lineEdit()->text().size() > d->limit) {
                        d->guard = true;
                        c->lineEdit()->setText(c->lineEdit()->text().left((int)d->limit));
                        d->guard = false;
                    }
                }
                d->curSel = -1;
                notifyParentCommand(*r, CBN_EDITUPDATE);
                if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_EDITCHANGE);
            });
            cb->lineEdit()->setText(toQ(rec.text));
        }
        return cb;
    }
    CWnd* makeTemporary() override { return new CComboBox; }

    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ComboData*>(rec.data.get());
        auto* cb = dynamic_cast<ComboWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!cb) return defaultProc(rec, msg, wParam, lParam);
        auto textAt = [cb](int i) { return comboItemText(cb, i); };
        switch (msg) {
            case CB_ADDSTRING: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                const int at = (rec.style & CBS_SORT) ? sortedPosition(cb->count(), text, textAt) : cb->count();
                d->guard = true;
                cb->insertItem(at, toQ(text));
                cb->setItemData(at, QVariant::fromValue<qulonglong>(0), kItemDataRole);
                if (d->curSel >= at) ++d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return at;
            }
            case CB_INSERTSTRING: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                int at = (int)(LONG_PTR)wParam;
                if (at < 0 || at > cb->count()) at = cb->count();
                d->guard = true;
                cb->insertItem(at, toQ(text));
                cb->setItemData(at, QVariant::fromValue<qulonglong>(0), kItemDataRole);
                if (d->curSel >= at) ++d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return at;
            }
            case CB_DELETESTRING: {
                const int at = (int)wParam;
                if (at < 0 || at >= cb->count()) return CB_ERR;
                d->guard = true;
                cb->removeItem(at);
                if (d->curSel == at) d->curSel = -1;
                else if (d->curSel > at) --d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return cb->count();
            }
            case CB_RESETCONTENT:
                d->guard = true;
                cb->clear();
                d->curSel = -1;
                if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->clear();
                d->guard = false;
                return CB_OKAY;
            case CB_GETCOUNT: return cb->count();
            case CB_GETCURSEL: return d->curSel;
            case CB_SETCURSEL:
                comboSelect(rec, (int)(LONG_PTR)wParam, false);
                return ((int)(LONG_PTR)wParam >= 0 && (int)(LONG_PTR)wParam < cb->count()) ? (LRESULT)wParam : CB_ERR;
            case CB_GETLBTEXT: {
                const int i = (int)wParam;
                if (i < 0 || i >= cb->count() || !lParam) return CB_ERR;
                const CString t = comboItemText(cb, i);
                std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), (size_t)t.GetLength() + 1);
                return t.GetLength();
            }
            case CB_GETLBTEXTLEN: {
                const int i = (int)wParam;
                return (i < 0 || i >= cb->count()) ? CB_ERR : comboItemText(cb, i).GetLength();
            }
            case CB_FINDSTRING:
            case CB_FINDSTRINGEXACT: {
                const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                return findItem(cb->count(), (int)(LONG_PTR)wParam, what, msg == CB_FINDSTRINGEXACT, textAt);
            }
            case CB_SELECTSTRING: {
                const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                const int i = findItem(cb->count(), (int)(LONG_PTR)wParam, what, false, textAt);
                if (i >= 0) comboSelect(rec, i, false);
                return i;
            }
            case CB_GETITEMDATA: {
                const int i = (int)wParam;
                if (i < 0 || i >= cb->count()) return CB_ERR;
                return (LRESULT)cb->itemData(i, kItemDataRole).toULongLong();
            }
            case CB_SETITEMDATA: {
                const int i = (int)wParam;
                if (i < 0 || i >= cb->count()) return CB_ERR;
                cb->setItemData(i, QVariant::fromValue<qulonglong>((qulonglong)lParam), kItemDataRole);
                return TRUE;
            }
            case CB_LIMITTEXT: d->limit = (UINT)wParam; return TRUE;
            case CB_SHOWDROPDOWN:
                if (wParam) cb->showPopup();
                else cb->hidePopup();
                return TRUE;
            case CB_GETDROPPEDSTATE: return cb->dropped;
            case CB_GETDROPPEDCONTROLRECT: {
                if (!lParam) return CB_ERR;
                RECT r;
                GetWindowRect(h, &r);
                r.bottom += std::min(cb->count(), cb->maxVisibleItems()) * std::max(13, cb->fontMetrics().height() + 2);
                *reinterpret_cast<RECT*>(lParam) = r;
                return TRUE;
            }
            case CB_GETEDITSEL: {
                if (!cb->lineEdit()) return CB_ERR;
                QLineEdit* le = cb->lineEdit();
                const int s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                const int e = le->hasSelectedText() ? s + (int)le->selectedText().size() : s;
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)e;
                return MAKELRESULT(s, e);
            }
            case CB_SETEDITSEL: {
                if (!cb->lineEdit()) return CB_ERR;
                const int s = (short)LOWORD(lParam), e = (short)HIWORD(lParam);
                if (s < 0) cb->lineEdit()->deselect();
                else cb->lineEdit()->setSelection(s, (e < 0 ? (int)cb->lineEdit()->text().size() : e) - s);
                return TRUE;
            }
            case CB_SETITEMHEIGHT: d->itemHeight = (int)lParam; return 0;
            case CB_GETITEMHEIGHT: return d->itemHeight ? d->itemHeight : cb->fontMetrics().height() + 2;
            case CB_SETDROPPEDWIDTH: cb->view()->setMinimumWidth((int)wParam); return (LRESULT)wParam;
            case CB_GETTOPINDEX: return 0;
            case CB_SETTOPINDEX: return 0;
            case WM_SETTEXT: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                rec.text = text;
                if (cb->isEditable() && cb->lineEdit()) {
                    d->guard = true;
                    cb->lineEdit()->setText(toQ(text));
                    d->guard = false;
                    return TRUE;
                }
                const int i = findItem(cb->count(), -1, text, true, textAt);
                if (i < 0) return CB_ERR;
                comboSelect(rec, i, false);
                return TRUE;
            }
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH: {
                CString t;
                if (cb->isEditable() && cb->lineEdit()) t = fromQ(cb->lineEdit()->text());
                else if (d->curSel >= 0 && d->curSel < cb->count()) t = comboItemText(cb, d->curSel);
                return msg == WM_GETTEXT ? copyText(t, wParam, lParam) : t.GetLength();
            }
            case LM_USERSELECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= cb->count()) return FALSE;
                comboSelect(rec, i, true);
                return TRUE;
            }
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_KILLFOCUS);
                return 0;
            case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (cb->isEditable() ? DLGC_HASSETSEL : 0);
            case WM_PAINT:
                if (!rec.paintBegun) {
                    const CtlColors c = queryCtlColors(rec, cb->isEditable() ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            case WM_CHAR: {
                // A key sent to an editable combo box edits its text as typing would.
                QLineEdit* le = cb->isEditable() ? cb->lineEdit() : nullptr;
                if (!le || runQtDefault(h, msg)) return 0;
                const UINT ch = (UINT)wParam;
                if (ch == 8) {
                    le->backspace();
                } else if (ch >= 0x20) {
                    if (d->limit && (UINT)le->text().size() - (UINT)le->selectedText().size() + 1 > d->limit) {
                        MessageBeep(MB_OK);
                        return 0;
                    }
                    le->insert(toQ(CString((char)ch)));
                } else {
                    return 0;
                }
                d->curSel = -1;
                notifyParentCommand(rec, CBN_EDITUPDATE);
                if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_EDITCHANGE);
                return 0;
            }
            case WM_CUT: if (cb->lineEdit()) cb->lineEdit()->cut(); return 0;
            case WM_COPY: if (cb->lineEdit()) cb->lineEdit()->copy(); return 0;
            case WM_PASTE: if (cb->lineEdit()) cb->lineEdit()->paste(); return 0;
            case WM_CLEAR: if (cb->lineEdit()) cb->lineEdit()->del(); return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

struct ListData : NativeData {
    bool guard = false;
    int itemHeight = 0;
    std::vector<int> tabStops;  // dialog units; empty: every 32
};

class ListWidget : public Hosted<QListWidget> {
public:
    using Hosted<QListWidget>::Hosted;
};

bool ownerDraw(const WindowRecord& rec) { return (rec.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Tab stops of a list box in pixels: dialog units converted with the list's font.
int tabPixels(const WindowRecord& rec, int dlu) {
    const QFontMetrics fm(fontOf(rec));
    const int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    return MulDiv(dlu, avg, 4);
}

class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(h) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        WindowRecord* rec = record(m_hwnd);
        if (!rec) return QStyledItemDelegate::sizeHint(option, index);
        auto* d = static_cast<ListData*>(rec->data.get());
        const int h = d->itemHeight ? d->itemHeight : QFontMetrics(fontOf(*rec)).height();
        return QSize(option.rect.width(), h);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        WindowRecord* rec = record(m_hwnd);
        if (!rec) return;
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = !(rec->style & WS_DISABLED);
        if (ownerDraw(*rec)) {
            HDC hdc = createPainterDC(p, 96, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, false);
            hdc->font = asFont((HGDIOBJ)(rec->font ? rec->font : dialogFont()));
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = (UINT)rec->id;
            dis.itemID = (UINT)index.row();
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (selected ? ODS_SELECTED : 0) | ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                            (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = m_hwnd;
            dis.hDC = hdc;
            dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            dis.itemData = (ULONG_PTR)index.data(kItemDataRole).toULongLong();
            p->save();
            if (rec->parent) SendMessage(rec->parent, WM_DRAWITEM, (WPARAM)rec->id, reinterpret_cast<LPARAM>(&dis));
            p->restore();
            deleteDC(hdc);
            return;
        }
        const QColor bg = selected ? toQColor(GetSysColor(COLOR_HIGHLIGHT)) : option.palette.color(QPalette::Base);
        const QColor fg = !enabled ? toQColor(GetSysColor(COLOR_GRAYTEXT))
                          : selected ? toQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)) : option.palette.color(QPalette::Text);
        p->fillRect(r, bg);
        p->setPen(fg);
        p->setFont(fontOf(*rec));
        const QFontMetrics fm(fontOf(*rec));
        const QString text = index.data(Qt::DisplayRole).toString();
        const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        int x = r.left() + 2;
        if (!(rec->style & LBS_USETABSTOPS)) {
            QString t = text;
            t.replace(QLatin1Char('\t'), QLatin1Char(' '));
            p->drawText(QPoint(x, baseline), t);
        } else {
            auto* d = static_cast<ListData*>(rec->data.get());
            const auto parts = text.split(QLatin1Char('\t'));
            size_t stop = 0;
            for (int i = 0; i < parts.size(); ++i) {
                p->drawText(QPoint(x, baseline), parts[i]);
                const int end = x + fm.horizontalAdvance(parts[i]) - (r.left() + 2);
                if (i + 1 == parts.size()) break;
                int next;
                if (d->tabStops.empty() || d->tabStops.size() == 1) {
                    const int every = tabPixels(*rec, d->tabStops.empty() ? 32 : d->tabStops[0]);
                    next = every > 0 ? (end / every + 1) * every : end;
                } else {
                    while (stop < d->tabStops.size() && tabPixels(*rec, d->tabStops[stop]) <= end) ++stop;
                    next = stop < d->tabStops.size() ? tabPixels(*rec, d->tabStops[stop]) : end + fm.horizontalAdvance(QLatin1Char(' '));
                }
                x = r.left() + 2 + next;
            }
        }
        if ((option.state & QStyle::State_HasFocus) && selected) {
            CRect fr(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            HDC hdc = createPainterDC(p, 96, fr, false);
            CDC::FromHandle(hdc)->DrawFocusRect(&fr);
            deleteDC(hdc);
        }
    }

private:
    HWND m_hwnd;
};

CString listItemText(QListWidget* lw, int i) {
    QListWidgetItem* it = lw->item(i);
    return it ? fromQ(it->text()) : CString();
}

class ListBoxClass : public WindowClass {
public:
    ListBoxClass() {
        name = "ListBox";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ListData>();
        const HWND h = rec.hwnd;
        auto* lw = new ListWidget(h, parent);
        lw->setItemDelegate(new ListDelegate(h, lw));
        lw->setUniformItemSizes(!(rec.style & LBS_OWNERDRAWVARIABLE));
        if (rec.style & LBS_NOSEL) lw->setSelectionMode(QAbstractItemView::NoSelection);
        else if (rec.style & LBS_EXTENDEDSEL) lw->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (rec.style & LBS_MULTIPLESEL) lw->setSelectionMode(QAbstractItemView::MultiSelection);
        else lw->setSelectionMode(QAbstractItemView::SingleSelection);
        lw->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        lw->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(rec.style & WS_BORDER) && !(rec.exStyle & WS_EX_CLIENTEDGE)) lw->setFrameShape(QFrame::NoFrame);
        lw->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [h] {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<ListData*>(r->data.get());
            if (d->guard) return;
            if (r->style & LBS_NOTIFY) notifyParentCommand(*r, LBN_SELCHANGE);
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [h](QListWidgetItem*) {
            WindowRecord* r = record(h);
            if (r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_DBLCLK);
        });
        return lw;
    }
    CWnd* makeTemporary() override { return new CListBox; }

    static void select(WindowRecord& rec, QListWidget* lw, int index, bool user, bool add = false) {
        auto* d = static_cast<ListData*>(rec.data.get());
        d->guard = !user;
        if (index < 0 || index >= lw->count()) {
            lw->clearSelection();
            lw->setCurrentRow(-1, QItemSelectionModel::Clear);
        } else if (add) {
            lw->setCurrentRow(index, QItemSelectionModel::Select);
        } else {
            lw->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            lw->scrollToItem(lw->item(index));
        }
        d->guard = false;
    }

    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ListData*>(rec.data.get());
        auto* lw = qobject_cast<QListWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!lw) return defaultProc(rec, msg, wParam, lParam);
        auto textAt = [lw](int i) { return listItemText(lw, i); };
        const bool multi = (rec.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        switch (msg) {
            case WM_DESTROY:
                // An owner-drawn list gives its owner each item back, as on deletion.
                if (ownerDraw(rec) && rec.parent) {
                    for (int i = lw->count() - 1; i >= 0; --i) {
                        DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)i, h,
                                             (ULONG_PTR)lw->item(i)->data(kItemDataRole).toULongLong()};
                        SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                        if (!record(h)) return 0;
                    }
                    d->guard = true;
                    lw->clear();
                    d->guard = false;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case LB_ADDSTRING:
            case LB_INSERTSTRING: {
                const bool strings = !ownerDraw(rec) || (rec.style & LBS_HASSTRINGS);
                CString text;
                qulonglong data = 0;
                if (strings) text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                else data = (qulonglong)lParam;
                int at;
                if (msg == LB_ADDSTRING)
                    at = ((rec.style & LBS_SORT) && strings) ? sortedPosition(lw->count(), text, textAt) : lw->count();
                else {
                    at = (int)(LONG_PTR)wParam;
                    if (at < 0 || at > lw->count()) at = lw->count();
                }
                d->guard = true;
                auto* item = new QListWidgetItem(toQ(text));
                item->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
                lw->insertItem(at, item);
                d->guard = false;
                return at;
            }
            case LB_DELETESTRING: {
                const int at = (int)wParam;
                if (at < 0 || at >= lw->count()) return LB_ERR;
                if (ownerDraw(rec) && rec.parent) {
                    DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)at, h,
                                         (ULONG_PTR)lw->item(at)->data(kItemDataRole).toULongLong()};
                    SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                    if (!record(h)) return LB_ERR;
                }
                d->guard = true;
                delete lw->takeItem(at);
                d->guard = false;
                return lw->count();
            }
            case LB_RESETCONTENT:
                if (ownerDraw(rec) && rec.parent) {
                    for (int i = lw->count() - 1; i >= 0; --i) {
                        DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)i, h,
                                             (ULONG_PTR)lw->item(i)->data(kItemDataRole).toULongLong()};
                        SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                        if (!record(h)) return 0;
                    }
                }
                d->guard = true;
                lw->clear();
                d->guard = false;
                return 0;
            case LB_GETCOUNT: return lw->count();
            case LB_GETCURSEL:
                if (multi) return lw->currentRow() >= 0 ? lw->currentRow() : LB_ERR;
                return lw->selectedItems().isEmpty() ? LB_ERR : lw->row(lw->selectedItems().front());
            case LB_SETCURSEL: {
                if (multi) return LB_ERR;
                const int i = (int)(LONG_PTR)wParam;
                select(rec, lw, i, false);
                return (i >= 0 && i < lw->count()) ? i : LB_ERR;
            }
            case LB_GETSEL: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                return lw->item(i)->isSelected() ? 1 : 0;
            }
            case LB_SETSEL: {
                if (!multi) return LB_ERR;
                const int i = (int)(LONG_PTR)lParam;
                d->guard = true;
                if (i == -1) {
                    for (int k = 0; k < lw->count(); ++k) lw->item(k)->setSelected(wParam != 0);
                } else if (i >= 0 && i < lw->count()) {
                    lw->item(i)->setSelected(wParam != 0);
                } else {
                    d->guard = false;
                    return LB_ERR;
                }
                d->guard = false;
                return 0;
            }
            case LB_GETSELCOUNT: return multi ? (LRESULT)lw->selectedItems().size() : LB_ERR;
            case LB_GETSELITEMS: {
                if (!multi) return LB_ERR;
                auto* out = reinterpret_cast<int*>(lParam);
                int n = 0;
                for (int i = 0; i < lw->count() && n < (int)wParam; ++i)
                    if (lw->item(i)->isSelected()) out[n++] = i;
                return n;
            }
            case LB_GETTEXT: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || !lParam) return LB_ERR;
                if (ownerDraw(rec) && !(rec.style & LBS_HASSTRINGS)) {
                    *reinterpret_cast<ULONG_PTR*>(lParam) = (ULONG_PTR)lw->item(i)->data(kItemDataRole).toULongLong();
                    return sizeof(ULONG_PTR);
                }
                const CString t = listItemText(lw, i);
                std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), (size_t)t.GetLength() + 1);
                return t.GetLength();
            }
            case LB_GETTEXTLEN: {
                const int i = (int)wParam;
                return (i < 0 || i >= lw->count()) ? LB_ERR : listItemText(lw, i).GetLength();
            }
            case LB_FINDSTRING:
            case LB_FINDSTRINGEXACT: {
                const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                return findItem(lw->count(), (int)(LONG_PTR)wParam, what, msg == LB_FINDSTRINGEXACT, textAt);
            }
            case LB_SELECTSTRING: {
                const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                const int i = findItem(lw->count(), (int)(LONG_PTR)wParam, what, false, textAt);
                if (i >= 0 && !multi) select(rec, lw, i, false);
                return i;
            }
            case LB_GETITEMDATA: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                return (LRESULT)lw->item(i)->data(kItemDataRole).toULongLong();
            }
            case LB_SETITEMDATA: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                lw->item(i)->setData(kItemDataRole, QVariant::fromValue<qulonglong>((qulonglong)lParam));
                return TRUE;
            }
            case LB_GETTOPINDEX: {
                QListWidgetItem* it = lw->itemAt(1, 1);
                return it ? lw->row(it) : 0;
            }
            case LB_SETTOPINDEX: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                lw->scrollToItem(lw->item(i), QAbstractItemView::PositionAtTop);
                return 0;
            }
            case LB_GETCARETINDEX: return lw->currentRow();
            case LB_SETCARETINDEX: {
                d->guard = true;
                lw->setCurrentRow((int)wParam, QItemSelectionModel::NoUpdate);
                d->guard = false;
                return 0;
            }
            case LB_GETITEMRECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || !lParam) return LB_ERR;
                const QRect r = lw->visualItemRect(lw->item(i)).translated(lw->viewport()->pos());
                *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                return 0;
            }
            case LB_SETITEMHEIGHT:
                d->itemHeight = (int)(short)LOWORD(lParam);
                lw->doItemsLayout();
                return 0;
            case LB_GETITEMHEIGHT: return d->itemHeight ? d->itemHeight : QFontMetrics(fontOf(rec)).height();
            case LB_SETTABSTOPS: {
                d->tabStops.clear();
                const int n = (int)wParam;
                const int* stops = reinterpret_cast<const int*>(lParam);
                if (n == 1 && stops) d->tabStops.push_back(stops[0]);
                else for (int i = 0; i < n && stops; ++i) d->tabStops.push_back(stops[i]);
                lw->viewport()->update();
                return TRUE;
            }
            case LB_ITEMFROMPOINT: {
                const QPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                QListWidgetItem* it = lw->itemAt(pt - lw->viewport()->pos());
                if (!it) return MAKELRESULT(lw->count() ? lw->count() - 1 : 0, 1);
                return MAKELRESULT(lw->row(it), 0);
            }
            case LM_USERSELECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || (rec.style & LBS_NOSEL)) return FALSE;
                select(rec, lw, i, true, lParam != 0 && multi);
                return TRUE;
            }
            case LM_USERACTIVATE: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return FALSE;
                select(rec, lw, i, true);
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_DBLCLK);
                return TRUE;
            }
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_KILLFOCUS);
                return 0;
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_SETREDRAW:
                lw->setUpdatesEnabled(wParam != 0);
                if (wParam) lw->viewport()->update();
                return 0;
            case WM_PAINT:
                if (!rec.paintBegun) {
                    const CtlColors c = queryCtlColors(rec, WM_CTLCOLORLISTBOX);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

// ---- Scroll bar ------------------------------------------------------------------------------

class ScrollBarClass : public WindowClass {
public:
    ScrollBarClass() { name = "ScrollBar"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        const HWND h = rec.hwnd;
        auto* sb = new Hosted<QScrollBar>(h, (rec.style & 1 /* SBS_VERT */) ? Qt::Vertical : Qt::Horizontal, parent);
        QObject::connect(sb, &QScrollBar::actionTriggered, sb, [h, sb](int action) {
            WindowRecord* r = record(h);
            if (!r || !r->parent) return;
            UINT code = SB_ENDSCROLL;
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                default: break;
            }
            const UINT m = sb->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            SendMessage(r->parent, m, MAKEWPARAM(code, (WORD)sb->sliderPosition()), reinterpret_cast<LPARAM>(h));
        });
        return sb;
    }
    CWnd* makeTemporary() override { return new CScrollBar; }
};

}  // namespace

void registerBuiltinClasses() {
    registerWindowClass(std::make_unique<PlainClass>("AfxWnd", nullptr));
    registerWindowClass(std::make_unique<PlainClass>("AfxFrameOrView", GetSysColorBrush(COLOR_WINDOW), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    registerWindowClass(std::make_unique<PlainClass>("AfxControlBar", GetSysColorBrush(COLOR_BTNFACE)));
    registerWindowClass(std::make_unique<PlainClass>("AfxMDIFrame", GetSysColorBrush(COLOR_APPWORKSPACE)));
    registerWindowClass(std::make_unique<PlainClass>("#32769", GetSysColorBrush(COLOR_DESKTOP)));
    registerWindowClass(std::make_unique<StaticClass>());
    registerWindowClass(std::make_unique<ButtonClass>());
    registerWindowClass(std::make_unique<EditClass>());
    registerWindowClass(std::make_unique<ComboClass>());
    registerWindowClass(std::make_unique<ListBoxClass>());
    registerWindowClass(std::make_unique<ScrollBarClass>());
    registerDialogClass();
    registerCommonControlClasses();
}

}  // namespace mfc::ui
