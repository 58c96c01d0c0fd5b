// The users' diary: the logged-on user's lines of one day, with Add, Edit, Delete (done and
// open again), the day steps, the month picker, Save CSV and the diary print.
#pragma once

#include "agenda/diary_entry.h"
#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"

#include <vector>

// The month picker: the day picked as local midnight (the day it started on without a pick).
class CDiaryMonth : public CDialog {
public:
    enum { IDD = 72 };
    explicit CDiaryMonth(CWnd* pParent = nullptr);

    int64_t m_day = 0;  // set before DoModal, the result after IDOK

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CMonthCalCtrl m_calendar;
};

class CDiaryRecord : public CXTPReportRecord {
public:
    explicit CDiaryRecord(const CString& line);
};

class CDiaryBox : public CDialog {
public:
    enum { IDD = 71 };
    explicit CDiaryBox(CWnd* pParent = nullptr);

    int64_t ShownDay() const { return m_day; }
    CXTPReportControl& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg void OnMonth();
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnSaveCsv();
    afx_msg void OnPrint();
    afx_msg void OnRowDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void SetDayCaption();
    void LoadDay();
    int FocusedIndex();

    CXTPReportControl m_grid;
    int64_t m_day = 0;
    std::vector<agenda::DiaryLine> m_lines;
};
