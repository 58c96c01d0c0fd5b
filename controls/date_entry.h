// Two small ways of asking the user for one date: the modal "Date Entry" dialog with one
// date box (the agenda and the settlement book move their view with it), and
// CMonthCalCtrlEx::PickDate, which pops the month calendar up at a screen point and returns
// the day picked (the bank presentation list sets a row's date with it).
#pragma once

#include "controls/button_images.h"
#include "controls/date_time_ctrl.h"
#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"

class CDateEntry : public CDialog {
public:
    enum { IDD = 70 };
    explicit CDateEntry(CWnd* pParent = nullptr);

    CString m_dateText;  // dd/mm/yyyy, set before DoModal and read after IDOK
    CFPSDateTimeCtrl m_dateBox;
    CXTPButton m_btnCancel;
    CXTPButton m_btnOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CMonthCalCtrlEx : public CMonthCalCtrl {
public:
    CMonthCalCtrlEx() = default;

    // `at` is in screen coordinates; `calendar` is a fresh object without a window. The
    // date gives the day selected at first and receives the day picked (also when the user
    // cancels). TRUE when the user accepted a day.
    static BOOL PickDate(POINT at, CMonthCalCtrlEx* calendar, CWnd* parent, COleDateTime* date);

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSelect(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
