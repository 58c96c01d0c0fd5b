// Message dispatch: SendMessage at once through the message map, notifications to the
// parent and their reflection to the control, command ranges, update handlers that disable
// a command, pre-translation of keys, and subclassing a dialog's control.
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mfc::testing::Dialog;
using mfc::testing::UiDriver;

namespace {

// The three command ids run on without a gap, 32800 to 32802, because ON_COMMAND_RANGE names only
// the first and last, and OnCommandRange logs each id as its distance from the first.
enum : int { IDC_TREE = 2001, IDC_BUTTON, IDC_EDIT, ID_CMD_FIRST = 32800, ID_CMD_SECOND, ID_CMD_THIRD };
constexpr UINT WM_APP_ASK = WM_APP + 3;

// A tree that handles its own double-clicks; with `passOn` the parent sees them too.
class CFileTree : public CTreeCtrl {
public:
    bool passOn = false;
    int ownClicks = 0;

protected:
    // The return value decides the route: TRUE ends the notification at the control, FALSE lets it
    // go on to the parent's ON_NOTIFY entry. The click is counted either way.
    afx_msg BOOL OnDblClk(NMHDR*, LRESULT* pResult) {
        ++ownClicks;
        *pResult = 0;
        return passOn ? FALSE : TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFileTree, CTreeCtrl)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

class CCountingButton : public CButton {
public:
    int clicks = 0;

protected:
    // ON_CONTROL_REFLECT takes a handler without a result, so a click handled here counts as
    // finished and the parent's ON_BN_CLICKED entry is not run.
    afx_msg void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CHost : public CWnd {
public:
    // Handlers append one entry per call, so tests can check both what ran and in which order.
    std::vector<std::string> log;
    BOOL secondEnabled = TRUE;
    CFileTree tree;
    CCountingButton button;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        // The base class goes first, and its -1 is passed on, which makes window creation fail and
        // stops the test in SetUp.
        if (CWnd::OnCreate(cs) == -1) return -1;
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 100, 100), this, IDC_TREE);
        button.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 110, 60, 130), this, IDC_BUTTON);
        // The first test expects this entry at the front of the log, so no handler may log
        // anything before this point.
        log.push_back("create");
        return 0;
    }
    afx_msg LRESULT OnAsk(WPARAM w, LPARAM l) {
        log.push_back("ask " + std::to_string((int)w));
        return (LRESULT)(w + l);
    }
    afx_msg void OnSize(UINT, int cx, int cy) { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    afx_msg void OnTreeSelChanged(NMHDR* hdr, LRESULT* pResult) {
        // NMHDR is the first member of NMTREEVIEW, so the header pointer can be cast back to the
        // whole structure; itemNew is the item that has just become selected.
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        log.push_back("selchanged " + std::string(tree.GetItemText(nm->itemNew.hItem)));
        *pResult = 0;
    }
    afx_msg void OnTreeDblClk(NMHDR*, LRESULT* pResult) {
        log.push_back("parent dblclk");
        *pResult = 0;
    }
    afx_msg void OnButton() { log.push_back("parent clicked"); }
    afx_msg void OnCommandRange(UINT id) { log.push_back("command " + std::to_string(id - ID_CMD_FIRST)); }
    // This answer counts twice: it sets how the command is shown, and it is asked again before a
    // WM_COMMAND runs, so FALSE also keeps the command from running.
    afx_msg void OnUpdateSecond(CCmdUI* ui) { ui->Enable(secondEnabled); }
    DECLARE_MESSAGE_MAP()
};

// The tree's double-click and the button's click have entries here as well as reflected ones in
// the controls' own maps; the tests rely on both to see which side gets the message.
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP_ASK, OnAsk)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnTreeDblClk)
    ON_BN_CLICKED(IDC_BUTTON, OnButton)
    ON_COMMAND_RANGE(ID_CMD_FIRST, ID_CMD_THIRD, OnCommandRange)
    ON_UPDATE_COMMAND_UI(ID_CMD_SECOND, OnUpdateSecond)
END_MESSAGE_MAP()

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    }
    // Declared before the host, so the driver is in place before the window is made and is
    // destroyed after it.
    UiDriver ui;
    CHost host;
};

TEST_F(MessageTest, SendMessageRunsTheHandlerAtOnceAndReturnsItsResult) {
    EXPECT_EQ(host.log.front(), "create");
    // OnAsk returns the sum of its parameters, 2 + 40, so 42 shows that the result comes back
    // through SendMessage.
    EXPECT_EQ(host.SendMessage(WM_APP_ASK, 2, 40), 42);
    EXPECT_EQ(host.log.back(), "ask 2");
    host.MoveWindow(0, 0, 250, 150);
    EXPECT_EQ(host.log.back(), "size 250x150");
}

