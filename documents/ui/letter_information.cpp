// The letter-details dialog: see letter_information.h.
#include "documents/ui/letter_information.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace documents {

// Defines the letter-details form and moves its values between controls and members. The
// constructor registers the template, the data exchange ties controls to members, and OnInitDialog
// then adapts the one layout to letters mode or to the clearance form. The mode members are read
// only there, so callers set them before DoModal.
void RegisterLetterInformationResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(kDialogLetterInformation, "Letter Information", 0, 0, 220, 104)
            .Font("MS Shell Dlg", 8)
            .LText("Letter &Name", kIdcLetterNameLabel, 7, 9, 60, 8)
            .EditText(kIdcLetterName, 70, 7, 143, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("&Days Action", IDC_STATIC, 7, 27, 60, 8)
            .EditText(kIdcDaysAction, 70, 25, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("&Type", kIdcLetterNumberLabel, 120, 27, 30, 8)
            .EditText(kIdcLetterNumber, 153, 25, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Display Bank Details", kIdcDisplayBankDetails, 70, 45, 100, 10, WS_TABSTOP)
            .DefPushButton("OK", IDOK, 106, 82, 50, 14)
            .PushButton("Cancel", IDCANCEL, 163, 82, 50, 14)
            .Register();
    });
}

}  // namespace documents

using namespace documents;

// The comma expression registers the template before the base class receives its id, so the dialog
// can be built without any earlier setup call.
CLetterInformation::CLetterInformation(CWnd* pParent)
    : CDialog((RegisterLetterInformationResources(), IDD), pParent) {}

void CLetterInformation::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, kIdcLetterName, m_name);
    DDX_Text(pDX, kIdcDaysAction, m_days);
    DDX_Check(pDX, kIdcDisplayBankDetails, m_bankDetailsShown);
    // This runs in both modes: with letters mode off the box is hidden but still holds the preset
    // number, 0 by default, so the conversion has a valid number to read.
    DDX_Text(pDX, kIdcLetterNumber, m_number);
}

BOOL CLetterInformation::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    auto* name = static_cast<CEdit*>(GetDlgItem(kIdcLetterName));
    const bool letters = m_lettersMode != 0;
    if (letters) {
        // Read-only unless m_adding is set, so an edit hands back the name it was given.
        if (name) name->SetReadOnly(m_adding == 0);
        GetDlgItem(kIdcDisplayBankDetails)->ShowWindow(SW_HIDE);
    } else {
        SetWindowText("Edit Details");
        if (name) name->SetReadOnly(FALSE);
        SetDlgItemText(kIdcLetterNameLabel, "Type");
    }
    for (int id : {kIdcLetterNumberLabel, kIdcLetterNumber}) GetDlgItem(id)->ShowWindow(letters ? SW_SHOW : SW_HIDE);
    return TRUE;
}
