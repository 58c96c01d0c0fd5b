// The "Diary Print": the logged-on user's diary from one day to another as a PDF, shown in
// the document viewer.
#pragma once

#include "controls/date_time_ctrl.h"
#include "platform/mfc/ui/afxwin.h"

#include <functional>

class CDiaryPrint : public CDialog {
public:
    enum { IDD = 73 };
    explicit CDiaryPrint(CWnd* pParent = nullptr);

    // Tests give a fixed measure; by default the dialog's font measures.
    std::function<int(const CString&)> m_measure;
    CString m_pdfPath;  // the PDF written, after IDOK

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CFPSDateTimeCtrl m_start, m_end;
};
