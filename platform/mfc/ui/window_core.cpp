// The window records, creation and destruction, message sending, the bridge from Qt
// events to messages, focus and capture, the posted-message queue, timers and idle time,
// and the Windows API functions on windows.
#include "platform/mfc/ui/window_core.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/win/clock.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

namespace mfc::ui {

// findWindowClass calls this on its first lookup, so the built-in classes exist by the time a
// window names one.
void registerBuiltinClasses();  // native_controls.cpp

namespace {

// ---- Records ----------------------------------------------------------------------------

struct Registry {
    // Keyed by the handle's numeric value. The records sit behind unique_ptr, so a WindowRecord*
    // survives a rehash of the map; it stays good until collectGarbage frees the record after
    // destruction.
    std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> live;
    // Destroyed records wait here, because frames further up the stack may still hold a
    // WindowRecord* to them. collectGarbage frees them once no message is in progress.
    std::vector<std::unique_ptr<WindowRecord>> dead;
    // QPointer, because deleting one dead widget also deletes its Qt children, which may be in
    // this list too; their entries then turn null instead of dangling.
    std::vector<QPointer<QWidget>> deadWidgets;
    // The way back from a Qt widget to its window. destroyWindow removes the entry before the
    // widget is deleted, which is how widgetGone tells a planned deletion from one caused by a Qt
    // parent.
    QHash<const QWidget*, HWND> byWidget;
    // Counts up by one for each window: 0x10000, 0x10001 and so on. A stale handle therefore finds
    // nothing instead of a newer window, and a larger handle means a later window, which
    // blockedByModal relies on.
    uintptr_t next = 0x10000;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
    bool builtins = false;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
Registry& reg() {
    static Registry r;
    return r;
}

// Class names compare without regard to ASCII case: "AfxWnd" and "AFXWND" give the same key. A
// null name gives the empty key.
std::string classKey(LPCTSTR name) {
    std::string k = name ? name : "";
    for (char& c : k) c = toLowerAscii(c);
    return k;
}

// The message being processed, for CWnd::Default (innermost last).
thread_local std::vector<MSG> t_sent;

// The Qt event behind the message being processed, with its default handling.
struct PendingDefault {
    HWND hwnd;
    UINT msg;
    // May be empty: the default then counts as run, with result false, and Qt does nothing.
    // routeEvent uses this for a key press that will be followed by a character message.
    std::function<bool()> action;
    bool ran = false;
    bool result = false;
};
// Innermost last. The entries point at objects on the stack of dispatchFromQt and are valid just
// as long as that call runs.
thread_local std::vector<PendingDefault*> t_pending;

// The focus as the program sees it, kept apart from Qt's focus widget. It can name a window that
// is gone, so read it through focusWindow where that matters.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
// True while setFocusWindow moves Qt's focus itself. focusFromQt then ignores the resulting focus
// events, which would otherwise be taken for new requests.
bool g_focusGuard = false;
// A modal loop's window; windows made after it (handles are serial) are the ones it opened,
// from its initialisation on.
struct ModalLevel {
    HWND hwnd;
    uintptr_t firstOpened;
};
// Outermost loop first. An entry may outlive its window, so readers check the handle with
// record().
std::vector<ModalLevel> g_modal;
UiHooks* g_hooks = nullptr;

}  // namespace

void setHooks(UiHooks* h) { g_hooks = h; }
UiHooks* hooks() { return g_hooks; }

// Null for a null, unknown or destroyed handle. Any message can run a handler that destroys the
// window, so callers look the record up again after sending instead of trusting the earlier
// pointer.
WindowRecord* record(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& live = reg().live;
    auto it = live.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == live.end() ? nullptr : it->second.get();
}

QWidget* widgetOf(HWND hwnd) {
    WindowRecord* r = record(hwnd);
    return r ? r->widget.data() : nullptr;
}

HWND handleOfWidget(const QWidget* w) {
    return w ? reg().byWidget.value(w, nullptr) : nullptr;
}

// Finds the window a widget belongs to by climbing its Qt parents: the line edit inside a spin box
// resolves to the spin box's handle. The climb ends at a Qt top-level widget, so a popup without a
// handle of its own yields null and not its opener.
HWND hostWindowOf(const QWidget* w) {
    while (w) {
        if (HWND h = handleOfWidget(w)) return h;
        if (w->isWindow()) return nullptr;
        w = w->parentWidget();
    }
    return nullptr;
}

// Takes ownership. A class already stored under the same key is replaced and destroyed, while
// records refer to their class by plain pointer, so no live window may still use the old one.
void registerWindowClass(std::unique_ptr<WindowClass> cls) {
    reg().classes[classKey(cls->name)] = std::move(cls);
}

WindowClass* findWindowClass(LPCTSTR name) {
    Registry& r = reg();
    if (!r.builtins) {
        // Set before the registration call, so that a lookup made during registration does not
        // start it again.
        r.builtins = true;
        registerBuiltinClasses();
    }
    auto it = r.classes.find(classKey(name));
    return it == r.classes.end() ? nullptr : it->second.get();
}

// ---- Window classes: the generic behaviour ------------------------------------------------

PaintedWidget::PaintedWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
    // Without tracking, Qt reports mouse moves just while a button is held, but WM_MOUSEMOVE is
    // due for plain movement as well.
    setMouseTracking(true);
    // Tells Qt not to fill the background first; paintSelf has WM_ERASEBKGND do that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PaintedWidget::~PaintedWidget() { widgetGone(this); }

// Painting goes entirely through paintSelf. Other events are offered to routeEvent, and Qt's own
// handling follows if it declines. The lambda names QWidget::event explicitly, since a virtual
// call would come straight back here.
bool PaintedWidget::event(QEvent* e) {
    if (e->type() == QEvent::Paint) {
        paintSelf(this, m_hwnd, e);
        return true;
    }
    bool result = false;
    if (routeEvent(this, m_hwnd, e, [this](QEvent* ev) { return QWidget::event(ev); }, &result))
        return result;
    return QWidget::event(e);
}

QWidget* WindowClass::createWidget(WindowRecord& rec, QWidget* parent) {
    return new PaintedWidget(rec.hwnd, parent);
}

// A class registered with a window procedure of its own gets the message there; that procedure
// must call the default processing itself if it wants it.
LRESULT WindowClass::proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (userProc) return userProc(rec.hwnd, msg, wParam, lParam);
    return defaultProc(rec, msg, wParam, lParam);
}

CWnd* WindowClass::makeTemporary() { return new CWnd; }

// Goes directly to the class, skipping the record's wndProc and its CWnd, which sendMessage tries
// first. Those two can thus pass a message on without receiving it again.
LRESULT callClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRecord* rec = record(hwnd);
    if (!rec || !rec->cls) return 0;
    return rec->cls->proc(*rec, msg, wParam, lParam);
}

// Runs the Qt handling that waits behind this message, at most once per event. The search goes
// from the innermost entry outwards and needs both window and message to match. True means the
// action was run by this call; false means there was none or it had run before.
bool runQtDefault(HWND hwnd, UINT msg) {
    for (auto it = t_pending.rbegin(); it != t_pending.rend(); ++it) {
        PendingDefault* p = *it;
        if (p->hwnd == hwnd && p->msg == msg) {
            if (p->ran) return false;
            // Marked before the action runs, because Qt's handling may send messages that lead
            // back here.
            p->ran = true;
            p->result = p->action ? p->action() : false;
            return true;
        }
    }
    return false;
}

