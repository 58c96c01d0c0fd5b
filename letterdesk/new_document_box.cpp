// The New Document dialog. See new_document_box.h.
#include "letterdesk/new_document_box.h"

#include "platform/mfc/ui/ddx.h"

// Collects the names, format, kind and options of a new template in public members and turns part
// of them into a settings string. DoDataExchange moves values between controls and members, so the
// caller sets them before DoModal and reads them, or calls TemplateSettings, after OK.
CNewDocumentBox::CNewDocumentBox(CWnd* pParent) : CDialog(IDD, pParent) {}

void CNewDocumentBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, letterdesk::kIdcShortName, m_strShortName);
    DDX_Text(pDX, letterdesk::kIdcLongName, m_strLongName);
    // A radio member holds the position within the group that starts at the named control, so the
    // buttons' order in the dialog must match the numbers of m_nFormat and m_nKind.
    DDX_Radio(pDX, letterdesk::kIdcFormatWord, m_nFormat);
    DDX_Radio(pDX, letterdesk::kIdcKindDraft, m_nKind);
    DDX_Check(pDX, letterdesk::kIdcMerge, m_bMerge);
    DDX_Check(pDX, letterdesk::kIdcNoCopies, m_bNoCopies);
    DDX_Check(pDX, letterdesk::kIdcLeaveFontSize, m_bLeaveFontSize);
    DDX_Check(pDX, letterdesk::kIdcLeaveFontType, m_bLeaveFontType);
}

BOOL CNewDocumentBox::OnInitDialog() {
    CDialog::OnInitDialog();
    // The base call above runs the data exchange that attaches the button objects, so the bitmaps
    // can only be set after it.
    m_btnOk.SetBitmap(CSize(0, 0), letterdesk::kIdbGenerate);
    m_btnCancel.SetBitmap(CSize(0, 0), letterdesk::kIdbCancel);
    return TRUE;
}

CString CNewDocumentBox::TemplateSettings() const {
    static const char* const kinds[] = {"DRAFT", "LETTER", "FAX"};
    // A kind outside 0 to 2, such as -1 when no radio button is set, counts as a letter. A fax
    // with merge and no copies gives "FAX,MERGE,COPIES=0".
    CString text = kinds[m_nKind >= 0 && m_nKind <= 2 ? m_nKind : 1];
    if (m_bMerge) text += ",MERGE";
    if (m_bNoCopies) text += ",COPIES=0";
    if (m_bLeaveFontSize) text += ",FONTSIZE=0";
    return text;
}
