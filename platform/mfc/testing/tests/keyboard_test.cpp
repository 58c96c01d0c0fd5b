// The dialog manager's keys as a user presses them: real key events through the
// application (the driver's PressKey), with the dialog opened from inside the click or key
// that asked for it, as the program's commands do. Tab order, Enter, Escape, mnemonics,
// nested dialogs (pages), modeless windows, the keys controls keep for themselves, and
// where a top-level dialog opens.
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/resources.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <Qt>

#include <functional>

using mfc::testing::Dialog;
using mfc::testing::UiDriver;

namespace {

// A modal test first registers a script for a dialog class with OnDialog, then opens the dialog;
// the script runs while DoModal blocks, sends keys, checks focus and text, and closes the dialog
// so that DoModal can return. The fixture's launcher is the owner unless a test needs another, and
// FromClick opens dialogs from within its button's click. CKeysDlg gathers the kinds of control
// whose keys differ, CSheetLike nests a page, and three small dialogs change their size or place
// while initialising. Modeless windows have no such blocking call, so their test drives them
// directly.
enum : int {
    IDC_NAME = 1101,
    IDC_COUNT,
    IDC_ACTIVE,
    IDC_STATE,
    IDC_MORE,
    IDC_NOTES,
    IDC_LIST,
    IDC_OPEN,
    IDC_PAGE_EDIT,
    IDC_PAGE_EDIT2,
};
// The numbers 9205 to 9207 are also in use below, written where they are needed.
constexpr UINT kKeysTemplate = 9201;
constexpr UINT kLauncherTemplate = 9202;
constexpr UINT kSheetTemplate = 9203;
constexpr UINT kPageTemplate = 9204;

// The order of these calls is the tab order, and it also decides which box a label's letter leads
// to, so moving a line changes what the tests expect. The letters in use are N, C, A, O and M.
// Cancel has none, which leaves Alt+C to the Count label, and Z is free for the test that wants a
// beep.
mfc::ui::DialogTemplate keysTemplate() {
    return mfc::ui::DialogBuilder(kKeysTemplate, "Keys", 0, 0, 220, 150)
        .LText("&Name", IDC_STATIC, 7, 7, 40, 8)
        .EditText(IDC_NAME, 60, 5, 100, 12, ES_AUTOHSCROLL)
        .LText("&Count", IDC_STATIC, 7, 23, 40, 8)
        .EditText(IDC_COUNT, 60, 21, 40, 12)
        .AutoCheckBox("&Active", IDC_ACTIVE, 7, 37, 60, 10)
        .LText("Search &On", IDC_STATIC, 7, 53, 40, 8)
        .ComboBox(IDC_STATE, 60, 51, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL)
        .EditText(IDC_NOTES, 7, 67, 100, 30, ES_MULTILINE | ES_WANTRETURN)
        .ListBox(IDC_LIST, 110, 67, 100, 30)
        .PushButton("&More", IDC_MORE, 7, 129, 50, 14)
        .DefPushButton("OK", IDOK, 110, 129, 50, 14)
        .PushButton("Cancel", IDCANCEL, 163, 129, 50, 14)
        .Get();
}

class CKeysDlg : public CDialog {
public:
    CKeysDlg(CWnd* parent) : CDialog(keysTemplate(), parent) {}
    // Five letters, hence the selection "0-5" when the box first gets the focus; it is also the
    // value that must survive Escape.
    CString m_name = "Smith";
    CString m_notes;
    int m_more = 0;
    // Gets the dialog itself, so the callback can reach the window whose button was pressed.
    std::function<void(CWnd*)> more;  // what More opens, when anything

protected:
    // Runs in both directions: into the boxes at the start and back into the members on OK. Cancel
    // skips the way back, so the members keep their old values. IDC_COUNT is not exchanged, and
    // tests read it from the control.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_NOTES, m_notes);
    }
    // Both lists start on their first item, so a selection of 1 later proves that a key moved it,
    // and 0 that none did.
    BOOL OnInitDialog() override {
        for (const char* s : {"Reference", "Cardinal", "Owner"})
            ::SendDlgItemMessage(m_hWnd, IDC_STATE, CB_ADDSTRING, 0, (LPARAM)s);
        ::SendDlgItemMessage(m_hWnd, IDC_STATE, CB_SETCURSEL, 0, 0);
        for (const char* s : {"one", "two", "three"}) ::SendDlgItemMessage(m_hWnd, IDC_LIST, LB_ADDSTRING, 0, (LPARAM)s);
        ::SendDlgItemMessage(m_hWnd, IDC_LIST, LB_SETCURSEL, 0, 0);
        // The base call fills the boxes from the members, and its TRUE lets the dialog manager put
        // the focus on the first tab stop, the Name box.
        return CDialog::OnInitDialog();
    }
    afx_msg void OnMore() {
        // Counted before the callback, which may block in a nested DoModal until that dialog ends.
        ++m_more;
        if (more) more(this);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeysDlg, CDialog)
    ON_BN_CLICKED(IDC_MORE, OnMore)
END_MESSAGE_MAP()

// A modeless window with one button that opens whatever the test gives it; the test clicks
// the button with the mouse, so the modal dialog runs inside that click.
class CLauncher : public CDialog {
public:
    // Receives the launcher window; an empty function makes the button do nothing.
    std::function<void(CWnd*)> open;

protected:
    afx_msg void OnOpen() {
        if (open) open(this);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLauncher, CDialog)
    ON_BN_CLICKED(IDC_OPEN, OnOpen)
END_MESSAGE_MAP()

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        launcher.CreateIndirect(mfc::ui::DialogBuilder(kLauncherTemplate, "Launcher", 0, 0, 300, 200)
                                    .Style(WS_POPUP | WS_CAPTION | WS_VISIBLE)
                                    .PushButton("Open", IDC_OPEN, 7, 7, 50, 14)
                                    .Get(),
                                nullptr);
        // A fatal failure in SetUp keeps the test body from running against a missing window.
        ASSERT_TRUE(launcher.m_hWnd);
        // A fixed place and size: the window spans 50 to 690 across and 50 to 530 down, which the
        // tests of placement and of a second window build on.
        launcher.SetWindowPos(nullptr, 50, 50, 640, 480, SWP_NOZORDER);
    }
    void TearDown() override {
        launcher.DestroyWindow();
        // Handles what the destruction may have posted while the driver and the launcher object
        // still exist.
        ui.RunPostedMessages();
    }
    // Runs `open` from a real mouse click on the launcher's button.
    void FromClick(std::function<void(CWnd*)> what) {
        launcher.open = std::move(what);
        // The callback runs inside this call, so a modal dialog has ended by the time it returns.
        mfc::testing::mouseClick(::GetDlgItem(launcher.m_hWnd, IDC_OPEN));
        // The callback captures the caller's locals by reference and must not be left for a later
        // click.
        launcher.open = nullptr;
    }
    // Shows a dialog from a click; returns its result.
    INT_PTR RunKeys(CDialog& dlg) {
        // Neither IDOK, IDCANCEL nor the -1 of a failed DoModal, so a click that never reached the
        // button shows up as a wrong result.
        INT_PTR result = -2;
        FromClick([&](CWnd*) { result = dlg.DoModal(); });
        return result;
    }
    // Gives the selection as "start-end" with the end one past the last character: all of "Smith"
    // is "0-5", and a bare caret after it "5-5".
    static CString Sel(Dialog& d, int id) {
        DWORD start = 0, end = 0;
        ::SendMessage(d.Item(id), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        CString s;
        s.Format("%u-%u", start, end);
        return s;
    }

    // Declared before the launcher so that it is constructed first and destroyed last.
    UiDriver ui;
    CLauncher launcher;
};

TEST_F(KeyboardTest, TabAndShiftTabWalkTheTabStopsInTemplateOrderSelectingTheText) {
    CKeysDlg dlg(&launcher);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
        EXPECT_EQ(d.FocusedId(), IDC_NAME);
        EXPECT_EQ(Sel(d, IDC_NAME), "0-5") << "the first box takes the focus with its text selected";
        // An empty box would have nothing to select; two characters make the "0-2" after Tab
        // meaningful.
        d.SetText(IDC_COUNT, "12");
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDC_COUNT);
        EXPECT_EQ(Sel(d, IDC_COUNT), "0-2");
        // Labels are no tab stops and are missing here. The last step wraps from Cancel to Name.
        // The casts give the list one type, since IDOK and IDCANCEL are plain integers and the
        // others belong to the unnamed enum.
        for (int id : {(int)IDC_ACTIVE, (int)IDC_STATE, (int)IDC_NOTES, (int)IDC_LIST, (int)IDC_MORE, IDOK, IDCANCEL, (int)IDC_NAME}) {
            d.PressKey(Qt::Key_Tab);
            EXPECT_EQ(d.FocusedId(), id);
        }
        d.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(d.FocusedId(), IDCANCEL) << "Shift+Tab goes back, round the end";
        // Two steps back from Cancel: OK, then More.
        d.PressKey(Qt::Key_Tab, Qt::ShiftModifier).PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(d.FocusedId(), IDC_MORE);
        // A disabled or hidden control is passed over.
        ::EnableWindow(d.Item(IDOK), FALSE);
        // From More the next stop would be OK; being disabled, it is skipped and Cancel follows.
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDCANCEL);
        ::EnableWindow(d.Item(IDOK), TRUE);
        d.PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(RunKeys(dlg), IDCANCEL);
}

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeCancels) {
    {
        CKeysDlg dlg(&launcher);
        ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
            d.PressKeys("Jones");
            EXPECT_EQ(d.Text(IDC_NAME), "Jones") << "what is typed replaces the selected text";
            // The focus is in a single-line box, which has no use for Enter, so the default button
            // OK is pressed.
            d.PressKey(Qt::Key_Return);
        });
        EXPECT_EQ(RunKeys(dlg), IDOK);
        EXPECT_EQ(dlg.m_name, "Jones");
    }
    {
        CKeysDlg dlg(&launcher);
        ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
            d.PressKeys("Brown").PressKey(Qt::Key_Escape);
        });
        EXPECT_EQ(RunKeys(dlg), IDCANCEL);
        // "Brown" stood only in the control; Escape ends the dialog without the exchange that
        // would store it.
        EXPECT_EQ(dlg.m_name, "Smith");
    }
    {
        CKeysDlg dlg(&launcher);
        ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg& k) {
            // More is not the default button, and the dialog has to stay open, so OK must not be
            // pressed as well.
            d.Focus(IDC_MORE).PressKey(Qt::Key_Return);
            EXPECT_EQ(k.m_more, 1) << "Enter on a push button presses that button";
            EXPECT_TRUE(d.IsOpen());
            d.Focus(IDC_NOTES).PressKeys("a").PressKey(Qt::Key_Return).PressKeys("b");
            EXPECT_TRUE(d.IsOpen()) << "a multi-line box that wants returns keeps Enter";
            EXPECT_EQ(d.Text(IDC_NOTES), "a\r\nb");
            // Qt has separate codes for the keypad's Enter and the main Return key; this one
            // checks the keypad's.
            d.Focus(IDC_NAME).PressKey(Qt::Key_Enter);
        });
        EXPECT_EQ(RunKeys(dlg), IDOK);
        EXPECT_EQ(dlg.m_notes, "a\r\nb");
    }
}

