// The mini calendar's fonts, sizing and painting. Every size comes from measuring the
// calendar's own texts (calendar_layout), and painting records where the title, days and
// buttons went so that the mouse code can hit-test them.
#include "controls/mini_calendar_ctrl.h"

#include "controls/mini_calendar_list.h"

namespace {

// Measures in the calendar's fonts on a device context of the calendar.
class DCMeasurer : public calendar::TextMeasurer {
public:
    DCMeasurer(CDC& dc, CFPSMiniCalendarCtrl& cal) : m_dc(dc), m_cal(cal) {}
    // Selects the role's font only for the measurement and puts the previous one back, so a caller
    // in the middle of drawing keeps its own font; DrawButtons relies on this. If the role's font
    // has not been made yet, the text is measured in whatever font the DC holds, which is why the
    // sizing methods call CreateFonts first.
    calendar::Size Measure(calendar::FontRole role, const CString& text) override {
        CFPSMiniCalendarCtrlFontInfo* font = &m_cal.m_DaysFont;
        switch (role) {
            case calendar::FontRole::Header: font = &m_cal.m_HeaderFont; break;
            case calendar::FontRole::DaysOfWeek: font = &m_cal.m_DaysOfWeekFont; break;
            case calendar::FontRole::Days: font = &m_cal.m_DaysFont; break;
            case calendar::FontRole::SpecialDays: font = &m_cal.m_SpecialDaysFont; break;
        }
        CFont* old = font->m_pFont ? m_dc.SelectObject(font->m_pFont) : nullptr;
        CSize size = m_dc.GetTextExtent(text);
        if (old) m_dc.SelectObject(old);
        return {size.cx, size.cy};
    }

private:
    CDC& m_dc;
    CFPSMiniCalendarCtrl& m_cal;
};

CRect ToCRect(const calendar::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

// ---- Fonts --------------------------------------------------------------------------------

CFPSMiniCalendarCtrlFontInfo::~CFPSMiniCalendarCtrlFontInfo() { DeleteFont(); }

// Clearing the pointer makes a repeated call harmless: SetFont, CreateFont and the destructor all
// come through here.
void CFPSMiniCalendarCtrlFontInfo::DeleteFont() {
    delete m_pFont;
    m_pFont = nullptr;
}

// Lets CreatePointFont fill in a complete LOGFONT for the face, then overrides height, weight and
// style and makes the real font from the result. The intermediate font is released on return.
void CFPSMiniCalendarCtrlFontInfo::CreateFont(CDC* pDC) {
    DeleteFont();
    CFont pointFont;
    pointFont.CreatePointFont(m_nFontSize * 10, m_strFontName, pDC);
    LOGFONT lf{};
    pointFont.GetLogFont(&lf);
    // A negative height asks for character height rather than cell height. At 96 dots per inch 8
    // points become MulDiv(8, 96, 72) = 11, so lfHeight is -11; without a DC 96 is assumed.
    lf.lfHeight = -MulDiv(m_nFontSize, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96, 72);
    lf.lfWeight = m_bBold ? FW_BOLD : FW_THIN;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfItalic = (BYTE)m_bItalic;
    lf.lfUnderline = (BYTE)m_bUnderline;
    m_pFont = new CFont;
    m_pFont->CreateFontIndirect(&lf);
}

// ---- Off-screen surface -------------------------------------------------------------------

CMemDCGrid::CMemDCGrid(CDC* pDC) : m_pTarget(pDC), m_bMemDC(!pDC->IsPrinting()) {
    // The bitmap is only as large as the clip box, so a small invalid area costs a small copy.
    pDC->GetClipBox(&m_rect);
    if (m_bMemDC) {
        CreateCompatibleDC(pDC);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        // Lets callers draw in the target's own coordinates: with a clip box starting at x = 40, a
        // pixel drawn at 40 lands in column 0 of the bitmap.
        SetWindowOrg(m_rect.left, m_rect.top);
        FillSolidRect(m_rect, pDC->GetBkColor());
    } else {
        // Borrows the printer's handles, so every call goes straight to the page; the destructor
        // has to give them up again.
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMemDCGrid::~CMemDCGrid() {
    if (m_bMemDC) {
        // The source position is also given in logical coordinates, so the window origin set in
        // the constructor makes it the same left and top as the destination.
        m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this,
                          m_rect.left, m_rect.top, SRCCOPY);
        // m_bitmap is destroyed before the CDC base deletes the DC, so the bitmap must be selected
        // out here; GDI does not delete a bitmap that is still selected.
        SelectObject(m_pOldBitmap);
    } else {
        // The target's handle is not ours to delete.
        m_hDC = m_hAttribDC = nullptr;
    }
}

// ---- Construction ---------------------------------------------------------------------------

CFPSMiniCalendarCtrl::CFPSMiniCalendarCtrl() {
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // SetFirstMonth leaves a field alone when its value is out of range, and neither field has an
    // initialiser, so both get a valid value first.
    m_iFirstMonth = 1;
    m_iFirstYear = 2000;
    SetFirstMonth(today.GetMonth(), today.GetYear());
    for (CFPSMiniCalendarCtrlFontInfo* f : {&m_HeaderFont, &m_DaysOfWeekFont, &m_DaysFont, &m_SpecialDaysFont})
        f->m_cColor = ::GetSysColor(COLOR_BTNTEXT);
    m_HeaderFont.m_bBold = TRUE;
    m_SpecialDaysFont.m_bBold = TRUE;
    m_cBackColor = ::GetSysColor(COLOR_WINDOW);
    m_cNonMonthDayColor = ::GetSysColor(COLOR_GRAYTEXT);
    for (int m = 0; m < 12; ++m) m_arMonthNames[m] = COleDateTime(2000, m + 1, 1, 0, 0, 0).Format("%B");
    // One cell, matching the initial m_iRows, m_iCols and m_iCells of 1. A larger grid needs
    // AllocateMonthCells.
    m_parMonthCells.resize(1);
}

CFPSMiniCalendarCtrl::~CFPSMiniCalendarCtrl() {
    ClearDayRects();
    CloseMonthList();
    // Destroying the window here lets its last messages arrive while this class's members still
    // exist.
    if (m_hWnd) DestroyWindow();
}

BOOL CFPSMiniCalendarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Without CS_DBLCLKS Windows would send no double-click messages and OnLButtonDblClk would
    // never run. The CAL_STYLE_ bits travel in dwStyle and are read back in OnCreate.
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(cls, "", dwStyle, rect, pParentWnd, nID);
}

// Stores the description and drops the old font; nothing is created until the next paint or
// measurement finds m_bFontsCreated clear and rebuilds all four fonts. Italic and underline are
// reset on each call. The metrics are not recomputed here, so code that needs the new size calls
// ComputeControlSize afterwards, as AutoSizeFonts does.
void CFPSMiniCalendarCtrl::SetFont(CFPSMiniCalendarCtrlFontInfo& font, int nSize, LPCTSTR lpszFont,
                                   COLORREF cColor, BOOL bBold) {
    if (nSize > 72 || !lpszFont) return;
    font.m_nFontSize = nSize;
    font.m_strFontName = lpszFont;
    font.m_cColor = cColor;
    font.m_bBold = bBold;
    font.m_bItalic = FALSE;
    font.m_bUnderline = FALSE;
    font.DeleteFont();
    m_bFontsCreated = FALSE;
}

void CFPSMiniCalendarCtrl::SetHeaderFont(int nSize, LPCTSTR lpszFont, COLORREF cColor) {
    SetFont(m_HeaderFont, nSize, lpszFont, cColor, TRUE);
}
void CFPSMiniCalendarCtrl::SetDaysOfWeekFont(int nSize, LPCTSTR lpszFont, COLORREF cColor) {
    SetFont(m_DaysOfWeekFont, nSize, lpszFont, cColor, FALSE);
}
void CFPSMiniCalendarCtrl::SetDaysFont(int nSize, LPCTSTR lpszFont, COLORREF cColor) {
    SetFont(m_DaysFont, nSize, lpszFont, cColor, FALSE);
}
void CFPSMiniCalendarCtrl::SetSpecialDaysFont(int nSize, LPCTSTR lpszFont, COLORREF cColor) {
    SetFont(m_SpecialDaysFont, nSize, lpszFont, cColor, TRUE);
}

// To be called after m_iRows or m_iCols changes: 2 rows of 3 give 6 cells. All recorded rectangles
// and dates are reset until the next paint fills them, and pointers to earlier cells become
// invalid, so none may be kept across this call. A grid of zero or negative size leaves the old
// cells in place.
void CFPSMiniCalendarCtrl::AllocateMonthCells() {
    const int count = m_iRows * m_iCols;
    if (count <= 0) return;
    m_pHeaderCell = nullptr;  // pointed into the old cells
    m_parMonthCells.assign(count, CalendarMonthCell{});
    m_iCells = count;
}

void CFPSMiniCalendarCtrl::SetFirstMonth(int nMonth, int nYear) {
    if (nMonth >= 1 && nMonth <= 12) m_iFirstMonth = nMonth;
    if (calendar::YearShown(nYear)) m_iFirstYear = nYear;
}

CString CFPSMiniCalendarCtrl::GetMonthName(int nMonth) const {
    if (nMonth < 1 || nMonth > 12) return CString();
    return m_arMonthNames[nMonth - 1];
}

// Selects a single day, or clears the selection when the date is not valid. The time of day is cut
// off because DrawDays compares whole date values: a start of 15:30 would lie after midnight of
// the same day and leave that day unselected.
void CFPSMiniCalendarCtrl::SetSelectedDate(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid) {
        m_dtSelBegin.SetStatus(COleDateTime::invalid);
        m_dtSelEnd.SetStatus(COleDateTime::invalid);
        return;
    }
    COleDateTime day(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    m_dtSelBegin = day;
    m_dtSelEnd = day;
}

BOOL CFPSMiniCalendarCtrl::IsSpecialDay(const COleDateTime& date) const {
    if (!m_pfnSpecialDayTest) return FALSE;
    try {
        return m_pfnSpecialDayTest(date) != 0;
    } catch (...) {
        return FALSE;  // a failing test must not stop the painting
    }
}

// ---- Measuring ------------------------------------------------------------------------------

CWnd* CFPSMiniCalendarCtrl::MeasuringWindow() {
    if (m_hWnd) return this;
    return AfxGetMainWnd();
}

void CFPSMiniCalendarCtrl::CreateFonts() {
    CClientDC dc(MeasuringWindow());
    for (CFPSMiniCalendarCtrlFontInfo* f : {&m_HeaderFont, &m_DaysOfWeekFont, &m_DaysFont, &m_SpecialDaysFont})
        f->CreateFont(&dc);
    m_bFontsCreated = TRUE;
}

// Measures again on every call, while OnPaint calls it only when m_bSizeComputed is clear. The
// fonts must exist first, because the block size is built from text extents in them. The separate
// size fields are copies of m_metrics, and painting reads m_metrics.
void CFPSMiniCalendarCtrl::ComputeMonthSize() {
    if (!m_bFontsCreated) CreateFonts();
    CClientDC dc(MeasuringWindow());
    DCMeasurer measurer(dc, *this);
    m_metrics = calendar::ComputeMonthSize(measurer, m_arMonthNames, m_iFirstYear);
    m_iHeaderHeight = m_metrics.headerHeight;
    m_iIndividualDayWidth = m_metrics.cellWidth;
    m_iDaysOfWeekHeight = m_metrics.weekdayHeight;
    m_iDaysHeight = m_metrics.dayHeight;
    m_szMonthSize = CSize(m_metrics.blockWidth, m_metrics.blockHeight);
    m_bSizeComputed = TRUE;
}

int CFPSMiniCalendarCtrl::ButtonAreaHeight() {
    if (!m_bFontsCreated) CreateFonts();
    CClientDC dc(MeasuringWindow());
    DCMeasurer measurer(dc, *this);
    return calendar::ButtonAreaHeight(measurer, m_bShowTodayButton, m_bShowNoneButton);
}

// Refreshes the month metrics first, so the result follows the current fonts, grid, buttons and
// border. It does not resize the window; AutoSizeFonts does that.
CSize CFPSMiniCalendarCtrl::ComputeControlSize() {
    ComputeMonthSize();
    calendar::Size s = calendar::ComputeControlSize(m_metrics, m_iRows, m_iCols, ButtonAreaHeight(),
                                                    m_bShow3dBorder);
    return CSize(s.cx, s.cy);
}

// Starts from a point size chosen by screen width, shrinks all four fonts together until the
// control fits its limits, then resizes the window to the result. It needs a window and does
// nothing before there is one. Every font gets the face in m_strFontName and the button text
// colour, replacing what was set individually.
void CFPSMiniCalendarCtrl::AutoSizeFonts() {
    if (!m_hWnd) return;
    int points = calendar::AutoFontSize(::GetSystemMetrics(SM_CXSCREEN));
    auto setAll = [&](int size) {
        const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
        SetHeaderFont(size, m_strFontName, text);
        SetDaysOfWeekFont(size, m_strFontName, text);
        SetDaysFont(size, m_strFontName, text);
        SetSpecialDaysFont(size, m_strFontName, text);
    };
    setAll(points);
    // Three cases: -2 and -2 skip the fitting, -1 and -1 take the limits from the parent, and
    // other values are used directly as a maximum width and height in pixels.
    if (!(m_iMaxWidth == -2 && m_iMaxHeight == -2)) {
        int width = m_iMaxWidth, height = m_iMaxHeight;
        if (m_iMaxWidth == -1 && m_iMaxHeight == -1) {
            CWnd* parent = GetParent();
            CRect parentRect, mine;
            if (parent) parent->GetClientRect(&parentRect);
            GetWindowRect(&mine);
            if (parent) parent->ScreenToClient(&mine);
            // The room runs from the calendar's own top left corner to the parent's far edge: at x
            // = 40 in a client area 300 wide, 260 pixels remain.
            width = parentRect.Width() - mine.left;
            height = parentRect.Height() - mine.top;
        }
        CSize size = ComputeControlSize();
        // Each pass rebuilds and measures the fonts one point smaller. From 12 points with a
        // minimum of 5 that is at most 7 passes; if the calendar is still too large at the
        // minimum, it keeps that size and exceeds the limit.
        while ((size.cx > width || size.cy > height) && points > m_iMinFontSize) {
            setAll(--points);
            size = ComputeControlSize();
        }
    }
    // Measured again because the unlimited case has skipped the measurements above.
    CSize size = ComputeControlSize();
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

// ---- Painting -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFPSMiniCalendarCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_DEVMODECHANGE()
    ON_WM_FONTCHANGE()
    ON_WM_PALETTECHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_TIMECHANGE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

int CFPSMiniCalendarCtrl::OnCreate(LPCREATESTRUCT cs) {
    // From here on the window style decides these flags, so values written to the fields before
    // Create are overwritten.
    if (CWnd::OnCreate(cs) == -1) return -1;
    const DWORD style = cs->style;
    m_bMultiSel = (style & CAL_STYLE_MULTISELECT) != 0;
    m_bHighlightToday = (style & CAL_STYLE_NO_TODAY_MARK) == 0;
    m_bShowTodayButton = (style & CAL_STYLE_TODAY_BUTTON) != 0;
    m_bShowNoneButton = (style & CAL_STYLE_NONE_BUTTON) != 0;
    m_bShow3dBorder = (style & CAL_STYLE_NO_BORDER) == 0;
    m_bUseAutoSettings = (style & CAL_STYLE_AUTO_FONT) != 0;
    // Must follow the flags above, since the buttons and the border count towards the size it
    // computes.
    if (m_bUseAutoSettings) AutoSizeFonts();
    return 0;
}

// Reports the background as erased because OnPaint fills the whole client area itself; erasing
// first would flicker.
BOOL CFPSMiniCalendarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// Rows and columns count from 1: with 3 columns, row 2 column 1 is index 3. Returns null when the
// index lies outside the allocated cells, for instance after m_iRows grew without
// AllocateMonthCells. The drawing methods then still paint the block but record nothing for the
// mouse.
CalendarMonthCell* CFPSMiniCalendarCtrl::CellOf(int row, int col) {
    const int index = (row - 1) * m_iCols + col - 1;
    if (index < 0 || index >= m_iCells || index >= (int)m_parMonthCells.size()) return nullptr;
    return &m_parMonthCells[index];
}

void CFPSMiniCalendarCtrl::OnPaint() {
    CPaintDC paint(this);
    // Declared after the paint DC so that it is destroyed first: its destructor copies the
    // finished picture while the paint DC is still open.
    CMemDCGrid dc(&paint);
    if (!m_bFontsCreated) CreateFonts();
    if (!m_bSizeComputed) ComputeMonthSize();

    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, m_cBackColor);
    if (m_bShow3dBorder) {
        const int w = client.Width(), h = client.Height();
        // Four nested one-pixel frames form the border. Draw3dRect takes a width and height, so
        // each step inwards moves the corner by 1 and shrinks both by 2.
        dc.Draw3dRect(0, 0, w, h, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT));
        dc.Draw3dRect(1, 1, w - 2, h - 2, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNSHADOW));
        dc.Draw3dRect(2, 2, w - 4, h - 4, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(3, 3, w - 6, h - 6, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_WINDOW));
    }
    const int origin = calendar::MonthsOrigin(m_bShow3dBorder);
    // After the loops y lies just below the last row of blocks, where DrawButtons starts.
    int y = origin;
    for (int row = 1; row <= m_iRows; ++row) {
        int x = origin;
        for (int col = 1; col <= m_iCols; ++col) {
            calendar::BlockLayout block = calendar::LayOutBlock(m_metrics, x, y, row, col, m_iRows,
                                                                m_iCols, m_iFirstMonth, m_iFirstYear);
            DrawHeader(dc, block);
            DrawDaysOfWeek(dc, block);
            DrawDays(dc, block);
            x += m_metrics.blockWidth;
        }
        y += m_metrics.blockHeight;
    }
    DrawButtons(dc, y);
}

