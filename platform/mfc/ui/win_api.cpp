// The Windows API functions on windows, messages, input state and system metrics, over the
// window records of window_core. Geometry: a window's rectangle is its widget's; windows
// have no non-client area of their own (a top-level window's frame belongs to the desktop).
#include "platform/mfc/ui/win_api.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using namespace mfc::ui;

// Carries out the window, message, input and metrics calls of the Windows API on the window
// records and their Qt widgets. A call looks up the record by handle, changes the record's style,
// parent or child list, mirrors that in the widget, and sends the matching message. Since a
// message handler may destroy the window, records are fetched again after a send. File-level
// variables hold the active window, the capture window, the desktop and the painters BeginPaint
// opens. Other threads may post messages; the record-based calls belong to the UI thread. The
// struct here is the list of dropped files behind an HDROP.
struct HDROP__ {
    std::vector<std::string> files;  // program paths
    POINT pt;
};

namespace mfc::ui {

// Converts the native paths to program paths. The handle is a heap object that belongs to the
// receiver, and DragFinish frees it.
HDROP createDrop(const std::vector<std::string>& nativeFiles, const QPoint& pt) {
    auto* d = new HDROP__;
    for (const std::string& f : nativeFiles) d->files.push_back(win::fromNativePath(f));
    d->pt = POINT{pt.x(), pt.y()};
    return d;
}

// Letters, digits and function keys are contiguous in both numberings and map by offset: Qt::Key_C
// is 2 past Key_A and gives 'C'. The two characters on one punctuation key, such as semicolon and
// colon, share a code. 0 means the key has no code here.
UINT virtualKeyOf(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return (UINT)('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return (UINT)('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return (UINT)(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        case Qt::Key_Help: return VK_HELP;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return 0xBA;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return 0xBB;
        case Qt::Key_Comma:
        case Qt::Key_Less: return 0xBC;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return 0xBD;
        case Qt::Key_Period:
        case Qt::Key_Greater: return 0xBE;
        case Qt::Key_Slash:
        case Qt::Key_Question: return 0xBF;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return 0xC0;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return 0xDB;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return 0xDC;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return 0xDD;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return 0xDE;
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        default: return 0;
    }
}

// The way back from virtualKeyOf for the keys listed. Where several Qt keys share a code, one is
// chosen: VK_RETURN gives Key_Return and not Key_Enter, VK_TAB gives Key_Tab and not Key_Backtab.
// 0 means there is no match.
int qtKeyOf(UINT vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (int)(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (int)(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (int)(vk - VK_F1);
    switch (vk) {
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_TAB: return Qt::Key_Tab;
        case VK_BACK: return Qt::Key_Backspace;
        case VK_DELETE: return Qt::Key_Delete;
        case VK_INSERT: return Qt::Key_Insert;
        case VK_HOME: return Qt::Key_Home;
        case VK_END: return Qt::Key_End;
        case VK_PRIOR: return Qt::Key_PageUp;
        case VK_NEXT: return Qt::Key_PageDown;
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_SPACE: return Qt::Key_Space;
        case VK_SHIFT: return Qt::Key_Shift;
        case VK_CONTROL: return Qt::Key_Control;
        case VK_MENU: return Qt::Key_Alt;
        default: return 0;
    }
}

BOOL scrollInfo(HWND hwnd, int bar, LPSCROLLINFO info, bool set) {
    // Scroll bars of plain windows: the values are kept per window and bar.
    static std::map<std::pair<HWND, int>, SCROLLINFO> bars;
    if (!info || !record(hwnd)) return FALSE;
    // The first access creates a zeroed entry, so a bar has the range 0 to 0 until one is set.
    SCROLLINFO& s = bars[{hwnd, bar}];
    if (set) {
        if (info->fMask & SIF_RANGE) { s.nMin = info->nMin; s.nMax = info->nMax; }
        if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
        if (info->fMask & SIF_POS) s.nPos = info->nPos;
        // Runs after each set, whichever fields were given, so narrowing the range also moves the
        // position: at 80, a new range of 0 to 50 leaves it at 50. A position set before any range
        // ends up at 0.
        s.nPos = std::max(s.nMin, std::min(s.nPos, s.nMax));
        return TRUE;
    }
    if (info->fMask & SIF_RANGE) { info->nMin = s.nMin; info->nMax = s.nMax; }
    if (info->fMask & SIF_PAGE) info->nPage = s.nPage;
    if (info->fMask & SIF_POS) info->nPos = s.nPos;
    // No separate drag position is kept, so the tracking position is the stored one.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.nPos;
    return TRUE;
}

}  // namespace mfc::ui

namespace {

// The window last made active through the calls here. Hiding or destroying it clears this, and
// GetActiveWindow still checks it before use.
HWND g_active = nullptr;
// Painters that BeginPaint opened itself because the record had none, by window. EndPaint ends and
// erases them.
std::map<HWND, std::unique_ptr<QPainter>> g_nativePainters;

// Gives the built-in class handling an address of type WNDPROC. GetWindowLongPtr hands it out for
// a window that is not subclassed, so that a subclass can save it and chain to it with
// CallWindowProc.
LRESULT classProcThunk(HWND h, UINT m, WPARAM w, LPARAM l) { return callClassProc(h, m, w, l); }

// Without an application object there is no thread to compare with, and the caller counts as the
// UI thread.
bool isUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The offscreen platform has no stacking of windows and says so on every raise.
void raiseWidget(QWidget* w) {
    // Child widgets are raised on every platform, since their stacking is Qt's own; the exception
    // is for top-level windows.
    if (!w->isWindow() || QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
}

// The desktop: a window record of its own with the screen's size, never destroyed.
HWND g_desktop = nullptr;
HWND desktop() {
    HWND& h = g_desktop;
    // Made on first use, and again if its record has gone. The application has to exist before the
    // screen can be asked; with no screen the size falls back to 1024 by 768.
    if (!h || !record(h)) {
        ensureApplication();
        CreateParams p;
        p.className = "#32769";
        p.style = WS_POPUP;
        QScreen* s = QGuiApplication::primaryScreen();
        const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
        p.x = g.x();
        p.y = g.y();
        p.cx = g.width();
        p.cy = g.height();
        h = createWindow(p, nullptr);
    }
    return h;
}

QRect screenGeometry(bool available) {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return QRect(0, 0, 1024, 768);
    return available ? s->availableGeometry() : s->geometry();
}

}  // namespace

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return sendMessage(hWnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Other threads cannot look at the window records: their posts are checked on delivery.
    if (hWnd && isUiThread() && !record(hWnd)) return FALSE;
    MSG m{};
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = (DWORD)GetTickCount();
    // A null hWnd is valid and queues a message that belongs to no window, as PostThreadMessage
    // and PostQuitMessage do.
    postMessageInternal(m);
    return TRUE;
}

// The thread id is ignored: the message joins the one queue of the layer.
BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) { PostMessage(nullptr, WM_QUIT, (WPARAM)nExitCode, 0); }

BOOL SendNotifyMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // On another thread the message is queued, because sending would run the window's code on the
    // wrong thread. On the UI thread it is handled before the call returns.
    if (!isUiThread()) return PostMessage(hWnd, msg, wParam, lParam);
    SendMessage(hWnd, msg, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRecord* rec = record(hWnd);
    return rec ? defaultProc(*rec, msg, wParam, lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC prev, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return prev ? prev(hWnd, msg, wParam, lParam) : 0;
}

BOOL PeekMessage(LPMSG, HWND, UINT, UINT, UINT) {
    // Posted messages are delivered by the layer's queue; nothing waits here.
    return FALSE;
}

// Hands out no ordinary messages. It runs Qt's event loop, which delivers them, until a quit is
// requested, then returns FALSE with WM_QUIT filled in; the body of the usual while loop around it
// is therefore not entered. In manual mode, or without an application, it returns at once.
BOOL GetMessage(LPMSG lpMsg, HWND, UINT, UINT) {
    while (!quitRequested()) {
        if (manualMode() || !QCoreApplication::instance()) return FALSE;
        // Lives for a single pass, so the scope is closed and opened anew around each round of
        // events.
        const NestedInputScope nested;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (lpMsg) {
        *lpMsg = MSG{};
        lpMsg->message = WM_QUIT;
        lpMsg->wParam = (WPARAM)quitCode();
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return TRUE; }

LRESULT DispatchMessage(const MSG* m) {
    if (!m) return 0;
    // For a timer with a callback, lParam holds the function's address. The callback is called
    // directly and the window procedure does not see the message.
    if (m->message == WM_TIMER && m->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(m->lParam);
        proc(m->hwnd, WM_TIMER, m->wParam, m->time);
        return 0;
    }
    return SendMessage(m->hwnd, m->message, m->wParam, m->lParam);
}

// The same name gives the same number for the life of the process, ignoring ASCII case. Numbers
// count up from 0xC000: the first name gets 0xC000, the second 0xC001. Entries are not removed, so
// a number is not handed out twice. The lock lets several threads register.
UINT RegisterWindowMessage(LPCTSTR name) {
    static std::mutex mu;
    static std::map<std::string, UINT> ids;
    std::lock_guard<std::mutex> lock(mu);
    std::string key = name ? name : "";
    for (char& c : key) c = mfc::toLowerAscii(c);
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    const UINT id = 0xC000 + (UINT)ids.size();
    ids.emplace(key, id);
    return id;
}

BOOL IsWindow(HWND hWnd) { return record(hWnd) != nullptr; }

BOOL DestroyWindow(HWND hWnd) {
    // The desktop record is shared by all callers of desktop(), so a request to destroy it is
    // refused.
    if (hWnd && hWnd == g_desktop) return FALSE;
    if (hWnd == g_active) g_active = nullptr;
    return destroyWindow(hWnd) ? TRUE : FALSE;
}

HWND CreateWindowEx(DWORD exStyle, LPCTSTR cls, LPCTSTR name, DWORD style, int x, int y, int w, int h,
                    HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
    CreateParams p;
    p.exStyle = exStyle;
    p.className = cls ? cls : "";
    p.windowName = name ? name : "";
    p.style = style;
    p.x = x;
    p.y = y;
    p.cx = w;
    p.cy = h;
    p.parent = parent;
    // The menu argument has two meanings: for a child window it carries the control id, otherwise
    // a menu handle.
    if (style & WS_CHILD) p.id = (UINT)(UINT_PTR)menu;
    else p.menu = menu;
    p.param = param;
    return createWindow(p, nullptr);
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return 0;
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->background = wc->hbrBackground;
    cls->cursor = wc->hCursor;
    cls->icon = wc->hIcon;
    // DefWindowProc is not stored as the class's own procedure; a null userProc stands for the
    // default. GetClassInfo turns the null back into DefWindowProc.
    if (wc->lpfnWndProc && wc->lpfnWndProc != &::DefWindowProc) cls->userProc = wc->lpfnWndProc;
    registerWindowClass(std::move(cls));
    // A running counter that is non-zero to signal success. Classes are found by name, not by this
    // number.
    static ATOM next = 0xC000;
    return next++;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR name, LPWNDCLASS out) {
    WindowClass* cls = findWindowClass(name);
    if (!cls) return FALSE;
    // A null out is allowed and just tests whether the class exists.
    if (out) {
        *out = WNDCLASS{};
        out->style = cls->style;
        out->hbrBackground = cls->background;
        out->hCursor = cls->cursor;
        out->hIcon = cls->icon;
        out->lpfnWndProc = cls->userProc ? cls->userProc : &::DefWindowProc;
        // Points into the class's own string, so it is good for as long as the class stays
        // registered.
        out->lpszClassName = cls->name;
    }
    return TRUE;
}

int GetClassName(HWND hWnd, LPTSTR out, int n) {
    WindowRecord* rec = record(hWnd);
    if (!rec || !rec->cls || !out || n <= 0) return 0;
    const CString& name = rec->cls->name;
    // Leaves room for the terminator, which is always written: with n of 8, SysTreeView32 comes
    // back as SysTree and the result is 7.
    const int len = std::min(name.GetLength(), n - 1);
    std::memcpy(out, name.GetString(), (size_t)len);
    out[len] = 0;
    return len;
}

HWND GetDlgItem(HWND hDlg, int id) {
    WindowRecord* rec = record(hDlg);
    if (!rec) return nullptr;
    for (HWND k : rec->children) {
        // Ids are compared by their low 16 bits, so -1 and 65535 are the same control. Direct
        // children are searched, topmost first, and the first of several equal ids wins.
        WindowRecord* kr = record(k);
        if (kr && (WORD)kr->id == (WORD)id) return k;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    return rec && rec->isChild() ? rec->id : 0;
}

HWND GetParent(HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return nullptr;
    if (rec->isChild()) return rec->parent;
    // An owner is reported for pop-up windows; an overlapped window gives null even if it has one,
    // and GW_OWNER is the way to ask for that.
    return (rec->style & WS_POPUP) ? rec->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    WindowRecord* rec = record(child);
    WindowRecord* np = record(newParent);
    if (!rec || !rec->isChild() || !np) return nullptr;
    HWND old = rec->parent;
    // The child leaves the old list before it joins the new one, so it is listed under one parent
    // at a time. Joining at the end puts it at the bottom of the stacking order.
    if (WindowRecord* op = record(old)) {
        auto& v = op->children;
        v.erase(std::remove(v.begin(), v.end(), child), v.end());
    }
    rec->parent = newParent;
    np->children.push_back(child);
    if (QWidget* w = rec->widget.data()) {
        // QWidget::setParent hides the widget, so its position is kept and its visibility is set
        // again from the record's style.
        const QPoint pos = w->pos();
        w->setParent(np->widget.data());
        w->move(pos);
        w->setVisible((rec->style & WS_VISIBLE) != 0);
    }
    return old;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return nullptr;
    if (cmd == GW_CHILD) return rec->children.empty() ? nullptr : rec->children.front();
    if (cmd == GW_OWNER) return rec->owner;
    WindowRecord* parent = record(rec->parent);
    // Siblings exist for child windows; asking for the next or previous of a top-level window
    // gives null.
    if (!rec->isChild() || !parent) return nullptr;
    const auto& v = parent->children;
    // The list runs from the topmost child to the lowest. With A, B and C in it, the next of B is
    // C, the previous is A, and the next of C is null.
    auto it = std::find(v.begin(), v.end(), hWnd);
    if (it == v.end()) return nullptr;
    switch (cmd) {
        case GW_HWNDFIRST: return v.front();
        case GW_HWNDLAST: return v.back();
        case GW_HWNDNEXT: return (it + 1) == v.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV: return it == v.begin() ? nullptr : *(it - 1);
        default: return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd, GW_CHILD); }
HWND GetDesktopWindow() { return desktop(); }

HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowRecord* rec = record(hwnd);
    if (!rec) return nullptr;
    // For a window that is not a child, the parent is the desktop.
    if (flags == GA_PARENT) return rec->isChild() ? rec->parent : desktop();
    HWND h = hwnd;
    // Climbs through child windows to the top-level one, which answers GA_ROOT. GA_ROOTOWNER then
    // goes on from owner to owner.
    for (WindowRecord* r = rec; r && r->isChild(); r = record(h)) h = r->parent;
    if (flags == GA_ROOTOWNER)
        for (WindowRecord* r = record(h); r && r->owner; r = record(h)) h = r->owner;
    return h;
}

// A window is not its own child. The climb ends at the first window without the child style, so
// ownership does not count.
BOOL IsChild(HWND parent, HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    while (rec && rec->isChild()) {
        if (rec->parent == parent) return TRUE;
        rec = record(rec->parent);
    }
    return FALSE;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return 0;
    switch (nIndex) {
        // The cast through LONG extends the sign, so a style with the top bit set, such as
        // WS_POPUP, comes back negative where LONG_PTR is wider.
        case GWL_STYLE: return (LONG_PTR)(LONG)rec->style;
        case GWL_EXSTYLE: return (LONG_PTR)(LONG)rec->exStyle;
        case GWL_ID: return rec->id;
        case GWL_USERDATA: return rec->userData;
        case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(rec->isChild() ? rec->parent : rec->owner);
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(rec->wndProc ? rec->wndProc : &classProcThunk);
        default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR v) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return 0;
    // Read before the change, because the caller expects the former value and a subclass needs the
    // former procedure to chain to.
    const LONG_PTR old = GetWindowLongPtr(hWnd, nIndex);
    switch (nIndex) {
        case GWL_STYLE: {
            const DWORD oldStyle = rec->style, oldEx = rec->exStyle;
            rec->style = (DWORD)v;
            if (QWidget* w = rec->widget.data()) {
                // The exclusive or singles out the bits that changed, so the widget is touched
                // when its enabled or visible state really differs. No WM_ENABLE or WM_SHOWWINDOW
                // is sent from here; EnableWindow and ShowWindow do that.
                if ((oldStyle ^ rec->style) & WS_DISABLED) w->setEnabled(!(rec->style & WS_DISABLED));
                if ((oldStyle ^ rec->style) & WS_VISIBLE) w->setVisible((rec->style & WS_VISIBLE) != 0);
            }
            // Comes last, so the class sees the new style in the record and gets the former values
            // as arguments.
            if (rec->cls) rec->cls->styleChanged(*rec, oldStyle, oldEx);
            break;
        }
        case GWL_EXSTYLE: {
            const DWORD oldStyle = rec->style, oldEx = rec->exStyle;
            rec->exStyle = (DWORD)v;
            if (QWidget* w = rec->widget.data()) w->setAcceptDrops((rec->exStyle & WS_EX_ACCEPTFILES) != 0);
            if (rec->cls) rec->cls->styleChanged(*rec, oldStyle, oldEx);
            break;
        }
        case GWL_ID: rec->id = (int)v; break;
        case GWL_USERDATA: rec->userData = v; break;
        case GWL_HWNDPARENT: if (!rec->isChild()) rec->owner = reinterpret_cast<HWND>(v); break;
        case GWL_WNDPROC: {
            auto p = reinterpret_cast<WNDPROC>(v);
            // Putting the address from GetWindowLongPtr back ends the subclassing: null again
            // stands for the class's handling.
            rec->wndProc = (p == &classProcThunk) ? nullptr : p;
            break;
        }
        default: return 0;
    }
    return old;
}

// The result is cut to a LONG, so a pointer should go through the Ptr pair.
LONG GetWindowLong(HWND hWnd, int nIndex) { return (LONG)GetWindowLongPtr(hWnd, nIndex); }
LONG SetWindowLong(HWND hWnd, int nIndex, LONG v) { return (LONG)SetWindowLongPtr(hWnd, nIndex, v); }

BOOL SetWindowText(HWND hWnd, LPCTSTR s) {
    return (BOOL)SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : ""));
}

int GetWindowText(HWND hWnd, LPTSTR s, int n) {
    if (!s || n <= 0) return 0;
    // The buffer is a valid empty string even if nothing answers WM_GETTEXT.
    s[0] = 0;
    return (int)SendMessage(hWnd, WM_GETTEXT, (WPARAM)n, reinterpret_cast<LPARAM>(s));
}

int GetWindowTextLength(HWND hWnd) { return (int)SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0); }

BOOL SetDlgItemText(HWND hDlg, int id, LPCTSTR s) {
    HWND h = GetDlgItem(hDlg, id);
    return h ? SetWindowText(h, s) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int id, LPTSTR s, int n) {
    HWND h = GetDlgItem(hDlg, id);
    if (!h) {
        // A missing control still leaves the caller with a terminated string.
        if (s && n > 0) s[0] = 0;
        return 0;
    }
    return (UINT)GetWindowText(h, s, n);
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT m, WPARAM w, LPARAM l) {
    HWND h = GetDlgItem(hDlg, id);
    return h ? SendMessage(h, m, w, l) : 0;
}

namespace {
// Unlike IsChild, this counts the window itself. It decides whether the focus or the capture sits
// inside a window being hidden or disabled.
bool within(HWND child, HWND ancestor) {
    for (HWND h = child; h;) {
        if (h == ancestor) return true;
        WindowRecord* r = record(h);
        if (!r || !r->isChild()) return false;
        h = r->parent;
    }
    return false;
}

// Compares the widget with the position and size last reported, and sends WM_MOVE and WM_SIZE for
// what differs. Each new value is stored before its message goes out, so a nested call from the
// handler finds nothing left to report.
void syncGeometry(HWND h) {
    WindowRecord* rec = record(h);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w) return;
    const QPoint pos = rec->isChild() ? w->pos() : w->geometry().topLeft();
    if (pos != rec->lastPos) {
        rec->lastPos = pos;
        // The casts through short keep negative coordinates: -5 travels as 0xFFFB and reads back
        // as -5.
        SendMessage(h, WM_MOVE, 0, MAKELPARAM((WORD)(short)pos.x(), (WORD)(short)pos.y()));
    }
    // The WM_MOVE handler may have destroyed the window.
    rec = record(h);
    if (rec && w->size() != rec->lastSize) {
        rec->lastSize = w->size();
        SendMessage(h, WM_SIZE, w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM((WORD)w->width(), (WORD)w->height()));
    }
}
}  // namespace

BOOL ShowWindow(HWND hWnd, int cmd) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return FALSE;
    const bool was = (rec->style & WS_VISIBLE) != 0;
    const bool show = cmd != SW_HIDE;
    // Sent before anything changes and when visibility really flips. The handler may destroy the
    // window, so the record is fetched again after it.
    if (show != was) SendMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    rec = record(hWnd);
    if (!rec) return was;
    QWidget* w = rec->widget.data();
    if (!show) {
        // Hidden first, then the focus leaves it: a control losing the focus sees its
        // window gone, as on Windows.
        rec->style &= ~WS_VISIBLE;
        if (HWND f = focusWindow(); f && within(f, hWnd)) setFocusWindow(nullptr);
        rec = record(hWnd);
        if (!rec) return was;
        // Cleared a second time, because the focus handlers have just run and may have set it.
        rec->style &= ~WS_VISIBLE;
        if (w) w->hide();
        if (g_active == hWnd) g_active = nullptr;
        return was;
    }
    rec->style |= WS_VISIBLE;
    // The next paint has to erase the background first.
    rec->erasePending = true;
    if (!w) return was;
    switch (cmd) {
        case SW_SHOWMAXIMIZED:
            rec->style |= WS_MAXIMIZE;
            rec->style &= ~WS_MINIMIZE;
            w->showMaximized();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            rec->style |= WS_MINIMIZE;
            w->showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            rec->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            // showNormal concerns window states, which a child widget does not have, so a child is
            // plainly shown.
            if (rec->isChild()) w->show();
            else w->showNormal();
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->show();
            break;
        default:
            w->show();
            break;
    }
    // The three commands named here show a window without making it the active one.
    if (!rec->isChild() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE) {
        g_active = hWnd;
        raiseWidget(w);
    }
    // Showing or maximizing may have changed the geometry, and the window hears of it before the
    // call returns.
    syncGeometry(hWnd);
    return was;
}

BOOL IsWindowVisible(HWND hWnd) {
    // The window and each parent up to the top-level one need the visible style. The styles in the
    // records are read, not the widgets' state.
    for (WindowRecord* rec = record(hWnd); rec; rec = record(rec->parent)) {
        if (!(rec->style & WS_VISIBLE)) return FALSE;
        if (!rec->isChild()) return TRUE;
    }
    return FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return FALSE;
    const BOOL wasDisabled = (rec->style & WS_DISABLED) != 0;
    // Nothing to change means no WM_ENABLE. The result tells whether the window was disabled
    // before: enabling an enabled window gives FALSE.
    if ((!enable) == (bool)wasDisabled) return wasDisabled;
    if (!enable) {
        // A disabled window may keep neither focus nor capture. Both are taken away first, and the
        // messages this sends may destroy the window, hence the new lookup.
        if (HWND f = focusWindow(); f && within(f, hWnd)) setFocusWindow(nullptr);
        if (HWND c = GetCapture(); c && within(c, hWnd)) ReleaseCapture();
        rec = record(hWnd);
        if (!rec) return wasDisabled;
        rec->style |= WS_DISABLED;
    } else {
        rec->style &= ~WS_DISABLED;
    }
    if (QWidget* w = rec->widget.data()) w->setEnabled(enable != FALSE);
    SendMessage(hWnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    return rec && !(rec->style & WS_DISABLED);
}

BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL repaint) {
    // SWP_NOZORDER matters here: without it, the null in the second place would mean HWND_TOP and
    // raise the window.
    return SetWindowPos(hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return FALSE;
    QWidget* w = rec->widget.data();
    if (!w) return FALSE;
    QRect g = rec->isChild() ? w->geometry() : w->geometry();
    if (!(flags & SWP_NOMOVE)) g.moveTopLeft(QPoint(x, y));
    if (!(flags & SWP_NOSIZE)) g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
    if (g != w->geometry()) {
        // A top-level window without a sizing border may have its size pinned by minimum and
        // maximum. They are lifted, as Qt would otherwise clamp the new geometry to them.
        if (!rec->isChild() && !(rec->style & WS_THICKFRAME) && !(flags & SWP_NOSIZE)) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        w->setGeometry(g);
    }
    if (!(flags & SWP_NOZORDER)) {
        WindowRecord* parent = record(rec->parent);
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (!rec->isChild()) {
                rec->exStyle = after == HWND_TOPMOST ? (rec->exStyle | WS_EX_TOPMOST) : (rec->exStyle & ~WS_EX_TOPMOST);
                // Qt hides a window when its flags change, so one that was visible has to be shown
                // again.
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, after == HWND_TOPMOST);
                if (visible) w->show();
            }
        } else if (after == HWND_BOTTOM) {
            w->lower();
            if (parent) {
                // The widget's stacking and the parent's child list change together. The end of
                // the list is the bottom and the front is the top, the order GetWindow and
                // ChildWindowFromPoint rely on.
                auto& v = parent->children;
                v.erase(std::remove(v.begin(), v.end(), hWnd), v.end());
                v.push_back(hWnd);
            }
        } else if (after == HWND_TOP || !after) {
            raiseWidget(w);
            if (parent) {
                auto& v = parent->children;
                v.erase(std::remove(v.begin(), v.end(), hWnd), v.end());
                v.insert(v.begin(), hWnd);
            }
        } else if (parent) {
            auto& v = parent->children;
            auto self = std::find(v.begin(), v.end(), hWnd);
            // Both windows must be children of this parent; otherwise the order stays as it is.
            if (self != v.end() && std::find(v.begin(), v.end(), after) != v.end()) {
                v.erase(self);
                // after is searched again because the erase shifted the positions: moving A behind
                // C in A, B, C first leaves B, C and then gives B, C, A.
                v.insert(std::find(v.begin(), v.end(), after) + 1, hWnd);
                if (QWidget* aw = widgetOf(after)) w->stackUnder(aw);
            }
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    syncGeometry(hWnd);
    // The widget is looked up again, since the show, move and size messages above may have
    // destroyed the window.
    if (!(flags & SWP_NOREDRAW)) if (QWidget* ww = widgetOf(hWnd)) ww->update();
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT r) {
    QWidget* w = widgetOf(hWnd);
    if (!w || !r) return FALSE;
    // A top-level window is measured without the desktop's frame. The right and bottom edges are
    // excluded, so right minus left is the width.
    const QPoint tl = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    *r = RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT r) {
    QWidget* w = widgetOf(hWnd);
    if (!w || !r) return FALSE;
    *r = RECT{0, 0, w->width(), w->height()};
    return TRUE;
}

namespace {
// The screen position of a window's client area, by the same rule as GetWindowRect, so the two
// agree.
QPoint origin(QWidget* w) { return w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0)); }
}  // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT p) {
    QWidget* w = widgetOf(hWnd);
    if (!w || !p) return FALSE;
    const QPoint o = origin(w);
    p->x += o.x();
    p->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT p) {
    QWidget* w = widgetOf(hWnd);
    if (!w || !p) return FALSE;
    const QPoint o = origin(w);
    p->x -= o.x();
    p->y -= o.y();
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
    // A null or unknown window adds nothing and so stands for the screen. From a window at 100,50
    // to one at 30,20 the shift is 70,30, and the point 5,5 becomes 75,35.
    QPoint delta(0, 0);
    if (QWidget* fw = widgetOf(from)) delta += origin(fw);
    if (QWidget* tw = widgetOf(to)) delta -= origin(tw);
    for (UINT i = 0; i < n; ++i) {
        pts[i].x += delta.x();
        pts[i].y += delta.y();
    }
    return MAKELONG((WORD)(short)delta.x(), (WORD)(short)delta.y());
}

