// The diary's dialogs through the window layer's driver: the daily-log filter's choice, its
// texts and its refusal of an empty date.
#include "agenda/ui/daily_log_filter.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace {

using mfc::testing::Dialog;

class DiaryDialogs : public ::testing::Test {
protected:
    DiaryDialogs() { clock.setLocal(2026, 12, 14, 10, 30); }
    win::FakeClock clock;
    win::ScopedClock scoped{clock};
    mfc::testing::UiDriver ui;
};

TEST_F(DiaryDialogs, FilterConfirmedAtOnceIsEverythingWithTodaysTexts) {
    CDailyLogFilter filter;
    ui.OnDialog<CDailyLogFilter>([](Dialog& d, CDailyLogFilter&) {
        EXPECT_EQ(d.Caption(), CString("Daily Log Filter"));
        EXPECT_TRUE(d.Checked(2140));
        EXPECT_TRUE(::GetWindowLong(d.Item(1623), GWL_STYLE) & ES_READONLY);
        EXPECT_TRUE(::GetWindowLong(d.Item(1624), GWL_STYLE) & ES_READONLY);
        d.Ok();
    });
    EXPECT_EQ(filter.DoModal(), IDOK);
    EXPECT_EQ(filter.m_choice, 0);
    EXPECT_EQ(filter.m_startText, CString("14/12/2026"));
    EXPECT_EQ(filter.m_endText, CString("14/12/2026"));
}

TEST_F(DiaryDialogs, FilterByDateRefusesAnEmptyDateAndPassesAnyOrder) {
    CDailyLogFilter filter;
    ui.OnDialog<CDailyLogFilter>([](Dialog& d, CDailyLogFilter&) {
        d.Click(1621);
        EXPECT_FALSE(::GetWindowLong(d.Item(1623), GWL_STYLE) & ES_READONLY);
        d.SetText(1624, "").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.SetText(1623, "20/12/2026").SetText(1624, "10/12/2026").Ok();
    });
    ui.ExpectMessageBox("Please make sure a valid date is entered\nFor both Start and Stop times!", IDOK);
    EXPECT_EQ(filter.DoModal(), IDOK);
    EXPECT_EQ(filter.m_choice, 1);
    EXPECT_EQ(filter.m_startText, CString("20/12/2026"));
    EXPECT_EQ(filter.m_endText, CString("10/12/2026"));
}

}  // namespace
