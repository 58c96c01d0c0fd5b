// The test driver: scripts in place of modal loops, recorded and expected message boxes,
// and the user's actions on controls sent as the messages a user's input would produce.
#include "platform/mfc/testing/ui_driver.h"

#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/msgbox_qt.h"

#include "platform/mfc/ui/window_core.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace mfc::testing {

namespace {

// The driver now alive, or null. It serves only to catch a second driver made while the first
// still exists.
UiDriver* g_driver = nullptr;

CString classOf(HWND h) {
    // Zeroed, so a call that writes nothing leaves an empty name, which matches none of the class
    // names compared against.
    char buf[64] = {};
    ::GetClassName(h, buf, (int)sizeof buf);
    return CString(buf);
}

// The object's own class, also when it declares no run-time class of its own.
CString classNameOf(const CWnd* w) {
    if (!w) return "(none)";
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, so it is freed below
    // once CString has copied it. If demangling fails, the run-time class name is used, which may
    // be that of a base class.
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    CString s = status == 0 && name ? CString(name) : CString(w->GetRuntimeClass()->m_lpszClassName);
    std::free(name);
    // Classes in an unnamed namespace keep their plain name.
    const int colon = s.ReverseFind(':');
    // For example, "(anonymous namespace)::CKeyDlg" becomes "CKeyDlg".
    return colon >= 0 ? s.Mid(colon + 1) : s;
}

// Builds the name used in failure messages: class, template id and caption as far as there are
// any, for example CKeyDlg (template 9301) "Keys". A null window gives "(none)", since the cast of
// a null pointer is null too.
CString describe(CWnd* w) {
    CString s = classNameOf(w);
    if (auto* dlg = dynamic_cast<CDialog*>(w); dlg && dlg->m_nIDTemplate) {
        CString id;
        id.Format(" (template %u)", dlg->m_nIDTemplate);
        s += id;
    }
    if (w && w->m_hWnd) {
        CString caption;
        w->GetWindowText(caption);
        if (!caption.IsEmpty()) s += " \"" + caption + "\"";
    }
    return s;
}

// One keystroke through the pre-translation a message loop gives it, then to the window.
void sendInput(HWND h, UINT msg, WPARAM wParam) {
    if (!::IsWindow(h)) return;
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wParam;
    // The low bits hold a repeat count of 1. On release the two top bits are set as well: the key
    // was down before, and it is now going up.
    m.lParam = (msg == WM_KEYUP) ? (LPARAM)0xC0000001 : 1;
    m.time = (DWORD)GetTickCount();
    if (mfc::ui::preTranslate(m)) return;
    // Pre-translation can run handlers that destroy the window, so the handle is checked again
    // before the message is sent.
    if (::IsWindow(h)) ::SendMessage(h, msg, wParam, m.lParam);
}

// The virtual key a character is typed with, or 0 when it has none of its own.
UINT keyOfChar(char c) {
    // Virtual keys of letters are the capital's code, so 'a' and 'A' both give 0x41, and digits
    // are their own code. Punctuation gives 0, and TypeMore then sends only the character. The
    // casts keep negative char values out of the ctype functions.
    if (std::isalpha((unsigned char)c)) return (UINT)std::toupper((unsigned char)c);
    if (std::isdigit((unsigned char)c)) return (UINT)c;
    if (c == ' ') return VK_SPACE;
    return 0;
}

// The widget that takes keys now: our focus window's, else Qt's own focus widget.
QWidget* keyTarget() {
    QWidget* w = mfc::ui::widgetOf(::GetFocus());
    // Qt hands a widget's focus to its proxy, if it has one, so keys have to go there.
    if (w && w->focusProxy()) w = w->focusProxy();
    // A modal window up over ours (a message box) takes the keys, as its focus holds them.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && (!w || w->window() != modal->window()))
        w = modal->focusWidget() ? modal->focusWidget() : modal;
    if (!w) w = QApplication::focusWidget();
    return w;
}

// The Qt window of a widget when it is on screen: input then comes as the window system
// delivers it, to the window first.
QWindow* shownWindowOf(QWidget* w) {
    // Null tells the caller to send the event straight to the widget, which works without a
    // visible window.
    if (!w || !w->window()->isVisible()) return nullptr;
    QWindow* win = w->window()->windowHandle();
    // Keys and clicks go to the active window, as a user's do.
    if (win && !win->isActive()) {
        w->window()->activateWindow();
        // Waits at most 200 ms and ignores the outcome, so input is still sent where the window
        // system never reports the window as active.
        QTest::qWaitForWindowActive(win, 200);
    }
    return win;
}

// The key scripts of expected boxes, in the order they were expected, per driver.
struct KeyScript {
    // Used only to tell whose script this is; the pointer is compared and never followed.
    const UiDriver* driver;
    CString text;
    std::function<void(QWidget*)> keys;
};
std::vector<KeyScript>& KeyScripts() {
    static std::vector<KeyScript> scripts;
    return scripts;
}
// Hands over the oldest script of this driver for exactly this text and removes it, so two boxes
// with the same text get their scripts in the order they were expected. Without a match it returns
// an empty function, which tests as false.
std::function<void(QWidget*)> TakeKeyScript(const UiDriver* driver, const CString& text) {
    auto& scripts = KeyScripts();
    for (auto it = scripts.begin(); it != scripts.end(); ++it)
        if (it->driver == driver && it->text == text) {
            std::function<void(QWidget*)> keys = std::move(it->keys);
            scripts.erase(it);
            return keys;
        }
    return {};
}
// The list outlives each driver. Without this, a later driver at the same address could pick up
// scripts left by an earlier one.
void ForgetKeyScripts(const UiDriver* driver) {
    auto& scripts = KeyScripts();
    scripts.erase(std::remove_if(scripts.begin(), scripts.end(), [driver](const KeyScript& k) { return k.driver == driver; }),
                  scripts.end());
}

}  // namespace

