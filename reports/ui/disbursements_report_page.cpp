// The page of the report: see reports/ui/disbursements_report_page.h.
#include "reports/ui/disbursements_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <array>
#include <string>

using namespace reports;

// Gathers a date range, a conveyancer and a date type, builds the disbursements grid from them and
// files it. The controls reach the members through DoDataExchange, OnPrint copies the members into
// a DisbursementsValues, and FillDisbursementsReport works from that copy. ReadDates stands in
// between, so a refused range ends the run before a report object is made. ShowOutcome is given
// the outcome of each completed run, but only Listed goes on to FileReport.
IMPLEMENT_DYNAMIC(CPrintSettlementsDisbursements, CReportPage)

BEGIN_MESSAGE_MAP(CPrintSettlementsDisbursements, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintSettlementsDisbursements::CPrintSettlementsDisbursements(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintSettlementsDisbursements::~CPrintSettlementsDisbursements() = default;

void CPrintSettlementsDisbursements::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Text(pDX, kIdcFeesConveyancer, m_strConveyancer);
    // DDX_Radio stores a zero-based position in the group that kIdcDateAll starts, so 0 is that
    // button and 1 the next in tab order. Reordering the buttons changes what dateType means to
    // the run.
    DDX_Radio(pDX, kIdcDateAll, m_nDateType);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintSettlementsDisbursements::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    InitDatesAndConveyancerPage(m_strStartDate, m_strEndDate, kIdcFeesConveyancer);
    // OnPrint passes no company code on, so the box is hidden. It is also disabled to keep the
    // focus out of it, and it stays in the dialog because DoDataExchange still binds it.
    if (CWnd* box = GetDlgItem(kIdcCompanyCode)) {
        box->ShowWindow(SW_HIDE);
        box->EnableWindow(FALSE);
    }
    return TRUE;
}

// Loads all members first, because the closing UpdateData(FALSE) writes every bound control back.
// Without that load, an unsaved conveyancer, date type or CSV choice would revert to its older
// member value.
void CPrintSettlementsDisbursements::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CPrintSettlementsDisbursements::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

void CPrintSettlementsDisbursements::OnKillFocusEndDate() { UpdateData(TRUE); }

void CPrintSettlementsDisbursements::OnPrint() {
    UpdateData(TRUE);
    DisbursementsValues values;
    FrameValues& f = values.frame;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    if (!ReadDates(f.start, f.end)) return;
    f.conveyancer = m_strConveyancer;
    values.dateType = m_nDateType;
    CPrintGridReport report;
    const RunOutcome outcome = FillDisbursementsReport(m_doc, values, DisplayFeesAllowed(), report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\SettlementDisbursementsReport_%s.pdf", m_viewer);
}
