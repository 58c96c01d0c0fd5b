// The headless test driver of the window layer. A test says what happens when a dialog
// of a class (or template number) opens and how each message box is answered; DoModal then
// runs that script instead of waiting for a user, and every message box shown is recorded.
// A dialog or message box the test did not expect fails the test (GoogleTest), as does an
// expectation never met. Posted messages and timers wait in a queue until the test runs
// them, so nothing depends on real time.
//
//   mfc::testing::UiDriver ui;
//   ui.OnDialog<CSelectPrintRange>([&](mfc::testing::Dialog& d, CSelectPrintRange&) {
//       d.SetText(2275, "6").SetText(2274, "5").Ok();   // refused: the box stays open
//       d.SetText(2274, "9").Ok();
//   });
//   ui.ExpectMessageBox("Start must be before end", IDOK);
#pragma once

#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/ui_hooks.h"

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Geometry in test failures as numbers, not bytes.
inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << "," << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const SIZE& s) { return os << s.cx << "x" << s.cy; }
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace mfc::testing {

class UiDriver;

// A message box as the program showed it.
struct MessageBoxRecord {
    CString caption;
    CString text;
    UINT type = 0;  // MB_ bits as given
    HWND owner = nullptr;
    std::vector<CString> buttons;
    int answer = 0;
    UINT icon() const { return type & MB_ICONMASK; }
    UINT buttonSet() const { return type & MB_TYPEMASK; }
};

// A dialog (or any window a modal loop runs on) that opened while the driver was installed.
struct OpenedDialog {
    CString className;  // the object's class, without its namespace
    UINT templateId = 0;
    CString caption;
    int result = 0;  // what the modal loop returned
};

// What a script does to an open window, by control id, as the user would.
class Dialog {
public:
    Dialog(CWnd* wnd, UiDriver& driver) : m_wnd(wnd), m_driver(driver) {}

    CWnd* wnd() const { return m_wnd; }
    UiDriver& driver() const { return m_driver; }
    template <class T>
    T& as() const {
        T* t = dynamic_cast<T*>(m_wnd);
        if (!t) failWrongClass(typeid(T).name());
        return *t;
    }
    bool IsOpen() const;
    // The control of that id; fails the test when there is none.
    HWND Item(int id) const;
    bool Exists(int id) const;

    CString Caption() const;
    CString Text(int id) const;
    int CheckState(int id) const;
    bool Checked(int id) const { return CheckState(id) == BST_CHECKED; }
    bool Enabled(int id) const;
    bool Visible(int id) const;
    bool Focused(int id) const;
    // The selection of a combo box, list box, tab or list control; -1 when none.
    int CurSel(int id) const;
    int ItemCount(int id) const;

    // The whole text at once, as a paste or the program would put it (WM_SETTEXT).
    Dialog& SetText(int id, LPCTSTR text);
    // Focus on the control, all of its text selected, then keystrokes (the control's limit,
    // character filters and change notifications apply).
    Dialog& Type(int id, LPCTSTR text);
    // Keystrokes at the caret, without selecting first.
    Dialog& TypeMore(int id, LPCTSTR text);
    // A key pressed on the control: it passes the dialog's keyboard handling first, so
    // Enter presses the default button and Escape cancels.
    Dialog& Key(int id, UINT vk);
    Dialog& Click(int id);
    // Clicks a check box or radio button until it shows the state.
    Dialog& Check(int id, bool on = true);
    Dialog& Select(int id, int index);
    // Selects the item with that exact text (without regard to case); fails when none.
    Dialog& SelectString(int id, LPCTSTR text);
    Dialog& DoubleClick(int id, int index);
    Dialog& Focus(int id);

    // Real input, as the keyboard and mouse give it: QTest events on the Qt window that
    // holds the focus, through the application's event path (the dialog's key handling,
    // the control's own keys and focus rules all apply). Keys are Qt::Key values and
    // modifiers Qt::KeyboardModifiers; Shift+Tab arrives as Backtab, as from a keyboard.
    Dialog& PressKey(int qtKey, int modifiers = 0);
    // Each character as its key on the focused control.
    Dialog& PressKeys(LPCTSTR text);
    // A left click into the control at `at` (client pixels; its left end when not given).
    Dialog& MouseClick(int id, POINT at = POINT{-1, -1});
    // The id of the control that has the focus (its own, not that of a part inside it),
    // 0 when the focus is elsewhere.
    int FocusedId() const;

    Dialog& Ok() { return Click(IDOK); }
    Dialog& Cancel() { return Click(IDCANCEL); }
    // The window's close box.
    Dialog& Close();

private:
    [[noreturn]] void failWrongClass(const char* wanted) const;
    CWnd* m_wnd;
    UiDriver& m_driver;
};

// The same real input outside a dialog's script (a main window, a modeless window).
void pressKey(int qtKey, int modifiers = 0);
void pressKeys(LPCTSTR text);
void mouseClick(HWND window, POINT at = POINT{-1, -1});

class UiDriver : public mfc::ui::UiHooks {
public:
    using Script = std::function<void(Dialog&)>;

    // Installs the driver: a QApplication when none exists, the layer's hooks, and the
    // queue in manual mode. Only one driver at a time.
    UiDriver();
    ~UiDriver() override;
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // The script for every modal run of a dialog made from that template.
    void OnDialog(UINT templateId, Script script);
    // The script for every modal run of a window of class T (or derived from it). Later
    // scripts take precedence over earlier ones.
    template <class T>
    void OnDialog(std::function<void(Dialog&, T&)> script) {
        addScript([](CWnd* w) { return dynamic_cast<T*>(w) != nullptr; },
                  [script](Dialog& d) { script(d, d.as<T>()); });
    }

    // The next message box must have this text exactly; it is answered with `answer`
    // (0: its default button). Expectations are met in the order they were made.
    void ExpectMessageBox(LPCTSTR text, int answer = 0);
    // As above, matching any box whose text contains `part`.
    void ExpectMessageBoxContaining(LPCTSTR part, int answer = 0);
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_boxes; }
    const std::vector<OpenedDialog>& Dialogs() const { return m_dialogs; }
    // Warning beeps (MessageBeep) since the driver was installed or last cleared.
    int Beeps() const { return m_beeps; }
    // Forgets what was recorded (not the expectations).
    void ClearRecords();

    // File and folder choosers: the handler fills request.result and returns true for OK.
    void OnFileDialog(std::function<bool(mfc::ui::FileDialogRequest&)> handler);
    // The next popup menu chooses this command (0: none).
    void AnswerPopupMenu(UINT command);

    // The queue: run what was posted (also what that posts), fire timers.
    int RunPostedMessages();
    int PendingPostedMessages() const;
    int FireTimers();
    int AdvanceTimers(int ms);
    void RunIdle();
    // Whether a WM_QUIT has come out of the queue (PostQuitMessage, the main window gone).
    bool QuitRequested() const;

    // What AfxGetMainWnd() gives. Without an application object the driver provides one
    // (with no name of its own) for as long as it lives.
    void SetMainWindow(CWnd* wnd);

    // What GetCursorPos and GetKeyState report.
    void SetCursorPos(POINT pt);
    void SetKeyDown(int vk, bool down);

    // Hooks.
    bool runModal(CWnd* wnd, DWORD flags) override;
    int messageBox(const mfc::ui::MessageBoxRequest& request) override;
    bool chooseFile(mfc::ui::FileDialogRequest& request) override;
    bool trackPopupMenu(HMENU menu, UINT& command) override;
    bool cursorPos(POINT& pt) override;
    bool keyState(int vk, SHORT& state) override;
    void beep(UINT) override { ++m_beeps; }

private:
    struct Entry {
        std::function<bool(CWnd*)> match;
        Script script;
    };
    struct Expectation {
        CString text;
        bool partial = false;
        int answer = 0;
    };
    void addScript(std::function<bool(CWnd*)> match, Script script);

    std::vector<Entry> m_scripts;
    std::vector<Expectation> m_expected;
    std::vector<MessageBoxRecord> m_boxes;
    std::vector<OpenedDialog> m_dialogs;
    std::function<bool(mfc::ui::FileDialogRequest&)> m_fileHandler;
    std::vector<UINT> m_menuAnswers;
    bool m_hasCursor = false;
    POINT m_cursor{0, 0};
    std::vector<int> m_keysDown;
    std::unique_ptr<CWinApp> m_app;
    mfc::ui::UiHooks* m_previous = nullptr;
    bool m_previousManual = false;
    int m_beeps = 0;
};

}  // namespace mfc::testing
