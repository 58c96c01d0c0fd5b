// The calendar's month list: rows, hot row and scrolling while the mouse is held off it.
#include "controls/month_list_model.h"

#include <gtest/gtest.h>

namespace {

using calendar::MonthListModel;

std::pair<int, int> Row(const MonthListModel& list, int row) {
    int month = 0, year = 0;
    list.RowMonth(row, month, year);
    return {month, year};
}

TEST(MonthList, RowsRunFromThreeMonthsBeforeTheMiddle) {
    MonthListModel list(2, 2026);
    EXPECT_EQ(Row(list, 0), std::make_pair(11, 2025));
    EXPECT_EQ(Row(list, 3), std::make_pair(2, 2026));
    EXPECT_EQ(Row(list, 6), std::make_pair(5, 2026));
}

TEST(MonthList, HotRowChoosesTheMonth) {
    // Seven rows of 10 pixels in a 73-pixel list.
    struct Case { int y; int row; std::pair<int, int> chosen; };
    const Case cases[] = {
        {36, 3, {6, 2026}},   // where the list opens: the title's own month
        {0, 0, {3, 2026}},    {9, 0, {3, 2026}},   {10, 1, {4, 2026}},
        {-5, 0, {3, 2026}},   // above the list
        {69, 6, {9, 2026}},   {80, 6, {9, 2026}},  // below it
    };
    for (const Case& c : cases) {
        MonthListModel list(6, 2026);
        EXPECT_EQ(list.HotRow(c.y, 10, 73), c.row) << "y " << c.y;
        EXPECT_EQ(std::make_pair(list.ChosenMonth(), list.ChosenYear()), c.chosen) << "y " << c.y;
    }
    // The pixels under the last row belong to no row and keep the earlier choice.
    MonthListModel list(6, 2026);
    list.HotRow(0, 10, 73);
    EXPECT_EQ(list.HotRow(71, 10, 73), -1);
    EXPECT_EQ(list.ChosenMonth(), 3);
}

TEST(MonthList, HoldingOffTheListScrollsByDistance) {
    // The list spans screen rows 100..172.
    struct Case { int y, ticks; std::pair<int, int> middle; };
    const Case cases[] = {
        {95, 9, {6, 2026}},    // close above: nothing before the tenth tick
        {95, 10, {5, 2026}},   // one month back
        {95, 30, {3, 2026}},
        {80, 5, {4, 2026}},    // more than 15 above: two months every fifth tick
        {180, 10, {7, 2026}},  // close below: forward
        {190, 15, {12, 2026}},
        {100, 50, {6, 2026}},  // on the edge counts as inside
        {172, 50, {6, 2026}},
    };
    for (const Case& c : cases) {
        MonthListModel list(6, 2026);
        for (int i = 0; i < c.ticks; ++i) list.Track(c.y, 100, 172);
        EXPECT_EQ(std::make_pair(list.MiddleMonth(), list.MiddleYear()), c.middle)
            << "y " << c.y << " ticks " << c.ticks;
    }
}

TEST(MonthList, ComingBackInsideOrGoingTheOtherWayRestartsTheCount) {
    MonthListModel list(6, 2026);
    for (int i = 0; i < 9; ++i) list.Track(95, 100, 172);
    list.Track(150, 100, 172);
    for (int i = 0; i < 9; ++i) list.Track(95, 100, 172);
    EXPECT_EQ(list.MiddleMonth(), 6);
    for (int i = 0; i < 9; ++i) list.Track(180, 100, 172);
    list.Track(95, 100, 172);  // the down count is dropped, the up count starts again
    for (int i = 0; i < 9; ++i) list.Track(180, 100, 172);
    EXPECT_EQ(list.MiddleMonth(), 6);
}

TEST(MonthList, StopsAtTheFirstAndLastYear) {
    MonthListModel early(3, 100);
    for (int i = 0; i < 100; ++i) early.Track(0, 100, 172);
    EXPECT_EQ(std::make_pair(early.MiddleMonth(), early.MiddleYear()), std::make_pair(3, 100));
    MonthListModel late(11, 9998);
    for (int i = 0; i < 100; ++i) late.Track(300, 100, 172);
    EXPECT_EQ(late.MiddleYear(), 9999);
    EXPECT_EQ(late.MiddleMonth(), 1);

    MonthListModel list(6, 2026);
    list.HotRow(0, 10, 73);
    list.SetMiddle(8, 2027);  // a release before the first paint takes the middle month
    EXPECT_EQ(std::make_pair(list.ChosenMonth(), list.ChosenYear()), std::make_pair(8, 2027));
    list.SetMiddle(6, 2026);
    list.SetMiddle(13, 99);  // neither part is in range
    EXPECT_EQ(std::make_pair(list.MiddleMonth(), list.MiddleYear()), std::make_pair(6, 2026));
    list.SetMiddle(1, 99);
    EXPECT_EQ(std::make_pair(list.MiddleMonth(), list.MiddleYear()), std::make_pair(1, 2026));
}

}  // namespace