// Paints the title bar and records where the mouse can hit it. The returned height is not used by
// OnPaint, which advances by the metrics.
int CFPSMiniCalendarCtrl::DrawHeader(CDC& dc, const calendar::BlockLayout& b) {
    CRect header = ToCRect(b.header);
    dc.FillSolidRect(header, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(header, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNSHADOW));

    CString title;
    title.Format("%s %d", GetMonthName(b.month), b.year);
    CFont* old = dc.SelectObject(m_HeaderFont.m_pFont);
    dc.SetTextColor(m_HeaderFont.m_cColor);
    dc.SetBkMode(TRANSPARENT);
    CRect text = ToCRect(b.titleText);
    dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc.SelectObject(old);

    // The title's rectangle and grid position are what the month list and the header hit test work
    // from, so they are refreshed on each paint.
    if (CalendarMonthCell* cell = CellOf(b.row, b.column)) {
        cell->m_rectHeader = ToCRect(b.title);
        cell->m_iRow = b.row;
        cell->m_iCol = b.column;
    }
    const int q = b.arrowHalf;
    if (b.leftArrow) {
        // Fills the triangle with a fan of lines from the apex to a vertical edge q pixels away:
        // with arrowMid 10 and q 4, nine lines end at y = 6 to 14. They use the pen already in the
        // DC.
        for (int t = b.arrowMid - q; t <= b.arrowMid + q; ++t) {
            dc.MoveTo(b.leftApexX, b.arrowMid);
            dc.LineTo(b.leftApexX + q, t);
        }
        // Written only by a block that has the arrow, so the other blocks of the grid do not
        // overwrite it.
        m_rectScrollLeft = ToCRect(b.leftArrowRect);
    }
    if (b.rightArrow) {
        for (int t = b.arrowMid - q; t <= b.arrowMid + q; ++t) {
            dc.MoveTo(b.rightApexX, b.arrowMid);
            dc.LineTo(b.rightApexX - q, t);
        }
        m_rectScrollRight = ToCRect(b.rightArrowRect);
    }
    return m_metrics.headerHeight;
}

