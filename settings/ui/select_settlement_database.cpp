// The company database dialog and its template: see select_settlement_database.h.
#include "settings/ui/select_settlement_database.h"

#include "platform/mfc/ui/resources.h"

namespace {

using mfc::ui::DialogBuilder;

// Registered when the first dialog is made.
int RegisteredTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        DialogBuilder b(CSelectSettlementDatabase::IDD, _T("Select Norva Plus Database"), 0, 0, 200, 118);
        b.Font(_T("MS Shell Dlg"), 8).LText(_T("Please select the sSettlements Database to connect to"),
                                            CSelectSettlementDatabase::IDC_PROMPT, 7,
                                            7, 186, 9);
        for (int n = 0; n < CSelectSettlementDatabase::kButtons; ++n) {
            // Only the first button starts a group, and the OK button below starts the next.
            // DDX_Radio walks exactly this group to turn the checked button into a position, so a
            // WS_GROUP in between would cut it short.
            b.AutoRadioButton(_T(""), CSelectSettlementDatabase::IDC_COMPANY_FIRST + n, 20, 22 + 14 * n, 170, 10,
                              n == 0 ? WS_GROUP | WS_TABSTOP : 0);
            // Buttons start hidden; OnInitDialog() shows those that have a company.
            b.Not(WS_VISIBLE);
        }
        b.DefPushButton(_T("OK"), IDOK, 40, 97, 55, 14, WS_GROUP).PushButton(_T("Cancel"), IDCANCEL, 105, 97, 55, 14);
        b.Register();
    });
    // Returning the id lets the constructor register and name the template in one argument.
    return CSelectSettlementDatabase::IDD;
}

constexpr UINT kOkImage = 28;
constexpr UINT kCancelImage = 13;

}  // namespace

CSelectSettlementDatabase::CSelectSettlementDatabase(CWnd* pParent) : CDialog(RegisteredTemplate(), pParent) {}

void CSelectSettlementDatabase::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // Position in the group, not control id: the button with id 2271 gives 2. With no button
    // checked it gives -1.
    DDX_Radio(pDX, IDC_COMPANY_FIRST, m_selected);
}

BOOL CSelectSettlementDatabase::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kOkImage);
    m_btnCancel.SetBitmap(CSize(0, 0), kCancelImage);
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    if (!m_prompt.IsEmpty()) SetDlgItemText(IDC_PROMPT, m_prompt);
    // Bounded by both counts: with three names, buttons 0 to 2 are shown and 3 and 4 stay hidden;
    // a sixth name gets no button.
    for (int n = 0; n < kButtons && size_t(n) < m_companies.size(); ++n) {
        CWnd* button = GetDlgItem(IDC_COMPANY_FIRST + n);
        if (!button) continue;
        button->SetWindowText(m_companies[size_t(n)]);
        button->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

bool RunCompanyDatabaseDialog(const std::vector<CString>& names, int& selected) {
    CSelectSettlementDatabase dialog;
    dialog.m_companies = names;
    // On Cancel `selected` keeps the value the caller gave it.
    if (dialog.DoModal() != IDOK) return false;
    selected = dialog.m_selected;
    return true;
}
