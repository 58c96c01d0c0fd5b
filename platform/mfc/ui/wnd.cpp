// CCmdTarget's command routing, CCmdUI, and CWnd: attachment to handles, the message-map
// dispatch with reflection of control notifications, and the window operations.
#include "platform/mfc/ui/wnd.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

using namespace mfc::ui;

// ---- CCmdTarget -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// The end of the chain of maps: its one entry has a null pfn and so ends the table at once, and
// the null base getter stops the walk from class to base class.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Returns the first match, so the order of entries decides where id ranges overlap: an entry for
// 100 to 110 takes id 105 before a later entry for 105 alone. The table must end with an entry
// whose pfn is null, since nothing else stops the loop.
const AFX_MSGMAP_ENTRY* findEntry(const AFX_MSGMAP_ENTRY* e, UINT msg, UINT code, UINT id) {
    for (; e->pfn; ++e)
        if (e->nMessage == msg && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    return nullptr;
}

}  // namespace

// Searches the maps from the object's own class down to its bases. nCode carries two values: the
// high word is the message, the low word the notification code. 0x004EFFFE thus splits into
// WM_NOTIFY and code 0xFFFE, while a high word of zero means WM_COMMAND.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT msg = 0;
    UINT code = (UINT)nCode;
    // The update code is looked up whole. It skips the split and leaves msg at 0, so the step
    // after files it under WM_COMMAND.
    if (code != CN_UPDATE_COMMAND_UI) {
        msg = HIWORD(code);
        code = LOWORD(code);
    }
    if (msg == 0) msg = WM_COMMAND;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* e = findEntry(map->lpEntries, msg, code, nID);
        if (!e) continue;
        // With pHandlerInfo set this is a question: the handler is found and its target reported,
        // but it is not run. CCmdUI::DoUpdate depends on that.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        mfc::Dispatch d;
        d.message = msg;
        d.nID = nID;
        d.pExtra = pExtra;
        // The first matching entry decides. If its handler returns FALSE, so does this call, and
        // the base classes' maps are not tried.
        return e->pfn(this, d);
    }
    return FALSE;
}

// Qt keeps override cursors on a stack, so calls may nest, but each needs its own EndWaitCursor or
// the wait cursor stays.
void CCmdTarget::BeginWaitCursor() {
    if (QApplication::instance()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
// The overrideCursor test turns a surplus call into a no-op.
void CCmdTarget::EndWaitCursor() {
    if (QApplication::instance() && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
void CCmdTarget::RestoreWaitCursor() {}

// ---- CCmdUI ---------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
    // m_nIndex is a position in the menu and not a command id, hence MF_BYPOSITION here and in the
    // methods below.
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    else if (m_pOther) m_pOther->EnableWindow(bOn);
    // Set even when there is neither a menu nor a control to change: it tells DoUpdate that the
    // handler has decided the state itself.
    m_bEnableChanged = TRUE;
}

// A menu item knows just checked or not, so 2 checks it like 1. A control gets the number as it
// is, which lets a three-state button show its indeterminate state.
void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

// The item is rewritten with its old m_nID, so it still sends the same command under the new text.
void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pMenu) m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING, m_nID, lpszText);
    else if (m_pOther) m_pOther->SetWindowText(lpszText);
}

// Asks pTarget's update handler to set the item's state. If that handler leaves enabling alone and
// bDisableIfNoHndler is set, the item is enabled exactly when pTarget has a handler for the
// command.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Items with these ids stand for no command, so they count as done and keep their state.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    // An update handler that calls nothing but SetCheck leaves the flag FALSE, so a checked item
    // without a command handler is still greyed here.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Passing info makes the second OnCmdMsg a query, so the command is not carried out while
        // its menu item is being updated.
        AFX_CMDHANDLERINFO info{nullptr};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

namespace {
// Collects the enable state of a command (OnCommand refuses a disabled one).
class CTestCmdUI : public CCmdUI {
public:
    // Starts as TRUE so that a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
    // Just records the answer. Together with the empty overrides below, this lets OnCommand run an
    // update handler without touching a menu or a control.
    void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
}  // namespace

// ---- Window classes -----------------------------------------------------------------------------

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // Guards names, and is held until the class is registered, so two threads asking for the same
    // class cannot both register it.
    static std::mutex mu;
    // Callers keep the returned c_str() pointers. Adding at the end of a deque does not move its
    // elements; a vector could move short strings and leave those pointers dangling.
    static std::deque<std::string> names;
    char name[96];
    // The name is made of the four arguments, so equal arguments give an equal name and share one
    // window class.
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    std::lock_guard<std::mutex> lock(mu);
    for (const std::string& n : names)
        if (n == name) return n.c_str();
    // Stored before registering, because both the class and the caller need a name that outlives
    // the local buffer.
    names.emplace_back(name);
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = names.back().c_str();
    ::RegisterClass(&wc);
    return names.back().c_str();
}

