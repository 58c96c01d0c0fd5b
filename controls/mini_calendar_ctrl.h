// CFPSMiniCalendarCtrl: the self-drawn month calendar of the date box's drop-down (and of
// any dialog that wants one): a grid of month blocks with title bars and scroll arrows,
// weekday letters, six weeks of days and optional "Today" and "None" buttons. Sizing and
// painting live in mini_calendar_ctrl.cpp, the mouse, selection and month list in
// mini_calendar_mouse.cpp; the geometry itself is calendar_layout.
#pragma once

#include "controls/calendar_layout.h"
#include "platform/mfc/ui/afxwin.h"

#include <array>
#include <memory>
#include <vector>

class CFPSMiniCalendarListCtrl;

// Decides which days are drawn in the special-days font; non-zero means special.
using SpecialDayTest = BOOL (*)(const COleDateTime& date);

// Style bits of the calendar's window.
#define CAL_STYLE_MULTISELECT 0x0040
#define CAL_STYLE_NO_TODAY_MARK 0x0080
#define CAL_STYLE_TODAY_BUTTON 0x0100
#define CAL_STYLE_NONE_BUTTON 0x0200
#define CAL_STYLE_AUTO_FONT 0x0400
#define CAL_STYLE_NO_BORDER 0x0800

// One of the calendar's four fonts: what it should be, and the font once made.
class CFPSMiniCalendarCtrlFontInfo {
public:
    CFPSMiniCalendarCtrlFontInfo() = default;
    CFPSMiniCalendarCtrlFontInfo(const CFPSMiniCalendarCtrlFontInfo&) = delete;
    CFPSMiniCalendarCtrlFontInfo& operator=(const CFPSMiniCalendarCtrlFontInfo&) = delete;
    virtual ~CFPSMiniCalendarCtrlFontInfo();

    // Makes the font at the device's vertical resolution (replacing an earlier one).
    virtual void CreateFont(CDC* pDC);
    void DeleteFont();

    CString m_strFontName = "Tahoma";
    int m_nFontSize = 8;
    BOOL m_bBold = FALSE;
    BOOL m_bItalic = FALSE;
    BOOL m_bUnderline = FALSE;
    COLORREF m_cColor = 0;
    CFont* m_pFont = nullptr;  // owned
};

struct CalendarDayCell {
    CRect m_rect;
    COleDateTime m_date;
};

struct CalendarMonthCell {
    CRect m_rectHeader;
    int m_iRow = 0;
    int m_iCol = 0;
    CRect m_rect;  // the day area
    std::array<CalendarDayCell, 42> m_parDays;
};

// The off-screen surface the calendar and its month list paint through: drawing goes to a
// bitmap of the target's clip box, copied to the target in one piece when it is destroyed.
// A printing target is drawn straight into.
class CMemDCGrid : public CDC {
public:
    explicit CMemDCGrid(CDC* pDC);
    ~CMemDCGrid() override;
    CMemDCGrid(const CMemDCGrid&) = delete;
    CMemDCGrid& operator=(const CMemDCGrid&) = delete;

private:
    CDC* m_pTarget;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CRect m_rect;
    bool m_bMemDC;
};

class CFPSMiniCalendarCtrl : public CWnd {
public:
    CFPSMiniCalendarCtrl();
    ~CFPSMiniCalendarCtrl() override;

    // A child window of this calendar's class; dwStyle carries the CAL_STYLE_ bits.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Point size above 72 or a missing face leaves the font alone.
    void SetHeaderFont(int nSize, LPCTSTR lpszFont, COLORREF cColor);
    void SetDaysOfWeekFont(int nSize, LPCTSTR lpszFont, COLORREF cColor);
    void SetDaysFont(int nSize, LPCTSTR lpszFont, COLORREF cColor);
    void SetSpecialDaysFont(int nSize, LPCTSTR lpszFont, COLORREF cColor);

    void AllocateMonthCells();
    void AutoSizeFonts();
    CSize ComputeControlSize();
    void ComputeMonthSize();
    int ButtonAreaHeight();
    void SetSelectedDate(const COleDateTime& date);
    // Months 1..12 and years 100..9999 only, each part independently.
    void SetFirstMonth(int nMonth, int nYear);
    CString GetMonthName(int nMonth) const;
    BOOL IsSpecialDay(const COleDateTime& date) const;

