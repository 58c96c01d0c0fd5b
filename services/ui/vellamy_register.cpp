// The registration dialog: see vellamy_register.h.
#include "services/ui/vellamy_register.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/win/process.h"
#include "services/ui/resources.h"
#include "services/title_order.h"

using namespace services;

namespace {
// What VL_LOGON holds, and the longest password whose protected form fits VL_PASS (C 160).
constexpr int kLogonWidth = 32;
constexpr int kPasswordLimit = 74;
}  // namespace

BEGIN_MESSAGE_MAP(CVellamyRegister, CDialog)
    ON_BN_CLICKED(kIdcRegister, OnRegister)
END_MESSAGE_MAP()

CVellamyRegister::CVellamyRegister(CWnd* pParent) : CDialog((RegisterResources(), IDD), pParent) {}

// There is no OnOK here: the base one runs this exchange, so m_logonName and m_password hold the
// typed text after OK.
void CVellamyRegister::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcRegister, m_btnRegister);
    DDX_Text(pDX, kIdcVellamyLogon, m_logonName);
    DDX_Text(pDX, kIdcVellamyPassword, m_password);
}

BOOL CVellamyRegister::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnRegister.SetBitmap(CSize(0, 0), kImageSubmit);
    // The limits apply to typing only. Text already put in the boxes by the base call is not
    // shortened by them.
    if (auto* logon = static_cast<CEdit*>(GetDlgItem(kIdcVellamyLogon))) logon->SetLimitText(kLogonWidth);
    if (auto* password = static_cast<CEdit*>(GetDlgItem(kIdcVellamyPassword))) password->SetLimitText(kPasswordLimit);
    CenterWindow();
    return TRUE;
}

// Leaves through IDCANCEL without an exchange, so the caller's two members stay as they were and
// whatever was typed is dropped; the user opens the dialog again once registered.
void CVellamyRegister::OnRegister() {
    ShellExecute(GetSafeHwnd(), "open", RegistrationAddress(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    EndDialog(IDCANCEL);
}