// A name that is already registered counts as success, and the existing class stays as it is even
// if lpWndClass differs from it.
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
    if (!lpWndClass) return FALSE;
    WNDCLASS existing{};
    if (::GetClassInfo(nullptr, lpWndClass->lpszClassName, &existing)) return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

// ---- CWnd: handles ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() = default;

// Makes a borrowed wrapper. The window's record is not told of it, and the destructor leaves the
// window alone, so it can sit on the stack for the length of one call.
CWnd::CWnd(HWND hWnd) {
    m_hWnd = hWnd;
    m_temporary = true;
}

// By now the derived parts are gone and virtual calls end in CWnd. Messages sent while the window
// is destroyed here no longer reach a derived class's handlers, so a class that needs them must
// destroy its window earlier.
CWnd::~CWnd() {
    if (!m_hWnd) return;
    if (m_temporary) {
        m_hWnd = nullptr;
        return;
    }
    WindowRecord* rec = record(m_hWnd);
    // The window is destroyed just when its record names this very object; one that has since gone
    // to another object is left to it.
    if (rec && rec->wnd == this) {
        // A window still alive when its object goes: destroy it, as the class library does.
        DestroyWindow();
    }
    detachWnd(this);
}

// Gives the attached object or null, and makes no wrapper. Message routing uses it to ask just
// those windows that have an object of their own.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    return rec ? rec->wnd : nullptr;
}

// Prefers the attached object, then the wrapper kept from an earlier call, then a new one. The
// record owns the wrapper, so callers must not delete it or keep it beyond the window's life. Once
// an object is attached, the same handle yields that object instead.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    WindowRecord* rec = record(hWnd);
    if (!rec) return nullptr;
    if (rec->wnd) return rec->wnd;
    if (!rec->temporary) {
        // The window's class chooses the wrapper's type where it is known; a plain CWnd serves
        // otherwise.
        CWnd* t = rec->cls ? rec->cls->makeTemporary() : new CWnd;
        t->m_hWnd = hWnd;
        t->m_temporary = true;
        rec->temporary.reset(t);
    }
    return rec->temporary.get();
}

// Links one object to one window: it refuses a window that already has an object, and an object
// that already has a window.
BOOL CWnd::Attach(HWND hWndNew) {
    WindowRecord* rec = record(hWndNew);
    if (!rec || rec->wnd || m_hWnd) return FALSE;
    attach(hWndNew, this);
    m_temporary = false;
    return TRUE;
}

// Parts the object from the window, which lives on. The caller gets the handle, and with it the
// task of destroying the window.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (WindowRecord* rec = record(h))
        if (rec->wnd == this) rec->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

// Attaching comes first, so an override of PreSubclassWindow can already use m_hWnd. If the attach
// is refused, the hook is not called.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

// Gives FALSE for a null parent, for a missing control and for one that already has an object.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    HWND h = ::GetDlgItem(pParent->m_hWnd, (int)nID);
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// ---- CWnd: creation -------------------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // WS_CHILD is forced on, so CreateEx takes nID as a child id and not as a menu, unless
    // PreCreateWindow removes the style.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Turns edges into sizes: left 10 and right 110 become a width of 100. The id travels in the
    // menu argument, the Win32 custom for child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>((UINT_PTR)nID), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    // An object serves one window at a time. Creating a second would lose the first handle.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // The override may change anything in cs, so everything below reads cs and not the arguments.
    // On refusal PostNcDestroy may delete this object, so no member may be touched after it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    CreateParams p;
    p.exStyle = cs.dwExStyle;
    // A null class name or title is replaced here by an empty string.
    p.className = cs.lpszClass ? cs.lpszClass : "";
    p.windowName = cs.lpszName ? cs.lpszName : "";
    p.style = (DWORD)cs.style;
    p.x = cs.x;
    p.y = cs.y;
    p.cx = cs.cx;
    p.cy = cs.cy;
    p.parent = cs.hwndParent;
    // The style as PreCreateWindow left it decides: an override that adds WS_CHILD turns the hMenu
    // value into a control id.
    if (p.style & WS_CHILD) p.id = (UINT)(UINT_PTR)cs.hMenu;
    else p.menu = cs.hMenu;
    p.param = cs.lpCreateParams;
    m_temporary = false;
    HWND h = createWindow(p, this);
    if (!h) {
        // A window that never came to be gets no WM_NCDESTROY: clean up here instead.
        if (lastCreateFailedEarly()) {
            // A window that got as far as WM_NCDESTROY has had PostNcDestroy called by
            // OnNcDestroy, and a second call could delete the object twice. For the same reason
            // nothing on the way out reads a member.
            m_hWnd = nullptr;
            PostNcDestroy();
        }
        return FALSE;
    }
    return TRUE;
}