HWND WindowFromPoint(POINT pt) {
    QWidget* w = QApplication::widgetAt(QPoint(pt.x, pt.y));
    return hostWindowOf(w);
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    WindowRecord* rec = record(parent);
    if (!rec) return nullptr;
    // The point is in the parent's client coordinates, the system child geometry uses. The list
    // starts with the topmost child, so the first hit is the one in front; hidden children are
    // passed over, disabled ones are not.
    for (HWND k : rec->children) {
        QWidget* w = widgetOf(k);
        if (w && (GetWindowLong(k, GWL_STYLE) & WS_VISIBLE) && w->geometry().contains(QPoint(pt.x, pt.y))) return k;
    }
    QWidget* pw = rec->widget.data();
    // Inside the parent but on no child gives the parent itself; outside it gives null.
    return pw && QRect(QPoint(0, 0), pw->size()).contains(QPoint(pt.x, pt.y)) ? parent : nullptr;
}

BOOL BringWindowToTop(HWND hWnd) {
    QWidget* w = widgetOf(hWnd);
    if (!w) return FALSE;
    raiseWidget(w);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd) {
    QWidget* w = widgetOf(hWnd);
    if (!w) return FALSE;
    // A child may be passed in; its top-level window is the one that becomes active.
    g_active = GetAncestor(hWnd, GA_ROOT);
    raiseWidget(w->window());
    w->window()->activateWindow();
    return TRUE;
}