namespace {

// A control's colours come in two parts: the text and background colours set in the device
// context, and the returned brush for the area behind the text. Both must agree, or the text would
// stand on a patch of another colour.
HBRUSH ctlColorDefault(HDC hdc, UINT msg) {
    CDC* dc = CDC::FromHandle(hdc);
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        if (dc) {
            dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc->SetBkColor(GetSysColor(COLOR_WINDOW));
        }
        return GetSysColorBrush(COLOR_WINDOW);
    }
    if (msg == WM_CTLCOLORSCROLLBAR) return GetSysColorBrush(COLOR_SCROLLBAR);
    if (dc) {
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc->SetBkColor(GetSysColor(COLOR_3DFACE));
    }
    return GetSysColorBrush(COLOR_3DFACE);
}

}  // namespace

LRESULT defaultProc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = rec.hwnd;
    // A WM_KEYDOWN that came from a Qt event runs the widget's own key handling here and is
    // finished. The same message sent by the program has no pending entry and falls through to the
    // switch.
    if (runQtDefault(hwnd, msg)) {
        // Qt's handling of the event was the default; a few messages have more to do.
        if (msg != WM_SETCURSOR && msg != WM_CONTEXTMENU && msg != WM_MOUSEWHEEL) return 0;
    }
    switch (msg) {
        // createWindow takes a zero answer as a refusal and destroys the window.
        case WM_NCCREATE: return TRUE;
        case WM_SETTEXT: {
            rec.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            if (QWidget* w = rec.widget.data()) {
                if (!rec.isChild()) w->setWindowTitle(ToQString(rec.text));
                else w->update();
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            // One place is kept for the terminator. With wParam 5 and the text "Window", n is
            // min(6, 4) = 4 and the buffer receives "Wind" and a zero. The returned length leaves
            // out the terminator.
            const int n = std::min<int>(rec.text.GetLength(), (int)wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), rec.text.GetString(), (size_t)n);
            reinterpret_cast<char*>(lParam)[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH: return rec.text.GetLength();
        case WM_SETFONT: {
            rec.font = reinterpret_cast<HFONT>(wParam);
            HFONT f = asFont((HGDIOBJ)rec.font);
            if (QWidget* w = rec.widget.data()) {
                // A null font means the dialog font for the widget, while rec.font stays null and
                // WM_GETFONT reports it so.
                w->setFont(f ? f->qfont : asFont((HGDIOBJ)dialogFont())->qfont);
                if (LOWORD(lParam)) w->update();
            }
            return 0;
        }
        case WM_GETFONT: return reinterpret_cast<LRESULT>(rec.font);
        case WM_SETICON: {
            // Slot 1 holds the big icon; any other wParam uses slot 0. The previous handle goes
            // back to the sender, and nothing is freed here.
            const int which = wParam == ICON_BIG ? 1 : 0;
            HICON old = rec.icons[which];
            rec.icons[which] = reinterpret_cast<HICON>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(rec.icons[wParam == ICON_BIG ? 1 : 0]);
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSCOMMAND:
            // Windows keeps the low four bits of the command for its own use, so they are masked
            // off: 0xF063 still compares equal to SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            else if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hwnd, SW_MINIMIZE);
            else if ((wParam & 0xFFF0) == SC_MAXIMIZE) ShowWindow(hwnd, SW_MAXIMIZE);
            else if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case WM_ERASEBKGND: {
            HBRUSH b = rec.cls ? rec.cls->background : nullptr;
            // Zero tells the sender that nothing was erased, which is the normal answer for a
            // class without a background brush.
            if (!b) return 0;
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            if (!dc) return 0;
            RECT r;
            GetClientRect(hwnd, &r);
            dc->FillRect(&r, CBrush::FromHandle(b));
            return 1;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(ctlColorDefault(reinterpret_cast<HDC>(wParam), msg));
        case WM_SETCURSOR: {
            // The parent decides first, then the class cursor.
            if (rec.isChild() && rec.parent && SendMessage(rec.parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if ((short)LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(rec.cls && rec.cls->cursor ? rec.cls->cursor : LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            return FALSE;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Climbs one parent at a time until a handler does not pass the message on or a
            // top-level window is reached. The parent gets the same wParam and lParam, which works
            // because the coordinates in both messages are screen coordinates.
            if (rec.isChild() && rec.parent) return SendMessage(rec.parent, msg, wParam, lParam);
            return 0;
        case WM_SETREDRAW:
            if (QWidget* w = rec.widget.data()) {
                w->setUpdatesEnabled(wParam != 0);
                if (wParam) w->update();
            }
            return 0;
        case WM_GETDLGCODE: return 0;
        case WM_NCHITTEST: return HTCLIENT;
        case WM_MOUSEACTIVATE: return 1;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_GETMINMAXINFO: return 0;
        case WM_NOTIFY: return 0;
        case WM_PRINT:
        case WM_PRINTCLIENT: return 0;
        default: return 0;
    }
}

// Tells the parent of a control event through WM_COMMAND, with the id and the code packed as
// 16-bit halves. While the control is being created nothing is sent, so setting its initial state
// does not look like a user's action.
LRESULT notifyParentCommand(WindowRecord& rec, UINT code) {
    if (!rec.parent || rec.creating) return 0;
    return SendMessage(rec.parent, WM_COMMAND, MAKEWPARAM((WORD)rec.id, (WORD)code),
                       reinterpret_cast<LPARAM>(rec.hwnd));
}

// Like notifyParentCommand, but with a header structure and with the owner as the target when
// there is no parent. It fills in the sender's handle and id; hdr.code is left as the caller set
// it. hdr has to live just until the call returns.
LRESULT notifyParent(WindowRecord& rec, NMHDR& hdr) {
    HWND target = rec.parent ? rec.parent : rec.owner;
    if (!target || rec.creating) return 0;
    hdr.hwndFrom = rec.hwnd;
    hdr.idFrom = (UINT_PTR)(WORD)rec.id;
    return SendMessage(target, WM_NOTIFY, (WPARAM)(WORD)rec.id, reinterpret_cast<LPARAM>(&hdr));
}

// ---- Sending ------------------------------------------------------------------------------

namespace {
// Keeps the stack of messages in progress balanced on every way out of sendMessage. The entry
// serves CWnd::Default, and a stack that is not empty also holds back collectGarbage.
struct SentGuard {
    SentGuard(HWND h, UINT m, WPARAM w, LPARAM l) {
        MSG msg{};
        msg.hwnd = h;
        msg.message = m;
        msg.wParam = w;
        msg.lParam = l;
        t_sent.push_back(msg);
    }
    ~SentGuard() { t_sent.pop_back(); }
};

// Without an application object there is no UI thread to compare with, and the caller counts as
// being on it.
bool onUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
}  // namespace

// Points into a vector that the next send may reallocate, so copy the message before sending
// anything.
const MSG* currentSentMessage() { return t_sent.empty() ? nullptr : &t_sent.back(); }

// A window has up to three receivers, tried in this order: the record's own wndProc, the attached
// CWnd, the class. The first one present gets the message and decides whether the others see it. A
// handle without a record answers 0.
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!onUiThread()) {
        // Another thread waits until the UI thread has processed the message.
        LRESULT r = 0;
        // Capturing locals by reference works because this thread is held until the call is done.
        // The UI thread must be running its event loop; if it were waiting for this thread,
        // neither would go on.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [&] { r = sendMessage(hwnd, msg, wParam, lParam); },
                                  Qt::BlockingQueuedConnection);
        return r;
    }
    WindowRecord* rec = record(hwnd);
    if (!rec) return 0;
    // Must stand before the handlers run: as long as it exists, destroyed records are kept, so rec
    // remains readable even if the handler destroys the window.
    SentGuard guard(hwnd, msg, wParam, lParam);
    if (rec->wndProc) return rec->wndProc(hwnd, msg, wParam, lParam);
    if (rec->wnd) return rec->wnd->WindowProc(msg, wParam, lParam);
    return rec->cls ? rec->cls->proc(*rec, msg, wParam, lParam) : 0;
}

// ---- Qt events -> messages ----------------------------------------------------------------

namespace {

UINT keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

}  // namespace

namespace {

// Sends msg for a Qt event; Qt's handling (base) runs if the message reaches the default
// processing. Returns whether Qt's handling ran, and its result.
bool dispatchFromQt(HWND hwnd, UINT msg, WPARAM w, LPARAM l, std::function<bool()> base,
                    bool* baseResult, LRESULT* lresult = nullptr) {
    // Lives on this stack frame while the message is processed. If a handler does not pass the
    // message to the default processing, the action is not run, ran stays false and Qt does not
    // see the event.
    PendingDefault pd{hwnd, msg, std::move(base)};
    t_pending.push_back(&pd);
    LRESULT r = sendMessage(hwnd, msg, w, l);
    t_pending.pop_back();
    if (lresult) *lresult = r;
    if (baseResult) *baseResult = pd.result;
    return pd.ran;
}

// Events can arrive at a widget inside the host, but message coordinates are relative to the host.
// A click at (5, 4) in a line edit placed at (20, 3) becomes (25, 7). The host must be an ancestor
// of the target, as mapTo requires.
QPoint toClient(QWidget* host, QWidget* target, const QPointF& pos) {
    if (!host || !target || host == target) return pos.toPoint();
    return target->mapTo(host, pos.toPoint());
}

// Turns the widget's current geometry into WM_MOVE and WM_SIZE, but just for what differs from the
// values last reported. Both the Qt resize and move events and the end of createWindow lead here.
void syncSizeAndMove(WindowRecord& rec) {
    QWidget* w = rec.widget.data();
    if (!w || rec.creating) return;
    const HWND h = rec.hwnd;
    const QPoint pos = rec.isChild() ? w->pos() : w->geometry().topLeft();
    const QSize size = w->size();
    if (pos != rec.lastPos) {
        // Stored before sending, so that a handler which causes another geometry event does not
        // get the same position reported twice.
        rec.lastPos = pos;
        SendMessage(h, WM_MOVE, 0, MAKELPARAM((WORD)(short)pos.x(), (WORD)(short)pos.y()));
    }
    // The WM_MOVE handler may have destroyed the window.
    WindowRecord* again = record(h);
    if (again && size != again->lastSize) {
        again->lastSize = size;
        UINT type = SIZE_RESTORED;
        if (w->isMaximized()) type = SIZE_MAXIMIZED;
        if (w->isMinimized()) type = SIZE_MINIMIZED;
        SendMessage(h, WM_SIZE, type, MAKELPARAM((WORD)size.width(), (WORD)size.height()));
    }
}

void focusFromQt(HWND hwnd, QEvent* e) {
    if (g_focusGuard) return;
    // A window a modal loop shuts out does not take the focus when the window system
    // activates it.
    if (e->type() == QEvent::FocusIn) {
        if (g_focus != hwnd && !blockedByModal(hwnd)) setFocusWindow(hwnd);
        return;
    }
    auto* fe = static_cast<QFocusEvent*>(e);
    // An opening menu or drop-down list takes Qt's focus for a while; the program's focus stays
    // where it was.
    if (fe->reason() == Qt::PopupFocusReason) return;
    // The widget that takes the focus is known already; move our focus to its window.
    QWidget* next = QApplication::focusWidget();
    HWND nextHwnd = hostWindowOf(next);
    if (nextHwnd && blockedByModal(nextHwnd)) return;
    // With no next widget, the focus is dropped unless the whole window was deactivated. In that
    // case g_focus stays, and the window still counts as focused for the program.
    if (nextHwnd && nextHwnd != hwnd) setFocusWindow(nextHwnd);
    else if (!next && g_focus == hwnd && fe->reason() != Qt::ActiveWindowFocusReason) setFocusWindow(nullptr);
}

}  // namespace

// Translates one Qt event into messages. True means the event is dealt with and *result is the
// answer for Qt; false means the caller should run Qt's handling itself. While the window is being
// created or destroyed nothing is translated. base is called from inside the message's default
// processing, so a handler can suppress it.
bool routeEvent(QWidget* w, HWND hwnd, QEvent* e, const std::function<bool(QEvent*)>& base,
                bool* result) {
    WindowRecord* rec = record(hwnd);
    if (!rec || rec->destroying || rec->creating) return false;
    QWidget* host = rec->widget.data();
    auto callBase = [&base, e]() { return base(e); };
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint pt = toClient(host, w, me->position());
            const LPARAM l = MAKELPARAM((WORD)(short)pt.x(), (WORD)(short)pt.y());
            const WPARAM wp = keyFlags(me->buttons(), me->modifiers());
            UINT msg = WM_MOUSEMOVE;
            // Double-click messages go just to classes that ask for them with CS_DBLCLKS. For
            // others the second press is an ordinary button-down, so two quick clicks arrive as
            // down, up, down, up.
            const bool dbl = e->type() == QEvent::MouseButtonDblClick && rec->cls && (rec->cls->style & CS_DBLCLKS);
            if (e->type() == QEvent::MouseButtonPress || (e->type() == QEvent::MouseButtonDblClick && !dbl)) {
                msg = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                      : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
            } else if (dbl) {
                msg = me->button() == Qt::RightButton ? WM_RBUTTONDBLCLK
                      : me->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
            } else if (e->type() == QEvent::MouseButtonRelease) {
                msg = me->button() == Qt::RightButton ? WM_RBUTTONUP
                      : me->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
            } else {
                // WM_SETCURSOR comes first; the capture window gets no WM_SETCURSOR.
                if (g_capture != hwnd)
                    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                // The cursor handler may have destroyed the window. The event then counts as
                // handled, as there is nobody left to receive it.
                if (!record(hwnd)) return true;
            }
            if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
                if (g_capture != hwnd)
                    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, msg));
                if (!record(hwnd)) return true;
            }
            bool r = false;
            dispatchFromQt(hwnd, msg, wp, l, callBase, &r);
            *result = true;
            if (msg == WM_RBUTTONUP) {
                // The context menu follows the button's release, as the default processing
                // of WM_RBUTTONUP does.
            }
            return true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            const QPoint g = we->globalPosition().toPoint();
            // The low word carries buttons and modifiers, the high word the signed wheel distance;
            // a usual notch is 120 in Qt's units as in Windows'. The position that goes with it is
            // in screen coordinates, unlike that of the other mouse messages.
            const WPARAM wp = MAKEWPARAM((WORD)keyFlags(we->buttons(), we->modifiers()), (WORD)(short)we->angleDelta().y());
            bool r = false;
            dispatchFromQt(hwnd, WM_MOUSEWHEEL, wp, MAKELPARAM((WORD)(short)g.x(), (WORD)(short)g.y()), callBase, &r);
            *result = true;
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const UINT vk = virtualKeyOf(ke->key());
            const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
            // Bit 0 is a repeat count of 1, bit 29 marks Alt, bit 30 a key that was down before,
            // and bit 31 a release. An auto-repeated press with Alt gives 0x60000001, a plain
            // release 0xC0000001.
            const LPARAM l = (LPARAM)(1 | (ke->isAutoRepeat() ? (1u << 30) : 0) | (alt ? (1u << 29) : 0) |
                                      (e->type() == QEvent::KeyRelease ? (3u << 30) : 0));
            const QString text = ke->text();
            // Decides whether a character message follows the key-down. Delete produces text in Qt
            // but no WM_CHAR in Windows, hence the two exclusions.
            const bool hasChar = e->type() == QEvent::KeyPress && !text.isEmpty() && text[0].unicode() != 0x7F &&
                                 vk != VK_DELETE;
            if (e->type() == QEvent::KeyRelease) {
                bool r = false;
                dispatchFromQt(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, l, callBase, &r);
                *result = true;
                return true;
            }
            bool ran = false, r = false;
            // When a character follows, the key-down gets an empty default and Qt's handling is
            // saved for the character message. Otherwise the text would be inserted twice, and a
            // handler that swallows WM_CHAR could not stop it. Keys without a virtual-key code
            // send no key-down.
            if (vk) ran = dispatchFromQt(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, l,
                                         hasChar ? std::function<bool()>() : std::function<bool()>(callBase), &r);
            if (hasChar && record(hwnd)) {
                const CString c = FromQString(text);
                const UINT ch = c.IsEmpty() ? 0 : (UINT)(BYTE)c.GetAt(0);
                MSG cm{};
                cm.hwnd = hwnd;
                cm.message = alt ? WM_SYSCHAR : WM_CHAR;
                cm.wParam = ch;
                cm.lParam = l;
                // The key-down was pre-translated before it reached the widget, but the character
                // message is made here and needs its own turn. If it is consumed there, Qt does
                // not see the key.
                if (!preTranslate(cm)) ran = dispatchFromQt(hwnd, cm.message, ch, l, callBase, &r);
            }
            (void)ran;
            *result = true;
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            focusFromQt(hwnd, e);
            // False lets Qt do its own focus work too, such as showing the caret.
            return false;
        case QEvent::Resize:
        case QEvent::Move: {
            *result = base(e);
            // Qt has handled the event by now, so the widget's state is up to date for the
            // messages. The record is looked up again because that handling may have ended the
            // window.
            if (WindowRecord* r = record(hwnd)) syncSizeAndMove(*r);
            return true;
        }
        case QEvent::Close: {
            // Keeps Qt from hiding the widget on its own. The request travels as SC_CLOSE, then
            // WM_CLOSE, whose default destroys the window, so a handler at either step can refuse.
            e->ignore();
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            *result = true;
            return true;
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            // A menu asked for by keyboard has no mouse position; Windows reports (-1, -1) for it.
            const QPoint g = ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
            bool r = false;
            dispatchFromQt(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                           MAKELPARAM((WORD)(short)g.x(), (WORD)(short)g.y()), callBase, &r);
            *result = true;
            return true;
        }
        case QEvent::Leave:
            if (rec->trackLeave) {
                // Cleared before sending: one request yields one WM_MOUSELEAVE, and a handler can
                // ask for the next one from inside the message.
                rec->trackLeave = false;
                SendMessage(hwnd, WM_MOUSELEAVE, 0, 0);
            }
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDropEvent*>(e);
            if ((rec->exStyle & WS_EX_ACCEPTFILES) && de->mimeData()->hasUrls()) {
                de->acceptProposedAction();
                *result = true;
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            if (!(rec->exStyle & WS_EX_ACCEPTFILES) || !de->mimeData()->hasUrls()) return false;
            std::vector<std::string> files;
            for (const QUrl& u : de->mimeData()->urls())
                if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
            de->acceptProposedAction();
            // The handler receives the drop handle and releases it with DragFinish, as in Windows.
            // URLs that are not local files have been left out, so the list can be empty.
            HDROP drop = createDrop(files, de->position().toPoint());
            SendMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            *result = true;
            return true;
        }
        case QEvent::Paint: {
            // Qt's controls: WM_PAINT whose default is Qt's painting, unless the handler
            // painted itself through BeginPaint.
            auto* pe = static_cast<QPaintEvent*>(e);
            // Painting can nest when a handler forces another paint, so the outer paint's state is
            // put aside and restored afterwards, provided the window still exists.
            QPainter* savedPainter = rec->paintPainter;
            const QRect savedRect = rec->paintRect;
            const bool savedBegun = rec->paintBegun;
            rec->paintPainter = nullptr;
            rec->paintRect = pe->rect();
            rec->paintBegun = false;
            bool r = false;
            dispatchFromQt(hwnd, WM_PAINT, 0, 0, callBase, &r);
            if (WindowRecord* again = record(hwnd)) {
                again->paintPainter = savedPainter;
                again->paintRect = savedRect;
                again->paintBegun = savedBegun;
            }
            *result = true;
            return true;
        }
        default:
            return false;
    }
}

// Paints a window that draws itself: WM_ERASEBKGND first, then WM_PAINT, both on one QPainter. The
// painter is published in the record for the duration, where currentPainter finds it, and the
// former state is restored before the painter goes out of scope.
void paintSelf(QWidget* w, HWND hwnd, QEvent* e) {
    WindowRecord* rec = record(hwnd);
    if (!rec || rec->creating) return;
    auto* pe = static_cast<QPaintEvent*>(e);
    QPainter painter(w);
    QPainter* savedPainter = rec->paintPainter;
    const QRect savedRect = rec->paintRect;
    const bool savedBegun = rec->paintBegun;
    rec->paintPainter = &painter;
    rec->paintRect = pe->rect();
    rec->paintBegun = false;
    // The whole area is repainted each time: Qt keeps no window contents between paints.
    HDC erase = createWidgetDC(hwnd, &painter, pe->rect());
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(erase), 0);
    deleteDC(erase);
    // Undoes whatever origin and clipping the erase handler left behind, so that WM_PAINT starts
    // from a clean coordinate system.
    painter.resetTransform();
    painter.setClipping(false);
    if (record(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
    if (WindowRecord* again = record(hwnd)) {
        again->erasePending = false;
        again->paintPainter = savedPainter;
        again->paintRect = savedRect;
        again->paintBegun = savedBegun;
    }
}

// Null outside a self-drawn paint. The painter belongs to paintSelf, so do not keep the pointer
// beyond the paint handler.
QPainter* currentPainter(HWND hwnd) {
    WindowRecord* rec = record(hwnd);
    return rec ? rec->paintPainter : nullptr;
}

// Called from a widget's destructor. If destroyWindow already took the widget out of byWidget
// there is nothing to do. Otherwise Qt deleted it, usually along with its parent, and the window
// behind it must still be taken down.
void widgetGone(QWidget* w) {
    Registry& r = reg();
    auto it = r.byWidget.find(w);
    if (it == r.byWidget.end()) return;
    HWND h = it.value();
    r.byWidget.erase(it);
    if (WindowRecord* rec = record(h)) {
        // Cleared first, so that destroyWindow does not put this half-destroyed widget on the list
        // of widgets to delete.
        if (rec->widget.data() == w) rec->widget.clear();
        // The widget went with its Qt parent: the window goes too.
        if (!rec->destroying) destroyWindow(h);
    }
}

// ---- Focus and capture ----------------------------------------------------------------------

HWND focusWindow() {
    if (g_focus && !record(g_focus)) g_focus = nullptr;
    return g_focus;
}

// Moves the program's focus, sends WM_KILLFOCUS and WM_SETFOCUS, and then makes Qt's focus follow.
// Returns the former focus window, or null if hwnd no longer exists or nothing had the focus. Null
// for hwnd takes the focus away.
HWND setFocusWindow(HWND hwnd) {
    if (hwnd && !record(hwnd)) return nullptr;
    HWND old = focusWindow();
    if (old == hwnd) return old;
    // Changed before the messages go out, so a handler that asks for the focus gets the new
    // window, and the checks below can notice a handler that moved it again.
    g_focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // A handler may have moved the focus on; only the latest request stands.
    if (g_focus != hwnd) return old;
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (g_focus == hwnd) {
        QWidget* w = widgetOf(hwnd);
        g_focusGuard = true;
        if (w) {
            // A composite control names the inner widget that takes its keys as its focus proxy.
            QWidget* target = w->focusProxy() ? w->focusProxy() : w;
            target->setFocus(Qt::OtherFocusReason);
        } else if (QWidget* f = QApplication::focusWidget()) {
            // Focus in a widget that belongs to none of these windows is left alone.
            if (hostWindowOf(f)) f->clearFocus();
        }
        g_focusGuard = false;
    }
    return old;
}

namespace {
// Follows child-to-parent links and stops at a top-level window, so an owned dialog is not within
// its owner. A window is within itself.
bool isWithin(HWND child, HWND ancestor) {
    for (HWND h = child; h; ) {
        if (h == ancestor) return true;
        WindowRecord* r = record(h);
        if (!r || !r->isChild()) return false;
        h = r->parent;
    }
    return false;
}
}  // namespace

// ---- Creation and destruction -------------------------------------------------------------

void attach(HWND hwnd, CWnd* wnd) {
    WindowRecord* rec = record(hwnd);
    if (!rec) return;
    rec->wnd = wnd;
    wnd->m_hWnd = hwnd;
}

void detach(HWND hwnd) {
    WindowRecord* rec = record(hwnd);
    if (!rec) return;
    if (rec->wnd) rec->wnd->m_hWnd = nullptr;
    rec->wnd = nullptr;
}

// Separates the two from the CWnd's side while the window lives on. The comparison matters because
// a temporary CWnd can carry the same handle without being the attached one; the real attachment
// must then stay.
void detachWnd(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return;
    WindowRecord* rec = record(wnd->m_hWnd);
    if (rec && rec->wnd == wnd) rec->wnd = nullptr;
    wnd->m_hWnd = nullptr;
}

HFONT dialogFont() { return defaultGuiFont(); }

namespace {

Qt::WindowFlags topLevelFlags(DWORD style, DWORD exStyle) {
    Qt::WindowFlags f;
    // WS_CAPTION is made of two bits, so all of them are compared; a style with just a border has
    // one of the two and must not get a title bar.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption) {
        f = (style & WS_THICKFRAME) ? Qt::Window : Qt::Dialog;
        // CustomizeWindowHint switches off Qt's default decorations, so that just the buttons
        // named by the style bits appear.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    } else {
        f = Qt::Tool | Qt::FramelessWindowHint;
    }
    if (exStyle & WS_EX_TOOLWINDOW) f |= Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    return f;
}

QWidget* topWidget(HWND h) {
    QWidget* w = widgetOf(h);
    return w ? w->window() : nullptr;
}

}  // namespace

namespace {
// True until createWindow has made the widget. After a failed creation it tells whether the
// failure came before any message was sent (true) or from the creation messages (false).
thread_local bool t_failedEarly = false;
}

bool lastCreateFailedEarly() { return t_failedEarly; }

// Builds the record, then the widget, then sends WM_NCCREATE and WM_CREATE. Until rec->creating is
// cleared, events and notifications of the new window are suppressed. Returns null if the class is
// unknown, a child's parent is gone, or the window did not survive its creation messages.
HWND createWindow(const CreateParams& p, CWnd* attachTo) {
    ensureApplication();
    t_failedEarly = true;
    WindowClass* cls = findWindowClass(p.className.IsEmpty() ? "AfxWnd" : p.className.GetString());
    if (!cls) return nullptr;
    const bool child = (p.style & WS_CHILD) != 0;
    WindowRecord* parentRec = record(p.parent);
    if (child && !parentRec) return nullptr;

    Registry& r = reg();
    auto owned = std::make_unique<WindowRecord>();
    WindowRecord* rec = owned.get();
    rec->hwnd = reinterpret_cast<HWND>(r.next++);
    rec->cls = cls;
    rec->style = (DWORD)p.style;
    rec->exStyle = p.exStyle;
    rec->text = p.windowName;
    // Windows passes a child's id and a top-level window's menu through the same argument; here
    // just the one that applies is kept.
    rec->id = child ? (int)p.id : 0;
    rec->menu = child ? nullptr : p.menu;
    if (child) {
        rec->parent = p.parent;
    } else if (parentRec) {
        // A top-level window's "parent" is its owner, which must itself be top-level.
        HWND owner = p.parent;
        // If a button inside a frame is given as the parent of a dialog, this climbs from the
        // button to the frame, and the frame becomes the owner.
        while (WindowRecord* o = record(owner)) {
            if (!o->isChild()) break;
            owner = o->parent;
        }
        rec->owner = owner;
    }
    const HWND hwnd = rec->hwnd;
    r.live.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(owned));
    // Attached before any message is sent, so the CWnd receives WM_NCCREATE and WM_CREATE itself.
    if (attachTo) attach(hwnd, attachTo);

    QWidget* parentWidget = child ? parentRec->widget.data() : nullptr;
    QWidget* w = cls->createWidget(*rec, parentWidget);
    if (!w) {
        detach(hwnd);
        r.live.erase(reinterpret_cast<uintptr_t>(hwnd));
        return nullptr;
    }
    t_failedEarly = false;
    rec->widget = w;
    r.byWidget.insert(w, hwnd);
    if (!child) {
        w->setWindowFlags(topLevelFlags(rec->style, rec->exStyle));
        w->setWindowTitle(ToQString(rec->text));
        // The widget's lifetime is managed through destroyWindow and collectGarbage; Qt must not
        // delete it on closing.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    w->setFont(asFont((HGDIOBJ)dialogFont())->qfont);
    int x = p.x, y = p.y, cx = p.cx, cy = p.cy;
    // 0x80000000 in x or cx asks for a default. It decides for the pair: y or cy is then ignored.
    if ((unsigned)x == 0x80000000u) { x = 100; y = 100; }
    if ((unsigned)cx == 0x80000000u) { cx = 640; cy = 480; }
    w->setGeometry(x, y, std::max(0, cx), std::max(0, cy));
    if (!child && rec->owner) {
        // windowHandle() is null until the native window exists, and winId() forces its creation.
        // Both windows need one before the owner relation can be set.
        w->winId();
        if (QWidget* ow = topWidget(rec->owner)) {
            ow->winId();
            if (w->windowHandle() && ow->windowHandle()) w->windowHandle()->setTransientParent(ow->windowHandle());
        }
    }
    if (rec->exStyle & WS_EX_ACCEPTFILES) w->setAcceptDrops(true);
    if (rec->style & WS_DISABLED) w->setEnabled(false);
    if (child) {
        parentRec = record(p.parent);
        parentRec->children.push_back(hwnd);
        if (rec->style & WS_VISIBLE) w->show();
        else w->hide();
    } else {
        // A top-level window stays hidden until WM_CREATE has succeeded, so a refused window does
        // not flash up.
        w->hide();
    }

    CREATESTRUCT cs{};
    cs.lpCreateParams = p.param;
    cs.hwndParent = p.parent;
    cs.hMenu = child ? reinterpret_cast<HMENU>((UINT_PTR)p.id) : p.menu;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = (LONG)p.style;
    cs.dwExStyle = p.exStyle;
    cs.lpszName = p.windowName;
    cs.lpszClass = p.className;
    rec->creating = false;
    // A zero from WM_NCCREATE or -1 from WM_CREATE cancels the creation. The window is then torn
    // down the normal way, so its handlers do get WM_DESTROY and WM_NCDESTROY.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        destroyWindow(hwnd);
        return nullptr;
    }
    // Geometry events during creation were ignored, so the first WM_MOVE and WM_SIZE are made up
    // for here, after WM_CREATE.
    if (WindowRecord* again = record(hwnd)) syncSizeAndMove(*again);
    if (!child && record(hwnd) && (p.style & WS_VISIBLE)) {
        // The window is still hidden, and its style has to say so before ShowWindow changes the
        // state.
        record(hwnd)->style &= ~WS_VISIBLE;
        ShowWindow(hwnd, (p.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return record(hwnd) ? hwnd : nullptr;
}

// Sends WM_DESTROY from the top down and WM_NCDESTROY from the bottom up, then retires the record
// and the widget without deleting either. False if the window does not exist or its destruction is
// already under way.
bool destroyWindow(HWND hwnd) {
    WindowRecord* rec = record(hwnd);
    if (!rec || rec->destroying) return false;
    // Blocks a second destruction from inside the handlers, and makes routeEvent ignore further Qt
    // events for the window.
    rec->destroying = true;
    if (g_capture && isWithin(g_capture, hwnd)) ReleaseCapture();
    if (g_focus && isWithin(g_focus, hwnd)) {
        HWND f = g_focus;
        g_focus = nullptr;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // Owned windows go first, then this window, then its children.
    std::vector<HWND> ownedWindows;
    // Collected first, because destroying a window erases it from the map being walked.
    for (auto& [key, r] : reg().live)
        if (r->owner == hwnd) ownedWindows.push_back(r->hwnd);
    for (HWND o : ownedWindows) destroyWindow(o);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    rec = record(hwnd);
    if (rec) {
        // A copy, since each child removes itself from the parent's list as it goes.
        std::vector<HWND> kids = rec->children;
        for (HWND k : kids) destroyWindow(k);
    }
    // After WM_DESTROY, so that timers a handler started there are stopped as well.
    killAllTimers(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    rec = record(hwnd);
    if (!rec) return true;
    // A CWnd that is still attached after its last message is released here. One that deletes
    // itself during WM_NCDESTROY must have detached first, or this would write to freed memory.
    if (rec->wnd) {
        CWnd* wnd = rec->wnd;
        rec->wnd = nullptr;
        wnd->m_hWnd = nullptr;
    }
    if (WindowRecord* parent = record(rec->parent)) {
        auto& v = parent->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    }
    if (g_focus == hwnd) g_focus = nullptr;
    Registry& r = reg();
    if (QWidget* w = rec->widget.data()) {
        r.byWidget.remove(w);
        w->hide();
        // Hidden but not deleted, because the destruction may have started in one of this widget's
        // own event handlers.
        r.deadWidgets.emplace_back(w);
    }
    if (rec->temporary) rec->temporary->m_hWnd = nullptr;
    auto it = r.live.find(reinterpret_cast<uintptr_t>(hwnd));
    r.dead.push_back(std::move(it->second));
    r.live.erase(it);
    if (QCoreApplication::instance() && !manualMode())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { collectGarbage(); });
    return true;
}

void collectGarbage() {
    Registry& r = reg();
    // With a message in progress, some frame may still use a dead record or widget. Nothing is
    // lost by returning: the lists stay, and a later call from the queue or from idle time clears
    // them.
    if (!t_sent.empty() || !t_pending.empty()) return;
    // The list is taken over first, because deleting a widget can destroy further windows, which
    // add to r.deadWidgets during the loop.
    auto widgets = std::move(r.deadWidgets);
    r.deadWidgets.clear();
    // A widget deleted before its dead children takes them with it; the pointers follow.
    for (auto& w : widgets)
        if (QWidget* raw = w.data()) delete raw;
    r.dead.clear();
}

// ---- Queue and timers -----------------------------------------------------------------------

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<MSG> messages;
    // In manual mode nothing runs by itself: posting does not wake the event loop and timers have
    // no QTimer. The caller drives both with runPostedMessages and advanceTimers.
    bool manual = false;
    // Set while a drain is on its way to the UI thread, so a burst of posts causes a single
    // wake-up.
    std::atomic<bool> wakePending{false};
};
Queue& queue() {
    static Queue q;
    return q;
}

bool g_quit = false;
int g_quitCode = 0;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    long long due;  // virtual milliseconds (manual mode)
    // Rises with each setTimer; of two timers due at the same moment, the one set earlier fires
    // first.
    long long order;
    std::unique_ptr<QTimer> qt;
};
std::vector<std::unique_ptr<Timer>>& timers() {
    static std::vector<std::unique_ptr<Timer>> t;
    return t;
}
// The clock of manual mode. It moves when advanceTimers is called, not with real time.
long long g_virtualNow = 0;
long long g_timerOrder = 0;
UINT_PTR g_nextThreadTimer = 0x7FFF0000;

void drainQueue();

class Pump : public QObject {
public:
    Pump() : QObject(nullptr) {}
};
// An object that lives on the UI thread, whichever thread posts first; calls queued to it run
// there. Null as long as there is no application.
Pump* pump() {
    static Pump* p = nullptr;
    if (!p && QCoreApplication::instance()) {
        p = new Pump;
        p->moveToThread(QCoreApplication::instance()->thread());
    }
    return p;
}

void wake() {
    Queue& q = queue();
    if (q.manual) return;
    if (q.wakePending.exchange(true)) return;
    // The flag is cleared before draining. In the other order, a message posted during the drain
    // could find it still set and be left without a wake-up.
    if (Pump* p = pump()) QMetaObject::invokeMethod(p, [] { queue().wakePending = false; drainQueue(); }, Qt::QueuedConnection);
}

// The lock is released before the message is handled, so handlers are free to post.
bool takeMessage(MSG& out) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.messages.empty()) return false;
    out = q.messages.front();
    q.messages.pop_front();
    return true;
}