// If PostNcDestroy deletes the object, it is gone when the inner call returns, so callers of a
// self-deleting window must not use it afterwards.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Supplies a class name where the caller gave none. An override sees the raw null unless it calls
// this base version first.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxWnd";
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
// The last call OnNcDestroy makes on an object, with m_hWnd already null. CreateEx also calls it
// when creation fails early. An override may delete this, provided the object came from new.
void CWnd::PostNcDestroy() {}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
    // The layer gives windows no non-client area of their own (see platform/mfc/DECISIONS.md).
    (void)lpClientRect;
}

// ---- CWnd: message processing -----------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message maps get the first chance. What they leave goes to the procedure of the window's
    // class, whose answer then becomes the result.
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Returns whether the message was handled. FALSE leaves *pResult alone and makes WindowProc fall
// back on the class procedure. Commands and notifications go through OnCommand and OnNotify; other
// messages are looked up in the maps directly.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // A notification without a header or sender cannot be routed, so it goes to the class
        // procedure.
        if (!hdr || !hdr->hwndFrom || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    } else {
        // The WM_CTLCOLOR family shares one map entry. The kind of control travels in the extra
        // pointer as an offset: WM_CTLCOLORSTATIC, 0x138, less WM_CTLCOLORMSGBOX, 0x132, gives 6.
        UINT key = message;
        void* extra = nullptr;
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            key = WM_CTLCOLOR;
            extra = reinterpret_cast<void*>((UINT_PTR)(message - WM_CTLCOLORMSGBOX));
        }
        const AFX_MSGMAP_ENTRY* found = nullptr;
        // Stops at the first map with an entry, so a derived class's handler hides that of its
        // base, which must then be called by name if wanted.
        for (const AFX_MSGMAP* map = GetMessageMap(); map && !found;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
            found = findEntry(map->lpEntries, key, 0, 0);
        if (!found) return FALSE;
        mfc::Dispatch d;
        d.message = message;
        d.wParam = wParam;
        d.lParam = lParam;
        d.pExtra = extra;
        // A matching entry can still decline, and the class procedure then gets the message after
        // all.
        if (!found->pfn(this, d)) return FALSE;
        lResult = d.result;
    }
    if (pResult) *pResult = lResult;
    return TRUE;
}

// Calls the procedure of this window's own class and not the global default, so a subclassed
// control keeps its built-in behaviour. After Detach there is no handle and the answer is 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? callClassProc(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// A null lParam means a menu or accelerator command; otherwise a control is notifying its parent,
// with the code in the high word of wParam. TRUE ends the matter, even where nothing was run.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        if (nID == 0) return FALSE;
        // A command that has become disabled is not carried out.
        CTestCmdUI state;
        // The update handler is asked afresh, since an accelerator can fire without the menu ever
        // having been opened. A disabled command returns TRUE and so is swallowed.
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        // Windows puts 0 in the high word for a menu and 1 for an accelerator. Replacing it sends
        // both to the same command entry.
        nCode = CN_COMMAND;
    } else {
        // During UpdateData the controls' notifications are ignored, as the class
        // library does, so that data exchange does not run the change handlers.
        if (lockoutWindow() == m_hWnd) return TRUE;
        // The control's own class sees the notification before the parent does. If it handles it,
        // the parent's map is not searched.
        if (ReflectLastMsg(hWndCtrl)) return TRUE;
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Offers the notification to the control itself and then to this window's map. Handlers write
// their answer through pResult, which travels inside notify.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = hdr->hwndFrom;
    // The window's current id is preferred, and the header's copy serves if the handle is no
    // longer a window. Both are cut to 16 bits.
    const UINT nID = ::IsWindow(hWndCtrl) ? (UINT)(WORD)::GetDlgCtrlID(hWndCtrl) : (UINT)(WORD)hdr->idFrom;
    if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, hdr};
    // Message and code share one int, which OnCmdMsg takes apart again. Code -2 goes in as 0xFFFE,
    // so the code is matched in its 16-bit form.
    return OnCmdMsg(nID, (int)MAKELONG((WORD)hdr->code, WM_NOTIFY), &notify, nullptr);
}