// The steps form a chain: each starts from the focus the one before it left, so they cannot be
// reordered freely.
TEST_F(KeyboardTest, MnemonicsGoToTheirControlAndLabelsPassThemToTheNextBox) {
    CKeysDlg dlg(&launcher);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg& k) {
        d.SetText(IDC_COUNT, "34");
        d.PressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(d.FocusedId(), IDC_COUNT) << "the label's letter goes to the box after it";
        EXPECT_EQ(Sel(d, IDC_COUNT), "0-2");
        d.PressKey(Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(d.Checked(IDC_ACTIVE)) << "a check box's letter ticks it";
        EXPECT_EQ(d.FocusedId(), IDC_ACTIVE);
        // The check box has the focus and takes no characters, so a plain N works like Alt+N and
        // goes through the label to the Name box.
        d.PressKeys("n");
        EXPECT_EQ(d.FocusedId(), IDC_NAME) << "the letter alone serves where the focus takes no characters";
        // C is also the Count label's letter, but here it is typed, and it replaces "Smith"
        // because arriving by mnemonic selected the text.
        d.PressKeys("c");
        EXPECT_EQ(d.Text(IDC_NAME), "c") << "in a box the letter is typed";
        d.PressKey(Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(d.FocusedId(), IDC_STATE);
        // The focus is in the drop-down list, where a C taken as a search would select "Cardinal",
        // index 1; the selection must stay on 0.
        d.PressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(d.FocusedId(), IDC_COUNT);
        EXPECT_EQ(d.CurSel(IDC_STATE), 0) << "Alt+C is no search in the list it left";
        d.PressKey(Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(k.m_more, 1) << "a push button's letter presses it";
        // Compared with a count taken just before, so beeps from earlier steps do not matter.
        const int beeps = d.driver().Beeps();
        d.PressKey(Qt::Key_Z, Qt::AltModifier);
        EXPECT_EQ(d.driver().Beeps(), beeps + 1) << "a letter nobody has beeps";
        d.Cancel();
    });
    RunKeys(dlg);
}

TEST_F(KeyboardTest, ControlsKeepTheKeysTheyHandleThemselves) {
    CKeysDlg dlg(&launcher);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
        d.Focus(IDC_LIST).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.CurSel(IDC_LIST), 1) << "a list box moves its own selection";
        EXPECT_EQ(d.FocusedId(), IDC_LIST);
        // End drops the selection first; otherwise the X would replace the whole name.
        d.Focus(IDC_NAME).PressKey(Qt::Key_End).PressKeys("X");
        EXPECT_EQ(d.Text(IDC_NAME), "SmithX");
        // The caret moves between h and X, so Backspace removes the h: "SmithX" becomes "SmitX".
        d.PressKey(Qt::Key_Left).PressKey(Qt::Key_Backspace);
        EXPECT_EQ(d.Text(IDC_NAME), "SmitX") << "arrows and Backspace edit the text";
        d.Cancel();
    });
    RunKeys(dlg);
}

