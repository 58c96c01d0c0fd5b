// CFPSDateTimeCtrl: the single-line box in which dialogs take a date. It completes short
// typed forms when it loses the focus, reads them with the date phrases and shows the date
// in its display format; text the program sets is re-formatted shortly after (through a
// posted message). An optional button beside it drops down a one-month calendar in a popup
// (CFPSDateTimePopupCtrl); a click on a day, "Today" or "None" sets the box and closes it.
#pragma once

#include "controls/mini_calendar_ctrl.h"
#include "core/ole_date_time_ex.h"
#include "platform/mfc/ui/afxwin.h"

#include <memory>
#include <vector>

// Private messages of the box.
#define WM_DATEBOX_SETTEXT 2025  // wParam: a CString* the box posted to itself
#define WM_DATEBOX_CLOSEUP 1126

class CFPSDateTimeCtrl;

// The drop-down button: a 16-pixel bitmap button to the right of the box.
class CFPSDateTimeButtonCtrl : public CButton {
public:
    explicit CFPSDateTimeButtonCtrl(CFPSDateTimeCtrl* box) : m_pDateTimeCtrl(box) {}

    CFPSDateTimeCtrl* m_pDateTimeCtrl;  // not owned
    CBitmap m_bmpArrow;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()
};

// The popup holding the calendar while the box is dropped down.
class CFPSDateTimePopupCtrl : public CWnd {
public:
    CFPSDateTimePopupCtrl();
    ~CFPSDateTimePopupCtrl() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CFPSMiniCalendarCtrl m_wndCalendar;
    COleDateTime m_dtDate;  // the date to show; today when constructed
    DWORD m_dwCalendarStyle = 0x300;
    SpecialDayTest m_pfnSpecialDayTest = nullptr;
    CFPSDateTimeCtrl* m_pDateTimeCtrl = nullptr;  // the owning box, not owned
    BOOL m_bTimerRunning = FALSE;
    UINT_PTR m_nTimerID = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCalendarClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CFPSDateTimeCtrl : public CEdit {
public:
    CFPSDateTimeCtrl();
    ~CFPSDateTimeCtrl() override;

    virtual CString GetFormat() const { return m_strFormat; }
    virtual void SetFormat(LPCTSTR lpszFormat) { m_strFormat = lpszFormat; }
    virtual int GetParseKind() const { return m_nParseKind; }
    virtual void SetParseKind(int nKind) { m_nParseKind = nKind; }
    // The box's text read without completion; the status tells whether it is a date.
    virtual COleDateTimeEx GetDate();
    // A valid date is shown in the display format; any other status empties the box.
    virtual void SetDate(const COleDateTime& date);
    // Only before the first message reaches the box, in practice before attaching it.
    virtual void SetDropButton(BOOL bWanted) { m_bDropButtonWanted = bWanted; }
    virtual void SetCalendarStyle(DWORD dwStyle) { m_dwCalendarStyle = dwStyle; }
    virtual void SetSpecialDayTest(SpecialDayTest pfn) { m_pfnSpecialDayTest = pfn; }
    // Takes over the parent's child window `nID`; FALSE when either is missing.
    virtual BOOL AttachToDlgItem(CWnd* pParent, int nID);

    // The date in the display format and *ok = 1; "" and *ok = 1 for empty text; for other
    // text it cannot read, its message, today as dd/mm/yyyy and *ok = 0.
    CString ParseTypedDate(LPCTSTR lpszText, int* ok);
    // Seconds since 1970 of the box's date (32 bits), after re-formatting the box; 0 when
    // empty or unreadable.
    DWORD GetDateBoxValue();

    void DropDown();
    void CloseDropDown();
    void PlaceDropButton();
    CFPSDateTimePopupCtrl* GetPopup() const { return m_pPopup; }
    CFPSDateTimeButtonCtrl* GetDropButton() const { return m_pButton; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The next window the box is attached to gets its button again.
    void PostNcDestroy() override;
    // Reads `text` (with the message for unreadable text), puts the result into the box
    // without re-formatting it again, and beeps on failure. TRUE when it was read.
    BOOL RewriteAs(const CString& text);

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnUpdate();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnDateBoxSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDateBoxCloseUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CFPSDateTimeButtonCtrl* m_pButton = nullptr;  // owned
    CString m_strFormat = "%d/%m/%Y";
    BOOL m_bRewriting = FALSE;
    int m_nParseKind = 0;
    int m_nHourRule = 0;     // handed to each parse when 0..3
    int m_nPmThreshold = 7;  // handed to each parse when 1..11
    DWORD m_dwCalendarStyle = 0x300;
    SpecialDayTest m_pfnSpecialDayTest = nullptr;
    BOOL m_bDropButtonWanted = FALSE;
    BOOL m_bFirstMessage = TRUE;  // of each window the box is attached to
    CFPSDateTimePopupCtrl* m_pPopup = nullptr;  // owned, only while dropped down
    // Texts posted with WM_DATEBOX_SETTEXT and not yet arrived; kept here rather than
    // owned by the message, so none is lost when the box goes before its message.
    std::vector<std::unique_ptr<CString>> m_postedTexts;
};