// The place where a control class can answer its own notifications in code instead of through map
// entries. TRUE keeps them from the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs in the control with a message that was sent to its parent. Adding WM_REFLECT_BASE gives it
// a number of its own, so a reflected WM_HSCROLL cannot be mistaken for one meant for the
// control's own scroll bar.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_PARENTNOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
            // The CWnd:: prefix goes past overrides of OnWndMsg, yet derived map entries are still
            // found, because the lookup starts at the virtual GetMessageMap.
            return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
        case WM_COMMAND: {
            const int nCode = HIWORD(wParam);
            // The sender is the control itself, so its id is of no use: id 0 is looked up, and an
            // entry matches if its range takes in 0.
            if (CWnd::OnCmdMsg(0, (int)MAKELONG((WORD)nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
                if (pResult) *pResult = 1;
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            AFX_NOTIFY notify{pResult, hdr};
            return CWnd::OnCmdMsg(0, (int)MAKELONG((WORD)hdr->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
        }
        default:
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
                // The handler needs the control, the device context and the kind together, so they
                // are packed into one structure. It lives on the stack and is valid for this call
                // alone.
                AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
                LRESULT r = 0;
                BOOL handled = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), &r);
                // A reflected handler that returns no brush leaves the answer to the parent.
                if (handled && r) {
                    if (pResult) *pResult = r;
                    return TRUE;
                }
                return FALSE;
            }
            return FALSE;
    }
}

// Parents call this from a handler to offer the message in progress to the child that caused it. A
// child without an attached object cannot have handlers, so the answer is FALSE.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    return child->SendChildNotifyLastMsg(pResult);
}

// The message is taken from currentSentMessage() and not from arguments, so this is meant to be
// called while the parent is still handling it. With no message in progress nothing is reflected.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG* m = currentSentMessage();
    if (!m) return FALSE;
    return OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

// Passes on the message as it was sent. A handler that changes its own arguments before calling
// this does not change what the class procedure sees; it must call DefWindowProc itself for that.
LRESULT CWnd::Default() {
    const MSG* m = currentSentMessage();
    if (!m) return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage() { return currentSentMessage(); }

// Offers the message to its target window and then to each parent in turn, innermost first, until
// one takes it. Windows without an attached object are passed over without ending the walk.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    const bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h))
            if (w->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the window has had its turn, so hWndStop itself is still asked.
        if (h == hWndStop) break;
        // A dialog's keys are its own (the dialog manager takes them all on Windows): they
        // do not go on to its owner's accelerators, so Ctrl+C in a box copies.
        if (key && isTopLevelDialog(h)) break;
    }
    return FALSE;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// The result is stored before the loop is told to end, so it is ready when the loop returns. A
// second call finds the flag cleared: it replaces the result but does not end another loop.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~(UINT)WF_CONTINUEMODAL;
        endModalLoopFor(this);
    }
}

int CWnd::RunModalLoop(DWORD dwFlags) { return runModalLoop(this, dwFlags); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
}

