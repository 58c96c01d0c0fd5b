// The date box in the "Date Entry" dialog: completion on focus loss, re-formatting of text
// the program sets, its value, the drop-down calendar, and the dialog's own OK rule.
#include "controls/date_entry.h"

#include "controls_test_support.h"

#include <QCoreApplication>

namespace {

using mfc::testing::Dialog;
// A script runs against a real "Date Entry" dialog while DoModal is inside its loop, so most
// checks sit in lambdas, and message boxes are counted after the dialog has gone. The fixed clock,
// 14 December 2026, supplies the parts a short date leaves out. Some of the box's work is posted,
// so tests call RunPostedMessages at chosen points to tell what happens at once from what happens
// later. The drop-down tests build on the same runner, open the calendar with its button and press
// in it through mouse messages.
constexpr int kBox = 1378;
constexpr int kButton = 9191;

// Run makes a new dialog on each call, so text and windows do not carry over between calls; the
// driver's record of message boxes does last for the whole test.
class DateBox : public controls_test::WindowTest {
protected:
    // Runs the Date Entry dialog with `script`, then cancels it if the script left it open.
    void Run(const std::function<void(Dialog&, CDateEntry&)>& script, CString initial = "") {
        CDateEntry dlg;
        dlg.m_dateText = initial;
        // `d` works on controls by id, while `self` is the same dialog as its own type and gives
        // access to m_dateBox. Messages posted while the dialog opened are run before the script,
        // so they cannot disturb its first checks.
        ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry& self) {
            ui.RunPostedMessages();
            script(d, self);
            // A failed ASSERT returns from the script's lambda only, so this line still runs then
            // and ends the modal loop.
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
};

TEST_F(DateBox, FocusLossCompletesShortFormsFromToday) {
    struct Case { const char* typed; const char* shown; };
    // Missing parts come from today: "5" takes month 12 and year 2026. The three-digit year "202"
    // ends up as 2002, in line with its last two digits, and "tomorrow" is the 14th plus one day.
    const Case cases[] = {
        {"5", "05/12/2026"},      {"5/12", "05/12/2026"},   {"5/12/26", "05/12/2026"},
        {"5.12.26", "05/12/2026"}, {"5-12-26", "05/12/2026"}, {"5\\12\\26", "05/12/2026"},
        {"5/12/202", "05/12/2002"}, {"5/12/2026", "05/12/2026"}, {"tomorrow", "15/12/2026"},
    };
    Run([&](Dialog& d, CDateEntry&) {
        for (const Case& c : cases) {
            // One dialog serves all the cases: typing brings the focus back to the box and moving
            // to Cancel takes it away again. The text is checked without running posted messages,
            // so completion has to happen within the focus change.
            d.Type(kBox, c.typed).Focus(IDCANCEL);
            EXPECT_EQ(d.Text(kBox), c.shown) << '"' << c.typed << '"';
        }
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(DateBox, UnreadableTextFallsBackToTodayAfterItsMessage) {
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    Run([&](Dialog& d, CDateEntry&) {
        d.Type(kBox, "someday").Focus(IDCANCEL);
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
        // An emptied box stays empty, with no message.
        d.Focus(kBox).SetText(kBox, "").Focus(IDCANCEL);
        EXPECT_EQ(d.Text(kBox), "");
    });
    // Exactly one box shows that emptying the field raised no second message; ASSERT also protects
    // the index on the next line.
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
}

TEST_F(DateBox, TextSetByTheProgramIsReformattedUnlessTheBoxHasTheFocus) {
    Run([&](Dialog& d, CDateEntry& self) {
        // The focus is moved away first, because text set while the box has the focus is left as
        // it is.
        d.Focus(IDCANCEL).SetText(kBox, "5/12/2026");
        EXPECT_EQ(d.Text(kBox), "5/12/2026") << "only after the posted message";
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "05/12/2026");

        // Typing leaves the focus in the box, so the same posted pass that rewrote the previous
        // text must not touch this one.
        d.Type(kBox, "7/1/27");
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "7/1/27");

        d.Focus(IDCANCEL);
        self.m_dateBox.SetDate(COleDateTime(2027, 3, 9, 0, 0, 0));
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "09/03/2027");
        COleDateTime none;
        // A date with null status stands for "no date" and empties the box, rather than showing
        // today or an error.
        none.SetStatus(COleDateTime::null);
        self.m_dateBox.SetDate(none);
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kBox), "");
    });
}

