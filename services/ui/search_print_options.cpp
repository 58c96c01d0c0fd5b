// The Search List's print options: see search_print_options.h.
#include "services/ui/search_print_options.h"

#include "platform/mfc/ui/ddx.h"
#include "services/ui/resources.h"

using namespace services;

// Offers the unordered or the ordered report and keeps the mark box enabled only for the unordered
// one. The choice goes from the controls into m_options in OnOK alone, so a cancelled dialog
// leaves m_options as it was.
BEGIN_MESSAGE_MAP(CSearchPrintOptions, CDialog)
    ON_BN_CLICKED(kIdcPrintUnordered, OnUnordered)
    ON_BN_CLICKED(kIdcPrintOrdered, OnOrdered)
END_MESSAGE_MAP()

CSearchPrintOptions::CSearchPrintOptions(CWnd* pParent) : CDialog((RegisterResources(), IDD), pParent) {}

void CSearchPrintOptions::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CSearchPrintOptions::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    // The controls start from these fixed values on each opening, whatever m_options holds.
    CheckDlgButton(kIdcPrintUnordered, BST_CHECKED);
    CheckDlgButton(kIdcPrintOrdered, BST_UNCHECKED);
    CheckDlgButton(kIdcPrintMark, BST_UNCHECKED);
    // CheckDlgButton sends no click message, so the handler is called by hand to set the mark
    // box's state.
    OnUnordered();
    CenterWindow();
    return TRUE;
}

void CSearchPrintOptions::OnUnordered() {
    if (CWnd* mark = GetDlgItem(kIdcPrintMark)) mark->EnableWindow(TRUE);
}

void CSearchPrintOptions::OnOrdered() {
    if (CWnd* mark = GetDlgItem(kIdcPrintMark)) mark->EnableWindow(FALSE);
}

void CSearchPrintOptions::OnOK() {
    m_options.ordered = IsDlgButtonChecked(kIdcPrintOrdered) == BST_CHECKED;
    // A tick left in the disabled box does not mark an ordered report.
    m_options.mark = !m_options.ordered && IsDlgButtonChecked(kIdcPrintMark) == BST_CHECKED;
    CDialog::OnOK();
}