// Reaches the children, and with bDeep their children too. With bOnlyPerm just windows with an
// attached object get the message, but the descent still passes through the others.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return;
    // A copy, because a handler may create or destroy windows and so change the record's list
    // during the loop.
    const std::vector<HWND> kids = rec->children;
    for (HWND k : kids) {
        // An earlier child's handler may have destroyed this one. The same test is repeated below,
        // since the message can also destroy the child it was sent to.
        if (!::IsWindow(k)) continue;
        if (bOnlyPerm) {
            if (CWnd* w = FromHandlePermanent(k)) w->WindowProc(message, wParam, lParam);
        } else {
            ::SendMessage(k, message, wParam, lParam);
        }
        if (bDeep && ::IsWindow(k)) {
            // A borrowed wrapper is enough to recurse with, and spares making a lasting one for a
            // window that has no object.
            CWnd tmp(k);
            tmp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- CWnd: relations ------------------------------------------------------------------------

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID) {
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return 0;
    // The swap leaves the old id in nID, which is then the return value.
    std::swap(rec->id, nID);
    return nID;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

// An owner set with SetOwner comes first; without one the parent answers.
CWnd* CWnd::GetOwner() const {
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return nullptr;
    return FromHandle(rec->owner ? rec->owner : rec->parent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    if (WindowRecord* rec = record(m_hWnd)) rec->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

// Climbs while the window is a child and stops at the first that is not. A window that is no child
// gets itself back.
CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    for (WindowRecord* r = record(h); r && r->isChild(); r = record(h)) h = r->parent;
    return FromHandle(h);
}

// Climbs through owners as well as parents. For a button in a dialog owned by the main window,
// GetTopLevelParent gives the dialog and this gives the main window.
CWnd* CWnd::GetTopLevelOwner() const {
    HWND h = m_hWnd;
    for (WindowRecord* r = record(h); r && (r->isChild() ? r->parent : r->owner); r = record(h))
        h = r->isChild() ? r->parent : r->owner;
    return FromHandle(h);
}

// Climbs to the top-level window and then takes a single step to its owner, if it has one. Owners
// of that owner are not followed.
CWnd* CWnd::GetParentOwner() const {
    HWND h = m_hWnd;
    for (WindowRecord* r = record(h); r && r->isChild(); r = record(h)) h = r->parent;
    WindowRecord* r = record(h);
    return r && r->owner ? FromHandle(r->owner) : FromHandle(h);
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }


CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    HWND next = nextTabStop(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious != FALSE);
    return next ? FromHandle(next) : nullptr;
}

// Moves among the controls of pWndCtl's group and wraps round at both ends. Gives null if pWndCtl
// is not a direct child of this window.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    WindowRecord* rec = record(m_hWnd);
    if (!rec || !pWndCtl) return nullptr;
    const auto& kids = rec->children;
    const int n = (int)kids.size();
    int pos = -1;
    for (int i = 0; i < n; ++i)
        if (kids[(size_t)i] == pWndCtl->m_hWnd) pos = i;
    if (pos < 0) return nullptr;
    // The group runs from its WS_GROUP control to the control before the next one.
    int first = pos;
    while (first > 0 && !(::GetWindowLong(kids[(size_t)first], GWL_STYLE) & WS_GROUP)) --first;
    int last = pos;
    while (last + 1 < n && !(::GetWindowLong(kids[(size_t)last + 1], GWL_STYLE) & WS_GROUP)) ++last;
    const int size = last - first + 1;
    // Counting up to size brings the search back to the starting control last, so a group whose
    // other members are hidden or disabled returns the start itself, or null if that is unusable
    // too.
    for (int step = 1; step <= size; ++step) {
        // C++ keeps the sign in %, so size is added before the second %. In a group of 3 starting
        // at 2, going back from 2 gives (-1 + 3) % 3 = 2, which is child 4, the group's last.
        int i = first + (((pos - first) + (bPrevious ? -step : step)) % size + size) % size;
        const LONG st = ::GetWindowLong(kids[(size_t)i], GWL_STYLE);
        if ((st & WS_VISIBLE) && !(st & WS_DISABLED)) return FromHandle(kids[(size_t)i]);
    }
    return nullptr;
}

// Looks at the direct children first and then goes down into each, so a nearer match wins over one
// further inside. With bOnlyPerm a matching id without an attached object does not end the search.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return nullptr;
    for (HWND k : rec->children) {
        if (::GetDlgCtrlID(k) == nID) {
            CWnd* w = bOnlyPerm ? FromHandlePermanent(k) : FromHandle(k);
            if (w) return w;
        }
    }
    for (HWND k : rec->children) {
        CWnd tmp(k);
        if (CWnd* w = tmp.GetDescendantWindow(nID, bOnlyPerm)) return w;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
// There is no object for the desktop, so callers must be ready for null.
CWnd* PASCAL CWnd::GetDesktopWindow() { return nullptr; }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
int CWnd::GetClassName(LPTSTR lpClassName, int nMaxCount) const { return ::GetClassName(m_hWnd, lpClassName, nMaxCount); }

// ---- CWnd: styles ---------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }

// Bits are removed before others are added, so a bit named in both ends up set: 5 with 4 removed
// and 2 added gives 3. FALSE means that nothing had to change and is no sign of failure.
BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    const DWORD now = (old & ~dwRemove) | dwAdd;
    if (old == now) return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, (LONG)now);
    // Style bits alone do not make a window redo its frame. With flags such as SWP_FRAMECHANGED
    // given, this call passes them on while size, place and order stay.
    if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Follows ModifyStyle, but on the extended style bits.
BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    const DWORD now = (old & ~dwRemove) | dwAdd;
    if (old == now) return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, (LONG)now);
    if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }

// ---- CWnd: state and placement ----------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
// The four wnd constants have no handle and are recognised by address, so they must be passed
// themselves; a copy would be taken for a window with a null handle.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    HWND after;
    if (pWndInsertAfter == &wndTop) after = HWND_TOP;
    else if (pWndInsertAfter == &wndBottom) after = HWND_BOTTOM;
    else if (pWndInsertAfter == &wndTopMost) after = HWND_TOPMOST;
    else if (pWndInsertAfter == &wndNoTopMost) after = HWND_NOTOPMOST;
    else after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// Converts the two corners one after the other, using the fact that left/top and right/bottom each
// lie in memory like a POINT.
void CWnd::ClientToScreen(LPRECT r) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
// The count of 2 treats the rectangle as its two corner points.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT p, UINT n) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, p, n);
}