void deliver(MSG& msg) {
    if (msg.message == WM_QUIT) {
        g_quit = true;
        g_quitCode = (int)msg.wParam;
        if (!manualMode() && QCoreApplication::instance()) QCoreApplication::exit(g_quitCode);
        return;
    }
    // A message without a window has no procedure to go to; PreTranslateMessage is its one chance
    // to be seen.
    if (!msg.hwnd) {
        MSG copy = msg;
        preTranslate(copy);
        return;
    }
    if (!record(msg.hwnd)) return;
    dispatchQueued(msg);
}

void drainQueue() {
    int count;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        count = (int)queue().messages.size();
    }
    // Only what was queued before: input gets its turn between bursts.
    for (int i = 0; i < count; ++i) {
        MSG m;
        // A handler that runs a nested loop may have taken some of the counted messages already,
        // so the queue can run out early.
        if (!takeMessage(m)) break;
        deliver(m);
    }
    collectGarbage();
}

}  // namespace

void setManualMode(bool manual) { queue().manual = manual; }
bool manualMode() { return queue().manual; }
bool quitRequested() { return g_quit; }
int quitCode() { return g_quitCode; }
void clearQuit() { g_quit = false; g_quitCode = 0; }

// Unlike drainQueue, this also handles messages posted along the way. The limit ends the loop if a
// handler keeps posting to itself. Returns the number taken, including those whose window was
// gone.
int runPostedMessages(int limit) {
    int n = 0;
    MSG m;
    while (n < limit && takeMessage(m)) {
        deliver(m);
        ++n;
    }
    return n;
}