void pressKey(int qtKey, int modifiers) {
    QWidget* w = keyTarget();
    if (!w) {
        ADD_FAILURE() << "no window has the focus for the key " << qtKey;
        return;
    }
    auto key = static_cast<Qt::Key>(qtKey);
    auto mods = Qt::KeyboardModifiers(modifiers);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so a plain Key_Tab with Shift would
    // not be what a keyboard sends.
    if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
    // Ctrl+C, for example, carries the character 1 + 2 = 3. The event is built by hand because the
    // text has to be given along with the key.
    if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The keyboard gives Ctrl+letter as its control character, not the letter.
        const QString text(QChar(char16_t(1 + (key - Qt::Key_A))));
        if (QWindow* win = shownWindowOf(w)) QTest::sendKeyEvent(QTest::Click, win, key, text, mods);
        else QTest::sendKeyEvent(QTest::Click, w, key, text, mods);
        return;
    }
    if (QWindow* win = shownWindowOf(w)) QTest::keyClick(win, key, mods);
    else QTest::keyClick(w, key, mods);
}

void pressKeys(LPCTSTR text) {
    for (const char* p = text ? text : ""; *p; ++p) {
        // Looked up anew for each character, since the one before may have moved the focus or
        // opened a box.
        QWidget* w = keyTarget();
        if (!w) {
            ADD_FAILURE() << "no window has the focus for the character '" << *p << "'";
            return;
        }
        if (QWindow* win = shownWindowOf(w)) QTest::keyClick(win, *p);
        else QTest::keyClick(w, *p);
    }
}

void mouseClick(HWND window, POINT at) {
    QWidget* w = mfc::ui::widgetOf(window);
    if (!w) {
        ADD_FAILURE() << "the window to click has no widget";
        return;
    }
    if (w->focusProxy()) w = w->focusProxy();
    // A negative x asks for a default spot near the left edge at half height: a widget of 100 by
    // 20 is clicked at (4, 10), one only 3 wide at x = 2, which keeps the point inside.
    const QPoint pt = at.x < 0 ? QPoint(std::min(4, std::max(0, w->width() - 1)), w->height() / 2) : QPoint(at.x, at.y);
    // A window takes positions in its own coordinates, so the point is mapped from the widget to
    // its top-level window first.
    if (QWindow* win = shownWindowOf(w)) QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), pt));
    else QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pt);
}

