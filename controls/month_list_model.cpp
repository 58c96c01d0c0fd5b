// Rows, hot row and scrolling of the calendar's month list.
#include "controls/month_list_model.h"

#include "controls/calendar_layout.h"

namespace calendar {

MonthListModel::MonthListModel(int month, int year)
    : m_middleMonth(month), m_middleYear(year), m_chosenMonth(month), m_chosenYear(year) {}

void MonthListModel::SetMiddle(int month, int year) {
    if (month >= 1 && month <= 12) m_middleMonth = month;
    if (YearShown(year)) m_middleYear = year;
    // The list opens with its middle row under the cursor; a release before its first
    // paint must take that month, not the one the list was constructed with.
    m_chosenMonth = m_middleMonth;
    m_chosenYear = m_middleYear;
}

void MonthListModel::RowMonth(int row, int& month, int& year) const {
    month = m_middleMonth;
    year = m_middleYear;
    AdvanceMonths(month, year, row - m_rows / 2);
}

int MonthListModel::HotRow(int cursorY, int rowHeight, int clientHeight) {
    int hot = -1;
    if (cursorY < 0) {
        hot = 0;
    } else if (cursorY >= clientHeight) {
        hot = m_rows - 1;
    } else if (rowHeight > 0 && cursorY / rowHeight < m_rows) {
        hot = cursorY / rowHeight;
    }
    if (hot >= 0) RowMonth(hot, m_chosenMonth, m_chosenYear);
    return hot;
}

void MonthListModel::Track(int screenY, int top, int bottom) {
    if (screenY < top || screenY > bottom) {
        const bool above = screenY < top;
        const int distance = above ? top - screenY : screenY - bottom;
        const int step = distance > 15 ? 2 : 1;
        int& counter = above ? m_up : m_down;
        (above ? m_down : m_up) = 0;
        counter += step;
        if (counter >= 10) {
            counter = 0;
            // The middle stops once it reaches year 100 going back, or 9999 going on.
            for (int i = 0; i < step; ++i) {
                if (m_middleYear == (above ? 100 : 9999)) break;
                AdvanceMonths(m_middleMonth, m_middleYear, above ? -1 : 1);
            }
        }
    } else {
        m_up = m_down = 0;
    }
}

}  // namespace calendar