void discardPostedMessages() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().messages.clear();
}

int pendingPostedMessages() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    return (int)queue().messages.size();
}

// True means the message was consumed and must not be dispatched. The thread object decides if
// there is one; otherwise the windows' own chain is walked.
bool preTranslate(MSG& msg) {
    if (!msg.hwnd) {
        if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(&msg);
        return FALSE;
    }
    if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(&msg) != FALSE;
    return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
}

void dispatchQueued(MSG& msg) {
    if (preTranslate(msg)) return;
    // PreTranslateMessage may have destroyed the window.
    if (!record(msg.hwnd)) return;
    ::DispatchMessage(&msg);
}

namespace {

// Copies what it needs first, since the handler may kill the timer and free *t. A window's timer
// goes through pre-translation and dispatch as WM_TIMER; one without a window calls its procedure
// directly.
void fire(Timer* t) {
    const HWND h = t->hwnd;
    const UINT_PTR id = t->id;
    const TIMERPROC proc = t->proc;
    if (h && !record(h)) return;
    MSG m{};
    m.hwnd = h;
    m.message = WM_TIMER;
    m.wParam = id;
    m.lParam = reinterpret_cast<LPARAM>(proc);
    m.time = (DWORD)GetTickCount();
    if (!h) {
        if (proc) proc(nullptr, WM_TIMER, id, m.time);
        return;
    }
    dispatchQueued(m);
}

Timer* findTimer(HWND h, UINT_PTR id) {
    for (auto& t : timers())
        if (t->hwnd == h && t->id == id) return t.get();
    return nullptr;
}

}  // namespace