// ---- Dialog ----------------------------------------------------------------------------------

void Dialog::failWrongClass(const char* wanted) const {
    // Records the failure and then throws, so the calling script does not go on with a window of
    // the wrong type.
    const std::string what = std::string("the window is ") + describe(m_wnd).GetString() + ", not a " + wanted;
    ADD_FAILURE() << what;
    throw std::logic_error(what);
}

bool Dialog::IsOpen() const {
    if (!m_wnd || !m_wnd->m_hWnd || !::IsWindow(m_wnd->m_hWnd)) return false;
    // A dialog that has ended can still have its window until the modal call returns, so in a
    // modal loop the loop's state decides, not the window. Other windows count as open while they
    // are visible.
    if (m_wnd->m_nFlags & WF_MODALLOOP) return m_wnd->ContinueModal() != FALSE;
    return ::IsWindowVisible(m_wnd->m_hWnd) != FALSE;
}

bool Dialog::Exists(int id) const { return m_wnd && m_wnd->m_hWnd && ::GetDlgItem(m_wnd->m_hWnd, id) != nullptr; }

// Looks up a control for the other methods and records a failure when it is missing. They then
// fall back to a neutral value, so the script carries on; Exists asks the same question without a
// failure.
HWND Dialog::Item(int id) const {
    HWND h = (m_wnd && m_wnd->m_hWnd) ? ::GetDlgItem(m_wnd->m_hWnd, id) : nullptr;
    if (!h) ADD_FAILURE() << describe(m_wnd).GetString() << " has no control " << id;
    return h;
}

CString Dialog::Caption() const {
    CString s;
    if (m_wnd && m_wnd->m_hWnd) m_wnd->GetWindowText(s);
    return s;
}

