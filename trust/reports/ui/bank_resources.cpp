// The bank report templates: see bank_resources.h.
#include "trust/reports/ui/bank_resources.h"

#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "trust/reports/ui/resources.h"

#include <mutex>

namespace trust::reports {

namespace {

using mfc::ui::DialogBuilder;

// Builds the dialog templates of the bank report pages from one common layout that varies in id,
// caption and prompt. The reconciliation and statement pages call RegisterBankResources in their
// constructors, ahead of the base class that receives the dialog id.
constexpr DWORD kPageStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// promptId matters only where a page changes its prompt at run time; a label with IDC_STATIC
// cannot be addressed on its own.
void RegisterPage(unsigned id, const char* caption, const char* prompt, int promptId) {
    DialogBuilder d(id, caption, 0, 0, 205, 177);
    d.Style(kPageStyle).Font("MS Shell Dlg", 8);
    d.LText(prompt, promptId, 7, 7, 191, 10);
    d.AutoCheckBox("Save CSV File", kIdcBankSaveCsv, 7, 24, 61, 10, WS_TABSTOP);
    d.PushButton("Print", kIdcBankPrint, 148, 156, 50, 14, WS_TABSTOP);
    d.Register();
}

}  // namespace

void RegisterBankResources() {
    // One flag covers all three templates, so whichever page comes first registers them for the
    // others.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterPage(kDialogBankReconciliation, "Bank Reconciliaion", "About to Print Bank Reconciliation. Continue?",
                     IDC_STATIC);
        RegisterPage(kDialogBankStatement, "Bank Statement", "About to Print Bank Statement. Continue?",
                     kIdcStatementPrompt);
        RegisterPage(kDialogBankDepositSlip, "Bank Deposit Slip", "About to Print Bank Deposit Slips. Continue?",
                     IDC_STATIC);
    });
    RegisterResources();
}

}  // namespace trust::reports
