// "Australia Post Confirmation": the user confirms the address of the property being sold
// before the Australia Post identity form is made for it.
#pragma once

#include "platform/mfc/ui/afxwin.h"

class CAustPostBox : public CDialog {
public:
    enum { IDD = 51 };
    explicit CAustPostBox(CWnd* pParent = nullptr);

    CString m_address, m_suburb, m_state = "WA", m_postcode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