// Draws the letters in a fixed order with Sunday first, so the columns match only while the layout
// also starts its weeks on Sunday.
int CFPSMiniCalendarCtrl::DrawDaysOfWeek(CDC& dc, const calendar::BlockLayout& b) {
    static const char* const kLetters[7] = {"S", "M", "T", "W", "T", "F", "S"};
    CFont* old = dc.SelectObject(m_DaysOfWeekFont.m_pFont);
    dc.SetTextColor(m_DaysOfWeekFont.m_cColor);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < 7; ++i) {
        CRect cell = ToCRect(b.weekdayCells[i]);
        dc.DrawText(kLetters[i], 1, &cell, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    }
    dc.SelectObject(old);
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(b.weekdayLineX0, b.weekdayLineY);
    dc.LineTo(b.weekdayLineX1, b.weekdayLineY);
    // The pen is a local object and must leave the DC before it is destroyed.
    dc.SelectObject(oldPen);
    return m_metrics.weekdayHeight + 4;
}

// Paints the 42 day slots (6 weeks of 7) and stores each drawn day's rectangle and date for
// hit-testing. Slot k of the layout and slot k of the cell are the same day, so the two arrays
// must keep the same order.
int CFPSMiniCalendarCtrl::DrawDays(CDC& dc, const calendar::BlockLayout& b) {
    CalendarMonthCell* cell = CellOf(b.row, b.column);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const bool selection = m_dtSelBegin.GetStatus() == COleDateTime::valid &&
                           m_dtSelEnd.GetStatus() == COleDateTime::valid;
    CFont* old = dc.SelectObject(m_DaysFont.m_pFont);
    dc.SetBkMode(TRANSPARENT);
    for (int k = 0; k < 42; ++k) {
        const calendar::DayLayout& d = b.days[k];
        if (!d.drawn) {
            // Empties the rectangle left by an earlier paint; otherwise a click on a blank slot
            // could still find the day that was shown there.
            if (cell) cell->m_parDays[k].m_rect.SetRectEmpty();
            continue;
        }
        COLORREF text = d.otherMonth ? m_cNonMonthDayColor : m_DaysFont.m_cColor;
        // Both ends are included, and the start must not be later than the end or no day matches.
        // The highlight text colour replaces the other-month grey as well.
        if (selection && m_dtSelBegin <= d.date && d.date <= m_dtSelEnd) {
            dc.FillSolidRect(ToCRect(d.selection), ::GetSysColor(COLOR_HIGHLIGHT));
            text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        dc.SetTextColor(text);
        // Selected anew for each day, so a special day's font does not carry over to the next one.
        dc.SelectObject(IsSpecialDay(d.date) ? m_SpecialDaysFont.m_pFont : m_DaysFont.m_pFont);
        CString number;
        number.Format("%d", d.date.GetDay());
        CRect textRect = ToCRect(d.text);
        dc.DrawText(number, &textRect, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
        // Compares year, month and day separately because now also holds the time of day.
        if (m_bHighlightToday && d.date.GetYear() == now.GetYear() &&
            d.date.GetMonth() == now.GetMonth() && d.date.GetDay() == now.GetDay()) {
            CBrush frame(RGB(132, 0, 0));
            dc.FrameRect(ToCRect(d.todayFrame), &frame);
        }
        if (cell) {
            cell->m_parDays[k].m_rect = ToCRect(d.hit);
            cell->m_parDays[k].m_date = d.date;
        }
    }
    dc.SelectObject(old);
    if (cell) cell->m_rect = ToCRect(b.dayArea);
    return 6 * (m_metrics.dayHeight + 2) + 5;
}

// Expects the caller to have set font, text colour and transparent background. A pushed button
// swaps the light and dark edges and moves its caption 2 pixels right and down.
void CFPSMiniCalendarCtrl::DrawButton(CDC& dc, const CRect& r, int textHeight, LPCTSTR caption,
                                      BOOL pushed) {
    dc.FillSolidRect(r, ::GetSysColor(COLOR_BTNFACE));
    CRect text = r;
    if (pushed) {
        dc.Draw3dRect(r, ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(r.left + 1, r.top + 1, r.Width() - 2, textHeight + 4,
                      ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_WINDOW));
        text.OffsetRect(2, 2);
    } else {
        dc.Draw3dRect(r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT));
        dc.Draw3dRect(r.left + 1, r.top + 1, r.Width() - 2, textHeight + 4,
                      ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNSHADOW));
    }
    dc.DrawText(caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Lays out the buttons against the full client width at the given y and stores their rectangles
// for the mouse code. The rectangle of a button that is not shown is left untouched, so the show
// flag has to be checked along with it.
void CFPSMiniCalendarCtrl::DrawButtons(CDC& dc, int y) {
    if (!m_bShowTodayButton && !m_bShowNoneButton) return;
    CRect client;
    GetClientRect(&client);
    DCMeasurer measurer(dc, *this);
    CFont* old = dc.SelectObject(m_DaysOfWeekFont.m_pFont);
    calendar::ButtonsLayout l =
        calendar::LayOutButtons(measurer, client.Width(), y, m_bShowTodayButton, m_bShowNoneButton);
    dc.SetTextColor(m_DaysOfWeekFont.m_cColor);
    dc.SetBkMode(TRANSPARENT);
    if (m_bShowTodayButton) {
        m_rectToday = ToCRect(l.today);
        // Drawn pushed only while both flags are set, so clearing the down flag raises the button
        // without ending the tracking.
        DrawButton(dc, m_rectToday, l.textHeight, "Today", m_bTodayTracking && m_bTodayDown);
    }
    if (m_bShowNoneButton) {
        m_rectNone = ToCRect(l.none);
        DrawButton(dc, m_rectNone, l.textHeight, "None", m_bNoneTracking && m_bNoneDown);
    }
    dc.SelectObject(old);
}

// Paints before returning instead of waiting for the next paint message; without a window it does
// nothing.
void CFPSMiniCalendarCtrl::RepaintNow() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Settings changes only repaint: the colours taken at construction stay.
void CFPSMiniCalendarCtrl::OnDevModeChange(LPTSTR) { Default(); RepaintNow(); }
// Default passes the message on to the window's standard handling before the repaint. The existing
// font objects are reused.
void CFPSMiniCalendarCtrl::OnFontChange() { Default(); RepaintNow(); }
void CFPSMiniCalendarCtrl::OnPaletteChanged(CWnd*) { Default(); RepaintNow(); }
void CFPSMiniCalendarCtrl::OnSettingChange(UINT, LPCTSTR) { Default(); RepaintNow(); }
// DrawDays reads the clock on every paint, so this repaint moves the today frame after a date
// change.
void CFPSMiniCalendarCtrl::OnTimeChange() { Default(); RepaintNow(); }
// Colours fetched with GetSysColor while painting, such as those of the title bars and buttons, do
// follow the change.
void CFPSMiniCalendarCtrl::OnSysColorChange() { Default(); RepaintNow(); }
