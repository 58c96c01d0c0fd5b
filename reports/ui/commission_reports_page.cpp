// The page of the report: see reports/ui/commission_reports_page.h.
#include "reports/ui/commission_reports_page.h"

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

using namespace reports;

// Carries the work shared by the two commission report pages: gathering the typed values, running
// the report, showing the outcome and filing the result. Each derived page supplies its form, its
// fill function and its PDF name pattern, which OnPrint reaches through the virtual Fill and
// PdfName. The controls and members are kept in step by UpdateData, so a handler has to call it
// with TRUE before it reads a member and with FALSE after it changes one.
IMPLEMENT_DYNAMIC(CCommissionReportPage, CReportPage)
IMPLEMENT_DYNAMIC(CPrintSalesCommissionReport, CCommissionReportPage)
IMPLEMENT_DYNAMIC(CPrintDepositLessCommissionReport, CCommissionReportPage)

BEGIN_MESSAGE_MAP(CCommissionReportPage, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CCommissionReportPage::CCommissionReportPage(CSettlementDoc& doc, UINT form) : CReportPage(doc, form) {}

CCommissionReportPage::~CCommissionReportPage() = default;

void CCommissionReportPage::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_CBString(pDX, kIdcConveyancer, m_strConveyancer);
    // Stores the zero-based position of the chosen button in the radio group that starts at this
    // control, or -1 when none is chosen.
    DDX_Radio(pDX, kIdcDateAll, m_nDateType);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CCommissionReportPage::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    InitDatesAndConveyancerPage(m_strStartDate, m_strEndDate, kIdcConveyancer);
    return TRUE;
}

// Reads the page first because the write back covers every bound control: without it, a
// conveyancer, date type or CSV choice not yet read would be overwritten by its old member value.
// Those three are kept; only the code and dates are emptied.
void CCommissionReportPage::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CCommissionReportPage::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

// Refreshes all the bound members, not just the end date.
void CCommissionReportPage::OnKillFocusEndDate() { UpdateData(TRUE); }

// Stops before the fill if the dates cannot be read. Each outcome of the fill is shown, but only
// Listed goes on to be filed, so a run that ended otherwise leaves no report behind.
void CCommissionReportPage::OnPrint() {
    UpdateData(TRUE);
    CommissionValues values;
    FrameValues& f = values.frame;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    if (!ReadDates(f.start, f.end)) return;
    // Trailing blanks are cut so that they take no part in the company filter.
    f.company = TrimTrailing(m_strCompanyCode);
    f.conveyancer = m_strConveyancer;
    values.dateType = m_nDateType;
    CPrintGridReport report;
    const RunOutcome outcome = Fill(values, report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed) FileReport(m_doc, report, m_bSaveCsv != 0, PdfName(), m_viewer);
}

CPrintSalesCommissionReport::CPrintSalesCommissionReport(CSettlementDoc& doc) : CCommissionReportPage(doc, IDD) {}

// Called by OnPrint once the dates have been read, so the values arrive with both the typed and
// the parsed dates.
RunOutcome CPrintSalesCommissionReport::Fill(const CommissionValues& values, GridReport& report) {
    return FillSalesCommissionReport(m_doc, values, report);
}

CPrintDepositLessCommissionReport::CPrintDepositLessCommissionReport(CSettlementDoc& doc)
    : CCommissionReportPage(doc, IDD) {}

RunOutcome CPrintDepositLessCommissionReport::Fill(const CommissionValues& values, GridReport& report) {
    return FillDepositLessCommissionReport(m_doc, values, report);
}
