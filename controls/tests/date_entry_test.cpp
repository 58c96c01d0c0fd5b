// The "Date Entry" dialog and the pop-up month calendar picker.
#include "controls/date_entry.h"

#include "controls_test_support.h"
#include "platform/mfc/ui/window_core.h"

namespace {

using mfc::testing::Dialog;
// Runs the dialog and the calendar picker modally, with a script acting from inside the modal
// loop, and then checks what the caller gets back: the return code and the text or date. The
// dialog's tests go through its controls, while the picker's tests send key, mouse and selection
// messages straight to the calendar window.
constexpr int kBox = 1378;

class DateEntry : public controls_test::WindowTest {
protected:
    // Takes the caller's dialog, so m_dateText can be set before and read after. Nothing here
    // closes the dialog: the script has to, or DoModal does not return.
    INT_PTR Run(CDateEntry& dlg, const std::function<void(Dialog&)>& script) {
        ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry&) {
            ui.RunPostedMessages();
            script(d);
        });
        return dlg.DoModal();
    }
};

TEST_F(DateEntry, OkReturnsTheDateAsDayMonthYear) {
    struct Case { const char* typed; const char* result; };
    // A null entry leaves the initial text alone, whereas "" really empties the box. "t" comes
    // back as today's date.
    const Case cases[] = {
        {nullptr, "05/12/2026"},  // unchanged
        {"tomorrow", "15/12/2026"},
        {"", ""},
        {"t", "14/12/2026"},  // read as typed, without the focus-loss completion
    };
    for (const Case& c : cases) {
        CDateEntry dlg;
        dlg.m_dateText = "05/12/2026";
        const INT_PTR result = Run(dlg, [&](Dialog& d) {
            EXPECT_EQ(d.Caption(), "Date Entry");
            EXPECT_EQ(d.Text(kBox), "05/12/2026");
            // The box gets the focus before its text is set, so the text reaches OK as typed,
            // without being reformatted first.
            if (c.typed) d.Focus(kBox).SetText(kBox, c.typed);
            d.Key(kBox, VK_RETURN);
        });
        EXPECT_EQ(result, IDOK) << (c.typed ? c.typed : "unchanged");
        EXPECT_EQ(dlg.m_dateText, c.result) << (c.typed ? c.typed : "unchanged");
    }
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(DateEntry, CancelLeavesTheTextAsItWas) {
    CDateEntry dlg;
    dlg.m_dateText = "05/12/2026";
    // The typed date is valid, so it is the cancelling alone that keeps it out of m_dateText.
    EXPECT_EQ(Run(dlg, [](Dialog& d) { d.Type(kBox, "1/1/27").Cancel(); }), IDCANCEL);
    EXPECT_EQ(dlg.m_dateText, "05/12/2026");
}

TEST_F(DateEntry, AnUnreadableDateGivesBothMessagesAndKeepsTheDialogOpen) {
    CDateEntry dlg;
    // The box's own complaint comes first and the dialog's second, both from a single press of
    // Enter.
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    ui.ExpectMessageBox("Invalid date", IDOK);
    Run(dlg, [&](Dialog& d) {
        d.Type(kBox, "31/02/2026").Key(kBox, VK_RETURN);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kBox), "14/12/2026");
        EXPECT_TRUE(d.Focused(kBox));
        // By now the box holds today's date in place of the bad text, so a second OK succeeds; the
        // final count of two shows that it raised no further message.
        d.Ok();
    });
    EXPECT_EQ(dlg.m_dateText, "14/12/2026");
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(DateEntry, TheDropButtonSitsRightOfTheBox) {
    CDateEntry dlg;
    Run(dlg, [&](Dialog& d) {
        ASSERT_TRUE(d.Exists(9191));
        CRect box, button;
        ::GetWindowRect(d.Item(kBox), &box);
        ::GetWindowRect(d.Item(9191), &button);
        // The button leaves a one-pixel gap beside the box and is one pixel shorter at the top and
        // at the bottom.
        EXPECT_EQ(button.left, box.right + 1);
        EXPECT_EQ(button.Width(), 16);
        EXPECT_EQ(button.top, box.top + 1);
        EXPECT_EQ(button.bottom, box.bottom - 1);
        d.Cancel();
    });
}

class PickDate : public controls_test::WindowTest {
protected:
    // The picker under a script that acts on the calendar window.
    BOOL Pick(COleDateTime& date, const std::function<void(CMonthCalCtrlEx&)>& act) {
        // PickDate blocks until a choice is made, so the action is registered beforehand and must
        // itself end the picking.
        ui.OnDialog<CMonthCalCtrlEx>([&](Dialog&, CMonthCalCtrlEx& cal) { act(cal); });
        // Each call gets a new calendar object, since PickDate refuses one that already has a
        // window.
        CMonthCalCtrlEx calendar;
        return CMonthCalCtrlEx::PickDate(CPoint(120, 140), &calendar, &host, &date);
    }
    controls_test::HostWnd host;
};

TEST_F(PickDate, EnterOrAPressOutsideAcceptsTheDaySelected) {
    COleDateTime date(2026, 12, 5, 0, 0, 0);
    EXPECT_TRUE(Pick(date, [](CMonthCalCtrlEx& cal) {
        CRect rect;
        cal.GetWindowRect(&rect);
        EXPECT_EQ(rect.TopLeft(), CPoint(120, 140));
        cal.SendMessage(WM_KEYDOWN, VK_RETURN);
    }));
    EXPECT_EQ(date, COleDateTime(2026, 12, 5, 0, 0, 0));

    EXPECT_TRUE(Pick(date, [](CMonthCalCtrlEx& cal) {
        // Moves the selection off the starting 5th, so that the result of 9 December shows the
        // press accepted the current selection.
        cal.SetCurSel(COleDateTime(2026, 12, 9, 0, 0, 0));
        // The point is in client coordinates, 20 pixels above and left of the calendar; the
        // negative values survive only if the packed halves are read as signed.
        cal.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, controls_test::PointParam(-20, -20));
    }));
    EXPECT_EQ(date, COleDateTime(2026, 12, 9, 0, 0, 0));
}

TEST_F(PickDate, ChoosingADayAcceptsItAndEscapeRefuses) {
    COleDateTime date(2026, 12, 5, 0, 0, 0);
    EXPECT_TRUE(Pick(date, [](CMonthCalCtrlEx& cal) {
        SYSTEMTIME day{};
        day.wYear = 2026;
        day.wMonth = 12;
        day.wDay = 24;
        // Passing the address of a local is fine here because SendMessage returns only after the
        // message has been handled.
        cal.SendMessage(LM_USERSELECT, 0, (LPARAM)&day);
    }));
    EXPECT_EQ(date, COleDateTime(2026, 12, 24, 0, 0, 0));

    EXPECT_FALSE(Pick(date, [](CMonthCalCtrlEx& cal) { cal.SendMessage(WM_KEYDOWN, VK_ESCAPE); }));
    // A calendar object that already has a window is refused.
    CMonthCalCtrlEx used;
    // Creating the window first sets up the refusal; no script is registered for this call, so
    // PickDate must return at once.
    used.Create(WS_CHILD, CRect(0, 0, 10, 10), &host, 5);
    EXPECT_FALSE(CMonthCalCtrlEx::PickDate(CPoint(0, 0), &used, &host, &date));
}

}  // namespace
