// The window layer's core, for the layer itself and for toolkits built on it: the record
// behind each window handle, window classes with their native behaviour, the bridge from
// Qt events to window messages, the message queue and timers, focus and capture.
//
// Each window handle names a WindowRecord. Its WindowClass makes the Qt widget and answers
// the messages the class understands (its "window procedure"); a CWnd attached to the
// handle sees every message first through its message map and reaches the class's
// behaviour through DefWindowProc. A Qt event on a window's widget becomes a message whose
// default processing is Qt's own handling of the event, run when (and if) the message
// reaches DefWindowProc.
#pragma once

#include "platform/mfc/ui/win_api.h"
#include "platform/mfc/ui/wnd.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

#include <string>

class QApplication;
class QWidget;
class QEvent;
class QPainter;

namespace mfc::ui {

struct WindowRecord;

// Per-window state a class keeps beside its widget.
struct NativeData {
    virtual ~NativeData() = default;
};

class WindowClass {
public:
    virtual ~WindowClass() = default;

    CString name;               // compared without regard to case
    UINT style = CS_DBLCLKS;     // CS_ bits
    HBRUSH background = nullptr;  // erases the background when set
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    WNDPROC userProc = nullptr;  // a class registered with RegisterClass and a procedure

    // Makes the widget of a new window (parent: the parent's widget, or null for a
    // top-level window). rec.text, rec.style and rec.id are already set.
    virtual QWidget* createWidget(WindowRecord& rec, QWidget* parent);
    // The class's own message processing; unknown messages go to defaultProc.
    virtual LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam);
    // The object FromHandle returns for a window nobody subclassed (a CEdit for "Edit").
    virtual CWnd* makeTemporary();
    // The style bits changed after creation (SetWindowLong, ModifyStyle).
    virtual void styleChanged(WindowRecord& rec, DWORD oldStyle, DWORD oldExStyle) {
        (void)rec; (void)oldStyle; (void)oldExStyle;
    }
};

// A class of the layer's registry, found by name. Registering a name again replaces it.
void registerWindowClass(std::unique_ptr<WindowClass> cls);
WindowClass* findWindowClass(LPCTSTR name);

struct WindowRecord {
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    QPointer<QWidget> widget;
    CWnd* wnd = nullptr;               // the permanent object, when one is attached
    std::unique_ptr<CWnd> temporary;   // FromHandle's object otherwise
    std::unique_ptr<NativeData> data;
    CString text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND parent = nullptr;  // child windows
    HWND owner = nullptr;   // top-level windows
    HFONT font = nullptr;
    HICON icons[2] = {nullptr, nullptr};
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    WNDPROC wndProc = nullptr;  // SetWindowLong(GWL_WNDPROC) replacement
    std::vector<HWND> children;  // z-order, top first (creation order)
    bool creating = true;
    bool destroying = false;
    bool erasePending = true;
    bool trackLeave = false;
    QSize lastSize{-1, -1};
    QPoint lastPos{INT32_MIN, INT32_MIN};
    // Painting in progress.
    QPainter* paintPainter = nullptr;
    QRect paintRect;
    HDC paintDC = nullptr;
    bool paintBegun = false;

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

// nullptr for a dead or unknown handle.
WindowRecord* record(HWND hwnd);
QWidget* widgetOf(HWND hwnd);
// The window whose widget this is, or nullptr.
HWND handleOfWidget(const QWidget* w);
// The window a widget belongs to: the widget's own, or that of the nearest ancestor
// within the same top-level Qt window.
HWND hostWindowOf(const QWidget* w);

// Sends a message to the window procedure of the handle (CWnd or class).
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The class's own processing (what a CWnd's DefWindowProc reaches).
LRESULT callClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The generic processing every class falls back to (::DefWindowProc).
LRESULT defaultProc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs Qt's handling of the event that produced the message being processed, once.
// Returns false when the message did not come from a Qt event or it already ran.
bool runQtDefault(HWND hwnd, UINT msg);

// Notifications to the parent.
LRESULT notifyParentCommand(WindowRecord& rec, UINT code);
LRESULT notifyParent(WindowRecord& rec, NMHDR& hdr);

// Called by the Qt widgets of windows (see hosted.h).
bool routeEvent(QWidget* w, HWND hwnd, QEvent* e, const std::function<bool(QEvent*)>& base,
                bool* result);
// Paint of a self-painted widget: WM_ERASEBKGND when needed, then WM_PAINT.
void paintSelf(QWidget* w, HWND hwnd, QEvent* e);
void widgetGone(QWidget* w);