// Works in the coordinates that SetWindowPos expects: those of the parent's client area for a
// child, those of the screen for other windows. The size is left alone.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    CRect me;
    GetWindowRect(&me);
    CRect area;
    WindowRecord* rec = record(m_hWnd);
    // The window to centre over: the one given, else the parent of a child or the owner of a
    // top-level window.
    HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : (rec ? (rec->isChild() ? rec->parent : rec->owner) : nullptr);
    if (rec && rec->isChild()) {
        ::GetClientRect(rec->parent, &area);
        if (pAlternateOwner) {
            ::GetWindowRect(pAlternateOwner->m_hWnd, &area);
            ::ScreenToClient(rec->parent, reinterpret_cast<LPPOINT>(&area.left));
            ::ScreenToClient(rec->parent, reinterpret_cast<LPPOINT>(&area.right));
        }
        ::ScreenToClient(rec->parent, reinterpret_cast<LPPOINT>(&me.left));
        ::ScreenToClient(rec->parent, reinterpret_cast<LPPOINT>(&me.right));
    } else if (around && ::IsWindowVisible(around)) {
        ::GetWindowRect(around, &area);
        // A maximised owner fills its screen's work area, also before the window system has
        // answered the maximise with the new geometry.
        if (::IsZoomed(around) && QGuiApplication::instance()) {
            // The screen is chosen by the owner's centre point, with the primary screen as a
            // fallback when that point lies on none.
            QScreen* screen = QGuiApplication::screenAt(QPoint(area.CenterPoint().x, area.CenterPoint().y));
            if (!screen) screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QRect a = screen->availableGeometry();
                // QRect::right() is the last column inside, so 1 is added to get the outer edge a
                // CRect uses: a screen 1920 wide from 0 has right() 1919 and becomes 0 to 1920.
                area = CRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1);
            }
        }
    } else {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    // Half of the spare room goes to each side: a window 400 wide in an area from 0 to 1000 starts
    // at 300. If the window is the larger, the start falls before the area.
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    if (!rec || !rec->isChild()) {
        // Kept inside the screen of what it is centred over.
        CRect work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        if (QGuiApplication::instance()) {
            if (QScreen* screen = QGuiApplication::screenAt(QPoint(area.CenterPoint().x, area.CenterPoint().y))) {
                const QRect a = screen->availableGeometry();
                work = CRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1);
            }
        }
        // The left edge is applied last and so wins for a window too wide to fit: on a work area
        // from 0 to 800 a width of 1000 gives min(x, -200), which max then lifts to 0.
        x = std::max<int>(work.left, std::min<int>(x, work.right - me.Width()));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - me.Height()));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

// ---- CWnd: text, font and icon --------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR s) { ::SetWindowText(m_hWnd, s); }
int CWnd::GetWindowText(LPTSTR buf, int n) const { return ::GetWindowText(m_hWnd, buf, n); }
// The buffer has room for the terminating null. The text is then cut to the count really copied,
// and a negative count is taken as an empty text.
void CWnd::GetWindowText(CString& r) const {
    const int n = ::GetWindowTextLength(m_hWnd);
    std::string s((size_t)n + 1, '\0');
    const int got = ::GetWindowText(m_hWnd, s.data(), n + 1);
    s.resize((size_t)std::max(0, got));
    r = CString(std::move(s));
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}

// ---- CWnd: focus and capture ----------------------------------------------------------------

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }

// ---- CWnd: painting ---------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, void* rgn, UINT flags) { return ::RedrawWindow(m_hWnd, r, rgn, flags); }
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }
// Each successful call needs a ReleaseDC for the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
// Reports the area waiting to be painted without clearing it, and ignores the erase flag. lpRect
// is filled even when the answer is FALSE.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL) {
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return FALSE;
    if (lpRect) {
        // QRect's right and bottom lie inside the area, so 1 is added for a RECT. An empty QRect,
        // whose right is left - 1, comes out with zero width.
        const QRect& r = rec->paintRect;
        *lpRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    }
    return !rec->paintRect.isEmpty();
}

BOOL CWnd::SaveScreenshot(LPCTSTR lpszPngPath) {
    QWidget* w = widgetOf(m_hWnd);
    if (!w || !lpszPngPath) return FALSE;
    // Hidden windows are laid out and painted as they would show.
    const bool wasVisible = w->isVisible();
    // The attribute lets show() run layout and polishing without putting the window on the screen.
    // Just top-level widgets are treated so; a hidden child is grabbed as it stands.
    if (!wasVisible && w->isWindow()) {
        w->setAttribute(Qt::WA_DontShowOnScreen, true);
        w->show();
    }
    const QPixmap pix = w->grab();
    // Undone in reverse: the widget is hidden first, so that it is not in the shown state when the
    // attribute goes.
    if (!wasVisible && w->isWindow()) {
        w->hide();
        w->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    std::string path = lpszPngPath;
    // A backslash or a colon in second place marks a Windows path, such as C:/out.png, which has
    // to be converted. Other paths are used as given.
    if (path.find('\\') != std::string::npos || (path.size() > 1 && path[1] == ':'))
        path = win::toNativePath(path);
    if (path.empty()) return FALSE;
    return pix.save(QString::fromStdString(path), "PNG");
}

// ---- CWnd: dialog items -----------------------------------------------------------------------

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return (UINT)SendDlgItemMessage(nIDButton, BM_GETCHECK); }

