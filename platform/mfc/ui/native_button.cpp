// The "Button" window class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// ---- Button ---------------------------------------------------------------------------------

struct ButtonData : NativeData {
    // The check state as the program sees it. The Qt widget holds a copy, which applyButtonCheck
    // brings up to date after BM_SETCHECK.
    int check = BST_UNCHECKED;
    bool pushed = false;
    // True from a press on an owner-drawn button until the release or the loss of focus; meanwhile
    // pushed follows whether the pointer is inside.
    bool tracking = false;
    // Both handles come from BM_SETIMAGE and are not deleted here; the message returns the old one
    // so that the caller can.
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
};

// The types are numbers, not flags, so they have to be masked out and compared with ==. A style of
// 0x50010009 gives 9, BS_AUTORADIOBUTTON.
DWORD buttonType(const WindowRecord& rec) { return rec.style & BS_TYPEMASK; }

bool isCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool isRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The automatic buttons change their own state when clicked; the others leave that to
// the program.
void autoCheck(WindowRecord& rec) {
    auto* d = static_cast<ButtonData*>(rec.data.get());
    const DWORD t = buttonType(rec);
    if (t == BS_AUTOCHECKBOX) {
        // Sent as a message, not written to d->check, so that BM_SETCHECK also updates the widget.
        SendMessage(rec.hwnd, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (t == BS_AUTO3STATE) {
        // Runs through unchecked 0, checked 1, indeterminate 2 and back to 0.
        SendMessage(rec.hwnd, BM_SETCHECK, (d->check + 1) % 3, 0);
    } else if (t == BS_AUTORADIOBUTTON) {
        // The other automatic radio buttons of the group are cleared.
        if (WindowRecord* parent = record(rec.parent)) {
            const auto& kids = parent->children;
            auto self = std::find(kids.begin(), kids.end(), rec.hwnd);
            if (self != kids.end()) {
                // A group starts at a control with WS_GROUP, which may be this button, or at the
                // first child if none has it. It ends before the next control with WS_GROUP. For
                // children A (group), B, C (group), D, a click on B looks at A and B.
                auto first = self;
                while (first != kids.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
                auto last = self + 1;
                while (last != kids.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP)) ++last;
                for (auto it = first; it != last; ++it) {
                    WindowRecord* k = record(*it);
                    if (!k || k == &rec || k->cls != rec.cls) continue;
                    // Radio buttons of the non-automatic kind keep their state, as the program
                    // manages them.
                    if ((k->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessage(k->hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
        }
        SendMessage(rec.hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
}

// A Qt button that leaves its check state to the window class, so that Qt's own toggling does not
// compete with ButtonData::check.
template <class Base>
class ButtonWidget : public Hosted<Base> {
public:
    using Hosted<Base>::Hosted;

protected:
    // Qt calls this before it emits clicked, so the parent already reads the new state when
    // BN_CLICKED arrives. Non-automatic types pass through autoCheck unchanged.
    void nextCheckState() override {
        // Clicks come through BN_CLICKED; the state is the window class's business.
        if (WindowRecord* rec = record(this->hwnd())) autoCheck(*rec);
    }
    void checkStateSet() override {}
};

// Not a QAbstractButton, so the casts to that type in proc fail for it and the code for
// owner-drawn buttons handles its clicks and painting.
class OwnerDrawButton : public PaintedWidget {
public:
    using PaintedWidget::PaintedWidget;
};

// Copies the stored state into the widget with signals blocked. QCheckBox is tried first because
// it can show the third state; it is a QAbstractButton too and would also match the second branch.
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

// The bitmap wins over the icon when both are set. With no usable image the result is a null icon,
// which clears the button's picture.
QIcon iconFor(const ButtonData* d) {
    if (d->bitmap) if (const QImage* img = bitmapImage(d->bitmap)) return QIcon(QPixmap::fromImage(*img));
    if (d->icon) if (const QImage* img = iconImage(d->icon)) return QIcon(QPixmap::fromImage(*img));
    return QIcon();
}

// The window class behind "Button": createWidget picks a Qt widget from the style bits, and proc
// answers the messages from the ButtonData in rec.data. Clicks on Qt buttons come back through the
// clicked signal and those on owner-drawn ones from the mouse messages in proc; both end in
// BN_CLICKED to the parent.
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
            // Lets the mouse reach the controls and the window that the box covers.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        QAbstractButton* b;
        // Has to come before the plain check box and radio tests, which would match these styles
        // too.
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
            // Qt would make all sibling radio buttons exclusive and refuse to uncheck the checked
            // one. Groups follow WS_GROUP here, and autoCheck has to be able to clear a button.
            rb->setAutoExclusive(false);
            b = rb;
        } else {
            auto* pb = new ButtonWidget<QPushButton>(h, toQ(rec.text), parent);
            pb->setAutoDefault(false);
            pb->setDefault(t == BS_DEFPUSHBUTTON);
            b = pb;
        }
        if (rec.style & (BS_LEFTTEXT)) b->setLayoutDirection(Qt::RightToLeft);
        // The dialog manager answers the underlined letters, at once and for every kind of
        // control; Qt's own button shortcuts would click later, and twice with ours.
        b->setShortcut(QKeySequence());
        b->setFocusPolicy(Qt::StrongFocus);
        // The handle is captured, not the record, and looked up at each click, so a window without
        // a record is passed over.
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (WindowRecord* r = record(h)) notifyParentCommand(*r, BN_CLICKED);
        });
        w = b;
        return w;
    }
    CWnd* makeTemporary() override { return new CButton; }
    // The XOR leaves the bits that changed: from BS_PUSHBUTTON (0) to BS_DEFPUSHBUTTON (1) it is 1
    // and the default mark is set. Checkable push buttons are check boxes or radio buttons in
    // disguise and are left out. The widget itself is not replaced.
    void styleChanged(WindowRecord& rec, DWORD oldStyle, DWORD) override {
        if (auto* pb = qobject_cast<QPushButton*>(rec.widget.data()))
            if (((oldStyle ^ rec.style) & BS_TYPEMASK) != 0 && !pb->isCheckable())
                pb->setDefault(buttonType(rec) == BS_DEFPUSHBUTTON);
        if (QWidget* w = rec.widget.data()) w->update();
    }
    // The handle and type are copied first so that they stay usable after calls during which the
    // record may go away; several branches then look the record up again by handle.
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ButtonData*>(rec.data.get());
        const HWND h = rec.hwnd;
        const DWORD t = buttonType(rec);
        switch (msg) {
            case WM_SETTEXT: {
                rec.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) {
                    if (!(rec.style & BS_BITMAP) && !(rec.style & BS_ICON)) {
                        b->setText(toQ(rec.text));
                        // Qt's setText makes a shortcut from the underlined letter, so it has to
                        // be cleared again each time.
                        b->setShortcut(QKeySequence());
                    }
                } else if (QWidget* w = rec.widget.data()) {
                    w->update();
                }
                return TRUE;
            }
            case BM_GETCHECK: return (isCheck(t) || isRadio(t)) ? d->check : 0;
            case BM_SETCHECK:
                if (!(isCheck(t) || isRadio(t))) return 0;
                d->check = (int)wParam;
                // A two-state button cannot be indeterminate: a wParam of 2 on BS_AUTOCHECKBOX is
                // stored as 1.
                if (d->check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) d->check = BST_CHECKED;
                applyButtonCheck(rec);
                return 0;
            case BM_GETSTATE: {
                // The check state fills the low two bits and the flags are added above it: checked
                // with the focus is 1 | 8 = 9.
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
                // Replaces the low 16 bits, where the BS_ styles are, and keeps the WS_ styles
                // above: 0x50010000 with a wParam of 1 becomes 0x50010001.
                rec.style = (rec.style & ~0xFFFFu) | (DWORD)(wParam & 0xFFFF);
                styleChanged(rec, old, rec.exStyle);
                return 0;
            }
            case BM_CLICK: {
                // As a mouse click on the button would.
                if (rec.style & WS_DISABLED) return 0;
                if (auto* b = qobject_cast<QAbstractButton*>(rec.widget.data())) {
                    // Runs nextCheckState and then clicked, so the check state changes and
                    // BN_CLICKED is sent just as for the mouse.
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
                        // Qt would otherwise fit the picture into the style's default icon size
                        // and shrink a larger one.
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
                        // Losing the focus in mid-press cancels it: a later release finds tracking
                        // false and sends no BN_CLICKED.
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
                        // Push buttons take the brush and background from the colour query but
                        // always the system's text colour; the other kinds use the answer as it
                        // is.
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
                    // Looked up after SetFocus, because focus notifications can run program code
                    // that destroys the button.
                    if (WindowRecord* r = record(h)) {
                        auto* bd = static_cast<ButtonData*>(r->data.get());
                        bd->tracking = bd->pushed = true;
                        // With the capture, moves and the release arrive even when the pointer has
                        // left the button.
                        SetCapture(h);
                        if (QWidget* w = r->widget.data()) w->update();
                    }
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_MOUSEMOVE:
                if (t == BS_OWNERDRAW && d->tracking) {
                    QWidget* w = rec.widget.data();
                    // The right and bottom edges are outside: on a button 80 wide, x = 79 is
                    // inside and x = 80 is not. The coordinates are signed, so a drag to the left
                    // gives a negative x.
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
                    // Saved before the state is cleared, since a release outside the button must
                    // not click. Clearing comes before the notification, so the parent's handler
                    // finds the button released.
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
        // A space stands in for an empty title, so the frame starts at the same height with or
        // without one.
        const CSize ext = dc->GetTextExtent(r->text.IsEmpty() ? CString(" ") : r->text);
        const int top = ext.cy / 2;
        // One pixel is left at the right and bottom for the second, lighter frame. In a 200 by 100
        // client area with text 16 high, the frames are (0, 8)-(199, 99) and (1, 9)-(200, 100).
        CRect frame(rc.left, rc.top + top, rc.right - 1, rc.bottom - 1);
        dc->Draw3dRect(&frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        frame.OffsetRect(1, 1);
        dc->Draw3dRect(&frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (!r->text.IsEmpty()) {
            const int width = ext.cx + 4;
            int x = rc.left + 6;
            // BS_CENTER is BS_LEFT and BS_RIGHT together, so it needs the full comparison, ahead
            // of the test for BS_RIGHT. With a client width of 200 and a title width of 60, x is
            // 70 centred, 134 right-aligned and 6 otherwise.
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
        // The parent does the drawing. dis lives on this stack frame, so the handler must not keep
        // the pointer; a button without a parent draws nothing.
        if (r->parent) SendMessage(r->parent, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
        EndPaint(h, &ps);
    }
};


}  // namespace

// Has to run before a "Button" window can be created; the registry takes ownership of the class
// object.
void registerButtonClass() {
    registerWindowClass(std::make_unique<ButtonClass>());
}

}  // namespace mfc::ui