// The pair of window and id names a timer; setting it again restarts the existing one with the new
// interval and procedure. Returns 0 if the window does not exist.
UINT_PTR setTimer(HWND h, UINT_PTR id, UINT ms, TIMERPROC proc) {
    if (h && !record(h)) return 0;
    // Without a window the requested id is ignored, and each call makes a new timer whose id is
    // the return value.
    if (!h) id = g_nextThreadTimer++;
    ms = std::max<UINT>(ms, 10);  // the system's smallest interval
    Timer* t = findTimer(h, id);
    if (!t) {
        timers().push_back(std::make_unique<Timer>());
        t = timers().back().get();
        t->hwnd = h;
        t->id = id;
    }
    t->interval = ms;
    t->proc = proc;
    t->due = g_virtualNow + ms;
    t->order = g_timerOrder++;
    t->qt.reset();
    if (!manualMode() && QCoreApplication::instance()) {
        t->qt = std::make_unique<QTimer>();
        t->qt->setInterval((int)ms);
        // Captures the key and not the Timer, and looks it up on each tick, so a timer that has
        // been killed is simply not found.
        t->qt->callOnTimeout([h, id] {
            if (Timer* tt = findTimer(h, id)) fire(tt);
        });
        t->qt->start();
    }
    return id;
}