    // Moves the first month back or on by a page (rows x columns months).
    void ScrollBack();
    void ScrollForward();
    void GoToToday();
    void SelectNone();
    void ClearDayRects();
    CalendarMonthCell* HitTestHeader(const CPoint& point);
    CalendarDayCell* HitTestDay(const CPoint& point);

    const COleDateTime& GetSelectionStart() const { return m_dtSelBegin; }
    const COleDateTime& GetSelectionEnd() const { return m_dtSelEnd; }
    const CalendarMonthCell* GetMonthCells() const { return m_parMonthCells.data(); }
    int GetMonthCellCount() const { return m_iCells; }
    CFPSMiniCalendarListCtrl* GetMonthList() const { return m_pHeaderList; }
    const calendar::Metrics& GetMetrics() const { return m_metrics; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Fields in the order the calendar keeps them; the popup writes several directly.
    int m_iFirstMonth;
    int m_iFirstYear;
    CFPSMiniCalendarCtrlFontInfo m_HeaderFont;
    CFPSMiniCalendarCtrlFontInfo m_DaysOfWeekFont;
    CFPSMiniCalendarCtrlFontInfo m_DaysFont;
    CFPSMiniCalendarCtrlFontInfo m_SpecialDaysFont;
    COLORREF m_cBackColor;
    BOOL m_bHighlightToday = TRUE;
    BOOL m_bShowTodayButton = FALSE;
    BOOL m_bShowNoneButton = FALSE;
    COLORREF m_cNonMonthDayColor;
    CString m_arMonthNames[12];
    int m_iRows = 1;
    int m_iCols = 1;
    BOOL m_bMultiSel = FALSE;
    BOOL m_bShow3dBorder = TRUE;
    BOOL m_bUseAutoSettings = FALSE;
    int m_iMaxWidth = -1;   // -1 and -1 fit the parent, -2 and -2 no limit
    int m_iMaxHeight = -1;
    CString m_strFontName = "Tahoma";
    int m_iMinFontSize = 5;
    int m_iMaxSelDays = -1;
    SpecialDayTest m_pfnSpecialDayTest = nullptr;

    BOOL m_bTracking = FALSE;  // selecting days with the button down
    COleDateTime m_dtTrackingStart;
    BOOL m_bScrollTracking = FALSE;
    BOOL m_bTodayTracking = FALSE;
    BOOL m_bTodayDown = FALSE;
    BOOL m_bNoneTracking = FALSE;
    BOOL m_bNoneDown = FALSE;
    BOOL m_bHeaderTracking = FALSE;
    CFPSMiniCalendarListCtrl* m_pHeaderList = nullptr;  // owned while shown
    UINT_PTR m_iHeaderTimerID = 0;
    CalendarMonthCell* m_pHeaderCell = nullptr;
    CRect m_rectScrollLeft;
    CRect m_rectScrollRight;
    CRect m_rectToday;
    CRect m_rectNone;
    BOOL m_bFontsCreated = FALSE;
    BOOL m_bSizeComputed = FALSE;
    int m_iHeaderHeight = 0;
    int m_iIndividualDayWidth = 0;
    int m_iDaysOfWeekHeight = 0;
    int m_iDaysHeight = 0;
    CSize m_szMonthSize;
    COleDateTime m_dtSelBegin;
    COleDateTime m_dtSelEnd;
    std::vector<CalendarMonthCell> m_parMonthCells;
    int m_iCells = 1;

protected:
    void CreateFonts();
    void SetFont(CFPSMiniCalendarCtrlFontInfo& font, int nSize, LPCTSTR lpszFont, COLORREF cColor,
                 BOOL bBold);
    // The DC the calendar measures on: its own, or the main window's before it has one.
    CWnd* MeasuringWindow();
    void NotifyParent(UINT code);

    int DrawHeader(CDC& dc, const calendar::BlockLayout& block);
    int DrawDaysOfWeek(CDC& dc, const calendar::BlockLayout& block);
    int DrawDays(CDC& dc, const calendar::BlockLayout& block);
    void DrawButtons(CDC& dc, int y);
    void DrawButton(CDC& dc, const CRect& rect, int textHeight, LPCTSTR caption, BOOL pushed);
    CalendarMonthCell* CellOf(int row, int col);
    void OpenMonthList(CalendarMonthCell* cell);
    void CloseMonthList();
    void RepaintNow();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnDevModeChange(LPTSTR lpDeviceName);
    afx_msg void OnFontChange();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnTimeChange();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    calendar::Metrics m_metrics;
};
