// The period-end dialogs and commands: see period_end_dialogs.h.
#include "trust/ui/period_end_dialogs.h"

#include "controls/button_images.h"
#include "core/installation.h"
#include "core/progress.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "trust/period_reports.h"
#include "trust/trust_tables.h"
#include "trust/ui/ledger_resources.h"

namespace {

// Runs the end-of-day and end-of-month closes of the trust ledger. Each command opens the totals
// table, locks it whole, runs a readiness test and only then shows its dialog. The dialog asks
// about reports as it opens, makes them from a timer half a second later and keeps their outcomes,
// which OK passes to the period reset. Both sides share the table through m_totals: OK closes it
// and clears the pointer, and after any other ending the command releases it.
constexpr int kSummary = trust::ui::kPeriodSummary;
constexpr UINT_PTR kReportTimer = 1;

}  // namespace

// ---- CTrustEndOfDay -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustEndOfDay, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTrustEndOfDay::CTrustEndOfDay(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

void CTrustEndOfDay::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustEndOfDay::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (ShowMessageBox(trust::kEndOfDayPrompt, MB_YESNO | MB_ICONQUESTION) == IDYES) m_reportsWanted = true;
    else SetDlgItemText(kSummary, trust::kNoReportsPrinted);
    // The reports wait for the timer because the dialog is not yet on screen here; the message
    // arrives once the modal loop is running.
    SetTimer(kReportTimer, 500, nullptr);
    CenterWindow();
    return TRUE;
}

void CTrustEndOfDay::OnTimer(UINT_PTR id) {
    if (id != kReportTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Stopped before the work starts, because the timer repeats every 500 ms and another tick
    // handled during a long report run would start the reports again.
    KillTimer(kReportTimer);
    if (!m_reportsWanted) return;
    std::unique_ptr<ProgressSink> progress = OpenProgress("End of Day Reports");
    const trust::PeriodReportSet set = trust::ProduceEndOfDayReports(
        m_doc, FirmSelectsSingleDepositSlip(m_doc.GetFirmCode(false)), m_outcomes, progress.get());
    // Destroys the progress sink now rather than at the end of the scope, so it is gone before the
    // summary appears.
    progress.reset();
    SetDlgItemText(kSummary, set.summary);
}

// Resets the day while the totals are still open and locked, whether or not reports were made.
// Clearing m_totals after the close matters: RunEndOfDay calls Release on the same pointer when
// DoModal returns and would otherwise close the table twice.
void CTrustEndOfDay::OnOK() {
    trust::ResetEndOfDay(m_doc, m_totals, m_outcomes, FirmSelectsKeepDailyLogs(m_doc.GetFirmCode(false)));
    if (m_totals) d4close(m_totals);
    m_totals = nullptr;
    EndDialog(IDOK);
}

// ---- CTrustEndOfMonth ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrustEndOfMonth, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTrustEndOfMonth::CTrustEndOfMonth(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterLedgerResources(), IDD), pParent), m_doc(doc) {}

void CTrustEndOfMonth::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// Must run before DoModal, because OnTimer passes the m_settings filled here to the report run.
bool CTrustEndOfMonth::CheckEndOfMonthReady() { return trust::CheckEndOfMonthReady(m_doc, m_totals, m_settings); }

BOOL CTrustEndOfMonth::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (ShowMessageBox(trust::kEndOfMonthPrompt, MB_YESNO | MB_ICONQUESTION) == IDYES) m_reportsWanted = true;
    else SetDlgItemText(kSummary, trust::kNoReportsPrinted);
    SetTimer(kReportTimer, 500, nullptr);
    CenterWindow();
    return TRUE;
}

void CTrustEndOfMonth::OnTimer(UINT_PTR id) {
    if (id != kReportTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // One shot, as in the end-of-day dialog: a repeat would produce the reports twice.
    KillTimer(kReportTimer);
    if (!m_reportsWanted) return;
    std::unique_ptr<ProgressSink> progress = OpenProgress("End of Month Reports");
    const trust::PeriodReportSet set = trust::ProduceEndOfMonthReports(m_doc, m_settings, m_outcomes, progress.get());
    progress.reset();
    SetDlgItemText(kSummary, set.summary);
}

// Follows the same order as the end of day: reset with the locked table, close it, then clear the
// pointer so that RunEndOfMonth finds nothing left to release.
void CTrustEndOfMonth::OnOK() {
    trust::ResetEndOfMonth(m_doc, m_totals, m_outcomes);
    if (m_totals) d4close(m_totals);
    m_totals = nullptr;
    EndDialog(IDOK);
}

// ---- the commands -------------------------------------------------------------------------

namespace trust {

const char kEndOfDayInUseMessage[] = "*** Unable to do End of day as the trust files are in use ***";
const char kEndOfMonthInUseMessage[] = "*** Unable to do End of month as the trust files are in use ***";
const char kBackupQuestion[] =
    "It is IMPORTANT that you do a BACKUP before doing an END Of MONTH.\nIf you have not Done A BACKUP First Please "
    "Select NO and do one before running END OF MONTH again.";

namespace {

// Totals opened and locked whole for the command; null (the message shown) when refused.
DATA4* LockTotals(CSettlementDoc& doc, const char* inUse) {
    DATA4* totals = nullptr;
    // Only a result of 1 counts as opened; otherwise no lock is tried and the command ends.
    if (OpenTable(doc, &totals, kTotalsTable, 0) != 1) return nullptr;
    if (d4lockAll(totals) != r4success) {
        // Closed before the message box, so the table is not held open while the user reads it.
        d4close(totals);
        ShowMessageBox(inUse, MB_OK);
        return nullptr;
    }
    return totals;
}

// Does nothing on null, which is the state OK leaves behind. After Cancel or a failed readiness
// test it unlocks, closes and clears the caller's pointer.
void Release(DATA4*& totals) {
    if (!totals) return;
    d4unlock(totals);
    d4close(totals);
    totals = nullptr;
}

}  // namespace

void RunEndOfDay(CSettlementDoc& doc) {
    CTrustEndOfDay dialog(doc);
    dialog.m_totals = LockTotals(doc, kEndOfDayInUseMessage);
    if (!dialog.m_totals) return;
    // A failed readiness test skips the dialog but still falls through to Release.
    if (CheckEndOfDayReady(doc)) dialog.DoModal();
    Release(dialog.m_totals);
}

void RunEndOfMonth(CSettlementDoc& doc) {
    // Asked before the table is opened, so any answer but Yes leaves without touching the totals.
    if (ShowMessageBox(kBackupQuestion, MB_YESNO) != IDYES) return;
    CTrustEndOfMonth dialog(doc);
    dialog.m_totals = LockTotals(doc, kEndOfMonthInUseMessage);
    if (!dialog.m_totals) return;
    if (dialog.CheckEndOfMonthReady()) dialog.DoModal();
    Release(dialog.m_totals);
}

}  // namespace trust