bool killTimer(HWND h, UINT_PTR id) {
    auto& v = timers();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if ((*it)->hwnd == h && (*it)->id == id) {
            // The timer may be firing right now: keep its QTimer alive until it returns.
            if ((*it)->qt) (*it)->qt.release()->deleteLater();
            v.erase(it);
            return true;
        }
    }
    return false;
}

void killAllTimers(HWND h) {
    auto& v = timers();
    for (auto it = v.begin(); it != v.end();) {
        if ((*it)->hwnd == h) {
            if ((*it)->qt) (*it)->qt.release()->deleteLater();
            it = v.erase(it);
        } else {
            ++it;
        }
    }
}

bool timerRunning(HWND h, UINT_PTR id) { return findTimer(h, id) != nullptr; }

// Fires each timer once, whatever its due time, in the order they were last set. Working from a
// list of keys lets handlers set and kill timers: killed ones are skipped, and newly added ones
// wait for another call.
int fireAllTimers() {
    std::vector<std::pair<HWND, UINT_PTR>> ids;
    std::vector<Timer*> order;
    for (auto& t : timers()) order.push_back(t.get());
    std::sort(order.begin(), order.end(), [](Timer* a, Timer* b) { return a->order < b->order; });
    for (Timer* t : order) ids.emplace_back(t->hwnd, t->id);
    int n = 0;
    for (auto& [h, id] : ids) {
        if (Timer* t = findTimer(h, id)) {
            fire(t);
            ++n;
        }
    }
    return n;
}

