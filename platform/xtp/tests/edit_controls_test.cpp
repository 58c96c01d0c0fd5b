// The edit boxes in windows: the numeric box's value and text for negative and decimal
// entries (typed, set by data exchange, reformatted on leaving), the masked box holding
// "##:##" and its validation notice, and the colours each state is drawn in.
#include "platform/xtp/ox_edit.h"

#include "platform/xtp/combo_box.h"

#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/xtp/tests/ui_test_support.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

const int kBox = 1071;

// Counts validation notices and refuses entries while asked to.
class Parent : public CWnd {
public:
    bool refuse = false;
    int validations = 0;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code != OXMEN_VALIDATE) return FALSE;
        ++validations;
        auto* m = reinterpret_cast<MENMHDR*>(hdr);
        if (refuse) {
            m->bValid = FALSE;
            m->nPosition = 0;
        }
        *pResult = 0;
        return TRUE;
    }
};

class EditTest : public xtp::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Edits", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
        WindowTest::TearDown();
    }
    // Keystrokes into the box (focus on it, its text selected first).
    void type(const char* keys) { mfc::testing::Dialog(&parent, ui).Type(kBox, keys); }
    static CString text(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    Parent parent;
};

TEST_F(EditTest, NumericBoxValueAndTextForNegativeAndDecimalInput) {
    COXNumericEdit box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 25), &parent, kBox));
    box.SetWindowText("1234.500000");  // as data exchange writes amounts
    EXPECT_EQ(text(box), "1,234.50");
    EXPECT_DOUBLE_EQ(box.GetValue(), 1234.5);

    struct Case { const char* keys; const char* typed; double value; const char* left; };
    const Case cases[] = {
        {"-12.5", "-12.5", -12.5, "-12.50"},
        {"12.567", "12.56", 12.56, "12.56"},
        {"1234567.8", "1234567.8", 1234567.8, "1,234,567.80"},
        {"5-", "-5", -5.0, "-5.00"},
        {"ab", "0.00", 0.0, "0.00"},  // an emptied box shows zero; letters are refused
    };
    for (const Case& c : cases) {
        box.SetWindowText("");
        type(c.keys);
        EXPECT_EQ(text(box), c.typed) << c.keys;
        EXPECT_DOUBLE_EQ(box.GetValue(), c.value) << c.keys;
        box.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(text(box), c.left) << c.keys;
    }

    box.SetFractionalDigitCount(0);
    box.SetValue(-0.4);
    EXPECT_EQ(text(box), "0");
    box.SetNegativeFormat("(1.1)");
    box.SetValue(-1500);
    EXPECT_EQ(text(box), "(1,500)");
    EXPECT_DOUBLE_EQ(box.GetValue(), -1500.0);
}

// A click into an amount box that holds zero selects the zero, so that what is typed takes
// its place; in a box that holds an amount the click places the caret as in any edit.
TEST_F(EditTest, AClickIntoAZeroAmountSelectsItAndTypingReplacesIt) {
    COXNumericEdit box, other;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 25), &parent, kBox));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 150, 60), &parent, kBox + 1));
    struct Case { const char* shown; const char* keys; const char* typed; const char* left; };
    const Case cases[] = {
        {"0.00", "150", "150", "150.00"},
        {"0.00", "5000", "5000", "5,000.00"},
        {"", "20000", "20000", "20,000.00"},
        {"25.00", "1", "125.00", "125.00"},  // the caret goes where the click was (the left end)
    };
    for (const Case& c : cases) {
        box.SetWindowText(c.shown);
        other.SetFocus();
        mfc::testing::mouseClick(box.m_hWnd);
        EXPECT_EQ(::GetFocus(), box.m_hWnd);
        mfc::testing::pressKeys(c.keys);
        EXPECT_EQ(text(box), c.typed) << c.shown << " + " << c.keys;
        mfc::testing::mouseClick(other.m_hWnd);
        EXPECT_EQ(text(box), c.left) << c.shown << " + " << c.keys;
    }
    // Only the click that brings the focus selects: a second one places the caret.
    box.SetWindowText("0.00");
    mfc::testing::mouseClick(box.m_hWnd);
    mfc::testing::mouseClick(box.m_hWnd, POINT{140, 10});
    mfc::testing::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(text(box), "0.0") << "no longer selected: Backspace takes the digit before the caret";
}

TEST_F(EditTest, MaskedBoxAcceptsTimesAndRefusesOthers) {
    COXMaskedEdit box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 25), &parent, kBox));
    box.SetMask("##:##");
    EXPECT_EQ(text(box), "__:__");
    EXPECT_TRUE(box.IsInputEmpty());

    type("0930");
    EXPECT_EQ(text(box), "09:30");
    EXPECT_TRUE(box.IsInputComplete());

    box.EmptyData();
    type("9:3x");
    EXPECT_EQ(text(box), "9_:3_");
    EXPECT_FALSE(box.IsInputComplete());
    EXPECT_FALSE(box.GetEditMask().fits("9:3x"));

    box.SetWindowText("09:30");
    EXPECT_EQ(text(box), "09:30");
    box.SetWindowText("9:3x");
    EXPECT_EQ(text(box), "9_:3_");
    EXPECT_EQ(box.GetInputData(), "9_3_");

    // Backspace and Delete give the positions back to the prompt; the colon stays.
    box.SetWindowText("09:30");
    box.SetSel(3, 3);
    box.SendMessage(WM_CHAR, '\b', 1);
    EXPECT_EQ(text(box), "0_:30");
    box.SetSel(3, 3);
    box.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(text(box), "0_:_0");
}