TEST_F(DateBox, ValueIsLocalMidnightOrZero) {
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    Run([&](Dialog& d, CDateEntry& self) {
        // Typed, so the box has the focus and leaves the text to the value's own reading.
        d.Type(kBox, "5/12/26");
        // Midnight on 5 December 2026 in Perth, eight hours ahead of UTC, is 1,796,400,000 seconds
        // after the start of 1970.
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), (DWORD)win::secondsFromLocalTime(2026, 12, 5, 0, 0, 0));
        // Asking for the value also rewrites the text, even though the box still has the focus.
        EXPECT_EQ(d.Text(kBox), "05/12/2026");
        d.Type(kBox, "  ");
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), 0u);
        EXPECT_EQ(d.Text(kBox), "  ") << "an empty box is left alone";
        d.Type(kBox, "nonsense");
        // Zero reports the failure although the box shows today's date by the time the call
        // returns. Blank text gives zero too, so the value alone cannot tell the two cases apart.
        EXPECT_EQ(self.m_dateBox.GetDateBoxValue(), 0u);
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// A dialog that reads the box in its own kill-focus handler, as many do.
class CKillFocusReader : public CDateEntry {
public:
    // What the dialog heard, in order of arrival; it lives in the dialog object and can be read
    // after DoModal returns.
    std::vector<CString> seen;

protected:
    // Reads the control at the moment of the notification, so it records the typed text if the
    // dialog is told before the box has rewritten it.
    afx_msg void OnBoxKillFocus() {
        CString text;
        GetDlgItemText(kBox, text);
        seen.push_back(text);
    }
    // Adds a marker that can never equal a date, so an update notification that gets through
    // spoils the exact comparison in the test.
    afx_msg void OnBoxUpdate() { seen.push_back("update reached the dialog"); }
    DECLARE_MESSAGE_MAP()
};

// MFC searches this map before that of CDateEntry, so these handlers see the notifications first.
BEGIN_MESSAGE_MAP(CKillFocusReader, CDateEntry)
    ON_EN_KILLFOCUS(kBox, OnBoxKillFocus)
    ON_EN_UPDATE(kBox, OnBoxUpdate)
END_MESSAGE_MAP()

TEST_F(DateBox, TheDialogHearsTheFocusLossAfterTheBoxRewroteItsText) {
    CKillFocusReader dlg;
    ui.OnDialog<CKillFocusReader>([&](Dialog& d, CKillFocusReader& self) {
        ui.RunPostedMessages();
        // Drops whatever was recorded while the dialog opened, leaving only the effects of the
        // typing and focus change below.
        self.seen.clear();
        d.Type(kBox, "5/12").Focus(IDCANCEL);
        d.Cancel();
    });
    dlg.DoModal();
    // Comparing the whole vector checks three things: one focus loss was heard, its text was
    // already completed, and no update arrived.
    EXPECT_EQ(dlg.seen, std::vector<CString>{"05/12/2026"}) << "the box keeps its update notification";
}

TEST_F(DateBox, AttachingNeedsALiveParentAndItsItem) {
    Run([&](Dialog&, CDateEntry& self) {
        CFPSDateTimeCtrl other;
        EXPECT_FALSE(other.AttachToDlgItem(nullptr, kBox));
        EXPECT_FALSE(other.AttachToDlgItem(&self, 4242));
        // A CWnd that was constructed but never created has no window handle, which is a different
        // case from a null parent pointer.
        CWnd unmade;
        EXPECT_FALSE(other.AttachToDlgItem(&unmade, kBox));
        EXPECT_EQ(other.GetSafeHwnd(), nullptr);
    });
}