// Creation and destruction.
struct CreateParams {
    DWORD exStyle = 0;
    CString className;
    CString windowName;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND parent = nullptr;
    UINT id = 0;  // child id, or an HMENU for top-level windows
    HMENU menu = nullptr;
    LPVOID param = nullptr;
};
HWND createWindow(const CreateParams& p, CWnd* attach);
// Whether the last createWindow on this thread failed before the window received any
// message (unknown class, missing parent): the object then gets no WM_NCDESTROY.
bool lastCreateFailedEarly();
bool destroyWindow(HWND hwnd);
void attach(HWND hwnd, CWnd* wnd);
void detach(HWND hwnd);

// The dialog manager's order: a dialog's controls in tab order, those of nested dialogs
// and panels (WS_EX_CONTROLPARENT) in their place; and the next (or previous) enabled,
// visible tab stop after `from`, wrapping round.
std::vector<HWND> dialogControls(HWND dlg);
// A top-level window of the dialog class ("#32770").
bool isTopLevelDialog(HWND hwnd);
HWND nextTabStop(HWND dlg, HWND from, bool previous);

// Focus.
HWND focusWindow();
HWND setFocusWindow(HWND hwnd);

// The message queue, timers and idle time.
void dispatchQueued(MSG& msg);
bool preTranslate(MSG& msg);
// In manual mode posted messages and timers wait until a test runs them.
void setManualMode(bool manual);
bool manualMode();
// Runs queued messages, also those they post, up to `limit`; returns how many ran.
int runPostedMessages(int limit = 10000);
int pendingPostedMessages();
// Drops what is queued (a test's leftovers), without delivering it.
void discardPostedMessages();
// Fires every running timer once, in the order they were set.
int fireAllTimers();
// Moves the timers' clock on by ms, firing each timer as often as it falls due.
int advanceTimers(int ms);
bool fireTimer(HWND hwnd, UINT_PTR id);
bool timerRunning(HWND hwnd, UINT_PTR id);
void runIdle();
bool quitRequested();
int quitCode();
void clearQuit();

// A nested message loop (a modal dialog run from a click or a key): input that arrives
// while it runs passes pre-translation as the outer loop's input does.
class NestedInputScope {
public:
    NestedInputScope();
    ~NestedInputScope();
    NestedInputScope(const NestedInputScope&) = delete;
    NestedInputScope& operator=(const NestedInputScope&) = delete;

private:
    int m_savedDepth;
    int m_savedModifiers;
};
// The Qt::KeyboardModifiers of the input event being handled; false when none is.
bool eventModifiers(int& modifiers);

// Modal loops in progress, innermost last.
void pushModal(HWND hwnd);
void popModal(HWND hwnd);
HWND innermostModal();
// Whether a modal loop shuts the window out: its top-level window was there before some
// loop's window was made, is not that window and is not owned by it. Such windows take no
// input, whether or not they are enabled.
bool blockedByModal(HWND hwnd);

// The painter of the paint in progress on the window, for toolkits that draw with Qt.
QPainter* currentPainter(HWND hwnd);
// Makes sure a QApplication exists (tests create one through the driver).
void ensureApplication();
// The program's QApplication, made with the program's arguments (AfxWinMain).
QApplication* createApplication(int& argc, char** argv);
// Deletes widgets and records of destroyed windows; run when no handler is on the stack.
void collectGarbage();
// The layer's default dialog font.
HFONT dialogFont();

// The layer's private messages: what a user does to a control, for the test driver.
// Each returns TRUE when the control took the action.
#define LM_USERSELECT 0x0390  // select item wParam (combo and list boxes; lParam TRUE adds to a multi-selection)
#define LM_USERTYPE 0x0391    // type the text lParam (LPCTSTR) as keystrokes into an edit
#define LM_USERACTIVATE 0x0392  // double-click / activate item wParam

// Internals shared by the layer's files.
const MSG* currentSentMessage();
HDROP createDrop(const std::vector<std::string>& nativeFiles, const QPoint& pt);
UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
bool killTimer(HWND hwnd, UINT_PTR id);
void killAllTimers(HWND hwnd);
void postMessageInternal(const MSG& msg);
UINT virtualKeyOf(int qtKey);
int qtKeyOf(UINT vk);
int runModalLoop(CWnd* wnd, DWORD flags);
void endModalLoopFor(CWnd* wnd);
BOOL updateData(CWnd* wnd, BOOL save);
// The window whose control notifications UpdateData holds back while it runs.
HWND lockoutWindow();
void applyMenuBar(HWND hwnd);
BOOL scrollInfo(HWND hwnd, int bar, LPSCROLLINFO info, bool set);
int showMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);
int appMessageBox(LPCTSTR prompt, UINT type);

}  // namespace mfc::ui