HWND GetActiveWindow() {
    // The recorded window wins while it exists and is visible. After it come the innermost modal
    // window and then whatever Qt has active.
    if (g_active && record(g_active) && IsWindowVisible(g_active)) return g_active;
    if (HWND m = innermostModal()) return m;
    if (QWidget* w = QApplication::activeWindow()) return handleOfWidget(w);
    return nullptr;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetActiveWindow(HWND hWnd) {
    // Read before g_active changes, since the caller gets the former active window back.
    HWND old = GetActiveWindow();
    if (!record(hWnd)) return nullptr;
    g_active = hWnd;
    if (QWidget* w = widgetOf(hWnd)) w->activateWindow();
    return old;
}

BOOL IsIconic(HWND hWnd) {
    QWidget* w = widgetOf(hWnd);
    return w && (w->isMinimized() || (GetWindowLong(hWnd, GWL_STYLE) & WS_MINIMIZE));
}
BOOL IsZoomed(HWND hWnd) {
    QWidget* w = widgetOf(hWnd);
    return w && (w->isMaximized() || (GetWindowLong(hWnd, GWL_STYLE) & WS_MAXIMIZE));
}

BOOL InvalidateRect(HWND hWnd, const RECT* r, BOOL erase) {
    // A null window means all top-level windows.
    if (!hWnd) {
        for (QWidget* w : QApplication::topLevelWidgets()) w->update();
        return TRUE;
    }
    WindowRecord* rec = record(hWnd);
    if (!rec) return FALSE;
    // The flag is raised but not lowered here: a later call with erase FALSE does not cancel an
    // erase already asked for.
    if (erase) rec->erasePending = true;
    if (QWidget* w = rec->widget.data()) {
        // QRect's second corner is included and RECT's is not: a RECT from 0 to 10 becomes corners
        // 0 and 9, which is 10 pixels.
        if (r) w->update(QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)));
        else w->update();
    }
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT*) { return record(hWnd) != nullptr; }