// The drop-down: the calendar opens on the box's date; a day, "Today" or "None" sets the box
// and closes it (through the posted close-up); Escape and a press outside close it too.
class DropDown : public DateBox {
protected:
    // Starts from a known date, 5 March 2027, and returns null if the click opened nothing, so
    // callers assert on the result. The pointer is good only until the posted close-up runs; tests
    // that need the calendar again call Open again.
    CFPSDateTimePopupCtrl* Open(Dialog& d, CDateEntry& self) {
        d.Focus(IDCANCEL).SetText(kBox, "05/03/2027");
        ui.RunPostedMessages();
        d.Click(kButton);
        CFPSDateTimePopupCtrl* popup = self.m_dateBox.GetPopup();
        if (!popup) return nullptr;
        QCoreApplication::processEvents();  // the popup shows and its calendar paints
        return popup;
    }
    // Sends both halves of a click directly, in client coordinates of `wnd`, so the handlers have
    // finished when it returns, while anything they posted is still waiting.
    static void Press(CWnd& wnd, CPoint at) {
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // Finds the centre of a day in the first month shown. The month check matters because
    // neighbouring months repeat day numbers: without it a cell for 5 April could be taken for 5
    // March. Cells with an empty rectangle cannot be pressed and are skipped.
    static CPoint Cell(CFPSMiniCalendarCtrl& cal, int day) {
        for (const CalendarDayCell& c : cal.GetMonthCells()[0].m_parDays)
            if (!c.m_rect.IsRectEmpty() && c.m_date.GetMonth() == cal.m_iFirstMonth && c.m_date.GetDay() == day)
                return c.m_rect.CenterPoint();
        // The fatal assertions of GoogleTest need a void function, so this records a failure and
        // returns a point outside the calendar.
        ADD_FAILURE() << "no cell for day " << day;
        return CPoint(-1, -1);
    }
};

TEST_F(DropDown, ADayClickedBecomesTheBoxDate) {
    Run([&](Dialog& d, CDateEntry& self) {
        CFPSDateTimePopupCtrl* popup = Open(d, self);
        ASSERT_NE(popup, nullptr);
        CFPSMiniCalendarCtrl& cal = popup->m_wndCalendar;
        EXPECT_EQ(std::make_pair(cal.m_iFirstMonth, cal.m_iFirstYear), std::make_pair(3, 2027));
        EXPECT_EQ(cal.GetSelectionStart(), COleDateTime(2027, 3, 5, 0, 0, 0));
        // Under the box's client area, two pixels to its left, sized to the calendar.
        CRect client, shown, calendar;
        self.m_dateBox.GetClientRect(&client);
        // GetWindowRect reports screen coordinates, so the client rectangle is converted before
        // the two are compared.
        self.m_dateBox.ClientToScreen(&client);
        popup->GetWindowRect(&shown);
        cal.GetWindowRect(&calendar);
        EXPECT_EQ(shown.TopLeft(), CPoint(client.left - 2, client.bottom));
        EXPECT_EQ(shown.Size(), calendar.Size());
        // Without this, two empty rectangles would satisfy the size comparison above.
        EXPECT_GT(shown.Width(), 100);
        Press(cal, Cell(cal, 18));
        EXPECT_EQ(d.Text(kBox), "18/03/2027");
        EXPECT_NE(self.m_dateBox.GetPopup(), nullptr) << "closed only by the posted message";
        ui.RunPostedMessages();
        EXPECT_EQ(self.m_dateBox.GetPopup(), nullptr);
        EXPECT_TRUE(d.Focused(kBox));
    });
}

// A dialog run again with the same object attaches the box to a new window: it gets its
// button again, and hiding and showing a window makes no second one.
TEST_F(DropDown, EachRunOfTheDialogHasOneButtonThatDropsTheCalendar) {
    CDateEntry dlg;
    int runs = 0;
    // Registered once, the script serves both DoModal calls below, which the final count of runs
    // confirms.
    ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry& self) {
        ui.RunPostedMessages();
        ++runs;
        for (CWnd* shown : {static_cast<CWnd*>(&self), static_cast<CWnd*>(&self.m_dateBox)}) {
            shown->ShowWindow(SW_HIDE);
            shown->ShowWindow(SW_SHOW);
        }
        ui.RunPostedMessages();
        int buttons = 0;
        // Walks the dialog's direct children and adds one for each with the button's id; a lookup
        // by id would not reveal a duplicate.
        for (HWND h = ::GetWindow(self.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            buttons += ::GetDlgCtrlID(h) == kButton;
        EXPECT_EQ(buttons, 1) << "run " << runs;
        ASSERT_NE(self.m_dateBox.GetDropButton(), nullptr);
        EXPECT_EQ(self.m_dateBox.GetDropButton()->GetSafeHwnd(), d.Item(kButton));
        CFPSDateTimePopupCtrl* popup = Open(d, self);
        ASSERT_NE(popup, nullptr) << "run " << runs;
        Press(popup->m_wndCalendar, Cell(popup->m_wndCalendar, 18));
        EXPECT_EQ(d.Text(kBox), "18/03/2027");
        ui.RunPostedMessages();
        d.Cancel();
    });
    dlg.DoModal();
    dlg.DoModal();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dlg.m_dateBox.GetDropButton(), nullptr) << "gone with its window";
}