TEST_F(EditTest, MaskedBoxValidationCanKeepTheFocus) {
    COXMaskedEdit box("####\\/###A");
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 25), &parent, kBox));
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 150, 60), &parent, kBox + 1));
    box.SetWindowText("2024/123A");
    EXPECT_EQ(text(box), "2024/123A");

    box.SetFocus();
    other.SetFocus();
    EXPECT_EQ(parent.validations, 1);
    ui.RunPostedMessages();
    EXPECT_EQ(CWnd::GetFocus(), &other);  // accepted: the focus moves on

    parent.refuse = true;
    box.SetFocus();
    other.SetFocus();
    EXPECT_EQ(parent.validations, 2);
    ui.RunPostedMessages();
    EXPECT_EQ(CWnd::GetFocus(), &box);  // refused: back in the box, caret at the start
    int start = -1, end = -1;
    box.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    // Its window closing with the focus in the box (Enter pressed OK) asks nothing.
    parent.ShowWindow(SW_HIDE);
    EXPECT_EQ(parent.validations, 2);
    EXPECT_EQ(ui.RunPostedMessages(), 0);
}

// A box whose read-only text is black, as the program's amount boxes have it.
class BlackReadOnly : public COXNumericEdit {
public:
    BlackReadOnly() { m_clrReadOnlyText = RGB(0, 0, 0); }
};

TEST_F(EditTest, ColoursFollowTheBoxState) {
    BlackReadOnly box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 25), &parent, kBox));
    struct Case { bool readOnly; bool enabled; COLORREF text; COLORREF back; };
    const Case cases[] = {
        {false, true, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},
        {true, true, RGB(0, 0, 0), GetSysColor(COLOR_BTNFACE)},
        {true, false, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNFACE)},
        {false, false, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        box.SetReadOnly(c.readOnly);
        box.EnableWindow(c.enabled);
        COLORREF text = 0, back = 0;
        box.GetStateColors(text, back);
        EXPECT_EQ(text, c.text) << c.readOnly << c.enabled;
        EXPECT_EQ(back, c.back) << c.readOnly << c.enabled;
        // The parent's colour question reaches the box, which answers for itself.
        mfc::ui::WindowRecord* rec = mfc::ui::record(box.GetSafeHwnd());
        ASSERT_NE(rec, nullptr);
        const mfc::ui::CtlColors asked = mfc::ui::queryCtlColors(*rec, c.readOnly || !c.enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        EXPECT_EQ(asked.text, c.text) << c.readOnly << c.enabled;
        EXPECT_EQ(mfc::ui::fromQColor(asked.fill), c.back) << c.readOnly << c.enabled;
    }
}

TEST_F(EditTest, ComboBoxCompletesFromItsList) {
    CXTPComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(5, 5, 200, 120), &parent, kBox));
    for (const char* s : {"Claremont", "Cottesloe", "Subiaco"}) combo.AddString(s);
    mfc::testing::Dialog d(&parent, ui);
    d.Type(kBox, "cl");
    EXPECT_EQ(text(combo), "cl");  // off until asked for
    combo.EnableAutoCompletion();
    d.Type(kBox, "cl");
    EXPECT_EQ(text(combo), "Claremont");
    const DWORD sel = combo.GetEditSel();
    EXPECT_EQ(LOWORD(sel), 2);
    EXPECT_EQ(HIWORD(sel), 9);
    d.TypeMore(kBox, "x");  // replaces the completed part; nothing begins with "clx"
    EXPECT_EQ(text(combo), "Clx");
    d.Key(kBox, VK_BACK);
    EXPECT_EQ(text(combo), "Cl");  // deleting does not complete again
}

// Real keys, one by one: each key replaces the completed part, so a whole word typed stays
// the word; Backspace takes the selected completion away, not the last letter of it.
TEST_F(EditTest, ComboBoxCompletionByRealKeysReplacesTheCompletedPart) {
    CXTPComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(5, 5, 200, 120), &parent, kBox));
    for (const char* s : {"Street", "Strand", "Avenue"}) combo.AddString(s);
    combo.EnableAutoCompletion();
    mfc::testing::Dialog d(&parent, ui);
    struct Case { const char* keys; const char* shown; int selStart, selEnd; };
    const Case cases[] = {
        {"Street", "Street", 6, 6},
        {"s", "Strand", 1, 6},  // the first item that begins so, the rest selected
        {"stre", "Street", 4, 6},
        {"Strx", "Strx", 4, 4},  // nothing begins so: the keys as typed
        {"Avenue", "Avenue", 6, 6},
    };
    for (const Case& c : cases) {
        d.SetText(kBox, "");
        combo.SetFocus();
        d.PressKeys(c.keys);
        EXPECT_EQ(text(combo), c.shown) << c.keys;
        const DWORD sel = combo.GetEditSel();
        EXPECT_EQ(LOWORD(sel), c.selStart) << c.keys;
        EXPECT_EQ(HIWORD(sel), c.selEnd) << c.keys;
    }
    d.SetText(kBox, "");
    combo.SetFocus();
    d.PressKeys("st").PressKey(Qt::Key_Backspace);
    EXPECT_EQ(text(combo), "St") << "Backspace removes the selected completion only";
    d.PressKey(Qt::Key_Backspace);
    EXPECT_EQ(text(combo), "S") << "and does not complete again";
    d.PressKeys("t");
    EXPECT_EQ(text(combo), "Strand") << "a key after it completes again";
}

}  // namespace