// A dialog with a page inside it, as a property sheet holds its pages.
class CPage : public CDialog {};
// The buttons come from the sheet's template, while the page is a child window created during
// initialisation. Both carry WS_EX_CONTROLPARENT, which lets the Tab walk go down into the page
// and come out again.
class CSheetLike : public CDialog {
public:
    CSheetLike(CWnd* parent)
        : CDialog(mfc::ui::DialogBuilder(kSheetTemplate, "Sheet", 0, 0, 200, 120)
                      .ExStyle(WS_EX_CONTROLPARENT)
                      .DefPushButton("OK", IDOK, 90, 100, 50, 14)
                      .PushButton("Cancel", IDCANCEL, 143, 100, 50, 14)
                      .Get(),
                  parent) {}
    CPage page;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // A child needs its parent's window, so the page can be made no earlier than here.
        page.CreateIndirect(mfc::ui::DialogBuilder(kPageTemplate, "", 0, 0, 190, 90)
                                .Style(WS_CHILD | DS_CONTROL | WS_VISIBLE)
                                .ExStyle(WS_EX_CONTROLPARENT)
                                .LText("&First", IDC_STATIC, 7, 7, 40, 8)
                                .EditText(IDC_PAGE_EDIT, 60, 5, 100, 12)
                                .LText("&Second", IDC_STATIC, 7, 23, 40, 8)
                                .EditText(IDC_PAGE_EDIT2, 60, 21, 100, 12)
                                .Get(),
                            this);
        page.SetWindowPos(nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        page.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
        // FALSE keeps the focus just set in the page; TRUE would let the dialog manager move it to
        // a control of its own choice.
        return FALSE;
    }
};