TEST_F(DropDown, TodayAndNoneFillOrEmptyTheBox) {
    Run([&](Dialog& d, CDateEntry& self) {
        CFPSDateTimePopupCtrl* popup = Open(d, self);
        ASSERT_NE(popup, nullptr);
        Press(popup->m_wndCalendar, popup->m_wndCalendar.m_rectToday.CenterPoint());
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
        ui.RunPostedMessages();
        // Opening again puts 05/03/2027 back in the box, so the empty text below can only come
        // from "None".
        popup = Open(d, self);
        ASSERT_NE(popup, nullptr);
        Press(popup->m_wndCalendar, popup->m_wndCalendar.m_rectNone.CenterPoint());
        EXPECT_EQ(d.Text(kBox), "");
        ui.RunPostedMessages();
        EXPECT_EQ(self.m_dateBox.GetPopup(), nullptr);
    });
}

TEST_F(DropDown, EscapeOrAPressOutsideClosesButNotWhileTheMonthListHoldsTheMouse) {
    Run([&](Dialog& d, CDateEntry& self) {
        CFPSDateTimePopupCtrl* popup = Open(d, self);
        ASSERT_NE(popup, nullptr);
        // The key message is built by hand and given straight to PreTranslateMessage, addressed to
        // the calendar as if it had the keyboard.
        MSG escape{};
        escape.hwnd = popup->m_wndCalendar.m_hWnd;
        escape.message = WM_KEYDOWN;
        escape.wParam = VK_ESCAPE;
        popup->PreTranslateMessage(&escape);
        ui.RunPostedMessages();
        EXPECT_EQ(self.m_dateBox.GetPopup(), nullptr);
        EXPECT_TRUE(d.Focused(kBox));
        EXPECT_EQ(d.Text(kBox), "05/03/2027");

        popup = Open(d, self);
        ASSERT_NE(popup, nullptr);
        CRect shown;
        popup->GetWindowRect(&shown);
        // The cursor stays 50 pixels beyond the popup's lower right corner from here on; only the
        // button state and the capture change between the timer ticks below.
        ui.SetCursorPos(CPoint(shown.right + 50, shown.bottom + 50));
        ui.FireTimers();  // button up: nothing
        ui.RunPostedMessages();
        ASSERT_NE(self.m_dateBox.GetPopup(), nullptr);

        // Holding the month list open: the calendar has the capture.
        CFPSMiniCalendarCtrl& cal = popup->m_wndCalendar;
        cal.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                        MAKELPARAM(cal.GetMonthCells()[0].m_rectHeader.CenterPoint().x,
                                   cal.GetMonthCells()[0].m_rectHeader.CenterPoint().y));
        ASSERT_NE(cal.GetMonthList(), nullptr);
        ui.SetKeyDown(VK_LBUTTON, true);
        ui.FireTimers();
        ui.RunPostedMessages();
        ASSERT_NE(self.m_dateBox.GetPopup(), nullptr);
        // Ends the hold on the month list while the driver still reports the button as down, so
        // the next tick differs from the last in the capture alone.
        cal.SendMessage(WM_LBUTTONUP, 0, 0);

        ui.FireTimers();  // now a press outside closes it
        ui.RunPostedMessages();
        ui.SetKeyDown(VK_LBUTTON, false);
        EXPECT_EQ(self.m_dateBox.GetPopup(), nullptr);
    });
}

}  // namespace
