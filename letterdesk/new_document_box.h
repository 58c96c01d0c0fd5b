// The New Document dialog: the names, format, kind and options of a new template.
#pragma once

#include "letterdesk/letterdesk_resources.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CNewDocumentBox : public CDialog {
public:
    enum { IDD = letterdesk::kIddNewDocument };
    explicit CNewDocumentBox(CWnd* pParent = nullptr);

    CString m_strShortName;
    CString m_strLongName;
    int m_nFormat = 0;  // 0 Word, 1 text
    int m_nKind = 1;    // 0 draft, 1 letter, 2 fax
    BOOL m_bMerge = TRUE;
    BOOL m_bNoCopies = FALSE;
    BOOL m_bLeaveFontSize = FALSE;
    BOOL m_bLeaveFontType = FALSE;

    // The kind and options for the template's own macro, e.g. "LETTER,MERGE".
    CString TemplateSettings() const;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CXTPButton m_btnOk, m_btnCancel;
};