TEST_F(KeyboardTest, KeysOfAPageReachTheDialogItSitsIn) {
    CSheetLike sheet(&launcher);
    ui.OnDialog<CSheetLike>([&](Dialog& d, CSheetLike& s) {
        // A second wrapper for asking about the page's own controls; the keys still go through the
        // sheet's.
        Dialog page(&s.page, d.driver());
        EXPECT_EQ(page.FocusedId(), IDC_PAGE_EDIT);
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(page.FocusedId(), IDC_PAGE_EDIT2);
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.FocusedId(), IDOK) << "Tab runs on from the page to the dialog's buttons";
        // The first Tab goes from OK to Cancel, the second from Cancel to the page's first box.
        d.PressKey(Qt::Key_Tab).PressKey(Qt::Key_Tab);
        EXPECT_EQ(page.FocusedId(), IDC_PAGE_EDIT) << "and round into the page again";
        d.PressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(page.FocusedId(), IDC_PAGE_EDIT2) << "the page's mnemonics work from the dialog's keys";
        // The page has no default button, so Enter typed in its box must press the sheet's OK.
        d.PressKeys("x").PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(RunKeys(sheet), IDOK);
}

TEST_F(KeyboardTest, EscapeOnAPageCancelsTheDialog) {
    CSheetLike sheet(&launcher);
    // The focus starts in the page, which has no Cancel button of its own, so Escape has to end
    // the sheet.
    ui.OnDialog<CSheetLike>([&](Dialog& d, CSheetLike&) { d.PressKey(Qt::Key_Escape); });
    EXPECT_EQ(RunKeys(sheet), IDCANCEL);
}

TEST_F(KeyboardTest, AModelessWindowTakesTheSameKeys) {
    CKeysDlg dlg(&launcher);
    ASSERT_TRUE(dlg.CreateIndirect(keysTemplate(), &launcher));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(IDC_NAME)->SetFocus();
    // Nothing blocks here, so the keys are sent straight from the test instead of from a
    // registered script.
    Dialog d(&dlg, ui);
    d.PressKey(Qt::Key_Tab);
    EXPECT_EQ(d.FocusedId(), IDC_COUNT);
    d.PressKey(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(dlg.m_more, 1);
    d.PressKey(Qt::Key_Escape);
    EXPECT_FALSE(dlg.IsWindowVisible()) << "Escape cancels (hides) the modeless window";
    // Escape only hid the window; it still exists and is destroyed here while its owner is alive.
    dlg.DestroyWindow();
}

// A dialog that makes itself bigger while it initialises, as a sheet sizes itself to its pages.
class CGrowingDlg : public CDialog {
public:
    CGrowingDlg(CWnd* parent)
        : CDialog(mfc::ui::DialogBuilder(9205, "Growing", 0, 0, 100, 50).PushButton("Cancel", IDCANCEL, 7, 7, 50, 14).Get(),
                  parent) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The size is in pixels, unlike the template's dialog units. The top-left corner stays
        // put, so a dialog centred before this would end up off centre.
        SetWindowPos(nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
        return TRUE;
    }
};

// One that places itself.
class CPlacedDlg : public CDialog {
public:
    CPlacedDlg(CWnd* parent)
        : CDialog(mfc::ui::DialogBuilder(9206, "Placed", 0, 0, 100, 50).PushButton("Cancel", IDCANCEL, 7, 7, 50, 14).Get(),
                  parent) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // A place chosen here is to be kept; the test expects exactly 210, 160 rather than the
        // centre of the owner.
        SetWindowPos(nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
};

// A list that grows to a height of its own and moves to the screen's corner to make room.
class CCorneredDlg : public CGrowingDlg {
public:
    using CGrowingDlg::CGrowingDlg;

protected:
    // Growing comes first, then the move to 0, 0. Unlike a move to 210, 160, the test does not let
    // this count as a chosen place: the dialog must still open centred.
    BOOL OnInitDialog() override {
        CGrowingDlg::OnInitDialog();
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
};

TEST_F(KeyboardTest, TopLevelDialogsOpenCentredOverTheirOwnerUnlessTheyPlaceThemselves) {
    CRect owner;
    launcher.GetWindowRect(&owner);
    // With the fixture's rectangle the owner's centre is 370, 290. One pixel of slack is allowed
    // because an odd difference in size cannot be halved exactly.
    auto centredOver = [&](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        EXPECT_LE(std::abs(r.CenterPoint().x - owner.CenterPoint().x), 1) << r;
        EXPECT_LE(std::abs(r.CenterPoint().y - owner.CenterPoint().y), 1) << r;
    };
    CKeysDlg keys(&launcher);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg& k) {
        centredOver(k);
        d.Cancel();
    });
    RunKeys(keys);
    CGrowingDlg growing(&launcher);
    ui.OnDialog<CGrowingDlg>([&](Dialog& d, CGrowingDlg& g) {
        centredOver(g);
        d.Cancel();
    });
    FromClick([&](CWnd*) { growing.DoModal(); });
    CPlacedDlg placed(&launcher);
    ui.OnDialog<CPlacedDlg>([&](Dialog& d, CPlacedDlg& p) {
        CRect r;
        p.GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(210, 160));
        d.Cancel();
    });
    FromClick([&](CWnd*) { placed.DoModal(); });
    CCorneredDlg cornered(&launcher);
    ui.OnDialog<CCorneredDlg>([&](Dialog& d, CCorneredDlg& c) {
        centredOver(c);
        d.Cancel();
    });
    FromClick([&](CWnd*) { cornered.DoModal(); });
    CKeysDlg modeless(&launcher);
    ASSERT_TRUE(modeless.CreateIndirect(keysTemplate(), &launcher));
    // Centring is expected from creation alone, before the modeless window is shown.
    centredOver(modeless);
    modeless.DestroyWindow();

    // Over an owner at the screen's edge the dialog stays on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner keeps its 640 by 480, so its centre lies about 170 pixels beyond the right edge
    // and 140 below the bottom; plain centring would put the dialog off the screen.
    launcher.SetWindowPos(nullptr, screen.right() - 150, screen.bottom() - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Both dialogs are made in each round but one is opened: the growing one first, then the one
    // that also moves to the corner.
    for (bool corner : {false, true}) {
        CGrowingDlg grows(&launcher);
        CCorneredDlg moves(&launcher);
        auto onScreen = [&](Dialog& d) {
            CRect r;
            d.wnd()->GetWindowRect(&r);
            // Built from a position and a size because QRect counts its right and bottom edges as
            // inside, while CRect does not.
            EXPECT_TRUE(screen.contains(QRect(r.left, r.top, r.Width(), r.Height()))) << r << (corner ? " cornered" : " grown");
            d.Cancel();
        };
        // CCorneredDlg derives from CGrowingDlg, so this one script serves either.
        ui.OnDialog<CGrowingDlg>([&](Dialog& d, CGrowingDlg&) { onScreen(d); });
        FromClick([&](CWnd*) { corner ? moves.DoModal() : grows.DoModal(); });
    }
}

// A dialog opened at once after its owner was maximised (the first start's log-on) is centred
// on the screen the owner fills, not on where the owner stood before the window system
// had maximised it.
TEST_F(KeyboardTest, ADialogOverAJustMaximisedOwnerIsCentredOnItsScreen) {
    launcher.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    // Settles the small window first, so that maximising is the one change still outstanding when
    // the dialog opens.
    ui.RunPostedMessages();
    QCoreApplication::processEvents();
    launcher.ShowWindow(SW_SHOWMAXIMIZED);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CKeysDlg keys(&launcher);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg& k) {
        CRect r;
        k.GetWindowRect(&r);
        EXPECT_LE(std::abs(r.CenterPoint().x - screen.center().x()), 1) << r;
        EXPECT_LE(std::abs(r.CenterPoint().y - screen.center().y()), 1) << r;
        d.Cancel();
    });
    // Opened directly, not through FromClick, so the test sends no mouse input between maximising
    // and opening.
    keys.DoModal();
    launcher.ShowWindow(SW_RESTORE);
}