TEST_F(MessageTest, NotificationsReachTheParentUnlessTheControlKeepsThem) {
    HTREEITEM a = host.tree.InsertItem("Alpha");
    host.tree.InsertItem("Beta");
    // For a tree the WPARAM carries the item handle, not an index.
    host.tree.SendMessage(LM_USERSELECT, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(host.log.back(), "selchanged Alpha");

    // Reflected and handled: the parent never hears of it.
    host.log.clear();
    host.tree.SendMessage(LM_USERACTIVATE, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(host.tree.ownClicks, 1);
    EXPECT_TRUE(host.log.empty());
    // Reflected with FALSE: the parent's handler runs too.
    host.tree.passOn = true;
    host.tree.SendMessage(LM_USERACTIVATE, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(host.tree.ownClicks, 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"parent dblclk"}));
}

TEST_F(MessageTest, AReflectedClickIsTheControlsOwn) {
    host.button.SendMessage(BM_CLICK);
    EXPECT_EQ(host.button.clicks, 1);
    // The log already holds entries from creation, so the test counts the one that must be missing
    // instead of expecting an empty log.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "parent clicked"), 0);
}

TEST_F(MessageTest, CommandsRouteByRangeAndADisabledCommandDoesNotRun) {
    host.SendMessage(WM_COMMAND, ID_CMD_FIRST);
    host.SendMessage(WM_COMMAND, ID_CMD_THIRD);
    host.secondEnabled = FALSE;
    host.SendMessage(WM_COMMAND, ID_CMD_SECOND);
    host.secondEnabled = TRUE;
    host.SendMessage(WM_COMMAND, ID_CMD_SECOND);
    // Four commands were sent but three ran. Had the disabled one run too, the last three entries
    // would be 2, 1, 1 instead of 0, 2, 1.
    EXPECT_EQ(std::vector<std::string>(host.log.end() - 3, host.log.end()),
              (std::vector<std::string>{"command 0", "command 2", "command 1"}));

    // What an update handler says is what a menu or bar shows.
    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL on) override {
            enabled = on;
            // Tells DoUpdate that a handler has given its answer, so it does not apply its own
            // rule for commands without a handler.
            m_bEnableChanged = TRUE;
        }
    } probe;
    probe.m_nID = ID_CMD_SECOND;
    host.secondEnabled = FALSE;
    EXPECT_TRUE(probe.DoUpdate(&host, TRUE));
    EXPECT_FALSE(probe.enabled);
    probe.m_nID = 40000;  // nobody handles it: disabled when asked to
    probe.enabled = TRUE;
    probe.DoUpdate(&host, TRUE);
    EXPECT_FALSE(probe.enabled);
}

// A dialog that sees keys before its controls do, and a control it took over by id.
class CKeyDlg : public CDialog {
public:
    CKeyDlg()
        : CDialog(mfc::ui::DialogBuilder(9301, "Keys", 0, 0, 120, 60)
                      .EditText(IDC_EDIT, 7, 7, 100, 12)
                      .PushButton("Go", IDC_BUTTON, 7, 25, 50, 14)
                      .DefPushButton("OK", IDOK, 63, 25, 50, 14)
                      .Get()) {}
    int f5 = 0;
    CCountingButton go;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The button's window must exist before it can be subclassed, hence the base class call
        // first. From here on its messages go through the map of `go`.
        go.SubclassDlgItem(IDC_BUTTON, this);
        return TRUE;
    }
    // TRUE means the key is used up and the focused control never gets it. Other keys go to the
    // base class, which turns Escape into Cancel.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
            ++f5;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
};

TEST(DialogKeysTest, PreTranslateMessageSeesKeysAndSubclassingTakesOverTheControl) {
    UiDriver ui;
    CKeyDlg dlg;
    // Only registered here; the script runs inside DoModal below, in place of the modal loop.
    ui.OnDialog<CKeyDlg>([](Dialog& d, CKeyDlg& self) {
        d.Key(IDC_EDIT, VK_F5).Key(IDC_EDIT, VK_F5);
        EXPECT_EQ(self.f5, 2);
        EXPECT_EQ(self.GetDlgItem(IDC_BUTTON), &self.go);
        d.Click(IDC_BUTTON);
        EXPECT_EQ(self.go.clicks, 1);
        d.Key(IDC_EDIT, VK_ESCAPE);  // the dialog's keyboard handling: Cancel
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
