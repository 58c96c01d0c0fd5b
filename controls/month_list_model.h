// The month list that drops out of a calendar title while the mouse is held on it, without
// its window: which months its rows show, which row is hot under the cursor, and how holding
// the mouse above or below it scrolls (one month every tenth tick close by, two every fifth
// tick further away). CFPSMiniCalendarListCtrl draws and tracks from this state.
#pragma once

namespace calendar {

class MonthListModel {
public:
    // Middle and chosen month start at (month, year).
    MonthListModel(int month, int year);

    // Months 1..12 and years 100..9999 only; each part independently. The chosen month
    // becomes the middle one.
    void SetMiddle(int month, int year);
    int MiddleMonth() const { return m_middleMonth; }
    int MiddleYear() const { return m_middleYear; }
    int Rows() const { return m_rows; }
    int ChosenMonth() const { return m_chosenMonth; }
    int ChosenYear() const { return m_chosenYear; }

    // Month and year shown in row `row` (0 = top).
    void RowMonth(int row, int& month, int& year) const;
    // The hot row for a cursor at client y in a list of `clientHeight` rows of `rowHeight`:
    // the row under it, the first above the list, the last below it, or -1 in the few
    // pixels under the last row. The hot row's month becomes the chosen one.
    int HotRow(int cursorY, int rowHeight, int clientHeight);

    // One mouse move or timer tick with the cursor at screen y, the list spanning
    // top..bottom on the screen (both inclusive).
    void Track(int screenY, int top, int bottom);

private:
    int m_middleMonth, m_middleYear;
    int m_rows = 7;
    int m_chosenMonth, m_chosenYear;
    int m_up = 0, m_down = 0;
};

}  // namespace calendar
