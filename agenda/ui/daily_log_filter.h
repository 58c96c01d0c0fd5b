// The "Daily Log Filter": the trust account's daily logs for everything on file or for a
// range of days. The caller reads the choice and the two texts after IDOK.
#pragma once

#include "controls/date_time_ctrl.h"
#include "platform/mfc/ui/afxwin.h"

class CDailyLogFilter : public CDialog {
public:
    enum { IDD = 69 };
    explicit CDailyLogFilter(CWnd* pParent = nullptr);

    int m_choice = 0;  // 0 everything on file, 1 the range
    CString m_startText, m_endText;  // dd/mm/yyyy as typed

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnChoice();
    DECLARE_MESSAGE_MAP()

private:
    CFPSDateTimeCtrl m_start, m_end;
};

namespace agenda {
void RegisterDiaryResources();
}
