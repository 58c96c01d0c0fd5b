// The text box, the one-line entry and the print range dialogs.
#include "controls/small_dialogs.h"

#include "controls/resources.h"

// ---- CTextBox -------------------------------------------------------------------------------

CTextBox::CTextBox(CWnd* pParent) : CDialog((controls::RegisterResources(), IDD), pParent) {}

void CTextBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, controls::kIdcTextBoxText, m_text);
    // A length check has to follow the exchange of its own control directly, because a failed
    // check returns the focus to the control exchanged last.
    DDV_MaxChars(pDX, m_text, 4096);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CTextBox::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the button members to their windows.
    // Setting the pictures before it would find no windows and do nothing.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return TRUE;
}

// ---- CTextEntryName -------------------------------------------------------------------------

CTextEntryName::CTextEntryName(CWnd* pParent) : CDialog((controls::RegisterResources(), IDD), pParent) {}

void CTextEntryName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The same edit box is bound twice: as a control object and, through the text exchange, as the
    // string m_entry.
    DDX_Control(pDX, controls::kIdcTextEntryText, m_editEntry);
    DDX_Text(pDX, controls::kIdcTextEntryText, m_entry);
    DDX_Control(pDX, controls::kIdcTextEntryLabel, m_label);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CTextEntryName::OnInitDialog() {
    CDialog::OnInitDialog();
    // One caption serves as both label and window title, and has to be set before the dialog
    // opens. When it is empty, the template's "Entry Name" and "Text Entry" stay.
    if (!m_caption.IsEmpty()) {
        m_label.SetWindowText(m_caption);
        SetWindowText(m_caption);
    }
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return TRUE;
}

// ---- CSelectPrintRange ----------------------------------------------------------------------

CSelectPrintRange::CSelectPrintRange(CWnd* pParent)
    : CDialog((controls::RegisterResources(), IDD), pParent) {}

void CSelectPrintRange::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, controls::kIdcPrintRangeStart, m_start);
    DDX_Text(pDX, controls::kIdcPrintRangeEnd, m_end);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CSelectPrintRange::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return TRUE;
}

void CSelectPrintRange::OnOK() {
    if (!UpdateData(TRUE)) return;  // a box without a whole number keeps the dialog open
    // Equal values pass, so 5 to 5 is a valid range. For 5 to 4 the base OnOK is not called, and
    // the dialog stays open after the message.
    if (m_end >= m_start) {
        CDialog::OnOK();
        return;
    }
    AfxMessageBox("Start must be before end", MB_OK);
}