// A modal dialog owns the input: no other window of the program that was there before it
// takes clicks or keys (a second window that was never disabled included); a dialog it
// opens works, and shuts the first out while it runs; each end gives the focus back to the
// control that had it.
TEST_F(KeyboardTest, AModalDialogOwnsTheInputAndGivesTheFocusBack) {
    CLauncher other;
    // It has no owner and is not the dialog's owner, so the usual disabling of the owner does not
    // reach it.
    ASSERT_TRUE(other.CreateIndirect(mfc::ui::DialogBuilder(kLauncherTemplate, "Other", 0, 0, 200, 100)
                                         .Style(WS_POPUP | WS_CAPTION | WS_VISIBLE)
                                         .PushButton("Open", IDC_OPEN, 7, 7, 50, 14)
                                         .Get(),
                                     nullptr));
    // The launcher ends at 690, so at 700 the two do not overlap and a click meant for one cannot
    // land on the other.
    other.SetWindowPos(nullptr, 700, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    int otherClicks = 0;
    other.open = [&](CWnd*) { ++otherClicks; };
    mfc::testing::mouseClick(::GetDlgItem(other.m_hWnd, IDC_OPEN));
    ASSERT_EQ(otherClicks, 1) << "the other window takes clicks while no dialog runs";

    CKeysDlg outer(&launcher);
    // Made without a parent, though it is opened from inside the outer dialog.
    CKeysDlg inner(nullptr);
    // Runs within the outer dialog's More click. The script for the inner dialog is registered
    // only now, while the outer one's is still under way.
    outer.more = [&](CWnd* self) {
        CKeysDlg* first = static_cast<CKeysDlg*>(self);
        ui.OnDialog<CKeysDlg>([&, first](Dialog& d, CKeysDlg& k) {
            // Both dialogs are of the same class, so the type alone does not tell which one this
            // script was given.
            ASSERT_EQ(&k, &inner);
            // This click and the next must have no effect: the keys sent afterwards still have to
            // arrive in the inner dialog.
            mfc::testing::mouseClick(::GetDlgItem(first->m_hWnd, IDC_NAME));
            mfc::testing::mouseClick(::GetDlgItem(other.m_hWnd, IDC_OPEN));
            EXPECT_EQ(otherClicks, 1);
            d.MouseClick(IDC_COUNT).PressKeys("42");
            EXPECT_EQ(d.Text(IDC_COUNT), "42") << "the inner dialog takes keys";
            d.PressKey(Qt::Key_Escape);
        });
        inner.DoModal();
    };
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
        mfc::testing::mouseClick(::GetDlgItem(other.m_hWnd, IDC_OPEN));
        EXPECT_EQ(otherClicks, 1) << "the other window took a click during the dialog";
        // Returns only after the inner dialog has come and gone, so the checks below see the state
        // after it.
        d.MouseClick(IDC_MORE);
        EXPECT_EQ(outer.m_more, 1);
        EXPECT_EQ(d.FocusedId(), IDC_MORE) << "the focus is back on the button that opened the inner dialog";
        // A mouse click sets the caret without selecting the text, so "Ann" may land within
        // "Smith"; hence the search instead of a comparison.
        d.MouseClick(IDC_NAME).PressKeys("Ann");
        EXPECT_GE(d.Text(IDC_NAME).Find("Ann"), 0) << "the outer dialog takes keys again";
        d.PressKey(Qt::Key_Escape);
    });
    FromClick([&](CWnd*) { outer.DoModal(); });
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(launcher.m_hWnd, IDC_OPEN)) << "the focus is back on the launcher's button";
    mfc::testing::mouseClick(::GetDlgItem(other.m_hWnd, IDC_OPEN));
    EXPECT_EQ(otherClicks, 2) << "after the dialog the other window works again";
    other.DestroyWindow();
}

