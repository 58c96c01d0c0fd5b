// The "Daily Log Filter": see daily_log_filter.h.
#include "agenda/ui/daily_log_filter.h"

#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"

namespace {
constexpr int kAllOnFile = 2140;
constexpr int kByDate = 1621;
constexpr int kStart = 1623;
constexpr int kEnd = 1624;
}  // namespace

BEGIN_MESSAGE_MAP(CDailyLogFilter, CDialog)
    ON_BN_CLICKED(kAllOnFile, OnChoice)
    ON_BN_CLICKED(kByDate, OnChoice)
END_MESSAGE_MAP()

CDailyLogFilter::CDailyLogFilter(CWnd* pParent) : CDialog((agenda::RegisterDiaryResources(), IDD), pParent) {}

BOOL CDailyLogFilter::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString today = CTime(win::nowSeconds()).Format("%d/%m/%Y");
    // The pointer comparison picks the control id, so a further box added to this list would be
    // attached to kEnd unless the test is extended.
    for (CFPSDateTimeCtrl* box : {&m_start, &m_end}) {
        box->SetDropButton(TRUE);
        box->AttachToDlgItem(this, box == &m_start ? kStart : kEnd);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
        box->SetWindowText(today);
    }
    CheckDlgButton(kAllOnFile, BST_CHECKED);
    CheckDlgButton(kByDate, BST_UNCHECKED);
    // CheckDlgButton sends no click message, so the handler is called by hand. Without it the
    // read-only state of the date boxes would not follow the opening choice.
    OnChoice();
    return TRUE;
}

void CDailyLogFilter::OnChoice() {
    const BOOL readOnly = IsDlgButtonChecked(kByDate) != BST_CHECKED;
    m_start.SendMessage(EM_SETREADONLY, readOnly, 0);
    m_end.SendMessage(EM_SETREADONLY, readOnly, 0);
}

void CDailyLogFilter::OnOK() {
    m_choice = IsDlgButtonChecked(kByDate) == BST_CHECKED ? 1 : 0;
    m_start.GetWindowText(m_startText);
    m_end.GetWindowText(m_endText);
    m_startText.Trim();
    m_endText.Trim();
    // Only the range needs both texts; choice 0 goes through with whatever the boxes hold. A text
    // of blanks counts as empty after the trims, and returning before CDialog::OnOK keeps the
    // dialog open.
    if (m_choice == 1 && (m_startText.IsEmpty() || m_endText.IsEmpty())) {
        AfxMessageBox("Please make sure a valid date is entered\nFor both Start and Stop times!", MB_OK);
        return;
    }
    CDialog::OnOK();
}