// Goes through the whole id range and skips ids without a control, so gaps do no harm. If check is
// outside the range, all the buttons found are cleared.
void CWnd::CheckRadioButton(int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (::GetDlgItem(m_hWnd, id)) SendDlgItemMessage(id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the first checked id, or 0 when none is checked, so an id of 0 could not be told from no
// choice.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (::GetDlgItem(m_hWnd, id) && SendDlgItemMessage(id, BM_GETCHECK) == BST_CHECKED) return id;
    return 0;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR s) { ::SetDlgItemText(m_hWnd, nID, s); }
int CWnd::GetDlgItemText(int nID, LPTSTR s, int n) const { return (int)::GetDlgItemText(m_hWnd, nID, s, n); }
// Emptied first, so a missing control leaves an empty string and not the caller's old text.
int CWnd::GetDlgItemText(int nID, CString& r) const {
    r.Empty();
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (!h) return 0;
    CWnd tmp(h);
    tmp.GetWindowText(r);
    return r.GetLength();
}

// bSigned just selects how the same 32 bits are written: 0xFFFFFFFF shows as -1 or as 4294967295.
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString s;
    if (bSigned) s.Format("%d", (int)nValue);
    else s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

// Accepts a plain decimal number with blanks around it and nothing else. Failure returns 0, which
// is also a valid value, so a caller who must tell them apart has to pass lpTrans.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    // Set to FALSE in advance, so that each early return below reports failure by itself.
    if (lpTrans) *lpTrans = FALSE;
    if (s.IsEmpty()) return 0;
    const char* p = s;
    bool neg = false;
    // A minus sign is accepted just for signed reading. A plus sign fails the digit test below,
    // and a minus with nothing after it is refused by the next check.
    if (bSigned && *p == '-') { neg = true; ++p; }
    if (!*p) return 0;
    unsigned long long v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        v = v * 10 + (unsigned)(*p - '0');
        // Testing after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit value cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull) return 0;
    }
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (bSigned && (neg ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
    if (lpTrans) *lpTrans = TRUE;
    // Negated in 64 bits, where even the lowest value fits, and then cut to 32: -5 comes back as
    // 0xFFFFFFFB, which the caller casts to int.
    return neg ? (UINT)(-(long long)v) : (UINT)v;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// ---- CWnd: menus, bars, scrolling -------------------------------------------------------------

CMenu* CWnd::GetMenu() const {
    WindowRecord* rec = record(m_hWnd);
    return rec ? CMenu::FromHandle(rec->menu) : nullptr;
}

// A child window is refused, as it has an id where others have a menu. A null pMenu removes the
// menu, and the bar is brought up to date at once.
BOOL CWnd::SetMenu(CMenu* pMenu) {
    WindowRecord* rec = record(m_hWnd);
    if (!rec || rec->isChild()) return FALSE;
    rec->menu = pMenu ? pMenu->m_hMenu : nullptr;
    applyMenuBar(m_hWnd);
    return TRUE;
}

void CWnd::DrawMenuBar() { applyMenuBar(m_hWnd); }
// There is no system menu object, so callers must check for null before adding items.
CMenu* CWnd::GetSystemMenu(BOOL) const { return nullptr; }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

// Lets the bars around the edge claim their room and gives what is left to the nIDLeftOver child.
// With nFlag 1 it just reports the remaining rectangle in lpRectParam and moves nothing.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
    AFX_SIZEPARENTPARAMS layout{};
    // Bars move only when this is not a query (hDWP set), as with deferred positioning.
    layout.hDWP = nFlag == 1 ? nullptr : reinterpret_cast<void*>(1);
    layout.bStretch = bStretch;
    layout.sizeTotal = CSize(0, 0);
    if (lpRectClient) layout.rect = *lpRectClient;
    else ::GetClientRect(m_hWnd, &layout.rect);
    HWND leftOver = nullptr;
    WindowRecord* rec = record(m_hWnd);
    if (!rec) return;
    // A copy, since a bar's handler may change the list of children while it is being gone
    // through.
    const std::vector<HWND> kids = rec->children;
    for (HWND k : kids) {
        const UINT id = (UINT)::GetDlgCtrlID(k);
        // All bars get the same layout structure in child order, and each cuts its strip from
        // layout.rect. In a height of 600, a 30 high bar at the top and a 20 high one at the
        // bottom leave 30 to 580. The left-over child is tested first, so it is not asked even if
        // its id is in the range.
        if (id == nIDLeftOver) leftOver = k;
        else if (id >= nIDFirst && id <= nIDLast) ::SendMessage(k, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (nFlag == 1 /* reposQuery */) {
        if (lpRectParam) *lpRectParam = layout.rect;
        return;
    }
    // Outside a query lpRectParam is input: its four numbers are margins taken off the remaining
    // rectangle, so a left of 5 moves the left edge 5 to the right.
    if (lpRectParam) {
        CRect extra(lpRectParam);
        layout.rect.left += extra.left;
        layout.rect.top += extra.top;
        layout.rect.right -= extra.right;
        layout.rect.bottom -= extra.bottom;
    }
    if (leftOver) {
        const CRect r(layout.rect);
        ::MoveWindow(leftOver, r.left, r.top, r.Width(), r.Height(), TRUE);
    }
}

// The const_cast is there because GetScrollInfo is not const, though it is used here just to read.
// The position stays 0 if nothing is filled in.
int CWnd::GetScrollPos(int nBar) const {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    const_cast<CWnd*>(this)->GetScrollInfo(nBar, &si, SIF_POS);
    return si.nPos;
}
// The old position is read before the new one is set, since it is the return value. SIF_POS leaves
// range and page as they are.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    const int old = GetScrollPos(nBar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return old;
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}
// Either pointer may be null when just one end of the range is wanted.
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    const_cast<CWnd*>(this)->GetScrollInfo(nBar, &si, SIF_RANGE);
    if (lpMinPos) *lpMinPos = si.nMin;
    if (lpMaxPos) *lpMaxPos = si.nMax;
}
void CWnd::ShowScrollBar(UINT, BOOL) {}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL) { return scrollInfo(m_hWnd, nBar, info, true); }
// Overwrites the fMask in the caller's structure with nMask, so a mask set there beforehand has no
// effect.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO info, UINT nMask) {
    if (info) info->fMask = nMask;
    return scrollInfo(m_hWnd, nBar, info, false);
}