// A main window whose accelerators take Ctrl+C and Ctrl+V, as the program's frame has them.
class CAccelFrame : public CFrameWnd {
public:
    // Counts the Copy commands that reached the frame; the test wants none.
    int copies = 0;

protected:
    afx_msg void OnCopy() { ++copies; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAccelFrame, CFrameWnd)
    ON_COMMAND(57634, OnCopy)
END_MESSAGE_MAP()

TEST_F(KeyboardTest, TheOwnersAcceleratorsLeaveADialogsKeysAlone) {
    constexpr UINT kAccel = 9207;
    // Only the command for Ctrl+C has a handler in the frame. For Ctrl+V the proof is the text
    // that arrives in the box.
    mfc::ui::registerAccelerators(kAccel, {{FVIRTKEY | FCONTROL, 'C', 57634}, {FVIRTKEY | FCONTROL, 'V', 57637}});
    auto* frame = new CAccelFrame;  // frames delete themselves with their window
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    // Assigned by hand because the frame is made with Create, which takes no resource to load a
    // table from.
    frame->m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(kAccel));
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    ui.SetMainWindow(frame);
    CKeysDlg dlg(frame);
    ui.OnDialog<CKeysDlg>([&](Dialog& d, CKeysDlg&) {
        // The Name box has the focus with its text selected, so the key has something to copy
        // there.
        d.PressKey(Qt::Key_C, Qt::ControlModifier);
        // Set after the Ctrl+C, so the text pasted next cannot be what that key copied.
        QGuiApplication::clipboard()->setText("Perth");
        // Tab selects the "12", so the paste replaces it and gives "Perth", not "12Perth".
        d.SetText(IDC_COUNT, "12").PressKey(Qt::Key_Tab).PressKey(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.Text(IDC_COUNT), "Perth") << "Ctrl+V pastes into the box";
        d.PressKey(Qt::Key_Escape);
    });
    dlg.DoModal();
    // Read before DestroyWindow, which deletes the frame object.
    EXPECT_EQ(frame->copies, 0) << "the main window's Copy command never saw Ctrl+C";
    // The driver must let go of the frame before the pointer becomes invalid.
    ui.SetMainWindow(nullptr);
    frame->DestroyWindow();
}

}  // namespace