// Moves the virtual clock forward and fires what falls due, in order of time. With timers of 10
// and 25 ms set at 0, advancing by 30 fires at 10, 20, 25 and 30 and returns 4.
int advanceTimers(int ms) {
    const long long target = g_virtualNow + ms;
    int n = 0;
    // Bounds the work if handlers keep setting timers that fall within the span.
    for (int guard = 0; guard < 100000; ++guard) {
        Timer* next = nullptr;
        for (auto& t : timers())
            if (t->due <= target && (!next || t->due < next->due || (t->due == next->due && t->order < next->order)))
                next = t.get();
        if (!next) break;
        g_virtualNow = next->due;
        // The next due time is set before firing, because the handler may kill the timer and leave
        // next dangling.
        next->due += next->interval;
        fire(next);
        ++n;
    }
    g_virtualNow = target;
    return n;
}

bool fireTimer(HWND h, UINT_PTR id) {
    Timer* t = findTimer(h, id);
    if (!t) return false;
    fire(t);
    return true;
}

void pushModal(HWND h) { g_modal.push_back(ModalLevel{h, std::min(reinterpret_cast<uintptr_t>(h), reg().next)}); }
void popModal(HWND h) {
    auto it = std::find_if(g_modal.rbegin(), g_modal.rend(), [h](const ModalLevel& l) { return l.hwnd == h; });
    // Removes the innermost entry for this window, even if it is not the last one. base() of a
    // reverse iterator points one past its element, hence the step with std::next.
    if (it != g_modal.rend()) g_modal.erase(std::next(it).base());
}
HWND innermostModal() {
    while (!g_modal.empty() && !record(g_modal.back().hwnd)) g_modal.pop_back();
    return g_modal.empty() ? nullptr : g_modal.back().hwnd;
}

// Whether some running modal loop shuts this window out. A child is judged by its top-level
// window. Allowed are the modal window itself, windows created after it and windows it owns: with
// a modal 0x10005, 0x10007 is free, while 0x10003 is blocked unless 0x10005 is among its owners.
// Each level must allow it.
bool blockedByModal(HWND hwnd) {
    WindowRecord* rec = record(hwnd);
    while (rec && rec->isChild()) rec = record(rec->parent);
    if (!rec) return false;
    const HWND root = rec->hwnd;
    for (const ModalLevel& level : g_modal) {
        if (!record(level.hwnd) || root == level.hwnd) continue;
        if (reinterpret_cast<uintptr_t>(root) >= level.firstOpened) continue;
        bool owned = false;
        for (WindowRecord* o = record(rec->owner); o && !owned; o = record(o->owner)) owned = o->hwnd == level.hwnd;
        if (!owned) return true;
    }
    return false;
}

void runIdle() {
    static bool inIdle = false;
    // Idle handlers can run an event loop, which would become idle in turn and come back here.
    if (inIdle) return;
    inIdle = true;
    if (HWND modal = innermostModal()) {
        SendMessage(modal, WM_KICKIDLE, MSGF_DIALOGBOX, 0);
    } else if (CWinThread* t = AfxGetThread()) {
        // OnIdle asks for another round by returning nonzero; after 16 rounds the loop goes back
        // to waiting for events regardless.
        for (LONG n = 0; n < 16 && t->OnIdle(n); ++n) {
        }
    }
    inIdle = false;
    collectGarbage();
}

// ---- The application object and pre-translation -------------------------------------------