// A null caption becomes the application's name and a null text an empty one.
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    CString caption = lpszCaption ? CString(lpszCaption) : CString(AfxGetAppName());
    return showMessageBox(m_hWnd, lpszText ? lpszText : "", caption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) { return updateData(this, bSaveAndValidate); }
void CWnd::DoDataExchange(CDataExchange*) {}

// ---- CWnd: default handlers -------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Like the one-line handlers below, it ignores its arguments, because Default() takes the message
// in progress with its original parameters. An override that calls its base version thus gets the
// class procedure's behaviour.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
    // The window is gone: detach, let the application forget it, and hand over to
    // PostNcDestroy (which may delete this object).
    if (CWinThread* t = AfxGetThread()) {
        // Losing the main window ends the program's message loop. The pointer is cleared first, so
        // nothing finds the dying window through it.
        if (t->m_pMainWnd == this) {
            t->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        if (t->m_pActiveWnd == this) t->m_pActiveWnd = nullptr;
    }
    // The order matters: Default() needs the handle that Detach() clears, and PostNcDestroy may
    // delete the object, so it has to come last.
    Default();
    Detach();
    PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }

// Gives the brush for a control's background. A reflected handler counts as an answer if it
// returned a brush; otherwise the class procedure chooses.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    // The control answers first when it handles the reflected message.
    LRESULT r = 0;
    if (pWnd && pWnd->SendChildNotifyLastMsg(&r)) return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// pScrollBar is null when the message comes from the window's own scroll bar, so there is no
// control to reflect it to.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
    Default();
}
// For a menu item hwndItem is a menu handle, so reflecting to it would treat a menu as a window.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT p) {
    if (p && p->CtlType != ODT_MENU && ReflectLastMsg(p->hwndItem)) return;
    Default();
}
// The structure names the control by id alone, so its window has to be looked up before the
// message can be reflected.
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT p) {
    if (p && p->CtlType != ODT_MENU) {
        HWND h = ::GetDlgItem(m_hWnd, nIDCtl);
        if (h && ReflectLastMsg(h)) return;
    }
    Default();
}
// The control's comparison result comes back through r, so its sign reaches the sender unchanged.
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT p) {
    LRESULT r = 0;
    if (p && ReflectLastMsg(p->hwndItem, &r)) return (int)r;
    return (int)Default();
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT p) {
    if (p && ReflectLastMsg(p->hwndItem)) return;
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// The broadcast goes the whole way down by itself. If children forwarded it too, deeper windows
// would get it several times, hence the test for a top-level window.
void CWnd::OnSysColorChange() {
    // Top-level windows hand the change on to their children.
    if (WindowRecord* rec = record(m_hWnd))
        if (!rec->isChild()) SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
    Default();
}
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnTimeChange() { Default(); }
void CWnd::OnFontChange() { Default(); }
void CWnd::OnDevModeChange(LPTSTR) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }

// Lists just the messages for which CWnd has work of its own: reflection to controls, cleaning up,
// and the colour broadcast. The other handlers above run if a derived class maps them; without an
// entry, their messages go straight to the class procedure.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_NCDESTROY()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;