CString Dialog::Text(int id) const {
    CString s;
    if (HWND h = Item(id)) CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

int Dialog::CheckState(int id) const {
    HWND h = Item(id);
    // -1 stands for a missing control and cannot be mistaken for a check state, as those start at
    // 0.
    return h ? (int)::SendMessage(h, BM_GETCHECK, 0, 0) : -1;
}

bool Dialog::Enabled(int id) const {
    HWND h = Item(id);
    return h && ::IsWindowEnabled(h);
}

bool Dialog::Visible(int id) const {
    HWND h = Item(id);
    // Reads the control's own style bit. IsWindowVisible would also ask the parents, and give
    // false for every control of a hidden dialog.
    return h && (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Dialog::Focused(int id) const {
    HWND h = Item(id);
    return h && ::GetFocus() == h;
}

// Each kind of control is asked in its own way, chosen by window class. -1 means nothing is
// selected; for a list view with several selected items, the first one is returned.
int Dialog::CurSel(int id) const {
    HWND h = Item(id);
    if (!h) return -1;
    const CString cls = classOf(h);
    if (cls.CompareNoCase("ComboBox") == 0) return (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
    if (cls.CompareNoCase("ListBox") == 0) return (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    if (cls.CompareNoCase("SysTabControl32") == 0) return static_cast<CTabCtrl*>(CWnd::FromHandle(h))->GetCurSel();
    if (cls.CompareNoCase("SysListView32") == 0) return static_cast<CListCtrl*>(CWnd::FromHandle(h))->GetNextItem(-1, LVNI_SELECTED);
    ADD_FAILURE() << "control " << id << " (" << cls.GetString() << ") has no selection of items";
    return -1;
}

int Dialog::ItemCount(int id) const {
    HWND h = Item(id);
    if (!h) return 0;
    const CString cls = classOf(h);
    if (cls.CompareNoCase("ComboBox") == 0) return (int)::SendMessage(h, CB_GETCOUNT, 0, 0);
    if (cls.CompareNoCase("ListBox") == 0) return (int)::SendMessage(h, LB_GETCOUNT, 0, 0);
    if (cls.CompareNoCase("SysTabControl32") == 0) return static_cast<CTabCtrl*>(CWnd::FromHandle(h))->GetItemCount();
    if (cls.CompareNoCase("SysListView32") == 0) return static_cast<CListCtrl*>(CWnd::FromHandle(h))->GetItemCount();
    if (cls.CompareNoCase("SysTreeView32") == 0) return (int)static_cast<CTreeCtrl*>(CWnd::FromHandle(h))->GetCount();
    ADD_FAILURE() << "control " << id << " (" << cls.GetString() << ") has no items";
    return 0;
}

Dialog& Dialog::SetText(int id, LPCTSTR text) {
    // Replaces the text in one step, without focus or keystrokes; Type and TypeMore go through the
    // keyboard path instead.
    if (HWND h = Item(id)) ::SetWindowText(h, text ? text : "");
    return *this;
}

Dialog& Dialog::Type(int id, LPCTSTR text) {
    HWND h = Item(id);
    if (!h) return *this;
    Focus(id);
    // Selects everything, from 0 to -1, so that the first character typed replaces the old text.
    // With an empty text nothing is typed, and the old content stays, selected. A combo box has
    // its own message for the selection in its edit field.
    if (classOf(h).CompareNoCase("ComboBox") == 0) ::SendMessage(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    else ::SendMessage(h, EM_SETSEL, 0, -1);
    return TypeMore(id, text);
}

Dialog& Dialog::TypeMore(int id, LPCTSTR text) {
    HWND h = Item(id);
    if (!h) return *this;
    // A control that already has the focus is left alone, so the selection Type has just made is
    // not disturbed.
    if (::GetFocus() != h) Focus(id);
    // Each character goes as key down, character, key up. A handler may close the dialog in the
    // middle of the text, so the loop ends once the control is gone.
    for (const char* p = text ? text : ""; *p && ::IsWindow(h); ++p) {
        const UINT vk = keyOfChar(*p);
        if (vk) sendInput(h, WM_KEYDOWN, vk);
        sendInput(h, WM_CHAR, (BYTE)*p);
        if (vk) sendInput(h, WM_KEYUP, vk);
    }
    return *this;
}

Dialog& Dialog::Key(int id, UINT vk) {
    HWND h = Item(id);
    if (!h) return *this;
    if (::GetFocus() != h) Focus(id);
    // Keys that make a character: the dialog's handling sees the key first.
    UINT ch = 0;
    switch (vk) {
        case VK_RETURN: ch = '\r'; break;
        case VK_ESCAPE: ch = 0x1B; break;
        case VK_TAB: ch = '\t'; break;
        case VK_BACK: ch = 8; break;
        default: break;
    }
    MSG down{};
    down.hwnd = h;
    down.message = WM_KEYDOWN;
    down.wParam = vk;
    down.lParam = 1;
    // A key used up here produces no character and no key-up. That is why this step is written out
    // instead of calling sendInput, which does not report whether the key was taken.
    if (mfc::ui::preTranslate(down)) return *this;
    if (!::IsWindow(h)) return *this;
    ::SendMessage(h, WM_KEYDOWN, vk, 1);
    // Keys such as F5 have no character, so ch stays 0 and WM_CHAR is left out.
    if (ch && ::IsWindow(h)) sendInput(h, WM_CHAR, ch);
    if (::IsWindow(h)) sendInput(h, WM_KEYUP, vk);
    return *this;
}

Dialog& Dialog::Click(int id) {
    HWND h = Item(id);
    if (!h) return *this;
    // BM_CLICK is sent straight to the control, past the input handling that would stop a user, so
    // the disabled state has to be checked here.
    if (!::IsWindowEnabled(h)) {
        ADD_FAILURE() << "control " << id << " of " << describe(m_wnd).GetString() << " is disabled and cannot be clicked";
        return *this;
    }
    ::SendMessage(h, BM_CLICK, 0, 0);
    return *this;
}

Dialog& Dialog::Check(int id, bool on) {
    const int want = on ? BST_CHECKED : BST_UNCHECKED;
    // Clicks as a user would, so handlers run. A three-state box goes from unchecked to checked to
    // indeterminate and back, so clearing a checked one takes two clicks; the limit of three ends
    // the loop for a control that refuses the state.
    for (int i = 0; i < 3 && CheckState(id) != want && ::IsWindow(Item(id)); ++i) Click(id);
    if (CheckState(id) != want) ADD_FAILURE() << "control " << id << " does not take the state " << want;
    return *this;
}

Dialog& Dialog::Select(int id, int index) {
    HWND h = Item(id);
    if (!h) return *this;
    // The control makes the selection as if the user had, including its notifications; a reply of
    // zero means it could not.
    if (!::SendMessage(h, LM_USERSELECT, (WPARAM)index, 0))
        ADD_FAILURE() << "control " << id << " (" << classOf(h).GetString() << ") cannot select item " << index;
    return *this;
}

// Only finds the index, by the means each control class offers, and leaves the selecting to
// Select, so both ways cause the same notifications. A class not listed here ends with -1 and is
// reported as having no such item.
Dialog& Dialog::SelectString(int id, LPCTSTR text) {
    HWND h = Item(id);
    if (!h) return *this;
    const CString cls = classOf(h);
    int index = -1;
    if (cls.CompareNoCase("ComboBox") == 0) index = (int)::SendMessage(h, CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(text));
    else if (cls.CompareNoCase("ListBox") == 0) index = (int)::SendMessage(h, LB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(text));
    else if (cls.CompareNoCase("SysListView32") == 0) {
        LVFINDINFO fi{};
        fi.flags = LVFI_STRING;
        fi.psz = text;
        index = static_cast<CListCtrl*>(CWnd::FromHandle(h))->FindItem(&fi);
    } else if (cls.CompareNoCase("SysTabControl32") == 0) {
        auto* tab = static_cast<CTabCtrl*>(CWnd::FromHandle(h));
        // A tab control has no search message, so the captions are read one by one. The first
        // match wins, regardless of case.
        for (int i = 0; i < tab->GetItemCount() && index < 0; ++i) {
            char buf[256] = {};
            TCITEM it{};
            it.mask = TCIF_TEXT;
            it.pszText = buf;
            it.cchTextMax = (int)sizeof buf;
            if (tab->GetItem(i, &it) && CString(buf).CompareNoCase(text) == 0) index = i;
        }
    }
    if (index < 0) {
        ADD_FAILURE() << "control " << id << " has no item \"" << (text ? text : "") << "\"";
        return *this;
    }
    return Select(id, index);
}

Dialog& Dialog::DoubleClick(int id, int index) {
    HWND h = Item(id);
    // The message stands for a double-click on the item; zero in reply means the control did not
    // take it.
    if (h && !::SendMessage(h, LM_USERACTIVATE, (WPARAM)index, 0))
        ADD_FAILURE() << "control " << id << " cannot double-click item " << index;
    return *this;
}

Dialog& Dialog::Focus(int id) {
    if (HWND h = Item(id)) ::SetFocus(h);
    return *this;
}

Dialog& Dialog::PressKey(int qtKey, int modifiers) {
    mfc::testing::pressKey(qtKey, modifiers);
    return *this;
}

Dialog& Dialog::PressKeys(LPCTSTR text) {
    mfc::testing::pressKeys(text);
    return *this;
}

Dialog& Dialog::MouseClick(int id, POINT at) {
    if (HWND h = Item(id)) mfc::testing::mouseClick(h, at);
    return *this;
}

int Dialog::FocusedId() const {
    if (!m_wnd || !m_wnd->m_hWnd) return 0;
    // The focus may sit in a window inside a control, such as the edit field of a combo box, so
    // the search climbs until it reaches a direct child of this window or of a dialog page within
    // it. Reaching a window that is not a child gives 0.
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h)) {
        const HWND parent = ::GetParent(h);
        if (!parent || !(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return 0;
        // The control is the child of a dialog (the sheet's or a page's).
        if (parent == m_wnd->m_hWnd || (::IsChild(m_wnd->m_hWnd, parent) && classOf(parent) == "#32770")) return ::GetDlgCtrlID(h);
    }
    return 0;
}

Dialog& Dialog::Close() {
    if (m_wnd && m_wnd->m_hWnd) {
        ::SendMessage(m_wnd->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        // The dialog answers its close box with a posted Cancel.
        m_driver.RunPostedMessages();
    }
    return *this;
}

// ---- UiDriver ----------------------------------------------------------------------------------

UiDriver::UiDriver() {
    // The hooks are global, so a second driver would take them over from the first while it is
    // still in use.
    EXPECT_EQ(g_driver, nullptr) << "only one UiDriver at a time";
    g_driver = this;
    mfc::ui::ensureApplication();
    // The earlier hooks and mode are kept and put back by the destructor, so a test leaves the
    // process as it found it.
    m_previous = mfc::ui::hooks();
    m_previousManual = mfc::ui::manualMode();
    mfc::ui::setHooks(this);
    mfc::ui::setManualMode(true);
    mfc::ui::clearQuit();
    mfc::ui::forgetLastFileFolder();
}

// Expected boxes and menu answers left over fail the test here, so a prompt that never came is
// noticed too. The hooks are put back only after the pending messages and dead objects are
// cleared, so a call made during that clean-up still comes to this driver.
UiDriver::~UiDriver() {
    ForgetKeyScripts(this);
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "the expected message box \"" << e.text.GetString() << "\" was never shown";
    for (UINT c : m_menuAnswers) ADD_FAILURE() << "no popup menu took the answer " << c;
    if (m_app) {
        // The application object does not own the main window, which may already be destroyed, so
        // the pointer is cleared before the object goes.
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
    }
    mfc::ui::discardPostedMessages();
    mfc::ui::collectGarbage();
    mfc::ui::setHooks(m_previous);
    mfc::ui::setManualMode(m_previousManual);
    mfc::ui::clearQuit();
    g_driver = nullptr;
}

void UiDriver::addScript(std::function<bool(CWnd*)> match, Script script) {
    // Entries are not used up: a script serves each window it matches, and runModal searches from
    // the newest, so a later script overrides an earlier one.
    m_scripts.push_back(Entry{std::move(match), std::move(script)});
}

void UiDriver::OnDialog(UINT templateId, Script script) {
    addScript(
        [templateId](CWnd* w) {
            auto* d = dynamic_cast<CDialog*>(w);
            return d && d->m_nIDTemplate == templateId;
        },
        std::move(script));
}

// An answer of 0 stands for the result of the box's default button, which is worked out when the
// box appears.
void UiDriver::ExpectMessageBox(LPCTSTR text, int answer) { m_expected.push_back({CString(text ? text : ""), false, answer}); }

void UiDriver::ExpectMessageBoxContaining(LPCTSTR part, int answer) {
    m_expected.push_back({CString(part ? part : ""), true, answer});
}


void ExpectMessageBoxKeys(UiDriver& ui, LPCTSTR text, std::function<void(QWidget*)> keys) {
    // Makes both records under the same text: the expectation, which must match in full, and the
    // keys. The 0 is only a placeholder, since messageBox replaces it with the result of the box
    // the keys have worked.
    ui.ExpectMessageBox(text, 0);
    KeyScripts().push_back({&ui, CString(text ? text : ""), std::move(keys)});
}

// Clears only what has been recorded; expectations, scripts and menu answers still stand.
void UiDriver::ClearRecords() {
    m_boxes.clear();
    m_dialogs.clear();
    m_beeps = 0;
}

void UiDriver::OnFileDialog(std::function<bool(mfc::ui::FileDialogRequest&)> handler) { m_fileHandler = std::move(handler); }

void UiDriver::AnswerPopupMenu(UINT command) { m_menuAnswers.push_back(command); }

int UiDriver::RunPostedMessages() {
    const int n = mfc::ui::runPostedMessages();
    mfc::ui::collectGarbage();
    return n;
}

int UiDriver::PendingPostedMessages() const { return mfc::ui::pendingPostedMessages(); }
int UiDriver::FireTimers() { return mfc::ui::fireAllTimers(); }
int UiDriver::AdvanceTimers(int ms) { return mfc::ui::advanceTimers(ms); }
void UiDriver::RunIdle() { mfc::ui::runIdle(); }
bool UiDriver::QuitRequested() const { return mfc::ui::quitRequested(); }

void UiDriver::SetMainWindow(CWnd* wnd) {
    // Creates an application object only when the program has none. The driver owns it and deletes
    // it in its destructor.
    if (!AfxGetApp()) m_app = std::make_unique<CWinApp>();
    AfxGetApp()->m_pMainWnd = wnd;
}

void UiDriver::SetCursorPos(POINT pt) {
    m_hasCursor = true;
    m_cursor = pt;
}

void UiDriver::SetKeyDown(int vk, bool down) {
    // Any old entry is removed first, so pressing a key twice leaves one entry and a single
    // release is enough.
    m_keysDown.erase(std::remove(m_keysDown.begin(), m_keysDown.end(), vk), m_keysDown.end());
    if (down) m_keysDown.push_back(vk);
}

// Takes the place of the modal loop: it records the dialog, runs the matching script to its end,
// and makes sure the window has ended before it returns. A script that opens another dialog comes
// back in here, nested.
bool UiDriver::runModal(CWnd* wnd, DWORD flags) {
    // Kept as a copy, because the script may destroy the window, and the handle is still needed to
    // find that out.
    const HWND h = wnd->m_hWnd;
    if ((flags & MLF_SHOWONIDLE) && ::IsWindow(h) && !::IsWindowVisible(h)) ::ShowWindow(h, SW_SHOWNORMAL);
    OpenedDialog opened;
    opened.className = classNameOf(wnd);
    if (auto* dlg = dynamic_cast<CDialog*>(wnd)) opened.templateId = dlg->m_nIDTemplate;
    if (::IsWindow(h)) wnd->GetWindowText(opened.caption);
    // An index and not a reference, since a nested dialog adds to m_dialogs and may move its
    // elements.
    const size_t at = m_dialogs.size();
    m_dialogs.push_back(opened);

    const Entry* entry = nullptr;
    for (auto it = m_scripts.rbegin(); it != m_scripts.rend() && !entry; ++it)
        if (it->match(wnd)) entry = &*it;
    // Cancels a window that nobody closed, so the program's modal call returns and the test goes
    // on after the failure. A dialog is ended through EndDialog, other windows through their loop.
    auto endIt = [wnd, h] {
        if (auto* dlg = dynamic_cast<CDialog*>(wnd); dlg && ::IsWindow(h)) dlg->EndDialog(IDCANCEL);
        else wnd->EndModalLoop(IDCANCEL);
    };
    if (!entry) {
        ADD_FAILURE() << "a window the test did not expect ran modally: " << describe(wnd).GetString();
        endIt();
    } else {
        const Script script = entry->script;  // the script may add scripts
        Dialog d(wnd, *this);
        script(d);
        if (wnd->ContinueModal() && ::IsWindow(h)) {
            ADD_FAILURE() << describe(wnd).GetString() << " was still open when its script ended";
            endIt();
        }
    }
    // Read last, because the script or endIt sets the result.
    m_dialogs[at].result = wnd->m_nModalResult;
    return true;
}

namespace {
// The real box, shown without a nested loop, worked by the test's keys.
int workMessageBox(const mfc::ui::MessageBoxRequest& request, const std::function<void(QWidget*)>& keys) {
    std::unique_ptr<QMessageBox> box = mfc::ui::makeMessageBox(request.owner, request.text, request.caption, request.type);
    // The box takes the focus from the window under it while it is up, as on Windows.
    const HWND focus = mfc::ui::setFocusWindow(nullptr);
    box->setWindowModality(Qt::ApplicationModal);
    // Shown and not executed, so control returns here at once and the keys can be sent from the
    // same call.
    box->show();
    box->activateWindow();
    if (QWindow* win = box->windowHandle()) QTest::qWaitForWindowActive(win, 200);
    // As on Windows, the default button holds the focus when the box opens.
    if (QPushButton* def = box->defaultButton()) def->setFocus(Qt::ActiveWindowFocusReason);
    keys(box.get());
    // Lets events still queued by the keys take effect, such as the closing of the box, before its
    // visibility is checked.
    QApplication::processEvents();
    if (box->isVisible()) {
        ADD_FAILURE() << "the message box \"" << request.text.GetString() << "\" is still open after its keys";
        box->hide();
    }
    // The keys may have led to the owner's window being destroyed, so the focus is given back only
    // if that window still exists.
    if (focus && IsWindow(focus)) mfc::ui::setFocusWindow(focus);
    return mfc::ui::messageBoxResult(*box, request.type);
}
}  // namespace

int UiDriver::messageBox(const mfc::ui::MessageBoxRequest& request) {
    MessageBoxRecord r;
    r.caption = request.caption;
    r.text = request.text;
    r.type = request.type;
    r.owner = request.owner;
    r.buttons = mfc::ui::messageBoxButtons(request.type);
    const int def = mfc::ui::messageBoxDefaultResult(request.type);
    bool matched = false;
    // Only the oldest expectation is compared, so boxes have to come in the order given. With A
    // and B expected, a B that comes first is a failure, and A stays next in line.
    if (!m_expected.empty()) {
        const Expectation& e = m_expected.front();
        matched = e.partial ? request.text.Find(e.text) >= 0 : request.text == e.text;
        if (matched) {
            r.answer = e.answer ? e.answer : def;
            // Copied out before the erase, as `e` refers to the element being removed.
            const bool exact = !e.partial;
            m_expected.erase(m_expected.begin());
            if (exact)
                if (auto keys = TakeKeyScript(this, request.text)) r.answer = workMessageBox(request, keys);
        }
    }
    if (!matched) {
        ADD_FAILURE() << "a message box the test did not expect: \"" << request.text.GetString() << "\" (caption \""
                      << request.caption.GetString() << "\")"
                      << (m_expected.empty() ? CString() : "; expected \"" + m_expected.front().text + "\"").GetString();
        // The program still needs an answer to go on, so an unexpected box gets its default
        // button.
        r.answer = def;
    }
    m_boxes.push_back(r);
    return r.answer;
}

bool UiDriver::chooseFile(mfc::ui::FileDialogRequest& request) {
    // The handler fills in the request, and its result goes straight back to the caller. Unlike
    // expected boxes, it stays in place for further choosers.
    if (m_fileHandler) return m_fileHandler(request);
    ADD_FAILURE() << "a file or folder chooser the test did not expect: \"" << request.title.GetString() << "\"";
    return false;
}

bool UiDriver::trackPopupMenu(HMENU, UINT& command) {
    if (m_menuAnswers.empty()) {
        ADD_FAILURE() << "a popup menu the test did not expect";
        // Command 0 means that nothing was chosen, as when a user dismisses the menu.
        command = 0;
        return true;
    }
    command = m_menuAnswers.front();
    m_menuAnswers.erase(m_menuAnswers.begin());
    return true;
}

bool UiDriver::cursorPos(POINT& pt) {
    // Until a test sets a position there is none to give, and pt is left untouched.
    if (!m_hasCursor) return false;
    pt = m_cursor;
    return true;
}

// The keyboard is the test's: a key it did not press is up.
bool UiDriver::keyState(int vk, SHORT& state) {
    // The top bit of the 16-bit state marks a key as down, as in GetKeyState.
    state = std::find(m_keysDown.begin(), m_keysDown.end(), vk) != m_keysDown.end() ? (SHORT)0x8000 : (SHORT)0;
    return true;
}

}  // namespace mfc::testing