namespace {

bool isInputEvent(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

// How deep the current loop's input event has gone into widgets: an event a widget passes
// on to another (a spin box to its line edit) was pre-translated already. Events to the
// top-level QWindow do not count; it hands them on to the focus widget, which is where
// pre-translation happens. A nested loop starts again at 0 (NestedInputScope).
thread_local int t_inputDepth = 0;
// The modifiers of the key or mouse event being handled: GetKeyState answers for the
// moment of the message, not for the keyboard now.
thread_local int t_eventModifiers = -1;
// Set by input and cleared when idle work runs, so the work is done once after a burst of input
// and not each time the loop is about to wait.
bool g_activity = true;

// The message loop's PreTranslateMessage for Qt input: keyboard and mouse messages pass
// through the target's PreTranslateMessage chain before the target sees them.
bool preTranslateQt(QObject* obj, QEvent* e) {
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    HWND h = hostWindowOf(w);
    if (!h) return false;
    WindowRecord* rec = record(h);
    if (!rec || rec->destroying) return false;
    MSG m{};
    m.hwnd = h;
    m.time = (DWORD)GetTickCount();
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Keys reach the window that has our focus, as Windows routes them.
        if (HWND f = focusWindow()) {
            if (WindowRecord* fr = record(f)) {
                QWidget* fw = fr->widget.data();
                // Redirects a key just within the same top-level widget; a popup's keys are not
                // sent to the focus window behind it.
                if (fw && fw->window() == w->window()) m.hwnd = f;
            }
        }
        const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
        m.message = e->type() == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        m.wParam = virtualKeyOf(ke->key());
        m.lParam = 1 | (alt ? (1 << 29) : 0);
        // No virtual-key code means no key-down message to pre-translate; routeEvent may still
        // send a character for the key.
        if (!m.wParam) return false;
        if (preTranslate(m)) return true;
        return false;
    }
    if (e->type() == QEvent::Wheel) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QWidget* host = rec->widget.data();
    const QPoint pt = toClient(host, w, me->position());
    m.lParam = MAKELPARAM((WORD)(short)pt.x(), (WORD)(short)pt.y());
    m.wParam = keyFlags(me->buttons(), me->modifiers());
    switch (e->type()) {
        case QEvent::MouseButtonPress: m.message = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN; break;
        case QEvent::MouseButtonRelease: m.message = me->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP; break;
        case QEvent::MouseButtonDblClick: m.message = me->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK; break;
        default: m.message = WM_MOUSEMOVE; break;
    }
    const QPoint g = me->globalPosition().toPoint();
    m.pt = POINT{g.x(), g.y()};
    return preTranslate(m);
}

// Beyond plain input, shortcuts and context menus are refused too, since Qt delivers them as
// events of their own and they could still trigger commands in a window that is shut out.
bool isRefusedInput(QEvent::Type t) {
    switch (t) {
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return isInputEvent(t);
    }
}

// While a modal loop runs, input for the windows it shuts out (blockedByModal) is dropped,
// as the system refuses input to disabled windows, whatever a program enabled meanwhile; a
// click or key there brings the modal window forward. A Qt popup (a combo box's list, a
// menu) counts as the window it opens from; a Qt dialog that is modal itself (a message
// box, a file chooser) shuts the others out on its own.
bool refuseModalInput(QObject* obj, QEvent* e) {
    if (g_modal.empty() || !obj->isWidgetType() || !isRefusedInput(e->type())) return false;
    HWND host = nullptr;
    // Unlike hostWindowOf, this climbs past Qt top-level widgets, so that a popup is traced to the
    // window that opened it.
    for (auto* w = static_cast<QWidget*>(obj); w && !host; w = w->parentWidget()) {
        host = handleOfWidget(w);
        if (!host && w->isWindow() && (w->isModal() || w->testAttribute(Qt::WA_ShowModal))) return false;
    }
    if (!host || !blockedByModal(host)) return false;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) {
        if (HWND modal = innermostModal(); modal && IsWindowVisible(modal)) SetForegroundWindow(modal);
    }
    if (e->type() == QEvent::ShortcutOverride) e->accept();  // the key comes as a key, and is dropped then
    return true;
}

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* obj, QEvent* e) override {
        if (refuseModalInput(obj, e)) return true;
        if (isInputEvent(e->type())) {
            g_activity = true;
            const int savedModifiers = t_eventModifiers;
            t_eventModifiers = (int)static_cast<QInputEvent*>(e)->modifiers();
            // Restores the modifiers on each return path, so an event delivered inside another
            // leaves the outer one's state as it was.
            struct Restore {
                int saved;
                ~Restore() { t_eventModifiers = saved; }
            } restore{savedModifiers};
            if (!obj->isWidgetType()) return QApplication::notify(obj, e);
            // Pre-translation happens at depth 0 alone. The depth goes up for the delivery, so an
            // event that a widget forwards to another one is not offered a second time.
            if (t_inputDepth == 0 && preTranslateQt(obj, e)) return true;
            ++t_inputDepth;
            bool r = QApplication::notify(obj, e);
            --t_inputDepth;
            return r;
        }
        return QApplication::notify(obj, e);
    }
};

// When someone else made the QApplication: the same pre-translation through a filter.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (refuseModalInput(obj, e)) return true;
        if (isInputEvent(e->type()) && preTranslateQt(obj, e)) return true;
        return false;
    }
};

}  // namespace

// Put one around a nested event loop: its input is then pre-translated like that of the main loop,
// and the outer event's modifiers do not leak into it. The destructor restores both values, so
// scopes must end in reverse order.
NestedInputScope::NestedInputScope() : m_savedDepth(t_inputDepth), m_savedModifiers(t_eventModifiers) {
    t_inputDepth = 0;
    t_eventModifiers = -1;
}

NestedInputScope::~NestedInputScope() {
    t_inputDepth = m_savedDepth;
    t_eventModifiers = m_savedModifiers;
}

// False when no key or mouse event is being handled; modifiers is then left untouched and the
// caller has to ask for the current keyboard state.
bool eventModifiers(int& modifiers) {
    if (t_eventModifiers < 0) return false;
    modifiers = t_eventModifiers;
    return true;
}

namespace {

// Runs when Qt's event loop has nothing left to do and is about to wait, which is the moment for
// idle work.
void onAboutToBlock() {
    if (manualMode() || !g_activity) return;
    g_activity = false;
    runIdle();
}

// QApplication keeps references to its arguments for as long as it lives, so these need static
// storage.
int g_argc = 1;
char g_arg0[] = "norva";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

// May be called any number of times. If the application object was made elsewhere and is not an
// Application, pre-translation and the modal check are attached once through an event filter.
void ensureApplication() {
    if (QCoreApplication::instance()) {
        static bool filtered = false;
        if (!filtered && !dynamic_cast<Application*>(QCoreApplication::instance())) {
            filtered = true;
            QCoreApplication::instance()->installEventFilter(new InputFilter);
        }
        return;
    }
    auto* app = new Application(g_argc, g_argv);
    app->setFont(asFont((HGDIOBJ)dialogFont())->qfont);
    // The program ends through WM_QUIT, not because its last window happened to close.
    app->setQuitOnLastWindowClosed(false);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, app, [] { onAboutToBlock(); });
}

// argc and argv must outlive the returned object. If an application exists already, they are
// ignored and that one is returned, or null if it is not a QApplication.
QApplication* createApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) {
        ensureApplication();
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    }
    auto* app = new Application(argc, argv);
    app->setFont(asFont((HGDIOBJ)dialogFont())->qfont);
    app->setQuitOnLastWindowClosed(false);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, app, [] { onAboutToBlock(); });
    return app;
}

// Can be called from any thread. The message is in the queue before the wake-up is sent, so the
// drain that follows is sure to find it.
void postMessageInternal(const MSG& m) {
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        queue().messages.push_back(m);
    }
    wake();
}

}  // namespace mfc::ui