BOOL UpdateWindow(HWND hWnd) {
    QWidget* w = widgetOf(hWnd);
    if (!w) return FALSE;
    // repaint draws before returning, whereas update, used by InvalidateRect, waits for the event
    // loop. A hidden widget is left alone.
    if (w->isVisible()) w->repaint();
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* r, void*, UINT flags) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return FALSE;
    if (flags & (RDW_INVALIDATE | RDW_ERASE)) {
        InvalidateRect(hWnd, r, (flags & RDW_ERASE) != 0);
        // r is in this window's coordinates, so children are invalidated whole. They are not given
        // RDW_UPDATENOW; the immediate repaint is done once, for this window.
        if (flags & RDW_ALLCHILDREN)
            for (HWND k : std::vector<HWND>(rec->children)) RedrawWindow(k, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return nullptr;
    PAINTSTRUCT local{};
    // The rest of the code can then write through ps whether or not the caller gave one.
    if (!ps) ps = &local;
    *ps = PAINTSTRUCT{};
    QWidget* w = rec->widget.data();
    const QRect area = rec->paintRect;
    ps->rcPaint = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    ps->fErase = rec->erasePending;
    if (!w || area.isNull()) {
        // Outside WM_PAINT there is nothing to paint: a DC that draws nowhere.
        ps->rcPaint = RECT{0, 0, 0, 0};
        ps->hdc = createMeasureDC(hWnd, QRect(0, 0, w ? w->width() : 1, w ? w->height() : 1));
        return ps->hdc;
    }
    // When the record already carries a painter, it is used, because a widget takes one active
    // painter at a time. Otherwise one is opened here, noted in the record and kept in
    // g_nativePainters for EndPaint.
    QPainter* painter = rec->paintPainter;
    if (!painter) {
        auto& own = g_nativePainters[hWnd];
        if (!own) own = std::make_unique<QPainter>(w);
        painter = own.get();
        rec->paintPainter = painter;
    }
    rec->paintBegun = true;
    ps->hdc = createWidgetDC(hWnd, painter, QRect(QPoint(0, 0), w->size()));
    // Limits the DC to the area being painted, while its coordinates still start at the widget's
    // corner.
    ps->hdc->bounds = area;
    return ps->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
    // The DC goes first because it draws through the painter that is ended below.
    if (ps) deleteDC(ps->hdc);
    auto it = g_nativePainters.find(hWnd);
    if (it != g_nativePainters.end()) {
        // The record's pointer is cleared if it refers to this painter, so that nothing can use it
        // after the erase.
        if (WindowRecord* rec = record(hWnd))
            if (rec->paintPainter == it->second.get()) rec->paintPainter = nullptr;
        it->second->end();
        g_nativePainters.erase(it);
    }
    return TRUE;
}

// The DC is for measuring, like the one BeginPaint gives outside WM_PAINT; drawing belongs between
// BeginPaint and EndPaint. A null window gives the whole screen.
HDC GetDC(HWND hWnd) {
    if (!hWnd) return createMeasureDC(nullptr, screenGeometry(false));
    QWidget* w = widgetOf(hWnd);
    if (!w) return nullptr;
    return createMeasureDC(hWnd, QRect(QPoint(0, 0), w->size()));
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND, HDC hDC) {
    // A handle released earlier is no longer live and gives 0 instead of being deleted twice.
    if (!isLiveDC(hDC)) return 0;
    deleteDC(hDC);
    return 1;
}

HWND SetFocus(HWND hWnd) { return setFocusWindow(hWnd); }
HWND GetFocus() { return focusWindow(); }

namespace {
HWND g_captureWnd = nullptr;
}

HWND SetCapture(HWND hWnd) {
    HWND old = GetCapture();
    if (!record(hWnd)) return old;
    if (old == hWnd) return old;
    if (QWidget* ow = widgetOf(old)) ow->releaseMouse();
    // Set before WM_CAPTURECHANGED goes out, so GetCapture inside that handler already names the
    // new window.
    g_captureWnd = hWnd;
    // Qt can grab the mouse for a visible widget; a hidden window holds the capture in name alone.
    if (QWidget* w = widgetOf(hWnd)) if (w->isVisible()) w->grabMouse();
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = GetCapture();
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and the calls do not go round in circles.
    g_captureWnd = nullptr;
    if (QWidget* w = widgetOf(old)) w->releaseMouse();
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    // A window destroyed while holding the capture is forgotten at the next question.
    if (g_captureWnd && !record(g_captureWnd)) g_captureWnd = nullptr;
    return g_captureWnd;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT ms, TIMERPROC proc) { return setTimer(hWnd, id, ms, proc); }
BOOL KillTimer(HWND hWnd, UINT_PTR id) { return killTimer(hWnd, id) ? TRUE : FALSE; }

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    POINT pt{0, 0};
    // An installed hook is asked first and may decline, in which case the real pointer is read.
    if (UiHooks* h = hooks(); h && h->cursorPos(pt)) {
        *p = pt;
        return TRUE;
    }
    if (!QGuiApplication::instance()) return FALSE;
    const QPoint q = QCursor::pos();
    *p = POINT{q.x(), q.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (!QGuiApplication::instance()) return FALSE;
    QCursor::setPos(x, y);
    return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
    SHORT s = 0;
    if (UiHooks* h = hooks(); h && h->keyState(vk, s)) return s;
    if (!QGuiApplication::instance()) return 0;
    bool down = false;
    switch (vk) {
        case VK_LBUTTON: down = QGuiApplication::mouseButtons() & Qt::LeftButton; break;
        case VK_RBUTTON: down = QGuiApplication::mouseButtons() & Qt::RightButton; break;
        case VK_MBUTTON: down = QGuiApplication::mouseButtons() & Qt::MiddleButton; break;
        case VK_SHIFT: down = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; break;
        case VK_CONTROL: down = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; break;
        case VK_MENU: down = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; break;
        // Keys other than the mouse buttons and the three modifiers count as up unless a hook
        // answers for them.
        default: break;
    }
    // The top bit means down. As a SHORT the value is negative, so both a test for below zero and
    // one for 0x8000 work.
    return down ? (SHORT)0x8000 : 0;
}

SHORT GetKeyState(int vk) {
    // The state as of the key or click being handled, as the message queue keeps it.
    int mods = 0;
    // While an event is being handled its own modifiers count, even if the key has been let go
    // since. Other keys, and calls outside an event, get the present state.
    if ((vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) && eventModifiers(mods)) {
        const int bit = vk == VK_SHIFT ? Qt::ShiftModifier : vk == VK_CONTROL ? Qt::ControlModifier : Qt::AltModifier;
        return (mods & bit) ? (SHORT)0x8000 : (SHORT)0;
    }
    return GetAsyncKeyState(vk);
}

DWORD GetMessagePos() {
    POINT p{0, 0};
    GetCursorPos(&p);
    return (DWORD)MAKELONG((WORD)(short)p.x, (WORD)(short)p.y);
}

LONG GetMessageTime() { return (LONG)GetTickCount(); }
UINT GetDoubleClickTime() { return 500; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* t) {
    if (!t) return FALSE;
    WindowRecord* rec = record(t->hwndTrack);
    if (!rec) return FALSE;
    // TME_CANCEL is tested first, so with both flags set the tracking ends.
    if (t->dwFlags & TME_CANCEL) rec->trackLeave = false;
    else if (t->dwFlags & TME_LEAVE) rec->trackLeave = true;
    return TRUE;
}

BOOL MessageBeep(UINT type) {
    if (UiHooks* h = hooks()) {
        h->beep(type);
        return TRUE;
    }
    if (QApplication::instance()) QApplication::beep();
    return TRUE;
}

int GetSystemMetrics(int n) {
    switch (n) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN:
            // The screen can be read once the application exists, and metrics may be asked for
            // before any window is made.
            ensureApplication();
            return screenGeometry(false).width();
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            ensureApplication();
            return screenGeometry(false).height();
        case SM_CXFULLSCREEN:
        // These two use the screen without the parts reserved by the desktop, such as a task bar.
        case SM_CXMAXIMIZED: ensureApplication(); return screenGeometry(true).width();
        case SM_CYFULLSCREEN:
        case SM_CYMAXIMIZED: ensureApplication(); return screenGeometry(true).height();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return 17;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CYMENU: return 20;
        case SM_CXMIN: return 136;
        case SM_CYMIN: return 39;
        case SM_CXSIZE:
        case SM_CYSIZE: return 36;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_CMONITORS: return 1;
        // 0 stands for a metric that is not listed.
        default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID pv, UINT) {
    if (!pv) return FALSE;
    if (action == SPI_GETWORKAREA) {
        ensureApplication();
        const QRect a = screenGeometry(true);
        *static_cast<RECT*>(pv) = RECT{a.left(), a.top(), a.right() + 1, a.bottom() + 1};
        return TRUE;
    }
    if (action == SPI_GETNONCLIENTMETRICS) {
        auto* m = static_cast<NONCLIENTMETRICS*>(pv);
        // The caller's size field is saved before the struct is wiped and then put back.
        const UINT size = m->cbSize;
        LOGFONT lf{};
        // A negative height asks for a character height of 12 without the leading; a positive one
        // would mean the cell height.
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(lf.lfFaceName, "Segoe UI");
        *m = NONCLIENTMETRICS{};
        m->cbSize = size;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = 17;
        m->iCaptionWidth = m->iCaptionHeight = 22;
        m->iSmCaptionWidth = m->iSmCaptionHeight = 22;
        m->iMenuWidth = m->iMenuHeight = 19;
        m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = lf;
        return TRUE;
    }
    return FALSE;
}

int MessageBox(HWND hWnd, LPCTSTR text, LPCTSTR caption, UINT type) {
    return showMessageBox(hWnd, text ? text : "", caption ? caption : "Error", type);
}

UINT DragQueryFile(HDROP h, UINT i, LPTSTR out, UINT cch) {
    if (!h) return 0;
    // This index asks for the number of files instead of a name.
    if (i == 0xFFFFFFFFu) return (UINT)h->files.size();
    if (i >= h->files.size()) return 0;
    const std::string& f = h->files[i];
    // The length leaves out the terminator, so the buffer for the next call needs one more.
    if (!out) return (UINT)f.size();
    // Cuts the name to fit: 12 characters into a buffer of 8 copies 7, adds the terminator and
    // returns 7. With cch of 0 nothing is written.
    const UINT n = std::min<UINT>((UINT)f.size(), cch ? cch - 1 : 0);
    std::memcpy(out, f.data(), n);
    if (cch) out[n] = 0;
    return n;
}

// Frees the object made by createDrop, after which the handle is dead. A null handle is harmless.
void DragFinish(HDROP h) { delete h; }

void DragAcceptFiles(HWND hWnd, BOOL accept) {
    LONG ex = GetWindowLong(hWnd, GWL_EXSTYLE);
    // Goes through SetWindowLong so that the widget's setAcceptDrops follows the style bit;
    // changing the record alone would leave Qt refusing the drop.
    SetWindowLong(hWnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
void InitCommonControls() {}
